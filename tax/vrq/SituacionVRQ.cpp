// An invoice's standing at the VRQ service (FACTURA.SituacionVRQ): the
// verdict of a sending or correction turned into the state and the result
// text, and the query and cancellation flows.
#include "tax/vrq/FacturaVerifactu.h"

#include "helpers/Mensajes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <stdexcept>

namespace facturaVerifactu {

// Keeps an invoice's state as a text of action, hyphen and ending, and moves it on as the service
// answers. TransicionVRQ alone decides the next state: the flows hand it an event and keep the
// result in L.Situacion. The evaluation of a sending works on an answer already received, while
// the query and the cancellation first send their own request. A flow gathers its log steps,
// report lines, errors and verdict in the one TLlamadaVerifactu it is given. GrabarSituacion comes
// last, so an exception on the way skips the write.
QString TransicionVRQ(const QString& Situacion, TEventoVRQ Evento)
{
    // Without a hyphen indexOf gives -1 and left(-1) returns the whole string, so "Enviado" yields
    // that action and an empty ending. "Enviado-Pendiente" has its hyphen at 7 and splits into
    // "Enviado" and "Pendiente".
    const qsizetype guion = Situacion.indexOf(u'-');
    const QString accion = Situacion.left(guion);
    const QString fin = guion < 0 ? QString() : Situacion.mid(guion + 1);
    static const QStringList finales{QStringLiteral("Pendiente"), QStringLiteral("Correcto"), QStringLiteral("Parcial"),
                                     QStringLiteral("Incorrecto")};
    // Only the two known actions with one of the four endings take part. Anything else, an empty
    // state included, comes back unchanged whatever the event, even for the events below that
    // return a fixed state.
    if ((accion != QLatin1String("Enviado") && accion != QLatin1String("Anulado")) || !finales.contains(fin))
        return Situacion;
    const bool correcto = fin == QLatin1String("Correcto");
    switch (Evento) {
    case TEventoVRQ::Correcto:
        // A correct verdict wins over the other endings and keeps the action: "Anulado-Pendiente"
        // becomes "Anulado-Correcto".
        return correcto ? Situacion : accion + QStringLiteral("-Correcto");
    case TEventoVRQ::Incorrecto:
        // Correcto is not taken back by this event, and repeating it is harmless. Callers rely on
        // that when they raise it once per error entry: the first turns Pendiente into Incorrecto,
        // the second finds Incorrecto and leaves it.
        return fin == QLatin1String("Pendiente") || fin == QLatin1String("Parcial") ? accion + QStringLiteral("-Incorrecto")
                                                                                   : Situacion;
    case TEventoVRQ::AceptadoConErrores:
        // Incorrecto can rise to Parcial here, just as Parcial can fall to Incorrecto above, so
        // the latest answer decides between the two. Correcto stays.
        return fin == QLatin1String("Pendiente") || fin == QLatin1String("Incorrecto") ? accion + QStringLiteral("-Parcial")
                                                                                      : Situacion;
    case TEventoVRQ::OtroDetalle:
        // From this case on the result is fixed and depends neither on the action nor on the
        // ending; the check at the top is the only condition.
        return QStringLiteral("Enviado-Parcial");
    case TEventoVRQ::ConsultaSinDatos:
        return QStringLiteral("Enviado-Incorrecto");
    case TEventoVRQ::AnulacionInicio:
        return QStringLiteral("Anulado-Pendiente");
    case TEventoVRQ::AnulacionError:
        return QStringLiteral("Anulado-Incorrecto");
    }
    return Situacion;
}

namespace {

// Reports a bad answer through Valido instead of throwing, because the query and the cancellation
// put the raw answer into their own error text. Valid JSON that is not an object, such as "[]",
// also counts as invalid, and the returned object is then empty.
QJsonObject ObjetoVRQ(const QString& Texto, bool& Valido)
{
    QJsonParseError e;
    const QJsonDocument d = QJsonDocument::fromJson(Texto.toUtf8(), &e);
    Valido = e.error == QJsonParseError::NoError && d.isObject();
    return d.object();
}

// JSON has a single number type, so a code may arrive as a number or as a string; both must read
// the same in the messages.
QString TextoVRQ(const QJsonValue& V)
{
    if (V.isDouble()) {
        const double d = V.toDouble();
        // A whole number prints without decimals or exponent, so 1100.0 gives "1100". A fraction
        // gets up to 17 significant digits, enough to restore the same double.
        return d == static_cast<double>(static_cast<qint64>(d)) ? QString::number(static_cast<qint64>(d))
                                                                : QString::number(d, 'g', 17);
    }
    // toString gives an empty string for a value that is not a string, so a missing, null or
    // boolean member adds nothing to the message.
    return V.toString();
}

// The error of one errorMessages entry: its text, Enlace, "Code: " and its
// code.
QString ErrorVRQ(const QJsonValue& Entrada, const QString& Enlace)
{
    // An entry that is not an object becomes an empty one, which leaves just Enlace and "Code: ".
    // With the text "NIF", the code 1100 and a space as Enlace the result is "NIF Code: 1100".
    const QJsonObject o = Entrada.toObject();
    return TextoVRQ(o.value(QLatin1String("text"))) + Enlace + QStringLiteral("Code: ")
         + TextoVRQ(o.value(QLatin1String("code")));
}

// The compact form has no line breaks, so the whole list fits in a verdict as a single line.
QString TextoLista(const QJsonArray& A)
{
    return QString::fromUtf8(QJsonDocument(A).toJson(QJsonDocument::Compact));
}

// The text starts with a space because it follows a step number in the log; a caller that does not
// want it cuts it off with mid(1).
QString EstadoLog(const QString& H, const QString& D)
{
    return QStringLiteral(" Estado Verifactu Cabecera: ") + H + QStringLiteral(" - Estado Verifactu: ") + D;
}

} // namespace

// Takes the answer from L.Respuesta and sends nothing itself. There is no try block, so the
// EErrorRespuestaVRQ of an answer that is not a JSON object, or that lacks "results", goes
// straight to the caller and the state is not written.
void EvaluarRespuestaEnvio(TLlamadaVerifactu& L)
{
    const QString numero = L.Numero();
    const bool subsanar = L.Accion == QLatin1String("Subsanar");
    // Sending and correction share this evaluation; only the wording of the report line tells them
    // apart.
    auto lineaAccion = [&](const QString& Error) {
        L.LineaInforme((subsanar ? QStringLiteral("Error en subsanación en VRQ (N.Factura: ")
                                 : QStringLiteral("Error en envío a VRQ (N.Factura: "))
                       + numero + QStringLiteral("): ") + Error);
    };
    // 1: an answer without a header verdict changes nothing.
    const QString H = TMDVRQ::GetEstadoCabecera(L.Respuesta);
    if (!H.isEmpty()) {
        // The detail comes from a deeper level than the header and is empty when one of the lists
        // on its path is empty. An empty detail matches none of the three names below and falls
        // through to the errorMessages branch.
        const QString D = TMDVRQ::GetEstadoDetalle(L.Respuesta);
        bool valido = false;
        // The flag needs no test here: GetEstadoCabecera has already thrown for an answer that
        // does not parse as an object.
        const QJsonObject respuesta = ObjetoVRQ(L.Respuesta, valido);
        const QJsonValue errores = respuesta.value(QLatin1String("errorMessages"));
        if (D == QLatin1String("Correcto")) {
            L.Situacion = TransicionVRQ(L.Situacion, TEventoVRQ::Correcto);
            L.Log(QStringLiteral("49"), EstadoLog(H, D) + QStringLiteral(", Situación VRQ: ") + L.Situacion);
            L.Veredicto(QStringLiteral("Correcto") + L.Separador);
        } else if (D == QLatin1String("Incorrecto")) {
            for (const QJsonValue& e : errores.toArray()) {
                const QString error = ErrorVRQ(e, QString());
                // The log line comes before the transition, so the first entry shows the state the
                // invoice had until now and later entries show the new one.
                L.Log(QStringLiteral("49.1"), EstadoLog(H, D) + QStringLiteral(" - Situación VRQ: ") + L.Situacion
                                                  + QStringLiteral(" - Error: ") + error);
                lineaAccion(error);
                L.Situacion = TransicionVRQ(L.Situacion, TEventoVRQ::Incorrecto);
            }
            // By now the loop is over, so this line carries the final state.
            L.Log(QStringLiteral("50"), EstadoLog(H, D).mid(1) + QStringLiteral(", Situación VRQ: ") + L.Situacion);
            L.Veredicto(QStringLiteral("Incorrecto") + L.Separador);
        } else if (D == QLatin1String("AceptadoConErrores")) {
            // These getters throw when the detail exists but lacks the member, so "description"
            // and "errorCode" are read only in the branch that needs them.
            const QString error = QStringLiteral("Error: ") + TMDVRQ::GetDescripcionDetalle(L.Respuesta)
                                + QStringLiteral(" Code: ") + TMDVRQ::GetCodigoErrorDetalle(L.Respuesta);
            lineaAccion(error);
            L.Situacion = TransicionVRQ(L.Situacion, TEventoVRQ::AceptadoConErrores);
            L.Log(QStringLiteral("51"), EstadoLog(H, D) + QStringLiteral(" - Situación VRQ: ") + L.Situacion
                                            + QStringLiteral(" - ") + error);
            L.Veredicto(D + L.Separador + error);
        } else if (errores.isArray()) {
            int i = 0;
            for (const QJsonValue& e : errores.toArray()) {
                const QString error = ErrorVRQ(e, QStringLiteral(" "));
                // The pre-increment numbers the entries from 1: "Error1", "Error2".
                L.Log(QStringLiteral("52"), EstadoLog(H, D) + QStringLiteral(" - Situación VRQ: ") + L.Situacion
                                                + QStringLiteral(" - Error") + QString::number(++i)
                                                + QStringLiteral(": ") + error);
                lineaAccion(error);
                L.Situacion = TransicionVRQ(L.Situacion, TEventoVRQ::OtroDetalle);
            }
            // The report gets one line per entry, while the verdict keeps the complete list as
            // JSON behind the service's own status word.
            L.Veredicto(D + L.Separador + TextoLista(errores.toArray()));
        }
    }
    // 7: the state written back.
    L.Log(QStringLiteral("53"), QStringLiteral(" Reactualización de la Situación VRQ: ") + L.Situacion);
    // This runs for an empty header too; the state then goes back as it came in.
    L.GrabarSituacion();
}

// Failures leave by one door: whatever std::exception is raised inside, the inner rethrows
// included, ends in the last catch and reaches the caller as EErrorEnvioVRQ. Only the body is set
// here, so the method, address and headers of the request must be ready before the call.
void ConsultarFacturaVRQ(TLlamadaVerifactu& L)
{
    const QString numero = L.Numero();
    const bool conMensaje = L.Accion == QLatin1String("ConsultarConMsg");
    try {
        L.Log(QStringLiteral("57"), QStringLiteral(" Calculando DatosFactura..."));
        L.Cuerpo = TMDVRQ::IdentificacionFactura(L.NumeroFacturaEnvio, true);
        L.Log(QStringLiteral("58"), QStringLiteral(" RESTRequestVRQ"));
        L.Log(QStringLiteral("58.1"), QStringLiteral(" RESTRequestVRQ.AddBody(ListaFacturas.ToString, ctAPPLICATION_JSON)"));
        L.M.SetCuerpo(L.Cuerpo);
        L.Log(QStringLiteral("58.2"), QStringLiteral(" RESTRequestVRQ.Execute"));
        try {
            L.Respuesta = L.M.Ejecutar();
        } catch (const std::exception& e) {
            const QString mensaje = QString::fromUtf8(e.what());
            L.Log(QStringLiteral("58.3"), QStringLiteral(" RESTRequestVRQ.Execute Exception Error: ") + mensaje);
            const QString contenido = QString::fromUtf8(L.M.Respuesta().Cuerpo);
            // The body of a failed answer usually says more than the exception, so it is
            // preferred; the exception's message serves only when no body came back.
            const QString error = (contenido.isEmpty() ? mensaje : contenido) + QStringLiteral(" - Huella de Firma: ")
                                + TLlamadaVerifactu::Huella();
            L.Log(QStringLiteral("58.4"), QStringLiteral(" RESTRequestVRQ.Execute Exception: ") + error);
            L.LineaInforme(QStringLiteral("Error en el envío a VRQ (N.Factura: ") + numero
                           + QStringLiteral(") RESTRequestVRQ.Execute Exception: ") + error);
            L.AgregarError(error);
            // A failed request shows the report whatever the action, whereas the later steps of
            // the query show it only for "ConsultarConMsg".
            L.MostrarInforme();
            // The outer catch adds its own prefix, so a message "timeout" reaches the caller as
            // "Error: Error: (RESTRequestVRQ.Execute - Consulta) - timeout".
            throw std::runtime_error(
                (QStringLiteral("Error: (RESTRequestVRQ.Execute - Consulta) - ") + mensaje).toStdString());
        }

        L.Log(QStringLiteral("59"), QStringLiteral(" Calculando RespuestaVRQ..."));
        bool valido = false;
        const QJsonObject respuesta = ObjetoVRQ(L.Respuesta, valido);
        // The request went through but the answer is not a JSON object, for instance an HTML page;
        // its full text becomes the error.
        if (!valido) {
            const QString error = L.Respuesta + QStringLiteral(" - Huella de Firma: ") + TLlamadaVerifactu::Huella();
            L.Log(QStringLiteral("60"), QStringLiteral(" Error: ") + error);
            L.LineaInforme(QStringLiteral("Error en el envío a VRQ (N.Factura: ") + numero + QStringLiteral("): ")
                           + error);
            L.AgregarError(error);
            if (conMensaje)
                L.MostrarInforme();
            throw std::runtime_error(L.Resultado.toStdString());
        }

        L.Log(QStringLiteral("61"), QStringLiteral(" Recalculando SituacionVRQ..."));
        // A query answer carries its header one level deeper than a sending, inside
        // veriFactuConsultaResults, hence the separate getter.
        const QString H = TMDVRQ::GetEstadoCabeceraConsulta(L.Respuesta);
        auto lineaConsulta = [&](const QString& Error) {
            L.LineaInforme(QStringLiteral("Error en la consulta a VRQ (N.Factura: ") + numero + QStringLiteral("): ")
                           + Error);
        };
        // Only "ConDatos" means that the service returned the invoice. An empty header gets an
        // explanation of its own, and another status word is itself used as the error text.
        if (H != QLatin1String("ConDatos")) {
            const QString error =
                H.isEmpty() ? QStringLiteral("Error: Indeterminado en Veri*factu (Estado de Cabecera en Verifactu "
                                             "Vacío: La factura no existe en VRQ)")
                            : H;
            L.Log(QStringLiteral("67"), u' ' + error);
            lineaConsulta(error);
            L.Situacion = TransicionVRQ(L.Situacion, TEventoVRQ::ConsultaSinDatos);
            L.Veredicto(QStringLiteral("Indeterminado. ") + L.Separador + error);
        } else {
            const QString D = TMDVRQ::GetEstadoDetalle(L.Respuesta);
            const QJsonValue errores = respuesta.value(QLatin1String("errorMessages"));
            // Same order of cases as in EvaluarRespuestaEnvio, so a query can settle what the
            // sending left open: "Enviado-Pendiente" with a correct detail becomes
            // "Enviado-Correcto".
            if (D == QLatin1String("Correcto")) {
                L.Situacion = TransicionVRQ(L.Situacion, TEventoVRQ::Correcto);
                L.Log(QStringLiteral("62"), EstadoLog(H, D) + QStringLiteral(" - Situación VRQ: ") + L.Situacion);
                L.Veredicto(QStringLiteral("Correcto") + L.Separador);
            } else if (D == QLatin1String("Incorrecto")) {
                int i = 0;
                for (const QJsonValue& e : errores.toArray()) {
                    const QString error = ErrorVRQ(e, QStringLiteral(" "));
                    L.Log(QStringLiteral("63"), EstadoLog(H, D) + QStringLiteral(" - Situación VRQ: ") + L.Situacion
                                                    + QStringLiteral(" - Error") + QString::number(++i)
                                                    + QStringLiteral(": ") + error);
                    lineaConsulta(error);
                    L.Situacion = TransicionVRQ(L.Situacion, TEventoVRQ::Incorrecto);
                }
                L.Veredicto(QStringLiteral("Incorrecto") + L.Separador);
            } else if (D == QLatin1String("AceptadoConErrores")) {
                const QString error = QStringLiteral("Error: ") + TMDVRQ::GetDescripcionDetalle(L.Respuesta)
                                    + QStringLiteral(" Code: ") + TMDVRQ::GetCodigoErrorDetalle(L.Respuesta);
                lineaConsulta(error);
                // The transition precedes the log here, so the line shows the state after it,
                // unlike the lines written inside the loops.
                L.Situacion = TransicionVRQ(L.Situacion, TEventoVRQ::AceptadoConErrores);
                L.Log(QStringLiteral("64"), EstadoLog(H, D) + QStringLiteral(" - Situación VRQ: ") + L.Situacion
                                                + QStringLiteral(" - ") + error);
                L.Veredicto(D + L.Separador + error);
            } else if (errores.isArray()) {
                int i = 0;
                for (const QJsonValue& e : errores.toArray()) {
                    const QString error = ErrorVRQ(e, QStringLiteral(" "));
                    L.Log(QStringLiteral("65"), EstadoLog(H, D) + QStringLiteral(" - Situación VRQ: ") + L.Situacion
                                                    + QStringLiteral(" - Error") + QString::number(++i)
                                                    + QStringLiteral(": ") + error);
                    lineaConsulta(error);
                    L.Situacion = TransicionVRQ(L.Situacion, TEventoVRQ::OtroDetalle);
                }
                L.Veredicto(D + L.Separador + TextoLista(errores.toArray()));
            } else {
                // With neither a known detail nor a list of errors there is no ground for a new
                // state, so none of the events is raised and L.Situacion stays as it was.
                L.Log(QStringLiteral("66"), EstadoLog(H, D) + QStringLiteral(" - Situación VRQ: ") + L.Situacion
                                                + QStringLiteral(" - Error Indeterminado en la consulta a VRQ (sin "
                                                                 "errorMessages)"));
                L.LineaInforme(QStringLiteral("Error Indeterminado en la consulta a VRQ (N.Factura: ") + numero
                               + QStringLiteral("): sin errorMessages"));
                L.Veredicto(D + L.Separador
                            + QStringLiteral("Error Indeterminado en la consulta a VRQ (sin errorMessages)."));
            }
        }

        L.Log(QStringLiteral("68"), QStringLiteral(" Fin Recálculo SituacionVRQ..."));
        // Tested after all branches have run, so errors gathered by any of them are archived
        // together, once.
        if (L.HayError) {
            L.Archivar(QStringLiteral("69"), QStringLiteral("70"), QStringLiteral(": "));
            if (conMensaje)
                L.MostrarInforme();
        }
        L.Log(QStringLiteral("71"), QStringLiteral(" Reactualizando SituacionVRQ (") + L.Situacion + QStringLiteral(")..."));
        // Still inside the try, so an exception from the write is logged and converted like the
        // others.
        L.GrabarSituacion();
    } catch (const std::exception& e) {
        // The messages were built with toStdString, which encodes UTF-8, so fromUtf8 restores
        // their accented letters.
        const QString mensaje = QString::fromUtf8(e.what());
        L.Log(QStringLiteral("72"), QStringLiteral(" Exception Error: ") + mensaje);
        MensajeAviso(QStringLiteral("Error: ") + mensaje);
        throw EErrorEnvioVRQ((QStringLiteral("Error: ") + mensaje).toStdString());
    }
}

// Has the shape of the query, but reads no status from the answer: the presence of errorMessages
// alone decides the outcome.
void AnularFacturaVRQ(TLlamadaVerifactu& L)
{
    const QString numero = L.Numero();
    try {
        L.Log(QStringLiteral("73"), QStringLiteral(" Calculando DatosFactura..."));
        // The state moves before the request goes out, "Enviado-Correcto" to "Anulado-Pendiente",
        // but only in memory. If the request fails, the exception skips GrabarSituacion and this
        // change is not written here.
        L.Situacion = TransicionVRQ(L.Situacion, TEventoVRQ::AnulacionInicio);
        L.Cuerpo = TMDVRQ::IdentificacionFactura(L.NumeroFacturaEnvio, false);
        L.Log(QStringLiteral("74"), QStringLiteral(" Calculando RESTRequestVRQ.ClearBody"));
        L.Log(QStringLiteral("74.1"),
              QStringLiteral(" Calculando RESTRequestVRQ.AddBody(DatosFactura.ToString, ctAPPLICATION_JSON)"));
        L.M.SetCuerpo(L.Cuerpo);
        L.Log(QStringLiteral("74.2"), QStringLiteral(" Calculando RESTRequestVRQ.Execute"));
        try {
            L.Respuesta = L.M.Ejecutar();
        } catch (const std::exception& e) {
            const QString mensaje = QString::fromUtf8(e.what());
            L.Log(QStringLiteral("74.3"), QStringLiteral(" RESTRequestVRQ.Execute Exception Error: ") + mensaje);
            const QString contenido = QString::fromUtf8(L.M.Respuesta().Cuerpo);
            const QString error = (contenido.isEmpty() ? mensaje : contenido) + QStringLiteral(" - Huella de Firma: ")
                                + TLlamadaVerifactu::Huella();
            L.Log(QStringLiteral("74.4"), QStringLiteral(" RESTRequestVRQ.Execute Exception: ") + error);
            L.LineaInforme(QStringLiteral("Error en el envío a VRQ (N.Factura: ") + numero
                           + QStringLiteral(") RESTRequestVRQ.Execute Exception: ") + error);
            L.AgregarError(error);
            L.MostrarInforme();
            throw std::runtime_error((QStringLiteral("Error: (RESTRequestVRQ.Execute - Anulación)") + mensaje).toStdString());
        }

        L.Log(QStringLiteral("75"), QStringLiteral(" Calculando RespuestaVRQ..."));
        bool valido = false;
        const QJsonObject respuesta = ObjetoVRQ(L.Respuesta, valido);
        // This must come before the search for errors: an unreadable answer yields an empty
        // object, which would look like one without errors.
        if (!valido) {
            const QString error = L.Respuesta + QStringLiteral(" - Huella de Firma: ") + TLlamadaVerifactu::Huella();
            L.Log(QStringLiteral("76"), QStringLiteral(" RespuestaVRQ con Error: ") + error);
            L.LineaInforme(QStringLiteral("Error en el envío a VRQ (N.Factura: ") + numero + QStringLiteral("): ")
                           + error);
            L.AgregarError(error);
            L.MostrarInforme();
            throw std::runtime_error(L.Resultado.toStdString());
        }

        L.Log(QStringLiteral("77"), QStringLiteral(" Tratando errores si existen..."));
        int i = 0;
        // A missing or null list reads as an empty array, so the loop does not run and the state
        // stays "Anulado-Pendiente". A later query can turn it into "Anulado-Correcto".
        for (const QJsonValue& e : respuesta.value(QLatin1String("errorMessages")).toArray()) {
            const QString error = ErrorVRQ(e, QString());
            L.Log(QStringLiteral("77.1"), QStringLiteral(" Error") + QString::number(++i) + QStringLiteral(": ") + error);
            L.LineaInforme(QStringLiteral("Error en la anulación en VRQ (N.Factura: ") + numero + QStringLiteral("): ")
                               + error,
                           true);
            // A refused cancellation reaches the caller as an error, not as
            // an empty (successful) result.
            L.AgregarError(error);
            // The result is the same for each entry, so several errors still end in
            // "Anulado-Incorrecto".
            L.Situacion = TransicionVRQ(L.Situacion, TEventoVRQ::AnulacionError);
        }
        if (L.HayError) {
            L.Archivar(QStringLiteral("77.2"), QStringLiteral("77.3"), QStringLiteral(": "));
            L.MostrarInforme();
        }
        L.Log(QStringLiteral("78"), QStringLiteral(" Actualizando SituacionVRQ..."));
        // A refusal does not throw; control comes down to this line and the refused state is
        // written as well.
        L.GrabarSituacion();
    } catch (const std::exception& e) {
        const QString mensaje = QString::fromUtf8(e.what());
        L.Log(QStringLiteral("79"), QStringLiteral(" Exception Error: ") + mensaje);
        MensajeAviso(QStringLiteral("Error: ") + mensaje);
        throw EErrorEnvioVRQ((QStringLiteral("Error: (Actualizando Situación VRQ)") + mensaje).toStdString());
    }
}

} // namespace facturaVerifactu
