// The offer and the request for quotation for the e-document platform:
// the data gathered (the reworked offer lines, the freight values, the
// attached files of the document only), the question about the
// attachments, and both UBL documents valid against the published UBL 2.1
// schemas, offline.
#include "tests/edi/PlataformaGaiaNetFixture.h"
#include "tests/fixtures/RutasFuente.h"

#include "edi/gaianet/OfertasGaiaNet.h"

namespace {

// Root folder of the UBL schemas, named by the environment. While it is empty, Validar answers
// with a "missing schema" text, so the tests that expect an empty result fail rather than pass
// unvalidated.
const QString kEsquemasUBL = fwtest::RutaEntorno("FW_ESQUEMAS_UBL");

// Each test starts from the same rows: customer 7, offer 12 with two lines, offer 123 with one,
// and files attached to both offers and to a line of each. The tests then call the data gathering
// or the generators and look at the data structure, the XML written, the extracted files or the
// request the server received. The request for quotation has rows of its own, inserted by its
// test.
class OfertasGaiaNetTest : public PlataformaGaiaNetTest {
protected:
    void SetUp() override
    {
        PlataformaGaiaNetTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so without this check
        // the inserts below would still run.
        if (IsSkipped())
            return;
        Sql(QStringLiteral("INSERT INTO CLIENTE (Codigo, Nombre, CIF, CodigoProveedor, CodigoMoneda, CodigoFPago, "
                           "TipoPortes) VALUES (7, 'Cliente 7', 'B77777777', 'PROV-9', 1, 1, 'Pagados')"));
        Sql(QStringLiteral(
            "INSERT INTO DIRCCION (CodigoCliente, Tipo, CodigoDireccion, Nombre, Direccion, CodigoPostal, "
            "Poblacion, Provincia, Pais) VALUES (7, 'Envio', '1', 'Almacén Sur', 'Camino 2', '01010', "
            "'Gasteiz', 'Araba', 'España')"));
        Sql(QStringLiteral("INSERT INTO CLIEARTI (CodigoCliente, CodigoArticulo, CodigoAlternativo) "
                           "VALUES (7, 'B2', 'CLI-B2')"));
        // 123 begins with the digits of 12, so a search by prefix instead of by the whole number
        // would bring in the wrong offer's lines and files.
        for (const int n : {12, 123})
            Oferta(n);
        Sql(QStringLiteral(
                "INSERT INTO LOFERTA (NumeroOferta, Linea, CodigoCliente, CodigoArticulo, Descripcion, "
                "DescripcionAmpliada, Cantidad, Precio, Dto1, Dto2, Dto3, Importe, PorcentajeIVA, "
                "PorcentajeRgo) VALUES (12, 1, 7, 'A1', '[Ref:C1] Tornillo', NULL, 10, 2, 10, 5, 0, 17.1, 21, 0), "
                "(12, 2, 7, 'B2', 'Tuerca', ?, 4, 1.5, 0, 0, 0, 6, 21, 0), "
                "(123, 1, 7, 'C3', 'Otra', NULL, 1, 1, 0, 0, 0, 1, 21, 0)"),
            {QStringLiteral("Primera\r\n++Métrica 8\r\nTercera")});
        // The files of offer 12, of its line, and of offer 123 and its line.
        const QString origen = Archivo(QStringLiteral("plano.pdf"), "%PDF-1.4 plano");
        // Clave is the document number, or number and line joined by ";" for a line's file. Three
        // entries belong to offer 12 or its line, yet the test that answers "SI" expects two
        // files, so one of the three has to be left out.
        const struct {
            const char* Tabla;
            const char* Clave;
            const char* Id;
        } adjuntos[] = {{"OFERTA", "12", "Plano"},
                        {"LOFERTA", "12;1", "Ficha"},
                        {"OFERTA", "123", "Ajeno"},
                        {"LOFERTA", "123;1", "AjenoLinea"},
                        {"OFERTA", "12", "Entrada-1"}};
        // All entries store the same source file, so only the table, key and Id tell them apart. A
        // failed assertion here is fatal and keeps the test body from running.
        for (const auto& a : adjuntos)
            ASSERT_TRUE(ModuloDatos->SetArchivoEnBLOBTAB(QLatin1String(a.Tabla), QLatin1String(a.Clave),
                                                         QLatin1String(a.Id), QStringLiteral("pdf"), origen,
                                                         QLatin1String(a.Id), QString()));
    }
    // Inserts an offer header for customer 7; apart from the number, the headers are identical.
    // The "&" and "<netos>" are there to be escaped in the XML, and the freight of 100 with 21 %
    // and 5.2 % feeds the tax figures checked later.
    void Oferta(int Numero)
    {
        Sql(QStringLiteral("INSERT INTO OFERTA (NumeroOferta, Fecha, FechaValidez, CodigoCliente, CodigoSerie, "
                           "CodigoMoneda, Cambio, CodigoFPago, CodigoTransporte, CodigoDireccionEnvio, Nombre, "
                           "RazonSocial, Direccion, CodigoPostal, Poblacion, Provincia, Pais, PersonaContacto, "
                           "ImportePortes, ImporteEmbalaje, PorcentajeIVAPortes, PorcentajeRgoPortes, Observaciones) "
                           "VALUES (?, ?, ?, 7, 0, 1, 1, 1, 3, '1', 'Cliente 7', 'Cliente & Hijos S.L.', 'Avenida 9', "
                           "'01001', 'Gasteiz', 'Araba', 'España', 'Iker', 100, 0, 21, 5.2, 'Precios <netos>')"),
            {Numero, QDateTime(QDate(2026, 4, 2), QTime(0, 0)), QDateTime(QDate(2026, 5, 2), QTime(0, 0))});
    }
    // Returns an empty string for a valid document and a reason otherwise, so a test compares the
    // result with QString() and a failure prints the reason.
    QString Validar(const QString& Documento, const QString& Esquema)
    {
        const QString xsd = kEsquemasUBL + QStringLiteral("/xsd/maindoc/") + Esquema;
        if (kEsquemasUBL.isEmpty() || !QFile::exists(xsd))
            return QStringLiteral("missing schema ") + Esquema;
        // --nonet keeps xmllint off the network, so the schemas that the main one imports must be
        // found on disk as well.
        return Xmllint(
            {QStringLiteral("--noout"), QStringLiteral("--nonet"), QStringLiteral("--schema"), xsd, Documento});
    }
    // Lists the PDF files extracted to the working folder; the filter keeps the generated XML out
    // of the count.
    QStringList Adjuntos() const
    {
        return QDir(Ruta(QStringLiteral("gaianet"))).entryList({QStringLiteral("*.pdf")}, QDir::Files);
    }
};

TEST_F(OfertasGaiaNetTest, TheOfferDataReworksItsLinesAndCarriesTheFreightValues)
{
    // The answer must be in place before the call, because gathering the data is what asks about
    // the attachments.
    Responder({QStringLiteral("NO")});
    GaiaNet::TDatosDocumentoUBL d;
    ASSERT_TRUE(GaiaNet::DatosOfertaUBL(12, d));
    ASSERT_EQ(d.Lineas.size(), 2);
    // "[Ref:C1] Tornillo" without a customer code of its own.
    EXPECT_EQ(GaiaNet::ValorParUBL(d.Lineas[0], QStringLiteral("CLIEARTI_CodigoAlternativo")), QStringLiteral("C1"));
    EXPECT_EQ(GaiaNet::ValorParUBL(d.Lineas[0], QStringLiteral("Descripcion")), QStringLiteral("Tornillo"));
    EXPECT_EQ(GaiaNet::ValorParUBL(d.Lineas[0], QStringLiteral("DescripcionAmpliada")), QString());
    // No "] ": empty description, plus the "++" line moved out of the
    // extended description.
    EXPECT_EQ(GaiaNet::ValorParUBL(d.Lineas[1], QStringLiteral("CLIEARTI_CodigoAlternativo")),
              QStringLiteral("CLI-B2"));
    EXPECT_EQ(GaiaNet::ValorParUBL(d.Lineas[1], QStringLiteral("Descripcion")), QStringLiteral("Métrica 8"));
    EXPECT_EQ(GaiaNet::ValorParUBL(d.Lineas[1], QStringLiteral("DescripcionAmpliada")),
              QStringLiteral("Primera\r\nTercera"));
    // Freight 100, VAT 21 %, surcharge 5.2 %: 121, 21, 5.2 and 26.2 (in the
    // program's regional form).
    const struct {
        // ConIVA adds the VAT but not the surcharge: 100 + 21 = 121, not 126.2. A packing charge
        // of zero still gives "0", not an empty text.
        const char* Nombre;
        const char* Valor;
    } fletes[] = {{"ImportePortes_ConIVA", "121"},
                  {"ImporteIVAPortes_Portes", "21"},
                  {"ImporteRgoPortes_Portes", "5,2"},
                  {"ImporteIVARgoPortes_Portes", "26,2"},
                  {"ImporteEmbalajes_ConIVA", "0"},
                  {"CantidadLineas", "2"},
                  {"UnidadMedidaPeso", "KG"},
                  {"CodigoRecargo", "RE"},
                  {"PARAGENE_CIF", "A11111111"},
                  {"PARAGENE_PersonaContacto", "Ane"},
                  {"CLIENTE_CodigoProveedor", "PROV-9"},
                  {"MONEDA_Abreviatura", "EUR"},
                  {"FPAGO_Descripcion", "Recibo"},
                  {"TRANSPRT_Nombre", "Trans Norte"}};
    for (const auto& f : fletes)
        EXPECT_EQ(d.Valor(QLatin1String(f.Nombre)), QString::fromUtf8(f.Valor)) << f.Nombre;
    EXPECT_EQ(d.DtosCascadaVenta, QStringLiteral("SI"));
    // "NO": no file listed, none extracted.
    EXPECT_TRUE(Mostrado(QStringLiteral("¿Desea incluir los documentos adjuntos en la oferta?")));
    EXPECT_EQ(d.DocumentosAdjuntos, QString());
    EXPECT_TRUE(Adjuntos().isEmpty());
}

TEST_F(OfertasGaiaNetTest, OnSiOnlyTheOffersOwnFilesAreIncludedAndDeletedAfter)
{
    Responder({QStringLiteral("SI")});
    GaiaNet::TDatosDocumentoUBL d;
    // Gathering alone leaves the extracted files on disk, as the count of two below shows; it is
    // the generation further down that removes them.
    ASSERT_TRUE(GaiaNet::DatosOfertaUBL(12, d));
    const QStringList lineas = d.DocumentosAdjuntos.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lineas.size(), 2) << d.DocumentosAdjuntos.toStdString();
    // The separator is part of the check: "12;" cannot match a key of offer 123.
    EXPECT_TRUE(lineas[0].startsWith(QLatin1String("12;"))) << lineas[0].toStdString();
    EXPECT_TRUE(lineas[1].startsWith(QLatin1String("12;1;"))) << lineas[1].toStdString();
    // "Ajeno" is also the start of "AjenoLinea", so this one check covers both files of offer 123.
    EXPECT_FALSE(d.DocumentosAdjuntos.contains(QLatin1String("Ajeno")));
    EXPECT_EQ(Adjuntos().size(), 2);

    Responder({QStringLiteral("SI")});
    QString ruta;
    TMDOdette::GenerarOfertaGaiaNet(12, ruta);
    // The file name pads the number with zeros to eight digits: 12 becomes 00000012.
    ASSERT_EQ(ruta, Carpeta(QStringLiteral("Oferta00000012.xml")));
    EXPECT_TRUE(Adjuntos().isEmpty());
    const QByteArray bytes = Leer(ruta);
    EXPECT_EQ(bytes.count("<cac:AdditionalDocumentReference>"), 2);
    // The file travels inside the XML as base64, so the document stays complete after the
    // extracted copies are deleted.
    EXPECT_TRUE(bytes.contains(QByteArray("%PDF-1.4 plano").toBase64()));
    EXPECT_TRUE(bytes.contains("<cbc:Name>Tornillo</cbc:Name>"));
    EXPECT_TRUE(bytes.contains("<cbc:ID>C1</cbc:ID>"));
    // Tax on the freight, 21 + 5.2. The XML needs a decimal point, whereas the gathered data holds
    // the same figure as "26,2".
    EXPECT_TRUE(bytes.contains("<cbc:TaxAmount currencyID=\"EUR\">26.2</cbc:TaxAmount>"));
    EXPECT_TRUE(bytes.contains("Cliente &amp; Hijos S.L."));
    EXPECT_EQ(Validar(ruta, QStringLiteral("UBL-Quotation-2.1.xsd")), QString());
}

TEST_F(OfertasGaiaNetTest, TheRequestForQuotationIsAValidUblDocument)
{
    Proveedor(50, QStringLiteral("B50505050"));
    Sql(QStringLiteral(
        "INSERT INTO PROVARTI (CodigoProveedor, CodigoArticulo, CodigoAlternativo) VALUES (50, 'A1', 'SUP-A1')"));
    Sql(QStringLiteral("INSERT INTO DIRRECEP (Codigo, Nombre, Direccion, CodigoPostal, Poblacion, Provincia, Pais) "
                       "VALUES ('1', 'Nave 4', 'Calle Puerto 4', '20110', 'Pasaia', 'Gipuzkoa', 'España')"));
    Sql(QStringLiteral("INSERT INTO SOLICTD (NumeroSolicitud, Fecha, FechaLimite, CodigoProveedor, CodigoTransporte, "
                       "CodigoDireccionRecepcion, Nombre, Direccion, Observaciones) VALUES (9, ?, ?, 50, 3, '1', "
                       "'Proveedor <50>', 'Calle 5', 'Urgente')"),
        {QDateTime(QDate(2026, 4, 2), QTime(0, 0)), QDateTime(QDate(2026, 4, 20), QTime(0, 0))});
    Sql(QStringLiteral("INSERT INTO LSOLICTD (NumeroSolicitud, Linea, CodigoArticulo, Descripcion, Cantidad, "
                       "UnidadMedida, FechaEntrega) VALUES (9, 1, 'A1', 'Tornillo', 100, 'C62', ?), "
                       "(9, 2, 'B2', 'Tuerca', 2.5, NULL, NULL)"),
        {QDateTime(QDate(2026, 5, 1), QTime(0, 0))});
    QString ruta;
    TMDOdette::GenerarSolicitudOfertaGaiaNet(9, ruta);
    ASSERT_EQ(ruta, Carpeta(QStringLiteral("SolcOferta00000009.xml")));
    const QByteArray bytes = Leer(ruta);
    // The article goes out under the supplier's own code from PROVARTI, not as A1.
    EXPECT_TRUE(bytes.contains("<cbc:ID>SUP-A1</cbc:ID>"));
    EXPECT_TRUE(bytes.contains("<cbc:SubmissionDueDate>2026-04-20</cbc:SubmissionDueDate>"));
    EXPECT_EQ(bytes.count("<cac:RequestForQuotationLine>"), 2);
    EXPECT_EQ(Validar(ruta, QStringLiteral("UBL-RequestForQuotation-2.1.xsd")), QString());
    // A request without lines writes nothing.
    Sql(QStringLiteral("INSERT INTO SOLICTD (NumeroSolicitud, Fecha, CodigoProveedor) VALUES (10, ?, 50)"),
        {QDateTime(QDate(2026, 4, 2), QTime(0, 0))});
    // ruta still holds the path of request 9. The call overwrites it with the error text, so the
    // same parameter carries either a path or a reason.
    TMDOdette::GenerarSolicitudOfertaGaiaNet(10, ruta);
    EXPECT_EQ(ruta, QStringLiteral("Error: La solicitud de oferta 10 no tiene líneas."));
    EXPECT_FALSE(QFile::exists(Carpeta(QStringLiteral("SolcOferta00000010.xml"))));
}

TEST_F(OfertasGaiaNetTest, TheOfferGoesToThePlatformInUblWithItsRole)
{
    // The format is chosen per customer, by a line within the free text of Instrucciones.
    Sql(QStringLiteral("UPDATE CLIENTE SET Instrucciones = ? WHERE Codigo = 7"),
        {QStringLiteral("FormatoGNEOferta=UBL\r\n")});
    Responder({QStringLiteral("NO")});
    QString r;
    TMDOdette::ComprobarEnvioGaiaNet(QStringLiteral("Oferta"), 12, r);
    // An empty result means the sending succeeded.
    EXPECT_EQ(r, QString());
    ASSERT_EQ(servidor->Peticiones().size(), 1);
    QByteArray manifiesto;
    ASSERT_TRUE(servidor->Peticiones().first().CampoFormulario("manifest", &manifiesto));
    EXPECT_TRUE(manifiesto.contains("<filename>Oferta00000012.xml</filename>"));
    EXPECT_TRUE(manifiesto.contains("<protocol>UBL20</protocol>"));
    // The receiver is identified by the CIF that SetUp gave customer 7.
    EXPECT_TRUE(manifiesto.contains("identifier=\"B77777777\" channel=\"default\""));
    EXPECT_TRUE(manifiesto.contains("<variable key=\"role\">QUOTATION</variable>"));
    // The sending also leaves a single local record, with the document's type, number and state.
    EXPECT_EQ(EdiTest::Filas(QStringLiteral("SELECT TipoDocumento, NumeroDocumento, SuperEstadoGNET FROM GAIADOC")),
              QStringLiteral("Oferta|12|OPEN"));
}

} // namespace
