// The equipment master: its pages, their controls and tables, and the
// buttons beside them.
#include "maintenance/TfCALIEQUI.h"

#include "common/masters/PaginasFicha.h"
#include "common/services/Aspecto.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBDataSource.h"
#include "data/TZRBTable.h"
#include "maintenance/PantallasMantenimiento.h"
#include "platform/widgets/TDBCheckBox.h"
#include "platform/widgets/TDBComboBox.h"
#include "platform/widgets/TDBEdit.h"
#include "platform/widgets/TDBMemo.h"
#include "platform/widgets/TDBText.h"

#include <QAbstractItemView>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using fw::dataset::TDataSet;
using fw::dataset::TField;

namespace tfCaliEquiPaginas {

// The look of the boxes the user reads and never types in.
void SoloLecturaEquipo(QWidget* Control)
{
    // Only the background changes, on a copy of the control's own palette. It does not stop
    // typing: the callers set read-only themselves.
    QPalette paleta = Control->palette();
    paleta.setColor(QPalette::Base, GetStyleSystemColor(QPalette::ToolTipBase));
    Control->setPalette(paleta);
}

QToolButton* BotonEquipo(QWidget* Padre, const char* Nombre, const QString& Pista, QStyle::StandardPixmap Icono)
{
    auto* b = new QToolButton(Padre);
    // The name is more than a label: CrearBotones builds the name of the click handler from it.
    b->setObjectName(QLatin1String(Nombre));
    b->setToolTip(Pista);
    b->setStatusTip(Pista);
    // The icon comes from the parent's style, so it follows the look of the platform and no image
    // file is needed.
    b->setIcon(Padre->style()->standardIcon(Icono));
    b->setIconSize(QSize(24, 24));
    b->setAutoRaise(true);
    return b;
}

} // namespace tfCaliEquiPaginas

using pantallasMantenimiento::ColumnaRejilla;

void TfCALIEQUI::CrearPaginaGeneral()
{
    // NuevaPagina comes first because the page it makes, TabGeneral, is the parent of the controls
    // below, and p keeps the grid and the data source they are bound to.
    paginasFicha::TPaginaCampos p =
        paginasFicha::NuevaPagina(PageControl1, TabGeneral, "TabGeneral", QStringLiteral("General"), DataSource1);
    QWidget* pg = TabGeneral;
    // Enlazar gives the control its object name and its field and hands it back; where it stands
    // is settled later by Poner. The order here still counts, as Qt's default tab order follows
    // creation: Valor Adquisición is made after Motivo Baja although it stands one row higher.
    EditCodigoEquipo = p.Enlazar(new fw::ui::TDBEdit(pg), "EditCodigoEquipo", "CodigoEquipo");
    EditDescripcion = p.Enlazar(new fw::ui::TDBEdit(pg), "EditDescripcion", "Descripcion");
    EditNumeroSerie = p.Enlazar(new fw::ui::TDBEdit(pg), "EditNumeroSerie", "NumeroSerie");
    EditMarca = p.Enlazar(new fw::ui::TDBEdit(pg), "EditMarca", "Marca");
    EditModelo = p.Enlazar(new fw::ui::TDBEdit(pg), "EditModelo", "Modelo");
    EditTipo = p.Enlazar(new fw::ui::TDBComboBox(pg), "EditTipo", "Tipo");
    // The list only offers the usual types; being editable, the box also takes a type that is not
    // in it.
    EditTipo->setEditable(true);
    EditTipo->SetItems({QStringLiteral("Maquinaria Movil"), QStringLiteral("Maquinaria Fija"),
                        QStringLiteral("Vehiculo"), QStringLiteral("Instalacion"), QStringLiteral("Centro Proceso"),
                        QStringLiteral("Utillaje"), QStringLiteral("Medidor")});
    EditUbicacion = p.Enlazar(new fw::ui::TDBEdit(pg), "EditUbicacion", "Ubicacion");
    EditReferencia = p.Enlazar(new fw::ui::TDBEdit(pg), "EditReferencia", "Referencia");
    EditFechaAlta = p.Enlazar(new fw::ui::TDBEdit(pg), "EditFechaAlta", "FechaAlta");
    EditFechaAdquisicion = p.Enlazar(new fw::ui::TDBEdit(pg), "EditFechaAdquisicion", "FechaAdquisicion");
    EditFechaModificacion = p.Enlazar(new fw::ui::TDBEdit(pg), "EditFechaModificacion", "FechaModificacion");
    EditFechaBaja = p.Enlazar(new fw::ui::TDBEdit(pg), "EditFechaBaja", "FechaBaja");
    EditMotivoBaja = p.Enlazar(new fw::ui::TDBEdit(pg), "EditMotivoBaja", "MotivoBaja");
    EditValorAdquisicion = p.Enlazar(new fw::ui::TDBEdit(pg), "EditValorAdquisicion", "ValorAdquisicion");
    EditCodigoProveedor = p.Enlazar(new fw::ui::TDBEdit(pg), "EditCodigoProveedor", "CodigoProveedor");
    EditCodigoProceso = p.Enlazar(new fw::ui::TDBEdit(pg), "EditCodigoProceso", "CodigoProceso");
    DBTextDescripcionProceso = p.Enlazar(new fw::ui::TDBText(pg), "DBTextDescripcionProceso", "DescripcionProceso");
    // This box is not bound to a field, so it does not follow the record by itself: its text has
    // to be set by code. Without a focus policy the Tab key and the mouse pass it by.
    MemoProveedor = new QPlainTextEdit(pg);
    MemoProveedor->setObjectName(QStringLiteral("MemoProveedor"));
    MemoProveedor->setReadOnly(true);
    MemoProveedor->setFocusPolicy(Qt::NoFocus);
    MemoProveedor->setMaximumHeight(110);
    tfCaliEquiPaginas::SoloLecturaEquipo(MemoProveedor);

    // Poner takes the row and the column of the label, and the control goes in the next column. So
    // 0 and 2 put the labels in columns 0 and 2 and the edits in 1 and 3, and two fields share a
    // row.
    p.Poner(QStringLiteral("Código Equipo"), EditCodigoEquipo, 0, 0);
    p.Poner(QStringLiteral("Descripción"), EditDescripcion, 0, 2);
    p.Poner(QStringLiteral("Nº Serie"), EditNumeroSerie, 1, 0);
    p.Poner(QStringLiteral("Marca"), EditMarca, 1, 2);
    p.Poner(QStringLiteral("Modelo"), EditModelo, 2, 0);
    p.Poner(QStringLiteral("Tipo"), EditTipo, 2, 2);
    p.Poner(QStringLiteral("Ubicación"), EditUbicacion, 3, 0);
    p.Poner(QStringLiteral("Referencia"), EditReferencia, 3, 2);
    p.Poner(QStringLiteral("Fecha Alta"), EditFechaAlta, 4, 0);
    p.Poner(QStringLiteral("Fecha Adquisición"), EditFechaAdquisicion, 4, 2);
    p.Poner(QStringLiteral("Fecha Modificación"), EditFechaModificacion, 5, 0);
    p.Poner(QStringLiteral("Valor Adquisición"), EditValorAdquisicion, 5, 2);
    p.Poner(QStringLiteral("Fecha Baja"), EditFechaBaja, 6, 0);
    p.Poner(QStringLiteral("Motivo Baja"), EditMotivoBaja, 6, 2);
    p.Poner(QStringLiteral("Centro Proceso"), EditCodigoProceso, 7, 0);
    // Colocar places a control without a label; the last two numbers are the rows and columns it
    // covers. The process description fills columns 2 and 3, beside its code.
    p.Colocar(DBTextDescripcionProceso, 7, 2, 1, 2);
    p.Poner(QStringLiteral("Proveedor"), EditCodigoProveedor, 8, 0);
    // Column 1 puts the supplier's text right under the supplier's code, which Poner left in row
    // 8, column 1.
    p.Colocar(MemoProveedor, 9, 1, 1, 1);

    // The analysis groups of the equipment.
    GATablas = new TZRBTable(this);
    // No filter is set here: GRANTAB is narrowed to the equipment on screen by the range that
    // TrasCambioRegistro sets, which is why that method must run at each change of record.
    GATablas->setObjectName(QStringLiteral("GATablas"));
    GATablas->SetDatabaseName(QStringLiteral("ZRBPDX"));
    GATablas->SetTableName(QStringLiteral("GRANTAB"));
    // Neither field is stored in GRANTAB; GATablasCalcFields has them worked out for the row. They
    // are created before the table opens and before the grid columns name them.
    GATablas->CreateField(QStringLiteral("CategoriaGA"), fw::dataset::TFieldKind::Calculated, fw::db::TColumnKind::Text,
                          30);
    GATablas->CreateField(QStringLiteral("DescripcionGA"), fw::dataset::TFieldKind::Calculated,
                          fw::db::TColumnKind::Text, 100);
    DSGATablas = new TZRBDataSource(this);
    DSGATablas->setObjectName(QStringLiteral("DSGATablas"));
    DSGATablas->SetDataSet(GATablas);
    // Typing in the grid puts the row into edit by itself. The usage and calibration sources have
    // this off, as their rows are only read.
    DSGATablas->AutoEdit = true;
    DBGridGA = new TZRBDBGrid(pg);
    DBGridGA->setObjectName(QStringLiteral("DBGridGA"));
    DBGridGA->SetDataSource(DSGATablas);
    DBGridGA->setSelectionBehavior(QAbstractItemView::SelectItems);
    // The category and description come from the group: only the group is typed.
    fw::ui::TColumn categoria = ColumnaRejilla("CategoriaGA", QStringLiteral("Categoría"), 110);
    categoria.ReadOnly = true;
    fw::ui::TColumn descripcion = ColumnaRejilla("DescripcionGA", QStringLiteral("Descripción"), 200);
    descripcion.ReadOnly = true;
    DBGridGA->SetColumns({ColumnaRejilla("GrupoAnalisis", QStringLiteral("Grupo"), 80), categoria, descripcion});
    // The table and the grid are handed over here, so both must exist by now. The code is passed
    // as a function and not as a value, so the helper gets the equipment on screen at the moment
    // it asks. The last three functions send the menu actions back through the form's own Click
    // methods, which then call the helper: choosing Copiar runs CopiarGAsAOtrosRegistrosClick, and
    // that runs CopiarEnRegistros.
    fGruposAnalisis = std::make_unique<paginasFicha::TGruposAnalisisFicha>(
        paginasFicha::TGruposAnalisisFicha::TDatos{
            this, Table1, GATablas, DBGridGA, QStringLiteral("Equipo"), QStringLiteral("Equipos"),
            QStringLiteral("EQUIPO"), [this] { return CodigoEquipoActual(); },
            [this](const std::function<void()>& Accion) { return Proteger(Accion); }},
        [this] { SeleccionMultipleDeGAClick(SeleccionMultipleDeGA); },
        [this] { CopiarGAsAOtrosRegistrosClick(CopiarGAsAOtrosRegistros); },
        [this] { EliminarGAsEnRegistrosClick(EliminarGAsEnRegistros); });
    // The helper made the menu and its actions; the form only keeps pointers to them. The
    // functions passed above read these pointers when an action fires, not when the helper is
    // built, so setting them afterwards is in time.
    MenuGA = fGruposAnalisis->Menu();
    SeleccionMultipleDeGA = fGruposAnalisis->SeleccionMultiple();
    CopiarGAsAOtrosRegistros = fGruposAnalisis->Copiar();
    EliminarGAsEnRegistros = fGruposAnalisis->Eliminar();
    auto* cajaGA = new QGroupBox(QStringLiteral("Grupos de Análisis"), pg);
    auto* dispGA = new QVBoxLayout(cajaGA);
    dispGA->addWidget(DBGridGA);
    // Three rows high, the box runs beside the supplier's code (row 8), the supplier's text (row
    // 9) and the photograph (row 10).
    p.Colocar(cajaGA, 8, 2, 3, 2);

    // The photograph: dropped files or "Examinar...".
    const paginasFicha::TPanelFoto foto = paginasFicha::CrearPanelFoto(
        this, pg, "ImagenFoto", [this](const QStringList& Archivos) { SoltarArchivos(Archivos); });
    // CargarFoto needs both the panel and the image label: it scales the picture to the size of
    // the first and shows it in the second.
    PanelFoto = foto.Panel;
    ImagenFoto = foto.Imagen;
    MenuFoto = foto.Menu;
    Examinar1 = foto.Examinar;
    BorrarlaImgen1 = foto.Borrar;
    // The triggered signal carries a checked flag and not its sender, so a lambda passes the
    // action on as the Sender the handler expects.
    connect(Examinar1, &QAction::triggered, this, [this] { Examinar1Click(Examinar1); });
    connect(BorrarlaImgen1, &QAction::triggered, this, [this] { BorrarlaImgen1Click(BorrarlaImgen1); });
    auto* cajaFoto = new QGroupBox(QStringLiteral("Fotografía"), pg);
    auto* dispCajaFoto = new QVBoxLayout(cajaFoto);
    dispCajaFoto->addWidget(PanelFoto);
    p.Colocar(cajaFoto, 10, 0, 1, 2);
    // Row 10 takes the spare height, so a taller window enlarges the photograph and the groups and
    // leaves the fields alone. Columns 1 and 3 share the spare width, and the labels keep theirs.
    p.Rejilla->setRowStretch(10, 1);
    p.Rejilla->setColumnStretch(1, 1);
    p.Rejilla->setColumnStretch(3, 1);
}

void TfCALIEQUI::CrearPaginaUso()
{
    paginasFicha::TPaginaCampos p = paginasFicha::NuevaPagina(PageControl1, TabDatosUso, "TabDatosUso",
                                                              QStringLiteral("Datos de Uso"), DataSource1);
    // The two dates are plain edits without a field, as they are not part of the equipment record:
    // RefrescarDatosUso looks them up and writes them as text.
    EditPrimerUso = new QLineEdit(TabDatosUso);
    EditPrimerUso->setObjectName(QStringLiteral("EditPrimerUso"));
    EditUltimoUso = new QLineEdit(TabDatosUso);
    EditUltimoUso->setObjectName(QStringLiteral("EditUltimoUso"));
    for (QLineEdit* fecha : {EditPrimerUso, EditUltimoUso}) {
        fecha->setReadOnly(true);
        fecha->setMaximumWidth(120);
        tfCaliEquiPaginas::SoloLecturaEquipo(fecha);
    }
    p.Poner(QStringLiteral("Primer Uso"), EditPrimerUso, 0, 0);
    p.Poner(QStringLiteral("Último Uso"), EditUltimoUso, 0, 2);
    // Must come before the grid, which needs the DSTemporalUso made in there.
    CrearTablaUso();
    GridUso = new TZRBDBGrid(TabDatosUso);
    GridUso->setObjectName(QStringLiteral("GridUso"));
    GridUso->SetDataSource(DSTemporalUso);
    // What was typed here would not last: RefrescarDatosUso empties the table and fills it again.
    GridUso->ReadOnly = true;
    tfCaliEquiPaginas::SoloLecturaEquipo(GridUso);
    // The first column is the stored unit; the other four show calculated fields and have to carry
    // the names given in CrearTablaUso.
    GridUso->SetColumns({ColumnaRejilla("UnidadMedida", QStringLiteral("Unidad de Medida"), 150),
                         ColumnaRejilla("UsoMantenimiento", QStringLiteral("Uso Mantenimiento"), 130),
                         ColumnaRejilla("UsoProduccion", QStringLiteral("Uso Producción"), 130),
                         ColumnaRejilla("UsoFabricacion", QStringLiteral("Uso Fabricación"), 130),
                         ColumnaRejilla("UsoTotal", QStringLiteral("Uso Total"), 130)});
    // The grid covers the four columns used by the two dates above it, and row 1 takes all the
    // spare height.
    p.Colocar(GridUso, 1, 0, 1, 4);
    p.Rejilla->setRowStretch(1, 1);
    p.Rejilla->setColumnStretch(3, 1);
}

void TfCALIEQUI::CrearTablaUso()
{
    // The table itself is made once the form's tables are open (TrasCrear):
    // until then it has no name and the common opening leaves it alone.
    TemporalUso = new TZRBTable(this);
    TemporalUso->setObjectName(QStringLiteral("TemporalUso"));
    // The same four names are used by TemporalUsoCalcFields to write the values and by GridUso to
    // show them, so a new name has to be changed in all three places. The fields are made by hand
    // because the definition of the temporary table only has the unit.
    for (const char* nombre : {"UsoMantenimiento", "UsoProduccion", "UsoFabricacion", "UsoTotal"}) {
        TField* campo = TemporalUso->CreateField(QLatin1String(nombre), fw::dataset::TFieldKind::Calculated,
                                                 fw::db::TColumnKind::Float);
        // Thousands are grouped and no more than two decimals are shown; the value itself is not
        // rounded, and the total adds the full figures.
        campo->DisplayFormat = QStringLiteral("#,###.##");
        campo->Alignment = Qt::AlignRight;
    }
    DSTemporalUso = new TZRBDataSource(this);
    DSTemporalUso->setObjectName(QStringLiteral("DSTemporalUso"));
    DSTemporalUso->SetDataSet(TemporalUso);
    // The rows come from the usage reports and are not meant to be edited, so a key press must not
    // start an edit.
    DSTemporalUso->AutoEdit = false;
    // Set before the table is ever opened, so that the first rows read already get their totals.
    // The dataset passed in is ignored, since the handler works on TemporalUso itself.
    TemporalUso->OnCalcFields = [this](TDataSet&) { TemporalUsoCalcFields(TemporalUso); };
}

void TfCALIEQUI::CrearPaginaMantenimiento()
{
    paginasFicha::TPaginaCampos p =
        paginasFicha::NuevaPagina(PageControl1, TabDatosMantenimiento, "TabDatosMantenimiento",
                                  QStringLiteral("Datos Mantenimiento"), DataSource1);
    QWidget* pg = TabDatosMantenimiento;
    EditTipoMantenimiento = p.Enlazar(new fw::ui::TDBComboBox(pg), "EditTipoMantenimiento", "TipoMantenimiento");
    // The texts are the values offered for the field, not captions over codes. Unlike EditTipo,
    // this box is not made editable here.
    EditTipoMantenimiento->SetItems(
        {QStringLiteral("Interno"), QStringLiteral("Externo"), QStringLiteral("Interno/Externo")});
    EditIntervaloMantenimiento =
        p.Enlazar(new fw::ui::TDBEdit(pg), "EditIntervaloMantenimiento", "IntervaloMantenimiento");
    EditMtoRealizadoPor = p.Enlazar(new fw::ui::TDBEdit(pg), "EditMtoRealizadoPor", "MtoRealizadoPor");
    MemoDetalleMtoRealizadoPor =
        p.Enlazar(new fw::ui::TDBMemo(pg), "MemoDetalleMtoRealizadoPor", "DetalleMtoRealizadoPor");
    MemoAccesorios = p.Enlazar(new fw::ui::TDBMemo(pg), "MemoAccesorios", "Accesorios");
    p.Poner(QStringLiteral("Tipo Mantenimiento"), EditTipoMantenimiento, 0, 0);
    p.Poner(QStringLiteral("Intervalo Mantenimiento"), EditIntervaloMantenimiento, 0, 2);
    // Column 3 takes the spare width further down, and without a limit this short number would
    // stretch along with it.
    EditIntervaloMantenimiento->setMaximumWidth(100);
    // The final 3 is the number of columns the control covers: with its label in column 0, the
    // edit runs from column 1 to 3, in line with the pair above. The two memos do the same.
    p.Poner(QStringLiteral("Realizado Por"), EditMtoRealizadoPor, 1, 0, 3);
    p.Poner(QStringLiteral("Detalle"), MemoDetalleMtoRealizadoPor, 2, 0, 3);
    p.Poner(QStringLiteral("Accesorios"), MemoAccesorios, 3, 0, 3);
    p.Rejilla->setColumnStretch(3, 1);
}

void TfCALIEQUI::CrearPaginaCalibracion()
{
    // This page has three kinds of control: those bound to the equipment record, a box and a
    // coloured square that code has to fill, and an inner group with a grid of its own.
    paginasFicha::TPaginaCampos p = paginasFicha::NuevaPagina(PageControl1, TabDatosCalibracion, "TabDatosCalibracion",
                                                              QStringLiteral("Datos Calibración"), DataSource1);
    QWidget* pg = TabDatosCalibracion;
    EditTipoCalibracion = p.Enlazar(new fw::ui::TDBComboBox(pg), "EditTipoCalibracion", "TipoCalibracion");
    EditTipoCalibracion->SetItems(
        {QStringLiteral("Interna"), QStringLiteral("Externa"), QStringLiteral("Interna/Externa")});
    EditIntervaloCalibracion = p.Enlazar(new fw::ui::TDBEdit(pg), "EditIntervaloCalibracion", "IntervaloCalibracion");
    EditFechaProximaCalibracion =
        p.Enlazar(new fw::ui::TDBEdit(pg), "EditFechaProximaCalibracion", "FechaProximaCalibracion");
    EditDiasAntelacion = p.Enlazar(new fw::ui::TDBEdit(pg), "EditDiasAntelacion", "DiasAntelacion");
    CheckFechaProxCalBloqueada =
        p.Enlazar(new fw::ui::TDBCheckBox(pg), "CheckFechaProxCalBloqueada", "FechaProxCalBloqueada");
    CheckFechaProxCalBloqueada->setText(QStringLiteral("Bloquear la Fecha de Próxima Calibración"));
    // The field holds the words SI and NO and not a true or false, so code that reads the lock
    // must compare with these texts.
    CheckFechaProxCalBloqueada->ValueChecked = QStringLiteral("SI");
    CheckFechaProxCalBloqueada->ValueUnchecked = QStringLiteral("NO");
    ShapeAlerta = new QFrame(pg);
    ShapeAlerta->setObjectName(QStringLiteral("ShapeAlerta"));
    ShapeAlerta->setFixedSize(22, 22);
    // A bare frame does not paint its own background. With this on it fills with its palette's
    // colour, so changing the palette is enough to change the colour of the square.
    ShapeAlerta->setAutoFillBackground(true);
    EditCodigoGama = p.Enlazar(new fw::ui::TDBEdit(pg), "EditCodigoGama", "CodigoGama");
    DBTextDescripcionGama = p.Enlazar(new fw::ui::TDBText(pg), "DBTextDescripcionGama", "DescripcionGama");
    EditCodigoMetodoCalibracion =
        p.Enlazar(new fw::ui::TDBEdit(pg), "EditCodigoMetodoCalibracion", "CodigoMetodoCalibracion");
    DBTextDescripcionMetodoCalibracion =
        p.Enlazar(new fw::ui::TDBText(pg), "DBTextDescripcionMetodoCalibracion", "DescripcionMetodoCalibracion");
    EditTipoCalibracion->setMaximumWidth(140);
    // Codes, dates and small numbers are kept short, as those standing in column 3 would otherwise
    // grow with the window.
    for (fw::ui::TDBEdit* corto : {EditIntervaloCalibracion, EditFechaProximaCalibracion, EditDiasAntelacion,
                                   EditCodigoGama, EditCodigoMetodoCalibracion})
        corto->setMaximumWidth(140);
    // Like MemoProveedor, this is not bound to a field and cannot be typed in: its text has to be
    // set by code.
    MemoProcedimiento = new QPlainTextEdit(pg);
    MemoProcedimiento->setObjectName(QStringLiteral("MemoProcedimiento"));
    MemoProcedimiento->setMaximumHeight(160);
    MemoProcedimiento->setReadOnly(true);
    MemoProcedimiento->setFocusPolicy(Qt::NoFocus);
    tfCaliEquiPaginas::SoloLecturaEquipo(MemoProcedimiento);

    p.Poner(QStringLiteral("Tipo Calibración"), EditTipoCalibracion, 0, 0);
    p.Poner(QStringLiteral("Intervalo (meses)"), EditIntervaloCalibracion, 0, 2);
    p.Poner(QStringLiteral("Próxima Calibración"), EditFechaProximaCalibracion, 1, 0);
    // Poner puts a single control beside its label, and here the cell holds an edit, a text and
    // the alert square. The three go into a row of their own, which reads "Avisar con [15] días de
    // antelación" followed by the square; the final stretch keeps them together on the left.
    auto* antelacion = new QHBoxLayout();
    antelacion->addWidget(EditDiasAntelacion);
    antelacion->addWidget(new QLabel(QStringLiteral("días de antelación"), pg));
    antelacion->addWidget(ShapeAlerta);
    antelacion->addStretch(1);
    // The label and the row are placed by hand in columns 2 and 3, the cells Poner would have
    // used, so they line up with the interval above.
    p.Colocar(new QLabel(QStringLiteral("Avisar con"), pg), 1, 2);
    p.Rejilla->addLayout(antelacion, 1, 3);
    // Starts in column 1, under the date it locks, and covers the remaining columns because its
    // text is long.
    p.Colocar(CheckFechaProxCalBloqueada, 2, 1, 1, 3);
    p.Poner(QStringLiteral("Gama de Control"), EditCodigoGama, 3, 0);
    p.Colocar(DBTextDescripcionGama, 3, 2, 1, 2);
    p.Poner(QStringLiteral("Método Calibración"), EditCodigoMetodoCalibracion, 4, 0);
    p.Colocar(DBTextDescripcionMetodoCalibracion, 4, 2, 1, 2);
    p.Poner(QStringLiteral("Procedimiento"), MemoProcedimiento, 5, 0, 3);

    auto* campoMedida = new QGroupBox(QStringLiteral("Campo de Medida"), pg);
    campoMedida->setObjectName(QStringLiteral("GroupCampoMedida"));
    auto* rm = new QGridLayout(campoMedida);
    // A second set of page fields, built by hand over the group box and its own grid. It shares
    // DataSource1, so these edits belong to the same equipment record, but the rows and columns
    // given to m count from 0 inside the box and do not disturb those of p.
    paginasFicha::TPaginaCampos m{campoMedida, rm, DataSource1};
    EditCampoMedidaDesde = m.Enlazar(new fw::ui::TDBEdit(campoMedida), "EditCampoMedidaDesde", "CampoMedidaDesde");
    EditCampoMedidaHasta = m.Enlazar(new fw::ui::TDBEdit(campoMedida), "EditCampoMedidaHasta", "CampoMedidaHasta");
    EditCampoMedidaUd = m.Enlazar(new fw::ui::TDBEdit(campoMedida), "EditCampoMedidaUd", "CampoMedidaUd");
    EditResolucion = m.Enlazar(new fw::ui::TDBEdit(campoMedida), "EditResolucion", "Resolucion");
    EditDivisionEscala = m.Enlazar(new fw::ui::TDBEdit(campoMedida), "EditDivisionEscala", "DivisionEscala");
    EditNumeroPuntosCalibracion =
        m.Enlazar(new fw::ui::TDBEdit(campoMedida), "EditNumeroPuntosCalibracion", "NumeroPuntosCalibracion");
    EditNumeroReiteraciones =
        m.Enlazar(new fw::ui::TDBEdit(campoMedida), "EditNumeroReiteraciones", "NumeroReiteraciones");
    // The inner grid has room for three pairs in its first row: labels in columns 0, 2 and 4,
    // edits in 1, 3 and 5, so the range reads from, to and unit on one line.
    m.Poner(QStringLiteral("Desde"), EditCampoMedidaDesde, 0, 0);
    m.Poner(QStringLiteral("Hasta"), EditCampoMedidaHasta, 0, 2);
    m.Poner(QStringLiteral("Unidad"), EditCampoMedidaUd, 0, 4);
    m.Poner(QStringLiteral("Resolución"), EditResolucion, 1, 0);
    m.Poner(QStringLiteral("División Escala"), EditDivisionEscala, 1, 2);
    m.Poner(QStringLiteral("Nº Puntos"), EditNumeroPuntosCalibracion, 2, 0);
    m.Poner(QStringLiteral("Nº Reiteraciones"), EditNumeroReiteraciones, 2, 2);
    p.Colocar(campoMedida, 6, 0, 1, 4);
    // Row 7 is empty and takes the spare height, which keeps the rows above it packed at the top.
    p.Rejilla->setRowStretch(7, 1);
    p.Rejilla->setColumnStretch(3, 1);
}

void TfCALIEQUI::CrearPaginaRegistros()
{
    paginasFicha::TPaginaCampos p =
        paginasFicha::NuevaPagina(PageControl1, TabRegistrosCalibracion, "TabRegistrosCalibracion",
                                  QStringLiteral("Registros Calibración"), DataSource1);
    // The history is only shown here: records are added and opened in the calibration records
    // program, through the menu below. As with the groups, the range set by TrasCambioRegistro
    // limits the rows to the equipment on screen.
    Calibracion = new TZRBTable(this);
    Calibracion->setObjectName(QStringLiteral("Calibracion"));
    Calibracion->SetDatabaseName(QStringLiteral("ZRBPDX"));
    Calibracion->SetTableName(QStringLiteral("CALIBRAC"));
    // Read-only is set on the table as well as on the grid, so code that goes straight to the
    // table cannot change a record either.
    Calibracion->SetReadOnly(true);
    DSCalibracion = new TZRBDataSource(this);
    DSCalibracion->setObjectName(QStringLiteral("DSCalibracion"));
    DSCalibracion->SetDataSet(Calibracion);
    DSCalibracion->AutoEdit = false;
    GridCalibracion = new TZRBDBGrid(TabRegistrosCalibracion);
    GridCalibracion->setObjectName(QStringLiteral("GridCalibracion"));
    GridCalibracion->SetDataSource(DSCalibracion);
    GridCalibracion->ReadOnly = true;
    // Whole rows are selected because the menu and the double click act on a record, not on a
    // cell.
    GridCalibracion->setSelectionBehavior(QAbstractItemView::SelectRows);
    tfCaliEquiPaginas::SoloLecturaEquipo(GridCalibracion);
    GridCalibracion->SetColumns({ColumnaRejilla("NumeroRegistro", QStringLiteral("Nº Registro"), 80),
                                 ColumnaRejilla("Fecha", QStringLiteral("Fecha"), 90),
                                 ColumnaRejilla("IncertidumbreResultante", QStringLiteral("Incertidumbre"), 100),
                                 ColumnaRejilla("RealizadoPor", QStringLiteral("Realizado Por"), 200),
                                 ColumnaRejilla("Aceptado", QStringLiteral("Aceptado"), 70),
                                 ColumnaRejilla("ToleranciaMinGarantizada", QStringLiteral("Tolerancia Mín."), 120)});
    MenuCalibracion = new QMenu(this);
    MenuCalibracion->setObjectName(QStringLiteral("MenuCalibracion"));
    IntroducirunNuevoRegistrodeCalibracin1 =
        MenuCalibracion->addAction(QStringLiteral("&Introducir un Nuevo Registro de Calibración"));
    IntroducirunNuevoRegistrodeCalibracin1->setObjectName(QStringLiteral("IntroducirunNuevoRegistrodeCalibracin1"));
    AccederalRegistrodeCalibracinAsociado1 =
        MenuCalibracion->addAction(QStringLiteral("&Acceder al Registro de Calibración Asociado"));
    AccederalRegistrodeCalibracinAsociado1->setObjectName(QStringLiteral("AccederalRegistrodeCalibracinAsociado1"));
    // Both entries pass their own action as Sender. The second one runs the same method that
    // GridCalibracionDblClick calls, so the menu and the double click open the same record.
    connect(IntroducirunNuevoRegistrodeCalibracin1, &QAction::triggered, this,
            [this] { IntroducirunNuevoRegistrodeCalibracin1Click(IntroducirunNuevoRegistrodeCalibracin1); });
    connect(AccederalRegistrodeCalibracinAsociado1, &QAction::triggered, this,
            [this] { AccederalRegistrodeCalibracinAsociado1Click(AccederalRegistrodeCalibracinAsociado1); });
    GridCalibracion->SetPopupMenu(MenuCalibracion);
    p.Colocar(GridCalibracion, 0, 0);
}

void TfCALIEQUI::CrearBotones(QVBoxLayout* Disposicion)
{
    QWidget* padre = AreaCliente();
    // The first argument of BotonEquipo is the parent, the client area of the form and not a page,
    // so the buttons stay in view whichever page is in front.
    pbAccederA_PlanMantenimiento = tfCaliEquiPaginas::BotonEquipo(
        padre, "pbAccederA_PlanMantenimiento", QStringLiteral("Acceso al Plan de Mantenimiento Preventivo del Equipo"),
        QStyle::SP_FileDialogListView);
    pbAccederA2_PartesOperaciones = tfCaliEquiPaginas::BotonEquipo(
        padre, "pbAccederA2_PartesOperaciones", QStringLiteral("Acceso a los Partes de Operaciones de Mantenimiento"),
        QStyle::SP_FileDialogContentsView);
    pbAccederA3_PartesUso = tfCaliEquiPaginas::BotonEquipo(padre, "pbAccederA3_PartesUso",
                                                           QStringLiteral("Acceso a los Partes de Uso de Equipos"),
                                                           QStyle::SP_FileDialogInfoView);
    pbAccederA4_AvisoAveria = tfCaliEquiPaginas::BotonEquipo(
        padre, "pbAccederA4_AvisoAveria", QStringLiteral("Acceso al Aviso de Avería"), QStyle::SP_MessageBoxWarning);
    // The two import buttons share the arrow icon, so their hints are what tells them apart.
    pbImportar_Proceso = tfCaliEquiPaginas::BotonEquipo(
        padre, "pbImportar_Proceso", QStringLiteral("Importar datos de Centros de Proceso"), QStyle::SP_ArrowDown);
    pbImportar2_Utillaje = tfCaliEquiPaginas::BotonEquipo(
        padre, "pbImportar2_Utillaje", QStringLiteral("Importar Datos de Utillajes"), QStyle::SP_ArrowDown);
    pbImprimir = tfCaliEquiPaginas::BotonEquipo(
        padre, "pbImprimir", QStringLiteral("Imprimir la ficha de vida del equipo"), QStyle::SP_FileIcon);
    pbImprimir2_Etiqueta = tfCaliEquiPaginas::BotonEquipo(
        padre, "pbImprimir2_Etiqueta", QStringLiteral("Imprimir Etiquetas de Equipos"), QStyle::SP_FileLinkIcon);
    pbDocumentacionElectronica = tfCaliEquiPaginas::BotonEquipo(padre, "pbDocumentacionElectronica",
                                                                QStringLiteral("Acceso a la Documentación Electrónica"),
                                                                QStyle::SP_FileDialogDetailedView);
    // The order of this list is the order on screen, from top to bottom. A new button has to be
    // added here too, or it gets neither a place in the column nor a handler.
    for (QToolButton* b :
         {pbAccederA_PlanMantenimiento, pbAccederA2_PartesOperaciones, pbAccederA3_PartesUso, pbAccederA4_AvisoAveria,
          pbImportar_Proceso, pbImportar2_Utillaje, pbImprimir, pbImprimir2_Etiqueta, pbDocumentacionElectronica}) {
        Disposicion->addWidget(b);
        // The handler is found by name: pbImprimir gives "pbImprimirClick". The object name given
        // above and the method's name must therefore change together, or the button loses its
        // handler.
        ConectarBoton(b, b->objectName() + QStringLiteral("Click"));
    }
    // Takes the height left over, so the buttons stay together at the top instead of spreading
    // out.
    Disposicion->addStretch(1);
}
