/*
 * Binds a QLabel to a dataset field by handing the source and field name to a TFieldDataLink,
 * which decides when the label refreshes.
 */
#pragma once
// A label showing a field's display text; it never writes.
#include "platform/widgets/TFieldDataLink.h"

#include <QLabel>

namespace fw::ui {

class TDBText : public QLabel {
    Q_OBJECT
public:
    explicit TDBText(QWidget* Parent = nullptr);

    fw::dataset::TDataSource* DataSource() const { return link_->DataSource(); }
    void SetDataSource(fw::dataset::TDataSource* Valor) { link_->SetDataSource(Valor); }
    QString DataField() const { return link_->DataField(); }
    void SetDataField(const QString& Valor) { link_->SetDataField(Valor); }
    fw::dataset::TField* Field() const { return link_->Field(); }

private:
    // A child object of the label, so Qt deletes it with the label.
    TFieldDataLink* link_;
};

} // namespace fw::ui
