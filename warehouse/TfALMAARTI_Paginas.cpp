// The item master: the header, the fourteen tabs and their controls.
#include "warehouse/TfALMAARTI.h"

#include "common/masters/PaginasFicha.h"
#include "common/services/Aspecto.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBDataSource.h"
#include "data/TZRBTable.h"
#include "platform/widgets/TDBCheckBox.h"
#include "platform/widgets/TDBComboBox.h"
#include "platform/widgets/TDBEdit.h"
#include "platform/widgets/TDBMemo.h"
#include "platform/widgets/TDBText.h"
#include "warehouse/PantallasAlmacen.h"
#include "warehouse/PreciosAlmacen_Interno.h"
#include "warehouse/TMDAlmacen.h"

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using pantallasAlmacen::Columna;

namespace tfAlmaArtiPaginas {

// A read-only box: the look of what the user reads and never types in.
void SoloLectura(QWidget* Control)
{
    // QPalette is a value type, so this is a copy: changing Base on it does nothing until
    // setPalette hands it back. Base is the colour behind the text of an edit box, and giving it
    // the button colour makes the box blend in with the form.
    QPalette paleta = Control->palette();
    paleta.setColor(QPalette::Base, GetStyleSystemColor(QPalette::Button));
    Control->setPalette(paleta);
    // NoFocus takes the control out of the Tab chain and stops a click from giving it the caret.
    // It does not make the control read-only, so callers with an edit box also call
    // setReadOnly(true) themselves.
    Control->setFocusPolicy(Qt::NoFocus);
}

// A grid of a detail table with the hint of every detail grid.
TZRBDBGrid* RejillaDetalle(QWidget* Padre, const char* Nombre, TZRBDataSource* Fuente,
                           const QList<fw::ui::TColumn>& Columnas)
{
    // The caller's parent is a starting point: when a grid is later added to the layout of a group
    // box, Qt moves it under that box.
    auto* g = new TZRBDBGrid(Padre);
    g->setObjectName(QLatin1String(Nombre));
    g->SetDataSource(Fuente);
    // Selection goes cell by cell, not by whole row. The column list below fixes the index of each
    // column, and LlenarListas relies on it when it sets pick lists on column 0.
    g->setSelectionBehavior(QAbstractItemView::SelectItems);
    g->setToolTip(QStringLiteral("Pulsar FLECHA ABAJO para agregar registros aquí"));
    g->SetColumns(Columnas);
    return g;
}

} // namespace tfAlmaArtiPaginas

using paginasFicha::NuevaPagina;
using tfAlmaArtiPaginas::RejillaDetalle;
using tfAlmaArtiPaginas::SoloLectura;

// Builds one horizontal row with the code, its search button and the description, and appends it
// to the client layout. Since it is appended, its height on the form depends on when this runs in
// relation to whatever else is added to that layout. Both edits show the current record of
// DataSource1.
void TfALMAARTI::CrearCabecera()
{
    auto* fila = new QHBoxLayout();
    EditCodigo = new fw::ui::TDBEdit(AreaCliente());
    EditCodigo->setObjectName(QStringLiteral("EditCodigo"));
    EditCodigo->SetDataSource(DataSource1);
    EditCodigo->SetDataField(QStringLiteral("Codigo"));
    EditDescripcion = new fw::ui::TDBEdit(AreaCliente());
    EditDescripcion->setObjectName(QStringLiteral("EditDescripcion"));
    EditDescripcion->SetDataSource(DataSource1);
    EditDescripcion->SetDataField(QStringLiteral("Descripcion"));
    pbBuscar_BusquedaEspecial = new QToolButton(AreaCliente());
    pbBuscar_BusquedaEspecial->setObjectName(QStringLiteral("pbBuscar_BusquedaEspecial"));
    pbBuscar_BusquedaEspecial->setToolTip(QStringLiteral("Buscar el artículo por cualquier código (Ctrl+B)"));
    pbBuscar_BusquedaEspecial->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    // The shortcut presses the button, so Ctrl+B and the mouse both go through the clicked
    // connection below. QAbstractButton::setText replaces the shortcut with the one found in the
    // text, or clears it, so a caption added later would have to be set before this line.
    pbBuscar_BusquedaEspecial->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
    // The lambda drops the bool that clicked carries and passes the button as the sender the
    // handler expects. Giving this as the context object ends the connection when the form is
    // destroyed.
    connect(pbBuscar_BusquedaEspecial, &QToolButton::clicked, this,
            [this] { pbBuscar_BusquedaEspecialClick(pbBuscar_BusquedaEspecial); });
    auto* etiquetaCodigo = new QLabel(QStringLiteral("Código"), AreaCliente());
    etiquetaCodigo->setBuddy(EditCodigo);
    fila->addWidget(etiquetaCodigo);
    fila->addWidget(EditCodigo);
    fila->addWidget(pbBuscar_BusquedaEspecial);
    fila->addWidget(new QLabel(QStringLiteral("Descripción"), AreaCliente()));
    // Stretch 1 against 0 for the rest: when the form widens, the description takes the extra
    // width while the code box and button keep their size.
    fila->addWidget(EditDescripcion, 1);
    DisposicionCliente()->addLayout(fila);
}

// Works in two passes: first the controls are created and tied to a field, then they are placed in
// the page grid. Qt's default Tab order follows creation, not position, so reordering the first
// pass changes how the keyboard moves, while reordering the second does not. NuevaPagina has to
// come first because TabGeneral is used as a parent right after it.
void TfALMAARTI::CrearPaginaGeneral()
{
    auto p = NuevaPagina(PageControl1, TabGeneral, "TabGeneral", QStringLiteral("General"), DataSource1);
    // Enlazar takes a control made here and gives it an object name and a field, in that order;
    // Edit and Check take the same two names and return the control themselves. The field names
    // must match columns of the table behind DataSource1.
    MemoDescripcionAmpliada =
        p.Enlazar(new fw::ui::TDBMemo(TabGeneral), "MemoDescripcionAmpliada", "DescripcionAmpliada");
    // The height cap keeps the memo to a few lines, so that the spare height of the page goes to
    // row 8, where the grid and the photograph are.
    MemoDescripcionAmpliada->setMaximumHeight(70);
    EditCodigoAlternativo = p.Edit("EditCodigoAlternativo", "CodigoAlternativo");
    EditCodigoEAN = p.Edit("EditCodigoEAN", "CodigoEAN");
    EditUbicacion = p.Edit("EditUbicacion", "Ubicacion");
    EditNumeroPlano = p.Edit("EditNumeroPlano", "NumeroPlano");
    MemoCodigoGama = p.Enlazar(new fw::ui::TDBMemo(TabGeneral), "MemoCodigoGama", "CodigoGama");
    MemoCodigoGama->setMaximumHeight(60);
    EditVersion = p.Edit("EditVersion", "Version");
    CheckEmitirCertificadoCalidad =
        p.Check("CheckEmitirCertificadoCalidad", "EmitirCertificadoCalidad", QStringLiteral("Certificado Calidad"));
    CheckTraspasoConsignacion =
        p.Check("CheckTraspasoConsignacion", "TraspasoConsignacion", QStringLiteral("Traspaso Consignación"));
    CheckMontajeAutomatico =
        p.Check("CheckMontajeAutomatico", "MontajeAutomatico", QStringLiteral("Montaje Automático"));
    CheckHomologable = p.Check("CheckHomologable", "Homologable", QStringLiteral("Homologable"));
    ComboComportamiento = p.Enlazar(new fw::ui::TDBComboBox(TabGeneral), "ComboComportamiento", "Comportamiento");
    // The blank first entry lets the user choose no behaviour at all, next to the two named ones.
    ComboComportamiento->SetItems({QString(), QStringLiteral("Sin Movimientos"), QStringLiteral("Sin Stock")});
    EditTipoFuncionContable = p.Edit("EditTipoFuncionContable", "TipoFuncionContable");
    EditPaisOrigen = p.Edit("EditPaisOrigen", "PaisOrigen");
    EditCodigoEpigrafe = p.Edit("EditCodigoEpigrafe", "CodigoEpigrafe");
    DBTextGrupoAnalisis1 = p.Enlazar(new fw::ui::TDBText(TabGeneral), "DBTextGrupoAnalisis1", "GrupoAnalisis1");

    // The grid works in pairs of label and control: a pair placed at column 0 takes columns 0 and
    // 1, one placed at column 2 takes 2 and 3. The last argument here widens the control to three
    // columns, so the memo runs from column 1 to column 3.
    p.Poner(QStringLiteral("Descripción Ampliada"), MemoDescripcionAmpliada, 0, 0, 3);
    p.Poner(QStringLiteral("Código Alternativo"), EditCodigoAlternativo, 1, 0);
    p.Poner(QStringLiteral("Código EAN"), EditCodigoEAN, 1, 2);
    p.Poner(QStringLiteral("Ubicación"), EditUbicacion, 2, 0);
    p.Poner(QStringLiteral("Número Plano"), EditNumeroPlano, 2, 2);
    p.Poner(QStringLiteral("Gamas de Control"), MemoCodigoGama, 3, 0);
    p.Poner(QStringLiteral("Versión Actual"), EditVersion, 3, 2);
    // The check boxes share a layout of their own that spans the four columns. Placed straight in
    // the grid, their captions would set the width of the label and edit columns of the other
    // rows.
    auto* checks = new QHBoxLayout();
    for (QWidget* c : std::initializer_list<QWidget*>{CheckEmitirCertificadoCalidad, CheckTraspasoConsignacion,
                                                      CheckMontajeAutomatico, CheckHomologable})
        checks->addWidget(c);
    p.Rejilla->addLayout(checks, 4, 0, 1, 4);
    p.Poner(QStringLiteral("Comportamiento"), ComboComportamiento, 5, 0);
    p.Poner(QStringLiteral("Función Contable"), EditTipoFuncionContable, 5, 2);
    p.Poner(QStringLiteral("País Origen"), EditPaisOrigen, 6, 0);
    p.Poner(QStringLiteral("Código Epígrafe"), EditCodigoEpigrafe, 6, 2);
    p.Poner(QStringLiteral("G.A."), DBTextGrupoAnalisis1, 7, 0);

    DBGridGA = RejillaDetalle(TabGeneral, "DBGridGA", DSGATablas,
                              {Columna("GrupoAnalisis", QStringLiteral("G.A."), 70),
                               Columna("CategoriaGA", QStringLiteral("Categoría"), 110, true),
                               Columna("DescripcionGA", QStringLiteral("Descripción"), 200, true)});
    // The helper that runs the analysis groups gets everything it needs from the form through this
    // struct, whose values are matched by position. The grid must already exist, as its pointer is
    // copied here. The article code is passed as a function, so it is asked for when needed and
    // follows the record on screen, not the one present while the page is built.
    fGruposAnalisis = std::make_unique<paginasFicha::TGruposAnalisisFicha>(
        paginasFicha::TGruposAnalisisFicha::TDatos{
            this, Table1, GATablas, DBGridGA, QStringLiteral("Articulo"), QStringLiteral("Artículos"),
            QStringLiteral("ARTICULO"), [this] { return CodigoArticulo(); },
            [this](const std::function<void()>& Accion) { return Proteger(Accion); }},
        [this] { SeleccionMultipleDeGAClick(SeleccionMultipleDeGA); },
        [this] { CopiarGAsAOtrosRegistrosClick(CopiarGAsAOtrosRegistros); },
        [this] { EliminarGAsEnRegistrosClick(EliminarGAsEnRegistros); });
    // The three lambdas above name these actions before they are assigned. That works because a
    // lambda capturing this reads the member when it runs, and the actions can be triggered only
    // after this block has filled them in. Calling a handler earlier would pass it an action not
    // yet set.
    MenuGA = fGruposAnalisis->Menu();
    SeleccionMultipleDeGA = fGruposAnalisis->SeleccionMultiple();
    CopiarGAsAOtrosRegistros = fGruposAnalisis->Copiar();
    EliminarGAsEnRegistros = fGruposAnalisis->Eliminar();
    // Adding the grid to the layout of the box makes the box its parent in place of the tab. The
    // box then takes row 8, columns 0 and 1, leaving columns 2 and 3 of the same row to the
    // photograph.
    auto* cajaGA = new QGroupBox(QStringLiteral("Grupos de Análisis"), TabGeneral);
    (new QVBoxLayout(cajaGA))->addWidget(DBGridGA);
    p.Colocar(cajaGA, 8, 0, 1, 2);

    // The panel, its image, menu and two actions come back together in one struct and are copied
    // to members so that the rest of the form can reach them. Files handed to the callback go on
    // to SoltarArchivos.
    const paginasFicha::TPanelFoto foto = paginasFicha::CrearPanelFoto(
        this, TabGeneral, "Foto", [this](const QStringList& Archivos) { SoltarArchivos(Archivos); });
    PanelFoto = foto.Panel;
    Foto = foto.Imagen;
    MenuFoto = foto.Menu;
    Examinar1 = foto.Examinar;
    BorrarlaImgen1 = foto.Borrar;
    connect(Examinar1, &QAction::triggered, this, [this] { Examinar1Click(Examinar1); });
    connect(BorrarlaImgen1, &QAction::triggered, this, [this] { BorrarlaImgen1Click(BorrarlaImgen1); });
    auto* cajaFoto = new QGroupBox(QStringLiteral("Fotografía Principal"), TabGeneral);
    (new QVBoxLayout(cajaFoto))->addWidget(PanelFoto);
    p.Colocar(cajaFoto, 8, 2, 1, 2);
    // Row 8 is the one row with stretch, so extra height goes to the grid and photograph boxes.
    // Columns 1 and 3 share extra width equally, which leaves the label columns 0 and 2 narrow.
    p.Rejilla->setRowStretch(8, 1);
    p.Rejilla->setColumnStretch(1, 1);
    p.Rejilla->setColumnStretch(3, 1);

    // The list type is spelled out because an edit and a memo have different pointer types and a
    // plain braced list could not settle on one. The lambda captures c by value: by reference it
    // would point to a loop variable long gone when the double click arrives.
    for (QWidget* c : std::initializer_list<QWidget*>{EditUbicacion, MemoCodigoGama})
        pantallasAlmacen::AlDobleClic(c, [this, c] { BuscarDatosDBEdit(c); });
}

// Codes are typed on the left and their names shown on the right: the edits hold the account,
// customer or supplier code, and the TDBText beside each one displays a separate field with the
// title. The grid below works on its own data source, DSEcoArticulo, not on the article record.
void TfALMAARTI::CrearPaginaComercial()
{
    auto p = NuevaPagina(PageControl1, TabComercial, "TabComercial", QStringLiteral("Comercial"), DataSource1);
    // One list serves both VAT combos, so the normal and the alternative type offer the same
    // values. Unlike the combos filled in LlenarListas, it has no blank entry.
    const QStringList tipos{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                            QStringLiteral("5")};
    ComboTipoIVA = p.Enlazar(new fw::ui::TDBComboBox(TabComercial), "ComboTipoIVA", "TipoIVA");
    ComboTipoIVA->SetItems(tipos);
    ComboTipoIVAAlternativo =
        p.Enlazar(new fw::ui::TDBComboBox(TabComercial), "ComboTipoIVAAlternativo", "TipoIVAAlternativo");
    ComboTipoIVAAlternativo->SetItems(tipos);
    EditCuentaVentas = p.Edit("EditCuentaVentas", "CuentaVentas");
    EditCuentaCompras = p.Edit("EditCuentaCompras", "CuentaCompras");
    DBTextTituloCuentaVentas =
        p.Enlazar(new fw::ui::TDBText(TabComercial), "DBTextTituloCuentaVentas", "TituloCuentaVentas");
    DBTextTituloCuentaCompras =
        p.Enlazar(new fw::ui::TDBText(TabComercial), "DBTextTituloCuentaCompras", "TituloCuentaCompras");
    EditCodigoCliente = p.Edit("EditCodigoCliente", "CodigoCliente");
    EditCodigoProveedor = p.Edit("EditCodigoProveedor", "CodigoProveedor");
    DBTextNombreCliente = p.Enlazar(new fw::ui::TDBText(TabComercial), "DBTextNombreCliente", "NombreClienteHabitual");
    DBTextNombreProveedor =
        p.Enlazar(new fw::ui::TDBText(TabComercial), "DBTextNombreProveedor", "NombreProveedorHabitual");
    p.Poner(QStringLiteral("Tipo IVA"), ComboTipoIVA, 0, 0);
    p.Poner(QStringLiteral("Tipo IVA Alternativo"), ComboTipoIVAAlternativo, 0, 2);
    p.Poner(QStringLiteral("Cuenta Ventas"), EditCuentaVentas, 1, 0);
    // Colocar places a control without a label, given row, column, row span and column span. Here
    // 1, 2, 1, 2 means row 1, columns 2 and 3, right beside the account pair that fills columns 0
    // and 1.
    p.Colocar(DBTextTituloCuentaVentas, 1, 2, 1, 2);
    p.Poner(QStringLiteral("Cuenta Compras"), EditCuentaCompras, 2, 0);
    p.Colocar(DBTextTituloCuentaCompras, 2, 2, 1, 2);
    p.Poner(QStringLiteral("Cliente Habitual"), EditCodigoCliente, 3, 0);
    p.Colocar(DBTextNombreCliente, 3, 2, 1, 2);
    p.Poner(QStringLiteral("Proveedor Habitual"), EditCodigoProveedor, 4, 0);
    p.Colocar(DBTextNombreProveedor, 4, 2, 1, 2);

    DBArticuloEco = RejillaDetalle(TabComercial, "DBArticuloEco", DSEcoArticulo,
                                   {Columna("CodigoArticuloEco", QStringLiteral("Artículo"), 120),
                                    Columna("DescripcionArticuloEco", QStringLiteral("Descripción"), 200, true),
                                    Columna("Factor", QStringLiteral("Factor ó Peso"), 90),
                                    Columna("PrecioArticuloEco", QStringLiteral("Precio"), 90, true)});
    auto* caja = new QGroupBox(QStringLiteral("Artículos Impuesto Ecológico"), TabComercial);
    (new QVBoxLayout(caja))->addWidget(DBArticuloEco);
    p.Colocar(caja, 5, 0, 1, 4);
    // Row 5 holds the grid and takes the spare height. Column 3 alone stretches, so extra width
    // goes to the account titles and names while the code boxes stay compact.
    p.Rejilla->setRowStretch(5, 1);
    p.Rejilla->setColumnStretch(3, 1);
    // These four fields hold codes kept elsewhere, so a double click on one opens its search.
    // BuscarDatosDBEdit receives the control itself and has to tell from it which search is meant.
    for (QWidget* c :
         std::initializer_list<QWidget*>{EditCuentaVentas, EditCuentaCompras, EditCodigoCliente, EditCodigoProveedor})
        pantallasAlmacen::AlDobleClic(c, [this, c] { BuscarDatosDBEdit(c); });
}

// Puts the article's own prices, discounts and commission at the top, bound to DataSource1, and
// the sale rates below in a grid over DSTarifa. The average price and the last purchase price are
// shown but cannot be typed.
void TfALMAARTI::CrearPaginaPrecios()
{
    auto p = NuevaPagina(PageControl1, TabPrecios, "TabPrecios", QStringLiteral("Precios"), DataSource1);
    EditPrecioMedio = p.Edit("EditPrecioMedio", "PrecioMedio");
    // Both calls are needed: setReadOnly blocks typing, while SoloLectura changes just the colour
    // and the focus.
    EditPrecioMedio->setReadOnly(true);
    SoloLectura(EditPrecioMedio);
    EditPrecioStandard = p.Edit("EditPrecioStandard", "PrecioStandard");
    EditPrecioCompra = p.Edit("EditPrecioCompra", "PrecioCompra");
    EditUltimoPrecioCompra = p.Edit("EditUltimoPrecioCompra", "UltimoPrecioCompra");
    EditUltimoPrecioCompra->setReadOnly(true);
    SoloLectura(EditUltimoPrecioCompra);
    EditDtoLinea1 = p.Edit("EditDtoLinea1", "DtoLinea1");
    EditDtoLinea2 = p.Edit("EditDtoLinea2", "DtoLinea2");
    EditDtoLinea3 = p.Edit("EditDtoLinea3", "DtoLinea3");
    ComboTipoComision = p.Enlazar(new fw::ui::TDBComboBox(TabPrecios), "ComboTipoComision", "TipoComision");
    // Editable, so the user can type a commission type that the drop-down does not offer.
    ComboTipoComision->setEditable(true);
    EditComision = p.Edit("EditComision", "Comision");
    CheckTarifasUdAltVenta = p.Check("CheckTarifasUdAltVenta", "TarifasUdAltVenta",
                                     QStringLiteral("Tarifas en Unidad Alternativa de Venta"));
    p.Poner(QStringLiteral("Precio Medio"), EditPrecioMedio, 0, 0);
    p.Poner(QStringLiteral("Precio Standard"), EditPrecioStandard, 0, 2);
    p.Poner(QStringLiteral("Precio Compra"), EditPrecioCompra, 1, 0);
    p.Poner(QStringLiteral("Último Precio Compra"), EditUltimoPrecioCompra, 1, 2);
    p.Poner(QStringLiteral("Dto. 1"), EditDtoLinea1, 2, 0);
    p.Poner(QStringLiteral("Dto. 2"), EditDtoLinea2, 2, 2);
    p.Poner(QStringLiteral("Dto. 3"), EditDtoLinea3, 3, 0);
    p.Poner(QStringLiteral("Tipo Comisión"), ComboTipoComision, 4, 0);
    p.Poner(QStringLiteral("Comisión"), EditComision, 4, 2);
    p.Colocar(CheckTarifasUdAltVenta, 5, 0, 1, 4);
    // The pick lists below are attached by position, so the order here matters: 3 is RedondeoA, 4
    // is AplicarIVA and 5 is RecalculoTarifaAuto. A column inserted before them would shift the
    // lists onto the wrong fields unless the indexes are changed too.
    QList<fw::ui::TColumn> columnas{Columna("NumeroTarifa", QStringLiteral("Nº Tarifa"), 70),
                                    Columna("Precio", QStringLiteral("Precio Venta"), 100),
                                    Columna("PorcentajeMargen", QStringLiteral("% Margen"), 80),
                                    Columna("RedondeoA", QStringLiteral("Redondeo A"), 80),
                                    Columna("AplicarIVA", QStringLiteral("Aplicar IVA"), 70),
                                    Columna("RecalculoTarifaAuto", QStringLiteral("Auto"), 50),
                                    Columna("DesdeFecha", QStringLiteral("Desde Fecha"), 90),
                                    Columna("HastaFecha", QStringLiteral("Hasta Fecha"), 90)};
    // Adds the seven entries "0" to "6", both ends included. The lists are completed before
    // RejillaDetalle passes the columns to the grid.
    for (int i = 0; i <= 6; ++i)
        columnas[3].PickList << QString::number(i);
    columnas[4].PickList = {QStringLiteral("SI"), QStringLiteral("NO")};
    // This column takes a third value besides yes and no, so it cannot share the list of the
    // column before it.
    columnas[5].PickList = {QStringLiteral("SI"), QStringLiteral("NO"), QStringLiteral("I")};
    DBGridTarifa = RejillaDetalle(TabPrecios, "DBGridTarifa", DSTarifa, columnas);
    p.Colocar(DBGridTarifa, 6, 0, 1, 4);
    p.Rejilla->setRowStretch(6, 1);
    p.Rejilla->setColumnStretch(3, 1);
}

// Mixes two kinds of box. Limits, units and stock are bound to fields of the article and follow
// the record by themselves. The last inventory date and the PanelStock matrix are plain QLineEdits
// with no field, so their text has to be set by code whenever the article changes.
void TfALMAARTI::CrearPaginaStocks()
{
    auto p = NuevaPagina(PageControl1, TabStocks, "TabStocks", QStringLiteral("Stocks"), DataSource1);
    QWidget* pg = TabStocks;
    EditStockMinimo = p.Edit("EditStockMinimo", "StockMinimo");
    EditPuntoPedido = p.Edit("EditPuntoPedido", "PuntoPedido");
    EditStockMaximo = p.Edit("EditStockMaximo", "StockMaximo");
    EditLoteOptimo = p.Edit("EditLoteOptimo", "LoteOptimo");
    EditLoteMinimo = p.Edit("EditLoteMinimo", "LoteMinimo");
    EditPorcentajeDefectuosas = p.Edit("EditPorcentajeDefectuosas", "PorcentajeDefectuosas");
    EditPeriodoSuministro = p.Edit("EditPeriodoSuministro", "PeriodoSuministro");
    EditCantidadMinimaEnvio = p.Edit("EditCantidadMinimaEnvio", "CantidadMinimaEnvio");
    ComboUnidadMedida = p.Enlazar(new fw::ui::TDBComboBox(pg), "ComboUnidadMedida", "UnidadMedida");
    ComboUnidadAlternativaCompra =
        p.Enlazar(new fw::ui::TDBComboBox(pg), "ComboUnidadAlternativaCompra", "UnidadAlternativaCompra");
    ComboUnidadAlternativaVenta =
        p.Enlazar(new fw::ui::TDBComboBox(pg), "ComboUnidadAlternativaVenta", "UnidadAlternativaVenta");
    // LlenarListas offers in these combos the units taken from the ARTICULO table. Being editable
    // lets the user enter a unit that no article has yet.
    for (fw::ui::TDBComboBox* c : {ComboUnidadMedida, ComboUnidadAlternativaCompra, ComboUnidadAlternativaVenta})
        c->setEditable(true);
    EditFactorConversionCompra = p.Edit("EditFactorConversionCompra", "FactorConversionCompra");
    EditFactorConversionVenta = p.Edit("EditFactorConversionVenta", "FactorConversionVenta");
    EditFechaUltimoMovimiento = p.Edit("EditFechaUltimoMovimiento", "FechaUltimoMovimiento");
    // Made by hand instead of with p.Edit because no field is bound to it; it therefore needs its
    // object name set here as well.
    EditFechaUltimoInventario = new QLineEdit(pg);
    EditFechaUltimoInventario->setObjectName(QStringLiteral("EditFechaUltimoInventario"));
    EditStockExistencias = p.Edit("EditStockExistencias", "StockExistencias");
    EditStockExistenciasAltCompra = p.Edit("EditStockExistenciasAltCompra", "StockExistenciasAltCompra");
    EditStockExistenciasAltVenta = p.Edit("EditStockExistenciasAltVenta", "StockExistenciasAltVenta");
    // The common base QLineEdit lets the bound edits and the plain one go through the same loop.
    // All five are results, not input, so each is locked as well as coloured.
    for (QLineEdit* e :
         std::initializer_list<QLineEdit*>{EditFechaUltimoMovimiento, EditFechaUltimoInventario, EditStockExistencias,
                                           EditStockExistenciasAltCompra, EditStockExistenciasAltVenta}) {
        e->setReadOnly(true);
        SoloLectura(e);
    }
    p.Poner(QStringLiteral("Stock Mínimo"), EditStockMinimo, 0, 0);
    p.Poner(QStringLiteral("Punto Pedido"), EditPuntoPedido, 0, 2);
    p.Poner(QStringLiteral("Stock Máximo"), EditStockMaximo, 0, 4);
    p.Poner(QStringLiteral("Lote Óptimo"), EditLoteOptimo, 1, 0);
    p.Poner(QStringLiteral("Lote Mínimo"), EditLoteMinimo, 1, 2);
    p.Poner(QStringLiteral("% Defectuosas"), EditPorcentajeDefectuosas, 1, 4);
    p.Poner(QStringLiteral("Periodo Suministro"), EditPeriodoSuministro, 2, 0);
    p.Poner(QStringLiteral("Cant. Mínima Envío"), EditCantidadMinimaEnvio, 2, 2);
    p.Poner(QStringLiteral("Unidad Medida"), ComboUnidadMedida, 3, 0);
    p.Poner(QStringLiteral("Ud. Alt. Compra"), ComboUnidadAlternativaCompra, 3, 2);
    p.Poner(QStringLiteral("Factor Compra"), EditFactorConversionCompra, 3, 4);
    // Row 4 starts at column 2, leaving 0 and 1 empty, so that the sale unit and its factor fall
    // right under the purchase unit and its factor.
    p.Poner(QStringLiteral("Ud. Alt. Venta"), ComboUnidadAlternativaVenta, 4, 2);
    p.Poner(QStringLiteral("Factor Venta"), EditFactorConversionVenta, 4, 4);
    p.Poner(QStringLiteral("Último Movimiento"), EditFechaUltimoMovimiento, 5, 0);
    p.Poner(QStringLiteral("Último Inventario"), EditFechaUltimoInventario, 5, 2);

    // The figures in each unit: stock, then the pending panels.
    const QString unidades[NumeroUnidades] = {QStringLiteral("Ud. Medida"), QStringLiteral("Ud. Compra"),
                                              QStringLiteral("Ud. Venta")};
    // The captions, the name parts and the first index of PanelStock run in parallel, as do the
    // units, the suffixes and the second index. A new figure or unit needs its entry in each
    // matching array at the same position, together with a change to NumeroFiguras or
    // NumeroUnidades.
    const QString figuras[NumeroFiguras] = {QStringLiteral("Pte. Enviar"), QStringLiteral("Pte. Recibir"),
                                            QStringLiteral("Reservado"), QStringLiteral("Pte. Fabricar"),
                                            QStringLiteral("Disponible")};
    const char* nombres[NumeroFiguras] = {"PteEnviar", "PteRecibir", "Reservado", "PteFabricar", "Disponible"};
    const char* sufijos[NumeroUnidades] = {"Medida", "Compra", "Venta"};
    auto* caja = new QGroupBox(QStringLiteral("Existencias"), pg);
    // Layout of the box: row 0 has the unit headings, row 1 the stock, and the figures start at
    // row 2. Column 0 is for captions, which is why unit u goes to column u + 1 and figure f to
    // row f + 2.
    auto* rejilla = new QGridLayout(caja);
    rejilla->addWidget(new QLabel(QStringLiteral("Existencias"), caja), 1, 0);
    fw::ui::TDBEdit* stocks[NumeroUnidades] = {EditStockExistencias, EditStockExistenciasAltCompra,
                                               EditStockExistenciasAltVenta};
    for (int u = 0; u < NumeroUnidades; ++u) {
        rejilla->addWidget(new QLabel(unidades[u], caja), 0, u + 1);
        // These edits were created on the tab; adding them to this layout moves them into the box.
        // Their binding to the article's fields is not affected by the new parent.
        rejilla->addWidget(stocks[u], 1, u + 1);
    }
    for (int f = 0; f < NumeroFiguras; ++f) {
        rejilla->addWidget(new QLabel(figuras[f], caja), f + 2, 0);
        for (int u = 0; u < NumeroUnidades; ++u) {
            auto* panel = new QLineEdit(caja);
            // The name joins the figure and the unit. For f = 0 and u = 1 it gives
            // "PanelPteEnviarCompra", placed at row 2, column 2, and kept in PanelStock[0][1].
            panel->setObjectName(QStringLiteral("Panel") + QLatin1String(nombres[f]) + QLatin1String(sufijos[u]));
            panel->setReadOnly(true);
            panel->setAlignment(Qt::AlignRight);
            SoloLectura(panel);
            // The pointer is kept by figure and unit, so the code that writes the amounts can
            // address a box by its two indexes instead of searching for it by name.
            PanelStock[f][u] = panel;
            rejilla->addWidget(panel, f + 2, u + 1);
        }
    }
    p.Colocar(caja, 6, 0, 1, 6);
    // Row 7 is empty: giving it the stretch makes it absorb the spare height and keeps the rows
    // above packed at the top.
    p.Rejilla->setRowStretch(7, 1);
}

// Lays out packing data in pairs, each container on the left with its quantity on the right. The
// combos are created without entries and get them from LlenarListas, which needs these members to
// be set already.
void TfALMAARTI::CrearPaginaEmpaque()
{
    auto p = NuevaPagina(PageControl1, TabEmpaque, "TabEmpaque", QStringLiteral("Empaque"), DataSource1);
    QWidget* pg = TabEmpaque;
    ComboCodigoEnvase = p.Enlazar(new fw::ui::TDBComboBox(pg), "ComboCodigoEnvase", "CodigoEnvase");
    EditCantidadPorEnvase = p.Edit("EditCantidadPorEnvase", "CantidadPorEnvase");
    ComboCodigoEnvaseContenedor =
        p.Enlazar(new fw::ui::TDBComboBox(pg), "ComboCodigoEnvaseContenedor", "CodigoEnvaseContenedor");
    EditCantidadEnvasesContenedor = p.Edit("EditCantidadEnvasesContenedor", "CantidadEnvasesContenedor");
    ComboCodigoEnvaseInterno =
        p.Enlazar(new fw::ui::TDBComboBox(pg), "ComboCodigoEnvaseInterno", "CodigoEnvaseInterno");
    EditCantidadPorEnvaseInterno = p.Edit("EditCantidadPorEnvaseInterno", "CantidadPorEnvaseInterno");
    ComboCodigoMercancia = p.Enlazar(new fw::ui::TDBComboBox(pg), "ComboCodigoMercancia", "CodigoMercancia");
    EditMasaNeta = p.Edit("EditMasaNeta", "MasaNeta");
    EditCalidadConcertada = p.Edit("EditCalidadConcertada", "CalidadConcertada");
    CheckConEtiquetaArticulo =
        p.Check("CheckConEtiquetaArticulo", "ConEtiquetaArticulo", QStringLiteral("Etiqueta de Artículo"));
    p.Poner(QStringLiteral("Envase Habitual"), ComboCodigoEnvase, 0, 0);
    p.Poner(QStringLiteral("Cantidad por Envase"), EditCantidadPorEnvase, 0, 2);
    p.Poner(QStringLiteral("Envase Contenedor"), ComboCodigoEnvaseContenedor, 1, 0);
    p.Poner(QStringLiteral("Envases por Contenedor"), EditCantidadEnvasesContenedor, 1, 2);
    p.Poner(QStringLiteral("Envase Interno"), ComboCodigoEnvaseInterno, 2, 0);
    p.Poner(QStringLiteral("Cantidad por Envase Interno"), EditCantidadPorEnvaseInterno, 2, 2);
    p.Poner(QStringLiteral("Código Mercancía"), ComboCodigoMercancia, 3, 0);
    p.Poner(QStringLiteral("Masa Neta"), EditMasaNeta, 3, 2);
    p.Poner(QStringLiteral("Calidad Concertada"), EditCalidadConcertada, 4, 0);
    p.Colocar(CheckConEtiquetaArticulo, 4, 2, 1, 2);
    // An empty row takes the spare height, as there is no grid or memo here that could make use of
    // it.
    p.Rejilla->setRowStretch(5, 1);
}

// Two different warehouse codes meet on this page. The combo edits CodigoAlmacen of the article
// itself through DataSource1, while the grid edits the rows of DSAlmacen, one field of which has
// the same name. Likewise, the minimum, maximum and order point in the grid belong to those rows,
// not to the article fields on the stock page.
void TfALMAARTI::CrearPaginaAlmacenes()
{
    auto p = NuevaPagina(PageControl1, TabAlmacenes, "TabAlmacenes", QStringLiteral("Almacenes"), DataSource1);
    ComboCodigoAlmacen = p.Enlazar(new fw::ui::TDBComboBox(TabAlmacenes), "ComboCodigoAlmacen", "CodigoAlmacen");
    p.Poner(QStringLiteral("Almacén Producción"), ComboCodigoAlmacen, 0, 0);
    // CodigoAlmacen must remain the first column: LlenarListas puts the list of warehouses on
    // column 0 without looking at its name.
    DBGridAlmacenes = RejillaDetalle(
        TabAlmacenes, "DBGridAlmacenes", DSAlmacen,
        {Columna("CodigoAlmacen", QStringLiteral("AL"), 50), Columna("Ubicacion", QStringLiteral("Ubicación"), 100),
         Columna("StockExistencias", QStringLiteral("Existencias"), 90, true),
         Columna("StockMinimo", QStringLiteral("S.Mínimo"), 80), Columna("PuntoPedido", QStringLiteral("P.Pedido"), 80),
         Columna("StockMaximo", QStringLiteral("S.Máximo"), 80),
         Columna("LoteMinimo", QStringLiteral("Lote Mínimo"), 80),
         Columna("LoteOptimo", QStringLiteral("Lote Óptimo"), 80)});
    // The form is the menu's parent and deletes it; the grid is just told to use it. The action is
    // kept in a member because the handler receives it as its sender.
    MenuAlmacenes = new QMenu(this);
    MenuAlmacenes->setObjectName(QStringLiteral("MenuAlmacenes"));
    VerDetalleLotesAlmacen = MenuAlmacenes->addAction(QStringLiteral("&Ver Detalle de Lotes en el Almacén"));
    VerDetalleLotesAlmacen->setObjectName(QStringLiteral("VerDetalleLotesAlmacen"));
    connect(VerDetalleLotesAlmacen, &QAction::triggered, this,
            [this] { VerDetalleLotesAlmacenClick(VerDetalleLotesAlmacen); });
    DBGridAlmacenes->SetPopupMenu(MenuAlmacenes);
    p.Colocar(DBGridAlmacenes, 1, 0, 1, 4);
    p.Rejilla->setRowStretch(1, 1);
    p.Rejilla->setColumnStretch(3, 1);
}

// Adds three tabs in a row. Tabs appear in the order they are added, so moving a block here, or
// calling the page methods in another order, changes both the order on screen and the index of
// each tab.
void TfALMAARTI::CrearPaginasLotesVersiones()
{
    auto l = NuevaPagina(PageControl1, TabLotes, "TabLotes", QStringLiteral("Lotes/N.Serie"), DataSource1);
    CheckControlNumerosSerie =
        l.Check("CheckControlNumerosSerie", "ControlNumerosSerie", QStringLiteral("Control de Números de Serie"));
    // Qt emits clicked when the user operates the box, but not when code changes its state with
    // setChecked. The titles are therefore refreshed here for a user's change only; moving to
    // another article needs its own call to ActualizarTitulosLotes.
    connect(CheckControlNumerosSerie, &QCheckBox::clicked, this, [this] { ActualizarTitulosLotes(); });
    EditDiasCaducidad = l.Edit("EditDiasCaducidad", "DiasCaducidad");
    l.Colocar(CheckControlNumerosSerie, 0, 0, 1, 2);
    l.Poner(QStringLiteral("Días Caducidad"), EditDiasCaducidad, 1, 0);
    // Row 2 and column 3 are both empty and take the spare room, which keeps the two controls in
    // the top left corner.
    l.Rejilla->setRowStretch(2, 1);
    l.Rejilla->setColumnStretch(3, 1);

    auto v = NuevaPagina(PageControl1, TabVersiones, "TabVersiones", QStringLiteral("Versiones"), DataSource1);
    MemoOtrasVersiones = v.Enlazar(new fw::ui::TDBMemo(TabVersiones), "MemoOtrasVersiones", "OtrasVersiones");
    v.Poner(QStringLiteral("Otras Versiones"), MemoOtrasVersiones, 0, 0);
    v.Rejilla->setRowStretch(0, 1);

    // A bare widget without layout or controls. Code that fills this tab has to give it a layout,
    // or position its contents by itself.
    TabAlmacenLote = new QWidget(PageControl1);
    TabAlmacenLote->setObjectName(QStringLiteral("TabAlmacenLote"));
    PageControl1->addTab(TabAlmacenLote, QStringLiteral("Alm./Lote"));
}

// One grid fills the page, with a row for each language of the article in DSDescArticulo. The long
// description does not fit in a cell, so its column is reduced to a button that hands over to
// DBGridDescArticuloEditButtonClick.
void TfALMAARTI::CrearPaginaIdiomas()
{
    auto p = NuevaPagina(PageControl1, TabIdiomas, "TabIdiomas", QStringLiteral("Idiomas"), DataSource1);
    // The language has to stay in column 0, because LlenarListas sets its pick list by that index.
    fw::ui::TColumn idioma = Columna("Idioma", QStringLiteral("Idioma"), 110);
    fw::ui::TColumn ampliada = Columna("DescripcionAmpliada", QStringLiteral("..."), 30);
    ampliada.ButtonStyle = fw::ui::TColumnButtonStyle::cbsEllipsis;
    DBGridDescArticulo = RejillaDetalle(TabIdiomas, "DBGridDescArticulo", DSDescArticulo,
                                        {idioma, Columna("Descripcion", QStringLiteral("Descripción"), 260), ampliada});
    // OnEditButtonClick is a member that holds one function, not a signal: assigning it again
    // replaces this handler instead of adding a second one.
    DBGridDescArticulo->OnEditButtonClick = [this](fw::ui::TDBGrid&) {
        DBGridDescArticuloEditButtonClick(DBGridDescArticulo);
    };
    p.Colocar(DBGridDescArticulo, 0, 0);
}

// A single memo without a label takes the whole page. Its text is a field of the article record,
// so it is edited and saved with the rest of that record.
void TfALMAARTI::CrearPaginaAvisos()
{
    auto p = NuevaPagina(PageControl1, TabAvisos, "TabAvisos", QStringLiteral("Avisos"), DataSource1);
    MemoTextoAviso = p.Enlazar(new fw::ui::TDBMemo(TabAvisos), "MemoTextoAviso", "TextoAviso");
    p.Colocar(MemoTextoAviso, 0, 0);
}

void TfALMAARTI::CrearPaginaPlanificacion()
{
    auto p =
        NuevaPagina(PageControl1, TabPlanificacion, "TabPlanificacion", QStringLiteral("Planificación"), DataSource1);
    DBGridEqArticulo = RejillaDetalle(TabPlanificacion, "DBGridEqArticulo", DSEqArticulo,
                                      {Columna("OrdenPreferencia", QStringLiteral("Orden"), 60),
                                       Columna("CodigoArticuloEq", QStringLiteral("Artículo Equivalente"), 150),
                                       Columna("DescripcionArticuloEq", QStringLiteral("Descripción"), 260, true)});
    auto* caja =
        new QGroupBox(QStringLiteral("Artículos Equivalentes (para Planificación de Materiales)"), TabPlanificacion);
    (new QVBoxLayout(caja))->addWidget(DBGridEqArticulo);
    p.Colocar(caja, 0, 0);
    // The signal's index is dropped, so the handler gets just the grid and has to work out the
    // chosen row from the grid or its data.
    connect(DBGridEqArticulo, &QAbstractItemView::doubleClicked, this,
            [this] { DBGridEqArticuloDblClick(DBGridEqArticulo); });
}

void TfALMAARTI::CrearPaginaUbicaciones()
{
    // Like the warehouse and batch tab, this one is created empty; what matters here is that the
    // tab exists and keeps its place in the order.
    TabUbicaciones = new QWidget(PageControl1);
    TabUbicaciones->setObjectName(QStringLiteral("TabUbicaciones"));
    PageControl1->addTab(TabUbicaciones, QStringLiteral("Ubicaciones"));
}

// Besides editing the rows, this grid reacts in three ways: the ellipsis button opens the long
// description, a double click has its own handler, and leaving the code column triggers the check
// of the code. The last one hangs on the grid's selection model, and a view gets a new selection
// model if setModel is called again, so the model must already be in place when the connection is
// made.
void TfALMAARTI::CrearPaginaEspecificaciones()
{
    auto p = NuevaPagina(PageControl1, TabEspecificaciones, "TabEspecificaciones",
                         QStringLiteral("Especificaciones Técnicas"), DataSource1);
    fw::ui::TColumn ampliada = Columna("DescripcionAmpliada", QStringLiteral("..."), 30);
    ampliada.ButtonStyle = fw::ui::TColumnButtonStyle::cbsEllipsis;
    DBGridEspecificaciones = RejillaDetalle(TabEspecificaciones, "DBGridEspecificaciones", DSEspecificaciones,
                                            {Columna("Linea", QStringLiteral("Línea"), 50),
                                             Columna("CodigoEspecificacion", QStringLiteral("Especificación"), 120),
                                             Columna("Descripcion", QStringLiteral("Descripción"), 240), ampliada,
                                             Columna("Valor", QStringLiteral("Valor"), 200)});
    DBGridEspecificaciones->OnEditButtonClick = [this](fw::ui::TDBGrid&) {
        DBGridEspecificacionesEditButtonClick(DBGridEspecificaciones);
    };
    connect(DBGridEspecificaciones, &QAbstractItemView::doubleClicked, this,
            [this] { DBGridEspecificacionesDblClick(DBGridEspecificaciones); });
    // Leaving the code column checks the code and brings its descriptions;
    // leaving any other column leaves what the user typed in it.
    connect(DBGridEspecificaciones->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& Actual, const QModelIndex& Anterior) {
                // Three cases are ignored: no previous cell, as when the grid gets its first
                // current cell; a move within the same column, such as from row 4 to row 5; and a
                // move made while SeleccionandoColumna() is true. Going from column 1 to column 2
                // passes this test, whatever the row.
                if (!Anterior.isValid() || Actual.column() == Anterior.column() || SeleccionandoColumna())
                    return;
                // The column left behind is identified by its field name, not its number, so the
                // columns can be reordered without touching this code. A column may have no field,
                // hence the null test before the name is read.
                const fw::dataset::TField* dejado = DBGridEspecificaciones->CampoDeColumna(Anterior.column());
                if (dejado
                    && dejado->FieldName().compare(QLatin1String("CodigoEspecificacion"), Qt::CaseInsensitive) == 0)
                    DBGridEspecificacionesColExit(DBGridEspecificaciones);
            });
    p.Colocar(DBGridEspecificaciones, 0, 0);
}

// Loads the drop-down entries that come from the database. It uses the grids and combos without
// checking them for null, so it must run after the methods that create the pages. Calling it again
// replaces the lists with current data.
void TfALMAARTI::LlenarListas()
{
    // Without the data module the list stays empty and the language column simply offers nothing.
    // The parameter holds one language per line: a run of line breaks counts as one separator and
    // empty pieces are dropped, so "A\r\n\r\nB\n" gives "A" and "B".
    QStringList idiomas;
    if (MDAlmacen)
        idiomas = preciosAlmacen::ParametroGeneral(MDAlmacen->Conexion(), QStringLiteral("Idiomas"))
                      .split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts);
    // The columns are taken out as a separate list, changed there and handed back; without
    // SetColumns the grid would not see the new pick list. The empty test protects the access to
    // index 0.
    QList<fw::ui::TColumn> columnas = DBGridDescArticulo->Columns();
    if (!columnas.isEmpty()) {
        columnas[0].PickList = idiomas;
        DBGridDescArticulo->SetColumns(columnas);
    }
    // Read once and used twice, for the grid column and for the combo, so both offer the same
    // warehouses.
    const QStringList almacenes =
        pantallasAlmacen::ValoresDistintos(QStringLiteral("NALMACEN"), QStringLiteral("Codigo"));
    QList<fw::ui::TColumn> colAlmacen = DBGridAlmacenes->Columns();
    if (!colAlmacen.isEmpty()) {
        colAlmacen[0].PickList = almacenes;
        DBGridAlmacenes->SetColumns(colAlmacen);
    }
    // The combo gets a blank entry in front so the article can be left without a production
    // warehouse. The grid's list has none, as each of its rows stands for a warehouse.
    ComboCodigoAlmacen->SetItems(QStringList{QString()} + almacenes);
    const QStringList envases = pantallasAlmacen::ValoresDistintos(QStringLiteral("ENVASE"), QStringLiteral("Codigo"));
    // The usual, container and inner packaging are all chosen from the same ENVASE codes, so one
    // query serves the three combos.
    for (fw::ui::TDBComboBox* c : {ComboCodigoEnvase, ComboCodigoEnvaseContenedor, ComboCodigoEnvaseInterno})
        c->SetItems(QStringList{QString()} + envases);
    ComboCodigoMercancia->SetItems(
        QStringList{QString()}
        + pantallasAlmacen::ValoresDistintos(QStringLiteral("MERCNCIA"), QStringLiteral("Codigo")));
    // Pairs each combo with its own column of ARTICULO. The lists are thus separate: a unit used
    // so far just for purchases appears in the purchase combo but not in the sale one.
    const struct {
        fw::ui::TDBComboBox* Combo;
        const char* Campo;
    } unidades[] = {{ComboUnidadMedida, "UnidadMedida"},
                    {ComboUnidadAlternativaCompra, "UnidadAlternativaCompra"},
                    {ComboUnidadAlternativaVenta, "UnidadAlternativaVenta"}};
    for (const auto& u : unidades)
        u.Combo->SetItems(QStringList{QString()}
                          + pantallasAlmacen::ValoresDistintos(QStringLiteral("ARTICULO"), QLatin1String(u.Campo)));
}
