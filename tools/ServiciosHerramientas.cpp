/*
 * Passes requests for searches, filters, listings, copies between companies, charts, web pages and
 * documents on to the tool windows that carry them out. The methods keep no state of their own;
 * several work on a window's shared instance, so what they set there lasts beyond the call unless
 * it is put back. Two registration functions complete the path: one gives the report designer the
 * function that runs its finished definition, the other gives the launcher the documents window by
 * class name. Both have to run before those features are used.
 */
#include "tools/ServiciosHerramientas.h"

#include "tools/BusquedaGeneral.h"
#include "tools/TfGENECOPI.h"
#include "tools/TfGENECPRO.h"
#include "tools/TfGENEGRAF.h"
#include "tools/TfGENEWCRM.h"
#include "tools/TfGENEDOCE.h"
#include "data/TModuloDatos.h"
#include "tools/TfGENEFILT.h"
#include "tools/TfGENELPRO.h"

#include <QCoreApplication>

#include <QToolButton>

std::optional<QStringList> TServiciosHerramientas::BuscarEnTabla(const QString& NombreTabla, int IndiceBusqueda,
                                                                 const QString& Filtro, const QString& Opciones)
{
    // Stays without a value unless the search fills it, so the caller can tell no result from an
    // empty list.
    std::optional<QStringList> resultado;
    BuscarEnTablaConFiltro(NombreTabla, IndiceBusqueda, Filtro, Opciones, resultado);
    return resultado;
}

bool TServiciosHerramientas::BuscarEnTablaAbierta(TZRBTable* Tabla, int IndiceBusqueda, const QString& Filtro,
                                                  const QString& Opciones)
{
    // The values found are dropped here; the caller gets only whether the search succeeded.
    std::optional<QStringList> resultado;
    return BuscarEnTablaAbiertaConFiltro(Tabla, IndiceBusqueda, Filtro, Opciones, resultado);
}

void TServiciosHerramientas::FiltrarRegistros(fw::dataset::TDataSet* Tabla)
{
    TfGENEFILT::Instancia()->FiltrarRegistros(Tabla);
}

void TServiciosHerramientas::ListadoProgramable(TZRBTable* Tabla, const QString& NombreTablaAlt,
                                                const QString& Opciones, const QString& TituloListado, bool TablaLogica,
                                                bool OrigenFijo)
{
    // The designer is shared between calls, so its source button has to be set before every
    // listing and released after it. A fixed source also ends unpressed, so that it does not carry
    // over.
    TfGENECPRO* designer = TfGENECPRO::Instancia();
    // The source button is pressed (and may stay fixed) for the call only.
    designer->pbDatabase_TablaLogica->setChecked(TablaLogica);
    designer->pbDatabase_TablaLogica->setEnabled(!OrigenFijo);
    designer->ListadoProgramable(Tabla, NombreTablaAlt, Opciones, TituloListado);
    designer->pbDatabase_TablaLogica->setEnabled(true);
    if (OrigenFijo)
        designer->pbDatabase_TablaLogica->setChecked(false);
}

void TServiciosHerramientas::CopiarRegistrosAOtrasEmpresas(TZRBTable* Tabla, const QString& Opciones)
{
    TfGENECOPI::Instancia()->CopiarRegistrosAOtrasEmpresas(Tabla, Opciones);
}

void TServiciosHerramientas::CopiarRegistrosAOtrasEmpresasCabLin(TZRBTable* Tabla, const QList<TZRBTable*>& Detalles)
{
    TfGENECOPI::Instancia()->CopiarRegistrosAOtrasEmpresasCabLin(Tabla, Detalles);
}

QList<int> TPuertaPantallasHerramientas::SeleccionarEmpresasAConsolidar()
{
    QList<int> codigos;
    // An entry that is not a number becomes code 0; an empty selection gives an empty list.
    for (const QString& c : TfGENECOPI::Instancia()->SeleccionarEmpresasAConsolidar().toStringList())
        codigos << c.toInt();
    return codigos;
}

void TPuertaPantallasHerramientas::VisualizarGrafico(const QString& Parametros, const QString& Datos)
{
    TfGENEGRAF::Visualizar(Parametros, Datos);
}

void TPuertaPantallasHerramientas::AbrirURLWebCRM(const QString& Url, const QString& CodigoDestinatario)
{
    TfGENEWCRM::Abrir(Url, CodigoDestinatario);
}

QString TPuertaPantallasHerramientas::BuscarEnTablaConFiltroYDato(const QString& Tabla, const QString& Dato)
{
    // The leading :: on the call below is needed: without it the name would find this method,
    // which takes other arguments, and not the global function.
    std::optional<QStringList> resultado;
    ::BuscarEnTablaConFiltroYDato(Tabla, 0, QString(), Dato, QString(), resultado);
    // Only the first value is returned. Nothing chosen and an empty first value both come back as
    // an empty text.
    return resultado && !resultado->isEmpty() ? resultado->first() : QString();
}

void RegistrarListadoProgramable()
{
    // The function captures nothing and takes all it needs from the definition, so it can be kept
    // and run for every listing. The dataset is passed as a pointer and has to stay alive until
    // the listing ends.
    TfGENECPRO::SetEjecutorListado([](const TDefinicionListado& Definicion) {
        // The preview window holds the call until it is closed, preparing
        // the report again for its prints and exports; the report goes after.
        auto* listado = new TfGENELPRO(QCoreApplication::instance());
        listado->DataSet = Definicion.DataSet;
        listado->Titulo = Definicion.Titulo;
        listado->EsFormatoFicha = Definicion.EsFormatoFicha;
        listado->NumeroColumnasFicha = Definicion.NumeroColumnasFicha;
        listado->NumeroLineasMemoFicha = Definicion.NumeroLineasMemoFicha;
        listado->SepararPorPaginas = Definicion.SepararPorPaginas;
        listado->TieneWordWrap = Definicion.TieneWordWrap;
        listado->ColumnasConTotales = Definicion.ColumnasConTotales;
        listado->Apaisado = Definicion.Apaisado;
        listado->TamanioPagina = Definicion.TamanioPagina;
        listado->LBFont = Definicion.LBFont;
        listado->DesdeDisenador = true;
        listado->Rangos = Definicion.Rangos;
        listado->Filtros = Definicion.Filtros;
        if (Definicion.VisualizacionPrevia)
            listado->Previsualizar();
        else
            listado->Imprimir();
        // Deleting it here also takes it off the application object, its parent, which would
        // otherwise keep every listing until the program closes.
        delete listado;
    });
}

void TServiciosHerramientas::DocumentacionElectronica(const QString& NombreTabla, const QString& Clave, QObject*)
{
    if (!ModuloDatos)
        return;
    const QString usuario = TModuloDatos::CodigoUsuarioActual();
    // Access is checked before the window is requested, so a refused user does not cause one to be
    // created.
    if (!usuario.isEmpty()
        && !ModuloDatos->AccesoProgramaAutorizado(usuario, QStringLiteral("Documentación Electrónica"), QString()))
        return;
    // One window: a second request brings it forward on the new record.
    QWidget* form = nullptr;
    ModuloDatos->LlamarPrograma(QStringLiteral("TfGENEDOCE"), form, QStringLiteral("fGENEDOCE"), QString());
    // The cast gives null both when no window came back and when it is of another class; either
    // way the request ends here.
    auto* ventana = qobject_cast<TfGENEDOCE*>(form);
    if (!ventana)
        return;
    // Table and key have to be in place before the list is shown, above all when the window is
    // already open on another record.
    ventana->NombreTabla = ModuloDatos->NombreTablaOriginal(NombreTabla);
    ventana->ClaveTabla = Clave;
    ventana->MostrarListaDocumentos();
}

void RegistrarDocumentacionElectronica()
{
    // The class name must be the same text that DocumentacionElectronica passes to LlamarPrograma;
    // the compiler cannot notice a difference.
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfGENEDOCE"), [] { return new TfGENEDOCE; });
}
