// The removal of Intrastat entries, the grouping references of bills, and
// the reach of another accounting company's tables on the company
// connection.
#include "accounting/TMDContabilidad.h"

#include "data/ContextoDatos.h"
#include "data/TModuloDatos.h"
#include "data/TZRBTable.h"
#include "platform/dataset/FallosTolerados.h"
#include "helpers/BasesDatos.h"
#include "platform/db/DbConnection.h"
#include "platform/db/ValoresLeidos.h"

#include <QStringList>

namespace tmdContabilidadLibros {

// The first value of a statement; invalid when none or on failure.
QVariant Primero(fw::db::TDbConnection& C, const QString& Sql, const QVariantList& Valores, bool* Correcta = nullptr)
{
    // Later rows are ignored, so the SQL need not limit them. Correcta lets a caller tell a
    // statement that failed from one without rows, which both give an invalid value.
    QVariant valor;
    bool leido = false;
    const bool ok = C.ReadRows(Sql, Valores, 1, [&](const QVariant* v) {
        if (!leido)
            valor = v[0];
        leido = true;
    });
    if (Correcta)
        *Correcta = ok;
    return valor;
}

} // namespace tmdContabilidadLibros

using namespace tmdContabilidadLibros;

// An empty prefix means the company the connection already works on: for its own code, for a code
// of 0 or less, and when there is no data context. Otherwise it is the database name with its dot,
// ready to be put before a table name.
QString TMDContabilidad::PrefijoEmpresaContable(int EmpresaContable)
{
    TContextoDatos* contexto = ContextoDatos();
    if (EmpresaContable <= 0 || !contexto || EmpresaContable == contexto->CodigoEmpresaActual())
        return QString();
    QString base;
    NombreBaseDatos(EmpresaContable, base);
    return base + u'.';
}

// Must run before any statement that uses the prefix: it attaches the other company's database and
// sees that each table in the list is there, making those that are missing. False leaves the
// caller without usable tables, even though Prefijo may already be filled.
bool TMDContabilidad::PrepararEmpresaContable(fw::db::TDbConnection& Conexion, int EmpresaContable,
                                              const QStringList& Tablas, QString& Prefijo)
{
    Prefijo = PrefijoEmpresaContable(EmpresaContable);
    // The database name is the prefix without its final dot.
    const QString base = Prefijo.isEmpty() ? QString() : Prefijo.chopped(1);
    if (!base.isEmpty() && !Conexion.Attach(base))
        return false;
    TContextoDatos* contexto = ContextoDatos();
    // A table may be missing: the probe's failure is expected and the
    // table made, so the open transaction must outlive it.
    const fw::db::TModoFallos sondeo(Conexion, fw::db::TFalloSentencia::Tolerado);
    // Every table in one probe first, as they usually all are there; one
    // by one when that fails, to make the one missing.
    if (Tablas.size() > 1) {
        QString desde;
        for (const QString& tabla : Tablas)
            desde += (desde.isEmpty() ? QString() : QStringLiteral(", ")) + Prefijo + tabla;
        bool todas = false;
        // WHERE 1 = 0 asks for no rows: the statement succeeds or fails on whether the tables can
        // be reached, as in "SELECT 1 FROM X.RECIBIDA, X.PARACONT WHERE 1 = 0".
        Primero(Conexion, QStringLiteral("SELECT 1 FROM ") + desde + QStringLiteral(" WHERE 1 = 0"), {}, &todas);
        if (todas)
            return true;
    }
    for (const QString& tabla : Tablas) {
        bool existe = false;
        Primero(Conexion, QStringLiteral("SELECT 1 FROM ") + Prefijo + tabla + QStringLiteral(" WHERE 1 = 0"), {},
                &existe);
        if (existe)
            continue;
        // Made in that company (or this one) from the structure files, as
        // the common opening makes a missing table.
        if (!contexto)
            return false;
        TZRBTable t;
        t.SetTableName(tabla);
        t.SetDatabaseName(base.isEmpty() ? QStringLiteral("ZRBPDX") : QStringLiteral("?") + base);
        const bool abierta = contexto->AperturaTablaOK(&t);
        // Opening was wanted for its effect of making the table. The outcome is already held in
        // abierta, so trouble on closing does not change it.
        fw::dataset::MejorEsfuerzo("Cerrar la tabla recién creada", [&] { t.Close(); });
        if (!abierta)
            return false;
    }
    return true;
}

// The prefix must come from PrepararEmpresaContable. An empty origin has nothing to remove and
// counts as done; run as a DELETE it would take the entries stored with an empty origin. Finding
// no matching row is also a success.
bool TMDContabilidad::EliminarPartidasIntrastat(fw::db::TDbConnection& Conexion, const QString& Prefijo,
                                                const QString& TipoTransaccion, const QString& DocumentoOrigen)
{
    if (DocumentoOrigen.isEmpty())
        return true;
    return Conexion
        .Exec(QStringLiteral("DELETE FROM ") + Prefijo
                  + QStringLiteral("INTRSTAT WHERE TipoTransaccion = ? AND DocumentoOrigen = ?"),
              {TipoTransaccion, DocumentoOrigen})
        .Ok();
}

bool TMDContabilidad::EliminarPartidasIntrastat(const QString& TipoTransaccion, const QString& DocumentoOrigen,
                                                int EmpresaContable)
{
    // Tested here too, so that an empty origin does not attach a database or make a table for
    // nothing.
    if (DocumentoOrigen.isEmpty())
        return true;
    fw::db::TDbConnection* c = Conexion();
    QString prefijo;
    if (!c || !PrepararEmpresaContable(*c, EmpresaContable, {QStringLiteral("INTRSTAT")}, prefijo))
        return false;
    return EliminarPartidasIntrastat(*c, prefijo, TipoTransaccion, DocumentoOrigen);
}

// Takes a reference of three whole numbers, the first beginning with 20, and tells whether the
// middle one lies in the range set for that Tipo. "2025/3/12" with the range "1-6" gives true, as
// 1 <= 3 <= 6. Anything malformed gives false.
bool TMDContabilidad::EsMesEnRangoCobroPago(const QString& Referencia, const QString& Tipo)
{
    if (!Referencia.startsWith(QLatin1String("20")))
        return false;
    const QStringList partes = CambiarSeparador(Referencia, QStringLiteral("/")).split(u'/');
    if (partes.size() != 3)
        return false;
    int numeros[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        numeros[i] = partes[i].trimmed().toInt(&ok);
        if (!ok)
            return false;
    }
    QString campo;
    // The column name is one of two literals, so the text of Tipo never enters the SQL.
    if (Tipo.compare(QLatin1String("COBRO"), Qt::CaseInsensitive) == 0)
        campo = QStringLiteral("RangoAgrupacionCobros");
    else if (Tipo.compare(QLatin1String("PAGO"), Qt::CaseInsensitive) == 0)
        campo = QStringLiteral("RangoAgrupacionPagos");
    else
        return false;
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return false;
    const QStringList rango =
        Primero(*c, QStringLiteral("SELECT ") + campo + QStringLiteral(" FROM PARAEFEC ORDER BY IdRegistro"), {})
            .toString()
            .split(u'-');
    // A missing record gives an empty text, which splits into a single part and ends here.
    if (rango.size() != 2)
        return false;
    bool ok1 = false, ok2 = false;
    const int a = rango[0].trimmed().toInt(&ok1);
    const int b = rango[1].trimmed().toInt(&ok2);
    // Both ends belong to the range; one whose start is above its end contains nothing.
    return ok1 && ok2 && a <= numeros[1] && numeros[1] <= b;
}
