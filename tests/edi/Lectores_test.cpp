// The XML, VDA 4905, X12 850 and NexMart readers, and the summaries of a
// message before it is imported.
#include "edi/import/LectoresEDI.h"
#include "tests/fixtures/RutasFuente.h"
#include "tests/edi/EdiFixture.h"

namespace {

// Imports XML, VDA, X12 and NexMart files and compares the recorded lines, the boxes shown and the
// summaries. The file is written or fetched, in several tests its format is detected, and the
// import then reads it with the configuration named by its code. The tables and the stored
// configurations persist within a test, so one that imports the same message number again first
// empties LDELINS and DELINS. Much of the checking concerns values left out of a file: they must
// stay empty or be told, and must not be filled from a neighbouring line, article or message.
class LectoresTest : public EdiTest {
protected:
    void SetUp() override
    {
        EdiTest::SetUp();
        // The base class may have skipped the test, and that does not leave this function by
        // itself: the inserts below must not run then.
        if (IsSkipped())
            return;
        ClienteEDI(7, QStringLiteral("PROV1"));
        Direccion(7, QStringLiteral("D1"), QStringLiteral("PUERTA3"));
        Articulo(QStringLiteral("ART-A"));
        Articulo(QStringLiteral("ART-B"));
        // A-100 leads to ART-A for customer 7. ART-B has no customer code unless a test adds one,
        // which the X12 and NexMart tests rely on.
        Sql(QStringLiteral("INSERT INTO CLIEARTI (CodigoCliente, CodigoArticulo, CodigoAlternativo) VALUES (7, ?, ?)"),
            {QStringLiteral("ART-A"), QStringLiteral("A-100")});
    }
    // The results of a summary, gathered so that a test can name the one it checks. The order here
    // differs from nothing in the call below, where the fields are passed by position.
    struct TResumen {
        QString Nombre, Codigo, Proveedor, Tipo, Fechas, Numeros;
    };
    TResumen Resumen(const QString& Configuracion, const QString& Archivo)
    {
        TResumen r;
        TMDOdette::MostrarMensajeEDI(Configuracion, Archivo, r.Nombre, r.Codigo, r.Proveedor, r.Tipo, r.Fechas,
                                     r.Numeros);
        // Several messages come back as one text with a line break between them. Replacing it with
        // a bar lets a test compare, for instance, T1|T2|T3.
        r.Fechas.replace(QStringLiteral("\r\n"), QStringLiteral("|"));
        r.Numeros.replace(QStringLiteral("\r\n"), QStringLiteral("|"));
        return r;
    }
};

TEST_F(LectoresTest, XmlRepeatedElementsGiveTheLinesOfTheSchedule)
{
    const QString archivo = Fixture(QStringLiteral("xml_repeticion"), QStringLiteral("DELFOR"), QStringLiteral("XML"));
    QString formato;
    TMDOdette::DetectarFormatoMensaje(archivo, formato);
    EXPECT_EQ(formato, QStringLiteral("XML"));
    EXPECT_EQ(Importar(QStringLiteral("xml_repeticion"), archivo), QStringLiteral("X1"));
    EXPECT_EQ(Filas(QStringLiteral("SELECT NumeroMensaje, Tipo, FechaMensaje FROM DELINS")),
              QStringLiteral("X1|Pedido Abierto|2024-03-01"));
    EXPECT_EQ(Lineas(QStringLiteral("Linea, CodigoAlternativo, CodigoDireccionEnvio, Cantidad, FechaEntrega")),
              QStringLiteral("1|Señal-1|D1|1|2024-03-04;2|Señal-1|D1|2|2024-03-05;3|Señal-1|D1|3|2024-03-06;"
                             "4|Señal-1|D1|4|2024-03-07;5|Señal-1|D1|5|2024-03-08"));
    // The complete sample must raise no box about a missing quantity or date; the variant below
    // must raise two.
    EXPECT_FALSE(Mostrado(QStringLiteral(" no trae ")));

    // Each line is its own group's quantity and date: the third line leaves
    // out its date and the fifth its quantity, and neither takes the next
    // line's; both are told.
    QByteArray variante = Leer(fwtest::RutaFuente(QStringLiteral("tests/fixtures/edi/xml_repeticion.edi")));
    // The replacement acts on every match, so the extra group is added once only while a single
    // closing Linea in the sample is followed by a line break. That group, with quantity 6, comes
    // after the one that loses its quantity and would expose a value borrowed from the next line.
    variante.replace("<Fecha>2024-03-06</Fecha>", "")
        .replace("<Cant>5</Cant>", "")
        .replace("</Linea>\r\n", "</Linea><Linea><Cant>6</Cant><Fecha>2024-03-09</Fecha></Linea>\r\n");
    // Without this the number X1 would already exist and the import would ask whether to replace
    // it. Lines are deleted before their headers.
    Sql(QStringLiteral("DELETE FROM LDELINS"));
    Sql(QStringLiteral("DELETE FROM DELINS"));
    Responder({});
    EXPECT_EQ(Importar(QStringLiteral("xml_repeticion"), Archivo(QStringLiteral("huecos.xml"), variante)),
              QStringLiteral("X1"));
    // Of six groups, the third has no date and the fifth no quantity, leaving quantities 1, 2, 4
    // and 6. They are numbered 1 to 4, as a line that is not recorded uses up no number.
    EXPECT_EQ(Lineas(QStringLiteral("Linea, CodigoAlternativo, Cantidad, FechaEntrega")),
              QStringLiteral("1|Señal-1|1|2024-03-04;2|Señal-1|2|2024-03-05;3|Señal-1|4|2024-03-07;"
                             "4|Señal-1|6|2024-03-09"));
    EXPECT_TRUE(Mostrado(QStringLiteral("La línea del artículo «Señal-1» del mensaje X1 no trae la fecha de entrega "
                                        "que lee su configuración y no se ha grabado.")));
    // This line has a date, so the box quotes it; the box above has none to quote and identifies
    // the line by article and message alone.
    EXPECT_TRUE(Mostrado(QStringLiteral("La línea del artículo «Señal-1» del mensaje X1 con fecha de entrega "
                                        "08/03/2024 no trae la cantidad que lee su configuración y no se ha "
                                        "grabado.")));
    // Side by side in one element, the quantities and dates pair in their
    // order there.
    Sql(QStringLiteral("DELETE FROM LDELINS"));
    Sql(QStringLiteral("DELETE FROM DELINS"));
    // There is no Linea element to group by here: the first Cant goes with the first Fecha and the
    // second with the second, giving 7 on 1 April and 8 on 2 April.
    EXPECT_EQ(Importar(QStringLiteral("xml_repeticion"),
                       Archivo(QStringLiteral("plano.xml"),
                               "<?xml version=\"1.0\"?><Delfor><Numero>X2</Numero><Referencia>A-100</Referencia>"
                               "<Cant>7</Cant><Fecha>2024-04-01</Fecha><Cant>8</Cant><Fecha>2024-04-02</Fecha>"
                               "</Delfor>")),
              QStringLiteral("X2"));
    EXPECT_EQ(Lineas(QStringLiteral("Linea, CodigoAlternativo, Cantidad, FechaEntrega")),
              QStringLiteral("1|A-100|7|2024-04-01;2|A-100|8|2024-04-02"));

    // Without its "Repeticion" lines nothing is recorded.
    Sql(QStringLiteral("DELETE FROM LDELINS"));
    Sql(QStringLiteral("DELETE FROM DELINS"));
    // The stored instructions are replaced whole, so the import that follows uses the same file
    // and configuration code with no Repeticion entry.
    Sql(QStringLiteral("UPDATE CFGEDI SET Instrucciones = ? WHERE Codigo = 'xml_repeticion'"),
        {QStringLiteral(
            "[CABECERA]\r\nNumeroMensaje=Numero\r\n[LINEAS_LINEAS]\r\nCantidad=Cant\r\nFechaEntrega=Fecha\r\n"
            "[LINEAS_PIE]\r\nFin=Fin\r\n")});
    Responder({});
    EXPECT_EQ(Importar(QStringLiteral("xml_repeticion"), archivo), QString());
    EXPECT_TRUE(Mostrado(QStringLiteral("¡ No se ha generado ningún mensaje (Cantidades = 0)!")));
    EXPECT_EQ(Lineas(), QString());
}

TEST_F(LectoresTest, AnXmlFileThatDeclaresADoctypeRecordsNothing)
{
    // The configuration is complete and the file has a number, a quantity element and a date. What
    // stops the import is therefore the document type declaration and not a field that is missing.
    Configuracion(
        QStringLiteral("XML"), QStringLiteral("DELFOR"), QStringLiteral("XML"),
        QStringLiteral("[SISTEMA]\r\nRepeticion=Cant\r\n[CABECERA]\r\nNumeroMensaje=Numero\r\n"
                       "[LINEAS_LINEAS]\r\nCantidad=Cant\r\nFechaEntrega=Fecha\r\n[LINEAS_PIE]\r\nFin=Fin\r\n"));
    const QString archivo =
        Archivo(QStringLiteral("dtd.xml"),
                "<?xml version=\"1.0\"?>\r\n<!DOCTYPE d [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>\r\n"
                "<d><Numero>D1</Numero><Cant>&e;</Cant><Fecha>20240301</Fecha></d>");
    EXPECT_EQ(Importar(QStringLiteral("XML"), archivo), QString());
    EXPECT_TRUE(Mostrado(QStringLiteral("no se puede leer: el documento declara una DTD")));
    // The header is counted too: the refusal comes before the number D1 is recorded.
    EXPECT_EQ(Filas(QStringLiteral("SELECT COUNT(*) FROM DELINS")), QStringLiteral("0"));
}

TEST_F(LectoresTest, XmlRepetitionByAttributeNumbersOnlyTagsWithAttributes)
{
    QString t = QStringLiteral("<a><Cant value=\"1\"/><Cant>2</Cant><Cant value=\"3\"/></a>");
    // The text is changed in place and the result is how many elements were numbered. With the
    // last argument true, a tag without attributes is passed over and does not advance the count,
    // so the third Cant becomes Cant2 and not Cant3.
    EXPECT_EQ(NumerarRepeticionXML(t, QStringLiteral("Cant"), true), 2);
    EXPECT_EQ(t, QStringLiteral("<a><Cant1 value=\"1\"/><Cant>2</Cant><Cant2 value=\"3\"/></a>"));
    QString u = QStringLiteral("<a><Cant>1</Cant><Cant>2</Cant><CantX>9</CantX></a>");
    // With false, plain elements are numbered, and the closing tag takes the same number as its
    // opening tag to keep the document well formed. The name must match in full: CantX merely
    // begins with Cant and stays as it is.
    EXPECT_EQ(NumerarRepeticionXML(u, QStringLiteral("Cant"), false), 2);
    EXPECT_EQ(u, QStringLiteral("<a><Cant1>1</Cant1><Cant2>2</Cant2><CantX>9</CantX></a>"));
}

TEST_F(LectoresTest, VdaCallOffSlotsDecodeDaysMonthEndsWeeksAndBacklog)
{
    // The same call-off is read from both samples and must give the same lines from each.
    for (const char* fixture : {"vda_4905.edi", "vda_4905_una_linea.edi"}) {
        Sql(QStringLiteral("DELETE FROM LDELINS"));
        Sql(QStringLiteral("DELETE FROM DELINS"));
        Responder({});
        // The configuration is registered again on each pass because the code VDA is reused with
        // other instructions further down.
        Configuracion(QStringLiteral("VDA"), QStringLiteral("VDA 4905"), QStringLiteral("VDA"),
                      QString::fromUtf8(Leer(fwtest::RutaFuente(QStringLiteral("tests/fixtures/edi/vda_4905.cfg")))));
        const QString archivo =
            Archivo(QLatin1String(fixture), Leer(fwtest::RutaFuente(QStringLiteral("tests/fixtures/edi/")) + QLatin1String(fixture)));
        QString formato;
        TMDOdette::DetectarFormatoMensaje(archivo, formato);
        EXPECT_EQ(formato, QStringLiteral("VDA")) << fixture;
        EXPECT_EQ(Importar(QStringLiteral("VDA"), archivo), QStringLiteral("V0001")) << fixture;
        // The four slots give a plain day, the last day of March, the Friday of week 12 and the
        // backlog. The backlog has no day of its own: it is recorded with 2024-03-01 and delivery
        // type 3, Atrasado.
        EXPECT_EQ(Lineas(QStringLiteral("CodigoAlternativo, CodigoArticulo, Cantidad, FechaEntrega, TipoEntrega, "
                                        "CodigoDireccionEnvio")),
                  QStringLiteral("A-100|ART-A|10|2024-03-15||D1;A-100|ART-A|20|2024-03-31||D1;"
                                 "A-100|ART-A|30|2024-03-22||D1;A-100|ART-A|50|2024-03-01|3 - Atrasado|D1"))
            << fixture;
        // Each slot it reads carries both its quantity and its date: nothing told.
        EXPECT_FALSE(Mostrado(QStringLiteral(" no trae "))) << fixture;
    }
    // The dates are decoded only for slots whose quantity is known.
    Sql(QStringLiteral("DELETE FROM LDELINS"));
    Sql(QStringLiteral("DELETE FROM DELINS"));
    // The date is configured ahead of the quantity here. When the date is reached no slot has a
    // quantity yet, so nothing is decoded and no line results, although the file is the good
    // sample.
    Configuracion(QStringLiteral("VDA"), QStringLiteral("VDA 4905"), QStringLiteral("VDA"),
                  QStringLiteral("[CABECERA]\r\nNumeroMensaje=511.6.5\r\n[LINEAS_CABECERA]\r\n"
                                 "CodigoAlternativo=512.4.10\r\n[LINEAS_LINEAS]\r\nFechaEntrega=513.4.6\r\n"
                                 "Cantidad=513.10.6\r\n"));
    Responder({});
    EXPECT_EQ(Importar(QStringLiteral("VDA"),
                       Archivo(QStringLiteral("r.edi"), Leer(fwtest::RutaFuente(QStringLiteral("tests/fixtures/edi/vda_4905.edi"))))),
              QString());
    EXPECT_EQ(Lineas(), QString());

    // A record's slots are recorded once the whole record is read: a value
    // its configuration reads from that record after the slots reaches them.
    Configuracion(QStringLiteral("VDA"), QStringLiteral("VDA 4905"), QStringLiteral("VDA"),
                  QStringLiteral("[CABECERA]\r\nNumeroMensaje=511.6.5\r\n[LINEAS_CABECERA]\r\n"
                                 "CodigoAlternativo=512.4.10\r\n[LINEAS_LINEAS]\r\nCantidad=513.10.6.22.6\r\n"
                                 "FechaEntrega=513.4.6.16.6\r\n[LINEAS_CABECERA]\r\nUltimoAlbaran=513.46.6\r\n"));
    EXPECT_EQ(Importar(QStringLiteral("VDA"),
                       Archivo(QStringLiteral("u.edi"),
                               Leer(fwtest::RutaFuente(QStringLiteral("tests/fixtures/edi/vda_4905.edi"))))),
              QStringLiteral("V0001"));
    EXPECT_EQ(Lineas(QStringLiteral("Cantidad, FechaEntrega, UltimoAlbaran")),
              QStringLiteral("10|2024-03-15|50;20|2024-03-31|50"));
}

// Two transmissions of the sample's records, in both forms of a file: each
// transmission and each article starts from nothing, its slots recorded from
// its own records. The second article leaves out its unloading point, the
// third its article code, the second transmission's article its point, its
// first slot's quantity and its third slot's date.
TEST_F(LectoresTest, VdaEachTransmissionAndArticleStartsFromNothing)
{
    // B-200 has to resolve in this test, so that the second article shows a missing address and
    // nothing else.
    Sql(QStringLiteral("INSERT INTO CLIEARTI (CodigoCliente, CodigoArticulo, CodigoAlternativo) VALUES (7, ?, ?)"),
        {QStringLiteral("ART-B"), QStringLiteral("B-200")});
    Configuracion(QStringLiteral("VDA"), QStringLiteral("VDA 4905"), QStringLiteral("VDA"),
                  QString::fromUtf8(Leer(fwtest::RutaFuente(QStringLiteral("tests/fixtures/edi/vda_4905.cfg")))));
    // Positions count from 1. In the first 513 record the slots start at 4, 16, 28 and 40, six
    // characters of date and six of quantity: 240315 is 15 March; 240300, with day 00, is the end
    // of March; 240012, with month 00, is week 12, recorded as 22 March; 333333 is the backlog,
    // dated from the header's 240301. The blanks inside the records hold the later fields in
    // place.
    const QStringList registros = {"51102V0001240301",
                                   "512A-100     PUERTA3",
                                   "513240315000010240300000020240012000030333333000050",
                                   "512B-200",
                                   "513240320000007",
                                   "512          PUERTA3",
                                   "513240322000009",
                                   "519",
                                   "51102V0002240302",
                                   "512A-100",
                                   "513240325      240327000004      000008",
                                   "519"};
    // False writes a line break after each record; true writes one continuous line. Both must give
    // identical rows.
    for (const bool unaLinea : {false, true}) {
        Sql(QStringLiteral("DELETE FROM LDELINS"));
        Sql(QStringLiteral("DELETE FROM DELINS"));
        Responder({});
        QByteArray texto;
        for (const QString& r : registros)
            texto += r.leftJustified(kLargoRegistroVDA, u' ').toLatin1() + (unaLinea ? "" : "\r\n");
        EXPECT_EQ(Importar(QStringLiteral("VDA"), Archivo(QStringLiteral("dos.edi"), texto)),
                  QStringLiteral("V0001|V0002"))
            << unaLinea;
        // Numbering runs on across the articles of a transmission, 1 to 6, and restarts in the
        // next. B-200 has no address because its own 512 gives no point; the article without a
        // code still gets D1 from its own. In V0002 the slot of 4 is the one with both values: 25
        // March has no quantity, and the quantity 8 has no date.
        EXPECT_EQ(Lineas(QStringLiteral("NumeroMensaje, Linea, CodigoAlternativo, CodigoArticulo, Cantidad, "
                                        "FechaEntrega, CodigoDireccionEnvio")),
                  QStringLiteral("V0001|1|A-100|ART-A|10|2024-03-15|D1;V0001|2|A-100|ART-A|20|2024-03-31|D1;"
                                 "V0001|3|A-100|ART-A|30|2024-03-22|D1;V0001|4|A-100|ART-A|50|2024-03-01|D1;"
                                 "V0001|5|B-200|ART-B|7|2024-03-20|;V0001|6|||9|2024-03-22|D1;"
                                 "V0002|1|A-100|ART-A|4|2024-03-27|"))
            << unaLinea;
        EXPECT_TRUE(Mostrado(QStringLiteral("No existe el código EAN  ó el código alternativo  en el cliente 7")))
            << unaLinea;
        EXPECT_TRUE(Mostrado(QStringLiteral("La línea del artículo «A-100» del mensaje V0002 con fecha de entrega "
                                            "25/03/2024 no trae la cantidad que lee su configuración y no se ha "
                                            "grabado.")))
            << unaLinea;
        EXPECT_TRUE(Mostrado(QStringLiteral("La línea del artículo «A-100» del mensaje V0002 no trae la fecha de "
                                            "entrega que lee su configuración y no se ha grabado.")))
            << unaLinea;
    }
}

TEST_F(LectoresTest, AnX12PurchaseOrderIsAClosedOrderOfItsPositions)
{
    const QString archivo =
        Fixture(QStringLiteral("x12_850"), QStringLiteral("X12 850 PEDIDOS"), QStringLiteral("X12"));
    QString formato;
    TMDOdette::DetectarFormatoMensaje(archivo, formato);
    EXPECT_EQ(formato, QStringLiteral("X12"));
    EXPECT_EQ(Importar(QStringLiteral("x12_850"), archivo), QStringLiteral("PO123"));
    // An 850 is a purchase order and gives Pedido Cerrado, as ORDERS does.
    EXPECT_EQ(Filas(QStringLiteral("SELECT Tipo, FechaMensaje FROM DELINS")),
              QStringLiteral("Pedido Cerrado|2024-03-01"));
    // Each line carries its own segment's quantity and price, the price
    // read after the quantity too; ART-B has no customer code and is left
    // out, its price reaching no other line.
    EXPECT_EQ(Lineas(QStringLiteral("CodigoAlternativo, CodigoArticulo, Cantidad, Precio, FechaEntrega")),
              QStringLiteral("A-100|ART-A|10|2.5|2024-03-15;A-100|ART-A|6|1.5|2024-03-15"));
    EXPECT_TRUE(Mostrado(QStringLiteral("No existe el código alternativo de ART-B en el cliente 7")));
    // The summary reports the type exactly as the configuration states it.
    EXPECT_EQ(Resumen(QStringLiteral("x12_850"), archivo).Tipo, QStringLiteral("X12 850 PEDIDOS"));

    // A line that gives no article code is told as an unknown one, and one
    // without its quantity is told: neither is recorded, nor takes the
    // line before's code or quantity.
    Sql(QStringLiteral("DELETE FROM LDELINS"));
    Sql(QStringLiteral("DELETE FROM DELINS"));
    Responder({});
    // The first PO1 is complete, with quantity 5, price 4.5 and code A-100. The second leaves its
    // code empty and the third its quantity. Copying from the line before would record them as
    // A-100 with 3, or as a quantity of 5.
    EXPECT_EQ(Importar(QStringLiteral("x12_850"),
                       Archivo(QStringLiteral("x2.edi"), "ST*850*0002~BEG*00*PO*PO124**20240301~PO1*1*5*EA*4.5*BP*A-100~"
                                                         "PO1*2*3*EA*9*BP**~PO1*3**EA*7*BP*A-100~SE*6*0002~")),
              QStringLiteral("PO124"));
    EXPECT_EQ(Lineas(QStringLiteral("CodigoAlternativo, Cantidad, Precio")), QStringLiteral("A-100|5|4.5"));
    EXPECT_TRUE(Mostrado(QStringLiteral("No existe el código alternativo de  en el cliente 7")));
    EXPECT_TRUE(Mostrado(QStringLiteral("La línea del artículo «A-100» del mensaje PO124 no trae la cantidad que lee "
                                        "su configuración y no se ha grabado.")));
}

TEST_F(LectoresTest, NexMartRecordsEachPositionOnceFromItsOwnRecords)
{
    // The sample goes through detection first, then the import, and again through the summary at
    // the end of the test.
    const QString archivo = Fixture(QStringLiteral("nexmart"), QStringLiteral("ORDERS"), QStringLiteral("NexMart"));
    QString formato;
    TMDOdette::DetectarFormatoMensaje(archivo, formato);
    EXPECT_EQ(formato, QStringLiteral("NexMart"));
    EXPECT_EQ(Importar(QStringLiteral("nexmart"), archivo), QStringLiteral("NX1"));
    EXPECT_EQ(Filas(QStringLiteral("SELECT Tipo, CodigoCliente FROM DELINS")), QStringLiteral("Pedido Cerrado|7"));
    // ART-B is given by its own code and has no customer code, so CodigoAlternativo stays empty
    // without keeping the line out. The text belongs to the first position and does not carry over
    // to the second.
    EXPECT_EQ(Lineas(QStringLiteral("Linea, CodigoArticulo, CodigoAlternativo, Cantidad, Precio, CodigoDireccionEnvio, "
                                    "Observaciones")),
              QStringLiteral("1|ART-A|A-100|5|10.5|D1|Primera posición, con su texto;2|ART-B||2|3|D1|"));
    // The second position's line carries three mapped fields: one line.

    // Without the text's field the text record after ART-A maps nothing:
    // ART-A is still recorded, from its own record.
    Sql(QStringLiteral("DELETE FROM LDELINS"));
    Sql(QStringLiteral("DELETE FROM DELINS"));
    // Field numbers count the record name as 1: in HDR;NX3;20240301;;PUERTA3 the number is HDR.2,
    // the date HDR.3, and the delivery point is found in HDR.5 because HDR.4 is empty.
    Configuracion(QStringLiteral("SINTEXTO"), QStringLiteral("ORDERS"), QStringLiteral("NexMart"),
                  QStringLiteral("[CABECERA]\r\nNumeroMensaje=HDR.2\r\nFechaMensaje=HDR.3\r\nPuntoDescarga=HDR.4\r\n"
                                 "PuntoDescargaCentral=HDR.5\r\n[LINEAS]\r\nCodigoArticulo=POS.2\r\nCantidad=POS.3\r\n"
                                 "Precio=POS.4\r\n[PIE]\r\n"));
    EXPECT_EQ(Importar(QStringLiteral("SINTEXTO"), archivo), QStringLiteral("NX1"));
    EXPECT_EQ(Lineas(QStringLiteral("Linea, CodigoArticulo, Cantidad, Precio, Observaciones")),
              QStringLiteral("1|ART-A|5|10.5|;2|ART-B|2|3|"));

    // A file of one line: each position is recorded, and one without its
    // own article code has none, never the position before's.
    Sql(QStringLiteral("DELETE FROM LDELINS"));
    Sql(QStringLiteral("DELETE FROM DELINS"));
    Responder({});
    // Here an apostrophe ends each record in place of a line break. The positions give ART-A with
    // 4, no article with 6, and ART-B with no quantity. The third is left out, so two lines are
    // recorded, and the second has an empty article where ART-A could have been carried over.
    EXPECT_EQ(Importar(QStringLiteral("SINTEXTO"),
                       Archivo(QStringLiteral("una.txt"), "HDR;NX3;20240301;;PUERTA3'POS;ART-A;4;1.25'TXT;Nota'"
                                                          "POS;;6;2.75'POS;ART-B;;8.5'FOT;3'")),
              QStringLiteral("NX3"));
    // A position without its quantity is told, never recorded as 0.
    EXPECT_EQ(Lineas(QStringLiteral("Linea, CodigoArticulo, Cantidad, Precio")),
              QStringLiteral("1|ART-A|4|1.25;2||6|2.75"));
    EXPECT_TRUE(Mostrado(
        QStringLiteral("No existe el código artículo  ó el código EAN  ó el código alternativo  en el cliente 7")));
    EXPECT_TRUE(Mostrado(QStringLiteral("La línea del artículo «ART-B» del mensaje NX3 no trae la cantidad que lee su "
                                        "configuración y no se ha grabado.")));

    // HDR, POS, POS, FOT with one mapped field a position: two lines.
    Configuracion(QStringLiteral("NX"), QStringLiteral("ORDERS"), QStringLiteral("NexMart"),
                  QStringLiteral("[CABECERA]\r\nNumeroMensaje=HDR.2\r\n[LINEAS]\r\nCantidad=POS.3\r\n"));
    EXPECT_EQ(
        Importar(QStringLiteral("NX"), Archivo(QStringLiteral("nx.txt"), "HDR;NX2\r\nPOS;A;1\r\nPOS;B;2\r\nFOT;2\r\n")),
        QStringLiteral("NX2"));
    // NX3 from the import above is still in the tables, so the query is limited to NX2.
    EXPECT_EQ(Filas(QStringLiteral("SELECT Linea, Cantidad FROM LDELINS WHERE NumeroMensaje = 'NX2' ORDER BY Linea")),
              QStringLiteral("1|1;2|2"));

    const TResumen r = Resumen(QStringLiteral("nexmart"), archivo);
    EXPECT_EQ(r.Numeros, QStringLiteral("NX1"));
    EXPECT_EQ(r.Codigo, QStringLiteral("7"));
    EXPECT_EQ(r.Nombre, QStringLiteral("Cliente 7"));
}

TEST_F(LectoresTest, AnXmlSummaryReadsTheHeaderFromValueAndThePointFromTheNamedAttribute)
{
    // Each source element below carries a decoy. The header fields come from the attribute value,
    // so the number is A7 and not NO; the delivery point comes from the attribute that
    // TipoAtributo names, so it is PUERTA3 and not NADA.
    Configuracion(QStringLiteral("XA"), QStringLiteral("DELFOR"), QStringLiteral("XML"),
                  QStringLiteral("[SISTEMA]\r\nTipoAtributo=codigo\r\n[CABECERA]\r\nNumeroMensaje=Numero\r\n"
                                 "FechaMensaje=Fecha\r\n[LINEAS_CABECERA]\r\nPuntoDescarga=Puerta\r\n"));
    const QString archivo =
        Archivo(QStringLiteral("xa.xml"), "<?xml version=\"1.0\"?><d><Numero value=\"A7\" codigo=\"NO\"/>"
                                          "<Fecha value=\"20240301\"/><Puerta codigo=\"PUERTA3\" value=\"NADA\"/></d>");
    const TResumen r = Resumen(QStringLiteral("XA"), archivo);
    EXPECT_EQ(r.Numeros, QStringLiteral("A7"));
    EXPECT_EQ(r.Fechas, QStringLiteral("01/03/2024"));
    // No supplier code is configured, so the delivery point alone leads to customer 7. Reading
    // NADA instead would find nobody.
    EXPECT_EQ(r.Codigo, QStringLiteral("7"));
}

TEST_F(LectoresTest, SummariesListEveryMessageAndTellAMissingCustomer)
{
    Configuracion(QStringLiteral("TRES"), QStringLiteral("DELFOR"), QStringLiteral("EDIFACT"),
                  QStringLiteral("[CABECERA]\r\nNumeroMensaje=BGM.3.1\r\nFechaMensaje=DTM+137.2.2\r\n"
                                 "SuProveedor=NAD+SU.3.1\r\n[LINEAS_CABECERA]\r\nPuntoDescarga=LOC+11.3.1\r\n"));
    // The messages have no UNH, so it is BGM that starts a new one. T2 carries 30 February, a date
    // that does not exist, and T3 uses format 101, with a two-digit year: 240305 is 5 March 2024.
    const QString tres =
        Archivo(QStringLiteral("tres.edi"), "BGM+241+T1'DTM+137:20240301:102'NAD+SU+OTRO'LOC+11+NADA'\r\n"
                                            "BGM+241+T2'DTM+137:20240230:102'LOC+11+PUERTA3'\r\n"
                                            "BGM+241+T3'DTM+137:240305:101'\r\n");
    TResumen r = Resumen(QStringLiteral("TRES"), tres);
    EXPECT_EQ(r.Numeros, QStringLiteral("T1|T2|T3"));
    // A date that does not read is the empty date, shown.
    EXPECT_EQ(r.Fechas, QStringLiteral("01/03/2024|30/12/1899|05/03/2024"));
    // OTRO appears in T1 alone and is still reported after T2 and T3, which name no supplier.
    EXPECT_EQ(r.Proveedor, QStringLiteral("OTRO"));
    // The last delivery point read finds the customer.
    EXPECT_EQ(r.Codigo, QStringLiteral("7"));

    // Neither the supplier code nor the delivery point belongs to a customer here, whereas the
    // file above had PUERTA3 to fall back on.
    const QString nadie = Archivo(QStringLiteral("nadie.edi"), "BGM+241+N1'NAD+SU+OTRO'LOC+11+NADA'");
    Responder({});
    r = Resumen(QStringLiteral("TRES"), nadie);
    EXPECT_EQ(r.Numeros, QStringLiteral("N1"));
    // The message number is still listed; just the customer's code and name stay empty, and the
    // box says which two values were tried.
    EXPECT_TRUE(r.Codigo.isEmpty() && r.Nombre.isEmpty());
    EXPECT_TRUE(Mostrado(QStringLiteral(
        "Imposible localizar el cliente con el codigo de proveedor OTRO y con el punto de descarga NADA")));
    EXPECT_EQ(Lineas(), QString());
}

} // namespace
