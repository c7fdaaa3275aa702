// The equipment master: creation, the events of its tables, the
// calculated fields of an equipment, its boxes and alert, saving and the
// keys.
#include "maintenance/TfCALIEQUI.h"

#include "common/services/Aspecto.h"
#include "common/services/Excepciones.h"
#include "common/services/TfGENEINIC.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBDataSource.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "maintenance/MaestrosMantenimiento.h"
#include "maintenance/TMDMantenimiento.h"
#include "maintenance/TfCALIMECA.h"
#include "maintenance/TfMANTOPER.h"
#include "platform/format/Regional.h"
#include "platform/widgets/TDBComboBox.h"
#include "platform/widgets/TDBEdit.h"

#include <QAbstractItemView>
#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using fw::dataset::TDataSet;
using fw::dataset::TDataSetState;
using fw::dataset::TField;

// Each name is paired with a factory lambda, so registering builds no form. The launcher knows a
// form only by the text given here, which has to match the class text used to open it.
void RegistrarMaestrosMantenimiento()
{
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfCALIEQUI"), [] { return new TfCALIEQUI(); });
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfMANTOPER"), [] { return new TfMANTOPER(); });
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfCALIMECA"), [] { return new TfCALIMECA(); });
}

namespace tfCaliEqui {

const QString kNoEsPosibleGrabar = QStringLiteral("¡No es posible grabar el registro!. Motivo: ");

// Used for the analysis groups as well as the equipment: true while the table holds an unposted
// edit or insert, false for a null table.
bool EditandoEquipo(const TDataSet* Tabla)
{
    return Tabla && (Tabla->State() == TDataSetState::dsEdit || Tabla->State() == TDataSetState::dsInsert);
}

} // namespace tfCaliEqui

// ------------------------------------------------------------ components

TfCALIEQUI::TfCALIEQUI(QWidget* Parent)
    : TfMaestroEstandar(TVarianteMaestro::Ficha, QStringLiteral("fCALIEQUI"), Titulo(), QStringLiteral("EQUIPO"),
                        Parent)
{
    // The calculated fields of an equipment, before the table is opened.
    const struct {
        const char* Nombre;
        int Tamano;
    } calculados[] = {{"DescripcionGama", 40},
                      {"DescripcionProceso", 40},
                      {"DescripcionMetodoCalibracion", 100},
                      {"GrupoAnalisis1", 10},
                      {"EnAlerta", 2}};
    // Table1CalcFields fills these fields by name, so a calculated field added there needs its
    // entry in this list too.
    for (const auto& c : calculados)
        Table1->CreateField(QLatin1String(c.Nombre), fw::dataset::TFieldKind::Calculated, fw::db::TColumnKind::Text,
                            c.Tamano);

    auto* fila = new QHBoxLayout();
    PageControl1 = new QTabWidget(AreaCliente());
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    fila->addWidget(PageControl1, 1);
    auto* columnaBotones = new QVBoxLayout();
    fila->addLayout(columnaBotones);
    DisposicionCliente()->addLayout(fila, 1);

    // The pages and buttons come before EnlazarEventosEquipo, which uses their grids, edits,
    // tables and sources without checking for null. A control wired there must exist by the end of
    // these calls.
    CrearPaginaGeneral();
    CrearPaginaUso();
    CrearPaginaMantenimiento();
    CrearPaginaCalibracion();
    CrearPaginaRegistros();
    CrearBotones(columnaBotones);
    EnlazarEventosEquipo();

    SetCampoClave(EditCodigoEquipo);
    resize(900, 620);
    FormCreate();
}

TfCALIEQUI::~TfCALIEQUI()
{
    // The tables close as the form's children go: nothing of the form may
    // follow them by then.
    disconnect(DataSource1, nullptr, this, nullptr);
    disconnect(DSGATablas, nullptr, this, nullptr);
    // These handlers are function members holding this, not signal connections, so the disconnect
    // calls above do not reach them and they are cleared by hand.
    for (TZRBTable* tabla : {Table1, GATablas, TemporalUso})
        tabla->OnCalcFields = nullptr;
    FormDestroy(this);
}

void TfCALIEQUI::EnlazarEventosEquipo()
{
    Table1->OnCalcFields = [this](TDataSet&) { Table1CalcFields(Table1); };
    Table1->AfterScroll = [this](TDataSet&) { Table1AfterScroll(Table1); };
    Table1->AfterCancel = [this](TDataSet&) { TrasCambioRegistro(); };
    // After a post the standard after-post, then what follows the record
    // (a new equipment has its code only now).
    auto trasGrabar = Table1->AfterPost;
    // The handler already installed is kept in trasGrabar and run first. Assigning over it without
    // that call would lose the standard work after a post.
    Table1->AfterPost = [this, trasGrabar](TDataSet& Datos) {
        if (trasGrabar)
            trasGrabar(Datos);
        TrasCambioRegistro();
    };
    // Campo is the field that changed, or null when the whole record did; MostrarCajas uses it to
    // skip queries for boxes that are not affected.
    connect(DataSource1, &fw::dataset::TDataSource::DataChange, this, [this](TField* Campo) { MostrarCajas(Campo); });
    GATablas->OnNewRecord = [this](TDataSet&) { GATablasNewRecord(GATablas); };
    GATablas->OnCalcFields = [this](TDataSet&) { GATablasCalcFields(GATablas); };
    // Abort stops the insert of the group. With no equipment at all and none being typed there is
    // nothing to hang it on; with one in edit, GrabarEquipo has to succeed first. An equipment
    // merely being browsed lets the insert through.
    GATablas->BeforeInsert = [this](TDataSet&) {
        // A group hangs on a stored equipment: the one being typed is saved
        // first.
        if (TModuloDatos::EsTablaVacia(Table1) && Table1->State() != TDataSetState::dsInsert)
            fw::dataset::Abort();
        if (tfCaliEqui::EditandoEquipo(Table1) && !GrabarEquipo())
            fw::dataset::Abort();
    };
    // A group being typed puts the form in its editing state, as the
    // equipment does: it is saved or cancelled with the same buttons.
    connect(DSGATablas, &fw::dataset::TDataSource::StateChange, this, [this] {
        // Both tables are looked at because this signal speaks only for the groups: when a group
        // row ends, the buttons must stay in editing state if the equipment is still being typed.
        ActivarControlesEdicion(tfCaliEqui::EditandoEquipo(Table1) || tfCaliEqui::EditandoEquipo(GATablas));
    });
    connect(DBGridGA, &QAbstractItemView::doubleClicked, this, [this] { DBGridGADblClick(DBGridGA); });
    connect(GridCalibracion, &QAbstractItemView::doubleClicked, this,
            [this] { GridCalibracionDblClick(GridCalibracion); });
    // A double click on these four goes through BuscarDatosEquipo, the same path as F2 in
    // FormKeyDown. The control is captured by value because the loop variable is gone when the
    // click comes.
    for (QWidget* control : std::initializer_list<QWidget*>{EditCodigoProveedor, EditCodigoGama, EditCodigoProceso,
                                                            EditCodigoMetodoCalibracion})
        maestrosMantenimiento::AlDobleClic(
            control, [this, control] { Proteger([this, control] { BuscarDatosEquipo(control); }); });
    for (TZRBDBGrid* rejilla : {DBGridGA, GridUso, GridCalibracion})
        rejilla->Loaded();
    for (TZRBDataSource* fuente : {DSGATablas, DSTemporalUso, DSCalibracion})
        fuente->Loaded();
    // TemporalUso is not in this list: its temporary table is made later, by CrearTablaUsoTemporal
    // in TrasCrear.
    for (TZRBTable* tabla : {GATablas, Calibracion})
        tabla->Loaded();
}

// ------------------------------------------------------------ creation

void TfCALIEQUI::TrasCrear()
{
    // The first page is chosen before the signal is connected, so this choice does not start a
    // usage refresh while the temporary table is still to be made.
    PageControl1->setCurrentWidget(TabGeneral);
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(PageControl1); });
    TMDMantenimiento::LimitarContadores(*Table1);
    // The accept button is sent to GrabarEquipo so that one press posts both the equipment and a
    // group being typed.
    maestrosMantenimiento::RedirigirBoton(pbConforme, this, [this] { Proteger([this] { GrabarEquipo(); }); });
    // Cancelling drops the equipment and the group being typed alike.
    auto cancelar = [this] {
        Proteger([this] {
            // The group goes first: cancelling the equipment fires AfterCancel, whose
            // TrasCambioRegistro brings the groups up to date and should not find a row still in
            // edit.
            GATablas->Cancel();
            Table1->Cancel();
        });
    };
    maestrosMantenimiento::RedirigirBoton(pbCancelar, this, cancelar);
    maestrosMantenimiento::RedirigirItem(CancelarEdicion1, this, cancelar);
    Proteger([this] {
        // The history in the order of the equipment, whatever the table's
        // primary order.
        if (ModuloDatos && Calibracion->Active())
            ModuloDatos->CambiarIndiceTabla(Calibracion, QStringLiteral("Clave3"));
    });
    // The order matters: TrasCambioRegistro also refreshes the usage summary, which needs this
    // table. The null passed to MostrarCajas then fills all the boxes.
    CrearTablaUsoTemporal();
    TrasCambioRegistro();
    MostrarCajas(nullptr);
}

void TfCALIEQUI::RellenarCamposFijos()
{
    // The two types must be items of their closed lists, since ValidarDatos checks them at the
    // save and would refuse a new record over its own default.
    Table1->FieldByName(QStringLiteral("TipoCalibracion"))->SetAsString(QStringLiteral("Interna"));
    Table1->FieldByName(QStringLiteral("TipoMantenimiento"))->SetAsString(QStringLiteral("Externo"));
    Table1->FieldByName(QStringLiteral("FechaProxCalBloqueada"))->SetAsString(QStringLiteral("NO"));
}

void TfCALIEQUI::CompletarNuevoRegistro()
{
    PageControl1->setCurrentWidget(TabGeneral);
    // A new equipment is registered today unless the user types another
    // date: its preventive plan counts its time from a date the user sees.
    fw::dataset::TField* alta = Table1->FieldByName(QStringLiteral("FechaAlta"));
    // Only an empty date is filled, so one already set is kept. The time is put to midnight: a
    // record begun at 14:30 gets today at 00:00.
    if (alta->IsNull() || fw::EsFechaVacia(alta->AsDateTime()))
        alta->SetAsDateTime(QDateTime(TMDMantenimiento::Hoy().date(), QTime(0, 0)));
}

QString TfCALIEQUI::CodigoEquipoActual() const
{
    // Nothing for a closed or empty table; the code typed so far for a new
    // equipment.
    return Table1->Active() ? Table1->FieldByName(QStringLiteral("CodigoEquipo"))->AsString() : QString();
}

// ------------------------------------------------------------ calculated fields and boxes

void TfCALIEQUI::Table1CalcFields(QObject*)
{
    // A blank code gives a null value without a query, and an unknown code gives null too, so the
    // description shows empty. The table name is joined into the statement and must stay a literal
    // of this method; the code goes as a parameter.
    auto descripcion = [](const QString& Tabla, const QString& Codigo) {
        if (Codigo.trimmed().isEmpty())
            return QVariant();
        const QVariant v = maestrosMantenimiento::ValorConsulta(
            QStringLiteral("SELECT Descripcion FROM ") + Tabla + QStringLiteral(" WHERE Codigo = ?"), {Codigo});
        return v.isNull() ? QVariant() : QVariant(v.toString());
    };
    auto texto = [this](const char* Campo) { return Table1->FieldByName(QLatin1String(Campo))->AsString(); };
    Table1->FieldByName(QStringLiteral("DescripcionGama"))
        ->SetValue(descripcion(QStringLiteral("GCNTROL"), texto("CodigoGama")));
    Table1->FieldByName(QStringLiteral("DescripcionProceso"))
        ->SetValue(descripcion(QStringLiteral("PROCESO"), texto("CodigoProceso")));
    Table1->FieldByName(QStringLiteral("DescripcionMetodoCalibracion"))
        ->SetValue(descripcion(QStringLiteral("METOCALI"), texto("CodigoMetodoCalibracion")));

    const QString codigo = texto("CodigoEquipo");
    QVariant grupo;
    // An equipment may have several groups; the ordering makes the one shown the first by
    // GrupoAnalisis rather than whichever row comes first. The table is looked up under its
    // original name, with EQUIPO used when there is no data module.
    if (!codigo.isEmpty())
        grupo = maestrosMantenimiento::ValorConsulta(
            QStringLiteral("SELECT GrupoAnalisis FROM GRANTAB WHERE NombreTabla = ? AND "
                           "ClaveTabla = ? ORDER BY GrupoAnalisis"),
            {ModuloDatos ? ModuloDatos->NombreTablaOriginal(Table1->TableName()) : QStringLiteral("EQUIPO"), codigo});
    Table1->FieldByName(QStringLiteral("GrupoAnalisis1"))
        ->SetValue(grupo.isNull() ? QVariant() : QVariant(grupo.toString()));

    // In alert from the warning days before the next calibration on; an
    // equipment without a next date never is.
    QString alerta = QStringLiteral("NO");
    const QDateTime proxima = Table1->FieldByName(QStringLiteral("FechaProximaCalibracion"))->AsDateTime();
    if (!fw::EsFechaVacia(proxima)) {
        const int antelacion = Table1->FieldByName(QStringLiteral("DiasAntelacion"))->AsInteger();
        // With the next calibration on day 20 and 10 warning days, the alert starts on day 10 and
        // stays on after day 20 until the date is moved. With 0 warning days it starts on the day
        // itself.
        if (proxima.date().addDays(-antelacion) <= TMDMantenimiento::Hoy().date())
            alerta = QStringLiteral("SI");
    }
    Table1->FieldByName(QStringLiteral("EnAlerta"))->SetValue(alerta);
}

QString TfCALIEQUI::TextoProveedor(int CodigoProveedor)
{
    // Code 0 counts as no supplier and costs no query.
    if (CodigoProveedor == 0)
        return QString();
    const QList<QVariantList> filas = maestrosMantenimiento::FilasConsulta(
        QStringLiteral("SELECT Nombre, Direccion, CodigoPostal, Poblacion, Provincia, Telefono, PersonaContacto "
                       "FROM PROVEEDR WHERE Codigo = ?"),
        {CodigoProveedor});
    if (filas.isEmpty())
        return QString();
    const QVariantList& f = filas.first();
    // The indexes follow the column order of the SELECT, so the two change together. Postcode and
    // town share a line, as in "12345 - Ciudad"; empty columns still leave their line, so a
    // supplier found takes six lines.
    auto v = [&](int i) { return f.value(i).toString(); };
    return QStringList{v(0),
                       v(1),
                       v(2) + QStringLiteral(" - ") + v(3),
                       v(4),
                       QStringLiteral("Teléfono: ") + v(5),
                       QStringLiteral("P.Contacto: ") + v(6)}
        .join(QLatin1Char('\n'));
}

// The read-only boxes and the alert follow the record and the fields they
// show.
void TfCALIEQUI::MostrarCajas(TField* Campo)
{
    if (!Table1->Active())
        return;
    Proteger([this, Campo] {
        auto es = [Campo](const char* Nombre) {
            // With no field given every box is due; otherwise only the one whose field changed,
            // whatever the case of its name.
            return !Campo || Campo->FieldName().compare(QLatin1String(Nombre), Qt::CaseInsensitive) == 0;
        };
        if (es("CodigoProveedor"))
            MemoProveedor->setPlainText(
                TextoProveedor(Table1->FieldByName(QStringLiteral("CodigoProveedor"))->AsInteger()));
        if (es("CodigoMetodoCalibracion")) {
            const QString metodo = Table1->FieldByName(QStringLiteral("CodigoMetodoCalibracion"))->AsString();
            const QVariant procedimiento =
                metodo.trimmed().isEmpty()
                    ? QVariant()
                    : maestrosMantenimiento::ValorConsulta(
                        QStringLiteral("SELECT Procedimiento FROM METOCALI WHERE Codigo = ?"), {metodo});
            // A null result becomes empty text, which clears the procedure of the previous record
            // or method.
            MemoProcedimiento->setPlainText(procedimiento.toString());
        }
        // The alert is redone on every change, whichever the field, because it depends on both the
        // next date and the warning days. It reads the calculated field and does not repeat the
        // date sum.
        const bool alerta = Table1->FieldByName(QStringLiteral("EnAlerta"))->AsString() == QLatin1String("SI");
        QPalette paleta = ShapeAlerta->palette();
        paleta.setColor(QPalette::Window, GetBetterColor(alerta ? QColor(Qt::red) : QColor(Qt::green)));
        ShapeAlerta->setPalette(paleta);
        ShapeAlerta->setToolTip(alerta ? QStringLiteral("SI") : QStringLiteral("NO"));
    });
}

// ------------------------------------------------------------ checks and saving

bool TfCALIEQUI::ValidarDatos(int)
{
    // Nothing is checked while the focus is on the cancel button, so a wrong value cannot keep the
    // user from dropping the entry.
    if (!tfCaliEqui::EditandoEquipo(Table1) || ActiveControl() == pbCancelar)
        return true;
    // The closed lists: a value that is not one of their items (read from
    // an old row or an import) is refused, whichever control was left last.
    for (fw::ui::TDBComboBox* lista : {EditTipoMantenimiento, EditTipoCalibracion}) {
        TField* campo = lista->Field();
        // An empty value passes: these lists are not compulsory here.
        if (!campo || campo->AsString().isEmpty())
            continue;
        if (ModuloDatos && !ModuloDatos->ValidacionPickList(lista, campo))
            return false;
    }
    return true;
}

bool TfCALIEQUI::GrabarTablaEquipo(TZRBTable* Tabla)
{
    // A table with nothing to post counts as saved, which lets GrabarEquipo call this for both
    // tables whatever their states.
    if (!tfCaliEqui::EditandoEquipo(Tabla))
        return true;
    try {
        Tabla->Post();
    } catch (const fw::dataset::EAbort&) {
        return false; // the check that refused it has told the user
    } catch (const std::exception&) {
        // The entry stays on screen, with the reason, to be put right.
        MensajeAviso(tfCaliEqui::kNoEsPosibleGrabar + TraducirExcepcion(std::current_exception()).Texto);
        return false;
    }
    return true;
}

bool TfCALIEQUI::GrabarEquipo()
{
    // Text still in a control is taken into the record before the post.
    Table1->UpdateRecord();
    // The equipment is posted first because the group needs it stored. If it is refused, the group
    // is not tried and stays in edit; if only the group is refused, the equipment remains stored
    // and the result is false.
    if (!GrabarTablaEquipo(Table1))
        return false;
    return GrabarTablaEquipo(GATablas);
}

// ------------------------------------------------------------ keys and pages

void TfCALIEQUI::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    // The keypad modifier is masked out so that it does not count as a combination. Without a
    // group in edit, Esc goes on to the standard master. Setting Key to 0 marks it as used.
    if (Key == Qt::Key_Escape && (Shift & ~Qt::KeypadModifier) == Qt::NoModifier
        && tfCaliEqui::EditandoEquipo(GATablas)) {
        Key = 0;
        Proteger([this] {
            GATablas->Cancel();
            Table1->Cancel();
        });
        return;
    }
    if (Key == Qt::Key_F2 && (Shift & ~Qt::KeypadModifier) == Qt::NoModifier) {
        QWidget* activo = ActiveControl();
        bool hecho = false;
        // hecho stays false when the control has no lookup, and F2 then goes on to the standard
        // master.
        Proteger([&] { hecho = BuscarDatosEquipo(activo); });
        if (hecho) {
            Key = 0;
            return;
        }
    }
    TfMaestroEstandar::FormKeyDown(Key, Shift);
}

void TfCALIEQUI::PageControl1Change(QObject*)
{
    // This runs at each page change, so the summary is brought up to date when the user reaches
    // the usage page.
    Proteger([this] { RefrescarDatosUso(); });
}

void TfCALIEQUI::Table1AfterScroll(QObject*)
{
    Proteger([this] {
        // The shared scroll service is optional and may be null; what follows the record on screen
        // is refreshed either way.
        if (TfGENEINIC* servicios = TfGENEINIC::Instancia())
            servicios->TablaAfterScroll(*Table1);
        TrasCambioRegistro();
    });
}
