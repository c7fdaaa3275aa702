// The selection, record and text dialogs of the common services, driven
// headless through their responders: each test acts on the shown dialog as
// the user would (selects items, types, presses buttons and menu items).
#include "common/dialogs/TfGENEBOPC.h"
#include "common/dialogs/TfGENESELE.h"
#include "common/dialogs/TfGENETEXT.h"
#include "common/dialogs/TfGENEXLIS.h"
#include "common/services/PuertaPantallasComunes.h"
#include "common/services/TfGENEINIC.h"
#include "data/TModuloDatos.h"
#include "platform/widgets/MessageService.h"
#include "tests/common/GENEINICFixture.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>
#include <memory>

#include "tests/fixtures/QtPrint.h"

namespace dialogosTest {

// Texts in row order, so a comparison with the result checks the sorting of the list as well as
// its contents.
QStringList Elementos(const QListWidget* Lista)
{
    QStringList r;
    for (int i = 0; i < Lista->count(); ++i)
        r << Lista->item(i)->text();
    return r;
}

// Goes by row and not by the order in which the items were selected.
QStringList Seleccionados(const QListWidget* Lista)
{
    QStringList r;
    for (int i = 0; i < Lista->count(); ++i)
        if (Lista->item(i)->isSelected())
            r << Lista->item(i)->text();
    return r;
}

// The centre of the area left free by panels. The tests allow a distance of 2 from it, because
// halving odd sizes rounds.
QPoint CentroPantalla()
{
    return QGuiApplication::primaryScreen()->availableGeometry().center();
}

// Fixture for the dialogs that need no database. A responder receives the shown dialog and acts on
// it: it returns 0 when it has closed the dialog itself, by button, key or double click, or else a
// modal result that closes it.
class Dialogos : public ::testing::Test {
protected:
    void SetUp() override
    {
        fw::ui::TMessageService::Instance().Reset();
        fw::ui::TMessageService::Instance().PresetAnswers({});
        // The geometries belong to the dialog classes and not to an instance, so a size left by
        // one test would be the starting size in the next.
        OlvidarGeometrias();
        inic = std::make_unique<TfGENEINIC>();
    }
    void TearDown() override
    {
        // The responders are static and most capture locals of the test by reference; left in
        // place, they would be called with those locals gone.
        TfGENESELE::SetResponder(nullptr);
        TfGENEXLIS::SetResponder(nullptr);
        TfGENEBOPC::SetResponder(nullptr);
        TfGENETEXT::SetResponder(nullptr);
        TfGENEINIC::SetResponderVisorAgregarDatos(nullptr);
        OlvidarGeometrias();
        inic.reset();
        fw::ui::TMessageService::Instance().Reset();
    }
    static void OlvidarGeometrias()
    {
        TfGENESELE::Geometria() = {};
        TfGENETEXT::Geometria() = {};
        TfGENEXLIS::Geometria() = {};
        TfGENEBOPC::Geometria() = {};
    }
    // Collects the messages in the order they were shown since the last reset of the service.
    static QStringList Avisos()
    {
        QStringList r;
        for (const auto& m : fw::ui::TMessageService::Instance().Shown)
            r << m.Texto;
        return r;
    }
    std::unique_ptr<TfGENEINIC> inic;
};

// ------------------------------------------------------------ selection

struct CasoSeleccion {
    const char* Nombre;
    QString Parametros;
    QString Datos;
    bool Aceptar;
    // The rows as the dialog shows them, with the marking asterisk already removed.
    QStringList Mostrados;
    QString Resultado;
};

TEST_F(Dialogos, SeleccionOpcionesMarcasOrdenYResultado)
{
    // The first asterisk of a line, wherever it stands, marks the item and is removed: "x*y*"
    // shows as "xy*" and starts selected. Marks follow their item through sorting. In single mode
    // each mark replaces the one before, so "*X, Y, *Z" gives Z. Several results are joined by
    // line breaks with none at the end. Cancelling and accepting nothing both give an empty
    // string; AccionCancelarON makes cancelling return "Cancelar", so the caller can tell them
    // apart.
    const QList<CasoSeleccion> casos = {
        {"ordenada con la marca en su sitio", "Opciones=Ordenada", "B\r\n*A\r\nC", true, {"A", "B", "C"}, "A"},
        {"una sola: queda la última marca", "Modo=Normal", "*X\r\nY\r\n*Z", true, {"X", "Y", "Z"}, "Z"},
        {"múltiple: todas las marcas", "Modo=Multiple", "*X\r\nY\r\n*Z\r\n", true, {"X", "Y", "Z"}, "X\r\nZ"},
        {"solo cae el primer asterisco", "", "x*y*", true, {"xy*"}, "xy*"},
        {"aceptar sin nada", "Modo=Multiple", "X\r\nY", true, {"X", "Y"}, ""},
        {"cancelar", "Modo=Multiple", "*X", false, {"X"}, ""},
        {"cancelar con AccionCancelarON", "Opciones=AccionCancelarON", "*X", false, {"X"}, "Cancelar"},
        {"aceptar con AccionCancelarON", "Opciones=AccionCancelarON", "X", true, {"X"}, ""},
    };
    for (const CasoSeleccion& caso : casos) {
        SCOPED_TRACE(caso.Nombre);
        QStringList mostrados;
        // Installed anew in each round, because it refers to the case and the list of that round.
        TfGENESELE::SetResponder([&](TfGENESELE& d) {
            mostrados = Elementos(d.ListBox1);
            (caso.Aceptar ? d.pbAceptar : d.pbCancelar)->click();
            return 0;
        });
        EXPECT_EQ(inic->SeleccionOpciones(caso.Parametros, caso.Datos), caso.Resultado);
        EXPECT_EQ(mostrados, caso.Mostrados);
    }
}

TEST_F(Dialogos, SeleccionOpcionesPresentacion)
{
    QString titulo, pista;
    // These start at the opposite of what is expected, so a responder that never ran would make
    // the checks fail.
    bool descripcionVisible = true, menu = false, negrita = false, multiple = false;
    // Visibility has to be read in here, while the dialog is on show; after the call there is
    // nothing left to look at.
    TfGENESELE::SetResponder([&](TfGENESELE& d) {
        titulo = d.Caption();
        descripcionVisible = d.Descripcion->isVisible();
        menu = d.TieneMenu() && d.MainMenu()->isVisible();
        negrita = d.ListBox1->font().bold();
        multiple = d.SeleccionMultiple();
        pista = d.pbCancelar->toolTip();
        return int(TfGENESELE::mrCancel);
    });
    inic->SeleccionOpciones("Titulo=Seleccione los Grupos de Análisis\r\nModo=Multiple", "A");
    EXPECT_EQ(titulo, "Seleccione los Grupos de Análisis");
    EXPECT_FALSE(descripcionVisible);
    EXPECT_TRUE(menu);
    EXPECT_TRUE(negrita);
    EXPECT_TRUE(multiple);
    EXPECT_EQ(pista, "Abandonar sin modificar la selección");

    QString descripcion;
    TfGENESELE::SetResponder([&](TfGENESELE& d) {
        descripcionVisible = d.Descripcion->isVisible();
        descripcion = d.Descripcion->text();
        // Joined with "or", unlike above: here neither the menu nor a visible menu bar may exist,
        // while the first responder asks for both.
        menu = d.TieneMenu() || d.MainMenu()->isVisible();
        negrita = d.ListBox1->font().bold();
        multiple = d.SeleccionMultiple();
        return int(TfGENESELE::mrCancel);
    });
    // The key "opciones" is found whatever its case, but the value "multiple" is not taken for
    // "Multiple".
    inic->SeleccionOpciones("Descripcion=Elija una\r\nopciones=MenuOFF\r\nFont=Normal\r\nModo=multiple", "A");
    EXPECT_TRUE(descripcionVisible);
    EXPECT_EQ(descripcion, "Elija una");
    EXPECT_FALSE(menu);
    EXPECT_FALSE(negrita);
    EXPECT_FALSE(multiple); // the words of Modo keep their case
}

TEST_F(Dialogos, SeleccionOpcionesMenuYSeleccionInicial)
{
    QString inicial;
    QStringList todos, invertidos, restaurados;
    TfGENESELE::SetResponder([&](TfGENESELE& d) {
        inicial = d.SeleccionInicial;
        // Finds the menu actions by object name, so these names are part of what the test relies
        // on; an unknown one would give a null action.
        auto menu = [&](const char* item) { d.findChild<QAction*>(item)->trigger(); };
        // The order matters: restoring brings back B and D from a full selection, and inverting
        // then starts from those two and leaves A and C.
        menu("SeleccionarTodo");
        todos = Seleccionados(d.ListBox1);
        menu("RestaurarSeleccionInicial");
        restaurados = Seleccionados(d.ListBox1);
        menu("Invertirleleccion");
        invertidos = Seleccionados(d.ListBox1);
        menu("DeseleccionarTodo");
        EXPECT_TRUE(Seleccionados(d.ListBox1).isEmpty());
        // Positions count from 0, so 2 is C, the only item selected when the double click accepts.
        d.SeleccionarItem(2, true);
        d.ListBox1DblClick(d.ListBox1); // a double click accepts
        return 0;
    });
    EXPECT_EQ(inic->SeleccionOpciones("Modo=Multiple", "A\r\n*B\r\nC\r\n*D"), "C");
    // SeleccionInicial keeps the marked positions, counted from 0 and each in quotes: B is 1 and D
    // is 3.
    EXPECT_EQ(inicial, "'1''3'");

    // Escape closes the dialog at once, while the responder is still running, and counts as
    // pressing cancel.
    TfGENESELE::SetResponder([&](TfGENESELE& d) {
        d.PulsarTecla(Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible());
        return 0;
    });
    EXPECT_EQ(inic->SeleccionOpciones("Opciones=AccionCancelarON", "*A"), "Cancelar");
    EXPECT_EQ(todos, QStringList({"A", "B", "C", "D"}));
    EXPECT_EQ(restaurados, QStringList({"B", "D"}));
    EXPECT_EQ(invertidos, QStringList({"A", "C"}));
}

TEST_F(Dialogos, SeleccionOpcionesGeometriaGuardada)
{
    QSize tamano;
    QPoint centro;
    // Size and place are read before the move, so they show what Formato asked for; the new place
    // is what the next call must find.
    TfGENESELE::SetResponder([&](TfGENESELE& d) {
        tamano = d.size();
        centro = d.frameGeometry().center();
        d.move(120, 80); // the user moves the dialog
        d.pbAceptar->click();
        return 0;
    });
    // The parts are left, top, width and height. A height of 0 gives the design height, and 0,0 as
    // place centres the dialog.
    inic->SeleccionOpciones("Formato=0,0,300,0", "A");
    EXPECT_EQ(tamano, QSize(300, TfGENESELE::AltoDiseno));
    EXPECT_LE((centro - CentroPantalla()).manhattanLength(), 2);

    QPoint sitio;
    TfGENESELE::SetResponder([&](TfGENESELE& d) {
        sitio = d.pos();
        tamano = d.size();
        return int(TfGENESELE::mrCancel);
    });
    // Without Formato the dialog opens where the user left it, with the width of the previous
    // call.
    inic->SeleccionOpciones("", "A");
    EXPECT_EQ(sitio, QPoint(120, 80));
    EXPECT_EQ(tamano.width(), 300);

    // A part that is no integer leaves its kept value.
    inic->SeleccionOpciones("Formato=x,,250", "A");
    EXPECT_EQ(sitio, QPoint(120, 80));
    EXPECT_EQ(tamano.width(), 250);
}

// ------------------------------------------------------------ text editor

TEST_F(Dialogos, EditarTextoResultado)
{
    QString visto, titulo;
    TfGENETEXT::SetResponder([&](TfGENETEXT& d) {
        visto = d.Memo1->toPlainText();
        titulo = d.Caption();
        d.Memo1->setPlainText("uno\ndos");
        d.pbAceptar->click();
        return 0;
    });
    // Line breaks are converted both ways: the editor works with a bare line feed, while callers
    // give and receive carriage return and line feed.
    EXPECT_EQ(inic->EditarTexto("Titulo=Notas", "a\r\nb"), "uno\r\ndos");
    EXPECT_EQ(visto, "a\nb");
    EXPECT_EQ(titulo, "Notas");

    TfGENETEXT::SetResponder([&](TfGENETEXT& d) {
        d.Memo1->setPlainText("cambiado");
        d.PulsarTecla(Qt::Key_Escape);
        return 0;
    });
    // Escape drops what was typed and returns the given text, so a caller can store the result
    // without asking whether it was cancelled.
    EXPECT_EQ(inic->EditarTexto("", "a\r\nb"), "a\r\nb");
}

TEST_F(Dialogos, EditarTextoFormatoSeMantieneSinRecordarMovimientos)
{
    QSize tamano;
    QPoint centro;
    // The dialog is moved and resized after measuring and then accepted. Unlike the selection
    // dialog, this one must not keep either change: only Formato sets what the next call starts
    // from.
    TfGENETEXT::SetResponder([&](TfGENETEXT& d) {
        tamano = d.size();
        centro = d.frameGeometry().center();
        d.move(10, 20);
        d.resize(200, 200);
        return int(TfGENETEXT::mrOk);
    });
    inic->EditarTexto("Formato=0,0,400,500", "x");
    EXPECT_EQ(tamano, QSize(400, 500));
    EXPECT_LE((centro - CentroPantalla()).manhattanLength(), 2);

    // Cleared so that the next check cannot pass on the size left from the first call.
    tamano = {};
    inic->EditarTexto("Titulo=Otra vez", "x");
    EXPECT_EQ(tamano, QSize(400, 500));
    EXPECT_LE((centro - CentroPantalla()).manhattanLength(), 2);
}

// ------------------------------------------------------------ exchanger

TEST_F(Dialogos, IntercambiarListasMoverUnoYTodos)
{
    QString pista;
    QStringList tras1, tras1B, tras2, tras2B, seleccion1;
    TfGENEXLIS::SetResponder([&](TfGENEXLIS& d) {
        pista = d.pb_AListaB->toolTip();
        // "P" is already in B: it leaves A and stays once in B.
        d.ListaA->item(1)->setSelected(true); // P
        d.pb_AListaB->click();
        tras1 = Elementos(d.ListaA);
        tras1B = Elementos(d.ListaB);
        seleccion1 = Seleccionados(d.ListaA);
        // ">>" does not look for duplicates.
        d.ListaA->addItem("P");
        // At this point A holds M, q and the added P, and B holds P and Z; moving everything
        // leaves P twice in B.
        d.pb_AListaBTodo->click();
        tras2 = Elementos(d.ListaA);
        tras2B = Elementos(d.ListaB);
        d.pbAceptar->click();
        return 0;
    });
    // Both strings are passed by reference and rewritten on accepting. A final line break, present
    // in a and absent in b, makes no difference on reading; on writing, each line gets one.
    QString a = "M\r\nP\r\nq\r\n", b = "Z\r\nP";
    inic->IntercambiarListas("TituloListaA=Disponibles\r\nTituloListaB=Favoritos", a, b);
    EXPECT_EQ(pista, "Pasar los elementos seleccionados en la lista Disponibles a la lista Favoritos");
    EXPECT_EQ(tras1, QStringList({"M", "q"}));
    EXPECT_EQ(tras1B, QStringList({"P", "Z"}));
    EXPECT_TRUE(seleccion1.isEmpty()); // nothing was added
    EXPECT_TRUE(tras2.isEmpty());
    EXPECT_EQ(tras2B, QStringList({"M", "P", "P", "q", "Z"})); // sorted without regard to case
    EXPECT_EQ(a, "");
    EXPECT_EQ(b, "M\r\nP\r\nP\r\nq\r\nZ\r\n");
}

TEST_F(Dialogos, IntercambiarListasSeleccionSiguienteYCancelar)
{
    QStringList a1, b1, sel1, a2, sel2;
    TfGENEXLIS::SetResponder([&](TfGENEXLIS& d) {
        // The lists are sorted on loading, so "c, a, b" shows as a, b, c and row 1 is b. After the
        // move c takes row 1 and becomes selected; once c has gone too, row 1 is past the end and
        // the selection falls back to a.
        d.ListaA->item(1)->setSelected(true); // b
        d.pb_AListaB->click();
        a1 = Elementos(d.ListaA);
        b1 = Elementos(d.ListaB);
        sel1 = Seleccionados(d.ListaA);
        d.pb_AListaB->click(); // c, the one selected now; past the end the last is selected
        a2 = Elementos(d.ListaA);
        sel2 = Seleccionados(d.ListaA);
        // Everything returns to A before cancelling. Had the strings been written back, a would
        // come out sorted; its original order shows that they were not touched.
        d.pb_AListaATodo->click();
        d.pbCancelar->click();
        return 0;
    });
    QString a = "c\r\na\r\nb", b;
    inic->IntercambiarListas("", a, b);
    EXPECT_EQ(a1, QStringList({"a", "c"}));
    EXPECT_EQ(b1, QStringList({"b"}));
    EXPECT_EQ(sel1, QStringList({"c"}));
    EXPECT_EQ(a2, QStringList({"a"}));
    EXPECT_EQ(sel2, QStringList({"a"}));
    EXPECT_EQ(a, "c\r\na\r\nb"); // cancelled: both as given
    EXPECT_EQ(b, "");
}

TEST_F(Dialogos, IntercambiarListasTamano)
{
    QSize tamano;
    QString titulo;
    TfGENEXLIS::SetResponder([&](TfGENEXLIS& d) {
        tamano = d.size();
        titulo = d.Caption();
        return int(TfGENEXLIS::mrCancel);
    });
    QString a, b;
    inic->IntercambiarListas("", a, b);
    EXPECT_EQ(tamano, QSize(TfGENEXLIS::AnchoPorDefecto, TfGENEXLIS::AltoPorDefecto));
    EXPECT_EQ(titulo, "Intercambiador de Listas");
    // Formato holds only width and height here. "480,no" sets the width, and the unreadable height
    // leaves the default.
    inic->IntercambiarListas("Titulo=Favoritos\r\nFormato=480,no", a, b);
    EXPECT_EQ(tamano, QSize(480, TfGENEXLIS::AltoPorDefecto));
    EXPECT_EQ(titulo, "Favoritos");
    inic->IntercambiarListas("", a, b); // the last call's width stays
    EXPECT_EQ(tamano.width(), 480);
}

// ------------------------------------------------------------ search list

TEST_F(Dialogos, BuscarYSeleccionarOpcionFiltra)
{
    struct CasoBusqueda {
        QString Texto;
        QStringList Quedan;
    };
    // The text is looked for anywhere in the option, so "alm" also finds Salmón. Folding stops at
    // A to Z: in "MÓN" the M and the N would match, but Ó does not equal ó. The rows come sorted
    // as a reader expects, with ÑAME before Salmón, though its first letter has a higher code than
    // Z.
    const QList<CasoBusqueda> casos = {
        {"", {"Almacén", "ÑAME", "Salmón", "Zapato"}},
        {"alm", {"Almacén", "Salmón"}},
        {"ALM", {"Almacén", "Salmón"}},
        {"ñ", {}}, // only A to Z are compared without regard to case
        {"Ñ", {"ÑAME"}},
        {"món", {"Salmón"}},
        {"MÓN", {}},
    };
    QList<QStringList> vistos;
    TfGENEBOPC::SetResponder([&](TfGENEBOPC& d) {
        for (const CasoBusqueda& caso : casos) {
            // Each text filters the whole set of options again and not the rows left by the
            // previous one: after "ñ" has emptied the list, "Ñ" must bring ÑAME back.
            d.EditBuscar->setText(caso.Texto);
            vistos << d.OpcionesMostradas();
        }
        d.pbCancelar->click();
        return 0;
    });
    EXPECT_EQ(inic->BuscarYSeleccionarOpcion("", "Salmón\r\nZapato\r\nAlmacén\r\nÑAME"), "");
    // Stops the test if a search was not recorded, since the loop below indexes both lists
    // together.
    ASSERT_EQ(vistos.size(), casos.size());
    for (int i = 0; i < casos.size(); ++i)
        EXPECT_EQ(vistos[i], casos[i].Quedan) << casos[i].Texto.toStdString();
}

TEST_F(Dialogos, BuscarYSeleccionarOpcionElige)
{
    QString titulo;
    QSize tamano;
    TfGENEBOPC::SetResponder([&](TfGENEBOPC& d) {
        titulo = d.Caption();
        tamano = d.size();
        // "ap" leaves Capa and Zapato, in that order, so the first item reached with the down key
        // is Capa.
        d.EditBuscar->setText("ap");
        // The key is passed by reference, and the handler sets it to 0 to say that it has dealt
        // with it.
        int tecla = Qt::Key_Down;
        d.EditBuscarKeyDown(tecla, Qt::NoModifier); // down: into the list, on its first item
        EXPECT_EQ(tecla, 0);
        tecla = Qt::Key_Return;
        d.ListaOpcionesKeyDown(tecla, Qt::NoModifier);
        return 0;
    });
    EXPECT_EQ(inic->BuscarYSeleccionarOpcion("Titulo=Buscar opción\r\nFormato=300,450", "Salmón\r\nZapato\r\nCapa"),
              "Capa");
    EXPECT_EQ(titulo, "Buscar opción");
    EXPECT_EQ(tamano, QSize(300, 450));

    // Accepted with nothing selected: OK, and nothing chosen.
    TfGENEBOPC::SetResponder([&](TfGENEBOPC& d) {
        d.EditBuscar->setText("zz");
        d.AceptarOpcionSeleccionada();
        return 0;
    });
    EXPECT_EQ(inic->BuscarYSeleccionarOpcion("", "Salmón"), "");
}

// ------------------------------------------------------------ record editor

QTableWidget* RejillaVisor(QWidget& Visor)
{
    // Found by object name; if the grid had another name this would be null, and the callers use
    // it without asking.
    return Visor.findChild<QTableWidget*>("StringGrid");
}

// Column 0 holds the field names and column 1 the values. Each row needs a cell item in the column
// asked for.
QStringList ColumnaVisor(QWidget& Visor, int Columna)
{
    QStringList r;
    QTableWidget* g = RejillaVisor(Visor);
    for (int i = 0; i < g->rowCount(); ++i)
        r << g->item(i, Columna)->text();
    return r;
}

TEST_F(Dialogos, MantenimientoRegistroHorasYResultado)
{
    QStringList valores, titulos;
    QString caption, escrito = "Revisado";
    TfGENEINIC::SetResponderVisorAgregarDatos([&](QWidget& v) {
        caption = v.windowTitle();
        valores = ColumnaVisor(v, 1);
        QTableWidget* g = RejillaVisor(v);
        titulos = {g->horizontalHeaderItem(0)->text(), g->horizontalHeaderItem(1)->text()};
        // The same responder serves both calls below; with escrito empty, the second saves the
        // values just as the viewer prepared them.
        if (!escrito.isEmpty())
            g->item(1, 1)->setText(escrito);
        v.findChild<QPushButton*>("pbGrabar")->click();
        return 0;
    });
    // Fields are separated by ";" and their parts by ",", name and type first. The values come one
    // per line in the order of the fields. The result has a "name=value" line for each field, with
    // 14:30 completed to 14:30:00.
    const QString r = inic->MantenimientoRegistro(
        "Titulo=Entrada de Datos\r\nDefinicionCampos=HoraInicio,ftDateTime;Descripcion,ftString", "14:30\r\nPendiente");
    EXPECT_EQ(caption, "Entrada de Datos");
    EXPECT_EQ(titulos, QStringList({"Campo", "Valor"}));
    EXPECT_EQ(valores, QStringList({"14:30:00", "Pendiente"}));
    EXPECT_EQ(r, "HoraInicio=14:30:00\r\nDescripcion=Revisado\r\n");

    escrito.clear();
    // "no" cannot be read as a time, and the second field has no line at all; both cases end up as
    // 00:00:00.
    const QString r2 = inic->MantenimientoRegistro("DefinicionCampos=HoraInicio,ftDateTime;HoraFin,ftDateTime", "no");
    EXPECT_EQ(valores, QStringList({"00:00:00", "00:00:00"})); // an empty or unreadable value is the time of 0
    EXPECT_EQ(r2, "HoraInicio=00:00:00\r\nHoraFin=00:00:00\r\n");
}

TEST_F(Dialogos, MantenimientoRegistroCancelado)
{
    TfGENEINIC::SetResponderVisorAgregarDatos([](QWidget& v) {
        RejillaVisor(v)->item(0, 1)->setText("otro");
        v.findChild<QPushButton*>("pbCancelar")->click();
        return 0;
    });
    // An empty result can only mean cancelled here, as a saved record has a "Codigo=" line even
    // when the value is empty.
    EXPECT_EQ(inic->MantenimientoRegistro("DefinicionCampos=Codigo,ftString", "A"), "");
    TfGENEINIC::SetResponderVisorAgregarDatos([](QWidget& v) {
        qobject_cast<fw::ui::TForm*>(&v)->PulsarTecla(Qt::Key_Escape);
        return 0;
    });
    EXPECT_EQ(inic->MantenimientoRegistro("DefinicionCampos=Codigo,ftString", "A"), "");
}

TEST_F(Dialogos, MantenimientoRegistroValoresPermitidosYNombres)
{
    QStringList nombres;
    QString eleccionTitulo;
    QStringList eleccionOpciones;
    int intentos = 0;
    // F2 in the viewer opens the selection dialog, so its responder has to be ready before the
    // viewer is shown. Position 1 picks Cerrado.
    TfGENESELE::SetResponder([&](TfGENESELE& d) {
        eleccionTitulo = d.Caption();
        eleccionOpciones = Elementos(d.ListBox1);
        d.SeleccionarItem(1, true);
        d.pbAceptar->click();
        return 0;
    });
    TfGENEINIC::SetResponderVisorAgregarDatos([&](QWidget& v) {
        nombres = ColumnaVisor(v, 0);
        QTableWidget* g = RejillaVisor(v);
        auto* grabar = v.findChild<QPushButton*>("pbGrabar");
        grabar->click(); // "Otro" is not allowed: the viewer stays open
        ++intentos;
        EXPECT_TRUE(v.isVisible());
        // F2 acts on the current cell, so the value of the first row is made current before the
        // key is sent.
        g->setCurrentCell(0, 1);
        qobject_cast<fw::ui::TForm*>(&v)->PulsarTecla(Qt::Key_F2); // the pick list of the allowed values
        grabar->click();
        ++intentos;
        return 0;
    });
    // The sixth part of the definition lists the allowed values, separated by "/". "Otro" is not
    // among them, so the first save is refused with a message and only the second, after picking
    // Cerrado, returns the record.
    const QString r = inic->MantenimientoRegistro(
        "Opciones=RespetarNombresCampos\r\nDefinicionCampos=EstadoOrden,ftString,,,,Abierto/Cerrado/Anulado", "Otro");
    EXPECT_EQ(intentos, 2);
    EXPECT_EQ(nombres, QStringList({"EstadoOrden"}));
    // Titles and messages split the name at its capitals, even where the grid has to show it as
    // written.
    EXPECT_EQ(eleccionTitulo, "Selección de Estado Orden");
    EXPECT_EQ(eleccionOpciones, QStringList({"Abierto", "Cerrado", "Anulado"}));
    EXPECT_EQ(Avisos(), QStringList({"¡El valor para el campo Estado Orden es incorrecto!"}));
    EXPECT_EQ(r, "EstadoOrden=Cerrado\r\n");

    // Without RespetarNombresCampos the names show abbreviated, and come
    // back as given; the allowed values compare without regard to case.
    TfGENEINIC::SetResponderVisorAgregarDatos([&](QWidget& v) {
        nombres = ColumnaVisor(v, 0);
        v.findChild<QPushButton*>("pbGrabar")->click();
        return 0;
    });
    // The comparison ignores case but does not correct the value: "cerrado" is accepted and comes
    // back as typed, not as listed.
    EXPECT_EQ(inic->MantenimientoRegistro("DefinicionCampos=EstadoOrden,ftString,,,,Abierto/Cerrado", "cerrado"),
              "EstadoOrden=cerrado\r\n");
    // Asks only that the shown name differs from the given one, without fixing the abbreviation.
    EXPECT_NE(nombres, QStringList({"EstadoOrden"}));
}

TEST_F(Dialogos, MantenimientoRegistroMemoEnElEditor)
{
    QString editado, titulo;
    TfGENETEXT::SetResponder([&](TfGENETEXT& d) {
        editado = d.Texto();
        titulo = d.Caption();
        d.Memo1->setPlainText("uno\ndos");
        d.pbAceptar->click();
        return 0;
    });
    TfGENEINIC::SetResponderVisorAgregarDatos([&](QWidget& v) {
        RejillaVisor(v)->setCurrentCell(0, 1);
        qobject_cast<fw::ui::TForm*>(&v)->PulsarTecla(Qt::Key_F2);
        v.findChild<QPushButton*>("pbGrabar")->click();
        return 0;
    });
    // A record has one line per value, so a memo carries "·" in place of its line breaks. They
    // become real breaks for the editor and turn back into "·" when its text returns to the grid.
    EXPECT_EQ(inic->MantenimientoRegistro("DefinicionCampos=Notas,ftMemo", "línea 1·línea 2"), "Notas=uno·dos\r\n");
    EXPECT_EQ(editado, "línea 1\r\nlínea 2");
    EXPECT_EQ(titulo, "Contenido del Campo: Notas");
}

TEST_F(Dialogos, SinRespuestaNiPantallaSeCierraComoConEsc)
{
    // With no responder set, none of these calls may block. Each returns what cancelling gives:
    // the word "Cancelar", the text as it was, and an empty record.
    EXPECT_EQ(inic->SeleccionOpciones("Opciones=AccionCancelarON", "*A"), "Cancelar");
    EXPECT_EQ(inic->EditarTexto("", "igual"), "igual");
    EXPECT_EQ(inic->MantenimientoRegistro("DefinicionCampos=Codigo,ftString", "A"), "");
}

TEST_F(Dialogos, EsperaModalHastaQueElUsuarioCierra)
{
    auto& mensajes = fw::ui::TMessageService::Instance();
    // Makes a dialog without responder wait in its loop instead of closing at once; the timer
    // below can then reach it.
    mensajes.EsperarRespuestaSinPantalla = true;
    // The "user" acts once the dialog waits in its own loop.
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<TfGENETEXT*>(w); d && d->isVisible()) {
                d->Memo1->setPlainText("escrito");
                d->pbAceptar->click();
            }
    });
    const QString r = inic->EditarTexto("", "antes");
    // The service is shared, so the flag is put back; a later dialog without responder would
    // otherwise wait with nobody to close it.
    mensajes.EsperarRespuestaSinPantalla = false;
    EXPECT_EQ(r, "escrito");
}

// ------------------------------------------------------------ with the data module

class DialogosConDatos : public GENEINICTest {
protected:
    void SetUp() override
    {
        GENEINICTest::SetUp();
        if (IsSkipped())
            return;
        fw::ui::TMessageService::Instance().GradoSilencioProceso.clear();
        fw::ui::TMessageService::Instance().PresetAnswers({});
        inic->ConectarBasesDatos(configuracion);
        inic->ActivarBaseDatosEmpresa(2);
        // Built on inic once the databases are connected and company 2 is active, because the rows
        // below go in through it. The global ModuloDatos only borrows the pointer; modulo owns it.
        modulo = std::make_unique<TModuloDatos>(inic.get());
        ModuloDatos = modulo.get();
        // Only the codes 1 and 2 are added, so the tests can use 3 and 9 as missing values and 5
        // as a new one. An insert that works returns an empty string.
        for (const char* sql : {"INSERT INTO SERIE (Codigo, Descripcion) VALUES (1, 'Primera')",
                                "INSERT INTO SERIE (Codigo, Descripcion) VALUES (2, 'Segunda')"})
            ASSERT_EQ(modulo->EjecutarSentenciaSQL(sql), QString());
        InstalarPuertaPantallas(std::make_unique<TPuertaPantallasComunes>());
    }
    void TearDown() override
    {
        TfGENEINIC::SetResponderVisorAgregarDatos(nullptr);
        InstalarPuertaPantallas(nullptr);
        // The module was built with inic, so it goes before the base takes its own objects down.
        modulo.reset();
        GENEINICTest::TearDown();
    }
    static QStringList Vistos()
    {
        QStringList r;
        for (const auto& m : fw::ui::TMessageService::Instance().Shown)
            r << m.Texto;
        return r;
    }
    std::unique_ptr<TModuloDatos> modulo;
};

TEST_F(DialogosConDatos, LosValoresDeTablaDebenExistir)
{
    QStringList series, primerosAvisos;
    TfGENEINIC::SetResponderVisorAgregarDatos([&](QWidget& v) {
        QTableWidget* g = RejillaVisor(v);
        auto* grabar = v.findChild<QPushButton*>("pbGrabar");
        // One save checks the whole record and reports both failures together: 3 is not in the
        // table, nor is 9 in "1,9,". "abc" passes because of NoValidar, and Vacia because an empty
        // value is not looked up.
        grabar->click();
        // Copied now, so that messages from the second save could not mix with these.
        primerosAvisos = Vistos();
        series << g->item(1, 1)->text(); // the trailing comma of a multiple choice goes
        EXPECT_TRUE(v.isVisible());
        g->item(0, 1)->setText("2");
        g->item(1, 1)->setText("1,2,");
        grabar->click();
        return 0;
    });
    // The fifth part of a definition names the table the value must exist in, and the seventh
    // holds options such as Multiseleccion, which has each code of the list checked.
    const QString r =
        inic->MantenimientoRegistro("DefinicionCampos=Serie,ftInteger,,,SERIE;Series,ftString,,,SERIE,,Multiseleccion;"
                                    "Libre,ftString,,,SERIE,,NoValidar;Vacia,ftString,,,SERIE",
                                    "3\r\n1,9,\r\nabc");
    EXPECT_EQ(primerosAvisos,
              QStringList({"¡No existe el valor para el campo Serie!", "¡No existe el valor para el campo Series!"}));
    EXPECT_EQ(series, QStringList({"1,9"}));
    EXPECT_EQ(r, "Serie=2\r\nSeries=1,2\r\nLibre=abc\r\nVacia=\r\n");
}

TEST_F(DialogosConDatos, ElModuloDeDatosUsaLosDialogosRegistrados)
{
    // The small record editor of the data module shows its rows in the viewer.
    QList<bool> editables;
    TfGENEINIC::SetResponderVisorAgregarDatos([&](QWidget& v) {
        QTableWidget* g = RejillaVisor(v);
        editables.clear();
        for (int i = 0; i < g->rowCount(); ++i)
            editables << bool(g->item(i, 1)->flags() & Qt::ItemIsEditable);
        // The last row is Descripcion; the one above holds the key and is read only.
        g->item(g->rowCount() - 1, 1)->setText("Quinta");
        v.findChild<QPushButton*>("pbGrabar")->click();
        return 0;
    });
    EXPECT_TRUE(modulo->MantenerRegistroSinTabla("SERIE", "5", "Descripcion", "", "", ""));
    EXPECT_EQ(editables, QList<bool>({false, true})); // the key stays as given
    // Read back with SQL to prove that the row was really stored; a query returns its value
    // through the same call that gives an empty string after an insert.
    EXPECT_EQ(modulo->EjecutarSentenciaSQL("SELECT Descripcion FROM SERIE WHERE Codigo = 5"), "Quinta");

    // A text template is filled in through the record editor.
    ASSERT_EQ(modulo->EjecutarSentenciaSQL("INSERT INTO TEXTO (Codigo, Descripcion, Texto, Tipo) VALUES "
                                           "('CARTA', 'Carta de aviso', 'NombreCliente: de', 'Plantilla')"),
              QString());
    QStringList nombres;
    QString titulo;
    TfGENEINIC::SetResponderVisorAgregarDatos([&](QWidget& v) {
        titulo = v.windowTitle();
        nombres = ColumnaVisor(v, 0);
        RejillaVisor(v)->item(0, 1)->setText("ACME");
        v.findChild<QPushButton*>("pbGrabar")->click();
        return 0;
    });
    // The name before the colon becomes a field of the record, and the value typed for it takes
    // its place in the line: "NombreCliente: de" comes back as "NombreCliente: ACME" with a line
    // break.
    EXPECT_EQ(modulo->GetTextoFromTEXTO("CARTA"), "NombreCliente: ACME\r\n");
    EXPECT_EQ(titulo, "Carta de aviso");
    EXPECT_EQ(nombres, QStringList({"NombreCliente"})); // shown as written
}

} // namespace dialogosTest

// The program's print dialog: the pages of the printout offered, printing
// to a file allowed; accepted, the printer keeps the choice; without anybody
// to answer it, it counts as cancelled.
TEST(DialogoImpresionPrograma, OffersThePagesAndKeepsTheChoiceOnThePrinter)
{
    TPuertaPantallasComunes puerta;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QPrinter impresora(QPrinter::HighResolution);
    // File name and copy count are set beforehand so that the end of the test can see that neither
    // cancelling nor accepting lost them.
    impresora.setOutputFileName(dir.filePath("salida.pdf"));
    impresora.setCopyCount(2);
    // Nobody can answer yet and waiting is off, so the call must return false at once instead of
    // blocking.
    EXPECT_FALSE(puerta.DialogoImpresion(impresora, 3));

    auto& mensajes = fw::ui::TMessageService::Instance();
    mensajes.EsperarRespuestaSinPantalla = true;
    QString titulo;
    int desde = -1, hasta = -1;
    bool rango = false, archivo = false;
    // Cancels first and accepts second on the same printer; the result of the call has to follow
    // the button each time.
    for (const bool aceptar : {false, true}) {
        // Queued before the dialog opens and run by its own event loop, since the call below does
        // not return until the dialog is closed. One timer is needed for each round.
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            titulo = d->windowTitle();
            // The range offered goes from 1 to the page count passed in the call, here 3.
            desde = d->minPage();
            hasta = d->maxPage();
            rango = d->testOption(QAbstractPrintDialog::PrintPageRange);
            archivo = d->testOption(QAbstractPrintDialog::PrintToFile);
            aceptar ? d->accept() : d->reject();
        });
        EXPECT_EQ(puerta.DialogoImpresion(impresora, 3), aceptar);
    }
    // Put back for the tests that follow, which share this service.
    mensajes.EsperarRespuestaSinPantalla = false;
    EXPECT_EQ(titulo, "Imprimir");
    EXPECT_EQ(desde, 1);
    EXPECT_EQ(hasta, 3);
    EXPECT_TRUE(rango);
    EXPECT_TRUE(archivo);
    EXPECT_EQ(impresora.outputFileName(), dir.filePath("salida.pdf"));
    EXPECT_EQ(impresora.copyCount(), 2);
}
