#pragma once
// The base of the small modal dialogs of the common services (option
// selection, text editor, list exchanger, search-and-select list, field
// viewer): the modal result, the modal run that a responder can play
// headless, and the sizing, placing and button panel they share.
//
// TDialogoModal<TDialogo> adds what each dialog keeps for itself, apart
// from the others: its responder and the geometry it keeps from one
// showing to the next. A responder, when set, plays the user on the shown
// dialog (selects items, types, presses buttons) instead of waiting for
// the user.
#include "platform/widgets/TForm.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <tuple>
#include <utility>

class QListWidget;
class QPushButton;
class TfGENEINIC;

// The geometry a dialog keeps from one showing to the next (0: nothing
// kept for that part). The dialogs that keep only their size leave Left
// and Top alone.
struct TGeometriaDialogo {
    int Left = 0, Top = 0, Width = 0, Height = 0;
};

class TDialogoComun : public fw::ui::TForm {
    Q_OBJECT
public:
    enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2 };

    ~TDialogoComun() override;

    int ModalResult = mrNone;

    // Sets the result and closes the dialog, as its buttons do.
    void SetModalResult(int Resultado);

    // Esc is the dialog's "&Cancelar".
    void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;
    // Closed any other way (the window's close button), it was cancelled.
    void FormClose() override;

    // The texts of a list's items, in list order.
    static QStringList ElementosLista(const QListWidget* Lista);

protected:
    // Servicios: the common services that set the dialog up (none: the
    // dialog goes without them). Nombre: the form's name; Titulo: its
    // caption. The caller frees the dialog once it has read the result.
    TDialogoComun(TfGENEINIC* Servicios, const QString& Nombre, const QString& Titulo, QWidget* Parent);

    // Shows the dialog modally; Responder, when set, plays the user on it
    // instead of waiting for the user. The modal result.
    template <class TDialogo> int EjecutarModal(TDialogo& Dialogo, const std::function<int(TDialogo&)>& Responder)
    {
        // A copy: a responder that replaces itself while it runs goes on.
        return EjecutarModal(Responder ? std::function<int()>([&Dialogo, Responder] { return Responder(Dialogo); })
                                       : std::function<int()>());
    }
    int EjecutarModal(const std::function<int()>& Responder);

    // Centred on the main window (on the screen without one), or on the
    // screen whatever the main window.
    void Centrar(bool SobreVentanaPrincipal);
    // As the dialog is made: the kept size (each part that was kept), the
    // kept place or else centred, and the common set-up of forms.
    void ColocarSegunGeometria(const TGeometriaDialogo& Geometria, bool CentrarSobreVentanaPrincipal);
    // As the dialog shows: the kept size (the default for each part not
    // kept), the translation, no taller than the main window's client
    // area, centred on it at that size.
    void DimensionarAlMostrar(const TGeometriaDialogo& Geometria, int AnchoPorDefecto, int AltoPorDefecto);
    // On the first activation only, the dialog moves right by the width of
    // the side menu: activated again (after another window had the focus)
    // it must not walk further right each time.
    void DesplazarPorMenuLateral();

    // "&Aceptar" and "&Cancelar" (in an inner panel, centred in the control
    // panel at any width), calling the handlers pbAceptarClick and
    // pbCancelarClick by name: the control panel, the inner panel and both
    // buttons.
    std::tuple<QWidget*, QWidget*, QPushButton*, QPushButton*> CrearPanelAceptarCancelar(const QString& PistaCancelar);

    TfGENEINIC* fServicios = nullptr;

private:
    bool fActivado = false;
};

// A dialog with its own responder and kept geometry.
template <class TDialogo> class TDialogoModal : public TDialogoComun {
public:
    using TGeometria = TGeometriaDialogo;
    using TResponder = std::function<int(TDialogo&)>;

    // The geometry kept from one dialog of this kind to the next (all 0 at
    // start).
    static TGeometria& Geometria()
    {
        static TGeometria geometria;
        return geometria;
    }
    static void SetResponder(TResponder Responder) { ResponderGuardado() = std::move(Responder); }

    // Shows the dialog modally (or through the responder); the modal result.
    int ShowModal() { return EjecutarModal(static_cast<TDialogo&>(*this), ResponderGuardado()); }

protected:
    using TDialogoComun::TDialogoComun;

private:
    static TResponder& ResponderGuardado()
    {
        static TResponder responder;
        return responder;
    }
};
