#pragma once
// The cost simulation of an article along one of its routes: its
// structure exploded (each route read once, a level a statement, a route
// that contains itself refused with the launch's message, past 100 nodes
// the question, past 10000 the stop), a row per component with its
// quantity and material price and a row per operation and alternative
// with its times, rate and amount, and the totals of the operations in
// use. Nothing is written: the rows live in the window.
//
// The quantities carry the defect percentages level by level (1.1 × 2 ×
// 1.05 for 10 % on the article and 5 % on a component used twice);
// internal operations cost their process's rate plus the operator's over
// the preparation and the execution at the activity given (capped at the
// operation code's maximum); external operations their supplier's price
// (converted from its currency) per unit made or per batch.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace fw::db {
class TDbConnection;
}

namespace produccion {

struct TFilaSimulacion {
    int Linea = 0;
    QString Nivel, Codigo;
    int NumeroSecuencia = 0;
    QString Descripcion;
    double Cantidad = 0, Precio = 0, Importe = 0, TiempoPreparacion = 0;
    QString Observacion, EsExterior, EsDesperdicio, CodigoArticulo, CodigoRuta, NumeroOperacion, OpAlternativa;
    bool EsComponente() const { return !Nivel.isEmpty(); }
    bool EsAlternativa() const { return Codigo.contains(QLatin1String("(Alt ")); }
};

struct TOpcionesSimulacion {
    enum TTarifa { TarifaCTS, TarifaCVS };
    enum TPrecio { PrecioMedio, UltimoPrecioCompra, PrecioStandard };
    double Unidades = 1;
    double Actividad = 100;
    bool SoloConjuntos = false;
    TTarifa Tarifa = TarifaCTS;
    TPrecio Precio = PrecioMedio;
    bool IncluirDefectuosas = true;
};

struct TTotalesSimulacion {
    double TiempoPreparacion = 0, TiempoEjecucion = 0, CostoMaterial = 0, CostoEjecucion = 0, CostoPreparacion = 0,
           CostoExterior = 0, CostoTotal = 0;
};

class TSimulacionCostes {
public:
    explicit TSimulacionCostes(fw::db::TDbConnection& Conexion) : c(Conexion) { }

    // The rows of the article and route; false when the structure was
    // refused (the message shown) and no rows are made.
    bool Calcular(const QString& Articulo, const QString& Ruta, const TOpcionesSimulacion& Opciones);
    const QList<TFilaSimulacion>& Filas() const { return filas; }
    int NodosEstructura() const { return nodos; }

    // Whether the operation row is the one in use: the first choice of the
    // list ("article|route|operation|line", newest first) for its
    // operation decides; without one, the route's own operation.
    static bool OperacionSeleccionada(const QStringList& Elegidas, const QString& Articulo, const QString& Ruta,
                                      const QString& NumeroOperacion, const QString& OpAlternativa);
    // The totals of the rows, hidden ones included, with the choices made.
    TTotalesSimulacion Totales(const QStringList& Elegidas) const;

private:
    struct TOperacion {
        QString Articulo, Ruta;
        int Numero = 0, Linea = 0; // Linea 0: the route's own operation
        QString CodigoProceso, CodigoOperacion, Descripcion, UnidadTiempo, Tipo;
        int CodigoOperario = 0;
        double PorcentajeDefectuosas = 0, TiempoPreparacionPrev = 0, TiempoEjecucionPrev = 0,
               FactorConversionCompra = 0, CantidadLote = 0, Precio = 0;
    };
    void LeerDatos(const QStringList& Articulos, const QStringList& Propietarios);
    void CosteOperacion(const TOperacion& Op, double UnidadesComponente, const TOpcionesSimulacion& Opciones,
                        TFilaSimulacion& Fila, QString& DescripcionPropia);
    double PrecioMaterial(const QString& Articulo, const TOpcionesSimulacion& Opciones);

    struct TArticulo {
        QString Descripcion;
        double PrecioStandard = 0, PorcentajeDefectuosas = 0;
    };
    struct TProceso {
        QString Descripcion, Abreviatura;
        double TarifaCTS = 0, TarifaCVS = 0;
    };
    struct TProveedor {
        QString Nombre;
        int Moneda = 0;
        double Cambio = 0;
    };

    fw::db::TDbConnection& c;
    QList<TFilaSimulacion> filas;
    int nodos = 0;
    bool incluirDesperdicio = false;
    double actividadStandard = 0;
    int monedaBase = 0;
    QHash<QString, TArticulo> articulos;
    QHash<QString, QList<TOperacion>> operaciones; // route key
    QHash<QString, QList<TOperacion>> alternativas; // route key + operation
    QHash<QString, TProceso> procesos;
    QHash<int, double> operarios;
    QHash<QString, double> maximosCodigo; // operation code: its maximum costing activity, -1 when none
    QHash<qlonglong, TProveedor> proveedores;
    QHash<QString, double> preciosMaterial;
};

} // namespace produccion
