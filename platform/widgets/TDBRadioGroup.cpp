/*
 * Keeps a group of radio buttons in step with one field. The link's notices and a click both end
 * in MostrarCampo, which sets the checks from the field, so the field and not the button pressed
 * decides what is shown.
 */
#include "platform/widgets/TDBRadioGroup.h"

#include "platform/widgets/ManejoExcepciones.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

namespace fw::ui {

TDBRadioGroup::TDBRadioGroup(QWidget* Parent)
    : QGroupBox(Parent), link_(new TFieldDataLink(this)), grupo_(new QButtonGroup(this))
{
    new QVBoxLayout(this);
    // An exclusive group refuses to uncheck its checked button, and MostrarCampo must be able to
    // clear them all.
    grupo_->setExclusive(false);
    link_->OnDataChange = [this] { MostrarCampo(); };
    link_->OnStateChange = [this] { MostrarCampo(); };
    // idClicked comes from clicks and not from setChecked, so MostrarCampo cannot trigger a write.
    connect(grupo_, &QButtonGroup::idClicked, this, [this](int Indice) { SetItemIndex(Indice); });
}

void TDBRadioGroup::SetItems(const QStringList& Items, const QStringList& Values)
{
    for (QRadioButton* b : botones_)
        delete b;
    botones_.clear();
    items_ = Items;
    values_ = Values;
    for (int i = 0; i < items_.size(); ++i) {
        auto* b = new QRadioButton(items_.at(i), this);
        // "None checked" must be shown for a value not listed.
        b->setAutoExclusive(false);
        b->setObjectName(QStringLiteral("Boton%1").arg(i));
        layout()->addWidget(b);
        grupo_->addButton(b, i);
        botones_ << b;
    }
    MostrarCampo();
}

QString TDBRadioGroup::ValorDe(int Indice) const
{
    // With three items and two values, index 2 yields the third caption. Indice must not be
    // negative.
    return Indice < values_.size() ? values_.at(Indice) : items_.value(Indice);
}

int TDBRadioGroup::ItemIndex() const
{
    for (int i = 0; i < botones_.size(); ++i)
        if (botones_.at(i)->isChecked())
            return i;
    return -1;
}

void TDBRadioGroup::SetItemIndex(int Indice)
{
    // A click has already changed the button, so a refused edit must redraw it from the field.
    if (Indice < 0 || Indice >= items_.size() || !link_->Edit()) {
        MostrarCampo();
        return;
    }
    EjecutarProtegido([&] { link_->Field()->SetAsString(ValorDe(Indice)); });
    MostrarCampo();
}

void TDBRadioGroup::MostrarCampo()
{
    const fw::dataset::TField* campo = link_->Field();
    setEnabled(campo != nullptr);
    const QString valor = campo ? campo->AsString().trimmed() : QString();
    for (int i = 0; i < botones_.size(); ++i)
        botones_.at(i)->setChecked(campo && ValorDe(i).compare(valor, Qt::CaseInsensitive) == 0);
}

} // namespace fw::ui
