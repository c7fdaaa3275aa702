// The shipment parameters a delivery note starts with, from its carrier's
// template: the first option of each line becomes the value.
#include "shipping/packing/PlantillaExpedicion.h"

#include <gtest/gtest.h>

namespace {

using namespace TMDServiciosWebPlantilla;

TEST(PlantillaExpedicionTest, TheFirstOptionOfEachTemplateLineBecomesTheValue)
{
    const struct {
        const char* Plantilla;
        const char* Parametros;
    } casos[] = {
        {"TipoServicio=10(Express),20(Economy)", "TipoServicio=10\r\n"},
        {"TipoServicio+TipoEnvio=10+N(Express),20+E", "TipoServicio=10\r\nTipoEnvio=N\r\n"},
        // Without ",": the line as it stands; a pair cut at its "+".
        {"TipoEtiqueta=PDF(Documento)", "TipoEtiqueta=PDF(Documento)\r\n"},
        {"TipoServicio+TipoEnvio=31+2", "TipoServicio=31\r\nTipoEnvio=2\r\n"},
        // Lines without a name are dropped; several lines keep their order.
        {"=x\r\n\r\nPeso=5\nCopias=1,2", "Peso=5\r\nCopias=1\r\n"},
        {"", ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ExpandirPlantilla(QString::fromUtf8(c.Plantilla)), QString::fromUtf8(c.Parametros)) << c.Plantilla;
    EXPECT_EQ(ParametrosIniciales(QStringLiteral("[Configuracion]\r\nProveedorServicio=UPS\r\n[Plantilla]\r\n"
                                                 "TipoServicio=11(Standard),65(Saver)\r\n[Otra]\r\nX=1\r\n")),
              QStringLiteral("TipoServicio=11\r\n"));
    EXPECT_EQ(ParametrosIniciales(QStringLiteral("[Configuracion]\r\nProveedorServicio=UPS\r\n")), QString());
}

} // namespace
