#include "data/ResultadoConsulta.h"

#include <QRegularExpression>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlResult>
#include <sqlite3.h>

using fw::db::TColumnKind;
using fw::dataset::TFieldDef;
using fw::dataset::TFila;

namespace {

// PostgreSQL type identifiers that Qt does not tell apart by themselves.
constexpr int kOidText = 25;
constexpr int kOidNumeric = 1700;
constexpr int kOidInt2 = 21;

int TamanoDeclarado(const QString& tipo)
{
    static const QRegularExpression re(QStringLiteral("\\(\\s*(\\d+)"));
    const auto m = re.match(tipo);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

sqlite3_stmt* SentenciaSqlite(const QSqlQuery& q)
{
    const QSqlResult* r = q.result();
    if (!r)
        return nullptr;
    const QVariant h = r->handle();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3_stmt*") != 0)
        return nullptr;
    return *static_cast<sqlite3_stmt* const*>(h.constData());
}

// The kind Qt reports for a column (the PostgreSQL driver knows the types;
// the SQLite one only for computed columns, by their values).
TFieldDef DefinicionPorMetaTipo(const QSqlField& f)
{
    TFieldDef d;
    d.Name = f.name();
    switch (f.metaType().id()) {
    case QMetaType::Int:
        d.DataType = f.typeID() == kOidInt2 ? TColumnKind::SmallInt : TColumnKind::Integer;
        break;
    case QMetaType::LongLong: case QMetaType::UInt: case QMetaType::ULongLong:
        d.DataType = TColumnKind::BigInt;
        break;
    case QMetaType::Double:
        d.DataType = f.typeID() == kOidNumeric ? TColumnKind::Decimal : TColumnKind::Float;
        break;
    case QMetaType::QDateTime: case QMetaType::QDate:
        d.DataType = TColumnKind::DateTime;
        break;
    case QMetaType::QTime:
        d.DataType = TColumnKind::Time;
        break;
    case QMetaType::Bool:
        d.DataType = TColumnKind::Boolean;
        break;
    case QMetaType::QByteArray:
        d.DataType = TColumnKind::Blob;
        break;
    default:
        d.DataType = f.typeID() == kOidText ? TColumnKind::Memo : TColumnKind::Text;
        d.Size = f.length() > 0 ? f.length() : 0;
        break;
    }
    return d;
}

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
    const QSqlRecord registro = q->record();
    const int columnas = registro.count();
    sqlite3_stmt* stmt = SentenciaSqlite(*q);
    QList<bool> porValores(columnas, false);
    for (int i = 0; i < columnas; ++i) {
        TFieldDef d = DefinicionPorMetaTipo(registro.field(i));
        if (stmt) {
            const char* declarado = sqlite3_column_decltype(stmt, i);
            const QString tipo = declarado ? QString::fromUtf8(declarado) : QString();
            const TColumnKind tipoDeclarado = fw::db::ColumnKindOfType(tipo);
            if (tipoDeclarado != TColumnKind::Unknown) {
                d.DataType = tipoDeclarado;
                d.Size = (d.DataType == TColumnKind::Text) ? TamanoDeclarado(tipo) : 0;
            } else {
                porValores[i] = true;
            }
        }
        r.Campos.append(d);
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
