#pragma once
// The buttons row every listing window ends with: "&Listar" (to the printer
// or the preview) and "&Salir" (close without listing), pushed to the right
// of whatever the row already holds, each calling the form's handler of its
// name (pbListarClick, pbSalirClick). One place builds it, so every listing
// offers the same captions, names and hints to its users and to the tests.
namespace fw::ui {
class TForm;
}
class QBoxLayout;
class QPushButton;
class QWidget;

struct TBotonesListado {
    QPushButton* Listar = nullptr;
    QPushButton* Salir = nullptr;
};

// Padre owns the buttons (the form itself or a panel of it).
TBotonesListado AgregarBotonesListado(fw::ui::TForm& Form, QBoxLayout& Fila, QWidget* Padre);
