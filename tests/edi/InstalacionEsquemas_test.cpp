// An installation carries the published schemas of the documents that leave
// the program: "cmake --install" of the build into a prefix of the test's
// own puts them in share/fornwix, where the program's own search finds them
// from its bin/ folder, and a Facturae or TicketBAI document is checked
// against them there.
#include "data/ConfiguracionPrograma.h"
#include "platform/services/TbcUtilidades.h"
#include "tax/ticketbai/TMDTicketBAI.h"
#include "tests/edi/FacturaeFixture.h"

#include <QTemporaryDir>

namespace instalacionEsquemasTest {

// The schemas' part of the installation (the program and the rest need a
// whole build; the schemas are all the check needs).
QString InstalarEsquemas(const QString& Prefijo)
{
    const QString cmake = fwtest::RutaEntorno("FW_CMAKE");
    if (cmake.isEmpty())
        return QStringLiteral("FW_CMAKE does not name the cmake program (tests/edi/CMakeLists.txt)");
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(cmake, {QStringLiteral("--install"), fwtest::RutaConstruccion(QString()), QStringLiteral("--prefix"),
                    Prefijo, QStringLiteral("--component"), QStringLiteral("esquemas")});
    if (!p.waitForFinished(120000))
        return QStringLiteral("cmake --install did not finish");
    return p.exitCode() == 0 ? QString() : QString::fromUtf8(p.readAll());
}

TEST_F(FacturaeTest, AnInstalledProgramFindsItsSchemasInShareAndChecksItsDocumentsThere)
{
    QTemporaryDir prefijo;
    ASSERT_TRUE(prefijo.isValid());
    ASSERT_EQ(InstalarEsquemas(prefijo.path()), QString());
    const QDir instalacion(prefijo.path());
    ASSERT_TRUE(instalacion.mkpath(QStringLiteral("bin")));
    const QString bin = instalacion.filePath(QStringLiteral("bin"));
    const QString xsd = instalacion.filePath(QStringLiteral("share/fornwix/XSD"));
    for (const char* esquema :
         {"facturae/Facturaev3_2_2.xsd", "facturae/xmldsig-core-schema.xsd", "ticketBaiV1-2-2.xsd",
          "Anula_ticketBaiV1-2-2.xsd", "LROE_PJ_240_1_2_FacturasEmitidas_SinSG_AltaModifPeticion_V1_0_1.xsd"})
        EXPECT_TRUE(QDir(xsd).exists(QLatin1String(esquema))) << esquema;

    // The program's search from its bin/ folder.
    const QString antes = ConfiguracionPrograma().DirectorioEjecutable();
    struct TRestablecer {
        QString Antes;
        ~TRestablecer() { ConfiguracionPrograma().SetDirectorioEjecutable(Antes); }
    } restablecer{antes};
    ConfiguracionPrograma().SetDirectorioEjecutable(bin);
    EXPECT_EQ(CarpetaArchivosPrograma(bin, QStringLiteral("XSD")), xsd);
    EXPECT_EQ(TMDOdette::CarpetaEsquemasFacturae(), xsd + QStringLiteral("/facturae"));
    EXPECT_EQ(TMDTicketBAI::CarpetaEsquemasXSD(), xsd);

    // A Facturae leaving by mail is checked there: a valid one goes, one its
    // schema refuses (a centre code of no centre) does not.
    Factura(81);
    Linea(81, 74, 1, 4, 250, 1000);
    Destino.clear();
    TFacturaElectronicaEDI canal;
    TDatosFacturae datos;
    QString motivo;
    QStringList temporales;
    Responder({"NO", "NO", "", "", ""});
    EXPECT_FALSE(canal.GenerarFacturae(81, datos, motivo, temporales).isEmpty())
        << motivo.toStdString() << Mostrados().join('|').toStdString();
    datos.OficinaContable = QStringLiteral("NOEXISTE");
    Responder({"NO", "NO", "", "", ""});
    EXPECT_EQ(canal.GenerarFacturae(81, datos, motivo, temporales), QString());
    EXPECT_TRUE(motivo.endsWith("no cumple el esquema Facturaev3_2_2.xsd.")) << motivo.toStdString();
    for (const QString& t : temporales)
        QFile::remove(t);

    // A published signed TicketBAI invoice meets the schema found there; the
    // same with an element renamed does not.
    const QString ejemplo = fwtest::RutaFuente(QStringLiteral("schema/publicos/ticketbai/ejemplos/alta-primera.xml"));
    QByteArray alterado = Leer(ejemplo);
    ASSERT_FALSE(alterado.isEmpty()) << ejemplo.toStdString();
    const QString esquema = TMDTicketBAI::EsquemaTicketBAI(QStringLiteral("1.2.2"));
    fw::services::TbcUtilidades utilidades;
    EXPECT_EQ(utilidades.ValidarXMLConEsquema(ejemplo, esquema, TMDTicketBAI::CarpetaEsquemasXSD()), QString());
    ASSERT_GT(alterado.replace("CabeceraFactura>", "CabeceraFacturaX>").count("CabeceraFacturaX>"), 0);
    QFile f(Ruta(QStringLiteral("alterado.xml")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(alterado);
    f.close();
    EXPECT_NE(utilidades.ValidarXMLConEsquema(f.fileName(), esquema, TMDTicketBAI::CarpetaEsquemasXSD()), QString());
}

} // namespace instalacionEsquemasTest
