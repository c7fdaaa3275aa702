/*
 * Keeps a check box and a field in step. The link's data and state callbacks refresh the box
 * through MostrarCampo, while a click enters nextCheckState, which asks for the edit, writes the
 * field and reads it back.
 */
#include "platform/widgets/TDBCheckBox.h"

#include "platform/widgets/ManejoExcepciones.h"

namespace fw::ui {

namespace {

// With the list "S;Y", the text " y " matches. An empty entry, as in "S;", matches an empty text.
bool TextoEnLista(const QString& Texto, const QString& Lista)
{
    for (const QString& v : Lista.split(QLatin1Char(';')))
        if (v.trimmed().compare(Texto.trimmed(), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString PrimeroDeLista(const QString& Lista)
{
    return Lista.section(QLatin1Char(';'), 0, 0).trimmed();
}

} // namespace

TDBCheckBox::TDBCheckBox(QWidget* Parent) : QCheckBox(Parent), link_(new TFieldDataLink(this))
{
    link_->OnDataChange = [this] { MostrarCampo(); };
    link_->OnStateChange = [this] { MostrarCampo(); };
}

void TDBCheckBox::MostrarCampo()
{
    const fw::dataset::TField* campo = link_->Field();
    setEnabled(campo != nullptr);
    bool marcado = false;
    if (campo && !campo->IsNull()) {
        if (campo->DataType() == fw::db::TColumnKind::Boolean)
            marcado = campo->AsBoolean();
        else
            marcado = TextoEnLista(campo->AsString(), ValueChecked);
    }
    setChecked(marcado);
}

void TDBCheckBox::nextCheckState()
{
    // Returning here leaves the mark untouched, because the base class's toggle is not called.
    if (!link_->Edit())
        return;
    const bool marcar = !isChecked();
    const bool escrito = EjecutarProtegido([&] {
        fw::dataset::TField* campo = link_->Field();
        if (campo->DataType() == fw::db::TColumnKind::Boolean)
            campo->SetAsBoolean(marcar);
        else
            campo->SetAsString(PrimeroDeLista(marcar ? ValueChecked : ValueUnchecked));
    });
    if (escrito)
        setChecked(marcar);
    // The field has the last word: a refused write puts the old mark back.
    MostrarCampo();
}

} // namespace fw::ui
