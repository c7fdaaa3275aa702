// The LROE requests of chapter 1.1 for one invoice at a time or a list:
// each validates against its published schema once the sender has
// prefixed it, carries the invoice's stored signed file, its income
// epigraphs (model 140) or the leased premises (model 240), and names each
// document for the answer readers.
#include "tests/tax/EnvioTributosFixture.h"

#include "tax/fiscal/TMDCFactura.h"
#include "tax/lroe/PeticionesLROE.h"

#include <QRegularExpression>

namespace peticionesLROETest {

// Plants invoices, book documents and signed files in a test database, has TMDCFactura build LROE
// requests from a list of keys, and checks the three texts it fills. The flag before those texts
// chooses the source: false reads keys as invoice numbers, true as book documents written
// year|number. The map gets one "number=key" line for each document reported, the list gets the
// same keys with a comma after each, and the last text is the XML. SetUp's rows serve the whole
// class, so tests that need the general tax regime change it themselves before generating.
class PeticionesLROETest : public EnvioTributosTest {
protected:
    void SetUp() override
    {
        EnvioTributosTest::SetUp();
        // Skipping in the base SetUp does not stop this one, and the inserts below need the
        // database.
        if (IsSkipped())
            return;
        Factura(500001);
        // One invoice holds both files under different object names, so a request that took the
        // wrong one would show the other constant after decoding.
        Almacenar(500001, QStringLiteral("TBAI"), kAlta);
        Almacenar(500001, QStringLiteral("TBAIAnulada"), kAnulacion);
        // Article A has its own epigraph and B an empty one, which makes the request fall back on
        // the company's.
        Sql("INSERT INTO ARTICULO (Codigo, Descripcion, CodigoEpigrafe) VALUES ('A', 'A', '1111111'), "
            "('B', 'B', '')");
        Sql("INSERT INTO LALBARAN (NumeroAlbaran, Linea, CodigoArticulo, Descripcion, Cantidad, Precio, Importe, "
            "NumeroFactura, CodigoCliente) VALUES (1, 1, 'A', 'A', 1, 50, 50, 500001, 31), "
            "(1, 2, 'B', 'B', 1, 50, 50, 500001, 31), (1, 3, 'A', 'A', 1, 1, 1, 500001, 31)");
        // The table is emptied first so that the regime set here is the only one that can be read.
        Sql("DELETE FROM PARACONT");
        Sql("INSERT INTO PARACONT (IdRegistro, RegimenIva) VALUES (1, 'Simplificado')");
        // The lease data are Key=Value lines in the customer's instructions; the model 240 request
        // turns SituacionInmueble and ReferenciaCatastral into its DetalleInmueble.
        Sql("UPDATE CLIENTE SET Instrucciones = ? WHERE Codigo = 31",
            {QStringLiteral("TipoFuncionContable=Arrendamiento\r\nSituacionInmueble=1\r\nReferenciaCatastral=REF-9")});
    }
    // The Base64 texts of the request's element, in order.
    static QStringList Textos(const QString& Xml, const QString& Elemento)
    {
        // Matches only an opening tag without attributes or prefix whose content holds no child
        // element. An empty element still gives an entry, an empty text, so the size of the list
        // counts the elements: a cancellation without a stored file shows up that way.
        QStringList r;
        const QRegularExpression re(u'<' + Elemento + QStringLiteral(">([^<]*)</") + Elemento + u'>');
        for (auto it = re.globalMatch(Xml); it.hasNext();)
            r << it.next().captured(1);
        return r;
    }
    // The "ñ" takes more than one byte in UTF-8, so comparing the decoded bytes with this constant
    // also shows that the stored file is carried without a change of encoding.
    inline static const QByteArray kAlta = "<T:TicketBai xmlns:T=\"urn:ticketbai:emision\">alta ñ</T:TicketBai>";
    inline static const QByteArray kAnulacion = "<T:AnulaTicketBai xmlns:T=\"urn:ticketbai:anulacion\"/>";
};

// Runs the same two keys through registration and cancellation for models 240 and 140. SetUp adds
// only 500001, so 500002 shows how each kind treats a key with nothing behind it: registration
// drops it from map, list and XML, cancellation keeps it.
TEST_F(PeticionesLROETest, TheFourRequestsOfChapterOneOneValidateAndCarryTheStoredFiles)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    const QString claves = QStringLiteral("500001\r\n500002\r\n");
    QString mapa, lista, xml;

    // The output texts are reused from call to call, so each call has to replace what the previous
    // one left in them.
    TMDCFactura::GenerarLROE240AltaConSG(2026, claves, false, mapa, lista, xml);
    EXPECT_EQ(Validar(xml, "240", "FE_CSG"), QString()) << xml.toStdString();
    EXPECT_EQ(mapa, QStringLiteral("500001=500001\r\n"));
    EXPECT_EQ(lista, QStringLiteral("500001,"));
    ASSERT_EQ(Textos(xml, "TicketBai").size(), 1);
    // The element holds Base64; decoding it must return the stored file byte for byte.
    EXPECT_EQ(QByteArray::fromBase64(Textos(xml, "TicketBai").first().toLatin1()), kAlta);
    EXPECT_TRUE(xml.contains(QStringLiteral("<OtraInformacionTrascendenciaTributaria><Inmuebles><DetalleInmueble>"
                                            "<SituacionInmueble>1</SituacionInmueble><ReferenciaCatastral>REF-9"
                                            "</ReferenciaCatastral></DetalleInmueble></Inmuebles>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<Modelo>240</Modelo><Capitulo>1</Capitulo><Subcapitulo>1.1</Subcapitulo>"
                                            "<Operacion>A00</Operacion><Version>1.0</Version><Ejercicio>2026"
                                            "</Ejercicio><ObligadoTributario><NIF>A01234567</NIF>"
                                            "<ApellidosNombreRazonSocial>Fábrica S.A.</ApellidosNombreRazonSocial>")))
        << xml.toStdString();

    TMDCFactura::GenerarLROE140AltaConSG(TMDCFactura::GetSentenciaSQLFactura(), 2026, claves, false, mapa, lista, xml);
    EXPECT_EQ(Validar(xml, "140", "FE_CF_CSG"), QString()) << xml.toStdString();
    EXPECT_EQ(mapa, QStringLiteral("500001=500001\r\n"));
    // One income line per epigraph of the invoice's articles, the
    // company's standing for an article without one; the simplified
    // regime adds the income for the personal tax.
    EXPECT_EQ(Textos(xml, "Epigrafe"), (QStringList{"1234567", "1111111"}));
    // Both lines carry the same 121.00 although the article lines add up to 51 for A and 50 for B:
    // the amount is not shared out among the epigraphs.
    EXPECT_EQ(Textos(xml, "ImporteIngresoIRPF"), (QStringList{"121.00", "121.00"}));

    // A cancellation names every key, stored file or not.
    TMDCFactura::GenerarLROE240AnulacionConSG(claves, 2026, false, mapa, lista, xml);
    EXPECT_EQ(Validar(xml, "240", "FE_A_CSG"), QString()) << xml.toStdString();
    EXPECT_EQ(mapa, QStringLiteral("500001=500001\r\n500002=500002\r\n"));
    EXPECT_EQ(lista, QStringLiteral("500001,500002,"));
    const QStringList anuladas = Textos(xml, "AnulacionTicketBai");
    ASSERT_EQ(anuladas.size(), 2);
    EXPECT_EQ(QByteArray::fromBase64(anuladas[0].toLatin1()), kAnulacion);
    // The key without a stored file keeps its place with an empty element, so the second entry
    // still answers to the second key of the list.
    EXPECT_EQ(anuladas[1], QString());
    EXPECT_TRUE(xml.contains(QStringLiteral("<Operacion>AN0</Operacion>")));

    TMDCFactura::GenerarLROE140AnulacionConSG(claves, 2026, false, mapa, lista, xml);
    EXPECT_EQ(Validar(xml, "140", "FE_A_CF_CSG"), QString()) << xml.toStdString();
    EXPECT_EQ(Textos(xml, "AnulacionTicketBai").size(), 2);
    // The files taken out of the store are not left behind.
    EXPECT_EQ(ArchivosTemporales(), QStringList());
}

TEST_F(PeticionesLROETest, AnEmptyListGivesTheHeaderAlone)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    // The map and list start with "x" so that the checks below prove the call clears them even
    // when there is nothing to report.
    QString mapa = "x", lista = "x", xml;
    TMDCFactura::GenerarLROE240AltaConSG(2026, QString(), false, mapa, lista, xml);
    EXPECT_EQ(mapa, QString());
    EXPECT_EQ(lista, QString());
    EXPECT_TRUE(xml.endsWith(QStringLiteral("</Cabecera></LROEPJ240FacturasEmitidasConSGAltaPeticion>")))
        << xml.toStdString();
    // The closing ">" matters: the root element's name also contains FacturasEmitidas, but
    // followed by ConSG, so only the element of that exact name would match.
    EXPECT_FALSE(xml.contains(QStringLiteral("FacturasEmitidas>")));
}

// Without a signed file to carry, the request is written from the columns of FACTURA: recipient,
// series and number, VAT breakdown and total. The key 500009 has no invoice added here and is left
// out of map and list.
TEST_F(PeticionesLROETest, ChapterOneTwoCopiesTheFiscalInvoice)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    // The amounts agree with each other, 100 at 21 % giving 21 and a total of 121, and the "&" in
    // the name shows that text is escaped in the XML. The number is a parameter because the same
    // data go to a second invoice further down.
    const char* const datos = "UPDATE FACTURA SET CIF = '12345678Z', RazonSocial = 'Cliente & Hijos', CodigoPais = 'ES', "
                              "Origen = 'Nacional', Cambio = 1, BaseImponible1 = 100, PorcentajeIVA1 = 21, "
                              "ImporteIVA1 = 21, TotalFactura = 121 WHERE NumeroFactura = ?";
    Sql(datos, {500001});
    // A company of the general regime (the simplified one has its own key).
    Sql("UPDATE PARACONT SET RegimenIva = ''");
    QString mapa, lista, xml;
    const QString claves = QStringLiteral("500001\r\n500009\r\n");
    TMDCFactura::GenerarLROE240AltaModifSinSG(2026, claves, QStringLiteral("Alta"), false, mapa, lista, xml);
    EXPECT_EQ(Validar(xml, "240", "FE_SSG"), QString()) << xml.toStdString();
    EXPECT_EQ(mapa, QStringLiteral("500001=500001\r\n"));
    EXPECT_EQ(lista, QStringLiteral("500001,"));
    EXPECT_TRUE(xml.contains(QStringLiteral("<Subcapitulo>1.2</Subcapitulo><Operacion>A00</Operacion>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<Destinatarios><IDDestinatario><NIF>12345678Z</NIF>"
                                            "<ApellidosNombreRazonSocial>Cliente &amp; Hijos</ApellidosNombreRazonSocial>")))
        << xml.toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<CabeceraFactura><SerieFactura>5</SerieFactura><NumFactura>00001</NumFactura>"
                                            "<FechaExpedicionFactura>02-06-2026</FechaExpedicionFactura></CabeceraFactura>")))
        << xml.toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<DetalleIVA><BaseImponible>100.00</BaseImponible><TipoImpositivo>21.00"
                                            "</TipoImpositivo><CuotaImpuesto>21.00</CuotaImpuesto></DetalleIVA>")))
        << xml.toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<ImporteTotalFactura>121.00</ImporteTotalFactura>")));

    // A modification differs from a registration in its operation code, M00 instead of A00, and
    // validates against the same schema.
    TMDCFactura::GenerarLROE240AltaModifSinSG(2026, claves, QStringLiteral("Modificacion"), false, mapa, lista, xml);
    EXPECT_TRUE(xml.contains(QStringLiteral("<Operacion>M00</Operacion>")));
    EXPECT_EQ(Validar(xml, "240", "FE_SSG"), QString()) << xml.toStdString();

    TMDCFactura::GenerarLROE140AltaModifSinSG(TMDCFactura::GetSentenciaSQLFactura(), 2026, claves,
                                              QStringLiteral("Alta"), false, mapa, lista, xml);
    EXPECT_EQ(Validar(xml, "140", "FE_CF_SSG"), QString()) << xml.toStdString();
    EXPECT_EQ(Textos(xml, "Epigrafe"), (QStringList{"1234567", "1111111"}));
    EXPECT_FALSE(xml.contains(QStringLiteral("RetencionSoportada")));

    // A simplified invoice names no recipient.
    Sql("INSERT INTO SERIE (Codigo, NumeroDigitos, Funcion) VALUES (6, 6, 'Facturas Simplificadas')");
    // The first digit of the number is the series, so 600001 falls in the simplified series 6 just
    // added. It gets the same tax id and name as 500001, so the missing recipient comes from the
    // series and not from missing data.
    Factura(600001);
    Sql(datos, {600001});
    TMDCFactura::GenerarLROE240AltaModifSinSG(2026, QStringLiteral("600001"), QStringLiteral("Alta"), false, mapa,
                                              lista, xml);
    EXPECT_EQ(Validar(xml, "240", "FE_SSG"), QString()) << xml.toStdString();
    EXPECT_FALSE(xml.contains(QStringLiteral("Destinatarios")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<FacturaSimplificada>S</FacturaSimplificada>")));
}

// Book documents are keyed by year and number, as "2026|7". The map puts the bare number on the
// left and the full key on the right, and the signed file is stored under the same full key.
TEST_F(PeticionesLROETest, TheBookNamesItsDocumentsByYearAndNumber)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    Sql("INSERT INTO EMITIDA (Ejercicio, NumeroDocumento, Fecha, NumeroFactura, CodigoCuenta) "
        "VALUES (2026, 7, ?, '500001', '4300031')",
        {F(2026, 6, 2)});
    const QString ruta = carpeta.filePath(QStringLiteral("libro.xml"));
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(kAlta);
    f.close();
    // The file is stored under EMITIDA with the key the request will be asked for; another
    // spelling of the key would not be found.
    ASSERT_TRUE(modulo->SetArchivoEnBLOBTAB(QStringLiteral("EMITIDA"), QStringLiteral("2026|7"), QStringLiteral("TBAI"),
                                            QStringLiteral("XML"), ruta, QStringLiteral("TBAI"), QString()));
    QString mapa, lista, xml;
    // 2026|8 has no row in EMITIDA, so only document 7 is reported.
    TMDCFactura::GenerarLROE240AltaConSG(2026, QStringLiteral("2026|7\r\n2026|8"), true, mapa, lista, xml);
    EXPECT_EQ(Validar(xml, "240", "FE_CSG"), QString()) << xml.toStdString();
    EXPECT_EQ(mapa, QStringLiteral("7=2026|7\r\n"));
    EXPECT_EQ(lista, QStringLiteral("2026|7,"));
    ASSERT_EQ(Textos(xml, "TicketBai").size(), 1);
    EXPECT_EQ(QByteArray::fromBase64(Textos(xml, "TicketBai").first().toLatin1()), kAlta);
    // An extension's own statement stands for the book's.
    TMDCFacturaExt::RutinasRedefinidas = QStringLiteral(":GetSentenciaSQLContable_CSG_240:");
    QStringList pedidas;
    // Asked for document 8, the hook returns the row of document 7. Since 8 has no row of its own,
    // its appearance in the map shows that the hook's statement was used, and "8=2026|8" that the
    // key comes from the list and not from the row.
    TMDCFacturaExt::Hooks().GetSentenciaSQLContable_CSG_240 = [&](int Ejercicio, int Numero) {
        pedidas << QStringLiteral("%1/%2").arg(Ejercicio).arg(Numero);
        return QStringLiteral("SELECT EMITIDA.* FROM EMITIDA WHERE Ejercicio = 2026 AND NumeroDocumento = 7");
    };
    TMDCFactura::GenerarLROE240AltaConSG(2026, QStringLiteral("2026|8"), true, mapa, lista, xml);
    // Both are static and outlive the test, and the lambda holds a reference to the local pedidas,
    // so they are cleared before anything else can call it.
    TMDCFacturaExt::RutinasRedefinidas.clear();
    TMDCFacturaExt::Hooks() = {};
    EXPECT_EQ(pedidas, QStringList{"2026/8"});
    EXPECT_EQ(mapa, QStringLiteral("8=2026|8\r\n"));
}

// A book document of chapter 1.2: a substitution that names what it
// rectifies by the number alone, which three years share, reports the one
// document of its own year (or the latest before it), and its total holds
// the surcharge.
TEST_F(PeticionesLROETest, TheBookReportsTheOneRectifiedDocumentAndTheWholeTotal)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    Sql("UPDATE PARACONT SET RegimenIva = ''");
    // The parameters are year, number, date, invoice number, base, VAT, surcharge, rectified
    // reference, kind of rectification and its key; both rates are fixed at 21 and 5.2.
    const char* const libro =
        "INSERT INTO EMITIDA (Ejercicio, NumeroDocumento, Fecha, NumeroFactura, CodigoCuenta, CIF, Nombre, Origen, "
        "Cambio, BaseImponible1, PorcentajeIVA1, ImporteIVA1, PorcentajeRgo1, ImporteRgo1, NumeroFacturaRectificada, "
        "TipoFacturaRectificativa, ClaveTipoFactura, DescripcionOperacion) "
        "VALUES (?, ?, ?, ?, '4300031', '12345678Z', 'Cliente del libro', 'Nacional', 1, ?, 21, ?, 5.2, ?, ?, ?, ?, "
        "'Venta')";
    // The three documents numbered 57 have bases of 100, 1000 and 10000, so the amount in the XML
    // tells which year was taken, and adding them up would show as 11100.
    Sql(libro, {2024, 57, F(2024, 3, 4), "A-2024", 100, 21, 5.2, "", "", ""});
    Sql(libro, {2025, 57, F(2025, 5, 6), "A-2025", 1000, 210, 52, "", "", ""});
    Sql(libro, {2026, 57, F(2026, 7, 8), "A-2026", 10000, 2100, 520, "", "", ""});
    Sql(libro, {2025, 90, F(2025, 9, 10), "R-90", 300, 63, 15.6, "57", "Sustitucion", "R1"});
    QString mapa, lista, xml;
    TMDCFactura::GenerarLROE240AltaModifSinSG(2025, QStringLiteral("2025|90"), QStringLiteral("Alta"), true, mapa,
                                              lista, xml);
    EXPECT_EQ(Validar(xml, "240", "FE_SSG"), QString()) << xml.toStdString();
    EXPECT_EQ(mapa, QStringLiteral("90=2025|90\r\n"));
    EXPECT_TRUE(xml.contains(QStringLiteral(
        "<FacturaRectificativa><Codigo>R1</Codigo><Tipo>S</Tipo><ImporteRectificacionSustitutiva>"
        "<BaseRectificada>1000.00</BaseRectificada><CuotaRectificada>210.00</CuotaRectificada>"
        "<CuotaRecargoRectificada>52.00</CuotaRecargoRectificada></ImporteRectificacionSustitutiva>"
        "</FacturaRectificativa><FacturasRectificadasSustituidas><IDFacturaRectificadaSustituida>"
        "<NumFactura>57</NumFactura><FechaExpedicionFactura>06-05-2025</FechaExpedicionFactura>"
        "</IDFacturaRectificadaSustituida></FacturasRectificadasSustituidas>")))
        << xml.toStdString();
    // The total is base, VAT and surcharge together: 300 + 63 + 15.60 = 378.60. Without the
    // surcharge it would be 363.00.
    EXPECT_TRUE(xml.contains(QStringLiteral("<ImporteTotalFactura>378.60</ImporteTotalFactura>"))) << xml.toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<TipoRecargoEquivalencia>5.20</TipoRecargoEquivalencia>"
                                            "<CuotaRecargoEquivalencia>15.60</CuotaRecargoEquivalencia>")))
        << xml.toStdString();

    // A year with no such number of its own takes the latest before it.
    Sql("UPDATE EMITIDA SET Ejercicio = 2027 WHERE Ejercicio = 2025 AND NumeroDocumento = 90");
    // 2027 has no document 57, so the candidates are 2024, 2025 and 2026, and the latest, with
    // base 10000, is taken.
    TMDCFactura::GenerarLROE240AltaModifSinSG(2027, QStringLiteral("2027|90"), QStringLiteral("Alta"), true, mapa,
                                              lista, xml);
    EXPECT_TRUE(xml.contains(QStringLiteral("<BaseRectificada>10000.00</BaseRectificada><CuotaRectificada>2100.00"
                                            "</CuotaRectificada><CuotaRecargoRectificada>520.00"
                                            "</CuotaRecargoRectificada>")))
        << xml.toStdString();
}

// A list that names one book document twice, by its number alone and by
// year and number, or with a leading zero, rectifies it once: one
// rectified document in the request and its amounts counted once, also
// when another reference sorts between the two. Two years' documents of one
// number stay two.
TEST_F(PeticionesLROETest, ABookDocumentNamedTwiceIsRectifiedOnce)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    Sql("UPDATE PARACONT SET RegimenIva = ''");
    const char* const libro =
        "INSERT INTO EMITIDA (Ejercicio, NumeroDocumento, Fecha, NumeroFactura, CodigoCuenta, CIF, Nombre, Origen, "
        "Cambio, BaseImponible1, PorcentajeIVA1, ImporteIVA1, PorcentajeRgo1, ImporteRgo1, NumeroFacturaRectificada, "
        "TipoFacturaRectificativa, ClaveTipoFactura, DescripcionOperacion) "
        "VALUES (?, ?, ?, ?, '4300031', '12345678Z', 'Cliente del libro', 'Nacional', 1, ?, 21, ?, 5.2, ?, ?, ?, ?, "
        "'Venta')";
    // The three documents have different bases, 400, 1500 and 200, so a sum shows which ones were
    // counted: 1900 is both years of 500057, 1700 is 500057 and 500058 of 2025, and 3000 would be
    // one document counted twice.
    Sql(libro, {2024, 500057, F(2024, 3, 4), "A-2024", 400, 84, 20.8, "", "", ""});
    Sql(libro, {2025, 500057, F(2025, 5, 6), "A-2025", 1500, 315, 78, "", "", ""});
    Sql(libro, {2025, 500058, F(2025, 7, 8), "B-2025", 200, 42, 10.4, "", "", ""});
    // Each case gives the reference list as written in the book, the dates expected in order, the
    // summed amounts and, where they differ from the default, the numbers. The rectifying
    // documents are all of 2025, so a bare 500057 means the one of that year.
    const struct {
        const char* Lista;
        QStringList Fechas;
        const char* Importes;
        QStringList Numeros = {}; // none: "00057" for each date
    } casos[] = {
        {"500057,2025/500057",
         {"06-05-2025"},
         "<BaseRectificada>1500.00</BaseRectificada><CuotaRectificada>315.00</CuotaRectificada>"
         "<CuotaRecargoRectificada>78.00</CuotaRecargoRectificada>"},
        {"2025/500057, 500057 (mayo)",
         {"06-05-2025"},
         "<BaseRectificada>1500.00</BaseRectificada><CuotaRectificada>315.00</CuotaRectificada>"
         "<CuotaRecargoRectificada>78.00</CuotaRecargoRectificada>"},
        {"2025/500057,2025/0500057",
         {"06-05-2025"},
         "<BaseRectificada>1500.00</BaseRectificada><CuotaRectificada>315.00</CuotaRectificada>"
         "<CuotaRecargoRectificada>78.00</CuotaRecargoRectificada>"},
        {"500057,0500057",
         {"06-05-2025"},
         "<BaseRectificada>1500.00</BaseRectificada><CuotaRectificada>315.00</CuotaRectificada>"
         "<CuotaRecargoRectificada>78.00</CuotaRecargoRectificada>"},
        {"2024/500057,500057",
         {"04-03-2024", "06-05-2025"},
         "<BaseRectificada>1900.00</BaseRectificada><CuotaRectificada>399.00</CuotaRectificada>"
         "<CuotaRecargoRectificada>98.80</CuotaRecargoRectificada>"},
        // The repeat sorts away from its twin: 500057 once, with 500058.
        {"2025/500057,2025/500058,500057",
         {"06-05-2025", "08-07-2025"},
         "<BaseRectificada>1700.00</BaseRectificada><CuotaRectificada>357.00</CuotaRectificada>"
         "<CuotaRecargoRectificada>88.40</CuotaRecargoRectificada>",
         {"00057", "00058"}},
    };
    int numero = 90;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Lista);
        // Each case gets a book document of its own, from 91 on, so that its request reads only
        // its own reference list.
        ++numero;
        Sql(libro, {2025, numero, F(2025, 9, 10), QStringLiteral("R-%1").arg(numero), 300, 63, 15.6, c.Lista,
                    "Sustitucion", "R1"});
        QString mapa, lista, xml;
        TMDCFactura::GenerarLROE240AltaModifSinSG(2025, QStringLiteral("2025|%1").arg(numero), QStringLiteral("Alta"),
                                                  true, mapa, lista, xml);
        EXPECT_EQ(Validar(xml, "240", "FE_SSG"), QString()) << xml.toStdString();
        // The first date and the first number belong to the rectifying document's own header;
        // mid(1) leaves those of the rectified ones. A repeat that got through would lengthen both
        // lists.
        EXPECT_EQ(Textos(xml, "FechaExpedicionFactura").mid(1), c.Fechas) << xml.toStdString();
        EXPECT_EQ(Textos(xml, "NumFactura").mid(1),
                  c.Numeros.isEmpty() ? QStringList(c.Fechas.size(), QStringLiteral("00057")) : c.Numeros);
        // The sums are checked apart from the lists, since a document could be named once and
        // still have its amounts added twice. For 2024 and 2025 together the surcharge is 20.80 +
        // 78.00 = 98.80.
        EXPECT_TRUE(xml.contains(QLatin1String(c.Importes))) << xml.toStdString();
    }
}

} // namespace peticionesLROETest
