#include "platform/dataset/AlmacenFilas.h"

#include <algorithm>
#include <cstring>

namespace fw::dataset {

void TAlmacenFilas::clear()
{
    filas_.clear();
    construyendo_.reset();
    celdasFila_ = 0;
}

void TAlmacenFilas::EmpezarBloque(int Columnas, int Reserva)
{
    construyendo_ = std::make_shared<TBloque>();
    construyendo_->Columnas = std::max(Columnas, 0);
    if (Reserva > 0) {
        construyendo_->Celdas.reserve(static_cast<size_t>(Reserva) * construyendo_->Columnas);
        // Room for a few short texts per row; longer ones grow the buffer.
        construyendo_->Textos.reserve(static_cast<size_t>(Reserva) * 32);
        filas_.reserve(filas_.size() + Reserva);
    }
    construyendo_->UltimoTexto.resize(construyendo_->Columnas);
    construyendo_->UltimoInicio.assign(construyendo_->Columnas, -1);
    construyendo_->UltimoBytes.assign(construyendo_->Columnas, 0);
    celdasFila_ = 0;
}

TAlmacenFilas::TBloque& TAlmacenFilas::Construyendo()
{
    if (!construyendo_)
        EmpezarBloque(0);
    return *construyendo_;
}

void TAlmacenFilas::AnadirCelda(const TCelda& Celda)
{
    TBloque& b = Construyendo();
    if (celdasFila_ >= b.Columnas)
        return; // beyond the block's columns: not kept
    b.Celdas.push_back(Celda);
    ++celdasFila_;
}

void TAlmacenFilas::AnadirNulo()
{
    AnadirCelda(TCelda{});
}

void TAlmacenFilas::AnadirEntero(int Valor)
{
    TCelda c;
    c.Clase = TClase::Entero;
    c.Entero = Valor;
    AnadirCelda(c);
}

void TAlmacenFilas::AnadirEnteroLargo(qlonglong Valor)
{
    TCelda c;
    c.Clase = TClase::EnteroLargo;
    c.Entero = Valor;
    AnadirCelda(c);
}

void TAlmacenFilas::AnadirReal(double Valor)
{
    TCelda c;
    c.Clase = TClase::Real;
    c.Real = Valor;
    AnadirCelda(c);
}

void TAlmacenFilas::AnadirTexto(const char* Utf8, int Bytes)
{
    TBloque& b = Construyendo();
    TCelda c;
    c.Clase = TClase::Texto;
    c.Entero = static_cast<qlonglong>(b.Textos.size());
    c.Bytes = std::max(Bytes, 0);
    if (c.Bytes > 0)
        b.Textos.append(Utf8, static_cast<size_t>(c.Bytes));
    AnadirCelda(c);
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

void TAlmacenFilas::TerminarFila()
{
    TBloque& b = Construyendo();
    while (celdasFila_ < b.Columnas)
        AnadirNulo();
    filas_.append(TRefFila{construyendo_, static_cast<int>(b.Celdas.size()) - b.Columnas});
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

void TAlmacenFilas::Anexar(const TAlmacenFilas& Otras)
{
    construyendo_.reset();
    filas_.append(Otras.filas_);
}

void TAlmacenFilas::Anteponer(const TAlmacenFilas& Otras)
{
    construyendo_.reset();
    filas_ = Otras.filas_ + filas_;
}

void TAlmacenFilas::QuitarPrimeras(int N)
{
    construyendo_.reset();
    N = std::clamp(N, 0, static_cast<int>(filas_.size()));
    filas_.erase(filas_.begin(), filas_.begin() + N);
}

void TAlmacenFilas::QuitarUltimas(int N)
{
    construyendo_.reset();
    N = std::clamp(N, 0, static_cast<int>(filas_.size()));
    filas_.erase(filas_.end() - N, filas_.end());
}

void TAlmacenFilas::QuitarFila(int Indice)
{
    construyendo_.reset();
    if (Indice >= 0 && Indice < filas_.size())
        filas_.removeAt(Indice);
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
    una.AnadirFila(Valores);
    construyendo_.reset();
    filas_[Indice] = una.filas_.first();
}

} // namespace fw::dataset
