// Multi-row INSERTs cut under the engine's bound values, and the row a
// refused statement held found again one row at a time.
#include "platform/db/InsercionFilas.h"

#include "platform/db/Identificadores.h"

#include <QHash>

#include <algorithm>

namespace fw::db {

namespace {

// The values a statement binds at most, well under either engine's limit:
// a PostgreSQL session given tens of thousands in one statement was seen
// to lose its connection, and past a few thousand rows a statement saves
// nothing more.
constexpr qsizetype kValoresPorSentencia = 8192;

QString Grupo(qsizetype Columnas)
{
    return u'(' + QStringLiteral("?, ").repeated(Columnas).chopped(2) + u')';
}

// A row's values, one a column: a short row reads null past its end.
void Valores(const QVariantList& Fila, qsizetype Columnas, QVariantList& Destino)
{
    for (qsizetype k = 0; k < Columnas; ++k)
        Destino << Fila.value(k);
}

} // namespace

int MaxValoresSentencia(TDbEngine Motor)
{
    // PostgreSQL binds up to 65,535, but a kept statement's parameter types
    // come back in one message that the client library refuses past 30,000
    // bytes (4 a parameter), losing the session: a wide table's rows stay
    // under that.
    return Motor == TDbEngine::PostgreSQL ? 7000 : 32766;
}

TDbResult InsertarFilas(TDbConnection& C, const QString& Tabla, const QStringList& Columnas,
                        const QList<QVariantList>& Filas, qsizetype& Fallida, qsizetype MaxFilas)
{
    Fallida = -1;
    TDbResult r;
    if (Filas.isEmpty())
        return r;
    bool nombres = !Columnas.isEmpty() && EsIdentificadorSQL(Tabla, 2);
    for (const QString& columna : Columnas)
        nombres = nombres && EsIdentificadorSQL(columna);
    if (!nombres) {
        Fallida = 0;
        r.Error.Class = TDbErrorClass::Other;
        r.Error.Text = QStringLiteral("Nombre no válido en la inserción de filas en ") + Tabla;
        return r;
    }
    const qsizetype columnas = Columnas.size();
    qsizetype limite =
        std::max<qsizetype>(1, std::min<qsizetype>(MaxValoresSentencia(C.Engine()), kValoresPorSentencia) / columnas);
    if (MaxFilas > 0)
        limite = std::min(limite, MaxFilas);
    // Statements of a power of two rows: a few texts a table, each kept
    // prepared by the connection.
    qsizetype porSentencia = 1;
    while (porSentencia * 2 <= limite)
        porSentencia *= 2;
    const QString inicio = QStringLiteral("INSERT INTO ") + Tabla + QStringLiteral(" (")
                           + Columnas.join(QStringLiteral(", ")) + QStringLiteral(") VALUES ");
    const QString grupo = Grupo(columnas);
    QHash<qsizetype, QString> textos;
    const auto texto = [&](qsizetype Cuantas) -> const QString& {
        auto it = textos.find(Cuantas);
        if (it == textos.end()) {
            QString sql = inicio;
            sql.reserve(inicio.size() + Cuantas * (grupo.size() + 2));
            for (qsizetype i = 0; i < Cuantas; ++i) {
                if (i != 0)
                    sql += QStringLiteral(", ");
                sql += grupo;
            }
            it = textos.insert(Cuantas, sql);
        }
        return it.value();
    };
    // Kept statements bind the values to the engine's "?" as they stand:
    // run through QtSql, each "?" would become a named place holder, which
    // SQLite looks up among all those before it (a cost that grows with
    // the square of the values).
    const auto insertar = [&](qsizetype Desde, qsizetype Cuantas) {
        QVariantList valores;
        valores.reserve(Cuantas * columnas);
        for (qsizetype i = Desde; i < Desde + Cuantas; ++i)
            Valores(Filas.at(i), columnas, valores);
        TDbResult resultado;
        // A statement of several rows that fails is tried again row by row
        // to find the one refused: its failure must leave the transaction
        // usable.
        const TModoFallos modo(C, Cuantas > 1 ? TFalloSentencia::Tolerado : C.ModoFallos());
        C.ReadRows(
            texto(Cuantas), valores, 0, [](const QVariant*) {}, &resultado.Error);
        return resultado;
    };
    for (qsizetype desde = 0; desde < Filas.size();) {
        qsizetype cuantas = porSentencia;
        while (cuantas > Filas.size() - desde)
            cuantas /= 2;
        r = insertar(desde, cuantas);
        if (!r.Ok()) {
            if (cuantas == 1) {
                Fallida = desde;
                return r;
            }
            // The statement wrote none of its rows: one at a time, to the
            // first refused.
            for (qsizetype i = desde; i < desde + cuantas; ++i) {
                r = insertar(i, 1);
                if (!r.Ok()) {
                    Fallida = i;
                    return r;
                }
            }
        }
        desde += cuantas;
    }
    return r;
}

QString ListaValores(QVariantList& Valores)
{
    qsizetype cuantos = 1;
    while (cuantos < Valores.size())
        cuantos *= 2;
    if (!Valores.isEmpty())
        while (Valores.size() < cuantos)
            Valores << Valores.constLast();
    return QStringList(cuantos, QStringLiteral("?")).join(QStringLiteral(", "));
}

} // namespace fw::db
