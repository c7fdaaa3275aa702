// A firm's first day: the program started in an empty folder makes its
// company, and the user, only through the main window's menu and the
// windows it opens (F5 for a new record, the fields typed, the record
// posted), enters the masters that have no window of their own (a payment
// term and a process centre) through "Consultas SQL" as the README shows,
// a supplier paying by that term, the article bought and the article made,
// a first purchase order with its line, the receipt of that line and its
// invoice, the route of the article made with an operation on that centre
// and the article bought as its component, the manufacturing order of the
// article made, a control range with its line, an inspector and the
// inspection report of the received line; the rows each step leaves are
// checked after it. And the program closed with a window still open goes
// cleanly.
#include "app/RegistroPrograma.h"
#include "common/startup/Arranque.h"
#include "common/startup/TfMANTMENU.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TModuloDatosModulo.h"
#include "data/TZRBTable.h"
#include "platform/widgets/TDBComboBox.h"
#include "platform/widgets/TDBEdit.h"
#include "platform/widgets/TForm.h"
#include "purchasing/TfCCOMPEDI.h"
#include "purchasing/TfCCOMRECE.h"
#include "production/TfPRODORDA.h"
#include "production/TfPRODRUTA.h"
#include "quality/TfCALIGAMA.h"
#include "quality/TfCALIINSP.h"
#include "tests/common/ArranqueFixture.h"
#include "tests/fixtures/RutasFuente.h"
#include "tests/fixtures/TestDb.h"
#include "tools/TfGENECSQL.h"

#include <QAbstractButton>
#include <QDate>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QAction>
#include <QMdiArea>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>

namespace {

// The program's start leaves what a process keeps: the story runs in a
// child process of its own, started by PrimerosDocumentosPrograma below.
const char* const kVariableHijoPrimerosDocumentos = "FW_PRIMEROS_DOCUMENTOS_HIJO";

// Fixture whose tests run only in a child process marked by the environment variable; in the
// ordinary run they skip. A test calls Arrancar first, which fills a with the running program, and
// then works through the helpers: AbrirDesdeMenu finds a window, Tecla, Teclear and Pulsar act on
// it, and Filas reads back what reached the database. TearDown undoes it in the opposite
// direction: windows, data modules, the program, and then what was registered for the whole
// process.
class PrimerosDocumentosTest : public ArranqueTest {
protected:
    void SetUp() override
    {
        // The skip returns before the base SetUp, so an ordinary run starts nothing here.
        // GoogleTest still calls TearDown after a skip, which is why TearDown repeats this
        // condition.
        if (qEnvironmentVariableIsEmpty(kVariableHijoPrimerosDocumentos))
            GTEST_SKIP() << "runs in a process of its own (PrimerosDocumentosPrograma)";
        ArranqueTest::SetUp();
    }
    void TearDown() override
    {
        if (qEnvironmentVariableIsEmpty(kVariableHijoPrimerosDocumentos))
            return;
        // The flag is tested first: a test that has already moved a away sets it to false, and the
        // window pointer of the emptied object is then not looked at.
        if (cerrarVentanas && a.VentanaPrincipal && a.VentanaPrincipal->AreaMdi()) {
            // subWindowList returns a list of its own, so closing windows inside the loop does not
            // disturb the iteration.
            for (QMdiSubWindow* s : a.VentanaPrincipal->AreaMdi()->subWindowList())
                if (auto* f = qobject_cast<fw::ui::TForm*>(s->widget())) {
                    // The answers are set anew before each close, so a form that asks something on
                    // closing finds a "NO" ready, whatever the window before it used up.
                    fw::ui::TMessageService::Instance().PresetAnswers(QStringList(10, QStringLiteral("NO")));
                    f->Cerrar();
                }
            QCoreApplication::processEvents();
        }
        // The list is asked for again on every turn, so the loop ends only because a deleted
        // module leaves it. A module that stayed listed would be deleted twice.
        while (!TModuloDatosModulo::ModulosActivos().isEmpty())
            delete TModuloDatosModulo::ModulosActivos().first();
        {
            // Moving the program into a local of this block destroys it at the closing brace,
            // before the process-wide registrations below are dropped. Left in the member, it
            // would live until the fixture itself goes, after the base TearDown.
            TArranqueAplicacion fin = std::move(a);
        }
        // Both tests share the child process, so what one start registered is cleared here and
        // Arrancar registers it again for the next. The base TearDown comes last, as its SetUp
        // came first.
        TModuloDatos::OlvidarClasesFormulario();
        InstalarPuertaPantallas(nullptr);
        TModuloDatosModulo::OlvidarCreaciones();
        ArranqueTest::TearDown();
    }
    // Must run before any other helper. An ASSERT in here returns only from this method, so
    // callers wrap the call in ASSERT_NO_FATAL_FAILURE to stop the test too.
    void Arrancar()
    {
        RegistrarModulosPrograma();
        ASSERT_NO_FATAL_FAILURE(
            ArrancarComoAdministrador(a, srv.Config(), fwtest::UsingPostgres(), fwtest::RutaFuente(QStringLiteral("schema"))));
        // Filas works through ModuloDatos and AbrirDesdeMenu through the MDI area; both use them
        // unchecked, so they are required here.
        ASSERT_TRUE(ModuloDatos);
        ASSERT_TRUE(a.VentanaPrincipal->AreaMdi());
    }
    // The rows of a statement on the active company, "a/b/…" each.
    QStringList Filas(const QString& Sentencia, const QVariantList& Valores = {})
    {
        // No rows give an empty list, so comparing with a list of one string checks the number of
        // rows as well as their content. The separator is not escaped: a value that itself holds a
        // slash reads like two columns.
        QStringList r;
        for (const QVariantList& f : ModuloDatos->FilasSentencia(Sentencia, Valores)) {
            QStringList v;
            // Floating values go through QString::number, which keeps six significant digits:
            // 12.35 reads "12.35" and 494.0 reads "494", but 1234567 would read "1.23457e+06".
            // Other types use their own text, trimmed so that padding of a column does not count.
            for (const QVariant& x : f)
                v << (x.typeId() == QMetaType::Double || x.typeId() == QMetaType::Float ? QString::number(x.toDouble())
                                                                                        : x.toString().trimmed());
            r << v.join(u'/');
        }
        return r;
    }
    // The item of the main window's menu that reads Titulo (its accelerator
    // left out), triggered as a click does; the window it opens, by its name.
    fw::ui::TForm* AbrirDesdeMenu(const QString& Titulo, const QString& NombreForm)
    {
        // Actions that carry a submenu are passed over, since triggering them opens no window. The
        // loop does not stop at a match, so of several items with the same text the last one is
        // used.
        QAction* item = nullptr;
        for (QAction* x : a.VentanaPrincipal->findChildren<QAction*>())
            if (!x->menu() && QString(x->text()).remove(u'&') == Titulo)
                item = x;
        // This method returns a value, so the ASSERT macros cannot be used in it. It records the
        // failure and returns null, and the caller asserts on the pointer.
        if (!item) {
            ADD_FAILURE() << "no menu item reads " << Titulo.toStdString();
            return nullptr;
        }
        // A disabled action ignores trigger, and the failure then shows up below as a window that
        // did not open.
        item->trigger();
        QCoreApplication::processEvents();
        // The name compared is that of the form inside the subwindow, not of the subwindow. The
        // first match is returned, so a form of the same name left open earlier could be taken for
        // the new one; the story opens each kind of window once.
        for (QMdiSubWindow* s : a.VentanaPrincipal->AreaMdi()->subWindowList())
            if (s->widget() && s->widget()->objectName() == NombreForm)
                return qobject_cast<fw::ui::TForm*>(s->widget());
        ADD_FAILURE() << Titulo.toStdString() << " opened no " << NombreForm.toStdString() << "; shown: "
                      << MensajesMostrados().join(u'\n').toStdString();
        return nullptr;
    }
    // Gives null when the form has no table of that name, so callers assert on the result before
    // using it.
    static TZRBTable* Tabla(fw::ui::TForm* Form, const char* Nombre)
    {
        return Form->findChild<TZRBTable*>(QLatin1String(Nombre));
    }
    // The key is handed to the form itself, so the outcome does not depend on which widget has the
    // focus.
    static void Tecla(fw::ui::TForm* Form, int Key)
    {
        Form->PulsarTecla(Key, Qt::NoModifier);
        QCoreApplication::processEvents();
    }
    // The fields typed in turn, as the window's edits put them in the record.
    static void Teclear(TZRBTable* Tabla, const QList<QPair<const char*, QString>>& Valores)
    {
        // Values are set in the order given and as text, so a price is written with a decimal
        // comma, "12,35". No edit gains or loses the focus this way: where a window has work to do
        // on leaving a field, the test calls that exit handler itself.
        for (const auto& [campo, valor] : Valores)
            Tabla->FieldByName(QLatin1String(campo))->SetAsString(valor);
        QCoreApplication::processEvents();
    }
    // A disabled button ignores click without any error, so the tests judge a press by the rows or
    // the state it leaves. The ASSERT leaves only this helper, hence the wrapped calls.
    static void Pulsar(fw::ui::TForm* Form, const char* Boton)
    {
        auto* b = Form->findChild<QAbstractButton*>(QLatin1String(Boton));
        ASSERT_TRUE(b) << Boton;
        b->click();
        QCoreApplication::processEvents();
    }
    // Called at the start of a step so that the check for no messages speaks of that step and not
    // of earlier ones.
    static void Limpiar() { fw::ui::TMessageService::Instance().Reset(); }

    // Declared before a and so destroyed after it: the server outlasts the program that is
    // connected to it.
    fwtest::TestServer srv;
    TArranqueAplicacion a;
    // Set to false by a test that ends the program itself, leaving TearDown no windows to close.
    bool cerrarVentanas = true;
};

// One continuous story in which every document builds on rows left by earlier steps, so steps
// cannot be reordered freely. ASSERT guards what later steps need, and EXPECT is used where the
// story can go on after a failure. The queries mostly have no WHERE, so they also show that the
// table holds nothing else.
TEST_F(PrimerosDocumentosTest, ANewCompanyGoesFromNothingToItsFirstDocumentsThroughTheMenu)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    ASSERT_NO_FATAL_FAILURE(Arrancar());
    Limpiar();
    fw::ui::TMessageService::Instance().PresetAnswers({});

    // Looks at everything shown since the last Limpiar, so one check can cover several presses.
    const auto sinMensajes = [] { return fw::ui::TMessageService::Instance().Shown.isEmpty(); };

    // The masters without a window of their own, through the SQL console
    // with modification on: a payment term and a process centre.
    auto* consola = qobject_cast<TfGENECSQL*>(AbrirDesdeMenu(QStringLiteral("Consultas SQL"), QStringLiteral("fGENECSQL")));
    ASSERT_TRUE(consola);
    consola->pbEditar->click();
    // The click toggles the button, so its state is confirmed before statements that write are
    // run.
    ASSERT_TRUE(consola->pbEditar->isChecked());
    // The two codes come back later: the supplier pays by term 4 and the route's operation is done
    // on PLEG-1. The trace names the statement at fault, since both run through the same lines.
    for (const QString& sentencia :
         {QStringLiteral("INSERT INTO FPAGO (Codigo, Descripcion, NumeroEfectos, DiasPrimero, DiasCadencia, "
                         "DiasNaturales, AFavorLibrado, SituacionEfectoPago, SituacionEfecto, VencimientosFactura) "
                         "VALUES (4, 'Transferencia a 45 días', 1, 45, 0, 'NO', 'SI', 'Pendiente', 'Pendiente', 'SI')"),
          QStringLiteral("INSERT INTO PROCESO (Codigo, Descripcion, TarifaCTS, Actividad) "
                         "VALUES ('PLEG-1', 'Plegadora CNC', 38.5, 100)")}) {
        SCOPED_TRACE(sentencia.toStdString());
        Limpiar();
        consola->SentenciaSQL->setPlainText(sentencia);
        consola->pbEjecutarClick();
        EXPECT_TRUE(sinMensajes()) << MensajesMostrados().join(u'\n').toStdString();
    }
    consola->pbSalirClick();
    QCoreApplication::processEvents();
    ASSERT_EQ(Filas(QStringLiteral("SELECT Codigo, NumeroEfectos, DiasPrimero FROM FPAGO")), QStringList{"4/1/45"});
    ASSERT_EQ(Filas(QStringLiteral("SELECT Codigo, Descripcion FROM PROCESO")),
              QStringList{QStringLiteral("PLEG-1/Plegadora CNC")});

    // The supplier.
    fw::ui::TForm* proveedores = AbrirDesdeMenu(QStringLiteral("Maestro de Proveedores"), QStringLiteral("fCCOMPROV"));
    ASSERT_TRUE(proveedores);
    EXPECT_EQ(proveedores->windowTitle(), QStringLiteral("Maestro de Proveedores"));
    TZRBTable* proveedor = Tabla(proveedores, "Table1");
    ASSERT_TRUE(proveedor);
    Tecla(proveedores, Qt::Key_F5);
    ASSERT_EQ(proveedor->State(), fw::dataset::TDataSetState::dsInsert);
    // No code is typed for the supplier. The row must come out with 1, the code that the order and
    // the receipt then use.
    ASSERT_NO_FATAL_FAILURE(
        Teclear(proveedor, {{"Nombre", QStringLiteral("Fundiciones Arrate")}, {"CodigoFPago", QStringLiteral("4")}}));
    ASSERT_NO_FATAL_FAILURE(Pulsar(proveedores, "pbConforme"));
    EXPECT_TRUE(sinMensajes()) << MensajesMostrados().join(u'\n').toStdString();
    ASSERT_EQ(Filas(QStringLiteral("SELECT Codigo, Nombre FROM PROVEEDR")),
              QStringList{QStringLiteral("1/Fundiciones Arrate")});
    // Checked apart because the invoice is later expected to carry term 4 although nobody types it
    // there.
    ASSERT_EQ(Filas(QStringLiteral("SELECT CodigoFPago FROM PROVEEDR")), QStringList{"4"});

    // The article bought and the article made of it.
    Limpiar();
    fw::ui::TForm* articulos = AbrirDesdeMenu(QStringLiteral("Maestro de Artículos"), QStringLiteral("fALMAARTI"));
    ASSERT_TRUE(articulos);
    TZRBTable* articulo = Tabla(articulos, "Table1");
    ASSERT_TRUE(articulo);
    // Both articles go through the same window, so the second F5 also shows that posting the first
    // left the form ready for another record.
    for (const auto& [codigo, descripcion] : {std::pair{"CHAPA-2", "Chapa de 2 mm"}, {"SOPORTE-7", "Soporte plegado"}}) {
        Tecla(articulos, Qt::Key_F5);
        ASSERT_EQ(articulo->State(), fw::dataset::TDataSetState::dsInsert);
        ASSERT_NO_FATAL_FAILURE(Teclear(articulo, {{"Codigo", QLatin1String(codigo)},
                                                   {"Descripcion", QString::fromUtf8(descripcion)}}));
        ASSERT_NO_FATAL_FAILURE(Pulsar(articulos, "pbConforme"));
    }
    EXPECT_TRUE(sinMensajes()) << MensajesMostrados().join(u'\n').toStdString();
    // Two rows are compared here, and without ORDER BY the engine could return them in either
    // order.
    ASSERT_EQ(Filas(QStringLiteral("SELECT Codigo, Descripcion FROM ARTICULO ORDER BY Codigo")),
              (QStringList{QStringLiteral("CHAPA-2/Chapa de 2 mm"), QStringLiteral("SOPORTE-7/Soporte plegado")}));

    // The first purchase order, with its line.
    Limpiar();
    auto* pedidos = qobject_cast<TfCCOMPEDI*>(
        AbrirDesdeMenu(QStringLiteral("Introducción de Pedidos a Proveedor"), QStringLiteral("fCCOMPEDI")));
    ASSERT_TRUE(pedidos);
    // The window may already be in insert when it opens, so F5 is sent only if it is not. The
    // assert after it holds in both cases.
    if (pedidos->Table1->State() != fw::dataset::TDataSetState::dsInsert)
        Tecla(pedidos, Qt::Key_F5);
    ASSERT_EQ(pedidos->Table1->State(), fw::dataset::TDataSetState::dsInsert);
    ASSERT_NO_FATAL_FAILURE(Teclear(pedidos->Table1, {{"CodigoProveedor", QStringLiteral("1")}}));
    // The code was put straight into the record, so leaving the edit is played by hand before the
    // header is posted.
    pedidos->EditCodigoProveedorExit(pedidos->EditCodigoProveedor);
    // The header is posted first and its row checked, because the line typed next belongs to order
    // 1.
    ASSERT_NO_FATAL_FAILURE(Pulsar(pedidos, "pbConforme"));
    EXPECT_TRUE(sinMensajes()) << MensajesMostrados().join(u'\n').toStdString();
    ASSERT_EQ(Filas(QStringLiteral("SELECT NumeroPedido, CodigoProveedor FROM PEDIDOC")), QStringList{"1/1"});
    // A line may already be waiting to be filled once the header is posted; Append is called only
    // when the table is merely browsing.
    if (pedidos->Table2->State() == fw::dataset::TDataSetState::dsBrowse)
        pedidos->Table2->Append();
    ASSERT_NO_FATAL_FAILURE(Teclear(pedidos->Table2, {{"CodigoArticulo", QStringLiteral("CHAPA-2")},
                                                      {"Cantidad", QStringLiteral("40")},
                                                      {"Precio", QStringLiteral("12,35")}}));
    ASSERT_NO_FATAL_FAILURE(Pulsar(pedidos, "pbConforme"));
    EXPECT_TRUE(sinMensajes()) << MensajesMostrados().join(u'\n').toStdString();
    // Only article, quantity and price were typed. The line number, the description, the supplier
    // and the amount must be filled in by the program: 40 x 12.35 = 494.
    ASSERT_EQ(Filas(QStringLiteral("SELECT NumeroPedido, Linea, CodigoArticulo, Descripcion, Cantidad, Precio, Importe, "
                                   "CodigoProveedor FROM LPEDIDOC")),
              QStringList{QStringLiteral("1/1/CHAPA-2/Chapa de 2 mm/40/12.35/494/1")});
    // If the window has gone on to a further line after the post, that line is cancelled so that
    // the form closes with nothing half entered.
    if (pedidos->Table2->State() != fw::dataset::TDataSetState::dsBrowse)
        ASSERT_NO_FATAL_FAILURE(Pulsar(pedidos, "pbCancelar"));
    pedidos->Cerrar();
    QCoreApplication::processEvents();

    // Its receipt: the order's line received whole.
    Limpiar();
    auto* recepciones = qobject_cast<TfCCOMRECE*>(AbrirDesdeMenu(
        QStringLiteral("Introducción de Registros de Entrada (Recepciones)"), QStringLiteral("fCCOMRECE")));
    ASSERT_TRUE(recepciones);
    if (recepciones->Table1->State() != fw::dataset::TDataSetState::dsInsert)
        Tecla(recepciones, Qt::Key_F5);
    ASSERT_EQ(recepciones->Table1->State(), fw::dataset::TDataSetState::dsInsert);
    ASSERT_NO_FATAL_FAILURE(Teclear(recepciones->Table1, {{"CodigoProveedor", QStringLiteral("1")}}));
    recepciones->EditCodigoProveedorExit(recepciones->EditCodigoProveedor);
    ASSERT_NO_FATAL_FAILURE(Pulsar(recepciones, "pbConforme"));
    EXPECT_TRUE(sinMensajes()) << MensajesMostrados().join(u'\n').toStdString();
    ASSERT_EQ(Filas(QStringLiteral("SELECT NumeroRegistro, CodigoProveedor FROM ENTRADA")), QStringList{"1/1"});
    if (recepciones->Table2->State() == fw::dataset::TDataSetState::dsBrowse)
        recepciones->Table2->Append();
    ASSERT_NO_FATAL_FAILURE(Teclear(recepciones->Table2, {{"CodigoArticulo", QStringLiteral("CHAPA-2")},
                                                          {"NumeroPedido", QStringLiteral("1")},
                                                          {"LineaPedido", QStringLiteral("1")},
                                                          {"Cantidad", QStringLiteral("40")},
                                                          {"Precio", QStringLiteral("12,35")}}));
    ASSERT_NO_FATAL_FAILURE(Pulsar(recepciones, "pbConforme"));
    EXPECT_TRUE(sinMensajes()) << MensajesMostrados().join(u'\n').toStdString();
    ASSERT_EQ(Filas(QStringLiteral("SELECT NumeroRegistro, Linea, CodigoArticulo, Cantidad, Precio, Importe, "
                                   "NumeroPedido, LineaPedido FROM LENTRADA")),
              QStringList{QStringLiteral("1/1/CHAPA-2/40/12.35/494/1/1")});
    // Posting the receipt line must also leave a stock movement for the same 40 sheets.
    EXPECT_EQ(Filas(QStringLiteral("SELECT CodigoArticulo, Cantidad FROM MOVIMTO WHERE NumeroDocumento = 1")),
              QStringList{QStringLiteral("CHAPA-2/40")});
    if (recepciones->Table2->State() != fw::dataset::TDataSetState::dsBrowse)
        ASSERT_NO_FATAL_FAILURE(Pulsar(recepciones, "pbCancelar"));

    // The receipt invoiced: the question, the supplier's invoice number and
    // date, and the accounting document it got.
    Limpiar();
    const QString hoy = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    // The answers must be in place before the press, because the questions come up while the click
    // is being handled. They are in the order of the questions; the empty ones stand ready for any
    // further prompt.
    fw::ui::TMessageService::Instance().PresetAnswers(
        {QStringLiteral("SI"), QStringLiteral("FA-2026/0318"), hoy, QString(), QString(), QString()});
    ASSERT_NO_FATAL_FAILURE(Pulsar(recepciones, "pbFacturar"));
    // Empties what was left over, so that no unused answer is given to a question of a later step.
    fw::ui::TMessageService::Instance().PresetAnswers({});
    // Prompts are recorded among the messages shown, so this step cannot ask for silence and looks
    // for the expected prompt instead.
    EXPECT_TRUE(MensajesMostrados().contains(
        QStringLiteral("P:Introduzca el Número de Factura del Proveedor:")))
        << MensajesMostrados().join(u'\n').toStdString();
    // The invoice number has a slash of its own, so the row reads as supplier 1, number
    // FA-2026/0318 and term 4. The term was typed only on the supplier.
    ASSERT_EQ(Filas(QStringLiteral("SELECT CodigoProveedor, NumeroFactura, CodigoFPago FROM FACTURAC")),
              QStringList{QStringLiteral("1/FA-2026/0318/4")})
        << MensajesMostrados().join(u'\n').toStdString();
    EXPECT_EQ(Filas(QStringLiteral("SELECT NumeroFactura FROM LENTRADA")), QStringList{QStringLiteral("FA-2026/0318")});

    // The supplier, article and receipt windows are still open from the steps above; they are all
    // closed before production begins.
    for (QMdiSubWindow* s : a.VentanaPrincipal->AreaMdi()->subWindowList())
        if (auto* f = qobject_cast<fw::ui::TForm*>(s->widget()))
            f->Cerrar();
    QCoreApplication::processEvents();

    // The route of the article made, with the sheet bought as its component.
    Limpiar();
    auto* rutas = qobject_cast<TfPRODRUTA*>(AbrirDesdeMenu(QStringLiteral("Maestro de Rutas"), QStringLiteral("fPRODRUTA")));
    ASSERT_TRUE(rutas);
    if (rutas->Table1->State() != fw::dataset::TDataSetState::dsInsert)
        Tecla(rutas, Qt::Key_F5);
    ASSERT_EQ(rutas->Table1->State(), fw::dataset::TDataSetState::dsInsert);
    // The two fields of the key are typed one after the other, each followed by its own exit
    // handler, article first and route second.
    ASSERT_NO_FATAL_FAILURE(Teclear(rutas->Table1, {{"CodigoArticulo", QStringLiteral("SOPORTE-7")}}));
    rutas->CampoClaveP1Exit(rutas->EditCodigoArticulo);
    ASSERT_NO_FATAL_FAILURE(Teclear(rutas->Table1, {{"CodigoRuta", QStringLiteral("PLEGADO")}}));
    rutas->CampoClaveExit(rutas->EditCodigoRuta);
    ASSERT_NO_FATAL_FAILURE(Pulsar(rutas, "pbConforme"));
    EXPECT_TRUE(sinMensajes()) << MensajesMostrados().join(u'\n').toStdString();
    // "En Vigor" was not typed: a new route must come out in force.
    ASSERT_EQ(Filas(QStringLiteral("SELECT CodigoArticulo, CodigoRuta, Situacion FROM RUTA")),
              QStringList{QStringLiteral("SOPORTE-7/PLEGADO/En Vigor")});
    if (rutas->Table3->State() == fw::dataset::TDataSetState::dsBrowse)
        rutas->Table3->Append();
    // Three sheets go into each bracket. The type "Pieza" in the row below is the program's own.
    ASSERT_NO_FATAL_FAILURE(Teclear(rutas->Table3, {{"CodigoComponente", QStringLiteral("CHAPA-2")},
                                                    {"Cantidad", QStringLiteral("3")}}));
    ASSERT_NO_FATAL_FAILURE(Pulsar(rutas, "pbConforme"));
    EXPECT_TRUE(sinMensajes()) << MensajesMostrados().join(u'\n').toStdString();
    ASSERT_EQ(Filas(QStringLiteral("SELECT CodigoArticulo, CodigoRuta, CodigoComponente, Cantidad, Tipo FROM COMPONEN")),
              QStringList{QStringLiteral("SOPORTE-7/PLEGADO/CHAPA-2/3/Pieza")});
    // The same button posts the route, its components and its operations, so no component is left
    // half entered when the operation is typed.
    if (rutas->Table3->State() != fw::dataset::TDataSetState::dsBrowse)
        rutas->Table3->Cancel();
    // Its first operation, done in house on the process centre.
    Limpiar();
    if (rutas->Table2->State() == fw::dataset::TDataSetState::dsBrowse)
        rutas->Table2->Append();
    ASSERT_NO_FATAL_FAILURE(Teclear(rutas->Table2, {{"CodigoProceso", QStringLiteral("PLEG-1")},
                                                    {"Descripcion", QStringLiteral("Plegar a 90 grados")}}));
    ASSERT_NO_FATAL_FAILURE(Pulsar(rutas, "pbConforme"));
    EXPECT_TRUE(sinMensajes()) << MensajesMostrados().join(u'\n').toStdString();
    // Operation number 1 and the type "Interna" are filled in by the window, not typed.
    ASSERT_EQ(Filas(QStringLiteral("SELECT CodigoArticulo, CodigoRuta, NumeroOperacion, TipoOperacion, CodigoProceso, "
                                   "Descripcion FROM OPERCION")),
              QStringList{QStringLiteral("SOPORTE-7/PLEGADO/1/Interna/PLEG-1/Plegar a 90 grados")});
    if (rutas->Table2->State() != fw::dataset::TDataSetState::dsBrowse)
        rutas->Table2->Cancel();
    rutas->Cerrar();
    QCoreApplication::processEvents();

    // The manufacturing order of the article made, launched on its route.
    Limpiar();
    auto* lanzamiento = qobject_cast<TfPRODORDA*>(
        AbrirDesdeMenu(QStringLiteral("Lanzamiento de Ordenes de Fabricación"), QStringLiteral("fPRODORDA")));
    ASSERT_TRUE(lanzamiento);
    // This window is filled through its edits and not through a table. setText does not count as
    // leaving the field, so the exit handler is called before the quantity is given.
    lanzamiento->EditCodigoArticulo->setText(QStringLiteral("SOPORTE-7"));
    lanzamiento->EditCodigoArticuloExit();
    lanzamiento->EditCantidad->setText(QStringLiteral("6"));
    // No document of the order printed now.
    fw::ui::TMessageService::Instance().PresetAnswers({QStringLiteral("NO"), QStringLiteral("NO")});
    lanzamiento->pbConformeClick();
    fw::ui::TMessageService::Instance().PresetAnswers({});
    // Questions are shown during the launch, so the step is judged by the order number and the
    // row, with the messages printed only on failure.
    ASSERT_EQ(lanzamiento->NuevoNumeroOrdenLanzado, 1) << MensajesMostrados().join(u'\n').toStdString();
    // The route was never typed in this window, yet the order must carry PLEGADO, the only route
    // SOPORTE-7 has.
    ASSERT_EQ(Filas(QStringLiteral("SELECT Numero, CodigoArticulo, CodigoRuta, Cantidad, Situacion FROM ORDEN")),
              QStringList{QStringLiteral("1/SOPORTE-7/PLEGADO/6/Abierta")});
    for (QMdiSubWindow* s : a.VentanaPrincipal->AreaMdi()->subWindowList())
        if (auto* f = qobject_cast<fw::ui::TForm*>(s->widget()))
            f->Cerrar();
    QCoreApplication::processEvents();

    // The control range the sheet is inspected by, with its first line.
    Limpiar();
    auto* gamas = qobject_cast<TfCALIGAMA*>(
        AbrirDesdeMenu(QStringLiteral("Maestro de Gamas de Control"), QStringLiteral("fCALIGAMA")));
    ASSERT_TRUE(gamas);
    if (gamas->Table1->State() != fw::dataset::TDataSetState::dsInsert)
        Tecla(gamas, Qt::Key_F5);
    ASSERT_EQ(gamas->Table1->State(), fw::dataset::TDataSetState::dsInsert);
    ASSERT_NO_FATAL_FAILURE(Teclear(gamas->Table1, {{"Codigo", QStringLiteral("GC-CHAPA")},
                                                    {"Descripcion", QStringLiteral("Recepción de chapa")}}));
    ASSERT_NO_FATAL_FAILURE(Pulsar(gamas, "pbConforme"));
    EXPECT_TRUE(sinMensajes()) << MensajesMostrados().join(u'\n').toStdString();
    ASSERT_EQ(Filas(QStringLiteral("SELECT Codigo, Descripcion FROM GCNTROL")),
              QStringList{QStringLiteral("GC-CHAPA/Recepción de chapa")});
    if (gamas->Table2->State() == fw::dataset::TDataSetState::dsBrowse)
        gamas->Table2->Append();
    // Here the line number is typed, unlike in the order and the receipt, where the window gives
    // it. "Espesor" is expected again in the inspection report.
    ASSERT_NO_FATAL_FAILURE(Teclear(gamas->Table2, {{"Linea", QStringLiteral("1")}, {"Descripcion", QStringLiteral("Espesor")}}));
    ASSERT_NO_FATAL_FAILURE(Pulsar(gamas, "pbConforme"));
    EXPECT_TRUE(sinMensajes()) << MensajesMostrados().join(u'\n').toStdString();
    ASSERT_EQ(Filas(QStringLiteral("SELECT Codigo, Linea, Descripcion FROM LGCNTROL")),
              QStringList{QStringLiteral("GC-CHAPA/1/Espesor")});
    if (gamas->Table2->State() != fw::dataset::TDataSetState::dsBrowse)
        gamas->Table2->Cancel();
    gamas->Cerrar();
    QCoreApplication::processEvents();

    // The inspector, and the report of the receipt's line.
    Limpiar();
    fw::ui::TForm* operarios = AbrirDesdeMenu(QStringLiteral("Maestro de Operarios"), QStringLiteral("fCCOMOPER"));
    ASSERT_TRUE(operarios);
    TZRBTable* operario = Tabla(operarios, "Table1");
    ASSERT_TRUE(operario);
    Tecla(operarios, Qt::Key_F5);
    ASSERT_EQ(operario->State(), fw::dataset::TDataSetState::dsInsert);
    // Only the name is typed; the code 1 that the report uses must be given by the program.
    ASSERT_NO_FATAL_FAILURE(Teclear(operario, {{"Nombre", QStringLiteral("Itziar Goikoetxea")}}));
    ASSERT_NO_FATAL_FAILURE(Pulsar(operarios, "pbConforme"));
    EXPECT_TRUE(sinMensajes()) << MensajesMostrados().join(u'\n').toStdString();
    ASSERT_EQ(Filas(QStringLiteral("SELECT Codigo, Nombre FROM OPERARIO")),
              QStringList{QStringLiteral("1/Itziar Goikoetxea")});
    operarios->Cerrar();
    QCoreApplication::processEvents();

    Limpiar();
    auto* inspecciones = qobject_cast<TfCALIINSP*>(
        AbrirDesdeMenu(QStringLiteral("Introducción de Inspecciones"), QStringLiteral("fCALIINSP")));
    ASSERT_TRUE(inspecciones);
    if (inspecciones->Table1->State() != fw::dataset::TDataSetState::dsInsert)
        Tecla(inspecciones, Qt::Key_F5);
    ASSERT_EQ(inspecciones->Table1->State(), fw::dataset::TDataSetState::dsInsert);
    ASSERT_NO_FATAL_FAILURE(Teclear(inspecciones->Table1, {{"NumeroDocumento", QStringLiteral("1/1")}}));
    inspecciones->EditNumeroDocumentoExit(inspecciones->EditNumeroDocumento);
    // Checked before anything else is typed, so the article can only have come from the receipt
    // line named above.
    EXPECT_EQ(inspecciones->Table1->FieldByName(QStringLiteral("CodigoArticulo"))->AsString(), QStringLiteral("CHAPA-2"));
    ASSERT_NO_FATAL_FAILURE(Teclear(inspecciones->Table1, {{"CodigoGama", QStringLiteral("GC-CHAPA")}}));
    inspecciones->EditCodigoGamaExit(inspecciones->EditCodigoGama);
    ASSERT_NO_FATAL_FAILURE(Teclear(inspecciones->Table1, {{"CodigoOperario", QStringLiteral("1")}}));
    ASSERT_NO_FATAL_FAILURE(Pulsar(inspecciones, "pbConforme"));
    EXPECT_TRUE(sinMensajes()) << MensajesMostrados().join(u'\n').toStdString();
    // The document number holds a slash, so the row reads as report 1, document 1/1, article
    // CHAPA-2, account 1, quantity 40, range, inspector 1 and state. Account and quantity were not
    // typed: they match the receipt's supplier and its 40 sheets.
    ASSERT_EQ(Filas(QStringLiteral("SELECT NumeroInforme, NumeroDocumento, CodigoArticulo, CodigoCuenta, Cantidad, "
                                   "CodigoGama, CodigoOperario, Estado FROM INSPECC")),
              QStringList{QStringLiteral("1/1/1/CHAPA-2/1/40/GC-CHAPA/1/Pendiente")});
    // No line was typed in the report: its single line must follow from the one line of range
    // GC-CHAPA.
    EXPECT_EQ(Filas(QStringLiteral("SELECT NumeroInforme, Linea, Descripcion, Estado FROM LINSPECC")),
              QStringList{QStringLiteral("1/1/Espesor/Pendiente")});
}

// The program ended with a window open, its menus merged into the main
// window's: the main window goes with the window, and nothing of it answers
// the window's going.
TEST_F(PrimerosDocumentosTest, TheProgramEndedWithAWindowOpenGoesCleanly)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    ASSERT_NO_FATAL_FAILURE(Arrancar());
    Limpiar();
    // A QPointer turns null when its object is destroyed, which is what the end of the test
    // checks; a plain pointer would be left dangling.
    QPointer<fw::ui::TForm> rutas = AbrirDesdeMenu(QStringLiteral("Maestro de Rutas"), QStringLiteral("fPRODRUTA"));
    ASSERT_TRUE(rutas);
    // Without a menu of its own to merge, the window would not bring about the case tested here.
    ASSERT_TRUE(rutas->HasMainMenu());
    QPointer<QMainWindow> ventana = a.VentanaPrincipal.get();
    // Set before the move, so that TearDown does not go looking for windows in the emptied object.
    cerrarVentanas = false;
    {
        // The program ends at the closing brace with the window still open, in place of the
        // orderly closing that TearDown does.
        TArranqueAplicacion fin = std::move(a);
    }
    EXPECT_FALSE(ventana);
    EXPECT_FALSE(rutas);
}

// The tests above, in a copy of this executable started for them alone, on
// the engine of the run.
TEST(PrimerosDocumentosPrograma, ANewCompanysFirstDocumentsInAProcessOfItsOwn)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    // A sharded run hands these variables down, and the child would then run only its share of the
    // two tests and miss the count expected below.
    entorno.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
    entorno.remove(QStringLiteral("GTEST_SHARD_INDEX"));
    // This turns the fixture's skip into a real run. The filter given to the child leaves this
    // test out, so the child does not start another copy of itself.
    entorno.insert(QLatin1String(kVariableHijoPrimerosDocumentos), QStringLiteral("1"));
    QProcess hijo;
    hijo.setProcessEnvironment(entorno);
    // Both streams are read as one, so the text printed on a failure also holds what the child
    // wrote to its error output.
    hijo.setProcessChannelMode(QProcess::MergedChannels);
    hijo.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=PrimerosDocumentosTest.*")});
    ASSERT_TRUE(hijo.waitForStarted(30000));
    // Ten minutes at most. A child that is still running is killed first and its output read
    // afterwards, so the failure can show how far it got.
    const bool termino = hijo.waitForFinished(600000);
    if (!termino)
        hijo.kill();
    const QString salida = QString::fromUtf8(hijo.readAll());
    ASSERT_TRUE(termino) << salida.toStdString();
    EXPECT_EQ(hijo.exitStatus(), QProcess::NormalExit) << salida.toStdString();
    EXPECT_EQ(hijo.exitCode(), 0) << salida.toStdString();
    // GoogleTest ends with code 0 when tests are skipped, so the exit code alone would not show
    // that they ran. The number must follow the count of tests in the fixture.
    EXPECT_EQ(salida.count(QStringLiteral("[       OK ] PrimerosDocumentosTest.")), 2) << salida.toStdString();
    EXPECT_FALSE(salida.contains(QStringLiteral("[  FAILED  ]"))) << salida.toStdString();
}

} // namespace
