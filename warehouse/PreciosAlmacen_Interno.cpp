/*
 * Runs statements and hands back records that carry their own column names, so callers ask for a
 * field by name and get an empty value when it is absent. Registros does the reading; Registro and
 * ValorSentencia narrow its result to the first row and the first value. Articles, customers and
 * general parameters go through RegistroRecordado, which reuses a record while a memory is open
 * and otherwise reads the database each time. The tax percentages are fields of that same general
 * parameters record.
 */
#include "warehouse/PreciosAlmacen_Interno.h"
#include "warehouse/MemoriaEspecificaciones_Interno.h"

#include "platform/db/DbConnection.h"
#include "platform/db/Dialect.h"

namespace preciosAlmacen {

// Case is ignored, so callers need not follow the case in which the database reports names. If a
// statement returns two columns of the same name, the first one wins.
int TRegistro::Indice(const QString& Campo) const
{
    for (int i = 0; i < Nombres.size(); ++i)
        if (Nombres.at(i).compare(Campo, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// An absent column gives an invalid QVariant, which Texto turns into empty text and Numero into 0;
// a misspelt field name therefore looks just like an empty field.
QVariant TRegistro::Valor(const QString& Campo) const
{
    const int i = Indice(Campo);
    return i < 0 ? QVariant() : Valores.value(i);
}

bool TRegistro::EsTexto(const QString& Campo) const
{
    const int i = Indice(Campo);
    return i >= 0 && Textos.value(i);
}

QString TRegistro::Texto(const QString& Campo) const
{
    const QVariant v = Valor(Campo);
    return v.isNull() ? QString() : v.toString();
}

double TRegistro::Numero(const QString& Campo) const
{
    return preciosAlmacen::NumeroDeValor(Valor(Campo));
}

// Text with a decimal comma is accepted on a second try: "12,5" becomes 12.5. Thousands separators
// are not handled: "1.234,5" turns into "1.234.5", fails to convert and gives 0, as do null and
// any other unreadable text.
double NumeroDeValor(const QVariant& Valor)
{
    if (!Valor.isValid() || Valor.isNull())
        return 0;
    bool ok = false;
    double n = Valor.toDouble(&ok);
    if (ok)
        return n;
    QString texto = Valor.toString().trimmed();
    texto.replace(u',', u'.');
    n = texto.toDouble(&ok);
    return ok ? n : 0;
}

// Correcta is what tells a failed read from a statement that found nothing, since both return an
// empty list. It is set to false before anything else, so a null connection reports failure too,
// and rows gathered before an error are discarded.
QList<TRegistro> Registros(fw::db::TDbConnection* Conexion, const QString& SentenciaSQL, const QVariantList& Valores,
                           bool* Correcta)
{
    QList<TRegistro> filas;
    if (Correcta)
        *Correcta = false;
    if (!Conexion)
        return filas;
    QStringList nombres;
    QList<bool> textos;
    QList<fw::db::TColumnKind> tipos;
    const fw::db::TDialect& dialecto = Conexion->Dialect();
    const bool ok = Conexion->ReadResult(
        SentenciaSQL, Valores,
        [&](const QList<fw::db::TColumnInfo>& Columnas) {
            for (const auto& c : Columnas) {
                nombres << c.Name;
                tipos << c.Kind;
                switch (c.Kind) {
                case fw::db::TColumnKind::SmallInt:
                case fw::db::TColumnKind::Integer:
                case fw::db::TColumnKind::BigInt:
                case fw::db::TColumnKind::Decimal:
                case fw::db::TColumnKind::Float:
                case fw::db::TColumnKind::DateTime:
                    textos << false;
                    break;
                // Every kind not listed above counts as text, including a time column.
                default:
                    textos << true;
                }
            }
        },
        [&](const QVariant* Fila) {
            TRegistro r;
            r.Existe = true;
            r.Nombres = nombres;
            r.Textos = textos;
            // Only DateTime values pass through the dialect's conversion; the others are kept as
            // the connection delivers them.
            for (int i = 0; i < nombres.size(); ++i)
                r.Valores << (tipos.at(i) == fw::db::TColumnKind::DateTime ? dialecto.FromDb(Fila[i], tipos.at(i))
                                                                           : Fila[i]);
            filas << r;
        });
    if (Correcta)
        *Correcta = ok;
    return ok ? filas : QList<TRegistro>();
}

// The whole result is read and all but the first row dropped, so a statement that can match many
// rows should carry its own limit. Without a row the record is a default one, and callers test
// Existe.
TRegistro Registro(fw::db::TDbConnection* Conexion, const QString& SentenciaSQL, const QVariantList& Valores,
                   bool* Correcta)
{
    const QList<TRegistro> filas = Registros(Conexion, SentenciaSQL, Valores, Correcta);
    return filas.isEmpty() ? TRegistro() : filas.first();
}

// No row, a failed statement and a null connection all give the same invalid QVariant.
QVariant ValorSentencia(fw::db::TDbConnection* Conexion, const QString& SentenciaSQL, const QVariantList& Valores)
{
    const TRegistro r = Registro(Conexion, SentenciaSQL, Valores);
    return r.Valores.isEmpty() ? QVariant() : r.Valores.first();
}

// The key joins connection, statement and values, so the same query on two connections is kept
// apart. A record that was not found is remembered as well, and a row changed in the database
// meanwhile keeps its first-read values while its entry remains.
TRegistro RegistroRecordado(fw::db::TDbConnection* Conexion, const QString& SentenciaSQL, const QVariantList& Valores)
{
    memoriaEspecificaciones::TMemoriaAbierta* m = memoriaEspecificaciones::Abierta();
    if (!m)
        return Registro(Conexion, SentenciaSQL, Valores);
    // Each value by its kind and its text: 1 and '1' are different keys.
    QString clave = QString::number(reinterpret_cast<quintptr>(Conexion)) + QChar(0x1F) + SentenciaSQL;
    // The separator keeps neighbouring values from running together, and milliseconds keep apart
    // two instants within the same second.
    for (const QVariant& v : Valores)
        clave += QChar(0x1F) + QString::number(v.typeId()) + u':'
                 + (v.typeId() == QMetaType::QDateTime ? v.toDateTime().toString(Qt::ISODateWithMs) : v.toString());
    auto it = m->Registros.constFind(clave);
    if (it == m->Registros.constEnd())
        it = m->Registros.insert(clave, Registro(Conexion, SentenciaSQL, Valores));
    return *it;
}

TRegistro Articulo(fw::db::TDbConnection* Conexion, const QString& CodigoArticulo)
{
    return RegistroRecordado(Conexion, QStringLiteral("SELECT * FROM ARTICULO WHERE Codigo = ?"), {CodigoArticulo});
}

TRegistro Cliente(fw::db::TDbConnection* Conexion, int CodigoCliente)
{
    return RegistroRecordado(Conexion, QStringLiteral("SELECT * FROM CLIENTE WHERE Codigo = ?"), {CodigoCliente});
}

TRegistro ParametrosGenerales(fw::db::TDbConnection* Conexion)
{
    return RegistroRecordado(Conexion, QStringLiteral("SELECT * FROM PARAGENE ORDER BY IdRegistro LIMIT 1"), {});
}

QString ParametroGeneral(fw::db::TDbConnection* Conexion, const QString& Campo)
{
    // Campo is always one of this module's own parameter names.
    return ParametrosGenerales(Conexion).Texto(Campo).trimmed();
}

namespace {

// The field name is the prefix plus the type, so type 3 with "Iva" reads Iva3. Types outside 1 to
// 5 give 0 without touching the database.
double PorcentajeTabla(fw::db::TDbConnection* Conexion, const QString& Prefijo, int Tipo)
{
    if (Tipo < 1 || Tipo > 5)
        return 0;
    return ParametrosGenerales(Conexion).Numero(Prefijo + QString::number(Tipo));
}

} // namespace

double PorcentajeIVA(fw::db::TDbConnection* Conexion, int Tipo)
{
    return PorcentajeTabla(Conexion, QStringLiteral("Iva"), Tipo);
}

double PorcentajeRgo(fw::db::TDbConnection* Conexion, int Tipo)
{
    return PorcentajeTabla(Conexion, QStringLiteral("Recargo"), Tipo);
}

// Decimales is left as the caller set it when the currency is not found. A currency whose
// Decimales is null returns true with 0. The read goes to the database every time, not through the
// memory.
bool DecimalesMoneda(fw::db::TDbConnection* Conexion, int CodigoMoneda, int& Decimales)
{
    const TRegistro r =
        Registro(Conexion, QStringLiteral("SELECT Decimales FROM MONEDA WHERE Codigo = ?"), {CodigoMoneda});
    if (!r.Existe)
        return false;
    Decimales = static_cast<int>(r.Numero(QStringLiteral("Decimales")));
    return true;
}

} // namespace preciosAlmacen
