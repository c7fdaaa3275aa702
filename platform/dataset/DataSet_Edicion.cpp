// Editing: the edit buffer, the order of the events, and the writing of
// fields. The events run in the order of the familiar desktop dataset:
//   Edit    BeforeEdit, (dsEdit), AfterEdit
//   Insert  BeforeInsert, BeforeScroll, (dsInsert), OnNewRecord, AfterInsert, AfterScroll
//   Post    (controls write), BeforePost, required fields, (written, dsBrowse), AfterPost
//   Cancel  BeforeCancel, (dsBrowse), AfterCancel
//   Delete  BeforeDelete, BeforeScroll, (deleted, dsBrowse), AfterDelete, AfterScroll
// An exception in a Before… event (Abort among them) stops the operation
// and leaves the dataset as it was.
#include "platform/dataset/DataSet.h"

#include "platform/dataset/LimitesCampo.h"

namespace fw::dataset {

void TDataSet::LimpiarEdicion()
{
    edicion_.clear();
    original_.clear();
    modificados_.clear();
    modificado_ = false;
    anexando_ = false;
    marcaInsercion_ = TBookmark();
}

void TDataSet::Edit()
{
    ComprobarActivo();
    if (EnEdicion())
        return;
    if (!tieneFila_) {
        Insert();
        return;
    }
    ComprobarModificable();
    if (BeforeEdit)
        BeforeEdit(*this);
    CargarFilaActual();
    edicion_ = FilaActual();
    original_ = actual_;
    modificados_ = QVector<bool>(campos_.size(), false);
    modificado_ = false;
    InternalEdit();
    SetState(TDataSetState::dsEdit);
    AnunciarCambioDatos();
    if (AfterEdit)
        AfterEdit(*this);
}

void TDataSet::Insert()
{
    IniciarInsercion(false);
}

void TDataSet::Append()
{
    IniciarInsercion(true);
}

// Insert puts the new row before the current one, Append after the last;
// both fire the same events in the same order.
void TDataSet::IniciarInsercion(bool Anexar)
{
    ComprobarActivo();
    CheckBrowseMode();
    ComprobarModificable();
    if (BeforeInsert)
        BeforeInsert(*this);
    if (BeforeScroll)
        BeforeScroll(*this);
    marcaInsercion_ = !Anexar && tieneFila_ ? InternalGetBookmark() : TBookmark();
    anexando_ = Anexar;
    edicion_ = TFila(campos_.size());
    original_ = TFila(campos_.size());
    modificados_ = QVector<bool>(campos_.size(), false);
    InternalInsert(Anexar);
    SetState(TDataSetState::dsInsert);
    try {
        if (OnNewRecord)
            OnNewRecord(*this);
        CalcularCampos(edicion_);
    } catch (...) {
        LimpiarEdicion();
        SetState(TDataSetState::dsBrowse);
        throw;
    }
    modificado_ = false;
    if (Anexar) {
        eof_ = true;
        bof_ = false;
    }
    AnunciarCambioDatos();
    if (AfterInsert)
        AfterInsert(*this);
    if (AfterScroll)
        AfterScroll(*this);
}

void TDataSet::UpdateRecord()
{
    if (EnEdicion() && !ControlsDisabled())
        emit UpdateDataRequested();
}

void TDataSet::ComprobarRequeridos()
{
    for (int i = 0; i < camposDatos_; ++i) {
        const TField* campo = campos_.at(i);
        if (campo->Required && !campo->ReadOnly && campo->IsNull()) {
            const QString nombre = campo->DisplayLabel.isEmpty() ? campo->FieldName() : campo->DisplayLabel;
            throw TDataSetError(QStringLiteral("El campo ") + nombre + QStringLiteral(" debe tener un valor"));
        }
    }
}

void TDataSet::Post()
{
    if (!Active() || !EnEdicion())
        return;
    UpdateRecord();
    if (BeforePost)
        BeforePost(*this);
    ComprobarRequeridos();
    TDatosPost datos;
    datos.Insertando = state_ == TDataSetState::dsInsert;
    datos.Anexando = anexando_;
    datos.Antes = marcaInsercion_;
    datos.Valores = edicion_.mid(0, camposDatos_);
    datos.ValoresAnteriores = original_.mid(0, camposDatos_);
    datos.Modificados = modificados_.mid(0, camposDatos_);
    InternalPost(datos);
    LimpiarEdicion();
    tieneFila_ = true;
    eof_ = bof_ = false;
    // A written row the filter refuses leaves the view.
    if (!FilaAceptada())
        tieneFila_ = MoverUno(true) || MoverUno(false);
    if (!tieneFila_)
        eof_ = bof_ = true;
    CargarFilaActual();
    SetState(TDataSetState::dsBrowse);
    AnunciarCambioDatos();
    if (AfterPost)
        AfterPost(*this);
}

void TDataSet::Cancel()
{
    if (!Active() || !EnEdicion())
        return;
    if (BeforeCancel)
        BeforeCancel(*this);
    InternalCancel();
    LimpiarEdicion();
    CargarFilaActual();
    eof_ = eof_ && !tieneFila_;
    // Told even with the controls disabled: what a control still holds
    // typed for the dropped edit must never reach the row afterwards.
    emit EditCancelled();
    SetState(TDataSetState::dsBrowse);
    AnunciarCambioDatos();
    if (AfterCancel)
        AfterCancel(*this);
}

void TDataSet::Delete()
{
    ComprobarActivo();
    if (state_ == TDataSetState::dsInsert) {
        Cancel();
        return;
    }
    if (!tieneFila_)
        Error(QStringLiteral("No se puede realizar esta operación en un conjunto de datos vacío"));
    ComprobarModificable();
    if (BeforeDelete)
        BeforeDelete(*this);
    if (BeforeScroll)
        BeforeScroll(*this);
    tieneFila_ = InternalDelete();
    if (tieneFila_)
        tieneFila_ = SaltarRechazadas(true) || (InternalLast() && SaltarRechazadas(false));
    LimpiarEdicion();
    eof_ = bof_ = !tieneFila_;
    CargarFilaActual();
    SetState(TDataSetState::dsBrowse);
    AnunciarCambioDatos();
    if (AfterDelete)
        AfterDelete(*this);
    if (AfterScroll)
        AfterScroll(*this);
}

void TDataSet::CheckBrowseMode()
{
    if (!EnEdicion())
        return;
    UpdateRecord();
    if (modificado_)
        Post();
    else
        Cancel();
}

QVariant TDataSet::ValorAnteriorCampo(int Indice) const
{
    if (!EnEdicion() || filaTrabajo_)
        return ValorCampo(Indice);
    return Indice >= 0 && Indice < original_.size() ? original_.at(Indice) : QVariant();
}

bool TDataSet::CampoModificado(int Indice) const
{
    return EnEdicion() && Indice >= 0 && Indice < modificados_.size() && modificados_.at(Indice);
}

void TDataSet::AsignarValorCampo(TField& Campo, const QVariant& Valor)
{
    const int i = Campo.Index();
    if (State() == TDataSetState::dsCalcFields && filaTrabajo_) {
        if (Campo.FieldKind() == TFieldKind::Data)
            Error(QStringLiteral("El campo '") + Campo.FieldName() + QStringLiteral("' no se puede modificar"));
        (*filaTrabajo_)[i] = Valor;
        return;
    }
    if (!Active() || !EnEdicion() || filaTrabajo_)
        Error(QStringLiteral("El conjunto de datos no está en modo de edición o inserción"));
    if (Campo.ReadOnly || Campo.FieldKind() != TFieldKind::Data)
        Error(QStringLiteral("El campo '") + Campo.FieldName() + QStringLiteral("' no se puede modificar"));
    // A value beyond the field's size or range is refused before it goes
    // in: the row keeps the value it had and stays in edit.
    ComprobarLimitesCampo(Campo, Valor);
    const QVariant anterior = edicion_.at(i);
    edicion_[i] = Valor;
    if (Campo.OnValidate) {
        try {
            Campo.OnValidate(Campo);
        } catch (...) {
            edicion_[i] = anterior;
            throw;
        }
    }
    modificados_[i] = true;
    modificado_ = true;
    if (AutoCalcFields)
        CalcularCampos(edicion_);
    if (Campo.OnChange)
        Campo.OnChange(Campo);
    if (!ControlsDisabled())
        emit FieldChanged(&Campo);
}

} // namespace fw::dataset
