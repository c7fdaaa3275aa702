// The warehouse's document listings over print templates: what they share.
#include "warehouse/TfListadoAlmacen.h"

#include "common/services/TfGENEINIC.h"
#include "data/ContextoDatos.h"
#include "data/TModuloDatos.h"
#include "data/TZRBQuery.h"

namespace tfListadoAlmacen {

// Runs while the constructor is still preparing the base-class arguments, so it must not depend on
// any state of the window.
TfListadoImpreso::TAspecto Aspecto()
{
    TfListadoImpreso::TAspecto a;
    a.TextoPlantilla = TfListadoImpreso::TTextoPlantilla::CodigoYDescripcion;
    a.ModoLectura = "Open";
    return a;
}

} // namespace tfListadoAlmacen

TfListadoAlmacen::TfListadoAlmacen(const QString& NombreForm, const QString& Titulo, const QString& TipoDocumento,
                                   QWidget* Parent)
    : TfListadoImpreso(NombreForm, Titulo, TipoDocumento, tfListadoAlmacen::Aspecto(), Parent)
{
    TfGENEINIC::AsignarTecladoEstandar(*this);
}

std::unique_ptr<TZRBQuery> TfListadoAlmacen::Consulta(const QString& Sentencia, const QVariantList& Valores)
{
    auto q = std::make_unique<TZRBQuery>();
    // Without a data context the query keeps the connection it was built with and is still run.
    if (TContextoDatos* contexto = ContextoDatos())
        q->SetConnection(contexto->Database());
    q->SetSQLText(Sentencia);
    q->Params = Valores;
    // The null test comes first, so a missing data module counts as a failure instead of being
    // dereferenced. Returning nullptr also destroys the query, so callers must test the result
    // before reading rows.
    if (!ModuloDatos || !ModuloDatos->EjecutarQuery(q.get(), QStringLiteral("Open")))
        return nullptr;
    return q;
}
