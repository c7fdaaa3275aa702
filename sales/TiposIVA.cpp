// The admitted VAT rates and their surcharges.
#include "sales/TiposIVA.h"

#include "platform/db/DbConnection.h"
#include "platform/db/ValoresLeidos.h"

namespace fw::funciones {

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
    bool hay = false;
    if (!Conexion.ReadRows(QStringLiteral("SELECT COUNT(*) FROM TIPOSIVA"), {}, 1,
                           [&](const QVariant* v) { hay = fw::db::NumeroDeValor(v[0]) > 0; }))
        return false;
    if (hay)
        return true;
    struct Fila {
        double IVA, Recargo;
        const char* Descripcion;
    };
    static const Fila kTiposEspanoles[] = {{21, 5.2, "General"},
                                           {10, 1.4, "Reducido"},
                                           {5, 0.62, "Reducido especial"},
                                           {4, 0.5, "Superreducido"},
                                           {0, 0, "Exento"}};
    for (const Fila& f : kTiposEspanoles) {
        const fw::db::TDbResult r =
            Conexion.Exec(QStringLiteral("INSERT INTO TIPOSIVA (IVA, Recargo, Descripcion) VALUES (?, ?, ?)"),
                          {f.IVA, f.Recargo, QString::fromUtf8(f.Descripcion)});
        if (!r.Ok())
            return false;
    }
    return true;
}

} // namespace fw::funciones
