// A prepared report written with the program's own PDF writer: the texts in
// the standard Helvetica and Courier fonts, placed where the painter would
// place them, the boxes, lines and pictures as the writer draws them. It is
// many times quicker than replaying the pages on a PDF painter (no shaping,
// no font subsetting, no compression), which a listing of tens of thousands
// of rows needs. Pages the standard fonts cannot show faithfully (a
// character outside Windows-1252, a serif or symbol face, underlined or
// struck-out text, an ellipse) go through the painter instead.
#include "platform/report/Export_PdfPropio.h"

#include "platform/format/Windows1252.h"
#include "platform/pdf/TPdfVectorialWriter.h"
#include "platform/report/Report.h"

#include <QFontMetricsF>
#include <QSaveFile>
#include <array>
#include <cstring>
#include <map>
#include <memory>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace fw::report {

namespace {

constexpr double kMmPorUnidad = 25.4 / 96.0;
constexpr double kUnidadesPorPunto = 96.0 / 72.0;

double ppMm(double Unidades)
{
    return Unidades * kMmPorUnidad;
}

bool ppEsCourier(const QFont& F)
{
    const QString familia = F.family();
    return F.fixedPitch() || familia.contains(QLatin1String("courier"), Qt::CaseInsensitive)
           || familia.contains(QLatin1String("mono"), Qt::CaseInsensitive);
}

// Faces the two standard families would show as something else.
bool ppCaraAjena(const QFont& F)
{
    const QString f = F.family().toLower();
    if (f.contains(QLatin1String("sans")) || ppEsCourier(F))
        return false;
    for (const char* ajena : {"times", "serif", "roman", "georgia", "garamond", "symbol", "dings", "webdings"})
        if (f.contains(QLatin1String(ajena)))
            return true;
    return false;
}

// Whether the standard fonts show a font faithfully: not underlined nor
// struck out, not a serif or symbol face.
bool ppFuenteRepresentable(const QFont& F)
{
    return !F.underline() && !F.strikeOut() && !ppCaraAjena(F);
}

// The Windows-1252 bytes of a text at Destino (room for its size) and
// whether the standard fonts can show it (no control character but the line
// break, every character with its byte), in one pass for the usual text,
// plain ASCII; the code page asked only when a character lies beyond it.
qsizetype ppBytesTexto(const QString& Texto, char* Destino, bool& Representable)
{
    const char16_t* u = reinterpret_cast<const char16_t*>(Texto.constData());
    const qsizetype n = Texto.size();
    qsizetype i = 0;
    bool altos = false;
    bool control = false;
#if defined(__SSE2__)
    // Eight characters at a time (then four): a character at or above 0x80
    // and a control character looked for, their low bytes stored while all
    // are ASCII. Compared as unsigned through a shift by 0x8000.
    const __m128i sesgo = _mm_set1_epi16(static_cast<short>(0x8000));
    const __m128i espacio = _mm_set1_epi16(static_cast<short>(0x8000 + 32));
    const __m128i ascii = _mm_set1_epi16(static_cast<short>(0x8000 + 0x80));
    const __m128i salto = _mm_set1_epi16(u'\n');
    const auto mirar = [&](const __m128i V) {
        const __m128i s = _mm_xor_si128(V, sesgo);
        const __m128i fuera = _mm_xor_si128(_mm_cmplt_epi16(s, ascii), _mm_set1_epi16(-1));
        const __m128i bajo = _mm_andnot_si128(_mm_cmpeq_epi16(V, salto), _mm_cmplt_epi16(s, espacio));
        return std::pair<int, int>(_mm_movemask_epi8(fuera), _mm_movemask_epi8(bajo));
    };
    for (; i + 8 <= n; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(u + i));
        const auto [fuera, bajo] = mirar(v);
        if (fuera != 0) {
            altos = true;
            break;
        }
        control |= bajo != 0;
        _mm_storel_epi64(reinterpret_cast<__m128i*>(Destino + i), _mm_packus_epi16(v, v));
    }
    if (!altos && i + 4 <= n) {
        const __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(u + i));
        const auto [fuera, bajo] = mirar(v);
        if ((fuera & 0xFF) != 0) { // the four characters' places only
            altos = true;
        } else {
            control |= (bajo & 0xFF) != 0;
            const int cuatro = _mm_cvtsi128_si32(_mm_packus_epi16(v, v));
            std::memcpy(Destino + i, &cuatro, 4);
            i += 4;
        }
    }
#endif
    for (; !altos && i < n; ++i) {
        const char16_t c = u[i];
        if (c >= 0x80) {
            altos = true;
            break;
        }
        control |= c < 32 && c != u'\n';
        Destino[i] = char(c);
    }
    if (!altos) {
        Representable = !control;
        return n;
    }
    // From the first characters beyond ASCII on, the code page writes them;
    // what lies before is written already.
    qsizetype j = i;
#if defined(__SSE2__)
    for (; !control && j + 8 <= n; j += 8)
        control = mirar(_mm_loadu_si128(reinterpret_cast<const __m128i*>(u + j))).second != 0;
#endif
    for (; !control && j < n; ++j)
        control = u[j] < 32 && u[j] != u'\n';
    bool todos = true;
    const qsizetype escritos = i + CodificarWindows1252Sustituyendo(QStringView(u + i, n - i), Destino + i, todos);
    Representable = !control && todos;
    return escritos;
}

// Equal colours are mostly the very same bits; the rest are asked of QColor.
// A colour is its kind and five 16-bit values (14 bytes); the two bytes of
// padding after them may differ between equal colours, so they are not
// compared.
constexpr size_t kBytesColor = sizeof(int) + 5 * sizeof(quint16);
static_assert(sizeof(QColor) >= kBytesColor);
bool ppMismoColor(const QColor& A, const QColor& B)
{
    return std::memcmp(&A, &B, kBytesColor) == 0 || A == B;
}

// The advances of the 256 Windows-1252 characters of one face, as a fraction
// of the font size: the Helvetica family measured on its metric twin
// (Liberation Sans, which the program installs), Courier fixed at 0.6 em.
using TAnchos = std::array<double, 256>;

TAnchos ppMedirAnchos(bool Courier, bool Negrita, bool Cursiva)
{
    TAnchos anchos{};
    if (Courier) {
        anchos.fill(0.6);
        return anchos;
    }
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(1000);
    f.setBold(Negrita);
    f.setItalic(Cursiva);
    f.setKerning(false);
    f.setHintingPreference(QFont::PreferNoHinting);
    const QFontMetricsF m(f);
    for (int b = 0; b < 256; ++b) {
        const QString c = DecodificarWindows1252(QByteArray(1, char(b)));
        anchos[size_t(b)] = b < 32 ? 0 : m.horizontalAdvance(c) / 1000.0;
    }
    return anchos;
}

// One design font as the writer shows it, with what placing a text needs.
struct TFuentePdf {
    QString Nombre; // "Helvetica" or "Courier"
    int Puntos = 10;
    pdf::TFontStyles Estilo;
    const TAnchos* Anchos = nullptr;
    double Ascenso = 0; // page units, as the painter places the baseline
    double Interlinea = 0; // page units
    // Shown faithfully by the standard fonts (ppFuenteRepresentable).
    bool Representable = true;

    double Ancho(QByteArrayView Bytes) const
    {
        double em = 0;
        for (const char c : Bytes)
            em += (*Anchos)[static_cast<unsigned char>(c)];
        return em * Puntos * kUnidadesPorPunto;
    }
};

// The fonts met on the pages, each copy of one (an item's font copied into
// every element it prints) recognised by its shared data, not by comparing
// every attribute: a listing asks at every text, its items' fonts are equal
// in value but each item has its own.
template <class T> class TCopiasFuente {
public:
    // What was kept for Fuente's data, or nullptr.
    const T* Buscar(const QFont& Fuente)
    {
        // The items of a band print in their order, row after row: the copy
        // after the last one found, then that one, come first.
        for (const size_t i : {ultima_ + 1, ultima_})
            if (i < copias_.size() && copias_[i].first.isCopyOf(Fuente)) {
                ultima_ = i;
                return &copias_[i].second;
            }
        for (size_t i = 0; i < copias_.size(); ++i)
            if (copias_[i].first.isCopyOf(Fuente)) {
                ultima_ = i;
                return &copias_[i].second;
            }
        return nullptr;
    }
    // Keeps Valor for Fuente's data (a bounded number of copies: fonts made
    // anew for every element are then compared by value each time).
    void Guardar(const QFont& Fuente, const T& Valor)
    {
        if (copias_.size() >= 64)
            return;
        copias_.emplace_back(Fuente, Valor);
        ultima_ = copias_.size() - 1;
    }

private:
    std::vector<std::pair<QFont, T>> copias_;
    size_t ultima_ = 0;
};

class TFuentesPdf {
public:
    const TFuentePdf& De(const QFont& Diseno)
    {
        if (const TFuentePdf* const* f = copias_.Buscar(Diseno))
            return **f;
        const TFuentePdf& f = PorValor(Diseno);
        copias_.Guardar(Diseno, &f);
        return f;
    }

    // The font of a text element of page P. The fonts of a preparation lie
    // at fixed places its pages keep alive: an element's is found by its
    // address while the pages come from the same preparation (held here, so
    // that no address is reused by another font meanwhile).
    const TFuentePdf& De(const TPaginaPreparada& P, const TElementoPagina& E)
    {
        if (P.Fuentes != preparacion_) {
            preparacion_ = P.Fuentes;
            porDireccion_.clear();
            ultimaDireccion_ = 0;
        }
        if (!E.Fuente || !preparacion_)
            return De(E.Font());
        if (ultimaDireccion_ < porDireccion_.size() && porDireccion_[ultimaDireccion_].first == E.Fuente)
            return *porDireccion_[ultimaDireccion_].second;
        for (size_t i = 0; i < porDireccion_.size(); ++i)
            if (porDireccion_[i].first == E.Fuente) {
                ultimaDireccion_ = i;
                return *porDireccion_[i].second;
            }
        const TFuentePdf& f = De(*E.Fuente);
        if (porDireccion_.size() < 64) {
            porDireccion_.emplace_back(E.Fuente, &f);
            ultimaDireccion_ = porDireccion_.size() - 1;
        }
        return f;
    }

private:
    const TFuentePdf& PorValor(const QFont& Diseno)
    {
        for (const auto& [fuente, datos] : fuentes_)
            if (fuente == Diseno)
                return *datos;
        auto f = std::make_unique<TFuentePdf>();
        const bool courier = ppEsCourier(Diseno);
        f->Nombre = courier ? QStringLiteral("Courier") : QStringLiteral("Helvetica");
        const double puntos = Diseno.pointSizeF() > 0 ? Diseno.pointSizeF() : Diseno.pixelSize() / kUnidadesPorPunto;
        f->Puntos = std::max(1, int(std::lround(puntos)));
        if (Diseno.bold())
            f->Estilo |= pdf::TFontStyle::Bold;
        if (Diseno.italic())
            f->Estilo |= pdf::TFontStyle::Italic;
        const int clave = (courier ? 4 : 0) + (Diseno.bold() ? 1 : 0) + (Diseno.italic() ? 2 : 0);
        auto anchos = anchos_.find(clave);
        if (anchos == anchos_.end())
            anchos = anchos_.emplace(clave, ppMedirAnchos(courier, Diseno.bold(), Diseno.italic())).first;
        f->Anchos = &anchos->second;
        const QFontMetricsF m(FuenteEnUnidades(Diseno));
        f->Ascenso = m.ascent();
        f->Interlinea = m.lineSpacing();
        f->Representable = ppFuenteRepresentable(Diseno);
        fuentes_.emplace_back(Diseno, std::move(f));
        return *fuentes_.back().second;
    }

    std::vector<std::pair<QFont, std::unique_ptr<TFuentePdf>>> fuentes_;
    TCopiasFuente<const TFuentePdf*> copias_;
    std::map<int, TAnchos> anchos_;
    std::shared_ptr<const TFuentesPreparadas> preparacion_;
    std::vector<std::pair<const QFont*, const TFuentePdf*>> porDireccion_;
    size_t ultimaDireccion_ = 0;
};

// The lines a word-wrapped text breaks into within a width, as the painter
// breaks them: at spaces, a word longer than the width cut where it fills it.
QList<QByteArray> ppPartirLineas(const QByteArray& Texto, const TFuentePdf& F, double Ancho, bool Ajustar)
{
    QList<QByteArray> lineas;
    for (const QByteArray& parrafo : Texto.split('\n')) {
        if (!Ajustar || F.Ancho(parrafo) <= Ancho) {
            lineas.append(parrafo);
            continue;
        }
        QByteArray linea;
        for (const QByteArray& palabra : parrafo.split(' ')) {
            const QByteArray candidata = linea.isEmpty() ? palabra : linea + ' ' + palabra;
            if (F.Ancho(candidata) <= Ancho || linea.isEmpty()) {
                linea = candidata;
            } else {
                lineas.append(linea);
                linea = palabra;
            }
            while (F.Ancho(linea) > Ancho && linea.size() > 1) {
                qsizetype corte = 1;
                while (corte < linea.size() && F.Ancho(linea.left(corte + 1)) <= Ancho)
                    ++corte;
                lineas.append(linea.left(corte));
                linea = linea.mid(corte);
            }
        }
        lineas.append(linea);
    }
    return lineas;
}

// The fonts found fit for the standard fonts (Vistas) and their copies met.
struct TFuentesVistas {
    std::vector<QFont> Vistas;
    TCopiasFuente<bool> Copias;

    // Whether the standard fonts can show a text in Fuente.
    bool Representable(const QFont& Fuente)
    {
        if (Copias.Buscar(Fuente))
            return true;
        if (std::find(Vistas.begin(), Vistas.end(), Fuente) == Vistas.end()) {
            if (!ppFuenteRepresentable(Fuente))
                return false;
            Vistas.push_back(Fuente);
        }
        Copias.Guardar(Fuente, true);
        return true;
    }
};

// Each text of a page, in the order it is written, with its font and its
// bytes, made in one pass over the page before it is written (a listing
// writes a text per value: each is read once). With Comprobar, the pass also
// tells whether the standard fonts can show the page: a character outside
// Windows-1252, a control character, an underlined, struck-out or foreign
// face, an ellipse make it false.
struct TTextosPagina {
    struct TTexto {
        const TFuentePdf* Fuente;
        qsizetype Inicio;
        qsizetype Largo;
    };
    std::vector<TTexto> Textos;
    std::vector<char> Bytes;

    // Fuentes: the writer's fonts, each text's found there; without them
    // only the check is made, the fonts told fit kept in Vistas.
    bool Preparar(const TPaginaPreparada& P, bool Comprobar, TFuentesPdf* Fuentes, TFuentesVistas* Vistas = nullptr)
    {
        Textos.clear();
        qsizetype usados = 0;
        for (const TBandaImpresa& b : P.Bandas)
            for (const TElementoPagina& e : b.Elementos) {
                if (e.Tipo == TTipoElemento::Elipse && Comprobar)
                    return false;
                if (e.Tipo != TTipoElemento::Texto || e.Texto.isEmpty())
                    continue;
                const qsizetype necesarios = (Fuentes ? usados : 0) + e.Texto.size();
                if (qsizetype(Bytes.size()) < necesarios)
                    Bytes.resize(size_t(std::max(qsizetype(2 * Bytes.size()), necesarios + 4096)));
                bool representable = true;
                const qsizetype n = ppBytesTexto(e.Texto, Bytes.data() + (Fuentes ? usados : 0), representable);
                if (Comprobar && !representable)
                    return false;
                if (!Fuentes) {
                    if (Comprobar && !Vistas->Representable(e.Font()))
                        return false;
                    continue;
                }
                const TFuentePdf& f = Fuentes->De(P, e);
                if (Comprobar && !f.Representable)
                    return false;
                Textos.push_back({&f, usados, n});
                usados += n;
            }
        return true;
    }
};

class TEscritorPaginas {
public:
    explicit TEscritorPaginas(pdf::TPdfVectorialWriter& W) : w_(W) { }

    // The page written; with Comprobar, only when the standard fonts can
    // show it (false, nothing written, otherwise).
    bool Pagina(const TPaginaPreparada& P, bool Comprobar = false)
    {
        if (!textos_.Preparar(P, Comprobar, &fuentes_))
            return false;
        w_.BeginPage(ppMm(P.Tamanio.width()), ppMm(P.Tamanio.height()));
        siguiente_ = 0;
        for (const TBandaImpresa& banda : P.Bandas) {
            if (banda.Fondo.isValid())
                Relleno(QRectF(0, banda.Top, P.Tamanio.width(), banda.Height), banda.Fondo);
            for (const TElementoPagina& e : banda.Elementos)
                Elemento(e);
        }
        return true;
    }

private:
    void Relleno(const QRectF& R, const QColor& Color)
    {
        w_.DrawRect(ppMm(R.left()), ppMm(R.top()), ppMm(R.right()), ppMm(R.bottom()), 0, 0, 1, 96, Color, Qt::NoPen,
                    Color, Qt::SolidPattern);
    }

    void Linea(const QPointF& A, const QPointF& B, const QColor& Color, int Ancho)
    {
        w_.DrawLine(ppMm(A.x()), ppMm(A.y()), ppMm(B.x()), ppMm(B.y()), Ancho, 96, Color, Qt::SolidLine);
    }

    void Marco(const QRectF& R, const TQRFrame& M)
    {
        if (M.DrawTop)
            Linea(R.topLeft(), R.topRight(), M.Color, M.Width);
        if (M.DrawBottom)
            Linea(R.bottomLeft(), R.bottomRight(), M.Color, M.Width);
        if (M.DrawLeft)
            Linea(R.topLeft(), R.bottomLeft(), M.Color, M.Width);
        if (M.DrawRight)
            Linea(R.topRight(), R.bottomRight(), M.Color, M.Width);
    }

    void Texto(const TElementoPagina& E)
    {
        const TTextosPagina::TTexto& listo = textos_.Textos[siguiente_++];
        const TFuentePdf& f = *listo.Fuente;
        if (&f != fuenteActual_ || !ppMismoColor(E.Color, colorActual_)) {
            w_.SetFont(f.Nombre, f.Puntos, E.Color, f.Estilo);
            fuenteActual_ = &f;
            colorActual_ = E.Color;
        }
        const QByteArrayView bytes(textos_.Bytes.data() + listo.Inicio, listo.Largo);
        // The writer places a text by its top, its baseline 0.82 of the size
        // below; the painter puts the baseline an ascent below the line's top.
        const double bajada = 0.82 * f.Puntos * kUnidadesPorPunto;
        auto linea = [&](qsizetype I, QByteArrayView Linea) {
            if (Linea.isEmpty())
                return;
            const double base = E.Rect.top() + I * f.Interlinea + f.Ascenso;
            double x = E.Rect.left();
            if (E.Alineacion != TQRAlignment::Left) {
                const double ancho = f.Ancho(Linea);
                x = E.Alineacion == TQRAlignment::Right ? E.Rect.right() - ancho
                                                        : E.Rect.left() + (E.Rect.width() - ancho) / 2;
            }
            w_.DrawTextWindows1252(ppMm(x), ppMm(base - bajada), Linea);
        };
        // A line break looked for by the C library (the view's own search
        // is a general one, slower for a short text and one byte).
        if (!E.WordWrap && std::memchr(bytes.data(), '\n', size_t(bytes.size())) == nullptr) {
            linea(0, bytes); // a listing's texts: one line each, no list made
            return;
        }
        const QList<QByteArray> lineas = ppPartirLineas(bytes.toByteArray(), f, E.Rect.width(), E.WordWrap);
        for (qsizetype i = 0; i < lineas.size(); ++i) {
            if (i > 0 && E.Rect.top() + i * f.Interlinea + f.Ascenso > E.Rect.bottom())
                break; // the painter clips what falls below the box
            linea(i, lineas[i]);
        }
    }

    void Elemento(const TElementoPagina& E)
    {
        const QRectF& r = E.Rect;
        if (E.Tipo == TTipoElemento::Texto) {
            if (E.Fondo.isValid())
                Relleno(r, E.Fondo);
            if (!E.Texto.isEmpty())
                Texto(E);
            if (E.Adorno) // a plain text carries none: no frame
                Marco(r, E.Adorno->Marco);
            return;
        }
        const TAdornoElemento& a = E.Adornos();
        switch (E.Tipo) {
        case TTipoElemento::Texto:
            break; // written above
        case TTipoElemento::Rectangulo:
            w_.DrawRect(ppMm(r.left()), ppMm(r.top()), ppMm(r.right()), ppMm(r.bottom()), 0, 0, a.AnchoPluma, 96,
                        a.Pluma, Qt::SolidLine, a.Relleno, a.Relleno.isValid() ? Qt::SolidPattern : Qt::NoBrush);
            break;
        case TTipoElemento::Linea:
            Linea(r.topLeft(), r.bottomRight(), a.Pluma, a.AnchoPluma);
            break;
        case TTipoElemento::Imagen:
            w_.DrawGraphic(ppMm(r.left()), ppMm(r.top()), ppMm(r.right()), ppMm(r.bottom()), a.Imagen);
            Marco(r, a.Marco);
            break;
        case TTipoElemento::Elipse:
            break; // never here: such pages go through the painter
        }
    }

    pdf::TPdfVectorialWriter& w_;
    TFuentesPdf fuentes_;
    const TFuentePdf* fuenteActual_ = nullptr;
    QColor colorActual_;
    // The page's texts made ready, and the next one to write.
    TTextosPagina textos_;
    size_t siguiente_ = 0;
};

} // namespace

bool PaginasEnPdfPropio(const TQRPreparedPages& Paginas)
{
    TFuentesVistas vistas;
    TTextosPagina textos;
    for (const TPaginaPreparada& p : Paginas.Pages())
        if (!textos.Preparar(p, true, nullptr, &vistas))
            return false;
    return true;
}

struct TPdfPropioEnCurso::TDatos {
    explicit TDatos(const QString& Archivo) : ArchivoPdf(Archivo), Escritor(W) { }
    QSaveFile ArchivoPdf;
    pdf::TPdfVectorialWriter W;
    TEscritorPaginas Escritor;
    bool Rechazado = false;
    QString Motivo;
};

TPdfPropioEnCurso::TPdfPropioEnCurso(const QString& Archivo) : d_(std::make_unique<TDatos>(Archivo))
{
    if (!d_->ArchivoPdf.open(QIODevice::WriteOnly)) {
        d_.reset();
        return;
    }
    d_->W.StartStream(d_->ArchivoPdf);
}

TPdfPropioEnCurso::~TPdfPropioEnCurso()
{
    if (d_)
        d_->ArchivoPdf.cancelWriting();
}

bool TPdfPropioEnCurso::Abierto() const
{
    return d_ != nullptr;
}

bool TPdfPropioEnCurso::Rechazado() const
{
    return d_ && d_->Rechazado;
}

bool TPdfPropioEnCurso::Pagina(const TPaginaPreparada& P)
{
    if (!d_ || d_->Rechazado)
        return false;
    if (!d_->Motivo.isEmpty())
        return true; // the file is lost already: the run is being stopped
    try {
        if (!d_->Escritor.Pagina(P, true)) {
            d_->Rechazado = true;
            return false;
        }
    } catch (const pdf::EArchivoPDF& e) {
        d_->Motivo = e.Mensaje();
    }
    return true;
}

bool TPdfPropioEnCurso::Terminar(QString& Motivo)
{
    if (!d_)
        return false;
    if (d_->Motivo.isEmpty()) {
        try {
            d_->W.FinishStream();
        } catch (const pdf::EArchivoPDF& e) {
            d_->Motivo = e.Mensaje();
        }
    }
    if (d_->Motivo.isEmpty() && !d_->ArchivoPdf.commit())
        d_->Motivo = d_->ArchivoPdf.errorString();
    Motivo = d_->Motivo;
    const bool ok = Motivo.isEmpty();
    if (!ok)
        d_->ArchivoPdf.cancelWriting();
    d_.reset();
    return ok;
}

bool TPdfPropioEnCurso::FalloEscritura() const
{
    return d_ && !d_->Motivo.isEmpty();
}

void EscribirPdfPropio(const TQRPreparedPages& Paginas, const QString& Archivo)
{
    // Streamed to a file written aside: only one page of PDF statements is
    // held at a time, and a failure keeps a file already there as it was.
    QSaveFile archivo(Archivo);
    if (!archivo.open(QIODevice::WriteOnly))
        throw pdf::EArchivoPDF(archivo.errorString());
    try {
        pdf::TPdfVectorialWriter w;
        w.StartStream(archivo);
        TEscritorPaginas escritor(w);
        for (const TPaginaPreparada& p : Paginas.Pages())
            escritor.Pagina(p);
        w.FinishStream();
    } catch (...) {
        archivo.cancelWriting();
        throw;
    }
    if (!archivo.commit())
        throw pdf::EArchivoPDF(archivo.errorString());
}

} // namespace fw::report
