#pragma once
// The calibration-methods master (table METOCALI): the catalogue of the
// methods by which measuring equipment is calibrated, each with its code,
// description and written procedure. An equipment names its method; the
// equipment master shows the method's description and procedure. One
// method at a time, in the record variant of the standard master form;
// methods are entered one after another (a new one is ready once one is
// stored), and the window is never closed over a method half typed.
#include "common/masters/TfMaestroEstandar.h"

class QLabel;
namespace fw::ui {
class TDBEdit;
class TDBMemo;
} // namespace fw::ui

class TfCALIMECA : public TfMaestroEstandar {
    Q_OBJECT
public:
    explicit TfCALIMECA(QWidget* Parent = nullptr);

    static QString Titulo() { return QStringLiteral("Maestro de Metodos de Calibración"); }

    QLabel* LabelCodigo = nullptr;
    QLabel* LabelDescripcion = nullptr;
    QLabel* LabelProcedimiento = nullptr;
    fw::ui::TDBEdit* EditCodigo = nullptr; // the key
    fw::ui::TDBEdit* EditDescripcion = nullptr;
    fw::ui::TDBMemo* MemoProcedimiento = nullptr;

    // After every move: the standard after-scroll (an open attachments
    // window follows the method).
    Q_INVOKABLE void Table1AfterScroll(QObject* Sender = nullptr);

    // A method still being typed (changed, or inserted with anything in
    // it) keeps the window open: the user saves or cancels it first.
    void FormCloseQuery(bool& CanClose) override;
};
