#pragma once
// The texts master: the standard texts of the program, kept by code. A text
// of type "Plantilla" is a template whose variables are filled in when it
// is used; any other text is used as written. Users insert a standard text
// into the field they are typing in with Ctrl+T. One text at a time, in the
// record variant of the standard master form.
#include "common/masters/TfMaestroEstandar.h"

class QLabel;
namespace fw::ui {
class TDBComboBox;
class TDBEdit;
class TDBMemo;
} // namespace fw::ui

class TfGENEMTEX : public TfMaestroEstandar {
    Q_OBJECT
public:
    explicit TfGENEMTEX(QWidget* Parent = nullptr);

    QLabel* LabelCodigo = nullptr;
    QLabel* LabelTipo = nullptr;
    QLabel* LabelDescripcion = nullptr;
    QLabel* LabelTexto = nullptr;
    fw::ui::TDBEdit* EditCodigo = nullptr; // the key
    fw::ui::TDBComboBox* EditTipo = nullptr; // "Plantilla", or any type typed
    fw::ui::TDBEdit* EditDescripcion = nullptr;
    fw::ui::TDBMemo* MemoTexto = nullptr;
};
