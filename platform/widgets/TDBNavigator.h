#pragma once
// The row of buttons that moves and edits a data source's dataset. Each
// button is enabled when its action makes sense (first and prior away from
// the beginning, post and cancel while editing…). A click calls OnClick
// first; an exception there (Abort among them) stops the button's own
// action. Delete asks "¿Borrar registro?" while ConfirmDelete is set.
#include "platform/dataset/DataSource.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QToolButton;

namespace fw::ui {

enum class TNavigateBtn { nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbPost, nbCancel, nbRefresh };

class TDBNavigator : public QWidget {
    Q_OBJECT
public:
    explicit TDBNavigator(QWidget* Parent = nullptr);

    fw::dataset::TDataSource* DataSource() const { return dataSource_.data(); }
    void SetDataSource(fw::dataset::TDataSource* Valor);
    bool ConfirmDelete = true;
    std::function<void(TNavigateBtn)> OnClick;

    QToolButton* Boton(TNavigateBtn Cual) const;
    // What a click on the button does.
    void BtnClick(TNavigateBtn Cual);

private:
    void ActualizarBotones();

    QPointer<fw::dataset::TDataSource> dataSource_;
    QList<QMetaObject::Connection> conexiones_;
    QList<QToolButton*> botones_;
};

} // namespace fw::ui
