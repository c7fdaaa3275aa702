#pragma once
// What the offer window does with accepted offers, apart from the screen:
// an offer line's auxiliary route made a production route (RUTA with its
// operations, alternatives and components) or a work-order template
// (ORDENFP with its internal, external and component units), the component
// articles that are missing created on the way; the customer order made
// from offer lines; the changes of a route followed in production; and an
// offer duplicated or revised with its lines and their routes.
//
// Every statement binds its values. Each change runs in one transaction
// (a savepoint inside one already open): a step that fails undoes it all
// and the reason is the answer.
#include "sales/RutasAuxiliares.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace fw::db {
class TDbConnection;
}

namespace conversionOfertas {

inline const QString kFaltanComponentes = QStringLiteral(
    "Algunos componentes no existen en el sistema y usted no tiene permisos para crear artículos.");
inline const QString kRutaNoCopiada = QStringLiteral("¡No ha sido posible copiar la Ruta Auxiliar!");
inline const QString kRutaEnOrdenesAbiertas =
    QStringLiteral("La ruta está en órdenes de fabricación abiertas. ¿Desea sustituirla?");
inline const QString kPlantillaNoCreada = QStringLiteral("No ha sido posible crear la plantilla de OT");
inline const QString kComponentesCreados = QStringLiteral(
    "Los siguientes componentes han sido creados en el Maestro de Artículos. No olvide completar sus datos.");
inline const QString kProgramaArticulos = QStringLiteral("Maestro de Artículos");

// The component codes of a route that are not articles, in sequence order.
QStringList ComponentesSinArticulo(fw::db::TDbConnection& C, const rutasAuxiliares::TClaveRuta& Ruta);
// The article Codigo made with its description when it is missing; "code -
// description" added to Creados when made. Empty when it exists or was
// made, else the reason.
QString CrearArticuloSiFalta(fw::db::TDbConnection& C, const QString& Codigo, const QString& Descripcion,
                             QStringList* Creados);

// Whether open work orders (not "Cerrada") are made on the production route.
bool RutaEnOrdenesAbiertas(fw::db::TDbConnection& C, const QString& Articulo, const QString& CodigoRuta);
// The production route of an auxiliary route's article and code, replaced
// by a copy of it: internal operations with price 0, alternatives,
// components (their missing articles made). One transaction; rows that
// could not be stored are counted in NoGrabadas. Empty when done (also for
// a route without article, which writes nothing), else the reason.
QString ExportarRutaARuta(fw::db::TDbConnection& C, const rutasAuxiliares::TClaveRuta& Ruta, int& NoGrabadas);

// The templates of an article: those of the customer first; DelCliente
// tells which kind was found.
QStringList PlantillasArticulo(fw::db::TDbConnection& C, const QString& Articulo, int Cliente, bool& DelCliente);
bool ExistePlantilla(fw::db::TDbConnection& C, const QString& Codigo);
// The time of an internal operation in a template unit: the run rate of a
// "P/Hora" operation turned into hours per piece (0 without rate), else
// set-up plus run.
double TiempoUnidadPlantilla(const QString& UnidadTiempo, double Preparacion, double Ejecucion);
// A number as a unit code: at least two digits.
QString UnidadPlantilla(int Numero);
// The template Codigo of article Articulo (an earlier one of that code replaced) from the
// route: header, one unit per operation, one per component (missing
// articles made, noted in Creados). One transaction; failed unit rows
// counted in NoGrabadas. Empty when done, else the reason.
QString ExportarRutaAPlantilla(fw::db::TDbConnection& C, const rutasAuxiliares::TClaveRuta& Ruta,
                               const QString& Articulo, const QString& Codigo, int Cliente, int& NoGrabadas,
                               QStringList& Creados);

// ---- Following route changes in production ----
// The work orders made for an offer line (through its order lines), by
// number; empty when none.
QList<int> OrdenesLineaOferta(fw::db::TDbConnection& C, int Oferta, int Linea);
// Whether an order line comes from the offer line.
bool TienePedidoLineaOferta(fw::db::TDbConnection& C, int Oferta, int Linea);
// The set-up and run times of an operation into the production route of the
// same article, code and number and into that operation of every work order
// of the offer line. One transaction; empty when done, else the reason.
QString PropagarTiemposOperacion(fw::db::TDbConnection& C, const rutasAuxiliares::TClaveRuta& Ruta, int Oferta,
                                 int Linea, int NumeroOperacion, double Preparacion, double Ejecucion);
// A component of the route as posted (Fila: its fields by name) into the
// production route's components and into work order Orden: the order's row
// of the same component and sequence (the old code for an edited one) is
// updated, or a new one appended with the next sequence when none matches
// (nothing for a quantity 0). One transaction; empty when done, else the
// reason; Reposteo tells whether the operation's reports are to be posted
// again.
struct TComponenteRuta {
    QString CodigoArticulo, CodigoRuta, CodigoComponente, CodigoComponenteAnterior, Descripcion,
        CodigoRutaComponente, Tipo, ComponenteVariable, DescuentoManual;
    int NumeroSecuencia = 0, NumeroOperacion = 0;
    double Cantidad = 0;
    bool CrearArticulo = true; // a missing component article is made
};
QString PropagarComponente(fw::db::TDbConnection& C, const TComponenteRuta& Componente, int Orden, int Intervalo);
// A deleted component out of the production route and of work order Orden.
QString PropagarEliminacionComponente(fw::db::TDbConnection& C, const TComponenteRuta& Componente, int Orden);
// The reports of work order Orden on operation NumeroOperacion, as
// operator, date, time and number.
struct TParteOrden {
    int CodigoOperario = 0, NumeroParte = 0;
    QDateTime Fecha;
    QTime Hora;
};
QList<TParteOrden> PartesOperacion(fw::db::TDbConnection& C, int Orden, int NumeroOperacion);

// ---- Duplication and revision ----
struct TDuplicacion {
    int Origen = 0, Nueva = 0;
    bool Revision = false;
    int OfertaOrigen = 0; // the first offer of the chain for a revision, 0 otherwise
    QDate Fecha, Validez;
    int CodigoFPago = 0;
    double PorcentajeIVAPortes = 0, PorcentajeRgoPortes = 0;
};
// The first offer of the revision chain of an offer (itself when none).
int PrimeraOfertaCadena(fw::db::TDbConnection& C, int Oferta);
// The validity of an offer dated Fecha: the date plus the days of its month.
QDate ValidezOferta(const QDate& Fecha);
// Offer D.Origen copied as D.Nueva: header and lines, every field kept but
// the new dates, origin, state "Ofertada", terms; the lines' routes,
// operations, alternatives and components re-keyed (margin lines not);
// for a revision the source and its open lines "Sustituida". One
// transaction; auxiliary rows that could not be stored counted in
// NoGrabadas. Empty when done, else the reason.
QString DuplicarOferta(fw::db::TDbConnection& C, const TDuplicacion& D, int& NoGrabadas);

} // namespace conversionOfertas
