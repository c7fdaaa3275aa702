// The component tree by explosion: components, the build and its
// decoration, the synchronisation of the open masters, and the activation.
#include "production/TfPRODOEXP.h"

#include "common/services/Aspecto.h"
#include "data/TModuloDatos.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "platform/db/DbConnection.h"
#include "platform/format/Regional.h"
#include "production/ConsultasFormularios.h"
#include "production/SelectorCodigo.h"
#include "production/TMDProduccion.h"
#include "production/TfPRODOIMP.h"
#include "production/TfPRODVSUP.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tfProdOexp {

// Shows an article's structure as a tree and keeps it in step with the article, route and option
// boxes. User actions go through Manejador to ConstruirArbol, which explodes the structure from
// the database and hands it to MostrarArbol; that fills a text outline for printing, the item
// model for the view and a list of items indexed by line. The three share one line numbering from
// 1, with 0 meaning no node. fVigente tells whether the tree is current: leaving the window clears
// it and coming back schedules a new build. After a choice of article, route or node,
// SincronizarFormularios moves the open masters to the selected node.
QList<QPair<QString, QString>> ListaRutas(const QString& Articulo)
{
    QList<QPair<QString, QString>> r;
    // Without a company connection the list is simply empty. A route has no description to offer,
    // so the second half of each pair stays blank.
    if (fw::db::TDbConnection* c = produccion::ConexionEmpresa())
        c->ReadRows(QStringLiteral("SELECT CodigoRuta FROM RUTA WHERE CodigoArticulo = ? ORDER BY CodigoRuta"),
                    {Articulo}, 1, [&](const QVariant* v) {
                        r.append({v[0].toString().trimmed(), QString()});
                    });
    return r;
}

} // namespace tfProdOexp

using namespace tfProdOexp;

// Ties each class name to a function that makes a new window, so the forms can be opened by name.
// It has to run before the first request for one of these names.
void RegistrarArbolesYSimulacion()
{
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfPRODOEXP"), [] { return new TfPRODOEXP(); });
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfPRODOIMP"), [] { return new TfPRODOIMP(); });
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfPRODVSUP"), [] { return new TfPRODVSUP(); });
}

// ------------------------------------------------------------ components

TfPRODOEXP::TfPRODOEXP(QWidget* Parent) : TfFormularioConsulta(QStringLiteral("fPRODOEXP"), Titulo(), QString(), Parent)
{
    // The controls come first: the activation handler and the initial selection both work on them,
    // and their pointers are not set until this call returns.
    CrearComponentes();
    OnActivate = [this](fw::ui::TForm&) { Activada(); };
    resize(860, 600);
    FormCreate(this);
}

TfPRODOEXP::~TfPRODOEXP() = default;

void TfPRODOEXP::CrearComponentes()
{
    auto* raiz = new QVBoxLayout(this);
    auto* cabecera = new QGridLayout();
    EditCodigoArticulo = new produccion::TSelectorCodigo(this);
    EditCodigoArticulo->setObjectName(QStringLiteral("EditCodigoArticulo"));
    EditCodigoArticulo->SetCargador(produccion::ListaArticulos);
    EditDescripcion = new QLineEdit(this);
    EditDescripcion->setObjectName(QStringLiteral("EditDescripcion"));
    EditDescripcion->setReadOnly(true);
    EditCodigoRuta = new produccion::TSelectorCodigo(this);
    EditCodigoRuta->setObjectName(QStringLiteral("EditCodigoRuta"));
    // The article is read when the list is loaded and not when the loader is set, so the routes
    // offered are those of the article chosen at that moment.
    EditCodigoRuta->SetCargador([this] { return ListaRutas(EditCodigoArticulo->KeyValue()); });
    cabecera->addWidget(new QLabel(QStringLiteral("Artículo"), this), 0, 0);
    cabecera->addWidget(EditCodigoArticulo, 0, 1);
    cabecera->addWidget(EditDescripcion, 0, 2);
    cabecera->addWidget(new QLabel(QStringLiteral("Ruta"), this), 1, 0);
    cabecera->addWidget(EditCodigoRuta, 1, 1);
    raiz->addLayout(cabecera);

    PanelOpciones = new QWidget(this);
    PanelOpciones->setObjectName(QStringLiteral("PanelOpciones"));
    auto* opciones = new QHBoxLayout(PanelOpciones);
    auto* tipo = new QGroupBox(QStringLiteral("Tipo de Explosión"), PanelOpciones);
    auto* tipoCaja = new QVBoxLayout(tipo);
    ExplosionTodaEstructura = new QRadioButton(QStringLiteral("Por Explosión de Toda la Estructura"), tipo);
    ExplosionTodaEstructura->setObjectName(QStringLiteral("ExplosionTodaEstructura"));
    ExplosionTodaEstructura->setChecked(true);
    PiezaConjunto = new QRadioButton(QStringLiteral("Por Tipo Componente (Pieza o Conjunto)"), tipo);
    PiezaConjunto->setObjectName(QStringLiteral("PiezaConjunto"));
    tipoCaja->addWidget(ExplosionTodaEstructura);
    tipoCaja->addWidget(PiezaConjunto);
    opciones->addWidget(tipo);
    auto* ver = new QGroupBox(QStringLiteral("Ver"), PanelOpciones);
    auto* verCaja = new QVBoxLayout(ver);
    // Each entry holds the address of the member pointer, so the loop below both creates the box
    // and stores it in its member. A new option needs only one more entry here, besides its use in
    // the build.
    const struct {
        QCheckBox** Caja;
        const char* Nombre;
        const char* Texto;
        bool Marcada;
    } cajas[] = {{&VerCantidad, "VerCantidad", "Ver Cantidad", true},
                 {&VerDescripcion, "VerDescripcion", "Ver Descripción", false},
                 {&VerOperaciones, "VerOperaciones", "Ver Operaciones", false},
                 {&VerVersionDeRuta, "VerVersionDeRuta", "Ver Versión de Ruta", false}};
    for (const auto& c : cajas) {
        *c.Caja = new QCheckBox(QString::fromUtf8(c.Texto), ver);
        (*c.Caja)->setObjectName(QLatin1String(c.Nombre));
        (*c.Caja)->setChecked(c.Marcada);
        verCaja->addWidget(*c.Caja);
        // Connected to clicked, which Qt emits for the user's action but not for setChecked.
        // Setting a box from code therefore does not rebuild the tree; the same holds for the
        // radio buttons below.
        connect(*c.Caja, &QCheckBox::clicked, this, [this] { VerCantidadClick(this); });
    }
    opciones->addWidget(ver);
    opciones->addStretch(1);
    raiz->addWidget(PanelOpciones);
    for (QRadioButton* r : {ExplosionTodaEstructura, PiezaConjunto})
        connect(r, &QRadioButton::clicked, this, [this] { ExplosionTodaEstructuraClick(this); });

    Outline1 = new QTreeView(this);
    Outline1->setObjectName(QStringLiteral("Outline1"));
    produccion::PrepararVistaArbol(Outline1);
    ModeloArbol = new QStandardItemModel(this);
    Outline1->setModel(ModeloArbol);
    raiz->addWidget(Outline1, 1);
    connect(Outline1, &QTreeView::clicked, this, [this] { Outline1MouseUp(this); });

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // Takes the member pointer by reference to store the new action in it. The inner lambda copies
    // Metodo, because the connection outlives this helper.
    auto accion = [this](QAction*& A, const char* Nombre, const char* Texto, void (TfPRODOEXP::*Metodo)(QObject*)) {
        A = PopupMenu1->addAction(QString::fromUtf8(Texto));
        A->setObjectName(QLatin1String(Nombre));
        connect(A, &QAction::triggered, this, [this, Metodo] { (this->*Metodo)(this); });
    };
    accion(MostrarPanelOpciones, "MostrarPanelOpciones", "&Mostrar Panel de Opciones",
           &TfPRODOEXP::MostrarPanelOpcionesClick);
    MostrarPanelOpciones->setCheckable(true);
    MostrarPanelOpciones->setChecked(true);
    accion(LetraPequena, "LetraPequena", "&Letra Pequeña", &TfPRODOEXP::LetraPequenaClick);
    LetraPequena->setCheckable(true);
    accion(Imprimir1, "Imprimir1", "&Imprimir", &TfPRODOEXP::Imprimir1Click);
    PopupMenu1->addSeparator();
    accion(Copiar, "Copiar", "&Copiar", &TfPRODOEXP::CopiarClick);
    accion(Pegar, "Pegar", "&Pegar", &TfPRODOEXP::PegarClick);
    accion(Eliminar, "Eliminar", "&Eliminar", &TfPRODOEXP::EliminarClick);
    // The actions are enabled or disabled for the current node before the menu opens. For a scroll
    // area Qt gives the point in viewport coordinates, so it is mapped from the viewport and not
    // from the view.
    connect(Outline1, &QWidget::customContextMenuRequested, this, [this](const QPoint& Punto) {
        PopupMenu1Popup(this);
        PopupMenu1->popup(Outline1->viewport()->mapToGlobal(Punto));
    });

    auto* pie = new QHBoxLayout();
    pie->addStretch(1);
    pbSalir = new QPushButton(QStringLiteral("&Salir"), this);
    pbSalir->setObjectName(QStringLiteral("pbSalir"));
    pie->addWidget(pbSalir);
    raiz->addLayout(pie);
    connect(pbSalir, &QPushButton::clicked, this, [this] { pbSalirClick(this); });

    // Picking from the list and pressing Enter take different handlers. Both can follow from one
    // choice, and HaHechoClic keeps the second from building the same tree again.
    connect(EditCodigoArticulo, &produccion::TSelectorCodigo::Elegido, this, [this] { EditCodigoArticuloClick(this); });
    connect(EditCodigoArticulo->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { EditCodigoArticuloCloseUp(this); });
    connect(EditCodigoRuta, &produccion::TSelectorCodigo::Elegido, this, [this] { EditCodigoRutaClick(this); });
    connect(EditCodigoRuta->lineEdit(), &QLineEdit::returnPressed, this, [this] { EditCodigoRutaClick(this); });
    produccion::AlDobleClic(EditCodigoArticulo, [this] { BuscarDatosDBEdit(EditCodigoArticulo); });
}

// The first article and its default route; the tree is built once the
// window is up, unless a caller builds it first.
void TfPRODOEXP::IniciarSeleccion()
{
    // Columns are read back under lower-case names. With no articles the key is empty, and so is
    // the route.
    const QVariantMap primero =
        produccion::Fila(QStringLiteral("SELECT Codigo FROM ARTICULO ORDER BY Codigo LIMIT 1"), {});
    EditCodigoArticulo->SetKeyValue(primero.value(QStringLiteral("codigo")).toString().trimmed());
    AsignarRutaPorDefecto();
    ProgramarConstruccion();
}

// ------------------------------------------------------------ activation

void TfPRODOEXP::Manejador(const std::function<void()>& Accion)
{
    // A counter and not a flag, because a handler can open a dialog whose event loop runs another
    // handler. While it is above 0, losing the activation does not mark the tree as out of date.
    // The decrement relies on Proteger returning normally.
    ++fEnManejador;
    Proteger(Accion);
    --fEnManejador;
}

// Work done in other windows may change the structure, so a tree that has been left counts as out
// of date until it is built again.
void TfPRODOEXP::VentanaDejada()
{
    // The window's own questions and messages leave it inside a handler.
    if (fEnManejador == 0)
        fVigente = false;
}

void TfPRODOEXP::Activada()
{
    update();
    // A window closed or hidden builds nothing.
    if (!fVigente && fEnManejador == 0 && isVisible())
        ProgramarConstruccion();
}

// The build runs when the events of the moment are done: a caller that
// builds first (the item master's button) leaves nothing to do.
void TfPRODOEXP::ProgramarConstruccion()
{
    // The delay of 0 queues the build behind the events already waiting. The state is tested again
    // when the timer fires: ConstruirArbol sets fVigente, so of several scheduled calls only the
    // first builds. With this as context object, a window destroyed in the meantime cancels the
    // call.
    QTimer::singleShot(0, this, [this] {
        if (!fVigente && isVisible())
            Manejador([this] { ConstruirArbol(); });
    });
}

// Covers the case where the whole top-level window loses the activation. A switch between MDI
// windows leaves the main window active, so that case is watched in showEvent.
void TfPRODOEXP::changeEvent(QEvent* Evento)
{
    if (Evento->type() == QEvent::ActivationChange && !isActiveWindow())
        VentanaDejada();
    TfFormularioConsulta::changeEvent(Evento);
}

void TfPRODOEXP::showEvent(QShowEvent* Evento)
{
    TfFormularioConsulta::showEvent(Evento);
    // The MDI frame becomes the parent only after construction, so it is looked for when the
    // window is shown. The flag keeps later shows from connecting again.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()); sub && !fVentanaMdiVigilada) {
        fVentanaMdiVigilada = true;
        connect(sub, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates Antes, Qt::WindowStates Ahora) {
            // Only the step from active to inactive counts; minimising or maximising an active
            // window changes other bits of the state.
            if ((Antes & Qt::WindowActive) && !(Ahora & Qt::WindowActive))
                VentanaDejada();
        });
    }
}

// ------------------------------------------------------------ the build

void TfPRODOEXP::ConstruirArbol()
{
    // The tree is marked as current before the reading starts, so a scheduled build that fires
    // later finds nothing to do. Every build reads the database again and starts from an empty
    // structure.
    ++fConstrucciones;
    fVigente = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    produccion::TExplosionEstructura arbol;
    // Without a connection the structure stays empty, and MostrarArbol then clears the view rather
    // than leave the former article's tree on it.
    if (fw::db::TDbConnection* c = produccion::ConexionEmpresa()) {
        produccion::TLecturasEstructura lecturas(*c);
        produccion::TOpcionesExplosion opciones;
        opciones.SoloConjuntos = PiezaConjunto->isChecked();
        // Operations are nodes of the tree, so this box changes what is exploded. The other three
        // boxes only change the text that MostrarArbol gives each line.
        opciones.ConOperaciones = VerOperaciones->isChecked();
        arbol.Construir(lecturas, EditCodigoArticulo->KeyValue(), EditCodigoRuta->KeyValue(), opciones);
    }
    MostrarArbol(arbol);
    EditDescripcion->setText(produccion::Fila(QStringLiteral("SELECT Descripcion FROM ARTICULO WHERE Codigo = ?"),
                                              {EditCodigoArticulo->KeyValue()})
                                 .value(QStringLiteral("descripcion"))
                                 .toString()
                                 .trimmed());
    QApplication::restoreOverrideCursor();
}

void TfPRODOEXP::MostrarArbol(const produccion::TExplosionEstructura& Arbol)
{
    // Outline, list and model are emptied together. The list holds plain pointers to items that
    // the model owns and deletes in clear(), so an entry kept beyond this point would dangle.
    fOutline.Clear();
    fElementos.clear();
    ModeloArbol->clear();
    if (Arbol.Cuenta() == 0)
        return;
    // Up to the limit every line shows its article and route and what the
    // boxes ask for; a larger tree keeps its key texts.
    const bool decorar = Arbol.Cuenta() <= kNodosDecorados;
    QHash<QString, QStringList> articulos; // description, version, unit
    QHash<QString, QString> versiones;
    // The article data is read only if some box needs it. VerOperaciones is not among them, since
    // it adds nodes and no text.
    const bool leerArticulos =
        decorar && (VerCantidad->isChecked() || VerDescripcion->isChecked() || VerVersionDeRuta->isChecked());
    if (leerArticulos) {
        QSet<QString> vistos;
        QVariantList codigos;
        // An article used in many places is asked for once. Codes are compared in lower case, here
        // and in the two lookups by article, so "ab1" and "AB1" share one entry.
        for (const produccion::TNodoEstructura& n : Arbol.Nodos())
            if (!n.EsOperacion && !vistos.contains(n.Articulo.toLower())) {
                vistos.insert(n.Articulo.toLower());
                codigos << n.Articulo;
            }
        produccion::TLecturasEstructura lecturas(*produccion::ConexionEmpresa());
        // The codes go in batches, with %1 standing for the placeholders of each one. The 4 is the
        // number of columns selected and must change along with the SELECT.
        lecturas.LeerPorLotes(
            codigos,
            QStringLiteral("SELECT Codigo, Descripcion, Version, UnidadMedida FROM ARTICULO "
                           "WHERE Codigo IN (%1)"),
            4, [&](const QVariant* v) {
                articulos.insert(v[0].toString().trimmed().toLower(),
                                 {v[1].toString().trimmed(), v[2].toString().trimmed(), v[3].toString().trimmed()});
            });
        // Route versions are keyed by article and route together, since the same route code can
        // exist under several articles. The query brings every route of each article, and the loop
        // below picks the one the node uses.
        if (VerVersionDeRuta->isChecked())
            lecturas.LeerPorLotes(codigos,
                                  QStringLiteral("SELECT CodigoArticulo, CodigoRuta, Version FROM RUTA "
                                                 "WHERE CodigoArticulo IN (%1)"),
                                  3, [&](const QVariant* v) {
                                      versiones.insert(
                                          produccion::TLecturasEstructura::Clave(v[0].toString(), v[1].toString()),
                                          v[2].toString().trimmed());
                                  });
    }
    // Both maps go from the index of a node in the structure to what was made for it: its item in
    // the model and its line in the outline.
    QHash<int, QStandardItem*> elementos;
    QHash<int, int> lineas;
    for (int i : Arbol.Orden()) {
        const produccion::TNodoEstructura& n = Arbol.Nodos().at(i);
        QString texto = Arbol.TextoClave(i);
        // Operation lines keep their key text whatever boxes are ticked.
        if (decorar && !n.EsOperacion) {
            texto = n.Articulo + u' ' + n.Ruta;
            if (leerArticulos) {
                const QStringList a = articulos.value(n.Articulo.toLower(), {QString(), QString(), QString()});
                // The quantity is the accumulated one, padded to three characters on the left, and
                // the unit to three on the right. A figure of 12 in KG gives " 12KG " after the
                // five spaces; longer values are not cut.
                if (VerCantidad->isChecked())
                    texto += QStringLiteral("     ") + fw::NumeroGeneralRegional(n.Acumulada).rightJustified(3)
                             + a.at(2).leftJustified(3);
                if (VerVersionDeRuta->isChecked()) {
                    // The version of the route wins, and the article's stands in when the route
                    // has none. With neither, the text is left out altogether.
                    QString version = versiones.value(produccion::TLecturasEstructura::Clave(n.Articulo, n.Ruta));
                    if (version.isEmpty())
                        version = a.at(1);
                    if (!version.isEmpty())
                        texto += QStringLiteral("  Ver:") + version;
                }
                if (VerDescripcion->isChecked())
                    texto += QStringLiteral("  (") + a.at(0) + u')';
            }
        }
        // The line returned here is stored in the item, while the accessors below find a node at
        // position line - 1 of fElementos. The two agree only while nodes are added in the order
        // in which the outline numbers them.
        const int linea = n.Padre < 0 ? fOutline.Add(texto) : fOutline.AddChild(lineas.value(n.Padre), texto);
        lineas.insert(i, linea);
        auto* item = new QStandardItem(texto);
        item->setData(linea, Qt::UserRole);
        item->setData(Arbol.TextoClave(i), kRolClave);
        item->setData(n.Articulo, kRolArticulo);
        item->setData(n.Ruta, kRolRuta);
        item->setData(n.EsOperacion, kRolOperacion);
        if (n.Padre < 0)
            ModeloArbol->appendRow(item);
        else
            elementos.value(n.Padre)->appendRow(item);
        elementos.insert(i, item);
        fElementos << item;
    }
    Outline1->expandAll();
    // Each build goes back to the first line, so the former selection is lost. Setting the index
    // in code does not emit clicked, so the open masters do not move unless the handler
    // synchronises them.
    Outline1->setCurrentIndex(ModeloArbol->index(0, 0));
}

// ------------------------------------------------------------ nodes

int TfPRODOEXP::NodoSeleccionado() const
{
    const QModelIndex i = Outline1->currentIndex();
    return i.isValid() ? i.data(Qt::UserRole).toInt() : 0;
}

void TfPRODOEXP::SeleccionarNodo(int Linea)
{
    // Lines run from 1 to the number of items; any other number leaves the selection as it is. The
    // accessors below answer an empty text or false for such lines.
    if (Linea > 0 && Linea <= fElementos.size())
        Outline1->setCurrentIndex(fElementos.at(Linea - 1)->index());
}

QString TfPRODOEXP::Articulo(int Linea) const
{
    return Linea > 0 && Linea <= fElementos.size() ? fElementos.at(Linea - 1)->data(kRolArticulo).toString()
                                                   : QString();
}

QString TfPRODOEXP::Ruta(int Linea) const
{
    return Linea > 0 && Linea <= fElementos.size() ? fElementos.at(Linea - 1)->data(kRolRuta).toString() : QString();
}

bool TfPRODOEXP::EsOperacion(int Linea) const
{
    return Linea > 0 && Linea <= fElementos.size() && fElementos.at(Linea - 1)->data(kRolOperacion).toBool();
}

// Returns the first match in line order, ignoring case, or 0 when there is none. An article used
// in several branches with the same route is therefore found at its first place only. Operations
// are passed over.
int TfPRODOEXP::LocalizarNodo(const QString& Articulo_, const QString& Ruta_) const
{
    for (int l = 1; l <= fOutline.ItemsCount(); ++l)
        if (!EsOperacion(l) && Articulo(l).compare(Articulo_, Qt::CaseInsensitive) == 0
            && Ruta(l).compare(Ruta_, Qt::CaseInsensitive) == 0)
            return l;
    return 0;
}

// The list of routes depends on the article, so it is invalidated before the new key is set. With
// no article, or without the production module, the route is left empty.
void TfPRODOEXP::AsignarRutaPorDefecto()
{
    const QString articulo = EditCodigoArticulo->KeyValue();
    EditCodigoRuta->Invalidar();
    EditCodigoRuta->SetKeyValue(MDProduccion && !articulo.isEmpty() ? MDProduccion->CodigoRutaPorDefecto(articulo)
                                                                    : QString());
}

// The open item master and routings master, from the last made, on the
// node's article (its parent's when the node's is not found).
void TfPRODOEXP::SincronizarFormularios()
{
    const int linea = NodoSeleccionado();
    if (linea == 0)
        return;
    // A top node has no parent and gives 0, which the loop below skips.
    const int padre = fOutline.Parent(linea);
    const QList<QWidget*> ventanas = QApplication::allWidgets();
    for (auto it = ventanas.crbegin(); it != ventanas.crend(); ++it) {
        const QString nombre = (*it)->objectName();
        if (nombre != QLatin1String("fALMAARTI") && nombre != QLatin1String("fPRODRUTA"))
            continue;
        auto* tabla = (*it)->findChild<TZRBTable*>(QStringLiteral("Table1"));
        if (!tabla)
            return;
        const bool articulo = nombre == QLatin1String("fALMAARTI");
        // The node is tried first and its parent only when that fails. The item master is located
        // by article alone, the routings master by article and route together, so the two windows
        // can end up on different nodes.
        for (int l : {linea, padre}) {
            if (l == 0)
                continue;
            const bool hallado = articulo ? tabla->Locate(QStringLiteral("Codigo"), QVariantList{Articulo(l)})
                                          : tabla->Locate(QStringLiteral("CodigoArticulo;CodigoRuta"),
                                                          QVariantList{Articulo(l), Ruta(l)});
            if (hallado)
                break;
        }
    }
}

// ------------------------------------------------------------ handlers

void TfPRODOEXP::pbAplicarClick(QObject*)
{
    // Applying counts as picking the article, so the route goes back to its default and any other
    // route chosen before is dropped.
    EditCodigoArticuloClick(this);
}

void TfPRODOEXP::EditCodigoArticuloClick(QObject*)
{
    Manejador([this] {
        AsignarRutaPorDefecto();
        // Tells EditCodigoArticuloCloseUp that the tree for this choice is already being built.
        HaHechoClic = true;
        ConstruirArbol();
        SincronizarFormularios();
    });
}

void TfPRODOEXP::EditCodigoArticuloCloseUp(QObject*)
{
    Manejador([this] {
        AsignarRutaPorDefecto();
        // After a pick from the list the flag is true, so this call skips the build and only
        // clears it. The next Enter without a pick finds it false and builds. The flag must be
        // cleared on both paths, or a later Enter would do nothing.
        if (!HaHechoClic) {
            ConstruirArbol();
            SincronizarFormularios();
        }
        HaHechoClic = false;
    });
}

void TfPRODOEXP::EditCodigoRutaClick(QObject*)
{
    // Unlike the article handlers this one does not assign the default route, which would
    // overwrite the route just chosen.
    Manejador([this] {
        ConstruirArbol();
        SincronizarFormularios();
    });
}

void TfPRODOEXP::ExplosionTodaEstructuraClick(QObject*)
{
    // The tree is rebuilt with its first line selected, but the open masters stay where they are,
    // as no node has been chosen. The same goes for the boxes under "Ver".
    Manejador([this] { ConstruirArbol(); });
}

void TfPRODOEXP::VerCantidadClick(QObject*)
{
    Manejador([this] { ConstruirArbol(); });
}

void TfPRODOEXP::Outline1MouseUp(QObject*)
{
    Manejador([this] { SincronizarFormularios(); });
}

void TfPRODOEXP::MostrarPanelOpcionesClick(QObject*)
{
    PanelOpciones->setVisible(MostrarPanelOpciones->isChecked());
}

void TfPRODOEXP::LetraPequenaClick(QObject*)
{
    produccion::LetraPequenaArbol(Outline1, LetraPequena->isChecked());
}

void TfPRODOEXP::Imprimir1Click(QObject*)
{
    // Prints the texts held since the last build, so the paper shows the same decoration as the
    // window without reading the database again.
    Manejador([this] { produccion::ImprimirOutline(fOutline, windowTitle()); });
}

void TfPRODOEXP::PopupMenu1Popup(QObject*)
{
    const int linea = NodoSeleccionado();
    // Copy, paste and delete work on components: they are off with no node selected and on an
    // operation line.
    const bool editable = linea > 0 && !EsOperacion(linea);
    for (QAction* a : {Copiar, Pegar, Eliminar})
        a->setEnabled(editable);
}

void TfPRODOEXP::pbSalirClick(QObject*)
{
    Cerrar();
}

void TfPRODOEXP::BuscarDatosDBEdit(QObject* Sender)
{
    if (!produccion::EsControl(Sender, EditCodigoArticulo))
        return;
    // The search dialog is the window's own: coming back from it does not
    // build again.
    Manejador([this] {
        // A cancelled search returns no value and keeps the article in the box. The steps after it
        // still run, so the route returns to its default and the tree is built again.
        if (const std::optional<QString> articulo = produccion::BuscarArticulo())
            EditCodigoArticulo->SetKeyValue(*articulo);
        AsignarRutaPorDefecto();
        ConstruirArbol();
    });
}

// Main Enter and keypad Enter are two different key codes in Qt, so both are tested. FormKeyPress
// applies the same rule to the character, and the two should change together.
void TfPRODOEXP::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    // In the tree Enter stays with the tree.
    if ((Key == Qt::Key_Return || Key == Qt::Key_Enter) && ActiveControl() == Outline1)
        return;
    TfFormularioConsulta::FormKeyDown(Key, Shift);
}

void TfPRODOEXP::FormKeyPress(QChar& Key)
{
    // In the tree Enter stays with the tree.
    if (Key == QLatin1Char('\r') && ActiveControl() == Outline1)
        return;
    TfFormularioConsulta::FormKeyPress(Key);
}
