// The admitted VAT rates and their surcharges.
#include "sales/TiposIVA.h"

#include "data/DatosInicialesEmpresa.h"
#include "platform/db/DbConnection.h"
#include "platform/db/ValoresLeidos.h"

namespace fw::funciones {

// Two thin database entries for the VAT rates: one gathers the rows of TIPOSIVA, already sorted by
// the statement, into a list; the other leaves the writing to AltaTiposIVAIniciales and passes its
// result on.
QList<TTipoIVA> fnTalven_TiposIVA(fw::db::TDbConnection& Conexion)
{
    QList<TTipoIVA> tipos;
    Conexion.ReadRows(QStringLiteral("SELECT IVA, Recargo FROM TIPOSIVA ORDER BY IVA"), {}, 2,
                      [&](const QVariant* v) {
                          tipos.append({fw::db::NumeroDeValor(v[0]), fw::db::NumeroDeValor(v[1])});
                      });
    return tipos;
}

bool CompletarTiposIVA(fw::db::TDbConnection& Conexion)
{
    return AltaTiposIVAIniciales(Conexion);
}

} // namespace fw::funciones
