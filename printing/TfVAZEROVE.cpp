/*
 * Runs a stored template of IMPRESO against a header table and a line table and sends the pages to
 * a printer, a preview or a PDF. The constructor ties the lines to their header and loads the
 * template named in the shared options, so those are set before the form is created.
 * CargarInstrucciones then splits the template text and lets its system lines fill fGeo, while
 * ImprimirDocumento chooses the device, runs ProcesarImpreso and closes the output. A template
 * line goes through ItemDeLinea, which prepares and keeps it, to EjecutarItem, which hands it to
 * the matching routine.
 */
#include "printing/TfVAZEROVE.h"

#include "data/ConfiguracionPrograma.h"
#include "printing/ControlImpresion.h"

#include "data/ContextoDatos.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDataSource.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "helpers/Sistema.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/pdf/TPdfVectorialWriter.h"
#include "platform/widgets/MessageService.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QSaveFile>

namespace tfVazerove {

// The folder in which an alternative driver may be copied: a setting of the
// INI file, none by default, so that a template cannot overwrite files
// anywhere else on the computer.
bool DentroDeCarpeta(const QString& Carpeta, const QString& Archivo)
{
    // A blank setting has to stop here, because a QDir made from an empty path means the working
    // directory, which would then count as the permitted folder.
    if (Carpeta.trimmed().isEmpty())
        return false;
    // The canonical path has links and ".." resolved, and is empty when the folder does not exist,
    // which also refuses the file.
    const QString base = QDir(Carpeta).canonicalPath();
    if (base.isEmpty())
        return false;
    QFileInfo info(Archivo);
    // The file's folder is resolved, not the file itself, so a destination that does not exist yet
    // can still be accepted as long as its folder exists.
    const QString dir = info.absoluteDir().canonicalPath();
    if (dir.isEmpty())
        return false;
    // The added slash keeps sibling folders out: with base "/datos/drv", "/datos/drv/x" passes and
    // "/datos/drv2" does not.
    return dir == base || dir.startsWith(base + QLatin1Char('/'));
}

} // namespace tfVazerove

TOpcionesImpreso& OpcionesImpreso()
{
    // Created at the first call and kept until the program ends; callers get a reference, so a
    // change made through it is seen by the next form too.
    static TOpcionesImpreso opciones;
    return opciones;
}

TfVAZEROVE::TfVAZEROVE(QWidget* Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("fVAZEROVE"));
    Temporal = new TZRBTable(this);
    Temporal->setObjectName(QStringLiteral("Temporal"));
    LTemporal = new TZRBTable(this);
    LTemporal->setObjectName(QStringLiteral("LTemporal"));
    DataSourceTemporal = new TZRBDataSource(this);
    DataSourceTemporal->setObjectName(QStringLiteral("DataSourceTemporal"));
    DataSourceTemporal->SetDataSet(Temporal);
    // Makes LTemporal the detail of the current Temporal row, through the data source that was
    // given its dataset just before.
    LTemporal->SetMasterSource(DataSourceTemporal);
    Impreso = new TZRBTable(this);
    Impreso->setObjectName(QStringLiteral("Impreso"));
    Impreso->SetTableName(QStringLiteral("IMPRESO"));
    fPdf = std::make_unique<fw::pdf::TPdfVectorialWriter>();
    TOpcionesImpreso& o = OpcionesImpreso();
    // A caller that already asked for no dialog is obeyed; otherwise the general parameter
    // decides, and only the exact value "NO" suppresses it. The destructor sets the option back to
    // false, so the next form reads the parameter again.
    if (!o.SinDialogoImpresora)
        o.SinDialogoImpresora = ParametroGeneral(QStringLiteral("SolicitarDialogoImpresora")) == QLatin1String("NO");
    // ASCII and Word templates have no preview of their own.
    if (CargarFormatoImpreso(o.CodigoFormatoImpreso)
        && (fModo == QLatin1String("ASCII") || fModo == QLatin1String("MSWord")))
        o.PrevisualizacionImpreso = false;
}

// Leaves no temporary table behind and clears the options that belong to one run. The preview
// switch and the template code are not reset, so they keep their values for the next form.
TfVAZEROVE::~TfVAZEROVE()
{
    fPintorPagina.reset();
    fPintorImpresora.reset();
    // The detail table is closed before the header table it depends on.
    for (TZRBTable* t : {LTemporal, Temporal}) {
        if (!t)
            continue;
        // Each table has its own try, so a failure on the lines does not keep the header from
        // being dropped, and no such exception leaves the destructor, which would end the program.
        try {
            t->Close();
            // Only a table marked with the TablaTemporal property is deleted; one without the mark
            // is just closed.
            if (!t->TableName().isEmpty() && t->property("TablaTemporal").toBool())
                t->DeleteTable();
        } catch (const std::exception&) {
            // The table is gone with its connection already.
        }
    }
    TOpcionesImpreso& o = OpcionesImpreso();
    o.SinDialogoImpresora = false;
    o.FormularioLlamador.clear();
    o.MarcaAguaImpreso.clear();
}

// Answers an empty string when there is no data module, the table is closed or empty, or the
// column is missing. A comparison with "SI" or "NO" then fails, which leaves the caller on its
// default.
QString TfVAZEROVE::ParametroGeneral(const QString& Campo) const
{
    if (!ModuloDatos || !ModuloDatos->ParamGenerales || !ModuloDatos->ParamGenerales->Active()
        || TModuloDatos::EsTablaVacia(ModuloDatos->ParamGenerales))
        return QString();
    const fw::dataset::TField* f = ModuloDatos->ParamGenerales->FindField(Campo);
    return f ? f->AsString().trimmed() : QString();
}

bool TfVAZEROVE::EsTicketBAI() const
{
    // Directiva is filled by a system line of the template, so this can only be true once
    // CargarInstrucciones has run those lines.
    return ParametroGeneral(QStringLiteral("TieneTicketBAI")) == QLatin1String("SI")
           && fGeo.Directiva.contains(QLatin1String("TicketBAI"));
}

// Keeps its last answer and works it out again only when one of the two strings it depends on has
// changed.
bool TfVAZEROVE::EsSalidaPDF() const
{
    // Compares buffer address and length instead of characters. The kept copies share the buffer,
    // so it cannot be freed and reused for another text, and a change to the original moves that
    // one to a new buffer. Equal text in a different buffer merely costs one more calculation.
    const auto misma = [](const QString& A, const QString& B) {
        return A.constData() == B.constData() && A.size() == B.size();
    };
    if (fSalidaPdfSabida && misma(ImpresoraIncondicional, fSalidaPdfImpresora)
        && misma(Dispositivo, fSalidaPdfDispositivo))
        return fSalidaPdf;
    fSalidaPdfImpresora = ImpresoraIncondicional;
    fSalidaPdfDispositivo = Dispositivo;
    fSalidaPdf = ImpresoraIncondicional.startsWith(QLatin1String("PDF:")) && Dispositivo == QLatin1String("Pantalla");
    fSalidaPdfSabida = true;
    return fSalidaPdf;
}

// False only for a PDF drawn on "Pantalla" with the preview off; a printer run or any preview
// answers true.
bool TfVAZEROVE::Rasterizar() const
{
    return !(EsSalidaPDF() && !OpcionesImpreso().PrevisualizacionImpreso);
}

// Unlike Rasterizar it does not look at Dispositivo, so the answer is the same before
// ImprimirDocumento has set the device.
bool TfVAZEROVE::GuardaPaginas() const
{
    return !(ImpresoraIncondicional.startsWith(QLatin1String("PDF:")) && !OpcionesImpreso().PrevisualizacionImpreso);
}

bool TfVAZEROVE::EsSimulacion() const
{
    return OpcionesImpreso().FormularioLlamador == QLatin1String("fGENEIMPR");
}

// ---------------------------------------------------------------- printing

bool TfVAZEROVE::ImprimirDocumento()
{
    // Cleared at each run, since the result returned at the end is simply its opposite.
    fSinSalida = false;
    if (fw::ui::TMessageService::Instance().ListadoCancelado)
        return false;
    fPosicionPrimeraEtiqueta = 1;
    ListaArchivosPDF.clear();
    const bool pdf = ImpresoraIncondicional.startsWith(QLatin1String("PDF:"));
    const bool previa = OpcionesImpreso().PrevisualizacionImpreso;
    // Documents with their stored files print one by one (a preview shows
    // the documents alone).
    if ((!previa || pdf) && ValorInstruccionPlantilla(QStringLiteral("DocumentosAdjuntos")) == QLatin1String("Auto")) {
        // This path returns before the stream below is opened, so the PDF writer and the device
        // are not prepared here.
        ImprimirDocumentosConAdjuntos();
        return !fSinSalida;
    }
    // The document's own pages are the first file of the final PDF. They go
    // to it while they are drawn (each page when the next begins), so that a
    // run of thousands of pages holds one page, not all of them; a file that
    // cannot be opened leaves the pages kept and saved at the end as before.
    const QString base = ConfiguracionPrograma().DirectorioTemporal();
    const QString propio = (base.isEmpty() ? QDir::tempPath() : base) + QStringLiteral("/ZRBPDFCreatorTempDoc.pdf");
    std::unique_ptr<QSaveFile> flujo;
    QString errorFlujo;
    if (pdf) {
        // Has to be set before the pages are drawn: EsSalidaPDF needs both the "PDF:" prefix and
        // this device.
        Dispositivo = QStringLiteral("Pantalla");
        fPdf->Clear();
        // QSaveFile writes to a temporary file and replaces the target only on commit, so a run
        // that fails leaves the earlier file as it was.
        flujo = std::make_unique<QSaveFile>(propio);
        try {
            if (!flujo->open(QIODevice::WriteOnly))
                throw fw::pdf::EArchivoPDF(flujo->errorString());
            fPdf->StartStream(*flujo);
        } catch (const fw::pdf::EArchivoPDF&) {
            fPdf->Clear();
            // From here a null flujo means that the pages are kept in the writer and saved with
            // SaveToFile.
            flujo.reset();
        }
    } else if (previa) {
        Dispositivo = QStringLiteral("Pantalla");
        BitMap.clear();
        ListaClavesTemporal.clear();
    } else {
        Dispositivo = QStringLiteral("Impresora");
    }
    if (flujo) {
        try {
            ProcesarImpreso();
            fPdf->FinishStream();
        } catch (const fw::pdf::EArchivoPDF& e) {
            // A write error is kept rather than thrown on, so that the closing steps below still
            // run.
            errorFlujo = QString::fromUtf8(e.what());
            fPdf->Clear();
        } catch (...) {
            // The file goes with the run: the writer keeps no stream to it.
            fPdf->Clear();
            throw;
        }
    } else {
        ProcesarImpreso();
    }
    if (pdf) {
        const bool modoPdf = fModo != QLatin1String("MSWord") && fModo != QLatin1String("ASCII");
        const int paginas = flujo ? fPdf->StreamedPageCount() : fPdf->PageCount();
        // The commit is the last condition, so it is tried only for a template that draws pages,
        // with at least one page and no earlier error. In the other cases the partial file is
        // discarded.
        if (flujo && !(modoPdf && paginas > 0 && errorFlujo.isEmpty() && flujo->commit())) {
            if (errorFlujo.isEmpty() && flujo->error() != QFileDevice::NoError)
                errorFlujo = flujo->errorString();
            flujo->cancelWriting();
        }
        if (modoPdf && paginas > 0) {
            try {
                if (!errorFlujo.isEmpty())
                    throw fw::pdf::EArchivoPDF(errorFlujo);
                if (!flujo)
                    fPdf->SaveToFile(propio);
                // Put at the front so that the document's own pages precede any file added to the
                // list during the run.
                ListaArchivosPDF.prepend(propio);
            } catch (const std::exception& e) {
                MensajeAviso(QStringLiteral("Se ha producido un error al generar el archivo PDF. Motivo: ")
                             + QString::fromUtf8(e.what()));
            }
            ImprimirDocumentosWord(QString());
        }
        // Reached after a failed save as well, with whatever files the list holds by then.
        FinalizarArchivoPDF();
        // With the preview on, the pages and their keys are kept.
        if (!previa) {
            BitMap.clear();
            ListaClavesTemporal.clear();
        }
    } else if (previa && Dispositivo == QLatin1String("Pantalla")) {
        // The pages stay with the form, which its caller frees next.
        if (ContadorPaginas > 0 && !BitMap.empty())
            MostrarPrevisualizacion();
        Fondo = QImage();
    }
    return !fSinSalida;
}

// ---------------------------------------------------------------- loading

bool TfVAZEROVE::CargarFormatoImpreso(const QString& Codigo)
{
    // The template table is opened at the first load and stays open for later ones.
    if (!Impreso->Active()) {
        if (!ContextoDatos() || !ContextoDatos()->Database())
            return false;
        if (!ContextoDatos()->AperturaTablaOK(Impreso))
            return false;
    }
    // An empty code or a failed search both count as not found, so the caller can go on to the
    // next code.
    auto buscar = [this](const QString& c) {
        if (c.isEmpty())
            return false;
        try {
            return Impreso->FindKey({c});
        } catch (const std::exception&) {
            return false;
        }
    };
    // When the requested code is missing, the one in the shared options is tried. If both fail,
    // the data of the template loaded before stays unchanged.
    if (!buscar(Codigo) && !buscar(OpcionesImpreso().CodigoFormatoImpreso))
        return false;
    // Read from the row found and not from the argument, because the fallback may have loaded
    // another template.
    fCodigoCargado = Impreso->FieldByName(QStringLiteral("Codigo"))->AsString();
    fModo = Impreso->FieldByName(QStringLiteral("Modo"))->AsString();
    fEsModoTexto = fModo == QLatin1String("Texto");
    fFormato = Impreso->FieldByName(QStringLiteral("Formato"))->AsString();
    fDescripcion = Impreso->FieldByName(QStringLiteral("Descripcion"))->AsString();
    fImpresoraPorDefecto = Impreso->FieldByName(QStringLiteral("ImpresoraPorDefecto"))->AsString();
    TablaControlImpresion = Impreso->FieldByName(QStringLiteral("TablaControlImpresion"))->AsString().trimmed();
    ControlImpresion = fw::impresion::ControlImpresionEfectivo(TablaControlImpresion);
    TamanoPaginaFormato(fFormato, fGeo.PaginaWidth, fGeo.PaginaHeight);
    return true;
}

// Reads the current row of Impreso, so CargarFormatoImpreso must have found a template first.
void TfVAZEROVE::CargarInstrucciones()
{
    const QString texto = Impreso->FieldByName(QStringLiteral("Instrucciones"))->AsString();
    fPlantilla = PartirPlantilla(texto);
    // Lines are made ready again for each run: masks by field name and
    // numbers in the regional settings are read when a line is made ready.
    fInstruccionesPartidas.clear();
    fSeccionesCompiladas.clear();
    fClavesRelacionadas.clear();
    fLineasConInstrucciones = -1; // the carried sums' places change with the template
    // The real name of a table may differ from one company to another.
    fTablasConexionPorNombre.clear();
    for (QString& c : fSumas.Campo)
        c.clear();
    int libre = 0;
    // Places are given in this order of sections to lines starting with "Suma", until Maximo are
    // taken; what is stored is the fourth field of the line.
    for (const QStringList* s : {&fPlantilla.InstrucPieSumaYSigue, &fPlantilla.InstrucPie, &fPlantilla.InstrucPiePag})
        for (const QString& linea : *s)
            if (linea.startsWith(QLatin1String("Suma")) && libre < TSumaYSigue::Maximo)
                fSumas.Campo[size_t(libre++)] = PartirInstruccion(linea, fPlantilla.DelimitadorStdAlt).Campo(4);
    const QString marca = OpcionesImpreso().MarcaAguaImpreso;
    if (!marca.isEmpty() && marca != QLatin1String("Ninguna"))
        InsertarMarcaAgua();
    // The reset comes before the system lines, which would otherwise lose what they set, and
    // Derivar comes after them because it works from their values.
    fGeo.Restablecer();
    for (const QString& linea : fPlantilla.InstrucSis)
        EjecutarInstruccion(linea);
    if (!fGeo.DriverAlternativo.isEmpty()) {
        // The value has the form "origin>destination": "a.drv>b.drv" gives "a.drv" here and
        // "b.drv" below.
        const QString origen = fGeo.DriverAlternativo.section(u'>', 0, 0).trimmed();
        const QString destino = fGeo.DriverAlternativo.section(u'>', 1).trimmed();
        const QString carpeta =
            TModuloDatos::LeerValorArchivoINI(QString(), QStringLiteral("CarpetaDriverAlternativo"), QString());
        // Both ends must lie inside the configured folder before a copy is tried. A refusal or a
        // failed copy only warns, and loading continues.
        if (!tfVazerove::DentroDeCarpeta(carpeta, origen) || !tfVazerove::DentroDeCarpeta(carpeta, destino)
            || !CopiarArchivo(origen, destino))
            MensajeAviso(QStringLiteral("¡Imposible copiar el Driver Alternativo!"));
    }
    fGeo.Derivar();
    // Starts one past a full sheet: with 2 forms per sheet it holds 3.
    fContadorImpresosPorHoja = fGeo.NumeroImpresosPorHoja + 1;
    fInstrucPie = fPlantilla.InstrucPie;
    fInstrucPieSumaYSigue = fPlantilla.InstrucPieSumaYSigue;
}

void TfVAZEROVE::PedirPosicionPrimeraEtiqueta(const QString& Valor)
{
    QString posicion = Valor;
    // The labels on one sheet: 3 columns by 8 rows give 24 as the highest position.
    const int maximo = fGeo.NumColumnasX * fGeo.NumColumnasY;
    const bool silencio = OpcionesImpreso().SinDialogoImpresora;
    if (posicion.isEmpty()) {
        posicion = QStringLiteral("1");
        if (!silencio)
            MensajePedirDato(QStringLiteral("Introduzca la posición de la primera etiqueta: "), posicion);
    }
    fPosicionPrimeraEtiqueta = EnteroCampoImpreso(posicion);
    // Without dialogs the loop ends after one warning, since the position becomes 1 and the
    // maximum is at least 1: both factors are raised to 1 when the label format is read.
    while (fPosicionPrimeraEtiqueta > maximo) {
        MensajeAviso(QStringLiteral("La posición no puede ser mayor que ") + QString::number(maximo));
        posicion = QStringLiteral("1");
        if (!silencio)
            MensajePedirDato(QStringLiteral("Introduzca la posición de la primera etiqueta: "), posicion);
        fPosicionPrimeraEtiqueta = EnteroCampoImpreso(posicion);
    }
}

// Stores one system setting in fGeo. A name that matches no branch is ignored.
void TfVAZEROVE::EjecutarClaveSistema(const QString& Nombre, const QStringList& Campos, const QString& Valor)
{
    // Fields are counted from 1, and one that is missing reads as empty text, so short lines are
    // accepted.
    auto campo = [&Campos](int n) { return n >= 1 && n <= Campos.size() ? Campos.at(n - 1) : QString(); };
    if (Nombre == QLatin1String("Margenes")) {
        fGeo.MargenX = NumeroCampoImpreso(campo(1));
        fGeo.MargenY = NumeroCampoImpreso(campo(2));
    } else if (Nombre == QLatin1String("FormatoEtiqueta")) {
        fGeo.NumColumnasX = qMax(1, EnteroCampoImpreso(campo(1)));
        fGeo.NumColumnasY = qMax(1, EnteroCampoImpreso(campo(2)));
        fGeo.MedidasX = NumeroCampoImpreso(campo(3));
        fGeo.MedidasY = NumeroCampoImpreso(campo(4));
        // Only a printer run asks for the first label. The columns and rows must be set by now,
        // because they give the highest position allowed.
        if (Dispositivo == QLatin1String("Impresora"))
            PedirPosicionPrimeraEtiqueta(campo(5).trimmed());
        else
            fPosicionPrimeraEtiqueta = 1;
    } else if (Nombre == QLatin1String("Compresion")) {
        fGeo.CompresionX = NumeroCampoImpreso(campo(1), 1);
        fGeo.CompresionY = NumeroCampoImpreso(campo(2), 1);
        // The default of 1 covers a missing factor; a zero written in the template is turned into
        // 1 here.
        if (fGeo.CompresionX == 0)
            fGeo.CompresionX = 1;
        if (fGeo.CompresionY == 0)
            fGeo.CompresionY = 1;
    } else if (Nombre == QLatin1String("AlturaLinea")) {
        fGeo.AlturaLinea = EnteroCampoImpreso(campo(1));
    } else if (Nombre == QLatin1String("InicioLineas")) {
        fGeo.InicioLineas = EnteroCampoImpreso(campo(1));
    } else if (Nombre == QLatin1String("FinLineas")) {
        fGeo.FinLineas = EnteroCampoImpreso(campo(1));
    } else if (Nombre == QLatin1String("FinLineasContinuo")) {
        fGeo.FinLineasContinuo = EnteroCampoImpreso(campo(1));
    } else if (Nombre == QLatin1String("DriverAlternativo")) {
        // Only noted here; the copy is made in CargarInstrucciones once the system lines have run,
        // so the last such line counts.
        fGeo.DriverAlternativo = Valor;
    } else if (Nombre == QLatin1String("Conexion")) {
        QString tabla = Valor.section(u'>', 0, 0).trimmed();
        QString enlace;
        // The text after the last dot is the link and the rest is the table: "A.B.C>D" gives table
        // "A.B" and link "C", and the entry stored is the real name of "A.B" followed by ".C>D".
        if (tabla.contains(u'.')) {
            enlace = tabla.section(u'.', -1);
            tabla = tabla.section(u'.', 0, -2);
        }
        const QString real = ModuloDatos ? ModuloDatos->NombreTablaReal(tabla) : tabla;
        fGeo.ListaConexion.append(real + (enlace.isEmpty() ? QString() : QLatin1Char('.') + enlace) + u'>'
                                  + Valor.section(u'>', 1));
    } else if (Nombre.startsWith(QLatin1String("GrupoAnalisis"))) {
        fGeo.ListaGruposAnalisis.append(Nombre + u';' + Valor);
    } else if (Nombre == QLatin1String("Directiva")) {
        fGeo.Directiva = Valor;
    }
}

void TfVAZEROVE::EjecutarInstruccion(const QString& Linea)
{
    // The temporary shared pointer lives until the call ends, so the item stays valid even if the
    // kept lines are cleared while it runs.
    EjecutarItem(*ItemDeLinea(Linea));
}

TfVAZEROVE::TItemPtr TfVAZEROVE::ItemDeLinea(const QString& Linea)
{
    // A template's lines run once per document, line and copy: each is made
    // ready once per run.
    if (fInstruccionesPartidasDelimitador != fPlantilla.DelimitadorStdAlt || fInstruccionesPartidas.size() > 10000) {
        // The same text splits differently under another delimiter, so the prepared lines cannot
        // be reused; the size limit stops texts that keep varying from piling up.
        fInstruccionesPartidas.clear();
        fSeccionesCompiladas.clear();
        fInstruccionesPartidasDelimitador = fPlantilla.DelimitadorStdAlt;
    }
    // The key is the text of the line, so identical lines in different sections share one prepared
    // item.
    auto partida = fInstruccionesPartidas.constFind(Linea);
    if (partida == fInstruccionesPartidas.cend())
        partida = fInstruccionesPartidas.insert(Linea, std::make_shared<const TItemImpreso>(CompilarItem(Linea)));
    return *partida;
}

void TfVAZEROVE::EjecutarItem(const TItemImpreso& Item)
{
    using T = TItemImpreso::TTipo;
    const TInstruccionImpreso& ins = Item.Ins;
    fTipoInstruccion = Item.Tipo;
    // Handled before the page check because system lines run while the template loads, when no
    // page is needed.
    if (Item.Tipo == T::Sistema) {
        EjecutarClaveSistema(ins.Nombre, ins.Campos, ins.Valor);
        return;
    }
    // Drawing items need a page; in [SISTEMA] they do nothing.
    if (!fLienzo && !(fEsModoTexto && fRaw))
        return;
    switch (Item.Tipo) {
    case T::Text:
        ImprimirTexto(ins.Campos);
        break;
    case T::Vari:
        ImprimirVariable(ins.Campos);
        break;
    case T::Font:
        // Text mode has no fonts to select, so the line is skipped.
        if (!fEsModoTexto)
            AsignarFuente(ins.Campos);
        break;
    case T::Rect:
        DibujarRectangulo(ins.Campos);
        break;
    case T::Line:
        DibujarLinea(ins.Campos);
        break;
    case T::Graf:
        DibujarGrafico(ins.Campos);
        break;
    case T::Asci:
        EnviarCodigosASCII(ins.Campos);
        break;
    case T::Camp:
        ImprimirCampoItem(Item);
        break;
    case T::Expr:
        ImprimirExpresionItem(Item);
        break;
    case T::Conc:
        ImprimirConcatenacion(ins.Campos);
        break;
    case T::Suma:
        // Sums are neither printed nor, in the next case, initialised while the document's lines
        // are being processed.
        if (!fProcesandoLineas)
            ImprimirSumaItem(Item);
        break;
    case T::ISum:
        if (!fProcesandoLineas)
            InicializarSuma(ins.Campos);
        break;
    case T::CBar:
    case T::DMtx:
    case T::QRCd:
        // A failure in one code is absorbed here so that the remaining items of the page are still
        // drawn.
        try {
            if (Item.Tipo == T::CBar)
                DibujarCodigoBarras(ins.Campos);
            else if (Item.Tipo == T::DMtx)
                DibujarDataMatrix(ins.Campos);
            else
                DibujarCodigoQR(ins.Campos);
        } catch (const std::exception&) {
            fw::dataset::FalloTolerado("a code that cannot be drawn leaves its box empty");
        }
        break;
    // Sistema has already returned above, and Ninguno has nothing to draw.
    case T::Ninguno:
    case T::Sistema:
        break;
    }
}
