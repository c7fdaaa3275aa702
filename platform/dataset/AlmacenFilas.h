#pragma once
// Rows held in the engine's own types, for a dataset that reads its rows in
// blocks and shows one at a time (the keyed table).
//
// A block read from the engine is kept as one array of typed cells (integer,
// real, text as its UTF-8 bytes, or a QVariant for anything else) and one
// buffer for the texts of all its rows: reading a block of fifty rows costs
// a few allocations instead of one per row and one per text. A row becomes a
// TFila (QVariant per value, QString per text) only when it is asked for,
// which is the current row and the rows a search or a grid looks at.
//
// The rows are a sequence of references into shared blocks, so appending,
// prepending, dropping rows at either end, reversing and copying the whole
// store move references, never values; a block goes when no row refers to it.
#include "platform/dataset/DataSet.h"
#include "platform/db/DestinoFilas.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace fw::dataset {

class TFilaRetenida;

// Where the cells of a block live: a small array as any other, and a large
// one (a block of a read of every row, about 2 MiB) in memory of its own,
// aligned and sized to the system's large pages and offered to it as such,
// so that the system hands it over in one step instead of one per 4 KiB
// page as the rows are written.
void* PedirMemoriaCeldas(size_t Bytes);
void SoltarMemoriaCeldas(void* Memoria, size_t Bytes) noexcept;

template <typename T>
struct TAsignadorCeldas {
    using value_type = T;
    TAsignadorCeldas() = default;
    template <typename U>
    TAsignadorCeldas(const TAsignadorCeldas<U>&) noexcept
    {
    }
    T* allocate(size_t N) { return static_cast<T*>(PedirMemoriaCeldas(N * sizeof(T))); }
    void deallocate(T* P, size_t N) noexcept { SoltarMemoriaCeldas(P, N * sizeof(T)); }
    // A cell made by the array's resize (the cells of the rows opened, null
    // each until written) is zeroed whole, padding included: one wide store
    // instead of one per member. All zero is the null cell.
    template <typename U, typename... A>
    void construct(U* P, A&&... Args)
    {
        if constexpr (sizeof...(A) == 0 && std::is_same_v<U, fw::db::TCeldaFila>) {
            static_assert(std::is_trivially_copyable_v<U> && fw::db::TClaseCelda::Nulo == fw::db::TClaseCelda{});
            std::memset(static_cast<void*>(P), 0, sizeof(U));
        } else {
            ::new (static_cast<void*>(P)) U(std::forward<A>(Args)...);
        }
    }
    template <typename U>
    bool operator==(const TAsignadorCeldas<U>&) const noexcept
    {
        return true;
    }
};

class TAlmacenFilas {
public:
    TAlmacenFilas() = default;
    TAlmacenFilas(const TAlmacenFilas&) = default;
    TAlmacenFilas(TAlmacenFilas&&) noexcept = default;
    TAlmacenFilas& operator=(const TAlmacenFilas&) = default;
    TAlmacenFilas& operator=(TAlmacenFilas&& Otro) noexcept;
    // The list of the rows' references and the list of the blocks, when
    // nothing else shares them, are kept (empty) for the next store of this
    // thread that reads a block.
    ~TAlmacenFilas();

    qsizetype size() const { return filas_.size(); }
    bool isEmpty() const { return filas_.isEmpty(); }
    void clear();

    // The column whose whole numbers each row's reference keeps beside it
    // (-1, none: the default), given before the rows are added: a search
    // among the rows for a number of that column (PrimeraNoDistinta) walks
    // the references alone, without a look at the cells. Set by a reader
    // that knows which column its searches walk (a table's first number
    // column of its key); the rows already held keep what they have.
    void FijarColumnaClave(int Columna) { columnaClave_ = Columna; }
    int ColumnaClave() const { return columnaClave_; }

    // ---- Building: a new block of rows of Columnas values each ----
    // Rows are added value by value, in column order; TerminarFila closes a
    // row (its missing values read as null). Reserva: rows expected.
    // (The adders are inline: a block of a thousand rows calls them for
    // every value.)
    void EmpezarBloque(int Columnas, int Reserva = 0);
    void AnadirNulo() { AnadirCelda(TCelda{}); }
    // Read as a QVariant of type int (the dataset's integer fields).
    void AnadirEntero(int Valor) { AnadirCelda(TCelda::DeEntero(TClase::Entero, Valor)); }
    void AnadirEnteroLargo(qlonglong Valor) { AnadirCelda(TCelda::DeEntero(TClase::EnteroLargo, Valor)); }
    // A local date and time kept as its Julian day and milliseconds since
    // midnight: read as the QDateTime(QDate, QTime) they make, which must
    // show that very day and time (the reader checks it once per text).
    void AnadirFechaHora(qlonglong DiaJuliano, int MsDia)
    {
        TCelda c = TCelda::DeEntero(TClase::FechaHora, DiaJuliano);
        c.Bytes = MsDia;
        AnadirCelda(c);
    }
    void AnadirReal(double Valor)
    {
        TCelda c;
        c.Clase = TClase::Real;
        c.Real = Valor;
        AnadirCelda(c);
    }
    // UTF-8 bytes, copied; the value reads as a non-null QString ("" when
    // Bytes is 0).
    void AnadirTexto(const char* Utf8, int Bytes)
    {
        TBloque& b = Construyendo();
        TCelda c = TCelda::DeEntero(TClase::Texto, static_cast<qlonglong>(b.Textos.size()));
        c.Bytes = Bytes > 0 ? Bytes : 0;
        if (c.Bytes > 0)
            b.Textos.append(Utf8, static_cast<size_t>(c.Bytes));
        AnadirCelda(c);
    }
    void AnadirValor(const QVariant& Valor);
    void TerminarFila();

    // A whole row written in place: AbrirFila makes room for all its cells
    // at once (each null until written), the Poner… write a cell by its
    // column, in any order, and CerrarFila adds the row. A reader that knows
    // every column of the row (a block read from the engine) writes it so,
    // without a check per cell. Between AbrirFila and CerrarFila no other
    // adder is called.
    //
    // A block begun without a count of rows (a read of every row) is kept
    // as a chain of blocks of bounded size, each made with room for all its
    // rows: the cells are written once where they stay, never moved to a
    // larger array as it fills, and no room is made that no row takes.
    void AbrirFila()
    {
        if (enTramos_ && construyendo_
            && construyendo_->Celdas.size() + static_cast<size_t>(construyendo_->Columnas)
                   > construyendo_->Celdas.capacity())
            SeguirEnTramoNuevo();
        TBloque& b = Construyendo();
        celdasFila_ = 0;
        b.Celdas.resize(b.Celdas.size() + static_cast<size_t>(b.Columnas));
        filaAbierta_ = b.Celdas.data() + (b.Celdas.size() - static_cast<size_t>(b.Columnas));
    }
    void PonerEntero(int Columna, int Valor) { filaAbierta_[Columna] = TCelda::DeEntero(TClase::Entero, Valor); }
    void PonerEnteroLargo(int Columna, qlonglong Valor)
    {
        filaAbierta_[Columna] = TCelda::DeEntero(TClase::EnteroLargo, Valor);
    }
    void PonerReal(int Columna, double Valor)
    {
        TCelda& c = filaAbierta_[Columna];
        c.Clase = TClase::Real;
        c.Real = Valor;
    }
    void PonerFechaHora(int Columna, qlonglong DiaJuliano, int MsDia)
    {
        TCelda& c = filaAbierta_[Columna];
        c = TCelda::DeEntero(TClase::FechaHora, DiaJuliano);
        c.Bytes = MsDia;
    }
    void PonerTexto(int Columna, const char* Utf8, int Bytes)
    {
        fw::db::TTextosCeldas& textos = construyendo_->Textos;
        TCelda& c = filaAbierta_[Columna];
        c = TCelda::DeEntero(TClase::Texto, static_cast<qlonglong>(textos.size()));
        c.Bytes = Bytes > 0 ? Bytes : 0;
        if (c.Bytes > 0)
            textos.append(Utf8, static_cast<size_t>(c.Bytes));
    }
    void PonerValor(int Columna, const QVariant& Valor);
    void CerrarFila()
    {
        TBloque& b = *construyendo_;
        if (bloques_.isEmpty() || bloques_.constLast().get() != &b)
            bloques_.append(construyendo_);
        const int inicio = static_cast<int>(b.Celdas.size()) - b.Columnas;
        filas_.append(TRefFila{&b, inicio, ClaveDeFila(b, inicio)});
        filaAbierta_ = nullptr;
    }
    // Filas whole rows opened at once in a block begun with a count of
    // rows: their cells (null each) follow one another from the pointer
    // returned, and CerrarFilas adds them; null, nothing opened, in a chain
    // of blocks (a read of every row), which opens its rows one at a time.
    fw::db::TCeldaFila* AbrirFilas(int Filas)
    {
        if (enTramos_ || Filas <= 0)
            return nullptr;
        TBloque& b = Construyendo();
        const size_t antes = b.Celdas.size();
        b.Celdas.resize(antes + static_cast<size_t>(Filas) * static_cast<size_t>(b.Columnas));
        filaAbierta_ = b.Celdas.data() + antes;
        return filaAbierta_;
    }
    void CerrarFilas(int Filas);
    // A whole row given as values (a row written by the program).
    void AnadirFila(const TFila& Fila);

    // ---- Reading ----
    int Columnas(int Fila) const;
    // The value at a row and column; null out of range.
    QVariant Valor(int Fila, int Columna) const;
    // A value looked at where it is kept, without making a QVariant: a text
    // as its UTF-8 bytes, a whole number or real as a double. False when the
    // cell holds something else (or lies out of range).
    bool TextoEnSitio(int Fila, int Columna, const char*& Utf8, int& Bytes) const;
    bool NumeroEnSitio(int Fila, int Columna, double& Valor) const;
    // A null, a whole number, a real or a text where it is kept; false for
    // any other value (kept as a QVariant) or out of range.
    bool ValorEnSitio(int Fila, int Columna, TValorEnSitio& Valor) const;
    // The first row from Desde up to Hasta (not included) whose cell at
    // Columna is not a number other than Valor: a number equal to it, or a
    // cell of another kind, which the caller must look at; Hasta when there
    // is none. The rows' number column walked without a look per row.
    int PrimeraNoDistinta(int Desde, int Hasta, int Columna, double Valor) const;
    TFila Fila(int Indice) const;
    // The row at Indice written over Fila, one value per column: a row that
    // is not shared keeps its storage, and a text column's string is
    // rewritten in place when nothing else holds it, so a dataset that shows
    // one row after another allocates nothing per move. Out of range: empty.
    void LlenarFila(int Indice, TFila& Fila) const;
    // The row at Indice held by reference to its block, to be read later
    // whatever the store does meanwhile (a block never changes once built);
    // false, and Fila let go, out of range.
    bool Retener(int Indice, TFilaRetenida& Fila) const;

    // ---- Rearranging (references only) ----
    void Anexar(const TAlmacenFilas& Otras);
    // Row Indice of Otras added after these rows, by reference (nothing
    // out of range).
    void AnexarFilaDe(const TAlmacenFilas& Otras, int Indice);
    void Anteponer(const TAlmacenFilas& Otras);
    void QuitarPrimeras(int N);
    void QuitarUltimas(int N);
    void QuitarFila(int Indice);
    void Invertir();
    // The row at Indice becomes Valores.
    void Reemplazar(int Indice, const TFila& Valores);

    // A block read straight from the engine (TDbConnection::ReadRawRowsInto):
    // each row opened and closed as AbrirFila and CerrarFila do, its cells
    // written by the session; what the columns' kinds do not take as it is
    // goes to the reader's Otro, which writes it with the Poner… above.
    class TDestino : public fw::db::TDestinoFilas {
    public:
        TDestino(TAlmacenFilas& Filas, int Columnas, const fw::db::TClaseCelda* Tomas)
            : TDestinoFilas(Columnas, Tomas), filas_(Filas)
        {
        }
        TFilaAbierta AbrirFila() override
        {
            filas_.AbrirFila();
            return {filas_.filaAbierta_, &filas_.construyendo_->Textos};
        }
        void CerrarFila() override { filas_.CerrarFila(); }
        TFilaAbierta AbrirFilas(int Filas) override
        {
            fw::db::TCeldaFila* celdas = filas_.AbrirFilas(Filas);
            return {celdas, celdas ? &filas_.construyendo_->Textos : nullptr};
        }
        void CerrarFilas(int Filas) override { filas_.CerrarFilas(Filas); }
        // The row's value written by the reader's Valor with the Poner… of
        // the store, on that row.
        void Otro(const TFilaAbierta& Fila, int Columna, const fw::db::TRawValue& V) final
        {
            filas_.filaAbierta_ = Fila.Celdas;
            Valor(Columna, V);
        }
        virtual void Valor(int Columna, const fw::db::TRawValue& Valor) = 0;

    protected:
        TAlmacenFilas& filas_;
    };

private:
    // A cell: its kind, a length and a whole number or a real (the layout
    // the engine's session writes a block read into).
    using TClase = fw::db::TClaseCelda;
    using TCelda = fw::db::TCeldaFila;

    struct TBloque {
        int Columnas = 0;
        std::vector<TCelda, TAsignadorCeldas<TCelda>> Celdas;
        fw::db::TTextosCeldas Textos;
        QList<QVariant> Valores;
        // The text last made of each column: a key column repeats its text
        // row after row, and a repeated one shares the string.
        mutable std::vector<QString> UltimoTexto;
        mutable std::vector<qlonglong> UltimoInicio;
        mutable std::vector<int> UltimoBytes;
        QVariant ValorCelda(const TCelda& Celda, int Columna) const;
        void LlenarValor(const TCelda& Celda, int Columna, QVariant& Valor) const;
        // The row whose first cell is Inicio written over Fila.
        void LlenarFila(int Inicio, TFila& Fila) const;
        inline bool ValorEnSitio(int Inicio, int Columna, TValorEnSitio& Valor) const;
    };
    friend class TFilaRetenida;
    // The number a row's reference keeps of its key column when that cell
    // holds no whole number within 32 bits (or the store has no key column):
    // the cell must be looked at.
    static constexpr qint32 kSinClave = std::numeric_limits<qint32>::min();
    // A row: its block, kept alive by the store's list of blocks (no count
    // moved per row), its first cell, and its key column's whole number
    // (in the room the pointer's alignment leaves: the reference stays 16
    // bytes), kSinClave when there is none.
    struct TRefFila {
        const TBloque* Bloque = nullptr;
        int Inicio = 0;
        qint32 Clave = kSinClave;
    };
    // A cell's whole number as a row's reference keeps it: a whole number,
    // or a real with no fraction, from -2^31 + 1 to 2^31 - 1; kSinClave for
    // anything else.
    static qint32 ClaveDeCelda(const TCelda& Celda)
    {
        if (Celda.Clase == TClase::Entero || Celda.Clase == TClase::EnteroLargo) {
            // Within 32 bits (kSinClave itself reads as none).
            const qint32 corto = static_cast<qint32>(Celda.Entero);
            return Celda.Entero == corto ? corto : kSinClave;
        }
        if (Celda.Clase == TClase::Real && Celda.Real > static_cast<double>(kSinClave)
            && Celda.Real <= static_cast<double>(std::numeric_limits<qint32>::max())) {
            const qint32 k = static_cast<qint32>(Celda.Real);
            if (static_cast<double>(k) == Celda.Real)
                return k;
        }
        return kSinClave;
    }
    qint32 ClaveDeFila(const TBloque& Bloque, int Inicio) const
    {
        return columnaClave_ >= 0 && columnaClave_ < Bloque.Columnas
                   ? ClaveDeCelda(Bloque.Celdas[static_cast<size_t>(Inicio + columnaClave_)])
                   : kSinClave;
    }
    // The cell of a row at Columna is a number other than Valor (Entero:
    // Valor is a whole number below 2^53, Buscado); PrimeraNoDistinta's
    // look at a cell.
    static bool CeldaDistinta(const TRefFila& Fila, int Columna, double Valor, bool Entero, qlonglong Buscado)
    {
        if (Columna >= Fila.Bloque->Columnas)
            return false;
        const TCelda& c = Fila.Bloque->Celdas[static_cast<size_t>(Fila.Inicio + Columna)];
        if (c.Clase == TClase::Entero || c.Clase == TClase::EnteroLargo)
            return Entero ? c.Entero != Buscado : static_cast<double>(c.Entero) != Valor;
        if (c.Clase == TClase::Real)
            return c.Real != Valor;
        return false;
    }

    struct TReserva;
    static TReserva& ReservaDelHilo();
    // Guardados: the thread's reserve, to take a kept block's arrays from;
    // null for a block of its own.
    static std::shared_ptr<TBloque> BloqueNuevo(int Columnas, TReserva* Guardados);
    void GuardarLista() noexcept;
    // The block being built is full (or has no room yet): room made for its
    // first rows, or the next block of the chain begun, twice as many rows
    // as the last up to about 2 MiB of cells, its texts' room from the last one's.
    void SeguirEnTramoNuevo();
    // Other's blocks added to this store's (those it has not yet); the
    // blocks no row refers to any more let go.
    void AnadirBloquesDe(const TAlmacenFilas& Otras);
    // The references from Desde up to Hasta keep no key number.
    void OlvidarClaves(qsizetype Desde, qsizetype Hasta);
    // PrimeraNoDistinta for a number of the key column whose references
    // keep the rows' numbers, Clave (not kSinClave).
    int PrimeraConClave(int Desde, int Hasta, int Columna, qint32 Clave) const;
    void SoltarBloquesSinFilas();
    // The cell at a row and column; null out of range.
    const TCelda* CeldaEn(int Fila, int Columna) const;
    TBloque& Construyendo()
    {
        if (!construyendo_)
            EmpezarBloque(0);
        return *construyendo_;
    }
    Q_ALWAYS_INLINE void AnadirCelda(const TCelda& Celda)
    {
        TBloque& b = Construyendo();
        if (celdasFila_ >= b.Columnas)
            return; // beyond the block's columns: not kept
        b.Celdas.push_back(Celda);
        ++celdasFila_;
    }

    QList<TRefFila> filas_;
    // The blocks the rows refer to, each once.
    QList<std::shared_ptr<const TBloque>> bloques_;
    // The block being built and how many cells its open row has.
    std::shared_ptr<TBloque> construyendo_;
    int celdasFila_ = 0;
    // The row opened by AbrirFila, its cells in the block being built.
    TCelda* filaAbierta_ = nullptr;
    // The block being built was begun without a count of rows: AbrirFila
    // goes on in a new block when it is full.
    bool enTramos_ = false;
    // The column whose whole numbers the rows' references keep (-1: none).
    int columnaClave_ = -1;
};

// The look at a cell in place is inline: a key search among the rows held
// asks it of every held row.
inline const TAlmacenFilas::TCelda* TAlmacenFilas::CeldaEn(int Fila, int Columna) const
{
    if (Fila < 0 || Fila >= filas_.size())
        return nullptr;
    const TRefFila& r = filas_.at(Fila);
    if (Columna < 0 || Columna >= r.Bloque->Columnas)
        return nullptr;
    return &r.Bloque->Celdas[static_cast<size_t>(r.Inicio + Columna)];
}

inline bool TAlmacenFilas::TextoEnSitio(int Fila, int Columna, const char*& Utf8, int& Bytes) const
{
    const TCelda* c = CeldaEn(Fila, Columna);
    if (!c || c->Clase != TClase::Texto)
        return false;
    Utf8 = filas_.at(Fila).Bloque->Textos.data() + c->Entero;
    Bytes = c->Bytes;
    return true;
}

inline bool TAlmacenFilas::NumeroEnSitio(int Fila, int Columna, double& Valor) const
{
    const TCelda* c = CeldaEn(Fila, Columna);
    if (!c)
        return false;
    switch (c->Clase) {
    case TClase::Entero:
    case TClase::EnteroLargo:
        Valor = static_cast<double>(c->Entero);
        return true;
    case TClase::Real:
        Valor = c->Real;
        return true;
    default:
        return false;
    }
}

inline int TAlmacenFilas::PrimeraNoDistinta(int Desde, int Hasta, int Columna, double Valor) const
{
    Desde = std::max(Desde, 0);
    Hasta = std::min<int>(Hasta, static_cast<int>(filas_.size()));
    if (Desde < Hasta && Columna < 0)
        return Desde;
    const TRefFila* filas = filas_.constData();
    // A whole number sought (a key's usual number) is compared with a whole
    // number cell as a whole number: below 2^53 both are exact doubles, so
    // the answer is the comparison of their doubles, without a conversion.
    const bool entero = Valor > -9007199254740992.0 && Valor < 9007199254740992.0
                        && Valor == static_cast<double>(static_cast<qlonglong>(Valor));
    const qlonglong buscado = entero ? static_cast<qlonglong>(Valor) : 0;
    if (entero && Columna == columnaClave_ && buscado > kSinClave && buscado <= std::numeric_limits<qint32>::max()) {
        return PrimeraConClave(Desde, Hasta, Columna, static_cast<qint32>(buscado));
    }
    // The rows of one block follow one another: the block's column is
    // looked up once for them all.
    const TBloque* bloque = nullptr;
    const TCelda* columna = nullptr;
    for (int i = Desde; i < Hasta; ++i) {
        const TRefFila& r = filas[i];
        if (r.Bloque != bloque) {
            bloque = r.Bloque;
            if (Columna >= bloque->Columnas)
                return i;
            columna = bloque->Celdas.data() + Columna;
        }
        const TCelda& c = columna[r.Inicio];
        if (c.Clase == TClase::Entero || c.Clase == TClase::EnteroLargo) {
            if (entero ? c.Entero == buscado : static_cast<double>(c.Entero) == Valor)
                return i;
        } else if (c.Clase == TClase::Real) {
            if (c.Real == Valor)
                return i;
        } else {
            return i;
        }
    }
    return Hasta;
}

inline bool TAlmacenFilas::TBloque::ValorEnSitio(int Inicio, int Columna, TValorEnSitio& Valor) const
{
    if (Columna < 0 || Columna >= Columnas)
        return false;
    const TCelda* c = &Celdas[static_cast<size_t>(Inicio + Columna)];
    switch (c->Clase) {
    case TClase::Nulo:
        Valor.Clase = TValorEnSitio::TClase::Nulo;
        return true;
    case TClase::Entero:
    case TClase::EnteroLargo:
        Valor.Clase = TValorEnSitio::TClase::Entero;
        Valor.Entero = c->Entero;
        return true;
    case TClase::Real:
        Valor.Clase = TValorEnSitio::TClase::Real;
        Valor.Real = c->Real;
        return true;
    case TClase::Texto:
        Valor.Clase = TValorEnSitio::TClase::Texto;
        Valor.Utf8 = Textos.data() + c->Entero;
        Valor.Bytes = c->Bytes;
        return true;
    case TClase::FechaHora:
        Valor.Clase = TValorEnSitio::TClase::FechaHora;
        Valor.Entero = c->Entero;
        Valor.MsDia = c->Bytes;
        return true;
    default:
        return false;
    }
}

inline bool TAlmacenFilas::ValorEnSitio(int Fila, int Columna, TValorEnSitio& Valor) const
{
    if (Fila < 0 || Fila >= filas_.size())
        return false;
    const TRefFila& r = filas_.at(Fila);
    return r.Bloque->ValorEnSitio(r.Inicio, Columna, Valor);
}

// A row of a store held by reference (TAlmacenFilas::Retener): the dataset
// keeps the row it stands on so and reads it into its values only when a
// value is asked for through it; a listing that prints from the cells in
// place never pays for that row.
class TFilaRetenida {
public:
    bool Valida() const { return bloque_ != nullptr; }
    void Soltar() { bloque_.reset(); }
    // The row written over Fila, as TAlmacenFilas::LlenarFila writes it.
    void Llenar(TFila& Fila) const
    {
        if (bloque_)
            bloque_->LlenarFila(inicio_, Fila);
        else
            Fila.clear();
    }
    bool ValorEnSitio(int Columna, TValorEnSitio& Valor) const
    {
        return bloque_ && bloque_->ValorEnSitio(inicio_, Columna, Valor);
    }

private:
    friend class TAlmacenFilas;
    std::shared_ptr<const TAlmacenFilas::TBloque> bloque_;
    int inicio_ = 0;
};

inline bool TAlmacenFilas::Retener(int Indice, TFilaRetenida& Fila) const
{
    if (Indice < 0 || Indice >= filas_.size()) {
        Fila.Soltar();
        return false;
    }
    const TRefFila& r = filas_.at(Indice);
    // The rows of one block follow one another: the block held already is
    // not taken again (no count to move).
    if (Fila.bloque_.get() != r.Bloque) {
        const auto b = std::find_if(bloques_.cbegin(), bloques_.cend(),
                                    [&r](const std::shared_ptr<const TBloque>& B) { return B.get() == r.Bloque; });
        if (b == bloques_.cend()) {
            Fila.Soltar();
            return false;
        }
        Fila.bloque_ = *b;
    }
    Fila.inicio_ = r.Inicio;
    return true;
}

} // namespace fw::dataset
