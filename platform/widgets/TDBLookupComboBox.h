#pragma once
// A drop-down list of the rows of another dataset (ListSource): it shows
// ListField (the first of a ";" list) and writes the chosen row's KeyField
// into DataField. When DataField is a lookup field, its own lookup dataset,
// keys and result are used and the key goes into its KeyFields field.
// The list is read when the list dataset opens or closes, and again on
// RefrescarLista.
#include "platform/widgets/TFieldDataLink.h"

#include <QComboBox>
#include <QPointer>

namespace fw::ui {

class TDBLookupComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TDBLookupComboBox(QWidget* Parent = nullptr);

    fw::dataset::TDataSource* DataSource() const { return link_->DataSource(); }
    void SetDataSource(fw::dataset::TDataSource* Valor) { link_->SetDataSource(Valor); }
    QString DataField() const { return link_->DataField(); }
    void SetDataField(const QString& Valor);
    fw::dataset::TField* Field() const { return link_->Field(); }

    fw::dataset::TDataSource* ListSource() const { return listSource_.data(); }
    void SetListSource(fw::dataset::TDataSource* Valor);
    QString KeyField() const { return keyField_; }
    void SetKeyField(const QString& Valor);
    QString ListField() const { return listField_; }
    void SetListField(const QString& Valor);
    // The key of the row shown (null when none).
    QVariant KeyValue() const;
    void RefrescarLista();

private:
    fw::dataset::TDataSet* DataSetLista() const;
    QString CampoClaveLista() const;
    QString CampoTextoLista() const;
    fw::dataset::TField* CampoDestino() const;
    void MostrarCampo();
    void Elegido(int Indice);

    TFieldDataLink* link_;
    QPointer<fw::dataset::TDataSource> listSource_;
    QMetaObject::Connection conexionLista_;
    QString keyField_;
    QString listField_;
};

} // namespace fw::ui
