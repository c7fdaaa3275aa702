// The customer-article agreements master (table CLIEARTI), grid variant.
#include "sales/TfFACTECLA.h"

#include "data/PuertaPantallas.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBTable.h"

namespace tfFactEcla {

fw::ui::TColumn ColumnaEspecificacion(const char* Campo, const QString& Titulo, int Ancho)
{
    fw::ui::TColumn c;
    c.FieldName = QLatin1String(Campo);
    c.Title = Titulo;
    c.Width = Ancho;
    return c;
}

} // namespace tfFactEcla

TfFACTECLA::TfFACTECLA(QWidget* Parent)
    : TfMaestroEstandar(TVarianteMaestro::Rejilla, QStringLiteral("fFACTECLA"), Titulo(), QStringLiteral("CLIEARTI"),
                        Parent)
{
    using tfFactEcla::ColumnaEspecificacion;
    fw::ui::TColumn ampliada = ColumnaEspecificacion("DescripcionAmpliada", QStringLiteral("..."), 30);
    ampliada.ButtonStyle = fw::ui::TColumnButtonStyle::cbsEllipsis;
    DBGrid1->SetColumns({ColumnaEspecificacion("CodigoCliente", QStringLiteral("Cliente"), 70),
                         ColumnaEspecificacion("CodigoArticulo", QStringLiteral("Artículo"), 120),
                         ColumnaEspecificacion("CodigoAlternativo", QStringLiteral("Cód. Cliente"), 120),
                         ColumnaEspecificacion("Descripcion", QStringLiteral("Descripción"), 220), ampliada,
                         ColumnaEspecificacion("PrecioVenta", QStringLiteral("Precio Venta"), 90),
                         ColumnaEspecificacion("DtoLinea1", QStringLiteral("%Dto1"), 50),
                         ColumnaEspecificacion("DtoLinea2", QStringLiteral("%Dto2"), 50),
                         ColumnaEspecificacion("DtoLinea3", QStringLiteral("%Dto3"), 50),
                         ColumnaEspecificacion("Comision", QStringLiteral("Comisión"), 60),
                         ColumnaEspecificacion("Version", QStringLiteral("Versión Actual"), 60),
                         ColumnaEspecificacion("VersionAlternativa", QStringLiteral("Versión Alternativa"), 60),
                         ColumnaEspecificacion("CuentaVentas", QStringLiteral("Cuenta Ventas"), 80),
                         ColumnaEspecificacion("NumeroPlano", QStringLiteral("Nº Plano"), 100),
                         ColumnaEspecificacion("EmitirCertificadoCalidad", QStringLiteral("Certificado"), 50),
                         ColumnaEspecificacion("RangosPorLoteOptimo", QStringLiteral("Rangos por lote óptimo"), 50),
                         ColumnaEspecificacion("EsPrecioNeto", QStringLiteral("Es Precio Neto"), 50),
                         ColumnaEspecificacion("CodigoEnvase", QStringLiteral("Envase"), 80),
                         ColumnaEspecificacion("CantidadPorEnvase", QStringLiteral("Cant./Envase"), 70),
                         ColumnaEspecificacion("CodigoEnvaseContenedor", QStringLiteral("Contenedor"), 80),
                         ColumnaEspecificacion("CantidadEnvasesContenedor", QStringLiteral("Envases/Cont."), 70)});
    SetCampoClave(QStringLiteral("CodigoCliente"));
    CrearRangos();
    resize(980, 620);
    FormCreate();
}

void TfFACTECLA::DBGrid1EditButtonClick(QObject*)
{
    Proteger([this] {
        try {
            if (Table1->State() == fw::dataset::TDataSetState::dsBrowse)
                Table1->Edit();
        } catch (const std::exception&) {
            return; // the row cannot be edited now: nothing to do
        }
        const std::optional<QString> texto = ServiciosBusqueda().VisualizarAsignarCampoTexto(
            Table1,
            QStringLiteral("Artículo ") + Table1->FieldByName(QStringLiteral("CodigoArticulo"))->AsString()
                + QStringLiteral(" - Descripción Ampliada"),
            QStringLiteral("DescripcionAmpliada"));
        if (texto)
            Table1->FieldByName(QStringLiteral("DescripcionAmpliada"))->SetAsString(*texto);
    });
}
