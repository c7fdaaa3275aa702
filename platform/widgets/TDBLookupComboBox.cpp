/*
 * Fills a combo box from a list dataset, each item carrying its row's key as data, and ties it to
 * a field through a TFieldDataLink. Where the list comes from and which field takes the key are
 * worked out from the bound field at each call. A change of the field comes in through
 * MostrarCampo, which selects the matching item; the user's choice goes out through Elegido, which
 * needs the dataset in edit before it writes.
 */
#include "platform/widgets/TDBLookupComboBox.h"

#include "platform/dataset/DataSet.h"
#include "platform/widgets/ManejoExcepciones.h"

namespace fw::ui {

TDBLookupComboBox::TDBLookupComboBox(QWidget* Parent) : QComboBox(Parent), link_(new TFieldDataLink(this))
{
    link_->OnDataChange = [this] { MostrarCampo(); };
    link_->OnStateChange = [this] { setEnabled(CampoDestino() != nullptr); };
    // activated comes from the user's choice, not from setCurrentIndex, so MostrarCampo can move
    // the selection without writing a key back.
    connect(this, &QComboBox::activated, this, &TDBLookupComboBox::Elegido);
}

void TDBLookupComboBox::SetDataField(const QString& Valor)
{
    link_->SetDataField(Valor);
    RefrescarLista();
}

void TDBLookupComboBox::SetListSource(fw::dataset::TDataSource* Valor)
{
    disconnect(conexionLista_);
    listSource_ = Valor;
    if (Valor)
        conexionLista_ = connect(Valor, &fw::dataset::TDataSource::StateChange, this, [this] {
            // Only opening and closing change the list; editing the list
            // dataset's rows does not.
            const bool abierta = DataSetLista() && DataSetLista()->Active();
            // With 20 items and the dataset still open nothing is read again; once it closes, the
            // 20 are cleared.
            if (abierta != (count() > 0))
                RefrescarLista();
        });
    RefrescarLista();
}

void TDBLookupComboBox::SetKeyField(const QString& Valor)
{
    keyField_ = Valor;
    RefrescarLista();
}

void TDBLookupComboBox::SetListField(const QString& Valor)
{
    listField_ = Valor;
    RefrescarLista();
}

fw::dataset::TDataSet* TDBLookupComboBox::DataSetLista() const
{
    if (const fw::dataset::TField* campo = link_->Field();
        campo && campo->FieldKind() == fw::dataset::TFieldKind::Lookup)
        return campo->LookupDataSet.data();
    return listSource_ ? listSource_->DataSet() : nullptr;
}

QString TDBLookupComboBox::CampoClaveLista() const
{
    if (const fw::dataset::TField* campo = link_->Field();
        campo && campo->FieldKind() == fw::dataset::TFieldKind::Lookup)
        return campo->LookupKeyFields;
    return keyField_;
}

QString TDBLookupComboBox::CampoTextoLista() const
{
    if (const fw::dataset::TField* campo = link_->Field();
        campo && campo->FieldKind() == fw::dataset::TFieldKind::Lookup)
        return campo->LookupResultField;
    // "NOMBRE;CIUDAD" gives "NOMBRE"; an empty result makes RefrescarLista leave the combo empty.
    return listField_.section(QLatin1Char(';'), 0, 0);
}

// The field the key is written to.
fw::dataset::TField* TDBLookupComboBox::CampoDestino() const
{
    fw::dataset::TField* campo = link_->Field();
    if (campo && campo->FieldKind() == fw::dataset::TFieldKind::Lookup)
        return link_->DataSet()->FindField(campo->KeyFields);
    return campo;
}

void TDBLookupComboBox::RefrescarLista()
{
    clear();
    fw::dataset::TDataSet* lista = DataSetLista();
    if (lista && lista->Active() && !CampoClaveLista().isEmpty() && !CampoTextoLista().isEmpty()) {
        EjecutarProtegido([&] {
            fw::dataset::TField* clave = lista->FieldByName(CampoClaveLista());
            fw::dataset::TField* texto = lista->FieldByName(CampoTextoLista());
            lista->RecorrerFilas([&] {
                addItem(texto->DisplayText(), clave->Value());
                return true;
            });
        });
    }
    // Qt selects the first item added to an empty combo, so the field's own key must be found
    // again here.
    MostrarCampo();
}

QVariant TDBLookupComboBox::KeyValue() const
{
    const fw::dataset::TField* destino = CampoDestino();
    return destino ? destino->Value() : QVariant();
}

void TDBLookupComboBox::MostrarCampo()
{
    const fw::dataset::TField* destino = CampoDestino();
    int lugar = -1;
    if (destino && !destino->IsNull()) {
        const QString clave = destino->AsString();
        // Keys are compared as text, the item's made for the field's data type, so the two
        // variants may differ in type. The first match ends the search; without one lugar stays -1
        // and no item is selected.
        for (int i = 0; i < count() && lugar < 0; ++i)
            if (fw::dataset::TField::TextoDeValor(itemData(i), destino->DataType()) == clave)
                lugar = i;
    }
    setCurrentIndex(lugar);
}

void TDBLookupComboBox::Elegido(int Indice)
{
    fw::dataset::TField* destino = CampoDestino();
    // Editing() is asked again because Edit() may end without failure and still leave the dataset
    // out of edit. The combo already shows the choice, so a refusal puts the field's key back.
    const bool editando =
        link_->Editing()
        || (link_->Active() && EjecutarProtegido([this] { link_->DataSource()->Edit(); }) && link_->Editing());
    if (!destino || destino->ReadOnly || !editando) {
        MostrarCampo();
        return;
    }
    const QVariant clave = itemData(Indice);
    if (!EjecutarProtegido([&] { destino->SetValue(clave); }))
        MostrarCampo();
}

} // namespace fw::ui
