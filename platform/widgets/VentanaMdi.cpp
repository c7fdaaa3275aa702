/*
 * Opens, finds and brings forward the child windows of an MDI area. LlamarProgramaMdi joins the
 * steps: it searches by form name and tag, then either raises the window found or creates a form,
 * gives it a free name and shows it. No list of instances is kept here: the area's own windows,
 * with their forms' object names and "Tag" properties, are the record, so the "_" suffix added on
 * opening must stay the one the search strips.
 */
#include "platform/widgets/VentanaMdi.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRect>
#include <QSet>

namespace fw::ui {

QMdiSubWindow* MostrarHijoMdi(QMdiArea* Area, QWidget* Form)
{
    if (!Area || !Form)
        return nullptr;
    // What the form chose before it had a window: its size, and its place
    // when it set one.
    const QSize disenio = Form->size();
    const QPoint lugar = Form->pos();
    const bool colocado = Form->testAttribute(Qt::WA_Moved);
    // Read before the new window is added, since that one becomes the active window; a maximized
    // active child makes the new one open maximized.
    const QMdiSubWindow* activa = Area->activeSubWindow();
    const bool maximizada = activa && activa->isMaximized();

    QMdiSubWindow* sub = Area->addSubWindow(Form);
    // Closing the window deletes it together with the form inside it, so pointers to either must
    // not be used after that.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    if (maximizada) {
        sub->showMaximized();
    } else {
        sub->show();
        // What the frame adds round the form: a window of 408 x 338 round a form of 400 x 300
        // gives 8 x 38.
        const QSize marco = sub->size() - Form->size();
        const QSize visible = Area->viewport()->size();
        const QSize tamano = (disenio + marco).boundedTo(visible);
        const QPoint origen = colocado ? lugar : sub->pos();
        // Keeps the whole window in view: in an area 1000 wide, a window 400 wide asked for at x =
        // 800 goes to 600, and a negative x becomes 0.
        const int x = qBound(0, origen.x(), qMax(0, visible.width() - tamano.width()));
        const int y = qBound(0, origen.y(), qMax(0, visible.height() - tamano.height()));
        sub->setGeometry(QRect(QPoint(x, y), tamano));
    }
    Area->setActiveSubWindow(sub);
    return sub;
}

QMdiSubWindow* VentanaDeHijoMdi(QMdiArea* Area, const QWidget* Form)
{
    if (!Area || !Form)
        return nullptr;
    for (QMdiSubWindow* sub : Area->subWindowList())
        if (sub->widget() == Form)
            return sub;
    return nullptr;
}

QMdiSubWindow* BuscarHijoMdi(QMdiArea* Area, const QString& NombreForm, const QString& Opciones)
{
    if (!Area)
        return nullptr;
    const bool tag1 = Opciones.contains(QLatin1String("Tag1"));
    const bool tag2 = !tag1 && Opciones.contains(QLatin1String("Tag2"));
    const bool conTag = Opciones.contains(QLatin1String("Tag"));
    const QList<QMdiSubWindow*> hijas = Area->subWindowList(QMdiArea::CreationOrder);
    // Newest first, so of several matching instances the last one created is returned.
    for (auto it = hijas.crbegin(); it != hijas.crend(); ++it) {
        QWidget* w = (*it)->widget();
        // "fX_2" counts as "fX". NombreForm must have no "_" of its own, or it would never match.
        if (!w || w->objectName().section(u'_', 0, 0) != NombreForm)
            continue;
        const int tag = w->property("Tag").toInt();
        // Without "Tag" in the options, an instance matches whatever its tag; with "Tag" but
        // neither "Tag1" nor "Tag2", none does.
        if (tag1 ? tag == 1 : tag2 ? tag == 2 : !conTag)
            return *it;
    }
    return nullptr;
}

void AbrirInstanciaMdi(QMdiArea* Area, QWidget* Form, const QString& NombreForm)
{
    if (!Form)
        return;
    const QString base = Form->objectName().isEmpty() ? NombreForm : Form->objectName();
    QSet<QString> usados;
    if (Area)
        for (QMdiSubWindow* sub : Area->subWindowList())
            if (sub->widget())
                usados.insert(sub->widget()->objectName());
    QString nombre = base;
    // With "fX" and "fX_1" open, a new "fX" becomes "fX_2".
    for (int n = 1; usados.contains(nombre); ++n)
        nombre = base + u'_' + QString::number(n);
    Form->setObjectName(nombre);
    if (Area) {
        // The window takes the form's design size, its frame added; a form
        // sized by the standard rules sets them itself when it is created.
        MostrarHijoMdi(Area, Form);
    } else {
        Form->show();
    }
}

QString TraerAlFrenteMdi(QMdiArea* Area, QMdiSubWindow* Ventana)
{
    QString accion;
    // A maximized window also goes back to its normal size, not only a minimized one. Ventana must
    // not be null; Area may be.
    if (Ventana->isMinimized() || Ventana->isMaximized()) {
        Ventana->showNormal();
        Ventana->setFocus();
        accion = QStringLiteral("Restore");
    } else {
        Ventana->show();
        accion = QStringLiteral("Show");
    }
    if (Area)
        Area->setActiveSubWindow(Ventana);
    return accion;
}

QWidget* LlamarProgramaMdi(QMdiArea* Area, const QString& NombreForm, const QString& Opciones,
                           const std::function<QWidget*()>& Crear, QString* Accion)
{
    QMdiSubWindow* encontrada = BuscarHijoMdi(Area, NombreForm, Opciones);
    QString accion;
    QWidget* form = nullptr;
    if (encontrada && !Opciones.contains(QLatin1String("Create"))) {
        form = encontrada->widget();
        accion = TraerAlFrenteMdi(Area, encontrada);
    } else {
        form = Crear ? Crear() : nullptr;
        if (form) {
            AbrirInstanciaMdi(Area, form, NombreForm);
            accion = QStringLiteral("Create");
            // The old window goes only once the new form exists, so a failed creation leaves it
            // open and the action empty. A form that refuses to close stays beside the new one.
            if (encontrada)
                encontrada->close();
        }
    }
    if (Accion)
        *Accion = accion;
    return form;
}

} // namespace fw::ui
