#pragma once
// A one-line edit bound to a field. It shows the field's text and follows
// the dataset: read-only while the dataset browses and its data source
// would not start an edit; with AutoEdit the first key that changes the
// text puts the dataset into dsEdit. The text is written into the field
// (OnSetText, or the regional reading of the field's type) when the edit
// loses the focus, on UpdateRecord, and before every Post; a text the field
// refuses stays in the edit with its message, the cursor brought back to it.
// Esc cancels the dataset's edit.
#include "platform/widgets/TFieldDataLink.h"

#include <QLineEdit>

class QValidator;

namespace fw::ui {

class TDBEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TDBEdit(QWidget* Parent = nullptr);

    fw::dataset::TDataSource* DataSource() const { return link_->DataSource(); }
    void SetDataSource(fw::dataset::TDataSource* Valor) { link_->SetDataSource(Valor); }
    QString DataField() const { return link_->DataField(); }
    void SetDataField(const QString& Valor) { link_->SetDataField(Valor); }
    fw::dataset::TField* Field() const { return link_->Field(); }
    // Writes the pending text into the field; errors propagate.
    void UpdateRecord() { link_->UpdateRecord(); }

protected:
    void keyPressEvent(QKeyEvent* Evento) override;
    // A number field entered by a click or by Tab has its value selected,
    // so that what is typed replaces it (a 0 or a 1 left behind the caret
    // would turn a typed 30 into 301). A drag that selects stays the
    // user's.
    void focusInEvent(QFocusEvent* Evento) override;
    void mouseReleaseEvent(QMouseEvent* Evento) override;
    void focusOutEvent(QFocusEvent* Evento) override;

private:
    void MostrarCampo();
    void MirarEstado();

    TFieldDataLink* link_;
    int tipoValidado_ = -1; // the field kind the validator was made for (-1: none)
    bool seleccionarAlSoltar_ = false; // entered by a click: its release selects the number
};

// The characters a field's text may hold as it is typed, as a validator
// for its edit (whole numbers: digits and a sign; decimals: digits, sign,
// decimal comma or point, never an exponent); nullptr for any other field.
QValidator* ValidadorDeCampo(const fw::dataset::TField* Campo, QObject* Padre);

// Whether a key would change an edit's text (typing, deleting, pasting).
bool TeclaModificaTexto(QKeyEvent* Evento);

// Esc on a text control whose dataset is editing cancels that edit and
// takes the key; true when it did, so the control lets the key go no further.
bool CancelarEdicionConEscape(TFieldDataLink& Enlace, QKeyEvent* Evento);

} // namespace fw::ui
