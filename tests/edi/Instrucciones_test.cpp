// The import instructions: sections, mapping lines, the lines found unusable
// before reading, and the EDIFACT segments and values with their release
// character, read into a recorder kept in memory.
#include "edi/import/LectorEDIFACT.h"
#include "edi/module/InstruccionesEDI.h"
#include "platform/widgets/MessageService.h"

#include <gtest/gtest.h>

namespace {

QString Leer(const char* Instrucciones, const char* Mensaje, TGrabadorProgramasMemoria& G)
{
    const TInstruccionesEDI ins = AnalizarInstruccionesEDI(
        QString::fromUtf8(Instrucciones).replace(u'|', QStringLiteral("\r\n")), TFormatoEDI::EDIFACT);
    return LeerProgramasEDIFACT(QString::fromUtf8(Mensaje).split(u'\n'), ins, G, QStringLiteral("c:\\edi\\f.edi"),
                                QStringLiteral("7"));
}

QString Resumen(const TGrabadorProgramasMemoria& G)
{
    QStringList r;
    for (const TLineaProgramaEDI& l : G.Lineas)
        r << l.NumeroMensaje + u'/' + l.CodigoAlternativo + u'/' + QString::number(l.Cantidad) + u'/'
                 + l.FechaEntrega.toString(Qt::ISODate) + u'/' + l.FechaMensaje.toString(Qt::ISODate);
    return r.join(u';');
}

TEST(InstruccionesEDI, LinesAreHeadersMappingsOrNothing)
{
    const TInstruccionesEDI ins = AnalizarInstruccionesEDI(
        QStringLiteral("[CABECERA]\r\nNumeroMensaje=BGM.3.1\r\n\r\n[OTRA]\r\nFechaEntrega=DTM=2.2.2\r\n[CABECERA] \r\n"
                       "[PIE]\r\nCantidad=QTY+1.2.2\n"),
        TFormatoEDI::EDIFACT);
    using T = TLineaInstruccionEDI::TTipo;
    ASSERT_EQ(ins.Lineas.size(), 8);
    EXPECT_EQ(ins.Lineas[0].Tipo, T::Seccion);
    EXPECT_EQ(ins.Lineas[0].Seccion, TSeccionEDI::Cabecera);
    EXPECT_EQ(ins.Lineas[1].Tipo, T::Mapeo);
    EXPECT_EQ(ins.Lineas[1].Campo, QStringLiteral("NumeroMensaje"));
    EXPECT_EQ(ins.Lineas[1].Etiqueta, QStringLiteral("BGM"));
    EXPECT_EQ(ins.Lineas[1].Numeros, (QList<int>{3, 1}));
    EXPECT_EQ(ins.Lineas[2].Tipo, T::Vacia);
    EXPECT_EQ(ins.Lineas[3].Tipo, T::Otra);
    // A second "=" ends the value.
    EXPECT_EQ(ins.Lineas[4].Valor, QStringLiteral("DTM"));
    // A header with a trailing blank is no header; "[PIE]" is NexMart's.
    EXPECT_EQ(ins.Lineas[5].Tipo, T::Otra);
    EXPECT_EQ(ins.Lineas[6].Tipo, T::Otra);
    EXPECT_EQ(AnalizarInstruccionesEDI(QStringLiteral("[PIE]"), TFormatoEDI::NexMart).Lineas[0].Seccion,
              TSeccionEDI::Pie);
}

TEST(InstruccionesEDI, AMappingLineWithoutItsNumbersIsFoundBeforeReading)
{
    auto& mensajes = fw::ui::TMessageService::Instance();
    mensajes.Reset();
    mensajes.GradoSilencioProceso = QStringLiteral("Silenciosa");
    struct {
        const char* Texto;
        TFormatoEDI Formato;
        bool Valida;
    } casos[] = {
        {"FechaEntrega=DTM=2.2.2", TFormatoEDI::EDIFACT, false}, // cut to DTM
        {"Cantidad=QTY+1.2", TFormatoEDI::EDIFACT, false},
        {"Cantidad=QTY+1.x.2", TFormatoEDI::EDIFACT, false},
        {"Cantidad=QTY+1.-2.2", TFormatoEDI::EDIFACT, false},
        {"Cantidad=QTY+1.2.2", TFormatoEDI::EDIFACT, true},
        {"Cantidad=", TFormatoEDI::EDIFACT, true}, // an empty value does nothing
        {"Otro=QTY", TFormatoEDI::EDIFACT, true}, // a field no reader knows
        {"Cantidad=513.14.9.23", TFormatoEDI::VDA, true},
        {"Cantidad=513", TFormatoEDI::VDA, false},
        {"Cantidad=POS.4", TFormatoEDI::NexMart, true},
        {"Cantidad=POS", TFormatoEDI::NexMart, false},
        {"Cantidad=Cant", TFormatoEDI::XML, true},
    };
    for (const auto& c : casos) {
        const TInstruccionesEDI ins =
            AnalizarInstruccionesEDI(QStringLiteral("[LINEAS_LINEAS]\r\n") + QLatin1String(c.Texto), c.Formato);
        EXPECT_EQ(LineaInstruccionNoValida(ins) == nullptr, c.Valida) << c.Texto;
    }
    mensajes.ClearShown();
    mensajes.MensajeProceso.clear();
    EXPECT_FALSE(ComprobarInstruccionesEDI(
        AnalizarInstruccionesEDI(QStringLiteral("[CABECERA]\r\nNumeroMensaje=BGM\r\n"), TFormatoEDI::EDIFACT),
        QStringLiteral("DELFOR1")));
    EXPECT_TRUE(mensajes.MensajeProceso.contains(
        QStringLiteral("La línea de instrucciones «NumeroMensaje=BGM» de la configuración DELFOR1 no es válida.")))
        << mensajes.MensajeProceso.toStdString();
    mensajes.Reset();
}

// The edge cases of the sections and mapping lines, on the EDIFACT reader.
TEST(InstruccionesEDI, SectionsDecideWhatAHitDoesAndEveryLineIsTried)
{
    auto& mensajes = fw::ui::TMessageService::Instance();
    mensajes.Reset();
    mensajes.GradoSilencioProceso = QStringLiteral("Silenciosa");
    const char* mensaje = "BGM+241+N1'DTM+137:20240301:102'LIN+++A:IN'DTM+2:20240305:102'";
    {
        // The header with a trailing blank leaves the date line in [LINEAS_LINEAS].
        TGrabadorProgramasMemoria g;
        Leer("[CABECERA]|NumeroMensaje=BGM.3.1|[LINEAS_CABECERA]|CodigoAlternativo=LIN.4.1|[LINEAS_LINEAS]|"
             "[CABECERA] |FechaEntrega=DTM+2.2.2",
             mensaje, g);
        EXPECT_EQ(Resumen(g), QStringLiteral("N1/A/0/2024-03-05/"));
    }
    {
        // Two lines of one field: the later hit in the segment wins.
        TGrabadorProgramasMemoria g;
        Leer("[CABECERA]|NumeroMensaje=BGM.3.1|FechaMensaje=DTM+137.2.2|[LINEAS_CABECERA]|CodigoAlternativo=LIN.4.1|"
             "CodigoAlternativo=LIN.4.2|[LINEAS_LINEAS]|FechaEntrega=DTM+2.2.2",
             mensaje, g);
        EXPECT_EQ(Resumen(g), QStringLiteral("N1/IN/0/2024-03-05/2024-03-01"));
    }
    {
        // A tag without qualifier hits every DTM, the header's as well: the
        // message date's DTM records a line of its own.
        TGrabadorProgramasMemoria g;
        Leer("[CABECERA]|NumeroMensaje=BGM.3.1|[LINEAS_CABECERA]|CodigoAlternativo=LIN.4.1|[LINEAS_LINEAS]|"
             "FechaEntrega=DTM.2.2",
             mensaje, g);
        EXPECT_EQ(Resumen(g), QStringLiteral("N1//0/2024-03-01/;N1/A/0/2024-03-05/"));
    }
    {
        // Lines above the first header belong, from the second segment on,
        // to the last section of the text.
        TGrabadorProgramasMemoria g;
        Leer("FechaEntrega=DTM+2.2.2|[CABECERA]|NumeroMensaje=BGM.3.1|[LINEAS_LINEAS]", mensaje, g);
        EXPECT_EQ(Resumen(g), QStringLiteral("N1//0/2024-03-05/"));
    }
    mensajes.Reset();
}

TEST(LectorEDIFACT, TheReleaseCharacterAndUnaMakeSeparatorsData)
{
    TSintaxisEDIFACT s;
    const QList<QStringList> seg = SegmentosEDIFACT({QStringLiteral("UNA:+.? 'UNB+A?'B:C?"
                                                                    "?'LIN+++X?+1:IN  '"),
                                                     QStringLiteral("QTY+1:5''DTM+2")},
                                                    s);
    ASSERT_EQ(seg.size(), 2);
    EXPECT_EQ(seg[0], (QStringList{QStringLiteral("UNA:+.? "), QStringLiteral("UNB+A?'B:C??"),
                                   QStringLiteral("LIN+++X?+1:IN  ")}));
    EXPECT_EQ(seg[1], QStringList{QStringLiteral("QTY+1:5")}); // the walk stops at the empty segment
    EXPECT_EQ(ValorEDIFACT(seg[0][1], 2, 1, s), QStringLiteral("A'B"));
    EXPECT_EQ(ValorEDIFACT(seg[0][1], 2, 2, s), QStringLiteral("C?"));
    EXPECT_EQ(ValorEDIFACT(seg[0][2], 4, 1, s), QStringLiteral("X+1"));
    EXPECT_EQ(ValorEDIFACT(seg[0][2], 4, 2, s), QStringLiteral("IN")); // trailing blanks cut once
    EXPECT_EQ(ValorEDIFACT(seg[0][2], 5, 1, s), QString());
    EXPECT_EQ(ValorEDIFACT(seg[0][2], 0, 1, s), QString());

    // UNA may name other separators; the instructions keep "+" and ":".
    TSintaxisEDIFACT otra;
    const QList<QStringList> seg2 = SegmentosEDIFACT({QStringLiteral("UNA*|.! ~BGM|241|N9~DTM|2*20240305*102~")}, otra);
    EXPECT_EQ(otra.Elemento, u'|');
    auto& mensajes = fw::ui::TMessageService::Instance();
    mensajes.Reset();
    mensajes.GradoSilencioProceso = QStringLiteral("Silenciosa");
    TGrabadorProgramasMemoria g;
    Leer("[CABECERA]|NumeroMensaje=BGM.3.1|[LINEAS_LINEAS]|FechaEntrega=DTM+2.2.2",
         "UNA*|.! ~BGM|241|N9~DTM|2*20240305*102~", g);
    EXPECT_EQ(Resumen(g), QStringLiteral("N9//0/2024-03-05/"));
    EXPECT_EQ(g.Terminados, 1);
    mensajes.Reset();
}

} // namespace
