#pragma once
// A group of radio buttons bound to a text field: one button per item, the
// button of the field's value checked (none for a value not listed). A
// click writes the item's value (Values, or the caption when Values is
// shorter) at once, starting the edit through the data source when AutoEdit
// allows it.
#include "platform/widgets/TFieldDataLink.h"

#include <QGroupBox>
#include <QList>
#include <QStringList>

class QButtonGroup;
class QRadioButton;

namespace fw::ui {

class TDBRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit TDBRadioGroup(QWidget* Parent = nullptr);

    fw::dataset::TDataSource* DataSource() const { return link_->DataSource(); }
    void SetDataSource(fw::dataset::TDataSource* Valor) { link_->SetDataSource(Valor); }
    QString DataField() const { return link_->DataField(); }
    void SetDataField(const QString& Valor) { link_->SetDataField(Valor); }
    fw::dataset::TField* Field() const { return link_->Field(); }

    // The captions of the buttons, in order, and the values they store.
    void SetItems(const QStringList& Items, const QStringList& Values = {});
    QStringList Items() const { return items_; }
    // The index of the checked button; -1 when none.
    int ItemIndex() const;
    // Checks the button as a click does (the field takes its value).
    void SetItemIndex(int Indice);
    QRadioButton* Boton(int Indice) const { return botones_.value(Indice); }

private:
    QString ValorDe(int Indice) const;
    void MostrarCampo();

    TFieldDataLink* link_;
    QButtonGroup* grupo_;
    QStringList items_, values_;
    QList<QRadioButton*> botones_;
};

} // namespace fw::ui
