#pragma once
// One input of the template fuzz target: any text taken as an outgoing
// template and run through the engine by both generators (the despatch
// advice in its EDIFACT, X12 and VDA counting) with a fixed field function
// that reaches every notation. Shared by the target (tests/fuzz) and by
// test_edi, which replays the seed templates and the kept crash inputs.
#include "edi/outgoing/PlantillaEDI.h"

#include <QByteArray>
#include <QDateTime>

namespace fwfuzz {

// The field function: "T…" the text format of a text, "E…" of an integer,
// "N…" the numeric picture, "F…" the date-time picture, "D…" a typed date
// read back; anything else its own name.
inline QString CampoPlantillaFuzz(const QString& Campo, const QString& Formato)
{
    if (Campo.startsWith(u'T'))
        return FormatoEDI::FormatoTexto(Formato, Campo.mid(1));
    if (Campo.startsWith(u'E'))
        return FormatoEDI::FormatoEntero(Formato, Campo.size() * 1234567LL - 99);
    if (Campo.startsWith(u'N'))
        return FormatoEDI::FormatoNumero(Formato, Campo.size() * -12.345);
    if (Campo.startsWith(u'F'))
        return FormatoEDI::FormatoFechaHora(Formato, QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9)));
    if (Campo.startsWith(u'D'))
        return FormatoEDI::FormatoFechaHora(Formato, FormatoEDI::LeerFechaHoraEDI(Campo.mid(1), Formato));
    return Campo;
}

// Runs one input; answers the lines written by the four runs (a run that
// meets a format that does not fit its field ends there, as a message
// does).
inline int EjecutarPlantillaFuzz(const QByteArray& Entrada)
{
    const QString plantilla = QString::fromUtf8(Entrada);
    int lineas = 0;
    const auto campo = [](const QString& C, const QString& F, const QString&, const QString&) {
        return CampoPlantillaFuzz(C, F);
    };
    const struct {
        TGeneradorPlantillaEDI Generador;
        const char* Tipo;
    } corridas[] = {{TGeneradorPlantillaEDI::RespuestaPedido, "ORDRSP"},
                    {TGeneradorPlantillaEDI::Albaran, "DESADV"},
                    {TGeneradorPlantillaEDI::Albaran, "X12 856"},
                    {TGeneradorPlantillaEDI::Albaran, "VDA"}};
    for (const auto& c : corridas) {
        TMotorPlantillaEDI m(c.Generador, QLatin1String(c.Tipo), campo);
        m.EscaparDatos = c.Tipo[0] == 'D';
        m.CargarSeccionesPlantilla(plantilla);
        try {
            for (const char* s : {"SISTEMA", "CABECERA", "LINEAS", "LINEAS_CONTENEDOR", "LINEAS_CABECERA",
                                  "LINEAS_LINEAS", "LINEAS_PIE", "PIE"})
                m.EscribirSeccion(QLatin1String(s), QStringLiteral("E1"), QStringLiteral("L1"));
        } catch (const FormatoEDI::TErrorFormatoEDI& e) {
            if (e.Mensaje().isEmpty())
                return -1;
        }
        m.Bytes(true);
        m.Bytes(false);
        lineas += int(m.Salida.size());
    }
    return lineas;
}

} // namespace fwfuzz
