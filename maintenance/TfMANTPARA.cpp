// The maintenance parameters over the quality parameters row.
#include "maintenance/TfMANTPARA.h"

#include "common/services/Aspecto.h"
#include "common/services/ReinicioAplicacion.h"
#include "common/services/TfGENEINIC.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDataSource.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/widgets/ManejoExcepciones.h"
#include "platform/widgets/TDBComboBox.h"
#include "quality/TMDCalidad.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using fw::dataset::TDataSetState;

// Edits a single row of PARACALI through a data-bound combo box, then stores or drops the change.
// The table and its data source are created first because the combo box is bound to them;
// FormCreate runs last, opens the table and adds a default row if it is empty. A choice goes
// through DataSource1 into Table1's current row and stays pending there until pbGrabarClick posts
// it. Cancelling and closing both go through Cancelar, which discards what is still pending. After
// a save the quality module's own table is refreshed and the user is asked about restarting.
TfMANTPARA::TfMANTPARA(QWidget* Parent) : TForm(Parent)
{
    setObjectName(QStringLiteral("fMANTPARA"));
    SetCaption(QStringLiteral("Parámetros de Mantenimiento de Equipos"));
    setWindowFlags(windowFlags() & ~Qt::WindowMaximizeButtonHint);
    OnKeyDown = [](fw::ui::TForm& Form, int& Key, Qt::KeyboardModifiers Shift) {
        // Only F2 of the key map means something here; Esc is "&Cancelar".
        if (Key == Qt::Key_Escape) {
            // Key is cleared before the handler is called, so nothing is written to it once
            // pbCancelarClick has started closing the form.
            Key = 0;
            static_cast<TfMANTPARA&>(Form).pbCancelarClick(&Form);
            return;
        }
        // Shift+F2 does not match and leaves Key as it was; plain F2 is consumed.
        if (Key == Qt::Key_F2 && !(Shift & Qt::ShiftModifier)) {
            Key = 0;
            static_cast<TfMANTPARA&>(Form).BuscarDatosDBEdit(&Form);
        }
    };
    OnKeyPress = [](fw::ui::TForm& Form, QChar& Key) {
        if (TfGENEINIC* servicios = TfGENEINIC::Instancia())
            servicios->FormKeyPressStandard(&Form, Key);
    };
    Table1 = new TZRBTable(this);
    Table1->setObjectName(QStringLiteral("Table1"));
    Table1->SetDatabaseName(QStringLiteral("ZRBPDX"));
    Table1->SetTableName(QStringLiteral("PARACALI"));
    DataSource1 = new TZRBDataSource(this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    DataSource1->SetDataSet(Table1);
    // With AutoEdit on, picking a value puts the row into edit by itself. There is no edit button
    // here, and pbGrabarClick decides from that state whether there is something to post.
    DataSource1->AutoEdit = true;
    CrearComponentes();
    FormCreate(this);
}

TfMANTPARA::~TfMANTPARA()
{
    // Table1 and DataSource1 are children of the form, so Qt deletes them after this body has run.
    // Cutting the connections now keeps a late signal of the data source from reaching a form
    // whose own part is already gone.
    disconnect(DataSource1, nullptr, this, nullptr);
}

void TfMANTPARA::CrearComponentes()
{
    auto* raiz = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheetGeneral = new QWidget(PageControl1);
    TabSheetGeneral->setObjectName(QStringLiteral("TabSheetGeneral"));
    auto* formulario = new QFormLayout(TabSheetGeneral);
    DBComboBoxNotificarEquiposACalibrar = new fw::ui::TDBComboBox(TabSheetGeneral);
    DBComboBoxNotificarEquiposACalibrar->setObjectName(QStringLiteral("DBComboBoxNotificarEquiposACalibrar"));
    // Not editable, so the user can pick just one of the two listed words and cannot type another
    // text into the field.
    DBComboBoxNotificarEquiposACalibrar->setEditable(false);
    DBComboBoxNotificarEquiposACalibrar->SetItems({QStringLiteral("SI"), QStringLiteral("NO")});
    DBComboBoxNotificarEquiposACalibrar->SetDataSource(DataSource1);
    DBComboBoxNotificarEquiposACalibrar->SetDataField(QStringLiteral("NotificarEquiposACalibrar"));
    formulario->addRow(new QLabel(QStringLiteral("Notificar Alertas de Equipos a Calibrar al Iniciar"), TabSheetGeneral),
                       DBComboBoxNotificarEquiposACalibrar);
    PageControl1->addTab(TabSheetGeneral, QStringLiteral("General"));
    raiz->addWidget(PageControl1, 1);

    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("PanelBotones"));
    auto* botones = new QHBoxLayout(panel);
    botones->addStretch(1);
    pbGrabar = new QPushButton(QStringLiteral("&Grabar"), panel);
    pbGrabar->setObjectName(QStringLiteral("pbGrabar"));
    pbGrabar->setToolTip(QStringLiteral("Grabar los datos en el registro"));
    pbCancelar = new QPushButton(QStringLiteral("&Cancelar"), panel);
    pbCancelar->setObjectName(QStringLiteral("pbCancelar"));
    pbCancelar->setToolTip(QStringLiteral("Abandonar sin grabar los datos en el registro"));
    botones->addWidget(pbGrabar);
    botones->addWidget(pbCancelar);
    raiz->addWidget(panel);
    // Handlers are given by name as text. Renaming one of the methods without changing its string
    // here still compiles.
    ConectarBoton(pbGrabar, QStringLiteral("pbGrabarClick"));
    ConectarBoton(pbCancelar, QStringLiteral("pbCancelarClick"));
}

void TfMANTPARA::FormCreate(QObject*)
{
    // The services object opens the form's tables; without it the data module opens Table1 alone,
    // unless it is already open. With neither, the table stays closed and pbGrabarClick returns at
    // once.
    if (TfGENEINIC* servicios = TfGENEINIC::Instancia())
        servicios->AbrirTablasForm(this);
    else if (ModuloDatos && !Table1->Active())
        ModuloDatos->AbrirEIniciarTablaOK(Table1);
    // A company without quality parameters gets their row, with the same
    // defaults the quality module writes.
    if (Table1->Active() && TModuloDatos::EsTablaVacia(Table1)) {
        try {
            // Append must come first, since the defaults are written into the new row's buffer and
            // Post then stores them.
            Table1->Append();
            TMDCalidad::AsignarParametrosPorDefecto(*Table1);
            Table1->Post();
        } catch (const std::exception& e) {
            // Takes the table out of insert state. Otherwise the form would open on a half-made
            // row that the save button would try to post.
            Table1->Cancel();
            fw::ui::MostrarExcepcion(e);
        }
    }
    // A fixed-size window: as tall as its page and buttons need.
    adjustSize();
    // The width has a floor of 460: a page that needs 380 gets 460, one that needs 520 keeps 520.
    setFixedSize(qMax(width(), 460), sizeHint().height());
    SetActiveTab(PageControl1, TabSheetGeneral);
    SetActiveControl(pbGrabar);
}

void TfMANTPARA::pbGrabarClick(QObject*)
{
    if (!Table1->Active())
        return;
    // Both dates come from the current row, although no control shows them. Equal dates pass; a
    // start of 10 March with an official date of 1 March is refused, before anything is posted.
    const QDateTime desde = Table1->FieldByName(QStringLiteral("DesdeFechaEvalProveedor"))->AsDateTime();
    const QDateTime oficial = Table1->FieldByName(QStringLiteral("FechaOficialEvalProveedor"))->AsDateTime();
    // Empty dates are not compared: only two dates can disagree.
    if (desde.isValid() && oficial.isValid() && desde > oficial) {
        MensajeAviso(QStringLiteral("¡La Fecha Oficial no puede ser menor que la de Evaluación Contínua!"));
        return;
    }
    // An untouched row is in neither state, so Post is skipped, but the refresh and the restart
    // question below still follow.
    const TDataSetState estado = Table1->State();
    if (estado == TDataSetState::dsEdit || estado == TDataSetState::dsInsert) {
        try {
            Table1->Post();
        } catch (const fw::dataset::EAbort&) {
            // An abort ends the save without a message and leaves the form open. This clause stays
            // ahead of the general one, which would show the exception to the user.
            return;
        } catch (const std::exception& e) {
            // The row stays in edit and the form open, with the reason.
            fw::ui::MostrarExcepcion(e);
            return;
        }
    }
    // Done after the Post so that the quality module reads the stored row. Nothing is refreshed
    // when its table is Table1 itself.
    if (MDCalidad && MDCalidad->Parametros && MDCalidad->Parametros != Table1)
        fw::dataset::MejorEsfuerzo("the quality module reads the parameters again",
                                   [] { MDCalidad->Parametros->Refresh(); });
    // The form closes here when the answer is false; on true this method leaves it alone.
    if (!PreguntarReinicioAplicacion(QStringLiteral("Para hacer efectivos los cambios realizados puede ser necesario "
                                                    "reiniciar la aplicación. ¿Desea hacerlo ahora?")))
        Cerrar();
}

void TfMANTPARA::Cancelar()
{
    // The state test makes repeated calls harmless: once the edit is cancelled, a second call
    // finds nothing pending.
    const TDataSetState estado = Table1->State();
    if (estado == TDataSetState::dsEdit || estado == TDataSetState::dsInsert)
        Table1->Cancel();
}

void TfMANTPARA::pbCancelarClick(QObject*)
{
    Cancelar();
    Cerrar();
}

void TfMANTPARA::BuscarDatosDBEdit(QObject*)
{
    // No field of this form is searched.
}

void TfMANTPARA::FormClose()
{
    // Pending changes are dropped before the base class closes, so closing the window by other
    // means than the button does not store them either.
    Cancelar();
    TForm::FormClose();
}
