// Upkeep of the books: balances recomputed from the entry lines, the
// balance and budget rows a year lacks, the counter-entry that cancels an
// entry, the last opening date, and the exchange rates of lines kept in the
// document's currency.
#include "accounting/TMDContabilidad.h"

#include "data/ContextoDatos.h"
#include "helpers/Redondeo.h"
#include "platform/db/DbConnection.h"
#include "platform/db/ValoresLeidos.h"

#include <QRegularExpression>

namespace tmdContabilidadRegeneracion {

// The 26 balance columns: debits of months 1..13, then credits.
QStringList ColumnasSaldo()
{
    QStringList c;
    // The order matters: SaldoD1 to SaldoD13, then SaldoH1 to SaldoH13. The group update in
    // RegenerarSaldosCuentas binds one value for each name returned here.
    for (const char* lado : {"SaldoD", "SaldoH"})
        for (int m = 1; m <= 13; ++m)
            c << QLatin1String(lado) + QString::number(m);
    return c;
}

// "?, ?, ?" for n values.
QString Marcas(int n)
{
    QStringList m;
    for (int i = 0; i < n; ++i)
        m << QStringLiteral("?");
    return m.join(QStringLiteral(", "));
}

} // namespace tmdContabilidadRegeneracion

using namespace tmdContabilidadRegeneracion;

bool TMDContabilidad::RegenerarSaldosCuentas(int Ejercicio, const QString& Cuentas)
{
    fw::db::TDbConnection* c = Conexion();
    const QString lista = Cuentas.trimmed();
    if (!c || lista.isEmpty())
        return false;
    // Held back, the open transaction's lines would be counted twice: once
    // from the lines, once when written.
    if (!EscribirSaldosPendientes())
        return false;
    const bool todo = lista == QLatin1String("Todo");
    QStringList codigos;
    if (!todo)
        for (const QString& k : lista.split(QLatin1Char(','), Qt::SkipEmptyParts))
            if (!k.trimmed().isEmpty())
                codigos << k.trimmed();
    // A list such as " , " leaves no code after trimming, and going on would build an empty IN ()
    // clause.
    if (!todo && codigos.isEmpty())
        return false;
    // Code length tells the accounts apart: exactly this many characters means postable, a shorter
    // code is a group.
    const int digitos = fDigitosCuentas;

    // 1. Postable accounts: each month's sums of their own lines, from the
    // first day of the month to the first of the next.
    QString columnas;
    // The placeholders are positional, so values are appended in the order the text meets them: 26
    // pairs of dates, then the year, then the length or the codes.
    QVariantList valores;
    for (int lado = 0; lado < 2; ++lado) {
        const QString importe = lado == 0 ? QStringLiteral("ImporteDebe") : QStringLiteral("ImporteHaber");
        for (int m = 1; m <= 13; ++m) {
            // Column 13 is the total of the year: it runs from the start of month 1 to the end of
            // month 12, while columns 1 to 12 each take their own month.
            const QDateTime desde = GetFechaReal(Ejercicio, m == 13 ? 1 : m, QStringLiteral("Desde"));
            // The end is moved one day on and compared with <, so a line carrying a time of day on
            // the last date still counts.
            const QDateTime hasta = GetFechaReal(Ejercicio, m == 13 ? 12 : m, QStringLiteral("Hasta")).addDays(1);
            if (!columnas.isEmpty())
                columnas += QStringLiteral(", ");
            // SUM over no lines gives NULL; the COALESCE turns it into 0, so a month whose lines
            // have gone loses its old balance too.
            columnas += (lado == 0 ? QStringLiteral("SaldoD") : QStringLiteral("SaldoH")) + QString::number(m)
                        + QStringLiteral(" = COALESCE((SELECT SUM(A.") + importe
                        + QStringLiteral(") FROM APUNTE A WHERE A.Ejercicio = SALDO.Ejercicio AND "
                                         "A.CodigoCuenta = SALDO.CodigoCuenta AND A.Fecha >= ? AND A.Fecha < ?), 0)");
            valores << desde << hasta;
        }
    }
    QString filas = QStringLiteral(" WHERE Ejercicio = ?");
    valores << Ejercicio;
    if (todo) {
        filas += QStringLiteral(" AND LENGTH(CodigoCuenta) = ?");
        valores << digitos;
    } else {
        // A listed group code passes through this update as well; step 2 then overwrites its row.
        filas += QStringLiteral(" AND CodigoCuenta IN (") + Marcas(codigos.size()) + QStringLiteral(")");
        for (const QString& k : codigos)
            valores << k;
    }
    if (!c->Exec(QStringLiteral("UPDATE SALDO SET ") + columnas + filas, valores).Ok())
        return false;

    // 2. Groups: the sums of the postable accounts' rows below each.
    QStringList grupos;
    if (!todo)
        for (const QString& k : codigos) {
            // Each proper prefix of a listed code is a group whose total may have changed: 4300
            // adds 4, 43 and 430. Prefixes shared by several codes are kept once.
            for (int n = 1; n < k.size(); ++n)
                if (!grupos.contains(k.left(n)))
                    grupos << k.left(n);
            // A listed code shorter than a postable one is itself a group and must be summed from
            // below.
            if (k.size() < digitos && !grupos.contains(k))
                grupos << k;
        }
    if (!todo && grupos.isEmpty())
        return true;
    QString sumas;
    for (const QString& col : ColumnasSaldo()) {
        if (!sumas.isEmpty())
            sumas += QStringLiteral(", ");
        // A group adds up postable rows alone, by prefix, and not the groups between. No amount is
        // therefore counted twice, and the order in which the groups are updated does not matter.
        sumas += col + QStringLiteral(" = COALESCE((SELECT SUM(S.") + col
                 + QStringLiteral(") FROM SALDO S WHERE S.Ejercicio = SALDO.Ejercicio AND LENGTH(S.CodigoCuenta) = ? "
                                  "AND SUBSTR(S.CodigoCuenta, 1, LENGTH(SALDO.CodigoCuenta)) = SALDO.CodigoCuenta), 0)");
    }
    QVariantList valoresGrupos;
    // One length for the subquery of each of the 26 columns; these must come before the year and
    // the filter values.
    for (int i = 0; i < 26; ++i)
        valoresGrupos << digitos;
    QString filasGrupos = QStringLiteral(" WHERE Ejercicio = ?");
    valoresGrupos << Ejercicio;
    if (todo) {
        filasGrupos += QStringLiteral(" AND LENGTH(CodigoCuenta) <> ?");
        valoresGrupos << digitos;
    } else {
        filasGrupos += QStringLiteral(" AND CodigoCuenta IN (") + Marcas(grupos.size()) + QStringLiteral(")");
        for (const QString& g : grupos)
            valoresGrupos << g;
    }
    return c->Exec(QStringLiteral("UPDATE SALDO SET ") + sumas + filasGrupos, valoresGrupos).Ok();
}

// Gives each account of CUENTA a row for the year in SALDO and in PRESPUES where it has none. NOT
// EXISTS leaves present rows alone, so the call can be repeated; the columns not named in the
// INSERT take the defaults of the table.
bool TMDContabilidad::CrearSaldosInexistentes(int Ejercicio)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return false;
    bool ok = true;
    for (const char* tabla : {"SALDO", "PRESPUES"}) {
        const QString t = QLatin1String(tabla);
        // Exec stands to the left of &&, so PRESPUES is still attempted after a failure on SALDO,
        // and the result remains false.
        ok = c->Exec(QStringLiteral("INSERT INTO ") + t
                         + QStringLiteral(" (CodigoCuenta, Ejercicio) SELECT Codigo, ? FROM CUENTA WHERE NOT EXISTS "
                                          "(SELECT 1 FROM ")
                         + t + QStringLiteral(" X WHERE X.CodigoCuenta = CUENTA.Codigo AND X.Ejercicio = ?)"),
                     {Ejercicio, Ejercicio})
                 .Ok()
             && ok;
    }
    return ok;
}

// Returns "year/number" of the new entry on success and a text starting with "Error:" on failure,
// so callers have to look at the prefix. The original entry stays; its lines are repeated with the
// sign changed on the same side, so a debit of 100 becomes a debit of -100 and not a credit.
QString TMDContabilidad::ContabilizarContraasiento(int Ejercicio, int NumeroAsiento, const QDateTime& Fecha)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return QStringLiteral("Error: No ha sido posible grabar el asiento. Mensaje: sin conexión");
    int diario = 0;
    QString tipo;
    bool existe = false;
    // The flag is needed because a journal of 0 and an empty type could also be read from a real
    // header.
    c->ReadRows(QStringLiteral("SELECT NumeroDiario, Tipo FROM ASIENTO WHERE Ejercicio = ? AND Numero = ?"),
                {Ejercicio, NumeroAsiento}, 2, [&](const QVariant* v) {
                    existe = true;
                    diario = v[0].toInt();
                    tipo = v[1].toString();
                });
    if (!existe)
        return QStringLiteral("Error: No ha sido posible grabar el asiento. Mensaje: no existe el asiento ")
               + QString::number(Ejercicio) + QLatin1Char('/') + QString::number(NumeroAsiento);

    struct TLinea {
        int Numero = 0;
        QString Cuenta, Contrapartida, Destino, Destino2, Observaciones, Tipo;
        int Marca = 0;
        double Debe = 0, Haber = 0, Origen = 0;
        QDateTime Fecha;
    };
    QList<TLinea> lineas;
    c->ReadRows(QStringLiteral("SELECT NumeroApunte, CodigoCuenta, CodigoContrapartida, Destino, Destino2, "
                               "Observaciones, Tipo, Marca, ImporteDebe, ImporteHaber, ImporteOrigen, Fecha "
                               "FROM APUNTE WHERE Ejercicio = ? AND NumeroAsiento = ? ORDER BY NumeroApunte"),
                {Ejercicio, NumeroAsiento}, 12, [&](const QVariant* v) {
                    // The values fill TLinea by position, so the SELECT list, this list and the
                    // order of the fields must change together.
                    lineas.append({v[0].toInt(), v[1].toString(), v[2].toString(), v[3].toString(), v[4].toString(),
                                   v[5].toString(), v[6].toString(), v[7].toInt(), v[8].toDouble(), v[9].toDouble(),
                                   v[10].toDouble(), fw::db::FechaDeValor(v[11])});
                });

    // Header, lines, balances and the analytic entries they made: all or
    // nothing.
    if (!c->BeginTransaction())
        return QStringLiteral("Error: No ha sido posible grabar el asiento. Mensaje: ") + c->LastError().Text;
    // Once the transaction is open, each failure has to leave through here, or it would stay open
    // after the return.
    const auto fallo = [&](const QString& Motivo) {
        c->Rollback();
        return QStringLiteral("Error: No ha sido posible grabar el asiento. Mensaje: ") + Motivo;
    };
    // The year of the new entry comes from Fecha, not from the parameter: an entry of 2023
    // cancelled with a date in 2024 gets a number of 2024. Ejercicio goes on naming the original.
    const int ejercicio = GetEjercicio(Fecha);
    int numero = SiguienteAsientoDisponible(ejercicio, diario);
    fw::db::TDbResult r;
    // A number another user took meanwhile moves on.
    for (int intento = 0; intento < 100; ++intento, ++numero) {
        r = c->Exec(QStringLiteral("INSERT INTO ASIENTO (Ejercicio, Numero, Fecha, NumeroDiario, Tipo) VALUES (?, ?, ?, "
                                   "?, ?)"),
                    {ejercicio, numero, Fecha, diario, tipo});
        // Success and errors other than a taken key both end the loop, before numero is increased,
        // so it still holds the number inserted. After 100 clashes r keeps the last failure, which
        // is reported below.
        if (r.Error.Class != fw::db::TDbErrorClass::KeyViolation)
            break;
    }
    if (!r.Ok())
        return fallo(r.Error.Text);
    const QString descripcion =
        QStringLiteral("Contraasiento:") + QString::number(Ejercicio) + QLatin1Char('/') + QString::number(NumeroAsiento);
    bool analitica = false;
    c->ReadRows(QStringLiteral("SELECT ContabilidadAnalitica FROM PARACONT ORDER BY IdRegistro")
                    + c->Dialect().LimitClause(1),
                {}, 1, [&](const QVariant* v) { analitica = v[0].toString().trimmed() == QLatin1String("SI"); });
    for (const TLinea& l : lineas) {
        // Line numbers are kept from the original, while date, year and journal are those of the
        // new header. The description names the cancelled entry, as in "Contraasiento:2023/15".
        r = c->Exec(QStringLiteral("INSERT INTO APUNTE (Ejercicio, NumeroAsiento, NumeroApunte, Fecha, NumeroDiario, "
                                   "CodigoCuenta, CodigoConcepto, Descripcion, NumeroDocumento, CodigoContrapartida, "
                                   "ImporteDebe, ImporteHaber, ImporteOrigen, Destino, Destino2, Observaciones, Marca, "
                                   "Tipo) VALUES (?, ?, ?, ?, ?, ?, 0, ?, '', ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {ejercicio, numero, l.Numero, Fecha, diario, l.Cuenta, descripcion, l.Contrapartida, -l.Debe,
                     -l.Haber, -l.Origen, l.Destino, l.Destino2, l.Observaciones, l.Marca, l.Tipo});
        if (!r.Ok())
            return fallo(r.Error.Text);
        // A line with a blank account is copied but has no balance to move.
        if (!l.Cuenta.trimmed().isEmpty() && !ActualizaSaldoCuenta(l.Cuenta, Fecha, -l.Debe, -l.Haber))
            return fallo(QStringLiteral("¡No se han podido actualizar los saldos de la cuenta ") + l.Cuenta
                         + QStringLiteral("!"));
        // The analytic entry the line made goes with it.
        QString enlazado = l.Destino;
        // "Asiento:57" yields 57. The prefix is checked again below because a plain "57" would
        // convert just as well without being a link. The linked entry is looked up in the year of
        // the original, not in that of the new one.
        enlazado.remove(QStringLiteral("Asiento:"));
        bool esNumero = false;
        const int analitico = enlazado.trimmed().toInt(&esNumero);
        if (analitica && esNumero && l.Destino.startsWith(QLatin1String("Asiento:"))
            && !EliminarAsiento(Ejercicio, analitico))
            return fallo(QStringLiteral("¡No se ha podido eliminar el Asiento: ") + QString::number(Ejercicio)
                         + QLatin1Char('/') + QString::number(analitico) + QStringLiteral("!"));
    }
    if (!c->Commit())
        return fallo(c->LastError().Text);
    return QString::number(ejercicio) + QLatin1Char('/') + QString::number(numero);
}

// Takes the latest opening entry dated no later than Fecha, else the earliest entry of whatever
// type, else the start of Ejercicio, which plays no part in the first two.
QDateTime TMDContabilidad::GetFechaUltimaApertura(int Ejercicio, const QDateTime& Fecha)
{
    fw::db::TDbConnection* c = Conexion();
    QDateTime f;
    if (c) {
        f = fw::db::FechaDeValor(
            c->Scalar(QStringLiteral("SELECT MAX(Fecha) FROM ASIENTO WHERE Tipo = 'Apertura' AND Fecha <= ?"), {Fecha}));
        if (!f.isValid())
            f = fw::db::FechaDeValor(c->Scalar(QStringLiteral("SELECT MIN(Fecha) FROM ASIENTO")));
    }
    return f.isValid() ? f : GetFechaInicioEjercicio(Ejercicio);
}

// True when the currency and rate are both non-zero, the setting is SI and the currency differs
// from the base one. The arguments are tested first to spare the queries.
bool TMDContabilidad::HayRegistroImporteOrigen(int CodigoMoneda, double Cambio)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c || CodigoMoneda == 0 || Cambio == 0)
        return false;
    const bool registrar =
        c->Scalar(QStringLiteral("SELECT RegistrarImporteOrigen FROM PARACONT ORDER BY IdRegistro")
                  + c->Dialect().LimitClause(1))
            .toString()
            .trimmed()
        == QLatin1String("SI");
    if (!registrar)
        return false;
    const int base = c->Scalar(QStringLiteral("SELECT CodigoMonedaBase FROM PARAGENE ORDER BY IdRegistro")
                               + c->Dialect().LimitClause(1))
                         .toInt();
    return CodigoMoneda != base;
}

// Looks first at the newest exchange-difference line of the document and account, then at the rate
// stored with the document. Inside, 0 means not found yet; the caller gets 1 instead, which leaves
// amounts unchanged.
double TMDContabilidad::GetUltimoCambio(const QString& NombreTabla, const QString& NumeroDocumento,
                                        const QString& CodigoCuenta)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return 1;
    double cambio = 0;
    const QString observaciones =
        c->Scalar(QStringLiteral("SELECT A.Observaciones FROM APUNTE A WHERE A.CodigoConcepto = (SELECT "
                                 "CodigoConceptoDifCambio FROM PARACONT ORDER BY IdRegistro")
                      + c->Dialect().LimitClause(1)
                      + QStringLiteral(") AND A.NumeroDocumento = ? AND A.CodigoCuenta = ? ORDER BY A.Fecha DESC")
                      + c->Dialect().LimitClause(1),
                  {NumeroDocumento, CodigoCuenta})
            .toString();
    if (observaciones.contains(QLatin1String("Cambio: ")))
        cambio = QString(observaciones).remove(QStringLiteral("Cambio: ")).trimmed().toDouble();
    // The document's own rate, its table named by the caller: only a plain
    // table name of the company reaches the statement.
    const QString tabla = NombreTabla.trimmed();
    static const QRegularExpression nombre(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (cambio == 0 && nombre.match(tabla).hasMatch()
        && c->Dialect().TableExists(*c, c->LogicalDatabase(), tabla)) {
        // "2024/153" splits into 2024 and 153. With a third part, as in "2024/153/1", the
        // remainder "153/1" is no integer and the table is not queried.
        const QString anio = NumeroDocumento.section(QLatin1Char('/'), 0, 0);
        const QString numero = NumeroDocumento.section(QLatin1Char('/'), 1);
        bool okAnio = false, okNumero = false;
        const int a = anio.toInt(&okAnio);
        const int n = numero.toInt(&okNumero);
        if (okAnio && okNumero)
            cambio = c->Scalar(QStringLiteral("SELECT Cambio FROM ") + tabla
                                   + QStringLiteral(" WHERE Ejercicio = ? AND NumeroDocumento = ?"),
                               {a, n})
                         .toDouble();
    }
    return cambio == 0 ? 1 : cambio;
}
