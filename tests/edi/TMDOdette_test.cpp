// The EDI module's routines: the customer of a message, the configuration
// of a message kind, EDI dates and numbers, the processed folder and the
// check against writing a message twice, the recognition of formats, the
// import dispatch and the hooks.
#include "tests/edi/EdiFixture.h"

namespace {

class TMDOdetteTest : public EdiTest { };

// Seeds the answer with "sin tocar", so that a caller can tell an empty answer, which means no
// customer was found, from a routine that never wrote its output. The hook test at the end of the
// file depends on that difference.
QString Cliente(const QString& Proveedor, const QString& Punto)
{
    QString r = QStringLiteral("sin tocar");
    TMDOdette::GetCodigoClienteEDI(Proveedor, Punto, r);
    return r;
}

// The steps go from the narrowest match to the widest: supplier code with delivery point, the
// point alone, the supplier code alone. The point outranks the supplier: PROV2 belongs to customer
// 12, yet PROV2 with PUERTA3 gives 4, because no customer has both and the point decides. Only
// when the point finds nothing, as with NADA, does PROV2 give 12.
TEST_F(TMDOdetteTest, TheCustomerOfAMessageIsFoundStepByStepTakingTheLowestCode)
{
    // Customer 9 is stored before 4 with the same supplier code, and both get the point PUERTA3,
    // so an answer of 4 comes from the lowest code and not from the order of entry.
    ClienteEDI(9, QStringLiteral("PROV1"));
    ClienteEDI(4, QStringLiteral("PROV1"));
    // The mailbox numbers hold the signs of an SQL pattern on purpose. Used as a pattern, BUZ%1
    // would match both BUZ_1 and BUZX1 and give customer 12; the empty answer expected below shows
    // that the sign is compared as plain text.
    ClienteEDI(12, QStringLiteral("PROV2"), QString(), QStringLiteral("NumeroBuzonPVA=BUZ_1\r\n"));
    ClienteEDI(13, QString(), QString(), QStringLiteral("NumeroBuzonPVA=BUZX1\r\n"));
    ClienteEDI(15, QString(), QString(), QStringLiteral("NumeroBuzonPVA=50%\r\n"));
    Direccion(9, QStringLiteral("D1"), QStringLiteral("PUERTA3"));
    Direccion(4, QStringLiteral("D2"), QStringLiteral("PUERTA3"));
    Direccion(12, QStringLiteral("PUERTA9"));
    // The kind "Factura" is what keeps this address out: PUERTA7 is stored for customer 13, but
    // the search for it must come back empty.
    Direccion(13, QStringLiteral("D7"), QStringLiteral("PUERTA7"), QStringLiteral("Factura"));
    struct {
        const char* Proveedor;
        const char* Punto;
        const char* Cliente;
    } casos[] = {
        {"PROV1", "PUERTA3", "4"}, // two customers with the supplier code and the point: the lowest
        {"PROV2", "PUERTA3", "4"}, // the point alone
        {"", "PUERTA9", "12"}, // by the address code
        {"PROV1", "", "4"}, // no point: the supplier code alone
        {"PROV2", "NADA", "12"}, // supplier code alone when the point finds nothing
        {"", "PUERTA7", ""}, // an address that is not a delivery address
        {"", "BUZ_1", "12"}, // the mailbox number
        {"", "BUZ%1", ""}, // the signs of a pattern are the value's own
        {"", "50%", "15"},         {"", "", ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(Cliente(QLatin1String(c.Proveedor), QString::fromUtf8(c.Punto)), QLatin1String(c.Cliente))
            << c.Proveedor << " " << c.Punto;
}

// Follows the choice of a configuration code. NexMart files take it from the parameter row; the
// other formats take it from the customer's options, and for "Pedidos" the content of the file
// also decides between open and closed orders. The customer is the one given, or else the one
// found by tax id.
TEST_F(TMDOdetteTest, TheConfigurationOfAMessageComesFromTheCustomerOrTheNexMartSection)
{
    ClienteEDI(7, QString(), QStringLiteral("B12345678"),
               QStringLiteral("CodigoConfigEDIPedidosAbiertos=ABIERTOS\r\nCodigoConfigEDIPedidosCerrados=CERRADOS\r\n"
                              "CodigoConfigEDIRespuestaPedidos=RESPUESTA\r\nCodigoConfigEDIExpediciones=EXPED\r\n"
                              "CodigoConfigEDIFacturas=FACT\r\n"));
    // The same key stands in [GENERAL] with the value OTRA, so getting NXP proves that the value
    // is read from the [NEXMART] section and not from the first line with that name.
    Sql(QStringLiteral("UPDATE PARAODET SET CfgEDI = ?"),
        {QStringLiteral(
            "[GENERAL]\r\nCodigoConfigNexMartPedidos=OTRA\r\n[NEXMART]\r\nCodigoConfigNexMartPedidos=NXP\r\n"
            "CodigoConfigNexMartFacturas=NXF\r\n")});
    // The file name ends in the tax id of customer 7, which is how the customer is found further
    // down when no code is given.
    const QString delfor = Archivo(QStringLiteral("DELFOR_1_B12345678.EDI"), "UNB+UNOA:3'UNH+1+DELFOR:D:96A:UN'");
    const QString orders = Archivo(QStringLiteral("ORDERS_1_B12345678.EDI"), "UNB+UNOA:3'\r\nUNH+1+ORDERS:D:96A:UN'");
    // Neither the name nor the extension says anything about this message: DELJIT can only be
    // learnt from the UNH segment, and the missing tax id matters again below.
    const QString deljit = Archivo(QStringLiteral("x.edi"), "UNH+1+DELJIT:D:96A:UN'");
    // In X12 the kind is the number in the ST segment. Here a GS segment stands before it, so the
    // reader has to look past the first segments: 856 leads to the open orders and 850 to the
    // closed ones.
    const QString x856 = Archivo(QStringLiteral("a.x12"), "ISA*00~GS*SH~ST*856*0001~");
    const QString x850 = Archivo(QStringLiteral("b.x12"), "ISA*00~ST*850*0001~");
    // Seeds the result with "sin tocar" as well, so that the empty answers expected below mean the
    // routine cleared it.
    const auto codigo = [](const QString& Archivo, const char* Tipo, const char* Formato, const QString& Cliente,
                           const QString& CIF = QString()) {
        QString r = QStringLiteral("sin tocar");
        TMDOdette::GetCodigoConfigEDICliente(Archivo, QLatin1String(Tipo), r, CIF, Cliente, QLatin1String(Formato));
        return r;
    };
    const QString siete = QStringLiteral("7");
    EXPECT_EQ(codigo(delfor, "Pedidos", "EDIFACT", siete), QStringLiteral("ABIERTOS"));
    EXPECT_EQ(codigo(orders, "Pedidos", "EDIFACT", siete), QStringLiteral("CERRADOS"));
    EXPECT_EQ(codigo(deljit, "Pedidos", "EDIFACT", siete), QStringLiteral("CERRADOS"));
    EXPECT_EQ(codigo(x856, "Pedidos", "X12", siete), QStringLiteral("ABIERTOS"));
    EXPECT_EQ(codigo(x850, "Pedidos", "X12", siete), QStringLiteral("CERRADOS"));
    // Customer 99 was not created in this test and the next call gives no customer: a NexMart file
    // gets its code without one.
    EXPECT_EQ(codigo(delfor, "Pedidos", "NexMart", QStringLiteral("99")), QStringLiteral("NXP"));
    EXPECT_EQ(codigo(delfor, "Facturas", "NexMart", QString()), QStringLiteral("NXF"));
    EXPECT_EQ(codigo(delfor, "Facturas", "EDIFACT", siete), QStringLiteral("FACT"));
    EXPECT_EQ(codigo(delfor, "RespuestaPedidos", "EDIFACT", siete), QStringLiteral("RESPUESTA"));
    // The customer of the tax id, given or taken from the file's name.
    EXPECT_EQ(codigo(delfor, "Expediciones", "EDIFACT", QString(), QStringLiteral("B12345678")),
              QStringLiteral("EXPED"));
    // Without a code or a tax id in the call, B12345678 is taken from the name
    // ORDERS_1_B12345678.EDI and leads to customer 7.
    EXPECT_EQ(codigo(orders, "Pedidos", "EDIFACT", QString()), QStringLiteral("CERRADOS"));
    // The name x.edi holds no tax id, so no customer is found and the answer is emptied.
    EXPECT_EQ(codigo(deljit, "Pedidos", "EDIFACT", QString()), QString());
    // A kind that has no option of its own gives an empty code even though customer 7 exists.
    EXPECT_EQ(codigo(delfor, "Otra", "EDIFACT", siete), QString());

    // The type and the format are reached in two steps: the customer's option gives the code,
    // EXPED or RESPUESTA, and the configuration stored under that code gives DESADV or XML.
    Configuracion(QStringLiteral("EXPED"), QStringLiteral("DESADV"), QStringLiteral("EDIFACT"), QString());
    Configuracion(QStringLiteral("RESPUESTA"), QStringLiteral("ORDRSP"), QStringLiteral("XML"), QString());
    QString tipo, formato;
    TMDOdette::GetTipoMensajeExpediciones(7, tipo);
    TMDOdette::GetFormatoMensajeRespuestaPedidos(7, formato);
    EXPECT_EQ(tipo, QStringLiteral("DESADV"));
    EXPECT_EQ(formato, QStringLiteral("XML"));
}

TEST_F(TMDOdetteTest, EdiDatesAreReadInTheirThreeLengthsAndAnyOtherIsTold)
{
    // With a two-digit year the century turns between 49 and 50: 490101 is in 2049 and 500101 in
    // 1950. Five digits are read as six that lost their leading zero, so 40315 becomes 040315, 15
    // March 2004. In 202403151200 the time after the first eight digits is dropped. Impossible
    // days or months and letters give a null date.
    struct {
        const char* Texto;
        QDate Fecha;
    } casos[] = {
        {"20240229", QDate(2024, 2, 29)},
        {"240229", QDate(2024, 2, 29)},
        {"490101", QDate(2049, 1, 1)},
        {"500101", QDate(1950, 1, 1)},
        {"40315", QDate(2004, 3, 15)},
        {"202403151200", QDate(2024, 3, 15)},
        {"20240230", QDate()},
        {"2024AB01", QDate()},
        {"20241301", QDate()},
    };
    for (const auto& c : casos)
        EXPECT_EQ(TMDOdette::FechaTextoEDI(QLatin1String(c.Texto)), c.Fecha) << c.Texto;
    // A text of an accepted length that is no date, such as 20240230, gives a null date in
    // silence. Only a length that cannot be read, such as the four digits of 2403 below, is told
    // to the user.
    EXPECT_TRUE(Mostrados().isEmpty()) << Mostrados().join(u'|').toStdString();
    Responder({});
    EXPECT_EQ(TMDOdette::FechaTextoEDI(QStringLiteral("2403")), QDate());
    EXPECT_TRUE(Mostrado(QStringLiteral("El formato de la fecha 2403 es incorrecto")));
    EXPECT_EQ(TMDOdette::FechaCampoEDI(QStringLiteral("2024-03-15")), QDate(2024, 3, 15));
    EXPECT_EQ(TMDOdette::FechaInicioMes(QDateTime(QDate(2024, 3, 15), QTime(10, 5))),
              QDateTime(QDate(2024, 3, 1), QTime(0, 0)));
    // 30 December 1899 is day zero of OLE automation dates, so the result is a time with no day of
    // its own. The milliseconds are kept.
    EXPECT_EQ(TMDOdette::HoraDeFecha(QDateTime(QDate(2024, 3, 15), QTime(10, 5, 7, 250))),
              QDateTime(QDate(1899, 12, 30), QTime(10, 5, 7, 250)));
}

TEST_F(TMDOdetteTest, DecimalPointNumbersAndEdiQuantitiesDoNotFollowTheSettings)
{
    // The Spanish settings are in force: "," for decimals, "." for thousands.
    ASSERT_EQ(fw::AjustesRegionales().SeparadorDecimal, u',');
    QString r;
    // The first argument is not simply the number of decimals: 3 writes two of them, while 4 and 8
    // write four and eight. The last case also shows that no thousands sign is put in.
    TMDOdette::TextoDecimalPunto(3, 1.5, r);
    EXPECT_EQ(r, QStringLiteral("1.50"));
    TMDOdette::TextoDecimalPunto(4, 2, r);
    EXPECT_EQ(r, QStringLiteral("2.0000"));
    TMDOdette::TextoDecimalPunto(8, 1234567.125, r);
    EXPECT_EQ(r, QStringLiteral("1234567.12500000"));
    // Under the Spanish settings "1.500" would be one thousand five hundred; in a message the
    // point is the decimal sign.
    EXPECT_DOUBLE_EQ(TMDOdette::NumeroEDI(QStringLiteral("1.500")), 1.5);
    // Blanks are dropped inside the number too, so " 2 5.5 " reads as 25.5. Text that is no number
    // gives 0 without an error.
    EXPECT_DOUBLE_EQ(TMDOdette::NumeroEDI(QStringLiteral(" 2 5.5 ")), 25.5);
    EXPECT_DOUBLE_EQ(TMDOdette::NumeroEDI(QStringLiteral("abc")), 0);
}

// The check goes by file names of the form TYPE_NUMBER_date. The files made here are empty, so
// their content plays no part in the answer.
TEST_F(TMDOdetteTest, AMessageAlreadyWrittenIsRefusedByTypeAndNumber)
{
    // The DESADV file is put one folder down, in 2024, so finding it shows that subfolders are
    // searched as well.
    ASSERT_TRUE(QDir(Ruta(QStringLiteral("aviexp"))).mkpath(QStringLiteral("2024")));
    QFile f(Ruta(QStringLiteral("aviexp/2024/DESADV_12_20240101.TXT")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    QFile g(Ruta(QStringLiteral("ordrsp/ORDRSP_123_20240101.TXT")));
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    g.close();
    EXPECT_TRUE(TMDOdette::MensajeEDIYaGenerado(QStringLiteral("DESADV"), 12));
    EXPECT_TRUE(Mostrado(QStringLiteral("¡No se genera mensaje EDI ya que ha sido generado anteriormente!")));
    Responder({});
    EXPECT_FALSE(TMDOdette::MensajeEDIYaGenerado(QStringLiteral("AVIEXP"), 12));
    // The number must match whole: 1 is not found in DESADV_12, nor 12 in ORDRSP_123. Comparing
    // only the beginning of the name would refuse messages that were never written.
    EXPECT_FALSE(TMDOdette::MensajeEDIYaGenerado(QStringLiteral("DESADV"), 1));
    EXPECT_FALSE(TMDOdette::MensajeEDIYaGenerado(QStringLiteral("ORDRSP"), 12));
    EXPECT_TRUE(TMDOdette::MensajeEDIYaGenerado(QStringLiteral("ORDRSP"), 123));
    EXPECT_FALSE(TMDOdette::MensajeEDIYaGenerado(QStringLiteral("DELFOR"), 12));
}

// The received file may be removed only after its copy is complete, so a failure leaves the
// message where it was. The three parts are a move that works, a processed folder that cannot be
// made, and a file that is not under the received folder.
TEST_F(TMDOdetteTest, AnImportedFileMovesOnlyOnceItsCopyIsWhole)
{
    ASSERT_TRUE(QDir(Ruta(QStringLiteral("recibidos"))).mkpath(QStringLiteral("cliente7")));
    // The file lies in a customer's subfolder, yet its copy is expected directly in the processed
    // folder.
    const QString archivo = Ruta(QStringLiteral("recibidos/cliente7/DELFOR_1.EDI"));
    {
        QFile f(archivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("UNH+1+DELFOR'");
    }
    // The name is compared without regard to case.
    TMDOdette::MoverMensajeProcesado(Ruta(QStringLiteral("recibidos/cliente7/delfor_1.edi")));
    EXPECT_FALSE(QFile::exists(archivo));
    // The copy carries the name as it was asked for, in lower case, and not the name of the file
    // on disk.
    EXPECT_EQ(Leer(Ruta(QStringLiteral("procesados/delfor_1.edi"))), QByteArray("UNH+1+DELFOR'"));
    EXPECT_TRUE(Mostrados().isEmpty());

    // A processed folder that cannot take the copy (here a file stands
    // where the folder should be) keeps the received file.
    const QString segundo = Archivo(QStringLiteral("DELFOR_2.EDI"), "UNH+2+DELFOR'");
    QFile estorbo(Ruta(QStringLiteral("estorbo")));
    ASSERT_TRUE(estorbo.open(QIODevice::WriteOnly));
    estorbo.close();
    // No folder can be created beneath a path that is a plain file, so the copy is sure to fail
    // whatever rights the user running the tests has.
    Sql(QStringLiteral("UPDATE PARAODET SET UbicacionDELINSProcesado = ?"), {Ruta(QStringLiteral("estorbo/dentro"))});
    TMDOdette::MoverMensajeProcesado(segundo);
    EXPECT_EQ(Leer(segundo), QByteArray("UNH+2+DELFOR'"));
    EXPECT_TRUE(Mostrado(QStringLiteral("No ha sido posible mover el mensaje ") + segundo
                         + QStringLiteral(" a la carpeta de procesados.")));

    // A file outside the received folder stays where it is, untold.
    Responder({});
    // A usable folder is put back so that only the place of the file, and not another failed copy,
    // can explain why it stays.
    Sql(QStringLiteral("UPDATE PARAODET SET UbicacionDELINSProcesado = ?"), {Ruta(QStringLiteral("procesados"))});
    QFile fuera(Ruta(QStringLiteral("fuera.edi")));
    ASSERT_TRUE(fuera.open(QIODevice::WriteOnly));
    fuera.close();
    TMDOdette::MoverMensajeProcesado(Ruta(QStringLiteral("fuera.edi")));
    EXPECT_TRUE(QFile::exists(Ruta(QStringLiteral("fuera.edi"))));
    EXPECT_TRUE(Mostrados().isEmpty());
}

TEST_F(TMDOdetteTest, TheFormatOfAFileIsToldByItsFirstCharacters)
{
    // EDIFACT may begin with UNA, UNB or UNH, and VDA needs a first record 511, so a file starting
    // with 512 is unknown. A byte order mark or blanks may precede the XML declaration, but a line
    // break before UNB is not skipped. Case counts, and XML without its declaration is not
    // recognised.
    struct {
        const char* Contenido;
        const char* Formato;
    } casos[] = {
        {"UNA:+.? 'UNB+UNOA:3'", "EDIFACT"},
        {"UNB+UNOA:3+X'\r\nUNH+1'", "EDIFACT"},
        {"UNH+1+DELFOR'", "EDIFACT"},
        {"51102ABC\r\n512", "VDA"},
        {"\xEF\xBB\xBF<?xml version=\"1.0\"?><a/>", "XML"},
        {"   <?xml version=\"1.0\"?>", "XML"},
        {"HDR;1;2", "NexMart"},
        {"ISA*00*", "X12"},
        {"", "DESCONOCIDO"},
        {"\r\nUNB+UNOA:3'", "DESCONOCIDO"},
        {"unb+UNOA:3'", "DESCONOCIDO"},
        {"<Pedido><Numero>1</Numero></Pedido>", "DESCONOCIDO"},
        {"51202ABC", "DESCONOCIDO"},
        {"'''", "DESCONOCIDO"},
    };
    int n = 0;
    for (const auto& c : casos) {
        const QString archivo = Archivo(QStringLiteral("f%1.txt").arg(++n), QByteArray(c.Contenido));
        QString formato;
        TMDOdette::DetectarFormatoMensaje(archivo, formato);
        EXPECT_EQ(formato, QLatin1String(c.Formato)) << c.Contenido;
    }
    QString formato;
    // A file that cannot be opened gives the same answer as one of unknown content, so callers
    // have a single case to handle.
    TMDOdette::DetectarFormatoMensaje(Ruta(QStringLiteral("no-existe.edi")), formato);
    EXPECT_EQ(formato, QStringLiteral("DESCONOCIDO"));
}

TEST_F(TMDOdetteTest, APairOfTypeAndFormatThatDoesNotImportIsRefused)
{
    const QString archivo = Fixture(QStringLiteral("liberacion"), QStringLiteral("DELINS"));
    // DELINS is a known type and both formats exist, but neither pair has a reader, so it is the
    // combination that is refused.
    for (const char* formato : {"XML", "ODETTE"}) {
        Configuracion(QStringLiteral("MAL"), QStringLiteral("DELINS"), QLatin1String(formato),
                      QStringLiteral("[CABECERA]\r\nNumeroMensaje=BGM.3.1\r\n"));
        // Also empties the list of messages shown, without which the count of one would fail on
        // the second turn.
        Responder({});
        EXPECT_EQ(Importar(QStringLiteral("MAL"), archivo), QString());
        ASSERT_EQ(Mostrados().size(), 1) << formato;
        EXPECT_TRUE(Mostrados().first().endsWith(QStringLiteral(":Configuración de mensaje con formato desconocido")));
        // The outputs start as "x" so that finding them empty proves the display routine cleared
        // them when it refused the pair.
        QString nombre = QStringLiteral("x"), codigo = QStringLiteral("x"), proveedor, tipo, fechas, numeros;
        TMDOdette::MostrarMensajeEDI(QStringLiteral("MAL"), archivo, nombre, codigo, proveedor, tipo, fechas, numeros);
        EXPECT_TRUE(nombre.isEmpty() && codigo.isEmpty() && numeros.isEmpty());
    }
    Responder({});
    // A configuration code that does not exist takes the same way out as an unusable pair, and no
    // line is stored.
    EXPECT_EQ(Importar(QStringLiteral("NO EXISTE"), archivo), QString());
    EXPECT_TRUE(Mostrado(QStringLiteral("Configuración de mensaje con formato desconocido")));
    EXPECT_EQ(Lineas(), QString());
}

TEST_F(TMDOdetteTest, AReaderWhoseNameIsRegisteredHandsOverToItsHook)
{
    ClienteEDI(7);
    const QString archivo = Fixture(QStringLiteral("liberacion"), QStringLiteral("DELINS"));
    // The registry is one text in which each name stands between colons. The colons belong to the
    // search: without them ImportarMensajeEDI would be found inside ImportarMensajeEDIFACT, and
    // the check two lines below would fail.
    TMDOdetteExt::Registro() = QStringLiteral(":GetCodigoClienteEDI:ImportarMensajeEDIFACT:");
    EXPECT_TRUE(TMDOdetteExt::EstaRedefinida(QStringLiteral("ImportarMensajeEDIFACT")));
    EXPECT_FALSE(TMDOdetteExt::EstaRedefinida(QStringLiteral("ImportarMensajeEDI")));
    QString r = QStringLiteral("antes");
    TMDOdette::ImportarMensajeEDIFACT(QStringLiteral("liberacion"), archivo, r, QStringLiteral("7"));
    // The file is a valid one, imported at the end of this test, so an empty result and no stored
    // lines mean that the usual reading did not run.
    EXPECT_EQ(r, QString());
    EXPECT_EQ(Lineas(), QString());
    // This routine is registered too and returns before writing its output, so the seed of the
    // helper comes back.
    EXPECT_EQ(Cliente(QStringLiteral("PROV1"), QString()), QStringLiteral("sin tocar"));
    // The registry outlives the test object. Left filled, it would divert the import below and
    // those of later tests to the hooks.
    TMDOdetteExt::Registro().clear();
    EXPECT_EQ(Importar(QStringLiteral("liberacion"), archivo), QStringLiteral("R1"));
}

} // namespace
