// The keyed tables of a form on the common connections: each is pointed at
// the connection its name calls for and opened, and created when the engine
// reports it missing (the data context's operations, ContextoDatos.h); a
// form without its table is closed.
//
// A missing table is told by the class of the engine's error, whatever its
// wording; the table is then created from the structure files and opened
// again. Any other failure to open is no reason to create anything.
#include "common/services/TfGENEINIC.h"

#include "data/TModuloDatos.h"
#include "data/TZRBDatabase.h"
#include "data/TZRBTable.h"
#include "helpers/BasesDatos.h"
#include "helpers/Mensajes.h"
#include "helpers/Rejillas.h"
#include "platform/widgets/MessageService.h"
#include "platform/widgets/TCursorEspera.h"
#include "platform/widgets/TDBGrid.h"
#include "platform/widgets/TForm.h"

#include <QList>
#include <QPointer>
#include <QWidget>

namespace geneinicTablas {

fw::db::TDbError ErrorDeExcepcionTablas(const std::exception& e)
{
    if (const auto* b = dynamic_cast<const fw::db::TDbException*>(&e))
        return b->Error;
    fw::db::TDbError error;
    error.Class = fw::db::TDbErrorClass::Other;
    if (const auto* d = dynamic_cast<const fw::dataset::TDataSetError*>(&e))
        error.Text = d->Texto();
    else
        error.Text = QString::fromLocal8Bit(e.what());
    return error;
}

// The program's incident gate is the central data module's, which keeps
// NivelCapturaIncidencias itself; before the module exists there is no
// place to record anything.
void RegistrarIncidenciaTablas(const QString& Descripcion, const QString& Condiciones, QObject* Sender)
{
    if (ModuloDatos)
        ModuloDatos->GeneracionIncidenciaAplicacion(Descripcion, Condiciones, Sender);
}

} // namespace geneinicTablas

using namespace geneinicTablas;

// ----------------------------------------------------------------- opening

void TfGENEINIC::AbrirTablasForm(QObject* Form)
{
    if (!Form)
        return;
    QPointer<QObject> vivo = Form;
    // A form the user may not open is closed by its set-up: nothing to open.
    if (!ConfigurarFormulario(Form, QString()) || !vivo)
        return;

    const fw::ui::TCursorEspera cursor;
    // Opening may add or remove objects of the form: the list is taken first
    // and each table is checked to be alive when its turn comes.
    QList<QPointer<TZRBTable>> tablas;
    for (QObject* componente : ComponentesFormulario(Form))
        if (auto* tabla = qobject_cast<TZRBTable*>(componente))
            tablas << tabla;
    QWidget* principal = fw::ui::TMessageService::Instance().VentanaPrincipal
                             ? fw::ui::TMessageService::Instance().VentanaPrincipal()
                             : nullptr;
    for (const QPointer<TZRBTable>& tabla : tablas) {
        if (!tabla || !vivo || tabla->TableName().trimmed().isEmpty())
            continue;
        // The general parameters belong to a company: none before one is active.
        if (tabla->TableName().contains(QLatin1String("PARAGENE"), Qt::CaseInsensitive)
            && (CodigoEmpresaActual() == 0 || (principal && principal->objectName() == QLatin1String("fGENEMENU"))))
            continue;

        tabla->Close();
        const QString databaseDada = tabla->DatabaseName();
        bool alternativa = false;
        fw::db::TDbError error;
        try {
            alternativa = fContexto.ApuntarTabla(*tabla);
            tabla->Open();
            continue;
        } catch (const std::exception& e) {
            error = ErrorDeExcepcionTablas(e);
        }
        auto descripcion = [&tabla](const fw::db::TDbError& Error) {
            return Error.Text + QStringLiteral("\r\nTabla: ") + tabla->TableName() + u'(' + tabla->objectName() + u')'
                   + QStringLiteral(" DataBase: ") + tabla->DatabaseName();
        };
        if (EsErrorTablaInexistente(error)) {
            const QString textoDescripcion = descripcion(error);
            tabla->Close();
            if (alternativa)
                tabla->SetDatabaseName(databaseDada);
            if (!CreacionTablaOK(tabla.data())) {
                RegistrarIncidenciaTablas(textoDescripcion,
                                          QStringLiteral("Al crear la tabla entrando en ") + objectName()
                                              + QStringLiteral(" (AbrirTablasForm)"),
                                          Form);
                // A form without its table cannot work: it is closed. Anything
                // else that owns tables goes once the call is over; until then
                // its tables stay closed.
                if (auto* form = qobject_cast<fw::ui::TForm*>(Form))
                    form->Cerrar();
                else if (auto* ventana = qobject_cast<QWidget*>(Form); ventana && EsFormulario(ventana))
                    ventana->close();
                else
                    Form->deleteLater();
                return;
            }
            try {
                fContexto.ApuntarTabla(*tabla);
                tabla->Open();
                continue;
            } catch (const std::exception& e) {
                error = ErrorDeExcepcionTablas(e);
            }
        }
        // Any other failure is shown and recorded, and the form goes on
        // with its other tables.
        ShowMessage(QStringLiteral("TRADUCIR: ") + error.Text + QStringLiteral(" Tabla: ") + tabla->TableName() + u'('
                    + tabla->objectName() + u')' + QStringLiteral(" DataBase: ") + tabla->DatabaseName());
        RegistrarIncidenciaTablas(descripcion(error),
                                  QStringLiteral("Al entrar en ") + objectName() + QStringLiteral(" (AbrirTablasForm)"),
                                  Form);
    }
    if (!vivo)
        return;

    ReasignarOcultosTrasApertura(Form);
    SetInternacionalizacion(Form, QString());
    for (QObject* componente : ComponentesFormulario(Form))
        if (auto* grid = qobject_cast<fw::ui::TDBGrid*>(componente))
            AjustarColumnasDBGrid(grid, QString());
}
