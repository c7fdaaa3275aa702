// The checks before a document is posted (its posting mask, its accounting
// date) and the small lookups of accounts and entries the accounting
// routines share.
#include "accounting/TMDContabilidad.h"

#include "data/TModuloDatos.h"
#include "data/TZRBQuery.h"
#include "helpers/Mensajes.h"
#include "helpers/Textos.h"
#include "platform/db/DbConnection.h"
#include "platform/db/ValoresLeidos.h"
#include "tools/TfGENEVDET.h"

namespace tmdContabilidadMascaras {

// The concept functions each mask gives an account for, by position.
const QStringList& FuncionesVentas()
{
    // The order is a contract: TestMascaraOK returns accounts and concepts by index in this list
    // and refers to positions by number. 0 is the general customer account, 1 the sales account
    // and 12 to 14 the three IVA accounts. Inserting or moving an entry shifts those numbers and
    // the positions that callers read.
    static const QStringList f{
        "Clientes Varios",      "Ventas",                   "Dto.P.Pago Ventas",       "Dto.Comercial Ventas",
        "Dto.Especial Ventas",  "Otras Deducciones Ventas", "Rgo.Financiacion Ventas", "Portes Ventas",
        "Embalajes Ventas",     "Otros Cargos Ventas",      "Seguros Ventas",          "Fletes Ventas",
        "IVA Ventas 1",         "IVA Ventas 2",             "IVA Ventas 3",            "Rgo.Equivalencia 1",
        "Rgo.Equivalencia 2",   "Rgo.Equivalencia 3",       "Diferencias Cambio",      "Compensacion Clientes",
        "Compensacion Ventas"};
    return f;
}

// Positions 0, 1 and 12 to 14 line up with the sales list, so both sets of requirements in
// TestMascaraOK use the same numbers. From 15 on the lists differ: "Diferencias Cambio" is at 15
// here and at 18 for sales, which is why that one is looked up by name.
const QStringList& FuncionesCompras()
{
    static const QStringList f{
        "Proveedores Varios",   "Compras",                   "Dto.P.Pago Compras",       "Dto.Comercial Compras",
        "Dto.Especial Compras", "Otras Deducciones Compras", "Rgo.Financiacion Compras", "Portes Compras",
        "Embalajes Compras",    "Otros Cargos Compras",      "Hacienda Acreedora",       "IVA No Deducible",
        "IVA Compras 1",        "IVA Compras 2",             "IVA Compras 3",            "Diferencias Cambio",
        "Compensacion Proveedores", "Compensacion Compras",  "IVA DUA",                  "Rgo.Equivalencia 1",
        "Rgo.Equivalencia 2",   "Rgo.Equivalencia 3"};
    return f;
}

// All three positions are required by TestMascaraOK. There is no "Diferencias Cambio" entry, so
// the exchange difference warning does not arise for inventory masks.
const QStringList& FuncionesInventario()
{
    static const QStringList f{"Existencias", "Variacion Positiva Existencias", "Variacion Negativa Existencias"};
    return f;
}

// A required position and the warning when it is missing; several
// positions mean "any of them".
struct TRequisito {
    // Indexes into the function list passed to TestMascaraOK, and so into CuentasMascara. Each
    // must be below the size of that list, because they are read with at().
    QList<int> Posiciones;
    // Held as UTF-8 bytes, so it has to go through QString::fromUtf8 before it is shown, or the
    // accents and the opening exclamation mark are garbled.
    const char* Aviso;
};

// The upper bound of a single code within a list of account groups.
const QString kSufijoRango = QStringLiteral("zzzzzzzzzz");

} // namespace tmdContabilidadMascaras

using namespace tmdContabilidadMascaras;

// Loads the lines of a mask, spreads their accounts and concepts over the positions of Funciones,
// then checks the positions that Tipo requires. Without a connection, or when ReadRows returns
// false, the result is true with blank accounts and zero concepts, so a caller must still expect
// empty positions after a true result.
bool TMDContabilidad::TestMascaraOK(int NumeroMascara, const QStringList& Funciones, const QString& Tipo,
                                    QStringList& CuentasMascara, QList<int>& ConceptosMascara)
{
    // Both lists are emptied and refilled to the size of Funciones before any early return, so a
    // caller can index them by position whatever the outcome. An empty account or a concept of 0
    // marks a position the mask does not fill.
    CuentasMascara = QStringList();
    ConceptosMascara.clear();
    for (int i = 0; i < Funciones.size(); ++i) {
        CuentasMascara << QString();
        ConceptosMascara << 0;
    }
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return true;
    struct TLineaMascara {
        QString Cuenta;
        int Concepto = 0;
        bool CuentaExiste = false;
        QString Funcion;
    };
    // Rows are gathered first and judged afterwards, so the warnings come up once the read has
    // finished.
    QList<TLineaMascara> lineas;
    // Subqueries are used so that a mask line survives when its account or concept is missing: the
    // count is then 0, or the function is null and ends up as an empty string. An inner join would
    // drop the line and the missing account would go unnoticed. The four columns match the order
    // of the fields in TLineaMascara.
    if (!c->ReadRows(QStringLiteral("SELECT L.CodigoCuenta, L.CodigoConcepto, "
                                    "(SELECT COUNT(*) FROM CUENTA C WHERE C.Codigo = L.CodigoCuenta), "
                                    "(SELECT K.Funcion FROM CONCEPTO K WHERE K.Codigo = L.CodigoConcepto) "
                                    "FROM LMASCARA L WHERE L.NumeroMascara = ? ORDER BY L.Linea"),
                     {NumeroMascara}, 4, [&](const QVariant* v) {
                         lineas.append({v[0].toString(), v[1].toInt(), v[2].toInt() > 0, v[3].toString().trimmed()});
                     }))
        return true;
    bool ok = true;
    for (const TLineaMascara& l : lineas) {
        // This applies to each line reached, even one whose function is not in Funciones. The loop
        // stops at the first missing account, so later lines are not loaded and the required
        // positions they would have filled also produce warnings below.
        if (!l.CuentaExiste) {
            MensajeAviso(QStringLiteral("¡ No existe la Cuenta ") + l.Cuenta + QStringLiteral(" definida en la máscara !"));
            ok = false;
            break;
        }
        // The match is exact and case sensitive. A function outside the list gives -1 and is
        // ignored. When two lines carry the same function, the one with the higher Linea
        // overwrites the other, because the rows come ordered by Linea.
        const int posicion = Funciones.indexOf(l.Funcion);
        if (posicion >= 0) {
            CuentasMascara[posicion] = l.Cuenta;
            ConceptosMascara[posicion] = l.Concepto;
        }
    }
    // The position numbers are tied to the lists at the top of the file and must change with them.
    // Any Tipo other than "Ventas" or "Compras" takes the inventory requirements.
    QList<TRequisito> requisitos;
    if (Tipo == QLatin1String("Ventas"))
        requisitos = {{{1}, "¡La máscara no tiene definida una cuenta de ventas!"},
                      {{0}, "¡La máscara no tiene definida una cuenta de clientes varios!"},
                      {{12, 13, 14}, "¡La máscara no tiene definida una cuenta de IVA!"}};
    else if (Tipo == QLatin1String("Compras"))
        requisitos = {{{1}, "¡La máscara no tiene definida una cuenta de compras!"},
                      {{0}, "¡La máscara no tiene definida una cuenta de proveedores varios!"},
                      {{12, 13, 14}, "¡La máscara no tiene definida una cuenta de IVA!"}};
    else
        requisitos = {{{0}, "¡La máscara no tiene definida una cuenta de Existencias!"},
                      {{1}, "¡La máscara no tiene definida una cuenta de Variación Positiva de Existencias!"},
                      {{2}, "¡La máscara no tiene definida una cuenta de Variación Negativa de Existencias!"}};
    // The loop does not stop at the first failure, so the user sees each missing account in one
    // pass. With only position 13 filled, the {12, 13, 14} requirement is met, while an empty
    // position 1 still fails on its own.
    for (const TRequisito& r : requisitos) {
        bool alguna = false;
        for (int p : r.Posiciones)
            alguna = alguna || !CuentasMascara.at(p).isEmpty();
        if (!alguna) {
            MensajeAviso(QString::fromUtf8(r.Aviso));
            ok = false;
        }
    }
    // Exchange differences: a warning only.
    const int diferencias = Funciones.indexOf(QStringLiteral("Diferencias Cambio"));
    // The index test has to come first, since at() must not be called with -1. ok is left alone,
    // so a mask lacking just this account is still accepted.
    if (diferencias >= 0 && CuentasMascara.at(diferencias).isEmpty())
        MensajeAviso(QStringLiteral("¡La máscara no tiene definida una cuenta de Diferencias de Cambio!"));
    return ok;
}

// On return both lists have 21 entries, in the order of FuncionesVentas.
bool TMDContabilidad::TestMascaraVentasOK(int NumeroMascara, QStringList& CuentasMascara,
                                          QList<int>& ConceptosMascara)
{
    return TestMascaraOK(NumeroMascara, FuncionesVentas(), QStringLiteral("Ventas"), CuentasMascara, ConceptosMascara);
}

// On return both lists have 22 entries, in the order of FuncionesCompras.
bool TMDContabilidad::TestMascaraComprasOK(int NumeroMascara, QStringList& CuentasMascara,
                                           QList<int>& ConceptosMascara)
{
    return TestMascaraOK(NumeroMascara, FuncionesCompras(), QStringLiteral("Compras"), CuentasMascara,
                         ConceptosMascara);
}

// On return both lists have 3 entries. "Inventario" is not compared anywhere in TestMascaraOK; it
// simply falls into the last branch.
bool TMDContabilidad::TestMascaraInventarioOK(int NumeroMascara, QStringList& CuentasMascara,
                                              QList<int>& ConceptosMascara)
{
    return TestMascaraOK(NumeroMascara, FuncionesInventario(), QStringLiteral("Inventario"), CuentasMascara,
                         ConceptosMascara);
}

// Opciones is one string searched for case-sensitive words: "Texto:" adds a note to the warnings,
// "Silenciosa" suppresses them, "NoCheckFechaCierre" skips the closing dates and "EsFactura" adds
// the invoice closing date. The checks do not stop at the first failure, so one date can raise
// several warnings.
bool TMDContabilidad::TestFechaContableOk(int ElEjercicio, const QDateTime& Fecha, const QString& Opciones)
{
    QString sufijo;
    const int texto = Opciones.indexOf(QLatin1String("Texto:"));
    if (texto >= 0) {
        // 6 is the length of "Texto:". The note runs to the next comma or to the end, so it cannot
        // itself contain a comma. In "EsFactura,Texto:Factura 12,Silenciosa" the word is found at
        // 10, the note starts at 16, the comma is at 26, and the suffix becomes " (Factura 12)".
        const int inicio = texto + 6;
        const int coma = Opciones.indexOf(QLatin1Char(','), inicio);
        sufijo = QStringLiteral(" (") + Opciones.mid(inicio, coma < 0 ? -1 : coma - inicio) + QStringLiteral(")");
    }
    const bool silenciosa = Opciones.contains(QLatin1String("Silenciosa"));
    // Silence affects the message alone; the caller still receives false.
    const auto aviso = [&](const QString& Texto) {
        if (!silenciosa)
            MensajeAviso(Texto + sufijo);
    };
    bool ok = true;
    // The end is compared by day, so an entry at 18:30 on the last day of the year is accepted
    // even if the end carries midnight as its time. An invalid date fails here, and the closing
    // checks below skip it.
    if (!Fecha.isValid() || Fecha < GetFechaInicioEjercicio(ElEjercicio)
        || Fecha.date() > GetFechaFinEjercicio(ElEjercicio).date()) {
        aviso(QStringLiteral("¡El año de la fecha no pertenece al ejercicio!"));
        ok = false;
    }
    if (!Opciones.contains(QLatin1String("NoCheckFechaCierre"))) {
        // Both stay invalid when there is no connection or no PARACONT row, and an invalid closing
        // date blocks nothing.
        QDateTime cierre, cierreFacturas;
        if (fw::db::TDbConnection* c = Conexion())
            c->ReadRows(QStringLiteral("SELECT FechaUltimoCierre, FechaUltimoCierreFacturas FROM PARACONT ORDER BY "
                                       "IdRegistro")
                            + c->Dialect().LimitClause(1),
                        {}, 2, [&](const QVariant* v) {
                            cierre = fw::db::FechaDeValor(v[0]);
                            cierreFacturas = fw::db::FechaDeValor(v[1]);
                        });
        // The closing day itself is closed: with a closing date of 31 March, 31 March is refused
        // and 1 April passes.
        if (cierre.isValid() && Fecha.isValid() && Fecha.date() <= cierre.date()) {
            aviso(QStringLiteral("¡No puede agregar, modificar o eliminar asientos en una fecha anterior a la Fecha de "
                                 "Cierre!"));
            ok = false;
        }
        // Independent of the general closing date, so an invoice dated before both gets both
        // warnings.
        if (Opciones.contains(QLatin1String("EsFactura")) && cierreFacturas.isValid() && Fecha.isValid()
            && Fecha.date() <= cierreFacturas.date()) {
            aviso(QStringLiteral("¡No puede agregar, modificar o eliminar asientos en una fecha anterior a la Fecha de "
                                 "Cierre de Facturas!"));
            ok = false;
        }
    }
    return ok;
}

bool TMDContabilidad::TestDesdeHastaMesOk(int DesdeMes, int HastaMes)
{
    // A starting month outside 1 to 12 is treated as January.
    const int m = fMesInicioEjercicio >= 1 && fMesInicioEjercicio <= 12 ? fMesInicioEjercicio : 1;
    // With a January start the three comparisons together keep both months within 1 to 12 and in
    // order. Otherwise the year crosses December: Desde must lie in m to 12 and Hasta in 1 to m -
    // 1. With m = 7, October to March (10, 3) is accepted although 3 is less than 10.
    const bool ok = m == 1 ? DesdeMes >= 1 && HastaMes <= 12 && HastaMes >= DesdeMes
                           : DesdeMes >= m && DesdeMes <= 12 && HastaMes >= 1 && HastaMes <= m - 1;
    if (!ok)
        MensajeAviso(QStringLiteral("¡El rango Desde-Hasta Mes es incorrecto!"));
    return ok;
}

// Takes a comma-separated list whose elements are either a prefix such as "430" or a range such as
// "1-5zzz", and returns true at the first one that contains the account. Accounts are compared as
// text, character by character, not as numbers. A blank element ends the scan, so an empty list
// matches nothing.
bool TMDContabilidad::EsCuentaTipo(const QString& CodigoCuenta, const QString& AgrupacionesCuentasTipo)
{
    for (const QString& elemento : AgrupacionesCuentasTipo.split(QLatin1Char(','))) {
        const QString e = elemento.trimmed();
        if (e.isEmpty())
            break;
        const int guion = e.indexOf(QLatin1Char('-'));
        const QString desde = guion >= 0 ? e.left(guion) : e;
        // A single code is widened into a prefix range: "430" covers "430" to "430zzzzzzzzzz", so
        // 4300001 is inside and 4310000 is not. The end of an explicit range is taken literally:
        // "1-5" leaves out 5720000, because a longer text sorts after its own prefix. Such a range
        // needs its own trailing z characters.
        const QString hasta = guion >= 0 ? e.mid(guion + 1) : e + kSufijoRango;
        if (QString::compare(desde, CodigoCuenta, Qt::CaseSensitive) <= 0
            && QString::compare(CodigoCuenta, hasta, Qt::CaseSensitive) <= 0)
            return true;
    }
    return false;
}

bool TMDContabilidad::EsCuentaDeBalance(const QString& CodigoCuenta)
{
    QString lista;
    if (fw::db::TDbConnection* c = Conexion())
        lista = c->Scalar(QStringLiteral("SELECT CuentasBalance FROM PARACONT ORDER BY IdRegistro")
                          + c->Dialect().LimitClause(1))
                    .toString()
                    .trimmed();
    // With no configured list the default covers groups 1 to 5: 5720000 sorts below "5zzzzzzzzz"
    // and is a balance account, while 6000000 sorts above it and is not.
    return EsCuentaTipo(CodigoCuenta, lista.isEmpty() ? QStringLiteral("1-5zzzzzzzzz") : lista);
}

// Brings a shortened code to fDigitosCuentas characters, with zeros at the asterisk or, without
// one, at the end. A code already that long or longer is not cut.
QString TMDContabilidad::NormalizarCuentaContable(const QString& CodigoCuenta) const
{
    const int l = fDigitosCuentas;
    const int asterisco = CodigoCuenta.indexOf(QLatin1Char('*'));
    // The size test also keeps the number of zeros from being negative. With 8 digits, "430"
    // becomes "43000000".
    if (asterisco < 0)
        return CodigoCuenta.size() >= l ? CodigoCuenta : CodigoCuenta + QString(l - CodigoCuenta.size(), u'0');
    // The asterisk does not count as a digit, hence the size minus one. With 8 digits, "430*12"
    // has 5 real ones, so 3 zeros replace the asterisk and give "43000012". If there is no room
    // for a zero the code comes back as it was, asterisk included.
    const int n = l - (CodigoCuenta.size() - 1);
    if (n <= 0)
        return CodigoCuenta;
    QString r = CodigoCuenta;
    r.replace(asterisco, 1, QString(n, u'0'));
    return r;
}

// TipoAsiento may hold several types separated by semicolons; one entry of any of them in the year
// is enough. An empty list gives false without a query.
bool TMDContabilidad::HayTipoAsiento(const QString& TipoAsiento, int Ejercicio)
{
    fw::db::TDbConnection* c = Conexion();
    const QStringList tipos = TipoAsiento.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (!c || tipos.isEmpty())
        return false;
    QString condicion;
    // The year goes first because its placeholder precedes those of the types; each pass of the
    // loop must add exactly one placeholder and one value.
    QVariantList valores{Ejercicio};
    for (const QString& t : tipos) {
        condicion += condicion.isEmpty() ? QStringLiteral("Tipo = ?") : QStringLiteral(" OR Tipo = ?");
        valores << t.trimmed();
    }
    bool hay = false;
    // The parentheses are essential: AND binds tighter than OR, so without them the second and
    // later types would match entries of any year.
    c->ReadRows(QStringLiteral("SELECT Numero FROM ASIENTO WHERE Ejercicio = ? AND (") + condicion
                    + QStringLiteral(")") + c->Dialect().LimitClause(1),
                valores, 1, [&](const QVariant*) { hay = true; });
    return hay;
}

// Builds the type from the entry itself and from its lines. A reversal, recognised by the
// description of any line, returns just "Contraasiento"; otherwise the stored Tipo gets ",Compras"
// or ",Ventas" appended when the concepts show that side. Callers comparing the whole result must
// allow for that suffix.
QString TMDContabilidad::GetTipoAsiento(int Ejercicio, int NumeroAsiento)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return {};
    bool contraasiento = false;
    c->ReadRows(QStringLiteral("SELECT NumeroApunte FROM APUNTE WHERE Ejercicio = ? AND NumeroAsiento = ? AND "
                               "(Descripcion LIKE ? OR Descripcion LIKE ?)")
                    + c->Dialect().LimitClause(1),
                {Ejercicio, NumeroAsiento, QStringLiteral("$Contraasiento:%"), QStringLiteral("Contraasiento:%")}, 1,
                [&](const QVariant*) { contraasiento = true; });
    if (contraasiento)
        return QStringLiteral("Contraasiento");
    QString tipo = c->Scalar(QStringLiteral("SELECT Tipo FROM ASIENTO WHERE Ejercicio = ? AND Numero = ?"),
                             {Ejercicio, NumeroAsiento})
                       .toString();
    // The line with the lowest NumeroApunte that has an existing concept decides the side; the
    // inner join passes over lines whose concept is not found.
    const QString funcion = c->Scalar(QStringLiteral("SELECT K.Funcion FROM APUNTE A INNER JOIN CONCEPTO K ON "
                                                     "A.CodigoConcepto = K.Codigo WHERE A.Ejercicio = ? AND "
                                                     "A.NumeroAsiento = ? ORDER BY A.NumeroApunte")
                                          + c->Dialect().LimitClause(1),
                                      {Ejercicio, NumeroAsiento})
                                .toString()
                                .trimmed();
    // The general supplier and customer functions are tested by full name because they contain
    // neither "Compras" nor "Ventas". The others carry the word, as in "IVA Ventas 1".
    if (funcion == QLatin1String("Proveedores Varios") || funcion.contains(QLatin1String("Compras")))
        tipo += QStringLiteral(",Compras");
    else if (funcion == QLatin1String("Clientes Varios") || funcion.contains(QLatin1String("Ventas")))
        tipo += QStringLiteral(",Ventas");
    return tipo;
}

// Indicio has the form "Funcion=Clientes Varios". Without that marker, or without a connection,
// the result is empty.
QString TMDContabilidad::GetCuentaEnAsiento(int Ejercicio, int NumeroAsiento, const QString& Indicio)
{
    fw::db::TDbConnection* c = Conexion();
    const int igual = Indicio.indexOf(QLatin1String("Funcion="));
    if (!c || igual < 0)
        return {};
    // 8 is the length of "Funcion=". Everything after it is taken as the function name, so nothing
    // else may follow it in Indicio.
    const QString funcion = Indicio.mid(igual + 8).trimmed();
    // MIN settles the case of several lines with the same function by giving the lowest account
    // code, and it yields a null when no line matches.
    return c->Scalar(QStringLiteral("SELECT MIN(A.CodigoCuenta) FROM APUNTE A INNER JOIN CONCEPTO K ON "
                                    "A.CodigoConcepto = K.Codigo WHERE A.Ejercicio = ? AND A.NumeroAsiento = ? AND "
                                    "K.Funcion = ?"),
                     {Ejercicio, NumeroAsiento, funcion})
        .toString();
}

// The code is trimmed but not completed with zeros, so a shortened code has to go through
// NormalizarCuentaContable first.
QString TMDContabilidad::GetTituloCuenta(const QString& CodigoCuenta)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c || CodigoCuenta.trimmed().isEmpty())
        return {};
    return c->Scalar(QStringLiteral("SELECT Titulo FROM CUENTA WHERE Codigo = ?"), {CodigoCuenta.trimmed()})
        .toString();
}

// Gives the company name of the account, or its title when that name is blank. An unknown account
// leaves both empty.
QString TMDContabilidad::RazonSocialCuenta(const QString& CodigoCuenta)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c || CodigoCuenta.trimmed().isEmpty())
        return {};
    QString razon, titulo;
    c->ReadRows(QStringLiteral("SELECT RazonSocial, Titulo FROM CUENTA WHERE Codigo = ?"), {CodigoCuenta.trimmed()}, 2,
                [&](const QVariant* v) {
                    razon = v[0].toString();
                    titulo = v[1].toString();
                });
    return razon.trimmed().isEmpty() ? titulo : razon;
}

QString TMDContabilidad::GetTituloCampoDestino(const QString& TipoDestino)
{
    fw::db::TDbConnection* c = Conexion();
    // The two "2" variants share one configured title, and all other values share the first. The
    // contable variants differ from the plain ones just in the default texts below.
    const bool segundo = TipoDestino == QLatin1String("Destino2") || TipoDestino == QLatin1String("DestinoContable2");
    QString titulo;
    if (c)
        titulo = c->Scalar(QStringLiteral("SELECT ")
                           + (segundo ? QStringLiteral("TituloCampoDestino2") : QStringLiteral("TituloCampoDestino"))
                           + QStringLiteral(" FROM PARACONT ORDER BY IdRegistro") + c->Dialect().LimitClause(1))
                     .toString()
                     .trimmed();
    if (titulo.isEmpty()) {
        if (TipoDestino == QLatin1String("Destino2"))
            titulo = QStringLiteral("Destino 2");
        else if (TipoDestino == QLatin1String("DestinoContable2"))
            titulo = QStringLiteral("Destino Contable 2");
        else if (TipoDestino == QLatin1String("DestinoContable"))
            titulo = QStringLiteral("Destino Contable");
        else
            titulo = QStringLiteral("Destino");
    }
    // Configured and default titles alike pass through GetMsgIdioma; without the data module the
    // text is returned as it is.
    return ModuloDatos ? ModuloDatos->GetMsgIdioma(titulo) : titulo;
}

// Finds the destination stored on the accounting line that an invoice register row points to.
// "Cobro" looks in EMITIDA and "Pago" in RECIBIDA; any other document type returns empty.
QString TMDContabilidad::DestinoDeDocumento(const QString& TipoDocumento, const QString& NumeroDocumento,
                                            const QString& TipoDestino)
{
    fw::db::TDbConnection* c = Conexion();
    QString libro;
    if (TipoDocumento == QLatin1String("Cobro"))
        libro = QStringLiteral("EMITIDA");
    else if (TipoDocumento == QLatin1String("Pago"))
        libro = QStringLiteral("RECIBIDA");
    // Table and column names cannot be bound as parameters, so both are picked from fixed literals
    // and the caller's text never reaches the SQL.
    const QString campo = TipoDestino == QLatin1String("Destino2") ? QStringLiteral("Destino2") : QStringLiteral("Destino");
    // The register tables may be absent from a database; checking first turns that case into an
    // empty result instead of a failed query.
    if (!c || libro.isEmpty() || !c->Dialect().TableExists(*c, c->LogicalDatabase(), libro))
        return {};
    // NumeroDocumento is "year/number": "2024/153" gives 2024 and 153. A part that is missing or
    // not numeric becomes 0 through toInt.
    const int ejercicio = NumeroDocumento.section(QLatin1Char('/'), 0, 0).trimmed().toInt();
    const int numero = NumeroDocumento.section(QLatin1Char('/'), 1).trimmed().toInt();
    return c->Scalar(QStringLiteral("SELECT A.") + campo + QStringLiteral(" FROM APUNTE A INNER JOIN ") + libro
                         + QStringLiteral(" L ON A.Ejercicio = L.Ejercicio AND A.NumeroAsiento = L.NumeroAsiento AND "
                                          "A.NumeroApunte = L.NumeroApunte WHERE L.Ejercicio = ? AND "
                                          "L.NumeroDocumento = ?")
                         + c->Dialect().LimitClause(1),
                     {ejercicio, numero})
        .toString();
}

void TMDContabilidad::VerAsientodeAnalitica(int Ejercicio, int NumeroAsiento)
{
    if (!ModuloDatos)
        return;
    // Titles are decoded as UTF-8 because they carry accents, while field names are plain ASCII.
    const auto columna = [](const char* Campo, const char* Titulo, int Ancho) {
        fw::ui::TColumn c;
        c.FieldName = QLatin1String(Campo);
        c.Title = QString::fromUtf8(Titulo);
        c.Width = Ancho;
        return c;
    };
    TfGENEVDET detalle;
    detalle.SetCaption(QStringLiteral("Detalle del asiento de Analítica : ") + QString::number(Ejercicio)
                       + QLatin1Char('/') + QString::number(NumeroAsiento));
    // The field names must match the columns of the SELECT below.
    detalle.SetColumnas({columna("NumeroApunte", "Apunte", 43), columna("Descripcion", "Descripción", 110),
                         columna("CodigoCuenta", "Cuenta", 67), columna("Titulo", "Título", 180),
                         columna("ImporteDebe", "Debe", 68), columna("ImporteHaber", "Haber", 68)});
    // The LEFT JOIN keeps lines whose account is not in CUENTA, with an empty title; an inner join
    // would hide them and the debit and credit shown could seem not to balance.
    detalle.QueryDetalle->SetSQLText(
        QStringLiteral("SELECT A.NumeroApunte, A.Descripcion, A.CodigoCuenta, C.Titulo, A.ImporteDebe, A.ImporteHaber "
                       "FROM APUNTE A LEFT JOIN CUENTA C ON A.CodigoCuenta = C.Codigo WHERE A.Ejercicio = ? AND "
                       "A.NumeroAsiento = ? ORDER BY A.NumeroApunte"));
    // Values follow the order of the placeholders: year first, then entry number.
    detalle.QueryDetalle->Params = {Ejercicio, NumeroAsiento};
    if (!ModuloDatos->EjecutarQuery(detalle.QueryDetalle, QStringLiteral("Open,Silencio"))) {
        MensajeAviso(QStringLiteral("¡Imposible ejecutar la sentencia SQL!"));
        return;
    }
    // The window is a local object destroyed when this method returns, so nothing may keep a
    // reference to it or use it after Mostrar.
    detalle.Mostrar(detalle.QueryDetalle);
}
