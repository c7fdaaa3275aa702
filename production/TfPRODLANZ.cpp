// The launch of a work order: its header and number, the kinds of launch,
// the tree of independent orders and the follow-ups (a generic route's
// article, the customer-order lines served, document responsibility).
#include "production/TfPRODLANZ.h"

#include "data/ContextoDatos.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDatabase.h"
#include "helpers/Mensajes.h"
#include "platform/db/DbConnection.h"
#include "platform/db/InsercionFilas.h"
#include "platform/db/ValoresLeidos.h"
#include "production/TMDProduccion.h"
#include "warehouse/TMDAlmacen.h"
#include "warehouse/TOutline.h"

#include <algorithm>
#include <memory>

namespace tfPRODLANZ {

// These texts are compared whole and case-sensitively with the status and launch type passed in,
// so a different spelling falls through to the ordinary single-order launch.
const QString kReservada = QStringLiteral("Reservada");
const QString kIndependientes = QStringLiteral("Ordenes Independientes");
const QString kNivelInmediato = QStringLiteral("Nivel Inmediato");
// Marks a route of the form "Generica:article;route". It is searched for anywhere in the route
// text, and what follows the first colon is split at the semicolon.
const QString kGenerica = QStringLiteral("Generica:");
// Another user taking the number between the reading and the insert is met
// by trying again; a clash that repeats past this many tries is no clash.
constexpr int kIntentosNumeroOrden = 100;

// A customer-order reference "register/line" as two numbers; false when
// either part is not a whole number.
bool LineaPedido(const QString& Referencia, int& Registro, int& Linea)
{
    const QStringList partes = Referencia.trimmed().split(QLatin1Char('/'));
    if (partes.size() != 2)
        return false;
    bool r = false, l = false;
    Registro = partes.at(0).trimmed().toInt(&r);
    Linea = partes.at(1).trimmed().toInt(&l);
    return r && l;
}

} // namespace tfPRODLANZ

using namespace tfPRODLANZ;

// Both trees belong to this object, which deletes them in its destructor; the accessors lend
// references that must not outlive it.
TfPRODLANZ::TfPRODLANZ() : outline1(new TOutline), outline2(new TOutline) { }

TfPRODLANZ::~TfPRODLANZ()
{
    delete outline1;
    delete outline2;
}

TOutline& TfPRODLANZ::Outline1()
{
    return *outline1;
}

TOutline& TfPRODLANZ::Outline2()
{
    return *outline2;
}

// A module set on the engine goes before the application's global one. The result can be null, so
// LanzamientoOrden tests it before optimising.
TMDProduccion* TfPRODLANZ::Produccion() const
{
    return produccion ? produccion : MDProduccion;
}

TMDAlmacen* TfPRODLANZ::Almacen() const
{
    return produccion ? produccion->Almacen() : MDAlmacen;
}

// One engine serves all callers of this function and lives until the program ends. Its members
// therefore survive from one launch to the next, which is why LanzamientoOrden resets them first.
TfPRODLANZ* fPRODLANZ()
{
    static TfPRODLANZ motor;
    return &motor;
}

// Never returns: the exception unwinds to LanzamientoOrden, which rolls the transaction back. An
// empty text aborts without a message, for cases where the user has already answered a question.
void TfPRODLANZ::Abortar(const QString& Texto)
{
    if (!Texto.isEmpty())
        MensajeAviso(Texto);
    throw TAbortoLanzamiento();
}

// Takes the value from the row with the highest IdRegistro. Table and field are joined into the
// statement as they come, so they must be names fixed in the code, as in the calls here.
QString TfPRODLANZ::ParametroTexto(const QString& Tabla, const QString& Campo)
{
    return c
        ->Scalar(QStringLiteral("SELECT ") + Campo + QStringLiteral(" FROM ") + Tabla
                 + QStringLiteral(" ORDER BY IdRegistro DESC LIMIT 1"))
        .toString()
        .trimmed();
}

int TfPRODLANZ::IntervaloSecuencia()
{
    return intervalo;
}

// Runs the launch as one transaction. It loads the request into members, settles dates, warehouse
// and number, writes the order or the tree of orders, then does the follow-ups and commits. True
// comes back only after the commit; on an abort nothing of the order stays in the database. The
// helpers read their input from the members, so two launches cannot overlap on one object.
bool TfPRODLANZ::LanzamientoOrden(const QString& OrigenLlamada, int NumeroOrden, const QString& TipoLanzamiento,
                                  const QString& TipoOrden, const QString& Descripcion, const QString& CodigoArticulo,
                                  int CodigoCliente, double Cantidad, const QString& NumeroPedido,
                                  const QDateTime& FechaOrden, const QDateTime& FechaEntrega,
                                  const QDateTime& FechaInicioPrevista, const QString& CodigoRuta,
                                  const QString& Version, const QString& NumeroLote,
                                  const QString& NumerosLoteReservados, bool IncluirEstructurasVariables,
                                  bool OptimizarComponentes, const QString& Situacion, const QString& CodigoAlmacen,
                                  const QString& Observaciones, int& NuevoNumeroOrden)
{
    // Cleared before the first possible return, so a caller never sees the number or the refusal
    // of an earlier launch.
    NuevoNumeroOrden = 0;
    LanzamientoRehusado = false;
    if (produccion) {
        c = produccion->Conexion();
    } else {
        c = ConexionEmpresaActiva();
    }
    if (!c)
        return false;
    // The same flag governs the "ON" here and the "OFF" at the end, so that the progress window is
    // closed exactly when it was opened.
    const bool progreso = !LanzamientoOrdenSinMensajeProgreso && ModuloDatos;
    if (progreso)
        ModuloDatos->MensajeProgreso(QStringLiteral("ON"), QStringLiteral("Lanzamiento de orden de fabricación"),
                                     QStringLiteral("Lanzando..."), QString());

    // Routes read by an earlier launch may have changed since.
    LimpiarLecturas();
    // The lists belong to the engine, not to the call: rows an aborted launch left in them must
    // not end up in this order.
    cambios.clear();
    filasComponentes.clear();
    filasOperaciones.clear();
    filasAlternativas.clear();
    inspeccionesPendientes.clear();
    OrigenLLamadaVar = OrigenLlamada;
    TipoLanzamientoVar = NoNulo(TipoLanzamiento);
    TipoOrdenVar = NoNulo(TipoOrden);
    DescripcionVar = NoNulo(Descripcion);
    ObservacionesVar = NoNulo(Observaciones);
    CodigoClienteVar = CodigoCliente;
    CantidadVar = Cantidad;
    NumeroPedidoVar = NoNulo(NumeroPedido);
    FechaOrdenVar = FechaOrden;
    FechaInicioPrevistaVar = FechaInicioPrevista;
    SituacionVar = NoNulo(Situacion);
    VersionVar = NoNulo(Version);
    NumeroLoteVar = NoNulo(NumeroLote);
    NumerosLoteReservadosVar = NoNulo(NumerosLoteReservados);
    CodigoAlmacenVar = NoNulo(CodigoAlmacen);
    IncluirEstructurasVariablesVar = IncluirEstructurasVariables;
    // The article and route as requested are kept apart from the working pair below, which a
    // generic route replaces. RedefinirOrdenGenerica needs the requested article at the end.
    CodigoArticuloOrigenVar = NoNulo(CodigoArticulo);
    CodigoRutaOrigenVar = NoNulo(CodigoRuta);
    CodigoArticuloVar = NoNulo(CodigoArticulo);
    CodigoRutaVar = NoNulo(CodigoRuta);
    const bool generica = CodigoRuta.contains(kGenerica);
    if (generica) {
        // With "Generica:ART1;R2", resto is "ART1;R2": the structure and operations are then taken
        // from article ART1 by route R2. Further colons stay in the text, since the section runs
        // from the first one to the end.
        const QString resto = CodigoRuta.section(QLatin1Char(':'), 1);
        CodigoArticuloVar = NoNulo(resto.section(QLatin1Char(';'), 0, 0));
        CodigoRutaVar = NoNulo(resto.section(QLatin1Char(';'), 1, 1));
    }

    bool lanzada = false;
    if (!c->BeginTransaction()) {
        MensajeAviso(QStringLiteral("¡ No se ha podido lanzar la orden !"));
    } else {
        try {
            // The production warehouse is only a default: it applies when warehouse control is on
            // and the caller named none.
            if (ParametroTexto(QStringLiteral("PARAALMA"), QStringLiteral("ControlAlmacenes")) == QLatin1String("SI")
                && CodigoAlmacenVar.isEmpty())
                CodigoAlmacenVar =
                    NoNulo(ParametroTexto(QStringLiteral("PARAALMA"), QStringLiteral("AlmacenProduccion")));
            // Uses the requested article, not CodigoArticuloVar, so an order by a generic route is
            // described as what is really being made.
            if (DescripcionVar.isEmpty())
                DescripcionVar = NoNulo(DescripcionArticulo(CodigoArticulo));
            // Without a delivery date there is no due date to move back.
            const int seguridad = static_cast<int>(fw::db::NumeroDeValor(
                ParametroTexto(QStringLiteral("PARAPROD"), QStringLiteral("DiasSeguridadFEntregaOF"))));
            // The order falls due some calendar days ahead of the delivery: with 5 safety days, a
            // delivery on the 20th gives the 15th.
            FechaEntregaVar = FechaEntrega.isValid() ? FechaEntrega.addDays(-seguridad) : QDateTime();
            intervalo = static_cast<int>(fw::db::NumeroDeValor(
                ParametroTexto(QStringLiteral("PARAPROD"), QStringLiteral("IntervaloSecuencia"))));
            // Zero or a negative step would not move the operation sequence forward, so 10 is used
            // instead.
            if (intervalo <= 0)
                intervalo = 10;
            generarInspecciones =
                ParametroTexto(QStringLiteral("PARACALI"), QStringLiteral("GenerarInfInspOF")) == QLatin1String("SI");
            LeerCambiosPedido();

            // InsertarCabecera reads this when the number is taken: a typed number moves up one at
            // a time with a notice, a proposed one moves on silently.
            NumeroTecleado = NumeroOrden != 0;
            // With 57 as the highest number, 58 is proposed. Nothing is reserved by this reading;
            // the number is settled only when the header is inserted.
            NumeroOrdenVar = NumeroOrden != 0 ? NumeroOrden
                                              : static_cast<int>(fw::db::NumeroDeValor(
                                                    c->Scalar(QStringLiteral("SELECT MAX(Numero) FROM ORDEN"))))
                                                    + 1;
            if (progreso)
                ModuloDatos->MensajeProgreso(
                    QString(), QStringLiteral("Lanzamiento de orden de fabricación"),
                    QStringLiteral("Numero Orden Fabricación...") + QString::number(NumeroOrdenVar), QString());

            int numero = 0;
            // A reserved order takes the first branch even if independent orders were asked for,
            // because it consists of a header alone.
            if (SituacionVar == kReservada || TipoLanzamientoVar != kIndependientes)
                numero = GrabarOrden(0);
            else
                numero = LanzarOrdenesIndependientes();
            // Zero comes from LanzarOrdenesIndependientes when the main article itself gives no
            // order; the launch then ends without a message.
            if (numero == 0)
                Abortar();
            // Has to come before the follow-ups: the updates of a generic route, for instance,
            // reach only rows already in the tables.
            EscribirFilas();
            if (OptimizarComponentes && SituacionVar != kReservada && TipoLanzamientoVar != kIndependientes
                && Produccion())
                Produccion()->OptimizarComponentesOF(QString::number(numero), QString(), progreso);
            if (generica)
                RedefinirOrdenGenerica(numero);
            if (!NumeroPedidoVar.isEmpty())
                VincularLineasPedido(numero);
            // Only an independent launch leaves order numbers in outline1; GrabarOrden fills it
            // with the nodes of the structure, whose texts are no keys of ORDEN.
            if (SituacionVar != kReservada && TipoLanzamientoVar == kIndependientes && ModuloDatos
                && HayResponsabilidadQueCopiar()) {
                // Each order of the tree takes the document responsibility
                // of the order it hangs from.
                TOutline& arbol = *outline1;
                // Items count from 1 and a parent stands before its children, so a parent has
                // received its own responsibility before it passes it on. An order 59 under 58
                // copies from "58|" to "59|"; the main order copies from "|".
                for (int i = 1; i <= arbol.ItemsCount(); ++i) {
                    const int padre = arbol.Parent(i);
                    ModuloDatos->AsignaResponsabilidadDocumental(
                        QStringLiteral("ORDEN"), padre == 0 ? QStringLiteral("|") : arbol.Text(padre) + u'|',
                        QStringLiteral("ORDEN"), arbol.Text(i) + u'|');
                }
            }
            // A failed commit takes the same way out as any other abort: a warning, then the
            // rollback below.
            if (!c->Commit())
                Abortar(QStringLiteral("¡ No se ha podido lanzar la orden !"));
            // Handed out only once the commit has succeeded, so a number other than 0 stands for
            // an order that exists.
            NuevoNumeroOrden = numero;
            lanzada = true;
        } catch (const TAbortoLanzamiento&) {
            c->Rollback();
        }
    }
    if (progreso)
        ModuloDatos->MensajeProgreso(QStringLiteral("OFF"), QString(), QString(), QString());
    return lanzada;
}

// Writes one order: the header first, because inserting it settles the number, then the components
// and operations of its structure. A reserved order stops after the header and is not asked about
// missing operations.
int TfPRODLANZ::GrabarOrden(int OrdenPrincipal)
{
    if (SituacionVar != kReservada) {
        if (OperacionesRuta(CodigoArticuloVar, CodigoRutaVar).isEmpty()) {
            QString respuesta;
            MensajeConfirmacion(QStringLiteral("¡El Artículo ") + CodigoArticuloVar
                                    + QStringLiteral(" no tiene definidas operaciones!. ¿Desea lanzar la Orden?"),
                                QStringLiteral("NO"), respuesta);
            // Anything but "SI" counts as a refusal. LanzamientoRehusado lets the caller tell the
            // user's own refusal from a failure.
            if (respuesta != QLatin1String("SI")) {
                LanzamientoRehusado = true;
                Abortar();
            }
        }
    }
    // A version given for the launch goes before the one of the route.
    QString version = VersionVar;
    if (version.isEmpty())
        version = VersionRuta(CodigoArticuloVar, CodigoRutaVar);
    const int numero = InsertarCabecera(OrdenPrincipal, version);
    if (SituacionVar == kReservada)
        return numero;

    QList<TNodo> nodos;
    ConstruirEstructura(nodos, CodigoArticuloVar, CodigoRutaVar);
    CalcularAcumulados(nodos);
    PasarAOutline(nodos, *outline1);

    SecuenciaOperaciones = 0;
    // Every manufactured node of the tree, or the root alone; a
    // sub-assembly met again is written once, its quantities added.
    QList<int> escritos;
    // Article and route are joined by a separator so that "AB" with "C" and "A" with "BC" stay
    // different keys; lower case makes codes differing only in case count as one.
    QSet<QString> vistos;
    // Node numbers start at 1 while the list starts at 0, hence the i - 1. "Nivel Inmediato" stops
    // at the root, node 1.
    const int ultimo = TipoLanzamientoVar == kNivelInmediato ? 1 : static_cast<int>(nodos.size());
    for (int i = 1; i <= ultimo; ++i) {
        const TNodo& n = nodos.at(i - 1);
        // A leaf has no components to write. The root passes even without children, since its
        // operations still belong to the order.
        if (i != 1 && n.Hijos.isEmpty())
            continue;
        // Noted before the test for repeats: GrabarOperaciones receives every occurrence of a
        // sub-assembly, while GrabarComponentes is called for the first one only.
        escritos << i;
        const QString clave = n.Articulo.toLower() + u'\x1f' + n.Ruta.toLower();
        if (vistos.contains(clave))
            continue;
        vistos.insert(clave);
        GrabarComponentes(nodos, i);
    }
    GrabarOperaciones(nodos, escritos);
    return numero;
}

// The order of these 18 columns must match the values of ValoresCabecera one by one; a column
// added here needs its value at the same place there.
const QStringList& TfPRODLANZ::ColumnasCabecera()
{
    static const QStringList columnas{
        QStringLiteral("Numero"),       QStringLiteral("TipoOrden"),     QStringLiteral("Descripcion"),
        QStringLiteral("Observaciones"), QStringLiteral("CodigoArticulo"), QStringLiteral("CodigoCliente"),
        QStringLiteral("Cantidad"),     QStringLiteral("NumeroPedido"),  QStringLiteral("Fecha"),
        QStringLiteral("FechaEntrega"), QStringLiteral("FechaInicioPrevista"), QStringLiteral("Situacion"),
        QStringLiteral("CodigoRuta"),   QStringLiteral("OrdenPrincipal"), QStringLiteral("CodigoAlmacen"),
        QStringLiteral("Version"),      QStringLiteral("NumeroLote"),    QStringLiteral("NumerosLoteReservados")};
    return columnas;
}

// Takes the current working members, so article, route, quantity and number must be set before the
// call. An OrdenPrincipal of 0 marks a main order, and only that one carries the lot numbers;
// orders hanging from it get empty texts.
QVariantList TfPRODLANZ::ValoresCabecera(int OrdenPrincipal, const QString& VersionOrden) const
{
    const bool principal = OrdenPrincipal == 0;
    // A missing date becomes a null that still has the date type, so the column is left without a
    // value rather than given an invalid date.
    const auto fecha = [](const QDateTime& Fecha) {
        return Fecha.isValid() ? QVariant(Fecha) : QVariant(QMetaType::fromType<QDateTime>());
    };
    return {NumeroOrdenVar,
            TipoOrdenVar,
            DescripcionVar.left(40),
            ObservacionesVar,
            CodigoArticuloVar,
            CodigoClienteVar,
            CantidadVar,
            NumeroPedidoVar,
            fecha(FechaOrdenVar),
            fecha(FechaEntregaVar),
            fecha(FechaInicioPrevistaVar),
            SituacionVar.isEmpty() ? QStringLiteral("Abierta") : SituacionVar,
            CodigoRutaVar,
            OrdenPrincipal,
            CodigoAlmacenVar,
            VersionOrden,
            principal ? NumeroLoteVar : QString(),
            principal ? NumerosLoteReservadosVar : QString()};
}

// Inserts the header and returns the number it finally got, which NumeroOrdenVar then holds too.
// The insert itself detects a taken number, and the values are built again on each try so that
// they carry the new one.
int TfPRODLANZ::InsertarCabecera(int OrdenPrincipal, const QString& VersionOrden)
{
    const bool principal = OrdenPrincipal == 0;
    QStringList marcas;
    for (qsizetype i = 0; i < ColumnasCabecera().size(); ++i)
        marcas << QStringLiteral("?");
    const QString sql = QStringLiteral("INSERT INTO ORDEN (") + ColumnasCabecera().join(QStringLiteral(", "))
                        + QStringLiteral(") VALUES (") + marcas.join(QStringLiteral(", ")) + u')';
    for (int intento = 0; intento < kIntentosNumeroOrden; ++intento) {
        const fw::db::TDbResult r = c->Exec(sql, ValoresCabecera(OrdenPrincipal, VersionOrden));
        if (r.Ok())
            return NumeroOrdenVar;
        // Only a key clash can be cured by another number; any other error would repeat, so it
        // ends the launch with its reason.
        if (r.Error.Class != fw::db::TDbErrorClass::KeyViolation)
            Abortar(QStringLiteral("¡ No se ha podido lanzar la orden ! Motivo: ") + r.Error.Text);
        if (principal && NumeroTecleado) {
            // A number the user typed moves up to the next one, and he is
            // told of each.
            ++NumeroOrdenVar;
            MensajeInformacion(QStringLiteral("La orden será reasignada con el número: ")
                               + QString::number(NumeroOrdenVar));
        } else {
            // The number always goes forward. If 58 is taken and the highest is now 60, the next
            // try is 61; if the reading still shows 57, the first term gives 59 and the same
            // number is not tried again.
            NumeroOrdenVar = std::max(
                NumeroOrdenVar + 1,
                static_cast<int>(fw::db::NumeroDeValor(c->Scalar(QStringLiteral("SELECT MAX(Numero) FROM ORDEN"))))
                    + 1);
        }
    }
    // Reached when every try has clashed. Abortar throws, so no value needs returning here.
    Abortar(QStringLiteral("¡ No se ha podido lanzar la orden !"));
}

// Launches one order for each node that is manufactured, linked to the order of its parent node,
// and returns the main order's number or 0 if there is none. It decides which nodes become orders,
// writes the headers, then the components and operations, and finally leaves the tree of order
// numbers in outline1.
int TfPRODLANZ::LanzarOrdenesIndependientes()
{
    // The whole structure is built once; each order's rows come from its
    // node and the node's children in it.
    QList<TNodo> todos;
    ConstruirEstructura(todos, CodigoArticuloVar, CodigoRutaVar);
    CalcularAcumulados(todos);
    PasarAOutline(todos, *outline2);

    // The loops below overwrite these members with each node's data. They are put back at the end
    // because LanzamientoOrden goes on using them, above all the launch type.
    const double pedida = CantidadVar;
    const QString tipo = TipoLanzamientoVar;
    const QString articulo = CodigoArticuloVar, ruta = CodigoRutaVar;
    TipoLanzamientoVar = kNivelInmediato;
    // The nodes that become orders, in the tree's order; one without
    // operations is launched only when the user says so.
    QList<int> nodosOrden;
    for (int i = 1; i <= todos.size(); ++i) {
        const TNodo& q = todos.at(i - 1);
        // A node with operations becomes an order even as a leaf. Without operations, a leaf is
        // just a material and is passed over, while a node with children needs the user's consent.
        if (!OperacionesRuta(q.Articulo, q.Ruta).isEmpty()) {
            nodosOrden << i;
            continue;
        }
        if (q.Hijos.isEmpty())
            continue;
        QString respuesta;
        MensajeConfirmacion(QStringLiteral("¡El Artículo ") + q.Articulo
                                + QStringLiteral(" no tiene definidas operaciones!. ¿Desea lanzar la Orden?"),
                            QStringLiteral("NO"), respuesta);
        if (respuesta != QLatin1String("SI")) {
            LanzamientoRehusado = true;
            Abortar();
        }
        nodosOrden << i;
    }
    // The other orders hang from the root, so without node 1 there is no launch. Article and route
    // need no restoring here, as aOrden has not run yet.
    if (nodosOrden.isEmpty() || nodosOrden.first() != 1) {
        CantidadVar = pedida;
        TipoLanzamientoVar = tipo;
        return 0;
    }
    // Makes a node the current article and returns its version. The quantity starts from pedida,
    // not from CantidadVar, which the previous call has changed: an Acumulado of 2 with 10 units
    // ordered gives 20.
    const auto aOrden = [&](int Indice) {
        const TNodo& q = todos.at(Indice - 1);
        CodigoArticuloVar = q.Articulo;
        CodigoRutaVar = q.Ruta;
        CantidadVar = q.Acumulado * pedida;
        return VersionVar.isEmpty() ? VersionRuta(q.Articulo, q.Ruta) : VersionVar;
    };

    // The headers, numbered on from the main order, many a statement; from
    // a number another station took meanwhile on, one at a time, each
    // moving on to a free number as a single order does.
    QList<int> ordenDe(todos.size(), 0);
    QList<QVariantList> cabeceras;
    const int primero = NumeroOrdenVar;
    // With 58 as first number, three orders get 58, 59 and 60. ordenDe is indexed by node and
    // stays 0 for nodes that give no order. A parent's number is ready when its child needs it:
    // parents come earlier, and a node with children has either become an order or aborted the
    // launch.
    for (int k = 0; k < nodosOrden.size(); ++k) {
        const int i = nodosOrden.at(k);
        const QString version = aOrden(i);
        NumeroOrdenVar = primero + k;
        ordenDe[i - 1] = NumeroOrdenVar;
        const int padre = todos.at(i - 1).Padre;
        cabeceras << ValoresCabecera(padre == 0 ? 0 : ordenDe.at(padre - 1), version);
    }
    // Stays negative when all headers went in; otherwise it is the position of the first one not
    // written, and those before it are kept.
    qsizetype fallida = -1;
    const fw::db::TDbResult escritas = fw::db::InsertarFilas(*c, QStringLiteral("ORDEN"), ColumnasCabecera(), cabeceras,
                                                             fallida);
    if (fallida >= 0) {
        if (escritas.Error.Class != fw::db::TDbErrorClass::KeyViolation)
            Abortar(QStringLiteral("¡ No se ha podido lanzar la orden ! Motivo: ") + escritas.Error.Text);
        NumeroOrdenVar = ordenDe.at(nodosOrden.at(fallida) - 1);
        // If 59 of 58, 59 and 60 is taken, 58 stands and 59 moves on, say to 60; the next order
        // then starts from 61. Parent numbers are read again from ordenDe, so children follow a
        // parent that has been renumbered.
        for (qsizetype k = fallida; k < nodosOrden.size(); ++k) {
            const int i = nodosOrden.at(k);
            const QString version = aOrden(i);
            const int padre = todos.at(i - 1).Padre;
            ordenDe[i - 1] = InsertarCabecera(padre == 0 ? 0 : ordenDe.at(padre - 1), version);
            NumeroOrdenVar = ordenDe.at(i - 1) + 1;
        }
    }

    // Each order's components and operations: those of its node, the
    // node's children its parts and sub-assemblies.
    for (const int i : std::as_const(nodosOrden)) {
        // Called for what it sets, article, route and quantity; the version is already in the
        // header.
        aOrden(i);
        NumeroOrdenVar = ordenDe.at(i - 1);
        const TNodo& q = todos.at(i - 1);
        QList<TNodo> nodos;
        if (q.Hijos.isEmpty()) {
            // A node the tree did not open (a part with a route of its
            // own) is opened as the order's own article would be.
            ConstruirEstructura(nodos, q.Articulo, q.Ruta);
        } else {
            // The node and its direct children are copied into a small tree of two levels, with
            // the node as root. Links to the big tree are cut, since its positions mean nothing
            // here.
            TNodo raiz = q;
            raiz.Padre = 0;
            raiz.Nivel = 1;
            raiz.Texto = q.Articulo + u';' + q.Ruta;
            raiz.Hijos.clear();
            nodos << raiz;
            for (const int h : q.Hijos) {
                TNodo hijo = todos.at(h - 1);
                hijo.Padre = 1;
                hijo.Nivel = 2;
                hijo.Hijos.clear();
                nodos << hijo;
                // The size after adding is the child's position counted from 1: the first child is
                // number 2.
                nodos[0].Hijos << static_cast<int>(nodos.size());
            }
        }
        // Worked out anew from the small root. CantidadVar already includes the node's own
        // Acumulado, so keeping the figures copied from the big tree would count it twice.
        CalcularAcumulados(nodos);
        // Operation numbering starts again in each order.
        SecuenciaOperaciones = 0;
        GrabarComponentes(nodos, 1);
        GrabarOperaciones(nodos, {1});
    }
    CantidadVar = pedida;
    TipoLanzamientoVar = tipo;
    CodigoArticuloVar = articulo;
    CodigoRutaVar = ruta;
    const int principal = ordenDe.at(0);

    // The tree of the orders written, from the main one.
    outline1->Clear();
    // Maps an order number to its item in outline1. The items differ from the node positions
    // because nodes without an order are left out.
    QHash<int, int> indice;
    for (int i = 1; i <= todos.size(); ++i) {
        const int numero = ordenDe.at(i - 1);
        if (numero == 0)
            continue;
        const int padre = todos.at(i - 1).Padre;
        const int item = padre == 0 ? outline1->Add(QString::number(numero))
                                    : outline1->AddChild(indice.value(ordenDe.at(padre - 1)), QString::number(numero));
        indice.insert(numero, item);
    }
    return principal;
}

// Spares the copying for each order when there is nothing to copy. LanzamientoOrden calls it only
// after testing ModuloDatos, which is used here without a check, and once outline1 holds the new
// numbers.
bool TfPRODLANZ::HayResponsabilidadQueCopiar()
{
    // An order passes on only what it has: the tree's copies start from
    // the main order's source ("|") or from rows already kept under one of
    // the new numbers. When none of those keys has a row, no copy would
    // write anything. Keys are searched in both of their forms ("7" and
    // "7|"), whatever the table, and a failed read answers true.
    QStringList claves{QStringLiteral(""), QStringLiteral("|")};
    for (int i = 1; i <= outline1->ItemsCount(); ++i)
        claves << outline1->Text(i) << outline1->Text(i) + u'|';
    const QString tabla = ModuloDatos->NombreTablaReal(QStringLiteral("RESPDOC"));
    constexpr qsizetype kClavesSentencia = 1024;
    // Keys go in groups to keep a statement from growing with the tree: 999 orders give 2000 keys,
    // read as 1024 and 976. The first group with a match ends the search.
    for (qsizetype desde = 0; desde < claves.size(); desde += kClavesSentencia) {
        QVariantList valores;
        for (qsizetype i = desde; i < std::min(claves.size(), desde + kClavesSentencia); ++i)
            valores << claves.at(i);
        const QString lista = fw::db::ListaValores(valores);
        // The three table names go in front because their marks come first in the statement. The
        // list of marks was made before, so it covers the keys alone.
        valores = QVariantList{QStringLiteral("ORDEN"), QStringLiteral("Orden"), QStringLiteral("orden")} + valores;
        // Starts as true so that a reading that delivers no row leads to copying rather than to
        // skipping it.
        bool hay = true;
        if (!c->ReadRows(QStringLiteral("SELECT COUNT(*) FROM ") + tabla
                             + QStringLiteral(" WHERE NombreTabla IN (?, ?, ?) AND ClaveTabla IN (") + lista + u')',
                         valores, 1, [&](const QVariant* v) { hay = fw::db::NumeroDeValor(v[0]) > 0; }))
            return true;
        if (hay)
            return true;
    }
    return false;
}

// The order was written under the article that lends its route; here the requested article takes
// its place. If ART1 lends the route to ART9, the header becomes ART9, and so do the operations
// and components filed under ART1, while those of sub-assemblies keep their own codes.
void TfPRODLANZ::RedefinirOrdenGenerica(int NumeroOrden)
{
    if (!c->Exec(QStringLiteral("UPDATE ORDEN SET CodigoArticulo = ? WHERE Numero = ?"),
                 {CodigoArticuloOrigenVar, NumeroOrden})
             .Ok())
        Abortar(QStringLiteral("Error redefiniendo la Orden"));
    if (!c->Exec(
              QStringLiteral("UPDATE OORDEN SET CodigoComponente = ? WHERE NumeroOrden = ? AND CodigoComponente = ?"),
              {CodigoArticuloOrigenVar, NumeroOrden, CodigoArticuloVar})
             .Ok())
        Abortar(QStringLiteral("Error redefiniendo las Operaciones de la Orden"));
    if (!c->Exec(QStringLiteral("UPDATE CORDEN SET CodigoArticulo = ? WHERE NumeroOrden = ? AND CodigoArticulo = ?"),
                 {CodigoArticuloOrigenVar, NumeroOrden, CodigoArticuloVar})
             .Ok())
        Abortar(QStringLiteral("Error redefiniendo los Componentes de la Orden"));
}

void TfPRODLANZ::VincularLineasPedido(int NumeroOrden)
{
    for (const QString& item : NumeroPedidoVar.split(QLatin1Char(','))) {
        if (item.trimmed().isEmpty())
            break;
        int registro = 0, linea = 0;
        if (!LineaPedido(item, registro, linea))
            Abortar(QStringLiteral("¡La línea de pedido ") + item.trimmed() + QStringLiteral(" no es válida!"));
        if (!c->Exec(QStringLiteral("UPDATE LPEDIDO SET NumeroOrden = ? WHERE NumeroRegistro = ? AND Linea = ?"),
                     {NumeroOrden, registro, linea})
                 .Ok())
            Abortar(QStringLiteral("¡ No se ha podido lanzar la orden !"));
    }
}
