// The common look of every form: pixel values of the design resolution
// turned into those of the chosen magnification and back, the scaling of a
// form in the custom visual mode, and ConfigurarAspecto, the last step of
// every form's set-up (grids, fonts, colours, status bars, read-only
// fields, themed glyphs and menu icons), with the owner-drawn menus of the
// custom visual mode.
//
// Colours follow the theme in force (common/Aspecto_Tema.cpp): under a
// custom style the palette of the style colours the forms, so the fixed
// form colours below are given only with the system look, where nothing
// else would colour them.
#include "common/services/TfGENEINIC.h"

#include "common/services/Aspecto.h"
#include "common/services/RutinasServicios.h"
#include "common/startup/ConfiguracionAplicacion.h"
#include "platform/widgets/TDBGrid.h"
#include "platform/widgets/TDBLookupComboBox.h"
#include "platform/widgets/TForm.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QHeaderView>
#include <QIcon>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProxyStyle>
#include <QRegularExpression>
#include <QStatusBar>
#include <QStyleOptionMenuItem>
#include <QTableView>
#include <QTableWidget>
#include <QTextEdit>
#include <QTreeView>

namespace geneinicAspecto {

// Value × Numerador / Denominador to the nearest integer, halves away from
// zero, as the system's MulDiv does (-1 for a zero denominator).
int MulDivAspecto(int Valor, int Numerador, int Denominador)
{
    if (Denominador == 0)
        return -1;
    const qint64 producto = qint64(Valor) * Numerador;
    const qint64 d = Denominador < 0 ? -qint64(Denominador) : qint64(Denominador);
    const qint64 p = Denominador < 0 ? -producto : producto;
    const qint64 r = p >= 0 ? (p + d / 2) / d : -((-p + d / 2) / d);
    return int(r);
}

bool EsWindowsXPAspecto()
{
    return ConfiguracionAplicacion().PlataformaWindows == QLatin1String("Windows XP");
}

// The colours that the program fixes for its forms.
QColor ColorFormularioHijoAspecto()
{
    return EsWindowsXPAspecto() ? QApplication::palette().color(QPalette::Button) : QColor(215, 228, 242);
}
QColor ColorFormularioDialogoAspecto()
{
    return EsWindowsXPAspecto() ? QApplication::palette().color(QPalette::Button) : QColor(234, 234, 255);
}
QColor ColorVentanaPrincipalAspecto()
{
    return GetStyleSystemColor(QPalette::Button);
}
QColor ColorSoloLecturaAspecto()
{
    return GetStyleSystemColor(QPalette::ToolTipBase);
}
QColor ColorFijoRejillaAspecto()
{
    return GetStyleSystemColor(QPalette::Midlight);
}

enum class TEstiloFormulario { Normal, HijoMDI, PrincipalMDI };

// How a form is shown: the property "FormStyle" when the form states it
// ("fsNormal", "fsStayOnTop", "fsMDIChild", "fsMDIForm"); otherwise the
// main window is the MDI main form, a dialog or a form with the dialog or
// stay-on-top flag is a normal form, and any other form an MDI child (the
// module forms are made before the launcher puts them in the MDI area).
TEstiloFormulario EstiloFormularioAspecto(const QWidget* Form)
{
    const QString declarado = Form->property("FormStyle").toString();
    if (declarado == QLatin1String("fsNormal") || declarado == QLatin1String("fsStayOnTop"))
        return TEstiloFormulario::Normal;
    if (declarado == QLatin1String("fsMDIChild"))
        return TEstiloFormulario::HijoMDI;
    if (declarado == QLatin1String("fsMDIForm") || qobject_cast<const QMainWindow*>(Form))
        return TEstiloFormulario::PrincipalMDI;
    if (qobject_cast<const QDialog*>(Form))
        return TEstiloFormulario::Normal;
    if (const auto* f = qobject_cast<const fw::ui::TForm*>(Form); f && f->EsHijoMDI())
        return TEstiloFormulario::HijoMDI;
    if (Form->windowFlags().testFlag(Qt::WindowStaysOnTopHint)
        || (Form->windowFlags() & Qt::WindowType_Mask) == Qt::Dialog)
        return TEstiloFormulario::Normal;
    return TEstiloFormulario::HijoMDI;
}

// The designed font names that the program's font replaces.
void SustituirFuenteAspecto(QFont& Fuente, bool ConTamano, int Tamano)
{
    if (Fuente.family() == QLatin1String("MS Sans Serif")) {
        Fuente.setFamily(NombreFuenteEstandar());
        if (ConTamano)
            Fuente.setPointSize(Tamano);
    } else if (Fuente.family() == QLatin1String("MS Reference Sans Serif")) {
        Fuente.setFamily(NombreFuenteEstandar());
    }
}

// The theme's icon sheet and its lists (Name=Value lines: a button or icon
// name and "x,y" of its 16 x 16 tile; a caption prefix and an icon name).
struct TIconosTemaAspecto {
    QPixmap Iconos;
    QStringList Lista;
    QStringList ListaMenu;
};
TIconosTemaAspecto& IconosTema()
{
    static TIconosTemaAspecto iconos;
    return iconos;
}

QString ValorListaAspecto(const QStringList& Lista, const QString& Nombre, bool& Existe)
{
    for (const QString& linea : Lista) {
        const int igual = linea.indexOf(QLatin1Char('='));
        if (igual > 0 && linea.left(igual) == Nombre) {
            Existe = true;
            return linea.mid(igual + 1);
        }
    }
    Existe = false;
    return QString();
}

// The 16 x 16 tile of the sheet named in the list; null when none.
QPixmap TeselaAspecto(const QString& Nombre)
{
    bool existe = false;
    const QString posicion = ValorListaAspecto(IconosTema().Lista, Nombre, existe);
    if (!existe || IconosTema().Iconos.isNull())
        return QPixmap();
    bool okX = false, okY = false;
    const int x = posicion.section(QLatin1Char(','), 0, 0).trimmed().toInt(&okX);
    const int y = posicion.section(QLatin1Char(','), 1, 1).trimmed().toInt(&okY);
    if (!okX || !okY)
        return QPixmap();
    return IconosTema().Iconos.copy(x, y, 16, 16);
}

// The icon of a name of the theme (AsignarIcono); the tile itself.
QIcon AsignarIconoAspecto(const QString& Nombre)
{
    const QPixmap tesela = TeselaAspecto(Nombre);
    return tesela.isNull() ? QIcon() : QIcon(tesela);
}

bool HayIconosTemaAspecto()
{
    return !IconosTema().Lista.isEmpty() && !IconosTema().Iconos.isNull();
}

// The menus of the custom visual mode: entries of the program's heights
// (OnMeasureMenuItem) and the heavy separator "--" drawn as a line
// (OnDrawMenuItem). A style sheet that sizes menu items itself wins.
class TEstiloMenuGENEINIC : public QProxyStyle {
public:
    TEstiloMenuGENEINIC() = default;

    QSize sizeFromContents(ContentsType Tipo, const QStyleOption* Opcion, const QSize& Tamano,
                           const QWidget* Widget) const override
    {
        QSize s = QProxyStyle::sizeFromContents(Tipo, Opcion, Tamano, Widget);
        if (Tipo != CT_MenuItem)
            return s;
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(Opcion);
        if (!item)
            return s;
        s.setHeight(
            AlturaItem(item->menuItemType == QStyleOptionMenuItem::Separator ? QStringLiteral("-") : item->text));
        return s;
    }

    void drawControl(ControlElement Elemento, const QStyleOption* Opcion, QPainter* Pintor,
                     const QWidget* Widget) const override
    {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(Opcion);
        if (Elemento == CE_MenuItem && item && item->text == QLatin1String("--")) {
            Pintor->fillRect(item->rect, item->palette.brush(QPalette::Window));
            DibujarSeparadorGrueso(Pintor, item->rect);
            return;
        }
        QProxyStyle::drawControl(Elemento, Opcion, Pintor, Widget);
    }

    static int AlturaItem(const QString& Titulo)
    {
        if (Titulo == QLatin1String("-"))
            return TfGENEINIC::ScaleValue(8);
        if (Titulo == QLatin1String("--"))
            return TfGENEINIC::ScaleValue(4);
        return DPIMagnificado() == ConfiguracionAplicacion().DPIBase ? 22 : TfGENEINIC::ScaleValue(18);
    }

    static void DibujarSeparadorGrueso(QPainter* Pintor, const QRect& Rect)
    {
        Pintor->save();
        Pintor->setPen(QPen(GetStyleSystemColor(QPalette::Dark), 1, Qt::SolidLine));
        const int y = Rect.top() + TfGENEINIC::ScaleValue(2);
        Pintor->drawLine(Rect.left() + TfGENEINIC::ScaleValue(10), y,
                         Rect.left() + Rect.width() - TfGENEINIC::ScaleValue(10), y);
        Pintor->restore();
    }
};

// An edit shows the read-only colour while it is read-only, whenever that
// changes (a data-aware edit follows its dataset).
class TFiltroSoloLecturaGENEINIC : public QObject {
public:
    explicit TFiltroSoloLecturaGENEINIC(QWidget* Control) : QObject(Control)
    {
        fondo_ = Control->palette().color(QPalette::Base);
        propio_ = Control->testAttribute(Qt::WA_SetPalette)
                  && Control->palette().isBrushSet(QPalette::Active, QPalette::Base);
        Aplicar(Control);
    }

    void Aplicar(QWidget* Control)
    {
        bool soloLectura = false;
        if (auto* e = qobject_cast<QLineEdit*>(Control))
            soloLectura = e->isReadOnly();
        else if (auto* m = qobject_cast<QPlainTextEdit*>(Control))
            soloLectura = m->isReadOnly();
        else if (auto* t = qobject_cast<QTextEdit*>(Control))
            soloLectura = t->isReadOnly();
        QPalette p = Control->palette();
        if (soloLectura)
            p.setColor(QPalette::Base, ColorSoloLecturaAspecto());
        else if (propio_)
            p.setColor(QPalette::Base, fondo_);
        else
            p.setBrush(QPalette::Base, QApplication::palette(Control).brush(QPalette::Base));
        Control->setPalette(p);
    }

protected:
    bool eventFilter(QObject* Objeto, QEvent* Evento) override
    {
        if (Evento->type() == QEvent::ReadOnlyChange && Objeto == parent())
            Aplicar(static_cast<QWidget*>(Objeto));
        return false;
    }

private:
    QColor fondo_;
    bool propio_ = false;
};

void SeguirSoloLecturaAspecto(QWidget* Control)
{
    if (Control->property("fwSoloLecturaGENEINIC").toBool())
        return;
    Control->setProperty("fwSoloLecturaGENEINIC", true);
    Control->installEventFilter(new TFiltroSoloLecturaGENEINIC(Control));
}

QString TituloItemAspecto(const QAction* Item)
{
    return Item->isSeparator() ? QStringLiteral("-") : Item->text();
}

} // namespace geneinicAspecto

using namespace geneinicAspecto;

// ------------------------------------------------------------------ scaling

int TfGENEINIC::ScaleValue(int Value, const QString& Mode)
{
    const TConfiguracionAplicacion& c = ConfiguracionAplicacion();
    if (Mode.contains(QLatin1String("AppliedDPI")) && c.DPIAplicado != 96 && c.DPIAplicado > 0)
        return MulDivAspecto(Value, 96, c.DPIAplicado);
    if (!c.ModalidadCoat || DPIMagnificado() == c.DPIBase || c.DPIBase <= 0)
        return Value;
    return MulDivAspecto(Value, DPIMagnificado(), c.DPIBase);
}

int TfGENEINIC::UnscaleValue(int Value)
{
    const TConfiguracionAplicacion& c = ConfiguracionAplicacion();
    if (!c.ModalidadCoat || DPIMagnificado() == c.DPIBase || DPIMagnificado() <= 0)
        return Value;
    return MulDivAspecto(Value, c.DPIBase, DPIMagnificado());
}

void TfGENEINIC::EscalaFormulario(QObject* AForm, int Factor, bool UseFontScale)
{
    // The resolutions are the run's; Factor and UseFontScale are kept for
    // the callers' sake only.
    Q_UNUSED(Factor);
    Q_UNUSED(UseFontScale);
    if (!AForm || !ConfiguracionAplicacion().ModalidadCoat)
        return;
    // Report forms are scaled by the report engine, not here.
    if (fw::ui::BuscarHijo(AForm, QStringLiteral("QuickReport")))
        return;
    const QList<QObject*> componentes = ComponentesFormulario(AForm);

    for (QObject* c : componentes)
        if (auto* grid = qobject_cast<QTableView*>(c)) {
            QFont titulo = grid->horizontalHeader()->font();
            SustituirFuenteAspecto(titulo, true, TamanoFuenteEstandar());
            grid->horizontalHeader()->setFont(titulo);
            QFont fuente = grid->font();
            SustituirFuenteAspecto(fuente, true, TamanoFuenteEstandar());
            grid->setFont(fuente);
        }

    auto* form = qobject_cast<QWidget*>(AForm);
    if (form && EsFormulario(form) && DPIMagnificado() != ConfiguracionAplicacion().DPIBase) {
        // Positions, sizes and fonts of the form and of its controls. A
        // control placed by a layout is left to it: the layout follows the
        // scaled fonts and sizes.
        auto escalar = [this](int v) { return ScaleValue(v); };
        auto escalarFuente = [](QWidget* w) {
            QFont f = w->font();
            const int base = ConfiguracionAplicacion().DPIBase;
            if (f.pointSizeF() > 0)
                f.setPointSizeF(f.pointSizeF() * DPIMagnificado() / base);
            else if (f.pixelSize() > 0)
                f.setPixelSize(MulDivAspecto(f.pixelSize(), DPIMagnificado(), base));
            w->setFont(f);
        };
        form->setUpdatesEnabled(false);
        escalarFuente(form);
        for (QObject* c : componentes) {
            auto* w = qobject_cast<QWidget*>(c);
            if (!w || w->isWindow())
                continue;
            if (w->testAttribute(Qt::WA_SetFont))
                escalarFuente(w);
            QWidget* padre = w->parentWidget();
            if (padre && padre->layout() && padre->layout()->indexOf(w) >= 0)
                continue;
            if (w->minimumSize() == w->maximumSize())
                w->setFixedSize(escalar(w->width()), escalar(w->height()));
            w->setGeometry(escalar(w->x()), escalar(w->y()), escalar(w->width()), escalar(w->height()));
        }
        const QSize nuevo(escalar(form->width()), escalar(form->height()));
        if (form->minimumSize() == form->maximumSize())
            form->setFixedSize(nuevo);
        form->resize(nuevo);
        form->setUpdatesEnabled(true);
    }

    for (QObject* c : componentes) {
        if (auto* grid = qobject_cast<QTableView*>(c)) {
            QFont titulo = grid->horizontalHeader()->font();
            titulo.setPointSizeF(grid->font().pointSizeF() > 0 ? grid->font().pointSizeF() : titulo.pointSizeF());
            grid->horizontalHeader()->setFont(titulo);
        } else if ((qobject_cast<QListView*>(c) || qobject_cast<QComboBox*>(c))
                   && c->property("ItemHeight").isValid()) {
            c->setProperty("ItemHeight", ScaleValue(c->property("ItemHeight").toInt()));
        }
    }
}

// ------------------------------------------------------------------ aspect

void TfGENEINIC::ConfigurarAspecto(QObject* Sender)
{
    auto* W = qobject_cast<QWidget*>(Sender);
    if (!W)
        return;
    const TConfiguracionAplicacion& cfg = ConfiguracionAplicacion();
    const QList<QObject*> componentes = ComponentesFormulario(W);
    const bool esForm = EsFormulario(W) || qobject_cast<QMainWindow*>(W);
    const TEstiloFormulario estilo = esForm ? EstiloFormularioAspecto(W) : TEstiloFormulario::HijoMDI;

    // The main window.
    if (estilo == TEstiloFormulario::PrincipalMDI && esForm) {
        if (cfg.AspectoAplicacion == QLatin1String("Basic"))
            if (auto* imagen = qobject_cast<QWidget*>(fw::ui::BuscarHijo(W, QStringLiteral("Image1"))))
                imagen->hide();
        if (auto* web = qobject_cast<QWidget*>(fw::ui::BuscarHijo(W, QStringLiteral("IrAPaginaWeb")))) {
            web->hide();
            // The address as start-up resolved it ("Por Defecto" or empty:
            // the vendor's; "Ninguna": none).
            web->setProperty("text", URLAccesoMenuWebDistribuidor);
            web->setEnabled(!URLAccesoMenuWebDistribuidor.isEmpty());
        }
    }

    // Grids: "PrettyGrid" themes draw them without cell lines.
    const bool gridLimpio = TemaActivo().ThemeFeatures.contains(QLatin1String("PrettyGrid"));
    for (QObject* c : componentes)
        if (auto* grid = qobject_cast<QTableView*>(c); grid && gridLimpio)
            grid->setShowGrid(false);

    // Fonts of the old design face take the program's font.
    for (QObject* c : componentes) {
        auto* w = qobject_cast<QWidget*>(c);
        if (!w)
            continue;
        if (auto* grid = qobject_cast<QTableView*>(w)) {
            QFont titulo = grid->horizontalHeader()->font();
            const QString antes = titulo.family();
            SustituirFuenteAspecto(titulo, true, ScaleValue(TamanoFuenteEstandar()));
            if (titulo.family() != antes)
                grid->horizontalHeader()->setFont(titulo);
        }
        QFont fuente = w->font();
        const QString antes = fuente.family();
        SustituirFuenteAspecto(fuente, true, ScaleValue(TamanoFuenteEstandar()));
        if (fuente.family() != antes)
            w->setFont(fuente);
    }

    // Font colours a form fixed for itself take the theme's version.
    if (cfg.ModalidadCoat)
        for (QObject* c : componentes) {
            auto* w = qobject_cast<QWidget*>(c);
            if (!w || !w->testAttribute(Qt::WA_SetPalette))
                continue;
            QPalette p = w->palette();
            bool cambiada = false;
            for (QPalette::ColorRole rol : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
                if (p.isBrushSet(QPalette::Active, rol)) {
                    const QColor mejor = GetBetterColor(p.color(QPalette::Active, rol));
                    if (mejor != p.color(QPalette::Active, rol)) {
                        p.setColor(rol, mejor);
                        cambiada = true;
                    }
                }
            if (cambiada)
                w->setPalette(p);
        }

    // The form's colour, shown by the controls that have no colour of
    // their own; with a custom style its palette colours the form instead.
    QColor colorForm = ColorFormularioHijoAspecto();
    if (esForm)
        colorForm = estilo == TEstiloFormulario::PrincipalMDI ? ColorVentanaPrincipalAspecto()
                    : estilo == TEstiloFormulario::Normal     ? ColorFormularioDialogoAspecto()
                                                              : ColorFormularioHijoAspecto();
    const bool coloresFijos = !EstiloPersonalizadoActivo();
    if (esForm && coloresFijos) {
        QPalette p = W->palette();
        p.setColor(QPalette::Window, colorForm);
        W->setPalette(p);
        W->setAutoFillBackground(true);
    }
    const QColor caraBoton = QApplication::palette().color(QPalette::Button);
    for (QObject* c : componentes) {
        auto* w = qobject_cast<QWidget*>(c);
        if (!w)
            continue;
        if (coloresFijos && w->testAttribute(Qt::WA_SetPalette)) {
            QPalette p = w->palette();
            if (p.isBrushSet(QPalette::Active, w->backgroundRole()) && p.color(w->backgroundRole()) == caraBoton) {
                p.setColor(w->backgroundRole(), colorForm);
                w->setPalette(p);
            }
        }
        if (auto* barra = qobject_cast<QStatusBar*>(w)) {
            // A one-message bar shows panels from now on (MensajeStatusBar).
            if (barra->property("SimplePanel").toBool())
                barra->setProperty("SimplePanel", false);
            OnStatusBarDrawPanel(barra);
        }
    }

    // Read-only fields of the custom visual mode.
    if (cfg.ModalidadCoat)
        for (QObject* c : componentes) {
            auto* w = qobject_cast<QWidget*>(c);
            if (!w)
                continue;
            if (auto* grid = qobject_cast<fw::ui::TDBGrid*>(w)) {
                if (grid->ReadOnly) {
                    QPalette p = grid->palette();
                    p.setColor(QPalette::Base, ColorSoloLecturaAspecto());
                    grid->setPalette(p);
                    QPalette t = grid->horizontalHeader()->palette();
                    t.setColor(QPalette::Button, ColorFijoRejillaAspecto());
                    t.setColor(QPalette::Window, ColorFijoRejillaAspecto());
                    grid->horizontalHeader()->setPalette(t);
                }
            } else if (qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w)) {
                SeguirSoloLecturaAspecto(w);
            } else if (qobject_cast<QListView*>(w) && !qobject_cast<QComboBox*>(w->parent())) {
                QPalette p = w->palette();
                p.setColor(QPalette::Base, ColorSoloLecturaAspecto());
                p.setColor(QPalette::Text, GetStyleSystemColor(QPalette::WindowText));
                w->setPalette(p);
            } else if (qobject_cast<QTreeView*>(w)) {
                QPalette p = w->palette();
                p.setColor(QPalette::Base, ColorSoloLecturaAspecto());
                w->setPalette(p);
            }
        }

    // The custom visual mode: the theme's icons, and lookup combos a little
    // narrower.
    if (cfg.ModalidadCoat) {
        AsignarIconosTema(W);
        for (QObject* c : componentes)
            if (auto* combo = qobject_cast<fw::ui::TDBLookupComboBox*>(c);
                combo && combo->objectName() != QLatin1String("EditFormatoImpreso"))
                combo->resize(combo->width() - ScaleValue(4), combo->height());
    }
}

void TfGENEINIC::OnStatusBarDrawPanel(QStatusBar* StatusBar)
{
    // Under the custom visual mode the style draws the panels.
    if (!StatusBar || ConfiguracionAplicacion().ModalidadCoat || EstiloPersonalizadoActivo())
        return;
    QWidget* form = StatusBar->window();
    const bool hijo = form && EstiloFormularioAspecto(form) == TEstiloFormulario::HijoMDI;
    QPalette p = StatusBar->palette();
    p.setColor(QPalette::Window, hijo ? ColorFormularioHijoAspecto() : ColorFormularioDialogoAspecto());
    StatusBar->setPalette(p);
    StatusBar->setAutoFillBackground(true);
}

void TfGENEINIC::OnFormResize(QObject* Sender)
{
    auto* form = qobject_cast<QWidget*>(Sender);
    if (!form)
        return;
    auto* f = qobject_cast<fw::ui::TForm*>(form);
    fw::ui::InvocarMetodo(form, QStringLiteral("FormResize"), f ? f->ActiveControl() : form->focusWidget());
    if (form->isMinimized())
        form->update();
}

// ------------------------------------------------------------- menus drawn

void TfGENEINIC::AsignarDrawItem(QAction* MenuItem)
{
    QMenu* menu = MenuItem ? MenuItem->menu() : nullptr;
    if (!menu)
        return;
    if (ConfiguracionAplicacion().ModalidadCoat && !menu->property("fwEstiloMenuGENEINIC").toBool()) {
        menu->setProperty("fwEstiloMenuGENEINIC", true);
        auto* estilo = new TEstiloMenuGENEINIC;
        estilo->setParent(menu);
        menu->setStyle(estilo);
    }
    for (QAction* entrada : menu->actions()) {
        if (entrada->menu())
            AsignarDrawItem(entrada);
        if (entrada->text() == QLatin1String("--"))
            entrada->setEnabled(false);
    }
}

void TfGENEINIC::OnMeasureMenuItem(QAction* Sender, int& Width, int& Height)
{
    Q_UNUSED(Width);
    if (Sender)
        Height = TEstiloMenuGENEINIC::AlturaItem(TituloItemAspecto(Sender));
}

void TfGENEINIC::OnDrawMenuItem(QAction* Sender, QPainter* ACanvas, const QRect& ARect, bool Selected)
{
    Q_UNUSED(Selected);
    if (Sender && ACanvas && Sender->text() == QLatin1String("--"))
        TEstiloMenuGENEINIC::DibujarSeparadorGrueso(ACanvas, ARect);
}

// ------------------------------------------------------------ theme icons

void TfGENEINIC::SetIconosTema(const QPixmap& Iconos, const QStringList& IconsList, const QStringList& MenuIconsList)
{
    IconosTema() = {Iconos, IconsList, MenuIconsList};
}

void TfGENEINIC::AsignarIconosTema(QObject* Componente)
{
    if (!Componente)
        return;
    for (QObject* c : ComponentesFormulario(Componente)) {
        auto* boton = qobject_cast<QAbstractButton*>(c);
        if (!boton)
            continue;
        const QString nombre = boton->objectName();
        if (nombre.startsWith(QLatin1String("pbx_")))
            continue;
        if (nombre.startsWith(QLatin1String("pb_"))) {
            boton->setIcon(QIcon());
            continue;
        }
        bool existe = false;
        QString clave = nombre;
        ValorListaAspecto(IconosTema().Lista, clave, existe);
        if (!existe) {
            clave = nombre.section(QLatin1Char('_'), 0, 0);
            ValorListaAspecto(IconosTema().Lista, clave, existe);
        }
        if (!existe) {
            clave = QStringLiteral("pbSinImagen");
            ValorListaAspecto(IconosTema().Lista, clave, existe);
        }
        const QPixmap normal = existe ? TeselaAspecto(clave) : QPixmap();
        if (normal.isNull())
            continue; // no icon of the theme: the designed glyph stays
        // The disabled look: the key without its digits 2 to 6, and "G".
        QString claveGris = clave;
        claveGris.remove(QRegularExpression(QStringLiteral("[2-6]")));
        const QPixmap gris = TeselaAspecto(claveGris + QLatin1Char('G'));
        QIcon icono;
        icono.addPixmap(normal, QIcon::Normal);
        icono.addPixmap(gris.isNull() ? normal : gris, QIcon::Disabled);
        boton->setIcon(icono);
        boton->setProperty("IconoTema", clave);
    }

    auto* w = qobject_cast<QWidget*>(Componente);
    if (!w || !(EsFormulario(w) || qobject_cast<QMainWindow*>(w)))
        return;
    QMenuBar* menu = nullptr;
    if (auto* f = qobject_cast<fw::ui::TForm*>(w); f && f->HasMainMenu())
        menu = f->MainMenu();
    else if (auto* principal = qobject_cast<QMenuBar*>(fw::ui::BuscarHijo(w, QStringLiteral("MainMenu1"))))
        menu = principal;
    else if (auto* mw = qobject_cast<QMainWindow*>(w); mw && mw->menuWidget())
        menu = mw->menuBar();
    if (!menu)
        return;
    for (QAction* entrada : menu->actions())
        if (entrada->objectName() != QLatin1String("Aplicaciones1"))
            AsignarIconosMenu(entrada);
}

void TfGENEINIC::AsignarIconosMenu(QAction* MenuItem)
{
    // Without an icon sheet in the theme the designed icons stay.
    QMenu* menu = MenuItem ? MenuItem->menu() : nullptr;
    if (!menu || !HayIconosTemaAspecto())
        return;
    for (QAction* entrada : menu->actions()) {
        QString titulo = entrada->text();
        titulo.remove(QLatin1Char('&'));
        const int flecha = titulo.indexOf(QLatin1String(" > "));
        if (flecha >= 0)
            titulo = titulo.mid(flecha + 3);
        if (entrada->isSeparator() || titulo.startsWith(QLatin1Char('-')))
            continue;
        QString icono;
        for (const QString& linea : IconosTema().ListaMenu) {
            const int igual = linea.indexOf(QLatin1Char('='));
            if (igual > 0 && titulo.startsWith(linea.left(igual))) {
                icono = linea.mid(igual + 1);
                break;
            }
        }
        if (icono.isEmpty())
            icono = QStringLiteral("mbDefault");
        else if (entrada->menu())
            icono += QLatin1Char('3');
        entrada->setIcon(AsignarIconoAspecto(icono));
        entrada->setProperty("IconoTema", icono);
        AsignarIconosMenu(entrada);
    }
}
