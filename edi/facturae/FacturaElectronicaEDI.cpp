// The invoice mail's Facturae channel: the centres asked in TfFACTFACE, the
// document written, checked and signed by TMDOdette::GenerarFacturaeComprobada.
#include "data/ConfiguracionPrograma.h"
#include "edi/facturae/Facturae.h"
#include "edi/facturae/TfFACTFACE.h"
#include "platform/services/TbcFirmas.h"

#include <QFile>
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

QString TFacturaElectronicaEDI::GenerarFacturae(int NumeroFactura, const TDatosFacturae& Datos, QString& Motivo,
                                                QStringList& Temporales)
{
    Motivo.clear();
    Temporales.clear();
    // A name of this sending's own in the private temporary folder: no
    // earlier run's file, signed or not, can stand in for this one's. The
    // empty file only reserved the name; the dialog must not find it there.
    const QString propuesto = ConfiguracionPrograma().ArchivoTemporal(
        QStringLiteral("FacE%1_").arg(NumeroFactura, 8, 10, QLatin1Char('0')), QStringLiteral(".xml"));
    if (propuesto.isEmpty()) {
        Motivo = QStringLiteral("Error: No ha sido posible crear el archivo temporal de la Factura-e de la factura ")
                 + QString::number(NumeroFactura) + u'.';
        return QString();
    }
    QFile::remove(propuesto);
    Temporales << propuesto << fw::services::TbcFacturaE::ArchivoFirmado(propuesto);
    const TMDOdette::TFacturaeGenerada r = TMDOdette::GenerarFacturaeComprobada(
        NumeroFactura, {Datos.OficinaContable, Datos.OrganoGestor, Datos.UnidadTramitadora, Datos.OrganoProponente},
        Datos.Version == QLatin1String("3.2"), Datos.Version == QLatin1String("3.2.1"),
        Datos.Version == QLatin1String("3.2.2"), propuesto, true);
    // Stopped by a check or cancelled: the user was told, or chose so.
    if (r.Archivo.isEmpty())
        return QString();
    if (!r.Valido) {
        Motivo = QStringLiteral("Error: La Factura-e de la factura ") + QString::number(NumeroFactura)
                 + QStringLiteral(" no se ha enviado: ") + r.Motivo + u'.';
        return QString();
    }
    return r.Firmado.isEmpty() ? r.Archivo : r.Firmado;
}
