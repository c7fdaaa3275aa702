// Customer EDIFACT messages imported into delivery schedules: what the
// reader takes from the segments, and how the schedules are recorded (the
// duplicate check, one transaction per message, articles and delivery
// addresses, the last delivery note, widths).
#include "edi/import/GrabadorProgramasBD.h"
#include "tests/edi/EdiFixture.h"
#include "tests/fixtures/RutasFuente.h"

namespace {

// Runs EDIFACT files through the import and through the schedule writer, then reads the tables and
// the boxes shown to check what was recorded. The seeded rows are shared state: customers 7 and 8,
// the address D1 that the point PUERTA3 leads to, two articles, and the one cross-reference from
// A-100 to ART-A. An import test registers a configuration, writes or fetches a file, queues the
// answers to the boxes and compares the returned message numbers with the rows. Three tests call
// the writer directly, to reach line numbers, widths and codes without composing a file. The
// answers must be queued before the import that asks for them.
class LectorEDIFACTTest : public EdiTest {
protected:
    void SetUp() override
    {
        EdiTest::SetUp();
        // A skip raised in the base SetUp returns from that function alone, so without this check
        // the inserts below would still run in a test that is being skipped.
        if (IsSkipped())
            return;
        // Customer 7 owns the messages imported below. Customer 8 is there so that a change
        // reaching too far shows up in its rows.
        ClienteEDI(7, QStringLiteral("PROV1"));
        ClienteEDI(8, QStringLiteral("PROV8"));
        Direccion(7, QStringLiteral("D1"), QStringLiteral("PUERTA3"));
        Articulo(QStringLiteral("ART-A"));
        Articulo(QStringLiteral("ART-B"));
        // A-100 is the one code of customer 7 that resolves, to ART-A. ART-B gets no
        // cross-reference, so a code such as B-200 stays without an article.
        Sql(QStringLiteral("INSERT INTO CLIEARTI (CodigoCliente, CodigoArticulo, CodigoAlternativo) VALUES (7, ?, ?)"),
            {QStringLiteral("ART-A"), QStringLiteral("A-100")});
    }
    // A DELFOR of one message and one line, in the received folder.
    QString UnMensaje(const QString& Nombre, const QString& Numero, const char* Fecha = "20240315")
    {
        // A position is segment, element and component, the tag counting as element 1 and a
        // qualifier following a plus sign. In BGM+241+N1+5, BGM.3.1 gives N1; in QTY+1:5,
        // QTY+1.2.2 gives 5; in LIN+++A-100:IN, LIN.4.1 gives A-100.
        Configuracion(QStringLiteral("SIMPLE"), QStringLiteral("DELFOR"), QStringLiteral("EDIFACT"),
                      QStringLiteral("[CABECERA]\r\nNumeroMensaje=BGM.3.1\r\nFechaMensaje=DTM+137.2.2\r\n"
                                     "[LINEAS_CABECERA]\r\nCodigoAlternativo=LIN.4.1\r\n[LINEAS_LINEAS]\r\n"
                                     "Cantidad=QTY+1.2.2\r\nFechaEntrega=DTM+2.2.2\r\n"));
        // Numero and Fecha go into the text unescaped, so they must hold no EDIFACT separators. An
        // empty Fecha leaves DTM+2::102, a segment that is present with its date missing.
        return Archivo(Nombre, (QStringLiteral("UNH+1+DELFOR:D:96A:UN'BGM+241+") + Numero
                                + QStringLiteral("+5'DTM+137:20240301:102'LIN+++A-100:IN'QTY+1:5'DTM+2:")
                                + QLatin1String(Fecha) + QStringLiteral(":102'UNT+7+1'"))
                                   .toLatin1());
    }
};

TEST_F(LectorEDIFACTTest, AnInterchangeOfTwoMessagesRecordsTwoSchedules)
{
    // The numbers come back joined by a bar, in the order of the messages. In the rows compared
    // below, a bar separates columns and a semicolon separates rows.
    const QString archivo = Fixture(QStringLiteral("delfor_dos_mensajes"), QStringLiteral("DELFOR"));
    EXPECT_EQ(Importar(QStringLiteral("delfor_dos_mensajes"), archivo), QStringLiteral("M100|M101"));
    // M101 has no QTY+70, LOC or RFF: nothing of M100's reaches it.
    EXPECT_EQ(Filas(QStringLiteral("SELECT NumeroMensaje, CodigoCliente, Tipo, FechaMensaje, OtrosDatos FROM DELINS "
                                   "ORDER BY NumeroMensaje")),
              QStringLiteral("M100|7|Pedido Abierto|2024-03-01|CantidadTotalSuministrada=350;"
                             "M101|7|Pedido Abierto|2024-03-02|"));
    // A QTY, then two DTM: the second DTM has no quantity of its own, and is
    // told rather than recorded as 0; a delivery date of year and month is
    // the month's first day.
    EXPECT_EQ(Lineas(QStringLiteral("NumeroMensaje, Linea, CodigoAlternativo, CodigoArticulo, Cantidad, FechaEntrega, "
                                    "SituacionPrograma, CodigoDireccionEnvio, SuPedido, UltimoAlbaran, Observaciones")),
              QStringLiteral("M100|1|A-100|ART-A|5|2024-03-15||D1|PED 1|4711|delfor_dos_mensajes.edi;"
                             "M100|2|A-100|ART-A|7|2024-04-01|1 - En Firme|D1|PED 1|4711|delfor_dos_mensajes.edi;"
                             "M101|1|B-200||2.5|2024-03-20||||0|delfor_dos_mensajes.edi"));
    // The skipped line is identified by its delivery date, written day first here although the
    // tables are compared in year-month-day order. On failure the texts of the boxes are printed.
    EXPECT_TRUE(Mostrado(QStringLiteral("La línea del artículo «A-100» del mensaje M100 con fecha de entrega 22/03/2024 "
                                        "no trae la cantidad que lee su configuración y no se ha grabado.")))
        << Mostrados().join(u'|').toStdString();
    // The second article's code resolves to no article: told, and still written.
    EXPECT_TRUE(Mostrado(QStringLiteral("No existe el código EAN  ó el código alternativo B-200 en el cliente 7")));
}

TEST_F(LectorEDIFACTTest, ALineWithoutItsItemNumberHasNoArticleNotTheOneBefore)
{
    // The sample's own configuration is registered under a second code, so the positions read are
    // those of the two-message test and just the file differs.
    const QString cfg = QString::fromUtf8(Leer(fwtest::RutaFuente(QStringLiteral("tests/fixtures/edi/delfor_dos_mensajes.cfg"))));
    Configuracion(QStringLiteral("SINCODIGO"), QStringLiteral("DELFOR"), QStringLiteral("EDIFACT"), cfg);
    // The item number is conditional: left out in M200's second line and in
    // M201's only line, which also leaves out the order reference and the
    // delivery point.
    const QString archivo = Archivo(
        QStringLiteral("sin_codigo.edi"),
        "UNH+1+DELFOR:D:96A:UN'BGM+241+M200+5'DTM+137:20240301:102'LOC+11+PUERTA3'LIN+++A-100:IN'RFF+ON:PED 7'"
        "QTY+1:5'DTM+2:20240315:102'LIN'QTY+1:3'DTM+2:20240316:102'UNT+12+1'"
        "UNH+2+DELFOR:D:96A:UN'BGM+241+M201+5'DTM+137:20240302:102'LIN'QTY+1:2.5'DTM+2:20240320:102'UNT+7+2'");
    EXPECT_EQ(Importar(QStringLiteral("SINCODIGO"), archivo), QStringLiteral("M200|M201"));
    // PUERTA3 comes before the first LIN and so belongs to the whole message: both lines of M200
    // get D1. PED 7 follows the first LIN and stays with that line. M201 has no LOC of its own,
    // and its address is empty rather than D1.
    EXPECT_EQ(Lineas(QStringLiteral("NumeroMensaje, Linea, CodigoAlternativo, CodigoArticulo, Cantidad, FechaEntrega, "
                                    "CodigoDireccionEnvio, SuPedido")),
              QStringLiteral("M200|1|A-100|ART-A|5|2024-03-15|D1|PED 7;M200|2|||3|2024-03-16|D1|;"
                             "M201|1|||2.5|2024-03-20||"));
    // Handled as an unknown article is: told, and written without one.
    EXPECT_TRUE(Mostrado(QStringLiteral("No existe el código EAN  ó el código alternativo  en el cliente 7")));
}

TEST_F(LectorEDIFACTTest, AnOrdersLineIsRecordedAtTheEndOfLineTag)
{
    const QString archivo = Fixture(QStringLiteral("orders_fin_linea"), QStringLiteral("ORDERS"));
    EXPECT_EQ(Importar(QStringLiteral("orders_fin_linea"), archivo), QStringLiteral("P55"));
    // The kind of schedule follows the message type: ORDERS gives a closed order, where the DELFOR
    // messages above give Pedido Abierto.
    EXPECT_EQ(Filas(QStringLiteral("SELECT Tipo FROM DELINS")), QStringLiteral("Pedido Cerrado"));
    // X-2's price came before its quantity: nothing recorded for it.
    EXPECT_EQ(Lineas(QStringLiteral("CodigoAlternativo, Cantidad, FechaEntrega")),
              QStringLiteral("X-1|10|2024-03-10;X-3|6|2024-03-12"));
}

TEST_F(LectorEDIFACTTest, ReleasedCharactersAndQuotesAreStoredAsRead)
{
    const QString archivo = Fixture(QStringLiteral("liberacion"), QStringLiteral("DELINS"));
    // In EDIFACT a question mark releases the character after it, so a released apostrophe is data
    // and does not end the segment, and a doubled question mark stands for one. The apostrophes
    // must also reach the tables as single characters, which a statement built by joining text
    // would not manage.
    EXPECT_EQ(Importar(QStringLiteral("liberacion"), archivo), QStringLiteral("R1"));
    EXPECT_EQ(Lineas(QStringLiteral("CodigoAlternativo, SuPedido, Cantidad")), QStringLiteral("A'B|D'Alba?|1"));
}

TEST_F(LectorEDIFACTTest, ReimportingAsksForANewNumberOrReplacesTheSchedule)
{
    const QString archivo = UnMensaje(QStringLiteral("uno.edi"), QStringLiteral("N1"));
    EXPECT_EQ(Importar(QStringLiteral("SIMPLE"), archivo), QStringLiteral("N1"));
    // Answers are queued before the import and taken in the order the boxes appear. "SI" keeps the
    // stored schedule and looks for a free number.
    Responder({QStringLiteral("SI")});
    EXPECT_EQ(Importar(QStringLiteral("SIMPLE"), archivo), QStringLiteral("N1/01"));
    EXPECT_TRUE(Mostrado(QStringLiteral("Ya existe el mensaje N1 ¿desea importar el mensaje con un numero diferente "
                                        "(SI) o con el mismo numero (NO)?")));
    EXPECT_TRUE(Mostrado(QStringLiteral("El mensaje será importado con el Número N1/01")));
    // Every box takes an answer: the information after the first "SI" too.
    Responder({QStringLiteral("SI"), QString(), QStringLiteral("SI")});
    // The suffix is counted up from the original number: N1 is taken, N1/01 is taken too and asked
    // about in its turn, and N1/02 is free. It is not appended to the last attempt as N1/01/01.
    EXPECT_EQ(Importar(QStringLiteral("SIMPLE"), archivo), QStringLiteral("N1/02"));
    EXPECT_TRUE(Mostrado(QStringLiteral("Ya existe el mensaje N1/01")));
    EXPECT_EQ(Filas(QStringLiteral("SELECT NumeroMensaje FROM DELINS ORDER BY NumeroMensaje")),
              QStringLiteral("N1;N1/01;N1/02"));

    // "NO" replaces the schedule: the new file's line, numbered from 1.
    const QString otro = UnMensaje(QStringLiteral("otro.edi"), QStringLiteral("N1"), "20240401");
    Responder({QStringLiteral("NO")});
    EXPECT_EQ(Importar(QStringLiteral("SIMPLE"), otro), QStringLiteral("N1"));
    EXPECT_TRUE(Mostrado(QStringLiteral("El mensaje antiguo se borrará y se volvera a importar con el Número N1")));
    // One row with the new date and file name shows that the old line went and the count
    // restarted. The query names N1 because N1/01 and N1/02 are still stored.
    EXPECT_EQ(Filas(QStringLiteral("SELECT Linea, FechaEntrega, Observaciones FROM LDELINS WHERE NumeroMensaje = ?"),
                    {QStringLiteral("N1")}),
              QStringLiteral("1|2024-04-01|otro.edi"));
}

TEST_F(LectorEDIFACTTest, AReplacementThatRecordsNoLineKeepsTheOldSchedule)
{
    EXPECT_EQ(Importar(QStringLiteral("SIMPLE"), UnMensaje(QStringLiteral("uno.edi"), QStringLiteral("N1"))),
              QStringLiteral("N1"));
    // The same number, with its delivery date left out: no line.
    const QString vacio = UnMensaje(QStringLiteral("vacio.edi"), QStringLiteral("N1"), "");
    // The user agrees to the replacement, yet the old schedule may go only if the new message
    // records at least one line. Deleting it for good at the answer would leave the customer with
    // neither.
    Responder({QStringLiteral("NO")});
    EXPECT_EQ(Importar(QStringLiteral("SIMPLE"), vacio), QString());
    EXPECT_TRUE(Mostrado(QStringLiteral("¡ No se ha generado ningún mensaje (Cantidades = 0 y Fecha Entrega = 0)!")));
    EXPECT_EQ(Lineas(QStringLiteral("NumeroMensaje, Linea, FechaEntrega, Observaciones")),
              QStringLiteral("N1|1|2024-03-15|uno.edi"));
    // The header is checked as well as the line: a replacement that recorded nothing must leave no
    // second or emptied DELINS row.
    EXPECT_EQ(Filas(QStringLiteral("SELECT COUNT(*) FROM DELINS")), QStringLiteral("1"));
    // A delivery date that does not read is a damaged message: refused
    // before the duplicate question, the old schedule kept as it was.
    const QString danado = UnMensaje(QStringLiteral("danado.edi"), QStringLiteral("N1"), "20241399");
    // No answer is queued, as this import should end before it asks anything. Month 13 and day 99
    // make the date unreadable, which refuses the whole message, whereas the absent date above
    // merely dropped its line.
    Responder({});
    EXPECT_EQ(Importar(QStringLiteral("SIMPLE"), danado), QString());
    EXPECT_TRUE(Mostrado(QStringLiteral("El mensaje ") + danado
                         + QStringLiteral(" está incompleto o dañado y no se ha importado: el valor «20241399» del "
                                          "segmento «DTM+2:20241399:102» no es una fecha en el formato 102.")))
        << Mostrados().join(u'|').toStdString();
    EXPECT_EQ(Lineas(QStringLiteral("NumeroMensaje, Linea, FechaEntrega, Observaciones")),
              QStringLiteral("N1|1|2024-03-15|uno.edi"));
}

TEST_F(LectorEDIFACTTest, TheLastDeliveryNoteTouchesOnlyThatCustomersSchedules)
{
    // Customer 8 holds a line of the same article code.
    Sql(QStringLiteral("INSERT INTO DELINS (NumeroMensaje, CodigoCliente, Tipo) VALUES ('OTRO', 8, 'Pedido Abierto')"));
    // The code is A-100 again with note 5, so an update that looked for the code without the
    // customer would turn this 5 into 4711.
    Sql(QStringLiteral("INSERT INTO LDELINS (NumeroMensaje, Linea, CodigoAlternativo, UltimoAlbaran) "
                       "VALUES ('OTRO', 1, 'A-100', 5)"));
    const QString archivo = Fixture(QStringLiteral("delfor_dos_mensajes"), QStringLiteral("DELFOR"));
    Importar(QStringLiteral("delfor_dos_mensajes"), archivo);
    EXPECT_EQ(Filas(QStringLiteral("SELECT NumeroMensaje, UltimoAlbaran FROM LDELINS WHERE CodigoAlternativo = "
                                   "'A-100' ORDER BY NumeroMensaje, Linea")),
              QStringLiteral("M100|4711;M100|4711;OTRO|5"));
}

TEST_F(LectorEDIFACTTest, AMessageWithoutDateIsRecordedWithTheEmptyDateAndTold)
{
    // No quantity is configured here, so the delivery date alone is enough for the line to be
    // recorded.
    Configuracion(QStringLiteral("SINFECHA"), QStringLiteral("DELFOR"), QStringLiteral("EDIFACT"),
                  QStringLiteral("[CABECERA]\r\nNumeroMensaje=BGM.3.1\r\nFechaMensaje=DTM+137.2.2\r\n"
                                 "[LINEAS_LINEAS]\r\nFechaEntrega=DTM+2.2.2\r\n"));
    // The date before the number is cleared by it.
    const QString archivo =
        Archivo(QStringLiteral("s.edi"), "UNH+1+DELFOR'DTM+137:20240301:102'BGM+241+S1'DTM+2:20240305:102'UNT+5+1'");
    // The missing message date is told but does not stop the import, unlike a delivery date that
    // cannot be read.
    EXPECT_EQ(Importar(QStringLiteral("SINFECHA"), archivo), QStringLiteral("S1"));
    EXPECT_TRUE(Mostrado(QStringLiteral("El mensaje S1 no tiene fecha.")));
    EXPECT_EQ(Filas(QStringLiteral("SELECT NumeroMensaje, FechaMensaje FROM DELINS")), QStringLiteral("S1|"));
}

TEST_F(LectorEDIFACTTest, WidthsAndRangesAreToldAndNothingWrongIsRecorded)
{
    // A number of 30 characters fits; its "/01" would not.
    const QString treinta = QString(30, u'9');
    const QString archivo = UnMensaje(QStringLiteral("largo.edi"), treinta);
    EXPECT_EQ(Importar(QStringLiteral("SIMPLE"), archivo), treinta);
    Responder({QStringLiteral("SI")});
    // "SI" asks for a suffix, and 30 characters plus the three of "/01" make 33. The import gives
    // up instead of cutting the number, since a cut one could match a different schedule.
    EXPECT_EQ(Importar(QStringLiteral("SIMPLE"), archivo), QString());
    EXPECT_TRUE(Mostrado(QStringLiteral("El número de mensaje ") + treinta
                         + QStringLiteral("/01 supera los 30 caracteres: el mensaje no se importa.")));
    Responder({});
    EXPECT_EQ(Importar(QStringLiteral("SIMPLE"), UnMensaje(QStringLiteral("l2.edi"), QString(31, u'8'))), QString());
    EXPECT_TRUE(Mostrado(QStringLiteral(" supera los 30 caracteres: el mensaje no se importa.")));
    // The one line is that of the first import: neither refused message left anything behind.
    EXPECT_EQ(Filas(QStringLiteral("SELECT COUNT(*) FROM LDELINS")), QStringLiteral("1"));

    // A schedule already at line 32767 takes no further line.
    Sql(QStringLiteral(
        "INSERT INTO DELINS (NumeroMensaje, CodigoCliente, Tipo) VALUES ('LLENO', 7, 'Pedido Abierto')"));
    // 32767 is the greatest value of a signed 16-bit integer, so the next number, 32768, would not
    // fit. The row is inserted directly to reach the limit without writing all the lines before
    // it.
    Sql(QStringLiteral("INSERT INTO LDELINS (NumeroMensaje, Linea) VALUES ('LLENO', 32767)"));
    TGrabadorProgramasBD g(C());
    TLineaProgramaEDI l;
    l.NumeroMensaje = QStringLiteral("LLENO");
    l.CodigoCliente = QStringLiteral("7");
    l.FechaEntrega = QDate(2024, 3, 1);
    EXPECT_FALSE(g.GrabarLinea(l));
    EXPECT_TRUE(Mostrado(QStringLiteral("El mensaje LLENO no admite más de 32767 líneas.")));
    // A value wider than its column is told with the line.
    l.NumeroMensaje = treinta;
    l.SuPedido = QString(31, u'P');
    EXPECT_FALSE(g.GrabarLinea(l));
    EXPECT_TRUE(
        Mostrado(QStringLiteral("Error grabando la linea 2 del mensaje ") + treinta
                 + QStringLiteral("\r\n¡El valor introducido supera el tamaño o el rango permitido del campo!")));
}

TEST_F(LectorEDIFACTTest, DeliveryTypeAndStatusCodesAreStoredAsTheirTexts)
{
    TGrabadorProgramasBD g(C());
    // The returned number is the one to record under, the same as the one given when it is free.
    // ASSERT is used because the lines below are written under T1.
    ASSERT_EQ(g.IniciarMensaje(QStringLiteral("T1")), QStringLiteral("T1"));
    // Each pair is a delivery type and a schedule status. The last two rows cover codes that give
    // no text: type 9 and status 5 are stored as empty, as is a type that was not given.
    const char* const codigos[][2] = {{"3", "4"}, {"4", "2"}, {"5", "3"}, {"9", "1"}, {"", "5"}};
    for (const auto& c : codigos) {
        TLineaProgramaEDI l;
        l.NumeroMensaje = QStringLiteral("T1");
        l.CodigoCliente = QStringLiteral("7");
        l.TipoMensaje = QStringLiteral("DELJIT");
        l.CodigoAlternativo = QStringLiteral("A-100");
        l.TipoEntrega = QLatin1String(c[0]);
        l.SituacionPrograma = QLatin1String(c[1]);
        // Observaciones keeps what follows the last backslash, here D'ALBA.EDI, and the apostrophe
        // in the name has to survive the insert.
        l.NombreArchivo = QStringLiteral("C:\\EDI\\RECIBIDOS\\D'ALBA.EDI");
        EXPECT_TRUE(g.GrabarLinea(l));
    }
    // The message is closed before its rows are read back.
    g.Terminar();
    EXPECT_EQ(Filas(QStringLiteral("SELECT Tipo FROM DELINS WHERE NumeroMensaje = 'T1'")),
              QStringLiteral("Pedido Cerrado"));
    EXPECT_EQ(Lineas(QStringLiteral("Linea, TipoEntrega, SituacionPrograma, Observaciones")),
              QStringLiteral("1|3 - Atrasado|4 - Prevision|D'ALBA.EDI;2|4 - Entrega Urgente|2 - Convenido en Stock|"
                             "D'ALBA.EDI;3|5 - Cancelar Pedido Previo|3 - Convenido en Material|D'ALBA.EDI;"
                             "4||1 - En Firme|D'ALBA.EDI;5|||D'ALBA.EDI"));
}

TEST_F(LectorEDIFACTTest, ALineNumberTakenMeanwhileGoesToTheNextAfterTheGreatest)
{
    TGrabadorProgramasBD g(C());
    ASSERT_EQ(g.IniciarMensaje(QStringLiteral("T2")), QStringLiteral("T2"));
    TLineaProgramaEDI l;
    l.NumeroMensaje = QStringLiteral("T2");
    l.CodigoCliente = QStringLiteral("7");
    l.CodigoAlternativo = QStringLiteral("A-100");
    l.Cantidad = 1;
    EXPECT_TRUE(g.GrabarLinea(l));
    // Another station writes lines 2 and 3 of the same schedule.
    Sql(QStringLiteral("INSERT INTO LDELINS (NumeroMensaje, Linea, Cantidad) VALUES ('T2', 2, 20), ('T2', 3, 30)"));
    l.Cantidad = 4;
    EXPECT_TRUE(g.GrabarLinea(l));
    g.Terminar();
    EXPECT_EQ(Filas(QStringLiteral("SELECT Linea, Cantidad FROM LDELINS WHERE NumeroMensaje = 'T2' ORDER BY Linea")),
              QStringLiteral("1|1;2|20;3|30;4|4"));
}

TEST_F(LectorEDIFACTTest, TheSummaryListsNumbersDatesAndTheCustomer)
{
    const QString archivo = Fixture(QStringLiteral("delfor_dos_mensajes"), QStringLiteral("DELFOR"));
    QString nombre, codigo, proveedor, tipo, fechas, numeros;
    // The six results are all strings filled in by position, so swapping two of them still
    // compiles. The values expected below differ from one another, which makes such a swap
    // visible.
    TMDOdette::MostrarMensajeEDI(QStringLiteral("delfor_dos_mensajes"), archivo, nombre, codigo, proveedor, tipo,
                                 fechas, numeros);
    EXPECT_EQ(numeros, QStringLiteral("M100\r\nM101"));
    EXPECT_EQ(fechas, QStringLiteral("01/03/2024\r\n02/03/2024"));
    EXPECT_EQ(tipo, QStringLiteral("DELFOR"));
    EXPECT_EQ(proveedor, QStringLiteral("PROV1"));
    EXPECT_EQ(codigo, QStringLiteral("7"));
    EXPECT_EQ(nombre, QStringLiteral("Cliente 7"));
    EXPECT_EQ(Lineas(), QString()); // the summary writes nothing
}

} // namespace
