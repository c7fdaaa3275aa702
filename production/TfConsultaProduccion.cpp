// The frame of the production query screens with a temporary result table.
#include "production/TfConsultaProduccion.h"

#include "common/services/TfGENEINIC.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBDataSource.h"
#include "data/TZRBDatabase.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/db/InsercionFilas.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStatusBar>

// Builds the common part of a query window: a temporary table, its data source and a read-only
// grid, chained so that the grid shows whatever the table holds. A derived window creates the
// table with CrearTablaTemporal, then fills it with EscribirFilas, which does nothing while the
// table is not open. Closing the window deletes it, and the destructor drops the table.
TfConsultaProduccion::TfConsultaProduccion(const QString& NombreForm, const QString& Titulo, QWidget* Parent)
    : TfFormularioConsulta(NombreForm, Titulo, QString(), Parent)
{
    Temporal = new TZRBTable(this);
    Temporal->setObjectName(QStringLiteral("Temporal"));
    DataSource1 = new TZRBDataSource(this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    DataSource1->SetDataSet(Temporal);
    DataSource1->AutoEdit = false;
    DBGrid1 = new TZRBDBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->ReadOnly = true;
    DBGrid1->SetDataSource(DataSource1);
}

TfConsultaProduccion::~TfConsultaProduccion()
{
    // The result table goes with the window, whatever fails.
    fw::dataset::MejorEsfuerzo("consulta de producción: borrar la tabla temporal", [this] {
        // A table that was not opened has nothing to drop here. It is closed first because it
        // cannot be deleted while in use.
        if (Temporal && Temporal->Active()) {
            Temporal->Close();
            Temporal->DeleteTable();
        }
    });
}

bool TfConsultaProduccion::CrearTablaTemporal(const QString& Definicion)
{
    TfGENEINIC* servicios = TfGENEINIC::Instancia();
    // Without the shared services the answer is false, the same as for a failed creation.
    return servicios && servicios->CreacionTablaOK(Temporal, Definicion);
}

void TfConsultaProduccion::EscribirFilas(const QStringList& Columnas, const QList<QVariantList>& Filas)
{
    fw::db::TDbConnection* general = Temporal->Connection() ? Temporal->Connection()->Conexion() : nullptr;
    if (!general || !Temporal->Active())
        return;
    // A filter or range left by the user would hide part of the new rows, so both are lifted
    // before the table is refilled.
    fw::dataset::MejorEsfuerzo("consulta de producción: quitar filtros", [this] {
        Temporal->SetFiltered(false);
        Temporal->CancelRange();
    });
    Temporal->EmptyTable();
    if (!Filas.isEmpty()) {
        qsizetype fallida = -1;
        // The rows go in through the connection, not through Temporal, so the dataset does not
        // notice them until the Refresh below.
        const fw::db::TDbResult r = fw::db::InsertarFilas(*general, Temporal->TableName(), Columnas, Filas, fallida);
        if (!r.Ok())
            MensajeError(QStringLiteral("¡Imposible grabar la consulta! Motivo: ") + r.Error.Text);
    }
    Temporal->Refresh();
    Temporal->First();
}

void TfConsultaProduccion::CrearPie(QBoxLayout* Disposicion)
{
    auto* pie = new QHBoxLayout();
    pie->addStretch(1);
    pbSalir = new QPushButton(QStringLiteral("&Salir"), this);
    pbSalir->setObjectName(QStringLiteral("pbSalir"));
    // The handler is found by its name, so this text must match the invokable method pbSalirClick.
    ConectarBoton(pbSalir, QStringLiteral("pbSalirClick"));
    pie->addWidget(pbSalir);
    Disposicion->addLayout(pie);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    Disposicion->addWidget(StatusBar1);
}

void TfConsultaProduccion::FormClose()
{
    // Set before the base class closes the window, so that closing also destroys it and the
    // destructor drops the temporary table.
    setAttribute(Qt::WA_DeleteOnClose);
    TfFormularioConsulta::FormClose();
}

void TfConsultaProduccion::pbSalirClick(QObject*)
{
    Cerrar();
}
