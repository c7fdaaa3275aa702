#pragma once
// Purchase-order lines made from other documents, on the order window's own
// tables so that every line is checked, priced and posted as a typed one
// (its state, its start report, its inspection requests): a subcontracted
// operation of a work order ("OF:"), the commercial or external units of
// open work orders ("UC:", "UE:"), the lines of a customer order (bought for
// it, or the components of what it sells) and the lines of supplier offers;
// each into the order shown or into a new order for the right supplier.
// Whole orders go to and come from the text file "PEDIDOSC.TXT".
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class TfCCOMPEDI;
class TZRBTable;
namespace fw::db {
class TDbConnection;
}

namespace pedidosCompra {

// The rows of the units of open work orders that no purchase-order line
// names yet as its destination, kind "UC" (UDADCOM) or "UE" (UDADEXT), each
// "NumeroOrden|Unidad|Código|Descripcion|Cantidad|CodigoProveedor", latest
// work order first. With a supplier, only its units and those of none
// (supplier 0); with a work order, only that order's.
QStringList UnidadesSinPedir(fw::db::TDbConnection& Conexion, const QString& Tipo, std::optional<int> Proveedor,
                             std::optional<int> Orden);
// Those rows in the common list window; the rows the user marks.
QStringList SeleccionarUnidades(const QString& Tipo, std::optional<int> Proveedor, std::optional<int> Orden);

// A new order for Proveedor dated today, with the supplier's defaults,
// posted through the window's numbering: when orders are numbered by
// series, the series is asked ("Introduzca la Serie por Defecto:") and one
// that does not exist stops everything. False when no order was made.
bool CrearPedidoImportacion(TfCCOMPEDI& Form, int Proveedor);
// The same with the header filled by Rellenar (after its number or series
// is set); a header that cannot be posted is cancelled and false answered.
bool CrearPedidoNuevo(TfCCOMPEDI& Form, const std::function<void()>& Rellenar);

// "Incorporar datos desde O.F.": the questions, then ImportarDesdeFabricacion.
void ImportarOrdenFabricacion(TfCCOMPEDI& Form);
// Kind "OF" (an external operation picked in the search), "UC" or "UE"
// (units chosen in the list).
void ImportarDesdeFabricacion(TfCCOMPEDI& Form, const QString& Tipo);

// A line of a customer order the picker left chosen.
struct TLineaPedidoCliente {
    int NumeroRegistro = 0;
    int Linea = 0;
    QString CodigoArticulo;
    QString Version;
    QString Descripcion;
    QString DescripcionAmpliada;
    double Cantidad = 0;
    QDateTime FechaEntrega;
};
// The chosen rows (VSeleccionado "SI") of the customer-order picker's table.
QList<TLineaPedidoCliente> LineasPedidoClienteElegidas(TZRBTable* LTemporal);
// "Importar Pedido de Cliente": supplier, picker, then the lines.
void ImportarPedidoCliente(TfCCOMPEDI& Form);
// The chosen customer-order lines into the order shown, or into a new order
// of Proveedor when Nuevo: one line per component of the customer-offer
// line's auxiliary route or of the article's bill of materials, else one
// line for the article; each names its customer-order line ("PC:").
void ImportarLineasPedidoCliente(TfCCOMPEDI& Form, bool Nuevo, int Proveedor,
                                 const QList<TLineaPedidoCliente>& Lineas);

// A supplier-offer line the offer picker left chosen, with the quantity to
// order and the state the offer line takes ("Ofertada" or "Aceptada").
struct TLineaOfertaElegida {
    int NumeroOferta = 0;
    int Linea = 0;
    double Cantidad = 0;
    QString Estado;
};
QList<TLineaOfertaElegida> LineasOfertaElegidas(TZRBTable* LTemporal);
// "Importar Oferta de Proveedor": the question, the picker, then the lines.
void ImportarOfertaProveedor(TfCCOMPEDI& Form);
// The chosen offer lines into the order shown, or into a new order headed
// by the first line's offer when Nuevo. Each offer line takes its state only
// once its order line is posted; the offers' overall states follow.
void ImportarLineasOferta(TfCCOMPEDI& Form, bool Nuevo, const QList<TLineaOfertaElegida>& Lineas);

// Orders to and from the text file (default name "PEDIDOSC.TXT").
inline const QString kFicheroPedidos = QStringLiteral("PEDIDOSC.TXT");
void ImportarFicheroPedidos(TfCCOMPEDI& Form, const QString& Opciones = QString());
void ExportarFicheroPedidos(TfCCOMPEDI& Form, const QString& Opciones = QString());

} // namespace pedidosCompra
