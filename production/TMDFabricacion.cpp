// The project work-order module: creation, parameters, progress grades of
// units, real dates and an operator's last report.
#include "production/TMDFabricacion.h"

#include "data/ContextoDatos.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDatabase.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/db/DbConnection.h"
#include "platform/db/ValoresLeidos.h"

#include <QTreeWidget>

// The shared instance: CrearMDFabricacion hands this variable to CrearInstancia, and it is null
// until an instance is made.
TMDFabricacion* MDFabricacion = nullptr;
QString TMDFabricacion::RutinasRedefinidas;

namespace tmdFabricacion {

// Tables handed to CrearTablasQueFalten when the module is created. The purchasing tables read
// further down (LPEDIDOC, LENTRADA, ENTRADA) and ARTICULO do not belong to this list.
const char* const kTablasFabricacion[] = {"PARAFABR", "ORDENF",  "UDADCOM",  "UDADEXT",  "UDADINT", "PARTEF",
                                          "PARTMATF", "ORDENFP", "UDADCOMP", "UDADEXTP", "UDADINTP"};
const QString kPendiente = QStringLiteral("Pendiente");
const QString kControl = QStringLiteral("Control");

// Quantities of a few decimals compared without the noise of the reals.
constexpr double kTolerancia = 1e-9;

// Names the table and ties it to its database table but does not open it. The constructor prepares
// all six this way; Parametros is opened later, in ModuloDatosCreate.
TZRBTable* NuevaTabla(TMDFabricacion* Modulo, const char* Nombre, const char* Tabla)
{
    auto* t = new TZRBTable(Modulo);
    t->setObjectName(QLatin1String(Nombre));
    t->SetDatabaseName(QStringLiteral("ZRBPDX"));
    t->SetTableName(QLatin1String(Tabla));
    return t;
}

// The earlier of two dates, where an invalid one means "no date" and must not take part in the
// comparison: with only one valid, that one is returned, and with none the result is invalid too.
QDateTime LaMenor(const QDateTime& A, const QDateTime& B)
{
    if (!A.isValid())
        return B;
    if (!B.isValid())
        return A;
    return A < B ? A : B;
}

// Counterpart of LaMenor for the later date, with the same treatment of invalid ones.
QDateTime LaMayor(const QDateTime& A, const QDateTime& B)
{
    if (!A.isValid())
        return B;
    if (!B.isValid())
        return A;
    return A > B ? A : B;
}

} // namespace tmdFabricacion

using namespace tmdFabricacion;

QString ReferenciaUnidadOT(const QString& Prefijo, int NumeroOrden, const QString& Unidad)
{
    // For example "UC:", 120 and "10" give "UC:120/10". The queries compare Destino with this text
    // for equality, so any change of format would stop finding the purchase lines already stored.
    return Prefijo + QString::number(NumeroOrden) + u'/' + Unidad;
}

TMDFabricacion::TMDFabricacion(QObject* Owner) : TModuloDatosModulo(QStringLiteral("MDFabricacion"), Owner)
{
    Parametros = NuevaTabla(this, "Parametros", "PARAFABR");
    UnidadINT = NuevaTabla(this, "UnidadINT", "UDADINT");
    Plantilla = NuevaTabla(this, "Plantilla", "ORDENFP");
    UdadCOMP = NuevaTabla(this, "UdadCOMP", "UDADCOMP");
    UdadEXTP = NuevaTabla(this, "UdadEXTP", "UDADEXTP");
    UdadINTP = NuevaTabla(this, "UdadINTP", "UDADINTP");
}

TMDFabricacion::~TMDFabricacion()
{
    // The tree may never have been made; deleting a null pointer does nothing.
    delete fArbolOculto;
}

TMDFabricacion* TMDFabricacion::CrearMDFabricacion(QObject* Owner)
{
    return CrearInstancia(MDFabricacion, Owner);
}

void TMDFabricacion::ModuloDatosCreate(QObject* Sender)
{
    // Set before the first return, so that Tag is right even when there is no data module to work
    // with.
    Tag = Sender ? 0 : 1;
    if (!ModuloDatos)
        return;
    // Has to come before the opening of the parameters, since PARAFABR is itself one of the tables
    // that may have to be made.
    CrearTablasQueFalten(kTablasFabricacion);
    if (!AbrirParametros(Parametros))
        return;
    // One row of parameters; a company without it gets the defaults, so
    // that every reader finds them.
    CrearFilaParametros(Parametros, TFaltaParametros::SinFila1, [](TZRBTable& fila) {
        // Switches are kept as the texts "SI" and "NO", and Parametro returns them as such.
        for (const char* campo : {"IncluirGastosEnCostes", "DesactivarNavegador", "Series"})
            fila.FieldByName(QLatin1String(campo))->SetAsString(QStringLiteral("NO"));
        fila.FieldByName(QStringLiteral("GenerarMovimientoMaterial"))->SetAsString(QStringLiteral("SI"));
        fila.FieldByName(QStringLiteral("TarifaPTrabajoEnAlbaran"))->SetAsString(QStringLiteral("Por Defecto"));
    });
}

bool TMDFabricacion::EsRutinaRedefinida(const QString& Nombre)
{
    // The colons on both sides make only whole names match: in ":AB:" the name "A" is not found.
    // In ":A:B:" both names are, since neighbours can share a colon. Upper and lower case count as
    // different.
    return RutinasRedefinidas.contains(u':' + Nombre + u':');
}

TMDFabricacionExt& TMDFabricacion::MDFabricacionExt()
{
    // One object for the whole program, made at the first call and returned by reference so that
    // its functions can be assigned. Until then they are empty.
    static TMDFabricacionExt ext;
    return ext;
}

fw::db::TDbConnection* TMDFabricacion::Conexion() const
{
    // Asked for at each call instead of being kept; the result can be null, which the callers here
    // test before using it.
    return ConexionEmpresaActiva();
}

void TMDFabricacion::AvisarFalloSQL(const fw::db::TDbError& Error)
{
    MensajeAviso(QStringLiteral("Error. No es posible ejecutar la sentencia SQL. Motivo: ") + Error.Text);
}

QString TMDFabricacion::Parametro(const QString& Campo) const
{
    // A closed table, a missing row and an unknown field all give "", so a caller cannot tell them
    // from a parameter left blank.
    if (!Parametros->Active() || Parametros->IsEmpty())
        return QString();
    fw::dataset::TField* f = Parametros->FindField(Campo);
    return f ? f->AsString() : QString();
}

// ---- Progress grades ----

QString TMDFabricacion::GradoAvanceCompra(int NumeroOrden, const QString& Unidad, bool Comercial)
{
    const QString cero = QStringLiteral("0");
    fw::db::TDbConnection* c = Conexion();
    if (NumeroOrden == 0 || Unidad.isEmpty() || !c)
        return cero;
    const QString referencia =
        ReferenciaUnidadOT(Comercial ? QStringLiteral("UC:") : QStringLiteral("UE:"), NumeroOrden, Unidad);
    // The planned quantity (in purchase units for an article bought in
    // another unit), the highest pending and not pending order, and what
    // was reported (material) or received (external work).
    const QString sql =
        Comercial ? QStringLiteral(
            "SELECT U.Cantidad, A.FactorConversionCompra, "
            "(SELECT MAX(NumeroPedido) FROM LPEDIDOC WHERE Destino = ? AND Estado = ?), "
            "(SELECT MAX(NumeroPedido) FROM LPEDIDOC WHERE Destino = ? AND COALESCE(Estado, '') <> ?), "
            "(SELECT SUM(Cantidad) FROM PARTMATF WHERE NumeroOrden = ? AND Unidad = ?) "
            "FROM UDADCOM U LEFT JOIN ARTICULO A ON A.Codigo = U.CodigoArticulo "
            "WHERE U.NumeroOrden = ? AND U.Unidad = ?")
                  : QStringLiteral(
                      "SELECT U.Cantidad, NULL, "
                      "(SELECT MAX(NumeroPedido) FROM LPEDIDOC WHERE Destino = ? AND Estado = ?), "
                      "(SELECT MAX(NumeroPedido) FROM LPEDIDOC WHERE Destino = ? AND COALESCE(Estado, '') <> ?), "
                      "(SELECT SUM(Cantidad) FROM LENTRADA WHERE Destino = ?) "
                      "FROM UDADEXT U WHERE U.NumeroOrden = ? AND U.Unidad = ?");
    // The values follow the question marks of the chosen statement one by one: eight for a
    // commercial unit, whose material is found by order and unit, and seven for an external one,
    // whose receipts are found by the reference alone.
    const QVariantList valores =
        Comercial
            ? QVariantList{referencia, kPendiente, referencia, kPendiente, NumeroOrden, Unidad, NumeroOrden, Unidad}
            : QVariantList{referencia, kPendiente, referencia, kPendiente, referencia, NumeroOrden, Unidad};
    // Stays "0" when the unit has no row or the statement fails.
    QString grado = cero;
    fw::db::TDbError error;
    const bool leido = c->ReadRows(
        sql, valores, 5,
        [&](const QVariant* v) {
            using fw::db::NumeroDeValor;
            double prevista = NumeroDeValor(v[0]);
            const double factor = NumeroDeValor(v[1]);
            // Brings the plan to the unit of what was reported: 10 planned with a factor of 2.5
            // make 25 to reach. A factor of 0 means no conversion; multiplying by it would make
            // any quantity complete.
            if (factor != 0)
                prevista *= factor;
            // The highest order number serves only to know whether such a line exists.
            const bool pendiente = NumeroDeValor(v[2]) != 0;
            // Lines with no Estado count here as not pending, thanks to the COALESCE of the
            // statement; a bare <> would drop them.
            const bool recibido = NumeroDeValor(v[3]) != 0;
            const double hecho = NumeroDeValor(v[4]);
            // Ten reports of 0.1 can add up to 0.9999999999999999 as reals; the tolerance still
            // takes them as the 1 planned.
            const bool completo = hecho >= prevista - kTolerancia;
            const bool nada = std::abs(hecho) < kTolerancia;
            // A pending order rules over the quantity: with 10 planned and 10 done the grade is
            // "2" while one is pending and "3" once none is. A pending order with nothing done and
            // no other order gives "1"; an order no longer pending gives at least "2". With no
            // orders at all, the quantity alone decides: 0 of 10 is "0", 4 is "2" and 10 is "3".
            if (pendiente)
                grado = recibido || !nada ? QStringLiteral("2") : QStringLiteral("1");
            else if (recibido)
                grado = completo ? QStringLiteral("3") : QStringLiteral("2");
            else if (nada)
                grado = cero;
            else
                grado = completo ? QStringLiteral("3") : QStringLiteral("2");
        },
        &error);
    if (!leido)
        AvisarFalloSQL(error);
    return grado;
}

QString TMDFabricacion::GradoAvanceUnidadCOM(int NumeroOrden, const QString& Unidad)
{
    if (NumeroOrden == 0 || Unidad.isEmpty())
        return QStringLiteral("0");
    // Both tests are needed: the name may be listed with no function assigned, and calling an
    // empty std::function throws. The replacement never receives order 0 or an empty unit, which
    // were answered above.
    if (EsRutinaRedefinida(QStringLiteral("GradoAvanceUnidadCOM")) && MDFabricacionExt().GradoAvanceUnidadCOM)
        return MDFabricacionExt().GradoAvanceUnidadCOM(NumeroOrden, Unidad);
    return GradoAvanceCompra(NumeroOrden, Unidad, true);
}

QString TMDFabricacion::GradoAvanceUnidadEXT(int NumeroOrden, const QString& Unidad)
{
    // Unlike the commercial grade, this one has no redefinable version.
    return GradoAvanceCompra(NumeroOrden, Unidad, false);
}

QString TMDFabricacion::GradoAvanceUnidadINT(int NumeroOrden, const QString& Unidad)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return QStringLiteral("0");
    // The highest grade reported on a unit; the empty text when it has no reports, since MAX over
    // no rows is null.
    const auto mayorGrado = [&](const QString& U) {
        return c
            ->Scalar(QStringLiteral("SELECT MAX(GradoAvance) FROM PARTEF WHERE NumeroOrden = ? AND Unidad = ?"),
                     {NumeroOrden, U})
            .toString()
            .trimmed();
    };
    const QString tipo =
        c->Scalar(QStringLiteral("SELECT TipoOperacion FROM UDADINT WHERE NumeroOrden = ? AND Unidad = ?"),
                  {NumeroOrden, Unidad})
            .toString()
            .trimmed();
    QString grado;
    // An ordinary unit takes its own reports; a control unit has its grade worked out from the
    // units it inspects.
    if (tipo.compare(kControl, Qt::CaseInsensitive) != 0) {
        grado = mayorGrado(Unidad);
    } else {
        // The lowest of the inspected units' grades: one without reports
        // (empty) leaves the control unit not started.
        bool primera = true;
        for (const QString& u :
             GetUnidadesDependientes(NumeroOrden, Unidad).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
            const QString g = mayorGrado(u);
            // Grades compare as texts, and the empty one is below any other: "3", "2" give "2",
            // while "3", "", "2" give "" and so "0" at the end. The first unit is taken without
            // comparing, because nothing is lower than the empty text grado starts with.
            if (primera || g < grado)
                grado = g;
            primera = false;
        }
    }
    // Also covers a control unit with no units to inspect.
    return grado.isEmpty() ? QStringLiteral("0") : grado;
}

QString TMDFabricacion::GetUnidadesDependientes(int NumeroOrden, const QString& UnidadControl)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return QString();
    // The next control unit, in text order, closes the range. With units 10, 20 (control), 30, 40,
    // 50 (control) and 60, unit 20 gets 30 and 40, and unit 50 gets 60.
    const QVariant siguiente =
        c->Scalar(QStringLiteral("SELECT MIN(Unidad) FROM UDADINT WHERE NumeroOrden = ? AND TipoOperacion = ? "
                                 "AND Unidad > ?"),
                  {NumeroOrden, kControl, UnidadControl});
    // Without a next control unit every later ordinary unit is inspected.
    const bool conTope = !siguiente.isNull() && !siguiente.toString().isEmpty();
    // The upper limit is added only together with its condition "AND Unidad < ?" below; the two
    // must go on depending on conTope alike.
    QVariantList valores{NumeroOrden, kControl, UnidadControl};
    if (conTope)
        valores << siguiente.toString();
    QStringList unidades;
    fw::db::TDbError error;
    // COALESCE keeps the units with no TipoOperacion as ordinary ones; a comparison with null
    // would leave them out.
    if (!c->ReadRows(
            QStringLiteral("SELECT Unidad FROM UDADINT WHERE NumeroOrden = ? "
                           "AND COALESCE(TipoOperacion, '') <> ? AND Unidad > ?")
                + (conTope ? QStringLiteral(" AND Unidad < ?") : QString()) + QStringLiteral(" ORDER BY Unidad"),
            valores, 1, [&](const QVariant* v) { unidades << v[0].toString(); }, &error))
        AvisarFalloSQL(error);
    return unidades.join(QStringLiteral("\r\n"));
}

// ---- Real dates ----

QDateTime TMDFabricacion::FechaSQL(const QString& Sql, const QVariantList& Valores)
{
    // Runs a statement that yields a single date. The callers use MIN or MAX, which give null when
    // no row matches, and test the result with isValid.
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return QDateTime();
    fw::db::TDbError error;
    const QVariant v = c->Scalar(Sql, Valores, &error);
    if (error.IsError())
        AvisarFalloSQL(error);
    return fw::db::FechaDeValor(v);
}

QDateTime TMDFabricacion::FechaInicioRealUnidadCOM(int NumeroOrden, const QString& Unidad)
{
    // The earlier of the first order line and the first material report,
    // whichever exist.
    const QDateTime pedido = FechaSQL(QStringLiteral("SELECT MIN(Fecha) FROM LPEDIDOC WHERE Destino = ?"),
                                      {ReferenciaUnidadOT(QStringLiteral("UC:"), NumeroOrden, Unidad)});
    const QDateTime material = FechaSQL(
        QStringLiteral("SELECT MIN(Fecha) FROM PARTMATF WHERE NumeroOrden = ? AND Unidad = ?"), {NumeroOrden, Unidad});
    return LaMenor(pedido, material);
}

QDateTime TMDFabricacion::FechaFinalRealUnidadCOM(int NumeroOrden, const QString& Unidad)
{
    const QString referencia = ReferenciaUnidadOT(QStringLiteral("UC:"), NumeroOrden, Unidad);
    // The date of a receipt is in its header, so the path goes from the order line to its receipt
    // lines and from these to ENTRADA. Order lines not yet received drop out of the joins.
    const QDateTime recepcion = FechaSQL(
        QStringLiteral("SELECT MAX(E.Fecha) FROM LPEDIDOC P INNER JOIN LENTRADA L ON L.NumeroPedido = P.NumeroPedido "
                       "AND L.LineaPedido = P.Linea INNER JOIN ENTRADA E ON E.NumeroRegistro = L.NumeroRegistro "
                       "WHERE P.Destino = ?"),
        {referencia});
    const QDateTime material = FechaSQL(
        QStringLiteral("SELECT MAX(Fecha) FROM PARTMATF WHERE NumeroOrden = ? AND Unidad = ?"), {NumeroOrden, Unidad});
    const QDateTime fin = LaMayor(recepcion, material);
    // The delivery date of the order lines stands in only when there is neither a receipt nor a
    // material report.
    if (fin.isValid())
        return fin;
    return FechaSQL(QStringLiteral("SELECT MAX(FechaEntrega) FROM LPEDIDOC WHERE Destino = ?"), {referencia});
}

QDateTime TMDFabricacion::FechaInicioRealUnidadEXT(int NumeroOrden, const QString& Unidad)
{
    // Only order lines count for the start of an external unit; material reports are not looked
    // at.
    return FechaSQL(QStringLiteral("SELECT MIN(Fecha) FROM LPEDIDOC WHERE Destino = ?"),
                    {ReferenciaUnidadOT(QStringLiteral("UE:"), NumeroOrden, Unidad)});
}

QDateTime TMDFabricacion::FechaFinalRealUnidadEXT(int NumeroOrden, const QString& Unidad)
{
    const QString referencia = ReferenciaUnidadOT(QStringLiteral("UE:"), NumeroOrden, Unidad);
    const QDateTime recepcion = FechaSQL(
        QStringLiteral("SELECT MAX(E.Fecha) FROM LPEDIDOC P INNER JOIN LENTRADA L ON L.NumeroPedido = P.NumeroPedido "
                       "AND L.LineaPedido = P.Linea INNER JOIN ENTRADA E ON E.NumeroRegistro = L.NumeroRegistro "
                       "WHERE P.Destino = ?"),
        {referencia});
    // As for commercial units, the delivery date of the order lines is the fallback, but here
    // receipts alone come before it.
    if (recepcion.isValid())
        return recepcion;
    return FechaSQL(QStringLiteral("SELECT MAX(FechaEntrega) FROM LPEDIDOC WHERE Destino = ?"), {referencia});
}

QDateTime TMDFabricacion::FechaInicioRealUnidadINT(int NumeroOrden, const QString& Unidad)
{
    return FechaSQL(QStringLiteral("SELECT MIN(Fecha) FROM PARTEF WHERE NumeroOrden = ? AND Unidad = ?"),
                    {NumeroOrden, Unidad});
}

QDateTime TMDFabricacion::FechaFinalRealUnidadINT(int NumeroOrden, const QString& Unidad)
{
    // The start of the latest report, not its end.
    return FechaSQL(QStringLiteral("SELECT MAX(Fecha) FROM PARTEF WHERE NumeroOrden = ? AND Unidad = ?"),
                    {NumeroOrden, Unidad});
}

void TMDFabricacion::UltimaFechaOperario(int CodigoOperario, QDateTime& Fecha, QDateTime& Hora)
{
    // Cleared first, so that without a connection, without reports or after a failure the caller
    // does not keep the values it passed in.
    Fecha = QDateTime();
    Hora = QDateTime();
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return;
    // Reports without an end come after those with one, on both engines.
    fw::db::TDbError error;
    // Among reports ending on the same day the latest time wins, and for equal times the highest
    // NumeroParte, so the choice does not depend on the engine's row order. LIMIT 1 leaves a
    // single row, or none.
    if (!c->ReadRows(
            QStringLiteral("SELECT FechaFinal, HoraFinal FROM PARTEF WHERE CodigoOperario = ? "
                           "ORDER BY CASE WHEN FechaFinal IS NULL THEN 0 ELSE 1 END DESC, FechaFinal DESC, "
                           "CASE WHEN HoraFinal IS NULL THEN 0 ELSE 1 END DESC, HoraFinal DESC, "
                           "NumeroParte DESC LIMIT 1"),
            {CodigoOperario}, 2,
            [&](const QVariant* v) {
                // Day and time come from separate columns and are returned apart; a report can
                // have the first without the second.
                Fecha = fw::db::FechaDeValor(v[0]);
                Hora = fw::db::FechaDeValor(v[1]);
            },
            &error))
        AvisarFalloSQL(error);
}
