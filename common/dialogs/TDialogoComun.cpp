/*
 * Gives the modal dialogs their common life cycle: the constructor sets the window up,
 * EjecutarModal runs it, and ModalResult carries the outcome from buttons, keys or a responder
 * back to the caller. SetModalResult stores a result and closes, while FormClose turns a close
 * without a result into mrCancel. The placing methods set the size first and centre afterwards,
 * because Centrar works from the current size. fServicios may be null, and each use of it is
 * guarded.
 */
#include "common/dialogs/TDialogoComun.h"

#include "common/services/Aspecto.h"
#include "common/services/TfGENEINIC.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>

TDialogoComun::TDialogoComun(TfGENEINIC* Servicios, const QString& Nombre, const QString& Titulo, QWidget* Parent)
    : TForm(Parent), fServicios(Servicios)
{
    setObjectName(Nombre);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);
    // The caller frees the dialog once it has read the result.
    setAttribute(Qt::WA_DeleteOnClose, false);
    SetCaption(Titulo);
}

TDialogoComun::~TDialogoComun() = default;

void TDialogoComun::SetModalResult(int Resultado)
{
    // Stored before closing, because FormClose reads a result still at mrNone as a cancel. Passing
    // mrNone only clears the result and leaves the dialog open.
    ModalResult = Resultado;
    if (Resultado != mrNone)
        Cerrar();
}

void TDialogoComun::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    // The base sees the key first; if it sets Key to 0, Esc no longer cancels here.
    TForm::FormKeyDown(Key, Shift);
    if (Key == Qt::Key_Escape) {
        Key = 0;
        SetModalResult(mrCancel);
    }
}

void TDialogoComun::FormClose()
{
    TForm::FormClose();
    if (ModalResult == mrNone)
        ModalResult = mrCancel;
}

QStringList TDialogoComun::ElementosLista(const QListWidget* Lista)
{
    QStringList elementos;
    for (int i = 0; i < Lista->count(); ++i)
        elementos.append(Lista->item(i)->text());
    return elementos;
}

int TDialogoComun::EjecutarModal(const std::function<int()>& Responder)
{
    // Clears the result of an earlier showing, which would otherwise stand in for this one's. The
    // lambda below holds Responder by reference, so it must run before this method returns. A
    // responder that presses cancel (2) and then returns 1 still yields 2.
    ModalResult = mrNone;
    TfGENEINIC::MostrarModal(*this, Responder ? std::function<void()>([this, &Responder] {
        const int resultado = Responder();
        // A result the responder set through the buttons stands.
        if (ModalResult == mrNone)
            ModalResult = resultado;
    })
                                              : std::function<void()>());
    return ModalResult;
}

void TDialogoComun::Centrar(bool SobreVentanaPrincipal)
{
    QRect marco;
    if (QWidget* principal = SobreVentanaPrincipal ? VentanaPrincipalAspecto() : nullptr)
        marco = principal->frameGeometry();
    else if (QScreen* pantalla = QGuiApplication::primaryScreen())
        marco = pantalla->availableGeometry();
    // With neither a main window nor a screen the dialog stays where it is. Over an 800x600 frame
    // at (0, 0) the centre is (399, 299), so a 400x200 dialog goes to (199, 199).
    if (!marco.isNull())
        move(marco.center() - QPoint(width() / 2, height() / 2));
}

void TDialogoComun::ColocarSegunGeometria(const TGeometriaDialogo& Geometria, bool CentrarSobreVentanaPrincipal)
{
    const TGeometriaDialogo& g = Geometria;
    if (g.Width != 0 || g.Height != 0)
        resize(g.Width != 0 ? g.Width : width(), g.Height != 0 ? g.Height : height());
    // Only 0 in both counts as no kept place: Left 0 with Top 50 moves to (0, 50).
    if (g.Left != 0 || g.Top != 0)
        move(g.Left, g.Top);
    else
        Centrar(CentrarSobreVentanaPrincipal);
    if (fServicios)
        fServicios->ConfigurarForm(this, QString());
}

void TDialogoComun::DimensionarAlMostrar(const TGeometriaDialogo& Geometria, int AnchoPorDefecto, int AltoPorDefecto)
{
    const TGeometriaDialogo& g = Geometria;
    resize(g.Width != 0 ? g.Width : AnchoPorDefecto, g.Height != 0 ? g.Height : AltoPorDefecto);
    if (fServicios)
        fServicios->SetInternacionalizacion(this);
    // Runs after the translation, so the limit applies to the height that leaves. If
    // ScaleValue(20) gives 20, contents 600 high cut a 700 high dialog to 580. A limit of 0 or
    // less is ignored.
    if (QMainWindow* principal = VentanaPrincipalAspecto()) {
        const int limite = principal->contentsRect().height() - ScaleValue(20);
        if (limite > 0 && limite < height())
            resize(width(), limite);
    }
    Centrar(true);
}

void TDialogoComun::DesplazarPorMenuLateral()
{
    if (fActivado)
        return;
    // Set even when no move follows, so a menu width that appears later does not shift a dialog
    // already activated.
    fActivado = true;
    if (fServicios && fServicios->AnchoMenuLateral != 0)
        move(x() + fServicios->AnchoMenuLateral, y());
}

std::tuple<QWidget*, QWidget*, QPushButton*, QPushButton*>
TDialogoComun::CrearPanelAceptarCancelar(const QString& PistaCancelar)
{
    auto* panelControl = new QWidget(this);
    panelControl->setObjectName(QStringLiteral("PanelControl"));
    auto* panel1 = new QWidget(panelControl);
    panel1->setObjectName(QStringLiteral("Panel1"));
    auto* aceptar = new QPushButton(QStringLiteral("&Aceptar"), panel1);
    aceptar->setObjectName(QStringLiteral("pbAceptar"));
    aceptar->setToolTip(QStringLiteral("Aceptar los datos actuales"));
    auto* cancelar = new QPushButton(QStringLiteral("&Cancelar"), panel1);
    cancelar->setObjectName(QStringLiteral("pbCancelar"));
    cancelar->setToolTip(PistaCancelar);
    ConectarBoton(aceptar, QStringLiteral("pbAceptarClick"));
    ConectarBoton(cancelar, QStringLiteral("pbCancelarClick"));

    auto* botones = new QHBoxLayout(panel1);
    botones->setContentsMargins(0, 0, 0, 0);
    botones->addWidget(aceptar);
    botones->addWidget(cancelar);
    // The stretches on both sides keep the buttons centred. The caller still has to place
    // panelControl in its own layout; Qt's parent chain owns all four widgets.
    auto* control = new QHBoxLayout(panelControl);
    control->setContentsMargins(0, 4, 0, 4);
    control->addStretch();
    control->addWidget(panel1);
    control->addStretch();
    return {panelControl, panel1, aceptar, cancelar};
}
