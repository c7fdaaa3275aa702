// The supplier master: the queries opened on the supplier, the figures of
// "Indicadores", the quality evaluation and the homologation grids of
// "Evaluación".
#include "purchasing/TfCCOMPROV.h"

#include "common/masters/PaginasFicha.h"
#include "common/services/Aspecto.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TModuloDatosModulo.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBDataSource.h"
#include "data/TZRBTable.h"
#include "helpers/FuncionesGenerales.h"
#include "helpers/Mensajes.h"
#include "helpers/Numeros.h"
#include "platform/dataset/Field.h"
#include "platform/format/Regional.h"
#include "platform/widgets/TDBCheckBox.h"
#include "platform/widgets/TDBEdit.h"
#include "platform/widgets/TDBMemo.h"
#include "purchasing/TfCCOMLDH.h"
#include "quality/TMDCalidad.h"
#include "warehouse/PantallasAlmacen.h"
#include "warehouse/TMDAlmacen.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QScopeGuard>
#include <QSet>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>

using fw::dataset::TDataSet;
using fw::dataset::TDataSetState;

namespace tfCComProvControl {

const QString kNoHomologable = QStringLiteral("¡Artículo No Homologable!");
const QString kNoExisteArticulo = QStringLiteral("No existe el Artículo");
const QString kPreguntaEliminarLinea = QStringLiteral("¿ Está seguro de querer eliminar la linea ?");

// A query the selector opens: its right, its class, the edits it fills
// with the supplier and the period, and the boxes ticked before or after
// it is applied.
struct TConsultaProveedor {
    // AbrirConsulta compares this with the text it is given, so it must equal both the selector's
    // entry and the literal used by the matching pbConsulta...Click handler.
    const char* Entrada;
    // The name under which the user's right is checked. It is longer than the selector's entry,
    // for instance "Consulta de Pedidos a Proveedor" for "Consulta de Pedidos".
    const char* Programa;
    // The form's own name is derived from this one by dropping the leading T, so the class name
    // has to start with "Tf".
    const char* Clase;
    // Object names of the lower and upper limit in the query form; both get the same supplier
    // code.
    const char* Proveedor[2];
    const char* Fechas[2];
    // Ticked before pbAplicarClick runs, so that run already sees them.
    QList<const char*> MarcasAntes;
    QList<const char*> MarcasDespues;
};

// Built on the first call and kept for the rest of the program, so the reference returned stays
// valid. To add a query, add an entry here and its text to the selector; AbrirConsulta needs no
// change as long as the form has edits and boxes that can be found by name.
const QList<TConsultaProveedor>& ConsultasProveedor()
{
    static const QList<TConsultaProveedor> consultas{{"Consulta de Ofertas",
                                                      "Consulta de Ofertas de Proveedor",
                                                      "TfOPROCOFE",
                                                      {"EditDesdeProveedor", "EditHastaProveedor"},
                                                      {"EditDesdeFOferta", "EditHastaFOferta"},
                                                      {"Ofertadas", "Resueltas"},
                                                      {"PorFechaOferta"}},
                                                     {"Consulta de Pedidos",
                                                      "Consulta de Pedidos a Proveedor",
                                                      "TfCCOMCPED",
                                                      {"EditDesdeProveedor", "EditHastaProveedor"},
                                                      {"EditDesdeFPedido", "EditHastaFPedido"},
                                                      {},
                                                      {"PorFechaPedido"}},
                                                     {"Consulta de Entradas",
                                                      "Consulta de Entradas de Proveedor",
                                                      "TfCCOMCREC",
                                                      {"DesdeProveedor", "HastaProveedor"},
                                                      {"DesdeFecha", "HastaFecha"},
                                                      {},
                                                      {"PorFechaEntrada", "Pendientes", "Facturados"}},
                                                     {"Consulta de Facturas",
                                                      "Consulta de Facturas de Proveedor",
                                                      "TfCCOMCFAC",
                                                      {"EditDesdeProveedor", "EditHastaProveedor"},
                                                      {"EditDesdeFFactura", "EditHastaFFactura"},
                                                      {},
                                                      {"PorFechaFactura", "Contabilizadas", "SinContabilizar"}}};
    return consultas;
}

// Looks the control up by object name at any depth of the form. A name that is not found is
// skipped without notice, so a control renamed in a query form simply stops being filled. A
// control that is not a QLineEdit gets its text through the "text" property.
void TextoControl(QObject* Form, const char* Nombre, const QString& Valor)
{
    QObject* control = Form->findChild<QObject*>(QLatin1String(Nombre));
    if (auto* e = qobject_cast<QLineEdit*>(control))
        e->setText(Valor);
    else if (control)
        control->setProperty("text", Valor);
}

// Ticks and never toggles: a box that is already ticked stays so. As in TextoControl, a name that
// is not found is skipped.
void MarcarControl(QObject* Form, const char* Nombre)
{
    QObject* control = Form->findChild<QObject*>(QLatin1String(Nombre));
    if (auto* b = qobject_cast<QAbstractButton*>(control))
        b->setChecked(true);
    else if (control)
        control->setProperty("checked", true);
}

// Creates one read-only figure of "Indicadores". Without a focus policy it is passed over by Tab
// and by clicks.
QLineEdit* Cifra(QWidget* Padre, const char* Nombre)
{
    auto* e = new QLineEdit(Padre);
    e->setObjectName(QLatin1String(Nombre));
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

// Accepts a null table and answers false. Insert counts as editing too, so a row just added is
// covered.
bool EnEdicionControl(const TDataSet* Tabla)
{
    return Tabla && (Tabla->State() == TDataSetState::dsEdit || Tabla->State() == TDataSetState::dsInsert);
}

} // namespace tfCComProvControl

using namespace tfCComProvControl;
using pantallasAlmacen::Columna;

// ------------------------------------------------------------ pages

void TfCCOMPROV::CrearPaginaEvaluacion()
{
    // The order of the steps matters: tables and data sources first, then the buttons, then the
    // pages that take both, and finally the events, which need the grids to exist. Nothing here
    // opens the tables; they are just given their names.
    TabEvaluacion = new QWidget(PageControl1);
    TabEvaluacion->setObjectName(QStringLiteral("TabEvaluacion"));
    PageControl1->addTab(TabEvaluacion, QStringLiteral("Evaluación"));
    auto* disp = new QVBoxLayout(TabEvaluacion);
    PageControl2 = new QTabWidget(TabEvaluacion);
    PageControl2->setObjectName(QStringLiteral("PageControl2"));
    disp->addWidget(PageControl2);

    // NuevaPagina fills this pointer, which is then the parent of the memo and the labels, so they
    // cannot be created before it.
    QWidget* general = nullptr;
    paginasFicha::TPaginaCampos p = paginasFicha::NuevaPagina(PageControl2, general, "TabEvaluacionGeneral",
                                                              QStringLiteral("General"), DataSource1);
    CheckHomologado = p.Check("CheckHomologado", "Homologado", QStringLiteral("Proveedor Homologado"));
    EditDatosHomologacion = p.Enlazar(new fw::ui::TDBMemo(general), "EditDatosHomologacion", "DatosHomologacion");
    // These four labels are not bound to any field; MostrarEvaluacion writes them.
    EditPeriodoEvaluacion = new QLabel(general);
    EditPeriodoEvaluacion->setObjectName(QStringLiteral("EditPeriodoEvaluacion"));
    EditDatosEvaluacion = new QLabel(general);
    EditDatosEvaluacion->setObjectName(QStringLiteral("EditDatosEvaluacion"));
    EditPeriodoEvaluacionOficial = new QLabel(general);
    EditPeriodoEvaluacionOficial->setObjectName(QStringLiteral("EditPeriodoEvaluacionOficial"));
    EditDatosEvaluacionOficial = new QLabel(general);
    EditDatosEvaluacionOficial->setObjectName(QStringLiteral("EditDatosEvaluacionOficial"));
    p.Colocar(CheckHomologado, 0, 0, 1, 2);
    p.Colocar(EditDatosHomologacion, 1, 0, 1, 2);
    p.Colocar(EditPeriodoEvaluacion, 2, 0, 1, 2);
    p.Colocar(EditDatosEvaluacion, 3, 0, 1, 2);
    p.Colocar(EditPeriodoEvaluacionOficial, 4, 0, 1, 2);
    p.Colocar(EditDatosEvaluacionOficial, 5, 0, 1, 2);

    // The last two parameters are references to the form's own pointers, so the call sets the
    // members themselves. The source is named after its table: "HomoProv" gives "DSHomoProv".
    auto tablaHomologacion = [this](const char* Nombre, const char* Tabla, TZRBTable*& T, TZRBDataSource*& DS) {
        T = new TZRBTable(this);
        T->setObjectName(QLatin1String(Nombre));
        T->SetDatabaseName(QStringLiteral("ZRBPDX"));
        T->SetTableName(QLatin1String(Tabla));
        DS = new TZRBDataSource(this);
        DS->setObjectName(QStringLiteral("DS") + QLatin1String(Nombre));
        DS->SetDataSet(T);
        DS->AutoEdit = true;
    };
    // Must come before the calls to pagina, which receive the data sources by value and would
    // otherwise hand null ones to the grids.
    tablaHomologacion("HomoProv", "HOMOPROV", HomoProv, DSHomoProv);
    tablaHomologacion("HomoArti", "HOMOARTI", HomoArti, DSHomoArti);

    // Builds one inner tab with its grid above its button. The button arrives as a child of the
    // form and is moved to the new page here.
    auto pagina = [this](const char* Nombre, const QString& Titulo, const char* NombreRejilla, TZRBDataSource* DS,
                         TZRBDBGrid*& Rejilla, const QList<fw::ui::TColumn>& Columnas, QToolButton* Boton) {
        auto* w = new QWidget(PageControl2);
        w->setObjectName(QLatin1String(Nombre));
        PageControl2->addTab(w, Titulo);
        auto* d = new QVBoxLayout(w);
        Rejilla = new TZRBDBGrid(w);
        Rejilla->setObjectName(QLatin1String(NombreRejilla));
        Rejilla->SetDataSource(DS);
        Rejilla->SetColumns(Columnas);
        d->addWidget(Rejilla);
        Boton->setParent(w);
        d->addWidget(Boton);
    };
    // The page does not exist yet at this point, so the form is the parent until pagina takes the
    // button over.
    auto boton = [this](const char* Nombre, const QString& Texto) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(Nombre));
        b->setText(Texto);
        b->setToolTip(Texto);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
        return b;
    };
    pbImprimir_ListadoHomologados =
        boton("pbImprimir_ListadoHomologados", QStringLiteral("Imprimir la Lista de Proveedores Homologados"));
    pbImprimir_ProveedorHomologado =
        boton("pbImprimir_ProveedorHomologado", QStringLiteral("Imprimir el Documento de Proveedor Homologado"));
    pagina("TabCertificados", QStringLiteral("Certificados"), "DBGridHomoProv", DSHomoProv, DBGridHomoProv,
           {Columna("Linea", QStringLiteral("Línea"), 50),
            Columna("TipoHomologacion", QStringLiteral("Tipo Homologación"), 200),
            Columna("TipoCertificado", QStringLiteral("Tipo Certificado"), 200),
            Columna("FechaHomologacion", QStringLiteral("Fecha Homolog."), 100),
            Columna("FechaRevision", QStringLiteral("Fecha Revisión"), 100)},
           pbImprimir_ListadoHomologados);
    pagina("TabArticulos", QStringLiteral("Artículos"), "DBGridHomoArti", DSHomoArti, DBGridHomoArti,
           {Columna("Linea", QStringLiteral("Línea"), 50), Columna("CodigoArticulo", QStringLiteral("Artículo"), 120),
            Columna("Descripcion", QStringLiteral("Descripción"), 250),
            Columna("FechaHomologacion", QStringLiteral("Fecha Homologación"), 110)},
           pbImprimir_ProveedorHomologado);

    // New rows take the next line of the supplier.
    auto nuevaLinea = [this](TZRBTable* T, int& Contador, TZRBDBGrid* Rejilla) {
        // Runs before the table enters insert, so an Abort here leaves no half-made row behind.
        // Contador refers to the form's member, not to the lambda's parameter, and so remains
        // valid for later insertions.
        T->BeforeInsert = [this, T, &Contador](TDataSet&) {
            // A row hangs on a stored supplier: the one being typed is saved first.
            if (EnEdicionControl(Table1) && !GrabarProveedor())
                fw::dataset::Abort();
            // Code 0 means there is no supplier to hang the row on.
            if (CodigoActual() == 0)
                fw::dataset::Abort();
            Contador = (ModuloDatos ? ModuloDatos
                                          ->FilasSentencia(QStringLiteral("SELECT MAX(Linea) FROM ") + T->TableName()
                                                               + QStringLiteral(" WHERE CodigoProveedor = ?"),
                                                           {CodigoActual()}, QStringLiteral("Silencio"), this)
                                          .value(0)
                                          .value(0)
                                          .toInt()
                                    : 0)
                       + 1;
        };
        // Completes the row that BeforeInsert allowed: the supplier's code ties it to its owner
        // and the counter gives its line. Both are set before the user types anything.
        T->OnNewRecord = [this, T, &Contador, Rejilla](TDataSet&) {
            // A new article row has no description yet, so the memory left by the row before it
            // must not carry over. The certificates do not use it.
            if (T == HomoArti)
                fArticuloDescrito = QString();
            T->FieldByName(QStringLiteral("CodigoProveedor"))->SetAsInteger(CodigoActual());
            T->FieldByName(QStringLiteral("Linea"))->SetAsInteger(Contador);
            IrAPrimeraColumna(Rejilla);
        };
    };
    nuevaLinea(HomoProv, ContadorCertificados, DBGridHomoProv);
    nuevaLinea(HomoArti, ContadorArticulos, DBGridHomoArti);
    // The down arrow on the last row (or in an empty grid) adds a row.
    for (auto [rejilla, tabla] : {std::pair{DBGridHomoProv, HomoProv}, std::pair{DBGridHomoArti, HomoArti}}) {
        // A plain copy of the pointer for the lambda to hold: structured bindings cannot be
        // captured before C++20, and this one ends with the loop's turn.
        TZRBTable* t = tabla;
        rejilla->OnKeyDown = [this, t](QObject*, int& Key, Qt::KeyboardModifiers Shift) {
            // The keypad modifier is masked out because Qt may report it with arrow keys. With
            // Shift, Ctrl or Alt, or while a row is being typed, the key is left to the grid.
            if (Key != Qt::Key_Down || (Shift & ~Qt::KeypadModifier) != Qt::NoModifier
                || t->State() != TDataSetState::dsBrowse || !t->Active())
                return;
            // With 3 rows, the arrow on row 3 adds one and on row 2 just moves down. The test for
            // more than 0 rows stops two equal values of zero or less from passing for the last
            // row.
            const bool alFinal =
                TModuloDatos::EsTablaVacia(t) || t->Eof() || (t->RecordCount() > 0 && t->RecNo() == t->RecordCount());
            if (alFinal) {
                // Marks the key as used, so the grid does not move as well. Append then goes
                // through BeforeInsert, which saves the supplier if needed and may refuse the row.
                Key = 0;
                Proteger([t] { t->Append(); });
            }
        };
    }
    // The last check before an article row is stored, whichever way the post was started. It may
    // also fill in the description, which is why it has to run before the post and not after.
    HomoArti->BeforePost = [this](TDataSet&) {
        if (!ValidarArticuloHomologado())
            fw::dataset::Abort();
    };
    // Each row begun anew holds the description of its stored article.
    HomoArti->BeforeEdit = [this](TDataSet&) { fArticuloDescrito = QString(); };
    // The memory belongs to a single round of editing. Kept beyond it, the article of one row
    // would be compared with that of another, and the description could be wrongly kept or
    // replaced.
    HomoArti->AfterPost = [this](TDataSet&) { fArticuloDescrito = QString(); };
    HomoArti->AfterCancel = [this](TDataSet&) { fArticuloDescrito = QString(); };
    connect(PageControl2, &QTabWidget::currentChanged, this, [this] { PageControl2Change(PageControl2); });
    // The kinds of the certificate on screen are offered from those in use.
    connect(DSHomoProv, &fw::dataset::TDataSource::DataChange, this, [this](fw::dataset::TField* Campo) {
        // A null field means the change is not tied to one field, as when the grid moves to
        // another row. Changes to the dates or other fields do not reload the lists.
        if (!Campo || Campo->FieldName() == QLatin1String("TipoHomologacion")
            || Campo->FieldName() == QLatin1String("TipoCertificado"))
            CargarListasHomologacion();
    });
    connect(DBGridHomoArti, &QAbstractItemView::doubleClicked, this,
            [this] { DBGridHomoArtiDblClick(DBGridHomoArti); });
    // Leaving a column of a row being typed checks it; a refusal keeps the
    // cursor in the column.
    connect(DBGridHomoArti->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& Actual, const QModelIndex& Anterior) {
                // Moving up or down within the same column is not checked here; posting the row
                // runs the same check through BeforePost. Outside editing there is nothing to
                // check, and the check could not write the description either.
                if (!Anterior.isValid() || Actual.column() == Anterior.column() || !EnEdicionControl(HomoArti))
                    return;
                // The column is recognised by its field name and not by its position, so the test
                // still holds if the columns are reordered.
                const fw::ui::TColumn* columna = DBGridHomoArti->ColumnaDeVista(Anterior.column());
                if (!columna || columna->FieldName != QLatin1String("CodigoArticulo"))
                    return;
                bool valido = true;
                Proteger([&] { valido = ValidarArticuloHomologado(); });
                if (!valido) {
                    // The blocker keeps this return from being announced as one more change of
                    // cell. NoUpdate moves the current cell without touching the selection.
                    const QSignalBlocker bloqueo(DBGridHomoArti->selectionModel());
                    DBGridHomoArti->selectionModel()->setCurrentIndex(
                        DBGridHomoArti->model()->index(Actual.row(), Anterior.column()), QItemSelectionModel::NoUpdate);
                }
            });
}

void TfCCOMPROV::CrearPaginaIndicadores()
{
    // The page is built from a table with one entry for each figure: caption, count, amount and
    // breakdown button. The boxes stay blank until CalcularIndicadores fills them.
    TabIndicadores = new QWidget(PageControl1);
    TabIndicadores->setObjectName(QStringLiteral("TabIndicadores"));
    PageControl1->addTab(TabIndicadores, QStringLiteral("Indicadores"));
    auto* r = new QGridLayout(TabIndicadores);
    // The controls do not exist yet, so the entries hold the addresses of the member pointers, and
    // the loop stores each new control through them. The object names match the members' names.
    const struct {
        const char* Titulo;
        QLineEdit** Cuenta;
        const char* NombreCuenta;
        QLineEdit** Total;
        const char* NombreTotal;
        QToolButton** Boton;
        const char* NombreBoton;
        const char* Pista;
    } filas[] = {{"Ofertas Ptes de Aceptar", &EditOfertasPendientesAceptar, "EditOfertasPendientesAceptar",
                  &EditTotalOfertasPendientesAceptar, "EditTotalOfertasPendientesAceptar",
                  &pbVer_DesgloseOfertasPendientesAceptar, "pbVer_DesgloseOfertasPendientesAceptar",
                  "Ver Desglose de las Ofertas Pendientes de Aceptar"},
                 {"Pedidos Ptes de Recibir", &EditPedidosPendientesRecibir, "EditPedidosPendientesRecibir",
                  &EditTotalPedidosPendientesRecibir, "EditTotalPedidosPendientesRecibir",
                  &pbVer_DesglosePedidosPendientesRecibir, "pbVer_DesglosePedidosPendientesRecibir",
                  "Ver Desglose de los Pedidos Pendientes de Recibir"},
                 {"Entradas Ptes de Facturar", &EditRecepcionesPendientesFacturar, "EditRecepcionesPendientesFacturar",
                  &EditTotalRecepcionesPendientesFacturar, "EditTotalRecepcionesPendientesFacturar",
                  &pbVer_DesgloseRecepcionesPendientesFacturar, "pbVer_DesgloseRecepcionesPendientesFacturar",
                  "Ver Desglose de las Recepciones Pendientes de Facturar"},
                 {"Facturas Recibidas", &EditFacturasRealizadas, "EditFacturasRealizadas", &EditTotalFacturasRealizadas,
                  "EditTotalFacturasRealizadas", &pbVer_DesgloseFacturasRealizadas, "pbVer_DesgloseFacturasRealizadas",
                  "Ver Desglose de las Facturas Realizadas"}};
    int i = 0;
    for (const auto& f : filas) {
        r->addWidget(new QLabel(QString::fromUtf8(f.Titulo), TabIndicadores), i, 0);
        *f.Cuenta = Cifra(TabIndicadores, f.NombreCuenta);
        *f.Total = Cifra(TabIndicadores, f.NombreTotal);
        auto* b = new QToolButton(TabIndicadores);
        b->setObjectName(QLatin1String(f.NombreBoton));
        b->setToolTip(QString::fromUtf8(f.Pista));
        b->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
        *f.Boton = b;
        r->addWidget(*f.Cuenta, i, 1);
        r->addWidget(*f.Total, i, 2);
        r->addWidget(b, i, 3);
        ++i;
    }
    // Here i is 4, the row below the four figures (0 to 3). Giving it the stretch keeps the
    // figures together at the top of the page.
    r->setRowStretch(i, 1);
    // The amount takes the spare width, being the widest of the values.
    r->setColumnStretch(2, 1);
}

// ------------------------------------------------------------ queries

void TfCCOMPROV::FechasConsulta(QDate& Desde, QDate& Hasta)
{
    // Any day in March gives 31 March as the end. The start is 31 March of the year before, or 1
    // April when a 29 February falls in between, because 365 days are taken off and not one
    // calendar year.
    const QDate hoy = TModuloDatosModulo::Hoy().date();
    Hasta = QDate(hoy.year(), hoy.month(), hoy.daysInMonth());
    Desde = Hasta.addDays(-365);
}

void TfCCOMPROV::cbAccesoConsultasChange(QObject*)
{
    // The query is found by the text of the entry and not by its position, so the selector can be
    // reordered. A text that AbrirConsulta does not know opens nothing.
    AbrirConsulta(cbAccesoConsultas->currentText());
}

void TfCCOMPROV::pbIrAConsultaClick(QObject*)
{
    AbrirConsulta(cbAccesoConsultas->currentText());
}

void TfCCOMPROV::pbConsultaEntradasProveedorClick(QObject*)
{
    // This literal, like those of the next three handlers, must match an Entrada of
    // ConsultasProveedor letter for letter; a mismatch would open nothing and give no message.
    AbrirConsulta(QStringLiteral("Consulta de Entradas"));
}

void TfCCOMPROV::pbConsultaFacturasProveedorClick(QObject*)
{
    AbrirConsulta(QStringLiteral("Consulta de Facturas"));
}

void TfCCOMPROV::pbConsultaPedidosProveedorClick(QObject*)
{
    AbrirConsulta(QStringLiteral("Consulta de Pedidos"));
}

void TfCCOMPROV::pbConsultaOfertasProveedorClick(QObject*)
{
    AbrirConsulta(QStringLiteral("Consulta de Ofertas"));
}

void TfCCOMPROV::AbrirConsulta(const QString& Consulta)
{
    // Without a supplier on the table there is no code to hand to a query.
    if (!ModuloDatos || TModuloDatos::EsTablaVacia(Table1))
        return;
    Proteger([&] {
        const QString codigo = QString::number(CodigoActual());
        // Handled apart from ConsultasProveedor because it opens a dashboard and not a form with
        // limits to fill in.
        if (Consulta == QLatin1String("Centro de Control")) {
            if (!ModuloDatos->AccesoProgramaAutorizado(TModuloDatos::CodigoUsuarioActual(),
                                                       QStringLiteral("Centro de Control del Proveedor"), QString()))
                return;
            // The trailing slash is added before the separators are converted, so the menu's
            // folder can be appended directly.
            const QString carpeta = QDir::toNativeSeparators(QCoreApplication::applicationDirPath() + u'/');
            // The quotes enclose everything from D= to the end of the menu's name, so a folder
            // with spaces stays in one piece; R= is outside them. The second text passes the
            // variables, one on each line: supplier 12 gives "Var?CodigoProveedor=12", followed by
            // its ledger account.
            ModuloDatos->MostrarDashboardKV(QStringLiteral("\"D=") + carpeta + QStringLiteral("KVDashboard")
                                                + QDir::separator() + QStringLiteral("KV_Proveedor.mnu\" R=1024x768"),
                                            QStringLiteral("Var?CodigoProveedor=") + codigo
                                                + QStringLiteral("\r\nVar?CodigoCuenta=")
                                                + Table1->FieldByName(QStringLiteral("CuentaContable"))->AsString());
            return;
        }
        for (const TConsultaProveedor& c : ConsultasProveedor()) {
            if (Consulta != QString::fromUtf8(c.Entrada))
                continue;
            if (!ModuloDatos->AccesoProgramaAutorizado(TModuloDatos::CodigoUsuarioActual(),
                                                       QString::fromUtf8(c.Programa), QString()))
                return;
            // LlamarPrograma returns the form through this pointer; if it stays null there is
            // nothing to fill in. The form's name is "f" plus the class name without its first two
            // letters: "TfCCOMCFAC" gives "fCCOMCFAC".
            QWidget* form = nullptr;
            const QString clase = QLatin1String(c.Clase);
            ModuloDatos->LlamarPrograma(clase, form, u'f' + clase.mid(2), QString());
            if (!form)
                return;
            QDate d0, d1;
            // The limits have to be written before pbAplicarClick, which runs the query on what
            // the form shows at that moment. The same code at both ends narrows it to this
            // supplier.
            FechasConsulta(d0, d1);
            TextoControl(form, c.Proveedor[0], codigo);
            TextoControl(form, c.Proveedor[1], codigo);
            TextoControl(form, c.Fechas[0], fw::FechaRegional(d0));
            TextoControl(form, c.Fechas[1], fw::FechaRegional(d1));
            for (const char* m : c.MarcasAntes)
                MarcarControl(form, m);
            // The form is known here as a plain QWidget, so its handler is called by name. It must
            // be invokable and take a QObject*; otherwise the call fails without stopping this
            // method.
            QMetaObject::invokeMethod(form, "pbAplicarClick", Q_ARG(QObject*, nullptr));
            // Set once the query has been applied. Moving them above the call could change what
            // that first run sees.
            for (const char* m : c.MarcasDespues)
                MarcarControl(form, m);
            return;
        }
    });
}

// ------------------------------------------------------------ figures

void TfCCOMPROV::CalcularIndicadores()
{
    // Runs four statements on each call and writes the results straight into the boxes. Each pass
    // of the loop is independent, and a figure without rows shows a count of 0.
    if (!ModuloDatos || !Table1->Active())
        return;
    const int codigo = CodigoActual();
    // Tells ValorAlCambioSinRedondeo which way to apply the rate. It is read once, so all the
    // amounts of a calculation are converted in the same way.
    const bool invertido = ParametroGeneral(QStringLiteral("TipoCambioInvertido")) == QLatin1String("SI");
    ModuloDatos->MensajeProgreso(QStringLiteral("ON"), QStringLiteral("Calculo de Datos del Proveedor"),
                                 QStringLiteral("Calculando Datos..."), QString());
    // The progress window closes whatever happens on the way.
    const auto cierre = qScopeGuard([] {
        // Tested again because this runs as the method ends, not where it is written.
        if (ModuloDatos)
            ModuloDatos->MensajeProgreso(QStringLiteral("OFF"), QString(), QString(), QString());
    });
    // Each statement gives the document and the amount of each open line
    // (or invoice) with its document's rate: the count is of documents.
    const struct {
        // The loop reads the columns by position, so each statement has to return the document
        // first, the amount second and the rate third.
        const char* Sentencia;
        // Bound to the question marks in order. The orders, for example, take their two states
        // first and the supplier's code last.
        QVariantList Valores;
        QLineEdit* Cuenta;
        QLineEdit* Total;
        QToolButton* Boton;
    } cifras[] = {{"SELECT O.NumeroOferta, L.Importe, O.Cambio FROM OFERTAP O JOIN LOFERTAP L ON O.NumeroOferta = "
                   "L.NumeroOferta WHERE L.Estado = ? AND O.CodigoProveedor = ?",
                   {QStringLiteral("Ofertada"), codigo},
                   EditOfertasPendientesAceptar,
                   EditTotalOfertasPendientesAceptar,
                   pbVer_DesgloseOfertasPendientesAceptar},
                  {"SELECT P.NumeroPedido, L.Importe, P.Cambio FROM PEDIDOC P JOIN LPEDIDOC L ON P.NumeroPedido = "
                   "L.NumeroPedido WHERE L.Estado IN (?, ?) AND P.CodigoProveedor = ?",
                   {QStringLiteral("Previsto"), QStringLiteral("Pendiente"), codigo},
                   EditPedidosPendientesRecibir,
                   EditTotalPedidosPendientesRecibir,
                   pbVer_DesglosePedidosPendientesRecibir},
                  {"SELECT E.NumeroRegistro, L.Importe, E.Cambio FROM ENTRADA E JOIN LENTRADA L ON E.NumeroRegistro = "
                   "L.NumeroRegistro WHERE (L.NumeroFactura IS NULL OR L.NumeroFactura = ?) AND E.CodigoProveedor = ?",
                   {QString(QLatin1String("")), codigo},
                   EditRecepcionesPendientesFacturar,
                   EditTotalRecepcionesPendientesFacturar,
                   pbVer_DesgloseRecepcionesPendientesFacturar},
                  {"SELECT F.NumeroFactura, F.TotalFactura, F.Cambio FROM FACTURAC F WHERE F.CodigoProveedor = ?",
                   {codigo},
                   EditFacturasRealizadas,
                   EditTotalFacturasRealizadas,
                   pbVer_DesgloseFacturasRealizadas}};
    // Follows the order of cifras: 3 is the invoices, the one entry counted by rows. Reordering or
    // inserting entries means changing the test on 3 below.
    int indice = 0;
    for (const auto& c : cifras) {
        const QList<QVariantList> filas =
            ModuloDatos->FilasSentencia(QLatin1String(c.Sentencia), c.Valores, QStringLiteral("Open"), this);
        // An order with two open lines of 100 and 50, both at the same rate, counts as one
        // document while both lines add to the amount.
        QSet<QString> documentos;
        long double total = 0;
        // A null amount or rate reads as 0 here. The total is kept in long double and turned into
        // text once, after the last row, so no formatting enters the sum.
        for (const QVariantList& f : filas) {
            documentos.insert(f.value(0).toString());
            total += fw::funciones::ValorAlCambioSinRedondeo(f.value(1).toDouble(), f.value(2).toDouble(), invertido);
        }
        // Invoices are counted one by one, the other documents once each.
        const qsizetype cuenta = indice == 3 ? filas.size() : documentos.size();
        QString importe;
        FormatearNumero(3, total, importe);
        // The trailing space sits between the right-aligned figure and the edge of its box.
        c.Cuenta->setText(QString::number(cuenta) + u' ');
        c.Total->setText(importe + u' ');
        // Shown whatever the count, 0 included.
        c.Boton->setVisible(true);
        ++indice;
    }
}

// No comment needed beyond the dispatch below.
void TfCCOMPROV::pbVer_DesgloseOfertasPendientesAceptarClick(QObject* Sender)
{
    // The breakdowns belong to the warehouse module, so without it, or without a supplier, the
    // click does nothing.
    if (!MDAlmacen || TModuloDatos::EsTablaVacia(Table1))
        return;
    Proteger([&] {
        const int codigo = CodigoActual();
        // One handler serves the four breakdown buttons and tells them apart by Sender. The offers
        // are the last case, so a null or unknown Sender opens the offers too.
        if (Sender == pbVer_DesglosePedidosPendientesRecibir)
            MDAlmacen->VerDetallePedidosPendientesProveedor(codigo);
        else if (Sender == pbVer_DesgloseRecepcionesPendientesFacturar)
            MDAlmacen->VerDetalleRecepcionesPendientesProveedor(codigo);
        else if (Sender == pbVer_DesgloseFacturasRealizadas)
            MDAlmacen->VerDetalleFacturasProveedor(codigo);
        else
            MDAlmacen->VerDetalleOfertasPendientesProveedor(codigo);
    });
}

// ------------------------------------------------------------ evaluation

QColor TfCCOMPROV::ColorCategoria(const QString& Categoria)
{
    // Has to be tested first: "?" sorts before "C" and would otherwise get the normal colour of
    // the good categories.
    if (Categoria == QLatin1String("?"))
        return GetBetterColor(QColor(Qt::gray));
    // A comparison of text by character code: "A", "B" and "B+" come before "C" and keep the
    // normal colour, while "C" and "D" turn red. A lower-case "a" sorts after "C", so it would be
    // red as well.
    if (Categoria < QLatin1String("C"))
        return GetStyleSystemColor(QPalette::WindowText);
    return GetBetterColor(QColor(Qt::red));
}

void TfCCOMPROV::MostrarEvaluacion()
{
    // Evaluates the supplier twice, up to today and up to the official date, and shows each result
    // in its own pair of labels. Without the quality module the labels keep what they had.
    if (!MDCalidad || !ModuloDatos || !Table1->Active())
        return;
    const int codigo = CodigoActual();
    // Reads a date from the quality parameters. A closed table, an absent field or a null value
    // all give an invalid date, not an error.
    auto fecha = [](const char* Campo) {
        const fw::dataset::TField* f = MDCalidad->Parametros && MDCalidad->Parametros->Active()
                                           ? MDCalidad->Parametros->FindField(QLatin1String(Campo))
                                           : nullptr;
        return f && !f->IsNull() ? f->AsDateTime() : QDateTime();
    };
    // Both evaluations start on this same date and differ in where they end.
    const QDateTime desde = fecha("DesdeFechaEvalProveedor");
    const QDateTime oficial = fecha("FechaOficialEvalProveedor");
    const QDateTime hoy = TModuloDatosModulo::Hoy();
    auto evaluar = [&](const QDateTime& Hasta, const char* Clave, QLabel* Periodo, QLabel* Datos) {
        // CategoriaProveedor receives this variable to put the index in. If it leaves it
        // untouched, -1 is what appears on screen.
        double iqs = -1;
        const QString categoria = MDCalidad->CategoriaProveedor(codigo, desde, Hasta, iqs);
        QString indice;
        FormatearNumero(5, iqs, indice);
        // The names after each $ in the message must agree with those in the Name=Value lines that
        // follow, such as DesdeFecha and HastaFecha; the dates go in already written in the
        // regional format.
        Periodo->setText(ModuloDatos->GetMsgIdioma(
            QString::fromUtf8(Clave), QStringLiteral("DesdeFecha=") + fw::FechaRegional(desde.date())
                                          + QStringLiteral("\r\nHastaFecha=") + fw::FechaRegional(Hasta.date())));
        Datos->setText(ModuloDatos->GetMsgIdioma(QStringLiteral("Categoría $Categoria, Indice IQS = $IndiceIQS"),
                                                 QStringLiteral("Categoria=") + categoria
                                                     + QStringLiteral("\r\nIndiceIQS=") + indice));
        // Works on a copy of the label's palette and changes just the text colour, so the other
        // colours are kept.
        QPalette paleta = Datos->palette();
        paleta.setColor(QPalette::WindowText, ColorCategoria(categoria));
        Datos->setPalette(paleta);
        // Keeps the bare category on the label, where it can be read without taking the translated
        // sentence apart.
        Datos->setProperty("Categoria", categoria);
    };
    evaluar(hoy, "Evaluación Contínua en el período $DesdeFecha - $HastaFecha ...", EditPeriodoEvaluacion,
            EditDatosEvaluacion);
    evaluar(oficial, "Evaluación Oficial en el período $DesdeFecha - $HastaFecha ...", EditPeriodoEvaluacionOficial,
            EditDatosEvaluacionOficial);
}

// ------------------------------------------------------------ homologation

void TfCCOMPROV::PageControl2Change(QObject*)
{
    Proteger([this] { RestringirHomologacion(); });
}

bool TfCCOMPROV::ValidarArticuloHomologado()
{
    // Called on leaving the article's column and again before the post, so it must give the same
    // result when repeated on an unchanged row. A row without an article passes, as does any row
    // when there is no data module to ask.
    const QString articulo = HomoArti->FieldByName(QStringLiteral("CodigoArticulo"))->AsString().trimmed();
    if (articulo.isEmpty() || !ModuloDatos)
        return true;
    // The article typed travels as a bound value, so quotes in it do no harm to the statement.
    const QList<QVariantList> filas =
        ModuloDatos->FilasSentencia(QStringLiteral("SELECT Homologable, Descripcion FROM ARTICULO WHERE Codigo = ?"),
                                    {articulo}, QStringLiteral("Silencio"), this);
    if (filas.isEmpty()) {
        MensajeAviso(kNoExisteArticulo);
        return false;
    }
    // Nothing but "SI" passes, apart from surrounding spaces; a null value is refused like "NO".
    if (filas.first().value(0).toString().trimmed() != QLatin1String("SI")) {
        MensajeAviso(kNoHomologable);
        return false;
    }
    // The article's description comes with an article newly typed; one
    // the user typed for the article stays, whenever the row is checked.
    fw::dataset::TField* descripcion = HomoArti->FieldByName(QStringLiteral("Descripcion"));
    // The article the present description belongs to. Until a check has succeeded in this round of
    // editing, that is the one stored in the row.
    const QString descrito =
        fArticuloDescrito.isNull()
            ? HomoArti->FieldByName(QStringLiteral("CodigoArticulo"))->OldValue().toString().trimmed()
            : fArticuloDescrito;
    // Take a stored row with article A1 and a description of the user's own. Checked unchanged, A1
    // equals A1 and the text stays. Changed to A2, the text of A2 is loaded and A2 is remembered,
    // so what the user types next survives the check before the post. A blank description is
    // filled again in either case.
    if (articulo != descrito || descripcion->AsString().trimmed().isEmpty())
        descripcion->SetAsString(filas.first().value(1).toString());
    // Reached after a successful check alone, so a refused code does not disturb what is
    // remembered.
    fArticuloDescrito = articulo;
    return true;
}

void TfCCOMPROV::DBGridHomoArtiColExit(QObject*)
{
    // The editing test comes first because the check may write the description, which needs a row
    // in edit. Unlike the handler of the cell change, this one does not look at which column is
    // being left.
    Proteger([this] {
        if (EnEdicionControl(HomoArti) && !ValidarArticuloHomologado())
            DevolverFoco(DBGridHomoArti);
    });
}

void TfCCOMPROV::DBGridHomoArtiDblClick(QObject*)
{
    Proteger([this] {
        if (HomoArti->State() == TDataSetState::dsBrowse) {
            // An Abort, such as the one from BeforeInsert when the supplier could not be saved,
            // ends the double click quietly. Other exceptions are not caught here and go on to
            // Proteger.
            try {
                if (TModuloDatos::EsTablaVacia(HomoArti))
                    HomoArti->Append();
                else
                    HomoArti->Edit();
            } catch (const fw::dataset::EAbort&) {
                return;
            }
        }
        // Covers a closed table and a row that did not enter edit: the search would have nowhere
        // to put its result.
        if (!EnEdicionControl(HomoArti))
            return;
        const fw::ui::TColumn* columna = DBGridHomoArti->ColumnaDeVista(DBGridHomoArti->currentIndex().column());
        if (!columna || columna->FieldName != QLatin1String("CodigoArticulo"))
            return;
        // Only the code is written here. Its check and its description follow when the column is
        // left or the row is posted.
        const std::optional<QStringList> elegido =
            PuertaPantallas().ServiciosBusqueda().BuscarEnTabla(QStringLiteral("ARTICULO"), 0, QString(), QString());
        if (elegido && !elegido->isEmpty())
            HomoArti->FieldByName(QStringLiteral("CodigoArticulo"))->SetAsString(elegido->first());
    });
}

void TfCCOMPROV::CargarListasHomologacion()
{
    if (!ModuloDatos || !DBGridHomoProv)
        return;
    // A copy: the changes reach the grid with SetColumns at the end, and not at all when both
    // lists are the same as before.
    QList<fw::ui::TColumn> columnas = DBGridHomoProv->Columns();
    bool cambiadas = false;
    for (fw::ui::TColumn& c : columnas) {
        if (c.FieldName != QLatin1String("TipoHomologacion") && c.FieldName != QLatin1String("TipoCertificado"))
            continue;
        // The field's name is one of the two above, never typed.
        QStringList valores;
        // The ORDER BY does more than sort the list on screen: with a fixed order, the comparison
        // with the present list tells real changes from mere reshuffling.
        for (const QVariantList& fila :
             ModuloDatos->FilasSentencia(QStringLiteral("SELECT DISTINCT ") + c.FieldName
                                             + QStringLiteral(" FROM HOMOPROV ORDER BY ") + c.FieldName,
                                         {}, QStringLiteral("Silencio"), this))
            if (!fila.value(0).isNull() && !fila.value(0).toString().isEmpty())
                valores << fila.value(0).toString();
        // This method runs on every move to another certificate, so the grid's columns are set
        // again just when a list has really changed.
        if (valores != c.PickList) {
            c.PickList = valores;
            cambiadas = true;
        }
    }
    if (cambiadas)
        DBGridHomoProv->SetColumns(columnas);
}

void TfCCOMPROV::EliminarLineaHomologacion(TZRBTable* Tabla)
{
    // A line being typed is never deleted from under the user.
    if (EnEdicionControl(Tabla) || TModuloDatos::EsTablaVacia(Tabla))
        return;
    QString respuesta;
    // The proposed answer is "NO", and the line is deleted on "SI" alone; any other answer keeps
    // it.
    MensajeConfirmacion(kPreguntaEliminarLinea, QStringLiteral("NO"), respuesta);
    if (respuesta != QLatin1String("SI"))
        return;
    // A delete that fails is reported with a message and goes no further, so the caller needs no
    // handling of its own.
    try {
        Tabla->Delete();
    } catch (const std::exception&) {
        MensajeAviso(textosFicha::kNoEliminadaLinea);
    }
}

// The homologation printouts, preset on the current certificate's supplier
// (the suppliers' listing) or on the supplier (the articles'); a supplier
// without certificates opens the suppliers' listing on its own defaults.
void TfCCOMPROV::pbImprimir_ListadoHomologadosClick(QObject*)
{
    // The right is looked up under the listing's own title, so changing that title changes the
    // right that is asked for.
    if (!ModuloDatos
        || !ModuloDatos->AccesoProgramaAutorizado(TModuloDatos::CodigoUsuarioActual(), TfCCOMLDH1::Titulo(), QString()))
        return;
    Proteger([this] {
        const int proveedor = HomoProv->Active() && !TModuloDatos::EsTablaVacia(HomoProv)
                                  ? HomoProv->FieldByName(QStringLiteral("CodigoProveedor"))->AsInteger()
                                  : 0;
        // A reference to the selection shared with the listing, not a copy. It has to be filled in
        // before LlamarPrograma creates the form, which starts from it.
        TSeleccionInicialHomologacion& p = SeleccionInicialProveedoresHomologados();
        p.DesdeProveedor = proveedor;
        p.HastaProveedor = proveedor;
        // Limits wide enough to leave no real certificate out because of its dates.
        p.DesdeFechaHomologacion = QDate(1900, 1, 1);
        p.HastaFechaHomologacion = QDate(9940, 12, 31);
        p.HastaFechaRevision = QDate(9940, 12, 31);
        QWidget* form = nullptr;
        ModuloDatos->LlamarPrograma(QStringLiteral("TfCCOMLDH1"), form, QStringLiteral("fCCOMLDH1"),
                                    QStringLiteral("Create"));
        // Cleared once the form has been created, so that the listing opened later from elsewhere
        // does not start on this supplier.
        p = TSeleccionInicialHomologacion();
    });
}

void TfCCOMPROV::pbImprimir_ProveedorHomologadoClick(QObject*)
{
    if (!ModuloDatos
        || !ModuloDatos->AccesoProgramaAutorizado(TModuloDatos::CodigoUsuarioActual(), TfCCOMLDH2::Titulo(), QString()))
        return;
    Proteger([this] {
        // The articles' listing has a shared selection of its own. Just the supplier is preset
        // here; the dates keep their defaults.
        TSeleccionInicialHomologacion& p = SeleccionInicialArticulosHomologados();
        p.DesdeProveedor = CodigoActual();
        p.HastaProveedor = CodigoActual();
        QWidget* form = nullptr;
        ModuloDatos->LlamarPrograma(QStringLiteral("TfCCOMLDH2"), form, QStringLiteral("fCCOMLDH2"),
                                    QStringLiteral("Create"));
        // As with the suppliers' listing, the preset serves this one opening.
        p = TSeleccionInicialHomologacion();
    });
}
