// The FTP mailbox: its screen, the customer's settings and the message list
// (transfers: TfODETCFTP_Transferencias.cpp).
#include "edi/orders/TfODETCFTP.h"

#include "common/services/Aspecto.h"
#include "common/services/Excepciones.h"
#include "common/services/TfGENEINIC.h"
#include "data/ContextoDatos.h"
#include "data/PuertaPantallas.h"
#include "data/SecretosCifrados.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBDataSource.h"
#include "data/TZRBTable.h"
#include "edi/import/TfODETIMPE.h"
#include "edi/module/TMDOdette.h"
#include "edi/orders/TfODETDELI.h"
#include "helpers/Mensajes.h"
#include "helpers/Textos.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/db/DbConnection.h"
#include "platform/services/ClienteFTP.h"
#include "platform/widgets/TCursorEspera.h"
#include "printing/TfListadoImpreso.h"
#include "sales/PreseleccionesEDI.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>


namespace odetCftp {

// Shown by CodigoConfiguracionArchivo when the format detector answers "DESCONOCIDO" and its
// caller asked for warnings.
const QString kFormatoDesconocidoFtp =
    QStringLiteral("El fichero del mensaje EDI no tiene un formato conocido de pedido");

// The right is looked up by the title passed in, so a changed form title also changes the right
// that is asked for. With no data module the answer is false, and the callers then open nothing.
bool UsuarioPuedeFtp(const QString& Titulo)
{
    return ModuloDatos && ModuloDatos->AccesoProgramaAutorizado(TModuloDatos::CodigoUsuarioActual(), Titulo, QString());
}

} // namespace odetCftp

using namespace odetCftp;

// The order matters: the object name comes first because the grid layout is stored under it, and
// the components must exist before FormCreate fills the edits and ties the grid to the list.
TfODETCFTP::TfODETCFTP(QWidget* Parent) : TForm(Parent)
{
    setObjectName(QStringLiteral("fODETCFTP"));
    SetCaption(Titulo());
    CrearComponentes();
    resize(1000, 700);
    FormCreate(this);
}

// Defined here and not in the header because fCliente is a unique_ptr to a class the header only
// declares; destroying it needs the full type, which this file includes.
TfODETCFTP::~TfODETCFTP() = default;

// Runs a handler's body under the shared exception handling, with this form as its owner. A
// "return" inside the lambda leaves only the lambda, so code after the Proteger call still runs,
// as in pbRefrescarClick.
bool TfODETCFTP::Proteger(const std::function<void()>& Accion)
{
    return EjecutarConGestionExcepciones(this, Accion);
}

// Builds the whole window in code. Each widget gets a Qt parent, which deletes it, so the pointer
// fields of the class do not own what they point to.
void TfODETCFTP::CrearComponentes()
{
    auto* disposicion = new QVBoxLayout(this);
    disposicion->setContentsMargins(4, 4, 4, 4);
    auto linea = [](QWidget* Padre, const char* Nombre) {
        auto* e = new QLineEdit(Padre);
        e->setObjectName(QLatin1String(Nombre));
        return e;
    };
    // The handler is bound by its name as text, so the compiler does not check it. Renaming one of
    // the invokable methods in the header means changing the string here as well.
    auto boton = [this](QWidget* Padre, const char* Nombre, const QString& Texto, const char* Manejador) {
        auto* b = new QPushButton(Texto, Padre);
        b->setObjectName(QLatin1String(Nombre));
        ConectarBoton(b, QLatin1String(Manejador));
        return b;
    };

    auto* conexion = new QGroupBox(QStringLiteral("Proceso de conexión con el servidor FTP del cliente"), this);
    auto* lc = new QGridLayout(conexion);
    EditHost = linea(conexion, "EditHost");
    EditUsuario = linea(conexion, "EditUsuario");
    EditClave = linea(conexion, "EditClave");
    EditClave->setEchoMode(QLineEdit::Password);
    EditPuerto = linea(conexion, "EditPuerto");
    // The usual FTP control port. Choosing a customer rewrites host, user and password but not
    // this edit, so a port typed by hand stays when the customer changes.
    EditPuerto->setText(QStringLiteral("21"));
    EditPuerto->setMaximumWidth(70);
    EditCodigoCliente = linea(conexion, "EditCodigoCliente");
    EditCodigoCliente->setMaximumWidth(100);
    // QLineEdit has no double-click signal, so eventFilter watches this edit and opens the
    // customer search from there.
    EditCodigoCliente->installEventFilter(this);
    EditNombreCliente = linea(conexion, "EditNombreCliente");
    EditNombreCliente->setReadOnly(true);
    pbConectar = boton(conexion, "pbConectar", QStringLiteral("&Conectar"), "pbConectarClick");
    pbDesconectar = boton(conexion, "pbDesconectar", QStringLiteral("&Desconectar"), "pbDesconectarClick");
    Memo1 = new QPlainTextEdit(conexion);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    lc->addWidget(new QLabel(QStringLiteral("Host ftp"), conexion), 0, 0);
    lc->addWidget(EditHost, 0, 1);
    lc->addWidget(new QLabel(QStringLiteral("Usuario"), conexion), 0, 2);
    lc->addWidget(EditUsuario, 0, 3);
    lc->addWidget(new QLabel(QStringLiteral("Clave"), conexion), 1, 0);
    lc->addWidget(EditClave, 1, 1);
    lc->addWidget(new QLabel(QStringLiteral("Puerto"), conexion), 1, 2);
    lc->addWidget(EditPuerto, 1, 3);
    lc->addWidget(new QLabel(QStringLiteral("Cliente"), conexion), 2, 0);
    lc->addWidget(EditCodigoCliente, 2, 1);
    lc->addWidget(EditNombreCliente, 2, 2, 1, 2);
    lc->addWidget(pbConectar, 0, 4);
    lc->addWidget(pbDesconectar, 1, 4);
    lc->addWidget(Memo1, 3, 0, 1, 5);
    disposicion->addWidget(conexion);
    // textChanged fires for typed text and for setText alike, so the preset customer and one
    // picked in the search load their settings by the same path. Typing 125 looks up 1, 12 and 125
    // in turn, each replacing the last. It is connected only once the edits that the handler
    // writes exist.
    connect(EditCodigoCliente, &QLineEdit::textChanged, this, [this] { EditCodigoClienteChange(EditCodigoCliente); });

    auto* subida = new QGroupBox(QStringLiteral("Proceso de subida de ficheros al servidor FTP del cliente"), this);
    auto* ls = new QVBoxLayout(subida);
    PageControl1 = new QTabWidget(subida);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // Builds one upload page. The edit and the two buttons come in as references to pointers, so
    // the call fills the class fields themselves. The three pages share pbExaminarClick, while
    // each has its own upload handler.
    auto pagina = [&](const char* Nombre, const QString& Titulo, const QString& Etiqueta, QLineEdit*& Edit,
                      const char* NombreEdit, QPushButton*& Examinar, const char* NombreExaminar, QPushButton*& Subir,
                      const char* NombreSubir, const QString& TextoSubir, const char* ManejadorSubir) {
        auto* p = new QWidget(PageControl1);
        p->setObjectName(QLatin1String(Nombre));
        auto* l = new QGridLayout(p);
        Edit = linea(p, NombreEdit);
        Examinar = boton(p, NombreExaminar, QStringLiteral("Examinar"), "pbExaminarClick");
        Subir = boton(p, NombreSubir, TextoSubir, ManejadorSubir);
        l->addWidget(new QLabel(Etiqueta, p), 0, 0, 1, 3);
        l->addWidget(Edit, 1, 0);
        l->addWidget(Examinar, 1, 1);
        l->addWidget(Subir, 1, 2);
        PageControl1->addTab(p, Titulo);
    };
    pagina("PagORDRSP", QStringLiteral("Respuesta Pedidos (ORDRSP)"),
           QStringLiteral("Nombre Fichero Mensaje ORDRSP a Subir al Buzón:"), EditArchivoORDRSP, "EditArchivoORDRSP",
           pbExaminarORDRSP, "pbExaminarORDRSP", pbSubir_RespuestaPedido, "pbSubir_RespuestaPedido",
           QStringLiteral("Subir Resp.Pedido"), "pbSubir_RespuestaPedidoClick");
    pagina("PagAVIEXP", QStringLiteral("Albaranes (AVIEXP/DESADV)"),
           QStringLiteral("Nombre Fichero Mensaje AVIEXP/DESADV a Subir al Buzón:"), EditArchivoAVIEXP,
           "EditArchivoAVIEXP", pbExaminarAVIEXP, "pbExaminarAVIEXP", pbSubir_Albaran, "pbSubir_Albaran",
           QStringLiteral("Subir Albarán"), "pbSubir_AlbaranClick");
    pagina("PagINVOIC", QStringLiteral("Facturas (INVOIC)"),
           QStringLiteral("Nombre Fichero Mensaje INVOIC a Subir al Buzón:"), EditArchivoINVOIC, "EditArchivoINVOIC",
           pbExaminarINVOIC, "pbExaminarINVOIC", pbSubir_Factura, "pbSubir_Factura", QStringLiteral("Subir Factura"),
           "pbSubir_FacturaClick");
    ls->addWidget(PageControl1);
    disposicion->addWidget(subida);

    auto* bajada =
        new QGroupBox(QStringLiteral("Proceso de bajada de ficheros de pedidos en formato ORDERS/DELINS/DELFOR"), this);
    auto* lb = new QVBoxLayout(bajada);
    // The message list: a working table of the company connection, so that
    // the grid's filters (the dialog's and the cell value's) apply to it.
    Temporal = new TZRBTable(this);
    Temporal->setObjectName(QStringLiteral("Temporal"));
    DataSource1 = new TZRBDataSource(this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    // Together with the read-only grid this keeps the list for display: its rows come from
    // AgregarMensaje, not from typing in a cell.
    DataSource1->AutoEdit = false;
    // The grid belongs to the form itself: its layout is kept under the
    // form's name.
    DBGrid1 = new TZRBDBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->ReadOnly = true;
    // The grid's pop-up menu: the filter dialog, the filters by the selected
    // cell's value and the original layout.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    AgregarItem(PopupMenu1, QStringLiteral("FiltrarRegistros1"), QStringLiteral("&Filtrar Registros..."),
                QStringLiteral("FiltrarRegistros1Click"));
    AgregarItem(PopupMenu1, QStringLiteral("FiltrarRegistrosporValorIgualA"),
                QStringLiteral("Filtrar Registros por Valor &Igual a..."), QStringLiteral("FiltrarRegistrosporValorClick"));
    AgregarItem(PopupMenu1, QStringLiteral("FiltrarRegistrosporValorDesde"),
                QStringLiteral("Filtrar Registros por Valor &Desde..."), QStringLiteral("FiltrarRegistrosporValorClick"));
    AgregarItem(PopupMenu1, QStringLiteral("FiltrarRegistrosporValorHasta"),
                QStringLiteral("Filtrar Registros por Valor &Hasta..."), QStringLiteral("FiltrarRegistrosporValorClick"));
    AgregarItem(PopupMenu1, QStringLiteral("RestaurarConfiguracinOriginalRejilla1"),
                QStringLiteral("&Restaurar Configuración Original Rejilla"),
                QStringLiteral("RestaurarConfiguracinOriginalRejilla1Click"));
    DBGrid1->SetPopupMenu(PopupMenu1);
    auto* botones = new QHBoxLayout();
    pbVisualizar = boton(bajada, "pbVisualizar", QStringLiteral("Visualizar"), "pbVisualizarClick");
    pbImportar = boton(bajada, "pbImportar", QStringLiteral("Importar"), "pbImportarClick");
    pbAcceder = boton(bajada, "pbAcceder", QStringLiteral("Acceder"), "pbAccederClick");
    pbRefrescar = boton(bajada, "pbRefrescar", QStringLiteral("Refrescar"), "pbRefrescarClick");
    for (QPushButton* b : {pbVisualizar, pbImportar, pbAcceder, pbRefrescar})
        botones->addWidget(b);
    botones->addStretch();
    lb->addLayout(botones);
    disposicion->addWidget(bajada);
    // The grid goes into the form's layout, below the group box and not inside it, and its stretch
    // of 1 gives it the spare height of the window.
    disposicion->addWidget(DBGrid1, 1);

    auto* pie = new QHBoxLayout();
    StatusBar1 = new QLabel(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    pbSalir = boton(this, "pbSalir", QStringLiteral("&Salir"), "pbSalirClick");
    pie->addWidget(StatusBar1, 1);
    pie->addWidget(pbSalir);
    disposicion->addLayout(pie);
}

void TfODETCFTP::FormCreate(QObject*)
{
    // The constructor calls this directly, and it can also be invoked by name. A second run would
    // overwrite the upload paths the user has edited and create the list table again.
    if (fCreado)
        return;
    fCreado = true;
    Proteger([this] {
        if (TfGENEINIC* servicios = TfGENEINIC::Instancia())
            servicios->AbrirTablasForm(this);
        SetFormDimensionStd(this, QString());
    });
    EditArchivoORDRSP->setText(Valor("UbicacionORDRSP"));
    EditArchivoAVIEXP->setText(Valor("UbicacionAVIEXP"));
    EditArchivoINVOIC->setText(Valor("UbicacionINVOIC"));
    PageControl1->setCurrentIndex(0);
    // The customer the calling window handed over, once.
    TPreseleccionBuzonFTP& p = PreseleccionBuzonFTP();
    // Code 0 means that the caller left no customer. Otherwise setText triggers
    // EditCodigoClienteChange, which loads the connection settings as if the code had been typed.
    if (p.CodigoCliente != 0)
        EditCodigoCliente->setText(QString::number(p.CodigoCliente));
    // p refers to the shared preset, so this assignment clears it for everybody; without it the
    // next mailbox window would open on this customer too.
    p = TPreseleccionBuzonFTP();
    Proteger([this] { CrearListaMensajes(); });
    // The field names must match those created in CrearListaMensajes. FechaMensaje1 is left out on
    // purpose: it only serves the sort order, and the user sees the dates as text in
    // FechasMensaje.
    QList<fw::ui::TColumn> columnas{
        fw::ui::Columna("Procesado", QStringLiteral("Procesado"), 60, true),
        fw::ui::Columna("FechasMensaje", QStringLiteral("Fechas Mensaje"), 90, true),
        fw::ui::Columna("NumeroBuzon", QStringLiteral("Número Buzón"), 100, true),
        fw::ui::Columna("NumerosMensaje", QStringLiteral("Números Mensaje"), 120, true),
        fw::ui::Columna("FormatoMensaje", QStringLiteral("Formato"), 70, true),
        fw::ui::Columna("NombreArchivo", QStringLiteral("Nombre Archivo"), 260, true),
        fw::ui::Columna("SuProveedorMensaje", QStringLiteral("Su Proveedor"), 100, true),
        fw::ui::Columna("CodigoCliente", QStringLiteral("Cliente"), 60, true),
        fw::ui::Columna("NombreCliente", QStringLiteral("Nombre"), 200, true),
        fw::ui::Columna("ClienteMensaje", QStringLiteral("Cliente Mensaje"), 100, true)};
    DataSource1->SetDataSet(Temporal);
    DBGrid1->SetDataSource(DataSource1);
    DBGrid1->SetColumns(columnas);
    // The user's layout of the grid, kept when the form closes.
    Proteger([this] {
        // Applied after SetColumns, since the default columns set later would replace the user's
        // widths and order.
        if (ModuloDatos)
            ModuloDatos->AplicarConfiguracionGrid(objectName(), DBGrid1);
    });
}

void TfODETCFTP::CrearListaMensajes()
{
    // The text sizes go with the cuts made in AgregarMensaje (40 for dates, numbers and name, 20
    // for the mailbox, 10 for the format), so change both together. FechaMensaje1 is a real date
    // because the index sorts on it: as text, 02/01/2025 would come before 15/12/2024. "NO" sorts
    // before "SI", which puts the unprocessed files on top.
    static const QList<TColumnaTemporal> columnas = {
        {1, "NombreArchivo", "ftString", 200, true},      {2, "Procesado", "ftString", 2, false},
        {3, "FechaMensaje1", "ftDateTime", 0, false},      {4, "NumeroBuzon", "ftString", 20, false},
        {5, "NumerosMensaje", "ftString", 40, false},      {6, "FormatoMensaje", "ftString", 10, false},
        {7, "SuProveedorMensaje", "ftString", 20, false},  {8, "CodigoCliente", "ftInteger", 0, false},
        {9, "NombreCliente", "ftString", 40, false},       {10, "ClienteMensaje", "ftString", 20, false},
        {11, "FechasMensaje", "ftString", 40, false},
    };
    TContextoDatos* contexto = ContextoDatos();
    // A missing data context and a failed creation end in the same exception, raised inside the
    // Proteger of FormCreate. The handlers that read the list test Temporal->Active() before they
    // touch it.
    if (!contexto
        || !contexto->CreacionTablaPrivadaOK(Temporal, TfListadoImpreso::Definicion(QStringLiteral("Tabla Temporal"),
                                                                                     columnas)))
        throw std::runtime_error("No se ha podido crear la lista de mensajes del buzón.");
    // Unprocessed first, then by date, mailbox and message numbers.
    Temporal->SetIndexFieldNames(QStringLiteral("Procesado;FechaMensaje1;NumeroBuzon;NumerosMensaje;NombreArchivo"));
}

// Closes in order: the connection first, then the grid layout is saved while the list is still
// open, then the table is closed, and only after that dropped. The base class comes last.
void TfODETCFTP::FormClose()
{
    Desconectar();
    Proteger([this] {
        if (ModuloDatos)
            ModuloDatos->GuardarConfiguracionGrid(objectName(), DBGrid1);
    });
    fw::dataset::MejorEsfuerzo("the message list closes with the window", [this] { Temporal->Close(); });
    // Closing and dropping are separate best-effort steps, so a failed close does not prevent the
    // attempt to drop the table, and neither keeps the window from closing.
    fw::dataset::MejorEsfuerzo("the message list is dropped with the window", [this] {
        // A list that was never created may have no name or no connection, and then there is
        // nothing to drop.
        if (!Temporal->TableName().isEmpty() && Temporal->Connection())
            Temporal->DeleteTable();
    });
    TForm::FormClose();
}

QString TfODETCFTP::Valor(const char* Campo) const
{
    return TMDOdette::ParametroEDI(QLatin1String(Campo));
}

// The work runs in the GUI thread, so the text is painted at once and pending events are processed
// by hand. User input is excluded so that a click cannot start a second operation in the middle of
// the first; Qt keeps such events and delivers them later.
void TfODETCFTP::Estado(const QString& Texto)
{
    StatusBar1->setText(Texto);
    StatusBar1->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// ------------------------------------------------------------ customer

void TfODETCFTP::EditCodigoClienteChange(QObject*)
{
    Proteger([this] {
        bool numero = false;
        // Empty text, "12a" or a number too large for an int leave numero false. No query is made
        // then, and the code counts as that of no customer.
        const int codigo = EditCodigoCliente->text().trimmed().toInt(&numero);
        bool hallado = false;
        QString nombre, cadena;
        if (numero)
            if (fw::db::TDbConnection* c = TMDOdette::Conexion())
                c->ReadRows(QStringLiteral("SELECT Nombre, CadenaConexionEDI FROM CLIENTE WHERE Codigo = ?"),
                            {codigo}, 2, [&](const QVariant* v) {
                                hallado = true;
                                nombre = v[0].toString();
                                cadena = v[1].toString();
                            });
        // A code of no customer leaves nothing to connect to: files must
        // never reach the mailbox of the customer shown before.
        cadena = hallado ? DescifrarValoresSecretos(cadena, TMDOdette::SecretosCadenaConexionEDI()) : QString();
        // Reads one named value out of the decrypted settings string. Each call starts from an
        // empty v, so one setting cannot carry over into another.
        const auto clave = [&](const char* Nombre) {
            QString v;
            ValorParametro(QLatin1String(Nombre), cadena, v);
            return v;
        };
        EditNombreCliente->setText(nombre);
        EditHost->setText(clave("DireccionFTP"));
        EditUsuario->setText(clave("CodigoUsuarioFTP"));
        EditClave->setText(clave("ClaveAccesoFTP"));
        // The remote folders have no edit on the screen, yet they must change together with the
        // host and password above, or a transfer would mix two customers.
        CarpetaBajadaFTP = clave("CarpetaBajadaFTP");
        CarpetaSubidaFTP = clave("CarpetaSubidaFTP");
        CarpetaSubidaFTPRespuestaPedidos = clave("CarpetaSubidaFTPRespuestaPedidos");
        CarpetaSubidaFTPAlbaranes = clave("CarpetaSubidaFTPAlbaranes");
        CarpetaSubidaFTPFacturas = clave("CarpetaSubidaFTPFacturas");
    });
}

void TfODETCFTP::BuscarDatosDBEdit(QObject*)
{
    Proteger([this] {
        const std::optional<QStringList> r =
            ServiciosBusqueda().BuscarEnTabla(QStringLiteral("CLIENTE"), 0, QString(), QString());
        // A cancelled or empty search leaves the current code alone. Setting the text is enough to
        // load the customer, through textChanged.
        if (r && !r->isEmpty())
            EditCodigoCliente->setText(r->first());
    });
}

bool TfODETCFTP::eventFilter(QObject* Objeto, QEvent* Evento)
{
    // The double click is not consumed: after the search it still goes on to the base class and
    // the edit.
    if (Objeto == EditCodigoCliente && Evento->type() == QEvent::MouseButtonDblClick)
        BuscarDatosDBEdit(EditCodigoCliente);
    return TForm::eventFilter(Objeto, Evento);
}

// ------------------------------------------------------------ message list

QString TfODETCFTP::CodigoConfiguracionArchivo(const QString& Archivo, bool Avisar)
{
    // Works in two steps: the format is detected from the file, then the configuration is looked
    // up for that format and customer. An empty answer means the file cannot be handled, and both
    // callers stop on it.
    QString formato;
    TMDOdette::DetectarFormatoMensaje(Archivo, formato);
    if (formato == QLatin1String("DESCONOCIDO")) {
        if (Avisar)
            MensajeAviso(kFormatoDesconocidoFtp);
        return QString();
    }
    // The lookup takes the customer code as it stands in the edit, so the same file may give
    // another result after the customer is changed. Avisar has no effect here: a known format that
    // has no configuration comes back empty without a warning from this method.
    QString codigo;
    TMDOdette::GetCodigoConfigEDICliente(Archivo, QStringLiteral("Pedidos"), codigo, QString(),
                                         EditCodigoCliente->text().trimmed(), formato);
    return codigo;
}

void TfODETCFTP::AgregarMensaje(const QString& Archivo, const QString& Procesado)
{
    const QString codigo = CodigoConfiguracionArchivo(Archivo, true);
    if (codigo.isEmpty())
        return;
    QString nombre, cliente, proveedor, formato, fechas, numeros;
    TMDOdette::MostrarMensajeEDI(codigo, Archivo, nombre, cliente, proveedor, formato, fechas, numeros);
    // A summary without dates or message numbers gives no row; pbAccederClick needs a number to
    // find the message in the schedule master.
    if (fechas.isEmpty() || numeros.isEmpty())
        return;
    Temporal->Append();
    try {
        const auto campo = [this](const char* Nombre) { return Temporal->FieldByName(QLatin1String(Nombre)); };
        campo("FechasMensaje")->SetAsString(fechas.left(40));
        campo("NumeroBuzon")->SetAsString(proveedor.left(20));
        campo("SuProveedorMensaje")->SetAsString(proveedor.left(20));
        campo("NumerosMensaje")->SetAsString(numeros.left(40));
        campo("FormatoMensaje")->SetAsString(formato.left(10));
        campo("NombreArchivo")->SetAsString(Archivo);
        // toInt answers 0 when the summary's customer is empty or not a number, so such a message
        // is listed under code 0.
        campo("CodigoCliente")->SetAsInteger(cliente.toInt());
        campo("NombreCliente")->SetAsString(nombre.left(40));
        campo("ClienteMensaje")->SetAsString(QString());
        campo("Procesado")->SetAsString(Procesado);
        // Only the first date counts for sorting. With 15/03/2024 and 22/03/2024 on two lines, the
        // row sorts under 15/03/2024. Text in another form, such as 2024-03-15, gives an invalid
        // date and the field stays unset.
        const QDate primera =
            QDate::fromString(TMDOdette::LineasTexto(fechas).value(0).trimmed(), QStringLiteral("dd/MM/yyyy"));
        if (primera.isValid())
            campo("FechaMensaje1")->SetAsDateTime(QDateTime(primera, QTime()));
        Temporal->Post();
    } catch (...) {
        // Drops the half-filled row so that the next file starts from a clean state. The exception
        // goes on to pbVisualizarClick, which names the file and continues with the next.
        Temporal->Cancel();
        throw;
    }
}

void TfODETCFTP::pbVisualizarClick(QObject*)
{
    Proteger([this] {
        fw::ui::TCursorEspera espera;
        // The grid is detached while the list is emptied and filled, so it does not redraw for
        // every row; it is attached again once all the files are in.
        DBGrid1->SetDataSource(nullptr);
        if (!Temporal->Active())
            return;
        // The user's filters do not survive a refresh: a filter left on could hide messages that
        // have just arrived.
        Temporal->SetFilter(QString());
        Temporal->SetFiltroUsuario(QString());
        Temporal->SetFiltered(false);
        Temporal->EmptyTable();
        Temporal->Refresh();
        // One pass for each folder, with the mark its rows receive. pbImportarClick accepts only
        // "NO" rows and pbAccederClick turns them away, so the marks must stay the same in all
        // three places.
        const struct {
            const char* Ajuste;
            const char* Procesado;
        } pasadas[] = {{"UbicacionDELINS", "NO"}, {"UbicacionDELINSProcesado", "SI"}};
        for (const auto& p : pasadas) {
            const QString carpeta = Valor(p.Ajuste);
            // A folder that is not set or does not exist is skipped, and the other one is still
            // listed.
            if (carpeta.isEmpty() || !QFileInfo(carpeta).isDir())
                continue;
            // Sub-folders included, in name order.
            QStringList archivos;
            // QDirIterator promises no order, so the names are collected first and then sorted.
            // Each entry is a path that begins with the folder, which is what NombreArchivo keeps
            // and the import later opens.
            QDirIterator it(carpeta, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext())
                archivos << it.next();
            archivos.sort();
            for (const QString& archivo : archivos) {
                // The try is inside the loop so that one unreadable file costs a warning and not
                // the rest of the list.
                try {
                    AgregarMensaje(archivo, QLatin1String(p.Procesado));
                } catch (const std::exception&) {
                    MensajeAviso(QStringLiteral("¡ El Fichero ") + archivo + QStringLiteral(" no es DELINS/DELFOR !"));
                }
            }
        }
        Temporal->Refresh();
        DBGrid1->SetDataSource(DataSource1);
        Temporal->First();
        Estado(QString());
    });
}

void TfODETCFTP::pbImportarClick(QObject*)
{
    Proteger([this] {
        // Eof and Bof both true is how a dataset says that it has no rows.
        if (!Temporal->Active() || (Temporal->Eof() && Temporal->Bof()))
            return;
        if (Temporal->FieldByName(QStringLiteral("Procesado"))->AsString() != QLatin1String("NO"))
            return;
        // Copied out of the row now, because the refresh at the end empties the table while the
        // path is still needed before that.
        const QString archivo = Temporal->FieldByName(QStringLiteral("NombreArchivo"))->AsString();
        QWidget* form = nullptr;
        // Left where the import form can pick it up while it is being created, and cleared right
        // after the call so that a form opened later does not take this file.
        NombreArchivoMensajeImportar() = archivo;
        if (UsuarioPuedeFtp(TfODETIMPE::Titulo()) && ModuloDatos)
            ModuloDatos->LlamarPrograma(QStringLiteral("TfODETIMPE"), form, QStringLiteral("fODETIMPE"),
                                        QStringLiteral("Create"));
        NombreArchivoMensajeImportar().clear();
        // Without the right, or when the window could not be opened, form is still null. The cast
        // then gives null too, and the import below is skipped.
        auto* importacion = qobject_cast<TfODETIMPE*>(form);
        const QString codigo = CodigoConfiguracionArchivo(archivo, true);
        if (!codigo.isEmpty() && importacion) {
            // An import form that was open already takes this file too.
            importacion->EditNombreArchivo->setText(archivo);
            // The configuration code must be set before the translation, and the translation must
            // run before the import. The buttons' handlers are called directly, as if the user had
            // pressed them in that order.
            importacion->SetCodigoConfiguracion(codigo);
            importacion->pbAplicar3_TraducirClick(importacion->pbAplicar3_Traducir);
            importacion->pbImportarClick(importacion->pbImportar);
            // A file that recorded nothing stays among the received ones,
            // to be looked at again.
            if (!importacion->MensajeImportado.isEmpty())
                TMDOdette::MoverMensajeProcesado(archivo);
            // Lists the folders again, since an imported file has moved from the received ones to
            // the processed ones.
            pbVisualizarClick(pbVisualizar);
        }
        if (TfGENEINIC* servicios = TfGENEINIC::Instancia())
            servicios->RefrescarTablasForm(this, QStringLiteral("Apertura/Cierre"));
    });
}

void TfODETCFTP::pbAccederClick(QObject*)
{
    Proteger([this] {
        if (!Temporal->Active() || (Temporal->Eof() && Temporal->Bof()))
            return;
        // The reverse of the import's test: a file not yet imported has no message in the schedule
        // master to show.
        if (Temporal->FieldByName(QStringLiteral("Procesado"))->AsString() == QLatin1String("NO"))
            return;
        if (!UsuarioPuedeFtp(TfODETDELI::TituloDerecho()) || !ModuloDatos)
            return;
        // The first message of the file is the header shown.
        const QString numero =
            TMDOdette::LineasTexto(Temporal->FieldByName(QStringLiteral("NumerosMensaje"))->AsString()).value(0);
        QWidget* form = nullptr;
        ModuloDatos->LlamarPrograma(QStringLiteral("TfODETDELI"), form, QStringLiteral("fODETDELI"),
                                    QStringLiteral("Create"));
        if (!form)
            return;
        // The master's header table is found by its object name, so renaming it there would make
        // this search fail and the window close again. The cast gives null when nothing suitable
        // is found.
        auto* cabecera = qobject_cast<TZRBTable*>(fw::ui::BuscarHijo(form, QStringLiteral("Table1")));
        if (cabecera && cabecera->Active() && cabecera->Locate(QStringLiteral("NumeroMensaje"), numero))
            return;
        // Reached when the message is not there, for instance because it was deleted after the
        // import. The window is closed so that it does not stay on some other message.
        if (auto* f = qobject_cast<fw::ui::TForm*>(form))
            f->Cerrar();
    });
}

void TfODETCFTP::pbRefrescarClick(QObject*)
{
    Proteger([this] {
        if (TfGENEINIC* servicios = TfGENEINIC::Instancia())
            servicios->RefrescarTablasForm(this, QStringLiteral("Apertura/Cierre"));
    });
    // Outside the Proteger above because pbVisualizarClick brings its own.
    pbVisualizarClick(pbVisualizar);
}

void TfODETCFTP::FiltrarRegistros1Click(QObject*)
{
    Proteger([this] {
        // The filter is set on the working table itself and lasts until the next pbVisualizarClick
        // clears it.
        if (Temporal->Active())
            ServiciosBusqueda().FiltrarRegistros(Temporal);
    });
}

void TfODETCFTP::FiltrarRegistrosporValorClick(QObject* Sender)
{
    Proteger([this, Sender] {
        if (TfGENEINIC* servicios = TfGENEINIC::Instancia())
            servicios->FiltrarRegistrosporValorClick(Sender, DBGrid1);
    });
}

void TfODETCFTP::RestaurarConfiguracinOriginalRejilla1Click(QObject*)
{
    Proteger([this] {
        // Form name and grid form the same key that FormCreate and FormClose use; with another one
        // the stored layout would not be found.
        if (ModuloDatos)
            ModuloDatos->EliminarConfiguracionGrid(objectName(), DBGrid1);
    });
}

void TfODETCFTP::pbSalirClick(QObject*)
{
    Cerrar();
}
