// Templates for character printers: the raw bytes a job sends, read from
// the spool file the test's printer writes.
#include "printing/SalidaRaw.h"
#include "tests/printing/ImpresoFixture.h"

#include <gtest/gtest.h>

class ModoTextoImpresoTest : public ImpresoTest { };

TEST_F(ModoTextoImpresoTest, TheSpoolHoldsLineFeedsReverseFeedsAndPrinterCodes)
{
    Plantilla("TXT",
              "[SISTEMA]\r\nAlturaLinea=1\r\nInicioLineas=3\r\nFinLineas=20\r\n"
              "[CABECERA]\r\nText=5;1;0;CABECERA\r\nAsci=27,69,x,15\r\nFont=Arial;20\r\n"
              "[LINEAS]\r\nCamp=2;0;10;Descripcion\r\n"
              "[PIE]\r\nText=10;2;0;Atrás\r\n",
              "Texto");
    const QString spool = Archivo("spool.prn");
    // This callback takes the place of the print dialog: it turns the job's output to the spool
    // file, and its true lets the run go on.
    PuertaPantallasPrueba().OnDialogoImpresion = [&](QPrinter& Impresora, int) {
        Impresora.setOutputFileName(spool);
        return true;
    };
    Formulario({}, {"Descripcion/ftString/40/"});
    Documento({{"Numero", 1}}, {{{"Descripcion", "Linea larga que se corta"}}, {{"Descripcion", "Otra"}}});
    OpcionesImpreso().CodigoFormatoImpreso = "TXT";
    form->ImprimirDocumento();
    // The heading is one feed and five blanks from the edge. The x in the code list and the font
    // item send nothing. The first detail goes from row 1 to row 3 with two feeds and is cut at 10
    // characters; the foot goes back from row 4 to row 2 with two reverse feeds, and its accent is
    // dropped. The literal is split before the E, which would otherwise be read as one more hex
    // digit of the escape.
    const QByteArray esperado = QByteArray("\n     CABECERA\r")
                                + "\x1b"
                                  "E\x0f"
                                + "\n\n  Linea larg\r" + "\n  Otra\r" + "\x1bj$\x1bj$          Atras\r";
    EXPECT_EQ(Bytes(spool), esperado);
}

TEST(SalidaRawImpreso, TextsForACharacterPrinterGoInRecordsOfAtMost65535Bytes)
{
    struct Caso {
        QString Texto;
        QList<int> Tamanos;
        QByteArray Inicio;
    };
    // Each character gives one byte: the ñ loses its tilde and the euro sign becomes a blank, so
    // six characters make 6 bytes. 70000 characters split into 65535 and 4465.
    const Caso casos[] = {{"Año €5", {6}, "Ano  5"},
                          {QString(65535, u'a'), {65535}, "aaa"},
                          {QString(70000, u'b'), {65535, 4465}, "bbb"}};
    for (const Caso& c : casos) {
        const QList<QByteArray> r = RegistrosTextoImpresora(c.Texto);
        QList<int> tamanos;
        for (const QByteArray& b : r)
            tamanos.append(int(b.size()));
        EXPECT_EQ(tamanos, c.Tamanos);
        EXPECT_TRUE(r.first().startsWith(c.Inicio));
    }
}
