// The carrier expedition dialog of one delivery note.
#include "shipping/packing/TfFACTEXPT.h"

#include "common/services/TfGENEINIC.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "helpers/Mensajes.h"
#include "helpers/Textos.h"
#include "platform/db/DbConnection.h"
#include "platform/format/Regional.h"
#include "platform/widgets/FiltroEventos.h"
#include "sales/TMDFacturacion.h"
#include "sales/TfFACTLEEN.h"
#include "shipping/carriers/TMDServiciosWeb.h"
#include "shipping/packing/PlantillaExpedicion.h"

#include <QApplication>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tfFactExpt {

// These strings are stored in ALBARAN.SituacionEnvio and compared exactly, case included, so
// changing a letter would stop existing rows from being recognised. This dialog writes kIncorrecta
// and kIndefinida itself; kCorrecta it only compares.
const QString kCorrecta = QStringLiteral("Correcta");
const QString kIncorrecta = QStringLiteral("Incorrecta");
const QString kIndefinida = QStringLiteral("Indefinida");

// The hourglass while a carrier is asked.
class TRelojArena {
public:
    // Qt keeps override cursors on a stack, so each set needs its restore. Tying the pair to an
    // object's life covers early exits, and the callers give it a block of its own so the normal
    // cursor is back before a message appears.
    TRelojArena() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TRelojArena() { QApplication::restoreOverrideCursor(); }
};

// Null and blank columns both come out empty, so a state or shipment number made only of spaces
// counts as absent in the isEmpty tests below.
QString Texto(const QVariant& V)
{
    return V.isNull() ? QString() : V.toString().trimmed();
}

// Takes a time column in whichever form the driver delivers it: a time, a text or a full date and
// time. Null or unreadable text gives an invalid QTime, which callers must test with isValid
// before formatting.
QTime HoraValor(const QVariant& V)
{
    if (V.isNull())
        return QTime();
    if (V.typeId() == QMetaType::QTime)
        return V.toTime();
    // Only the first eight characters are read, so fractions of a second do not spoil the parse:
    // "08:30:15.000" gives 08:30:15.
    if (V.typeId() == QMetaType::QString)
        return QTime::fromString(V.toString().left(8), QStringLiteral("HH:mm:ss"));
    return V.toDateTime().time();
}

// Today at midnight, so that the date columns carry no time of day; the time goes to its own
// column.
QDateTime Hoy()
{
    return QDateTime(QDate::currentDate(), QTime(0, 0));
}

QTime Ahora()
{
    // Milliseconds are dropped so the stored time equals the text shown: 10:15:30.482 becomes
    // 10:15:30.
    const QTime t = QTime::currentTime();
    return QTime(t.hour(), t.minute(), t.second());
}

} // namespace tfFactExpt

using namespace tfFactExpt;

// Builds the three tabs and the buttons but reads no data, since NumeroAlbaran is still 0 here.
// InizializaDatos fills the controls afterwards and decides which of them can be used.
TfFACTEXPT::TfFACTEXPT(QWidget* Parent)
    : TDialogoModal(TfGENEINIC::Instancia(), QStringLiteral("fFACTEXPT"), Titulo(), Parent)
{
    auto* raiz = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheetGeneral = new QWidget(this);
    TabSheetGeneral->setObjectName(QStringLiteral("TabSheetGeneral"));
    auto* rejilla = new QGridLayout(TabSheetGeneral);
    int fila = 0;
    // Each call fills the next grid row, with the label in column 0 and the controls from column 1
    // on. The order of the calls is therefore the order on screen. Adding a control to the grid
    // also moves it from the dialog to the tab page as its parent.
    const auto linea = [&](const QString& Titulo, std::initializer_list<QWidget*> Controles) {
        rejilla->addWidget(new QLabel(Titulo, TabSheetGeneral), fila, 0);
        int col = 1;
        for (QWidget* c : Controles)
            rejilla->addWidget(c, fila, col++);
        ++fila;
    };
    EditNumeroAlbaran = Edit("EditNumeroAlbaran", true);
    EditCodigoTransporte = Edit("EditCodigoTransporte", true);
    EditNombreTransporte = Edit("EditNombreTransporte", true);
    EditNombre = Edit("EditNombre", true);
    EditRazonSocial = Edit("EditRazonSocial", true);
    EditDireccion = Edit("EditDireccion", true);
    EditCodigoPostal = Edit("EditCodigoPostal", true);
    EditPoblacion = Edit("EditPoblacion", true);
    EditProvincia = Edit("EditProvincia", true);
    EditPais = Edit("EditPais", true);
    EditTipoPortes = Edit("EditTipoPortes", true);
    EditNumeroBultos = Edit("EditNumeroBultos", true);
    EditPesoBruto = Edit("EditPesoBruto", true);
    EditIdEnvio = Edit("EditIdEnvio", true);
    EditFechaSolicitudEnvio = Edit("EditFechaSolicitudEnvio", true);
    EditHoraSolicitudEnvio = Edit("EditHoraSolicitudEnvio", true);
    EditSituacionEnvio = Edit("EditSituacionEnvio", true);
    EditIdEtiquetasEnvio = Edit("EditIdEtiquetasEnvio", true);
    // The edits created as not read-only from here on are the ones Editable later locks and
    // unlocks; those above only display the row.
    EditFechaTransporte = Edit("EditFechaTransporte", false);
    EditHoraTransporte = Edit("EditHoraTransporte", false);
    // With this mask an unfilled field reads as "::" rather than as empty text, which is why the
    // code checks whether the time parses instead of testing isEmpty.
    EditHoraTransporte->setInputMask(QStringLiteral("99:99:99;_"));
    EditTipoServicio = Edit("EditTipoServicio", false);
    EditTipoEnvio = Edit("EditTipoEnvio", false);
    EditTipoEtiqueta = Edit("EditTipoEtiqueta", false);
    linea(QStringLiteral("Nº Albarán"), {EditNumeroAlbaran});
    linea(QStringLiteral("Transportista"), {EditCodigoTransporte, EditNombreTransporte});
    linea(QStringLiteral("Nombre"), {EditNombre, EditRazonSocial});
    linea(QStringLiteral("Dirección"), {EditDireccion, EditCodigoPostal});
    linea(QStringLiteral("Población"), {EditPoblacion, EditProvincia, EditPais});
    linea(QStringLiteral("Portes / Bultos / Peso"), {EditTipoPortes, EditNumeroBultos, EditPesoBruto});
    linea(QStringLiteral("Fecha / Hora Transporte"), {EditFechaTransporte, EditHoraTransporte});
    linea(QStringLiteral("Tipo Servicio"), {EditTipoServicio});
    linea(QStringLiteral("Tipo Envío"), {EditTipoEnvio});
    linea(QStringLiteral("Tipo Etiqueta"), {EditTipoEtiqueta});
    linea(QStringLiteral("Nº Envío Transportista"), {EditIdEnvio});
    linea(QStringLiteral("Fecha / Hora Solicitud"), {EditFechaSolicitudEnvio, EditHoraSolicitudEnvio});
    linea(QStringLiteral("Situación"), {EditSituacionEnvio});
    linea(QStringLiteral("Código Barras"), {EditIdEtiquetasEnvio});
    pbBuscar_TiposServicio = new QPushButton(QStringLiteral("..."), TabSheetGeneral);
    pbBuscar_TiposServicio->setObjectName(QStringLiteral("pbBuscar_TiposServicio"));
    pbBuscar_TiposServicio->setToolTip(QStringLiteral("Consultar Tipos de Servicio"));
    // The handler is given by name as text, so the compiler will not notice if the method is
    // renamed; both must be changed together.
    ConectarBoton(pbBuscar_TiposServicio, QStringLiteral("pbBuscar_TiposServicioClick"));
    pbIrA_GuardarTipoServicioEnCliente = new QPushButton(QStringLiteral("Cliente"), TabSheetGeneral);
    pbIrA_GuardarTipoServicioEnCliente->setObjectName(QStringLiteral("pbIrA_GuardarTipoServicioEnCliente"));
    pbIrA_GuardarTipoServicioEnCliente->setToolTip(QStringLiteral("Guardar el tipo de servicio en el cliente"));
    ConectarBoton(pbIrA_GuardarTipoServicioEnCliente, QStringLiteral("pbIrA_GuardarTipoServicioEnClienteClick"));
    // Row 7 is the "Tipo Servicio" line, the eighth call to linea counting from 0, and column 1
    // already holds its edit. Adding or removing a line above it means changing this number here
    // and in the next statement.
    rejilla->addWidget(pbBuscar_TiposServicio, 7, 2);
    rejilla->addWidget(pbIrA_GuardarTipoServicioEnCliente, 7, 3);
    PageControl1->addTab(TabSheetGeneral, QStringLiteral("General"));

    TabSheetDatosAuxiliares = new QWidget(this);
    TabSheetDatosAuxiliares->setObjectName(QStringLiteral("TabSheetDatosAuxiliares"));
    auto* auxiliares = new QVBoxLayout(TabSheetDatosAuxiliares);
    EditCfgEtiquetaServicioWeb = new QPlainTextEdit(TabSheetDatosAuxiliares);
    EditCfgEtiquetaServicioWeb->setObjectName(QStringLiteral("EditCfgEtiquetaServicioWeb"));
    auxiliares->addWidget(EditCfgEtiquetaServicioWeb);
    PageControl1->addTab(TabSheetDatosAuxiliares, QStringLiteral("Datos Auxiliares"));

    TabSheetMensajes = new QWidget(this);
    TabSheetMensajes->setObjectName(QStringLiteral("TabSheetMensajes"));
    auto* mensajes = new QVBoxLayout(TabSheetMensajes);
    MemoMensajes = new QPlainTextEdit(TabSheetMensajes);
    MemoMensajes->setObjectName(QStringLiteral("MemoMensajes"));
    MemoMensajes->setReadOnly(true);
    mensajes->addWidget(MemoMensajes);
    PageControl1->addTab(TabSheetMensajes, QStringLiteral("Mensajes"));
    raiz->addWidget(PageControl1, 1);

    auto* botones = new QHBoxLayout();
    const auto boton = [&](const char* Nombre, const QString& Texto, const QString& Pista, const char* Manejador) {
        auto* b = new QPushButton(Texto, this);
        b->setObjectName(QLatin1String(Nombre));
        b->setToolTip(Pista);
        ConectarBoton(b, QLatin1String(Manejador));
        botones->addWidget(b);
        return b;
    };
    pbEnviar = boton("pbEnviar", QStringLiteral("&Enviar"),
                     QStringLiteral("Enviar los datos para generar la etiqueta del transportista"), "pbEnviarClick");
    pbEliminar = boton("pbEliminar", QStringLiteral("Eli&minar"), QStringLiteral("Eliminar el envío"),
                       "pbEliminarClick");
    pbImprimir = boton("pbImprimir", QStringLiteral("Im&primir"), QStringLiteral("Imprimir etiqueta"),
                       "pbImprimirClick");
    botones->addStretch(1);
    pbSalir = boton("pbSalir", QStringLiteral("&Salir"), QStringLiteral("Salir"), "pbSalirClick");
    raiz->addLayout(botones);

    // Leaving one of these three edits stores its value in the shipment parameters. The handlers
    // are looked up by name at run time, so they must stay Q_INVOKABLE and keep the default for
    // Sender; without it there would be no version without arguments to call.
    for (auto [edit, manejador] : {std::pair{EditTipoServicio, "EditTipoServicioExit"},
                                   std::pair{EditTipoEnvio, "EditTipoEnvioExit"},
                                   std::pair{EditTipoEtiqueta, "EditTipoEtiquetaExit"}}) {
        const QString m = QLatin1String(manejador);
        fw::ui::AlEvento(edit, QEvent::FocusOut, [this, m] { QMetaObject::invokeMethod(this, m.toLatin1()); });
    }
    fw::ui::AlEvento(EditCfgEtiquetaServicioWeb, QEvent::FocusOut, [this] { EditCfgEtiquetaServicioWebExit(); });
    resize(760, 560);
    if (fServicios)
        TfGENEINIC::AsignarTecladoEstandar(*this);
    OcultarMensajes();
    PageControl1->setCurrentWidget(TabSheetGeneral);
}

// Creates an edit owned by the dialog until a layout takes it over. The object name is set so the
// control can be found by name.
QLineEdit* TfFACTEXPT::Edit(const char* Nombre, bool SoloLectura)
{
    auto* e = new QLineEdit(this);
    e->setObjectName(QLatin1String(Nombre));
    e->setReadOnly(SoloLectura);
    return e;
}

// Reads the web service settings of the carrier in fCodigoTransporte, so LeerFila must have run
// first. Without a connection, or with a null column, the result is empty.
QString TfFACTEXPT::ConfiguracionTransportista() const
{
    fw::db::TDbConnection* c = TMDServiciosWeb::Conexion();
    return c ? Texto(c->Scalar(QStringLiteral("SELECT CfgServicioWeb FROM TRANSPRT WHERE Codigo = ?"),
                               {fCodigoTransporte}))
             : QString();
}

// Reloads the row into the fields and the edits, overwriting what was typed there; call
// GrabarPendiente first if that text matters. The service, shipment and label type edits are left
// alone, because they come from the parameters and not from columns of their own.
void TfFACTEXPT::LeerFila()
{
    fw::db::TDbConnection* c = TMDServiciosWeb::Conexion();
    if (!c)
        return;
    // The callback reads the columns by position, so the SELECT list, the count of 21 and the
    // indexes v[0] to v[20] must change together. The outer join keeps a note whose carrier code
    // has no TRANSPRT row; its carrier name is then blank.
    c->ReadRows(QStringLiteral("SELECT A.CodigoTransporte, A.Nombre, A.RazonSocial, A.Direccion, A.CodigoPostal, "
                               "A.Poblacion, A.Provincia, A.CodigoPais, A.TipoPortes, A.NumeroBultos, A.PesoBruto, "
                               "A.IdEnvio, A.FechaSolicitudEnvio, A.HoraSolicitudEnvio, A.SituacionEnvio, "
                               "A.IdEtiquetasEnvio, A.FechaTransporte, A.HoraTransporte, A.CfgEtiquetaServicioWeb, "
                               "A.CodigoCliente, T.Nombre FROM ALBARAN A LEFT OUTER JOIN TRANSPRT T "
                               "ON T.Codigo = A.CodigoTransporte WHERE A.NumeroAlbaran = ?"),
                {NumeroAlbaran}, 21, [&](const QVariant* v) {
                    fCodigoTransporte = v[0].toInt();
                    EditCodigoTransporte->setText(QString::number(fCodigoTransporte));
                    EditNombre->setText(Texto(v[1]));
                    EditRazonSocial->setText(Texto(v[2]));
                    EditDireccion->setText(Texto(v[3]));
                    EditCodigoPostal->setText(Texto(v[4]));
                    EditPoblacion->setText(Texto(v[5]));
                    EditProvincia->setText(Texto(v[6]));
                    EditPais->setText(Texto(v[7]));
                    EditTipoPortes->setText(Texto(v[8]));
                    // A null quantity is shown blank, so it can be told from a real 0.
                    EditNumeroBultos->setText(v[9].isNull() ? QString() : fw::NumeroGeneralRegional(v[9].toDouble()));
                    EditPesoBruto->setText(v[10].isNull() ? QString() : fw::NumeroGeneralRegional(v[10].toDouble()));
                    fIdEnvio = Texto(v[11]);
                    EditIdEnvio->setText(fIdEnvio);
                    EditFechaSolicitudEnvio->setText(v[12].isNull() ? QString()
                                                                    : fw::FechaRegional(v[12].toDateTime().date()));
                    const QTime solicitud = HoraValor(v[13]);
                    EditHoraSolicitudEnvio->setText(solicitud.isValid() ? solicitud.toString(QStringLiteral("HH:mm:ss"))
                                                                        : QString());
                    fSituacion = Texto(v[14]);
                    EditSituacionEnvio->setText(fSituacion);
                    EditIdEtiquetasEnvio->setText(Texto(v[15]));
                    EditFechaTransporte->setText(v[16].isNull() ? QString()
                                                                : fw::FechaRegional(v[16].toDateTime().date()));
                    const QTime hora = HoraValor(v[17]);
                    EditHoraTransporte->setText(hora.isValid() ? hora.toString(QStringLiteral("HH:mm:ss")) : QString());
                    // Kept untrimmed, unlike the other texts: this is a block of "key=value" lines
                    // that is written back whole, and its line ends must survive.
                    fParametros = v[18].isNull() ? QString() : v[18].toString();
                    EditCfgEtiquetaServicioWeb->setPlainText(fParametros);
                    fCodigoCliente = v[19].toInt();
                    EditNombreTransporte->setText(Texto(v[20]));
                });
    EditNumeroAlbaran->setText(QString::number(NumeroAlbaran));
}

// Locks or unlocks what the user may change before sending. The read-only flag is also the rule
// the saving methods follow: GrabarPendiente looks at the date edit, GrabarClaveParametros at its
// own edit.
void TfFACTEXPT::Editable(bool Si)
{
    for (QLineEdit* e : {EditFechaTransporte, EditHoraTransporte, EditTipoServicio, EditTipoEnvio, EditTipoEtiqueta})
        e->setReadOnly(!Si);
    EditCfgEtiquetaServicioWeb->setReadOnly(!Si);
}

// Brings the dialog into line with the stored row. It runs at opening and again after a send or a
// cancellation, so buttons and locks follow the database and not what the handler expected. For a
// note that can still be sent it also writes to the row.
void TfFACTEXPT::InizializaDatos()
{
    fw::db::TDbConnection* c = TMDServiciosWeb::Conexion();
    if (!c)
        return;
    LeerFila();
    // Must come after LeerFila, which sets the carrier code this lookup uses.
    const QString cfg = ConfiguracionTransportista();
    ProveedorServicio = TMDServiciosWeb::ValorConfiguracion(cfg, QStringLiteral("ProveedorServicio"));
    ValidarTipoServicio = TMDServiciosWeb::ValorConfiguracion(cfg, QStringLiteral("ValidarTipoServicio"));
    // A carrier that says nothing about it requires a service type; pbEnviarClick enforces this.
    if (ValidarTipoServicio.isEmpty())
        ValidarTipoServicio = QStringLiteral("SI");
    if (!fSituacion.isEmpty() && fSituacion != kIncorrecta) {
        // A shipment exists (or was recorded without a carrier).
        pbEnviar->setEnabled(false);
        pbEliminar->setEnabled(true);
        pbImprimir->setEnabled(true);
        Editable(false);
    } else {
        pbEnviar->setEnabled(true);
        pbImprimir->setEnabled(false);
        // A note marked as failed may still hold a shipment number. It can then be cancelled, and
        // pbEnviarClick refuses a new send until that number is gone.
        pbEliminar->setEnabled(!fIdEnvio.isEmpty());
        Editable(true);
        // The current time is the proposal unless the carrier has a fixed one configured. An
        // unreadable setting leaves the current time in place.
        QTime hora = Ahora();
        const QString configurada = TMDServiciosWeb::ValorConfiguracion(cfg, QStringLiteral("HoraTransporte")).trimmed();
        if (!configurada.isEmpty()) {
            // The length picks the format: "8:30" and "16:00" have at most five characters and are
            // read as hours and minutes, while "16:00:00" has eight and is read with seconds.
            const QTime t = QTime::fromString(configurada, configurada.size() > 5 ? QStringLiteral("H:mm:ss")
                                                                                   : QStringLiteral("H:mm"));
            if (t.isValid())
                hora = t;
        }
        // Stored parameters win; the carrier's initial ones are used only for a note that has
        // none.
        if (fParametros.isEmpty()) {
            fParametros = TMDServiciosWebPlantilla::ParametrosIniciales(cfg);
            // Still empty means the carrier gives no parameters to edit, so those controls are
            // locked again after Editable opened them. Date and time stay open, and pbEnviarClick
            // will take its branch without a web service.
            if (fParametros.isEmpty()) {
                for (QLineEdit* e : {EditTipoServicio, EditTipoEnvio, EditTipoEtiqueta})
                    e->setReadOnly(true);
                EditCfgEtiquetaServicioWeb->setReadOnly(true);
            }
        }
        // Opening the dialog stores the proposed date, time and parameters.
        c->Exec(QStringLiteral("UPDATE ALBARAN SET FechaTransporte = ?, HoraTransporte = ?, "
                               "CfgEtiquetaServicioWeb = ? WHERE NumeroAlbaran = ?"),
                {Hoy(), hora, fParametros, NumeroAlbaran});
        // The edits repeat what was just stored, because LeerFila ran before the update and showed
        // the older values.
        EditFechaTransporte->setText(fw::FechaRegional(QDate::currentDate()));
        EditHoraTransporte->setText(hora.toString(QStringLiteral("HH:mm:ss")));
        EditCfgEtiquetaServicioWeb->setPlainText(fParametros);
    }
    // These three edits are views of keys inside fParametros, not of columns, so they are filled
    // once the parameters are settled.
    EditTipoEtiqueta->setText(TMDServiciosWeb::ValorLineas(fParametros, QStringLiteral("TipoEtiqueta")));
    EditTipoServicio->setText(TMDServiciosWeb::ValorLineas(fParametros, QStringLiteral("TipoServicio")));
    EditTipoEnvio->setText(TMDServiciosWeb::ValorLineas(fParametros, QStringLiteral("TipoEnvio")));
    // Only a note without any state gets the proposal; after a failed send the values from its
    // parameters stay in the edits.
    if (fSituacion.isEmpty()) {
        // The customer's usual service and kind are proposed in the edits;
        // the parameters take them when the edits are left.
        const QString cliente =
            TMDFacturacion::GetValorInstruccionCliente(fCodigoCliente, QStringLiteral("TipoServicioTransporte"));
        if (!cliente.isEmpty()) {
            QString servicio, envio;
            // The stored instruction is a comma-separated pair, service first and kind second:
            // "A,B" proposes service A and kind B.
            ExtraerToken(0, cliente, QStringLiteral(","), servicio);
            ExtraerToken(1, cliente, QStringLiteral(","), envio);
            EditTipoServicio->setText(servicio);
            EditTipoEnvio->setText(envio);
        }
    }
}

// Writes one edit back as a "key=value" line of the parameters, in memory, in the row and in the
// memo. It does nothing for a locked edit or an unchanged value, so merely tabbing through the
// fields causes no update.
void TfFACTEXPT::GrabarClaveParametros(const QString& Clave, QLineEdit* EditClave)
{
    if (EditClave->isReadOnly())
        return;
    const QString texto = EditClave->text();
    const QStringList lineas = LineasTexto(fParametros);
    // The key is searched for separately so that a key present with an empty value can be told
    // from one that is missing.
    bool existe = false;
    // Only the text before the first "=" is compared, ignoring case: "tipoenvio=A=B" matches
    // TipoEnvio.
    for (const QString& l : lineas)
        if (l.section(u'=', 0, 0).compare(Clave, Qt::CaseInsensitive) == 0)
            existe = true;
    if (existe && TMDServiciosWeb::ValorLineas(fParametros, Clave) == texto)
        return;
    // Leaving an empty edit whose key does not exist must not add a line such as "TipoEnvio=" to
    // the parameters. Clearing a key that does exist goes on and is saved.
    if (!existe && texto.isEmpty())
        return;
    AsignarValorTexto(Clave, texto, fParametros);
    if (fw::db::TDbConnection* c = TMDServiciosWeb::Conexion())
        c->Exec(QStringLiteral("UPDATE ALBARAN SET CfgEtiquetaServicioWeb = ? WHERE NumeroAlbaran = ?"),
                {fParametros, NumeroAlbaran});
    // The memo has to follow, or GrabarPendiente would find it different from fParametros, take
    // the old text for a user edit and undo this change.
    EditCfgEtiquetaServicioWeb->setPlainText(fParametros);
}

void TfFACTEXPT::EditTipoServicioExit(QObject*)
{
    GrabarClaveParametros(QStringLiteral("TipoServicio"), EditTipoServicio);
}

void TfFACTEXPT::EditTipoEnvioExit(QObject*)
{
    GrabarClaveParametros(QStringLiteral("TipoEnvio"), EditTipoEnvio);
}

void TfFACTEXPT::EditTipoEtiquetaExit(QObject*)
{
    GrabarClaveParametros(QStringLiteral("TipoEtiqueta"), EditTipoEtiqueta);
}

// The opposite direction to GrabarClaveParametros: the memo is taken into fParametros first, and
// only then are the three edits read again from it.
void TfFACTEXPT::EditCfgEtiquetaServicioWebExit(QObject*)
{
    GrabarPendiente();
    EditTipoServicio->setText(TMDServiciosWeb::ValorLineas(fParametros, QStringLiteral("TipoServicio")));
    EditTipoEnvio->setText(TMDServiciosWeb::ValorLineas(fParametros, QStringLiteral("TipoEnvio")));
    EditTipoEtiqueta->setText(TMDServiciosWeb::ValorLineas(fParametros, QStringLiteral("TipoEtiqueta")));
}

// Takes what is on screen into fParametros and the row. The date and time edits have no exit
// handler, so typed values reach the database through this method, called on sending, on asking
// for service types and on leaving the memo.
void TfFACTEXPT::GrabarPendiente()
{
    // The date edit stands for the whole dialog here: it is locked when a shipment is recorded,
    // and the data sent must then not be overwritten.
    if (EditFechaTransporte->isReadOnly())
        return;
    fw::db::TDbConnection* c = TMDServiciosWeb::Conexion();
    if (!c)
        return;
    QDate fecha;
    const bool hayFecha = fw::LeerFechaRegional(EditFechaTransporte->text().trimmed(), fecha) && fecha.isValid();
    const QTime hora = QTime::fromString(EditHoraTransporte->text().trimmed(), QStringLiteral("HH:mm:ss"));
    // When the memo is locked, fParametros is not taken from it and is written back as it was.
    if (!EditCfgEtiquetaServicioWeb->isReadOnly()) {
        // The memo shows lines with LF; the parameters keep CR LF.
        QString memo = EditCfgEtiquetaServicioWeb->toPlainText();
        memo.remove(u'\r');
        QString actual = fParametros;
        actual.remove(u'\r');
        // Both sides are compared without CR, so the memo's different line ends do not count as an
        // edit. The memo has no CR left at this point, so "A=1\nB=2" becomes "A=1\r\nB=2" with no
        // doubled CR.
        if (memo != actual)
            fParametros = memo.replace(u'\n', QStringLiteral("\r\n"));
    }
    // A date or time that does not read is empty: the send asks for it.
    c->Exec(QStringLiteral("UPDATE ALBARAN SET FechaTransporte = ?, HoraTransporte = ?, CfgEtiquetaServicioWeb = ? "
                           "WHERE NumeroAlbaran = ?"),
            {hayFecha ? QVariant(QDateTime(fecha, QTime(0, 0))) : QVariant(QMetaType(QMetaType::QDateTime)),
             hora.isValid() ? QVariant(hora) : QVariant(QMetaType(QMetaType::QTime)), fParametros, NumeroAlbaran});
}

// The tab is made visible before it is selected, since it is normally hidden. InizializaDatos does
// not touch the tabs, so the message stays on screen when a handler reloads afterwards.
void TfFACTEXPT::MostrarMensajes(const QString& Texto)
{
    MemoMensajes->setPlainText(Texto);
    PageControl1->setTabVisible(PageControl1->indexOf(TabSheetMensajes), true);
    PageControl1->setCurrentWidget(TabSheetMensajes);
}

void TfFACTEXPT::OcultarMensajes()
{
    // The tab is hidden and not removed, so indexOf still finds it when the next message has to be
    // shown.
    PageControl1->setTabVisible(PageControl1->indexOf(TabSheetMensajes), false);
}

// Works out the note's totals again on each call, so the carrier is given the amount as it stands
// at that moment.
double TfFACTEXPT::CalcularTotal() const
{
    TTotalesAlbaran totales{};
    TMDFacturacion::CalculaTotalesAlbaran(NumeroAlbaran, QStringLiteral("Todo"), false, totales);
    return totales[kTotalAlbaran];
}

// Saves, reloads, checks, sends and then refreshes the dialog. The checks run on the reloaded row,
// so a shipment recorded elsewhere since the dialog was opened is noticed too.
void TfFACTEXPT::pbEnviarClick(QObject*)
{
    // Must come before LeerFila, which would otherwise replace the typed date, time and parameters
    // with the stored ones.
    GrabarPendiente();
    OcultarMensajes();
    LeerFila();
    fw::db::TDbConnection* c = TMDServiciosWeb::Conexion();
    if (!c)
        return;
    QDate fecha;
    // A value such as 25:00:00 was stored as null by GrabarPendiente and came back blank from
    // LeerFila, so it ends here with the request to fill it in.
    if (!fw::LeerFechaRegional(EditFechaTransporte->text().trimmed(), fecha)
        || !QTime::fromString(EditHoraTransporte->text().trimmed(), QStringLiteral("HH:mm:ss")).isValid()) {
        MensajeAviso(QStringLiteral("Es necesario rellenar la Fecha/Hora de transporte."));
        return;
    }
    // The service type matters only when there are parameters, that is, when a web service will be
    // asked, and when the carrier's settings have not turned the check off.
    if (!fParametros.trimmed().isEmpty() && EditTipoServicio->text().isEmpty()
        && ValidarTipoServicio == QLatin1String("SI")) {
        MensajeAviso(QStringLiteral("Es necesario rellenar el Tipo de Servicio."));
        return;
    }
    if (!fIdEnvio.isEmpty()) {
        MensajeAviso(QStringLiteral("Ya hay una expedición para este registro. Elimínela para crear una nueva."));
        return;
    }
    // Records the outcome together with the moment of the request; used for a failed send and for
    // one without a web service.
    const auto marcar = [&](const QString& Situacion) {
        c->Exec(QStringLiteral("UPDATE ALBARAN SET SituacionEnvio = ?, FechaSolicitudEnvio = ?, "
                               "HoraSolicitudEnvio = ? WHERE NumeroAlbaran = ?"),
                {Situacion, Hoy(), Ahora(), NumeroAlbaran});
    };
    if (!fParametros.trimmed().isEmpty()) {
        TotalAlbaran = CalcularTotal();
        QString resultado;
        {
            TRelojArena reloj;
            TMDServiciosWeb::Instancia().GenerarExpedicion(NumeroAlbaran, fCodigoTransporte, resultado, fParametros,
                                                           TotalAlbaran);
        }
        // The carrier module reports through the start of the text. An error marks the note so it
        // can be sent again; a warning is only shown and the state is not touched here. With
        // neither, InizializaDatos shows whatever the row now holds.
        if (resultado.startsWith(QLatin1String("Error:"))) {
            marcar(kIncorrecta);
            MostrarMensajes(resultado);
        } else if (resultado.startsWith(QLatin1String("Advertencia:"))) {
            MostrarMensajes(resultado);
        }
    } else {
        // No web service: recorded here, the program's own labels printed.
        marcar(kIndefinida);
        ListarEtiquetasEnvioDirecto(NumeroAlbaran);
    }
    InizializaDatos();
}

// Cancels in one of two ways: a shipment recorded without a web service is cleared in the row
// alone, while others are cancelled through the carrier module. LeerFila runs first so the choice
// rests on the stored state.
void TfFACTEXPT::pbEliminarClick(QObject*)
{
    OcultarMensajes();
    LeerFila();
    fw::db::TDbConnection* c = TMDServiciosWeb::Conexion();
    if (!c)
        return;
    QString respuesta;
    if (fSituacion == kIndefinida) {
        MensajeConfirmacion(QStringLiteral("¿Está seguro de querer eliminar la expedición?"), QStringLiteral("NO"),
                            respuesta);
        if (respuesta == QLatin1String("NO"))
            return;
        // With the state blank again, InizializaDatos treats the note as never sent: it unlocks
        // the edits and proposes date, time and the customer's usual service.
        c->Exec(QStringLiteral("UPDATE ALBARAN SET SituacionEnvio = '', FechaSolicitudEnvio = NULL, "
                               "HoraSolicitudEnvio = NULL WHERE NumeroAlbaran = ?"),
                {NumeroAlbaran});
        InizializaDatos();
        return;
    }
    // Without a shipment number there is normally nothing to cancel. The two providers named here
    // are let through without one. ProveedorServicio comes from the last InizializaDatos.
    if (fIdEnvio.isEmpty() && ProveedorServicio != QLatin1String("DACHSER")
        && ProveedorServicio != QLatin1String("ARGITRANSRDA")) {
        MensajeAviso(QStringLiteral("No hay datos de expedición en este registro."));
        return;
    }
    MensajeConfirmacion(QStringLiteral("¿Está seguro de querer eliminar la expedición en el transportista?"),
                        QStringLiteral("NO"), respuesta);
    if (respuesta == QLatin1String("NO"))
        return;
    QString resultado;
    {
        TRelojArena reloj;
        TMDServiciosWeb::Instancia().EliminarExpedicion(NumeroAlbaran, fCodigoTransporte, resultado, fIdEnvio);
    }
    // An error goes to the messages tab, where a long text can be read. A warning is shown in a
    // box without its prefix, and anything else counts as success.
    if (resultado.startsWith(QLatin1String("Error:")))
        MostrarMensajes(resultado);
    else if (resultado.startsWith(QLatin1String("Advertencia:")))
        MensajeAviso(QString(resultado).remove(QStringLiteral("Advertencia:")));
    else
        MensajeInformacion(QStringLiteral("Expedición eliminada correctamente."));
    InizializaDatos();
}

void TfFACTEXPT::pbImprimirClick(QObject*)
{
    LeerFila();
    // Labels from the carrier are expected only for a correct shipment. Otherwise the program
    // prints its own and the dialog closes, whereas after printing carrier labels it stays open.
    if (fSituacion != kCorrecta) {
        ListarEtiquetasEnvioDirecto(NumeroAlbaran);
        SetModalResult(mrCancel);
        return;
    }
    fw::db::TDbConnection* c = TMDServiciosWeb::Conexion();
    if (!c || !ModuloDatos)
        return;
    const QString cfg = ConfiguracionTransportista();
    const QString impresora = TMDServiciosWeb::GetImpresoraEtiquetas(cfg, NumeroAlbaran);
    QList<QPair<QString, QString>> etiquetas;
    // The labels are the note's stored objects whose name contains "Etiqueta-", printed in order
    // of IdObjeto. The list is collected first, so files are fetched and printed after the query
    // has finished. The type is put in capitals so that "pdf" and "PDF" are treated alike.
    c->ReadRows(QStringLiteral("SELECT IdObjeto, TipoObjeto FROM BLOBTAB WHERE NombreTabla = 'ALBARAN' "
                               "AND ClaveTabla = ? AND Nombre LIKE '%Etiqueta-%' ORDER BY IdObjeto"),
                {QString::number(NumeroAlbaran)}, 2,
                [&](const QVariant* v) { etiquetas.append({v[0].toString(), v[1].toString().toUpper()}); });
    for (const auto& [id, tipo] : etiquetas) {
        const QString archivo =
            ModuloDatos->GetArchivoEnBLOBTAB(QStringLiteral("ALBARAN"), QString::number(NumeroAlbaran), id, QString());
        // A label whose file could not be produced is skipped and the rest are still printed.
        if (archivo.isEmpty())
            continue;
        QString motivo;
        bool ok;
        if (tipo == QLatin1String("PDF")) {
            ok = TMDServiciosWeb::ImprimirEtiquetaPDF(archivo, impresora, motivo);
        } else {
            // The block closes the file before it is removed below; some platforms, Windows among
            // them, refuse to delete an open file.
            QFile f(archivo);
            ok = f.open(QIODevice::ReadOnly) && TMDServiciosWeb::ImprimirEtiquetaTexto(f.readAll(), impresora, motivo);
        }
        // The file is a working copy taken from the database, so it goes whether or not printing
        // succeeded. A failed label is reported and the loop carries on with the next.
        QFile::remove(archivo);
        if (!ok)
            MensajeAviso(motivo);
    }
}

// Asks the carrier which services it offers for this note. Pending edits are saved first so that
// the question uses the parameters as they are on screen.
void TfFACTEXPT::pbBuscar_TiposServicioClick(QObject*)
{
    GrabarPendiente();
    QString resultado;
    {
        TRelojArena reloj;
        TMDServiciosWeb::Instancia().ConsultarTiposServicio(NumeroAlbaran, fCodigoTransporte, resultado, fParametros,
                                                            CalcularTotal());
    }
    if (resultado.contains(QLatin1String("Error:"))) {
        MensajeAviso(resultado);
        return;
    }
    if (resultado == kNoHayServicio) {
        MensajeAviso(QStringLiteral("El transportista no tiene opción para consultar los tipos de servicio"));
        return;
    }
    // A line break means several options, so the user picks one; a single option is used directly.
    if (resultado.contains(QLatin1String("\r\n"))) {
        resultado = PuertaPantallas().SeleccionOpciones(
            QStringLiteral("Titulo=Seleccion de Tipo de Servicio\r\nFormato=0,0,300,0"), resultado);
    }
    // An option reads as code, hyphen, description, and only the code is kept: "24-Urgente" gives
    // "24".
    EditTipoServicio->setText(resultado.section(u'-', 0, 0));
    // Setting the text does not store it. With the focus placed here, leaving the edit runs
    // EditTipoServicioExit, which writes the value to the parameters.
    EditTipoServicio->setFocus();
}

void TfFACTEXPT::pbIrA_GuardarTipoServicioEnClienteClick(QObject*)
{
    QString respuesta;
    MensajeConfirmacion(QStringLiteral("¿Está seguro de querer guardar el tipo de servicio en el cliente?"),
                        QStringLiteral("NO"), respuesta);
    // Here only an explicit "SI" goes on, while the cancellation questions stop only on "NO".
    if (respuesta != QLatin1String("SI") || !ModuloDatos)
        return;
    // This is the key InizializaDatos asks for when it proposes the service on a note not yet
    // sent. The text is taken from the edit as it stands.
    ModuloDatos->SetValorInstruccionTabla(QStringLiteral("CLIENTE"), QString::number(fCodigoCliente),
                                          QStringLiteral("TipoServicioTransporte"), EditTipoServicio->text());
}

void TfFACTEXPT::pbSalirClick(QObject*)
{
    SetModalResult(mrCancel);
}
