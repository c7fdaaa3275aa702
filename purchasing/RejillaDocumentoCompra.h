#pragma once
// What the line grids of the purchase documents (the order and the receipt
// windows) share: the company parameters that hide columns and name the
// accounting destinations, the currency's abbreviation on the price and
// amount captions, the article's version list, and the search a double
// click on a reference column opens.
#include <QList>
#include <QString>
#include <QStringList>

namespace fw::db {
class TDbConnection;
}
namespace fw::ui {
struct TColumn;
}
class TZRBDBGrid;

namespace compras {

// The first row's value of a parameter table (Tabla, Campo: names of the
// caller, checked as identifiers), trimmed; empty when the company lacks
// the table or the column.
QString ParametroEmpresa(fw::db::TDbConnection* Conexion, const char* Tabla, const char* Campo);

// How the company's parameters shape a purchase document's lines.
struct TColumnasCompra {
    int Descuentos = 3; // PARAGENE.NumeroDtosLineaCompra
    bool Versiones = false; // PARAALMA.ControlVersion "SI"
    bool Cantidad2 = false; // PARAGENE.CantidadUdAltCompra "SI"
    bool Destino = false; // PARACONT.SolicitarDestinoApunte "SI"
    bool Destino2 = false; // PARACONT.SolicitarDestino2Apunte "SI"
    // The accounting module's captions of the two destinations.
    QString TituloDestino = QStringLiteral("Destino");
    QString TituloDestino2 = QStringLiteral("Destino 2");
};
TColumnasCompra LeerColumnasCompra(fw::db::TDbConnection* Conexion);

// Hides the columns the parameters leave out ("%Dto3" below 3 discounts,
// "%Dto2" below 2, "%Dto1" at 0; the version, second quantity and the two
// accounting destinations unless asked for) and names the destination
// columns: a caption that would read "Destino" reads "Destino Contable",
// "Destino 2" reads "Destino Contable 2", apart from the line's own
// destination column.
void AplicarColumnasCompra(QList<fw::ui::TColumn>& Columnas, const TColumnasCompra& P);

// The header's room for its accounting destinations: how much wider the
// field before them grows when they are hidden (both: both widths and 4;
// one: the first one's width and 2; none: 0).
int AnchoLibreDestinos(const TColumnasCompra& P, int AnchoDestino, int AnchoDestino2);

// The abbreviation of a currency (empty when it has none or does not
// exist).
QString AbreviaturaMoneda(fw::db::TDbConnection& Conexion, int CodigoMoneda);
// The captions of the "Precio" and "Importe" columns for the currency's
// abbreviation: "Precio (EUR)", "Importe (EUR)", or plain without one,
// through the program's translation of texts. False when they already
// read so.
bool TitulosMonedaRejilla(TZRBDBGrid& Rejilla, const QString& Abreviatura);

// The article's version followed by each of its other versions (one a
// line) not yet in the list; empty for an article that does not exist.
QStringList VersionesArticulo(fw::db::TDbConnection& Conexion, const QString& Articulo);
// The "Version" column offers Versiones; false when it already did.
bool ListaVersionesRejilla(TZRBDBGrid& Rejilla, const QStringList& Versiones);

// The search a double click on a line's reference column opens: the table,
// its filter, and, for a reference of two keys, its prefix ("OF:", "UC:",
// "UE:"), written back as the prefix, the first key, "/" and the second.
struct TBusquedaReferencia {
    QString Tabla;
    QString Filtro;
    QString Prefijo;
    bool Valida() const { return !Tabla.isEmpty(); }
    // The reference the chosen row's keys give.
    QString Referencia(const QStringList& Clave) const;
};
// For the article column: an "OF:" reference searches the outside
// operations of the work orders, "UC:" and "UE:" the purchase and outside
// work units, anything else the articles. For the destination column the
// same references (every operation for "OF:"), and nothing else.
TBusquedaReferencia BusquedaReferenciaLinea(const QString& Campo, const QString& Valor);
// The forecast purchase-order lines, for a line that goes to one ("PP:").
TBusquedaReferencia BusquedaLineasPrevistas();
// The accounting destination's table named by the parameters, when it is
// a table the company has (invalid otherwise).
TBusquedaReferencia BusquedaDestinoContable(fw::db::TDbConnection* Conexion, int Cual);
// The search a double click on a header field opens: the supplier's
// table for CodigoProveedor, the accounting destinations' tables for
// DestinoContable and DestinoContable2 (invalid for any other field).
TBusquedaReferencia BusquedaCampoCabecera(fw::db::TDbConnection* Conexion, const QString& Campo);

} // namespace compras
