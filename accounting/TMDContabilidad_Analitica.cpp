// The analytic posting of an entry line: over analytic accounts (an entry
// of the analytic journal) or over cost centres (the line split), through
// the distribution dialog.
#include "accounting/TMDContabilidad.h"

#include "accounting/TfCONTIANA.h"
#include "data/ContextoDatos.h"
#include "data/TModuloDatos.h"
#include "helpers/Mensajes.h"
#include "helpers/Redondeo.h"
#include "platform/db/DbConnection.h"
#include "platform/db/ValoresLeidos.h"

#include <QLabel>
#include <QRegularExpression>

#include <cmath>
#include <memory>

namespace tmdContabilidadAnalitica {

// The analytic parameters, read at each call.
struct TParametrosAnalitica {
    QString Modo; // "SI", "CC" or anything else (none)
    // Journal of the analytic entry; both its header and its lines are posted there.
    int Diario = 0;
    // Mirror account for the distribution rows that name none of their own. It may be empty, and
    // then such rows get no mirror line.
    QString CuentaRefleja;
    // Decides the destination of the analytic lines: "Procedencia" copies that of the source line,
    // any other value puts the source account there. "Por Defecto" also writes a link to the
    // analytic entry on the source line.
    QString TipoDestino;
};

// Takes the first PARACONT row by IdRegistro. With no row the struct keeps its defaults, and the
// empty Modo then means that nothing is distributed.
TParametrosAnalitica LeerParametrosAnalitica(fw::db::TDbConnection& c)
{
    TParametrosAnalitica p;
    c.ReadRows(QStringLiteral("SELECT ContabilidadAnalitica, NumeroDiarioAnalitica, CodigoCuentaRefleja, "
                              "TipoDestinoAnalitica FROM PARACONT ORDER BY IdRegistro")
                   + c.Dialect().LimitClause(1),
               {}, 4, [&](const QVariant* v) {
                   // Trimmed because the callers compare it with exact words: "SI " with a
                   // trailing blank would count as no analytic posting.
                   p.Modo = v[0].toString().trimmed();
                   p.Diario = v[1].toInt();
                   p.CuentaRefleja = v[2].toString().trimmed();
                   p.TipoDestino = v[3].toString().trimmed();
               });
    return p;
}

// The line being distributed, with its account's distribution type.
struct TLineaOrigen {
    QDateTime Fecha;
    int Diario = 0;
    QString Tipo, Cuenta, Descripcion, Documento, Contrapartida, Destino, Destino2, Observaciones, TipoReparto;
    int Concepto = 0;
    double Debe = 0, Haber = 0;
};

// False when the statement fails; Hallada whether the line exists with a
// distribution type.
bool LeerLineaOrigen(fw::db::TDbConnection& c, int Ejercicio, int Asiento, int Apunte, TLineaOrigen& Linea,
                     bool& Hallada)
{
    // Cleared first, so that a line not found and a failed statement both leave it false; only the
    // return value tells the two apart.
    Hallada = false;
    // The join drops a line whose account is missing from CUENTA. An account with a NULL
    // distribution type is dropped too, since in SQL a comparison with NULL is not true.
    return c.ReadRows(
        QStringLiteral("SELECT a.Fecha, a.NumeroDiario, a.Tipo, a.CodigoCuenta, a.CodigoConcepto, a.Descripcion, "
                       "a.NumeroDocumento, a.CodigoContrapartida, a.ImporteDebe, a.ImporteHaber, a.Destino, "
                       "a.Destino2, a.Observaciones, c.TipoRepartoAnalitica FROM APUNTE a "
                       "JOIN CUENTA c ON c.Codigo = a.CodigoCuenta "
                       "WHERE a.Ejercicio = ? AND a.NumeroAsiento = ? AND a.NumeroApunte = ? "
                       "AND c.TipoRepartoAnalitica <> 'Ninguno' AND c.TipoRepartoAnalitica <> ''"),
        {Ejercicio, Asiento, Apunte}, 14, [&](const QVariant* v) {
            Hallada = true;
            Linea.Fecha = fw::db::FechaDeValor(v[0]);
            Linea.Diario = v[1].toInt();
            Linea.Tipo = v[2].toString();
            Linea.Cuenta = v[3].toString();
            Linea.Concepto = v[4].toInt();
            Linea.Descripcion = v[5].toString();
            Linea.Documento = v[6].toString();
            Linea.Contrapartida = v[7].toString();
            Linea.Debe = v[8].toDouble();
            Linea.Haber = v[9].toDouble();
            Linea.Destino = v[10].toString();
            Linea.Destino2 = v[11].toString();
            Linea.Observaciones = v[12].toString();
            // Trimmed, unlike the other texts, because it is compared with "Manual" and
            // "Documento"; the others are carried on to the new lines as they were read.
            Linea.TipoReparto = v[13].toString().trimmed();
        });
}

// The dialog of the program's register (this module's own class when the
// register has none).
std::unique_ptr<TfCONTIANA> CrearDialogoReparto()
{
    // The register hands back a plain QWidget, so its class is checked before use. The caller owns
    // the dialog through the unique_ptr.
    if (QWidget* w = TModuloDatos::CrearFormularioRegistrado(QStringLiteral("TfCONTIANA"))) {
        if (auto* d = qobject_cast<TfCONTIANA*>(w))
            return std::unique_ptr<TfCONTIANA>(d);
        // A widget of another class is of no use here and nobody else holds it, so it is deleted
        // before falling back to this module's own dialog.
        delete w;
    }
    return std::make_unique<TfCONTIANA>();
}

// Writes eight decimals and strips the trailing zeros, with the point when nothing follows it:
// 1250.5 passes through "1250.50000000" to "1250.5", and 100 gives "100", because zeros before the
// point are not at the end of the text.
QString TextoImporte(double Valor)
{
    return QString::number(Valor, 'f', 8).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
}

// What both forms share: the line read, the proposal made (by the rules or
// the source document), the dialog shown when the account asks for it.
// False when the line cannot be read; Filas empty when nothing is to be
// posted.
struct TReparto {
    TLineaOrigen Linea;
    // Empty is a normal outcome, not an error: both callers then return true without writing
    // anything.
    QList<TfCONTIANA::TFilaReparto> Filas;
    // Side of the source line as the dialog holds it at the end; the rows are posted relative to
    // it.
    bool DelDebe = true;
    QString Documento;
};

bool PrepararReparto(fw::db::TDbConnection& c, int Ejercicio, int Asiento, int Apunte, const QString& TipoReparto,
                     bool CentrosCoste, TReparto& Reparto)
{
    // An alias, so that the line read lands directly in the result and the callers can copy its
    // date, concept and texts to the new lines.
    TLineaOrigen& o = Reparto.Linea;
    bool hallada = false;
    if (!LeerLineaOrigen(c, Ejercicio, Asiento, Apunte, o, hallada))
        return false;
    // A line that does not exist, or whose account has no distribution type, ends here with no
    // rows and counts as success.
    if (!hallada)
        return true;
    // The query asks for the code it filters by, so a null answer means that ANALITIC has no rule
    // for the account.
    const bool reglas =
        !c.Scalar(QStringLiteral("SELECT CodigoCuenta FROM ANALITIC WHERE CodigoCuenta = ?"), {o.Cuenta}).isNull();
    const bool automatico = TipoReparto == QLatin1String("Auto");
    // Without rules only a "Manual" account goes on, and only when the call is not "Auto", since
    // its shares have to be typed in the dialog. With rules every type goes on.
    if (!reglas && (automatico || o.TipoReparto != QLatin1String("Manual")))
        return true;
    std::unique_ptr<TfCONTIANA> dialogo = CrearDialogoReparto();
    dialogo->EtiquetaReparto->setText(QStringLiteral("Reparto procedente del Ejercicio %1 asiento %2 apunte %3 "
                                                     "realizado a la cuenta contable %4 por un importe de %5 %6")
                                          .arg(Ejercicio)
                                          .arg(Asiento)
                                          .arg(Apunte)
                                          .arg(o.Cuenta, TextoImporte(o.Debe + o.Haber),
                                               TModuloDatos::AbreviaturaMonedaBase));
    // The dialog gets the data of the line before it is initialised, and its rows are read only
    // after that and after any showing; keep this order. The test is for non-zero, not positive,
    // so a debit of -50 stays a debit with an amount of -50.
    dialogo->EsDelDebe = o.Debe != 0;
    dialogo->ImporteOrigen = o.Debe != 0 ? o.Debe : o.Haber;
    dialogo->CodigoCuenta = o.Cuenta;
    dialogo->NumeroDocumento = o.Documento;
    dialogo->TipoRepartoAnalitica = o.TipoReparto;
    if (CentrosCoste)
        dialogo->InicializaDatosCC();
    else
        dialogo->InicializaDatos();
    // "Auto" suppresses the dialog even for accounts that would show it. For the other types the
    // rows prepared by the initialisation are taken as they are.
    if (!automatico && (o.TipoReparto == QLatin1String("Manual") || o.TipoReparto == QLatin1String("Documento")))
        dialogo->ShowModal();
    // Everything needed is copied out here, because the dialog is destroyed when the function
    // returns. Side and document are read back from the dialog rather than from the line.
    Reparto.Filas = dialogo->FilasReparto();
    Reparto.DelDebe = dialogo->EsDelDebe;
    Reparto.Documento = dialogo->NumeroDocumento;
    return true;
}

} // namespace tmdContabilidadAnalitica

using namespace tmdContabilidadAnalitica;

// Posts the line first and distributes it afterwards, since the distribution reads the line back
// from APUNTE. The value returned is that of AgregarApunte, with 0 for a line not posted.
int TMDContabilidad::AgregarApunteYAnalitica(int Ejercicio, int NumeroAsiento, int NumeroApunte,
                                             const QDateTime& Fecha, int NumeroDiario, const QString& Tipo,
                                             const QString& CodigoCuenta, int CodigoConcepto,
                                             const QString& Descripcion, const QString& NumeroDocumento,
                                             const QString& CodigoContrapartida, double ImporteDebe,
                                             double ImporteHaber, const QString& Destino,
                                             const QString& Observaciones, const QString& TipoRepartoAnalitica,
                                             double ImporteOrigen)
{
    const int numero = AgregarApunte(Ejercicio, NumeroAsiento, NumeroApunte, Fecha, NumeroDiario, Tipo, CodigoCuenta,
                                     CodigoConcepto, Descripcion, NumeroDocumento, CodigoContrapartida, ImporteDebe,
                                     ImporteHaber, Destino, Observaciones, ImporteOrigen);
    // The distribution uses the number AgregarApunte returned, not the NumeroApunte passed in, so
    // it finds the line under the number it really got.
    if (numero != 0)
        ActualizarContabilidadAnalitica(Ejercicio, NumeroAsiento, numero, TipoRepartoAnalitica);
    return numero;
}

// Builds a separate entry in the analytic journal, or hands over to the cost-centre form when Modo
// is "CC". It returns true when there is nothing to distribute, and false when the source line
// cannot be read or the entry cannot be created.
bool TMDContabilidad::ActualizarContabilidadAnalitica(int Ejercicio, int NumeroAsientoOrigen,
                                                      int NumeroApunteOrigen, const QString& TipoRepartoAnalitica)
{
    fw::db::TDbConnection* c = Conexion();
    if ((Ejercicio == 0 && NumeroAsientoOrigen == 0) || !c)
        return true;
    const TParametrosAnalitica p = LeerParametrosAnalitica(*c);
    if (p.Modo == QLatin1String("CC"))
        return ActualizarContabilidadAnaliticaCC(Ejercicio, NumeroAsientoOrigen, NumeroApunteOrigen,
                                                 TipoRepartoAnalitica);
    if (p.Modo != QLatin1String("SI"))
        return true;
    TReparto reparto;
    if (!PrepararReparto(*c, Ejercicio, NumeroAsientoOrigen, NumeroApunteOrigen, TipoRepartoAnalitica, false, reparto))
        return false;
    const TLineaOrigen& o = reparto.Linea;
    const QList<TfCONTIANA::TFilaReparto>& filas = reparto.Filas;
    const bool delDebe = reparto.DelDebe;
    const QString& documento = reparto.Documento;
    // Checked before AgregarAsiento, so that a line without shares does not leave an entry header
    // with no lines.
    if (filas.isEmpty())
        return true;

    // The analytic entry.
    const QDateTime fecha = o.Fecha;
    const int numero = AgregarAsiento(Ejercicio, SiguienteAsientoDisponibleAnalitica(Ejercicio), fecha, p.Diario,
                                      QStringLiteral("Normal"));
    if (numero == 0)
        return false;
    // With account 6000001, Destino "A" and Destino2 "B", the lines get "A,B" under "Procedencia"
    // and "6000001,B" otherwise. Without a second destination no comma is added.
    QString destino = p.TipoDestino == QLatin1String("Procedencia") ? o.Destino : o.Cuenta;
    if (!o.Destino2.trimmed().isEmpty())
        destino += QLatin1Char(',') + o.Destino2;
    const int decimales = TModuloDatos::DecimalesMonedaBase;
    double totalDebe = 0, totalHaber = 0;
    // Posts one line of the new entry and adds it to the totals. It calls AgregarApunte and not
    // AgregarApunteYAnalitica, so the analytic lines are not distributed in their turn.
    const auto linea = [&](const QString& Cuenta, const QString& Contrapartida, double Debe, double Haber,
                           const QString& Documento) {
        AgregarApunte(Ejercicio, numero, 0, fecha, p.Diario, QStringLiteral("Normal"), Cuenta, o.Concepto,
                      o.Descripcion, Documento, Contrapartida, Debe, Haber, destino, o.Observaciones, 0);
        totalDebe += RedondearDecimales(decimales, Debe);
        totalHaber += RedondearDecimales(decimales, Haber);
    };
    for (const TfCONTIANA::TFilaReparto& f : filas) {
        // "Directo" takes the source line's side, any other the opposite.
        const bool alDebe = (f.Tipo.trimmed() == QLatin1String("Directo")) == delDebe;
        // For a source debit, a "Directo" row of 60 gives a debit of 60 and any other row a credit
        // of 60; for a source credit the two are exchanged.
        const double debe = alDebe ? f.Importe : 0;
        const double haber = alDebe ? 0 : f.Importe;
        // The row's own mirror account goes before the default one.
        const QString refleja = f.CuentaRefleja.trimmed().isEmpty() ? p.CuentaRefleja : f.CuentaRefleja.trimmed();
        linea(f.CuentaAnalitica, refleja, debe, haber, documento);
        // The mirror line swaps both the accounts and the sides, so each pair balances: 60 debited
        // to the analytic account is 60 credited to its mirror, each naming the other as
        // counterpart.
        if (!refleja.isEmpty())
            linea(refleja, f.CuentaAnalitica, haber, debe, documento);
    }
    // What the mirror lines leave unbalanced goes to the default mirror.
    const double diferencia = RedondearDecimales(decimales, totalDebe - totalHaber);
    if (!p.CuentaRefleja.isEmpty() && !EsCeroContable(diferencia))
        linea(p.CuentaRefleja, QString(), diferencia < 0 ? -diferencia : 0, diferencia > 0 ? diferencia : 0,
              o.Documento);
    // For entry 1234 the source line's Destino becomes "Asiento:1234", replacing what it held.
    // EliminarAsientoAnaliticaAsociado finds the entry through this text, so both must keep the
    // same format.
    if (p.TipoDestino == QLatin1String("Por Defecto"))
        c->Exec(QStringLiteral("UPDATE APUNTE SET Destino = ? WHERE Ejercicio = ? AND NumeroAsiento = ? AND "
                               "NumeroApunte = ?"),
                {QStringLiteral("Asiento:") + QString::number(numero), Ejercicio, NumeroAsientoOrigen,
                 NumeroApunteOrigen});
    return true;
}

// Creates no new entry: the source line is split inside its own. A debit of 100 shared 60 and 40
// leaves the source line with 60 at the first centre and adds a line of 40 at the second. Modo is
// not checked here; that is up to the caller.
bool TMDContabilidad::ActualizarContabilidadAnaliticaCC(int Ejercicio, int NumeroAsientoOrigen,
                                                        int NumeroApunteOrigen, const QString& TipoRepartoAnalitica)
{
    fw::db::TDbConnection* c = Conexion();
    if ((Ejercicio == 0 && NumeroAsientoOrigen == 0) || !c)
        return true;
    TReparto reparto;
    if (!PrepararReparto(*c, Ejercicio, NumeroAsientoOrigen, NumeroApunteOrigen, TipoRepartoAnalitica, true, reparto))
        return false;
    const TLineaOrigen& o = reparto.Linea;
    const QList<TfCONTIANA::TFilaReparto>& filas = reparto.Filas;
    const bool delDebe = reparto.DelDebe;
    // Leaves the source line untouched when there are no shares, and guards the calls to first()
    // below, which need a non-empty list.
    if (filas.isEmpty())
        return true;

    const int decimales = TModuloDatos::DecimalesMonedaBase;
    // The source line keeps the first centre's share (or goes, when that
    // share is nothing); the balances stay those of the line.
    const double primera = RedondearDecimales(decimales, filas.first().Importe);
    fw::db::TDbResult r;
    // The share is already rounded to the currency's decimals, so the tolerance only absorbs
    // floating-point noise: with two decimals, 0.004 has become 0 and the line is deleted.
    if (std::fabs(primera) <= 0.00001)
        r = c->Exec(QStringLiteral("DELETE FROM APUNTE WHERE Ejercicio = ? AND NumeroAsiento = ? AND NumeroApunte = ?"),
                    {Ejercicio, NumeroAsientoOrigen, NumeroApunteOrigen});
    else
        r = c->Exec(QStringLiteral("UPDATE APUNTE SET Destino = ?, ImporteDebe = ?, ImporteHaber = ? "
                                   "WHERE Ejercicio = ? AND NumeroAsiento = ? AND NumeroApunte = ?"),
                    {filas.first().CuentaAnalitica, delDebe ? primera : 0.0, delDebe ? 0.0 : primera, Ejercicio,
                     NumeroAsientoOrigen, NumeroApunteOrigen});
    // From here on a failure is not told by the return value but by marking the transaction as
    // having errors, provided there is a data context.
    if (!r.Ok())
        if (TContextoDatos* contexto = ContextoDatos())
            contexto->MarcarTransaccionConErrores();
    // Starts at 1 because row 0 is already in the source line.
    for (qsizetype i = 1; i < filas.size(); ++i) {
        const double importe = RedondearDecimales(decimales, filas.at(i).Importe);
        if (std::fabs(importe) <= 0.00001)
            continue;
        // The new lines copy the source line except for the amount and Destino, which holds the
        // cost centre; Destino2 is kept. A result of 0 means the line was not inserted.
        if (InsertarApunte(Ejercicio, NumeroAsientoOrigen, 0, o.Fecha, o.Diario, o.Tipo, o.Documento,
                           o.Contrapartida, o.Descripcion, o.Cuenta, o.Concepto, delDebe ? importe : 0,
                           delDebe ? 0 : importe, 0, filas.at(i).CuentaAnalitica, o.Destino2, o.Observaciones)
            == 0)
            if (TContextoDatos* contexto = ContextoDatos())
                contexto->MarcarTransaccionConErrores();
    }
    return true;
}

// Must run while the source line still exists, because the number of the analytic entry is known
// only from that line's Destino. It applies to "SI" alone, as the cost-centre form makes no
// separate entry.
bool TMDContabilidad::EliminarAsientoAnaliticaAsociado(int Ejercicio, int NumeroAsiento, int NumeroApunte)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c || LeerParametrosAnalitica(*c).Modo != QLatin1String("SI"))
        return true;
    const QString destino =
        c->Scalar(QStringLiteral("SELECT Destino FROM APUNTE WHERE Ejercicio = ? AND NumeroAsiento = ? AND "
                                 "NumeroApunte = ?"),
                  {Ejercicio, NumeroAsiento, NumeroApunte})
            .toString()
            .trimmed();
    if (!destino.startsWith(QLatin1String("Asiento:")))
        return true;
    bool ok = false;
    // "Asiento:" has eight characters, so "Asiento:1234" gives 1234. When the rest is not a number
    // the text is taken as an ordinary destination and nothing is deleted.
    const int analitico = destino.mid(8).trimmed().toInt(&ok);
    if (!ok)
        return true;
    // The entry is looked for in the source line's year, the same one it was created in.
    return EliminarLineasYCabecera(Ejercicio, analitico,
                                   QStringLiteral("¡No se ha podido eliminar el Apunte de Analítica: "),
                                   QStringLiteral("¡No se ha podido eliminar el Asiento de Analítica: "));
}
