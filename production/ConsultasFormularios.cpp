// What the module's forms read by statement outside their tables.
#include "production/ConsultasFormularios.h"

#include "platform/dataset/DataSource.h"

#include "data/ContextoDatos.h"
#include "data/TZRBDatabase.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/db/DbConnection.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <memory>

namespace produccion {

// Small helpers that the forms share for reading single rows over the active company connection
// and moving values between those rows and dataset fields. Fila yields a map keyed by lower-case
// column name, which ExisteCodigo tests for emptiness and CopiarDe takes as its source. The rest
// deal with dataset state and with field text fit for binding.
fw::db::TDbConnection* ConexionEmpresa()
{
    return ConexionEmpresaActiva();
}

QVariantMap Fila(const QString& Sql, const QVariantList& Valores)
{
    QVariantMap r;
    fw::db::TDbConnection* c = ConexionEmpresa();
    if (!c)
        return r;
    std::unique_ptr<QSqlQuery> q = c->Select(Sql, Valores);
    if (q && q->next()) {
        const QSqlRecord registro = q->record();
        // Values are taken by position; if two columns share a name, the later one replaces the
        // earlier in the map.
        for (int i = 0; i < registro.count(); ++i)
            r.insert(registro.fieldName(i).toLower(), q->value(i));
    }
    return r;
}

// Without a connection Fila gives an empty map, so the answer is then false as well.
bool ExisteCodigo(const QString& Tabla, const QVariant& Codigo)
{
    return !Fila(QStringLiteral("SELECT Codigo FROM ") + Tabla + QStringLiteral(" WHERE Codigo = ?"), {Codigo})
                .isEmpty();
}

void CopiarDe(fw::dataset::TDataSet* Tabla, const QVariantMap& Origen, const QStringList& Campos)
{
    for (const QString& par : Campos) {
        // "Descripcion=Nombre" reads the column descripcion and writes the field Nombre; a plain
        // "Nombre" serves as both. The key is lowered because Fila stores it so.
        const QString columna = par.section(u'=', 0, 0);
        const QString campo = par.contains(u'=') ? par.section(u'=', 1, 1) : columna;
        const auto it = Origen.constFind(columna.toLower());
        if (it == Origen.constEnd())
            continue;
        // The try is inside the loop so that one rejected value does not stop the pairs after it.
        try {
            Tabla->FieldByName(campo)->SetValue(it.value());
        } catch (const std::exception&) {
            fw::dataset::FalloTolerado("a catalogue value the form's field cannot hold is left out");
        }
    }
}

void SeguirEstados(fw::dataset::TDataSource* Cabecera, std::initializer_list<fw::dataset::TDataSource*> Lineas,
                   const std::function<void()>& Estado)
{
    // A copy of the old handler, taken before the assignment replaces it. A second call on the
    // same header therefore chains both callbacks, while the line sources below keep only the
    // latest one.
    auto antes = Cabecera->OnStateChange;
    Cabecera->OnStateChange = [antes, Estado](fw::dataset::TDataSource& Fuente) {
        if (antes)
            antes(Fuente);
        Estado();
    };
    for (fw::dataset::TDataSource* f : Lineas)
        f->OnStateChange = [Estado](fw::dataset::TDataSource&) { Estado(); };
}

bool EnEdicion(const fw::dataset::TDataSet* Tabla)
{
    const fw::dataset::TDataSetState e = Tabla->State();
    return e == fw::dataset::TDataSetState::dsEdit || e == fw::dataset::TDataSetState::dsInsert;
}

QString ClaveCampo(fw::dataset::TDataSet* Tabla, const char* Campo)
{
    const QString texto = Tabla->FieldByName(QLatin1String(Campo))->AsString();
    // Turns a null text into an empty, non-null one; spaces are kept, unlike in TextoCampo.
    return texto.isNull() ? QStringLiteral("") : texto;
}

QString TextoCampo(fw::dataset::TDataSet* Tabla, const char* Campo)
{
    const QString texto = Tabla->FieldByName(QLatin1String(Campo))->AsString().trimmed();
    return texto.isNull() ? QStringLiteral("") : texto;
}

} // namespace produccion
