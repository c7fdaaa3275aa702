// The common sending routine and its channels (CorreoElectronico.h).
#include "common/services/CorreoElectronico.h"
#include "data/SecretosCifrados.h"
#include "data/TModuloDatos.h"
#include "helpers/Textos.h"
#include "platform/services/ClienteSMTP.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace correoElectronico {

using fw::services::TClienteSMTP;
using fw::services::TSeguridadSMTP;

// Sends an e-mail by SMTP or hands it to the desktop's mail program, as the configuration text
// says. EnviarEMail settles the copies account and picks the channel: EnviarEMailIndy fills a
// TClienteSMTP and a TMensajeCorreo, while EnviarEMailOutlook and EnviarEMailMAPI both end in
// EjecutarCorreoEscritorio. The desktop channels refuse mass sending or sending without a dialog,
// because their program shows the message. Failures come back as a result plus a text, and the
// only state kept between calls is the program set by SetProgramaCorreoEscritorio.
QString& ProgramaFijado()
{
    static QString programa;
    return programa;
}

// Lets a parameter be read inside an expression. The result starts empty, and callers treat an
// empty value as "not configured".
QString Valor(const QString& Nombre, const QString& Texto)
{
    QString v;
    ValorParametro(Nombre, Texto, v);
    return v;
}

// A marker carried inside the configuration text itself; EnviarEMail notes it and removes it
// before the text is used further.
const QString kMasivo = QStringLiteral("(Masivo)");
const QString kErrorMAPI = QStringLiteral("Error en el envío (MAPI): ");
const QString kSinDialogoEscritorio =
    QStringLiteral("El cliente de correo del escritorio siempre muestra el mensaje: el envío masivo o sin diálogo "
                   "debe hacerse por SMTP (ClienteSMTP=Indy).");

// "SSL…" asks for TLS from the first byte; "TLS…" and "Auto" for STARTTLS,
// which the server must offer; anything else, no encryption. The protocol
// is never below TLS 1.2, whatever version the level names.
TSeguridadSMTP SeguridadDeNivel(const QString& Nivel)
{
    // The search respects case and SSL is tried first: "SSLv23" gives implicit TLS, "TLSv1_2"
    // gives STARTTLS, and an empty level gives none.
    if (Nivel.contains(QLatin1String("SSL")))
        return TSeguridadSMTP::TLSImplicito;
    if (Nivel.contains(QLatin1String("TLS")) || Nivel == QLatin1String("Auto"))
        return TSeguridadSMTP::STARTTLS;
    return TSeguridadSMTP::Ninguna;
}

// The sender's display name, from the row with the lowest IdRegistro, cut to 40 characters.
// Without a data module or without rows it is empty, and the send goes on.
QString RazonSocialEmpresa()
{
    if (!ModuloDatos)
        return QString();
    return ModuloDatos
        ->FilasSentencia(QStringLiteral("SELECT RazonSocial FROM PARAGENE ORDER BY IdRegistro"), {},
                         QStringLiteral("Open,Silencio"))
        .value(0)
        .value(0)
        .toString()
        .left(40);
}

// An address the desktop's program takes as an address and never as one
// of its own options.
bool DireccionEscritorioValida(const QString& Direccion)
{
    return TClienteSMTP::EsDireccionValida(Direccion) && !Direccion.startsWith(u'-');
}

// In EjecutarCorreoEscritorio, Para becomes a plain trailing argument, Copia a --cc and
// CopiaOculta a --bcc.
enum TTipoDestinatario { Para = 1, Copia = 2, CopiaOculta = 3 };

// The recipients of the desktop channels: the addresses, then the copies
// account as one more line; a lone copies account is the blind copy, else
// the first line To, the last BCC when there is a copies account, the rest CC.
QList<QPair<QString, TTipoDestinatario>> DestinatariosEscritorio(const QString& Direcciones, const QString& CopiasCC)
{
    // "a;b" with the copies account "z" gives a as To, b as CC and z as BCC. With no addresses,
    // "z" alone is BCC.
    QString texto = Direcciones;
    if (!CopiasCC.isEmpty())
        texto += u';' + CopiasCC;
    const QStringList lineas = TCorreoElectronico::ListaDirecciones(texto);
    QList<QPair<QString, TTipoDestinatario>> r;
    // Trimmed, because a copies text of blanks adds no line; otherwise a single real recipient
    // would be taken for the copies account and become BCC.
    const bool hayCopias = !CopiasCC.trimmed().isEmpty();
    for (int i = 0; i < lineas.size(); ++i) {
        TTipoDestinatario tipo = Copia;
        if (hayCopias && lineas.size() == 1)
            tipo = CopiaOculta;
        else if (i == 0)
            tipo = Para;
        else if (hayCopias && i == lineas.size() - 1)
            tipo = CopiaOculta;
        r.append({lineas[i], tipo});
    }
    return r;
}

// Runs the desktop's mail program; its exit code, or -1 with the reason
// when it cannot be started or does not end.
int EjecutarCorreoEscritorio(const QList<QPair<QString, TTipoDestinatario>>& Destinatarios, const QString& Asunto,
                             const QString& Texto, const QStringList& Adjuntos, QString& Motivo)
{
    const QString programa = TCorreoElectronico::ProgramaCorreoEscritorio();
    if (programa.isEmpty()) {
        Motivo = QStringLiteral("No se encuentra el programa xdg-email (paquete xdg-utils).");
        return -1;
    }
    // Each option and value is its own list element and QProcess uses no shell, so blanks and
    // quotes in the subject or body need no escaping.
    QStringList args{QStringLiteral("--utf8")};
    QStringList para;
    for (const auto& [direccion, tipo] : Destinatarios) {
        if (!DireccionEscritorioValida(direccion)) {
            Motivo = QStringLiteral("Dirección de correo electrónico no válida: ") + direccion;
            return 1;
        }
        if (tipo == Para)
            para << direccion;
        else
            args << (tipo == Copia ? QStringLiteral("--cc") : QStringLiteral("--bcc")) << direccion;
    }
    if (!Asunto.isEmpty())
        args << QStringLiteral("--subject") << Asunto;
    if (!Texto.isEmpty())
        args << QStringLiteral("--body") << Texto;
    // An absolute path names the same file whatever folder the mail program works in.
    for (const QString& a : Adjuntos)
        args << QStringLiteral("--attach") << QFileInfo(a).absoluteFilePath();
    // The To addresses go last, after every option, because xdg-email takes them as plain
    // arguments.
    args << para;
    QProcess p;
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(programa, args);
    // These waits block the calling thread: up to 10 seconds for the start and 120 for the end.
    if (!p.waitForStarted(10000)) {
        Motivo = p.errorString();
        return -1;
    }
    if (!p.waitForFinished(120000)) {
        // After the kill a short wait lets the process end before p is destroyed, since a QProcess
        // must not be destroyed while it is still running.
        p.kill();
        p.waitForFinished(5000);
        Motivo = QStringLiteral("El programa de correo no ha terminado.");
        return -1;
    }
    // The exit code means something only after a normal end, so a crash is turned into -1 here.
    if (p.exitStatus() != QProcess::NormalExit) {
        Motivo = QStringLiteral("El programa de correo ha terminado de forma anormal.");
        return -1;
    }
    // Filled even when the program succeeds, if it wrote to its error output; callers must judge
    // by the code, not by this text.
    Motivo = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
    return p.exitCode();
}

} // namespace correoElectronico

using namespace correoElectronico;

// The search through the PATH is repeated at each call, and an empty result means that xdg-email
// was not found.
QString TCorreoElectronico::ProgramaCorreoEscritorio()
{
    if (!ProgramaFijado().isEmpty())
        return ProgramaFijado();
    return QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
}

// An empty text removes the fixed program and brings back the search for xdg-email.
void TCorreoElectronico::SetProgramaCorreoEscritorio(const QString& Programa)
{
    ProgramaFijado() = Programa;
}

QString TCorreoElectronico::ArchivoAutoridadesCorreo()
{
    return TModuloDatos::LeerValorArchivoINI(QString(), QStringLiteral("Configuración"),
                                             QStringLiteral("ArchivoAutoridadesCorreo"), QString());
}

// Splits at semicolons only and keeps order and duplicates: "a; ;b " gives a and b. A comma stays
// inside its piece.
QStringList TCorreoElectronico::ListaDirecciones(const QString& Texto)
{
    QStringList r;
    for (const QString& d : Texto.split(u';')) {
        const QString limpia = d.trimmed();
        if (!limpia.isEmpty())
            r << limpia;
    }
    return r;
}

// Leaves out files that do not exist without telling the caller, unlike EnviarEMailMAPI, which
// stops at the first missing one.
QStringList TCorreoElectronico::ArchivosExistentes(const QString& ArchivosAdjuntos)
{
    QStringList r;
    if (ArchivosAdjuntos.isEmpty())
        return r;
    for (const QString& a : ArchivosAdjuntos.split(u'|')) {
        // An empty piece ends the list: "a.pdf||b.pdf" gives only a.pdf.
        if (a.isEmpty())
            break;
        if (QFileInfo(a).isFile())
            r << a;
    }
    return r;
}

// Returns true on success; otherwise ErrorEnvio holds the reason where the channel gives one.
// ConfiguracionSMTP is taken by value because the mass marker is cut out of it.
bool TCorreoElectronico::EnviarEMail(QString ConfiguracionSMTP, const QString& EMailDestinatario, const QString& Asunto,
                                     const QString& Texto, const QString& ArchivoAdjunto, QString& ErrorEnvio,
                                     const QString& OtrosDatos, const QString& Opciones)
{
    const bool masivo = ConfiguracionSMTP.contains(kMasivo);
    ConfiguracionSMTP.remove(kMasivo);
    ErrorEnvio.clear();
    QString copiasCC = Valor(QStringLiteral("EMailDestinatarioCC"), OtrosDatos);
    QString nombreCC = Valor(QStringLiteral("NombreDestinatarioCC"), OtrosDatos);
    // A copies address in OtrosDatos wins over the account in the configuration. In the second
    // case the address also serves as the name.
    if (copiasCC.isEmpty()) {
        copiasCC = Valor(QStringLiteral("CuentaSMTPCopiasDocumentos"), ConfiguracionSMTP);
        nombreCC = copiasCC;
    }
    // SMTP is tested before the desktop channels and takes mass sending as it is. A configuration
    // that names neither client falls through to EnviarEMailMAPI.
    if (ConfiguracionSMTP.contains(QLatin1String("ClienteSMTP=Indy")))
        return EnviarEMailIndy(ConfiguracionSMTP, EMailDestinatario, Asunto, Texto, ArchivoAdjunto, copiasCC,
                               ErrorEnvio);
    if (ConfiguracionSMTP.contains(QLatin1String("ClienteSMTP=Outlook")))
        return EnviarEMailOutlook(ConfiguracionSMTP, EMailDestinatario, Asunto, Texto, ArchivoAdjunto, copiasCC, masivo,
                                  ErrorEnvio);
    // Refused here because EnviarEMailMAPI has no parameter for mass sending; the Outlook channel
    // gets the flag and refuses by itself.
    if (masivo) {
        ErrorEnvio = kSinDialogoEscritorio;
        return false;
    }
    QString motivo;
    const int codigo = EnviarEMailMAPI(
        Asunto, Texto, ArchivoAdjunto, Valor(QStringLiteral("NombreRemitente"), OtrosDatos),
        Valor(QStringLiteral("EMailRemitente"), OtrosDatos), Valor(QStringLiteral("NombreDestinatario"), OtrosDatos),
        EMailDestinatario, nombreCC, copiasCC, Opciones, motivo);
    if (codigo == 0 || codigo == 1)
        return true;
    // A missing file x.pdf gives "Error en el envío (MAPI): 11. Motivo: No se encuentra el archivo
    // adjunto x.pdf".
    ErrorEnvio = kErrorMAPI + QString::number(codigo);
    if (!motivo.isEmpty())
        ErrorEnvio += QStringLiteral(". Motivo: ") + motivo;
    return false;
}

bool TCorreoElectronico::EnviarEMailIndy(const QString& ConfiguracionSMTP, const QString& DireccionEMail,
                                         const QString& Asunto, const QString& Texto, const QString& ArchivosAdjuntos,
                                         const QString& EMailDestinatarioCC, QString& ErrorEnvio)
{
    ErrorEnvio.clear();
    // Here the result is false with an empty ErrorEnvio, so a caller has to test the result and
    // not the text.
    if (ConfiguracionSMTP.isEmpty() || DireccionEMail.isEmpty())
        return false;
    const QString cfg = ConfiguracionSMTP;
    TClienteSMTP cliente;
    cliente.Servidor = Valor(QStringLiteral("ServidorSMTP"), cfg);
    const QString puerto = Valor(QStringLiteral("PuertoSSL"), cfg).trimmed();
    // Without PuertoSSL the client keeps its own default port. Text that is not a number, such as
    // "abc", stops the send before any connection.
    if (!puerto.isEmpty()) {
        bool ok = false;
        cliente.Puerto = puerto.toInt(&ok);
        if (!ok) {
            ErrorEnvio = QStringLiteral("El puerto del servidor SMTP no es un número: ") + puerto;
            return false;
        }
    }
    cliente.Seguridad = SeguridadDeNivel(Valor(QStringLiteral("NivelSeguridad"), cfg));
    cliente.Usuario = Valor(QStringLiteral("CodigoUsuarioSMTP"), cfg);
    // Kept encrypted; opened only for the client.
    cliente.Clave = DescifrarSecreto(Valor(QStringLiteral("ClaveAccesoSMTP"), cfg));
    cliente.ArchivoAutoridades = ArchivoAutoridadesCorreo();

    fw::services::TMensajeCorreo m;
    m.NombreRemitente = RazonSocialEmpresa();
    m.Remitente = Valor(QStringLiteral("CuentaFromSMTP"), cfg);
    // The sender is CuentaFromSMTP, else the login name if it contains "@", else the copies
    // account. With the login "ventas" and no CuentaFromSMTP, the copies account is used.
    if (m.Remitente.isEmpty())
        m.Remitente =
            cliente.Usuario.contains(u'@') ? cliente.Usuario : Valor(QStringLiteral("CuentaSMTPCopiasDocumentos"), cfg);
    if (m.Remitente.isEmpty()) {
        ErrorEnvio = QStringLiteral("No hay cuenta de remitente: configure CuentaFromSMTP.");
        return false;
    }
    m.Asunto = Asunto;
    const QStringList direcciones = ListaDirecciones(DireccionEMail);
    if (!direcciones.isEmpty()) {
        // "a;b;c" sends to a with b and c as open copies, so all of them see each other's
        // addresses.
        m.Para = direcciones.mid(0, 1);
        m.Copia = direcciones.mid(1);
    }
    QString bcc = EMailDestinatarioCC;
    // EnviarEMail has already made this choice; it is repeated for calls that come here directly.
    if (bcc.isEmpty())
        bcc = Valor(QStringLiteral("CuentaSMTPCopiasDocumentos"), cfg);
    // The copies accounts may be separated by commas as well, which ListaDirecciones would not
    // split. The main addresses accept only semicolons.
    m.CopiaOculta = ListaDirecciones(QString(bcc).replace(u',', u';'));
    m.Texto = Texto;
    m.ConfirmacionLectura = Valor(QStringLiteral("SolicitarConfirmacionLectura"), cfg) == QLatin1String("SI");
    // A missing attachment does not stop the message, which goes out with the files that were
    // found.
    m.Adjuntos = ArchivosExistentes(ArchivosAdjuntos);
    return cliente.Enviar(m, ErrorEnvio);
}

// Shares the roles out by position through DestinatariosEscritorio: the first address is To and
// the copies account BCC. Only exit code 0 counts as delivered to the mail program.
bool TCorreoElectronico::EnviarEMailOutlook(const QString& ConfiguracionSMTP, const QString& DireccionEMail,
                                            const QString& Asunto, const QString& Texto,
                                            const QString& ArchivosAdjuntos, const QString& EMailDestinatarioCC,
                                            bool EsMasivo, QString& ErrorEnvio)
{
    ErrorEnvio.clear();
    if (EsMasivo) {
        ErrorEnvio = kSinDialogoEscritorio;
        return false;
    }
    QString motivo;
    const int codigo = EjecutarCorreoEscritorio(DestinatariosEscritorio(DireccionEMail, EMailDestinatarioCC), Asunto,
                                                Texto, ArchivosExistentes(ArchivosAdjuntos), motivo);
    if (codigo == 0)
        return true;
    ErrorEnvio = QStringLiteral("No ha sido posible entregar el mensaje al cliente de correo (")
                 + QString::number(codigo) + QStringLiteral(")")
                 + (motivo.isEmpty() ? QString() : QStringLiteral(". Motivo: ") + motivo);
    return false;
}

// Here the caller states the roles: every address in DireccionEMail is a To, not just the first,
// and CC and BCC have their own lists. Any of the three may be empty.
bool TCorreoElectronico::EnviarEMailOutlook(const QString& ConfiguracionSMTP, const QString& DireccionEMail,
                                            const QString& Asunto, const QString& Texto,
                                            const QString& ArchivosAdjuntos, const QString& EMailDestinatarioCC,
                                            const QString& EMailDestinatarioBCC, bool EsMasivo, QString& ErrorEnvio)
{
    ErrorEnvio.clear();
    if (EsMasivo) {
        ErrorEnvio = kSinDialogoEscritorio;
        return false;
    }
    QList<QPair<QString, TTipoDestinatario>> destinatarios;
    for (const QString& d : ListaDirecciones(DireccionEMail))
        destinatarios.append({d, Para});
    for (const QString& d : ListaDirecciones(EMailDestinatarioCC))
        destinatarios.append({d, Copia});
    for (const QString& d : ListaDirecciones(EMailDestinatarioBCC))
        destinatarios.append({d, CopiaOculta});
    QString motivo;
    const int codigo =
        EjecutarCorreoEscritorio(destinatarios, Asunto, Texto, ArchivosExistentes(ArchivosAdjuntos), motivo);
    if (codigo == 0)
        return true;
    ErrorEnvio = QStringLiteral("No ha sido posible entregar el mensaje al cliente de correo (")
                 + QString::number(codigo) + QStringLiteral(")")
                 + (motivo.isEmpty() ? QString() : QStringLiteral(". Motivo: ") + motivo);
    return false;
}

// Returns a code, not a bool: 2 when a send without a dialog is asked for, 11 for a missing
// attachment, else what EjecutarCorreoEscritorio gives. Motivo holds the text that goes with it.
int TCorreoElectronico::EnviarEMailMAPI(const QString& Asunto, const QString& Texto, const QString& ArchivosAdjuntos,
                                        const QString& NombreRemitente, const QString& EMailRemitente,
                                        const QString& NombreDestinatario, const QString& EMailDestinatario,
                                        const QString& NombreDestinatarioCC, const QString& EMailDestinatarioCC,
                                        const QString& Opciones, QString& Motivo)
{
    Motivo.clear();
    if (Opciones.contains(QLatin1String("SinDialogo"))) {
        Motivo = kSinDialogoEscritorio;
        return 2;
    }
    // Every named file goes; one that is missing stops the send, as the
    // mail system's own "attachment not found" (11).
    QStringList adjuntos;
    // Blank pieces are skipped and the rest still count, so "a.pdf||b.pdf" attaches both files.
    // The check runs over the whole list before the mail program is started.
    for (const QString& a : QString(ArchivosAdjuntos).split(u'|')) {
        if (a.trimmed().isEmpty())
            continue;
        if (!QFileInfo(a).isFile()) {
            Motivo = QStringLiteral("No se encuentra el archivo adjunto ") + a;
            return 11;
        }
        adjuntos << a;
    }
    QString texto = Texto;
    // The middle dot stands for a line break in the text: "Hola·Adiós" arrives as two lines. The
    // Outlook and SMTP channels pass the text on without this change.
    texto.replace(QChar(0x00B7), QStringLiteral("\r\n"));
    return EjecutarCorreoEscritorio(DestinatariosEscritorio(EMailDestinatario, EMailDestinatarioCC), Asunto, texto,
                                    adjuntos, Motivo);
}
