#pragma once
// A check box bound to a field. A truth-value field is written as a truth
// value; any other field as the text ValueChecked or ValueUnchecked (the
// first of their ";"-separated texts; any of them reads as that state,
// letter case ignored). A click writes at once, starting the edit through
// the data source when AutoEdit allows it.
#include "platform/widgets/TFieldDataLink.h"

#include <QCheckBox>

namespace fw::ui {

class TDBCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit TDBCheckBox(QWidget* Parent = nullptr);

    fw::dataset::TDataSource* DataSource() const { return link_->DataSource(); }
    void SetDataSource(fw::dataset::TDataSource* Valor) { link_->SetDataSource(Valor); }
    QString DataField() const { return link_->DataField(); }
    void SetDataField(const QString& Valor) { link_->SetDataField(Valor); }
    fw::dataset::TField* Field() const { return link_->Field(); }

    QString ValueChecked = QStringLiteral("True");
    QString ValueUnchecked = QStringLiteral("False");

protected:
    void nextCheckState() override;

private:
    void MostrarCampo();

    TFieldDataLink* link_;
};

} // namespace fw::ui
