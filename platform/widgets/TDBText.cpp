/*
 * Redraws the label from its field at each data change notice, and empties it when the link yields
 * no field.
 */
#include "platform/widgets/TDBText.h"

namespace fw::ui {

TDBText::TDBText(QWidget* Parent) : QLabel(Parent), link_(new TFieldDataLink(this))
{
    link_->OnDataChange = [this] {
        const fw::dataset::TField* campo = link_->Field();
        setText(campo ? campo->DisplayText() : QString());
        if (campo)
            setAlignment(campo->Alignment | Qt::AlignVCenter);
    };
}

} // namespace fw::ui
