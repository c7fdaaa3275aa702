// The usage reports (table PMUSOEQ) on the work-report grid.
#include "maintenance/TfMANTPAUS.h"

#include "data/TZRBDBGrid.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "helpers/Numeros.h"
#include "helpers/TextosComunes.h"
#include "maintenance/CalculoMantenimiento.h"
#include "maintenance/TMDMantenimiento.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/format/Regional.h"

#include <QCheckBox>
#include <QItemSelectionModel>
#include <QMetaObject>
#include <QPointer>
#include <QVBoxLayout>

using fw::dataset::TDataSet;
using fw::dataset::TDataSetState;
using fw::dataset::TField;
using fw::dataset::TFieldKind;
using fw::db::TColumnKind;
using namespace mantenimiento;

// Puts the usage reports of PMUSOEQ on the grid of TfMANTGRID, with three calculated columns for
// names and accumulated use. Names are read by SQL and the use comes from MDMantenimiento, both
// through Memorizado so that repeated rows do not repeat the work. With the box ticked, entering
// the quantity column of a new row asks for a counter reading, turns it into a quantity and stores
// the row. That step is queued from the grid's selection signal, and after a store
// TrasGrabarEstandar lists the equipment's overdue maintenance.
TfMANTPAUS::TfMANTPAUS(QWidget* Parent)
    : TfMANTGRID(QStringLiteral("fMANTPAUS"), QStringLiteral("Introducción de Partes de Uso (Equipos)"),
                 QStringLiteral("PMUSOEQ"), Parent)
{
    // The default is static and so shared by all forms of this class. Clearing it here means a
    // caller has to set it after the constructor has returned; a value set earlier is lost.
    CodigoEquipoPorDefecto.clear();
    cbIntroducirCantidadesAcumuladas =
        new QCheckBox(QStringLiteral("Introducir Cantidades Acumuladas en Partes Nuevos"), AreaCliente());
    cbIntroducirCantidadesAcumuladas->setObjectName(QStringLiteral("cbIntroducirCantidadesAcumuladas"));
    cbIntroducirCantidadesAcumuladas->setChecked(false);
    // Position 0 puts the box ahead of what the client area already holds.
    DisposicionCliente()->insertWidget(0, cbIntroducirCantidadesAcumuladas);

    // Shown, not stored: what the equipment and the operator are called and
    // the use reached with each report.
    Table1->CreateField(QStringLiteral("DescripcionEquipo"), TFieldKind::Calculated, TColumnKind::Text, 40);
    Table1->CreateField(QStringLiteral("NombreOperario"), TFieldKind::Calculated, TColumnKind::Text, 40);
    // The format affects how the number is displayed, with grouped thousands and at most two
    // decimals; the value itself is not rounded.
    Table1->CreateField(QStringLiteral("UsoAcumulado"), TFieldKind::Calculated, TColumnKind::Float)->DisplayFormat =
        QStringLiteral("#,###.##");
    Table1->OnCalcFields = [this](TDataSet&) { Table1CalcFields(Table1); };
    DBGrid1->SetColumns({
        Columna(QStringLiteral("NumeroParte"), QStringLiteral("NºParte"), 60),
        Columna(QStringLiteral("Fecha"), QStringLiteral("Fecha"), 80),
        Columna(QStringLiteral("CodigoEquipo"), QStringLiteral("Equipo"), 90),
        Columna(QStringLiteral("DescripcionEquipo"), QStringLiteral("Descripción Equipo"), 220, {}, true),
        Columna(QStringLiteral("UnidadMedida"), QStringLiteral("Unidad"), 70, UnidadesPeriodicidad()),
        Columna(QStringLiteral("Cantidad"), QStringLiteral("Cantidad"), 80),
        Columna(QStringLiteral("UsoAcumulado"), QStringLiteral("Uso Acumulado"), 95, {}, true),
        Columna(QStringLiteral("CodigoOperario"), QStringLiteral("C.Operario"), 75),
        Columna(QStringLiteral("NombreOperario"), QStringLiteral("Nombre Operario"), 200, {}, true),
    });
    // The column entered is looked at once the grid has settled on it: a
    // column whose exit was refused sends the user back first.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& Actual, const QModelIndex& Anterior) {
                // A move up or down within one column is ignored. Going from column 3 to column 5
                // counts as entering, and so does the first selection, which has no previous
                // index.
                if (!Actual.isValid() || (Anterior.isValid() && Actual.column() == Anterior.column()))
                    return;
                // The call runs later from the event loop, and the form may be deleted before
                // then; the pointer turns null in that case.
                QPointer<TfMANTPAUS> yo(this);
                QMetaObject::invokeMethod(
                    this,
                    [yo] {
                        if (yo)
                            yo->DBGrid1ColEnter(yo->DBGrid1);
                    },
                    Qt::QueuedConnection);
            });
    FormCreate();
}

void TfMANTPAUS::DefectosParte()
{
    AsignarTexto(QStringLiteral("UnidadMedida"), kAnios);
    // With no default equipment the column of a new row is left for the user to fill.
    if (!CodigoEquipoPorDefecto.isEmpty())
        AsignarTexto(QStringLiteral("CodigoEquipo"), CodigoEquipoPorDefecto);
}

bool TfMANTPAUS::ValidarParte(TField* Campo, bool Completar)
{
    if (EsCampo(Campo, "CodigoOperario")) {
        // 0 (or nothing): nobody reports.
        const int operario = Campo->AsInteger();
        // Zero skips the lookup: an empty field also reads as 0 and is accepted. Another number
        // must exist in OPERARIO.
        if (operario != 0 && !ExisteRegistroParte(QStringLiteral("OPERARIO"), QString::number(operario))) {
            MensajeAviso(TextoNoExisteOperario());
            return false;
        }
        return true;
    }
    return TfMANTGRID::ValidarParte(Campo, Completar);
}

void TfMANTPAUS::Table1CalcFields(QObject*)
{
    // One value of a statement, read once until the rows are read again.
    const auto leido = [this](const QString& Clave, const QString& SentenciaSQL, const QVariant& Valor) {
        // A statement that yields no value is memorised as an empty text, so an unknown code shows
        // an empty name. The value is bound to the question mark, not written into the SQL.
        return Memorizado(Clave, [&] { return QVariant(ValorSentencia(SentenciaSQL, {Valor}).value_or(QString())); });
    };
    try {
        const QString equipo = TextoCampo(QStringLiteral("CodigoEquipo"));
        if (!equipo.isEmpty())
            CampoParte(QStringLiteral("DescripcionEquipo"))
                ->SetValue(leido(QStringLiteral("EQUIPO|") + equipo,
                                 QStringLiteral("SELECT Descripcion FROM EQUIPO WHERE CodigoEquipo = ?"), equipo));
        const int operario = EnteroCampo(QStringLiteral("CodigoOperario"));
        if (operario != 0)
            CampoParte(QStringLiteral("NombreOperario"))
                ->SetValue(leido(QStringLiteral("OPERARIO|") + QString::number(operario),
                                 QStringLiteral("SELECT Nombre FROM OPERARIO WHERE Codigo = ?"), operario));
        // The two names above do not need the maintenance module, so they are still shown when it
        // is absent; just the accumulated use stays empty.
        if (!MDMantenimiento)
            return;
        const QString unidad = TextoCampo(QStringLiteral("UnidadMedida"));
        const QDateTime fecha = CampoParte(QStringLiteral("Fecha"))->AsDateTime();
        const int numero = EnteroCampo(QStringLiteral("NumeroParte"));
        // The key holds the same four values that are passed to AcumuladoUsoEquipo, so two reports
        // of one equipment on one day still differ by their number. Equipment E1, unit U, report 7
        // gives "USO|E1|U|", the date and "|7".
        const QString clave = QStringLiteral("USO|") + equipo + u'|' + unidad + u'|' + fecha.toString(Qt::ISODate)
                              + u'|' + QString::number(numero);
        CampoParte(QStringLiteral("UsoAcumulado"))->SetValue(Memorizado(clave, [&] {
            return QVariant(MDMantenimiento->AcumuladoUsoEquipo(equipo, unidad, fecha, numero));
        }));
    } catch (const std::exception&) {
        // a value that cannot be worked out is shown empty
        fw::dataset::FalloTolerado("a value that cannot be worked out is shown empty");
    }
}

void TfMANTPAUS::DBGrid1ColEnter(QObject*)
{
    Proteger([this] {
        // Asking makes sense just for a row being inserted: a stored report already has its
        // quantity. Without the maintenance module there is no use to subtract from the reading.
        if (Table1->State() != TDataSetState::dsInsert || !cbIntroducirCantidadesAcumuladas->isChecked()
            || !MDMantenimiento)
            return;
        // The column is read now and not taken from the signal, because the grid may have sent the
        // user back in the meantime.
        TField* cantidad = DBGrid1->CampoDeColumna(ColumnaSeleccionada());
        if (!EsCampo(cantidad, "Cantidad"))
            return;
        // The report is not stored yet: this is the use reached before it.
        const QString unidad = TextoCampo(QStringLiteral("UnidadMedida"));
        const double acumulado = MDMantenimiento->AcumuladoUsoEquipo(TextoCampo(QStringLiteral("CodigoEquipo")), unidad,
                                                                     CampoParte(QStringLiteral("Fecha"))->AsDateTime(),
                                                                     EnteroCampo(QStringLiteral("NumeroParte")));
        // The question opens with the use reached so far in the regional number format. Leaving
        // that figure as it stands means no new use.
        QString lectura = fw::NumeroGeneralRegional(acumulado);
        MensajePedirDato(QStringLiteral("Introduzca la cantidad acumulada de ") + unidad, lectura);
        // With 1200 reached and a reading of 1350, the quantity is 150. A reading of 1200 or 1100
        // gives 0, never a negative quantity.
        const double valor = TextoAFloat(lectura, QString());
        // A reading not above the use reached stores no use.
        cantidad->SetAsFloat(valor > acumulado ? valor - acumulado : 0);
        // Storing takes the row out of insert state, so entering the column again does not ask a
        // second time.
        GrabarDatos();
    });
}

void TfMANTPAUS::TrasGrabarEstandar()
{
    // Runs with the stored report still as the current row, whose equipment code is the one that
    // gets listed.
    if (MDMantenimiento)
        MDMantenimiento->VerDetalleMantenimientoVencido(TextoCampo(QStringLiteral("CodigoEquipo")));
}

void TfMANTPAUS::BuscarDatosColumna(TField* Campo)
{
    // The operator is searched in its own table; other columns keep the search of the base class.
    if (EsCampo(Campo, "CodigoOperario"))
        BuscarEnCampo(Campo, QStringLiteral("OPERARIO"), QString(), 0);
    else
        TfMANTGRID::BuscarDatosColumna(Campo);
}
