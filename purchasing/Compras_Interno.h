#pragma once
// Small readings the purchasing routines share: a value as a number or a
// date, and the first value of a statement on the company connection.
#include "helpers/Referencias.h"
#include "platform/db/DbConnection.h"
#include "platform/db/InsercionFilas.h"
#include "platform/db/ValoresLeidos.h"
#include "warehouse/FuncionesPedidos.h"

#include <QDateTime>
#include <QVariant>

#include <algorithm>
#include <functional>

namespace compras {

// What the user may type over what the article or a price agreement gives
// a purchase line (its price, discounts and descriptions): the line's
// lookups leave a value typed there as it is until the line is stored or
// cancelled, however the line is written.
inline bool CampoTecleableLinea(const QString& Campo)
{
    for (const char* nombre : {"Precio", "Dto1", "Dto2", "Dto3", "Descripcion", "DescripcionAmpliada"})
        if (Campo.compare(QLatin1String(nombre), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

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

// The first row's Columnas values (empty when none).
inline QVariantList Fila(fw::db::TDbConnection& Conexion, const QString& Sql, const QVariantList& Valores,
                         int Columnas)
{
    QVariantList fila;
    Conexion.ReadRows(Sql, Valores, Columnas, [&](const QVariant* v) {
        if (fila.isEmpty())
            for (int i = 0; i < Columnas; ++i)
                fila << v[i];
    });
    return fila;
}

// The decimals of a currency as stored now (a currency added since the
// program started counts too); Defecto when MONEDA lacks it.
// Runs Paso over Valores a few hundred at a time: each time with the
// "?, ?, …" of an IN list and its values (padded as fw::db::ListaValores
// pads them). False as soon as a step answers false.
inline bool PorListas(const QList<int>& Valores,
                      const std::function<bool(const QString& Lista, const QVariantList& Valores)>& Paso)
{
    constexpr qsizetype kPorSentencia = 512;
    for (qsizetype desde = 0; desde < Valores.size(); desde += kPorSentencia) {
        QVariantList valores;
        for (qsizetype i = desde; i < std::min(Valores.size(), desde + kPorSentencia); ++i)
            valores << Valores.at(i);
        const QString lista = fw::db::ListaValores(valores);
        if (!Paso(lista, valores))
            return false;
    }
    return true;
}

inline int DecimalesMoneda(fw::db::TDbConnection& Conexion, int CodigoMoneda, int Defecto)
{
    return fw::funciones::DecimalesMonedaRegistrada(Conexion, CodigoMoneda).value_or(Defecto);
}

// The highest number of Campo in Tabla (within Desde..Hasta when Hasta is
// not 0) plus one; Desde plus one when none; -1 when the statement fails.
inline int SiguienteNumero(fw::db::TDbConnection& C, const QString& Tabla, const QString& Campo, qlonglong Desde,
                           qlonglong Hasta)
{
    QString sql = QStringLiteral("SELECT MAX(") + Campo + QStringLiteral(") FROM ") + Tabla;
    QVariantList valores;
    if (Hasta > 0) {
        sql += QStringLiteral(" WHERE ") + Campo + QStringLiteral(" BETWEEN ? AND ?");
        valores << Desde << Hasta;
    }
    bool ok = false;
    const QVariant v = Primero(C, sql, valores, &ok);
    if (!ok)
        return -1;
    return v.isNull() || !v.isValid() ? static_cast<int>(Desde + 1) : static_cast<int>(v.toLongLong() + 1);
}

// The component of the work-order operation a reference "OF:order/sequence"
// names; empty when there is none (the queries show a subcontracted line
// as that article).
inline QString ComponenteOperacion(fw::db::TDbConnection& Conexion, const QString& Referencia)
{
    QString orden, secuencia;
    ParteReferencia(QStringLiteral("OF"), Referencia, orden);
    ParteReferencia(QStringLiteral("SEC"), Referencia, secuencia);
    bool ok1 = false, ok2 = false;
    const int o = orden.trimmed().toInt(&ok1);
    const int s = secuencia.trimmed().toInt(&ok2);
    if (!ok1 || !ok2)
        return QString();
    return Primero(Conexion,
                   QStringLiteral("SELECT CodigoComponente FROM OORDEN WHERE NumeroOrden = ? AND NumeroSecuencia = ?"),
                   {o, s})
        .toString()
        .trimmed();
}

} // namespace compras
