// The sales service module: an invoice's last operation date, the delivery
// notes of a provisional invoice, an invoice's eco contribution and the
// transport document of a document.
#include "sales/TMDFacturacion.h"

#include "platform/db/DbConnection.h"
#include "platform/db/ValoresLeidos.h"

#include <QRegularExpression>
#include <algorithm>

namespace tmdFacturacionConsultas {

// SQL's MAX over no matching rows still gives one row, holding NULL, so what a caller receives for
// an invoice without delivery notes is whatever FechaDeValor makes of a NULL.
QDateTime FechaMaximaCon(fw::db::TDbConnection& c, const QString& Sql, const QVariantList& Valores)
{
    return fw::db::FechaDeValor(c.Scalar(Sql, Valores));
}

} // namespace tmdFacturacionConsultas

using namespace tmdFacturacionConsultas;

// Opciones picks the route. Without "TablaLAlbaran=" the answer is the latest date among the notes
// in LALBARAN. With it, the invoice's own period is tried first and the notes' date is the
// fallback. The value "Memo" moves both reads to a provisional invoice: the header comes from
// FACTURA2 and the lines are matched on NumeroFacturaProvisional. Without a connection the date
// returned is invalid.
QDateTime TMDFacturacion::FechaUltimaOperacion(qlonglong NumeroFactura, const QString& Opciones)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return {};
    const QString clave = QStringLiteral("TablaLAlbaran=");
    const qsizetype p = Opciones.indexOf(clave);
    QDateTime fecha;
    if (p < 0) {
        fecha = FechaMaximaCon(*c,
                               QStringLiteral("SELECT MAX(A.Fecha) FROM ALBARAN A WHERE A.NumeroAlbaran IN (SELECT "
                                              "NumeroAlbaran FROM LALBARAN WHERE NumeroFactura = ?)"),
                               {NumeroFactura});
    } else {
        // The value ends at the next comma: "TablaLAlbaran=Memo,Otra=1" gives "Memo".
        const QString tabla = Opciones.mid(p + clave.size()).section(u',', 0, 0).trimmed();
        const bool memo = tabla == QLatin1String("Memo");
        // A whole calendar month of period gives its last day.
        c->ReadRows(QStringLiteral("SELECT FechaInicioPeriodo, FechaFinalPeriodo FROM ")
                        + (memo ? QStringLiteral("FACTURA2") : QStringLiteral("FACTURA"))
                        + QStringLiteral(" WHERE NumeroFactura = ?"),
                    {NumeroFactura}, 2, [&](const QVariant* v) {
                        const QDateTime inicio = fw::db::FechaDeValor(v[0]), fin = fw::db::FechaDeValor(v[1]);
                        // Adding a month before taking a day away copes with months of different
                        // length: 1 February 2024 leads to 1 March and then to 29 February. A
                        // period from 1 January to 31 March does not match, because the sum gives
                        // 31 January, so the date is then taken from the notes.
                        if (inicio.isValid() && fin.isValid() && inicio.date().day() == 1
                            && inicio.date().addMonths(1).addDays(-1) == fin.date())
                            fecha = fin;
                    });
        if (!fecha.isValid()) {
            // "Memo" has to be tested first, since it would also pass the pattern below as a table
            // name. A table name cannot be bound to a "?", so it is joined into the SQL text, and
            // the pattern lets through just one identifier or two joined by a dot.
            if (memo)
                fecha = FechaMaximaCon(*c,
                                       QStringLiteral("SELECT MAX(A.Fecha) FROM ALBARAN A WHERE A.NumeroAlbaran IN "
                                                      "(SELECT NumeroAlbaran FROM LALBARAN WHERE "
                                                      "NumeroFacturaProvisional = ?)"),
                                       {NumeroFactura});
            // The lines' table is the program's own name; anything else is
            // not a table and gives no date.
            else if (QRegularExpression(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)?$"))
                         .match(tabla)
                         .hasMatch())
                fecha = FechaMaximaCon(*c,
                                       QStringLiteral("SELECT MAX(A.Fecha) FROM ALBARAN A WHERE A.NumeroAlbaran IN "
                                                      "(SELECT NumeroAlbaran FROM ")
                                           + tabla + QStringLiteral(" WHERE NumeroFactura = ?)"),
                                       {NumeroFactura});
        }
    }
    return fecha;
}

// A number other than 0 reads the notes from the database and ignores Lista; 0 takes them from
// Lista instead. Both ways give one note per line, without repeats, and a missing connection in
// the first case gives an empty text.
QString TMDFacturacion::AlbaranesDeFactura(qlonglong NumeroFacturaProvisional, const QString& Lista)
{
    QStringList albaranes;
    if (NumeroFacturaProvisional != 0) {
        if (fw::db::TDbConnection* c = Conexion())
            c->ReadRows(QStringLiteral("SELECT DISTINCT NumeroAlbaran FROM LALBARAN WHERE NumeroFacturaProvisional = ? "
                                       "ORDER BY NumeroAlbaran"),
                        {NumeroFacturaProvisional}, 1, [&](const QVariant* v) {
                            // The cast makes QString::number print every digit; given a double it
                            // would keep six significant ones and show 1234567 as 1.23457e+06.
                            albaranes << QString::number(static_cast<qlonglong>(fw::db::NumeroDeValor(v[0])));
                        });
    } else {
        // Splitting on runs of both characters treats CR, LF and CRLF alike and drops blank lines.
        for (const QString& l : Lista.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts)) {
            // What follows the first slash is cut off, so "1234/1" and "1234/2" both give "1234",
            // which is then added once.
            const QString albaran = l.section(u'/', 0, 0).trimmed();
            if (!albaran.isEmpty() && !albaranes.contains(albaran))
                albaranes << albaran;
        }
        std::sort(albaranes.begin(), albaranes.end());
    }
    return albaranes.join(QStringLiteral("\r\n"));
}

// "Articulo" adds up all the invoice's lines, "Envase" just those whose article is also in ENVASE,
// and "ListaEmpaque" counts the packages of the packing list. Another mode, or no connection,
// gives 0.
double TMDFacturacion::CalcularAportacionEcologica(qlonglong NumeroFactura, const QString& Modo)
{
    fw::db::TDbConnection* c = Conexion();
    const bool articulo = Modo == QLatin1String("Articulo"), envase = Modo == QLatin1String("Envase");
    const bool lista = Modo == QLatin1String("ListaEmpaque");
    if (!c || !(articulo || envase || lista))
        return 0;
    QString origen;
    // The invoice's year serves as the tariff number, so an invoice dated in 2024 is priced with
    // tariff 2024. When the invoice is not found, origen stays empty and the next check returns 0.
    int anio = 0;
    c->ReadRows(QStringLiteral("SELECT Origen, Fecha FROM FACTURA WHERE NumeroFactura = ?"), {NumeroFactura}, 2,
                [&](const QVariant* v) {
                    origen = v[0].toString().trimmed();
                    anio = fw::db::FechaDeValor(v[1]).date().year();
                });
    // Only goods placed on the national market bear the levy.
    if (origen != QLatin1String("Nacional"))
        return 0;
    // A package holding several note lines has several LPACKING rows; DISTINCT reduces them to one
    // before counting. Four packages with a factor of 0.5 and a price of 0.20 add 4 * 0.5 * 0.20 =
    // 0.40. Rows without a package number or a package code are left out.
    if (lista)
        return fw::db::NumeroDeValor(c->Scalar(
            QStringLiteral("SELECT SUM(P.Envases * E.Factor * T.Precio) FROM (SELECT D.CodigoEnvase, COUNT(*) AS "
                           "Envases FROM (SELECT DISTINCT LP.NumeroAlbaran, LP.NumeroEnvase, LP.CodigoEnvase FROM "
                           "LPACKING LP JOIN LALBARAN L ON L.NumeroAlbaran = LP.NumeroAlbaran AND L.Linea = "
                           "LP.LineaAlbaran WHERE L.NumeroFactura = ? AND LP.NumeroEnvase > 0 AND LP.CodigoEnvase <> "
                           "'') D GROUP BY D.CodigoEnvase) P JOIN ECOARTIC E ON E.CodigoArticulo = P.CodigoEnvase "
                           "JOIN ARTICULO A ON A.Codigo = E.CodigoArticuloEco JOIN TARIFA T ON T.CodigoArticulo = "
                           "E.CodigoArticuloEco AND T.NumeroTarifa = ?"),
            {NumeroFactura, anio}));
    // Here the tariff's "?" comes before the invoice's in the text, so the values are bound in the
    // opposite order to the packing list query above.
    return fw::db::NumeroDeValor(c->Scalar(
        QStringLiteral("SELECT SUM(L.Cantidad * E.Factor * T.Precio) FROM LALBARAN L JOIN ECOARTIC E ON "
                       "E.CodigoArticulo = L.CodigoArticulo JOIN TARIFA T ON T.CodigoArticulo = E.CodigoArticuloEco "
                       "AND T.NumeroTarifa = ? WHERE L.NumeroFactura = ?")
            + (envase ? QStringLiteral(" AND L.CodigoArticulo IN (SELECT Codigo FROM ENVASE)") : QString()),
        {anio, NumeroFactura}));
}

// Several transport documents may match; the ascending order makes the lowest number the answer.
// The result is -1 when none matches or there is no connection.
int TMDFacturacion::GetNumeroDocumentoVuRA(const QString& TipoDocumentoAux, qlonglong NumeroDocumentoAux)
{
    fw::db::TDbConnection* c = Conexion();
    int numero = -1;
    if (c)
        c->ReadRows(QStringLiteral("SELECT NumeroDocumento FROM LDECA WHERE TipoDocumentoAux = ? AND NumeroDocumentoAux "
                                   "= ? ORDER BY NumeroDocumento"),
                    {TipoDocumentoAux, NumeroDocumentoAux}, 1, [&](const QVariant* v) {
                        // The value -1 doubles as "nothing read yet", so the first row is kept and
                        // later ones are passed over.
                        if (numero == -1)
                            numero = static_cast<int>(fw::db::NumeroDeValor(v[0]));
                    });
    return numero;
}
