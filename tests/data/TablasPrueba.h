#pragma once
// The central data module on the test server (ModuloDatosPrueba) with the
// company's tables at hand: a table opened on the company connection, and
// the rows of a query as the tests compare them.
#include "data/TZRBTable.h"
#include "tests/data/ContextoDatosPrueba.h"

#include <QStringList>
#include <memory>

class TablasPrueba : public ModuloDatosPrueba {
protected:
    // The table of that name opened on the company connection.
    std::unique_ptr<TZRBTable> Tabla(const QString& nombre)
    {
        auto t = std::make_unique<TZRBTable>();
        t->SetConexionDirecta(&Empresa());
        t->SetTableName(nombre);
        t->Open();
        return t;
    }
    // Every row of the query, its columns joined by "/".
    QStringList Filas(const QString& sql)
    {
        QStringList r;
        auto q = Empresa().Select(sql);
        while (q && q->next()) {
            QStringList c;
            for (int i = 0; i < q->record().count(); ++i)
                c << q->value(i).toString();
            r << c.join("/");
        }
        return r;
    }
};
