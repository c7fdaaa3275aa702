// The customer-article agreements master (table CLIEARTI with its price
// ranges CLIEARTR): its boxes, pages and range grid.
#include "sales/TfFACTECLA.h"

#include "data/TZRBDBGrid.h"
#include "data/TZRBTable.h"

namespace tfFactEcla {

// Builds the form for customer-article agreements on top of a two-key agreement base. The
// constructor gives the base its tables, key fields and price field, then adds the key boxes, the
// pages, the range grid's columns and the pop-up operations. The order of those calls matters,
// because later steps use controls made by earlier ones.
fw::ui::TColumn ColumnaRangoCliente(const char* Campo, const QString& Titulo, int Ancho)
{
    fw::ui::TColumn c;
    c.FieldName = QLatin1String(Campo);
    c.Title = Titulo;
    c.Width = Ancho;
    return c;
}

} // namespace tfFactEcla

TfFACTECLA::TfFACTECLA(QWidget* Parent)
    : TfEspecificacionProveedor(QStringLiteral("fFACTECLA"), Titulo(), QStringLiteral("CLIEARTI"),
                                QStringLiteral("CLIEARTR"),
                                {QStringLiteral("CodigoCliente"), QStringLiteral("CodigoArticulo")},
                                QStringLiteral("PrecioVenta"), false, Parent)
{
    using tfFactEcla::ColumnaRangoCliente;
    // Both key boxes must exist before CrearNombresClave, which takes its panel from the parent of
    // EditCodigoArticulo and attaches a double click to both; called earlier, it would go through
    // null pointers.
    EditCodigoCliente = AgregarClave("EditCodigoCliente", "CodigoCliente", QStringLiteral("Código Cliente"), 90);
    EditCodigoArticulo = AgregarClave("EditCodigoArticulo", "CodigoArticulo", QStringLiteral("Código Artículo"), 200);
    CrearNombresClave();
    CrearPaginaGeneral();
    CrearPaginaEmpaque();
    RejillaRango->SetColumns({ColumnaRangoCliente("Linea", QStringLiteral("Línea"), 40),
                              ColumnaRangoCliente("DesdeFecha", QStringLiteral("Desde Fecha"), 90),
                              ColumnaRangoCliente("HastaFecha", QStringLiteral("Hasta Fecha"), 90),
                              ColumnaRangoCliente("DesdeCantidad", QStringLiteral("Desde Cantidad"), 90),
                              ColumnaRangoCliente("HastaCantidad", QStringLiteral("Hasta Cantidad"), 90),
                              ColumnaRangoCliente("PrecioVenta", QStringLiteral("P.Venta"), 80),
                              ColumnaRangoCliente("DtoLinea1", QStringLiteral("%Dto 1"), 50),
                              ColumnaRangoCliente("DtoLinea2", QStringLiteral("%Dto 2"), 50),
                              ColumnaRangoCliente("DtoLinea3", QStringLiteral("%Dto 3"), 50),
                              ColumnaRangoCliente("Comision", QStringLiteral("Comisión"), 60),
                              ColumnaRangoCliente("Observaciones", QStringLiteral("Observaciones"), 200)});
    CrearMenuEspecificaciones();
    resize(900, 600);
    // Comes last, once the pages and name labels are built: TrasCrear dereferences TablaEnvase and
    // both labels without testing them.
    TerminarCreacion();
}

TfFACTECLA::~TfFACTECLA() = default;
