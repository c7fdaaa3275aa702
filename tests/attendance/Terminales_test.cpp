// The clock terminals through the attendance data module, against a fake
// terminal on a pseudo-terminal: the frames and check characters of both
// kinds, the port set up from the parameters, a terminal's reply and its
// bounds, the acknowledgements, and a port that cannot be opened.
#include "attendance/TMDPresencia.h"
#include "attendance/serial/TSerial.h"
#include "tests/attendance/TerminalPrueba.h"
#include "tests/common/EmpresaFixture.h"

#include <QTimer>

namespace {

// Runs the module's serial operations against a terminal played by the test, and checks the exact
// bytes sent, the reply returned and the messages left. Parametros changes the PARAPRES line, and
// the module takes its port and terminal kind from there. An operation sets the port up by itself
// when no test has called ConfigurarControlComunicaciones. What the module writes arrives in
// terminal.Recibido once events run, and Responder can answer while a reading is still in
// progress. The frame builders are static and are tested without this fixture.
class TerminalesTest : public EmpresaTest {
protected:
    void SetUp() override
    {
        EmpresaTest::SetUp();
        // A skip in the base SetUp only leaves that function, so without this check the module
        // would still be made.
        if (IsSkipped())
            return;
        ASSERT_TRUE(terminal.Valido());
        md = TMDPresencia::CrearMDPresencia(inic.get());
        ASSERT_TRUE(md);
    }
    void TearDown() override
    {
        delete MDPresencia;
        md = nullptr;
        EmpresaTest::TearDown();
    }
    // There is no WHERE, so this needs the parameter line that making the module writes; before
    // that it would change nothing. Valores fill the question marks in order.
    void Parametros(const QString& Asignaciones, const QVariantList& Valores = {})
    {
        Sql(QStringLiteral("UPDATE PARAPRES SET ") + Asignaciones, Valores);
    }
    static QString Mensajes() { return fw::ui::TMessageService::Instance().MensajeProceso; }
    static QDateTime M(int Anio, int Mes, int Dia, int Hora, int Minuto)
    {
        return QDateTime(QDate(Anio, Mes, Dia), QTime(Hora, Minuto));
    }

    // As a member it is built before SetUp and destroyed after TearDown, so the INI file naming
    // the devices is in place for the module's whole life.
    TTerminalPrueba terminal;
    TMDPresencia* md = nullptr;
};

TEST(TramasTerminal, CheckCharactersAddressesAndMessagesOfBothKinds)
{
    // DORLET: the XOR of the message's bytes.
    EXPECT_EQ(TMDPresencia::LCRDorlet(QStringLiteral("H0830")), QStringLiteral("C"));
    // The literals are split because a hex escape takes every hex digit that follows: "\x03C"
    // would be one character, not 0x03 and then C.
    EXPECT_EQ(TMDPresencia::TramaDorlet(QStringLiteral("H0830")), QStringLiteral("\x1f" "0\x02H0830\x03" "C"));
    // Default kind: the set bits of the digits, at least two figures.
    EXPECT_EQ(TMDPresencia::DigitosControlDefecto(QStringLiteral("H0830")), QStringLiteral("03"));
    // Only digits count: 8 has one bit set, 3 has two and the zeros none, so H0830 gives 3,
    // written 03.
    EXPECT_EQ(TMDPresencia::TramaDefecto(QStringLiteral("H0830")), QStringLiteral("01MH083003FC"));
    // Forty sevens of three bits each make 120, so the figure widens rather than being cut to two.
    EXPECT_EQ(TMDPresencia::DigitosControlDefecto(QString(40, u'7')), QStringLiteral("120"));
    EXPECT_EQ(TMDPresencia::DigitosControlDefecto(QStringLiteral("ABC")), QStringLiteral("00"));
    // Addresses: 0–9 as digits, 10–31 as letters, nothing beyond.
    EXPECT_EQ(TMDPresencia::DireccionDorlet(0), QStringLiteral("\x05" "0"));
    // Letters start at A for 10, so 12 is C and 31 is V.
    EXPECT_EQ(TMDPresencia::DireccionDorlet(12), QStringLiteral("\x05" "C"));
    EXPECT_EQ(TMDPresencia::DireccionDorlet(31), QStringLiteral("\x05" "V"));
    EXPECT_EQ(TMDPresencia::DireccionDorlet(32), QString());
    EXPECT_EQ(TMDPresencia::DireccionDorlet(-1), QString());
    // Sunday 7 January 2024 at 14:05; Monday is 0.
    EXPECT_EQ(TMDPresencia::MensajeFechaDefecto(QDateTime(QDate(2024, 1, 7), QTime(14, 5))),
              QStringLiteral("161405070124" "6"));
    // The weekday is the last character. The date before it runs day, month, year, whereas the
    // DORLET message below starts with the year and carries no time.
    EXPECT_EQ(TMDPresencia::MensajeFechaDefecto(QDateTime(QDate(2024, 1, 8), QTime(0, 0))).right(1), u"0");
    EXPECT_EQ(TMDPresencia::MensajeFechaDorlet(QDateTime(QDate(2024, 1, 7), QTime(0, 0))), QStringLiteral("J240107"));
    EXPECT_EQ(TMDPresencia::MensajeTarjeta(1234), QStringLiteral("210000123400000000000000000010031003"));
    EXPECT_TRUE(TMDPresencia::EsReconocimiento(QStringLiteral("\x06")));
    EXPECT_FALSE(TMDPresencia::EsReconocimiento(QStringLiteral("O")));
    // An acknowledgement is exactly one 0x06; a doubled one is refused.
    EXPECT_FALSE(TMDPresencia::EsReconocimiento(QStringLiteral("\x06\x06")));
}

TEST_F(TerminalesTest, TheModuleMakesItsParametersAndSetsThePortUpFromThem)
{
    // The parameter line the module made: port 1, 9600, no parity, 8 bits.
    EXPECT_FALSE(md->ControlComunicacionesConfigurado);
    EXPECT_FALSE(md->Serial1->Active());
    ASSERT_TRUE(md->ConfigurarControlComunicaciones());
    EXPECT_TRUE(md->Serial1->Active());
    EXPECT_EQ(md->Serial1->Port(), 1);
    EXPECT_EQ(md->Serial1->Baudrate(), 9600);
    EXPECT_EQ(md->Serial1->Parity(), eParity::paNone);
    EXPECT_EQ(md->Serial1->StopBits(), eStopBits::st1bit);
    EXPECT_EQ(md->Serial1->DataBits(), eDataBits::d8bit);

    // Parity: "Par" even, any other text odd, empty none; stop bits other
    // than 1 are two.
    struct TCaso {
        const char* paridad;
        eParity esperada;
    };
    // "Ninguna" gives no parity, just as empty text does. Each pass sets up a port still open from
    // the one before, so the new parameters must replace the old ones.
    for (const TCaso& c : {TCaso{"Par", eParity::paEven}, TCaso{"Impar", eParity::PaOdd},
                           TCaso{"", eParity::paNone}, TCaso{"Ninguna", eParity::paNone}}) {
        SCOPED_TRACE(c.paridad);
        Parametros(QStringLiteral("Paridad = ?, BitsStop = 2, Velocidad = 19200"), {QString::fromUtf8(c.paridad)});
        ASSERT_TRUE(md->ConfigurarControlComunicaciones());
        EXPECT_EQ(md->Serial1->Parity(), c.esperada);
        EXPECT_EQ(md->Serial1->StopBits(), eStopBits::st2bit);
        EXPECT_EQ(md->Serial1->Baudrate(), 19200);
    }
    EXPECT_TRUE(md->DesconectarPuerto());
    EXPECT_FALSE(md->Serial1->Active());
    EXPECT_FALSE(md->ControlComunicacionesConfigurado);
    EXPECT_EQ(Mensajes(), QString());

    // Inactive terminals: a comma list, blanks ignored, whole numbers.
    Parametros(QStringLiteral("TerminalesInactivos = ?"), {QStringLiteral(" 3, 12 ,7")});
    EXPECT_TRUE(md->EsTerminalInactivo(12));
    EXPECT_TRUE(md->EsTerminalInactivo(7));
    // 1 and 31 would be found by a plain text search for 1 in "12" or 3 in "31"; the comparison is
    // by number.
    EXPECT_FALSE(md->EsTerminalInactivo(1));
    EXPECT_FALSE(md->EsTerminalInactivo(31));
}

TEST_F(TerminalesTest, DorletFramesReachTheTerminalAndItsReplyIsReadBack)
{
    Parametros(QStringLiteral("TipoTerminal = 'DORLET'"));
    EXPECT_EQ(md->CalcularLCR(QStringLiteral("H0830")), QStringLiteral("C"));
    EXPECT_EQ(md->DireccionTerminal(12), QStringLiteral("\x05" "C"));
    // Nothing has set the port up yet, so this call has to do it before sending.
    EXPECT_TRUE(md->PonerEnHora(M(2024, 1, 7, 8, 30)));
    ASSERT_TRUE(terminal.EsperarRecibidos(9));
    EXPECT_EQ(terminal.Recibido, QByteArray("\x1f" "0\x02H0830\x03" "C"));

    terminal.Recibido.clear();
    EXPECT_TRUE(md->PonerEnFecha(M(2024, 1, 7, 14, 5)));
    md->EnviarReconocimiento(true);
    md->EnviarReconocimiento(false);
    ASSERT_TRUE(terminal.EsperarRecibidos(13));
    // The check character is worked out by hand rather than with LCRDorlet. The six digits cancel
    // out, leaving 0x4A, the J itself. The closing 0x06 and 0x15 are the answers to true and
    // false, in call order.
    EXPECT_EQ(terminal.Recibido, QByteArray("\x1f" "0\x02J240107\x03") + char(0x4A ^ 0x32 ^ 0x34 ^ 0x30 ^ 0x31 ^ 0x30 ^ 0x37)
                                     + "\x06\x15");

    // Terminal 12 is asked by its address and answers in two pieces; the
    // reply is everything that came before three empty reads.
    terminal.Recibido.clear();
    terminal.Responder = [&](const QByteArray& Llegado) {
        if (!Llegado.endsWith("\x05" "C"))
            return;
        terminal.Enviar("\x02" "0012;07:58;");
        // The pause falls inside the reply, so a reading that stopped at its first empty read
        // would lose "1234".
        QTimer::singleShot(150, [&] { terminal.Enviar("1234\x03"); });
    };
    EXPECT_EQ(md->LeerMarcaje(12), QStringLiteral("\x02" "0012;07:58;1234\x03"));
    EXPECT_EQ(terminal.Recibido, QByteArray("\x05" "C"));
    // No reply: empty, after the three empty reads.
    terminal.Responder = nullptr;
    EXPECT_EQ(md->LeerMarcaje(3), QString());
    // A silent terminal is not an error: the reply is empty and no message is left.
    EXPECT_EQ(Mensajes(), QString());
}

TEST_F(TerminalesTest, TheDefaultKindAsksWithAQuestionMarkAndATalkativeTerminalStopsAtTheCap)
{
    EXPECT_EQ(md->DireccionTerminal(12), QStringLiteral("EXFC"));
    EXPECT_EQ(md->CalcularLCR(QStringLiteral("H0830")), QStringLiteral("03"));
    EXPECT_TRUE(md->PonerEnHora(M(2024, 1, 7, 8, 30)));
    EXPECT_TRUE(md->PonerEnFecha(M(2024, 1, 7, 14, 5)));
    md->AlmacenarTarjeta(1234);
    md->EnviarReconocimiento(true);
    md->EnviarReconocimiento(false);
    // The question mark precedes the date, the card and the reading, but not the time sent first.
    // The two acknowledgement calls together add a single O.
    const QByteArray esperado = "01MH083003FC" "?01M161405070124615FC"
                                "?01M210000123400000000000000000010031003"
                                + TMDPresencia::DigitosControlDefecto(
                                      QStringLiteral("210000123400000000000000000010031003"))
                                      .toLatin1()
                                + "FC" "O";
    // Bytes reach Recibido only while events run, so comparing without this wait could find it
    // incomplete.
    ASSERT_TRUE(terminal.EsperarRecibidos(int(esperado.size())));
    EXPECT_EQ(terminal.Recibido, esperado);

    // A terminal that never stops talking: the reading ends at its cap.
    terminal.Recibido.clear();
    QTimer charla;
    QObject::connect(&charla, &QTimer::timeout, [&] { terminal.Enviar(QByteArray(256, 'M')); });
    // The chatter starts only once the request arrives, so what is read belongs to this reading.
    terminal.Responder = [&](const QByteArray& Llegado) {
        if (Llegado.contains("EXFC"))
            charla.start(5);
    };
    const QString respuesta = md->LeerMarcaje(1);
    charla.stop();
    EXPECT_EQ(terminal.Recibido, QByteArray("?EXFC"));
    EXPECT_GE(respuesta.size(), TMDPresencia::kLecturaMaximaBytes);
    // The reply is not trimmed to the cap; it may pass it, by less than 2 * 1025 = 2050
    // characters.
    EXPECT_LT(respuesta.size(), TMDPresencia::kLecturaMaximaBytes + 2 * 1025);
    EXPECT_EQ(respuesta.count(u'M'), respuesta.size());
}

TEST_F(TerminalesTest, APortThatCannotBeOpenedIsToldAndTheOperationsAnswerFalse)
{
    Parametros(QStringLiteral("Puerto = 2"));
    // An empty reply alone looks like a silent terminal; the flag and the messages tell the two
    // apart.
    EXPECT_EQ(md->LeerMarcaje(1), QString());
    EXPECT_FALSE(md->ControlComunicacionesConfigurado);
    EXPECT_TRUE(Mensajes().contains(QStringLiteral("Ha ocurrido un error en la comunicación Serie. Código = ")
                                    + QString::number(md->Serial1->ErrorCode()) + QStringLiteral("; Texto = ")))
        << Mensajes().toStdString();
    EXPECT_TRUE(Mensajes().contains(QStringLiteral("¡Ha ocurrido un error en la comunicación por el puerto 2")))
        << Mensajes().toStdString();
    EXPECT_NE(md->Serial1->ErrorCode(), 0);
    // The frame is sent all the same: the write fails and says so.
    fw::ui::TMessageService::Instance().MensajeProceso.clear();
    EXPECT_FALSE(md->PonerEnHora(M(2024, 1, 7, 8, 30)));
    EXPECT_FALSE(md->PonerEnFecha(M(2024, 1, 7, 8, 30)));
    EXPECT_TRUE(Mensajes().contains(QStringLiteral("Ha ocurrido un error en la comunicación Serie.")));
    EXPECT_TRUE(terminal.Recibido.isEmpty());
}

} // namespace
