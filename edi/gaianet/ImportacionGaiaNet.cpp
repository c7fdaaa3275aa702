// The documents partners send through the platform made the firm's
// records: a customer's order becomes a customer order, a supplier's
// delivery note a goods receipt with its stock movements (none without the
// warehouse module: the company keeps no stock). The file is read
// whole into memory first (LecturaGaiaNet); then one transaction per
// document: a line that cannot be written is left out whole (its movement
// too) with a note, and anything that stops the import leaves nothing.
#include "data/PuertaPantallas.h"
#include "edi/gaianet/IntercambioGaiaNet.h"
#include "edi/gaianet/LecturaGaiaNet.h"
#include "edi/module/TMDOdette.h"
#include "helpers/Mensajes.h"
#include "platform/db/DbConnection.h"
#include "platform/format/Regional.h"
#include "purchasing/TMDCompras.h"
#include "purchasing/TfCCOMRECE.h"
#include "sales/TMDFacturacion.h"
#include "sales/TMDPedidos.h"
#include "sales/TfPEDIPEDI.h"
#include "warehouse/FuncionesPedidos.h"
#include "warehouse/TMDAlmacen.h"

#include <QFile>
#include <QStringList>

#include <cmath>

namespace TMDOdette {

namespace {

using TColumnas = QList<QPair<QString, QVariant>>;
// Upper bound of the numbering loop in GrabarCabeceraGaiaNet. It only matters when the number is
// computed here; a number given by the caller is tried once.
constexpr int kIntentosNumeracionGaiaNet = 5;

// An INSERT of the columns that have a value (an empty text or a null
// value is left out, as the record texts of the program do).
fw::db::TDbResult InsertarFilaGaiaNet(fw::db::TDbConnection& c, const QString& Tabla, const TColumnas& Columnas)
{
    // The three lists grow together, one entry per kept column, so the n-th mark always stands for
    // the n-th name and value. A column added to one list alone would shift the values after it.
    QStringList nombres, marcas;
    QVariantList valores;
    for (const auto& [nombre, valor] : Columnas) {
        // A left-out column takes whatever default the table gives it. Only emptiness counts, not
        // zero: Linea 1, Descripcion "" and Importe 0.0 give "(Linea, Importe) VALUES (?, ?)",
        // with the 0.0 written. The type is tested before the text so that numbers and dates are
        // never judged by their text form.
        if (!valor.isValid() || valor.isNull() || (valor.typeId() == QMetaType::QString && valor.toString().isEmpty()))
            continue;
        nombres << nombre;
        marcas << QStringLiteral("?");
        valores << valor;
    }
    // Table and column names are joined into the statement as text, so they must come from
    // literals in the code, as they do here. Everything read from the partner's document travels
    // as a bound value.
    return c.Exec(QStringLiteral("INSERT INTO ") + Tabla + QStringLiteral(" (") + nombres.join(QStringLiteral(", "))
                      + QStringLiteral(") VALUES (") + marcas.join(QStringLiteral(", ")) + u')',
                  valores);
}

// Answers the first column of the first row, or an invalid QVariant when no row comes back. A MIN
// or MAX over no rows still returns one row holding null, so callers must be ready for both forms
// of "nothing found"; they go through toInt, TextoLeidoGaiaNet or an explicit isNull test.
QVariant PrimerValorGaiaNet(fw::db::TDbConnection& c, const QString& Sentencia, const QVariantList& Valores)
{
    QVariant r;
    c.ReadRows(Sentencia, Valores, 1, [&](const QVariant* v) {
        // Keeps the first value read should the statement return more than one row.
        if (!r.isValid())
            r = v[0];
    });
    return r;
}

// A number of the document as the column takes it: empty stays empty.
QVariant NumeroColumnaGaiaNet(const QString& Texto)
{
    // Keeps "not stated" apart from a stated zero: an empty text gives an invalid value, which
    // InsertarFilaGaiaNet leaves out, while "0" is written as 0.
    return Texto.trimmed().isEmpty() ? QVariant() : QVariant(GaiaNet::NumeroDocumentoGaiaNet(Texto));
}

// The document date "yyyy-mm-dd" (also without its "-"); invalid when it
// does not read.
QDate FechaDocumentoGaiaNet(const QString& Texto)
{
    // With the dashes removed both accepted spellings meet in one format: "2031-04-09" and
    // "20310409" both read as the same day. An empty text also gives an invalid date, so callers
    // test for emptiness separately before they complain about the date.
    QString t = Texto.trimmed();
    t.remove(u'-');
    return QDate::fromString(t, QStringLiteral("yyyyMMdd"));
}

// A required date: the program's short date format (as the firm's own
// documents write it), else the document date's forms.
QDate FechaRequeridaGaiaNet(const QString& Texto)
{
    QDate f;
    // The regional form is tried first and wins when a text could be read both ways; the fixed
    // form is only the fallback. When neither reads, the result is an invalid date, which the
    // caller must check.
    if (fw::LeerFechaRegional(Texto.trimmed(), f) && f.isValid())
        return f;
    return FechaDocumentoGaiaNet(Texto);
}

QString TextoLeidoGaiaNet(const QVariant& Valor)
{
    // Folds "no row" and "null in the row" into the same empty text, so the article lookups can go
    // on to their next source with a plain isEmpty test.
    return Valor.isValid() ? Valor.toString().trimmed() : QString();
}

// The partner's row as the import needs it, from the customer or the supplier table alike.
// TipoPortes and CodigoFPago stay QVariant so that a null in the partner's record remains null and
// its column is left out of the new header instead of being written as 0. CodigoMoneda is final
// only after MonedaSocioGaiaNet has replaced it.
struct TSocioGaiaNet {
    bool Existe = false;
    int Codigo = 0;
    QVariant TipoPortes, CodigoFPago;
    int CodigoMoneda = 0;
    int Decimales = 0; // the currency's, read only without the warehouse module
};

// Finds the partner by an exact match of the tax id. When several records share it, the lowest
// Codigo is taken, so repeated imports choose the same partner. Tabla must be a table with these
// four columns, and the count passed to ReadRows must agree with the columns read below.
TSocioGaiaNet SocioGaiaNet(fw::db::TDbConnection& c, const QString& Tabla, const QString& CIF)
{
    TSocioGaiaNet s;
    c.ReadRows(QStringLiteral("SELECT Codigo, TipoPortes, CodigoFPago, CodigoMoneda FROM ") + Tabla
                   + QStringLiteral(" WHERE CIF = ? ORDER BY Codigo LIMIT 1"),
               {CIF}, 4, [&](const QVariant* v) {
                   // This runs only when a row was found, so Existe is the one sign of a known
                   // partner; a Codigo of 0 says nothing by itself. A null currency reads as 0 and
                   // is resolved later by MonedaSocioGaiaNet.
                   s.Existe = true;
                   s.Codigo = v[0].toInt();
                   s.TipoPortes = v[1];
                   s.CodigoFPago = v[2];
                   s.CodigoMoneda = v[3].toInt();
               });
    return s;
}

// The document's currency, taken and checked as the document windows take
// and check it: the partner's own or the company's base currency, refused
// (the user told, nothing recorded) when it cannot price the lines.
// Without the warehouse module the lines are priced here, so the currency
// must be one MONEDA holds, for its decimals, all the same.
bool MonedaSocioGaiaNet(fw::db::TDbConnection& c, TSocioGaiaNet& Socio, const QString& Documento)
{
    // The resolved code is written back into Socio, so the header's CodigoMoneda and the line
    // amounts use the same currency. This must therefore run before the header and the lines are
    // built.
    Socio.CodigoMoneda = TMDAlmacen::MonedaDocumentoSocio(Socio.CodigoMoneda);
    // Decimales stays 0 on this path. That does no harm because ImporteLineaGaiaNet hands the
    // currency code to the module and does not look at Decimales.
    if (MDAlmacen)
        return TMDAlmacen::ComprobarMonedaImporteLinea(Socio.CodigoMoneda, Documento, false);
    const std::optional<int> decimales = fw::funciones::DecimalesMonedaRegistrada(c, Socio.CodigoMoneda);
    // Code 0 is refused even if the lookup finds something for it, and an unregistered currency is
    // refused because its decimals would be unknown. The optional is read only after this test.
    if (Socio.CodigoMoneda == 0 || !decimales) {
        MensajeAviso(TMDAlmacen::TextoMonedaImporteLinea(Socio.CodigoMoneda, Documento, false));
        return false;
    }
    Socio.Decimales = *decimales;
    return true;
}

// A line's amount: the warehouse module's rule where it is; without it the
// same cascade of discounts, rounded to the currency's decimals.
double ImporteLineaGaiaNet(const TSocioGaiaNet& Socio, double Cantidad, double Precio, double Dto1, double Dto2,
                           double Dto3)
{
    // The choice follows the same MDAlmacen test as MonedaSocioGaiaNet, which must have run first:
    // without the module Socio.Decimales is the only source for the rounding.
    return MDAlmacen ? MDAlmacen->CalculaImporteLinea(Cantidad, Precio, Dto1, Dto2, Dto3, Socio.CodigoMoneda)
                     : fw::funciones::ImporteLineaEnCascada(Cantidad, Precio, Dto1, Dto2, Dto3, Socio.Decimales);
}

// The common lookups of the header: carrier by name, payment form by its
// description (else the partner's own).
void CodigosCabeceraGaiaNet(fw::db::TDbConnection& c, const GaiaNet::TCabeceraEntradaGaiaNet& Cab,
                            const TSocioGaiaNet& Socio, QVariant& Transporte, QVariant& FormaPago)
{
    // The name must match exactly. An unknown carrier is no error: the value stays invalid and the
    // header is written without its CodigoTransporte.
    Transporte = PrimerValorGaiaNet(
        c, QStringLiteral("SELECT Codigo FROM TRANSPRT WHERE Nombre = ? ORDER BY Codigo LIMIT 1"), {Cab.Agencia});
    FormaPago = PrimerValorGaiaNet(
        c, QStringLiteral("SELECT Codigo FROM FPAGO WHERE Descripcion = ? ORDER BY Codigo LIMIT 1"), {Cab.FormaPago});
    // Covers both a description that matches nothing and a match that yields null. If the partner
    // has no payment form either, the value stays null and the column is left out.
    if (!FormaPago.isValid() || FormaPago.isNull())
        FormaPago = Socio.CodigoFPago;
}

// The header written under its number: the given one, or the greatest plus
// one taken again after a key violation, a bounded number of times.
bool GrabarCabeceraGaiaNet(fw::db::TDbConnection& c, const QString& Tabla, int Dado, TColumnas Columnas, int& Numero,
                           QString& Motivo)
{
    // With a computed number each round reads the maximum again: if it is 41, 42 is tried; if
    // another session has just taken 42 and the next read returns it, 43 is tried. On an empty
    // table MAX is null, which reads as 0 and gives 1.
    for (int intento = 1; intento <= kIntentosNumeracionGaiaNet; ++intento) {
        Numero =
            Dado != 0
                ? Dado
                : PrimerValorGaiaNet(c, QStringLiteral("SELECT MAX(NumeroRegistro) FROM ") + Tabla, {}).toInt() + 1;
        // The first pair of Columnas must be NumeroRegistro, because its value is replaced by
        // position whatever its name. The callers pass 0 there as a placeholder. Columnas is a
        // copy, so this does not touch the caller's list.
        Columnas[0].second = Numero;
        const fw::db::TDbResult r = InsertarFilaGaiaNet(c, Tabla, Columnas);
        if (r.Ok())
            return true;
        // Motivo may still hold the text of an earlier failed attempt after a later one succeeds,
        // so it means something only when the method answers false.
        Motivo = r.Error.Text;
        // Trying again helps only against a number taken in the meantime. A given number would
        // collide again, and any other kind of error would not be cured by a new number.
        if (Dado != 0 || r.Error.Class != fw::db::TDbErrorClass::KeyViolation)
            return false;
    }
    return false;
}

// The file read whole; the reason told when it cannot be.
bool LeerArchivoGaiaNet(const QString& Archivo, QByteArray& Bytes)
{
    QFile f(Archivo);
    if (!f.open(QIODevice::ReadOnly)) {
        MensajeAviso(QStringLiteral("No ha sido posible leer el archivo ") + Archivo + QStringLiteral(": ")
                     + f.errorString());
        return false;
    }
    Bytes = f.readAll();
    return true;
}

// The notes of an import, shown at its end.
void MostrarNotasGaiaNet(const QString& Notas)
{
    // Without notes no window appears, so callers may pass the text unconditionally.
    if (!Notas.isEmpty())
        MensajeAviso(Notas);
}

// Runs the body of an import inside one transaction: committed when it
// answers a number, rolled back otherwise or when it throws (an abort
// leaves nothing).
template <typename F> int EnTransaccionGaiaNet(fw::db::TDbConnection& c, F Cuerpo)
{
    if (!c.BeginTransaction()) {
        MensajeAviso(QStringLiteral("No ha sido posible iniciar la transacción de la importación."));
        return 0;
    }
    // The number doubles as the success sign: 0 means that nothing was made, so a body must never
    // answer 0 for a record it wants kept.
    int numero = 0;
    try {
        numero = Cuerpo();
    } catch (...) {
        // The exception goes on to the caller after the rollback, so code following the call, such
        // as showing the notes, does not run in that case.
        c.Rollback();
        throw;
    }
    // The order of the test matters: Commit is attempted only for a number other than 0. A commit
    // that fails is rolled back and reported as 0, so a number is returned only for records really
    // committed.
    if (numero == 0 || !c.Commit()) {
        c.Rollback();
        return 0;
    }
    return numero;
}

} // namespace

// Works in two stages. First the file is parsed and the customer and currency are checked; a
// refusal there returns 0 before any transaction is opened. Then one transaction writes the PEDIDO
// header, which fixes the order number, and the LPEDIDO lines under that number. A failed header
// abandons the order, while a failed line only adds a note. Numero 0 asks for the next free
// number.
int ImportarPedidoGaiaNet(const QString& Archivo, int Numero)
{
    fw::db::TDbConnection* c = Conexion();
    QByteArray bytes;
    if (!c || !LeerArchivoGaiaNet(Archivo, bytes))
        return 0;
    GaiaNet::TPedidoEntradaGaiaNet p;
    QString motivo;
    if (!GaiaNet::LeerPedidoEntradaGaiaNet(bytes, p, motivo)) {
        MensajeAviso(motivo);
        return 0;
    }
    if (p.Cabecera.CIF.isEmpty()) {
        MostrarNotasGaiaNet(QStringLiteral("El archivo XML no tiene el CIF/NIF definido.\r\n"));
        return 0;
    }
    // Not const because MonedaSocioGaiaNet fills in the currency further down.
    TSocioGaiaNet cliente = SocioGaiaNet(*c, QStringLiteral("CLIENTE"), p.Cabecera.CIF);
    if (!cliente.Existe) {
        MensajeAviso(QStringLiteral("El CIF/NIF ") + p.Cabecera.CIF
                     + QStringLiteral(" no corresponde a ningún cliente/proveedor."));
        return 0;
    }
    if (!MonedaSocioGaiaNet(*c, cliente, textosPedidoCliente::kAlPedido))
        return 0;
    QString notas;
    // The body captures by reference, so notes gathered inside it survive a rollback and can still
    // be shown after the transaction has ended.
    const int numero = EnTransaccionGaiaNet(*c, [&]() -> int {
        QVariant transporte, formaPago;
        CodigosCabeceraGaiaNet(*c, p.Cabecera, cliente, transporte, formaPago);
        QVariant direccion;
        // Without this test a document that gives no delivery data would run the query with no
        // filter and get the customer's first shipping address. With it, direccion stays invalid
        // and the column is left out.
        if (!p.EntregaNombre.isEmpty() || !p.EntregaDireccion.isEmpty() || !p.EntregaCodigoPostal.isEmpty()) {
            QString sql =
                QStringLiteral("SELECT CodigoDireccion FROM DIRCCION WHERE CodigoCliente = ? AND Tipo = 'Envio'");
            QVariantList valores{cliente.Codigo};
            const QPair<const char*, QString> filtros[] = {{" AND Nombre = ?", p.EntregaNombre},
                                                           {" AND Direccion = ?", p.EntregaDireccion},
                                                           {" AND CodigoPostal = ?", p.EntregaCodigoPostal}};
            // Only the parts the document gives narrow the search, and all of them must match.
            // With a name and a postcode but no street, the statement gets "AND Nombre = ? AND
            // CodigoPostal = ?" and the values are customer, name, postcode. Each condition is
            // added together with its value, which keeps marks and values in the same order.
            for (const auto& [condicion, valor] : filtros)
                if (!valor.isEmpty()) {
                    sql += QLatin1String(condicion);
                    valores << valor;
                }
            direccion = PrimerValorGaiaNet(*c, sql + QStringLiteral(" ORDER BY CodigoDireccion LIMIT 1"), valores);
        }
        const QDate fecha = FechaDocumentoGaiaNet(p.Cabecera.Fecha);
        // A date that does not read is noted but does not stop the import: header and lines are
        // then written without Fecha. A missing date is accepted without a note.
        if (!fecha.isValid() && !p.Cabecera.Fecha.isEmpty())
            notas += QStringLiteral("La fecha ") + p.Cabecera.Fecha + QStringLiteral(" del pedido no es válida.\r\n");
        const QVariant fechaCabecera = fecha.isValid() ? QVariant(QDateTime(fecha, QTime(0, 0))) : QVariant();
        int n = 0;
        QString fallo;
        if (!GrabarCabeceraGaiaNet(
                *c, QStringLiteral("PEDIDO"), Numero,
                {{QStringLiteral("NumeroRegistro"), 0},
                 {QStringLiteral("Fecha"), fechaCabecera},
                 {QStringLiteral("SuPedido"), p.SuPedido},
                 {QStringLiteral("CodigoCliente"), cliente.Codigo},
                 {QStringLiteral("CIF"), p.Cabecera.CIF},
                 {QStringLiteral("Estado"), QStringLiteral("Pendiente")},
                 {QStringLiteral("Nombre"), p.Nombre},
                 {QStringLiteral("Direccion"), p.Direccion},
                 {QStringLiteral("CodigoPostal"), p.CodigoPostal},
                 {QStringLiteral("Poblacion"), p.Poblacion},
                 {QStringLiteral("Provincia"), p.Provincia},
                 {QStringLiteral("Pais"), p.Pais},
                 {QStringLiteral("CodigoDireccionEnvio"), direccion},
                 {QStringLiteral("CodigoTransporte"), transporte},
                 {QStringLiteral("TipoPortes"), cliente.TipoPortes},
                 {QStringLiteral("CodigoFPago"), formaPago},
                 {QStringLiteral("CodigoMoneda"), cliente.CodigoMoneda},
                 {QStringLiteral("Cambio"), 1},
                 {QStringLiteral("DtoComercial"), NumeroColumnaGaiaNet(p.Cabecera.DtoComercial)},
                 {QStringLiteral("DtoPPago"), NumeroColumnaGaiaNet(p.Cabecera.DtoPPago)},
                 {QStringLiteral("RgoFinanciacion"), NumeroColumnaGaiaNet(p.Cabecera.RgoFinanciacion)},
                 {QStringLiteral("PlazoEntrega"), p.PlazoEntrega}},
                n, fallo)) {
            MensajeAviso(QStringLiteral("No ha sido posible insertar el Pedido: ") + fallo);
            // Answering 0 makes EnTransaccionGaiaNet roll back.
            return 0;
        }
        // Depends on n, so it can only be worked out once the header has its definitive number.
        // When series are not in use the modality stays empty.
        const QString modalidad = TMDPedidos::Parametro(QStringLiteral("Series")) == QLatin1String("SI")
                                      ? TMDFacturacion::GetModalidadIVASerie(n)
                                      : QString();
        const int transito = TMDPedidos::DiasTransitoCliente(cliente.Codigo, TextoLeidoGaiaNet(direccion));
        int linea = 0;
        for (const GaiaNet::TLineaPedidoEntradaGaiaNet& l : p.Lineas) {
            ++linea;
            // In an order we are the seller, so CodigoVendedor is our own article code and is
            // taken first. Next comes the EAN, then the customer's code for the article through
            // CLIEARTI. A lookup runs only while articulo is still empty, and MIN settles
            // duplicates on the lowest code. If all fail, the line goes on without an article
            // code.
            QString articulo = l.CodigoVendedor;
            if (articulo.isEmpty() && !l.EAN.isEmpty())
                articulo = TextoLeidoGaiaNet(PrimerValorGaiaNet(
                    *c, QStringLiteral("SELECT MIN(Codigo) FROM ARTICULO WHERE CodigoEAN = ?"), {l.EAN}));
            if (articulo.isEmpty() && !l.CodigoComprador.isEmpty())
                articulo = TextoLeidoGaiaNet(PrimerValorGaiaNet(
                    *c,
                    QStringLiteral("SELECT MIN(CodigoArticulo) FROM CLIEARTI WHERE CodigoCliente = ? AND "
                                   "CodigoAlternativo = ?"),
                    {cliente.Codigo, l.CodigoComprador}));
            double cantidad = GaiaNet::NumeroDocumentoGaiaNet(l.Cantidad);
            double precio = GaiaNet::NumeroDocumentoGaiaNet(l.Precio);
            double dto1 = GaiaNet::NumeroDocumentoGaiaNet(l.Dto1), dto2 = GaiaNet::NumeroDocumentoGaiaNet(l.Dto2),
                   dto3 = GaiaNet::NumeroDocumentoGaiaNet(l.Dto3);
            double iva = GaiaNet::NumeroDocumentoGaiaNet(l.PorcentajeIVA);
            double rgo = GaiaNet::NumeroDocumentoGaiaNet(l.PorcentajeRgo);
            // The absence of the VAT text alone decides for both rates: both then come from the
            // warehouse module, replacing any rgo read above. A stated "0" is not empty and stays
            // as a zero rate.
            if (l.PorcentajeIVA.isEmpty() && MDAlmacen) {
                iva = MDAlmacen->PorcentajeIVAVenta(cliente.Codigo, articulo, modalidad);
                rgo = MDAlmacen->PorcentajeRgoVenta(cliente.Codigo, articulo, modalidad);
            }
            // Without a price in the document, the customer's conditions
            // give price and discounts.
            if (l.Precio.isEmpty() && MDAlmacen) {
                // Conditions are looked up for the order's date, or today when the document has no
                // readable one, and for the line's quantity, which must therefore be read before
                // this point.
                const auto e = MDAlmacen->MirarEspecificacionRangoCliente(
                    cliente.Codigo, articulo, QDateTime(fecha.isValid() ? fecha : QDate::currentDate(), QTime(0, 0)),
                    cantidad, 1);
                // Price and the three discounts are taken as a set, replacing the document's
                // discounts as well. With no answer, or fewer than four values, the figures read
                // from the document stand.
                if (e && e->size() >= 4) {
                    precio = e->at(0).toDouble();
                    dto1 = e->at(1).toDouble();
                    dto2 = e->at(2).toDouble();
                    dto3 = e->at(3).toDouble();
                }
            }
            // Computed only after the price and discounts are settled; earlier, Importe would
            // disagree with the Precio and Dto columns written beside it.
            const double importe = ImporteLineaGaiaNet(cliente, cantidad, precio, dto1, dto2, dto3);
            QVariant jit, entrega;
            if (!l.FechaRequerida.isEmpty()) {
                const QDate f = FechaRequeridaGaiaNet(l.FechaRequerida);
                if (f.isValid()) {
                    jit = QDateTime(f, QTime(0, 0));
                    // The customer's date is kept as FechaEntregaJIT, and FechaEntrega is moved
                    // back by the transit days: wanted on the 10th with 3 days of transit, the
                    // line is due on the 7th. These are calendar days. When the date does not
                    // read, both columns are left out.
                    entrega = QDateTime(f.addDays(-transito), QTime(0, 0));
                } else {
                    notas += QStringLiteral("La fecha requerida ") + l.FechaRequerida + QStringLiteral(" de la línea ")
                             + QString::number(linea)
                             + QStringLiteral(" no es válida; la línea se graba sin ella.\r\n");
                }
            }
            // Opened inside the import's own transaction, this relies on the connection nesting
            // them: the Rollback below must undo only this line, and its Commit must not end the
            // import.
            c->BeginTransaction();
            const fw::db::TDbResult r = InsertarFilaGaiaNet(*c, QStringLiteral("LPEDIDO"),
                                                            {{QStringLiteral("NumeroRegistro"), n},
                                                             {QStringLiteral("Linea"), linea},
                                                             {QStringLiteral("Fecha"), fechaCabecera},
                                                             {QStringLiteral("CodigoCliente"), cliente.Codigo},
                                                             {QStringLiteral("CodigoArticulo"), articulo},
                                                             {QStringLiteral("Descripcion"), l.Descripcion},
                                                             {QStringLiteral("Cantidad"), cantidad},
                                                             {QStringLiteral("Precio"), precio},
                                                             {QStringLiteral("Dto1"), dto1},
                                                             {QStringLiteral("Dto2"), dto2},
                                                             {QStringLiteral("Dto3"), dto3},
                                                             {QStringLiteral("Importe"), importe},
                                                             {QStringLiteral("FechaEntregaJIT"), jit},
                                                             {QStringLiteral("FechaEntrega"), entrega},
                                                             {QStringLiteral("PorcentajeIVA"), iva},
                                                             {QStringLiteral("PorcentajeRgo"), rgo},
                                                             {QStringLiteral("Estado"), QStringLiteral("Pendiente")}});
            if (r.Ok()) {
                c->Commit();
            } else {
                c->Rollback();
                notas += QStringLiteral("No ha sido posible insertar el Pedido/Línea ") + QString::number(n) + u'/'
                         + QString::number(linea) + QStringLiteral("\r\n");
            }
        }
        // Answered even when some or all lines were left out, so the header is kept and the notes
        // tell which lines are missing.
        return n;
    });
    // Shown once the transaction is over, so it is not held open while the user reads.
    MostrarNotasGaiaNet(notas);
    return numero;
}

// Follows the same two stages as ImportarPedidoGaiaNet, with the partner taken from PROVEEDR and
// the records written to ENTRADA and LENTRADA. Each line additionally looks for the purchase order
// it answers, writes its stock movement ahead of itself when the warehouse module is there, and
// may finish that order's lines. Header failure gives up the whole receipt; a failed movement or
// line drops only that line.
int ImportarAlbaranGaiaNet(const QString& Archivo, int Numero)
{
    fw::db::TDbConnection* c = Conexion();
    QByteArray bytes;
    if (!c || !LeerArchivoGaiaNet(Archivo, bytes))
        return 0;
    GaiaNet::TAlbaranEntradaGaiaNet a;
    QString motivo;
    if (!GaiaNet::LeerAlbaranEntradaGaiaNet(bytes, a, motivo)) {
        MensajeAviso(motivo);
        return 0;
    }
    if (a.Cabecera.CIF.isEmpty()) {
        MostrarNotasGaiaNet(QStringLiteral("El archivo XML no tiene el CIF/NIF definido.\r\n"));
        return 0;
    }
    TSocioGaiaNet proveedor = SocioGaiaNet(*c, QStringLiteral("PROVEEDR"), a.Cabecera.CIF);
    if (!proveedor.Existe) {
        MensajeAviso(QStringLiteral("El CIF/NIF ") + a.Cabecera.CIF
                     + QStringLiteral(" no corresponde a ningún cliente/proveedor."));
        return 0;
    }
    if (!MonedaSocioGaiaNet(*c, proveedor, textosRecepcion::kAlRegistro))
        return 0;
    QString notas;
    const int numero = EnTransaccionGaiaNet(*c, [&]() -> int {
        QVariant transporte, formaPago;
        CodigosCabeceraGaiaNet(*c, a.Cabecera, proveedor, transporte, formaPago);
        // A delivery point not found by its exact name leaves the column out; it does not stop the
        // receipt.
        const QVariant recepcion = PrimerValorGaiaNet(
            *c, QStringLiteral("SELECT Codigo FROM DIRRECEP WHERE Nombre = ? ORDER BY Codigo LIMIT 1"),
            {a.PuntoEntrega});
        const QDate fecha = FechaDocumentoGaiaNet(a.Cabecera.Fecha);
        if (!fecha.isValid() && !a.Cabecera.Fecha.isEmpty())
            notas += QStringLiteral("La fecha ") + a.Cabecera.Fecha + QStringLiteral(" del albarán no es válida.\r\n");
        const QVariant fechaCabecera = fecha.isValid() ? QVariant(QDateTime(fecha, QTime(0, 0))) : QVariant();
        int n = 0;
        QString fallo;
        if (!GrabarCabeceraGaiaNet(
                *c, QStringLiteral("ENTRADA"), Numero,
                {{QStringLiteral("NumeroRegistro"), 0},
                 {QStringLiteral("Fecha"), fechaCabecera},
                 {QStringLiteral("Hora"), fechaCabecera},
                 {QStringLiteral("NumeroAlbaran"), a.NumeroAlbaran},
                 {QStringLiteral("CodigoProveedor"), proveedor.Codigo},
                 {QStringLiteral("CodigoFPago"), formaPago},
                 {QStringLiteral("CodigoMoneda"), proveedor.CodigoMoneda},
                 {QStringLiteral("Cambio"), 1},
                 {QStringLiteral("CodigoTransporte"), transporte},
                 {QStringLiteral("CodigoDireccionRecepcion"), recepcion},
                 {QStringLiteral("DtoPPago"), NumeroColumnaGaiaNet(a.Cabecera.DtoPPago)},
                 {QStringLiteral("RgoFinanciacion"), NumeroColumnaGaiaNet(a.Cabecera.RgoFinanciacion)},
                 {QStringLiteral("DtoComercial"), NumeroColumnaGaiaNet(a.Cabecera.DtoComercial)},
                 {QStringLiteral("TipoPortes"), proveedor.TipoPortes}},
                n, fallo)) {
            MensajeAviso(QStringLiteral("No ha sido posible insertar el Registro: ") + fallo);
            return 0;
        }
        // The header's purchase order stays only when it is one of ours.
        const auto pedidoExistente = [&](const QString& Texto) {
            bool ok = false;
            // The whole text must be a number: "1207" is looked up, while "PO-1207" fails the
            // conversion and gives 0 without a query.
            const int p = Texto.trimmed().toInt(&ok);
            // The conditional covers the whole "ok and found" test, so the number comes back only
            // when both hold, and 0 stands for no order from here on.
            return ok
                           && PrimerValorGaiaNet(
                                  *c, QStringLiteral("SELECT NumeroPedido FROM PEDIDOC WHERE NumeroPedido = ?"), {p})
                                  .isValid()
                       ? p
                       : 0;
        };
        const int pedidoCabecera = pedidoExistente(a.NumeroPedido);
        // Asked once for the whole receipt; it decides whether a warehouse is looked up for each
        // line.
        const bool almacenes = MDAlmacen && MDAlmacen->ControlAlmacenes();
        int linea = 0;
        for (const GaiaNet::TLineaAlbaranEntradaGaiaNet& l : a.Lineas) {
            ++linea;
            // The roles are the reverse of an order's: here we are the buyer, so CodigoComprador
            // is our own code, and the supplier's code is translated last, through PROVARTI.
            QString articulo = l.CodigoComprador;
            if (articulo.isEmpty() && !l.EAN.isEmpty())
                articulo = TextoLeidoGaiaNet(PrimerValorGaiaNet(
                    *c, QStringLiteral("SELECT MIN(Codigo) FROM ARTICULO WHERE CodigoEAN = ?"), {l.EAN}));
            if (articulo.isEmpty() && !l.CodigoVendedor.isEmpty())
                articulo = TextoLeidoGaiaNet(PrimerValorGaiaNet(
                    *c,
                    QStringLiteral("SELECT MIN(CodigoArticulo) FROM PROVARTI WHERE CodigoProveedor = ? AND "
                                   "CodigoAlternativo = ?"),
                    {proveedor.Codigo, l.CodigoVendedor}));
            const double cantidad = GaiaNet::NumeroDocumentoGaiaNet(l.Cantidad);
            const double dto1 = GaiaNet::NumeroDocumentoGaiaNet(l.Dto1), dto2 = GaiaNet::NumeroDocumentoGaiaNet(l.Dto2),
                         dto3 = GaiaNet::NumeroDocumentoGaiaNet(l.Dto3);
            double iva = GaiaNet::NumeroDocumentoGaiaNet(l.PorcentajeIVA);
            double rgo = GaiaNet::NumeroDocumentoGaiaNet(l.PorcentajeRgo);
            if (l.PorcentajeIVA.isEmpty() && MDAlmacen) {
                iva = MDAlmacen->PorcentajeIVACompra(proveedor.Codigo, articulo, QString());
                rgo = MDAlmacen->PorcentajeRgoCompra(proveedor.Codigo, articulo, QString());
            }
            // In a delivery note the price is already a number when it gets here, so there is no
            // "price not given" case and no search for conditions as in the order import.
            const double importe = ImporteLineaGaiaNet(proveedor, cantidad, l.Precio, dto1, dto2, dto3);
            QString almacen;
            if (almacenes) {
                // Done for each line before its inner transaction opens, though within that of the
                // whole import. If nothing is chosen, almacen stays empty: the movement gets an
                // empty warehouse and the line is written without CodigoAlmacenEntrada.
                const auto elegido =
                    ServiciosBusqueda().BuscarEnTabla(QStringLiteral("NALMACEN"), 0, QString(), QString());
                if (elegido && !elegido->isEmpty())
                    almacen = elegido->first();
            }
            int pedido = pedidoCabecera;
            // The header's order takes precedence; the line's own reference is used only when the
            // header gives none that exists. The order number is the second field between
            // semicolons, as section counts from 0: "3;1207" gives "1207", and a text without a
            // semicolon gives an empty field and so 0.
            if (pedido == 0 && !l.PedidoLinea.isEmpty())
                pedido = pedidoExistente(l.PedidoLinea.section(u';', 1, 1));
            QVariant lineaPedido;
            if (pedido != 0)
                lineaPedido = PrimerValorGaiaNet(*c,
                                                 QStringLiteral("SELECT Linea FROM LPEDIDOC WHERE NumeroPedido = ? AND "
                                                                "CodigoArticulo = ? ORDER BY Linea LIMIT 1"),
                                                 {pedido, articulo});

            // The movement and the line stand or fall together; without the
            // warehouse module the line stands alone, with no movement.
            c->BeginTransaction();
            // The movement carries the same quantity, price and amount as the line, and n with
            // linea as its link back to the receipt. Its date and time are those of the import,
            // whereas the header keeps the document's date.
            TDatosMovimiento m;
            m.CodigoArticulo = articulo;
            m.TipoMovimiento = QStringLiteral("EC");
            m.Fecha = QDate::currentDate();
            m.Hora = QTime::currentTime();
            m.CodigoCuenta = proveedor.Codigo;
            m.CodigoAlmacen = almacen;
            m.Cantidad = cantidad;
            m.Precio = l.Precio;
            m.Importe = importe;
            m.NumeroDocumento = n;
            m.LineaDocumento = linea;
            // Stays 0 without the warehouse module, and that 0 is written to NumeroMovimiento,
            // since InsertarFilaGaiaNet drops only empty or null values.
            int movimiento = 0;
            QString error;
            // The movement goes first because the line stores its number. A failure ends this line
            // here, so neither the line nor the update of the order further down takes place.
            if (MDAlmacen && !MDAlmacen->InsertarMovimiento(m, movimiento, error)) {
                c->Rollback();
                notas += (error.isEmpty() ? QStringLiteral("No ha sido posible insertar el movimiento de la línea ")
                                                + QString::number(linea)
                                          : error)
                         + QStringLiteral("\r\n");
                continue;
            }
            const fw::db::TDbResult r =
                InsertarFilaGaiaNet(*c, QStringLiteral("LENTRADA"),
                                    {{QStringLiteral("NumeroRegistro"), n},
                                     {QStringLiteral("Linea"), linea},
                                     {QStringLiteral("CodigoAlmacenEntrada"), almacen},
                                     {QStringLiteral("CodigoArticulo"), articulo},
                                     {QStringLiteral("Descripcion"), l.Descripcion},
                                     {QStringLiteral("Cantidad"), cantidad},
                                     {QStringLiteral("Precio"), l.Precio},
                                     {QStringLiteral("Dto1"), dto1},
                                     {QStringLiteral("Dto2"), dto2},
                                     {QStringLiteral("Dto3"), dto3},
                                     {QStringLiteral("Importe"), importe},
                                     {QStringLiteral("PorcentajeIVA"), iva},
                                     {QStringLiteral("PorcentajeRgo"), rgo},
                                     {QStringLiteral("NumeroPedido"), pedido != 0 ? QVariant(pedido) : QVariant()},
                                     {QStringLiteral("LineaPedido"), lineaPedido},
                                     {QStringLiteral("CodigoProveedor"), proveedor.Codigo},
                                     {QStringLiteral("NumeroMovimiento"), movimiento}});
            if (!r.Ok()) {
                // Also takes back the movement inserted just above, so no stock entry remains for
                // a receipt line that does not exist.
                c->Rollback();
                notas += QStringLiteral("No ha sido posible insertar el Registro/Línea ") + QString::number(n)
                         + QStringLiteral(" / ") + QString::number(linea) + QStringLiteral("\r\n");
                continue;
            }
            // Ends only the line's inner transaction. The order updates that follow run in the
            // import's transaction, so the UPDATE is undone too if the import is rolled back
            // later.
            c->Commit();
            // A line that delivers the whole ordered quantity finishes the
            // order's lines of its article.
            if (pedido != 0) {
                const QVariant pedida =
                    PrimerValorGaiaNet(*c,
                                       QStringLiteral("SELECT Cantidad FROM LPEDIDOC WHERE NumeroPedido = ? AND "
                                                      "CodigoArticulo = ? ORDER BY Linea LIMIT 1"),
                                       {pedido, articulo});
                // This line's quantity alone is compared with that of the lowest order line for
                // the article: with 100 ordered, a line of 100 or 120 finishes it and one of 60
                // does not. When the order lacks the article nothing is updated.
                if (pedida.isValid() && cantidad >= pedida.toDouble()) {
                    c->Exec(QStringLiteral("UPDATE LPEDIDOC SET Estado = 'Terminado' WHERE NumeroPedido = ? AND "
                                           "CodigoArticulo = ?"),
                            {pedido, articulo});
                    // Called after the UPDATE, so the order's state is assigned with its lines
                    // already marked. Without the purchasing module only the lines change.
                    if (MDCompras)
                        MDCompras->AsignaEstadoPedido(pedido);
                }
            }
        }
        return n;
    });
    MostrarNotasGaiaNet(notas);
    return numero;
}

} // namespace TMDOdette
