#pragma once
// The message wrappers through which every module tells the user something,
// asks a yes/no question or asks for a value. On top of the common message
// routine they add silent mode: while the process grade is exactly
// "Silenciosa", nothing is shown, information, warnings and errors are
// appended to the process message (CR LF before each one), a question takes
// the caller's default and a request for a value leaves it as it was. The
// grade and the collected text belong to the message service; the code that
// runs a batch sets, restores and reads them.
#include <QString>

void MensajeInformacion(const QString& Texto);
void MensajeAviso(const QString& Texto);
// Outside silent mode the message service ends the program after the box.
void MensajeError(const QString& Texto);
// Respuesta becomes "SI" or "NO"; in silent mode, ValorDefecto as it is.
void MensajeConfirmacion(const QString& Texto, const QString& ValorDefecto, QString& Respuesta);
// Valor is proposed and receives what the user typed (empty when cancelled).
void MensajePedirDato(const QString& Texto, QString& Valor);
// The progress window: Funcion "ON" opens it, "" updates it, "OFF" closes
// it; silent mode does not change this.
void MostrarMensajeProgreso(const QString& Funcion, const QString& Titulo, const QString& Mensaje,
                            const QString& Valor);
