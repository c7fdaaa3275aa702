#pragma once
// The program's application object. Qt does not let an exception travel
// through its event loop, so the one place where an exception that no
// event handler caught can still be handled is QApplication::notify: every
// event of every form and control passes through it. TAplicacion catches
// there whatever a handler let through and gives it to the common-services
// object's handler (TfGENEINIC::GestionExcepciones), with the object that
// received the event as its origin; the event then counts as handled and
// the loop goes on (unless the handler showed an error, which ends the
// program).
//
// app/main.cpp creates a TAplicacion in place of a plain QApplication.
// Code that runs outside an event (a timer's lambda is inside one already)
// uses EjecutarConGestionExcepciones (common/Excepciones.h).
#include <QApplication>

class TAplicacion : public QApplication {
    Q_OBJECT
public:
    TAplicacion(int& argc, char** argv);
    bool notify(QObject* Receptor, QEvent* Evento) override;
};
