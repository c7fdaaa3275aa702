// The module's creation: the first administrator (never without a
// password), the general parameters with their numeric masks and
// calculated switches, the base currency, and the two table services.
#include "tests/data/ModuloDatosAccesoPrueba.h"

#include "data/TZRBDataSource.h"
#include "data/TZRBTable.h"
#include "tests/fixtures/PuertaPantallasPrueba.h"

#include <algorithm>

// Creates the module repeatedly over prepared tables and checks the state it leaves. SetUp
// provides companies 1 and 4 and two currencies but no user; a test adds its user and parameter
// row first, because creation reads them, and then calls CrearModulo, which leaves the module in
// creado or returns null when it refuses. Results show in creado's tables, in the globals
// ModuloDatos and ModuloDatosActivo, and in static masks and currency data that outlive one
// module.
class ModuloDatosCreacion : public ModuloDatosAccesoPrueba {
protected:
    void SetUp() override
    {
        ModuloDatosAccesoPrueba::SetUp();
        if (!preparado)
            return;
        Crear("USUARIO");
        Crear("EMPRESA");
        Crear("PARAGENE", "EMPRESA01");
        Crear("MONEDA", "EMPRESA01");
        // Both codes end up in the first administrator's company list; 7 is left out and serves as
        // the missing company.
        Ejecutar(
            "INSERT INTO GENERAL.EMPRESA (Codigo, Nombre, Configuracion) VALUES (1, 'Uno', ''), (4, 'Cuatro', '')");
        // The two currencies differ in decimals, 2 against 0, so a change of base currency shows
        // there as well as in the names.
        Ejecutar("INSERT INTO EMPRESA01.MONEDA (Codigo, Descripcion, Abreviatura, Decimales) VALUES "
                 "(1, 'Euro', 'EUR', 2), (2, 'Yen', 'JPY', 0)");
    }
    // Writes the single parameter row, with IdRegistro 1. A test that needs another set deletes
    // the row first.
    void Parametros(const QString& Std, const QString& Ext, int Moneda = 1)
    {
        Ejecutar("INSERT INTO EMPRESA01.PARAGENE (IdRegistro, PlantillaNumericaStd, PlantillaNumericaExt, "
                 "CodigoMonedaBase) VALUES (1, ?, ?, ?)",
                 {Std, Ext, Moneda});
    }
    QString Calculado(const char* Campo)
    {
        return creado->ParamGenerales->FieldByName(QLatin1String(Campo))->AsString();
    }
};

TEST_F(ModuloDatosCreacion, PrimerArranqueTomaLaClaveDelEntorno)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    // The variable has to be set before creation, which takes the password from it when USUARIO is
    // empty.
    qputenv(TModuloDatos::VariableClaveAdministrador, "Clave-Inicial-9");
    ASSERT_NE(CrearModulo(), nullptr);
    EXPECT_EQ(ModuloDatos, creado.get());
    EXPECT_TRUE(ModuloDatosActivo);
    EXPECT_EQ(Empresa().Scalar("SELECT COUNT(*) FROM GENERAL.USUARIO").toInt(), 1);
    EXPECT_EQ(Columna("ADMIN", "Categoria"), "Administrador");
    // The companies come from the EMPRESA table, joined by line breaks: 1 and 4.
    EXPECT_EQ(Columna("ADMIN", "Empresas"), "1\r\n4");
    EXPECT_TRUE(TModuloDatos::ClaveAccesoCorrecta("Clave-Inicial-9", Columna("ADMIN", "ClaveAcceso")));
    EXPECT_EQ(TModuloDatos::CodigoUsuarioActual(), "ADMIN");
    // The next creation finds him and adds nobody.
    creado.reset();
    EXPECT_FALSE(ModuloDatosActivo);
    ASSERT_NE(CrearModulo(), nullptr);
    EXPECT_EQ(Empresa().Scalar("SELECT COUNT(*) FROM GENERAL.USUARIO").toInt(), 1);
}

TEST_F(ModuloDatosCreacion, PrimerArranqueSinClaveSeNiega)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    qunsetenv(TModuloDatos::VariableClaveAdministrador);
    // No answer is prepared, so a question about the password gets none either.
    Mensajes().PresetAnswers({});
    EXPECT_EQ(CrearModulo(), nullptr);
    EXPECT_EQ(ModuloDatos, nullptr);
    EXPECT_FALSE(ModuloDatosActivo);
    EXPECT_TRUE(Mostrado("FORNWIX_ADMIN_PASSWORD"));
    // The refusal goes beyond the null result: the program is asked to end, and no half-made user
    // is left behind.
    EXPECT_TRUE(Mensajes().TerminacionSolicitada);
    EXPECT_EQ(Empresa().Scalar("SELECT COUNT(*) FROM GENERAL.USUARIO").toInt(), 0);
}

TEST_F(ModuloDatosCreacion, PlantillasNumericasYMonedaBase)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    // An existing user keeps creation from setting up the first administrator, which would need a
    // password.
    Usuario("PEPE", "");
    // "PlantillaNumerica1" occurs only inside another line: mask 1 is read
    // from its own (missing) line; mask 4 has no list; 3 and 5 copy mask 0.
    Parametros("#,##0.0", "PlantillaNumerica2=#,##0.000 Tarifa,Precio,Precio\r\n"
                          "PlantillaNumerica4=0.0\r\nNota=PlantillaNumerica1");
    // Field lists are static. Mask 3 has no line of its own, so creation gives it mask 0 but must
    // leave this list alone.
    TModuloDatos::CamposPlantillasNumericas(3) = QStringList{"Sin cambio"};
    ASSERT_NE(CrearModulo(), nullptr);
    EXPECT_EQ(PlantillaNumerica(0), "#,##0.0");
    EXPECT_EQ(PlantillaNumerica(1), "");
    EXPECT_EQ(PlantillaNumerica(2), "#,##0.000");
    // Tarifa,Precio,Precio comes back sorted and without the repeat.
    EXPECT_EQ(TModuloDatos::CamposPlantillasNumericas(2), (QStringList{"Precio", "Tarifa"}));
    EXPECT_EQ(PlantillaNumerica(3), "#,##0.0");
    EXPECT_EQ(TModuloDatos::CamposPlantillasNumericas(3), QStringList{"Sin cambio"});
    EXPECT_EQ(PlantillaNumerica(4), "0.0");
    EXPECT_TRUE(TModuloDatos::CamposPlantillasNumericas(4).isEmpty());
    EXPECT_EQ(TModuloDatos::DecimalesMonedaBase, 2);
    EXPECT_EQ(TModuloDatos::AbreviaturaMonedaBase, "EUR");
    EXPECT_EQ(TModuloDatos::DescripcionMonedaBase, "Euro");
    EXPECT_TRUE(creado->Moneda->Active());
    EXPECT_EQ(creado->DSMoneda->DataSet(), creado->Moneda);

    // Saving another base currency is followed at once.
    creado->ParamGenerales->Edit();
    creado->ParamGenerales->FieldByName("CodigoMonedaBase")->SetAsInteger(2);
    // Posting alone makes the module follow the new code; it is not created anew. EUR with 2
    // decimals becomes JPY with 0.
    creado->ParamGenerales->Post();
    EXPECT_EQ(TModuloDatos::AbreviaturaMonedaBase, "JPY");
    EXPECT_EQ(TModuloDatos::DecimalesMonedaBase, 0);
    // And one that MONEDA does not hold gives nothing.
    creado->ParamGenerales->Edit();
    creado->ParamGenerales->FieldByName("CodigoMonedaBase")->SetAsInteger(9);
    creado->ParamGenerales->Post();
    // The old description has to go, or Yen would stay on show for a code that has no currency.
    EXPECT_EQ(TModuloDatos::DescripcionMonedaBase, "");
}

TEST_F(ModuloDatosCreacion, PlantillaEstandar)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    Usuario("PEPE", "");
    // Ninguna means no mask at all, while an empty setting gives the default #,###.##.
    for (const auto& [std, esperada] : {std::pair<QString, QString>{"Ninguna", ""}, {"", "#,###.##"}}) {
        Ejecutar("DELETE FROM EMPRESA01.PARAGENE");
        Parametros(std, "");
        // A leftover from before, to show that creation overwrites it even with an empty mask.
        SetPlantillaNumerica(0, "otra");
        ASSERT_NE(CrearModulo(), nullptr);
        EXPECT_EQ(PlantillaNumerica(0), esperada);
        EXPECT_EQ(PlantillaNumerica(5), esperada);
    }
}

TEST_F(ModuloDatosCreacion, CamposCalculadosDelOrganismoTributario)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    Usuario("PEPE", "");
    Parametros("", "");
    // The company's settings hold name and value scrambled.
    auto revertir = [](const QString& t) {
        QString r = t;
        std::reverse(r.begin(), r.end());
        return r;
    };
    // Reversing twice gives the text back, so one function serves both directions: AEAT is stored
    // as TAEA and read as AEAT.
    PuertaPantallasPrueba().OnEncriptarTexto = revertir;
    PuertaPantallasPrueba().OnDesencriptarTexto = revertir;
    // Bizkaia brings both TicketBAI and BATUZ, and its (T) turns on the two transitional switches;
    // Gipuzkoa has TicketBAI alone, and VRQ only its own.
    const struct {
        const char* Organismo;
        const char* TicketBAI;
        const char* Transitorio;
        const char* BATUZ;
        const char* BATUZTransitorio;
        const char* VRQ;
    } casos[] = {
        {"Bizkaia-240 (T)", "SI", "SI", "SI", "SI", "NO"},
        {"Gipuzkoa", "SI", "NO", "NO", "NO", "NO"},
        {"AEAT", "NO", "NO", "NO", "NO", "NO"},
        {"VRQ", "NO", "NO", "NO", "NO", "SI"},
    };
    for (const auto& c : casos) {
        Ejecutar("UPDATE GENERAL.EMPRESA SET Configuracion = ? WHERE Codigo = 1",
                 QVariantList{QString("Otro=1\r\n" + revertir("OrganismoTributario") + "=" + revertir(c.Organismo))});
        ASSERT_NE(CrearModulo(), nullptr);
        EXPECT_EQ(Calculado("OrganismoTributario"), c.Organismo);
        EXPECT_EQ(Calculado("TieneTicketBAI"), c.TicketBAI) << c.Organismo;
        EXPECT_EQ(Calculado("TieneTicketBAITransitorio"), c.Transitorio) << c.Organismo;
        EXPECT_EQ(Calculado("TieneBATUZ"), c.BATUZ) << c.Organismo;
        EXPECT_EQ(Calculado("TieneBATUZTransitorio"), c.BATUZTransitorio) << c.Organismo;
        EXPECT_EQ(Calculado("TieneVRQ"), c.VRQ) << c.Organismo;
        EXPECT_EQ(Calculado("TieneBATUZEnFacturacion"), "SI");
        EXPECT_EQ(Calculado("TieneVuRA"), "SI");
        // No invoicing parameters: the LOG switches are empty (or "NO"
        // when the authority is not VRQ).
        EXPECT_EQ(Calculado("TieneLOGVRQ"), QString(c.VRQ) == "SI" ? "" : "NO");
        EXPECT_EQ(Calculado("TieneLOGVuRA"), "");
    }
    // In TicketBAI demonstration mode the authority being tried rules.
    INI("ModoDemo=TicketBAIDemo\r\n");
    creado->OrganismoTributarioDemo = "Araba";
    // Refresh recalculates the fields on the same module. The stored authority is still VRQ from
    // the last case, yet Araba is returned and TicketBAI goes from NO to SI.
    creado->ParamGenerales->Refresh();
    EXPECT_EQ(Calculado("OrganismoTributario"), "Araba");
    EXPECT_EQ(Calculado("TieneTicketBAI"), "SI");
}

TEST_F(ModuloDatosCreacion, EmpresaInexistenteYSinEmpresa)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    Usuario("PEPE", "");
    Parametros("", "");
    // EMPRESA has no row 7: creation warns but goes on, and the parameters open all the same.
    serviciosEmpresa->SetCodigoEmpresaActual(7);
    Mensajes().PresetAnswers({});
    ASSERT_NE(CrearModulo(), nullptr);
    EXPECT_TRUE(Mostrado("¡No ha sido posible posicionar el objeto de la tabla EMPRESA!"));
    EXPECT_TRUE(creado->ParamGenerales->Active());

    // With no company (the log-in's module) the company tables stay closed.
    serviciosEmpresa->SetCodigoEmpresaActual(0);
    // Cajas() below has to speak for the second creation only.
    Mensajes().ClearShown();
    ASSERT_NE(CrearModulo(), nullptr);
    EXPECT_TRUE(ModuloDatosActivo);
    EXPECT_TRUE(creado->Usuario->Active());
    EXPECT_FALSE(creado->IncAplicacion->Active());
    EXPECT_FALSE(creado->ParamGenerales->Active());
    EXPECT_FALSE(creado->Moneda->Active());
    EXPECT_EQ(Cajas(), "");
}

TEST_F(ModuloDatosCreacion, AbrirEIniciarTablaYTablaVacia)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    Ejecutar(
        "INSERT INTO EMPRESA01.MONEDA (Codigo, Descripcion, Abreviatura, Decimales) VALUES (3, 'Libra', 'GBP', 2)");
    TZRBTable t;
    t.SetConnection(servicios->Database());
    t.SetTableName("MONEDA");
    EXPECT_TRUE(TModuloDatos::EsTablaVacia(&t)); // closed
    ASSERT_TRUE(modulo->AbrirEIniciarTablaOK(&t));
    EXPECT_FALSE(TModuloDatos::EsTablaVacia(&t));
    // Narrowed to Yen; once the range is gone, First lands on 1 again.
    t.SetRange({2}, {2});
    t.SetFiltered(true);
    ASSERT_TRUE(modulo->AbrirEIniciarTablaOK(&t)); // open already: range and filter go
    EXPECT_FALSE(t.Filtered());
    EXPECT_TRUE(t.Range().isEmpty());
    t.First();
    EXPECT_EQ(t.FieldByName("Codigo")->AsInteger(), 1);
    t.SetRange({8}, {9});
    EXPECT_TRUE(TModuloDatos::EsTablaVacia(&t)); // nothing in range

    // A table missing and impossible to create.
    TZRBTable falta;
    falta.SetConnection(servicios->Database());
    falta.SetTableName("NOEXISTE");
    // The test's services neither create the table nor report success, so opening has to give up.
    servicios->CrearDeVerdad = false;
    servicios->RespuestaCreacion = false;
    EXPECT_FALSE(modulo->AbrirEIniciarTablaOK(&falta));
}
