#pragma once
// The tie between one data-aware control and one field: the data source
// and the field name, the notifications the control reacts to, and whether
// the control may write now. The field is looked up by name each time, so
// a control never holds a field that a Close freed.
#include "platform/dataset/DataSource.h"

#include <QObject>
#include <QPointer>
#include <functional>

namespace fw::ui {

class TFieldDataLink : public QObject {
    Q_OBJECT
public:
    explicit TFieldDataLink(QObject* Control);

    fw::dataset::TDataSource* DataSource() const { return dataSource_.data(); }
    void SetDataSource(fw::dataset::TDataSource* Valor);
    QString DataField() const { return dataField_; }
    void SetDataField(const QString& Valor);

    fw::dataset::TDataSet* DataSet() const;
    fw::dataset::TField* Field() const;
    // The data source has an open dataset.
    bool Active() const;
    bool Editing() const;
    // The field may be written: it exists and is neither read-only nor
    // calculated, and the dataset accepts changes.
    bool CanModify() const;
    // What a control shows as its read-only look: it cannot write now and
    // the data source would not start an edit for it.
    bool ReadOnlyNow() const;
    // Starts the edit through the data source (AutoEdit); true when the
    // dataset is then editing and the field may be written. An error is
    // shown and answers false.
    bool Edit();

    // The control holds text not yet written into the field.
    bool Modified = false;

    // The control's reactions: show the field again, write the pending text
    // (errors propagate: the post that asked for it stops), look again at
    // the state.
    std::function<void()> OnDataChange;
    std::function<void()> OnUpdateData;
    std::function<void()> OnStateChange;

    // Writes the pending text now (OnUpdateData when Modified).
    void UpdateRecord();

private:
    void Reconectar();

    QPointer<fw::dataset::TDataSource> dataSource_;
    QString dataField_;
    QList<QMetaObject::Connection> conexiones_;
};

} // namespace fw::ui
