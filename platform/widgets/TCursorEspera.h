#pragma once
// The hourglass for the length of a scope: set when the object is made and
// taken away when it goes, so the cursor that was in force comes back even
// when the work in between throws. Nothing is done where the process has no
// screen (services and tests without a GUI application).
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

namespace fw::ui {

class TCursorEspera {
public:
    TCursorEspera() : fActivo(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
    {
        if (fActivo)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~TCursorEspera()
    {
        if (fActivo)
            QGuiApplication::restoreOverrideCursor();
    }
    TCursorEspera(const TCursorEspera&) = delete;
    TCursorEspera& operator=(const TCursorEspera&) = delete;

private:
    bool fActivo;
};

} // namespace fw::ui
