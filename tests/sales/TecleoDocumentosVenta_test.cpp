// The line grids of offers, orders and delivery notes, on the windows opened
// as the menu opens them: prices and amounts shown with the decimals of the
// document's currency, as its totals show them.
#include "tests/common/MaestrosFixture.h"
#include "tests/fixtures/ConductorVentana.h"
#include "tests/fixtures/PuertaPantallasPrueba.h"
#include "tests/sales/VentasFixture.h"

#include "app/RegistroPrograma.h"
#include "data/PuertaPantallas.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBTable.h"
#include "platform/widgets/TDBEdit.h"
#include "sales/TMDFacturacion.h"
#include "sales/TMDPedidos.h"
#include "sales/TfFACTALBA.h"
#include "sales/TfOCLIOFER.h"
#include "sales/TfPEDIPEDI.h"
#include "tools/ServiciosHerramientas.h"


namespace tecleoDocumentosVentaTest {

using fw::dataset::TDataSetState;
using fwtest::TConductorVentana;

class TecleoDocumentosVentaTest : public ProgramasEnAreaTest<VentasTest> {
protected:
    void SetUp() override
    {
        VentasTest::SetUp();
        if (IsSkipped())
            return;
        Controles(QStringLiteral("NO"), QStringLiteral("NO"), QStringLiteral("NO"), QStringLiteral("NO"));
        RegistrarModulosPrograma();
        TMDPedidos::CrearMDPedidos(inic.get());
        TMDFacturacion::CrearMDFacturacion(inic.get());
        PuertaPantallasPrueba().Base = std::make_unique<TPuertaPantallasHerramientas>();
        ASSERT_NO_FATAL_FAILURE(MostrarArea(1200, 800));
        ASSERT_NO_FATAL_FAILURE(Usuario(QStringLiteral("JEFE")));
        Paragene(QStringLiteral("NumeroDtosLineaVenta = 3, DtosCascadaVenta = 'SI', TipoPortesVenta = 'Debidos'"));
        Parafact(QStringLiteral("NO"));
        Cliente(7, QStringLiteral("Normal"));
        Sql("UPDATE CLIENTE SET Origen = 'Nacional', TipoPortes = 'Debidos' WHERE Codigo = 7");
        // N has no price of its own anywhere: what is typed prices it.
        ArticuloPrecios(QStringLiteral("N"), 1, 1);
        Sql(QStringLiteral("INSERT INTO MONEDA (Codigo, Descripcion, Decimales, Cambio) VALUES (4, 'Dinar', 3, 1)"));
    }
    void TearDown() override
    {
        CerrarArea({"TfOCLIOFER", "TfPEDIPEDI", "TfFACTALBA"});
        delete MDFacturacion;
        delete MDPedidos;
        VentasTest::TearDown();
    }

    // The price and amount cells of a line of 10 at 31.25 less 20 % in a
    // document of each currency, as the grid shows them.
    template <class T>
    QStringList CeldasImporte(const char* Clase, const char* Nombre, const QList<int>& Numeros)
    {
        QStringList r;
        auto* form = TConductorVentana::AbrirComoMenu<T>(Clase, Nombre);
        EXPECT_TRUE(form);
        if (!form)
            return r;
        const int precio = TConductorVentana::Columna(form->Rejilla, QStringLiteral("Precio"));
        const int importe = TConductorVentana::Columna(form->Rejilla, QStringLiteral("Importe"));
        for (const int numero : Numeros) {
            form->Table1->Refresh();
            EXPECT_TRUE(form->Table1->FindKey({numero}));
            TConductorVentana::Procesar();
            const QAbstractItemModel* m = form->Rejilla->model();
            r << m->index(0, precio).data(Qt::DisplayRole).toString() + u'|'
                     + m->index(0, importe).data(Qt::DisplayRole).toString();
        }
        return r;
    }
};

// ------------------------------------------------------------ decimals

TEST_F(TecleoDocumentosVentaTest, TheGridsShowPricesAndAmountsWithTheDecimalsOfTheDocumentsCurrency)
{
    // Documents 51, 52 and 54 in currencies 1 (2 decimals), 2 (none) and 4
    // (3), each with one line of 10 at 31.25 less 20 %.
    for (const int moneda : {1, 2, 4}) {
        const int numero = 50 + moneda;
        Oferta(numero, 7, moneda);
        Sql("INSERT INTO LOFERTA (NumeroOferta, Linea, CodigoArticulo, Cantidad, Precio, Dto1, Importe, "
            "PorcentajeIVA, Estado) VALUES (?, 1, 'N', 10, 31.25, 20, 250, 21, 'Ofertada')",
            {numero});
        Sql("INSERT INTO PEDIDO (NumeroRegistro, Fecha, CodigoCliente, CodigoMoneda, Cambio, Estado, TipoPortes) "
            "VALUES (?, ?, 7, ?, 1, 'Pendiente', 'Debidos')",
            {numero, F(2026, 6, 15), moneda});
        Sql("INSERT INTO LPEDIDO (NumeroRegistro, Linea, CodigoArticulo, Cantidad, Precio, Dto1, Importe, "
            "PorcentajeIVA, Estado) VALUES (?, 1, 'N', 10, 31.25, 20, 250, 21, 'Pendiente')",
            {numero});
        Sql("INSERT INTO ALBARAN (NumeroAlbaran, Fecha, CodigoCliente, CodigoMoneda, Cambio, TipoPortes) "
            "VALUES (?, ?, 7, ?, 1, 'Debidos')",
            {numero, F(2026, 6, 15), moneda});
        Sql("INSERT INTO LALBARAN (NumeroAlbaran, Linea, CodigoArticulo, Cantidad, Precio, Dto1, Importe, "
            "PorcentajeIVA) VALUES (?, 1, 'N', 10, 31.25, 20, 250, 21)",
            {numero});
    }
    // A price keeps the decimals it has, down to the price template's two.
    const QStringList esperadas = {"31,25|250,00", "31,25|250", "31,250|250,000"};
    EXPECT_EQ(CeldasImporte<TfOCLIOFER>("TfOCLIOFER", "fOCLIOFER", {51, 52, 54}), esperadas);
    EXPECT_EQ(CeldasImporte<TfPEDIPEDI>("TfPEDIPEDI", "fPEDIPEDI", {51, 52, 54}), esperadas);
    EXPECT_EQ(CeldasImporte<TfFACTALBA>("TfFACTALBA", "fFACTALBA", {51, 52, 54}), esperadas);
}

} // namespace tecleoDocumentosVentaTest
