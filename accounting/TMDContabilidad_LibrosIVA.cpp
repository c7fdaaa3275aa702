// The VAT books: the numbers each kind of document takes (ordinary, self-
// invoices, credit notes, customs documents, invoicing series) and the safe
// saving of a new document within them, the total of a document, the tax
// period a document is declared in, the origin behind a self-invoice, where
// a period's invoices come from, and the lists and views of the documents
// that do not count for VAT.
#include "accounting/TMDContabilidad.h"

#include "data/ContextoDatos.h"
#include "data/TModuloDatos.h"
#include "helpers/Mensajes.h"
#include "helpers/RangosSQL.h"
#include "helpers/Textos.h"
#include "platform/db/DbConnection.h"
#include "platform/db/ValoresLeidos.h"

#include <QMap>
#include <QRegularExpression>

#include <algorithm>
#include <utility>

namespace tmdContabilidadLibrosIVA {

// The greatest 32-bit signed integer, as document numbers are returned as int. The arithmetic uses
// qlonglong, so that this limit plus one can still be compared and recognised as beyond the range.
constexpr qlonglong kUltimoNumero = 2147483647;

// The numbers a kind of book document takes: Desde..Hasta, the first one
// when none is taken yet, and (ordinary received documents) the reserved
// ranges they go round.
struct TRangoLibro {
    // False until RangoLibro finds numbers for the kind of document; callers then give up with 0.
    bool Valido = false;
    // Both ends belong to the range. Primero can differ from Desde: a series begins one above its
    // lower end.
    qlonglong Desde = 1, Hasta = kUltimoNumero, Primero = 1;
    // Pairs of first and last number, both included.
    QList<std::pair<qlonglong, qlonglong>> Reservados;
};

// "EMITIDA" or "RECIBIDA"; empty for any other name, which never reaches
// the SQL text.
QString NombreLibro(const QString& Libro)
{
    // Spaces and case are forgiven, so " emitida " gives "EMITIDA".
    const QString l = Libro.trimmed().toUpper();
    return l == QLatin1String("EMITIDA") || l == QLatin1String("RECIBIDA") ? l : QString();
}

// The first row's values of a statement; empty when none or on failure.
QVariantList PrimeraFila(fw::db::TDbConnection& C, const QString& Sql, const QVariantList& Valores, int Columnas,
                         bool* Correcta = nullptr)
{
    QVariantList fila;
    const bool ok = C.ReadRows(Sql, Valores, Columnas, [&](const QVariant* v) {
        // The emptiness of fila tells the first row from later ones, which are ignored. A caller
        // that must tell "no rows" from "failed" passes Correcta.
        if (fila.isEmpty())
            for (int i = 0; i < Columnas; ++i)
                fila << v[i];
    });
    if (Correcta)
        *Correcta = ok;
    return fila;
}

qlonglong EnteroLibro(const QVariant& Valor)
{
    return static_cast<qlonglong>(fw::db::NumeroDeValor(Valor));
}

// A range of PARACONT given by its start and end: none while the start is 0;
// an end below the start leaves the range open above.
bool RangoParametros(qlonglong Desde, qlonglong Hasta, TRangoLibro& Rango)
{
    // Start 90000 and end 95000 give that range; start 90000 and end 0 give 90000 to the last
    // number. With a start of 0 or less Rango is left untouched, so it stays invalid.
    if (Desde <= 0)
        return false;
    Rango.Valido = true;
    Rango.Desde = Rango.Primero = Desde;
    Rango.Hasta = Hasta >= Desde ? Hasta : kUltimoNumero;
    return true;
}

// The numbers of the kind of document Opciones names in the book Libro.
TRangoLibro RangoLibro(fw::db::TDbConnection& C, const QString& Prefijo, const QString& Libro,
                       const QString& Opciones)
{
    // Turns Opciones into a range by reading the parameters on each call. Received documents know
    // "Autofactura" and "DUA"; issued ones "Autofactura", "Abono" and "Serie:code". Any other
    // text, the empty one included, means ordinary invoices. A kind whose range is not set up
    // comes back invalid, so no number of another kind is used for it.
    TRangoLibro rango;
    if (Libro == QLatin1String("RECIBIDA")) {
        const QVariantList p = PrimeraFila(C,
                                           QStringLiteral("SELECT SerieAutofacturaRDesde, SerieAutofacturaRHasta, "
                                                          "SerieDUARDesde, SerieDUARHasta FROM ")
                                               + Prefijo + QStringLiteral("PARACONT ORDER BY IdRegistro"),
                                           {}, 4);
        const qlonglong autoDesde = EnteroLibro(p.value(0)), autoHasta = EnteroLibro(p.value(1));
        const qlonglong duaDesde = EnteroLibro(p.value(2)), duaHasta = EnteroLibro(p.value(3));
        if (Opciones == QLatin1String("Autofactura")) {
            RangoParametros(autoDesde, autoHasta, rango);
            return rango;
        }
        if (Opciones == QLatin1String("DUA")) {
            RangoParametros(duaDesde, duaHasta, rango);
            return rango;
        }
        // Ordinary received invoices take every number outside both ranges.
        rango.Valido = true;
        // Ranges that are not set up are skipped. With self-invoices from 800000 to 899999 and
        // customs documents from 900000 to 999999, an ordinary invoice can be numbered 799999 and
        // the next 1000000.
        for (const auto& [desde, hasta] : {std::pair{autoDesde, autoHasta}, std::pair{duaDesde, duaHasta}}) {
            TRangoLibro r;
            if (RangoParametros(desde, hasta, r))
                rango.Reservados << std::pair{r.Desde, r.Hasta};
        }
        return rango;
    }
    // Issued documents have their own columns; the fifth says whether invoicing series are in use.
    const QVariantList p = PrimeraFila(C,
                                       QStringLiteral("SELECT SerieAutofacturaEDesde, SerieAutofacturaEHasta, "
                                                      "SerieAbonosEDesde, SerieAbonosEHasta, SeriesFacturasEmitidas "
                                                      "FROM ")
                                           + Prefijo + QStringLiteral("PARACONT ORDER BY IdRegistro"),
                                       {}, 5);
    const qlonglong autoDesde = EnteroLibro(p.value(0)), autoHasta = EnteroLibro(p.value(1));
    const qlonglong abonoDesde = EnteroLibro(p.value(2)), abonoHasta = EnteroLibro(p.value(3));
    if (Opciones == QLatin1String("Autofactura")) {
        RangoParametros(autoDesde, autoHasta, rango);
        return rango;
    }
    if (Opciones == QLatin1String("Abono")) {
        RangoParametros(abonoDesde, abonoHasta, rango);
        return rango;
    }
    if (Opciones.startsWith(QLatin1String("Serie"))) {
        // Without series in use, a series option gives no range instead of falling back to the
        // ordinary numbers.
        if (p.value(4).toString().trimmed() != QLatin1String("SI"))
            return rango;
        bool ok = false;
        // The code follows the colon: "Serie:5" gives 5. Text that is not a number is looked up as
        // series 0, and a code that is not in SERIE leaves the range invalid.
        const int serie = Opciones.section(u':', 1).trimmed().toInt(&ok);
        const QVariantList s = PrimeraFila(C, QStringLiteral("SELECT NumeroDigitos FROM SERIE WHERE Codigo = ?"),
                                           {ok ? serie : 0}, 1);
        if (s.isEmpty())
            return rango;
        qlonglong digitos = EnteroLibro(s.value(0));
        // Digit counts outside 4 to 9 are taken as 9, which also keeps the numbers within an int.
        if (digitos < 4 || digitos > 9)
            digitos = 9;
        const QString codigo = QString::number(ok ? serie : 0);
        rango.Valido = true;
        // The code is padded and cut to the digits of the series. Series 5 with 6 digits covers
        // 500000 to 599999 and starts at 500001; series 12 with 4 digits covers 1200 to 1299 and
        // starts at 1201.
        rango.Desde = (codigo + QStringLiteral("000000000")).left(digitos).toLongLong();
        rango.Hasta = (codigo + QStringLiteral("999999999")).left(digitos).toLongLong();
        rango.Primero = rango.Desde + 1;
        return rango;
    }
    // Ordinary issued invoices take the numbers below the ranges in use.
    rango.Valido = true;
    // The lowest start in use sets the limit: with self-invoices from 900000 and credit notes from
    // 800000, ordinary invoices end at 799999. A start of 0 sets no limit.
    for (const qlonglong inicio : {autoDesde, abonoDesde})
        if (inicio > 0)
            rango.Hasta = std::min(rango.Hasta, inicio - 1);
    return rango;
}

// A number moved past the reserved ranges it falls in.
qlonglong FueraDeReservados(const TRangoLibro& Rango, qlonglong Numero)
{
    // Repeats until a whole pass moves nothing, because leaving one range can land in another:
    // with 200 to 299 listed before 100 to 199, 150 first becomes 200 and the second pass makes it
    // 300. The number only grows, so the loop ends.
    for (bool movido = true; movido;) {
        movido = false;
        for (const auto& [desde, hasta] : Rango.Reservados)
            if (Numero >= desde && Numero <= hasta) {
                Numero = hasta + 1;
                movido = true;
            }
    }
    return Numero;
}

// The next number of the range in the year's documents: the greatest taken
// plus one (past the reserved ranges), the range's first when none is; 0
// when the book cannot be read; beyond Hasta when the range is full.
qlonglong SiguienteEnRango(fw::db::TDbConnection& C, const QString& Prefijo, const QString& Libro, int Ejercicio,
                           const TRangoLibro& Rango)
{
    // The reserved ranges are left out of the maximum as well. Otherwise one customs document
    // numbered 900001 would pull the ordinary invoices up behind it.
    QString sql = QStringLiteral("SELECT MAX(NumeroDocumento) FROM ") + Prefijo + Libro
                  + QStringLiteral(" WHERE Ejercicio = ? AND NumeroDocumento BETWEEN ? AND ?");
    QVariantList valores{Ejercicio, Rango.Desde, Rango.Hasta};
    for (const auto& [desde, hasta] : Rango.Reservados) {
        sql += QStringLiteral(" AND NOT (NumeroDocumento BETWEEN ? AND ?)");
        valores << desde << hasta;
    }
    bool ok = false;
    const qlonglong maximo = EnteroLibro(PrimeraFila(C, sql, valores, 1, &ok).value(0));
    // A failed read must not be taken for an empty book, which would start the numbering again
    // from Primero.
    if (!ok)
        return 0;
    // Gaps are not filled: with 1, 2 and 5 taken the next is 6. MAX over no documents is read as 0
    // and leads to the first number of the range.
    return maximo == 0 ? FueraDeReservados(Rango, Rango.Primero) : FueraDeReservados(Rango, maximo + 1);
}

// Only looks up the number; nothing is reserved, so another user may take it before it is stored.
// AgregarDocumentoLibro chooses its own number for that reason. 0 stands for no range, a book that
// cannot be read or a full range.
qlonglong Proponer(fw::db::TDbConnection& C, const QString& Prefijo, const QString& Libro, int Ejercicio,
                   const QString& Opciones)
{
    const TRangoLibro rango = RangoLibro(C, Prefijo, Libro, Opciones);
    if (!rango.Valido)
        return 0;
    const qlonglong n = SiguienteEnRango(C, Prefijo, Libro, Ejercicio, rango);
    return n > rango.Hasta ? 0 : n;
}

int ProponerEnEmpresa(TMDContabilidad& Modulo, const QString& Libro, int Ejercicio, int EmpresaContable,
                      const QString& Opciones)
{
    fw::db::TDbConnection* c = Modulo.Conexion();
    QString prefijo;
    // PARACONT is prepared along with the book because RangoLibro reads the ranges from it under
    // the same prefix.
    if (!c || !TMDContabilidad::PrepararEmpresaContable(*c, EmpresaContable, {Libro, QStringLiteral("PARACONT")},
                                                        prefijo))
        return 0;
    return static_cast<int>(Proponer(*c, prefijo, Libro, Ejercicio, Opciones));
}

// Marks the context's transaction as having errors before showing the message; without a context
// the message still appears.
void MarcarFallo(const QString& Texto)
{
    if (TContextoDatos* contexto = ContextoDatos())
        contexto->MarcarTransaccionConErrores();
    MensajeAviso(Texto);
}

// The amounts of a book document: its origin and the three slots' bases,
// VAT and surcharge; false when there is no such document.
struct TImportesLibro {
    QString Origen;
    // Bases and surcharge are needed as sums, but the VAT is kept by slot, because the total of a
    // received reverse charge leaves out slot 1.
    long double Bases = 0, IVA[3] = {0, 0, 0}, Recargo = 0;
};

bool LeerImportesLibro(fw::db::TDbConnection& C, const QString& Libro, int Ejercicio, int NumeroDocumento,
                       TImportesLibro& Importes)
{
    const QVariantList f = PrimeraFila(
        C,
        QStringLiteral("SELECT Origen, BaseImponible1, BaseImponible2, BaseImponible3, ImporteIVA1, ImporteIVA2, "
                       "ImporteIVA3, ImporteRgo1, ImporteRgo2, ImporteRgo3 FROM ")
            + Libro + QStringLiteral(" WHERE Ejercicio = ? AND NumeroDocumento = ?"),
        {Ejercicio, NumeroDocumento}, 10);
    // Also the result of a read that failed; the callers return a total of 0 in both cases.
    if (f.isEmpty())
        return false;
    Importes.Origen = f.value(0).toString().trimmed();
    for (int i = 0; i < 3; ++i) {
        // The columns come in threes after Origen: bases at 1 to 3, VAT at 4 to 6, surcharge at 7
        // to 9.
        Importes.Bases += fw::db::NumeroDeValor(f.value(1 + i));
        Importes.IVA[i] = fw::db::NumeroDeValor(f.value(4 + i));
        Importes.Recargo += fw::db::NumeroDeValor(f.value(7 + i));
    }
    return true;
}

// March 2025 gives "2025/03". An invalid date gives an empty text, which AsignarPeriodoImpositivo
// regards as a period still to be filled.
QString TextoPeriodo(const QDate& Fecha)
{
    return Fecha.isValid() ? Fecha.toString(QStringLiteral("yyyy/MM")) : QString();
}

// The values of a view of documents that do not count for VAT dated in a
// range (either end empty: open), one an item, as a quoted IN list.
QString ClausulaNoComputables(fw::db::TDbConnection* C, const QString& Vista, bool ConEjercicio,
                              const QDateTime& DesdeFecha, const QDateTime& HastaFecha)
{
    // The condition that is true for all rows lets each date limit be added with AND, whether one,
    // both or none is given.
    QString sql = QStringLiteral("SELECT Ejercicio, NumeroDocumento FROM ") + Vista + QStringLiteral(" WHERE 1 = 1");
    QVariantList valores;
    if (DesdeFecha.isValid()) {
        sql += QStringLiteral(" AND Fecha >= ?");
        valores << QDateTime(DesdeFecha.date(), QTime(0, 0));
    }
    if (HastaFecha.isValid()) {
        sql += QStringLiteral(" AND Fecha < ?");
        // The limit is the midnight after the last day, so documents of that day count whatever
        // their hour.
        valores << QDateTime(HastaFecha.date().addDays(1), QTime(0, 0));
    }
    QStringList miembros;
    if (C)
        C->ReadRows(sql + QStringLiteral(" ORDER BY Ejercicio, NumeroDocumento"), valores, 2, [&](const QVariant* v) {
            const QString numero = QString::number(EnteroLibro(v[1]));
            // With the year an item reads "2025/123", without it "123".
            miembros << (ConEjercicio ? QString::number(EnteroLibro(v[0])) + u'/' + numero : numero);
        });
    QString lista;
    // The items go in as one comma-separated text and come back quoted. Without a connection, or
    // with no such documents, the text passed in is empty.
    ListaEntrecomillada(miembros.join(u','), lista);
    return lista;
}

} // namespace tmdContabilidadLibrosIVA

using namespace tmdContabilidadLibrosIVA;

// For callers that already hold a connection and a prefix: the tables must have been prepared, as
// nothing is attached or made here. Gives 0 when there is no number to propose.
int TMDContabilidad::SiguienteDocumentoCompras(fw::db::TDbConnection& Conexion, const QString& Prefijo,
                                               int Ejercicio, const QString& Opciones)
{
    return static_cast<int>(Proponer(Conexion, Prefijo, QStringLiteral("RECIBIDA"), Ejercicio, Opciones));
}

// Prepares the tables of the given company first, which can attach its database and make missing
// tables, and then proposes as the form above does.
int TMDContabilidad::SiguienteDocumentoCompras(int Ejercicio, int EmpresaContable, const QString& Opciones)
{
    return ProponerEnEmpresa(*this, QStringLiteral("RECIBIDA"), Ejercicio, EmpresaContable, Opciones);
}

// As for received documents, the caller has to have prepared the book and PARACONT under this
// prefix.
int TMDContabilidad::SiguienteDocumentoVentas(fw::db::TDbConnection& Conexion, const QString& Prefijo,
                                              int Ejercicio, const QString& Opciones)
{
    return static_cast<int>(Proponer(Conexion, Prefijo, QStringLiteral("EMITIDA"), Ejercicio, Opciones));
}

int TMDContabilidad::SiguienteDocumentoVentas(int Ejercicio, int EmpresaContable, const QString& Opciones)
{
    return ProponerEnEmpresa(*this, QStringLiteral("EMITIDA"), Ejercicio, EmpresaContable, Opciones);
}

// Stores a new document and returns the number it took, or 0 after telling the user and marking
// the transaction. The values are bound; the names that do enter the SQL text are limited to the
// two books and to fields that pass the check below. The tables must already be prepared under
// Prefijo. It neither opens nor closes a transaction, so the caller decides the fate of the row.
int TMDContabilidad::AgregarDocumentoLibro(fw::db::TDbConnection& Conexion, const QString& Prefijo,
                                           const QString& Libro, int Ejercicio, const QString& Opciones,
                                           const QList<QPair<QString, QVariant>>& Campos)
{
    const QString libro = NombreLibro(Libro);
    if (libro.isEmpty()) {
        MarcarFallo(QStringLiteral("¡No se ha podido grabar el documento en el libro ") + Libro + QStringLiteral("!"));
        return 0;
    }
    static const QRegularExpression identificador(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    QString columnas = QStringLiteral("Ejercicio, NumeroDocumento");
    QString marcas = QStringLiteral("?, ?");
    // The 0 holds the place of NumeroDocumento, which is filled in at each attempt; the order of
    // the values must follow that of the columns.
    QVariantList valores{Ejercicio, 0};
    for (const auto& [campo, valor] : Campos) {
        // Field names come from the program; the key is this routine's.
        if (!identificador.match(campo).hasMatch() || campo.compare(QLatin1String("Ejercicio"), Qt::CaseInsensitive) == 0
            || campo.compare(QLatin1String("NumeroDocumento"), Qt::CaseInsensitive) == 0) {
            MarcarFallo(QStringLiteral("¡No se ha podido grabar el documento en el libro ") + Libro
                        + QStringLiteral("!\r\nMotivo: el campo ") + campo + QStringLiteral(" no es válido."));
            return 0;
        }
        columnas += QStringLiteral(", ") + campo;
        marcas += QStringLiteral(", ?");
        valores << valor;
    }
    // The range is read once and serves all the attempts.
    const TRangoLibro rango = RangoLibro(Conexion, Prefijo, libro, Opciones);
    qlonglong numero = rango.Valido ? SiguienteEnRango(Conexion, Prefijo, libro, Ejercicio, rango) : 0;
    const QString sql = QStringLiteral("INSERT INTO ") + Prefijo + libro + QStringLiteral(" (") + columnas
                        + QStringLiteral(") VALUES (") + marcas + u')';
    // Each turn tries one number. It ends with a stored row, with a number outside the range, with
    // an error other than a repeated key, or when the permitted attempts run out.
    for (int intento = 1;; ++intento) {
        // A range with no number left takes no more: a number of another
        // range would be stored in its place.
        if (numero <= 0 || numero > rango.Hasta || numero < rango.Desde) {
            MarcarFallo(QStringLiteral("No ha sido posible grabar el registro: el libro ") + libro
                        + QStringLiteral(" no tiene números libres para ")
                        + (Opciones.trimmed().isEmpty() ? QStringLiteral("facturas ordinarias") : Opciones.trimmed())
                        + QStringLiteral(" en el ejercicio ") + QString::number(Ejercicio) + QStringLiteral(" (")
                        + QString::number(rango.Desde) + QStringLiteral(" a ") + QString::number(rango.Hasta)
                        + QStringLiteral(")."));
            return 0;
        }
        // Just the number changes between attempts; the statement and the other values stay the
        // same.
        valores[1] = numero;
        const fw::db::TDbResult r = Conexion.Exec(sql, valores);
        if (r.Ok())
            return static_cast<int>(numero);
        // Only a number another user took meanwhile is worth another one,
        // and not without end.
        if (r.Error.Class != fw::db::TDbErrorClass::KeyViolation || intento >= TModuloDatos::IntentosNumeracion) {
            MarcarFallo(QStringLiteral("¡No se ha podido grabar el documento %1/%2 del libro %3!\r\nMotivo: ")
                            .arg(Ejercicio)
                            .arg(numero)
                            .arg(libro)
                        + r.Error.Text);
            return 0;
        }
        const qlonglong siguiente = SiguienteEnRango(Conexion, Prefijo, libro, Ejercicio, rango);
        // Takes the greater of the new maximum plus one and the refused number plus one, so the
        // search advances even if the read does not show the other user's row yet: after 120 is
        // refused, 121 is tried at the least. An unreadable book gives 0, which the check at the
        // top of the loop rejects.
        numero = siguiente <= 0 ? 0 : std::max(siguiente, FueraDeReservados(rango, numero + 1));
    }
}

// Prepares the company's tables and hands over to the form above. The book name is checked first,
// because it is also used as the name of a table to be made if missing.
int TMDContabilidad::AgregarDocumentoLibro(const QString& Libro, int Ejercicio, int EmpresaContable,
                                           const QString& Opciones, const QList<QPair<QString, QVariant>>& Campos)
{
    fw::db::TDbConnection* c = Conexion();
    const QString libro = NombreLibro(Libro);
    QString prefijo;
    if (!c || libro.isEmpty()
        || !PrepararEmpresaContable(*c, EmpresaContable, {libro, QStringLiteral("PARACONT")}, prefijo)) {
        MarcarFallo(QStringLiteral("¡No se ha podido grabar el documento en el libro ") + Libro + QStringLiteral("!"));
        return 0;
    }
    return AgregarDocumentoLibro(*c, prefijo, libro, Ejercicio, Opciones, Campos);
}

// Adds bases, VAT and surcharge, except for the origins listed below, whose total is the bases
// alone. A document that is not found gives 0, the same as one whose amounts cancel out.
double TMDContabilidad::CalculaTotalFacturaEmitida(int Ejercicio, int NumeroDocumento)
{
    fw::db::TDbConnection* c = Conexion();
    TImportesLibro i;
    if (!c || !LeerImportesLibro(*c, QStringLiteral("EMITIDA"), Ejercicio, NumeroDocumento, i))
        return 0;
    static const QStringList soloBases{QStringLiteral("Intracomunitario"), QStringLiteral("Inversion SP"),
                                       QStringLiteral("Autofactura"), QStringLiteral("Plaza-Exenta"),
                                       QStringLiteral("Intracomunitario SP")};
    if (soloBases.contains(i.Origen))
        return static_cast<double>(i.Bases);
    return static_cast<double>(i.Bases + i.IVA[0] + i.IVA[1] + i.IVA[2] + i.Recargo);
}

// Three cases by origin. With bases of 1000, VAT of 210 in slot 1 and 40 in slot 2,
// "Intracomunitario" gives 1000, "Inversion SP" gives 1040, and an ordinary invoice gives 1250
// plus its surcharge.
double TMDContabilidad::CalculaTotalFacturaRecibida(int Ejercicio, int NumeroDocumento)
{
    fw::db::TDbConnection* c = Conexion();
    TImportesLibro i;
    if (!c || !LeerImportesLibro(*c, QStringLiteral("RECIBIDA"), Ejercicio, NumeroDocumento, i))
        return 0;
    if (i.Origen == QLatin1String("Intracomunitario") || i.Origen == QLatin1String("Plaza-Exenta"))
        return static_cast<double>(i.Bases);
    // Slot 1 of a reverse charge holds the VAT the buyer assesses himself.
    if (i.Origen == QLatin1String("Intracomunitario SP") || i.Origen == QLatin1String("Inversion SP")
        || i.Origen == QLatin1String("Autofactura"))
        return static_cast<double>(i.Bases + i.IVA[1] + i.IVA[2]);
    return static_cast<double>(i.Bases + i.IVA[0] + i.IVA[1] + i.IVA[2] + i.Recargo);
}

// Takes today from the database server, so that workstations with different clocks agree on the
// period; the local date serves when the server gives none.
QString TMDContabilidad::CalcularPeriodoImpositivo(const QDateTime& FechaReferencia, const QString& Opciones)
{
    fw::db::TDbConnection* c = Conexion();
    const QDate hoy = c ? c->ServerNow().date() : QDate();
    return CalcularPeriodoImpositivo(FechaReferencia, Opciones, hoy.isValid() ? hoy : Hoy().date());
}

QString TMDContabilidad::CalcularPeriodoImpositivo(const QDateTime& FechaReferencia, const QString& Opciones,
                                                   const QDate& Hoy)
{
    QString funcion;
    ValorParametro(QStringLiteral("FuncionSerie"), Opciones, funcion);
    const QDate fecha = FechaReferencia.date();
    // The cutoff rules apply to this one series function. Other documents are declared in the
    // month of their own date.
    if (funcion.trimmed() != QLatin1String("Facturas Clave R.Especial 15") || !Hoy.isValid())
        return TextoPeriodo(fecha);
    int corte = 15;
    QString regimen;
    if (fw::db::TDbConnection* c = Conexion()) {
        const QVariantList p = PrimeraFila(
            *c, QStringLiteral("SELECT DiaCortePeriodoImpositivo, RegimenIva FROM PARACONT ORDER BY IdRegistro"), {},
            2);
        // A missing record or a day outside 1 to 30 is brought back to 15 below.
        corte = static_cast<int>(EnteroLibro(p.value(0)));
        regimen = p.value(1).toString().trimmed();
    }
    if (corte < 1 || corte > 30)
        corte = 15;
    QDate elegida;
    if (regimen == QLatin1String("IVA Normal Mensual")) {
        const QDate inicioMes(Hoy.year(), Hoy.month(), 1);
        // With cutoff 15 and a document of February 2025: on 10 March it is declared in 2025/02,
        // and on 16 March in 2025/03. Up to the cutoff, anything older than this month goes to the
        // previous month, however old it is.
        if (Hoy.day() > corte)
            elegida = Hoy;
        else
            elegida = fecha < inicioMes ? inicioMes.addDays(-1) : Hoy;
    } else {
        // Numbers the quarters without a break between years, so a difference of 1 means the
        // quarter before: the last of 2024 is 8099 and the first of 2025 is 8100.
        const auto trimestre = [](const QDate& d) { return d.year() * 4 + (d.month() - 1) / 3; };
        const int t = trimestre(Hoy), r = trimestre(fecha);
        // Integer division finds the first month of the quarter: for May, (5 - 1) / 3 * 3 + 1 = 4,
        // April.
        const QDate inicioTrimestre(Hoy.year(), (Hoy.month() - 1) / 3 * 3 + 1, 1);
        const QDate corteTrimestre(inicioTrimestre.year(), inicioTrimestre.month(),
                                   std::min(corte, inicioTrimestre.daysInMonth()));
        // With cutoff 15, on 10 April 2025 a document of 14 February keeps 2025/02, and one of
        // November 2024 moves to 2025/03, the last month of the previous quarter. After the
        // cutoff, say on 2 May, a document of this quarter keeps its month, while the February one
        // is declared in 2025/05.
        if (corteTrimestre >= Hoy)
            elegida = r < t - 1 ? inicioTrimestre.addDays(-1) : fecha;
        else
            elegida = r > t - 1 ? fecha : Hoy;
    }
    return TextoPeriodo(elegida);
}

// Gives documents without a tax period the month of the entry line they are linked to. Documents
// whose line is missing or has no date are left as they are. MsgError is written on failure alone;
// on success it keeps what it held.
void TMDContabilidad::AsignarPeriodoImpositivo(QString& MsgError)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c) {
        MsgError = QStringLiteral("Error: no hay conexión con la empresa");
        return;
    }
    // Each month met among the entry lines of the documents without a
    // period is written to them at once, its bounds bound as dates.
    QString error;
    // A transaction already open belongs to the caller: this routine then neither commits nor
    // rolls back, and reports the error for the caller to act on.
    const bool propia = !c->InTransaction();
    if (propia && !c->BeginTransaction()) {
        MsgError = QStringLiteral("Error: no se ha podido iniciar la transacción");
        return;
    }
    for (const QString& libro : {QStringLiteral("RECIBIDA"), QStringLiteral("EMITIDA")}) {
        // Shared tail of the subquery that ties a document to its entry line by year, entry and
        // line number. The columns of the book are qualified with its name because APUNTE has
        // columns of the same names.
        const QString enlace = QStringLiteral(" FROM APUNTE A WHERE A.Ejercicio = ") + libro
                               + QStringLiteral(".Ejercicio AND A.NumeroAsiento = ") + libro
                               + QStringLiteral(".NumeroAsiento AND A.NumeroApunte = ") + libro
                               + QStringLiteral(".NumeroApunte");
        // Keyed by period, with the first day of the month as value, so that many dates of one
        // month lead to a single update.
        QMap<QString, QDate> meses;
        fw::db::TDbError e;
        c->ReadRows(QStringLiteral("SELECT DISTINCT A.Fecha FROM ") + libro + QStringLiteral(" JOIN APUNTE A ON A.Ejercicio = ")
                        + libro + QStringLiteral(".Ejercicio AND A.NumeroAsiento = ") + libro
                        + QStringLiteral(".NumeroAsiento AND A.NumeroApunte = ") + libro
                        + QStringLiteral(".NumeroApunte WHERE COALESCE(") + libro
                        + QStringLiteral(".PeriodoImpositivo, '') = '' AND A.Fecha IS NOT NULL"),
                    {}, 1,
                    [&](const QVariant* v) {
                        const QDate d = fw::db::FechaDeValor(v[0]).date();
                        if (d.isValid())
                            meses.insert(TextoPeriodo(d), QDate(d.year(), d.month(), 1));
                    },
                    &e);
        // The months of a read that failed may be incomplete, so nothing is updated from them;
        // leaving the loop also skips the book that follows.
        if (e.IsError()) {
            error = e.Text;
            break;
        }
        for (auto m = meses.cbegin(); m != meses.cend() && error.isEmpty(); ++m) {
            // Repeats the condition of the empty period, so a period already assigned is never
            // overwritten. The month is bounded from its first midnight up to the next month's:
            // "2025/02" covers from 1 February to before 1 March, with the hours of its last day.
            const fw::db::TDbResult r = c->Exec(
                QStringLiteral("UPDATE ") + libro + QStringLiteral(" SET PeriodoImpositivo = ? WHERE COALESCE(")
                    + libro + QStringLiteral(".PeriodoImpositivo, '') = '' AND EXISTS (SELECT 1") + enlace
                    + QStringLiteral(" AND A.Fecha >= ? AND A.Fecha < ?)"),
                {m.key(), QDateTime(m.value(), QTime(0, 0)), QDateTime(m.value().addMonths(1), QTime(0, 0))});
            if (!r.Ok())
                error = r.Error.Text;
        }
        if (!error.isEmpty())
            break;
    }
    if (propia) {
        // A failed commit becomes an error here, so that the test that follows rolls back in that
        // case too.
        if (error.isEmpty() && !c->Commit())
            error = QStringLiteral("no se ha podido confirmar la transacción");
        if (!error.isEmpty())
            c->Rollback();
    }
    if (!error.isEmpty())
        MsgError = QStringLiteral("Error: ") + error;
}

// Follows a self-invoice to the received document that shares its entry and entry line, and gives
// that document's origin. Empty when the document is not found, is not a self-invoice, or has no
// counterpart with one of the four origins.
QString TMDContabilidad::GetOrigenAutofactura(int Ejercicio, int NumeroDocumento, const QString& Tipo)
{
    fw::db::TDbConnection* c = Conexion();
    const QString libro = NombreLibro(Tipo);
    if (!c || libro.isEmpty())
        return QString();
    const QVariantList f = PrimeraFila(*c,
                                       QStringLiteral("SELECT NumeroAsiento, NumeroApunte, Origen FROM ") + libro
                                           + QStringLiteral(" WHERE Ejercicio = ? AND NumeroDocumento = ?"),
                                       {Ejercicio, NumeroDocumento}, 3);
    if (f.isEmpty() || f.value(2).toString().trimmed() != QLatin1String("Autofactura"))
        return QString();
    // If several received documents share the line, the one with the lowest number answers.
    return PrimeraFila(*c,
                       QStringLiteral("SELECT Origen FROM RECIBIDA WHERE Ejercicio = ? AND NumeroAsiento = ? AND "
                                      "NumeroApunte = ? AND Origen IN (?, ?, ?, ?) ORDER BY NumeroDocumento")
                           + c->Dialect().LimitClause(1),
                       {Ejercicio, EnteroLibro(f.value(0)), EnteroLibro(f.value(1)), QStringLiteral("Inversion SP"),
                        QStringLiteral("Intracomunitario SP"), QStringLiteral("Extracomunitario SP"),
                        QStringLiteral("Intracomunitario")},
                       1)
        .value(0)
        .toString()
        .trimmed();
}

// One invoice in FACTURA within the dates is enough to answer "Facturación". Without a connection,
// or when the query fails, the answer is "Contabilidad".
QString TMDContabilidad::GetProcedenciaFactura(const QString& DesdeFecha, const QString& HastaFecha)
{
    fw::db::TDbConnection* c = Conexion();
    QString condicion;
    CondicionRango(QStringLiteral("Fecha"), DesdeFecha, HastaFecha, QStringLiteral("ftDateTime"), condicion);
    const bool facturado =
        c
        && !PrimeraFila(*c, QStringLiteral("SELECT 1 FROM FACTURA WHERE ") + condicion + c->Dialect().LimitClause(1), {},
                        1)
                .isEmpty();
    return facturado ? QStringLiteral("Facturación") : QStringLiteral("Contabilidad");
}

// Items carry the number without its year, so the list distinguishes documents only within a
// single fiscal year. The two forms below put the year first.
QString TMDContabilidad::GetClausulaINFacturasNoComputables(const QDateTime& DesdeFecha, const QDateTime& HastaFecha)
{
    return ClausulaNoComputables(Conexion(), QStringLiteral("vwTalven_EmitidasNoComputables"), false, DesdeFecha,
                                 HastaFecha);
}

// Items have the form "2025/123", so the column they are compared with must be composed in the
// same way.
QString TMDContabilidad::GetClausulaINEmitidasNoComputables(const QDateTime& DesdeFecha, const QDateTime& HastaFecha)
{
    return ClausulaNoComputables(Conexion(), QStringLiteral("vwTalven_EmitidasNoComputables"), true, DesdeFecha,
                                 HastaFecha);
}

QString TMDContabilidad::GetClausulaINRecibidasNoComputables(const QDateTime& DesdeFecha, const QDateTime& HastaFecha)
{
    return ClausulaNoComputables(Conexion(), QStringLiteral("vwTalven_RecibidasNoComputables"), true, DesdeFecha,
                                 HastaFecha);
}

// Makes the views that ClausulaNoComputables reads, if they are not there yet. The result is true
// when both can be read at the end, whoever made them.
bool TMDContabilidad::CrearVistasNoComputables(fw::db::TDbConnection& Conexion)
{
    // The documents marked as not counting for VAT: the one rule of both
    // views, on either engine.
    bool todas = true;
    for (const auto& [vista, libro] : {std::pair{QStringLiteral("vwTalven_EmitidasNoComputables"), QStringLiteral("EMITIDA")},
                                       std::pair{QStringLiteral("vwTalven_RecibidasNoComputables"), QStringLiteral("RECIBIDA")}}) {
        // Reads no rows but names the three columns, so a view that lacks one of them does not
        // pass as existing.
        const auto existe = [&] {
            bool ok = false;
            PrimeraFila(Conexion, QStringLiteral("SELECT Ejercicio, NumeroDocumento, Fecha FROM ") + vista
                                      + QStringLiteral(" WHERE 1 = 0"),
                        {}, 3, &ok);
            return ok;
        };
        if (existe())
            continue;
        // Another program may make it at the same moment: what counts is
        // that it is there afterwards.
        Conexion.Exec(QStringLiteral("CREATE VIEW ") + vista
                      + QStringLiteral(" AS SELECT Ejercicio, NumeroDocumento, Fecha FROM ") + libro
                      + QStringLiteral(" WHERE NoComputableIVA = 'SI'"));
        // The view is probed again because the result of the CREATE is not looked at. One that is
        // still absent makes todas false for good, and the loop still goes on to the other view.
        todas = existe() && todas;
    }
    return todas;
}
