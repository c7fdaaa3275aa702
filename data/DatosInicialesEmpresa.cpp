// The rows a company starts with: the euro, the admitted VAT rates, the
// countries and the general parameters' record, written with each table
// when a company new to the program is first activated.
#include "data/DatosInicialesEmpresa.h"

#include "data/ContextoDatos.h"
#include "data/TZRBDatabase.h"
#include "helpers/Mensajes.h"
#include "platform/db/DbConnection.h"
#include "platform/db/InsercionFilas.h"
#include "platform/db/ValoresLeidos.h"

#include <QHash>

namespace datosInicialesEmpresa {

const QString kCrLfDatosIniciales = QStringLiteral("\r\n");

// Every line gets its CR LF, the last one included: {"A", "B"} gives "A\r\nB\r\n", and an empty
// string gives a blank line. The pieces are read as UTF-8.
QString LineasDatosIniciales(std::initializer_list<const char*> L)
{
    QString r;
    for (const char* l : L)
        r += QString::fromUtf8(l) + kCrLfDatosIniciales;
    return r;
}

// Both figures are percentages. Descripcion is more than a label: ValoresIVAYMonedaIniciales finds
// a rate again by it, so the descriptions listed in kTiposIVAParametros must match rows of
// kTiposIVAIniciales, upper or lower case aside.
struct TTipoIVAInicial {
    double IVA, Recargo;
    const char* Descripcion;
};

// The Spanish rates in force: general, reduced, the special reduced rate
// some goods still carry, super-reduced and exempt.
const TTipoIVAInicial kTiposIVAIniciales[] = {{21, 5.2, "General"},
                                              {10, 1.4, "Reducido"},
                                              {5, 0.62, "Reducido especial"},
                                              {4, 0.5, "Superreducido"},
                                              {0, 0, "Exento"}};

// The VAT types of the general parameters, in their slot order.
const char* const kTiposIVAParametros[] = {"General", "Reducido", "Superreducido"};

// Nombre may hold accents and is read as UTF-8; Codigo is read as Latin-1, so it must stay plain
// letters.
struct TPaisInicial {
    const char* Codigo;
    const char* Nombre;
};

// The member states of the European Union, Spain first, then the usual
// partners outside it. The code is the ISO 3166 two-letter code, which is
// also what the tax services and the carriers are sent.
const TPaisInicial kPaisesIniciales[] = {
    {"ES", "España"},          {"AT", "Austria"},    {"BE", "Bélgica"},    {"BG", "Bulgaria"}, {"CY", "Chipre"},
    {"CZ", "República Checa"}, {"DE", "Alemania"},   {"DK", "Dinamarca"},  {"EE", "Estonia"},  {"FI", "Finlandia"},
    {"FR", "Francia"},         {"GR", "Grecia"},     {"HR", "Croacia"},    {"HU", "Hungría"},  {"IE", "Irlanda"},
    {"IT", "Italia"},          {"LT", "Lituania"},   {"LU", "Luxemburgo"}, {"LV", "Letonia"},  {"MT", "Malta"},
    {"NL", "Países Bajos"},    {"PL", "Polonia"},    {"PT", "Portugal"},   {"RO", "Rumanía"},  {"SE", "Suecia"},
    {"SI", "Eslovenia"},       {"SK", "Eslovaquia"}, {"AD", "Andorra"},    {"CH", "Suiza"},    {"CN", "China"},
    {"GB", "Reino Unido"},     {"MA", "Marruecos"},  {"MX", "México"},     {"NO", "Noruega"},  {"US", "Estados Unidos"},
};

// Error is optional: with a null pointer the reason is dropped and only the caller's false result
// tells of the failure. The table goes first, as in "PAIS: reason".
void FalloDatosIniciales(QString* Error, const QString& Tabla, const QString& Motivo)
{
    if (Error)
        *Error = Tabla + QStringLiteral(": ") + Motivo;
}

// Rows into a table just made, only the columns it has (a company's own
// structure files may leave some out), in one transaction.
bool InsertarDatosIniciales(fw::db::TDbConnection& Conexion, const QString& Tabla, QStringList Columnas,
                            QList<QVariantList> Filas, QString* Error)
{
    // Names are compared in upper case, because the engine may give them in another case than the
    // one written here.
    QStringList hay;
    for (const fw::db::TColumnInfo& c : Conexion.Dialect().Columns(Conexion, Conexion.LogicalDatabase(), Tabla))
        hay << c.Name.toUpper();
    // Going from the last column to the first keeps the positions still to be visited unchanged
    // after a removal. The value at the same position leaves each row too, so names and values
    // stay paired: without CodigoPaisISO in PAIS, position 2 goes from the list and from every
    // row, and Nombre moves to 2. Each row must therefore come with one value per column. Both
    // lists are the function's own copies.
    for (qsizetype i = Columnas.size() - 1; i >= 0; --i)
        if (!hay.contains(Columnas.at(i).toUpper())) {
            Columnas.removeAt(i);
            for (QVariantList& f : Filas)
                f.removeAt(i);
        }
    // Having nothing left to write counts as success, and no transaction is begun for it.
    if (Columnas.isEmpty() || Filas.isEmpty())
        return true;
    if (!Conexion.BeginTransaction()) {
        FalloDatosIniciales(Error, Tabla, Conexion.LastError().Text);
        return false;
    }
    qsizetype fallida = -1;
    const fw::db::TDbResult r = fw::db::InsertarFilas(Conexion, Tabla, Columnas, Filas, fallida);
    // The insertion's error is held in r, so the rollback cannot replace the text reported after
    // it.
    if (!r.Ok()) {
        Conexion.Rollback();
        FalloDatosIniciales(Error, Tabla, r.Error.Text);
        return false;
    }
    // Here the text is read from the connection before the rollback, so that the reason given is
    // the commit's.
    if (!Conexion.Commit()) {
        FalloDatosIniciales(Error, Tabla, Conexion.LastError().Text);
        Conexion.Rollback();
        return false;
    }
    return true;
}

// The result says whether the count could be read, and Vacia holds the answer. Vacia is set only
// on success, so the result must be tested first. Tabla goes into the SQL as it stands; the
// callers pass TIPOSIVA or a name already matched with PARAGENE.
bool TablaVaciaDatosIniciales(fw::db::TDbConnection& Conexion, const QString& Tabla, bool& Vacia, QString* Error)
{
    fw::db::TDbError e;
    const QVariant n = Conexion.Scalar(QStringLiteral("SELECT COUNT(*) FROM ") + Tabla, {}, &e);
    if (e.Class != fw::db::TDbErrorClass::None) {
        FalloDatosIniciales(Error, Tabla, e.Text);
        return false;
    }
    Vacia = fw::db::NumeroDeValor(n) == 0;
    return true;
}

// Writes one row, its values in the order of the columns. It does not look for rows already there,
// so it expects a table just made. The exchange rate is 1 because the euro is also the currency
// that the parameters take as their base.
bool AltaMonedaInicial(fw::db::TDbConnection& Conexion, QString* Error)
{
    return InsertarDatosIniciales(
        Conexion, QStringLiteral("MONEDA"),
        {QStringLiteral("Codigo"), QStringLiteral("Descripcion"), QStringLiteral("Abreviatura"),
         QStringLiteral("Decimales"), QStringLiteral("Cambio"), QStringLiteral("AbreviaturaInternacional")},
        {{kCodigoMonedaEuroInicial, QStringLiteral("Euro"), QStringLiteral("EUR"), 2, 1.0, QStringLiteral("EUR")}},
        Error);
}

// Like the currency, this expects an empty table. The code fills both Codigo and CodigoPaisISO,
// and the name both Descripcion and Nombre: "FR", "Francia", "FR", "Francia".
bool AltaPaisesIniciales(fw::db::TDbConnection& Conexion, QString* Error)
{
    QList<QVariantList> filas;
    for (const TPaisInicial& p : kPaisesIniciales) {
        const QString nombre = QString::fromUtf8(p.Nombre);
        filas.append({QString::fromLatin1(p.Codigo), nombre, QString::fromLatin1(p.Codigo), nombre});
    }
    return InsertarDatosIniciales(Conexion, QStringLiteral("PAIS"),
                                  {QStringLiteral("Codigo"), QStringLiteral("Descripcion"),
                                   QStringLiteral("CodigoPaisISO"), QStringLiteral("Nombre")},
                                  filas, Error);
}

// Builds the single parameters' record from the fixed values and from those read back from
// TIPOSIVA and MONEDA. Those two tables must be filled before, or the record is written without
// its rates and currency.
bool AltaParametrosGeneralesIniciales(fw::db::TDbConnection& Conexion, QString* Error)
{
    QStringList columnas;
    QVariantList valores;
    QList<QPair<QString, QVariant>> todos = ValoresInicialesParametrosGenerales(QString());
    todos += ValoresIVAYMonedaIniciales(Conexion);
    // A field without a value, such as MargenIzquierdoImpresora, is left out of the insertion, so
    // the column takes its own default. Name and value are added together to keep both lists in
    // step.
    for (const auto& [campo, valor] : std::as_const(todos))
        if (!valor.isNull()) {
            columnas << campo;
            valores << valor;
        }
    return InsertarDatosIniciales(Conexion, QStringLiteral("PARAGENE"), columnas, {valores}, Error);
}

} // namespace datosInicialesEmpresa

using namespace datosInicialesEmpresa;

// Only makes the list of fields and values; nothing is written here. Fields with no starting value
// are listed with a null one, and the caller decides what to do with them. An empty
// PlantillaEstandar gives the "#,###.##" pattern.
QList<QPair<QString, QVariant>> ValoresInicialesParametrosGenerales(const QString& PlantillaEstandar)
{
    QList<QPair<QString, QVariant>> r;
    const auto poner = [&r](const char* Campo, const QVariant& Valor) { r.append({QLatin1String(Campo), Valor}); };
    poner("IdRegistro", 1);
    poner("MargenIzquierdoImpresora", QVariant());
    poner("TipoCombinacionTramas", QStringLiteral("Standard"));
    poner("CaracterSeparadorASCII", QStringLiteral("@"));
    poner("SolicitarDialogoImpresora", QStringLiteral("SI"));
    poner("FmtVisualizacionPrevia", QStringLiteral("Normal"));
    // Yes and no are stored as the texts "SI" and "NO", not as booleans.
    for (const char* c :
         {"DtosCascadaVenta", "DtosCascadaCompra", "IncorporarDAmpliadaVenta", "IncorporarDAmpliadaCompra"})
        poner(c, QStringLiteral("SI"));
    for (const char* c : {"IncluirPortesEnDtosVenta", "IVARgoFinanciacionVenta", "IVARgoFinanciacionCompra",
                          "CantidadUdAltVenta", "CantidadUdAltCompra", "UdAltVentaEnPedido", "IntrastatActivado"})
        poner(c, QStringLiteral("NO"));
    for (const char* c : {"TipoIVAPortesVenta", "TipoIVAPortesCompra", "NumeroDtosLineaVenta", "NumeroDtosLineaCompra"})
        poner(c, 1);
    poner("TipoPortesVenta", QStringLiteral("Debidos"));
    poner("PortesPagadosDesdeVenta", 0);
    poner("ControlImpresionGeneral", QStringLiteral("Ninguno"));
    poner("TipoLetraListados", QStringLiteral("Por Defecto"));
    poner("FCompresionListados", 1);
    poner("FCompresionTLetraListados", 1);
    poner("PlantillaNumericaStd", PlantillaEstandar.isEmpty() ? QStringLiteral("#,###.##") : PlantillaEstandar);
    poner("Idiomas", LineasDatosIniciales({"Castellano", "Frances", "Ingles", "Italiano", "Portugues", "Aleman",
                                           "Catalan", "Euskera", "Gallego"}));
    // Each line is a key, an equals sign and its names separated by commas.
    poner("PerfilesCategoriasGA",
          LineasDatosIniciales({"Articulo=Familia", "Cliente=Zona,Sector,Segmento", "Proveedor=Zona,Sector,Segmento",
                                "Cuenta=Zona,Sector,Segmento", "ParteF=ParteFabricacion", "Proceso=Planificacion"}));
    // The $...$ marks are stored untouched; nothing is replaced at this point. The last mark is
    // added apart from the other lines so that the text does not end in a CR LF.
    poner("TextoEMailEnvioDocs",
          LineasDatosIniciales({"Adjunto le remitimos Nuestro Documento de $TipoDocumento$ N.$NumeroDocumento$", "",
                                "$FirmaEmpresa$", "", "$InformacionVerificacionFirma$", ""})
              + QStringLiteral("$PublicidadFabricante$"));
    poner("ModoMargenBeneficio", QStringLiteral("Simple"));
    poner("PlantillaNumericaExt", PlantillasNumericasIniciales());
    return r;
}

// Each line holds a name, "=", the pattern, a space and the words separated by commas.
// Neighbouring literals are joined by the compiler, so the first line is made of three pieces.
// Only the comma outside the quotes starts a new line: losing one would merge two templates, and
// losing the space after the pattern would stick it to the first word.
QString PlantillasNumericasIniciales()
{
    return LineasDatosIniciales(
        {"PlantillaNumerica1=#,###.## "
         "Cantidad,Peso,Volumen,Stock,PuntoPedido,LoteMinimo,LoteOptimo,Masa,Plazo,Tiempo,Horas,Dias,Bultos,"
         "Piezas,Disponible",
         "PlantillaNumerica2=#,###.## Precio,Tarifa",
         "PlantillaNumerica3=#,###.## "
         "Importe,Seguros,Fletes,Comision,Portes,Riesgo,Base,Valor,Coste,Costo,Saldo,Beneficio,Presupuesto,"
         "Impuesto",
         "PlantillaNumerica4=#,###.## Porcentaje,Dto,Descuento,Rgo,Recargo",
         "PlantillaNumerica5=#,###.## Coeficiente,Factor,Redondeo,Cambio"});
}

// Reads the tables instead of the constants above, so the parameters follow what is really stored.
// A query that fails, or a row that is missing, just leaves its fields out of the list; no error
// is returned.
QList<QPair<QString, QVariant>> ValoresIVAYMonedaIniciales(fw::db::TDbConnection& Conexion)
{
    QList<QPair<QString, QVariant>> r;
    // Keyed by the description, trimmed and in upper case. A repeated description replaces the
    // earlier entry, and as the rows come by rising IVA, the highest rate stays: of "General" at
    // 18 and at 21, 21 is kept.
    QHash<QString, QPair<double, double>> tipos;
    const bool leidos = Conexion.ReadRows(QStringLiteral("SELECT Descripcion, IVA, Recargo FROM TIPOSIVA ORDER BY IVA"),
                                          {}, 3, [&](const QVariant* v) {
                                              tipos.insert(v[0].toString().trimmed().toUpper(),
                                                           {fw::db::NumeroDeValor(v[1]), fw::db::NumeroDeValor(v[2])});
                                          });
    if (leidos) {
        int slot = 0;
        for (const char* d : kTiposIVAParametros) {
            // The slot advances before the search, so a missing rate leaves a gap and does not
            // shift the next ones. The initial rows give Iva1 21 and Recargo1 5.2, Iva2 10 and
            // 1.4, Iva3 4 and 0.5; if "Reducido" were missing, "Superreducido" would still go to
            // slot 3.
            ++slot;
            const QString clave = QString::fromUtf8(d).toUpper();
            if (!tipos.contains(clave))
                continue;
            r.append({QStringLiteral("Iva") + QString::number(slot), tipos.value(clave).first});
            r.append({QStringLiteral("Recargo") + QString::number(slot), tipos.value(clave).second});
        }
    }
    fw::db::TDbError e;
    const QVariant euro =
        Conexion.Scalar(QStringLiteral("SELECT Codigo FROM MONEDA WHERE Codigo = ?"), {kCodigoMonedaEuroInicial}, &e);
    // The currency fields are given only when the euro's row was found, so that the parameters do
    // not name a currency absent from MONEDA.
    if (e.Class == fw::db::TDbErrorClass::None && euro.isValid() && !euro.isNull()) {
        r.append({QStringLiteral("CodigoMonedaBase"), kCodigoMonedaEuroInicial});
        r.append({QStringLiteral("CodigoMonedaEuro"), kCodigoMonedaEuroInicial});
        r.append({QStringLiteral("TipoCambioInvertido"), QStringLiteral("NO")});
    }
    return r;
}

// Fills the table only when it is empty; rows already there are left alone and count as success.
// It returns no reason for a failure, so AltaDatosInicialesTabla asks the connection for its last
// error.
bool AltaTiposIVAIniciales(fw::db::TDbConnection& Conexion)
{
    bool vacia = false;
    if (!TablaVaciaDatosIniciales(Conexion, QStringLiteral("TIPOSIVA"), vacia, nullptr))
        return false;
    if (!vacia)
        return true;
    QList<QVariantList> filas;
    for (const TTipoIVAInicial& t : kTiposIVAIniciales)
        filas.append({t.IVA, t.Recargo, QString::fromUtf8(t.Descripcion)});
    return InsertarDatosIniciales(Conexion, QStringLiteral("TIPOSIVA"),
                                  {QStringLiteral("IVA"), QStringLiteral("Recargo"), QStringLiteral("Descripcion")},
                                  filas, nullptr);
}

// Picks the rows by table name, whatever its case. False means that a known table could not be
// filled, with the reason in Error when one is given.
bool AltaDatosInicialesTabla(fw::db::TDbConnection& Conexion, const QString& Tabla, QString* Error)
{
    const QString t = Tabla.toUpper();
    if (t == QLatin1String("MONEDA"))
        return AltaMonedaInicial(Conexion, Error);
    if (t == QLatin1String("PAIS"))
        return AltaPaisesIniciales(Conexion, Error);
    if (t == QLatin1String("TIPOSIVA")) {
        if (AltaTiposIVAIniciales(Conexion))
            return true;
        FalloDatosIniciales(Error, Tabla, Conexion.LastError().Text);
        return false;
    }
    if (t == QLatin1String("PARAGENE")) {
        bool vacia = false;
        if (!TablaVaciaDatosIniciales(Conexion, Tabla, vacia, Error))
            return false;
        // A record already present is kept as it is, and that is a success.
        return !vacia || AltaParametrosGeneralesIniciales(Conexion, Error);
    }
    // A table with no starting rows of its own needs nothing, so this is no failure.
    return true;
}

// The presence of PARAGENE alone decides whether the company is new: when it exists, nothing else
// is looked at. The connection must already be open, as this function does not open it and returns
// false without it.
bool CreacionDatosInicialesEmpresaOK(TContextoDatos& Contexto)
{
    TZRBDatabase* empresa = Contexto.Database();
    fw::db::TDbConnection* c = empresa && empresa->Connected() ? empresa->Conexion() : nullptr;
    if (!c)
        return false;
    const auto existe = [c](const QString& Tabla) { return c->Dialect().TableExists(*c, c->LogicalDatabase(), Tabla); };
    const QString parametros = QStringLiteral("PARAGENE");
    if (existe(parametros))
        return true;
    // One failure does not stop the loop: the remaining tables are still tried, and false means
    // that at least one step failed.
    bool ok = true;
    // The parameters last: their record names the rates and the currency.
    for (const QString& t :
         {QStringLiteral("MONEDA"), QStringLiteral("TIPOSIVA"), QStringLiteral("PAIS"), parametros}) {
        // Starting rows go only into tables created in this pass; one that was already there keeps
        // its contents.
        if (existe(t))
            continue;
        // "Database" asks for the company's own connection. The -1 has no effect here, since the
        // company code is used only when the name is "?".
        if (!Contexto.CreacionTablaOK(t, QStringLiteral("Database"), QString(), -1)) {
            ok = false;
            continue;
        }
        QString motivo;
        if (!AltaDatosInicialesTabla(*c, t, &motivo)) {
            MensajeAviso(QStringLiteral("¡No ha sido posible crear los datos iniciales de la empresa!. Motivo: ")
                         + motivo);
            ok = false;
        }
    }
    return ok;
}
