#pragma once
// Links a dataset to the data-aware controls and to whoever follows its
// rows (the master/detail link of the keyed table). It passes on the
// dataset's notifications while Enabled, first to the connected controls
// (the signals) and then to the form's handlers (the On… members):
//   DataChange(field)  a field was written (field), or another row or other
//                      rows are shown (nullptr)
//   StateChange        opened, closed, editing began or ended
//   UpdateData         a post is coming: controls write their pending text
//   EditCancel         the edit was cancelled: controls drop their pending text
#include "platform/dataset/DataSetState.h"
#include "platform/dataset/Field.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <functional>

namespace fw::dataset {

// Only pointed to here: users that work the dataset include DataSet.h.
class TDataSet;

class TDataSource : public QObject {
    Q_OBJECT
public:
    explicit TDataSource(QObject* Owner = nullptr);

    TDataSet* DataSet() const;
    void SetDataSet(TDataSet* Valor);
    // A control's first key starts the edit (Edit) while the dataset browses.
    bool AutoEdit = true;
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool Valor);
    // The dataset's state; dsInactive without dataset or while disabled.
    TDataSetState State() const;
    // Starts an edit when AutoEdit is set and the dataset browses.
    void Edit();

    std::function<void(TDataSource&, TField*)> OnDataChange;
    std::function<void(TDataSource&)> OnStateChange;
    std::function<void(TDataSource&)> OnUpdateData;

signals:
    void DataChange(fw::dataset::TField* Campo);
    void StateChange();
    void UpdateData();
    void EditCancel();
    // Another dataset was assigned: controls look their field up again.
    void DataSetChanged();

private:
    void AlCambiarDatos(TField* Campo);
    void AlCambiarEstado();
    void AlPedirDatos();

    QPointer<TDataSet> dataSet_;
    bool enabled_ = true;
    QList<QMetaObject::Connection> conexiones_;
};

} // namespace fw::dataset
