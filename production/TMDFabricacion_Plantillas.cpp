// A tree of templates made from an order and the orders below it.
#include "production/TMDFabricacion.h"

#include "helpers/Mensajes.h"
#include "platform/dataset/LimitesCampo.h"
#include "platform/db/DbConnection.h"

#include <QHash>
#include <QTreeWidget>
#include <QTreeWidgetItem>

namespace tmdFabricacionPlantillas {

// Longest CodigoPlantilla accepted, counted in characters with the position suffix included. A
// 39-character code fits the first node but not the second, where "-1" brings it to 41.
constexpr int kLongitudCodigo = 40;

// Used both as the insert list of ORDENFP and as the select list of ORDENF, so each name must
// exist in both tables under the same spelling.
const char* const kColumnasCabecera = "Descripcion, CodigoCliente, Cantidad, PrecioVenta, PlazoEntrega, "
                                      "DescripcionAmpliada, CodigoArticulo, TipoOrden, PrecioKilometro, "
                                      "OperarioDirectorProyecto";
// Ends in a comma and a space because the columns proper to each unit table are appended straight
// after it.
const char* const kColumnasUnidad = "Unidad, Descripcion, DescripcionAmpliada, Cantidad, FechaInicio, FechaFinal, "
                                    "NumeroPlano, CodigoGama, ";

// Pairs a unit table with its template table; Columnas holds the names that both have beyond
// kColumnasUnidad.
struct TUnidadesPlantilla {
    const char* Tabla;
    const char* TablaPlantilla;
    const char* Columnas;
};
// Internal, external and commercial units, in that order.
const TUnidadesPlantilla kUnidadesPlantilla[] = {
    {"UDADINT", "UDADINTP", "CodigoOperacion, CodigoProceso, CodigoOperario, Tiempo, Tarifa, TipoOperacion"},
    {"UDADEXT", "UDADEXTP", "CodigoOperacion, CodigoProveedor, PrecioTrabajos, PrecioMateriales"},
    {"UDADCOM", "UDADCOMP", "CodigoArticulo, CodigoProveedor, Precio, Descuento, Importe"},
};

} // namespace tmdFabricacionPlantillas

using namespace tmdFabricacionPlantillas;

// Walks the order tree and copies each order's header and units under a code derived from its
// position. An empty result means success, but also no connection or no code given; any other text
// is the error to show.
QString TMDFabricacion::CrearPlantillaDesdeOT(int NumeroOrden)
{
    // The hook replaces the routine only when the name is listed and a function is set; otherwise
    // the code below runs.
    if (EsRutinaRedefinida(QStringLiteral("CrearPlantillaDesdeOT")) && MDFabricacionExt().CrearPlantillaDesdeOT)
        return MDFabricacionExt().CrearPlantillaDesdeOT(NumeroOrden);
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return QString();
    fw::db::TDbError error;
    // The order's description is the default offered in the prompt that follows.
    QString codigo =
        c->Scalar(QStringLiteral("SELECT Descripcion FROM ORDENF WHERE NumeroOrden = ?"), {NumeroOrden}, &error)
            .toString();
    if (error.IsError())
        return QStringLiteral("Error ejecutando Query ORDENF");
    MensajePedirDato(QStringLiteral("Introduzca el Código de la nueva Plantilla:"), codigo);
    if (codigo.isEmpty())
        return QString();

    // This widget only holds the nodes and is not shown. The hash below is keyed by its item
    // pointers, so it must live as long as they are used.
    QTreeWidget arbol;
    GetTreeViewOT(QString::number(NumeroOrden), &arbol, QString());
    QHash<const QTreeWidgetItem*, int> posiciones;
    // Position 0 gets the bare code, the others a suffix: "MESA", "MESA-1", "MESA-2". A node
    // missing from the hash would also read as 0, so it must be inserted before this is called.
    const auto codigoDe = [&](const QTreeWidgetItem* Nodo) {
        const int p = posiciones.value(Nodo);
        return p == 0 ? codigo : codigo + u'-' + QString::number(p);
    };
    // Counts skipped nodes as well, so the suffixes may have gaps.
    int posicion = 0;
    // Each node in display order; what was posted before a failure stays.
    for (QTreeWidgetItemIterator it(&arbol); *it; ++it, ++posicion) {
        const QTreeWidgetItem* nodo = *it;
        posiciones.insert(nodo, posicion);
        const int orden = nodo->text(0).toInt();
        const QString plantilla = codigoDe(nodo);
        // The iterator visits a parent before its children, so the parent's position is already in
        // the hash. A top-level node has no main template.
        const QString principal = nodo->parent() ? codigoDe(nodo->parent()) : QString();
        // The code must fit its column, as a typed one must.
        if (fw::dataset::LongitudCaracteres(plantilla) > kLongitudCodigo)
            return QStringLiteral("¡El valor del campo CodigoPlantilla supera los ") + QString::number(kLongitudCodigo)
                   + QStringLiteral(" caracteres!");
        // A valid value means that the row exists. A node whose order is not found is passed over,
        // units included, without ending the walk.
        const bool existe =
            c->Scalar(QStringLiteral("SELECT NumeroOrden FROM ORDENF WHERE NumeroOrden = ?"), {orden}, &error)
                .isValid();
        if (error.IsError())
            return QStringLiteral("Error ejecutando Query ORDENF");
        if (!existe)
            continue;
        const QString columnas = QLatin1String(kColumnasCabecera);
        // The database copies the row itself; the first two placeholders of the SELECT supply the
        // new code and its parent's code.
        fw::db::TDbResult r = c->Exec(QStringLiteral("INSERT INTO ORDENFP (CodigoPlantilla, PlantillaPrincipal, ")
                                          + columnas + QStringLiteral(") SELECT ?, ?, ") + columnas
                                          + QStringLiteral(" FROM ORDENF WHERE NumeroOrden = ?"),
                                      {plantilla, principal, orden});
        if (!r.Ok())
            return r.Error.Text;
        for (const TUnidadesPlantilla& u : kUnidadesPlantilla) {
            const QString campos = QLatin1String(kColumnasUnidad) + QLatin1String(u.Columnas);
            r = c->Exec(QStringLiteral("INSERT INTO ") + QLatin1String(u.TablaPlantilla)
                            + QStringLiteral(" (CodigoPlantilla, ") + campos + QStringLiteral(") SELECT ?, ") + campos
                            + QStringLiteral(" FROM ") + QLatin1String(u.Tabla)
                            + QStringLiteral(" WHERE NumeroOrden = ? ORDER BY Unidad"),
                        {plantilla, orden});
            if (!r.Ok())
                return r.Error.Text;
        }
    }
    return QString();
}
