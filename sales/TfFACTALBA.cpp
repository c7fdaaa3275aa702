// The delivery-note window: components, creation, the transactions of its
// saves and deletions, saving, deleting a note with its lines, and the
// window's other commands.
#include "sales/TfFACTALBA.h"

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
#include "platform/widgets/TDBCheckBox.h"
#include "platform/widgets/TDBComboBox.h"
#include "platform/widgets/TDBEdit.h"
#include "platform/widgets/TDBLookupComboBox.h"
#include "platform/widgets/TDBMemo.h"
#include "sales/DocumentosVenta.h"
#include "sales/TMDFacturacion.h"
#include "warehouse/TMDAlmacen.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>

using fw::dataset::TDataSetState;
using fw::dataset::TField;

namespace tfFactAlba {

// PreguntaEliminacionMultiple hands this text out. It warns that invoiced notes stay, which agrees
// with the refusal of invoiced notes in Table1BeforeDelete.
const QString kEliminacionMultipleAlb =
    QStringLiteral("Los albaranes ya facturados no serán eliminados. ¿Desea continuar de todas formas?");

} // namespace tfFactAlba

using namespace tfFactAlba;

// ------------------------------------------------------------ components

TfFACTALBA::TfFACTALBA(QWidget* Parent)
    : TfDocumentoVenta(QStringLiteral("fFACTALBA"), Titulo(), QStringLiteral("ALBARAN"), Parent)
{
    RepintarAlActivar = true;
    GuardarRejillaAlCerrar = true;
    CampoNumeracion = QStringLiteral("NumeroAlbaran");
    // These names are the header's amount fields, so a renamed column has to be renamed here too.
    CrearImportesVenta({"ImporteDtoComercial", "ImporteDtoEspecial", "ImporteDtoPPago", "ImporteRgoFinanciacion",
                        "Subtotal", "BaseImponible", "Impuestos", "TotalAlbaran"});
    // Calculated fields hold nothing in the table: Table1CalcFields is the handler that fills them
    // for display. They are created before the controls, so that the controls find them.
    Table1->CreateField(QStringLiteral("DescripcionFPago"), fw::dataset::TFieldKind::Calculated,
                        fw::db::TColumnKind::Text, 40);
    Table1->CreateField(QStringLiteral("Origen"), fw::dataset::TFieldKind::Calculated, fw::db::TColumnKind::Text,
                        40);
    // The order matters from here. The key field can be set only once CrearCabecera has made
    // EditNumeroAlbaran, and the events are hooked up when the controls they refer to exist.
    CrearBarra();
    CrearCabecera();
    CrearLineas();
    CrearPie();
    CrearMenuTransporte();
    SetCampoClave(EditNumeroAlbaran);
    EnlazarEventosVenta();
    // The shipment guard and the remarks menu follow the header's data.
    connect(DataSource1, &fw::dataset::TDataSource::DataChange, this, [this](TField* Campo) {
        // A change that names no field carries a null Campo and is passed over, since the guard
        // needs to know which field changed.
        if (Campo)
            ComprobarEnvio(Campo);
    });
    resize(1150, 780);
    // Kept last, so that whatever the creation step touches finds the controls, the key field and
    // the event links in place.
    FormCreate();
}

TfFACTALBA::~TfFACTALBA() = default;

void TfFACTALBA::CrearBarra()
{
    auto* barra = new QHBoxLayout();
    barra->setSpacing(2);
    // The click handler is passed by name, so the compiler does not tie this string to the method.
    // Renaming pbAgregar2_ComponentesClick means changing it here as well.
    pbAgregar2_Componentes = AgregarBotonBarra(
        barra, "pbAgregar2_Componentes",
        QStringLiteral("Agregar líneas con los Componentes del Artículo de la línea indicada"),
        QStyle::SP_FileDialogListView, "pbAgregar2_ComponentesClick");
    // It has no click handler (nullptr), because the button is only a switch: its checked state is
    // all it holds.
    pbActivar_ComprobarInspecciones = AgregarBotonBarra(
        barra, "pbActivar_ComprobarInspecciones",
        QStringLiteral("Activar/Desactivar la comprobación dinámica de Inspecciones Pendientes"),
        QStyle::SP_DialogApplyButton, nullptr);
    pbActivar_ComprobarInspecciones->setCheckable(true);
    pbDocumentacionElectronica =
        AgregarBotonBarra(barra, "pbDocumentacionElectronica", QStringLiteral("Acceso a la Documentación Electrónica"),
                          QStyle::SP_FileDialogDetailedView, "pbDocumentacionElectronicaClick");
    // Each of these helpers appends its buttons to the same layout, so the order of the calls is
    // the order of the buttons on the bar.
    CrearBotonesCanales(barra);
    CrearBotonCertificados(barra);
    CrearBotonExpedicion(barra);
    CrearBotonesImpresion(barra);
    pbGrid_Zoom = AgregarBotonBarra(barra, "pbGrid_Zoom", QStringLiteral("Activar/Desactivar el zoom de rejilla"),
                                    QStyle::SP_TitleBarMaxButton, "pbGrid_ZoomClick");
    pbGrid_Zoom->setCheckable(true);
    CrearBotonesOtrosDocumentos(barra);
    // The stretch takes the spare width, which keeps the buttons packed to the left.
    barra->addStretch(1);
    DisposicionCliente()->addLayout(barra);
}

void TfFACTALBA::CrearCabecera()
{
    QGridLayout* rejilla = NuevaRejillaCabecera();
    const auto edit = [this](const char* Nombre, const char* Campo, int Ancho, bool SoloLectura = false) {
        return EditCabecera(Nombre, Campo, Ancho, SoloLectura);
    };
    auto etiqueta = [&](const QString& Texto, QWidget* Control, int Fila, int Columna) {
        return EtiquetaSobre(rejilla, Texto, Control, Fila, Columna);
    };
    EditNumeroAlbaran = edit("EditNumeroAlbaran", "NumeroAlbaran", 110);
    EditFecha = edit("EditFecha", "Fecha", 100);
    EditHora = edit("EditHora", "Hora", 80);
    EditCodigoCliente = edit("EditCodigoCliente", "CodigoCliente", 80);
    EditSuPedido = edit("EditSuPedido", "SuPedido", 200);
    // This has to come before the labels: EditCodigoFPago and EditCodigoDireccion are placed below
    // but are not created by any of the edit calls here.
    CrearListasCabecera();
    EditCIF = edit("EditCIF", "CIF", 120);
    EditPlazoEntrega = edit("EditPlazoEntrega", "PlazoEntrega", 160);
    EditCodigoPais = edit("EditCodigoPais", "CodigoPais", 50);
    LabelNumeroAlbaran = etiqueta(QStringLiteral("Nº Albaran"), EditNumeroAlbaran, 0, 0);
    LabelNumeroAlbaran->setObjectName(QStringLiteral("LabelNumeroAlbaran"));
    EtiquetaClave = LabelNumeroAlbaran;
    TextoEtiquetaClave = QStringLiteral("Nº Albaran");
    etiqueta(QStringLiteral("Fecha"), EditFecha, 0, 1);
    etiqueta(QStringLiteral("Hora"), EditHora, 0, 2);
    etiqueta(QStringLiteral("Cliente"), EditCodigoCliente, 0, 3);
    etiqueta(QStringLiteral("Su Pedido"), EditSuPedido, 0, 4);
    etiqueta(QStringLiteral("F.Pago"), EditCodigoFPago, 0, 5);
    etiqueta(QStringLiteral("Dirección Envío"), EditCodigoDireccion, 2, 0);
    etiqueta(QStringLiteral("CIF"), EditCIF, 2, 1);
    etiqueta(QStringLiteral("Plazo"), EditPlazoEntrega, 2, 2);
    etiqueta(QStringLiteral("País"), EditCodigoPais, 2, 3);
    // Seven address fields are laid out four to a row from row 4. Field 3 (CodigoPostal) lands at
    // row 4, column 3; field 4 (Poblacion) gives 4 + 4/4 = row 5, column 4 % 4 = 0; Pais, field 6,
    // ends at row 5, column 2.
    int columna = 0;
    for (const char* campo : {"Nombre", "RazonSocial", "Direccion", "CodigoPostal", "Poblacion", "Provincia", "Pais"}) {
        // The control's name is built as "Edit" plus the field name, for example EditNombre. The
        // temporary byte array lives until the end of this statement, so the pointer is good for
        // the call but must not be kept after it.
        auto* e = edit(QByteArray("Edit").append(campo).constData(), campo, 0);
        rejilla->addWidget(e, 4 + columna / 4, columna % 4);
        ++columna;
    }
    // The handlers run when the focus leaves the control, not at each keystroke, so they see the
    // finished entry. The control itself goes along as the Sender.
    fw::ui::AlEvento(EditCodigoCliente, QEvent::FocusOut, [this] { EditCodigoClienteExit(EditCodigoCliente); });
    fw::ui::AlEvento(EditCodigoPais, QEvent::FocusOut, [this] { EditCodigoPaisExit(EditCodigoPais); });
    fw::ui::AlEvento(EditPlazoEntrega, QEvent::FocusOut, [this] { EditPlazoEntregaExit(EditPlazoEntrega); });
    // A double click on these searches their table.
    for (fw::ui::TDBEdit* e : {EditCodigoCliente, EditCodigoPais})
        fw::ui::AlEvento(e, QEvent::MouseButtonDblClick, [this, e] { BuscarDatosDBEdit(e); });
}

void TfFACTALBA::CrearPie()
{
    // Called first because the pages below are added to PageControl1 and the controls made by hand
    // take PanelPie as parent. The row it returns is not needed here.
    QHBoxLayout* fila = CrearPanelPie();
    Q_UNUSED(fila);
    const auto pagina = [this](const char* Nombre, const QString& Titulo) {
        return PaginaPie(PageControl1, Nombre, Titulo);
    };
    const auto campo = [this](QGridLayout* G, int Columna, const QString& Titulo, const char* Campo) {
        return CampoPie(G, Columna, Titulo, Campo);
    };
    auto [descuentos, g] = pagina("TabSheetDescuentos", QStringLiteral("Descuentos"));
    TabSheetDescuentos = descuentos;
    EditDtoComercial = campo(g, 0, QStringLiteral("Dto.Comercial"), "DtoComercial");
    EditDtoPPago = campo(g, 1, QStringLiteral("Dto.Pr.Pago"), "DtoPPago");
    EditRgoFinanciacion = campo(g, 2, QStringLiteral("Rgo.Financ."), "RgoFinanciacion");
    EditDtoEspecial = campo(g, 3, QStringLiteral("Dto.Especial"), "DtoEspecial");
    // Kept in a local variable, as are importeEmbalaje, ivaPortes and rgoPortes, only so that it
    // can join the list of fields wired to EditDescuentosExit further down.
    fw::ui::TDBEdit* irpf = campo(g, 4, QStringLiteral("%IRPF"), "PorcentajeRetencionIRPF");
    campo(g, 5, QStringLiteral("Anticipo"), "ImporteAnticipo");
    auto [general, gg] = pagina("TabSheetGeneral", QStringLiteral("General"));
    Q_UNUSED(general);
    EditCodigoEntidad = campo(gg, 0, QStringLiteral("Entidad"), "CodigoEntidad");
    EditCodigoSucursal = campo(gg, 1, QStringLiteral("Sucursal"), "CodigoSucursal");
    EditDigitosControl = campo(gg, 2, QStringLiteral("DC"), "DigitosControl");
    EditNumeroCuenta = campo(gg, 3, QStringLiteral("Cuenta"), "NumeroCuenta");
    EditCodigoIBAN = campo(gg, 4, QStringLiteral("IBAN"), "CodigoIBAN");
    EditCodigoSWIFT = campo(gg, 5, QStringLiteral("SWIFT"), "CodigoSWIFT");
    campo(gg, 6, QStringLiteral("Agrupación"), "CodigoAgrupacion");
    campo(gg, 7, QStringLiteral("N.Fra.Aux."), "NumeroFacturaAuxiliar");
    auto [rectificativa, gr] = pagina("TabSheetRectificativa", QStringLiteral("Rectificativa"));
    Q_UNUSED(rectificativa);
    EditNumeroFacturaRectificada = campo(gr, 0, QStringLiteral("Facturas Rectificadas"), "NumeroFacturaRectificada");
    EditNumeroFacturaRectificada->setMaximumWidth(260);
    EditTipoFacturaRectificativa = EnlazarControlFicha(new fw::ui::TDBComboBox(PanelPie),
                                                       "EditTipoFacturaRectificativa", "TipoFacturaRectificativa");
    // The blank first entry lets an ordinary note, which corrects no invoice, leave the field
    // empty. The other texts are the values offered for TipoFacturaRectificativa, so they are data
    // as well as captions.
    EditTipoFacturaRectificativa->SetItems({QString(), QStringLiteral("Sustitucion"), QStringLiteral("Diferencias")});
    gr->addWidget(new QLabel(QStringLiteral("Tipo Rectificativa"), PanelPie), 0, 1);
    gr->addWidget(EditTipoFacturaRectificativa, 1, 1);
    EditClaveTipoFactura =
        EnlazarControlFicha(new fw::ui::TDBComboBox(PanelPie), "EditClaveTipoFactura", "ClaveTipoFactura");
    EditClaveTipoFactura->SetItems({QString(), QStringLiteral("R1"), QStringLiteral("R2"), QStringLiteral("R3"),
                                    QStringLiteral("R4"), QStringLiteral("R5")});
    gr->addWidget(new QLabel(QStringLiteral("Clave Tipo Factura"), PanelPie), 0, 2);
    gr->addWidget(EditClaveTipoFactura, 1, 2);
    EditEsFacturaTerceros = EnlazarControlFicha(new fw::ui::TDBCheckBox(PanelPie), "EditEsFacturaTerceros",
                                                "EsFacturaTerceros");
    EditEsFacturaTerceros->setText(QStringLiteral("Es una factura de Terceros"));
    // The field holds text, not a boolean: "SI" when ticked and an empty string when not. Code
    // that reads it must compare with "SI" rather than look for a "NO".
    EditEsFacturaTerceros->ValueChecked = QStringLiteral("SI");
    EditEsFacturaTerceros->ValueUnchecked = QString();
    gr->addWidget(EditEsFacturaTerceros, 1, 3);
    auto [moneda, gm] = pagina("TabSheetMoneda", QStringLiteral("Moneda"));
    Q_UNUSED(moneda);
    CrearMoneda(gm);
    auto [portes, gp] = pagina("TabSheetPortes", QStringLiteral("Portes"));
    Q_UNUSED(portes);
    campo(gp, 0, QStringLiteral("Transportista"), "CodigoTransporte");
    CrearTipoPortes(gp, 1);
    EditImportePortes = campo(gp, 2, QStringLiteral("Importe Portes"), "ImportePortes");
    campo(gp, 3, QStringLiteral("Reexpedidor"), "Reexpedidor");
    CrearIncoterms(gp, 4);
    campo(gp, 5, QStringLiteral("Transportista Reexpedidor"), "CodigoReexpedidor");
    auto [internacional, gi] = pagina("TabSheetInternacional", QStringLiteral("Internacional"));
    Q_UNUSED(internacional);
    campo(gi, 0, QStringLiteral("Seguros"), "Seguros");
    campo(gi, 1, QStringLiteral("Fletes"), "Fletes");
    auto [embalaje, ge] = pagina("TabSheetEmbalaje", QStringLiteral("Embalaje"));
    Q_UNUSED(embalaje);
    campo(ge, 0, QStringLiteral("Tipo Embalaje"), "TipoEmbalaje");
    fw::ui::TDBEdit* importeEmbalaje = campo(ge, 1, QStringLiteral("I. Embalaje"), "ImporteEmbalaje");
    fw::ui::TDBEdit* ivaPortes = campo(ge, 2, QStringLiteral("%IVA"), "PorcentajeIVAPortes");
    fw::ui::TDBEdit* rgoPortes = campo(ge, 3, QStringLiteral("%Rgo"), "PorcentajeRgoPortes");
    EditPesoNeto = campo(ge, 4, QStringLiteral("P.Neto"), "PesoNeto");
    campo(ge, 5, QStringLiteral("P.Bruto"), "PesoBruto");
    campo(ge, 6, QStringLiteral("NºBultos"), "NumeroBultos");
    campo(ge, 7, QStringLiteral("Marcas Embalaje"), "MarcasEmbalaje");
    campo(ge, 8, QStringLiteral("Volumen"), "Volumen");
    auto [agente, ga] = pagina("TabSheetAgente", QStringLiteral("Agente"));
    Q_UNUSED(agente);
    campo(ga, 0, QStringLiteral("Agente"), "CodigoAgente");
    campo(ga, 1, QStringLiteral("Responsable de Cuenta"), "CodigoResponsableCuenta");
    auto [almacen, gal] = pagina("TabSheetAlmacen", QStringLiteral("Almacén"));
    TabSheetAlmacen = almacen;
    EditCodigoAlmacenEntrada = campo(gal, 0, QStringLiteral("Almacén de Consignación"), "CodigoAlmacenEntrada");
    // A plain combo box, not passed through EnlazarControlFicha, so no field of Table1 feeds it or
    // receives its value. AplicarParametros gives it its starting text.
    EditCodigoAlmacenSalidaDefecto = new QComboBox(PanelPie);
    EditCodigoAlmacenSalidaDefecto->setObjectName(QStringLiteral("EditCodigoAlmacenSalidaDefecto"));
    // Needed for AplicarParametros as well as for typing: Qt's setEditText has an effect only on
    // an editable combo box.
    EditCodigoAlmacenSalidaDefecto->setEditable(true);
    gal->addWidget(new QLabel(QStringLiteral("Almacén de Salida por Defecto"), PanelPie), 0, 1);
    gal->addWidget(EditCodigoAlmacenSalidaDefecto, 1, 1);
    auto [observaciones, go] = pagina("TabSheetObservaciones", QStringLiteral("Observaciones"));
    Q_UNUSED(observaciones);
    MemoObservaciones = EnlazarControlFicha(new fw::ui::TDBMemo(PanelPie), "MemoObservaciones", "Observaciones");
    go->addWidget(MemoObservaciones, 0, 0);
    MenuObservaciones = new QMenu(this);
    MenuObservaciones->setObjectName(QStringLiteral("MenuObservaciones"));
    // The five insert entries share one handler. Each passes its own action as the Sender, which
    // is how InsertarObservacionesDeAlbaranClick knows which remarks were asked for.
    const auto entrada = [this](const char* Nombre, const QString& Texto) {
        QAction* a = MenuObservaciones->addAction(Texto);
        a->setObjectName(QLatin1String(Nombre));
        connect(a, &QAction::triggered, this, [this, a] { InsertarObservacionesDeAlbaranClick(a); });
        return a;
    };
    InsertarObservacionesDeAlbaran =
        entrada("InsertarObservacionesDeAlbaran", QStringLiteral("Insertar Observaciones de &Albarán"));
    InsertarObservacionesDeFactura =
        entrada("InsertarObservacionesDeFactura", QStringLiteral("Insertar Observaciones de &Factura"));
    InsertarObservacionesDeListaDeEmpaque = entrada("InsertarObservacionesDeListaDeEmpaque",
                                                    QStringLiteral("Insertar Observaciones de Lista de &Empaque"));
    InsertarObservacionesDeTalonDeTransporte = entrada(
        "InsertarObservacionesDeTalonDeTransporte", QStringLiteral("Insertar Observaciones de &Talón de Transporte"));
    InsertarAvisodeExpedicin = entrada("InsertarAvisodeExpedicin", QStringLiteral("Insertar Aviso de Expedición"));
    MenuObservaciones->addSeparator();
    // Added directly and not through the lambda, because it calls ModificarObservacionesClick
    // instead of the shared insert handler.
    ModificarObservaciones = MenuObservaciones->addAction(QStringLiteral("Modificar Observaciones"));
    ModificarObservaciones->setObjectName(QStringLiteral("ModificarObservaciones"));
    connect(ModificarObservaciones, &QAction::triggered, this, [this] { ModificarObservacionesClick(); });
    // Qt emits aboutToShow before the menu is drawn, so MenuObservacionesPopup can still adjust
    // the entries for the note on screen.
    connect(MenuObservaciones, &QMenu::aboutToShow, this, [this] { MenuObservacionesPopup(MenuObservaciones); });
    // With this policy the memo emits customContextMenuRequested instead of opening its standard
    // edit menu. The signal's point is relative to the memo, hence the mapping to screen
    // coordinates before the menu pops up.
    MemoObservaciones->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(MemoObservaciones, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& Punto) { MenuObservaciones->popup(MemoObservaciones->mapToGlobal(Punto)); });
    auto [stocks, gs] = pagina("TabSheetStocks", QStringLiteral("Stocks"));
    TabSheetStocks = stocks;
    const auto panel = [this, gs](const char* Nombre, const QString& Titulo, int Columna) {
        return FiguraPie(gs, Nombre, Titulo, Columna);
    };
    // These three are display labels and not bound fields: stock figures are worked out for the
    // current line and are not part of the note.
    EditDisponible = panel("EditDisponible", QStringLiteral("Disponible"), 0);
    EditPteEnviar = panel("EditPteEnviar", QStringLiteral("Pte.Enviar"), 1);
    EditPteRecibir = panel("EditPteRecibir", QStringLiteral("Pte.Recibir"), 2);
    // Its place in the sequence sets the tab order, and it needs the footer's tab control to exist
    // already.
    CrearPaginaEDI();
    // Leaving these on a note at rest being edited stores it at once, so
    // its totals follow.
    for (fw::ui::TDBEdit* e : {EditDtoComercial, EditDtoEspecial, EditDtoPPago, EditRgoFinanciacion, importeEmbalaje,
                               EditImportePortes, ivaPortes, rgoPortes, irpf})
        fw::ui::AlEvento(e, QEvent::FocusOut, [this, e] { EditDescuentosExit(e); });
    fw::ui::AlEvento(EditNumeroFacturaRectificada, QEvent::FocusOut,
                     [this] { EditNumeroFacturaRectificadaExit(EditNumeroFacturaRectificada); });
    fw::ui::AlEvento(EditNumeroFacturaRectificada, QEvent::MouseButtonDblClick,
                     [this] { BuscarDatosDBEdit(EditNumeroFacturaRectificada); });
    for (fw::ui::TDBEdit* e : {EditCodigoEntidad, EditCodigoSucursal, EditCodigoIBAN, EditCodigoSWIFT}) {
        // The control is captured by value: the loop variable is gone by the time the event fires,
        // while the widget it points to lives on with the window.
        fw::ui::AlEvento(e, QEvent::FocusOut, [this, e] { ValidacionWinControl(e); });
        fw::ui::AlEvento(e, QEvent::MouseButtonDblClick, [this, e] { BuscarDatosDBEdit(e); });
    }
    DisposicionCliente()->addWidget(PanelPie);
    // Adding pages does not settle which one shows, so the discounts page is chosen explicitly.
    PageControl1->setCurrentWidget(TabSheetDescuentos);
}

// ------------------------------------------------------------ creation

void TfFACTALBA::TrasCrear()
{
    // The steps below depend on each other: the warehouse parameters are refreshed before
    // AplicarParametros reads them, and the lines are tied to the header before the cursor moves
    // to the last note.
    fTablasAbiertas = true;
    Proteger([this] {
        if (MDAlmacen)
            MDAlmacen->Parametros->Refresh();
        // From here the lines follow the header's current record, so moving in Table1 changes the
        // rows Table2 shows. Table1BeforeDelete relies on this when it walks Table2 to collect the
        // note's lines.
        Table2->SetMasterSource(DataSource1);
        // What the system keeps on a line is never typed.
        for (const char* campo : {"NumeroMovimiento", "NumeroMovimientoEntrada", "NumeroFactura",
                                  "NumeroFacturaProvisional", "NumeroRegistro", "LineaRegistro"})
            if (TField* f = Table2->FindField(QLatin1String(campo)))
                f->ReadOnly = true;
        if (ModuloDatos)
            ModuloDatos->AplicarConfiguracionGrid(objectName(), Rejilla);
    });
    SeguirSalidaColumna();
    // Connected once the pages have been built, so adding them does not run the page-change
    // handler.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(PageControl1); });
    AplicarParametros();
    PageControl1->setCurrentWidget(TabSheetDescuentos);
    Proteger([this] { Table1->Last(); });
}

// Reads a warehouse switch, taking anything that cannot be read as off: no module, a closed or
// empty parameter table, or an unknown field name all give false. Blanks around the value are
// ignored but case is not, so " SI " counts and "Si" does not.
bool TfFACTALBA::ParamAlmacenSI(const char* Campo) const
{
    if (!MDAlmacen || !MDAlmacen->Parametros || !MDAlmacen->Parametros->Active()
        || TModuloDatos::EsTablaVacia(MDAlmacen->Parametros))
        return false;
    const TField* f = MDAlmacen->Parametros->FindField(QLatin1String(Campo));
    return f && f->AsString().trimmed() == QLatin1String("SI");
}

// Shows or hides what the company's switches call for. It sets both states each time and never
// only hides, so it can run again after a switch changes.
void TfFACTALBA::AplicarParametros()
{
    AplicarParametrosOtrosDocumentos();
    AplicarParametrosFacturacion();
    const bool almacenes = ParamAlmacenSI("ControlAlmacenes");
    // This is a copy of the grid's column list. Changes to it show only when SetColumns hands it
    // back after the loop.
    QList<fw::ui::TColumn> columnas = Rejilla->Columns();
    for (fw::ui::TColumn& c : columnas) {
        // A true result means the rules common to the sales documents have already dealt with the
        // column, so the note's own rules below must not override them.
        if (AplicarColumnaVenta(c))
            continue;
        if (c.FieldName == QLatin1String("CodigoAlmacenSalida"))
            c.Visible = almacenes;
        else if (c.FieldName == QLatin1String("NumeroLote"))
            c.Visible = ParamAlmacenSI("ControlNumeroLote");
        else if (c.FieldName == QLatin1String("Ubicacion"))
            c.Visible = ParamAlmacenSI("ControlUbicaciones");
        else if (c.FieldName == QLatin1String("Cantidad2"))
            c.Visible = ParamGeneral("CantidadUdAltVenta") == QLatin1String("SI");
    }
    // Hands back the whole list, including the columns no rule touched.
    Rejilla->SetColumns(columnas);
    // Without warehouse control the warehouse page goes and the
    // consignment warehouse is only shown.
    PageControl1->setTabVisible(PageControl1->indexOf(TabSheetAlmacen), almacenes);
    // The page is only hidden, not removed, so its index can still be found on a later call and
    // its control stays bound to the field.
    EditCodigoAlmacenEntrada->setReadOnly(!almacenes);
    // Cleared whatever the switch says, so that a warehouse proposed earlier does not linger once
    // warehouse control is off.
    EditCodigoAlmacenSalidaDefecto->clear();
    // With the header table closed there is no customer to read, so 0 is passed as the customer
    // code.
    if (almacenes && MDAlmacen)
        EditCodigoAlmacenSalidaDefecto->setEditText(MDAlmacen->CodigoAlmacenSalida(
            Table1->Active() ? Table1->FieldByName(QStringLiteral("CodigoCliente"))->AsInteger() : 0, QString()));
}

// A result of 0 stands for no note: Facturado answers false for it, and Table1AfterScroll turns it
// into an empty document key.
int TfFACTALBA::NumeroAlbaranActual() const
{
    return NumeroDocumentoActual();
}

// The transaction calls and the direct statements in Table1BeforeDelete all use this connection. A
// statement sent through another one would stay outside the transaction and would not be undone by
// its rollback.
fw::db::TDbConnection* TfFACTALBA::ConexionDocumento() const
{
    return TMDFacturacion::Conexion();
}

QString TfFACTALBA::PreguntaEliminacionMultiple() const
{
    return kEliminacionMultipleAlb;
}

// True only for lines typed by hand without trouble. An import of orders or data supplies its own
// lines, HayQueModificarLinea means the header is still having its lines posted again, and a
// non-empty MotivoGrabacion is also enough to stop.
bool TfFACTALBA::SigueConLineaNueva() const
{
    return !EsImportacionPedidos && !EsImportacionDatos && !HayQueModificarLinea && MotivoGrabacion.isEmpty();
}

bool TfFACTALBA::TieneImpuestoEcologico() const
{
    return TMDFacturacion::Parametro(QStringLiteral("TieneImpuestoEcologico")) == QLatin1String("SI");
}

// The mode is looked up from the note's number, so it follows the series that number belongs to.
QString TfFACTALBA::ModalidadIVAAlbaran() const
{
    return TMDFacturacion::GetModalidadIVASerie(NumeroAlbaranActual());
}

// Linea defaults to 0, which asks about the whole note. Code that wants one line must therefore
// pass its real, non-zero number.
bool TfFACTALBA::Facturado(int Linea) const
{
    const int numero = NumeroAlbaranActual();
    if (numero == 0)
        return false;
    // A note with one line invoiced (final or provisional) is invoiced for
    // its header; a line only by its own invoice.
    return Linea == 0 ? TMDFacturacion::TieneLineaFacturada(numero) : TMDFacturacion::EsAlbaranFacturado(numero, Linea);
}

// ------------------------------------------------------------ transactions

bool TfFACTALBA::AbrirTransaccion()
{
    fw::db::TDbConnection* c = ConexionDocumento();
    // Inside a transaction another process left open this is a savepoint
    // of it: what this save writes goes back whole when it fails.
    if (!c || !c->BeginTransaction()) {
        MensajeAviso(fw::ventas::kTransaccionNoCompletada);
        return false;
    }
    fTransaccionPropia = true;
    // A failure left from earlier work must not doom this transaction, so the mark starts clean.
    fTransaccionFallida = false;
    return true;
}

// Only records that the work must be undone; the rollback itself waits for CerrarTransaccion.
// Without a transaction of this window it does nothing, so an importer that holds its own has to
// deal with the failure itself.
void TfFACTALBA::MarcarFallo()
{
    if (fTransaccionPropia)
        fTransaccionFallida = true;
}

// Ends the window's transaction one way or the other. False covers both "rolled back" and "nothing
// was open", so a caller that needs to tell them apart must look at fTransaccionPropia first.
bool TfFACTALBA::CerrarTransaccion(bool Avisar)
{
    if (!fTransaccionPropia)
        return false;
    // Both flags are reset before the database is touched, so a second call finds nothing open.
    // After a good deletion, for example, Table1AfterDelete has committed and Eliminar1Click skips
    // its own close.
    fTransaccionPropia = false;
    fw::db::TDbConnection* c = ConexionDocumento();
    const bool fallida = fTransaccionFallida;
    fTransaccionFallida = false;
    // Commit is tried only when no failure was marked. A commit that is refused falls through to
    // the rollback below, just like a marked failure.
    if (c && !fallida && c->Commit())
        return true;
    if (c)
        c->Rollback();
    if (Avisar)
        MensajeAviso(fw::ventas::kTransaccionNoCompletada);
    return false;
}

// ------------------------------------------------------------ saving

void TfFACTALBA::GrabarTabla1()
{
    // Only a new note needs the safe numbering. An existing note keeps its number and is simply
    // posted, as is a new one when there is no data module to number it.
    if (!ModuloDatos || Table1->State() != TDataSetState::dsInsert) {
        Table1->Post();
        return;
    }
    const qlonglong numero = Table1->FieldByName(QStringLiteral("NumeroAlbaran"))->Value().toLongLong();
    // Zero or a negative value means the number field never got a usable number. The focus goes
    // back to it, and Abort leaves by exception so that nothing is posted.
    if (numero <= 0) {
        MensajeAviso(textosAlbaran::kNoExisteSerie);
        DevolverFoco(EditNumeroAlbaran);
        fw::dataset::Abort();
    }
    // A number another user took meanwhile moves to the next free one,
    // within the note's series when numbered by series: a full range is
    // refused, never spilt into the next series.
    qlonglong desde = 1, hasta = 999999999;
    int serie = 0;
    QString modalidad;
    if (TMDFacturacion::Parametro(QStringLiteral("Series")) == QLatin1String("SI")
        && !TMDFacturacion::SerieDeNumero(numero, serie, desde, hasta, modalidad)) {
        // The lookup writes through these variables, so after a failed one they are put back to
        // the full range instead of being trusted.
        desde = 1;
        hasta = 999999999;
    }
    ModuloDatos->GrabarRegistroSeguro(Table1, Table1->FieldByName(QStringLiteral("NumeroAlbaran")), desde, hasta);
}

// Saves through the base class, then clears up after a save that never finished. A transaction
// still open here means the after-post step that should have closed it did not run. The result is
// still the base class's own.
bool TfFACTALBA::GrabarDatos(TZRBTable* Tabla)
{
    const bool grabado = TfDocumentoVenta::GrabarDatos(Tabla);
    // A post the engine refused (or the safe numbering left unposted)
    // never reached its after-post: what its before-post did goes back.
    if (fTransaccionPropia && !HayQueModificarLinea && !EsImportacionPedidos && !fEliminandoCabecera) {
        // Marking the failure first is what turns the close into a rollback. The cases excluded
        // above are those where the transaction must outlive this one save: lines still to be
        // posted again, an order import, or a whole note being deleted.
        MarcarFallo();
        CerrarTransaccion();
        if (Tabla == Table2)
            CamposModificados.clear();
    }
    return grabado;
}

// ------------------------------------------------------------ deleting a note

void TfFACTALBA::Eliminar1Click(QObject*)
{
    // A note or line being edited, or an empty table, ends the command silently before any
    // question is asked.
    Proteger([this] {
        if (EditandoCabecera() || EditandoLineas() || TModuloDatos::EsTablaVacia(Table1))
            return;
        QString respuesta;
        MensajeConfirmacion(QStringLiteral("¿Está seguro de querer eliminar el registro y todas sus líneas?"),
                            QStringLiteral("NO"), respuesta);
        if (respuesta != QLatin1String("SI"))
            return;
        // Reads the lines again after the question, since the user may have taken any time to
        // answer it.
        Table2->Refresh();
        try {
            // The real work hangs on this call: Table1BeforeDelete opens the transaction and
            // removes the lines, the engine deletes the header row, and Table1AfterDelete commits.
            Table1->Delete();
        } catch (const fw::dataset::EAbort&) {
            fw::dataset::FalloTolerado("the note's deletion was refused and said why");
        } catch (const std::exception&) {
            MensajeAviso(QStringLiteral("¡ Se ha producido un error eliminando el registro !"));
            // Only sets the mark. The close that follows sees it and rolls back, which restores
            // the lines already deleted.
            MarcarFallo();
        }
        // The header row the engine refused takes its lines back with it.
        if (fTransaccionPropia)
            CerrarTransaccion();
        // Both tables are read again whatever the outcome, so the window shows what the database
        // really holds.
        Table1->Refresh();
        Table2->Refresh();
    });
}

// Clears away everything that hangs from the note before its header row goes. On success it
// returns with the transaction still open, because the header row has to go in the same one; on
// failure it rolls back and aborts, so the row is never deleted.
void TfFACTALBA::Table1BeforeDelete(QObject*)
{
    // Taken once at the start, so the statements and messages below all speak of the same note.
    const int numero = NumeroAlbaranActual();
    if (Facturado()) {
        MensajeAviso(QStringLiteral("No se puede eliminar el albarán Nº: ") + QString::number(numero)
                     + QStringLiteral(" por estar ya facturado."));
        fw::dataset::Abort();
    }
    fw::db::TDbConnection* c = ConexionDocumento();
    if (!c || !AbrirTransaccion())
        fw::dataset::Abort();
    // Qt stacks override cursors, so each way out below must restore this one exactly once.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // While this is set, GrabarDatos leaves the transaction alone instead of closing it in the
    // middle of the deletion.
    fEliminandoCabecera = true;
    QString motivo;
    // Every line goes through its own deletion (its movements, its order
    // line, its work order), first to last, in this one transaction.
    try {
        // The line numbers are collected first and the deleting is done afterwards, because
        // deleting rows during the walk would move the cursor it depends on.
        QVariantList lineas;
        Table2->Refresh();
        Table2->RecorrerFilas([&] {
            lineas << Table2->FieldByName(QStringLiteral("Linea"))->Value();
            return true;
        });
        Table2->DisableControls();
        // Each line is looked up again by note and line number. One that has already gone, such as
        // an eco-tax line removed along with its parent line, is not found and is skipped.
        for (const QVariant& linea : lineas)
            if (Table2->FindKey({numero, linea}))
                Table2->Delete();
        Table2->EnableControls();
        // The remaining steps form a chain that stops at the first failure, with motivo naming the
        // step. Installation lines are released by setting their note number to 0 and are not
        // deleted. VURA is matched with the number as text, unlike LINSTALC.
        if (!c->Exec(QStringLiteral("UPDATE LINSTALC SET NumeroAlbaran = 0 WHERE NumeroAlbaran = ?"), {numero}).Ok())
            motivo = QStringLiteral("LINSTALC");
        else if (!c->Exec(QStringLiteral("DELETE FROM VURA WHERE NumeroAlbaran = ?"), {QString::number(numero)}).Ok())
            motivo = QStringLiteral("VURA");
        else if (ModuloDatos && !ModuloDatos->EliminarRegistrosAsociados(Table1))
            motivo = QStringLiteral("Registros asociados");
    } catch (const fw::dataset::EAbort&) {
        // An abort carries no text to show, so a general reason is given; other exceptions supply
        // their own message.
        motivo = QStringLiteral("Líneas");
    } catch (const std::exception& e) {
        motivo = QString::fromUtf8(e.what());
    }
    Table2->EnableControls();
    fEliminandoCabecera = false;
    if (!motivo.isEmpty()) {
        MensajeAviso(QStringLiteral("Se ha producido un error eliminando el registro ") + QString::number(numero)
                     + QStringLiteral(". Motivo: ") + motivo);
        MarcarFallo();
    }
    // The test is on the flag and not on motivo, so a failure marked during a line's deletion also
    // stops the note, even when no exception reached this method.
    if (fTransaccionFallida) {
        // The rollback comes before the refresh, so that Table2 shows the restored lines. Abort
        // then keeps the engine from deleting the header row.
        CerrarTransaccion();
        QApplication::restoreOverrideCursor();
        Table2->Refresh();
        fw::dataset::Abort();
    }
    QApplication::restoreOverrideCursor();
    if (TfGENEINIC* s = Servicios())
        s->DataSetBeforeDeleteStandard(*Table1);
}

// Runs only once the header row has been deleted, so this is the point where the whole deletion
// becomes permanent. The lines are then read again for the note that is now current.
void TfFACTALBA::Table1AfterDelete(QObject*)
{
    // The header row went in the transaction its lines went in.
    CerrarTransaccion();
    Table2->Refresh();
}

// ------------------------------------------------------------ attached documents

void TfFACTALBA::Table1AfterScroll(QObject*)
{
    if (TfGENEINIC* s = Servicios())
        s->TablaAfterScroll(*Table1);
    // Without a current note an empty key is passed instead of "0", which would read as a document
    // number.
    MarcarDocumentacionElectronica(pbDocumentacionElectronica,
                                   NumeroAlbaranActual() != 0 ? QString::number(NumeroAlbaranActual()) : QString());
    MarcarBotonVuRA();
}

void TfFACTALBA::pbDocumentacionElectronicaClick(QObject* Sender)
{
    DocumentacionElectronica1Click(Sender ? Sender : DocumentacionElectronica1);
    // The button is marked again because documents may have been added or removed while the
    // command ran, and the cursor has not moved to trigger Table1AfterScroll.
    MarcarDocumentacionElectronica(pbDocumentacionElectronica,
                                   NumeroAlbaranActual() != 0 ? QString::number(NumeroAlbaranActual()) : QString());
}
