#pragma once
// What the warehouse module's stock, lot and inventory queries share: the
// statements they run on the company connection (silently: a query that
// fails counts as finding nothing, and says so to its caller through a
// flag), values read from their rows, and the conditions of one movement
// field compared with a value, where an empty value also matches a row
// that has none (empty or null).
#include "data/ContextoDatos.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDatabase.h"
#include "platform/db/DbConnection.h"
#include "platform/db/ValoresLeidos.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>

namespace consultasAlmacen {

inline QList<QVariantList> Filas(QObject* Propietario, const QString& SentenciaSQL, const QVariantList& Valores,
                                 bool* Correcta = nullptr)
{
    if (Correcta)
        *Correcta = false;
    if (!ModuloDatos)
        return {};
    return ModuloDatos->FilasSentencia(SentenciaSQL, Valores, QStringLiteral("Open,Silencio"), Propietario, Correcta);
}

// The first column of the first row; invalid when there is none.
inline QVariant Valor(QObject* Propietario, const QString& SentenciaSQL, const QVariantList& Valores,
                      bool* Correcta = nullptr)
{
    const QList<QVariantList> filas = Filas(Propietario, SentenciaSQL, Valores, Correcta);
    return filas.isEmpty() || filas.first().isEmpty() ? QVariant() : filas.first().first();
}

// A value as a number: null, empty or unreadable gives 0.
inline double Numero(const QVariant& Valor)
{
    return fw::db::NumeroDeValor(Valor);
}

// A value as a date: null or not a date gives the empty (invalid) date.
inline QDateTime Fecha(const QVariant& Valor)
{
    return fw::db::FechaDeValor(Valor);
}

// " AND Campo = ?" with the value bound; an empty value matches the rows
// without one, empty or null.
inline void CampoIgual(const QString& Campo, const QString& Valor, QString& Condicion, QVariantList& Valores)
{
    if (Valor.isEmpty()) {
        Condicion +=
            QStringLiteral(" AND (") + Campo + QStringLiteral(" = '' OR ") + Campo + QStringLiteral(" IS NULL)");
        return;
    }
    Condicion += QStringLiteral(" AND ") + Campo + QStringLiteral(" = ?");
    Valores << Valor;
}

// The company connection, open; nullptr when there is none.
inline fw::db::TDbConnection* ConexionEmpresa()
{
    TContextoDatos* contexto = ContextoDatos();
    if (!contexto || !contexto->Database())
        return nullptr;
    return contexto->Database()->Conexion();
}

} // namespace consultasAlmacen
