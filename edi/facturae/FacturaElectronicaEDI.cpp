// The invoice mail's Facturae channel: the centres asked in TfFACTFACE, the
// file written by TMDOdette::GenerarFacturae.
#include "edi/facturae/Facturae.h"
#include "edi/facturae/TfFACTFACE.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>

#include <memory>

bool TFacturaElectronicaEDI::PedirDatosAdministrativos(int CodigoCliente, int NumeroFactura, TDatosFacturae& Datos)
{
    auto dialogo = std::make_unique<TfFACTFACE>();
    dialogo->ClienteOmision = CodigoCliente;
    dialogo->FacturaOmision = NumeroFactura;
    const int resultado = dialogo->ShowModal();
    if (resultado != TfFACTFACE::mrYes && resultado != TfFACTFACE::mrOk)
        return false;
    Datos.OficinaContable = dialogo->EditOficinaContable->text().trimmed();
    Datos.OrganoGestor = dialogo->EditOrganoGestor->text().trimmed();
    Datos.UnidadTramitadora = dialogo->EditUnidadTramitadora->text().trimmed();
    Datos.OrganoProponente = dialogo->EditOrganoProponente->text().trimmed();
    Datos.Version = dialogo->Esquemav32->isChecked()    ? QStringLiteral("3.2")
                    : dialogo->Esquemav321->isChecked() ? QStringLiteral("3.2.1")
                                                        : QStringLiteral("3.2.2");
    return true;
}

QString TFacturaElectronicaEDI::GenerarFacturae(int NumeroFactura, const TDatosFacturae& Datos, QString& Motivo)
{
    Motivo.clear();
    const QString archivo =
        TMDOdette::GenerarFacturae(NumeroFactura, Datos.OficinaContable, Datos.OrganoGestor, Datos.UnidadTramitadora,
                                   Datos.OrganoProponente, Datos.Version == QLatin1String("3.2"),
                                   Datos.Version == QLatin1String("3.2.1"), Datos.Version == QLatin1String("3.2.2"));
    // A file that could not be saved is nothing to attach (the user was
    // told why).
    return !archivo.isEmpty() && QFileInfo::exists(archivo) ? archivo : QString();
}
