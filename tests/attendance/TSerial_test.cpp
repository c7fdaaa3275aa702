// The serial port's component on a pseudo-terminal: its settings, opening a
// device that is not there, the writes and reads, the message machine and
// the events, which reach the GUI thread.
#include "attendance/serial/TSerial.h"
#include "platform/widgets/MessageService.h"
#include "tests/attendance/TerminalPrueba.h"

#include <QThread>
#include <gtest/gtest.h>

#include <cerrno>

namespace {

// Each case drives a TSerial whose other end is a pseudo-terminal held by the test: Enviar plays
// the device sending, Recibido holds what the port wrote. Bytes arrive with a delay, so cases wait
// with Esperar before they look at the queue. The settings are made while the port is closed, then
// SetActive opens it, and the message service records the error boxes instead of a user seeing
// them. The message machine is also tested alone, without a port.
class TSerialTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fw::ui::TMessageService::Instance().Reset();
        // A fatal failure in SetUp keeps the test body from running without a terminal.
        ASSERT_TRUE(terminal.Valido());
        // The first case sets this same value again and expects no reopening, so it has to be in
        // force before the port opens.
        serie.SetDataBits(eDataBits::d8bit);
    }
    void TearDown() override { fw::ui::TMessageService::Instance().Reset(); }
    static QStringList Mostrados()
    {
        QStringList r;
        for (const auto& m : fw::ui::TMessageService::Instance().Shown)
            r << m.Tipo + u':' + m.Texto;
        return r;
    }

    // Declared before the port, so the port is destroyed first, while its terminal still exists.
    TTerminalPrueba terminal;
    TSerial serie;
};

TEST_F(TSerialTest, ARateOutsideTheTableIsRefusedAndTheSameValueReopensNothing)
{
    EXPECT_FALSE(serie.Active());
    EXPECT_EQ(serie.RxWaiting(), 0);
    EXPECT_EQ(serie.TxWaiting(), 0);
    // A refused rate leaves the previous one, 9600, in force and shows one box.
    serie.SetBaudrate(9601);
    EXPECT_EQ(serie.Baudrate(), 9600);
    EXPECT_EQ(Mostrados(), QStringList{QStringLiteral("A:Baudrate is not valid")});

    serie.SetActive(true);
    ASSERT_TRUE(serie.Active());
    EXPECT_EQ(serie.ErrorCode(), 0);
    // Bytes waiting in the input queue tell whether the port was opened
    // again: a re-opening discards them.
    terminal.Enviar("abc");
    ASSERT_TRUE(TTerminalPrueba::Esperar([&] { return serie.RxWaiting() == 3; }));
    // From here to SetPort each setter receives the value already in force; the three bytes still
    // waiting afterwards show that none of them reopened the port.
    serie.SetBaudrate(9600);
    serie.SetParity(eParity::paNone);
    serie.SetDataBits(eDataBits::d8bit);
    serie.SetStopBits(eStopBits::st1bit);
    serie.SetFlowMode(eFlowControl::fcNone);
    serie.SetCheckParity(true);
    serie.SetPort(1);
    EXPECT_EQ(serie.RxWaiting(), 3);
    // The queue sizes open it again even when unchanged.
    serie.SetRxQueueSize(1024);
    EXPECT_TRUE(serie.Active());
    EXPECT_EQ(serie.RxWaiting(), 0);
    // A real change does too, and the port stays open.
    terminal.Enviar("de");
    ASSERT_TRUE(TTerminalPrueba::Esperar([&] { return serie.RxWaiting() == 2; }));
    serie.SetBaudrate(19200);
    EXPECT_TRUE(serie.Active());
    EXPECT_EQ(serie.Baudrate(), 19200);
    EXPECT_EQ(serie.RxWaiting(), 0);
    serie.SetActive(false);
    EXPECT_EQ(serie.RxWaiting(), 0);
    // Still only the box of the refused rate: no reopening reported anything.
    EXPECT_EQ(Mostrados().size(), 1);
}

// The same failed opening is repeated under the three values of NotifyErrors, and the counts of
// events and boxes are compared after each.
TEST_F(TSerialTest, AMissingDeviceStaysClosedAndIsReportedAsNotifyErrorsSays)
{
    serie.SetPort(2);
    serie.NotifyErrors = eNotifyErr::neEvent;
    int avisos = 0;
    serie.OnError = [&](QObject* Sender) {
        EXPECT_EQ(Sender, &serie);
        ++avisos;
    };
    serie.SetActive(true);
    EXPECT_FALSE(serie.Active());
    EXPECT_EQ(avisos, 1);
    // The code is the system's errno value, here for a device file that does not exist.
    EXPECT_EQ(serie.ErrorCode(), ENOENT);
    EXPECT_FALSE(serie.ErrorText().isEmpty());
    EXPECT_TRUE(Mostrados().isEmpty());

    // In a box with neDialog; not at all with neNone.
    serie.NotifyErrors = eNotifyErr::neDialog;
    serie.SetActive(true);
    EXPECT_EQ(Mostrados(), QStringList{QStringLiteral("A:") + serie.ErrorText()});
    serie.NotifyErrors = eNotifyErr::neNone;
    serie.SetActive(true);
    // The event count stays at 1 after the neDialog and neNone attempts: a box replaces the event,
    // it does not accompany it.
    EXPECT_EQ(avisos, 1);
    EXPECT_EQ(Mostrados().size(), 1);
    // Writing to a port that is not open fails and says so.
    EXPECT_FALSE(serie.WriteString("x"));
}

TEST_F(TSerialTest, WritesReachTheLineAndReadsTakeWhatArrived)
{
    serie.SetActive(true);
    ASSERT_TRUE(serie.Active());
    // The literal is split because a hexadecimal escape takes every hex digit that follows:
    // joined, the 0 after \x1f and the C after \x03 would become part of the escapes.
    EXPECT_TRUE(serie.WriteString(QByteArray("\x1f" "0\x02H0830\x03" "C")));
    EXPECT_TRUE(serie.WriteChar('\x06'));
    ASSERT_TRUE(terminal.EsperarRecibidos(10));
    EXPECT_EQ(terminal.Recibido, QByteArray("\x1f" "0\x02H0830\x03" "C\x06"));

    char c = 'z';
    // With nothing waiting the read returns 0 at once and leaves the variable as it was.
    EXPECT_EQ(serie.ReadChar(c), 0);
    EXPECT_EQ(c, 'z');
    terminal.Enviar("0123");
    ASSERT_TRUE(TTerminalPrueba::Esperar([&] { return serie.RxWaiting() == 4; }));
    EXPECT_EQ(serie.ReadChar(c), 1);
    EXPECT_EQ(c, '0');
    QByteArray resto = "previo";
    // ReadString replaces the content of the array instead of appending, and takes the three bytes
    // that ReadChar left.
    EXPECT_EQ(serie.ReadString(resto), 3);
    EXPECT_EQ(resto, QByteArray("123"));
    // An empty read also clears the array, so old data cannot be taken for new.
    EXPECT_EQ(serie.ReadString(resto), 0);
    EXPECT_TRUE(resto.isEmpty());

    // What waits is discarded.
    terminal.Enviar("zz");
    ASSERT_TRUE(TTerminalPrueba::Esperar([&] { return serie.RxWaiting() == 2; }));
    serie.ZapRxQueue();
    EXPECT_EQ(serie.RxWaiting(), 0);
}

// The values agree with 20000 / rate per byte, rounded down, and a minimum of 500. At 110 that is
// 181 a byte, 18100 for 100 bytes; at 9600 it is 2, so 1000 bytes give 2000 and 100 bytes give
// 200, raised to 500.
TEST_F(TSerialTest, TheWriteWaitGrowsWithTheBytesBelowTheRate)
{
    EXPECT_EQ(TSerial::EsperaEscritura(100, 9600), 500);
    EXPECT_EQ(TSerial::EsperaEscritura(100, 110), 18100);
    EXPECT_EQ(TSerial::EsperaEscritura(1000, 9600), 2000);
    EXPECT_EQ(TSerial::ValidBaudrates().size(), 15);
}

TEST_F(TSerialTest, MessagesAreGatheredByTheEventThreadAndDeliveredInTheGuiThread)
{
    serie.RxEventMode = eOpModes::rxMessage;
    serie.MessageStartChar = 0;
    serie.MessageEndChar = 3;
    // One more byte belongs to the message after the end character; here it is the Z.
    serie.MessageAppendCount = 1;
    QList<QByteArray> mensajes;
    bool enGui = true;
    serie.OnMessage = [&](QObject*, const QByteArray& m) {
        // Accumulated with "and", so a single delivery in another thread leaves it false whatever
        // comes later.
        enGui = enGui && QThread::currentThread() == qApp->thread();
        mensajes << m;
    };
    int datos = 0;
    serie.OnRxData = [&](QObject*) { ++datos; };
    serie.SetActive(true);
    ASSERT_TRUE(serie.Active());

    // The length is given because the text holds a zero byte, at which a plain literal would be
    // cut.
    terminal.Enviar(QByteArray("x\0AB\x03Z", 6));
    ASSERT_TRUE(TTerminalPrueba::Esperar([&] { return !mensajes.isEmpty(); }));
    // The x before the start character is dropped and the Z after the end character kept: six
    // bytes sent, five delivered.
    EXPECT_EQ(mensajes, QList<QByteArray>{QByteArray("\0AB\x03Z", 5)});
    EXPECT_TRUE(enGui);
    EXPECT_EQ(serie.EstadoMensaje(), eMsgState::msDone);
    // In message mode the arrival event is not raised; only the finished message is told.
    EXPECT_EQ(datos, 0);

    // In normal mode the arrival is told and nothing is read.
    serie.RxEventMode = eOpModes::rxNormal;
    terminal.Enviar("q");
    ASSERT_TRUE(TTerminalPrueba::Esperar([&] { return datos > 0; }));
    // The q is still in the queue, so in this mode reading is left to the handler, and the message
    // count does not move.
    EXPECT_EQ(serie.RxWaiting(), 1);
    EXPECT_EQ(mensajes.size(), 1);
}

// The machine byte by byte: a start character restarts the message, an end
// character outside one is ignored, the appended check characters close it.
TEST(MaquinaMensajesSerie, StartRestartsEndClosesAndTheCheckCharactersFollow)
{
    struct TCaso {
        const char* nombre;
        QByteArray entrada;
        // How many characters after the end character still belong to the message; with 0 the end
        // character itself completes it.
        int anadidos;
        QList<QByteArray> mensajes;
    };
    // In the second case the zero before B discards the A already gathered, leaving 0, B, 3, Z.
    // The case with two messages feeds ten bytes to one machine and shows that it starts over by
    // itself after a finished message.
    const TCaso casos[] = {
        {"bytes before the start dropped", QByteArray("x\0AB\x03Z", 6), 1, {QByteArray("\0AB\x03Z", 5)}},
        {"a second start restarts", QByteArray("\0A\0B\x03Z", 6), 1, {QByteArray("\0B\x03Z", 4)}},
        {"no check character: done at the end", QByteArray("\0AB\x03", 4), 0, {QByteArray("\0AB\x03", 4)}},
        {"an end outside a message ignored", QByteArray("\x03Q\0C\x03", 5), 0, {QByteArray("\0C\x03", 3)}},
        {"two check characters, two messages", QByteArray("\0A\x03YZ\0B\x03KL", 10), 2,
         {QByteArray("\0A\x03YZ", 5), QByteArray("\0B\x03KL", 5)}},
        {"an unfinished message gives nothing", QByteArray("\0AB", 3), 1, {}},
    };
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // A new machine for each case, so an unfinished message cannot leak into the next one.
        TMaquinaMensajesSerie m;
        m.MessageStartChar = 0;
        m.MessageEndChar = 3;
        m.MessageAppendCount = c.anadidos;
        QList<QByteArray> r;
        // Alimentar returns true on the byte that completes a message, and the message is taken
        // right then, before the next byte can start another.
        for (char b : c.entrada)
            if (m.Alimentar(b))
                r << m.Mensaje();
        EXPECT_EQ(r, c.mensajes);
    }
}

} // namespace
