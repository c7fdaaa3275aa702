#pragma once
// A multi-line edit bound to a text or memo field; it follows the dataset
// as TDBEdit does.
#include "platform/widgets/TFieldDataLink.h"

#include <QPlainTextEdit>

namespace fw::ui {

class TDBMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TDBMemo(QWidget* Parent = nullptr);

    fw::dataset::TDataSource* DataSource() const { return link_->DataSource(); }
    void SetDataSource(fw::dataset::TDataSource* Valor) { link_->SetDataSource(Valor); }
    QString DataField() const { return link_->DataField(); }
    void SetDataField(const QString& Valor) { link_->SetDataField(Valor); }
    fw::dataset::TField* Field() const { return link_->Field(); }
    void UpdateRecord() { link_->UpdateRecord(); }

protected:
    void keyPressEvent(QKeyEvent* Evento) override;
    void focusOutEvent(QFocusEvent* Evento) override;

private:
    void MostrarCampo();

    TFieldDataLink* link_;
    bool mostrando_ = false;
};

} // namespace fw::ui
