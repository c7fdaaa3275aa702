// Article registration (on the spot, and in a warehouse), the hold of an
// article row for editing, and the pricing of a work-order entry.
#include "warehouse/MovimientosAlmacen.h"
#include "warehouse/PreciosCoste.h"
#include "warehouse/TMDAlmacen.h"

#include "data/ContextoDatos.h"
#include "data/TModuloDatos.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/db/DbConnection.h"

#include <exception>

namespace tmdAlmacenArticulos {

// Creates articles and their warehouse rows, holds an article row for editing and prices a
// work-order entry. AltaArticulo and HaBloqueadoArticulo talk to the user and work through
// ModuloDatos, while AltaArticuloAlmacen and AsignarPrecioMovimiento use the connection and a
// TMovimientosAlmacen engine and hand back the reason for a failure as text. Costs come from one
// replaceable IPreciosCoste object shared by the whole process, with the article's standard price
// to fall back on.
QString NumeroTexto(double Valor)
{
    return QString::number(Valor, 'g', 15);
}

} // namespace tmdAlmacenArticulos

namespace tmdAlmacenArticulos {

// A local static is made at the first call, so installing during program start does not depend on
// the order in which other statics are built.
std::unique_ptr<IPreciosCoste>& CostesInstalados()
{
    static std::unique_ptr<IPreciosCoste> costes;
    return costes;
}

} // namespace tmdAlmacenArticulos

// Takes ownership and destroys the object installed before, so a pointer taken from PreciosCoste
// must not be kept across this call.
void InstalarPreciosCoste(std::unique_ptr<IPreciosCoste> Costes)
{
    tmdAlmacenArticulos::CostesInstalados() = std::move(Costes);
}

// Null until something is installed, which callers have to test; ownership stays with the holder.
IPreciosCoste* PreciosCoste()
{
    return tmdAlmacenArticulos::CostesInstalados().get();
}

// Never gives an order cost, so with this class installed AsignarPrecioMovimiento goes on to the
// article's standard price.
bool TPreciosCosteAlmacen::PrecioCosteOrden(int, int, double&)
{
    return false;
}

// Prices the article as its current version stands: the version is first turned into the routing
// that the assembly cost is asked for.
double TPreciosCosteAlmacen::PrecioCosteMontaje(const QString& CodigoArticulo)
{
    if (!MDAlmacen)
        return 0.0;
    const QString ruta = MDAlmacen->VersionARuta(CodigoArticulo, MDAlmacen->VersionActual(CodigoArticulo), QString());
    return MDAlmacen->PrecioCosteMontaje(CodigoArticulo, ruta);
}

bool TMDAlmacen::AltaArticulo(const QString& CodigoArticulo)
{
    QString respuesta;
    MensajeConfirmacion(QStringLiteral("No existe el Artículo. ¿Desea crearlo ahora?"), QStringLiteral("NO"),
                        respuesta);
    if (respuesta != QLatin1String("SI") || !ModuloDatos)
        return false;
    // The user of the session, as every other right of the program is read.
    if (ModuloDatos->TipoAccesoPrograma(TModuloDatos::CodigoUsuarioActual(), QStringLiteral("Maestro de Artículos"),
                                        QString())
        != QLatin1String("Total")) {
        MensajeAviso(QStringLiteral("¡Ud. no tiene autorización para dar de alta artículos!"));
        return false;
    }
    // The values follow the field list given below: empty description, TipoIVA 1 and zero for the
    // three limits. If the article turns out to exist, its own values take their place, with an
    // empty piece for a null so that the later ones do not shift.
    QString defecto = QStringLiteral(";1;0;0;0");
    const QList<QVariantList> filas = ModuloDatos->FilasSentencia(
        QStringLiteral(
            "SELECT Descripcion, TipoIVA, StockMinimo, StockMaximo, PuntoPedido FROM ARTICULO WHERE Codigo = ?"),
        {CodigoArticulo}, QStringLiteral("Open"), this);
    if (!filas.isEmpty()) {
        QStringList v;
        for (const QVariant& x : filas.first())
            v << (x.isNull() ? QString() : x.toString());
        defecto = v.join(u';');
    }
    return ModuloDatos->MantenerRegistroSinTabla(
        QStringLiteral("ARTICULO"), CodigoArticulo,
        QStringLiteral("Descripcion;TipoIVA;StockMinimo;StockMaximo;PuntoPedido"), defecto, QStringLiteral("Insertar"),
        QString());
}

// Asks the user nothing. The warehouse row starts with the article's own stock limits, so an
// article that does not exist is first created with an automatic description.
bool TMDAlmacen::AltaArticuloAlmacen(const QString& CodigoArticulo, const QString& CodigoAlmacen, QString* MensajeError)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return false;
    TMovimientosAlmacen motor(*c, DecimalesImporte());
    QString motivo;
    // A good read that leaves the list empty means there is no such article; a false answer means
    // the read failed. Mixing the two would turn a failed read into an insert.
    const auto limites = [&](QVariantList& Valores) {
        Valores.clear();
        fw::db::TDbError e;
        c->ReadRows(
            QStringLiteral("SELECT StockMinimo, StockMaximo, PuntoPedido FROM ARTICULO WHERE Codigo = ?"),
            {CodigoArticulo}, 3, [&](const QVariant* v) { Valores << v[0] << v[1] << v[2]; }, &e);
        return !e.IsError();
    };
    QVariantList valores;
    bool ok = limites(valores);
    if (ok && valores.isEmpty()) {
        ok = motor.EjecutarSentencia(QStringLiteral("INSERT INTO ARTICULO (Codigo, Descripcion) VALUES (?, ?)"),
                                     {CodigoArticulo, QStringLiteral("Descripción auto ") + CodigoArticulo}, motivo)
             && limites(valores) && !valores.isEmpty();
    }
    if (ok) {
        for (QVariant& v : valores)
            v = v.isNull() ? QVariant(0.0) : QVariant(v.toDouble());
        // The insert's own answer is read: a row already there is what was
        // wanted; any other failure is not.
        const fw::db::TDbResult r = c->Exec(
            QStringLiteral("INSERT INTO ALMACEN (CodigoArticulo, CodigoAlmacen, StockMinimo, StockMaximo, PuntoPedido) "
                           "VALUES (?, ?, ?, ?, ?)"),
            {CodigoArticulo, CodigoAlmacen, valores.value(0), valores.value(1), valores.value(2)});
        ok = r.Ok() || r.Error.Class == fw::db::TDbErrorClass::KeyViolation;
        if (!ok)
            motivo = TMovimientosAlmacen::MotivoError(r.Error);
    }
    if (MensajeError)
        *MensajeError = ok ? QString() : motivo;
    return ok;
}

// True leaves fArticulo in edit on the row, for the caller to post or cancel. An empty code also
// answers true with nothing held, so true alone does not prove that the table is in edit.
bool TMDAlmacen::HaBloqueadoArticulo(const QString& CodigoArticulo)
{
    if (CodigoArticulo.isEmpty())
        return true;
    if (!fArticulo) {
        fArticulo = new TZRBTable(this);
        fArticulo->setObjectName(QStringLiteral("Articulo"));
        fArticulo->SetDatabaseName(QStringLiteral("ZRBPDX"));
        fArticulo->SetTableName(QStringLiteral("ARTICULO"));
    }
    if (!ModuloDatos || !ModuloDatos->AbrirEIniciarTablaOK(fArticulo))
        return false;
    try {
        if (!fArticulo->FindKey({CodigoArticulo})) {
            MensajeAviso(QStringLiteral("¡ Error: No existe el artículo ") + CodigoArticulo + QStringLiteral(" !"));
            return false;
        }
        // Any failure of Edit is taken as a row held elsewhere: the edit is cancelled, the user is
        // asked, and the loop goes on until Edit works or the user gives up. A failed search goes
        // to the outer handler, without a retry.
        for (;;) {
            try {
                fArticulo->Edit();
                return true;
            } catch (const std::exception&) {
                fw::dataset::CancelarTrasFallo(fArticulo);
                if (!ReintentarRegistroBloqueado())
                    return false;
            }
        }
    } catch (const std::exception& e) {
        fw::dataset::CancelarTrasFallo(fArticulo);
        MensajeAviso(QString::fromUtf8(e.what()));
        return false;
    }
}

// Only type "EOF" is priced. Other types are left as they are and count as success, and so does a
// movement that LeerFila does not find and gives no reason for.
bool TMDAlmacen::AsignarPrecioMovimiento(int NumeroMovimiento, QString* MensajeError)
{
    if (MensajeError)
        MensajeError->clear();
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return false;
    TMovimientosAlmacen motor(*c, DecimalesImporte());
    TDatosMovimiento m;
    QString motivo;
    if (!motor.LeerFila(NumeroMovimiento, m, motivo)) {
        if (MensajeError)
            *MensajeError = motivo;
        return motivo.isEmpty();
    }
    if (m.TipoMovimiento != QLatin1String("EOF"))
        return true;
    double precio = 0;
    const bool estandar =
        c->Scalar(QStringLiteral("SELECT TipoCalculoCostes FROM PARAPROD") + c->Dialect().LimitClause(1))
            .toString()
            .trimmed()
        == QLatin1String("A Precio Standard");
    IPreciosCoste* costes = PreciosCoste();
    // The order of the tests matters: the null test must come before the call. Whatever the call
    // leaves in precio on a false answer is overwritten by the standard price.
    if (estandar || !costes || !costes->PrecioCosteOrden(m.NumeroDocumento, m.LineaDocumento, precio))
        precio = c->Scalar(QStringLiteral("SELECT PrecioStandard FROM ARTICULO WHERE Codigo = ?"), {m.CodigoArticulo})
                     .toDouble();
    // A price of 0 counts as unknown, even under standard costs. With PrecioStandard 0, an
    // assembly cost of 12.5 and Cantidad 4, the row gets Precio 12.5 and Importe 50.
    if (precio == 0 && costes)
        precio = costes->PrecioCosteMontaje(m.CodigoArticulo);
    const bool ok =
        motor.EjecutarSentencia(QStringLiteral("UPDATE MOVIMTO SET Precio = ?, Importe = ? WHERE Numero = ?"),
                                {precio, m.Cantidad * precio, NumeroMovimiento}, motivo);
    fSentencias += motor.Sentencias();
    if (!ok && MensajeError)
        *MensajeError = QStringLiteral("¡No ha sido posible asignar el precio al movimiento! Motivo: ") + motivo;
    return ok;
}
