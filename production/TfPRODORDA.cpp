// The release form: the window, its defaults and the launch.
#include "production/TfPRODORDA.h"

#include "common/services/TfGENEINIC.h"
#include "data/TModuloDatos.h"
#include "data/ValoresInicialesProgramas.h"
#include "helpers/Mensajes.h"
#include "helpers/Numeros.h"
#include "platform/db/DbConnection.h"
#include "platform/db/ValoresLeidos.h"
#include "platform/format/Regional.h"
#include "production/ConsultasFormularios.h"
#include "production/TMDProduccion.h"
#include "production/TfPRODLANZ.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace tfPRODORDA {

// Builds the work-order window in code, sets its defaults from the company's parameter tables and
// turns the fields into an order. "&Conforme" runs the full check and then Lanzar, which removes a
// reservation, calls the launch engine, copies the route's documents and commits; only then are
// the prints offered and the form emptied. Listando is raised for the whole launch and keeps out
// both a second launch and a close. Field events arrive through eventFilter, which finds the
// handler of a field being left by its object name, so the names given in the constructor are part
// of the logic.
const QString kSituacionReservadaOrda = QStringLiteral("Reservada");
const QString kOrdenNoLanzada = QStringLiteral("¡ No se ha podido lanzar la orden !");

QLineEdit* EditOrda(QWidget* Padre, const char* Nombre, int Limite, bool SoloLectura = false)
{
    auto* e = new QLineEdit(Padre);
    e->setObjectName(QLatin1String(Nombre));
    // A limit of 0 keeps Qt's default length; the read-only description fields use it. Qt applies
    // a limit to setText as well as to typing, so text set from code is cut to it too.
    if (Limite > 0)
        e->setMaxLength(Limite);
    e->setReadOnly(SoloLectura);
    return e;
}

QComboBox* ListaOrda(QWidget* Padre, const char* Nombre, bool Editable, const QStringList& Elementos = {})
{
    auto* c = new QComboBox(Padre);
    c->setObjectName(QLatin1String(Nombre));
    // An editable list owns a lineEdit(); the others return null there. EditTipoOrden, EditVersion
    // and EditCodRuta must stay editable, because the constructor uses their editors.
    c->setEditable(Editable);
    c->addItems(Elementos);
    return c;
}

QCheckBox* OpcionOrda(QWidget* Padre, const char* Nombre, const QString& Texto)
{
    auto* c = new QCheckBox(Texto, Padre);
    c->setObjectName(QLatin1String(Nombre));
    return c;
}

QPushButton* BotonOrda(QWidget* Padre, const char* Nombre, const QString& Texto)
{
    auto* b = new QPushButton(Texto, Padre);
    b->setObjectName(QLatin1String(Nombre));
    return b;
}

} // namespace tfPRODORDA

using namespace tfPRODORDA;

void RegistrarLanzamientoOrdenes()
{
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfPRODORDA"), [] { return new TfPRODORDA(); });
}

TfPRODORDA::TfPRODORDA(QWidget* Parent) : fw::ui::TForm(Parent)
{
    setObjectName(QStringLiteral("fPRODORDA"));
    SetCaption(Titulo());
    auto* rejilla = new QGridLayout(this);
    int fila = 0;
    // Puts the label in Columna and the control in the next column of the current row: with
    // Columna 2 they land in columns 2 and 3. Ancho widens the control alone. fila is captured by
    // reference, so each ++fila below moves the following calls down a row.
    auto poner = [&](const QString& Etiqueta, QWidget* Control, int Columna = 0, int Ancho = 1) {
        auto* l = new QLabel(Etiqueta, this);
        l->setBuddy(Control);
        rejilla->addWidget(l, fila, Columna);
        rejilla->addWidget(Control, fila, Columna + 1, 1, Ancho);
        return l;
    };
    EditSerie = ListaOrda(this, "EditSerie", false);
    LabelSerie = poner(QStringLiteral("Serie"), EditSerie);
    EditNumeroOrden = EditOrda(this, "EditNumeroOrden", 8);
    poner(QStringLiteral("Número Orden"), EditNumeroOrden, 2);
    ++fila;
    EditTipoLanzamiento = ListaOrda(this, "EditTipoLanzamiento", false,
                                {QStringLiteral("Nivel Inmediato"), QStringLiteral("Todos los Niveles"),
                                 QStringLiteral("Ordenes Independientes")});
    poner(QStringLiteral("Tipo Lanzamiento"), EditTipoLanzamiento);
    EditFecha = EditOrda(this, "EditFecha", 10);
    poner(QStringLiteral("Fecha"), EditFecha, 2);
    ++fila;
    EditTipoOrden = ListaOrda(this, "EditTipoOrden", true);
    EditTipoOrden->lineEdit()->setMaxLength(20);
    poner(QStringLiteral("Tipo de Orden"), EditTipoOrden);
    EditDescripcion = EditOrda(this, "EditDescripcion", 40);
    poner(QStringLiteral("Descripción"), EditDescripcion, 2);
    ++fila;
    EditCodigoArticulo = EditOrda(this, "EditCodigoArticulo", 30);
    poner(QStringLiteral("Artículo"), EditCodigoArticulo);
    DescripcionArticulo = EditOrda(this, "DescripcionArticulo", 0, true);
    rejilla->addWidget(DescripcionArticulo, fila, 2, 1, 2);
    ++fila;
    EditVersion = ListaOrda(this, "EditVersion", true);
    poner(QStringLiteral("Versión"), EditVersion);
    EditCodRuta = ListaOrda(this, "EditCodRuta", true);
    poner(QStringLiteral("Ruta"), EditCodRuta, 2);
    ++fila;
    EditCantidad = EditOrda(this, "EditCantidad", 8);
    poner(QStringLiteral("Cantidad"), EditCantidad);
    EditNumeroLote = EditOrda(this, "EditNumeroLote", 20);
    poner(QStringLiteral("N.Lote/Serie"), EditNumeroLote, 2);
    ++fila;
    pbNumerosLoteReservados = BotonOrda(this, "pbNumerosLoteReservados", QStringLiteral("Reservar Números de Lote/Serie"));
    rejilla->addWidget(pbNumerosLoteReservados, fila, 3);
    ++fila;
    EditCodigoCliente = EditOrda(this, "EditCodigoCliente", 8);
    poner(QStringLiteral("Cliente"), EditCodigoCliente);
    NombreCliente = EditOrda(this, "NombreCliente", 0, true);
    rejilla->addWidget(NombreCliente, fila, 2, 1, 2);
    ++fila;
    EditNumeroPedido = EditOrda(this, "EditNumeroPedido", 100);
    poner(QStringLiteral("N.Reg.Pedido"), EditNumeroPedido, 0, 3);
    ++fila;
    EditFechaInicioPrevista = EditOrda(this, "EditFechaInicioPrevista", 10);
    poner(QStringLiteral("F.Inicio Prevista"), EditFechaInicioPrevista);
    EditFechaEntrega = EditOrda(this, "EditFechaEntrega", 10);
    poner(QStringLiteral("F.Entrega"), EditFechaEntrega, 2);
    ++fila;
    // The second item is the same constant that EsReservada compares with ORDEN.Situacion. The
    // chosen text goes to the launch as it stands, so the two must not drift apart.
    EditSituacion = ListaOrda(this, "EditSituacion", false, {QStringLiteral("Abierta"), kSituacionReservadaOrda});
    poner(QStringLiteral("Situación"), EditSituacion);
    EditCodigoAlmacen = ListaOrda(this, "EditCodigoAlmacen", false);
    poner(QStringLiteral("Almacén"), EditCodigoAlmacen, 2);
    ++fila;
    EditObservaciones = new QPlainTextEdit(this);
    EditObservaciones->setObjectName(QStringLiteral("EditObservaciones"));
    poner(QStringLiteral("Observaciones"), EditObservaciones, 0, 3);
    ++fila;
    IncluirEstructurasVar = OpcionOrda(this, "IncluirEstructurasVar", QStringLiteral("Incluir Estructuras Variables"));
    ComprobacionDisponibilidadComponentes =
        OpcionOrda(this, "ComprobacionDisponibilidadComponentes", QStringLiteral("Comprobar Disponibilidad"));
    OptimizarComponentes = OpcionOrda(this, "OptimizarComponentes", QStringLiteral("Optimizar Componentes"));
    CopiarDocEletronica = OpcionOrda(this, "CopiarDocEletronica", QStringLiteral("Copiar Doc. Electrónica de la Ruta"));
    rejilla->addWidget(IncluirEstructurasVar, fila, 0, 1, 2);
    rejilla->addWidget(ComprobacionDisponibilidadComponentes, fila, 2, 1, 2);
    ++fila;
    rejilla->addWidget(OptimizarComponentes, fila, 0, 1, 2);
    rejilla->addWidget(CopiarDocEletronica, fila, 2, 1, 2);
    ++fila;
    pbImportar_Pedido = BotonOrda(this, "pbImportar_Pedido", QStringLiteral("Importar Pedido"));
    pbImportar_Pedido->setToolTip(QStringLiteral("Importar pedido desde la Cartera de Pedidos"));
    pbConforme = BotonOrda(this, "pbConforme", QStringLiteral("&Conforme"));
    pbSalir = BotonOrda(this, "pbSalir", QStringLiteral("&Salir"));
    rejilla->addWidget(pbImportar_Pedido, fila, 0);
    rejilla->addWidget(pbConforme, fila, 2);
    rejilla->addWidget(pbSalir, fila, 3);

    // Handlers are named as text here, so the compiler does not notice when one of these methods
    // is renamed.
    ConectarBoton(pbConforme, QStringLiteral("pbConformeClick"));
    ConectarBoton(pbSalir, QStringLiteral("pbSalirClick"));
    ConectarBoton(pbImportar_Pedido, QStringLiteral("pbImportar_PedidoClick"));
    ConectarBoton(pbNumerosLoteReservados, QStringLiteral("pbNumerosLoteReservadosClick"));
    // This signal also fires on changes made from code, which is why the list is filled and reset
    // under a QSignalBlocker.
    connect(EditSerie, &QComboBox::currentIndexChanged, this, [this] { DSSerieDataChange(EditSerie); });
    // Leaving a field checks it; a double click searches.
    for (QWidget* w : std::initializer_list<QWidget*>{EditNumeroOrden, EditCantidad, EditCodigoArticulo, EditTipoOrden,
                                                      EditVersion,
                                                      EditVersion->lineEdit(), EditCodRuta, EditCodRuta->lineEdit(),
                                                      EditNumeroLote, EditCodigoCliente, EditNumeroPedido})
        w->installEventFilter(this);
    TfGENEINIC::AsignarTecladoEstandar(*this);

    // The fields the company's parameters use.
    EditVersion->setEnabled(Parametro("PARAALMA", "ControlVersion") == QLatin1String("SI"));
    EditNumeroLote->setEnabled(Parametro("PARAALMA", "ControlNumeroLote") == QLatin1String("SI"));
    // The test is the reverse of its neighbours: an empty parameter, as Parametro gives without a
    // connection, leaves the route enabled, while it disables version, batch, warehouse and
    // series.
    EditCodRuta->setEnabled(Parametro("PARAPROD", "UtilizarSoloRutaStd") != QLatin1String("SI"));
    EditCodigoAlmacen->setEnabled(Parametro("PARAALMA", "ControlAlmacenes") == QLatin1String("SI"));
    const bool series = Parametro("PARAPROD", "Series") == QLatin1String("SI");
    LabelSerie->setEnabled(series);
    EditSerie->setEnabled(series);
    if (fw::db::TDbConnection* c = produccion::ConexionEmpresa()) {
        // The first item added to an empty combo box becomes current and emits
        // currentIndexChanged; the blocker keeps that from reaching DSSerieDataChange during the
        // fill.
        const QSignalBlocker bloqueo(EditSerie);
        // Row 0 carries code 0, no series: DSSerieDataChange ignores it, and InicializarDatos
        // falls back on it when the default series is not in the list.
        EditSerie->addItem(QString(), 0);
        // The code is kept as an int because InicializarDatos looks it up with an int in findData.
        c->ReadRows(QStringLiteral("SELECT Codigo, Descripcion FROM SERIE ORDER BY Codigo"), {}, 2,
                    [this](const QVariant* v) { EditSerie->addItem(v[1].toString(), v[0].toInt()); });
        EditCodigoAlmacen->addItem(QString(), QString());
        c->ReadRows(QStringLiteral("SELECT Codigo, Nombre FROM NALMACEN ORDER BY Codigo"), {}, 2,
                    [this](const QVariant* v) {
                        // The user sees code and name, such as "3 - Central", while the item's
                        // data holds only "3"; Lanzar sends the data, not the text.
                        EditCodigoAlmacen->addItem(v[0].toString() + QStringLiteral(" - ") + v[1].toString(),
                                                   v[0].toString());
                    });
    }
    // Must come last: it searches the filled lists by their data and asks which fields are
    // enabled.
    InicializarDatos();
}

TfPRODORDA::~TfPRODORDA() = default;

// Reads one field from the row with the highest IdRegistro, so the newest parameter row counts.
// The names are joined into the SQL text because identifiers cannot be bound, so they must be
// fixed names and not user input. Each call queries again, but the enabled state of the fields is
// settled once, in the constructor.
QString TfPRODORDA::Parametro(const char* Tabla, const char* Campo) const
{
    fw::db::TDbConnection* c = produccion::ConexionEmpresa();
    if (!c)
        return QString();
    return c
        ->Scalar(QStringLiteral("SELECT ") + QLatin1String(Campo) + QStringLiteral(" FROM ") + QLatin1String(Tabla)
                 + QStringLiteral(" ORDER BY IdRegistro DESC LIMIT 1"))
        .toString()
        .trimmed();
}

// Runs from the constructor and after a committed launch. It leaves NuevoNumeroOrdenLanzado,
// LanzamientoRehusado and LanzamientoSilencioso alone, so a calling program can still read the
// outcome once the form is empty.
void TfPRODORDA::InicializarDatos()
{
    // The search is recursive: it also reaches the editors inside the editable lists and the
    // read-only descriptions. Everything is emptied first, since the defaults below would
    // otherwise be wiped.
    for (QLineEdit* e : findChildren<QLineEdit*>())
        e->clear();
    EditObservaciones->clear();
    EditVersion->clear();
    EditCodRuta->clear();
    EditTipoOrden->clear();
    ListaNumerosLoteReservados.clear();
    fNumeroReservado.clear();
    // Lanzar passes this member and not the text of EditFechaEntrega, so showing today's date
    // below does not by itself set a delivery date.
    FechaEntrega = QDateTime();
    EsImportacionPedido = false;
    const QString tipo = Parametro("PARAPROD", "TipoLanzamiento");
    // findText wants the exact item text, including case. A parameter that is empty or matches
    // none of the three gives -1, and the first item, "Nivel Inmediato", is chosen.
    const int indiceTipo = EditTipoLanzamiento->findText(tipo);
    EditTipoLanzamiento->setCurrentIndex(indiceTipo < 0 ? 0 : indiceTipo);
    IncluirEstructurasVar->setChecked(Parametro("PARAPROD", "SolicitarEstructurasVar") == QLatin1String("SI"));
    ComprobacionDisponibilidadComponentes->setChecked(false);
    OptimizarComponentes->setChecked(false);
    CopiarDocEletronica->setChecked(true);
    EditSituacion->setCurrentIndex(0);
    EditCantidad->setText(QStringLiteral("1"));
    const QString hoy = fw::FechaRegional(QDate::currentDate());
    EditFecha->setText(hoy);
    EditFechaInicioPrevista->setText(hoy);
    EditFechaEntrega->setText(hoy);
    if (EditNumeroLote->isEnabled())
        EditNumeroLote->setText(QStringLiteral("Auto"));
    const QString almacen = Parametro("PARAALMA", "AlmacenProduccion");
    // Looked up by code, not by the visible "code - name" text; an unknown warehouse falls back on
    // the blank first row.
    const int indiceAlmacen = EditCodigoAlmacen->findData(almacen);
    EditCodigoAlmacen->setCurrentIndex(indiceAlmacen < 0 ? 0 : indiceAlmacen);
    fw::db::TDbConnection* c = produccion::ConexionEmpresa();
    // Proposes the number after the highest one: with 1204 in ORDEN the field shows 1205, and
    // without a connection it shows 1. This is only a query and does not hold the number.
    EditNumeroOrden->setText(
        QString::number(c ? fw::db::NumeroDeValor(c->Scalar(QStringLiteral("SELECT MAX(Numero) FROM ORDEN"))) + 1 : 1));
    {
        // Qt emits currentIndexChanged only when the index really changes, so a second order in
        // the same default series would get no signal. The signal is therefore blocked here and
        // the handler called once, explicitly, below.
        const QSignalBlocker bloqueo(EditSerie);
        const int serie = EditSerie->isEnabled() ? Parametro("PARAPROD", "SerieOFPorDefecto").toInt() : 0;
        const int indice = EditSerie->findData(serie);
        EditSerie->setCurrentIndex(indice < 0 ? 0 : indice);
    }
    // A real series replaces the number proposed above with its own, so this has to follow both
    // the proposal and the choice of series.
    if (EditSerie->isEnabled() && EditSerie->currentData().toInt() != 0)
        DSSerieDataChange(EditSerie);
    EditNumeroOrden->setFocus();
}

// Gives the order the next number of the chosen series. With series 0, or without MDProduccion,
// the number already in the field stays.
void TfPRODORDA::DSSerieDataChange(QObject*)
{
    const int serie = EditSerie->currentData().toInt();
    if (serie != 0 && MDProduccion)
        EditNumeroOrden->setText(QString::number(MDProduccion->NuevoNumeroOF(serie)));
}

bool TfPRODORDA::EsReservada(int Numero) const
{
    // A number with no row in ORDEN yields an empty map and so an empty text, which counts as not
    // reserved. The column is read by its lower-case key.
    const QVariantMap f = produccion::Fila(QStringLiteral("SELECT Situacion FROM ORDEN WHERE Numero = ?"), {Numero});
    return f.value(QStringLiteral("situacion")).toString().trimmed() == kSituacionReservadaOrda;
}

// ------------------------------------------------------------ the launch

void TfPRODORDA::pbConformeClick(QObject*)
{
    // Listando stops a second launch while one is still running. The transaction check is skipped
    // when there is no TfGENEINIC instance.
    if (Listando || (TfGENEINIC::Instancia() && !TfGENEINIC::Instancia()->CheckHayTransaccionActivaNOK()))
        return;
    // Cleared before the checks, so that a launch stopped by them does not still show the refusal
    // of an earlier one.
    LanzamientoRehusado = false;
    if (!ValidacionDatosOK(nullptr))
        return;
    Listando = true;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The override cursor is a stack and Listando blocks closing, so both are undone on the
    // exception path too; otherwise the form could not be closed again. The exception then goes on
    // to the caller.
    try {
        Lanzar();
    } catch (...) {
        QGuiApplication::restoreOverrideCursor();
        Listando = false;
        throw;
    }
    QGuiApplication::restoreOverrideCursor();
    Listando = false;
}

// The reserved rows of the number go and the order is written in one
// transaction: a launch the user declines or the engine refuses keeps the
// reservation as it was.
void TfPRODORDA::Lanzar()
{
    fw::db::TDbConnection* c = produccion::ConexionEmpresa();
    const int numero = EditNumeroOrden->text().trimmed().toInt();
    // Set to 0 before anything can fail, so a caller reading it after a failed Lanzar finds no
    // order number.
    NuevoNumeroOrdenLanzado = 0;
    if (!c || !c->BeginTransaction()) {
        MensajeInformacion(kOrdenNoLanzada);
        return;
    }
    bool hecho = true;
    // Only a reserved number loses its rows; for other numbers nothing is deleted. The first
    // delete that fails turns hecho false, which skips the remaining deletes and the launch and
    // leads to the rollback below.
    if (EsReservada(numero))
        for (const char* sql : {"DELETE FROM ORDEN WHERE Numero = ?", "DELETE FROM CORDEN WHERE NumeroOrden = ?",
                                "DELETE FROM OORDEN WHERE NumeroOrden = ?", "DELETE FROM OORDALT WHERE NumeroOrden = ?"})
            hecho = hecho && c->Exec(QLatin1String(sql), {numero}).Ok();
    // The field itself is changed, so after a failed launch, which does not empty the form, the
    // user sees 0 as the customer.
    if (EditCodigoCliente->text().trimmed().isEmpty())
        EditCodigoCliente->setText(QStringLiteral("0"));
    QDate fecha, inicio;
    fw::LeerFechaRegional(EditFecha->text(), fecha);
    fw::LeerFechaRegional(EditFechaInicioPrevista->text(), inicio);
    int nuevo = 0;
    // The engine returns the order's number in nuevo, and a success that leaves it at 0 counts as
    // a failure. Reserved batches travel as one text, a "component;batch" pair per line.
    hecho = hecho
            && fPRODLANZ()->LanzamientoOrden(
                QStringLiteral("Lanzamiento Ordenes"), numero, EditTipoLanzamiento->currentText(),
                EditTipoOrden->currentText(), EditDescripcion->text(), EditCodigoArticulo->text().trimmed(),
                EditCodigoCliente->text().trimmed().toInt(), TextoAFloat(EditCantidad->text(), QString()),
                EditNumeroPedido->text().trimmed(), QDateTime(fecha, QTime(0, 0)), FechaEntrega,
                QDateTime(inicio, QTime(0, 0)), EditCodRuta->currentText().trimmed(),
                EditVersion->currentText().trimmed(), EditNumeroLote->text(),
                ListaNumerosLoteReservados.join(QStringLiteral("\r\n")), IncluirEstructurasVar->isChecked(),
                OptimizarComponentes->isChecked(), EditSituacion->currentText(),
                EditCodigoAlmacen->currentData().toString(), EditObservaciones->toPlainText(), nuevo)
            && nuevo != 0;
    // Copied before the commit, so a rollback takes the copies away with the order. It also has to
    // precede InicializarDatos, because the route's key is read from the fields.
    if (hecho && CopiarDocEletronica->isChecked())
        CopiarDocumentacionRuta(nuevo);
    // A commit that fails takes the same way out as a failed launch.
    if (!hecho || !c->Commit()) {
        c->Rollback();
        LanzamientoRehusado = fPRODLANZ()->LanzamientoRehusado;
        // A launch driven by another program (the offer's conversion) that
        // the user declined ends quietly: the caller's own work stands.
        if (!(LanzamientoRehusado && LanzamientoSilencioso))
            MensajeInformacion(kOrdenNoLanzada);
        // Leaves without InicializarDatos: the fields keep their content and the user can correct
        // and launch again.
        return;
    }
    // Published only after the commit, so a number here means the order is stored.
    NuevoNumeroOrdenLanzado = nuevo;
    if (!LanzamientoSilencioso)
        OfrecerImpresos(nuevo);
    InicializarDatos();
}

// The route's attached documents and stored files become the order's.
void TfPRODORDA::CopiarDocumentacionRuta(int Numero)
{
    fw::db::TDbConnection* c = produccion::ConexionEmpresa();
    // A route's attachments are filed under "article|route": article A100 with route 01 gives
    // "A100|01". An order's are filed under its number alone.
    const QString clave = EditCodigoArticulo->text().trimmed() + u'|' + EditCodRuta->currentText().trimmed();
    const QString orden = QString::number(Numero);
    // The database copies the rows itself. The first placeholder is the new key in the select list
    // and the last is the route's key in the condition, so the order of the values matters.
    c->Exec(QStringLiteral("INSERT INTO VARUZUZO (NombreTabla, ClaveTabla, Nombre, Ubicacion) SELECT 'ORDEN', ?, "
                           "Nombre, Ubicacion FROM VARUZUZO WHERE NombreTabla = 'RUTA' AND ClaveTabla = ?"),
            {orden, clave});
    // Read once, so that the date and the time stored below belong to the same instant even around
    // midnight.
    const QDateTime ahora = QDateTime::currentDateTime();
    // Date and time go into separate columns: the date at midnight, the time on 30 December 1899,
    // the zero day of Delphi and OLE dates. Milliseconds are dropped.
    c->Exec(QStringLiteral("INSERT INTO BLOBTAB (NombreTabla, ClaveTabla, IdObjeto, Objeto, TipoObjeto, Nombre, "
                           "Descripcion, FechaCreacion, HoraCreacion) SELECT 'ORDEN', ?, IdObjeto, Objeto, TipoObjeto, "
                           "Nombre, Descripcion, ?, ? FROM BLOBTAB WHERE NombreTabla = 'RUTA' AND ClaveTabla = ?"),
            {orden, QDateTime(ahora.date(), QTime(0, 0)), QDateTime(QDate(1899, 12, 30), QTime(ahora.time().hour(), ahora.time().minute(), ahora.time().second())), clave});
}

// The order's documents and, where the quality parameters make them, its
// inspection reports, each listing opened on this order alone.
void TfPRODORDA::OfrecerImpresos(int Numero)
{
    if (!ModuloDatos)
        return;
    const QString usuario = TModuloDatos::CodigoUsuarioActual();
    QString respuesta;
    MensajeConfirmacion(QStringLiteral("¿Desea emitir el documento de la Orden de Fabricación ahora?"),
                        QStringLiteral("NO"), respuesta);
    if (respuesta == QLatin1String("SI")) {
        // From and to are the same number. The values wait under the listing's class name and must
        // be there before LlamarPrograma creates the form.
        ValoresInicialesPrograma(QStringLiteral("TfPRODLDOF")) = {QString::number(Numero), QString::number(Numero)};
        QWidget* form = nullptr;
        if (ModuloDatos->AccesoProgramaAutorizado(usuario, QStringLiteral("Listado de Documentos de Orden de Fabricación"),
                                                  QString()))
            ModuloDatos->LlamarPrograma(QStringLiteral("TfPRODLDOF"), form, QStringLiteral("fPRODLDOF"),
                                        QStringLiteral("Create"));
        // No form means the user lacks the permission or the program did not open. The values are
        // taken back so that they do not wait for a later, unrelated opening of the listing.
        if (!form)
            TomarValoresInicialesPrograma(QStringLiteral("TfPRODLDOF"));
    }
    if (Parametro("PARACALI", "GenerarInfInspOF") != QLatin1String("SI"))
        return;
    // Cleared because the variable may still hold the "SI" given to the first question.
    respuesta.clear();
    MensajeConfirmacion(QStringLiteral("¿Desea emitir los Informes de Inspección de la orden ahora?"),
                        QStringLiteral("NO"), respuesta);
    if (respuesta != QLatin1String("SI"))
        return;
    const QString referencia = QStringLiteral("OF:") + QString::number(Numero);
    // For order 1205 the references run from "OF:1205/0000" to "OF:1205/9999", which covers the
    // four-digit suffixes under that order.
    ValoresInicialesPrograma(QStringLiteral("TfCALILINS")) = {QStringLiteral("0"), QStringLiteral("999999999"),
                                                              referencia + QStringLiteral("/0000"),
                                                              referencia + QStringLiteral("/9999"), QStringLiteral("OF")};
    QWidget* form = nullptr;
    if (ModuloDatos->AccesoProgramaAutorizado(usuario, QStringLiteral("Listado de Informes de Inspección"), QString()))
        ModuloDatos->LlamarPrograma(QStringLiteral("TfCALILINS"), form, QStringLiteral("fCALILINS"),
                                    QStringLiteral("Create"));
    if (!form)
        TomarValoresInicialesPrograma(QStringLiteral("TfCALILINS"));
}

// ------------------------------------------------------------ closing and fields

void TfPRODORDA::pbSalirClick(QObject*)
{
    // pbNumerosLoteReservadosClick makes a new proposal only while this list is empty, so batches
    // left here would be taken up again if the form were used once more.
    ListaNumerosLoteReservados.clear();
    Cerrar();
}

void TfPRODORDA::FormCloseQuery(bool& CanClose)
{
    // Lanzar still reads the fields and writes its result to the form, so the window must outlive
    // it.
    CanClose = !Listando;
}

// Turns focus and mouse events into checks, list refreshes and searches. It does not consume the
// events handled here: they go on to the base class at the end.
bool TfPRODORDA::eventFilter(QObject* Objeto, QEvent* Evento)
{
    if (Evento->type() == QEvent::FocusOut) {
        QWidget* campo = qobject_cast<QWidget*>(Objeto);
        // An event may come from the editor inside a list; it is mapped to the list, whose object
        // name is the one in the table below.
        if (campo == EditVersion->lineEdit())
            campo = EditVersion;
        else if (campo == EditCodRuta->lineEdit())
            campo = EditCodRuta;
        // Focus that goes to a list of the same field is not leaving it.
        QWidget* destino = QApplication::focusWidget();
        // When no widget of the application has the focus, destino is null and the field counts as
        // left.
        if (campo && destino != campo && !(destino && campo->isAncestorOf(destino))) {
            // A new field needs three things: an entry here under its object name, the event
            // filter installed in the constructor, and an invokable handler with that exact name.
            // EditTipoOrden is watched but has no entry, so leaving it runs no check.
            static const QHash<QString, const char*> salidas = {
                {QStringLiteral("EditNumeroOrden"), "EditNumeroOrdenExit"},
                {QStringLiteral("EditCantidad"), "EditCantidadExit"},
                {QStringLiteral("EditCodigoArticulo"), "EditCodigoArticuloExit"},
                {QStringLiteral("EditVersion"), "EditVersionExit"},
                {QStringLiteral("EditCodRuta"), "EditCodRutaExit"},
                {QStringLiteral("EditNumeroLote"), "EditNumeroLoteExit"},
                {QStringLiteral("EditCodigoCliente"), "EditCodigoClienteExit"},
                {QStringLiteral("EditNumeroPedido"), "EditNumeroPedidoExit"}};
            // Queued, so the handler runs after the focus change is complete; it may open a
            // message or move the focus, which should not happen in the middle of the FocusOut
            // event.
            if (const char* manejador = salidas.value(campo->objectName()))
                QMetaObject::invokeMethod(this, manejador, Qt::QueuedConnection, Q_ARG(QObject*, campo));
        }
    } else if (Evento->type() == QEvent::FocusIn) {
        // A list offers what is there when the user comes to it.
        if (Objeto == EditTipoOrden)
            EditTipoOrdenDropDown(EditTipoOrden);
        else if (Objeto == EditCodRuta)
            EditCodRutaDropDown(EditCodRuta);
        else if (Objeto == EditVersion)
            EditVersionDropDown(EditVersion);
    } else if (Evento->type() == QEvent::MouseButtonDblClick) {
        // Receives the object as it came, without the mapping used above, so the search itself has
        // to recognise the route list's inner editor.
        BuscarDatosDBEdit(Objeto);
    }
    return fw::ui::TForm::eventFilter(Objeto, Evento);
}

// A field left: its checks, and the focus back on it when they refuse.
void TfPRODORDA::SalidaCampo(QWidget* Campo, QObject*)
{
    if (!ValidacionDatosOK(Campo))
        Campo->setFocus();
}

// This and the similar handlers below pass their own field rather than Sender, which defaults to
// null: a null passed to ValidacionDatosOK would ask for the check of the whole record.
void TfPRODORDA::EditNumeroOrdenExit(QObject* Sender)
{
    SalidaCampo(EditNumeroOrden, Sender);
}

void TfPRODORDA::EditCantidadExit(QObject* Sender)
{
    SalidaCampo(EditCantidad, Sender);
}

void TfPRODORDA::EditCodigoArticuloExit(QObject* Sender)
{
    // Leaving the article field ends the import state, and does so first, so the flag is already
    // down when the check runs.
    EsImportacionPedido = false;
    SalidaCampo(EditCodigoArticulo, Sender);
}

void TfPRODORDA::EditVersionExit(QObject* Sender)
{
    SalidaCampo(EditVersion, Sender);
}

void TfPRODORDA::EditCodRutaExit(QObject* Sender)
{
    SalidaCampo(EditCodRuta, Sender);
}

void TfPRODORDA::EditNumeroLoteExit(QObject* Sender)
{
    SalidaCampo(EditNumeroLote, Sender);
}

// BuscarDatosDBEdit also calls this directly, so a customer picked from the search is checked at
// once, without waiting for the focus to leave.
void TfPRODORDA::EditCodigoClienteExit(QObject* Sender)
{
    SalidaCampo(EditCodigoCliente, Sender);
}
