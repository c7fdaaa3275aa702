#pragma once
// What the sales document windows (offers, customer orders) do the same
// way: the colours of their lines, the eco-tax lines rebuilt from the
// articles' levies, and the freight terms and net weight written to the
// stored header.
#include <QColor>
#include <QString>
#include <QStringList>

namespace fw::db {
class TDbConnection;
}
namespace fw::dataset {
class TDataSet;
}

namespace fw::ventas {

inline const QString kTransaccionNoCompletada = QStringLiteral("¡ La transacción no ha sido completada ! Inténtelo de nuevo.");
inline const QString kPortesNoReasignados = QStringLiteral("¡El tipo de portes no ha sido reasignado!");
// The header fields a customer order takes from the offer it is made from
// (SuReferencia becomes the order's SuPedido).
inline const QStringList kCamposOfertaPedido = {
    "CodigoCliente",     "CodigoAgente",     "CodigoResponsableCuenta", "CodigoFPago",  "CodigoMoneda",
    "Cambio",            "SuReferencia",     "CodigoTransporte",        "CodigoReexpedidor", "CodigoDireccionEnvio",
    "Nombre",            "RazonSocial",      "Direccion",               "CodigoPostal", "Poblacion",
    "Provincia",         "Pais",             "DtoPPago",                "RgoFinanciacion", "DtoComercial",
    "DtoEspecial",       "PlazoEntrega",     "TipoPortes",              "TipoEmbalaje", "MarcasEmbalaje",
    "Incoterms",         "Reexpedidor",      "ImportePortes",           "ImporteEmbalaje", "Seguros",
    "Fletes",            "PesoNeto",         "PesoBruto",               "Volumen",      "NumeroBultos",
    "Observaciones",     "PorcentajeIVAPortes", "PorcentajeRgoPortes"};
inline const QString kPesoNoCalculado = QStringLiteral("¡El peso neto no ha sido calculado!");

// A colour written as the usual 24-bit blue-green-red number.
QColor ColorBGR(unsigned Valor);
// The pale green background of the eco-tax lines (numbers above 8999).
QColor ColorFondoLineaEco(int Linea);

// The document's eco-tax lines (9000 and up) rebuilt in one transaction (a
// savepoint inside one already open) for a customer of origin "Nacional":
// one line per levy article of the document's articles (ECOARTIC), its
// quantity their sum, priced at the levy's tariff. TablaLineas and
// CampoNumero are the program's own names ("LOFERTA"/"NumeroOferta",
// "LPEDIDO"/"NumeroRegistro"). False, warned, when it failed: the old lines
// stay. With LineasAlbaran (delivery notes) an eco-tax line that
// carries an invoice (NumeroFactura or NumeroFacturaProvisional) is never
// deleted: only the lines not invoiced are summed, and the new tax lines
// are numbered after the invoiced ones kept; each new tax line also takes
// its exit warehouse (CodigoAlmacenSalida: the levy article's own, else the
// default one; empty without warehouse control). Tax lines never book a
// stock movement.
bool RegenerarLineasEco(fw::db::TDbConnection& Conexion, const QString& TablaLineas, const QString& CampoNumero, int Numero,
                        int Cliente, int Moneda, const QString& ModalidadIVA, bool LineasAlbaran = false);

// Writes the freight terms (TipoPortes, ImportePortes) or the net weight
// (PesoNeto) to the stored header of table Tabla ("OFERTA", "PEDIDO") by
// its key CampoNumero; false, warned, when the write failed.
bool GrabarPortes(fw::db::TDbConnection* Conexion, const QString& Tabla, const QString& CampoNumero, int Numero,
                  const QString& Tipo, double Importe);
bool GrabarPesoNeto(fw::db::TDbConnection* Conexion, const QString& Tabla, const QString& CampoNumero, int Numero,
                    double Peso);

// Deletes the document shown (Cabecera, whose before-delete handler takes
// its lines) after the user's "SI" to "¿Está seguro de querer eliminar el
// registro y todas sus líneas?", in one transaction: a refusal said why,
// any other failure "¡ Se ha producido un error eliminando el registro !",
// and nothing is deleted. The table is read again when it failed.
void EliminarDocumentoVenta(fw::db::TDbConnection* Conexion, fw::dataset::TDataSet& Cabecera);

// After a line is saved, when the user says "SI": the customer's agreement
// for the line's article (CLIEARTI) created with the line's description,
// price, discounts and version, or updated after a second "SI"; then the
// agreements master is shown on it. False only when that master was being
// edited (told), so the caller's further work after the save stops. A
// write that failed ("Ha sido imposible generar/actualizar la
// especificación.") sets *Fallo when given, for a caller whose save goes
// back with it.
bool GenerarEspecificacionLinea(fw::db::TDbConnection* Conexion, int Cliente, fw::dataset::TDataSet& Linea,
                                bool* Fallo = nullptr);

} // namespace fw::ventas
