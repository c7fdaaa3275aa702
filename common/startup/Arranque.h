#pragma once
// The program's start, in the order the main block has always followed:
// the start settings, the title, the main window, the common-services
// object connected to the databases of the configuration, the message
// service's hooks. The application object must exist; the message loop is
// the caller's.
#include "common/startup/TfMANTMENU.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>

class TfGENEINIC;

class TArranqueAplicacion {
public:
    TArranqueAplicacion();
    ~TArranqueAplicacion(); // frees the common-services object and the main window
    TArranqueAplicacion(TArranqueAplicacion&&) noexcept;
    TArranqueAplicacion& operator=(TArranqueAplicacion&&) noexcept;

    // True when the databases are connected and the main window is shown.
    bool Ok = false;
    // Why the start failed (shown to the user as "¡Imposible iniciar la
    // aplicación!. Motivo: " + Motivo); empty when it did not.
    QString Motivo;
    // The main window "fMANTMENU", an MDI window. Its start-up sequence
    // (log-in, company) runs when the message loop starts.
    std::unique_ptr<TfMANTMENU> VentanaPrincipal;
    // The common-services object "fGENEINIC", a child of the application.
    QPointer<TfGENEINIC> ServiciosComunes;
};

// Runs the start with the program's arguments after its name (those of the
// application when omitted). A failure has already been shown through the
// message service, which then asks the program to end.
TArranqueAplicacion ArrancarAplicacion();
TArranqueAplicacion ArrancarAplicacion(const QStringList& Argumentos);
