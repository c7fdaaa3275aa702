// The VAT, equivalence-surcharge and commission rates of a document line.
// A rate comes from three inputs: the VAT mode of the document's series,
// the mode of the customer or supplier, and the article's two VAT types.
// The series decides unless its mode is empty or "S/Cuenta".
#include "warehouse/PreciosAlmacen_Interno.h"
#include "warehouse/TMDAlmacen.h"

#include "helpers/Referencias.h"

#include <exception>

using namespace preciosAlmacen;

namespace tmdAlmacenImpuestos {

// An account (customer or supplier) as the rates read it.
struct TCuenta {
    bool Existe = false;
    // Trimmed when read, because the modes are compared as exact, case-sensitive texts.
    QString Modalidad;
};

// An article's two VAT types; unknown codes do not exist.
struct TTiposArticulo {
    bool Existe = false;
    // The type used under the "Normal" modes; the next field serves the "Alternativo" ones.
    int TipoIVA = 0;
    int TipoIVAAlternativo = 0;
};

TCuenta LeerCuenta(fw::db::TDbConnection* Conexion, const QString& Tabla, int Codigo)
{
    // Tabla is CLIENTE or PROVEEDR, never an outside text. The whole row,
    // which the line's other questions about the same account share.
    const TRegistro r = RegistroRecordado(
        Conexion, QStringLiteral("SELECT * FROM ") + Tabla + QStringLiteral(" WHERE Codigo = ?"), {Codigo});
    return {r.Existe, r.Texto(QStringLiteral("ModalidadIVA")).trimmed()};
}

TTiposArticulo LeerTipos(fw::db::TDbConnection* Conexion, const QString& CodigoArticulo)
{
    const TRegistro r = Articulo(Conexion, CodigoArticulo);
    // The braces fill the structure by position, so this order must follow that of its fields.
    return {r.Existe, static_cast<int>(r.Numero(QStringLiteral("TipoIVA"))),
            static_cast<int>(r.Numero(QStringLiteral("TipoIVAAlternativo")))};
}

bool DecideLaSerie(const QString& ModalidadIVASerie)
{
    // Any other text decides, even one that no rate method recognises; the answer is then 0 and
    // the account's mode is not tried.
    return !ModalidadIVASerie.isEmpty() && ModalidadIVASerie != QLatin1String("S/Cuenta");
}

bool EsNormal(const QString& Modo)
{
    // The "+Rgo" ending makes no difference to the VAT itself. Methods that need the surcharge
    // compare the whole text instead.
    return Modo == QLatin1String("Normal") || Modo == QLatin1String("Normal+Rgo");
}

bool EsAlternativo(const QString& Modo)
{
    return Modo == QLatin1String("Alternativo") || Modo == QLatin1String("Alternativo+Rgo");
}

// Runs a rate choice; any fault there gives 0.
template <typename F> double ElegirTipo(F&& Eleccion)
{
    // The caller cannot tell a failed reading from a true rate of 0. The choice runs at once,
    // within this call, so the lambdas may capture their method's arguments by reference.
    try {
        return Eleccion();
    } catch (const std::exception&) {
        return 0;
    }
}

} // namespace tmdAlmacenImpuestos

using namespace tmdAlmacenImpuestos;

// The mode picks which of the article's two types applies, and the type then gives the percentage.
// An article that does not exist counts as type 1 under the normal modes and type 2 under the
// alternative ones.
double TMDAlmacen::PorcentajeIVAVenta(int CodigoCliente, const QString& CodigoArticulo,
                                      const QString& ModalidadIVASerie)
{
    return ElegirTipo([&] {
        fw::db::TDbConnection* c = Conexion();
        const TCuenta cliente = LeerCuenta(c, QStringLiteral("CLIENTE"), CodigoCliente);
        const TTiposArticulo a = LeerTipos(c, CodigoArticulo);
        // Kept as lambdas so that a percentage is looked up just for the branch that is taken. An
        // article with TipoIVA 3 asks for the rate of type 3.
        const auto normal = [&] { return PorcentajeIVA(c, a.Existe ? a.TipoIVA : 1); };
        const auto alternativo = [&] { return PorcentajeIVA(c, a.Existe ? a.TipoIVAAlternativo : 2); };
        if (DecideLaSerie(ModalidadIVASerie)) {
            // "IVA Incluido" is recognised as a mode of the series alone; as a customer's mode it
            // falls through to 0 below.
            if (EsNormal(ModalidadIVASerie) || ModalidadIVASerie == QLatin1String("IVA Incluido"))
                return normal();
            return EsAlternativo(ModalidadIVASerie) ? alternativo() : 0.0;
        }
        // The customer's absence matters only here, once the series has left the decision to the
        // account.
        if (!cliente.Existe)
            return 0.0;
        if (EsNormal(cliente.Modalidad))
            return normal();
        return EsAlternativo(cliente.Modalidad) ? alternativo() : 0.0;
    });
}

// A surcharge needs a mode that ends in "+Rgo". A series of "Normal" therefore gives 0 even for a
// customer whose own mode is "Normal+Rgo", because the series replaces the customer's mode
// entirely.
double TMDAlmacen::PorcentajeRgoVenta(int CodigoCliente, const QString& CodigoArticulo,
                                      const QString& ModalidadIVASerie)
{
    return ElegirTipo([&] {
        fw::db::TDbConnection* c = Conexion();
        const TCuenta cliente = LeerCuenta(c, QStringLiteral("CLIENTE"), CodigoCliente);
        const TTiposArticulo a = LeerTipos(c, CodigoArticulo);
        QString modo = ModalidadIVASerie;
        if (!DecideLaSerie(ModalidadIVASerie)) {
            if (!cliente.Existe)
                return 0.0;
            modo = cliente.Modalidad;
        }
        // The surcharge belongs to the same VAT type that PorcentajeIVAVenta picks for this mode,
        // including the defaults 1 and 2, so the two rates of a line agree.
        if (modo == QLatin1String("Normal+Rgo"))
            return PorcentajeRgo(c, a.Existe ? a.TipoIVA : 1);
        if (modo == QLatin1String("Alternativo+Rgo"))
            return PorcentajeRgo(c, a.Existe ? a.TipoIVAAlternativo : 2);
        return 0.0;
    });
}

// Carriage has no article, so one general parameter supplies the VAT type. The mode decides
// whether that type is charged, and the alternative modes use the same type as the normal ones.
double TMDAlmacen::PorcentajeIVAPortes(int CodigoCliente, const QString& ModalidadIVASerie)
{
    return ElegirTipo([&] {
        fw::db::TDbConnection* c = Conexion();
        const int tipo =
            static_cast<int>(NumeroDeValor(preciosAlmacen::ParametroGeneral(c, QStringLiteral("TipoIVAPortesVenta"))));
        if (DecideLaSerie(ModalidadIVASerie)) {
            const bool grava = EsNormal(ModalidadIVASerie) || EsAlternativo(ModalidadIVASerie)
                               || ModalidadIVASerie == QLatin1String("IVA Incluido");
            return grava ? PorcentajeIVA(c, tipo) : 0.0;
        }
        // Read after the series has been tried, so a deciding series costs no account lookup.
        const TCuenta cliente = LeerCuenta(c, QStringLiteral("CLIENTE"), CodigoCliente);
        return EsNormal(cliente.Modalidad) || EsAlternativo(cliente.Modalidad) ? PorcentajeIVA(c, tipo) : 0.0;
    });
}

double TMDAlmacen::PorcentajeRgoPortes(int CodigoCliente, const QString& ModalidadIVASerie)
{
    return ElegirTipo([&] {
        fw::db::TDbConnection* c = Conexion();
        const int tipo =
            static_cast<int>(NumeroDeValor(preciosAlmacen::ParametroGeneral(c, QStringLiteral("TipoIVAPortesVenta"))));
        // The series' mode replaces the customer's as a whole, as in PorcentajeRgoVenta; the type
        // stays the general one for carriage under both "+Rgo" modes.
        const QString modo = DecideLaSerie(ModalidadIVASerie)
                                 ? ModalidadIVASerie
                                 : LeerCuenta(c, QStringLiteral("CLIENTE"), CodigoCliente).Modalidad;
        const bool recargo = modo == QLatin1String("Normal+Rgo") || modo == QLatin1String("Alternativo+Rgo");
        return recargo ? PorcentajeRgo(c, tipo) : 0.0;
    });
}

// Works like the sales rate with the supplier as the account, except that references to operations
// and project units are sorted out first and take the default types.
double TMDAlmacen::PorcentajeIVACompra(int CodigoProveedor, const QString& CodigoArticulo,
                                       const QString& ModalidadIVASerie)
{
    return ElegirTipo([&] {
        fw::db::TDbConnection* c = Conexion();
        const TCuenta proveedor = LeerCuenta(c, QStringLiteral("PROVEEDR"), CodigoProveedor);
        const TTiposArticulo a = LeerTipos(c, CodigoArticulo);
        const bool serie = DecideLaSerie(ModalidadIVASerie);
        const QString modo = serie ? ModalidadIVASerie : proveedor.Modalidad;
        // A work-order operation or a project unit is no article: the
        // default types apply, as for an article that does not exist.
        const bool referencia =
            EsReferenciaOF(CodigoArticulo) || EsReferenciaUC(CodigoArticulo) || EsReferenciaUE(CodigoArticulo);
        // This comes before the check on the supplier because the default types depend on the mode
        // alone. A reference under "Alternativo" asks for type 2.
        if (referencia || !a.Existe) {
            if (EsNormal(modo))
                return PorcentajeIVA(c, 1);
            return EsAlternativo(modo) ? PorcentajeIVA(c, 2) : 0.0;
        }
        if (!serie && !proveedor.Existe)
            return 0.0;
        // The test on the series keeps "IVA Incluido" from counting when it is the supplier's own
        // mode, as on the sales side.
        if (EsNormal(modo) || (serie && modo == QLatin1String("IVA Incluido")))
            return PorcentajeIVA(c, a.TipoIVA);
        return EsAlternativo(modo) ? PorcentajeIVA(c, a.TipoIVAAlternativo) : 0.0;
    });
}

// The two sources of the mode follow different rules: a series gives the surcharge of type 1 or 2
// outright, while a supplier's mode must end in "+Rgo" and uses the article's types. With an
// article of type 3, "Normal+Rgo" asks for type 1 from the series and type 3 from the supplier.
double TMDAlmacen::PorcentajeRgoCompra(int CodigoProveedor, const QString& CodigoArticulo,
                                       const QString& ModalidadIVASerie)
{
    return ElegirTipo([&] {
        fw::db::TDbConnection* c = Conexion();
        // Under a series the default types apply whatever the article and
        // whatever the mode's surcharge: "Normal" gives the first surcharge
        // as "Normal+Rgo" does.
        if (DecideLaSerie(ModalidadIVASerie)) {
            if (EsNormal(ModalidadIVASerie))
                return PorcentajeRgo(c, 1);
            return EsAlternativo(ModalidadIVASerie) ? PorcentajeRgo(c, 2) : 0.0;
        }
        const QString modo = LeerCuenta(c, QStringLiteral("PROVEEDR"), CodigoProveedor).Modalidad;
        const TTiposArticulo a = LeerTipos(c, CodigoArticulo);
        const bool referencia =
            EsReferenciaOF(CodigoArticulo) || EsReferenciaUC(CodigoArticulo) || EsReferenciaUE(CodigoArticulo);
        // With no article to read types from, the surcharge falls back to 1 and 2, the defaults
        // PorcentajeIVACompra uses.
        const bool porDefecto = referencia || !a.Existe;
        if (modo == QLatin1String("Normal+Rgo"))
            return PorcentajeRgo(c, porDefecto ? 1 : a.TipoIVA);
        if (modo == QLatin1String("Alternativo+Rgo"))
            return PorcentajeRgo(c, porDefecto ? 2 : a.TipoIVAAlternativo);
        return 0.0;
    });
}

QString TMDAlmacen::TipoComisionVenta(const QString& CodigoArticulo)
{
    fw::db::TDbConnection* c = Conexion();
    QString tipo = preciosAlmacen::Articulo(c, CodigoArticulo).Texto(QStringLiteral("TipoComision"));
    // The article's own type comes first, then the general parameter, then "Porcentaje". Trimming
    // serves the test for blanks alone; a type that is found is returned as stored.
    if (tipo.trimmed().isEmpty())
        tipo = preciosAlmacen::ParametroGeneral(c, QStringLiteral("TipoComision"));
    return tipo.trimmed().isEmpty() ? QStringLiteral("Porcentaje") : tipo;
}

// Starts from the agent's table and lets a commission agreed for the customer, article, date and
// quantity replace it.
double TMDAlmacen::ComisionVenta(int CodigoCliente, int CodigoAgente, const QString& CodigoArticulo, double Cantidad,
                                 const QDateTime& Fecha)
{
    fw::db::TDbConnection* c = Conexion();
    // The agent's commission for the customer's rate number; several rows
    // are no single answer and count as none.
    const QList<TRegistro> filas = Registros(c,
                                             QStringLiteral("SELECT co.Comision FROM COMISION co"
                                                            " JOIN AGENTE a ON co.CodigoAgente = a.Codigo"
                                                            " JOIN CLIENTE cli ON co.NumeroComision = cli.Tarifa"
                                                            " WHERE co.CodigoAgente = ? AND cli.Codigo = ?"),
                                             {CodigoAgente, CodigoCliente});
    double comision = filas.size() == 1 ? filas.first().Numero(QStringLiteral("Comision")) : 0;
    // Just the customer's specification is guarded; an exception from the agent query above
    // reaches the caller.
    try {
        const TEspecificacion e = MirarEspecificacionRangoCliente(CodigoCliente, CodigoArticulo, Fecha, Cantidad, 1);
        // The commission is the fifth value, so a shorter list is treated as having none.
        if (e && e->size() > 4) {
            const double especifica = NumeroDeValor(e->at(4));
            // Zero means that nothing specific was agreed: with 5 from the agent's table, a
            // specific 3 gives 3 and a specific 0 leaves 5.
            if (especifica != 0)
                comision = especifica;
        }
    } catch (const std::exception&) {
        // The agent table's value stands.
    }
    return comision;
}
