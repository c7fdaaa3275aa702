// The sales service module: a delivery note's totals, invoicing state,
// advances and packing weights; the stock movements of its lines, its
// freight, and the work orders its lines deliver.
#include "sales/ComprobacionesFactura.h"
#include "sales/TMDFacturacion.h"

#include "data/ContextoDatos.h"
#include "data/TModuloDatos.h"
#include "helpers/Numeros.h"
#include "helpers/Redondeo.h"
#include "helpers/Referencias.h"
#include "helpers/Textos.h"
#include "platform/db/DbConnection.h"
#include "platform/db/InsercionFilas.h"
#include "platform/db/ValoresLeidos.h"
#include "sales/TotalesVentas.h"
#include "warehouse/TMDAlmacen.h"

#include <QLocale>
#include <QMap>
#include <cmath>

namespace tmdFacturacionAlbaranes {

// Keys and counts go through double here too, so callers that need an integer cast the result
// back.
double NumeroAlb(const QVariant& v)
{
    return fw::db::NumeroDeValor(v);
}

// Prefix of each failure text that InsertarMovimientoAlbaran puts in Resultado; a success leaves
// the bare movement number there, so the two can be told apart.
const QString kErrorMovimientoAlb = QStringLiteral("Error: Movimiento no registrado. Motivo: ");

// The invoice a note went into whole, alone, with its totals stored: its
// values in the note's positions (in the base currency when asked). False
// when the note is not such a note.
bool TotalesDeFacturaAlb(fw::db::TDbConnection& c, int NumeroAlbaran, bool EnMonedaBase, TTotalesAlbaran& Totales)
{
    // These defaults are the answer for a note without lines: neither read below sets them, so the
    // function returns false.
    qlonglong factura = 0;
    bool unica = false;
    // The lines' invoices, as the lines for the totals, once while the
    // totals' reads are retained. The first line's, by the key: a note
    // being typed is not invoiced, and this answers it without going
    // through its lines; only a note whose first line is invoiced is gone
    // through, to see that every line went into that invoice.
    const fw::funciones::TLectorVentas lector = fw::funciones::LectorRetenido(fw::funciones::LectorConexion(c));
    // Only the lowest line number is looked at, and a NULL invoice reads as 0, which skips the
    // count that follows.
    lector(QStringLiteral("SELECT COALESCE(NumeroFactura, 0) FROM LALBARAN WHERE NumeroAlbaran = ? ORDER BY Linea "
                          "LIMIT 1"),
           {NumeroAlbaran}, 1, [&](const QVariant* v) { factura = static_cast<qlonglong>(NumeroAlb(v[0])); });
    // The number of lines must equal the number of lines in that invoice. With three lines, two in
    // invoice 70 and one in 71, the counts are 3 and 2 and the note does not qualify.
    if (factura > 0)
        lector(QStringLiteral("SELECT COUNT(*), SUM(CASE WHEN NumeroFactura = ? THEN 1 ELSE 0 END) FROM LALBARAN "
                              "WHERE NumeroAlbaran = ?"),
               {factura, NumeroAlbaran}, 2,
               [&](const QVariant* v) { unica = NumeroAlb(v[0]) == NumeroAlb(v[1]); });
    // The invoice must also hold no line of another note, or its totals would cover more than this
    // note. The query runs only when the first test has passed, so a note not yet invoiced costs
    // no extra statement.
    if (!unica
        || NumeroAlb(c.Scalar(QStringLiteral("SELECT COUNT(*) FROM LALBARAN WHERE NumeroFactura = ? AND "
                                             "NumeroAlbaran <> ?"),
                              {factura, NumeroAlbaran}))
               != 0)
        return false;
    bool hallada = false;
    TTotalesAlbaran t{};
    double cambio = 1;
    // The column order is part of the logic: the callback copies by position, so a column added or
    // moved here must be matched by the indexes below.
    c.ReadRows(QStringLiteral("SELECT ImporteDtoComercial, ImporteDtoEspecial, ImporteDtoPPago, ImporteRgoFinanciacion, "
                              "ImporteBruto, TotalFactura, BaseImponible1, BaseImponible2, BaseImponible3, "
                              "PorcentajeIVA1, PorcentajeIVA2, PorcentajeIVA3, ImporteIVA1, ImporteIVA2, ImporteIVA3, "
                              "PorcentajeRgo1, PorcentajeRgo2, PorcentajeRgo3, ImporteRgo1, ImporteRgo2, ImporteRgo3, "
                              "Cambio FROM FACTURA WHERE NumeroFactura = ?"),
               {factura}, 22, [&](const QVariant* v) {
                   hallada = true;
                   // Columns 0 to 4, the three discounts, the financing surcharge and the gross
                   // amount, fall on the same positions 0 to 4 of the note's array.
                   for (int i = 0; i < 5; ++i)
                       t[i] = NumeroAlb(v[i]);
                   t[kTotalAlbaran] = NumeroAlb(v[5]);
                   // Columns 6 to 20 fill fifteen consecutive positions from the first taxable
                   // base on: three bases, three VAT percentages, three VAT amounts, three
                   // surcharge percentages and three surcharge amounts.
                   for (int i = 0; i < 15; ++i)
                       t[kBaseImponible1Albaran + i] = NumeroAlb(v[6 + i]);
                   cambio = NumeroAlb(v[21]);
               });
    // An invoice written before its totals were kept has none to give.
    if (!hallada || t[kTotalAlbaran] == 0)
        return false;
    // The invoice row is read without a single base or tax figure, so both are summed from the
    // breakdown: positions 9 to 11 are the bases, 15 to 17 the VAT amounts and 21 to 23 the
    // surcharge amounts.
    t[kBaseImponibleAlbaran] = t[9] + t[10] + t[11];
    t[kImpuestosAlbaran] = t[15] + t[16] + t[17] + t[21] + t[22] + t[23];
    if (EnMonedaBase && ModuloDatos) {
        for (int i = 0; i < 24; ++i) {
            // Percentages and the net weight are not money and must stay out of the currency
            // conversion. The other positions, including the two sums just made, are converted at
            // the invoice's own rate.
            const bool porcentaje = (i >= kPorcentajeIVA1Albaran && i < kImporteIVA1Albaran)
                                    || (i >= kPorcentajeRGO1Albaran && i < kImporteRGO1Albaran);
            if (!porcentaje && i != kTotalPesoNetoAlbaran)
                t[i] = ModuloDatos->ValorAlCambio(t[i], cambio, QString());
        }
    }
    // The invoice query brings no weight, so the one already in Totales is carried over. The
    // caller must therefore have put the note's calculated totals there first; when the function
    // returns false, Totales is left as it was.
    const double peso = Totales[kTotalPesoNetoAlbaran];
    Totales = t;
    Totales[kTotalPesoNetoAlbaran] = peso;
    return true;
}

// Lays the calculated totals out in the order that the position constants index.
// TotalesDeFacturaAlb also relies on this order with plain numbers, such as 9 for the first base
// and 21 for the first surcharge amount, so the sequence cannot change alone.
TTotalesAlbaran ArregloTotalesAlb(const fw::funciones::TTotalesVenta& t)
{
    return {t.ImporteDtoComercial, t.ImporteDtoEspecial, t.ImporteDtoPPago, t.ImporteRgoFinanciacion,
            t.Subtotal,            t.BaseImponible,      t.Impuestos,       t.TotalOferta,
            t.TotalPesoNeto,       t.BaseImponible1,     t.BaseImponible2,  t.BaseImponible3,
            t.PorcentajeIVA1,      t.PorcentajeIVA2,     t.PorcentajeIVA3,  t.ImporteIVA1,
            t.ImporteIVA2,         t.ImporteIVA3,        t.PorcentajeRGO1,  t.PorcentajeRGO2,
            t.PorcentajeRGO3,      t.ImporteRGO1,        t.ImporteRGO2,     t.ImporteRGO3};
}

// Runs Escribir inside the connection's transaction, or in one of its own
// when none is open (committed when it succeeds, else rolled back).
bool EnTransaccionAlb(fw::db::TDbConnection& c, const std::function<bool()>& Escribir)
{
    // Inside a transaction already open, a false result is only passed on: nothing is rolled back
    // here, and whoever opened the transaction decides what happens to the earlier writes.
    if (c.InTransaction())
        return Escribir();
    if (!c.BeginTransaction())
        return false;
    // A commit that fails is handled like a failed write: it falls through to the rollback and the
    // answer is false.
    if (Escribir() && c.Commit())
        return true;
    c.Rollback();
    return false;
}

} // namespace tmdFacturacionAlbaranes

using namespace tmdFacturacionAlbaranes;

// ---- Totals and state ----

void TMDFacturacion::CalculaTotalesAlbaran(int NumeroAlbaran, const QString& Opciones, bool EnMonedaBase,
                                           TTotalesAlbaran& Totales)
{
    // A redefined routine replaces the whole calculation. If it is marked as redefined but has no
    // hook set, Totales comes back untouched.
    if (EsRutinaRedefinida(QStringLiteral("CalculaTotalesAlbaran"))) {
        if (const auto& hook = MDFacturacionExt().CalculaTotalesAlbaran)
            hook(NumeroAlbaran, Opciones, EnMonedaBase, Totales);
        return;
    }
    // Note 0 leaves the caller's array as it was, while a real number without a connection gives
    // an array of zeros, because the fill comes before the connection test.
    if (NumeroAlbaran == 0)
        return;
    fw::db::TDbConnection* c = Conexion();
    Totales.fill(0);
    if (!c)
        return;
    // Spaces are removed so that the option names stand directly between commas; the base currency
    // request then travels as one more option of the list.
    QString opciones = Opciones;
    opciones.remove(u' ');
    if (EnMonedaBase)
        opciones += QStringLiteral(",EnMonedaBase");
    fw::funciones::TTotalesVenta t;
    fw::funciones::fnTalven_CalculaTotalesAlbaran(fw::funciones::LectorConexion(*c), NumeroAlbaran, opciones, t);
    // The order matters: the calculated totals go in first, then the invoice's stored figures
    // replace them when the note qualifies, keeping the calculated net weight.
    Totales = ArregloTotalesAlb(t);
    TotalesDeFacturaAlb(*c, NumeroAlbaran, EnMonedaBase, Totales);
}

// Gives for many notes what CalculaTotalesAlbaran gives for one, with the lines' invoices read in
// batches. Results are added to Totales by note number, entries already there for other notes
// stay, and number 0 is passed over.
void TMDFacturacion::CalculaTotalesAlbaranes(const QList<int>& Numeros, const QString& Opciones, bool EnMonedaBase,
                                             QHash<int, TTotalesAlbaran>& Totales)
{
    fw::db::TDbConnection* c = Conexion();
    // A redefined calculation must apply to each note, so the batch goes through the single
    // routine, which calls the hook. The same path serves a missing connection, where each note
    // gets zeros.
    if (EsRutinaRedefinida(QStringLiteral("CalculaTotalesAlbaran")) || !c) {
        for (int n : Numeros)
            if (n != 0) {
                TTotalesAlbaran t{};
                CalculaTotalesAlbaran(n, Opciones, EnMonedaBase, t);
                Totales.insert(n, t);
            }
        return;
    }
    QString opciones = Opciones;
    opciones.remove(u' ');
    if (EnMonedaBase)
        opciones += QStringLiteral(",EnMonedaBase");
    QHash<int, fw::funciones::TTotalesVenta> calculados;
    fw::funciones::fnTalven_CalculaTotalesAlbaranes(
        fw::funciones::LectorMemorizado(fw::funciones::LectorConexion(*c)), Numeros, opciones, calculados);
    // A note whose lines all went into one invoice may take its figures:
    // the invoices of the notes' lines, a list of numbers a statement.
    constexpr qsizetype kNotasPorSentencia = 512;
    QList<int> facturadas;
    // Each statement has one placeholder per note, so the list is cut to keep it bounded: 1,300
    // notes go as 512, 512 and 276.
    for (qsizetype desde = 0; desde < Numeros.size(); desde += kNotasPorSentencia) {
        QVariantList numeros;
        for (int n : Numeros.mid(desde, kNotasPorSentencia))
            if (n != 0)
                numeros << n;
        // A slice made only of zeros would leave an empty IN list, so it is skipped.
        if (numeros.isEmpty())
            continue;
        const QString lista = fw::db::ListaValores(numeros);
        c->ReadRows(QStringLiteral("SELECT NumeroAlbaran, MIN(COALESCE(NumeroFactura, 0)), MAX(COALESCE(NumeroFactura, "
                                   "0)) FROM LALBARAN WHERE NumeroAlbaran IN (")
                        + lista + QStringLiteral(") GROUP BY NumeroAlbaran"),
                    numeros, 3, [&](const QVariant* v) {
                        // Equal lowest and highest invoice numbers above 0 mean that each line is
                        // in that one invoice. A line without an invoice counts as 0 and pulls the
                        // minimum down: lines in 70, 70 and none give 0 and 70, and the note is
                        // left out.
                        const qlonglong factura = static_cast<qlonglong>(NumeroAlb(v[1]));
                        if (factura > 0 && factura == static_cast<qlonglong>(NumeroAlb(v[2])))
                            facturadas << static_cast<int>(NumeroAlb(v[0]));
                    });
    }
    // The calculated totals must be in place before the next loop, because TotalesDeFacturaAlb
    // takes the net weight from the entry it is about to replace.
    for (auto it = calculados.cbegin(); it != calculados.cend(); ++it)
        Totales.insert(it.key(), ArregloTotalesAlb(it.value()));
    // The grouped query proves only that the note went into a single invoice. TotalesDeFacturaAlb
    // still checks that the invoice holds no other note and has stored totals; if not, the
    // calculated entry stands.
    for (int n : std::as_const(facturadas))
        TotalesDeFacturaAlb(*c, n, EnMonedaBase, Totales[n]);
}

bool TMDFacturacion::EsAlbaranFacturado(int NumeroAlbaran, int Linea)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return false;
    if (Linea != 0) {
        bool facturada = false;
        c->ReadRows(QStringLiteral("SELECT NumeroFactura, NumeroFacturaProvisional FROM LALBARAN WHERE NumeroAlbaran = ? "
                                   "AND Linea = ?"),
                    {NumeroAlbaran, Linea}, 2,
                    [&](const QVariant* v) { facturada = NumeroAlb(v[0]) > 0 || NumeroAlb(v[1]) > 0; });
        // A line that does not exist runs no callback, so it reads as not invoiced.
        return facturada;
    }
    double lineas = 0, sinFactura = 0;
    c->ReadRows(QStringLiteral("SELECT COUNT(*), SUM(CASE WHEN COALESCE(NumeroFactura, 0) = 0 AND "
                               "COALESCE(NumeroFacturaProvisional, 0) = 0 THEN 1 ELSE 0 END) FROM LALBARAN WHERE "
                               "NumeroAlbaran = ?"),
                {NumeroAlbaran}, 2, [&](const QVariant* v) {
                    lineas = NumeroAlb(v[0]);
                    sinFactura = NumeroAlb(v[1]);
                });
    // A note without lines has none pending either, so the line count is tested as well; otherwise
    // an empty note would pass as invoiced.
    return lineas > 0 && sinFactura == 0;
}

// The whole-note test of EsAlbaranFacturado for many notes at once, returning the numbers that
// pass it. The condition on the two invoice columns is the same in both and should be changed in
// both together.
QSet<int> TMDFacturacion::AlbaranesFacturados(const QList<int>& Numeros)
{
    QSet<int> r;
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return r;
    constexpr qsizetype kNotasPorSentencia = 512;
    for (qsizetype desde = 0; desde < Numeros.size(); desde += kNotasPorSentencia) {
        QVariantList numeros;
        for (int n : Numeros.mid(desde, kNotasPorSentencia))
            numeros << n;
        const QString lista = fw::db::ListaValores(numeros);
        // A note without lines forms no group, so it never reaches the callback and stays out of
        // the set, just as the single test answers false for it.
        c->ReadRows(QStringLiteral("SELECT NumeroAlbaran, COUNT(*), SUM(CASE WHEN COALESCE(NumeroFactura, 0) = 0 AND "
                                   "COALESCE(NumeroFacturaProvisional, 0) = 0 THEN 1 ELSE 0 END) FROM LALBARAN WHERE "
                                   "NumeroAlbaran IN (")
                        + lista + QStringLiteral(") GROUP BY NumeroAlbaran"),
                    numeros, 3, [&](const QVariant* v) {
                        if (NumeroAlb(v[1]) > 0 && NumeroAlb(v[2]) == 0)
                            r.insert(static_cast<int>(NumeroAlb(v[0])));
                    });
    }
    return r;
}

// True as soon as one line has a final or provisional invoice, where EsAlbaranFacturado wants that
// of all the lines.
bool TMDFacturacion::TieneLineaFacturada(int NumeroAlbaran)
{
    fw::db::TDbConnection* c = Conexion();
    return c
           && NumeroAlb(ValorFactura(*c, QStringLiteral("SELECT COUNT(*) FROM LALBARAN WHERE NumeroAlbaran = ? AND "
                                                     "(NumeroFactura > 0 OR NumeroFacturaProvisional > 0)"),
                                  {NumeroAlbaran}))
                  > 0;
}

// Names the note's state from its final invoices only. Provisional ones are not looked at, so a
// note whose lines are all in a provisional invoice is "Pendiente" here while EsAlbaranFacturado
// answers true.
QString TMDFacturacion::SituacionAlbaran(int NumeroAlbaran)
{
    fw::db::TDbConnection* c = Conexion();
    double facturadas = 0, pendientes = 0;
    if (c)
        c->ReadRows(QStringLiteral("SELECT SUM(CASE WHEN COALESCE(NumeroFactura, 0) <> 0 THEN 1 ELSE 0 END), "
                                   "SUM(CASE WHEN COALESCE(NumeroFactura, 0) = 0 THEN 1 ELSE 0 END) FROM LALBARAN "
                                   "WHERE NumeroAlbaran = ?"),
                    {NumeroAlbaran}, 2, [&](const QVariant* v) {
                        facturadas = NumeroAlb(v[0]);
                        pendientes = NumeroAlb(v[1]);
                    });
    // With one line invoiced out of three the counts are 1 and 2, which is the partial state. A
    // note without lines, or no connection, leaves both at 0 and gives "Pendiente".
    if (facturadas > 0 && pendientes > 0)
        return QStringLiteral("ParcialmenteFacturado");
    return facturadas > 0 ? QStringLiteral("Facturado") : QStringLiteral("Pendiente");
}

// Sums the cash entries of type "Anticipo" whose document number is the note's. The join makes the
// note's own header a condition: without its ALBARAN row nothing is summed.
double TMDFacturacion::GetImporteAnticiposAlbaran(int NumeroAlbaran)
{
    fw::db::TDbConnection* c = Conexion();
    return c ? NumeroAlb(ValorFactura(*c, QStringLiteral("SELECT SUM(e.Importe) FROM EFECTIVO e JOIN ALBARAN a ON "
                                                  "a.NumeroAlbaran = e.NumeroEfecto WHERE e.Tipo = 'Anticipo' AND "
                                                  "e.NumeroEfecto = ?"),
                                   {NumeroAlbaran}))
             : 0.0;
}

// ---- Packing weights ----

double TMDFacturacion::CalcularVolumen(const QString& Medidas)
{
    // The sides are separated by a lowercase x: "400x300x200" gives 24,000,000. Fewer than three
    // parts give 0, and parts after the third are ignored.
    const QStringList partes = Medidas.split(u'x');
    if (partes.size() < 3)
        return 0;
    double volumen = 1;
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        // The numbers are read in the application's default locale, so the decimal sign follows
        // it. One side that cannot be read makes the whole volume 0 instead of a product of the
        // others.
        const double x = QLocale().toDouble(partes.at(i).trimmed(), &ok);
        if (!ok)
            return 0;
        volumen *= x;
    }
    return volumen;
}

// Groups the note's packing lines into packages and containers in memory, then writes gross
// weights and label counts back to the lines and the totals to the note's header, all in one
// transaction.
void TMDFacturacion::CalcularPesosPackingList(int NumeroAlbaran)
{
    if (EsRutinaRedefinida(QStringLiteral("CalcularPesosPackingList"))) {
        if (const auto& hook = MDFacturacionExt().CalcularPesosPackingList)
            hook(NumeroAlbaran);
        return;
    }
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return;
    struct TEnvase { // a package: container number, package number, code
        QString Medidas;
        double PesoNeto = 0, PesoEnvase = 0, EtiquetasArticulo = 0;
        int Etiquetas = 0;
        // Marks a package that has no line yet. Without it the default weight 0 and the empty
        // measures would win each comparison for the minimum below.
        bool Primero = true;
    };
    struct TContenedor {
        QString Medidas, Descripcion;
        double PesoContenedor = 0, Contenido = 0;
        int Etiquetas = 0;
    };
    QMap<std::tuple<qlonglong, qlonglong, QString>, TEnvase> envases;
    // The map is sorted by its key, container number first, so a walk through it ends at the
    // highest number; the packing description relies on that.
    QMap<std::tuple<qlonglong, QString, double, QString>, TContenedor> contenedores;
    // Every packing line of the note in one read; packages count only lines
    // with their note line and article, containers every line whose type
    // is known.
    c->ReadRows(
        QStringLiteral("SELECT LP.NumeroEnvaseContenedor, LP.NumeroEnvase, LP.CodigoEnvase, LP.MedidasEnvase, "
                       "LP.PesoNeto, LP.PesoEnvase, LP.Cantidad, LP.CodigoEnvaseContenedor, LP.PesoEnvaseContenedor, "
                       "LP.MedidasEnvaseContenedor, E.NumeroEtiquetas, AR.Codigo, AR.ConEtiquetaArticulo, EC.Codigo, "
                       "EC.Descripcion, EC.NumeroEtiquetas FROM LPACKING LP LEFT JOIN LALBARAN LA ON "
                       "LA.NumeroAlbaran = LP.NumeroAlbaran AND LA.Linea = LP.LineaAlbaran LEFT JOIN ARTICULO AR ON "
                       "AR.Codigo = LA.CodigoArticulo LEFT JOIN ENVASE E ON E.Codigo = LP.CodigoEnvase LEFT JOIN "
                       "ENVASE EC ON EC.Codigo = LP.CodigoEnvaseContenedor WHERE LP.NumeroAlbaran = ?"),
        {NumeroAlbaran}, 16, [&](const QVariant* v) {
            const qlonglong contenedor = static_cast<qlonglong>(NumeroAlb(v[0]));
            const double neto = NumeroAlb(v[4]), pesoEnvase = NumeroAlb(v[5]);
            // The article code comes from outer joins, so it is NULL when the packing line has no
            // note line or the article is missing.
            if (!v[11].isNull() && !v[11].toString().isEmpty()) {
                TEnvase& e = envases[{contenedor, static_cast<qlonglong>(NumeroAlb(v[1])), v[2].toString().trimmed()}];
                const QString medidas = v[3].toString();
                if (e.Primero || medidas < e.Medidas)
                    e.Medidas = medidas;
                // The package's own weight is repeated on its lines and must count once, so the
                // smallest value is kept while the net weights add up. Two lines of 10 and 15 net
                // in a package of 2 give 25 net and 27 gross.
                if (e.Primero || pesoEnvase < e.PesoEnvase)
                    e.PesoEnvase = pesoEnvase;
                e.Primero = false;
                e.PesoNeto += neto;
                e.Etiquetas = static_cast<int>(NumeroAlb(v[10]));
                // Article labels count whole units only.
                if (v[12].toString().trimmed() == QLatin1String("SI"))
                    e.EtiquetasArticulo += std::trunc(NumeroAlb(v[6]));
            }
            // Container 0 means that the goods travel outside any container. The type's code is
            // NULL when the outer join to ENVASE finds nothing.
            if (contenedor != 0 && !v[13].isNull() && !v[13].toString().isEmpty()) {
                TContenedor& k = contenedores[{contenedor, v[7].toString().trimmed(), NumeroAlb(v[8]),
                                               v[9].toString()}];
                k.Medidas = v[9].toString();
                k.PesoContenedor = NumeroAlb(v[8]);
                k.Contenido += neto + pesoEnvase;
                k.Descripcion = v[14].toString().trimmed();
                k.Etiquetas = static_cast<int>(NumeroAlb(v[15]));
            }
        });
    // Gathers the result of the updates. Each one is executed before its result is combined with
    // ok, so a failure does not stop the rest, but the closing return then makes EnTransaccionAlb
    // undo a transaction of its own.
    bool ok = true;
    double pesoNeto = 0, brutoEnvases = 0, volumenEnvases = 0, brutoContenedores = 0, volumenContenedores = 0;
    qlonglong numeroContenedores = 0;
    QString descripcionContenedor;
    EnTransaccionAlb(*c, [&] {
        for (auto it = envases.cbegin(); it != envases.cend(); ++it) {
            const TEnvase& e = it.value();
            volumenEnvases += CalcularVolumen(e.Medidas);
            pesoNeto += e.PesoNeto;
            brutoEnvases += e.PesoNeto + e.PesoEnvase;
            ok = c->Exec(QStringLiteral("UPDATE LPACKING SET PesoBrutoConEnvase = ?, CantidadEtiqEnvase = ?, "
                                        "CantidadEtiqArticulo = ? WHERE NumeroAlbaran = ? AND NumeroEnvaseContenedor "
                                        "= ? AND NumeroEnvase = ?"),
                         {e.PesoNeto + e.PesoEnvase, e.Etiquetas, e.EtiquetasArticulo, NumeroAlbaran,
                          std::get<0>(it.key()), std::get<1>(it.key())})
                     .Ok()
                 && ok;
        }
        for (auto it = contenedores.cbegin(); it != contenedores.cend(); ++it) {
            const TContenedor& k = it.value();
            const double bruto = k.PesoContenedor + k.Contenido;
            volumenContenedores += CalcularVolumen(k.Medidas);
            brutoContenedores += bruto;
            // The number of containers is the highest container number, not the size of the map,
            // since the map can hold several entries for one number when type, weight or measures
            // differ.
            numeroContenedores = std::max(numeroContenedores, std::get<0>(it.key()));
            descripcionContenedor = k.Descripcion;
            ok = c->Exec(QStringLiteral("UPDATE LPACKING SET PesoBrutoConContenedor = ?, CantidadEtiqContenedor = ? "
                                        "WHERE NumeroAlbaran = ? AND NumeroEnvaseContenedor = ?"),
                         {bruto, k.Etiquetas, NumeroAlbaran, std::get<0>(it.key())})
                     .Ok()
                 && ok;
        }
        const qsizetype paquetes = envases.size();
        QString tipo;
        // Containers alone give the description of the last one, and packages alone give a text
        // such as "5 Envases". The last branch serves both together, as in "2 Contenedores, 5
        // Envases", and also a note with neither, which gets two zeros.
        if (numeroContenedores > 0 && paquetes == 0)
            tipo = descripcionContenedor;
        else if (paquetes > 0 && numeroContenedores == 0)
            tipo = QString::number(paquetes) + QStringLiteral(" Envases");
        else
            tipo = QString::number(numeroContenedores) + QStringLiteral(" Contenedores, ") + QString::number(paquetes)
                   + QStringLiteral(" Envases");
        // Gross weight and volume come from the containers when these give a figure, otherwise
        // from the packages. The volume is divided by 1,000,000,000, so 400x300x200 is stored as
        // 0.024, and the packing text is cut to 30 characters.
        ok = c->Exec(QStringLiteral("UPDATE ALBARAN SET PesoNeto = ?, PesoBruto = ?, Volumen = ?, NumeroBultos = ?, "
                                    "TipoEmbalaje = ? WHERE NumeroAlbaran = ?"),
                     {pesoNeto, brutoContenedores != 0 ? brutoContenedores : brutoEnvases,
                      (volumenContenedores != 0 ? volumenContenedores : volumenEnvases) / 1000000000.0,
                      static_cast<double>(paquetes), tipo.left(30), NumeroAlbaran})
                 .Ok()
             && ok;
        return ok;
    });
}

// ---- Stock movements ----

void TMDFacturacion::InsertarMovimientoAlbaran(const QString& Peticion, const QString& Opciones, QString& Resultado)
{
    // Resultado is the only answer to the caller: empty when nothing had to be moved, the movement
    // number on success, or a text that begins with the error prefix.
    Resultado.clear();
    // Without the warehouse module the company keeps no stock: the line
    // stands without a movement, and there is nothing to tell.
    if (!MDAlmacen)
        return;
    fw::db::TDbConnection* c = Conexion();
    if (!c) {
        Resultado = kErrorMovimientoAlb + QStringLiteral("¡ No hay conexión con la empresa !");
        return;
    }
    const auto valor = [&](const char* Nombre) {
        QString v;
        ValorParametro(QLatin1String(Nombre), Peticion, v);
        return v.trimmed();
    };
    const QString articulo = valor("CodigoArticulo");
    const double cantidad = TextoAFloatDef(valor("Cantidad"));
    const double importe = TextoAFloatDef(valor("Importe"));
    // A caller that knows whether the article is moved in its alternative
    // sale unit says so ("UnidadAlternativa=SI"/"NO"); otherwise it is read.
    const QString unidadAlternativa = valor("UnidadAlternativa");
    const bool enAlternativa = unidadAlternativa.isEmpty()
                                   ? MDAlmacen->TieneUnidadAlternativa(articulo, QStringLiteral("Venta"))
                                   : unidadAlternativa == QLatin1String("SI");
    // The movement carries its quantity without sign; the direction is told by the movement type
    // chosen further down from the sign of Cantidad.
    const double cantidadMovida = std::fabs(enAlternativa ? TextoAFloatDef(valor("Cantidad2")) : cantidad);
    const int albaran = valor("NumeroAlbaran").toInt();
    const int linea = valor("Linea").toInt();
    // Only this option is passed on to the warehouse; the others in Opciones concern this routine
    // alone.
    const QString opcionesAlmacen =
        Opciones.contains(QLatin1String("SinRegeneracion")) ? QStringLiteral("SinRegeneracion") : QString();
    bool esNumero = false;
    const int cliente = valor("CodigoCliente").toInt(&esNumero);

    TDatosMovimiento d;
    d.CodigoArticulo = articulo;
    d.Fecha = TextoAFechaHoraDef(valor("Fecha").section(u' ', 0, 0)).date();
    d.Hora = TextoAFechaHoraDef(valor("Hora")).time();
    // A customer code that is not a whole number cannot be an account, so the movement is written
    // with account 0.
    d.CodigoCuenta = esNumero ? cliente : 0;
    d.Cantidad = cantidadMovida;
    // The price is derived from the signed figures, so a return keeps a positive price: -50 over
    // -4 gives 12.5. A quantity of 0 gives price 0 instead of a division by zero.
    d.Precio = cantidad != 0 ? RedondearDecimales(6, static_cast<long double>(importe) / cantidad) : 0.0;
    d.Importe = std::fabs(importe);
    d.NumeroDocumento = albaran;
    d.LineaDocumento = linea;
    d.NumeroLote = valor("NumeroLote");
    d.Version = valor("Version");

    // One movement, its number written on the line; false (Resultado told)
    // at its first failure.
    const auto mover = [&](const QString& Tipo, const QString& Almacen, const QString& Ubicacion,
                           const QString& Asignaciones) -> int {
        // Works on a copy, so the second movement of a transfer starts from the same data as the
        // first and differs only in type, warehouse and location.
        TDatosMovimiento m = d;
        m.TipoMovimiento = Tipo;
        m.CodigoAlmacen = Almacen;
        m.Ubicacion = Ubicacion;
        int numero = 0;
        QString error;
        if (!MDAlmacen->InsertarMovimiento(m, opcionesAlmacen, numero, error)) {
            Resultado = kErrorMovimientoAlb + error;
            return 0;
        }
        // Asignaciones must hold exactly one placeholder, because the movement number is bound
        // first, ahead of the note and the line.
        const fw::db::TDbResult r = c->Exec(QStringLiteral("UPDATE LALBARAN SET ") + Asignaciones
                                                + QStringLiteral(" WHERE NumeroAlbaran = ? AND Linea = ?"),
                                            {numero, albaran, linea});
        // An update that runs but touches no row also counts as a failure: the movement would
        // otherwise stand with no line pointing to it.
        if (!r.Ok() || r.RowsAffected != 1) {
            Resultado = kErrorMovimientoAlb
                        + (r.Ok() ? QStringLiteral("¡No existe la línea del albarán!") : r.Error.Text);
            return 0;
        }
        Resultado = QString::number(numero);
        return numero;
    };

    const QString entrada = valor("CodigoAlmacenEntrada");
    const QString salida = valor("CodigoAlmacenSalida");
    // An entry warehouse in the request is what makes this a transfer. It returns before the
    // ordinary sale below, so assembly movements are not asked for here.
    if (!entrada.isEmpty()) {
        // A consignment transfer: out of the exit warehouse, into the
        // customer's; the first failure is the answer.
        if (mover(QStringLiteral("ST"), salida, MDAlmacen->UbicacionSalidaAlmacen(salida),
                  QStringLiteral("NumeroMovimiento = ?"))
            == 0)
            return;
        mover(QStringLiteral("ET"), entrada, MDAlmacen->UbicacionEntradaAlmacen(entrada),
              QStringLiteral("NumeroMovimientoEntrada = ?"));
        return;
    }
    // A negative quantity is registered as "EDV", anything else as "SV". The entry movement's
    // number is set to 0 because a plain sale has none, which also clears the number left by an
    // earlier transfer of the line.
    const int numero = mover(cantidad < 0 ? QStringLiteral("EDV") : QStringLiteral("SV"), salida, valor("Ubicacion"),
                             QStringLiteral("NumeroMovimiento = ?, NumeroMovimientoEntrada = 0"));
    // The assembly movements hang from the number just registered, so they come only after it
    // succeeded. If they fail, the error text takes the place of that number in Resultado.
    if (numero != 0 && !Opciones.contains(QLatin1String("ExcluirMovimientosMontaje"))
        && !MDAlmacen->InsertarMovimientosMontaje(numero, articulo))
        Resultado = kErrorMovimientoAlb + QStringLiteral("¡No se han podido registrar los movimientos de montaje!");
}

// ---- Freight ----

void TMDFacturacion::AsignarEmbalajeYTransporte(int NumeroAlbaran, const QString& Opciones, QString& Resultado)
{
    if (EsRutinaRedefinida(QStringLiteral("AsignarEmbalajeYTransporte"))) {
        Resultado.clear();
        if (const auto& hook = MDFacturacionExt().AsignarEmbalajeYTransporte)
            hook(NumeroAlbaran, Opciones, Resultado);
        return;
    }
    Resultado.clear();
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return;
    TTotalesAlbaran t{};
    // The totals are worked out first, in the note's own currency, because the taxable base
    // decides whether freight is paid and the net weight is stored at the end.
    CalculaTotalesAlbaran(NumeroAlbaran, QStringLiteral("Todo"), false, t);
    const double base = t[kBaseImponibleAlbaran];
    // The note's freight, its customer's terms, the general terms and
    // whether the note has a packing list, in one statement.
    QString tipoNota;
    double importePortes = 0;
    double desdeCliente = 0, portesCliente = 0;
    QString tipoCliente;
    QString tipoGeneral;
    double desdeGeneral = 0;
    bool conLista = false;
    // The customer is joined as optional, so a note whose customer is missing still gives its own
    // freight and the general terms.
    c->ReadRows(QStringLiteral("SELECT A.TipoPortes, A.ImportePortes, C.PortesPagadosDesde, C.TipoPortes, "
                               "C.ImportePortesPorDefecto, "
                               "(SELECT TipoPortesVenta FROM PARAGENE ORDER BY IdRegistro LIMIT 1), "
                               "(SELECT PortesPagadosDesdeVenta FROM PARAGENE ORDER BY IdRegistro LIMIT 1), "
                               "(SELECT COUNT(*) FROM LPACKING P WHERE P.NumeroAlbaran = A.NumeroAlbaran) "
                               "FROM ALBARAN A LEFT JOIN CLIENTE C ON C.Codigo = A.CodigoCliente "
                               "WHERE A.NumeroAlbaran = ?"),
                {NumeroAlbaran}, 8, [&](const QVariant* v) {
                    tipoNota = v[0].toString().trimmed();
                    importePortes = NumeroAlb(v[1]);
                    desdeCliente = NumeroAlb(v[2]);
                    tipoCliente = v[3].toString().trimmed();
                    portesCliente = NumeroAlb(v[4]);
                    tipoGeneral = v[5].toString().trimmed();
                    desdeGeneral = NumeroAlb(v[6]);
                    conLista = NumeroAlb(v[7]) >= 1;
                });
    // The freight terms of the orders the lines come from.
    QStringList tiposPedido;
    // Lines without an order add nothing to the list, so an empty list means that no order sets
    // any terms.
    c->ReadRows(QStringLiteral("SELECT DISTINCT P.TipoPortes FROM LALBARAN LA INNER JOIN PEDIDO P ON P.NumeroRegistro = "
                               "LA.NumeroRegistro WHERE LA.NumeroAlbaran = ?"),
                {NumeroAlbaran}, 1, [&](const QVariant* v) { tiposPedido << v[0].toString().trimmed(); });
    const bool segunPedido = Opciones.contains(QLatin1String("PortesSegunPedido"));
    QString tipo = tipoNota;
    // Orders that all say "En Factura" set that type; a mix of it with other terms cannot be
    // settled and ends the routine without writing to the note. "Silenciosa" only silences the
    // message, the note is still left alone.
    if (tiposPedido == QStringList{QStringLiteral("En Factura")}) {
        tipo = QStringLiteral("En Factura");
    } else if (tiposPedido.contains(QStringLiteral("En Factura"))) {
        if (!Opciones.contains(QLatin1String("Silenciosa")))
            Resultado = QStringLiteral("Portes incompatibles");
        return;
    }
    double importe = importePortes;
    // Unless the caller asks for the orders' terms, the customer's type replaces the one taken
    // from the note or its orders. The amount stays the note's for now.
    if (!segunPedido)
        tipo = tipoCliente;
    double umbral = desdeCliente;
    // The general terms apply as a pair, and only when there is neither a type nor a customer
    // threshold; a customer with just one of the two keeps what is set.
    if (tipo.isEmpty() && umbral == 0) {
        tipo = tipoGeneral;
        umbral = desdeGeneral;
    }
    if (!segunPedido && umbral > 0) {
        // Reaching the threshold exactly is enough: with a threshold of 300, a base of 300 makes
        // freight "Pagados" with amount 0. A threshold of 0 means there is none, which the outer
        // test rules out.
        if (base >= umbral) {
            tipo = QStringLiteral("Pagados");
            importe = 0;
        } else if (tipo == QLatin1String("Pagados")) {
            tipo = !tipoCliente.isEmpty() ? tipoCliente : tipoGeneral;
            importe = tipo == QLatin1String("En Factura") ? portesCliente : 0.0;
        }
    }
    QString sql = QStringLiteral("UPDATE ALBARAN SET TipoPortes = ?, ImportePortes = ?, PesoNeto = ?");
    // The type is cut to 10 characters, which "En Factura" fills exactly.
    QVariantList valores{tipo.left(10), importe, t[kTotalPesoNetoAlbaran]};
    // Without a packing list the packages are the lines'.
    if (!conLista)
        sql += QStringLiteral(", NumeroBultos = (SELECT COALESCE(SUM(NumeroBultos), 0) FROM LALBARAN WHERE "
                              "NumeroAlbaran = ?)");
    if (!conLista)
        valores << NumeroAlbaran;
    // The values must follow the placeholders: without a packing list the note number goes in
    // twice, first for the subquery that adds up the lines' packages, then for the WHERE clause.
    valores << NumeroAlbaran;
    const fw::db::TDbResult r = c->Exec(sql + QStringLiteral(" WHERE NumeroAlbaran = ?"), valores);
    if (!r.Ok())
        Resultado = r.Error.Text;
}

// ---- Work orders delivered ----

bool TMDFacturacion::EnlazarOrdenTrabajoAlbaran(const QString& Referencias, int NumeroAlbaran,
                                                const QString& Operacion, int Linea)
{
    // The order: the "OT" part of the last line that refers to one.
    int orden = 0;
    // Each later reference overwrites the earlier one, so the last wins. A part that is not a
    // number gives 0, which below means that there is no order to link.
    for (const QString& l : Referencias.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts)) {
        if (!EsReferenciaOT(l))
            continue;
        QString parte;
        ParteReferencia(QStringLiteral("OT"), l.trimmed(), parte);
        orden = parte.trimmed().toInt();
    }
    fw::db::TDbConnection* c = Conexion();
    // True means that nothing failed, not that a link was written: a missing order, a missing
    // connection and an unknown operation all end this way.
    if (orden == 0 || !c)
        return true;
    const bool insertar = Operacion == QLatin1String("Insertar");
    if (!insertar && Operacion != QLatin1String("Eliminar"))
        return true;
    const QString entrada = QString::number(NumeroAlbaran) + u'/' + QString::number(Linea);
    return EnTransaccionAlb(*c, [&] {
        // Taking the order's row first keeps another user's change of the
        // list from crossing this one.
        const fw::db::TDbResult bloqueo = c->Exec(
            QStringLiteral("UPDATE ORDENF SET NumeroAlbaran = NumeroAlbaran WHERE NumeroOrden = ?"), {orden});
        if (!bloqueo.Ok())
            return false;
        if (bloqueo.RowsAffected == 0)
            return true; // no such order: nothing to keep
        // The list is read after the order's row has been updated, inside the same transaction, so
        // it is the one that this change will extend or shorten. Any mix of line breaks is
        // accepted and blank lines drop out.
        QStringList lista =
            c->Scalar(QStringLiteral("SELECT NumeroAlbaran FROM ORDENF WHERE NumeroOrden = ?"), {orden})
                .toString()
                .split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts);
        const bool esta = lista.contains(entrada);
        // Equality means that the list is already as wanted: inserting an entry that is there, or
        // removing one that is not. Repeating a call is therefore harmless and leaves no
        // duplicate.
        if (insertar == esta)
            return true;
        if (insertar)
            lista << entrada;
        else
            lista.removeAll(entrada);
        // The whole list is written back with uniform line breaks; removing the last entry stores
        // an empty text. A failed update returns false, so a transaction opened here is rolled
        // back.
        return c->Exec(QStringLiteral("UPDATE ORDENF SET NumeroAlbaran = ? WHERE NumeroOrden = ?"),
                       {lista.join(QStringLiteral("\r\n")), orden})
            .Ok();
    });
}
