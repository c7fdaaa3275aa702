// The sending of documents to the e-document platform: the manifests byte
// for byte, the loopback platform's view of an upload (method, path,
// authorization, both parts, the manifest's digest of the document), the
// states recorded in GAIADOC, the refusals, and the access key kept
// encrypted.
#include "tests/edi/PlataformaGaiaNetFixture.h"

#include "common/services/PlataformaDocumentos.h"
#include "data/SecretosCifrados.h"

#include <QRegularExpression>

namespace {

// Adds two helpers to the platform fixture so that the tests can compare whole texts: the recorded
// sendings as a single string, and a manifest whose only random part has been replaced by a fixed
// letter.
class IntercambioGaiaNetTest : public PlataformaGaiaNetTest {
protected:
    // Columns are joined by "|" and rows by ";", as in
    // "41|Pedido|1234|CLOSED|MODIFIED;42|Pedido|1234|OPEN|NEW". An empty table gives an empty
    // string.
    QString Filas()
    {
        // The class name is required: this method hides the base's Filas, so an unqualified call
        // would find only the version without arguments and not compile. The ORDER BY fixes the
        // row order, which SQL otherwise leaves open.
        return EdiTest::Filas(QStringLiteral("SELECT IdDocumentoGNET, TipoDocumento, NumeroDocumento, SuperEstadoGNET, "
                                             "EstadoGNET FROM GAIADOC ORDER BY IdDocumentoGNET"));
    }
    // The manifest of a file with the random identifier put in place.
    QString Manifiesto(const QString& Protocolo, const QString& Archivo, const QString& Cultura = QString(),
                       const QString& Fecha = QString(), const QString& Numero = QString(),
                       const QString& Tipo = QString(), const QString& Receptor = QString())
    {
        QString m;
        // EXPECT rather than ASSERT, because the ASSERT macros return without a value and cannot
        // be used in a function that returns a QString.
        EXPECT_TRUE(TMDOdette::GenerarManifiestoGaiaNet(Protocolo, Archivo, m, Cultura, Fecha, Numero, Tipo, Receptor));
        // Accepts exactly 36 lower-case hexadecimal digits and hyphens. An identifier in braces or
        // capitals would not match, would stay in the text and would make the caller's comparison
        // fail as well.
        static const QRegularExpression uuid(QStringLiteral("<uuid>[0-9a-f-]{36}</uuid>"));
        EXPECT_TRUE(uuid.match(m).hasMatch()) << m.toStdString();
        return QString(m).replace(uuid, QStringLiteral("<uuid>U</uuid>"));
    }
};

TEST_F(IntercambioGaiaNetTest, ManifestsAreOneLineByteForByteForEachProtocol)
{
    // The "&" in the name must reach the manifest as "&amp;", while the digest is taken from the
    // file's content and does not depend on the name.
    const QString archivo = Archivo(QStringLiteral("P&Q.xml"), "<x/>");
    const QString md5 = Md5("<x/>");
    const QString cabeza =
        QStringLiteral("<?xml version=\"1.0\"?><gneManifest version=\"1.0\">  <message>    <filename>");
    // Builds the expected text up to the opened channels element; each caller appends its channels
    // and then pie, which closes it. The runs of blanks between elements are part of the
    // comparison.
    const auto mensaje = [&](const QString& Nombre, const QString& Protocolo, const QString& Receptor,
                             const QString& Canal, const QString& Seguridad = QStringLiteral("INSECURE")) {
        return cabeza + Nombre + QStringLiteral("</filename>    <iteration number=\"1\"/>    <uuid>U</uuid>    <md5>")
               + md5 + QStringLiteral("</md5>    <protocol>") + Protocolo
               + QStringLiteral("</protocol>    <party role=\"sender\" identifier=\"A11111111\" channel=\"default\" />"
                                "    <party role=\"receiver\" identifier=\"")
               + Receptor + QStringLiteral("\" channel=\"") + Canal + QStringLiteral("\" />    <security level=\"")
               + Seguridad + QStringLiteral("\" />  </message>  <channels>");
    };
    const QString pie = QStringLiteral("  </channels>  <updates>  </updates></gneManifest>");
    // The empty default channel has no blanks before its closing tag, unlike the channels built
    // below, so it cannot be put together in the same way.
    const QString vacio = QStringLiteral("    <channel name=\"default\"></channel>");
    const auto variable = [](const char* Clave, const QString& Valor) {
        return QStringLiteral("      <variable key=\"") + QLatin1String(Clave) + QStringLiteral("\">") + Valor
               + QStringLiteral("</variable>");
    };

    // UBL is written as protocol UBL20 and puts its role in the default channel itself, so vacio
    // is not expected here. The "&" of the receiver is escaped like that of the file name.
    EXPECT_EQ(Manifiesto(QStringLiteral("UBL"), archivo, {}, {}, QStringLiteral("7"), QStringLiteral("Oferta"),
                         QStringLiteral("B&7")),
              mensaje(QStringLiteral("P&amp;Q.xml"), QStringLiteral("UBL20"), QStringLiteral("B&amp;7"),
                      QStringLiteral("default"))
                  + QStringLiteral("    <channel name=\"default\">") + variable("role", QStringLiteral("QUOTATION"))
                  + QStringLiteral("    </channel>") + pie);
    // For XMLTLR the file name and the receiver stay blank although both are passed in, and its
    // channel carries no role even though a document type is given.
    EXPECT_EQ(Manifiesto(QStringLiteral("XMLTLR"), archivo, {}, {}, QStringLiteral("7"), QStringLiteral("Albaran"),
                         QStringLiteral("B77777777")),
              mensaje(QString(), QStringLiteral("XMLTLR"), QString(), QStringLiteral("XMLTLR")) + vacio
                  + QStringLiteral("    <channel name=\"XMLTLR\">    </channel>") + pie);
    // The role is the fixed word EDI; no document type is passed from which it could be derived.
    EXPECT_EQ(Manifiesto(QStringLiteral("EDI_EDIVERSA"), archivo, {}, {}, {}, {}, QStringLiteral("B77777777")),
              mensaje(QStringLiteral("P&amp;Q.xml"), QStringLiteral("EDI_EDIVERSA"), QStringLiteral("B77777777"),
                      QStringLiteral("EDI_EDIVERSA"))
                  + vacio + QStringLiteral("    <channel name=\"EDI_EDIVERSA\">")
                  + variable("role", QStringLiteral("EDI")) + QStringLiteral("    </channel>") + pie);
    // The PDF mail: resend days 5 when the setting is 0, the setting when
    // above; the thumbprint makes the message signed.
    for (const int dias : {0, 10}) {
        // The settings are written before each manifest and take effect on the next call. The
        // worded ones come out as codes: "PDF Adjunto" as template 2, "Solo notificar al emisor"
        // as only_warn, and "SI" for the footer links as skip_footer 2.
        Sql(QStringLiteral("UPDATE PARAODET SET DiasReenvioGAIANET = ?, FormatoEnvioGAIANET = 'PDF Adjunto', "
                           "TipoReenvioGAIANET = 'Solo notificar al emisor', EnlacesPieEMailGAIANET = 'SI', "
                           "HuellaDigitalGAIANET = 'AB' WHERE IdRegistro = 1"),
            {dias});
        // Culture, type, number and date pass through unchanged as variables, the date in
        // day/month/year form. The order of the variables counts, since the whole text is
        // compared.
        EXPECT_EQ(Manifiesto(QStringLiteral("PDF_EMAIL"), archivo, QStringLiteral("ES"), QStringLiteral("31/03/2026"),
                             QStringLiteral("15"), QStringLiteral("Factura"), QStringLiteral("B77777777")),
                  mensaje(QStringLiteral("P&amp;Q.xml"), QStringLiteral("PDF_EMAIL"), QStringLiteral("B77777777"),
                          QStringLiteral("PDF_EMAIL"), QStringLiteral("SIGNED_VERIFY"))
                      + vacio + QStringLiteral("    <channel name=\"PDF_EMAIL\">")
                      + variable("pdf_mail.template", QStringLiteral("2"))
                      + variable("pdf_mail.resend_days", dias == 0 ? QStringLiteral("5") : QStringLiteral("10"))
                      + variable("pdf_mail.resend_type", QStringLiteral("only_warn"))
                      + variable("pdf_mail.skip_footer", QStringLiteral("2"))
                      + variable("culture", QStringLiteral("ES")) + variable("TipoDocumento", QStringLiteral("Factura"))
                      + variable("NumeroDocumento", QStringLiteral("15"))
                      + variable("FechaDocumento", QStringLiteral("31/03/2026")) + QStringLiteral("    </channel>")
                      + pie)
            << dias;
    }
    // The copies: the last manifest, a CR LF after it, well-formed.
    const QByteArray copia = Leer(Carpeta(QStringLiteral("Manifest.xml")));
    EXPECT_TRUE(copia.endsWith("</gneManifest>\r\n"));
    // The single line feed is the one at the end, so the manifest has none inside. It also shows
    // that the copy is overwritten and not appended to: five manifests have been generated by this
    // point.
    EXPECT_EQ(copia.count('\n'), 1);
    // With --noout the document is not echoed, so an empty result means that the parser had
    // nothing to report.
    EXPECT_EQ(Xmllint({QStringLiteral("--noout"), QStringLiteral("--nonet"), Carpeta(QStringLiteral("Manifest.xml"))}),
              QString());
    // Besides Manifest.xml, which holds just the latest, copies with a suffix in their name remain
    // in the folder.
    EXPECT_FALSE(QDir(Ruta(QStringLiteral("gaianet"))).entryList({QStringLiteral("Manifest-*.xml")}).isEmpty());
    const struct {
        const char* Tipo;
        // The last row shows that kinds are matched by exact case: "pedido" is not taken for
        // "Pedido" and gets the "*" role.
        const char* Rol;
    } roles[] = {{"Pedido", "ORDER"},
                 {"Albaran", "ASN"},
                 {"Factura", "INVOICE"},
                 {"Oferta", "QUOTATION"},
                 {"SolcOferta", "REQUESTFORQUOTATION"},
                 {"pedido", "*"}};
    // Declared outside the loop, so a call that left it untouched would show the previous row's
    // role and fail, for instance REQUESTFORQUOTATION where "*" is expected.
    QString rol;
    for (const auto& r : roles) {
        TMDOdette::RolDocumentoGaiaNet(QLatin1String(r.Tipo), rol);
        EXPECT_EQ(rol, QLatin1String(r.Rol)) << r.Tipo;
    }
}

TEST_F(IntercambioGaiaNetTest, TheFirstSendingUploadsBothPartsAndRecordsOpenNew)
{
    // An empty result is not proof of a sending: a declined resend, an ignored kind and a platform
    // failure return it too. Hence the checks of the table and of the requests received.
    EXPECT_EQ(Enviar(QStringLiteral("Pedido"), 1234), QString());
    EXPECT_EQ(Filas(), QStringLiteral("41|Pedido|1234|OPEN|NEW"));
    // Kept in a local because p refers to an element of this list until the end of the test.
    const auto peticiones = servidor->Peticiones();
    ASSERT_EQ(peticiones.size(), 1);
    const fwtest::TPeticionHTTPPrueba& p = peticiones.first();
    EXPECT_EQ(p.Metodo, QByteArray("POST"));
    EXPECT_EQ(p.Ruta, QByteArray("/gne/documentos"));
    // Basic authorization is the Base64 of "user:key", so the key must be deciphered from its
    // stored form before the request is made.
    EXPECT_EQ(p.Cabecera("Authorization"), "Basic " + QByteArray("usuario:s3cr&to").toBase64());
    EXPECT_EQ(p.NombresCampos(), (QList<QByteArray>{"manifest", "document"}));
    QByteArray manifiesto, documento;
    ASSERT_TRUE(p.CampoFormulario("manifest", &manifiesto));
    ASSERT_TRUE(p.CampoFormulario("document", &documento));
    // The manifest sent is the one kept, byte for byte; its digest is the
    // document's, which is the file written.
    EXPECT_EQ(manifiesto + "\r\n", Leer(Carpeta(QStringLiteral("Manifest.xml"))));
    // The order number is padded to eight digits in the file name: 1234 gives Ppr00001234.xml.
    EXPECT_EQ(documento, Leer(Carpeta(QStringLiteral("Ppr00001234.xml"))));
    EXPECT_TRUE(manifiesto.contains("<md5>" + Md5(documento).toLatin1() + "</md5>"));
    // The order goes out through XMLTLR, which leaves file name and receiver blank. The receiver's
    // tax id is still checked before sending, as the refusals test shows.
    EXPECT_TRUE(manifiesto.contains("<filename></filename>"));
    EXPECT_TRUE(manifiesto.contains("<party role=\"receiver\" identifier=\"\" channel=\"XMLTLR\" />"));
    // The key is kept encrypted and shown masked.
    const QString guardada = TMDOdette::ParametroEDI(QStringLiteral("ClaveAccesoGAIANET"));
    EXPECT_TRUE(EsSecretoCifrado(guardada));
    EXPECT_FALSE(guardada.contains(QLatin1String("s3cr")));
    EXPECT_EQ(TMDOdette::MostrarClaveAccesoGaiaNet(), kSecretoEnmascarado);
}

TEST_F(IntercambioGaiaNetTest, AResendOnSiReplacesTheOpenSendingAndNoLeavesAllAsItWas)
{
    ASSERT_EQ(Enviar(QStringLiteral("Pedido"), 1234), QString());
    // The answer must be prepared before the call that asks the question. "NO" is not an error:
    // the result is empty, no second request is made and the row keeps its state.
    Responder({QStringLiteral("NO")});
    EXPECT_EQ(Enviar(QStringLiteral("Pedido"), 1234), QString());
    EXPECT_TRUE(Mostrado(QStringLiteral("El documento de Pedido N.1234 ya ha sido enviado anteriormente. "
                                        "¿Desea reenviarlo y sustituirlo por el envío anterior?")));
    EXPECT_EQ(servidor->Peticiones().size(), 1);
    EXPECT_EQ(Filas(), QStringLiteral("41|Pedido|1234|OPEN|NEW"));
    Responder({QStringLiteral("SI")});
    EXPECT_EQ(Enviar(QStringLiteral("Pedido"), 1234), QString());
    EXPECT_EQ(servidor->Peticiones().size(), 2);
    // The replaced sending is not deleted: row 41 is closed as MODIFIED and the new upload gets a
    // row of its own, so one document can have several rows.
    EXPECT_EQ(Filas(), QStringLiteral("41|Pedido|1234|CLOSED|MODIFIED;42|Pedido|1234|OPEN|NEW"));
    // A state reached on the platform refuses the sending, whatever older
    // rows say.
    Sql(QStringLiteral(
        "UPDATE GAIADOC SET SuperEstadoGNET = 'CLOSED', EstadoGNET = 'DELIVERED' WHERE IdDocumentoGNET = 42"));
    // Row 41, CLOSED and MODIFIED, did not stand in the way; the newest row, 42, decides. This
    // refusal comes back as the returned text, and the request count stays at 2.
    EXPECT_EQ(
        Enviar(QStringLiteral("Pedido"), 1234),
        QStringLiteral("Error: El documento de Pedido N.1234 ya ha sido enviado y no es posible su reenvío debido "
                       "a su estado actual en la plataforma Gaia Net."));
    EXPECT_EQ(servidor->Peticiones().size(), 2);
}

TEST_F(IntercambioGaiaNetTest, RefusalsAndFailuresRecordNothing)
{
    // Receiver tax ids: 8 characters, separators.
    const struct {
        // Serves as the order number too, so each case has a supplier and an order of its own.
        int Proveedor;
        // A tax id of nine characters such as B77777777 is accepted elsewhere. The first case is
        // one short; the others would have nine without their separator, which shows that
        // separators are not stripped before the check.
        const char* CIF;
    } cifs[] = {{41, "B1234567"}, {42, "B-12345678"}, {43, "B.12345678"}, {44, "B 12345678"}, {45, "B/12345678"}};
    for (const auto& x : cifs) {
        Proveedor(x.Proveedor, QLatin1String(x.CIF));
        PedidoCompra(x.Proveedor, x.Proveedor);
        EXPECT_EQ(Enviar(QStringLiteral("Pedido"), x.Proveedor),
                  QStringLiteral("Error: El destinatario del documento de Pedido N.%1 no tiene el CIF definido o es "
                                 "incorrecto.")
                      .arg(x.Proveedor))
            << x.CIF;
    }
    // Another kind, or the kind in other case, does nothing.
    EXPECT_EQ(Enviar(QStringLiteral("pedido"), 1234), QString());
    EXPECT_EQ(Enviar(QStringLiteral("Presupuesto"), 1234), QString());
    // Covers the five refused tax ids and the two ignored kinds: all seven calls end before
    // anything is uploaded.
    EXPECT_TRUE(servidor->Peticiones().isEmpty());
    // The platform's failure is told and nothing is recorded.
    codigo = 500;
    Responder({});
    // Unlike the refusals above, a failure of the platform is shown as messages and the result
    // stays empty. The request did go out, so the count is 1 while the table remains empty.
    EXPECT_EQ(Enviar(QStringLiteral("Pedido"), 1234), QString());
    EXPECT_TRUE(Mostrado(QStringLiteral("Error: 500 fallo interno")));
    EXPECT_TRUE(Mostrado(QStringLiteral("No ha sido posible enviar el documento Gaia Net ")));
    EXPECT_EQ(servidor->Peticiones().size(), 1);
    EXPECT_EQ(Filas(), QString());
    // The key never travels into the messages.
    for (const QString& m : Mostrados())
        EXPECT_FALSE(m.contains(QLatin1String("s3cr"))) << m.toStdString();
}

TEST_F(IntercambioGaiaNetTest, TheMailChannelSendsThePdfThroughTheProgramsHandOver)
{
    const std::unique_ptr<IPlataformaDocumentos> plataforma = TMDOdette::CrearPlataformaDocumentosEDI();
    ASSERT_TRUE(plataforma->CanalEMailDisponible());
    EXPECT_TRUE(plataforma->ServicioConfigurado(C()));
    TEnvioArchivoPlataforma envio;
    // The content need not be a complete PDF: it is uploaded as it stands and compared byte for
    // byte below.
    envio.Archivo = Archivo(QStringLiteral("Factura15.pdf"), "%PDF-1.4 prueba");
    envio.Cultura = QStringLiteral("ES");
    envio.FechaDocumento = QStringLiteral("31/03/2026");
    envio.NumeroDocumento = QStringLiteral("15");
    envio.TipoDocumento = QStringLiteral("Factura");
    envio.Receptor = QStringLiteral("B77777777");
    QString motivo;
    // Success returns the platform's document number and leaves motivo empty; failure returns 0
    // with the reason in motivo, as the 401 below shows. The caller is told through these values,
    // so both must be looked at.
    EXPECT_EQ(plataforma->EnviarArchivoEMail(envio, motivo), 41);
    EXPECT_EQ(motivo, QString());
    QByteArray manifiesto, documento;
    ASSERT_TRUE(servidor->Peticiones().first().CampoFormulario("manifest", &manifiesto));
    ASSERT_TRUE(servidor->Peticiones().first().CampoFormulario("document", &documento));
    EXPECT_EQ(documento, QByteArray("%PDF-1.4 prueba"));
    EXPECT_TRUE(manifiesto.contains("<protocol>PDF_EMAIL</protocol>"));
    EXPECT_TRUE(manifiesto.contains("<variable key=\"NumeroDocumento\">15</variable>"));
    codigo = 401;
    EXPECT_EQ(plataforma->EnviarArchivoEMail(envio, motivo), 0);
    EXPECT_TRUE(motivo.startsWith(QLatin1String("Error: 401 "))) << motivo.toStdString();
}

} // namespace
