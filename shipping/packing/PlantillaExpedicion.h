#pragma once
// The shipment parameters a delivery note starts with: the carrier's
// [Plantilla] lines, each listing the allowed options, the first option
// becoming the value. "TipoServicio=10(Express),20(Economy)" gives
// "TipoServicio=10"; "TipoServicio+TipoEnvio=10+N(Express),20+E" gives
// "TipoServicio=10" and "TipoEnvio=N". Every output line ends in CR LF.
#include <QString>

namespace TMDServiciosWebPlantilla {

QString ExpandirPlantilla(const QString& Plantilla);
// The [Plantilla] section of a carrier's configuration expanded.
QString ParametrosIniciales(const QString& CfgServicioWeb);

} // namespace TMDServiciosWebPlantilla
