// A sales invoice removed with what invoicing wrote for it, and the
// Intrastat dispatch entries of its lines.
#include "sales/TMDFacturacion.h"

#include "accounting/TMDContabilidad.h"
#include "data/TModuloDatos.h"
#include "data/TZRBTable.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "platform/db/ValoresLeidos.h"

namespace tmdFacturacionIntrastat {

// ActualizaDatosIntrastat writes its entries with this transaction type and EliminarFactura
// removes them by it, so both must go on using the same value.
const QString kExpedicion = QStringLiteral("Expedicion");

// An entry that keeps failing for another reason than a taken number is
// given up after this many numbers.
constexpr int kIntentosPartida = 10;


// The source document of a note line's entry: "note/line".
QString DocumentoLinea(const QVariant& Albaran, const QVariant& Linea)
{
    return QString::number(static_cast<qlonglong>(fw::db::NumeroDeValor(Albaran))) + u'/'
           + QString::number(static_cast<qlonglong>(fw::db::NumeroDeValor(Linea)));
}

double ValorAlCambioIntrastat(double Valor, double Cambio)
{
    // Without the data module the amount is returned unconverted.
    return ModuloDatos ? ModuloDatos->ValorAlCambio(Valor, Cambio, QString()) : Valor;
}

} // namespace tmdFacturacionIntrastat

using namespace tmdFacturacionIntrastat;

// The outcome is read from Resultado: empty means the invoice was removed, and otherwise it holds
// the error text. All the deletions and updates belong to one transaction, so a failed step gives
// up the whole removal.
void TMDFacturacion::EliminarFactura(int NumeroFactura, const QString& Opciones, QString& Resultado)
{
    Q_UNUSED(Opciones);
    // Cleared first, because text left from an earlier call would be taken for a failure of this
    // one.
    Resultado.clear();
    fw::db::TDbConnection* c = Conexion();
    if (!c) {
        Resultado = QStringLiteral("Error: No hay conexión con la empresa.");
        return;
    }
    int empresa = 0;
    c->ReadRows(QStringLiteral("SELECT EmpresaContable FROM FACTURA WHERE NumeroFactura = ?"), {NumeroFactura}, 1,
                [&](const QVariant* v) { empresa = static_cast<int>(fw::db::NumeroDeValor(v[0])); });
    // The entries written for the invoice's lines, before the lines are
    // freed.
    QStringList documentos{QString::number(NumeroFactura)};
    // The list starts with the invoice's own number and goes on with its lines: invoice 900 with
    // two lines of note 50 gives "900", "50/1" and "50/2". It has to be read now, since the lines
    // are found through NumeroFactura, which is set to 0 further down.
    c->ReadRows(QStringLiteral("SELECT NumeroAlbaran, Linea FROM LALBARAN WHERE NumeroFactura = ? "
                               "ORDER BY NumeroFactura, NumeroAlbaran, Linea"),
                {NumeroFactura}, 2, [&](const QVariant* v) { documentos << DocumentoLinea(v[0], v[1]); });
    QString prefijo;
    // COBRO, PAGO and INTRSTAT are the tables addressed below with the accounting company's
    // prefix. They are prepared before the transaction begins, so a failure here returns with no
    // row of the invoice touched.
    if (!TMDContabilidad::PrepararEmpresaContable(*c, empresa,
                                                  {QStringLiteral("COBRO"), QStringLiteral("PAGO"),
                                                   QStringLiteral("INTRSTAT")},
                                                  prefijo)) {
        Resultado = QStringLiteral("Error: ") + c->LastError().Text;
        return;
    }
    if (!c->BeginTransaction()) {
        Resultado = QStringLiteral("Error: ") + c->LastError().Text;
        return;
    }
    // Runs one statement and adds its error to Resultado. The boolean lets the steps be chained
    // with &&, so the first failure keeps the following ones from running.
    const auto paso = [&](const QString& Sql, const QVariantList& Valores) {
        const fw::db::TDbResult r = c->Exec(Sql, Valores);
        if (!r.Ok())
            Resultado += QStringLiteral("Error: ") + r.Error.Text + QStringLiteral("\r\n");
        return r.Ok();
    };
    const QString numero = QString::number(NumeroFactura);
    // The lines become invoiceable again (0, as a line never invoiced);
    // works invoices go back to pending; the invoice's own bills (its
    // collections, and the payments a negative invoice made from 101)
    // are removed, never another document's of the same number.
    bool ok = paso(QStringLiteral("UPDATE LALBARAN SET NumeroFactura = 0 WHERE NumeroFactura = ?"), {NumeroFactura})
              && paso(QStringLiteral("UPDATE FACTROB SET Estado = ? WHERE NumeroFacturaReal = ?"),
                      {QStringLiteral("Pendiente"), NumeroFactura})
              && paso(QStringLiteral("DELETE FROM ") + prefijo
                          + QStringLiteral("COBRO WHERE NumeroEfecto = ? AND NumeroOrden <= 100"),
                      {NumeroFactura})
              && paso(QStringLiteral("DELETE FROM ") + prefijo
                          + QStringLiteral("PAGO WHERE NumeroEfecto = ? AND NumeroOrden > 100"),
                      {NumeroFactura});
    if (ok) {
        // One failed removal is enough to stop: the rest of the list is skipped and the
        // transaction is rolled back below.
        for (const QString& documento : documentos)
            if (!TMDContabilidad::EliminarPartidasIntrastat(*c, prefijo, kExpedicion, documento)) {
                Resultado += QStringLiteral("Error: Se ha producido un error eliminando las partidas de Intrastat "
                                            "asociadas a la factura: ")
                             + numero + QStringLiteral("\r\n");
                ok = false;
                break;
            }
    }
    // The header goes last, after everything that refers to it. BLOBTAB holds the files kept for
    // the invoice under the table name FACTURA, with the invoice's number as a text key, which is
    // why numero is bound there and not the integer.
    ok = ok
         && paso(QStringLiteral("DELETE FROM BLOBTAB WHERE NombreTabla = ? AND ClaveTabla = ?"),
                 {QStringLiteral("FACTURA"), numero})
         && paso(QStringLiteral("DELETE FROM FACTURA WHERE NumeroFactura = ?"), {NumeroFactura});
    if (!ok) {
        // By now Resultado holds the text of the step that failed, and the rollback adds nothing
        // to it, so the caller sees the original cause.
        fw::dataset::MejorEsfuerzo("Deshacer la eliminación de la factura", [&] { c->Rollback(); });
        return;
    }
    if (!c->Commit())
        Resultado = QStringLiteral("Error: ") + c->LastError().Text + QStringLiteral("\r\n");
}

// Writes one dispatch entry for each line that qualifies and has none yet. Calling it again adds
// the missing entries but does not refresh those already written. It also returns true when the
// invoice or its customer is not found, as there is nothing to write. False means that the work
// could not be completed; once the transaction has begun, the entries of this call are then rolled
// back together.
bool TMDFacturacion::ActualizaDatosIntrastat(int NumeroFactura)
{
    // A redefined routine answers true whatever its function does, and also when no function is
    // set.
    if (EsRutinaRedefinida(QStringLiteral("ActualizaDatosIntrastat"))) {
        if (const auto& gancho = MDFacturacionExt().ActualizaDatosIntrastat)
            gancho(NumeroFactura);
        return true;
    }
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return false;
    struct {
        // Set by the row itself, so that an invoice whose amounts are all 0 is not mistaken for
        // one that does not exist.
        bool Hay = false;
        int Cliente = 0, Empresa = 0;
        double Cambio = 0, Total = 0, Portes = 0, Embalaje = 0;
    } f;
    c->ReadRows(QStringLiteral("SELECT CodigoCliente, Cambio, TotalFactura, ImportePortes, ImporteEmbalaje, "
                               "EmpresaContable FROM FACTURA WHERE NumeroFactura = ?"),
                {NumeroFactura}, 6, [&](const QVariant* v) {
                    f.Hay = true;
                    f.Cliente = static_cast<int>(fw::db::NumeroDeValor(v[0]));
                    f.Cambio = fw::db::NumeroDeValor(v[1]);
                    f.Total = fw::db::NumeroDeValor(v[2]);
                    f.Portes = fw::db::NumeroDeValor(v[3]);
                    f.Embalaje = fw::db::NumeroDeValor(v[4]);
                    f.Empresa = static_cast<int>(fw::db::NumeroDeValor(v[5]));
                });
    if (!f.Hay)
        return true;
    QVariantList cliente;
    c->ReadRows(QStringLiteral("SELECT CodigoEstadoIS, CondicionesEntregaIS, NaturalezaTransaccionIS, "
                               "ModalidadTransporteIS, PuertoAeropuertoIS, RegimenEstadisticoIS, CIF FROM CLIENTE "
                               "WHERE Codigo = ?"),
                {f.Cliente}, 7, [&](const QVariant* v) {
                    // The seven texts are kept in the order of the SELECT and used by index in the
                    // INSERT below: 0 is the state, 1 to 4 are the delivery terms, nature,
                    // transport and port, 5 is the regime and 6 the CIF. Moving a column means
                    // changing those indexes. Clearing keeps the list at seven even if a second
                    // row came.
                    cliente.clear();
                    for (int i = 0; i < 7; ++i)
                        cliente << v[i].toString().trimmed();
                });
    if (cliente.isEmpty())
        return true;
    QString prefijo;
    if (!TMDContabilidad::PrepararEmpresaContable(*c, f.Empresa, {QStringLiteral("INTRSTAT")}, prefijo))
        return false;

    struct TLineaIS {
        QString Documento, Mercancia, Descripcion, Pais;
        QDate Fecha;
        // Masa is the article's net mass per unit; it is multiplied by the quantity just when the
        // entry is written.
        double Cantidad = 0, Importe = 0, Masa = 0;
    };
    QList<TLineaIS> lineas;
    // A line whose article has no record is dropped by the inner join. A commodity code missing
    // from MERCNCIA is kept, with no description, thanks to the LEFT JOIN. The lines are gathered
    // in a list first, and the writing starts after the reading has ended.
    c->ReadRows(QStringLiteral("SELECT L.NumeroAlbaran, L.Linea, L.Cantidad, L.Importe, A.CodigoMercancia, "
                               "A.PaisOrigen, A.MasaNeta, M.Descripcion, AL.Fecha FROM LALBARAN L "
                               "JOIN ARTICULO A ON A.Codigo = L.CodigoArticulo "
                               "JOIN ALBARAN AL ON AL.NumeroAlbaran = L.NumeroAlbaran "
                               "LEFT JOIN MERCNCIA M ON M.Codigo = A.CodigoMercancia "
                               "WHERE L.NumeroFactura = ? ORDER BY L.NumeroFactura, L.NumeroAlbaran, L.Linea"),
                {NumeroFactura}, 9, [&](const QVariant* v) {
                    TLineaIS l;
                    l.Documento = DocumentoLinea(v[0], v[1]);
                    l.Cantidad = fw::db::NumeroDeValor(v[2]);
                    l.Importe = fw::db::NumeroDeValor(v[3]);
                    l.Mercancia = v[4].toString().trimmed();
                    l.Pais = v[5].toString().trimmed();
                    l.Masa = fw::db::NumeroDeValor(v[6]);
                    l.Descripcion = v[7].toString();
                    l.Fecha = fw::db::FechaDeValor(v[8]).date();
                    // Lines without an amount or without a commodity code are not declared.
                    if (l.Importe != 0 && !l.Mercancia.isEmpty())
                        lineas << l;
                });
    const QString provincia = ParametroGeneral("CodigoProvincia");
    if (!c->BeginTransaction())
        return false;
    // It returns false so that a failure can be left with a single "return abandonar()". It undoes
    // the entries of all the lines written so far, not just those of the current one.
    const auto abandonar = [&] {
        fw::dataset::MejorEsfuerzo("Deshacer las partidas de Intrastat", [&] { c->Rollback(); });
        return false;
    };
    for (const TLineaIS& l : lineas) {
        // A line that already has an entry is left as it is; this is what lets the method run
        // twice on an invoice without duplicates.
        bool existe = false;
        c->ReadRows(QStringLiteral("SELECT 1 FROM ") + prefijo
                        + QStringLiteral("INTRSTAT WHERE TipoTransaccion = ? AND DocumentoOrigen = ?"),
                    {kExpedicion, l.Documento}, 1, [&](const QVariant*) { existe = true; });
        if (existe)
            continue;
        // The sign of the amount picks the series: a negative line goes to "Rectificativa", which
        // is numbered apart because Caracter is part of the key below.
        const QString caracter = l.Importe >= 0 ? QStringLiteral("Normal") : QStringLiteral("Rectificativa");
        // A note without a valid date is entered under year 0 and month 0.
        const int ejercicio = l.Fecha.isValid() ? l.Fecha.year() : 0;
        const int mes = l.Fecha.isValid() ? l.Fecha.month() : 0;
        // These five values are bound twice, to the conditions of the MAX query and to the first
        // five columns of the INSERT. Their order must fit both.
        const QVariantList clave{kExpedicion, ejercicio, mes, QStringLiteral("1"), caracter};
        // Freight and packing are shared out in proportion to the line's amount. With a total of
        // 1000, freight of 30 and packing of 20, a line of 200 gives 200 * (1 + 50 / 1000) = 210.
        // A total of 0 would mean dividing by zero, so the line's amount is then used alone.
        const double estadistico = f.Total == 0 ? l.Importe : l.Importe * (1 + (f.Portes + f.Embalaje) / f.Total);
        // The number follows the highest one with the same type, year, month, period and
        // character: after 7 comes 8. It is asked again for each line, so entries just written for
        // earlier lines are counted.
        qlonglong partida =
            static_cast<qlonglong>(fw::db::NumeroDeValor(
                c->Scalar(QStringLiteral("SELECT MAX(NumeroPartida) FROM ") + prefijo
                              + QStringLiteral("INTRSTAT WHERE TipoTransaccion = ? AND Ejercicio = ? AND Mes = ? "
                                               "AND NumeroPeriodo = ? AND Caracter = ?"),
                          clave)))
            + 1;
        bool escrita = false;
        // Only a number already taken leads to another round, with the next number; any other
        // error gives up at once. If 8 is taken, 9 is tried, up to kIntentosPartida numbers.
        for (int intento = 0; intento < kIntentosPartida && !escrita; ++intento, ++partida) {
            // Each attempt opens its own transaction inside the outer one. The code relies on the
            // inner rollback undoing just the refused row, while the entries of earlier lines stay
            // pending in the outer transaction.
            if (!c->BeginTransaction())
                return abandonar();
            // The five key values and the seventeen that follow must match the 22 columns in
            // order. The net mass is for the whole line, so 10 units of 2.5 give 25, and an
            // article without a country of origin is entered as "ES". Both amounts go through the
            // invoice's exchange rate.
            const fw::db::TDbResult r = c->Exec(
                QStringLiteral("INSERT INTO ") + prefijo
                    + QStringLiteral("INTRSTAT (TipoTransaccion, Ejercicio, Mes, NumeroPeriodo, Caracter, "
                                     "NumeroPartida, DocumentoOrigen, CodigoMercancia, Descripcion, CodigoEstado, "
                                     "CodigoProvincia, CondicionesEntrega, NaturalezaTransaccion, ModalidadTransporte, "
                                     "PuertoAeropuerto, PaisOrigen, RegimenEstadistico, MasaNeta, UnidadSuplementaria, "
                                     "ImporteFacturado, ValorEstadistico, NIFOperador) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                clave
                    + QVariantList{partida,
                                   l.Documento,
                                   l.Mercancia,
                                   l.Descripcion,
                                   cliente[0],
                                   provincia,
                                   cliente[1],
                                   cliente[2],
                                   cliente[3],
                                   cliente[4],
                                   l.Pais.isEmpty() ? QStringLiteral("ES") : l.Pais,
                                   cliente[5],
                                   l.Cantidad * l.Masa,
                                   QString::number(l.Cantidad),
                                   ValorAlCambioIntrastat(l.Importe, f.Cambio),
                                   ValorAlCambioIntrastat(estadistico, f.Cambio),
                                   cliente[6]});
            if (r.Ok()) {
                // An insert that succeeds but cannot be committed is not tried with another
                // number; the whole update is given up.
                escrita = c->Commit();
                if (!escrita)
                    return abandonar();
            } else {
                fw::dataset::MejorEsfuerzo("Deshacer la partida", [&] { c->Rollback(); });
                // Another program took the number: the next one.
                if (r.Error.Class != fw::db::TDbErrorClass::KeyViolation)
                    return abandonar();
            }
        }
        // Reached when every number tried was already taken.
        if (!escrita)
            return abandonar();
    }
    // Only this commit makes the entries final; if it fails they are rolled back and the answer is
    // false.
    return c->Commit() || abandonar();
}
