// A supplier's agreement made from the lines of its offer.
#include "purchasing/EspecificacionesOferta.h"

#include "data/TModuloDatos.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "helpers/Referencias.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/dataset/Field.h"
#include "purchasing/Compras_Interno.h"
#include "purchasing/TMDOfProveedor.h"
#include "purchasing/TfEspecificacionProveedor.h"
#include "purchasing/TransaccionPropia.h"

#include <QDate>
#include <QHash>
#include <QStringList>

namespace especificacionesOferta {

// The first two texts refuse a mixed selection in PrepararEspecificacionOferta; the others belong
// to AbrirEspecificacionOferta, which announces a new agreement or reports that it was not stored.
const QString kArticulosDistintos = QStringLiteral("Ha seleccionado artículos distintos!");
const QString kOperacionesDistintas = QStringLiteral("Ha seleccionado operaciones distintas!");
const QString kNoExisteEspecificacionArticulo =
    QStringLiteral("No existe el registro en el Maestro de Especificaciones Proveedor-Artículo. Pulse aceptar para "
                   "darlo de alta.");
const QString kNoExisteEspecificacionOperacion =
    QStringLiteral("No existe el registro en el Maestro de Especificaciones Proveedor-Operación. Pulse aceptar para "
                   "darlo de alta.");
const QString kEspecificacionOfertaNoGrabada = QStringLiteral("¡ El registro no ha sido grabado !");
const QString kRangoOfertaNoGrabado =
    QStringLiteral("¡No ha sido posible grabar los datos de rango de la especificación!");

// The last range reaches this quantity.
constexpr double kHastaCantidadUltimoRango = 9999999;

// One line of the offer as read from LOFERTAP. PrepararEspecificacionOferta fills it by position
// in a braced list, so the order of the members must match the order of the values there.
struct TLineaOfertaEspecificacion {
    QString CodigoArticulo, Destino;
    double Cantidad = 0, Precio = 0, Dto1 = 0, Dto2 = 0, Dto3 = 0;
};

// Converts through text, and whatever is not a whole number gives 0: "30" gives 30, while null, an
// empty text or "12.5" give 0. A caller can't tell a stored 0 from a missing value and must check
// that elsewhere.
int EnteroEspecificacion(const QVariant& Valor)
{
    bool ok = false;
    const int n = Valor.toString().trimmed().toInt(&ok);
    return ok ? n : 0;
}

// The routing operation the destination names: "RU:article/routing/number"
// as it is, "OF:order/sequence" through the work order and its operation.
bool OperacionDestino(fw::db::TDbConnection& C, const QString& Destino, QString& Articulo, QString& Ruta,
                      int& Operacion)
{
    // "RU:A1/R2/30" loses its first three characters and splits into article A1, routing R2 and
    // operation 30. Nothing is looked up in the database, and a part left out gives an empty text
    // or 0.
    if (EsReferenciaRU(Destino)) {
        const QStringList partes = Destino.mid(3).split(u'/');
        Articulo = partes.value(0);
        Ruta = partes.value(1);
        Operacion = EnteroEspecificacion(partes.value(2));
        return true;
    }
    if (!EsReferenciaOF(Destino))
        return false;
    QString orden, secuencia;
    ParteReferencia(QStringLiteral("OF"), Destino, orden);
    ParteReferencia(QStringLiteral("SEC"), Destino, secuencia);
    // Told apart by a flag because an order may exist with empty article or routing fields.
    bool hallada = false;
    C.ReadRows(QStringLiteral("SELECT CodigoArticulo, CodigoRuta FROM ORDEN WHERE Numero = ?"),
               {EnteroEspecificacion(orden)}, 2, [&](const QVariant* v) {
                   hallada = true;
                   Articulo = v[0].toString();
                   Ruta = v[1].toString();
               });
    const QVariant numero =
        compras::Primero(C, QStringLiteral("SELECT NumeroOperacion FROM OORDEN WHERE NumeroOrden = ? AND "
                                           "NumeroSecuencia = ?"),
                         {EnteroEspecificacion(orden), EnteroEspecificacion(secuencia)});
    Operacion = EnteroEspecificacion(numero);
    // Both the order and its operation must exist. On false the outputs may already be partly
    // filled, so the caller must not use them.
    return hallada && numero.isValid();
}

void AsignarEspecificacion(TZRBTable* Tabla, const char* Campo, const QVariant& Valor)
{
    Tabla->FieldByName(QLatin1String(Campo))->SetValue(Valor);
}

// An article's agreement and its ranges carry a price and three
// discounts; an operation's a price only.
void AsignarPrecioEspecificacion(TZRBTable* Tabla, bool Articulo, double Precio, double Dto1, double Dto2,
                                 double Dto3)
{
    // The two kinds of table name their price differently, Precio against PrecioCompra, and an
    // operation's discounts are dropped here.
    if (!Articulo) {
        AsignarEspecificacion(Tabla, "Precio", Precio);
        return;
    }
    AsignarEspecificacion(Tabla, "PrecioCompra", Precio);
    AsignarEspecificacion(Tabla, "DtoLinea1", Dto1);
    AsignarEspecificacion(Tabla, "DtoLinea2", Dto2);
    AsignarEspecificacion(Tabla, "DtoLinea3", Dto3);
}

} // namespace especificacionesOferta

using namespace especificacionesOferta;

// False means only that the selection mixes articles or operations, which the user has been told.
// True also covers the cases with nothing to prepare (no connection, no such line, a destination
// that names no operation), so the caller must go by Clase and not by the result alone.
bool PrepararEspecificacionOferta(int NumeroOferta, const QList<int>& LineasSeleccionadas, int LineaActual,
                                  TEspecificacionOferta& Especificacion)
{
    Especificacion = TEspecificacionOferta();
    fw::db::TDbConnection* c = TMDOfProveedor::Conexion();
    if (!c)
        return true;
    QHash<int, TLineaOfertaEspecificacion> lineas;
    c->ReadRows(QStringLiteral("SELECT Linea, CodigoArticulo, Destino, Cantidad, Precio, Dto1, Dto2, Dto3 FROM "
                               "LOFERTAP WHERE NumeroOferta = ? ORDER BY Linea"),
                {NumeroOferta}, 8, [&](const QVariant* v) {
                    lineas.insert(EnteroEspecificacion(v[0]),
                                  {v[1].toString().trimmed(), v[2].toString().trimmed(), compras::Numero(v[3]),
                                   compras::Numero(v[4]), compras::Numero(v[5]), compras::Numero(v[6]),
                                   compras::Numero(v[7])});
                });
    // The chosen lines keep the order of LineasSeleccionadas, not that of the offer, and numbers
    // the offer doesn't hold are skipped. That order later decides the ranges and which line gives
    // the main price.
    QList<TLineaOfertaEspecificacion> elegidas;
    for (const int l : LineasSeleccionadas)
        if (lineas.contains(l))
            elegidas << lineas.value(l);
    // Taken before the current line is added as a fallback: one selected line gives an agreement
    // with one range, while the current line alone gives an agreement without ranges.
    const bool conRangos = !elegidas.isEmpty();
    if (!conRangos) {
        if (!lineas.contains(LineaActual))
            return true;
        elegidas << lineas.value(LineaActual);
    }
    // A reference into elegidas, so the list must not grow or shrink from here on.
    const TLineaOfertaEspecificacion& primera = elegidas.first();
    // The first line settles the kind for all: with an article code it is an article's agreement,
    // whatever its destination; without one the destination must name an operation.
    const bool articulo = EsCodigoArticulo(primera.CodigoArticulo);
    if (!articulo && !EsReferenciaRU(primera.Destino) && !EsReferenciaOF(primera.Destino))
        return true;
    // A price-break table is of one article, or of one operation (the
    // destination names it).
    for (const TLineaOfertaEspecificacion& l : elegidas)
        if (l.CodigoArticulo.compare(primera.CodigoArticulo, Qt::CaseInsensitive) != 0
            || (!articulo && l.Destino.compare(primera.Destino, Qt::CaseInsensitive) != 0)) {
            MensajeAviso(articulo ? kArticulosDistintos : kOperacionesDistintas);
            return false;
        }
    Especificacion.CodigoProveedor = EnteroEspecificacion(compras::Primero(
        *c, QStringLiteral("SELECT CodigoProveedor FROM OFERTAP WHERE NumeroOferta = ?"), {NumeroOferta}));
    if (articulo) {
        Especificacion.CodigoArticulo = primera.CodigoArticulo;
    } else if (!OperacionDestino(*c, primera.Destino, Especificacion.CodigoArticulo, Especificacion.CodigoRuta,
                                 Especificacion.NumeroOperacion)) {
        return true;
    }
    // Set only once the article or operation is known, because AbrirEspecificacionOferta goes by
    // Clase to decide whether to open anything.
    Especificacion.Clase = articulo ? TClaseEspecificacionOferta::Articulo : TClaseEspecificacionOferta::Operacion;
    // The agreement's own price and discounts come from the last chosen line, whose range is the
    // open-ended one.
    const TLineaOfertaEspecificacion& actual = elegidas.last();
    Especificacion.Precio = actual.Precio;
    Especificacion.Dto1 = actual.Dto1;
    Especificacion.Dto2 = actual.Dto2;
    Especificacion.Dto3 = actual.Dto3;
    if (!conRangos)
        return true;
    // Each range ends one unit before the next line's quantity: lines of 1, 100 and 500 give 1 to
    // 99, 100 to 499 and 500 to 9999999. Nothing is sorted here, so the selection must come in
    // rising quantities for the ranges to follow one another.
    for (int i = 0; i < elegidas.size(); ++i) {
        const TLineaOfertaEspecificacion& l = elegidas.at(i);
        Especificacion.Rangos << TRangoEspecificacionOferta{
            i + 1,  l.Cantidad, i + 1 < elegidas.size() ? elegidas.at(i + 1).Cantidad - 1 : kHastaCantidadUltimoRango,
            l.Precio, l.Dto1,     l.Dto2,
            l.Dto3};
    }
    return true;
}

// Opens the window of the agreement's kind and leaves it on the row, creating the row when it is
// missing. The window is returned even when storing failed, so a non-null result doesn't mean that
// the agreement exists.
QWidget* AbrirEspecificacionOferta(const TEspecificacionOferta& E)
{
    if (E.Clase == TClaseEspecificacionOferta::Ninguna || !ModuloDatos)
        return nullptr;
    const bool articulo = E.Clase == TClaseEspecificacionOferta::Articulo;
    QWidget* form = nullptr;
    ModuloDatos->LlamarPrograma(articulo ? QStringLiteral("TfCCOMEPRA") : QStringLiteral("TfPRODEOPA"), form,
                                articulo ? QStringLiteral("fCCOMEPRA") : QStringLiteral("fPRODEOPA"), QString());
    // The cast gives null both for a window that did not open and for one of another class; either
    // way form goes back as it is.
    auto* master = qobject_cast<TfEspecificacionProveedor*>(form);
    if (!master)
        return form;
    TZRBTable* tabla = master->Table1;
    TZRBTable* rango = master->EspecificacionRango;
    // The values follow the order of the key fields: supplier and article, then routing and
    // operation for an operation's table.
    QVariantList clave{E.CodigoProveedor, E.CodigoArticulo};
    if (!articulo)
        clave << E.CodigoRuta << E.NumeroOperacion;
    // An agreement already there is only shown; the offer's prices and ranges are not written over
    // it.
    if (tabla->FindKey(clave))
        return form;
    MensajeInformacion(articulo ? kNoExisteEspecificacionArticulo : kNoExisteEspecificacionOperacion);
    // The agreement and its range lines go together or not at all.
    compras::TTransaccionPropia transaccion;
    transaccion.Abrir();
    try {
        tabla->Append();
        AsignarEspecificacion(tabla, "CodigoProveedor", E.CodigoProveedor);
        AsignarEspecificacion(tabla, "CodigoArticulo", E.CodigoArticulo);
        if (!articulo) {
            AsignarEspecificacion(tabla, "CodigoRuta", E.CodigoRuta);
            AsignarEspecificacion(tabla, "NumeroOperacion", E.NumeroOperacion);
        }
        AsignarPrecioEspecificacion(tabla, articulo, E.Precio, E.Dto1, E.Dto2, E.Dto3);
        tabla->Post();
    } catch (const std::exception&) {
        // The row is cancelled and the error marked before Cerrar, so that the transaction is
        // closed knowing of the failure. The message comes while it is still open.
        fw::dataset::CancelarTrasFallo(tabla);
        compras::TTransaccionPropia::MarcarError();
        MensajeAviso(kEspecificacionOfertaNoGrabada);
        transaccion.Cerrar();
        return form;
    }
    // Without ranges the loop does nothing and the agreement stands alone. The ranges go in after
    // the agreement is posted, and no supplier or article is assigned to them here.
    for (const TRangoEspecificacionOferta& r : E.Rangos) {
        try {
            rango->Append();
            AsignarEspecificacion(rango, "Linea", r.Linea);
            // The period from 1900 to 9940 is wide enough that, in practice, only the quantity
            // tells one range from another.
            AsignarEspecificacion(rango, "DesdeFecha", QDateTime(QDate(1900, 1, 1), QTime(0, 0)));
            AsignarEspecificacion(rango, "HastaFecha", QDateTime(QDate(9940, 12, 31), QTime(0, 0)));
            AsignarEspecificacion(rango, "DesdeCantidad", r.DesdeCantidad);
            AsignarEspecificacion(rango, "HastaCantidad", r.HastaCantidad);
            AsignarPrecioEspecificacion(rango, articulo, r.Precio, r.Dto1, r.Dto2, r.Dto3);
            rango->Post();
        } catch (const std::exception&) {
            fw::dataset::CancelarTrasFallo(rango);
            compras::TTransaccionPropia::MarcarError();
            MensajeAviso(kRangoOfertaNoGrabado);
            // One failed range ends the loop, as the error already marked applies to the whole
            // transaction; control still reaches Cerrar below.
            break;
        }
    }
    // The agreement may have been held while its lines went in.
    if (tabla->State() == fw::dataset::TDataSetState::dsEdit)
        fw::dataset::MejorEsfuerzo("Liberar la especificación", [&] { tabla->Post(); });
    transaccion.Cerrar();
    tabla->Refresh();
    // Refresh may move the current row, so the key is sought again. After a failed range it may
    // find nothing, and the result is not looked at.
    tabla->FindKey(clave);
    return form;
}
