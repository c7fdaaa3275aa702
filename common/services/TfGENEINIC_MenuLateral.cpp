// The side menu of the "Lateral" interface mode, the favourites of each
// program and company, and the search of a menu option (Alt+F11).
#include "common/services/Aspecto.h"
#include "common/services/GroupBar.h"
#include "common/services/RutinasServicios.h"
#include "common/services/TfGENEINIC.h"
#include "common/startup/ConfiguracionAplicacion.h"
#include "data/TModuloDatos.h"
#include "helpers/Mensajes.h"
#include "helpers/Textos.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace geneinicMenuLateral {

// Mirrors the main window's menu bar in a docked panel with two group bars, the whole menu and the
// user's favourites, one shown at a time. CreacionMenuLateral builds the empty panel, and
// RebuildMainMenu, which needs it, fills both bars from the menu's QActions and picks the one to
// show. The button handlers find the panel again by object name on each call. An option is
// identified by its caption path without "&": that text is listed, stored as a favourite and
// matched when the bars are filled or an option is searched for.
const QString kVentana = QStringLiteral("&Ventana");

// Takes its text by value because remove() edits in place. Every "&" goes, a doubled one included,
// so "Compras && Ventas" keeps two spaces and no "&"; texts to be compared must therefore both
// pass through here.
QString SinAmpersandLateral(QString Texto)
{
    return Texto.remove(u'&');
}

bool ModoLateral()
{
    return ConfiguracionAplicacion().ModalidadInterfazOperativa == QLatin1String("Lateral");
}

// The main window's own top menus: a child form's menus merged into the bar
// while it is active (groups 2 to 8) are not the program's menu.
QList<QAction*> MenusPrincipales(QMenuBar* Menu)
{
    QList<QAction*> r;
    for (QAction* a : Menu->actions()) {
        // An action without the GroupIndex property yields 0 here and so counts as one of the
        // window's own menus.
        const int grupo = a->property("GroupIndex").toInt();
        // The caption is compared with its "&" still in place, as kVentana is written. The
        // !a->menu() test is what lets callers use top->menu() without a null check.
        if (a->isSeparator() || a->text() == kVentana || !a->menu() || (grupo >= 2 && grupo <= 8))
            continue;
        r << a;
    }
    return r;
}

// Leaves the user does not pick: the company change, the exit, the
// personal settings. The real caption of the company change is "&Cambio
// Empresa"; the older spelling is kept out too.
bool OpcionExcluida(const QString& Caption)
{
    static const QStringList excluidas = {QStringLiteral("Salir"), QStringLiteral("Cambio de Empresa"),
                                          QStringLiteral("Cambio Empresa"), QStringLiteral("Configuración Personal")};
    // The match is exact and on the item's own caption, not its path, so an entry with one of
    // these captions is left out at any depth.
    return excluidas.contains(SinAmpersandLateral(Caption));
}

void ListarOpcionesItem(QAction* Item, QStringList& Lista)
{
    // The test comes before the descent, so a hidden or excluded submenu takes its whole branch
    // out of the list.
    if (!Item->isVisible() || Item->isSeparator() || OpcionExcluida(Item->text()))
        return;
    if (QMenu* sub = Item->menu()) {
        for (QAction* a : sub->actions())
            ListarOpcionesItem(a, Lista);
        return;
    }
    // The path must be built just as AgregarOpcionesGrupo builds ruta: these strings become the
    // stored favourites, and a difference of one character would keep them from matching there.
    Lista << SinAmpersandLateral(TModuloDatos::ExtraerCaptiondeArbol(Item));
}

// The first item, depth first, whose caption path is Texto.
QAction* BuscarItemMenu(QAction* Item, const QString& Texto)
{
    // The item itself is compared before its children, so a submenu whose own path equals Texto is
    // returned rather than one of its leaves.
    if (!Item->isSeparator()
        && TfGENEINIC::MismoTextoSinAcentos(SinAmpersandLateral(TModuloDatos::ExtraerCaptiondeArbol(Item)), Texto))
        return Item;
    if (QMenu* sub = Item->menu())
        for (QAction* a : sub->actions())
            if (QAction* encontrado = BuscarItemMenu(a, Texto))
                return encontrado;
    return nullptr;
}

// Ties the wait cursor to a scope. Qt keeps override cursors on a stack, so each set needs its
// restore; the destructor gives it on an early return or an exception too.
class TCursorEspera {
public:
    TCursorEspera() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TCursorEspera() { QApplication::restoreOverrideCursor(); }
};

// Barra must already have its layout, because the button is added through Barra->layout(). Icono
// is read only for captions that start with "*"; other buttons keep their text and are three times
// as wide.
QToolButton* CrearBotonLateral(QWidget* Barra, const char* Nombre, const QString& Caption, const QString& Hint,
                               QStyle::StandardPixmap Icono)
{
    auto* b = new QToolButton(Barra);
    b->setObjectName(QString::fromLatin1(Nombre));
    b->setToolTip(Hint);
    b->setText(Caption);
    const int lado = TfGENEINIC::ScaleValue(24);
    // "*" marks an icon button: square and flat, its caption gone once it
    // has its icon.
    if (Caption.startsWith(u'*')) {
        b->setIcon(Barra->style()->standardIcon(Icono));
        // The caption is dropped only when the style really supplied an icon; otherwise a text
        // such as "*CF" stays, so that the button is not blank.
        if (!b->icon().isNull())
            b->setText(QString());
        b->setAutoRaise(true);
        b->setFixedSize(lado, lado);
    } else {
        b->setFixedSize(3 * lado, lado);
    }
    Barra->layout()->addWidget(b);
    return b;
}

// The settings of one filling run, handed by reference through every level of
// AgregarOpcionesGrupo. With EsFavoritos false the Favoritos list is not consulted and the whole
// tree is copied.
struct TContextoGrupo {
    TGroupBar* Barra = nullptr;
    QStringList Favoritos;
    QString Separador;
    bool EsFavoritos = false;
    TfGENEINIC* Servicios = nullptr;
};

void ItemMenuLateralClick(TfGENEINIC* Servicios, TGroupBarGrupo::TEntrada& Entrada)
{
    // The entry turns blue as a mark that it has been clicked; the colour lasts until the groups
    // are rebuilt.
    if (Entrada.Elemento)
        Entrada.Elemento->setForeground(QColor(Qt::blue));
    QAction* item = Entrada.Item;
    if (!item)
        return;
    // Open child forms are minimised before the option runs, so the form it opens is not minimised
    // with them. Options whose caption starts with "Ayuda de" leave the forms as they are.
    if (!SinAmpersandLateral(item->text()).startsWith(QLatin1String("Ayuda de")) && Servicios)
        Servicios->MinimizarFormulariosHijos();
    if (item->isEnabled())
        item->trigger();
}

// Walks Menu depth first and flattens it into Grupo. In menu mode every visible item becomes an
// entry, with Nivel recording its depth; in favourites mode only the leaves whose path is in
// C.Favoritos do, at level 0. Favourites therefore appear in menu order, not in the order they
// were saved.
void AgregarOpcionesGrupo(QMenu* Menu, TContextoGrupo& C, int Nivel, TGroupBarGrupo* Grupo, const QIcon& IconoPadre)
{
    const QList<QAction*> items = Menu->actions();
    for (int i = 0; i < items.size(); ++i) {
        QAction* item = items.at(i);
        if (!item->isVisible() && !item->isSeparator())
            continue;
        if (item->isSeparator()) {
            if (C.EsFavoritos)
                continue;
            // A separator between two items becomes a disabled dotted line; one at either end of
            // its menu becomes a "-" entry instead.
            if (i > 0 && i < items.size() - 1) {
                const bool anteriorOculto = !items.at(i - 1)->isVisible();
                const bool ultimaSeparador = Grupo->NumeroEntradas() > 0
                                             && !Grupo->Entrada(Grupo->NumeroEntradas() - 1).Item
                                             && !Grupo->Entrada(Grupo->NumeroEntradas() - 1).Enabled;
                // Avoids two lines in a row when what stood between them is hidden. With A,
                // separator, hidden B, separator, C, the second separator finds B hidden and a
                // line as the group's last entry, so the group reads A, line, C.
                if (!(anteriorOculto && ultimaSeparador))
                    Grupo->AgregarEntrada(C.Separador, nullptr, 0, false, QString(), QIcon());
            } else {
                Grupo->AgregarEntrada(QStringLiteral("-"), nullptr, Nivel, true, QString(), QIcon());
            }
            continue;
        }
        QMenu* sub = item->menu();
        const QString ruta = SinAmpersandLateral(TModuloDatos::ExtraerCaptiondeArbol(item));
        // A submenu never becomes a favourite itself, but the recursion below still enters it to
        // look for favourite leaves. contains() is exact, so an option whose caption or parent
        // caption changes drops out of the bar until it is chosen again.
        const bool agregar = !C.EsFavoritos || (!sub && C.Favoritos.contains(ruta));
        if (agregar) {
            // A favourite without an icon borrows the one of its nearest ancestor that has one,
            // since its submenu is not displayed; in menu mode an entry without an icon stays
            // without.
            const QIcon imagen = !item->icon().isNull() || !C.EsFavoritos ? item->icon() : IconoPadre;
            auto& entrada = Grupo->AgregarEntrada(
                C.EsFavoritos ? ruta : item->text(), item, C.EsFavoritos ? 0 : Nivel, item->isEnabled(),
                item->toolTip() != item->text() ? item->toolTip() : QString(), imagen);
            // Submenu entries get no Clic handler from here; leaves run their action through
            // ItemMenuLateralClick.
            if (!sub) {
                TfGENEINIC* servicios = C.Servicios;
                entrada.Clic = [servicios](TGroupBarGrupo::TEntrada& E) { ItemMenuLateralClick(servicios, E); };
            }
        }
        if (sub)
            AgregarOpcionesGrupo(sub, C, Nivel + 1, Grupo, item->icon().isNull() ? IconoPadre : item->icon());
    }
}

TGroupBarGrupo* NuevoGrupoLateral(TGroupBar* Barra, const QString& Caption, bool Abierto)
{
    TGroupBarGrupo* g = Barra->AgregarGrupo(Caption, Abierto);
    QFont fuente = Barra->font();
    g->Lista->setFont(fuente);
    return g;
}

QString SeparadorGrupo(TGroupBar* Barra)
{
    const int ancho = QFontMetrics(Barra->font()).horizontalAdvance(QStringLiteral("·"));
    // The bar's width less the groups' margins and the scroll bar.
    const int util = TfGENEINIC::ScaleValue(2 * 100) - TfGENEINIC::ScaleValue(40);
    // If ScaleValue left its numbers unchanged, the usable width would be 200 - 40 = 160, and a
    // dot 4 pixels wide would give 40 dots. A zero width skips the division, and the qMax below
    // still yields one dot.
    const int veces = ancho > 0 ? util / ancho : 0;
    return QString(qMax(1, veces), QChar(0x00B7));
}

} // namespace geneinicMenuLateral

using namespace geneinicMenuLateral;

// Decomposes each text so that "ó" becomes "o" plus a combining accent, drops the combining marks
// and folds case: "Configuración" equals "CONFIGURACION". The tilde of "ñ" goes the same way, so
// "Año" equals "ano".
bool TfGENEINIC::MismoTextoSinAcentos(const QString& A, const QString& B)
{
    auto plano = [](const QString& T) {
        const QString d = T.normalized(QString::NormalizationForm_D);
        QString r;
        r.reserve(d.size());
        for (QChar c : d)
            if (c.category() != QChar::Mark_NonSpacing)
                r += c;
        return r.toCaseFolded();
    };
    return plano(A) == plano(B);
}

void TfGENEINIC::CreacionMenuLateral(QMainWindow* Principal)
{
    // The panel is created once per window; a later call finds it by name and does nothing.
    if (!Principal || Principal->findChild<QWidget*>(QStringLiteral("PanelGroupBarMenu")))
        return;
    TCursorEspera espera;
    // The panel stands at the window's left edge, beside the MDI area.
    auto* muelle = new QDockWidget(Principal);
    muelle->setObjectName(QStringLiteral("MuelleMenuLateral"));
    muelle->setFeatures(QDockWidget::NoDockWidgetFeatures);
    // An empty widget in place of the title bar keeps Qt from drawing its own.
    muelle->setTitleBarWidget(new QWidget(muelle));
    auto* panel = new QWidget(muelle);
    panel->setObjectName(QStringLiteral("PanelGroupBarMenu"));
    AnchoMenuLateral = ScaleValue(2 * 100);
    panel->setFixedWidth(AnchoMenuLateral);
    auto* capa = new QVBoxLayout(panel);
    capa->setContentsMargins(0, 0, 0, 0);
    capa->setSpacing(0);

    auto* barra = new QWidget(panel);
    barra->setObjectName(QStringLiteral("ToolBarGroupBarMenu"));
    barra->setFixedHeight(ScaleValue(28));
    // The layout has to exist before the first CrearBotonLateral call, which adds its button
    // through it.
    auto* capaBarra = new QHBoxLayout(barra);
    capaBarra->setContentsMargins(ScaleValue(3), ScaleValue(3), ScaleValue(3), ScaleValue(3));
    capaBarra->setSpacing(ScaleValue(3));
    QToolButton* configurar = CrearBotonLateral(barra, "pbConfigurar", QStringLiteral("*CF"),
                                                QStringLiteral("Configurar Favoritos"), QStyle::SP_DialogApplyButton);
    QToolButton* expandir = CrearBotonLateral(barra, "pbExpandir", QStringLiteral("*EX"),
                                              QStringLiteral("Expandir todos los grupos"), QStyle::SP_ArrowDown);
    QToolButton* compactar = CrearBotonLateral(barra, "pbCompactar", QStringLiteral("*CO"),
                                               QStringLiteral("Colapsar todos los grupos"), QStyle::SP_ArrowUp);
    QToolButton* buscar =
        CrearBotonLateral(barra, "pbBuscar", QStringLiteral("*BU"), QStringLiteral("Buscar Opción de Menú (Alt + F11)"),
                          QStyle::SP_FileDialogContentsView);
    QToolButton* conmutar = CrearBotonLateral(barra, "pbConmutarMenu", QStringLiteral("Menú"),
                                              QStringLiteral("Conmutar Menú/Favoritos"), QStyle::SP_CustomBase);
    conmutar->setCheckable(true);
    // The stretch comes after the buttons and keeps them packed to the left.
    capaBarra->addStretch(1);
    capa->addWidget(barra);

    auto* menu = new TGroupBar(panel);
    // PanelLateral looks up this name, "GroupBarFavoritos" and "pbConmutarMenu"; renaming one here
    // alone would leave its pointer null there and the handlers without effect.
    menu->setObjectName(QStringLiteral("GroupBarMenu"));
    // Both bars start hidden; RebuildMainMenu shows one of them once they have content.
    menu->hide();
    auto* favoritos = new TGroupBar(panel);
    favoritos->setObjectName(QStringLiteral("GroupBarFavoritos"));
    favoritos->hide();
    capa->addWidget(menu, 1);
    capa->addWidget(favoritos, 1);
    muelle->setWidget(panel);
    Principal->addDockWidget(Qt::LeftDockWidgetArea, muelle);

    connect(configurar, &QToolButton::clicked, this, [this] { ConfigurarFavoritos(nullptr); });
    connect(expandir, &QToolButton::clicked, this, [this] { pbExpandirClick(nullptr); });
    connect(compactar, &QToolButton::clicked, this, [this] { pbCompactarClick(nullptr); });
    connect(buscar, &QToolButton::clicked, this, [this] { pbBuscarOpcionMenu(nullptr); });
    connect(conmutar, &QToolButton::clicked, this, [this] { pbConmutarMenuClick(nullptr); });
}

namespace geneinicMenuLateral {

struct TPanelLateral {
    TGroupBar* Menu = nullptr;
    TGroupBar* Favoritos = nullptr;
    QToolButton* Conmutar = nullptr;
};

// Looks the widgets up afresh on each call. All three pointers are null when there is no main
// window or the panel has not been created, so callers test them before use.
TPanelLateral PanelLateral()
{
    TPanelLateral p;
    if (QMainWindow* principal = VentanaPrincipalAspecto()) {
        p.Menu = principal->findChild<TGroupBar*>(QStringLiteral("GroupBarMenu"));
        p.Favoritos = principal->findChild<TGroupBar*>(QStringLiteral("GroupBarFavoritos"));
        p.Conmutar = principal->findChild<QToolButton*>(QStringLiteral("pbConmutarMenu"));
    }
    return p;
}

void AjustarConmutador(const TPanelLateral& P)
{
    if (!P.Conmutar || !P.Favoritos)
        return;
    // isHidden() tells whether the bar itself was hidden, even while the main window is not on
    // screen yet; isVisible() would be false for both bars then.
    const bool favoritos = !P.Favoritos->isHidden();
    P.Conmutar->setChecked(favoritos);
    // The caption names the view a click leads to, not the one on show. setChecked() does not emit
    // clicked, so this cannot run pbConmutarMenuClick again.
    P.Conmutar->setText(favoritos ? QStringLiteral("Menú") : QStringLiteral("Favoritos"));
}

} // namespace geneinicMenuLateral

// Refills both bars from Menu, or from the main window's bar when Menu is null. Outside Lateral
// mode, or before the panel exists, it does nothing.
void TfGENEINIC::RebuildMainMenu(QMenuBar* Menu)
{
    if (!ModoLateral())
        return;
    QMainWindow* principal = VentanaPrincipalAspecto();
    if (!Menu && principal)
        Menu = principal->menuBar();
    const TPanelLateral p = PanelLateral();
    if (!Menu || !p.Menu || !p.Favoritos)
        return;
    {
        TCursorEspera espera;
        // The old groups go first; otherwise each rebuild would add a second copy of every menu.
        p.Menu->EliminarGrupos();
        TContextoGrupo c;
        c.Barra = p.Menu;
        c.Separador = SeparadorGrupo(p.Menu);
        c.Servicios = this;
        for (QAction* top : MenusPrincipales(Menu)) {
            const QString caption = SinAmpersandLateral(top->text());
            // Every group starts open except "Procesos".
            TGroupBarGrupo* g = NuevoGrupoLateral(p.Menu, caption, caption != QLatin1String("Procesos"));
            g->setEnabled(top->isEnabled());
            g->setVisible(top->isVisible());
            AgregarOpcionesGrupo(top->menu(), c, 0, g, top->icon());
        }
    }
    {
        TCursorEspera espera;
        TContextoGrupo c;
        c.Barra = p.Favoritos;
        c.Favoritos = LeerFavoritos();
        c.Separador = SeparadorGrupo(p.Favoritos);
        c.EsFavoritos = true;
        c.Servicios = this;
        p.Favoritos->EliminarGrupos();
        TGroupBarGrupo* g = NuevoGrupoLateral(p.Favoritos, QStringLiteral("Favoritos"), true);
        for (QAction* top : MenusPrincipales(Menu))
            AgregarOpcionesGrupo(top->menu(), c, 0, g, top->icon());
    }
    p.Menu->hide();
    p.Favoritos->hide();
    // The favourites are shown when their single group received at least one entry. Stored
    // favourites that match no visible option do not count, and the full menu is shown then.
    const bool hayFavoritos = !p.Favoritos->Grupos().isEmpty() && p.Favoritos->Grupos().first()->NumeroEntradas() > 0;
    (hayFavoritos ? p.Favoritos : p.Menu)->show();
    AjustarConmutador(p);
}

// Gives the caption path of each selectable leaf under the visible top menus, in menu order; a
// null Menu gives an empty list.
QStringList TfGENEINIC::ListarOpcionesMenu(QMenuBar* Menu)
{
    QStringList lista;
    if (!Menu)
        return lista;
    for (QAction* top : MenusPrincipales(Menu))
        if (top->isVisible())
            for (QAction* a : top->menu()->actions())
                ListarOpcionesItem(a, lista);
    return lista;
}

QString TfGENEINIC::SeccionFavoritos() const
{
    // For a program file "ventas.exe" and company 3 the section is "ventas_3", so each program and
    // company pair has favourites of its own.
    const QString programa = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    return programa + u'_' + QString::number(CodigoEmpresaActual());
}

QStringList TfGENEINIC::LeerFavoritos() const
{
    if (!ModuloDatos)
        return {};
    const QString todos =
        ModuloDatos->LeerConfiguracionUsuario(TModuloDatos::CodigoUsuarioActual(), QStringLiteral("Favoritos"), {});
    QString seccion;
    SeccionTexto(
        SeccionFavoritos(),
        QString(todos).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\n', QStringLiteral("\r\n")),
        seccion);
    QStringList r;
    // Blank lines are skipped, but the others are kept untrimmed, because they are compared
    // exactly with the menu paths.
    for (const QString& linea : seccion.split(QStringLiteral("\r\n")))
        if (!linea.trimmed().isEmpty())
            r << linea;
    return r;
}

void TfGENEINIC::GrabarFavoritos(const QStringList& Favoritos)
{
    if (!ModuloDatos)
        return;
    const QString usuario = TModuloDatos::CodigoUsuarioActual();
    // The whole stored text is read again and passed on with the new section, as the one
    // "Favoritos" value also holds the sections of other programs and companies.
    const QString todos = ModuloDatos->LeerConfiguracionUsuario(usuario, QStringLiteral("Favoritos"), {});
    QString contenido;
    for (const QString& f : Favoritos)
        if (!f.isEmpty())
            contenido += f + QStringLiteral("\r\n");
    QString nuevo;
    AsignarSeccionTexto(SeccionFavoritos(), todos, contenido, nuevo);
    ModuloDatos->GrabarConfiguracionUsuario(usuario, QStringLiteral("Favoritos"), nuevo);
}

void TfGENEINIC::ConfigurarFavoritos(QObject*)
{
    QMainWindow* principal = VentanaPrincipalAspecto();
    if (!principal)
        return;
    QStringList disponibles = ListarOpcionesMenu(principal->menuBar());
    const QStringList favoritos = LeerFavoritos();
    // What is already a favourite leaves the available side, so no option starts in both lists. A
    // favourite missing from the present menu still stands in the favourites list and is saved
    // again unless the user takes it out.
    for (const QString& f : favoritos)
        disponibles.removeAll(f);
    QString a = disponibles.join(QStringLiteral("\r\n"));
    QString b = favoritos.join(QStringLiteral("\r\n"));
    // Both texts are passed in to be edited, and b is read back below as the new list of
    // favourites.
    IntercambiarListas(QStringLiteral("Titulo=Configuración de Favoritos\r\nTituloListaA=Programas Disponibles\r\n"
                                      "TituloListaB=Favoritos\r\nComportamiento=Modo1"),
                       a, b);
    QStringList nuevos;
    for (const QString& linea : b.split(QStringLiteral("\r\n")))
        if (!linea.isEmpty())
            nuevos << linea;
    GrabarFavoritos(nuevos);
    RebuildMainMenu(principal->menuBar());
    const TPanelLateral p = PanelLateral();
    if (p.Menu && p.Favoritos) {
        // RebuildMainMenu would choose the full menu for an empty list; here the favourites are
        // put on show in any case, so the user sees the result.
        p.Favoritos->show();
        p.Menu->hide();
        AjustarConmutador(p);
    }
}

void TfGENEINIC::pbExpandirClick(QObject*)
{
    const TPanelLateral p = PanelLateral();
    // The button is checked while the favourites are on show, as AjustarConmutador leaves it, so
    // this acts on the bar in view. Without a panel both pointers are null and nothing happens.
    if (TGroupBar* b = p.Conmutar && p.Conmutar->isChecked() ? p.Favoritos : p.Menu)
        b->AbrirGrupos(true);
}

void TfGENEINIC::pbCompactarClick(QObject*)
{
    const TPanelLateral p = PanelLateral();
    if (TGroupBar* b = p.Conmutar && p.Conmutar->isChecked() ? p.Favoritos : p.Menu)
        b->AbrirGrupos(false);
}

void TfGENEINIC::pbConmutarMenuClick(QObject*)
{
    const TPanelLateral p = PanelLateral();
    if (!p.Menu || !p.Favoritos)
        return;
    // A hidden menu bar is the one to show next. Setting both bars from this one value keeps
    // exactly one of them on show.
    const bool menuVisible = p.Menu->isHidden();
    p.Menu->setVisible(menuVisible);
    p.Favoritos->setVisible(!menuVisible);
    AjustarConmutador(p);
}

void TfGENEINIC::pbBuscarOpcionMenu(QObject*)
{
    QMainWindow* principal = VentanaPrincipalAspecto();
    if (!principal)
        return;
    QMenuBar* menu = principal->menuBar();
    const QString elegida = BuscarYSeleccionarOpcion(QStringLiteral("Titulo=Buscar y Seleccionar una Opción de Menú"),
                                                     ListarOpcionesMenu(menu).join(QStringLiteral("\r\n")));
    if (elegida.isEmpty())
        return;
    // Finds the action again from the chosen path. Returning right after trigger() keeps a second
    // option with the same path from running as well.
    for (QAction* top : menu->actions())
        if (QAction* item = BuscarItemMenu(top, elegida)) {
            item->trigger();
            return;
        }
    MensajeInformacion(QStringLiteral("No se ha encontrado la opción de menú ") + elegida);
}
