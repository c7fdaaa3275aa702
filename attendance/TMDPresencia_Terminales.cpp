// The clock terminals: setting the port up, asking a terminal for its
// readings, setting its time and date, loading a card, acknowledging, and
// the check characters of each kind's frames.
#include "attendance/TMDPresencia.h"

#include "attendance/serial/TSerial.h"
#include "helpers/Mensajes.h"
#include "helpers/Sistema.h"
#include "platform/format/Windows1252.h"

#include <QElapsedTimer>

namespace presenciaTerminales {

// Control characters by their ASCII codes: ENQ precedes a terminal's address, US opens a frame,
// STX and ETX enclose its message, and ACK or NAK answers a reading.
constexpr char kENQ = 5;
constexpr char kSTX = 2;
constexpr char kETX = 3;
constexpr char kACK = 6;
constexpr char kNAK = 21;
constexpr char kUS = 31;

// Two is a minimum width, so 7 gives "07" but 123 stays three digits; years are therefore reduced
// with % 100 before they come here.
QString DosCifras(int Valor)
{
    return QStringLiteral("%1").arg(Valor, 2, 10, QLatin1Char('0'));
}

// The bits set in a decimal digit; 0 for anything else.
int BitsDigito(QChar c)
{
    // Indexed by the digit's value: 7 is 111 in binary, so it counts 3.
    static const int kBits[] = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2};
    return c >= u'0' && c <= u'9' ? kBits[c.unicode() - u'0'] : 0;
}

} // namespace presenciaTerminales

using namespace presenciaTerminales;

// ---- The frames ----

QString TMDPresencia::LCRDorlet(const QString& Mensaje)
{
    // On the bytes that go out, and back to the character that stands for
    // the resulting byte.
    char x = 0;
    // For "H0830" the running XOR of the bytes 48, 30, 38, 33 and 30 (hexadecimal) ends at 43, the
    // letter "C".
    for (char c : fw::CodificarWindows1252Sustituyendo(Mensaje))
        x ^= c;
    // An empty message still yields one character, the zero byte, so the check never changes the
    // length of the frame.
    return fw::DecodificarWindows1252(QByteArray(1, x));
}

QString TMDPresencia::DigitosControlDefecto(const QString& Mensaje)
{
    // Only digits add to the sum: "H0830" gives 0 + 1 + 2 + 0 = 3 and so "03", the letter counting
    // nothing.
    int suma = 0;
    for (QChar c : Mensaje)
        suma += BitsDigito(c);
    return QStringLiteral("%1").arg(suma, 2, 10, QLatin1Char('0'));
}

QString TMDPresencia::TramaDorlet(const QString& Mensaje)
{
    // The check character covers the message alone, not the US, "0", STX and ETX around it.
    return QString(QChar(kUS)) + u'0' + QChar(kSTX) + Mensaje + QChar(kETX) + LCRDorlet(Mensaje);
}

QString TMDPresencia::TramaDefecto(const QString& Mensaje)
{
    // The check digits leave the "01M" prefix out: "H0830" travels as "01MH083003FC".
    return QStringLiteral("01M") + Mensaje + DigitosControlDefecto(Mensaje) + QStringLiteral("FC");
}

QString TMDPresencia::DireccionDorlet(int NumeroTerminal)
{
    if (NumeroTerminal >= 0 && NumeroTerminal <= 9)
        return QString(QChar(kENQ)) + QChar(u'0' + NumeroTerminal);
    // Terminals above 9 go on with letters: 10 is "A" and 31 is "V". Any number outside 0 to 31
    // has no address and gives an empty string.
    if (NumeroTerminal >= 10 && NumeroTerminal <= 31)
        return QString(QChar(kENQ)) + QChar(u'A' + (NumeroTerminal - 10));
    return QString();
}

QString TMDPresencia::MensajeHora(const QDateTime& Hora)
{
    // Seconds are dropped: 8:05:40 gives "H0805".
    return u'H' + DosCifras(Hora.time().hour()) + DosCifras(Hora.time().minute());
}

QString TMDPresencia::MensajeFechaDorlet(const QDateTime& Fecha)
{
    const QDate d = Fecha.date();
    return u'J' + DosCifras(d.year() % 100) + DosCifras(d.month()) + DosCifras(d.day());
}

QString TMDPresencia::MensajeFechaDefecto(const QDateTime& Momento)
{
    const QDate d = Momento.date();
    // Thursday 7 March 2024 at 8:30 gives "1608300703243": the fixed 16, hour, minute, day, month,
    // year and the weekday 3.
    const QTime t = Momento.time();
    // Monday 0 to Sunday 6.
    return QStringLiteral("16") + DosCifras(t.hour()) + DosCifras(t.minute()) + DosCifras(d.day())
           + DosCifras(d.month()) + DosCifras(d.year() % 100) + QString::number(d.dayOfWeek() - 1);
}

QString TMDPresencia::MensajeTarjeta(int NumeroTarjeta)
{
    // Card 42 starts the message as "2100000042"; the tail after it is the same for every card.
    // Eight digits is a minimum, so a longer number would lengthen the message.
    return QStringLiteral("21") + QStringLiteral("%1").arg(NumeroTarjeta, 8, 10, QLatin1Char('0'))
           + QStringLiteral("000000" "000000" "0000" "00" "1003" "1003");
}

bool TMDPresencia::EsReconocimiento(const QString& Mensaje)
{
    // The message must be the single ACK character; anything before or after it makes the answer
    // false.
    return Mensaje == QString(QChar(kACK));
}

// ---- By the configured kind ----

bool TMDPresencia::EsDorlet()
{
    // The kind is looked up on each call, so no caller keeps it. Upper or lower case does not
    // matter, and any value other than DORLET, an empty one included, selects the default kind.
    ReleerParametros();
    return Parametro("TipoTerminal").toUpper() == QLatin1String("DORLET");
}

QString TMDPresencia::CalcularLCR(const QString& Mensaje)
{
    return EsDorlet() ? LCRDorlet(Mensaje) : DigitosControlDefecto(Mensaje);
}

QString TMDPresencia::DireccionTerminal(int NumeroTerminal)
{
    // The default kind has one fixed address, whatever the terminal number.
    return EsDorlet() ? DireccionDorlet(NumeroTerminal) : QStringLiteral("EXFC");
}

bool TMDPresencia::EsTerminalInactivo(int NumeroTerminal)
{
    ReleerParametros();
    QString lista = Parametro("TerminalesInactivos");
    // Entries are compared whole and as text once the blanks are gone: in "1, 12" terminal 2 is
    // not found, and an entry "01" does not match terminal 1. An empty list matches no terminal.
    lista.remove(u' ');
    const QString numero = QString::number(NumeroTerminal);
    for (const QString& t : lista.split(u','))
        if (t == numero)
            return true;
    return false;
}

// ---- The port ----

bool TMDPresencia::ConfigurarControlComunicaciones()
{
    ReleerParametros();
    const QString puerto = Parametro("Puerto");
    // Text that is not a number reads as 0, which here and in the settings below selects the
    // default: port 1, 9600 baud, one stop bit and eight data bits.
    const int numeroPuerto = puerto.toInt();
    Serial1->SetPort(numeroPuerto == 0 ? 1 : numeroPuerto);
    const int velocidad = qRound(Parametro("Velocidad").toDouble());
    Serial1->SetBaudrate(velocidad == 0 ? 9600 : velocidad);
    const QString paridad = Parametro("Paridad");
    // Any parity text other than empty, "Ninguna" or "Par" means odd.
    Serial1->SetParity(paridad.isEmpty() || paridad == QLatin1String("Ninguna") ? eParity::paNone
                       : paridad == QLatin1String("Par")                         ? eParity::paEven
                                                                                 : eParity::PaOdd);
    const int bitsStop = Parametro("BitsStop").toInt();
    Serial1->SetStopBits(bitsStop == 0 || bitsStop == 1 ? eStopBits::st1bit : eStopBits::st2bit);
    const int bitsDatos = Parametro("BitsDatos").toInt();
    Serial1->SetDataBits(bitsDatos == 0 || bitsDatos == 8 ? eDataBits::d8bit : eDataBits::d7bit);
    // The settings are in place before the port opens; one that is already active is not reopened.
    if (!Serial1->Active())
        Serial1->SetActive(true);
    ControlComunicacionesConfigurado = Serial1->Active();
    if (!ControlComunicacionesConfigurado)
        MensajeAviso(QStringLiteral("¡Ha ocurrido un error en la comunicación por el puerto ") + puerto);
    return ControlComunicacionesConfigurado;
}

bool TMDPresencia::AsegurarPuerto()
{
    if (ControlComunicacionesConfigurado)
        return true;
    if (!ConfigurarControlComunicaciones())
        return false;
    // The pause follows a fresh set-up only, so later operations on an open port do not pay for
    // it.
    Esperar(kEsperaConfiguracionMs);
    return true;
}

bool TMDPresencia::DesconectarPuerto()
{
    try {
        if (Serial1->Active())
            Serial1->SetActive(false);
    } catch (const std::exception&) {
        // An exception leaves the configured flag as it was.
        return false;
    }
    ControlComunicacionesConfigurado = Serial1->Active();
    return !Serial1->Active();
}

void TMDPresencia::Serial1Error(QObject* /*Sender*/)
{
    MensajeAviso(QStringLiteral("Ha ocurrido un error en la comunicación Serie. Código = ")
                 + QString::number(Serial1->ErrorCode()) + QStringLiteral("; Texto = ") + Serial1->ErrorText());
}

bool TMDPresencia::Escribir(const QString& Texto)
{
    // The same encoding as in LCRDorlet, so the check character matches the bytes actually sent.
    return Serial1->WriteString(fw::CodificarWindows1252Sustituyendo(Texto));
}

// ---- The operations ----

QString TMDPresencia::LeerMarcaje(int NumeroTerminal)
{
    if (!ControlComunicacionesConfigurado && !ConfigurarControlComunicaciones())
        return QString();
    // Both queues are emptied before asking, so that what remains from an earlier exchange is not
    // taken for this reply.
    Serial1->ZapTxQueue();
    Serial1->ZapRxQueue();
    if (EsDorlet()) {
        Escribir(DireccionDorlet(NumeroTerminal));
    } else {
        Escribir(QStringLiteral("?"));
        Escribir(QStringLiteral("EXFC"));
    }
    // The reply: until three reads in a row bring nothing, or a terminal that
    // never stops talking reaches the bounds.
    QByteArray respuesta;
    int vacias = 0;
    QElapsedTimer reloj;
    reloj.start();
    while (vacias < 3 && reloj.elapsed() < kLecturaMaximaMs && respuesta.size() < kLecturaMaximaBytes) {
        // With 100 ms before each read, the loop ends about 300 ms after the last data. The bounds
        // are tested between reads, so the final read may take the reply past the byte limit.
        Esperar(100);
        QByteArray leido;
        if (Serial1->ReadString(leido) > 0) {
            respuesta.append(leido);
            vacias = 0;
        } else {
            ++vacias;
        }
    }
    // A silent terminal gives an empty string, the same result as a port that could not be set up.
    return fw::DecodificarWindows1252(respuesta);
}

bool TMDPresencia::PonerEnHora(const QDateTime& HoraOrigen)
{
    const bool configurado = AsegurarPuerto();
    const QString mensaje = MensajeHora(HoraOrigen);
    // The frame goes out even when the port could not be set up (the write
    // then fails and is reported).
    const bool escrito = Escribir(EsDorlet() ? TramaDorlet(mensaje) : TramaDefecto(mensaje));
    return configurado && escrito;
}

bool TMDPresencia::PonerEnFecha(const QDateTime& FechaOrigen)
{
    const bool configurado = AsegurarPuerto();
    // The default kind's date frame goes out behind a "?", which its time frame does not carry.
    const bool escrito = EsDorlet() ? Escribir(TramaDorlet(MensajeFechaDorlet(FechaOrigen)))
                                    : Escribir(u'?' + TramaDefecto(MensajeFechaDefecto(FechaOrigen)));
    return configurado && escrito;
}

void TMDPresencia::AlmacenarTarjeta(int NumeroTarjeta)
{
    AsegurarPuerto();
    const QString mensaje = MensajeTarjeta(NumeroTarjeta);
    // Here the "?" precedes the frame of both kinds. The result of the write is not passed on, as
    // the method returns nothing.
    Escribir(u'?' + (EsDorlet() ? TramaDorlet(mensaje) : TramaDefecto(mensaje)));
    Esperar(100);
}

void TMDPresencia::EnviarReconocimiento(bool Bueno)
{
    AsegurarPuerto();
    // A Dorlet terminal gets an answer either way; the default kind hears only of a good reading,
    // and a bad one sends nothing.
    if (EsDorlet())
        Serial1->WriteChar(Bueno ? kACK : kNAK);
    else if (Bueno)
        Escribir(QStringLiteral("O"));
}
