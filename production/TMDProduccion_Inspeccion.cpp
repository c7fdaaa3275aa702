// The inspection reports of a document: one INSPECC header per control
// range that the document's article, operation or project unit names, with
// one LINSPECC line per characteristic of the range, so that quality finds
// what it has to check. A report is known by its document text (a receipt
// "register/line" or the register alone, "OF:" order "/" sequence, "PP:"
// order "/" line, "OT:" project order, "UI:", "UE:", "UC:" order "/" unit)
// in NumeroDocumento. The state of a report follows its lines.
#include "production/TMDProduccion.h"

#include "data/PuertaPantallas.h"
#include "data/TModuloDatosModulo.h"
#include "helpers/Mensajes.h"
#include "helpers/Referencias.h"
#include "helpers/TextosComunes.h"
#include "platform/db/DbConnection.h"
#include "platform/db/ValoresLeidos.h"
#include "quality/TMDCalidad.h"

#include <QPair>
#include <QStringList>
#include <optional>

namespace tmdProduccionInspeccion {

// Another user taking the report number between the reading and the
// insert is met by reading it again, a bounded number of times.
constexpr int kIntentosNumeroInforme = 10;

double NumeroInspeccion(const QVariant& Valor)
{
    return fw::db::NumeroDeValor(Valor);
}

// The range codes of a memo, one a line, blanks dropped.
QStringList CodigosGama(const QString& Memo)
{
    // A null or empty memo splits into one empty piece, which is dropped, so the result is an
    // empty list. GamasOperacion and GenerarInformeInspeccion read that as "no range to inspect".
    QStringList r;
    for (const QString& l : Memo.split(QLatin1Char('\n'))) {
        // Trimming also takes off the carriage return of a memo stored with "\r\n", so
        // "G1\r\n\r\nG2" gives G1 and G2.
        const QString codigo = l.trimmed();
        if (!codigo.isEmpty())
            r << codigo;
    }
    return r;
}

// The named part of a reference, cut out by ParteReferencia and trimmed. Callers turn it into a
// number themselves; toInt gives 0 for text that is not a number.
QString ParteDe(const char* Nombre, const QString& Referencia)
{
    QString r;
    ParteReferencia(QLatin1String(Nombre), Referencia, r);
    return r.trimmed();
}

// What one report takes from its document.
struct TDatosInforme {
    // Left invalid when the document gives no date; the header then stores a null date.
    QDateTime Fecha;
    double Cantidad = 0;
    QVariant CodigoCuenta; // null: not set
    // Empty but not null, the same distinction TextoInforme keeps for what is read from the
    // tables.
    QString CodigoArticulo = QStringLiteral("");
    QString Lote = QStringLiteral("");
    // Compared without regard to case with the Modalidad of the range in GCNTROL.
    QStringList Excluidas; // range modalities that write no report here
    // While this is false the header is written "Pendiente" whatever the mode asks, though the
    // lines may still be written accepted.
    bool ReglaFrecuencia = false; // the inspection level may exempt it
    int ProveedorFrecuencia = 0;
    QString ArticuloFrecuencia;
    // Read by the loop of GenerarInformeInspeccion. When false, the first range that gives no
    // report ends the loop.
    bool SiguienteTrasFallo = false; // a missing or excluded range goes on with the next
};

// Used for work order operations, and for receipt or order lines whose article names an operation
// or project reference.
const QStringList kExcluidasOperaciones = {QStringLiteral("Documento"), QStringLiteral("Externa"),
                                           QStringLiteral("Auto")};
// "Auto" stays allowed here. It is the modality that EscribirInforme can write finished under a
// plain "Cumplimentar".
const QStringList kExcluidasDocumento = {QStringLiteral("Documento"), QStringLiteral("Externa")};

// Text of a database value, with null turned into an empty text that is not null, so that a NULL
// read from a range is written to the report as empty text.
QString TextoInforme(const QVariant& Valor)
{
    const QString t = Valor.toString();
    return t.isNull() ? QStringLiteral("") : t;
}

// A project reference "XX:order/unit" as two numbers.
bool UnidadReferencia(const QString& Referencia, int& Orden, int& Unidad)
{
    // Skips the two letters and the colon: "UI:1200/3" leaves "1200/3", which gives order 1200 and
    // unit 3.
    const QString resto = Referencia.mid(3);
    bool o = false, u = false;
    Orden = resto.section(QLatin1Char('/'), 0, 0).trimmed().toInt(&o);
    // Takes everything after the first slash, so "1200/3/4" leaves "3/4", which is no number, and
    // the reference is refused.
    Unidad = resto.section(QLatin1Char('/'), 1).trimmed().toInt(&u);
    // Both parts must be numbers. Without a slash the unit part is empty and the result is false;
    // the caller must not use the two numbers then.
    return o && u;
}

// A project work order: its article, quantity, customer and start day.
struct TOrdenProyecto {
    // Set when a row arrives, so that a missing order can be told from one whose columns are empty
    // or zero.
    bool Existe = false;
    QString Articulo;
    double Cantidad = 0;
    int Cliente = 0;
    QDateTime Inicio;
};

TOrdenProyecto LeerOrdenProyecto(fw::db::TDbConnection& C, int Orden)
{
    TOrdenProyecto o;
    C.ReadRows(QStringLiteral("SELECT CodigoArticulo, Cantidad, CodigoCliente, FechaInicio FROM ORDENF "
                              "WHERE NumeroOrden = ?"),
               {Orden}, 4, [&](const QVariant* v) {
                   o.Existe = true;
                   o.Articulo = TextoInforme(v[0]).trimmed();
                   o.Cantidad = NumeroInspeccion(v[1]);
                   o.Cliente = static_cast<int>(NumeroInspeccion(v[2]));
                   o.Inicio = fw::db::FechaDeValor(v[3]);
               });
    return o;
}

// A unit of a project work order: its range, quantity, supplier and
// article (what its table has of them).
struct TUnidadProyecto {
    bool Existe = false;
    QString Gama;
    double Cantidad = 0;
    int Proveedor = 0;
    QString Articulo;
};

// The three unit tables have different columns. Each query fills the ones its table lacks with 0
// or '', so that one reader serves all of them with the same four positions.
TUnidadProyecto LeerUnidadProyecto(fw::db::TDbConnection& C, const QString& Referencia, int Orden, int Unidad)
{
    TUnidadProyecto u;
    QString sentencia;
    // The last branch takes whatever is not "UI:" or "UE:" as "UC:". DatosProyecto has already
    // dealt with "OT:" before it calls this.
    if (EsReferenciaUI(Referencia))
        sentencia = QStringLiteral("SELECT CodigoGama, Cantidad, 0, '' FROM UDADINT");
    else if (EsReferenciaUE(Referencia))
        sentencia = QStringLiteral("SELECT CodigoGama, Cantidad, CodigoProveedor, '' FROM UDADEXT");
    else
        sentencia = QStringLiteral("SELECT CodigoGama, Cantidad, CodigoProveedor, CodigoArticulo FROM UDADCOM");
    C.ReadRows(sentencia + QStringLiteral(" WHERE NumeroOrden = ? AND Unidad = ?"), {Orden, Unidad}, 4,
               [&](const QVariant* v) {
                   u.Existe = true;
                   u.Gama = TextoInforme(v[0]).trimmed();
                   u.Cantidad = NumeroInspeccion(v[1]);
                   u.Proveedor = static_cast<int>(NumeroInspeccion(v[2]));
                   u.Articulo = TextoInforme(v[3]).trimmed();
               });
    return u;
}

// The range the user picks for a project work order; empty when he
// cancels.
QStringList GamaElegida()
{
    const std::optional<QStringList> clave =
        ServiciosBusqueda().BuscarEnTabla(QStringLiteral("GCNTROL"), 0, QString(), QString());
    // A cancelled search, an empty key and a blank code all end as an empty list, which
    // DatosProyecto takes as "write no report".
    if (!clave || clave->isEmpty() || clave->first().trimmed().isEmpty())
        return {};
    return {clave->first().trimmed()};
}

} // namespace tmdProduccionInspeccion

using namespace tmdProduccionInspeccion;

namespace {

// Writes one report of the range Codigo with its lines; its number, 0 when
// the range is missing or excluded, -1 when the header could not be
// written. Under "Cumplimentar por Frecuencia" the inspection level decides
// whether the reports of this call are completed on writing.
int EscribirInforme(fw::db::TDbConnection& C, const QString& Documento, const QString& Codigo, const TDatosInforme& D,
                    bool& Cumplimentar, bool PorFrecuencia)
{
    bool existe = false;
    QString modalidad, nivel, contables, observaciones;
    // A failed read, an unknown code and an excluded modality all leave here with 0, before the
    // user is asked anything and before a transaction is opened.
    if (!C.ReadRows(QStringLiteral("SELECT Modalidad, NivelModificacion, PiezasContables, Observaciones FROM GCNTROL "
                                   "WHERE Codigo = ?"),
                    {Codigo}, 4,
                    [&](const QVariant* v) {
                        existe = true;
                        modalidad = TextoInforme(v[0]).trimmed();
                        nivel = TextoInforme(v[1]);
                        contables = TextoInforme(v[2]);
                        observaciones = TextoInforme(v[3]);
                    })
        || !existe || D.Excluidas.contains(modalidad, Qt::CaseInsensitive))
        return 0;
    // Tells a range exempted by its inspection level from one completed because the mode asked for
    // it; the state below needs the difference.
    bool exenta = false;
    if (D.ReglaFrecuencia && PorFrecuencia) {
        // Cumplimentar belongs to the caller and is overwritten here, so each range that gets this
        // far under the frequency mode decides anew. Without the quality module nothing is exempt
        // and the report is left to be completed by hand.
        Cumplimentar = MDCalidad && MDCalidad->EsInspeccionExenta(D.ProveedorFrecuencia, D.ArticuloFrecuencia, Codigo);
        exenta = Cumplimentar;
    }
    // Under a plain "Cumplimentar" only an "Auto" range is written finished. Under the frequency
    // mode an exempt range is finished whatever its modality, and one that is not exempt stays
    // pending because Cumplimentar has just become false.
    const QString estado = D.ReglaFrecuencia && Cumplimentar && (modalidad == QLatin1String("Auto") || exenta)
                               ? QStringLiteral("Terminado")
                               : QStringLiteral("Pendiente");
    // A report written finished is carried back to its document at once:
    // what that asks is asked before anything is written, and the header,
    // its application and its lines are stored together or not at all.
    const bool terminado = estado == QLatin1String("Terminado") && MDProduccion;
    TRespuestasInspeccion respuestas;
    // The insert below names neither operator nor progress grade, so 0 and an empty text are
    // passed where CumplimentaInspeccion passes the values it reads from an existing report.
    if (terminado)
        respuestas = MDProduccion->PreguntasAplicacionDocumento(Documento, 0, QString());
    // The range's lines, read before the writing begins.
    QList<QVariantList> lineas;
    C.ReadRows(QStringLiteral("SELECT Linea, Descripcion, DescripcionAmpliada, Modalidad FROM LGCNTROL "
                              "WHERE Codigo = ? ORDER BY Codigo, Linea"),
               {Codigo}, 4, [&](const QVariant* v) {
                   lineas << QVariantList{v[0], v[1], v[2], v[3]};
               });
    // From here on a failure gives -1 instead of 0. The loop in GenerarInformeInspeccion treats
    // both alike, as no report written.
    if (!C.BeginTransaction()) {
        MensajeAviso(QStringLiteral("¡Informe de Inspección no registrado!"));
        return -1;
    }
    // Stays -1 until an insert is accepted, so it serves both as the condition of the loop and as
    // the sign of failure after it.
    int numero = -1;
    for (int intento = 0; intento < kIntentosNumeroInforme && numero < 0; ++intento) {
        fw::db::TDbError error;
        // The maximum is read again on each attempt. With 41 as the highest number, 42 is
        // proposed; if another user stores 42 first, the insert breaks the key, the next reading
        // finds 42 and 43 is proposed.
        const QVariant maximo = C.Scalar(QStringLiteral("SELECT MAX(NumeroInforme) FROM INSPECC"), {}, &error);
        // Without a maximum there is no number to propose, so the loop ends with numero still at
        // -1.
        if (error.IsError())
            break;
        const int propuesto = static_cast<int>(NumeroInspeccion(maximo)) + 1;
        // A date or account that is not set goes in as a null with its own type. An account of 0
        // counts as set and is stored as 0, which is what a "UI:" unit does.
        const fw::db::TDbResult r = C.Exec(
            QStringLiteral("INSERT INTO INSPECC (NumeroInforme, Fecha, NumeroDocumento, CodigoGama, Estado, Cantidad, "
                           "CodigoCuenta, CodigoArticulo, NivelModificacion, PiezasContables, Observaciones) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {propuesto, D.Fecha.isValid() ? QVariant(D.Fecha) : QVariant(QMetaType::fromType<QDateTime>()), Documento,
             Codigo, estado, D.Cantidad,
             D.CodigoCuenta.isNull() ? QVariant(QMetaType::fromType<int>()) : D.CodigoCuenta, D.CodigoArticulo, nivel,
             contables, observaciones});
        // Only a key violation means that the number was taken and is worth another attempt. Any
        // other error ends the loop.
        if (r.Ok())
            numero = propuesto;
        else if (r.Error.Class != fw::db::TDbErrorClass::KeyViolation)
            break;
    }
    // Applied before its lines are written.
    if (numero < 0 || (terminado && !MDProduccion->ActualizaInspeccion(numero, respuestas))) {
        // Reached when no number could be stored and also when the application of a finished
        // report fails. The header goes in both cases, and its number is free again because
        // numbers come from the stored maximum.
        C.Rollback();
        MensajeAviso(QStringLiteral("¡Informe de Inspección no registrado!"));
        return -1;
    }
    // One line per characteristic of the range.
    const bool semiAuto = modalidad == QLatin1String("SemiAuto");
    for (const QVariantList& l : lineas) {
        // With Cumplimentar set every line is accepted. Otherwise only a "SemiAuto" range has
        // lines accepted on writing, those marked "Auto" themselves; its other lines wait for the
        // inspector.
        const bool aceptada = Cumplimentar || (semiAuto && TextoInforme(l.at(3)).trimmed() == QLatin1String("Auto"));
        // The report line takes the number of the range line. CumplimentaInspeccion relies on it
        // when it joins LINSPECC.Linea with LGCNTROL.Linea to find the modality of a line.
        const int linea = static_cast<int>(NumeroInspeccion(l.at(0)));
        if (!C.Exec(QStringLiteral("INSERT INTO LINSPECC (NumeroInforme, Linea, LineaGamaControl, Descripcion, "
                                   "DescripcionAmpliada, NumeroLote, Estado) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                    {numero, linea, linea, TextoInforme(l.at(1)), TextoInforme(l.at(2)), D.Lote,
                     aceptada ? QStringLiteral("Aceptado") : QStringLiteral("Pendiente")})
                 .Ok())
            MensajeAviso(QStringLiteral("¡Línea del Informe de Inspección no registrada!"));
    }
    if (!C.Commit()) {
        C.Rollback();
        MensajeAviso(QStringLiteral("¡Informe de Inspección no registrado!"));
        return -1;
    }
    return numero;
}

// The range codes of an operation of a work order; false when the order
// or the operation is missing.
bool GamasOperacion(fw::db::TDbConnection& C, int Orden, int Secuencia, QStringList& Codigos, double& Cantidad,
                    QDateTime& Fecha, QString& Lote)
{
    // Both rows are required: the order gives date and batch, the operation gives ranges and
    // quantity. The outputs may be partly filled when the result is false, so they count only when
    // it is true.
    bool orden = false, operacion = false;
    C.ReadRows(QStringLiteral("SELECT Fecha, NumeroLote FROM ORDEN WHERE Numero = ?"), {Orden}, 2,
               [&](const QVariant* v) {
                   orden = true;
                   Fecha = fw::db::FechaDeValor(v[0]);
                   Lote = TextoInforme(v[1]);
               });
    C.ReadRows(QStringLiteral("SELECT CodigoGama, Cantidad FROM OORDEN WHERE NumeroOrden = ? AND NumeroSecuencia = ?"),
               {Orden, Secuencia}, 2, [&](const QVariant* v) {
                   operacion = true;
                   // An operation keeps its ranges in a memo, one a line, so one operation can
                   // give several reports.
                   Codigos = CodigosGama(v[0].toString());
                   Cantidad = NumeroInspeccion(v[1]);
               });
    return orden && operacion && !Codigos.isEmpty();
}

// The reports of a project work order or of one of its units, named by the
// reference itself (Directa) or by the article of a receipt or order line.
bool DatosProyecto(fw::db::TDbConnection& C, const QString& Referencia, bool Directa, double CantidadLinea,
                   QStringList& Codigos, TDatosInforme& D)
{
    if (EsReferenciaOT(Referencia)) {
        bool ok = false;
        const int orden = Referencia.mid(3).trimmed().toInt(&ok);
        // A number that cannot be read gives an empty order with Existe false, so bad text and an
        // unknown order leave by the same test.
        const TOrdenProyecto o = ok ? LeerOrdenProyecto(C, orden) : TOrdenProyecto();
        // Tested before the search window opens, so that the user is not asked to pick a range for
        // an order that does not exist.
        if (!o.Existe)
            return false;
        Codigos = GamaElegida();
        if (Codigos.isEmpty())
            return false;
        // A project order's report is dated today, while the report of a unit further down takes
        // the start date of its order.
        D.Fecha = TModuloDatosModulo::Hoy();
        if (Directa) {
            D.Cantidad = o.Cantidad;
            D.CodigoCuenta = o.Cliente;
            D.CodigoArticulo = o.Articulo;
            D.Excluidas = kExcluidasDocumento;
            D.ReglaFrecuencia = true;
            D.ArticuloFrecuencia = o.Articulo;
        } else {
            // The quantity of the line wins unless it is 0: a line of 5 against an order of 20
            // gives 5, a line of 0 gives 20. Account and article stay unset in this branch.
            D.Cantidad = CantidadLinea == 0 ? o.Cantidad : CantidadLinea;
            D.Excluidas = kExcluidasOperaciones;
        }
        return true;
    }
    int orden = 0, unidad = 0;
    if (!UnidadReferencia(Referencia, orden, unidad))
        return false;
    // The order is needed even for a unit, because the report's date and, except for a direct
    // "UC:", its article come from it.
    const TOrdenProyecto o = LeerOrdenProyecto(C, orden);
    const TUnidadProyecto u = o.Existe ? LeerUnidadProyecto(C, Referencia, orden, unidad) : TUnidadProyecto();
    if (!u.Existe || u.Gama.isEmpty())
        return false;
    Codigos = {u.Gama};
    D.Fecha = o.Inicio;
    // The unit's own quantity is taken here also when a line names the unit; CantidadLinea counts
    // only for an "OT:" reference.
    D.Cantidad = u.Cantidad;
    D.CodigoArticulo = o.Articulo;
    // Named by a line, the unit's report keeps a null account and stays outside the frequency
    // rule, so its header is written pending.
    if (!Directa) {
        D.Excluidas = kExcluidasOperaciones;
        return true;
    }
    D.Excluidas = kExcluidasDocumento;
    D.ReglaFrecuencia = true;
    D.ArticuloFrecuencia = o.Articulo;
    if (EsReferenciaUI(Referencia)) {
        // An internal unit has no supplier: the account is 0, not null, and the frequency rule is
        // asked with supplier 0.
        D.CodigoCuenta = 0;
    } else {
        D.CodigoCuenta = u.Proveedor;
        D.ProveedorFrecuencia = u.Proveedor;
        if (EsReferenciaUC(Referencia)) {
            // The article stored with the "UC:" unit replaces the order's, both on the report and
            // in the frequency rule.
            D.CodigoArticulo = u.Articulo;
            D.ArticuloFrecuencia = u.Articulo;
        }
    }
    return true;
}

} // namespace

// Finds the ranges and data of the document by the kind of its reference, then has EscribirInforme
// write one report per range. Modo is searched for words, so several can be joined in it. The
// result is the number of the last report written, or 0 when there is none.
int TMDProduccion::GenerarInformeInspeccion(const QString& NumeroDocumento, const QString& Modo)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return 0;
    // "Cumplimentar por Frecuencia" contains "Cumplimentar", so that mode sets both flags. The
    // first is only a starting value, which EscribirInforme replaces where the frequency rule
    // applies.
    bool cumplimentar = Modo.contains(QLatin1String("Cumplimentar"));
    const bool porFrecuencia = Modo.contains(QLatin1String("Cumplimentar por Frecuencia"));
    const bool opcional = Modo.contains(QLatin1String("Opcional"));
    // Without "Generar" no report is created; "Cumplimentar" then completes the pending ones the
    // document already has.
    if (!Modo.contains(QLatin1String("Generar")))
        return cumplimentar ? CumplimentaInspeccion(NumeroDocumento) : 0;

    QStringList codigos;
    TDatosInforme d;
    // The prefixed references are tried first. What is left is a "PP:" purchase-order line or a
    // receipt, which has no prefix.
    if (EsReferenciaOF(NumeroDocumento)) {
        if (!GamasOperacion(*c, ParteDe("OF", NumeroDocumento).toInt(), ParteDe("SEC", NumeroDocumento).toInt(),
                            codigos, d.Cantidad, d.Fecha, d.Lote))
            return 0;
        d.Excluidas = kExcluidasOperaciones;
        d.SiguienteTrasFallo = true;
    } else if (EsReferenciaOT(NumeroDocumento) || EsReferenciaUI(NumeroDocumento) || EsReferenciaUE(NumeroDocumento)
               || EsReferenciaUC(NumeroDocumento)) {
        // The quantity of 0 has no effect here: with Directa true the order's or the unit's own
        // quantity is used.
        if (!DatosProyecto(*c, NumeroDocumento, true, 0, codigos, d))
            return 0;
    } else {
        // A purchase-order line or a receipt: its article, quantity, date,
        // supplier and batch.
        QString articulo, lote;
        double cantidad = 0;
        QDateTime fecha;
        // Stays 0 for a purchase-order line, whose query reads no supplier, so an article report
        // from such a line has account 0.
        int proveedor = 0;
        if (EsReferenciaPP(NumeroDocumento)) {
            bool hallada = false;
            c->ReadRows(QStringLiteral("SELECT CodigoArticulo, Cantidad, Fecha FROM LPEDIDOC WHERE NumeroPedido = ? "
                                       "AND Linea = ?"),
                        {ParteDe("PP", NumeroDocumento).toInt(), ParteDe("Lin", NumeroDocumento).toInt()}, 3,
                        [&](const QVariant* v) {
                            hallada = true;
                            articulo = TextoInforme(v[0]).trimmed();
                            cantidad = NumeroInspeccion(v[1]);
                            fecha = fw::db::FechaDeValor(v[2]);
                        });
            if (!hallada)
                return 0;
        } else {
            const QString registro = ParteDe("Doc", NumeroDocumento);
            const QString linea = ParteDe("Lin", NumeroDocumento);
            bool registroValido = false, lineaValida = linea.isEmpty();
            const int numeroRegistro = registro.toInt(&registroValido);
            const int numeroLinea = linea.isEmpty() ? 0 : linea.toInt(&lineaValida);
            if (!registroValido || !lineaValida)
                return 0;
            bool hallado = false;
            c->ReadRows(QStringLiteral("SELECT CodigoProveedor, Fecha FROM ENTRADA WHERE NumeroRegistro = ?"),
                        {numeroRegistro}, 2, [&](const QVariant* v) {
                            hallado = true;
                            proveedor = static_cast<int>(NumeroInspeccion(v[0]));
                            fecha = fw::db::FechaDeValor(v[1]);
                        });
            if (!hallado)
                return 0;
            // The batch is read only for a single line; a report on the whole receipt has an empty
            // batch.
            if (!linea.isEmpty()) {
                bool hallada = false;
                c->ReadRows(QStringLiteral("SELECT CodigoArticulo, Cantidad, NumeroLote FROM LENTRADA "
                                           "WHERE NumeroRegistro = ? AND Linea = ?"),
                            {numeroRegistro, numeroLinea}, 3, [&](const QVariant* v) {
                                hallada = true;
                                articulo = TextoInforme(v[0]).trimmed();
                                cantidad = NumeroInspeccion(v[1]);
                                lote = TextoInforme(v[2]);
                            });
                if (!hallada)
                    return 0;
            } else {
                // The whole receipt: its last line's article and the sum of
                // the quantities.
                c->ReadRows(QStringLiteral("SELECT CodigoArticulo, Cantidad FROM LENTRADA WHERE NumeroRegistro = ? "
                                           "ORDER BY NumeroRegistro, Linea"),
                            {numeroRegistro}, 2, [&](const QVariant* v) {
                                articulo = TextoInforme(v[0]).trimmed();
                                cantidad += NumeroInspeccion(v[1]);
                            });
                // A receipt without lines, with a blank last article or with quantities that add
                // up to 0 gives no report.
                if (articulo.isEmpty() || cantidad == 0)
                    return 0;
            }
        }
        d.Fecha = fecha;
        d.Lote = TextoInforme(lote);
        // The article of a line may itself be a reference to an operation or a project unit. The
        // ranges then come from there, while the report stays under the document text of the
        // receipt or order line.
        if (EsReferenciaOF(articulo)) {
            QString loteOrden;
            double cantidadOperacion = 0;
            QDateTime fechaOrden;
            if (!GamasOperacion(*c, ParteDe("OF", articulo).toInt(), ParteDe("SEC", articulo).toInt(), codigos,
                                cantidadOperacion, fechaOrden, loteOrden))
                return 0;
            // The quantity of the line wins unless it is 0. The order's date and batch, read along
            // with the ranges, are left aside in favour of those of the document.
            d.Cantidad = cantidad == 0 ? cantidadOperacion : cantidad;
            d.Excluidas = kExcluidasOperaciones;
            d.SiguienteTrasFallo = true;
        } else if (EsReferenciaOT(articulo) || EsReferenciaUI(articulo) || EsReferenciaUE(articulo)
                   || EsReferenciaUC(articulo)) {
            // This replaces the date set above: today for a project order, the order's start date
            // for a unit.
            if (!DatosProyecto(*c, articulo, false, cantidad, codigos, d))
                return 0;
            d.Lote = TextoInforme(lote);
        } else if (articulo.isEmpty()) {
            return 0;
        } else {
            // An unknown article and one without ranges both give an empty list, so neither writes
            // a report.
            codigos = CodigosGama(
                c->Scalar(QStringLiteral("SELECT CodigoGama FROM ARTICULO WHERE Codigo = ?"), {articulo}).toString());
            if (codigos.isEmpty())
                return 0;
            d.Cantidad = cantidad;
            d.CodigoCuenta = proveedor;
            d.CodigoArticulo = articulo;
            d.Excluidas = kExcluidasDocumento;
            d.ReglaFrecuencia = true;
            d.ProveedorFrecuencia = proveedor;
            d.ArticuloFrecuencia = articulo;
            // The user is asked only when there is a choice to make and the mode allows it. A
            // single range is written without asking.
            if (codigos.size() > 1 && opcional) {
                const QString elegidas = PuertaPantallas().SeleccionOpciones(
                    QStringLiteral("Titulo=Selección de Gamas de Control\r\nFormato=0,0,400,0\r\nModo=Multiple"),
                    codigos.join(QStringLiteral("\r\n")));
                // The answer comes back one code a line, like the memo, and is split the same way.
                codigos = CodigosGama(elegidas);
                // "Cancelar" is taken out so that it is not looked up as a range. If nothing else
                // is left, the loop below does not run and the result is 0.
                codigos.removeAll(QStringLiteral("Cancelar"));
            }
        }
    }

    int ultimo = 0;
    for (const QString& codigo : codigos) {
        // The flag cumplimentar is passed by reference and lives across the whole loop, so what
        // one range decides is what the next one starts with.
        const int numero = EscribirInforme(*c, NumeroDocumento, codigo, d, cumplimentar, porFrecuencia);
        // If the first of G1 and G2 gives no report, an operation still goes on to G2, whereas an
        // article stops and returns 0. Reports already written stay, as each has its own
        // transaction.
        if (numero > 0)
            ultimo = numero;
        else if (!d.SiguienteTrasFallo)
            break;
    }
    return ultimo;
}

// Completes the pending reports of a document whose range is "Auto" (all pending lines) or
// "SemiAuto" (only the lines marked "Auto"). Each report has its own transaction, so a failure in
// one does not undo the others. Returns the number of the last report it took up, or 0.
int TMDProduccion::CumplimentaInspeccion(const QString& NumeroDocumento)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return 0;
    // The reports are gathered first, so that the loop does not change INSPECC while this query is
    // still going through it.
    QList<QPair<int, QString>> informes;
    c->ReadRows(QStringLiteral("SELECT I.NumeroInforme, G.Modalidad FROM INSPECC I JOIN GCNTROL G "
                               "ON G.Codigo = I.CodigoGama WHERE I.NumeroDocumento = ? AND I.Estado = 'Pendiente' "
                               "ORDER BY I.NumeroDocumento, I.NumeroInforme"),
                {NumeroDocumento}, 2, [&](const QVariant* v) {
                    informes << qMakePair(static_cast<int>(NumeroInspeccion(v[0])), TextoInforme(v[1]).trimmed());
                });
    int resultado = 0;
    for (const auto& informe : informes) {
        const bool automatica = informe.second == QLatin1String("Auto");
        if (!automatica && informe.second != QLatin1String("SemiAuto"))
            continue;
        resultado = informe.first;
        // Whether the report will be finished once its lines are completed,
        // told before anything is written: then what its application asks
        // is asked first, and the completion and the application are stored
        // together or not at all.
        QString documentoInforme;
        int operario = 0;
        QString grado;
        QStringList estadosDespues;
        c->ReadRows(QStringLiteral("SELECT NumeroDocumento, CodigoOperario, GradoAvance FROM INSPECC "
                                   "WHERE NumeroInforme = ?"),
                    {informe.first}, 3, [&](const QVariant* v) {
                        documentoInforme = TextoInforme(v[0]).trimmed();
                        operario = static_cast<int>(NumeroInspeccion(v[1]));
                        grado = TextoInforme(v[2]).trimmed();
                    });
        // The left join keeps report lines that have no matching range line. Their modality reads
        // as empty, so in a "SemiAuto" report they stay pending.
        c->ReadRows(QStringLiteral("SELECT L.Estado, G.Modalidad FROM LINSPECC L JOIN INSPECC I "
                                   "ON I.NumeroInforme = L.NumeroInforme LEFT JOIN LGCNTROL G "
                                   "ON G.Codigo = I.CodigoGama AND G.Linea = L.Linea WHERE L.NumeroInforme = ?"),
                    {informe.first}, 2, [&](const QVariant* v) {
                        const QString estado = TextoInforme(v[0]).trimmed();
                        // Foretells in memory what the UPDATE below will do. The two conditions
                        // must be changed together, or the questions would be decided on states
                        // that are not the ones stored.
                        const bool aceptada = estado == QLatin1String("Pendiente")
                                              && (automatica || TextoInforme(v[1]).trimmed() == QLatin1String("Auto"));
                        estadosDespues << (aceptada ? QStringLiteral("Aceptado") : estado);
                    });
        // Follows the rules of AsignaEstadoInspeccion: no "PP:" document, nothing pending, nothing
        // held back. A "SemiAuto" report with two pending lines, only one of them "Auto", ends as
        // Aceptado and Pendiente, so it will not finish and nothing is asked. A report without
        // lines does finish.
        const bool terminara = !EsReferenciaPP(documentoInforme) && !estadosDespues.contains(QLatin1String("Pendiente"))
                               && !estadosDespues.contains(QLatin1String("Retenido"));
        TRespuestasInspeccion respuestas;
        respuestas.Aplicar = false;
        if (terminara)
            respuestas = PreguntasAplicacionDocumento(documentoInforme, operario, grado);
        // Ends the whole call, not just this report; the reports committed before it stay
        // completed.
        if (!c->BeginTransaction())
            return 0;
        // A line the database refuses stays as it was.
        c->Exec(automatica ? QStringLiteral("UPDATE LINSPECC SET Estado = 'Aceptado' WHERE NumeroInforme = ? "
                                            "AND Estado = 'Pendiente'")
                           : QStringLiteral("UPDATE LINSPECC SET Estado = 'Aceptado' WHERE NumeroInforme = ? "
                                            "AND Estado = 'Pendiente' AND EXISTS (SELECT 1 FROM LGCNTROL G "
                                            "JOIN INSPECC I ON I.CodigoGama = G.Codigo WHERE I.NumeroInforme = "
                                            "LINSPECC.NumeroInforme AND G.Linea = LINSPECC.Linea "
                                            "AND G.Modalidad = 'Auto')"),
                {informe.first});
        // Must come after the update of the lines and inside the same transaction, because it
        // works out the header's state from the lines as they are now.
        bool correcto = AsignaEstadoInspeccion(informe.first);
        // The state is read back instead of relying on terminara, since the lines may have changed
        // between the first reading and the update.
        if (correcto
            && TextoInforme(
                   c->Scalar(QStringLiteral("SELECT Estado FROM INSPECC WHERE NumeroInforme = ?"), {informe.first}))
                       .trimmed()
                   == QLatin1String("Terminado"))
            // Finished against what was read before (another user changed its
            // lines meanwhile): nothing was asked, so it is not stored
            // finished without its application.
            correcto = terminara && ActualizaInspeccion(informe.first, respuestas);
        // Lines, header state and application are undone together, and the loop then goes on with
        // the next report.
        if (!correcto || !c->Commit()) {
            c->Rollback();
            MensajeAviso(TextoTransaccionNoCompletada());
        }
    }
    return resultado;
}

// Derives the state of a report from its lines and stores it. It opens no transaction, so it joins
// the one of its caller, and it has to be called after the lines are written.
bool TMDProduccion::AsignaEstadoInspeccion(int NumeroInforme)
{
    fw::db::TDbConnection* c = Conexion();
    // Without a connection or a report number there is nothing to assign, and that counts as
    // success; a number that is not in INSPECC is a failure.
    if (!c || NumeroInforme == 0)
        return true;
    bool existe = false;
    QString documento;
    c->ReadRows(QStringLiteral("SELECT NumeroDocumento FROM INSPECC WHERE NumeroInforme = ?"), {NumeroInforme}, 1,
                [&](const QVariant* v) {
                    existe = true;
                    documento = TextoInforme(v[0]);
                });
    if (!existe)
        return false;
    // A purchase-order line's report waits for its receipt.
    QString estado = EsReferenciaPP(documento) ? QStringLiteral("Pendiente") : QStringLiteral("Terminado");
    bool pendiente = false, retenida = false;
    c->ReadRows(QStringLiteral("SELECT Estado FROM LINSPECC WHERE NumeroInforme = ? ORDER BY NumeroInforme, Linea"),
                {NumeroInforme}, 1, [&](const QVariant* v) {
                    const QString e = TextoInforme(v[0]).trimmed();
                    pendiente = pendiente || e == QLatin1String("Pendiente");
                    retenida = retenida || e == QLatin1String("Retenido");
                });
    // Pendiente outweighs Retenido, and Retenido outweighs Terminado: lines Aceptado and Retenido
    // give Retenido, and one more line in Pendiente makes it Pendiente. A "PP:" report stays
    // Pendiente even with lines held back, and one without lines ends Terminado unless it is a
    // "PP:".
    if (pendiente)
        estado = QStringLiteral("Pendiente");
    else if (estado == QLatin1String("Terminado") && retenida)
        estado = QStringLiteral("Retenido");
    if (!c->Exec(QStringLiteral("UPDATE INSPECC SET Estado = ? WHERE NumeroInforme = ?"), {estado, NumeroInforme})
             .Ok()) {
        MensajeAviso(QStringLiteral("¡ El estado de la inspección no ha sido asignado !"));
        return false;
    }
    return true;
}

// Deletes in four steps, each run only if the one before succeeded. It opens no transaction, so a
// caller that needs all or nothing must open one and roll it back when the result is false.
bool TMDProduccion::EliminarInformeInspeccion(const QString& NumeroDocumento)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return false;
    // The document's own reports, then those of its lines: "123/" up to
    // "123/z" holds "123/1" and "123/12", never "1234". Each report's lines
    // go with it.
    const QString propios = QStringLiteral("NumeroDocumento = ?");
    const QString deLineas = QStringLiteral("NumeroDocumento >= ? AND NumeroDocumento <= ?");
    // The upper limit works because digits sort before "z", so whatever starts with a digit after
    // the slash falls inside.
    const QVariantList valoresLineas{NumeroDocumento + u'/', NumeroDocumento + QStringLiteral("/z")};
    // In both pairs the lines go before the headers, because the subquery finds the lines through
    // the headers; with the headers gone first, the lines would be left behind.
    return c->Exec(QStringLiteral("DELETE FROM LINSPECC WHERE NumeroInforme IN (SELECT NumeroInforme FROM INSPECC "
                                  "WHERE ")
                       + propios + u')',
                   {NumeroDocumento})
               .Ok()
           && c->Exec(QStringLiteral("DELETE FROM INSPECC WHERE ") + propios, {NumeroDocumento}).Ok()
           && c->Exec(QStringLiteral("DELETE FROM LINSPECC WHERE NumeroInforme IN (SELECT NumeroInforme FROM INSPECC "
                                     "WHERE ")
                          + deLineas + u')',
                      valoresLineas)
                  .Ok()
           && c->Exec(QStringLiteral("DELETE FROM INSPECC WHERE ") + deLineas, valoresLineas).Ok();
}
