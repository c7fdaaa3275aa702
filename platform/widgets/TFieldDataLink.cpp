/*
 * Links a control to a field by turning the data source's signals into the control's callbacks.
 * Data and state changes flow out through OnDataChange and OnStateChange, while UpdateData leads
 * to UpdateRecord, which brings pending text back through OnUpdateData. Modified marks that text,
 * and a reload or a new binding drops the mark.
 */
#include "platform/widgets/TFieldDataLink.h"

#include "platform/dataset/DataSet.h"
#include "platform/widgets/ManejoExcepciones.h"

namespace fw::ui {

using fw::dataset::TDataSetState;

TFieldDataLink::TFieldDataLink(QObject* Control) : QObject(Control) { }

void TFieldDataLink::SetDataSource(fw::dataset::TDataSource* Valor)
{
    if (Valor == dataSource_)
        return;
    dataSource_ = Valor;
    Reconectar();
}

void TFieldDataLink::SetDataField(const QString& Valor)
{
    dataField_ = Valor;
    Modified = false;
    if (OnStateChange)
        OnStateChange();
    if (OnDataChange)
        OnDataChange();
}

void TFieldDataLink::Reconectar()
{
    for (const auto& c : conexiones_)
        disconnect(c);
    conexiones_.clear();
    if (auto* fuente = dataSource_.data()) {
        conexiones_ << connect(fuente, &fw::dataset::TDataSource::DataChange, this, [this](fw::dataset::TField* f) {
            // A calculated or looked-up field follows the fields it is
            // worked out from: any change of the row may change it.
            const fw::dataset::TField* propio = Field();
            // A null f concerns every control. If CODE changes, a plain NAME field ignores it,
            // while a looked-up NAME reloads.
            if (f && f != propio && !(propio && propio->FieldKind() != fw::dataset::TFieldKind::Data))
                return;
            Modified = false;
            if (OnDataChange)
                OnDataChange();
        });
        conexiones_ << connect(fuente, &fw::dataset::TDataSource::UpdateData, this, [this] { UpdateRecord(); });
        auto estado = [this] {
            if (OnStateChange)
                OnStateChange();
            // With no open dataset Field() is null, so the control is told to show itself without
            // one.
            if (!Active() && OnDataChange)
                OnDataChange();
        };
        conexiones_ << connect(fuente, &fw::dataset::TDataSource::StateChange, this, estado);
        conexiones_ << connect(fuente, &fw::dataset::TDataSource::DataSetChanged, this, estado);
        // Guarded pointers are cleared before destroyed is emitted, so estado already finds the
        // link inactive.
        conexiones_ << connect(fuente, &QObject::destroyed, this, estado);
    }
    Modified = false;
    if (OnStateChange)
        OnStateChange();
    if (OnDataChange)
        OnDataChange();
}

fw::dataset::TDataSet* TFieldDataLink::DataSet() const
{
    return dataSource_ ? dataSource_->DataSet() : nullptr;
}

fw::dataset::TField* TFieldDataLink::Field() const
{
    // Active is tested first so that DataSet() is not followed for a missing or closed source.
    return Active() && !dataField_.isEmpty() ? DataSet()->FindField(dataField_) : nullptr;
}

bool TFieldDataLink::Active() const
{
    return dataSource_ && dataSource_->State() != TDataSetState::dsInactive;
}

bool TFieldDataLink::Editing() const
{
    if (!Active())
        return false;
    const TDataSetState estado = dataSource_->State();
    return estado == TDataSetState::dsEdit || estado == TDataSetState::dsInsert;
}

bool TFieldDataLink::CanModify() const
{
    const fw::dataset::TField* campo = Field();
    return campo && !campo->ReadOnly && !campo->Calculated() && DataSet()->CanModify();
}

bool TFieldDataLink::ReadOnlyNow() const
{
    // CanModify being true implies a live data source, so AutoEdit can be read. Browsing with
    // AutoEdit off answers true.
    return !CanModify() || (!Editing() && !dataSource_->AutoEdit);
}

bool TFieldDataLink::Edit()
{
    if (!CanModify())
        return false;
    if (!Editing() && !EjecutarProtegido([this] { dataSource_->Edit(); }))
        return false;
    // The state is read again because the call may return without having started an edit.
    return Editing();
}

void TFieldDataLink::UpdateRecord()
{
    if (Modified && OnUpdateData)
        OnUpdateData();
    // Not reached when OnUpdateData throws, so the text stays pending for another attempt.
    Modified = false;
}

} // namespace fw::ui
