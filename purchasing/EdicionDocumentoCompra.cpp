#include "purchasing/EdicionDocumentoCompra.h"

#include "common/masters/TfFormularioFicha.h"
#include "data/TModuloDatos.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "platform/dataset/Abort.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/FallosTolerados.h"

#include <QEventLoop>
#include <QWidget>

using fw::dataset::TDataSetState;

namespace edicionDocumentoCompra {

const QString kPreguntaEliminarLinea = QStringLiteral("¿ Está seguro de querer eliminar la linea ?");

Qt::KeyboardModifiers Modificadores(Qt::KeyboardModifiers Shift)
{
    return Shift & ~Qt::KeypadModifier;
}

} // namespace edicionDocumentoCompra

namespace compras {

bool TeclaDocumento(int& Key, Qt::KeyboardModifiers Shift, bool Editando, const std::function<void()>& Cancelar,
                    const std::function<void()>& Eliminar)
{
    if (edicionDocumentoCompra::Modificadores(Shift) != Qt::NoModifier)
        return false;
    if (Key == Qt::Key_Escape && Editando) {
        Key = 0;
        Cancelar();
        return true;
    }
    if (Key == Qt::Key_F6) {
        Key = 0;
        Eliminar();
        return true;
    }
    return false;
}

void DescartarLineaSinTocar(TZRBTable* Lineas)
{
    if (!Lineas)
        return;
    Lineas->UpdateRecord();
    if (Lineas->State() == TDataSetState::dsInsert && !Lineas->Modified())
        Lineas->Cancel();
}

bool TeclaEliminarLinea(int& Key, Qt::KeyboardModifiers Shift, bool EditandoLineas, TZRBTable* Lineas)
{
    if (Key != Qt::Key_Delete || edicionDocumentoCompra::Modificadores(Shift) != Qt::ControlModifier)
        return false;
    Key = 0;
    if (!Lineas || EditandoLineas || TModuloDatos::EsTablaVacia(Lineas))
        return true;
    QString respuesta;
    MensajeConfirmacion(edicionDocumentoCompra::kPreguntaEliminarLinea, QStringLiteral("NO"), respuesta);
    if (respuesta != QLatin1String("SI"))
        return true;
    try {
        Lineas->Delete();
    } catch (const fw::dataset::EAbort&) {
        fw::dataset::FalloTolerado("a before-delete step refused and said why");
    } catch (const std::exception&) {
        MensajeAviso(textosFicha::kNoEliminadaLinea);
    }
    return true;
}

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

} // namespace compras
