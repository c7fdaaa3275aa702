// The traceability text of a stock movement, written once as a portable
// statement and run from C++, from SQLite's registered function and from
// the function made on PostgreSQL.
#include "warehouse/FuncionesTrazabilidad.h"

#include "platform/db/DbConnection.h"
#include "platform/db/FuncionesSQL.h"

#include <QVariant>

namespace fw::funciones {

using namespace fw::db;

namespace funcionesTrazabilidad {

// {N} stands for the movement number, {M} for the modules text. Numbers are
// made whole before they become text, so that a value kept as a real never
// reads "12.0".
const char* const kExpresion =
    "CASE"
    " WHEN UPPER(TRIM(M.TipoMovimiento)) IN ('EC', 'SDC') THEN COALESCE(("
    "SELECT CASE WHEN TRIM(COALESCE(LE.Destino, '')) <> '' THEN 'Destino:' || TRIM(LE.Destino) ELSE '' END"
    " || CASE WHEN COALESCE(LE.NumeroPedido, 0) <> 0 THEN"
    " CASE WHEN TRIM(COALESCE(LE.Destino, '')) <> '' THEN ', ' ELSE '' END || 'N.Ped:'"
    " || CAST(CAST(LE.NumeroPedido AS INTEGER) AS VARCHAR(20)) || '/'"
    " || CAST(CAST(COALESCE(LE.LineaPedido, 0) AS INTEGER) AS VARCHAR(20)) ELSE '' END"
    " || CASE WHEN TRIM(COALESCE(LE.Destino, '')) <> '' OR COALESCE(LE.NumeroPedido, 0) <> 0 THEN ', ' ELSE '' END"
    " || 'N.Alb:' || TRIM(COALESCE(EN.NumeroAlbaran, ''))"
    " FROM LENTRADA LE JOIN ENTRADA EN ON LE.NumeroRegistro = EN.NumeroRegistro"
    " WHERE LE.NumeroRegistro = M.NumeroDocumento AND LE.Linea = M.LineaDocumento), 'N.Alb:')"
    " WHEN UPPER(TRIM(M.TipoMovimiento)) IN ('SV', 'EDV') THEN COALESCE(("
    "SELECT CASE WHEN COALESCE(LA.NumeroFactura, 0) <> 0 THEN 'Fra:'"
    " || CAST(CAST(LA.NumeroFactura AS INTEGER) AS VARCHAR(20)) ELSE '' END"
    " || CASE WHEN COALESCE(LA.NumeroRegistro, 0) <> 0 THEN"
    " CASE WHEN COALESCE(LA.NumeroFactura, 0) <> 0 THEN ', ' ELSE '' END || 'Reg.Ped:'"
    " || CAST(CAST(LA.NumeroRegistro AS INTEGER) AS VARCHAR(20)) || '/'"
    " || CAST(CAST(COALESCE(LA.LineaRegistro, 0) AS INTEGER) AS VARCHAR(20)) ELSE '' END"
    " FROM LALBARAN LA WHERE LA.NumeroAlbaran = M.NumeroDocumento AND LA.Linea = M.LineaDocumento), '')"
    " WHEN UPPER(TRIM(M.TipoMovimiento)) IN ('EOF', 'EDF', 'SOF', 'EDE') THEN COALESCE('Reg.Ped:' || COALESCE("
    "NULLIF(NULLIF(CAST((SELECT O.NumeroPedido FROM ORDEN O WHERE O.Numero = M.NumeroDocumento"
    " AND CAST({M} AS VARCHAR(200)) LIKE '%Produccion%') AS VARCHAR(100)), ''), '0'),"
    " NULLIF(NULLIF(CAST((SELECT F.NumeroPedido FROM ORDENF F WHERE F.NumeroOrden = M.NumeroDocumento"
    " AND CAST({M} AS VARCHAR(200)) LIKE '%Fabricacion%') AS VARCHAR(100)), ''), '0')), '')"
    " ELSE '' END";

// The statement with the place holders each caller binds: Numero gives the
// mark of the movement number, Modulos that of the modules text; Orden
// (when given) receives which value goes to each mark, in order.
QString Sentencia(bool Cortada, const QString& Numero, const QString& Modulos, QList<bool>* Orden = nullptr)
{
    const QString expresion = QString::fromLatin1(kExpresion);
    // Always one row: a movement that does not exist gives the empty text.
    QString sql = QStringLiteral("SELECT COALESCE((SELECT ")
                  + (Cortada ? QStringLiteral("SUBSTR(") + expresion + QStringLiteral(", 1, 100)") : expresion)
                  + QStringLiteral(" FROM MOVIMTO M WHERE M.Numero = {N}), '')");
    QString r;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        if (sql.at(i) == u'{' && i + 2 < sql.size() && sql.at(i + 2) == u'}') {
            const bool esNumero = sql.at(i + 1) == u'N';
            r += esNumero ? Numero : Modulos;
            if (Orden)
                Orden->append(esNumero);
            i += 2;
            continue;
        }
        r += sql.at(i);
    }
    return r;
}

QString Ejecutar(TDbConnection& Conexion, bool Cortada, int NumeroMovimiento, const QString& Modulos, TDbError* Error)
{
    QList<bool> orden;
    const QString sql = Sentencia(Cortada, QStringLiteral("?"), QStringLiteral("?"), &orden);
    QVariantList valores;
    for (bool esNumero : orden)
        valores << (esNumero ? QVariant(NumeroMovimiento) : QVariant(Modulos));
    TDbError e;
    const QVariant v = Conexion.Scalar(sql, valores, &e);
    if (Error)
        *Error = e;
    return e.IsError() || v.isNull() ? QString() : v.toString();
}

// The SQL function's body on SQLite: the same statement, read on the
// connection running the statement that embeds it.
QVariant SqlTrazabilidad(const QVariantList& a, fw::db::TLecturaFuncionSQL& Lectura)
{
    static const QString sql = Sentencia(true, QStringLiteral("?1"), QStringLiteral("?2"));
    QString texto;
    Lectura.Leer(sql, {a[0].toLongLong(), a[1].isNull() ? QString() : a[1].toString()}, 1,
                 [&](const QVariant* v) { texto = v[0].isNull() ? QString() : v[0].toString(); });
    return texto;
}

// The body the function is made with on PostgreSQL: the same statement,
// its values as the function's arguments.
QString CuerpoPostgres()
{
    static const QString cuerpo = Sentencia(true, QStringLiteral("$1"), QStringLiteral("$2"));
    return cuerpo;
}

} // namespace funcionesTrazabilidad

using namespace funcionesTrazabilidad;

QString ModulosTrazabilidad()
{
    return QStringLiteral("ProduccionFabricacionSAT");
}

QString TrazabilidadMovimiento(TDbConnection& Conexion, int NumeroMovimiento, const QString& Modulos, TDbError* Error)
{
    return Ejecutar(Conexion, false, NumeroMovimiento, Modulos, Error);
}

QString fnTalven_TrazabilidadMovimiento(TDbConnection& Conexion, int NumeroMovimiento, const QString& Modulos,
                                        TDbError* Error)
{
    return Ejecutar(Conexion, true, NumeroMovimiento, Modulos, Error);
}

void RegistrarFuncionesSQLTrazabilidad()
{
    fw::db::RegistrarFuncionSQL({QStringLiteral("fnTalven_TrazabilidadMovimiento"), 2, false, &SqlTrazabilidad,
                                 QStringLiteral("(integer, text) RETURNS text LANGUAGE sql STABLE"), CuerpoPostgres()});
}

} // namespace fw::funciones
