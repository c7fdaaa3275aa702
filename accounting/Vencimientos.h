#pragma once
// The bills of invoices written to the books: what sales and purchasing
// share once each has worked out its invoices' due dates
// (TMDContabilidad::CalcularPlazosVencimientos). A bill in the party's own
// direction goes to the party's table (COBRO for a customer, PAGO for a
// supplier) numbered from 1; a negative invoice's bills go to the other
// table numbered from 101. The invoices' earlier bills are replaced, all
// of them or none.
#include "accounting/TMDContabilidad.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace fw::db {
class TDbConnection;
}

namespace fw::contabilidad {

// The rows of one table: Tabla is "COBRO" or "PAGO".
struct TFilasVencimientos {
    QString Tabla;
    QStringList Columnas;
    QList<QVariantList> Filas;
};

// Replaces the bills of the invoices Numeros of year Ejercicio in the
// accounting company EmpresaContable (0 or this company: its own tables):
// the rows of TablaPropia numbered up to 100 and those of the other table
// numbered from 101 are deleted, then Grupos are inserted. One transaction
// level (a savepoint inside the caller's transaction); on failure nothing
// is changed and Motivo says why. Inside a transaction whose statements'
// failures end it (TModoFallos TerminaTransaccion: the caller undoes the
// whole of it on any failure) no level of its own is opened: on failure
// Motivo says why and the caller rolls its transaction back. The
// accounting company's tables are made reachable first
// (PrepararEmpresaContable), which must happen outside a transaction when
// it is another company's.
bool GrabarVencimientosFacturas(fw::db::TDbConnection& Conexion, int EmpresaContable, int Ejercicio,
                                const QList<int>& Numeros, const QString& TablaPropia,
                                const QList<TFilasVencimientos>& Grupos, QString& Motivo);

// FPAGO.AFavorLibrado as a sales invoice's collections read it: "NO" the
// nearest pay day, any other text the next one; a whole number above 0 is
// also the late-payment limit in days (LimiteDias, else 0).
TMDContabilidad::TDiaPago DiaPagoCobrosVenta(const QString& AFavorLibrado, int& LimiteDias);

} // namespace fw::contabilidad
