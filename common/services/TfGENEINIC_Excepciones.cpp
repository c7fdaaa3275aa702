// The application's exception handler: an exception that no event handler
// caught becomes one of the system's warnings or errors (or nothing, for an
// abort), and errors are recorded as application incidents.
#include "common/services/Excepciones.h"
#include "common/services/TfGENEINIC.h"

#include "data/TModuloDatos.h"
#include "helpers/Mensajes.h"
#include "platform/dataset/Abort.h"
#include "platform/dataset/DataSet.h"
#include "platform/db/DbError.h"

#include <QCursor>
#include <QGuiApplication>
#include <QObject>
#include <functional>
#include <new>
#include <typeinfo>

namespace geneinicExcepciones {

// The Tipo values are plain text that GestionExcepciones compares: kIgnorar ends the handling and
// kError takes the error path. Anything else, kAdvertencia included, is shown as a notice.
const QString kAdvertencia = QStringLiteral("Advertencia");
const QString kError = QStringLiteral("Error");
const QString kIgnorar = QStringLiteral("IGNORAR");

const QString kYaExiste = QStringLiteral("¡Ya existe el registro!");
const QString kModificadoPorOtro = QStringLiteral(
    "¡El registro ha sido modificado por otro usuario! Debe cancelar la edición, salir e intentarlo de nuevo.");
const QString kTablaNoExiste = QStringLiteral("¡La tabla no existe¡ Compruebe la Base de Datos por favor.");
const QString kTiempoAgotado = QStringLiteral(
    "¡La consulta ha superado el tiempo máximo permitido y se ha cancelado! Simplifique el filtro e inténtelo de "
    "nuevo.");
const QString kPathIncorrecto = QStringLiteral("¡La dirección (path) de la Base de Datos es incorrecta!");
const QString kLimiteInterno =
    QStringLiteral("¡Se ha producido un error de límite interno! Cierre alguna aplicación e inténtelo de nuevo.");
const QString kErrorIndeterminado = QStringLiteral(
    "¡Se ha producido un error indeterminado en el sistema! En estas condiciones es recomendable reiniciar la "
    "computadora.");

// All three parameters are QString, so swapped arguments would compile unnoticed. The order is the
// text for the user, the kind, then the original text kept for the incident.
TTraduccionExcepcion Traduccion(const QString& Texto, const QString& Tipo, const QString& Original)
{
    return TTraduccionExcepcion{Texto, Tipo, Original};
}

// Chooses the user's message and its severity by Error.Class. Error.Text goes along as the
// original in every case, so the engine's own wording is not lost behind the friendlier text.
TTraduccionExcepcion DeErrorMotor(const fw::db::TDbError& Error)
{
    using fw::db::TDbErrorClass;
    switch (Error.Class) {
    case TDbErrorClass::KeyViolation:
        return Traduccion(kYaExiste, kAdvertencia, Error.Text);
    case TDbErrorClass::Conflict:
        return Traduccion(kModificadoPorOtro, kAdvertencia, Error.Text);
    case TDbErrorClass::TimedOut:
        return Traduccion(kTiempoAgotado, kAdvertencia, Error.Text);
    // A missing table or database is the only engine failure classed as kError, so it is recorded
    // whatever the configured level; a duplicate key, as a warning, is recorded only at "Maximo".
    case TDbErrorClass::MissingTable:
        return Traduccion(kTablaNoExiste, kError, Error.Text);
    case TDbErrorClass::MissingDatabase:
        return Traduccion(kPathIncorrecto, kError, Error.Text);
    case TDbErrorClass::CheckViolation:
    case TDbErrorClass::NumericOverflow:
        return Traduccion(fw::db::TextoSistemaErrorMotor(Error), kAdvertencia, Error.Text);
    default:
        // Not recognised: the engine's own words, as a warning.
        return Traduccion(Error.Text, kAdvertencia, Error.Text);
    }
}

} // namespace geneinicExcepciones

using namespace geneinicExcepciones;

// Rethrows the captured exception so that the catch clauses can sort it by type. The clauses are
// tried from top to bottom, so those for bad_alloc, logic_error and runtime_error must stay above
// std::exception, their common base, which would otherwise take them.
TTraduccionExcepcion TraducirExcepcion(std::exception_ptr E)
{
    // Rethrowing a null exception_ptr is undefined behaviour, so an empty one is treated like an
    // abort.
    if (!E)
        return Traduccion(QString(), kIgnorar, QString());
    try {
        std::rethrow_exception(E);
    } catch (const fw::dataset::EAbort&) {
        return Traduccion(QString(), kIgnorar, QString());
    } catch (const fw::db::TDbException& e) {
        return DeErrorMotor(e.Error);
    } catch (const fw::dataset::TDataSetError& e) {
        // The dataset speaks the system's language already.
        return Traduccion(e.Texto(), kAdvertencia, e.Texto());
    } catch (const std::bad_alloc& e) {
        return Traduccion(kLimiteInterno, kError, QString::fromUtf8(e.what()));
    } catch (const std::logic_error& e) {
        // A broken rule of the program itself (an index out of range, an
        // invalid argument): the system's fault.
        return Traduccion(kErrorIndeterminado, kError, QString::fromUtf8(e.what()));
    } catch (const std::runtime_error& e) {
        // The exception's own text reaches the user here, as a warning. Classes derived from
        // runtime_error, such as std::system_error, also land here unless an earlier clause took
        // them.
        return Traduccion(QString::fromUtf8(e.what()), kAdvertencia, QString::fromUtf8(e.what()));
    } catch (const std::exception& e) {
        // bad_cast, bad_function_call, bad_optional_access, bad_any_cast…
        return Traduccion(kErrorIndeterminado, kError,
                          QString::fromUtf8(e.what()) + QStringLiteral(" (") + QString::fromLatin1(typeid(e).name())
                              + QLatin1Char(')'));
    } catch (...) {
        // Anything thrown that is not a std::exception, such as an int, has no what() to read,
        // hence the fixed original text.
        return Traduccion(kErrorIndeterminado, kError, QStringLiteral("Excepción desconocida"));
    }
}

// Translates, tells the user, then records. The recorded text is TextoOriginal, not the message
// shown, and Sender goes with it.
void TfGENEINIC::GestionExcepciones(QObject* Sender, std::exception_ptr E)
{
    const TTraduccionExcepcion t = TraducirExcepcion(E);
    if (t.Tipo == kIgnorar)
        return; // an abort: whoever aborted has told the user already

    if (t.Tipo == kError) {
        // The cursor calls need a QGuiApplication; under a bare QCoreApplication, or with no
        // application object, the cast gives null and the cursor is left alone.
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            QGuiApplication::setOverrideCursor(QCursor(Qt::ForbiddenCursor));
        MensajeError(t.Texto);
    } else {
        MensajeAviso(t.Texto);
    }

    if (!ModuloDatos)
        return;
    // With "Minimo" a duplicate-key warning is shown but not passed on, with "Maximo" it is; a
    // kError is passed on under both.
    const bool maximo =
        TModuloDatos::LeerValorArchivoINI(QString(), QStringLiteral("Configuración"),
                                          QStringLiteral("NivelCapturaIncidencias"), QStringLiteral("Minimo"))
        == QLatin1String("Maximo");
    // The incident routine itself records nothing at the level "Ninguno".
    if (t.Tipo == kError || maximo)
        ModuloDatos->GeneracionIncidenciaAplicacion(t.TextoOriginal, QString(), Sender);
}

// Returns true only when Accion runs to its end; an abort gives false too, though the user sees
// nothing.
bool EjecutarConGestionExcepciones(QObject* Sender, const std::function<void()>& Accion)
{
    try {
        // An empty Accion throws std::bad_function_call, which the catch below handles like any
        // other exception.
        Accion();
        return true;
    } catch (...) {
        const std::exception_ptr e = std::current_exception();
        if (auto* inic = TfGENEINIC::Instancia()) {
            // The handler must not let anything out either: from notify it
            // would end in Qt's event loop.
            try {
                inic->GestionExcepciones(Sender, e);
            } catch (...) {
                qWarning("GestionExcepciones: the handler itself failed");
            }
        } else {
            // With no TfGENEINIC instance there is no message or incident, only a log line with
            // the original text; aborts stay silent here too.
            const TTraduccionExcepcion t = TraducirExcepcion(e);
            if (t.Tipo != kIgnorar)
                qWarning("Excepción no tratada: %s", qPrintable(t.TextoOriginal));
        }
    }
    return false;
}
