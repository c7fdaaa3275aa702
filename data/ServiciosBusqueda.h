#pragma once
// What the screens of the common services need of the search, filter and
// listing services, which live above them (tools/): the search dialogs,
// the record filter, the memo viewer, copying rows to other companies, the
// programmable listing and the attached documents. tools/ registers its
// implementation at start-up; until then (and for a service it does not
// give yet) every call tells the user that the option is not available and
// does nothing else.
#include <QString>
#include <QStringList>
#include <optional>

class QObject;
class TZRBTable;
namespace fw::dataset { class TDataSet; }

class IServiciosBusqueda {
public:
    virtual ~IServiciosBusqueda() = default;

    // The search dialog on a table with its search index: the key values of
    // the chosen row as texts ("NULL" becomes empty); nothing when the user
    // cancels. Filtro (a condition on the table, bound values only) narrows
    // the rows offered.
    virtual std::optional<QStringList> BuscarEnTabla(const QString& NombreTabla, int IndiceBusqueda,
                                                     const QString& Filtro, const QString& Opciones);
    // The search dialog on an open keyed table: positions it on the chosen
    // row. False when cancelled or nothing was found ("¡No ha sido posible
    // encontrar el dato solicitado!").
    virtual bool BuscarEnTablaAbierta(TZRBTable* Tabla, int IndiceBusqueda, const QString& Filtro,
                                      const QString& Opciones);
    // The record filter dialog "Filtrar Registros de la Tabla" on a dataset.
    virtual void FiltrarRegistros(fw::dataset::TDataSet* Tabla);
    // The memo viewer and editor on a memo field: the edited text, or
    // nothing when cancelled. Read-only: VisualizarCampoTexto.
    virtual std::optional<QString> VisualizarAsignarCampoTexto(fw::dataset::TDataSet* DataSet, const QString& Titulo,
                                                               const QString& Campo);
    virtual void VisualizarCampoTexto(fw::dataset::TDataSet* DataSet, const QString& Titulo, const QString& Campo);
    // Copies the current or active rows of the table to other companies.
    virtual void CopiarRegistrosAOtrasEmpresas(TZRBTable* Tabla, const QString& Opciones);
    // The programmable listing on a table.
    virtual void ListadoProgramableTabla(TZRBTable* Tabla, const QString& Opciones);
    // The documents attached to a record (table and key text).
    virtual void DocumentacionElectronica(const QString& NombreTabla, const QString& Clave, QObject* Sender);

protected:
    // "La opción «…» no está disponible todavía." as a warning.
    static void NoDisponible(const QString& Opcion);
};

// The registered services (an instance of the defaults when none is).
IServiciosBusqueda& ServiciosBusqueda();
// Takes ownership; nullptr goes back to the defaults.
void SetServiciosBusqueda(IServiciosBusqueda* Servicios);
// Whether a module has registered its services.
bool HayServiciosBusqueda();
