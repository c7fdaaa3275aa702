// A delivery note of a customer who takes notes in UBL, sent to the
// e-document platform from the delivery-note window as the user sends it
// (the program's registration, the window's send button, its question
// answered), against the loopback platform: the upload's method, path,
// authorization and both parts, the manifest byte for byte with the UBL
// protocol and the despatch role, its digest of the document, and the
// sendings recorded with their states.
#include "tests/common/MaestrosFixture.h"
#include "tests/edi/PlataformaGaiaNetFixture.h"
#include "tests/fixtures/PuertaPantallasPrueba.h"

#include "app/RegistroPrograma.h"
#include "data/TModuloDatosModulo.h"
#include "data/TZRBTable.h"
#include "sales/TMDFacturacion.h"
#include "sales/TMDPedidos.h"
#include "sales/TfFACTALBA.h"
#include "tools/ServiciosHerramientas.h"

#include <QRegularExpression>
#include <QToolButton>

namespace {

class EnvioAlbaranGaiaNetTest : public ProgramasEnAreaTest<PlataformaGaiaNetTest> {
protected:
    void SetUp() override
    {
        PlataformaGaiaNetTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        RegistrarModulosPrograma();
        TMDPedidos::CrearMDPedidos(inic.get());
        TMDFacturacion::CrearMDFacturacion(inic.get());
        PuertaPantallasPrueba().Base = std::make_unique<TPuertaPantallasHerramientas>();
        ASSERT_NO_FATAL_FAILURE(MostrarArea(1200, 800));
        ASSERT_NO_FATAL_FAILURE(Usuario(QStringLiteral("JEFE")));
        // A customer whose notes go to the platform in UBL, and its note 55.
        Sql(QStringLiteral("INSERT INTO CLIENTE (Codigo, Nombre, CIF, Instrucciones) VALUES "
                           "(7, 'Cliente 7', 'B77777777', ?)"),
            {QStringLiteral("FormatoGNEAlbaran=UBL\r\n")});
        Sql(QStringLiteral("INSERT INTO DIRCCION (CodigoCliente, Tipo, CodigoDireccion, Nombre, RazonSocial, "
                           "Direccion, CodigoPostal, Poblacion, Provincia, Pais, CIF) VALUES (7, 'Envio', '1', "
                           "'Almacén Sur', 'Almacén Sur S.L.', 'Camino 2', '01010', 'Gasteiz', 'Araba', 'España', "
                           "'B70000000')"));
        Sql(QStringLiteral("INSERT INTO ALBARAN (NumeroAlbaran, Fecha, Hora, CodigoCliente, CodigoSerie, SuPedido, "
                           "CIF, CodigoDireccionEnvio, Nombre, RazonSocial, Direccion, CodigoPostal, Poblacion, "
                           "Provincia, Pais, CodigoFPago, CodigoMoneda, Cambio, CodigoTransporte, NumeroBultos) "
                           "VALUES (55, ?, ?, 7, 0, 'SU-1', 'B77777777', '1', 'Cliente 7', 'Cliente 7 S.L.', "
                           "'Avenida 9', '01001', 'Gasteiz', 'Araba', 'España', 2, 1, 1, 3, 2)"),
            {QDateTime(QDate(2026, 3, 6), QTime(0, 0)), QDateTime(QDate(1899, 12, 30), QTime(9, 30, 15))});
        Sql(QStringLiteral("INSERT INTO LALBARAN (NumeroAlbaran, Linea, CodigoCliente, CodigoArticulo, Descripcion, "
                           "Cantidad, Precio, Dto1, Dto2, Dto3, Importe, PorcentajeIVA, PorcentajeRgo, NumeroBultos) "
                           "VALUES (55, 1, 7, 'A1', 'Desc A1', 4, 2.5, 0, 0, 0, 10, 21, 0, 1), "
                           "(55, 2, 7, 'B2', 'Desc B2', 2, 3, 0, 0, 0, 6, 21, 0, 1)"));
    }
    void TearDown() override
    {
        CerrarArea({"TfFACTALBA"});
        Procesar();
        TModuloDatos::OlvidarClasesFormulario();
        InstalarPuertaPantallas(nullptr);
        TModuloDatosModulo::OlvidarCreaciones();
        delete MDFacturacion;
        delete MDPedidos;
        PlataformaGaiaNetTest::TearDown();
    }

    QString Filas()
    {
        return EdiTest::Filas(QStringLiteral("SELECT IdDocumentoGNET, TipoDocumento, NumeroDocumento, SuperEstadoGNET, "
                                             "EstadoGNET FROM GAIADOC ORDER BY IdDocumentoGNET"));
    }
    // The note's send button pressed on note 55, the questions answered.
    void EnviarDesdeVentana(TfFACTALBA* Form, const QStringList& Respuestas)
    {
        ASSERT_TRUE(Form->Table1->FindKey({55}));
        Responder(Respuestas);
        ASSERT_TRUE(Form->pbEnviar_GNE);
        ASSERT_TRUE(Form->pbEnviar_GNE->isEnabled());
        Form->pbEnviar_GNE->click();
        QCoreApplication::processEvents();
    }
};

TEST_F(EnvioAlbaranGaiaNetTest, AUblNoteSentFromItsWindowGoesAsUbl20WithTheDespatchRole)
{
    auto* form = Abrir<TfFACTALBA>("TfFACTALBA", "fFACTALBA");
    ASSERT_TRUE(form);
    form->Table1->Refresh();
    ASSERT_NO_FATAL_FAILURE(EnviarDesdeVentana(form, {QStringLiteral("SI")}));
    EXPECT_TRUE(Mostrado(QStringLiteral("¿Está seguro de enviar el albarán actual a la plataforma GAIA NET?")));
    EXPECT_EQ(Filas(), QStringLiteral("41|Albaran|55|OPEN|NEW")) << Mostrados().join(u'\n').toStdString();

    const auto peticiones = servidor->Peticiones();
    ASSERT_EQ(peticiones.size(), 1);
    const fwtest::TPeticionHTTPPrueba& p = peticiones.first();
    EXPECT_EQ(p.Metodo, QByteArray("POST"));
    EXPECT_EQ(p.Ruta, QByteArray("/gne/documentos"));
    EXPECT_EQ(p.Cabecera("Authorization"), "Basic " + QByteArray("usuario:s3cr&to").toBase64());
    EXPECT_EQ(p.NombresCampos(), (QList<QByteArray>{"manifest", "document"}));
    QByteArray manifiesto, documento;
    ASSERT_TRUE(p.CampoFormulario("manifest", &manifiesto));
    ASSERT_TRUE(p.CampoFormulario("document", &documento));

    // The document is the UBL despatch advice written for the note.
    const QString archivo = Carpeta(QStringLiteral("AlbUBL00000055.xml"));
    EXPECT_EQ(documento, Leer(archivo));
    EXPECT_TRUE(documento.contains("DespatchAdvice")) << documento.left(300).toStdString();
    EXPECT_FALSE(QFile::exists(Carpeta(QStringLiteral("Alb00000055.xml"))));

    // The manifest byte for byte (its random identifier aside), kept as the
    // copy with a CR LF.
    static const QRegularExpression uuid(QStringLiteral("<uuid>[0-9a-f-]{36}</uuid>"));
    QString m = QString::fromUtf8(manifiesto);
    ASSERT_TRUE(uuid.match(m).hasMatch()) << manifiesto.toStdString();
    m.replace(uuid, QStringLiteral("<uuid>U</uuid>"));
    EXPECT_EQ(m, QStringLiteral("<?xml version=\"1.0\"?><gneManifest version=\"1.0\">  <message>    "
                                "<filename>AlbUBL00000055.xml</filename>    <iteration number=\"1\"/>    "
                                "<uuid>U</uuid>    <md5>")
                     + Md5(documento)
                     + QStringLiteral("</md5>    <protocol>UBL20</protocol>    <party role=\"sender\" "
                                      "identifier=\"A11111111\" channel=\"default\" />    <party role=\"receiver\" "
                                      "identifier=\"B77777777\" channel=\"default\" />    <security "
                                      "level=\"INSECURE\" />  </message>  <channels>    <channel name=\"default\">"
                                      "      <variable key=\"role\">ASN</variable>    </channel>  </channels>  "
                                      "<updates>  </updates></gneManifest>"));
    EXPECT_EQ(manifiesto + "\r\n", Leer(Carpeta(QStringLiteral("Manifest.xml"))));

    // A resend from the window: "NO" sends nothing; "SI" sends again, closes
    // the first sending as modified and records the new one open.
    ASSERT_NO_FATAL_FAILURE(EnviarDesdeVentana(form, {QStringLiteral("SI"), QStringLiteral("NO")}));
    EXPECT_TRUE(Mostrado(QStringLiteral("El documento de Albaran N.55 ya ha sido enviado anteriormente. "
                                        "¿Desea reenviarlo y sustituirlo por el envío anterior?")));
    EXPECT_EQ(servidor->Peticiones().size(), 1);
    EXPECT_EQ(Filas(), QStringLiteral("41|Albaran|55|OPEN|NEW"));
    ASSERT_NO_FATAL_FAILURE(EnviarDesdeVentana(form, {QStringLiteral("SI"), QStringLiteral("SI")}));
    ASSERT_EQ(servidor->Peticiones().size(), 2);
    EXPECT_EQ(Filas(), QStringLiteral("41|Albaran|55|CLOSED|MODIFIED;42|Albaran|55|OPEN|NEW"));
    QByteArray segundo;
    ASSERT_TRUE(servidor->Peticiones().last().CampoFormulario("manifest", &segundo));
    EXPECT_TRUE(segundo.contains("<protocol>UBL20</protocol>"));

    // The platform refusing the upload: told, nothing recorded.
    Sql(QStringLiteral("DELETE FROM GAIADOC"));
    codigo = 500;
    ASSERT_NO_FATAL_FAILURE(EnviarDesdeVentana(form, {QStringLiteral("SI")}));
    EXPECT_TRUE(Mostrado(QStringLiteral("Error: 500 fallo interno")));
    EXPECT_EQ(Filas(), QString());
}

} // namespace
