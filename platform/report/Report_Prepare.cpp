// Making the pages: the run over the dataset, bands in their order, page
// breaks, group changes and the sums.
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/format/GeneracionRegional.h"
#include "platform/report/Report.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QMetaMethod>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace fw::report {

namespace {

int prepFlags(TQRAlignment A)
{
    switch (A) {
    case TQRAlignment::Right:
        return Qt::AlignRight | Qt::AlignTop;
    case TQRAlignment::Center:
        return Qt::AlignHCenter | Qt::AlignTop;
    default:
        return Qt::AlignLeft | Qt::AlignTop;
    }
}

// A group's expression cut once per run: its parts, each a field of the
// report's dataset or a text.
struct TParteGrupo {
    QString Texto;
    fw::dataset::TField* Campo = nullptr;
    // The field's value at the row before, where the dataset keeps it (a
    // text's bytes copied here), and the regional settings then: the same
    // value gives the same text, which need not be made again.
    bool Visto = false;
    fw::dataset::TValorEnSitio::TClase Clase = fw::dataset::TValorEnSitio::TClase::Nulo;
    qlonglong Entero = 0;
    quint64 Real = 0; // the bits
    int MsDia = 0;
    QByteArray Bytes;
    unsigned Regional = 0;
};

std::vector<TParteGrupo> prepPartesGrupo(const TQuickRep& R, const QString& Expresion)
{
    std::vector<TParteGrupo> partes;
    for (QString nombre : Expresion.split(u'+')) {
        nombre = nombre.trimmed();
        if (nombre.size() >= 2 && nombre.startsWith(u'\'') && nombre.endsWith(u'\''))
            nombre = nombre.mid(1, nombre.size() - 2);
        fw::dataset::TField* campo = R.DataSet ? R.DataSet->FindField(nombre) : nullptr;
        partes.push_back({nombre, campo});
    }
    return partes;
}

// The value of a group's expression for the current row: its fields'
// texts, one after the other, written into Valor (its room reused row
// after row).
void prepValorGrupo(const std::vector<TParteGrupo>& Partes, QString& Valor)
{
    Valor.resize(0);
    for (const TParteGrupo& p : Partes) {
        Valor += p.Campo ? p.Campo->AsString() : p.Texto;
        Valor += QChar(0x1F);
    }
}

// Whether every field of a group's expression holds the value it held at
// the row before (and the regional settings are the same), so that the
// group's value is the one made then; this row's values are kept for the
// next. A field whose value is not kept in place always counts as changed.
// A listing's group changes every hundred rows or so: its value's text is
// not made at every row.
bool prepMismosValoresGrupo(std::vector<TParteGrupo>& Partes)
{
    using TClase = fw::dataset::TValorEnSitio::TClase;
    const unsigned regional = fw::GeneracionAjustesRegionales();
    bool mismos = true;
    for (TParteGrupo& p : Partes) {
        if (!p.Campo)
            continue; // a fixed text
        fw::dataset::TValorEnSitio en;
        if (!p.Campo->ValorEnSitio(en)) {
            p.Visto = false;
            mismos = false;
            continue;
        }
        quint64 real = 0;
        std::memcpy(&real, &en.Real, sizeof real);
        const bool texto = en.Clase == TClase::Texto;
        if (p.Visto && p.Regional == regional && p.Clase == en.Clase && p.Entero == en.Entero && p.Real == real
            && p.MsDia == en.MsDia
            && (!texto
                || (p.Bytes.size() == en.Bytes
                    && (en.Bytes == 0 || std::memcmp(p.Bytes.constData(), en.Utf8, size_t(en.Bytes)) == 0))))
            continue;
        mismos = false;
        p.Visto = true;
        p.Regional = regional;
        p.Clase = en.Clase;
        p.Entero = en.Entero;
        p.Real = real;
        p.MsDia = en.MsDia;
        p.Bytes.resize(texto ? en.Bytes : 0);
        if (texto && en.Bytes > 0)
            std::memcpy(p.Bytes.data(), en.Utf8, size_t(en.Bytes));
    }
    return mismos;
}

// What an item is, told once per band and run instead of a type test per
// item and printing.
enum class TClaseItem { Texto, Campo, Memo, Forma, Imagen };

using TFuenteItem = std::pair<QFont, const QFont*>;

struct TFormaBanda {
    const TQRBand* Banda = nullptr;
    size_t Items = 0;
    std::vector<TClaseItem> Clases;
    std::vector<TQRExpr*> Reiniciables; // sums reset after the band prints
    // By item: its font when it last printed and the preparation's font it
    // printed in (TPreparador::FuenteDe).
    std::vector<TFuenteItem> Fuentes;
};

TFormaBanda prepFormaBanda(const TQRBand& B)
{
    TFormaBanda f;
    f.Banda = &B;
    f.Items = B.Items().size();
    f.Clases.reserve(f.Items);
    f.Fuentes.resize(f.Items);
    for (TQRPrintable* item : B.Items()) {
        if (dynamic_cast<TQRShape*>(item))
            f.Clases.push_back(TClaseItem::Forma);
        else if (dynamic_cast<TQRImage*>(item))
            f.Clases.push_back(TClaseItem::Imagen);
        else if (dynamic_cast<TQRDBText*>(item))
            f.Clases.push_back(TClaseItem::Campo);
        else
            f.Clases.push_back(dynamic_cast<TQRMemo*>(item) ? TClaseItem::Memo : TClaseItem::Texto);
        if (auto* expr = dynamic_cast<TQRExpr*>(item); expr && expr->ResetAfterPrint)
            f.Reiniciables.push_back(expr);
    }
    return f;
}

} // namespace

// Runs one preparation of a report (a friend of TQuickRep).
class TPreparador {
public:
    explicit TPreparador(TQuickRep& R) : r_(R) { }
    bool Ejecutar();

private:
    void NuevaPagina();
    void CerrarPagina(bool Ultima);
    bool ImprimirBanda(TQRBand* B);
    TBandaImpresa Componer(TQRBand& B);
    double ComponerTexto(TBandaImpresa& Banda, TQRPrintable& Item, TClaseItem Clase, TFuenteItem& Fuente);
    const QFont* FuenteDe(const QFont& Font, TFuenteItem& Vista)
    {
        return Vista.second && Vista.first.isCopyOf(Font) ? Vista.second : FuenteNueva(Font, Vista);
    }
    const QFont* FuenteNueva(const QFont& Font, TFuenteItem& Vista);
    void ColocarEnPagina(TBandaImpresa&& Banda, double Y);
    void AcumularSumas();
    void ImprimirSubdetalles();
    TFormaBanda& Forma(const TQRBand& B);

    TQuickRep& r_;
    QSizeF pagina_;
    double izquierda_ = 0;
    double arriba_ = 0;
    double limite_ = 0;
    double y_ = 0;
    bool paginaAbierta_ = false;
    size_t bandasPorPagina_ = 0; // the most a page has held so far
    bool contenido_ = false; // something beyond the page's headers
    TPaginaPreparada actual_;
    // A page handed on and not kept leaves its list of bands and its bands'
    // lists of elements, emptied, for the pages after it: a listing's pages
    // are made without asking the heap for them anew.
    std::vector<TBandaImpresa> bandasLibres_;
    std::vector<std::vector<TElementoPagina>> elementosLibres_;
    // The texts of such a page, not shared with anything, for the values of
    // the fields printed after it: each is written into the room of one
    // (TQRPrintable::ValorEn), so that a listing makes a page's texts
    // without asking the heap for each. At most kTextosLibres kept.
    static constexpr size_t kTextosLibres = 8192;
    // The room a text made for a field is given while there are none to
    // hand on: most values' texts fit in it, so that they all fit in any.
    static constexpr qsizetype kLargoTextoLibre = 32;
    std::vector<QString> textosLibres_;
    // The fonts printed in, one of each value, shared by the elements and
    // the pages: an element points at its font, not a copy of the item's
    // (a listing prints a text per value).
    std::shared_ptr<TFuentesPreparadas> fuentes_ = std::make_shared<TFuentesPreparadas>();
    TQRBand* cabecera_ = nullptr;
    TQRBand* titulo_ = nullptr;
    TQRBand* cabeceraColumnas_ = nullptr;
    TQRBand* detalle_ = nullptr;
    TQRBand* resumen_ = nullptr;
    TQRBand* pie_ = nullptr;
    std::vector<TQRGroup*> grupos_;
    std::vector<TQRSubDetail*> subdetalles_;
    std::vector<TQRExpr*> sumas_;
    std::vector<TFormaBanda> formas_;
};

TFormaBanda& TPreparador::Forma(const TQRBand& B)
{
    for (TFormaBanda& f : formas_)
        if (f.Banda == &B) {
            if (f.Items != B.Items().size())
                f = prepFormaBanda(B);
            return f;
        }
    formas_.push_back(prepFormaBanda(B));
    return formas_.back();
}

TBandaImpresa TPreparador::Componer(TQRBand& B)
{
    TBandaImpresa banda;
    banda.Tipo = B.BandType();
    banda.Nombre = B.Name;
    banda.Height = B.Height;
    // Sized once: a listing composes a band per row, and growing each list
    // by doubling leaves the heap littered with freed blocks.
    if (!elementosLibres_.empty()) {
        // One with room for the band's items, when there is one.
        auto libre = std::find_if(elementosLibres_.rbegin(), elementosLibres_.rend(),
                                  [&B](const auto& L) { return L.capacity() >= B.Items().size(); });
        if (libre == elementosLibres_.rend())
            libre = elementosLibres_.rbegin();
        banda.Elementos = std::move(*libre);
        std::swap(*libre, elementosLibres_.back());
        elementosLibres_.pop_back();
    }
    banda.Elementos.reserve(B.Items().size());
    static constexpr QColor kBlanco(255, 255, 255);
    if (B.Color != kBlanco)
        banda.Fondo = B.Color;
    double alto = B.Height;
    TFormaBanda& forma = Forma(B);
    const std::vector<TClaseItem>& clases = forma.Clases;
    for (size_t i = 0; i < B.Items().size(); ++i) {
        TQRPrintable* item = B.Items()[i];
        const TClaseItem clase = clases[i];
        if (!item->Enabled)
            continue;
        if (clase == TClaseItem::Texto || clase == TClaseItem::Campo || clase == TClaseItem::Memo) {
            alto = std::max(alto, ComponerTexto(banda, *item, clase, forma.Fuentes[i]));
            continue;
        }
        TElementoPagina e;
        e.Rect = QRectF(item->Left, item->Top, item->Width, item->Height);
        if (item->Frame.Any()) {
            auto adorno = std::make_shared<TAdornoElemento>();
            adorno->Marco = item->Frame;
            e.Adorno = std::move(adorno);
        }
        if (clase == TClaseItem::Forma) {
            auto* forma = static_cast<TQRShape*>(item);
            auto adorno = std::make_shared<TAdornoElemento>(e.Adornos());
            adorno->Pluma = forma->PenColor;
            adorno->AnchoPluma = forma->PenWidth;
            if (!forma->BrushClear)
                adorno->Relleno = forma->BrushColor;
            e.Adorno = std::move(adorno);
            switch (forma->Shape) {
            case TQRShapeType::Rectangle:
                e.Tipo = TTipoElemento::Rectangulo;
                break;
            case TQRShapeType::Circle:
                e.Tipo = TTipoElemento::Elipse;
                break;
            case TQRShapeType::HorLine: {
                e.Tipo = TTipoElemento::Linea;
                const double ym = item->Top + item->Height / 2.0;
                e.Rect = QRectF(QPointF(item->Left, ym), QPointF(item->Left + item->Width, ym));
                break;
            }
            case TQRShapeType::VertLine: {
                e.Tipo = TTipoElemento::Linea;
                const double xm = item->Left + item->Width / 2.0;
                e.Rect = QRectF(QPointF(xm, item->Top), QPointF(xm, item->Top + item->Height));
                break;
            }
            case TQRShapeType::TopAndBottom:
            case TQRShapeType::RightAndLeft: {
                e.Tipo = TTipoElemento::Linea;
                const bool horizontal = forma->Shape == TQRShapeType::TopAndBottom;
                const QRectF c(item->Left, item->Top, item->Width, item->Height);
                TElementoPagina otra = e;
                e.Rect = horizontal ? QRectF(c.topLeft(), c.topRight()) : QRectF(c.topLeft(), c.bottomLeft());
                otra.Rect =
                    horizontal ? QRectF(c.bottomLeft(), c.bottomRight()) : QRectF(c.topRight(), c.bottomRight());
                banda.Elementos.push_back(std::move(otra));
                break;
            }
            }
            banda.Elementos.push_back(std::move(e));
            continue;
        }
        if (clase == TClaseItem::Imagen) {
            auto* imagen = static_cast<TQRImage*>(item);
            QImage img = imagen->Imagen();
            if (img.isNull())
                continue;
            e.Tipo = TTipoElemento::Imagen;
            if (!imagen->Stretch) {
                // Its natural size (a pixel a unit), cut to the box.
                const QSizeF natural(img.width(), img.height());
                QPointF origen = e.Rect.topLeft();
                if (imagen->Center)
                    origen += QPointF((e.Rect.width() - natural.width()) / 2, (e.Rect.height() - natural.height()) / 2);
                e.Rect = QRectF(origen, natural).intersected(e.Rect);
                const QPointF desde = e.Rect.topLeft() - origen;
                img = img.copy(QRect(desde.toPoint(), e.Rect.size().toSize()));
            }
            auto adorno = std::make_shared<TAdornoElemento>(e.Adornos());
            adorno->Imagen = img;
            e.Adorno = std::move(adorno);
            banda.Elementos.push_back(std::move(e));
            continue;
        }
    }
    banda.Height = alto;
    return banda;
}

// A text item's element, made in place at the end of the band's list, in the
// preparation's font for the item's (Fuente: what the item's place in its
// band remembers of it). Answers the element's bottom.
double TPreparador::ComponerTexto(TBandaImpresa& Banda, TQRPrintable& Item, TClaseItem Clase, TFuenteItem& Fuente)
{
    const bool Memo = Clase == TClaseItem::Memo;
    TElementoPagina& e = Banda.Elementos.emplace_back(FuenteDe(Item.Font, Fuente), Item.FontColor);
    e.Rect = QRectF(Item.Left, Item.Top, Item.Width, Item.Height);
    if (Item.Frame.Any()) {
        auto adorno = std::make_shared<TAdornoElemento>();
        adorno->Marco = Item.Frame;
        e.Adorno = std::move(adorno);
    }
    TValorImpreso v;
    if (Clase == TClaseItem::Campo && r_.destino_) {
        // A field's text written into the room of a text of a page handed
        // on (only pages handed on give theirs back: kept pages keep them).
        if (!textosLibres_.empty()) {
            v.Texto = std::move(textosLibres_.back());
            textosLibres_.pop_back();
        } else {
            v.Texto.reserve(kLargoTextoLibre);
        }
        Item.ValorEn(r_, v);
    } else {
        v = Item.Valor(r_);
    }
    if (Item.OnPrint) {
        const QString antes = v.Texto;
        Item.OnPrint(Item, v.Texto);
        if (v.Texto != antes && v.Texto.trimmed().isEmpty())
            v.EsNumero = false;
    }
    e.Tipo = TTipoElemento::Texto;
    e.Texto = std::move(v.Texto);
    e.EsNumero = v.EsNumero;
    e.Numero = v.Numero;
    if (!Item.Transparent)
        e.Fondo = Item.Color;
    e.Alineacion = Item.Alignment;
    e.WordWrap = Item.WordWrap;
    e.EsTituloColumna = Item.EsTituloColumna;
    if ((Item.AutoSize && !Item.WordWrap) || Item.AutoStretch || (Memo && e.Texto.contains(u'\n'))) {
        const QFontMetricsF fm(FuenteEnUnidades(e.Font()));
        if (Item.AutoSize && !Item.WordWrap && !Memo)
            e.Rect.setWidth(std::ceil(fm.horizontalAdvance(e.Texto)));
        if (Item.AutoStretch || Memo) {
            const int flags = prepFlags(e.Alineacion) | (e.WordWrap ? Qt::TextWordWrap : 0);
            const QRectF r = fm.boundingRect(QRectF(0, 0, e.Rect.width(), 1e6), flags, e.Texto);
            if (Item.AutoStretch && r.height() > e.Rect.height())
                e.Rect.setHeight(std::ceil(r.height()));
        }
    }
    return e.Rect.bottom();
}

// The preparation's font for an item's font (FuenteDe). The item's place in
// its band remembers the font it printed in last: while the item's font is
// still a copy of that one (the same shared data, held there) it is that
// font. Otherwise, here: the one of the same value already kept, or a
// copy. An item whose font a handler changes for every row makes a new one
// each time: kept by value, they stay as few as the values printed.
const QFont* TPreparador::FuenteNueva(const QFont& Font, TFuenteItem& Vista)
{
    const QFont* guardada = nullptr;
    for (const QFont& f : *fuentes_)
        if (f == Font) {
            guardada = &f;
            break;
        }
    if (!guardada)
        guardada = &fuentes_->emplace_back(Font);
    Vista = {Font, guardada};
    return guardada;
}

void TPreparador::ColocarEnPagina(TBandaImpresa&& Banda, double Y)
{
    Banda.Top = Y;
    const QPointF desplazamiento(izquierda_, Y);
    for (TElementoPagina& e : Banda.Elementos)
        e.Rect.translate(desplazamiento);
    actual_.Bandas.push_back(std::move(Banda));
}

bool TPreparador::ImprimirBanda(TQRBand* B)
{
    if (!B || !B->Enabled)
        return false;
    bool imprimir = true;
    if (B->BeforePrint)
        B->BeforePrint(*B, imprimir);
    if (!imprimir) {
        for (TQRExpr* expr : Forma(*B).Reiniciables)
            expr->Reiniciar();
        if (B->AfterPrint)
            B->AfterPrint(*B, false);
        return false;
    }
    const TQRBandType tipo = B->BandType();
    const bool dePagina = tipo == TQRBandType::PageHeader || tipo == TQRBandType::PageFooter;
    if (!dePagina && B->ForceNewPage && contenido_)
        NuevaPagina();
    TBandaImpresa banda = Componer(*B);
    if (!dePagina && y_ + banda.Height > limite_ && contenido_) {
        NuevaPagina();
        // Texts that show the page (a page number in a group band) follow it.
        banda = Componer(*B);
    }
    if (tipo == TQRBandType::PageFooter) {
        ColocarEnPagina(std::move(banda), pagina_.height() - TQuickRep::MmAUnidades(r_.Page.BottomMargin) - B->Height);
    } else {
        const double alto = banda.Height;
        ColocarEnPagina(std::move(banda), y_);
        y_ += alto;
    }
    if (!dePagina && tipo != TQRBandType::Title && tipo != TQRBandType::ColumnHeader)
        contenido_ = true;
    for (TQRExpr* expr : Forma(*B).Reiniciables)
        expr->Reiniciar();
    if (B->AfterPrint)
        B->AfterPrint(*B, true);
    if (B->ChildBand)
        ImprimirBanda(B->ChildBand);
    return true;
}

void TPreparador::NuevaPagina()
{
    if (paginaAbierta_)
        CerrarPagina(false);
    r_.paginaActual_++;
    actual_ = TPaginaPreparada{};
    actual_.Bandas = std::move(bandasLibres_);
    actual_.Bandas.reserve(bandasPorPagina_);
    actual_.Numero = r_.paginaActual_;
    actual_.Tamanio = pagina_;
    actual_.Fuentes = fuentes_;
    paginaAbierta_ = true;
    contenido_ = false;
    y_ = arriba_;
    if (r_.paginaActual_ > 1 || r_.FirstPageHeader)
        ImprimirBanda(cabecera_);
    if (r_.paginaActual_ == 1)
        ImprimirBanda(titulo_);
    ImprimirBanda(cabeceraColumnas_);
}

void TPreparador::CerrarPagina(bool Ultima)
{
    if (!paginaAbierta_)
        return;
    if (!Ultima || r_.LastPageFooter)
        ImprimirBanda(pie_);
    paginaAbierta_ = false;
    const int numero = actual_.Numero;
    bandasPorPagina_ = std::max(bandasPorPagina_, actual_.Bandas.size());
    r_.paginasHechas_ = numero;
    if (r_.destino_ && r_.destino_(actual_)) {
        for (TBandaImpresa& b : actual_.Bandas) {
            for (TElementoPagina& e : b.Elementos)
                if (textosLibres_.size() < kTextosLibres && e.Texto.isDetached()
                    && e.Texto.capacity() >= kLargoTextoLibre)
                    textosLibres_.push_back(std::move(e.Texto));
            b.Elementos.clear();
            elementosLibres_.push_back(std::move(b.Elementos));
        }
        bandasLibres_ = std::move(actual_.Bandas);
        bandasLibres_.clear();
        actual_ = TPaginaPreparada{};
        return;
    }
    actual_.Bandas.shrink_to_fit();
    r_.paginas_.Agregar(std::move(actual_));
    actual_ = TPaginaPreparada{};
    emit r_.PageAvailable(numero);
}

void TPreparador::AcumularSumas()
{
    for (TQRExpr* e : sumas_)
        if (!e->Master || e->Master == &r_)
            e->Acumular(r_);
}

void TPreparador::ImprimirSubdetalles()
{
    for (TQRSubDetail* s : subdetalles_) {
        if (!s->Enabled || !s->DataSet || !s->DataSet->Active())
            continue;
        const bool vacio = s->DataSet->IsEmpty();
        if (vacio && !s->PrintIfEmpty)
            continue;
        ImprimirBanda(s->HeaderBand);
        if (vacio)
            ImprimirBanda(s);
        for (s->DataSet->First(); !vacio && !s->DataSet->Eof(); s->DataSet->Next())
            ImprimirBanda(s);
        ImprimirBanda(s->FooterBand);
    }
}

bool TPreparador::Ejecutar()
{
    pagina_ = r_.PageSizeUnits();
    formas_.reserve(r_.Bands().size());
    izquierda_ = TQuickRep::MmAUnidades(r_.Page.LeftMargin);
    arriba_ = TQuickRep::MmAUnidades(r_.Page.TopMargin);
    for (TQRBand* b : r_.Bands()) {
        switch (b->BandType()) {
        case TQRBandType::PageHeader:
            if (!cabecera_)
                cabecera_ = b;
            break;
        case TQRBandType::Title:
            if (!titulo_)
                titulo_ = b;
            break;
        case TQRBandType::ColumnHeader:
            if (!cabeceraColumnas_)
                cabeceraColumnas_ = b;
            break;
        case TQRBandType::Detail:
            if (!detalle_)
                detalle_ = b;
            break;
        case TQRBandType::Summary:
            if (!resumen_)
                resumen_ = b;
            break;
        case TQRBandType::PageFooter:
            if (!pie_)
                pie_ = b;
            break;
        case TQRBandType::GroupHeader:
            if (auto* g = dynamic_cast<TQRGroup*>(b); g && g->Enabled)
                grupos_.push_back(g);
            break;
        case TQRBandType::SubDetail:
            if (auto* s = dynamic_cast<TQRSubDetail*>(b))
                subdetalles_.push_back(s);
            break;
        default:
            break;
        }
    }
    for (TQRComponent* c : r_.Components())
        if (auto* e = dynamic_cast<TQRExpr*>(c); e && e->EsAgregado()) {
            e->Reiniciar();
            sumas_.push_back(e);
        }
    limite_ =
        pagina_.height() - TQuickRep::MmAUnidades(r_.Page.BottomMargin) - (pie_ && pie_->Enabled ? pie_->Height : 0);

    fw::dataset::TDataSet* ds = r_.DataSet;
    const bool vacio = !ds || !ds->Active() || ds->IsEmpty();
    if (vacio && !r_.PrintIfEmpty)
        return true;

    NuevaPagina();
    std::vector<QString> valores(grupos_.size());
    QString valorGrupo;
    bool primera = true;
    if (!vacio) {
        // The percentage done is told only to whoever listens for it: the
        // count of rows it needs costs the server a pass over the table.
        const bool progreso = r_.isSignalConnected(QMetaMethod::fromSignal(&TQuickRep::ProgressChanged));
        const int total = progreso ? std::max(1, ds->RecordCount()) : 1;
        int porcentaje = -1;
        ds->DisableControls();
        std::vector<std::vector<TParteGrupo>> partesGrupos;
        for (TQRGroup* g : grupos_)
            partesGrupos.push_back(prepPartesGrupo(r_, g->Expression));
        // The event loop (a preview showing the pages, a cancel button) is
        // served every 25 ms, not at every row: a pass of it costs more
        // than a listing's row.
        QElapsedTimer eventos;
        for (ds->First(); !ds->Eof(); ds->Next()) {
            if (!eventos.isValid() || eventos.elapsed() >= 25) {
                QCoreApplication::processEvents();
                eventos.start();
            }
            if (r_.cancelado_ || (r_.CancelRequested && r_.CancelRequested())) {
                r_.cancelado_ = true;
                break;
            }
            r_.numeroFila_++;
            size_t cambio = grupos_.size();
            for (size_t i = 0; i < grupos_.size(); ++i) {
                if (prepMismosValoresGrupo(partesGrupos[i]) && !primera)
                    continue; // the value of the row before: no change
                prepValorGrupo(partesGrupos[i], valorGrupo);
                if ((primera || valorGrupo != valores[i]) && cambio == grupos_.size())
                    cambio = i;
                std::swap(valores[i], valorGrupo);
            }
            if (!primera)
                for (size_t i = grupos_.size(); i > cambio; --i)
                    ImprimirBanda(grupos_[i - 1]->FooterBand);
            for (size_t i = cambio; i < grupos_.size(); ++i)
                ImprimirBanda(grupos_[i]);
            AcumularSumas();
            ImprimirBanda(detalle_);
            ImprimirSubdetalles();
            primera = false;
            if (const int p = r_.numeroFila_ * 100 / total; progreso && p != porcentaje) {
                porcentaje = std::min(p, 100);
                emit r_.ProgressChanged(porcentaje);
            }
        }
        ds->EnableControls();
    }
    if (!r_.cancelado_) {
        if (!primera)
            for (size_t i = grupos_.size(); i > 0; --i)
                ImprimirBanda(grupos_[i - 1]->FooterBand);
        ImprimirBanda(resumen_);
    }
    CerrarPagina(true);
    return !r_.cancelado_;
}

bool TQuickRep::Prepare()
{
    if (preparando_)
        return false;
    paginas_.Clear();
    cancelado_ = false;
    paginaActual_ = 0;
    paginasHechas_ = 0;
    numeroFila_ = 0;
    momento_ = QDateTime::currentDateTime();
    bool imprimir = true;
    if (BeforePrint)
        BeforePrint(*this, imprimir);
    if (!imprimir)
        return false;
    preparando_ = true;
    bool ok = false;
    try {
        TPreparador p(*this);
        ok = p.Ejecutar();
    } catch (...) {
        preparando_ = false;
        throw;
    }
    preparando_ = false;
    emit PreparationFinished();
    NotificarFinImpresion();
    return ok;
}

bool TQuickRep::PrepararEntregando(const std::function<bool(TPaginaPreparada&)>& Destino)
{
    if (preparando_)
        return false;
    destino_ = Destino;
    try {
        const bool ok = Prepare();
        destino_ = nullptr;
        return ok;
    } catch (...) {
        destino_ = nullptr;
        throw;
    }
}

} // namespace fw::report
