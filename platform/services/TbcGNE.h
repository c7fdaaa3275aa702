#pragma once
// Services of the electronic-document exchange that stand on their own: a
// document turned into another by an XSLT stylesheet (libxslt), a new UUID
// and the MD5 of a file.
#include <QString>

namespace fw::services {

class TbcGNE {
public:
    // Applies the stylesheet to Origen and writes the result to Destino.
    // Stylesheet imports and documents are read from local files only; the
    // stylesheet cannot write files or reach the network.
    bool TransformarDocumentoAUbl(const QString& Origen, const QString& Destino, const QString& ArchivoXSLT,
                                  QString& msgError);
    // A new random UUID, "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx" in lower case.
    QString GetUUID();
    // The MD5 of the file's bytes in lower-case hexadecimal; empty when the
    // file cannot be read.
    QString GetMD5(const QString& Archivo);
};

} // namespace fw::services
