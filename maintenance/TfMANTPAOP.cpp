// The operation work reports (table PMPARTEO) on the work-report grid.
#include "maintenance/TfMANTPAOP.h"

#include "common/services/TfGENEINIC.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBDataSource.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "helpers/Numeros.h"
#include "helpers/TextosComunes.h"
#include "maintenance/CalculoMantenimiento.h"
#include "maintenance/TMDMantenimiento.h"
#include "platform/widgets/ManejoExcepciones.h"
#include "platform/widgets/TDBMemo.h"

#include <QHBoxLayout>
#include <QLabel>

using fw::dataset::TDataSet;
using fw::dataset::TField;
using namespace mantenimiento;

namespace tfMantPaop {

// Separates the lines of the breakdown text that CompletarCorrectivo writes into the memo's field.
const QString kCRLF = QStringLiteral("\r\n");

// A supplier or operator code as the plan keeps it: none when empty or 0.
bool HayCodigo(const QString& Texto)
{
    // " 0 " is trimmed to "0" and counts as no code, while "15" is one. The comparison is on text,
    // so "00" would count as a code.
    const QString t = Texto.trimmed();
    return !t.isEmpty() && t != QLatin1String("0");
}

} // namespace tfMantPaop

// Sets the columns, the memo and the delete handlers before FormCreate runs. Saving needs no table
// handler here: the form takes part in it through AntesDePasosComunesTrasGrabar.
TfMANTPAOP::TfMANTPAOP(QWidget* Parent)
    : TfMANTGRID(QStringLiteral("fMANTPAOP"), QStringLiteral("Introducción de Partes de Operaciones (Equipos)"),
                 QStringLiteral("PMPARTEO"), Parent)
{
    // The value is static and shared by each instance, so one left by an earlier form would
    // otherwise go into this form's new rows. Whoever opens the form must set it after
    // construction.
    CodigoEquipoPorDefecto.clear();
    DBGrid1->SetColumns({
        Columna(QStringLiteral("NumeroParte"), QStringLiteral("NºParte"), 60),
        Columna(QStringLiteral("Fecha"), QStringLiteral("Fecha"), 80),
        Columna(QStringLiteral("TipoMantenimiento"), QStringLiteral("T.Mantenimiento"), 100,
                {kPreventivo, kCorrectivo}),
        Columna(QStringLiteral("CodigoEquipo"), QStringLiteral("Equipo"), 90),
        Columna(QStringLiteral("NumeroOperacion"), QStringLiteral("N.Op/Avería"), 75),
        Columna(QStringLiteral("CodigoOperacion"), QStringLiteral("C.Op"), 65),
        Columna(QStringLiteral("DescripcionOperacion"), QStringLiteral("Descripción Operación"), 220),
        Columna(QStringLiteral("UnidadMedida"), QStringLiteral("Unidad"), 70, UnidadesPeriodicidad()),
        Columna(QStringLiteral("PuntoRealizacion"), QStringLiteral("Pto.Realización"), 90),
        Columna(QStringLiteral("TipoOperacion"), QStringLiteral("Tipo"), 65, {kInterna, kExterna}),
        Columna(QStringLiteral("CodigoRealizador"), QStringLiteral("C.Realizador"), 80),
        Columna(QStringLiteral("Tiempo"), QStringLiteral("Tiempo"), 65),
        Columna(QStringLiteral("Importe"), QStringLiteral("Importe"), 80),
    });

    // Below the grid: who and what the current report names, and its
    // extended description.
    QHBoxLayout* disposicion = CrearPanelParte();
    auto* etiqueta = new QLabel(QStringLiteral("Descripción\nAmpliada"), PanelDescripciones);
    DBMemoDescripcionAmpliada = new fw::ui::TDBMemo(PanelDescripciones);
    DBMemoDescripcionAmpliada->setObjectName(QStringLiteral("DBMemoDescripcionAmpliada"));
    // The memo is bound to the grid's own data source, so it shows and edits the current row
    // without code of its own.
    DBMemoDescripcionAmpliada->SetDataSource(DataSource1);
    DBMemoDescripcionAmpliada->SetDataField(QStringLiteral("DescripcionAmpliada"));
    DBMemoDescripcionAmpliada->setMaximumHeight(64);
    etiqueta->setBuddy(DBMemoDescripcionAmpliada);
    disposicion->addWidget(etiqueta);
    disposicion->addWidget(DBMemoDescripcionAmpliada, 1);

    // A null field means another row, or the whole row, is now shown. Its time becomes the
    // reference for ValidarParte; a change to a single field must not move it, or a newly typed
    // time would look already priced.
    connect(DataSource1, &fw::dataset::TDataSource::DataChange, this, [this](fw::dataset::TField* Campo) {
        if (!Campo && Table1->Active())
            fTiempoPreciado = TextoCampo(QStringLiteral("Tiempo"));
    });
    // Not wrapped in Proteger as the next handler is, so an exception raised here reaches the
    // delete itself.
    Table1->BeforeDelete = [this](TDataSet&) { Table1BeforeDelete(Table1); };
    Table1->AfterDelete = [this](TDataSet&) { Proteger([this] { Table1AfterDelete(Table1); }); };
    FormCreate();
}

// Gives a new row its starting values. The equipment is filled in only when the opener has set
// one; otherwise the column is left alone.
void TfMANTPAOP::DefectosParte()
{
    AsignarTexto(QStringLiteral("TipoMantenimiento"), kPreventivo);
    AsignarTexto(QStringLiteral("UnidadMedida"), kAnios);
    AsignarTexto(QStringLiteral("TipoOperacion"), kInterna);
    if (!CodigoEquipoPorDefecto.isEmpty())
        AsignarTexto(QStringLiteral("CodigoEquipo"), CodigoEquipoPorDefecto);
}

// ------------------------------------------------------------ column rules

bool TfMANTPAOP::ValidarParte(TField* Campo, bool Completar)
{
    // The two operation columns are settled wholly here and do not reach the inherited rules. The
    // time goes on to them after it has been priced.
    if (EsCampo(Campo, "NumeroOperacion"))
        return ValidarOperacion(Completar);
    if (EsCampo(Campo, "CodigoOperacion"))
        return ValidarCodigoOperacion(Completar);
    // Suppose a row shown with time 2 has an amount of 50 typed by hand. Leaving the column with 2
    // keeps the 50; typing 3 prices it again. The reference is updated before pricing, so leaving
    // the column once more with 3 changes nothing.
    if (EsCampo(Campo, "Tiempo") && Completar && TextoCampo(QStringLiteral("Tiempo")) != fTiempoPreciado) {
        fTiempoPreciado = TextoCampo(QStringLiteral("Tiempo"));
        CalcularImporte();
    }
    return TfMANTGRID::ValidarParte(Campo, Completar);
}

// The operation number means the plan operation of a preventive report and
// the notice of a corrective one.
bool TfMANTPAOP::ValidarOperacion(bool Completar)
{
    const QString tipo = TextoCampo(QStringLiteral("TipoMantenimiento"));
    // An empty number is expected to read as 0, which a corrective report may not have.
    const int numero = EnteroCampo(QStringLiteral("NumeroOperacion"));
    if (tipo == kCorrectivo) {
        if (numero == 0) {
            MensajeAviso(QStringLiteral("¡Debe introducir un número de aviso de avería!"));
            return false;
        }
        if (!ExisteRegistroParte(QStringLiteral("AVERIA"), QString::number(numero))) {
            MensajeAviso(QStringLiteral("¡No existe el aviso de avería!"));
            return false;
        }
        if (Completar)
            CompletarCorrectivo();
        return true;
    }
    // A type that is neither of the two has nothing to be checked against and passes.
    if (tipo != kPreventivo)
        return true;
    // Number 0 is an operation of the catalogue, named by its code.
    if (numero == 0 && !TextoCampo(QStringLiteral("CodigoOperacion")).trimmed().isEmpty())
        return true;
    // CompletarPreventivo reads these columns by position, so their order here and the indexes
    // there must change together.
    const std::optional<QStringList> plan =
        LeerOperacionPlan(QStringLiteral("CodigoOperacion;Descripcion;DescripcionAmpliada;UnidadPeriodicidad;"
                                         "Periodicidad;TipoOperacion;CodigoProveedor"));
    if (!plan)
        return false;
    if (Completar)
        CompletarPreventivo(*plan);
    return true;
}

// A corrective report takes the notice's account of the breakdown, the
// unit of the equipment's plan and the point its date stands for; what it
// names as operation and performer stays as typed. Each step on its own: a
// read that fails leaves its field.
void TfMANTPAOP::CompletarCorrectivo()
{
    const int numero = EnteroCampo(QStringLiteral("NumeroOperacion"));
    // The text put together is a heading with the notice's date, then description, symptoms and
    // causes on a line each. It replaces what the extended description held.
    if (const std::optional<QStringList> averia = LeerRegistro(QStringLiteral("AVERIA"), QString::number(numero),
                                                               QStringLiteral("Fecha;Descripcion;Sintomas;Causas")))
        AsignarTexto(QStringLiteral("DescripcionAmpliada"),
                     QStringLiteral("Avería de fecha: ") + averia->value(0) + tfMantPaop::kCRLF + averia->value(1)
                         + tfMantPaop::kCRLF + averia->value(2) + tfMantPaop::kCRLF + averia->value(3));
    // An equipment can have many plan rows, and MAX reduces their units to one. When they differ,
    // the last in the database's sort order is taken.
    if (const std::optional<QString> unidad =
            ValorSentencia(QStringLiteral("SELECT MAX(UnidadPeriodicidad) FROM PMEQUIPO WHERE CodigoEquipo = ?"),
                           {TextoCampo(QStringLiteral("CodigoEquipo"))}))
        AsignarTexto(QStringLiteral("UnidadMedida"), *unidad);
    // Must follow the unit, because the point is calculated from the UnidadMedida just put in the
    // row. With no periodicity to fall back on, a point of 0 is written as 0.
    AsignarPuntoRealizacion(QString(), false);
}

// Plan: CodigoOperacion, Descripcion, DescripcionAmpliada,
// UnidadPeriodicidad, Periodicidad, TipoOperacion, CodigoProveedor.
void TfMANTPAOP::CompletarPreventivo(const QStringList& Plan)
{
    // Takes the plan's values over those in the row, including what the user typed. The performer
    // is the exception: it is replaced only when the plan names one.
    AsignarTexto(QStringLiteral("CodigoOperacion"), Plan.value(0));
    AsignarTexto(QStringLiteral("DescripcionOperacion"), Plan.value(1));
    AsignarTexto(QStringLiteral("DescripcionAmpliada"), Plan.value(2));
    AsignarTexto(QStringLiteral("UnidadMedida"), Plan.value(3));
    // Comes after the unit, which the calculation reads from the row. The plan's periodicity is
    // written if the calculated point is 0.
    AsignarPuntoRealizacion(Plan.value(4), true);
    // A plan without a type counts as internal, which also lets CalcularImporte price the time.
    AsignarTexto(QStringLiteral("TipoOperacion"), Plan.value(5).isEmpty() ? kInterna : Plan.value(5));
    if (tfMantPaop::HayCodigo(Plan.value(6)))
        AsignarTexto(QStringLiteral("CodigoRealizador"), Plan.value(6));
}

// An operation of the catalogue outside the plan (operation number 0).
bool TfMANTPAOP::ValidarCodigoOperacion(bool Completar)
{
    const QString codigo = TextoCampo(QStringLiteral("CodigoOperacion"));
    // With a number other than 0 the code belongs to the plan or to a notice and is not looked up
    // in the catalogue. An empty code is accepted here; for a preventive report ValidarOperacion
    // deals with it.
    if (codigo.isEmpty() || EnteroCampo(QStringLiteral("NumeroOperacion")) != 0)
        return true;
    const std::optional<QStringList> operacion =
        LeerRegistro(QStringLiteral("PMCODOP"), codigo,
                     QStringLiteral("Descripcion;DescripcionAmpliada;UnidadPeriodicidad;Periodicidad"));
    if (!operacion) {
        MensajeAviso(TextoNoExisteOperacion());
        return false;
    }
    // A call that only checks ends here, before the row is touched.
    if (!Completar)
        return true;
    AsignarTexto(QStringLiteral("DescripcionOperacion"), operacion->value(0));
    AsignarTexto(QStringLiteral("DescripcionAmpliada"), operacion->value(1));
    AsignarTexto(QStringLiteral("UnidadMedida"), operacion->value(2));
    // Last of the four, since it needs the unit assigned just above.
    AsignarPuntoRealizacion(operacion->value(3), true);
    return true;
}

// Calculates the point from the row's date, equipment, operation number and unit, so these must be
// in place before the call. With a periodicity of 6, a result of 0 is stored as 6 when
// SustituirCero is true and as 0 when it is false; a result of 12.5 is stored as 12.5 either way.
// Without the maintenance module the field keeps its value.
void TfMANTPAOP::AsignarPuntoRealizacion(const QString& Periodicidad, bool SustituirCero)
{
    if (!MDMantenimiento)
        return;
    const TField* fecha = CampoParte(QStringLiteral("Fecha"));
    const double punto = MDMantenimiento->CalcularPuntoRealizacionSegunFecha(
        fecha ? fecha->AsDateTime() : QDateTime(), TextoCampo(QStringLiteral("CodigoEquipo")),
        EnteroCampo(QStringLiteral("NumeroOperacion")), TextoCampo(QStringLiteral("UnidadMedida")));
    if (punto == 0 && SustituirCero)
        AsignarTexto(QStringLiteral("PuntoRealizacion"), Periodicidad);
    else
        AsignarValor(QStringLiteral("PuntoRealizacion"), punto);
}

// The time of an internal operator at the operator's hourly rate; without
// a rate the amount stays as typed.
void TfMANTPAOP::CalcularImporte()
{
    // The performer of an external operation is not an operator, so there is no hourly rate to
    // look up.
    if (TextoCampo(QStringLiteral("TipoOperacion")) != kInterna)
        return;
    const TField* realizador = CampoParte(QStringLiteral("CodigoRealizador"));
    // A report without a performer passes a null, and in SQL a comparison with null matches no
    // row. No rate is found and the amount stays.
    const std::optional<QString> tarifa =
        ValorSentencia(QStringLiteral("SELECT TarifaHoraria FROM OPERARIO WHERE Codigo = ?"),
                       {realizador && !realizador->IsNull() ? QVariant(realizador->AsInteger()) : QVariant()});
    const double precio = tarifa ? TextoAFloat(*tarifa, QString()) : 0;
    // A missing, zero or negative rate ends here, so it never overwrites a typed amount with 0.
    if (precio <= 0)
        return;
    const TField* tiempo = CampoParte(QStringLiteral("Tiempo"));
    if (TField* importe = CampoParte(QStringLiteral("Importe")); importe && tiempo) {
        try {
            // A time of 1.5 at a rate of 20 gives 30. If the field refuses the value, the error is
            // shown and the validation of the column still goes on.
            importe->SetAsFloat(tiempo->AsFloat() * precio);
        } catch (const std::exception& e) {
            fw::ui::MostrarExcepcion(e);
        }
    }
}

// ------------------------------------------------------------ searches

void TfMANTPAOP::BuscarDatosColumna(TField* Campo)
{
    // The number of a corrective report is one of the equipment's notices.
    if (EsCampo(Campo, "NumeroOperacion") && TextoCampo(QStringLiteral("TipoMantenimiento")) == kCorrectivo)
        BuscarEnCampo(Campo, QStringLiteral("AVERIA"), FiltroEquipo(TextoCampo(QStringLiteral("CodigoEquipo"))), 0);
    else
        TfMANTGRID::BuscarDatosColumna(Campo);
}

// ------------------------------------------------------------ panel

void TfMANTPAOP::DataSource1DataChange(QObject*)
{
    MostrarPanelParte();
}

// ------------------------------------------------------------ save and delete

void TfMANTPAOP::AntesDePasosComunesTrasGrabar()
{
    // Preventive reports have no breakdown to finish, so the user is not asked.
    if (TextoCampo(QStringLiteral("TipoMantenimiento")) != kCorrectivo)
        return;
    QString respuesta;
    // The state is set only on the answer "SI"; another answer, or none, leaves the breakdown as
    // it was.
    MensajeConfirmacion(QStringLiteral("¿Desea dar por Terminada la Avería?"), QStringLiteral("NO"), respuesta);
    if (respuesta == QLatin1String("SI") && MDMantenimiento)
        MDMantenimiento->AsignaEstadoAveria(EnteroCampo(QStringLiteral("NumeroOperacion")));
}

void TfMANTPAOP::Table1BeforeDelete(QObject*)
{
    // The type and number are copied now because, once the row is gone, the table's fields belong
    // to another row or to none.
    if (TextoCampo(QStringLiteral("TipoMantenimiento")) == kCorrectivo) {
        TipoMantenimientoABorrar = kCorrectivo;
        NumeroOperacionABorrar = EnteroCampo(QStringLiteral("NumeroOperacion"));
    } else {
        // Cleared for the other types, so that notes left by a delete that did not finish cannot
        // touch the wrong breakdown.
        TipoMantenimientoABorrar.clear();
        NumeroOperacionABorrar = 0;
    }
    // Comes after the notes are taken; if it throws, they are simply overwritten at the next
    // deletion.
    if (auto* servicios = TfGENEINIC::Instancia())
        servicios->DataSetBeforeDeleteStandard(*Table1);
}

// Works only from the values noted by Table1BeforeDelete, not from the current row.
void TfMANTPAOP::Table1AfterDelete(QObject*)
{
    // The notice's state is worked out again without the report deleted.
    if (TipoMantenimientoABorrar == kCorrectivo && MDMantenimiento)
        MDMantenimiento->AsignaEstadoAveria(NumeroOperacionABorrar);
    // The notes serve one deletion and are emptied once used.
    TipoMantenimientoABorrar.clear();
    NumeroOperacionABorrar = 0;
}
