// The Intrastat entries of a purchase from another member state: one per
// invoiced line of an article with a commodity code and a positive amount,
// written in the accounting company's INTRSTAT inside the invoice's
// transaction.
#include "data/TModuloDatos.h"
#include "helpers/Redondeo.h"
#include "platform/db/DbConnection.h"
#include "purchasing/Compras_Interno.h"
#include "purchasing/TfCCOMFAC3.h"

#include <cmath>

namespace tfCCOMFAC3Intrastat {

// An entry number another station takes meanwhile is drawn again, this
// often.
constexpr int kIntentosPartida = 20;

// Null and blank-padded columns both come out as an empty text, so the isEmpty tests further down
// can treat them alike.
QString TextoIS(const QVariant& Valor)
{
    return Valor.isValid() && !Valor.isNull() ? Valor.toString().trimmed() : QString();
}

// One row of the read below. Importe is still in the invoice's currency and MasaNeta is the
// article's figure for one unit; the conversion and the multiplication by Cantidad wait until the
// entry is written.
struct TLineaIntrastat {
    double Cantidad = 0, Importe = 0, MasaNeta = 0;
    QString CodigoMercancia, Descripcion;
    int NumeroRegistro = 0, Linea = 0;
    QDateTime Fecha;
};

} // namespace tfCCOMFAC3Intrastat

using namespace tfCCOMFAC3Intrastat;

// The lines are looked up by the supplier and invoice number stored in LENTRADA, not taken from
// F.Lineas, so those marks must already be written and visible on C when this runs. False leaves
// the reason in Motivo; entries inserted before the failure stay until the caller rolls its
// transaction back.
bool TfCCOMFAC3::GenerarPartidasIntrastat(fw::db::TDbConnection& C, const QString& Prefijo,
                                          const TFacturaSeleccion& F,
                                          const fw::funciones::TTotalesFacturaCompra& Totales, QString& Motivo)
{
    // Returns false itself, so that a failing step can set Motivo and leave in one statement.
    const auto fallo = [&](const QString& Texto) {
        Motivo = QStringLiteral("¡No ha sido posible actualizar la factura!. Motivo: ") + Texto;
        return false;
    };
    // The lines that take part, with their receipt's date and their
    // commodity's description, in one read.
    QList<TLineaIntrastat> lineas;
    fw::db::TDbError error;
    // The inner join drops lines whose article does not exist, while the left joins keep a line
    // that lacks its receipt header or commodity row, with a null date or description. The order
    // fixes the sequence in which entry numbers are handed out.
    if (!C.ReadRows(QStringLiteral("SELECT LE.Cantidad, LE.Importe, A.MasaNeta, A.CodigoMercancia, M.Descripcion, "
                                   "LE.NumeroRegistro, LE.Linea, E.Fecha FROM LENTRADA LE "
                                   "INNER JOIN ARTICULO A ON A.Codigo = LE.CodigoArticulo "
                                   "LEFT JOIN ENTRADA E ON E.NumeroRegistro = LE.NumeroRegistro LEFT JOIN ")
                        + Prefijo
                        + QStringLiteral("MERCNCIA M ON M.Codigo = A.CodigoMercancia "
                                         "WHERE LE.CodigoProveedor = ? AND LE.NumeroFactura = ? "
                                         "AND LE.CodigoArticulo <> '' AND LE.Importe > 0 AND A.CodigoMercancia <> '' "
                                         "ORDER BY LE.NumeroRegistro, LE.Linea"),
                    {F.CodigoProveedor, F.NumeroFactura}, 8,
                    [&](const QVariant* v) {
                        TLineaIntrastat l;
                        l.Cantidad = compras::Numero(v[0]);
                        l.Importe = compras::Numero(v[1]);
                        l.MasaNeta = compras::Numero(v[2]);
                        l.CodigoMercancia = TextoIS(v[3]);
                        l.Descripcion = TextoIS(v[4]);
                        l.NumeroRegistro = static_cast<int>(compras::Numero(v[5]));
                        l.Linea = static_cast<int>(compras::Numero(v[6]));
                        l.Fecha = compras::Fecha(v[7]);
                        lineas << l;
                    },
                    &error))
        return fallo(error.Text);
    // An invoice with no line to declare is a success, not a failure.
    if (lineas.isEmpty())
        return true;

    // The supplier's Intrastat data and the province of destination.
    QStringList proveedor(7);
    // The list already holds seven empty texts, so a supplier without a row leaves them empty. The
    // positions used below follow this column order: 5 is the country, 6 the statistical regime.
    C.ReadRows(QStringLiteral("SELECT CodigoEstadoIS, CondicionesEntregaIS, NaturalezaTransaccionIS, "
                              "ModalidadTransporteIS, PuertoAeropuertoIS, CodigoPais, RegimenEstadisticoIS "
                              "FROM PROVEEDR WHERE Codigo = ?"),
               {F.CodigoProveedor}, 7, [&](const QVariant* v) {
                   for (int i = 0; i < 7; ++i)
                       proveedor[i] = TextoIS(v[i]);
               });
    // ES stands in when the supplier has no country, when ModuloDatos is absent or when no ISO
    // code is found.
    QString pais = proveedor[5].isEmpty() || !ModuloDatos ? QString() : ModuloDatos->GetCodigoPaisISO(proveedor[5]);
    if (pais.isEmpty())
        pais = QStringLiteral("ES");
    const QString provincia =
        TextoIS(compras::Primero(C, QStringLiteral("SELECT CodigoProvincia FROM PARAGENE ORDER BY IdRegistro"), {}));
    const double total = Totales.Totales.Total;
    const double gastos = Totales.Totales.ImporteEmbalaje + Totales.Totales.ImportePortes;
    const int decimales = TModuloDatos::DecimalesMonedaBase;
    // Converts with the invoice's rate first and rounds to the base currency's decimals last.
    const auto alCambio = [&](double Valor) {
        const double v = ModuloDatos ? ModuloDatos->ValorAlCambio(Valor, Totales.Cambio, QString()) : Valor;
        return RedondearDecimales(decimales, v);
    };

    for (const TLineaIntrastat& l : lineas) {
        // The period is that of the receipt, not of the invoice: goods received on 30 January and
        // invoiced in February are entered under month 1. The run's year and invoice month serve
        // only when the receipt has no valid date.
        const int ejercicio = l.Fecha.isValid() ? l.Fecha.date().year() : ElEjercicio;
        const int mes = l.Fecha.isValid() ? l.Fecha.date().month() : FechaFactura.date().month();
        // Spreads packaging and freight over the lines in proportion to their amount: with a total
        // of 1000, expenses of 50 and a line of 200, the value is 200 * (0.05 + 1) = 210. A zero
        // total would divide by zero, so the line then keeps its own amount.
        const double estadistico = total == 0 ? l.Importe : l.Importe * (gastos / total + 1);
        // Rounded for the supplementary units only; the net mass uses the exact quantity. 2.5
        // units are written as 3, and 0.4 rounds to 0, which is stored as an empty text.
        const double cantidad = std::round(l.Cantidad);
        // These five values both filter the search for the highest number and open the INSERT, so
        // their order must match both statements. Entry numbers run separately within each such
        // combination.
        const QVariantList clave{QStringLiteral("Importacion"), ejercicio, mes, QStringLiteral("1"),
                                 QStringLiteral("Normal")};
        for (int intento = 0;; ++intento) {
            // Read again on each attempt and for each line, so that the entries just inserted by
            // this loop are counted too.
            const QVariant maximo = compras::Primero(
                C,
                QStringLiteral("SELECT MAX(NumeroPartida) FROM ") + Prefijo
                    + QStringLiteral("INTRSTAT WHERE TipoTransaccion = ? AND Ejercicio = ? AND Mes = ? "
                                     "AND NumeroPeriodo = ? AND Caracter = ?"),
                clave);
            const int partida = static_cast<int>(compras::Numero(maximo)) + 1;
            QVariantList valores = clave;
            // Values go in by position and must follow the INSERT's column list. The source
            // document joins receipt and line, as in 1234/2.
            valores << partida << QString::number(l.NumeroRegistro) + u'/' + QString::number(l.Linea)
                    << l.CodigoMercancia << l.Descripcion << proveedor[0] << provincia << proveedor[1] << proveedor[2]
                    << proveedor[3] << proveedor[4] << pais << proveedor[6]
                    << (cantidad == 0 ? QString() : QString::number(cantidad, 'f', 0)) << l.MasaNeta * l.Cantidad
                    << alCambio(l.Importe) << alCambio(estadistico);
            const fw::db::TDbResult r = C.Exec(
                QStringLiteral("INSERT INTO ") + Prefijo
                    + QStringLiteral(
                        "INTRSTAT (TipoTransaccion, Ejercicio, Mes, NumeroPeriodo, Caracter, NumeroPartida, "
                        "DocumentoOrigen, CodigoMercancia, Descripcion, CodigoEstado, CodigoProvincia, "
                        "CondicionesEntrega, NaturalezaTransaccion, ModalidadTransporte, PuertoAeropuerto, PaisOrigen, "
                        "RegimenEstadistico, UnidadSuplementaria, MasaNeta, ImporteFacturado, ValorEstadistico) "
                        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                valores);
            if (r.Ok())
                break;
            // Only a key violation is worth another number; other errors end the run at once. As
            // intento starts at 0, the twentieth collision (19 + 1) gives up.
            if (r.Error.Class != fw::db::TDbErrorClass::KeyViolation || intento + 1 >= kIntentosPartida) {
                const QString sistema = fw::db::TextoSistemaErrorMotor(r.Error);
                return fallo(sistema.isEmpty() ? r.Error.Text : sistema);
            }
        }
    }
    return true;
}
