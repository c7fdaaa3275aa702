#include "data/ResultadoConsulta.h"

#include <QRegularExpression>
#include <QSqlQuery>

using fw::db::TColumnKind;
using fw::dataset::TFieldDef;
using fw::dataset::TFila;

namespace {

bool EsTextoFechaHoraAlmacenada(const QVariant& v)
{
    static const QRegularExpression re(QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}$"));
    return v.typeId() == QMetaType::QString && re.match(v.toString()).hasMatch();
}

// A computed SQLite column (no declared type) takes its kind from its
// values; texts that all hold the stored date-time form are dates, as the
// same expression gives a date on the server.
TColumnKind TipoPorValores(const QList<TFila>& filas, int columna)
{
    TColumnKind tipo = TColumnKind::Unknown;
    bool todasFechas = true;
    for (const TFila& fila : filas) {
        const QVariant& v = fila.at(columna);
        if (v.isNull())
            continue;
        switch (v.typeId()) {
        case QMetaType::LongLong: case QMetaType::Int:
            if (tipo == TColumnKind::Unknown)
                tipo = TColumnKind::Integer;
            todasFechas = false;
            break;
        case QMetaType::Double:
            tipo = TColumnKind::Float;
            todasFechas = false;
            break;
        case QMetaType::QByteArray:
            return TColumnKind::Blob;
        default:
            if (!EsTextoFechaHoraAlmacenada(v))
                todasFechas = false;
            if (tipo == TColumnKind::Unknown)
                tipo = TColumnKind::Text;
            break;
        }
    }
    if (tipo == TColumnKind::Text && todasFechas)
        return TColumnKind::DateTime;
    return tipo == TColumnKind::Unknown ? TColumnKind::Text : tipo;
}

} // namespace

TResultadoConsulta LeerResultadoConsulta(fw::db::TDbConnection& Conexion, const QString& SentenciaSQL,
                                         const QVariantList& Parametros)
{
    fw::db::TDbError error;
    std::unique_ptr<QSqlQuery> q = Conexion.Select(SentenciaSQL, Parametros, &error);
    if (!q) {
        if (!error.IsError())
            error = Conexion.LastError();
        if (!error.IsError())
            error.Class = fw::db::TDbErrorClass::Other;
        throw fw::db::TDbException(error);
    }

    TResultadoConsulta r;
    // The engine tells the kinds it declares; the rest are told by the
    // values once they are read.
    const QList<fw::db::TColumnInfo> declaradas = Conexion.Dialect().ResultColumns(*q);
    const int columnas = int(declaradas.size());
    QList<bool> porValores(columnas, false);
    for (int i = 0; i < columnas; ++i) {
        const fw::db::TColumnInfo& c = declaradas[i];
        porValores[i] = c.Kind == TColumnKind::Unknown;
        r.Campos.append(TFieldDef{c.Name, c.Kind, c.Size});
    }

    while (q->next()) {
        TFila fila(columnas);
        for (int i = 0; i < columnas; ++i)
            fila[i] = q->value(i);
        r.Filas.append(std::move(fila));
    }
    if (q->lastError().isValid()) {
        fw::db::TDbError e = Conexion.Dialect().Classify(q->lastError());
        if (e.IsError())
            throw fw::db::TDbException(e);
    }

    const fw::db::TDialect& dialecto = Conexion.Dialect();
    for (int i = 0; i < columnas; ++i) {
        if (porValores[i])
            r.Campos[i].DataType = TipoPorValores(r.Filas, i);
        const TColumnKind tipo = r.Campos[i].DataType;
        for (TFila& fila : r.Filas) {
            QVariant& v = fila[i];
            if (v.isNull()) {
                v = QVariant();
                continue;
            }
            v = dialecto.FromDb(v, tipo);
            if (tipo == TColumnKind::Decimal || tipo == TColumnKind::Float)
                v = QVariant(v.toDouble());
        }
    }
    return r;
}
