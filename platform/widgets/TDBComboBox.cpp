/*
 * Shows a field's text in a combo box and writes back what is picked or typed. Elegido writes a
 * picked item at once; typed text only sets the link's Modified and waits for UpdateRecord, which
 * focusOutEvent calls.
 */
#include "platform/widgets/TDBComboBox.h"

#include "platform/widgets/ManejoExcepciones.h"

#include <QLineEdit>

namespace fw::ui {

TDBComboBox::TDBComboBox(QWidget* Parent) : QComboBox(Parent), link_(new TFieldDataLink(this))
{
    link_->OnDataChange = [this] { MostrarCampo(); };
    link_->OnStateChange = [this] { setEnabled(link_->Field() != nullptr); };
    link_->OnUpdateData = [this] {
        if (fw::dataset::TField* campo = link_->Field())
            campo->SetText(currentText());
    };
    connect(this, &QComboBox::activated, this, &TDBComboBox::Elegido);
    connect(this, &QComboBox::editTextChanged, this, [this] {
        if (!mostrando_ && isEditable())
            link_->Modified = link_->Edit();
    });
}

void TDBComboBox::SetItems(const QStringList& Items)
{
    // Filling the list can change the edit text; the flag keeps that from being taken for typing
    // and starting an edit.
    mostrando_ = true;
    clear();
    addItems(Items);
    mostrando_ = false;
    MostrarCampo();
}

void TDBComboBox::MostrarCampo()
{
    const fw::dataset::TField* campo = link_->Field();
    const QString texto = campo ? campo->Text() : QString();
    mostrando_ = true;
    // MatchFixedString ignores letter case. With no match the index is -1, so only an editable
    // combo can still show the text.
    const int lugar = findText(texto, Qt::MatchFixedString);
    setCurrentIndex(lugar);
    if (isEditable() && lugar < 0)
        setEditText(texto);
    mostrando_ = false;
}

void TDBComboBox::Elegido(int Indice)
{
    if (!link_->Edit()) {
        MostrarCampo();
        return;
    }
    const QString texto = itemText(Indice);
    if (!EjecutarProtegido([&] { link_->Field()->SetText(texto); }))
        MostrarCampo();
    // Nothing is left pending, even if the pick itself changed the edit text and set Modified.
    link_->Modified = false;
}

void TDBComboBox::focusOutEvent(QFocusEvent* Evento)
{
    EjecutarProtegido([this] { link_->UpdateRecord(); });
    QComboBox::focusOutEvent(Evento);
}

} // namespace fw::ui
