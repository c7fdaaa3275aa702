#include "platform/dataset/AlmacenFilas.h"

#include <QDateTime>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__linux__)
#include <sys/mman.h>
#endif
#include <cstdint>
#include <new>

namespace fw::dataset {

void TAlmacenFilas::clear()
{
    filas_.clear();
    bloques_.clear();
    construyendo_.reset();
    celdasFila_ = 0;
    filaAbierta_ = nullptr;
}

namespace almacenFilas {

// Blocks kept for reuse on this thread, and the most a kept block may hold
// (a block read whole, of a table without pages, is let go instead); the
// same for the list of row references.
constexpr int kBloquesGuardados = 4;
constexpr size_t kCeldasGuardables = 16384;
constexpr size_t kTextosGuardables = 256 * 1024;
constexpr qsizetype kFilasGuardables = 4096;
constexpr qsizetype kListaBloquesGuardable = 64;
// The rows of a block of a read without a count: the first block's, and the
// most of any (a few hundred KiB of cells, well below the allocator's
// threshold for a mapping of its own).
constexpr size_t kFilasPrimerTramo = 16;
constexpr size_t kBytesTramo = size_t{2} << 20;
// From this size on, a block's cells take memory of their own in large
// pages (a block of kBytesTramo, and the largest of a read with a count).
constexpr size_t kBytesPaginasGrandes = kBytesTramo / 2;

// Whether this thread's keeper stands: a store let go while the thread ends,
// after its keeper, keeps nothing. (A bool: readable to the thread's end.)
thread_local bool tReservaViva = false;

} // namespace almacenFilas

namespace almacenFilas {

size_t BytesEnPaginasGrandes(size_t Bytes)
{
    return (Bytes + kBytesTramo - 1) / kBytesTramo * kBytesTramo;
}

} // namespace almacenFilas

void* PedirMemoriaCeldas(size_t Bytes)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (Bytes >= almacenFilas::kBytesPaginasGrandes) {
        // Mapped with one large page of room to spare, what lies before the
        // first boundary and after the last one given back.
        const size_t tamano = almacenFilas::BytesEnPaginasGrandes(Bytes);
        const size_t mapeado = tamano + almacenFilas::kBytesTramo;
        void* m = mmap(nullptr, mapeado, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (m == MAP_FAILED)
            throw std::bad_alloc();
        const auto inicio = reinterpret_cast<uintptr_t>(m);
        const uintptr_t alineado = (inicio + almacenFilas::kBytesTramo - 1) & ~(uintptr_t{almacenFilas::kBytesTramo} - 1);
        if (alineado > inicio)
            munmap(m, alineado - inicio);
        const uintptr_t fin = inicio + mapeado;
        if (fin > alineado + tamano)
            munmap(reinterpret_cast<void*>(alineado + tamano), fin - (alineado + tamano));
        // A system without large pages for the program ignores the advice.
        madvise(reinterpret_cast<void*>(alineado), tamano, MADV_HUGEPAGE);
        return reinterpret_cast<void*>(alineado);
    }
#endif
    return ::operator new(Bytes);
}

namespace almacenFilas {

// The room just made for a block's rows asked of the system in one step,
// not one 4 KiB page at a time as the rows are written (a system that does
// not know the request ignores it).
void PrepararMemoria(const void* Inicio, size_t Bytes)
{
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    constexpr uintptr_t kPagina = 4096;
    const uintptr_t desde = (reinterpret_cast<uintptr_t>(Inicio) + kPagina - 1) & ~(kPagina - 1);
    const uintptr_t hasta = (reinterpret_cast<uintptr_t>(Inicio) + Bytes) & ~(kPagina - 1);
    if (hasta > desde + 4 * kPagina)
        madvise(reinterpret_cast<void*>(desde), hasta - desde, MADV_POPULATE_WRITE);
#else
    (void)Inicio;
    (void)Bytes;
#endif
}

} // namespace almacenFilas

void SoltarMemoriaCeldas(void* Memoria, size_t Bytes) noexcept
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (Bytes >= almacenFilas::kBytesPaginasGrandes) {
        munmap(Memoria, almacenFilas::BytesEnPaginasGrandes(Bytes));
        return;
    }
#endif
    ::operator delete(Memoria);
}

// What this thread keeps for the next block: blocks no row refers to any
// more, and a list of row references with its storage.
struct TAlmacenFilas::TReserva {
    std::array<std::shared_ptr<TBloque>, almacenFilas::kBloquesGuardados> Bloques;
    // The place last handed out: the search starts there and goes back, so
    // the block let go last (its memory the warmest) is the one taken.
    int Ultimo = 0;
    QList<TRefFila> Filas;
    // The storage of a store's list of its blocks (empty).
    QList<std::shared_ptr<const TBloque>> ListaBloques;
    TReserva() { almacenFilas::tReservaViva = true; }
    ~TReserva() { almacenFilas::tReservaViva = false; }
    TReserva(const TReserva&) = delete;
    TReserva& operator=(const TReserva&) = delete;
};

TAlmacenFilas::TReserva& TAlmacenFilas::ReservaDelHilo()
{
    thread_local TReserva reserva;
    return reserva;
}

TAlmacenFilas::~TAlmacenFilas()
{
    GuardarLista();
}

TAlmacenFilas& TAlmacenFilas::operator=(TAlmacenFilas&& Otro) noexcept
{
    if (this != &Otro) {
        GuardarLista();
        filas_ = std::move(Otro.filas_);
        bloques_ = std::move(Otro.bloques_);
        construyendo_ = std::move(Otro.construyendo_);
        celdasFila_ = Otro.celdasFila_;
        filaAbierta_ = Otro.filaAbierta_;
        enTramos_ = Otro.enTramos_;
        columnaClave_ = Otro.columnaClave_;
    }
    return *this;
}

void TAlmacenFilas::GuardarLista() noexcept
{
    if (!almacenFilas::tReservaViva)
        return;
    TReserva& r = ReservaDelHilo();
    // The list of blocks lets its blocks go here (a block held by nothing
    // else may be taken by the next read) and keeps its storage.
    if (bloques_.capacity() > 0 && bloques_.capacity() <= almacenFilas::kListaBloquesGuardable
        && bloques_.isDetached() && r.ListaBloques.capacity() < bloques_.capacity()) {
        bloques_.clear(); // keeps its storage
        r.ListaBloques.swap(bloques_);
    }
    if (filas_.capacity() == 0 || filas_.capacity() > almacenFilas::kFilasGuardables || !filas_.isDetached())
        return;
    if (r.Filas.capacity() >= filas_.capacity())
        return;
    filas_.clear(); // keeps its storage
    r.Filas.swap(filas_);
}

// A block of the size read before takes the arrays of a block no row refers
// to any more: a dataset that reads block after block (a key search, the
// next page) allocates them once instead of six times a statement. A kept
// block is reused only when nothing but the keeper holds it.
std::shared_ptr<TAlmacenFilas::TBloque> TAlmacenFilas::BloqueNuevo(int Columnas, TReserva* Guardados)
{
    constexpr int kGuardados = almacenFilas::kBloquesGuardados;
    if (!Guardados) {
        auto b = std::make_shared<TBloque>();
        b->Columnas = Columnas;
        b->UltimoTexto.resize(static_cast<size_t>(Columnas));
        return b;
    }
    TReserva& r = *Guardados;
    int libre = -1;
    for (int k = 0; k < kGuardados; ++k) {
        const int i = (r.Ultimo - k + kGuardados) % kGuardados;
        std::shared_ptr<TBloque>& g = r.Bloques[static_cast<size_t>(i)];
        if (!g) {
            if (libre < 0)
                libre = i;
            continue;
        }
        if (g.use_count() != 1)
            continue;
        if (g->Celdas.capacity() > almacenFilas::kCeldasGuardables
            || g->Textos.capacity() > almacenFilas::kTextosGuardables) {
            g.reset();
            if (libre < 0)
                libre = i;
            continue;
        }
        // Whatever its last holder (on any thread) did to it is seen here.
        std::atomic_thread_fence(std::memory_order_acquire);
        TBloque& b = *g;
        b.Columnas = Columnas;
        b.Celdas.clear();
        b.Textos.clear();
        b.Valores.clear();
        b.UltimoTexto.assign(static_cast<size_t>(Columnas), QString());
        r.Ultimo = i;
        return g;
    }
    // Every kept block is in use: the new one takes an empty place, or the
    // place after the last one handed out (whose block goes on for its rows).
    r.Ultimo = libre >= 0 ? libre : (r.Ultimo + 1) % kGuardados;
    auto b = std::make_shared<TBloque>();
    b->Columnas = Columnas;
    b->UltimoTexto.resize(static_cast<size_t>(Columnas));
    r.Bloques[static_cast<size_t>(r.Ultimo)] = b;
    return b;
}

void TAlmacenFilas::EmpezarBloque(int Columnas, int Reserva)
{
    Columnas = std::max(Columnas, 0);
    // A block of a counted size small enough to keep takes a kept one's
    // arrays; the thread's reserve is asked once for that and the lists.
    const bool guardable =
        Reserva > 0
        && static_cast<size_t>(Reserva) * static_cast<size_t>(std::max(Columnas, 1)) <= almacenFilas::kCeldasGuardables;
    TReserva* reserva = guardable || (Reserva > 0 && almacenFilas::tReservaViva) ? &ReservaDelHilo() : nullptr;
    construyendo_ = BloqueNuevo(Columnas, guardable ? reserva : nullptr);
    TBloque& b = *construyendo_;
    if (Reserva > 0) {
        if (filas_.capacity() == 0 && almacenFilas::tReservaViva) {
            QList<TRefFila>& guardada = reserva->Filas;
            if (guardada.capacity() >= Reserva)
                filas_.swap(guardada);
        }
        if (bloques_.capacity() == 0 && almacenFilas::tReservaViva)
            bloques_.swap(reserva->ListaBloques);
        b.Celdas.reserve(static_cast<size_t>(Reserva) * b.Columnas);
        // Room for a few short texts per row; longer ones grow the buffer.
        b.Textos.reserve(static_cast<size_t>(Reserva) * 32);
        filas_.reserve(filas_.size() + Reserva);
    }
    b.UltimoInicio.assign(static_cast<size_t>(b.Columnas), -1);
    b.UltimoBytes.assign(static_cast<size_t>(b.Columnas), 0);
    celdasFila_ = 0;
    enTramos_ = Reserva <= 0;
}

void TAlmacenFilas::CerrarFilas(int Filas)
{
    TBloque& b = *construyendo_;
    if (bloques_.isEmpty() || bloques_.constLast().get() != &b)
        bloques_.append(construyendo_);
    // The references made in one step and written in place.
    const qsizetype antes = filas_.size();
    filas_.resize(antes + Filas);
    TRefFila* r = filas_.data() + antes;
    int inicio = static_cast<int>(b.Celdas.size()) - Filas * b.Columnas;
    if (columnaClave_ >= 0 && columnaClave_ < b.Columnas) {
        // Each row's key number taken from its cell as the row is closed.
        const TCelda* clave = b.Celdas.data() + inicio + columnaClave_;
        for (int k = 0; k < Filas; ++k, inicio += b.Columnas, clave += b.Columnas)
            r[k] = TRefFila{&b, inicio, ClaveDeCelda(*clave)};
    } else {
        for (int k = 0; k < Filas; ++k, inicio += b.Columnas)
            r[k] = TRefFila{&b, inicio, kSinClave};
    }
    filaAbierta_ = nullptr;
}

void TAlmacenFilas::SeguirEnTramoNuevo()
{
    const TBloque& lleno = *construyendo_;
    const size_t columnas = static_cast<size_t>(std::max(lleno.Columnas, 1));
    const size_t filas = lleno.Celdas.size() / columnas;
    if (filas == 0) {
        construyendo_->Celdas.reserve(almacenFilas::kFilasPrimerTramo * columnas);
        construyendo_->Textos.reserve(almacenFilas::kFilasPrimerTramo * 32);
        return;
    }
    const size_t siguientes =
        std::min(filas * 2, std::max<size_t>(almacenFilas::kBytesTramo / (sizeof(TCelda) * columnas), 1));
    // The texts of the rows to come as long as the last block's, and a
    // little more, so that the buffer seldom grows.
    const size_t textos = lleno.Textos.size() / filas * siguientes + siguientes * 4;
    EmpezarBloque(lleno.Columnas, 0);
    TBloque& nuevo = *construyendo_;
    nuevo.Celdas.reserve(siguientes * columnas);
    nuevo.Textos.reserve(textos);
    almacenFilas::PrepararMemoria(nuevo.Celdas.data(), nuevo.Celdas.capacity() * sizeof(TCelda));
    almacenFilas::PrepararMemoria(nuevo.Textos.data(), nuevo.Textos.capacity());
}

void TAlmacenFilas::AnadirValor(const QVariant& Valor)
{
    if (!Valor.isValid()) {
        AnadirNulo();
        return;
    }
    TBloque& b = Construyendo();
    TCelda c;
    c.Clase = TClase::Valor;
    c.Entero = b.Valores.size();
    b.Valores.append(Valor);
    AnadirCelda(c);
}

void TAlmacenFilas::PonerValor(int Columna, const QVariant& Valor)
{
    if (!Valor.isValid())
        return; // the cell is null already
    TBloque& b = *construyendo_;
    TCelda& c = filaAbierta_[Columna];
    c.Clase = TClase::Valor;
    c.Entero = b.Valores.size();
    b.Valores.append(Valor);
}

void TAlmacenFilas::TerminarFila()
{
    TBloque& b = Construyendo();
    while (celdasFila_ < b.Columnas)
        AnadirNulo();
    if (bloques_.isEmpty() || bloques_.constLast().get() != &b)
        bloques_.append(construyendo_);
    const int inicio = static_cast<int>(b.Celdas.size()) - b.Columnas;
    filas_.append(TRefFila{&b, inicio, ClaveDeFila(b, inicio)});
    celdasFila_ = 0;
}

void TAlmacenFilas::AnadirFila(const TFila& Fila)
{
    EmpezarBloque(static_cast<int>(Fila.size()), 1);
    for (const QVariant& v : Fila)
        AnadirValor(v);
    TerminarFila();
    construyendo_.reset();
}

QVariant TAlmacenFilas::TBloque::ValorCelda(const TCelda& Celda, int Columna) const
{
    switch (Celda.Clase) {
    case TClase::Nulo:
        return QVariant();
    case TClase::Entero:
        return QVariant(static_cast<int>(Celda.Entero));
    case TClase::EnteroLargo:
        return QVariant(Celda.Entero);
    case TClase::Real:
        return QVariant(Celda.Real);
    case TClase::Valor:
        return Valores.at(Celda.Entero);
    case TClase::FechaHora:
        return QVariant(QDateTime(QDate::fromJulianDay(Celda.Entero), QTime::fromMSecsSinceStartOfDay(Celda.Bytes)));
    case TClase::Texto:
        break;
    }
    if (Celda.Bytes == 0)
        return QVariant(QString(QLatin1String("")));
    const char* texto = Textos.data() + Celda.Entero;
    if (Columna >= 0 && static_cast<size_t>(Columna) < UltimoTexto.size()) {
        // The same bytes as the text last made for this column share it.
        const qlonglong anterior = UltimoInicio[Columna];
        if (anterior == Celda.Entero
            || (anterior >= 0 && UltimoBytes[Columna] == Celda.Bytes
                && std::memcmp(Textos.data() + anterior, texto, static_cast<size_t>(Celda.Bytes)) == 0))
            return QVariant(UltimoTexto[Columna]);
        UltimoTexto[Columna] = QString::fromUtf8(texto, Celda.Bytes);
        UltimoInicio[Columna] = Celda.Entero;
        UltimoBytes[Columna] = Celda.Bytes;
        return QVariant(UltimoTexto[Columna]);
    }
    return QVariant(QString::fromUtf8(texto, Celda.Bytes));
}

int TAlmacenFilas::Columnas(int Fila) const
{
    return Fila >= 0 && Fila < filas_.size() ? filas_.at(Fila).Bloque->Columnas : 0;
}

QVariant TAlmacenFilas::Valor(int Fila, int Columna) const
{
    if (Fila < 0 || Fila >= filas_.size())
        return QVariant();
    const TRefFila& r = filas_.at(Fila);
    if (Columna < 0 || Columna >= r.Bloque->Columnas)
        return QVariant();
    return r.Bloque->ValorCelda(r.Bloque->Celdas[static_cast<size_t>(r.Inicio + Columna)], Columna);
}

TFila TAlmacenFilas::Fila(int Indice) const
{
    TFila fila;
    if (Indice < 0 || Indice >= filas_.size())
        return fila;
    const TRefFila& r = filas_.at(Indice);
    const TBloque& b = *r.Bloque;
    fila.reserve(b.Columnas);
    for (int c = 0; c < b.Columnas; ++c)
        fila.append(b.ValorCelda(b.Celdas[static_cast<size_t>(r.Inicio + c)], c));
    return fila;
}

void TAlmacenFilas::LlenarFila(int Indice, TFila& Fila) const
{
    if (Indice < 0 || Indice >= filas_.size()) {
        Fila.clear();
        return;
    }
    const TRefFila& r = filas_.at(Indice);
    r.Bloque->LlenarFila(r.Inicio, Fila);
}

void TAlmacenFilas::TBloque::LlenarFila(int Inicio, TFila& Fila) const
{
    Fila.resize(Columnas);
    QVariant* valores = Fila.data();
    for (int c = 0; c < Columnas; ++c)
        LlenarValor(Celdas[static_cast<size_t>(Inicio + c)], c, valores[c]);
}

namespace {

// Plain ASCII bytes (each its own UTF-16 unit) widened into Destino; false,
// and nothing written, when one is not. Sixteen at a time where the
// processor's vector unit is known to be there.
bool AsciiAUtf16(const char* Texto, int Bytes, char16_t* Destino)
{
    int i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= Bytes; i += 16) {
        const __m128i bloque = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Texto + i));
        if (_mm_movemask_epi8(bloque) != 0)
            return false;
    }
#endif
    unsigned char o = 0;
    for (int j = i; j < Bytes; ++j)
        o |= static_cast<unsigned char>(Texto[j]);
    if (o >= 0x80)
        return false;
    i = 0;
#if defined(__SSE2__)
    const __m128i cero = _mm_setzero_si128();
    for (; i + 16 <= Bytes; i += 16) {
        const __m128i bloque = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Texto + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(Destino + i), _mm_unpacklo_epi8(bloque, cero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(Destino + i + 8), _mm_unpackhi_epi8(bloque, cero));
    }
#endif
    for (; i < Bytes; ++i)
        Destino[i] = static_cast<unsigned char>(Texto[i]);
    return true;
}

// A number written over a value: in place when the value holds a number of
// that type already and nothing shares it (the current row, moved over
// again and again), else a new value of the type's own constructor (a row
// made anew: cheaper than setValue's generic road).
template <class T> inline void PonerEnVariante(QVariant& Valor, T Numero)
{
    if (Valor.metaType() == QMetaType::fromType<T>() && Valor.isDetached())
        *static_cast<T*>(Valor.data()) = Numero;
    else
        Valor = QVariant(Numero);
}

} // namespace

void TAlmacenFilas::TBloque::LlenarValor(const TCelda& Celda, int Columna, QVariant& Valor) const
{
    switch (Celda.Clase) {
    case TClase::Nulo:
        if (Valor.isValid())
            Valor = QVariant();
        return;
    case TClase::Entero:
        PonerEnVariante(Valor, static_cast<int>(Celda.Entero));
        return;
    case TClase::EnteroLargo:
        PonerEnVariante(Valor, Celda.Entero);
        return;
    case TClase::Real:
        PonerEnVariante(Valor, Celda.Real);
        return;
    case TClase::Valor:
        Valor = Valores.at(Celda.Entero);
        return;
    case TClase::FechaHora:
        Valor = ValorCelda(Celda, Columna);
        return;
    case TClase::Texto:
        break;
    }
    const char* texto = Textos.data() + Celda.Entero;
    const bool esCadena = Valor.typeId() == QMetaType::QString;
    const qlonglong anterior = UltimoInicio[Columna];
    if (Celda.Bytes > 0
        && (anterior == Celda.Entero
            || (anterior >= 0 && UltimoBytes[Columna] == Celda.Bytes
                && std::memcmp(Textos.data() + anterior, texto, static_cast<size_t>(Celda.Bytes)) == 0))) {
        // The column repeats the text last made (a key's leading field),
        // which the row may hold already.
        if (!esCadena
            || static_cast<const QString*>(Valor.constData())->constData() != UltimoTexto[Columna].constData())
            Valor = QVariant(UltimoTexto[Columna]);
        UltimoInicio[Columna] = Celda.Entero;
        return;
    }
    if (Celda.Bytes == 0) {
        // The empty text (not null): a row that holds one already keeps it.
        if (!esCadena || static_cast<const QString*>(Valor.constData())->isNull()
            || !static_cast<const QString*>(Valor.constData())->isEmpty())
            Valor = QVariant(QString(QLatin1String("")));
        return;
    }
    if (!esCadena) {
        Valor = ValorCelda(Celda, Columna);
        return;
    }
    // The string the row holds is rewritten: the copy kept for repeats lets
    // go of it first, so that (held by nothing else) it keeps its storage.
    UltimoTexto[Columna] = QString();
    QString& cadena = *static_cast<QString*>(Valor.data());
    cadena.resize(Celda.Bytes);
    if (!AsciiAUtf16(texto, Celda.Bytes, reinterpret_cast<char16_t*>(cadena.data()))) {
        Valor = ValorCelda(Celda, Columna);
        return;
    }
    UltimoTexto[Columna] = cadena;
    UltimoInicio[Columna] = Celda.Entero;
    UltimoBytes[Columna] = Celda.Bytes;
}

// The rows added from a store whose references keep another column's
// numbers (or none) keep none here; a store without rows takes the other's
// column.
void TAlmacenFilas::Anexar(const TAlmacenFilas& Otras)
{
    construyendo_.reset();
    const qsizetype antes = filas_.size();
    if (antes == 0)
        columnaClave_ = Otras.columnaClave_;
    filas_.append(Otras.filas_);
    if (Otras.columnaClave_ != columnaClave_)
        OlvidarClaves(antes, filas_.size());
    AnadirBloquesDe(Otras);
}

void TAlmacenFilas::AnexarFilaDe(const TAlmacenFilas& Otras, int Indice)
{
    if (Indice < 0 || Indice >= Otras.filas_.size())
        return;
    construyendo_.reset();
    if (filas_.isEmpty())
        columnaClave_ = Otras.columnaClave_;
    TRefFila r = Otras.filas_.at(Indice);
    if (Otras.columnaClave_ != columnaClave_)
        r.Clave = ClaveDeFila(*r.Bloque, r.Inicio);
    filas_.append(r);
    // Its block kept by this store too (once; rows come mostly in the
    // order of their blocks, so the last one is asked first).
    if ((bloques_.isEmpty() || bloques_.constLast().get() != r.Bloque)
        && std::none_of(bloques_.cbegin(), bloques_.cend(),
                        [&r](const std::shared_ptr<const TBloque>& Mio) { return Mio.get() == r.Bloque; })) {
        const auto b = std::find_if(Otras.bloques_.cbegin(), Otras.bloques_.cend(),
                                    [&r](const std::shared_ptr<const TBloque>& B) { return B.get() == r.Bloque; });
        if (b != Otras.bloques_.cend())
            bloques_.append(*b);
    }
}

void TAlmacenFilas::Anteponer(const TAlmacenFilas& Otras)
{
    construyendo_.reset();
    if (filas_.isEmpty())
        columnaClave_ = Otras.columnaClave_;
    filas_ = Otras.filas_ + filas_;
    if (Otras.columnaClave_ != columnaClave_)
        OlvidarClaves(0, Otras.filas_.size());
    AnadirBloquesDe(Otras);
}

int TAlmacenFilas::PrimeraConClave(int Desde, int Hasta, int Columna, qint32 Clave) const
{
    // A row is passed over by its reference alone; its cell is looked at
    // only when the reference keeps no number (a real with a fraction, a
    // number beyond 32 bits, a null, another kind).
    const TRefFila* filas = filas_.constData();
    const auto noDistinta = [&](int I) {
        const qint32 k = filas[I].Clave;
        return k == Clave || (k == kSinClave && !CeldaDistinta(filas[I], Columna, Clave, true, Clave));
    };
    int i = Desde;
#if defined(__SSE2__)
    // Four references at a time: their numbers (the last 4 bytes of each)
    // gathered into one vector and compared with the number sought and
    // with kSinClave at once; the four looked at one by one on a match.
    static_assert(sizeof(TRefFila) == 16 && offsetof(TRefFila, Clave) == 12);
    const __m128i buscada = _mm_set1_epi32(Clave);
    const __m128i sinClave = _mm_set1_epi32(kSinClave);
    for (; i + 4 <= Hasta; i += 4) {
        const auto* r = reinterpret_cast<const __m128i*>(filas + i);
        const __m128i ab = _mm_unpackhi_epi32(_mm_loadu_si128(r), _mm_loadu_si128(r + 1));
        const __m128i cd = _mm_unpackhi_epi32(_mm_loadu_si128(r + 2), _mm_loadu_si128(r + 3));
        const __m128i claves = _mm_unpackhi_epi64(ab, cd);
        const __m128i iguales =
            _mm_or_si128(_mm_cmpeq_epi32(claves, buscada), _mm_cmpeq_epi32(claves, sinClave));
        if (_mm_movemask_epi8(iguales) == 0)
            continue;
        for (int j = i; j < i + 4; ++j)
            if (noDistinta(j))
                return j;
    }
#endif
    for (; i < Hasta; ++i)
        if (noDistinta(i))
            return i;
    return Hasta;
}

void TAlmacenFilas::OlvidarClaves(qsizetype Desde, qsizetype Hasta)
{
    TRefFila* r = filas_.data();
    for (qsizetype i = Desde; i < Hasta; ++i)
        r[i].Clave = kSinClave;
}

void TAlmacenFilas::QuitarPrimeras(int N)
{
    construyendo_.reset();
    N = std::clamp(N, 0, static_cast<int>(filas_.size()));
    filas_.erase(filas_.begin(), filas_.begin() + N);
    SoltarBloquesSinFilas();
}

void TAlmacenFilas::QuitarUltimas(int N)
{
    construyendo_.reset();
    N = std::clamp(N, 0, static_cast<int>(filas_.size()));
    filas_.erase(filas_.end() - N, filas_.end());
    SoltarBloquesSinFilas();
}

void TAlmacenFilas::QuitarFila(int Indice)
{
    construyendo_.reset();
    if (Indice >= 0 && Indice < filas_.size()) {
        filas_.removeAt(Indice);
        SoltarBloquesSinFilas();
    }
}

void TAlmacenFilas::Invertir()
{
    construyendo_.reset();
    std::reverse(filas_.begin(), filas_.end());
}

void TAlmacenFilas::Reemplazar(int Indice, const TFila& Valores)
{
    if (Indice < 0 || Indice >= filas_.size())
        return;
    TAlmacenFilas una;
    una.columnaClave_ = columnaClave_;
    una.AnadirFila(Valores);
    construyendo_.reset();
    filas_[Indice] = una.filas_.first();
    AnadirBloquesDe(una);
    SoltarBloquesSinFilas();
}

void TAlmacenFilas::AnadirBloquesDe(const TAlmacenFilas& Otras)
{
    for (const std::shared_ptr<const TBloque>& b : Otras.bloques_)
        if (std::none_of(bloques_.cbegin(), bloques_.cend(),
                         [&b](const std::shared_ptr<const TBloque>& Mio) { return Mio.get() == b.get(); }))
            bloques_.append(b);
}

void TAlmacenFilas::SoltarBloquesSinFilas()
{
    if (filas_.isEmpty()) {
        bloques_.clear();
        return;
    }
    if (bloques_.size() <= 1)
        return; // the rows left refer to it
    // The blocks the rows refer to: the rows of a block mostly follow one
    // another, so few are looked up.
    QVarLengthArray<const TBloque*, 8> usados;
    const TBloque* anterior = nullptr;
    for (const TRefFila& r : std::as_const(filas_)) {
        if (r.Bloque == anterior)
            continue;
        anterior = r.Bloque;
        if (std::find(usados.cbegin(), usados.cend(), r.Bloque) == usados.cend())
            usados.append(r.Bloque);
    }
    if (usados.size() == bloques_.size())
        return;
    bloques_.removeIf([&usados](const std::shared_ptr<const TBloque>& b) {
        return std::find(usados.cbegin(), usados.cend(), b.get()) == usados.cend();
    });
}

} // namespace fw::dataset
