#pragma once
// The schema of the cancellation document of a version.
#include <QString>

namespace envioTBAI {

// The schema of the cancellation document of version Version ("1.2" →
// Anula_ticketBaiV1-2.xsd) in Carpeta; of its latest revision
// (Anula_ticketBaiV1-2-2.xsd…) when the plain one is not there.
QString EsquemaAnulacion(const QString& Carpeta, const QString& Version);

} // namespace envioTBAI
