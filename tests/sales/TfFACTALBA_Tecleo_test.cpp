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
#include "tests/fixtures/TestDb.h"
#include "tests/sales/VentasFixture.h"

#include "app/RegistroPrograma.h"
#include "data/TZRBTable.h"
#include "platform/db/ContadorSentencias.h"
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
    // Tab until the cursor stands in the column (the columns between are
    // only passed over).
    static void TabHasta(TZRBDBGrid* Rejilla, const QString& Campo)
    {
        for (int i = 0; i < 12 && TConductorVentana::CampoActual(Rejilla) != Campo; ++i)
            ASSERT_NO_FATAL_FAILURE(TConductorVentana::Tecla(Qt::Key_Tab));
        ASSERT_EQ(TConductorVentana::CampoActual(Rejilla), Campo);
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

// The article's least quantity shipped is the article master's, with the
// warehouse module on as without it: a quantity typed below it is told as
// the quantity column is left (and stays), one at it says nothing, and the
// line is stored by ✓ either way, its description the article's and its
// amount worked out from the price and discounts typed; without the module
// no stock is kept, so no movement is made and nothing is said about it.
// The article proposes no third discount, so the amount is the same with
// the module on and off.
TEST_F(TfFACTALBATecleoTest, AQuantityBelowTheArticlesLeastShippedIsToldAndTheLineStoredWithOrWithoutTheWarehouseModule)
{
    using C = TConductorVentana;
    Sql("UPDATE ARTICULO SET CantidadMinimaEnvio = 40, DtoLinea3 = 0 WHERE Codigo = 'P'");
    const QString aviso =
        QStringLiteral("A:La Cantidad introducida es inferior a la Cantidad Mínima de Envio del Artículo P");
    for (const bool almacen : {true, false}) {
        SCOPED_TRACE(almacen ? "warehouse module on" : "warehouse module off");
        if (!almacen) {
            delete md;
            md = nullptr;
        }
        ASSERT_EQ(MDAlmacen != nullptr, almacen);
        auto* nota = C::AbrirComoMenu<TfFACTALBA>("TfFACTALBA", "fFACTALBA");
        ASSERT_TRUE(nota);
        Limpiar();
        ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_F5));
        ASSERT_NO_FATAL_FAILURE(C::TeclearEnCampo(nota->EditCodigoCliente, QStringLiteral("7")));
        ASSERT_NO_FATAL_FAILURE(C::Pulsar(nota->pbConforme));
        ASSERT_GT(nota->NumeroAlbaranActual(), 0) << Lista(Mostrados());
        TZRBDBGrid* rejilla = nota->Rejilla;
        for (int i = 0; i < 30 && !rejilla->Dentro(); ++i)
            ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
        ASSERT_EQ(nota->Table2->State(), TDataSetState::dsInsert);
        ASSERT_NO_FATAL_FAILURE(C::TeclearAqui(rejilla, QStringLiteral("CodigoArticulo"), QStringLiteral("P")));
        ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
        ASSERT_NO_FATAL_FAILURE(TabHasta(rejilla, QStringLiteral("Cantidad")));
        Limpiar();
        ASSERT_NO_FATAL_FAILURE(C::TeclearAqui(rejilla, QStringLiteral("Cantidad"), QStringLiteral("25")));
        ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
        EXPECT_EQ(Mostrados().count(aviso), 1) << Lista(Mostrados());
        EXPECT_EQ(nota->Table2->FieldByName(QStringLiteral("Cantidad"))->AsString(), QStringLiteral("25"));
        Limpiar();
        ASSERT_NO_FATAL_FAILURE(C::TeclearCelda(rejilla, QStringLiteral("Cantidad"), QStringLiteral("40")));
        ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
        EXPECT_EQ(Mostrados().count(aviso), 0) << Lista(Mostrados());
        for (const auto& [campo, valor] : {std::pair{"Precio", "2,5"}, std::pair{"Dto1", "10"}, std::pair{"Dto2", "4"}}) {
            ASSERT_NO_FATAL_FAILURE(TabHasta(rejilla, QLatin1String(campo)));
            ASSERT_NO_FATAL_FAILURE(C::TeclearAqui(rejilla, QLatin1String(campo), QLatin1String(valor)));
            ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
        }
        // The line stored as typed, with nothing said; its stock moves
        // only where the warehouse module keeps stock.
        const int numero = nota->NumeroAlbaranActual();
        Limpiar();
        ASSERT_NO_FATAL_FAILURE(C::Pulsar(nota->pbConforme));
        EXPECT_EQ(Mostrados(), QStringList());
        EXPECT_EQ(nota->Table2->State(), TDataSetState::dsBrowse);
        // 40 x 2,50 = 100,00; less 10 % 90,00; less 4 % 86,40.
        EXPECT_EQ(LineasNota(numero), QStringLiteral("1|P|Artículo P|40|2,5|10|4|86,4"));
        EXPECT_EQ(Consulta(QStringLiteral("SELECT TipoMovimiento, Cantidad FROM MOVIMTO WHERE NumeroDocumento = ?"),
                           {numero}),
                  almacen ? QStringLiteral("SV|40") : QString());
        nota->parentWidget()->close();
        C::Procesar();
    }
}

// An amount typed on a line stays, on a new line as on a saved one, until
// a quantity, price or discount is typed after it: then the line is priced
// again. Amounts typed are figures no quantity, price and discounts of
// these lines give.
TEST_F(TfFACTALBATecleoTest, AnAmountTypedStaysOnNewAndSavedLinesUntilAPricedColumnIsTypedAfterIt)
{
    using C = TConductorVentana;
    auto* nota = C::AbrirComoMenu<TfFACTALBA>("TfFACTALBA", "fFACTALBA");
    ASSERT_TRUE(nota);
    Limpiar();
    ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_F5));
    ASSERT_NO_FATAL_FAILURE(C::TeclearEnCampo(nota->EditCodigoCliente, QStringLiteral("7")));
    ASSERT_NO_FATAL_FAILURE(C::Pulsar(nota->pbConforme));
    const int numero = nota->NumeroAlbaranActual();
    ASSERT_GT(numero, 0) << Lista(Mostrados());
    TZRBDBGrid* rejilla = nota->Rejilla;
    for (int i = 0; i < 30 && !rejilla->Dentro(); ++i)
        ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
    ASSERT_EQ(nota->Table2->State(), TDataSetState::dsInsert);

    // A new line typed column after column, its amount last.
    const auto lineaNueva = [&](const QString& Cantidad, const QString& Precio, const QString& Importe) {
        const QList<QPair<QString, QString>> columnas{
            {QStringLiteral("CodigoArticulo"), QStringLiteral("P")}, {QStringLiteral("Descripcion"), QStringLiteral("Pieza")},
            {QStringLiteral("Cantidad"), Cantidad},                  {QStringLiteral("Precio"), Precio},
            {QStringLiteral("Dto1"), QStringLiteral("10")},          {QStringLiteral("Dto2"), QStringLiteral("20")},
            {QStringLiteral("Dto3"), QStringLiteral("50")},          {QStringLiteral("Importe"), Importe}};
        for (const auto& [campo, valor] : columnas) {
            SCOPED_TRACE(campo.toStdString());
            ASSERT_NO_FATAL_FAILURE(TabHasta(rejilla, campo));
            ASSERT_NO_FATAL_FAILURE(C::TeclearAqui(rejilla, campo, valor));
            if (campo != QLatin1String("Importe"))
                ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
        }
    };

    // 1. A new line: its amount typed after Tab past the discounts, ✓.
    ASSERT_NO_FATAL_FAILURE(lineaNueva(QStringLiteral("4"), QStringLiteral("12,5"), QStringLiteral("17,35")));
    ASSERT_NO_FATAL_FAILURE(C::Pulsar(nota->pbConforme));
    // Priced, it would be 4 x 12,50 less 10, 20 and 50 % = 18,00.
    EXPECT_EQ(LineasNota(numero), QStringLiteral("1|P|Pieza|4|12,5|10|20|17,35")) << Lista(Mostrados());

    // 2. The saved line: its quantity typed, then its amount, ✓ (priced,
    // 6 x 12,50 … = 27,00).
    ASSERT_NO_FATAL_FAILURE(C::TeclearCelda(rejilla, QStringLiteral("Cantidad"), QStringLiteral("6"), 0));
    ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
    ASSERT_NO_FATAL_FAILURE(TabHasta(rejilla, QStringLiteral("Importe")));
    ASSERT_NO_FATAL_FAILURE(C::TeclearAqui(rejilla, QStringLiteral("Importe"), QStringLiteral("26,15")));
    ASSERT_NO_FATAL_FAILURE(C::Pulsar(nota->pbConforme));
    EXPECT_EQ(LineasNota(numero), QStringLiteral("1|P|Pieza|6|12,5|10|20|26,15")) << Lista(Mostrados());

    // 3. The saved line: its amount typed, then its price: priced again,
    // 6 x 11 less 10, 20 and 50 % = 23,76.
    ASSERT_NO_FATAL_FAILURE(C::TeclearCelda(rejilla, QStringLiteral("Importe"), QStringLiteral("70"), 0));
    ASSERT_NO_FATAL_FAILURE(C::TeclearCelda(rejilla, QStringLiteral("Precio"), QStringLiteral("11"), 0));
    ASSERT_NO_FATAL_FAILURE(C::Pulsar(nota->pbConforme));
    EXPECT_EQ(LineasNota(numero), QStringLiteral("1|P|Pieza|6|11|10|20|23,76")) << Lista(Mostrados());

    // 4. A second new line: its amount typed, then its quantity: priced
    // again, 2 x 20 less 10, 20 and 50 % = 14,40.
    ASSERT_NO_FATAL_FAILURE(C::ClicCelda(rejilla, QStringLiteral("Descripcion"), 0));
    ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Escape));
    ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Insert));
    ASSERT_EQ(nota->Table2->State(), TDataSetState::dsInsert) << "Insert started no line";
    ASSERT_NO_FATAL_FAILURE(lineaNueva(QStringLiteral("3"), QStringLiteral("20"), QStringLiteral("30,5")));
    ASSERT_NO_FATAL_FAILURE(C::TeclearCelda(rejilla, QStringLiteral("Cantidad"), QStringLiteral("2")));
    ASSERT_NO_FATAL_FAILURE(C::Pulsar(nota->pbConforme));
    EXPECT_EQ(LineasNota(numero), QStringLiteral("1|P|Pieza|6|11|10|20|23,76\n2|P|Pieza|2|20|10|20|14,4"))
        << Lista(Mostrados());
    EXPECT_EQ(Mostrados(), QStringList());
}

// The statements a note's grid asks for while the user types: a key that
// changes nothing stored (characters into a cell, the grid painted again)
// asks none, and a line written asks as many on a note of 10 lines as on
// one of 200.
TEST_F(TfFACTALBATecleoTest, AKeyThatChangesNothingStoredAsksNoStatementAndALineWrittenAsksTheSameAtAnySize)
{
    using C = TConductorVentana;
    Sql("UPDATE ARTICULO SET UnidadMedida = 'UD' WHERE Codigo = 'P'");
    ArticuloPrecios(QStringLiteral("Q"), 1, 1);
    Sql("UPDATE ARTICULO SET UnidadMedida = 'KG' WHERE Codigo = 'Q'");
    auto* nota = C::AbrirComoMenu<TfFACTALBA>("TfFACTALBA", "fFACTALBA");
    ASSERT_TRUE(nota);
    TZRBDBGrid* rejilla = nota->Rejilla;
    QMap<int, qint64> escritura, abajo;
    QMap<QString, qint64> salida;
    for (const int lineas : {10, 60, 200}) {
        SCOPED_TRACE(lineas);
        const int numero = 300 + lineas;
        // The note alone: the window reads no other's totals.
        Sql("DELETE FROM LALBARAN");
        Sql("DELETE FROM ALBARAN");
        Sql("INSERT INTO ALBARAN (NumeroAlbaran, Fecha, CodigoCliente, CodigoMoneda, Cambio, TipoPortes) "
            "VALUES (?, ?, 7, 1, 1, 'Debidos')",
            {numero, F(2026, 6, 15)});
        Sql("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
            "INSERT INTO LALBARAN (NumeroAlbaran, Linea, CodigoCliente, CodigoArticulo, Descripcion, Cantidad, Precio, "
            "Importe, PorcentajeIVA) SELECT ?, i, 7, CASE WHEN i % 2 = 0 THEN 'P' ELSE 'Q' END, 'Pieza', i, 2, 2 * i, 21 "
            "FROM n",
            {lineas, numero});
        nota->Table1->Refresh();
        ASSERT_TRUE(nota->Table1->FindKey({numero}));
        nota->Table2->Refresh();
        nota->Table2->Last();
        C::Procesar();
        rejilla->viewport()->repaint();
        // The quantities show their article's unit.
        EXPECT_EQ(rejilla->model()
                      ->index(rejilla->FilaActual(), C::Columna(rejilla, QStringLiteral("Cantidad")))
                      .data(Qt::DisplayRole)
                      .toString(),
                  QString::number(lineas) + QStringLiteral(" UD"));

        // Characters typed into a cell of the last line, the grid painted.
        // The first key puts the line into editing, which asks whether
        // it was invoiced meanwhile; the keys after it ask nothing.
        ASSERT_NO_FATAL_FAILURE(C::ClicCelda(rejilla, QStringLiteral("Descripcion")));
        ASSERT_NO_FATAL_FAILURE(C::Teclear(QStringLiteral("z")));
        rejilla->viewport()->repaint();
        qint64 antes = fw::db::SentenciasEjecutadas();
        ASSERT_NO_FATAL_FAILURE(C::Teclear(QStringLiteral("abc")));
        rejilla->viewport()->repaint();
        C::Procesar();
        EXPECT_EQ(fw::db::SentenciasEjecutadas() - antes, 0);
        // Escape drops the edit and what the cell held typed: the cell
        // shows the stored description again, and the arrow after it
        // stores nothing of it.
        ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Escape));
        ASSERT_EQ(nota->Table2->State(), TDataSetState::dsBrowse);
        EXPECT_EQ(rejilla->model()
                      ->index(rejilla->FilaActual(), C::Columna(rejilla, QStringLiteral("Descripcion")))
                      .data(Qt::DisplayRole)
                      .toString(),
                  QStringLiteral("Pieza"));

        // A new line after the last, typed and written by the down arrow,
        // which starts the next; that one typed and written by ✓. Tab
        // through the columns left as they were asks nothing; leaving the
        // quantity after the article reads again only what the quantity
        // prices.
        ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Down));
        ASSERT_EQ(nota->Table2->State(), TDataSetState::dsInsert);
        EXPECT_EQ(Consulta("SELECT Descripcion FROM LALBARAN WHERE NumeroAlbaran = ? AND Linea = ?", {numero, lineas}),
                  QStringLiteral("Pieza"));
        const auto teclearLinea = [&](const QString& Cantidad) {
            for (const auto& [campo, valor] :
                 QList<QPair<QString, QString>>{{QStringLiteral("CodigoArticulo"), QStringLiteral("Q")},
                                                {QStringLiteral("Cantidad"), Cantidad},
                                                {QStringLiteral("Precio"), QStringLiteral("4,5")}}) {
                antes = fw::db::SentenciasEjecutadas();
                ASSERT_NO_FATAL_FAILURE(TabHasta(rejilla, campo));
                C::Procesar();
                EXPECT_EQ(fw::db::SentenciasEjecutadas() - antes, 0) << qPrintable(campo);
                ASSERT_NO_FATAL_FAILURE(C::TeclearAqui(rejilla, campo, valor));
                antes = fw::db::SentenciasEjecutadas();
                ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
                C::Procesar();
                salida[campo] = std::max(salida.value(campo), fw::db::SentenciasEjecutadas() - antes);
            }
        };
        ASSERT_NO_FATAL_FAILURE(teclearLinea(QStringLiteral("3")));
        antes = fw::db::SentenciasEjecutadas();
        ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Down));
        rejilla->viewport()->repaint();
        C::Procesar();
        abajo[lineas] = fw::db::SentenciasEjecutadas() - antes;
        ASSERT_EQ(nota->Table2->State(), TDataSetState::dsInsert) << Lista(Mostrados());
        ASSERT_NO_FATAL_FAILURE(teclearLinea(QStringLiteral("5")));
        // A key reads each row its checks and its pricing need once, whoever
        // asks: the article and the customer (whole rows, which the texts,
        // the VAT, the commission type, the units and the price share), the
        // general parameters, the customer's record of the article. The
        // article's column asks the customer's code of the article, those
        // rows, the language text, the analysis groups of the customer and of
        // the article (two), the series, the agent's commission, the rate
        // price, the dated rate, the customer's range, and the unit the grid
        // shows: 14. The quantity asks the same but the customer's code and
        // the unit: 12. The first note also makes the analysis groups'
        // tables, which lets go of what the key had read.
        EXPECT_LE(salida.value(QStringLiteral("CodigoArticulo")), lineas == 10 ? 34 : 14);
        EXPECT_LE(salida.value(QStringLiteral("Cantidad")), 12);
        salida.clear();
        antes = fw::db::SentenciasEjecutadas();
        ASSERT_NO_FATAL_FAILURE(C::Pulsar(nota->pbConforme));
        rejilla->viewport()->repaint();
        C::Procesar();
        escritura[lineas] = fw::db::SentenciasEjecutadas() - antes;
        EXPECT_EQ(Consulta("SELECT Linea, CodigoArticulo, Cantidad, Precio FROM LALBARAN WHERE NumeroAlbaran = ? "
                           "AND Linea > ? ORDER BY Linea",
                           {numero, lineas}),
                  QStringLiteral("%1|Q|3|4,5\n%2|Q|5|4,5").arg(lineas + 1).arg(lineas + 2))
            << Lista(Mostrados());
    }
    // A change of the article master shows at the next paint.
    Sql("UPDATE ARTICULO SET UnidadMedida = 'CAJ' WHERE Codigo = 'P'");
    rejilla->viewport()->repaint();
    EXPECT_EQ(rejilla->model()
                  ->index(rejilla->FilaActual() - 2, C::Columna(rejilla, QStringLiteral("Cantidad")))
                  .data(Qt::DisplayRole)
                  .toString(),
              QStringLiteral("200 CAJ"));
    // A line written by the button after its last column was left asks:
    // at its save, the note's currency, the customer's origin and the
    // invoicing parameters' row (3); the line inserted, read back by the
    // keyed table and the rows above it for the grid (3); the note's totals
    // for its freight, their parameters, header, lines, currency and
    // invoices (5); the freight, from the note with its customer's and the
    // general terms, the orders' terms, the header written (3); the stock
    // movement: the warehouse parameters, the article's behaviour, the
    // movement written, the stock before it, the movements after it, its
    // stock, its number on the line, the article's assembly (8, and on
    // PostgreSQL the lock of the article's stock history, which SQLite's
    // write transaction holds); the header read again, its totals taking
    // the row read (1), and its lines with it (1). A note longer than the
    // keyed table's first block of lines reads the block where the line
    // stands and the rows above it too (2 more); from there on the count
    // stays, however long the note. The tables' catalogs the save needs are
    // the connection's kept ones, which the Tabs' statements refused over
    // tables this company has not made (the customer's ranges, the
    // commissions, the article's language texts) leave standing.
    const bool servidor = fwtest::UsingPostgres();
    const int bloqueo = servidor ? 1 : 0;
    EXPECT_EQ(escritura.value(10), 24 + bloqueo);
    EXPECT_EQ(escritura.value(60), 26 + bloqueo);
    EXPECT_EQ(escritura.value(200), 26 + bloqueo);
    // The down arrow writes the line as the button does, in one step with
    // the next line's start, which asks whether the note was invoiced
    // meanwhile and its next line number (2). On the first note the
    // analysis groups' tables were made (a change of tables): the catalogs
    // of the invoicing parameters and of the lines are read again once (on
    // SQLite 3 and 7 statements, on PostgreSQL 2 and 2).
    EXPECT_EQ(abajo.value(10), 24 + bloqueo + 2 + (servidor ? 2 + 2 : 3 + 7));
    EXPECT_EQ(abajo.value(60), 26 + bloqueo + 2);
    EXPECT_EQ(abajo.value(200), 26 + bloqueo + 2);
    EXPECT_EQ(Mostrados(), QStringList());
}

} // namespace tfFACTALBATecleoTest
