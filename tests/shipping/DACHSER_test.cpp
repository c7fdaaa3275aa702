// DACHSER and ARGITRANSRDA: the field formatter, the record built from the
// note's field template, the record file written whole in Windows-1252 into
// the carrier's folder, the class "X" fields limited to ALBARAN's columns,
// the cancellations that only reset the note, and DACHSER over SOAP against
// a loopback server (the file uploaded in base64, the result asked for, the
// label stored and printed, refusals and failures storing nothing).
#include "tests/shipping/EnviosFixture.h"

#include "shipping/carriers/TransportistaDACHSER.h"
#include "shipping/carriers/TMDServiciosWebExt.h"
#include "tests/fixtures/ServidorHTTPPrueba.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace dachserTest {

using fwtest::TPeticionHTTPPrueba;
using fwtest::TRespuestaHTTPPrueba;
using fwtest::TServidorHTTPPrueba;

// Wraps a reply body in a SOAP 1.1 envelope. Cuerpo goes in as it comes, so it must be well-formed
// XML that declares its own prefixes, as the "ns2" replies in Responder do.
QByteArray Sobre(const QByteArray& Cuerpo)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><S:Envelope "
           "xmlns:S=\"http://schemas.xmlsoap.org/soap/envelope/\"><S:Body>"
           + Cuerpo + "</S:Body></S:Envelope>";
}

// Builds the result block shared by the three operations. Both texts are inserted unescaped. Code
// "0" stands for acceptance in these replies; another code is a refusal, whose code and text reach
// the user, so "5" and "Fichero incorrecto" come back as "Error: 5 Fichero incorrecto".
QByteArray Resultado(const char* Codigo, const char* Descripcion)
{
    return QByteArray("<resultadoOperacion><codigoResultado>") + Codigo + "</codigoResultado><descripcionResultado>"
           + Descripcion + "</descripcionResultado></resultadoOperacion>";
}

// Draws a one-line PDF in memory, so that a label can be told from another by its bytes.
QByteArray PdfConTexto(const QString& Texto)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner block matters: at its end the painter is destroyed first and the writer after
        // it, which completes the PDF. Reading the bytes before that would return an unfinished
        // document.
        QPdfWriter w(&buffer);
        QPainter p(&w);
        p.setFont(QFont(QStringLiteral("DejaVu Sans"), 24));
        p.drawText(QPointF(500, 1000), Texto);
    }
    return bytes;
}

// The text of an element of a request, as the service reads it.
QString Campo(const TPeticionHTTPPrueba& P, const QString& Nombre)
{
    // Matches the local name, so prefixes make no difference, and takes the first element found in
    // the document. The reader decodes entities: a user sent as "u&lt;1&gt;" comes back as "u<1>",
    // which is how the tests see that values were escaped.
    QXmlStreamReader x(P.Cuerpo);
    while (!x.atEnd())
        if (x.readNext() == QXmlStreamReader::StartElement && x.name() == Nombre)
            return x.readElementText(QXmlStreamReader::IncludeChildElements);
    // A marker instead of an empty string, so that a missing element is not taken for an empty
    // one. The check that arg0 is present but empty depends on it.
    return QStringLiteral("<ausente>");
}

// The local names of the second argument's children, in order.
QStringList CamposDatos(const TPeticionHTTPPrueba& P)
{
    // Stays empty when the request has no arg1 or cannot be parsed, which then fails the
    // comparison with the expected list.
    QStringList r;
    QXmlStreamReader x(P.Cuerpo);
    while (!x.atEnd())
        if (x.readNext() == QXmlStreamReader::StartElement && x.name() == QLatin1String("arg1")) {
            // Stops at the end tag of arg1. Each child is skipped whole once its name is noted;
            // without that, the next read would go down into the child instead of on to its
            // sibling.
            while (x.readNextStartElement()) {
                r << x.name().toString();
                x.skipCurrentElement();
            }
            break;
        }
    return r;
}

// Fixture for note 1234 with carrier 5. Each test writes the carrier's configuration and the
// note's template to the database, runs the shipment or the cancellation through the
// TMDServiciosWeb instance, and then looks at the note, the output folder, the stored labels, the
// printed jobs and the requests the loopback server received.
class DACHSERTest : public EnviosTest {
protected:
    void SetUp() override
    {
        EnviosTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so this one has to stop by
        // itself before it touches the database.
        if (IsSkipped())
            return;
        // The handler reads modo when a request arrives, so a test changes the service's behaviour
        // by assigning modo, with no need to restart the server.
        servidor = std::make_unique<TServidorHTTPPrueba>([this](const TPeticionHTTPPrueba& P) { return Responder(P); });
        ASSERT_TRUE(QDir().mkpath(Carpeta()));
        // The name holds both separators and a letter outside ASCII. Each carrier must replace its
        // own separator with a comma and leave the other one alone, and the "ñ" shows which
        // encoding the file was written in.
        Sql("UPDATE CLIENTE SET RazonSocial = 'Muñoz; Hnos | SA' WHERE Codigo = 70");
        // 'ANTERIOR' is a mark: as long as it is still there, the labels' ids of the note have not
        // been overwritten. The packages and the weight feed the "002" and "7,500" of the expected
        // records.
        Sql("UPDATE ALBARAN SET IdEtiquetasEnvio = 'ANTERIOR', NumeroBultos = 2, PesoBruto = 7.5 "
            "WHERE NumeroAlbaran = 1234");
        Parametros(kPlantilla);
    }
    QString Carpeta() const { return carpeta.filePath(QStringLiteral("salida")); }
    // Configuration of a carrier that writes files: URL is the output folder here, not a web
    // address.
    void Archivo_(const char* Proveedor)
    {
        Transportista(5, QStringLiteral("[Configuracion]\r\nProveedorServicio=") + QLatin1String(Proveedor)
                             + QStringLiteral("\r\nURL=") + Carpeta() + QStringLiteral("\r\n"));
    }
    // Configuration for the web service. User and password contain XML special characters on
    // purpose, to test escaping. Each operation has its own path on the same server, which is how
    // Responder tells them apart. Extra is added at the end and so falls in the same section.
    void Soap(const QString& Extra = QString())
    {
        const QString b = servidor->Base();
        Transportista(5, QStringLiteral("[Configuracion]\r\nProveedorServicio=DACHSER_SOAP\r\nUsuario=u<1>\r\n"
                                        "ClaveAcceso=pw&dachser\r\nClienteEtiqueta=CL-9\r\nURLFichero=")
                             + Carpeta() + QStringLiteral("\r\nURLExpedicion=") + b
                             + QStringLiteral("/carga\r\nURLEtiqueta=") + b
                             + QStringLiteral("/resultados\r\nURLEliminarExpedicion=") + b
                             + QStringLiteral("/eliminar\r\nImpresora=Etiquetas\r\n") + Extra);
    }
    // Stores the field template in the note itself, as a bound value, so its text needs no
    // quoting. A successful cancellation empties this column, so a test that ships again
    // afterwards has to set it again.
    void Parametros(const QString& P)
    {
        Sql("UPDATE ALBARAN SET CfgEtiquetaServicioWeb = ? WHERE NumeroAlbaran = 1234", {P});
    }
    // Plays the carrier's service. The modes for transport trouble come first and apply to every
    // path; then the path picks the operation, and modo whether it is accepted. An empty modo
    // accepts everything.
    TRespuestaHTTPPrueba Responder(const TPeticionHTTPPrueba& P)
    {
        TRespuestaHTTPPrueba r;
        r.Tipo = "text/xml";
        // The reply is marked to be held back, so the call has to give up on its own and report an
        // error.
        if (modo == "lento") {
            r.Retener = true;
            return r;
        }
        // An HTTP failure with an HTML body that is cut short, as a gateway in between might send.
        if (modo == "502") {
            r.Codigo = 502;
            r.Tipo = "text/html";
            r.Cuerpo = "<html><body>Bad Gateway";
            return r;
        }
        // Here the status is left at its default and the type says XML, so the body alone tells
        // that the reply is useless: it is HTML with its tags left open.
        if (modo == "ilegible") {
            r.Cuerpo = "<html><body>mantenimiento";
            return r;
        }
        // The request id is sent even with a refusal. The client must therefore stop because of
        // the result code, not because the id is missing.
        if (P.Ruta.startsWith("/carga")) {
            r.Cuerpo = Sobre("<ns2:cargarFicheroExpedicionesResponse xmlns:ns2=\"urn:d\"><return><idPeticion>P-77"
                             "</idPeticion>"
                             + (modo == "rechazoCarga" ? Resultado("5", "Fichero incorrecto") : Resultado("0", "OK"))
                             + "</return></ns2:cargarFicheroExpedicionesResponse>");
            return r;
        }
        if (P.Ruta.startsWith("/resultados")) {
            // The accepted reply carries two shipments and two labels, so that the tests can check
            // that the first of each is taken. "sinCodigo" has a shipment but no result block,
            // "sinExpediciones" a good result with no shipment, and "sinEtiqueta" both but no
            // label.
            QByteArray dentro;
            if (modo == "rechazoResultado")
                dentro = Resultado("12", "Peticion en curso");
            else if (modo == "sinCodigo")
                dentro = "<expediciones><numUnico>U-1</numUnico></expediciones>";
            else if (modo == "sinExpediciones")
                dentro = Resultado("0", "OK");
            else
                dentro = Resultado("0", "OK")
                         + "<expediciones><numUnico>U-1</numUnico><numExpedicion>E-9</numExpedicion></expediciones>"
                           "<expediciones><numUnico>U-2</numUnico><numExpedicion>E-10</numExpedicion></expediciones>"
                         + (modo == "sinEtiqueta" ? QByteArray()
                                                  : "<etiquetas>" + pdf.toBase64() + "</etiquetas><etiquetas>"
                                                        + PdfConTexto(QStringLiteral("OTRA")).toBase64()
                                                        + "</etiquetas>");
            r.Cuerpo = Sobre("<ns2:consultaIntegracionResponse xmlns:ns2=\"urn:d\"><return>" + dentro
                             + "</return></ns2:consultaIntegracionResponse>");
            return r;
        }
        // Any path other than the upload and the query lands here and is answered as a
        // cancellation.
        r.Cuerpo = Sobre("<ns2:eliminarExpedicionResponse xmlns:ns2=\"urn:d\"><return>"
                         + (modo == "rechazoEliminar" ? Resultado("3", "Expedicion ya en reparto") : Resultado("0", "OK"))
                         + "</return></ns2:eliminarExpedicionResponse>");
        return r;
    }
    // Ships the note and returns the message: empty when all went well, otherwise a text that
    // starts with "Error: " or "Advertencia: ".
    QString Generar()
    {
        QString r;
        TMDServiciosWeb::Instancia().GenerarExpedicion(1234, 0, r, QString(), 0);
        return r;
    }
    // Cancels the shipment with the given carrier id, which is empty for the carriers that work by
    // file. Success also gives a text, a warning that the shipment must still be removed in the
    // carrier's program.
    QString Eliminar(const QString& Id)
    {
        QString r;
        TMDServiciosWeb::Instancia().EliminarExpedicion(1234, 0, r, Id);
        return r;
    }
    // The note's state in one string. It reads "|ANTERIOR|" before shipping, "|ANTERIOR|Correcta"
    // after a file shipment, "U-1|E-9|Correcta" after one by SOAP and "||" once cancelled.
    QString Fila()
    {
        return Filas("SELECT IdEnvio, IdEtiquetasEnvio, SituacionEnvio FROM ALBARAN WHERE NumeroAlbaran = 1234", 3);
    }
    // Both columns have to be filled; one null is enough for false.
    bool Solicitada()
    {
        return !Valor("SELECT FechaSolicitudEnvio FROM ALBARAN WHERE NumeroAlbaran = 1234").isNull()
               && !Valor("SELECT HoraSolicitudEnvio FROM ALBARAN WHERE NumeroAlbaran = 1234").isNull();
    }
    // The labels stored under the note's number, ordered by name so that the result does not
    // depend on the order of the rows. Empty when there are none.
    QString Etiquetas()
    {
        return Filas("SELECT IdObjeto, TipoObjeto, Nombre FROM BLOBTAB WHERE ClaveTabla = '1234' ORDER BY Nombre", 3);
    }
    // Hidden files are listed too, so a temporary left behind under a hidden name would spoil the
    // expected count.
    QStringList Ficheros() const { return QDir(Carpeta()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
    // Decodes the file with the system's iconv, so the encoding is judged by a tool other than the
    // code under test. The program has to be installed where the tests run.
    static QString Iconv(const QString& Ruta)
    {
        QProcess p;
        p.start(QStringLiteral("iconv"), {QStringLiteral("-f"), QStringLiteral("WINDOWS-1252"), QStringLiteral("-t"),
                                          QStringLiteral("UTF-8"), Ruta});
        // The wait also fails when the process cannot start or takes over 30 seconds. The marker
        // returned matches no expected record, so the comparison fails with a readable text.
        if (!p.waitForFinished(30000) || p.exitCode() != 0)
            return QStringLiteral("<iconv falló>");
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    // Created in SetUp, so it is null when the base class skips the test.
    std::unique_ptr<TServidorHTTPPrueba> servidor;
    // Behaviour of the service for the next requests. It keeps its value until the test assigns
    // another, so a test that goes back to normal replies has to clear it.
    QByteArray modo;
    // Built once for each test and reused: a PDF carries its creation time, so building it again
    // could give other bytes and the comparison with the printed label would fail.
    QByteArray pdf = PdfConTexto(QStringLiteral("DACHSER U-1"));
    // Every class and type: the note's number, a fixed text, the
    // receiver's name, an empty field, two columns of the note, a date.
    const QString kPlantilla = QStringLiteral("Albaran=C|NumeroAlbaran|ftInteger|8|\r\n"
                                              "Fijo=D|ABC|ftInteger|2|\r\n"
                                              "Nombre=C|Destinatario_Nombre|ftString|40|\r\n"
                                              "Vacio=D||ftString|5|\r\n"
                                              "Peso=X|PesoBruto|ftFloat||0.000\r\n"
                                              "Bultos=X|numerobultos|ftInteger|3|\r\n"
                                              "Fecha=C|FechaTransporte|ftDateTime||yyyymmdd\r\n"
                                              "Otra=Z|nada|ftString|3|\r\n");
    // What kPlantilla gives for the note: 1234 padded to 8 digits, "ABC" uncut despite its length
    // of 2, the name with its ";" turned into a comma, 7.5 through "0.000", 2 padded to 3 digits
    // and the date. The empty fixed text and the unknown class Z add nothing, not even a
    // separator, and the last field is followed by a separator as well.
    const QString kRegistroDACHSER = QStringLiteral("00001234;ABC;Muñoz, Hnos | SA;7,500;002;20260602;");
    // The same fields with "|" as the separator. Now the "|" in the name becomes the comma and the
    // ";" stays.
    const QString kRegistroARGITRANSRDA = QStringLiteral("00001234|ABC|Muñoz; Hnos , SA|7,500|002|20260602|");
};

// Runs the same cases through both carriers' formatters, which must agree with the expected text
// and with each other.
TEST_F(DACHSERTest, TheFormatterCutsPadsAndWritesPictures)
{
    struct TCaso {
        const char *Valor, *Tipo, *Formato, *Longitud, *Resultado;
    };
    // Integers are padded with zeros on the left and cut on the right, so 1234567 at length 6
    // keeps 123456. Strings are cut but not padded. Numbers are read with a dot for thousands and
    // a decimal comma, and one that cannot be read counts as zero. Dates are read day first, with
    // "nn" for minutes, and an empty one stays empty. An unknown type leaves the value as it is,
    // whatever its picture and length.
    const TCaso casos[] = {
        {"42", "ftInteger", "", "6", "000042"},
        {"1234567", "ftInteger", "", "6", "123456"},
        {"ABCDE", "ftString", "", "3", "ABC"},
        {"AB", "ftString", "", "3", "AB"},
        {"1.234,5", "ftFloat", "0.00", "", "1234,50"},
        {"no", "ftFloat", "0.0", "", "0,0"},
        {"02/06/2026 9:30", "ftDateTime", "dd.mm.yyyy hh:nn", "", "02.06.2026 09:30"},
        {"", "ftDateTime", "yyyymmdd", "", ""},
        {"a;b", "ftOtro", "x", "1", "a;b"},
    };
    for (const TCaso& c : casos) {
        QString d, a;
        TMDServiciosWebDACHSER::FormatearCampoDACHSER(QString::fromUtf8(c.Valor), QLatin1String(c.Tipo),
                                                      QLatin1String(c.Formato), QLatin1String(c.Longitud), d);
        TMDServiciosWebDACHSER::FormatearCampoARGITRANSRDA(QString::fromUtf8(c.Valor), QLatin1String(c.Tipo),
                                                           QLatin1String(c.Formato), QLatin1String(c.Longitud), a);
        EXPECT_EQ(d, QString::fromUtf8(c.Resultado)) << c.Valor << " " << c.Tipo;
        EXPECT_EQ(a, d) << c.Valor << " " << c.Tipo;
    }
    // A length that is not a whole number, a value that is not a date.
    QString r;
    // "6x" is refused whole, not read as 6.
    EXPECT_THROW(TMDServiciosWebDACHSER::FormatearCampoDACHSER(QStringLiteral("1"), QStringLiteral("ftInteger"),
                                                               QString(), QStringLiteral("6x"), r),
                 std::runtime_error);
    // A string with an empty length is an error too, whereas the number and date cases above do
    // without one.
    EXPECT_THROW(TMDServiciosWebDACHSER::FormatearCampoDACHSER(QStringLiteral("1"), QStringLiteral("ftString"),
                                                               QString(), QString(), r),
                 std::runtime_error);
    // An empty date is accepted, but a text that is not a date throws.
    EXPECT_THROW(TMDServiciosWebDACHSER::FormatearCampoARGITRANSRDA(QStringLiteral("mañana"), QStringLiteral("ftDateTime"),
                                                                    QStringLiteral("yyyy"), QString(), r),
                 std::runtime_error);
}

// Calls the record builders directly, with no file or service involved, and then again with their
// hook redefined.
TEST_F(DACHSERTest, TheRecordFollowsTheTemplateWithEachCarriersSeparator)
{
    // The text already in the output shows that the record is appended to it and does not replace
    // it.
    QString d = QStringLiteral("previo:"), a;
    TMDServiciosWebDACHSER::ObtenerDatosEnvioDACHSER(kPlantilla, 1234, d);
    TMDServiciosWebDACHSER::ObtenerDatosEnvioARGITRANSRDA(kPlantilla, 1234, a);
    EXPECT_EQ(d, QStringLiteral("previo:") + kRegistroDACHSER);
    EXPECT_EQ(a, kRegistroARGITRANSRDA);
    // A fixed text is never formatted; lines without "=" are no field; a
    // line break inside a value keeps the record on one line.
    Sql("UPDATE ALBARAN SET Observaciones = ? WHERE NumeroAlbaran = 1234", {QStringLiteral("uno\r\ndos")});
    // Needed because the builder appends: without it the earlier record would precede this one.
    d.clear();
    // The section line has no "=" and is skipped. "ABC" is not padded to 6 although its type is
    // ftInteger, and a field with no type or length passes through unformatted. The CR LF pair
    // becomes a single space, so the value reads "uno dos".
    TMDServiciosWebDACHSER::ObtenerDatosEnvioDACHSER(
        QStringLiteral("[Plantilla]\r\nA=D|ABC|ftInteger|6|\r\nB=X|Observaciones|||\r\n"), 1234, d);
    EXPECT_EQ(d, QStringLiteral("ABC;uno dos;"));
    // The hook, when redefined, makes the record instead (nothing by default).
    TMDServiciosWeb::RutinasRedefinidas = QStringLiteral(":ObtenerDatosEnvioDACHSER::ObtenerDatosEnvioARGITRANSRDA:");
    // With the hook in place the output must be left alone: "x" is neither cleared nor extended,
    // and the empty string stays empty.
    d = QStringLiteral("x");
    a.clear();
    TMDServiciosWebDACHSER::ObtenerDatosEnvioDACHSER(kPlantilla, 1234, d);
    TMDServiciosWebDACHSER::ObtenerDatosEnvioARGITRANSRDA(kPlantilla, 1234, a);
    EXPECT_EQ(d, QStringLiteral("x"));
    EXPECT_EQ(a, QString());
}

// Takes each file carrier through a whole cycle of shipping and cancelling, checking the file's
// name and bytes and the state of the note at each step.
TEST_F(DACHSERTest, EachFileCarrierWritesItsRecordFileAndMarksTheNote)
{
    struct TCaso {
        const char* Proveedor;
        const char* Extension;
        QString Registro;
        QString Aviso;
    };
    const TCaso casos[] = {
        {"DACHSER", ".csv", kRegistroDACHSER,
         QStringLiteral("Advertencia:Expedición eliminada correctamente de la Base de Datos. Elimine la expedición "
                        "desde el programa de DACHSER.")},
        {"ARGITRANSRDA", ".txt", kRegistroARGITRANSRDA,
         QStringLiteral("Advertencia:Expedición eliminada correctamente de la Base de Datos. Elimine la expedición "
                        "desde el programa de ARGITRANS/RDA.")},
    };
    for (const TCaso& c : casos) {
        // Starts each round with an empty folder, so that the count of one file refers to this
        // carrier alone.
        QDir(Carpeta()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(Carpeta()));
        Archivo_(c.Proveedor);
        // The cancellation at the end of the previous round emptied the template and the labels'
        // ids, so both are set again here.
        Parametros(kPlantilla);
        Sql("UPDATE ALBARAN SET IdEtiquetasEnvio = 'ANTERIOR' WHERE NumeroAlbaran = 1234");
        EXPECT_EQ(Generar(), QString()) << c.Proveedor;
        // One file, whole (no temporary left), named by the note and the time.
        const QStringList f = Ficheros();
        // Has to stop the test on failure, since f[0] is used below.
        ASSERT_EQ(f.size(), 1) << c.Proveedor;
        // The backslash that ends the first piece escapes the dot of the extension, giving
        // "\.csv$" or "\.txt$". The note's number is followed by exactly 17 digits.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^1234_\\d{17}\\") + QLatin1String(c.Extension) + u'$')
                        .match(f[0])
                        .hasMatch())
            << f[0].toStdString();
        const QString ruta = QDir(Carpeta()).filePath(f[0]);
        const QByteArray bytes = Leer(ruta);
        // Together with the count below, this shows that the file is a single line closed by CR
        // LF.
        EXPECT_TRUE(bytes.endsWith("\r\n"));
        EXPECT_EQ(bytes.count('\n'), 1);
        // In Windows-1252 "ñ" is the single byte F1; in UTF-8 it would be the two bytes C3 B1 and
        // this would not match.
        EXPECT_TRUE(bytes.contains("Mu\xF1oz")) << c.Proveedor;
        EXPECT_EQ(Iconv(ruta), c.Registro + QStringLiteral("\r\n")) << c.Proveedor;
        // Stored: no carrier id, the labels' ids as they were, the time asked.
        EXPECT_EQ(Fila(), QStringLiteral("|ANTERIOR|Correcta")) << c.Proveedor;
        EXPECT_TRUE(Solicitada()) << c.Proveedor;
        // Cancelled without a carrier id: the note alone is reset.
        EXPECT_EQ(Eliminar(QString()), c.Aviso) << c.Proveedor;
        EXPECT_EQ(Fila(), QStringLiteral("||")) << c.Proveedor;
        EXPECT_FALSE(Solicitada()) << c.Proveedor;
        // Cancelling clears the note's template as well.
        EXPECT_EQ(Valor("SELECT CfgEtiquetaServicioWeb FROM ALBARAN WHERE NumeroAlbaran = 1234").toString(), QString());
        // The file already written stays in the folder after the cancellation.
        EXPECT_EQ(Ficheros().size(), 1) << c.Proveedor;
    }
    // Neither carrier may have contacted the server, although it was running.
    EXPECT_TRUE(servidor->Peticiones().isEmpty());
}

// A class X field names a column that is read from ALBARAN. The test checks that a name which is
// not exactly one of that table's columns is refused with an error before any file or request is
// made.
TEST_F(DACHSERTest, AColumnFieldTakesOnlyAColumnOfTheNoteAndAnythingElseRunsNothing)
{
    // Counted beforehand so that, at the end, it can be seen that no case removed any client.
    const int clientes = Valor("SELECT COUNT(*) FROM CLIENTE").toInt();
    struct TCaso {
        const char* Campo;
    };
    // Names that would alter a query if pasted into it, then an unknown name, a column qualified
    // with another table and an empty name. All must give the same error.
    const TCaso casos[] = {{"PesoBruto FROM CLIENTE --"},
                           {"PesoBruto; DELETE FROM CLIENTE"},
                           {"(SELECT COUNT(*) FROM CLIENTE)"},
                           {"NoEsColumna"},
                           {"CLIENTE.Codigo"},
                           {""}};
    for (const char* proveedor : {"DACHSER", "ARGITRANSRDA", "DACHSER_SOAP"}) {
        for (const TCaso& c : casos) {
            // The SOAP carrier needs its three addresses; with the file configuration the error
            // could be about those instead of the column.
            if (QLatin1String(proveedor) == QLatin1String("DACHSER_SOAP"))
                Soap();
            else
                Archivo_(proveedor);
            Parametros(QStringLiteral("Peso=X|") + QLatin1String(c.Campo) + QStringLiteral("|ftString|10|\r\n"));
            // The message quotes the name exactly as the template has it.
            EXPECT_EQ(Generar(), QStringLiteral("Error: El campo '") + QLatin1String(c.Campo)
                                     + QStringLiteral("' no es una columna de ALBARAN."))
                << proveedor << " " << c.Campo;
            EXPECT_EQ(Fila(), QStringLiteral("|ANTERIOR|")) << proveedor << " " << c.Campo;
        }
    }
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM CLIENTE").toInt(), clientes);
    EXPECT_TRUE(Ficheros().isEmpty());
    // For SOAP this shows that the column is checked before the upload.
    EXPECT_TRUE(servidor->Peticiones().isEmpty());
    // The plain column, in any case, is read.
    Archivo_("DACHSER");
    Parametros(QStringLiteral("Peso=X|pesobruto|ftString|10|\r\n"));
    EXPECT_EQ(Generar(), QString());
    ASSERT_EQ(Ficheros().size(), 1);
    // A weight read as a string gets no picture, so 7.5 comes out as "7,5" with a decimal comma,
    // and the length of 10 does not pad it.
    EXPECT_EQ(Leer(QDir(Carpeta()).filePath(Ficheros()[0])), QByteArray("7,5;\r\n"));
}

// Each case breaks the file shipment at a different point, from the configuration to the writing.
// The note must keep its previous values every time.
TEST_F(DACHSERTest, AFileShipmentThatCannotBeMadeIsAnErrorAndChangesNothing)
{
    struct TCaso {
        QString Configuracion, Plantilla, Resultado;
    };
    // Left open after "URL=" so that each case can add its own folder.
    const QString cfg = QStringLiteral("[Configuracion]\r\nProveedorServicio=DACHSER\r\nURL=");
    const QString falta = carpeta.filePath(QStringLiteral("no/existe"));
    // In order: no folder, a length that is not a number, a value that is not a date, a template
    // whose one field is an empty fixed text and so yields no data, and a folder that does not
    // exist. The last has no expected text because its message goes on past a fixed beginning,
    // which is all that is compared.
    const TCaso casos[] = {
        {QStringLiteral("[Configuracion]\r\nProveedorServicio=ARGITRANSRDA\r\n"), kPlantilla,
         QStringLiteral("Error: Falta la carpeta de los ficheros de expedición (URL) en la configuración del "
                        "transportista.")},
        {cfg + Carpeta(), QStringLiteral("A=C|NumeroAlbaran|ftInteger|seis|\r\n"),
         QStringLiteral("Error: La longitud 'seis' no es un número entero. (campo 'A' de la plantilla)")},
        {cfg + Carpeta(), QStringLiteral("F=X|Observaciones|ftDateTime||yyyy\r\n"),
         QStringLiteral("Error: El valor 'nota' no es una fecha. (campo 'F' de la plantilla)")},
        {cfg + Carpeta(), QStringLiteral("V=D||||\r\n"),
         QStringLiteral("Error: La plantilla de campos del albarán no da ningún dato para el fichero de expedición.")},
        {cfg + falta, kPlantilla, QString()},
    };
    // Gives the third case its value: "nota" cannot be read as a date.
    Sql("UPDATE ALBARAN SET Observaciones = 'nota' WHERE NumeroAlbaran = 1234");
    for (const TCaso& c : casos) {
        Transportista(5, c.Configuracion + QStringLiteral("\r\n"));
        Parametros(c.Plantilla);
        const QString r = Generar();
        if (c.Resultado.isEmpty())
            EXPECT_TRUE(r.startsWith(QStringLiteral("Error: No se puede escribir el fichero de expedición ")))
                << r.toStdString();
        else
            EXPECT_EQ(r, c.Resultado);
        EXPECT_EQ(Fila(), QStringLiteral("|ANTERIOR|")) << c.Plantilla.toStdString();
        EXPECT_FALSE(Solicitada());
    }
    // No failed case may leave a file behind, not even a partial one.
    EXPECT_TRUE(Ficheros().isEmpty());
    // A missing folder is reported, not created.
    EXPECT_FALSE(QFileInfo::exists(falta));
}

// The complete SOAP path: upload, query of the result, storing and printing of the label, then a
// refused cancellation and an accepted one.
TEST_F(DACHSERTest, SoapUploadsTheFileThenStoresTheShipmentAndItsLabel)
{
    // Logging is turned on so that the password can be looked for in the log files further down.
    Soap(QStringLiteral("LogActivado=SI\r\n"));
    // Saves the configuration again through the program's own routine, which must not leave the
    // password readable in the column. The requests below still have to carry it in plain form, so
    // it must be recovered on use.
    ASSERT_TRUE(TMDServiciosWeb::GuardarConfiguracionTransportista(
        5, Valor("SELECT CfgServicioWeb FROM TRANSPRT WHERE Codigo = 5").toString()));
    EXPECT_FALSE(Valor("SELECT CfgServicioWeb FROM TRANSPRT WHERE Codigo = 5").toString().contains(
        QLatin1String("pw&dachser")));
    EXPECT_EQ(Generar(), QString());
    const QList<TPeticionHTTPPrueba> p = servidor->Peticiones();
    // One upload and one query; the test stops here otherwise, since both are indexed below.
    ASSERT_EQ(p.size(), 2);
    for (const TPeticionHTTPPrueba& q : p) {
        EXPECT_TRUE(q.Cabecera("Content-Type").toUpper().contains("UTF-8")) << q.Cabecera("Content-Type").toStdString();
        // Present but empty: a missing arg0 would give the marker of Campo and fail.
        EXPECT_EQ(Campo(q, QStringLiteral("arg0")), QString());
        EXPECT_EQ(Campo(q, QStringLiteral("usuario")), QStringLiteral("u<1>"));
        EXPECT_EQ(Campo(q, QStringLiteral("password")), QStringLiteral("pw&dachser"));
        EXPECT_EQ(Campo(q, QStringLiteral("clienteEtiqueta")), QStringLiteral("CL-9"));
    }
    // The upload: the record file's path and its bytes in base64.
    EXPECT_TRUE(p[0].Ruta.startsWith("/carga"));
    EXPECT_TRUE(p[0].Cuerpo.contains("cargarFicheroExpediciones"));
    // Compares the whole list, so a missing, extra or reordered element fails.
    EXPECT_EQ(CamposDatos(p[0]), (QStringList{QStringLiteral("usuario"), QStringLiteral("password"),
                                              QStringLiteral("clienteEtiqueta"), QStringLiteral("nombreFichero"),
                                              QStringLiteral("fichero")}));
    const QStringList f = Ficheros();
    ASSERT_EQ(f.size(), 1);
    EXPECT_TRUE(f[0].startsWith(QLatin1String("1234_")) && f[0].endsWith(QLatin1String(".csv")));
    const QString ruta = QDir(Carpeta()).filePath(f[0]);
    // The service is sent the full path with native separators, not just the file's name.
    EXPECT_EQ(Campo(p[0], QStringLiteral("nombreFichero")), QDir::toNativeSeparators(ruta));
    QString b64 = Campo(p[0], QStringLiteral("fichero"));
    // Base64 may be broken into lines inside the element, so white space is removed before
    // decoding.
    b64.remove(QRegularExpression(QStringLiteral("\\s")));
    EXPECT_EQ(QByteArray::fromBase64(b64.toLatin1()), Leer(ruta));
    EXPECT_EQ(Iconv(ruta), kRegistroDACHSER + QStringLiteral("\r\n"));
    // The result asked for the upload's request id.
    EXPECT_TRUE(p[1].Ruta.startsWith("/resultados"));
    EXPECT_TRUE(p[1].Cuerpo.contains("consultaIntegracion"));
    EXPECT_EQ(CamposDatos(p[1]), (QStringList{QStringLiteral("usuario"), QStringLiteral("password"),
                                              QStringLiteral("clienteEtiqueta"), QStringLiteral("idPeticion")}));
    // "P-77" is the id given in the reply to the upload, which ties the two calls together.
    EXPECT_EQ(Campo(p[1], QStringLiteral("idPeticion")), QStringLiteral("P-77"));
    // Stored: the first shipment's ids, its first label, printed once.
    EXPECT_EQ(Fila(), QStringLiteral("U-1|E-9|Correcta"));
    EXPECT_TRUE(Solicitada());
    // The label's name is formed with the shipment's unique number.
    EXPECT_EQ(Etiquetas(), QStringLiteral("EtiquetaDACHSER|PDF|Etiqueta-U-1"));
    // The reply brings two labels, yet a single one is printed. The bytes compared below show that
    // it is the first.
    ASSERT_EQ(impresos.size(), 1);
    EXPECT_EQ(impresos[0].Impresora, QStringLiteral("Etiquetas"));
    EXPECT_EQ(impresos[0].Contenido, pdf);
    // The logs of both calls, without the password.
    const QStringList logs = ArchivosLog();
    ASSERT_EQ(logs.size(), 4);
    EXPECT_EQ(logs.filter(QStringLiteral("DACHSER_Envio_GenerarExpedidion_1234_")).size(), 1);
    EXPECT_EQ(logs.filter(QStringLiteral("DACHSER_Envio_PedirEtiqueta_1234_")).size(), 1);
    // The password is searched for both in plain form and with its "&" escaped, as it would appear
    // inside logged XML.
    for (const QString& l : logs) {
        const QByteArray t = Leer(QDir(TMDServiciosWeb::CarpetaLogsFijada()).filePath(l));
        EXPECT_FALSE(t.contains("pw&dachser") || t.contains("pw&amp;dachser")) << l.toStdString();
    }
    // Cancelled by its unique number: the note reset, its label kept.
    servidor->OlvidarPeticiones();
    // With a refusal the carrier's code and text are passed on and the note stays as it was, so
    // the same id can be cancelled again afterwards.
    modo = "rechazoEliminar";
    EXPECT_EQ(Eliminar(QStringLiteral("U-1")), QStringLiteral("Error: 3 Expedicion ya en reparto\r\n"));
    EXPECT_EQ(Fila(), QStringLiteral("U-1|E-9|Correcta"));
    modo.clear();
    EXPECT_EQ(Eliminar(QStringLiteral("U-1")),
              QStringLiteral("Advertencia:Expedición eliminada correctamente de la Base de Datos. Elimine la "
                             "expedición desde el programa de DACHSER."));
    const QList<TPeticionHTTPPrueba> c = servidor->Peticiones();
    ASSERT_EQ(c.size(), 2);
    // c[0] is the refused attempt and c[1] the accepted one.
    EXPECT_TRUE(c[1].Ruta.startsWith("/eliminar"));
    EXPECT_TRUE(c[1].Cuerpo.contains("eliminarExpedicion"));
    EXPECT_EQ(CamposDatos(c[1]), (QStringList{QStringLiteral("usuario"), QStringLiteral("password"),
                                              QStringLiteral("clienteEtiqueta"), QStringLiteral("numUnico")}));
    EXPECT_EQ(Campo(c[1], QStringLiteral("numUnico")), QStringLiteral("U-1"));
    EXPECT_EQ(Fila(), QStringLiteral("||"));
    EXPECT_EQ(Etiquetas(), QStringLiteral("EtiquetaDACHSER|PDF|Etiqueta-U-1"));
}

// Fails the shipment at each stage, then covers an accepted shipment without a label, failed
// cancellations and a configuration without addresses.
TEST_F(DACHSERTest, SoapRefusalsAndFailuresStoreNothingButAMissingLabelIsAWarning)
{
    struct TCaso {
        const char* Modo; // "" for a refused connection
        QString Resultado; // empty: any "Error: "
        int Peticiones;
    };
    // The number of requests tells where the process stopped: 1 when the upload fails, 2 when the
    // query does, and 0 when no connection could be made.
    const TCaso casos[] = {
        {"rechazoCarga", QStringLiteral("Error: 5 Fichero incorrecto\r\n"), 1},
        {"rechazoResultado", QStringLiteral("Error: 12 Peticion en curso\r\n"), 2},
        {"sinCodigo", QStringLiteral("Error: La respuesta de DACHSER no trae el resultado de la operación."), 2},
        {"sinExpediciones", QStringLiteral("Error: DACHSER no ha devuelto la expedición del fichero."), 2},
        {"ilegible", QString(), 1},
        {"lento", QString(), 1},
        {"502", QString(), 1},
        {"", QString(), 0},
    };
    for (const TCaso& c : casos) {
        // Written again in each round, because the last case alters the stored addresses.
        Soap();
        servidor->OlvidarPeticiones();
        modo = c.Modo;
        // Swaps the server's address for one that refuses connections. REPLACE changes each
        // occurrence, so the three operations are affected at once.
        if (modo.isEmpty())
            Sql("UPDATE TRANSPRT SET CfgServicioWeb = REPLACE(CfgServicioWeb, ?, ?) WHERE Codigo = 5",
                {servidor->Base() + u'/', fwtest::DireccionRechazada()});
        const QString r = Generar();
        if (c.Resultado.isEmpty())
            EXPECT_TRUE(r.startsWith(QLatin1String("Error: "))) << c.Modo << " " << r.toStdString();
        else
            EXPECT_EQ(r, c.Resultado) << c.Modo;
        EXPECT_EQ(servidor->Peticiones().size(), c.Peticiones) << c.Modo;
        EXPECT_EQ(Fila(), QStringLiteral("|ANTERIOR|")) << c.Modo;
        EXPECT_FALSE(Solicitada()) << c.Modo;
    }
    // Checked once after all the cases: none of them stored or printed a label.
    EXPECT_EQ(Etiquetas(), QString());
    EXPECT_TRUE(impresos.isEmpty());
    // Accepted without a label: the shipment stands, the label is a warning.
    Soap();
    modo = "sinEtiqueta";
    // The carrier has already accepted the shipment, so its ids are stored; treating this as an
    // error would leave the note without them.
    EXPECT_EQ(Generar(), QStringLiteral("Advertencia: DACHSER no ha devuelto la etiqueta de la expedición U-1.\r\n"));
    EXPECT_EQ(Fila(), QStringLiteral("U-1|E-9|Correcta"));
    EXPECT_EQ(Etiquetas(), QString());
    // A failed cancellation changes nothing; without addresses nothing is sent.
    for (const char* m : {"lento", "ilegible"}) {
        // The note now holds U-1 from the shipment above, so any change made by a failed
        // cancellation would show.
        modo = m;
        EXPECT_TRUE(Eliminar(QStringLiteral("U-1")).startsWith(QLatin1String("Error: "))) << m;
        EXPECT_EQ(Fila(), QStringLiteral("U-1|E-9|Correcta")) << m;
    }
    servidor->OlvidarPeticiones();
    // Keeps the folder but gives none of the three service addresses, so both operations must stop
    // before sending anything.
    Transportista(5, QStringLiteral("[Configuracion]\r\nProveedorServicio=DACHSER_SOAP\r\nURLFichero=") + Carpeta()
                         + QStringLiteral("\r\n"));
    EXPECT_EQ(Eliminar(QStringLiteral("U-1")), kFaltaURL);
    EXPECT_EQ(Generar(), kFaltaURL);
    EXPECT_TRUE(servidor->Peticiones().isEmpty());
    EXPECT_EQ(Fila(), QStringLiteral("U-1|E-9|Correcta"));
    // No query of service types for any of the three.
    for (const char* p : {"DACHSER", "ARGITRANSRDA", "DACHSER_SOAP"}) {
        Archivo_(p);
        // Starts with a text in it to show that the query empties the result and does not merely
        // leave it untouched.
        QString r = QStringLiteral("x");
        TMDServiciosWeb::Instancia().ConsultarTiposServicio(1234, 0, r, QString(), 0);
        EXPECT_EQ(r, QString()) << p;
    }
}

} // namespace dachserTest
