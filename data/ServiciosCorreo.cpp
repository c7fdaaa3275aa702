// The mail configuration and texts, the certificate settings and their
// place in a client's list, countries, and opening mail and web addresses
// (ServiciosCorreo.h).
#include "data/ServiciosCorreo.h"
#include "data/ContextoDatos.h"
#include "data/SecretosCifrados.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDatabase.h"
#include "helpers/Sistema.h"
#include "helpers/Textos.h"
#include "platform/db/DbConnection.h"
#include "platform/services/AlmacenCertificados.h"

#include <QDesktopServices>
#include <QDir>
#include <QHash>
#include <QFileInfo>
#include <QSslCertificate>
#include <QUrl>

#include <stdexcept>

namespace serviciosCorreo {

const QString kMasivo = QStringLiteral("(Masivo)");
const QString kErrorCertificado = QStringLiteral("Error al obtener el certificado digital. ");

// The certificate settings kept while a TMemoriaAjustesCertificado lives,
// by the setting asked.
struct TAjustesCertificadoAbiertos {
    QHash<int, QString> Valores;
};
// The memory open in this thread, or nullptr while no scope lives. The outermost
// TMemoriaAjustesCertificado owns it; AjusteRecordado only borrows it.
thread_local TAjustesCertificadoAbiertos* ajustesCertificadoAbiertos = nullptr;

enum class TAjusteCertificado { TipoUbicacion, FirmaElectronica, OrganismoTributario, Transporte };

// The setting read by Leer, or the one kept while a scope is open.
template <typename F> QString AjusteRecordado(TAjusteCertificado Ajuste, F&& Leer)
{
    // Without an open scope each call reads afresh, so a changed setting is seen at once.
    if (!ajustesCertificadoAbiertos)
        return Leer();
    auto& valores = ajustesCertificadoAbiertos->Valores;
    // Presence is tested, not the value: an empty setting is kept too and is not read again during
    // the scope.
    auto it = valores.constFind(static_cast<int>(Ajuste));
    if (it == valores.constEnd())
        it = valores.insert(static_cast<int>(Ajuste), Leer());
    return *it;
}

// A field of the company's general parameters; empty without a module or a row.
QString ParametroGeneral(const QString& Campo)
{
    if (!ModuloDatos)
        return QString();
    // Campo is always one of this file's own names.
    return ModuloDatos
        ->FilasSentencia(QStringLiteral("SELECT ") + Campo + QStringLiteral(" FROM PARAGENE ORDER BY IdRegistro"), {},
                         QStringLiteral("Open,Silencio"))
        .value(0)
        .value(0)
        .toString();
}

// EMPRESA.Nombre of the company the user works in.
QString NombreEmpresaActiva()
{
    TContextoDatos* sc = ContextoDatos();
    TZRBDatabase* general = sc ? sc->DatabaseGeneral() : nullptr;
    // Company 0 means that none is chosen, so there is no row to ask for.
    if (!general || sc->CodigoEmpresaActual() == 0)
        return QString();
    try {
        // The general database may still be closed at this point; it is opened on first need and
        // stays open afterwards.
        if (!general->Connected())
            general->Open();
        auto q = general->Conexion()->Select(
            QStringLiteral("SELECT Nombre FROM EMPRESA WHERE Codigo = ? ORDER BY Codigo"), {sc->CodigoEmpresaActual()});
        return q && q->next() ? q->value(0).toString() : QString();
    } catch (const std::exception&) {
        // A failed connection or query gives an empty name instead of stopping the mail; the
        // default subject then ends in "()".
        return QString();
    }
}

// Reads one key from the INI section of the operating-system user, such as "Configuración ana" for
// the log-on name ana, with an empty text as the default.
QString ClaveINIUsuario(const QString& Clave)
{
    return TModuloDatos::LeerValorArchivoINI(QString(), QStringLiteral("Configuración ") + UsuarioSistemaOperativo(),
                                             Clave, QString());
}

// The user's INI value wins over the company's field in PARAGENE. A key that is there but empty
// counts as not set, so a user cannot blank out the company's value this way.
QString AjusteCertificado(const QString& ClaveINI, const QString& Campo)
{
    const QString v = ClaveINIUsuario(ClaveINI);
    return v.isEmpty() ? ParametroGeneral(Campo) : v;
}

// Brings serial numbers written in different ways to one form for comparing: "0a:1b-2c" becomes
// "0A1B2C".
QString SerieNormalizada(QString Serie)
{
    Serie = Serie.toUpper();
    Serie.remove(QLatin1Char(':')).remove(QLatin1Char(' ')).remove(QLatin1Char('-'));
    return Serie;
}

// The two-character groups in the reverse order; an odd leading character
// stays at the end.
QString SerieInvertida(const QString& Serie)
{
    // "0A1B2C" becomes "2C1B0A". With an odd length the first character is set aside before the
    // pairs are cut: "ABC" splits into "A" and "BC" and gives "BCA".
    QString resto = Serie;
    QString inicial;
    if (resto.size() % 2 != 0) {
        inicial = resto.left(1);
        resto = resto.mid(1);
    }
    QString r;
    // Each pair goes in front of the earlier ones, which is what reverses the order.
    for (qsizetype i = 0; i < resto.size(); i += 2)
        r.prepend(resto.mid(i, 2));
    return r + inicial;
}

} // namespace serviciosCorreo

using namespace serviciosCorreo;

// The two sets differ in more than the suffix: the bulk one has no "SolicitarConfirmacion..."
// keys. GetCfgCorreoElectronico pairs keys and values by position, so it must take one list and
// keep to it.
QStringList TServiciosCorreo::ClavesCfgCorreo(bool Masivo)
{
    if (Masivo) {
        QStringList r;
        for (const char* c : {"ClienteSMTP", "ServidorSMTP", "CodigoUsuarioSMTP", "ClaveAccesoSMTP", "PuertoSSL",
                              "NivelSeguridad", "CuentaSMTPCopiasDocumentos", "CuentaFromSMTP"})
            r << QLatin1String(c) + kMasivo;
        return r;
    }
    return {QStringLiteral("ClienteSMTP"),
            QStringLiteral("ServidorSMTP"),
            QStringLiteral("CodigoUsuarioSMTP"),
            QStringLiteral("ClaveAccesoSMTP"),
            QStringLiteral("PuertoSSL"),
            QStringLiteral("NivelSeguridad"),
            QStringLiteral("CuentaSMTPCopiasDocumentos"),
            QStringLiteral("SolicitarConfirmacionEntrega"),
            QStringLiteral("SolicitarConfirmacionLectura"),
            QStringLiteral("CuentaFromSMTP")};
}

QString TServiciosCorreo::GetCfgCorreoElectronico(const QString& CodUsuario, const QString& Opciones)
{
    const bool masivo = Opciones.contains(QLatin1String("Masivo"));
    const QStringList claves = ClavesCfgCorreo(masivo);
    QStringList valores;
    bool delUsuario = false;
    // Every key is read before the source is chosen, because a single non-empty value, even the
    // last one, makes the whole set the user's. valores keeps the same positions as claves.
    for (const QString& c : claves) {
        valores << (ModuloDatos ? ModuloDatos->LeerConfiguracionUsuario(CodUsuario, c, QString()) : QString());
        delUsuario = delUsuario || !valores.last().isEmpty();
    }
    // In the user's set an unset confirmation key is written out as "NO". Other empty keys stay
    // empty and are not filled from the company's set.
    if (delUsuario) {
        for (int i = 0; i < claves.size(); ++i)
            if (claves[i].startsWith(QLatin1String("SolicitarConfirmacion")) && valores[i].isEmpty())
                valores[i] = QStringLiteral("NO");
    } else {
        // The company's set, whole.
        const QString cfg = ParametroGeneral(QStringLiteral("CfgCorreoElectronico"));
        // Bulk keys are looked up with their suffix, for example "PuertoSSL(Masivo)", so the
        // normal entries of the same text do not stand in for them.
        for (int i = 0; i < claves.size(); ++i)
            ValorParametro(claves[i], cfg, valores[i]);
    }
    QStringList lineas;
    // Each key gets its line even when its value is empty.
    for (int i = 0; i < claves.size(); ++i)
        lineas << claves[i] + u'=' + valores[i];
    return lineas.join(QStringLiteral("\r\n"));
}

QString TServiciosCorreo::SustituirVariables(const QString& Texto, const QString& Variables)
{
    QString r = Texto;
    // The variables are applied one after another to the result so far, so their order counts.
    // With "A=$B$" before "B=1", the text "$A$" ends as "1"; with the lines the other way round it
    // ends as "$B$".
    for (const QString& linea : LineasTexto(Variables)) {
        const qsizetype igual = linea.indexOf(u'=');
        // Skips lines without "=" and lines with an empty name, which would otherwise replace
        // "$$". Only the first "=" splits the line, so "Ref=a=b" gives Ref the value "a=b".
        if (igual <= 0)
            continue;
        r.replace(u'$' + linea.left(igual) + u'$', linea.mid(igual + 1), Qt::CaseSensitive);
    }
    return r;
}

QString TServiciosCorreo::GetFirmaAsuntoEMailPorDefecto()
{
    return u'(' + NombreEmpresaActiva() + u')';
}

QString TServiciosCorreo::GetAsuntoEMailEnvioDocs(const QString& Variables)
{
    QString tipo;
    ValorParametro(QStringLiteral("TipoDocumento"), Variables, tipo);
    // The article agrees with the document's gender in Spanish. Any type other than these two, a
    // missing one included, takes the feminine form.
    const QString articulo = tipo == QStringLiteral("Albarán") || tipo == QLatin1String("Pedido")
                                 ? QStringLiteral("Nuestro")
                                 : QStringLiteral("Nuestra");
    // With TipoDocumento=Pedido and NumeroDocumento=15 the subject begins "Nuestro Pedido N.15 de
    // Fecha". A variable that is not supplied leaves its "$Name$" visible in the text.
    return SustituirVariables(articulo
                                  + QStringLiteral(" $TipoDocumento$ N.$NumeroDocumento$ de Fecha $FechaDocumento$ ")
                                  + GetFirmaAsuntoEMailPorDefecto(),
                              Variables);
}

QString TServiciosCorreo::GetFirmaTextoEMailPorDefecto()
{
    // The legal name comes from the company's parameters; when it is empty, the name in the
    // general database's EMPRESA table takes its place.
    QString razon = ParametroGeneral(QStringLiteral("RazonSocial"));
    if (razon.isEmpty())
        razon = NombreEmpresaActiva();
    // Each field is a query of its own. An empty one leaves its label or separator standing, so
    // without a fax number the text still ends in "FAX: ".
    return QStringLiteral("Atentamente,\r\n\r\n") + razon + QStringLiteral("\r\n")
           + ParametroGeneral(QStringLiteral("Direccion")) + QStringLiteral("\r\n")
           + ParametroGeneral(QStringLiteral("CodigoPostal")) + QStringLiteral(" - ")
           + ParametroGeneral(QStringLiteral("Poblacion")) + QStringLiteral("\r\n")
           + ParametroGeneral(QStringLiteral("Provincia")) + QStringLiteral("\r\n\r\nTfno: ")
           + ParametroGeneral(QStringLiteral("Telefono")) + QStringLiteral("  FAX: ")
           + ParametroGeneral(QStringLiteral("FAX"));
}

QString TServiciosCorreo::GetTextoEMailEnvioDocs(const QString& Variables)
{
    QString plantilla = ParametroGeneral(QStringLiteral("TextoEMailEnvioDocs"));
    if (plantilla.isEmpty())
        plantilla = QStringLiteral("Adjunto le remitimos Nuestro Documento de $TipoDocumento$ N.$NumeroDocumento$ de "
                                   "Fecha $FechaDocumento$\r\n\r\n$FirmaEmpresa$");
    // The caller's variables go in first. One named FirmaEmpresa therefore takes the place of the
    // default signature, and the signature's own text is never searched for variables.
    QString texto = SustituirVariables(plantilla, Variables);
    // The test saves the signature's queries when the template does not use it.
    if (texto.contains(QLatin1String("$FirmaEmpresa$")))
        texto.replace(QStringLiteral("$FirmaEmpresa$"), GetFirmaTextoEMailPorDefecto());
    // The placeholder goes together with the blank line after it, so no gap is left. A value given
    // for it in Variables has already taken its place above.
    texto.remove(QStringLiteral("$InformacionVerificacionFirma$\r\n\r\n"));
    return texto;
}

TMemoriaAjustesCertificado::TMemoriaAjustesCertificado()
{
    // Only the scope that finds no memory creates it and marks itself as the owner. The pointer is
    // per thread, so a scope must end on the thread where it began, and inner ones before the
    // outer one.
    if (!ajustesCertificadoAbiertos) {
        ajustesCertificadoAbiertos = new TAjustesCertificadoAbiertos;
        propia = true;
    }
}

TMemoriaAjustesCertificado::~TMemoriaAjustesCertificado()
{
    // Back to nullptr, so that later calls read the settings again and the next outermost scope
    // starts empty.
    if (propia) {
        delete ajustesCertificadoAbiertos;
        ajustesCertificadoAbiertos = nullptr;
    }
}

QString TServiciosCorreo::GetTipoUbicacionCertificadoFirmaElectronica()
{
    return AjusteRecordado(TAjusteCertificado::TipoUbicacion, [] {
        return AjusteCertificado(QStringLiteral("TipoUbicacionCertificado"),
                                 QStringLiteral("TipoUbicacionCertificado"));
    });
}

QString TServiciosCorreo::GetHuellaDigitalCertificadoFirmaElectronica()
{
    return AjusteRecordado(TAjusteCertificado::FirmaElectronica, [] {
        // The demo mode is asked before both sources, so it overrides a configured thumbprint. It
        // comes from the general section, not from the user's, and inside a scope "Demo" is kept
        // like any other answer.
        if (TModuloDatos::LeerValorArchivoINI(QString(), QStringLiteral("Configuración"), QStringLiteral("ModoDemo"),
                                              QString())
                .contains(QLatin1String("TicketBAIDemo")))
            return QStringLiteral("Demo");
        return AjusteCertificado(QStringLiteral("CertificadoFirmaElectronica"),
                                 QStringLiteral("HuellaDigitalCertificado"));
    });
}

QString TServiciosCorreo::GetHuellaDigitalCertificadoOrganismoTributario()
{
    return AjusteRecordado(TAjusteCertificado::OrganismoTributario, [] {
        // The INI key and the PARAGENE field have different names for the same setting; each pair
        // must stay with its own TAjusteCertificado value, or the memory would mix up two
        // certificates.
        return AjusteCertificado(QStringLiteral("CertificadoOrganismoTributario"),
                                 QStringLiteral("HuellaDigitalCertifSII"));
    });
}

QString TServiciosCorreo::GetHuellaDigitalCertificadoTransporte()
{
    return AjusteRecordado(TAjusteCertificado::Transporte, [] {
        return AjusteCertificado(QStringLiteral("CertificadoTransporte"), QStringLiteral("HuellaDigitalCertifTrans"));
    });
}

int TServiciosCorreo::GetIndiceCertificadoDigital(const QStringList& ACertificateList, const QString& HuellaDigital,
                                                  const QString& Carpeta)
{
    const fw::services::TAlmacenCertificados almacen =
        Carpeta.isEmpty() ? fw::services::TAlmacenCertificados() : fw::services::TAlmacenCertificados(Carpeta);
    const QString huella = fw::services::TAlmacenCertificados::NormalizarHuella(HuellaDigital);
    const QFileInfo carpeta(almacen.Carpeta());
    // A folder that does not exist passes on to the "not found" answer below. One that exists must
    // be readable and searchable: without that check, the file test would fail and a closed store
    // would look like a missing certificate.
    if (carpeta.exists() && !(carpeta.isDir() && carpeta.isReadable() && carpeta.isExecutable()))
        throw std::runtime_error(
            (kErrorCertificado + QStringLiteral("No se puede abrir el almacén de certificados ") + almacen.Carpeta())
                .toStdString());
    // Not in the store: not found, which is no failure.
    if (huella.isEmpty() || !QFileInfo::exists(QDir(almacen.Carpeta()).filePath(huella + QStringLiteral(".pem"))))
        return -1;
    fw::services::TCertificadoAlmacen certificado;
    QString motivo;
    // The file is known to exist here, so a failed search is a real error and is thrown, not
    // reported as -1.
    if (!almacen.Buscar(huella, certificado, motivo))
        throw std::runtime_error((kErrorCertificado + motivo).toStdString());
    const QSslCertificate ssl(certificado.CertificadoDer, QSsl::Der);
    if (ssl.isNull())
        throw std::runtime_error(
            (kErrorCertificado + QStringLiteral("El certificado no se puede leer.")).toStdString());
    // Qt gives the serial as hexadecimal bytes with colons, so "01:a2:ff" is compared as "01A2FF".
    const QString serie = SerieNormalizada(QString::fromLatin1(ssl.serialNumber()));
    // The whole list is searched for the serial as it stands before the reversed one is tried,
    // here "FFA201". A direct match far down the list thus wins over a reversed match near its
    // start. An empty serial is skipped, since it would match an empty entry of the list.
    for (const QString& s : {serie, SerieInvertida(serie)})
        for (int i = 0; i < ACertificateList.size(); ++i)
            if (!s.isEmpty() && SerieNormalizada(ACertificateList[i]) == s)
                return i;
    return -1;
}

bool TServiciosCorreo::ImportarCertificadoDigital(const QString& Archivo, const QString& Clave, QString& Huella,
                                                  QString& msgError, const QString& Carpeta)
{
    // Cleared first, so that variables used again do not carry the thumbprint or the message of an
    // earlier import.
    Huella.clear();
    msgError.clear();
    const fw::services::TAlmacenCertificados almacen =
        Carpeta.isEmpty() ? fw::services::TAlmacenCertificados() : fw::services::TAlmacenCertificados(Carpeta);
    QString motivo;
    // The password is decrypted only for this call; the message below is built from the store's
    // reason alone.
    if (almacen.ImportarPkcs12(Archivo, DescifrarSecreto(Clave), Huella, motivo))
        return true;
    msgError = kErrorCertificado + motivo;
    return false;
}

QString TServiciosCorreo::GetCodigoPaisISO(const QString& Codigo)
{
    if (!ModuloDatos)
        return Codigo;
    const QString iso =
        ModuloDatos
            ->FilasSentencia(QStringLiteral("SELECT CodigoPaisISO FROM PAIS WHERE Codigo = ? ORDER BY Codigo"),
                             {Codigo}, QStringLiteral("Open,Silencio"))
            .value(0)
            .value(0)
            .toString();
    // A code without a row and a row without an ISO code give the same result: the code as it
    // came.
    return iso.isEmpty() ? Codigo : iso;
}

void TServiciosCorreo::AbrirCorreoElectronico(const QString& Direccion)
{
    // The address is set as the path of the URL and not joined into a text to be parsed, so a "?"
    // in it stays part of the address and does not start mail headers.
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(Direccion.trimmed());
    QDesktopServices::openUrl(url);
}

void TServiciosCorreo::AbrirPaginaWeb(const QString& Direccion)
{
    // A web address typed without its scheme is taken as one; a file, a
    // program or a script is never handed to the desktop from here.
    const QUrl url = QUrl::fromUserInput(Direccion.trimmed());
    // The scheme is checked after parsing because QUrl::fromUserInput adds "http" to a bare host
    // name and turns an absolute file path into a "file" URL. Whatever is not on the list is
    // dropped without a message.
    const QString esquema = url.scheme().toLower();
    if (!url.isValid()
        || (esquema != QLatin1String("http") && esquema != QLatin1String("https")
            && esquema != QLatin1String("mailto")))
        return;
    QDesktopServices::openUrl(url);
}
