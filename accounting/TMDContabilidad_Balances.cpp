// The debit and credit of an account or group over a period: from the
// running balances by month, or from the entry lines by date with filters
// on destinations and entry types, for this company or consolidated over
// the companies chosen; budgets per account or cost centre, and a group's
// budget rebuilt from its accounts.
#include "accounting/TMDContabilidad.h"

#include "data/TModuloDatos.h"
#include "platform/db/DbConnection.h"
#include "platform/db/ValoresLeidos.h"

#include <QMap>
#include <algorithm>

namespace tmdContabilidadBalances {

// No upper limit of a destination range.
const QString kSinLimite = QString(20, u'z');
// The codes below a group: the group up to the group followed by these.
const QString kSufijoGrupo = QStringLiteral("zzzzzzzzzz");

// "D1,E1": the first and second destination of a bound.
void PartesDestino(const QString& Limite, QString& Primero, QString& Segundo)
{
    // "10,20" gives "10" and "20"; a bound without a comma, such as "10", leaves the second part
    // empty.
    Primero = Limite.section(QLatin1Char(','), 0, 0).trimmed();
    Segundo = Limite.section(QLatin1Char(','), 1, 1).trimmed();
}

// Whether a destination lies in [Desde, Hasta], as whole numbers or as
// texts (ordinal).
bool EnRango(const QString& Valor, const QString& Desde, const QString& Hasta, bool Numerico)
{
    // The kind of comparison changes the result: 9 lies between 1 and 10 as a number, but as text
    // "9" comes after "10". Text that is not a number counts as 0 here, because toInt returns 0
    // when it fails.
    if (Numerico) {
        const int v = Valor.trimmed().toInt();
        return Desde.toInt() <= v && v <= Hasta.toInt();
    }
    // Both ends belong to the range. The comparison goes by character code, so capitals sort
    // before lower case, and kSinLimite works as a top because "z" comes after the digits and the
    // unaccented letters.
    return QString::compare(Desde, Valor, Qt::CaseSensitive) <= 0
           && QString::compare(Valor, Hasta, Qt::CaseSensitive) <= 0;
}

// The companies chosen for consolidation, as codes.
QList<int> EmpresasAConsolidar()
{
    // Entries that are not whole numbers above zero are dropped. An empty result has a meaning for
    // the callers: they then work on the current company alone.
    QList<int> r;
    for (const QString& e : TModuloDatos::ListaEmpresasAConsolidar) {
        bool ok = false;
        const int n = e.trimmed().toInt(&ok);
        if (ok && n > 0)
            r << n;
    }
    return r;
}

// Builds a sum of numbered columns: "SaldoD" from 1 to 3 gives "SaldoD1+SaldoD2+SaldoD3". A
// backwards range gives an empty text, which would break the statement, so the callers check the
// range before calling.
QString SumaMeses(const QString& Columna, int Desde, int Hasta)
{
    QStringList partes;
    for (int k = Desde; k <= Hasta; ++k)
        partes << Columna + QString::number(k);
    return partes.join(QLatin1Char('+'));
}

} // namespace tmdContabilidadBalances

using namespace tmdContabilidadBalances;

// Reads the month columns of SALDO for exactly this code and year, and for balance-sheet accounts
// adds what earlier years left. The results are zero when there is no connection or the range is
// not valid.
void TMDContabilidad::CalculaSaldosCuenta(const QString& CodigoCuenta, int Ejercicio, int DesdeMes, int HastaMes,
                                          bool CalcularDebe, bool CalcularHaber, double& SaldoD, double& SaldoH,
                                          const QString& Opciones)
{
    // Zeroed before the first return, so the caller never sees old values left in its variables.
    SaldoD = 0;
    SaldoH = 0;
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return;
    // The lines the open transaction posted are in the balances read.
    EscribirSaldosPendientes();
    // Month positions from 1 to 13, matching the numbered columns of SALDO. With the option below,
    // the months given are first converted by GetMesRelativo; without it they are taken as
    // positions already.
    int desde = DesdeMes, hasta = HastaMes;
    if (Opciones.contains(QLatin1String("DesdeHastaMesReal"))) {
        desde = GetMesRelativo(DesdeMes);
        hasta = GetMesRelativo(HastaMes);
    }
    // A range that runs backwards sums nothing.
    if (desde < 1 || hasta > 13 || hasta < desde)
        return;
    // A side not asked for is replaced by the constant 0, so the query keeps two columns and the
    // reading below does not change. The credit comes first and the debit second.
    const QString haber = CalcularHaber ? SumaMeses(QStringLiteral("SaldoH"), desde, hasta) : QStringLiteral("0");
    const QString debe = CalcularDebe ? SumaMeses(QStringLiteral("SaldoD"), desde, hasta) : QStringLiteral("0");
    // The code is compared for equality, so the accounts below a group are not added up here; a
    // group needs its own row in SALDO.
    c->ReadRows(QStringLiteral("SELECT ") + haber + QStringLiteral(", ") + debe
                    + QStringLiteral(" FROM SALDO WHERE CodigoCuenta = ? AND Ejercicio = ?"),
                {CodigoCuenta, Ejercicio}, 2, [&](const QVariant* v) {
                    SaldoH = fw::db::NumeroDeValor(v[0]);
                    SaldoD = fw::db::NumeroDeValor(v[1]);
                });
    // A balance-sheet account asked from the year's first month carries
    // the nets of the years before it, back to the last with an opening.
    if (desde != 1 || !EsCuentaDeBalance(CodigoCuenta))
        return;
    // The years carried: from the last year with an opening entry (at the
    // latest this one), else from 1979, up to the year before this one;
    // each year's net goes to its larger side. Two statements, whatever
    // the number of years.
    const int apertura = static_cast<int>(fw::db::NumeroDeValor(
        c->Scalar(QStringLiteral("SELECT MAX(Ejercicio) FROM ASIENTO WHERE Tipo = 'Apertura' AND Ejercicio <= ?"),
                  {Ejercicio})));
    // For 2024 with the last opening in 2022, the years 2022 and 2023 are carried.
    const int desdeAnio = std::max(apertura, 1979);
    // When the year asked for has its own opening entry, nothing is carried, because adding the
    // earlier years would count their balances twice.
    if (desdeAnio > Ejercicio - 1)
        return;
    // Adds months 1 to 12 only, leaving column 13 out of the years carried, and returns one row
    // per year so that each is netted on its own.
    c->ReadRows(QStringLiteral("SELECT ") + SumaMeses(QStringLiteral("SaldoD"), 1, 12) + QStringLiteral(", ")
                    + SumaMeses(QStringLiteral("SaldoH"), 1, 12)
                    + QStringLiteral(" FROM SALDO WHERE CodigoCuenta = ? AND Ejercicio >= ? AND Ejercicio <= ?"),
                {CodigoCuenta, desdeAnio, Ejercicio - 1}, 2, [&](const QVariant* v) {
                    // Years do not offset each other: one with debit 500 and credit 300 adds 200
                    // to the debit, and a next one with 100 and 250 adds 150 to the credit. A year
                    // with equal sides adds zero.
                    const double d = fw::db::NumeroDeValor(v[0]);
                    const double h = fw::db::NumeroDeValor(v[1]);
                    if (h >= d && CalcularHaber)
                        SaldoH += h - d;
                    if (h <= d && CalcularDebe)
                        SaldoD += d - h;
                });
}

// Shorthand that asks for both sides.
void TMDContabilidad::CalculaSaldosCuenta(const QString& CodigoCuenta, int Ejercicio, int DesdeMes, int HastaMes,
                                          double& SaldoD, double& SaldoH, const QString& Opciones)
{
    CalculaSaldosCuenta(CodigoCuenta, Ejercicio, DesdeMes, HastaMes, true, true, SaldoD, SaldoH, Opciones);
}

// Sums the entry lines between two days instead of reading SALDO, so the period need not match
// whole months. It takes in the accounts below the code and carries nothing from earlier years.
void TMDContabilidad::CalculaSaldosCuenta(const QString& CodigoCuenta, const QDateTime& DesdeFecha,
                                          const QDateTime& HastaFecha, double& SaldoD, double& SaldoH)
{
    SaldoD = 0;
    SaldoH = 0;
    fw::db::TDbConnection* c = Conexion();
    // An empty code would make the range below run from the empty text to the suffix and so take
    // in nearly every account; it gives zero instead.
    if (!c || CodigoCuenta.isEmpty())
        return;
    // The upper bound is the start of the day after HastaFecha, not included, so a line stamped
    // 18:30 on the last day still counts. For account 430 the code range takes in 4300001 but not
    // 431.
    c->ReadRows(QStringLiteral("SELECT SUM(ImporteDebe), SUM(ImporteHaber) FROM APUNTE WHERE CodigoCuenta >= ? AND "
                               "CodigoCuenta <= ? AND Fecha >= ? AND Fecha < ?"),
                {CodigoCuenta, CodigoCuenta + kSufijoGrupo, QDateTime(DesdeFecha.date(), QTime(0, 0)),
                 QDateTime(HastaFecha.date().addDays(1), QTime(0, 0))},
                2, [&](const QVariant* v) {
                    SaldoD += fw::db::NumeroDeValor(v[0]);
                    SaldoH += fw::db::NumeroDeValor(v[1]);
                });
}

// Adds to SaldoD and SaldoH without clearing them, so the caller must start from zero. Prefijo
// goes before the table name to reach another company's books and is empty for the current one.
// DesdeFecha comes by value because it may be moved back.
void TMDContabilidad::SaldosPorDiaEnEmpresa(fw::db::TDbConnection& c, const QString& Prefijo,
                                            const QString& CodigoCuenta, const QString& DesdeDestino,
                                            const QString& HastaDestino, QDateTime DesdeFecha,
                                            const QDateTime& HastaFecha, double& SaldoD, double& SaldoH,
                                            const QString& Varios)
{
    QString d1, e1, d2, e2;
    PartesDestino(DesdeDestino, d1, e1);
    PartesDestino(HastaDestino, d2, e2);
    // When neither bound names a second destination the range is opened fully; the first
    // destination gets the same treatment just below. A limit given on one side only is left as it
    // came.
    if (e1.isEmpty() && e2.isEmpty())
        e2 = kSinLimite;
    if (d1.isEmpty() && d2.isEmpty())
        d2 = kSinLimite;
    // A fully open range is compared as text even when the field is an integer: kSinLimite
    // converts to 0, so as numbers the range would run from 0 to 0 and reject almost everything.
    const bool numerico1 = !(d1.isEmpty() && d2 == kSinLimite) && fTipoCampoDestino == QLatin1String("ftInteger");
    const bool numerico2 = !(e1.isEmpty() && e2 == kSinLimite) && fTipoCampoDestino2 == QLatin1String("ftInteger");
    // False only when both ranges are fully open; the rows are then added without being compared.
    const bool filtrarDestinos = !d1.isEmpty() || !e1.isEmpty() || d2 != kSinLimite || e2 != kSinLimite;

    // The entry types to take, between "[" and "]", or to leave out.
    QString tipos;
    // Values for the markers in the type filter. They are kept apart from the SQL text and must be
    // bound in the order in which their markers appear.
    QVariantList valores;
    const QString varios = Varios.trimmed();
    if (!varios.isEmpty()) {
        // "[Normal;Apertura]" takes only those two types, through IN (?, ?), while
        // "Normal;Apertura" without brackets takes all but those, through NOT IN (?, ?).
        const bool incluir = varios.startsWith(QLatin1Char('[')) && varios.endsWith(QLatin1Char(']'));
        const QStringList lista =
            (incluir ? varios.mid(1, varios.size() - 2) : varios).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        QStringList marcas;
        for (const QString& t : lista) {
            marcas << QStringLiteral("?");
            valores << t.trimmed();
        }
        // A list with no names, such as "[]", adds no filter, since IN needs at least one marker
        // here.
        if (!marcas.isEmpty())
            tipos = (incluir ? QStringLiteral(" AND AP.Tipo IN (") : QStringLiteral(" AND AP.Tipo NOT IN ("))
                    + marcas.join(QStringLiteral(", ")) + QStringLiteral(")");
    }
    // A balance-sheet account from its year's first day takes the years
    // back to the last opening.
    if (Prefijo.isEmpty() && EsCuentaDeBalance(CodigoCuenta)
        && DesdeFecha.date() == GetFechaInicioEjercicio(DesdeFecha).date())
        DesdeFecha = GetFechaUltimaApertura(GetEjercicio(DesdeFecha), DesdeFecha);

    // The values follow the order of the markers in the statement: the two dates, the entry types,
    // then the two account limits. The start date has been moved back by now only for the current
    // company, as that step requires an empty Prefijo.
    QVariantList todos{QDateTime(DesdeFecha.date(), QTime(0, 0)), QDateTime(HastaFecha.date().addDays(1), QTime(0, 0))};
    todos << valores << CodigoCuenta << CodigoCuenta + kSufijoGrupo;
    // Sums by destination pair, the ranges judged here: a destination may
    // be compared as a number, whatever text the other lines hold.
    c.ReadRows(QStringLiteral("SELECT AP.Destino, AP.Destino2, SUM(AP.ImporteDebe), SUM(AP.ImporteHaber) FROM ")
                   + Prefijo + QStringLiteral("APUNTE AP WHERE AP.Fecha >= ? AND AP.Fecha < ?") + tipos
                   + QStringLiteral(" AND AP.CodigoCuenta >= ? AND AP.CodigoCuenta <= ? GROUP BY AP.Destino, "
                                    "AP.Destino2"),
               todos, 4, [&](const QVariant* v) {
                   // Each row holds the sums of a single pair of destinations, so a pair out of
                   // range can be skipped whole. Both destinations must lie in their ranges.
                   if (filtrarDestinos
                       && (!EnRango(v[0].toString(), d1, d2, numerico1) || !EnRango(v[1].toString(), e1, e2, numerico2)))
                       return;
                   SaldoD += fw::db::NumeroDeValor(v[2]);
                   SaldoH += fw::db::NumeroDeValor(v[3]);
               });
}

// The current company's figures: clears the results, since SaldosPorDiaEnEmpresa only adds, and
// calls it with no table prefix.
void TMDContabilidad::CalculaSaldosCuentaSinVariosPorDia(const QString& CodigoCuenta, const QString& DesdeDestino,
                                                         const QString& HastaDestino, const QDateTime& DesdeFecha,
                                                         const QDateTime& HastaFecha, double& SaldoD, double& SaldoH,
                                                         const QString& Varios)
{
    SaldoD = 0;
    SaldoH = 0;
    fw::db::TDbConnection* c = Conexion();
    if (!c || CodigoCuenta.isEmpty())
        return;
    SaldosPorDiaEnEmpresa(*c, QString(), CodigoCuenta, DesdeDestino, HastaDestino, DesdeFecha, HastaFecha, SaldoD,
                          SaldoH, Varios);
}

// Turns the relative months into real dates and sums the entry lines with no limit on
// destinations. It does not use the monthly balances of SALDO, because a filter by entry type
// needs the lines themselves.
void TMDContabilidad::CalculaSaldosCuentaSinVarios(const QString& CodigoCuenta, int Ejercicio, int DesdeMesRelativo,
                                                   int HastaMesRelativo, double& SaldoD, double& SaldoH,
                                                   const QString& Varios)
{
    QDateTime desde, hasta;
    GetDesdeHastaFechaReal(Ejercicio, DesdeMesRelativo, HastaMesRelativo, desde, hasta);
    CalculaSaldosCuentaSinVariosPorDia(CodigoCuenta, QString(), kSinLimite, desde, hasta, SaldoD, SaldoH, Varios);
}

// Adds up the companies chosen. The current company is not added by itself: it counts when it is
// in the list, or when the list is empty and the call goes to the plain form.
void TMDContabilidad::ConsolidaSaldosCuentaSinVariosPorDia(const QString& CodigoCuenta, const QString& DesdeDestino,
                                                           const QString& HastaDestino, const QDateTime& DesdeFecha,
                                                           const QDateTime& HastaFecha, double& SaldoD,
                                                           double& SaldoH, const QString& Varios)
{
    const QList<int> empresas = EmpresasAConsolidar();
    if (empresas.isEmpty()) {
        CalculaSaldosCuentaSinVariosPorDia(CodigoCuenta, DesdeDestino, HastaDestino, DesdeFecha, HastaFecha, SaldoD,
                                           SaldoH, Varios);
        return;
    }
    SaldoD = 0;
    SaldoH = 0;
    fw::db::TDbConnection* c = Conexion();
    if (!c || CodigoCuenta.isEmpty())
        return;
    for (int empresa : empresas) {
        // Filled by PrepararEmpresaContable for the tables asked for, and then put before the
        // table name in the query.
        QString prefijo;
        // A company whose books cannot be reached is left out.
        if (!PrepararEmpresaContable(*c, empresa, {QStringLiteral("APUNTE")}, prefijo))
            continue;
        // Own variables for each company, starting at zero because SaldosPorDiaEnEmpresa adds to
        // what it receives.
        double d = 0, h = 0;
        SaldosPorDiaEnEmpresa(*c, prefijo, CodigoCuenta, DesdeDestino, HastaDestino, DesdeFecha, HastaFecha, d, h,
                              Varios);
        SaldoD += d;
        SaldoH += h;
    }
}

// Shorthand with no limit on destinations.
void TMDContabilidad::ConsolidaSaldosCuentaSinVariosPorDia(const QString& CodigoCuenta, const QDateTime& DesdeFecha,
                                                           const QDateTime& HastaFecha, double& SaldoD,
                                                           double& SaldoH, const QString& Varios)
{
    ConsolidaSaldosCuentaSinVariosPorDia(CodigoCuenta, QString(), kSinLimite, DesdeFecha, HastaFecha, SaldoD, SaldoH,
                                         Varios);
}

// Gives the accounts between two codes as text, one per line, merged over the companies chosen. A
// code found in several companies appears once.
QString TMDContabilidad::CreaListaCuentasConsolidada(const QString& DesdeCuenta, const QString& HastaCuenta,
                                                     const QString& Opciones)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return {};
    // The level option implies the groups option, so naming it alone is enough.
    const bool soloNivel = Opciones.contains(QLatin1String("SoloGruposNivelDesde"));
    const bool soloGrupos = soloNivel || Opciones.contains(QLatin1String("SoloGrupos"));
    const bool sinTitulo = Opciones.contains(QLatin1String("SinTitulo"));
    QMap<QString, QString> cuentas; // sorted by code, the first title kept
    // Reads one company's accounts into the shared map. It is called once for the current company
    // or once for each company chosen.
    const auto leer = [&](const QString& Prefijo) {
        c->ReadRows(QStringLiteral("SELECT Codigo, Titulo FROM ") + Prefijo
                        + QStringLiteral("CUENTA WHERE Codigo >= ? AND Codigo <= ? ORDER BY Codigo"),
                    {DesdeCuenta, HastaCuenta}, 2, [&](const QVariant* v) {
                        const QString codigo = v[0].toString();
                        if (soloGrupos && !EsGrupo(codigo))
                            return;
                        // The length of the code stands for its level: starting from "43", only
                        // groups with two characters are kept.
                        if (soloNivel && codigo.size() != DesdeCuenta.size())
                            return;
                        // The first company in the list that has the code gives its title; later
                        // ones do not replace it.
                        if (!cuentas.contains(codigo))
                            cuentas.insert(codigo, v[1].toString());
                    });
    };
    const QList<int> empresas = EmpresasAConsolidar();
    if (empresas.isEmpty())
        leer(QString());
    for (int empresa : empresas) {
        QString prefijo;
        if (PrepararEmpresaContable(*c, empresa, {QStringLiteral("CUENTA")}, prefijo))
            leer(prefijo);
    }
    QString r;
    // The code is padded to ten characters before the semicolon, so "430" is followed by seven
    // blanks; longer codes are not cut. With "SinTitulo" the line holds the bare code.
    for (auto it = cuentas.cbegin(); it != cuentas.cend(); ++it)
        r += (sinTitulo ? it.key() : it.key().leftJustified(10, u' ') + QLatin1Char(';') + it.value())
             + QStringLiteral("\r\n");
    return r;
}

// Works on one of two tables according to the destinations: PRESPUES for the whole account,
// PRESCOST when a range of cost centres is given.
double TMDContabilidad::PresupuestoEnEmpresa(fw::db::TDbConnection& c, const QString& Prefijo,
                                             const QString& CodigoCuenta, const QString& DesdeDestino,
                                             const QString& HastaDestino, int Ejercicio, int DesdeMesRelativo,
                                             int HastaMesRelativo)
{
    // The table columns run from 1 to 13. A range outside them, or backwards, gives zero before
    // SumaMeses could build a wrong list of columns.
    if (DesdeMesRelativo < 1 || HastaMesRelativo > 13 || HastaMesRelativo < DesdeMesRelativo)
        return 0;
    const QString meses = SumaMeses(QStringLiteral("Presupuesto"), DesdeMesRelativo, HastaMesRelativo);
    // Only the exact pair of an empty start and kSinLimite selects the whole-account budget, which
    // is what the short forms pass. The code must match exactly here, so a group needs its own
    // row, the one RegenerarPresupuestosGrupo writes.
    if (DesdeDestino.isEmpty() && HastaDestino == kSinLimite)
        return fw::db::NumeroDeValor(c.Scalar(QStringLiteral("SELECT ") + meses + QStringLiteral(" FROM ") + Prefijo
                                                  + QStringLiteral("PRESPUES WHERE CodigoCuenta = ? AND Ejercicio = ?"),
                                              {CodigoCuenta, Ejercicio}));
    // The cost-centre budgets of the account and of every account below it.
    return fw::db::NumeroDeValor(c.Scalar(QStringLiteral("SELECT SUM(") + meses + QStringLiteral(") FROM ") + Prefijo
                                              + QStringLiteral("PRESCOST WHERE CodigoCentro >= ? AND CodigoCentro <= ? "
                                                               "AND Ejercicio = ? AND CodigoCuenta >= ? AND "
                                                               "CodigoCuenta <= ?"),
                                          {DesdeDestino, HastaDestino, Ejercicio, CodigoCuenta,
                                           CodigoCuenta + kSufijoGrupo}));
}

// Budget in the current company's own tables, or zero without a connection.
double TMDContabilidad::PresupuestoCuenta(const QString& CodigoCuenta, const QString& DesdeDestino,
                                          const QString& HastaDestino, int Ejercicio, int DesdeMesRelativo,
                                          int HastaMesRelativo)
{
    fw::db::TDbConnection* c = Conexion();
    return c ? PresupuestoEnEmpresa(*c, QString(), CodigoCuenta, DesdeDestino, HastaDestino, Ejercicio,
                                    DesdeMesRelativo, HastaMesRelativo)
             : 0;
}

// Shorthand for the whole account, with no range of cost centres.
double TMDContabilidad::PresupuestoCuenta(const QString& CodigoCuenta, int Ejercicio, int DesdeMesRelativo,
                                          int HastaMesRelativo)
{
    return PresupuestoCuenta(CodigoCuenta, QString(), kSinLimite, Ejercicio, DesdeMesRelativo, HastaMesRelativo);
}

// Adds the budgets of the companies chosen; with none chosen it gives that of the current company.
double TMDContabilidad::ConsolidaPresupuestoCuenta(const QString& CodigoCuenta, const QString& DesdeDestino,
                                                   const QString& HastaDestino, int Ejercicio, int DesdeMesRelativo,
                                                   int HastaMesRelativo)
{
    const QList<int> empresas = EmpresasAConsolidar();
    if (empresas.isEmpty())
        return PresupuestoCuenta(CodigoCuenta, DesdeDestino, HastaDestino, Ejercicio, DesdeMesRelativo,
                                 HastaMesRelativo);
    fw::db::TDbConnection* c = Conexion();
    if (!c || CodigoCuenta.isEmpty())
        return 0;
    double total = 0;
    for (int empresa : empresas) {
        QString prefijo;
        // Both tables are asked for, because PresupuestoEnEmpresa picks one or the other by the
        // destinations. A company that cannot be prepared adds nothing to the total.
        if (PrepararEmpresaContable(*c, empresa, {QStringLiteral("PRESPUES"), QStringLiteral("PRESCOST")}, prefijo))
            total += PresupuestoEnEmpresa(*c, prefijo, CodigoCuenta, DesdeDestino, HastaDestino, Ejercicio,
                                          DesdeMesRelativo, HastaMesRelativo);
    }
    return total;
}

// Shorthand for the whole account over the companies chosen.
double TMDContabilidad::ConsolidaPresupuestoCuenta(const QString& CodigoCuenta, int Ejercicio, int DesdeMesRelativo,
                                                   int HastaMesRelativo)
{
    return ConsolidaPresupuestoCuenta(CodigoCuenta, QString(), kSinLimite, Ejercicio, DesdeMesRelativo,
                                      HastaMesRelativo);
}

// Adds up the thirteen budget columns of the accounts under a group and stores them in the group's
// own PRESPUES row, replacing what it held. An empty group code or no connection counts as nothing
// to do and returns true.
bool TMDContabilidad::RegenerarPresupuestosGrupo(const QString& CodigoGrupo, int Ejercicio, const QString& Modo)
{
    fw::db::TDbConnection* c = Conexion();
    if (CodigoGrupo.isEmpty() || !c)
        return true;
    // "CCoste" adds up the cost-centre budgets; any other mode adds up the account budgets. The
    // result goes to PRESPUES in both cases.
    const bool centros = Modo == QLatin1String("CCoste");
    QStringList columnas;
    for (int k = 1; k <= 13; ++k)
        columnas << QStringLiteral("SUM(P.Presupuesto%1)").arg(k);
    // The postable accounts of the group, each a row or (by cost centre)
    // several.
    double totales[13] = {};
    // The length test keeps only full-length accounts. Without it the rows of the subgroups, and
    // that of the group itself, would be added on top of the accounts they already sum up: with
    // seven digits, 4300001 counts and 430 does not.
    if (!c->ReadRows(QStringLiteral("SELECT ") + columnas.join(QStringLiteral(", ")) + QStringLiteral(" FROM ")
                         + (centros ? QStringLiteral("PRESCOST") : QStringLiteral("PRESPUES"))
                         + QStringLiteral(" P WHERE P.Ejercicio = ? AND P.CodigoCuenta IN (SELECT Codigo FROM CUENTA "
                                          "WHERE Codigo >= ? AND Codigo <= ? AND LENGTH(Codigo) = ?)"),
                     {Ejercicio, CodigoGrupo, CodigoGrupo + kSufijoGrupo, fDigitosCuentas}, 13,
                     [&](const QVariant* v) {
                         for (int k = 0; k < 13; ++k)
                             totales[k] = fw::db::NumeroDeValor(v[k]);
                     }))
        return true;
    // Makes sure the group has a row, since the UPDATE below would change nothing without one. An
    // existing row is left as it is and is not an error.
    const fw::db::TDbResult alta = c->Exec(
        QStringLiteral("INSERT INTO PRESPUES (CodigoCuenta, Ejercicio) VALUES (?, ?) ON CONFLICT DO NOTHING"),
        {CodigoGrupo, Ejercicio});
    if (!alta.Ok())
        return false;
    QStringList asignaciones;
    QVariantList valores;
    for (int k = 0; k < 13; ++k) {
        // Column names count from 1 and the array from 0, so totales[0] goes to Presupuesto1 and
        // totales[12] to Presupuesto13.
        asignaciones << QStringLiteral("Presupuesto%1 = ?").arg(k + 1);
        valores << totales[k];
    }
    // The key values go last because the markers of the WHERE clause come after the thirteen
    // assignments.
    valores << CodigoGrupo << Ejercicio;
    const QString sql = QStringLiteral("UPDATE PRESPUES SET ") + asignaciones.join(QStringLiteral(", "))
                        + QStringLiteral(" WHERE CodigoCuenta = ? AND Ejercicio = ?");
    // The statement sets full totals instead of adding to the stored ones, so running it again
    // after a lock gives the same result.
    return ReintentarSiBloqueado([&]() { return c->Exec(sql, valores).Error; });
}
