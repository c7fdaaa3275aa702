// The carrier configuration, the choice of a carrier's routines and the
// common end of every cancellation.
#include "shipping/carriers/TMDServiciosWeb.h"
#include "shipping/carriers/Transportistas.h"

#include "data/ContextoDatos.h"
#include "data/SecretosCifrados.h"
#include "platform/db/DbConnection.h"

#include <QHash>
#include <QRegularExpression>

namespace tmdServiciosWeb {

// The carriers in the order the configuration is tested: a word that holds
// another one stands before it (SEUR_REST before SEUR, DACHSER_SOAP before
// DACHSER).
const char* const kProveedores[] = {"DHLExpress", "NACEX",        "TOURLINE", "ASM",          "LANGARRI", "LOGISTICA",
                                    "XPO",        "SEUR_REST",    "SEUR",     "SENDING",      "DACHSER_SOAP",
                                    "DACHSER",    "ARGITRANSRDA", "MRW",      "DHLParcel",    "UPS"};

// The carriers whose service-type query is missing and says so.
const char* const kSinConsulta[] = {"NACEX", "ASM", "LANGARRI", "LOGISTICA", "XPO", "MRW"};

// The table is built on the first call, so a registration made during program start already finds
// it filled. It is returned by reference because RegistrarTransportista changes it in place. Its
// keys must match the words of kProveedores exactly: the dispatch looks up only words from that
// list, so a carrier added here alone is never chosen from a configuration.
QHash<QString, TRutinasTransportista>& Rutinas()
{
    // Every carrier of the configuration's words, built into the module.
    static QHash<QString, TRutinasTransportista> r{{QStringLiteral("DHLExpress"), RutinasDHLExpress()},
                                                   {QStringLiteral("SEUR_REST"), RutinasSEURREST()},
                                                   {QStringLiteral("SEUR"), RutinasSEUR()},
                                                   {QStringLiteral("UPS"), RutinasUPS()},
                                                   {QStringLiteral("SENDING"), RutinasSENDING()},
                                                   {QStringLiteral("XPO"), RutinasXPO()},
                                                   {QStringLiteral("DHLParcel"), RutinasDHLParcel()},
                                                   {QStringLiteral("LOGISTICA"), RutinasLOGISTICA()},
                                                   {QStringLiteral("MRW"), RutinasMRW()},
                                                   {QStringLiteral("TOURLINE"), RutinasTOURLINE()},
                                                   {QStringLiteral("NACEX"), RutinasNACEX()},
                                                   {QStringLiteral("ASM"), RutinasASM()},
                                                   {QStringLiteral("LANGARRI"), RutinasLANGARRI()},
                                                   {QStringLiteral("DACHSER_SOAP"), RutinasDACHSER_SOAP()},
                                                   {QStringLiteral("DACHSER"), RutinasDACHSER()},
                                                   {QStringLiteral("ARGITRANSRDA"), RutinasARGITRANSRDA()}};
    return r;
}

// No connection, no row and a NULL column all give the same empty text, so callers cannot tell
// them apart. Values are bound as parameters, not joined into the statement.
QString PrimerTexto(const QString& Sentencia, const QVariantList& Valores)
{
    fw::db::TDbConnection* c = TMDServiciosWeb::Conexion();
    QString texto;
    if (c)
        c->ReadRows(Sentencia, Valores, 1, [&](const QVariant* v) { texto = v[0].toString(); });
    return texto;
}

// A LIKE pattern matching the text itself ("\" escapes the pattern's signs).
QString PatronLiteralEnvio(const QString& Texto)
{
    // For example AB_1% becomes AB\_1\%. Unescaped, the underscore would match any one character
    // and the percent sign any run of them. The statement that uses the pattern must declare the
    // same escape sign.
    QString r;
    for (const QChar ch : Texto) {
        if (ch == u'%' || ch == u'_' || ch == u'\\')
            r += u'\\';
        r += ch;
    }
    return r;
}

// A carrier whose routines were registered without this operation (an
// extension's table may leave one out).
QString OperacionNoDefinida(const QString& Proveedor)
{
    return QStringLiteral("Error: El transportista %1 no tiene definida esta operación.").arg(Proveedor);
}

} // namespace tmdServiciosWeb

using namespace tmdServiciosWeb;

// The one object carries the log fields, so they are shared by all the calls made through it; a
// service call that starts a log has to reset it before the next one begins.
TMDServiciosWeb& TMDServiciosWeb::Instancia()
{
    static TMDServiciosWeb modulo;
    return modulo;
}

// Asked for at each use instead of being kept, so the module follows the company that is active at
// that moment. The result may be null, and the methods here that use it test for that.
fw::db::TDbConnection* TMDServiciosWeb::Conexion()
{
    return ConexionEmpresaActiva();
}

// The marker is matched with its case, and the section ends at the next bracket wherever it
// stands: A=1[Configuracion]B=2[Otra]C=3 gives B=2. A value that holds an opening bracket is
// therefore cut there. Without the marker the result is empty.
QString TMDServiciosWeb::SeccionConfiguracion(const QString& CfgServicioWeb)
{
    static const QString marca = QStringLiteral("[Configuracion]");
    const qsizetype i = CfgServicioWeb.indexOf(marca);
    if (i < 0)
        return QString();
    const qsizetype desde = i + marca.size();
    const qsizetype fin = CfgServicioWeb.indexOf(u'[', desde);
    return fin < 0 ? CfgServicioWeb.mid(desde) : CfgServicioWeb.mid(desde, fin - desde);
}

QString TMDServiciosWeb::ValorLineas(const QString& Lineas, const QString& Clave)
{
    // The two-character break is tried first, so a Windows line end counts as one break and not as
    // two.
    static const QRegularExpression finLinea(QStringLiteral("\r\n|\n|\r"));
    for (const QString& linea : Lineas.split(finLinea)) {
        const qsizetype igual = linea.indexOf(u'=');
        // Only the first equals sign separates, so Clave=a=b gives a=b. A line that begins with
        // the sign has no name and is passed over. Nothing is trimmed: a blank before the sign
        // belongs to the name and keeps it from matching.
        if (igual > 0 && linea.left(igual).compare(Clave, Qt::CaseInsensitive) == 0)
            return linea.mid(igual + 1);
    }
    return QString();
}

QString TMDServiciosWeb::ValorConfiguracion(const QString& CfgServicioWeb, const QString& Clave)
{
    return ValorLineas(SeccionConfiguracion(CfgServicioWeb), Clave);
}

// This one list drives both the encryption on saving and the masking on display. A new secret key
// of the configuration has to be added here, or it is stored and shown as it was typed.
const QStringList& TMDServiciosWeb::NombresSecretos()
{
    static const QStringList nombres{QStringLiteral("ClaveAcceso"), QStringLiteral("ClientSecret"),
                                     QStringLiteral("ClaveAnulacion")};
    return nombres;
}

// The value returned is in the clear. A caller that puts it into a logged SOAP call must also list
// it in the call's Secretos, because SinSecretos masks only the values it is given.
QString TMDServiciosWeb::SecretoConfiguracion(const QString& CfgServicioWeb, const QString& Clave)
{
    return DescifrarSecreto(ValorConfiguracion(CfgServicioWeb, Clave));
}

bool TMDServiciosWeb::GuardarConfiguracionTransportista(int CodigoTransporte, const QString& CfgServicioWeb)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return false;
    QString cifrado;
    // Encryption comes before the statement, so an exception leaves the stored configuration as it
    // was.
    try {
        cifrado = CifrarValoresSecretos(CfgServicioWeb, NombresSecretos());
    } catch (const std::exception&) {
        return false;
    }
    return c->Exec(QStringLiteral("UPDATE TRANSPRT SET CfgServicioWeb = ? WHERE Codigo = ?"),
                   {cifrado, CodigoTransporte})
        .Ok();
}

QString TMDServiciosWeb::ConfiguracionMostrada(const QString& CfgServicioWeb)
{
    return EnmascararValoresSecretos(CfgServicioWeb, NombresSecretos());
}

QStringList TMDServiciosWeb::ProveedoresServicio()
{
    QStringList r;
    for (const char* p : kProveedores)
        r << QLatin1String(p);
    return r;
}

// The order of kProveedores decides, not the order of the lines: a text with a UPS line followed
// by a NACEX line gives NACEX, because that word is tested first. The search is not limited to the
// [Configuracion] section.
QString TMDServiciosWeb::ProveedorDeConfiguracion(const QString& CfgServicioWeb)
{
    // The whole text is tested, with case, as the carriers' configurations
    // have always been written.
    for (const char* p : kProveedores)
        if (CfgServicioWeb.contains(QStringLiteral("ProveedorServicio=") + QLatin1String(p)))
            return QLatin1String(p);
    return QString();
}

// A word already in the table has its whole set replaced, not merged: an operation left out of R
// is missing afterwards, even if the earlier set had it.
void TMDServiciosWeb::RegistrarTransportista(const QString& Proveedor, TRutinasTransportista R)
{
    Rutinas().insert(Proveedor, std::move(R));
}

// An unknown word gives a set whose functions are all empty. Calling an empty std::function
// throws, so each one has to be tested before use.
TRutinasTransportista TMDServiciosWeb::RutinasDe(const QString& Proveedor)
{
    return Rutinas().value(Proveedor);
}

QString TMDServiciosWeb::ConfiguracionTransportista(int NumeroAlbaran, int CodigoTransporte)
{
    // A carrier code other than 0 wins over the carrier written on the note; with 0 the note's own
    // carrier is found through the join.
    if (CodigoTransporte != 0)
        return PrimerTexto(QStringLiteral("SELECT CfgServicioWeb FROM TRANSPRT WHERE Codigo = ?"), {CodigoTransporte});
    return PrimerTexto(QStringLiteral("SELECT T.CfgServicioWeb FROM TRANSPRT T JOIN ALBARAN A "
                                      "ON T.Codigo = A.CodigoTransporte WHERE A.NumeroAlbaran = ?"),
                       {NumeroAlbaran});
}

QString TMDServiciosWeb::ParametrosAlbaran(int NumeroAlbaran)
{
    return PrimerTexto(QStringLiteral("SELECT CfgEtiquetaServicioWeb FROM ALBARAN WHERE NumeroAlbaran = ?"),
                       {NumeroAlbaran});
}

// Resolves the carrier's configuration, the shipment parameters and the carrier word, then hands
// over to that carrier's Crear. Note number 0, or a configuration without a known carrier word,
// ends with an empty Resultado and calls nobody.
void TMDServiciosWeb::GenerarExpedicion(int NumeroAlbaran, int CodigoTransporte, QString& Resultado,
                                        const QString& CfgEtiquetaServicioWeb, double TotalAlbaran)
{
    Resultado.clear();
    if (NumeroAlbaran == 0)
        return;
    const QString cfg = ConfiguracionTransportista(NumeroAlbaran, CodigoTransporte);
    // Parameters given by the caller win; the ones stored on the note are read only when none are
    // given.
    const QString parametros =
        CfgEtiquetaServicioWeb.isEmpty() ? ParametrosAlbaran(NumeroAlbaran) : CfgEtiquetaServicioWeb;
    const QString proveedor = ProveedorDeConfiguracion(cfg);
    if (proveedor.isEmpty())
        return;
    // A copy is taken, so registering the carrier again during the call does not replace the
    // function that is running.
    const TRutinasTransportista r = Rutinas().value(proveedor);
    if (!r.Crear) {
        Resultado = OperacionNoDefinida(proveedor);
        return;
    }
    try {
        r.Crear(parametros, cfg, Resultado, TotalAlbaran, NumeroAlbaran);
    } catch (const std::exception& e) {
        // Appended, not assigned, so whatever the routine had written before it threw is kept in
        // front of the error.
        Resultado += QStringLiteral("Error: ") + QString::fromUtf8(e.what());
    }
    // Reached after a normal return and after a caught exception alike, so a log started by the
    // routine does not run on into the next operation.
    ReiniciarLog();
}

// Follows the same path as the booking but needs no shipment parameters. This method does not
// touch the note's columns or labels: emptying them is left to the carrier's routine, through
// ReiniciarExpedicion.
void TMDServiciosWeb::EliminarExpedicion(int NumeroAlbaran, int CodigoTransporte, QString& Resultado,
                                         const QString& IdEnvio)
{
    Resultado.clear();
    if (NumeroAlbaran == 0)
        return;
    const QString cfg = ConfiguracionTransportista(NumeroAlbaran, CodigoTransporte);
    const QString proveedor = ProveedorDeConfiguracion(cfg);
    if (proveedor.isEmpty())
        return;
    const TRutinasTransportista r = Rutinas().value(proveedor);
    if (!r.Eliminar) {
        Resultado = OperacionNoDefinida(proveedor);
        return;
    }
    try {
        r.Eliminar(IdEnvio, cfg, Resultado, NumeroAlbaran);
    } catch (const std::exception& e) {
        Resultado += QStringLiteral("Error: ") + QString::fromUtf8(e.what());
    }
    ReiniciarLog();
}

// Differs from the other two operations in how it treats a missing routine: it answers with the
// "no service" text or with nothing, never with the undefined-operation error.
void TMDServiciosWeb::ConsultarTiposServicio(int NumeroAlbaran, int CodigoTransporte, QString& Resultado,
                                             const QString& CfgEtiquetaServicioWeb, double TotalAlbaran)
{
    Resultado.clear();
    if (NumeroAlbaran == 0)
        return;
    const QString cfg = ConfiguracionTransportista(NumeroAlbaran, CodigoTransporte);
    const QString parametros =
        CfgEtiquetaServicioWeb.isEmpty() ? ParametrosAlbaran(NumeroAlbaran) : CfgEtiquetaServicioWeb;
    QString proveedor = ProveedorDeConfiguracion(cfg);
    // SEUR over REST has no query of its own: the SEUR query answers, as
    // its configuration also holds "ProveedorServicio=SEUR".
    if (proveedor == QLatin1String("SEUR_REST"))
        proveedor = QStringLiteral("SEUR");
    if (proveedor.isEmpty())
        return;
    // Tested before the table of routines, so a Consultar registered for one of these words is not
    // run while the word stays in kSinConsulta.
    for (const char* p : kSinConsulta)
        if (proveedor == QLatin1String(p)) {
            Resultado = kNoHayServicio;
            return;
        }
    const TRutinasTransportista r = Rutinas().value(proveedor);
    // An empty Resultado here means the carrier has no query and its set does not ask for the
    // text.
    if (!r.Consultar) {
        if (r.SinConsultaResponde)
            Resultado = kNoHayServicio;
        return;
    }
    try {
        r.Consultar(parametros, cfg, Resultado, TotalAlbaran, NumeroAlbaran);
    } catch (const std::exception& e) {
        Resultado += QStringLiteral("Error: ") + QString::fromUtf8(e.what());
    }
    ReiniciarLog();
}

// The note is written first and its labels are deleted only if that worked, so a failed update
// does not cost the note its labels. When the second statement fails the answer is false, although
// the note's columns are already empty.
bool TMDServiciosWeb::ReiniciarExpedicion(int NumeroAlbaran, const QString& IdEnvio)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return false;
    // The request's date and time become empty (NULL), not a made-up date.
    if (!c->Exec(QStringLiteral("UPDATE ALBARAN SET CfgEtiquetaServicioWeb = '', IdEnvio = '', "
                                "IdEtiquetasEnvio = '', SituacionEnvio = '', FechaSolicitudEnvio = NULL, "
                                "HoraSolicitudEnvio = NULL WHERE NumeroAlbaran = ?"),
                 {NumeroAlbaran})
             .Ok())
        return false;
    // For shipment 12_3 the pattern is %Etiqueta-12\_3: anything may stand before the word, such
    // as a label index, but nothing after the identifier, so labels of shipment 12_34 are kept.
    // The note number is bound as text to match the key of the label table.
    return c->Exec(QStringLiteral("DELETE FROM BLOBTAB WHERE NombreTabla = 'ALBARAN' AND ClaveTabla = ? "
                                  "AND Nombre LIKE ? ESCAPE '\\'"),
                   {QString::number(NumeroAlbaran), QStringLiteral("%Etiqueta-") + PatronLiteralEnvio(IdEnvio)})
        .Ok();
}

bool TMDServiciosWeb::GrabarExpedicion(int NumeroAlbaran, const QString& IdEnvio, const QString& IdEtiquetasEnvio)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return false;
    // The clock is read once, so the date and the time come from the same instant even around
    // midnight.
    const QDateTime ahora = QDateTime::currentDateTime();
    // Drops the milliseconds: 10:15:30.734 is stored as 10:15:30.
    const QTime hora(ahora.time().hour(), ahora.time().minute(), ahora.time().second());
    // Date and time go to separate columns, so the date is stored at midnight and the hour by
    // itself.
    return c->Exec(QStringLiteral("UPDATE ALBARAN SET IdEnvio = ?, IdEtiquetasEnvio = ?, SituacionEnvio = ?, "
                                  "FechaSolicitudEnvio = ?, HoraSolicitudEnvio = ? WHERE NumeroAlbaran = ?"),
                   {IdEnvio, IdEtiquetasEnvio, QStringLiteral("Correcta"), QDateTime(ahora.date(), QTime(0, 0)),
                    hora, NumeroAlbaran})
        .Ok();
}
