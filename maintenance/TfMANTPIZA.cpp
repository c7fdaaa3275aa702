// The maintenance board: components, creation, the board table, building
// the board, moving its period window, keys and filters.
#include "maintenance/TfMANTPIZA.h"

#include "common/services/Aspecto.h"
#include "common/services/Excepciones.h"
#include "common/services/TfGENEINIC.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBDataSource.h"
#include "data/TZRBDatabase.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "helpers/Numeros.h"
#include "maintenance/CalculoMantenimiento.h"
#include "maintenance/PantallasMantenimiento.h"
#include "maintenance/PizarraMantenimiento.h"
#include "maintenance/TMDMantenimiento.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/db/CachePaginasAmpliada.h"
#include "platform/db/ContadorSentencias.h"
#include "platform/db/InsercionFilas.h"
#include "platform/format/Regional.h"
#include "platform/widgets/TCursorEspera.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QStatusBar>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace tfMantPiza {

// Each open board has a temporary table of its own: the instance number
// tells apart the tables of two boards of one program run.
QSet<int>& InstanciasTablaPizarra()
{
    // One set serves the whole program run and is created on first use. A number stays in it until
    // the destructor of its board removes it.
    static QSet<int> instancias;
    return instancias;
}

int ReservarInstanciaPizarra()
{
    // Takes the lowest free number: with 1 and 3 in use, the next board gets 2. Counting starts at
    // 1 because 0 stands for "none reserved" in CrearTablaPizarra.
    int n = 1;
    while (InstanciasTablaPizarra().contains(n))
        ++n;
    InstanciasTablaPizarra().insert(n);
    return n;
}

// The definition of the board table (instance n).
QString DefinicionTablaPizarra(int Instancia)
{
    // Each /C/ line gives a column's position, name, type and length. The two columns marked with
    // an asterisk are the ones the /I/ line names as primary key.
    QStringList lineas{QStringLiteral("Tabla Temporal ") + QString::number(Instancia),
                       QStringLiteral("/C/1/CodigoEquipo/ftString/30/*/"),
                       QStringLiteral("/C/2/TipoMantenimiento/ftString/15/*/"),
                       QStringLiteral("/C/3/DescripcionEquipo/ftString/40/")};
    // Three fixed columns come first, so Periodo0 is column 4 and Periodo1 is column 5. The loop
    // includes kPeriodos itself, which makes one column more than there are periods: Periodo0 is
    // the one titled "Anterior".
    for (int n = 0; n <= pizarra::kPeriodos; ++n)
        lineas << QStringLiteral("/C/%1/Periodo%2/ftString/%3/").arg(n + 4).arg(n).arg(pizarra::kLongitudCelda);
    // One row for each equipment and maintenance type. A repeated pair would break this key and
    // make the whole writing of the board fail.
    lineas << QStringLiteral("/I/1/<Primary>/CodigoEquipo;TipoMantenimiento");
    return lineas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

// The columns the board writes, in the table's order.
QStringList ColumnasTablaPizarra()
{
    // EscribirPizarra adds its values in exactly this order. A column added or moved here must be
    // changed there too, and in the definition above.
    QStringList columnas{QStringLiteral("CodigoEquipo"), QStringLiteral("TipoMantenimiento"),
                         QStringLiteral("DescripcionEquipo")};
    for (int n = 0; n <= pizarra::kPeriodos; ++n)
        columnas << QStringLiteral("Periodo") + QString::number(n);
    return columnas;
}

// Rows handed to the multi-row insert at a time: their values are made
// for these rows only, and the lists that hold them serve the next ones.
constexpr qsizetype kFilasPorTanda = 512;

// The page cache the board's writing asks of its connection (SQLite), in
// KiB: a board row takes about half a KiB, so 64 MiB hold over 100,000 rows.
// Pages are taken only as they are written and given back after the commit.
constexpr int kCachePaginasEscrituraKiB = 64 * 1024;

} // namespace tfMantPiza

void RegistrarPizarraMantenimiento()
{
    // The screen is registered under a name with a function that makes a new one on request,
    // without a parent.
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfMANTPIZA"), [] { return new TfMANTPIZA(); });
}

TPreseleccionListadoPizarra& PreseleccionListadoPizarra()
{
    // Returned by reference to a single object, so what one caller sets is still there for the
    // next, for the whole program run.
    static TPreseleccionListadoPizarra preseleccion;
    return preseleccion;
}

// ------------------------------------------------------------ components

TfMANTPIZA::TfMANTPIZA(QWidget* Parent)
    : TfFormularioConsulta(QStringLiteral("fMANTPIZA"), TituloPizarra(), QStringLiteral("Fit"), Parent)
{
    // The order matters: the menu attaches its filters to the grid made by CrearComponentes, and
    // the table opening and first selection need the table and the edits to exist.
    CrearComponentes();
    CrearMenu();
    FormCreate(this);
}

TfMANTPIZA::~TfMANTPIZA()
{
    // The board table goes with the form; a failure to drop it is of no
    // concern to the user (the start-up cleans what runs left behind).
    try {
        // The table is closed before it is dropped. An empty name means that it was never created,
        // so there is nothing to drop. Nothing may leave this block, since an exception escaping a
        // destructor ends the program.
        TablaPizarra->Close();
        if (!TablaPizarra->TableName().isEmpty())
            TablaPizarra->DeleteTable();
    } catch (...) {
        fw::dataset::FalloTolerado("dropping the board's work table");
    }
    // The number is given back after the attempt to drop, so a new board cannot take it while this
    // one still uses the table. If none was reserved, removing 0 changes nothing.
    tfMantPiza::InstanciasTablaPizarra().remove(fInstanciaTabla);
}

void TfMANTPIZA::CrearComponentes()
{
    TablaPizarra = new TZRBTable(this);
    TablaPizarra->setObjectName(QStringLiteral("TablaPizarra"));
    // Users cannot change the board through the dataset. EscribirPizarra writes the rows through
    // the database connection instead, which this setting does not affect.
    TablaPizarra->SetReadOnly(true);
    DataSource1 = new TZRBDataSource(this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    DataSource1->SetDataSet(TablaPizarra);
    DataSource1->AutoEdit = false;

    auto* disposicion = new QVBoxLayout(this);
    disposicion->setContentsMargins(4, 4, 4, 0);
    auto* seleccion = new QGridLayout();
    disposicion->addLayout(seleccion);

    auto etiqueta = [this](const QString& Texto, QWidget* Control) {
        auto* l = new QLabel(Texto, this);
        l->setBuddy(Control);
        return l;
    };
    auto edit = [this](const char* Nombre, int Maximo) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(Nombre));
        e->setMaxLength(Maximo);
        return e;
    };
    // Nombre becomes the object name and Manejador the name of the method to call. The hint is set
    // both as tool tip and as status tip.
    auto boton = [this](const char* Nombre, const QString& Texto, const QString& Pista, const char* Manejador) {
        auto* b = new QPushButton(Texto, this);
        b->setObjectName(QLatin1String(Nombre));
        b->setToolTip(Pista);
        b->setStatusTip(Pista);
        ConectarBoton(b, QLatin1String(Manejador));
        return b;
    };
    EditDesdeFecha = edit("EditDesdeFecha", 10);
    EditHastaFecha = edit("EditHastaFecha", 10);
    EditDesdeEquipo = edit("EditDesdeEquipo", 30);
    EditHastaEquipo = edit("EditHastaEquipo", 30);
    // The upper bound starts as ten letters z, so a range the user has not touched takes in the
    // codes that sort below it.
    EditHastaEquipo->setText(QStringLiteral("zzzzzzzzzz"));
    EnlazarRangoClaves(EditDesdeEquipo, EditHastaEquipo, QStringLiteral("EQUIPO"));

    PorSemanas = new QRadioButton(QStringLiteral("Por Semanas"), this);
    PorSemanas->setObjectName(QStringLiteral("PorSemanas"));
    // The starting states of the options are set before ConectarBoton is called on them, so
    // setting them does not build a board while the form is still being made. Both radio buttons
    // share a parent, and Qt then keeps one of the two checked.
    PorSemanas->setChecked(true);
    PorDias = new QRadioButton(QStringLiteral("Por Días"), this);
    PorDias->setObjectName(QStringLiteral("PorDias"));
    Preventivo = new QCheckBox(QStringLiteral("Preventivo"), this);
    Preventivo->setObjectName(QStringLiteral("Preventivo"));
    Preventivo->setChecked(true);
    Correctivo = new QCheckBox(QStringLiteral("Correctivo"), this);
    Correctivo->setObjectName(QStringLiteral("Correctivo"));
    Correctivo->setChecked(true);
    MostrarOperacionesDiarias = new QCheckBox(QStringLiteral("Mostrar Operaciones Diarias"), this);
    MostrarOperacionesDiarias->setObjectName(QStringLiteral("MostrarOperacionesDiarias"));
    ConectarBoton(PorSemanas, QStringLiteral("PorSemanasClick"));
    ConectarBoton(PorDias, QStringLiteral("PorDiasClick"));
    ConectarBoton(Preventivo, QStringLiteral("PreventivoClick"));
    ConectarBoton(Correctivo, QStringLiteral("CorrectivoClick"));
    // Shares the handler of Preventivo, since a change of either box just builds the board again.
    ConectarBoton(MostrarOperacionesDiarias, QStringLiteral("PreventivoClick"));

    pbAnterior_Periodo = boton("pbAnterior_Periodo", QStringLiteral("<<"), QStringLiteral("Periodo anterior"),
                               "pbAnterior_PeriodoClick");
    pbAplicar = boton("pbAplicar", QStringLiteral("&Aplicar"), QStringLiteral("Aplicar el rango seleccionado"),
                      "pbAplicarClick");
    pbSiguiente_Periodo = boton("pbSiguiente_Periodo", QStringLiteral(">>"), QStringLiteral("Periodo siguiente"),
                                "pbSiguiente_PeriodoClick");
    pbRangoGruposAnalisis = boton("pbRangoGruposAnalisis", QStringLiteral("Grupos de Análisis..."),
                                  QStringLiteral("Desde-Hasta Grupo de Análisis"), "pbRangoGruposAnalisisClick");
    pbAccederA_PlanMantenimiento = boton("pbAccederA_PlanMantenimiento", QStringLiteral("Plan"),
                                         QStringLiteral("Acceso al Plan de Mantenimiento Preventivo del Equipo"),
                                         "pbAccederA_PlanMantenimientoClick");
    pbAccederA2_PartesOperaciones = boton("pbAccederA2_PartesOperaciones", QStringLiteral("Partes Operaciones"),
                                          QStringLiteral("Acceso a los Partes de Operaciones de Mantenimiento"),
                                          "pbAccederA2_PartesOperacionesClick");
    pbAccederA3_PartesUso =
        boton("pbAccederA3_PartesUso", QStringLiteral("Partes Uso"),
              QStringLiteral("Acceso a los Partes de Uso de Equipos"), "pbAccederA3_PartesUsoClick");
    pbAccederA4_AvisoAveria = boton("pbAccederA4_AvisoAveria", QStringLiteral("Aviso Avería"),
                                    QStringLiteral("Acceso al Aviso de Avería"), "pbAccederA4_AvisoAveriaClick");
    pbImprimir_PizarraMantenimiento =
        boton("pbImprimir_PizarraMantenimiento", QStringLiteral("Imprimir"),
              QStringLiteral("Imprimir la Pizarra de Mantenimiento"), "pbImprimir_PizarraMantenimientoClick");

    seleccion->addWidget(etiqueta(QStringLiteral("Desde Fecha"), EditDesdeFecha), 0, 0);
    seleccion->addWidget(EditDesdeFecha, 0, 1);
    seleccion->addWidget(etiqueta(QStringLiteral("Hasta Fecha"), EditHastaFecha), 0, 2);
    seleccion->addWidget(EditHastaFecha, 0, 3);
    seleccion->addWidget(PorSemanas, 0, 4);
    seleccion->addWidget(PorDias, 0, 5);
    seleccion->addWidget(Preventivo, 0, 6);
    seleccion->addWidget(Correctivo, 0, 7);
    seleccion->addWidget(MostrarOperacionesDiarias, 0, 8);
    seleccion->addWidget(etiqueta(QStringLiteral("Desde Equipo"), EditDesdeEquipo), 1, 0);
    seleccion->addWidget(EditDesdeEquipo, 1, 1);
    seleccion->addWidget(etiqueta(QStringLiteral("Hasta Equipo"), EditHastaEquipo), 1, 2);
    seleccion->addWidget(EditHastaEquipo, 1, 3);
    seleccion->addWidget(pbRangoGruposAnalisis, 1, 4, 1, 2);
    auto* periodo = new QHBoxLayout();
    periodo->addWidget(pbAnterior_Periodo);
    periodo->addWidget(pbAplicar);
    periodo->addWidget(pbSiguiente_Periodo);
    seleccion->addLayout(periodo, 1, 6, 1, 3);
    seleccion->setColumnStretch(9, 1);

    DBGrid1 = new TZRBDBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->SetDataSource(DataSource1);
    DBGrid1->ReadOnly = true;
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Single cells are selected, not rows: what a click refers to is one equipment in one period.
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectItems);
    // The equipment, its description and the type stay in view while the
    // periods scroll by.
    DBGrid1->SetColumnasFijas(3);
    disposicion->addWidget(DBGrid1, 1);

    auto* pie = new QHBoxLayout();
    MemoDetalle = new QPlainTextEdit(this);
    MemoDetalle->setObjectName(QStringLiteral("MemoDetalle"));
    MemoDetalle->setReadOnly(true);
    MemoDetalle->setFixedHeight(96);
    pie->addWidget(MemoDetalle, 1);
    auto* botones = new QVBoxLayout();
    for (QPushButton* b : {pbAccederA_PlanMantenimiento, pbAccederA2_PartesOperaciones, pbAccederA3_PartesUso,
                           pbAccederA4_AvisoAveria, pbImprimir_PizarraMantenimiento})
        botones->addWidget(b);
    pie->addLayout(botones);
    disposicion->addLayout(pie);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    disposicion->addWidget(StatusBar1);

    // The colour of the read-only query grids, on the grid and the detail.
    for (QWidget* w : {static_cast<QWidget*>(DBGrid1), static_cast<QWidget*>(MemoDetalle)}) {
        // The palette is copied, changed and set back, because palette() gives read-only access to
        // the widget's own.
        QPalette paleta = w->palette();
        paleta.setColor(QPalette::Base, QColor(0xFF, 0xFF, 0xE1));
        w->setPalette(paleta);
    }

    // Clicks and double clicks reach the handlers through small functions that pass the grid as
    // sender, as the handlers expect an object and not an index.
    connect(DBGrid1, &QAbstractItemView::clicked, this, [this] { DBGrid1CellClick(DBGrid1); });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { DBGrid1DblClick(DBGrid1); });
    DBGrid1->Loaded();
    DataSource1->Loaded();
    TablaPizarra->Loaded();
}

void TfMANTPIZA::CrearMenu()
{
    // The filters of the board, in the form's menu and the grid's pop-up.
    Pizarra1 = AgregarMenu(QStringLiteral("Pizarra1"), QStringLiteral("&Pizarra"), 3);
    // FormKeyDown hands this same menu and grid to AtajoFiltrosRejilla, so the filters' keys and
    // their menu items work on the same grid.
    pantallasMantenimiento::AgregarFiltrosRejilla(this, Pizarra1, DBGrid1, FiltrarRegistros1,
                                                  FiltrarRegistrosporValorIgualA, FiltrarRegistrosporValorDesde,
                                                  FiltrarRegistrosporValorHasta, CancelarFiltros1);
}

// ------------------------------------------------------------ creation

void TfMANTPIZA::AbrirTablasConsulta()
{
    // The board reads no stored table directly into its grid; what has to be ready here is its
    // empty work table.
    CrearTablaPizarra();
}

void TfMANTPIZA::IniciarSeleccion()
{
    const QDate hoy = TMDMantenimiento::Hoy().date();
    EditDesdeFecha->setText(fw::FechaRegional(hoy));
    // A year ahead is 365 days, which stays within the 366 that ValidarRangoPizarra allows, so the
    // first selection can be applied as it stands.
    EditHastaFecha->setText(fw::FechaRegional(hoy.addDays(365)));
    // Must follow the filling of the start date, from which the titles are worked out. No board is
    // built yet: the grid has its columns but no rows.
    TitulosPeriodos();
    GruposAnalisisSeleccionados.clear();
    SetActiveControl(EditDesdeFecha);
}

void TfMANTPIZA::CrearTablaPizarra()
{
    // Without the services the table gets no name. The destructor and EscribirPizarra both test
    // for that empty name.
    TfGENEINIC* servicios = TfGENEINIC::Instancia();
    if (!servicios)
        return;
    // Reserved once for each form: creating the table again uses the same number, so the form does
    // not leave a second table behind.
    if (fInstanciaTabla == 0)
        fInstanciaTabla = tfMantPiza::ReservarInstanciaPizarra();
    servicios->CreacionTablaOK(TablaPizarra, tfMantPiza::DefinicionTablaPizarra(fInstanciaTabla));
}

// ------------------------------------------------------------ periods

pizarra::TTipoPeriodo TfMANTPIZA::TipoPeriodo() const
{
    // Just one of the two radio buttons is asked; whatever is not by days is by weeks.
    return PorDias->isChecked() ? pizarra::TTipoPeriodo::Dias : pizarra::TTipoPeriodo::Semanas;
}

QDateTime TfMANTPIZA::FechaEdit(const QLineEdit* Edit) const
{
    QDate fecha;
    // A text that is not a date gives an invalid QDateTime instead of an error, and callers have
    // to test for it before they calculate with it.
    if (!fw::LeerFechaRegional(Edit->text(), fecha))
        return QDateTime();
    // Midnight is used for both ends, so comparing two of these values compares days.
    return QDateTime(fecha, QTime(0, 0));
}

void TfMANTPIZA::TitulosPeriodos()
{
    const pizarra::TTipoPeriodo tipo = TipoPeriodo();
    QDateTime desde = FechaEdit(EditDesdeFecha);
    if (desde.isValid()) {
        // The adjusted start is written back to the edit, so the user sees the date the board
        // really starts from. GenerarPizarra calls this method before it reads the edit and so
        // builds with the same date.
        const QDateTime ajustada = pizarra::DesdeFechaAjustada(desde, tipo);
        if (ajustada != desde) {
            desde = ajustada;
            EditDesdeFecha->setText(fw::FechaRegional(desde.date()));
        }
    }
    // With an unreadable date the list is empty. The period columns are still made, because
    // value() answers a missing element with an empty one, and their titles are blank.
    fColumnas = desde.isValid() ? pizarra::ColumnasPeriodos(desde, tipo) : QList<pizarra::TColumnaPeriodo>();

    // The widths are those of the design (pixels at 96 DPI), widened where
    // the screen's font would not show a whole title.
    QList<fw::ui::TColumn> columnas;
    const QFontMetrics metricas = DBGrid1->horizontalHeader()->fontMetrics();
    auto columna = [&columnas, &metricas](const QString& Campo, const QString& Titulo, int Ancho) {
        fw::ui::TColumn c;
        c.FieldName = Campo;
        c.Title = Titulo;
        // The wider of two widths wins: at 96 DPI a design width of 70 stays for a title of 50
        // pixels, while one of 80 pixels gets 92, its own width plus 12.
        c.Width = std::max(ScaleValue(Ancho), metricas.horizontalAdvance(Titulo) + 12);
        c.ReadOnly = true;
        columnas.append(c);
    };
    // The grid finds its data by field name, so the description can stand before the type although
    // the table has them the other way round. These first three are the columns
    // SetColumnasFijas(3) keeps in view.
    columna(QStringLiteral("CodigoEquipo"), QStringLiteral("Equipo"), 90);
    columna(QStringLiteral("DescripcionEquipo"), QStringLiteral("Descripción Equipo"), 180);
    columna(QStringLiteral("TipoMantenimiento"), QStringLiteral("Tipo"), 75);
    columna(QStringLiteral("Periodo0"), QStringLiteral("Anterior"), 50);
    // The list starts at 0 and the period columns at 1, so Periodo1 takes its title from element
    // 0. Periodo0 has no element there and got its fixed title above.
    for (int j = 1; j <= pizarra::kPeriodos; ++j)
        columna(QStringLiteral("Periodo") + QString::number(j), fColumnas.value(j - 1).Titulo, 70);
    DBGrid1->SetColumns(columnas);
}

// ------------------------------------------------------------ building

bool TfMANTPIZA::ValidarRangoPizarra()
{
    // Both texts are checked first, since the comparisons below need two real dates.
    if (!ValidarFecha(EditDesdeFecha->text(), QStringLiteral("Desde Fecha")))
        return false;
    if (!ValidarFecha(EditHastaFecha->text(), QStringLiteral("Hasta Fecha")))
        return false;
    const QDateTime desde = FechaEdit(EditDesdeFecha);
    const QDateTime hasta = FechaEdit(EditHastaFecha);
    // Equal dates pass, which allows a range of a single day.
    if (desde > hasta) {
        MensajeAviso(QStringLiteral("¡La Fecha Hasta tiene que ser mayor que la Fecha Desde!"));
        return false;
    }
    // A missing type does not return at once: the length of the period is still checked, so the
    // user may be told about both in one go.
    bool correcto = true;
    if (!Preventivo->isChecked() && !Correctivo->isChecked()) {
        MensajeAviso(QStringLiteral("¡Debe seleccionar al menos un tipo!"));
        correcto = false;
    }
    // From 1 January 2024 to 1 January 2025 is 366 days and passes; one day more is refused. The
    // limit leaves room for a leap year.
    if (desde.date().daysTo(hasta.date()) > 366) {
        MensajeAviso(QStringLiteral("¡El periodo no puede superar un año!"));
        return false;
    }
    return correcto;
}

void TfMANTPIZA::MensajeEstado(const QString& Texto)
{
    try {
        MensajeStatusBar(StatusBar1, Texto);
        // Painted at once because the work that follows keeps the event loop from running; an
        // ordinary update would show the text when it is already out of date.
        StatusBar1->repaint();
    } catch (...) {
        fw::dataset::FalloTolerado("status bar text");
    }
}

void TfMANTPIZA::GenerarPizarra()
{
    // A refused range ends here, before the grid titles, the detail and the work table are
    // touched, so the board on screen stays as it was.
    if (!ValidarRangoPizarra())
        return;
    MensajeEstado(QStringLiteral("Procesando equipos..."));
    {
        // The inner block limits the life of this object: the wait cursor ends with it, before the
        // status text is cleared.
        const fw::ui::TCursorEspera cursor;
        // Comes before the dates are read below, because it may move the start date in the edit.
        TitulosPeriodos();
        MemoDetalle->clear();

        pizarra::TParametrosPizarra p;
        p.DesdeFecha = FechaEdit(EditDesdeFecha);
        p.HastaFecha = FechaEdit(EditHastaFecha);
        p.TipoPeriodo = TipoPeriodo();
        p.Preventivo = Preventivo->isChecked();
        p.Correctivo = Correctivo->isChecked();
        p.MostrarOperacionesDiarias = MostrarOperacionesDiarias->isChecked();
        p.DesdeEquipo = EditDesdeEquipo->text();
        p.HastaEquipo = EditHastaEquipo->text();
        p.GruposAnalisisSeleccionados = GruposAnalisisSeleccionados;
        // The whole board is worked out in memory first. The work table still holds the previous
        // rows while this runs.
        const pizarra::TPizarra pizarra = pizarra::ConstruirPizarra(p);

        // The count starts again with the statements of the build; EscribirPizarra then adds its
        // own.
        fSentencias = pizarra.Sentencias;
        // The grid is detached while the rows are replaced, so it does not follow the table
        // through the deletion and the inserts.
        TablaPizarra->DisableControls();
        EscribirPizarra(pizarra);
        TablaPizarra->EnableControls();
        if (TablaPizarra->Active()) {
            // The rows were written through the connection, unnoticed by the dataset. Without
            // reading them again the grid would go on showing the old board.
            TablaPizarra->Refresh();
            TablaPizarra->First();
        }
    }
    MensajeEstado(QString());
}

bool TfMANTPIZA::EscribirPizarra(const pizarra::TPizarra& Pizarra)
{
    TZRBDatabase* base = TablaPizarra->Connection();
    if (!base || TablaPizarra->TableName().isEmpty())
        return false;
    // The connection is opened if need be, and the test after it is for an Open that still leaves
    // no connection to work with.
    if (!base->Connected())
        base->Open();
    if (!base->Conexion())
        return false;
    fw::db::TDbConnection& conexion = *base->Conexion();
    const QString tabla = TablaPizarra->TableName();
    const QString borrar = QStringLiteral("DELETE FROM ") + tabla;
    const QStringList columnas = tfMantPiza::ColumnasTablaPizarra();

    // A board of a few thousand equipment is larger than the engine's usual
    // page cache: it stays in memory until the commit instead of being
    // written out, and its journal synced, each time the cache fills.
    const fw::db::TCachePaginasAmpliada cache(&conexion, tfMantPiza::kCachePaginasEscrituraKiB);
    // Remembered so that the difference at the end gives the statements of this method alone,
    // whatever ran before.
    const qint64 sentenciasAntes = fw::db::SentenciasEjecutadas();
    // The rows go in multi-row inserts, in one transaction, every value
    // bound (the connection keeps the few texts prepared, so the engine
    // reads no text of values); when one fails the board is left empty, as
    // a board that could not be filled.
    bool correcta = conexion.BeginTransaction();
    // The chained conditions stop at the first failure: if the transaction does not start, nothing
    // is deleted or inserted. Deleting inside the transaction keeps the old rows in the table
    // until the commit.
    correcta = correcta && conexion.Exec(borrar).Ok();
    QList<QVariantList> filas;
    // Steps through the rows in batches of 512: 1100 rows go as 0 to 511, 512 to 1023 and 1024 to
    // 1099. A failed batch ends the loop, and an empty board skips it and just commits the
    // deletion.
    for (qsizetype inicio = 0; correcta && inicio < Pizarra.Filas.size(); inicio += tfMantPiza::kFilasPorTanda) {
        const qsizetype fin = std::min<qsizetype>(inicio + tfMantPiza::kFilasPorTanda, Pizarra.Filas.size());
        // The last batch is usually shorter; shrinking the list keeps rows of the batch before
        // from being inserted twice.
        filas.resize(fin - inicio);
        for (qsizetype i = inicio; i < fin; ++i) {
            const pizarra::TFilaPizarra& f = Pizarra.Filas.at(i);
            QVariantList& valores = filas[i - inicio];
            // The list still holds the values of the previous batch, so it must be emptied before
            // new ones are added.
            valores.clear();
            valores.reserve(columnas.size());
            valores << f.CodigoEquipo << f.TipoMantenimiento << f.DescripcionEquipo;
            // One value is added for each cell, with null for an empty one. The row must end up
            // with as many values as there are columns, so Celdas has to hold kPeriodos + 1 cells,
            // the first for Periodo0.
            for (const pizarra::TCeldaPizarra& celda : f.Celdas)
                valores << (celda.Vacia() ? QVariant() : QVariant(celda.Texto()));
        }
        qsizetype fallida = -1;
        correcta = fw::db::InsertarFilas(conexion, tabla, columnas, filas, fallida).Ok();
    }
    // A commit that fails is treated like a failed insert and goes through the same clean-up
    // below.
    if (correcta)
        correcta = conexion.Commit();
    if (!correcta) {
        conexion.Rollback();
        // The rollback brings back the rows of the previous board, deleted inside the transaction.
        // This second deletion removes them, so that old rows do not appear under the new titles.
        conexion.Exec(borrar);
    }
    // Counted on failure too, including the deletion of the clean-up.
    fSentencias += static_cast<int>(fw::db::SentenciasEjecutadas() - sentenciasAntes);
    return correcta;
}

// ------------------------------------------------------------ handlers

// The filter items' keys, in the grid, filter before the frame's keys (F9,
// the common key map) could take them.
void TfMANTPIZA::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    // When the filters take the key, the base class does not see it; otherwise it goes on there
    // unchanged.
    if (pantallasMantenimiento::AtajoFiltrosRejilla(this, Pizarra1, DBGrid1, Key, Shift))
        return;
    TfFormularioConsulta::FormKeyDown(Key, Shift);
}

void TfMANTPIZA::pbAplicarClick(QObject*)
{
    Proteger([this] { GenerarPizarra(); });
}

void TfMANTPIZA::PorDiasClick(QObject*)
{
    // Changing the kind of period builds the board at once, without waiting for the apply button,
    // as do the other options with a handler here.
    Proteger([this] { GenerarPizarra(); });
}

void TfMANTPIZA::PorSemanasClick(QObject*)
{
    Proteger([this] { GenerarPizarra(); });
}

void TfMANTPIZA::PreventivoClick(QObject*)
{
    Proteger([this] { GenerarPizarra(); });
}

void TfMANTPIZA::CorrectivoClick(QObject*)
{
    Proteger([this] { GenerarPizarra(); });
}

void TfMANTPIZA::MoverPeriodo(int Sentido)
{
    const QDateTime desde = FechaEdit(EditDesdeFecha);
    if (desde.isValid()) {
        // The step is 7 days by weeks and 1 by days, with the sign of Sentido. From 15 January,
        // forward gives 22 January by weeks and 16 January by days; back by weeks gives 8 January.
        const QDate nueva = desde.date().addDays(Sentido * (TipoPeriodo() == pizarra::TTipoPeriodo::Semanas ? 7 : 1));
        EditDesdeFecha->setText(fw::FechaRegional(nueva));
        // The end is always worked out again from the new start, so an end date typed by hand is
        // replaced by start plus 365 days.
        EditHastaFecha->setText(fw::FechaRegional(nueva.addDays(365)));
    }
    // Called even when the start date could not be read: nothing is moved then, and the validation
    // at the beginning of the build deals with the text.
    GenerarPizarra();
}

void TfMANTPIZA::pbAnterior_PeriodoClick(QObject*)
{
    Proteger([this] { MoverPeriodo(-1); });
}

void TfMANTPIZA::pbSiguiente_PeriodoClick(QObject*)
{
    Proteger([this] { MoverPeriodo(1); });
}

void TfMANTPIZA::EditDesdeEquipoExit(QObject*)
{
    CopiarDesdeRango();
}

void TfMANTPIZA::pbRangoGruposAnalisisClick(QObject*)
{
    // The equipment's categories; the answer is applied at the next build.
    if (ModuloDatos)
        GruposAnalisisSeleccionados =
            ModuloDatos->SeleccionGruposAnalisis(QStringLiteral("EQUIPO"), GruposAnalisisSeleccionados, QString());
}

void TfMANTPIZA::FiltrarRegistros1Click(QObject*)
{
    // This filter works on the board table as it stands, so the board is not built again here.
    Proteger([this] { ServiciosBusqueda().FiltrarRegistros(TablaPizarra); });
}

void TfMANTPIZA::FiltrarRegistrosporValorClick(QObject* Sender)
{
    Proteger([this, Sender] {
        // The build depends on the answer: when no filter was set, the board stays as it is.
        if (pantallasMantenimiento::FiltrarRejillaPorValor(Sender, DBGrid1))
            GenerarPizarra();
    });
}

void TfMANTPIZA::CancelarFiltros1Click(QObject*)
{
    // The filters go first, so that the refresh at the end of the build brings in the rows without
    // them.
    pantallasMantenimiento::QuitarFiltros(TablaPizarra);
    Proteger([this] { GenerarPizarra(); });
}
