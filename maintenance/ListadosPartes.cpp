// The report listings of work reports and calibration records.
#include "maintenance/ListadosPartes.h"

#include "data/TModuloDatos.h"
#include "maintenance/CalculoMantenimiento.h"
#include "maintenance/MaestrosMantenimiento.h"
#include "platform/dataset/DataSet.h"
#include "platform/format/Regional.h"
#include "warehouse/TMDAlmacen.h"

#include <QCheckBox>
#include <cmath>
#include <QLineEdit>
#include <QRadioButton>

using fw::dataset::TDataSet;

namespace listadosPartes {

// Lookups for CodigoYNombre(): each takes one code as its single parameter and returns one text
// column. A replacement must keep that shape, since the callers pass nothing but the code and the
// query.
const QString kEquipo = QStringLiteral("SELECT Descripcion FROM EQUIPO WHERE CodigoEquipo = ?");
const QString kOperario = QStringLiteral("SELECT Nombre FROM OPERARIO WHERE Codigo = ?");
const QString kProveedor = QStringLiteral("SELECT Nombre FROM PROVEEDR WHERE Codigo = ?");
const QString kArticulo = QStringLiteral("SELECT Descripcion FROM ARTICULO WHERE Codigo = ?");

// Returns an invalid QVariant when the query did not select the field, instead of dereferencing a
// null pointer. A misspelt field name therefore shows up as an empty value and not as a crash.
QVariant ValorCampo(TDataSet& Datos, const QString& Campo)
{
    const fw::dataset::TField* f = Datos.FindField(Campo);
    return f ? f->Value() : QVariant();
}

// Looks the description up from the row's own CodigoEquipo, so any query whose rows go through
// here has to select that column.
QString EquipoDe(TDataSet& Datos)
{
    return TfListadoInforme::CodigoYNombre(ValorCampo(Datos, QStringLiteral("CodigoEquipo")), kEquipo);
}

// Who did a report: a supplier of external work, else an operator.
QString RealizadorDe(TDataSet& Datos)
{
    // Operators and suppliers are numbered independently and share the column CodigoRealizador, so
    // the code alone is ambiguous. With code 7, an external row reads supplier 7 from PROVEEDR and
    // any other row reads operator 7 from OPERARIO.
    const bool externa = TfListadoInforme::Texto(Datos, QStringLiteral("TipoOperacion")) == mantenimiento::kExterna;
    return TfListadoInforme::CodigoYNombre(ValorCampo(Datos, QStringLiteral("CodigoRealizador")),
                                           externa ? kProveedor : kOperario);
}

// Builds one column in a single expression so that the definitions below can chain them with <<.
// The defaults give a left-aligned column without a total: an empty Suma means there is nothing to
// add up. Entero matters for columns whose total is a whole number, such as a count.
TColumnaInforme Columna(const QString& Titulo, int Ancho, std::function<QString(TDataSet&)> Texto,
                        bool Derecha = false, std::function<double(TDataSet&)> Suma = {}, bool Entero = false)
{
    TColumnaInforme c;
    c.Titulo = Titulo;
    c.Ancho = Ancho;
    c.Texto = std::move(Texto);
    c.Derecha = Derecha;
    c.Suma = std::move(Suma);
    c.Entero = Entero;
    return c;
}

// The field name is captured by value because the returned function is stored in the definition
// and runs long after the reference parameter has gone. The function reads whatever row the
// dataset stands on when it is called.
std::function<QString(TDataSet&)> CampoTexto(const QString& Campo)
{
    return [Campo](TDataSet& D) { return TfListadoInforme::Texto(D, Campo); };
}
std::function<QString(TDataSet&)> CampoNumero(const QString& Campo)
{
    return [Campo](TDataSet& D) { return TfListadoInforme::Numero(D, Campo); };
}
std::function<QString(TDataSet&)> CampoFecha(const QString& Campo)
{
    return [Campo](TDataSet& D) { return TfListadoInforme::Fecha(D, Campo); };
}
// Supplies the raw number for a total, whereas CampoNumero() supplies the text for the same field.
// A totalled column needs both, and both must name the same field.
std::function<double(TDataSet&)> SumaCampo(const QString& Campo)
{
    return [Campo](TDataSet& D) { return TfListadoInforme::Real(D, Campo); };
}

} // namespace listadosPartes

// Ties each class name to a factory. The name is a plain string that has to match the one the form
// is requested by, and each factory returns a new object without a parent, leaving its ownership
// to the caller.
void RegistrarListadosPartes()
{
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfMANTLPMO"), [] { return new TfMANTLPMO(); });
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfMANTLPTA"), [] { return new TfMANTLPTA(); });
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfMANTLPUS"), [] { return new TfMANTLPUS(); });
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfMANTLPMA"), [] { return new TfMANTLPMA(); });
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfMANTLRCA"), [] { return new TfMANTLRCA(); });
}

// ============================================================ operations and tasks

TfMANTLPMO::TfMANTLPMO(QWidget* Parent, bool Tareas)
    : TfListadoInforme(Tareas ? QStringLiteral("fMANTLPTA") : QStringLiteral("fMANTLPMO"),
                       Tareas ? QStringLiteral("Listado de Partes de Tareas (Equipos)")
                              : QStringLiteral("Listado de Partes de Operaciónes (Equipos)"),
                       Tareas ? QString() : QStringLiteral("Equipo,Operario"), Parent),
      fTareas(Tareas)
{
    // The control names given here are the keys used later by Rango(), ValidarEnteros(),
    // ValidarFechas() and ValorFechaDesde(). They are plain strings, so renaming one without its
    // uses still compiles. The default limits are wide so that an untouched form lists everything
    // in the usual code range.
    AgregarRango("DesdeEquipo", "HastaEquipo", QStringLiteral("Equipo"), QString(), QStringLiteral("zzzzzzzzzz"), 30);
    AgregarRango("DesdeFecha", "HastaFecha", QStringLiteral("Fecha"), QStringLiteral("01/01/1990"),
                 QStringLiteral("31/12/9940"), 10);
    // The length limit of 9 keeps the later toInt() in range: the largest entry, 999999999, is
    // below the 32-bit maximum of 2147483647. A tenth digit could overflow, and toInt() would then
    // return 0.
    AgregarRango("DesdeProveedor", "HastaProveedor", QStringLiteral("Proveedor"), QStringLiteral("0"),
                 QStringLiteral("999999999"), 9);
    AgregarRango("DesdeOperario", "HastaOperario", QStringLiteral("Operario"), QStringLiteral("0"),
                 QStringLiteral("9999"), 4);
    // A braced list is evaluated from left to right, so the buttons are created in the order
    // written, and the first one starts selected. All four share one handler, because moving away
    // from the operator or supplier listing must also undo the restriction it set.
    for (QRadioButton* r :
         {AgregarClasificacion("ListadoPorEquipo", QStringLiteral("Listado por Equipo"), QStringLiteral("Por Equipo"),
                               true),
          AgregarClasificacion("ListadoPorFecha", QStringLiteral("Listado por Fecha"), QStringLiteral("Por Fecha")),
          AgregarClasificacion("ListadoPorOperario", QStringLiteral("Listado por Operario"),
                               QStringLiteral("Por Operario")),
          AgregarClasificacion("ListadoPorProveedor", QStringLiteral("Listado por Proveedor"),
                               QStringLiteral("Por Proveedor"))})
        connect(r, &QRadioButton::clicked, this, [this] { ListadoPorFechaClick(this); });
    // Only operation reports carry a maintenance type in their query. The task query selects no
    // TipoMantenimiento, so these two options would have nothing to act on there.
    if (!Tareas) {
        AgregarOpcion("ListarPreventivo", QStringLiteral("Listar Mantenimiento Preventivo"), true);
        AgregarOpcion("ListarCorrectivo", QStringLiteral("Listar Mantenimiento Correctivo"), true);
    }
    AgregarOpcion("ListadoValorado", QStringLiteral("Listado Valorado"), false);
    AgregarOpcion("ListarInternas", QStringLiteral("Listar Operaciones Internas"), true);
    AgregarOpcion("ListarExternas", QStringLiteral("Listar Operaciones Externas"), true);
    // Called last, after every range, classification and option has been added; the other
    // constructors in this file keep the same order.
    TerminarCreacion();
}

// Keeps the internal and external options consistent with the classification. Operators do
// internal work and suppliers external work, so a listing by one of them fixes both options; the
// other classifications leave the choice to the user.
void TfMANTLPMO::ListadoPorFechaClick(QObject*)
{
    // Found by object name at click time, because the buttons are connected in the constructor
    // before these two check boxes exist. Both are used without a null test, so the names must
    // stay equal to those given to AgregarOpcion().
    auto* internas = findChild<QCheckBox*>(QStringLiteral("ListarInternas"));
    auto* externas = findChild<QCheckBox*>(QStringLiteral("ListarExternas"));
    // Starts from a known state: without this reset, switching from operator to supplier would
    // leave both options unticked and the listing empty. It also means that each click on a
    // classification discards an earlier manual choice.
    for (QCheckBox* c : {internas, externas}) {
        c->setEnabled(true);
        c->setChecked(true);
    }
    const QString clasificacion = Clasificacion();
    if (clasificacion == QLatin1String("Por Operario"))
        externas->setChecked(false);
    else if (clasificacion == QLatin1String("Por Proveedor"))
        internas->setChecked(false);
    else
        return;
    // Reached only for the operator and supplier listings, since the others have returned. Both
    // boxes are locked, the ticked one too, so the user cannot mix two kinds of code in one
    // listing.
    internas->setEnabled(false);
    externas->setEnabled(false);
}

bool TfMANTLPMO::ValidarSeleccionListado()
{
    // Evaluation stops at the first failure, so the dates are not checked until the numbers are
    // valid. The number check has to come before Definicion(), where toInt() would silently turn
    // unreadable text into 0.
    return ValidarEnteros({QStringLiteral("DesdeOperario"), QStringLiteral("HastaOperario"),
                           QStringLiteral("DesdeProveedor"), QStringLiteral("HastaProveedor")})
           && ValidarFechas({QStringLiteral("DesdeFecha"), QStringLiteral("HastaFecha")});
}

// Builds the whole report description from the current state of the form: query and parameters,
// row filter, grouping and columns. One body serves both tables, PMPARTET for tasks and PMPARTEO
// for operations; the parts that differ depend on fTareas.
TDefinicionInforme TfMANTLPMO::Definicion()
{
    using namespace listadosPartes;
    TDefinicionInforme d;
    const QString clasificacion = Clasificacion();
    d.Titulo = (fTareas ? QStringLiteral("Listado de Partes de Tareas de Mantenimiento ")
                        : QStringLiteral("Listado de Partes de Operaciones de Mantenimiento "))
               + clasificacion;
    // Parameters are positional, so this order has to follow the question marks in the condition
    // below: two dates, two equipment codes, then type and range for external work, and type and
    // range for internal work. That makes ten values for ten marks; adding a condition means
    // adding its value at the same position.
    d.Valores = {ValorFechaDesde("DesdeFecha"),
                 ValorFechaHasta("HastaFecha"),
                 Rango(QStringLiteral("DesdeEquipo"))->text(),
                 Rango(QStringLiteral("HastaEquipo"))->text(),
                 mantenimiento::kExterna,
                 Rango(QStringLiteral("DesdeProveedor"))->text().toInt(),
                 Rango(QStringLiteral("HastaProveedor"))->text().toInt(),
                 mantenimiento::kInterna,
                 Rango(QStringLiteral("DesdeOperario"))->text().toInt(),
                 Rango(QStringLiteral("HastaOperario"))->text().toInt()};
    // Each range applies only to its own kind of work. With suppliers 100 to 200 and operators 1
    // to 50, an external row with code 150 passes through the first branch, while an internal row
    // with code 150 fails both. Rows of any other operation type are never selected. Both tables
    // use the alias P so that this text fits either query.
    const QString condicion =
        QStringLiteral(" WHERE P.Fecha >= ? AND P.Fecha <= ? AND P.CodigoEquipo >= ? AND P.CodigoEquipo <= ? AND "
                       "((P.TipoOperacion = ? AND P.CodigoRealizador >= ? AND P.CodigoRealizador <= ?) OR "
                       "(P.TipoOperacion = ? AND P.CodigoRealizador >= ? AND P.CodigoRealizador <= ?))");
    // The grouping field has to lead the sort, or the rows of one group would be scattered and its
    // header and total would repeat. NumeroParte comes last to give rows that are equal in the
    // other fields a stable order.
    QString orden;
    if (clasificacion == QLatin1String("Por Fecha"))
        orden = QStringLiteral(" ORDER BY P.Fecha, P.CodigoEquipo, P.NumeroOperacion, P.NumeroParte");
    else if (clasificacion == QLatin1String("Por Operario") || clasificacion == QLatin1String("Por Proveedor"))
        orden = QStringLiteral(" ORDER BY P.CodigoRealizador, P.Fecha, P.CodigoEquipo, P.NumeroParte");
    else
        orden = QStringLiteral(" ORDER BY P.CodigoEquipo, P.Fecha, P.NumeroOperacion, P.NumeroParte");
    // The task listing takes no analysis groups, matching the empty group list handed to the base
    // constructor, so its query uses the ten values alone.
    if (fTareas) {
        d.SentenciaSQL = QStringLiteral("SELECT P.NumeroParte, P.Fecha, P.CodigoEquipo, P.NumeroOperacion, "
                                        "P.NumeroTarea, P.PuntoRealizacion, P.UnidadMedida, P.TipoOperacion, "
                                        "P.CodigoRealizador, P.Tiempo, P.Importe FROM PMPARTET P")
                         + condicion + orden;
    } else {
        QVariantList valoresGrupos;
        // Returns extra condition text and fills valoresGrupos with the values for it. Each entry
        // pairs a group type with the column it restricts, written with the alias P.
        const QString grupos = CondicionGruposAnalisis(
            {QStringLiteral("EQUIPO=P.CodigoEquipo"), QStringLiteral("OPERARIO=P.CodigoRealizador")}, valoresGrupos);
        // The group text is placed after the fixed condition and before ORDER BY, so its values
        // must follow the ten fixed ones. Adding them earlier would shift every later parameter
        // onto the wrong mark.
        d.Valores << valoresGrupos;
        // The LEFT JOIN keeps reports whose equipment code has no row in EQUIPO; an inner join
        // would drop them from the listing and from its totals.
        d.SentenciaSQL = QStringLiteral("SELECT P.NumeroParte, P.Fecha, P.CodigoEquipo, E.Descripcion AS "
                                        "DescripcionEquipo, P.TipoMantenimiento, P.NumeroOperacion, "
                                        "P.CodigoOperacion, P.DescripcionOperacion, P.PuntoRealizacion, "
                                        "P.UnidadMedida, P.TipoOperacion, P.CodigoRealizador, P.Tiempo, P.Importe "
                                        "FROM PMPARTEO P LEFT JOIN EQUIPO E ON P.CodigoEquipo = E.CodigoEquipo")
                         + condicion + grupos + orden;
    }
    // The options are read once here, and the filter works on these copies, so it does not consult
    // the form again for each row. In the task listing the first two options are not created, and
    // the filter returns before it looks at them.
    const bool preventivo = Opcion(QStringLiteral("ListarPreventivo"));
    const bool correctivo = Opcion(QStringLiteral("ListarCorrectivo"));
    const bool internas = Opcion(QStringLiteral("ListarInternas"));
    const bool externas = Opcion(QStringLiteral("ListarExternas"));
    // A local copy, because naming the member inside a [=] lambda would capture the this pointer
    // and tie the stored filter to the lifetime of the form.
    const bool tareas = fTareas;
    // A row must pass both tests: its operation type has to be ticked, and so does its maintenance
    // type. With only preventive and internal ticked, an internal corrective report is left out.
    // With both options of a pair unticked, nothing passes.
    d.Filtro = [=](TDataSet& D) {
        const QString tipoOperacion = Texto(D, QStringLiteral("TipoOperacion"));
        const bool realizador = (internas && tipoOperacion == mantenimiento::kInterna)
                                || (externas && tipoOperacion == mantenimiento::kExterna);
        // Task rows have no maintenance type to test; going on would compare an empty text with
        // the known types and reject each row.
        if (tareas)
            return realizador;
        const QString tipo = Texto(D, QStringLiteral("TipoMantenimiento"));
        return realizador && ((preventivo && tipo == mantenimiento::kPreventivo)
                              || (correctivo && tipo == mantenimiento::kCorrectivo));
    };
    d.CampoSeparacion = QStringLiteral("Fecha");
    const bool porRealizador =
        clasificacion == QLatin1String("Por Operario") || clasificacion == QLatin1String("Por Proveedor");
    // By date neither branch applies, so no group field is set and the rows run on with the date
    // as separation only.
    if (clasificacion == QLatin1String("Por Equipo")) {
        d.CampoGrupo = QStringLiteral("CodigoEquipo");
        d.TextoCabecera = QStringLiteral("Equipo:");
        d.TextoPie = QStringLiteral("Total Equipo : ");
        d.DescripcionCabecera = [](TDataSet& D) { return EquipoDe(D); };
    } else if (porRealizador) {
        const bool operario = clasificacion == QLatin1String("Por Operario");
        d.CampoGrupo = QStringLiteral("CodigoRealizador");
        d.TextoCabecera = operario ? QStringLiteral("Operario:") : QStringLiteral("Proveedor:");
        d.TextoPie = operario ? QStringLiteral("Total Operario : ") : QStringLiteral("Total Proveedor : ");
        // The table can be chosen once for the whole listing, not per row as in RealizadorDe(),
        // because ListadoPorFechaClick() leaves only one kind of work ticked for these
        // classifications.
        d.DescripcionCabecera = [operario](TDataSet& D) {
            return CodigoYNombre(ValorCampo(D, QStringLiteral("CodigoRealizador")), operario ? kOperario : kProveedor);
        };
    }
    // Without valuation the amount column keeps its title and width but receives empty functions,
    // so it has neither text nor total. The empty functions are written out as std::function
    // because both branches of a conditional expression need a common type.
    const bool valorado = Opcion(QStringLiteral("ListadoValorado"));
    // The second column shows what the group header does not: under an operator or supplier it
    // names the equipment, otherwise it names who did the work. It runs one lookup query per row.
    d.Columnas << Columna(QStringLiteral("Fecha"), 62, CampoFecha(QStringLiteral("Fecha")))
               << Columna(porRealizador ? QStringLiteral("Equipo") : QStringLiteral("Realizador"), 150,
                          [porRealizador](TDataSet& D) { return porRealizador ? EquipoDe(D) : RealizadorDe(D); })
               << Columna(QStringLiteral("NºOp"), 36, CampoTexto(QStringLiteral("NumeroOperacion")), true);
    if (fTareas) {
        // The report row knows only the operation's number within the equipment's plan, whereas
        // PMTAREA is searched by operation code. PMEQUIPO translates one into the other first,
        // which costs up to two queries per row. The operation listing needs none of this, as its
        // rows carry code and description themselves.
        d.Columnas << Columna(QStringLiteral("NºTa"), 40, CampoTexto(QStringLiteral("NumeroTarea")), true)
                   << Columna(QStringLiteral("Descripción Tarea"), 170, [](TDataSet& D) {
                          // The task of the report's plan operation; empty when
                          // either no longer exists.
                          const QVariant operacion = maestrosMantenimiento::ValorConsulta(
                              QStringLiteral("SELECT CodigoOperacion FROM PMEQUIPO WHERE CodigoEquipo = ? AND "
                                             "NumeroOperacion = ?"),
                              {ValorCampo(D, QStringLiteral("CodigoEquipo")),
                               ValorCampo(D, QStringLiteral("NumeroOperacion"))});
                          // Without an operation code the second query could find no task, so it
                          // is skipped and the cell stays empty.
                          if (operacion.isNull())
                              return QString();
                          return maestrosMantenimiento::ValorConsulta(QStringLiteral("SELECT Descripcion FROM PMTAREA WHERE "
                                                                     "CodigoOperacion = ? AND NumeroTarea = ?"),
                                                      {operacion, ValorCampo(D, QStringLiteral("NumeroTarea"))})
                              .toString();
                      });
    } else {
        d.Columnas << Columna(QStringLiteral("C.Op."), 46, CampoTexto(QStringLiteral("CodigoOperacion")))
                   << Columna(QStringLiteral("Descripción Operación"), 170,
                              CampoTexto(QStringLiteral("DescripcionOperacion")));
    }
    // The place of work is shown as text for tasks and as a formatted number for operations. Time
    // is totalled in every case, while the amount is totalled only in a valued listing.
    d.Columnas << Columna(QStringLiteral("Punto R."), 56,
                          fTareas ? CampoTexto(QStringLiteral("PuntoRealizacion"))
                                  : CampoNumero(QStringLiteral("PuntoRealizacion")),
                          true)
               << Columna(QStringLiteral("Unidad"), 48, CampoTexto(QStringLiteral("UnidadMedida")))
               << Columna(QStringLiteral("Tiempo"), 50, CampoNumero(QStringLiteral("Tiempo")), true,
                          SumaCampo(QStringLiteral("Tiempo")))
               << Columna(QStringLiteral("Importe"), 60,
                          valorado ? CampoNumero(QStringLiteral("Importe")) : std::function<QString(TDataSet&)>(),
                          true, valorado ? SumaCampo(QStringLiteral("Importe")) : std::function<double(TDataSet&)>());
    return d;
}

// ============================================================ usage

TfMANTLPUS::TfMANTLPUS(QWidget* Parent)
    : TfListadoInforme(QStringLiteral("fMANTLPUS"), QStringLiteral("Listado de Partes de Uso (Equipos)"),
                       QStringLiteral("Equipo,Operario"), Parent)
{
    AgregarRango("DesdeEquipo", "HastaEquipo", QStringLiteral("Equipo"), QString(), QStringLiteral("zzzzzzzzzz"), 30);
    AgregarRango("DesdeFecha", "HastaFecha", QStringLiteral("Fecha"), QStringLiteral("01/01/1990"),
                 QStringLiteral("31/12/9940"), 10);
    AgregarRango("DesdeOperario", "HastaOperario", QStringLiteral("Operario"), QStringLiteral("0"),
                 QStringLiteral("9999"), 4);
    AgregarClasificacion("ListadoPorEquipo", QStringLiteral("Listado por Equipo"), QStringLiteral("Por Equipo"), true);
    AgregarClasificacion("ListadoPorFecha", QStringLiteral("Listado por Fecha"), QStringLiteral("Por Fecha"));
    AgregarClasificacion("ListadoPorOperario", QStringLiteral("Listado por Operario"), QStringLiteral("Por Operario"));
    TerminarCreacion();
}

// Equipment codes are free text compared as strings and need no check; only operator numbers and
// dates can be malformed.
bool TfMANTLPUS::ValidarSeleccionListado()
{
    return ValidarEnteros({QStringLiteral("DesdeOperario"), QStringLiteral("HastaOperario")})
           && ValidarFechas({QStringLiteral("DesdeFecha"), QStringLiteral("HastaFecha")});
}

TDefinicionInforme TfMANTLPUS::Definicion()
{
    using namespace listadosPartes;
    TDefinicionInforme d;
    const QString clasificacion = Clasificacion();
    d.Titulo = QStringLiteral("Listado de Partes de Uso de Equipos ") + clasificacion;
    // Here the operator range comes first, unlike in TfMANTLPMO, because the query below tests
    // CodigoOperario first. The two orders belong together: six values for six marks, followed by
    // those of the analysis groups.
    d.Valores = {Rango(QStringLiteral("DesdeOperario"))->text().toInt(),
                 Rango(QStringLiteral("HastaOperario"))->text().toInt(),
                 ValorFechaDesde("DesdeFecha"),
                 ValorFechaHasta("HastaFecha"),
                 Rango(QStringLiteral("DesdeEquipo"))->text(),
                 Rango(QStringLiteral("HastaEquipo"))->text()};
    QVariantList valoresGrupos;
    const QString grupos = CondicionGruposAnalisis(
        {QStringLiteral("EQUIPO=P.CodigoEquipo"), QStringLiteral("OPERARIO=P.CodigoOperario")}, valoresGrupos);
    d.Valores << valoresGrupos;
    // The order by equipment is the default, and the tests below replace it. In each case the
    // field used for grouping further down is also the first sort field.
    QString orden = QStringLiteral(" ORDER BY P.CodigoEquipo, P.Fecha, P.NumeroParte");
    if (clasificacion == QLatin1String("Por Fecha"))
        orden = QStringLiteral(" ORDER BY P.Fecha, P.CodigoEquipo, P.NumeroParte");
    else if (clasificacion == QLatin1String("Por Operario"))
        orden = QStringLiteral(" ORDER BY P.CodigoOperario, P.Fecha, P.CodigoEquipo, P.NumeroParte");
    d.SentenciaSQL = QStringLiteral("SELECT P.NumeroParte, P.Fecha, P.CodigoEquipo, P.CodigoOperario, P.Cantidad, "
                                    "P.UnidadMedida FROM PMUSOEQ P WHERE P.CodigoOperario >= ? AND "
                                    "P.CodigoOperario <= ? AND P.Fecha >= ? AND P.Fecha <= ? AND P.CodigoEquipo >= ? "
                                    "AND P.CodigoEquipo <= ?")
                     + grupos + orden;
    d.CampoSeparacion = QStringLiteral("Fecha");
    const auto operario = [](TDataSet& D) {
        return CodigoYNombre(ValorCampo(D, QStringLiteral("CodigoOperario")), kOperario);
    };
    // Title and content of the second column are chosen together with the grouping, so that the
    // column never repeats the group header. The content is held in a std::function because the
    // branches assign lambdas of different types.
    QString titulo2 = QStringLiteral("Operario");
    std::function<QString(TDataSet&)> nombre = operario;
    if (clasificacion == QLatin1String("Por Equipo")) {
        d.CampoGrupo = QStringLiteral("CodigoEquipo");
        d.TextoCabecera = QStringLiteral("Equipo:");
        d.TextoPie = QStringLiteral("Total Equipo : ");
        d.DescripcionCabecera = [](TDataSet& D) { return EquipoDe(D); };
    } else if (clasificacion == QLatin1String("Por Operario")) {
        d.CampoGrupo = QStringLiteral("CodigoOperario");
        d.TextoCabecera = QStringLiteral("Operario:");
        d.TextoPie = QStringLiteral("Total Operario : ");
        d.DescripcionCabecera = operario;
        titulo2 = QStringLiteral("Equipo");
        nombre = [](TDataSet& D) { return EquipoDe(D); };
    } else {
        // By date there is no group header to name either side, so the column shows both,
        // equipment first, joined by " - ".
        titulo2 = QStringLiteral("Equipo - Operario");
        nombre = [operario](TDataSet& D) { return EquipoDe(D) + QStringLiteral(" - ") + operario(D); };
    }
    // The quantity is totalled as a plain number while its unit stands in a column of its own; the
    // sum itself takes no account of the unit.
    d.Columnas << Columna(QStringLiteral("Fecha"), 70, CampoFecha(QStringLiteral("Fecha")))
               << Columna(titulo2, 360, nombre)
               << Columna(QStringLiteral("Cantidad"), 90, CampoNumero(QStringLiteral("Cantidad")), true,
                          SumaCampo(QStringLiteral("Cantidad")))
               << Columna(QStringLiteral("Unidad"), 70, CampoTexto(QStringLiteral("UnidadMedida")));
    return d;
}

// ============================================================ materials

TfMANTLPMA::TfMANTLPMA(QWidget* Parent)
    : TfListadoInforme(QStringLiteral("fMANTLPMA"), QStringLiteral("Listado de Partes de Materiales (Equipos)"),
                       QStringLiteral("Equipo,Articulo"), Parent)
{
    AgregarRango("DesdeEquipo", "HastaEquipo", QStringLiteral("Equipo"), QString(), QStringLiteral("zzzzzzzzzz"), 30);
    AgregarRango("DesdeFecha", "HastaFecha", QStringLiteral("Fecha"), QStringLiteral("01/01/1990"),
                 QStringLiteral("31/12/9940"), 10);
    AgregarRango("DesdeArticulo", "HastaArticulo", QStringLiteral("Artículo"), QString(),
                 QStringLiteral("zzzzzzzzzz"), 30);
    AgregarClasificacion("ListadoPorEquipo", QStringLiteral("Listado por Equipo"), QStringLiteral("Por Equipo"), true);
    AgregarClasificacion("ListadoPorFecha", QStringLiteral("Listado por Fecha"), QStringLiteral("Por Fecha"));
    // The caption has an accent but the classification value has not. Definicion() compares
    // against the unaccented "Por Articulo" and also prints it in the title, so changing the value
    // means changing both comparisons.
    AgregarClasificacion("ListadoPorArticulo", QStringLiteral("Listado por Artículo"), QStringLiteral("Por Articulo"));
    AgregarOpcion("ListarPreventivo", QStringLiteral("Listar Mantenimiento Preventivo"), true);
    AgregarOpcion("ListarCorrectivo", QStringLiteral("Listar Mantenimiento Correctivo"), true);
    AgregarOpcion("ListadoValorado", QStringLiteral("Listado Valorado"), false);
    TerminarCreacion();
}

// Only the dates are checked, since article and equipment ranges are texts and are passed to the
// query as typed.
bool TfMANTLPMA::ValidarSeleccionListado()
{
    return ValidarFechas({QStringLiteral("DesdeFecha"), QStringLiteral("HastaFecha")});
}

TDefinicionInforme TfMANTLPMA::Definicion()
{
    using namespace listadosPartes;
    TDefinicionInforme d;
    const QString clasificacion = Clasificacion();
    d.Titulo = QStringLiteral("Listado de Partes de Materiales de Mantenimiento ") + clasificacion;
    // The article range stands between the dates and the equipment, following the marks of the
    // query below. The group values are appended afterwards because their text comes last in the
    // condition.
    d.Valores = {ValorFechaDesde("DesdeFecha"),
                 ValorFechaHasta("HastaFecha"),
                 Rango(QStringLiteral("DesdeArticulo"))->text(),
                 Rango(QStringLiteral("HastaArticulo"))->text(),
                 Rango(QStringLiteral("DesdeEquipo"))->text(),
                 Rango(QStringLiteral("HastaEquipo"))->text()};
    QVariantList valoresGrupos;
    const QString grupos = CondicionGruposAnalisis(
        {QStringLiteral("EQUIPO=P.CodigoEquipo"), QStringLiteral("ARTICULO=P.CodigoArticulo")}, valoresGrupos);
    d.Valores << valoresGrupos;
    // By article, the article code leads the sort so that each article forms one unbroken group;
    // by equipment, the operation number keeps the materials of one operation and day together.
    QString orden = QStringLiteral(" ORDER BY P.CodigoEquipo, P.Fecha, P.NumeroOperacion, P.NumeroParte");
    if (clasificacion == QLatin1String("Por Fecha"))
        orden = QStringLiteral(" ORDER BY P.Fecha, P.CodigoEquipo, P.CodigoArticulo, P.NumeroParte");
    else if (clasificacion == QLatin1String("Por Articulo"))
        orden = QStringLiteral(" ORDER BY P.CodigoArticulo, P.Fecha, P.CodigoEquipo, P.NumeroParte");
    d.SentenciaSQL = QStringLiteral("SELECT P.NumeroParte, P.Fecha, P.TipoMantenimiento, P.CodigoEquipo, "
                                    "P.NumeroOperacion, P.CodigoArticulo, P.Cantidad FROM PMPARTEM P WHERE "
                                    "P.Fecha >= ? AND P.Fecha <= ? AND P.CodigoArticulo >= ? AND "
                                    "P.CodigoArticulo <= ? AND P.CodigoEquipo >= ? AND P.CodigoEquipo <= ?")
                     + grupos + orden;
    const bool preventivo = Opcion(QStringLiteral("ListarPreventivo"));
    const bool correctivo = Opcion(QStringLiteral("ListarCorrectivo"));
    // Keeps rows whose maintenance type is ticked; a row with neither of the two types is dropped
    // even when both are ticked. With both unticked the listing is empty.
    d.Filtro = [=](TDataSet& D) {
        const QString tipo = Texto(D, QStringLiteral("TipoMantenimiento"));
        return (preventivo && tipo == mantenimiento::kPreventivo) || (correctivo && tipo == mantenimiento::kCorrectivo);
    };
    d.CampoSeparacion = QStringLiteral("Fecha");
    const auto articulo = [](TDataSet& D) {
        return CodigoYNombre(ValorCampo(D, QStringLiteral("CodigoArticulo")), kArticulo);
    };
    // As in the usage listing, the column names the side that the group header leaves out. By date
    // it stays with the article, so the equipment is not shown in that classification.
    QString titulo2 = QStringLiteral("Artículo");
    std::function<QString(TDataSet&)> nombre = articulo;
    if (clasificacion == QLatin1String("Por Equipo")) {
        d.CampoGrupo = QStringLiteral("CodigoEquipo");
        d.TextoCabecera = QStringLiteral("Equipo:");
        d.TextoPie = QStringLiteral("Total Equipo : ");
        d.DescripcionCabecera = [](TDataSet& D) { return EquipoDe(D); };
    } else if (clasificacion == QLatin1String("Por Articulo")) {
        d.CampoGrupo = QStringLiteral("CodigoArticulo");
        d.TextoCabecera = QStringLiteral("Artículo:");
        d.TextoPie = QStringLiteral("Total Artículo : ");
        d.DescripcionCabecera = articulo;
        titulo2 = QStringLiteral("Equipo");
        nombre = [](TDataSet& D) { return EquipoDe(D); };
    }
    // The valuation: the article's current average price.
    const bool valorado = Opcion(QStringLiteral("ListadoValorado"));
    // The price is the one in force when the listing runs, not that of the report's date, so the
    // same period can give other amounts later. A missing warehouse module counts as price 0, and
    // so does a result that is not finite, because a single NaN would spoil every total it is
    // added to.
    const auto precio = [](TDataSet& D) {
        const double p = MDAlmacen ? MDAlmacen->PrecioMedio(Texto(D, QStringLiteral("CodigoArticulo"))) : 0;
        return std::isfinite(p) ? p : 0.0;
    };
    // Quantity 4 at an average price of 2.5 gives 10. The product is checked again, as two finite
    // factors can still overflow. The total is fed with this unformatted value, so it can differ
    // slightly from the sum of the rounded amounts printed.
    const auto importe = [precio](TDataSet& D) {
        const double i = Real(D, QStringLiteral("Cantidad")) * precio(D);
        return std::isfinite(i) ? i : 0.0;
    };
    const auto formato = [](double Valor) { return fw::FormatearConPlantilla(Valor, QStringLiteral("#,###.##")); };
    // Price and amount ask the warehouse separately, and the total asks again through the same
    // function, so a valued row costs several price lookups. When not valued, both columns return
    // empty text and the amount has no sum function.
    d.Columnas << Columna(QStringLiteral("Fecha"), 62, CampoFecha(QStringLiteral("Fecha")))
               << Columna(titulo2, 200, nombre)
               << Columna(QStringLiteral("Operación"), 190,
                          [](TDataSet& D) {
                              // NumeroOperacion has two meanings. On a corrective row it holds a
                              // breakdown number and the text comes from AVERIA; otherwise it is
                              // an operation of the equipment's plan in PMEQUIPO. Number 12 can
                              // exist in both tables, so the type has to be read first. The
                              // equipment code completes the key in either case.
                              const bool correctiva =
                                  Texto(D, QStringLiteral("TipoMantenimiento")) == mantenimiento::kCorrectivo;
                              const QVariant numero = ValorCampo(D, QStringLiteral("NumeroOperacion"));
                              const QVariant nombreOperacion = maestrosMantenimiento::ValorConsulta(
                                  correctiva ? QStringLiteral("SELECT Descripcion FROM AVERIA WHERE CodigoEquipo = ? "
                                                              "AND NumeroAveria = ?")
                                             : QStringLiteral("SELECT Descripcion FROM PMEQUIPO WHERE CodigoEquipo = "
                                                              "? AND NumeroOperacion = ?"),
                                  {ValorCampo(D, QStringLiteral("CodigoEquipo")), numero});
                              // The number is printed even when no description is found: a null
                              // result turns into empty text and leaves "12 - ".
                              return numero.toString() + QStringLiteral(" - ") + nombreOperacion.toString();
                          })
               << Columna(QStringLiteral("Cantidad"), 70, CampoNumero(QStringLiteral("Cantidad")), true,
                          SumaCampo(QStringLiteral("Cantidad")))
               << Columna(QStringLiteral("Precio"), 70,
                          [valorado, precio, formato](TDataSet& D) { return valorado ? formato(precio(D)) : QString(); },
                          true)
               << Columna(QStringLiteral("Importe"), 80,
                          [valorado, importe, formato](TDataSet& D) {
                              return valorado ? formato(importe(D)) : QString();
                          },
                          true, valorado ? std::function<double(TDataSet&)>(importe) : std::function<double(TDataSet&)>());
    return d;
}

// ============================================================ calibration records

TfMANTLRCA::TfMANTLRCA(QWidget* Parent)
    : TfListadoInforme(QStringLiteral("fMANTLRCA"), QStringLiteral("Listado de Registros de Calibración"), QString(),
                       Parent)
{
    // Equipment codes are 30 characters long everywhere.
    AgregarRango("DesdeEquipo", "HastaEquipo", QStringLiteral("Equipo"), QString(), QStringLiteral("zzzzzzzzzz"), 30);
    AgregarRango("DesdeFecha", "HastaFecha", QStringLiteral("Fecha"), QStringLiteral("01/01/1990"),
                 QStringLiteral("31/12/9940"), 10);
    // The classification value is what Definicion() compares with; anything other than "Por
    // Equipo" is handled there as the listing by date.
    AgregarClasificacion("ListadoPorEquipo", QStringLiteral("Listado por Equipo"), QStringLiteral("Por Equipo"), true);
    AgregarClasificacion("ListadoPorFecha", QStringLiteral("Listado por Fecha"), QStringLiteral("Por Fecha"));
    TerminarCreacion();
}

bool TfMANTLRCA::ValidarSeleccionListado()
{
    return ValidarFechas({QStringLiteral("DesdeFecha"), QStringLiteral("HastaFecha")});
}

// Reads a single table without analysis groups or options, so there is no row filter: each record
// the query returns is listed.
TDefinicionInforme TfMANTLRCA::Definicion()
{
    using namespace listadosPartes;
    TDefinicionInforme d;
    const QString clasificacion = Clasificacion();
    const bool porEquipo = clasificacion == QLatin1String("Por Equipo");
    d.Titulo = QStringLiteral("Listado de Registros de Calibración ") + clasificacion;
    // Two dates, then two equipment codes, in the order of the marks below. There is no alias P
    // here, as just one table is read.
    d.Valores = {ValorFechaDesde("DesdeFecha"), ValorFechaHasta("HastaFecha"),
                 Rango(QStringLiteral("DesdeEquipo"))->text(), Rango(QStringLiteral("HastaEquipo"))->text()};
    d.SentenciaSQL = QStringLiteral("SELECT NumeroRegistro, Fecha, CodigoEquipo, RealizadoPor, "
                                    "NumeroPuntosCalibracion, ToleranciaMinGarantizada, IncertidumbreResultante, "
                                    "NumeroReiteraciones, Aceptado, Observaciones FROM CALIBRAC WHERE Fecha >= ? AND "
                                    "Fecha <= ? AND CodigoEquipo >= ? AND CodigoEquipo <= ?")
                     + (porEquipo ? QStringLiteral(" ORDER BY CodigoEquipo, Fecha, NumeroRegistro")
                                  : QStringLiteral(" ORDER BY Fecha, CodigoEquipo, NumeroRegistro"));
    d.CampoSeparacion = QStringLiteral("Fecha");
    // The totals of this report count records rather than add quantities, so the texts are worded
    // for a count. They belong with the sum function of the points column further down.
    d.TextoTotales = QStringLiteral("Total Registros Calibración Listado :");
    // The group field matches the first sort field chosen above. By date no group is set, leaving
    // only the overall total.
    if (porEquipo) {
        d.CampoGrupo = QStringLiteral("CodigoEquipo");
        d.TextoCabecera = QStringLiteral("Equipo:");
        d.TextoPie = QStringLiteral("Total Registros Calibración Equipo :");
        d.DescripcionCabecera = [](TDataSet& D) { return EquipoDe(D); };
    }
    // The points column prints the number of calibration points but sums the constant 1 per row,
    // which makes its total a count of records. Three records with 5, 4 and 8 points give 3, not
    // 17. The final true marks that total as a whole number.
    d.Columnas << Columna(QStringLiteral("Fecha"), 62, CampoFecha(QStringLiteral("Fecha")))
               << Columna(porEquipo ? QStringLiteral("Realizado Por") : QStringLiteral("Equipo"), 150,
                          [porEquipo](TDataSet& D) {
                              // By equipment the header already names the equipment, so the column
                              // shows who did the calibration. RealizadoPor is printed directly as
                              // text, without a lookup in OPERARIO or PROVEEDR.
                              return porEquipo ? Texto(D, QStringLiteral("RealizadoPor")) : EquipoDe(D);
                          })
               << Columna(QStringLiteral("Nº Puntos"), 50, CampoTexto(QStringLiteral("NumeroPuntosCalibracion")), true,
                          [](TDataSet&) { return 1.0; }, true)
               << Columna(QStringLiteral("Tolerancia"), 80, CampoTexto(QStringLiteral("ToleranciaMinGarantizada")))
               << Columna(QStringLiteral("Incertidumbre"), 70, CampoNumero(QStringLiteral("IncertidumbreResultante")),
                          true)
               << Columna(QStringLiteral("Nº Reiter."), 50, CampoTexto(QStringLiteral("NumeroReiteraciones")), true)
               << Columna(QStringLiteral("Aceptado"), 50, CampoTexto(QStringLiteral("Aceptado")))
               << Columna(QStringLiteral("Observaciones"), 150, CampoTexto(QStringLiteral("Observaciones")));
    return d;
}
