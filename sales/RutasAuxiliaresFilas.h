#pragma once
// The row helpers the route units share: the rows a statement reads with
// their column names, a row copied into another table by its same-named
// columns, and several steps run in one transaction. Every value bound.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace fw::db {
class TDbConnection;
}

namespace rutasAuxiliares::rutasAuxiliaresInterno {

// The rows a statement reads, with their column names.
struct TFilasRuta {
    QStringList Columnas;
    QList<QVariantList> Filas;
};

TFilasRuta LeerFilasRuta(fw::db::TDbConnection& C, const QString& Sql, const QVariantList& Valores = {});
bool ExisteFilaRuta(fw::db::TDbConnection& C, const QString& Sql, const QVariantList& Valores);
double NumeroRuta(const QVariant& V);
// A row of a source into Tabla: every column of the target that the source
// has (by name, whatever its case), then the values of Fijos.
bool InsertarCoincidentesRuta(fw::db::TDbConnection& C, const QString& Tabla, const QStringList& ColumnasDestino,
                              const QStringList& ColumnasOrigen, const QVariantList& Fila, const QVariantMap& Fijos);
QVariant ValorColumnaRuta(const TFilasRuta& Filas, const QVariantList& Fila, const QString& Columna);
// Runs Pasos in one transaction (a savepoint inside an open one): each
// answers empty or the reason it failed; the first failure undoes all.
QString EnTransaccionRuta(fw::db::TDbConnection& C, const std::function<QString()>& Pasos);
QString EjecutarRuta(fw::db::TDbConnection& C, const QString& Sql, const QVariantList& Valores);

} // namespace rutasAuxiliares::rutasAuxiliaresInterno
