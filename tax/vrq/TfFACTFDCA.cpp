// The transport documents' window: its header and lines, a new document's
// defaults, the checks of a shipment line and its values taken from the
// auxiliary document it names.
#include "tax/vrq/TfFACTFDCA.h"

#include "common/services/TfGENEINIC.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TModuloDatosModulo.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBDataSource.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "platform/dataset/Abort.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/db/DbConnection.h"
#include "platform/widgets/FiltroEventos.h"
#include "platform/widgets/TDBCheckBox.h"
#include "platform/widgets/TDBComboBox.h"
#include "platform/widgets/TDBEdit.h"
#include "platform/widgets/TDBMemo.h"
#include "sales/TMDFacturacion.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <QToolButton>

#include <optional>

using fw::dataset::TDataSet;
using fw::dataset::TDataSetState;
using fw::dataset::TField;

namespace tfFactFdca {

// GrabarDatos shows this when posting the header throws; by then the edit has been cancelled, so
// the typed values are gone. kLineaNoGrabada is its counterpart for a line.
const QString kNoGrabado = QStringLiteral("El registro no ha sido grabado.");
const QString kLineaNoGrabada = QStringLiteral("La linea no ha sido grabada.");

// A null table counts as not being edited. GrabarDatos asks twice: before the post, to see whether
// there is anything to save, and after it, to notice a post that returned without leaving edit
// mode.
bool EditandoTablaVuRA(const TDataSet* Tabla)
{
    return Tabla && (Tabla->State() == TDataSetState::dsEdit || Tabla->State() == TDataSetState::dsInsert);
}

// An auxiliary document's kind: its table, key field and line table.
struct TTipoAux {
    const char* Tipo;
    const char* Tabla;
    const char* Clave;
    const char* TablaLineas;
    // Tells whether the header table is asked for PesoBruto and NumeroBultos. Where it is false,
    // LeerDocumentoAux leaves both columns out of its SELECT and RellenarLinea writes 0 for weight
    // and packages.
    bool ConPeso;
};
// Tipo is at once the text stored in TipoDocumentoAux, the entry in the grid's pick list and the
// key of TipoAux, so changing one of these texts orphans the lines already saved with it. The
// table and key names are pasted into SQL as they stand and must remain constants of the program.
const TTipoAux kTiposAux[] = {
    {"Albaran", "ALBARAN", "NumeroAlbaran", "LALBARAN", true},
    {"Consignacion", "ALBACOP", "NumeroAlbaran", "LALBACOP", false},
    {"Compras", "PEDIDOC", "NumeroPedido", "LPEDIDOC", false},
};

// The comparison is exact, case included: "Compras" gives the PEDIDOC row, "compras" gives
// nullptr. The callers test for null before using the result.
const TTipoAux* TipoAux(const QString& Tipo)
{
    for (const TTipoAux& t : kTiposAux)
        if (Tipo == QLatin1String(t.Tipo))
            return &t;
    return nullptr;
}

// The notification channel drawn by its name, in the closed box and in its
// list, while the field keeps the code.
class TDelegadoCanal : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Serves the drop-down list alone; the closed box is painted by TComboCanal. Both go through
    // TextoCanal, so the two views show the same name for a code.
    QString displayText(const QVariant& Valor, const QLocale&) const override
    {
        return TfFACTFDCA::TextoCanal(Valor.toString());
    }
};

class TComboCanal : public fw::ui::TDBComboBox {
public:
    using fw::ui::TDBComboBox::TDBComboBox;

protected:
    // Repeats the stock combo box painting in order to change one thing, the text shown. The base
    // paintEvent is not called, as it would draw the raw code.
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter p(this);
        p.setPen(palette().color(QPalette::Text));
        QStyleOptionComboBox opcion;
        initStyleOption(&opcion);
        // The change is made in the style option, a local copy. The control's own text stays "1"
        // while "SMS" is drawn, and so the bound field goes on holding the code. A code TextoCanal
        // does not know is drawn as an empty box.
        opcion.currentText = TfFACTFDCA::TextoCanal(opcion.currentText);
        p.drawComplexControl(QStyle::CC_ComboBox, opcion);
        p.drawControl(QStyle::CE_ComboBoxLabel, opcion);
    }
};

// Empty parts are kept with their separators: "A", "" and "B" give "A, , B".
QString Unir(const QStringList& Partes)
{
    return Partes.join(QStringLiteral(", "));
}

} // namespace tfFactFdca

using namespace tfFactFdca;

// The order matters: the bar, header and lines are built before the events are linked,
// SetCampoClave needs the edit that CrearCabecera makes, and FormCreate runs last, on a complete
// window.
TfFACTFDCA::TfFACTFDCA(QWidget* Parent)
    : TfEntradaDocumento(QStringLiteral("fFACTFDCA"), Titulo(), QStringLiteral("VURA"), Parent)
{
    CampoNumeracion = QStringLiteral("NumeroDocumento");
    CrearBarra();
    CrearCabecera();
    CrearLineas();
    SetCampoClave(EditNumeroDocumento);
    EnlazarEventosDocumento();
    resize(1100, 760);
    FormCreate();
}

TfFACTFDCA::~TfFACTFDCA() = default;

// These codes are repeated in the items of ComboCanalNotificacion, and "0" is also the default
// given to new documents and to carriers without a channel. A new channel needs its code both here
// and in that list; otherwise it shows blank or cannot be chosen.
QString TfFACTFDCA::TextoCanal(const QString& Canal)
{
    if (Canal == QLatin1String("0"))
        return QStringLiteral("Email");
    if (Canal == QLatin1String("1"))
        return QStringLiteral("SMS");
    if (Canal == QLatin1String("2"))
        return QStringLiteral("WhatsApp");
    return QString();
}

void TfFACTFDCA::CrearBarra()
{
    auto* barra = new QHBoxLayout();
    barra->setSpacing(2);
    // The handler is passed as a name, not as a pointer, so the compiler does not notice when a
    // handler is renamed. This helper adds a caption beside the icon; the buttons created without
    // it get their text from AgregarBotonBarra alone.
    const auto conTexto = [&](const char* Nombre, const QString& Texto, QStyle::StandardPixmap Icono,
                              const char* Manejador) {
        QToolButton* b = AgregarBotonBarra(barra, Nombre, Texto, Icono, Manejador);
        b->setText(Texto);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        return b;
    };
    pbValidar =
        conTexto("pbValidar", QStringLiteral("Validación Previa"), QStyle::SP_DialogApplyButton, "pbValidarClick");
    pbEnviar_VRQ =
        conTexto("pbEnviar_VRQ", QStringLiteral("Enviar al VRQ"), QStyle::SP_ArrowForward, "pbEnviar_VRQClick");
    pbEnviar2_Notificacion = conTexto("pbEnviar2_Notificacion", QStringLiteral("Enviar Notificación"),
                                      QStyle::SP_MessageBoxInformation, "pbEnviar2_NotificacionClick");
    pbImportar_DocumentoAux = conTexto("pbImportar_DocumentoAux", QStringLiteral("Importar Documento Aux"),
                                       QStyle::SP_FileDialogNewFolder, "pbImportar_DocumentoAuxClick");
    // The stretch takes up the free width, keeping the captioned actions at the left and pushing
    // the printing, duplicating and documentation buttons to the right edge.
    barra->addStretch(1);
    pbImprimir =
        AgregarBotonBarra(barra, "pbImprimir", QStringLiteral("Imprimir"), QStyle::SP_DriveFDIcon, "pbImprimirClick");
    pbDuplicar = AgregarBotonBarra(barra, "pbDuplicar", QStringLiteral("Duplicar el documento VuRA"),
                                   QStyle::SP_FileDialogStart, "pbDuplicarClick");
    pbDocumentacionElectronica =
        AgregarBotonBarra(barra, "pbDocumentacionElectronica", QStringLiteral("Acceso a la Documentación Electrónica"),
                          QStyle::SP_FileDialogDetailedView, "pbDocumentacionElectronicaClick");
    DisposicionCliente()->addLayout(barra);
}

void TfFACTFDCA::CrearCabecera()
{
    auto* fila = new QHBoxLayout();
    DisposicionCliente()->addLayout(fila);
    const auto grupo = [&](const QString& Titulo) {
        auto* g = new QGroupBox(Titulo, AreaCliente());
        auto* r = new QGridLayout(g);
        r->setHorizontalSpacing(6);
        r->setVerticalSpacing(3);
        fila->addWidget(g);
        return r;
    };
    // The label is created without a parent; adding it to the group's layout hands it to the group
    // box, which then destroys it.
    const auto poner = [](QGridLayout* R, const QString& Texto, QWidget* Control, int Fila) {
        auto* l = new QLabel(Texto);
        l->setBuddy(Control);
        R->addWidget(l, Fila, 0);
        R->addWidget(Control, Fila, 1);
    };
    const auto memo = [this](const char* Nombre, const char* Campo) {
        auto* m = EnlazarControlFicha(new fw::ui::TDBMemo(AreaCliente()), Nombre, Campo);
        m->setMaximumHeight(54);
        return m;
    };

    QGridLayout* otros = grupo(QStringLiteral("Documento"));
    EditNumeroDocumento = EditCabecera("EditNumeroDocumento", "NumeroDocumento", 100);
    EditId = EditCabecera("EditId", "Id", 0, true);
    EditFechaTransporte = EditCabecera("EditFechaTransporte", "FechaTransporte", 100);
    CheckLogo = EnlazarControlFicha(new fw::ui::TDBCheckBox(AreaCliente()), "CheckLogo", "Logo");
    CheckLogo->setText(QStringLiteral("Incluir Logo"));
    // The field holds the words SI and NO, not a boolean. CompletarNuevoRegistro writes the same
    // "NO", so a new document starts with the box unticked rather than undefined.
    CheckLogo->ValueChecked = QStringLiteral("SI");
    CheckLogo->ValueUnchecked = QStringLiteral("NO");
    MemoObservaciones = memo("MemoObservaciones", "Observaciones");
    poner(otros, QStringLiteral("N. Documento"), EditNumeroDocumento, 0);
    poner(otros, QStringLiteral("Id VRQ"), EditId, 1);
    poner(otros, QStringLiteral("Fecha"), EditFechaTransporte, 2);
    otros->addWidget(CheckLogo, 3, 1);
    poner(otros, QStringLiteral("Observaciones"), MemoObservaciones, 4);

    QGridLayout* cargador = grupo(QStringLiteral("Cargador"));
    EditNombreCargador = EditCabecera("EditNombreCargador", "NombreCargador", 0);
    EditCIFCargador = EditCabecera("EditCIFCargador", "CIFCargador", 160);
    MemoDireccionCargador = memo("MemoDireccionCargador", "DireccionCargador");
    poner(cargador, QStringLiteral("Nombre"), EditNombreCargador, 0);
    poner(cargador, QStringLiteral("CIF"), EditCIFCargador, 1);
    poner(cargador, QStringLiteral("Dirección"), MemoDireccionCargador, 2);

    QGridLayout* transportista = grupo(QStringLiteral("Transportista"));
    EditNombreTransportista = EditCabecera("EditNombreTransportista", "NombreTransportista", 0);
    EditCIFTransportista = EditCabecera("EditCIFTransportista", "CIFTransportista", 160);
    poner(transportista, QStringLiteral("Nombre"), EditNombreTransportista, 0);
    poner(transportista, QStringLiteral("CIF"), EditCIFTransportista, 1);
    fw::ui::AlEvento(EditNombreTransportista, QEvent::MouseButtonDblClick,
                     [this] { EditNombreTransportistaDblClick(EditNombreTransportista); });

    QGridLayout* vehiculo = grupo(QStringLiteral("Vehículo"));
    EditMatriculaVehiculo = EditCabecera("EditMatriculaVehiculo", "MatriculaVehiculo", 160);
    EditMatriculaRemolque = EditCabecera("EditMatriculaRemolque", "MatriculaRemolque", 160);
    EditMatriculaSemiRemolque = EditCabecera("EditMatriculaSemiRemolque", "MatriculaSemiRemolque", 160);
    EditPermisoCirculacionEspecial = EditCabecera("EditPermisoCirculacionEspecial", "PermisoCirculacionEspecial", 160);
    MemoCambioVehiculo = memo("MemoCambioVehiculo", "CambioVehiculo");
    poner(vehiculo, QStringLiteral("Matrícula"), EditMatriculaVehiculo, 0);
    poner(vehiculo, QStringLiteral("Remolque"), EditMatriculaRemolque, 1);
    poner(vehiculo, QStringLiteral("SemiRemolque"), EditMatriculaSemiRemolque, 2);
    poner(vehiculo, QStringLiteral("Permiso Especial"), EditPermisoCirculacionEspecial, 3);
    poner(vehiculo, QStringLiteral("Cambio Vehículo"), MemoCambioVehiculo, 4);

    QGridLayout* notificacion = grupo(QStringLiteral("Notificación"));
    ComboCanalNotificacion =
        EnlazarControlFicha(new TComboCanal(AreaCliente()), "ComboCanalNotificacion", "CanalNotificacion");
    // The items are the codes themselves, because the chosen item's text is what reaches
    // CanalNotificacion. Putting the readable names here would store "Email" instead of "0".
    ComboCanalNotificacion->SetItems({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")});
    ComboCanalNotificacion->setItemDelegate(new TDelegadoCanal(ComboCanalNotificacion));
    EditDireccionNotificacion = EditCabecera("EditDireccionNotificacion", "DireccionNotificacion", 0);
    EditNombreNotificacion = EditCabecera("EditNombreNotificacion", "NombreNotificacion", 0);
    poner(notificacion, QStringLiteral("Canal"), ComboCanalNotificacion, 0);
    poner(notificacion, QStringLiteral("Dirección"), EditDireccionNotificacion, 1);
    poner(notificacion, QStringLiteral("Nombre"), EditNombreNotificacion, 2);
}

void TfFACTFDCA::CrearLineas()
{
    CrearTablaLineas(QStringLiteral("LDECA"), QStringLiteral("NumeroDocumento"));
    AbrirTablasAuxiliares({"TRANSPRT", "ALBACOP", "LALBACOP", "VARUZUZO"});
    QWidget* panel = CrearRejillaLineas();
    using fw::ui::Columna;
    // The choices come from kTiposAux, so a row added there appears here too. ValidarLineaVuRA
    // takes a non-empty PickList as a closed list and refuses values outside it, which makes this
    // loop part of the validation as well.
    fw::ui::TColumn tipo = Columna("TipoDocumentoAux", QStringLiteral("Tipo Doc. Aux."), 110);
    for (const TTipoAux& t : kTiposAux)
        tipo.PickList << QLatin1String(t.Tipo);
    fw::ui::TColumn origen = Columna("LugarOrigenEnvio", QStringLiteral("Origen"), 220);
    // The ellipsis button leads to DBGrid1EditButtonClick, which recognises the two place columns
    // by field name; giving the button to another column has no effect until that method knows it.
    origen.ButtonStyle = fw::ui::TColumnButtonStyle::cbsEllipsis;
    fw::ui::TColumn destino = Columna("LugarDestinoEnvio", QStringLiteral("Destino"), 220);
    destino.ButtonStyle = fw::ui::TColumnButtonStyle::cbsEllipsis;
    Rejilla->SetColumns({tipo, Columna("NumeroDocumentoAux", QStringLiteral("N. Documento Aux."), 100), origen, destino,
                         Columna("NaturalezaMercancia", QStringLiteral("Naturaleza Mercancía"), 180),
                         Columna("NumeroBultos", QStringLiteral("N. Bultos"), 70),
                         Columna("Peso", QStringLiteral("Peso (kg)"), 80),
                         Columna("MagnitudAlternativa", QStringLiteral("Magnitud Alternativa"), 120)});
    DisposicionCliente()->addWidget(panel, 1);
    // Entering the grid is the moment a header still being edited gets saved, before any line is
    // typed under it.
    Rejilla->OnEnter = [this](fw::ui::TDBGrid&) { DBGrid1Enter(Rejilla); };
}

void TfFACTFDCA::TrasCrear()
{
    Proteger([this] {
        Table2->SetMasterSource(DataSource1);
        // FindField is used with a test, so a line table without Peso leaves the window working,
        // just without the format. The format affects how the weight is displayed, not its stored
        // value.
        if (TField* f = Table2->FindField(QStringLiteral("Peso")))
            f->DisplayFormat = QStringLiteral("#,###.##");
    });
    SeguirSalidaColumna();
    // The window opens on the last document in the table's order.
    Proteger([this] { Table1->Last(); });
}

// The answer 0 stands for "no document", as when the table is closed. The callers that mark the
// documentation button turn it into an empty text instead of the key "0".
int TfFACTFDCA::NumeroDocumentoActual() const
{
    return Table1->Active() ? Table1->FieldByName(QStringLiteral("NumeroDocumento"))->AsInteger() : 0;
}

QString TfFACTFDCA::IdActual() const
{
    return Table1->Active() ? Table1->FieldByName(QStringLiteral("Id"))->AsString().trimmed() : QString();
}

// The result of the search is not reported, so a caller that must know whether the document was
// found has to compare NumeroDocumentoActual afterwards. A value that is not a number is searched
// as 0.
void TfFACTFDCA::IrADocumento(const QVariant& NumeroDocumento)
{
    Proteger([&] { Table1->Locate(QStringLiteral("NumeroDocumento"), NumeroDocumento.toInt()); });
}

// ------------------------------------------------------------ header

void TfFACTFDCA::CompletarNuevoRegistro()
{
    // The company is the shipper of its own transport documents.
    const auto p = [](const char* Campo) { return TMDFacturacion::ParametroGeneral(Campo); };
    // Builds a two-line address, such as "Calle Mayor 1" and below it "46001 - Valencia
    // (Valencia)". The bracketed part is added when Provincia has a value, which avoids an empty
    // "()".
    QString direccion =
        p("Direccion") + QStringLiteral("\r\n") + p("CodigoPostal") + QStringLiteral(" - ") + p("Poblacion");
    if (!p("Provincia").isEmpty())
        direccion += QStringLiteral(" (") + p("Provincia") + u')';
    const auto poner = [this](const char* Campo, const QString& Valor) {
        Table1->FieldByName(QLatin1String(Campo))->SetAsString(Valor);
    };
    // Without a data module there is no counter to ask and the number falls back to 1.
    Table1->FieldByName(QStringLiteral("NumeroDocumento"))
        ->SetAsInteger(ModuloDatos ? ModuloDatos->ContadorLinea(QStringLiteral("VURA"), 1) : 1);
    poner("NombreCargador", p("RazonSocial"));
    poner("DireccionCargador", direccion);
    poner("CIFCargador", p("CIF"));
    // The time is set to midnight, so the field carries a plain date and documents of one day hold
    // equal values.
    Table1->FieldByName(QStringLiteral("FechaTransporte"))
        ->SetAsDateTime(QDateTime(TModuloDatosModulo::Hoy().date(), QTime(0, 0)));
    poner("CanalNotificacion", QStringLiteral("0"));
    poner("Logo", QStringLiteral("NO"));
}

void TfFACTFDCA::ClaveVaciaAlSalir()
{
    // An empty key gives the new document up.
    Table1->Cancel();
}

bool TfFACTFDCA::ValidarDatos(int)
{
    // Leaving a control by way of the cancel button must not be held back by a half-typed line
    // that is about to be discarded, so the check passes at once.
    if (ActiveControl() == pbCancelar)
        return true;
    // The empty name asks for a check of the whole line. The header has no checks of its own here:
    // with no line in edit the answer is true.
    if (EditandoTablaVuRA(Table2))
        return ValidarLineaVuRA(QString());
    return true;
}

void TfFACTFDCA::Table1BeforeEdit(QObject*) { }

void TfFACTFDCA::Table1BeforePost(QObject*)
{
    // The state has to be noted before the post, because once it is done the table no longer tells
    // an insertion from an edit.
    EstadoAnterior = Table1->State();
}

void TfFACTFDCA::Table1AfterPost(QObject*)
{
    if (TfGENEINIC* s = Servicios())
        s->DataSetAfterPostStandard(*Table1);
}

void TfFACTFDCA::Table1CalcFields(QObject*) { }

void TfFACTFDCA::Table1AfterScroll(QObject*)
{
    if (TfGENEINIC* s = Servicios())
        s->TablaAfterScroll(*Table1);
    MarcarDocumentacionElectronica(pbDocumentacionElectronica,
                                   NumeroDocumentoActual() != 0 ? QString::number(NumeroDocumentoActual()) : QString());
}

void TfFACTFDCA::pbDocumentacionElectronicaClick(QObject* Sender)
{
    // A call without a sender is passed on as if it came from the menu item. The mark is worked
    // out again afterwards, since the user may have added or removed documentation meanwhile.
    DocumentacionElectronica1Click(Sender ? Sender : DocumentacionElectronica1);
    MarcarDocumentacionElectronica(pbDocumentacionElectronica,
                                   NumeroDocumentoActual() != 0 ? QString::number(NumeroDocumentoActual()) : QString());
}

void TfFACTFDCA::Table1BeforeDelete(QObject*)
{
    // The lines go with their document, in the deletion's transaction.
    fw::db::TDbConnection* c = TMDFacturacion::Conexion();
    // A missing connection and a failing statement both throw, before the standard handling runs,
    // so a document is not deleted while its lines could not be.
    if (!c || !c->Exec(QStringLiteral("DELETE FROM LDECA WHERE NumeroDocumento = ?"), {NumeroDocumentoActual()}).Ok())
        throw std::runtime_error("LDECA");
    if (TfGENEINIC* s = Servicios())
        s->DataSetBeforeDeleteStandard(*Table1);
}

// Copies the carrier's data into the header, which must already be in edit or insert. An unknown
// code or a missing connection leaves the header as it was. ConNotificacion false keeps the
// notification channel, address and name already in the document.
void TfFACTFDCA::PonerTransportista(const QString& Codigo, bool ConNotificacion)
{
    fw::db::TDbConnection* c = TMDFacturacion::Conexion();
    if (!c)
        return;
    QVariantList fila;
    c->ReadRows(QStringLiteral("SELECT Nombre, CIF, MatriculaVehiculo, PermisoCirculacionEspecial, CanalNotificacion, "
                               "DireccionNotificacion, NombreNotificacion FROM TRANSPRT WHERE Codigo = ?"),
                {Codigo.toInt()}, 7, [&](const QVariant* v) {
                    // The values are addressed by position from here on: 0 is Nombre, 4
                    // CanalNotificacion, 6 NombreNotificacion. A column added to the SELECT
                    // changes the count of 7, and the indexes below too unless it goes last.
                    for (int i = 0; i < 7; ++i)
                        fila << v[i];
                });
    if (fila.isEmpty())
        return;
    const auto poner = [&](const char* Campo, int Indice) {
        Table1->FieldByName(QLatin1String(Campo))->SetAsString(fila.at(Indice).toString().trimmed());
    };
    poner("NombreTransportista", 0);
    poner("CIFTransportista", 1);
    poner("MatriculaVehiculo", 2);
    poner("PermisoCirculacionEspecial", 3);
    if (!ConNotificacion)
        return;
    // A carrier without a channel gets "0", Email, so the header is not left with a blank one.
    const QString canal = fila.at(4).toString().trimmed();
    Table1->FieldByName(QStringLiteral("CanalNotificacion"))
        ->SetAsString(canal.isEmpty() ? QStringLiteral("0") : canal);
    poner("DireccionNotificacion", 5);
    poner("NombreNotificacion", 6);
}

void TfFACTFDCA::EditNombreTransportistaDblClick(QObject*)
{
    Proteger([this] {
        // An empty table is acceptable when a header is being typed: the first document of all is
        // still an insertion with no saved row behind it. An empty table with nothing in edit has
        // no record to fill.
        if (!Table1->Active() || (TModuloDatos::EsTablaVacia(Table1) && !EditandoCabecera()))
            return;
        const std::optional<QStringList> clave =
            ServiciosBusqueda().BuscarEnTabla(QStringLiteral("TRANSPRT"), 0, QString(), QString());
        if (!clave || clave->isEmpty())
            return;
        // Edit mode starts after a carrier has been chosen, so giving up the search does not leave
        // the document open for editing. A document already in insert or edit is used as it is.
        if (!EditandoCabecera())
            Table1->Edit();
        PonerTransportista(clave->first(), true);
    });
}

// ------------------------------------------------------------ saving

bool TfFACTFDCA::GrabarDatos(TZRBTable* Tabla)
{
    // Nothing pending counts as success, which lets callers save without asking first.
    if (!EditandoTablaVuRA(Tabla))
        return true;
    // Must be read before the post, which ends the insert state; the continuous entry below
    // depends on it.
    const bool insertando = Tabla->State() == TDataSetState::dsInsert;
    try {
        if (Tabla == Table1)
            GrabarTabla1();
        else
            Tabla->Post();
    } catch (const fw::dataset::EAbort&) {
        // An abort is silent and keeps the record in edit, typed values included. This is the way
        // back from Table2BeforePost, where ValidarLineaVuRA has already told the user what to
        // correct.
        return false;
    } catch (const std::exception&) {
        // For other failures the edit is discarded before the message appears, so the user cannot
        // go on with a record that was refused.
        Tabla->Cancel();
        MensajeAviso(Tabla == Table1 ? kNoGrabado : kLineaNoGrabada);
        return false;
    }
    // A post may return without an exception and still leave the table in edit; that is reported
    // as not saved.
    if (EditandoTablaVuRA(Tabla))
        return false;
    // Continuous entry: a new line after one the user added.
    if (insertando && Tabla == Table2) {
        // The Append runs Table2NewRecord, which fills in the defaults of the next line. An edited
        // line, as opposed to an inserted one, does not open another.
        Proteger([this] { Table2->Append(); });
        SetActiveControl(Rejilla);
    }
    return true;
}

void TfFACTFDCA::pbConformeClick(QObject*)
{
    Proteger([this] {
        // Brings text still sitting in the header's controls into the record before it is posted.
        // The header goes first, and if it is not saved the line is left untouched.
        Table1->UpdateRecord();
        if (EditandoCabecera() && !GrabarDatos(Table1))
            return;
        // The cell being typed in has to reach Table2 before GrabarDatos, or its last text would
        // be missing from the posted line.
        ConfirmarEdicionRejilla(Rejilla);
        GrabarDatos(Table2);
    });
}

void TfFACTFDCA::pbCancelarClick(QObject*)
{
    Proteger([this] {
        Table2->Cancel();
        Table1->Cancel();
    });
}

void TfFACTFDCA::pbRefrescarClick(QObject*)
{
    RefrescarDocumento();
}

// ------------------------------------------------------------ lines

QVariantMap TfFACTFDCA::LeerDocumentoAux(const QString& Tipo, int Numero) const
{
    QVariantMap r;
    const TTipoAux* t = TipoAux(Tipo);
    fw::db::TDbConnection* c = TMDFacturacion::Conexion();
    // An empty map is the answer for an unknown type, a missing connection and a document that is
    // not there. ValidarLineaVuRA, which tests the type beforehand, reports an empty map as a
    // document that does not exist.
    if (!t || !c)
        return r;
    // These names serve both as SQL columns and as keys of the map, and RellenarLinea looks the
    // values up by the same spelling.
    QStringList campos{QStringLiteral("Fecha"),     QStringLiteral("CodigoTransporte"), QStringLiteral("Nombre"),
                       QStringLiteral("Direccion"), QStringLiteral("CodigoPostal"),     QStringLiteral("Poblacion"),
                       QStringLiteral("Provincia")};
    if (t->ConPeso)
        campos << QStringLiteral("PesoBruto") << QStringLiteral("NumeroBultos");
    // For "Albaran" and 125 this asks ALBARAN for nine columns with NumeroAlbaran = 125; for
    // "Compras" it asks PEDIDOC for seven by NumeroPedido. The number travels as a bound
    // parameter, and the pasted names come from the constants of this unit.
    c->ReadRows(QStringLiteral("SELECT ") + campos.join(u',') + QStringLiteral(" FROM ") + QLatin1String(t->Tabla)
                    + QStringLiteral(" WHERE ") + QLatin1String(t->Clave) + QStringLiteral(" = ?"),
                {Numero}, static_cast<int>(campos.size()), [&](const QVariant* v) {
                    for (int i = 0; i < campos.size(); ++i)
                        r.insert(campos.at(i), v[i]);
                });
    // Checked before the lines are read, because a description added to the map would make a
    // missing document look found. A document without lines is still valid and simply lacks
    // "Descripcion".
    if (r.isEmpty())
        return r;
    // The nature of the goods: the first line with a description.
    c->ReadRows(QStringLiteral("SELECT Descripcion FROM ") + QLatin1String(t->TablaLineas) + QStringLiteral(" WHERE ")
                    + QLatin1String(t->Clave) + QStringLiteral(" = ? ORDER BY Linea"),
                {Numero}, 1, [&](const QVariant* v) {
                    const QString d = v[0].toString().trimmed();
                    // With lines "", "Naranjas" and "Limones", in that order, the result is
                    // "Naranjas": blanks are skipped and later rows are ignored once the key
                    // exists.
                    if (!d.isEmpty() && !r.contains(QStringLiteral("Descripcion")))
                        r.insert(QStringLiteral("Descripcion"), d);
                });
    return r;
}

// Overwrites weight, packages, origin, destination and goods without looking at what they held;
// the caller decides whether that is allowed. Table2 must be in edit or insert.
void TfFACTFDCA::RellenarLinea(const QString& Tipo, int, const QVariantMap& Documento)
{
    const TTipoAux* t = TipoAux(Tipo);
    const auto p = [](const char* Campo) { return TMDFacturacion::ParametroGeneral(Campo); };
    const auto d = [&](const char* Campo) { return Documento.value(QLatin1String(Campo)).toString().trimmed(); };
    bool ok = false;
    const double peso = t && t->ConPeso ? Documento.value(QStringLiteral("PesoBruto")).toDouble(&ok) : 0.0;
    // Converted through double because a quantity arriving as the text "12.00" would fail a direct
    // integer conversion and give 0. Decimals are cut, not rounded: 3.7 becomes 3.
    const int bultos =
        t && t->ConPeso ? static_cast<int>(Documento.value(QStringLiteral("NumeroBultos")).toDouble()) : 0;
    Table2->FieldByName(QStringLiteral("Peso"))->SetAsFloat(ok ? peso : 0.0);
    Table2->FieldByName(QStringLiteral("NumeroBultos"))->SetAsInteger(bultos);
    // Goods leave from the company, so the origin comes from the general parameters, while the
    // destination below comes from the auxiliary document. Missing pieces leave their punctuation
    // in place.
    Table2->FieldByName(QStringLiteral("LugarOrigenEnvio"))
        ->SetAsString(Unir({p("RazonSocial"), p("Direccion"),
                            p("CodigoPostal") + QStringLiteral(" - ") + p("Poblacion") + QStringLiteral(" (")
                                + p("Provincia") + u')'}));
    Table2->FieldByName(QStringLiteral("LugarDestinoEnvio"))
        ->SetAsString(Unir({d("Nombre"), d("Direccion"),
                            d("CodigoPostal") + QStringLiteral(" - ") + d("Poblacion") + QStringLiteral(" (")
                                + d("Provincia") + u')'}));
    Table2->FieldByName(QStringLiteral("NaturalezaMercancia"))->SetAsString(d("Descripcion"));
}

// With an empty Campo the whole line is checked, as before a post; with a column name, just what
// concerns that column. It may also write to the line, through RellenarLinea, and shows its own
// message before answering false.
bool TfFACTFDCA::ValidarLineaVuRA(const QString& Campo)
{
    // While the header is in edit the lines are not judged yet, and a line not being edited has
    // nothing to check. Cancelling passes for the same reason as in ValidarDatos.
    if (EditandoCabecera() || !EditandoLineas() || ActiveControl() == pbCancelar)
        return true;
    const bool todos = Campo.isEmpty();
    const bool columnaNumero = Campo.compare(QLatin1String("NumeroDocumentoAux"), Qt::CaseInsensitive) == 0;
    const QString tipo = Table2->FieldByName(QStringLiteral("TipoDocumentoAux"))->AsString();
    const int numero = Table2->FieldByName(QStringLiteral("NumeroDocumentoAux"))->AsInteger();
    // A missing number is refused at the full check or on leaving its own column. Leaving the type
    // column with the number still 0 is accepted, since the user fills in the columns one after
    // another.
    if ((todos || columnaNumero) && numero == 0) {
        MensajeAviso(QStringLiteral("¡El Número de Documento Auxiliar es un dato obligatorio!"));
        return false;
    }
    // A line whose number is still to be typed is looked up once it is.
    if (numero != 0 && TipoAux(tipo)) {
        // The lookup runs whichever column is checked, so changing the type from "Albaran" to
        // "Compras" with number 125 verifies that order 125 exists, although the line is not
        // refilled by that change.
        const QVariantMap documento = LeerDocumentoAux(tipo, numero);
        if (documento.isEmpty()) {
            MensajeAviso(QStringLiteral("¡El documento auxiliar N. ") + QString::number(numero)
                         + QStringLiteral(" no existe!"));
            return false;
        }
        // The whole line checked before its post fills it only when its
        // places were never filled, so that the user's corrections stay.
        const bool vacia = Table2->FieldByName(QStringLiteral("LugarOrigenEnvio"))->AsString().trimmed().isEmpty()
                           && Table2->FieldByName(QStringLiteral("LugarDestinoEnvio"))->AsString().trimmed().isEmpty();
        // Checking the number column refills the line even over earlier values, as it may now name
        // another document. At the full check, a destination corrected by hand makes vacia false
        // and survives the post.
        if (columnaNumero || (todos && vacia))
            RellenarLinea(tipo, numero, documento);
    }
    // An unknown type skipped the lookup above, as TipoAux gave null, and is caught here. In a
    // single-column check the other pick-list columns are passed over.
    for (const fw::ui::TColumn& c : Rejilla->Columns()) {
        if (c.PickList.isEmpty() || (!todos && c.FieldName.compare(Campo, Qt::CaseInsensitive) != 0))
            continue;
        const QString valor = Table2->FieldByName(c.FieldName)->AsString();
        // Case counts here as it does in TipoAux: accepting "albaran" would save a type for which
        // no table is found.
        if (c.PickList.contains(valor, Qt::CaseSensitive))
            continue;
        MensajeAviso(QStringLiteral("¡ El valor \"") + valor + QStringLiteral("\" de la columna \"") + c.Title
                     + QStringLiteral("\" no es correcto !"));
        return false;
    }
    return true;
}

bool TfFACTFDCA::ValidarColumnaLinea(const TField* Campo)
{
    // No field means no particular column, so the check widens to the whole line.
    return ValidarLineaVuRA(Campo ? Campo->FieldName() : QString());
}

void TfFACTFDCA::Table2BeforeInsert(QObject*)
{
    // A line needs a document to belong to. Abort gives up the insertion without an error message.
    if (TModuloDatos::EsTablaVacia(Table1))
        fw::dataset::Abort();
}

void TfFACTFDCA::Table2NewRecord(QObject*)
{
    // The button's caption doubles as the mode switch. The duplication goes before the assignments
    // below, so the new line ends up with the current document's number and type "Albaran"
    // whatever was copied into those fields.
    if (Agregar->text() == TituloAgregarConDuplicacion() && ModuloDatos)
        ModuloDatos->AgregarConDuplicacion(Table2, PosicionRegistroDuplicacion);
    Table2->FieldByName(QStringLiteral("NumeroDocumento"))->SetAsInteger(NumeroDocumentoActual());
    Table2->FieldByName(QStringLiteral("TipoDocumentoAux"))->SetAsString(QStringLiteral("Albaran"));
    // The selection of the first column is deferred, and the state is tested through the function
    // given, because the line may have been cancelled or posted by then.
    fSalidaColumna.ElegirDespues(0, [this] { return Table2->State() == TDataSetState::dsInsert; });
}

void TfFACTFDCA::Table2BeforeEdit(QObject*) { }

void TfFACTFDCA::Table2BeforePost(QObject*)
{
    EstadoAnterior = Table2->State();
    // Last gate for a line, whichever way the post was started. The Abort stops the post with the
    // line still open for correction.
    if (!ValidarLineaVuRA(QString()))
        fw::dataset::Abort();
}

void TfFACTFDCA::Table2AfterPost(QObject*)
{
    if (TfGENEINIC* s = Servicios())
        s->DataSetAfterPostStandard(*Table2);
}

void TfFACTFDCA::Table2AfterCancel(QObject*) { }

void TfFACTFDCA::Table2BeforeDelete(QObject*) { }

void TfFACTFDCA::Table2AfterDelete(QObject*) { }

void TfFACTFDCA::DBGrid1Enter(QObject*)
{
    Proteger([this] {
        if (EditandoCabecera()) {
            // The header has to be saved before lines are entered, since each line takes its
            // NumeroDocumento. If that fails the grid is not prepared for entry; otherwise it
            // receives the focus at its first column.
            Table1->UpdateRecord();
            if (!GrabarDatos(Table1))
                return;
            SetActiveControl(Rejilla);
            SeleccionarColumna(Rejilla, 0);
        }
    });
}

void TfFACTFDCA::DBGrid1ColExit(QObject*)
{
    ComprobarColumnaLinea();
}

void TfFACTFDCA::DBGrid1DblClick(QObject*)
{
    Proteger([this] {
        const TField* campo = Rejilla->CampoDeColumna(ColumnaSeleccionada(Rejilla));
        if (!campo || campo->FieldName().compare(QLatin1String("NumeroDocumentoAux"), Qt::CaseInsensitive) != 0)
            return;
        // The type on the line decides which table is searched: "Consignacion" opens ALBACOP,
        // "Compras" PEDIDOC. With an unknown or empty type there is nothing to search and the
        // double click does nothing.
        const TTipoAux* t = TipoAux(Table2->FieldByName(QStringLiteral("TipoDocumentoAux"))->AsString());
        if (t)
            BuscarParaCampo(Table2, QStringLiteral("NumeroDocumentoAux"), QLatin1String(t->Tabla));
    });
}

void TfFACTFDCA::DBGrid1EditButtonClick(QObject*)
{
    Proteger([this] {
        const TField* campo = Rejilla->CampoDeColumna(ColumnaSeleccionada(Rejilla));
        if (!campo || TModuloDatos::EsTablaVacia(Table1))
            return;
        const QString nombre = campo->FieldName();
        QString titulo;
        if (nombre.compare(QLatin1String("LugarOrigenEnvio"), Qt::CaseInsensitive) == 0)
            titulo = QStringLiteral("Lugar Origen del Envío");
        else if (nombre.compare(QLatin1String("LugarDestinoEnvio"), Qt::CaseInsensitive) == 0)
            titulo = QStringLiteral("Lugar Destino del Envío");
        else
            return;
        TfGENEINIC* s = Servicios();
        if (!s)
            return;
        // Reached after the column and the services have been checked, so pressing the button
        // elsewhere does not put the line in edit. A line already being inserted or edited keeps
        // its state.
        if (!EditandoLineas())
            Table2->Edit();
        TField* f = Table2->FieldByName(nombre);
        // The editor starts from the present text and its answer replaces the field's value; the
        // line itself stays unposted until it is saved like any other change.
        f->SetAsString(s->EditarTexto(QStringLiteral("Titulo=") + titulo, f->AsString()));
    });
}

void TfFACTFDCA::DBGrid1KeyDown(QObject*, int& Key, Qt::KeyboardModifiers Shift)
{
    if (Key != Qt::Key_Delete || !(Shift & Qt::ControlModifier))
        return;
    // Key is a reference, so zeroing it consumes Ctrl+Delete before the question is asked. The
    // grid does not act on it as well, even if the user answers no.
    Key = 0;
    Proteger([this] {
        // A line in edit is not deleted by this key; the user has to save or cancel it first.
        if (EditandoLineas() || TModuloDatos::EsTablaVacia(Table2))
            return;
        QString respuesta;
        MensajeConfirmacion(QStringLiteral("Esta seguro de querer eliminar la linea?"), QStringLiteral("NO"),
                            respuesta);
        // Anything other than an exact "SI" keeps the line, including an answer left empty.
        if (respuesta != QLatin1String("SI"))
            return;
        try {
            Table2->Delete();
        } catch (const std::exception&) {
            MensajeAviso(QStringLiteral("No ha sido posible eliminar la linea."));
            // After a failed deletion the rows are read again, so the grid shows what the table
            // really holds.
            Table2->Refresh();
        }
    });
}
