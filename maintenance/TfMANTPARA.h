#pragma once
// "Parámetros de Mantenimiento de Equipos": the one setting of the
// maintenance module, whether the program lists the equipment due for
// calibration when it starts. The module keeps no parameter table of its
// own: the setting is a field of the quality parameters (PARACALI), and a
// company that has none gets their row with the quality defaults as the
// form opens. Saving is refused while the supplier evaluation's dates
// disagree, even though neither is shown here: the row is the quality
// module's and must stay valid for it.
#include "platform/widgets/TForm.h"

class QPushButton;
class QTabWidget;
class TZRBDataSource;
class TZRBTable;
namespace fw::ui {
class TDBComboBox;
}

class TfMANTPARA : public fw::ui::TForm {
    Q_OBJECT
public:
    explicit TfMANTPARA(QWidget* Parent = nullptr);
    ~TfMANTPARA() override;

    // ---- Components ----
    TZRBTable* Table1 = nullptr; // PARACALI
    TZRBDataSource* DataSource1 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheetGeneral = nullptr;
    fw::ui::TDBComboBox* DBComboBoxNotificarEquiposACalibrar = nullptr;
    QPushButton* pbGrabar = nullptr;
    QPushButton* pbCancelar = nullptr;

    // ---- Published handlers ----
    Q_INVOKABLE void FormCreate(QObject* Sender = nullptr);
    Q_INVOKABLE void pbGrabarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbCancelarClick(QObject* Sender = nullptr);
    // F2: nothing on this form (the standard key handler calls it).
    Q_INVOKABLE void BuscarDatosDBEdit(QObject* Sender = nullptr);

    void FormClose() override;

private:
    void CrearComponentes();
    void Cancelar();
};
