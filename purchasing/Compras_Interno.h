#pragma once
// Small readings the purchasing routines share: a value as a number or a
// date, and the first value of a statement on the company connection.
#include "platform/db/DbConnection.h"
#include "platform/db/ValoresLeidos.h"

#include <QDateTime>
#include <QVariant>

namespace compras {

inline double Numero(const QVariant& Valor)
{
    return fw::db::NumeroDeValor(Valor);
}

// Null or not a date gives the empty (invalid) date.
inline QDateTime Fecha(const QVariant& Valor)
{
    return fw::db::FechaDeValor(Valor);
}

// The first column of the first row (invalid when none); *Correcta false
// when the statement failed.
inline QVariant Primero(fw::db::TDbConnection& Conexion, const QString& Sql, const QVariantList& Valores,
                        bool* Correcta = nullptr)
{
    QVariant valor;
    bool leido = false;
    const bool ok = Conexion.ReadRows(Sql, Valores, 1, [&](const QVariant* v) {
        if (!leido)
            valor = v[0];
        leido = true;
    });
    if (Correcta)
        *Correcta = ok;
    return valor;
}

// The decimals of a currency as stored now (a currency added since the
// program started counts too); Defecto when MONEDA lacks it.
inline int DecimalesMoneda(fw::db::TDbConnection& Conexion, int CodigoMoneda, int Defecto)
{
    const QVariant d =
        Primero(Conexion, QStringLiteral("SELECT Decimales FROM MONEDA WHERE Codigo = ?"), {CodigoMoneda});
    return d.isValid() ? static_cast<int>(Numero(d)) : Defecto;
}

} // namespace compras
