#include "platform/widgets/TDBEdit.h"

#include "platform/dataset/DataSet.h"
#include "platform/widgets/ManejoExcepciones.h"
#include "platform/widgets/TForm.h"

#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

#include <utility>

namespace fw::ui {

bool TeclaModificaTexto(QKeyEvent* Evento)
{
    if (Evento->matches(QKeySequence::Paste) || Evento->matches(QKeySequence::Cut)
        || Evento->matches(QKeySequence::Undo) || Evento->matches(QKeySequence::Redo))
        return true;
    if (Evento->key() == Qt::Key_Backspace || Evento->key() == Qt::Key_Delete)
        return true;
    const QString texto = Evento->text();
    return !texto.isEmpty() && texto.at(0).isPrint()
           && !(Evento->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

bool CancelarEdicionConEscape(TFieldDataLink& Enlace, QKeyEvent* Evento)
{
    if (Evento->key() != Qt::Key_Escape || !Enlace.Editing())
        return false;
    EjecutarProtegido([&Enlace] { Enlace.DataSet()->Cancel(); });
    Evento->accept();
    return true;
}

TDBEdit::TDBEdit(QWidget* Parent) : QLineEdit(Parent), link_(new TFieldDataLink(this))
{
    link_->OnDataChange = [this] { MostrarCampo(); };
    link_->OnStateChange = [this] { MirarEstado(); };
    link_->OnUpdateData = [this] {
        if (fw::dataset::TField* campo = link_->Field())
            campo->SetText(text());
    };
    connect(this, &QLineEdit::textEdited, this, [this] { link_->Modified = true; });
    MirarEstado();
}

void TDBEdit::MirarEstado()
{
    setReadOnly(link_->ReadOnlyNow());
    const fw::dataset::TField* campo = link_->Field();
    if (campo) {
        // Both would drop the user's selection when set again.
        if (alignment() != (campo->Alignment | Qt::AlignVCenter))
            setAlignment(campo->Alignment | Qt::AlignVCenter);
        const int largo = campo->DataType() == fw::db::TColumnKind::Text && campo->Size() > 0 ? campo->Size() : 32767;
        if (maxLength() != largo)
            setMaxLength(largo);
    }
}

QValidator* ValidadorDeCampo(const fw::dataset::TField* Campo, QObject* Padre)
{
    if (!Campo)
        return nullptr;
    using fw::db::TColumnKind;
    switch (Campo->DataType()) {
    case TColumnKind::Integer:
    case TColumnKind::SmallInt:
    case TColumnKind::BigInt:
        return new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[-+]?\\d*")), Padre);
    case TColumnKind::Decimal:
    case TColumnKind::Float:
        // A number the user types never takes an exponent: an "E" would
        // only make a text its field refuses ("30E") or a figure nobody
        // meant. Files and imports read theirs through the field itself.
        return new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[-+]?[\\d.,]*")), Padre);
    default:
        return nullptr;
    }
}

void TDBEdit::MostrarCampo()
{
    MirarEstado();
    const fw::dataset::TField* campo = link_->Field();
    // A field of another kind (or none) takes its own validator.
    const int tipo = campo ? static_cast<int>(campo->DataType()) : -1;
    if (tipo != tipoValidado_) {
        tipoValidado_ = tipo;
        delete validator();
        setValidator(ValidadorDeCampo(campo, this));
    }
    QString texto;
    if (campo)
        texto = link_->Editing() || hasFocus() ? campo->Text() : campo->DisplayText();
    // The same text again would move the cursor under the user's fingers.
    if (texto != text())
        setText(texto);
}

void TDBEdit::keyPressEvent(QKeyEvent* Evento)
{
    if (CancelarEdicionConEscape(*link_, Evento))
        return;
    // A character the field cannot hold is refused before any edit starts.
    if (validator() && Evento->text().size() == 1 && Evento->text().at(0).isPrint()) {
        QString candidato = text();
        int posicion = cursorPosition();
        if (hasSelectedText()) {
            posicion = selectionStart();
            candidato.remove(posicion, selectedText().size());
        }
        candidato.insert(posicion, Evento->text());
        if (validator()->validate(candidato, posicion) == QValidator::Invalid) {
            Evento->accept();
            return;
        }
    }
    if (TeclaModificaTexto(Evento) && !link_->Edit()) {
        MirarEstado();
        Evento->accept();
        return;
    }
    QLineEdit::keyPressEvent(Evento);
}


void TDBEdit::focusInEvent(QFocusEvent* Evento)
{
    QLineEdit::focusInEvent(Evento);
    seleccionarAlSoltar_ = false;
    if (!link_->Field() || !fw::db::EsTipoNumerico(link_->Field()->DataType()))
        return;
    if (Evento->reason() == Qt::MouseFocusReason)
        seleccionarAlSoltar_ = true; // the press places the caret after this
    else if (Evento->reason() == Qt::TabFocusReason || Evento->reason() == Qt::BacktabFocusReason)
        selectAll();
}

void TDBEdit::mouseReleaseEvent(QMouseEvent* Evento)
{
    QLineEdit::mouseReleaseEvent(Evento);
    if (std::exchange(seleccionarAlSoltar_, false) && !hasSelectedText())
        selectAll();
}

void TDBEdit::focusOutEvent(QFocusEvent* Evento)
{
    const bool escrito = EjecutarProtegido([this] { link_->UpdateRecord(); });
    QLineEdit::focusOutEvent(Evento);
    if (escrito) {
        MostrarCampo();
        return;
    }
    // A text its field refuses stays as typed, with the message, to be put
    // right: the field keeps its value, the text is still the edit's to
    // write (a post asks for it again), and the cursor comes back to it,
    // selected, when it left for another control of its form. Another
    // form, window or pop-up taking the focus leaves it where it goes.
    MirarEstado();
    const Qt::FocusReason razon = Evento->reason();
    if (razon == Qt::ActiveWindowFocusReason || razon == Qt::PopupFocusReason)
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!link_->Modified || !isVisible() || !isEnabled())
                return;
            const QWidget* foco = QApplication::focusWidget();
            if (foco && (foco->window()->windowType() == Qt::Popup || FormaDe(foco) != FormaDe(this)))
                return;
            setFocus(Qt::OtherFocusReason);
            selectAll();
        },
        Qt::QueuedConnection);
}

} // namespace fw::ui
