#pragma once
// "Diagnóstico de la Instalación": the check of the installation run at
// start. The form carries the routine and is never shown; the anomalies
// found go to the user in one report (the detail viewer).
//
// On this platform the sections of the workstation (system settings, the
// registration of outside libraries, the clock, the server's agent) have
// nothing to check and report nothing. What stays: the age of the
// back-ups of the databases named in the INI file, and a server account
// without password (PostgreSQL reached over the network). Their texts name
// the engine in use.
#include "platform/widgets/TForm.h"

#include <QDateTime>
#include <QString>

class TfGENEDIAG : public fw::ui::TForm {
    Q_OBJECT
public:
    explicit TfGENEDIAG(QWidget* Parent = nullptr);

    // Runs the sections whose words ("Configuracion", "RegistroDLL",
    // "MotorBaseDatos") stand in Opciones, shows the report when there is
    // one; true when nothing was found.
    bool DiagnosticoInstalacionOK(const QString& Opciones);

    // The text of the database-engine section (empty when nothing was
    // found), at the moment Ahora.
    static QString AnomaliasMotorBaseDatos(const QDateTime& Ahora);
    // The back-up lines of one database: empty when a back-up file
    // ("<name>_*.bak" in Carpeta or below) was written since the start of
    // yesterday.
    static QString AnomaliaCopiaSeguridad(const QString& Carpeta, const QString& BaseDatos, const QDateTime& Ahora);
    // The engine's name as the texts give it.
    static QString NombreMotorBaseDatos();

    Q_INVOKABLE void FormActivate(QObject* Sender);
    Q_INVOKABLE void BuscarDatosDBEdit(QObject* Sender);
};
