// The central data module's mail services: the user's configuration taken
// whole or not at all, the document's subject and body, the certificate
// settings and a certificate's place in a client's list (serial in either
// byte order, a damaged store told), countries' ISO codes, and web
// addresses opened only when they are web or mail addresses.
#include "data/SecretosCifrados.h"
#include "data/ServiciosCorreo.h"
#include "helpers/Sistema.h"
#include "platform/services/AlmacenCertificados.h"
#include "tests/common/CorreoFixture.h"

#include <QDesktopServices>
#include <QDir>
#include <QProcess>
#include <QUrl>

#include <stdexcept>

// What the desktop was asked to open.
class TRegistroDirecciones : public QObject {
    Q_OBJECT
public:
    // Kept in the order of the openings, which the closing comparison relies on.
    QList<QUrl> Abiertas;
public slots:
    // Called by name: setUrlHandler receives the text "Abrir", so renaming the slot means changing
    // that text too. Being found by name is also why the class needs Q_OBJECT and the .moc include
    // at the end of the file.
    void Abrir(const QUrl& Url) { Abiertas << Url; }
};

namespace {

// Adds two users to the mail fixture: ANA, who gets settings of her own, and LUIS, who has none
// and so shows what comes from the company.
class ServiciosCorreoTest : public CorreoTest {
protected:
    void SetUp() override
    {
        // The base goes first because modulo is used right after it. A skip inside the base only
        // leaves the base's own SetUp, so it has to be asked about here before any statement is
        // run.
        CorreoTest::SetUp();
        if (IsSkipped())
            return;
        // Only these two codes are removed, so that the inserts below do not meet rows already
        // there.
        modulo->EjecutarSentenciaSQLParametros(QStringLiteral("DELETE FROM USUARIO WHERE Codigo IN ('ANA', 'LUIS')"),
                                               QStringLiteral("DatabaseGeneral"), QString(), {});
        // The call answers with an error text, and an empty one means the row went in. A failed
        // insert ends the set-up, since the tests count on both users.
        for (const char* u : {"ANA", "LUIS"})
            ASSERT_EQ(modulo->EjecutarSentenciaSQLParametros(
                          QStringLiteral("INSERT INTO USUARIO (Codigo, Nombre) VALUES (?, ?)"),
                          QStringLiteral("DatabaseGeneral"), QString(), {QLatin1String(u), QLatin1String(u)}),
                      QString());
    }
};

// A user with any of the settings below gets a block built from his own values alone; a user
// without them gets the company's block. The two sources are never mixed key by key.
TEST_F(ServiciosCorreoTest, LaConfiguracionDelUsuarioSeTomaEnteraONada)
{
    // Plain keys and keys with the "(Masivo)" suffix live side by side in the same text; each
    // family is asked for separately below.
    ConfiguracionEmpresa(QStringLiteral("ClienteSMTP=Indy\r\nServidorSMTP=smtp.empresa.test\r\nPuertoSSL=587\r\n"
                                        "SolicitarConfirmacionLectura=SI\r\nClienteSMTP(Masivo)=Outlook\r\n"
                                        "CuentaFromSMTP(Masivo)=masivo@empresa.test"));
    // Two settings are enough for ANA to stop receiving the company's block.
    modulo->GrabarConfiguracionUsuario(QStringLiteral("ANA"), QStringLiteral("CuentaFromSMTP"),
                                       QStringLiteral("ana@empresa.test"));
    modulo->GrabarConfiguracionUsuario(QStringLiteral("ANA"), QStringLiteral("ClaveAccesoSMTP"),
                                       QStringLiteral("clave-ana"));
    // Kept encrypted in the user's settings, handed on as kept.
    const QString guardada =
        modulo->LeerConfiguracionUsuario(QStringLiteral("ANA"), QStringLiteral("ClaveAccesoSMTP"), QString());
    // LeerConfiguracionUsuario gives the value as it is kept, so the clear password must appear
    // only after DescifrarSecreto.
    EXPECT_TRUE(EsSecretoCifrado(guardada));
    EXPECT_EQ(DescifrarSecreto(guardada), QStringLiteral("clave-ana"));

    // The company has ClienteSMTP=Indy and PuertoSSL=587, yet both come back empty here because
    // ANA's own block is taken whole. Her two confirmation keys, never set, answer NO instead of
    // empty. The password travels encrypted, exactly as read above. The order of the keys and the
    // lack of a final line break are part of what is compared.
    EXPECT_EQ(modulo->GetCfgCorreoElectronico(QStringLiteral("ANA"), QString()),
              QStringLiteral("ClienteSMTP=\r\nServidorSMTP=\r\nCodigoUsuarioSMTP=\r\nClaveAccesoSMTP=") + guardada
                  + QStringLiteral("\r\nPuertoSSL=\r\nNivelSeguridad=\r\nCuentaSMTPCopiasDocumentos=\r\n"
                                   "SolicitarConfirmacionEntrega=NO\r\nSolicitarConfirmacionLectura=NO\r\n"
                                   "CuentaFromSMTP=ana@empresa.test"));
    // In the company's block an unset confirmation stays empty: SolicitarConfirmacionEntrega has
    // no value here, where the user's block says NO.
    const QString empresa = QStringLiteral(
        "ClienteSMTP=Indy\r\nServidorSMTP=smtp.empresa.test\r\nCodigoUsuarioSMTP=\r\nClaveAccesoSMTP=\r\n"
        "PuertoSSL=587\r\nNivelSeguridad=\r\nCuentaSMTPCopiasDocumentos=\r\nSolicitarConfirmacionEntrega=\r\n"
        "SolicitarConfirmacionLectura=SI\r\nCuentaFromSMTP=");
    EXPECT_EQ(modulo->GetCfgCorreoElectronico(QStringLiteral("LUIS"), QString()), empresa);
    // A lone lower-case "masivo" still gets the plain block, while the list "Silenciosa,Masivo"
    // below gets the suffixed one.
    EXPECT_EQ(modulo->GetCfgCorreoElectronico(QStringLiteral("LUIS"), QStringLiteral("masivo")), empresa);
    // The suffixed keys do not fall back on the plain ones: ServidorSMTP(Masivo) is empty although
    // ServidorSMTP has a value. This block also carries no confirmation keys.
    EXPECT_EQ(modulo->GetCfgCorreoElectronico(QStringLiteral("LUIS"), QStringLiteral("Silenciosa,Masivo")),
              QStringLiteral("ClienteSMTP(Masivo)=Outlook\r\nServidorSMTP(Masivo)=\r\nCodigoUsuarioSMTP(Masivo)=\r\n"
                             "ClaveAccesoSMTP(Masivo)=\r\nPuertoSSL(Masivo)=\r\nNivelSeguridad(Masivo)=\r\n"
                             "CuentaSMTPCopiasDocumentos(Masivo)=\r\nCuentaFromSMTP(Masivo)=masivo@empresa.test"));
}

// Subject and body are filled from "Name=value" lines. The default wording is checked first, then
// a text kept in PARAGENE that replaces it.
TEST_F(ServiciosCorreoTest, AsuntoYTextoDelDocumento)
{
    // The row is made anew with known address data, because the signature is built from it.
    // TextoEMailEnvioDocs is left out so that the default body applies.
    Sql(QStringLiteral("DELETE FROM PARAGENE"));
    Sql(QStringLiteral(
        "INSERT INTO PARAGENE (IdRegistro, Direccion, CodigoPostal, Poblacion, Provincia, Telefono, FAX) "
        "VALUES (1, 'Calle Mayor 1', '48001', 'Bilbao', 'Bizkaia', '944000000', '944000001')"));
    const QString vars = QStringLiteral("TipoDocumento=Factura\r\nNumeroDocumento=5\r\nFechaDocumento=01/02/2026");
    // The possessive agrees with the kind of document: "Nuestra Factura" here, "Nuestro Pedido"
    // and "Nuestro Albarán" below.
    EXPECT_EQ(modulo->GetAsuntoEMailEnvioDocs(vars),
              QStringLiteral("Nuestra Factura N.5 de Fecha 01/02/2026 (Empresa 1)"));
    // A variable that was not handed in keeps its mark in the text, so $FechaDocumento$ comes out
    // as written.
    EXPECT_EQ(modulo->GetAsuntoEMailEnvioDocs(QStringLiteral("TipoDocumento=Pedido\r\nNumeroDocumento=7")),
              QStringLiteral("Nuestro Pedido N.7 de Fecha $FechaDocumento$ (Empresa 1)"));
    // Fifteen characters are exactly "Nuestro Albarán" (7 + 1 + 7); the accented name must get the
    // masculine form, and the rest of the subject is left uncompared.
    EXPECT_EQ(modulo->GetAsuntoEMailEnvioDocs(QStringLiteral("TipoDocumento=Albarán")).left(15),
              QStringLiteral("Nuestro Albarán"));
    // The same text serves twice: as the signature on its own and as the end of the default body.
    const QString firma = QStringLiteral("Atentamente,\r\n\r\nEmpresa 1\r\nCalle Mayor 1\r\n48001 - Bilbao\r\nBizkaia"
                                         "\r\n\r\nTfno: 944000000  FAX: 944000001");
    EXPECT_EQ(modulo->GetFirmaTextoEMailPorDefecto(), firma);
    EXPECT_EQ(modulo->GetTextoEMailEnvioDocs(vars),
              QStringLiteral("Adjunto le remitimos Nuestro Documento de Factura N.5 de Fecha 01/02/2026\r\n\r\n")
                  + firma);
    // With a text of its own the signature is no longer added, so the new RazonSocial does not
    // show up. Variable names are matched by case: $tipodocumento$ stays while $NumeroDocumento$
    // becomes 5. The unknown $Otro$ stays as well. The line of $InformacionVerificacionFirma$,
    // which has no value, disappears together with the blank line after it, leaving "Fin" right
    // below the first line.
    Sql(QStringLiteral("UPDATE PARAGENE SET TextoEMailEnvioDocs = ?, RazonSocial = 'Talleres Uno SL'"),
        {QStringLiteral("Hola $tipodocumento$ $NumeroDocumento$ $Otro$\r\n$InformacionVerificacionFirma$\r\n\r\nFin")});
    EXPECT_EQ(modulo->GetTextoEMailEnvioDocs(vars), QStringLiteral("Hola $tipodocumento$ 5 $Otro$\r\nFin"));
}

TEST_F(ServiciosCorreoTest, CertificadosPaisesYDirecciones)
{
    // The user's INI section wins over the general parameters.
    Sql(QStringLiteral("DELETE FROM PARAGENE"));
    // Each column holds a different value, so a getter reading its neighbour's column would be
    // noticed.
    Sql(QStringLiteral("INSERT INTO PARAGENE (IdRegistro, HuellaDigitalCertificado, HuellaDigitalCertifSII, "
                       "HuellaDigitalCertifTrans, TipoUbicacionCertificado) VALUES (1, 'AA', 'BB', 'CC', 'Interna')"));
    EXPECT_EQ(modulo->GetHuellaDigitalCertificadoFirmaElectronica(), QStringLiteral("AA"));
    EXPECT_EQ(modulo->GetHuellaDigitalCertificadoOrganismoTributario(), QStringLiteral("BB"));
    EXPECT_EQ(modulo->GetHuellaDigitalCertificadoTransporte(), QStringLiteral("CC"));
    EXPECT_EQ(modulo->GetTipoUbicacionCertificadoFirmaElectronica(), QStringLiteral("Interna"));
    // The section carries the name of the operating system's user, not that of a user of the
    // USUARIO table.
    const QString seccion = QStringLiteral("Configuración ") + UsuarioSistemaOperativo();
    TModuloDatos::GrabarValorArchivoINI(QString(), seccion, QStringLiteral("CertificadoTransporte"),
                                        QStringLiteral("DD"));
    // The column still holds CC; the INI key is asked first.
    EXPECT_EQ(modulo->GetHuellaDigitalCertificadoTransporte(), QStringLiteral("DD"));
    // Demo mode is written in the common section, without a user name, and takes the place of the
    // signing thumbprint AA.
    TModuloDatos::GrabarValorArchivoINI(QString(), QStringLiteral("Configuración"), QStringLiteral("ModoDemo"),
                                        QStringLiteral("TicketBAIDemo"));
    EXPECT_EQ(modulo->GetHuellaDigitalCertificadoFirmaElectronica(), QStringLiteral("Demo"));

    Sql(QStringLiteral("INSERT INTO PAIS (Codigo, Descripcion, CodigoPaisISO) VALUES ('001', 'España', 'ES')"));
    EXPECT_EQ(modulo->GetCodigoPaisISO(QStringLiteral("001")), QStringLiteral("ES"));
    // A code without a row in PAIS comes back unchanged instead of empty.
    EXPECT_EQ(modulo->GetCodigoPaisISO(QStringLiteral("999")), QStringLiteral("999"));
    // The quotes belong to the value. Were the code pasted into the statement, the condition would
    // hold for the row of 001 too and the answer could be ES.
    EXPECT_EQ(modulo->GetCodigoPaisISO(QStringLiteral("1' OR '1'='1")), QStringLiteral("1' OR '1'='1"));

    // Only web and mail addresses reach the desktop.
    TRegistroDirecciones registro;
    // The schemes that must be refused are captured as well: if one were let through, it would
    // land in Abiertas and break the comparison instead of going out to the real desktop.
    for (const char* esquema : {"http", "https", "mailto", "file", "javascript", "ftp"})
        QDesktopServices::setUrlHandler(QLatin1String(esquema), &registro, "Abrir");
    for (const char* d : {"https://www.empresa.test/a?b=1", "www.empresa.test", "file:///etc/passwd", "/etc/passwd",
                          "javascript:alert(1)", "ftp://x.test/f", "mailto:ana@x.test"})
        modulo->AbrirPaginaWeb(QLatin1String(d));
    modulo->AbrirCorreoElectronico(QStringLiteral("luis@x.test"));
    // The handlers are registered for the whole process, not for this test, so the same list of
    // schemes is given back.
    for (const char* esquema : {"http", "https", "mailto", "file", "javascript", "ftp"})
        QDesktopServices::unsetUrlHandler(QLatin1String(esquema));
    EXPECT_EQ(registro.Abiertas, QList<QUrl>({QUrl("https://www.empresa.test/a?b=1"), QUrl("http://www.empresa.test"),
                                              QUrl("mailto:ana@x.test"), QUrl("mailto:luis@x.test")}));
}

// Inside a scope the four certificate settings answer what they answer
// outside it, read once: a change made while it lives is seen once it ends.
TEST_F(ServiciosCorreoTest, LosAjustesDeCertificadoDeUnAmbitoSonLosDeFuera)
{
    const QString seccion = QStringLiteral("Configuración ") + UsuarioSistemaOperativo();
    struct TCaso {
        // Pasted into the INSERT as SQL literals, so texts carry their own quotes and NULL is a
        // real null.
        const char* Parametros; // PARAGENE: firma, organismo, transporte, ubicación
        const char* Transporte; // the user's INI key
        const char* ModoDemo;
    };
    // The first case answers from the general parameters alone, the second mixes nulls and an
    // empty text with the user's INI key, and the third has nothing but demo mode.
    const TCaso casos[] = {
        {"'AA', 'BB', 'CC', 'Interna'", "", ""},
        {"'AA', NULL, '', 'Externa'", "DD", ""},
        {"NULL, NULL, NULL, NULL", "", "TicketBAIDemo"},
    };
    // Reads the four settings in a fixed order: signature, tax body, transport, location. The
    // expected list at the end of each case follows it.
    auto ajustes = [&] {
        return QStringList{modulo->GetHuellaDigitalCertificadoFirmaElectronica(),
                           modulo->GetHuellaDigitalCertificadoOrganismoTributario(),
                           modulo->GetHuellaDigitalCertificadoTransporte(),
                           modulo->GetTipoUbicacionCertificadoFirmaElectronica()};
    };
    for (const TCaso& caso : casos) {
        SCOPED_TRACE(caso.Parametros);
        Sql(QStringLiteral("DELETE FROM PARAGENE"));
        Sql(QStringLiteral("INSERT INTO PARAGENE (IdRegistro, HuellaDigitalCertificado, HuellaDigitalCertifSII, "
                           "HuellaDigitalCertifTrans, TipoUbicacionCertificado) VALUES (1, ")
            + QLatin1String(caso.Parametros) + u')');
        // Both INI keys are written in every case, even when empty, because the previous round
        // left WW in the transport key.
        TModuloDatos::GrabarValorArchivoINI(QString(), seccion, QStringLiteral("CertificadoTransporte"),
                                            QLatin1String(caso.Transporte));
        TModuloDatos::GrabarValorArchivoINI(QString(), QStringLiteral("Configuración"), QStringLiteral("ModoDemo"),
                                            QLatin1String(caso.ModoDemo));
        // Taken before the scope exists, as the reference for every comparison inside it.
        const QStringList fuera = ajustes();
        {
            // The object works through its lifetime alone, so it needs a name: an unnamed
            // temporary would end on this same line. The comparison that follows also makes sure
            // the settings have been read before they are changed.
            const TMemoriaAjustesCertificado memoria;
            EXPECT_EQ(ajustes(), fuera);
            // Kept while the scope lives, an inner one included.
            Sql(QStringLiteral("UPDATE PARAGENE SET HuellaDigitalCertificado = 'XX', HuellaDigitalCertifSII = 'YY', "
                               "HuellaDigitalCertifTrans = 'ZZ', TipoUbicacionCertificado = 'Otra'"));
            // Transport needs this second change because its INI key comes before the column.
            TModuloDatos::GrabarValorArchivoINI(QString(), seccion, QStringLiteral("CertificadoTransporte"),
                                                QStringLiteral("WW"));
            EXPECT_EQ(ajustes(), fuera);
            // Opening a scope within another must not read again; if it did, XX or YY would appear
            // here.
            const TMemoriaAjustesCertificado interior;
            EXPECT_EQ(ajustes(), fuera);
        }
        // ModoDemo is the one source left unchanged, so in the third case the signature is still
        // Demo when the scope ends, while the other three settings show their new values.
        const QString firma = QLatin1String(caso.ModoDemo).isEmpty() ? QStringLiteral("XX") : QStringLiteral("Demo");
        EXPECT_EQ(ajustes(), QStringList({firma, QStringLiteral("YY"), QStringLiteral("WW"), QStringLiteral("Otra")}));
    }
}

// The answer is the zero-based position in the client's list of the serial belonging to the stored
// certificate with that thumbprint, or -1 when there is no match.
TEST_F(ServiciosCorreoTest, IndiceDelCertificadoPorSuNumeroDeSerie)
{
    const QString almacen = carpeta.filePath(QStringLiteral("certificados"));
    QDir().mkpath(almacen);
    QProcess p;
    // A self-signed certificate made on the spot. Its serial has three different bytes, 01 02 03,
    // so that reading it backwards gives another text, 030201.
    p.start(QStringLiteral("openssl"),
            {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", carpeta.filePath("c.key"), "-out",
             carpeta.filePath("c.pem"), "-days", "2", "-subj", "/CN=Firma", "-set_serial", "0x010203"});
    // The openssl program has to be found in the path; without it the test fails here.
    ASSERT_TRUE(p.waitForFinished(60000) && p.exitCode() == 0);
    // The key goes first and the certificate is appended to it, as the import below is given both
    // in one PEM file.
    QFile::copy(carpeta.filePath("c.key"), carpeta.filePath("todo.pem"));
    {
        // The inner block closes both files, so that what was written is on disk before
        // ImportarPem reads it.
        QFile todo(carpeta.filePath("todo.pem"));
        QFile cert(carpeta.filePath("c.pem"));
        ASSERT_TRUE(todo.open(QIODevice::Append) && cert.open(QIODevice::ReadOnly));
        todo.write(cert.readAll());
    }
    QString huella, error;
    ASSERT_TRUE(fw::services::TAlmacenCertificados(almacen).ImportarPem(carpeta.filePath("todo.pem"), huella, error))
        << error.toStdString();
    const auto indice = [&](const QStringList& Lista, const QString& Huella) {
        return TServiciosCorreo::GetIndiceCertificadoDigital(Lista, Huella, almacen);
    };
    // Separators between the bytes do not count: 01:02:03 matches the serial 010203.
    EXPECT_EQ(indice({QStringLiteral("0A0B0C"), QStringLiteral("01:02:03")}, huella), 1);
    // The serial in reverse byte order matches too, and the thumbprint may come in lower case.
    EXPECT_EQ(indice({QStringLiteral("0A0B0C"), QStringLiteral("030201")}, huella.toLower()), 1);
    // The certificate is in the store, but the client's list does not have its serial.
    EXPECT_EQ(indice({QStringLiteral("0A0B0C")}, huella), -1);
    // The reverse case: the list has the serial, but no certificate is kept under this thumbprint.
    // That is an ordinary -1, not an error.
    EXPECT_EQ(indice({QStringLiteral("010203")}, QString(40, u'A')), -1);
    // A damaged store entry is a failure, told with its reason.
    QFile danado(almacen + u'/' + QString(40, u'B') + QStringLiteral(".pem"));
    // The file is named after the thumbprint asked for below, which is how the lookup comes upon
    // it.
    ASSERT_TRUE(danado.open(QIODevice::WriteOnly));
    danado.write("no es un certificado");
    // Closed before the lookup so that the content is really in the file.
    danado.close();
    try {
        indice({QStringLiteral("010203")}, QString(40, u'B'));
        // Reached only when nothing was thrown; an answer of -1 would hide the damage.
        ADD_FAILURE() << "sin error";
    } catch (const std::runtime_error& e) {
        const QString texto = QString::fromUtf8(e.what());
        EXPECT_TRUE(texto.startsWith(QStringLiteral("Error al obtener el certificado digital. "))) << e.what();
        // The fixed opening is 41 characters long, so a longer text means that a reason follows
        // it.
        EXPECT_GT(texto.size(), 41);
    }
}

// Unlike the lookup, the import does not throw here: it answers false and leaves the text in
// error.
TEST_F(ServiciosCorreoTest, CertificadoPkcs12ConSuClave)
{
    const QString almacen = carpeta.filePath(QStringLiteral("certificados"));
    const QString p12 = carpeta.filePath(QStringLiteral("firma.p12"));
    QProcess p;
    p.start(QStringLiteral("openssl"),
            {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", carpeta.filePath("f.key"), "-out",
             carpeta.filePath("f.pem"), "-days", "2", "-subj", "/CN=Firma", "-set_serial", "0x010203"});
    ASSERT_TRUE(p.waitForFinished(60000) && p.exitCode() == 0);
    // The same process object is used again, which is possible because the first run has finished.
    p.start(QStringLiteral("openssl"), {"pkcs12", "-export", "-inkey", carpeta.filePath("f.key"), "-in",
                                        carpeta.filePath("f.pem"), "-out", p12, "-passout", "pass:clave-p12"});
    ASSERT_TRUE(p.waitForFinished(60000) && p.exitCode() == 0);

    // A wrong password: the system's text and the reason, never the password.
    QString huella, error;
    EXPECT_FALSE(TServiciosCorreo::ImportarCertificadoDigital(p12, QStringLiteral("otra-clave"), huella, error, almacen));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Error al obtener el certificado digital. No se ha podido leer el "
                                                "certificado PKCS#12")))
        << error.toStdString();
    // The fixed text checked above takes 84 characters (41 + 43), so more than 90 leaves room only
    // for an added reason.
    EXPECT_GT(error.size(), 90) << error.toStdString(); // the library's reason follows
    EXPECT_FALSE(error.contains(QStringLiteral("otra-clave")));
    EXPECT_TRUE(huella.isEmpty());
    // A failed import leaves nothing behind. The list is also empty if the folder was never
    // created.
    EXPECT_TRUE(QDir(almacen).entryList(QDir::Files).isEmpty());
    // A missing file is told the same way.
    EXPECT_FALSE(TServiciosCorreo::ImportarCertificadoDigital(carpeta.filePath("no.p12"), QStringLiteral("clave-p12"),
                                                              huella, error, almacen));
    // Only the common opening is compared, as the reason differs from that of a wrong password.
    EXPECT_TRUE(error.startsWith(QStringLiteral("Error al obtener el certificado digital. "))) << error.toStdString();

    // The password as kept, encrypted: the certificate enters the store and
    // is found there by its thumbprint.
    ASSERT_TRUE(TServiciosCorreo::ImportarCertificadoDigital(p12, CifrarSecreto(QStringLiteral("clave-p12")), huella,
                                                             error, almacen))
        << error.toStdString();
    // Forty characters, as in the names of the store's .pem files.
    EXPECT_EQ(huella.size(), 40);
    // Finding the reversed serial at position 1 shows that the certificate can be read back from
    // the store, not merely that the import answered true.
    EXPECT_EQ(TServiciosCorreo::GetIndiceCertificadoDigital({QStringLiteral("0A0B0C"), QStringLiteral("030201")}, huella,
                                                            almacen),
              1);
}

} // namespace

#include "ServiciosCorreo_test.moc"
