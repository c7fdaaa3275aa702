// Analysis groups on the engine of the run: the categories of the profiles,
// the range dialog and its saved choices, the ranges as SQL and in memory,
// the groups of a record, their choice and assignment in one transaction,
// and the group-account test.
#include "data/ConfiguracionPrograma.h"
#include "data/TModuloDatos.h"
#include "tests/data/TablasPrueba.h"
#include "tests/fixtures/PuertaPantallasPrueba.h"

#include <QFile>
#include <QTemporaryDir>

using fw::db::TColumnKind;

namespace {

// Profiles with their categories in order, stored in PARAGENE by SetUp(). The awkward cases are
// built in: FAM belongs to three profiles and comes second in Cliente, Articulo and Proveedor have
// identical lists, and the category of Agente contains a quote. Candidato has no line, so tests
// use it as the unknown profile.
const QString kPerfiles = "Articulo=FAM,SUBFAM,MARCA\r\nCliente=ZONA,FAM\r\nPersonal=TURNO\r\nEquipo=UBIC\r\n"
                          "Proveedor=FAM,SUBFAM,MARCA\r\nAgente=L'A\r\nProceso=SECC";

// Builds the tables that the group methods of modulo read and write, on top of the company
// database of TablasPrueba. Dialogs are answered by handlers that a test sets on the screen gate,
// and messages are collected in Mensajes(), so a test can check what the user would have seen.
// Expected rows are read straight from the tables, not through the methods under test.
class GruposAnalisisTest : public TablasPrueba {
protected:
    void SetUp() override
    {
        TablasPrueba::SetUp();
        // The base SetUp() returns here even when it could not prepare the database, so this must
        // stop before the first statement runs.
        if (!preparado)
            return;
        const QString texto = Tipo(TColumnKind::Text, 40);
        Ejecutar("CREATE TABLE PARAGENE (IdRegistro " + Tipo(TColumnKind::SmallInt) + " NOT NULL, PerfilesCategoriasGA "
                 + Tipo(TColumnKind::Memo) + ", CONSTRAINT PARAGENE_Clave1 PRIMARY KEY (IdRegistro))");
        Ejecutar("INSERT INTO PARAGENE VALUES (1, ?)", {kPerfiles});
        Ejecutar("CREATE TABLE GRANALIS (Codigo " + texto + " NOT NULL, CategoriaGrupo " + texto + ", Descripcion "
                 + texto + ", CONSTRAINT GRANALIS_Clave1 PRIMARY KEY (Codigo))");
        // The key spans all three columns: a record may have many groups but each one only once.
        // The test of replaced groups relies on this to make a write fail.
        Ejecutar("CREATE TABLE GRANTAB (NombreTabla " + texto + " NOT NULL, ClaveTabla " + texto
                 + " NOT NULL, GrupoAnalisis " + texto
                 + " NOT NULL, CONSTRAINT GRANTAB_Clave1 PRIMARY KEY (NombreTabla, ClaveTabla, GrupoAnalisis))");
        Ejecutar("CREATE TABLE EQUIPO (CodigoEquipo " + texto + " NOT NULL, Descripcion " + texto
                 + ", CONSTRAINT EQUIPO_Clave1 PRIMARY KEY (CodigoEquipo))");
        for (const char* e : {"E1", "E2", "E3"})
            Ejecutar("INSERT INTO EQUIPO VALUES (?, ?)", {QString(e), QString(e)});
        // FB is inserted before FA, so a result that lists FA first owes its order to the query
        // and not to the insertion.
        for (const auto& g :
             {QStringList{"U1", "UBIC", "Nave 1"}, QStringList{"U2", "UBIC", "Nave 2"},
              QStringList{"U3", "UBIC", "Nave 3"}, QStringList{"FB", "FAM", "Familia B"},
              QStringList{"FA", "FAM", "Familia A"}, QStringList{"M1", "MARCA", "Marca 1"},
              QStringList{"S1", "SECC", "Uno"}, QStringList{"S2", "SECC", "Dos"}, QStringList{"S3", "SECC", "Tres"}})
            Ejecutar("INSERT INTO GRANALIS VALUES (?, ?, ?)", {g[0], g[1], g[2]});
        // E1 has U1 and E2 has U3, while E3 stays without a group; the range tests below depend on
        // all three situations.
        Asignar("EQUIPO", "E1", "U1");
        Asignar("EQUIPO", "E2", "U3");
        Asignar("ARTICULO", "A1", "FB");
        Asignar("ARTICULO", "A1", "FA");
        Asignar("ARTICULO", "A1", "M1");
        Asignar("PROCESO", "P1", "S1");
    }
    // The screen gate and the configuration outlive a single test, so both are put back before the
    // base closes down; otherwise a handler or a working folder would leak into the next test.
    void TearDown() override
    {
        InstalarPuertaPantallas(nullptr);
        ConfiguracionPrograma().Restablecer();
        TablasPrueba::TearDown();
    }
    void Asignar(const QString& Tabla, const QString& Clave, const QString& Grupo)
    {
        Ejecutar("INSERT INTO GRANTAB VALUES (?, ?, ?)", {Tabla, Clave, Grupo});
    }
    QStringList Grupos(const QString& Tabla, const QString& Clave)
    {
        QStringList r;
        auto q = Empresa().Select("SELECT GrupoAnalisis FROM GRANTAB WHERE NombreTabla = ? AND ClaveTabla = ? ORDER BY "
                                  "GrupoAnalisis",
                                  {Tabla, Clave});
        while (q && q->next())
            r << q->value(0).toString();
        return r;
    }
    // Texts of the messages shown so far; a test that checks a second round has to call
    // ClearShown() first.
    QStringList Avisos()
    {
        QStringList r;
        for (const auto& m : Mensajes().Shown)
            r << m.Texto;
        return r;
    }
};

TEST_F(GruposAnalisisTest, ProfilesGiveTheirCategoriesTablesAndKeyFields)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    // The calls run while this table is being built, and the loop only compares. Blocks are sorted
    // by profile list as a whole: "Cliente,Articulo" gives the FAM, SUBFAM, MARCA block before
    // ZONA, FAM. Only a block that repeats entirely is dropped, which is why FAM appears twice
    // there but once for "Articulo,Proveedor". A profile without a table of its own answers its
    // name in capitals.
    const struct {
        const char* Caso;
        QString Obtenido;
        const char* Esperado;
    } casos[] = {
        {"first category", modulo->CategoriaGrupoPorDefecto("Articulo"), "FAM"},
        {"no profile line", modulo->CategoriaGrupoPorDefecto("Candidato"), ""},
        {"filter", modulo->FiltroGrupoAnalisis("Articulo"),
         "(CategoriaGrupo = 'FAM') OR (CategoriaGrupo = 'SUBFAM') OR (CategoriaGrupo = 'MARCA')"},
        {"filter quotes a quote", modulo->FiltroGrupoAnalisis("Agente"), "(CategoriaGrupo = 'L''A')"},
        {"filter of nothing", modulo->FiltroGrupoAnalisis("Candidato"), "(CategoriaGrupo = '')"},
        {"one profile in its order", modulo->ListaCategoriasGAPerfil("Articulo"), "FAM\r\nSUBFAM\r\nMARCA\r\n"},
        {"blocks sorted", modulo->ListaCategoriasGAPerfil("Cliente,Articulo"),
         "FAM\r\nSUBFAM\r\nMARCA\r\nZONA\r\nFAM\r\n"},
        {"a repeated block once", modulo->ListaCategoriasGAPerfil("Articulo,Proveedor"), "FAM\r\nSUBFAM\r\nMARCA\r\n"},
        {"read up to an empty profile", modulo->ListaCategoriasGAPerfil("Equipo,,Articulo"), "UBIC\r\n"},
        {"profiles of a category", modulo->PerfilDeCategoria("FAM"), "Articulo,Cliente,Proveedor,"},
        {"tables of a category", modulo->TablaDeCategoria("FAM"), "ARTICULO,CLIENTE,PROVEEDR,"},
        {"key of a category", modulo->CampoClaveDeCategoria("FAM"), "Codigo"},
        {"key of staff", modulo->CampoClaveDeCategoria("TURNO"), "CodigoOperario"},
        {"key of equipment", modulo->CampoClaveDeCategoria("UBIC"), "CodigoEquipo"},
        {"an unknown profile's table", modulo->TablaDeCategoria("L'A"), "AGENTE,"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(c.Obtenido, QString::fromUtf8(c.Esperado)) << c.Caso;
}

TEST_F(GruposAnalisisTest, TheRangeDialogRefusesAReversedRangeAndAnswersTheBoundedRows)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    QStringList parametros, datos;
    // The first answer has FAM reversed, from B to A, and the second corrects it, so the dialog
    // must open exactly twice; a third opening would find the list empty.
    QStringList respuestas{"FAM|B|A\r\nSUBFAM||\r\nMARCA|M1|M2", "FAM|A|B\r\nSUBFAM||\r\nMARCA|M1|M2"};
    PuertaPantallasPrueba().OnMantenimientoLista = [&](const QString& P, const QString& D) {
        parametros << P;
        datos << D;
        return respuestas.takeFirst();
    };
    // Of the ranges passed in, MARCA belongs to Articulo and fills its row, while OTRA is not one
    // of its categories and disappears.
    const QString r = modulo->SeleccionGruposAnalisis("Articulo", "MARCA|X|Y\r\nOTRA|1|2", "");
    // SUBFAM came back with both bounds empty, so it is left out of the result.
    EXPECT_EQ(r, "FAM|A|B\r\nMARCA|M1|M2");
    EXPECT_EQ(TModuloDatos::UltimaSeleccionGruposAnalisis(), r);
    ASSERT_EQ(datos.size(), 2);
    EXPECT_EQ(datos[0], "FAM\r\nSUBFAM\r\nMARCA|X|Y");
    // The second opening shows the rows as the user left them, not the initial ones, so nothing
    // typed is lost after the warning.
    EXPECT_EQ(datos[1], "FAM|B|A\r\nSUBFAM||\r\nMARCA|M1|M2");
    EXPECT_EQ(parametros[0], "Titulo=Selección de Rangos de Grupos de Análisis\r\nNumeroCampos=3\r\n"
                             "DefinicionCampos=Categoria,ftString,30,ReadOnly;ValorDesde,ftString,12,,ValorHasta->"
                             "Copiar,,GRANALIS;ValorHasta,ftString,12,,,,GRANALIS;\r\n");
    EXPECT_EQ(Avisos(), QStringList{"¡El valor Desde es mayor que el valor Hasta en la categoría FAM"});

    // Cancelled, the dialog answers the rows it was given.
    PuertaPantallasPrueba().OnMantenimientoLista = nullptr;
    EXPECT_EQ(modulo->SeleccionGruposAnalisis("Equipo", "UBIC|U1|U2", ""), "UBIC|U1|U2");
    // Given back unchanged, a reversed range is dropped rather than asked
    // for again and again.
    Mensajes().ClearShown();
    // FAM runs from B to A and is dropped after one warning; MARCA has equal bounds, which is a
    // valid range.
    EXPECT_EQ(modulo->SeleccionGruposAnalisis("Articulo", "FAM|B|A\r\nMARCA|M1|M1", ""), "MARCA|M1|M1");
    EXPECT_EQ(Avisos(), QStringList{"¡El valor Desde es mayor que el valor Hasta en la categoría FAM"});
}

TEST_F(GruposAnalisisTest, SavedRangeChoicesLiveInTheWorkingFolder)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    QTemporaryDir carpeta;
    ASSERT_TRUE(carpeta.isValid());
    // Has to come before the first call, since the files are looked up in the configured folder;
    // the temporary one keeps the test away from real choices.
    ConfiguracionPrograma().SetDirectorioTrabajo(carpeta.path());
    const QString estandar = carpeta.filePath("RANGOSTD.TXT");
    const QString etiquetas = carpeta.filePath("ETIQRECE.TXT");

    EXPECT_EQ(modulo->GestionSeleccionRangos("Listado", "Leer", ""), "");
    EXPECT_FALSE(QFile::exists(estandar)) << "reading never writes";
    // Adding answers the whole file after the change, with a line break after each range, so the
    // second call returns both lines.
    EXPECT_EQ(modulo->GestionSeleccionRangos("Listado", "Agregar", "FAM|A|B"), "FAM|A|B\r\n");
    EXPECT_EQ(modulo->GestionSeleccionRangos("Listado", "Agregar", "MARCA||M1"), "FAM|A|B\r\nMARCA||M1\r\n");
    // "Otro" reads what "Listado" wrote: the two share RANGOSTD.TXT, and the name alone does not
    // separate them. "Etiqueta Recepcion" has a file of its own and starts empty.
    EXPECT_EQ(modulo->GestionSeleccionRangos("Otro", "Leer", ""), "FAM|A|B\r\nMARCA||M1\r\n");
    EXPECT_EQ(modulo->GestionSeleccionRangos("Etiqueta Recepcion", "Agregar", "UBIC|U1|U1"), "UBIC|U1|U1\r\n");
    EXPECT_TRUE(QFile::exists(etiquetas));

    // The editor starts from the file and writes back what it answers.
    QString dados;
    PuertaPantallasPrueba().OnMantenimientoLista = [&](const QString&, const QString& D) {
        dados = D;
        return QStringLiteral("FAM|C|D");
    };
    // The answer replaces the file instead of being added to it, so both earlier ranges are gone.
    // The editor receives the text without the final line break, and the saved text has it again.
    EXPECT_EQ(modulo->MantenimientoSeleccionRangos("Listado", "Titulo=Rangos", ""), "FAM|C|D\r\n");
    EXPECT_EQ(dados, "FAM|A|B\r\nMARCA||M1");
    EXPECT_EQ(modulo->GestionSeleccionRangos("Listado", "Leer", ""), "FAM|C|D\r\n");
    EXPECT_EQ(modulo->GestionSeleccionRangos("Listado", "Inicializar", ""), "");
    EXPECT_EQ(modulo->GestionSeleccionRangos("Listado", "Leer", ""), "");
}

TEST_F(GruposAnalisisTest, RangesBecomeJoinsAndAConditionThatSelectTheRecords)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    QString join, where;
    modulo->AsignaCondicionesSQLGA("UBIC|U1|U1", "EQUIPO=E.CodigoEquipo", join, where);
    // The text is compared to the last space. Aliases carry the number of the range, 0 here, and
    // the record's key comes from the caller's list: EQUIPO=E.CodigoEquipo ties the join to E.
    EXPECT_EQ(join,
              "  JOIN EQUIPO TAB0     ON E.CodigoEquipo =  TAB0.CodigoEquipo"
              " JOIN GRANTAB GRT0     ON GRT0.NombreTabla = 'EQUIPO'     AND GRT0.ClaveTabla = TAB0.CodigoEquipo"
              " JOIN GRANALIS GRA0     ON GRT0.GrupoAnalisis = GRA0.Codigo      AND GRA0.CategoriaGrupo = 'UBIC' ");
    // Equal bounds become a single equality instead of two comparisons.
    EXPECT_EQ(where, " ( (GRA0.Codigo = 'U1')) ");

    // E3 has no group, so the joins leave it out of every result, even with an open lower bound.
    // FAM|| has no bounds and adds no condition. Two ranges of one category must both hold: U1 to
    // U3 admits E1 and E2, and U3 to U3 then leaves E2. The bound with a quote stays a plain value
    // that sorts after U1, so only E2 is in range.
    const struct {
        const char* Rangos;
        QStringList Equipos;
    } casos[] = {
        {"UBIC|U1|U2", {"E1"}},
        {"UBIC|U2|U3", {"E2"}},
        {"UBIC||U3\r\nFAM||", {"E1", "E2"}},
        {"UBIC|U1|U3\r\nUBIC|U3|U3", {"E2"}},
        {"UBIC|U1'); DELETE FROM EQUIPO; --|U3", {"E2"}},
    };
    for (const auto& c : casos) {
        modulo->AsignaCondicionesSQLGA(QString::fromUtf8(c.Rangos), "EQUIPO=E.CodigoEquipo", join, where);
        EXPECT_EQ(Filas("SELECT E.CodigoEquipo FROM EQUIPO E " + join + " WHERE " + where + " ORDER BY E.CodigoEquipo"),
                  c.Equipos)
            << c.Rangos;
    }
    // The three rows are still there, so the DELETE inside the bound was compared as text and not
    // run.
    EXPECT_EQ(Filas("SELECT COUNT(*) FROM EQUIPO"), QStringList{"3"});

    // Tables the caller does not list, and no ranges, set nothing.
    modulo->AsignaCondicionesSQLGA("FAM|A|B", "EQUIPO=E.CodigoEquipo", join, where);
    // Both strings still held the text of the previous case, so finding them empty shows that the
    // method clears them and does not merely leave them alone.
    EXPECT_TRUE(join.isEmpty() && where.isEmpty());
    modulo->AsignaCondicionesSQLGA("UBIC||", "EQUIPO=E.CodigoEquipo", join, where);
    EXPECT_TRUE(join.isEmpty() && where.isEmpty());
}

TEST_F(GruposAnalisisTest, ARecordPassesTheRangesOfItsProfile)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    // Unlike the joins above, this test lets a record without a group pass when the range has no
    // lower bound: E3 passes UBIC||U3 but not UBIC|U1|U3. No ranges at all, or a category foreign
    // to the table's profile, also let it pass. The dbo. prefix is ignored when the table is
    // looked up.
    const struct {
        const char* Tabla;
        const char* Clave;
        const char* Rangos;
        const char* Origen;
        bool Cumple;
    } casos[] = {
        {"EQUIPO", "E1", "", "", true},
        {"EQUIPO", "E1", "UBIC|U1|U2", "", true},
        {"EQUIPO", "E1", "UBIC|U2|U3", "", false},
        {"EQUIPO", "E3", "UBIC||U3", "", true}, // no group of the category, no lower bound
        {"EQUIPO", "E3", "UBIC|U1|U3", "", false},
        {"EQUIPO", "E1", "FAM|X|Y", "", true}, // not a category of equipment
        {"dbo.ARTICULO", "A1", "FAM|FA|FA", "", true},
        {"ARTICULO", "A1", "FA|X|Y", "", false}, // FA is read inside FAM,SUBFAM,MARCA
        {"ARTICULO", "A1", "MARCA|M2|M3", "", false},
        {"EQUIPO", "E1", "UBIC|U2|", "Filtro", true}, // an empty upper bound is not tested
        {"EQUIPO", "E3", "UBIC||U1", "Filtro", true},
        {"EQUIPO", "E2", "UBIC||U1", "Filtro", false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(modulo->CumpleCondicionesRangoGA(c.Tabla, c.Clave, c.Rangos, c.Origen), c.Cumple)
            << c.Clave << " " << c.Rangos << " " << c.Origen;
}

TEST_F(GruposAnalisisTest, TheGroupsOfARecord)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    // A1 has both FA and FB in FAM; a single category answers only the first by code.
    EXPECT_EQ(modulo->GrupoAnalisisDelDato("ARTICULO", "FAM", "A1", ""), "FA");
    // "Todas" joins the codes of all categories with commas. Verbose gives one line for each
    // group, as category, code and description, ordered by category and then by code.
    EXPECT_EQ(modulo->GrupoAnalisisDelDato("dbo.ARTICULO", "Todas", "A1", ""), "FA,FB,M1");
    EXPECT_EQ(modulo->GrupoAnalisisDelDato("ARTICULO", "Todas", "A1", "Verbose"),
              "FAM|FA|Familia A\r\nFAM|FB|Familia B\r\nMARCA|M1|Marca 1");
    EXPECT_EQ(modulo->GrupoAnalisisDelDato("ARTICULO", "UBIC", "A1", ""), "");
    // The quotes belong to the key, so no record matches; pasted into the statement as they are,
    // they would match A1.
    EXPECT_EQ(modulo->GrupoAnalisisDelDato("ARTICULO", "FAM", "A1' OR '1'='1", ""), "");
}

TEST_F(GruposAnalisisTest, ChosenGroupsReplaceTheRecordsOnesAllOrNothing)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    QString parametros, opciones;
    // The handler captures this by reference, so assigning it below changes what the next dialog
    // answers.
    QString respuesta = "Cancelar";
    PuertaPantallasPrueba().OnSeleccionOpciones = [&](const QString& P, const QString& D) {
        parametros = P;
        opciones = D;
        return respuesta;
    };
    EXPECT_EQ(modulo->SeleccionarYAsignarGruposAnalisis("PROCESO", "P1", ""), "");
    EXPECT_EQ(parametros, "Titulo=Seleccione los Grupos de Análisis\r\nFormato=0,0,300,0\r\nModo=Multiple\r\n"
                          "Opciones=AccionCancelarON\r\n");
    // Only the categories of the Proceso profile are offered, and the * marks the group that the
    // record already has. The answers below repeat the option texts, from which the codes are
    // taken.
    EXPECT_EQ(opciones, "*SECC - S1 - Uno\r\nSECC - S2 - Dos\r\nSECC - S3 - Tres");
    // Cancelling returns an empty text and writes nothing, so S1 is still assigned.
    EXPECT_EQ(Grupos("PROCESO", "P1"), QStringList{"S1"});

    respuesta = "SECC - S2 - Dos\r\nSECC - S3 - Tres";
    // The chosen groups replace the old ones instead of joining them: S1 goes because it was not
    // chosen again.
    EXPECT_EQ(modulo->SeleccionarYAsignarGruposAnalisis("PROCESO", "P1", ""), "S2,S3");
    EXPECT_EQ(Grupos("PROCESO", "P1"), (QStringList{"S2", "S3"}));

    // A group that cannot be written leaves the old ones in place.
    Mensajes().PresetAnswers({});
    // The same group twice breaks the key of GRANTAB on the second insert, when the first one has
    // already been made. Finding S2 and S3 afterwards shows that the whole change was undone,
    // including the removal of the old groups.
    respuesta = "SECC - S1 - Uno\r\nSECC - S1 - Uno";
    EXPECT_EQ(modulo->SeleccionarYAsignarGruposAnalisis("PROCESO", "P1", ""), "");
    EXPECT_EQ(Grupos("PROCESO", "P1"), (QStringList{"S2", "S3"}));
}

// Compares the length of the account with DigitosCuentas in row 1 of PARACONT, which this test
// creates because the fixture does not. With 8 digits, 4300 is a group and 43000001 is a full
// account. Without the row no length is known and the answer is false.
TEST_F(GruposAnalisisTest, AnAccountShorterThanTheAccountLengthIsAGroup)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    Ejecutar("CREATE TABLE PARACONT (IdRegistro " + Tipo(TColumnKind::Integer) + " NOT NULL, DigitosCuentas "
             + Tipo(TColumnKind::Integer) + ", CONSTRAINT PARACONT_Clave1 PRIMARY KEY (IdRegistro))");
    EXPECT_FALSE(modulo->EsGrupo("4300")) << "no row 1";
    Ejecutar("INSERT INTO PARACONT VALUES (1, 8)");
    EXPECT_TRUE(modulo->EsGrupo("4300"));
    EXPECT_FALSE(modulo->EsGrupo("43000001"));
}

} // namespace
