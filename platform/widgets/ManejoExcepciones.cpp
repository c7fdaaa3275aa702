/*
 * Runs an action behind a try block and turns what it throws into the text of a message box,
 * chosen by the exception's dynamic type.
 */
#include "platform/widgets/ManejoExcepciones.h"

#include "platform/dataset/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/widgets/MessageService.h"

namespace fw::ui {

bool EsAbortoSilencioso(const std::exception& e)
{
    return dynamic_cast<const fw::dataset::EAbort*>(&e) != nullptr;
}

QString TextoDeExcepcion(const std::exception& e)
{
    if (const auto* d = dynamic_cast<const fw::dataset::TDataSetError*>(&e))
        return d->Texto();
    if (const auto* b = dynamic_cast<const fw::db::TDbException*>(&e)) {
        // The engine error's system text comes first; its raw Text is used only when that is
        // empty.
        const QString sistema = fw::db::TextoSistemaErrorMotor(b->Error);
        return sistema.isEmpty() ? b->Error.Text : sistema;
    }
    return QString::fromUtf8(e.what());
}

void MostrarExcepcion(const std::exception& e)
{
    if (!EsAbortoSilencioso(e))
        TMessageService::Instance().ShowMessage(TextoDeExcepcion(e));
}

bool EjecutarProtegido(const std::function<void()>& Accion)
{
    try {
        Accion();
        // Reached only when Accion returns normally. Anything thrown that is not a std::exception
        // passes on to the caller.
        return true;
    } catch (const std::exception& e) {
        MostrarExcepcion(e);
    }
    return false;
}

} // namespace fw::ui
