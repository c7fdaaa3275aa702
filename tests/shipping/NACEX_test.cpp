// NACEX against a loopback server that records every request and replays
// the service's list answers: the positional shipment list built from the
// note and its parameters, the shipment code stored as soon as NACEX
// accepts it, text labels sent to the printer as their lines, PNG labels
// printed as pictures at their natural size (read back from the printed
// PDF), the cancellation, the refusals, the answers without texts and the
// failed exchanges.
#include "tests/shipping/EnviosFixture.h"

#include "data/TModuloDatos.h"
#include "platform/barcode/TPrintBarcode.h"
#include "shipping/carriers/TransportistaNACEX.h"
#include "tests/fixtures/DecodificarCodigos.h"
#include "tests/fixtures/PuertaPantallasPrueba.h"
#include "tests/fixtures/ServidorHTTPPrueba.h"

#include <QBuffer>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QXmlStreamReader>

namespace nacexTest {

using fwtest::TPeticionHTTPPrueba;
using fwtest::TRespuestaHTTPPrueba;
using fwtest::TServidorHTTPPrueba;

// The answer of an operation: one "return" element per text.
QByteArray SobreNACEX(const QByteArray& Operacion, const QList<QByteArray>& Textos)
{
    // An empty list gives a well-formed Response element with no "return" inside, which is how the
    // "vacio" mode answers.
    QByteArray cuerpo = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><S:Envelope "
                        "xmlns:S=\"http://schemas.xmlsoap.org/soap/envelope/\"><S:Body><ns2:"
                        + Operacion + "Response xmlns:ns2=\"urn:nacexws\">";
    // The bytes are UTF-8 and pass through QString because the escaping is done there. An empty
    // text still adds an empty "return", so the texts after it keep their position.
    for (const QByteArray& t : Textos)
        cuerpo += "<return>" + QString::fromUtf8(t).toHtmlEscaped().toUtf8() + "</return>";
    return cuerpo + "</ns2:" + Operacion + "Response></S:Body></S:Envelope>";
}

// The texts of every element of a name in a request, in order.
QStringList Argumentos(const TPeticionHTTPPrueba& P, const QString& Nombre)
{
    // The texts come back with their XML entities resolved, so a value compares equal only if the
    // request escaped it properly. Empty elements add an empty string, which lets a caller count
    // positions. A body that is not well-formed ends the loop early with the texts read so far.
    QStringList r;
    QXmlStreamReader x(P.Cuerpo);
    while (!x.atEnd())
        if (x.readNext() == QXmlStreamReader::StartElement && x.name() == Nombre)
            r << x.readElementText();
    return r;
}

// A label picture holding a text as Code 128, written as PNG at 4 pixels a
// millimetre.
QByteArray EtiquetaPng(const QString& Texto)
{
    // At 4 pixels a millimetre, 520 by 160 pixels make a label of 130 by 40 mm.
    QImage imagen(520, 160, QImage::Format_RGB32);
    imagen.fill(Qt::white);
    // 4000 dots a metre are 4 a millimetre. The PNG carries this density, and without it the
    // printed natural size would not follow from the pixels.
    imagen.setDotsPerMeterX(4000);
    imagen.setDotsPerMeterY(4000);
    {
        // The block ends the painter before the image is saved; a QImage should not be read or
        // destroyed while a painter is active on it.
        QPainter p(&imagen);
        fw::barcode::TPrintBarcode b;
        b.SetAutoPosition(false);
        b.SetAutoSizing(false);
        b.SetText(Texto);
        b.SetBarCodeType(fw::barcode::TBarCodeType::Code128);
        b.SetMagnification(0.5);
        b.SetLeft(30);
        b.SetTop(25);
        b.SetWidth(460);
        b.SetHeight(110);
        // The drawing density has to agree with the 4000 dots a metre set on the image above.
        b.DensidadX = 4;
        b.DensidadY = 4;
        b.DrawBarCode(&p, 0);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    imagen.save(&buffer, "PNG");
    return bytes;
}

// What Fila() gives for a booked note, its three columns joined by "|". The middle one holds the
// second answer text, the tenth one (the route) and the number after the slash of "12/345678", one
// per line.
const QString kFila = QStringLiteral("C-1|12/345678\r\nRUTA-10\r\nNumeroExpedicion=345678|Correcta");

// Fixture that puts note 1234 and carrier 5 in front of the fake server. A test picks the failure
// of each operation through modo, calls Generar or Eliminar, and then compares the returned text,
// the requests received and the rows left in the database.
class NACEXTest : public EnviosTest {
protected:
    void SetUp() override
    {
        EnviosTest::SetUp();
        // A skip raised in the base SetUp only leaves that function, so it has to be checked here
        // before using anything the base prepares.
        if (IsSkipped())
            return;
        // The server has to exist before Configurar, which writes its address into the carrier's
        // configuration.
        servidor = std::make_unique<TServidorHTTPPrueba>([this](const TPeticionHTTPPrueba& P) { return Responder(P); });
        Configurar(QStringLiteral("Copias=1\r\nImpresora=Archivo:") + spool + QStringLiteral("\r\n"));
        Parametros(QStringLiteral("TipoEtiqueta=TXT\r\n"));
        // Stands in for the print dialog: each call sends the job to its own PDF, etiqueta1.pdf,
        // etiqueta2.pdf and so on, and accepts. The counter goes up first, so the numbers start at
        // 1 and dialogos equals the PDFs asked for.
        PuertaPantallasPrueba().OnDialogoImpresion = [this](QPrinter& I, int) {
            ++dialogos;
            I.setOutputFormat(QPrinter::PdfFormat);
            I.setOutputFileName(carpeta.filePath(QStringLiteral("etiqueta%1.pdf").arg(dialogos)));
            return true;
        };
    }
    void TearDown() override
    {
        // The handler captures this fixture, so it is removed before the fixture goes away.
        PuertaPantallasPrueba().OnDialogoImpresion = {};
        EnviosTest::TearDown();
    }
    void Configurar(const QString& Extra)
    {
        // Replaces the carrier's whole configuration, so anything passed in an earlier Extra is
        // gone. The user and the password hold "<", ">" and "&" on purpose: a request that did not
        // escape them would not parse back to the same values.
        Transportista(5, QStringLiteral("[Configuracion]\r\nProveedorServicio=NACEX\r\nUsuario=u<1>\r\n"
                                        "ClaveAcceso=pw&nacex\r\nURL=")
                             + servidor->Base() + QStringLiteral("/nacexws\r\n") + Extra);
    }
    void Parametros(const QString& Extra)
    {
        // Writes the full parameter text again, the four fixed values first and Extra after them.
        // Parametros with an empty Extra therefore leaves no NumeroBultos, and the package count
        // has to come from the note.
        Sql("UPDATE ALBARAN SET CfgEtiquetaServicioWeb = ? WHERE NumeroAlbaran = 1234",
            {QStringLiteral("DelegacionDeCliente=0801\r\nCodigoCliente=4455\r\nTipoServicio=08\r\nTipoEnvio=2\r\n")
             + Extra});
    }
    TRespuestaHTTPPrueba Responder(const TPeticionHTTPPrueba& P)
    {
        // Finds the operation by its name in the body, then looks up its mode. The modes that work
        // alike for every operation return early; what is left is "ERROR", the image modes and the
        // normal answer, which depend on the operation.
        TRespuestaHTTPPrueba r;
        r.Tipo = "text/xml";
        QByteArray op;
        for (const char* o : {"putExpedicion", "getEtiqueta", "cancelExpedicion"})
            if (P.Cuerpo.contains(o))
                op = o;
        // An operation without an entry gives an empty mode, which falls through to the accepted
        // answer. Tests thus name only the operation they want to fail.
        const QByteArray m = modo.value(op);
        if (m == "lento") {
            r.Retener = true;
            return r;
        }
        if (m == "502") {
            r.Codigo = 502;
            r.Tipo = "text/html";
            // The unclosed HTML cannot be read as XML, so the client has only the HTTP status to
            // report.
            r.Cuerpo = "<html><body>Bad Gateway";
            return r;
        }
        if (m == "basura") {
            // Plain text with the status left as it is: the tests expect "HTTP 200" in the
            // message, so a good status alone must not count as success.
            r.Cuerpo = "C-1;12/345678";
            return r;
        }
        if (m == "fallo") {
            // A SOAP fault under status 500. The tests expect the fault's own text in the result,
            // not the HTTP status.
            r.Codigo = 500;
            r.Cuerpo = "<S:Envelope xmlns:S=\"http://schemas.xmlsoap.org/soap/envelope/\"><S:Body><S:Fault>"
                       "<faultcode>S:Server</faultcode><faultstring>Usuario no autorizado</faultstring>"
                       "</S:Fault></S:Body></S:Envelope>";
            return r;
        }
        if (m == "vacio") {
            r.Cuerpo = SobreNACEX(op, {});
            return r;
        }
        // A refusal is "ERROR" followed by its reason. In the accepted booking the seven empty
        // texts keep "RUTA-10" in tenth place, where the client looks for the route. The label
        // answers are either text lines or one base64 picture per "return"; IMAGENMALA spoils only
        // the first picture.
        if (op == "putExpedicion")
            r.Cuerpo = m == "ERROR" ? SobreNACEX(op, {"ERROR", "Código postal erróneo"})
                                    : SobreNACEX(op, {"C-1", "12/345678", "", "", "", "", "", "", "", "RUTA-10"});
        else if (op == "getEtiqueta")
            r.Cuerpo = m == "ERROR"    ? SobreNACEX(op, {"ERROR", "Etiqueta no disponible"})
                       : m == "IMAGEN" ? SobreNACEX(op, {png1.toBase64(), png2.toBase64()})
                       : m == "IMAGENMALA" ? SobreNACEX(op, {"@@ no es base64 @@", png2.toBase64()})
                                       : SobreNACEX(op, {"^XA", "^FDAño^FS", "^XZ"});
        else
            r.Cuerpo = m == "ERROR" ? SobreNACEX(op, {"ERROR", "Expedición ya entregada"}) : SobreNACEX(op, {"OK"});
        return r;
    }
    // Returns the text the service leaves in r: empty when all went well, "Error: ..." when
    // nothing was booked, "Advertencia: ..." when the shipment stands but its label failed. Total
    // travels to position 42 of the shipment list.
    QString Generar(double Total = 0)
    {
        QString r;
        TMDServiciosWeb::Instancia().GenerarExpedicion(1234, 0, r, QString(), Total);
        return r;
    }
    QString Eliminar(const QString& Id)
    {
        QString r;
        TMDServiciosWeb::Instancia().EliminarExpedicion(1234, 0, r, Id);
        return r;
    }
    // The columns are joined by "|", so a note without a shipment reads "||".
    QString Fila()
    {
        return Filas("SELECT IdEnvio, IdEtiquetasEnvio, SituacionEnvio FROM ALBARAN WHERE NumeroAlbaran = 1234", 3);
    }
    // One line per stored label, ordered by name so that comparisons do not depend on the order of
    // insertion.
    QString Etiquetas()
    {
        return Filas("SELECT IdObjeto, TipoObjeto, Nombre FROM BLOBTAB WHERE ClaveTabla = '1234' ORDER BY Nombre", 3);
    }
    // Builds the list straight from a parameter text, without the stored parameters and without
    // any request.
    QStringList Lista(const QString& P, double Total = 0)
    {
        QStringList l;
        TMDServiciosWebNACEX::ObtenerDatosEnvioNACEX(P, 1234, l, Total);
        return l;
    }
    // The code zbarimg reads on the page of a printed PDF.
    QList<fw::test::TCodigoLeido> CodigosPdf(const QString& Pdf)
    {
        // Draws the page at 150 dots an inch. With -singlefile, pdftoppm takes one page and adds
        // no page number, so the output name is known: the given prefix plus ".png".
        QProcess ppm;
        ppm.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("150"), QStringLiteral("-png"),
                                               QStringLiteral("-singlefile"), Pdf, Pdf + QStringLiteral("-pagina")});
        // A tool that cannot start, hangs for a minute or fails gives an empty list, which the
        // caller's size check then reports.
        if (!ppm.waitForFinished(60000) || ppm.exitCode() != 0)
            return {};
        return fw::test::LeerCodigosZbar(Pdf + QStringLiteral("-pagina.png"));
    }

    std::unique_ptr<TServidorHTTPPrueba> servidor;
    QHash<QByteArray, QByteArray> modo; // operation → how the fake answers it
    int dialogos = 0;
    // Uses carpeta of the base class, which is already built when this initializer runs.
    const QString spool = carpeta.filePath(QStringLiteral("nacex.raw"));
    const QByteArray png1 = EtiquetaPng(QStringLiteral("NACEX-0001")), png2 = EtiquetaPng(QStringLiteral("NACEX-0002"));
};

TEST_F(NACEXTest, TheShipmentListTakesEachValueToItsPosition)
{
    // Seventy and eighty characters are longer than their positions accept: the expected values
    // below are cut to 50 for the name and 45 for the address.
    Sql("UPDATE CLIENTE SET RazonSocial = ? WHERE Codigo = 70", {QString(70, u'n')});
    Sql("UPDATE ALBARAN SET TipoPortes = 'Debidos', Direccion = ? WHERE NumeroAlbaran = 1234", {QString(80, u'd')});
    const QStringList l = Lista(QStringLiteral("DelegacionDeCliente=0801\r\nCodigoCliente=4455\r\nTipoServicio=08\r\n"
                                               "TipoEnvio=2\r\n"),
                                1234.56);
    ASSERT_EQ(l.size(), TMDServiciosWebNACEX::kTextosExpedicionNACEX);
    // Keys are positions counted from 1, so position i is l[i - 1]. Numbers are padded with zeros
    // and use a point: the total 1234.56 becomes "01234.560" and the weight 7.5 becomes
    // "00007.500". "Debidos" gives "D" in position 6.
    const QMap<int, QString> esperadas{{1, QStringLiteral("0801")},
                                       {2, QStringLiteral("4455")},
                                       {4, QStringLiteral("02/06/2026")},
                                       {5, QStringLiteral("08")},
                                       {6, QStringLiteral("D")},
                                       {8, QStringLiteral("1234")},
                                       {9, QStringLiteral("2")},
                                       {10, QStringLiteral("002")},
                                       {11, QStringLiteral("00007.500")},
                                       {17, QString(50, u'n')},
                                       {19, QString(45, u'd')},
                                       {21, QStringLiteral("28001")},
                                       {22, QStringLiteral("Madrid")},
                                       {23, QStringLiteral("910000000")},
                                       {42, QStringLiteral("01234.560")}};
    // Positions 12 to 23 and 41 that are not in the map go unchecked; every other position outside
    // the map must be empty.
    for (int i = 1; i <= l.size(); ++i) {
        if (esperadas.contains(i)) {
            EXPECT_EQ(l[i - 1], esperadas.value(i)) << i;
        } else if (i < 12 || (i > 23 && i != 41)) {
            EXPECT_EQ(l[i - 1], QString()) << i; // positions without a value go empty
        }
    }
    // The parameters' alternatives, the package count, weight and return.
    const struct {
        // The rows also fix precedence and limits: Peso wins over Kilos, TipoPortes over TipoCobro
        // and CodigoCliente over NumeroAbonado, a comma is taken as the decimal sign, and 12345
        // packages keep their first three digits, "123".
        const char* Parametros;
        int Posicion;
        const char* Valor;
    } casos[] = {
        {"NumeroBultos=7", 10, "007"},         {"NumeroBultos=12345", 10, "123"}, {"NumeroBultos=0", 10, "000"},
        {"Peso=2,5", 11, "00002.500"},         {"Kilos=2,5", 11, "00002.500"},    {"Peso=3\r\nKilos=9", 11, "00003.000"},
        {"Peso=1234,56", 11, "01234.560"},     {"Retorno=si", 30, "S"},           {"Retorno=SI", 30, "S"},
        {"Retorno=No", 30, "N"},               {"", 30, ""},                      {"TipoCobro=T", 6, "T"},
        {"TipoPortes=P\r\nTipoCobro=T", 6, "P"}, {"", 6, "O"},                   {"NumeroAbonado=99", 2, "99"},
        {"CodigoCliente=1\r\nNumeroAbonado=99", 2, "1"},
    };
    // Replaces the "Debidos" set above, which would give "D" where the row without parameters
    // expects "O".
    Sql("UPDATE ALBARAN SET TipoPortes = 'Pagados' WHERE NumeroAlbaran = 1234");
    for (const auto& c : casos)
        EXPECT_EQ(Lista(QLatin1String(c.Parametros)).value(c.Posicion - 1), QString::fromUtf8(c.Valor))
            << c.Parametros;
    // The shipment number inside the second answer text.
    EXPECT_EQ(TMDServiciosWebNACEX::NumeroExpedicionNACEX(QStringLiteral("12/345678")), QStringLiteral("345678"));
    // The number is the part between the first slash and the next one; without a slash, as in the
    // next line, it is the whole text.
    EXPECT_EQ(TMDServiciosWebNACEX::NumeroExpedicionNACEX(QStringLiteral("12/345678/9")), QStringLiteral("345678"));
    EXPECT_EQ(TMDServiciosWebNACEX::NumeroExpedicionNACEX(QStringLiteral("345678")), QStringLiteral("345678"));
    // The hook, when redefined, fills the list instead (nothing by default):
    // no packages, nothing sent.
    TMDServiciosWeb::RutinasRedefinidas = QStringLiteral(":ObtenerDatosEnvioNACEX:");
    // Even with seven packages in the parameters the list stays empty, and Generar below stops at
    // the package check before any request.
    EXPECT_TRUE(Lista(QStringLiteral("NumeroBultos=7")).isEmpty());
    EXPECT_EQ(Generar(), QStringLiteral("Error: No se ha especificado la cantidad de Bultos."));
    EXPECT_TRUE(servidor->Peticiones().isEmpty());
}

TEST_F(NACEXTest, ATextLabelShipmentIsStoredPrintedAsItsLinesAndCancelled)
{
    // Saves the carrier's configuration over itself through the service. The column no longer
    // shows the password afterwards, yet the requests below must still carry the real one, so the
    // stored form has to be readable again.
    ASSERT_TRUE(TMDServiciosWeb::GuardarConfiguracionTransportista(
        5, Valor("SELECT CfgServicioWeb FROM TRANSPRT WHERE Codigo = 5").toString()));
    EXPECT_FALSE(Valor("SELECT CfgServicioWeb FROM TRANSPRT WHERE Codigo = 5").toString().contains(QLatin1String("pw&")));
    EXPECT_EQ(Generar(1234.56), QString());
    const QList<TPeticionHTTPPrueba> p = servidor->Peticiones();
    // One request for the booking and one for the label, in that order.
    ASSERT_EQ(p.size(), 2);
    EXPECT_TRUE(p[0].Cabecera("Content-Type").toLower().contains("utf-8"));
    EXPECT_TRUE(p[0].Cuerpo.contains("putExpedicion"));
    EXPECT_EQ(Argumentos(p[0], QStringLiteral("arg0")), QStringList{QStringLiteral("u<1>")});
    EXPECT_EQ(Argumentos(p[0], QStringLiteral("arg1")), QStringList{QStringLiteral("pw&nacex")});
    const QStringList lista = Argumentos(p[0], QStringLiteral("arg2"));
    // Positions without a value must be sent as empty elements; leaving them out would shift the
    // values behind them. Index 41 here is position 42, the total.
    ASSERT_EQ(lista.size(), 83);
    EXPECT_EQ(lista[0], QStringLiteral("0801"));
    EXPECT_EQ(lista[9], QStringLiteral("002"));
    EXPECT_EQ(lista[10], QStringLiteral("00007.500"));
    EXPECT_EQ(lista[41], QStringLiteral("01234.560"));
    EXPECT_EQ(lista[82], QString());
    // The label of the accepted code, in the type of the parameters.
    EXPECT_TRUE(p[1].Cuerpo.contains("getEtiqueta"));
    EXPECT_EQ(Argumentos(p[1], QStringLiteral("arg1")), QStringList{QStringLiteral("pw&nacex")});
    // For the label, arg2 is the code from the first text of the booking answer, not a list.
    EXPECT_EQ(Argumentos(p[1], QStringLiteral("arg2")), QStringList{QStringLiteral("C-1")});
    EXPECT_EQ(Argumentos(p[1], QStringLiteral("arg3")), QStringList{QStringLiteral("TXT")});
    EXPECT_EQ(Fila(), kFila);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM ALBARAN WHERE FechaSolicitudEnvio IS NOT NULL AND NumeroAlbaran = 1234")
                  .toInt(),
              1);
    EXPECT_EQ(Etiquetas(), QStringLiteral("EtiquetaNACEX|TXT|Etiqueta-C-1-345678"));
    // The spool holds one line per "return", each closed by CR LF, with the accented letter as the
    // single Latin-1 byte F1 instead of its two UTF-8 bytes.
    EXPECT_EQ(Leer(spool), QByteArray("^XA\r\n^FDA\xF1o^FS\r\n^XZ\r\n"));
    // A label of another shipment whose code begins alike stays.
    EXPECT_EQ(TMDServiciosWeb::GuardarEtiqueta(1234, QStringLiteral("C-10-5"), QStringLiteral("NACEX"), -1,
                                               QStringLiteral("TXT"), "x", QStringLiteral("[Configuracion]\r\nCopias=0")),
              QString());
    // Forgets the booking and label requests so that only the cancellation is counted.
    servidor->OlvidarPeticiones();
    EXPECT_EQ(Eliminar(QStringLiteral("C-1")), QString());
    const QList<TPeticionHTTPPrueba> a = servidor->Peticiones();
    ASSERT_EQ(a.size(), 1);
    EXPECT_TRUE(a[0].Cuerpo.contains("cancelExpedicion"));
    EXPECT_EQ(Argumentos(a[0], QStringLiteral("arg0")), QStringList{QStringLiteral("u<1>")});
    EXPECT_EQ(Argumentos(a[0], QStringLiteral("arg1")), QStringList{QStringLiteral("pw&nacex")});
    EXPECT_EQ(Argumentos(a[0], QStringLiteral("arg2")), QStringList{QStringLiteral("C-1")});
    EXPECT_EQ(Fila(), QStringLiteral("||"));
    // "C-10" begins with "C-1", so a deletion matching only the start of the code would have taken
    // this label too.
    EXPECT_EQ(Etiquetas(), QStringLiteral("EtiquetaNACEX|TXT|Etiqueta-C-10-5"));
}

TEST_F(NACEXTest, ImageLabelsArePngPicturesPrintedAtTheirNaturalSize)
{
    Configurar(QStringLiteral("Copias=1\r\n")); // no printer: the print dialog asks
    Parametros(QStringLiteral("TipoEtiqueta=IMAGEN\r\n"));
    modo.insert("getEtiqueta", "IMAGEN");
    EXPECT_EQ(Generar(), QString());
    // Request 1 is the label's. value() gives an empty request if there was none, so the check
    // fails without reading out of range.
    EXPECT_EQ(Argumentos(servidor->Peticiones().value(1), QStringLiteral("arg3")),
              QStringList{QStringLiteral("IMAGEN")});
    EXPECT_EQ(Fila(), kFila);
    // Each picture carries its index at the end of the object id and at the start of the name,
    // which keeps several labels of one shipment apart.
    EXPECT_EQ(Etiquetas(), QStringLiteral("EtiquetaNACEX0|PNG|0Etiqueta-C-1-345678\n"
                                          "EtiquetaNACEX1|PNG|1Etiqueta-C-1-345678"));
    // Each picture on its own page, its code read back from the PDF.
    ASSERT_EQ(dialogos, 2);
    for (int i = 1; i <= 2; ++i) {
        const QList<fw::test::TCodigoLeido> leidos =
            CodigosPdf(carpeta.filePath(QStringLiteral("etiqueta%1.pdf").arg(i)));
        // Stops here when no code was read, since leidos[0] needs an element.
        ASSERT_EQ(leidos.size(), 1) << i;
        EXPECT_EQ(leidos[0].Tipo, QStringLiteral("CODE-128"));
        EXPECT_EQ(leidos[0].Datos, QStringLiteral("NACEX-000%1").arg(i));
    }
    EXPECT_TRUE(impresos.isEmpty());
    // The cancellation deletes both.
    EXPECT_EQ(Eliminar(QStringLiteral("C-1")), QString());
    EXPECT_EQ(Fila(), QStringLiteral("||"));
    EXPECT_EQ(Etiquetas(), QString());
}

TEST_F(NACEXTest, RefusalsEmptyAnswersAndFailedExchangesAreErrorsAndStoreNothing)
{
    const struct {
        const char* Modo; // "" for a refused connection
        // Only the beginning is compared, so the rows whose further wording depends on the network
        // need just "Error: ".
        const char* Resultado; // the beginning of the result
    } casos[] = {
        {"ERROR", "Error: Código postal erróneo"},
        {"vacio", "Error: NACEX no ha devuelto ningún dato de la expedición (HTTP 200)."},
        {"fallo", "Error: Usuario no autorizado"},
        {"basura", "Error: HTTP 200: la respuesta de NACEX no se puede leer"},
        {"502", "Error: "},
        {"lento", "Error: "},
        {"", "Error: "},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Modo);
        modo.clear();
        modo.insert("putExpedicion", c.Modo);
        // Points the stored address at one that refuses connections. Nothing in the loop puts it
        // back, so this row has to stay last; Configurar restores the address afterwards.
        if (!*c.Modo)
            Sql("UPDATE TRANSPRT SET CfgServicioWeb = REPLACE(CfgServicioWeb, ?, ?) WHERE Codigo = 5",
                {servidor->Base() + u'/', fwtest::DireccionRechazada()});
        servidor->OlvidarPeticiones();
        const QString r = Generar();
        EXPECT_TRUE(r.startsWith(QString::fromUtf8(c.Resultado))) << r.toStdString();
        // At most one rather than exactly one, because the refused connection never reaches the
        // server.
        EXPECT_LE(servidor->Peticiones().size(), 1); // the label is never asked
        EXPECT_EQ(Fila(), QStringLiteral("||"));
        EXPECT_EQ(Etiquetas(), QString());
    }
    EXPECT_TRUE(impresos.isEmpty());
    // No packages: nothing is sent.
    Configurar(QString());
    // With no modes left the server would accept a booking, so the lack of requests shows that the
    // package check stopped it.
    modo.clear();
    servidor->OlvidarPeticiones();
    // Two ways to have no packages: a zero in the parameters, and no parameter with a zero in the
    // note.
    for (const char* p : {"NumeroBultos=0", ""}) {
        Parametros(QLatin1String(p));
        Sql("UPDATE ALBARAN SET NumeroBultos = 0 WHERE NumeroAlbaran = 1234");
        EXPECT_EQ(Generar(), QStringLiteral("Error: No se ha especificado la cantidad de Bultos.")) << p;
    }
    EXPECT_TRUE(servidor->Peticiones().isEmpty());
    // No address: said so, nothing sent.
    Transportista(5, QStringLiteral("[Configuracion]\r\nProveedorServicio=NACEX\r\n"));
    // The note still has zero packages from the loop above; giving one here keeps the package
    // error from hiding the one about the address.
    Parametros(QStringLiteral("NumeroBultos=1"));
    EXPECT_EQ(Generar(), kFaltaURL);
    EXPECT_EQ(Eliminar(QStringLiteral("C-1")), kFaltaURL);
    // NACEX has no service-type query.
    QString r;
    TMDServiciosWeb::Instancia().ConsultarTiposServicio(1234, 0, r, QString(), 0);
    EXPECT_EQ(r, QStringLiteral("No hay servicio"));
}

TEST_F(NACEXTest, ALabelFailureAfterTheBookingIsAWarningAndTheShipmentStands)
{
    const struct {
        const char* Modo;
        const char* Resultado;
    } casos[] = {
        {"ERROR", "Advertencia: Etiqueta no disponible\r\n"},
        {"502", "Advertencia: HTTP 502: la respuesta de NACEX no se puede leer\r\n"},
        {"basura", "Advertencia: HTTP 200: la respuesta de NACEX no se puede leer\r\n"},
        // A text label without lines: nothing stored or printed, still booked.
        {"vacio", ""},
    };
    // putExpedicion has no mode in these rows, so each booking is accepted and only its label
    // fails. The shipment must be stored although Generar returns a warning.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Modo);
        modo.clear();
        modo.insert("getEtiqueta", c.Modo);
        EXPECT_EQ(Generar(), QString::fromUtf8(c.Resultado));
        EXPECT_EQ(Fila(), kFila);
        EXPECT_EQ(Etiquetas(), QString());
        // Without this reset, the row checked in the next pass could be the one left by this pass.
        ASSERT_TRUE(TMDServiciosWeb::ReiniciarExpedicion(1234, QStringLiteral("C-1")));
    }
    EXPECT_TRUE(Leer(spool).isEmpty());
    // A picture that is not base64: a warning, the others kept.
    Parametros(QStringLiteral("TipoEtiqueta=IMAGEN\r\n"));
    Configurar(QStringLiteral("Copias=0\r\n"));
    modo.clear();
    modo.insert("getEtiqueta", "IMAGENMALA");
    EXPECT_EQ(Generar(), QStringLiteral("Advertencia: La etiqueta 0 de NACEX no se puede leer.\r\n"));
    EXPECT_EQ(Fila(), kFila);
    // The good picture keeps its own index 1; it is not renumbered because the first one failed.
    EXPECT_EQ(Etiquetas(), QStringLiteral("EtiquetaNACEX1|PNG|1Etiqueta-C-1-345678"));
}

TEST_F(NACEXTest, ACancellationNotConfirmedChangesNothing)
{
    // One booking serves all the rows below, since a cancellation that is not confirmed must leave
    // the shipment and its label as they were.
    ASSERT_EQ(Generar(), QString());
    const struct {
        const char* Modo;
        const char* Resultado;
    } casos[] = {
        {"ERROR", "Error: Expedición ya entregada"},
        {"vacio", "Error: NACEX no ha confirmado la anulación de la expedición (HTTP 200)."},
        {"fallo", "Error: Usuario no autorizado"},
        {"502", "Error: HTTP 502: la respuesta de NACEX no se puede leer"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Modo);
        modo.clear();
        modo.insert("cancelExpedicion", c.Modo);
        EXPECT_EQ(Eliminar(QStringLiteral("C-1")), QString::fromUtf8(c.Resultado));
        EXPECT_EQ(Fila(), kFila);
        EXPECT_EQ(Etiquetas(), QStringLiteral("EtiquetaNACEX|TXT|Etiqueta-C-1-345678"));
    }
}

TEST_F(NACEXTest, TheLogsKeepBothCreationCallsWithoutThePassword)
{
    Configurar(QStringLiteral("Copias=0\r\nLogActivado=SI\r\n"));
    EXPECT_EQ(Generar(), QString());
    QStringList logs = ArchivosLog();
    // A request and an answer for each of the two calls, booking and label. Three are checked by
    // name below and the fourth only by this count.
    ASSERT_EQ(logs.size(), 4);
    EXPECT_EQ(logs.filter(QStringLiteral("NACEX_Envio_GenerarExpedidion_1234_")).size(), 1);
    EXPECT_EQ(logs.filter(QStringLiteral("NACEX_Respuesta_GenerarExpedidion_1234_")).size(), 1);
    EXPECT_EQ(logs.filter(QStringLiteral("NACEX_Envio_GenerarEtiqueta_1234_")).size(), 1);
    for (const QString& l : logs) {
        const QByteArray b = Leer(QDir(TMDServiciosWeb::CarpetaLogsFijada()).filePath(l));
        // Looks for the password both as it is and as it would appear escaped inside the XML.
        EXPECT_FALSE(b.contains("pw&") || b.contains("pw&amp;")) << l.toStdString();
    }
    // The cancellation is not logged.
    EXPECT_EQ(Eliminar(QStringLiteral("C-1")), QString());
    // Still the four files of the creation, so the cancellation added none.
    EXPECT_EQ(ArchivosLog().size(), 4);
}

} // namespace nacexTest
