// The EDI message import form (see the header).
#include "edi/import/TfODETIMPE.h"

#include "common/services/Aspecto.h"
#include "common/services/Excepciones.h"
#include "common/services/TfGENEINIC.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBDataSource.h"
#include "data/TZRBQuery.h"
#include "edi/module/TMDOdette.h"
#include "edi/orders/TfODETLDCP.h"
#include "edi/orders/TfODETLDEL.h"
#include "helpers/Mensajes.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemDataSet.h"
#include "platform/db/DbConnection.h"
#include "platform/widgets/TCursorEspera.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using fw::db::TColumnKind;
using fw::dataset::TFila;

namespace odetImpe {

// One table drives four things: the fields of the memory data set, the select list of the query,
// the conversion of each value and the columns of the grid. Rows are matched by position, so a
// column is added or moved here and nowhere else.
struct TColumnaLineaEDI {
    const char* Campo;
    TColumnKind Tipo;
    int Tamano;
    const char* Titulo; // nullptr: not shown
    int Ancho;
};

// The columns of the recorded lines, as the grid shows them, then those it
// keeps without showing.
const TColumnaLineaEDI kColumnasLineasEDI[] = {
    {"CodigoDireccionEnvio", TColumnKind::Text, 10, "Dir.Envío", 70},
    {"SuPedido", TColumnKind::Text, 30, "Su Pedido", 90},
    {"CodigoAlternativo", TColumnKind::Text, 30, "C.Alternativo", 110},
    {"CodigoArticulo", TColumnKind::Text, 30, "C.Artículo", 110},
    {"Cantidad", TColumnKind::Float, 0, "C.Pedida", 80},
    {"FechaEntrega", TColumnKind::DateTime, 0, "F.Entrega", 80},
    {"UltimoAlbaran", TColumnKind::Integer, 0, "U.Albarán", 70},
    {"NumeroRegistro", TColumnKind::Integer, 0, "Nº Registro", 70},
    {"TipoEntrega", TColumnKind::Text, 30, "Tipo Entrega", 90},
    {"SituacionPrograma", TColumnKind::Text, 30, "Situación Programa", 110},
    {"DescripcionArticulo", TColumnKind::Text, 255, "Descripción Artículo", 200},
    {"FechaUltimoAlbaran", TColumnKind::DateTime, 0, "F.U.Albarán", 80},
    {"CantidadUltimoAlbaran", TColumnKind::Float, 0, "C.U.Albarán", 80},
    {"LineaRegistro", TColumnKind::SmallInt, 0, "Lin.Registro", 70},
    {"Observaciones", TColumnKind::Text, 255, "Observaciones", 200},
    {"NumeroMensaje", TColumnKind::Text, 30, nullptr, 0},
    {"Linea", TColumnKind::SmallInt, 0, nullptr, 0},
};

// Turns a field of the query into the type its column declares. A null stays an empty variant, so
// a missing date or quantity is not turned into a zero.
QVariant ValorLineaEDI(const fw::dataset::TField* Campo, TColumnKind Tipo)
{
    if (Campo->IsNull())
        return QVariant();
    switch (Tipo) {
    case TColumnKind::Integer:
    case TColumnKind::SmallInt:
        return Campo->AsInteger();
    case TColumnKind::Float:
        return static_cast<double>(Campo->AsFloat());
    case TColumnKind::DateTime:
        return Campo->AsDateTime();
    default:
        return Campo->AsString();
    }
}

const QString kFormatoDesconocidoImpe = QStringLiteral("El fichero del mensaje EDI no tiene un formato conocido de pedido");
const QString kClienteInexistenteImpe = QStringLiteral("¡ No existe el cliente !");

QString PrimeraLineaImpe(const QString& Texto)
{
    return TMDOdette::LineasTexto(Texto).value(0);
}

} // namespace odetImpe

using namespace odetImpe;

// Hands a file name to the next form opened: the caller sets it before creating the form, and
// FormCreate takes it and clears it. There is a single one for the whole program, and without the
// clearing the next form would open on the same file.
QString& NombreArchivoMensajeImportar()
{
    static QString nombre;
    return nombre;
}

// The widgets must exist before FormCreate, which disables buttons, fills the combo box and sets
// the focus.
TfODETIMPE::TfODETIMPE(QWidget* Parent) : TForm(Parent)
{
    setObjectName(QStringLiteral("fODETIMPE"));
    SetCaption(Titulo());
    CrearComponentes();
    resize(1000, 640);
    FormCreate(this);
}

TfODETIMPE::~TfODETIMPE() = default;

// The handlers pass their work here as a single action, so a return inside one leaves only that
// action, and an exception skips the rest of its steps. Order the steps of an action with that in
// mind.
bool TfODETIMPE::Proteger(const std::function<void()>& Accion)
{
    return EjecutarConGestionExcepciones(this, Accion);
}

void TfODETIMPE::CrearComponentes()
{
    auto* disposicion = new QVBoxLayout(this);
    disposicion->setContentsMargins(4, 4, 4, 4);
    auto* datos = new QGridLayout();
    disposicion->addLayout(datos);
    auto linea = [this](const char* Nombre, bool SoloLectura) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(Nombre));
        e->setReadOnly(SoloLectura);
        return e;
    };
    auto memo = [this](const char* Nombre) {
        auto* m = new QPlainTextEdit(this);
        m->setObjectName(QLatin1String(Nombre));
        m->setReadOnly(true);
        m->setMaximumHeight(70);
        return m;
    };
    auto etiqueta = [this](const QString& Texto, QWidget* Control) {
        auto* l = new QLabel(Texto, this);
        l->setBuddy(Control);
        return l;
    };
    // The handler is given to ConectarBoton by its name as text. Renaming one of the Click methods
    // needs the string changed too, and the compiler does not point it out.
    auto boton = [this](const char* Nombre, const QString& Texto, const QString& Pista, const char* Manejador) {
        auto* b = new QPushButton(Texto, this);
        b->setObjectName(QLatin1String(Nombre));
        b->setToolTip(Pista);
        b->setStatusTip(Pista);
        ConectarBoton(b, QLatin1String(Manejador));
        return b;
    };
    EditNombreArchivo = linea("EditNombreArchivo", false);
    EditCodigoConfiguracion = new QComboBox(this);
    EditCodigoConfiguracion->setObjectName(QStringLiteral("EditCodigoConfiguracion"));
    EditNumerosMensaje = memo("EditNumerosMensaje");
    EditFechasMensaje = memo("EditFechasMensaje");
    EditFormatoMensaje = linea("EditFormatoMensaje", true);
    EditSuProveedorMensaje = linea("EditSuProveedorMensaje", true);
    EditCodigoCliente = linea("EditCodigoCliente", false);
    EditCodigoCliente->setMaximumWidth(120);
    // Leaving the edit and double clicking on it reach the form only through eventFilter; without
    // this line the customer's name would not be looked up when the code is changed by hand.
    EditCodigoCliente->installEventFilter(this);
    EditNombreCliente = linea("EditNombreCliente", true);
    pbExaminar_CarpetaMensajesRecibidos =
        boton("pbExaminar_CarpetaMensajesRecibidos", QStringLiteral("&Abrir"),
              QStringLiteral("Abrir un fichero de mensaje de la carpeta de recibidos"),
              "pbExaminar_CarpetaMensajesRecibidosClick");
    pbAplicar3_Traducir = boton("pbAplicar3_Traducir", QStringLiteral("&Traducir"), QString(), "pbAplicar3_TraducirClick");
    pbImportar = boton("pbImportar", QStringLiteral("&Importar"), QString(), "pbImportarClick");
    pbGenerar_Pedidos = boton("pbGenerar_Pedidos", QStringLiteral("&Generar Pedidos"),
                              QStringLiteral("Generar Registros de Pedido de Cliente en TalvenERP"),
                              "pbGenerar_PedidosClick");
    pbImprimir = boton("pbImprimir", QStringLiteral("Imprimir"), QStringLiteral("Imprimir documento de mensaje EDI"),
                       "pbImprimirClick");
    pbImprimir2_Comparativo = boton("pbImprimir2_Comparativo", QStringLiteral("Comparativo"),
                                    QStringLiteral("Imprimir mensaje EDI comparativo con pedidos"),
                                    "pbImprimir2_ComparativoClick");
    pbSalir = boton("pbSalir", QStringLiteral("&Salir"), QStringLiteral("Salir sin listar"), "pbSalirClick");

    datos->addWidget(etiqueta(QStringLiteral("Fichero del Mensaje EDI de Pedidos de Cliente"), EditNombreArchivo), 0, 0);
    datos->addWidget(EditNombreArchivo, 0, 1, 1, 3);
    datos->addWidget(pbExaminar_CarpetaMensajesRecibidos, 0, 4);
    datos->addWidget(etiqueta(QStringLiteral("Configuración del Traductor del Mensaje"), EditCodigoConfiguracion), 1, 0);
    datos->addWidget(EditCodigoConfiguracion, 1, 1, 1, 3);
    datos->addWidget(pbAplicar3_Traducir, 1, 4);
    datos->addWidget(etiqueta(QStringLiteral("Nº Mensaje"), EditNumerosMensaje), 2, 0);
    datos->addWidget(EditNumerosMensaje, 2, 1);
    datos->addWidget(etiqueta(QStringLiteral("Fecha"), EditFechasMensaje), 2, 2);
    datos->addWidget(EditFechasMensaje, 2, 3);
    datos->addWidget(etiqueta(QStringLiteral("Formato"), EditFormatoMensaje), 3, 0);
    datos->addWidget(EditFormatoMensaje, 3, 1);
    datos->addWidget(etiqueta(QStringLiteral("Su Proveedor"), EditSuProveedorMensaje), 3, 2);
    datos->addWidget(EditSuProveedorMensaje, 3, 3);
    datos->addWidget(etiqueta(QStringLiteral("Cliente"), EditCodigoCliente), 4, 0);
    auto* cliente = new QHBoxLayout();
    cliente->addWidget(EditCodigoCliente);
    cliente->addWidget(EditNombreCliente, 1);
    datos->addLayout(cliente, 4, 1, 1, 3);
    datos->addWidget(pbImportar, 4, 4);
    datos->setColumnStretch(1, 1);
    datos->setColumnStretch(3, 1);

    LDELINS = new TZRBQuery(this);
    LDELINS->setObjectName(QStringLiteral("LDELINS"));
    LDELINS->SetDatabaseName(QStringLiteral("ZRBPDX"));
    ClientDataSet1 = new fw::dataset::TMemDataSet(this);
    ClientDataSet1->setObjectName(QStringLiteral("ClientDataSet1"));
    // The fields are defined in the order of the table, the same in which CargarLineas builds each
    // row.
    for (const auto& c : kColumnasLineasEDI)
        ClientDataSet1->AddFieldDef(QLatin1String(c.Campo), c.Tipo, c.Tamano);
    DataSource1 = new TZRBDataSource(this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    DataSource1->AutoEdit = false;
    DBGrid1 = new TZRBDBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->ReadOnly = true;
    // A line already on a customer order is drawn in red.
    DBGrid1->OnColorFila = [](fw::dataset::TDataSet& Datos) {
        // A missing field, a null or a 0 gives the invalid QColor, so only lines with an order
        // number are coloured.
        const fw::dataset::TField* f = Datos.FindField(QStringLiteral("NumeroRegistro"));
        if (!f || f->AsInteger() == 0)
            return QColor();
        return GetBetterColor(QColor(Qt::red));
    };
    disposicion->addWidget(DBGrid1, 1);

    auto* botones = new QHBoxLayout();
    botones->addStretch();
    for (QPushButton* b : {pbGenerar_Pedidos, pbImprimir, pbImprimir2_Comparativo, pbSalir})
        botones->addWidget(b);
    disposicion->addLayout(botones);
}

void TfODETIMPE::FormCreate(QObject*)
{
    // The constructor calls this itself. The flag makes a later call do nothing, which would
    // otherwise disable the buttons and empty the import in the middle of the work.
    if (fCreado)
        return;
    fCreado = true;
    Proteger([this] {
        if (TfGENEINIC* servicios = TfGENEINIC::Instancia())
            servicios->AbrirTablasForm(this);
        SetFormDimensionStd(this, QString());
    });
    // The buttons open step by step: a file and its configuration enable Traducir, a complete
    // summary enables Importar, and an import enables the generation of orders and both listings.
    pbAplicar3_Traducir->setEnabled(false);
    pbImportar->setEnabled(false);
    pbGenerar_Pedidos->setEnabled(false);
    pbImprimir->setEnabled(false);
    pbImprimir2_Comparativo->setEnabled(false);
    NormaMensaje.clear();
    MensajeImportado.clear();
    // No file has been examined yet and NormaMensaje is empty, so a filtered list would compare
    // each format with an empty text; all the configurations are offered instead.
    LlenarConfiguraciones(false);
    // Two ways in. With no file handed over, the edit shows the configured location and the user
    // goes on with Abrir; with one, the form looks for its configuration and waits at Traducir.
    const QString entregado = NombreArchivoMensajeImportar();
    if (entregado.isEmpty()) {
        EditNombreArchivo->setText(TMDOdette::ParametroEDI(QStringLiteral("UbicacionDELINS")));
        SetActiveControl(EditNombreArchivo);
        return;
    }
    EditNombreArchivo->setText(entregado);
    QString codigo;
    // codigo is declared outside the action, so if the search finds nothing or is interrupted it
    // stays empty and the combo box is left without a selection.
    Proteger([&] {
        TMDOdette::GetCodigoConfigEDICliente(entregado, QStringLiteral("Pedidos"), codigo, QString(), QString(),
                                             QString());
    });
    SetCodigoConfiguracion(codigo);
    NombreArchivoMensajeImportar().clear();
    // The form was opened for that one file, so choosing another is turned off, and nothing in the
    // form turns it on again.
    pbExaminar_CarpetaMensajesRecibidos->setEnabled(false);
    pbAplicar3_Traducir->setEnabled(true);
    SetActiveControl(pbAplicar3_Traducir);
}

void TfODETIMPE::FormClose()
{
    ClientDataSet1->Close();
    LDELINS->Close();
    TForm::FormClose();
}

// ------------------------------------------------------------ configurations

bool TfODETIMPE::ConfiguracionAdmitida(const QString& TipoMensaje, const QString& Formato) const
{
    // NormaMensaje is the format detected in the open file. A configuration of another format is
    // out whatever its type, and the type is looked at only after that.
    if (Formato != NormaMensaje)
        return false;
    const auto es = [&](std::initializer_list<const char*> Tipos) {
        for (const char* t : Tipos)
            if (TipoMensaje == QLatin1String(t))
                return true;
        return false;
    };
    if (Formato == QLatin1String("EDIFACT"))
        return es({"DELINS", "DELFOR", "ORDERS", "DELJIT"});
    if (Formato == QLatin1String("VDA"))
        return es({"VDA 4905"});
    if (Formato == QLatin1String("XML"))
        return es({"DELINS", "DELFOR"});
    if (Formato == QLatin1String("X12"))
        return es({"X12 850 PEDIDOS"});
    // The types are not compared for NexMart: every configuration of that format is offered. A
    // format not named above is refused.
    return Formato == QLatin1String("NexMart");
}

void TfODETIMPE::CfgediFilterRecord(fw::dataset::TDataSet& DataSet, bool& Accept)
{
    // The same test as the one that fills the combo box, here for the records of a data set. With
    // fFiltrado off, which is how LlenarConfiguraciones(false) leaves it, every record passes.
    Accept = !fFiltrado
             || ConfiguracionAdmitida(DataSet.FieldByName(QStringLiteral("TipoMensaje"))->AsString(),
                                      DataSet.FieldByName(QStringLiteral("FormatoMensaje"))->AsString());
}

void TfODETIMPE::LlenarConfiguraciones(bool Filtrar)
{
    fFiltrado = Filtrar;
    // Clearing and filling the combo box moves its current index several times; its signals are
    // held back until the function ends.
    const QSignalBlocker bloqueo(EditCodigoConfiguracion);
    EditCodigoConfiguracion->clear();
    fw::db::TDbConnection* c = TMDOdette::Conexion();
    if (!c)
        return;
    // In the order of the index Clave2: type, format, code.
    c->ReadRows(QStringLiteral("SELECT Codigo, Descripcion, TipoMensaje, FormatoMensaje FROM CFGEDI "
                               "ORDER BY TipoMensaje, FormatoMensaje, Codigo"),
                {}, 4, [&](const QVariant* v) {
                    if (Filtrar && !ConfiguracionAdmitida(v[2].toString(), v[3].toString()))
                        return;
                    // The description is what the user sees; the code travels as the item's data,
                    // where CodigoConfiguracion and SetCodigoConfiguracion look for it.
                    EditCodigoConfiguracion->addItem(v[1].toString(), v[0].toString());
                });
    // Qt makes the first item added to an empty combo box the current one. Without this line a
    // configuration nobody chose would appear as selected.
    EditCodigoConfiguracion->setCurrentIndex(-1);
}

QString TfODETIMPE::CodigoConfiguracion() const
{
    // With nothing selected the data is an invalid variant and the code comes out as an empty
    // text.
    return EditCodigoConfiguracion->currentData().toString();
}

void TfODETIMPE::SetCodigoConfiguracion(const QString& Codigo)
{
    // A code that is not in the list gives -1 from findData, so it clears the selection just as an
    // empty code does. The list must be filled before this is called.
    EditCodigoConfiguracion->setCurrentIndex(Codigo.isEmpty() ? -1 : EditCodigoConfiguracion->findData(Codigo));
}

QStringList TfODETIMPE::ConfiguracionesOfrecidas() const
{
    QStringList r;
    for (int i = 0; i < EditCodigoConfiguracion->count(); ++i)
        r << EditCodigoConfiguracion->itemData(i).toString();
    return r;
}

// ------------------------------------------------------------ the steps

void TfODETIMPE::VaciarResumen()
{
    // Forgets the previous import before a new file or a new summary. The message numbers go too,
    // since generation and listings take them from MensajeImportado. The grid is only detached:
    // its rows stay in ClientDataSet1 until CargarLineas empties it.
    pbImportar->setEnabled(false);
    pbGenerar_Pedidos->setEnabled(false);
    DBGrid1->SetDataSource(nullptr);
    MensajeImportado.clear();
}

void TfODETIMPE::pbExaminar_CarpetaMensajesRecibidosClick(QObject*)
{
    Proteger([this] {
        VaciarResumen();
        // These members are what the summary fills and what decides whether Importar is enabled,
        // so they are cleared along with the edits that show them. A dialog that is cancelled
        // comes after this: the summary is gone while the file name and the configuration remain.
        for (QString* t : {&RelacionNumerosMensaje, &RelacionFechasMensaje, &FormatoMensaje, &SuProveedorMensaje,
                           &CodigoCliente, &NombreCliente})
            t->clear();
        EditNumerosMensaje->clear();
        EditFechasMensaje->clear();
        EditFormatoMensaje->clear();
        EditSuProveedorMensaje->clear();
        EditCodigoCliente->clear();
        EditNombreCliente->clear();
        // archivo goes in with the configured location and comes back with the chosen file.
        QString archivo = TMDOdette::ParametroEDI(QStringLiteral("UbicacionDELINS"));
        if (!PuertaPantallas().DialogoAbrirArchivo(this, QStringLiteral("Seleccione el Archivo EDI de Pedido de Cliente"),
                                                   QStringLiteral("Todos los Archivos (*.*)"), archivo)
            || archivo.isEmpty())
            return;
        AbrirArchivo(archivo);
    });
}

void TfODETIMPE::AbrirArchivo(const QString& Archivo)
{
    EditNombreArchivo->setText(Archivo);
    // Has to come before the lists are filled: ConfiguracionAdmitida compares each configuration
    // with this value.
    TMDOdette::DetectarFormatoMensaje(Archivo, NormaMensaje);
    if (NormaMensaje == QLatin1String("DESCONOCIDO")) {
        pbAplicar3_Traducir->setEnabled(false);
        MensajeAviso(kFormatoDesconocidoImpe);
        return;
    }
    QString codigo;
    TMDOdette::GetCodigoConfigEDICliente(Archivo, QStringLiteral("Pedidos"), codigo, QString(), QString(),
                                         NormaMensaje);
    if (!codigo.isEmpty()) {
        // The code found is looked up in the whole list, so it can be selected even when its type
        // is not among those the filter admits.
        LlenarConfiguraciones(false);
        SetCodigoConfiguracion(codigo);
    } else {
        // The first configuration of the file's format by Clave2.
        LlenarConfiguraciones(true);
        EditCodigoConfiguracion->setCurrentIndex(EditCodigoConfiguracion->count() > 0 ? 0 : -1);
    }
    pbAplicar3_Traducir->setEnabled(true);
}

void TfODETIMPE::pbAplicar3_TraducirClick(QObject*)
{
    Proteger([this] {
        // Done first, so if the summary fails or is interrupted Importar stays disabled and no
        // earlier lines are left on show.
        VaciarResumen();
        // The six results are all QString references, with dates before numbers and name before
        // code. Two of them swapped would still compile and show each under the wrong label.
        TMDOdette::MostrarMensajeEDI(CodigoConfiguracion(), EditNombreArchivo->text(), NombreCliente, CodigoCliente,
                                     SuProveedorMensaje, FormatoMensaje, RelacionFechasMensaje,
                                     RelacionNumerosMensaje);
        EditNumerosMensaje->setPlainText(RelacionNumerosMensaje);
        EditFechasMensaje->setPlainText(RelacionFechasMensaje);
        EditFormatoMensaje->setText(FormatoMensaje);
        EditSuProveedorMensaje->setText(SuProveedorMensaje);
        EditCodigoCliente->setText(CodigoCliente);
        EditNombreCliente->setText(NombreCliente);
        // Five values are required: numbers, dates, format and the customer's code and name. The
        // supplier code may be empty. A customer typed later changes where the import goes but
        // does not enable the button; only a new summary does.
        pbImportar->setEnabled(!RelacionNumerosMensaje.isEmpty() && !RelacionFechasMensaje.isEmpty()
                               && !FormatoMensaje.isEmpty() && !CodigoCliente.isEmpty() && !NombreCliente.isEmpty());
        SetActiveControl(pbSalir);
    });
}

void TfODETIMPE::pbImportarClick(QObject*)
{
    Proteger([this] {
        // The schedules go to the customer of the edit: a number of a
        // customer that exists, or nothing is imported.
        const QString cliente = EditCodigoCliente->text().trimmed();
        bool numero = false;
        const int codigo = cliente.toInt(&numero);
        fw::db::TDbConnection* c = TMDOdette::Conexion();
        bool existe = false;
        if (numero && c)
            c->ReadRows(QStringLiteral("SELECT Codigo FROM CLIENTE WHERE Codigo = ?"), {codigo}, 1,
                        [&](const QVariant*) { existe = true; });
        if (!existe) {
            MensajeAviso(kClienteInexistenteImpe);
            SetActiveControl(EditCodigoCliente);
            return;
        }
        // The code is written again from the number that was checked, so " 0045" goes on as "45"
        // and the lines are recorded under the code that was found.
        TMDOdette::ImportarMensajeEDI(CodigoConfiguracion(), EditNombreArchivo->text(), MensajeImportado,
                                      QString::number(codigo));
        CargarLineas();
        pbGenerar_Pedidos->setEnabled(true);
        pbImprimir->setEnabled(true);
        pbImprimir2_Comparativo->setEnabled(true);
        SetActiveControl(pbSalir);
    });
}

QStringList TfODETIMPE::NumerosImportados() const
{
    // MensajeImportado keeps one number per line, as the reader left it. Loading, generating and
    // listing all start from this list, so an import without lines gives them an empty one.
    return TMDOdette::LineasTexto(MensajeImportado);
}

void TfODETIMPE::CargarLineas()
{
    fw::ui::TCursorEspera espera;
    // The grid is detached before the data set is closed and emptied, and attached again once the
    // new rows are in, so it does not follow the data set through the change.
    DBGrid1->SetDataSource(nullptr);
    ClientDataSet1->Close();
    ClientDataSet1->EmptyDataSet();
    const QStringList numeros = NumerosImportados();
    QList<TFila> filas;
    // With no numbers the query is skipped, since "IN ()" would have nothing between its brackets,
    // and the grid is shown empty.
    if (!numeros.isEmpty() && ModuloDatos) {
        QString marcas;
        QVariantList valores;
        for (const QString& n : numeros) {
            // One mark for each number, three giving "?, ?, ?", with the numbers themselves passed
            // as parameters in the same order.
            marcas += marcas.isEmpty() ? QStringLiteral("?") : QStringLiteral(", ?");
            valores << n;
        }
        QStringList campos;
        // The select list follows the table column by column: "SuPedido" becomes "L.SuPedido", and
        // only the description comes from the article, as "A.Descripcion".
        for (const auto& col : kColumnasLineasEDI)
            campos << (qstrcmp(col.Campo, "DescripcionArticulo") == 0 ? QStringLiteral("A.Descripcion")
                                                                      : QStringLiteral("L.") + QLatin1String(col.Campo));
        // The article's description comes with the line.
        LDELINS->Close();
        // The left join keeps a line whose article does not exist, with no description; an inner
        // join would hide it from the user.
        LDELINS->SetSQLText(QStringLiteral("SELECT ") + campos.join(QStringLiteral(", "))
                            + QStringLiteral(" FROM LDELINS L LEFT JOIN ARTICULO A ON A.Codigo = L.CodigoArticulo "
                                             "WHERE L.NumeroMensaje IN (")
                            + marcas + QStringLiteral(") ORDER BY L.NumeroMensaje, L.Linea"));
        LDELINS->Params = valores;
        if (ModuloDatos->EjecutarQuery(LDELINS, QStringLiteral("Open"))) {
            LDELINS->RecorrerFilas([&] {
                TFila fila;
                // The fields are taken by position and not by name, which holds because the select
                // list was built from the same table in the same order.
                int i = 0;
                for (const auto& col : kColumnasLineasEDI)
                    fila << ValorLineaEDI(LDELINS->Fields().at(i++), col.Tipo);
                filas << fila;
                return true;
            });
        }
        LDELINS->Close();
    }
    // If the query could not be opened, filas is empty and replaces the former rows, so the grid
    // does not show the lines of another message as if they were these.
    ClientDataSet1->SetFilas(filas);
    ClientDataSet1->Open();
    DataSource1->SetDataSet(ClientDataSet1);
    DBGrid1->SetDataSource(DataSource1);
    QList<fw::ui::TColumn> columnas;
    // Columns without a title, the message number and the line, stay in the data set but get no
    // column. The titles hold accents in plain char text and must be read as UTF-8.
    for (const auto& col : kColumnasLineasEDI)
        if (col.Titulo)
            columnas << fw::ui::Columna(col.Campo, QString::fromUtf8(col.Titulo), col.Ancho, true);
    DBGrid1->SetColumns(columnas);
}

void TfODETIMPE::pbGenerar_PedidosClick(QObject*)
{
    Proteger([this] {
        QString respuesta;
        MensajeConfirmacion(QStringLiteral("¿ Está seguro de actualizar los pedidos con este mensaje EDI ?"),
                            QStringLiteral("NO"), respuesta);
        // Only the exact answer "SI" goes on; "NO" or any other answer leaves the orders as they
        // are.
        if (respuesta != QLatin1String("SI"))
            return;
        {
            // The block ends the wait cursor before the lines are loaded again, which sets one of
            // its own.
            fw::ui::TCursorEspera espera;
            for (const QString& numero : NumerosImportados())
                TMDOdette::GenerarPedidosDeCliente(numero);
        }
        // Read again from the database, so order numbers given to the lines meanwhile are shown
        // and those lines turn red.
        CargarLineas();
        // With these buttons off the same message cannot be generated twice in a row from here.
        // AbrirArchivo enables Traducir again for a file of a known format, and the steps start
        // over.
        pbAplicar3_Traducir->setEnabled(false);
        pbImportar->setEnabled(false);
        pbGenerar_Pedidos->setEnabled(false);
    });
}

void TfODETIMPE::ImprimirMensajes(bool Comparativo)
{
    const QStringList numeros = NumerosImportados();
    const QString titulo = Comparativo ? TfODETLDCP::Titulo() : TfODETLDEL::Titulo();
    // The user's permission is asked for by the title of the listing, before the shared selection
    // is touched.
    if (!ModuloDatos || !ModuloDatos->AccesoProgramaAutorizado(TModuloDatos::CodigoUsuarioActual(), titulo, QString()))
        return;
    TSeleccionInicialDELINS& s = SeleccionInicialDELINS();
    // The selection is shared with the listing forms and filled before the form is created.
    // Emptying it first keeps a FechaMensaje from an earlier comparative listing out of this one.
    s = TSeleccionInicialDELINS();
    // The first and the last number of the import bound the listing; with a single message both
    // are the same, and with none both are empty.
    s.DesdeMensaje = numeros.value(0);
    s.HastaMensaje = numeros.isEmpty() ? QString() : numeros.last();
    if (Comparativo && !numeros.isEmpty())
        // Several messages: the date of the first one.
        if (fw::db::TDbConnection* c = TMDOdette::Conexion())
            c->ReadRows(QStringLiteral("SELECT FechaMensaje FROM DELINS WHERE NumeroMensaje = ?"), {numeros.first()}, 1,
                        [&](const QVariant* v) { s.FechaMensaje = v[0].toDateTime(); });
    QWidget* form = nullptr;
    ModuloDatos->LlamarPrograma(Comparativo ? QStringLiteral("TfODETLDCP") : QStringLiteral("TfODETLDEL"), form,
                                Comparativo ? QStringLiteral("fODETLDCP") : QStringLiteral("fODETLDEL"),
                                QStringLiteral("Create"));
    // No form was created to use the selection, so it is emptied again; left filled, it would
    // reach a listing opened later for something else.
    if (!form)
        s = TSeleccionInicialDELINS();
}

void TfODETIMPE::pbImprimirClick(QObject*)
{
    Proteger([this] { ImprimirMensajes(false); });
}

void TfODETIMPE::pbImprimir2_ComparativoClick(QObject*)
{
    Proteger([this] { ImprimirMensajes(true); });
}

void TfODETIMPE::pbSalirClick(QObject*)
{
    Cerrar();
}

// ------------------------------------------------------------ customer

void TfODETIMPE::MostrarNombreCliente()
{
    // The name starts empty and is always written to the edit, so a code that is not a number or
    // belongs to no customer clears the name shown before.
    QString nombre;
    bool numero = false;
    const int codigo = EditCodigoCliente->text().trimmed().toInt(&numero);
    if (numero)
        if (fw::db::TDbConnection* c = TMDOdette::Conexion())
            c->ReadRows(QStringLiteral("SELECT Nombre FROM CLIENTE WHERE Codigo = ?"), {codigo}, 1,
                        [&](const QVariant* v) { nombre = v[0].toString(); });
    EditNombreCliente->setText(nombre);
}

void TfODETIMPE::EditCodigoClienteExit(QObject*)
{
    Proteger([this] { MostrarNombreCliente(); });
}

void TfODETIMPE::BuscarDatosDBEdit(QObject*)
{
    Proteger([this] {
        // What counts is the control with the focus, not the object that asked: with the focus
        // elsewhere the customer search does not open.
        if (ActiveControl() != EditCodigoCliente)
            return;
        const std::optional<QStringList> r =
            ServiciosBusqueda().BuscarEnTabla(QStringLiteral("CLIENTE"), 0, QString(), QString());
        // The code is the first value of the row returned. A search without a result leaves the
        // edit and the name as they were.
        if (r && !r->isEmpty()) {
            EditCodigoCliente->setText(r->first());
            MostrarNombreCliente();
        }
    });
}

bool TfODETIMPE::eventFilter(QObject* Objeto, QEvent* Evento)
{
    if (Objeto == EditCodigoCliente) {
        if (Evento->type() == QEvent::FocusOut)
            EditCodigoClienteExit(EditCodigoCliente);
        else if (Evento->type() == QEvent::MouseButtonDblClick)
            BuscarDatosDBEdit(EditCodigoCliente);
    }
    // The event is not consumed by the two calls above: the base form still decides, so the edit
    // can go on with its own handling of the focus and of the double click.
    return TForm::eventFilter(Objeto, Evento);
}
