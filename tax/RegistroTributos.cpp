#include "tax/RegistroTributos.h"

#include "data/CompletarEstructura.h"
#include "data/TModuloDatos.h"
#include "data/TModuloDatosModulo.h"
#include "sales/TMDFacturacion.h"
#include "tax/ticketbai/EnvioTicketBAI.h"
#include "tax/ticketbai/TMDTicketBAI.h"
#include "tax/vrq/TMDVRQ.h"
#include "tax/vrq/TfFACTFDCA.h"

namespace {

// The module's tables, and those whose state columns it writes: a company
// made before one of them, or before one of those columns, gains it.
const char* const kTablasTributos[] = {"LOGSII", "RELACION", "FACTURA", "EMITIDA",
                                       "VURA",   "LDECA",    "TRANSPRT", "ALBACOP", "LALBACOP"};

} // namespace

void RegistrarModuloTributos()
{
    TModuloDatosModulo::RegistrarCreacion(QStringLiteral("MDTicketBAI"),
                                          [](QObject* /*Owner*/) { CompletarTablasEmpresa(kTablasTributos); });

    // The TicketBAI services invoicing asks for: the invoice's document
    // signed and stored inside its transaction, the identifier and QR
    // address of its printout, the signing certificate's check (passed in
    // demonstration mode). The sending and its queue are installed by
    // their own units; until then invoicing keeps its default.
    TServiciosFiscalesFacturacion& s = TMDFacturacion::ServiciosFiscales();
    s.GenerarYFirmarTicketBAI = [](qlonglong NumeroFactura) {
        QString resultado;
        TMDTicketBAI::GenerarYFirmarTicketBAI(NumeroFactura, resultado);
        return resultado;
    };
    s.GetIdentificadorTBAI = [](qlonglong NumeroFactura, QString& Identificador, QString& TextoQR) {
        return TMDTicketBAI::GetIdentificadorTBAI(NumeroFactura, Identificador, TextoQR);
    };
    s.EsCertificadoValidoTicketBAI = [](const QString& Huella, QDateTime& Caducidad, QString& Motivo) {
        return EnvioTicketBAI::EsCertificadoValido(Huella, Caducidad, Motivo);
    };
    EnvioTicketBAI::InstalarEnvioTicketBAI();
    // The reports of a run's sendings.
    s.MostrarResultadoEnvioTicketBAI = [](const QString& Texto) { EnvioTicketBAI::MostrarResultadoEnvio(Texto); };
    s.MostrarResultadoEnvioVRQ = [](const QString& Texto) { TMDVRQ::MostrarResultadoEnvio(Texto); };
    // The tax agency's certificate the VRQ service is used with.
    s.EsCertificadoVigenteVRQ = [](const QString& Huella, QDateTime& Caducidad, QString& Motivo) {
        return TMDVRQ::EsCertificadoValido(Huella, Caducidad, Motivo);
    };
    // The Verifactu records at the VRQ service: "Enviar", "Validar",
    // "Subsanar", "ConsultarConMsg", "ConsultarSinMsg", "Anular". A failure
    // the service's client throws (already shown and warned) comes back as
    // its text, which begins "Error: ".
    s.EnviarFacturaVerifactu = [](qlonglong NumeroFactura, const QString& Accion, const QString& Opciones) {
        QString resultado;
        try {
            TMDVRQ().EnviarFacturaVerifactu(NumeroFactura, Accion, resultado, Opciones);
        } catch (const std::exception& e) {
            const QString m = QString::fromUtf8(e.what());
            resultado = m.startsWith(QLatin1String("Error")) ? m : QStringLiteral("Error: ") + m;
        }
        return resultado;
    };
    // The transport documents' window, which the delivery-note and
    // purchase-order windows open by its class name.
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfFACTFDCA"), [] { return new TfFACTFDCA(); });
}
