// The envelope of each message format checked before a file is recorded.
#include "edi/import/EnvolturaEDI.h"

#include "edi/import/LectorEDIFACT.h"
#include "edi/import/LectoresEDI.h"
#include "edi/module/TMDOdette.h"

#include <QSet>
#include <QStringList>
#include <QXmlStreamReader>

#include <algorithm>
#include <array>

namespace {

// The characters no whole file of ours holds: the controls other than tab
// and the line breaks, the C1 controls (a byte Windows-1252 leaves
// unassigned reads as one) and the replacement character of a broken UTF-8
// sequence. Permitidos are a syntax's own separators, which may be the
// information separators of the C0 controls (EDIFACT's UNOB), never one of
// the others.
bool EnvolturaCaracteresLegibles(const QString& Texto, const QString& Permitidos, QString& Falta)
{
    int linea = 1, posicion = 0;
    for (const QChar c : Texto) {
        if (c == u'\n') {
            ++linea;
            posicion = 0;
            continue;
        }
        ++posicion;
        const char16_t u = c.unicode();
        const bool control = u < 0x20 && u != u'\t' && u != u'\r';
        const bool ilegible = control || (u >= 0x7F && u <= 0x9F) || u == 0xFFFD;
        if (ilegible && !(control && Permitidos.contains(c))) {
            Falta = QStringLiteral("tiene un carácter que no se puede leer en la línea %1, posición %2")
                        .arg(linea)
                        .arg(posicion);
            return false;
        }
    }
    return true;
}

// The text without the blanks and line breaks after its last character.
QString EnvolturaSinFinal(const QString& Texto)
{
    qsizetype n = Texto.size();
    while (n > 0 && Texto.at(n - 1).isSpace())
        --n;
    return Texto.left(n);
}

// Whether the text ends with the separator, not released.
bool EnvolturaTerminaCon(const QString& Texto, QChar Separador, QChar Liberacion)
{
    if (!Texto.endsWith(Separador))
        return false;
    qsizetype liberaciones = 0;
    for (qsizetype i = Texto.size() - 2; i >= 0 && !Liberacion.isNull() && Texto.at(i) == Liberacion; --i)
        ++liberaciones;
    return liberaciones % 2 == 0;
}

// Every line ended by the segment separator. The readers take each line on
// its own, so a line break also ends a segment: a separator damaged at the
// end of a line would leave the count whole and the damage in a value.
bool EnvolturaLineasTerminadas(const QStringList& Lineas, QChar Separador, QChar Liberacion, QString& Falta)
{
    for (qsizetype i = 0; i < Lineas.size(); ++i)
        if (!Lineas.at(i).isEmpty() && !EnvolturaTerminaCon(Lineas.at(i), Separador, Liberacion)) {
            Falta = QStringLiteral("la línea %1 no termina con el separador de segmento «").arg(i + 1) + Separador
                    + QStringLiteral("»");
            return false;
        }
    return true;
}

// A count of a trailer: its number, -1 when it is not one.
int EnvolturaCuenta(const QString& Texto)
{
    bool ok = false;
    const int n = Texto.trimmed().toInt(&ok);
    return ok && n >= 0 ? n : -1;
}

// Whether a tag has the shape its syntax gives every tag: Minimo to Maximo
// upper-case letters, or letters and digits. A damaged byte may be a legal
// character of the file's encoding ("ÿ" in Windows-1252): it then passes the
// character check, and a segment whose tag no longer reads is one the
// readers skip without a word.
bool EnvolturaEtiquetaValida(const QString& Etiqueta, int Minimo, int Maximo, bool ConDigitos)
{
    if (Etiqueta.size() < Minimo || Etiqueta.size() > Maximo)
        return false;
    for (const QChar c : Etiqueta)
        if (!((c >= u'A' && c <= u'Z') || (ConDigitos && c >= u'0' && c <= u'9')))
            return false;
    return true;
}

// ---- EDIFACT ----

// A segment's tag as the reader meets it: the text before its first element
// or component separator (a tag may carry its nesting indicators as
// components).
QString EtiquetaEDIFACT(const QString& Segmento, const TSintaxisEDIFACT& S)
{
    qsizetype i = 0;
    while (i < Segmento.size() && Segmento.at(i) != S.Elemento && Segmento.at(i) != S.Componente)
        ++i;
    return Segmento.left(i);
}

// UNA's separators: a letter or a digit would cut tags and values where
// the sender meant none (a damaged UNA reads as another syntax).
bool EnvolturaUNA(const QStringList& Lineas, const TSintaxisEDIFACT& S, QString& Falta)
{
    if (Lineas.isEmpty() || !Lineas.first().startsWith(QLatin1String("UNA")) || Lineas.first().size() < 9)
        return true;
    for (const QChar c : {S.Componente, S.Elemento, S.Liberacion, S.Segmento})
        if (!c.isNull() && c.isLetterOrNumber()) {
            Falta = QStringLiteral("el segmento UNA tiene un separador que no es válido («") + c + QStringLiteral("»)");
            return false;
        }
    return true;
}

// The segments of each message type the EDIFACT reader reads, from the
// directories its customers send (the service segments UNH, UNS and UNT
// included). A well-formed tag that is none of its message's is a damaged
// one, and a segment the readers would skip; a type not listed here has its
// tags checked only for their shape.
const QSet<QString>* SegmentosTipoMensaje(const QString& Tipo)
{
    static const QSet<QString> delfor = {
        "UNH", "UNS", "UNT", "BGM", "DTM", "FTX", "RFF", "NAD", "LOC", "CTA", "COM", "DOC", "TDT", "GIS", "LIN",
        "PIA", "IMD", "MEA", "ALI", "GIN", "GIR", "QTY", "SCC", "PAC", "PCI", "QVR", "TOD", "PRI", "MOA", "CUX",
        "EQD", "HAN", "CNT", "RNG", "DGS", "STS", "TCC"};
    static const QSet<QString> deljit = {
        "UNH", "UNS", "UNT", "BGM", "DTM", "RFF", "NAD", "LOC", "FTX", "CTA", "COM", "TDT", "EQD", "SEQ", "GIR",
        "GIS", "LIN", "PIA", "IMD", "ALI", "MEA", "QTY", "SCC", "PAC", "PCI", "GIN", "TOD", "QVR", "DOC", "PRI",
        "MOA", "HAN", "DGS", "STS", "CNT"};
    static const QSet<QString> orders = {
        "UNH", "UNS", "UNT", "BGM", "DTM", "PAI", "ALI", "IMD", "FTX", "RFF", "NAD", "LOC", "FII", "DOC", "CTA",
        "COM", "TAX", "MOA", "CUX", "PAT", "PCD", "TDT", "TOD", "PAC", "PCI", "GIN", "MEA", "EQD", "HAN", "SCC",
        "QTY", "APR", "RNG", "ALC", "RCS", "LIN", "PIA", "GIR", "QVR", "PRI", "CCI", "CAV", "RTE", "DGS", "STG",
        "CNT", "GIS", "TCC", "SEQ", "STS", "EQA", "IRQ", "AJT", "INP", "GEI"};
    // DELINS: the ODETTE message's segments and those of the EDIFACT
    // delivery schedule it became.
    static const QSet<QString> delins = delfor + QSet<QString>{"MID", "CDT", "SDT", "ARD", "CSG", "ADI", "PDI",
                                                                "SAD", "TCO", "DEL", "PDN", "CLD", "DST", "CSI"};
    if (Tipo == QLatin1String("DELFOR"))
        return &delfor;
    if (Tipo == QLatin1String("DELJIT"))
        return &deljit;
    if (Tipo == QLatin1String("ORDERS"))
        return &orders;
    if (Tipo == QLatin1String("DELINS"))
        return &delins;
    return nullptr;
}

// The syntax level an interchange declares in its UNB (UNOA, UNOB …).
// Levels A and B hold the printable characters of ISO 646 only; level A is
// read as B, since senders commonly send lower case under UNOA and what a
// real partner sends must still import. Every other level (UNOC's Latin-1,
// UNOW's UTF-8 …) holds more than a damaged byte can be told from.
bool NivelSintaxisConocido(const QString& Nivel)
{
    return Nivel.size() == 4 && Nivel.startsWith(QLatin1String("UNO")) && Nivel.at(3) >= u'A'
           && Nivel.at(3) <= u'Z';
}

bool NivelSintaxisBasico(const QString& Nivel)
{
    return Nivel == QLatin1String("UNOA") || Nivel == QLatin1String("UNOB");
}

// The first character of a segment outside levels A and B (the syntax's own
// separators allowed); null when there is none.
QChar FueraDeNivelBasico(const QString& Segmento, const QString& Separadores)
{
    for (const QChar c : Segmento)
        if ((c.unicode() < 0x20 || c.unicode() > 0x7E) && !Separadores.contains(c))
            return c;
    return QChar();
}

bool EnvolturaEDIFACT(const QStringList& Lineas, const QString& Texto, QString& Falta)
{
    TSintaxisEDIFACT s;
    const QList<QStringList> segmentos = SegmentosEDIFACT(Lineas, s);
    QString permitidos;
    for (const QChar c : {s.Componente, s.Elemento, s.Liberacion, s.Segmento})
        if (!c.isNull())
            permitidos += c;
    if (!EnvolturaCaracteresLegibles(Texto, permitidos, Falta) || !EnvolturaUNA(Lineas, s, Falta))
        return false;
    if (!EnvolturaTerminaCon(EnvolturaSinFinal(Texto), s.Segmento, s.Liberacion)) {
        Falta = QStringLiteral("el último segmento no termina con su separador «") + s.Segmento + QStringLiteral("»");
        return false;
    }
    if (!EnvolturaLineasTerminadas(Lineas, s.Segmento, s.Liberacion, Falta))
        return false;
    const auto valor = [&s](const QString& Segmento, int Elemento) {
        return ValorEDIFACT(Segmento, Elemento, 1, s).trimmed();
    };
    bool enIntercambio = false, enGrupo = false, enMensaje = false, conGrupos = false, cerrado = false;
    QString intercambio, grupo, mensaje, nivel;
    const QSet<QString>* segmentosTipo = nullptr;
    QString tipoMensaje;
    int mensajesIntercambio = 0, gruposIntercambio = 0, mensajesGrupo = 0, cuenta = 0, mensajes = 0;
    const auto sinUNT = [&] {
        Falta = QStringLiteral("falta el segmento UNT del mensaje ") + mensaje;
        return false;
    };
    // Every character of the interchange within its declared level.
    const auto enNivel = [&](const QString& Segmento) {
        const QChar c = NivelSintaxisBasico(nivel) ? FueraDeNivelBasico(Segmento, permitidos) : QChar();
        if (c.isNull())
            return true;
        Falta = QStringLiteral("el carácter «") + c + QStringLiteral("» del segmento «") + Segmento.left(40)
                + QStringLiteral("» no es del juego de caracteres ") + nivel
                + QStringLiteral(" que declara el intercambio");
        return false;
    };
    bool primero = true;
    for (const QStringList& linea : segmentos)
        for (const QString& segmento : linea) {
            const QString etiqueta = valor(segmento, 1);
            if (primero && etiqueta == QLatin1String("UNA")) {
                primero = false;
                continue;
            }
            primero = false;
            if (!EnvolturaEtiquetaValida(EtiquetaEDIFACT(segmento, s), 3, 3, false)) {
                Falta = QStringLiteral("el segmento «") + segmento.left(20)
                        + QStringLiteral("» no empieza por una etiqueta válida");
                return false;
            }
            if (enIntercambio && !enNivel(segmento))
                return false;
            if (cerrado && etiqueta != QLatin1String("UNB")) {
                Falta = QStringLiteral("hay segmentos después del UNZ del intercambio ") + intercambio;
                return false;
            }
            if (etiqueta == QLatin1String("UNB")) {
                if (enMensaje)
                    return sinUNT();
                if (enIntercambio) {
                    Falta = QStringLiteral("falta el segmento UNZ del intercambio ") + intercambio;
                    return false;
                }
                nivel = valor(segmento, 2);
                if (!NivelSintaxisConocido(nivel)) {
                    Falta = QStringLiteral("el segmento UNB declara un juego de caracteres que no se conoce («") + nivel
                            + QStringLiteral("»)");
                    return false;
                }
                if (!enNivel(segmento))
                    return false;
                enIntercambio = true;
                cerrado = conGrupos = false;
                intercambio = valor(segmento, 6);
                mensajesIntercambio = gruposIntercambio = 0;
            } else if (etiqueta == QLatin1String("UNG")) {
                if (enMensaje)
                    return sinUNT();
                if (enGrupo) {
                    Falta = QStringLiteral("falta el segmento UNE del grupo ") + grupo;
                    return false;
                }
                enGrupo = conGrupos = true;
                grupo = valor(segmento, 6);
                mensajesGrupo = 0;
            } else if (etiqueta == QLatin1String("UNE")) {
                if (enMensaje)
                    return sinUNT();
                if (!enGrupo) {
                    Falta = QStringLiteral("hay un segmento UNE sin su UNG");
                    return false;
                }
                if (EnvolturaCuenta(valor(segmento, 2)) != mensajesGrupo || valor(segmento, 3) != grupo) {
                    Falta = QStringLiteral("el segmento UNE del grupo %1 indica %2 mensajes y el grupo tiene %3")
                                .arg(grupo, valor(segmento, 2))
                                .arg(mensajesGrupo);
                    return false;
                }
                enGrupo = false;
                ++gruposIntercambio;
            } else if (etiqueta == QLatin1String("UNZ")) {
                if (enMensaje)
                    return sinUNT();
                if (enGrupo) {
                    Falta = QStringLiteral("falta el segmento UNE del grupo ") + grupo;
                    return false;
                }
                if (!enIntercambio) {
                    Falta = QStringLiteral("hay un segmento UNZ sin su UNB");
                    return false;
                }
                const int esperados = conGrupos ? gruposIntercambio : mensajesIntercambio;
                if (EnvolturaCuenta(valor(segmento, 2)) != esperados) {
                    Falta = QStringLiteral("el segmento UNZ del intercambio %1 indica %2 %3 y el intercambio tiene %4")
                                .arg(intercambio, valor(segmento, 2),
                                     conGrupos ? QStringLiteral("grupos") : QStringLiteral("mensajes"))
                                .arg(esperados);
                    return false;
                }
                if (valor(segmento, 3) != intercambio) {
                    Falta = QStringLiteral("la referencia del segmento UNZ («%1») no es la del UNB («%2»)")
                                .arg(valor(segmento, 3), intercambio);
                    return false;
                }
                enIntercambio = false;
                cerrado = true;
            } else if (etiqueta == QLatin1String("UNH")) {
                if (enMensaje)
                    return sinUNT();
                enMensaje = true;
                mensaje = valor(segmento, 2);
                tipoMensaje = ValorEDIFACT(segmento, 3, 1, s).trimmed();
                segmentosTipo = SegmentosTipoMensaje(tipoMensaje);
                cuenta = 1;
            } else if (!enMensaje) {
                Falta = QStringLiteral("el segmento «") + segmento.left(20)
                        + QStringLiteral("» está fuera de un mensaje (UNH … UNT)");
                return false;
            } else {
                if (segmentosTipo && !segmentosTipo->contains(EtiquetaEDIFACT(segmento, s))) {
                    Falta = QStringLiteral("el segmento «") + segmento.left(40)
                            + QStringLiteral("» no es un segmento de un mensaje ") + tipoMensaje;
                    return false;
                }
                ++cuenta;
                if (etiqueta == QLatin1String("UNT")) {
                    if (EnvolturaCuenta(valor(segmento, 2)) != cuenta) {
                        Falta = QStringLiteral("el segmento UNT del mensaje %1 indica %2 segmentos y el mensaje tiene %3")
                                    .arg(mensaje, valor(segmento, 2))
                                    .arg(cuenta);
                        return false;
                    }
                    if (valor(segmento, 3) != mensaje) {
                        Falta = QStringLiteral("la referencia del segmento UNT («%1») no es la del UNH («%2»)")
                                    .arg(valor(segmento, 3), mensaje);
                        return false;
                    }
                    enMensaje = false;
                    ++mensajes;
                    ++mensajesIntercambio;
                    if (enGrupo)
                        ++mensajesGrupo;
                }
            }
        }
    if (enMensaje)
        return sinUNT();
    if (enGrupo) {
        Falta = QStringLiteral("falta el segmento UNE del grupo ") + grupo;
        return false;
    }
    if (enIntercambio) {
        Falta = QStringLiteral("falta el segmento UNZ del intercambio ") + intercambio;
        return false;
    }
    if (mensajes == 0) {
        Falta = QStringLiteral("no tiene ningún mensaje (UNH … UNT)");
        return false;
    }
    return true;
}

// ---- X12 ----

bool EnvolturaX12(const QStringList& Lineas, const QString& Texto, QString& Falta)
{
    if (!EnvolturaCaracteresLegibles(Texto, QString(), Falta))
        return false;
    if (!EnvolturaSinFinal(Texto).endsWith(u'~')) {
        Falta = QStringLiteral("el último segmento no termina con su separador «~»");
        return false;
    }
    if (!EnvolturaLineasTerminadas(Lineas, u'~', QChar(), Falta))
        return false;
    bool enIntercambio = false, enGrupo = false, enTransaccion = false, cerrado = false;
    QString intercambio, grupo, transaccion;
    int gruposIntercambio = 0, transaccionesGrupo = 0, cuenta = 0, transacciones = 0;
    const auto sinSE = [&] {
        Falta = QStringLiteral("falta el segmento SE de la transacción ") + transaccion;
        return false;
    };
    for (const QString& linea : Lineas)
        for (const QString& segmento : linea.split(u'~')) {
            // The reader's own walk: a line ends at its first empty segment.
            if (segmento.isEmpty())
                break;
            const QStringList e = segmento.split(u'*');
            const QString etiqueta = e.value(0).trimmed();
            const auto elemento = [&e](int i) { return e.value(i).trimmed(); };
            // The tag as the reader meets it, blanks included.
            if (!EnvolturaEtiquetaValida(e.value(0), 2, 3, true)) {
                Falta = QStringLiteral("el segmento «") + segmento.left(20)
                        + QStringLiteral("» no empieza por una etiqueta válida");
                return false;
            }
            if (cerrado && etiqueta != QLatin1String("ISA")) {
                Falta = QStringLiteral("hay segmentos después del IEA del intercambio ") + intercambio;
                return false;
            }
            if (etiqueta == QLatin1String("ISA")) {
                if (enTransaccion)
                    return sinSE();
                if (enIntercambio) {
                    Falta = QStringLiteral("falta el segmento IEA del intercambio ") + intercambio;
                    return false;
                }
                enIntercambio = true;
                cerrado = false;
                intercambio = elemento(13);
                gruposIntercambio = 0;
            } else if (etiqueta == QLatin1String("IEA")) {
                if (enTransaccion)
                    return sinSE();
                if (enGrupo) {
                    Falta = QStringLiteral("falta el segmento GE del grupo ") + grupo;
                    return false;
                }
                if (!enIntercambio) {
                    Falta = QStringLiteral("hay un segmento IEA sin su ISA");
                    return false;
                }
                if (EnvolturaCuenta(elemento(1)) != gruposIntercambio) {
                    Falta = QStringLiteral("el segmento IEA del intercambio %1 indica %2 grupos y el intercambio tiene %3")
                                .arg(intercambio, elemento(1))
                                .arg(gruposIntercambio);
                    return false;
                }
                if (elemento(2) != intercambio) {
                    Falta = QStringLiteral("el número de control del IEA («%1») no es el del ISA («%2»)")
                                .arg(elemento(2), intercambio);
                    return false;
                }
                enIntercambio = false;
                cerrado = true;
            } else if (etiqueta == QLatin1String("GS")) {
                if (enTransaccion)
                    return sinSE();
                if (enGrupo) {
                    Falta = QStringLiteral("falta el segmento GE del grupo ") + grupo;
                    return false;
                }
                enGrupo = true;
                grupo = elemento(6);
                transaccionesGrupo = 0;
            } else if (etiqueta == QLatin1String("GE")) {
                if (enTransaccion)
                    return sinSE();
                if (!enGrupo) {
                    Falta = QStringLiteral("hay un segmento GE sin su GS");
                    return false;
                }
                if (EnvolturaCuenta(elemento(1)) != transaccionesGrupo) {
                    Falta = QStringLiteral("el segmento GE del grupo %1 indica %2 transacciones y el grupo tiene %3")
                                .arg(grupo, elemento(1))
                                .arg(transaccionesGrupo);
                    return false;
                }
                if (elemento(2) != grupo) {
                    Falta = QStringLiteral("el número de control del GE («%1») no es el del GS («%2»)")
                                .arg(elemento(2), grupo);
                    return false;
                }
                enGrupo = false;
                ++gruposIntercambio;
            } else if (etiqueta == QLatin1String("ST")) {
                if (enTransaccion)
                    return sinSE();
                enTransaccion = true;
                transaccion = elemento(2);
                cuenta = 1;
            } else if (!enTransaccion) {
                Falta = QStringLiteral("el segmento «") + segmento.left(20)
                        + QStringLiteral("» está fuera de una transacción (ST … SE)");
                return false;
            } else {
                ++cuenta;
                if (etiqueta == QLatin1String("SE")) {
                    if (EnvolturaCuenta(elemento(1)) != cuenta) {
                        Falta = QStringLiteral("el segmento SE de la transacción %1 indica %2 segmentos y la "
                                               "transacción tiene %3")
                                    .arg(transaccion, elemento(1))
                                    .arg(cuenta);
                        return false;
                    }
                    if (elemento(2) != transaccion) {
                        Falta = QStringLiteral("el número de control del SE («%1») no es el del ST («%2»)")
                                    .arg(elemento(2), transaccion);
                        return false;
                    }
                    enTransaccion = false;
                    ++transacciones;
                    if (enGrupo)
                        ++transaccionesGrupo;
                }
            }
        }
    if (enTransaccion)
        return sinSE();
    if (enGrupo) {
        Falta = QStringLiteral("falta el segmento GE del grupo ") + grupo;
        return false;
    }
    if (enIntercambio) {
        Falta = QStringLiteral("falta el segmento IEA del intercambio ") + intercambio;
        return false;
    }
    if (transacciones == 0) {
        Falta = QStringLiteral("no tiene ninguna transacción (ST … SE)");
        return false;
    }
    return true;
}

// ---- VDA 4905 ----

// The end record 519 counts the records of its transmission: seven digits
// from position 6 for each of the types 511, 512, 513, 514, 517, 518, 519
// (itself) and 515, in that order. A sender that leaves a counter blank
// gives nothing to compare; a counter given must be the records present.
bool EnvolturaContadoresVDA(const QString& Registro, const std::array<int, 10>& Registros, QString& Falta)
{
    static constexpr int kTipos[] = {1, 2, 3, 4, 7, 8, 9, 5};
    constexpr int kLargo = 7;
    for (int i = 0; i < int(std::size(kTipos)); ++i) {
        const QString contador = Registro.mid(5 + i * kLargo, kLargo);
        if (contador.size() < kLargo || !std::all_of(contador.cbegin(), contador.cend(), [](QChar c) {
                return c >= u'0' && c <= u'9';
            }))
            continue;
        const int tipo = kTipos[i];
        if (contador.toInt() != Registros[tipo]) {
            Falta = QStringLiteral("el registro final 519 indica %1 registros 51%2 y el envío tiene %3")
                        .arg(contador.toInt())
                        .arg(tipo)
                        .arg(Registros[tipo]);
            return false;
        }
    }
    return true;
}

bool EnvolturaVDA(const QStringList& Lineas, const QString& Texto, QString& Falta)
{
    if (!EnvolturaCaracteresLegibles(Texto, QString(), Falta))
        return false;
    if (Lineas.size() == 1 && Lineas.first().size() % kLargoRegistroVDA != 0) {
        Falta = QStringLiteral("su última parte no es un registro entero de %1 caracteres").arg(kLargoRegistroVDA);
        return false;
    }
    QString ultimo;
    bool cerrado = false;
    int n = 0;
    // The records of each type since the transmission's 511, the end
    // record's counters are compared with.
    std::array<int, 10> registros{};
    for (const QString& registro : RegistrosVDA(Lineas)) {
        ++n;
        if (registro.trimmed().isEmpty())
            continue;
        const QString tipo = registro.left(3);
        if (tipo.size() < 3 || !tipo.startsWith(QLatin1String("51")) || tipo.at(2) < u'1' || tipo.at(2) > u'9') {
            Falta = QStringLiteral("el registro %1 («%2») no es un registro VDA 4905").arg(n).arg(registro.left(10));
            return false;
        }
        if (ultimo.isEmpty() && tipo != QLatin1String("511")) {
            Falta = QStringLiteral("falta el registro inicial 511");
            return false;
        }
        if (cerrado && tipo != QLatin1String("511")) {
            Falta = QStringLiteral("hay registros después del registro final 519");
            return false;
        }
        if (ultimo.isEmpty() || cerrado)
            registros.fill(0);
        ++registros[tipo.at(2).unicode() - u'0'];
        cerrado = tipo == QLatin1String("519");
        if (cerrado && !EnvolturaContadoresVDA(registro, registros, Falta))
            return false;
        ultimo = registro;
    }
    if (!cerrado) {
        Falta = QStringLiteral("falta el registro final 519");
        return false;
    }
    // The end record whole: its 128 characters, or its blanks left out by
    // the sender and the line ended.
    const bool finLinea = Texto.endsWith(u'\n') || Texto.endsWith(u'\r');
    if (ultimo.size() < kLargoRegistroVDA && !(Lineas.size() > 1 && finLinea)) {
        Falta = QStringLiteral("el registro final 519 está incompleto");
        return false;
    }
    return true;
}

// ---- NexMart ----

bool EnvolturaNexMart(const QStringList& Lineas, const QString& Texto, QString& Falta)
{
    if (!EnvolturaCaracteresLegibles(Texto, QString(), Falta))
        return false;
    QStringList registros;
    for (const QString& linea : Lineas) {
        const QStringList segmentos = SegmentosNexMart(linea);
        // A record begins a line; a file of one line separates its records
        // by "'". What follows a "'" in a line of its own is the rest of a
        // text that holds one, and the reader's walk skips it.
        for (qsizetype i = 0; i < segmentos.size() && (i == 0 || Lineas.size() == 1); ++i) {
            const QString nombre = segmentos.at(i).section(u';', 0, 0);
            if (!EsRegistroNexMart(nombre)) {
                Falta = QStringLiteral("el registro «") + segmentos.at(i).left(20)
                        + QStringLiteral("» no empieza por un nombre de registro válido");
                return false;
            }
        }
        registros << segmentos;
    }
    bool enPedido = false;
    int posiciones = 0, pedidos = 0;
    for (const QString& registro : registros) {
        const QString codigo = registro.section(u';', 0, 0).trimmed();
        if (!enPedido && codigo != QLatin1String("HDR")) {
            Falta = pedidos == 0 ? QStringLiteral("no empieza por su registro de cabecera HDR")
                                 : QStringLiteral("hay registros después del registro final FOT");
            return false;
        }
        if (codigo == QLatin1String("HDR")) {
            if (enPedido) {
                Falta = QStringLiteral("falta el registro final FOT antes del segundo HDR");
                return false;
            }
            enPedido = true;
            posiciones = 0;
        } else if (codigo == QLatin1String("POS")) {
            ++posiciones;
        } else if (codigo == QLatin1String("FOT")) {
            const QString cuenta = registro.section(u';', 1, 1);
            if (EnvolturaCuenta(cuenta) != posiciones) {
                Falta = QStringLiteral("el registro final FOT indica «%1» posiciones y el pedido tiene %2")
                            .arg(cuenta.trimmed())
                            .arg(posiciones);
                return false;
            }
            enPedido = false;
            ++pedidos;
        }
    }
    if (enPedido || pedidos == 0) {
        Falta = QStringLiteral("falta el registro final FOT");
        return false;
    }
    return true;
}

// ---- XML ----

bool EnvolturaXML(const QString& Texto, QString& Falta)
{
    if (!EnvolturaCaracteresLegibles(Texto, QString(), Falta))
        return false;
    // Only whether the document is whole: what it may declare is the
    // reader's to refuse, in its own words.
    QString texto = Texto;
    if (texto.startsWith(u'\xFEFF'))
        texto.remove(0, 1);
    const qsizetype inicio = texto.indexOf(QLatin1String("<?xml"));
    if (inicio >= 0 && texto.left(inicio).trimmed().isEmpty()) {
        const qsizetype fin = texto.indexOf(QLatin1String("?>"), inicio);
        if (fin > 0)
            texto.remove(0, fin + 2);
    }
    QXmlStreamReader x(texto);
    bool raiz = false;
    while (!x.atEnd())
        if (x.readNext() == QXmlStreamReader::StartElement)
            raiz = true;
    if (x.hasError() && x.error() != QXmlStreamReader::CustomError) {
        Falta = QStringLiteral("no es un documento XML completo (línea %1, columna %2: %3)")
                    .arg(x.lineNumber())
                    .arg(x.columnNumber())
                    .arg(x.errorString());
        return false;
    }
    if (!raiz) {
        Falta = QStringLiteral("no es un documento XML completo (no tiene ningún elemento)");
        return false;
    }
    return true;
}

} // namespace

bool ComprobarEnvolturaEDI(TFormatoEDI Formato, const QString& Texto, QString& Falta)
{
    Falta.clear();
    if (EnvolturaSinFinal(Texto).isEmpty()) {
        Falta = QStringLiteral("está vacío");
        return false;
    }
    const QStringList lineas = TMDOdette::LineasTexto(Texto);
    switch (Formato) {
    case TFormatoEDI::EDIFACT:
        return EnvolturaEDIFACT(lineas, Texto, Falta);
    case TFormatoEDI::X12:
        return EnvolturaX12(lineas, Texto, Falta);
    case TFormatoEDI::VDA:
        return EnvolturaVDA(lineas, Texto, Falta);
    case TFormatoEDI::NexMart:
        return EnvolturaNexMart(lineas, Texto, Falta);
    case TFormatoEDI::XML:
        return EnvolturaXML(Texto, Falta);
    }
    return false;
}
