#pragma once
// Rows read straight into typed cells (TDbConnection::ReadRawRowsInto): the
// session walks the engine's result once and writes each value where a
// reader that keeps rows as cells (the keyed table's row store) keeps it,
// with no row of raw values and no call per row in between. The reader says
// per column which kind of cell it keeps; a value that does not go into that
// kind as it is (a date, a number in a text column, a blob) is handed to
// the reader raw, to make of it what it makes of any value.
#include "platform/db/DbConnection.h"

#include <QtGlobal>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace fw::db {

// A cell's kind. The session writes only Entero (a whole number kept as
// int), EnteroLargo, Real and Texto (UTF-8 bytes in the row's texts); the
// reader's own are Valor (a value kept apart, by its index) and FechaHora (a
// Julian day and milliseconds since midnight). Nulo: nothing written.
enum class TClaseCelda : unsigned char { Nulo, Entero, EnteroLargo, Real, Texto, Valor, FechaHora };

// The UTF-8 bytes of a block's texts, one after another (a Texto cell keeps
// its start and length). A buffer of its own rather than a std::string: a
// block read writes a few dozen short texts, and each is copied with a look
// at the room left and a few moves, without a call per text.
class TTextosCeldas {
public:
    TTextosCeldas() = default;
    TTextosCeldas(const TTextosCeldas& Otro) { append(Otro.data(), Otro.size()); }
    TTextosCeldas(TTextosCeldas&& Otro) noexcept
        : datos_(std::exchange(Otro.datos_, nullptr)), tamano_(std::exchange(Otro.tamano_, 0)),
          capacidad_(std::exchange(Otro.capacidad_, 0))
    {
    }
    TTextosCeldas& operator=(TTextosCeldas Otro) noexcept
    {
        std::swap(datos_, Otro.datos_);
        std::swap(tamano_, Otro.tamano_);
        std::swap(capacidad_, Otro.capacidad_);
        return *this;
    }
    ~TTextosCeldas() { std::free(datos_); }

    // Never null: an empty text of an empty buffer still has a start.
    const char* data() const { return datos_ ? datos_ : ""; }
    size_t size() const { return tamano_; }
    size_t capacity() const { return capacidad_; }
    bool empty() const { return tamano_ == 0; }
    // Keeps the room.
    void clear() { tamano_ = 0; }
    void reserve(size_t Bytes)
    {
        if (Bytes > capacidad_)
            Realojar(Bytes);
    }
    void append(const char* Utf8, size_t Bytes)
    {
        if (Bytes == 0)
            return;
        if (capacidad_ - tamano_ < Bytes)
            Realojar(std::max(tamano_ + Bytes, capacidad_ * 2));
        char* destino = datos_ + tamano_;
        tamano_ += Bytes;
        // Up to 16 bytes by two moves that may overlap, each within the
        // source's and the destination's Bytes.
        if (Bytes >= 8 && Bytes <= 16) {
            Copiar<8>(destino, Utf8, Bytes);
        } else if (Bytes >= 4 && Bytes < 8) {
            Copiar<4>(destino, Utf8, Bytes);
        } else if (Bytes < 4) {
            destino[0] = Utf8[0];
            destino[Bytes / 2] = Utf8[Bytes / 2];
            destino[Bytes - 1] = Utf8[Bytes - 1];
        } else {
            std::memcpy(destino, Utf8, Bytes);
        }
    }

private:
    template <size_t N>
    static void Copiar(char* Destino, const char* Origen, size_t Bytes)
    {
        char a[N], b[N];
        std::memcpy(a, Origen, N);
        std::memcpy(b, Origen + Bytes - N, N);
        std::memcpy(Destino, a, N);
        std::memcpy(Destino + Bytes - N, b, N);
    }
    void Realojar(size_t Bytes)
    {
        void* nuevos = std::realloc(datos_, Bytes);
        if (!nuevos)
            throw std::bad_alloc();
        datos_ = static_cast<char*>(nuevos);
        capacidad_ = Bytes;
    }

    char* datos_ = nullptr;
    size_t tamano_ = 0;
    size_t capacidad_ = 0;
};

struct TCeldaFila {
    TClaseCelda Clase = TClaseCelda::Nulo;
    int Bytes = 0; // Texto: its length; FechaHora: milliseconds since midnight
    union {
        qlonglong Entero = 0; // Entero, EnteroLargo; Texto: its start in the texts; Valor: index;
                              // FechaHora: Julian day
        double Real;
    };
    static TCeldaFila DeEntero(TClaseCelda Clase, qlonglong Valor)
    {
        TCeldaFila c;
        c.Clase = Clase;
        c.Entero = Valor;
        return c;
    }
};

class TDestinoFilas {
public:
    // A row opened for writing: its cells, one a column, null each, and
    // the texts its Texto cells point into (appended to).
    struct TFilaAbierta {
        TCeldaFila* Celdas = nullptr;
        TTextosCeldas* Textos = nullptr;
    };

    // Columnas: the cells of a row; Tomas[i] (kept by pointer: it outlives
    // the destination): the kind column i keeps (Entero,
    // EnteroLargo, Real or Texto), Nulo when every value of it goes through
    // Otro.
    TDestinoFilas(int Columnas, const TClaseCelda* Tomas) : columnas_(Columnas), tomas_(Tomas) { }
    virtual ~TDestinoFilas() = default;
    TDestinoFilas(const TDestinoFilas&) = delete;
    TDestinoFilas& operator=(const TDestinoFilas&) = delete;

    int Columnas() const { return columnas_; }
    TClaseCelda Toma(int Columna) const { return tomas_[Columna]; }

    virtual TFilaAbierta AbrirFila() = 0;
    virtual void CerrarFila() = 0;
    // Filas rows opened at once, for a result whose count of rows is known:
    // row k's cells start Columnas() × k after Celdas, all sharing Textos;
    // CerrarFilas adds them, in order. Celdas null when the destination
    // takes rows one at a time only.
    virtual TFilaAbierta AbrirFilas(int /*Filas*/) { return {}; }
    virtual void CerrarFilas(int /*Filas*/) { }
    // A value of the row whose cells are Fila that the column's kind does
    // not take as it is (never a null: the cell is null already).
    virtual void Otro(const TFilaAbierta& Fila, int Columna, const TRawValue& Valor) = 0;

    // One raw value written into the open row as the column keeps it, or
    // handed to Otro: what a session that reads raw values first does.
    void Escribir(const TFilaAbierta& Fila, int Columna, const TRawValue& Valor)
    {
        TCeldaFila& c = Fila.Celdas[Columna];
        const TClaseCelda toma = tomas_[Columna];
        switch (Valor.Kind) {
        case TRawValue::TKind::Null:
            return;
        case TRawValue::TKind::Integer:
            if (toma == TClaseCelda::Entero) {
                // Narrowed as QVariant::toInt narrows it.
                c = TCeldaFila::DeEntero(TClaseCelda::Entero, static_cast<int>(Valor.Integer));
                return;
            }
            if (toma == TClaseCelda::EnteroLargo) {
                c = TCeldaFila::DeEntero(TClaseCelda::EnteroLargo, Valor.Integer);
                return;
            }
            if (toma == TClaseCelda::Real) {
                // A whole amount of a decimal column (SQLite keeps it so).
                c.Clase = TClaseCelda::Real;
                c.Real = static_cast<double>(Valor.Integer);
                return;
            }
            break;
        case TRawValue::TKind::Real:
            if (toma == TClaseCelda::Real) {
                c.Clase = TClaseCelda::Real;
                c.Real = Valor.Real;
                return;
            }
            break;
        case TRawValue::TKind::Text:
            if (toma == TClaseCelda::Texto) {
                PonerTexto(Fila, Columna, Valor.Text, Valor.Bytes);
                return;
            }
            break;
        case TRawValue::TKind::Other:
            break;
        }
        Otro(Fila, Columna, Valor);
    }

    static void PonerTexto(const TFilaAbierta& Fila, int Columna, const char* Utf8, int Bytes)
    {
        TCeldaFila& c = Fila.Celdas[Columna];
        c = TCeldaFila::DeEntero(TClaseCelda::Texto, static_cast<qlonglong>(Fila.Textos->size()));
        c.Bytes = Bytes > 0 ? Bytes : 0;
        if (c.Bytes > 0)
            Fila.Textos->append(Utf8, static_cast<size_t>(c.Bytes));
    }

private:
    int columnas_;
    const TClaseCelda* tomas_;
};

// A row of raw values written into a new row of the destination.
inline void EscribirFilaCruda(TDestinoFilas& Destino, const TRawValue* Valores)
{
    const TDestinoFilas::TFilaAbierta fila = Destino.AbrirFila();
    const int n = Destino.Columnas();
    for (int i = 0; i < n; ++i)
        Destino.Escribir(fila, i, Valores[i]);
    Destino.CerrarFila();
}

} // namespace fw::db
