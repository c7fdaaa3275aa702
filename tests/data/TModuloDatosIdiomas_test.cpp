// Messages by language: whole texts, templates and word by word from
// TXIDIOMA, the values of a message, the cache by language and its trimming,
// and the message box translating through the central data module.
#include "data/ConfiguracionPrograma.h"
#include "data/TModuloDatos.h"
#include "tests/data/ContextoDatosPrueba.h"

using fw::db::TColumnKind;

class ModuloDatosIdiomas : public ModuloDatosPrueba {
protected:
    void SetUp() override
    {
        ModuloDatosPrueba::SetUp();
        TModuloDatos::VaciarCacheTraducciones();
        ConfiguracionPrograma().SetIdiomaActual(QString());
        if (!preparado)
            return;
        Ejecutar("CREATE TABLE GENERAL.TXIDIOMA (Idioma " + Tipo(TColumnKind::Text, 10) + " NOT NULL, ClaveTexto "
                 + Tipo(TColumnKind::Text, 255) + " NOT NULL, Texto " + Tipo(TColumnKind::Memo)
                 + ", PRIMARY KEY (Idioma, ClaveTexto))");
        const QStringList filas[] = {
            {"EN", "Precio", "Price"},
            {"FR", "Precio", "Prix"},
            {"EN", "Cliente", "Customer"},
            {"EN", "Pedido \\X1 servido", "Order \\ X1 shipped"},
            {"EN", "Lista de precios", "Price list"},
        };
        for (const QStringList& f : filas)
            Ejecutar("INSERT INTO GENERAL.TXIDIOMA (Idioma, ClaveTexto, Texto) VALUES (?, ?, ?)", {f[0], f[1], f[2]});
    }
    void TearDown() override
    {
        TModuloDatos::VaciarCacheTraducciones();
        ConfiguracionPrograma().SetIdiomaActual(QString());
        ModuloDatosPrueba::TearDown();
    }
};

TEST_F(ModuloDatosIdiomas, TraduceAlIdiomaPedidoOQuedaEnEspanol)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    const struct {
        const char* Texto;
        const char* Valores;
        const char* Idioma;
        const char* Esperado;
    } casos[] = {
        {"Precio", "", "EN", "Price"},
        {"Precio", "", "FR", "Prix"}, // the English line in the cache is not served for French
        {"precio", "", "EN", "Price"}, // texts compare without regard to case
        {"&Lista de precios ", "", "EN", "Price list"},
        {"Albarán", "", "EN", "Albarán"}, // nothing in the table: Spanish
        {"Precio Cliente", "", "EN", "Price Custome"}, // word by word, each cut to its own length
        {"Pedido 4711 servido", "", "EN", "Order 4711 shipped"}, // template, the number kept
        {"Pedido Cliente servido", "", "EN", "Order Customer shipped"}, // a variable part translated
        {"Precio ($Moneda)", "Moneda=Cliente", "EN", "Price (Customer)"}, // word by word, value translated
        {"&Precio ($Moneda)", "Moneda=EUR", "", "&Precio (EUR)"}, // no language: values only
        {"QRPrecio $X", "X=1", "EN", "QRPrecio $X"}, // report components are left alone
        {" &A ", "", "EN", " &A "}, // a single character
    };
    for (const auto& c : casos)
        EXPECT_EQ(modulo->GetMsgIdioma(c.Texto, c.Valores, c.Idioma), QString::fromUtf8(c.Esperado))
            << c.Texto << " / " << c.Idioma;
    EXPECT_EQ(modulo->GetCamposIdioma("Precio;Cliente;", "EN"), "Price;Customer;");
    EXPECT_EQ(modulo->GetCamposIdioma("", "EN"), "");

    // The run's language stands for an empty one.
    ConfiguracionPrograma().SetIdiomaActual("FR");
    EXPECT_EQ(modulo->GetMsgIdioma("Precio"), "Prix");
}

TEST_F(ModuloDatosIdiomas, LaCacheEvitaLecturasYBuscarEnBDLee)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    EXPECT_EQ(modulo->GetMsgIdioma("Albarán", "", "EN"), "Albarán"); // remembered as untranslated
    EXPECT_EQ(modulo->GetMsgIdioma("Precio", "", "EN"), "Price");
    const int lineas = TModuloDatos::LineasCacheTraducciones();
    EXPECT_GE(lineas, 2);
    Ejecutar("INSERT INTO GENERAL.TXIDIOMA (Idioma, ClaveTexto, Texto) VALUES ('EN', 'Albarán', 'Delivery note')");
    Ejecutar("UPDATE GENERAL.TXIDIOMA SET Texto = 'Cost' WHERE Idioma = 'EN' AND ClaveTexto = 'Precio'");
    EXPECT_EQ(modulo->GetMsgIdioma("Albarán", "", "EN"), "Albarán");
    EXPECT_EQ(modulo->GetMsgIdioma("Precio", "", "EN"), "Price");
    EXPECT_EQ(modulo->GetMsgIdiomaRecursivo("Albarán", "", "EN", "BuscarEnBD"), "Delivery note");
    EXPECT_EQ(modulo->GetMsgIdiomaRecursivo("Precio", "", "EN", "BuscarEnBD"), "Cost");
    EXPECT_EQ(modulo->GetMsgIdioma("Precio", "", "EN"), "Cost");
    // A cached translation looked up again is itself.
    EXPECT_EQ(modulo->GetMsgIdioma("Cost", "", "EN"), "Cost");
    // A missing table is no translation, and no failure is shown.
    Ejecutar("DROP TABLE GENERAL.TXIDIOMA");
    servicios->CrearDeVerdad = false;
    servicios->RespuestaCreacion = false;
    EXPECT_EQ(modulo->GetMsgIdioma("Clientes", "", "EN"), "Clientes");
    EXPECT_TRUE(Mensajes().Shown.isEmpty());
}

TEST_F(ModuloDatosIdiomas, CacheRecortadaPasadasDiezMilLineas)
{
    for (int i = 0; i < TModuloDatos::MaximoCacheTraducciones; ++i)
        TModuloDatos::GuardarEnCacheTraducciones("EN", "Texto " + QString::number(i), "Text");
    EXPECT_EQ(TModuloDatos::LineasCacheTraducciones(), 10000);
    TModuloDatos::GuardarEnCacheTraducciones("EN", "Texto 10000", "Text");
    EXPECT_EQ(TModuloDatos::LineasCacheTraducciones(), 9000);
    TModuloDatos::GuardarEnCacheTraducciones("FR", "Texto 10000", "Texte"); // another language, another line
    EXPECT_EQ(TModuloDatos::LineasCacheTraducciones(), 9001);
}

TEST_F(ModuloDatosIdiomas, LaCajaDeMensajesTraduceConIdiomaDeEjecucion)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    QString respuesta;
    Mensajes().Mensaje("I", "Precio", respuesta, QString());
    ConfiguracionPrograma().SetIdiomaActual("EN");
    Mensajes().Mensaje("I", "Precio", respuesta, QString());
    ASSERT_EQ(Mensajes().Shown.size(), 2);
    EXPECT_EQ(Mensajes().Shown[0].Texto, "Precio");
    EXPECT_EQ(Mensajes().Shown[1].Texto, "Price");
    // Without the module the box shows its texts as given.
    modulo.reset();
    Mensajes().Mensaje("I", "Precio", respuesta, QString());
    EXPECT_EQ(Mensajes().Shown.last().Texto, "Precio");
}
