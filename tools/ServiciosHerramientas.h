#pragma once
// What the tools give the door upward: the services of IServiciosBusqueda
// that live here (the general search for now) and the central data
// module's search of a table with a datum, on top of the common layer's
// dialogs. The program's entry installs TPuertaPantallasHerramientas.
#include "common/services/PuertaPantallasComunes.h"
#include "data/PuertaPantallas.h"

class TServiciosHerramientas : public IServiciosBusqueda {
public:
    // The general search dialog on the table (Filtro: a condition written by
    // the program); the chosen row's key values, nothing when cancelled.
    std::optional<QStringList> BuscarEnTabla(const QString& NombreTabla, int IndiceBusqueda, const QString& Filtro,
                                             const QString& Opciones) override;
    // The same on an open keyed table, which is moved to the chosen row.
    bool BuscarEnTablaAbierta(TZRBTable* Tabla, int IndiceBusqueda, const QString& Filtro,
                              const QString& Opciones) override;
    // The record filter dialog of the run on the dataset (TfGENEFILT).
    void FiltrarRegistros(fw::dataset::TDataSet* Tabla) override;
    // The programmable listing's designer of the run (TfGENECPRO).
    void ListadoProgramable(TZRBTable* Tabla, const QString& NombreTablaAlt, const QString& Opciones,
                            const QString& TituloListado, bool TablaLogica, bool OrigenFijo) override;
    // The memo viewer TfGENEVMEM, for editing (the text always comes back)
    // and read-only.
    std::optional<QString> VisualizarAsignarCampoTexto(fw::dataset::TDataSet* DataSet, const QString& Titulo,
                                                       const QString& Campo) override;
    void VisualizarCampoTexto(fw::dataset::TDataSet* DataSet, const QString& Titulo, const QString& Campo) override;
    // The copy of rows to other companies (TfGENECOPI): one table, or a
    // header table with its lines.
    void CopiarRegistrosAOtrasEmpresas(TZRBTable* Tabla, const QString& Opciones) override;
    void CopiarRegistrosAOtrasEmpresasCabLin(TZRBTable* Tabla, const QList<TZRBTable*>& Detalles) override;
    // The documents window of the run (TfGENEDOCE) on the record, when the
    // user may use "Documentación Electrónica".
    void DocumentacionElectronica(const QString& NombreTabla, const QString& Clave, QObject* Sender) override;
};

// The programmable listing's report behind the designer's "Conforme": the
// program registers it at start.
void RegistrarListadoProgramable();
// The documents window's class, which the program registers at start.
void RegistrarDocumentacionElectronica();

// The door upward as the program installs it: the common layer's dialogs,
// the tools' search services and the general search with a datum.
class TPuertaPantallasHerramientas : public TPuertaPantallasComunes {
public:
    // The general search on the table, positioned on Dato: the first key
    // value of the chosen row, "" when cancelled.
    QString BuscarEnTablaConFiltroYDato(const QString& Tabla, const QString& Dato) override;
    IServiciosBusqueda& ServiciosBusqueda() override { return fServicios; }
    // The report preview window (TfGENEPREV); returns when it is closed, so
    // that the report's owner may free it afterwards.
    void PrevisualizarInforme(fw::report::TQuickRep& Informe) override;
    // The companies the user picks in the copy dialog's consolidation
    // form (TfGENECOPI).
    QList<int> SeleccionarEmpresasAConsolidar() override;
    // The chart window (TfGENEGRAF), modally.
    void VisualizarGrafico(const QString& Parametros, const QString& Datos) override;
    // The web CRM window (TfGENEWCRM), modally.
    void AbrirURLWebCRM(const QString& Url, const QString& CodigoDestinatario) override;

private:
    TServiciosHerramientas fServicios;
};
