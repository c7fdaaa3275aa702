// Mailing a business document: the recipient's address, language and mail
// format from the company database, the subject and body from the format's
// templates, the PDF renamed after the document (CorreoElectronico.h).
#include "common/services/CorreoElectronico.h"
#include "data/TModuloDatos.h"
#include "helpers/Mensajes.h"
#include "helpers/Textos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace correoDocumentos {

// The text starts empty, so an entry that ValorParametro does not fill in reads as an empty text.
QString Dato(const QString& Nombre, const QString& Datos)
{
    QString v;
    ValorParametro(Nombre, Datos, v);
    return v;
}

// The first value of a statement on the company database; empty when there
// is no row or the statement fails.
QString PrimerValor(const QString& Sentencia, const QVariantList& Valores, int Columna = 0)
{
    if (!ModuloDatos)
        return QString();
    // The chained value() calls give default values past the end of a list, so a result without
    // rows ends as an empty text and needs no test of its own.
    return ModuloDatos->FilasSentencia(Sentencia, Valores, QStringLiteral("Open,Silencio"))
        .value(0)
        .value(Columna)
        .toString();
}

// How one kind of recipient is stored: its table, the column holding its code and the column
// holding its contact name. A default-made one has an empty Tabla, which EnviarEMailDocumento
// tests before any lookup.
struct TDestinatario {
    QString Tabla; // CLIENTE, PROVEEDR, PERSONAL; empty for an unknown kind
    QString CampoCodigo;
    QString CampoContacto;
    // False for "Personal" only: its address is then read straight from DirecCorreoElectronico,
    // without asking the instructions first.
    bool ReservaPorDocumento = true; // an address reserved in the instructions
};

// The comparison is exact, capitals included: "cliente" gives the empty recipient, just as an
// unknown kind does.
TDestinatario DestinatarioDe(const QString& Tipo)
{
    if (Tipo == QLatin1String("Cliente"))
        return {QStringLiteral("CLIENTE"), QStringLiteral("Codigo"), QStringLiteral("PersonaContacto"), true};
    if (Tipo == QLatin1String("Proveedor"))
        return {QStringLiteral("PROVEEDR"), QStringLiteral("Codigo"), QStringLiteral("PersonaContacto"), true};
    if (Tipo == QLatin1String("Personal"))
        return {QStringLiteral("PERSONAL"), QStringLiteral("CodigoOperario"), QStringLiteral("Nombre"), false};
    return {};
}

// The value of one entry of the recipient's instructions memo, through the
// stored-object service that reads every master's instructions.
QString ValorInstruccion(const TDestinatario& D, qlonglong Codigo, const QString& Clave)
{
    return ModuloDatos ? ModuloDatos->GetValorInstruccionTabla(D.Tabla, QString::number(Codigo), Clave) : QString();
}

// Reads one column of the recipient's row. Table and column names cannot be bound as parameters,
// so they are joined into the statement and must stay fixed texts of this file; only the code is
// bound. Tabla must not be empty.
QString Campo(const TDestinatario& D, const QVariant& Codigo, const QString& Nombre)
{
    return PrimerValor(QStringLiteral("SELECT ") + Nombre + QStringLiteral(" FROM ") + D.Tabla
                           + QStringLiteral(" WHERE ") + D.CampoCodigo + QStringLiteral(" = ?"),
                       {Codigo});
}

// A file name that stays inside its folder: no separators, no reserved or
// control characters, no leading dots.
QString NombreArchivoSeguro(QString Nombre)
{
    // Each character is replaced one for one, so a number such as "2024/15" becomes "2024_15"
    // instead of pointing into another folder.
    for (QChar& c : Nombre)
        if (c.unicode() < 0x20 || QStringLiteral("/\\:*?\"<>|").contains(c))
            c = u'_';
    // Done after the replacement: "../x" is ".._x" by now and ends as "_x". A name made only of
    // dots ends empty and takes the fallback below.
    while (Nombre.startsWith(u'.'))
        Nombre.remove(0, 1);
    return Nombre.isEmpty() ? QStringLiteral("Documento") : Nombre;
}

} // namespace correoDocumentos

using namespace correoDocumentos;

// Works in a fixed order: configuration, recipient, mail format, renaming of the first attachment,
// filling of the texts, sending. Each step uses what the former ones found, and the result is that
// of EnviarEMail.
bool TCorreoElectronico::EnviarEMailDocumento(const QString& Datos, QString& ErrorEnvio, const QString& OtrosDatos,
                                              const QString& Opciones)
{
    const QString modo = Dato(QStringLiteral("Modo"), Datos);
    const QString documento = Dato(QStringLiteral("Documento"), Datos);
    const QString tipoDocumento = Dato(QStringLiteral("TipoDocumento"), Datos);
    const QString numero = Dato(QStringLiteral("NumeroDocumento"), Datos);
    const QString fecha = Dato(QStringLiteral("FechaDocumento"), Datos);
    const QString tipoDestinatario = Dato(QStringLiteral("Destinatario"), Datos);
    const bool masivo = modo == QLatin1String("Masivo");

    const QString usuario = TModuloDatos::CodigoUsuarioActual();
    QString cfg = ModuloDatos ? ModuloDatos->GetCfgCorreoElectronico(usuario, QString()) : QString();
    if (masivo && ModuloDatos)
        cfg = ModuloDatos->GetCfgCorreoElectronico(usuario, QStringLiteral("Masivo"));

    // The code is a number: anything else names no recipient.
    bool esNumero = false;
    const qlonglong codigo = Dato(QStringLiteral("CodigoDestinatario"), Datos).trimmed().toLongLong(&esNumero);
    // A code that is not a number leaves Tabla empty, so the lookups of address, contact and
    // language are all skipped and the address stays empty.
    const TDestinatario destinatario = esNumero ? DestinatarioDe(tipoDestinatario) : TDestinatario{};
    QString direccion, codigoFormato, contacto;
    if (!destinatario.Tabla.isEmpty()) {
        QString documentoSinBlancos = documento;
        documentoSinBlancos.remove(u' ');
        // The instructions can reserve an address for one kind of document. The key carries the
        // document's name without blanks: a document "A B" is looked up as "EMailEnvioAB".
        if (destinatario.ReservaPorDocumento)
            direccion = ValorInstruccion(destinatario, codigo, QStringLiteral("EMailEnvio") + documentoSinBlancos);
        // Without a reserved address, the general one of the recipient's row is taken.
        if (direccion.isEmpty())
            direccion = Campo(destinatario, codigo, QStringLiteral("DirecCorreoElectronico"));
        codigoFormato = ValorInstruccion(destinatario, codigo, QStringLiteral("FormatoEMail") + documentoSinBlancos);
        contacto = Campo(destinatario, codigo, destinatario.CampoContacto);
    }

    // Looks for the channel in the configuration text. "ClienteSMTP=Indy" does not match a
    // "ClienteSMTP(Masivo)=Indy" line, because the mark stands before the equals sign, so a bulk
    // send needs the second search.
    const auto porCliente = [&](const char* Cliente) {
        return cfg.contains(QLatin1String("ClienteSMTP=") + QLatin1String(Cliente))
               || (masivo && cfg.contains(QLatin1String("ClienteSMTP(Masivo)=") + QLatin1String(Cliente)));
    };
    if (direccion.isEmpty() && porCliente("Indy")) {
        // The SMTP client has no one to ask later: the user gives it now.
        MensajePedirDato(QStringLiteral("Introduzca la dirección de Correo Electrónico:"), direccion);
        if (direccion.trimmed().isEmpty())
            return false;
    }

    QString idioma;
    // The language serves only to search for a format, so it is not read when the instructions
    // already name one.
    if (codigoFormato.isEmpty() && !destinatario.Tabla.isEmpty())
        idioma = Campo(destinatario, codigo, QStringLiteral("Idioma"));
    const QString formato = porCliente("Outlook") ? QStringLiteral("HTML") : QStringLiteral("Texto");
    // Offers and orders have separate formats for each kind of recipient: "Oferta" for "Cliente"
    // is searched as "Oferta Cliente". Other documents are searched under their own name.
    QString tipoFormato = documento;
    if (documento == QLatin1String("Oferta") || documento == QLatin1String("Pedido"))
        tipoFormato += u' ' + tipoDestinatario;
    // A format code from the instructions goes before the search by language, and a code that
    // finds no row does not fall back to that search. Among several formats of the same language
    // the lowest Codigo is taken. The row stays empty when nothing is found.
    QVariantList fila;
    if (!codigoFormato.isEmpty() && ModuloDatos)
        fila = ModuloDatos
                   ->FilasSentencia(QStringLiteral("SELECT PrefijoDocumento, Asunto, Cuerpo FROM EMAILFMT WHERE "
                                                   "Codigo = ? ORDER BY Codigo"),
                                    {codigoFormato}, QStringLiteral("Open,Silencio"))
                   .value(0);
    else if (!idioma.isEmpty() && ModuloDatos)
        fila = ModuloDatos
                   ->FilasSentencia(QStringLiteral("SELECT PrefijoDocumento, Asunto, Cuerpo FROM EMAILFMT WHERE "
                                                   "Idioma = ? AND TipoDocumento = ? AND Modo = ? AND Formato = ? "
                                                   "ORDER BY Codigo LIMIT 1"),
                                    {idioma, tipoFormato, modo, formato}, QStringLiteral("Open,Silencio"))
                   .value(0);
    // With an empty row these three are empty texts, and each one is given its own default further
    // down.
    QString prefijo = fila.value(0).toString();
    QString asunto = fila.value(1).toString();
    QString cuerpo = fila.value(2).toString();
    // Without a prefix from the format, document "A B" with number 125 gives "A_B_125".
    if (prefijo.isEmpty())
        prefijo = QString(documento).replace(u' ', u'_');
    prefijo += u'_' + numero;

    // The first file goes under the document's name, beside where it was.
    QStringList adjuntos = Dato(QStringLiteral("ArchivoTemporal"), Datos).split(u'|');
    QString movido;
    // Splitting an empty text gives one empty entry, not an empty list, so it is the second test
    // that notices a missing ArchivoTemporal.
    if (!adjuntos.isEmpty() && !adjuntos.first().isEmpty()) {
        const QFileInfo origen(adjuntos.first());
        const QString sufijo = origen.suffix().isEmpty() ? QString() : u'.' + origen.suffix();
        movido = origen.dir().filePath(NombreArchivoSeguro(prefijo + sufijo));
        // When the file already has the wanted name, the removal below would delete the document
        // itself. Otherwise the target is removed first because QFile::rename does not overwrite
        // an existing file.
        if (QFileInfo(movido).absoluteFilePath() != origen.absoluteFilePath()) {
            QFile::remove(movido);
            QFile::rename(origen.filePath(), movido);
        }
        adjuntos.first() = movido;
    }

    // The marks are replaced only in the texts of the format. The default texts are asked for
    // afterwards and get their values through the lines in variables.
    for (QString* t : {&asunto, &cuerpo}) {
        t->replace(QStringLiteral("$NumeroDocumento$"), numero);
        t->replace(QStringLiteral("$FechaDocumento$"), fecha);
        t->replace(QStringLiteral("$TipoDocumento$"), tipoDocumento);
        t->replace(QStringLiteral("$PersonaContacto$"), contacto);
    }
    const QString variables = QStringLiteral("TipoDocumento=") + tipoDocumento + QStringLiteral("\r\nNumeroDocumento=")
                              + numero + QStringLiteral("\r\nFechaDocumento=") + fecha;
    if (asunto.isEmpty() && ModuloDatos)
        asunto = ModuloDatos->GetAsuntoEMailEnvioDocs(variables);
    if (cuerpo.isEmpty() && ModuloDatos)
        cuerpo = ModuloDatos->GetTextoEMailEnvioDocs(variables);

    const bool enviado =
        EnviarEMail(cfg, direccion, asunto, cuerpo, adjuntos.join(u'|'), ErrorEnvio, OtrosDatos, Opciones);
    // Done whether or not the message went out, so another attempt needs the file to be produced
    // again.
    if (!movido.isEmpty())
        QFile::remove(movido);
    return enviado;
}
