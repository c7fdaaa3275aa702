// A customer's message cut in transit or damaged on the way is refused
// whole: every sample of the five formats cut at every point and damaged at
// every byte fails its envelope check, with the reason; and through the
// import, a cut or damaged file records nothing, says which file and what is
// missing, and stays where it was.
#include "edi/import/EnvolturaEDI.h"
#include "edi/import/LectorEDIFACT.h"
#include "edi/import/LectoresEDI.h"
#include "edi/import/ValoresEDI.h"
#include "tests/fixtures/RutasFuente.h"
#include "tests/edi/EdiFixture.h"

namespace {

struct TMuestraEDI {
    const char* Nombre; // tests/fixtures/edi/<Nombre>.edi and .cfg
    const char* Archivo;
    TFormatoEDI Formato;
    const char* Tipo;
    const char* FormatoConfiguracion;
    const char* Resultado; // the message numbers the whole file records
    const char* Final;     // the trailer, whose loss alone must be seen
    const char* Etiqueta;  // where a tag's byte Byte is damaged into "ÿ"
    int Byte;
};

const TMuestraEDI kMuestras[] = {
    {"delfor_dos_mensajes", "delfor_dos_mensajes.edi", TFormatoEDI::EDIFACT, "DELFOR", "EDIFACT", "M100|M101",
     "UNZ", "BGM+241+M100", 1},
    {"orders_fin_linea", "orders_fin_linea.edi", TFormatoEDI::EDIFACT, "ORDERS", "EDIFACT", "P55", "UNT", "LIN+2",
     2},
    {"liberacion", "liberacion.edi", TFormatoEDI::EDIFACT, "DELINS", "EDIFACT", "R1", "UNT", "QTY", 0},
    {"x12_850", "x12_850.edi", TFormatoEDI::X12, "X12 850 PEDIDOS", "X12", "PO123", "IEA", "PO1*1*", 2},
    {"vda_4905", "vda_4905.edi", TFormatoEDI::VDA, "VDA 4905", "VDA", "V0001", "519", "513240315", 1},
    {"vda_4905", "vda_4905_una_linea.edi", TFormatoEDI::VDA, "VDA 4905", "VDA", "V0001", "519", "512A-100", 0},
    {"nexmart", "nexmart.edi", TFormatoEDI::NexMart, "ORDERS", "NexMart", "NX1", "FOT", "POS;ART-B", 1},
    {"xml_repeticion", "xml_repeticion.edi", TFormatoEDI::XML, "DELFOR", "XML", "X1", "</Delfor>", nullptr, 0},
};

// Each count of the samples' trailers one higher than what the file holds,
// as when segments, messages or groups are lost from the middle.
const struct {
    const char* Archivo;
    const char* Cierto;
    const char* Alto;
} kCuentasAltas[] = {
    {"delfor_dos_mensajes.edi", "UNT+17+1", "UNT+18+1"},
    {"delfor_dos_mensajes.edi", "UNT+7+2", "UNT+8+2"},
    {"delfor_dos_mensajes.edi", "UNZ+2+1", "UNZ+3+1"},
    {"orders_fin_linea.edi", "UNT+16+1", "UNT+17+1"},
    {"x12_850.edi", "SE*8*0001", "SE*9*0001"},
    {"x12_850.edi", "GE*1*1", "GE*2*1"},
    {"x12_850.edi", "IEA*1*", "IEA*2*"},
    // The end record's counters of 511, 512 and 513.
    {"vda_4905.edi", "519020000001", "519020000002"},
    {"vda_4905.edi", "5190200000010000001", "5190200000010000002"},
    {"vda_4905.edi", "51902000000100000010000001", "51902000000100000010000002"},
    {"nexmart.edi", "FOT;2", "FOT;3"},
};

QByteArray LeerMuestra(const char* Archivo)
{
    QFile f(fwtest::RutaFuente(QStringLiteral("tests/fixtures/edi/")) + QLatin1String(Archivo));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A byte no file of its encoding holds: unassigned in Windows-1252, never
// part of UTF-8.
char ByteIlegible(const QByteArray& Bytes)
{
    return Bytes.startsWith("\xEF\xBB\xBF") ? char(0xFF) : char(0x81);
}

bool Entera(TFormatoEDI Formato, const QByteArray& Bytes, QString* Falta = nullptr)
{
    QString f;
    const bool r = ComprobarEnvolturaEDI(Formato, TMDOdette::TextoMensaje(Bytes), f);
    if (Falta)
        *Falta = f;
    return r;
}

TEST(EnvolturaEDI, EveryCutAndEveryDamagedByteOfEachSampleIsRefused)
{
    for (const TMuestraEDI& m : kMuestras) {
        SCOPED_TRACE(m.Archivo);
        const QByteArray whole = LeerMuestra(m.Archivo);
        ASSERT_FALSE(whole.isEmpty());
        QString falta;
        EXPECT_TRUE(Entera(m.Formato, whole, &falta)) << falta.toStdString();
        // Every cut that loses more than the blanks and line breaks at the
        // end.
        for (qsizetype k = 0; k < whole.size(); ++k) {
            if (whole.mid(k).trimmed().isEmpty())
                continue;
            EXPECT_FALSE(Entera(m.Formato, whole.left(k), &falta)) << "cut at " << k;
            EXPECT_FALSE(falta.isEmpty()) << "cut at " << k;
        }
        // Every byte turned into one its encoding never gives.
        for (qsizetype p = 0; p < whole.size(); ++p) {
            QByteArray danado = whole;
            danado[p] = ByteIlegible(whole);
            EXPECT_FALSE(Entera(m.Formato, danado)) << "byte " << p;
        }
    }
}

TEST(EnvolturaEDI, TheReasonNamesWhatIsMissingOrWrong)
{
    const struct {
        TFormatoEDI Formato;
        const char* Texto;
        const char* Falta;
    } casos[] = {
        {TFormatoEDI::EDIFACT, "UNH+1+DELFOR'BGM+241+A'QTY+1:5'", "falta el segmento UNT del mensaje 1"},
        {TFormatoEDI::EDIFACT, "UNH+1+DELFOR'BGM+241+A'QTY+1:5'UNT+3+1'",
         "el segmento UNT del mensaje 1 indica 3 segmentos y el mensaje tiene 4"},
        {TFormatoEDI::EDIFACT, "UNH+1+DELFOR'BGM+241+A'UNT+3+2'",
         "la referencia del segmento UNT («2») no es la del UNH («1»)"},
        {TFormatoEDI::EDIFACT, "UNB+UNOA:3+E+R+240301:1200+7'UNH+1+DELFOR'UNT+2+1'",
         "falta el segmento UNZ del intercambio 7"},
        {TFormatoEDI::EDIFACT, "UNB+UNOA:3+E+R+240301:1200+7'UNH+1+DELFOR'UNT+2+1'UNZ+2+7'",
         "el segmento UNZ del intercambio 7 indica 2 mensajes y el intercambio tiene 1"},
        {TFormatoEDI::EDIFACT, "UNH+1+DELFOR'UNT+2+1'QTY+1:5'", "el segmento «QTY+1:5» está fuera de un mensaje"},
        {TFormatoEDI::EDIFACT, "UNH+1+DELFOR'UNT+2+1", "el último segmento no termina con su separador «'»"},
        // Two quotes: the walk of the line stops at the empty segment, and
        // what follows would not be read.
        {TFormatoEDI::EDIFACT, "UNH+1+DELFOR'BGM+241+A''QTY+1:5'UNT+4+1'", "falta el segmento UNT del mensaje 1"},
        {TFormatoEDI::EDIFACT, "", "está vacío"},
        {TFormatoEDI::X12, "ST*850*0001~BEG*00*PO*P1~PO1*1*5~", "falta el segmento SE de la transacción 0001"},
        {TFormatoEDI::X12, "ST*850*0001~BEG*00*PO*P1~SE*2*0001~",
         "el segmento SE de la transacción 0001 indica 2 segmentos y la transacción tiene 3"},
        {TFormatoEDI::X12, "GS*PO*E*R*20240301*1200*5*X*004010~ST*850*1~SE*2*1~GE*2*5~",
         "el segmento GE del grupo 5 indica 2 transacciones y el grupo tiene 1"},
        {TFormatoEDI::VDA, "51102V0001240301\r\n512A-100\r\n513240315000010\r\n", "falta el registro final 519"},
        {TFormatoEDI::VDA, "51102V0001240301\r\n5X3240315000010\r\n519\r\n",
         "el registro 2 («5X32403150») no es un registro VDA 4905"},
        {TFormatoEDI::NexMart, "HDR;NX1\r\nPOS;A;1\r\nPOS;B;2\r\n", "falta el registro final FOT"},
        {TFormatoEDI::NexMart, "HDR;NX1\r\nPOS;A;1\r\nFOT;2\r\n",
         "el registro final FOT indica «2» posiciones y el pedido tiene 1"},
        {TFormatoEDI::NexMart, "HDR;NX1\r\nPOS;A;1\r\nPO\x01;B;2\r\nFOT;2\r\n",
         "tiene un carácter que no se puede leer en la línea 3, posición 3"},
        {TFormatoEDI::XML, "<?xml version=\"1.0\"?><Delfor><Numero>X1</Numero>", "no es un documento XML completo"},
        // A damaged byte that is a legal character ("ÿ" in Windows-1252)
        // in a tag: the readers would skip the segment or record.
        {TFormatoEDI::EDIFACT, "UNH+1+DELFOR'B\u00FFM+241+A'UNT+3+1'",
         "el segmento «B\u00FFM+241+A» no empieza por una etiqueta válida"},
        {TFormatoEDI::EDIFACT, "UNA\u00FF+.? 'UNH+1+DELFOR'UNT+2+1'",
         "el segmento UNA tiene un separador que no es válido («\u00FF»)"},
        {TFormatoEDI::X12, "ST*850*0001~BEG*00*PO*P1~\u00FFO1*1*5~SE*4*0001~",
         "el segmento «\u00FFO1*1*5» no empieza por una etiqueta válida"},
        {TFormatoEDI::X12, "ST*850*0001~BEG*00*PO*P1~ PO1*1*5~SE*4*0001~",
         "el segmento « PO1*1*5» no empieza por una etiqueta válida"},
        {TFormatoEDI::NexMart, "HDR;NX1\r\nP\u00FFS;A;1\r\nPOS;B;2\r\nFOT;2\r\n",
         "el registro «P\u00FFS;A;1» no empieza por un nombre de registro válido"},
        // A segment end damaged at a line's end: the line break would end
        // the segment for the readers, the damage kept in its last value.
        {TFormatoEDI::EDIFACT, "UNH+1+DELFOR'\r\nLOC+11+PUERTA3\u00FF\r\nUNT+3+1'\r\n",
         "la línea 2 no termina con el separador de segmento «'»"},
        {TFormatoEDI::X12, "ST*850*0001~\r\nPO1*1*5*EA\u00FF\r\nSE*3*0001~\r\n",
         "la línea 2 no termina con el separador de segmento «~»"},
        {TFormatoEDI::VDA, "51102V0001240301\r\n5\u00FF3240315000010\r\n519\r\n",
         "el registro 2 («5\u00FF32403150») no es un registro VDA 4905"},
        {TFormatoEDI::VDA, "51102V0001240301\r\n513240315000010\r\n51902000000100000000000002\r\n",
         "el registro final 519 indica 2 registros 513 y el envío tiene 1"},
        // A record name that is none of NexMart's, and in a file of one line
        // every record's name, not only the first's.
        {TFormatoEDI::NexMart, "HDR;NX1\r\nPOS;A;1\r\nTXX;Nota\r\nFOT;1\r\n",
         "el registro «TXX;Nota» no empieza por un nombre de registro válido"},
        {TFormatoEDI::NexMart, "HDR;NX1'POS;A;1'TX\u00FF;Nota'POS;B;2'FOT;2'",
         "el registro «TX\u00FF;Nota» no empieza por un nombre de registro válido"},
        // A character outside the syntax level UNB declares (UNOA read as
        // UNOB), and a level that is none.
        {TFormatoEDI::EDIFACT, "UNB+UNOA:3+E+R+240301:1200+7'UNH+1+DELFOR'BGM+241+M1\u00FF0'UNT+3+1'UNZ+1+7'",
         "el carácter «\u00FF» del segmento «BGM+241+M1\u00FF0» no es del juego de caracteres UNOA que declara el "
         "intercambio"},
        {TFormatoEDI::EDIFACT, "UNB+UN\u00FFA:3+E+R+240301:1200+7'UNH+1+DELFOR'UNT+2+1'UNZ+1+7'",
         "el segmento UNB declara un juego de caracteres que no se conoce («UN\u00FFA»)"},
        // A well-formed tag that is no segment of the message's type.
        {TFormatoEDI::EDIFACT, "UNH+1+DELFOR:D:96A:UN'CGM+241+M1'UNT+3+1'",
         "el segmento «CGM+241+M1» no es un segmento de un mensaje DELFOR"},
        {TFormatoEDI::EDIFACT, "UNH+1+ORDERS:D:96A:UN'BGM+220+P1'LIN+1++X-1:IN'QTX+21:10'UNT+5+1'",
         "el segmento «QTX+21:10» no es un segmento de un mensaje ORDERS"},
    };
    for (const auto& c : casos) {
        QString falta;
        EXPECT_FALSE(ComprobarEnvolturaEDI(c.Formato, QString::fromUtf8(c.Texto), falta)) << c.Texto;
        EXPECT_TRUE(falta.startsWith(QString::fromUtf8(c.Falta))) << c.Texto << " -> " << falta.toStdString();
    }
    // UNA's own separators, and a release character before the quote that
    // is data.
    QString falta;
    EXPECT_TRUE(ComprobarEnvolturaEDI(TFormatoEDI::EDIFACT,
                                      QStringLiteral("UNA|*.! ~UNH*1*DELFOR~FTX*AAA***D!~ALBA~UNT*3*1~"), falta))
        << falta.toStdString();
    EXPECT_FALSE(ComprobarEnvolturaEDI(TFormatoEDI::EDIFACT, QStringLiteral("UNH+1+DELFOR'UNT+2+1?'"), falta));
}

// Each count of a trailer one higher than what the file holds (segments or
// messages lost from the middle) and one lower is refused, naming the
// trailer; the true counts pass. The texts give every count as %1, %2 …
TEST(EnvolturaEDI, EachCountOneHigherOrOneLowerThanTheFileIsRefused)
{
    const QString isa = QStringLiteral("ISA*00*          *00*          *ZZ*E              *ZZ*R              "
                                       "*240301*1200*U*00401*000000001*0*P*>~");
    const struct {
        TFormatoEDI Formato;
        QString Texto;
        QList<int> Cuentas;   // the true counts, in the order of %1, %2 …
        QStringList Nombres;  // what the reason names for each
    } casos[] = {
        // Groups: UNZ counts the groups.
        {TFormatoEDI::EDIFACT,
         QStringLiteral("UNB+UNOA:3+E+R+240301:1200+7'UNG+DELFOR+E+R+240301:1200+5+UN+D:96A'"
                        "UNH+1+DELFOR'BGM+241+A'QTY+1:5'UNT+%1+1'UNH+2+DELFOR'UNT+%2+2'UNE+%3+5'UNZ+%4+7'"),
         {4, 2, 2, 1},
         {QStringLiteral("UNT"), QStringLiteral("UNT"), QStringLiteral("UNE"), QStringLiteral("UNZ")}},
        // No groups: UNZ counts the messages.
        {TFormatoEDI::EDIFACT,
         QStringLiteral("UNB+UNOA:3+E+R+240301:1200+7'UNH+1+DELFOR'BGM+241+A'UNT+%1+1'"
                        "UNH+2+DELFOR'UNT+%2+2'UNZ+%3+7'"),
         {3, 2, 2},
         {QStringLiteral("UNT"), QStringLiteral("UNT"), QStringLiteral("UNZ")}},
        {TFormatoEDI::X12,
         isa + QStringLiteral("GS*PO*E*R*20240301*1200*5*X*004010~ST*850*0001~BEG*00*PO*P1~PO1*1*5~SE*%1*0001~"
                              "ST*850*0002~BEG*00*PO*P2~SE*%2*0002~GE*%3*5~"
                              "GS*PO*E*R*20240301*1200*6*X*004010~ST*850*0003~BEG*00*PO*P3~SE*%4*0003~GE*%5*6~"
                              "IEA*%6*000000001~"),
         {4, 3, 2, 3, 1, 2},
         {QStringLiteral("SE"), QStringLiteral("SE"), QStringLiteral("GE"), QStringLiteral("SE"), QStringLiteral("GE"),
          QStringLiteral("IEA")}},
        {TFormatoEDI::NexMart, QStringLiteral("HDR;NX1\r\nPOS;A;1\r\nTXT;Texto\r\nPOS;B;2\r\nFOT;%1\r\n"), {2},
         {QStringLiteral("FOT")}},
        // The end record's counters of 511, 512, 513, 514, 517, 518, 519
        // and 515, seven digits each.
        {TFormatoEDI::VDA,
         QStringLiteral("51102V0001240301\r\n512A-100\r\n513240315000010\r\n513240316000020\r\n"
                        "51402\r\n51702\r\n51802\r\n51502\r\n51902%1%2%3%4%5%6%7%8\r\n"),
         {1, 1, 2, 1, 1, 1, 1, 1},
         {QStringLiteral("519"), QStringLiteral("519"), QStringLiteral("519"), QStringLiteral("519"),
          QStringLiteral("519"), QStringLiteral("519"), QStringLiteral("519"), QStringLiteral("519")}},
    };
    for (const auto& c : casos) {
        const bool vda = c.Formato == TFormatoEDI::VDA;
        const auto texto = [&](int Cambiada, int Diferencia) {
            QString t = c.Texto;
            for (int i = 0; i < c.Cuentas.size(); ++i) {
                const int n = c.Cuentas[i] + (i == Cambiada ? Diferencia : 0);
                t = t.arg(vda ? QStringLiteral("%1").arg(n, 7, 10, QLatin1Char('0')) : QString::number(n));
            }
            return t;
        };
        QString falta;
        EXPECT_TRUE(ComprobarEnvolturaEDI(c.Formato, texto(-1, 0), falta)) << texto(-1, 0).toStdString() << " -> " << falta.toStdString();
        for (int i = 0; i < c.Cuentas.size(); ++i)
            for (const int diferencia : {1, -1}) {
                const QString t = texto(i, diferencia);
                SCOPED_TRACE(t.toStdString());
                EXPECT_FALSE(ComprobarEnvolturaEDI(c.Formato, t, falta))
                    << c.Nombres[i].toStdString() << (diferencia > 0 ? " +1" : " -1");
                EXPECT_TRUE(falta.contains(c.Nombres[i])) << falta.toStdString();
                EXPECT_TRUE(falta.contains(QString::number(c.Cuentas[i] + diferencia))) << falta.toStdString();
            }
    }
}

// The tag check refuses no file of the syntax: X12 tags of two characters
// and with digits, EDIFACT's service segments and UNA's own separators,
// lower case and accents in values, a tag with its nesting indicators, a
// NexMart text that holds a quote, VDA end records with and without their
// counters.
TEST(EnvolturaEDI, TheTagsOfEachSyntaxPass)
{
    const struct {
        TFormatoEDI Formato;
        const char* Texto;
    } casos[] = {
        {TFormatoEDI::X12, "ISA*00*          *00*          *ZZ*E              *ZZ*R              *240301*1200*U*00401"
                           "*000000001*0*P*>~GS*PO*E*R*20240301*1200*1*X*004010~ST*850*0001~BEG*00*SA*P1**20240301~"
                           "REF*DP*038~DTM*002*20240315~N1*ST*Almacén Norte*92*0042~N3*Calle Mayor 1~"
                           "N4*Zaragoza**50001*ES~PO1*1*10*EA*2.5*BP*A-100~PID*F****Tornillo ÿ largo~"
                           "CTT*1~SE*11*0001~GE*1*1~IEA*1*000000001~"},
        {TFormatoEDI::EDIFACT, "UNA:+.? 'UNB+UNOC:3+E+R+240301:1200+7'UNG+DELFOR+E+R+240301:1200+5+UN+D:96A'"
                               "UNH+1+DELFOR:D:96A:UN'BGM+241+M100+5'NAD+SU+PROV1++Muñoz y ÿ Cía'"
                               "LIN:1+++A-100:IN'QTY+1:5'UNT+6+1'UNE+1+5'UNZ+1+7'"},
        {TFormatoEDI::EDIFACT, "UNA|*.! ~UNH*1*DELFOR~FTX*AAA***D!~alba~UNT*3*1~"},
        // Lower case under UNOA, as senders commonly send it; under UNOC the
        // Latin-1 letters.
        {TFormatoEDI::EDIFACT, "UNB+UNOA:3+E+R+240301:1200+7'UNH+1+DELINS:3'BGM+241+m1'FTX+AAA+++Pieza (b) 50%'"
                               "UNT+4+1'UNZ+1+7'"},
        {TFormatoEDI::NexMart, "HDR;NX1;20240301\r\nPOS;ART-A;5\r\nTXT;D'Alba, l'été\r\nPOS;ART-B;2\r\nFOT;2\r\n"},
        {TFormatoEDI::NexMart, "HDR;NX1'POS;ART-A;5'POS;ART-B;2'FOT;2'"},
        {TFormatoEDI::VDA, "51102V0001240301\r\n512A-100\r\n513240315000010\r\n519\r\n"},
        {TFormatoEDI::VDA, "51102V0001240301\r\n512A-100\r\n513240315000010\r\n"
                           "5190200000010000001000000100000000000000000000000000010000000\r\n"},
    };
    for (const auto& c : casos) {
        QString falta;
        EXPECT_TRUE(ComprobarEnvolturaEDI(c.Formato, QString::fromUtf8(c.Texto), falta))
            << c.Texto << " -> " << falta.toStdString();
    }
}

class EnvolturaEDITest : public EdiTest {
protected:
    void SetUp() override
    {
        EdiTest::SetUp();
        if (IsSkipped())
            return;
        ClienteEDI(7, QStringLiteral("PROV1"));
        Direccion(7, QStringLiteral("D1"), QStringLiteral("PUERTA3"));
        Articulo(QStringLiteral("ART-A"));
        Articulo(QStringLiteral("ART-B"));
        Sql(QStringLiteral("INSERT INTO CLIEARTI (CodigoCliente, CodigoArticulo, CodigoAlternativo) VALUES (7, ?, ?)"),
            {QStringLiteral("ART-A"), QStringLiteral("A-100")});
    }
    QString Registros()
    {
        return Filas(QStringLiteral("SELECT COUNT(*) FROM DELINS")) + u'/'
               + Filas(QStringLiteral("SELECT COUNT(*) FROM LDELINS"));
    }
};

// Cut at a quarter, at half, at three quarters and just before its
// trailer, with one byte damaged halfway, with a tag's byte turned into "ÿ"
// and with each count of its trailers one higher: nothing is recorded, the
// warning names the file and what is missing, and the file stays as it came.
TEST_F(EnvolturaEDITest, ACutOrDamagedFileOfEachFormatRecordsNothingAndStaysWhereItWas)
{
    for (const TMuestraEDI& m : kMuestras) {
        SCOPED_TRACE(m.Archivo);
        const QString nombre = QLatin1String(m.Nombre);
        const QByteArray whole = LeerMuestra(m.Archivo);
        Configuracion(nombre, QLatin1String(m.Tipo), QLatin1String(m.FormatoConfiguracion),
                      QString::fromUtf8(Leer(fwtest::RutaFuente(QStringLiteral("tests/fixtures/edi/")) + nombre + QStringLiteral(".cfg"))));
        // The whole file records its schedules.
        Responder({});
        EXPECT_EQ(Importar(nombre, Archivo(QStringLiteral("entero.edi"), whole)), QLatin1String(m.Resultado))
            << Mostrados().join(u'|').toStdString();
        Sql(QStringLiteral("DELETE FROM LDELINS"));
        Sql(QStringLiteral("DELETE FROM DELINS"));

        const qsizetype n = whole.size();
        QByteArray danado = whole;
        danado[n / 2] = ByteIlegible(whole);
        QList<std::pair<QString, QByteArray>> malos = {
            {QStringLiteral("cuarto.edi"), whole.left(n / 4)},
            {QStringLiteral("mitad.edi"), whole.left(n / 2)},
            {QStringLiteral("tres_cuartos.edi"), whole.left(3 * n / 4)},
            {QStringLiteral("sin_final.edi"), whole.left(whole.lastIndexOf(m.Final))},
            {QStringLiteral("danado.edi"), danado},
        };
        // A tag's byte damaged into one that is a legal character.
        if (m.Etiqueta) {
            QByteArray etiqueta = whole;
            const qsizetype p = whole.indexOf(m.Etiqueta);
            EXPECT_GE(p, 0);
            etiqueta[p + m.Byte] = char(0xFF);
            malos.append({QStringLiteral("etiqueta.edi"), etiqueta});
        }
        int altas = 0;
        for (const auto& c : kCuentasAltas)
            if (qstrcmp(c.Archivo, m.Archivo) == 0) {
                EXPECT_EQ(whole.count(c.Cierto), 1) << c.Cierto;
                malos.append({QStringLiteral("cuenta_alta_%1.edi").arg(++altas),
                              QByteArray(whole).replace(c.Cierto, c.Alto)});
            }
        for (const auto& [archivo, bytes] : malos) {
            SCOPED_TRACE(archivo.toStdString());
            const QString ruta = Archivo(archivo, bytes);
            Responder({});
            EXPECT_EQ(Importar(nombre, ruta), QString());
            EXPECT_EQ(Registros(), QStringLiteral("0/0"));
            EXPECT_TRUE(Mostrado(QStringLiteral("El mensaje ") + ruta
                                 + QStringLiteral(" está incompleto o dañado y no se ha importado: ")))
                << Mostrados().join(u'|').toStdString();
            // Nothing else is said: no "nothing generated", no code lookups.
            EXPECT_EQ(Mostrados().size(), 1) << Mostrados().join(u'|').toStdString();
            EXPECT_EQ(Leer(ruta), bytes);
        }
    }
}

// What a byte of a message is to its syntax: a tag's, the envelope's (a
// segment's end, a line break, UNA, a trailer with its counts) or a value's.
enum class TParteEDI { Valor, Etiqueta, Envoltura };

QList<TParteEDI> PartesMensaje(TFormatoEDI Formato, const QByteArray& Texto)
{
    using P = TParteEDI;
    const qsizetype n = Texto.size();
    QList<P> partes(n, P::Valor);
    const auto marcar = [&partes, n](qsizetype Desde, qsizetype Hasta, P Parte) {
        for (qsizetype i = Desde; i < std::min(Hasta, n); ++i)
            partes[i] = Parte;
    };
    const QList<QByteArray> cierres = {"UNT", "UNE", "UNZ", "SE", "GE", "IEA", "FOT"};
    if (Formato == TFormatoEDI::VDA || Formato == TFormatoEDI::NexMart) {
        // Records: the lines, or a VDA file of one line cut every 128
        // characters. A line break ends a NexMart record's last value.
        const bool nexmart = Formato == TFormatoEDI::NexMart;
        const bool unaLinea = !nexmart && !Texto.contains('\n');
        for (qsizetype i = 0; i < n;) {
            if (Texto.at(i) == '\r' || Texto.at(i) == '\n') {
                partes[i++] = nexmart ? P::Valor : P::Envoltura;
                continue;
            }
            qsizetype fin = unaLinea ? i + kLargoRegistroVDA : Texto.indexOf('\r', i);
            fin = fin < 0 ? n : std::min(fin, n);
            marcar(i, i + 3, P::Etiqueta);
            const QByteArray tipo = Texto.mid(i, 3);
            // The end record's version and counters, its blanks after them.
            if (tipo == "519")
                marcar(i + 3, i + 61, P::Envoltura);
            if (tipo == "FOT")
                marcar(i + 3, fin, P::Envoltura);
            i = fin;
        }
        return partes;
    }
    // Segments, ended by "'" (not after the release character "?") or "~";
    // the tag before the first separator of elements or components.
    const bool x12 = Formato == TFormatoEDI::X12;
    qsizetype i = 0;
    if (Texto.startsWith("UNA")) {
        marcar(0, 9, P::Envoltura);
        i = 9;
    }
    while (i < n) {
        if (Texto.at(i) == '\r' || Texto.at(i) == '\n') {
            partes[i++] = P::Envoltura;
            continue;
        }
        qsizetype fin = i;
        while (fin < n && Texto.at(fin) != (x12 ? '~' : '\''))
            fin += !x12 && Texto.at(fin) == '?' ? 2 : 1;
        qsizetype etiqueta = i;
        while (etiqueta < fin && !QByteArrayView("+:*").contains(Texto.at(etiqueta)))
            ++etiqueta;
        marcar(i, etiqueta, P::Etiqueta);
        if (cierres.contains(Texto.mid(i, etiqueta - i)))
            marcar(etiqueta, fin, P::Envoltura);
        marcar(fin, fin + 1, P::Envoltura);
        i = fin + 1;
    }
    return partes;
}

// A message file read as the import reads it, into memory: its envelope
// checked, then its reader. Every event the recorder gets, as text; empty,
// with the reason, when the file is refused.
QString LecturaImportacion(TFormatoEDI Formato, const TInstruccionesEDI& Instrucciones, const QByteArray& Bytes,
                           QString& Falta)
{
    const QString texto = TMDOdette::TextoMensaje(Bytes);
    if (!ComprobarEnvolturaEDI(Formato, texto, Falta))
        return QString();
    const QStringList lineas = TMDOdette::LineasTexto(texto);
    if (!ComprobarValoresEDI(Formato, lineas, Instrucciones, Falta))
        return QString();
    TGrabadorProgramasMemoria g;
    g.Alternativos.insert(QStringLiteral("ART-A"), QStringLiteral("A-100"));
    const QString archivo = QStringLiteral("m.edi"), cliente = QStringLiteral("7");
    QString numeros;
    switch (Formato) {
    case TFormatoEDI::EDIFACT:
        numeros = LeerProgramasEDIFACT(lineas, Instrucciones, g, archivo, cliente);
        break;
    case TFormatoEDI::X12:
        numeros = LeerProgramasX12(lineas, Instrucciones, g, archivo, cliente);
        break;
    case TFormatoEDI::VDA:
        numeros = LeerProgramasVDA(lineas, Instrucciones, g, archivo, cliente);
        break;
    default:
        numeros = LeerProgramasNexMart(lineas, Instrucciones, g, archivo, cliente);
        break;
    }
    QStringList r = {numeros, g.Mensajes.join(u','), QStringList(g.OtrosDatos.values()).join(u',')};
    for (const TLineaProgramaEDI& l : g.Lineas)
        r << QStringList{l.NumeroMensaje, l.FechaMensaje.toString(Qt::ISODate), l.TipoMensaje, l.PuntoDescarga,
                         l.SuPedido, l.CodigoAlternativo, l.CodigoEAN, l.TipoEntrega, l.SituacionPrograma,
                         l.CantidadTotalSuministrada, QString::number(l.UltimoAlbaran), QString::number(l.Cantidad),
                         QString::number(l.CantidadUltimoAlbaran), QString::number(l.Precio),
                         l.FechaEntrega.toString(Qt::ISODate), l.FechaUltimoAlbaran.toString(Qt::ISODate),
                         l.CodigoArticulo, l.DescripcionAmpliada, QString::number(l.Dto1)}
                 .join(u'|');
    for (const auto& a : g.Actualizaciones)
        r << a.CodigoAlternativo + u'|' + QString::number(a.UltimoAlbaran) + u'|' + a.Fecha.toString(Qt::ISODate)
                 + u'|' + QString::number(a.Cantidad);
    return r.join(u';');
}

// Every byte of each sample turned into "ÿ", a legal character of
// Windows-1252: a damaged tag refuses the file whole (through the import:
// nothing recorded, the reason told, the file kept); a damaged segment end,
// line break, UNA or trailer refuses it too, unless the file still reads
// exactly as the whole one. A damaged value is another value to the
// syntax, which no envelope can tell from the sender's: those bytes are the
// readers' to judge, not this check's.
TEST_F(EnvolturaEDITest, EveryByteDamagedIntoALegalCharacterIsRefusedWholeOrReadsAsTheWholeFile)
{
    for (const TMuestraEDI& m : kMuestras) {
        // In UTF-8 0xFF is no character: the sweep above refuses it.
        if (m.Formato == TFormatoEDI::XML)
            continue;
        SCOPED_TRACE(m.Archivo);
        const QString nombre = QLatin1String(m.Nombre);
        const QString cfg = QString::fromUtf8(
            Leer(fwtest::RutaFuente(QStringLiteral("tests/fixtures/edi/")) + nombre + QStringLiteral(".cfg")));
        Configuracion(nombre, QLatin1String(m.Tipo), QLatin1String(m.FormatoConfiguracion), cfg);
        const TInstruccionesEDI ins = AnalizarInstruccionesEDI(cfg, m.Formato);
        const QByteArray whole = LeerMuestra(m.Archivo);
        QString falta;
        const QString entera = LecturaImportacion(m.Formato, ins, whole, falta);
        ASSERT_FALSE(entera.isEmpty()) << falta.toStdString();
        const QList<TParteEDI> partes = PartesMensaje(m.Formato, whole);
        int etiquetas = 0, envoltura = 0;
        for (qsizetype p = 0; p < whole.size(); ++p) {
            if (partes[p] == TParteEDI::Valor)
                continue;
            QByteArray danado = whole;
            danado[p] = char(0xFF);
            const QString leida = LecturaImportacion(m.Formato, ins, danado, falta);
            const std::string donde = "byte " + std::to_string(p) + " «"
                                      + whole.mid(std::max<qsizetype>(0, p - 8), 16).toStdString() + "» "
                                      + falta.toStdString();
            if (partes[p] == TParteEDI::Envoltura) {
                ++envoltura;
                EXPECT_TRUE(leida == entera || (leida.isEmpty() && !falta.isEmpty())) << donde;
                continue;
            }
            ++etiquetas;
            EXPECT_TRUE(leida.isEmpty() && !falta.isEmpty()) << donde;
            const QString ruta = Archivo(QStringLiteral("etiqueta.edi"), danado);
            Responder({});
            Importar(nombre, ruta);
            EXPECT_EQ(Registros(), QStringLiteral("0/0")) << donde;
            EXPECT_TRUE(Mostrado(QStringLiteral("El mensaje ") + ruta
                                 + QStringLiteral(" está incompleto o dañado y no se ha importado: ") + falta))
                << donde << " " << Mostrados().join(u'|').toStdString();
            EXPECT_EQ(Leer(ruta), danado) << donde;
            // What a wrong import recorded goes, so that it is told once.
            if (Registros() != QStringLiteral("0/0")) {
                Sql(QStringLiteral("DELETE FROM LDELINS"));
                Sql(QStringLiteral("DELETE FROM DELINS"));
            }
        }
        EXPECT_GT(etiquetas, 0);
        EXPECT_GT(envoltura, 0);
    }
}

// The fields of a line of LecturaImportacion that are numbers or dates
// (message date, delivery type, total, last note, quantity, its quantity,
// price, delivery date, its date, discount), and of an update of the last
// note.
bool MismosNumerosYFechas(const QString& Leida, const QString& Entera)
{
    const QStringList a = Leida.split(u';'), b = Entera.split(u';');
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 3; i < a.size(); ++i) {
        const QStringList x = a[i].split(u'|'), y = b[i].split(u'|');
        if (x.size() != y.size())
            return false;
        const QList<int> numeros =
            x.size() == 4 ? QList<int>{1, 2, 3} : QList<int>{1, 7, 9, 10, 11, 12, 13, 14, 15, 18};
        for (const int k : numeros)
            if (x.value(k) != y.value(k))
                return false;
    }
    return true;
}

// Every byte of the numbers and dates of each sample (a value's digits and
// decimal marks) turned into "ÿ" and into "A": read as the import reads it,
// the file is refused whole with its reason, or reads exactly as the whole
// file, or (a digit of a code or a reference) reads the same lines with the
// same numbers and dates and only that text changed; never a line lost or
// added, a quantity, price or date changed. The first refused value of each
// sample goes through the import: nothing recorded, the value told, the
// file kept.
TEST_F(EnvolturaEDITest, EveryValueByteDamagedIsRefusedWholeOrLeavesTheLinesNumbersAndDatesAsTheWholeFile)
{
    for (const TMuestraEDI& m : kMuestras) {
        if (m.Formato == TFormatoEDI::XML)
            continue;
        SCOPED_TRACE(m.Archivo);
        const QString nombre = QLatin1String(m.Nombre);
        const QString cfg = QString::fromUtf8(
            Leer(fwtest::RutaFuente(QStringLiteral("tests/fixtures/edi/")) + nombre + QStringLiteral(".cfg")));
        Configuracion(nombre, QLatin1String(m.Tipo), QLatin1String(m.FormatoConfiguracion), cfg);
        const TInstruccionesEDI ins = AnalizarInstruccionesEDI(cfg, m.Formato);
        const QByteArray whole = LeerMuestra(m.Archivo);
        QString falta;
        const QString entera = LecturaImportacion(m.Formato, ins, whole, falta);
        ASSERT_FALSE(entera.isEmpty()) << falta.toStdString();
        // The bytes of numbers and dates: a value's digits and decimal marks,
        // not a tag's, nor those of the qualifier after a tag (another code,
        // which any sender may send).
        const QList<TParteEDI> partes = PartesMensaje(m.Formato, whole);
        QList<bool> numero(whole.size(), false);
        const bool segmentos = m.Formato == TFormatoEDI::EDIFACT || m.Formato == TFormatoEDI::X12;
        for (qsizetype p = 0; p < whole.size(); ++p)
            numero[p] = partes[p] == TParteEDI::Valor
                        && (QChar::fromLatin1(whole.at(p)).isDigit() || whole.at(p) == '.' || whole.at(p) == ',');
        for (qsizetype p = 0; p < whole.size(); ++p) {
            if (segmentos && p > 0 && partes[p - 1] == TParteEDI::Etiqueta && partes[p] != TParteEDI::Etiqueta)
                for (qsizetype q = p + 1; q < whole.size() && !QByteArrayView("+:*'~\r\n").contains(whole.at(q)); ++q)
                    numero[q] = false;
        }
        int rechazados = 0, iguales = 0, textos = 0;
        QByteArray primerRechazo;
        QString primerFalta;
        for (qsizetype p = 0; p < whole.size(); ++p)
            for (const char danino : {char(0xFF), 'A'}) {
                if (!numero[p])
                    continue;
                QByteArray danado = whole;
                danado[p] = danino;
                const QString leida = LecturaImportacion(m.Formato, ins, danado, falta);
                const std::string donde = "byte " + std::to_string(p) + " into " + std::string(1, danino) + " «"
                                          + whole.mid(std::max<qsizetype>(0, p - 8), 16).toStdString() + "» "
                                          + falta.toStdString();
                if (leida.isEmpty()) {
                    EXPECT_FALSE(falta.isEmpty()) << donde;
                    ++rechazados;
                    if (primerRechazo.isEmpty() && falta.startsWith(QLatin1String("el valor"))) {
                        primerRechazo = danado;
                        primerFalta = falta;
                    }
                } else if (leida == entera) {
                    ++iguales;
                } else {
                    ++textos;
                    EXPECT_TRUE(MismosNumerosYFechas(leida, entera)) << donde << "\n"
                                                                     << leida.toStdString() << "\n"
                                                                     << entera.toStdString();
                }
            }
        EXPECT_GT(rechazados, 0);
        EXPECT_GT(iguales + textos, 0);
        ASSERT_FALSE(primerRechazo.isEmpty());
        const QString ruta = Archivo(QStringLiteral("valor.edi"), primerRechazo);
        Responder({});
        EXPECT_EQ(Importar(nombre, ruta), QString());
        EXPECT_EQ(Registros(), QStringLiteral("0/0"));
        EXPECT_TRUE(Mostrado(QStringLiteral("El mensaje ") + ruta
                             + QStringLiteral(" está incompleto o dañado y no se ha importado: ") + primerFalta + u'.'))
            << Mostrados().join(u'|').toStdString();
        EXPECT_EQ(Mostrados().size(), 1) << Mostrados().join(u'|').toStdString();
        EXPECT_EQ(Leer(ruta), primerRechazo);
    }
}

} // namespace
