// The numbers, dates and qualifiers a reader takes from a message, checked
// before anything is recorded: a damaged one is refused naming its segment
// or record and the value; what each format allows (decimal points and
// commas, empty optional values, the dates of each qualifier, VDA's special
// dates, damaged free text) passes.
#include "edi/import/ValoresEDI.h"
#include "edi/module/TMDOdette.h"
#include "platform/format/Regional.h"

#include <gtest/gtest.h>

namespace {

const char* const kEdifact = "[CABECERA]\nNumeroMensaje=BGM.3.1\nFechaMensaje=DTM+137.2.2\nFormatoMensaje=UNH.3.1\n"
                             "[LINEAS_CABECERA]\nCodigoAlternativo=LIN.4.1\nSuPedido=RFF+ON.2.2\n"
                             "CantidadTotalSuministrada=QTY+70.2.2\n"
                             "[LINEAS_LINEAS]\nCantidad=QTY+1.2.2\nFechaEntrega=DTM+2.2.2\nPrecioNeto=PRI+AAA.2.2\n"
                             "[LINEAS_PIE]\nUltimoAlbaran=RFF+AAU.2.2\nFechaUltimoAlbaran=DTM+171.2.2\n";
const char* const kX12 = "[CABECERA]\nNumeroMensaje=BEG.4.1\nFechaMensaje=BEG.6.1\nFormatoMensaje=BEG.3.1\n"
                         "FechaEntrega=DTM*002.3.1\n"
                         "[LINEAS_CABECERA]\nCodigoAlternativo=PO1.7.1\nCodigoArticulo=PO1.8.1\n"
                         "[LINEAS_LINEAS]\nCantidad=PO1.3.1\nPrecio=PO1.5.1\n";
const char* const kVDA = "[CABECERA]\nNumeroMensaje=511.6.5\nFechaMensaje=511.11.6\n"
                         "[LINEAS_CABECERA]\nCodigoAlternativo=512.4.10\nPuntoDescarga=512.14.7\n"
                         "[LINEAS_LINEAS]\nCantidad=513.10.6.22.6.34.6.46.6\nFechaEntrega=513.4.6.16.6.28.6.40.6\n";
const char* const kNexMart = "[CABECERA]\nNumeroMensaje=HDR.2\nFechaMensaje=HDR.3\n"
                             "[LINEAS]\nCodigoArticulo=POS.2\nCantidad=POS.3\nPrecio=POS.4\nDescuento1=POS.5\n"
                             "FechaEntrega=POS.6\nDescripcionAmpliada=TXT.2\n";

struct TCasoValores {
    TFormatoEDI Formato;
    const char* Texto; // UTF-8; "\u00FF" is the damaged byte 0xFF of Windows-1252
    const char* Falta; // empty: the values read
};

const char* Configuracion(TFormatoEDI Formato)
{
    switch (Formato) {
    case TFormatoEDI::X12:
        return kX12;
    case TFormatoEDI::VDA:
        return kVDA;
    case TFormatoEDI::NexMart:
        return kNexMart;
    default:
        return kEdifact;
    }
}

bool Comprobar(const TCasoValores& C, QString& Falta)
{
    const TInstruccionesEDI ins = AnalizarInstruccionesEDI(QString::fromUtf8(Configuracion(C.Formato)), C.Formato);
    return ComprobarValoresEDI(C.Formato, TMDOdette::LineasTexto(QString::fromUtf8(C.Texto)), ins, Falta);
}

#define EDIFACT(S) "UNH+1+DELFOR'BGM+241+M1'DTM+137:20240301:102'LIN+++A-100:IN'" S "UNT+6+1'"
#define X12(S) "ST*850*0001~BEG*00*PO*P1**20240301~PO1*1*10*EA*2.5*BP*A-100~" S "SE*4*0001~"
#define VDA(R) "51102V0001240301\r\n512A-100     PUERTA3\r\n" R "\r\n519\r\n"
#define NEXMART(S) "HDR;NX1;20240301\r\nPOS;ART-A;5;10.5\r\n" S "\r\nFOT;2\r\n"

TEST(ValoresEDI, ADamagedNumberDateOrQualifierIsRefusedNamingItsSegmentAndValue)
{
    const TCasoValores casos[] = {
        {TFormatoEDI::EDIFACT, EDIFACT("QTY+1:5\u00FF'"),
         "el valor «5\u00FF» del segmento «QTY+1:5\u00FF» no es un número"},
        {TFormatoEDI::EDIFACT, EDIFACT("QTY+70:3A0'"), "el valor «3A0» del segmento «QTY+70:3A0» no es un número"},
        {TFormatoEDI::EDIFACT, EDIFACT("PRI+AAA:12.\u00FF:CT'"),
         "el valor «12.\u00FF» del segmento «PRI+AAA:12.\u00FF:CT» no es un número"},
        // A damaged component separator: the quantity would be left out,
        // the segment's qualifier no longer reads.
        {TFormatoEDI::EDIFACT, EDIFACT("QTY+1\u00FF5'"),
         "el segmento «QTY+1\u00FF5» tiene un calificador que no es válido («1\u00FF5»)"},
        {TFormatoEDI::EDIFACT, EDIFACT("QTY+\u00FF:5'"),
         "el segmento «QTY+\u00FF:5» tiene un calificador que no es válido («\u00FF»)"},
        {TFormatoEDI::EDIFACT, EDIFACT("DTM+2:2024\u00FF315:102'"),
         "el valor «2024\u00FF315» del segmento «DTM+2:2024\u00FF315:102» no es una fecha en el formato 102"},
        {TFormatoEDI::EDIFACT, EDIFACT("DTM+2:20240230:102'"),
         "el valor «20240230» del segmento «DTM+2:20240230:102» no es una fecha en el formato 102"},
        {TFormatoEDI::EDIFACT, EDIFACT("DTM+2:202413:610'"),
         "el valor «202413» del segmento «DTM+2:202413:610» no es una fecha en el formato 610"},
        {TFormatoEDI::EDIFACT, EDIFACT("DTM+2:202403152400:203'"),
         "el valor «202403152400» del segmento «DTM+2:202403152400:203» no es una fecha en el formato 203"},
        // The format qualifier's separator damaged: no layout, no date.
        {TFormatoEDI::EDIFACT, EDIFACT("DTM+2:20240315\u00FF102'"),
         "el valor «20240315\u00FF102» del segmento «DTM+2:20240315\u00FF102» no es una fecha"},
        {TFormatoEDI::EDIFACT, EDIFACT("DTM+2\u00FF20240315:102'"),
         "el segmento «DTM+2\u00FF20240315:102» tiene un calificador que no es válido («2\u00FF20240315»)"},
        {TFormatoEDI::EDIFACT, EDIFACT("DTM+137:2403\u00FF1:101'"),
         "el valor «2403\u00FF1» del segmento «DTM+137:2403\u00FF1:101» no es una fecha en el formato 101"},
        {TFormatoEDI::EDIFACT, EDIFACT("RFF+AAU:47\u00FF1'"),
         "el valor «47\u00FF1» del segmento «RFF+AAU:47\u00FF1» no es un número entero"},
        {TFormatoEDI::EDIFACT, EDIFACT("DTM+171:2024022'"),
         "el valor «2024022» del segmento «DTM+171:2024022» no es una fecha"},
        // A format the reader does not read would move the date: a week read
        // as a month, a code outside the list.
        {TFormatoEDI::EDIFACT, EDIFACT("DTM+2:202412:616'"),
         "el segmento «DTM+2:202412:616» tiene un formato de fecha que no se lee («616»)"},
        {TFormatoEDI::EDIFACT, EDIFACT("DTM+171:20240228:ZZZ'"),
         "el segmento «DTM+171:20240228:ZZZ» tiene un formato de fecha que no se lee («ZZZ»)"},
        // A qualifier no code of its list can be: a letter where the list is
        // numeric, a digit where it is alphabetic, a code too long.
        {TFormatoEDI::EDIFACT, EDIFACT("QTY+A:5'"), "el segmento «QTY+A:5» tiene un calificador que no es válido («A»)"},
        {TFormatoEDI::EDIFACT, EDIFACT("RFF+O1:PED 1'"),
         "el segmento «RFF+O1:PED 1» tiene un calificador que no es válido («O1»)"},
        {TFormatoEDI::EDIFACT, EDIFACT("DTM+1371:20240301:102'"),
         "el segmento «DTM+1371:20240301:102» tiene un calificador que no es válido («1371»)"},
        // The message type decides how lines are recorded.
        {TFormatoEDI::EDIFACT, "UNH+1+ORDE\u00FFS:D:96A:UN'BGM+220+P1'UNT+3+1'",
         "el valor «ORDE\u00FFS» del segmento «UNH+1+ORDE\u00FFS:D:96A:UN» no es un código"},
        {TFormatoEDI::X12, "ST*850*0001~BEG*00*P\u00FF*P1**20240301~SE*3*0001~",
         "el valor «P\u00FF» del segmento «BEG*00*P\u00FF*P1**20240301» no es un código"},
        {TFormatoEDI::X12, X12("PO1*2*1\u00FF*EA*3*BP*A-200~"),
         "el valor «1\u00FF» del segmento «PO1*2*1\u00FF*EA*3*BP*A-200» no es un número"},
        // A damaged element separator moves the unit into the quantity.
        {TFormatoEDI::X12, X12("PO1*2\u00FF4*EA*3*BP*A-200~"),
         "el valor «EA» del segmento «PO1*2\u00FF4*EA*3*BP*A-200» no es un número"},
        {TFormatoEDI::X12, X12("PO1*2*4*EA*3\u00FFBP*A-200~"),
         "el valor «3\u00FFBP» del segmento «PO1*2*4*EA*3\u00FFBP*A-200» no es un número"},
        {TFormatoEDI::X12, X12("DTM*002*2024031\u00FF~"),
         "el valor «2024031\u00FF» del segmento «DTM*002*2024031\u00FF» no es una fecha"},
        {TFormatoEDI::X12, X12("DTM*0\u00FF2*20240315~"),
         "el segmento «DTM*0\u00FF2*20240315» tiene un calificador que no es válido («0\u00FF2»)"},
        {TFormatoEDI::VDA, VDA("513240315000\u00FF10240300000020"),
         "el valor «000\u00FF10» del registro 3 («5132403150») no es un número"},
        {TFormatoEDI::VDA, VDA("5132403\u00FF5000010"),
         "el valor «2403\u00FF5» del registro 3 («5132403\u00FF50») no es una fecha"},
        {TFormatoEDI::VDA, VDA("513240315000010241301000020"),
         "el valor «241301» del registro 3 («5132403150») no es una fecha"},
        {TFormatoEDI::VDA, "51102V0001240\u00FF01\r\n519\r\n",
         "el valor «240\u00FF01» del registro 1 («51102V0001») no es una fecha"},
        {TFormatoEDI::NexMart, NEXMART("POS;ART-B;2\u00FF;3"),
         "el valor «2\u00FF» del registro «POS;ART-B;2\u00FF;3» no es un número"},
        {TFormatoEDI::NexMart, NEXMART("POS;ART-B;2;3;1\u00FF"),
         "el valor «1\u00FF» del registro «POS;ART-B;2;3;1\u00FF» no es un número"},
        {TFormatoEDI::NexMart, "HDR;NX1;2024030\u00FF\r\nFOT;0\r\n",
         "el valor «2024030\u00FF» del registro «HDR;NX1;2024030\u00FF» no es una fecha"},
    };
    for (const TCasoValores& c : casos) {
        QString falta;
        EXPECT_FALSE(Comprobar(c, falta)) << c.Texto;
        EXPECT_EQ(falta, QString::fromUtf8(c.Falta)) << c.Texto;
    }
}

TEST(ValoresEDI, WhatEachFormatAllowsPasses)
{
    const TCasoValores casos[] = {
        {TFormatoEDI::EDIFACT, EDIFACT("QTY+1:2.5'DTM+2:20240315:102'QTY+1:2,5'QTY+1:-3'QTY+1: 7 '"), ""},
        {TFormatoEDI::EDIFACT, "UNA,+.? 'UNH+1+DELFOR'QTY+1,2.5'DTM+2,20240315,102'UNT+4+1'", ""},
        // Each known qualifier's layout; a date without qualifier as the
        // reader reads it, its "-" and "/" dropped.
        {TFormatoEDI::EDIFACT,
         EDIFACT("DTM+2:240315:101'DTM+2:202403151200:203'DTM+2:20240315120000:204'DTM+2:202404:610'"
                 "DTM+2:20240301-20240307:718'DTM+2:202403010800-202403071600:719'"
                 "DTM+2:20240315'DTM+2:2024-03-15'DTM+2:2024/03/15'"),
         ""},
        // A qualifier of the list that no mapping line reads is ignored.
        {TFormatoEDI::EDIFACT, EDIFACT("QTY+12:9'DTM+35:20240301:102'RFF+AAK:NOTA'"), ""},
        // A month in the header, where the reader reads none.
        {TFormatoEDI::EDIFACT, EDIFACT("DTM+137:202403:610'"), ""},
        // Left out: empty values, an empty qualifier's date component.
        {TFormatoEDI::EDIFACT, EDIFACT("QTY+1:'DTM+2::102'PRI+AAA::CT'RFF+AAU:4711'DTM+171:20240228:102'"), ""},
        // Text: references, codes, a damaged one too; a segment no mapping
        // line names with a qualifier.
        {TFormatoEDI::EDIFACT, EDIFACT("RFF+ON:PED \u00FF1'LIN+++A-\u00FF00:IN'FTX+\u00FF++texto'"), ""},
        {TFormatoEDI::X12, X12("PO1*2*4*EA**BP**ART-\u00FF~PO1*3*1.5*EA*3,25*BP*A-300~DTM*002*20240315~"), ""},
        {TFormatoEDI::X12, X12("BEG*00*PO*P\u00FF2**20240301~"), ""},
        // Backlog and immediate need, a month's end, a week; a slot of
        // quantity 0 whose date is zeros; blank slots.
        {TFormatoEDI::VDA, VDA("513240315000010240300000020240012000030333333000050"), ""},
        {TFormatoEDI::VDA, VDA("513240315000010000000000000444444000001"), ""},
        {TFormatoEDI::VDA, VDA("513240315000010                        "), ""},
        {TFormatoEDI::NexMart, NEXMART("POS;ART-B;2,5;3.25;10;2024-03-15\r\nTXT;Texto \u00FF libre;1\u00FF"), ""},
        {TFormatoEDI::NexMart, NEXMART("POS;ART-\u00FF;2;;"), ""},
    };
    for (const TCasoValores& c : casos) {
        QString falta;
        EXPECT_TRUE(Comprobar(c, falta)) << c.Texto << " -> " << falta.toStdString();
    }
}

// Every quantity, price and discount a configuration can map is checked as
// a number, in each section and reader that reads it as one: the field
// mapped alone, a value that does not read refused and one that reads
// passing.
TEST(ValoresEDI, EveryMappedQuantityPriceAndDiscountIsCheckedAsANumber)
{
    const struct {
        TFormatoEDI Formato;
        const char* Seccion;
        const char* Mapeo; // field=tag.numbers
        const char* Segmento; // "%1" the value
    } casos[] = {
        {TFormatoEDI::EDIFACT, "LINEAS_LINEAS", "Cantidad=QTY+1.2.2", "QTY+1:%1'"},
        {TFormatoEDI::EDIFACT, "LINEAS_LINEAS", "CantidadAtraso=QTY+83.2.2", "QTY+83:%1'"},
        {TFormatoEDI::EDIFACT, "LINEAS_LINEAS", "CantidadUrgente=QTY+131.2.2", "QTY+131:%1'"},
        {TFormatoEDI::EDIFACT, "LINEAS_LINEAS", "PrecioBruto=PRI+AAB.2.2", "PRI+AAB:%1:CT'"},
        {TFormatoEDI::EDIFACT, "LINEAS_LINEAS", "PrecioNeto=PRI+AAA.2.2", "PRI+AAA:%1:CT'"},
        {TFormatoEDI::EDIFACT, "LINEAS_LINEAS", "Dto1=PCD+1.2.2", "PCD+1:%1'"},
        {TFormatoEDI::EDIFACT, "LINEAS_CABECERA", "CantidadTotalSuministrada=QTY+70.2.2", "QTY+70:%1'"},
        {TFormatoEDI::EDIFACT, "LINEAS_CABECERA", "CantidadUltimoAlbaran=QTY+48.2.2", "QTY+48:%1'"},
        {TFormatoEDI::EDIFACT, "LINEAS_PIE", "CantidadTotalSuministrada=QTY+79.2.2", "QTY+79:%1'"},
        {TFormatoEDI::EDIFACT, "LINEAS_PIE", "CantidadUltimoAlbaran=QTY+194.2.2", "QTY+194:%1'"},
        {TFormatoEDI::X12, "LINEAS_LINEAS", "Cantidad=PO1.3.1", "PO1*2*%1*EA*3*BP*A-200"},
        {TFormatoEDI::X12, "LINEAS_LINEAS", "Precio=PO1.5.1", "PO1*2*4*EA*%1*BP*A-200"},
        {TFormatoEDI::X12, "LINEAS_PIE", "CantidadTotalSuministrada=CTT.3.1", "CTT*1*%1"},
        {TFormatoEDI::X12, "LINEAS_PIE", "CantidadUltimoAlbaran=QTY.2.1", "QTY*%1"},
        {TFormatoEDI::NexMart, "LINEAS", "Cantidad=POS.3", "POS;ART-B;%1;3;4;5;6"},
        {TFormatoEDI::NexMart, "LINEAS", "Precio=POS.4", "POS;ART-B;2;%1;4;5;6"},
        {TFormatoEDI::NexMart, "LINEAS", "Descuento1=POS.5", "POS;ART-B;2;3;%1;5;6"},
        {TFormatoEDI::NexMart, "LINEAS", "Descuento2=POS.6", "POS;ART-B;2;3;4;%1;6"},
        {TFormatoEDI::NexMart, "LINEAS", "Descuento3=POS.7", "POS;ART-B;2;3;4;5;%1"},
        {TFormatoEDI::VDA, "LINEAS_LINEAS", "Cantidad=513.10.6", "513240315%1"},
        {TFormatoEDI::VDA, "LINEAS_CABECERA", "CantidadTotalSuministrada=512.30.6", "512A-100     PUERTA3         %1"},
        {TFormatoEDI::VDA, "LINEAS_PIE", "CantidadUltimoAlbaran=514.4.6", "514%1"},
    };
    for (const auto& c : casos) {
        const QString configuracion = QStringLiteral("[%1]\n%2\n").arg(QLatin1String(c.Seccion), QLatin1String(c.Mapeo));
        const TInstruccionesEDI ins = AnalizarInstruccionesEDI(configuracion, c.Formato);
        const auto texto = [&](const char* Valor) {
            const QString segmento = QString::fromLatin1(c.Segmento).arg(QLatin1String(Valor));
            switch (c.Formato) {
            case TFormatoEDI::X12:
                return QStringLiteral("ST*850*0001~BEG*00*PO*P1**20240301~") + segmento + QStringLiteral("~SE*4*0001~");
            case TFormatoEDI::NexMart:
                return QStringLiteral("HDR;NX1;20240301\r\n") + segmento + QStringLiteral("\r\nFOT;1\r\n");
            case TFormatoEDI::VDA:
                return QStringLiteral("51102V0001240301\r\n") + segmento + QStringLiteral("\r\n519\r\n");
            default:
                return QStringLiteral("UNH+1+DELFOR'BGM+241+M1'LIN+++A-100:IN'") + segmento + QStringLiteral("UNT+5+1'");
            }
        };
        QString falta;
        EXPECT_TRUE(ComprobarValoresEDI(c.Formato, TMDOdette::LineasTexto(texto("000015")), ins, falta))
            << c.Mapeo << " -> " << falta.toStdString();
        EXPECT_FALSE(ComprobarValoresEDI(c.Formato, TMDOdette::LineasTexto(texto("0001x5")), ins, falta)) << c.Mapeo;
        EXPECT_TRUE(falta.startsWith(QStringLiteral("el valor «0001x5» "))
                    && falta.endsWith(QStringLiteral(" no es un número")))
            << c.Mapeo << " -> " << falta.toStdString();
    }
}

// A quantity the reader reads is the number it checks: the same value, or
// none where the check refuses.
TEST(ValoresEDI, TheNumberThatReadsIsTheNumberTheReaderTakes)
{
    fw::RestablecerAjustesRegionales();
    const struct {
        const char* Texto;
        bool Lee;
        double Valor;
    } casos[] = {
        {"2.5", true, 2.5},    {"2,5", true, 2.5}, {" 7 ", true, 7}, {"-3", true, -3},    {"000010", true, 10},
        {"5\u00FF", false, 0}, {"3A0", false, 0},  {"", false, 0},   {"1.2.3", false, 0},
    };
    for (const auto& c : casos) {
        double v = -1;
        const QString t = QString::fromUtf8(c.Texto);
        EXPECT_EQ(TMDOdette::LeerNumeroEDI(t, v), c.Lee) << c.Texto;
        EXPECT_EQ(v, c.Valor) << c.Texto;
        EXPECT_EQ(TMDOdette::NumeroEDI(t), c.Valor) << c.Texto;
    }
}

} // namespace
