// The statement service of the central data module on the engine of the
// run: the shapes of the result text, what is opened and what executed,
// missing tables, failures shown or silent, procedures and the buffer.
#include "data/ResultadoConsulta.h"
#include "data/TModuloDatos.h"
#include "tests/data/ContextoDatosPrueba.h"

using fw::db::TColumnKind;

namespace {
// Tests compare just this beginning, because what follows is the reason given by the engine and
// differs from one engine to another.
const QString kFallaSQL = QStringLiteral("Error. No es posible ejecutar la sentencia SQL. Motivo: ");
// Expected in place of the other prefix when a SELECT still fails after its missing table was
// reported as created.
const QString kFallaLecturaSQL = QStringLiteral("Error. ¡Se ha producido un error en la Sentencia SQL!. Motivo: ");
} // namespace

// Each test starts from a fresh ART table with two rows and calls the module's statement service.
// What the user would have seen is read from Mensajes().Shown, and the requests to create a
// missing table from servicios->Peticiones, so a test can tell a silent failure from one that was
// shown.
class ModuloDatosSQL : public ModuloDatosPrueba {
protected:
    void SetUp() override
    {
        ModuloDatosPrueba::SetUp();
        // Without a prepared base there is nothing to run the statements below against.
        if (!preparado)
            return;
        // Column types are asked of the engine through Tipo, so the same table can be made on
        // whichever engine the run uses. The rowguid column is there for the cases that hide it.
        Ejecutar("CREATE TABLE ART (Codigo " + Tipo(TColumnKind::Text, 10) + " PRIMARY KEY, Descripcion "
                 + Tipo(TColumnKind::Text, 40) + ", Precio " + Tipo(TColumnKind::Decimal, 12, 2) + ", Notas "
                 + Tipo(TColumnKind::Memo) + ", rowguid " + Tipo(TColumnKind::Text, 36) + ", Fecha "
                 + Tipo(TColumnKind::DateTime) + ")");
        // A1 has a memo with a line break and a date with a time, the two values whose text
        // depends on the options or the content.
        Ejecutar("INSERT INTO ART VALUES (?, ?, ?, ?, ?, ?)",
                 {"A1", "Tornillo M6", 0.12, "línea 1\r\nlínea 2", "g-1", QDateTime(QDate(2024, 3, 5), QTime(14, 30))});
        // A2 is the counterpart: a null memo, for the NULL and empty text searches, and a date at
        // midnight, which is written without its time.
        Ejecutar("INSERT INTO ART VALUES (?, ?, ?, ?, ?, ?)",
                 {"A2", "Tuerca M6", 0.05, QVariant(), "g-2", QDateTime(QDate(2024, 3, 6), QTime(0, 0))});
    }
};

struct CasoResultado {
    const char* Sentencia;
    // Options travel in one text separated by commas, some as plain words and some as Name=value.
    // The value of a delimiter is taken literally, and an empty DelimitadorStd leaves the usual
    // "|".
    const char* Opciones;
    const char* Esperado;
};

TEST_F(ModuloDatosSQL, FormasDelResultado)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    // Columns are joined by "|" and rows by a line break, the last one dropped unless asked for. A
    // memo alone keeps its line breaks; beside other columns they become a space or the given
    // delimiter, so that a row stays on one line. A hidden rowguid disappears with its separator
    // in the middle of the row but leaves the "|" when it is last. A single column ignores
    // PuntoDecimal, so 0.12 stays "0,12". Field names are not written when there are no rows. Text
    // in double quotes works as a literal, and = "" also finds the null memo.
    const CasoResultado casos[] = {
        {"SELECT Codigo, Descripcion, Precio FROM ART ORDER BY Codigo", "", "A1|Tornillo M6|0,12\r\nA2|Tuerca M6|0,05"},
        {"SELECT Codigo, Descripcion, Precio FROM ART ORDER BY Codigo", "FormatoINI,PuntoDecimal",
         "Codigo=A1·Descripcion=Tornillo M6·Precio=0.12\r\nCodigo=A2·Descripcion=Tuerca M6·Precio=0.05"},
        {"SELECT Notas FROM ART WHERE Codigo = 'A1'", "", "línea 1\r\nlínea 2"},
        {"SELECT Codigo, Notas FROM ART WHERE Codigo = 'A1'", "", "A1|línea 1 línea 2"},
        {"SELECT Codigo, Notas FROM ART WHERE Codigo = 'A1'", "Silenciosa,DelimitadorCRLFMemo=·", "A1|línea 1·línea 2"},
        {"SELECT Codigo FROM ART WHERE Codigo = 'ZZ'", "FieldNamesON", ""},
        {"SELECT Codigo, Precio FROM ART ORDER BY Codigo", "FieldNamesON", "Codigo|Precio\r\nA1|0,12\r\nA2|0,05"},
        {"SELECT Codigo, rowguid, Descripcion FROM ART WHERE Codigo = 'A1'", "rowguidOFF", "A1|Tornillo M6"},
        {"SELECT Codigo, Descripcion, rowguid FROM ART WHERE Codigo = 'A1'", "rowguidOFF", "A1|Tornillo M6|"},
        {"SELECT Codigo, rowguid FROM ART WHERE Codigo = 'A1'", "", "A1|"},
        {"SELECT Codigo, rowguid FROM ART WHERE Codigo = 'A1'", "FieldNamesON,rowguidOFF", "Codigo|\r\nA1|"},
        {"SELECT Codigo, Descripcion FROM ART WHERE Codigo = 'A1'", "DelimitadorStd=;", "A1;Tornillo M6"},
        {"SELECT Codigo, Descripcion FROM ART WHERE Codigo = 'A1'", "DelimitadorStd=", "A1|Tornillo M6"},
        {"SELECT Codigo FROM ART ORDER BY Codigo", "NoEliminarUltimoCRLF", "A1\r\nA2\r\n"},
        {"SELECT Codigo, Fecha FROM ART ORDER BY Codigo DESC", "", "A2|06/03/2024\r\nA1|05/03/2024 14:30:00"},
        {"SELECT Precio FROM ART WHERE Codigo = \"A1\"", "PuntoDecimal", "0,12"},
        {"SELECT Codigo FROM ART WHERE Notas = \"\" ORDER BY Codigo", "", "A2"},
    };
    for (const CasoResultado& c : casos)
        EXPECT_EQ(modulo->EjecutarSentenciaSQL(c.Sentencia, "Database", c.Opciones), QString::fromUtf8(c.Esperado))
            << c.Sentencia << " / " << c.Opciones;
    // Nearly all the cases run without Silenciosa, so an empty list also shows that none of them
    // failed on the way.
    EXPECT_TRUE(Mensajes().Shown.isEmpty());
}

TEST_F(ModuloDatosSQL, PrimeraPalabraDecideSiSeAbre)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    // The lower case "select" is not recognised as a query: it is executed without being opened
    // and answers "". The Query option forces the opening, and WITH is opened without help.
    EXPECT_EQ(modulo->EjecutarSentenciaSQL("select Codigo from ART order by Codigo", "", ""), "");
    EXPECT_EQ(modulo->EjecutarSentenciaSQL("select Codigo from ART order by Codigo", "", "Query"), "A1\r\nA2");
    EXPECT_EQ(modulo->EjecutarSentenciaSQL("WITH T AS (SELECT Codigo FROM ART) SELECT Codigo FROM T ORDER BY Codigo",
                                           "DatabaseAlt", ""),
              "A1\r\nA2");
    EXPECT_EQ(modulo->EjecutarSentenciaSQL("", "", ""), "");
}

TEST_F(ModuloDatosSQL, IgualNULLSoloEnConsultas)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    // In SQL a comparison with NULL is never true, so finding A2 shows that the service turned
    // "=NULL" into a null test, with or without blanks around the sign.
    EXPECT_EQ(modulo->EjecutarSentenciaSQL("SELECT Codigo FROM ART WHERE Notas=NULL", "", ""), "A2");
    EXPECT_EQ(modulo->EjecutarSentenciaSQL("SELECT Codigo FROM ART WHERE Notas = NULL", "", ""), "A2");
    // In an UPDATE the comparison goes as written and matches nothing.
    EXPECT_EQ(modulo->EjecutarSentenciaSQL("UPDATE ART SET Descripcion = 'x' WHERE Notas=NULL", "", ""), "");
    // The description is still the original one, so the UPDATE ran without touching the row.
    EXPECT_EQ(modulo->EjecutarSentenciaSQL("SELECT Descripcion FROM ART WHERE Codigo = 'A2'", "", ""), "Tuerca M6");
}

TEST_F(ModuloDatosSQL, ConexionesPorNombre)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    // PARAM is made just in GENERAL, through a connection of its own and with that connection's
    // column types. Reading its 'G' therefore proves which database a name led to.
    auto g = servidor.OpenDatabase("GENERAL");
    ASSERT_TRUE(g->Exec("CREATE TABLE PARAM (Clave " + g->Dialect().ColumnType(TColumnKind::Text, 20) + ")").Ok());
    ASSERT_TRUE(g->Exec("INSERT INTO PARAM VALUES ('G')").Ok());
    // The test lets go of its own connection before the module reaches the same database.
    g.reset();
    for (const char* nombre : {"DatabaseGeneral", "?GENERAL", "GENERAL"})
        EXPECT_EQ(modulo->EjecutarSentenciaSQL("SELECT Clave FROM PARAM", nombre, ""), "G") << nombre;
    // These names, the empty one included, lead to the company's database, where ART has its two
    // rows.
    for (const char* nombre : {"", "Database", "master", "?EMPRESA01"})
        EXPECT_EQ(modulo->EjecutarSentenciaSQL("SELECT COUNT(*) FROM ART", nombre, ""), "2") << nombre;
    // A table qualified with its database is reached from the company's connection too.
    // ExisteTabla follows the same rule: without the prefix PARAM is looked for in the company's
    // database and is not found.
    EXPECT_EQ(modulo->EjecutarSentenciaSQL("SELECT Clave FROM GENERAL.PARAM", "Database", ""), "G");
    EXPECT_TRUE(modulo->ExisteTabla("ART"));
    EXPECT_TRUE(modulo->ExisteTabla("GENERAL.PARAM"));
    EXPECT_FALSE(modulo->ExisteTabla("PARAM"));
    EXPECT_FALSE(modulo->ExisteTabla("NOEXISTE"));
}

TEST_F(ModuloDatosSQL, TablaInexistenteSeCreaYSeEjecutaOtraVez)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    // The first run fails because NUEVA is missing, the services are asked to create it and the
    // statement is run again. The row read back below proves the second run, since creating the
    // table alone would leave it empty.
    EXPECT_EQ(modulo->EjecutarSentenciaSQL("INSERT INTO NUEVA (Codigo, Nombre) VALUES (1, 'x')", "", ""), "");
    ASSERT_EQ(servicios->Peticiones.size(), 1);
    EXPECT_EQ(servicios->Peticiones[0].Tabla, "NUEVA");
    // The request names the database with a leading "?", the same form that the service accepts as
    // a connection name.
    EXPECT_EQ(servicios->Peticiones[0].Database, "?EMPRESA01");
    EXPECT_EQ(servicios->Peticiones[0].Empresa, 1);
    EXPECT_EQ(modulo->EjecutarSentenciaSQL("SELECT Codigo, Nombre FROM NUEVA", "", ""), "1|x");

    // A missing table of the general database is created there.
    EXPECT_EQ(modulo->EjecutarSentenciaSQL("SELECT COUNT(*) FROM GENERAL.OTRA", "", ""), "0");
    EXPECT_EQ(servicios->Peticiones.last().Database, "?GENERAL");

    // This option turns the creation off: the failure is returned at once and the number of
    // requests stays at 2.
    const QString r =
        modulo->EjecutarSentenciaSQL("INSERT INTO TERCERA (Codigo) VALUES (1)", "", "No Crear Tabla,Silenciosa");
    EXPECT_TRUE(r.startsWith(kFallaSQL)) << r.toStdString();
    EXPECT_EQ(servicios->Peticiones.size(), 2);
    EXPECT_FALSE(modulo->ExisteTabla("TERCERA"));
}

TEST_F(ModuloDatosSQL, TablaQueNoSePuedeCrearEsUnaFalla)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    // The test services can be told separately whether to create the table and what to answer.
    // Here they do neither, so the statement is not repeated and its failure is returned.
    servicios->CrearDeVerdad = false;
    servicios->RespuestaCreacion = false;
    const QString r = modulo->EjecutarSentenciaSQL("INSERT INTO NUEVA (Codigo) VALUES (1)", "", "Silenciosa");
    EXPECT_TRUE(r.startsWith(kFallaSQL)) << r.toStdString();
    EXPECT_EQ(servicios->Peticiones.size(), 1);

    // Created as far as the services say, still missing: the second run fails.
    servicios->RespuestaCreacion = true;
    // Believing the answer, the service runs the query again and fails for good. This path has its
    // own prefix, shows the statement first and then the error as type "E", and asks for the
    // program to end.
    const QString s = modulo->EjecutarSentenciaSQL("SELECT Codigo FROM NUEVA", "", "");
    EXPECT_TRUE(s.startsWith(kFallaLecturaSQL)) << s.toStdString();
    ASSERT_EQ(Mensajes().Shown.size(), 2);
    EXPECT_EQ(Mensajes().Shown[0].Texto, "La siguiente sentencia SQL es errónea:\r\nSELECT Codigo FROM NUEVA");
    EXPECT_EQ(Mensajes().Shown[1].Tipo, "E");
    EXPECT_EQ(Mensajes().Shown[1].Texto, s);
    EXPECT_TRUE(Mensajes().TerminacionSolicitada);
}

TEST_F(ModuloDatosSQL, FallaConAvisoOSilenciosa)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    // The table exists and the column does not, so the failure cannot be solved by creating
    // anything.
    const QString sql = "SELECT Nada FROM ART";
    const QString r = modulo->EjecutarSentenciaSQL(sql, "", "");
    EXPECT_TRUE(r.startsWith(kFallaSQL)) << r.toStdString();
    // Something must follow the prefix: the engine's reason has to reach the caller.
    EXPECT_GT(r.size(), kFallaSQL.size());
    // Two messages, in this order: the warning with the same text that is returned, then the
    // statement that caused it.
    ASSERT_EQ(Mensajes().Shown.size(), 2);
    EXPECT_EQ(Mensajes().Shown[0].Tipo, "A");
    EXPECT_EQ(Mensajes().Shown[0].Texto, r);
    EXPECT_EQ(Mensajes().Shown[1].Texto, "Hay un error en la siguiente Sentencia SQL: \r\n" + sql);
    // No transaction had been started, so there is none to mark. The same failure after
    // SetTransaccionIniciada(true), further down, does mark it.
    EXPECT_FALSE(servicios->TransaccionConErrores());

    Mensajes().ClearShown();
    // Silence affects what is shown, not what is returned: the caller gets the same text and has
    // to look at it to notice the failure.
    EXPECT_EQ(modulo->EjecutarSentenciaSQL(sql, "", "Silenciosa"), r);
    EXPECT_TRUE(Mensajes().Shown.isEmpty());

    // The process's silent grade collects the warning; the plain box still shows.
    Mensajes().SetGradoSilencioProceso("Silenciosa");
    servicios->SetTransaccionIniciada(true);
    modulo->EjecutarSentenciaSQL(sql, "", "");
    EXPECT_TRUE(Mensajes().MensajeProceso.contains(r));
    ASSERT_EQ(Mensajes().Shown.size(), 1);
    EXPECT_EQ(Mensajes().Shown[0].Tipo, "I");
    EXPECT_TRUE(servicios->TransaccionConErrores());
}

TEST_F(ModuloDatosSQL, EXECEjecutaUnaSolaVez)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    int llamadas = 0;
    QStringList recibidos;
    // The handler keeps references to llamadas and recibidos, which live in this test, so it has
    // to be unregistered below before they go out of scope.
    TModuloDatos::RegistrarProcedimientoSQL("spTalven_Prueba", [&](fw::db::TDbConnection& c, const QStringList& a) {
        ++llamadas;
        recibidos = a;
        TResultadoConsulta r;
        // The procedure's rows go through the same formatting as a query: 1.5 is written "1,5" and
        // 2.0 is written "2". The second row returns the name of the connection received, which
        // shows that an empty name means the company's database.
        r.Campos = {{"Nombre", TColumnKind::Text, 10}, {"Total", TColumnKind::Decimal, 12}};
        r.Filas = {{QString("T"), 1.5}, {c.LogicalDatabase(), 2.0}};
        return r;
    });
    EXPECT_EQ(modulo->EjecutarSentenciaSQL("EXEC spTalven_Prueba 'O''Brien', 7", "", ""), "T|1,5\r\nEMPRESA01|2");
    EXPECT_EQ(llamadas, 1);
    // Arguments arrive already split and unquoted, with the doubled quote reduced to one and the
    // blank after the comma removed.
    EXPECT_EQ(recibidos, QStringList({"O'Brien", "7"}));
    TModuloDatos::EliminarProcedimientoSQL("spTalven_Prueba");

    // Unknown to us, the statement goes to the engine, which refuses it once.
    const QString r = modulo->EjecutarSentenciaSQL("EXEC sp_desconocido ART", "", "Silenciosa");
    EXPECT_TRUE(r.startsWith(kFallaSQL));
    // A procedure that is not there must not be taken for a missing table, even with ART written
    // after it.
    EXPECT_TRUE(servicios->Peticiones.isEmpty());
}

TEST_F(ModuloDatosSQL, BufferEjecutaUnaVezCadaSentencia)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    QStringList buffer;
    const QString sql = "SELECT COUNT(*) FROM ART WHERE Codigo <> 'X'";
    // The first call runs the statement and keeps its answer. The list belongs to the caller, so
    // the answers last as long as that list does.
    EXPECT_EQ(modulo->EjecutarSentenciaSQLBuffer(sql, buffer, "Database", "BufferActivado"), "2");
    Ejecutar("INSERT INTO ART (Codigo) VALUES ('A3')");
    // The kept 2 comes back although the table now has three rows. The text must match exactly:
    // with one more blank at the end, the next call counts as another statement and gives 3.
    EXPECT_EQ(modulo->EjecutarSentenciaSQLBuffer(sql, buffer, "Database", "BufferActivado"), "2");
    EXPECT_EQ(modulo->EjecutarSentenciaSQLBuffer(sql + " ", buffer, "Database", "BufferActivado"), "3");
    // Without the switch or the word, the statement simply runs.
    EXPECT_EQ(modulo->EjecutarSentenciaSQLBuffer(sql, buffer, "Database", ""), "3");
    // This switch turns the buffer on for the calls that follow, without the word in their
    // options.
    modulo->BufferActivado = true;
    EXPECT_EQ(modulo->EjecutarSentenciaSQLBuffer("SELECT Codigo, Descripcion FROM ART WHERE Descripcion = 'x' OR "
                                                 "Codigo IN ('A1', 'A2') ORDER BY Codigo",
                                                 buffer, "Database", ""),
              "A1|Tornillo M6\r\nA2|Tuerca M6");
    EXPECT_EQ(modulo->EjecutarSentenciaSQLBuffer("DELETE FROM ART WHERE Codigo = 'A3'", buffer, "Database", ""), "");
    // Four entries: the count, the same count with its final blank, the SELECT and the DELETE. The
    // call made without the word or the switch left none.
    ASSERT_EQ(buffer.size(), 4);
    // An entry is the connection name and the statement joined together, then "=" and the answer.
    EXPECT_EQ(buffer[0], "DatabaseSELECT COUNT(*) FROM ART WHERE Codigo <> 'X'=2");
    // Since "=" separates the statement from its answer, those inside the statement are kept as
    // $IGUAL$, and the line breaks of the answer as $CRLF$. Reading an entry has to undo both.
    EXPECT_EQ(buffer[2], "DatabaseSELECT Codigo, Descripcion FROM ART WHERE Descripcion $IGUAL$ 'x' OR Codigo IN "
                         "('A1', 'A2') ORDER BY Codigo=A1|Tornillo M6$CRLF$A2|Tuerca M6");
    // An empty answer is kept as a word, so that it can be told from an entry without a value. The
    // repeated DELETE below must give "" again and not this word.
    EXPECT_EQ(buffer[3], "DatabaseDELETE FROM ART WHERE Codigo $IGUAL$ 'A3'=Conjunto_Vacio");
    EXPECT_EQ(modulo->EjecutarSentenciaSQLBuffer("DELETE FROM ART WHERE Codigo = 'A3'", buffer, "Database", ""), "");
    EXPECT_EQ(modulo->EjecutarSentenciaSQL("SELECT COUNT(*) FROM ART", "", ""), "2");
}

TEST_F(ModuloDatosSQL, ConexionDelLlamador)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    const QString sql = "SELECT Codigo, Notas, rowguid FROM ART WHERE Codigo = 'A1'";
    // On the caller's connection the last rowguid is written in full, "g-1", while the forwarding
    // form below leaves its place empty.
    EXPECT_EQ(modulo->EjecutarSentenciaADOSQL(&Empresa(), sql, "", "DelimitadorCRLFMemo=·"), "A1|línea 1·línea 2|g-1");
    EXPECT_EQ(modulo->EjecutarSentenciaADOSQL(servicios->Database(), "SELECT Codigo FROM ART ORDER BY Codigo", "",
                                              "NoEliminarUltimoCRLF"),
              "A1\r\nA2\r\n");
    // The cast chooses the overload that takes a connection. With a null one the database is found
    // by the name that follows, and the "=NULL" rule still applies.
    EXPECT_EQ(modulo->EjecutarSentenciaADOSQL(static_cast<fw::db::TDbConnection*>(nullptr),
                                              "SELECT Codigo FROM ART WHERE Notas=NULL", "?EMPRESA01",
                                              "ServerName=otro"),
              "A2");
    // The forwarding form is the statement service itself.
    EXPECT_EQ(modulo->EjecutarSentenciaADOSQL(sql, "", "rowguidOFF"), "A1|línea 1 línea 2|");
    // NADA does not exist, but on a connection supplied by the caller no creation is requested:
    // the failure is returned directly.
    const QString r = modulo->EjecutarSentenciaADOSQL(&Empresa(), "UPDATE NADA SET X = 1", "", "Silenciosa");
    EXPECT_TRUE(r.startsWith(kFallaSQL));
    EXPECT_TRUE(servicios->Peticiones.isEmpty());
    EXPECT_TRUE(Mensajes().Shown.isEmpty());
}

// Needs no database. The tables come in order of appearance, written as in the statement and with
// their database prefix, and a repeated one is listed once. A FROM inside a quoted text names
// nothing, so FALSA is left out. This order and spelling matter to the code that looks for the
// missing table.
TEST(TablasSentenciaSQL, LasTablasQueNombraUnaSentencia)
{
    const struct {
        const char* Sentencia;
        QStringList Tablas;
    } casos[] = {
        {"SELECT A.Codigo FROM ART A JOIN GENERAL.PARAM P ON P.Clave = A.Codigo", {"ART", "GENERAL.PARAM"}},
        {"select codigo from art where x in (select y from otra)", {"art", "otra"}},
        {"INSERT INTO NUEVA (Codigo, Nombre) SELECT Codigo, Nombre FROM ART", {"NUEVA", "ART"}},
        {"UPDATE ART SET Notas = 'FROM FALSA' WHERE Codigo = 'A1'", {"ART"}},
        {"DELETE FROM ART WHERE Codigo IN (SELECT Codigo FROM ART)", {"ART"}},
        // A FROM inside a function's parentheses names no table.
        {"SELECT EXTRACT(YEAR FROM Fecha), TRIM(' ' FROM Descripcion) FROM ART", {"ART"}},
        {"SELECT 1", {}},
    };
    for (const auto& c : casos)
        EXPECT_EQ(TablasSentenciaSQL(QString::fromUtf8(c.Sentencia)), c.Tablas) << c.Sentencia;
}

TEST_F(ModuloDatosSQL, OtraFallaSobreUnaTablaQueExisteNoLaCrea)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    // Statements that fail on a table that is there (a syntax error, a
    // column that is not there): none is taken for a missing table, nothing
    // is created and the rows stay.
    const char* sentencias[] = {
        "SELEC Codigo FROM ART",
        "SELECT Nada FROM ART",
        "select nada from art",
        "UPDATE ART SET Nada = 1",
        "INSERT INTO ART (Nada) VALUES (1)",
        "SELECT EXTRACT(YEAR FROM Nada), Nada FROM ART",
    };
    for (const char* s : sentencias) {
        const QString r = modulo->EjecutarSentenciaSQL(QString::fromUtf8(s), "", "Silenciosa");
        EXPECT_TRUE(r.startsWith(kFallaSQL)) << s << " -- " << r.toStdString();
    }
    // Checked after the whole loop: one request from any of the six statements would show here.
    EXPECT_TRUE(servicios->Peticiones.isEmpty());
    EXPECT_EQ(modulo->EjecutarSentenciaSQL("SELECT COUNT(*) FROM ART", "", ""), "2");

    // The table that is not there is made, however the statement is written.
    EXPECT_EQ(modulo->EjecutarSentenciaSQL("select codigo from nueva", "", ""), "");
    ASSERT_EQ(servicios->Peticiones.size(), 1);
    // Compared in upper case because the statement wrote the name in lower case and the request
    // may carry it that way.
    EXPECT_EQ(servicios->Peticiones[0].Tabla.toUpper(), "NUEVA");
}
