#pragma once
// A TEXTO row written through a query of the form on the company
// connection, as a form's own statement writes it.
#include "data/TZRBQuery.h"
#include "platform/db/DbError.h"

#include <QObject>
#include <QString>

// False when the engine refuses the row.
inline bool InsertarTextoPrueba(QObject* Formulario, const QString& Codigo)
{
    TZRBQuery q(Formulario);
    q.SetDatabaseName("ZRBPDX");
    q.SetSQLText("INSERT INTO TEXTO (Codigo, Descripcion) VALUES (?, ?)");
    q.Params = {Codigo, QStringLiteral("Prueba")};
    try {
        q.ExecSQL();
        return true;
    } catch (const fw::db::TDbException&) {
        return false;
    }
}
