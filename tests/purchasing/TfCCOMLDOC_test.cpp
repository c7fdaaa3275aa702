// The purchase-order printout: valued and unvalued orders in one run, the
// supplier's mail template for a PDF, the lines to print, packages of a
// work-order operation, the control-range text, the transport document's
// address and the order opened on behalf of another window.
#include "purchasing/TfCCOMLDOC.h"
#include "tests/purchasing/ListadosComprasFixture.h"

#include <QComboBox>
#include <QRegularExpression>
#include <QLineEdit>
#include <QMdiSubWindow>

namespace {

// Entries with the same second number print on one text row, so the header gives "1 Proveedor 7"
// and then URL and total, "null 50". A line row reads position, order line, description, packages
// if there are some, and amount. The %1 is filled by arg() in SetUp.
const QString kPlantilla =
    QStringLiteral("[SISTEMA]\r\nAlturaLinea=5\r\nInicioLineas=40\r\nFinLineas=270\r\n[CABECERA]\r\nText=10;5;0;%1\r\n"
                   "Camp=10;10;0;NumeroPedido\r\nCamp=40;10;0;NombreProveedor\r\nCamp=10;20;0;UrlVuRA\r\n"
                   "Camp=120;20;0;TotalPedido\r\n[LINEAS]\r\nCamp=10;0;0;Linea\r\nCamp=20;0;0;LineaPedido\r\n"
                   "Camp=30;0;80;Descripcion\r\nCamp=120;0;0;NumeroBultos\r\nCamp=150;0;0;Importe\r\n");

// Holds two orders that differ in supplier: order 1 of supplier 7 with three lines, order 2 of
// supplier 8 with one. The tests add to this data or change it before they list.
class TfCCOMLDOCTest : public ListadosComprasTest {
protected:
    void SetUp() override
    {
        ListadosComprasTest::SetUp();
        // A skip raised in the base SetUp only leaves that function, so without this check the
        // statements below would still run.
        if (IsSkipped())
            return;
        // The two templates differ only in their heading text, so the first printed row of an
        // order tells which one was used.
        Plantilla(QStringLiteral("PED1"), QStringLiteral("Pedido Proveedor"), kPlantilla.arg("PLANTILLA A"));
        Plantilla(QStringLiteral("PED2"), QStringLiteral("Pedido Proveedor"), kPlantilla.arg("PLANTILLA B"));
        ProveedorCompras(7);
        ProveedorCompras(8);
        Sql("UPDATE PROVEEDR SET Instrucciones = ? WHERE Codigo = 7", {QStringLiteral("PedidosValorados=NO")});
        // Supplier 8 names one template for print and another for e-mail; the listings below
        // expect PED2, whose heading is "PLANTILLA B".
        Sql("UPDATE PROVEEDR SET Instrucciones = ? WHERE Codigo = 8",
            {QStringLiteral("ImpresoPedidoProveedor=PED1\r\nImpresoPedidoProveedorEMail=PED2")});
        Pedido(1, 7);
        Pedido(2, 8);
        // Names only the orders that exist at this point; an order added later by a test has to
        // set its own name.
        Sql("UPDATE PEDIDOC SET Nombre = 'Proveedor ' || CAST(CodigoProveedor AS VARCHAR(10))");
        // Amounts are 10, 20 and 30 here and 50 on order 2, so the text "50" in a listing can only
        // come from order 2.
        for (int l = 1; l <= 3; ++l)
            Linea(1, l, QStringLiteral("Tornillo %1").arg(l), 10 * l);
        Linea(2, 1, QStringLiteral("Tuerca"), 50);
    }
    void Linea(int Pedido, int Linea, const QString& Descripcion, double Importe,
               const QString& Articulo = QStringLiteral("A"), double Cantidad = 1)
    {
        // The supplier follows from the order number: 7 for order 1 and 8 for every other. An
        // order of a third supplier would need this expression changed.
        Sql("INSERT INTO LPEDIDOC (NumeroPedido, Linea, CodigoArticulo, Descripcion, Cantidad, Importe, "
            "CodigoProveedor, Estado) VALUES (?, ?, ?, ?, ?, ?, ?, 'Pendiente')",
            {Pedido, Linea, Articulo, Descripcion, Cantidad, Importe, Pedido == 1 ? 7 : 8});
    }
    // Opens the window and overwrites its order and date ranges; the defaults take in every order
    // number. Returns null when the window did not open, so callers assert on it first.
    TfCCOMLDOC* Abrir(int Desde = 0, int Hasta = 999999999)
    {
        auto* form = ListadosComprasTest::Abrir<TfCCOMLDOC>("TfCCOMLDOC", "fCCOMLDOC");
        if (form) {
            form->DesdeNumeroPedido->setText(QString::number(Desde));
            form->HastaNumeroPedido->setText(QString::number(Hasta));
            form->DesdeFecha->setText("01/01/2026");
            form->HastaFecha->setText("31/12/2026");
        }
        return form;
    }
};

TEST_F(TfCCOMLDOCTest, ASupplierWithoutValuedOrdersPrintsNoAmountsBesideValuedOrders)
{
    auto* form = Abrir();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), "Listado de Documento de Pedido a Proveedor");
    // This preselected template is the one order 1 prints in, as supplier 7 names none of its own.
    EXPECT_EQ(form->EditFormatoImpreso->currentData().toString(), "PED1");
    EXPECT_EQ(form->NumeroCopias->currentText(), "Por Proveedor");
    const QStringList lineas = Lineas(Listar(form));
    // Order 1 (supplier 7, "PedidosValorados=NO") in the window's template
    // and without amounts; order 2 in its supplier's mail template, valued.
    // (The engine prints an empty amount as 0.)
    EXPECT_EQ(lineas, (QStringList{"PLANTILLA A", "1 Proveedor 7", "null 0", "1 1 Tornillo 1 0", "2 2 Tornillo 2 0",
                                   "3 3 Tornillo 3 0", "PLANTILLA B", "2 Proveedor 8", "null 50", "1 1 Tuerca 50"}))
        << Lista(lineas);

    // Unvalued for everybody.
    form->ListarPedidosValorados->click();
    // Switching valued orders off also clears and disables the choice that depends on the
    // supplier.
    EXPECT_FALSE(form->ListarPedidosValoradosDependiendoProveedor->isEnabled());
    EXPECT_FALSE(form->ListarPedidosValoradosDependiendoProveedor->isChecked());
    // Order 2 printed 50 as total and as line amount before the click, so its absence shows that
    // the switch overrides a supplier that takes valued orders.
    EXPECT_FALSE(Listar(form).contains("50"));
}

TEST_F(TfCCOMLDOCTest, OnlyTheListedLinesPrintAndOtherTextIsRefused)
{
    auto* form = Abrir(1, 1);
    ASSERT_TRUE(form);
    const struct {
        const char* Lineas;
        QStringList Impresas; // printed "Linea LineaPedido Descripcion"
    } casos[] = {
        {"3", {"1 3 Tornillo 3 0"}},
        {"Todas", {"1 1 Tornillo 1 0", "2 2 Tornillo 2 0", "3 3 Tornillo 3 0"}},
        {"", {"1 1 Tornillo 1 0", "2 2 Tornillo 2 0", "3 3 Tornillo 3 0"}},
        {"3,1,", {"1 1 Tornillo 1 0", "2 3 Tornillo 3 0"}},
        {"1,,3", {"1 1 Tornillo 1 0"}},
    };
    for (const auto& c : casos) {
        form->LineasAImprimir->setText(QLatin1String(c.Lineas));
        QStringList lineas = Lineas(Listar(form));
        // The heading, the order row and the total row come before the lines. Checking for them
        // first keeps an empty printout from being mistaken for one without lines.
        ASSERT_GE(lineas.size(), 3) << c.Lineas;
        EXPECT_EQ(lineas.mid(3), c.Impresas) << c.Lineas;
    }
    // Text that is no line number never reaches the statement.
    for (const char* malo : {"x", "1) OR (1=1", "2;3"}) {
        form->LineasAImprimir->setText(QLatin1String(malo));
        // The messages are compared as a whole list, so those of the previous pass must be gone.
        Limpiar();
        EXPECT_EQ(Listar(form), QString()) << malo;
        EXPECT_EQ(Mostrados(), QStringList{"A:¡El valor de Líneas a Imprimir es incorrecto! Repita por favor."});
    }
    // Puts back a valid line list, so that the number of copies is the only value left to refuse.
    form->LineasAImprimir->setText("Todas");
    form->NumeroCopias->setCurrentText("x");
    Limpiar();
    EXPECT_EQ(Listar(form), QString());
    EXPECT_EQ(Mostrados(), QStringList{"A:¡El valor de Número Copias es incorrecto! Repita por favor."});
}

TEST_F(TfCCOMLDOCTest, OperationLinesCountPackagesAndLinesNameTheirControlRange)
{
    Sql("INSERT INTO ARTICULO (Codigo, Descripcion, CodigoEnvaseInterno, CantidadPorEnvaseInterno, UnidadMedida) "
        "VALUES ('COMP', 'Componente', 'CAJA', 10, 'ud')");
    Sql("INSERT INTO ARTICULO (Codigo, Descripcion, CodigoGama) VALUES ('GAM', 'Con gama', 'GC-1')");
    // The package count goes from the line's "OF:55/10" to this operation, then to its component
    // COMP and the 10 units per pack stored there. The operation's control range is blank, so its
    // lines print no range row.
    Sql("INSERT INTO OORDEN (NumeroOrden, NumeroSecuencia, CodigoComponente, NumeroOperacion, CodigoGama) "
        "VALUES (55, 10, 'COMP', 1, '')");
    Pedido(3, 8);
    // Order 3 was created after SetUp named the orders.
    Sql("UPDATE PEDIDOC SET Nombre = 'Proveedor 8' WHERE NumeroPedido = 3");
    Linea(3, 1, QStringLiteral("Mecanizar"), 0, QStringLiteral("OF:55/10"), 25);
    Linea(3, 2, QStringLiteral("Mecanizar"), 0, QStringLiteral("OF:55/10"), 20);
    Linea(3, 3, QStringLiteral("Pieza"), 0, QStringLiteral("GAM"), 1);
    Paracom(QStringLiteral("CfgDescripcionPedidoC = ?"), {QStringLiteral("Descripcion+GamaControl")});
    // A transport document with its PDF for order 2, none for order 3.
    Sql("INSERT INTO LDECA (NumeroDocumento, TipoDocumentoAux, NumeroDocumentoAux) VALUES (900, 'Compras', 2)");
    // The key '900' is the number of the transport document that points to order 2; the address is
    // reached through that document, and order 3, which has none, prints "null".
    Sql("INSERT INTO VARUZUZO (NombreTabla, ClaveTabla, Nombre, Ubicacion) VALUES ('VURA', '900', 'pdfURL', "
        "'https://vura.test/900.pdf')");
    auto* form = Abrir(2, 3);
    ASSERT_TRUE(form);
    // Supplier 8 takes valued orders, so without this click order 2 would print its 50.
    form->ListarPedidosValorados->click();
    const QStringList lineas = Lineas(Listar(form));
    // 25 units in packs of 10 are 3 packages, 20 are 2; the control range
    // follows the description on the line's next row.
    EXPECT_EQ(lineas, (QStringList{"PLANTILLA B", "2 Proveedor 8", "https://vura.test/900.pdf 0", "1 1 Tuerca 0",
                                   "PLANTILLA B", "3 Proveedor 8", "null 0", "1 1 Mecanizar 3 0", "2 2 Mecanizar 2 0",
                                   "3 3 Pieza 0", "Documentación Aplicable: GC-1"}))
        << Lista(lineas);
}

TEST_F(TfCCOMLDOCTest, AnOrderOpenedForAnotherWindowShowsItselfAndConsumesThePreset)
{
    // Removes the templates SetUp stored, which leaves the window without a format and makes the
    // listing further down refuse.
    Sql("DELETE FROM IMPRESO");
    Usuario(QStringLiteral("COMPRAS"));
    ImprimirPedidoProveedor(2);
    // The call above opens the window itself, so it is picked up from the area. Going through
    // Abrir would overwrite the very ranges checked here.
    auto* form = qobject_cast<TfCCOMLDOC*>(area->activeSubWindow() ? area->activeSubWindow()->widget() : nullptr);
    ASSERT_TRUE(form);
    EXPECT_EQ(form->DesdeNumeroPedido->text(), "2");
    EXPECT_EQ(form->HastaNumeroPedido->text(), "2");
    EXPECT_EQ(form->DesdeProveedor->text(), "8");
    EXPECT_EQ(form->HastaProveedor->text(), "8");
    EXPECT_EQ(form->DesdeFecha->text(), "01/01/1980");
    EXPECT_EQ(form->LineasAImprimir->text(), "Todas");
    // The preset is shared state outside the window: opening the window must reset it to 0, or the
    // next one opened would start on order 2.
    EXPECT_EQ(SeleccionInicialPedidos().DesdeNumeroPedido, 0);
    // No template of the type.
    Limpiar();
    EXPECT_EQ(Listar(form), QString());
    EXPECT_EQ(Mostrados(), QStringList{"A:¡Debe definir el Formato del Impreso"});
    // A second window takes no preset.
    Procesar();
    auto* otro = Abrir();
    ASSERT_TRUE(otro);
}


// The order's own template delivers to the reception address: the order's
// when it names one, the company's otherwise; the supplier's address stays
// in its box and nowhere else.
TEST_F(TfCCOMLDOCTest, TheShippedTemplateDeliversToTheReceptionAddressNeverToTheSuppliers)
{
    PlantillaInicial(QStringLiteral("PEDIDOPROV"));
    Paragene("RazonSocial = 'Talleres del Sur S.A.', Direccion = 'Polígono Sur 12', CodigoPostal = '36210', "
             "Poblacion = 'Vigo', Provincia = 'Pontevedra'");
    Sql("UPDATE PEDIDOC SET Direccion = 'Calle del Proveedor 1', CodigoPostal = '27001', Poblacion = 'Lugo' "
        "WHERE NumeroPedido = 1");
    auto* form = Abrir(1, 1);
    ASSERT_TRUE(form);
    const int plantilla = form->EditFormatoImpreso->findData(QStringLiteral("PEDIDOPROV"));
    ASSERT_GE(plantilla, 0);
    // The choice takes effect because supplier 7 names no template; an order of supplier 8 would
    // still print in its own.
    form->EditFormatoImpreso->setCurrentIndex(plantilla);
    const auto entregarEn = [](const QStringList& Lineas) {
        const qsizetype i = Lineas.indexOf(QRegularExpression(QStringLiteral("^Entregar en: .*")));
        // Takes the "Entregar en" row and the two after it, which hold the whole address; an empty
        // list means no such row was printed.
        return i < 0 ? QStringList() : Lineas.mid(i, 3);
    };
    const auto veces = [](const QStringList& Lineas, const QString& Texto) {
        // Counts rows that contain the text, not occurrences within a row.
        return std::count_if(Lineas.begin(), Lineas.end(), [&](const QString& l) { return l.contains(Texto); });
    };

    QStringList lineas = Lineas(Listar(form));
    EXPECT_EQ(entregarEn(lineas), (QStringList{"Entregar en: Talleres del Sur S.A.", "Polígono Sur 12 36210 Vigo",
                                               "Pontevedra"}))
        << lineas.join('\n').toStdString();
    // Exactly one row: the address must appear in the supplier's box and must not appear again as
    // the place of delivery.
    EXPECT_EQ(veces(lineas, "Calle del Proveedor 1"), 1) << lineas.join('\n').toStdString();

    // The order's reception address wins.
    Sql("INSERT INTO DIRRECEP (Codigo, Nombre, Direccion, CodigoPostal, Poblacion, Provincia, Pais) VALUES "
        "('MUELLE3', 'Muelle 3', 'Avenida del Puerto 5', '36202', 'Bouzas', 'Pontevedra', 'España')");
    Sql("UPDATE PEDIDOC SET CodigoDireccionRecepcion = 'MUELLE3' WHERE NumeroPedido = 1");
    // The same window lists again and must pick up the changed order, so the reception code is
    // read on each listing.
    lineas = Lineas(Listar(form));
    EXPECT_EQ(entregarEn(lineas),
              (QStringList{"Entregar en: Muelle 3", "Avenida del Puerto 5 36202 Bouzas", "Pontevedra España"}))
        << lineas.join('\n').toStdString();
    EXPECT_EQ(veces(lineas, "Calle del Proveedor 1"), 1) << lineas.join('\n').toStdString();
    // With a reception address on the order, no part of the company's name may remain from the
    // fallback.
    EXPECT_EQ(veces(lineas, "Talleres del Sur"), 0) << lineas.join('\n').toStdString();
}

} // namespace
