// The six LROE answer readers: one log row per answer, each reported
// invoice's state by its record, the links to the log, the text for the
// user; the book of issued invoices marks its row and the invoice it names.
#include "tests/tax/EnvioTributosFixture.h"

#include "tax/lroe/RespuestasLROE.h"

namespace respuestasLROETest {

using TLector = void (*)(const QString&, const QString&, const QString&, const QString&, const QString&, bool,
                         QString&);

// The readers take the path of an answer file, not its text, so this fixture puts the built
// answers on disk and finds the log row a reader has just added.
class RespuestasLROETest : public EnvioTributosTest {
protected:
    // The same R.xml is used for each answer: opening with WriteOnly empties it, so a second
    // answer replaces the first. The file is closed when f goes out of scope at the return, so the
    // reader finds the content fully written.
    QString Escribir(const QByteArray& Xml)
    {
        const QString ruta = QDir(ConfiguracionPrograma().DirectorioTemporal()).filePath(QStringLiteral("R.xml"));
        QFile f(ruta);
        f.open(QIODevice::WriteOnly);
        f.write(Xml);
        return ruta;
    }
    // The highest number belongs to the newest row. With LOGSII empty, MAX is null and the text
    // comes out empty, so ask after a reader has logged.
    QString IdLog() { return C().Scalar("SELECT MAX(Id) FROM LOGSII").toString(); }
};

TEST_F(RespuestasLROETest, EachReaderLogsTheAnswerAndMarksTheInvoicesItReports)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    Factura(500001);
    Factura(500002);
    // A row gives what goes in (the reader, the operation, the element that identifies a record)
    // and what must come out (the book and type in the log, the prefix of the state). The 140
    // reader without SG stands twice because the operation decides between Enviado and Modificado.
    const struct {
        TLector Lector;
        const char* Operacion;
        const char* Identificador;
        const char* Libro;
        const char* Tipo;
        const char* Prefijo;
    } casos[] = {
        {TMDCFactura::ProcesarRespuestaLROE140AltaConSG, "Alta", "Identificador", "140_FE_CF_CSG", "Alta", "Enviado"},
        {TMDCFactura::ProcesarRespuestaLROE140AnulacionConSG, "Baja", "Identificador", "140_FE_A_CF_CSG", "Baja", "Anulado"},
        {TMDCFactura::ProcesarRespuestaLROE240AltaConSG, "Alta", "Identificador", "240_FE_CSG", "Alta", "Enviado"},
        {TMDCFactura::ProcesarRespuestaLROE240AnulacionConSG, "Baja", "Identificador", "240_FE_A_CSG", "Baja", "Anulado"},
        {TMDCFactura::ProcesarRespuestaLROE140AltaModifSinSG, "Alta", "IDIngreso", "140_FE_CF_SSG", "Alta", "Enviado"},
        {TMDCFactura::ProcesarRespuestaLROE140AltaModifSinSG, "Modificacion", "IDIngreso", "140_FE_CF_SSG", "Modificacion",
         "Modificado"},
        {TMDCFactura::ProcesarRespuestaLROE240AltaModifSinSG, "Modificacion", "IDFactura", "240_FE_SSG", "Modificacion",
         "Modificado"},
    };
    // The cases share one database, so the log, the links and the states start anew in each;
    // otherwise Log() and Relaciones() would also return the rows of the case before.
    for (const auto& c : casos) {
        Sql("DELETE FROM LOGSII");
        Sql("DELETE FROM RELACION");
        Sql("UPDATE FACTURA SET SituacionTBAI = 'Pendiente'");
        // An error before the accepted record is replaced by its state; the
        // records after it add their lines; one the request did not name
        // changes nothing.
        const QString archivo = Escribir(RespuestaBatuz(
            QStringLiteral("Respuesta"), QStringLiteral("Esquema"), QLatin1String(c.Identificador),
            {{"9", "99", "Incorrecto", "B4_1", "Desconocida"},
             {"5", "00001", "Correcto", "", ""},
             {"5", "00002", "Aceptado con errores", "B4_2000003", "Aviso &amp; más"},
             {"7", "77", "Incorrecto", "B4_3", "No es nuestra"}}));
        QString resultado = QStringLiteral("anterior");
        // The map leads from the number in the answer to the invoice: series 5 and number 00001
        // give 500001, which the map holds. 7 and 77 have no entry, so that record reaches no
        // invoice.
        c.Lector(archivo, QStringLiteral("500001=500001\r\n500002=500002\r\n"), QLatin1String(c.Operacion),
                 QStringLiteral("<L:Peticion>\r\n</L:Peticion>"), QStringLiteral("500001,500002,"), false, resultado);
        const QString prefijo = QLatin1String(c.Prefijo);
        // Traced: 99 adds its error to "anterior", 00001 replaces both with its state, 00002
        // appends its warning, and 77 appends its error with nothing before the first bar, as no
        // invoice was found, followed by a line with its number.
        EXPECT_EQ(resultado, prefijo + QStringLiteral("-Correcto\r\n500002|B4_2000003|Aviso & más\r\n|B4_3|No es nuestra"
                                                     "\r\n77|Error al procesar la respuesta del NIF/Registro"))
            << c.Libro;
        EXPECT_EQ(Situacion(500001), prefijo + QStringLiteral("-Correcto")) << c.Libro;
        // "Aceptado con errores" is stored as Parcial: the invoice is registered, but with a
        // warning.
        EXPECT_EQ(Situacion(500002), prefijo + QStringLiteral("-Parcial")) << c.Libro;
        // Four records still give one log row, and its last part is the invoice list as it was
        // passed in.
        EXPECT_EQ(Log(), QStringList{QLatin1String(c.Tipo) + QStringLiteral("|BATUZ|") + QLatin1String(c.Libro)
                                     + QStringLiteral("|500001,500002,")});
        const QString id = IdLog();
        // Two links for four records: 99 and 77 leave none.
        EXPECT_EQ(Relaciones(), (QStringList{"FACTURA|500001|LOGSII|" + id, "FACTURA|500002|LOGSII|" + id}));
        // The texts are kept whole, without their line breaks.
        EXPECT_EQ(C().Scalar("SELECT XMLEnvio FROM LOGSII").toString(), QStringLiteral("<L:Peticion></L:Peticion>"));
        EXPECT_FALSE(C().Scalar("SELECT XMLRespuesta FROM LOGSII").toString().contains(u'\n'));
        EXPECT_TRUE(C().Scalar("SELECT XMLRespuesta FROM LOGSII").toString().contains(QStringLiteral("No es nuestra")));
    }
}

TEST_F(RespuestasLROETest, AnAnswerWhoseRecordsAllFailIsLoggedAndAMissingOneChangesNothing)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    Factura(500001);
    QString resultado = QStringLiteral("sin respuesta");
    // No file of this name is written, so the reader must return before it touches the text, the
    // log or the invoice.
    TMDCFactura::ProcesarRespuestaLROE240AltaConSG(QDir(ConfiguracionPrograma().DirectorioTemporal()).filePath("no.xml"),
                                            "500001=500001", "Alta", "<x/>", "500001,", false, resultado);
    EXPECT_EQ(resultado, QStringLiteral("sin respuesta"));
    EXPECT_EQ(Log(), QStringList());
    EXPECT_EQ(Situacion(500001), QStringLiteral("Pendiente"));

    const QString archivo = Escribir(RespuestaBatuz("R", "E", "Identificador",
                                                    {{"5", "00001", "Incorrecto", "B4_9", "Firma no válida"}}));
    // Emptied so that the next check shows the error line alone. It begins with a line break
    // because it is appended even to an empty text.
    resultado.clear();
    TMDCFactura::ProcesarRespuestaLROE240AltaConSG(archivo, "500001=500001", "Alta", "<x/>", "500001,", false, resultado);
    EXPECT_EQ(resultado, QStringLiteral("\r\n500001|B4_9|Firma no válida"));
    EXPECT_EQ(Situacion(500001), QStringLiteral("Enviado-Incorrecto"));
    EXPECT_EQ(Log(), QStringList{"Alta|BATUZ|240_FE_CSG|500001,"});
    // A second answer takes the next log number.
    TMDCFactura::ProcesarRespuestaLROE240AltaConSG(archivo, "500001=500001", "Alta", "<x/>", "500001,", false, resultado);
    EXPECT_EQ(C().Scalar("SELECT COUNT(DISTINCT Id) FROM LOGSII").toInt(), 2);
}

TEST_F(RespuestasLROETest, TheBookMarksItsRowAndOnlyTheInvoiceTheRowNames)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    // Two invoices tell the lookups apart: 500002 is the one the book's row names, while 7 merely
    // has the same number as the row's document.
    Factura(500002);
    Factura(7);
    Sql("INSERT INTO EMITIDA (Ejercicio, NumeroDocumento, Fecha, NumeroFactura) VALUES (2026, 7, ?, '500002')",
        {F(2026, 6, 2)});
    const QString archivo = Escribir(
        RespuestaBatuz("R", "E", "Identificador", {{"", "7", "Correcto", "", ""}, {"", "8", "Incorrecto", "X", "Y"}}));
    QString resultado;
    // With the flag true the map leads to the book's key, year and document (2026|7), and the
    // accepted record marks that row first and then the invoice in its NumeroFactura.
    TMDCFactura::ProcesarRespuestaLROE240AltaConSG(archivo, "7=2026|7", "Alta", "<x/>", "2026|7,", true, resultado);
    EXPECT_EQ(C().Scalar("SELECT SituacionBATUZ FROM EMITIDA WHERE Ejercicio = 2026 AND NumeroDocumento = 7").toString(),
              QStringLiteral("Alta-Correcto"));
    EXPECT_EQ(Situacion(500002), QStringLiteral("Enviado-Correcto"));
    // Had the reader taken the document number for an invoice number, this one would have changed.
    EXPECT_EQ(Situacion(7), QStringLiteral("Pendiente"));
    EXPECT_EQ(Relaciones(), QStringList{"EMITIDA|2026|7|LOGSII|" + IdLog()});
    // Here the accepted record leaves no text of its own. Record 8 is not in the map, so its year
    // and number are both empty and just the slash between them remains.
    EXPECT_EQ(resultado, QStringLiteral("\r\n/|X|Y\r\n8|Error al procesar la respuesta del NIF/Registro"));
    EXPECT_EQ(Log(), QStringList{"Alta|BATUZ|240_FE_CSG|2026|7,"});
}

} // namespace respuestasLROETest
