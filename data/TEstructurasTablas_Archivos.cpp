// Readers of the structure files: composing the text in force from the
// main, special and complementary files, and cutting a table's definition,
// fields and user fields out of it.
#include "data/TEstructurasTablas.h"

#include "data/ConfiguracionPrograma.h"
#include "helpers/BasesDatos.h"
#include "helpers/Mensajes.h"
#include "helpers/Textos.h"
#include "platform/db/DbConnection.h"
#include "platform/db/NombresCanonicos.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <QSqlQuery>

namespace {

const QString kCRLFEstructuras = QStringLiteral("\r\n");
// Section marks of a complementary file. A line is a mark when, without its outer blanks, it
// equals one of these texts exactly; the lines after it belong to that section until the next
// mark.
const QString kSeccionNuevasEstructuras = QStringLiteral("[Definiciones Nuevas o Sustitutivas]");
const QString kSeccionComplementariasEstructuras = QStringLiteral("[Definiciones Complementarias]");

// Settings shared by the whole process. An empty Carpeta means that no folder was set, and
// PathBaseDatosGeneral then looks for the schema folder itself.
struct TAjustesEstructuras {
    QString Carpeta;
    QString NombreEmpresa = QStringLiteral("Empresa 1");
};

// Made on first use, so it is ready however early a caller asks. It hands out a reference, so the
// caller must hold MutexAjustesEstructuras for as long as it reads or writes through it.
TAjustesEstructuras& AjustesEstructuras()
{
    static TAjustesEstructuras ajustes;
    return ajustes;
}

QMutex& MutexAjustesEstructuras()
{
    static QMutex m;
    return m;
}

// Tokens count from 0. In "T/C/3/Nombre/ftString/40/" token 0 is the table, 1 the kind of line, 3
// the field name, 4 its type and 5 its length; in an index line token 3 is the index name and 4
// its fields, separated by ";".
QString TokenEstructura(int Indice, const QString& Linea)
{
    QString r;
    ExtraerToken(Indice, Linea, QStringLiteral("/"), r);
    return r;
}

// A comma list of option words; blanks around each are not part of it.
bool TieneOpcionEstructuras(const QString& Opciones, const QString& Palabra)
{
    // Whole words in exact case: "IncluirTipo" is not found in "IncluirTipos" nor in
    // "incluirtipo".
    for (const QString& o : Opciones.split(u','))
        if (o.trimmed() == Palabra)
            return true;
    return false;
}

// False means that the file could not be opened; an empty file gives true with an empty text, so
// callers that care test both.
bool LeerArchivoEstructuras(const QString& Nombre, QString& Texto)
{
    // Cleared before the opening, because callers pass the same variable for several files and a
    // failed read must not leave the previous file's text in it.
    Texto.clear();
    QFile f(Nombre);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    Texto = QString::fromUtf8(f.readAll());
    return true;
}

// The table's first block: the run of consecutive lines whose token 0 is
// the table name; the readers stop at the first line of another table.
QStringList BloqueTablaEstructuras(const QStringList& Lineas, const QString& NombreTabla, Qt::CaseSensitivity cs)
{
    // With the lines T, T, X, T the block of T is the first two: the later T is hidden by the
    // earlier one. The special and complementary definitions rely on this to replace the base ones
    // just by standing ahead of them.
    QStringList bloque;
    for (const QString& linea : Lineas) {
        // An empty name must match nothing, since the first token of a blank line is empty too and
        // blank lines would otherwise form a block.
        const bool propia = !NombreTabla.isEmpty() && TokenEstructura(0, linea).compare(NombreTabla, cs) == 0;
        if (propia)
            bloque << linea;
        else if (!bloque.isEmpty())
            break;
    }
    return bloque;
}

// Keeps the lines of one kind ("C" field, "I" index, "SQL" statement) in the order of the block. A
// header line has another token 1 and so drops out of the definitions cut from the text.
QString LineasDeTipoEstructuras(const QStringList& Bloque, const QString& Tipo)
{
    QString r;
    for (const QString& linea : Bloque)
        if (TokenEstructura(1, linea) == Tipo)
            r += linea + kCRLFEstructuras;
    return r;
}

// A header is recognised by the text after its first "|", which is the date, and its table is what
// stands before the first "/". When it answers false, Tabla is left as it was.
bool EsLineaCabeceraEstructuras(const QString& Linea, QString& Tabla, QString& Fecha)
{
    ExtraerToken(1, Linea, QStringLiteral("|"), Fecha);
    if (Fecha.isEmpty())
        return false;
    Tabla = Linea.section(u'/', 0, 0);
    return true;
}

// From the type words of CAMPOUSR to the type names of the structure lines. An unknown word gives
// an empty text, which makes GetCamposUsuario leave that field out.
QString TipoCampoUsuarioEstructuras(const QString& TipoCampo)
{
    if (TipoCampo == QLatin1String("Alfanumerico"))
        return QStringLiteral("ftString");
    if (TipoCampo == QLatin1String("Numerico"))
        return QStringLiteral("ftFloat");
    if (TipoCampo == QLatin1String("Entero"))
        return QStringLiteral("ftInteger");
    if (TipoCampo == QLatin1String("Fecha"))
        return QStringLiteral("ftDateTime");
    if (TipoCampo == QLatin1String("Texto"))
        return QStringLiteral("ftMemo");
    return {};
}

// The names a structure line writes, in the spelling it writes them:
// the table of a header, field or index line, a field, an index (as the
// DDL names it) and its fields, and the key constraint of a table.
void NombresLineaEstructuras(const QString& Linea, QStringList& Nombres)
{
    // The header test goes first, as a header also has a table name in token 0 and would be taken
    // for an ordinary line.
    QString tabla;
    QString fecha;
    if (EsLineaCabeceraEstructuras(Linea, tabla, fecha)) {
        Nombres << tabla.trimmed();
        return;
    }
    tabla = TokenEstructura(0, Linea).trimmed();
    if (tabla.isEmpty())
        return;
    const QString tipo = TokenEstructura(1, Linea);
    if (tipo == QLatin1String("C")) {
        // Column names are registered as AjustarNombreColumna leaves them, because that is how
        // they are spelt in the database.
        Nombres << tabla << tabla + QStringLiteral("_Clave1")
                << TEstructurasTablas::AjustarNombreColumna(TokenEstructura(3, Linea).trimmed());
    } else if (tipo == QLatin1String("I")) {
        // "T/I/1/Fecha/A;B" gives T, T_Fecha, A and B. "<Primary>" gives no index name of its own:
        // the key is the constraint T_Clave1, registered with the field lines.
        const QString indice = TokenEstructura(3, Linea).trimmed();
        Nombres << tabla;
        if (indice != QLatin1String("<Primary>"))
            Nombres << tabla + u'_' + indice;
        for (const QString& campo : TokenEstructura(4, Linea).split(u';', Qt::SkipEmptyParts))
            Nombres << TEstructurasTablas::AjustarNombreColumna(campo.trimmed());
    }
}

// Texts already registered, by their hash: the standard text is composed
// again by every reader, and its names are known after the first time.
bool TextoNuevoEnRegistroEstructuras(const QString& Texto)
{
    // Shared by all threads, hence the lock around both the test and the insertion: of two threads
    // bringing the same new text, one alone gets true.
    static QMutex m;
    static QSet<size_t> vistos;
    QMutexLocker lock(&m);
    const size_t h = qHash(Texto);
    if (vistos.contains(h))
        return false;
    // Keeps the set from growing without end. Forgetting is harmless: a text seen again is
    // registered once more, and the first spelling of each name stays.
    if (vistos.size() > 256)
        vistos.clear();
    vistos.insert(h);
    return true;
}

} // namespace

// ------------------------------------------------------- canonical names

void TEstructurasTablas::RegistrarNombresEstructura(const QStringList& Lineas)
{
    // The names keep the order of the lines, which matters because the first spelling registered
    // for a name is the one that stays.
    QStringList nombres;
    for (const QString& linea : Lineas)
        NombresLineaEstructuras(linea, nombres);
    // Only plain identifiers are names; anything else never reaches SQL.
    QStringList validos;
    for (const QString& n : std::as_const(nombres))
        if (EsIdentificadorValido(n))
            validos << n;
    fw::db::RegistrarNombresCanonicos(validos);
}

void TEstructurasTablas::RegistrarNombresEstructura(const QString& Texto)
{
    // This overload skips a text it has already met; the one that takes lines registers them on
    // every call.
    if (!Texto.isEmpty() && TextoNuevoEnRegistroEstructuras(Texto))
        RegistrarNombresEstructura(LineasTexto(Texto));
}

void TEstructurasTablas::RegistrarNombresArchivosEstandar()
{
    // In the order the composer reads them: a special definition hides the
    // base one, so its spelling is the one in force.
    const QString base = ArchivoDatabaseTXT();
    // Cuts the four characters of ".TXT", with which ArchivoDatabaseTXT ends its answer, so that
    // the sister files share folder and base name.
    const QString raiz = base.left(base.size() - 4);
    QString texto;
    for (const QString& archivo : {raiz + QStringLiteral(".ESP"), base, raiz + QStringLiteral(".VRT")})
        if (LeerArchivoEstructuras(archivo, texto))
            RegistrarNombresEstructura(texto);
}

// ---------------------------------------------------------------- settings

QString TEstructurasTablas::PathBaseDatosGeneral()
{
    {
        // The inner block frees the mutex before the folder search below, and the setting is
        // copied out while the lock is still held.
        QMutexLocker lock(&MutexAjustesEstructuras());
        if (!AjustesEstructuras().Carpeta.isEmpty())
            return AjustesEstructuras().Carpeta;
    }
    // Beside the program, in an installation's share/fornwix, or at the root
    // of a build tree, which keeps the program one level further down.
    return CarpetaArchivosPrograma(QCoreApplication::applicationDirPath(), QStringLiteral("schema"));
}

void TEstructurasTablas::SetPathBaseDatosGeneral(const QString& Carpeta)
{
    QMutexLocker lock(&MutexAjustesEstructuras());
    AjustesEstructuras().Carpeta = Carpeta;
}

QString TEstructurasTablas::ArchivoDatabaseTXT()
{
    // One separator between folder and name, whether the setting ends in
    // one or not.
    QString carpeta = PathBaseDatosGeneral();
    if (!carpeta.endsWith(u'/') && !carpeta.endsWith(u'\\'))
        carpeta += u'/';
    return carpeta + QStringLiteral("DATABASE.TXT");
}

QString TEstructurasTablas::NombreEmpresaInstalacion()
{
    QMutexLocker lock(&MutexAjustesEstructuras());
    return AjustesEstructuras().NombreEmpresa;
}

void TEstructurasTablas::SetNombreEmpresaInstalacion(const QString& Nombre)
{
    QMutexLocker lock(&MutexAjustesEstructuras());
    AjustesEstructuras().NombreEmpresa = Nombre;
}

// ------------------------------------------------------------- composing

QString TEstructurasTablas::GetArchivoCfg(const QString& NombreArchivoCfg, const QString& NombreArchivoCfgEspecial,
                                          const QString& NombresArchivosCfgComplementarios) const
{
    // The order of the pieces is the order of precedence, since the readers take the first block
    // of a table: complementary files, then the special file, then the main one.
    QString resultado;
    QString texto;
    // The special definitions come first, so that they hide the base ones.
    if (!NombreArchivoCfgEspecial.isEmpty() && LeerArchivoEstructuras(NombreArchivoCfgEspecial, texto)
        && !texto.isEmpty())
        resultado = texto;
    // The CR LF between both texts keeps the last line of the special file from running into the
    // first of the main one when it has no line end.
    if (!NombreArchivoCfg.isEmpty()) {
        if (!LeerArchivoEstructuras(NombreArchivoCfg, texto))
            MensajeAviso(QStringLiteral("No está disponible el archivo ") + NombreArchivoCfg);
        else if (!texto.isEmpty())
            resultado += (resultado.isEmpty() ? QString() : kCRLFEstructuras) + texto;
    }
    // A complementary file that is missing or unreadable is passed over without a warning, unlike
    // the main one. Each is merged into the result of those before it, so a later file in the list
    // goes ahead of an earlier one.
    for (const QString& nombre : NombresArchivosCfgComplementarios.split(u',')) {
        const QString archivo = nombre.trimmed();
        if (archivo.isEmpty() || !QFileInfo::exists(archivo) || !LeerArchivoEstructuras(archivo, texto))
            continue;
        resultado = MezclarArchivoCfgComplementario(resultado, texto);
    }
    RegistrarNombresEstructura(resultado);
    return resultado;
}

// Reads and merges the files again on each call, so changes on disk are seen at once; a caller
// that needs many tables does better to keep the text.
QString TEstructurasTablas::GetArchivoCfgEstandar() const
{
    const QString base = ArchivoDatabaseTXT();
    const QString raiz = base.left(base.size() - 4);
    return GetArchivoCfg(base, raiz + QStringLiteral(".ESP"), raiz + QStringLiteral(".VRT"));
}

// New definitions replace a table's block, complementary ones extend it. Nothing is deleted from
// Texto: the new blocks are put in front and hide the old ones from the readers.
QString TEstructurasTablas::MezclarArchivoCfgComplementario(const QString& Texto,
                                                            const QString& TextoComplementario) const
{
    QString nuevas;
    QString complementarias;
    // Lines ahead of any section mark count as new definitions, so a file without marks is wholly
    // one of replacements.
    bool enNuevas = true;
    for (const QString& linea : LineasTexto(TextoComplementario)) {
        const QString limpia = linea.trimmed();
        if (limpia.isEmpty())
            continue;
        if (limpia == kSeccionNuevasEstructuras) {
            enNuevas = true;
            continue;
        }
        if (limpia == kSeccionComplementariasEstructuras) {
            enNuevas = false;
            continue;
        }
        (enNuevas ? nuevas : complementarias) += linea + kCRLFEstructuras;
    }

    // The empty lines after the new definitions end their last block; without them, the same table
    // at the start of Texto would carry on the run and its old lines would be read too.
    QString resultado = Texto;
    if (!nuevas.isEmpty())
        resultado = nuevas + kCRLFEstructuras + kCRLFEstructuras + Texto;

    if (!complementarias.isEmpty()) {
        // Each completed table gets one block ahead of everything: its old
        // lines followed by the added ones, section by section.
        QString bloques;
        // The tables come from the header lines, so a table of this section is completed when its
        // header stands there too.
        for (const QString& tabla : LineasTexto(GetTablasArchivoCfg(complementarias))) {
            for (const QString& seccion :
                 {QStringLiteral("Campos"), QStringLiteral("Indices"), QStringLiteral("SQL")}) {
                // With fields A, B and index X in Texto and field C added, the block becomes A, B,
                // C, X. The old lines come from Texto as it was received, without the new
                // definitions of this same file. User fields are not asked for, so they do not get
                // fixed into the text.
                bloques += GetScriptCfgTabla(tabla, Texto, seccion);
                bloques += GetScriptCfgTabla(tabla, complementarias, seccion);
                bloques += kCRLFEstructuras;
            }
        }
        // The empty lines between the sections have to go: the readers end a block at the first
        // line that is not the table's, so the indexes after an empty line would be lost.
        QString compacto;
        ReemplazarRepetido(kCRLFEstructuras + kCRLFEstructuras, kCRLFEstructuras, bloques, compacto);
        // A blank line ends the run of the new block: without it the old
        // block of a table that opens the text would continue the new one,
        // and the readers would see both.
        if (!compacto.endsWith(kCRLFEstructuras))
            compacto += kCRLFEstructuras;
        resultado = compacto + kCRLFEstructuras + resultado;
    }
    return resultado;
}

// ----------------------------------------------------------------- tables

QString TEstructurasTablas::GetTablasArchivoCfg(const QString& strArchivoCfg, const QString& Opciones)
{
    const bool conFecha = TieneOpcionEstructuras(Opciones, QStringLiteral("IncluirFecha"));
    // Two lists in step: the date at a position belongs to the name at that position. For a
    // repeated table the first header counts, with its spelling and its date.
    QStringList nombres;
    QStringList fechas;
    for (const QString& linea : LineasTexto(strArchivoCfg)) {
        QString tabla;
        QString fecha;
        if (!EsLineaCabeceraEstructuras(linea, tabla, fecha))
            continue;
        if (nombres.contains(tabla, Qt::CaseInsensitive))
            continue;
        nombres << tabla;
        fechas << fecha;
    }
    // Positions are sorted instead of names, so that each date stays with its table: for "B", "a"
    // the order is 1, 0 and the answer "a", "B".
    QList<int> orden;
    for (int i = 0; i < nombres.size(); ++i)
        orden << i;
    std::stable_sort(orden.begin(), orden.end(),
                     [&nombres](int a, int b) { return nombres[a].compare(nombres[b], Qt::CaseInsensitive) < 0; });
    QString r;
    for (int i : orden)
        r += nombres[i] + (conFecha ? QStringLiteral("|") + fechas[i] : QString()) + kCRLFEstructuras;
    return r;
}

// With any other option text, the empty one included, no table is filtered out.
QString TEstructurasTablas::GetTablasFromArchivoCfg(const QString& Opciones) const
{
    // The option is the whole text, not a word of a list.
    const bool excluir = Opciones == QLatin1String("ExcluirTablasBDGeneral");
    const bool soloGeneral = Opciones == QLatin1String("IncluirSoloTablasBDGeneral");
    QString r;
    for (const QString& entrada : LineasTexto(GetTablasArchivoCfg(GetArchivoCfgEstandar()))) {
        const QString tabla = entrada.section(u'|', 0, 0);
        const bool general = EsTablaBaseDatosGeneral(tabla);
        if ((excluir && general) || (soloGeneral && !general))
            continue;
        r += tabla + kCRLFEstructuras;
    }
    return r;
}

QString TEstructurasTablas::GetScriptCfgTabla(const QString& NombreTabla, const QString& strArchivoCfg,
                                              const QString& Opciones) const
{
    const bool todas = Opciones.trimmed().isEmpty();
    const auto pide = [&](const char* seccion) {
        return todas || TieneOpcionEstructuras(Opciones, QLatin1String(seccion));
    };
    // The name must be written here exactly as in the structure text, case included.
    const QStringList bloque = BloqueTablaEstructuras(LineasTexto(strArchivoCfg), NombreTabla, Qt::CaseSensitive);
    QString r;
    if (pide("Campos"))
        r += LineasDeTipoEstructuras(bloque, QStringLiteral("C"));
    // User fields come from the database and not from strArchivoCfg, so they are given even when
    // the text does not have the table. They go right after the base fields, which keeps all the
    // field lines together. A failed query is not reported from here.
    if (pide("CamposUsuario"))
        r += GetCamposUsuario(NombreTabla);
    if (pide("Indices"))
        r += LineasDeTipoEstructuras(bloque, QStringLiteral("I"));
    if (pide("SQL"))
        r += LineasDeTipoEstructuras(bloque, QStringLiteral("SQL"));
    RegistrarNombresEstructura(r);
    return r;
}

QString TEstructurasTablas::GetCamposUsuario(const QString& NombreTabla, QString* Error) const
{
    // Cleared first, so that after an empty answer an empty *Error means that there are no user
    // fields and a filled one that the query failed.
    if (Error)
        Error->clear();
    fw::db::TDbConnection* c = conexionGeneral_;
    if (!c || !c->IsOpen() || NombreTabla.isEmpty())
        return {};
    // An installation that never defined user fields has no CAMPOUSR yet.
    if (!c->Dialect().TableExists(*c, c->LogicalDatabase(), QStringLiteral("CAMPOUSR")))
        return {};
    fw::db::TDbError err;
    // Within a table the lines come out by field name; OrdenCampo does not sort them, it goes into
    // the number of the line.
    auto q = c->Select(QStringLiteral("SELECT OrdenCampo, NombreCampo, TipoCampo, LongitudCampo FROM CAMPOUSR "
                                      "WHERE NombreTabla = ? ORDER BY NombreTabla, NombreCampo"),
                       {NombreTabla}, &err);
    if (!q) {
        if (Error)
            *Error = err.Text;
        return {};
    }
    QString r;
    while (q->next()) {
        const QString tipo = TipoCampoUsuarioEstructuras(q->value(2).toString());
        if (tipo.isEmpty())
            continue;
        bool numero = false;
        // Read as text so that a null or a non-number can be told apart: order 3 gives
        // "T/C/1003/Color/ftString/20/", and an order that is not a number gives 1000.
        const int orden = q->value(0).toString().trimmed().toInt(&numero);
        r += NombreTabla + QStringLiteral("/C/") + QString::number(1000 + (numero ? orden : 0)) + u'/'
             + q->value(1).toString() + u'/' + tipo + u'/' + q->value(3).toString() + u'/' + kCRLFEstructuras;
    }
    RegistrarNombresEstructura(r);
    return r;
}

// ----------------------------------------------------------------- fields

QString TEstructurasTablas::GetCamposTablaFromScript(const QString& NombreTabla, const QString& Script,
                                                     const QString& Opciones)
{
    // Answers "Nombre" for each field line, or "Nombre/ftString" with the option, taken from the
    // table's first block.
    const bool conTipo = TieneOpcionEstructuras(Opciones, QStringLiteral("IncluirTipo"));
    QString r;
    for (const QString& linea : BloqueTablaEstructuras(LineasTexto(Script), NombreTabla, Qt::CaseSensitive)) {
        if (TokenEstructura(1, linea) != QLatin1String("C"))
            continue;
        r += TokenEstructura(3, linea) + (conTipo ? QStringLiteral("/") + TokenEstructura(4, linea) : QString())
             + kCRLFEstructuras;
    }
    return r;
}

QString TEstructurasTablas::GetCamposTablaFromArchivoCfg(const QString& NombreTabla, const QString& Opciones) const
{
    // The definition is asked for whole, so the user fields are included; the index and SQL lines
    // are dropped by the reader of the script.
    return GetCamposTablaFromScript(NombreTabla, GetScriptCfgTabla(NombreTabla, GetArchivoCfgEstandar()), Opciones);
}

QString TEstructurasTablas::GetScriptCampo(const QString& NombreTabla, const QString& NombreCampo,
                                           const QString& Opciones) const
{
    // The slashes on both sides make the name match a whole token: "/Cod/" is not found in
    // "T/C/1/CodPostal/ftString/5/". Case counts.
    const QString buscado = u'/' + NombreCampo + u'/';
    // The first match wins, and field lines come ahead of index lines in the definition, so a
    // field is found before an index of the same name.
    for (const QString& linea : LineasTexto(GetScriptCfgTabla(NombreTabla, GetArchivoCfgEstandar()))) {
        if (!linea.contains(buscado))
            continue;
        return TieneOpcionEstructuras(Opciones, QStringLiteral("TipoCampo")) ? TokenEstructura(4, linea) : linea;
    }
    return {};
}

QString TEstructurasTablas::GetAcronimoParametroCfg(const QString& Parametro)
{
    // Blanks go before the abbreviation, so AbreviarNombre receives a single word; the dots in its
    // result are then taken out.
    QString sinBlancos = Parametro;
    sinBlancos.remove(u' ');
    QString abreviado;
    AbreviarNombre(sinBlancos, 1, abreviado);
    abreviado.remove(u'.');
    return abreviado;
}
