// The detail grid window.
#include "tools/TfGENEVDET.h"

#include "common/services/Aspecto.h"
#include "common/services/TfGENEINIC.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBDataSource.h"
#include "data/TZRBQuery.h"
#include "data/TZRBTable.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/format/Regional.h"

#include <QAction>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace geneVdet {

// Adds an entry with an object name and returns it, so that the caller can connect it.
QAction* EntradaMenu(QMenu* Menu, const QString& Nombre, const QString& Texto)
{
    QAction* a = Menu->addAction(Texto);
    a->setObjectName(Nombre);
    return a;
}

} // namespace geneVdet

using namespace geneVdet;

// Builds the window without rows: the caller gives the columns through SetColumnas and the data
// through Mostrar. The table and the query are created and given the connection here, but neither
// is opened or bound to the grid.
TfGENEVDET::TfGENEVDET(QWidget* Parent)
    : TDialogoModal(TfGENEINIC::Instancia(), QStringLiteral("fGENEVDET"), QString(), Parent)
{
    setWindowFlag(Qt::WindowStaysOnTopHint);
    DataSource1 = new TZRBDataSource(this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    TablaDetalle = new TZRBTable(this);
    TablaDetalle->setObjectName(QStringLiteral("TablaDetalle"));
    TablaDetalle->SetDatabaseName(QStringLiteral("Database"));
    TablaDetalle->SetTableName(QStringLiteral("LENTRADA"));
    QueryDetalle = new TZRBQuery(this);
    QueryDetalle->setObjectName(QStringLiteral("QueryDetalle"));
    // On the company database whoever the window's owner is.
    if (fServicios) {
        TablaDetalle->SetConnection(fServicios->Database());
        QueryDetalle->SetConnection(fServicios->Database());
    }

    DBGrid1 = new TZRBDBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->ReadOnly = true;
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    const QList<QAction*> filtros{EntradaMenu(PopupMenu1, QStringLiteral("FiltrarRegistrosporValorIguala1"),
                                              QStringLiteral("Filtrar Registros por Valor &Igual a...")),
                                  EntradaMenu(PopupMenu1, QStringLiteral("FiltrarRegistrosporValorDesde1"),
                                              QStringLiteral("Filtrar Registros por Valor &Desde...")),
                                  EntradaMenu(PopupMenu1, QStringLiteral("FiltrarRegistrosporValorHasta1"),
                                              QStringLiteral("Filtrar Registros por Valor &Hasta..."))};
    // The action goes along as Sender, since the three filters share one handler and differ in
    // nothing else.
    for (QAction* a : filtros)
        QObject::connect(a, &QAction::triggered, this, [this, a] { FiltrarRegistrosporValorClick(a); });
    PopupMenu1->addSeparator();
    QObject::connect(EntradaMenu(PopupMenu1, QStringLiteral("CancelarFiltros1"), QStringLiteral("&Cancelar Filtros")),
                     &QAction::triggered, this, [this] { CancelarFiltros1Click(); });
    PopupMenu1->addSeparator();
    QObject::connect(
        EntradaMenu(PopupMenu1, QStringLiteral("ListadoProgramable1"), QStringLiteral("Listado Programable...")),
        &QAction::triggered, this, [this] { ListadoProgramable1Click(); });
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scrolling widget Qt gives this point in the viewport's coordinates, so it is mapped
    // through the viewport; mapping through the grid would shift the menu by the headers.
    QObject::connect(DBGrid1, &QWidget::customContextMenuRequested, this,
                     [this](const QPoint& P) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(P)); });

    PanelTotales = new QLabel(this);
    PanelTotales->setObjectName(QStringLiteral("PanelTotales"));
    PanelTotales->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Stays hidden unless CalcularTotales finds fields to total and an open data set.
    PanelTotales->hide();

    auto* panelControl = new QWidget(this);
    panelControl->setObjectName(QStringLiteral("PanelControl"));
    pbSalir = new QPushButton(QStringLiteral("&Salir"), panelControl);
    pbSalir->setObjectName(QStringLiteral("pbSalir"));
    pbSalir->setToolTip(QStringLiteral("Salir"));
    QObject::connect(pbSalir, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
    auto* botones = new QHBoxLayout(panelControl);
    botones->addStretch();
    botones->addWidget(pbSalir);
    botones->addStretch();

    auto* principal = new QVBoxLayout(this);
    principal->setContentsMargins(0, 0, 0, 0);
    principal->addWidget(DBGrid1, 1);
    principal->addWidget(PanelTotales);
    principal->addWidget(panelControl);
}

// Takes the grid off its data before changing the columns. Mostrar attaches the data again, so
// this has to be called first; calling it later would leave the grid without rows.
void TfGENEVDET::SetColumnas(const QList<fw::ui::TColumn>& Columnas)
{
    DBGrid1->SetDataSource(nullptr);
    DBGrid1->SetColumns(Columnas);
}

// The data set is attached before the window opens because showEvent already needs it for the
// column widths and the totals.
void TfGENEVDET::Mostrar(fw::dataset::TDataSet* DataSet)
{
    DataSource1->SetDataSet(DataSet);
    DBGrid1->SetDataSource(DataSource1);
    ShowModal();
}

// Adds up the fields named in CamposTotalizadores, separated by semicolons, over the rows the data
// set now walks, so an active filter counts. "BASE;CUOTA" gives two totals in one line of text.
void TfGENEVDET::CalcularTotales()
{
    fw::dataset::TDataSet* datos = DataSource1->DataSet();
    const QStringList nombres = CamposTotalizadores.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (nombres.isEmpty() || !datos || !datos->Active())
        return;
    PanelTotales->show();
    QString texto;
    // Keeps the bound controls from following the cursor through the rows, which are walked once
    // per field. The matching EnableControls comes after the last field.
    datos->DisableControls();
    for (const QString& nombre : nombres) {
        long double suma = 0;
        // A name that is not a field gives a null pointer; the loop is then not entered and its
        // total shows as zero.
        const fw::dataset::TField* campo = datos->FindField(nombre);
        for (datos->First(); campo && !datos->Eof(); datos->Next()) {
            // The try is inside the loop, so a value that fails drops out alone and the remaining
            // rows are still added.
            try {
                suma += campo->AsFloat();
            } catch (const std::exception&) {
                // a value that is no number adds nothing
            }
        }
        texto += (texto.isEmpty() ? QStringLiteral("Total ") : QStringLiteral(", Total ")) + nombre
                 + QStringLiteral(": ") + fw::FormatearConPlantilla(suma, TfGENEINIC::ReasignaPlantilla(nombre))
                 + QStringLiteral("  ");
    }
    datos->EnableControls();
    PanelTotales->setText(texto);
}

// The totals are worked out again only when the service reports true; otherwise the panel keeps
// its text.
void TfGENEVDET::FiltrarRegistrosporValorClick(QObject* Sender)
{
    if (fServicios && fServicios->FiltrarRegistrosporValorClick(Sender, DBGrid1))
        CalcularTotales();
}

// Clears the filter text first and then switches filtering off.
void TfGENEVDET::CancelarFiltros1Click()
{
    if (fw::dataset::TDataSet* datos = DataSource1->DataSet()) {
        try {
            datos->SetFilter(QString());
            datos->SetFiltered(false);
        } catch (const std::exception&) {
            // the filters stay; the totals are worked out again all the same
        }
    }
    CalcularTotales();
}

void TfGENEVDET::ListadoProgramable1Click()
{
    if (ModuloDatos)
        ModuloDatos->ListadoProgramableDataSet(DataSource1->DataSet(), QStringLiteral("fGENEVDET"), QString());
}

void TfGENEVDET::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    // The key is set to zero to mark it as used, and the window closes with mrCancel, whereas the
    // Salir button gives mrOk. Other keys go to the shared handler.
    if (Key == Qt::Key_Escape) {
        Key = 0;
        SetModalResult(mrCancel);
    } else if (fServicios) {
        fServicios->FormKeyDownStandard(this, Key, Shift);
    }
}

// Runs each time the window is shown, when the columns and the data set are already in place, and
// ends with the totals.
void TfGENEVDET::showEvent(QShowEvent* Evento)
{
    TDialogoModal::showEvent(Evento);
    // As wide as its columns, never wider than the screen.
    int ancho = 41;
    // One extra pixel per column on top of a fixed 41: columns of 100, 80 and 60 give 41 + 101 +
    // 81 + 61 = 284.
    for (int c = 0; c < DBGrid1->horizontalHeader()->count(); ++c)
        ancho += DBGrid1->columnWidth(c) + 1;
    const QScreen* pantalla = QGuiApplication::primaryScreen();
    // With no screen the width is made 41 larger than needed, so the limit below equals ancho and
    // cuts nothing. On a screen 1920 wide the limit is 1879.
    const int anchoPantalla = pantalla ? pantalla->availableGeometry().width() : ancho + 41;
    if (ancho > anchoPantalla - 41)
        ancho = anchoPantalla - 41;
    resize(ancho, height());
    if (fServicios && DataSource1->DataSet())
        fServicios->ReasignaPlantillaComponente(DataSource1->DataSet());
    if (fServicios)
        fServicios->SetInternacionalizacion(this);
    CalcularTotales();
}
