/*
 * Holds the bands and components of a report and answers questions about its paper. A new band
 * enters three lists: one owns it, one gives the order of the bands and one registers it by name
 * among the components. The last two hold plain pointers, so they are valid only while the owned
 * objects live.
 */
#include "platform/report/Report.h"

#include <algorithm>

namespace fw::report {

TQuickRep::TQuickRep(QObject* Owner, const QString& Nombre) : QObject(Owner)
{
    setObjectName(Nombre);
}

TQuickRep::~TQuickRep()
{
    // Bands go first, and with them their items; nothing is left to forget.
    componentes_.clear();
    bandas_.clear();
    // Destroys the bands, so it comes after the lists that only point at them.
    propias_.clear();
}

// The plain pointers are taken before the move, which leaves Banda empty.
void TQuickRep::AdoptarBanda(std::unique_ptr<TQRBand> Banda)
{
    bandas_.push_back(Banda.get());
    RegistrarComponente(Banda.get());
    propias_.push_back(std::move(Banda));
}

TQRGroup* TQuickRep::AddGroup(const QString& Nombre)
{
    auto g = std::make_unique<TQRGroup>(this, Nombre);
    TQRGroup* p = g.get();
    AdoptarBanda(std::move(g));
    return p;
}

// Links both ways when there is a Parent; a later child of the same Parent takes over its
// ChildBand link.
TQRChildBand* TQuickRep::AddChild(const QString& Nombre, TQRBand* Parent)
{
    auto c = std::make_unique<TQRChildBand>(this, Nombre);
    TQRChildBand* p = c.get();
    p->ParentBand = Parent;
    if (Parent)
        Parent->ChildBand = p;
    AdoptarBanda(std::move(c));
    return p;
}

TQRSubDetail* TQuickRep::AddSubDetail(const QString& Nombre)
{
    auto s = std::make_unique<TQRSubDetail>(this, Nombre);
    TQRSubDetail* p = s.get();
    AdoptarBanda(std::move(s));
    return p;
}

TQRBand* TQuickRep::BandOfType(TQRBandType Tipo) const
{
    for (TQRBand* b : bandas_)
        if (b->BandType() == Tipo)
            return b;
    return nullptr;
}

void TQuickRep::RegistrarComponente(TQRComponent* C)
{
    componentes_.push_back(C);
}

// Only drops the pointer; the component is not deleted, and an unknown one changes nothing.
void TQuickRep::OlvidarComponente(TQRComponent* C)
{
    componentes_.erase(std::remove(componentes_.begin(), componentes_.end(), C), componentes_.end());
}

std::vector<TQRComponent*> TQuickRep::Components() const
{
    return componentes_;
}

// Ignores case; among equal names the first registered wins.
TQRComponent* TQuickRep::FindComponent(const QString& Nombre) const
{
    for (TQRComponent* c : componentes_)
        if (c->Name.compare(Nombre, Qt::CaseInsensitive) == 0)
            return c;
    return nullptr;
}

QSizeF TQuickRep::PageSizeUnits() const
{
    // ISO sizes in millimetres.
    const QSizeF mm = Page.PaperSize == TQRPaperSize::A3 ? QSizeF(297, 420) : QSizeF(210, 297);
    QSizeF u(MmAUnidades(mm.width()), MmAUnidades(mm.height()));
    if (Page.Orientation == TQROrientation::Landscape)
        u.transpose();
    return u;
}

double TQuickRep::LeftMarginUnits() const
{
    return MmAUnidades(Page.LeftMargin);
}

// Uses the width after orientation: landscape A4 with 10 mm margins leaves 277 mm, in units.
double TQuickRep::UsableWidth() const
{
    return PageSizeUnits().width() - MmAUnidades(Page.LeftMargin) - MmAUnidades(Page.RightMargin);
}

void TQuickRep::NotificarFinImpresion()
{
    if (AfterPrint)
        AfterPrint(*this);
}

} // namespace fw::report
