// Table names, column lists from the catalog, object kinds and the names
// of temporary tables reserved in NOMBTTEM.
#include "data/TModuloDatos.h"
#include "tests/data/ContextoDatosPrueba.h"

#include <QWidget>

using fw::db::TColumnKind;

// Naming rules and catalog queries are tested on two tables that share some columns, PEDIDO and
// ALBARAN. The temporary names depend on NOMBTTEM, which the setup does not create: it only hands
// its structure to the services, which build it when the first name is reserved. The reservation
// tests then follow the counter from call to call, so their steps cannot be reordered.
class ModuloDatosNombres : public ModuloDatosPrueba {
protected:
    void SetUp() override
    {
        ModuloDatosPrueba::SetUp();
        if (!preparado)
            return;
        // One column for each kind whose type text is checked in the extended lists, whose
        // expected texts follow this column order.
        Ejecutar("CREATE TABLE PEDIDO (Numero " + Tipo(TColumnKind::Integer) + ", Cliente "
                 + Tipo(TColumnKind::Text, 10) + ", Fecha " + Tipo(TColumnKind::DateTime) + ", Notas "
                 + Tipo(TColumnKind::Memo) + ", Total " + Tipo(TColumnKind::Decimal, 12, 2) + ", Linea "
                 + Tipo(TColumnKind::SmallInt) + ")");
        // Shares Numero, Fecha and Cliente with PEDIDO but in another order, which shows whose
        // order the common lists follow.
        Ejecutar("CREATE TABLE ALBARAN (Numero " + Tipo(TColumnKind::Integer) + ", Fecha " + Tipo(TColumnKind::DateTime)
                 + ", Transportista " + Tipo(TColumnKind::Text, 10) + ", Cliente " + Tipo(TColumnKind::Text, 10) + ")");
        servicios->Estructuras["NOMBTTEM"] = "Contador " + Tipo(TColumnKind::Integer)
                                             + " PRIMARY KEY, "
                                               "NombreTablaTemporalOrg "
                                             + Tipo(TColumnKind::Text, 255) + ", NombreTablaTemporal "
                                             + Tipo(TColumnKind::Text, 60);
    }
};

TEST_F(ModuloDatosNombres, NombresDeTablasEIndices)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    // The dbo part is dropped, while a database name stays in the real name and disappears from
    // the original one. TEMP followed by digits is placed in GENERAL. TEMPORAL has no digits after
    // the prefix and is treated as an ordinary table.
    const struct {
        const char* Nombre;
        const char* Real;
        const char* Original;
    } casos[] = {
        {"ARTICULO", "ARTICULO", "ARTICULO"},
        {"dbo.ARTICULO", "ARTICULO", "ARTICULO"},
        {"EMPRESA01.dbo.ARTICULO", "EMPRESA01.ARTICULO", "ARTICULO"},
        {"GENERAL.USUARIO", "GENERAL.USUARIO", "USUARIO"},
        {"TEMP000037_fMANTPAOP", "GENERAL.TEMP000037_fMANTPAOP", "TEMP000037_fMANTPAOP"},
        {"TEMPORAL", "TEMPORAL", "TEMPORAL"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(modulo->NombreTablaReal(c.Nombre), c.Real) << c.Nombre;
        EXPECT_EQ(modulo->NombreTablaOriginal(c.Nombre), c.Original) << c.Nombre;
    }
    // An empty index name and <Primary> both stand for the primary key, Clave1. The prefix is the
    // bare table name, without dbo.
    EXPECT_EQ(modulo->IndexNameReal("dbo.ARTICULO", ""), "ARTICULO_Clave1");
    EXPECT_EQ(modulo->IndexNameReal("ARTICULO", "<Primary>"), "ARTICULO_Clave1");
    EXPECT_EQ(modulo->IndexNameReal("dbo.ARTICULO", "Clave2"), "ARTICULO_Clave2");
}

TEST_F(ModuloDatosNombres, ColumnasDelCatalogo)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    auto bajo = [](const QString& s) { return s.toLower(); }; // PostgreSQL folds names
    EXPECT_EQ(bajo(modulo->NombreCamposTabla("PEDIDO", "")), "numero;cliente;fecha;notas;total;linea");
    // On PostgreSQL the memo column stays in the list even with SinMemos, so the expected result
    // is the engine check itself.
    EXPECT_EQ(bajo(modulo->NombreCamposTabla("PEDIDO", "SinMemos")).contains("notas"), fwtest::UsingPostgres());
    // Several tables separated by commas give only the columns present in all of them, in the
    // order of PEDIDO. This form ends with a semicolon, unlike the list of a single table.
    EXPECT_EQ(bajo(modulo->NombreCamposTabla("PEDIDO,ALBARAN", "")), "numero;cliente;fecha;");
    EXPECT_EQ(bajo(modulo->GetCommonFields("PEDIDO", "ALBARAN", "fecha")), "numero,cliente");
    const QString extendida = bajo(modulo->NombreCamposTabla("PEDIDO", "CfgExtendida"));
    // Each column is name, type and size. The comparison stops before the size of cliente, which
    // is only checked in full for the other engine below.
    EXPECT_TRUE(extendida.startsWith("numero,ftinteger,4;cliente,ftstring,")) << extendida.toStdString();
    EXPECT_TRUE(extendida.contains(";fecha,ftdatetime,8;")) << extendida.toStdString();
    EXPECT_TRUE(extendida.endsWith(";total,ftfloat,9;linea,ftsmallint,2")) << extendida.toStdString();
    if (!fwtest::UsingPostgres()) {
        // A memo column is followed by an extra semicolon, so splitting this text yields an empty
        // element after notas.
        EXPECT_TRUE(extendida.contains(";notas,ftmemo,10;;total")) << extendida.toStdString();
        EXPECT_EQ(bajo(modulo->ListaCamposTabla("PEDIDO", "CfgExtendida,Sin Campos Memo")),
                  "numero,ftinteger,4\r\ncliente,ftstring,10\r\nfecha,ftdatetime,8\r\ntotal,ftfloat,9\r\n"
                  "linea,ftsmallint,2");
    }
    // The extra separator after a memo must not turn into an empty line in the list with one
    // column per line.
    EXPECT_FALSE(modulo->ListaCamposTabla("PEDIDO", "CfgExtendida").contains("\r\n\r\n"));
}

TEST_F(ModuloDatosNombres, TablaPrincipalYTipoDeObjeto)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    // The second FROM belongs to a subquery in the condition and must not win over the main one.
    EXPECT_EQ(modulo->GetMainSQLTable("SELECT A.* FROM ARTICULO A WHERE A.Codigo IN (SELECT Codigo FROM STOCK "
                                      "WHERE Cantidad > 0)"),
              "ARTICULO");
    // Here the subquery comes first, so taking the first FROM in the text would give STOCK. The
    // name is returned in capitals even though the statement writes it in lower case.
    EXPECT_EQ(modulo->GetMainSQLTable("SELECT (SELECT MAX(X) FROM STOCK S WHERE S.C = P.C) FROM pedido P"), "PEDIDO");
    EXPECT_EQ(modulo->GetMainSQLTable("UPDATE X SET A = 1"), "");
    EXPECT_EQ(modulo->TipoObjetoSQLServer("[dbo].[PEDIDO]", ""), "Table");
    // The test creates none of these three objects: the answers follow from the prefixes fn, sp
    // and vw. VISTA, further down, is a real view without such a prefix and is reported as Other.
    EXPECT_EQ(modulo->TipoObjetoSQLServer("fnTalven_Total", ""), "Function");
    EXPECT_EQ(modulo->TipoObjetoSQLServer("spTalven_Stock", ""), "Stored Procedure");
    EXPECT_EQ(modulo->TipoObjetoSQLServer("vwTalven_Pendiente", ""), "View");
    Ejecutar("CREATE VIEW VISTA AS SELECT Numero FROM PEDIDO");
    EXPECT_EQ(modulo->TipoObjetoSQLServer("VISTA", ""), "Other");
    EXPECT_EQ(modulo->TipoObjetoSQLServer("NADA", ""), "Other");
}

TEST_F(ModuloDatosNombres, NombreTablaTemporalSeReservaUnaVez)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    QWidget formulario;
    formulario.setObjectName("fMANTPAOP");
    // The name is made of TEMP, a counter of six digits and the object name of the form.
    const QString primero = modulo->NombreTablaTemporal(&formulario, 0);
    EXPECT_EQ(primero, "TEMP000001_fMANTPAOP");
    EXPECT_EQ(servicios->Peticiones.size(), 1); // NOMBTTEM created on first use
    // The same form with the same number gets its earlier reservation back, while number 1 below
    // is a separate one and takes the next counter.
    EXPECT_EQ(modulo->NombreTablaTemporal(&formulario, 0), primero);
    EXPECT_EQ(modulo->NombreTablaTemporal(&formulario, 1), "TEMP000002_fMANTPAOP");
    // An object that is not a widget gets Unknown in place of its own name.
    QObject cualquiera;
    cualquiera.setObjectName("Boton");
    EXPECT_EQ(modulo->NombreTablaTemporal(&cualquiera, 0), "TEMP000003_Unknown");
    // The MAC address is read at run time because it changes with the machine that runs the test.
    EXPECT_EQ(modulo->NombreTablaTemporalOrg(&formulario, 1),
              "TEMP_" + GetMACAddress("SinSeparadores") + "_fMANTPAOP_1_52_ADMIN");
    formulario.setObjectName("fLISTADOSDEPRODUCCION");
    // The returned name is cut to 20 characters: eleven for TEMP000004_ and nine for fLISTADOS.
    // The row in NOMBTTEM keeps the whole name, as the next check shows.
    EXPECT_EQ(modulo->NombreTablaTemporal(&formulario, 0), "TEMP000004_fLISTADOS");
    EXPECT_EQ(modulo->EjecutarSentenciaSQL("SELECT Contador, NombreTablaTemporal FROM NOMBTTEM WHERE Contador = 4",
                                           "DatabaseGeneral", ""),
              "4|TEMP000004_fLISTADOSDEPRODUCCION");
    // Five requests for names have left four rows, because the repeated one reused its own.
    EXPECT_EQ(modulo->EjecutarSentenciaSQL("SELECT COUNT(*) FROM NOMBTTEM", "DatabaseGeneral", ""), "4");

    // A counter taken by another run is passed over silently.
    servicios->SetNumeroProcesoServidor(53);
    ASSERT_TRUE(servicios->Database()
                    ->Conexion()
                    ->Exec("INSERT INTO GENERAL.NOMBTTEM VALUES (5, 'otra', 'TEMP000005_x')")
                    .Ok());
    EXPECT_EQ(modulo->NombreTablaTemporal(&formulario, 0), "TEMP000006_fLISTADOS");
    EXPECT_TRUE(Mensajes().Shown.isEmpty());
}

TEST_F(ModuloDatosNombres, SinNOMBTTEMNoHayNombre)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    servicios->CrearDeVerdad = false;
    servicios->RespuestaCreacion = false;
    // In silent mode the failure text is kept in MensajeProceso, where the test looks for it, and
    // the caller learns of the failure from the empty name.
    Mensajes().SetGradoSilencioProceso("Silenciosa");
    QWidget formulario;
    formulario.setObjectName("fX");
    EXPECT_EQ(modulo->NombreTablaTemporal(&formulario, 0), "");
    EXPECT_TRUE(Mensajes().MensajeProceso.contains("No es posible reservar un nombre de tabla temporal"));
}
