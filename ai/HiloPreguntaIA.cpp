// A question on its worker thread (HiloPreguntaIA.h).
#include "ai/HiloPreguntaIA.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QThread>

namespace fw::ai {

namespace {

bool Iniciar(QObject* Receptor, TOpenAIClient* cliente, std::shared_ptr<TOpenAIClient> Propio,
             const TPeticionPreguntaIA& Peticion, TExtraerDatosIA ExtraerEnInterfaz,
             std::function<void(const QString&)> Estado, std::function<void(const TResultadoPreguntaIA&)> Completar)
{
    if (!Receptor || !cliente)
        return false;
    QPointer<QObject> receptor(Receptor);
    QThread* hilo = QThread::create([=] {
        // Propio (when given) keeps the client alive while the thread runs.
        const std::shared_ptr<TOpenAIClient> vivo = Propio;
        // The calls for the GUI thread go to this thread's own object, which
        // lives there and outlasts the run; whether the receptor still lives
        // is asked there, where it is destroyed, never from this thread (it
        // could go between the question and the call).
        QObject* enlace = QThread::currentThread();
        // The rows are read in the GUI thread while this one waits.
        const TExtraerDatosIA extraer = [&](const QString& Sentencia) {
            TExtraccionIA r;
            r.Filas = QStringLiteral("Error. La ventana de la consulta ya no existe");
            QMetaObject::invokeMethod(
                enlace,
                [&] {
                    if (receptor)
                        r = ExtraerEnInterfaz ? ExtraerEnInterfaz(Sentencia) : TExtraccionIA();
                },
                Qt::BlockingQueuedConnection);
            return r;
        };
        const TEstadoIA estado = [&](const QString& Texto) {
            QMetaObject::invokeMethod(enlace, [receptor, Estado, Texto] {
                if (receptor && Estado)
                    Estado(Texto);
            }, Qt::QueuedConnection);
        };
        const TResultadoPreguntaIA resultado = ExecuteRequest(*cliente, Peticion.Prompt, Peticion.Pregunta,
                                                              Peticion.PreviousResponseId, Peticion.Enrutado,
                                                              extraer, estado);
        QMetaObject::invokeMethod(enlace, [receptor, Completar, resultado] {
            if (receptor && Completar)
                Completar(resultado);
        }, Qt::QueuedConnection);
    });
    if (!hilo)
        return false;
    QObject::connect(hilo, &QThread::finished, hilo, &QObject::deleteLater);
    hilo->start();
    return true;
}

} // namespace

bool IniciarPreguntaIA(QObject* Receptor, TOpenAIClient& Cliente, const TPeticionPreguntaIA& Peticion,
                       TExtraerDatosIA ExtraerEnInterfaz, std::function<void(const QString&)> Estado,
                       std::function<void(const TResultadoPreguntaIA&)> Completar)
{
    return Iniciar(Receptor, &Cliente, nullptr, Peticion, std::move(ExtraerEnInterfaz), std::move(Estado),
                   std::move(Completar));
}

bool IniciarPreguntaIA(QObject* Receptor, std::shared_ptr<TOpenAIClient> Cliente, const TPeticionPreguntaIA& Peticion,
                       TExtraerDatosIA ExtraerEnInterfaz, std::function<void(const QString&)> Estado,
                       std::function<void(const TResultadoPreguntaIA&)> Completar)
{
    TOpenAIClient* cliente = Cliente.get();
    return Iniciar(Receptor, cliente, std::move(Cliente), Peticion, std::move(ExtraerEnInterfaz), std::move(Estado),
                   std::move(Completar));
}

} // namespace fw::ai
