// The documents partners send through the platform made the firm's
// records: a customer's order (article by EAN, by the customer's code,
// price and discounts from the document or from the customer's
// conditions, dates) and a supplier's delivery note (unit price from the
// line total, the linked purchase order, its lines finished, a line left
// out whole when its movement or its record fails; without the warehouse
// module priced all the same and with no movement); the partner's currency
// or the base one; a file with a DTD, a tax id of no partner, a currency
// that cannot price or an abort leave nothing.
#include "tests/edi/PlataformaGaiaNetFixture.h"
#include "tests/fixtures/RutasFuente.h"

#include "data/PuertaPantallas.h"
#include "tests/fixtures/PuertaPantallasPrueba.h"
#include "warehouse/TMDAlmacen.h"

namespace {

const QString kEntrada = fwtest::RutaFuente(QStringLiteral("tests/fixtures/edi/gaianet/entrada/"));

class TBusquedaAlmacenGaiaNet : public IServiciosBusqueda {
public:
    explicit TBusquedaAlmacenGaiaNet(std::function<std::optional<QStringList>(int)> Respuesta)
        : fRespuesta(std::move(Respuesta))
    { }
    std::optional<QStringList> BuscarEnTabla(const QString& Tabla, int, const QString&, const QString&) override
    {
        EXPECT_EQ(Tabla, QStringLiteral("NALMACEN"));
        return fRespuesta(++fLlamadas);
    }

private:
    std::function<std::optional<QStringList>(int)> fRespuesta;
    int fLlamadas = 0;
};

class ImportacionGaiaNetTest : public PlataformaGaiaNetTest {
protected:
    void SetUp() override
    {
        PlataformaGaiaNetTest::SetUp();
        if (IsSkipped())
            return;
        Sql(QStringLiteral("INSERT INTO CLIENTE (Codigo, Nombre, CIF, CodigoMoneda, CodigoFPago, TipoPortes) "
                           "VALUES (7, 'Cliente 7', 'B77777777', 1, 1, 'Pagados')"));
        Sql(QStringLiteral("INSERT INTO DIRCCION (CodigoCliente, Tipo, CodigoDireccion, Nombre, DiasTransito) "
                           "VALUES (7, 'Envio', '2', 'Almacén Sur', 3)"));
        Sql(QStringLiteral("INSERT INTO CLIEARTI (CodigoCliente, CodigoArticulo, CodigoAlternativo) "
                           "VALUES (7, 'B2', 'CLI-B2')"));
        Sql(QStringLiteral("INSERT INTO PROVARTI (CodigoProveedor, CodigoArticulo, CodigoAlternativo) "
                           "VALUES (40, 'C3', 'SUP-C3')"));
        Sql(QStringLiteral("INSERT INTO DIRRECEP (Codigo, Nombre) VALUES ('R1', 'Nave 4')"));
        // Purchase order 77 orders 4 of A1.
        Sql(QStringLiteral("INSERT INTO PEDIDOC (NumeroPedido, Fecha, CodigoProveedor, CodigoMoneda, Cambio) "
                           "VALUES (77, ?, 40, 1, 1)"),
            {QDateTime(QDate(2026, 3, 1), QTime(0, 0))});
        Sql(QStringLiteral(
            "INSERT INTO LPEDIDOC (NumeroPedido, Linea, CodigoArticulo, Cantidad, Estado, CodigoProveedor) "
            "VALUES (77, 1, 'A1', 4, 'Pendiente', 40), (77, 2, 'B2', 9, 'Pendiente', 40)"));
    }
    void TearDown() override
    {
        TMDAlmacen::RutinasRedefinidas.clear();
        TMDAlmacen::MDAlmacenExt().MirarEspecificacionRangoCliente = nullptr;
        TMDAlmacen::MDAlmacenExt().InsertarMovimiento = nullptr;
        if (!MDAlmacen)
            MDAlmacen = md;
        InstalarPuertaPantallas(nullptr);
        PlataformaGaiaNetTest::TearDown();
    }
    QString Copia(const QString& Nombre, const QByteArray& Desde = {}, const QByteArray& Hasta = {})
    {
        QByteArray bytes = Leer(kEntrada + Nombre);
        EXPECT_FALSE(bytes.isEmpty()) << Nombre.toStdString();
        if (!Desde.isEmpty())
            bytes.replace(Desde, Hasta);
        return Archivo(Nombre, bytes);
    }
    // The company without the warehouse module from here to the test's end:
    // the program finds none; the module stays behind for the fixture's
    // connection, and TearDown puts it back.
    static void SinModuloAlmacen() { MDAlmacen = nullptr; }
    QString Recuento(const char* Tabla)
    {
        return C().Scalar(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(Tabla)).toString();
    }
};

TEST_F(ImportacionGaiaNetTest, AnOrderBecomesACustomerOrderWithItsLines)
{
    // The customer's conditions give price and discounts of a line without
    // a price.
    TMDAlmacen::RutinasRedefinidas = QStringLiteral(":MirarEspecificacionRangoCliente:");
    TMDAlmacen::MDAlmacenExt().MirarEspecificacionRangoCliente = [](int Cliente, const QString& Articulo,
                                                                    const QDateTime&, double Cantidad,
                                                                    double) -> std::optional<QVariantList> {
        if (Cliente == 7 && Articulo == QLatin1String("C3") && Cantidad == 4)
            return QVariantList{3.5, 20, 0, 0};
        return std::nullopt;
    };
    Responder({});
    const int n = TMDOdette::ImportarPedidoGaiaNet(Copia(QStringLiteral("pedido.xml")), 0);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(
        Filas(QStringLiteral("SELECT NumeroRegistro, Fecha, SuPedido, CodigoCliente, CIF, Estado, Nombre, Poblacion, "
                             "Pais, CodigoDireccionEnvio, CodigoTransporte, CodigoFPago, CodigoMoneda, DtoComercial, "
                             "DtoPPago, RgoFinanciacion, PlazoEntrega FROM PEDIDO")),
        QStringLiteral("1|2026-03-05|PC-88|7|B77777777|Pendiente|Cliente & Hijos|Gasteiz|España|2|3|2|1|3|2|1.5|"
                       "20/03/2026"));
    // Line 1: the lowest article of the EAN, three sequenced discounts,
    // the document's taxes, the delivery date 3 transit days before.
    // Line 2: the conditions' price; its date does not read (noted).
    // Line 3: the customer's own code.
    EXPECT_EQ(Filas(QStringLiteral("SELECT Linea, CodigoArticulo, Descripcion, Cantidad, Precio, Dto1, Dto2, Dto3, "
                                   "Importe, PorcentajeIVA, PorcentajeRgo, FechaEntregaJIT, FechaEntrega, Estado FROM "
                                   "LPEDIDO ORDER BY Linea")),
              QStringLiteral("1|A1|Tornillo por EAN|10|2|10|5|2|16.76|21|5.2|2026-03-25|2026-03-22|Pendiente;"
                             "2|C3|Sin precio|4|3.5|20|0|0|11.2|0|0|||Pendiente;"
                             "3|B2|Tuerca del cliente|1|5|0|0|0|5|0|0|||Pendiente"));
    EXPECT_TRUE(Mostrado(QStringLiteral("La fecha requerida 31/02/2026 de la línea 2 no es válida")));
    // The next order takes the next number.
    EXPECT_EQ(TMDOdette::ImportarPedidoGaiaNet(Copia(QStringLiteral("pedido.xml")), 0), 2);
}

TEST_F(ImportacionGaiaNetTest, RefusedFilesLeaveNothing)
{
    const struct {
        const char* Caso;
        QByteArray Desde, Hasta;
        const char* Mensaje;
    } casos[] = {
        {"no partner", "B77777777", "B99999999", "El CIF/NIF B99999999 no corresponde a ningún cliente/proveedor."},
        {"no tax id", "<Identificador tipo=\"NIF\">B77777777</Identificador>", "",
         "El archivo XML no tiene el CIF/NIF definido."},
        {"not xml", "</Pedido>", "", "El archivo XML no es válido"},
    };
    for (const auto& c : casos) {
        Responder({});
        EXPECT_EQ(TMDOdette::ImportarPedidoGaiaNet(Copia(QStringLiteral("pedido.xml"), c.Desde, c.Hasta), 0), 0)
            << c.Caso;
        EXPECT_TRUE(Mostrado(QString::fromUtf8(c.Mensaje))) << c.Caso;
    }
    // A DTD is refused before anything is read from the file.
    Responder({});
    EXPECT_EQ(TMDOdette::ImportarPedidoGaiaNet(Copia(QStringLiteral("doctype.xml")), 0), 0);
    EXPECT_TRUE(Mostrado(QStringLiteral("El archivo XML declara una DTD y no se admite.")));
    EXPECT_EQ(Recuento("PEDIDO"), QStringLiteral("0"));
    EXPECT_EQ(Recuento("LPEDIDO"), QStringLiteral("0"));
}

TEST_F(ImportacionGaiaNetTest, ADeliveryNoteBecomesAReceiptAndFinishesTheOrderLine)
{
    // With the warehouse module line 2's movement is refused (an article
    // the warehouse does not take); line 3's description does not fit its
    // column: the line and its movement are left out together. Without the
    // module the company keeps no stock: every line that fits is written,
    // priced all the same, with the document's rates and no movement.
    TMDAlmacen::MDAlmacenExt().InsertarMovimiento = [](const TDatosMovimiento& D, int& Numero, QString& Error) {
        if (D.CodigoArticulo == QLatin1String("ZZ-NO-EXISTE")) {
            Error = QStringLiteral("¡No existe el artículo ZZ-NO-EXISTE!");
            return false;
        }
        TMDAlmacen::RutinasRedefinidas.clear();
        const bool ok = MDAlmacen->InsertarMovimiento(D, Numero, Error);
        TMDAlmacen::RutinasRedefinidas = QStringLiteral(":InsertarMovimiento:");
        return ok;
    };
    // 4 × total 10 → 2.5, only the first TD discount, order 77 by the
    // line's "5123;77"; the supplier's own code, the euro price.
    const struct {
        const char* Caso;
        bool Almacen;
        const char* Lineas; // the LENTRADA columns read below, line by line
        const char* Movimientos; // NumeroDocumento, LineaDocumento, CodigoArticulo, TipoMovimiento
        const char* SinMovimiento; // NumeroMovimiento of the lines that have none
    } casos[] = {
        {"with the warehouse module", true, "1|A1|4|2.5|10|0|0|9|21|0|77|1|40;4|C3|3|1.5|0|0|0|4.5|0|0|0|0|40",
         "1|1|A1|EC;1|4|C3|EC", ""},
        {"without the warehouse module", false,
         "1|A1|4|2.5|10|0|0|9|21|0|77|1|40;2|ZZ-NO-EXISTE|3|7.15|15|0|0|18.23|10|1.4|0|0|40;"
         "4|C3|3|1.5|0|0|0|4.5|0|0|0|0|40",
         "", "0;0;0"},
    };
    const QByteArray larga(300, 'x');
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.Caso);
        for (const char* tabla : {"LENTRADA", "ENTRADA", "MOVIMTO"})
            Sql(QStringLiteral("DELETE FROM ") + QLatin1String(tabla));
        Sql(QStringLiteral("UPDATE LPEDIDOC SET Estado = 'Pendiente' WHERE NumeroPedido = 77"));
        if (!caso.Almacen)
            SinModuloAlmacen();
        TMDAlmacen::RutinasRedefinidas = QStringLiteral(":InsertarMovimiento:");
        Responder({});
        const int n =
            TMDOdette::ImportarAlbaranGaiaNet(Copia(QStringLiteral("albaran.xml"), "DESCRIPCION_LARGA", larga), 0);
        ASSERT_EQ(n, 1) << Mostrados().join(u'|').toStdString();
        EXPECT_EQ(Filas(QStringLiteral("SELECT NumeroRegistro, Fecha, NumeroAlbaran, CodigoProveedor, CodigoFPago, "
                                       "CodigoMoneda, CodigoTransporte, CodigoDireccionRecepcion, DtoComercial, "
                                       "TipoPortes FROM ENTRADA")),
                  QStringLiteral("1|2026-03-06|ALB-555|40|2|1|3|R1|3|Debidos"));
        EXPECT_EQ(Filas(QStringLiteral("SELECT Linea, CodigoArticulo, Cantidad, Precio, Dto1, Dto2, Dto3, Importe, "
                                       "PorcentajeIVA, PorcentajeRgo, NumeroPedido, LineaPedido, CodigoProveedor "
                                       "FROM LENTRADA ORDER BY Linea")),
                  QString::fromUtf8(caso.Lineas));
        // A movement for each line written, none for the lines left out.
        EXPECT_EQ(Filas(QStringLiteral("SELECT NumeroDocumento, LineaDocumento, CodigoArticulo, TipoMovimiento FROM "
                                       "MOVIMTO ORDER BY LineaDocumento")),
                  QString::fromUtf8(caso.Movimientos));
        EXPECT_EQ(Filas(QStringLiteral("SELECT L.NumeroMovimiento FROM LENTRADA L WHERE L.NumeroMovimiento NOT IN "
                                       "(SELECT Numero FROM MOVIMTO) ORDER BY L.Linea")),
                  QString::fromUtf8(caso.SinMovimiento));
        EXPECT_EQ(Mostrado(QStringLiteral("¡No existe el artículo ZZ-NO-EXISTE!")), caso.Almacen);
        EXPECT_FALSE(Mostrado(QStringLiteral("No ha sido posible insertar el movimiento")));
        EXPECT_TRUE(Mostrado(QStringLiteral("No ha sido posible insertar el Registro/Línea 1 / 3")));
        // The whole delivery of A1 finishes the order's line of A1 only.
        EXPECT_EQ(Filas(QStringLiteral("SELECT Linea, Estado FROM LPEDIDOC WHERE NumeroPedido = 77 ORDER BY Linea")),
                  QStringLiteral("1|Terminado;2|Pendiente"));
    }
}

// A partner filled without a currency (the SQL console's road) deals in the
// company's base currency: here currency 5 of three decimals, not the first
// one, so that the amounts tell it from the euro. A currency that does not
// exist, or none at all, is refused as the document windows refuse it, and
// nothing is recorded. Without the warehouse module the lines are priced
// to the same decimals, and the same currencies are refused.
TEST_F(ImportacionGaiaNetTest, APartnerWithoutACurrencyTakesTheBaseOneAndAnUnknownOneIsRefused)
{
    Sql(QStringLiteral("INSERT INTO MONEDA (Codigo, Descripcion, Abreviatura, AbreviaturaInternacional, Decimales) "
                       "VALUES (5, 'Libra', 'GBP', 'GBP', 3)"));
    const auto codigo = [](int Codigo) { return Codigo != 0 ? QString::number(Codigo) : QStringLiteral("NULL"); };
    const struct {
        const char* Caso;
        bool Almacen;
        int Moneda, Base;
        const char* Pedido;   // the order's currency and its first line's amount, or the message
        const char* Entrada;  // the receipt's currency and its first line's amount, or the message
    } casos[] = {
        // 10 × 2 less 10, 5 and 2 % is 16.758; 4 × 2.5925 less 10 % is 9.333.
        {"none, base 5", true, 0, 5, "5|16.758", "5|9.333"},
        {"unknown 9", true, 9, 5, "No existe la moneda 9 asignada al pedido.",
         "No existe la moneda 9 asignada al registro."},
        {"none, no base", true, 0, 0, "Debe asignar moneda al pedido.", "Debe asignar moneda al registro."},
        // The module is gone from here on.
        {"no warehouse module, none, base 5", false, 0, 5, "5|16.758", "5|9.333"},
        {"no warehouse module, unknown 9", false, 9, 5, "No existe la moneda 9 asignada al pedido.",
         "No existe la moneda 9 asignada al registro."},
        {"no warehouse module, none, no base", false, 0, 0, "Debe asignar moneda al pedido.",
         "Debe asignar moneda al registro."},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.Caso);
        if (!caso.Almacen)
            SinModuloAlmacen();
        for (const char* tabla : {"LPEDIDO", "PEDIDO", "LENTRADA", "ENTRADA", "MOVIMTO"})
            Sql(QStringLiteral("DELETE FROM ") + QLatin1String(tabla));
        Sql(QStringLiteral("UPDATE CLIENTE SET CodigoMoneda = ") + codigo(caso.Moneda)
            + QStringLiteral(" WHERE Codigo = 7"));
        Sql(QStringLiteral("UPDATE PROVEEDR SET CodigoMoneda = ") + codigo(caso.Moneda)
            + QStringLiteral(" WHERE Codigo = 40"));
        Sql(QStringLiteral("UPDATE PARAGENE SET CodigoMonedaBase = ") + codigo(caso.Base));
        const bool grabado = caso.Pedido[0] == '5';
        const auto comprobar = [&](int Numero, const QString& Sentencia, const char* Esperado) {
            if (grabado) {
                EXPECT_EQ(Numero, 1);
                EXPECT_EQ(Filas(Sentencia), QString::fromUtf8(Esperado));
            } else {
                EXPECT_EQ(Numero, 0);
                EXPECT_TRUE(Mostrado(QString::fromUtf8(Esperado))) << Mostrados().join(u'|').toStdString();
            }
        };
        Responder({});
        comprobar(TMDOdette::ImportarPedidoGaiaNet(Copia(QStringLiteral("pedido.xml")), 0),
                  QStringLiteral("SELECT P.CodigoMoneda, L.Importe FROM PEDIDO P JOIN LPEDIDO L ON "
                                 "L.NumeroRegistro = P.NumeroRegistro WHERE L.Linea = 1"),
                  caso.Pedido);
        Responder({});
        comprobar(TMDOdette::ImportarAlbaranGaiaNet(
                      Copia(QStringLiteral("albaran.xml"), "<PrecioBrutoTotal>10<", "<PrecioBrutoTotal>10.37<"), 0),
                  QStringLiteral("SELECT E.CodigoMoneda, L.Importe FROM ENTRADA E JOIN LENTRADA L ON "
                                 "L.NumeroRegistro = E.NumeroRegistro WHERE L.Linea = 1"),
                  caso.Entrada);
        if (!grabado)
            for (const char* tabla : {"PEDIDO", "LPEDIDO", "ENTRADA", "LENTRADA", "MOVIMTO"})
                EXPECT_EQ(Recuento(tabla), QStringLiteral("0")) << tabla;
    }
}

TEST_F(ImportacionGaiaNetTest, AnAbortPartWayLeavesNoReceiptNoLineAndNoMovement)
{
    Sql(QStringLiteral("UPDATE PARAALMA SET ControlAlmacenes = 'SI'"));
    // The warehouse module reads its parameters when it is made.
    delete md;
    md = TMDAlmacen::CrearMDAlmacen(inic.get());
    Sql(QStringLiteral("INSERT INTO NALMACEN (Codigo, Nombre) VALUES ('01', 'Central')"));
    PuertaPantallasPrueba().Busqueda =
        std::make_unique<TBusquedaAlmacenGaiaNet>([](int Llamada) -> std::optional<QStringList> {
            if (Llamada > 1)
                throw std::runtime_error("abort");
            return QStringList{QStringLiteral("01")};
        });
    Responder({});
    EXPECT_THROW(TMDOdette::ImportarAlbaranGaiaNet(Copia(QStringLiteral("albaran.xml")), 0), std::runtime_error);
    EXPECT_EQ(Recuento("ENTRADA"), QStringLiteral("0"));
    EXPECT_EQ(Recuento("LENTRADA"), QStringLiteral("0"));
    EXPECT_EQ(Recuento("MOVIMTO"), QStringLiteral("0"));
    EXPECT_EQ(Filas(QStringLiteral("SELECT Estado FROM LPEDIDOC WHERE NumeroPedido = 77 ORDER BY Linea")),
              QStringLiteral("Pendiente;Pendiente"));
}

} // namespace
