#pragma once
// The work-order launch engine: a launch request (article, route, quantity,
// dates, customer, customer-order lines, options) becomes a work order:
// its header (ORDEN) and, unless only the number is reserved, its
// components (CORDEN), operations (OORDEN) and alternative operations
// (OORDALT) copied from the routes of the article and of its
// sub-assemblies, quantities scaled to the order, rates looked up, the
// customer-order line's structure changes (COMPOPED) applied and the
// inspection reports of internal operations generated.
//
// Launch kinds: "Nivel Inmediato" (the article's own route, its
// sub-assemblies as parts), "Todos los Niveles" (every sub-assembly's
// components and operations in the one order; a sub-assembly met twice is
// written once, its operation quantities added), "Ordenes Independientes"
// (one immediate-level order per manufactured node, numbered on from the
// main order, each naming its parent in OrdenPrincipal).
//
// A launch is all or nothing: it runs in one transaction of its own, or
// nested in the caller's; an article without operations the user does not
// launch, a structure that contains itself, a row the database refuses or a
// sequence past the highest a table holds write nothing, and the launch
// answers False with 0 as the new number.
//
// Split by concern:
//   TfPRODLANZ.cpp             the launch, headers and their numbers, the
//                              tree of independent orders, the follow-ups
//   TfPRODLANZ_Estructura.cpp  the structure tree and its quantities
//   TfPRODLANZ_Filas.cpp       components, operations and alternatives,
//                              kept and written a table at a time when
//                              the order (or the tree of orders) is made
//   TfPRODLANZ_Lecturas.cpp    what a launch reads, many articles a
//                              statement and each article once
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>

class TOutline;
class TMDProduccion;
class TMDAlmacen;
namespace fw::db {
class TDbConnection;
}

class TfPRODLANZ {
public:
    TfPRODLANZ();
    ~TfPRODLANZ();
    TfPRODLANZ(const TfPRODLANZ&) = delete;
    TfPRODLANZ& operator=(const TfPRODLANZ&) = delete;

    // Launches one work order (or the tree of independent orders).
    // NumeroOrden 0 takes the next free number; a number typed and taken
    // meanwhile moves on to the next free one, the user told ("La orden
    // será reasignada con el número: "). CodigoRuta may be a generic route,
    // "Generica:" + article + ";" + route: that article's route made for
    // CodigoArticulo. NumeroPedido: customer-order lines, register "/" line,
    // joined by ",". Situacion "Reservada" writes the header alone.
    // NuevoNumeroOrden receives the number written (of the main order of a
    // tree); 0, and False, when nothing was launched.
    bool LanzamientoOrden(const QString& OrigenLlamada, int NumeroOrden, const QString& TipoLanzamiento,
                          const QString& TipoOrden, const QString& Descripcion, const QString& CodigoArticulo,
                          int CodigoCliente, double Cantidad, const QString& NumeroPedido, const QDateTime& FechaOrden,
                          const QDateTime& FechaEntrega, const QDateTime& FechaInicioPrevista,
                          const QString& CodigoRuta, const QString& Version, const QString& NumeroLote,
                          const QString& NumerosLoteReservados, bool IncluirEstructurasVariables,
                          bool OptimizarComponentes, const QString& Situacion, const QString& CodigoAlmacen,
                          const QString& Observaciones, int& NuevoNumeroOrden);

    // No progress window (the customer-offer form's silent launches).
    bool LanzamientoOrdenSinMensajeProgreso = false;
    // True after a launch the user declined (an article without operations
    // answered "NO"): nothing was written, and callers need not report it as
    // a failure.
    bool LanzamientoRehusado = false;

    // The production module (and through it the connection and the
    // warehouse module) the launches work with: the program's MDProduccion
    // on the company connection unless another station's is given.
    void SetProduccion(TMDProduccion* Produccion) { produccion = Produccion; }

    // The structure tree of the last order written (after an independent
    // launch, the tree of orders) and the whole structure of the last
    // independent launch: "article;route" at the root, "component;route;
    // sequence;quantity;kind" below.
    TOutline& Outline1();
    TOutline& Outline2();

    // One node of a structure tree.
    struct TNodo {
        QString Articulo = QStringLiteral(""), Ruta = QStringLiteral(""); // the node's first two fields
        QString Texto;
        int Padre = 0; // 0 for the root
        int Nivel = 1;
        int Secuencia = 0; // the route line's NumeroSecuencia; 0 when none
        double Cantidad = 0; // per unit of the parent; 0 when the text has none
        QString Tipo;
        int NumeroOperacion = 0;
        QString DescuentoManual;
        bool LineaRuta = false; // a route line read from COMPONEN
        double Acumulado = 0; // quantity per unit of the root
        QList<int> Hijos;
    };
    // A route line of COMPONEN.
    struct TLineaRuta {
        QString Componente, RutaComponente, Tipo, DescuentoManual;
        int Secuencia = 0, NumeroOperacion = 0;
        double Cantidad = 0;
    };
    // A structure change of the customer-order line.
    struct TCambio {
        QString Articulo, Ruta, Componente, RutaComponente, NuevoComponente, RutaNuevoComponente, NuevoTipo,
            DescuentoManual;
        double NuevaCantidad = 0;
        int NuevaOperacion = 0;
    };

    // A text as bound to a statement: never the null text, which would be
    // the database's NULL and match no empty key.
    static QString NoNulo(const QString& Texto) { return Texto.isNull() ? QStringLiteral("") : Texto; }

private:
    // The launch's failure: what was written goes, the caller is told.
    struct TAbortoLanzamiento { };
    // A row that waits to be written with the others of its table, and
    // what the user is told if the database refuses it (with the
    // engine's reason when Motivo).
    struct TFilaPendiente {
        QVariantList Valores;
        QString Error;
        bool Motivo = false;
    };

    // TfPRODLANZ.cpp
    int GrabarOrden(int OrdenPrincipal);
    int InsertarCabecera(int OrdenPrincipal, const QString& VersionOrden);
    // The columns of a header and the values of the order being made.
    static const QStringList& ColumnasCabecera();
    QVariantList ValoresCabecera(int OrdenPrincipal, const QString& VersionOrden) const;
    int LanzarOrdenesIndependientes();
    void RedefinirOrdenGenerica(int NumeroOrden);
    // Whether the tree of independent orders has a responsibility row
    // to pass from order to order (read in a few statements).
    bool HayResponsabilidadQueCopiar();
    void VincularLineasPedido(int NumeroOrden);
    [[noreturn]] void Abortar(const QString& Texto = QString());
    QString ParametroTexto(const QString& Tabla, const QString& Campo);
    int IntervaloSecuencia();

    // TfPRODLANZ_Estructura.cpp
    void ConstruirEstructura(QList<TNodo>& Nodos, const QString& Articulo, const QString& Ruta);
    void AnadirHijos(QList<TNodo>& Nodos, int Indice, bool Expandir);
    void ComprobarCiclo(const QList<TNodo>& Nodos, int Padre, const QString& Articulo, const QString& Ruta);
    const QList<TLineaRuta>& LineasRuta(const QString& Articulo, const QString& Ruta);
    const TCambio* Cambio(const QString& Articulo, const QString& Ruta, const QString& Componente,
                          const QString& RutaComponente) const;
    const TCambio* CambioNuevo(const QString& Articulo, const QString& Ruta, const QString& NuevoComponente,
                               const QString& RutaNuevoComponente) const;
    void CalcularAcumulados(QList<TNodo>& Nodos) const;
    void LeerCambiosPedido();
    static void PasarAOutline(const QList<TNodo>& Nodos, TOutline& Outline);

    // TfPRODLANZ_Filas.cpp
    void GrabarComponentes(const QList<TNodo>& Nodos, int Indice);
    void GrabarOperaciones(const QList<TNodo>& Nodos, const QList<int>& Indices);
    void GrabarOperacionesAlternativas(const QString& Articulo, const QString& Ruta, int NumeroOperacion, int Secuencia,
                                       double Cantidad);
    // Writes the rows kept, a table at a time in statements of many rows,
    // then generates the inspection reports of their operations.
    void EscribirFilas();
    void EscribirTabla(const QString& Tabla, const QStringList& Columnas, QList<TFilaPendiente>& Filas);
    // The columns of a route operation and of an alternative (the last,
    // Linea, the alternative's only) the order copies.
    static const QStringList& ColumnasOperacion();
    // Rate, description, long description and both times of an
    // operation or alternative as written into the order.
    QVariantList DatosOperacion(const QVariantList& Fila, const QStringList& Columnas, const QString& Articulo,
                                const QString& Ruta, int NumeroOperacion, int Linea, double Cantidad);
    int SiguienteSecuencia(int& Secuencia);

    // TfPRODLANZ_Lecturas.cpp
    void LimpiarLecturas();
    // Runs Sentencia, whose "%1" is the list of the articles bound, over
    // Articulos a few hundred at a time.
    void LeerPorArticulos(const QStringList& Articulos, const QString& Sentencia, int Columnas,
                          const std::function<void(const QVariant*)>& Fila);
    // The route lines of the articles not yet read; the sub-assemblies
    // they name that are not read either.
    QStringList LeerEstructuras(const QStringList& Articulos);
    // The route lines of the structure below Articulo, level by level.
    void LeerArbol(const QString& Articulo);
    // Routes' versions, operations, alternatives and descriptions of the
    // articles not yet read.
    void LeerArticulos(const QStringList& Articulos);
    // The article's key (in lower case), its routes' data read first when
    // they were not.
    QString ArticuloLeido(const QString& Articulo);
    const QList<QVariantList>& OperacionesRuta(const QString& Articulo, const QString& Ruta);
    const QList<QVariantList>& AlternativasOperacion(const QString& Articulo, const QString& Ruta, int NumeroOperacion);
    QString VersionRuta(const QString& Articulo, const QString& Ruta);
    QString DescripcionArticulo(const QString& Codigo);

    TMDProduccion* Produccion() const;
    TMDAlmacen* Almacen() const;

    fw::db::TDbConnection* c = nullptr;
    TMDProduccion* produccion = nullptr;
    TOutline* outline1 = nullptr;
    TOutline* outline2 = nullptr;

    // The launch's fields.
    QString OrigenLLamadaVar;
    int NumeroOrdenVar = 0;
    bool NumeroTecleado = false;
    QString TipoLanzamientoVar, TipoOrdenVar, DescripcionVar, ObservacionesVar;
    QString CodigoArticuloVar, CodigoRutaVar, CodigoArticuloOrigenVar, CodigoRutaOrigenVar;
    int CodigoClienteVar = 0;
    double CantidadVar = 0;
    QString NumeroPedidoVar;
    QDateTime FechaOrdenVar, FechaEntregaVar, FechaInicioPrevistaVar;
    QString SituacionVar, VersionVar, NumeroLoteVar, NumerosLoteReservadosVar, CodigoAlmacenVar;
    bool IncluirEstructurasVariablesVar = false;
    int SecuenciaOperaciones = 0;

    // What one launch reads once.
    QHash<QString, QList<TLineaRuta>> lineasRuta;
    QSet<QString> estructurasLeidas, articulosLeidos;
    QList<TCambio> cambios;
    QHash<QString, QString> descripciones;
    QHash<QString, QList<QVariantList>> operacionesRuta, alternativasOperacion;
    QHash<QString, QString> versionesRuta;
    QHash<QString, double> tarifasProceso, tarifasOperario;
    // What it writes when the order, or the tree of orders, is made.
    QList<TFilaPendiente> filasComponentes, filasOperaciones, filasAlternativas;
    QStringList inspeccionesPendientes;
    int intervalo = 0;
    bool generarInspecciones = false;
};

// The program's engine, made at its first use and kept while the program
// runs; every launch of the release form goes through it.
TfPRODLANZ* fPRODLANZ();
