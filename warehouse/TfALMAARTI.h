#pragma once
// The item master "Maestro de Artículos" (form "fALMAARTI", table ARTICULO):
// the central master of the warehouse, which every document module reads
// for units, prices, VAT type, behaviour and notices. The record variant of
// the standard master, on fourteen tabs; beside the item it edits the tables
// that hang on it, each in a grid on its tab, ranged to the current item:
//   ALMACEN   rows per warehouse ("Almacenes")
//   TARIFA    sales tariffs ("Precios")
//   DESARTIC  descriptions by language ("Idiomas")
//   EQVARTIC  equivalent items for material planning ("Planificación")
//   ECOARTIC  eco-tax items charged with it ("Comercial")
//   SPECTECD  technical data lines ("Especificaciones Técnicas")
//   GRANTAB   analysis groups ("General")
// and its picture, a "Foto" row of BLOBTAB.
//
// Figures that need a query (titles, names, stock, prices, tariffs,
// pending quantities) are computed only for the tab that is shown (all of
// them while the programmable listing runs); the stock panels once per
// change of item.
//
// Deleting an item removes it with its warehouse rows, tariffs,
// descriptions and analysis groups in one transaction, and is refused
// while stock movements of the item exist: the movements would be left
// pointing at nothing and the running stock could not be rebuilt.
//
// Split by concern:
//   TfALMAARTI.cpp            creation, item events, key, saving, cancelling, deleting
//   TfALMAARTI_Paginas.cpp    the tabs and their controls
//   TfALMAARTI_Detalles.cpp   the detail tables, their grids and the picture
//   TfALMAARTI_Datos.cpp      checks, calculated fields and the stock panels
#include "common/masters/PaginasFicha.h"
#include "common/masters/TfMaestroEstandar.h"

#include <QString>
#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QDate;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QTabWidget;
class QToolButton;
class QTableWidget;
class TZRBDBGrid;
class TZRBQuery;
class TZRBDataSource;
class TZRBTable;
namespace fw::dataset {
class TMemDataSet;
}
namespace fw::ui {
class TDBCheckBox;
class TDBComboBox;
class TDBEdit;
class TDBMemo;
class TDBText;
} // namespace fw::ui

class TMDAlmacen;

class TfALMAARTI : public TfMaestroEstandar {
    Q_OBJECT
public:
    explicit TfALMAARTI(QWidget* Parent = nullptr);
    ~TfALMAARTI() override;

    static QString Titulo() { return QStringLiteral("Maestro de Artículos"); }

    // ---- State ----
    bool EsListadoProgramable = false; // every calculated field is computed
    bool EstaDuplicando = false; // checks are skipped while duplicating
    QDateTime FechaInventarioArticulo;

    // ---- Components ----
    fw::ui::TDBEdit* EditCodigo = nullptr; // the key
    fw::ui::TDBEdit* EditDescripcion = nullptr;
    QToolButton* pbBuscar_BusquedaEspecial = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabGeneral = nullptr;
    QWidget* TabComercial = nullptr;
    QWidget* TabPrecios = nullptr;
    QWidget* TabStocks = nullptr;
    QWidget* TabEmpaque = nullptr;
    QWidget* TabAlmacenes = nullptr;
    QWidget* TabLotes = nullptr;
    QWidget* TabVersiones = nullptr;
    QWidget* TabAlmacenLote = nullptr;
    QWidget* TabIdiomas = nullptr;
    QWidget* TabAvisos = nullptr;
    QWidget* TabPlanificacion = nullptr;
    QWidget* TabUbicaciones = nullptr;
    QWidget* TabEspecificaciones = nullptr;

    // "General"
    fw::ui::TDBMemo* MemoDescripcionAmpliada = nullptr;
    fw::ui::TDBEdit* EditCodigoAlternativo = nullptr;
    fw::ui::TDBEdit* EditCodigoEAN = nullptr;
    fw::ui::TDBEdit* EditUbicacion = nullptr;
    fw::ui::TDBEdit* EditNumeroPlano = nullptr;
    fw::ui::TDBMemo* MemoCodigoGama = nullptr;
    fw::ui::TDBEdit* EditVersion = nullptr;
    fw::ui::TDBCheckBox* CheckEmitirCertificadoCalidad = nullptr;
    fw::ui::TDBCheckBox* CheckTraspasoConsignacion = nullptr;
    fw::ui::TDBCheckBox* CheckMontajeAutomatico = nullptr;
    fw::ui::TDBCheckBox* CheckHomologable = nullptr;
    fw::ui::TDBComboBox* ComboComportamiento = nullptr;
    fw::ui::TDBEdit* EditTipoFuncionContable = nullptr;
    fw::ui::TDBEdit* EditPaisOrigen = nullptr;
    fw::ui::TDBEdit* EditCodigoEpigrafe = nullptr;
    fw::ui::TDBText* DBTextGrupoAnalisis1 = nullptr;
    TZRBTable* GATablas = nullptr;
    TZRBDataSource* DSGATablas = nullptr;
    TZRBDBGrid* DBGridGA = nullptr;
    QMenu* MenuGA = nullptr;
    QAction* SeleccionMultipleDeGA = nullptr;
    QAction* CopiarGAsAOtrosRegistros = nullptr;
    QAction* EliminarGAsEnRegistros = nullptr;
    QFrame* PanelFoto = nullptr; // takes dropped picture files
    QLabel* Foto = nullptr;
    QMenu* MenuFoto = nullptr;
    QAction* Examinar1 = nullptr;
    QAction* BorrarlaImgen1 = nullptr;

    // "Comercial"
    fw::ui::TDBComboBox* ComboTipoIVA = nullptr;
    fw::ui::TDBComboBox* ComboTipoIVAAlternativo = nullptr;
    fw::ui::TDBEdit* EditCuentaVentas = nullptr;
    fw::ui::TDBEdit* EditCuentaCompras = nullptr;
    fw::ui::TDBText* DBTextTituloCuentaVentas = nullptr;
    fw::ui::TDBText* DBTextTituloCuentaCompras = nullptr;
    fw::ui::TDBEdit* EditCodigoCliente = nullptr;
    fw::ui::TDBEdit* EditCodigoProveedor = nullptr;
    fw::ui::TDBText* DBTextNombreCliente = nullptr;
    fw::ui::TDBText* DBTextNombreProveedor = nullptr;
    TZRBTable* EcoArticulo = nullptr;
    TZRBDataSource* DSEcoArticulo = nullptr;
    TZRBDBGrid* DBArticuloEco = nullptr;

    // "Precios"
    fw::ui::TDBEdit* EditPrecioMedio = nullptr; // read only
    fw::ui::TDBEdit* EditPrecioStandard = nullptr;
    fw::ui::TDBEdit* EditPrecioCompra = nullptr;
    fw::ui::TDBEdit* EditUltimoPrecioCompra = nullptr; // read only
    fw::ui::TDBEdit* EditDtoLinea1 = nullptr;
    fw::ui::TDBEdit* EditDtoLinea2 = nullptr;
    fw::ui::TDBEdit* EditDtoLinea3 = nullptr;
    fw::ui::TDBComboBox* ComboTipoComision = nullptr;
    fw::ui::TDBEdit* EditComision = nullptr;
    fw::ui::TDBCheckBox* CheckTarifasUdAltVenta = nullptr;
    TZRBTable* Tarifa = nullptr;
    TZRBDataSource* DSTarifa = nullptr;
    TZRBDBGrid* DBGridTarifa = nullptr;

    // "Stocks"
    fw::ui::TDBEdit* EditStockMinimo = nullptr;
    fw::ui::TDBEdit* EditPuntoPedido = nullptr;
    fw::ui::TDBEdit* EditStockMaximo = nullptr;
    fw::ui::TDBEdit* EditLoteOptimo = nullptr;
    fw::ui::TDBEdit* EditLoteMinimo = nullptr;
    fw::ui::TDBEdit* EditPorcentajeDefectuosas = nullptr;
    fw::ui::TDBEdit* EditPeriodoSuministro = nullptr;
    fw::ui::TDBEdit* EditCantidadMinimaEnvio = nullptr;
    fw::ui::TDBComboBox* ComboUnidadMedida = nullptr;
    fw::ui::TDBComboBox* ComboUnidadAlternativaCompra = nullptr;
    fw::ui::TDBEdit* EditFactorConversionCompra = nullptr;
    fw::ui::TDBComboBox* ComboUnidadAlternativaVenta = nullptr;
    fw::ui::TDBEdit* EditFactorConversionVenta = nullptr;
    fw::ui::TDBEdit* EditFechaUltimoMovimiento = nullptr;
    QLineEdit* EditFechaUltimoInventario = nullptr;
    fw::ui::TDBEdit* EditStockExistencias = nullptr; // the three stock edits
    fw::ui::TDBEdit* EditStockExistenciasAltCompra = nullptr;
    fw::ui::TDBEdit* EditStockExistenciasAltVenta = nullptr;
    // The pending panels, one row per figure, one column per unit (stock,
    // purchase, sales unit).
    enum TFiguraStock { PteEnviar, PteRecibir, Reservado, PteFabricar, Disponible, NumeroFiguras };
    enum TUnidadPanel { UdMedida, UdCompra, UdVenta, NumeroUnidades };
    QLineEdit* PanelStock[NumeroFiguras][NumeroUnidades] = {};

    // "Empaque"
    fw::ui::TDBComboBox* ComboCodigoEnvase = nullptr;
    fw::ui::TDBEdit* EditCantidadPorEnvase = nullptr;
    fw::ui::TDBComboBox* ComboCodigoEnvaseContenedor = nullptr;
    fw::ui::TDBEdit* EditCantidadEnvasesContenedor = nullptr;
    fw::ui::TDBComboBox* ComboCodigoEnvaseInterno = nullptr;
    fw::ui::TDBEdit* EditCantidadPorEnvaseInterno = nullptr;
    fw::ui::TDBComboBox* ComboCodigoMercancia = nullptr;
    fw::ui::TDBEdit* EditMasaNeta = nullptr;
    fw::ui::TDBEdit* EditCalidadConcertada = nullptr;
    fw::ui::TDBCheckBox* CheckConEtiquetaArticulo = nullptr;

    // "Almacenes"
    fw::ui::TDBComboBox* ComboCodigoAlmacen = nullptr; // default production warehouse
    TZRBTable* Almacen = nullptr;
    TZRBDataSource* DSAlmacen = nullptr;
    TZRBDBGrid* DBGridAlmacenes = nullptr;
    QMenu* MenuAlmacenes = nullptr;
    QAction* VerDetalleLotesAlmacen = nullptr;

    // "Lotes/N.Serie", "Versiones"
    fw::ui::TDBCheckBox* CheckControlNumerosSerie = nullptr;
    fw::ui::TDBEdit* EditDiasCaducidad = nullptr;
    fw::ui::TDBMemo* MemoOtrasVersiones = nullptr;

    // "Idiomas"
    TZRBTable* DescArticulo = nullptr;
    TZRBDataSource* DSDescArticulo = nullptr;
    TZRBDBGrid* DBGridDescArticulo = nullptr;

    // "Avisos"
    fw::ui::TDBMemo* MemoTextoAviso = nullptr;

    // "Planificación"
    TZRBTable* EqArticulo = nullptr;
    TZRBDataSource* DSEqArticulo = nullptr;
    TZRBDBGrid* DBGridEqArticulo = nullptr;

    // "Especificaciones Técnicas"
    TZRBTable* Especificaciones = nullptr;
    TZRBDataSource* DSEspecificaciones = nullptr;
    TZRBDBGrid* DBGridEspecificaciones = nullptr;

    // ---- Published handlers ----
    Q_INVOKABLE void AgregarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void Eliminar1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void pbConformeClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbCancelarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void ListadoProgramable1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void pbBuscar_BusquedaEspecialClick(QObject* Sender = nullptr);
    Q_INVOKABLE void BuscarDatosDBEdit(QObject* Sender = nullptr);
    Q_INVOKABLE void PageControl1Change(QObject* Sender = nullptr);
    Q_INVOKABLE void Table1CalcFields(QObject* Sender = nullptr);
    Q_INVOKABLE void Table1AfterScroll(QObject* Sender = nullptr);
    Q_INVOKABLE void Table1BeforeCancel(QObject* Sender = nullptr);
    Q_INVOKABLE void Table1BeforeDelete(QObject* Sender = nullptr);
    Q_INVOKABLE void AlmacenBeforeInsert(QObject* Sender = nullptr);
    Q_INVOKABLE void AlmacenNewRecord(QObject* Sender = nullptr);
    Q_INVOKABLE void AlmacenCalcFields(QObject* Sender = nullptr);
    Q_INVOKABLE void VerDetalleLotesAlmacenClick(QObject* Sender = nullptr);
    Q_INVOKABLE void TarifaBeforeInsert(QObject* Sender = nullptr);
    Q_INVOKABLE void TarifaNewRecord(QObject* Sender = nullptr);
    Q_INVOKABLE void TarifaBeforePost(QObject* Sender = nullptr);
    Q_INVOKABLE void TarifaAfterPost(QObject* Sender = nullptr);
    Q_INVOKABLE void DescArticuloNewRecord(QObject* Sender = nullptr);
    Q_INVOKABLE void DBGridDescArticuloEditButtonClick(QObject* Sender = nullptr);
    Q_INVOKABLE void EqArticuloNewRecord(QObject* Sender = nullptr);
    Q_INVOKABLE void EqArticuloBeforePost(QObject* Sender = nullptr);
    Q_INVOKABLE void EqArticuloCalcFields(QObject* Sender = nullptr);
    Q_INVOKABLE void DBGridEqArticuloDblClick(QObject* Sender = nullptr);
    Q_INVOKABLE void EcoArticuloNewRecord(QObject* Sender = nullptr);
    Q_INVOKABLE void EcoArticuloBeforePost(QObject* Sender = nullptr);
    Q_INVOKABLE void EcoArticuloCalcFields(QObject* Sender = nullptr);
    Q_INVOKABLE void DBArticuloEcoDblClick(QObject* Sender = nullptr);
    Q_INVOKABLE void EspecificacionesNewRecord(QObject* Sender = nullptr);
    Q_INVOKABLE void DBGridEspecificacionesColExit(QObject* Sender = nullptr);
    Q_INVOKABLE void DBGridEspecificacionesDblClick(QObject* Sender = nullptr);
    Q_INVOKABLE void DBGridEspecificacionesEditButtonClick(QObject* Sender = nullptr);
    Q_INVOKABLE void GATablasNewRecord(QObject* Sender = nullptr);
    Q_INVOKABLE void GATablasCalcFields(QObject* Sender = nullptr);
    Q_INVOKABLE void DBGridGADblClick(QObject* Sender = nullptr);
    Q_INVOKABLE void SeleccionMultipleDeGAClick(QObject* Sender = nullptr);
    Q_INVOKABLE void CopiarGAsAOtrosRegistrosClick(QObject* Sender = nullptr);
    Q_INVOKABLE void EliminarGAsEnRegistrosClick(QObject* Sender = nullptr);
    Q_INVOKABLE void Examinar1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void BorrarlaImgen1Click(QObject* Sender = nullptr);

    // ---- Queries, notices and the card (TfALMAARTI_Consultas.cpp) ----
    QComboBox* cbAccesoConsultas = nullptr; // "Consultas"
    QToolButton* pbIrAConsulta = nullptr;
    QToolButton* pbConsultar_Seguimiento = nullptr;
    QToolButton* pbConsultar2_Existencias = nullptr;
    QToolButton* pbImprimir = nullptr;
    QToolButton* pbVer_DesglosePendienteEnviar = nullptr;
    QToolButton* pbVer_DetallePendienteRecibir = nullptr;
    QToolButton* pbVer_DetallePendienteFabricar = nullptr;
    QToolButton* pbVer_DesglosedeReservadoparaFabricacion = nullptr;
    QToolButton* pbVer2_DesglosePrevistoEnviar = nullptr;
    QToolButton* pbVer2_OperacionesEnCursoPorArticulo = nullptr;
    QToolButton* pbVer_ClienteHabitual = nullptr;
    QToolButton* pbVer_ProveedorHabitual = nullptr;
    QToolButton* pbIrA_EspecificacionesProveedorArticulo = nullptr;
    QToolButton* pbIrA_EspecificacionesClienteArticulo = nullptr;
    QToolButton* pbVer_EspecificacionesPorProveedor = nullptr;
    QToolButton* pbVer_EspecificacionesPorCliente = nullptr;
    QMenu* MenuAvisos = nullptr; // the notices memo's insertion menu

    // One query of the selector: the program title whose right is checked,
    // the window's class and name, and what is set on it, in order.
    struct TPasoConsulta {
        enum TTipo { Texto, Marcar, Clave, Aplicar, Invocar } Tipo;
        const char* Control; // a child's object name, or the handler for Invocar
        const char* Valor; // "{codigo}", "{D0}", "{D1}" or a literal text
    };
    struct TConsultaArticulo {
        QString Entrada;
        QString Programa;
        QString Clase;
        QString NombreForm;
        QList<TPasoConsulta> Pasos;
    };
    // The fourteen entries, in the selector's order (the last, the item's
    // dashboard, has no window).
    static const QList<TConsultaArticulo>& ConsultasArticulo();
    // The dates the queries are given: the last day of this month and 365
    // days before it.
    static void FechasConsulta(QDate& Desde, QDate& Hasta);
    // Runs entry Indice (0-based) for the current item.
    void EjecutarConsulta(int Indice);
    // Sets the controls of an opened query window and applies it.
    static void PrepararConsulta(QWidget* Form, const TConsultaArticulo& Consulta, const QString& Codigo);
    // The notices' header lines, in the menu's order.
    static const QStringList& CabecerasAviso();
    void InsertarAvisoTipo(int Indice);

    Q_INVOKABLE void cbAccesoConsultasChange(QObject* Sender = nullptr);
    Q_INVOKABLE void pbIrAConsultaClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbConsultar_SeguimientoClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbConsultar2_ExistenciasClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbConsultaDetalleOfertasClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbConsultaDetallePedidosClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbConsultaDetalleAlbaranesClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbConsultaDetalleOfertasProveedorClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbConsultaDetallePedidosProveedorClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbConsultaDetalleEntradasProveedorClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbSimulacionCostosPantallaClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbDisponibilidadDeComponentesClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbOperacionesEnCursoPorArticuloClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbArbolComponentesExplosionClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbArbolComponentesImplosionClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbVer_DesglosePendienteEnviarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbVer_DetallePendienteRecibirClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbVer_DetallePendienteFabricarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbVer_DesglosedeReservadoparaFabricacionClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbVer2_DesglosePrevistoEnviarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbVer2_OperacionesEnCursoPorArticuloClick(QObject* Sender = nullptr);
    Q_INVOKABLE void VerClienteOProveedorHabitualClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbIrA_EspecificacionesProveedorArticuloClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbIrA_EspecificacionesClienteArticuloClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbVerEspecificacionesClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbImprimirClick(QObject* Sender = nullptr);
    Q_INVOKABLE void InsertarAviso(QObject* Sender = nullptr);

    // ---- Duplication, quick movements, stock views (TfALMAARTI_Stocks.cpp) ----
    QToolButton* pbDuplicar = nullptr;
    QToolButton* pbGenerar_MovimientoEC = nullptr;
    QToolButton* pbGenerar2_MovimientoI = nullptr;
    TZRBQuery* MovLoteQuery = nullptr; // the lots view
    TZRBDataSource* DSMovLote = nullptr;
    TZRBDBGrid* DBGridLotes = nullptr;
    QMenu* MenuLotes = nullptr;
    QAction* VerLotesconStockNegativo = nullptr;
    QAction* IntroducirlaUbicacin1 = nullptr;
    fw::dataset::TMemDataSet* MemUbicacion = nullptr; // the locations view
    TZRBDataSource* DSUbicacion = nullptr;
    TZRBDBGrid* DBGridUbicaciones = nullptr;
    fw::dataset::TMemDataSet* qAlmacenLote = nullptr; // the warehouse-lot matrix
    TZRBDataSource* DSAlmacenLote = nullptr;
    TZRBDBGrid* DBGAlmacenLote = nullptr;
    QTableWidget* StringGridVersiones = nullptr; // the versions view
    // The location view's last computed row (item, warehouse, version,
    // lot, location) and its stock.
    bool CamposCalculados = false;
    QString ArticuloGuardado, AlmacenGuardado, VersionGuardada, NumeroLoteGuardado, UbicacionGuardada;
    double ExistenciasGuardadas = 0;

    // The duplication's tables, in order, with their key columns.
    static QList<QPair<QString, QString>> TablasDuplicacion();
    // Copies the item Origen with its detail rows under Nuevo, all or
    // nothing; false with the reason in Motivo.
    bool DuplicarArticulo(const QString& Origen, const QString& Nuevo, QString& Motivo);
    // The record dialog's field list of a quick movement ("EC" or "I").
    QString DefinicionCamposMovimiento(const QString& Tipo) const;
    void CargarLotes();
    void CargarUbicaciones();
    void CargarStockAlmacenLote();
    void CargarVersiones();
    // The views of the tab shown, for the current item.
    void ActualizarVistasStock();

    Q_INVOKABLE void pbDuplicarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbGenerarMovimientoClick(QObject* Sender = nullptr);
    Q_INVOKABLE void MovLoteCalcFields(QObject* Sender = nullptr);
    Q_INVOKABLE void VerLotesconStockNegativoClick(QObject* Sender = nullptr);
    Q_INVOKABLE void IntroducirlaUbicacin1Click(QObject* Sender = nullptr);

    // ---- Operations ----
    // The checks of the item (Control nullptr: every check; otherwise those
    // of that control). Each failed check warns; the answer is false when
    // any failed.
    bool ValidarCampo(QWidget* Control = nullptr);
    // The figures of the "Stocks" panels for the current item.
    void MostrarCantidadesStock();
    // The rows hanging on the item Codigo that go with it (analysis groups,
    // warehouses, tariffs, descriptions), on the company connection.
    bool EliminarDetallesArticulo(const QString& Codigo);
    // The key edit's text (the item being shown or typed).
    QString CodigoArticulo() const;

    // The picture: the first of the files dropped on its panel is stored.
    void SoltarArchivos(const QStringList& Archivos);
    // Stores the file as the item's picture (an empty name removes it).
    bool GuardarFoto(const QString& Archivo);
    void CargarFoto();
    // The open dialog of "Examinar...": the chosen file or "" when
    // cancelled. Headless runs and tests put their own in its place.
    using TDialogoImagen = std::function<QString(QWidget* Padre, const QString& Filtro)>;
    static TDialogoImagen DialogoAbrirImagen;
    static QString FiltroImagenes()
    {
        return QStringLiteral("Archivos de Imagen (*.BMP,*.JPG,*.JPEG,*.PNG)|*.BMP;*.JPG;*.JPEG;*.PNG");
    }

protected:
    void TrasCrear() override;
    void RellenarCamposFijos() override;
    void CompletarNuevoRegistro() override;
    bool ValidarDatos(int Columna = -1) override;

private:
    std::unique_ptr<paginasFicha::TGruposAnalisisFicha> fGruposAnalisis;
    // True, with the warning, when the user may only read the window.
    bool SinDerechoEscritura();
    void CrearCabecera();
    void CrearBarraConsultas();
    void CrearBotonesConsultas();
    void CrearVistasStock();
    void VerDetallePendiente(void (TMDAlmacen::*Rutina)(const QString&));
    void IrAEspecificaciones(bool Proveedor);
    void CrearPaginaGeneral();
    void CrearPaginaComercial();
    void CrearPaginaPrecios();
    void CrearPaginaStocks();
    void CrearPaginaEmpaque();
    void CrearPaginaAlmacenes();
    void CrearPaginasLotesVersiones();
    void CrearPaginaIdiomas();
    void CrearPaginaAvisos();
    void CrearPaginaPlanificacion();
    void CrearPaginaUbicaciones();
    void CrearPaginaEspecificaciones();
    void CrearTablasDetalle();
    void EnlazarEventosArticulo();
    void VisibilidadPaginas();
    void MostrarGeneral();
    // The drop-down lists filled from the tables they offer.
    void LlenarListas();
    TZRBTable* NuevaTablaDetalle(const char* Nombre, const char* Tabla);
    // The item's rows of every detail table, as its tab asks.
    void ActualizarDetallesArticulo();
    void ActualizarTitulosLotes();
    void ActivarBotonesEdicion(bool Editando);
    void ColorStock();
    // The code of the technical data row being typed must exist; its
    // descriptions come with it (with SoloVacias, only where the row has
    // none, so that what the user typed over them stays).
    bool ValidarEspecificacion(bool SoloVacias = false);
    bool PaginaVisible(QWidget* Pagina) const;
    bool Editando(const TZRBTable* Tabla) const;
    // The detail row being typed stored; a new row the user left untouched
    // (Down past the last row starts one) is dropped instead.
    void GrabarDetallePendiente(TZRBTable* Tabla);
    // Puts the detail row in edit state for a look-up (false when refused).
    bool EditarFila(TZRBTable* Tabla);
    // The first column of the grid chosen once the new row shows.
    void PrimeraColumna(TZRBDBGrid* Rejilla);

    fw::dataset::TDataSetState fEstadoTarifa = fw::dataset::TDataSetState::dsBrowse;
    QString fPosicionAlmacen;
    int fContadorTarifas = 1;
    bool fMostrandoGeneral = false;
    bool fActualizando = false;
};

// Registers the warehouse module's windows with the program launcher.
void RegistrarPantallasAlmacen();
