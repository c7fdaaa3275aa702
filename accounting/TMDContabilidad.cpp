// The journal routines of the accounting data module.
#include "accounting/TMDContabilidad.h"

#include "data/CompletarEstructura.h"
#include "data/ContextoDatos.h"
#include "data/TEstructurasTablas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDatabase.h"
#include "helpers/Mensajes.h"
#include "helpers/Redondeo.h"
#include "helpers/Textos.h"
#include "platform/db/ContadorSentencias.h"
#include "platform/db/DbConnection.h"
#include "platform/db/EscriturasPendientes.h"
#include "platform/db/ValoresLeidos.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

TMDContabilidad* MDContabilidad = nullptr;

namespace tmdContabilidad {

// Reads a number from a query value; what cannot be read as one, such as the NULL that SUM or MAX
// gives over no rows, becomes 0.
double NumeroContable(const QVariant& Valor)
{
    bool ok = false;
    const double n = Valor.toDouble(&ok);
    return ok ? n : 0;
}

// The tables ModuloDatosCreate has completed in the company's database; a table left out of this
// list is not completed by that call.
const char* const kTablasContabilidad[] = {"ASIENTO", "APUNTE", "CONCEPTO", "LMASCARA", "PARACONT", "CUENTA", "SALDO",
                                            "PRESPUES", "PRESCOST", "MASCARA", "ANALITIC", "CCOSTE", "LINFORC",
                                            "BIEN", "HISTBIEN", "RECIBIDA", "EMITIDA", "INTERES"};

// The type name of a table's first field in the structure files (the key
// of the tables the destinations name): "ftString" when unknown.
QString TipoPrimerCampo(const QString& Tabla)
{
    TContextoDatos* contexto = ContextoDatos();
    if (Tabla.isEmpty() || !contexto)
        return QStringLiteral("ftString");
    TEstructurasTablas& e = contexto->EstructurasTablas();
    const QString script = e.GetScriptCfgTabla(Tabla, e.GetArchivoCfgEstandar(), QStringLiteral("Campos"));
    static const QRegularExpression saltos(QStringLiteral("[\r\n]+"));
    for (const QString& linea : script.split(saltos, Qt::SkipEmptyParts)) {
        const QStringList partes = linea.split(QLatin1Char('/'));
        // The parts of a line are separated by slashes. The first line whose second part is C
        // decides, and its fifth part is the type; value() gives an empty text for a line that is
        // too short, which ends as ftString.
        if (partes.value(1) == QLatin1String("C")) {
            const QString tipo = partes.value(4).trimmed();
            return tipo.isEmpty() ? QStringLiteral("ftString") : tipo;
        }
    }
    return QStringLiteral("ftString");
}

// The nines of a counter: its trailing zeros turned into nines (800000
// gives 899999), the last number of the range it starts.
qlonglong Nueves(qlonglong Contador)
{
    QString t = QString::number(Contador);
    // Stops at the first digit from the right that is not zero: 120500 gives 120599, while 800001
    // has no trailing zero and comes back as it is, a range of one number.
    for (int i = t.size() - 1; i >= 0 && t.at(i) == QLatin1Char('0'); --i)
        t[i] = QLatin1Char('9');
    return t.toLongLong();
}

// The numbering parameters of the journals.
struct TNumeracionDiarios {
    bool Analitica = false;
    int DiarioAnalitica = 0;
    // First number of the analytic journal's range; RangoDeDiario sets no range apart unless it is
    // above zero.
    qlonglong ContadorAnalitica = 0;
    bool Recepciones = false;
    int DiarioRecepciones = 0;
    // First number of the receptions journal's range, under the same rule as ContadorAnalitica.
    qlonglong ContadorRecepciones = 0;
};

bool LeerNumeracionDiarios(fw::db::TDbConnection& c, TNumeracionDiarios& n)
{
    // Cleared first, so that an empty PARACONT leaves both journals switched off and no range set
    // apart. Only the row with the lowest IdRegistro counts.
    n = {};
    return c.ReadRows(QStringLiteral("SELECT ContabilidadAnalitica, NumeroDiarioAnalitica, ContadorAnalitica, "
                                     "ContabilAutoRecepciones, NumeroDiarioRecepciones, ContadorRecepciones "
                                     "FROM PARACONT ORDER BY IdRegistro")
                          + c.Dialect().LimitClause(1),
                      {}, 6, [&](const QVariant* v) {
                          n.Analitica = v[0].toString().trimmed() == QLatin1String("SI");
                          n.DiarioAnalitica = v[1].toInt();
                          n.ContadorAnalitica = v[2].toLongLong();
                          n.Recepciones = v[3].toString().trimmed() == QLatin1String("SI");
                          n.DiarioRecepciones = v[4].toInt();
                          n.ContadorRecepciones = v[5].toLongLong();
                      });
}

// The numbering parameters: read at each call outside a transaction, so
// that another user's change of a counter counts at once; inside one, read
// once for the whole transaction, whose entries all number under them.
TNumeracionDiarios NumeracionDiarios(fw::db::TDbConnection& c)
{
    // The last numbering read inside a transaction, with the connection and the transaction it
    // belongs to. Both must match before it is used again. Each thread has its own copy, so no
    // lock is needed.
    struct TLeida {
        const fw::db::TDbConnection* Conexion = nullptr;
        qint64 Transaccion = -1;
        TNumeracionDiarios Numeracion;
    };
    thread_local TLeida leida;
    TNumeracionDiarios n;
    if (!c.InTransaction()) {
        LeerNumeracionDiarios(c, n);
        return n;
    }
    // Tells one transaction from the next on the same connection; with the connection alone,
    // counters read in an earlier transaction would be taken for current ones.
    const qint64 transaccion = fw::db::TransaccionesIniciadas();
    if (leida.Conexion == &c && leida.Transaccion == transaccion)
        return leida.Numeracion;
    // A failed read is not kept: the next call asks again.
    if (LeerNumeracionDiarios(c, n))
        leida = {&c, transaccion, n};
    return n;
}

// The highest entry number of a year within [Desde, Hasta], 0 when none.
qlonglong MaximoAsiento(fw::db::TDbConnection& c, int Ejercicio, qlonglong Desde, qlonglong Hasta)
{
    // Both limits are included. MAX over no rows is NULL, which NumeroContable turns into the 0
    // that callers take as an empty range.
    qlonglong maximo = 0;
    c.ReadRows(QStringLiteral("SELECT MAX(Numero) FROM ASIENTO WHERE Ejercicio = ? AND Numero >= ? AND Numero <= ?"),
               {Ejercicio, Desde, Hasta}, 1,
               [&](const QVariant* v) { maximo = static_cast<qlonglong>(NumeroContable(v[0])); });
    return maximo;
}

// The largest 32-bit signed integer: entry numbers are returned as int, so no range may reach
// beyond it.
constexpr qlonglong kMayorEntero = 2147483647;

// The number range of a journal's entries: [Desde, Hasta].
void RangoDeDiario(const TNumeracionDiarios& n, int NumeroDiario, qlonglong& Desde, qlonglong& Hasta)
{
    // With analytic entries from 800000 and receptions from 900000, the analytic journal gets
    // 800000 to 899999, the receptions journal 900000 to 999999 and the other journals 1 to
    // 799999. The analytic test comes first and so wins if both settings name the same journal.
    Desde = 1;
    Hasta = kMayorEntero;
    if (n.Analitica && n.DiarioAnalitica != 0 && NumeroDiario == n.DiarioAnalitica && n.ContadorAnalitica > 0) {
        Desde = n.ContadorAnalitica;
        Hasta = Nueves(n.ContadorAnalitica);
        return;
    }
    if (n.Recepciones && n.DiarioRecepciones != 0 && NumeroDiario == n.DiarioRecepciones && n.ContadorRecepciones > 0) {
        Desde = n.ContadorRecepciones;
        Hasta = Nueves(n.ContadorRecepciones);
        return;
    }
    // The general journals stay below the ranges of the other two.
    if (n.Analitica && n.ContadorAnalitica > 0 && n.ContadorAnalitica != kMayorEntero)
        Hasta = n.ContadorAnalitica - 1;
    // The lower of the two starts sets the limit, whichever journal it belongs to: analytic from
    // 800000 and receptions from 700000 leave the general journals 1 to 699999.
    if (n.Recepciones && n.ContadorRecepciones > 0 && n.ContadorRecepciones - 1 < Hasta)
        Hasta = n.ContadorRecepciones - 1;
}

// Inside a transaction, the year's journal is taken until it ends: entries
// are numbered one after another without holes, and two entries never
// wait on each other's balance rows. Outside one each statement stands
// alone and nothing is taken.
void TomarDiarioEjercicio(fw::db::TDbConnection& c, int Ejercicio)
{
    // The key is the year alone, so all journals of a year share one lock, while entries of
    // different years take different ones.
    if (c.InTransaction())
        c.LockKeyInTransaction(QStringLiteral("ASIENTO"), QString::number(Ejercicio));
}

} // namespace tmdContabilidad

using namespace tmdContabilidad;

TMDContabilidad::TMDContabilidad(QObject* Owner) : TModuloDatosModulo(QStringLiteral("MDContabilidad"), Owner) { }

TMDContabilidad::~TMDContabilidad()
{
    // Withdraws the write registered under this object, so that the connection keeps nothing that
    // refers to a destroyed module. Without a connection in fSaldosPendientes there is nothing to
    // withdraw.
    if (fSaldosPendientes.Conexion)
        fw::db::OlvidarEscrituraPendiente(*fSaldosPendientes.Conexion, this);
}

TMDContabilidad* TMDContabilidad::CrearMDContabilidad(QObject* Owner)
{
    return CrearInstancia(MDContabilidad, Owner);
}

// Prepares the company's accounting data and reads the settings the module keeps. The tables are
// completed before PARACONT is queried, because a column named in that query may exist only after
// that step. A failed read returns early and leaves the two destination types as they were.
void TMDContabilidad::ModuloDatosCreate(QObject* /*Sender*/)
{
    if (!ModuloDatos)
        return;
    // A company made by an earlier version gains the tables and columns
    // added since.
    CompletarTablasEmpresa(kTablasContabilidad);
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return;
    CrearVistasNoComputables(*c);
    QString tablaDestino, tablaDestino2;
    bool leido = false;
    if (!c->ReadRows(QStringLiteral("SELECT MesInicioEjercicio, DigitosCuentas, NombreTablaDestino, NombreTablaDestino2 "
                                    "FROM PARACONT ORDER BY IdRegistro")
                         + c->Dialect().LimitClause(1),
                     {}, 4, [&](const QVariant* v) {
                         leido = true;
                         fMesInicioEjercicio = v[0].toInt();
                         fDigitosCuentas = v[1].toInt();
                         tablaDestino = v[2].toString().trimmed();
                         tablaDestino2 = v[3].toString().trimmed();
                     }))
        return;
    // The parameters not yet given count the year from January.
    if (!leido || fMesInicioEjercicio < 1 || fMesInicioEjercicio > 12)
        fMesInicioEjercicio = 1;
    // An empty table name gives ftString, so both types are set even when PARACONT has no row.
    fTipoCampoDestino = TipoPrimerCampo(tablaDestino);
    fTipoCampoDestino2 = TipoPrimerCampo(tablaDestino2);
}

fw::db::TDbConnection* TMDContabilidad::Conexion() const
{
    // Asked for at each call and not kept, so that the module follows the active company. It may
    // be null, which the methods here test before using it.
    return ConexionEmpresaActiva();
}

// Proposes the number for a new entry: the highest in the journal's range plus one, or 0 without a
// year or a connection. Nothing is stored; AgregarAsiento writes the header and may end up with
// another number. In an empty range the first number is kept free for the opening entry, so a
// general journal starts at 2 and a receptions journal whose counter is 700000 starts at 700001.
int TMDContabilidad::SiguienteAsientoDisponible(int Ejercicio, int NumeroDiario)
{
    fw::db::TDbConnection* c = Conexion();
    if (Ejercicio == 0 || !c)
        return 0;
    // Taken before the highest number is read; otherwise two transactions could read the same
    // highest number and propose the same next one.
    TomarDiarioEjercicio(*c, Ejercicio);
    EscritoEnTransaccion(*c);
    const TNumeracionDiarios n = NumeracionDiarios(*c);
    // The analytic journal has its own method, which works from the counter directly and words its
    // message differently.
    if (n.Analitica && n.DiarioAnalitica != 0 && NumeroDiario == n.DiarioAnalitica)
        return SiguienteAsientoDisponibleAnalitica(Ejercicio);
    qlonglong desde = 0, hasta = 0;
    RangoDeDiario(n, NumeroDiario, desde, hasta);
    const qlonglong maximo = MaximoAsiento(*c, Ejercicio, desde, hasta);
    if (n.Recepciones && n.DiarioRecepciones != 0 && NumeroDiario == n.DiarioRecepciones)
        return static_cast<int>((maximo != 0 ? maximo : desde) + 1);
    // The message below is shown only for a general journal with no entry in the year; the
    // receptions journal has already returned without one.
    if (maximo != 0)
        return static_cast<int>(maximo + 1);
    MensajeInformacion(QStringLiteral("Se reserva el asiento número 1 para la apertura del ejercicio ")
                       + QString::number(Ejercicio));
    return 2;
}

// Proposes the next analytic entry number. With a counter of 800000 the search covers 800000 to
// 899999: no entry yet gives 800001, since 800000 is kept for the opening, and a highest entry of
// 800005 gives 800006.
int TMDContabilidad::SiguienteAsientoDisponibleAnalitica(int Ejercicio)
{
    fw::db::TDbConnection* c = Conexion();
    if (Ejercicio == 0 || !c)
        return 0;
    TomarDiarioEjercicio(*c, Ejercicio);
    const qlonglong contador = NumeracionDiarios(*c).ContadorAnalitica;
    const qlonglong maximo = MaximoAsiento(*c, Ejercicio, contador, Nueves(contador));
    if (maximo != 0)
        return static_cast<int>(maximo + 1);
    MensajeInformacion(QStringLiteral("Se reserva el asiento de analítica número ") + QString::number(contador)
                       + QStringLiteral(" para la apertura del ejercicio ") + QString::number(Ejercicio));
    return static_cast<int>(contador + 1);
}

// Writes an entry's header and returns the number it was stored under, or 0 when it was not
// stored. That number can be higher than the one asked for if another user took it first, so the
// entry's lines must be written under the returned number and not under NumeroAsiento.
int TMDContabilidad::AgregarAsiento(int Ejercicio, int NumeroAsiento, const QDateTime& FechaAsiento, int NumeroDiario,
                                    const QString& Tipo)
{
    fw::db::TDbConnection* c = Conexion();
    if ((Ejercicio == 0 && NumeroAsiento == 0) || !c)
        return 0;
    TomarDiarioEjercicio(*c, Ejercicio);
    qlonglong desde = 0, hasta = 0;
    RangoDeDiario(NumeracionDiarios(*c), NumeroDiario, desde, hasta);
    // A number below the journal's range is written as given.
    desde = std::min<qlonglong>(desde, NumeroAsiento);
    // The way out for an entry that could not be written: the transaction is marked as having
    // errors before the user is told, so the failure stays on record even if a caller ignores the
    // 0.
    const auto fallo = [&](const QString& Texto) {
        if (TContextoDatos* contexto = ContextoDatos())
            contexto->MarcarTransaccionConErrores();
        MensajeAviso(Texto);
        return 0;
    };
    qlonglong numero = NumeroAsiento;
    // Counts the inserts from 1, so that IntentosNumeracion is the number of tries. If 41 is
    // refused and the highest entry is now 43, the next try is 44; if the highest still reads 40,
    // it is 42, so the same number is never tried twice.
    for (int intento = 1;; ++intento) {
        // A journal whose range is used up takes no more entries: a number
        // of the next journal's range would be stored in its place.
        if (numero > hasta)
            return fallo(QStringLiteral("¡El diario ") + QString::number(NumeroDiario)
                         + QStringLiteral(" no tiene números libres!"));
        // Declared inside the loop, so that each try starts without the error of the one before.
        fw::db::TDbError error;
        // The insert returns no columns; it goes through ReadRows for the error object, whose
        // class decides below whether another number is tried. An invalid date is stored as NULL.
        c->ReadRows(
            QStringLiteral("INSERT INTO ASIENTO (Ejercicio, Numero, Fecha, NumeroDiario, Tipo) "
                           "VALUES (?, ?, ?, ?, ?)"),
            {Ejercicio, numero, FechaAsiento.isValid() ? QVariant(FechaAsiento) : QVariant(), NumeroDiario, Tipo}, 0,
            [](const QVariant*) {}, &error);
        if (!error.IsError()) {
            // The header is new: the entry's lines are numbered from here on
            // (lines of an older entry left under the number are met by
            // their key, see InsertarApunte).
            if (TEscritoEnTransaccion* escrito = EscritoEnTransaccion(*c))
                escrito->UltimoApunte.insert(ClaveAsiento(Ejercicio, static_cast<int>(numero)), 0);
            return static_cast<int>(numero);
        }
        // Only a number another user took meanwhile is worth another one,
        // and not without end.
        if (error.Class != fw::db::TDbErrorClass::KeyViolation || intento >= TModuloDatos::IntentosNumeracion)
            return fallo(
                QStringLiteral("¡No se ha podido grabar el Asiento: %1/%2!\r\nMotivo: ").arg(Ejercicio).arg(numero)
                + error.Text);
        // The next free number of the journal's range; never below the
        // next of the one refused.
        numero = std::max(MaximoAsiento(*c, Ejercicio, desde, hasta), numero) + 1;
    }
}

// Writes a line and adds it to its account's balance. Returns the line's number, or 0 when both
// amounts are zero or the line was not stored. The balance comes second, so a refused line leaves
// it untouched. If only the balance fails, the transaction is marked as having errors and the
// line's number is still returned.
int TMDContabilidad::AgregarApunte(int Ejercicio, int NumeroAsiento, int NumeroApunte, const QDateTime& Fecha,
                                   int NumeroDiario, const QString& Tipo, const QString& CodigoCuenta,
                                   int CodigoConcepto, const QString& Descripcion, const QString& NumeroDocumento,
                                   const QString& CodigoContrapartida, double ImporteDebe, double ImporteHaber,
                                   const QString& Destino, const QString& Observaciones, double ImporteOrigen)
{
    fw::db::TDbConnection* c = Conexion();
    if ((Ejercicio == 0 && NumeroAsiento == 0) || (EsCero(ImporteDebe) && EsCero(ImporteHaber)) || !c)
        return 0;
    const int decimales = TModuloDatos::DecimalesMonedaBase;
    const double debe = RedondearDecimales(decimales, ImporteDebe);
    const double haber = RedondearDecimales(decimales, ImporteHaber);
    // Destino may carry two values parted by a comma: "A1,B2" is stored as A1 in Destino and B2 in
    // Destino2. Without a comma the second is empty, and anything after a second comma is dropped.
    const int numero =
        InsertarApunte(Ejercicio, NumeroAsiento, NumeroApunte, Fecha, NumeroDiario, Tipo, NumeroDocumento,
                       CodigoContrapartida, Descripcion, CodigoCuenta, CodigoConcepto, debe, haber, ImporteOrigen,
                       Destino.section(u',', 0, 0), Destino.section(u',', 1, 1), Observaciones);
    if (numero == 0)
        return 0;
    // The balances take the line as stored: its rounded amounts.
    if (!AcumularSaldoCuenta(CodigoCuenta, Fecha, debe, haber))
        if (TContextoDatos* contexto = ContextoDatos())
            contexto->MarcarTransaccionConErrores();
    return numero;
}

// Stores one line with the amounts as given: rounding and balances are left to the caller, as
// AgregarApunte does. Returns the line's number, or 0 after telling the user why it failed.
int TMDContabilidad::InsertarApunte(int Ejercicio, int NumeroAsiento, int NumeroApunte, const QDateTime& Fecha,
                                    int NumeroDiario, const QString& Tipo, const QString& NumeroDocumento,
                                    const QString& CodigoContrapartida, const QString& Descripcion,
                                    const QString& CodigoCuenta, int CodigoConcepto, double ImporteDebe,
                                    double ImporteHaber, double ImporteOrigen, const QString& Destino,
                                    const QString& Destino2, const QString& Observaciones)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return 0;
    // Line number 0 takes the next of the entry: the one after the last
    // this transaction wrote for an entry whose header it wrote, or else the
    // entry's highest plus one, read by the same statement that writes the
    // line and hands its number back.
    TEscritoEnTransaccion* escrito = EscritoEnTransaccion(*c);
    const qint64 claveAsiento = ClaveAsiento(Ejercicio, NumeroAsiento);
    // True while this transaction keeps a line counter for the entry: AgregarAsiento starts it at
    // 0 with the header and EliminarLineasYCabecera removes it.
    const bool conocido = escrito && escrito->UltimoApunte.contains(claveAsiento);
    const int ultimo = conocido ? escrito->UltimoApunte.value(claveAsiento) : 0;
    const QString columnas =
        QStringLiteral("INSERT INTO APUNTE (Ejercicio, NumeroAsiento, NumeroApunte, Fecha, NumeroDiario, Tipo, "
                       "NumeroDocumento, CodigoContrapartida, Descripcion, CodigoCuenta, CodigoConcepto, ImporteDebe, "
                       "ImporteHaber, ImporteOrigen, Destino, Destino2, Observaciones) VALUES (?, ?, ");
    const QString resto = QStringLiteral(", ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING NumeroApunte");
    // Writes the line under Numero, or under the entry's next number when Siguiente is set, and
    // returns the number stored. It stays 0 when no row comes back, which is treated as a failure
    // below.
    const auto escribir = [&](bool Siguiente, int Numero, fw::db::TDbError& Error) {
        // The values must follow the order of the question marks. The subquery for the next number
        // has two of its own, so year and entry are given twice in that case and the line number
        // is not given at all.
        QVariantList valores{Ejercicio, NumeroAsiento};
        if (Siguiente)
            valores << Ejercicio << NumeroAsiento;
        else
            valores << Numero;
        // Only the first 30 characters of the description are stored.
        valores << Fecha << NumeroDiario << Tipo << NumeroDocumento << CodigoContrapartida << Descripcion.left(30)
                << CodigoCuenta << CodigoConcepto << ImporteDebe << ImporteHaber << ImporteOrigen << Destino
                << Destino2 << Observaciones;
        int escrita = 0;
        c->ReadRows(
            columnas
                + (Siguiente ? QStringLiteral("(SELECT COALESCE(MAX(NumeroApunte), 0) + 1 FROM APUNTE "
                                              "WHERE Ejercicio = ? AND NumeroAsiento = ?)")
                             : QStringLiteral("?"))
                + resto,
            valores, 1, [&](const QVariant* v) { escrita = static_cast<int>(NumeroContable(v[0])); }, &Error);
        return escrita;
    };
    fw::db::TDbError error;
    int numero = 0;
    // A number chosen by the caller is used as it is; if it is taken, the line fails and is not
    // moved to another number.
    if (NumeroApunte != 0)
        numero = escribir(false, NumeroApunte, error);
    else if (conocido) {
        // Saves the search for the highest line: a new entry's counter is 0, so its first line is
        // tried as 1 and the next as 2.
        numero = escribir(false, ultimo + 1, error);
        // A line the entry already had under that number: the highest
        // then.
        if (error.Class == fw::db::TDbErrorClass::KeyViolation) {
            // Cleared so that the refusal of the first try is not taken below for a failure of the
            // second.
            error = {};
            numero = escribir(true, 0, error);
        }
    } else
        numero = escribir(true, 0, error);
    if (error.IsError() || numero == 0) {
        // The line number shown is the one asked for, so it reads 0 when the number was to be
        // found here.
        MensajeAviso(QStringLiteral("¡No se ha podido grabar el Apunte: %1/%2/%3!\r\nMotivo: ")
                         .arg(Ejercicio)
                         .arg(NumeroAsiento)
                         .arg(NumeroApunte)
                     + error.Text);
        return 0;
    }
    // The counter never goes down: at 5, a line written explicitly as 3 leaves it at 5, and one
    // written as 8 moves it to 8. An entry without a counter does not get one here, since lines
    // stored earlier may lie above the one just written.
    if (conocido)
        escrito->UltimoApunte.insert(claveAsiento, std::max(ultimo, numero));
    return numero;
}

// Tells whether an entry's debits equal its credits, and gives the difference in DescuadreDebe:
// 100 against 90 returns false with 10, and 90 against 100 returns false with -10. An entry
// without lines counts as balanced. It also writes the pending balances, so it belongs after the
// entry's last line; if that write fails, the transaction is marked but the answer still depends
// on the sums alone.
bool TMDContabilidad::CuadreAsientoOK(int Ejercicio, int NumeroAsiento, double& DescuadreDebe)
{
    DescuadreDebe = 0;
    fw::db::TDbConnection* c = Conexion();
    if ((Ejercicio == 0 && NumeroAsiento == 0) || !c)
        return true;
    // The entry is whole: its lines' balances are written.
    if (!EscribirSaldosPendientes())
        if (TContextoDatos* contexto = ContextoDatos())
            contexto->MarcarTransaccionConErrores();
    double debe = 0, haber = 0;
    c->ReadRows(QStringLiteral("SELECT SUM(ImporteDebe), SUM(ImporteHaber) FROM APUNTE WHERE Ejercicio = ? AND "
                               "NumeroAsiento = ?"),
                {Ejercicio, NumeroAsiento}, 2, [&](const QVariant* v) {
                    debe = NumeroContable(v[0]);
                    haber = NumeroContable(v[1]);
                });
    const double d = debe - haber;
    // Compared with a tolerance, because sums of decimal amounts held as doubles can differ by a
    // tiny remainder even when the entry balances.
    if (EsCeroContable(d))
        return true;
    DescuadreDebe = d;
    return false;
}

bool TMDContabilidad::EliminarAsiento(int Ejercicio, int NumeroAsiento)
{
    return EliminarLineasYCabecera(Ejercicio, NumeroAsiento, QStringLiteral("¡No se ha podido eliminar el Apunte: "),
                                   QStringLiteral("¡No se ha podido eliminar el Asiento: "));
}

// Deletes an entry's lines one by one, taking each out of its account's balance, and the header
// last. It stops at the first statement that fails and does not undo what is already deleted; that
// is left to the caller's transaction. The two texts begin the messages, and the entry's key is
// added to them.
bool TMDContabilidad::EliminarLineasYCabecera(int Ejercicio, int NumeroAsiento, const QString& TextoApunte,
                                              const QString& TextoAsiento)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return false;
    TomarDiarioEjercicio(*c, Ejercicio);
    const QString clave = QStringLiteral("%1/%2").arg(Ejercicio).arg(NumeroAsiento);
    struct TLineaAsiento {
        int Numero = 0;
        QDateTime Fecha;
        double Debe = 0, Haber = 0;
        QString Cuenta;
    };
    // All lines are read before the first is deleted, so no delete runs while the query on the
    // same table is still being read.
    QList<TLineaAsiento> lineas;
    if (!c->ReadRows(QStringLiteral("SELECT NumeroApunte, Fecha, ImporteDebe, ImporteHaber, CodigoCuenta FROM APUNTE "
                                    "WHERE Ejercicio = ? AND NumeroAsiento = ? ORDER BY NumeroApunte"),
                     {Ejercicio, NumeroAsiento}, 5, [&](const QVariant* v) {
                         lineas.append({static_cast<int>(NumeroContable(v[0])), fw::db::FechaDeValor(v[1]),
                                        NumeroContable(v[2]), NumeroContable(v[3]), v[4].toString()});
                     })) {
        MensajeAviso(TextoApunte + clave + QStringLiteral("!"));
        return false;
    }
    // Lines written again under the entry are numbered from its highest.
    if (TEscritoEnTransaccion* escrito = EscritoEnTransaccion(*c))
        escrito->UltimoApunte.remove(ClaveAsiento(Ejercicio, NumeroAsiento));
    // Each line takes its own amounts out of its account's month.
    bool saldos = true;
    for (const TLineaAsiento& l : lineas) {
        const fw::db::TDbResult r =
            c->Exec(QStringLiteral("DELETE FROM APUNTE WHERE Ejercicio = ? AND NumeroAsiento = ? AND NumeroApunte = ?"),
                    {Ejercicio, NumeroAsiento, l.Numero});
        if (!r.Ok()) {
            MensajeAviso(TextoApunte + clave + QLatin1Char('/')
                         + QString::number(l.Numero) + QStringLiteral("!"));
            return false;
        }
        // The amounts go in with the opposite sign: a line of 100 in debit adds -100 to the debit
        // side. A failure here does not stop the loop; the remaining lines are still deleted, and
        // the header is then kept.
        if (!ActualizaSaldoCuenta(l.Cuenta, l.Fecha, -l.Debe, -l.Haber))
            saldos = false;
    }
    if (!saldos)
        return false;
    const fw::db::TDbResult cabecera =
        c->Exec(QStringLiteral("DELETE FROM ASIENTO WHERE Ejercicio = ? AND Numero = ?"), {Ejercicio, NumeroAsiento});
    if (!cabecera.Ok()) {
        MensajeAviso(TextoAsiento + clave + QStringLiteral("!"));
        return false;
    }
    // False when there was no header to delete, even if lines were found and removed.
    return cabecera.RowsAffected > 0;
}

// Offers to create the missing groups above an account, which are the first one, two and three
// digits of its code. The account itself must already be in CUENTA, since the groups take its type
// and its title is the first one proposed.
void TMDContabilidad::AltaGruposPorDefecto(const QString& CodigoCuenta)
{
    fw::db::TDbConnection* c = Conexion();
    const QString codigo = CodigoCuenta.trimmed();
    if (codigo.isEmpty() || !c)
        return;
    QString titulo, tipo;
    bool existe = false;
    if (!c->ReadRows(QStringLiteral("SELECT Titulo, Tipo FROM CUENTA WHERE Codigo = ?"), {codigo}, 2,
                     [&](const QVariant* v) {
                         existe = true;
                         titulo = v[0].toString();
                         tipo = v[1].toString();
                     })
        || !existe)
        return;
    // For 4300001 the groups are 4, 43 and 430. The second condition keeps the account from being
    // its own group: for 43 only 4 is looked up.
    for (int i = 1; i <= 3 && i < codigo.size(); ++i) {
        const QString grupo = codigo.left(i);
        bool hay = false;
        if (!c->ReadRows(QStringLiteral("SELECT Codigo FROM CUENTA WHERE Codigo = ?"), {grupo}, 1,
                         [&](const QVariant*) { hay = true; }))
            return;
        if (hay)
            continue;
        // The last title given is proposed for the next group.
        QString respuesta = titulo;
        MensajePedirDato(QStringLiteral("Introduzca el Título del Grupo ") + grupo, respuesta);
        // An empty answer skips this group only; the next one is still asked for, with the same
        // title proposed.
        if (respuesta.trimmed().isEmpty())
            continue;
        titulo = respuesta;
        const fw::db::TDbResult r = c->Exec(QStringLiteral("INSERT INTO CUENTA (Codigo, Titulo, Tipo) VALUES (?, ?, ?)"),
                                            {grupo, respuesta.left(100), tipo});
        if (!r.Ok())
            MensajeAviso(QStringLiteral("¡ El grupo de ") + QString::number(i)
                         + QStringLiteral(" dígitos no ha sido creado !"));
        // The accounts already posted in the open transaction find the new
        // group through the chart again.
        else if (TEscritoEnTransaccion* escrito = EscritoEnTransaccion(*c))
            escrito->SaldosMovidos.clear();
    }
}

// Describes an entry by the titles of the accounts on its lines, taking only lines whose concept
// has Tipo as its Funcion. Empty when no line matches or there is no connection.
QString TMDContabilidad::GetDescripcionOperacion(int Ejercicio, int NumeroAsiento, const QString& Tipo,
                                                 int Caracteres)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return {};
    QStringList titulos;
    c->ReadRows(QStringLiteral("SELECT DISTINCT CUENTA.Titulo FROM APUNTE "
                               "INNER JOIN CONCEPTO ON APUNTE.CodigoConcepto = CONCEPTO.Codigo "
                               "INNER JOIN CUENTA ON APUNTE.CodigoCuenta = CUENTA.Codigo "
                               "WHERE APUNTE.Ejercicio = ? AND APUNTE.NumeroAsiento = ? AND CONCEPTO.Funcion = ?"),
                {Ejercicio, NumeroAsiento, Tipo}, 1, [&](const QVariant* v) {
                    const QString t = v[0].toString().trimmed();
                    // DISTINCT compares the titles as stored; two that differ only in outer spaces
                    // become equal once trimmed, so repeats are tested for again here.
                    if (!t.isEmpty() && !titulos.contains(t))
                        titulos << t;
                });
    // In alphabetical order whatever the engine's collation.
    std::sort(titulos.begin(), titulos.end());
    // The cut can fall inside a title: "Bancos, Clientes" at 10 characters gives "Bancos, Cl".
    return titulos.join(QStringLiteral(", ")).left(Caracteres);
}
