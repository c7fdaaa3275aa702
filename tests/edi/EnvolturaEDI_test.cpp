// A customer's message cut in transit or damaged on the way is refused
// whole: every sample of the five formats cut at every point and damaged at
// every byte fails its envelope check, with the reason; and through the
// import, a cut or damaged file records nothing, says which file and what is
// missing, and stays where it was.
#include "edi/import/EnvolturaEDI.h"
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
};

const TMuestraEDI kMuestras[] = {
    {"delfor_dos_mensajes", "delfor_dos_mensajes.edi", TFormatoEDI::EDIFACT, "DELFOR", "EDIFACT", "M100|M101",
     "UNZ"},
    {"orders_fin_linea", "orders_fin_linea.edi", TFormatoEDI::EDIFACT, "ORDERS", "EDIFACT", "P55", "UNT"},
    {"liberacion", "liberacion.edi", TFormatoEDI::EDIFACT, "DELINS", "EDIFACT", "R1", "UNT"},
    {"x12_850", "x12_850.edi", TFormatoEDI::X12, "X12 850 PEDIDOS", "X12", "PO123", "IEA"},
    {"vda_4905", "vda_4905.edi", TFormatoEDI::VDA, "VDA 4905", "VDA", "V0001", "519"},
    {"vda_4905", "vda_4905_una_linea.edi", TFormatoEDI::VDA, "VDA 4905", "VDA", "V0001", "519"},
    {"nexmart", "nexmart.edi", TFormatoEDI::NexMart, "ORDERS", "NexMart", "NX1", "FOT"},
    {"xml_repeticion", "xml_repeticion.edi", TFormatoEDI::XML, "DELFOR", "XML", "X1", "</Delfor>"},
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
// trailer, and with one byte damaged halfway: nothing is recorded, the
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
        const QList<std::pair<QString, QByteArray>> malos = {
            {QStringLiteral("cuarto.edi"), whole.left(n / 4)},
            {QStringLiteral("mitad.edi"), whole.left(n / 2)},
            {QStringLiteral("tres_cuartos.edi"), whole.left(3 * n / 4)},
            {QStringLiteral("sin_final.edi"), whole.left(whole.lastIndexOf(m.Final))},
            {QStringLiteral("danado.edi"), danado},
        };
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

} // namespace
