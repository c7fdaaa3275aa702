// The document listings over print templates of equipment and notices.
#include "maintenance/ListadosDocumento.h"

#include "data/TModuloDatos.h"
#include "data/TZRBTable.h"
#include "helpers/Fechas.h"
#include "helpers/Mensajes.h"
#include "helpers/Numeros.h"
#include "maintenance/CalculoMantenimiento.h"
#include "maintenance/TMDMantenimiento.h"
#include "maintenance/TfMANTAVER.h"
#include "platform/format/Regional.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

namespace listadosDocumento {

// The columns read for each EQUIPO row that EquiposRango returns. The plan, spare-parts,
// life-record and label listings copy their header fields from these rows by the same name, so a
// new header field that comes from EQUIPO must be added here as well as in the CamposCabecera
// list.
const QStringList kColumnasEquipo = {
    QStringLiteral("CodigoEquipo"),     QStringLiteral("Descripcion"),      QStringLiteral("NumeroSerie"),
    QStringLiteral("Marca"),            QStringLiteral("Modelo"),           QStringLiteral("FechaAlta"),
    QStringLiteral("FechaAdquisicion"), QStringLiteral("FechaBaja"),        QStringLiteral("FechaModificacion"),
    QStringLiteral("Ubicacion"),        QStringLiteral("Referencia"),       QStringLiteral("Tipo"),
    QStringLiteral("CodigoProveedor"),  QStringLiteral("TipoCalibracion"),  QStringLiteral("IntervaloCalibracion"),
    QStringLiteral("CampoMedidaDesde"), QStringLiteral("CampoMedidaHasta"), QStringLiteral("CampoMedidaUd"),
    QStringLiteral("DivisionEscala"),   QStringLiteral("ValorAdquisicion"), QStringLiteral("MotivoBaja"),
    QStringLiteral("CodigoMetodoCalibracion")};

// The equipment of the range in key order.
QList<TFilaListado> EquiposRango(const QString& Desde, const QString& Hasta, const QString& Condicion = QString(),
                                 const QVariantList& Valores = {})
{
    // The bounds fill the first two placeholders and Valores the ones inside Condicion, which
    // stands after them in the statement. With " AND FechaBaja >= ?" and one date, the three
    // values are bound in the order Desde, Hasta, date.
    QVariantList v = {Desde, Hasta};
    v << Valores;
    // Both bounds are inclusive, so equal bounds select a single equipment. Condicion is joined
    // directly to the text before it and therefore has to start with a space and its own AND.
    return TfListadoDocumento::Filas(kColumnasEquipo,
                                     QStringLiteral("FROM EQUIPO WHERE CodigoEquipo >= ? AND CodigoEquipo <= ?")
                                         + Condicion + QStringLiteral(" ORDER BY CodigoEquipo"),
                                     v);
}

// Tells whether a table holds at least one row, whatever range the user has typed. The name is
// joined into the statement and not bound as a value, so callers pass fixed table names.
bool TablaConFilas(const QString& Tabla)
{
    // Reads a constant instead of a real column and stops at the first row, so the answer needs
    // neither a count nor a column name that the table must have.
    return !TfListadoDocumento::Filas({QStringLiteral("1 AS Hay")}, QStringLiteral("FROM ") + Tabla + " LIMIT 1", {})
                .isEmpty();
}

// Turns a date into a field value, with an invalid date becoming an untyped empty QVariant and not
// a QVariant that holds an invalid QDateTime. The life record uses it for both the date of a line
// and the next date.
QVariant FechaComoValor(const QDateTime& Fecha)
{
    return Fecha.isValid() ? QVariant(Fecha) : QVariant();
}

// The columns of the plan-document lines from NumeroOperacion on; the
// notice's declared line table shares them with a shorter description.
QStringList ColumnasOperacion(bool DescripcionCorta)
{
    // Each entry reads name/type/size, where the text types carry their length and the other types
    // carry 0. The plan needs the memo form of Descripcion because its AgregarLineas joins the
    // description and the extended text in that field, which can exceed 40 characters.
    return {QStringLiteral("NumeroOperacion/ftSmallint/0"),
            QStringLiteral("CodigoOperacion/ftString/40"),
            DescripcionCorta ? QStringLiteral("Descripcion/ftString/40") : QStringLiteral("Descripcion/ftMemo/0"),
            QStringLiteral("DescripcionAmpliada/ftMemo/0"),
            QStringLiteral("Periodicidad/ftFloat/0"),
            QStringLiteral("UnidadPeriodicidad/ftString/10"),
            QStringLiteral("Acumulado/ftFloat/0"),
            QStringLiteral("OperacionSeguridad/ftString/2"),
            QStringLiteral("OperacionReforma/ftString/2"),
            QStringLiteral("FechaUltimaRealizacion/ftDateTime/0"),
            QStringLiteral("CodigoUltimoRealizador/ftInteger/0"),
            QStringLiteral("NombreUltimoRealizador/ftString/40"),
            QStringLiteral("PuntoUltimaRealizacion/ftFloat/0"),
            QStringLiteral("UnidadMedida/ftString/10"),
            QStringLiteral("TiempoUltimaRealizacion/ftFloat/0"),
            QStringLiteral("ImporteUltimaRealizacion/ftFloat/0")};
}

// Who did a report: an operator of an internal one, a supplier of an
// external one.
QString NombreRealizador(const QString& TipoOperacion, const QVariant& Codigo)
{
    // A null or non-numeric code also converts to 0, so a report without a performer gets an empty
    // name and no lookup is made.
    if (Codigo.toInt() == 0)
        return QString();
    // The same number can exist in both tables, so the operation type decides which one is read.
    // Any type other than kInterna is looked up among the suppliers.
    return TipoOperacion == mantenimiento::kInterna
               ? TfListadoDocumento::NombreDe(QStringLiteral("OPERARIO"), QStringLiteral("Codigo"), Codigo)
               : TfListadoDocumento::NombreDe(QStringLiteral("PROVEEDR"), QStringLiteral("Codigo"), Codigo);
}

} // namespace listadosDocumento


// Pairs the class name of each form with a function that builds it, using the same text that each
// constructor passes to the base class.
void RegistrarListadosDocumento()
{
    // The lambdas build a new form, without a parent, each time they are called. The constructors
    // therefore run when a listing is opened and not at registration, which matters to TfMANTLDAV
    // because its constructor reads and clears the shared preselection.
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfMANTLDPL"), [] { return new TfMANTLDPL(); });
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfMANTLDRE"), [] { return new TfMANTLDRE(); });
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfMANTLDAV"), [] { return new TfMANTLDAV(); });
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfCALILFVE"), [] { return new TfCALILFVE(); });
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfMANTLEEQ"), [] { return new TfMANTLEEQ(); });
}

// The header fields common to the equipment documents, as name/type/size. The list has two uses:
// it declares fields, as in the life record's CamposCabecera, and LlenarCabeceraEquipo walks it to
// know what to copy. A name added here must be a column of kColumnasEquipo or be excluded from
// that copy.
QStringList CamposCabeceraEquipo()
{
    return {QStringLiteral("CodigoEquipo/ftString/30"),     QStringLiteral("NumeroCopias/ftSmallint/0"),
            QStringLiteral("CodigoImpreso/ftString/20"),    QStringLiteral("Descripcion/ftString/40"),
            QStringLiteral("NumeroSerie/ftString/40"),      QStringLiteral("Marca/ftString/40"),
            QStringLiteral("Modelo/ftString/40"),           QStringLiteral("FechaAlta/ftDateTime/0"),
            QStringLiteral("FechaAdquisicion/ftDateTime/0"), QStringLiteral("FechaBaja/ftDateTime/0"),
            QStringLiteral("FechaModificacion/ftDateTime/0"), QStringLiteral("Ubicacion/ftString/40"),
            QStringLiteral("Referencia/ftString/40"),       QStringLiteral("Tipo/ftString/30"),
            QStringLiteral("CodigoProveedor/ftInteger/0"),  QStringLiteral("NombreProveedor/ftString/40"),
            QStringLiteral("TipoCalibracion/ftString/15"),  QStringLiteral("IntervaloCalibracion/ftSmallint/0")};
}

// Fills the common header fields from one EQUIPO row. The target table must contain every field of
// CamposCabeceraEquipo; a document with further fields, such as the life record, calls this first
// and then fills its own.
void LlenarCabeceraEquipo(TZRBTable& Cabecera, const TFilaListado& Equipo)
{
    for (const QString& linea : CamposCabeceraEquipo()) {
        // Keeps the text before the first slash, so "Marca/ftString/40" gives "Marca".
        const QString campo = linea.section(u'/', 0, 0);
        // These three are not columns of the row read from EQUIPO, so copying them by name would
        // find no source. They are set one by one after the loop.
        if (campo == QLatin1String("NumeroCopias") || campo == QLatin1String("CodigoImpreso")
            || campo == QLatin1String("NombreProveedor"))
            continue;
        TfListadoDocumento::Asignar(Cabecera, campo, Equipo.Valor(campo));
    }
    // One copy for each document; only the label listing lets the user choose another number.
    Cabecera.FieldByName(QStringLiteral("NumeroCopias"))->SetAsInteger(1);
    // Empty: the engine prints with the template chosen.
    Cabecera.FieldByName(QStringLiteral("CodigoImpreso"))->Clear();
    // A supplier code of 0 means that no supplier is set, so it is replaced by an empty value and
    // is not searched for as if it were a real code.
    TfListadoDocumento::Asignar(
        Cabecera, QStringLiteral("NombreProveedor"),
        TfListadoDocumento::NombreDe(QStringLiteral("PROVEEDR"), QStringLiteral("Codigo"),
                                     Equipo.Entero(QStringLiteral("CodigoProveedor")) != 0
                                         ? Equipo.Valor(QStringLiteral("CodigoProveedor"))
                                         : QVariant()));
}

// ============================================================ plan document

TfMANTLDPL::TfMANTLDPL(QWidget* Parent)
    : TfListadoDocumento(QStringLiteral("fMANTLDPL"), QStringLiteral("Listado de Documento de Plan de Mantenimiento"),
                         QStringLiteral("Plan Mantenimiento"), QStringLiteral("TfMANTLDPL"), Parent)
{
    // By default the plan covers active equipment only, with tasks and materials included. These
    // boxes are read again in Documentos and AgregarLineas, so what counts is their state when the
    // listing runs.
    cbListarActivos = AgregarOpcion("cbListarActivos", QStringLiteral("Listar Equipos Activos"), true);
    cbListarBaja = AgregarOpcion("cbListarBaja", QStringLiteral("Listar Equipos con Fecha de Baja"), false);
    cbListarTareas = AgregarOpcion("cbListarTareas", QStringLiteral("Listar Tareas"), true);
    cbListarMateriales = AgregarOpcion("cbListarMateriales", QStringLiteral("Listar Materiales"), true);
    // Each constructor here calls FormCreate last, after its own options and edits have been
    // added. Keep new controls above this call.
    FormCreate();
}

QStringList TfMANTLDPL::CamposLineas() const
{
    // AgregarLineas passes no values for these first three fields; it only hands the name of the
    // key field to AgregarLinea. The remaining columns are shared with the notice, here with
    // Descripcion as a memo.
    return QStringList{QStringLiteral("CodigoEquipo/ftString/30"), QStringLiteral("Linea/ftSmallint/0"),
                       QStringLiteral("LineaMemo/ftSmallint/0")}
           + listadosDocumento::ColumnasOperacion(false);
}

bool TfMANTLDPL::HayDatos()
{
    // Looks at the whole table and not at the chosen range, so this can be true while Documentos
    // still returns an empty list.
    return listadosDocumento::TablaConFilas(QStringLiteral("EQUIPO"));
}

QList<TFilaListado> TfMANTLDPL::Documentos()
{
    QList<TFilaListado> r;
    // The range is read complete and then filtered row by row with the two options, which keeps
    // the order by equipment code.
    for (const TFilaListado& e : listadosDocumento::EquiposRango(DesdeEquipo(), HastaEquipo()))
        if (PasaBaja(e, cbListarActivos, cbListarBaja))
            r << e;
    return r;
}

void TfMANTLDPL::LlenarCabecera(TZRBTable& Cabecera, const TFilaListado& Documento)
{
    LlenarCabeceraEquipo(Cabecera, Documento);
}

// Writes the lines of one equipment. Each operation gives one line with its data and last
// realisation, followed by the optional blocks of tasks and materials. A block that has rows adds
// a title before them and an empty line after them: an operation with two tasks and one material
// takes 1 + 4 + 3 = 8 lines.
void TfMANTLDPL::AgregarLineas(const TFilaListado& Documento)
{
    const QString equipo = Documento.Texto(QStringLiteral("CodigoEquipo"));
    const QString clave = QStringLiteral("CodigoEquipo");
    // The operations planned for this equipment. Acumulado and the fields of the last realisation
    // are not among these columns; they are worked out below for each operation.
    const QList<TFilaListado> operaciones =
        Filas({QStringLiteral("NumeroOperacion"), QStringLiteral("CodigoOperacion"), QStringLiteral("Descripcion"),
               QStringLiteral("DescripcionAmpliada"), QStringLiteral("Periodicidad"),
               QStringLiteral("UnidadPeriodicidad"), QStringLiteral("OperacionSeguridad"),
               QStringLiteral("OperacionReforma")},
              QStringLiteral("FROM PMEQUIPO WHERE CodigoEquipo = ? ORDER BY NumeroOperacion"), {equipo});
    for (const TFilaListado& o : operaciones) {
        // This number identifies the operation within the equipment. It selects the reports and
        // materials below and is repeated on the title line of each block.
        const int numero = o.Entero(QStringLiteral("NumeroOperacion"));
        const QString unidad = o.Texto(QStringLiteral("UnidadPeriodicidad"));
        // The description, then its extended text, one line each.
        QString descripcion = o.Texto(QStringLiteral("Descripcion")) + QStringLiteral("\r\n")
                              + o.Texto(QStringLiteral("DescripcionAmpliada")) + QStringLiteral("\r\n");
        // The joined text always ends in the two characters of a line break, and exactly those are
        // removed. The break between the two texts stays, even when the extended text is empty.
        descripcion.chop(2);
        // The values are gathered first and written with a single AgregarLinea call further down,
        // because the use and the last realisation are added only when they are available.
        QList<QPair<QString, QVariant>> valores = {
            {QStringLiteral("NumeroOperacion"), numero},
            {QStringLiteral("CodigoOperacion"), o.Valor(QStringLiteral("CodigoOperacion"))},
            {QStringLiteral("Descripcion"), descripcion},
            {QStringLiteral("DescripcionAmpliada"), o.Valor(QStringLiteral("DescripcionAmpliada"))},
            {QStringLiteral("Periodicidad"), o.Valor(QStringLiteral("Periodicidad"))},
            {QStringLiteral("UnidadPeriodicidad"), unidad},
            {QStringLiteral("OperacionSeguridad"), o.Valor(QStringLiteral("OperacionSeguridad"))},
            {QStringLiteral("OperacionReforma"), o.Valor(QStringLiteral("OperacionReforma"))}};
        // Without the maintenance module the line goes out with no value for Acumulado. With it,
        // the use is asked for in the operation's own unit and for today's date at 00:00, so the
        // time of printing does not enter the calculation.
        if (MDMantenimiento)
            valores.push_back({QStringLiteral("Acumulado"),
                            MDMantenimiento->AcumuladoUsoEquipo(
                                equipo, unidad, QDateTime(TMDMantenimiento::Hoy().date(), QTime(0, 0)), 999999999)});
        // The last realisation is the latest preventive report of the
        // operation; of two on one day, the higher number.
        const QList<TFilaListado> ultima =
            Filas({QStringLiteral("Fecha"), QStringLiteral("CodigoRealizador"), QStringLiteral("PuntoRealizacion"),
                   QStringLiteral("UnidadMedida"), QStringLiteral("Tiempo"), QStringLiteral("Importe"),
                   QStringLiteral("TipoOperacion")},
                  QStringLiteral("FROM PMPARTEO WHERE CodigoEquipo = ? AND NumeroOperacion = ? AND "
                                 "TipoMantenimiento = ? ORDER BY Fecha DESC, NumeroParte DESC LIMIT 1"),
                  {equipo, numero, mantenimiento::kPreventivo});
        // An operation that has no preventive report is still printed. The seven fields of the
        // last realisation are simply not given a value.
        if (!ultima.isEmpty()) {
            const TFilaListado& u = ultima.first();
            valores.push_back({QStringLiteral("FechaUltimaRealizacion"), u.Valor(QStringLiteral("Fecha"))});
            valores.push_back({QStringLiteral("CodigoUltimoRealizador"), u.Entero(QStringLiteral("CodigoRealizador"))});
            // The name depends on the type of operation stored in the report itself, since the
            // same operation may have been done by an operator one time and by a supplier another.
            valores.push_back({QStringLiteral("NombreUltimoRealizador"),
                            listadosDocumento::NombreRealizador(u.Texto(QStringLiteral("TipoOperacion")),
                                             u.Valor(QStringLiteral("CodigoRealizador")))});
            valores.push_back({QStringLiteral("PuntoUltimaRealizacion"), u.Valor(QStringLiteral("PuntoRealizacion"))});
            valores.push_back({QStringLiteral("UnidadMedida"), u.Valor(QStringLiteral("UnidadMedida"))});
            valores.push_back({QStringLiteral("TiempoUltimaRealizacion"), u.Valor(QStringLiteral("Tiempo"))});
            valores.push_back({QStringLiteral("ImporteUltimaRealizacion"), u.Valor(QStringLiteral("Importe"))});
        }
        // Has to come before the two blocks below, as the title, task and material lines are added
        // after it and belong under their operation.
        AgregarLinea(clave, valores);

        if (cbListarTareas->isChecked()) {
            // Tasks hang from the operation code and not from the equipment, so two equipments
            // whose plans use the same code print the same tasks. Materials, further down, are
            // read by equipment and operation number.
            const QList<TFilaListado> tareas =
                Filas({QStringLiteral("NumeroTarea"), QStringLiteral("Tipo"), QStringLiteral("Descripcion")},
                      QStringLiteral("FROM PMTAREA WHERE CodigoOperacion = ? ORDER BY NumeroTarea"),
                      {o.Valor(QStringLiteral("CodigoOperacion"))});
            // The title and the closing empty line are added only when there are rows, so an
            // operation without tasks leaves no gap in the document.
            if (!tareas.isEmpty()) {
                AgregarLinea(clave, {{QStringLiteral("NumeroOperacion"), numero},
                                     {QStringLiteral("Descripcion"), QStringLiteral("_____TAREAS_____")}});
                // Task lines reuse the operation's fields: NumeroOperacion carries the task number
                // and CodigoOperacion its type. The field names must stay as they are because the
                // line table has no separate ones for tasks.
                for (const TFilaListado& t : tareas)
                    AgregarLinea(clave, {{QStringLiteral("NumeroOperacion"), t.Valor(QStringLiteral("NumeroTarea"))},
                                         {QStringLiteral("CodigoOperacion"), t.Valor(QStringLiteral("Tipo"))},
                                         {QStringLiteral("Descripcion"), t.Valor(QStringLiteral("Descripcion"))}});
                // A line without values of its own, which separates this block from what follows.
                AgregarLinea(clave, {});
            }
        }
        if (cbListarMateriales->isChecked()) {
            // Unlike the tasks, the materials belong to this operation of this equipment, so both
            // keys are needed: operation 1 exists in the plans of different equipments. The stored
            // Linea sets the order of printing.
            const QList<TFilaListado> materiales =
                Filas({QStringLiteral("NumeroOperacion"), QStringLiteral("Descripcion"),
                       QStringLiteral("CodigoArticulo"), QStringLiteral("CantidadNecesaria")},
                      QStringLiteral("FROM PMMATER WHERE CodigoEquipo = ? AND NumeroOperacion = ? ORDER BY Linea"),
                      {equipo, numero});
            if (!materiales.isEmpty()) {
                // The title carries the operation's number, while its text goes in Descripcion
                // just as in the task block.
                AgregarLinea(clave, {{QStringLiteral("NumeroOperacion"), numero},
                                     {QStringLiteral("Descripcion"), QStringLiteral("_____MATERIALES_____")}});
                // Templates read the material's description where the
                // operation's code stands, and its article as description.
                for (const TFilaListado& m : materiales)
                    AgregarLinea(clave,
                                 {{QStringLiteral("NumeroOperacion"), m.Valor(QStringLiteral("NumeroOperacion"))},
                                  {QStringLiteral("CodigoOperacion"), m.Valor(QStringLiteral("Descripcion"))},
                                  {QStringLiteral("Descripcion"), m.Valor(QStringLiteral("CodigoArticulo"))},
                                  {QStringLiteral("Periodicidad"), m.Valor(QStringLiteral("CantidadNecesaria"))}});
                // Closes the block in the same way as the tasks, so the next operation starts
                // after an empty line.
                AgregarLinea(clave, {});
            }
        }
    }
}

// ============================================================ spare parts

TfMANTLDRE::TfMANTLDRE(QWidget* Parent)
    : TfListadoDocumento(QStringLiteral("fMANTLDRE"), QStringLiteral("Listado de Documento de Recambios"),
                         QStringLiteral("Lista Recambios"), QStringLiteral("TfMANTLDRE"), Parent)
{
    // The same two filters and starting values as the plan document: active equipment is listed
    // and equipment with a retirement date is left out until the user asks for it.
    cbListarActivos = AgregarOpcion("cbListarActivos", QStringLiteral("Listar Equipos Activos"), true);
    cbListarBaja = AgregarOpcion("cbListarBaja", QStringLiteral("Listar Equipos con Fecha de Baja"), false);
    FormCreate();
}

QStringList TfMANTLDRE::CamposLineas() const
{
    // Nine of these fields have the same names as columns of RECAMEQ and are copied directly by
    // AgregarLineas. NombreProveedor is looked up, and the first three are not among the values
    // passed there.
    return {QStringLiteral("CodigoEquipo/ftString/30"),        QStringLiteral("Linea/ftSmallint/0"),
            QStringLiteral("LineaMemo/ftSmallint/0"),          QStringLiteral("CodigoArticulo/ftString/30"),
            QStringLiteral("Descripcion/ftString/40"),         QStringLiteral("CantidadNecesaria/ftFloat/0"),
            QStringLiteral("NumeroSerie/ftString/40"),         QStringLiteral("Referencia/ftString/40"),
            QStringLiteral("CodigoProveedor/ftInteger/0"),     QStringLiteral("NombreProveedor/ftString/40"),
            QStringLiteral("ReferenciaProveedor/ftString/40"), QStringLiteral("FechaUltimaCompra/ftDateTime/0"),
            QStringLiteral("Precio/ftFloat/0")};
}

bool TfMANTLDRE::HayDatos()
{
    // As in the plan, this only asks whether there is any equipment at all. It does not look for
    // spare parts, so an equipment without them still counts.
    return listadosDocumento::TablaConFilas(QStringLiteral("EQUIPO"));
}

QList<TFilaListado> TfMANTLDRE::Documentos()
{
    QList<TFilaListado> r;
    // The filter looks at the equipment and not at its spare parts, so an equipment without any is
    // still returned as a document and simply receives no lines.
    for (const TFilaListado& e : listadosDocumento::EquiposRango(DesdeEquipo(), HastaEquipo()))
        if (PasaBaja(e, cbListarActivos, cbListarBaja))
            r << e;
    return r;
}

void TfMANTLDRE::LlenarCabecera(TZRBTable& Cabecera, const TFilaListado& Documento)
{
    LlenarCabeceraEquipo(Cabecera, Documento);
}

void TfMANTLDRE::AgregarLineas(const TFilaListado& Documento)
{
    // One list serves both the query and the copy that follows. A name added here must therefore
    // exist in RECAMEQ and also be declared in CamposLineas.
    const QStringList columnas = {QStringLiteral("CodigoArticulo"), QStringLiteral("Descripcion"),
                                  QStringLiteral("CantidadNecesaria"), QStringLiteral("NumeroSerie"),
                                  QStringLiteral("Referencia"), QStringLiteral("CodigoProveedor"),
                                  QStringLiteral("ReferenciaProveedor"), QStringLiteral("FechaUltimaCompra"),
                                  QStringLiteral("Precio")};
    // One line for each spare part of the equipment, ordered by article code.
    for (const TFilaListado& r :
         Filas(columnas, QStringLiteral("FROM RECAMEQ WHERE CodigoEquipo = ? ORDER BY CodigoArticulo"),
               {Documento.Texto(QStringLiteral("CodigoEquipo"))})) {
        QList<QPair<QString, QVariant>> valores;
        for (const QString& c : columnas)
            valores.push_back({c, r.Valor(c)});
        // The row holds only the supplier's code, so the name is added separately. A code of 0
        // gives an empty name without a lookup.
        valores.push_back({QStringLiteral("NombreProveedor"),
                        r.Entero(QStringLiteral("CodigoProveedor")) == 0
                            ? QString()
                            : NombreDe(QStringLiteral("PROVEEDR"), QStringLiteral("Codigo"),
                                       r.Valor(QStringLiteral("CodigoProveedor")))});
        AgregarLinea(QStringLiteral("CodigoEquipo"), valores);
    }
}

// ============================================================ breakdown notice

TfMANTLDAV::TfMANTLDAV(QWidget* Parent)
    : TfListadoDocumento(QStringLiteral("fMANTLDAV"), QStringLiteral("Listado de Documento de Aviso de Avería"),
                         QStringLiteral("Averia"), QStringLiteral("TfMANTLDAV"), Parent)
{
    // The current year gives the starting date range. If today falls in 2024, the edits show
    // 1/1/2024 and 31/12/2024.
    const QString anio = QString::number(TMDMantenimiento::Hoy().date().year());
    // The starting range covers any notice number up to 999999999, which still fits in the int
    // that Documentos converts the text to.
    EditDesdeAveria = AgregarCampo("EditDesdeAveria", QStringLiteral("Desde Nº Avería"), QStringLiteral("0"));
    EditHastaAveria = AgregarCampo("EditHastaAveria", QStringLiteral("Hasta"), QStringLiteral("999999999"));
    EditDesdeFecha = AgregarCampo("EditDesdeFecha", QStringLiteral("Desde Fecha"), QStringLiteral("1/1/") + anio);
    EditHastaFecha = AgregarCampo("EditHastaFecha", QStringLiteral("Hasta"), QStringLiteral("31/12/") + anio);
    // Only pending notices are listed at first; a preselection below ticks both states.
    cbListarPendientes = AgregarOpcion("cbListarPendientes", QStringLiteral("Listar Averías Pendientes"), true);
    cbListarTerminadas = AgregarOpcion("cbListarTerminadas", QStringLiteral("Listar Averías Terminadas"), false);
    // The notice form's preselection: one notice, whatever its state.
    TPreseleccionDocumentoAveria& p = PreseleccionDocumentoAveria();
    // One end that is neither empty nor "0" is enough for a preselection: "0" and "125" count as
    // one, while "" and "0" do not and leave the defaults in place.
    const bool hayNumero = (!p.DesdeNumeroAveriaInicial.isEmpty() && p.DesdeNumeroAveriaInicial != QLatin1String("0"))
                           || (!p.HastaNumeroAveriaInicial.isEmpty() && p.HastaNumeroAveriaInicial != QLatin1String("0"));
    if (hayNumero) {
        EditDesdeAveria->setText(p.DesdeNumeroAveriaInicial);
        EditHastaAveria->setText(p.HastaNumeroAveriaInicial);
        // The equipment range is narrowed together with the numbers, because Documentos requires a
        // notice to meet every condition at once.
        SetDesdeEquipoInicial(p.DesdeEquipoInicial);
        SetHastaEquipoInicial(p.HastaEquipoInicial);
        // A date that was not given leaves the first day of the current year in place; the upper
        // end below works in the same way with the last day.
        if (p.DesdeFechaInicial.isValid())
            EditDesdeFecha->setText(fw::FechaRegional(p.DesdeFechaInicial.date()));
        if (p.HastaFechaInicial.isValid())
            EditHastaFecha->setText(fw::FechaRegional(p.HastaFechaInicial.date()));
        // Both states are ticked because the query filters by state as well; otherwise a finished
        // notice would be dropped by the default options.
        cbListarPendientes->setChecked(true);
        cbListarTerminadas->setChecked(true);
        SetImpresionDirecta(p.ImpresionDirecta);
    }
    // p refers to the shared preselection, so this assignment clears it for the whole program. It
    // must come after the values have been copied to the form, and it also runs when no number was
    // given, so that the next opening starts from the defaults.
    p = TPreseleccionDocumentoAveria();
    p.ImpresionDirecta = false;
    FormCreate();
}

QStringList TfMANTLDAV::CamposCabecera() const
{
    // The three descriptive names, DescripcionEquipo, NombreOperarioAviso and
    // NombreOperarioAsignado, are not read from AVERIA; LlenarCabecera looks them up from the
    // codes beside them.
    return {QStringLiteral("NumeroAveria/ftInteger/0"),
            QStringLiteral("NumeroCopias/ftSmallint/0"),
            QStringLiteral("CodigoImpreso/ftString/20"),
            QStringLiteral("Fecha/ftDateTime/0"),
            QStringLiteral("CodigoEquipo/ftString/30"),
            QStringLiteral("DescripcionEquipo/ftString/40"),
            QStringLiteral("Descripcion/ftString/40"),
            QStringLiteral("OperarioAviso/ftInteger/0"),
            QStringLiteral("NombreOperarioAviso/ftString/40"),
            QStringLiteral("Sintomas/ftMemo/0"),
            QStringLiteral("Causas/ftMemo/0"),
            QStringLiteral("FechaMaximaReparacion/ftDateTime/0"),
            QStringLiteral("OperarioAsignado/ftInteger/0"),
            QStringLiteral("NombreOperarioAsignado/ftString/40"),
            QStringLiteral("Estado/ftString/20")};
}

QStringList TfMANTLDAV::CamposLineas() const
{
    // The key here is the notice number, where the equipment documents use CodigoEquipo.
    // Descripcion is declared as a text of 40 characters and not as a memo.
    return QStringList{QStringLiteral("NumeroAveria/ftInteger/0"), QStringLiteral("Linea/ftSmallint/0"),
                       QStringLiteral("LineaMemo/ftSmallint/0")}
           + listadosDocumento::ColumnasOperacion(true);
}

bool TfMANTLDAV::ValidarSeleccion()
{
    // The checks run in the order of the form and stop at the first one that fails, so the later
    // fields are not examined until the earlier ones are right. The second argument names the
    // field being checked.
    return ValidarEntero(EditDesdeAveria->text(), QStringLiteral("Desde Averia"))
           && ValidarEntero(EditHastaAveria->text(), QStringLiteral("Hasta Averia"))
           && ValidarFecha(EditDesdeFecha->text(), QStringLiteral("Desde Fecha"))
           && ValidarFecha(EditHastaFecha->text(), QStringLiteral("Hasta Fecha"));
}

bool TfMANTLDAV::HayDatos()
{
    // Asks for any notice at all, without regard to the range, the dates or the states chosen.
    return listadosDocumento::TablaConFilas(QStringLiteral("AVERIA"));
}

QList<TFilaListado> TfMANTLDAV::Documentos()
{
    // Reads both edits in the regional format, the same one that the constructor uses to write the
    // preselected dates.
    QDate desde, hasta;
    fw::LeerFechaRegional(EditDesdeFecha->text(), desde);
    fw::LeerFechaRegional(EditHastaFecha->text(), hasta);
    // The ticked states are collected first because their number decides how many placeholders the
    // query needs.
    QStringList estados;
    if (cbListarPendientes->isChecked())
        estados << mantenimiento::kPendiente;
    if (cbListarTerminadas->isChecked())
        estados << mantenimiento::kTerminado;
    QList<TFilaListado> r;
    // With neither state ticked there is nothing to list. Returning here also avoids the query,
    // whose IN list must have at least one value.
    if (estados.isEmpty())
        return r;
    // The whole last day of the range counts.
    QVariantList valores = {EditDesdeAveria->text().toInt(), EditHastaAveria->text().toInt(), DesdeEquipo(),
                            HastaEquipo(), QDateTime(desde, QTime(0, 0)), QDateTime(hasta.addDays(1), QTime(0, 0))};
    // The states are bound last because the IN list is the last condition of the statement.
    for (const QString& e : estados)
        valores << e;
    // The six range values are followed by one or two states, so the number of placeholders
    // follows estados. The upper date is exclusive and one day later: with 31/12/2024 the limit is
    // 1/1/2025 at 00:00, and a notice of 31/12/2024 at 18:30 is included.
    return Filas({QStringLiteral("NumeroAveria"), QStringLiteral("Fecha"), QStringLiteral("CodigoEquipo"),
                  QStringLiteral("Descripcion"), QStringLiteral("OperarioAviso"), QStringLiteral("Sintomas"),
                  QStringLiteral("Causas"), QStringLiteral("FechaMaximaReparacion"),
                  QStringLiteral("OperarioAsignado"), QStringLiteral("Estado")},
                 QStringLiteral("FROM AVERIA WHERE NumeroAveria >= ? AND NumeroAveria <= ? AND CodigoEquipo >= ? "
                                "AND CodigoEquipo <= ? AND Fecha >= ? AND Fecha < ? AND Estado IN (")
                     + (estados.size() == 2 ? QStringLiteral("?, ?") : QStringLiteral("?"))
                     + QStringLiteral(") ORDER BY NumeroAveria"),
                 valores);
}

void TfMANTLDAV::LlenarCabecera(TZRBTable& Cabecera, const TFilaListado& Documento)
{
    // These ten fields have the same name in AVERIA and in the header, so they are copied as they
    // are. They match the columns that Documentos reads; a field added to one list has to be added
    // to the other.
    for (const QString& c : {QStringLiteral("NumeroAveria"), QStringLiteral("Fecha"), QStringLiteral("CodigoEquipo"),
                             QStringLiteral("Descripcion"), QStringLiteral("OperarioAviso"),
                             QStringLiteral("Sintomas"), QStringLiteral("Causas"),
                             QStringLiteral("FechaMaximaReparacion"), QStringLiteral("OperarioAsignado"),
                             QStringLiteral("Estado")})
        Asignar(Cabecera, c, Documento.Valor(c));
    Cabecera.FieldByName(QStringLiteral("NumeroCopias"))->SetAsInteger(1);
    // Left empty for the same reason as in the equipment documents: the template chosen on the
    // form is used.
    Cabecera.FieldByName(QStringLiteral("CodigoImpreso"))->Clear();
    // The last argument names the column to read, since the text wanted from EQUIPO is its
    // Descripcion. The row's own Descripcion is that of the notice and goes to a different field.
    Asignar(Cabecera, QStringLiteral("DescripcionEquipo"),
            NombreDe(QStringLiteral("EQUIPO"), QStringLiteral("CodigoEquipo"),
                     Documento.Valor(QStringLiteral("CodigoEquipo")), QStringLiteral("Descripcion")));
    // The operator who gave the notice and the one assigned to it are separate codes, both
    // resolved in OPERARIO.
    Asignar(Cabecera, QStringLiteral("NombreOperarioAviso"),
            NombreDe(QStringLiteral("OPERARIO"), QStringLiteral("Codigo"),
                     Documento.Valor(QStringLiteral("OperarioAviso"))));
    Asignar(Cabecera, QStringLiteral("NombreOperarioAsignado"),
            NombreDe(QStringLiteral("OPERARIO"), QStringLiteral("Codigo"),
                     Documento.Valor(QStringLiteral("OperarioAsignado"))));
}

// ============================================================ life record

TfCALILFVE::TfCALILFVE(QWidget* Parent)
    : TfListadoDocumento(QStringLiteral("fCALILFVE"), QStringLiteral("Listado de Ficha de Vida del Equipo"),
                         QStringLiteral("Ficha Vida Equipo"), QStringLiteral("TfCALILFVE"), Parent)
{
    // Here equipment with a retirement date is included from the start, unlike in the plan and
    // spare-parts documents.
    cbListarActivos = AgregarOpcion("cbListarActivos", QStringLiteral("Listar Equipos Activos"), true);
    cbListarBaja = AgregarOpcion("cbListarBaja", QStringLiteral("Listar Equipos con Fecha de Baja"), true);
    cbListarCalibraciones =
        AgregarOpcion("cbListarCalibraciones", QStringLiteral("Listar Registros Calibración"), true);
    cbListarMantenimiento =
        AgregarOpcion("cbListarMantenimiento", QStringLiteral("Listar Mantenimiento Realizado"), true);
    FormCreate();
}

QStringList TfCALILFVE::CamposCabecera() const
{
    // Extends the common equipment header. The added fields are columns of EQUIPO, except
    // DescripcionMetodoCalibracion, which LlenarCabecera looks up from the method's code.
    return CamposCabeceraEquipo()
           + QStringList{QStringLiteral("CampoMedidaDesde/ftFloat/0"),
                         QStringLiteral("CampoMedidaHasta/ftFloat/0"),
                         QStringLiteral("CampoMedidaUd/ftString/10"),
                         QStringLiteral("DivisionEscala/ftFloat/0"),
                         QStringLiteral("ValorAdquisicion/ftFloat/0"),
                         QStringLiteral("MotivoBaja/ftString/100"),
                         QStringLiteral("CodigoMetodoCalibracion/ftString/20"),
                         QStringLiteral("DescripcionMetodoCalibracion/ftString/100")};
}

QStringList TfCALILFVE::CamposLineas() const
{
    // A single layout serves calibrations and maintenance reports. NumeroRegistro holds the
    // calibration's record number or the report's number, and the maintenance lines give no value
    // to IncertidumbreResultante or Aceptado.
    return {QStringLiteral("CodigoEquipo/ftString/30"),         QStringLiteral("Linea/ftSmallint/0"),
            QStringLiteral("LineaMemo/ftSmallint/0"),           QStringLiteral("NumeroRegistro/ftInteger/0"),
            QStringLiteral("DescripcionOperacion/ftString/40"), QStringLiteral("Fecha/ftDateTime/0"),
            QStringLiteral("FechaProxima/ftDateTime/0"),        QStringLiteral("IncertidumbreResultante/ftFloat/0"),
            QStringLiteral("Aceptado/ftString/2"),              QStringLiteral("RealizadoPor/ftString/40")};
}

// Selects by retirement date inside the query, without the row-by-row PasaBaja filter that the
// plan and spare-parts documents use.
QList<TFilaListado> TfCALILFVE::Documentos()
{
    // Retirement dates before 1900 count as no date at all. A FechaBaja of 31/12/1899 leaves the
    // equipment active, while 1/1/1900 makes it a retired one.
    const QVariant fecha1900 = QDateTime(QDate(1900, 1, 1), QTime(0, 0));
    // Both options or neither: every equipment of the range.
    if (cbListarActivos->isChecked() && !cbListarBaja->isChecked())
        return listadosDocumento::EquiposRango(DesdeEquipo(), HastaEquipo(), QStringLiteral(" AND (FechaBaja IS NULL OR FechaBaja < ?)"),
                            {fecha1900});
    // No separate test for null is needed: in SQL a comparison with a null date is not true, so
    // equipment without a FechaBaja stays out.
    if (!cbListarActivos->isChecked() && cbListarBaja->isChecked())
        return listadosDocumento::EquiposRango(DesdeEquipo(), HastaEquipo(), QStringLiteral(" AND FechaBaja >= ?"), {fecha1900});
    // Clearing both options gives the full range here, whereas in the breakdown notices clearing
    // both states gives an empty list.
    return listadosDocumento::EquiposRango(DesdeEquipo(), HastaEquipo());
}

void TfCALILFVE::LlenarCabecera(TZRBTable& Cabecera, const TFilaListado& Documento)
{
    LlenarCabeceraEquipo(Cabecera, Documento);
    // These fields are not in CamposCabeceraEquipo, so the call above does not copy them. They
    // come from the same EQUIPO row.
    for (const QString& c :
         {QStringLiteral("CampoMedidaDesde"), QStringLiteral("CampoMedidaHasta"), QStringLiteral("CampoMedidaUd"),
          QStringLiteral("DivisionEscala"), QStringLiteral("ValorAdquisicion"), QStringLiteral("MotivoBaja"),
          QStringLiteral("CodigoMetodoCalibracion")})
        Asignar(Cabecera, c, Documento.Valor(c));
    Asignar(Cabecera, QStringLiteral("DescripcionMetodoCalibracion"),
            NombreDe(QStringLiteral("METOCALI"), QStringLiteral("Codigo"),
                     Documento.Valor(QStringLiteral("CodigoMetodoCalibracion")), QStringLiteral("Descripcion")));
}

// Writes the calibrations first and the maintenance reports after them, each group in date order;
// the two are not merged into one sequence by date.
void TfCALILFVE::AgregarLineas(const TFilaListado& Documento)
{
    const QString equipo = Documento.Texto(QStringLiteral("CodigoEquipo"));
    const QString clave = QStringLiteral("CodigoEquipo");
    if (cbListarCalibraciones->isChecked()) {
        // The interval belongs to the equipment and not to each calibration, so the next date of
        // old records is worked out with the present interval. Changing it on the equipment
        // changes those dates the next time the document is listed.
        const int intervalo = Documento.Entero(QStringLiteral("IntervaloCalibracion"));
        for (const TFilaListado& c :
             Filas({QStringLiteral("NumeroRegistro"), QStringLiteral("Fecha"), QStringLiteral("IncertidumbreResultante"),
                    QStringLiteral("Aceptado"), QStringLiteral("RealizadoPor")},
                   QStringLiteral("FROM CALIBRAC WHERE CodigoEquipo = ? ORDER BY Fecha, NumeroRegistro"), {equipo})) {
            // A calibration without a valid date is still listed, but both its date and its next
            // date stay empty, as there is nothing to count the interval from.
            const QDateTime fecha = c.Fecha(QStringLiteral("Fecha"));
            AgregarLinea(clave, {{QStringLiteral("NumeroRegistro"), c.Valor(QStringLiteral("NumeroRegistro"))},
                                 {QStringLiteral("DescripcionOperacion"), QStringLiteral("Calibración")},
                                 {QStringLiteral("Fecha"), listadosDocumento::FechaComoValor(fecha)},
                                 {QStringLiteral("FechaProxima"),
                                  listadosDocumento::FechaComoValor(fecha.isValid() ? SumarMeses(intervalo, fecha) : QDateTime())},
                                 {QStringLiteral("IncertidumbreResultante"),
                                  c.Valor(QStringLiteral("IncertidumbreResultante"))},
                                 {QStringLiteral("Aceptado"), c.Valor(QStringLiteral("Aceptado"))},
                                 {QStringLiteral("RealizadoPor"), c.Valor(QStringLiteral("RealizadoPor"))}});
        }
        // Stands outside the loop, so the empty line is added even when the equipment has no
        // calibrations, unlike the task and material blocks of the plan.
        AgregarLinea(clave, {});
    }
    if (cbListarMantenimiento->isChecked()) {
        // Takes the reports of every maintenance type, where the plan looks only at preventive
        // ones. The number settles the order of reports with the same date.
        for (const TFilaListado& p :
             Filas({QStringLiteral("NumeroParte"), QStringLiteral("Fecha"), QStringLiteral("TipoMantenimiento"),
                    QStringLiteral("NumeroOperacion"), QStringLiteral("DescripcionOperacion"),
                    QStringLiteral("TipoOperacion"), QStringLiteral("CodigoRealizador")},
                   QStringLiteral("FROM PMPARTEO WHERE CodigoEquipo = ? ORDER BY Fecha, NumeroParte"), {equipo})) {
            const QDateTime fecha = p.Fecha(QStringLiteral("Fecha"));
            // Only a preventive report starts the wait for the next one.
            QDateTime proxima;
            // In the remaining cases, another type of maintenance or no maintenance module,
            // proxima stays invalid and FechaComoValor turns it into an empty field.
            if (MDMantenimiento && p.Texto(QStringLiteral("TipoMantenimiento")) == mantenimiento::kPreventivo)
                proxima = MDMantenimiento->FechaPrevistaProximaRealizacion(
                    equipo, p.Entero(QStringLiteral("NumeroOperacion")), fecha);
            // The report's number goes into NumeroRegistro, and the name of whoever did the work
            // is resolved from the type and code of this report.
            AgregarLinea(clave, {{QStringLiteral("NumeroRegistro"), p.Valor(QStringLiteral("NumeroParte"))},
                                 {QStringLiteral("DescripcionOperacion"), p.Valor(QStringLiteral("DescripcionOperacion"))},
                                 {QStringLiteral("Fecha"), listadosDocumento::FechaComoValor(fecha)},
                                 {QStringLiteral("FechaProxima"), listadosDocumento::FechaComoValor(proxima)},
                                 {QStringLiteral("RealizadoPor"),
                                  listadosDocumento::NombreRealizador(p.Texto(QStringLiteral("TipoOperacion")),
                                                   p.Valor(QStringLiteral("CodigoRealizador")))}});
        }
        AgregarLinea(clave, {});
    }
}

// ============================================================ labels

TfMANTLEEQ::TfMANTLEEQ(QWidget* Parent)
    : TfListadoDocumento(QStringLiteral("fMANTLEEQ"), QStringLiteral("Listado de Etiquetas de Equipos"),
                         QStringLiteral("Etiqueta Equipo"), QStringLiteral("TfMANTLEEQ"), Parent)
{
    // Kept as text: ValidarSeleccion checks that it is an integer, and LlenarCabecera then limits
    // it to the accepted range.
    EditNumeroCopias = AgregarCampo("EditNumeroCopias", QStringLiteral("Nº Copias"), QStringLiteral("1"));
    // The form is the button's parent, so Qt deletes it together with the form.
    pbRangoGruposAnalisis = new QPushButton(QStringLiteral("Desde-Hasta Grupo de Análisis"), this);
    pbRangoGruposAnalisis->setObjectName(QStringLiteral("pbRangoGruposAnalisis"));
    Opciones()->addRow(QString(), pbRangoGruposAnalisis);
    // The slot is given by name in a string, so renaming pbRangoGruposAnalisisClick means changing
    // this text too; the compiler will not point out a mismatch.
    ConectarBoton(pbRangoGruposAnalisis, QStringLiteral("pbRangoGruposAnalisisClick"));
    GruposAnalisisSeleccionados.clear();
    FormCreate();
}

QStringList TfMANTLEEQ::CamposCabecera() const
{
    // Labels declare a header of their own, without CodigoImpreso or NombreProveedor.
    // LlenarCabeceraEquipo sets both of those fields, so it cannot be used with this table.
    return {QStringLiteral("CodigoEquipo/ftString/30"),      QStringLiteral("NumeroCopias/ftSmallint/0"),
            QStringLiteral("Descripcion/ftString/40"),       QStringLiteral("NumeroSerie/ftString/40"),
            QStringLiteral("Marca/ftString/40"),             QStringLiteral("Modelo/ftString/40"),
            QStringLiteral("FechaAlta/ftDateTime/0"),        QStringLiteral("FechaAdquisicion/ftDateTime/0"),
            QStringLiteral("FechaBaja/ftDateTime/0"),        QStringLiteral("FechaModificacion/ftDateTime/0"),
            QStringLiteral("CodigoProveedor/ftInteger/0"),   QStringLiteral("Ubicacion/ftString/40"),
            QStringLiteral("Referencia/ftString/40"),        QStringLiteral("Tipo/ftString/30")};
}

bool TfMANTLEEQ::ValidarSeleccion()
{
    return ValidarEntero(EditNumeroCopias->text(), QStringLiteral("Numero Copias"));
}

void TfMANTLEEQ::pbRangoGruposAnalisisClick(QObject*)
{
    // The current selection is passed in and replaced by the result, so a later click starts from
    // the previous choice. Without the data module the click changes nothing.
    if (ModuloDatos)
        GruposAnalisisSeleccionados =
            ModuloDatos->SeleccionGruposAnalisis(QStringLiteral("Equipo"), GruposAnalisisSeleccionados, QString());
}

QList<TFilaListado> TfMANTLEEQ::Documentos()
{
    QList<TFilaListado> r;
    for (const TFilaListado& e : listadosDocumento::EquiposRango(DesdeEquipo(), HastaEquipo())) {
        // A selection that is empty or only spaces lets the whole range through, and so does the
        // absence of the data module. Otherwise each equipment is checked on its own against the
        // selected groups. The retirement date plays no part, so retired equipment gets labels
        // too.
        if (!GruposAnalisisSeleccionados.trimmed().isEmpty() && ModuloDatos
            && !ModuloDatos->CumpleCondicionesRangoGA(QStringLiteral("EQUIPO"), e.Texto(QStringLiteral("CodigoEquipo")),
                                                      GruposAnalisisSeleccionados, QString()))
            continue;
        r << e;
    }
    return r;
}

void TfMANTLEEQ::LlenarCabecera(TZRBTable& Cabecera, const TFilaListado& Documento)
{
    // Copies each declared field from the column of the same name, so the list in CamposCabecera
    // alone decides what a label can show, provided that kColumnasEquipo reads the column.
    for (const QString& linea : CamposCabecera()) {
        const QString campo = linea.section(u'/', 0, 0);
        // The number of copies comes from the form and not from EQUIPO, so it is left out of the
        // copy and set at the end.
        if (campo != QLatin1String("NumeroCopias"))
            Asignar(Cabecera, campo, Documento.Valor(campo));
    }
    // Outside 1 to 9999 a label is printed once.
    const int copias = EditNumeroCopias->text().trimmed().toInt();
    // Text that is empty or not a number converts to 0 and so also gives one copy. An entry of 25
    // stays 25, while 0 and 10000 both become 1.
    Cabecera.FieldByName(QStringLiteral("NumeroCopias"))->SetAsInteger(copias >= 1 && copias <= 9999 ? copias : 1);
}
