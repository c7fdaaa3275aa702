// The sending of documents to the e-document platform: the state of
// earlier sendings in GAIADOC, the receiver's tax id, the document, its
// manifest, the upload and the record (IntercambioGaiaNet.h).
#include "data/SecretosCifrados.h"
#include "edi/gaianet/ClientePlataformaGNE.h"
#include "edi/gaianet/DocumentoGaiaNet.h"
#include "edi/gaianet/DocumentosGaiaNet.h"
#include "edi/gaianet/IntercambioGaiaNet.h"
#include "edi/gaianet/OfertasGaiaNet.h"
#include "edi/module/TMDOdette.h"
#include "helpers/Mensajes.h"
#include "platform/db/DbConnection.h"
#include "platform/services/TbcGNE.h"
#include "purchasing/TMDCompras.h"
#include "sales/TMDFacturacion.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <limits>

namespace TMDOdette {

namespace {

// The platform operator's own identifier, the receiver of the preference
// and party-list messages.
const QString kIdentificadorOperadorGaiaNet = QStringLiteral("ESB00000000");

// One row per kind of document that ComprobarEnvioGaiaNet can send. The row only says where the
// partner's data is found; the generator for each kind is chosen separately by an if chain in that
// method, so a new kind needs a row here, a branch there and a role in RolDocumentoGaiaNet.
struct TClaseDocumentoGaiaNet {
    const char* Tipo;
    const char* SqlCIF; // the receiver's tax id
    const char* SqlSocio; // the partner's code
    const char* Clave; // the partner's format setting
    // Chooses who is asked for the setting named by Clave: the purchasing module for a supplier
    // when true, the invoicing one for a customer when false.
    bool Proveedor;
};

// Both statements of a row take the document number as their single parameter. The invoice gives
// the tax id stored in its own row, while the other kinds take it from the customer or supplier
// record. A request for quotation can have several SOLICTD rows, so both of its statements sort by
// CodigoProveedor and take the first, which keeps the tax id and the partner code on the same
// supplier.
const TClaseDocumentoGaiaNet kClasesGaiaNet[] = {
    {"Pedido", "SELECT P.CIF FROM PEDIDOC D JOIN PROVEEDR P ON D.CodigoProveedor = P.Codigo WHERE D.NumeroPedido = ?",
     "SELECT CodigoProveedor FROM PEDIDOC WHERE NumeroPedido = ?", "FormatoGNEPedido", true},
    {"Albaran", "SELECT C.CIF FROM ALBARAN D JOIN CLIENTE C ON D.CodigoCliente = C.Codigo WHERE D.NumeroAlbaran = ?",
     "SELECT CodigoCliente FROM ALBARAN WHERE NumeroAlbaran = ?", "FormatoGNEAlbaran", false},
    {"Factura", "SELECT D.CIF FROM FACTURA D JOIN CLIENTE C ON D.CodigoCliente = C.Codigo WHERE D.NumeroFactura = ?",
     "SELECT CodigoCliente FROM FACTURA WHERE NumeroFactura = ?", "FormatoGNEFactura", false},
    {"Oferta", "SELECT C.CIF FROM OFERTA D JOIN CLIENTE C ON D.CodigoCliente = C.Codigo WHERE D.NumeroOferta = ?",
     "SELECT CodigoCliente FROM OFERTA WHERE NumeroOferta = ?", "FormatoGNEOferta", false},
    {"SolcOferta",
     "SELECT P.CIF FROM SOLICTD D JOIN PROVEEDR P ON D.CodigoProveedor = P.Codigo WHERE D.NumeroSolicitud = ? "
     "ORDER BY D.CodigoProveedor LIMIT 1",
     "SELECT CodigoProveedor FROM SOLICTD WHERE NumeroSolicitud = ? ORDER BY CodigoProveedor LIMIT 1",
     "FormatoGNESolicitudOferta", true},
};

// Exact, case-sensitive match. The pointer leads into the constant table, so the caller neither
// frees it nor has to worry about its lifetime; an unknown type gives nullptr, which
// ComprobarEnvioGaiaNet checks before using it.
const TClaseDocumentoGaiaNet* ClaseGaiaNet(const QString& Tipo)
{
    for (const TClaseDocumentoGaiaNet& c : kClasesGaiaNet)
        if (Tipo == QLatin1String(c.Tipo))
            return &c;
    return nullptr;
}

// Reads the first column of the result and keeps the first valid value. No row and a failed read
// both give an invalid QVariant, which the callers turn into 0 or an empty text; a caller that
// must tell the two apart passes Leido.
QVariant ValorEnvioGaiaNet(fw::db::TDbConnection& c, const QString& Sentencia, const QVariantList& Valores,
                           bool* Leido = nullptr)
{
    QVariant r;
    const bool ok = c.ReadRows(Sentencia, Valores, 1, [&](const QVariant* v) {
        if (!r.isValid())
            r = v[0];
    });
    if (Leido)
        *Leido = ok;
    return r;
}

// Text as XML character data, and inside an attribute value also the
// double quote.
QString AtributoGaiaNet(const QString& Texto)
{
    QString t = GaiaNet::EscaparXml(Texto);
    t.replace(u'"', QStringLiteral("&quot;"));
    return t;
}

// The key stands inside an attribute and so needs its quotes escaped as well, while the value is
// element content and only needs the plain XML escaping.
QString VariableGaiaNet(const QString& Clave, const QString& Valor)
{
    return QStringLiteral("      <variable key=\"") + AtributoGaiaNet(Clave) + QStringLiteral("\">")
           + GaiaNet::EscaparXml(Valor) + QStringLiteral("</variable>");
}

// The resend code of the PDF mails from the setting's text.
QString TipoReenvioGaiaNet(const QString& Texto)
{
    // The comparison is with the exact Spanish text of the setting, so rewording an option there
    // must be matched here. An empty or unknown text ends in the last return, resending with a
    // warning.
    if (Texto == QLatin1String("Solo notificar al emisor"))
        return QStringLiteral("only_warn");
    if (Texto == QLatin1String("No reenviar y no notificar"))
        return QStringLiteral("none");
    return QStringLiteral("resend_and_warn");
}

// QSaveFile writes to a temporary file and only replaces the target on commit, so a failed or
// short write leaves a previous file of that name as it was. The failure is told to the user here,
// and callers need only look at the result.
bool GuardarCopiaManifiesto(const QString& Ruta, const QByteArray& Bytes)
{
    QSaveFile f(Ruta);
    if (f.open(QIODevice::WriteOnly) && f.write(Bytes) == Bytes.size() && f.commit())
        return true;
    MensajeAviso(QStringLiteral("No ha sido posible grabar el archivo ") + Ruta + QStringLiteral(": ")
                 + f.errorString());
    return false;
}

} // namespace

// Starts from "*" and overwrites it on a match, so a type outside the list keeps the wildcard.
// "Albaran", for example, gives "ASN".
void RolDocumentoGaiaNet(const QString& TipoDocumento, QString& Rol)
{
    static const QPair<const char*, const char*> roles[] = {{"Pedido", "ORDER"},
                                                            {"Albaran", "ASN"},
                                                            {"Factura", "INVOICE"},
                                                            {"Oferta", "QUOTATION"},
                                                            {"SolcOferta", "REQUESTFORQUOTATION"}};
    Rol = QStringLiteral("*");
    for (const auto& [tipo, rol] : roles)
        if (TipoDocumento == QLatin1String(tipo))
            Rol = QLatin1String(rol);
}

// Builds the manifest text for a document that is already saved, then writes two copies of it to
// the platform folder. Manifiesto is emptied first and filled only after both copies are written,
// so on false it is empty and the cause has been shown to the user.
bool GenerarManifiestoGaiaNet(const QString& Protocolo, const QString& Archivo, QString& Manifiesto,
                              const QString& Cultura, const QString& FechaDocumento, const QString& NumeroDocumento,
                              const QString& TipoDocumento, const QString& CIFReceptor)
{
    Manifiesto.clear();
    fw::services::TbcGNE gne;
    // The level follows from the certificate fingerprint setting: a blank one, or one of spaces
    // only, declares the message INSECURE. The sending reads the same setting for its client, so
    // both sides of the exchange depend on one value.
    const QString seguridad = ParametroEDI(QStringLiteral("HuellaDigitalGAIANET")).trimmed().isEmpty()
                                  ? QStringLiteral("INSECURE")
                                  : QStringLiteral("SIGNED_VERIFY");
    const QString uuid = gne.GetUUID();
    // The digest is requested by file path, so the document must be complete on disk before the
    // manifest is built, and must not be changed between this point and the upload.
    const QString md5 = gne.GetMD5(Archivo);
    const QString nombre = QFileInfo(Archivo).fileName();

    QString archivo, receptor, canal, protocolo;
    // For the two operator messages the manifest carries a fixed file name and the operator as
    // receiver, whatever Archivo and CIFReceptor say.
    if (Protocolo == QLatin1String("PREFERENCES")) {
        archivo = QStringLiteral("Preferences.xml");
        receptor = kIdentificadorOperadorGaiaNet;
        canal = protocolo = Protocolo;
    } else if (Protocolo == QLatin1String("BULK_PARTIES")) {
        archivo = QStringLiteral("BulkParties.xml");
        receptor = kIdentificadorOperadorGaiaNet;
        canal = protocolo = Protocolo;
    } else if (Protocolo == QLatin1String("PDF_EMAIL") || Protocolo == QLatin1String("EDI_EDIVERSA")) {
        archivo = nombre;
        receptor = CIFReceptor;
        canal = protocolo = Protocolo;
    } else if (Protocolo == QLatin1String("XMLTLR06a") || Protocolo == QLatin1String("UBL")) {
        // These two protocols travel over the "default" channel and are both declared as UBL20.
        // The test is repeated below where the channels are written, and the two must stay in
        // step: the channel named for the receiver has to be one that the manifest declares.
        archivo = nombre;
        receptor = CIFReceptor;
        canal = QStringLiteral("default");
        protocolo = QStringLiteral("UBL20");
    } else {
        canal = protocolo = Protocolo;
    }
    const QString emisor = GrabacionEDI::EmpresaEDI().Texto(QStringLiteral("CIF")).trimmed();

    // The whole manifest is a single line; the runs of spaces are literal text, not indentation
    // after a line break. Every value that comes from data or settings passes through one of the
    // two escaping helpers, so an ampersand in a file name cannot break the XML.
    QString m = QStringLiteral("<?xml version=\"1.0\"?><gneManifest version=\"1.0\">  <message>");
    m += QStringLiteral("    <filename>") + GaiaNet::EscaparXml(archivo) + QStringLiteral("</filename>");
    m += QStringLiteral("    <iteration number=\"1\"/>");
    m += QStringLiteral("    <uuid>") + GaiaNet::EscaparXml(uuid) + QStringLiteral("</uuid>");
    m += QStringLiteral("    <md5>") + GaiaNet::EscaparXml(md5) + QStringLiteral("</md5>");
    m += QStringLiteral("    <protocol>") + GaiaNet::EscaparXml(protocolo) + QStringLiteral("</protocol>");
    m += QStringLiteral("    <party role=\"sender\" identifier=\"") + AtributoGaiaNet(emisor)
         + QStringLiteral("\" channel=\"default\" />");
    m += QStringLiteral("    <party role=\"receiver\" identifier=\"") + AtributoGaiaNet(receptor)
         + QStringLiteral("\" channel=\"") + AtributoGaiaNet(canal) + QStringLiteral("\" />");
    m += QStringLiteral("    <security level=\"") + seguridad + QStringLiteral("\" />");
    m += QStringLiteral("  </message>  <channels>");
    if (Protocolo == QLatin1String("XMLTLR06a") || Protocolo == QLatin1String("UBL")) {
        QString rol;
        // The role tells the platform what kind of document the UBL file is, for example INVOICE
        // for "Factura".
        RolDocumentoGaiaNet(TipoDocumento, rol);
        m += QStringLiteral("    <channel name=\"default\">") + VariableGaiaNet(QStringLiteral("role"), rol)
             + QStringLiteral("    </channel>");
    } else {
        // The sender always uses the "default" channel, so it is declared here even though it has
        // no variables; the receiver's channel follows with its own.
        m += QStringLiteral("    <channel name=\"default\"></channel>");
        m += QStringLiteral("    <channel name=\"") + AtributoGaiaNet(canal) + QStringLiteral("\">");
        if (Protocolo == QLatin1String("PDF_EMAIL")) {
            // toInt gives 0 for a blank or non-numeric setting, and the test below replaces 0 and
            // negative values by 5. A setting of "10" is sent as 10, one of "-3" or "" as 5.
            const int dias = ParametroEDI(QStringLiteral("DiasReenvioGAIANET")).toInt();
            m += VariableGaiaNet(QStringLiteral("pdf_mail.template"),
                                 ParametroEDI(QStringLiteral("FormatoEnvioGAIANET")) == QLatin1String("PDF Adjunto")
                                     ? QStringLiteral("2")
                                     : QStringLiteral("1"));
            m += VariableGaiaNet(QStringLiteral("pdf_mail.resend_days"),
                                 dias > 0 ? QString::number(dias) : QStringLiteral("5"));
            m += VariableGaiaNet(QStringLiteral("pdf_mail.resend_type"),
                                 TipoReenvioGaiaNet(ParametroEDI(QStringLiteral("TipoReenvioGAIANET")).trimmed()));
            m += VariableGaiaNet(QStringLiteral("pdf_mail.skip_footer"),
                                 ParametroEDI(QStringLiteral("EnlacesPieEMailGAIANET")) == QLatin1String("SI")
                                     ? QStringLiteral("2")
                                     : QStringLiteral("1"));
            // The variable is left out altogether when no culture is given, instead of being sent
            // empty.
            if (!Cultura.isEmpty())
                m += VariableGaiaNet(QStringLiteral("culture"), Cultura);
            m += VariableGaiaNet(QStringLiteral("TipoDocumento"), TipoDocumento);
            m += VariableGaiaNet(QStringLiteral("NumeroDocumento"), NumeroDocumento);
            m += VariableGaiaNet(QStringLiteral("FechaDocumento"), FechaDocumento);
        } else if (Protocolo == QLatin1String("EDI_EDIVERSA")) {
            m += VariableGaiaNet(QStringLiteral("role"), QStringLiteral("EDI"));
        }
        m += QStringLiteral("    </channel>");
    }
    m += QStringLiteral("  </channels>  <updates>  </updates></gneManifest>");

    // The copies, the same bytes that are sent, and a CR LF.
    const QString carpeta = GaiaNet::CarpetaGaiaNet();
    const QDateTime ahora = QDateTime::currentDateTime();
    // The stamp gives the copy that is kept, such as Manifest-2024-05-07-143000.xml, while
    // Manifest.xml is overwritten each time and so holds the latest manifest.
    const QString sello = ahora.toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
    const QByteArray bytes = m.toUtf8() + "\r\n";
    // The second copy is tried only if the first was written. Either failure stops the sending, so
    // nothing is uploaded without its manifest on record.
    if (!GuardarCopiaManifiesto(QDir(carpeta).filePath(QStringLiteral("Manifest-") + sello + QStringLiteral(".xml")),
                                bytes)
        || !GuardarCopiaManifiesto(QDir(carpeta).filePath(QStringLiteral("Manifest.xml")), bytes))
        return false;
    Manifiesto = m;
    return true;
}

// Uploads with the access data of the EDI parameters and shows no message itself; the reason for a
// failure comes back in msgError. 0 stands for failure, otherwise the result is the platform's
// identifier for the document.
int EnviarDocumentoGaiaNetSilencioso(const QString& Archivo, const QString& Manifiesto, QString& msgError)
{
    GaiaNet::TClientePlataformaGNE cliente;
    cliente.Url = ParametroEDI(QStringLiteral("UrlGAIANET"));
    cliente.Usuario = ParametroEDI(QStringLiteral("CodigoUsuarioGAIANET"));
    // The password is stored encrypted, so it has to be read through this method and not straight
    // from the parameter as the user code is.
    cliente.Clave = LeerClaveAccesoGaiaNet();
    cliente.HuellaDigital = ParametroEDI(QStringLiteral("HuellaDigitalGAIANET"));
    qlonglong numero = 0;
    if (!cliente.EnviarDocumentoGNE(Archivo, Manifiesto, numero, msgError))
        return 0;
    // The platform's number is 64 bits wide but is returned and recorded as an int. A larger one,
    // such as 2147483648, would be cut to a wrong identifier by the cast, so it is reported as an
    // error instead.
    if (numero > std::numeric_limits<int>::max()) {
        msgError = QStringLiteral("Error: El identificador ") + QString::number(numero)
                   + QStringLiteral(" de la plataforma no es válido.");
        return 0;
    }
    return int(numero);
}

// The same sending for interactive use: a 0 from the silent variant is turned into a warning with
// its reason and the file's path, so callers need not report it again.
int EnviarDocumentoGaiaNet(const QString& Archivo, const QString& Manifiesto)
{
    QString error;
    const int id = EnviarDocumentoGaiaNetSilencioso(Archivo, Manifiesto, error);
    if (id == 0)
        MensajeAviso(error + QStringLiteral("\r\nNo ha sido posible enviar el documento Gaia Net ") + Archivo
                     + QStringLiteral("."));
    return id;
}

// Only the encrypted text reaches the database. Encryption runs before the update, so if it
// throws, the stored password stays as it was and false is returned.
bool GuardarClaveAccesoGaiaNet(const QString& Clave)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return false;
    QString cifrada;
    try {
        cifrada = CifrarSecreto(Clave);
    } catch (const std::exception&) {
        MensajeAviso(QStringLiteral("No ha sido posible cifrar la clave de acceso de Gaia Net."));
        return false;
    }
    return c->Exec(QStringLiteral("UPDATE PARAODET SET ClaveAccesoGAIANET = ? WHERE IdRegistro = 1"), {cifrada}).Ok();
}

QString LeerClaveAccesoGaiaNet()
{
    return DescifrarSecreto(ParametroEDI(QStringLiteral("ClaveAccesoGAIANET")));
}

// For display only: it shows whether a password is set without decrypting it. The mask is not the
// password, so a form must not pass it back to GuardarClaveAccesoGaiaNet as if it had been typed.
QString MostrarClaveAccesoGaiaNet()
{
    return ParametroEDI(QStringLiteral("ClaveAccesoGAIANET")).isEmpty() ? QString() : kSecretoEnmascarado;
}

// Runs the whole sending in order: earlier state, receiver, format, document, manifest, upload,
// record. Resultado receives only error texts. It also stays empty when the type is unknown, the
// user declines to resend, or the manifest or upload fails after its own message, so an empty
// Resultado does not prove that the document was sent.
void ComprobarEnvioGaiaNet(const QString& TipoDocumento, int NumeroDocumento, QString& Resultado,
                           const QString& Formato, int IdDocumentoGNET)
{
    Resultado.clear();
    const TClaseDocumentoGaiaNet* clase = ClaseGaiaNet(TipoDocumento);
    fw::db::TDbConnection* c = Conexion();
    if (!clase || !c)
        return;
    const QString K = TipoDocumento;
    const QString N = QString::number(NumeroDocumento);
    // Identifier of the earlier sending that this one replaces. 0 means that none is known yet; if
    // it is still 0 at the end, no older row is closed.
    int I = IdDocumentoGNET;

    // The recorded state: of the sending named, or of the latest one.
    bool leido = true;
    const QString columnas = QStringLiteral("SELECT SuperEstadoGNET, EstadoGNET FROM GAIADOC ");
    QString S;
    // Joins both state columns of the first row with a hyphen, so OPEN and NEW give "OPEN-NEW".
    // Even a row with blank states gives "-", and therefore an empty S means that there is no
    // earlier sending.
    const auto leer = [&](const QString& Sentencia, const QVariantList& Valores) {
        bool hay = false;
        leido = c->ReadRows(Sentencia, Valores, 2, [&](const QVariant* v) {
            if (!hay)
                S = v[0].toString().trimmed() + u'-' + v[1].toString().trimmed();
            hay = true;
        });
    };
    if (I != 0)
        leer(columnas + QStringLiteral("WHERE IdDocumentoGNET = ?"), {I});
    else
        leer(columnas
                 + QStringLiteral(
                     "WHERE TipoDocumento = ? AND NumeroDocumento = ? ORDER BY IdDocumentoGNET DESC LIMIT 1"),
             {K, NumeroDocumento});
    // A failed read must not look like a document never sent. The "?" is neither empty nor
    // OPEN-NEW, so it ends in the refusal below.
    if (!leido)
        S = QStringLiteral("?");
    if (!S.isEmpty()) {
        // Only a sending still in OPEN-NEW may be replaced. The user is asked when the caller
        // named no sending; a caller that passes an identifier is taken to have decided already,
        // and goes on without the question.
        if (S == QLatin1String("OPEN-NEW") && I == 0) {
            QString respuesta;
            MensajeConfirmacion(QStringLiteral("El documento de ") + K + QStringLiteral(" N.") + N
                                    + QStringLiteral(" ya ha sido enviado anteriormente. ")
                                    + QStringLiteral("¿Desea reenviarlo y sustituirlo por el envío anterior?"),
                                QStringLiteral("NO"), respuesta);
            if (respuesta != QLatin1String("SI"))
                return;
            // The highest identifier is the same row whose state was read above. It is kept so
            // that this row can be closed once the new sending is recorded.
            I = ValorEnvioGaiaNet(*c,
                                  QStringLiteral("SELECT MAX(IdDocumentoGNET) FROM GAIADOC WHERE TipoDocumento = ? AND "
                                                 "NumeroDocumento = ?"),
                                  {K, NumeroDocumento})
                    .toInt();
            if (I == 0) {
                Resultado = QStringLiteral("Error: No ha sido posible reenviar el documento de ") + K
                            + QStringLiteral(" N.") + N + QStringLiteral(" porque no tiene identificador Gaia Net.");
                return;
            }
        } else if (S != QLatin1String("OPEN-NEW")) {
            Resultado =
                QStringLiteral("Error: El documento de ") + K + QStringLiteral(" N.") + N
                + QStringLiteral(" ya ha sido enviado ")
                + QStringLiteral("y no es posible su reenvío debido a su estado actual en la plataforma Gaia Net.");
            return;
        }
    }

    // The receiver's tax id.
    const QString cif = ValorEnvioGaiaNet(*c, QLatin1String(clase->SqlCIF), {NumeroDocumento}).toString().trimmed();
    // A missing document, a failed read and a blank column all arrive here as an empty text.
    // Stopping at this point means that no file is generated for a receiver without a usable tax
    // id.
    if (!TMDFacturacion::EsCodigoSinSeparadores(cif)) {
        Resultado = QStringLiteral("Error: El destinatario del documento de ") + K + QStringLiteral(" N.") + N
                    + QStringLiteral(" no tiene el CIF definido o es incorrecto.");
        return;
    }

    // The partner's own format.
    QString F = Formato;
    // A format given by the caller wins. Otherwise the partner's setting is looked up, and F stays
    // empty if the document has no partner code or the purchasing module is not loaded, which
    // selects the platform's own layout.
    if (F.isEmpty()) {
        const int socio = ValorEnvioGaiaNet(*c, QLatin1String(clase->SqlSocio), {NumeroDocumento}).toInt();
        if (socio != 0) {
            if (clase->Proveedor) {
                if (MDCompras)
                    F = MDCompras->GetValorInstruccionProveedor(socio, QLatin1String(clase->Clave));
            } else {
                F = TMDFacturacion::GetValorInstruccionCliente(socio, QLatin1String(clase->Clave));
            }
        }
    }
    const bool ubl = F == QLatin1String("UBL");

    // The document.
    QString archivo;
    // The last branch can only be "SolcOferta", because the table lookup at the top has already
    // rejected types that are not in it.
    if (K == QLatin1String("Pedido"))
        GenerarPedidoGaiaNet(NumeroDocumento, archivo);
    else if (K == QLatin1String("Albaran") && ubl)
        GenerarAlbaranUBLGaiaNet(NumeroDocumento, archivo);
    else if (K == QLatin1String("Albaran"))
        GenerarAlbaranGaiaNet(NumeroDocumento, archivo);
    else if (K == QLatin1String("Factura"))
        GenerarFacturaGaiaNet(NumeroDocumento, archivo);
    else if (K == QLatin1String("Oferta"))
        GenerarOfertaGaiaNet(NumeroDocumento, archivo);
    else
        GenerarSolicitudOfertaGaiaNet(NumeroDocumento, archivo);
    // A generator can answer with an error text in place of a path. That text is shown directly,
    // while an empty path is reported through Resultado.
    if (archivo.startsWith(QLatin1String("Error:"))) {
        MensajeAviso(archivo);
        return;
    }
    if (archivo.isEmpty()) {
        Resultado = QStringLiteral("Error: No ha sido posible generar el documento de ") + K + QStringLiteral(" N.") + N
                    + QStringLiteral(" en formato xml.");
        return;
    }

    // Manifest and upload.
    QString manifiesto;
    if (!GenerarManifiestoGaiaNet(ubl ? QStringLiteral("UBL") : QStringLiteral("XMLTLR"), archivo, manifiesto,
                                  QString(), QString(), N, K, cif))
        return;
    const int id = EnviarDocumentoGaiaNet(archivo, manifiesto);
    if (id == 0)
        return;

    // The record of the sending and the end of the one it replaces, together.
    const QString fallo =
        QStringLiteral("Error: Se ha producido un error al insertar el documento de ") + K + QStringLiteral(" N.") + N;
    // The upload is already done here and is not part of the transaction, which only keeps the two
    // GAIADOC changes together: the new row is never stored with the replaced one still open.
    if (!c->BeginTransaction()) {
        Resultado = fallo;
        return;
    }
    const fw::db::TDbResult alta =
        c->Exec(QStringLiteral("INSERT INTO GAIADOC (TipoDocumento, NumeroDocumento, SuperEstadoGNET, EstadoGNET, "
                               "IdDocumentoGNET) VALUES (?, ?, 'OPEN', 'NEW', ?)"),
                {K, NumeroDocumento, id});
    if (!alta.Ok()) {
        c->Rollback();
        Resultado = fallo;
        return;
    }
    // With I = 41 and a new identifier 57, row 57 is inserted as OPEN/NEW and row 41 becomes
    // CLOSED/MODIFIED, so the next check finds 57 as the latest sending.
    if (I != 0) {
        const fw::db::TDbResult cambio = c->Exec(
            QStringLiteral(
                "UPDATE GAIADOC SET SuperEstadoGNET = 'CLOSED', EstadoGNET = 'MODIFIED' WHERE IdDocumentoGNET = ?"),
            {I});
        if (!cambio.Ok()) {
            c->Rollback();
            Resultado =
                QStringLiteral("Error: Se ha producido un error en la actualización del estado del documento de ") + K
                + QStringLiteral(" N.") + N + QStringLiteral("\r\n") + cambio.Error.Text;
            return;
        }
    }
    if (!c->Commit()) {
        c->Rollback();
        Resultado = fallo;
    }
}

} // namespace TMDOdette
