// The report listings of spare parts, the calibration plan and the
// equipment inventory.
#include "maintenance/ListadosCalibracion.h"

#include "data/TModuloDatos.h"
#include "helpers/Fechas.h"
#include "maintenance/MaestrosMantenimiento.h"
#include "maintenance/TMDMantenimiento.h"
#include "platform/dataset/DataSet.h"
#include "platform/format/Regional.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLayout>
#include <QLineEdit>
#include <QRadioButton>

using fw::dataset::TDataSet;

namespace listadosCalibracion {

// Default upper end of the code ranges. Together with the empty lower end it takes in the codes
// that sort up to thirty z's in the database's collation.
const QString k30z = QString(30, u'z');
// Marks where real dates start: FechaDe drops what lies before it, and the inventory query takes a
// withdrawal date up to it as none.
const QDateTime kLimite1900(QDate(1900, 1, 1), QTime(0, 0));

// A column that the query does not bring reads as a null value instead of failing, so a mistyped
// field name shows up as blank cells.
QVariant ValorDe(TDataSet& Datos, const QString& Campo)
{
    const fw::dataset::TField* f = Datos.FindField(Campo);
    return f ? f->Value() : QVariant();
}

// A date of the row; the empty date when it is none or before 1/1/1900.
QDateTime FechaDe(TDataSet& Datos, const QString& Campo)
{
    const fw::dataset::TField* f = Datos.FindField(Campo);
    if (!f || f->IsNull())
        return QDateTime();
    const QDateTime d = f->AsDateTime();
    // The limit itself is kept. The program's zero date, 30/12/1899, comes back as the empty date,
    // so callers need only ask isValid.
    return d.isValid() && d >= kLimite1900 ? d : QDateTime();
}

// Drops the time of day; the empty date gives an empty cell.
QString TextoFecha(const QDateTime& Fecha)
{
    return Fecha.isValid() ? fw::FechaRegional(Fecha.date()) : QString();
}

// Texto stays in the definition after the method that builds it has returned, so the functions
// passed here must hold copies of what they use, never references to locals.
TColumnaInforme Columna(const QString& Titulo, int Ancho, std::function<QString(TDataSet&)> Texto)
{
    TColumnaInforme c;
    c.Titulo = Titulo;
    c.Ancho = Ancho;
    c.Texto = std::move(Texto);
    return c;
}

// The name is captured by value because the returned function outlives the call.
std::function<QString(TDataSet&)> Campo(const QString& Nombre)
{
    return [Nombre](TDataSet& D) { return TfListadoInforme::Texto(D, Nombre); };
}

// The situation options: active equipment have no withdrawal date.
bool PasaSituacion(TDataSet& D, bool Activos, bool Inactivos)
{
    // With both options on, the withdrawal date is not even read. With both off, the last line
    // lets no row through and the listing is empty.
    if (Activos && Inactivos)
        return true;
    // A null withdrawal date and one before 1900 both count as active.
    const bool baja = FechaDe(D, QStringLiteral("FechaBaja")).isValid();
    return (Activos && !baja) || (Inactivos && baja);
}

} // namespace listadosCalibracion

void RegistrarListadosCalibracion()
{
    // Ties each class name to a function that builds a new form with its constructor's default
    // arguments; the pointer is handed over and not kept here.
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfMANTIMRE"), [] { return new TfMANTIMRE(); });
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfCALIPLCA"), [] { return new TfCALIPLCA(); });
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfCALILIEQ"), [] { return new TfCALILIEQ(); });
}

// ============================================================ implosion

TfMANTIMRE::TfMANTIMRE(QWidget* Parent)
    : TfListadoInforme(QStringLiteral("fMANTIMRE"), QStringLiteral("Listado de Implosión de Recambios"),
                       QStringLiteral("Articulo"), Parent)
{
    // Definicion looks the fields and options up by these same names, so a name has to change in
    // both places.
    AgregarRango("DesdeArticulo", "HastaArticulo", QStringLiteral("Artículo"), QString(), listadosCalibracion::k30z,
                 30);
    AgregarOpcion("EquiposActivos", QStringLiteral("Equipos Activos"), true);
    AgregarOpcion("EquiposInactivos", QStringLiteral("Equipos con Fecha de Baja"), false);
    // Comes last, once the range fields and options have been added.
    TerminarCreacion();
}

// Lists, for each spare part, the equipment that uses it. The query selects by article range and
// analysis groups, Filtro then drops rows by the situation of the equipment, and CampoGrupo
// gathers the rows left under one heading per article.
TDefinicionInforme TfMANTIMRE::Definicion()
{
    using namespace listadosCalibracion;
    TDefinicionInforme d;
    d.Titulo = QStringLiteral("Implosión de Recambios");
    d.AvisarSinDatos = false;
    d.TextoTotales.clear();
    // Values go in the order of the question marks: the two range ends first, then those of the
    // analysis groups, whose condition stands after them in the sentence.
    d.Valores = {Rango(QStringLiteral("DesdeArticulo"))->text(), Rango(QStringLiteral("HastaArticulo"))->text()};
    QVariantList grupos;
    // Returns the piece of SQL for the analysis groups and leaves its values in grupos. The entry
    // links the table ARTICULO to the column of this query that holds its key; the alias R must
    // match the FROM below.
    const QString condicion = CondicionGruposAnalisis({QStringLiteral("ARTICULO=R.CodigoArticulo")}, grupos);
    d.Valores << grupos;
    // The inner join leaves out spare parts whose equipment has no row in EQUIPO. Sorting by
    // article first keeps the rows of one article together, as the grouping needs.
    d.SentenciaSQL = QStringLiteral("SELECT R.CodigoEquipo, R.CodigoArticulo, R.Descripcion, R.CantidadNecesaria, "
                                    "R.CodigoProveedor, R.FechaUltimaCompra, E.FechaBaja, E.Descripcion AS "
                                    "DescripcionEquipo FROM RECAMEQ R JOIN EQUIPO E ON R.CodigoEquipo = "
                                    "E.CodigoEquipo WHERE R.CodigoArticulo >= ? AND R.CodigoArticulo <= ?")
                     + condicion + QStringLiteral(" ORDER BY R.CodigoArticulo, R.CodigoEquipo");
    // Read now into plain values, which the filter copies; the filter itself runs later, row by
    // row, without touching the form's controls.
    const bool activos = Opcion(QStringLiteral("EquiposActivos"));
    const bool inactivos = Opcion(QStringLiteral("EquiposInactivos"));
    // The situation is decided here and not in the WHERE, so that withdrawal dates go through
    // FechaDe and those before 1900 count as none.
    d.Filtro = [=](TDataSet& D) { return PasaSituacion(D, activos, inactivos); };
    d.CampoGrupo = QStringLiteral("CodigoArticulo");
    d.TextoCabecera = QStringLiteral("Artículo:");
    // The description is the one stored with the spare part, as the query reads no table of
    // articles.
    d.DescripcionCabecera = [](TDataSet& D) {
        return Texto(D, QStringLiteral("CodigoArticulo")) + u' ' + Texto(D, QStringLiteral("Descripcion"));
    };
    d.Columnas << Columna(QStringLiteral("Equipo"), 110, Campo(QStringLiteral("CodigoEquipo")))
               << Columna(QStringLiteral("Descripción Equipo"), 230, Campo(QStringLiteral("DescripcionEquipo")))
               << Columna(QStringLiteral("Cant.Necesaria"), 80,
                          [](TDataSet& D) { return Numero(D, QStringLiteral("CantidadNecesaria")); })
               << Columna(QStringLiteral("F.Ult.Compra"), 80,
                          [](TDataSet& D) { return TextoFecha(FechaDe(D, QStringLiteral("FechaUltimaCompra"))); })
               << Columna(QStringLiteral("Proveedor"), 210, [](TDataSet& D) {
                      const QVariant codigo = ValorDe(D, QStringLiteral("CodigoProveedor"));
                      // A null, missing or zero code, or a text that is no number, converts to 0:
                      // the cell stays empty and no supplier is looked up.
                      if (codigo.toInt() == 0)
                          return QString();
                      return CodigoYNombre(codigo, QStringLiteral("SELECT Nombre FROM PROVEEDR WHERE Codigo = ?"));
                  });
    // Index 2 is Cant.Necesaria, aligned to the right as a number. A column inserted before it
    // would shift the index.
    d.Columnas[2].Derecha = true;
    return d;
}

// ============================================================ calibration plan and inventory

TfCALIPLCA::TfCALIPLCA(QWidget* Parent, bool Inventario)
    : TfListadoInforme(Inventario ? QStringLiteral("fCALILIEQ") : QStringLiteral("fCALIPLCA"),
                       Inventario ? QStringLiteral("Listado de Inventario de Equipos")
                                  : QStringLiteral("Listado de Plan de Calibración"),
                       QStringLiteral("Equipo"), Parent),
      fInventario(Inventario)
{
    using namespace listadosCalibracion;
    // One class serves two listings. Inventario fixes at construction which fields and options
    // exist, and fInventario later picks the matching validation and definition; asking for a
    // field of the other listing would find none.
    const QDate hoy = TMDMantenimiento::Hoy().date();
    if (Inventario) {
        AgregarRango("DesdeEquipo", "HastaEquipo", QStringLiteral("Equipo"), QString(), k30z, 30);
        AgregarRango("AFechaAlta", "AFechaAltaHasta", QStringLiteral("Fecha Alta"), fw::FechaRegional(hoy), QString(),
                     10);
        // The inventory has one date, not a range.
        if (QLineEdit* sobra = Rango(QStringLiteral("AFechaAltaHasta")))
            sobra->setEnabled(false), sobra->hide();
        AgregarOpcion("EquiposCalibrables", QStringLiteral("Equipos Con Intervalo Calibración"), true);
        AgregarOpcion("EquiposNoCalibrables", QStringLiteral("Equipos Sin Intervalo Calibración"), true);
    } else {
        // The default range is the whole current year: in 2024, from 01/01/2024 to 31/12/2024.
        AgregarRango("DesdeFecha", "HastaFecha", QStringLiteral("Fecha"),
                     QStringLiteral("01/01/") + QString::number(hoy.year()),
                     QStringLiteral("31/12/") + QString::number(hoy.year()), 10);
        AgregarRango("DesdeEquipo", "HastaEquipo", QStringLiteral("Equipo"), QString(), k30z, 30);
        AgregarOpcion("EquiposActivos", QStringLiteral("Equipos Activos"), true);
        AgregarOpcion("EquiposInactivos", QStringLiteral("Equipos con Fecha de Baja"), false);
    }
    // The third argument is the value that Clasificacion is compared with, not the caption. For
    // the analysis groups the value is written without the accent, and the comparisons below
    // depend on that exact spelling.
    QList<QRadioButton*> ordenes{AgregarClasificacion("PorEquipo", QStringLiteral("Por Equipo"),
                                                      QStringLiteral("Por Equipo"), true)};
    // Offered in the inventory only; the plan has no ordering by type.
    if (Inventario)
        ordenes << AgregarClasificacion("PorTipoEquipo", QStringLiteral("Por Tipo Equipo"),
                                        QStringLiteral("Por Tipo Equipo"));
    ordenes << AgregarClasificacion("PorGrupoAnalisis", QStringLiteral("Por Grupo Análisis"),
                                    QStringLiteral("Por Grupo Analisis"));
    CategoriaGrupo = new QComboBox(this);
    CategoriaGrupo->setObjectName(QStringLiteral("CategoriaGrupo"));
    // Without a data module the list stays empty. The names come one per line; trimming removes a
    // carriage return left by the cut at the line feed, and blank lines are skipped.
    if (ModuloDatos)
        for (const QString& c : ModuloDatos->ListaCategoriasGAPerfil(QStringLiteral("Equipo")).split(u'\n'))
            if (!c.trimmed().isEmpty())
                CategoriaGrupo->addItem(c.trimmed());
    // With no categories nothing is selected, and currentText gives an empty text.
    CategoriaGrupo->setCurrentIndex(CategoriaGrupo->count() > 0 ? 0 : -1);
    // The last button is the one for analysis groups, so the list of categories goes into the
    // layout that holds it. Adding it there makes that container its parent; with no layout it
    // stays a direct child of the form.
    if (QLayout* l = ordenes.last()->parentWidget() ? ordenes.last()->parentWidget()->layout() : nullptr)
        l->addWidget(CategoriaGrupo);
    // The signal clicked comes from the user's action and not from setChecked, which is why the
    // handler is also called once by hand below to set the initial state.
    for (QRadioButton* r : ordenes)
        connect(r, &QRadioButton::clicked, this, [this] { OrdenacionClick(this); });
    OrdenacionClick(this);
    TerminarCreacion();
}

// Keeps the category list usable only while the ordering by analysis group is chosen, the one case
// in which the definitions read it. The sender is not used.
void TfCALIPLCA::OrdenacionClick(QObject*)
{
    const bool grupos = Clasificacion() == QLatin1String("Por Grupo Analisis");
    CategoriaGrupo->setEnabled(grupos);
    // Reached with the mouse only.
    CategoriaGrupo->setFocusPolicy(Qt::ClickFocus);
}

// Has to pass before Definicion is called: the definitions read the same date texts again and do
// not look at whether the reading succeeded.
bool TfCALIPLCA::ValidarSeleccionListado()
{
    // The inventory has a single date to check; the hidden second field of its range is left
    // alone.
    if (fInventario) {
        const QString texto = Rango(QStringLiteral("AFechaAlta"))->text();
        return ValidarFecha(texto, QStringLiteral("Fecha Alta"));
    }
    return ValidarFechas({QStringLiteral("DesdeFecha"), QStringLiteral("HastaFecha")});
}

TDefinicionInforme TfCALIPLCA::Definicion()
{
    return fInventario ? DefinicionInventario() : DefinicionPlan();
}

// Lists the equipment whose next calibration falls within the dates asked for. The query selects
// by code, interval and analysis group only; the next date is worked out in memory from several
// fields, so Filtro applies the date range and the situation row by row.
TDefinicionInforme TfCALIPLCA::DefinicionPlan()
{
    using namespace listadosCalibracion;
    TDefinicionInforme d;
    d.Apaisado = true;
    d.AvisarSinDatos = false;
    d.TextoTotales.clear();
    const QString desdeTexto = Rango(QStringLiteral("DesdeFecha"))->text();
    const QString hastaTexto = Rango(QStringLiteral("HastaFecha"))->text();
    d.Titulo = QStringLiteral("Plan de Calibración (") + desdeTexto + QStringLiteral(" - ") + hastaTexto
               + QStringLiteral(")");
    const bool grupos = Clasificacion() == QLatin1String("Por Grupo Analisis");
    QVariantList valoresGrupos;
    // Used by both sentences below, which therefore must name EQUIPO with the alias E and end in a
    // WHERE that can be continued.
    const QString condicionGrupos = CondicionGruposAnalisis({QStringLiteral("EQUIPO=E.CodigoEquipo")}, valoresGrupos);
    // The latest calibration comes from a subquery and not a join, so an equipment with five
    // calibrations still gives one row. With no calibrations it is null, and the row is kept.
    const QString columnas = QStringLiteral(
        "E.CodigoEquipo, E.Descripcion AS DescripcionEquipo, E.IntervaloCalibracion, E.TipoCalibracion, "
        "E.Ubicacion, E.FechaAlta, E.FechaAdquisicion, E.FechaBaja, E.CodigoMetodoCalibracion, "
        "(SELECT MAX(C.Fecha) FROM CALIBRAC C WHERE C.CodigoEquipo = E.CodigoEquipo) AS FechaCalibracion");
    if (grupos) {
        // Equipment in two groups of the chosen category appears under both, and equipment in none
        // is left out by the joins. GRANTAB is narrowed by NombreTabla, as ClaveTabla is matched
        // against equipment codes.
        d.SentenciaSQL = QStringLiteral("SELECT G.GrupoAnalisis, N.Descripcion AS DescripcionGrupo, ") + columnas
                         + QStringLiteral(" FROM GRANTAB G JOIN EQUIPO E ON G.ClaveTabla = E.CodigoEquipo JOIN "
                                          "GRANALIS N ON G.GrupoAnalisis = N.Codigo WHERE G.NombreTabla = ? AND "
                                          "N.CategoriaGrupo = ? AND E.IntervaloCalibracion > 0 AND "
                                          "E.CodigoEquipo >= ? AND E.CodigoEquipo <= ?")
                         + condicionGrupos + QStringLiteral(" ORDER BY G.GrupoAnalisis, E.CodigoEquipo");
        // Only the two values that this sentence has in front; the code range and the group
        // values, common to both sentences, are appended after the branch.
        d.Valores = {QStringLiteral("EQUIPO"), CategoriaGrupo->currentText()};
        d.CampoGrupo = QStringLiteral("GrupoAnalisis");
        d.TextoCabecera = CategoriaGrupo->currentText();
        d.DescripcionCabecera = [](TDataSet& D) {
            return Texto(D, QStringLiteral("GrupoAnalisis")) + u' ' + Texto(D, QStringLiteral("DescripcionGrupo"));
        };
    } else {
        d.SentenciaSQL = QStringLiteral("SELECT ") + columnas
                         + QStringLiteral(" FROM EQUIPO E WHERE E.IntervaloCalibracion > 0 AND E.CodigoEquipo >= ? "
                                          "AND E.CodigoEquipo <= ?")
                         + condicionGrupos + QStringLiteral(" ORDER BY E.CodigoEquipo");
    }
    // Appended and not assigned, since the grouped sentence has already put its table name and
    // category first.
    d.Valores << Rango(QStringLiteral("DesdeEquipo"))->text() << Rango(QStringLiteral("HastaEquipo"))->text()
              << valoresGrupos;
    // The last calibration: the latest record, else the registration,
    // else the acquisition; the next one that many months later.
    const auto ultima = [](TDataSet& D) {
        // FechaDe gives the empty date for a null or a date before 1900, so such a value falls
        // through to the next field instead of ending the search.
        for (const char* c : {"FechaCalibracion", "FechaAlta", "FechaAdquisicion"})
            if (const QDateTime f = FechaDe(D, QLatin1String(c)); f.isValid())
                return f;
        // With none of the three dates there is no next calibration either, and the filter drops
        // the equipment.
        return QDateTime();
    };
    // The months are added by the calendar with month ends clamped: a last calibration on
    // 31/08/2024 with an interval of 6 gives 28/02/2025. The interval is above 0 by the WHERE. A
    // copy of ultima is captured, as this function outlives the method.
    const auto proxima = [ultima](TDataSet& D) {
        const QDateTime u = ultima(D);
        return u.isValid() ? SumarMeses(D.FieldByName(QStringLiteral("IntervaloCalibracion"))->AsInteger(), u)
                           : QDateTime();
    };
    // The same texts that ValidarSeleccionListado has checked and that the title shows.
    QDate desde, hasta;
    fw::LeerFechaRegional(desdeTexto, desde);
    fw::LeerFechaRegional(hastaTexto, hasta);
    const bool activos = Opcion(QStringLiteral("EquiposActivos"));
    const bool inactivos = Opcion(QStringLiteral("EquiposInactivos"));
    d.Filtro = [=](TDataSet& D) {
        if (!PasaSituacion(D, activos, inactivos))
            return false;
        const QDateTime p = proxima(D);
        // Both ends count, and only the day is compared: with 31/12/2024 as the upper end, a date
        // of that day at 15:00 still enters.
        return p.isValid() && p.date() >= desde && p.date() <= hasta;
    };
    // Both date columns use the functions the filter uses, so a printed next date lies within the
    // range of the title.
    d.Columnas << Columna(QStringLiteral("Equipo"), 100, Campo(QStringLiteral("CodigoEquipo")))
               << Columna(QStringLiteral("Descripción Equipo"), 220, Campo(QStringLiteral("DescripcionEquipo")))
               << Columna(QStringLiteral("Calibración"), 80, Campo(QStringLiteral("TipoCalibracion")))
               << Columna(QStringLiteral("Ubicación"), 120, Campo(QStringLiteral("Ubicacion")))
               << Columna(QStringLiteral("Fecha Ultima"), 75, [ultima](TDataSet& D) { return TextoFecha(ultima(D)); })
               << Columna(QStringLiteral("Fecha Próxima"), 75,
                          [proxima](TDataSet& D) { return TextoFecha(proxima(D)); })
               << Columna(QStringLiteral("Intervalo (meses)"), 80, Campo(QStringLiteral("IntervaloCalibracion")))
               << Columna(QStringLiteral("Metodo Calibración"), 250, [](TDataSet& D) {
                      const QString metodo = Texto(D, QStringLiteral("CodigoMetodoCalibracion"));
                      // The method code is handled as text, so an empty one, not zero, means none
                      // and skips the lookup.
                      return metodo.isEmpty()
                                 ? QString()
                                 : CodigoYNombre(metodo, QStringLiteral("SELECT Descripcion FROM METOCALI WHERE "
                                                                        "Codigo = ?"));
                  });
    return d;
}

// Lists the equipment in service at a date, with its measuring data. Unlike the plan, it sets no
// filter in memory: the whole selection is in the sentence, which is put together in pieces, each
// adding its question marks while valores receives the values in the same order.
TDefinicionInforme TfCALIPLCA::DefinicionInventario()
{
    using namespace listadosCalibracion;
    TDefinicionInforme d;
    d.Apaisado = true;
    d.AvisarSinDatos = false;
    d.TextoTotales.clear();
    QDate fecha;
    fw::LeerFechaRegional(Rango(QStringLiteral("AFechaAlta"))->text(), fecha);
    // The title is written from the date read and not from the text typed, so it has the regional
    // form however it was entered.
    d.Titulo = QStringLiteral("Inventario de Equipos (") + fw::FechaRegional(fecha) + QStringLiteral(")");
    const QString clasificacion = Clasificacion();
    const bool grupos = clasificacion == QLatin1String("Por Grupo Analisis");
    QVariantList valoresGrupos;
    const QString condicionGrupos = CondicionGruposAnalisis({QStringLiteral("EQUIPO=E.CodigoEquipo")}, valoresGrupos);
    // The column functions find these fields by name; the renamed description must keep its alias.
    const QString columnas = QStringLiteral(
        "E.CodigoEquipo, E.Descripcion AS DescripcionEquipo, E.IntervaloCalibracion, E.TipoCalibracion, "
        "E.Ubicacion, E.FechaAlta, E.FechaAdquisicion, E.FechaBaja, E.CodigoMetodoCalibracion, E.Marca, E.Modelo, "
        "E.CampoMedidaDesde, E.CampoMedidaHasta, E.DivisionEscala, E.CampoMedidaUd, E.Tipo");
    // In service at the date: never withdrawn, or withdrawn on or after it.
    const QString servicio = QStringLiteral(" WHERE (E.FechaBaja IS NULL OR E.FechaBaja >= ? OR E.FechaBaja <= ?)");
    QVariantList valores;
    if (grupos) {
        d.SentenciaSQL = QStringLiteral("SELECT G.GrupoAnalisis, N.Descripcion AS DescripcionGrupo, ") + columnas
                         + QStringLiteral(" FROM GRANTAB G JOIN EQUIPO E ON G.ClaveTabla = E.CodigoEquipo JOIN "
                                          "GRANALIS N ON G.GrupoAnalisis = N.Codigo")
                         + servicio + QStringLiteral(" AND G.NombreTabla = ? AND N.CategoriaGrupo = ?");
        // The first two values belong to servicio. With the date 01/06/2024, equipment withdrawn
        // on 31/05/2024 is out and equipment withdrawn on 01/06/2024 is in; a stored 30/12/1899 is
        // in through the 1900 limit, as no withdrawal.
        valores = {QDateTime(fecha, QTime(0, 0)), kLimite1900, QStringLiteral("EQUIPO"), CategoriaGrupo->currentText()};
        d.CampoGrupo = QStringLiteral("GrupoAnalisis");
        d.TextoCabecera = CategoriaGrupo->currentText();
        d.DescripcionCabecera = [](TDataSet& D) {
            return Texto(D, QStringLiteral("GrupoAnalisis")) + u' ' + Texto(D, QStringLiteral("DescripcionGrupo"));
        };
    } else {
        d.SentenciaSQL = QStringLiteral("SELECT ") + columnas + QStringLiteral(" FROM EQUIPO E") + servicio;
        valores = {QDateTime(fecha, QTime(0, 0)), kLimite1900};
        // Only this ordering and the analysis groups set a group field; ordered by equipment, the
        // listing is one plain sequence.
        if (clasificacion == QLatin1String("Por Tipo Equipo")) {
            d.CampoGrupo = QStringLiteral("Tipo");
            d.TextoCabecera = QStringLiteral("Tipo Equipo: ");
            d.DescripcionCabecera = [](TDataSet& D) { return Texto(D, QStringLiteral("Tipo")); };
        }
    }
    // Can start with AND because servicio has already opened the WHERE, whose alternatives are in
    // parentheses so that these conditions apply to all three.
    d.SentenciaSQL += QStringLiteral(" AND E.CodigoEquipo >= ? AND E.CodigoEquipo <= ?") + condicionGrupos;
    valores << Rango(QStringLiteral("DesdeEquipo"))->text() << Rango(QStringLiteral("HastaEquipo"))->text()
            << valoresGrupos;
    const bool calibrables = Opcion(QStringLiteral("EquiposCalibrables"));
    const bool noCalibrables = Opcion(QStringLiteral("EquiposNoCalibrables"));
    // With both options on, or both off, no condition is added and the interval does not matter. A
    // null interval meets neither comparison, so such equipment appears only in that case.
    if (calibrables && !noCalibrables)
        d.SentenciaSQL += QStringLiteral(" AND E.IntervaloCalibracion > 0");
    else if (!calibrables && noCalibrables)
        d.SentenciaSQL += QStringLiteral(" AND E.IntervaloCalibracion = 0");
    // The first sort column has to be the group field chosen above; otherwise the rows of a group
    // would be scattered and its heading repeated.
    d.SentenciaSQL += grupos ? QStringLiteral(" ORDER BY G.GrupoAnalisis, E.CodigoEquipo")
                             : clasificacion == QLatin1String("Por Tipo Equipo")
                                   ? QStringLiteral(" ORDER BY E.Tipo, E.CodigoEquipo")
                                   : QStringLiteral(" ORDER BY E.CodigoEquipo");
    d.Valores = valores;
    // Two decimals at least and four at most: 2.5 is shown with two, 0.125 with three.
    const auto medida = [](double Valor) { return fw::FormatearConPlantilla(Valor, QStringLiteral("#,##0.00##")); };
    d.Columnas << Columna(QStringLiteral("Equipo"), 90, Campo(QStringLiteral("CodigoEquipo")))
               << Columna(QStringLiteral("Descripción Equipo"), 190, Campo(QStringLiteral("DescripcionEquipo")))
               << Columna(QStringLiteral("Marca y Modelo"), 150,
                          [](TDataSet& D) {
                              return Texto(D, QStringLiteral("Marca")) + u' ' + Texto(D, QStringLiteral("Modelo"));
                          })
               << Columna(QStringLiteral("Fecha Alta"), 70,
                          [](TDataSet& D) {
                              const QDateTime alta = FechaDe(D, QStringLiteral("FechaAlta"));
                              // Equipment without a usable registration date shows its acquisition
                              // date under the same heading.
                              return TextoFecha(alta.isValid() ? alta : FechaDe(D, QStringLiteral("FechaAdquisicion")));
                          })
               << Columna(QStringLiteral("Ubicación"), 110, Campo(QStringLiteral("Ubicacion")))
               << Columna(QStringLiteral("Campo Medida"), 130,
                          [medida](TDataSet& D) {
                              const double desde = Real(D, QStringLiteral("CampoMedidaDesde"));
                              const double hasta = Real(D, QStringLiteral("CampoMedidaHasta"));
                              // Both ends at zero mean that no range was entered. A single zero is
                              // a real end: 0 to 150 prints both figures, followed by the unit.
                              if (desde == 0 && hasta == 0)
                                  return QString();
                              return medida(desde) + QStringLiteral(" / ") + medida(hasta) + u' '
                                     + Texto(D, QStringLiteral("CampoMedidaUd"));
                          })
               << Columna(QStringLiteral("División Escala"), 90,
                          [medida](TDataSet& D) {
                              const double division = Real(D, QStringLiteral("DivisionEscala"));
                              // A zero division leaves the cell empty, without a lone unit; the
                              // unit is the one of the measuring range.
                              return division == 0 ? QString()
                                                   : medida(division) + u' ' + Texto(D, QStringLiteral("CampoMedidaUd"));
                          })
               << Columna(QStringLiteral("Calibración"), 70, Campo(QStringLiteral("TipoCalibracion")))
               << Columna(QStringLiteral("Fecha Baja"), 70,
                          [](TDataSet& D) { return TextoFecha(FechaDe(D, QStringLiteral("FechaBaja"))); });
    return d;
}
