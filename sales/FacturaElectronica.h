#pragma once
// The electronic invoice for public administrations (Facturae) as the
// invoice mail reaches it: the dialog of the administrative data and the
// writer of the file belong to the EDI module, after sales in the module
// order, so they come through this one hand-over, installed once by the
// program (app/RegistroPrograma.cpp). Without the EDI module the default
// has no channel: the mail says so and sends nothing.
#include <QString>
#include <QStringList>

#include <memory>

// What the dialog gives for one invoice: the administration's units and
// the schema version ("3.2", "3.2.1" or "3.2.2").
struct TDatosFacturae {
    QString OficinaContable;
    QString OrganoGestor;
    QString UnidadTramitadora;
    QString OrganoProponente;
    QString Version = QStringLiteral("3.2.2");
};

class IFacturaElectronica {
public:
    virtual ~IFacturaElectronica() = default;
    // Whether this program can make Facturae invoices at all.
    virtual bool Disponible() const = 0;
    // The dialog of the administrative data, preset with the customer and
    // the invoice: true when it closed with "&Enviar" (or OK).
    virtual bool PedirDatosAdministrativos(int CodigoCliente, int NumeroFactura, TDatosFacturae& Datos) = 0;
    // Writes the invoice's Facturae file, checked and signed as the firm
    // signs them: the path of the file to attach, or empty with Motivo (a
    // document that failed its schema or its signature is never answered).
    // Temporales gets the run's temporary files, which the caller removes
    // when the sending ends.
    virtual QString GenerarFacturae(int NumeroFactura, const TDatosFacturae& Datos, QString& Motivo,
                                    QStringList& Temporales) = 0;
};

// Without the EDI module: no channel.
class TFacturaElectronicaSinEDI : public IFacturaElectronica {
public:
    bool Disponible() const override { return false; }
    bool PedirDatosAdministrativos(int, int, TDatosFacturae&) override { return false; }
    QString GenerarFacturae(int, const TDatosFacturae&, QString&, QStringList&) override { return QString(); }
};

// The writer in force (nullptr: none installed, the channel unreachable).
void InstalarFacturaElectronica(std::unique_ptr<IFacturaElectronica> Servicio);
IFacturaElectronica* FacturaElectronica();
