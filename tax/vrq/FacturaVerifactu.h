#pragma once
// The inside of one Verifactu call of TMDVRQ (not for other modules): the
// numbers and state the call works with, its log lines, its HTML report,
// the texts it returns, the invoice record it sends and the archives it
// keeps. The send flow is FacturaVerifactuEnvio.cpp; the verdicts, the
// query and the cancellation SituacionVRQ.cpp; the record
// FacturaVerifactu.cpp.
#include "tax/vrq/TMDVRQ.h"

#include <QByteArray>
#include <QSqlRecord>
#include <QString>
#include <QStringList>

#include <functional>

namespace fw::db {
class TDbConnection;
}

namespace facturaVerifactu {

// The states an invoice goes through at the service.
inline const QString kEnviadoPendiente = QStringLiteral("Enviado-Pendiente");

// What happens to an invoice's state (the transitions of SituacionVRQ).
enum class TEventoVRQ {
    Correcto,           // detail "Correcto"
    Incorrecto,         // detail "Incorrecto", per error
    AceptadoConErrores, // detail "AceptadoConErrores"
    OtroDetalle,        // any other detail, per error
    ConsultaSinDatos,   // a query whose header is not "ConDatos"
    AnulacionInicio,    // a cancellation starts
    AnulacionError,     // a cancellation, per error
};
// The state after Evento; a state outside the eight known ones keeps its
// value.
QString TransicionVRQ(const QString& Situacion, TEventoVRQ Evento);

struct TLlamadaVerifactu {
    TLlamadaVerifactu(TMDVRQ& Modulo, QString& Resultado) : M(Modulo), Resultado(Resultado) {}

    TMDVRQ& M;
    QString& Resultado;
    fw::db::TDbConnection* C = nullptr;
    qlonglong NumeroFactura = 0;      // the number given
    qlonglong NumeroFacturaEnvio = 0; // the number the call works with
    QString Accion;
    QString Opciones;
    bool ValidacionProvisional = false;
    QString ArchivoLog;
    QString Situacion = kEnviadoPendiente;
    QString Separador; // CaracterSeparadorASCII
    QString URL;
    QStringList Informe;
    bool HayError = false;
    QByteArray Cuerpo;  // the body sent
    QString Respuesta;  // the answer's text
    bool Archivado = false;

    QString Numero() const { return QString::number(NumeroFacturaEnvio); }
    // A log line: Paso ". Envío de Factura N. " number Conector Accion Texto.
    void Log(const QString& Paso, const QString& Texto,
             const QString& Conector = QStringLiteral(" a VRQ, Acción: "));
    // A red report line; sets the error flag. SinBlancoFinal closes it with
    // "</font><hr>" (the cancellation's lines).
    void LineaInforme(const QString& Mensaje, bool SinBlancoFinal = false);
    void MostrarInforme();
    // Texto added to Resultado: "Error: " before the first error, " - Error: "
    // before each later one.
    void AgregarError(const QString& Texto);
    // The verdict Texto replaces Resultado; errors collected before it are
    // kept after it, joined by " - ", so that callers still find "Error:".
    void Veredicto(const QString& Texto);
    // The body and the answer kept in VARUZUZO as "VRQCanonico_" and
    // "VRQRespuesta_" rows stamped with the current second; a failed insert
    // is logged (steps PasoCuerpo, PasoRespuesta, ConTexto: the log line
    // names what was not kept), reported and added to Resultado. Once per
    // call: the same body and answer are not kept twice.
    void Archivar(const QString& PasoCuerpo, const QString& PasoRespuesta, const QString& ConectorLog);
    // UPDATE FACTURA SET SituacionVRQ of NumeroFacturaEnvio.
    void GrabarSituacion();
    // The thumbprint of the tax-agency certificate, quoted in error texts.
    static QString Huella();
};

// The invoice record of Fila for the call (logs 06 to 27 through Llamada);
// throws std::runtime_error when it cannot be made.
QByteArray FicheroCanonico(TLlamadaVerifactu& Llamada, const QSqlRecord& Fila);

// The state evaluation after "Enviar" or "Subsanar" (logs 49 to 53).
void EvaluarRespuestaEnvio(TLlamadaVerifactu& Llamada);
// The query ("ConsultarConMsg", "ConsultarSinMsg") and cancellation
// ("Anular") flows, from the client prepared with the call's URL.
void ConsultarFacturaVRQ(TLlamadaVerifactu& Llamada);
void AnularFacturaVRQ(TLlamadaVerifactu& Llamada);

} // namespace facturaVerifactu
