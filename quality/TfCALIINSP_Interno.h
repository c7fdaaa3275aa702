#pragma once
// What the units of the inspection window share: reading the company
// database with values bound.
#include "data/ContextoDatos.h"
#include "data/TZRBDatabase.h"
#include "platform/db/DbConnection.h"

#include <QVariant>
#include <QVariantList>

namespace inspecciones {

// The first row of a SELECT, Columnas values; empty when there is none or
// the statement fails.
inline QVariantList Fila(const QString& Sql, const QVariantList& Valores, int Columnas)
{
    QVariantList fila;
    if (fw::db::TDbConnection* c = ConexionEmpresaActiva())
        c->ReadRows(Sql, Valores, Columnas, [&](const QVariant* v) {
            if (fila.isEmpty())
                for (int i = 0; i < Columnas; ++i)
                    fila << v[i];
        });
    return fila;
}

// The first value of a SELECT; invalid when there is no row.
inline QVariant Valor(const QString& Sql, const QVariantList& Valores)
{
    const QVariantList f = Fila(Sql, Valores, 1);
    return f.isEmpty() ? QVariant() : f.first();
}

} // namespace inspecciones
