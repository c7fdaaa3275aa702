/*
 * Runs the modal choice of lines from a temporary table and words the refusals of the database.
 * EsperarEleccion holds the caller in a local event loop until the choice ends, and
 * RecogerEleccion then turns the table into the result. LineaEnEdicion tells whether a row is
 * still open, and AvisarRechazoGrabacion stands apart, turning a caught exception into a message.
 */
#include "purchasing/EdicionDocumentoCompra.h"

#include "common/services/Excepciones.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/FallosTolerados.h"

#include <QEventLoop>
#include <QWidget>

using fw::dataset::TDataSetState;

namespace compras {

void EsperarEleccion(QWidget* Ventana, QWidget* Foco, const bool& Finalizado)
{
    Ventana->setWindowModality(Qt::ApplicationModal);
    Ventana->show();
    if (Foco)
        Foco->setFocus();
    QEventLoop bucle;
    // A change of the window's name wakes the wait, so that a caller that
    // set Finalizado from outside the window's events is seen at once.
    QObject::connect(Ventana, &QObject::objectNameChanged, &bucle, &QEventLoop::quit);
    // Finalizado is a reference read again after each batch of events, so a handler run by this
    // loop can end the wait by setting it.
    while (!Finalizado && Ventana->isVisible())
        bucle.processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
    Ventana->hide();
}

void RecogerEleccion(TZRBTable* Lineas, bool Aceptado)
{
    if (!Lineas)
        return;
    if (Aceptado) {
        try {
            // Only switches the filter on; its condition must already be set on the table.
            Lineas->SetFiltered(true);
            Lineas->First();
        } catch (const std::exception&) {
            fw::dataset::FalloTolerado("the filter of the chosen lines");
        }
        return;
    }
    if (Lineas->State() != TDataSetState::dsBrowse)
        Lineas->Cancel();
    Lineas->SetFiltered(false);
    Lineas->EmptyTable();
    Lineas->Refresh();
}

bool LineaEnEdicion(TZRBTable* Lineas, QWidget* Rejilla, const QString& Aviso)
{
    if (!Lineas || (Lineas->State() != TDataSetState::dsEdit && Lineas->State() != TDataSetState::dsInsert))
        return false;
    MensajeAviso(Aviso);
    if (Rejilla)
        Rejilla->setFocus();
    return true;
}

void AvisarRechazoGrabacion(std::exception_ptr Rechazo)
{
    const TTraduccionExcepcion t = TraducirExcepcion(Rechazo);
    // A refusal translated as IGNORAR, or without text, is passed over silently.
    if (t.Tipo == QLatin1String("IGNORAR") || t.Texto.isEmpty())
        return;
    if (t.Tipo == QLatin1String("Error"))
        MensajeError(t.Texto);
    else
        MensajeAviso(t.Texto);
}

} // namespace compras
