// The task work reports (table PMPARTET) on the work-report grid.
#include "maintenance/TfMANTPATA.h"

#include "data/TZRBDBGrid.h"
#include "data/TZRBDataSource.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "maintenance/CalculoMantenimiento.h"
#include "platform/widgets/ManejoExcepciones.h"

#include <QHBoxLayout>
#include <QLineEdit>

using fw::dataset::TDataSet;
using fw::dataset::TField;
using namespace mantenimiento;

// Puts the rows of PMPARTET on the grid of TfMANTGRID and adds rules for the operation and task
// numbers; checks of other columns go to the base class. Equipment and operation number lead to a
// row of PMEQUIPO, whose operation code, joined with the task number, is the key into PMTAREA. The
// checks keep that code in the member CodigoOperacion. The calculated description follows the same
// path through memorised reads and leaves the member alone. The field, its handler and the columns
// are set up before FormCreate runs.
TfMANTPATA::TfMANTPATA(QWidget* Parent)
    : TfMANTGRID(QStringLiteral("fMANTPATA"), QStringLiteral("Introducción de Partes de Tareas (Equipos)"),
                 QStringLiteral("PMPARTET"), Parent)
{
    // The task's description is shown, not stored.
    Table1->CreateField(QStringLiteral("DescripcionTarea"), fw::dataset::TFieldKind::Calculated,
                        fw::db::TColumnKind::Text, 40);
    // The handler is given Table1 as its sender, which it ignores: it works on the row the table
    // is calculating.
    Table1->OnCalcFields = [this](TDataSet&) { Table1CalcFields(Table1); };
    DBGrid1->SetColumns({
        Columna(QStringLiteral("NumeroParte"), QStringLiteral("NºParte"), 60),
        Columna(QStringLiteral("Fecha"), QStringLiteral("Fecha"), 80),
        Columna(QStringLiteral("CodigoEquipo"), QStringLiteral("Equipo"), 90),
        Columna(QStringLiteral("NumeroOperacion"), QStringLiteral("NºOp"), 50),
        Columna(QStringLiteral("NumeroTarea"), QStringLiteral("NºTarea"), 55),
        Columna(QStringLiteral("DescripcionTarea"), QStringLiteral("Descripción Tarea"), 220, {}, true),
        Columna(QStringLiteral("UnidadMedida"), QStringLiteral("Unidad"), 70, UnidadesPeriodicidad()),
        Columna(QStringLiteral("PuntoRealizacion"), QStringLiteral("Punto Realización"), 95),
        Columna(QStringLiteral("TipoOperacion"), QStringLiteral("Tipo"), 65, {kInterna, kExterna}),
        Columna(QStringLiteral("CodigoRealizador"), QStringLiteral("C.Realizador"), 80),
        Columna(QStringLiteral("Tiempo"), QStringLiteral("Tiempo"), 65),
        Columna(QStringLiteral("Importe"), QStringLiteral("Importe"), 80),
    });

    QHBoxLayout* disposicion = CrearPanelParte();
    EditDescripcionOperacion =
        EditPanel(PanelDescripciones, QStringLiteral("EditDescripcionOperacion"), QStringLiteral("Operación"));
    disposicion->addStretch(1);
    FormCreate();
}

void TfMANTPATA::DefectosParte()
{
    // These are starting values. The unit is overwritten with the plan's own as soon as
    // ValidarOperacion completes the row.
    AsignarTexto(QStringLiteral("UnidadMedida"), kAnios);
    AsignarTexto(QStringLiteral("TipoOperacion"), kInterna);
}

// ------------------------------------------------------------ column rules

bool TfMANTPATA::ValidarParte(TField* Campo, bool Completar)
{
    if (EsCampo(Campo, "NumeroOperacion"))
        return ValidarOperacion(Completar);
    if (EsCampo(Campo, "NumeroTarea"))
        return ValidarTarea();
    return TfMANTGRID::ValidarParte(Campo, Completar);
}

// A task is reported within an operation of the equipment's plan, whose
// periodicity and unit the report takes as its point.
bool TfMANTPATA::ValidarOperacion(bool Completar)
{
    // The values come back in the order of the field names asked for, so the indexes 0 to 3 below
    // depend on this string. Change both together.
    const std::optional<QStringList> plan =
        LeerOperacionPlan(QStringLiteral("CodigoOperacion;Descripcion;Periodicidad;UnidadPeriodicidad"));
    if (!plan)
        return false;
    // A check without completing stops here: neither the row nor CodigoOperacion nor the panel
    // changes.
    if (!Completar)
        return true;
    CodigoOperacion = plan->value(0);
    EditDescripcionOperacion->setText(plan->value(1));
    // The plan's periodicity becomes the report's point: a periodicity of 6 puts 6 here, replacing
    // what the user may have typed.
    AsignarTexto(QStringLiteral("PuntoRealizacion"), plan->value(2));
    AsignarTexto(QStringLiteral("UnidadMedida"), plan->value(3));
    return true;
}

// The task is looked for under the code of the row's own plan operation;
// when that cannot be read, under the code read last.
bool TfMANTPATA::ValidarTarea()
{
    // The plan is read again from the row itself because CodigoOperacion may still hold the code
    // of another row checked earlier.
    const std::optional<QStringList> plan =
        LeerRegistro(QStringLiteral("PMEQUIPO"), PosicionPlanParte(), QStringLiteral("CodigoOperacion"));
    if (plan)
        CodigoOperacion = plan->value(0);
    // The key is the code, a semicolon and the number: code OP1 and task 3 are looked for as
    // "OP1;3".
    if (!ExisteRegistroParte(QStringLiteral("PMTAREA"),
                             CodigoOperacion + u';' + QString::number(EnteroCampo(QStringLiteral("NumeroTarea"))))) {
        MensajeAviso(QStringLiteral("¡No existe la tarea!"));
        return false;
    }
    // The grid's task description follows by itself (calculated field).
    return true;
}

// ------------------------------------------------------------ calculated field

void TfMANTPATA::Table1CalcFields(QObject*)
{
    // A row whose plan operation cannot be read shows no description: the
    // description of another operation's task would mislead.
    TField* descripcion = CampoParte(QStringLiteral("DescripcionTarea"));
    // Guards the write at the end, as the row's description field is reached by name.
    if (!descripcion)
        return;
    try {
        // Two steps, either of which may find nothing: equipment and operation give the code, code
        // and task give the text. Returning early leaves the calculated field without a value.
        const std::optional<QString> codigo = CodigoOperacionPlan(TextoCampo(QStringLiteral("CodigoEquipo")),
                                                                  EnteroCampo(QStringLiteral("NumeroOperacion")));
        if (!codigo)
            return;
        if (const std::optional<QString> texto = DescripcionTarea(*codigo, EnteroCampo(QStringLiteral("NumeroTarea"))))
            descripcion->SetValue(*texto);
    } catch (const std::exception& e) {
        // Shown here rather than passed on, so a failed read costs this row its description and
        // does not break off the calculation of the table.
        fw::ui::MostrarExcepcion(e);
    }
}

std::optional<QString> TfMANTPATA::CodigoOperacionPlan(const QString& CodigoEquipo, int NumeroOperacion)
{
    // A new row often has no equipment or operation yet. Leaving now saves a read that could not
    // find a plan.
    if (CodigoEquipo.isEmpty() || NumeroOperacion == 0)
        return std::nullopt;
    const QString posicion = CodigoEquipo + u';' + QString::number(NumeroOperacion);
    // The table name in front keeps the two kinds of entry apart: "PMEQUIPO|A;1" and "PMTAREA|A;1"
    // share a position but not a key.
    const QVariant v = Memorizado(QStringLiteral("PMEQUIPO|") + posicion, [&] {
        const std::optional<QStringList> plan =
            LeerRegistro(QStringLiteral("PMEQUIPO"), posicion, QStringLiteral("CodigoOperacion"));
        // The memorised values are QVariants, so a plan row that is not found becomes a null one,
        // which the return below turns back into "nothing".
        return plan ? QVariant(plan->value(0)) : QVariant();
    });
    return v.isNull() ? std::nullopt : std::optional<QString>(v.toString());
}

std::optional<QString> TfMANTPATA::DescripcionTarea(const QString& Codigo, int NumeroTarea)
{
    // The same form of key as in ValidarTarea, code first and number second, so the description
    // shown belongs to the task that was checked.
    const QString posicion = Codigo + u';' + QString::number(NumeroTarea);
    const QVariant v = Memorizado(QStringLiteral("PMTAREA|") + posicion, [&] {
        const std::optional<QStringList> tarea =
            LeerRegistro(QStringLiteral("PMTAREA"), posicion, QStringLiteral("Descripcion"));
        return tarea ? QVariant(tarea->value(0)) : QVariant();
    });
    return v.isNull() ? std::nullopt : std::optional<QString>(v.toString());
}

// ------------------------------------------------------------ panel

void TfMANTPATA::DataSource1DataChange(QObject*)
{
    // "Operación" is only filled by the check of the operation number.
    MostrarPanelParte();
}
