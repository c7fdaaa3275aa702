// The due dates of a sales invoice: its net total (total less advances and
// withholding) split by its payment terms, each due date from the base
// date of the terms (the invoice's date, its last operation or the end of
// its period), moved to the customer's pay days, replaced by the
// customer's ranges, out of the holiday month and within the late-payment
// limit (the accounting module's due-date routine), then written as
// collections of the invoice's accounting company, replacing earlier ones.
#include "sales/ComprobacionesFactura.h"
#include "sales/TMDFacturacion.h"

#include "accounting/TMDContabilidad.h"
#include "accounting/Vencimientos.h"
#include "data/TModuloDatos.h"
#include "helpers/FuncionesGenerales.h"
#include "helpers/Mensajes.h"
#include "platform/db/DbConnection.h"
#include "platform/db/ValoresLeidos.h"

#include <algorithm>
#include <iterator>
#include <optional>

namespace tmdFacturacionVencimientos {

// Filled by tomarFactura from sixteen values in a fixed order. Hay stays false until a row
// arrives, which is how a missing invoice is told from one whose fields are all zero or empty.
struct TFacturaVto {
    bool Hay = false;
    QDateTime Fecha, FechaFinalPeriodo;
    int CodigoFPago = 0, CodigoCliente = 0, EmpresaContable = 0, CodigoMoneda = 0;
    double TotalFactura = 0, ImporteAnticipo = 0, ImporteRetencionIRPF = 0, Cambio = 0;
    QString CodigoEntidad, CodigoSucursal, DigitosControl, NumeroCuenta, CodigoIBAN, CodigoSWIFT;
};

// The payment terms as read. The texts compared later ("SI", "Operacion", "Periodo") are trimmed
// when stored; SituacionEfecto is not, as it goes unchanged into the collection's Situacion.
struct TFormaPagoVto {
    bool Hay = false;
    int NumeroEfectos = 0, DiasPrimero = 0, DiasCadencia = 0;
    QString DiasNaturales, AFavorLibrado, DomiciliacionFactura, SituacionEfecto, TipoFechaBase;
};

// What the calculation needs of the customer. Dias holds the three pay days in column order and is
// copied index by index into the instalment terms.
struct TClienteVto {
    bool Hay = false;
    int Dias[3] = {0, 0, 0};
    int MesVacaciones = 0, Codigo = 0, CodigoBancoCobro = 0;
    QString CuentaContable;
};

// Goes through NumeroDeValor and drops any fraction toward zero, so 30.9 becomes 30; the value has
// to fit an int.
int EnteroVto(const QVariant& v)
{
    return static_cast<int>(fw::db::NumeroDeValor(v));
}

// Tells a failure and keeps it for the caller.
bool FallaVto(QString* Motivo, const QString& Texto)
{
    // The result is false in every case, so a caller can tell the failure, keep its text and leave
    // in one return statement. Motivo may be null, and then the text is only shown.
    MensajeInformacion(Texto);
    if (Motivo)
        *Motivo = Texto;
    return false;
}

} // namespace tmdFacturacionVencimientos

using namespace tmdFacturacionVencimientos;

// Reads invoice, customer and terms, sets the base date and amount, has the accounting module
// split them, and builds one row per instalment before a single write at the end. A failure before
// that write therefore leaves the earlier due dates as they were. Motivo and Grabada may both be
// null; Grabada only spares reading the invoice again.
bool TMDFacturacion::CalcularVencimientosFactura(int NumeroFactura, QString* Motivo, const TFacturaGrabada* Grabada)
{
    // An installation's routine replaces the whole calculation: nothing below this block runs, and
    // its answer and reason are passed on without a message from here.
    if (EsRutinaRedefinida(QStringLiteral("CalcularVencimientosFactura"))) {
        QString motivo;
        const auto& gancho = MDFacturacionExt().CalcularVencimientosFactura;
        // A routine of the installation's own: its statements keep their
        // savepoints, whatever it does with their failures.
        std::optional<fw::db::TModoFallos> propio;
        // Held in an optional so that it is built only when there is a connection and lasts until
        // this block returns, which covers the call of the routine below.
        if (fw::db::TDbConnection* c = Conexion())
            propio.emplace(*c, fw::db::TFalloSentencia::Tolerado);
        // A routine marked as redefined but with no function set counts as success, with an empty
        // reason.
        const bool ok = !gancho || gancho(NumeroFactura, motivo);
        if (Motivo)
            *Motivo = motivo;
        return ok;
    }
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return false;
    const QString noEs = QStringLiteral("¡No es posible calcular los vencimientos porque no existe ");
    // A read that fails ends the calculation: no due dates are made from
    // rows that could not be read.
    const auto noLeido = [&] {
        // The error text is taken from the connection at the moment of the call, so this has to be
        // returned straight after the read that failed.
        return FallaVto(Motivo, QStringLiteral("¡ No es posible calcular los vencimientos !\r\nMotivo: ")
                                    + c->LastError().Text);
    };

    // The invoice: as its insert in this transaction gave it back, else
    // read.
    TFacturaVto f;
    // Takes the values by position: the list in Grabada and the SELECT below must both keep this
    // order, and a column added in one has to be added in the other and here.
    const auto tomarFactura = [&](const QVariant* v) {
        f.Hay = true;
        f.Fecha = fw::db::FechaDeValor(v[0]);
        f.CodigoFPago = EnteroVto(v[1]);
        f.CodigoCliente = EnteroVto(v[2]);
        f.EmpresaContable = EnteroVto(v[3]);
        f.FechaFinalPeriodo = fw::db::FechaDeValor(v[4]);
        f.TotalFactura = fw::db::NumeroDeValor(v[5]);
        f.ImporteAnticipo = fw::db::NumeroDeValor(v[6]);
        f.ImporteRetencionIRPF = fw::db::NumeroDeValor(v[7]);
        f.CodigoMoneda = EnteroVto(v[8]);
        f.Cambio = fw::db::NumeroDeValor(v[9]);
        f.CodigoEntidad = v[10].toString();
        f.CodigoSucursal = v[11].toString();
        f.DigitosControl = v[12].toString();
        f.NumeroCuenta = v[13].toString();
        f.CodigoIBAN = v[14].toString();
        f.CodigoSWIFT = v[15].toString();
    };
    // The values handed over are used only if they belong to this invoice number. They are passed
    // as a bare pointer, so the list must hold at least the sixteen positions that tomarFactura
    // reads.
    if (Grabada && Grabada->De(NumeroFactura))
        tomarFactura(Grabada->Valores.constData());
    else if (!c->ReadRows(
                 QStringLiteral("SELECT Fecha, CodigoFPago, CodigoCliente, EmpresaContable, FechaFinalPeriodo, "
                                "TotalFactura, ImporteAnticipo, ImporteRetencionIRPF, CodigoMoneda, Cambio, "
                                "CodigoEntidad, CodigoSucursal, DigitosControl, NumeroCuenta, CodigoIBAN, CodigoSWIFT "
                                "FROM FACTURA WHERE NumeroFactura = ?"),
                 {NumeroFactura}, 16, tomarFactura))
        return noLeido();
    // Reached when the read worked but gave no row; a failed read has already left through noLeido
    // with the database's own message.
    if (!f.Hay)
        return FallaVto(Motivo, noEs + QStringLiteral("la factura!"));

    // The customer: the whole row an invoicing run read for this note (its
    // checks and its preparation ask for it under the same lock), else its
    // pay days read.
    TClienteVto cl;
    // Serves two sources, the array built from the run's row and the SELECT further down, so both
    // must list the seven columns in this order.
    const auto tomarCliente = [&](const QVariant* v) {
        cl.Hay = true;
        for (int i = 0; i < 3; ++i)
            cl.Dias[i] = EnteroVto(v[i]);
        cl.MesVacaciones = EnteroVto(v[3]);
        cl.CuentaContable = v[4].toString().trimmed();
        cl.Codigo = EnteroVto(v[5]);
        cl.CodigoBancoCobro = EnteroVto(v[6]);
    };
    // Stays false outside an invoicing run, and also when the run's row cannot be had or lacks a
    // column; in each case the customer is read by the SELECT below.
    bool clienteDeLaLectura = false;
    if (TLecturaParametros::EnCurso() != 0) {
        TFilaFactura fila;
        // A false answer here is no failure of the calculation: it only leaves the customer to the
        // read below, whose own failure does end it.
        if (LeerFilaFactura(*c, QStringLiteral("SELECT * FROM CLIENTE WHERE Codigo = ?"),
                            {static_cast<qlonglong>(f.CodigoCliente)}, fila, &ColumnasClienteFactura())) {
            const QVariant v[] = {fila.Valor(QLatin1String("DiaPago1")),      fila.Valor(QLatin1String("DiaPago2")),
                                  fila.Valor(QLatin1String("DiaPago3")),      fila.Valor(QLatin1String("MesVacaciones")),
                                  fila.Valor(QLatin1String("CuentaContable")), fila.Valor(QLatin1String("Codigo")),
                                  fila.Valor(QLatin1String("CodigoBancoCobro"))};
            // A row without one of them (a table of other columns) is read
            // as before.
            clienteDeLaLectura = std::all_of(std::cbegin(v), std::cend(v), [](const QVariant& x) { return x.isValid(); });
            // The test is isValid and not isNull: a typed null is still valid to QVariant, so an
            // empty pay day does not by itself discard the row.
            if (clienteDeLaLectura)
                tomarCliente(v);
        }
    }
    // A customer that does not exist is not refused yet. The terms are read first with an empty
    // account, so when both are missing the message names the payment terms.
    if (!clienteDeLaLectura
        && !c->ReadRows(QStringLiteral("SELECT DiaPago1, DiaPago2, DiaPago3, MesVacaciones, CuentaContable, Codigo, "
                                       "CodigoBancoCobro FROM CLIENTE WHERE Codigo = ?"),
                        {f.CodigoCliente}, 7, tomarCliente))
        return noLeido();

    // The payment terms, with the mandate of the customer's account and the
    // customer's replacement ranges of due dates: one read, a row a range
    // (or one without).
    TFormaPagoVto fp;
    bool hayCuenta = false;
    QString referenciaCuenta, tipoAdeudoCuenta;
    QDateTime fechaMandatoCuenta;
    QList<TMDContabilidad::TSustitucionVencimiento> sustituciones;
    // The left joins keep the terms' row when the customer has no account or no ranges. With three
    // ranges three rows come back, each repeating terms and account: those fields are set again to
    // the same values, and one range is added per row. The parameters follow the question marks:
    // account, customer, terms.
    if (!c->ReadRows(
            QStringLiteral("SELECT F.NumeroEfectos, F.DiasPrimero, F.DiasCadencia, F.DiasNaturales, F.AFavorLibrado, "
                           "F.DomiciliacionFactura, F.SituacionEfecto, F.TipoFechaBase, A.Codigo, A.ReferenciaMandato, "
                           "A.FechaMandato, A.TipoAdeudo, V.CodigoCliente, V.DesdeVencimiento, V.HastaVencimiento, "
                           "V.NuevoVencimiento FROM FPAGO F LEFT JOIN CUENTA A ON A.Codigo = ? "
                           "LEFT JOIN VENCIMTO V ON V.CodigoCliente = ? WHERE F.Codigo = ? "
                           "ORDER BY V.CodigoCliente, V.DesdeVencimiento"),
            {cl.CuentaContable, f.CodigoCliente, f.CodigoFPago}, 16, [&](const QVariant* v) {
                fp.Hay = true;
                fp.NumeroEfectos = EnteroVto(v[0]);
                fp.DiasPrimero = EnteroVto(v[1]);
                fp.DiasCadencia = EnteroVto(v[2]);
                fp.DiasNaturales = v[3].toString().trimmed();
                fp.AFavorLibrado = v[4].toString().trimmed();
                fp.DomiciliacionFactura = v[5].toString().trimmed();
                fp.SituacionEfecto = v[6].toString();
                fp.TipoFechaBase = v[7].toString().trimmed();
                // The account's key shows whether the join found one; the mandate fields could be
                // empty in an account that exists.
                hayCuenta = !v[8].isNull();
                if (hayCuenta) {
                    referenciaCuenta = v[9].toString().trimmed();
                    fechaMandatoCuenta = fw::db::FechaDeValor(v[10]);
                    tipoAdeudoCuenta = v[11].toString().trimmed();
                }
                // Without ranges the single row has a null customer here, and no empty range must
                // be added to the list.
                if (!v[12].isNull())
                    sustituciones.append({fw::db::FechaDeValor(v[13]).date(), fw::db::FechaDeValor(v[14]).date(),
                                          fw::db::FechaDeValor(v[15]).date()});
            }))
        return noLeido();
    if (!fp.Hay)
        return FallaVto(Motivo, noEs + QStringLiteral("la forma de pago!"));
    if (!cl.Hay)
        return FallaVto(Motivo, noEs + QStringLiteral("el cliente!"));

    // The date the terms count from.
    QDateTime base = f.Fecha;
    // Any other base type keeps the invoice's date. So does "Operacion" without a valid last
    // operation, silently, while "Periodo" without an end date tells the user before falling back.
    if (fp.TipoFechaBase == QLatin1String("Operacion")) {
        const QDateTime operacion = FechaUltimaOperacion(NumeroFactura, QString());
        if (operacion.isValid())
            base = operacion;
    } else if (fp.TipoFechaBase == QLatin1String("Periodo")) {
        if (f.FechaFinalPeriodo.isValid())
            base = f.FechaFinalPeriodo;
        else
            MensajeInformacion(QStringLiteral("¡No existe un periodo definido en la factura para esta forma de pago! "
                                              "Se utilizará la Fecha de Factura como base del cálculo de los "
                                              "vencimientos."));
    }

    // The currency's decimals as the invoice's totals took them.
    const QVariant decimalesMoneda =
        ValorFactura(*c, QStringLiteral("SELECT Decimales FROM MONEDA WHERE Codigo = ?"), {f.CodigoMoneda});
    // A currency without a row or with null decimals takes the base currency's; a stored 0 is a
    // real value and is kept.
    const int decimales = decimalesMoneda.isValid() && !decimalesMoneda.isNull() ? EnteroVto(decimalesMoneda)
                                                                                 : TModuloDatos::DecimalesMonedaBase;
    TMDContabilidad::TPlazosVencimientos plazos;
    plazos.Fecha = base.date();
    // Advances and withholding are added first and then taken off the total: 1210 with an advance
    // of 200 and a withholding of 150 leaves 860 to split.
    plazos.Importe = static_cast<long double>(f.TotalFactura) - (static_cast<long double>(f.ImporteAnticipo)
                                                                 + f.ImporteRetencionIRPF);
    plazos.Decimales = decimales;
    plazos.NumeroEfectos = fp.NumeroEfectos;
    plazos.DiasPrimero = fp.DiasPrimero;
    plazos.DiasCadencia = fp.DiasCadencia;
    plazos.DiasNaturales = fp.DiasNaturales == QLatin1String("SI");
    // LimiteDias is handed over in this call and no other line here sets it, so the call has to
    // come before the instalments are calculated.
    plazos.DiaPago = fw::contabilidad::DiaPagoCobrosVenta(fp.AFavorLibrado, plazos.LimiteDias);
    for (int i = 0; i < 3; ++i)
        plazos.DiasPago[i] = cl.Dias[i];
    plazos.MesVacaciones = cl.MesVacaciones;
    plazos.DiaPagoTrasVacaciones = true;
    plazos.Sustituciones = sustituciones;

    // A negative invoice's bills are payments unless the collection
    // settings take them as collections (asked only then).
    const bool pago = f.TotalFactura < 0
                      && ValorFactura(*c, QStringLiteral("SELECT GestionEfectosNegativos FROM PARAEFEC ORDER BY "
                                                         "IdRegistro"))
                                 .toString()
                                 .trimmed()
                             != QLatin1String("SI");
    // A customer without an account is written under its own code as text, so code 430 gives
    // "430".
    const QString cuenta = cl.CuentaContable.isEmpty() ? QString::number(cl.Codigo) : cl.CuentaContable;
    const bool domiciliada = fp.DomiciliacionFactura == QLatin1String("SI");
    // Bank details go into the rows only when the terms are by direct debit; otherwise the six
    // columns get a null text, whatever the invoice holds.
    const auto banco = [&](const QString& Valor) { return domiciliada ? Valor : QString(); };

    // The customer's direct-debit mandate, when its account has one (for
    // collections).
    QString referencia, tipoAdeudo;
    // A null that keeps its date type, so the column is given an empty date and not a value
    // without a type.
    QVariant fechaMandato(QMetaType::fromType<QDateTime>());
    // Payments are left out because their rows have no mandate columns.
    const bool hayMandato = !pago && hayCuenta;
    if (hayMandato) {
        referencia = referenciaCuenta;
        if (fechaMandatoCuenta.isValid())
            fechaMandato = fechaMandatoCuenta;
        tipoAdeudo = tipoAdeudoCuenta;
    }
    const bool distintosMandatos = tipoAdeudo == QLatin1String("Distintos Mandatos");
    // Looks for the same reference and account in collections of other invoices. This invoice's
    // own number is excluded, so calculating it again does not raise the notice because of its
    // earlier rows. A match only informs and the calculation goes on; a failed read ends it.
    if (hayMandato && distintosMandatos && !referencia.isEmpty()) {
        bool otros = false;
        if (!c->ReadRows(
                QStringLiteral("SELECT NumeroEfecto FROM COBRO WHERE ReferenciaMandato = ? AND CodigoCuenta = ? "
                               "AND NumeroEfecto <> ?"),
                {referencia, cuenta, NumeroFactura}, 1, [&](const QVariant*) { otros = true; }))
            return noLeido();
        if (otros)
            MensajeInformacion(QStringLiteral("¡ Existen cobros que no son de esta factura y que tienen esta "
                                              "Referencia de Mandato '")
                               + QString(referencia).replace(u'\'', QStringLiteral("''")) + QStringLiteral("' !"));
    }

    // The year comes from the invoice's date and not from the base date, which may fall in another
    // year. Without the accounting module it is the calendar year.
    const int ejercicio = MDContabilidad ? MDContabilidad->GetEjercicio(f.Fecha) : f.Fecha.date().year();
    const QVariant fechaFactura = f.Fecha.isValid() ? QVariant(f.Fecha) : QVariant(QMetaType::fromType<QDateTime>());
    // The sign was settled once for the whole invoice in pago, so at most one of these lists gets
    // rows.
    QList<QVariantList> cobros, pagos;
    int orden = 0;
    for (const TMDContabilidad::TVencimientoCalculado& v : TMDContabilidad::CalcularPlazosVencimientos(plazos)) {
        // Counted before the zero amounts are skipped, so each instalment keeps its place: if the
        // second of three is zero, the rows are numbered 1 and 3, and the third is still
        // recognised as the last.
        ++orden;
        if (v.Importe == 0)
            continue;
        const QDateTime vencimiento(v.Fecha, QTime(0, 0));
        if (pago) {
            // The values follow columnasPago one by one. Payments are numbered from 101, and the
            // sign is turned, so an instalment of -300 is written as 300.
            pagos << QVariantList{ejercicio,
                                  NumeroFactura,
                                  orden + 100,
                                  vencimiento,
                                  cuenta,
                                  QStringLiteral("Iniciativa Propia"),
                                  fechaFactura,
                                  -v.Importe,
                                  f.CodigoFPago,
                                  cl.CodigoBancoCobro,
                                  banco(f.CodigoEntidad),
                                  banco(f.CodigoSucursal),
                                  banco(f.DigitosControl),
                                  banco(f.NumeroCuenta),
                                  banco(f.CodigoIBAN),
                                  banco(f.CodigoSWIFT),
                                  f.CodigoMoneda,
                                  f.Cambio};
            continue;
        }
        QString secuencia;
        // Without a mandate the sequence stays empty. With "Distintos Mandatos", three instalments
        // give Primero, Recurrente and Ultimo. The single instalment is tested first, since its
        // order is also 1 and it would otherwise become Primero. The count compared is the one in
        // the terms, not the number of rows written.
        if (hayMandato)
            secuencia = !distintosMandatos                ? QStringLiteral("Recurrente")
                        : fp.NumeroEfectos == 1           ? QStringLiteral("Pago Unico")
                        : orden == 1                      ? QStringLiteral("Primero")
                        : orden == fp.NumeroEfectos       ? QStringLiteral("Ultimo")
                                                          : QStringLiteral("Recurrente");
        // The values follow columnasCobro one by one. The due date appears twice because the value
        // date, FechaValor, starts out equal to it.
        cobros << QVariantList{ejercicio,
                               NumeroFactura,
                               orden,
                               vencimiento,
                               vencimiento,
                               cuenta,
                               fp.SituacionEfecto,
                               fechaFactura,
                               v.Importe,
                               f.CodigoFPago,
                               cl.CodigoBancoCobro,
                               banco(f.CodigoEntidad),
                               banco(f.CodigoSucursal),
                               banco(f.DigitosControl),
                               banco(f.NumeroCuenta),
                               banco(f.CodigoIBAN),
                               banco(f.CodigoSWIFT),
                               f.CodigoMoneda,
                               f.Cambio,
                               referencia,
                               fechaMandato,
                               secuencia};
    }
    // The columns both tables share, in the order of the values from the account to the exchange
    // rate. Names and values are matched by position only, so a change here needs the same change
    // in both row lists above.
    const QStringList comunes{QStringLiteral("CodigoCuenta"),   QStringLiteral("Situacion"),
                              QStringLiteral("FechaFactura"),   QStringLiteral("Importe"),
                              QStringLiteral("CodigoFPago"),    QStringLiteral("CodigoBanco"),
                              QStringLiteral("CodigoEntidad"),  QStringLiteral("CodigoSucursal"),
                              QStringLiteral("DigitosControl"), QStringLiteral("NumeroCuenta"),
                              QStringLiteral("CodigoIBAN"),     QStringLiteral("CodigoSWIFT"),
                              QStringLiteral("CodigoMoneda"),   QStringLiteral("Cambio")};
    const QStringList clave{QStringLiteral("Ejercicio"), QStringLiteral("NumeroEfecto"), QStringLiteral("NumeroOrden"),
                            QStringLiteral("FechaVencimiento")};
    // Twenty-two names for the twenty-two values of a collection: four of the key, the value date,
    // fourteen shared and three of the mandate.
    const QStringList columnasCobro = clave + QStringList{QStringLiteral("FechaValor")} + comunes
                                      + QStringList{QStringLiteral("ReferenciaMandato"),
                                                    QStringLiteral("FechaMandato"), QStringLiteral("TipoSecuencia")};
    const QStringList columnasPago = clave + comunes;
    QString motivo;
    // Both tables are handed over every time, even with an empty list, so the routine that
    // replaces the earlier due dates is told of both whichever sign the invoice has now. The year
    // passed is the same one written in the rows.
    if (!fw::contabilidad::GrabarVencimientosFacturas(
            *c, f.EmpresaContable, ejercicio, {NumeroFactura}, QStringLiteral("COBRO"),
            {{QStringLiteral("COBRO"), columnasCobro, cobros}, {QStringLiteral("PAGO"), columnasPago, pagos}}, motivo))
        return FallaVto(Motivo, QStringLiteral("¡ No es posible calcular los vencimientos !\r\nMotivo: ") + motivo);
    return true;
}
