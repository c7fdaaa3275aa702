/*
 * Keeps a multi-line text in step with a field through a TFieldDataLink. The field's changes come
 * in by MostrarCampo; typing only marks the link as modified, and the text goes to the field in
 * OnUpdateData, which leaving the memo asks for through UpdateRecord.
 */
#include "platform/widgets/TDBMemo.h"

#include "platform/widgets/ManejoExcepciones.h"
#include "platform/widgets/TDBEdit.h"

#include <QKeyEvent>

namespace fw::ui {

TDBMemo::TDBMemo(QWidget* Parent) : QPlainTextEdit(Parent), link_(new TFieldDataLink(this))
{
    link_->OnDataChange = [this] { MostrarCampo(); };
    link_->OnStateChange = [this] { setReadOnly(link_->ReadOnlyNow()); };
    link_->OnUpdateData = [this] {
        if (fw::dataset::TField* campo = link_->Field())
            campo->SetText(toPlainText());
    };
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!mostrando_)
            link_->Modified = true;
    });
    setReadOnly(true);
}

void TDBMemo::MostrarCampo()
{
    setReadOnly(link_->ReadOnlyNow());
    const fw::dataset::TField* campo = link_->Field();
    const QString texto = campo ? campo->Text() : QString();
    // Setting the same text again would lose the cursor's place and the undo history.
    if (texto == toPlainText())
        return;
    // setPlainText emits textChanged, which without this flag would count as the user's typing.
    mostrando_ = true;
    setPlainText(texto);
    mostrando_ = false;
}

void TDBMemo::keyPressEvent(QKeyEvent* Evento)
{
    if (CancelarEdicionConEscape(*link_, Evento))
        return;
    const bool modifica =
        TeclaModificaTexto(Evento) || Evento->key() == Qt::Key_Return || Evento->key() == Qt::Key_Enter;
    // A key that would change the text is swallowed when the edit cannot start.
    if (modifica && !link_->Edit()) {
        Evento->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(Evento);
}

void TDBMemo::focusOutEvent(QFocusEvent* Evento)
{
    EjecutarProtegido([this] { link_->UpdateRecord(); });
    QPlainTextEdit::focusOutEvent(Evento);
}

} // namespace fw::ui
