// The delivery-note window typed as a user types it: opened as the menu
// opens it, a new note by F5, its customer typed and confirmed with the ✓
// button, the first line started from the keyboard and filled column after
// column in the order Tab takes, saved, read back from LALBARAN; then the
// saved line's price and discount typed again and kept, and the header's
// discount clicked and typed over. The article has a
// rate and discounts of its own, so a typed value the pricing replaced
// would show.
#include "tests/common/MaestrosFixture.h"
#include "tests/fixtures/ConductorVentana.h"
#include "tests/fixtures/PuertaPantallasPrueba.h"
#include "tests/sales/VentasFixture.h"

#include "app/RegistroPrograma.h"
#include "data/TZRBTable.h"
#include "sales/TMDFacturacion.h"
#include "sales/TMDPedidos.h"
#include "sales/TfFACTALBA.h"
#include "tools/ServiciosHerramientas.h"

namespace tfFACTALBATecleoTest {

using fw::dataset::TDataSetState;
using fwtest::TConductorVentana;

class TfFACTALBATecleoTest : public ProgramasEnAreaTest<VentasTest> {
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
        // A commercial discount of 1 % the note takes from its customer.
        Sql("UPDATE CLIENTE SET Origen = 'Nacional', TipoPortes = 'Debidos', DtoComercial = 1 WHERE Codigo = 7");
        // Its own rate and discounts, none of them a value typed below.
        ArticuloPrecios(QStringLiteral("P"), 1, 1, 3, 1);
        Sql("INSERT INTO TARIFA (CodigoArticulo, NumeroTarifa, Precio) VALUES ('P', 1, 15)");
    }
    void TearDown() override
    {
        CerrarArea({"TfFACTALBA"});
        delete MDFacturacion;
        delete MDPedidos;
        VentasTest::TearDown();
    }
    QString LineasNota(int Nota)
    {
        return Consulta(QStringLiteral("SELECT Linea, CodigoArticulo, Descripcion, Cantidad, Precio, Dto1, Dto2, Importe "
                                       "FROM LALBARAN WHERE NumeroAlbaran = ? ORDER BY Linea"),
                        {Nota});
    }
};

TEST_F(TfFACTALBATecleoTest, ALineTypedColumnAfterColumnIsStoredAsTypedAndItsPriceChangeKept)
{
    using C = TConductorVentana;
    auto* nota = C::AbrirComoMenu<TfFACTALBA>("TfFACTALBA", "fFACTALBA");
    ASSERT_TRUE(nota);
    Limpiar();

    // F5: a new note; its customer typed, the ✓ clicked.
    ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_F5));
    ASSERT_EQ(nota->Table1->State(), TDataSetState::dsInsert);
    ASSERT_NO_FATAL_FAILURE(C::TeclearEnCampo(nota->EditCodigoCliente, QStringLiteral("7")));
    ASSERT_NO_FATAL_FAILURE(C::Pulsar(nota->pbConforme));
    const int numero = nota->NumeroAlbaranActual();
    ASSERT_GT(numero, 0) << Lista(Mostrados());
    ASSERT_EQ(nota->Table1->State(), TDataSetState::dsBrowse) << Lista(Mostrados());

    // The first line started from the keyboard: Tab on into the empty
    // grid, which opens it on its article column as it is entered.
    TZRBDBGrid* rejilla = nota->Rejilla;
    for (int i = 0; i < 30 && !rejilla->Dentro(); ++i)
        ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
    ASSERT_TRUE(rejilla->Dentro()) << "Tab never reached the lines";
    ASSERT_EQ(nota->Table2->State(), TDataSetState::dsInsert);
    ASSERT_EQ(C::CampoActual(rejilla), QStringLiteral("CodigoArticulo"));

    // Each column in the order Tab takes, values no other field has; the
    // extended description's "..." is passed over.
    const QList<QPair<QString, QString>> columnas{
        {QStringLiteral("CodigoArticulo"), QStringLiteral("P")},
        {QStringLiteral("Descripcion"), QStringLiteral("Pieza tecleada")},
        {QStringLiteral("DescripcionAmpliada"), QString()},
        {QStringLiteral("Cantidad"), QStringLiteral("7")},
        {QStringLiteral("Precio"), QStringLiteral("23,45")},
        {QStringLiteral("Dto1"), QStringLiteral("12")},
        {QStringLiteral("Dto2"), QStringLiteral("5")},
    };
    for (const auto& [campo, valor] : columnas) {
        SCOPED_TRACE(campo.toStdString());
        ASSERT_NO_FATAL_FAILURE(C::TeclearAqui(rejilla, campo, valor));
        ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
        // Tab took the value, and nothing put another in its place.
        const QString escrito = nota->Table2->FieldByName(campo)->AsString();
        if (!valor.isEmpty())
            EXPECT_TRUE(escrito == valor || escrito == QString(valor).replace(u',', u'.'))
                << escrito.toStdString() << " after Tab, in " << C::CampoActual(rejilla).toStdString();
    }
    // The user corrects the quantity, which prices the line again, and
    // looks at the article once more before confirming: neither puts the
    // article's rate and discounts over those typed.
    ASSERT_NO_FATAL_FAILURE(C::TeclearCelda(rejilla, QStringLiteral("Cantidad"), QStringLiteral("8")));
    ASSERT_NO_FATAL_FAILURE(C::ClicCelda(rejilla, QStringLiteral("CodigoArticulo")));
    ASSERT_NO_FATAL_FAILURE(C::Pulsar(nota->pbConforme));
    // 8 x 23,45 = 187,60; less 12 % 165,09; less 5 % 156,84.
    EXPECT_EQ(LineasNota(numero), QStringLiteral("1|P|Pieza tecleada|8|23,45|12|5|156,84")) << Lista(Mostrados());

    // The saved line's price and first discount typed again, ✓.
    ASSERT_NO_FATAL_FAILURE(C::ClicCelda(rejilla, QStringLiteral("Precio"), 0));
    ASSERT_NO_FATAL_FAILURE(C::TeclearCelda(rejilla, QStringLiteral("Precio"), QStringLiteral("19,8")));
    ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
    ASSERT_NO_FATAL_FAILURE(C::TeclearAqui(rejilla, QStringLiteral("Dto1"), QStringLiteral("8")));
    ASSERT_NO_FATAL_FAILURE(C::Pulsar(nota->pbConforme));
    // 8 x 19,80 = 158,40; less 8 % 145,73; less 5 % 138,44.
    EXPECT_EQ(LineasNota(numero), QStringLiteral("1|P|Pieza tecleada|8|19,8|8|5|138,44")) << Lista(Mostrados());
    EXPECT_EQ(Mostrados(), QStringList());

    // The header's commercial discount, 1, clicked at its left edge and
    // typed over: what is typed replaces the 1, it does not join it.
    ASSERT_NO_FATAL_FAILURE(C::ClicEn(nota->EditDtoComercial));
    ASSERT_EQ(C::Foco(), nota->EditDtoComercial);
    ASSERT_NO_FATAL_FAILURE(C::Teclear(QStringLiteral("30")));
    ASSERT_NO_FATAL_FAILURE(C::Pulsar(nota->pbConforme));
    EXPECT_EQ(Consulta(QStringLiteral("SELECT DtoComercial FROM ALBARAN WHERE NumeroAlbaran = ?"), {numero}), "30")
        << Lista(Mostrados());
}

} // namespace tfFACTALBATecleoTest
