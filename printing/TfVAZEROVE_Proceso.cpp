// The print run: documents, copies, sheets and labels, page breaks,
// carried totals, continuous paper.
#include "printing/TfVAZEROVE.h"

#include "data/ContextoDatos.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDatabase.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/db/LecturaAgrupada.h"
#include "platform/pdf/TPdfVectorialWriter.h"
#include "platform/widgets/ManejoExcepciones.h"
#include "platform/widgets/MessageService.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>
#include <cmath>

namespace tfVazeroveProceso {

// The width of the preview area that fixes the scale of screen pages: an
// A4 page is 794 pixels wide, as at 96 dots per inch.
constexpr int kAnchoAreaPrevia = 794;
constexpr int kMaximoPaginas = 10000;
constexpr int kPaginasAviso = 25;
constexpr int kMsEntreEventos = 25;

int RedondearProceso(double Valor)
{
    return int(std::nearbyint(Valor)); // round half to even
}

// Arial 10 (Liberation Sans where Arial is not installed: the same
// metrics), as the PDF writer starts.
QFont FuenteInicialPagina()
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(10);
    return f;
}

// The documents are read one after another, a few statements each: the
// connections the run reads from (its two tables', the context's for the
// related tables and settings) share a read transaction at a time while it
// runs, given back before any write and every few tens of milliseconds
// (platform/db/LecturaAgrupada.h).
std::vector<std::unique_ptr<fw::db::TLecturaAgrupada>> AgruparLecturasProceso(const TZRBTable* Documentos,
                                                                             const TZRBTable* Lineas)
{
    std::vector<fw::db::TDbConnection*> conexiones;
    auto anadir = [&](const TZRBDatabase* d) {
        fw::db::TDbConnection* c = d ? d->Conexion() : nullptr;
        if (c && c->IsOpen() && std::find(conexiones.begin(), conexiones.end(), c) == conexiones.end())
            conexiones.push_back(c);
    };
    anadir(Documentos ? Documentos->Connection() : nullptr);
    anadir(Lineas ? Lineas->Connection() : nullptr);
    if (const TContextoDatos* contexto = ContextoDatos()) {
        anadir(contexto->Database());
        anadir(contexto->DatabaseGeneral());
        anadir(contexto->DatabaseAlt());
    }
    std::vector<std::unique_ptr<fw::db::TLecturaAgrupada>> grupos;
    for (fw::db::TDbConnection* c : conexiones)
        grupos.push_back(std::make_unique<fw::db::TLecturaAgrupada>(*c));
    return grupos;
}

} // namespace tfVazeroveProceso

using namespace tfVazeroveProceso;

int TfVAZEROVE::NumeroCopiasDocumento() const
{
    const fw::dataset::TField* f = Temporal->FindField(QStringLiteral("NumeroCopias"));
    if (!f)
        return 1;
    bool ok = false;
    const int n = f->AsString().trimmed().toInt(&ok);
    return ok && n >= 1 && n <= 9999 ? n : 1;
}

QString TfVAZEROVE::CodigoImpresoFila() const
{
    const fw::dataset::TField* f = Temporal->FindField(QStringLiteral("CodigoImpreso"));
    if (!f)
        return OpcionesImpreso().CodigoFormatoImpreso;
    const QString c = f->AsString();
    return c == QLatin1String("Por Defecto") ? QString() : c;
}

std::function<void(QPrinter&)>& TfVAZEROVE::DestinoSinDialogo()
{
    static std::function<void(QPrinter&)> destino;
    return destino;
}

bool TfVAZEROVE::PrepararImpresora(const QString& NombreImpresora, QString& Motivo)
{
    fImpresora.reset();
    QPrinter* impresora = ImpresoraFija;
    if (!impresora) {
        fImpresora = std::make_unique<QPrinter>(QPrinter::HighResolution);
        impresora = fImpresora.get();
        if (!NombreImpresora.isEmpty() && NombreImpresora != QLatin1String("Ninguna")
            && NombreImpresora != QLatin1String("Predeterminada")) {
            // The default printer stays when the named one is not installed.
            for (const QPrinterInfo& info : QPrinterInfo::availablePrinters())
                if (info.printerName() == NombreImpresora)
                    impresora->setPrinterName(NombreImpresora);
        }
    }
    // The dialog: "Ninguna" always asks; no printer named at all is the
    // default printer, asked for unless the print asks for no dialog (a
    // direct or unattended print), as "Predeterminada" is; a printer named
    // is used as it is. A template without drawing sections always asks.
    const bool dibujo = fPlantilla.TieneInstrucciones();
    const bool nombrada = !NombreImpresora.isEmpty() && NombreImpresora != QLatin1String("Ninguna")
                          && NombreImpresora != QLatin1String("Predeterminada");
    bool dialogo = true;
    if (NombreImpresora == QLatin1String("Ninguna"))
        dialogo = true;
    else if (dibujo && (OpcionesImpreso().SinDialogoImpresora || nombrada))
        dialogo = false;
    if (ImpresoraFija)
        dialogo = false;
    if (!dialogo && !ImpresoraFija && DestinoSinDialogo())
        DestinoSinDialogo()(*impresora);
    // Without the dialog the run goes to the printer named or, failing it,
    // the system's default; with neither there is nowhere to print: the run
    // stops and says so, rather than show the dialog the caller did not want.
    if (!dialogo && !ImpresoraFija && impresora->printerName().isEmpty() && impresora->outputFileName().isEmpty()) {
        Motivo = QPrinterInfo::availablePrinters().isEmpty()
                     ? QStringLiteral("No hay ninguna impresora instalada.")
                     : QStringLiteral("No hay ninguna impresora predeterminada instalada.");
        return false;
    }
    // ConfigurarImpresora: the paper, the job's title and the orientation.
    if (fFormato.contains(QLatin1String("A4")))
        impresora->setPageSize(QPageSize(QPageSize::A4));
    else if (fFormato.contains(QLatin1String("A5")))
        impresora->setPageSize(QPageSize(QPageSize::A5));
    else if (fFormato.contains(u'x')) {
        int ancho = 0, alto = 0;
        TamanoPaginaFormato(fFormato.section(u'-', 0, 0), ancho, alto);
        impresora->setPageSize(QPageSize(QSizeF(ancho, alto), QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
    }
    impresora->setPageOrientation(FormatoApaisado(fFormato) ? QPageLayout::Landscape : QPageLayout::Portrait);
    impresora->setDocName(fDescripcion.isEmpty()
                              ? QStringLiteral("Listado de Impreso ") + OpcionesImpreso().CodigoFormatoImpreso
                              : fDescripcion);
    impresora->setFullPage(true);
    if (dialogo && !PuertaPantallas().DialogoImpresion(*impresora))
        return false;
    ImpresoraParaDocumentosAdjuntos = impresora->printerName();
    if (!dibujo)
        return true;
    if (fEsModoTexto) {
        fRaw = CrearSalidaRaw(impresora->outputFileName().isEmpty()
                                  ? impresora->printerName()
                                  : QStringLiteral("Archivo:") + impresora->outputFileName());
        if (!fRaw->Abrir(impresora->printerName(), impresora->docName())) {
            fRaw.reset();
            Motivo = QStringLiteral("No se puede iniciar la impresión en ") + impresora->printerName();
            return false;
        }
    } else {
        fPintorImpresora = std::make_unique<QPainter>();
        if (!fPintorImpresora->begin(impresora)) {
            fPintorImpresora.reset();
            Motivo = impresora->outputFileName().isEmpty() && QPrinterInfo::availablePrinters().isEmpty()
                         ? QStringLiteral("No hay ninguna impresora instalada.")
                         : QStringLiteral("No se puede iniciar la impresión en ") + impresora->printerName();
            return false;
        }
        fLienzo = fPintorImpresora.get();
        fLienzo->setFont(FuenteInicialPagina());
        fColorFuente = Qt::black;
    }
    const QRect papel = impresora->paperRect(QPrinter::DevicePixel).toRect();
    fAnchoDispositivo = papel.width();
    fAltoDispositivo = papel.height();
    fDPI = impresora->resolution();
    return true;
}

void TfVAZEROVE::TerminarPagina()
{
    if (!fPintorPagina)
        return;
    fPintorPagina->end();
    fPintorPagina.reset();
    fLienzo = nullptr;
    // A PDF run that is not previewed keeps no bitmap: the writer holds the
    // pages.
    if (GuardaPaginas())
        BitMap.push_back(fPaginaActual);
}

void TfVAZEROVE::NuevaPagina(const QString& Destino)
{
    if (!fPlantilla.TieneInstrucciones())
        return;
    if (Destino == QLatin1String("Pantalla")) {
        if (fContadorImpresosPorHoja <= fGeo.NumeroImpresosPorHoja)
            return;
        TerminarPagina();
        ++ContadorPaginas;
        fContadorImpresosPorHoja = 1;
        // A page that is only measured on needs no pixels of its own; in a
        // run that keeps no pages, the last page's pixel (and the paint
        // engine Qt keeps with it) serves the next page as it is.
        const int ppm = RedondearProceso(fDPI / 0.0254);
        const bool rasterizar = Rasterizar();
        if (rasterizar || GuardaPaginas() || fPaginaActual.size() != QSize(1, 1)
            || fPaginaActual.format() != QImage::Format_RGB32 || fPaginaActual.dotsPerMeterX() != ppm
            || fPaginaActual.dotsPerMeterY() != ppm) {
            fPaginaActual = rasterizar ? QImage(fAnchoDispositivo, fAltoDispositivo, QImage::Format_RGB32)
                                       : QImage(1, 1, QImage::Format_RGB32);
            fPaginaActual.fill(Qt::white);
            fPaginaActual.setDotsPerMeterX(ppm);
            fPaginaActual.setDotsPerMeterY(ppm);
        }
        fPintorPagina = std::make_unique<QPainter>(&fPaginaActual);
        fPintorPagina->setRenderHint(QPainter::Antialiasing, false);
        fLienzo = fPintorPagina.get();
        // Every page starts with the default font of a canvas.
        fLienzo->setFont(FuenteInicialPagina());
        fColorFuente = Qt::black;
        if (EsSalidaPDF()) {
            fPdf->BeginPage(fGeo.PaginaWidth, fGeo.PaginaHeight);
            FuentePdfDesdeLienzo();
        }
        // The preview finds the document of a page by its key; a run that
        // keeps no pages has no preview to ask, and the key's text is read
        // from the table's index fields at every page.
        if (GuardaPaginas())
            ListaClavesTemporal.append(ModuloDatos ? ModuloDatos->PosicionActual(Temporal) : QString());
    } else {
        fPosYModoTexto = 0;
        if (fContadorImpresosPorHoja >= fGeo.NumeroImpresosPorHoja) {
            if (fRaw)
                fRaw->Enviar(QByteArray(1, '\f'));
            else if (fPintorImpresora && (ImpresoraFija || fImpresora))
                (ImpresoraFija ? ImpresoraFija : fImpresora.get())->newPage();
        }
    }
}

void TfVAZEROVE::SiguienteHoja()
{
    ++fContadorImpresosPorHoja;
    if (Dispositivo == QLatin1String("Pantalla")) {
        NuevaPagina(QStringLiteral("Pantalla"));
    } else if (fContadorImpresosPorHoja > fGeo.NumeroImpresosPorHoja) {
        if (fRaw)
            fRaw->Enviar(QByteArray(1, '\f'));
        else if (fPintorImpresora)
            (ImpresoraFija ? ImpresoraFija : fImpresora.get())->newPage();
        fPosYModoTexto = 0;
        ++ContadorPaginas;
        fContadorImpresosPorHoja = 1;
    }
}

void TfVAZEROVE::EjecutarSeccion(const QStringList& Lineas)
{
    // The section's lines are made ready once; a list that shares its
    // storage with the kept copy is found without comparing its lines.
    TSeccionCompilada* seccion = nullptr;
    for (TSeccionCompilada& s : fSeccionesCompiladas)
        if (s.Lineas == Lineas) {
            seccion = &s;
            break;
        }
    if (!seccion) {
        if (fSeccionesCompiladas.size() >= 32)
            fSeccionesCompiladas.clear();
        TSeccionCompilada nueva;
        nueva.Lineas = Lineas;
        for (const QString& l : Lineas)
            nueva.Items.append(ItemDeLinea(l));
        fSeccionesCompiladas.push_back(std::move(nueva));
        seccion = &fSeccionesCompiladas.back();
    }
    // The items may clear the kept lines (a line met for the first time in
    // a full table of them): the section runs from its own hold.
    const QList<TItemPtr> items = seccion->Items;
    const bool enSeccionAnt = fEnSeccion;
    fEnSeccion = true;
    fLineaMemoSeccionValida = false;
    try {
        for (const TItemPtr& item : items)
            EjecutarItem(*item);
    } catch (...) {
        fEnSeccion = enSeccionAnt;
        fLineaMemoSeccionValida = false;
        throw;
    }
    fEnSeccion = enSeccionAnt;
    fLineaMemoSeccionValida = false;
}

void TfVAZEROVE::ImprimirCabecera()
{
    ++fNumeroPagina;
    fProcesandoLineas = fProcesandoPie = false;
    if (fEsModoTexto)
        AsignarFuente({QStringLiteral("Courier New"), QStringLiteral("12")});
    EjecutarSeccion(fPlantilla.InstrucCab);
}

void TfVAZEROVE::ImprimirLineaDetalle()
{
    if (!fSumas.Campo[0].isEmpty()) {
        // Whether the line table has an Instrucciones column is asked once
        // per run: a missing name is compared with every field.
        if (fLineasConInstrucciones < 0) {
            fLineasConInstrucciones = LTemporal->FindField(QStringLiteral("Instrucciones")) ? 1 : 0;
            // The sums fill their places from the first: the first empty
            // one ends them. A field adds to the first place that names it.
            fPlazasSumaLineas.clear();
            for (int i = 0; i < TSumaYSigue::Maximo && !fSumas.Campo[size_t(i)].isEmpty(); ++i) {
                bool anterior = false;
                for (int j = 0; j < i && !anterior; ++j)
                    anterior = fSumas.Campo[size_t(j)].compare(fSumas.Campo[size_t(i)], Qt::CaseInsensitive) == 0;
                if (!anterior)
                    fPlazasSumaLineas.push_back(i);
            }
        }
        const fw::dataset::TField* inst =
            fLineasConInstrucciones ? LTemporal->FindField(QStringLiteral("Instrucciones")) : nullptr;
        if (!inst || inst->AsString() != QLatin1String("Inst=NoSumaYSigue")) {
            for (const int i : fPlazasSumaLineas) {
                const fw::dataset::TField* f = LTemporal->FindField(fSumas.Campo[size_t(i)]);
                if (!f)
                    continue;
                // A number kept in place is added as it is, without making
                // the row's values; anything else as its value reads.
                using TClase = fw::dataset::TValorEnSitio::TClase;
                using K = fw::db::TColumnKind;
                const K tipo = f->DataType();
                fw::dataset::TValorEnSitio en;
                if ((tipo == K::Integer || tipo == K::SmallInt || tipo == K::BigInt || tipo == K::Decimal
                     || tipo == K::Float)
                    && f->ValorEnSitio(en) && (en.Clase == TClase::Entero || en.Clase == TClase::Real)) {
                    fSumas.Valor[size_t(i)] += en.Clase == TClase::Entero ? static_cast<double>(en.Entero) : en.Real;
                    continue;
                }
                bool ok = false;
                const QVariant v = f->Value();
                const double d = v.isNull() ? 0 : v.toDouble(&ok);
                if (ok)
                    fSumas.Valor[size_t(i)] += d;
            }
        }
    }
    fProcesandoLineas = true;
    fProcesandoPie = false;
    EjecutarSeccion(fPlantilla.InstrucLin);
}

void TfVAZEROVE::ImprimirPieSumaYSigue()
{
    if (fEsModoTexto && fGeo.FinLineas == 9999)
        fPosYModoTexto = 0;
    fProcesandoLineas = false;
    fProcesandoPie = true;
    EjecutarSeccion(fInstrucPieSumaYSigue);
}

void TfVAZEROVE::ImprimirPie()
{
    if (fEsModoTexto && fGeo.FinLineas == 9999)
        fPosYModoTexto = 0;
    fProcesandoLineas = false;
    fProcesandoPie = true;
    EjecutarSeccion(fInstrucPie);
}

void TfVAZEROVE::ImprimirPiePagina()
{
    if (fEsModoTexto && fGeo.FinLineas == 9999)
        fPosYModoTexto = 0;
    fProcesandoLineas = false;
    fProcesandoPie = true;
    EjecutarSeccion(fPlantilla.InstrucPiePag);
}

// One statement clears every continuation row an earlier run left: each
// document's rows would otherwise be looked for from its last line up.
bool TfVAZEROVE::BorrarLineasMemoTabla()
{
    if (!ModuloDatos || !LTemporal->Active() || !LTemporal->FindField(QStringLiteral("LineaMemo")))
        return false;
    const QString r = ModuloDatos->EjecutarSentenciaADOSQL(
        LTemporal->Connection(),
        QStringLiteral("DELETE FROM ") + LTemporal->TableName() + QStringLiteral(" WHERE LineaMemo >= 1"), QString(),
        QStringLiteral("Silenciosa"));
    if (r.startsWith(QLatin1String("Error. ")))
        return false;
    fLineasMemoEscritas = false;
    return true;
}

void TfVAZEROVE::BorrarLineasMemo()
{
    if (!LTemporal->FindField(QStringLiteral("LineaMemo")))
        return;
    if (fLineasMemoLimpias && !fLineasMemoEscritas)
        return;
    fLineasMemoEscritas = false;
    try {
        LTemporal->Last();
        while (!LTemporal->Bof() && !LTemporal->IsEmpty()) {
            if (LTemporal->FieldByName(QStringLiteral("LineaMemo"))->AsInteger() >= 1) {
                LTemporal->Delete();
                if (LTemporal->IsEmpty())
                    break;
                continue;
            }
            LTemporal->Prior();
        }
    } catch (const std::exception&) {
        // Rows that cannot be deleted are printed again as they are.
    }
}

void TfVAZEROVE::DesplazarPieSumaYSigue(int Extension)
{
    fInstrucPieSumaYSigue.clear();
    for (const QString& l : fPlantilla.InstrucPieSumaYSigue)
        fInstrucPieSumaYSigue.append(DesplazarLineaY(l, Extension, fPlantilla.DelimitadorStdAlt));
}

void TfVAZEROVE::ExtenderMarcosContinuo(int Extension)
{
    struct TMarco {
        QString Nombre;
        QStringList Campos;
        int Y1, Y2;
    };
    QList<TMarco> marcos;
    int fondo = 0;
    for (const QString& l : fPlantilla.InstrucCab) {
        if (!l.startsWith(QLatin1String("Rect=")) && !l.startsWith(QLatin1String("Line=")))
            continue;
        TMarco m{l.section(u'=', 0, 0), l.section(u'=', 1, 1).split(u';'), 0, 0};
        while (m.Campos.size() < 4)
            m.Campos.append(QString());
        m.Y1 = int(std::trunc(NumeroCampoImpreso(m.Campos.at(1))));
        m.Y2 = int(std::trunc(NumeroCampoImpreso(m.Campos.at(3))));
        fondo = qMax(fondo, m.Y2);
        marcos.append(m);
    }
    for (const TMarco& m : marcos) {
        if (m.Y2 < fGeo.FinLineas || m.Y2 > fondo)
            continue;
        QStringList c = m.Campos;
        while (c.size() < 8)
            c.append(QString());
        c[5] = c[7] = QStringLiteral("Blanco");
        EjecutarInstruccion(ReconstruirLinea(m.Nombre, c));
    }
    for (const TMarco& m : marcos) {
        const int g = qMax(m.Y1, m.Y2);
        if (g < fGeo.FinLineas || g > fondo)
            continue;
        QStringList c = m.Campos;
        if (m.Nombre == QLatin1String("Line") && m.Y1 == m.Y2)
            c[1] = QString::number(g + Extension);
        c[3] = QString::number(g + Extension);
        EjecutarInstruccion(ReconstruirLinea(m.Nombre, c));
    }
}

bool TfVAZEROVE::PreguntarMaxPaginas()
{
    QString respuesta;
    MensajeConfirmacion(
        QStringLiteral("¡El número de páginas del informe es mayor que ") + QString::number(kPaginasAviso)
            + QStringLiteral("!. Superar este número puede ocasionarle un bloqueo del sistema ")
            + QStringLiteral("en caso de no disponer de recursos suficientes. ") + QStringLiteral("¿Desea continuar?"),
        QStringLiteral("NO"), respuesta);
    return respuesta == QLatin1String("SI");
}

void TfVAZEROVE::ProcesarImpreso()
{
    fPosYModoTexto = 0;
    ImpresoraParaDocumentosAdjuntos = QStringLiteral("Ninguna");
    QString impresora = ImpresoraIncondicional;
    // The first row may name its own template; without it the option's holds.
    fw::dataset::MejorEsfuerzo("the first row is read for its template", [this] { Temporal->First(); });
    QString codigo = OpcionesImpreso().CodigoFormatoImpreso;
    if (Temporal->Active() && Temporal->FindField(QStringLiteral("CodigoImpreso"))) {
        const QString c = Temporal->FieldByName(QStringLiteral("CodigoImpreso"))->AsString();
        if (!c.isEmpty() && c != QLatin1String("Por Defecto"))
            codigo = c;
    }
    if (codigo.isEmpty()) {
        fSinSalida = true;
        MensajeAviso(QStringLiteral("¡El formato del Impreso no está definido!"));
        return;
    }
    if (!CargarFormatoImpreso(codigo)) {
        fSinSalida = true;
        MensajeAviso(QStringLiteral("¡No existe el formato del Impreso!"));
        return;
    }
    if (impresora.isEmpty())
        impresora = fImpresoraPorDefecto;
    if (fModo == QLatin1String("ASCII") || fModo == QLatin1String("MSWord")) {
        // These modes do not draw pages: the documents' prepared text, or a
        // Word model filled once per document.
        try {
            if (ModuloDatos)
                ModuloDatos->RefrescarTabla(Temporal, QString());
        } catch (const std::exception& e) {
            fw::ui::MostrarExcepcion(e);
            return;
        }
        if (fModo == QLatin1String("ASCII"))
            ImprimirModoASCII();
        else
            ImprimirModoMSWord(impresora);
        return;
    }
    fGeo.FinLineasContinuo = 9999;
    CargarInstrucciones();

    const bool pdf = ImpresoraIncondicional.startsWith(QLatin1String("PDF:"));
    if (Dispositivo == QLatin1String("Pantalla")) {
        if (pdf) {
            const int dpi = EnteroCampoImpreso(ParametroGeneral(QStringLiteral("ResolucionImpresosPDF")));
            fDPI = dpi > 0 ? dpi : 150;
            fAnchoDispositivo = RedondearProceso(fDPI * fGeo.PaginaWidth * 0.0393700787);
            fAltoDispositivo = RedondearProceso(fDPI * fGeo.PaginaHeight * 0.0393700787);
        } else {
            fAnchoDispositivo = RedondearProceso(double(kAnchoAreaPrevia) / 210 * fGeo.PaginaWidth);
            fAltoDispositivo = RedondearProceso(double(fGeo.PaginaHeight) / fGeo.PaginaWidth * fAnchoDispositivo);
            fDPI = RedondearProceso(fAnchoDispositivo / (fGeo.PaginaWidth / 25.4));
            PantallaVisualWidth = fAnchoDispositivo;
            PantallaVisualHeight = fAltoDispositivo;
            if (OpcionesImpreso().PrevisualizacionImpreso)
                DibujarReglaFondo();
        }
    }
    fLineasMemoLimpias = !fPlantilla.InstrucLin.isEmpty() && BorrarLineasMemoTabla();
    fLineasConInstrucciones = -1;
    try {
        if (ModuloDatos)
            ModuloDatos->RefrescarTabla(Temporal, QString());
        Temporal->First();
    } catch (const std::exception& e) {
        // Rows that cannot be read again are not printed as they were.
        fw::ui::MostrarExcepcion(e);
        return;
    }
    if (!Temporal->Active() || Temporal->IsEmpty()) {
        fSinSalida = true;
        MensajeInformacion(QStringLiteral("¡No hay datos para procesar!"));
        return;
    }
    if (Dispositivo == QLatin1String("Impresora")) {
        QString motivo;
        if (!PrepararImpresora(impresora, motivo)) {
            fSinSalida = true;
            if (!motivo.isEmpty())
                MensajeAviso(QStringLiteral("¡Error Imprimiendo!. Motivo: ") + motivo);
            return;
        }
    }
    if (ModuloDatos && ContextoDatos() && fNombreEmpresa.isEmpty()) {
        const QList<QVariantList> filas =
            ModuloDatos->FilasSentencia(QStringLiteral("SELECT Nombre FROM EMPRESA WHERE Codigo = ?"),
                                        QVariantList{ContextoDatos()->CodigoEmpresaActual()});
        if (!filas.isEmpty() && !filas.first().isEmpty())
            fNombreEmpresa = filas.first().first().toString();
    }

    fProcesandoLineas = fProcesandoPie = false;
    ContadorPaginas = 0;
    fNumeroCopias = 0;
    fNumeroCopia = 1;
    QString anterior = OpcionesImpreso().CodigoFormatoImpreso;
    const bool pantalla = Dispositivo == QLatin1String("Pantalla");
    const bool previa = pantalla && !pdf;
    fMaxPaginasContestado = false;
    bool primeraHoja = true;
    // A printer's next sheet is asked for when the next copy or document is
    // really drawn: a document the print control refuses leaves no sheet.
    bool hojaPendiente = false;

    // Given back when the documents are done, before the pages are closed
    // and the attached Word documents are printed.
    auto lecturas = AgruparLecturasProceso(Temporal, LTemporal);
    // The screen (and the user's Esc) is served before the first document
    // and then every few hundredths of a second: asking the window system
    // after every document cost a system call and the event loop's pass
    // each time.
    QElapsedTimer desdeEventos;
    while (!Temporal->Eof()) {
        if (!desdeEventos.isValid() || desdeEventos.elapsed() >= kMsEntreEventos) {
            QCoreApplication::processEvents();
            desdeEventos.start();
        }
        if (fw::ui::TMessageService::Instance().ListadoCancelado)
            break;
        const QString actual = CodigoImpresoFila();
        if (actual.compare(anterior, Qt::CaseInsensitive) != 0) {
            if (CargarFormatoImpreso(actual))
                CargarInstrucciones();
        }
        if (fNumeroCopias == 0) {
            // From the preview, only the document of the page shown.
            if (ImprimirDocumentoDePaginaActual && !DocumentoEnPaginaActual()) {
                anterior = actual;
                Temporal->Next();
                continue;
            }
            // The copies of a document are one print: checked and recorded
            // once, before the first. A preview is not a print.
            if (!previa && !ComprobarControlImpresion()) {
                anterior = actual;
                Temporal->Next();
                continue;
            }
            fNumeroCopias = pantalla ? 1 : NumeroCopiasDocumento();
            fNumeroCopia = 1;
        }
        if (hojaPendiente) {
            NuevaPagina(QStringLiteral("Impresora"));
            hojaPendiente = false;
        }
        for (double& v : fSumas.Valor)
            v = 0;
        fNumeroPagina = 0;

        ++fContadorImpresosPorHoja;
        if (pantalla) {
            NuevaPagina(QStringLiteral("Pantalla"));
            if (ContadorPaginas > kMaximoPaginas)
                break;
        } else if (fContadorImpresosPorHoja > fGeo.NumeroImpresosPorHoja) {
            ++ContadorPaginas;
            fContadorImpresosPorHoja = primeraHoja ? fPosicionPrimeraEtiqueta : 1;
        }
        primeraHoja = false;
        ImprimirCabecera();
        fNumeroLinea = 0;

        fInstrucPieSumaYSigue = fPlantilla.InstrucPieSumaYSigue;
        if (!fPlantilla.InstrucLin.isEmpty() && LTemporal->Active()) {
            BorrarLineasMemo();
            fNumeroLinea = 1;
            const bool continuo = fGeo.Continuo();
            const int extension = fGeo.FinLineasContinuo - fGeo.FinLineas;
            int limite = fGeo.NumeroLineasMax;
            LTemporal->First();
            if (continuo) {
                ExpandirMemosLineas();
                DesplazarPieSumaYSigue(extension);
                limite = fGeo.NumeroLineasMaxContinuo;
            }
            // Whether the lines have an Instrucciones column, asked once per
            // document: a missing name is compared with every field.
            const bool lineasConInstrucciones = LTemporal->FindField(QStringLiteral("Instrucciones")) != nullptr;
            while (!LTemporal->Eof()) {
                if (fNumeroLinea > limite) {
                    ImprimirPieSumaYSigue();
                    if (continuo)
                        ExtenderMarcosContinuo(extension);
                    ImprimirPiePagina();
                    SiguienteHoja();
                    fNumeroLinea = 1;
                    ImprimirCabecera();
                }
                if (const fw::dataset::TField* inst =
                        lineasConInstrucciones ? LTemporal->FindField(QStringLiteral("Instrucciones")) : nullptr) {
                    const QString linea = inst->AsString();
                    if (!linea.isEmpty()) {
                        fProcesandoLineas = true;
                        EjecutarInstruccion(linea);
                    }
                }
                fMemoEscrito = false;
                ImprimirLineaDetalle();
                // Continuation rows written by a memo field follow the
                // current row once the table is read again.
                if (!continuo && fMemoEscrito && ModuloDatos)
                    ModuloDatos->RefrescarTabla(LTemporal, QString());
                ++fNumeroLinea;
                LTemporal->Next();
            }
            if (continuo && fNumeroLinea > fGeo.NumeroLineasMax + 1 && !EsTicketBAI()) {
                ImprimirPieSumaYSigue();
                ExtenderMarcosContinuo(extension);
                SiguienteHoja();
                fNumeroLinea = 1;
                ImprimirCabecera();
            }
        }
        fInstrucPie = fPlantilla.InstrucPie;
        if (EsTicketBAI())
            ColocarBloqueTicketBAI();
        ImprimirPie();
        ImprimirPiePagina();
        fInstrucPie = fPlantilla.InstrucPie;

        --fNumeroCopias;
        ++fNumeroCopia;
        if (fNumeroCopias == 0)
            Temporal->Next();
        if (!pantalla)
            hojaPendiente = true;
        if (previa && !fMaxPaginasContestado && ContadorPaginas > kPaginasAviso) {
            fMaxPaginasContestado = true;
            if (!PreguntarMaxPaginas())
                break;
        }
        anterior = actual;
    }
    lecturas.clear();
    TerminarPagina();
    if (fPintorImpresora) {
        fPintorImpresora->end();
        fPintorImpresora.reset();
    }
    if (fRaw) {
        fRaw->Cerrar();
        fRaw.reset();
    }
    fLienzo = nullptr;
    // The Word documents of the template follow the printer's run on the
    // same printer.
    if (Dispositivo == QLatin1String("Impresora") && !ImprimirDocumentoDePaginaActual)
        ImprimirDocumentosWord(ImpresoraParaDocumentosAdjuntos);
}
