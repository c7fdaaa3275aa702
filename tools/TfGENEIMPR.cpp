// The print template master (see the header).
#include "tools/TfGENEIMPR.h"

#include "common/services/TfGENEINIC.h"
#include "data/ContextoDatos.h"
#include "data/PuertaPantallas.h"
#include "data/TEstructurasTablas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBDataSource.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "platform/dataset/Abort.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/MessageService.h"
#include "platform/widgets/TDBComboBox.h"
#include "platform/widgets/TDBEdit.h"
#include "platform/widgets/TDBMemo.h"
#include "printing/TfVAZEROVE.h"

#include <QFile>
#include <QFontDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPrinterInfo>
#include <QStringDecoder>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using fw::dataset::TDataSet;
using fw::dataset::TDataSetState;

namespace geneImpr {

// The kinds sit in one text with "|" between them, and TiposDocumento cuts it at each bar. A kind
// therefore cannot contain a bar itself, and a bar at either end would add a blank entry to the
// list.
const QString kTiposDocumento = QStringLiteral(
    "10T|110|190|347|Accion Correctora|Albaran|Albaran Aduana|Albaran EDI|Asignados|Averia|Aviso|Aviso Transporte|"
    "Bono Trabajo|Carta CYC|Certificado Calidad|Certificado Empresa|Cesta|Consignacion|Contrato|Contrato Equipo|"
    "Contrato Mantenimien|Discrepancia Interna|Discrepancia Prov.|Doc.Usuario Web|Envio|Etiqueta Adjunta OF|"
    "Etiqueta Agente|Etiqueta Almacen|Etiqueta Articulo|Etiqueta Cliente|Etiqueta Envio|Etiqueta Expedicion|"
    "Etiqueta ODETTE|Etiqueta Operacion|Etiqueta Operario|Etiqueta Proceso|Etiqueta Proveedor|Etiqueta Recepcion|"
    "Etiqueta Ubicacion|Factura|Factura E-Mail|Factura Emitida|Factura Proveedor|Factura Recibida|Ficha Candidato|"
    "Ficha Personal|Ficha Vida Equipo|Gama Control|Hoja Ruta|Hoja Ruta Auxiliar|Homologacion|Homologacion 2|"
    "Inspeccion OF|Inspeccion Recepcion|Intrastat N-Exp|Intrastat N-Imp|Intrastat O-Exp|Intrastat O-Imp|"
    "Intrastat S-Exp|Intrastat S-Imp|Lista Empaque|Lista Expedicion|Lista Recambios|Mandato|Mensaje|"
    "Mensaje DELINS|Mensaje DELINS C|Movimiento Almacen|No Conformidad|Nomina|Nomina E-Mail|Oferta Cliente|"
    "Oferta Proveedor|Op.Intracomunitaria|Orden Almacen|Orden Expedicion|Orden Fabricacion|Orden Recepcion|"
    "Orden Trabajo|Orden Transferencia|ParteAviso|Pedido Cliente|Pedido Proveedor|Peticion Derogacion|Pizarra|"
    "Plan Mantenimiento|Presupuesto|Prorroga Contrato|Proyecto|Recibo|Reclamacion Cliente|Registro Entrada|"
    "Solicitud Material|Solicitud Oferta|TA2|Talon|Talon Nomina|TC1|TC2|Ticket|Tira Prima|Transporte|Vale|Visita");

// Shared by the import and the export dialog. It is written in Qt's filter form, with ";;" between
// one choice and the next.
const QString kFiltroTexto = QStringLiteral("Archivos de Texto (*.TXT);;Todos los Archivos (*.*)");

// Makes one button of the top bar. The parent widget owns it, and the click is connected later in
// the constructor, so a new button made here does nothing until a connect is added for it.
QToolButton* BotonImpr(QWidget* Padre, const char* Nombre, const QString& Texto, const QString& Ayuda)
{
    auto* b = new QToolButton(Padre);
    b->setObjectName(QLatin1String(Nombre));
    b->setText(Texto);
    b->setToolTip(Ayuda);
    return b;
}

// Reads one field of the general parameters as trimmed text. A missing module, a closed or empty
// table and an unknown field all give the empty text, which ValidarImpreso treats the same as
// "Ninguno".
QString ParametroGeneralImpr(const QString& Campo)
{
    if (!ModuloDatos || !ModuloDatos->ParamGenerales || !ModuloDatos->ParamGenerales->Active()
        || TModuloDatos::EsTablaVacia(ModuloDatos->ParamGenerales))
        return QString();
    const fw::dataset::TField* f = ModuloDatos->ParamGenerales->FindField(Campo);
    return f ? f->AsString().trimmed() : QString();
}

} // namespace geneImpr

using namespace geneImpr;

// Builds a fresh list on each call, with an empty entry first so that no kind at all can be
// picked. Kinds added later by AnotarTipoDocumento live in the combo box and do not reach this
// list.
QStringList TfGENEIMPR::TiposDocumento()
{
    QStringList tipos = kTiposDocumento.split(u'|');
    tipos.prepend(QString());
    return tipos;
}

// Builds the whole window in code: the button bar in row 0 of the grid, the labelled fields in
// rows 1 to 5 and the tabs in row 6. What depends on permissions, on the services or on the
// history being open is left to TrasCrear.
TfGENEIMPR::TfGENEIMPR(QWidget* Parent)
    : TfMaestroEstandar(TVarianteMaestro::Ficha, QStringLiteral("fGENEIMPR"), QStringLiteral("Configuración de Impresos"),
                        QStringLiteral("IMPRESO"), Parent)
{
    RepintarAlActivar = true;
    QGridLayout* rejilla = CrearRejillaFicha();
    QWidget* area = AreaCliente();

    auto* barra = new QHBoxLayout();
    pbImportar = BotonImpr(area, "pbImportar", QStringLiteral("Importar"),
                           QStringLiteral("Importar las instrucciones desde un fichero de texto (ASCII)"));
    pbExportar = BotonImpr(area, "pbExportar", QStringLiteral("Exportar"),
                           QStringLiteral("Exportar las instrucciones a un fichero de texto (ASCII)"));
    pbFont = BotonImpr(area, "pbFont", QStringLiteral("Font"), QStringLiteral("Cambiar el font de las instrucciones"));
    pbPrevisualizar_Simular = BotonImpr(area, "pbPrevisualizar_Simular", QStringLiteral("Simular"),
                                        QStringLiteral("Salvar y Simular la previsualización del informe"));
    for (QToolButton* b : {pbImportar, pbExportar, pbFont, pbPrevisualizar_Simular})
        barra->addWidget(b);
    barra->addStretch();
    rejilla->addLayout(barra, 0, 0, 1, 2);

    // Each bound control is given its object name and the field it edits. The field name must
    // match the one the rest of this class reads through Table1, since the checks work on the
    // record and not on the controls.
    EditCodigo = EnlazarControlFicha(new fw::ui::TDBEdit(area), "EditCodigo", "Codigo");
    EditCodigo->setMaximumWidth(240);
    EditDescripcion = EnlazarControlFicha(new fw::ui::TDBEdit(area), "EditDescripcion", "Descripcion");
    EditTipoDocumento = EnlazarControlFicha(new fw::ui::TDBComboBox(area), "EditTipoDocumento", "TipoDocumento");
    // Free text is accepted because the list is not closed. The value CompletarNuevoRegistro gives
    // a new template, "Otro", is itself not among the kinds offered at first.
    EditTipoDocumento->setEditable(true);
    EditTipoDocumento->SetItems(TiposDocumento());
    EditModo = EnlazarControlFicha(new fw::ui::TDBComboBox(area), "EditModo", "Modo");
    // ValidarImpreso compares the saved value with "ASCII" and CompletarNuevoRegistro writes
    // "Grafico", so a change of these texts has to be made there too.
    EditModo->SetItems({QStringLiteral("Grafico"), QStringLiteral("Texto"), QStringLiteral("ASCII"),
                        QStringLiteral("MSWord")});
    EditFormato = EnlazarControlFicha(new fw::ui::TDBComboBox(area), "EditFormato", "Formato");
    EditFormato->setEditable(true);
    // "Sin Formato" is the value ValidarImpreso writes by itself for ASCII templates, and "A4" the
    // one a new template starts with.
    EditFormato->SetItems({QStringLiteral("A4"), QStringLiteral("A4-Apaisado"), QStringLiteral("A5"),
                           QStringLiteral("A5-Apaisado"), QStringLiteral("Sin Formato")});
    AgregarEtiquetaFicha(rejilla, "LabelCodigo", QStringLiteral("Código"), EditCodigo, 1);
    AgregarEtiquetaFicha(rejilla, "LabelDescripcion", QStringLiteral("Descripción"), EditDescripcion, 2);
    AgregarEtiquetaFicha(rejilla, "LabelTipoDocumento", QStringLiteral("Tipo Documento"), EditTipoDocumento, 3);
    AgregarEtiquetaFicha(rejilla, "LabelModo", QStringLiteral("Modo"), EditModo, 4);
    AgregarEtiquetaFicha(rejilla, "LabelFormato", QStringLiteral("Formato"), EditFormato, 5);

    PageControl1 = new QTabWidget(area);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto* paginaInstrucciones = new QWidget(PageControl1);
    paginaInstrucciones->setObjectName(QStringLiteral("TabSheetInstrucciones"));
    auto* li = new QVBoxLayout(paginaInstrucciones);
    EditInstrucciones = EnlazarControlFicha(new fw::ui::TDBMemo(paginaInstrucciones), "EditInstrucciones", "Instrucciones");
    li->addWidget(EditInstrucciones);
    PageControl1->addTab(paginaInstrucciones, QStringLiteral("Instrucciones"));

    auto* paginaAdicional = new QWidget(PageControl1);
    paginaAdicional->setObjectName(QStringLiteral("TabSheetAdicional"));
    auto* la = new QGridLayout(paginaAdicional);
    EditImpresoraPorDefecto =
        EnlazarControlFicha(new fw::ui::TDBComboBox(paginaAdicional), "EditImpresoraPorDefecto", "ImpresoraPorDefecto");
    // Two fixed choices come before the printers Qt reports. The list is taken once, while the
    // window is being built, so a printer installed afterwards appears when the window is next
    // created.
    QStringList impresoras = {QStringLiteral("Predeterminada"), QStringLiteral("Ninguna")};
    impresoras << QPrinterInfo::availablePrinterNames();
    EditImpresoraPorDefecto->SetItems(impresoras);
    EditControlImpresion =
        EnlazarControlFicha(new fw::ui::TDBComboBox(paginaAdicional), "EditControlImpresion", "ControlImpresion");
    EditControlImpresion->SetItems({QStringLiteral("Ninguno"), QStringLiteral("Por Defecto"),
                                    QStringLiteral("Advertencia"), QStringLiteral("Bloqueo"),
                                    QStringLiteral("Advertencia solo para Eliminar"),
                                    QStringLiteral("Bloqueo solo para Eliminar")});
    EditTablaControlImpresion = EnlazarControlFicha(new fw::ui::TDBComboBox(paginaAdicional),
                                                    "EditTablaControlImpresion", "TablaControlImpresion");
    // Editable, because the table names come in only with TrasCrear and only when the services
    // exist. Without them a table can still be typed by hand.
    EditTablaControlImpresion->setEditable(true);
    la->addWidget(new QLabel(QStringLiteral("Impresora por Defecto"), paginaAdicional), 0, 0);
    la->addWidget(EditImpresoraPorDefecto, 0, 1);
    la->addWidget(new QLabel(QStringLiteral("Tipo de Control de Impresión"), paginaAdicional), 1, 0);
    la->addWidget(EditControlImpresion, 1, 1);
    la->addWidget(new QLabel(QStringLiteral("Tabla de Control de Impresión"), paginaAdicional), 2, 0);
    la->addWidget(EditTablaControlImpresion, 2, 1);
    la->setRowStretch(3, 1);
    PageControl1->addTab(paginaAdicional, QStringLiteral("Adicional"));

    auto* paginaHistorial = new QWidget(PageControl1);
    paginaHistorial->setObjectName(QStringLiteral("TabSheetHistorial"));
    auto* lh = new QVBoxLayout(paginaHistorial);
    // The prints of the current template, oldest first.
    Historial = new TZRBTable(this);
    Historial->setObjectName(QStringLiteral("Historial"));
    Historial->SetTableName(QStringLiteral("CTRLIMPR"));
    // The history is only looked at from here; the grid below is read-only as well.
    Historial->SetReadOnly(true);
    // The first index field is the one paired with the master field Codigo, which narrows the rows
    // to the current template. The remaining fields put those rows in order of date, time and Id,
    // so CodigoImpreso has to stay first.
    Historial->SetIndexFieldNames(QStringLiteral("CodigoImpreso;Fecha;Hora;Id"));
    Historial->SetMasterFields(QStringLiteral("Codigo"));
    DataSourceHistorial = new TZRBDataSource(this);
    DataSourceHistorial->setObjectName(QStringLiteral("DataSourceHistorial"));
    DataSourceHistorial->SetDataSet(Historial);
    DBGridHistorial = new TZRBDBGrid(paginaHistorial);
    DBGridHistorial->setObjectName(QStringLiteral("DBGridHistorial"));
    DBGridHistorial->ReadOnly = true;
    DBGridHistorial->SetDataSource(DataSourceHistorial);
    lh->addWidget(DBGridHistorial);
    PageControl1->addTab(paginaHistorial, QStringLiteral("Historial"));
    rejilla->addWidget(PageControl1, 6, 0, 1, 2);
    // The tabs take all the spare height and the second column all the spare width, so enlarging
    // the window enlarges the template text and not the rows of fields.
    rejilla->setRowStretch(6, 1);
    rejilla->setColumnStretch(1, 1);

    // The clicks go through lambdas so that each handler receives its button as Sender. The
    // handlers ignore that argument, which is why FormKeyDown can call one of them with the form
    // instead.
    connect(pbImportar, &QToolButton::clicked, this, [this] { pbImportarClick(pbImportar); });
    connect(pbExportar, &QToolButton::clicked, this, [this] { pbExportarClick(pbExportar); });
    connect(pbFont, &QToolButton::clicked, this, [this] { pbFontClick(pbFont); });
    connect(pbPrevisualizar_Simular, &QToolButton::clicked, this,
            [this] { pbPrevisualizar_SimularClick(pbPrevisualizar_Simular); });

    // The key field and FormCreate come last, when every control exists and is bound to its field.
    SetCampoClave(EditCodigo);
    resize(760, 560);
    FormCreate();
}

// Finishes the window with what depends on the user, the services and the data: read-only mode,
// the list of tables, the link of the history to the current template, its columns and the step
// that runs after each save.
void TfGENEIMPR::TrasCrear()
{
    // May be null. In that case the read-only step and the list of tables are skipped, and the
    // rest of the preparation still runs.
    TfGENEINIC* servicios = Servicios();
    // Users without the process "Modificar Impresos" only look.
    if (ModuloDatos && servicios
        && !ModuloDatos->EsProcesoAutorizado(TModuloDatos::CodigoUsuarioActual(), QStringLiteral("Modificar Impresos")))
        servicios->ReasignaSoloLectura(this);
    // The names arrive as lines of text. A run of carriage returns and line feeds counts as one
    // separator and empty parts are dropped, so "A\r\nB\r\n" gives the two entries A and B.
    if (servicios)
        EditTablaControlImpresion->SetItems(
            servicios->EstructurasTablas()
                .GetTablasFromArchivoCfg(QStringLiteral("ExcluirTablasBDGeneral"))
                .split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts));
    // The master source is set before the table is opened, so the history opens already narrowed
    // to the current template. A table that is already open is left as it is.
    Proteger([this] {
        Historial->SetMasterSource(DataSource1);
        if (!Historial->Active()) {
            if (ContextoDatos())
                ContextoDatos()->AperturaTablaOK(Historial);
            else
                Historial->Open();
        }
    });
    // Each column is given as field, heading and width. Where the heading is an empty QString, no
    // text of its own is supplied for it.
    DBGridHistorial->SetColumns({{QStringLiteral("Fecha"), QString(), 84},
                                 {QStringLiteral("Hora"), QString(), 60},
                                 {QStringLiteral("NombreTabla"), QStringLiteral("Tabla"), 99},
                                 {QStringLiteral("ClaveRegistro"), QStringLiteral("N.Documento (Clave Registro)"), 218},
                                 {QStringLiteral("CodigoUsuario"), QStringLiteral("Usuario"), 141},
                                 {QStringLiteral("Id"), QString(), 106}});
    PageControl1->setCurrentIndex(0);
    // A kind saved that the list does not offer joins it.
    const auto previo = Table1->AfterPost;
    // The handler already installed is kept and runs first; replacing it outright would lose
    // whatever it does after a save. The lambda holds its own copy of it, so it remains usable
    // after TrasCrear returns.
    Table1->AfterPost = [this, previo](TDataSet& Datos) {
        if (previo)
            previo(Datos);
        AnotarTipoDocumento();
    };
}

// Adds the kind of the record just saved to the combo box. An empty kind or one already listed
// changes nothing. The search respects upper and lower case, so "factura" would join the list
// beside "Factura".
void TfGENEIMPR::AnotarTipoDocumento()
{
    const QString tipo = Table1->FieldByName(QStringLiteral("TipoDocumento"))->AsString();
    QStringList tipos;
    for (int i = 0; i < EditTipoDocumento->count(); ++i)
        tipos << EditTipoDocumento->itemText(i);
    if (tipo.isEmpty() || tipos.contains(tipo))
        return;
    tipos << tipo;
    // The order ignores case: "Otro" lands between "Orden Transferencia" and "ParteAviso". The
    // empty entry stays first, since it sorts before any text.
    std::sort(tipos.begin(), tipos.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    // Refilling the list disturbs the current text, and the signals sent meanwhile would look like
    // a choice made by the user. The blocker lasts until the end of the method, so it also covers
    // putting the text back.
    const QSignalBlocker bloqueo(EditTipoDocumento);
    const QString actual = EditTipoDocumento->currentText();
    EditTipoDocumento->SetItems(tipos);
    EditTipoDocumento->setCurrentText(actual);
}

// Starting values of a new template. ControlImpresion is left empty rather than set to "Ninguno",
// so that ValidarImpreso makes the user choose one whenever the general print control is in use.
void TfGENEIMPR::CompletarNuevoRegistro()
{
    Table1->FieldByName(QStringLiteral("TipoDocumento"))->SetAsString(QStringLiteral("Otro"));
    Table1->FieldByName(QStringLiteral("Modo"))->SetAsString(QStringLiteral("Grafico"));
    Table1->FieldByName(QStringLiteral("Formato"))->SetAsString(QStringLiteral("A4"));
    Table1->FieldByName(QStringLiteral("ImpresoraPorDefecto"))->SetAsString(QStringLiteral("Predeterminada"));
    Table1->FieldByName(QStringLiteral("ControlImpresion"))->Clear();
}

// The column is ignored: the record is checked as a whole, which is what a null control means to
// ValidarImpreso.
bool TfGENEIMPR::ValidarDatos(int)
{
    return ValidarImpreso(nullptr);
}

bool TfGENEIMPR::ValidarImpreso(QObject* Control)
{
    // Outside an edit or insert there is nothing to check. With the focus on the cancel button the
    // checks are skipped too, otherwise a half-filled record could not be abandoned without first
    // being completed.
    const TDataSetState estado = Table1->State();
    if ((estado != TDataSetState::dsEdit && estado != TDataSetState::dsInsert) || ActiveControl() == pbCancelar)
        return true;
    // Reads from the record, not from the control, and trims, so a value made only of spaces
    // counts as empty.
    auto valor = [this](const char* Campo) { return Table1->FieldByName(QLatin1String(Campo))->AsString().trimmed(); };
    if ((!Control || Control == EditCodigo) && valor("Codigo").isEmpty()) {
        MensajeAviso(QStringLiteral("¡No es posible crear registros con el código en blanco!"));
        return false;
    }
    // This is a correction, not a check: an ASCII template has its paper format replaced by "Sin
    // Formato", whatever was chosen, and validation goes on. Writing to the field is possible here
    // because the state was tested above.
    if ((!Control || Control == EditModo) && valor("Modo") == QLatin1String("ASCII"))
        Table1->FieldByName(QStringLiteral("Formato"))->SetAsString(QStringLiteral("Sin Formato"));
    // The two checks that follow apply only while the general parameter asks for print control.
    // When it is empty or "Ninguno", the template may leave both fields blank.
    const QString general = ParametroGeneralImpr(QStringLiteral("ControlImpresionGeneral"));
    if (general.isEmpty() || general == QLatin1String("Ninguno"))
        return true;
    if ((!Control || Control == EditControlImpresion) && valor("ControlImpresion").isEmpty()) {
        MensajeAviso(QStringLiteral("¡Debe indicar una modalidad para el Control de Impresión!"));
        return false;
    }
    // The table is demanded only once a kind of control is set. In a full check the previous test
    // has already ensured that; the extra condition matters when the table's own control is the
    // only one being checked.
    if ((!Control || Control == EditTablaControlImpresion) && valor("TablaControlImpresion").isEmpty()
        && !valor("ControlImpresion").isEmpty()) {
        MensajeAviso(QStringLiteral("¡Debe indicar una tabla para el Control de Impresión!"));
        return false;
    }
    return true;
}

// Replaces the whole template text with the contents of a file. Nothing is posted here, so the
// imported text is still part of the entry in progress.
void TfGENEIMPR::pbImportarClick(QObject*)
{
    Proteger([this] {
        QString archivo;
        // A cancelled dialog and an empty name both leave the record untouched.
        if (!PuertaPantallas().DialogoAbrirArchivo(this, QStringLiteral("Importar desde un Archivo de Texto"),
                                                   kFiltroTexto, archivo)
            || archivo.isEmpty())
            return;
        QFile f(archivo);
        if (!f.open(QIODevice::ReadOnly)) {
            MensajeAviso(QStringLiteral("¡No ha sido posible leer el archivo! Motivo: ") + f.errorString());
            return;
        }
        const QByteArray bytes = f.readAll();
        // Plain text of the user: UTF-8 when it reads as such, else the
        // Windows code page of the older files.
        QStringDecoder utf8(QStringDecoder::Utf8);
        // The error flag means something only after the decoding. For example, a lone byte E1
        // followed by a plain letter is not valid UTF-8, so the bytes are read again as Latin-1,
        // where E1 is "á". Latin-1 gives every byte a character, so this second reading cannot
        // fail.
        QString texto = utf8.decode(bytes);
        if (utf8.hasError())
            texto = QString::fromLatin1(bytes);
        Table1->FieldByName(QStringLiteral("Instrucciones"))->SetAsString(texto);
    });
}

// Writes the template text as it stands in the record, unsaved changes included, to a file in
// UTF-8, which pbImportarClick reads back.
void TfGENEIMPR::pbExportarClick(QObject*)
{
    Proteger([this] {
        // The variable goes in as the suggested name and comes back as the chosen one: code ALB1
        // suggests "ALB1.TXT".
        QString archivo = Table1->FieldByName(QStringLiteral("Codigo"))->AsString() + QStringLiteral(".TXT");
        int filtro = 1;
        if (!PuertaPantallas().DialogoGuardarArchivo(this, QStringLiteral("Exportar a un Archivo de Texto"),
                                                     kFiltroTexto, archivo, filtro)
            || archivo.isEmpty())
            return;
        QFile f(archivo);
        const QByteArray texto = Table1->FieldByName(QStringLiteral("Instrucciones"))->AsString().toUtf8();
        // When the file cannot be opened the write is not tried. The count compared is in bytes of
        // the encoded text, not in characters, so a partial write is also reported. An existing
        // file loses its old contents on opening.
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(texto) != texto.size())
            MensajeAviso(QStringLiteral("¡No ha sido posible grabar el archivo! Motivo: ") + f.errorString());
    });
}

// Changes the font of the editor in this window only. It is not stored with the template nor used
// in printing it here.
void TfGENEIMPR::pbFontClick(QObject*)
{
    if (fw::ui::TMessageService::SinUsuario())
        return; // nobody to choose a font
    bool ok = false;
    const QFont fuente = QFontDialog::getFont(&ok, EditInstrucciones->font(), this);
    if (ok)
        EditInstrucciones->setFont(fuente);
}

// Previews the template with one invented document. It saves pending changes, notes the template
// in the shared print options, creates two small temporary tables for a document and its line, and
// lets the print form run over them.
void TfGENEIMPR::pbPrevisualizar_SimularClick(QObject*)
{
    Proteger([this] {
        QString codigo = Table1->FieldByName(QStringLiteral("Codigo"))->AsString();
        const TDataSetState estado = Table1->State();
        if (estado == TDataSetState::dsEdit || estado == TDataSetState::dsInsert) {
            // Saved first; the template just saved is the one previewed,
            // even when the entry goes on with a new blank one.
            GrabarDatos();
        } else {
            codigo = Table1->FieldByName(QStringLiteral("Codigo"))->AsString();
        }
        // Without a code there is no template to look for, and without the data context the
        // temporary tables cannot be created.
        if (codigo.isEmpty() || !ContextoDatos())
            return;
        // ImprimirDocumento takes no arguments, so the template code, the calling form and the
        // preview flag are handed over through these options. They have to be filled in before it
        // is called.
        TOpcionesImpreso& o = OpcionesImpreso();
        o.FormularioLlamador = objectName();
        o.PrevisualizacionImpreso = true;
        o.CodigoFormatoImpreso = codigo;
        // Held by a unique_ptr so that the form is freed on each way out, including the early
        // return when a table cannot be created.
        auto form = std::make_unique<TfVAZEROVE>();
        // The "/C/" lines describe the columns and the "/I/" line the primary index. The second
        // table is not attempted if the first one fails, and either failure ends the preview.
        if (!ContextoDatos()->CreacionTablaOK(form->Temporal, QStringLiteral("Tabla Temporal\r\n"
                                                                             "/C/1/CodigoTemporal/ftInteger/0/*\r\n"
                                                                             "/I/1/<Primary>/CodigoTemporal\r\n"))
            || !ContextoDatos()->CreacionTablaOK(form->LTemporal, QStringLiteral("Tabla Temporal 1\r\n"
                                                                                 "/C/1/CodigoTemporal/ftInteger/0/*\r\n"
                                                                                 "/C/2/Linea/ftSmallint/0/*\r\n"
                                                                                 "/C/3/LineaMemo/ftSmallint/0/*\r\n"
                                                                                 "/I/1/<Primary>/CodigoTemporal;Linea;"
                                                                                 "LineaMemo\r\n")))
            return;
        // The lines follow the document through CodigoTemporal, the first field of this index. The
        // index is the same one declared when the table was created.
        form->LTemporal->SetIndexFieldNames(QStringLiteral("CodigoTemporal;Linea;LineaMemo"));
        form->LTemporal->SetMasterFields(QStringLiteral("CodigoTemporal"));
        // The document row is posted before its line, so that the line has a current document to
        // belong to. The result is document 1 with a single line, numbered 1 with LineaMemo 0.
        form->Temporal->Append();
        form->Temporal->FieldByName(QStringLiteral("CodigoTemporal"))->SetAsInteger(1);
        form->Temporal->Post();
        form->LTemporal->Append();
        form->LTemporal->FieldByName(QStringLiteral("CodigoTemporal"))->SetAsInteger(1);
        form->LTemporal->FieldByName(QStringLiteral("Linea"))->SetAsInteger(1);
        form->LTemporal->FieldByName(QStringLiteral("LineaMemo"))->SetAsInteger(0);
        form->LTemporal->Post();
        // The form and its tables exist only until the end of this block, so the preview has to be
        // over when this call returns.
        form->ImprimirDocumento();
    });
}

// F9 without modifiers does the same as the simulate button. Setting Key to 0 marks the key as
// used, and the early return keeps the standard form from handling it again. Other keys, Shift+F9
// among them, go on to the base class.
void TfGENEIMPR::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    if (Key == Qt::Key_F9 && Shift == Qt::NoModifier) {
        Key = 0;
        pbPrevisualizar_SimularClick(this);
        return;
    }
    TfMaestroEstandar::FormKeyDown(Key, Shift);
}

// The launcher keeps the class name and a function that makes the form, so no window is created at
// registration. The form is made without a parent, which leaves its lifetime to whoever asked for
// it.
void RegistrarMaestroImpresos()
{
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfGENEIMPR"), [] { return new TfGENEIMPR(); });
}
