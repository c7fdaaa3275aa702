#pragma once
// The Facturae electronic invoice of the EDI module: the routine that
// writes, saves and signs it, and the writer the invoice mail of sales
// reaches through its hand-over (sales/FacturaElectronica.h).
#include "sales/FacturaElectronica.h"

#include <QString>
#include <QStringList>

#include <array>

namespace TMDOdette {

// What one run of the Facturae routine made.
struct TFacturaeGenerada {
    // The file saved where the user chose; empty when a check stopped the
    // run or the user cancelled the save dialog.
    QString Archivo;
    // The signed copy this run wrote beside it; empty when it is unsigned.
    QString Firmado;
    // Saved, met its version's schema and, when the firm signs Facturae
    // invoices, signed: the document may leave the program.
    bool Valido = false;
    // Why it may not, in the system's words (the user was told already).
    QString Motivo;
};

// The routine below, proposing Propuesto in the save dialog. A document
// that leaves the program (EsquemaObligatorio) must be checked: without the
// version's published schema it is not valid. A signed copy left beside the
// chosen file by an earlier run is removed before this one is checked.
TFacturaeGenerada GenerarFacturaeComprobada(int NumeroFactura, const std::array<QString, 4>& Centros, bool Version32,
                                            bool Version321, bool Version322, const QString& Propuesto,
                                            bool EsquemaObligatorio);

// Writes the Facturae document of the invoice (version 3.2 when its flag is
// set, else 3.2.1 when its flag is set, else 3.2.2; the 3.2.2 flag asks for
// the corrected invoice's date), proposes FacE<number, 8 digits>.xml in the
// temporary folder, saves it where the user chooses (UTF-8 with byte-order
// mark, one line) and signs it with the firm's certificate into
// "<name>_signed.xml" beside it. The answer is the chosen file's name;
// empty when a check stopped it (told to the user) or the user cancelled
// the save dialog (nothing written, signed or told).
QString GenerarFacturae(int NumeroFactura, const QString& OficinaContable, const QString& OrganoGestor,
                        const QString& UnidadTramitadora, const QString& OrganoProponente, bool Version32,
                        bool Version321, bool Version322);

// The folder of the published Facturae schemas installed with the program
// ("XSD/facturae" beside it, in an installation's share/fornwix or one level
// up in a build tree: CarpetaArchivosPrograma); a document is checked
// against its version's schema before it is signed when the folder holds
// it.
QString CarpetaEsquemasFacturae();

} // namespace TMDOdette

// The invoice mail's Facturae channel: the dialog of the administrative
// centres (TfFACTFACE) and the routine above.
class TFacturaElectronicaEDI : public IFacturaElectronica {
public:
    bool Disponible() const override { return true; }
    bool PedirDatosAdministrativos(int CodigoCliente, int NumeroFactura, TDatosFacturae& Datos) override;
    // The document of this run, proposed under a name of its own in the
    // private temporary folder: its signed copy when the firm signs Facturae
    // invoices, else the saved file; empty, with the reason, when it was not
    // saved, does not meet its schema or could not be signed. Temporales
    // gets the files of the run in the temporary folder, for the caller to
    // remove once the mail is done.
    QString GenerarFacturae(int NumeroFactura, const TDatosFacturae& Datos, QString& Motivo,
                            QStringList& Temporales) override;
};
