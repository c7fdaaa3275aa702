// The keyed tables of the forms on the common connections: opening a table
// on the connection its name calls for, creating it when the engine reports
// it missing, and the temporary tables that a form describes in the
// structure-line syntax and that live, named after their owner, in the
// general database.
//
// A missing table is told by the class of the engine's error, whatever its
// wording; the table is then created from the structure files and opened
// again. Any other failure to open is no reason to create anything.
#include "common/TfGENEINIC.h"

#include "common/helpers/BasesDatos.h"
#include "common/helpers/Mensajes.h"
#include "common/helpers/Rejillas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDatabase.h"
#include "data/TZRBTable.h"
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

// The table name without the owner ("dbo.ARTICULO", "EMPRESA01.dbo.ARTICULO"
// → "ARTICULO", "EMPRESA01.ARTICULO"): the database part stays, as it says
// where the table lives.
QString NombreSinPropietarioTablas(const QString& NombreTabla)
{
    QStringList partes = NombreTabla.trimmed().split(u'.');
    partes.removeIf([](const QString& p) { return p.compare(QLatin1String("dbo"), Qt::CaseInsensitive) == 0; });
    return partes.join(u'.');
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

// ---------------------------------------------------------------- creation

bool TfGENEINIC::CreacionTablaOK(TZRBTable* Tabla, const QString& ArchivoCfg, int CodEmpresa)
{
    if (!Tabla)
        return false;
    Tabla->Close();
    const bool temporal = TEstructurasTablas::EsDefinicionTablaTemporal(ArchivoCfg);

    QString nombre;
    QString base;
    if (temporal) {
        // The name is reserved for the table's owner and the definition's
        // instance, so that no other form, run or user meets the same table.
        if (!ModuloDatos) {
            MensajeError(QStringLiteral("¡Imposible crear la tabla temporal! Motivo: ")
                         + QStringLiteral("el módulo de datos no está activo"));
            return false;
        }
        const int instancia = TEstructurasTablas::InstanciaTablaTemporal(ArchivoCfg);
        nombre = ModuloDatos->NombreTablaTemporal(Tabla->parent(), instancia);
        if (nombre.isEmpty())
            return false;   // the reservation has said why
        Tabla->SetDatabaseName(AliasBaseDatosGeneral());
        Tabla->SetTableName(ModuloDatos->NombreTablaReal(nombre));
        Tabla->SetConnection(fDatabaseGeneral);
        base = QStringLiteral("DatabaseGeneral");
    } else {
        nombre = NombreSinPropietarioTablas(Tabla->TableName());
        // "?" + name keeps naming a database; otherwise the database of the
        // connection the table is on, or the name it was given.
        base = Tabla->DatabaseName().trimmed();
        if (!base.startsWith(u'?') && Tabla->Connection())
            base = Tabla->Connection()->DatabaseName();
    }

    const fw::ui::TCursorEspera cursor;
    Tabla->SetExclusive(true);
    const bool creada = CreacionTablaOK(nombre, base, ArchivoCfg, CodEmpresa);
    Tabla->SetExclusive(false);
    if (!creada || !temporal)
        return creada;

    // A table made afresh may differ from the one of the same name read
    // before: the connection is set again so that its catalog is read anew.
    Tabla->SetConnection(fDatabaseGeneral);
    Tabla->SetExclusive(true);
    try {
        Tabla->Open();
    } catch (const std::exception& e) {
        MensajeError(QStringLiteral("¡Imposible crear la tabla temporal! Motivo: ") + ErrorDeExcepcionTablas(e).Text);
    }
    return creada;
}

// ----------------------------------------------------------------- opening

namespace geneinicTablas {

// Points the table at the common connection its name calls for; true when
// it went to "DatabaseAlt". A temporary table stays where its creation put
// it (the general database).
bool ApuntarTablaGENEINIC(TfGENEINIC& Servicios, TZRBTable& Tabla)
{
    const QString nombre = Tabla.TableName();
    if (EsTablaTemporal(nombre)) {
        if (!Tabla.Connection() && Tabla.ConnectionString().isEmpty()) {
            Tabla.SetDatabaseName(AliasBaseDatosGeneral());
            Tabla.SetConnection(Servicios.DatabaseGeneral());
        }
        return false;
    }
    if (EsTablaBaseDatosGeneral(nombre)) {
        Tabla.SetDatabaseName(Servicios.DatabaseGeneral()->DatabaseName());
        Tabla.SetConnection(Servicios.DatabaseGeneral());
        return false;
    }
    const QString base = Tabla.DatabaseName().trimmed();
    if (!base.startsWith(u'?')) {
        Tabla.SetDatabaseName(Servicios.Database()->DatabaseName());
        Tabla.SetConnection(Servicios.Database());
        return false;
    }
    // "?" alone is the current company's database.
    const QString otra = base.mid(1).trimmed();
    Servicios.ActivarBaseDatosAltEmpresa(-1, otra.isEmpty() ? Servicios.DatabaseNameEmpresa(
                                                                  Servicios.CodigoEmpresaActual())
                                                            : otra);
    Tabla.SetDatabaseName(Servicios.DatabaseAlt()->DatabaseName());
    Tabla.SetConnection(Servicios.DatabaseAlt());
    return true;
}

} // namespace geneinicTablas

bool TfGENEINIC::AperturaTablaOK(TZRBTable* Tabla)
{
    if (!Tabla)
        return false;
    if (Tabla->Active())
        return true;

    const QString databaseDada = Tabla->DatabaseName();
    bool alternativa = false;
    fw::db::TDbError error;
    try {
        alternativa = ApuntarTablaGENEINIC(*this, *Tabla);
        Tabla->Open();
        return true;
    } catch (const std::exception& e) {
        error = ErrorDeExcepcionTablas(e);
    }

    auto descripcion = [&](const fw::db::TDbError& Error) {
        return Error.Text + QStringLiteral("\r\nTabla: ") + Tabla->TableName() + u'(' + Tabla->objectName() + u')'
               + QStringLiteral(" DataBase: ") + Tabla->DatabaseName();
    };
    if (EsErrorTablaInexistente(error)) {
        Tabla->Close();
        const QString textoDescripcion = descripcion(error);
        // The creation reaches the other database by its "?" name, without
        // moving "DatabaseAlt" away from it.
        if (alternativa)
            Tabla->SetDatabaseName(databaseDada);
        if (!CreacionTablaOK(Tabla)) {
            RegistrarIncidenciaTablas(textoDescripcion,
                                      QStringLiteral("Al crear la tabla entrando en ") + objectName()
                                          + QStringLiteral(" (AperturaTablaOK)"),
                                      this);
            return false;
        }
        try {
            ApuntarTablaGENEINIC(*this, *Tabla);
            Tabla->Open();
            return true;
        } catch (const std::exception& e) {
            error = ErrorDeExcepcionTablas(e);
        }
    }

    // A table that is there but cannot be opened is a fault to be seen.
    RegistrarIncidenciaTablas(descripcion(error),
                              QStringLiteral("Al entrar en ") + objectName() + QStringLiteral(" (AperturaTablaOK)"),
                              this);
    MensajeError(QStringLiteral("TRADUCIR: ") + error.Text + QStringLiteral(" Tabla: ") + Tabla->TableName());
    return false;
}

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
            && (CodigoEmpresaActual() == 0
                || (principal && principal->objectName() == QLatin1String("fGENEMENU"))))
            continue;

        tabla->Close();
        const QString databaseDada = tabla->DatabaseName();
        bool alternativa = false;
        fw::db::TDbError error;
        try {
            alternativa = ApuntarTablaGENEINIC(*this, *tabla);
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
                ApuntarTablaGENEINIC(*this, *tabla);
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
