#include "data/ResultadoConsulta.h"

#include "platform/dataset/ValorNulo.h"

#include <QRegularExpression>
#include <QVarLengthArray>

using fw::dataset::TFieldDef;
using fw::dataset::TFila;
using fw::db::TColumnKind;

namespace {

// A table name at the start of a piece of statement: identifiers joined by
// "." (a sub-select or anything else gives the empty text).
QString NombreTablaAlInicio(const QString& Pieza)
{
    static const QRegularExpression re(
        QStringLiteral("^\\s*([A-Za-z_][A-Za-z0-9_]*(?:\\.[A-Za-z_][A-Za-z0-9_]*){0,2})"));
    const QRegularExpressionMatch m = re.match(Pieza);
    return m.hasMatch() ? m.captured(1) : QString();
}

bool EsTextoFechaHoraAlmacenada(const QVariant& v)
{
    static const QRegularExpression re(QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}$"));
    return v.typeId() == QMetaType::QString && re.match(v.toString()).hasMatch();
}

// The kind one value of a column without a declared type gives it.
TColumnKind TipoDeValor(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
        return TColumnKind::Integer;
    case QMetaType::Double:
        return TColumnKind::Float;
    case QMetaType::QByteArray:
        return TColumnKind::Blob;
    default:
        return EsTextoFechaHoraAlmacenada(v) ? TColumnKind::DateTime : TColumnKind::Text;
    }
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
        case QMetaType::LongLong:
        case QMetaType::Int:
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

// A value read by the engine as the column's kind gives it to the fields
// (decimal columns as floating point). Texts and reals already read as
// such are what the dialect would give back.
QVariant ValorDeClaseConsulta(const fw::db::TDialect& Dialecto, const QVariant& V, TColumnKind Tipo)
{
    const bool texto = Tipo == TColumnKind::Text || Tipo == TColumnKind::Memo;
    const bool real = Tipo == TColumnKind::Decimal || Tipo == TColumnKind::Float;
    if (texto && V.typeId() == QMetaType::QString && !static_cast<const QString*>(V.constData())->isNull())
        return V;
    if (real && V.typeId() == QMetaType::Double)
        return V;
    const QVariant v = Dialecto.FromDb(V, Tipo);
    return real ? QVariant(v.toDouble()) : v;
}

// A failed read as the data layer's exception with the statement's message.
[[noreturn]] void FallarLectura(fw::db::TDbConnection& Conexion, fw::db::TDbError Error, const QString& SentenciaSQL)
{
    if (!Error.IsError())
        Error = Conexion.LastError();
    if (!Error.IsError())
        Error.Class = fw::db::TDbErrorClass::Other;
    throw fw::db::TDbException(ErrorSentenciaSQL(Conexion, Error, SentenciaSQL));
}

// Runs the read; a failure becomes the data layer's exception with the statement's message.
template <typename Describir, typename Leer>
void LeerOFallar(fw::db::TDbConnection& Conexion, const QString& SentenciaSQL, const QVariantList& Parametros,
                 const Describir& AlDescribir, const Leer& AlLeer)
{
    fw::db::TDbError error;
    if (!Conexion.ReadResult(SentenciaSQL, Parametros, AlDescribir, AlLeer, &error))
        FallarLectura(Conexion, error, SentenciaSQL);
}

} // namespace

TResultadoConsulta LeerResultadoConsulta(fw::db::TDbConnection& Conexion, const QString& SentenciaSQL,
                                         const QVariantList& Parametros)
{
    return LeerResultadoConsulta(Conexion, SentenciaSQL, Parametros, {});
}

TResultadoConsulta LeerResultadoConsulta(fw::db::TDbConnection& Conexion, const QString& SentenciaSQL,
                                         const QVariantList& Parametros, const QList<TColumnKind>& Clases)
{
    TResultadoConsulta r;
    QList<bool> porValores;
    int columnas = 0;
    const fw::db::TDialect& dialecto = Conexion.Dialect();
    // The engine tells the kinds it declares; the rest are told by the
    // values once they are read. A form that runs the same statement again
    // finds it still prepared on the connection.
    auto alDescribir = [&](const QList<fw::db::TColumnInfo>& declaradas) {
        columnas = int(declaradas.size());
        porValores = QList<bool>(columnas, false);
        for (int i = 0; i < columnas; ++i) {
            const fw::db::TColumnInfo& c = declaradas[i];
            const TColumnKind clase = c.Kind == TColumnKind::Unknown ? Clases.value(i, TColumnKind::Unknown) : c.Kind;
            porValores[i] = clase == TColumnKind::Unknown;
            r.Campos.append(TFieldDef{c.Name, clase, c.Size});
        }
    };
    auto alLeer = [&](const QVariant* valores) {
        TFila fila(columnas);
        for (int i = 0; i < columnas; ++i) {
            const QVariant& v = valores[i];
            if (v.isNull() || porValores[i]) {
                if (!v.isNull())
                    fila[i] = v;
                continue;
            }
            fila[i] = ValorDeClaseConsulta(dialecto, v, r.Campos[i].DataType);
        }
        r.Filas.append(std::move(fila));
    };
    LeerOFallar(Conexion, SentenciaSQL, Parametros, alDescribir, alLeer);

    for (int i = 0; i < columnas; ++i) {
        if (!porValores[i])
            continue;
        r.Campos[i].DataType = TipoPorValores(r.Filas, i);
        const TColumnKind tipo = r.Campos[i].DataType;
        for (TFila& fila : r.Filas) {
            QVariant& v = fila[i];
            v = v.isNull() ? QVariant() : ValorDeClaseConsulta(dialecto, v, tipo);
        }
    }
    return r;
}

QVariant ValorCrudoDeClaseConsulta(const fw::db::TDialect& Dialecto, const fw::db::TRawValue& Valor, TColumnKind Clase)
{
    using TKind = fw::db::TRawValue::TKind;
    // The value the engine's ReadResult gives for the same column: whole
    // numbers and reals as read, texts as UTF-8 (an empty one empty, not
    // null), anything else as that reading made it.
    QVariant v;
    switch (Valor.Kind) {
    case TKind::Null:
        return QVariant();
    case TKind::Integer:
        v = QVariant(static_cast<qlonglong>(Valor.Integer));
        break;
    case TKind::Real:
        v = QVariant(Valor.Real);
        break;
    case TKind::Text:
        v = QVariant(Valor.Bytes > 0 ? QString::fromUtf8(Valor.Text, Valor.Bytes) : QString(QLatin1String("")));
        break;
    case TKind::Other:
        if (!Valor.Value || Valor.Value->isNull())
            return QVariant();
        v = *Valor.Value;
        break;
    }
    return ValorDeClaseConsulta(Dialecto, v, Clase == TColumnKind::Unknown ? TipoDeValor(v) : Clase);
}

void RecorrerCrudoConsulta(fw::db::TDbConnection& Conexion, const QString& SentenciaSQL,
                           const QVariantList& Parametros, int Columnas,
                           const std::function<void(const fw::db::TRawValue* Valores)>& Visitar)
{
    fw::db::TDbError error;
    if (!Conexion.ReadRawRows(SentenciaSQL, Parametros, Columnas, Visitar, &error))
        FallarLectura(Conexion, error, SentenciaSQL);
}

void RecorrerResultadoConsulta(fw::db::TDbConnection& Conexion, const QString& SentenciaSQL,
                               const QVariantList& Parametros,
                               const std::function<void(const QList<TFieldDef>& Campos)>& AlDescribir,
                               const std::function<void(const QVariant* Valores)>& Visitar)
{
    QList<TFieldDef> campos;
    QVarLengthArray<QVariant, 16> fila;
    const fw::db::TDialect& dialecto = Conexion.Dialect();
    auto alDescribir = [&](const QList<fw::db::TColumnInfo>& declaradas) {
        for (const fw::db::TColumnInfo& c : declaradas)
            campos.append(TFieldDef{c.Name, c.Kind, c.Size});
        fila.resize(campos.size());
        QList<TFieldDef> definidas = campos;
        for (TFieldDef& d : definidas)
            if (d.DataType == TColumnKind::Unknown)
                d.DataType = TColumnKind::Text;
        AlDescribir(definidas);
    };
    // One row of values made again in place for every row read.
    auto alLeer = [&](const QVariant* valores) {
        for (qsizetype i = 0; i < campos.size(); ++i) {
            const QVariant& v = valores[i];
            if (v.isNull()) {
                fila[i] = QVariant();
                continue;
            }
            const TColumnKind tipo = campos[i].DataType;
            fila[i] = ValorDeClaseConsulta(dialecto, v, tipo == TColumnKind::Unknown ? TipoDeValor(v) : tipo);
            if (fw::dataset::EsValorNulo(fila[i]))
                fila[i] = QVariant();
        }
        Visitar(fila.constData());
    };
    LeerOFallar(Conexion, SentenciaSQL, Parametros, alDescribir, alLeer);
}

QStringList TablasSentenciaSQL(const QString& SentenciaSQL)
{
    // Text literals, parentheses, the keywords that name a table, words.
    static const QRegularExpression pieza(
        QStringLiteral("'(?:[^']|'')*'|\\(|\\)|\\b(FROM|JOIN|UPDATE|INTO)\\s+|[A-Za-z_][A-Za-z0-9_]*"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList tablas;
    // One mark per open parenthesis: whether it opens a sub-select. A FROM
    // inside the parentheses of a function (EXTRACT(YEAR FROM Fecha),
    // TRIM(' ' FROM Nombre)) names no table.
    QList<bool> subSelect;
    bool trasParentesis = false;
    auto it = pieza.globalMatch(SentenciaSQL);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const QStringView texto = m.capturedView(0);
        if (texto == QLatin1String("(")) {
            subSelect.append(false);
            trasParentesis = true;
            continue;
        }
        if (texto == QLatin1String(")")) {
            if (!subSelect.isEmpty())
                subSelect.removeLast();
            trasParentesis = false;
            continue;
        }
        if (trasParentesis && texto.compare(QLatin1String("SELECT"), Qt::CaseInsensitive) == 0)
            subSelect.last() = true;
        trasParentesis = false;
        const QStringView clave = m.capturedView(1);
        if (clave.isEmpty())
            continue;
        if (clave.compare(QLatin1String("FROM"), Qt::CaseInsensitive) == 0 && !subSelect.isEmpty() && !subSelect.last())
            continue;
        const QString nombre = NombreTablaAlInicio(SentenciaSQL.mid(m.capturedEnd()));
        if (!nombre.isEmpty() && !tablas.contains(nombre, Qt::CaseInsensitive))
            tablas << nombre;
    }
    return tablas;
}

fw::db::TDbError ErrorSentenciaSQL(fw::db::TDbConnection& Conexion, const fw::db::TDbError& Error,
                                   const QString& SentenciaSQL)
{
    return Conexion.ClassifyForTables(Error, TablasSentenciaSQL(SentenciaSQL));
}
