// The customer-order window: components, creation, saving, cancelling,
// deleting an order with its lines, and the window's other commands.
#include "sales/TfPEDIPEDI.h"

#include "common/services/TfGENEINIC.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBDataSource.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/db/DbConnection.h"
#include "platform/widgets/FiltroEventos.h"
#include "platform/widgets/TDBComboBox.h"
#include "platform/widgets/TDBEdit.h"
#include "platform/widgets/TDBLookupComboBox.h"
#include "platform/widgets/TDBMemo.h"
#include "sales/DocumentosVenta.h"
#include "sales/TMDFacturacion.h"
#include "sales/TMDPedidos.h"
#include "warehouse/TMDAlmacen.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using fw::dataset::TDataSet;
using fw::dataset::TDataSetState;
using fw::dataset::TField;

namespace tfPediPedi {

const QString kImposibleModificarPed =
    QStringLiteral("¡Imposible modificar el registro!. Es posible que esté siendo modificado por otro usuario.");
const QString kRegistroYaExistePed = QStringLiteral("¡ El registro ya existe !");
const QString kConfirmarEliminacionMultiplePed = QStringLiteral(
    "No se podrán eliminar los pedidos parcial o totalmente servidos. ¿Desea continuar de todos modos?");

bool EditandoPed(const TDataSet* Tabla)
{
    return Tabla && (Tabla->State() == TDataSetState::dsEdit || Tabla->State() == TDataSetState::dsInsert);
}

} // namespace tfPediPedi

using namespace tfPediPedi;

// ------------------------------------------------------------ components

TfPEDIPEDI::TfPEDIPEDI(QWidget* Parent)
    : TfEntradaDocumento(QStringLiteral("fPEDIPEDI"), Titulo(), QStringLiteral("PEDIDO"), Parent)
{
    RepintarAlActivar = true;
    GuardarRejillaAlCerrar = true;
    CampoNumeracion = QStringLiteral("NumeroRegistro");
    Table1->CreateField(QStringLiteral("EstadoGlobal"), fw::dataset::TFieldKind::Calculated,
                        fw::db::TColumnKind::Text, 30);
    CrearBarra();
    CrearCabecera();
    CrearLineas();
    CrearPie();
    SetCampoClave(EditNumeroRegistro);
    connect(DataSource1, &fw::dataset::TDataSource::DataChange, this, [this](TField* Campo) {
        if (!Campo || Campo->FieldName().compare(QLatin1String("CodigoMoneda"), Qt::CaseInsensitive) == 0)
            Proteger([this] { TitulosMoneda(); });
        if (!Campo || Campo->FieldName().compare(QLatin1String("CodigoCliente"), Qt::CaseInsensitive) == 0)
            Proteger([this] { CargarDireccionesEnvio(); });
    });
    EnlazarEventosDocumento();
    resize(1150, 760);
    FormCreate();
}

TfPEDIPEDI::~TfPEDIPEDI() = default;

void TfPEDIPEDI::CrearBarra()
{
    auto* barra = new QHBoxLayout();
    barra->setSpacing(2);
    pbImportar2_Oferta = AgregarBotonBarra(barra, "pbImportar2_Oferta", QStringLiteral("Importar ofertas a cliente"),
                                           QStyle::SP_ArrowDown, "pbImportar2_OfertaClick");
    pbGrid_Zoom = AgregarBotonBarra(barra, "pbGrid_Zoom", QStringLiteral("Activar/Desactivar el zoom de rejilla"),
                                    QStyle::SP_TitleBarMaxButton, "pbGrid_ZoomClick");
    pbGrid_Zoom->setCheckable(true);
    barra->addStretch(1);
    DisposicionCliente()->addLayout(barra);
}

void TfPEDIPEDI::CrearCabecera()
{
    auto* rejilla = new QGridLayout();
    rejilla->setHorizontalSpacing(6);
    rejilla->setVerticalSpacing(4);
    DisposicionCliente()->addLayout(rejilla);
    const auto edit = [this](const char* Nombre, const char* Campo, int Ancho, bool SoloLectura = false) {
        return EditCabecera(Nombre, Campo, Ancho, SoloLectura);
    };
    auto etiqueta = [&](const QString& Texto, QWidget* Control, int Fila, int Columna) {
        auto* l = new QLabel(Texto, AreaCliente());
        l->setBuddy(Control);
        rejilla->addWidget(l, Fila, Columna);
        rejilla->addWidget(Control, Fila + 1, Columna);
        return l;
    };
    const auto lista = [&](const char* Nombre, const char* Campo, TZRBTable*& Tabla, TZRBDataSource*& Fuente,
                           const char* Componente, const char* NombreTabla, const char* Clave, const char* Texto) {
        Tabla = new TZRBTable(this);
        Tabla->setObjectName(QLatin1String(Componente));
        Tabla->SetDatabaseName(QStringLiteral("ZRBPDX"));
        Tabla->SetTableName(QLatin1String(NombreTabla));
        Tabla->SetReadOnly(true);
        Fuente = new TZRBDataSource(this);
        Fuente->SetDataSet(Tabla);
        auto* l = EnlazarControlFicha(new fw::ui::TDBLookupComboBox(AreaCliente()), Nombre, Campo);
        l->SetListSource(Fuente);
        l->SetKeyField(QLatin1String(Clave));
        l->SetListField(QLatin1String(Texto));
        l->setMinimumWidth(160);
        return l;
    };
    EditNumeroRegistro = edit("EditNumeroRegistro", "NumeroRegistro", 110);
    EditFecha = edit("EditFecha", "Fecha", 100);
    EditCodigoCliente = edit("EditCodigoCliente", "CodigoCliente", 80);
    EditSuPedido = edit("EditSuPedido", "SuPedido", 200);
    EditCodigoFPago =
        lista("EditCodigoFPago", "CodigoFPago", FPago, DataSourceFPago, "FPago", "FPAGO", "Codigo", "Descripcion");
    EditCodigoDireccion = lista("EditCodigoDireccion", "CodigoDireccionEnvio", Direccion, DataSourceDireccion,
                                "Direccion", "DIRCCION", "CodigoDireccion", "Direccion");
    connect(EditCodigoDireccion, &QComboBox::activated, this, [this](int Indice) {
        const QString codigo = EditCodigoDireccion->itemData(Indice).toString().trimmed();
        Proteger([this, codigo] { AplicarDireccionEnvio(codigo); });
    });
    fw::ui::AlEvento(EditCodigoDireccion, QEvent::FocusIn, [this] { Proteger([this] { CargarDireccionesEnvio(); }); });
    EditCIF = edit("EditCIF", "CIF", 120);
    EditEstadoGlobal = edit("EditEstadoGlobal", "EstadoGlobal", 140, true);
    EditPlazoEntrega = edit("EditPlazoEntrega", "PlazoEntrega", 160);
    EditNumeroRegistroWeb = edit("EditNumeroRegistroWeb", "NumeroRegistroWeb", 100, true);
    LabelNumeroRegistro = etiqueta(QStringLiteral("N.Registro"), EditNumeroRegistro, 0, 0);
    LabelNumeroRegistro->setObjectName(QStringLiteral("LabelNumeroRegistro"));
    etiqueta(QStringLiteral("Fecha"), EditFecha, 0, 1);
    etiqueta(QStringLiteral("Cliente"), EditCodigoCliente, 0, 2);
    etiqueta(QStringLiteral("Su Pedido"), EditSuPedido, 0, 3);
    etiqueta(QStringLiteral("F.Pago"), EditCodigoFPago, 0, 4);
    etiqueta(QStringLiteral("Dirección Envío"), EditCodigoDireccion, 0, 5);
    etiqueta(QStringLiteral("CIF"), EditCIF, 2, 0);
    etiqueta(QStringLiteral("Estado"), EditEstadoGlobal, 2, 1);
    etiqueta(QStringLiteral("Plazo"), EditPlazoEntrega, 2, 2);
    etiqueta(QStringLiteral("N. Registro Web"), EditNumeroRegistroWeb, 2, 3);
    int columna = 0;
    for (const char* campo : {"Nombre", "RazonSocial", "Direccion", "CodigoPostal", "Poblacion", "Provincia", "Pais"}) {
        auto* e = edit(QByteArray("Edit").append(campo).constData(), campo, 0);
        e->setObjectName(QStringLiteral("Edit") + QLatin1String(campo));
        rejilla->addWidget(e, 4 + columna / 4, columna % 4);
        ++columna;
    }
    fw::ui::AlEvento(EditCodigoCliente, QEvent::FocusOut, [this] { EditCodigoClienteExit(EditCodigoCliente); });
    fw::ui::AlEvento(EditFecha, QEvent::FocusOut, [this] { EditFechaExit(EditFecha); });
    fw::ui::AlEvento(EditFecha, QEvent::FocusIn, [this] { EditFechaExit(EditFecha); });
    fw::ui::AlEvento(EditPlazoEntrega, QEvent::FocusOut, [this] {
        // Leaving the lead time of a new order goes on to its lines.
        if (Table1->State() == TDataSetState::dsInsert && QApplication::focusWidget() != pbCancelar)
            SetActiveControl(Rejilla);
    });
}

void TfPEDIPEDI::CrearPie()
{
    PanelPie = new QWidget(AreaCliente());
    PanelPie->setObjectName(QStringLiteral("PanelPie"));
    auto* fila = new QHBoxLayout(PanelPie);
    fila->setContentsMargins(0, 0, 0, 0);
    PageControl1 = new QTabWidget(PanelPie);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    fila->addWidget(PageControl1, 1);
    auto pagina = [&](const char* Nombre, const QString& Titulo) {
        auto* p = new QWidget(PageControl1);
        p->setObjectName(QLatin1String(Nombre));
        PageControl1->addTab(p, Titulo);
        auto* g = new QGridLayout(p);
        g->setContentsMargins(4, 4, 4, 4);
        return std::pair{p, g};
    };
    auto campo = [&](QGridLayout* G, int Columna, const QString& Titulo, const char* Campo) {
        auto* e = EnlazarControlFicha(new fw::ui::TDBEdit(PanelPie), "", Campo);
        e->setObjectName(QStringLiteral("Edit") + QLatin1String(Campo));
        e->setMaximumWidth(110);
        G->addWidget(new QLabel(Titulo, PanelPie), 0, Columna);
        G->addWidget(e, 1, Columna);
        return e;
    };
    auto [descuentos, g] = pagina("TabSheetDescuentos", QStringLiteral("Descuentos"));
    TabSheetDescuentos = descuentos;
    EditDtoComercial = campo(g, 0, QStringLiteral("Dto.Comercial"), "DtoComercial");
    EditDtoPPago = campo(g, 1, QStringLiteral("Dto.Pr.Pago"), "DtoPPago");
    EditRgoFinanciacion = campo(g, 2, QStringLiteral("Rgo.Financ."), "RgoFinanciacion");
    EditDtoEspecial = campo(g, 3, QStringLiteral("Dto.Especial"), "DtoEspecial");
    campo(g, 4, QStringLiteral("Anticipo"), "ImporteAnticipo");
    auto [moneda, gm] = pagina("TabSheetMoneda", QStringLiteral("Moneda"));
    Q_UNUSED(moneda);
    Moneda = new TZRBTable(this);
    Moneda->setObjectName(QStringLiteral("Moneda"));
    Moneda->SetDatabaseName(QStringLiteral("ZRBPDX"));
    Moneda->SetTableName(QStringLiteral("MONEDA"));
    Moneda->SetReadOnly(true);
    DataSourceMoneda = new TZRBDataSource(this);
    DataSourceMoneda->SetDataSet(Moneda);
    EditCodigoMoneda = EnlazarControlFicha(new fw::ui::TDBLookupComboBox(PanelPie), "EditCodigoMoneda", "CodigoMoneda");
    EditCodigoMoneda->SetListSource(DataSourceMoneda);
    EditCodigoMoneda->SetKeyField(QStringLiteral("Codigo"));
    EditCodigoMoneda->SetListField(QStringLiteral("Descripcion"));
    gm->addWidget(new QLabel(QStringLiteral("Moneda"), PanelPie), 0, 0);
    gm->addWidget(EditCodigoMoneda, 1, 0);
    connect(EditCodigoMoneda, &QComboBox::activated, this, [this] { EditCodigoMonedaClick(EditCodigoMoneda); });
    EditCambio = campo(gm, 1, QStringLiteral("Cambio"), "Cambio");
    auto [portes, gp] = pagina("TabSheetPortes", QStringLiteral("Portes"));
    Q_UNUSED(portes);
    campo(gp, 0, QStringLiteral("Transportista"), "CodigoTransporte");
    EditTipoPortes = EnlazarControlFicha(new fw::ui::TDBComboBox(PanelPie), "EditTipoPortes", "TipoPortes");
    EditTipoPortes->SetItems({QStringLiteral("Debidos"), QStringLiteral("Pagados"), QStringLiteral("En Factura"),
                              QStringLiteral("Reposición")});
    gp->addWidget(new QLabel(QStringLiteral("Tipo Portes"), PanelPie), 0, 1);
    gp->addWidget(EditTipoPortes, 1, 1);
    EditImportePortes = campo(gp, 2, QStringLiteral("Importe Portes"), "ImportePortes");
    campo(gp, 3, QStringLiteral("Reexpedidor"), "Reexpedidor");
    EditIncoterms = EnlazarControlFicha(new fw::ui::TDBComboBox(PanelPie), "EditIncoterms", "Incoterms");
    EditIncoterms->SetItems(
        {QStringLiteral("EXW (Ex works)"), QStringLiteral("FCA (Free carrier)"),
         QStringLiteral("FAS (Free alongside ship) Puerto"), QStringLiteral("FOB (Free on board) Puerto"),
         QStringLiteral("CFR (Cost and freight) Puerto"), QStringLiteral("CIF (Cost, insurance and freight) Puerto"),
         QStringLiteral("CPT (Carriage paid to)"), QStringLiteral("CIP (Carriage and Insurance paid to)"),
         QStringLiteral("DDP (Delivered duty paid) Puerto"), QStringLiteral("DAP (Delivery at Place)"),
         QStringLiteral("DAT (Delivered At Terminal)")});
    gp->addWidget(new QLabel(QStringLiteral("Incoterms"), PanelPie), 0, 4);
    gp->addWidget(EditIncoterms, 1, 4);
    campo(gp, 5, QStringLiteral("Seguros"), "Seguros");
    campo(gp, 6, QStringLiteral("Transportista Reexpedidor"), "CodigoReexpedidor");
    campo(gp, 7, QStringLiteral("Fletes"), "Fletes");
    auto [embalaje, ge] = pagina("TabSheetEmbalaje", QStringLiteral("Embalaje"));
    Q_UNUSED(embalaje);
    campo(ge, 0, QStringLiteral("Tipo Embalaje"), "TipoEmbalaje");
    campo(ge, 1, QStringLiteral("I. Embalaje"), "ImporteEmbalaje");
    campo(ge, 2, QStringLiteral("%IVA"), "PorcentajeIVAPortes");
    campo(ge, 3, QStringLiteral("%Rgo"), "PorcentajeRgoPortes");
    EditPesoNeto = campo(ge, 4, QStringLiteral("P.Neto"), "PesoNeto");
    campo(ge, 5, QStringLiteral("P.Bruto"), "PesoBruto");
    campo(ge, 6, QStringLiteral("NºBultos"), "NumeroBultos");
    campo(ge, 7, QStringLiteral("Marcas Embalaje"), "MarcasEmbalaje");
    campo(ge, 8, QStringLiteral("Volumen"), "Volumen");
    auto [agente, ga] = pagina("TabSheetAgente", QStringLiteral("Agente"));
    Q_UNUSED(agente);
    campo(ga, 0, QStringLiteral("Agente"), "CodigoAgente");
    campo(ga, 1, QStringLiteral("Responsable de Cuenta"), "CodigoResponsableCuenta");
    auto [observaciones, go] = pagina("TabSheetObservaciones", QStringLiteral("Observaciones"));
    Q_UNUSED(observaciones);
    MemoObservaciones = EnlazarControlFicha(new fw::ui::TDBMemo(PanelPie), "MemoObservaciones", "Observaciones");
    go->addWidget(MemoObservaciones, 0, 0);
    campo(go, 1, QStringLiteral("Promoción"), "CodigoPromocion");
    auto [stocks, gs] = pagina("TabSheetStocks", QStringLiteral("Stocks"));
    TabSheetStocks = stocks;
    auto panel = [&](const char* Nombre, const QString& Titulo, int Columna) {
        auto* p = new QLabel(PanelPie);
        p->setObjectName(QLatin1String(Nombre));
        p->setFrameShape(QFrame::Panel);
        gs->addWidget(new QLabel(Titulo, PanelPie), 0, Columna);
        gs->addWidget(p, 1, Columna);
        return p;
    };
    EditDisponible = panel("EditDisponible", QStringLiteral("Disponible"), 0);
    EditPteEnviar = panel("EditPteEnviar", QStringLiteral("Pte.Enviar"), 1);
    EditPteRecibir = panel("EditPteRecibir", QStringLiteral("Pte.Recibir"), 2);
    EditEnviada = panel("EditEnviada", QStringLiteral("Enviada"), 3);
    for (fw::ui::TDBEdit* e : {EditDtoComercial, EditDtoEspecial, EditDtoPPago, EditRgoFinanciacion})
        fw::ui::AlEvento(e, QEvent::FocusOut, [this, e] { EditDescuentosExit(e); });
    DisposicionCliente()->addWidget(PanelPie);
    PageControl1->setCurrentWidget(TabSheetDescuentos);
}

// ------------------------------------------------------------ creation

void TfPEDIPEDI::TrasCrear()
{
    fTablasAbiertas = true;
    Proteger([this] {
        if (MDAlmacen)
            MDAlmacen->Parametros->Refresh();
        Table2->SetMasterSource(DataSource1);
        // The work order and the offer a line comes from are never typed.
        for (const char* campo : {"NumeroOrden", "NumeroOferta", "LineaOferta"})
            if (fw::dataset::TField* f = Table2->FindField(QLatin1String(campo)))
                f->ReadOnly = true;
        if (ModuloDatos)
            ModuloDatos->AplicarConfiguracionGrid(objectName(), Rejilla);
    });
    SeguirSalidaColumna();
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(PageControl1); });
    AplicarParametros();
    PageControl1->setCurrentWidget(TabSheetDescuentos);
    Proteger([this] { Table1->Last(); });
}

QString TfPEDIPEDI::ParamGeneral(const char* Campo) const
{
    if (!ModuloDatos || !ModuloDatos->ParamGenerales || !ModuloDatos->ParamGenerales->Active()
        || TModuloDatos::EsTablaVacia(ModuloDatos->ParamGenerales))
        return QString();
    const TField* campo = ModuloDatos->ParamGenerales->FindField(QLatin1String(Campo));
    return campo ? campo->AsString().trimmed() : QString();
}

void TfPEDIPEDI::AplicarParametros()
{
    QList<fw::ui::TColumn> columnas = Rejilla->Columns();
    const int dtos = ParamGeneral("NumeroDtosLineaVenta").toInt();
    const bool versiones = MDAlmacen && MDAlmacen->ControlVersion();
    for (fw::ui::TColumn& c : columnas) {
        const QString& f = c.FieldName;
        if (f == QLatin1String("Version"))
            c.Visible = versiones;
        else if (f == QLatin1String("Dto3"))
            c.Visible = dtos >= 3;
        else if (f == QLatin1String("Dto2"))
            c.Visible = dtos >= 2;
        else if (f == QLatin1String("Dto1"))
            c.Visible = dtos > 0;
    }
    Rejilla->SetColumns(columnas);
}

int TfPEDIPEDI::NumeroRegistroActual() const
{
    return Table1->Active() ? Table1->FieldByName(QStringLiteral("NumeroRegistro"))->AsInteger() : 0;
}

void TfPEDIPEDI::RefrescarCabecera()
{
    if (EditandoCabecera())
        return;
    fw::dataset::MejorEsfuerzo("Releer el pedido", [this] { TfEntradaDocumento::RefrescarCabecera(); });
}

// ------------------------------------------------------------ saving

bool TfPEDIPEDI::GrabarDatos(TZRBTable* Tabla)
{
    if (!EditandoPed(Tabla))
        return true;
    const bool insertando = Tabla->State() == TDataSetState::dsInsert;
    bool grabado = true;
    try {
        if (Tabla == Table1)
            GrabarTabla1();
        else
            Tabla->Post();
    } catch (const fw::dataset::EAbort&) {
        grabado = false; // the check that refused it has told the user
    } catch (const std::exception&) {
        grabado = false;
        Tabla->Cancel();
        AvisoConMotivo(insertando && Tabla == Table2 ? kRegistroYaExistePed : kImposibleModificarPed);
    }
    if (grabado && EditandoPed(Tabla))
        grabado = false; // the safe numbering left it unposted and said why
    if (!grabado)
        return false;
    if (insertando && Tabla == Table2 && !EsImportacionOfertas && !EsImportacionDatos && !fSaliendoRejilla
        && MotivoGrabacion.isEmpty() && Table2->State() == TDataSetState::dsBrowse) {
        // Entry goes on with the next line.
        Proteger([this] { Table2->Append(); });
        SetActiveControl(Rejilla);
    }
    return true;
}

void TfPEDIPEDI::GrabarTabla1()
{
    if (!ModuloDatos || Table1->State() != TDataSetState::dsInsert) {
        Table1->Post();
        return;
    }
    const qlonglong numero = Table1->FieldByName(QStringLiteral("NumeroRegistro"))->Value().toLongLong();
    // A series that does not exist gives no number: nothing is saved.
    if (numero <= 0) {
        MensajeAviso(textosPedidoCliente::kNoExisteSerie);
        DevolverFoco(EditNumeroRegistro);
        fw::dataset::Abort();
    }
    // A number another user took meanwhile moves to the next free one,
    // within the order's series when numbered by series.
    qlonglong desde = 1, hasta = 999999999;
    int serie = 0;
    QString modalidad;
    if (TMDPedidos::Parametro(QStringLiteral("Series")) == QLatin1String("SI")
        && !TMDFacturacion::SerieDeNumero(numero, serie, desde, hasta, modalidad)) {
        desde = 1;
        hasta = 999999999;
    }
    ModuloDatos->GrabarRegistroSeguro(Table1, Table1->FieldByName(QStringLiteral("NumeroRegistro")), desde, hasta);
}

void TfPEDIPEDI::pbConformeClick(QObject*)
{
    Proteger([this] {
        Table1->UpdateRecord();
        if (EditandoCabecera() && !GrabarDatos(Table1))
            return;
        if (EditandoLineas()) {
            ConfirmarEdicionRejilla(Rejilla);
            GrabarDatos(Table2);
        }
    });
}

void TfPEDIPEDI::pbCancelarClick(QObject*)
{
    Proteger([this] {
        const bool nuevo = Table1->State() == TDataSetState::dsInsert;
        Table2->Cancel();
        if (nuevo && ActiveControl() != EditNumeroRegistro && ModuloDatos)
            ModuloDatos->EliminarRegistrosAsociados(Table1);
        Table1->Cancel();
        LabelNumeroRegistro->setText(QStringLiteral("N.Registro"));
    });
}

// ------------------------------------------------------------ deleting

void TfPEDIPEDI::Eliminar1Click(QObject*)
{
    Proteger([this] {
        if (EditandoCabecera() || EditandoLineas() || TModuloDatos::EsTablaVacia(Table1))
            return;
        fw::ventas::EliminarDocumentoVenta(TMDPedidos::Conexion(), *Table1);
        Table2->Refresh();
    });
}

void TfPEDIPEDI::EliminacionMultiple1Click(QObject*)
{
    Proteger([this] {
        if (!ModuloDatos || EditandoCabecera() || EditandoLineas())
            return;
        ModuloDatos->EliminacionMultipleRegistros(Table1, kConfirmarEliminacionMultiplePed);
        Table1->Refresh();
        Table2->Refresh();
    });
}

void TfPEDIPEDI::Table1BeforeDelete(QObject*)
{
    const int numero = NumeroRegistroActual();
    fw::db::TDbConnection* c = TMDPedidos::Conexion();
    bool servido = false;
    if (c)
        c->ReadRows(QStringLiteral("SELECT NumeroAlbaran FROM LALBARAN WHERE NumeroRegistro = ? LIMIT 1"), {numero}, 1,
                    [&](const QVariant*) { servido = true; });
    if (servido) {
        MensajeAviso(QStringLiteral("No es posible eliminar el pedido Nº: ") + QString::number(numero)
                     + QStringLiteral(" por estar parcial o totalmente servido."));
        fw::dataset::Abort();
    }
    if (!EliminarPedidoCompleto(numero))
        fw::dataset::Abort();
    if (TfGENEINIC* s = Servicios())
        s->DataSetBeforeDeleteStandard(*Table1);
}

bool TfPEDIPEDI::EliminarPedidoCompleto(int NumeroRegistro)
{
    fw::db::TDbConnection* c = TMDPedidos::Conexion();
    if (!c)
        return false;
    // Inside a transaction already open this is a savepoint of it: a
    // failure undoes the order's part only, never leaving the header alone.
    if (!c->BeginTransaction()) {
        MensajeAviso(fw::ventas::kTransaccionNoCompletada);
        return false;
    }
    QString motivo;
    MotivoGrabacion = QStringLiteral("ModificacionCabecera");
    // Each line goes through its own checks (an offer line given back).
    try {
        Table2->Refresh();
        while (Table2->Active() && !TModuloDatos::EsTablaVacia(Table2))
            Table2->Delete();
    } catch (const fw::dataset::EAbort&) {
        motivo = QStringLiteral("Líneas");
    } catch (const std::exception& e) {
        motivo = QString::fromUtf8(e.what());
    }
    MotivoGrabacion.clear();
    if (motivo.isEmpty() && ModuloDatos && !ModuloDatos->EliminarRegistrosAsociados(Table1))
        motivo = QStringLiteral("Registros asociados");
    if (motivo.isEmpty() && c->Commit())
        return true;
    c->Rollback();
    MensajeAviso(QStringLiteral("Se ha producido un error eliminando el registro ") + QString::number(NumeroRegistro)
                 + QStringLiteral(". Motivo: ") + motivo);
    MensajeAviso(fw::ventas::kTransaccionNoCompletada);
    Table2->Refresh();
    return false;
}

// ------------------------------------------------------------ other commands

void TfPEDIPEDI::pbRefrescarClick(QObject*)
{
    Proteger([this] { RefrescarDocumento(); });
}

void TfPEDIPEDI::ListadoProgramable1Click(QObject*)
{
    Proteger([this] { ListadoProgramableDocumento(); });
}

void TfPEDIPEDI::pbGrid_ZoomClick(QObject*)
{
    Proteger([this] {
        const bool zoom = pbGrid_Zoom->isChecked();
        PanelPie->setVisible(!zoom);
        if (!zoom) {
            RefrescarCabecera();
            if (!EditandoLineas())
                Table2->Refresh();
        }
    });
}

void TfPEDIPEDI::PageControl1Change(QObject*)
{
    if (PageControl1->currentWidget() != TabSheetStocks)
        return;
    Proteger([this] {
        if (EditandoLineas())
            fw::dataset::MejorEsfuerzo("Grabar la línea al ver los stocks", [this] { GrabarDatos(Table2); });
        else
            Table2->Refresh();
        MostrarStocksLinea();
    });
}
