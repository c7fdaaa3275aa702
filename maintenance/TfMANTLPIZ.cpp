// The maintenance board printed over a template.
#include "maintenance/TfMANTLPIZ.h"

#include "data/TModuloDatos.h"
#include "data/TZRBTable.h"
#include "helpers/Fechas.h"
#include "helpers/Numeros.h"
#include "maintenance/CalculoMantenimiento.h"
#include "maintenance/TMDMantenimiento.h"
#include "maintenance/TfMANTPIZA.h"
#include "platform/format/Regional.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <array>

namespace tfMantLpiz {

// Fills the rows of a printed board of 15 day, week or month columns, from a form that holds the
// equipment range, the dates and the term. Documentos starts a run: it resets the line counter,
// reads the equipments and loads their plan into fPlan. LlenarCabecera titles the columns for an
// equipment, and AgregarLineas turns its plan, reports and breakdowns into lines, drawing on fPlan
// and the counter, so it needs Documentos to have run first. TitulosColumnas and
// PeriodoFechaListado split the calendar the same way and have to change together, or marks land
// under the wrong title.
QString CampoPeriodo(int Columna)
{
    return QStringLiteral("Periodo") + QString::number(Columna);
}

// A line of the board being filled: its number, what it names and its 15
// cells.
struct TLineaPizarra {
    int Linea = 0;
    int NumeroOperacion = 0;
    QString CodigoOperacion;
    QString DescripcionOperacion;
    // One slot more than there are columns, so that a column number from 1 to 15 is the index
    // itself; slot 0 stays unused.
    std::array<QString, TfMANTLPIZ::kColumnas + 1> Periodos;
};

} // namespace tfMantLpiz

void RegistrarListadoPizarra()
{
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfMANTLPIZ"), [] { return new TfMANTLPIZ(); });
}

TfMANTLPIZ::TfMANTLPIZ(QWidget* Parent)
    : TfListadoDocumento(QStringLiteral("fMANTLPIZ"), QStringLiteral("Listado de Pizarra de Mantenimiento"),
                         QStringLiteral("Pizarra"), QStringLiteral("TfMANTLPIZ"), Parent)
{
    EditDesdeFecha = AgregarCampo("EditDesdeFecha", QStringLiteral("Desde Fecha"), QString());
    EditHastaFecha = AgregarCampo("EditHastaFecha", QStringLiteral("Hasta Fecha"), QString());
    EditDesdeFecha->setMaxLength(10);
    EditHastaFecha->setMaxLength(10);
    // The same 30 characters that CodigoEquipo has in the header and line tables.
    EditDesdeEquipo->setMaxLength(30);
    EditHastaEquipo->setMaxLength(30);
    rbCortoPlazo = new QRadioButton(QStringLiteral("Corto Plazo (Días)"), this);
    rbCortoPlazo->setObjectName(QStringLiteral("rbCortoPlazo"));
    rbMedioPlazo = new QRadioButton(QStringLiteral("Medio Plazo (Semanas)"), this);
    rbMedioPlazo->setObjectName(QStringLiteral("rbMedioPlazo"));
    rbLargoPlazo = new QRadioButton(QStringLiteral("Largo Plazo (Meses)"), this);
    rbLargoPlazo->setObjectName(QStringLiteral("rbLargoPlazo"));
    // Weeks are the starting term. setChecked does not emit clicked, so no handler runs here; the
    // dates are filled further down.
    rbMedioPlazo->setChecked(true);
    for (QRadioButton* r : {rbCortoPlazo, rbMedioPlazo, rbLargoPlazo}) {
        Opciones()->addRow(QString(), r);
        // One handler serves the three buttons, since it asks Plazo() for the term and not the
        // sender. Clicking the button already chosen also sets the dates back to today.
        connect(r, &QRadioButton::clicked, this, [this] { rbCortoPlazoClick(this); });
    }
    cbListarPreventivo = AgregarOpcion("cbListarPreventivo", QStringLiteral("Listar Mantenimiento Preventivo"), true);
    cbListarCorrectivo = AgregarOpcion("cbListarCorrectivo", QStringLiteral("Listar Mantenimiento Correctivo"), true);
    cbSaltoPagina = AgregarOpcion("cbSaltoPagina", QStringLiteral("Salto Página por Equipo"), false);
    cbOperacionesDiarias =
        AgregarOpcion("cbOperacionesDiarias", QStringLiteral("Listar Operaciones Diarias"), false);
    pbRangoGruposAnalisis = new QPushButton(QStringLiteral("Desde-Hasta Grupo de Análisis"), this);
    pbRangoGruposAnalisis->setObjectName(QStringLiteral("pbRangoGruposAnalisis"));
    Opciones()->addRow(QString(), pbRangoGruposAnalisis);
    ConectarBoton(pbRangoGruposAnalisis, QStringLiteral("pbRangoGruposAnalisisClick"));

    // Has to come after the radio buttons and cbOperacionesDiarias are created: it reads the first
    // and ticks or clears the second.
    AsignarFechasPlazo(TMDMantenimiento::Hoy().date());
    // The board's preselection: its range, groups and from-date.
    TPreseleccionListadoPizarra& p = PreseleccionListadoPizarra();
    // One end of the equipment range is enough for the preselection to count. With both ends empty
    // its groups and from-date are ignored too.
    if (!p.DesdeEquipoInicial.isEmpty() || !p.HastaEquipoInicial.isEmpty()) {
        SetDesdeEquipoInicial(p.DesdeEquipoInicial);
        SetHastaEquipoInicial(p.HastaEquipoInicial);
        GruposAnalisisSeleccionados = p.GruposAnalisisInicial;
        if (p.DesdeFechaInicial.isValid())
            AsignarFechasPlazo(p.DesdeFechaInicial.date());
    }
    // p refers to the shared preselection, so this empties it: it serves one opening of the form,
    // and the next one starts from the defaults.
    p = TPreseleccionListadoPizarra();
    FormCreate();
}

TfMANTLPIZ::~TfMANTLPIZ() = default;

// Weeks are also the answer when no button is checked.
TfMANTLPIZ::TPlazo TfMANTLPIZ::Plazo() const
{
    if (rbCortoPlazo->isChecked())
        return TPlazo::Dias;
    return rbLargoPlazo->isChecked() ? TPlazo::Meses : TPlazo::Semanas;
}

// The to-date lies 15 units after Desde, which is column 16, so the 15 printed columns are covered
// in full. In days, 3 March gives 18 March: 15 days apart, plus 1, is 16. In weeks, 105 days are
// 15 times 7.
void TfMANTLPIZ::AsignarFechasPlazo(const QDate& Desde)
{
    QDate hasta;
    switch (Plazo()) {
    case TPlazo::Dias:
        hasta = Desde.addDays(15);
        break;
    case TPlazo::Semanas:
        hasta = Desde.addDays(105);
        break;
    case TPlazo::Meses:
        hasta = SumarMeses(15, QDateTime(Desde, QTime(0, 0))).date();
        break;
    }
    // Overwrites the user's own tick whenever a term is set: on for days, off for weeks and
    // months.
    cbOperacionesDiarias->setChecked(Plazo() == TPlazo::Dias);
    EditDesdeFecha->setText(fw::FechaRegional(Desde));
    EditHastaFecha->setText(fw::FechaRegional(hasta));
}

void TfMANTLPIZ::rbCortoPlazoClick(QObject*)
{
    // A term always starts from today.
    AsignarFechasPlazo(TMDMantenimiento::Hoy().date());
}

void TfMANTLPIZ::pbRangoGruposAnalisisClick(QObject*)
{
    // The current selection goes in and whatever comes back replaces it; without a data module it
    // stays as it was.
    if (ModuloDatos)
        GruposAnalisisSeleccionados =
            ModuloDatos->SeleccionGruposAnalisis(QStringLiteral("Equipo"), GruposAnalisisSeleccionados, QString());
}

QDate TfMANTLPIZ::Desde() const
{
    QDate f;
    // The outcome of the reading is not looked at here; checking the text is the part of
    // ValidarSeleccion.
    fw::LeerFechaRegional(EditDesdeFecha->text(), f);
    return f;
}

QDate TfMANTLPIZ::Hasta() const
{
    QDate f;
    fw::LeerFechaRegional(EditHastaFecha->text(), f);
    return f;
}

bool TfMANTLPIZ::ValidarSeleccion()
{
    // The to-date is looked at once the from-date has passed.
    return ValidarFecha(EditDesdeFecha->text(), QStringLiteral("Desde Fecha"))
           && ValidarFecha(EditHastaFecha->text(), QStringLiteral("Hasta Fecha"));
}

int TfMANTLPIZ::PeriodoFechaListado(const QDate& Fecha, const QDate& Desde, const QDate& Hasta, TPlazo Plazo)
{
    // Tested before the from-date, so 53 wins for a date that is outside on both sides. Callers
    // take 1 to 15 as a column and drop the rest.
    if (Fecha > Hasta)
        return 53;
    if (Fecha < Desde)
        return 0;
    switch (Plazo) {
    case TPlazo::Dias:
        // Counts both ends: from 3 March, 3 March is column 1 and 17 March is column 15.
        return int(qMin<qint64>(Desde.daysTo(Fecha) + 1, 53));
    // Counts from the Monday of the from-date's week, not from the date itself. From Wednesday 5
    // March 2025 the count starts on Monday 3: Sunday 9 gives 6 / 7 + 1 = 1 and Monday 10 gives 7
    // / 7 + 1 = 2.
    case TPlazo::Semanas:
        // Monday to Sunday, as the week each column is titled after.
        return int(qMin<qint64>(Desde.addDays(1 - Desde.dayOfWeek()).daysTo(Fecha) / 7 + 1, 53));
    case TPlazo::Meses:
        // The day of the month plays no part. From 20 November 2024, 5 January 2025 gives 12 + 1 -
        // 11 + 1 = 3. There is no cap at 53 here, so callers have to compare with kColumnas and
        // not look for 53.
        return (Fecha.year() - Desde.year()) * 12 + Fecha.month() - Desde.month() + 1;
    }
    return 53;
}

void TfMANTLPIZ::TitulosColumnas(const QDate& Desde, TPlazo Plazo, QStringList& Titulos1, QStringList& Titulos2,
                                 QStringList& Titulos3)
{
    Titulos1.clear();
    Titulos2.clear();
    Titulos3.clear();
    QDate d = Desde;
    // No real month or year is 0, so the first column gets both its month and its year.
    int mesAnterior = 0, anioAnterior = 0;
    for (int r = 1; r <= kColumnas; ++r) {
        switch (Plazo) {
        case TPlazo::Dias:
            Titulos1 << QString::number(d.day());
            break;
        case TPlazo::Semanas:
            // weekNumber() is the ISO week, which runs from Monday, as the weeks of
            // PeriodoFechaListado do.
            Titulos1 << QStringLiteral("S.") + QString::number(d.weekNumber());
            break;
        case TPlazo::Meses:
            // An empty entry keeps the three lists at one element per column.
            Titulos1 << QString();
            break;
        }
        QString mes;
        // The month is named where it changes and left blank elsewhere. In days from 25 January,
        // column 1 has January and column 8, 1 February, has the next name.
        if (d.month() != mesAnterior)
            NombreMes(d.month(), mes);
        Titulos2 << mes;
        Titulos3 << (d.year() != anioAnterior ? QString::number(d.year()) : QString());
        mesAnterior = d.month();
        anioAnterior = d.year();
        // Seven days on keeps the weekday, so each column falls in the following week. addMonths
        // may pull the day back, as in 31 January, 28 February, 28 March, but still moves on one
        // month at a time.
        d = Plazo == TPlazo::Dias ? d.addDays(1) : Plazo == TPlazo::Semanas ? d.addDays(7) : d.addMonths(1);
    }
}

// ------------------------------------------------------------ tables

QStringList TfMANTLPIZ::CamposCabecera() const
{
    // Each entry is name/type/size, with size 0 for the numeric types.
    QStringList c = {QStringLiteral("CodigoPizarra/ftString/50"), QStringLiteral("NumeroCopias/ftSmallint/0"),
                     QStringLiteral("CodigoImpreso/ftString/20"), QStringLiteral("CodigoEquipo/ftString/30"),
                     QStringLiteral("DescripcionEquipo/ftString/40")};
    // The row digit comes first and is a single one, so names do not clash: Titulo112 is row 1,
    // column 12. LlenarCabecera builds the same names.
    for (int fila = 1; fila <= 3; ++fila)
        for (int r = 1; r <= kColumnas; ++r)
            c << QStringLiteral("Titulo%1%2/ftString/10").arg(fila).arg(r);
    return c;
}

QStringList TfMANTLPIZ::CamposLineas() const
{
    // The names have to match those AgregarLineas writes; the period ones come from CampoPeriodo
    // in both places.
    QStringList c = {QStringLiteral("CodigoPizarra/ftString/50"),        QStringLiteral("Linea/ftSmallint/0"),
                     QStringLiteral("LineaMemo/ftSmallint/0"),           QStringLiteral("CodigoEquipo/ftString/30"),
                     QStringLiteral("DescripcionEquipo/ftString/40"),    QStringLiteral("NumeroOperacion/ftInteger/0"),
                     QStringLiteral("CodigoOperacion/ftString/8"),       QStringLiteral("DescripcionOperacion/ftString/40")};
    for (int r = 1; r <= kColumnas; ++r)
        c << tfMantLpiz::CampoPeriodo(r) + QStringLiteral("/ftString/10");
    return c;
}

// ------------------------------------------------------------ filling

QList<TFilaListado> TfMANTLPIZ::Documentos()
{
    // Restarted per run and not per equipment: the numbers run on from one equipment to the next,
    // so lines sharing one document do not repeat a number.
    fContadorLineas = 1;
    fPlan.clear();
    // Values are matched to the question marks by position: the two of the range come first, and
    // the group condition is added to the text after them.
    QVariantList valores = {DesdeEquipo(), HastaEquipo()};
    const QString grupos = TMDMantenimiento::CondicionGruposAnalisis(GruposAnalisisSeleccionados,
                                                                     QStringLiteral("E.CodigoEquipo"), valores);
    QList<TFilaListado> equipos =
        Filas({QStringLiteral("E.CodigoEquipo"), QStringLiteral("E.Descripcion")},
              QStringLiteral("FROM EQUIPO E WHERE E.CodigoEquipo >= ? AND E.CodigoEquipo <= ?") + grupos
                  + QStringLiteral(" ORDER BY E.CodigoEquipo"),
              valores);
    // The plan of the whole range in one read; its due dates are stepped
    // in memory.
    if (cbListarPreventivo->isChecked() && MDMantenimiento)
        for (const TSituacionOperacionPlan& o : MDMantenimiento->SituacionPlanEquipos(DesdeEquipo(), HastaEquipo()))
            fPlan[o.CodigoEquipo.toUpper()] << o;
    // Decides the document key that LlenarCabecera later copies to the header: the equipment's own
    // code, or one key shared by the whole range.
    const bool salto = cbSaltoPagina->isChecked();
    for (TFilaListado& e : equipos)
        e.Poner(QStringLiteral("CodigoPizarra"),
                salto ? e.Texto(QStringLiteral("CodigoEquipo")) : QStringLiteral("0000001"));
    return equipos;
}

void TfMANTLPIZ::LlenarCabecera(TZRBTable& Cabecera, const TFilaListado& Documento)
{
    Asignar(Cabecera, QStringLiteral("CodigoPizarra"), Documento.Valor(QStringLiteral("CodigoPizarra")));
    Cabecera.FieldByName(QStringLiteral("NumeroCopias"))->SetAsInteger(1);
    Cabecera.FieldByName(QStringLiteral("CodigoImpreso"))->Clear();
    Asignar(Cabecera, QStringLiteral("CodigoEquipo"), Documento.Valor(QStringLiteral("CodigoEquipo")));
    Asignar(Cabecera, QStringLiteral("DescripcionEquipo"), Documento.Valor(QStringLiteral("Descripcion")));
    QStringList t1, t2, t3;
    TitulosColumnas(Desde(), Plazo(), t1, t2, t3);
    // Fields count from 1 and the title lists from 0, hence r - 1.
    for (int r = 1; r <= kColumnas; ++r) {
        Asignar(Cabecera, QStringLiteral("Titulo1%1").arg(r), t1.value(r - 1));
        Asignar(Cabecera, QStringLiteral("Titulo2%1").arg(r), t2.value(r - 1));
        Asignar(Cabecera, QStringLiteral("Titulo3%1").arg(r), t3.value(r - 1));
    }
}

// Lines are gathered in memory and written at the end, because the reports read later still add
// marks to lines already built.
void TfMANTLPIZ::AgregarLineas(const TFilaListado& Documento)
{
    using tfMantLpiz::TLineaPizarra;
    const QString equipo = Documento.Texto(QStringLiteral("CodigoEquipo"));
    const QString descripcion = Documento.Texto(QStringLiteral("Descripcion"));
    const QDate desde = Desde(), hasta = Hasta();
    const TPlazo plazo = Plazo();
    const QDateTime hastaFecha(hasta, QTime(0, 0));
    QList<TLineaPizarra> lineas;

    if (cbListarPreventivo->isChecked()) {
        // The key is upper-cased as Documentos stored it. The list is a copy, so sorting leaves
        // fPlan alone, and an equipment without a plan gives an empty one.
        QList<TSituacionOperacionPlan> operaciones = fPlan.value(equipo.toUpper());
        // By code, ignoring case; operations with equal codes keep the order of the plan.
        std::stable_sort(operaciones.begin(), operaciones.end(), [](const auto& a, const auto& b) {
            return a.CodigoOperacion.compare(b.CodigoOperacion, Qt::CaseInsensitive) < 0;
        });
        for (const TSituacionOperacionPlan& o : operaciones) {
            const bool enDias = mantenimiento::EsOperacionDiaria(o.Prevision.Unidad, o.Prevision.Periodicidad);
            if (!(enDias && !cbOperacionesDiarias->isChecked())) {
                TLineaPizarra l;
                l.Linea = fContadorLineas;
                l.NumeroOperacion = o.NumeroOperacion;
                l.CodigoOperacion = o.CodigoOperacion;
                l.DescripcionOperacion = o.Descripcion;
                bool marcada = false;
                // The board's stepping: from no previous date, each due date
                // from the one before; a date that does not move on ends it.
                QDateTime anterior;
                for (;;) {
                    const QDateTime prevista = o.FechaPrevista(anterior);
                    if (fw::EsFechaVacia(prevista) || (!fw::EsFechaVacia(anterior) && prevista <= anterior))
                        break;
                    // Dates go forward, so the first one past the to-date ends the search.
                    if (prevista > hastaFecha)
                        break;
                    // Daily operations get no mark on Saturday or Sunday (days 6 and 7), though
                    // the stepping still passes through them.
                    if (!(enDias && prevista.date().dayOfWeek() > 5)) {
                        // A due date before the from-date gives 0: it is stepped over without a
                        // mark, as it is needed to reach the later ones.
                        const int g = PeriodoFechaListado(prevista.date(), desde, hasta, plazo);
                        if (g >= 1 && g <= kColumnas) {
                            l.Periodos[size_t(g)] = QStringLiteral("P");
                            marcada = true;
                        }
                    }
                    // Moves on whether or not a mark was made; otherwise the same date would be
                    // asked for again without end.
                    anterior = prevista;
                }
                // An operation with no "P" in the 15 columns gets no line, and a report alone does
                // not bring it in.
                if (marcada)
                    lineas << l;
            }
            // Counts operations left out as well, so numbers can have gaps: if the first of three
            // is not due, the lines carry 2 and 3.
            ++fContadorLineas;
        }
        // The preventive reports of the window, on their operation's line.
        for (const TFilaListado& p :
             Filas({QStringLiteral("Fecha"), QStringLiteral("NumeroParte"), QStringLiteral("NumeroOperacion")},
                   QStringLiteral("FROM PMPARTEO WHERE CodigoEquipo = ? AND TipoMantenimiento = ? AND Fecha >= ? "
                                  "AND Fecha <= ? ORDER BY Fecha, NumeroParte"),
                   {equipo, mantenimiento::kPreventivo, QDateTime(desde, QTime(0, 0)), hastaFecha})) {
            const int g = PeriodoFechaListado(p.Fecha(QStringLiteral("Fecha")).date(), desde, hasta, plazo);
            if (g < 1 || g > kColumnas)
                continue;
            // The report marks the first line with its operation number; if there is none, it
            // leaves no trace.
            for (TLineaPizarra& l : lineas)
                if (l.NumeroOperacion == p.Entero(QStringLiteral("NumeroOperacion"))) {
                    QString& celda = l.Periodos[size_t(g)];
                    // Added after what is there: a cell with "P" becomes "P;R", and "P;R;R" with a
                    // second report.
                    celda = celda.isEmpty() ? QStringLiteral("R") : celda + QStringLiteral(";R");
                    break;
                }
        }
    }
    if (cbListarCorrectivo->isChecked()) {
        for (const TFilaListado& a :
             Filas({QStringLiteral("NumeroAveria"), QStringLiteral("Fecha"), QStringLiteral("Descripcion")},
                   QStringLiteral("FROM AVERIA WHERE CodigoEquipo = ? AND Fecha >= ? AND Fecha <= ? ORDER BY Fecha, "
                                  "NumeroAveria"),
                   {equipo, QDateTime(desde, QTime(0, 0)), hastaFecha})) {
            const int g = PeriodoFechaListado(a.Fecha(QStringLiteral("Fecha")).date(), desde, hasta, plazo);
            if (g < 1 || g > kColumnas)
                continue;
            TLineaPizarra l;
            // Here a number is used up just by notices that get a line.
            l.Linea = fContadorLineas++;
            // Holds the notice number, not an operation's. The reports are matched before these
            // lines are added, so a notice with the same number cannot take an "R" by mistake.
            l.NumeroOperacion = a.Entero(QStringLiteral("NumeroAveria"));
            l.CodigoOperacion = QStringLiteral("Averia");
            l.DescripcionOperacion = a.Texto(QStringLiteral("Descripcion"));
            l.Periodos[size_t(g)] = QStringLiteral("A");
            lineas << l;
        }
    }
    for (const TLineaPizarra& l : lineas) {
        QList<QPair<QString, QVariant>> valores = {{QStringLiteral("CodigoEquipo"), equipo},
                                                   {QStringLiteral("DescripcionEquipo"), descripcion},
                                                   {QStringLiteral("NumeroOperacion"), l.NumeroOperacion},
                                                   {QStringLiteral("CodigoOperacion"), l.CodigoOperacion},
                                                   {QStringLiteral("DescripcionOperacion"), l.DescripcionOperacion}};
        // Blank cells are written too, so every period field of the line gets a value.
        for (int r = 1; r <= kColumnas; ++r)
            valores.push_back({tfMantLpiz::CampoPeriodo(r), l.Periodos[size_t(r)]});
        AgregarLineaNumero(QStringLiteral("CodigoPizarra"), l.Linea, valores);
    }
}
