#pragma once
// What the application does with an exception that reached it: the
// translation into the system's own text and kind, and the protected run
// of a piece of work whose exceptions go to the application's handler
// (TfGENEINIC::GestionExcepciones).
//
// Exceptions are told apart by their class, and an engine error by the
// class its code gives (fw::db::TDbErrorClass), never by the wording of a
// message, which changes with the engine, its version and its language:
//   fw::dataset::EAbort                  IGNORAR: nothing is shown
//   TDbException KeyViolation            "¡Ya existe el registro!"                 Advertencia
//   TDbException Conflict                "¡El registro ha sido modificado por otro usuario! …"  Advertencia
//   TDbException TimedOut                "¡La consulta ha superado el tiempo máximo permitido y se ha cancelado! …"  Advertencia
//   TDbException MissingTable            "¡La tabla no existe¡ Compruebe la Base de Datos por favor."  Error
//   TDbException MissingDatabase         "¡La dirección (path) de la Base de Datos es incorrecta!"    Error
//   TDbException CheckViolation          "¡El valor introducido supera el tamaño o el rango permitido del campo!"  Advertencia
//   TDbException NumericOverflow         "¡El número introducido es demasiado grande para el campo que debe guardarlo!"  Advertencia
//   other engine errors, dataset errors,
//   other run-time errors                their own text                            Advertencia
//   std::bad_alloc                       "¡Se ha producido un error de límite interno! …"      Error
//   logic errors, bad casts and accesses,
//   anything that is no std::exception   "¡Se ha producido un error indeterminado en el sistema! …"  Error
#include <QString>
#include <exception>
#include <functional>

class QObject;

struct TTraduccionExcepcion {
    QString Texto; // what the user is shown
    QString Tipo; // "Advertencia", "Error" or "IGNORAR"
    QString TextoOriginal; // the exception's own text: the incident's description
};

TTraduccionExcepcion TraducirExcepcion(std::exception_ptr E);

// Runs Accion; an exception it raises is handed to the application's
// handler with Sender as its origin (or, before the common-services object
// exists, written to the log). False when an exception was raised.
bool EjecutarConGestionExcepciones(QObject* Sender, const std::function<void()>& Accion);
