#pragma once
// One input of the EDI fuzz targets, run as the target runs it: import
// instructions, the separator line and a message, read by one reader into a
// recorder kept in memory (or the message's format recognised, or the
// instructions read and checked). Shared by the targets (tests/fuzz) and by
// test_edi, which replays the seed corpus and every crash input kept in
// tests/fixtures/edi/regresiones with the project's compiler.
#include "edi/import/EnvolturaEDI.h"
#include "edi/import/GrabadorProgramas.h"
#include "edi/import/LectorEDIFACT.h"
#include "edi/import/LectoresEDI.h"
#include "edi/import/ValoresEDI.h"
#include "edi/module/InstruccionesEDI.h"
#include "edi/module/TMDOdette.h"
#include "platform/services/ListadoFTP.h"
#include "platform/widgets/MessageService.h"

#include <QByteArray>

namespace fwfuzz {

// What stands between the instructions and the message.
inline const QByteArray kSeparadorFuzz = "\n--MENSAJE--\n";

enum class TObjetivoFuzz { EDIFACT, VDA, X12, XML, NexMart, Reconocimiento, Instrucciones, ListadoFTP };

inline TFormatoEDI FormatoObjetivo(TObjetivoFuzz Objetivo)
{
    switch (Objetivo) {
    case TObjetivoFuzz::VDA:
        return TFormatoEDI::VDA;
    case TObjetivoFuzz::X12:
        return TFormatoEDI::X12;
    case TObjetivoFuzz::XML:
        return TFormatoEDI::XML;
    case TObjetivoFuzz::NexMart:
        return TFormatoEDI::NexMart;
    default:
        return TFormatoEDI::EDIFACT;
    }
}

// Runs one input; answers the schedule lines recorded (the recognition: 1
// when a format was told, the instructions: 1 when they are sound).
inline int EjecutarEntradaFuzz(TObjetivoFuzz Objetivo, const QByteArray& Entrada)
{
    auto& mensajes = fw::ui::TMessageService::Instance();
    mensajes.GradoSilencioProceso = QStringLiteral("Silenciosa");
    mensajes.MensajeProceso.clear();
    const qsizetype corte = Entrada.indexOf(kSeparadorFuzz);
    const QByteArray instrucciones = corte < 0 ? QByteArray() : Entrada.left(corte);
    const QByteArray mensaje = corte < 0 ? Entrada : Entrada.mid(corte + kSeparadorFuzz.size());
    const QString texto = TMDOdette::TextoMensaje(mensaje);
    // A server's folder listing (the whole input): its entries, or its names
    // by columns when no line reads, and which of them are safe base names.
    if (Objetivo == TObjetivoFuzz::ListadoFTP) {
        const QStringList lineas = TMDOdette::LineasTexto(TMDOdette::TextoMensaje(Entrada));
        QStringList nombres;
        const auto entradas = fw::services::AnalizarListadoFTP(lineas);
        for (const auto& e : entradas)
            nombres << e.Nombre;
        if (entradas.isEmpty())
            nombres = fw::services::NombresPorColumnasFTP(lineas);
        int seguros = 0;
        for (const QString& n : nombres)
            seguros += fw::services::EsNombreBaseSeguro(n) ? 1 : 0;
        return seguros;
    }
    if (Objetivo == TObjetivoFuzz::Reconocimiento)
        return TMDOdette::DetectarFormatoTexto(texto) != QLatin1String("DESCONOCIDO") ? 1 : 0;
    const TInstruccionesEDI ins = AnalizarInstruccionesEDI(QString::fromUtf8(instrucciones), FormatoObjetivo(Objetivo));
    const bool sanas = LineaInstruccionNoValida(ins) == nullptr;
    if (Objetivo == TObjetivoFuzz::Instrucciones)
        return sanas ? 1 : 0;
    // The readers run only on instructions that pass the check, as the
    // import does.
    if (!sanas)
        return 0;
    // The envelope check the import makes first runs on every input too;
    // the readers then read it whatever it says, to be tried on anything.
    QString falta;
    ComprobarEnvolturaEDI(FormatoObjetivo(Objetivo), texto, falta);
    const QStringList lineas = TMDOdette::LineasTexto(texto);
    ComprobarValoresEDI(FormatoObjetivo(Objetivo), lineas, ins, falta);
    TGrabadorProgramasMemoria g;
    const QString archivo = QStringLiteral("fuzz.edi"), cliente = QStringLiteral("7");
    switch (Objetivo) {
    case TObjetivoFuzz::EDIFACT:
        LeerProgramasEDIFACT(lineas, ins, g, archivo, cliente);
        break;
    case TObjetivoFuzz::VDA:
        LeerProgramasVDA(lineas, ins, g, archivo, cliente);
        break;
    case TObjetivoFuzz::X12:
        LeerProgramasX12(lineas, ins, g, archivo, cliente);
        break;
    case TObjetivoFuzz::NexMart:
        LeerProgramasNexMart(lineas, ins, g, archivo, cliente);
        break;
    case TObjetivoFuzz::XML: {
        QString resultado, motivo;
        LeerProgramasXML(texto, ins, g, archivo, cliente, resultado, motivo);
        break;
    }
    default:
        break;
    }
    return int(g.Lineas.size());
}

} // namespace fwfuzz
