// The inspection window: components, creation, a new report and its
// number, the header's checks by the kind of document, and the header's
// commands (complete, duplicate, print, non-conformities, control range,
// the report of a receipt line).
#include "quality/TfCALIINSP.h"

#include "quality/TfCALIINSP_Interno.h"

#include "common/services/TfGENEINIC.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBDataSource.h"
#include "data/TZRBTable.h"
#include "data/ValoresInicialesProgramas.h"
#include "helpers/Mensajes.h"
#include "helpers/Referencias.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/widgets/FiltroEventos.h"
#include "platform/widgets/TDBCheckBox.h"
#include "platform/widgets/TDBComboBox.h"
#include "platform/widgets/TDBEdit.h"
#include "platform/widgets/TDBLookupComboBox.h"
#include "platform/widgets/TDBMemo.h"
#include "quality/ProduccionInspecciones.h"
#include "quality/TMDCalidad.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using fw::dataset::TDataSetState;
using fw::dataset::TField;
using namespace textosInspecciones;

namespace tfCaliInsp {

// A read-only list of a company table, with its source.
TZRBTable* TablaLista(QObject* Form, const char* Nombre, const char* Tabla, const char* NombreFuente,
                      TZRBDataSource*& Fuente)
{
    // Both objects get Form as parent and a name, and the source is handed back through Fuente. No
    // index and no read-only flag is set here, so the caller adds what its list needs, as
    // CrearCabecera does for Demerito and Operario.
    auto* t = new TZRBTable(Form);
    t->setObjectName(QLatin1String(Nombre));
    t->SetDatabaseName(QStringLiteral("ZRBPDX"));
    t->SetTableName(QLatin1String(Tabla));
    Fuente = new TZRBDataSource(Form);
    Fuente->setObjectName(QLatin1String(NombreFuente));
    Fuente->SetDataSet(t);
    return t;
}

// True in both states that hold an entry not yet posted, a changed record or a new one. A null
// table counts as not being edited, so callers need no test of their own.
bool Editando(const fw::dataset::TDataSet* Tabla)
{
    return Tabla && (Tabla->State() == TDataSetState::dsEdit || Tabla->State() == TDataSetState::dsInsert);
}

// The searches of a document by what its edit holds, in this order: the
// table searched and how the chosen key makes the new text.
struct TBusquedaDocumento {
    // Looked for anywhere in the text, not just at its start.
    const char* Contiene;
    const char* Tabla;
    // Put before the chosen key, so that the new text is again recognised as the same kind of
    // document.
    const char* Prefijo;
};

// The order matters because the first row that matches wins. "PP:120/3" also contains "/", so the
// prefixed rows must stand before the "/" row. Any text contains the empty string, so the last row
// catches whatever is left, a blank edit included, and must stay last.
const TBusquedaDocumento kBusquedasDocumento[] = {
    {"OF:", "OORDEN", "OF:"},  {"OT:", "ORDENF", "OT:"},   {"UI:", "UDADINT", "UI:"}, {"UE:", "UDADEXT", "UE:"},
    {"UC:", "UDADCOM", "UC:"}, {"PP:", "LPEDIDOC", "PP:"}, {"/", "LENTRADA", ""},     {"", "ENTRADA", ""}};

} // namespace tfCaliInsp

using namespace tfCaliInsp;

// Ties the class name, as text, to a function that makes the window without a parent. Windows are
// asked for by such names (see AbrirPrograma), so the text has to stay equal to the one callers
// use.
void RegistrarInspecciones()
{
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfCALIINSP"), [] { return new TfCALIINSP(); });
}

// ------------------------------------------------------------ components

TfCALIINSP::TfCALIINSP(QWidget* Parent)
    : TfEntradaDocumento(QStringLiteral("fCALIINSP"), Titulo(), QStringLiteral("INSPECC"), Parent)
{
    GuardarRejillaAlCerrar = true;
    AltaAlAbrirVacio = true;
    // A calculated field, which Table1CalcFields fills from the range's master. Its 40 characters
    // are the length that method cuts the description to; change both together.
    Table1->CreateField(QStringLiteral("DescripcionGama"), fw::dataset::TFieldKind::Calculated,
                        fw::db::TColumnKind::Text, 40);
    // The parts are added to the client layout as they are made, so the order of the calls is the
    // order on screen, with the bar above the header. SetCampoClave needs the edit CrearCabecera
    // makes, and FormCreate comes last, when the controls exist.
    CrearBarra();
    CrearCabecera();
    CrearLineas();
    SetCampoClave(EditNumeroInforme);
    EnlazarEventosDocumento();
    resize(1000, 680);
    FormCreate();
}

TfCALIINSP::~TfCALIINSP() = default;

// Each button is given its handler's name as text. Renaming a handler means changing the text here
// too, since the compiler does not compare them.
void TfCALIINSP::CrearBarra()
{
    auto* barra = new QHBoxLayout();
    barra->setSpacing(2);
    pbDocumentacionElectronica =
        AgregarBotonBarra(barra, "pbDocumentacionElectronica", QStringLiteral("Acceso a la Documentación Electrónica"),
                          QStyle::SP_FileDialogDetailedView, "pbDocumentacionElectronicaClick");
    pbCumplimentar =
        AgregarBotonBarra(barra, "pbCumplimentar", QStringLiteral("Cumplimentar automáticamente el informe"),
                          QStyle::SP_DialogApplyButton, "pbCumplimentarClick");
    pbDuplicar = AgregarBotonBarra(barra, "pbDuplicar", QStringLiteral("Duplicar el informe actual en otro nuevo"),
                                   QStyle::SP_FileDialogNewFolder, "pbDuplicarClick");
    pbNoConformidades = AgregarBotonBarra(barra, "pbNoConformidades",
                                          QStringLiteral("Acceso a los Informes de No Conformidad asociados"),
                                          QStyle::SP_MessageBoxWarning, "pbNoConformidadesClick");
    pbGamaControl = AgregarBotonBarra(barra, "pbGamaControl", QStringLiteral("Acceso a la Gama de Control"),
                                      QStyle::SP_FileDialogContentsView, "pbGamaControlClick");
    pbBuscarEntrada = AgregarBotonBarra(
        barra, "pbBuscarEntrada",
        QStringLiteral("Buscar el informe en los registros de entrada de operaciones externas (Ctrl+B)"),
        QStyle::SP_FileDialogStart, "pbBuscarEntradaClick");
    // The stretch takes the free width, so the two print buttons added after it sit at the right
    // end of the bar.
    barra->addStretch(1);
    pbImprimirEtiquetas = AgregarBotonBarra(barra, "pbImprimirEtiquetas",
                                            QStringLiteral("Imprimir las etiquetas de las piezas inspeccionadas"),
                                            QStyle::SP_FileIcon, "pbImprimirEtiquetasClick");
    pbImprimir = AgregarBotonBarra(barra, "pbImprimir", QStringLiteral("Imprimir el informe"), QStyle::SP_DriveFDIcon,
                                   "pbImprimirClick");
    DisposicionCliente()->addLayout(barra);
}

// Builds the three edits at the top and the two tabs below them, binds each control to its field,
// and at the end connects the focus and double-click events to the checks. The events come last
// because they use controls made along the way.
void TfCALIINSP::CrearCabecera()
{
    auto* cabecera = new QGridLayout();
    cabecera->setHorizontalSpacing(6);
    DisposicionCliente()->addLayout(cabecera);
    EditNumeroInforme = EditCabecera("EditNumeroInforme", "NumeroInforme", 110);
    EditFecha = EditCabecera("EditFecha", "Fecha", 100);
    EditNumeroDocumento = EditCabecera("EditNumeroDocumento", "NumeroDocumento", 180);
    int columna = 0;
    for (const auto& [titulo, control] : {std::pair{"Nº Informe", EditNumeroInforme}, std::pair{"Fecha", EditFecha},
                                          std::pair{"Nº Documento", EditNumeroDocumento}}) {
        cabecera->addWidget(new QLabel(QString::fromUtf8(titulo), AreaCliente()), 0, columna);
        cabecera->addWidget(control, 1, columna++);
    }
    // After the loop columna is 3, one past the last edit. That empty column takes the spare width
    // and keeps the edits together on the left.
    cabecera->setColumnStretch(columna, 1);

    PageControl1 = new QTabWidget(AreaCliente());
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    DisposicionCliente()->addWidget(PageControl1);
    TabSheetGeneral = new QWidget(PageControl1);
    TabSheetGeneral->setObjectName(QStringLiteral("TabSheetGeneral"));
    PageControl1->addTab(TabSheetGeneral, QStringLiteral("General"));
    auto* g = new QGridLayout(TabSheetGeneral);
    // Makes an edit of the General tab bound to a field. A read-only one takes the focus by a
    // click but is skipped by the Tab key, so keyboard entry runs through the fields that can be
    // filled.
    auto edit = [this](const char* Nombre, const char* Campo, bool SoloLectura = false) {
        auto* e = EnlazarControlFicha(new fw::ui::TDBEdit(TabSheetGeneral), Nombre, Campo);
        e->setMaximumWidth(110);
        if (SoloLectura) {
            e->setReadOnly(true);
            e->setFocusPolicy(Qt::ClickFocus);
        }
        return e;
    };
    // Puts the title in row Fila and the control in the row below, so each group uses two rows and
    // the calls step by two: 0, 2, 4, 6.
    auto poner = [&](int Fila, int Columna, const QString& Titulo, QWidget* Control) {
        g->addWidget(new QLabel(Titulo, TabSheetGeneral), Fila, Columna);
        g->addWidget(Control, Fila + 1, Columna);
    };
    EditCodigoGama = EnlazarControlFicha(new fw::ui::TDBComboBox(TabSheetGeneral), "EditCodigoGama", "CodigoGama");
    EditCodigoGama->setEditable(true);
    EditCodigoGama->setMinimumWidth(120);
    EditDescripcionGama = new QLineEdit(TabSheetGeneral);
    EditDescripcionGama->setObjectName(QStringLiteral("EditDescripcionGama"));
    EditDescripcionGama->setReadOnly(true);
    EditDescripcionGama->setFocusPolicy(Qt::ClickFocus);
    poner(0, 0, QStringLiteral("Gama Control"), EditCodigoGama);
    // Row 1 is the control row of the group at 0, so the description stands beside the range code,
    // without a title, across columns 1 to 3.
    g->addWidget(EditDescripcionGama, 1, 1, 1, 3);
    EditCantidad = edit("EditCantidad", "Cantidad");
    EditCantidadDefectuosas = edit("EditCantidadDefectuosas", "CantidadDefectuosas");
    EditCantidadRecuperable = edit("EditCantidadRecuperable", "CantidadRecuperable");
    EditCantidadRetenida = edit("EditCantidadRetenida", "CantidadRetenida");
    poner(2, 0, QStringLiteral("Cantidad Buenas"), EditCantidad);
    poner(2, 1, QStringLiteral("Cantidad Defectuosas"), EditCantidadDefectuosas);
    poner(2, 2, QStringLiteral("Cantidad Recuperable"), EditCantidadRecuperable);
    poner(2, 3, QStringLiteral("Cantidad Retenida"), EditCantidadRetenida);

    Demerito = TablaLista(this, "Demerito", "DEMERITO", "DSDemerito", DSDemerito);
    // The index puts the list in the order of the text the combo shows, while the key field Codigo
    // is what goes into the report. The operators below follow the same scheme with their name.
    Demerito->SetIndexName(QStringLiteral("Descripcion"));
    Operario = TablaLista(this, "Operario", "OPERARIO", "DSOperario", DSOperario);
    Operario->SetIndexName(QStringLiteral("Nombre"));
    Operario->SetReadOnly(true);
    EditCodigoDemerito =
        EnlazarControlFicha(new fw::ui::TDBLookupComboBox(TabSheetGeneral), "EditCodigoDemerito", "CodigoDemerito");
    EditCodigoDemerito->SetListSource(DSDemerito);
    EditCodigoDemerito->SetKeyField(QStringLiteral("Codigo"));
    EditCodigoDemerito->SetListField(QStringLiteral("Descripcion"));
    EditCodigoDemerito->setMinimumWidth(180);
    EditPuntosDemerito = edit("EditPuntosDemerito", "PuntosDemerito");
    EditNivelModificacion = edit("EditNivelModificacion", "NivelModificacion");
    EditCodigoOperario =
        EnlazarControlFicha(new fw::ui::TDBLookupComboBox(TabSheetGeneral), "EditCodigoOperario", "CodigoOperario");
    EditCodigoOperario->SetListSource(DSOperario);
    EditCodigoOperario->SetKeyField(QStringLiteral("Codigo"));
    EditCodigoOperario->SetListField(QStringLiteral("Nombre"));
    EditCodigoOperario->setMinimumWidth(180);
    poner(4, 0, QStringLiteral("Demérito"), EditCodigoDemerito);
    poner(4, 1, QStringLiteral("Puntos"), EditPuntosDemerito);
    poner(4, 2, QStringLiteral("N.Modificación"), EditNivelModificacion);
    poner(4, 3, QStringLiteral("Operario"), EditCodigoOperario);
    CheckPiezasContables =
        EnlazarControlFicha(new fw::ui::TDBCheckBox(TabSheetGeneral), "CheckPiezasContables", "PiezasContables");
    CheckPiezasContables->setText(QStringLiteral("Piezas Contables"));
    // The field holds the texts "SI" and "NO", not a boolean. They must match what
    // RellenarCamposFijos writes and what ValidarCampo copies from the range.
    CheckPiezasContables->ValueChecked = QStringLiteral("SI");
    CheckPiezasContables->ValueUnchecked = QStringLiteral("NO");
    // Row 7 is the control row of the group at 6, which lines the box up with the Estado edit
    // placed next.
    g->addWidget(CheckPiezasContables, 7, 0);
    EditEstado = edit("EditEstado", "Estado", true);
    poner(6, 1, QStringLiteral("Estado"), EditEstado);

    PanelProduccion = new QWidget(TabSheetGeneral);
    PanelProduccion->setObjectName(QStringLiteral("PanelProduccion"));
    auto* p = new QGridLayout(PanelProduccion);
    p->setContentsMargins(0, 0, 0, 0);
    EditGradoAvance = EnlazarControlFicha(new fw::ui::TDBComboBox(PanelProduccion), "EditGradoAvance", "GradoAvance");
    EditGradoAvance->SetItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    EditImporte = EnlazarControlFicha(new fw::ui::TDBEdit(PanelProduccion), "EditImporte", "Importe");
    EditTiempo = EnlazarControlFicha(new fw::ui::TDBEdit(PanelProduccion), "EditTiempo", "Tiempo");
    int c = 0;
    // The pair type is written out because the controls are of different classes; the list needs
    // one common type, here QWidget*.
    for (const auto& [titulo, control] : {std::pair<const char*, QWidget*>{"Grado Avance", EditGradoAvance},
                                          {"Importe", EditImporte},
                                          {"Tiempo", EditTiempo}}) {
        p->addWidget(new QLabel(QString::fromUtf8(titulo), PanelProduccion), 0, c);
        p->addWidget(control, 1, c++);
    }
    // Amount and time start closed. MostrarPanelProduccion opens each of them when the document
    // allows it.
    EditImporte->setReadOnly(true);
    EditTiempo->setReadOnly(true);
    g->addWidget(PanelProduccion, 6, 2, 2, 2);
    // Hidden until MostrarPanelProduccion meets a document of a production kind.
    PanelProduccion->setVisible(false);

    TabSheetObservaciones = new QWidget(PageControl1);
    TabSheetObservaciones->setObjectName(QStringLiteral("TabSheetObservaciones"));
    PageControl1->addTab(TabSheetObservaciones, QStringLiteral("Observaciones"));
    auto* o = new QVBoxLayout(TabSheetObservaciones);
    MemoObservaciones =
        EnlazarControlFicha(new fw::ui::TDBMemo(TabSheetObservaciones), "MemoObservaciones", "Observaciones");
    o->addWidget(MemoObservaciones);
    PageControl1->setCurrentWidget(TabSheetGeneral);

    // Leaving a control checks that control alone through ValidarCampo; the quantity is the
    // exception, since leaving it recalculates the amount. Entering the range combo loads the
    // ranges of the document, so its list follows a document changed just before.
    fw::ui::AlEvento(EditNumeroDocumento, QEvent::FocusOut, [this] { EditNumeroDocumentoExit(EditNumeroDocumento); });
    fw::ui::AlEvento(EditNumeroDocumento, QEvent::MouseButtonDblClick,
                     [this] { EditNumeroDocumentoDblClick(EditNumeroDocumento); });
    fw::ui::AlEvento(EditCodigoGama, QEvent::FocusIn, [this] { EditCodigoGamaEnter(EditCodigoGama); });
    fw::ui::AlEvento(EditCodigoGama, QEvent::FocusOut, [this] { EditCodigoGamaExit(EditCodigoGama); });
    fw::ui::AlEvento(EditCodigoDemerito, QEvent::FocusOut, [this] { EditCodigoDemeritoExit(EditCodigoDemerito); });
    fw::ui::AlEvento(EditCodigoOperario, QEvent::FocusOut, [this] { EditCodigoOperarioExit(EditCodigoOperario); });
    fw::ui::AlEvento(EditCantidad, QEvent::FocusOut, [this] { EditCantidadExit(EditCantidad); });
    // The demerit code notes its change, so that its points follow.
    connect(DataSource1, &fw::dataset::TDataSource::DataChange, this, [this](TField* Campo) {
        // The name is compared without regard to case but noted in the one spelling ValidarCampo
        // looks for, and once at most. A change signalled while the header is not being edited, as
        // when moving to another report, is not noted.
        if (Campo && Campo->FieldName().compare(QLatin1String("CodigoDemerito"), Qt::CaseInsensitive) == 0
            && Editando(Table1) && !CamposModificados.contains(QStringLiteral("CodigoDemerito")))
            CamposModificados << QStringLiteral("CodigoDemerito");
    });
}

// ------------------------------------------------------------ creation

void TfCALIINSP::TrasCrear()
{
    // The quality module may be absent, so both pointers are tested before its parameters are read
    // again. Then the lines are tied to the header's source, so that they follow the report shown.
    Proteger([this] {
        if (MDCalidad && MDCalidad->Parametros)
            MDCalidad->Parametros->Refresh();
        Table2->SetMasterSource(DataSource1);
    });
    SeguirSalidaColumna();
    // The batch column only where batches are kept.
    const bool lotes =
        inspecciones::Valor(QStringLiteral("SELECT ControlNumeroLote FROM PARAALMA"), {}).toString().trimmed()
        == QLatin1String("SI");
    // This is a copy of the grid's columns; the change of visibility takes effect when SetColumns
    // hands it back.
    QList<fw::ui::TColumn> columnas = Rejilla->Columns();
    for (fw::ui::TColumn& c : columnas)
        if (c.FieldName == QLatin1String("NumeroLote"))
            c.Visible = lotes;
    Rejilla->SetColumns(columnas);
    // The grid configuration is applied after the batch column has been settled, since SetColumns
    // would otherwise replace the columns it had worked on.
    if (ModuloDatos)
        ModuloDatos->AplicarConfiguracionGrid(objectName(), Rejilla);
    // Both notes are cleared after the move to the first report, so that nothing recorded while
    // the window was being set up is taken for a change by the user.
    Proteger([this] { Table1->First(); });
    DatosAnteriores.clear();
    CamposModificados.clear();
    pbSalir->setFocus();
}

// Gives 0 when the table is closed, so callers can ask without testing it first.
int TfCALIINSP::NumeroInformeActual() const
{
    return Table1->Active() ? Table1->FieldByName(QStringLiteral("NumeroInforme"))->AsInteger() : 0;
}

// Reads the field, not the edit: text still being typed is not seen until UpdateRecord has moved
// it into the record. A closed table gives an empty text, which the callers treat as no document.
QString TfCALIINSP::DocumentoActual() const
{
    return Table1->Active() ? Table1->FieldByName(QStringLiteral("NumeroDocumento"))->AsString().trimmed() : QString();
}

// The kind of document decides whether the panel is seen, and the two flags decide separately
// whether amount and time can be typed. For an "OT:" document Table1AfterScroll passes both as
// false, so the panel shows with the two edits closed. The degree of progress is not touched here.
void TfCALIINSP::MostrarPanelProduccion(const QString& Documento, bool Importe, bool Tiempo)
{
    const bool produccion = EsReferenciaOF(Documento) || EsReferenciaOT(Documento) || EsReferenciaUI(Documento)
                            || EsReferenciaUE(Documento) || EsReferenciaUC(Documento);
    PanelProduccion->setVisible(produccion);
    EditImporte->setReadOnly(!Importe);
    EditTiempo->setReadOnly(!Tiempo);
}

// ------------------------------------------------------------ a new report

void TfCALIINSP::RellenarCamposFijos()
{
    Table1->FieldByName(QStringLiteral("Fecha"))->SetAsDateTime(TModuloDatosModulo::Hoy());
    // Because this is filled from the start, the check of the whole record finds a value and keeps
    // it. The range's own value replaces it when the user leaves the range combo.
    Table1->FieldByName(QStringLiteral("PiezasContables"))->SetAsString(QStringLiteral("SI"));
    Table1->FieldByName(QStringLiteral("GradoAvance"))->SetAsString(QStringLiteral("3"));
    Table1->FieldByName(QStringLiteral("Estado"))->SetAsString(QStringLiteral("Pendiente"));
}

// The number given here is provisional: another user may store the same one before this report is
// posted, and GrabarTabla1 deals with that. The noted changes are cleared so that those of the
// previous report do not carry over.
void TfCALIINSP::CompletarNuevoRegistro()
{
    if (MDCalidad)
        Table1->FieldByName(QStringLiteral("NumeroInforme"))->SetAsInteger(MDCalidad->SiguienteNumeroInforme());
    CamposModificados.clear();
    PageControl1->setCurrentWidget(TabSheetGeneral);
}

// Refuses nothing; the header's rules are in ValidarCampo.
bool TfCALIINSP::ValidarDatos(int)
{
    return true;
}

void TfCALIINSP::GrabarTabla1()
{
    // The number may move only while the report is new. A report being changed keeps its number
    // and is posted directly, as is a new one when there is no data module.
    if (!ModuloDatos || Table1->State() != TDataSetState::dsInsert) {
        Table1->Post();
        return;
    }
    // A number another user took meanwhile moves on to the next free one.
    ModuloDatos->GrabarRegistroSeguro(Table1, Table1->FieldByName(QStringLiteral("NumeroInforme")));
}

// Posts one table. True means nothing is left to post, also when the table was not being edited;
// false means the entry was not stored and the user has been told or the record is in edit again.
// A new header that fails for a reason other than an abort throws instead, so callers must be
// ready for both outcomes.
bool TfCALIINSP::GrabarDatos(TZRBTable* Tabla)
{
    if (!Editando(Tabla))
        return true;
    // Read before the post, because afterwards the state no longer tells a new record from a
    // changed one. The choice of message and the step to the next line depend on it.
    const bool insertando = Tabla->State() == TDataSetState::dsInsert;
    try {
        if (Tabla == Table1)
            GrabarTabla1();
        else
            Tabla->Post();
    } catch (const fw::dataset::EAbort&) {
        // Both failure paths end an open report transaction with false before leaving, so that it
        // does not stay open behind a post that did not happen.
        if (fPlan.Activo)
            TerminarTransaccionInforme(false);
        return false; // the check that refused it has told the user
    } catch (const std::exception&) {
        if (fPlan.Activo)
            TerminarTransaccionInforme(false);
        // A new header goes on to the caller without a Cancel, which would throw away everything
        // typed into it. Changed headers and lines are cancelled below and explained here.
        if (Tabla == Table1 && insertando)
            throw;
        Tabla->Cancel();
        // The text is chosen by table and state: a changed header, a new line, a changed line. A
        // new header does not get this far, having been thrown on above.
        MensajeAviso(Tabla == Table1 ? QStringLiteral("¡ No se puede grabar la línea porque está bloqueada por otro "
                                                      "usuario o porque el dato introducido no es válido !")
                     : insertando    ? QStringLiteral("¡ Esta linea ya existe !")
                                     : QStringLiteral("¡ La linea está siendo modificada por otro usuario !"));
        return false;
    }
    // An application that failed took the post back: the record is in
    // edit again with what the user typed.
    if (RestaurarEdicion(Tabla))
        return false;
    // A post that returned without an error but left the table in edit also counts as not stored.
    if (Editando(Tabla))
        return false;
    // Applies to new lines; after a changed line the grid stays where it is. The state just tested
    // shows that the post has ended, so appending here cannot run over an unposted line.
    if (insertando && Tabla == Table2) {
        // Entry goes on with the next line.
        Proteger([this] { Table2->Append(); });
        SetActiveControl(Rejilla);
    }
    return true;
}

void TfCALIINSP::pbConformeClick(QObject*)
{
    Proteger([this] {
        // Moves what the controls hold into the record, so that the field with the focus is stored
        // too.
        Table1->UpdateRecord();
        // The header goes first because the lines belong to it. If it is not stored, the lines are
        // left in edit and not tried.
        if (EditandoCabecera() && !GrabarDatos(Table1))
            return;
        // The cell being typed must be in the record before the line is posted. GrabarDatos
        // returns at once when no line is being edited.
        ConfirmarEdicionRejilla(Rejilla);
        GrabarDatos(Table2);
    });
}

// The lines are dropped before the header they hang from. Clearing the noted changes keeps a
// cancelled demerit code from fetching points in the next edit.
void TfCALIINSP::pbCancelarClick(QObject*)
{
    Proteger([this] {
        Table2->Cancel();
        Table1->Cancel();
        CamposModificados.clear();
    });
}

// ------------------------------------------------------------ header checks

bool TfCALIINSP::ValidarCampo(QObject* Control)
{
    // A null Control asks for the whole header to be checked, as before a post; otherwise only the
    // field of that control is. Nothing is checked outside an edit, nor when the focus has gone to
    // the cancel button, so that a user giving up an entry is not stopped by a message about it.
    if (!EditandoCabecera() || ActiveControl() == pbCancelar || !MDCalidad)
        return true;
    const bool todo = Control == nullptr;
    // Shows the reason and gives false, so a check can return it directly. The focus goes back to
    // the field only when a single control was being checked.
    auto falla = [&](const QString& Mensaje, QWidget* Foco) {
        MensajeAviso(Mensaje);
        if (!todo && Foco)
            DevolverFoco(Foco);
        return false;
    };
    if (todo && Table1->FieldByName(QStringLiteral("Fecha"))->IsNull())
        return falla(kDebeIntroducirFecha, EditFecha);

    // A blank document is accepted; one that is filled in must be recognised by the quality
    // module, which also says whether amount and time may be typed.
    const QString documento = DocumentoActual();
    if ((todo || Control == EditNumeroDocumento) && !documento.isEmpty()) {
        const TMDCalidad::TDocumentoInspeccion d = MDCalidad->DocumentoInspeccion(documento);
        if (!d.Correcto)
            return falla(d.Mensaje, EditNumeroDocumento);
        MostrarPanelProduccion(documento, d.ImporteHabilitado, d.TiempoHabilitado);
        // Account and article come from the document when it assigns them; otherwise those in the
        // report stay.
        if (d.AsignaCuenta) {
            Table1->FieldByName(QStringLiteral("CodigoCuenta"))->SetAsInteger(d.CodigoCuenta);
            Table1->FieldByName(QStringLiteral("CodigoArticulo"))->SetAsString(d.CodigoArticulo);
        }
        // The quantity is proposed on leaving the document edit, not in the check of the whole
        // header. If the document gives 100 and the user corrects it to 95, the check before the
        // post leaves the 95.
        if (!todo && d.HayCantidad)
            Table1->FieldByName(QStringLiteral("Cantidad"))->SetAsFloat(d.Cantidad);
    }
    if ((todo || Control == EditCodigoOperario)
        && Table1->FieldByName(QStringLiteral("CodigoOperario"))->AsInteger() == 0)
        return falla(kDebeIntroducirOperario, EditCodigoOperario);
    // The points are fetched only if the code was noted as changed, so a report whose demerit was
    // not touched keeps the points it has. When the query gives no value, toInt makes it 0.
    if ((todo || Control == EditCodigoDemerito) && CamposModificados.contains(QStringLiteral("CodigoDemerito"))) {
        const QVariant puntos =
            inspecciones::Valor(QStringLiteral("SELECT Puntos FROM DEMERITO WHERE Codigo = ?"),
                                {Table1->FieldByName(QStringLiteral("CodigoDemerito"))->AsInteger()});
        Table1->FieldByName(QStringLiteral("PuntosDemerito"))->SetAsInteger(puntos.toInt());
    }
    if (todo || Control == EditCodigoGama) {
        // The combo is editable, so a code typed by hand is brought into the field here. The check
        // of the whole header takes the field as it stands.
        if (!todo)
            Table1->FieldByName(QStringLiteral("CodigoGama"))->SetAsString(EditCodigoGama->currentText().trimmed());
        const QString gama = Table1->FieldByName(QStringLiteral("CodigoGama"))->AsString().trimmed();
        const QVariantList fila = inspecciones::Fila(
            QStringLiteral("SELECT Codigo, PiezasContables, NivelModificacion, Descripcion FROM GCNTROL "
                           "WHERE Codigo = ?"),
            {gama}, 4);
        // The range must exist. A blank code is looked up like any other, so it is refused too
        // unless the master has such a row.
        if (fila.isEmpty())
            return falla(kNoExisteGama, EditCodigoGama);
        // The positions follow the SELECT: 1 is the counting of pieces, 2 the modification level,
        // 3 the description. A change to the column list must be matched here and in the count of
        // 4 passed with it.
        EditDescripcionGama->setText(fila.value(3).toString().trimmed());
        // Before a post a value the report has already is kept.
        if (!todo || Table1->FieldByName(QStringLiteral("PiezasContables"))->AsString().trimmed().isEmpty()) {
            // PiezasContables decides for both fields. Leaving the combo copies both from the
            // range; in the check of the whole header, a report that already says "NO" keeps its
            // "NO" and its level, even if the range has changed since.
            Table1->FieldByName(QStringLiteral("PiezasContables"))->SetAsString(fila.value(1).toString().trimmed());
            Table1->FieldByName(QStringLiteral("NivelModificacion"))->SetAsString(fila.value(2).toString().trimmed());
        }
    }
    return true;
}

// UpdateRecord has to come first, since ValidarCampo reads the document from the field and would
// otherwise check the previous one.
void TfCALIINSP::EditNumeroDocumentoExit(QObject*)
{
    Proteger([this] {
        EditNumeroDocumento->UpdateRecord();
        ValidarCampo(EditNumeroDocumento);
    });
}

// The list is loaded on each entry, because the ranges on offer depend on the document. When the
// module also names a range to show, it is written into the report, so entering the combo can put
// the report into edit. Without a document the list stays as it was.
void TfCALIINSP::EditCodigoGamaEnter(QObject*)
{
    if (!MDCalidad || DocumentoActual().isEmpty())
        return;
    Proteger([this] {
        QString mostrada;
        const QStringList gamas = MDCalidad->GamasDocumentoInspeccion(DocumentoActual(), mostrada);
        EditCodigoGama->SetItems(gamas);
        if (!mostrada.isEmpty()) {
            if (!EditandoCabecera())
                Table1->Edit();
            Table1->FieldByName(QStringLiteral("CodigoGama"))->SetAsString(mostrada);
        }
    });
}

void TfCALIINSP::EditCodigoGamaExit(QObject*)
{
    Proteger([this] { ValidarCampo(EditCodigoGama); });
}

// Leaving this combo brings the points of the new demerit, provided DataSource1 has reported the
// code as changed.
void TfCALIINSP::EditCodigoDemeritoExit(QObject*)
{
    Proteger([this] { ValidarCampo(EditCodigoDemerito); });
}

void TfCALIINSP::EditCodigoOperarioExit(QObject*)
{
    Proteger([this] { ValidarCampo(EditCodigoOperario); });
}

// Works for "OF:" documents whose amount is enabled, and replaces the amount with quantity times
// rate: 40 good pieces at a rate of 2.5 give 100. The other quantities do not count. UpdateRecord
// runs first so that the quantity just typed is the one multiplied.
void TfCALIINSP::EditCantidadExit(QObject*)
{
    // The amount of an external operation follows the good pieces.
    if (!EditandoCabecera() || !MDCalidad || !EsReferenciaOF(DocumentoActual()))
        return;
    Proteger([this] {
        EditCantidad->UpdateRecord();
        const TMDCalidad::TDocumentoInspeccion d = MDCalidad->DocumentoInspeccion(DocumentoActual());
        if (d.Correcto && d.ImporteHabilitado)
            Table1->FieldByName(QStringLiteral("Importe"))
                ->SetAsFloat(Table1->FieldByName(QStringLiteral("Cantidad"))->AsFloat() * d.Tarifa);
    });
}

// What the edit holds at that moment, stored or not, picks the table to search. Typing "UC:" and
// double-clicking therefore searches UDADCOM.
void TfCALIINSP::EditNumeroDocumentoDblClick(QObject*)
{
    Proteger([this] {
        const QString texto = EditNumeroDocumento->text();
        for (const TBusquedaDocumento& b : kBusquedasDocumento) {
            if (!texto.contains(QLatin1String(b.Contiene)))
                continue;
            const std::optional<QStringList> clave =
                ServiciosBusqueda().BuscarEnTabla(QLatin1String(b.Tabla), 0, QString(), QString());
            // No key chosen leaves the document as it was and does not open an edit.
            if (!clave || clave->isEmpty())
                return;
            // A key of several parts is joined by "/", except for ORDENF and ENTRADA, which use
            // the first part alone. A key of 120 and 3 from LPEDIDOC becomes "PP:120/3", 55 and 2
            // from LENTRADA becomes "55/2", and 77 and 1 from ORDENF becomes "OT:77".
            const QString nuevo = QLatin1String(b.Prefijo)
                                  + (clave->size() > 1 && QLatin1String(b.Tabla) != QLatin1String("ORDENF")
                                             && QLatin1String(b.Tabla) != QLatin1String("ENTRADA")
                                         ? clave->at(0).trimmed() + u'/' + clave->at(1).trimmed()
                                         : clave->at(0).trimmed());
            if (!EditandoCabecera())
                Table1->Edit();
            Table1->FieldByName(QStringLiteral("NumeroDocumento"))->SetAsString(nuevo);
            // Stops at the first row that matched; going on would reach the last row, which
            // matches any text, and open a second search.
            return;
        }
    });
}

// ------------------------------------------------------------ header events

void TfCALIINSP::Table1BeforeEdit(QObject*)
{
    // Taken before the edit begins, while the record still holds its stored values.
    if (ModuloDatos)
        DatosAnteriores = ModuloDatos->GuardaValoresAnterioresRegistro(Table1);
}

// Asks the master for the description each time the fields are calculated; a blank code skips the
// query. The cut to 40 matches the size the constructor gives the field.
void TfCALIINSP::Table1CalcFields(QObject*)
{
    const QString gama = Table1->FieldByName(QStringLiteral("CodigoGama"))->AsString().trimmed();
    Table1->FieldByName(QStringLiteral("DescripcionGama"))
        ->SetAsString(gama.isEmpty() ? QString()
                                     : inspecciones::Valor(QStringLiteral("SELECT Descripcion FROM GCNTROL "
                                                                          "WHERE Codigo = ?"),
                                                           {gama})
                                           .toString()
                                           .trimmed()
                                           .left(40));
}

// Brings the controls not bound to a field into line with the report reached. For most kinds the
// prefix is enough: "UE:" and "UC:" open the amount, "UI:" the time. An "OF:" document needs the
// quality module to tell; without the module both stay closed.
void TfCALIINSP::Table1AfterScroll(QObject*)
{
    if (!Table1->Active())
        return;
    EditDescripcionGama->setText(Table1->FieldByName(QStringLiteral("DescripcionGama"))->AsString());
    const QString documento = DocumentoActual();
    const bool externa = EsReferenciaUE(documento) || EsReferenciaUC(documento);
    bool importe = externa, tiempo = EsReferenciaUI(documento);
    if (EsReferenciaOF(documento) && MDCalidad) {
        const TMDCalidad::TDocumentoInspeccion d = MDCalidad->DocumentoInspeccion(documento);
        importe = d.ImporteHabilitado;
        tiempo = d.TiempoHabilitado;
    }
    MostrarPanelProduccion(documento, importe, tiempo);
}

// ------------------------------------------------------------ commands

QWidget* TfCALIINSP::AbrirPrograma(const QString& TituloPrograma, const QString& Clase, const QString& NombreForm)
{
    // Null means the user may not open the program, there is no data module, or no window came
    // back; callers must test it. The window is returned through the form argument, which the call
    // fills.
    if (!ModuloDatos
        || !ModuloDatos->AccesoProgramaAutorizado(TModuloDatos::CodigoUsuarioActual(), TituloPrograma, QString()))
        return nullptr;
    QWidget* form = nullptr;
    ModuloDatos->LlamarPrograma(Clase, form, NombreForm, QStringLiteral("Create"));
    return form;
}

// Shared by the report and the label listings, which differ in title and class. Does nothing when
// there is no report or the user has no access to the listing.
void TfCALIINSP::ImprimirListado(const QString& TituloPrograma, const QString& Clase, const QString& NombreForm)
{
    if (TModuloDatos::EsTablaVacia(Table1) || !ModuloDatos
        || !ModuloDatos->AccesoProgramaAutorizado(TModuloDatos::CodigoUsuarioActual(), TituloPrograma, QString()))
        return;
    // Passed as both the first and the last report: with 125 on screen the listing is set to 125
    // to 125. The values are stored before LlamarPrograma because the window is created inside
    // that call.
    const QString informe = QString::number(NumeroInformeActual());
    // Reports, documents from and to, and the kind of document.
    ValoresInicialesPrograma(Clase) = {informe, informe, QString(), QStringLiteral("zzzzzzzzzzzzzzzzzzzz"),
                                       DocumentoActual().contains(QLatin1String("OF:")) ? QStringLiteral("OF")
                                                                                        : QStringLiteral("Recepcion")};
    QWidget* form = nullptr;
    ModuloDatos->LlamarPrograma(Clase, form, NombreForm, QStringLiteral("Create"));
    TomarValoresInicialesPrograma(Clase);
}

void TfCALIINSP::pbImprimirClick(QObject*)
{
    Proteger([this] { ImprimirListado(kTituloListado, QStringLiteral("TfCALILINS"), QStringLiteral("fCALILINS")); });
}

void TfCALIINSP::pbImprimirEtiquetasClick(QObject*)
{
    Proteger([this] { ImprimirListado(kTituloEtiquetas, QStringLiteral("TfCALILETI"), QStringLiteral("fCALILETI")); });
}

void TfCALIINSP::pbNoConformidadesClick(QObject*)
{
    Proteger([this] {
        if (TModuloDatos::EsTablaVacia(Table1) || !MDCalidad)
            return;
        // A result of 0 means that the report has no non-conformity. It is turned into an invalid
        // key, for which AbrirEnRegistro gives the message and closes the window.
        const int noConformidad = MDCalidad->NoConformidadInspeccion(NumeroInformeActual());
        AbrirEnRegistro(kTituloNoConformidades, QStringLiteral("TfCALINCON"), QStringLiteral("fCALINCON"),
                        noConformidad == 0 ? QVariant() : QVariant(noConformidad), kSinNoConformidades);
    });
}

void TfCALIINSP::pbGamaControlClick(QObject*)
{
    Proteger([this] {
        if (TModuloDatos::EsTablaVacia(Table1))
            return;
        // A report without a range gives an invalid key and ends in the same message as a code the
        // master does not hold.
        const QString gama = Table1->FieldByName(QStringLiteral("CodigoGama"))->AsString().trimmed();
        AbrirEnRegistro(kTituloGamas, QStringLiteral("TfCALIGAMA"), QStringLiteral("fCALIGAMA"),
                        gama.isEmpty() ? QVariant() : QVariant(gama), kNoExisteGama);
    });
}

// The window opened on the record Clave; without it (no key, or a key it
// does not hold) the window says Aviso and goes. The box runs a loop of its
// own, so the window is followed by a guarded pointer: whatever happened to
// it while the box was up, it is closed only while it is still there.
void TfCALIINSP::AbrirEnRegistro(const QString& Titulo, const QString& Clase, const QString& NombreForm,
                                 const QVariant& Clave, const QString& Aviso)
{
    const QPointer<QWidget> form = AbrirPrograma(Titulo, Clase, NombreForm);
    if (!form)
        return;
    // The table is found by its object name, so a window opened this way must call its main table
    // "Table1". If it is missing or closed, the result is the same as for a key not found.
    auto* tabla = form->findChild<TZRBTable*>(QStringLiteral("Table1"));
    // The window stays open on the record when the key is found; every other case goes on to the
    // message.
    if (Clave.isValid() && tabla && tabla->Active() && tabla->FindKey({Clave}))
        return;
    MensajeAviso(Aviso);
    if (form && ModuloDatos)
        ModuloDatos->CerrarForm(form, QStringLiteral("Delay=0"));
}

// The keypad flag is ignored when comparing, while Ctrl+Shift+B does not match. Key is set to 0
// and the base class is not called, so the key is not handled a second time.
void TfCALIINSP::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    // Ctrl+B: the report of a receipt line, as its button.
    if (Key == Qt::Key_B && (Shift & ~Qt::KeypadModifier) == Qt::ControlModifier) {
        Key = 0;
        pbBuscarEntradaClick(pbBuscarEntrada);
        return;
    }
    TfEntradaDocumento::FormKeyDown(Key, Shift);
}

void TfCALIINSP::pbBuscarEntradaClick(QObject*)
{
    Proteger([this] {
        // The search moves Table1 to another report, so it does not start while the header or a
        // line is being edited.
        if (EditandoCabecera() || EditandoLineas())
            return;
        const std::optional<QStringList> clave =
            ServiciosBusqueda().BuscarEnTabla(QStringLiteral("LENTRADA"), 0, QString(), QString());
        if (!clave || clave->isEmpty())
            return;
        const QString registro = clave->at(0).trimmed();
        // Gives an empty text when the key has one part; the first part is known to exist from the
        // test above.
        const QString linea = clave->value(1).trimmed();
        // FindKey searches by the current index, so the table is switched to the one that takes
        // the document text.
        Table1->SetIndexName(QStringLiteral("Clave2"));
        const bool hallado =
            (!linea.isEmpty() && Table1->FindKey({registro + u'/' + linea})) || Table1->FindKey({registro});
        // The report number is kept before the index goes back, since it is what finds the report
        // again in the normal order. The index is restored before the message too, so a failed
        // search does not leave the other order behind.
        const QVariant informe = hallado ? Table1->FieldByName(QStringLiteral("NumeroInforme"))->Value() : QVariant();
        Table1->SetIndexName(QString());
        if (!hallado) {
            MensajeAviso(kInformeNoEncontrado);
            return;
        }
        Table1->FindKey({informe});
    });
}

void TfCALIINSP::pbDuplicarClick(QObject*)
{
    Proteger([this] {
        if (EditandoCabecera() || EditandoLineas()) {
            MensajeAviso(kFinalizarEdicion);
            return;
        }
        if (TModuloDatos::EsTablaVacia(Table1) || !ModuloDatos)
            return;
        // The question starts from the current document, and the answer comes back in the same
        // variable. A blank answer ends the command before anything is copied.
        QString documento = DocumentoActual();
        MensajePedirDato(kPreguntaDocumento, documento);
        if (documento.trimmed().isEmpty())
            return;
        // Stays set during the copying and the corrections to the copy, and is cleared before the
        // document is shown again.
        DuplicandoInspeccion = true;
        // An empty result means the copy was made and Table1 stands on it. Its number is therefore
        // read before the Refresh and used afterwards to return to it; on any other result no key
        // is kept and the corrections below are skipped.
        const QString r = ModuloDatos->DuplicarCabecerasLineas(Table1, Table2);
        // The copy, whatever number it was given (not the last report,
        // which may be another one).
        const QVariant copia = r.isEmpty() ? Table1->FieldByName(QStringLiteral("NumeroInforme"))->Value() : QVariant();
        Table1->Refresh();
        if (copia.isValid() && Table1->FindKey({copia})) {
            try {
                // The copy is a new inspection, so it takes today's date and the document asked
                // for, and its four quantities go back to 0. The remaining header fields keep the
                // copied values.
                Table1->Edit();
                Table1->FieldByName(QStringLiteral("Fecha"))->SetAsDateTime(TModuloDatosModulo::Hoy());
                for (const char* campo : {"Cantidad", "CantidadDefectuosas", "CantidadRetenida", "CantidadRecuperable"})
                    Table1->FieldByName(QLatin1String(campo))->SetAsFloat(0);
                Table1->FieldByName(QStringLiteral("NumeroDocumento"))->SetAsString(documento.trimmed());
                Table1->Post();
            } catch (const std::exception&) {
                // The copy stays as the duplication left it.
                fw::dataset::FalloTolerado("the duplicated report keeps the copied values");
                // Leaves the edit state, so that the steps after it run on a record that is not
                // half changed.
                Table1->Cancel();
            }
        }
        DuplicandoInspeccion = false;
        RefrescarDocumento();
    });
}

void TfCALIINSP::pbRefrescarClick(QObject*)
{
    Proteger([this] { RefrescarDocumento(); });
}

void TfCALIINSP::CopiarRegistrosaOtrasEmpresas1Click(QObject*)
{
    Proteger([this] { CopiarDocumentoOtrasEmpresas(); });
}

void TfCALIINSP::ListadoProgramable1Click(QObject*)
{
    Proteger([this] { ListadoProgramableDocumento(); });
}

void TfCALIINSP::pbDocumentacionElectronicaClick(QObject* Sender)
{
    // A call without a sender is passed on as if it came from the menu entry, so the shared
    // handler receives an object whenever that entry exists.
    DocumentacionElectronica1Click(Sender ? Sender : DocumentacionElectronica1);
}
