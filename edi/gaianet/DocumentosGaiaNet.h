#pragma once
// The documents the e-document platform exchanges, written by the EDI
// module (TMDOdette's routines) into the platform folder of its parameters
// (PARAODET.CarpetaDocumentosGAIANET): the purchase order, the delivery note
// (its own layout, or UBL through our style sheet) and the invoice. Each
// answers the saved file's path, or empty when nothing was saved (the reason
// told to the user: no tax id of the firm or of the partner, a folder that
// cannot be written, a failed transform).
#include <QByteArray>
#include <QString>

namespace TMDOdette {

// "Ppr" + the order number (at least 8 digits) + ".xml".
void GenerarPedidoGaiaNet(int NumeroPedido, QString& Resultado);
// "Alb" + the note's number + ".xml".
void GenerarAlbaranGaiaNet(int NumeroAlbaran, QString& Resultado);
// "AlbUBL" + the note's number + ".xml": the note's internal document
// ("Alb…", deleted afterwards whatever happens) turned into a UBL 2.1
// despatch advice by the style sheet of the program's resources.
void GenerarAlbaranUBLGaiaNet(int NumeroAlbaran, QString& Resultado);
// "Fac" + the invoice number + ".xml"; a negative total is a credit note.
void GenerarFacturaGaiaNet(int NumeroFactura, QString& Resultado);

} // namespace TMDOdette

namespace TMDOdette {
// The internal document of the delivery note from which the UBL file is
// made (UTF-8 with byte-order mark, one line); false when the note cannot
// be read or a tax id is missing (told to the user).
bool DocumentoAlbaranUBLGaiaNet(int NumeroAlbaran, QByteArray& Documento);
} // namespace TMDOdette
