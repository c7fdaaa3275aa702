/*
 * Holds a band's items in two parallel lists, items_ owning them and vista_ giving readers plain
 * pointers in the same order. While the band has a report, an item is registered there on entry
 * and forgotten before it is freed.
 */
#include "platform/report/Bands.h"

#include "platform/report/Report.h"

#include <algorithm>

namespace fw::report {

TQRBand::TQRBand(TQuickRep* Report, const QString& Nombre, TQRBandType Tipo)
    : TQRComponent(Nombre), report_(Report), tipo_(Tipo)
{ }

TQRBand::~TQRBand()
{
    // The items are still alive here: items_ frees them only after this body ends.
    for (TQRPrintable* item : vista_)
        if (report_)
            report_->OlvidarComponente(item);
}

void TQRBand::AdoptarItem(std::unique_ptr<TQRPrintable> Item)
{
    vista_.push_back(Item.get());
    if (report_)
        report_->RegistrarComponente(Item.get());
    items_.push_back(std::move(Item));
}

void TQRBand::Remove(TQRPrintable* Item)
{
    auto it = std::find_if(items_.begin(), items_.end(), [&](const auto& p) { return p.get() == Item; });
    if (it == items_.end())
        return;
    // Forgotten first, since the erase of items_ below frees Item.
    if (report_)
        report_->OlvidarComponente(Item);
    vista_.erase(std::remove(vista_.begin(), vista_.end(), Item), vista_.end());
    items_.erase(it);
}

TQRGroup::TQRGroup(TQuickRep* Report, const QString& Nombre) : TQRBand(Report, Nombre, TQRBandType::GroupHeader) { }

TQRChildBand::TQRChildBand(TQuickRep* Report, const QString& Nombre) : TQRBand(Report, Nombre, TQRBandType::Child) { }

TQRSubDetail::TQRSubDetail(TQuickRep* Report, const QString& Nombre) : TQRBand(Report, Nombre, TQRBandType::SubDetail)
{ }

} // namespace fw::report
