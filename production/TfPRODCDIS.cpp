// The component availability query.
#include "production/TfPRODCDIS.h"

#include "common/services/TfGENEINIC.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBDataSource.h"
#include "data/TZRBDatabase.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/dataset/Field.h"
#include "platform/db/ContadorSentencias.h"
#include "platform/db/Dialect.h"
#include "platform/db/InsercionFilas.h"
#include "platform/format/Regional.h"
#include "platform/widgets/TCursorEspera.h"
#include "production/ConsultasFormularios.h"
#include "production/PedidosComprasProduccion.h"
#include "warehouse/PantallasAlmacen.h"
#include "warehouse/TMDAlmacen.h"
#include "warehouse/TOutline.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tfProdCdis {

// Shows whether the components of an article's route are available for a given quantity, and
// orders what is lacking from a supplier. The entries are validated as they are left;
// pbAplicarClick checks them again and CalcularDisponibilidad replaces the temporary table's rows
// with those of FilasDisponibilidad. The grid shows that table, and the order button and the
// detail menu act on its current row, through ArticuloActual. The last validated article is
// remembered, so that a code set from outside the edit is noticed when applying.
const QString kDefinicionTemporal = QStringLiteral("Tabla Temporal\r\n"
                                                   "/C/1/NumeroLinea/ftInteger/0/*\r\n"
                                                   "/C/2/CodigoArticulo/ftString/30/\r\n"
                                                   "/C/3/CodigoRuta/ftString/10/\r\n"
                                                   "/C/4/DescripcionArticulo/ftString/40/\r\n"
                                                   "/C/5/Cantidad/ftFloat/0/\r\n"
                                                   "/C/6/StockExistencias/ftFloat/0/\r\n"
                                                   "/C/7/CantidadPendienteEnviar/ftFloat/0/\r\n"
                                                   "/C/8/DocPendienteEnviar/ftMemo/10/\r\n"
                                                   "/C/9/CantidadPendienteRecibir/ftFloat/0/\r\n"
                                                   "/C/10/DocPendienteRecibir/ftMemo/10/\r\n"
                                                   "/C/11/ReservadoFabricacion/ftFloat/0/\r\n"
                                                   "/C/12/DocReservadoFabricacion/ftMemo/10/\r\n"
                                                   "/C/13/PendienteFabricar/ftFloat/0/\r\n"
                                                   "/C/14/DocPendienteFabricar/ftMemo/10/\r\n"
                                                   "/C/15/CantidadDisponible/ftFloat/0/\r\n"
                                                   "/C/16/CantidadNecesaria/ftFloat/0/\r\n"
                                                   "/I/1/<Primary>/NumeroLinea");

// The rows of FilasDisponibilidad give their values in exactly this order. A new column has to go
// into the definition above, into this list and into the row built there, at the same place in the
// last two.
const QStringList kColumnasTemporal{QStringLiteral("NumeroLinea"),
                                    QStringLiteral("CodigoArticulo"),
                                    QStringLiteral("CodigoRuta"),
                                    QStringLiteral("DescripcionArticulo"),
                                    QStringLiteral("Cantidad"),
                                    QStringLiteral("StockExistencias"),
                                    QStringLiteral("CantidadPendienteEnviar"),
                                    QStringLiteral("DocPendienteEnviar"),
                                    QStringLiteral("CantidadPendienteRecibir"),
                                    QStringLiteral("DocPendienteRecibir"),
                                    QStringLiteral("ReservadoFabricacion"),
                                    QStringLiteral("DocReservadoFabricacion"),
                                    QStringLiteral("PendienteFabricar"),
                                    QStringLiteral("DocPendienteFabricar"),
                                    QStringLiteral("CantidadDisponible"),
                                    QStringLiteral("CantidadNecesaria")};

// The articles a statement asks about at a time.
constexpr qsizetype kArticulosSentencia = 500;

// The description of each article of the list, by ClaveArticulo.
QHash<QString, QString> Descripciones(fw::db::TDbConnection& C, const QStringList& Articulos)
{
    QHash<QString, QString> r;
    // Long structures are split to keep each statement's list bounded: 1200 articles make three
    // statements, of 500, 500 and 200. An empty list runs none.
    for (qsizetype i = 0; i < Articulos.size(); i += kArticulosSentencia) {
        QVariantList valores;
        for (const QString& a : Articulos.mid(i, kArticulosSentencia))
            valores << a;
        const QString lista = fw::db::ListaValores(valores);
        C.ReadRows(QStringLiteral("SELECT Codigo, Descripcion FROM ARTICULO WHERE Codigo IN (") + lista
                       + QStringLiteral(") ORDER BY Codigo"),
                   valores, 2, [&](const QVariant* v) {
                       // Stored under the normalised key, so callers must look up with
                       // ClaveArticulo too. An article that is not in the table has no entry and
                       // ends with an empty description.
                       r.insert(fw::funciones::ClaveArticulo(v[0].toString()), v[1].toString());
                   });
    }
    return r;
}

// The available quantity of a row under the company's composition: stock
// less reserved when it is empty; otherwise the stock and each term it
// names, with its own sign.
double Disponible(const QString& Composicion, double Stock, double PteFabricar, double PteRecibir, double PteEnviar,
                  double Reservado)
{
    // With stock 10, reserved 4 and 5 to receive, an empty composition gives 10 - 4 = 6.
    // "Pte.Recibir" alone gives 15, because the reserved quantity then counts only if it is named,
    // and adding "Res.Fabricar" gives 11.
    if (Composicion.isEmpty())
        return Stock - Reservado;
    double d = Stock;
    // The terms are searched for as pieces of text, so their order and separators do not matter,
    // but their case does.
    if (Composicion.contains(QLatin1String("Pte.Fabricar")))
        d += PteFabricar;
    if (Composicion.contains(QLatin1String("Pte.Recibir")))
        d += PteRecibir;
    if (Composicion.contains(QLatin1String("Pte.Enviar")))
        d -= PteEnviar;
    if (Composicion.contains(QLatin1String("Res.Fabricar")))
        d -= Reservado;
    return d;
}

} // namespace tfProdCdis

using namespace tfProdCdis;

void RegistrarDisponibilidadComponentes()
{
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfPRODCDIS"), [] { return new TfPRODCDIS(); });
}

TfPRODCDIS::TfPRODCDIS(QWidget* Parent) : TfConsultaProduccion(QStringLiteral("fPRODCDIS"), Titulo(), Parent)
{
    CrearComponentes();
    resize(1000, 560);
    FormCreate(this);
}

TfPRODCDIS::~TfPRODCDIS() = default;

void TfPRODCDIS::CrearComponentes()
{
    auto* disposicion = new QVBoxLayout(this);
    disposicion->setContentsMargins(4, 4, 4, 4);
    auto* seleccion = new QGridLayout();
    disposicion->addLayout(seleccion);
    EditCodigoArticulo = new QLineEdit(this);
    EditCodigoArticulo->setObjectName(QStringLiteral("EditCodigoArticulo"));
    // The same length as CodigoArticulo in the temporary table.
    EditCodigoArticulo->setMaxLength(30);
    EditDescripcionArticulo = new QLineEdit(this);
    EditDescripcionArticulo->setObjectName(QStringLiteral("EditDescripcionArticulo"));
    EditDescripcionArticulo->setReadOnly(true);
    EditCodigoRuta = new QComboBox(this);
    EditCodigoRuta->setObjectName(QStringLiteral("EditCodigoRuta"));
    EditCodigoRuta->setEditable(true);
    EditCantidad = new QLineEdit(this);
    EditCantidad->setObjectName(QStringLiteral("EditCantidad"));
    ExplosionarEstructura = new QCheckBox(QStringLiteral("Por Explosión de Toda la Estructura"), this);
    ExplosionarEstructura->setObjectName(QStringLiteral("ExplosionarEstructura"));
    pbAplicar = new QPushButton(QStringLiteral("&Aplicar"), this);
    pbAplicar->setObjectName(QStringLiteral("pbAplicar"));
    pbAplicar->setToolTip(QStringLiteral("Aplicar el rango seleccionado"));
    // The handler is given by name as text, so renaming the method means changing this text as
    // well; the compiler does not notice a mismatch.
    ConectarBoton(pbAplicar, QStringLiteral("pbAplicarClick"));
    seleccion->addWidget(new QLabel(QStringLiteral("Artículo"), this), 0, 0);
    seleccion->addWidget(EditCodigoArticulo, 0, 1);
    seleccion->addWidget(EditDescripcionArticulo, 0, 2, 1, 2);
    seleccion->addWidget(new QLabel(QStringLiteral("Ruta"), this), 1, 0);
    seleccion->addWidget(EditCodigoRuta, 1, 1);
    seleccion->addWidget(new QLabel(QStringLiteral("Cantidad"), this), 1, 2);
    seleccion->addWidget(EditCantidad, 1, 3);
    seleccion->addWidget(ExplosionarEstructura, 2, 1, 1, 3);
    seleccion->addWidget(pbAplicar, 0, 4, 3, 1);
    seleccion->setColumnStretch(2, 1);
    // Leaving an entry validates it; a double click searches.
    for (QWidget* w : {static_cast<QWidget*>(EditCodigoArticulo), static_cast<QWidget*>(EditCodigoRuta),
                       static_cast<QWidget*>(EditCantidad)})
        w->installEventFilter(this);
    // In an editable combo box the inner line edit receives the typing, the clicks and the focus,
    // so it needs the filter as well as the combo.
    if (EditCodigoRuta->lineEdit())
        EditCodigoRuta->lineEdit()->installEventFilter(this);

    auto* herramientas = new QHBoxLayout();
    pbGenerar2_PedidoDeComprasAProveedor = new QToolButton(this);
    pbGenerar2_PedidoDeComprasAProveedor->setObjectName(QStringLiteral("pbGenerar2_PedidoDeComprasAProveedor"));
    pbGenerar2_PedidoDeComprasAProveedor->setText(QStringLiteral("Pedido"));
    pbGenerar2_PedidoDeComprasAProveedor->setToolTip(
        QStringLiteral("Generar un Pedido de Compra a Proveedor de la línea indicada"));
    pbImprimir = new QToolButton(this);
    pbImprimir->setObjectName(QStringLiteral("pbImprimir"));
    pbImprimir->setText(QStringLiteral("Imprimir"));
    pbImprimir->setToolTip(QStringLiteral("Listado Programable de la consulta actual"));
    ConectarBoton(pbGenerar2_PedidoDeComprasAProveedor, QStringLiteral("pbGenerar2_PedidoDeComprasAProveedorClick"));
    ConectarBoton(pbImprimir, QStringLiteral("pbImprimirClick"));
    herramientas->addWidget(pbGenerar2_PedidoDeComprasAProveedor);
    herramientas->addWidget(pbImprimir);
    herramientas->addStretch(1);
    disposicion->addLayout(herramientas);

    using pantallasAlmacen::Columna;
    // Each column names a field of the temporary table. The fields with the lists of documents
    // have no column here.
    DBGrid1->SetColumns({Columna("CodigoArticulo", QStringLiteral("Componente"), 120),
                         Columna("DescripcionArticulo", QStringLiteral("Descripción"), 220),
                         Columna("Cantidad", QStringLiteral("Cantidad"), 80),
                         Columna("CantidadDisponible", QStringLiteral("Disponible"), 80),
                         Columna("CantidadNecesaria", QStringLiteral("Necesidad"), 80),
                         Columna("StockExistencias", QStringLiteral("Existencias"), 80),
                         Columna("PendienteFabricar", QStringLiteral("Pte.Fabric."), 80),
                         Columna("CantidadPendienteRecibir", QStringLiteral("Pte.Recibir"), 80),
                         Columna("ReservadoFabricacion", QStringLiteral("Reservado"), 80),
                         Columna("CantidadPendienteEnviar", QStringLiteral("Pte.Enviar"), 80)});
    // A negative availability in red.
    DBGrid1->OnColorCelda = [](fw::dataset::TDataSet&, const fw::dataset::TField& Campo) {
        // Zero is not coloured, just what lies below it. The default QColor returned for the other
        // cells is invalid, which stands for no colour of their own.
        if (Campo.FieldName().compare(QLatin1String("CantidadDisponible"), Qt::CaseInsensitive) == 0
            && Campo.AsFloat() < 0)
            return QColor(Qt::red);
        return QColor();
    };
    DBGrid1->Loaded();
    disposicion->addWidget(DBGrid1, 1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // The texts are narrow literals with accents, hence fromUtf8 in the loop. Each handler's name
    // must match a method that can be invoked by name with a QObject* argument; a wrong one shows
    // up when the entry is chosen, not when compiling.
    const struct {
        const char* Nombre;
        const char* Texto;
        const char* Manejador;
    } entradas[] = {{"VerDetalleCantidadPendienteFabricar1", "Ver Detalle de la Cantidad Pendiente de Fabricar",
                     "VerDetalleCantidadPendienteFabricar1Click"},
                    {"VerDetalleCantidadPendienteRecibir1", "Ver Detalle de la Cantidad Pendiente de Recibir",
                     "VerDetalleCantidadPendienteRecibir1Click"},
                    {"VerDetalleCantidadReservadaFabricacion1", "Ver Detalle de la Cantidad Reservada en Fabricación",
                     "VerDetalleCantidadReservadaFabricacion1Click"},
                    {"VerDetalleCantidadPendienteEnviar1", "Ver Detalle de la Cantidad Pendiente de Enviar",
                     "VerDetalleCantidadPendienteEnviar1Click"},
                    {"RestaurarConfiguracinOriginalRejilla1", "&Restaurar Configuración Original Rejilla",
                     "RestaurarConfiguracinOriginalRejilla1Click"}};
    for (const auto& e : entradas) {
        QAction* a = PopupMenu1->addAction(QString::fromUtf8(e.Texto));
        a->setObjectName(QLatin1String(e.Nombre));
        // Captured by value in the lambda, which outlives this loop and its table of entries.
        const QByteArray manejador(e.Manejador);
        connect(a, &QAction::triggered, this,
                [this, a, manejador] { QMetaObject::invokeMethod(this, manejador.constData(), Q_ARG(QObject*, a)); });
    }
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    // The position arrives in the coordinates of the grid's viewport, not of the whole grid, so it
    // is the viewport that maps it to the screen.
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(p)); });

    CrearPie(disposicion);
}

void TfPRODCDIS::AbrirTablasConsulta()
{
    // The format is set on the floating-point fields alone and affects how they are shown; the
    // stored quantities keep their decimals.
    if (CrearTablaTemporal(kDefinicionTemporal))
        for (const QString& campo : kColumnasTemporal)
            if (fw::dataset::TField* f = Temporal->FindField(campo); f && f->DataType() == fw::db::TColumnKind::Float)
                f->DisplayFormat = QStringLiteral("#,###.##");
    pbGenerar2_PedidoDeComprasAProveedor->setEnabled(true);
    // The user's saved layout is applied over the columns defined in CrearComponentes. FormClose
    // saves it under the same object name, so changing that name would lose the layouts already
    // stored.
    if (ModuloDatos)
        ModuloDatos->AplicarConfiguracionGrid(objectName(), DBGrid1);
}

// Nothing is preset: the grid is filled when the user applies a selection.
void TfPRODCDIS::IniciarSeleccion() { }

void TfPRODCDIS::FormClose()
{
    if (ModuloDatos)
        ModuloDatos->GuardarConfiguracionGrid(objectName(), DBGrid1);
    TfConsultaProduccion::FormClose();
}

// Sender chooses the check. The article's edit looks up the article and reloads its routes; the
// route, or null when applying, looks up the pair of article and route; any other control, such as
// the quantity, passes. A failure has already shown its message when false is returned.
bool TfPRODCDIS::ValidarDatos(QObject* Sender)
{
    // Someone on the way to the exit button must be able to leave a half-filled entry without a
    // warning that brings the focus back.
    if (focusWidget() == pbSalir)
        return true;
    const QString articulo = EditCodigoArticulo->text();
    if (Sender == EditCodigoArticulo) {
        const QVariantMap fila =
            produccion::Fila(QStringLiteral("SELECT Descripcion FROM ARTICULO WHERE Codigo = ?"), {articulo});
        if (fila.isEmpty()) {
            EditDescripcionArticulo->clear();
            MensajeAviso(QStringLiteral("¡El Artículo no existe!"));
            return false;
        }
        // The routes of the previous article must go, and the text typed in the combo with them.
        EditCodigoRuta->clear();
        EditCodigoRuta->setEditText(QString());
        EditDescripcionArticulo->setText(fila.value(QStringLiteral("descripcion")).toString());
        if (fw::db::TDbConnection* c = produccion::ConexionEmpresa())
            c->ReadRows(QStringLiteral("SELECT CodigoRuta FROM RUTA WHERE CodigoArticulo = ? ORDER BY CodigoRuta"),
                        {articulo}, 1, [&](const QVariant* v) { EditCodigoRuta->addItem(v[0].toString()); });
        // Adding the first item to an empty combo box selects it and puts its text in the edit.
        // Clearing it again leaves the choice of route to the user.
        EditCodigoRuta->setEditText(QString());
        // Lets pbAplicarClick tell whether the article shown is the one whose routes are loaded.
        fArticuloValidado = articulo;
        fArticuloValidadoAlguna = true;
        return true;
    }
    if (Sender == EditCodigoRuta || Sender == nullptr) {
        // The route is looked up exactly as it stands, empty included: an empty text passes if the
        // article has a route with an empty code.
        if (produccion::Fila(QStringLiteral("SELECT CodigoRuta FROM RUTA WHERE CodigoArticulo = ? AND CodigoRuta = ?"),
                             {articulo, EditCodigoRuta->currentText()})
                .isEmpty()) {
            MensajeAviso(QStringLiteral("¡La Ruta no existe!"));
            return false;
        }
    }
    return true;
}

bool TfPRODCDIS::eventFilter(QObject* Objeto, QEvent* Evento)
{
    const bool ruta = Objeto == EditCodigoRuta || (EditCodigoRuta && Objeto == EditCodigoRuta->lineEdit());
    if (Objeto == EditCodigoArticulo || ruta || Objeto == EditCantidad) {
        // The quantity has no search, so its double click keeps the edit's usual behaviour. For
        // the others the event ends here and does not reach the edit.
        if (Evento->type() == QEvent::MouseButtonDblClick && Objeto != EditCantidad) {
            BuscarDatosDBEdit(Objeto);
            return true;
        }
        // The event is not consumed: after the validation it goes on to the base class and the
        // edit.
        if (Evento->type() == QEvent::FocusOut) {
            const auto razon = static_cast<QFocusEvent*>(Evento)->reason();
            // Another window or a pop-up taking the focus is no leaving.
            if (razon != Qt::ActiveWindowFocusReason && razon != Qt::PopupFocusReason)
                ValidacionWinControl(Objeto);
        }
    }
    return TfFormularioConsulta::eventFilter(Objeto, Evento);
}

void TfPRODCDIS::ValidacionWinControl(QObject* Sender)
{
    Proteger([&] {
        QObject* control = Sender;
        // ValidarDatos compares with the combo box, so its inner line edit is exchanged for it;
        // otherwise leaving the route would go unchecked.
        if (EditCodigoRuta->lineEdit() && Sender == EditCodigoRuta->lineEdit())
            control = EditCodigoRuta;
        if (!ValidarDatos(control))
            if (auto* w = qobject_cast<QWidget*>(control))
                w->setFocus();
    });
}

void TfPRODCDIS::EditCodigoArticuloClick(QObject*)
{
    Proteger([&] { ValidarDatos(EditCodigoArticulo); });
}

void TfPRODCDIS::BuscarDatosDBEdit(QObject* Sender)
{
    Proteger([&] {
        if (Sender == EditCodigoArticulo) {
            // A search that returns no row leaves the entry as it was.
            if (const auto r = ServiciosBusqueda().BuscarEnTabla(QStringLiteral("ARTICULO"), 0, QString(), QString()))
                EditCodigoArticulo->setText(r->value(0));
        } else if (Sender == EditCodigoRuta || (EditCodigoRuta->lineEdit() && Sender == EditCodigoRuta->lineEdit())) {
            if (const auto r = ServiciosBusqueda().BuscarEnTabla(QStringLiteral("RUTA"), 0, QString(), QString())) {
                // The route search sets both codes, as a route belongs to an article. The article
                // is not validated here; pbAplicarClick sees that it has changed, loads its routes
                // and keeps the route chosen.
                EditCodigoArticulo->setText(r->value(0));
                EditCodigoRuta->setEditText(r->value(1));
            }
        }
    });
}

void TfPRODCDIS::pbAplicarClick(QObject*)
{
    Proteger([this] {
        // An article put in its edit by another window (the item master's
        // button) is taken as leaving the edit takes it; with no route
        // chosen its first one stands, unless it has the empty route.
        if (!fArticuloValidadoAlguna || fArticuloValidado != EditCodigoArticulo->text()) {
            // Kept aside because validating the article empties the combo box; it is put back
            // below.
            const QString ruta = EditCodigoRuta->currentText();
            // Looked up first so that an unknown article does not raise its own warning here. The
            // route check further down then refuses it, as no route matches.
            if (!produccion::Fila(QStringLiteral("SELECT Codigo FROM ARTICULO WHERE Codigo = ?"),
                                  {EditCodigoArticulo->text()})
                     .isEmpty()
                && ValidarDatos(EditCodigoArticulo)) {
                if (!ruta.isEmpty())
                    EditCodigoRuta->setEditText(ruta);
                else if (EditCodigoRuta->findText(QString()) < 0 && EditCodigoRuta->count() > 0)
                    EditCodigoRuta->setEditText(EditCodigoRuta->itemText(0));
            }
        }
        if (ValidarDatos(nullptr))
            CalcularDisponibilidad();
    });
}

QList<QVariantList> TfPRODCDIS::FilasDisponibilidad(TMDAlmacen& Almacen, fw::db::TDbConnection& Empresa,
                                                    const QString& Articulo, const QString& Ruta, bool Extendido,
                                                    const QString& Cantidad)
{
    TOutline estructura;
    QStringList datos;
    // Fills two parallel lists: node p of the outline, counted from 1, has its data at position p
    // - 1 of datos. The third argument is left empty, and the check box decides between the whole
    // structure and the normal one.
    Almacen.ConstruyeEstructuraComponentes(Articulo, Ruta, QString(),
                                           Extendido ? QStringLiteral("Extendido") : QStringLiteral("Normal"), false,
                                           estructura, datos);
    // The quantity asked; a text that is no number leaves the quantities
    // for one unit.
    long double porUnidad = 1;
    const bool multiplicar = fw::LeerNumeroTecleado(Cantidad.trimmed(), porUnidad);

    // The distinct articles of the structure, each read once.
    QStringList articulos;
    // An article that appears at several nodes is read once. The comparison uses the normalised
    // key, so two spellings with the same key count as one article.
    QSet<QString> vistos;
    for (int p = 1; p <= estructura.ItemsCount(); ++p) {
        // A node's text holds fields separated by semicolons, the article first and the route
        // second: "P100;R1" gives P100 here and R1 in the row below.
        const QString codigo = estructura.Text(p).section(u';', 0, 0);
        if (!codigo.isEmpty() && !vistos.contains(fw::funciones::ClaveArticulo(codigo))) {
            vistos.insert(fw::funciones::ClaveArticulo(codigo));
            articulos << codigo;
        }
    }
    QHash<QString, QString> descripciones;
    fw::funciones::TValoresArticulos stock;
    QHash<QString, TMDAlmacen::TPendientesArticulo> pendientes;
    if (!articulos.isEmpty()) {
        descripciones = Descripciones(Empresa, articulos);
        const auto menor = [](const QString& A, const QString& B) {
            return fw::funciones::ClaveArticulo(A) < fw::funciones::ClaveArticulo(B);
        };
        // The condition on the range is plain SQL text without bound values, so each code is
        // quoted by the dialect before it goes in.
        QStringList literales;
        for (const QString& a : articulos)
            literales << fw::db::TDialect::QuoteText(a);
        // The limits are taken in the order of ClaveArticulo, not in that of the raw text, so that
        // they enclose all the articles by the same key used for the lookups.
        fw::funciones::TRangoArticulos rango;
        rango.Desde = *std::min_element(articulos.cbegin(), articulos.cend(), menor);
        rango.Hasta = *std::max_element(articulos.cbegin(), articulos.cend(), menor);
        // Only the articles of the structure, however wide their range.
        rango.CondicionGrupos = QStringLiteral("A.Codigo IN (") + literales.join(u',') + u')';
        // Stock and pending quantities are read in one call each for the whole set, instead of
        // article by article inside the loop.
        stock = Almacen.DisponibleRango(rango, QStringLiteral("Stock"));
        pendientes = Almacen.PendientesArticulosRango(rango, QStringLiteral("UnidadMedida"));
    }
    const QString composicion = Almacen.Parametro(QStringLiteral("ComposicionDisponible"));

    QList<QVariantList> filas;
    filas.reserve(estructura.ItemsCount());
    // Walks the nodes again, so an article used at two places has two rows. Each is measured
    // against the article's full availability, without taking off what the other row needs: with
    // 10 available, two rows of 6 both show no need.
    for (int p = 1; p <= estructura.ItemsCount(); ++p) {
        const QString texto = estructura.Text(p);
        const QString codigo = texto.section(u';', 0, 0);
        const QString clave = fw::funciones::ClaveArticulo(codigo);
        long double cantidad = 0;
        // The quantity comes before the first bar of the node's data and is read in the regional
        // format.
        if (!fw::LeerNumeroRegional(datos.value(p - 1).section(u'|', 0, 0), cantidad))
            continue; // a node without its quantity is left out, its line number with it
        // A node that takes 2 units gives 10 when 5 are asked for, and stays at 2 when the
        // quantity typed is empty or no number.
        if (multiplicar)
            cantidad *= porUnidad;
        const double existencias = fw::funciones::ValorArticulo(stock, codigo);
        const TMDAlmacen::TPendientesArticulo pte = pendientes.value(clave);
        const double disponible =
            Disponible(composicion, existencias, pte.PteFabricar, pte.PteRecibir, pte.PteEnviar, pte.Reservado);
        // What is lacking, not below zero: 12 needed with 5 available gives 7, with 20 available
        // 0. A negative availability adds to the need, so -3 gives 15.
        const double necesaria = std::max(0.0, static_cast<double>(cantidad) - disponible);
        // Values go in the order of kColumnasTemporal. The description is cut to 40, the length of
        // its field in the temporary table.
        filas.append({p, codigo, texto.section(u';', 1, 1), descripciones.value(clave).left(40),
                      static_cast<double>(cantidad), existencias, pte.PteEnviar, pte.ListaEnviar, pte.PteRecibir,
                      pte.ListaRecibir, pte.Reservado, pte.ListaReservado, pte.PteFabricar, pte.ListaFabricar,
                      disponible, necesaria});
    }
    return filas;
}

void TfPRODCDIS::CalcularDisponibilidad()
{
    fw::db::TDbConnection* empresa = produccion::ConexionEmpresa();
    if (!MDAlmacen || !empresa || !Temporal->Active())
        return;
    // Shows the wait cursor until the method ends, by whichever way it leaves.
    const fw::ui::TCursorEspera espera;
    const qint64 sentenciasAntes = fw::db::SentenciasEjecutadas();
    EscribirFilas(kColumnasTemporal,
                  FilasDisponibilidad(*MDAlmacen, *empresa, EditCodigoArticulo->text(), EditCodigoRuta->currentText(),
                                      ExplosionarEstructura->isChecked(), EditCantidad->text()));
    // The difference of the two readings is what this calculation cost in statements, the writing
    // of the rows included.
    fSentencias = fw::db::SentenciasEjecutadas() - sentenciasAntes;
}

QString TfPRODCDIS::ArticuloActual() const
{
    // With no table open or no rows the code is empty, and the detail handlers pass it on like
    // that.
    if (!Temporal->Active() || Temporal->IsEmpty())
        return QString();
    return Temporal->FieldByName(QStringLiteral("CodigoArticulo"))->AsString();
}

void TfPRODCDIS::pbGenerar2_PedidoDeComprasAProveedorClick(QObject*)
{
    Proteger([this] {
        if (!Temporal->Active() || Temporal->IsEmpty())
            return;
        // The order covers what the current row lacks, not the quantity of the whole structure; a
        // row without need ends here, before any question.
        const double necesaria = Temporal->FieldByName(QStringLiteral("CantidadNecesaria"))->AsFloat();
        if (necesaria <= 0)
            return;
        QString respuesta;
        MensajeConfirmacion(QStringLiteral("¿Está seguro de generar un Pedido de Compras de la línea indicada?"),
                            QStringLiteral("NO"), respuesta);
        if (respuesta == QLatin1String("NO"))
            return;
        const QString crlf = QStringLiteral("\r\n");
        // The data travels as "name=value" lines: a need of 7 of A1 gives CodigoArticulo=A1 and
        // Cantidad=7, each ended by a line break. The number is written in the regional format.
        const int numero = PedidosComprasProduccion().GeneraPedidoCompras(
            QStringLiteral("CodigoArticulo=") + ArticuloActual() + crlf + QStringLiteral("Cantidad=")
            + fw::NumeroGeneralRegional(necesaria) + crlf);
        // Zero means that no order was made, so there is nothing to offer for printing.
        if (numero == 0)
            return;
        MensajeConfirmacion(QStringLiteral("¿Desea imprimir ahora el documento de pedido correspondiente?"),
                            QStringLiteral("NO"), respuesta);
        // Printing needs an explicit "SI", while the question above is stopped by "NO".
        if (respuesta == QLatin1String("SI"))
            PedidosComprasProduccion().ImprimirPedido(numero);
    });
}

void TfPRODCDIS::pbImprimirClick(QObject*)
{
    Proteger([this] {
        // The listing receives the temporary table itself, so it prints the rows of the last
        // calculation and not entries changed since then.
        if (ModuloDatos)
            ModuloDatos->ListadoProgramableDataSet(Temporal, QStringLiteral("C.Disponibilidad"), QString());
    });
}

void TfPRODCDIS::VerDetalleCantidadPendienteFabricar1Click(QObject*)
{
    // This and the three details below ask by article alone; the row's route and quantity play no
    // part.
    Proteger([this] {
        if (MDAlmacen)
            MDAlmacen->VerDetalleCantidadPendienteFabricar(ArticuloActual());
    });
}

void TfPRODCDIS::VerDetalleCantidadPendienteRecibir1Click(QObject*)
{
    Proteger([this] {
        if (MDAlmacen)
            MDAlmacen->VerDetalleCantidadPendienteRecibir(ArticuloActual());
    });
}

void TfPRODCDIS::VerDetalleCantidadReservadaFabricacion1Click(QObject*)
{
    Proteger([this] {
        if (MDAlmacen)
            MDAlmacen->VerDetalleCantidadReservadaFabricacion(ArticuloActual());
    });
}

void TfPRODCDIS::VerDetalleCantidadPendienteEnviar1Click(QObject*)
{
    Proteger([this] {
        if (MDAlmacen)
            MDAlmacen->VerDetalleCantidadPendienteEnviar(ArticuloActual());
    });
}

void TfPRODCDIS::RestaurarConfiguracinOriginalRejilla1Click(QObject*)
{
    Proteger([this] {
        // Removes the layout stored under the same name that AbrirTablasConsulta reads and
        // FormClose writes.
        if (ModuloDatos)
            ModuloDatos->EliminarConfiguracionGrid(objectName(), DBGrid1);
    });
}
