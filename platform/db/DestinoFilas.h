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
#include <string>

namespace fw::db {

// A cell's kind. The session writes only Entero (a whole number kept as
// int), EnteroLargo, Real and Texto (UTF-8 bytes in the row's texts); the
// reader's own are Valor (a value kept apart, by its index) and FechaHora (a
// Julian day and milliseconds since midnight). Nulo: nothing written.
enum class TClaseCelda : unsigned char { Nulo, Entero, EnteroLargo, Real, Texto, Valor, FechaHora };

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
        std::string* Textos = nullptr;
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
