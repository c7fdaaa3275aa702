/*
 * Relays a dataset's signals to controls and then to the form's handlers, through one connection
 * per signal. Each relay is silent while the source is disabled. Data changes and requests for
 * pending text also need an open dataset, but state changes pass even when it is inactive, so that
 * controls learn of a close.
 */
#include "platform/dataset/DataSource.h"

#include "platform/dataset/DataSet.h"

namespace fw::dataset {

TDataSource::TDataSource(QObject* Owner) : QObject(Owner) { }

TDataSet* TDataSource::DataSet() const
{
    return dataSet_.data();
}

void TDataSource::SetDataSet(TDataSet* Valor)
{
    if (Valor == dataSet_)
        return;
    for (const auto& c : conexiones_)
        disconnect(c);
    conexiones_.clear();
    dataSet_ = Valor;
    if (Valor) {
        conexiones_ << connect(Valor, &TDataSet::DataChanged, this, [this] { AlCambiarDatos(nullptr); });
        conexiones_ << connect(Valor, &TDataSet::FieldChanged, this, [this](TField* f) { AlCambiarDatos(f); });
        conexiones_ << connect(Valor, &TDataSet::StateChanged, this, [this] { AlCambiarEstado(); });
        conexiones_ << connect(Valor, &TDataSet::UpdateDataRequested, this, [this] { AlPedirDatos(); });
        conexiones_ << connect(Valor, &TDataSet::EditCancelled, this, [this] {
            if (enabled_)
                emit EditCancel();
        });
        // The QPointer is already null when destroyed is emitted, so State() gives dsInactive to
        // whoever reacts here.
        conexiones_ << connect(Valor, &QObject::destroyed, this, [this] {
            conexiones_.clear();
            emit DataSetChanged();
            AlCambiarEstado();
        });
    }
    // The order matters: controls look up their fields in the new dataset before they are told its
    // state and asked to show its data.
    emit DataSetChanged();
    AlCambiarEstado();
    AlCambiarDatos(nullptr);
}

void TDataSource::SetEnabled(bool Valor)
{
    if (Valor == enabled_)
        return;
    // StateChange is sent directly below because AlCambiarEstado returns early once enabled_ is
    // false, and controls must hear of the disabling too.
    enabled_ = Valor;
    // Controls show the dataset again, or nothing.
    emit StateChange();
    if (OnStateChange)
        OnStateChange(*this);
    if (enabled_)
        AlCambiarDatos(nullptr);
}

TDataSetState TDataSource::State() const
{
    if (!enabled_ || !dataSet_)
        return TDataSetState::dsInactive;
    return dataSet_->State();
}

void TDataSource::Edit()
{
    if (AutoEdit && State() == TDataSetState::dsBrowse)
        dataSet_->Edit();
}

void TDataSource::AlCambiarDatos(TField* Campo)
{
    if (!enabled_ || State() == TDataSetState::dsInactive)
        return;
    emit DataChange(Campo);
    if (OnDataChange)
        OnDataChange(*this, Campo);
}

void TDataSource::AlCambiarEstado()
{
    if (!enabled_)
        return;
    emit StateChange();
    if (OnStateChange)
        OnStateChange(*this);
}

void TDataSource::AlPedirDatos()
{
    if (!enabled_ || State() == TDataSetState::dsInactive)
        return;
    emit UpdateData();
    if (OnUpdateData)
        OnUpdateData(*this);
}

} // namespace fw::dataset
