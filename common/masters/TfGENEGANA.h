#pragma once
// The analysis-groups master: groups kept per category. The category box
// above the grid chooses the category shown (an empty box: the groups
// without category) and gives new groups their category; its list offers
// the categories already used. The extended description is a memo edited
// in the memo viewer through the "..." column (or Ctrl+Enter in the grid).
#include "common/masters/TfMaestroEstandar.h"

#include <QComboBox>
#include <functional>

class QLabel;

// The category box: its list is filled again each time it drops down.
class TComboCategoriaGrupo : public QComboBox {
public:
    using QComboBox::QComboBox;
    std::function<void()> AlDesplegar;
    void showPopup() override;
};

class TfGENEGANA : public TfMaestroEstandar {
    Q_OBJECT
public:
    explicit TfGENEGANA(QWidget* Parent = nullptr);

    QFrame* PanelCategoria = nullptr;
    QLabel* LabelCategoriaGrupo = nullptr;
    TComboCategoriaGrupo* EditCategoriaGrupo = nullptr;

    // The grid shows the groups of the category in the box.
    Q_INVOKABLE void EditCategoriaGrupoChange(QObject* Sender = nullptr);
    Q_INVOKABLE void EditCategoriaGrupoDropDown(QObject* Sender = nullptr);
    // The extended description of the group in the memo viewer.
    Q_INVOKABLE void DBGrid1EditButtonClick(QObject* Sender = nullptr);
    // Memo cells are drawn by the standard grid drawing.
    Q_INVOKABLE void DBGrid1DrawColumnCell(QObject* Sender = nullptr);

protected:
    void TrasCrear() override;
    void RellenarCamposFijos() override;
};
