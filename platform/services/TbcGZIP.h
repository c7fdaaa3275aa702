#pragma once
// gzip files on zlib. A result beginning "Error:" is a failure; an empty
// result is success.
#include <QString>

namespace fw::services {

class TbcGZIP {
public:
    QString ComprimirArchivo(const QString& Origen, const QString& Destino);
    QString DescomprimirArchivo(const QString& Origen, const QString& Destino);
};

} // namespace fw::services
