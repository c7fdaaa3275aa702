#pragma once
// The data module of project work orders ("OT"), instance MDFabricacion:
// orders (ORDENF) broken into commercial (UDADCOM), external (UDADEXT) and
// internal (UDADINT) units, the operators' reports on them (PARTEF), the
// material reported (PARTMATF), the templates of orders (ORDENFP and its
// units UDADCOMP, UDADEXTP, UDADINTP) and the module's parameters
// (PARAFABR, one row, IdRegistro 1, written with its defaults when a
// company lacks it).
//
// Purchasing reaches a unit through the destination of its order and
// receipt lines: "UC:" (commercial) or "UE:" (external), the order, "/"
// and the unit. Unit codes are texts and compare as texts everywhere ("10"
// before "9"); internal units work in the order of their codes.
//
// Split by concern:
//   TMDFabricacion.cpp              creation, parameters, grades, real dates, operator's last report
//   TMDFabricacion_Situacion.cpp    what a unit or an order has consumed, first and previous units
//   TMDFabricacion_Arbol.cpp        trees of orders and templates, orders below an order
//   TMDFabricacion_Detalles.cpp     the detail windows of an order or a unit
//   TMDFabricacion_Costes.cpp       quantities served and made, real value, costs, new order numbers
//   TMDFabricacion_Plantillas.cpp   a tree of templates made from an order
#include "data/TModuloDatosModulo.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

class QTreeWidget;
class QTreeWidgetItem;
class TZRBTable;
class TMDFabricacion;
namespace fw::db {
class TDbConnection;
struct TDbError;
} // namespace fw::db

extern TMDFabricacion* MDFabricacion;

// The installation's own versions of the redefinable routines; reached only
// when the routine's name stands in TMDFabricacion::RutinasRedefinidas.
struct TMDFabricacionExt {
    std::function<QString(int NumeroOrden, const QString& Unidad)> GradoAvanceUnidadCOM;
    std::function<QString(int NumeroOrden)> CrearPlantillaDesdeOT;
};

class TMDFabricacion : public TModuloDatosModulo {
    Q_OBJECT
public:
    explicit TMDFabricacion(QObject* Owner = nullptr);
    ~TMDFabricacion() override;
    static TMDFabricacion* CrearMDFabricacion(QObject* Owner = nullptr);
    // Tag 1 without a Sender, else 0; the module's tables the company lacks
    // are made and the parameter row opened (written when missing).
    void ModuloDatosCreate(QObject* Sender) override;

    TZRBTable* Parametros = nullptr; // PARAFABR
    TZRBTable* UnidadINT = nullptr; // UDADINT
    TZRBTable* Plantilla = nullptr; // ORDENFP
    TZRBTable* UdadCOMP = nullptr;
    TZRBTable* UdadEXTP = nullptr;
    TZRBTable* UdadINTP = nullptr;
    int Tag = 0;

    // ":Name:" entries of the routines an installation replaces; empty.
    static QString RutinasRedefinidas;
    static bool EsRutinaRedefinida(const QString& Nombre);
    static TMDFabricacionExt& MDFabricacionExt();

    // A parameter of PARAFABR as text ("" when unreadable).
    QString Parametro(const QString& Campo) const;

    // ---- Progress of a unit ("0" not started … "3" complete) ----
    QString GradoAvanceUnidadCOM(int NumeroOrden, const QString& Unidad);
    QString GradoAvanceUnidadEXT(int NumeroOrden, const QString& Unidad);
    QString GradoAvanceUnidadINT(int NumeroOrden, const QString& Unidad);
    // The ordinary units a control unit inspects: those after it up to the
    // next control unit (all the rest when there is none), one per line.
    QString GetUnidadesDependientes(int NumeroOrden, const QString& UnidadControl);

    // ---- Real dates (the empty date when there is none) ----
    QDateTime FechaInicioRealUnidadCOM(int NumeroOrden, const QString& Unidad);
    QDateTime FechaFinalRealUnidadCOM(int NumeroOrden, const QString& Unidad);
    QDateTime FechaInicioRealUnidadEXT(int NumeroOrden, const QString& Unidad);
    QDateTime FechaFinalRealUnidadEXT(int NumeroOrden, const QString& Unidad);
    QDateTime FechaInicioRealUnidadINT(int NumeroOrden, const QString& Unidad);
    QDateTime FechaFinalRealUnidadINT(int NumeroOrden, const QString& Unidad);

    // ---- Situations (TMDFabricacion_Situacion.cpp); an empty Unidad is the whole order ----
    // [quantity, amount] of the material reports.
    QVariantList SituacionUnidadCOM(int NumeroOrden, const QString& Unidad);
    QVariantList SituacionUnidadCOM(int NumeroOrden, const QString& Unidad, const QDateTime& DesdeFecha,
                                    const QDateTime& HastaFecha);
    // [quantity, amount] of the receipts of the external unit.
    QVariantList SituacionUnidadEXT(int NumeroOrden, const QString& Unidad);
    QVariantList SituacionUnidadEXT(int NumeroOrden, const QString& Unidad, const QDateTime& DesdeFecha,
                                    const QDateTime& HastaFecha);
    // [hours, amount, made, defective, grade] of the work reports; Opciones
    // "TipoOperacion=Control" takes the control unit's dependent units.
    QVariantList SituacionUnidadINT(int NumeroOrden, const QString& Unidad);
    QVariantList SituacionUnidadINT(int NumeroOrden, const QString& Unidad, const QDateTime& DesdeFecha,
                                    const QDateTime& HastaFecha, const QString& Opciones);
    QVariantList SituacionUnidadINTAnterior(int NumeroOrden, const QString& Unidad);
    bool EsPrimeraUnidadINT(int NumeroOrden, const QString& Unidad);

    // The end of the operator's latest report (both empty without one; an
    // empty end date or time reads as empty).
    void UltimaFechaOperario(int CodigoOperario, QDateTime& Fecha, QDateTime& Hora);

    // ---- Trees (TMDFabricacion_Arbol.cpp) ----
    // Opciones: "EsPlantilla" (templates), "ConUd…" (unit nodes).
    void GetTreeViewOT(const QString& ListaOrdenes, QTreeWidget* TreeView1, const QString& Opciones);
    bool FillTreeViewUd(const QString& ListaOrdenes, QTreeWidget* TreeView1, const QString& Opciones);
    // "100|101|103|102|": the order and those below it in display order.
    QString GetOTHijas(int NumeroOrden, const QString& Opciones = QString());
    static bool EsNodoOTConUnidades(const QTreeWidgetItem* Nodo);
    static bool EsNodoDeUnidadesOT(const QTreeWidgetItem* Nodo);

    // ---- Detail windows (TMDFabricacion_Detalles.cpp) ----
    void VerDetallePartes(int NumeroOrden, const QString& Unidad);
    void VerDetallePedidos(int NumeroOrden, const QString& Unidad, const QString& TipoUnidad);
    void VerDetallePartesMateriales(int NumeroOrden, const QString& Unidad, const QString& TipoUnidad);
    void VerAlbaranesOrden(int NumeroOrden, const QString& ListaAlbaranes);

    // ---- Quantities, values, costs, numbers (TMDFabricacion_Costes.cpp) ----
    double CantidadServidaOT(int NumeroOrden);
    double CantidadFabricadaOT(int NumeroOrden);
    double ValoracionRealOrden(int NumeroOrden);
    void CalculaCostesOT(int NumeroOrden, const QDateTime& DesdeFecha, const QDateTime& HastaFecha,
                         double& CostePrevistoCOM, double& CosteRealCOM, double& CostePrevistoINT, double& CosteRealINT,
                         double& CostePrevistoEXT, double& CosteRealEXT);
    // The next order number, -1 for a missing series or a failed statement.
    int NuevoNumeroOrden(int CodigoSerie);

    // ---- Templates (TMDFabricacion_Plantillas.cpp) ----
    // Empty when done or not carried out; the error that stopped it.
    QString CrearPlantillaDesdeOT(int NumeroOrden);

    fw::db::TDbConnection* Conexion() const;

    // A failed statement told to the user in the system's words.
    static void AvisarFalloSQL(const fw::db::TDbError& Error);

private:
    QString GradoAvanceCompra(int NumeroOrden, const QString& Unidad, bool Comercial);
    QDateTime FechaSQL(const QString& Sql, const QVariantList& Valores);
    QTreeWidget* fArbolOculto = nullptr;
};

// A unit's reference as purchasing writes it: Prefijo ("UC:", "UE:"), the
// order, "/" and the unit.
QString ReferenciaUnidadOT(const QString& Prefijo, int NumeroOrden, const QString& Unidad);

// The delivery-note lines of an order's NumeroAlbaran text: each line
// "number/line" of two integers; any other line is skipped.
QList<QPair<int, int>> LineasAlbaranOT(const QString& ListaAlbaranes);
