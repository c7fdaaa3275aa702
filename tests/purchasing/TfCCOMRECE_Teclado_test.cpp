// The receipt window's keys and buttons as the user reaches them while a
// line is on screen: F2 on a stored line opens the help of its cell (the
// calculator on a number, the extended description on any other column)
// and the keys typed after it go on where the user was; the order import
// pressed while a line is being typed stores that line first. The window is
// opened as the menu opens it and driven by keys and clicks; what it stored
// is read back from the database.
#include "tests/common/MaestrosFixture.h"
#include "tests/fixtures/ConductorVentana.h"
#include "tests/purchasing/ComprasFixture.h"

#include "common/dialogs/TfGENECALC.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBTable.h"
#include "purchasing/TfCCOMRECE.h"
#include "tools/ServiciosHerramientas.h"
#include "tools/TfGENEVMEM.h"

#include "platform/widgets/MessageService.h"
#include "platform/widgets/TfGENEMENS.h"

#include <QTimer>
#include <QToolButton>

namespace tfCCOMRECETecladoTest {

using fw::dataset::TDataSetState;
using C = fwtest::TConductorVentana;

class TfCCOMRECETecladoTest : public ProgramasEnAreaTest<ComprasTest> {
protected:
    void SetUp() override
    {
        ComprasTest::SetUp();
        if (IsSkipped())
            return;
        // Stock by article alone: no warehouses, lots, versions or locations.
        Controles(QStringLiteral("NO"), QStringLiteral("NO"), QStringLiteral("NO"), QStringLiteral("NO"));
        ASSERT_NO_FATAL_FAILURE(MostrarArea(1400, 900));
        ASSERT_NO_FATAL_FAILURE(Usuario(QStringLiteral("JEFE")));
        RegistrarRecepciones();
        Paracom(QStringLiteral("TipoPortes = 'Pagados'"));
        ProveedorCompras(7);
        Sql(QStringLiteral("UPDATE PROVEEDR SET Origen = 'Nacional'"));
        Articulo(QStringLiteral("A"));
        Articulo(QStringLiteral("B"));
        // Receipt 1 of supplier 7, delivery note ALB-5, without lines.
        Sql(QStringLiteral("INSERT INTO ENTRADA (NumeroRegistro, Fecha, Hora, CodigoProveedor, CodigoMoneda, Cambio, "
                           "NumeroAlbaran) VALUES (1, ?, ?, 7, 1, 1, 'ALB-5')"),
            {F(2026, 6, 10), QDateTime(QDate(1899, 12, 30), QTime(9, 30))});
        // The program's own text viewer.
        PuertaPantallasPrueba().Busqueda = std::make_unique<TServiciosHerramientas>();
    }
    void TearDown() override
    {
        TfGENEVMEM::SetResponder(nullptr);
        TfGENECALC::SetResponder(nullptr);
        PuertaPantallasPrueba().Busqueda.reset();
        TfCCOMRECE::InstalarSelectorPedidos({});
        CerrarArea({"TfCCOMRECE"});
        ComprasTest::TearDown();
    }
    // The receipt window opened from the menu on receipt 1.
    static TfCCOMRECE* AbrirEnRegistro()
    {
        auto* form = C::AbrirComoMenu<TfCCOMRECE>("TfCCOMRECE", "fCCOMRECE");
        if (!form)
            return nullptr;
        form->Table1->Refresh();
        form->Table1->Last();
        return form;
    }
    // The same, the focus in the new line that entering its empty grid
    // opens.
    static TfCCOMRECE* AbrirEnLineaNueva()
    {
        auto* form = AbrirEnRegistro();
        if (form)
            C::ClicCelda(form->Rejilla, QStringLiteral("CodigoArticulo"));
        return form;
    }
    QString Lineas()
    {
        return Consulta("SELECT Linea, CodigoArticulo, Descripcion, DescripcionAmpliada, Cantidad, Precio, Dto1, "
                        "Importe, NumeroPedido, LineaPedido FROM LENTRADA ORDER BY Linea");
    }
};

// F2 on a cell of a stored line: the help of the cell (a dialog of its
// own, where the user types), then, back in the window, the grid takes the
// keys typed next from that cell on. Both reach the stored line with ✓.
struct TAyudaF2 {
    const char* Columna;
    const char* Dialogo; // the help's window class
    const char* EnDialogo; // typed in the help's window
    const char* Despues; // typed once back in the grid
    const char* Guardada; // the stored line
    const char* Movimiento; // its stock movement: quantity and amount
};

void PrintTo(const TAyudaF2& A, std::ostream* os) { *os << A.Columna; }

class TfCCOMRECEAyudaF2Test : public TfCCOMRECETecladoTest, public ::testing::WithParamInterface<TAyudaF2> { };

TEST_P(TfCCOMRECEAyudaF2Test, TheKeysTypedAfterF2OnAStoredLineGoWhereTheUserWas)
{
    const TAyudaF2& caso = GetParam();
    auto* form = AbrirEnLineaNueva();
    ASSERT_TRUE(form);
    TZRBDBGrid* rejilla = form->Rejilla;
    // Line 1: 7 of B at 12.5, stored.
    ASSERT_NO_FATAL_FAILURE(C::ClicCelda(rejilla, QStringLiteral("CodigoArticulo")));
    ASSERT_NO_FATAL_FAILURE(C::TeclearAqui(rejilla, QStringLiteral("CodigoArticulo"), QStringLiteral("B")));
    ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
    ASSERT_NO_FATAL_FAILURE(C::TeclearAqui(rejilla, QStringLiteral("Cantidad"), QStringLiteral("7")));
    ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
    ASSERT_NO_FATAL_FAILURE(C::TeclearAqui(rejilla, QStringLiteral("Precio"), QStringLiteral("12,5")));
    Limpiar();
    ASSERT_NO_FATAL_FAILURE(C::Pulsar(form->pbConforme));
    ASSERT_EQ(Lineas(), "1|B|Artículo B||7|12,5|0|87,5|0|0") << Lista(Mostrados());

    // The help's window, as the user finds it: active, typed into where it
    // puts the focus (the calculator takes the keys itself), then closed.
    QString dialogo;
    const auto ayuda = [&](QWidget& Ventana) {
        dialogo = QLatin1String(Ventana.metaObject()->className());
        EXPECT_TRUE(QTest::qWaitForWindowActive(&Ventana));
        QWidget* destino = QApplication::focusWidget() ? QApplication::focusWidget() : &Ventana;
        for (const QChar c : QString::fromUtf8(caso.EnDialogo)) {
            QTest::keyClick(destino, c.toLatin1());
            C::Procesar();
        }
        return int(TDialogoComun::mrOk);
    };
    TfGENEVMEM::SetResponder([&](TfGENEVMEM& v) { return ayuda(v); });
    TfGENECALC::SetResponder([&](TfGENECALC& c) {
        // From the value shown, whatever the calculator kept pending.
        c.FuncionActual.clear();
        c.DisplayCaptionAnt.clear();
        return ayuda(c);
    });
    ASSERT_NO_FATAL_FAILURE(C::ClicCelda(rejilla, QLatin1String(caso.Columna), 0));
    Limpiar();
    ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_F2));
    EXPECT_EQ(dialogo, QLatin1String(caso.Dialogo));
    ASSERT_NO_FATAL_FAILURE(C::Teclear(QString::fromUtf8(caso.Despues)));
    ASSERT_NO_FATAL_FAILURE(C::Pulsar(form->pbConforme));
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
    EXPECT_EQ(Lineas(), QString::fromUtf8(caso.Guardada));
    EXPECT_EQ(Consulta("SELECT Cantidad, Importe FROM MOVIMTO WHERE NumeroDocumento = 1"),
              QLatin1String(caso.Movimiento));
    C::Tecla(Qt::Key_Escape);
}

// The description: its extended text typed in the text viewer, then a
// description typed over the article's in its cell. The price: 12.5 x 2 in
// the calculator, then Tab and a discount of 10 % (7 x 25 less 10 % is
// 157.5).
INSTANTIATE_TEST_SUITE_P(
    Recepcion, TfCCOMRECEAyudaF2Test,
    ::testing::Values(TAyudaF2{"Descripcion", "TfGENEVMEM", "Palet retractilado", "Tornillo largo",
                               "1|B|Tornillo largo|Palet retractilado|7|12,5|0|87,5|0|0", "7|87,5"},
                      TAyudaF2{"Precio", "TfGENECALC", "*2=", "\t10", "1|B|Artículo B||7|25|10|157,5|0|0",
                               "7|157,5"}),
    [](const ::testing::TestParamInfo<TAyudaF2>& Info) { return std::string(Info.param.Columna); });

// "Importar pedidos a proveedor" pressed while a line is being typed, its
// last value still in the cell's editor: the line is stored first, as
// typed, and the order lines come after it; a line its checks refuse says
// why and stays as typed, and nothing is imported.
TEST_F(TfCCOMRECETecladoTest, OrdersImportedWhileALineIsTypedStoreTheLineFirst)
{
    Pedido(40);
    LineaPedido(40, 1, 10, 100);
    Sql("UPDATE LPEDIDOC SET Precio = 10 WHERE NumeroPedido = 40");
    TLineaPedidoElegida a;
    a.NumeroPedido = 40;
    a.Linea = 1;
    a.Cantidad = 4;
    a.Estado = QStringLiteral("Pendiente");
    int selecciones = 0;
    TfCCOMRECE::InstalarSelectorPedidos([&](int, QString&) {
        ++selecciones;
        return QList<TLineaPedidoElegida>{a};
    });
    auto* form = AbrirEnLineaNueva();
    ASSERT_TRUE(form);
    TZRBDBGrid* rejilla = form->Rejilla;

    // A work-order operation that does not exist.
    ASSERT_NO_FATAL_FAILURE(C::ClicCelda(rejilla, QStringLiteral("CodigoArticulo")));
    ASSERT_NO_FATAL_FAILURE(C::TeclearAqui(rejilla, QStringLiteral("CodigoArticulo"), QStringLiteral("OF:999/10")));
    Limpiar();
    Responder({});
    ASSERT_NO_FATAL_FAILURE(C::Pulsar(form->pbImportar2_Pedido));
    EXPECT_EQ(Mostrados(), QStringList{"A:¡No existe el Artículo ni la Orden de Fabricación!"});
    EXPECT_EQ(selecciones, 0);
    EXPECT_EQ(form->Table2->State(), TDataSetState::dsInsert);
    EXPECT_EQ(form->Table2->FieldByName(QStringLiteral("CodigoArticulo"))->AsString(), "OF:999/10");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM LENTRADA"), "0");

    // Put right: 3 of B at 7.
    ASSERT_NO_FATAL_FAILURE(C::TeclearCelda(rejilla, QStringLiteral("CodigoArticulo"), QStringLiteral("B")));
    ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
    ASSERT_NO_FATAL_FAILURE(C::TeclearAqui(rejilla, QStringLiteral("Cantidad"), QStringLiteral("3")));
    ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
    ASSERT_NO_FATAL_FAILURE(C::TeclearAqui(rejilla, QStringLiteral("Precio"), QStringLiteral("7")));
    Limpiar();
    Responder({"NO", "14/06/2026", "08:15:00"});
    ASSERT_NO_FATAL_FAILURE(C::Pulsar(form->pbImportar2_Pedido));
    EXPECT_EQ(Mostrados(), QStringList({"C:¿Desea crear un nuevo registro de entrada?",
                                        "P:Introduzca la Fecha de Recepción:", "P:Introduzca la Hora de Recepción:"}));
    EXPECT_EQ(selecciones, 1);
    EXPECT_EQ(Lineas(), "1|B|Artículo B||3|7|0|21|0|0\r\n2|A|||4|10|0|40|40|1");
    EXPECT_EQ(Consulta("SELECT LineaDocumento, CodigoArticulo, Cantidad FROM MOVIMTO WHERE NumeroDocumento = 1 "
                       "ORDER BY LineaDocumento"),
              "1|B|3\r\n2|A|4");
    EXPECT_EQ(EstadoLinea(40, 1), "Pendiente");
    EXPECT_EQ(form->Table2->State(), TDataSetState::dsBrowse);
    EXPECT_FALSE(inic->TransaccionIniciada() || inic->TransaccionConErrores());
}

// A line of an invoiced receipt typed into: the warning comes as a box of
// its own, which the user closes with "Aceptar", as the running program
// shows it; the window goes on, the line keeps what was stored and says
// why, and nothing else is written.
TEST_F(TfCCOMRECETecladoTest, TypingIntoAnInvoicedLineIsRefusedWithAWordAndTheWindowGoesOn)
{
    // Line 1 invoiced, line 2 not yet.
    LineaEntrada(1, 1, 0, 0, 6);
    LineaEntrada(1, 2, 0, 0, 3);
    Sql("UPDATE LENTRADA SET NumeroFactura = 'F-7', Precio = 4, Importe = 24 WHERE Linea = 1");
    // No answers prepared: each box waits in its own loop for the user.
    auto& mensajes = fw::ui::TMessageService::Instance();
    mensajes.Reset();
    mensajes.EsperarRespuestaSinPantalla = true;
    // The user reads every box that comes and closes it with "Aceptar"
    // (a question, with "NO").
    QStringList vistos;
    QTimer usuario;
    QObject::connect(&usuario, &QTimer::timeout, [&] {
        auto* caja = qobject_cast<fw::ui::TfGENEMENS*>(QApplication::activeModalWidget());
        if (!caja || !caja->isVisible())
            return;
        vistos << caja->TextoMensaje->text();
        QTest::mouseClick(caja->pbAceptar->isVisible() ? caja->pbAceptar : caja->pbNO, Qt::LeftButton);
    });
    usuario.start(20);
    struct TFin {
        fw::ui::TMessageService& m;
        ~TFin() { m.EsperarRespuestaSinPantalla = false; }
    } fin{mensajes};

    auto* form = AbrirEnRegistro();
    ASSERT_TRUE(form);
    TZRBDBGrid* rejilla = form->Rejilla;
    // The invoiced line's quantity clicked from the other line (no editor
    // opens yet), a figure typed into it (the key opens the editor).
    ASSERT_NO_FATAL_FAILURE(C::ClicCelda(rejilla, QStringLiteral("Precio"), 1));
    ASSERT_NO_FATAL_FAILURE(C::ClicCelda(rejilla, QStringLiteral("Cantidad"), 0));
    ASSERT_NO_FATAL_FAILURE(C::Teclear(QStringLiteral("9")));
    ASSERT_NO_FATAL_FAILURE(C::ClicEn(form->EditNumeroAlbaran));
    C::Procesar();
    const QString aviso = QStringLiteral("¡Esta línea está asociada a la Factura Número F-7!. Debe eliminar la factura "
                                         "para poder modificar la línea.");
    EXPECT_TRUE(vistos.contains(aviso)) << Lista(vistos);
    EXPECT_EQ(form->Table2->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(form->Table2->FieldByName(QStringLiteral("Cantidad"))->AsString(), "6");
    EXPECT_EQ(Consulta("SELECT Cantidad, Precio, Importe FROM LENTRADA WHERE Linea = 1"), "6|4|24");
    // The window still takes the user's keys and clicks: a new line after
    // the last is typed and stored. (The desktop gives the window back its
    // activation once the box is gone; the screen of the tests does not.)
    C::Activar(form);
    ASSERT_NO_FATAL_FAILURE(C::ClicCelda(rejilla, QStringLiteral("Cantidad"), 1));
    ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Down));
    ASSERT_EQ(form->Table2->State(), TDataSetState::dsInsert) << Lista(vistos);
    ASSERT_NO_FATAL_FAILURE(C::ClicCelda(rejilla, QStringLiteral("CodigoArticulo")));
    ASSERT_NO_FATAL_FAILURE(C::TeclearAqui(rejilla, QStringLiteral("CodigoArticulo"), QStringLiteral("B")));
    ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
    ASSERT_NO_FATAL_FAILURE(C::TeclearAqui(rejilla, QStringLiteral("Cantidad"), QStringLiteral("5")));
    ASSERT_NO_FATAL_FAILURE(C::Pulsar(form->pbConforme));
    EXPECT_EQ(Consulta("SELECT Linea, CodigoArticulo, Cantidad, NumeroFactura FROM LENTRADA ORDER BY Linea"),
              "1|A|6|F-7\r\n2|A|3|\r\n3|B|5|")
        << Lista(vistos);
}

// Ctrl+Del on a line a supplier invoice carries: the user's "SI" to the
// question is not enough, the line stays and the window says which
// invoice holds it; the line beside it, not invoiced, goes.
TEST_F(TfCCOMRECETecladoTest, AnInvoicedLineIsNotDeletedAndTheOneBesideItIs)
{
    LineaEntrada(1, 1, 0, 0, 6);
    LineaEntrada(1, 2, 0, 0, 3);
    Sql("UPDATE LENTRADA SET NumeroFactura = 'F-7' WHERE Linea = 1");
    auto* form = AbrirEnRegistro();
    ASSERT_TRUE(form);
    TZRBDBGrid* rejilla = form->Rejilla;
    // Row 1 first, so that the click on row 0 only chooses it (a click on
    // the current row opens its cell, which would take the keys).
    ASSERT_NO_FATAL_FAILURE(C::ClicCelda(rejilla, QStringLiteral("Precio"), 1));
    ASSERT_NO_FATAL_FAILURE(C::ClicCelda(rejilla, QStringLiteral("Cantidad"), 0));
    Limpiar();
    Responder({"SI"});
    ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Delete, Qt::ControlModifier));
    EXPECT_EQ(Mostrados(), QStringList({"C:¿ Está seguro de querer eliminar la linea ?",
                                        "A:La línea de registro: 1/1 no puede eliminarse por estar asociada a la "
                                        "factura N. F-7"}));
    EXPECT_EQ(Consulta("SELECT Linea, NumeroFactura FROM LENTRADA ORDER BY Linea"), "1|F-7\r\n2|");

    ASSERT_NO_FATAL_FAILURE(C::ClicCelda(rejilla, QStringLiteral("Precio"), 0));
    ASSERT_NO_FATAL_FAILURE(C::ClicCelda(rejilla, QStringLiteral("Cantidad"), 1));
    Limpiar();
    Responder({"SI"});
    ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Delete, Qt::ControlModifier));
    EXPECT_EQ(Mostrados(), QStringList{"C:¿ Está seguro de querer eliminar la linea ?"});
    EXPECT_EQ(Consulta("SELECT Linea, NumeroFactura FROM LENTRADA ORDER BY Linea"), "1|F-7");
    EXPECT_FALSE(inic->TransaccionIniciada() || inic->TransaccionConErrores());
}

// Lines whose stock movement is missing: one made by SQL or a file import
// with no movement number, one whose movement was deleted from the movement
// window. A quantity typed into each and accepted: no word, the line
// stored with what was typed and with the number of the one movement its
// post made, of the quantity typed.
TEST_F(TfCCOMRECETecladoTest, ALineWithoutItsMovementIsEditedAndGetsOneMovement)
{
    LineaEntrada(1, 1, 0, 0, 6);
    LineaEntrada(1, 2, 0, 0, 3);
    Sql("UPDATE LENTRADA SET NumeroMovimiento = 0 WHERE Linea = 1");
    Sql("UPDATE LENTRADA SET NumeroMovimiento = 417 WHERE Linea = 2");
    auto* form = AbrirEnRegistro();
    ASSERT_TRUE(form);
    TZRBDBGrid* rejilla = form->Rejilla;
    for (const auto& [fila, tecleado] : {std::pair{0, "9"}, std::pair{1, "4"}}) {
        SCOPED_TRACE(fila);
        // Another row first, so that the click only chooses the row.
        ASSERT_NO_FATAL_FAILURE(C::ClicCelda(rejilla, QStringLiteral("Precio"), 1 - fila));
        ASSERT_NO_FATAL_FAILURE(C::ClicCelda(rejilla, QStringLiteral("Cantidad"), fila));
        ASSERT_NO_FATAL_FAILURE(C::Teclear(QLatin1String(tecleado)));
        Limpiar();
        ASSERT_NO_FATAL_FAILURE(C::Pulsar(form->pbConforme));
        EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
        EXPECT_EQ(form->Table2->State(), TDataSetState::dsBrowse);
    }
    EXPECT_EQ(Consulta("SELECT Linea, Cantidad FROM LENTRADA ORDER BY Linea"), "1|9\r\n2|4");
    EXPECT_EQ(Consulta("SELECT LineaDocumento, TipoMovimiento, Cantidad FROM MOVIMTO WHERE NumeroDocumento = 1 "
                       "ORDER BY LineaDocumento"),
              "1|EC|9\r\n2|EC|4");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM LENTRADA l JOIN MOVIMTO m ON m.Numero = l.NumeroMovimiento AND "
                       "m.NumeroDocumento = l.NumeroRegistro AND m.LineaDocumento = l.Linea"),
              "2");
    EXPECT_FALSE(inic->TransaccionIniciada() || inic->TransaccionConErrores());
}

// Without the warehouse module no stock is kept: a line typed, ✓, and its
// quantity typed again, ✓, are stored as typed with nothing said, its
// description the article's and its amount worked out, and no stock
// movement is made for either.
TEST_F(TfCCOMRECETecladoTest, WithoutTheWarehouseModuleALineTypedIsStoredAndMovesNoStock)
{
    delete md;
    md = nullptr;
    ASSERT_EQ(MDAlmacen, nullptr);
    auto* form = AbrirEnLineaNueva();
    ASSERT_TRUE(form);
    TZRBDBGrid* rejilla = form->Rejilla;
    ASSERT_NO_FATAL_FAILURE(C::ClicCelda(rejilla, QStringLiteral("CodigoArticulo")));
    ASSERT_NO_FATAL_FAILURE(C::TeclearAqui(rejilla, QStringLiteral("CodigoArticulo"), QStringLiteral("B")));
    ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
    ASSERT_NO_FATAL_FAILURE(C::TeclearAqui(rejilla, QStringLiteral("Cantidad"), QStringLiteral("7")));
    ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
    ASSERT_NO_FATAL_FAILURE(C::TeclearAqui(rejilla, QStringLiteral("Precio"), QStringLiteral("12,5")));
    Limpiar();
    ASSERT_NO_FATAL_FAILURE(C::Pulsar(form->pbConforme));
    EXPECT_EQ(Mostrados(), QStringList());
    const QString linea =
        QStringLiteral("SELECT Linea, CodigoArticulo, Descripcion, Cantidad, Precio, Importe, NumeroMovimiento FROM LENTRADA");
    EXPECT_EQ(Consulta(linea), "1|B|Artículo B|7|12,5|87,5|0");

    ASSERT_NO_FATAL_FAILURE(C::TeclearCelda(rejilla, QStringLiteral("Cantidad"), QStringLiteral("9"), 0));
    Limpiar();
    ASSERT_NO_FATAL_FAILURE(C::Pulsar(form->pbConforme));
    EXPECT_EQ(Mostrados(), QStringList());
    EXPECT_EQ(form->Table2->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(Consulta(linea), "1|B|Artículo B|9|12,5|112,5|0");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM MOVIMTO"), "0");
    EXPECT_FALSE(inic->TransaccionIniciada() || inic->TransaccionConErrores());
}

// A description typed over the one the article gave stays however the
// line is written: with ✓, with the down arrow or with Tab past its last
// column (a price and the VAT and surcharge rates typed stay too). The
// article's description and rates are still proposed as the article is
// typed or changed, also when it is changed and ✓ pressed from its cell.
struct TEscrituraLinea {
    const char* Nombre;
    int Forma; // 0 ✓, 1 down arrow, 2 Tab past the last column, 3 ✓ from the article changed to A
    const char* Guardada; // the stored line
};

void PrintTo(const TEscrituraLinea& E, std::ostream* os) { *os << E.Nombre; }

class TfCCOMRECEDescripcionTest : public TfCCOMRECETecladoTest,
                                  public ::testing::WithParamInterface<TEscrituraLinea> { };

TEST_P(TfCCOMRECEDescripcionTest, ADescriptionTypedOverTheArticlesStaysHoweverTheLineIsWritten)
{
    ASSERT_NE(MDAlmacen, nullptr);
    // The articles bear the first VAT type and the supplier its surcharge.
    Sql(QStringLiteral("UPDATE ARTICULO SET TipoIVA = 1"));
    Sql(QStringLiteral("UPDATE PROVEEDR SET ModalidadIVA = 'Normal+Rgo'"));
    Paragene(QStringLiteral("Recargo1 = 5.2"));
    auto* form = AbrirEnLineaNueva();
    ASSERT_TRUE(form);
    TZRBDBGrid* rejilla = form->Rejilla;
    // Article A typed, then changed to B: each proposes its description
    // and rates.
    ASSERT_NO_FATAL_FAILURE(C::ClicCelda(rejilla, QStringLiteral("CodigoArticulo")));
    ASSERT_NO_FATAL_FAILURE(C::TeclearAqui(rejilla, QStringLiteral("CodigoArticulo"), QStringLiteral("A")));
    ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
    EXPECT_EQ(form->Table2->FieldByName(QStringLiteral("Descripcion"))->AsString(), "Artículo A");
    ASSERT_NO_FATAL_FAILURE(C::TeclearCelda(rejilla, QStringLiteral("CodigoArticulo"), QStringLiteral("B")));
    ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
    EXPECT_EQ(form->Table2->FieldByName(QStringLiteral("Descripcion"))->AsString(), "Artículo B");
    EXPECT_EQ(form->Table2->FieldByName(QStringLiteral("PorcentajeIVA"))->AsFloat(), 21);
    EXPECT_EQ(form->Table2->FieldByName(QStringLiteral("PorcentajeRgo"))->AsFloat(), 5.2);
    ASSERT_NO_FATAL_FAILURE(C::TeclearCelda(rejilla, QStringLiteral("Descripcion"), QStringLiteral("Pieza B")));
    for (int i = 0; i < 10 && C::CampoActual(rejilla) != QLatin1String("Cantidad"); ++i)
        ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
    ASSERT_NO_FATAL_FAILURE(C::TeclearAqui(rejilla, QStringLiteral("Cantidad"), QStringLiteral("7")));
    for (int i = 0; i < 10 && C::CampoActual(rejilla) != QLatin1String("Precio"); ++i)
        ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
    ASSERT_NO_FATAL_FAILURE(C::TeclearAqui(rejilla, QStringLiteral("Precio"), QStringLiteral("12,5")));
    // The rates typed over the article's, after its lookups ran.
    for (int i = 0; i < 10 && C::CampoActual(rejilla) != QLatin1String("PorcentajeIVA"); ++i)
        ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
    ASSERT_NO_FATAL_FAILURE(C::TeclearAqui(rejilla, QStringLiteral("PorcentajeIVA"), QStringLiteral("4")));
    ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
    ASSERT_NO_FATAL_FAILURE(C::TeclearAqui(rejilla, QStringLiteral("PorcentajeRgo"), QStringLiteral("1,4")));
    Limpiar();
    switch (GetParam().Forma) {
    case 0:
        ASSERT_NO_FATAL_FAILURE(C::Pulsar(form->pbConforme));
        break;
    case 1:
        ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Down));
        break;
    case 2:
        for (int i = 0; i < 30 && Consulta("SELECT COUNT(*) FROM LENTRADA") == "0"; ++i)
            ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
        break;
    default:
        ASSERT_NO_FATAL_FAILURE(C::TeclearCelda(rejilla, QStringLiteral("CodigoArticulo"), QStringLiteral("A")));
        ASSERT_NO_FATAL_FAILURE(C::Pulsar(form->pbConforme));
    }
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
    EXPECT_EQ(Consulta("SELECT CodigoArticulo, Descripcion, Cantidad, Precio, Importe, PorcentajeIVA, PorcentajeRgo "
                       "FROM LENTRADA"),
              GetParam().Guardada);
    C::Tecla(Qt::Key_Escape);
}

INSTANTIATE_TEST_SUITE_P(Recepcion, TfCCOMRECEDescripcionTest,
                         ::testing::Values(TEscrituraLinea{"Conforme", 0, "B|Pieza B|7|12,5|87,5|4|1,4"},
                                           TEscrituraLinea{"FlechaAbajo", 1, "B|Pieza B|7|12,5|87,5|4|1,4"},
                                           TEscrituraLinea{"TabTrasLaUltimaColumna", 2, "B|Pieza B|7|12,5|87,5|4|1,4"},
                                           TEscrituraLinea{"ConformeTrasCambiarElArticulo", 3,
                                                           "A|Pieza B|7|12,5|87,5|21|5,2"}),
                         [](const ::testing::TestParamInfo<TEscrituraLinea>& Info) {
                             return std::string(Info.param.Nombre);
                         });

// A line's quantity typed while another user changes it at another
// station: the post is refused with the system's word, and the movement its
// post had made goes back with it; the other user's quantity stays.
TEST_F(TfCCOMRECETecladoTest, ALineChangedMeanwhileByAnotherUserLeavesNoMovementBehind)
{
    LineaEntrada(1, 1, 0, 0, 6);
    auto* form = AbrirEnRegistro();
    ASSERT_TRUE(form);
    TZRBDBGrid* rejilla = form->Rejilla;
    ASSERT_NO_FATAL_FAILURE(C::ClicCelda(rejilla, QStringLiteral("Precio"), 0));
    ASSERT_NO_FATAL_FAILURE(C::TeclearCelda(rejilla, QStringLiteral("Cantidad"), QStringLiteral("9"), 0));
    Sql("UPDATE LENTRADA SET Cantidad = 8 WHERE Linea = 1");
    Limpiar();
    ASSERT_NO_FATAL_FAILURE(C::Pulsar(form->pbConforme));
    EXPECT_NE(Lista(Mostrados()).find("¡El registro ha sido modificado por otro usuario!"), std::string::npos)
        << Lista(Mostrados());
    EXPECT_EQ(form->Table2->State(), TDataSetState::dsEdit);
    EXPECT_EQ(Consulta("SELECT Cantidad, NumeroMovimiento FROM LENTRADA"), "8|0");
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM MOVIMTO"), "0");
    EXPECT_FALSE(inic->TransaccionIniciada() || inic->TransaccionConErrores());
    C::Tecla(Qt::Key_Escape);
}

} // namespace tfCCOMRECETecladoTest
