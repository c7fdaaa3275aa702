// What has been reported against the operations of a work order, and the
// small lookups that posting and costing need: component version, default
// route, component kind and the working calendar of a process.
#include "production/TMDProduccion.h"

#include "data/TModuloDatos.h"
#include "platform/db/DbConnection.h"
#include "platform/db/ValoresLeidos.h"
#include "warehouse/TMDAlmacen.h"

#include <QStringList>

namespace tmdProduccionSituacion {

// Answers questions about work orders from the database: what the reports in PARTE add up to for
// an operation, and which version, route, component type or schedule applies.
// SituacionOperacionVar is the centre: through kCamposSituacion it turns names separated by
// semicolons into one aggregate query and returns the values by position. The previous and next
// variants and CantidadRealizada find a sequence number first and then hand over to it. Sequence 0
// has a special meaning there, the last operation of the order's own article, so it must not be
// passed on by accident. The other methods are independent lookups.
enum class TClaseCampo { Numero, Texto, Fecha };

// Ties a requested name to the SQL aggregate that computes it and to the class that decides how
// the value read is converted. Columna is pasted into the statement as it stands, so it must
// remain a constant of this table and not come from a caller.
struct TCampoSituacion {
    const char* Nombre;
    const char* Columna;
    TClaseCampo Clase;
};

// The columns a situation may ask of an operation's reports; quantities
// count only the reports whose pieces count, times and costs every one.
const TCampoSituacion kCamposSituacion[] = {
    {"CantidadTerminada", "SUM(CASE WHEN PiezasContables = 'SI' THEN CantidadTerminada ELSE 0 END)",
     TClaseCampo::Numero},
    {"CantidadDefectuosas", "SUM(CASE WHEN PiezasContables = 'SI' THEN CantidadDefectuosas ELSE 0 END)",
     TClaseCampo::Numero},
    {"CantidadRecuperable", "SUM(CASE WHEN PiezasContables = 'SI' THEN CantidadRecuperable ELSE 0 END)",
     TClaseCampo::Numero},
    {"TiempoPreparacion", "SUM(TiempoPreparacion)", TClaseCampo::Numero},
    {"TiempoEjecucion", "SUM(TiempoEjecucion)", TClaseCampo::Numero},
    {"TiempoOperario", "SUM(TiempoOperario)", TClaseCampo::Numero},
    {"CostePreparacion", "SUM(TiempoPreparacion * Tarifa)", TClaseCampo::Numero},
    // A report made from an inspection carries its cost as an amount.
    {"CosteEjecucion",
     "SUM(CASE WHEN COALESCE(NumeroInformeInspeccion, 0) = 0 THEN COALESCE(TiempoEjecucion * Tarifa, 0) "
     "+ COALESCE(Importe, 0) ELSE COALESCE(Importe, 0) END)",
     TClaseCampo::Numero},
    {"CosteOperario", "SUM(TiempoOperario * TarifaOperario)", TClaseCampo::Numero},
    {"GradoAvance", "MAX(GradoAvance)", TClaseCampo::Texto},
    {"FechaFinalizacion", "MAX(Fecha)", TClaseCampo::Fecha},
};

// This name is served by the warehouse module and not by PARTE, which is why it has no entry in
// kCamposSituacion and is compared separately.
const QString kPendienteRecibir = QStringLiteral("CantidadPendienteRecibir");
const QString kExterior = QStringLiteral("Exterior");

// The column of a name; nullptr for a name not known (the pending quantity
// has no column).
const TCampoSituacion* CampoSituacion(QString Nombre)
{
    // Quantity names are also accepted with the suffix "Parte": "CantidadTerminadaParte" loses its
    // last 5 letters and is found as "CantidadTerminada". Other names keep the suffix and must
    // match exactly.
    if (Nombre.endsWith(QLatin1String("Parte")) && Nombre.startsWith(QLatin1String("Cantidad")))
        Nombre.chop(5);
    // The comparison is case sensitive, so the names in a request have to be spelled as in the
    // table.
    for (const TCampoSituacion& campo : kCamposSituacion)
        if (Nombre == QLatin1String(campo.Nombre))
            return &campo;
    return nullptr;
}

// A text bound to a statement: the null text would be NULL and match no
// empty key.
QString TextoSituacion(const QString& Texto)
{
    return Texto.isNull() ? QStringLiteral("") : Texto;
}

// Used for keys and sequence numbers; a fraction would be cut off by the cast. The callers take 0
// as nothing found.
int EnteroSituacion(const QVariant& Valor)
{
    return static_cast<int>(fw::db::NumeroDeValor(Valor));
}

} // namespace tmdProduccionSituacion

using namespace tmdProduccionSituacion;

// Returns one value per name of Campos, by position, for the reports of an operation up to Fecha.
// The names are resolved to columns first, then a single query reads them together, and a last
// pass puts the converted values back in the order asked.
QVariantList TMDProduccion::SituacionOperacionVar(int NumeroOrden, int NumeroSecuencia, const QString& Campos,
                                                  const QDateTime& Fecha)
{
    // The list starts with one null value, so the early returns below still give a caller that
    // reads the first element something to read.
    QVariantList resultado{QVariant()};
    if (NumeroOrden == 0 || Campos.isEmpty())
        return resultado;
    // A redefined routine replaces the whole calculation. If it is marked as redefined but has no
    // hook set, the single null value is returned and the standard query does not run.
    if (EsRutinaRedefinida(QStringLiteral("SituacionOperacionVar"))) {
        if (const auto& gancho = MDProduccionExt().SituacionOperacionVar)
            gancho(NumeroOrden, NumeroSecuencia, Campos, Fecha, resultado);
        return resultado;
    }
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return resultado;
    // Sequence 0 stands for the last operation of the component that is the order's own article;
    // operations of its other components are left out of the maximum.
    if (NumeroSecuencia == 0)
        NumeroSecuencia = EnteroSituacion(c->Scalar(
            QStringLiteral("SELECT MAX(O.NumeroSecuencia) FROM OORDEN O WHERE O.NumeroOrden = ? "
                           "AND O.CodigoComponente = (SELECT R.CodigoArticulo FROM ORDEN R WHERE R.Numero = ?)"),
            {NumeroOrden, NumeroOrden}));

    // The names up to the first empty one, each with its column.
    QStringList nombres;
    // Reading stops at the first gap: "GradoAvance;;FechaFinalizacion" asks for GradoAvance alone,
    // and a trailing semicolon does no harm.
    for (const QString& nombre : Campos.split(QLatin1Char(';'))) {
        if (nombre.isEmpty())
            break;
        nombres << nombre;
    }
    QStringList columnas;
    QList<int> columnaDe;
    for (const QString& nombre : nombres) {
        const TCampoSituacion* campo = CampoSituacion(nombre);
        // The size is taken before the column is appended, so it is the index that column will
        // have. "CantidadTerminada;Otro;GradoAvance" gives 0, -1, 1 with two columns in the query.
        columnaDe << (campo ? columnas.size() : -1);
        if (campo)
            columnas << QLatin1String(campo->Columna);
    }
    QVariantList fila;
    // A request made up of names without a column, such as the pending quantity alone, needs no
    // query on PARTE.
    if (!columnas.isEmpty()) {
        QString sentencia = QStringLiteral("SELECT ") + columnas.join(QStringLiteral(", "))
                            + QStringLiteral(" FROM PARTE WHERE NumeroOrden = ? AND NumeroSecuencia = ?");
        QVariantList valores{NumeroOrden, NumeroSecuencia};
        // The limit is inclusive and compares the time as well as the day. Without a valid date
        // the reports of the operation count whatever their date.
        if (Fecha.isValid()) {
            sentencia += QStringLiteral(" AND Fecha <= ?");
            valores << Fecha;
        }
        const qsizetype n = columnas.size();
        // Aggregates without GROUP BY give exactly one row, even for an operation with no reports,
        // where the sums come back as NULL. If the read fails, fila stays empty and the values
        // asked of it stay null.
        c->ReadRows(sentencia, valores, static_cast<int>(n), [&](const QVariant* v) {
            for (qsizetype i = 0; i < n; ++i)
                fila << v[i];
        });
    }
    double pendiente = 0;
    // The warehouse is asked only when the request mentions this quantity. It knows the operation
    // by a text key: order 120, sequence 3 becomes "OF:120/3".
    if (Campos.contains(kPendienteRecibir) && Almacen())
        pendiente = Almacen()->CantidadPteRecibir(QStringLiteral("OF:%1/%2").arg(NumeroOrden).arg(NumeroSecuencia));

    for (qsizetype i = 0; i < nombres.size(); ++i) {
        QVariant valor;
        if (nombres.at(i) == kPendienteRecibir) {
            valor = pendiente;
        } else if (columnaDe.at(i) < 0) {
            // An unknown name writes nothing, but its position is kept if a later name has a
            // value: "Otro;GradoAvance" gives a null followed by the grade, while
            // "GradoAvance;Otro" gives a list of one.
            continue;
        } else if (columnaDe.at(i) < fila.size()) {
            // The column index leads to the value read, and the name is looked up again for its
            // class. The lookup cannot fail here, because an index of 0 or more was given only to
            // names found before.
            const QVariant& leido = fila.at(columnaDe.at(i));
            switch (CampoSituacion(nombres.at(i))->Clase) {
            case TClaseCampo::Numero:
                valor = fw::db::NumeroDeValor(leido);
                break;
            case TClaseCampo::Texto:
                valor = leido.isNull() ? QString() : leido.toString().trimmed();
                break;
            case TClaseCampo::Fecha:
                valor = fw::db::FechaDeValor(leido);
                break;
            }
        }
        // Fills the positions skipped by unknown names with nulls, so that index i exists before
        // it is written.
        while (resultado.size() <= i)
            resultado << QVariant();
        resultado[i] = valor;
    }
    return resultado;
}

// Gives the situation of the operation just before this one within the same component. Unlike
// SituacionOperacionVar it answers with an empty list when there is no order, no such operation or
// no previous one.
QVariantList TMDProduccion::SituacionOperacionAnteriorVar(int NumeroOrden, int NumeroSecuencia, const QString& Campos)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c || NumeroOrden == 0)
        return {};
    bool existe = false;
    QString componente;
    c->ReadRows(QStringLiteral("SELECT CodigoComponente FROM OORDEN WHERE NumeroOrden = ? AND NumeroSecuencia = ?"),
                {NumeroOrden, NumeroSecuencia}, 1, [&](const QVariant* v) {
                    // A flag is needed besides the component, because an operation may exist with
                    // an empty component code.
                    existe = true;
                    componente = v[0].toString();
                });
    if (!existe)
        return {};
    const int anterior =
        EnteroSituacion(c->Scalar(QStringLiteral("SELECT MAX(NumeroSecuencia) FROM OORDEN WHERE NumeroOrden = ? "
                                                 "AND CodigoComponente = ? AND NumeroSecuencia < ?"),
                                  {NumeroOrden, componente, NumeroSecuencia}));
    // Without this return the 0 would reach SituacionOperacionVar and be taken as the last
    // operation of the order.
    if (anterior == 0)
        return {};
    return SituacionOperacionVar(NumeroOrden, anterior, Campos);
}

// Looks for the following operation among the reports of the same component, not among the planned
// operations, so one with nothing reported is passed over. "Following" is judged by
// NumeroOperacion, while the result is a NumeroSecuencia.
QVariantList TMDProduccion::SituacionOperacionSiguienteVar(int NumeroOrden, int NumeroSecuencia, const QString& Campos,
                                                           const QDateTime& Fecha)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c || NumeroOrden == 0)
        return {};
    bool existe = false;
    QString componente;
    int operacion = 0;
    c->ReadRows(QStringLiteral("SELECT CodigoComponente, NumeroOperacion FROM OORDEN WHERE NumeroOrden = ? "
                               "AND NumeroSecuencia = ?"),
                {NumeroOrden, NumeroSecuencia}, 2, [&](const QVariant* v) {
                    existe = true;
                    componente = v[0].toString();
                    operacion = EnteroSituacion(v[1]);
                });
    if (!existe)
        return {};
    // Reports with grade '0' are left out, and so are those with a NULL grade, since NULL <> '0'
    // is not true in SQL.
    const int siguiente = EnteroSituacion(
        c->Scalar(QStringLiteral("SELECT MIN(NumeroSecuencia) FROM PARTE WHERE NumeroOrden = ? "
                                 "AND CodigoComponente = ? AND NumeroOperacion > ? AND GradoAvance <> '0'"),
                  {NumeroOrden, componente, operacion}));
    // When no later operation has reports, 0 is passed on purpose and the answer is that of the
    // last operation of the order's article. This differs from the previous-operation method,
    // which returns an empty list.
    return SituacionOperacionVar(NumeroOrden, siguiente != 0 && siguiente != NumeroSecuencia ? siguiente : 0, Campos,
                                 Fecha);
}

// An operation is the first when no lower sequence exists for its component in the order; other
// components with lower sequences do not matter.
bool TMDProduccion::EsPrimeraOperacion(int NumeroOrden, int NumeroSecuencia)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c || NumeroOrden == 0)
        return false;
    bool hayAnterior = false;
    const bool leido = c->ReadRows(
        QStringLiteral("SELECT O.NumeroSecuencia FROM OORDEN O WHERE O.NumeroOrden = ? AND O.CodigoComponente = "
                       "(SELECT S.CodigoComponente FROM OORDEN S WHERE S.NumeroOrden = ? AND S.NumeroSecuencia = ?) "
                       "AND O.NumeroSecuencia < ? ORDER BY O.NumeroSecuencia LIMIT 1"),
        {NumeroOrden, NumeroOrden, NumeroSecuencia, NumeroSecuencia}, 1, [&](const QVariant*) { hayAnterior = true; });
    // A failed read also finds no previous operation, so its result is checked too and answers
    // false.
    return leido && !hayAnterior;
}

// The quantity made of a component is what was reported finished at its last operation, up to
// Fecha; pieces reported at earlier operations are not added.
double TMDProduccion::CantidadRealizada(int NumeroOrden, const QString& CodigoComponente, const QDateTime& Fecha)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return 0;
    QString componente = CodigoComponente;
    // No component means the article the order makes.
    if (componente.isEmpty())
        componente =
            c->Scalar(QStringLiteral("SELECT CodigoArticulo FROM ORDEN WHERE Numero = ?"), {NumeroOrden}).toString();
    const int ultima =
        EnteroSituacion(c->Scalar(QStringLiteral("SELECT MAX(NumeroSecuencia) FROM OORDEN WHERE NumeroOrden = ? "
                                                 "AND CodigoComponente = ?"),
                                  {NumeroOrden, TextoSituacion(componente)}));
    // Stops here because a 0 handed on would give the quantity of the order's own article instead
    // of this component's.
    if (ultima == 0)
        return 0;
    // value(0) yields a null value rather than failing if the list has no first element.
    return fw::db::NumeroDeValor(
        SituacionOperacionVar(NumeroOrden, ultima, QStringLiteral("CantidadTerminada"), Fecha).value(0));
}

// Gives an empty text when the warehouse does not work with versions, so callers cannot tell that
// case from a component without one.
QString TMDProduccion::VersionComponenteOF(int NumeroOrden, const QString& CodigoComponente)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c || NumeroOrden == 0 || !Almacen() || !Almacen()->ControlVersion())
        return QString();
    bool existe = false;
    QString articulo, version;
    c->ReadRows(QStringLiteral("SELECT CodigoArticulo, Version FROM ORDEN WHERE Numero = ?"), {NumeroOrden}, 2,
                [&](const QVariant* v) {
                    existe = true;
                    articulo = v[0].toString();
                    version = v[1].toString();
                });
    if (!existe)
        return QString();
    // The order's own article takes the version of the order, compared without regard to case;
    // other codes are looked up among the order's components in CORDEN.
    if (articulo.compare(CodigoComponente, Qt::CaseInsensitive) == 0)
        return version;
    // A component can appear in several lines of the order; the ordering makes the choice of the
    // first one repeatable.
    return c
        ->Scalar(QStringLiteral("SELECT Version FROM CORDEN WHERE NumeroOrden = ? AND CodigoComponente = ? "
                                "ORDER BY NumeroOrden, NumeroOperacion, CodigoArticulo, CodigoComponente LIMIT 1"),
                 {NumeroOrden, TextoSituacion(CodigoComponente)})
        .toString();
}

// An empty result is a valid answer: it is the code of the standard route, and also what comes
// back when the article has no route.
QString TMDProduccion::CodigoRutaPorDefecto(const QString& CodigoArticulo)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c || CodigoArticulo.isEmpty())
        return QString();
    // The parameters are taken from the record with the highest IdRegistro. "SI" there forces the
    // standard route without looking at the article's own.
    if (c->Scalar(QStringLiteral("SELECT UtilizarSoloRutaStd FROM PARAPROD ORDER BY IdRegistro DESC LIMIT 1"))
            .toString()
            .trimmed()
        == QLatin1String("SI"))
        return QString();
    // The standard route wins whenever the article has one; a named route is chosen only in its
    // absence.
    bool estandar = false;
    c->ReadRows(QStringLiteral("SELECT CodigoArticulo FROM RUTA WHERE CodigoArticulo = ? AND CodigoRuta = ''"),
                {CodigoArticulo}, 1, [&](const QVariant*) { estandar = true; });
    if (estandar)
        return QString();
    return c
        ->Scalar(QStringLiteral("SELECT CodigoRuta FROM RUTA WHERE CodigoArticulo = ? "
                                "ORDER BY CodigoArticulo, Version, CodigoRuta LIMIT 1"),
                 {CodigoArticulo})
        .toString();
}

// Tells whether the component, with its route, appears in the article's structure with type
// "Pieza". If it is there several times, the line with the lowest sequence decides.
bool TMDProduccion::EsPieza(const QString& CodigoArticulo, const QString& CodigoRuta, const QString& CodigoComponente,
                            const QString& CodigoRutaComponente)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c || CodigoArticulo.isEmpty())
        return false;
    // The four texts are key parts where empty is a real value, such as the standard route, so
    // null texts are bound as empty ones.
    return c->Scalar(QStringLiteral("SELECT Tipo FROM COMPONEN WHERE CodigoComponente = ? "
                                    "AND CodigoRutaComponente = ? AND CodigoArticulo = ? AND CodigoRuta = ? "
                                    "ORDER BY CodigoArticulo, CodigoRuta, NumeroSecuencia LIMIT 1"),
                     {TextoSituacion(CodigoComponente), TextoSituacion(CodigoRutaComponente),
                      TextoSituacion(CodigoArticulo), TextoSituacion(CodigoRuta)})
               .toString()
               .trimmed()
           == QLatin1String("Pieza");
}

// Finds the schedule of a process for a day: a row of its own in CALENPRO comes first, then the
// general calendar assigned to it. 0 means none was found or the row holds 0.
int TMDProduccion::NumeroHorarioProceso(const QString& CodigoProceso, const QDateTime& Fecha)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return 0;
    // Calendar rows are matched by equality with midnight, so 14:30 of a day has to become 00:00
    // of the same day.
    const QDateTime dia(Fecha.date(), QTime(0, 0));
    const auto horarioCalendario = [&](int Calendario) {
        return EnteroSituacion(c->Scalar(
            QStringLiteral("SELECT NumeroHorario FROM CALENDAR WHERE Codigo = ? AND Fecha = ?"), {Calendario, dia}));
    };
    // External work has no process record to read here; its calendar comes from the production
    // parameters, and CALENPRO is not consulted.
    if (CodigoProceso == kExterior)
        return horarioCalendario(EnteroSituacion(c->Scalar(
            QStringLiteral("SELECT CodigoCalendarioPExternos FROM PARAPROD ORDER BY IdRegistro DESC LIMIT 1"))));
    const QVariant calendario =
        c->Scalar(QStringLiteral("SELECT CodigoCalendario FROM PROCESO WHERE Codigo = ?"), {CodigoProceso});
    const int codigo = calendario.isNull() ? 0 : EnteroSituacion(calendario);
    // The flag is kept apart from the schedule so that an own row with schedule 0 still overrides
    // the general calendar.
    bool propio = false;
    int horario = 0;
    c->ReadRows(QStringLiteral("SELECT NumeroHorario FROM CALENPRO WHERE CodigoProceso = ? AND CodigoCalendario = ? "
                               "AND Fecha = ?"),
                {CodigoProceso, codigo, dia}, 1, [&](const QVariant* v) {
                    propio = true;
                    horario = EnteroSituacion(v[0]);
                });
    return propio ? horario : horarioCalendario(codigo);
}

// Follows the same path as NumeroHorarioProceso but asks whether a calendar row exists, whatever
// schedule it holds. A change in the lookup order of one probably belongs in the other.
bool TMDProduccion::HayCalendarioProceso(const QString& CodigoProceso, const QDateTime& Fecha)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return false;
    const QDateTime dia(Fecha.date(), QTime(0, 0));
    const auto existe = [&](const QString& Sentencia, const QVariantList& Valores) {
        bool hay = false;
        c->ReadRows(Sentencia, Valores, 1, [&](const QVariant*) { hay = true; });
        return hay;
    };
    const QString enCalendario = QStringLiteral("SELECT Codigo FROM CALENDAR WHERE Codigo = ? AND Fecha = ?");
    if (CodigoProceso == kExterior)
        return existe(enCalendario,
                      {EnteroSituacion(c->Scalar(QStringLiteral(
                           "SELECT CodigoCalendarioPExternos FROM PARAPROD ORDER BY IdRegistro DESC LIMIT 1"))),
                       dia});
    bool tiene = false;
    int codigo = 0;
    c->ReadRows(QStringLiteral("SELECT CodigoCalendario FROM PROCESO WHERE Codigo = ?"), {CodigoProceso}, 1,
                [&](const QVariant* v) {
                    tiene = true;
                    codigo = EnteroSituacion(v[0]);
                });
    // An unknown process ends here with false, whereas NumeroHorarioProceso goes on with calendar
    // 0.
    if (!tiene)
        return false;
    // The general calendar is queried only if the process has no row of its own for the day.
    return existe(QStringLiteral("SELECT CodigoProceso FROM CALENPRO WHERE CodigoProceso = ? "
                                 "AND CodigoCalendario = ? AND Fecha = ?"),
                  {CodigoProceso, codigo, dia})
           || existe(enCalendario, {codigo, dia});
}
