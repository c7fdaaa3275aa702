// The programmable listing's designer: the forms' entry opens it on the
// table in its standard format; ranges and filter conditions narrow the
// listing's statement (values quoted, numbers and dates in the form both
// engines read), a filter text that is not one condition on the table is
// refused; formats are saved, saved under a new name, deleted and loaded
// without the fields the table lost or the user may not see; open-table
// mode lists a sorted copy and gives the table its filters back; any
// dataset is listed through a copy of its rows.
#include "tests/common/GENEINICFixture.h"

#include "data/TModuloDatos.h"
#include "data/TZRBQuery.h"
#include "data/TZRBTable.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemDataSet.h"
#include "tests/fixtures/PuertaPantallasPrueba.h"
#include "tools/ServiciosHerramientas.h"
#include "tools/BusquedaGeneral.h"
#include "tools/TfGENEBUSG.h"
#include "tools/TfGENECPRO.h"
#include "platform/widgets/TDBNavigator.h"

#include <QApplication>
#include <QComboBox>
#include <QFontDialog>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <optional>

namespace listado_test {

// Exercises the listing designer on a table of four known rows, with no person at the form and no
// report printed. A responder given to TfGENECPRO plays the user, and the executor installed in
// SetUp takes the report's place, reading the dataset it is handed into the fixture's record. The
// tests compare that record, the messages kept by TMessageService and the rows of FORMLIST with
// fixed texts. Responder, executor, screen gate, data module pointer and message service live
// outside the fixture object, so SetUp sets them and TearDown or the test itself undoes them;
// otherwise one test's state would reach the next.
const char* const kPieza = "\nPIEZAPRUEBA/|2026-12-14\n"
                           "PIEZAPRUEBA/C/1/Codigo/ftString/20/*\n"
                           "PIEZAPRUEBA/C/2/Descripcion/ftString/60/\n"
                           "PIEZAPRUEBA/C/3/Precio/ftFloat/0/\n"
                           "PIEZAPRUEBA/C/4/FechaEntrega/ftDateTime/0/\n"
                           "PIEZAPRUEBA/C/5/Cantidad/ftInteger/0/\n"
                           "PIEZAPRUEBA/C/6/Notas/ftMemo/0/\n"
                           "PIEZAPRUEBA/I/1/<Primary>/Codigo\n";

// What the designer handed to the listing.
struct TListado {
    QString Titulo;
    QStringList Filas; // the listed columns' texts of each row, "|"-joined
    // Field, from and to joined by "|", with the bounds as typed:
    // "FechaEntrega|21/03/2024|25/03/2024".
    QString Rangos;
    QString Filtros;
    QFont Fuente;
    // Counts the executor's runs and is not reset within a test; 0 after pressing the accept
    // button means that the designer refused to list.
    int Veces = 0;
};

// Holds the open table and the data module for each test. The helpers work on the designer's own
// controls, so a test reads as the user's steps; what came out of them is left in listado.
class ListadoProgramableTest : public GENEINICTest {
protected:
    void SetUp() override
    {
        GENEINICTest::SetUp();
        // A skip raised in the base SetUp returns from that function alone, so this one has to
        // leave by itself before it touches the database.
        if (IsSkipped())
            return;
        // A fatal failure inside the helper would end just the helper; the macro makes it end
        // SetUp as well, before anything is connected.
        ASSERT_NO_FATAL_FAILURE(EstructurasConAnadidos(estructuras, QByteArray(kPieza)));
        inic->ConectarBasesDatos(configuracion);
        inic->ActivarBaseDatosEmpresa(1);
        modulo = std::make_unique<TModuloDatos>(inic.get());
        // Not an owner: it points at the object held by modulo, so TearDown must null it before
        // that object is destroyed.
        ModuloDatos = modulo.get();
        ModuloDatosActivo = true;
        TModuloDatos::SetCodigoUsuarioActual(QStringLiteral("ANA"));
        fw::ui::TMessageService::Instance().GradoSilencioProceso.clear();
        // Starts with no prepared answers, so that one left over from another test cannot reply to
        // a question asked in this one.
        fw::ui::TMessageService::Instance().PresetAnswers({});
        InstalarPuertaPantallas(std::make_unique<TPuertaPantallasHerramientas>());

        pieza = std::make_unique<TZRBTable>();
        pieza->setObjectName(QStringLiteral("Table1"));
        pieza->SetTableName(QStringLiteral("PIEZAPRUEBA"));
        ASSERT_TRUE(inic->AperturaTablaOK(pieza.get()));
        // The rows carry the edge cases: A2 and A3 share a date, A2 and A4 share a quantity, so
        // sorting by it needs a second column, and A3 has an apostrophe in its text.
        Fila("A1", "Tornillo", 10.0, QDate(2024, 3, 20), 5);
        Fila("A2", "Tuerca", 12.5, QDate(2024, 3, 25), 8);
        Fila("A3", "O'Neil", 15.75, QDate(2024, 3, 25), 2);
        Fila("A4", "Arandela", 20.0, QDate(2024, 4, 1), 8);
        // Appending leaves the cursor on the last row added; the tests start from the first.
        pieza->First();
        // The lambda keeps the fixture's address, so it must be removed before the fixture dies,
        // which TearDown does.
        TfGENECPRO::SetEjecutorListado([this](const TDefinicionListado& d) {
            listado.Titulo = d.Titulo;
            listado.Rangos = d.Rangos;
            listado.Filtros = d.Filtros;
            listado.Fuente = d.LBFont;
            // The rows are those of the latest run, while Veces goes on counting.
            listado.Filas.clear();
            ++listado.Veces;
            QList<fw::dataset::TField*> campos;
            // A Tag of 999 keeps a field out of the listing; the Tags of the others give their
            // place in it.
            for (fw::dataset::TField* f : d.DataSet->Fields())
                if (f->Tag != 999)
                    campos << f;
            // Puts the columns in the order chosen in the designer, not the table's: choosing
            // Cantidad and then Codigo gives "2|A3".
            std::sort(campos.begin(), campos.end(), [](auto* a, auto* b) { return a->Tag < b->Tag; });
            // Rows are taken in the order the dataset delivers them, so comparing Filas also
            // checks the sorting.
            for (d.DataSet->First(); !d.DataSet->Eof(); d.DataSet->Next()) {
                QStringList valores;
                for (const fw::dataset::TField* f : campos)
                    valores << f->AsString();
                listado.Filas << valores.join(u'|');
            }
        });
    }
    // Runs even when SetUp was skipped or failed halfway, so modulo and pieza may still be empty
    // here; resetting an empty pointer does nothing.
    void TearDown() override
    {
        // The callbacks go first, since they hold references to the fixture or to a test's locals.
        TfGENECPRO::SetResponder(nullptr);
        TfGENECPRO::SetEjecutorListado(nullptr);
        // The designer's instance is released while the table and the data module it worked with
        // still exist.
        TfGENECPRO::LiberarInstancia();
        InstalarPuertaPantallas(nullptr);
        pieza.reset();
        // A static list: a field hidden by one test would stay hidden in the following ones.
        TModuloDatos::ListaCamposNoVisibles.clear();
        TModuloDatos::SetCodigoUsuarioActual(QString());
        // Flag and pointer are withdrawn before the module is destroyed, so nothing that consults
        // them meets a dead object.
        ModuloDatosActivo = false;
        ModuloDatos = nullptr;
        modulo.reset();
        GENEINICTest::TearDown();
    }
    // Adds one row through the table's own fields and posts it; the texts are UTF-8.
    void Fila(const char* codigo, const char* descripcion, double precio, QDate fecha, int cantidad)
    {
        pieza->Append();
        pieza->FieldByName("Codigo")->SetAsString(QString::fromUtf8(codigo));
        pieza->FieldByName("Descripcion")->SetAsString(QString::fromUtf8(descripcion));
        pieza->FieldByName("Precio")->SetAsFloat(precio);
        // Stored at midnight, which is why a range ending on 25/03/2024, written as 00:00:00 of
        // that day, still includes the rows of the 25th.
        pieza->FieldByName("FechaEntrega")->SetAsDateTime(QDateTime(fecha, QTime(0, 0)));
        pieza->FieldByName("Cantidad")->SetAsInteger(cantidad);
        pieza->Post();
    }
    // Runs the designer on the table as the forms' entry does, with Accion
    // playing the user.
    void Disenar(const std::function<void(TfGENECPRO&)>& Accion)
    {
        // Accion usually captures the caller's locals by reference, so the responder is removed as
        // soon as the entry returns.
        TfGENECPRO::SetResponder(Accion);
        modulo->ListadoProgramableTabla(pieza.get());
        TfGENECPRO::SetResponder(nullptr);
    }
    // Types a range into the grid, whose rows follow ListaCampos, with the lower bound in column 1
    // and the upper in column 2. An empty text leaves that side open.
    static void Rango(TfGENECPRO& d, const QString& campo, const QString& desde, const QString& hasta)
    {
        const int fila = static_cast<int>(d.ListaCampos.indexOf(campo));
        // An unknown field gives row -1, for which item() returns null; the assertion leaves
        // before it is used. It ends this helper alone, and the caller's steps go on.
        ASSERT_GE(fila, 0) << campo.toStdString();
        d.StringGrid1->item(fila, 1)->setText(desde);
        d.StringGrid1->item(fila, 2)->setText(hasta);
    }
    // Fills the three condition controls and calls the add button's handler, which appends a line
    // to MemoFiltros and may rewrite Valor in its display form, such as "12.5" to "12,5".
    static void Filtro(TfGENECPRO& d, const QString& campo, const QString& op, const QString& valor)
    {
        d.ListaCamposFiltros->setCurrentText(campo);
        d.Operador->setCurrentText(op);
        d.Valor->setText(valor);
        d.pbAgregarClick(d.pbAgregar);
    }
    // The messages shown of a kind ("A" warnings, "C" questions, "I"
    // information).
    static QStringList Avisos(const QString& Tipo = QStringLiteral("A"))
    {
        QStringList avisos;
        // Shown accumulates until ClearShown is called, so a test that counts messages per step
        // has to clear it before each step.
        for (const fw::ui::TMensajeMostrado& m : fw::ui::TMessageService::Instance().Shown)
            if (m.Tipo == Tipo)
                avisos << m.Texto;
        return avisos;
    }
    QStringList Formatos()
    {
        // One text per stored format, "Prefijo|Nombre|Titulo"; the ORDER BY keeps the comparison
        // independent of the order of insertion.
        return LineasTexto(modulo->EjecutarSentenciaSQL(
            "SELECT Prefijo, Nombre, Titulo FROM FORMLIST ORDER BY Prefijo, Nombre", QString()));
    }

    QTemporaryDir estructuras;
    std::unique_ptr<TModuloDatos> modulo;
    std::unique_ptr<TZRBTable> pieza;
    TListado listado;
};

TEST_F(ListadoProgramableTest, LaEntradaAbreElDisenadorEnFormatoEstandarYListaLoElegido)
{
    // The expectations inside the lambda count for nothing if the designer never opens; this flag
    // proves that they ran.
    bool visto = false;
    Disenar([&](TfGENECPRO& d) {
        visto = true;
        EXPECT_EQ(d.windowTitle(), "Listado Programable");
        EXPECT_FALSE(d.ModoTablaAbierta());
        EXPECT_EQ(d.Titulo->text(), "Listado programable de la tabla PIEZAPRUEBA");
        EXPECT_EQ(d.CamposSeleccionados(),
                  (QStringList{"Codigo", "Descripcion", "Precio", "FechaEntrega", "Cantidad", "Notas"}));
        EXPECT_TRUE(d.MemoFiltros->toPlainText().isEmpty());

        d.SetCamposSeleccionados({"Codigo", "Descripcion", "Precio"});
        // The dates leave out A1 (20/03) and A4 (01/04). A2, at exactly 12.5, then shows that ">="
        // includes its limit.
        Rango(d, "FechaEntrega", "21/03/2024", "25/03/2024");
        Filtro(d, "Precio", ">=", "12.5");
        EXPECT_EQ(d.Valor->text(), "12,5");
        EXPECT_EQ(d.MemoFiltros->toPlainText(), "(Precio >= '12.500000')");
        // Changing to this page checks the filter text first; landing on it means that the filter
        // was accepted.
        d.ActivarPagina(d.TabAjustar);
        EXPECT_EQ(d.PageControl1->currentWidget(), d.TabAjustar);
        // The table is wrapped in a subselect, so FechaEntrega can be compared although it is not
        // among the listed columns. Filter lines come before ranges, and the order is that of the
        // chosen columns.
        EXPECT_EQ(d.SentenciaListado(),
                  "SELECT Codigo,Descripcion,Precio FROM (SELECT *\nFROM PIEZAPRUEBA\n) Tabla\n"
                  "WHERE ((Precio >= '12.500000')) AND ((FechaEntrega >= '2024-03-21 00:00:00') "
                  "AND (FechaEntrega <= '2024-03-25 00:00:00'))\nORDER BY Codigo,Descripcion,Precio");
        d.pbConformeClick(d.pbConforme);
    });
    ASSERT_TRUE(visto);
    EXPECT_EQ(listado.Veces, 1);
    EXPECT_EQ(listado.Titulo, "Listado programable de la tabla PIEZAPRUEBA");
    EXPECT_EQ(listado.Filas, (QStringList{"A2|Tuerca|12,5", "A3|O'Neil|15,75"}));
    EXPECT_EQ(listado.Rangos, "FechaEntrega|21/03/2024|25/03/2024");
    EXPECT_TRUE(Avisos().isEmpty()) << Avisos().join('\n').toStdString();
}

// Each case adds one condition to an empty memo and compares both the line written and what the
// edit shows afterwards.
TEST_F(ListadoProgramableTest, CadaCondicionEscribeSuValorSegunElTipo)
{
    struct Caso {
        const char* campo;
        const char* op;
        const char* valor;
        const char* linea; // "" when no line is added
        const char* editado; // the value edit afterwards
    };
    // A lone point is read as the decimal mark (12.5), but with a comma present the point
    // separates thousands: "1.234,5" becomes 1234.500000. An impossible date such as 32/13/2024
    // adds no line and stays as typed for the user to correct.
    const Caso casos[] = {
        {"Descripcion", "=", "O'Neil", "(Descripcion = 'O''Neil')", "O'Neil"},
        {"Precio", "=", "12.5", "(Precio = '12.500000')", "12,5"},
        {"Precio", ">", "1.234,5", "(Precio > '1234.500000')", "1.234,5"},
        {"FechaEntrega", "<=", "25/03/2024", "(FechaEntrega <= '2024-03-25 00:00:00')", "25/03/2024"},
        {"FechaEntrega", "=", "32/13/2024", "", "32/13/2024"},
        {"Cantidad", ">", "5", "(Cantidad > '5')", "5"},
    };
    Disenar([&](TfGENECPRO& d) {
        for (const Caso& c : casos) {
            // Without this the new condition would be joined to the previous one with " AND" and
            // the line could not be compared alone.
            d.MemoFiltros->clear();
            Filtro(d, c.campo, c.op, c.valor);
            EXPECT_EQ(d.MemoFiltros->toPlainText(), QString::fromUtf8(c.linea)) << c.valor;
            EXPECT_EQ(d.Valor->text(), QString::fromUtf8(c.editado));
        }
        // Two conditions: the first line takes " AND"; the quoted name runs
        // as data, never as SQL.
        d.MemoFiltros->clear();
        Filtro(d, "Descripcion", "=", "O'Neil");
        Filtro(d, "Cantidad", ">", "1");
        EXPECT_EQ(d.MemoFiltros->toPlainText(), "(Descripcion = 'O''Neil') AND\n(Cantidad > '1')");
        d.SetCamposSeleccionados({"Codigo"});
        d.pbConformeClick(d.pbConforme);
    });
    EXPECT_EQ(listado.Filas, QStringList{"A3"});
}

// A refused filter must keep the user on the selection page, give one warning and run nothing,
// even if the accept button is pressed afterwards.
TEST_F(ListadoProgramableTest, UnFiltroQueNoEsUnaCondicionDeLaTablaNoSeEjecuta)
{
    Disenar([&](TfGENECPRO& d) {
        // A second statement after a semicolon, a subquery as value and a field the table does not
        // have.
        for (const char* texto : {"Precio > 0; DELETE FROM PIEZAPRUEBA", "Precio > (SELECT 1)", "NoExiste = 1"}) {
            fw::ui::TMessageService::Instance().ClearShown();
            d.MemoFiltros->setPlainText(QString::fromUtf8(texto));
            d.ActivarPagina(d.TabAjustar);
            EXPECT_EQ(d.PageControl1->currentWidget(), d.TabSeleccion) << texto;
            ASSERT_EQ(Avisos().size(), 1) << texto;
            d.pbConformeClick(d.pbConforme);
        }
    });
    EXPECT_EQ(listado.Veces, 0);
    // All four rows are still there, so the DELETE in the first text did not run.
    EXPECT_EQ(pieza->RecordCount(), 4);
}

TEST_F(ListadoProgramableTest, FormatosGuardadosPorTabla)
{
    // The replies are consumed in order over both designer runs below, so a question added or
    // removed shifts the ones after it. "Compras" comes twice because the second naming has to
    // collide with the first.
    fw::ui::TMessageService::Instance().PresetAnswers({"Compras", "Compras", "A", "SI"});
    Disenar([&](TfGENECPRO& d) {
        // Nothing stored yet: "Guardar" names a new format.
        d.Titulo->setText("Piezas caras");
        // Chosen against the table's order, so that the check after reloading also proves that the
        // order is stored.
        d.SetCamposSeleccionados({"Precio", "Codigo"});
        d.MemoFiltros->setPlainText("(Precio > '10.000000')");
        d.pbGuardarClick(d.pbGuardar);
        EXPECT_EQ(d.NombreFormato->currentText(), "Compras");
        // The same name again is refused.
        d.pbGuardar2_ComoClick(d.pbGuardar2_Como);
        EXPECT_EQ(Avisos(), QStringList{"¡Ya existe el formato!"});
        // Changed and saved over itself.
        d.Titulo->setText("Piezas muy caras");
        d.pbGuardarClick(d.pbGuardar);
        // The standard format overwrites what is on the form, so the title read after the reload
        // can come only from the stored format.
        d.pbRestablecer_StandardClick(d.pbRestablecer_Standard);
        EXPECT_EQ(d.Titulo->text(), "Listado programable de la tabla PIEZAPRUEBA");
        d.NombreFormatoChange(d.NombreFormato);
        EXPECT_EQ(d.Titulo->text(), "Piezas muy caras");
        EXPECT_EQ(d.CamposSeleccionados(), (QStringList{"Precio", "Codigo"}));
        EXPECT_EQ(d.MemoFiltros->toPlainText(), "(Precio > '10.000000')");
    });
    // A single row with the new title: the second save updated the format instead of adding
    // another.
    EXPECT_EQ(Formatos(), QStringList{"PIEZAPRUEBA|Compras|Piezas muy caras"});

    // A format naming a field the table lost and one the user may not see
    // loads without them; deleting it brings the standard format back.
    modulo->EjecutarSentenciaSQLParametros("UPDATE FORMLIST SET ListaSeleccionado = ?", QString(), QString(),
                                           {"Codigo\r\nPerdido\r\nPrecio"});
    // Of the three stored names, Perdido is not in the table and Precio is hidden here, which
    // leaves Codigo.
    TModuloDatos::ListaCamposNoVisibles = "Precio";
    Disenar([&](TfGENECPRO& d) {
        EXPECT_EQ(d.CamposSeleccionados(), QStringList{"Codigo"});
        d.pbEliminarClick(d.pbEliminar);
        EXPECT_EQ(d.Titulo->text(), "Listado programable de la tabla PIEZAPRUEBA");
    });
    EXPECT_TRUE(Formatos().isEmpty());
}

// The formats' navigator loads the format it moves to; the font chosen with
// the font button is the one the listing prints with; F1 opens the help of
// the window's caption.
TEST_F(ListadoProgramableTest, ElNavegadorCargaCadaFormatoLaFuenteEsLaDelListadoYF1DaLaAyuda)
{
    // ListaSeleccionado holds one field name per line, separated by CR LF.
    for (const QStringList& f : {QStringList{"Compras", "Piezas caras", "Precio\r\nCodigo"},
                                 QStringList{"Ventas", "Piezas vendidas", "Descripcion"}})
        ASSERT_EQ(modulo->EjecutarSentenciaSQLParametros(
                      "INSERT INTO FORMLIST (Prefijo, Nombre, Titulo, ListaSeleccionado) VALUES (?, ?, ?, ?)",
                      QString(), QString(), {"PIEZAPRUEBA", f.at(0), f.at(1), f.at(2)}),
                  QString());
    // This gate wraps the usual one as its Base and lets the test record the help requests.
    // Ownership passes to the installer, so puerta is a plain pointer, valid until TearDown
    // replaces the gate.
    auto propia = std::make_unique<TPuertaPantallasPrueba>();
    propia->Base = std::make_unique<TPuertaPantallasHerramientas>();
    TPuertaPantallasPrueba* puerta = propia.get();
    InstalarPuertaPantallas(std::move(propia));
    QStringList ayudas;
    puerta->OnMostrarAyuda = [&](const QString& Titulo) { ayudas << Titulo; };
    const QFont elegida(QStringLiteral("DejaVu Sans Mono"), 19);
    QStringList recorridos;
    Disenar([&](TfGENECPRO& d) {
        auto visto = [&d] { return d.NombreFormato->currentText() + u'|' + d.Titulo->text() + u'|'
                                   + d.CamposSeleccionados().join(u','); };
        // Taken before any click: the designer opens on the first stored format.
        recorridos << visto();
        // With two formats this sequence makes each click land on the other one, so every step
        // shows a change: Compras, Ventas, Compras, Ventas, Compras.
        for (const fw::ui::TNavigateBtn b : {fw::ui::TNavigateBtn::nbNext, fw::ui::TNavigateBtn::nbFirst,
                                             fw::ui::TNavigateBtn::nbLast, fw::ui::TNavigateBtn::nbPrior}) {
            QToolButton* boton = d.DBNavigator1->Boton(b);
            // Noted as a failure without stopping, and the null check below keeps a missing button
            // from crashing the test.
            EXPECT_TRUE(boton && boton->isEnabled());
            if (boton)
                QTest::mouseClick(boton, Qt::LeftButton);
            recorridos << visto();
        }
        // The font dialog is modal, so the click that opens it does not return until it is closed.
        // The timer therefore starts beforehand and looks every 20 ms until the dialog is the
        // active window, then picks the font, accepts and disposes of itself.
        auto* temporizador = new QTimer;
        QObject::connect(temporizador, &QTimer::timeout, temporizador, [temporizador, &elegida] {
            if (auto* f = qobject_cast<QFontDialog*>(QApplication::activeModalWidget())) {
                f->setCurrentFont(elegida);
                f->accept();
                temporizador->deleteLater();
            }
        });
        temporizador->start(20);
        QTest::mouseClick(d.pbFont, Qt::LeftButton);
        d.Titulo->setFocus();
        QTest::keyClick(d.Titulo, Qt::Key_F1);
        d.pbConformeClick(d.pbConforme);
    });
    EXPECT_EQ(recorridos, (QStringList{"Compras|Piezas caras|Precio,Codigo", "Ventas|Piezas vendidas|Descripcion",
                                       "Compras|Piezas caras|Precio,Codigo", "Ventas|Piezas vendidas|Descripcion",
                                       "Compras|Piezas caras|Precio,Codigo"}));
    EXPECT_EQ(listado.Veces, 1);
    // Only the size is compared, as the family the dialog gives back depends on the fonts
    // installed.
    EXPECT_EQ(listado.Fuente.pointSize(), 19);
    EXPECT_EQ(ayudas, QStringList{"Listado Programable"});
}

// Uses the entry for a table that is already open, where the format prefix is given by the caller.
TEST_F(ListadoProgramableTest, ModoTablaAbiertaListaUnaCopiaOrdenadaYDevuelveLosFiltros)
{
    // Leaves out A1, priced 10. The designer's own range, from 12 with no upper bound, works on
    // top of this filter, and A2, A3 and A4 remain.
    pieza->SetFilter("Precio > 11");
    pieza->SetFiltered(true);
    TfGENECPRO::SetResponder([&](TfGENECPRO& d) {
        EXPECT_TRUE(d.ModoTablaAbierta());
        EXPECT_EQ(d.PrefijoFormato(), "PIEZAS");
        // A2 and A4 both have quantity 8, so their order is decided by Codigo, the second column
        // chosen.
        d.SetCamposSeleccionados({"Cantidad", "Codigo"});
        Rango(d, "Precio", "12", "");
        d.pbConformeClick(d.pbConforme);
    });
    modulo->ListadoProgramableTablaLogica(pieza.get(), "PIEZAS");
    TfGENECPRO::SetResponder(nullptr);
    // The copy is sorted by the chosen columns; the table keeps its filter.
    EXPECT_EQ(listado.Filas, (QStringList{"2|A3", "8|A2", "8|A4"}));
    EXPECT_EQ(pieza->Filter(), "Precio > 11");
    EXPECT_TRUE(pieza->Filtered());
    // Tag carries the column order during a listing; any other value here would mean that the
    // designer had marked the caller's own fields.
    for (const fw::dataset::TField* f : pieza->Fields())
        EXPECT_EQ(f->Tag, 0) << f->FieldName().toStdString();
}

// An empty dataset is reported and not listed; above 1000 rows the user is asked before the copy
// is offered.
TEST_F(ListadoProgramableTest, UnDataSetSeListaPorUnaCopiaDeSusFilas)
{
    fw::dataset::TMemDataSet datos;
    datos.AddFieldDef("Numero", fw::db::TColumnKind::Integer);
    datos.AddFieldDef("Texto", fw::db::TColumnKind::Text, 20);
    modulo->ListadoProgramableDataSet(&datos, "L.Datos", "");
    EXPECT_EQ(Avisos("I"), QStringList{"No hay registros para listar"});

    struct Caso {
        int filas;
        bool pregunta;
    };
    // The limit itself does not ask: 1001 rows raise the question, 1000 go straight to the
    // designer.
    for (const Caso& c : {Caso{1001, true}, Caso{1000, false}}) {
        QList<fw::dataset::TFila> filas;
        for (int i = 1; i <= c.filas; ++i)
            filas.append({i, QString("T%1").arg(i)});
        datos.Close();
        datos.SetFilas(filas);
        datos.Open();
        fw::ui::TMessageService::Instance().ClearShown();
        // Answering NO stops the first case. In the second no question should come up, so the
        // answer stays unused.
        fw::ui::TMessageService::Instance().PresetAnswers({"NO"});
        // -1 means that the designer did not open, which differs from opening it on an empty copy,
        // 0.
        int copiadas = -1;
        TfGENECPRO::SetResponder([&](TfGENECPRO& d) {
            copiadas = d.TablaOrigen->RecordCount();
            EXPECT_EQ(d.PrefijoFormato(), "L.Datos");
            EXPECT_FALSE(d.pbDatabase_TablaLogica->isEnabled());
        });
        modulo->ListadoProgramableDataSet(&datos, "L.Datos", "Mis datos");
        TfGENECPRO::SetResponder(nullptr);
        EXPECT_EQ(Avisos("C"), c.pregunta ? QStringList{"El informe tiene más de 1000 registros. ¿Desea continuar?"}
                                          : QStringList{});
        EXPECT_EQ(copiadas, c.pregunta ? -1 : 1000);
    }
}

// Two responders are nested: the one for the search form presses its print button, which opens the
// designer and runs the other.
TEST_F(ListadoProgramableTest, LaBusquedaGeneralListaLasFilasQueEncontro)
{
    QStringList listadas;
    QString prefijo;
    TfGENECPRO::SetResponder([&](TfGENECPRO& d) {
        prefijo = d.PrefijoFormato();
        d.TablaOrigen->RecorrerFilas([&] {
            listadas << d.TablaOrigen->FieldByName("Codigo")->AsString();
            return true;
        });
    });
    TfGENEBUSG::SetResponder([&](TfGENEBUSG& d) {
        // Expected to give just the message checked at the end, since there are no results to
        // print yet.
        d.pbImprimir->click(); // nothing searched yet
        d.TextoABuscar->setFocus();
        // The comma separates alternatives and case is ignored: "tu" finds Tuerca (A2) and
        // "arandela" finds Arandela (A4).
        d.TextoABuscar->setText("tu,arandela");
        d.PulsarTecla(Qt::Key_Return, Qt::NoModifier, "\r");
        d.pbImprimir->click();
        d.pbCancelarClick();
    });
    std::optional<QStringList> elegidas;
    BuscarEnTabla("PIEZAPRUEBA", 0, QString(), elegidas);
    // TearDown does not clear this form's responder, so it has to be removed here.
    TfGENEBUSG::SetResponder(nullptr);
    TfGENECPRO::SetResponder(nullptr);
    EXPECT_EQ(Avisos("I").value(0), "Debe hacer efectiva la búsqueda previamente");
    EXPECT_EQ(prefijo, "L.Tabla");
    EXPECT_EQ(listadas, (QStringList{"A2", "A4"}));
}

// A row in either BLOBTAB or VARUZUZO is enough, matched by table name and key.
TEST_F(ListadoProgramableTest, DocumentacionElectronicaConSoloUnArchivoGuardado)
{
    // The "dbo." prefix is not part of the match: the rows below are stored under the bare table
    // name and are still found.
    EXPECT_FALSE(modulo->TieneDocumentacionElectronica("dbo.PIEZAPRUEBA", "A1"));
    EXPECT_EQ(modulo->EjecutarSentenciaSQLParametros(
                  "INSERT INTO BLOBTAB (NombreTabla, ClaveTabla, IdObjeto) VALUES (?, ?, ?)", QString(), QString(),
                  {"PIEZAPRUEBA", "A1", "Foto"}),
              "");
    EXPECT_TRUE(modulo->TieneDocumentacionElectronica("dbo.PIEZAPRUEBA", "A1"));
    EXPECT_FALSE(modulo->TieneDocumentacionElectronica("PIEZAPRUEBA", "A2"));
    // A2 had no match, so the key counts as well as the table. This key has an apostrophe and is
    // no Codigo in the table: the answer depends on the stored rows, not on the record existing.
    EXPECT_EQ(modulo->EjecutarSentenciaSQLParametros(
                  "INSERT INTO VARUZUZO (NombreTabla, ClaveTabla, Nombre) VALUES (?, ?, ?)", QString(), QString(),
                  {"PIEZAPRUEBA", "O'Neil", "Plano"}),
              "");
    EXPECT_TRUE(modulo->TieneDocumentacionElectronica("PIEZAPRUEBA", "O'Neil"));
}

} // namespace listado_test

namespace listado_test {

// A table with an analysis-group profile offers one column per category of
// the profile ("GA_" and the category without blanks), listed with the group
// GRANTAB assigns to each record; a table without a profile offers none.
TEST_F(ListadoProgramableTest, LasColumnasDeGruposDeAnalisisSeOfrecenYSeListan)
{
    // An empty result means success. The assertion leaves just this lambda, so the test carries on
    // after a failed statement.
    auto sql = [this](const QString& Sentencia, const QVariantList& Valores = {}) {
        ASSERT_EQ(modulo->EjecutarSentenciaSQLParametros(Sentencia, QStringLiteral("Database"), QString(), Valores),
                  QString())
            << Sentencia.toStdString();
    };
    // Each table is opened once through inic before the plain INSERT statements below use it.
    for (const char* nombre : {"ARTICULO", "GRANALIS", "GRANTAB", "PARAGENE"}) {
        TZRBTable t;
        t.SetTableName(QString::fromLatin1(nombre));
        ASSERT_TRUE(inic->AperturaTablaOK(&t)) << nombre;
    }
    // One line per table, its categories separated by commas. "Articulo" has to match ARTICULO
    // whatever the case.
    sql("INSERT INTO PARAGENE (IdRegistro, PerfilesCategoriasGA) VALUES (?, ?)",
        {1, "Articulo=Familia,Sub Grupo\r\nCliente=Zona"});
    sql("INSERT INTO GRANALIS (Codigo, CategoriaGrupo, Descripcion) VALUES ('F1', 'Familia', 'Tornillería'), "
        "('F2', 'Familia', 'Tuercas'), ('S9', 'Sub Grupo', 'Métrica')");
    // The last row has the key of article A3 but belongs to CLIENTE; it must not give A3 a group.
    sql("INSERT INTO GRANTAB (NombreTabla, ClaveTabla, GrupoAnalisis) VALUES ('ARTICULO', 'A1', 'F1'), "
        "('ARTICULO', 'A1', 'S9'), ('ARTICULO', 'A2', 'F2'), ('CLIENTE', 'A3', 'F1')");
    sql("INSERT INTO ARTICULO (Codigo, Descripcion) VALUES ('A1', 'Tornillo'), ('A2', 'Tuerca'), ('A3', 'Arandela')");

    TZRBTable articulo;
    articulo.setObjectName(QStringLiteral("Table1"));
    articulo.SetTableName(QStringLiteral("ARTICULO"));
    ASSERT_TRUE(inic->AperturaTablaOK(&articulo));
    bool visto = false;
    TfGENECPRO::SetResponder([&](TfGENECPRO& d) {
        visto = true;
        EXPECT_EQ(d.NombreTablaGA, "ARTICULO");
        EXPECT_EQ(d.ListaCamposGA, (QStringList{"Familia", "Sub Grupo"}));
        // The group columns come after the table's own fields, and "Sub Grupo" loses its blank in
        // the column name.
        EXPECT_EQ(d.ListaCampos.mid(d.ListaCampos.size() - 2), (QStringList{"GA_Familia", "GA_SubGrupo"}));
        EXPECT_FALSE(d.LBDisponible->findItems(QStringLiteral("GA_SubGrupo"), Qt::MatchExactly).isEmpty());
        d.SetCamposSeleccionados({"Codigo", "GA_Familia", "GA_SubGrupo"});
        // A3 has no Familia, so the range drops it. A2 has no "Sub Grupo", so its last column is
        // listed empty: "A2|F2|".
        Rango(d, "GA_Familia", "F1", "F2");
        d.pbConformeClick(d.pbConforme);
    });
    modulo->ListadoProgramableTabla(&articulo);
    TfGENECPRO::SetResponder(nullptr);
    ASSERT_TRUE(visto);
    EXPECT_EQ(listado.Filas, (QStringList{"A1|F1|S9", "A2|F2|"}));
    EXPECT_TRUE(Avisos().isEmpty()) << Avisos().join('\n').toStdString();

    // The test table has no profile: no group column.
    Disenar([&](TfGENECPRO& d) {
        EXPECT_TRUE(d.NombreTablaGA.isEmpty());
        EXPECT_TRUE(d.ListaCamposGA.isEmpty());
        EXPECT_FALSE(d.ListaCampos.join(u',').contains(QLatin1String("GA_")));
        // Leaves without listing, as this part looks just at the columns offered.
        d.pbSalirClick();
    });
}

} // namespace listado_test
