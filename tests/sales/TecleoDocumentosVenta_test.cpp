// The offer and order windows typed into as a user does, opened as the menu
// opens them: a new document by its button, its customer typed, accepted
// with a click; its first line typed cell after cell in the order Tab takes;
// every value found stored, then the saved line's price and a discount typed
// again and found kept with the amount worked out from them. And the line
// grids of offers, orders and delivery notes show prices and amounts with
// the decimals of the document's currency, as its totals show them.
#include "tests/common/MaestrosFixture.h"
#include "tests/fixtures/ConductorVentana.h"
#include "tests/fixtures/PuertaPantallasPrueba.h"
#include "tests/sales/VentasFixture.h"

#include "app/RegistroPrograma.h"
#include "data/PuertaPantallas.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBTable.h"
#include "helpers/Numeros.h"
#include "platform/widgets/TDBEdit.h"
#include "sales/TMDFacturacion.h"
#include "sales/TMDPedidos.h"
#include "sales/TfDocumentoVenta.h"
#include "sales/TfFACTALBA.h"
#include "sales/TfOCLIOFER.h"
#include "sales/TfPEDIPEDI.h"
#include "tools/ServiciosHerramientas.h"

namespace tecleoDocumentosVentaTest {

using fw::dataset::TDataSetState;
using fwtest::TConductorVentana;

// ------------------------------------------------------------ typing

// A window typed into: its class and form as the menu names them, the
// tables of its documents and lines and their key.
struct TVentanaTecleo {
    const char* Clase;
    const char* Nombre;
    const char* Cabeceras;
    const char* Lineas;
    const char* Clave;
};

// Tab from the current cell until the column Campo, the cells between passed
// by untouched (at most Maximo).
inline void TabHasta(fw::ui::TDBGrid* Rejilla, const QString& Campo, int Maximo = 20)
{
    for (int i = 0; i < Maximo && TConductorVentana::CampoActual(Rejilla).compare(Campo, Qt::CaseInsensitive) != 0; ++i)
        TConductorVentana::Tecla(Qt::Key_Tab);
}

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
        // The number templates a new company's data module reads: the
        // standard one in all six, which a decimal field takes by its name.
        for (int n = 0; n <= 5; ++n)
            SetPlantillaNumerica(n, QStringLiteral("#,###.##"));
    }
    void TearDown() override
    {
        RestablecerPlantillasNumericas();
        CerrarArea({"TfOCLIOFER", "TfPEDIPEDI", "TfFACTALBA"});
        delete MDFacturacion;
        delete MDPedidos;
        VentasTest::TearDown();
    }

    template <class T> void TeclearDocumento(const TVentanaTecleo& V)
    {
        SCOPED_TRACE(V.Clase);
        auto* form = TConductorVentana::AbrirComoMenu<T>(V.Clase, V.Nombre);
        ASSERT_TRUE(form);
        // A new document by its button, its customer typed, accepted.
        ASSERT_NO_FATAL_FAILURE(TConductorVentana::Pulsar(form->pbAgregar));
        ASSERT_EQ(form->Table1->State(), TDataSetState::dsInsert);
        ASSERT_NO_FATAL_FAILURE(TConductorVentana::TeclearEnCampo(form->EditCodigoCliente, QStringLiteral("7")));
        ASSERT_NO_FATAL_FAILURE(TConductorVentana::Tecla(Qt::Key_Tab));
        ASSERT_NO_FATAL_FAILURE(TConductorVentana::Pulsar(form->pbConforme));
        ASSERT_EQ(form->Table1->State(), TDataSetState::dsBrowse) << Lista(Mostrados());
        const int numero = form->Table1->FieldByName(QLatin1String(V.Clave))->AsInteger();
        ASSERT_GT(numero, 0);
        const QString cliente = Consulta(QStringLiteral("SELECT CodigoCliente FROM ") + V.Cabeceras
                                             + QStringLiteral(" WHERE ") + V.Clave + QStringLiteral(" = ?"),
                                         {numero});
        EXPECT_EQ(cliente, "7");

        // The first line: the grid entered at the article's cell starts it
        // (the window's own rule for a document without lines), the article
        // typed, then each column in the order Tab takes.
        fw::ui::TDBGrid* rejilla = form->Rejilla;
        ASSERT_TRUE(TModuloDatos::EsTablaVacia(form->Table2));
        ASSERT_NO_FATAL_FAILURE(TConductorVentana::ClicCelda(rejilla, QStringLiteral("CodigoArticulo")));
        ASSERT_NO_FATAL_FAILURE(
            TConductorVentana::TeclearCelda(rejilla, QStringLiteral("CodigoArticulo"), QStringLiteral("N")));
        ASSERT_NE(form->Table2->State(), TDataSetState::dsBrowse);
        const QList<QPair<QString, QString>> valores = {{QStringLiteral("Cantidad"), QStringLiteral("10")},
                                                        {QStringLiteral("Precio"), QStringLiteral("31,25")},
                                                        {QStringLiteral("Dto1"), QStringLiteral("20")},
                                                        {QStringLiteral("Dto2"), QStringLiteral("4")},
                                                        {QStringLiteral("Dto3"), QStringLiteral("1,5")}};
        for (const auto& [campo, valor] : valores) {
            ASSERT_NO_FATAL_FAILURE(TConductorVentana::Tecla(Qt::Key_Tab));
            ASSERT_NO_FATAL_FAILURE(TabHasta(rejilla, campo));
            ASSERT_NO_FATAL_FAILURE(TConductorVentana::TeclearAqui(rejilla, campo, valor));
        }
        ASSERT_NO_FATAL_FAILURE(TConductorVentana::Tecla(Qt::Key_Tab));
        ASSERT_NO_FATAL_FAILURE(TConductorVentana::Pulsar(form->pbConforme));
        const QString lineas =
            QStringLiteral("SELECT CodigoArticulo, Cantidad, Precio, Dto1, Dto2, Dto3, Importe FROM ") + V.Lineas
            + QStringLiteral(" WHERE ") + V.Clave + QStringLiteral(" = ? ORDER BY Linea");
        // 312.50, less 20 % is 250.00, less 4 % is 240.00, less 1.5 % is 236.40.
        EXPECT_EQ(Consulta(lineas, {numero}), "N|10|31,25|20|4|1,5|236,4") << Lista(Mostrados());

        // The saved line's price and second discount typed again, accepted.
        ASSERT_EQ(form->Table2->State(), TDataSetState::dsBrowse);
        ASSERT_NO_FATAL_FAILURE(
            TConductorVentana::TeclearCelda(rejilla, QStringLiteral("Precio"), QStringLiteral("27,5")));
        ASSERT_NO_FATAL_FAILURE(TConductorVentana::Tecla(Qt::Key_Tab));
        ASSERT_NO_FATAL_FAILURE(TConductorVentana::TeclearCelda(rejilla, QStringLiteral("Dto2"), QStringLiteral("6")));
        ASSERT_NO_FATAL_FAILURE(TConductorVentana::Tecla(Qt::Key_Tab));
        ASSERT_NO_FATAL_FAILURE(TConductorVentana::Pulsar(form->pbConforme));
        // 275.00, less 20 % is 220.00, less 6 % is 206.80, less 1.5 % is 203.70.
        EXPECT_EQ(Consulta(lineas, {numero}), "N|10|27,5|20|6|1,5|203,7") << Lista(Mostrados());
        // As the grid shows it, in the currency's decimals.
        const int columna = TConductorVentana::Columna(rejilla, QStringLiteral("Importe"));
        EXPECT_EQ(rejilla->model()->index(0, columna).data(Qt::DisplayRole).toString(), "203,70");
    }

    void DocumentosEnMonedas()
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
    }

    // The window opened as the menu opens it, a new document by its
    // button, its customer typed and the ✓ clicked: the stored document's
    // number, 0 when it was not stored.
    template <class T> int DocumentoNuevoSinLineas(const TVentanaTecleo& V, T*& Form)
    {
        Form = TConductorVentana::AbrirComoMenu<T>(V.Clase, V.Nombre);
        EXPECT_TRUE(Form);
        if (!Form)
            return 0;
        TConductorVentana::Pulsar(Form->pbAgregar);
        TConductorVentana::TeclearEnCampo(Form->EditCodigoCliente, QStringLiteral("7"));
        TConductorVentana::Tecla(Qt::Key_Tab);
        TConductorVentana::Pulsar(Form->pbConforme);
        EXPECT_EQ(Form->Table1->State(), TDataSetState::dsBrowse) << Lista(Mostrados());
        EXPECT_TRUE(TModuloDatos::EsTablaVacia(Form->Table2));
        return Form->Table1->State() == TDataSetState::dsBrowse
                   ? Form->Table1->FieldByName(QLatin1String(V.Clave))->AsInteger()
                   : 0;
    }
    // The stored lines of a document: article, quantity, price.
    QString LineasGuardadas(const TVentanaTecleo& V, int Numero)
    {
        return Consulta(QStringLiteral("SELECT Linea, CodigoArticulo, Cantidad, Precio FROM ") + V.Lineas
                            + QStringLiteral(" WHERE ") + V.Clave + QStringLiteral(" = ? ORDER BY Linea"),
                        {Numero});
    }

    // After the ✓ that stored the header, one click on the empty grid's
    // article cell and the article typed, the quantity after Tab, ✓; then,
    // after that ✓, one click on the stored line's price and the price
    // typed, ✓. Each click must bring the focus into the grid: what is
    // typed next lands in the cell.
    template <class T> void UnClicTrasConforme(const TVentanaTecleo& V, const QString& Cantidad, const QString& Precio)
    {
        SCOPED_TRACE(V.Clase);
        using C = TConductorVentana;
        T* form = nullptr;
        const int numero = DocumentoNuevoSinLineas<T>(V, form);
        ASSERT_GT(numero, 0);
        fw::ui::TDBGrid* rejilla = form->Rejilla;
        ASSERT_FALSE(rejilla->Dentro());
        ASSERT_NO_FATAL_FAILURE(C::ClicCelda(rejilla, QStringLiteral("CodigoArticulo")));
        EXPECT_TRUE(rejilla->Dentro()) << "the first click on the grid did not take the focus";
        ASSERT_NO_FATAL_FAILURE(C::Teclear(QStringLiteral("N")));
        ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
        ASSERT_NO_FATAL_FAILURE(TabHasta(rejilla, QStringLiteral("Cantidad")));
        ASSERT_NO_FATAL_FAILURE(C::TeclearAqui(rejilla, QStringLiteral("Cantidad"), Cantidad));
        ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
        ASSERT_NO_FATAL_FAILURE(C::Pulsar(form->pbConforme));
        EXPECT_EQ(LineasGuardadas(V, numero), QStringLiteral("1|N|") + Cantidad + QStringLiteral("|0"))
            << Lista(Mostrados());

        ASSERT_FALSE(rejilla->Dentro());
        ASSERT_NO_FATAL_FAILURE(C::ClicCelda(rejilla, QStringLiteral("Precio"), 0));
        EXPECT_TRUE(rejilla->Dentro()) << "the first click on the line did not take the focus";
        ASSERT_NO_FATAL_FAILURE(C::Teclear(Precio));
        ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
        ASSERT_NO_FATAL_FAILURE(C::Pulsar(form->pbConforme));
        EXPECT_EQ(LineasGuardadas(V, numero), QStringLiteral("1|N|") + Cantidad + u'|' + Precio) << Lista(Mostrados());
    }

    // An amount typed on a line stays, on a new line as on a saved one,
    // until a quantity, price or discount is typed after it: then the line
    // is priced again. The amounts typed are figures no quantity, price and
    // discounts of these lines give.
    template <class T> void ImporteTecleado(const TVentanaTecleo& V)
    {
        SCOPED_TRACE(V.Clase);
        using C = TConductorVentana;
        T* form = nullptr;
        const int numero = DocumentoNuevoSinLineas<T>(V, form);
        ASSERT_GT(numero, 0);
        fw::ui::TDBGrid* rejilla = form->Rejilla;
        const QString lineas =
            QStringLiteral("SELECT Linea, Cantidad, Precio, Dto1, Dto2, Dto3, Importe FROM ") + V.Lineas
            + QStringLiteral(" WHERE ") + V.Clave + QStringLiteral(" = ? ORDER BY Linea");
        // A new line typed column after column as Tab takes them, its amount
        // last.
        const auto lineaNueva = [&](const QString& Cantidad, const QString& Precio, const QString& Importe) {
            ASSERT_NO_FATAL_FAILURE(C::TeclearCelda(rejilla, QStringLiteral("CodigoArticulo"), QStringLiteral("N")));
            ASSERT_NE(form->Table2->State(), TDataSetState::dsBrowse);
            const QList<QPair<QString, QString>> valores = {
                {QStringLiteral("Cantidad"), Cantidad}, {QStringLiteral("Precio"), Precio},
                {QStringLiteral("Dto1"), QStringLiteral("10")}, {QStringLiteral("Dto2"), QStringLiteral("20")},
                {QStringLiteral("Dto3"), QStringLiteral("50")}, {QStringLiteral("Importe"), Importe}};
            for (const auto& [campo, valor] : valores) {
                SCOPED_TRACE(campo.toStdString());
                ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
                ASSERT_NO_FATAL_FAILURE(TabHasta(rejilla, campo));
                ASSERT_EQ(C::CampoActual(rejilla), campo);
                ASSERT_NO_FATAL_FAILURE(C::TeclearAqui(rejilla, campo, valor));
            }
            ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
        };

        // 1. A new line, its amount typed after Tab past the discounts, ✓.
        ASSERT_NO_FATAL_FAILURE(C::ClicCelda(rejilla, QStringLiteral("CodigoArticulo")));
        ASSERT_NO_FATAL_FAILURE(lineaNueva(QStringLiteral("4"), QStringLiteral("12,5"), QStringLiteral("17,35")));
        ASSERT_NO_FATAL_FAILURE(C::Pulsar(form->pbConforme));
        // Priced, it would be 4 x 12,50 less 10, 20 and 50 % = 18,00.
        EXPECT_EQ(Consulta(lineas, {numero}), "1|4|12,5|10|20|50|17,35") << Lista(Mostrados());

        // 2. The saved line: its quantity and price typed, then its amount,
        // ✓ (priced, 6 x 12,50 ... = 27,00).
        ASSERT_NO_FATAL_FAILURE(C::TeclearCelda(rejilla, QStringLiteral("Cantidad"), QStringLiteral("6"), 0));
        ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
        ASSERT_NO_FATAL_FAILURE(TabHasta(rejilla, QStringLiteral("Precio")));
        ASSERT_NO_FATAL_FAILURE(C::TeclearAqui(rejilla, QStringLiteral("Precio"), QStringLiteral("12,5")));
        ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
        ASSERT_NO_FATAL_FAILURE(TabHasta(rejilla, QStringLiteral("Importe")));
        ASSERT_NO_FATAL_FAILURE(C::TeclearAqui(rejilla, QStringLiteral("Importe"), QStringLiteral("26,15")));
        ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
        ASSERT_NO_FATAL_FAILURE(C::Pulsar(form->pbConforme));
        EXPECT_EQ(Consulta(lineas, {numero}), "1|6|12,5|10|20|50|26,15") << Lista(Mostrados());

        // 3. The saved line: its amount typed, then its price: priced again,
        // 6 x 11 less 10, 20 and 50 % = 23,76.
        ASSERT_NO_FATAL_FAILURE(C::TeclearCelda(rejilla, QStringLiteral("Importe"), QStringLiteral("70"), 0));
        ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
        ASSERT_NO_FATAL_FAILURE(C::TeclearCelda(rejilla, QStringLiteral("Precio"), QStringLiteral("11"), 0));
        ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
        ASSERT_NO_FATAL_FAILURE(C::Pulsar(form->pbConforme));
        EXPECT_EQ(Consulta(lineas, {numero}), "1|6|11|10|20|50|23,76") << Lista(Mostrados());

        // 4. A second new line, started by Down under the first: its amount
        // typed, then its first discount: priced again, 3 x 20 less 25, 20
        // and 50 % = 18,00.
        ASSERT_NO_FATAL_FAILURE(C::ClicCelda(rejilla, QStringLiteral("Descripcion"), 0));
        ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Escape));
        ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Down));
        ASSERT_EQ(form->Table2->State(), TDataSetState::dsInsert) << "Down started no line";
        ASSERT_NO_FATAL_FAILURE(lineaNueva(QStringLiteral("3"), QStringLiteral("20"), QStringLiteral("30,5")));
        ASSERT_NO_FATAL_FAILURE(C::TeclearCelda(rejilla, QStringLiteral("Dto1"), QStringLiteral("25")));
        ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
        ASSERT_NO_FATAL_FAILURE(C::Pulsar(form->pbConforme));
        EXPECT_EQ(Consulta(lineas, {numero}), "1|6|11|10|20|50|23,76\n2|3|20|25|20|50|18") << Lista(Mostrados());
        EXPECT_EQ(Mostrados(), QStringList());
    }

    // The price and amount cells of a line of 10 at 31.25 less 20 % in a
    // document of each currency, as the grid shows them.
    template <class T> QStringList CeldasImporte(const char* Clase, const char* Nombre, const QList<int>& Numeros)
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

    // The subtotal and taxable base of the totals panel in a document of
    // each currency, as the panel's edits show them (ConEdits), or as the
    // fields give them for a window that shows them in no edit of its own.
    template <class T>
    QStringList PanelTotales(const char* Clase, const char* Nombre, const QList<int>& Numeros, bool ConEdits)
    {
        QStringList r;
        auto* form = TConductorVentana::AbrirComoMenu<T>(Clase, Nombre);
        EXPECT_TRUE(form);
        if (!form)
            return r;
        for (const int numero : Numeros) {
            form->Table1->Refresh();
            EXPECT_TRUE(form->Table1->FindKey({numero}));
            TConductorVentana::Procesar();
            QStringList textos;
            for (const char* campo : {"Subtotal", "BaseImponible"}) {
                const QString texto = form->Table1->FieldByName(QLatin1String(campo))->DisplayText();
                auto* e = form->template findChild<fw::ui::TDBEdit*>(QStringLiteral("Edit") + QLatin1String(campo));
                EXPECT_EQ(e != nullptr, ConEdits) << campo;
                if (e)
                    EXPECT_EQ(e->text(), texto) << campo;
                textos << texto;
            }
            r << textos.join(u'|');
        }
        return r;
    }
};

TEST_F(TecleoDocumentosVentaTest, ANewOfferAndANewOrderAreTypedAsTabTakesTheColumnsAndKeepWhatWasTyped)
{
    const TVentanaTecleo ventanas[] = {{"TfOCLIOFER", "fOCLIOFER", "OFERTA", "LOFERTA", "NumeroOferta"},
                                       {"TfPEDIPEDI", "fPEDIPEDI", "PEDIDO", "LPEDIDO", "NumeroRegistro"}};
    ASSERT_NO_FATAL_FAILURE(TeclearDocumento<TfPEDIPEDI>(ventanas[1]));
    ASSERT_NO_FATAL_FAILURE(TeclearDocumento<TfOCLIOFER>(ventanas[0]));
}

TEST_F(TecleoDocumentosVentaTest, TheFirstClickOnTheLinesAfterTheTickTakesTheFocusAndTheTypingLandsInTheCell)
{
    const TVentanaTecleo ventanas[] = {{"TfOCLIOFER", "fOCLIOFER", "OFERTA", "LOFERTA", "NumeroOferta"},
                                       {"TfPEDIPEDI", "fPEDIPEDI", "PEDIDO", "LPEDIDO", "NumeroRegistro"},
                                       {"TfFACTALBA", "fFACTALBA", "ALBARAN", "LALBARAN", "NumeroAlbaran"}};
    // Each window its own quantity and price.
    ASSERT_NO_FATAL_FAILURE(UnClicTrasConforme<TfOCLIOFER>(ventanas[0], QStringLiteral("3"), QStringLiteral("12,5")));
    ASSERT_NO_FATAL_FAILURE(UnClicTrasConforme<TfPEDIPEDI>(ventanas[1], QStringLiteral("4"), QStringLiteral("17,25")));
    ASSERT_NO_FATAL_FAILURE(UnClicTrasConforme<TfFACTALBA>(ventanas[2], QStringLiteral("6"), QStringLiteral("8,75")));
}

TEST_F(TecleoDocumentosVentaTest, AnAmountTypedStaysOnNewAndSavedLinesUntilAPricedColumnIsTypedAfterIt)
{
    ASSERT_NO_FATAL_FAILURE(
        ImporteTecleado<TfOCLIOFER>({"TfOCLIOFER", "fOCLIOFER", "OFERTA", "LOFERTA", "NumeroOferta"}));
    ASSERT_NO_FATAL_FAILURE(
        ImporteTecleado<TfPEDIPEDI>({"TfPEDIPEDI", "fPEDIPEDI", "PEDIDO", "LPEDIDO", "NumeroRegistro"}));
}

TEST_F(TecleoDocumentosVentaTest, InsertOnAnOfferWithoutLinesStartsItsFirstLine)
{
    using C = TConductorVentana;
    const TVentanaTecleo oferta{"TfOCLIOFER", "fOCLIOFER", "OFERTA", "LOFERTA", "NumeroOferta"};
    // The grid is entered by Tab, which opens the offer's first line; the
    // user drops that line with Escape, staying in the grid (from the grid
    // itself, or from a cell of the line clicked and typed into), or keeps
    // it; then Insert, or after the cell's Escape the article typed at once.
    enum TAntes { Conservar, Escape, EscapeEnCelda };
    const struct {
        TAntes Antes;
        const char* Cantidad;
    } casos[] = {{Escape, "5"}, {Conservar, "9"}, {EscapeEnCelda, "7"}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.Antes == Escape          ? "Escape first"
                     : caso.Antes == EscapeEnCelda ? "Escape in a cell typed into"
                                                   : "on the line the grid opened");
        TfOCLIOFER* form = nullptr;
        const int numero = DocumentoNuevoSinLineas<TfOCLIOFER>(oferta, form);
        ASSERT_GT(numero, 0);
        fw::ui::TDBGrid* rejilla = form->Rejilla;
        for (int i = 0; i < 40 && !rejilla->Dentro(); ++i)
            ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
        ASSERT_TRUE(rejilla->Dentro()) << "Tab never reached the lines";
        ASSERT_EQ(form->Table2->State(), TDataSetState::dsInsert);
        if (caso.Antes == EscapeEnCelda) {
            ASSERT_NO_FATAL_FAILURE(C::ClicCelda(rejilla, QStringLiteral("Cantidad")));
            ASSERT_NO_FATAL_FAILURE(C::Teclear(QStringLiteral("3")));
            ASSERT_NE(QApplication::focusWidget(), rejilla) << "no cell editor opened";
        }
        if (caso.Antes != Conservar) {
            ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Escape));
            ASSERT_EQ(form->Table2->State(), TDataSetState::dsBrowse);
            ASSERT_TRUE(TModuloDatos::EsTablaVacia(form->Table2));
            ASSERT_TRUE(rejilla->Dentro()) << "Escape took the focus out of the grid";
        }
        if (caso.Antes == EscapeEnCelda)
            ASSERT_NO_FATAL_FAILURE(C::Teclear(QStringLiteral("N")));
        else {
            ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Insert));
            ASSERT_EQ(form->Table2->State(), TDataSetState::dsInsert) << "Insert started no line";
            ASSERT_NO_FATAL_FAILURE(C::TeclearCelda(rejilla, QStringLiteral("CodigoArticulo"), QStringLiteral("N")));
        }
        ASSERT_EQ(form->Table2->State(), TDataSetState::dsInsert) << "typing started no line";
        ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
        ASSERT_NO_FATAL_FAILURE(TabHasta(rejilla, QStringLiteral("Cantidad")));
        ASSERT_NO_FATAL_FAILURE(C::TeclearAqui(rejilla, QStringLiteral("Cantidad"), QLatin1String(caso.Cantidad)));
        ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
        ASSERT_NO_FATAL_FAILURE(C::Pulsar(form->pbConforme));
        EXPECT_EQ(LineasGuardadas(oferta, numero), QStringLiteral("1|N|") + QLatin1String(caso.Cantidad) + "|0")
            << Lista(Mostrados());
    }
}

// A click in the empty area under the last line of a document with one
// stored line (BRI-50 at 250,00) starts a new line in the article column,
// whatever column the user stood in (the offer's first discount): what is
// typed goes to the new line, the stored one stays as it was. The note
// takes several lines that way, and the grid keeps no pile of the cell
// editors it closed on the way.
TEST_F(TecleoDocumentosVentaTest, AClickUnderTheLastLineStartsANewLineInTheArticleColumn)
{
    using C = TConductorVentana;
    ArticuloPrecios(QStringLiteral("BRI-50"), 1, 1);
    ArticuloPrecios(QStringLiteral("TUE-10"), 1, 1);
    Sql("INSERT INTO ALBARAN (NumeroAlbaran, Fecha, CodigoCliente, CodigoMoneda, Cambio, TipoPortes) "
        "VALUES (61, ?, 7, 1, 1, 'Debidos')",
        {F(2026, 6, 15)});
    Sql("INSERT INTO LALBARAN (NumeroAlbaran, Linea, CodigoArticulo, Cantidad, Precio, Importe, PorcentajeIVA) "
        "VALUES (61, 1, 'BRI-50', 1, 250, 250, 21)");
    Oferta(62);
    Sql("INSERT INTO LOFERTA (NumeroOferta, Linea, CodigoArticulo, Cantidad, Precio, Importe, PorcentajeIVA, Estado) "
        "VALUES (62, 1, 'BRI-50', 1, 250, 250, 21, 'Ofertada')");
    const struct {
        TVentanaTecleo V;
        int Numero;
        const char* Antes; // the column the user stood in on the stored line
        QStringList Cantidades; // one line typed for each
    } casos[] = {
        {{"TfFACTALBA", "fFACTALBA", "ALBARAN", "LALBARAN", "NumeroAlbaran"},
         61,
         "Precio",
         {"3", "4", "5", "6", "7", "8"}},
        {{"TfOCLIOFER", "fOCLIOFER", "OFERTA", "LOFERTA", "NumeroOferta"}, 62, "Dto1", {"9"}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.V.Clase);
        fw::ui::TDBGrid* rejilla = nullptr;
        TfDocumentoVenta* form = nullptr;
        if (caso.Numero == 61)
            form = C::AbrirComoMenu<TfFACTALBA>(caso.V.Clase, caso.V.Nombre);
        else
            form = C::AbrirComoMenu<TfOCLIOFER>(caso.V.Clase, caso.V.Nombre);
        ASSERT_TRUE(form);
        form->Table1->Refresh();
        ASSERT_TRUE(form->Table1->FindKey({caso.Numero}));
        C::Procesar();
        rejilla = form->Rejilla;
        ASSERT_NO_FATAL_FAILURE(C::ClicCelda(rejilla, QLatin1String(caso.Antes), 0));
        QString esperadas = QStringLiteral("1|BRI-50|1|250");
        int linea = 1;
        for (const QString& cantidad : caso.Cantidades) {
            SCOPED_TRACE(cantidad.toStdString());
            ASSERT_NO_FATAL_FAILURE(C::ClicBajoUltimaFila(rejilla));
            ASSERT_EQ(form->Table2->State(), TDataSetState::dsInsert) << "the click started no line";
            ASSERT_NO_FATAL_FAILURE(
                C::TeclearAqui(rejilla, QStringLiteral("CodigoArticulo"), QStringLiteral("TUE-10")));
            ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
            ASSERT_NO_FATAL_FAILURE(TabHasta(rejilla, QStringLiteral("Cantidad")));
            ASSERT_NO_FATAL_FAILURE(C::TeclearAqui(rejilla, QStringLiteral("Cantidad"), cantidad));
            ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
            ASSERT_NO_FATAL_FAILURE(TabHasta(rejilla, QStringLiteral("Precio")));
            ASSERT_NO_FATAL_FAILURE(C::TeclearAqui(rejilla, QStringLiteral("Precio"), QStringLiteral("12,5")));
            ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
            ASSERT_NO_FATAL_FAILURE(C::Pulsar(form->pbConforme));
            esperadas += QStringLiteral("\n") + QString::number(++linea) + QStringLiteral("|TUE-10|") + cantidad
                         + QStringLiteral("|12,5");
            EXPECT_EQ(LineasGuardadas(caso.V, caso.Numero), esperadas) << Lista(Mostrados());
        }
        // The editors closed line after line are gone, not kept hidden.
        EXPECT_LE(C::EditoresEnRejilla(rejilla), 2);
        EXPECT_EQ(Mostrados(), QStringList());
    }
}

// ------------------------------------------------------------ decimals

TEST_F(TecleoDocumentosVentaTest, TheGridsShowPricesAndAmountsWithTheDecimalsOfTheDocumentsCurrency)
{
    DocumentosEnMonedas();
    // A price keeps the decimals it has, down to the price template's two.
    const QStringList esperadas = {"31,25|250,00", "31,25|250", "31,250|250,000"};
    EXPECT_EQ(CeldasImporte<TfOCLIOFER>("TfOCLIOFER", "fOCLIOFER", {51, 52, 54}), esperadas);
    EXPECT_EQ(CeldasImporte<TfPEDIPEDI>("TfPEDIPEDI", "fPEDIPEDI", {51, 52, 54}), esperadas);
    EXPECT_EQ(CeldasImporte<TfFACTALBA>("TfFACTALBA", "fFACTALBA", {51, 52, 54}), esperadas);
}

TEST_F(TecleoDocumentosVentaTest, TheTotalsPanelShowsTheDecimalsOfTheDocumentsCurrency)
{
    DocumentosEnMonedas();
    // Currencies of 2, 0 and 3 decimals; each document's subtotal is 250.
    const QStringList esperados = {"250,00|250,00", "250|250", "250,000|250,000"};
    EXPECT_EQ(PanelTotales<TfOCLIOFER>("TfOCLIOFER", "fOCLIOFER", {51, 52, 54}, true), esperados);
    EXPECT_EQ(PanelTotales<TfPEDIPEDI>("TfPEDIPEDI", "fPEDIPEDI", {51, 52, 54}, true), esperados);
    EXPECT_EQ(PanelTotales<TfFACTALBA>("TfFACTALBA", "fFACTALBA", {51, 52, 54}, false), esperados);
}

} // namespace tecleoDocumentosVentaTest
