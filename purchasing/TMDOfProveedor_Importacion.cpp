// Offers made from what already exists: the chosen lines of requests for
// quotation, priced from the supplier's agreements, and the headers of
// offers for outside work (external operations of routings, units of
// works orders).
#include "data/TModuloDatos.h"
#include "helpers/Mensajes.h"
#include "platform/db/DbConnection.h"
#include "purchasing/Compras_Interno.h"
#include "purchasing/TMDCompras.h"
#include "purchasing/TMDOfProveedor.h"
#include "warehouse/TMDAlmacen.h"

#include <QHash>
#include <QStringList>

namespace tmdOfProveedorImportacion {

const QString kNoExisteSerieImportacion = QStringLiteral("¡ No existe la Serie !");
const QString kProveedorDistinto = QStringLiteral("¡El Código de Proveedor debe ser igual al del registro existente!");
const QString kLineaNoGrabada = QStringLiteral("¡ El registro ya existe !");
const QString kSolicitudNoActualizada = QStringLiteral("¡ El estado de la solicitud no ha sido actualizado !");

// How many times a new offer's number moves on when another station took it.
constexpr int kIntentosNumeroOferta = 10;

// The supplier's columns an offer's header takes, in the order of the
// supplier's reading; the last two are worked out (payment and freight).
const QStringList& CamposProveedorOferta()
{
    // The order is a contract with DatosProveedorOferta, which selects these columns and reads
    // them back by position: 0 to 12 are copied as they are, 11 is also used as the currency code,
    // 13 is the payment terms and 14 the freight terms. A column added or moved here means
    // adjusting those positions there.
    static const QStringList campos = {
        QStringLiteral("CodigoTransporte"), QStringLiteral("Nombre"),       QStringLiteral("RazonSocial"),
        QStringLiteral("Direccion"),        QStringLiteral("CodigoPostal"), QStringLiteral("Poblacion"),
        QStringLiteral("Provincia"),        QStringLiteral("Pais"),         QStringLiteral("DtoPPago"),
        QStringLiteral("RgoFinanciacion"),  QStringLiteral("DtoComercial"), QStringLiteral("CodigoMoneda"),
        QStringLiteral("CodigoDireccionRecepcion"), QStringLiteral("CodigoFPago"), QStringLiteral("TipoPortes")};
    return campos;
}

// The request's name and address, which the offer keeps over the
// supplier's.
const char* const kDireccionSolicitud[] = {"Nombre",    "RazonSocial", "Direccion", "CodigoPostal",
                                           "Poblacion", "Provincia",   "Pais"};

// Callers take an empty list to mean that there is no row to work with, and test for it before
// they read any position.
QVariantList FilaImportacion(fw::db::TDbConnection& C, const QString& Sql, const QVariantList& Valores, int Columnas)
{
    return compras::Fila(C, Sql, Valores, Columnas);
}

// Goes through text, so numbers and padded strings both work: " 7 " gives 7. Null, blank or text
// that is not a whole number, such as "12.5", gives 0.
int EnteroImportacion(const QVariant& Valor)
{
    bool ok = false;
    const int n = Valor.toString().trimmed().toInt(&ok);
    return ok ? n : 0;
}

// Writes a new offer's header with Datos (field → value), numbered by
// Numerar (called again when another station took the number meanwhile).
// The number written, 0 when it cannot be written (told).
int GrabarCabeceraOferta(fw::db::TDbConnection& C, QVariantMap Datos, const std::function<int()>& Numerar)
{
    // At most kIntentosNumeroOferta inserts are tried. Datos is a copy, so the number put into it
    // on each round does not reach the caller's map.
    for (int intento = 1;; ++intento) {
        // The number is asked for inside the loop because a collision means the highest number has
        // moved. If 121 is offered and another station stores it first, the next round can see 121
        // and offer 122.
        const int numero = Numerar();
        // Catches the -1 of NuevoNumeroOferta before anything is inserted.
        if (numero <= 0) {
            MensajeAviso(kNoExisteSerieImportacion);
            return 0;
        }
        // Inserting under an existing key replaces its value, so a retry overwrites the number
        // that was taken.
        Datos.insert(QStringLiteral("NumeroOferta"), numero);
        QStringList campos;
        QVariantList valores;
        // Names and values are collected in the same pass, which keeps each placeholder in step
        // with its column. The keys become part of the SQL text, so they must be column names set
        // by code; only the values are bound.
        for (auto it = Datos.cbegin(); it != Datos.cend(); ++it) {
            campos << it.key();
            valores << it.value();
        }
        const fw::db::TDbResult r =
            C.Exec(QStringLiteral("INSERT INTO OFERTAP (") + campos.join(QStringLiteral(", "))
                       + QStringLiteral(") VALUES (") + QStringList(campos.size(), QStringLiteral("?")).join(u',')
                       + u')',
                   valores);
        if (r.Ok())
            return numero;
        // Only a key violation is worth another round, since a new number can cure it. Any other
        // error, or a collision on the tenth try, is told and ends the loop.
        if (r.Error.Class != fw::db::TDbErrorClass::KeyViolation || intento >= kIntentosNumeroOferta) {
            MensajeAviso(QStringLiteral("¡Imposible grabar la oferta! Motivo: ") + r.Error.Text);
            return 0;
        }
    }
}

// A request line read for the import.
struct TLineaSolicitudLeida {
    QString CodigoArticulo, Version, Descripcion, DescripcionAmpliada, UnidadMedida, Destino;
    QVariant FechaEntrega;
};

} // namespace tmdOfProveedorImportacion

using namespace tmdOfProveedorImportacion;

// Adds to Datos and overwrites keys already there, so a caller that wants its own value for one of
// these fields must set it again afterwards. When it answers false, Datos is untouched.
bool TMDOfProveedor::DatosProveedorOferta(int CodigoProveedor, int FormaPagoSerie, QVariantMap& Datos)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return false;
    const QStringList& campos = CamposProveedorOferta();
    const QVariantList fila =
        FilaImportacion(*c,
                        QStringLiteral("SELECT ") + campos.join(QStringLiteral(", "))
                            + QStringLiteral(" FROM PROVEEDR WHERE Codigo = ?"),
                        {CodigoProveedor}, static_cast<int>(campos.size()));
    if (fila.isEmpty())
        return false;
    // The first 13 columns go in unchanged. The last two, at positions 13 and 14, have rules of
    // their own below.
    for (int i = 0; i < 13; ++i)
        Datos.insert(campos.at(i), fila.at(i));
    // The series' payment terms win when there are any: with FormaPagoSerie 30 the offer gets 30,
    // with 0 it gets whatever the supplier has.
    Datos.insert(QStringLiteral("CodigoFPago"), FormaPagoSerie != 0 ? QVariant(FormaPagoSerie) : fila.at(13));
    QString portes = fila.at(14).toString().trimmed();
    // Blanks count as no freight terms. The fallback is taken from the PARACCOM row with the
    // lowest IdRegistro.
    if (portes.isEmpty())
        portes = compras::Primero(*c, QStringLiteral("SELECT TipoPortes FROM PARACCOM ORDER BY IdRegistro"), {})
                     .toString()
                     .trimmed();
    Datos.insert(QStringLiteral("TipoPortes"), portes);
    // Position 11 is CodigoMoneda. A supplier without a usable currency code is looked up as
    // currency 0.
    const QVariant cambio = compras::Primero(*c, QStringLiteral("SELECT Cambio FROM MONEDA WHERE Codigo = ?"),
                                             {EnteroImportacion(fila.at(11))});
    Datos.insert(QStringLiteral("Cambio"), cambio.isValid() ? compras::Numero(cambio) : 1.0);
    return true;
}

bool TMDOfProveedor::DatosSerieOferta(int CodigoSerie, int& FormaPago, QString& ModalidadIVA)
{
    // Both outputs are cleared before anything can fail, so a false answer never leaves values
    // from an earlier series in the caller's variables.
    FormaPago = 0;
    ModalidadIVA.clear();
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return false;
    const QVariantList fila =
        FilaImportacion(*c, QStringLiteral("SELECT FormaPago, ModalidadIVA FROM SERIE WHERE Codigo = ?"),
                        {CodigoSerie}, 2);
    if (fila.isEmpty())
        return false;
    FormaPago = EnteroImportacion(fila.at(0));
    ModalidadIVA = fila.at(1).toString().trimmed();
    return true;
}

int TMDOfProveedor::PrimeraSerie()
{
    fw::db::TDbConnection* c = Conexion();
    // The lowest code counts as the first. No connection and a code that is not a number give 0 as
    // well.
    return c ? EnteroImportacion(compras::Primero(*c, QStringLiteral("SELECT Codigo FROM SERIE ORDER BY Codigo LIMIT 1"),
                                                  {}))
             : 0;
}

bool TMDOfProveedor::SolicitudFueraDePlazo(int NumeroSolicitud, const QDateTime& Recepcion)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return false;
    const QDateTime limite = compras::Fecha(compras::Primero(
        *c, QStringLiteral("SELECT FechaLimite FROM SOLICTD WHERE NumeroSolicitud = ?"), {NumeroSolicitud}));
    // The comparison is strict and includes the time of day: a deadline equal to Recepcion is
    // still in time, and one minute earlier is late. A request without a valid deadline is not
    // late.
    return limite.isValid() && limite < Recepcion;
}

// Runs in three stages: checks that only read, then one transaction for header, lines and
// request-line states, then the global states after the commit. The price, tax and amount of each
// line come from MDAlmacen.
bool TMDOfProveedor::ImportarSolicitudesOferta(const TImportacionSolicitudes& Importacion, int& NumeroOferta)
{
    NumeroOferta = 0;
    fw::db::TDbConnection* c = Conexion();
    if (!c || Importacion.Lineas.isEmpty())
        return false;
    // The request of the first chosen line gives a new offer its header and
    // must be of the current offer's supplier.
    const int primera = Importacion.Lineas.first().NumeroSolicitud;
    // Read by position later on: 0 is the supplier, 1 to 5 the reference and terms, and 6 to 12
    // the name and address in the order of kDireccionSolicitud. Keep the three in step.
    const QVariantList solicitud = FilaImportacion(
        *c,
        QStringLiteral("SELECT CodigoProveedor, NuestraReferencia, CodigoTransporte, TipoPortes, "
                       "CodigoDireccionRecepcion, CodigoFPago, Nombre, RazonSocial, Direccion, CodigoPostal, "
                       "Poblacion, Provincia, Pais FROM SOLICTD WHERE NumeroSolicitud = ?"),
        {primera}, 13);
    if (solicitud.isEmpty())
        return false;
    // These stay 0 and empty for an existing offer, or when offers are not numbered by series. The
    // payment terms then come from elsewhere, and the tax percentages are asked for with an empty
    // mode.
    int formaPagoSerie = 0;
    QString modalidadIVA;
    // The order of the conditions matters: the series is read, and can stop the import, only for a
    // new offer with the "Series" switch on.
    if (Importacion.NumeroOferta == 0 && ParametroSI(QStringLiteral("Series"))
        && !DatosSerieOferta(Importacion.CodigoSerie, formaPagoSerie, modalidadIVA)) {
        MensajeAviso(kNoExisteSerieImportacion);
        return false;
    }

    // Holds six header values by position: supplier, date, validity, reference, rate and currency.
    // They are read here for an existing offer and put together after the insert for a new one, so
    // the line loop treats both alike.
    QVariantList oferta;
    if (Importacion.NumeroOferta != 0) {
        oferta = FilaImportacion(*c,
                                 QStringLiteral("SELECT CodigoProveedor, Fecha, FechaValidez, NuestraReferencia, "
                                                "Cambio, CodigoMoneda FROM OFERTAP WHERE NumeroOferta = ?"),
                                 {Importacion.NumeroOferta}, 6);
        if (oferta.isEmpty())
            return false;
        // Compared as whole numbers, so a difference in column type or padding does not make the
        // same supplier look like another.
        if (EnteroImportacion(oferta.at(0)) != EnteroImportacion(solicitud.at(0))) {
            MensajeAviso(kProveedorDistinto);
            return false;
        }
    }

    // The refusals above need no cleaning up. From here on, each early return has to roll back
    // first.
    if (!c->BeginTransaction())
        return false;
    int numero = Importacion.NumeroOferta;
    if (numero == 0) {
        const int proveedor = EnteroImportacion(solicitud.at(0));
        QVariantMap datos;
        // The request's values go in first and are what remains if the supplier's row cannot be
        // read. When it can, the supplier's carrier, freight and payment terms replace them, while
        // dates, reference and state are left alone.
        datos.insert(QStringLiteral("Fecha"), Importacion.FechaRecepcion);
        datos.insert(QStringLiteral("FechaValidez"), Importacion.FechaValidez);
        datos.insert(QStringLiteral("CodigoProveedor"), proveedor);
        datos.insert(QStringLiteral("NuestraReferencia"), solicitud.at(1).toString());
        datos.insert(QStringLiteral("CodigoTransporte"), solicitud.at(2));
        datos.insert(QStringLiteral("TipoPortes"), solicitud.at(3).toString());
        datos.insert(QStringLiteral("CodigoDireccionRecepcion"), solicitud.at(4).toString());
        datos.insert(QStringLiteral("CodigoFPago"), formaPagoSerie != 0 ? QVariant(formaPagoSerie) : solicitud.at(5));
        datos.insert(QStringLiteral("EstadoGlobal"), QStringLiteral("Ofertada"));
        // The supplier's terms, and then the request's name and address
        // again over the supplier's.
        if (DatosProveedorOferta(proveedor, formaPagoSerie, datos)) {
            // Position 6 + i pairs each name with its value: i = 0 is Nombre at 6, and i = 6 is
            // Pais at 12.
            for (int i = 0; i < 7; ++i)
                datos.insert(QLatin1String(kDireccionSolicitud[i]), solicitud.at(6 + i).toString());
            // The delivery address is also among the supplier's columns, so the request's has to
            // be put back separately.
            datos.insert(QStringLiteral("CodigoDireccionRecepcion"), solicitud.at(4).toString());
        }
        // The number is worked out within the open transaction and again after each collision. A
        // result of 0 has already been told to the user, so only the rollback is left to do.
        numero = GrabarCabeceraOferta(*c, datos, [&] { return NuevoNumeroOferta(Importacion.CodigoSerie); });
        if (numero == 0) {
            c->Rollback();
            return false;
        }
        // Must keep the same six positions as the SELECT for an existing offer above.
        oferta = {proveedor, Importacion.FechaRecepcion, Importacion.FechaValidez, solicitud.at(1),
                  datos.value(QStringLiteral("Cambio")), datos.value(QStringLiteral("CodigoMoneda"))};
    }
    const int proveedor = EnteroImportacion(oferta.at(0));
    const QDateTime fecha = compras::Fecha(oferta.at(1));
    const double cambio = compras::Numero(oferta.at(4));
    const int moneda = EnteroImportacion(oferta.at(5));
    // New lines continue after the highest one stored: an offer with lines up to 4 gets its first
    // imported line as 5.
    int linea = static_cast<int>(compras::Numero(compras::Primero(
        *c, QStringLiteral("SELECT MAX(Linea) FROM LOFERTAP WHERE NumeroOferta = ?"), {numero})));

    QList<int> solicitudes;
    for (const TLineaSolicitudElegida& elegida : Importacion.Lineas) {
        const QVariantList leida = FilaImportacion(
            *c,
            QStringLiteral("SELECT CodigoArticulo, Version, FechaEntrega, Descripcion, DescripcionAmpliada, "
                           "UnidadMedida, Destino FROM LSOLICTD WHERE NumeroSolicitud = ? AND Linea = ?"),
            {elegida.NumeroSolicitud, elegida.Linea}, 7);
        // A chosen line that cannot be read is passed over before it takes a line number or puts
        // its request on the list.
        if (leida.isEmpty())
            continue;
        // Only the last entry is compared, which is enough for lines grouped by request. Lines of
        // requests 12, 12, 15, 12 give 12, 15, 12, and the state of 12 is simply worked out twice.
        if (solicitudes.isEmpty() || solicitudes.last() != elegida.NumeroSolicitud)
            solicitudes << elegida.NumeroSolicitud;
        const QString articulo = leida.at(0).toString();
        // These zeros are what gets stored when MDAlmacen is absent or finds no range for the
        // supplier and article: the line is still written, with price 0.
        double precio = 0, dto1 = 0, dto2 = 0, dto3 = 0, cantidad2 = 0, iva = 0, rgo = 0;
        if (MDAlmacen) {
            // The range depends on the quantity chosen for the offer and on the offer's date and
            // rate. At least four values are required because price and three discounts are read
            // by position.
            if (const TMDAlmacen::TEspecificacion e =
                    MDAlmacen->MirarEspecificacionRangoProveedor(proveedor, articulo, fecha, elegida.Cantidad, cambio);
                e && e->size() >= 4) {
                precio = compras::Numero(e->at(0));
                dto1 = compras::Numero(e->at(1));
                dto2 = compras::Numero(e->at(2));
                dto3 = compras::Numero(e->at(3));
            }
            // The second quantity is converted only for articles with an alternative purchasing
            // unit; for others it stays 0.
            if (MDAlmacen->TieneUnidadAlternativa(articulo, QStringLiteral("Compra")))
                cantidad2 = MDAlmacen->ConvertirCantidad(elegida.Cantidad, articulo, QStringLiteral("CompraAMedida"));
            iva = MDAlmacen->PorcentajeIVACompra(proveedor, articulo, modalidadIVA);
            rgo = MDAlmacen->PorcentajeRgoCompra(proveedor, articulo, modalidadIVA);
        }
        // Uses the same quantity, price and discounts that are stored in the line, so Importe
        // agrees with its own columns.
        const double importe =
            MDAlmacen ? MDAlmacen->CalculaImporteLinea(elegida.Cantidad, precio, dto1, dto2, dto3, moneda) : 0.0;
        // The number is taken before the insert and handed back if that fails, so a refused line
        // leaves no gap: if 5 fails, the next request line is tried as 5.
        ++linea;
        // Columns, placeholders and values are matched by position, 25 of each, and must change
        // together. The header's supplier, dates and reference are repeated in the line, and
        // NumeroSolicitud with LineaSolicitud ties it to the request line it came from.
        const fw::db::TDbResult r = c->Exec(
            QStringLiteral("INSERT INTO LOFERTAP (NumeroOferta, Linea, CodigoProveedor, FechaOferta, FechaValidez, "
                           "NuestraReferencia, CodigoArticulo, Version, FechaEntrega, Descripcion, "
                           "DescripcionAmpliada, UnidadMedida, Destino, Cantidad, Cantidad2, Precio, Dto1, Dto2, "
                           "Dto3, Importe, PorcentajeIVA, PorcentajeRgo, NumeroSolicitud, LineaSolicitud, Estado) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {numero,
             linea,
             proveedor,
             oferta.at(1),
             oferta.at(2),
             oferta.at(3).toString(),
             articulo,
             leida.at(1).toString(),
             leida.at(2),
             leida.at(3).toString(),
             leida.at(4).toString(),
             leida.at(5).toString(),
             leida.at(6).toString(),
             elegida.Cantidad,
             cantidad2,
             precio,
             dto1,
             dto2,
             dto3,
             importe,
             iva,
             rgo,
             elegida.NumeroSolicitud,
             elegida.Linea,
             QStringLiteral("Ofertada")});
        // Leaving the round here also skips the update below, so a request line without an offer
        // line keeps its state.
        if (!r.Ok()) {
            --linea;
            MensajeAviso(kLineaNoGrabada);
            continue;
        }
        // The state is the one chosen with the line and is not derived from the quantity. It
        // belongs to the same transaction as the offer line, so a failed commit undoes both.
        if (!c->Exec(QStringLiteral("UPDATE LSOLICTD SET Estado = ? WHERE NumeroSolicitud = ? AND Linea = ?"),
                     {elegida.Estado, elegida.NumeroSolicitud, elegida.Linea})
                 .Ok())
            MensajeAviso(kSolicitudNoActualizada);
    }
    // After a failed commit NumeroOferta is still 0, as set at the start, and no global state has
    // been touched.
    if (!c->Commit()) {
        c->Rollback();
        return false;
    }
    // Worked out after the commit, from lines already stored. Their answers are not examined: a
    // state that cannot be set does not undo the import.
    for (const int s : solicitudes)
        AsignaEstadoSolicitud(s);
    AsignaEstadoOferta(numero);
    // Set only once the lines are committed, so a number other than 0 means the offer is stored.
    NumeroOferta = numero;
    return true;
}

// A unit counts as ordered when some purchase-order line has its reference as Destino. Unit 3 of
// works order 1520 is looked for as "UC:1520/3" among commercial units and as "UE:1520/3" among
// external ones.
QList<QVariantList> TMDOfProveedor::UnidadesProduccionSinPedido(const QString& Tipo)
{
    QList<QVariantList> filas;
    fw::db::TDbConnection* c = Conexion();
    const bool comercial = Tipo == QLatin1String("UC");
    // Any other type gives an empty list, so below this point "not commercial" can only mean "UE".
    if (!c || (!comercial && Tipo != QLatin1String("UE")))
        return filas;
    const QString tabla = comercial ? QStringLiteral("UDADCOM") : QStringLiteral("UDADEXT");
    // Takes the third place in the row for either type, which lets callers read both kinds by the
    // same positions.
    const QString tercero = comercial ? QStringLiteral("CodigoArticulo") : QStringLiteral("CodigoOperacion");
    // The unit's reference as a purchase-order line's destination names it.
    c->ReadRows(QStringLiteral("SELECT U.NumeroOrden, U.Unidad, U.") + tercero
                    + QStringLiteral(", U.Descripcion, U.Cantidad, U.CodigoProveedor FROM ") + tabla
                    + QStringLiteral(" U JOIN ORDENF O ON O.NumeroOrden = U.NumeroOrden WHERE O.Situacion = ? AND "
                                     "NOT EXISTS (SELECT 1 FROM LPEDIDOC L WHERE L.Destino = ? || "
                                     "CAST(U.NumeroOrden AS VARCHAR(12)) || '/' || U.Unidad) "
                                     "ORDER BY U.NumeroOrden, U.Unidad"),
                {QStringLiteral("Abierta"), Tipo + u':'}, 6, [&](const QVariant* v) {
                    // Called for each row; the six indexes follow the order of the SELECT and the
                    // count of 6 passed above.
                    filas << QVariantList{v[0], v[1], v[2], v[3], v[4], v[5]};
                });
    return filas;
}

bool TMDOfProveedor::OperacionExterna(const QString& CodigoArticulo, const QString& CodigoRuta, int NumeroOperacion,
                                      int& CodigoProveedor)
{
    // Cleared first, so the output is 0 whenever the answer is false.
    CodigoProveedor = 0;
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return false;
    const QVariantList fila = FilaImportacion(*c,
                                              QStringLiteral("SELECT TipoOperacion, CodigoProceso FROM OPERCION "
                                                             "WHERE CodigoArticulo = ? AND CodigoRuta = ? AND "
                                                             "NumeroOperacion = ?"),
                                              {CodigoArticulo, CodigoRuta, NumeroOperacion}, 2);
    // Blanks around the type are ignored, but upper and lower case must match.
    if (fila.isEmpty() || fila.at(0).toString().trimmed() != QLatin1String("Externa"))
        return false;
    // CodigoProceso is taken as a supplier only after the type check. A value that is not a whole
    // number gives supplier 0, and the answer is still true.
    CodigoProveedor = EnteroImportacion(fila.at(1));
    return true;
}

// Writes only a header, with no lines and no FechaValidez. It is a single insert, so it opens no
// transaction of its own.
int TMDOfProveedor::NuevaOfertaProduccion(int CodigoProveedor)
{
    fw::db::TDbConnection* c = Conexion();
    QVariantMap datos;
    if (!c || !DatosProveedorOferta(CodigoProveedor, 0, datos))
        return 0;
    // Set after the supplier's values are in. The 0 passed above means no series terms, so the
    // payment terms are the supplier's own.
    datos.insert(QStringLiteral("Fecha"), TModuloDatosModulo::Hoy());
    datos.insert(QStringLiteral("CodigoProveedor"), CodigoProveedor);
    datos.insert(QStringLiteral("EstadoGlobal"), QStringLiteral("Ofertada"));
    // Outside work numbers plainly, series or not.
    return GrabarCabeceraOferta(*c, datos, [&] {
        // Runs again on each try, so a number taken meanwhile is followed by a fresh one. With 87
        // as the highest offer, 88 is tried first.
        return compras::SiguienteNumero(*c, QStringLiteral("OFERTAP"), QStringLiteral("NumeroOferta"), 0, 0);
    });
}
