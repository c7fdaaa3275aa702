// The bills of invoices written to the accounting company's books.
#include "accounting/Vencimientos.h"

#include "helpers/Mensajes.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "platform/db/InsercionFilas.h"

#include <algorithm>
#include <functional>

namespace fw::contabilidad {

namespace vencimientosFacturas {

// The numbers in lists of up to 512 for IN (…), each list bound.
bool PorListasVencimientos(const QList<int>& Numeros,
                           const std::function<bool(const QString& Lista, const QVariantList& Valores)>& Paso)
{
    // A long run is cut so that no statement carries more than 512 bound numbers. With 1100
    // invoices Paso runs three times, with 512, 512 and 76 numbers.
    constexpr qsizetype kPorSentencia = 512;
    for (qsizetype desde = 0; desde < Numeros.size(); desde += kPorSentencia) {
        QVariantList valores;
        for (qsizetype i = desde; i < std::min(Numeros.size(), desde + kPorSentencia); ++i)
            valores << Numeros.at(i);
        const QString lista = fw::db::ListaValores(valores);
        // The first list that fails ends the run and the later lists are not tried. Paso has to
        // keep the reason itself, as only false comes back.
        if (!Paso(lista, valores))
            return false;
    }
    return true;
}

} // namespace vencimientosFacturas

bool GrabarVencimientosFacturas(fw::db::TDbConnection& Conexion, int EmpresaContable, int Ejercicio,
                                const QList<int>& Numeros, const QString& TablaPropia,
                                const QList<TFilasVencimientos>& Grupos, QString& Motivo)
{
    Motivo.clear();
    // With no invoice numbers nothing is deleted or inserted, not even rows in Grupos, and the
    // result is success.
    if (Numeros.isEmpty())
        return true;
    // Any name other than COBRO, in upper or lower case, counts as PAGO. The table names in the
    // DELETE statements are therefore these two constants, not the caller's text.
    const bool propiaCobro = TablaPropia.compare(QLatin1String("COBRO"), Qt::CaseInsensitive) == 0;
    const QString propia = propiaCobro ? QStringLiteral("COBRO") : QStringLiteral("PAGO");
    const QString otra = propiaCobro ? QStringLiteral("PAGO") : QStringLiteral("COBRO");
    QString prefijo;
    // Both tables are asked for because the deletes below touch both, whatever tables Grupos
    // names.
    if (!TMDContabilidad::PrepararEmpresaContable(Conexion, EmpresaContable, {propia, otra}, prefijo)) {
        Motivo = Conexion.LastError().Text;
        return false;
    }
    // Where any failure ends the caller's transaction, which it then undoes
    // whole, a level of its own would change nothing but cost two exchanges.
    const bool nivelPropio = !Conexion.InTransaction()
                             || Conexion.ModoFallos() != fw::db::TFalloSentencia::TerminaTransaccion;
    if (nivelPropio && !Conexion.BeginTransaction()) {
        Motivo = Conexion.LastError().Text;
        return false;
    }
    // Every failure after the level is opened leaves through here. Only a level opened here is
    // rolled back; otherwise the caller's transaction is left for the caller to undo. It returns
    // false so that a failing step can end with a single return.
    const auto abandonar = [&](const QString& Texto) {
        if (nivelPropio)
            fw::dataset::MejorEsfuerzo("Deshacer los vencimientos a medias", [&] { Conexion.Rollback(); });
        Motivo = Texto;
        return false;
    };
    QString fallo;
    const bool borrados =
        vencimientosFacturas::PorListasVencimientos(Numeros, [&](const QString& Lista, const QVariantList& Valores) {
            // For COBRO this removes COBRO rows numbered up to 100 and PAGO rows from 101. COBRO
            // rows from 101 stay: they belong to negative supplier invoices that may carry the
            // same number. The order range is what keeps the two kinds apart.
            for (const QString& sql :
                 {QStringLiteral("DELETE FROM ") + prefijo + propia
                      + QStringLiteral(" WHERE Ejercicio = ? AND NumeroOrden <= 100 AND NumeroEfecto IN (") + Lista
                      + u')',
                  QStringLiteral("DELETE FROM ") + prefijo + otra
                      + QStringLiteral(" WHERE Ejercicio = ? AND NumeroOrden > 100 AND NumeroEfecto IN (") + Lista
                      + u')'}) {
                // A kept statement: a run's lists have a few sizes only.
                fw::db::TDbError error;
                // The row callback is empty because a DELETE gives no rows to read. Ejercicio goes
                // first in the values because its mark stands before the IN list in both
                // statements.
                if (!Conexion.ReadRows(sql, QVariantList{Ejercicio} + Valores, 0, [](const QVariant*) {}, &error)) {
                    fallo = error.Text;
                    return false;
                }
            }
            return true;
        });
    if (!borrados)
        return abandonar(fallo);
    for (const TFilasVencimientos& g : Grupos) {
        if (g.Filas.isEmpty())
            continue;
        // It starts at -1, meaning no row failed. A failed row or an error in the result is enough
        // to abandon everything, including the deletes already done.
        qsizetype fallida = -1;
        const fw::db::TDbResult r = fw::db::InsertarFilas(Conexion, prefijo + g.Tabla, g.Columnas, g.Filas, fallida);
        if (fallida >= 0 || !r.Ok()) {
            // The engine's own message is preferred as the reason; the full error text is used
            // only when there is none.
            const QString sistema = fw::db::TextoSistemaErrorMotor(r.Error);
            return abandonar(sistema.isEmpty() ? r.Error.Text : sistema);
        }
    }
    // A commit that fails is treated like a failed statement, so a rollback is still tried.
    if (nivelPropio && !Conexion.Commit())
        return abandonar(QStringLiteral("no se ha podido confirmar la transacción"));
    return true;
}

// The two results are read independently from the same trimmed text. "NO" gives Cercano and 0
// days, "15" gives Siguiente and 15, "-3" gives Siguiente and 0. The comparison with "NO" is case
// sensitive, so "no" gives Siguiente.
TMDContabilidad::TDiaPago DiaPagoCobrosVenta(const QString& AFavorLibrado, int& LimiteDias)
{
    bool ok = false;
    const int n = AFavorLibrado.trimmed().toInt(&ok);
    LimiteDias = ok ? std::max(0, n) : 0;
    return AFavorLibrado.trimmed() == QLatin1String("NO") ? TMDContabilidad::TDiaPago::Cercano
                                                          : TMDContabilidad::TDiaPago::Siguiente;
}

} // namespace fw::contabilidad
