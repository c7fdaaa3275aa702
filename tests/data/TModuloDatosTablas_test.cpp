// The central data module's services on keyed tables: index names from
// suffixes, the switch to another index, and the work tables that program
// runs share side by side (rows marked with IdSesion).
#include "data/TModuloDatos.h"
#include "data/TZRBTable.h"
#include "tests/data/ContextoDatosPrueba.h"

using fw::db::TColumnKind;

// Runs the data module's table services against real tables and checks both the returned names and
// the rows seen afterwards. The fixture creates a small table whose primary key and second index
// give different row orders, so a change of index shows in the rows read back. Tests open tables
// through one helper and walk them with another, then call the module on the open table. The work
// table test also queries the database directly, because rows hidden from a table object may still
// be stored.
class ModuloDatosTablas : public ModuloDatosPrueba {
protected:
    void SetUp() override
    {
        ModuloDatosPrueba::SetUp();
        // If the base fixture is not prepared, no table is created, so each test makes its engine
        // check before touching one.
        if (!preparado)
            return;
        Ejecutar("CREATE TABLE ARTICULO (Codigo " + Tipo(TColumnKind::Integer) + " NOT NULL, Nombre "
                 + Tipo(TColumnKind::Text, 20) + ", CONSTRAINT ARTICULO_Clave1 PRIMARY KEY (Codigo))");
        Ejecutar("CREATE INDEX ARTICULO_Clave2 ON ARTICULO (Nombre)");
        // By code the rows run 1, 2, 3; by name they run 2, 3, 1 (Arandela, Perno, Tuerca), so the
        // two indexes cannot be confused.
        for (const auto& [codigo, nombre] : {std::pair{1, "Tuerca"}, std::pair{2, "Arandela"}, std::pair{3, "Perno"}})
            Ejecutar("INSERT INTO ARTICULO (Codigo, Nombre) VALUES (?, ?)", {codigo, nombre});
    }
    std::unique_ptr<TZRBTable> Abrir(const QString& nombre)
    {
        auto t = std::make_unique<TZRBTable>();
        t->SetConnection(servicios->Database());
        t->SetTableName(nombre);
        t->Open();
        return t;
    }
    // Moves the table's own cursor, so values come in its current index order and the table is
    // left at its end.
    QStringList Valores(TZRBTable& t, const QString& campo)
    {
        QStringList r;
        for (t.First(); !t.Eof(); t.Next())
            r << t.FieldByName(campo)->AsString();
        return r;
    }
};

TEST_F(ModuloDatosTablas, IndexNameRealDeUnaTabla)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    // The owner prefix must not reach the index name: "dbo.ARTICULO" still gives ARTICULO_Clave1.
    auto t = Abrir("dbo.ARTICULO");
    EXPECT_EQ(modulo->IndexNameReal(t.get(), ""), QStringLiteral("ARTICULO_Clave1"));
    EXPECT_EQ(modulo->IndexNameReal(t.get(), "<Primary>"), QStringLiteral("ARTICULO_Clave1"));
    EXPECT_EQ(modulo->IndexNameReal(t.get(), "Clave2"), QStringLiteral("ARTICULO_Clave2"));
    // A closed table is named by its name alone.
    TZRBTable cerrada;
    cerrada.SetTableName("EMPRESA01.dbo.PEDIDO");
    EXPECT_EQ(modulo->IndexNameReal(&cerrada, "Clave3"), QStringLiteral("PEDIDO_Clave3"));

    // An open table without any index keeps the suffix as it is.
    Ejecutar("CREATE TABLE SUELTA (Numero " + Tipo(TColumnKind::Integer) + ")");
    auto suelta = Abrir("SUELTA");
    EXPECT_EQ(modulo->IndexNameReal(suelta.get(), "Clave2"), QStringLiteral("Clave2"));
}

TEST_F(ModuloDatosTablas, CambiarIndiceTablaCambiaElOrdenOLoConservaSiLaTablaLoRechaza)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    auto t = Abrir("ARTICULO");
    ASSERT_EQ(Valores(*t, "Codigo"), QStringList({"1", "2", "3"}));

    EXPECT_TRUE(modulo->CambiarIndiceTabla(t.get(), "Clave2"));
    EXPECT_EQ(t->IndexName(), QStringLiteral("ARTICULO_Clave2"));
    EXPECT_EQ(Valores(*t, "Nombre"), QStringList({"Arandela", "Perno", "Tuerca"}));
    // Already on it: true, nothing touched.
    EXPECT_TRUE(modulo->CambiarIndiceTabla(t.get(), "Clave2"));

    // An index the table does not have: false, the order stays.
    EXPECT_FALSE(modulo->CambiarIndiceTabla(t.get(), "Clave9"));
    // Name and row order are both checked, since a refused switch could disturb either one.
    EXPECT_EQ(t->IndexName(), QStringLiteral("ARTICULO_Clave2"));
    EXPECT_EQ(Valores(*t, "Nombre"), QStringList({"Arandela", "Perno", "Tuerca"}));

    EXPECT_TRUE(modulo->CambiarIndiceTabla(t.get(), "<Primary>"));
    EXPECT_EQ(Valores(*t, "Codigo"), QStringList({"1", "2", "3"}));
    EXPECT_FALSE(modulo->CambiarIndiceTabla(nullptr, "Clave2"));
}

TEST_F(ModuloDatosTablas, InicializarDatosTemporalesBorraLasFilasDeLaEjecucionYMuestraSoloLasSuyas)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    Ejecutar("CREATE TABLE TRABAJO (IdSesion " + Tipo(TColumnKind::Integer) + " NOT NULL, Linea "
             + Tipo(TColumnKind::Integer) + " NOT NULL, Texto " + Tipo(TColumnKind::Text, 20)
             + ", CONSTRAINT TRABAJO_Clave1 PRIMARY KEY (IdSesion, Linea))");
    // Session 52 sits between 51 and 53, so deleting too much on either side would show.
    for (const auto& [sesion, linea] : {std::pair{51, 1}, std::pair{51, 2}, std::pair{52, 1}, std::pair{53, 1}})
        Ejecutar("INSERT INTO TRABAJO (IdSesion, Linea, Texto) VALUES (?, ?, 'x')", {sesion, linea});
    // Must be set before the call below, which clears the rows carrying this number.
    servicios->SetNumeroProcesoServidor(52);
    auto t = Abrir("TRABAJO");
    // Opening alone does not filter: rows of all three sessions are visible here.
    ASSERT_EQ(t->RecordCount(), 4);

    modulo->InicializarDatosTemporales(t.get());

    EXPECT_TRUE(t->Active());
    EXPECT_EQ(t->RecordCount(), 0);
    EXPECT_TRUE(t->Eof());
    // An empty table object could mean deleted or merely filtered rows; this shows that (52, 1) is
    // gone and the other three remain.
    EXPECT_EQ(modulo->EjecutarSentenciaSQL("SELECT IdSesion, Linea FROM TRABAJO ORDER BY IdSesion, Linea"),
              QStringLiteral("51|1\r\n51|2\r\n53|1"));
    // What this run writes is what it sees.
    t->Append();
    t->FieldByName("IdSesion")->SetAsInteger(52);
    t->FieldByName("Linea")->SetAsInteger(7);
    t->Post();
    EXPECT_EQ(Valores(*t, "Linea"), QStringList({"7"}));
    EXPECT_EQ(Mensajes().MensajeProceso, QString());
}
