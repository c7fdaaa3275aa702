#pragma once
// What the route panel of the offer window does to the auxiliary route of an
// offer line, apart from the screen: the route's document ("offer/line"),
// the headers made for operations and components that have none and the
// rows of lines that no longer exist removed when an offer is shown, the
// route code renamed in its own rows, the deletions with their details, the
// amounts of operations and components, a component's price by the offers'
// price type, the margin lines made from a margin code and worked out, the
// simulator's figures, and the imports and copies of whole routes.
//
// Every statement binds its values. The multi-statement changes run in one
// transaction, or under a savepoint inside one already open: a step that
// fails undoes them all.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class TMDAlmacen;
namespace fw::db {
class TDbConnection;
}

namespace rutasAuxiliares {

inline const QString kYaExisteRuta = QStringLiteral("Ya existe una Ruta Auxiliar para la Línea de la Oferta.");
inline const QString kPreguntaEliminarRuta = QStringLiteral("¿Está seguro de querer eliminar la Ruta Auxiliar?");
inline const QString kPreguntaImportar = QStringLiteral("¿Desea importar los datos desde una Ruta ya existente?");
inline const QString kPreguntaOrigen =
    QStringLiteral("¿Desea importar los datos desde una Ruta Auxiliar (SI) o desde una Ruta de Producción (NO)?");
inline const QString kNoExisteRuta = QStringLiteral("¡No existe la Ruta!");
inline const QString kNoExisteDocumento = QStringLiteral("¡No existe el documento asociado!");
inline const QString kNoCopiada = QStringLiteral("¡No ha sido posible copiar la Ruta!");
inline const QString kPreguntaMargenes = QStringLiteral("¿Desea actualizar los márgenes de la ruta auxiliar?");
inline const QString kMargenesNoActualizados = QStringLiteral("No ha sido posible actualizar los márgenes.");
inline const QString kPrecioCostoNoActualizado = QStringLiteral("¡No ha sido posible actualizar el Precio Costo!");
inline const QString kErrorEliminando = QStringLiteral("¡Se ha producido un error eliminando la oferta Nº: ");
inline const QString kTransaccionNoCompletada =
    QStringLiteral("¡ La transacción no ha sido completada ! Inténtelo de nuevo.");
// The rows an import or a copy could not store, told once.
QString TextoFilasNoGrabadas(int Filas);

// The document of line Linea of offer Oferta: "Oferta/Linea".
QString Documento(int Oferta, int Linea);
// The offer and line of a document; false when it is not two whole numbers
// joined by "/".
bool PartesDocumento(const QString& Documento, int& Oferta, int& Linea);

// The key of a route header.
struct TClaveRuta {
    QString NumeroDocumento, CodigoArticulo, CodigoRuta;
    bool Vacia() const { return NumeroDocumento.isEmpty(); }
};

// On showing an offer: each line whose operations or components of its own
// article have no header gets one per route code they name (the line's
// version, today's approval date); the route rows of documents of the offer
// whose line no longer exists go (a component's route of an existing line
// stays). One transaction; the number of headers made and rows removed (-1
// when it failed and nothing changed).
int RepararRutasOferta(fw::db::TDbConnection& C, int NumeroOferta);

// The route code of a header changed from Anterior to Nueva: its own
// operations, components and alternatives follow, and the components of the
// document that named it as their route. Empty when done, else the reason.
QString RenombrarRuta(fw::db::TDbConnection& C, const TClaveRuta& Anterior, const QString& Nueva);

// A route header deleted with its own operations, components and
// alternatives; the document's margin lines only with the last route of the
// line's own article. Empty when done, else the reason (nothing deleted).
QString EliminarRuta(fw::db::TDbConnection& C, const TClaveRuta& Ruta);
// An operation deleted with its alternatives.
QString EliminarOperacion(fw::db::TDbConnection& C, const TClaveRuta& Ruta, int NumeroOperacion);

// The amount per unit of an operation or alternative (its margin in): the
// set-up spread over the route's lot (0: a lot of 1) and the run part.
struct TValoresOperacion {
    QString TipoOperacion, UnidadTiempo;
    double TiempoPreparacionPrev = 0, TiempoEjecucionPrev = 0, Precio = 0, PorcentajeMargen = 0;
};
double ImporteOperacion(const TValoresOperacion& Operacion, double CantidadLote);
// A component's amount: quantity × price with its margin, to 2 decimals.
double ImporteComponente(double Cantidad, double Precio, double PorcentajeMargen);
// A component's unit price by the offers' price type of route components
// ("Ult.Compra", "Standard", "Tarifa", "Proveedor", else the average); 0
// when the article or its price cannot be read.
double PrecioComponente(TMDAlmacen* Almacen, const QString& CodigoComponente, const QString& TipoPrecio,
                        double Cantidad);

// Replaces the margin lines of Documento by those of margin code Codigo (the
// code "Simple": three lines over the general parameters' percentages,
// written with the program's number format). One transaction; false (told
// "No ha sido posible actualizar los márgenes.") when it failed and nothing
// changed. An empty code does nothing.
bool GenerarMargenes(fw::db::TDbConnection& C, const QString& Codigo, const QString& Documento);

// The variables a route's margin line sees.
QString VariablesMargenRuta(double Variable, double Internas, double Externas, double Componentes);
// The value of a margin expression: 0 when it does not read.
double ValorMargen(const QString& Expresion, const QString& Variables);
// Works out every margin line of the route's document from the route's
// unit figures; the sum of the results.
double EvaluarMargenesRuta(fw::db::TDbConnection& C, const QString& Documento, double Internas, double Externas,
                           double Componentes);

// The twelve figures of the simulator for a quantity: unit and total of
// internal and external operations, components, subtotal, margins (the sum
// of the margin lines) and total.
struct TSimulacion {
    double Internas = 0, Externas = 0, Componentes = 0, Margen = 0, Cantidad = 0;
    double Subtotal() const { return Internas + Externas + Componentes; }
    double Total() const { return Subtotal() + Margen; }
};
TSimulacion Simular(fw::db::TDbConnection& C, TMDAlmacen* Almacen, const QString& Documento, double Cantidad);

// Imports: the target document and the line's article; the rows that could
// not be stored (a key already there is skipped, silently) in NoGrabadas.
// A production route (article and route code of RUTA), filed under the
// line's article with its own route code: operations at their process
// centre's rate, components described and priced by TipoPrecio. False with
// Motivo when the route or its header could not be taken.
bool ImportarRutaProduccion(fw::db::TDbConnection& C, TMDAlmacen* Almacen, const QString& Documento,
                            const QString& ArticuloLinea, const QString& ArticuloRuta, const QString& CodigoRuta,
                            const QString& TipoPrecio, int& NoGrabadas, QString& Motivo);
// Another auxiliary route, header, components, operations and alternatives.
bool ImportarRutaAuxiliar(fw::db::TDbConnection& C, const QString& Documento, const QString& ArticuloLinea,
                          const TClaveRuta& Origen, int& NoGrabadas, QString& Motivo);
// Copy and paste between routes: the source's operations (with their
// alternatives) or components into the target route, numbers kept. The
// message of each row that could not be stored.
QStringList PegarOperaciones(fw::db::TDbConnection& C, const TClaveRuta& Origen, const TClaveRuta& Destino);
QStringList PegarComponentes(fw::db::TDbConnection& C, const TClaveRuta& Origen, const TClaveRuta& Destino);

} // namespace rutasAuxiliares
