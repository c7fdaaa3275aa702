// The shipment record of a delivery note: the recipient's fallbacks from the
// note to its delivery address and customer, the name option, one e-mail,
// XML signs taken out, weight and packages, goods, country, sender, the
// lines, the DHL Incoterms and the European list.
#include "tests/shipping/EnviosFixture.h"

#include "shipping/carriers/DatosExpedicion.h"

#include <iterator>
#include <stdexcept>

namespace datosExpedicionTest {

using namespace TMDServiciosWebDatos;

class DatosExpedicionTest : public EnviosTest {
protected:
    void SetUp() override
    {
        EnviosTest::SetUp();
        if (IsSkipped())
            return;
        Sql("UPDATE MONEDA SET Abreviatura = 'EUR' WHERE Codigo = 1");
        Sql("INSERT INTO PAIS (Codigo, Descripcion, CodigoPaisISO) VALUES ('34', 'España', 'ES')");
        Sql("INSERT INTO PAIS (Codigo, Descripcion, CodigoPaisISO) VALUES ('33', 'Francia', 'FR')");
        Sql("INSERT INTO DIRCCION (CodigoCliente, Tipo, CodigoDireccion, Nombre, RazonSocial, Direccion, "
            "CodigoPostal, Poblacion, Provincia, CodigoPais, Telefono, PersonaContacto, CIF) VALUES (70, 'Envio', "
            "'D1', 'Almacén', 'Almacén Norte SL', 'C/ Almacén 2', '48001', 'Bilbao', 'Bizkaia', '33', "
            "'944000000', 'Luis', 'B-DIR')");
        Paragene("RazonSocial = 'Fornwix & Cía', Direccion = 'C/ Fábrica 3', CodigoPostal = '08001', "
                   "Poblacion = 'Barcelona', Provincia = 'Barcelona', PersonaContacto = 'Eva', Telefono = '930', "
                   "DirecCorreoElectronico = 'envios@fornwix.es;otro@fornwix.es', CIF = 'A08'");
    }
    TMDServiciosWeb_DatosExpedicion Datos(const QString& Opciones = QString())
    {
        TMDServiciosWeb_DatosExpedicion d;
        ObtenerDatosExpedicionAlbaran(1234, d, Opciones);
        return d;
    }
};

TEST_F(DatosExpedicionTest, TheNotesOwnAddressWinsButPhoneAndContactComeFromTheDeliveryAddress)
{
    auto d = Datos();
    // Without a delivery address: the customer's.
    EXPECT_EQ(d.Destinatario_Nombre, QStringLiteral("Cliente Setenta SA"));
    EXPECT_EQ(d.Destinatario_Direccion, QStringLiteral("C/ Cliente 1"));
    EXPECT_EQ(d.Destinatario_Telefono, QStringLiteral("910000000"));
    EXPECT_EQ(d.Destinatario_PersonaContacto, QStringLiteral("Ana"));
    EXPECT_EQ(d.Destinatario_CodigoPais, QStringLiteral("ES")); // no country anywhere
    EXPECT_EQ(d.Destinatario_CIF, QStringLiteral("B70"));
    EXPECT_EQ(d.Destinatario_CodigoCliente, 70);
    EXPECT_EQ(d.NumeroAlbaran, 1234);
    EXPECT_EQ(d.FechaTransporte.date(), QDate(2026, 6, 2));
    EXPECT_EQ(d.HoraTransporte, QTime(9, 30));
    EXPECT_EQ(d.AbreviaturaMoneda, QStringLiteral("EUR"));
    // The sender, its first e-mail, its name without "&".
    EXPECT_EQ(d.Emisor_Nombre, QStringLiteral("Fornwix  Cía"));
    EXPECT_EQ(d.Emisor_Email, QStringLiteral("envios@fornwix.es"));
    EXPECT_EQ(d.Emisor_PersonaContacto, QStringLiteral("Eva"));
    EXPECT_EQ(d.Emisor_CIF, QStringLiteral("A08"));
    // With the delivery address, and the note's own street and town.
    Sql("UPDATE ALBARAN SET CodigoDireccionEnvio = 'D1', Direccion = 'C/ Albarán 9', Poblacion = 'Vitoria' "
        "WHERE NumeroAlbaran = 1234");
    d = Datos();
    EXPECT_EQ(d.Destinatario_Direccion, QStringLiteral("C/ Albarán 9"));
    EXPECT_EQ(d.Destinatario_Poblacion, QStringLiteral("Vitoria"));
    EXPECT_EQ(d.Destinatario_CodigoPostal, QStringLiteral("48001"));
    EXPECT_EQ(d.Destinatario_Provincia, QStringLiteral("Bizkaia"));
    EXPECT_EQ(d.Destinatario_Telefono, QStringLiteral("944000000"));
    EXPECT_EQ(d.Destinatario_PersonaContacto, QStringLiteral("Luis"));
    EXPECT_EQ(d.Destinatario_CodigoPais, QStringLiteral("FR"));
    EXPECT_EQ(d.Destinatario_CIF, QStringLiteral("B70")); // the customer's before the address's
    EXPECT_EQ(d.Destinatario_Nombre, QStringLiteral("Almacén Norte SL"));
}

TEST_F(DatosExpedicionTest, TheNameOptionTheEmailAndTheXmlSigns)
{
    const struct {
        const char* Caso;
        const char* NombreAlbaran;
        const char* RazonAlbaran;
        const char* Opciones;
        const char* Nombre;
    } casos[] = {
        {"razón social primero", "Nombre Nota", "Razón Nota", "", "Razón Nota"},
        {"con la opción, el nombre", "Nombre Nota", "Razón Nota", "NombreORazonSocial=Nombre", "Nombre Nota"},
        {"opción sin nombre", "", "Razón Nota", "NombreORazonSocial=Nombre", "Razón Nota"},
        {"signos XML", "", "A & <B> C", "", "A  B C"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Caso);
        Sql("UPDATE ALBARAN SET Nombre = ?, RazonSocial = ? WHERE NumeroAlbaran = 1234",
            {QString::fromUtf8(c.NombreAlbaran), QString::fromUtf8(c.RazonAlbaran)});
        EXPECT_EQ(Datos(QLatin1String(c.Opciones)).Destinatario_Nombre, QString::fromUtf8(c.Nombre));
    }
    for (const char* correo : {"a@x.es;b@x.es", "a@x.es,b@x.es", "a@x.es"}) {
        Sql("UPDATE CLIENTE SET DirecCorreoElectronico = ? WHERE Codigo = 70", {QLatin1String(correo)});
        EXPECT_EQ(Datos().Destinatario_Email, QStringLiteral("a@x.es")) << correo;
    }
}

TEST_F(DatosExpedicionTest, WeightPackagesGoodsAndIncoterms)
{
    ArticuloPrecios(QStringLiteral("A"), 1, 1);
    Sql("INSERT INTO LALBARAN (NumeroAlbaran, Linea, CodigoArticulo, Descripcion, Cantidad, Precio, Importe, "
        "CodigoCliente) VALUES (1234, 1, 'A', 'Tornillo', 2, 5, 10, 70)");
    Sql("INSERT INTO LALBARAN (NumeroAlbaran, Linea, CodigoArticulo, Descripcion, Cantidad, Precio, Importe, "
        "CodigoCliente) VALUES (1234, 2, 'A', 'Tuerca\r\nM8', 1, 1, 1, 70)");
    Sql("INSERT INTO LALBARAN (NumeroAlbaran, Linea, CodigoArticulo, Descripcion, Cantidad, Precio, Importe, "
        "CodigoCliente) VALUES (1234, 3, 'A', 'Regalo', 1, 0, 0, 70)");
    Sql("INSERT INTO LALBARAN (NumeroAlbaran, Linea, Descripcion, Importe, CodigoCliente) "
        "VALUES (1234, 9000, 'Texto', 5, 70)");
    Sql("UPDATE ALBARAN SET Incoterms = 'FCA (Franco transportista)', TipoPortes = 'Pagados', PesoBruto = 0, "
        "NumeroBultos = 3 WHERE NumeroAlbaran = 1234");
    auto d = Datos();
    // Weight 0 with 3 packages: kept, the packing list is not asked.
    EXPECT_EQ(d.Peso, 0.0);
    EXPECT_EQ(d.Bultos, 3);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM LPACKING WHERE NumeroAlbaran = 1234").toInt(), 0);
    EXPECT_EQ(d.DescripcionMercancia, QStringLiteral("Tornillo, Tuerca, M8"));
    EXPECT_EQ(d.Incoterms, QStringLiteral("FCA"));
    EXPECT_EQ(d.TipoPortes, QStringLiteral("Pagados"));
    // Both 0: the packing list's containers, else its packages.
    Sql("UPDATE ALBARAN SET NumeroBultos = 0 WHERE NumeroAlbaran = 1234");
    Sql("INSERT INTO LPACKING (NumeroAlbaran, Linea, NumeroEnvaseContenedor, NumeroEnvase) VALUES (1234, 1, 0, 4)");
    Sql("INSERT INTO LPACKING (NumeroAlbaran, Linea, NumeroEnvaseContenedor, NumeroEnvase) VALUES (1234, 2, 0, 5)");
    EXPECT_EQ(Datos().Bultos, 5);
    // Incoterms as DHL Express's payment info.
    const struct {
        const char* Texto;
        int Valor;
    } incoterms[] = {{"FCA (Franco transportista)", 13}, {"fca", 5}, {"", 5}, {"EXW", 11}, {" CIF ", 1},
                     {"DAP(Entregada)", 7},              {"XYZ", 5}};
    for (const auto& c : incoterms)
        EXPECT_EQ(ConvertirIncotermsDHL(QLatin1String(c.Texto)), c.Valor) << c.Texto;
    for (const char* pais : {"fr", "FR", "DE", "MC"})
        EXPECT_TRUE(EsPaisUE(QLatin1String(pais), QString())) << pais;
    for (const char* pais : {"ES", "CH", "NO", "GB", ""})
        EXPECT_FALSE(EsPaisUE(QLatin1String(pais), QString())) << pais;
    // Great Britain outside the Union; Northern Ireland's postcodes inside.
    EXPECT_FALSE(EsPaisUE(QStringLiteral("GB"), QStringLiteral("SW1A 1AA")));
    EXPECT_TRUE(EsPaisUE(QStringLiteral("GB"), QStringLiteral("BT1 5GS")));
    EXPECT_TRUE(EsPaisUE(QStringLiteral("gb"), QStringLiteral("bt7 1nn")));
    EXPECT_FALSE(EsPaisUE(QStringLiteral("CH"), QStringLiteral("BT1 5GS")));
    // The lines with an article, their price at the note's rate.
    Sql("UPDATE ARTICULO SET MasaNeta = 0.25 WHERE Codigo = 'A'");
    Sql("UPDATE ALBARAN SET Cambio = 2 WHERE NumeroAlbaran = 1234");
    TTMDServiciosWeb_ListaLineasDetalleExpedicion lineas;
    ObtenerLineasDetalleExpedicionAlbaran(1234, lineas);
    ASSERT_EQ(lineas.size(), 3);
    EXPECT_EQ(lineas[0].Numero, 1);
    EXPECT_EQ(lineas[0].Cantidad, 2.0);
    EXPECT_EQ(lineas[0].Medida, QStringLiteral("PCS"));
    EXPECT_EQ(lineas[1].Descripcion, QStringLiteral("Tuerca\r\nM8"));
    EXPECT_EQ(lineas[0].PesoNeto, 0.25);
    EXPECT_EQ(lineas[0].PesoBruto, 0.25);
    EXPECT_EQ(lineas[0].ISOCodigoPaisFabricacion, QStringLiteral("ES"));
    EXPECT_NE(lineas[0].Precio, 0.0);
}

TEST_F(DatosExpedicionTest, ANoteWithoutTransportDateOrThatDoesNotExistIsAnError)
{
    TMDServiciosWeb_DatosExpedicion d;
    EXPECT_THROW(ObtenerDatosExpedicionAlbaran(999, d, QString()), std::runtime_error);
    EXPECT_EQ(d.NumeroAlbaran, 0);
    EXPECT_EQ(d.Destinatario_CodigoPais, QStringLiteral("ES"));
    Sql("UPDATE ALBARAN SET HoraTransporte = NULL WHERE NumeroAlbaran = 1234");
    EXPECT_THROW(ObtenerDatosExpedicionAlbaran(1234, d, QString()), std::runtime_error);
}

// The European list, a member state at a time: every member state but Spain
// (the sender's own country, which the list leaves out) is inside it, and so
// is Monaco, inside the Union's customs territory; countries outside the
// Union are outside it, Great Britain too unless the postcode is Northern
// Ireland's, and so is a code that is only part of one or two of the list's.
TEST(ListaEuropeaTest, EveryMemberStateButSpainIsInsideAndTheOthersOutside)
{
    const char* const miembros[] = {"AT", "BE", "BG", "HR", "CY", "CZ", "DK", "EE", "FI", "FR", "DE", "GR", "HU",
                                    "IE", "IT", "LV", "LT", "LU", "MT", "NL", "PL", "PT", "RO", "SK", "SI", "SE"};
    ASSERT_EQ(std::size(miembros) + 1, 27u); // with Spain
    for (const char* pais : miembros) {
        EXPECT_TRUE(EsPaisUE(QLatin1String(pais), QString())) << pais;
        EXPECT_TRUE(EsPaisUE(QLatin1String(pais).toString().toLower(), QStringLiteral("1000"))) << pais;
    }
    EXPECT_TRUE(EsPaisUE(QStringLiteral("MC"), QStringLiteral("98000")));
    const char* const fuera[] = {"ES", "GB", "CH", "NO", "US", "AD", "IS", "LI",
                                 "SM", "TR", "MA", "CN", "MX", "A",  "ATBE", ""};
    for (const char* pais : fuera)
        EXPECT_FALSE(EsPaisUE(QLatin1String(pais), QStringLiteral("SW1A 1AA"))) << pais;
}

} // namespace datosExpedicionTest
