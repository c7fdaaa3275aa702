#pragma once
// A drop-down list of fixed texts (Items) bound to a field: choosing an item
// writes its text into the field, starting the edit through the data source
// when AutoEdit allows it. An editable combo writes its typed text as an
// edit does: on leaving it and before every Post.
#include "platform/widgets/TFieldDataLink.h"

#include <QComboBox>

namespace fw::ui {

class TDBComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TDBComboBox(QWidget* Parent = nullptr);

    fw::dataset::TDataSource* DataSource() const { return link_->DataSource(); }
    void SetDataSource(fw::dataset::TDataSource* Valor) { link_->SetDataSource(Valor); }
    QString DataField() const { return link_->DataField(); }
    void SetDataField(const QString& Valor) { link_->SetDataField(Valor); }
    fw::dataset::TField* Field() const { return link_->Field(); }
    void SetItems(const QStringList& Items);
    void UpdateRecord() { link_->UpdateRecord(); }

protected:
    void focusOutEvent(QFocusEvent* Evento) override;

private:
    void MostrarCampo();
    void Elegido(int Indice);

    TFieldDataLink* link_;
    bool mostrando_ = false;
};

} // namespace fw::ui
