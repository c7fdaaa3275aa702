// The standard handlers of every form: the prompts after a save, the print
// control on deleting, the delete of a record together with what hangs on
// it, the filter by the value of a cell, the close guard, memo markers,
// float texts, the listing's page header and the tree routines.
#include "tests/common/EmpresaFixture.h"

#include "common/dialogs/TfGENESELE.h"
#include "common/services/Aspecto.h"
#include "data/ConfiguracionPrograma.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBDataSource.h"
#include "data/TZRBTable.h"
#include "helpers/Numeros.h"
#include "helpers/Textos.h"
#include "platform/dataset/MemDataSet.h"
#include "platform/db/NombresCanonicos.h"
#include "platform/widgets/TForm.h"
#include "tests/fixtures/PuertaPantallasPrueba.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QMdiArea>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <cmath>
#include <limits>

namespace {

using fw::dataset::TDataSet;
using fw::dataset::TDataSetState;
using fw::db::TColumnKind;

// A form that publishes the handlers the standard ones fire by name.
class TFormManejadoresPrueba : public fw::ui::TForm {
    Q_OBJECT
public:
    // Q_INVOKABLE puts the method in the meta-object, which is what a call by name needs; without
    // it the name would not be found at run time. A null sender is recorded as an empty name after
    // the colon.
    Q_INVOKABLE void DocumentacionElectronica1Click(QObject* Sender)
    {
        Llamadas << QStringLiteral("Documentacion:") + (Sender ? Sender->objectName() : QString());
    }
    Q_INVOKABLE void FiltrarRegistrosporValorClick(QObject* Sender)
    {
        Llamadas << QStringLiteral("Filtrar:") + (Sender ? Sender->objectName() : QString());
    }
    // One entry per call in call order, as handler:sender, so a test checks which handler ran, for
    // which sender and how many times in a single comparison.
    QStringList Llamadas;
};

// ------------------------------------------------------------ without a database

TEST(ManejadoresSinBaseTest, FloatTextsFollowTheFieldsFormatOrTheStandardTemplate)
{
    // The template is process-wide state, so it is set here explicitly and restored at the end.
    // The checks in between are EXPECT, not ASSERT, so that a failed one still reaches the
    // restoring line.
    SetPlantillaNumerica(0, "#,##0.00");
    fw::dataset::TMemDataSet datos;
    datos.AddFieldDef("Importe", TColumnKind::Float);
    datos.SetFilas({{1234.5},
                    {std::numeric_limits<double>::quiet_NaN()},
                    {std::numeric_limits<double>::infinity()},
                    {QVariant()}});
    datos.Open();
    fw::dataset::TField* campo = datos.FieldByName("Importe");
    campo->OnGetText = &TfGENEINIC::OnGetTextFloat;

    // With no DisplayFormat the template applies: its comma groups thousands and its point marks
    // the decimals, but the text comes out with Spanish separators, so 1234.5 gives 1.234,50. The
    // field's own format 0.0 then takes precedence and has no grouping, giving 1234,5.
    EXPECT_EQ(campo->DisplayText(), "1.234,50");
    campo->DisplayFormat = "0.0";
    EXPECT_EQ(campo->DisplayText(), "1234,5");
    campo->DisplayFormat.clear();
    // Record numbers start at 1, so the loop skips the 1234.5 already checked. The field's format
    // was cleared just before, so the zero is written with the template's two decimals.
    for (int fila = 2; fila <= 4; ++fila) { // not a number, infinite, empty: 0
        datos.SetRecNo(fila);
        EXPECT_EQ(campo->DisplayText(), "0,00") << fila;
    }
    RestablecerPlantillasNumericas();
}

// Two nodes share the text Balda A, one three levels deep under the first root and one two levels
// deep under the second. Finding the deeper one shows that each branch is walked to its end before
// the next root; a search level by level would return the other. The text must match in case too.
TEST(ManejadoresSinBaseTest, TreeNodesAreNamedByTheirPathAndFoundInTreeOrder)
{
    QTreeWidget arbol;
    auto* almacen = new QTreeWidgetItem(&arbol, QStringList{"Almacén"});
    auto* estanteria = new QTreeWidgetItem(almacen, QStringList{"Estantería 1"});
    auto* balda = new QTreeWidgetItem(estanteria, QStringList{"Balda A"});
    auto* produccion = new QTreeWidgetItem(&arbol, QStringList{"Producción"});
    new QTreeWidgetItem(produccion, QStringList{"Balda A"});

    EXPECT_EQ(TfGENEINIC::DesarrolloCompletoNodo(balda), "Almacén\\Estantería 1\\Balda A");
    EXPECT_EQ(TfGENEINIC::DesarrolloCompletoNodo(produccion), "Producción");
    EXPECT_EQ(TfGENEINIC::DesarrolloCompletoNodo(nullptr), "");
    EXPECT_EQ(TfGENEINIC::GetNodoTreeView(&arbol, "Balda A"), balda);
    EXPECT_EQ(TfGENEINIC::GetNodoTreeView(&arbol, "Producción"), produccion);
    EXPECT_EQ(TfGENEINIC::GetNodoTreeView(&arbol, "balda a"), nullptr);
    EXPECT_EQ(TfGENEINIC::GetNodoTreeView(&arbol, "Sótano"), nullptr);
}

// The red pixels of a picture's region.
int PixelesRojos(const QImage& Imagen, const QRect& Zona)
{
    // Counts strong red with some tolerance, since smoothed edges are not pure red. QRect's right
    // and bottom are the last pixels inside the rectangle, hence the inclusive loops, and an empty
    // rectangle counts zero.
    int n = 0;
    for (int y = Zona.top(); y <= Zona.bottom(); ++y)
        for (int x = Zona.left(); x <= Zona.right(); ++x) {
            const QColor c = Imagen.pixelColor(x, y);
            n += c.red() > 180 && c.green() < 90 && c.blue() < 90;
        }
    return n;
}

TEST(ManejadoresSinBaseTest, MemoCellsShowARedArrowWhenTheyHoldTextAndDotsWhenEmpty)
{
    fw::dataset::TMemDataSet datos;
    datos.AddFieldDef("Codigo", TColumnKind::Integer);
    datos.AddFieldDef("Notas", TColumnKind::Memo);
    datos.SetFilas({{1, "Revisar el motor"}, {2, ""}});
    datos.Open();
    fw::dataset::TDataSource fuente;
    fuente.SetDataSet(&datos);
    fw::ui::TDBGrid grid;
    grid.resize(400, 200);
    grid.SetDataSource(&fuente);
    // The grid has to be shown and its events processed before the picture is taken, so that rows
    // and columns have their final geometry.
    grid.show();
    QCoreApplication::processEvents();
    // The delegate set by the first call is kept to compare with the one after the second: a
    // repeated assignment must leave the same object in place, not put another one over it.
    TfGENEINIC::AsignarDBGridDrawColumnCellStandard(&grid);
    QAbstractItemDelegate* delegado = grid.itemDelegate();
    TfGENEINIC::AsignarDBGridDrawColumnCellStandard(&grid);
    EXPECT_EQ(grid.itemDelegate(), delegado); // once is enough

    // visualRect answers in viewport coordinates, so the viewport is grabbed and not the whole
    // grid; the cell rectangles then point straight into the picture without adding header
    // offsets.
    const QImage imagen = grid.viewport()->grab().toImage();
    const QRect conTexto = grid.visualRect(grid.model()->index(0, 1));
    const QRect vacia = grid.visualRect(grid.model()->index(1, 1));
    EXPECT_GT(PixelesRojos(imagen, conTexto), 0);
    EXPECT_EQ(PixelesRojos(imagen, vacia), 0);
    EXPECT_EQ(PixelesRojos(imagen, grid.visualRect(grid.model()->index(0, 0))), 0);

    // Other fields are left to the grid's own drawing.
    QImage lienzo(60, 20, QImage::Format_ARGB32);
    lienzo.fill(Qt::white);
    QPainter pintor(&lienzo);
    // The result tells who draws: false leaves the cell to the grid, true means the handler has
    // dealt with it. An empty memo also gives true, as its dots are drawn here, yet it must leave
    // no red.
    EXPECT_FALSE(
        TfGENEINIC::DBGridDrawColumnCellStandard(&pintor, lienzo.rect(), datos.FieldByName("Codigo"), "1", Qt::black));
    EXPECT_TRUE(
        TfGENEINIC::DBGridDrawColumnCellStandard(&pintor, lienzo.rect(), datos.FieldByName("Notas"), "", Qt::black));
    // The painter is ended before the pixels are read, so that it has let go of the image.
    pintor.end();
    EXPECT_EQ(PixelesRojos(lienzo, lienzo.rect()), 0);
}

// The state a listing sets before printing, and its page header.
class CabeceraListadoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The designed tops are a list of name=top lines. SinPosicion is deliberately left out of
        // it: its current top of 7 is ignored and it is placed as if its designed top were 0.
        servicios.PosicionesEtiquetasCabecera = "Titulo=10\r\nTituloNombreEmpresa=5\r\n";
        servicios.AlturaCabeceraBase = 80;
        servicios.ImprimirRestricciones = true;
        banda.Etiquetas = {{"Titulo", 10}, {"TituloNombreEmpresa", 5}, {"SinPosicion", 7}};
    }
    // Gives -1 for an unknown label, a value none of the expected tops takes, so a missing label
    // fails the comparison.
    int Top(const QString& nombre) const
    {
        for (const auto& e : banda.Etiquetas)
            if (e.Nombre == nombre)
                return e.Top;
        return -1;
    }
    // Built with no owner: the page header works from the state set in SetUp and the band it is
    // handed, so these tests need no database.
    TfGENEINIC servicios{nullptr};
    TfGENEINIC::TCabeceraListado banda;
    bool imprimir = true;
};

// The first call consumes ImprimirRestricciones, and that flag alone separates the first page from
// the rest. Labels are placed from their designed tops, not from where they stand, so Titulo goes
// to 10 plus the memo height and then back to exactly 10. TituloNombreEmpresa is the exception: it
// stays at 5 on both pages.
TEST_F(CabeceraListadoTest, TheFirstPageCarriesTheRestrictionsAndTheNextOnesTheDesignedLayout)
{
    banda.MemoRestricciones = "Desde A hasta B";
    servicios.PageHeaderBeforePrint(banda, imprimir);

    EXPECT_EQ(banda.MemoRestricciones, "RESTRICCIONES Y OPCIONES DEL LISTADO: Desde A hasta B");
    EXPECT_TRUE(banda.MemoRestriccionesEnabled);
    EXPECT_EQ(banda.MemoRestriccionesHeight, ScaleValue(30)); // one line is never less than two
    EXPECT_EQ(banda.Height, ScaleValue(30) + 80);
    EXPECT_EQ(Top("Titulo"), 10 + ScaleValue(30));
    EXPECT_EQ(Top("TituloNombreEmpresa"), 5);
    EXPECT_EQ(Top("SinPosicion"), ScaleValue(30));
    EXPECT_FALSE(servicios.ImprimirRestricciones);
    EXPECT_TRUE(imprimir);

    servicios.PageHeaderBeforePrint(banda, imprimir); // the second page
    EXPECT_EQ(banda.MemoRestricciones, "RESTRICCIONES Y OPCIONES DEL LISTADO: Desde A hasta B");
    EXPECT_FALSE(banda.MemoRestriccionesEnabled);
    EXPECT_EQ(banda.Height, 80);
    EXPECT_EQ(Top("Titulo"), 10);
    EXPECT_EQ(Top("TituloNombreEmpresa"), 5);
    EXPECT_EQ(Top("SinPosicion"), 0);
}

// The same 438 characters need three lines of 15 upright and two on a landscape page, where a line
// holds more. The band height follows the memo: two lines plus the base height of 80.
TEST_F(CabeceraListadoTest, TheMemoGrowsALineForEveryLineOfItsText)
{
    const QString texto = QString(400, u'x'); // 438 characters with its title
    banda.MemoRestricciones = texto;
    banda.Apaisado = false;
    servicios.PageHeaderBeforePrint(banda, imprimir);
    EXPECT_EQ(banda.MemoRestriccionesHeight, ScaleValue(15) * 3);

    banda.Apaisado = true;
    banda.MemoRestricciones = "RESTRICCIONES Y OPCIONES DEL LISTADO: " + texto;
    // The call above cleared the flag, so it is raised again; otherwise this would be treated as a
    // following page and the memo would not be measured for landscape.
    servicios.ImprimirRestricciones = true;
    servicios.PageHeaderBeforePrint(banda, imprimir);
    EXPECT_EQ(banda.MemoRestricciones, "RESTRICCIONES Y OPCIONES DEL LISTADO: " + texto); // titled once
    EXPECT_EQ(banda.MemoRestriccionesHeight, ScaleValue(15) * 2);
    EXPECT_EQ(banda.Height, ScaleValue(15) * 2 + 80);
}

// An empty memo gets no title and takes no room, but the flag is consumed all the same, so the
// following pages are not taken for a first one.
TEST_F(CabeceraListadoTest, WithoutRestrictionsTheFirstPageKeepsTheDesignedLayout)
{
    servicios.PageHeaderBeforePrint(banda, imprimir);
    EXPECT_FALSE(banda.MemoRestriccionesEnabled);
    EXPECT_EQ(banda.MemoRestricciones, "");
    EXPECT_EQ(banda.Height, 80);
    EXPECT_EQ(Top("Titulo"), 10);
    EXPECT_FALSE(servicios.ImprimirRestricciones);
}

// ------------------------------------------------------------ on the database

class ManejadoresTest : public EmpresaTest {
protected:
    // A skip inside the base SetUp only leaves that function, so it has to be asked for here
    // before anything touches the database. The derived fixtures repeat the check for the same
    // reason.
    void SetUp() override
    {
        EmpresaTest::SetUp();
        if (IsSkipped())
            return;
        ModuloDatosActivo = true;
        // The questions of these handlers are answered here, not by default.
        fw::ui::TMessageService::Instance().GradoSilencioProceso.clear();
        fw::ui::TMessageService::Instance().PresetAnswers({});
        ASSERT_TRUE(carpeta.isValid());
        // The working directory is moved to the temporary folder before the INI is written, as
        // that is where EscribirINI puts it. TearDown restores the settings, so later tests do not
        // look into a folder that has been removed.
        ConfiguracionPrograma().SetDirectorioTrabajo(carpeta.path());
        EscribirINI("NO");

        form.setObjectName("fPRUEBMAN");
        form.SetCaption("Series");
        Sql("INSERT INTO SERIE (Codigo, Descripcion) VALUES (?, ?)", {1, "Uno"});
        Sql("INSERT INTO SERIE (Codigo, Descripcion) VALUES (?, ?)", {2, "Dos"});
    }
    void TearDown() override
    {
        if (!IsSkipped()) {
            // The form is a member and outlives TearDown, so its datasets are deleted by hand
            // while the data module they work through still exists. findChildren returns a list of
            // its own, which the deletions do not disturb.
            for (TDataSet* ds : form.findChildren<TDataSet*>())
                delete ds;
            modulo.reset();
            ConfiguracionPrograma().Restablecer();
        }
        EmpresaTest::TearDown();
    }

    // Gives the whole result as one text, with rows separated by a line break and columns by a
    // bar, such as 1|Cambiada and 2|Dos on two lines. Queries of several rows need an ORDER BY for
    // the comparison to be stable.
    QString Consulta(const QString& sql) { return modulo->EjecutarSentenciaSQL(sql, "Database"); }

    void EscribirINI(const QString& responsabilidad)
    {
        // Truncate makes each call replace the whole file, so a test can turn the setting on after
        // SetUp has written NO. The assertion leaves only this helper, not the test that called
        // it.
        QFile ini(carpeta.filePath("RAVAVU.INI"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(QStringLiteral("[Configuración]\r\nResponsabilidadDocumentalActivada=%1\r\n")
                      .arg(responsabilidad)
                      .toUtf8());
    }

    // The owner matters: it is the form whose name and open tables the handlers look at, and it
    // also decides who frees the table. The opening is checked with EXPECT because an ASSERT
    // cannot be used in a function that returns a value.
    TZRBTable* Tabla(QObject* propietario, const QString& nombre, const QString& tabla)
    {
        auto* t = new TZRBTable(propietario);
        t->setObjectName(nombre);
        t->SetTableName(tabla);
        EXPECT_TRUE(inic->AperturaTablaOK(t));
        return t;
    }
    // Every message shown so far as type:text. In these tests A is a notice, C a question to
    // confirm and P a prompt for a value.
    static QStringList Textos()
    {
        QStringList r;
        for (const auto& m : fw::ui::TMessageService::Instance().Shown)
            r << m.Tipo + ":" + m.Texto;
        return r;
    }

    QTemporaryDir carpeta;
    TFormManejadoresPrueba form;
};

// ---- after a save

TEST_F(ManejadoresTest, ASaveAsksForUserFieldsAndForAMissingResponsibility)
{
    ParametroGeneral("SolicitarCamposUsuario", "SI");
    EscribirINI("SI");
    QStringList pedidos;
    inic->VisorCamposUsuarioRegistro = [&](TDataSet& d) { pedidos << "Campos:" + d.objectName(); };
    inic->VisorResponsabilidadDocumental = [&](TDataSet& d) { pedidos << "Responsabilidad:" + d.objectName(); };
    // The responsibility of record 2 is stored with the final "|", that of
    // record 1 without it: both count.
    Sql("INSERT INTO RESPDOC (NombreTabla, ClaveTabla) VALUES ('SERIE', '1')");
    Sql("INSERT INTO RESPDOC (NombreTabla, ClaveTabla) VALUES ('SERIE', '2|')");
    TZRBTable* t = Tabla(&form, "Table1", "SERIE");
    // The handler is connected as the forms do it, so each Post below runs it once. Records 1 and
    // 2 already have their responsibility and only ask for the user fields; record 3 has none and
    // asks for both, the user fields first.
    t->AfterPost = [this](TDataSet& d) { inic->DataSetAfterPostStandard(d); };
    // Put back a whole day so that the final check can only pass if the save itself renewed it.
    inic->UltimaActividad = QDateTime::currentDateTime().addDays(-1);

    for (int codigo : {1, 2, 3}) {
        if (codigo < 3) {
            ASSERT_TRUE(t->FindKey({codigo}));
            t->Edit();
        } else {
            t->Append();
            t->FieldByName("Codigo")->SetAsInteger(3);
        }
        t->FieldByName("Descripcion")->SetAsString("Cambiada");
        t->Post();
    }
    EXPECT_EQ(pedidos, QStringList({"Campos:Table1", "Campos:Table1", "Campos:Table1", "Responsabilidad:Table1"}));
    EXPECT_GT(inic->UltimaActividad, QDateTime::currentDateTime().addSecs(-60));
}

// Both prompts are switched on and no responsibility is stored, so silence can only come from the
// exceptions: the name of the invoice form in the first half, the general database in the second.
TEST_F(ManejadoresTest, NeitherTheInvoiceFormNorAGeneralTableAsksAnything)
{
    ParametroGeneral("SolicitarCamposUsuario", "SI");
    EscribirINI("SI");
    int pedidos = 0;
    inic->VisorCamposUsuarioRegistro = [&](TDataSet&) { ++pedidos; };
    inic->VisorResponsabilidadDocumental = [&](TDataSet&) { ++pedidos; };

    QWidget factura;
    factura.setObjectName("fFACTFAC3");
    TZRBTable* serie = Tabla(&factura, "Table1", "SERIE");
    ASSERT_TRUE(serie->FindKey({1}));
    serie->Edit();
    serie->FieldByName("Descripcion")->SetAsString("Factura");
    // Called directly on a row still being edited, without a Post: what is tested is the decision
    // to ask, which depends on the form that owns the table. That form is local, so the table goes
    // with it before TearDown.
    inic->DataSetAfterPostStandard(*serie);

    TZRBTable* empresa = Tabla(&form, "Table2", "EMPRESA");
    // Makes sure of the premise: if EMPRESA were opened on the company's database, the test would
    // no longer cover the case it is meant for.
    ASSERT_EQ(empresa->Connection(), inic->DatabaseGeneral());
    empresa->AfterPost = [this](TDataSet& d) { inic->DataSetAfterPostStandard(d); };
    empresa->Edit();
    empresa->FieldByName("Nombre")->SetAsString("Otra");
    empresa->Post();

    EXPECT_EQ(pedidos, 0);
    EXPECT_TRUE(Textos().isEmpty()) << Textos().join(" / ").toStdString();
}

TEST_F(ManejadoresTest, WithoutAViewerOfItsOwnThePromptOpensTheUserFieldsEditor)
{
    // SERIE has no user-defined fields: the editor shows nothing and tells
    // of nothing.
    ParametroGeneral("SolicitarCamposUsuario", "SI");
    TZRBTable* t = Tabla(&form, "Table1", "SERIE");
    ASSERT_TRUE(t->FindKey({1}));
    inic->DataSetAfterPostStandard(*t);
    EXPECT_TRUE(Textos().isEmpty()) << Textos().join(" / ").toStdString();
}

// ---- the print control and the delete

// SERIE 1 was printed with template FACT, which serves SERIE; both records
// carry a responsibility row.
class ControlImpresionTest : public ManejadoresTest {
protected:
    void SetUp() override
    {
        ManejadoresTest::SetUp();
        if (IsSkipped())
            return;
        Sql("INSERT INTO IMPRESO (Codigo, Descripcion, ControlImpresion, TablaControlImpresion)"
            " VALUES ('FACT', 'Factura', 'Por Defecto', 'SERIE')");
        Sql("INSERT INTO CTRLIMPR (Id, NombreTabla, ClaveRegistro, CodigoImpreso, Fecha, Hora) VALUES (?, ?, ?, ?, ?, "
            "?)",
            {1, "SERIE", "1", "FACT", QDateTime(QDate(2024, 3, 1), QTime(0, 0)),
             QDateTime(QDate(2024, 3, 1), QTime(10, 0))});
        Sql("INSERT INTO RESPDOC (NombreTabla, ClaveTabla) VALUES ('SERIE', '1')");
        Sql("INSERT INTO RESPDOC (NombreTabla, ClaveTabla) VALUES ('SERIE', '2|')");
        t = Tabla(&form, "Table1", "SERIE");
        // With this the control also guards a plain Delete on the table, not just the standard
        // delete routine, and the tests can try both ways.
        t->BeforeDelete = [this](TDataSet& d) { inic->DataSetBeforeDeleteStandard(d); };
    }
    QString Series() { return Consulta("SELECT Codigo FROM SERIE ORDER BY Codigo"); }
    QString Responsabilidades()
    {
        return Consulta("SELECT ClaveTabla FROM RESPDOC WHERE NombreTabla = 'SERIE' ORDER BY ClaveTabla");
    }
    TZRBTable* t = nullptr;
};

// A direct setting wins over the template, and an empty one means no control whatever the template
// says. Por Impreso hands the choice to the template, and the value in brackets serves only when
// the template says Por Defecto: Por Impreso (Bloqueo) with Por Defecto gives Bloqueo, but with
// Ninguno gives Ninguno.
TEST_F(ControlImpresionTest, TheControlInForceComesFromTheSettingOrTheLastTemplateUsed)
{
    const struct {
        const char* General;
        const char* Plantilla;
        const char* Esperado;
    } casos[] = {
        {"", "Bloqueo", "Ninguno"},
        {"Advertencia solo para Eliminar", "Bloqueo", "Advertencia solo para Eliminar"},
        {"Por Impreso (Bloqueo)", "Por Defecto", "Bloqueo"},
        {"Por Impreso (Advertencia solo para Eliminar)", "Por Defecto", "Advertencia solo para Eliminar"},
        {"Por Impreso (Advertencia)", "Bloqueo solo para Eliminar", "Bloqueo solo para Eliminar"},
        {"Por Impreso (Bloqueo)", "Ninguno", "Ninguno"},
    };
    for (const auto& c : casos) {
        ParametroGeneral("ControlImpresionGeneral", c.General);
        Sql("UPDATE IMPRESO SET ControlImpresion = ? WHERE Codigo = 'FACT'", {c.Plantilla});
        EXPECT_EQ(inic->GetControlImpresionEfectivo("SERIE"), c.Esperado) << c.General << " / " << c.Plantilla;
    }
    // A table no template has printed for has none.
    ParametroGeneral("ControlImpresionGeneral", "Por Impreso (Bloqueo)");
    EXPECT_EQ(inic->GetControlImpresionEfectivo("TEXTO"), "Ninguno");
    // The newest print decides, an undated one being the oldest.
    Sql("INSERT INTO IMPRESO (Codigo, Descripcion, ControlImpresion, TablaControlImpresion)"
        " VALUES ('ALBA', 'Albarán', 'Advertencia', 'SERIE')");
    // Three prints now compete: FACT of 1 March, ALBA of 2 March with no time, and FACT with no
    // date but the highest Id. ALBA must win, so neither the Id nor the order of insertion
    // decides, and a missing time does not disqualify a dated print.
    Sql("INSERT INTO CTRLIMPR (Id, NombreTabla, ClaveRegistro, CodigoImpreso, Fecha, Hora) VALUES (?, ?, ?, ?, ?, ?)",
        {2, "SERIE", "2", "ALBA", QDateTime(QDate(2024, 3, 2), QTime(0, 0)), QVariant()});
    Sql("INSERT INTO CTRLIMPR (Id, NombreTabla, ClaveRegistro, CodigoImpreso) VALUES (3, 'SERIE', '2', 'FACT')");
    EXPECT_EQ(inic->GetControlImpresionEfectivo("SERIE"), "Advertencia");
    EXPECT_TRUE(Textos().isEmpty()) << Textos().join(" / ").toStdString();
}

// The template says Por Defecto, so the bracketed Bloqueo applies. Both ways of deleting end in
// EAbort, each after exactly one notice, and the responsibility rows must still be there: a
// refusal may not leave the side tables half emptied. The cursor stays on the record.
TEST_F(ControlImpresionTest, ABlockedPrintedDocumentStaysWithEverythingThatHangsOnIt)
{
    ParametroGeneral("ControlImpresionGeneral", "Por Impreso (Bloqueo)");
    ASSERT_TRUE(t->FindKey({1}));

    EXPECT_THROW(t->Delete(), fw::dataset::EAbort);
    EXPECT_THROW(inic->EliminarRegistroStandard(*t), fw::dataset::EAbort);

    EXPECT_EQ(Series(), "1\r\n2");
    EXPECT_EQ(Responsabilidades(), "1\r\n2|");
    const QString aviso = "A:¡El documento actual no puede ser eliminado porque ha sido impreso previamente!";
    EXPECT_EQ(Textos(), QStringList({aviso, aviso}));
    EXPECT_EQ(t->FieldByName("Codigo")->AsInteger(), 1);
}

TEST_F(ControlImpresionTest, AWarnedDeleteAsksAndGoesWithItsAssociatedRowsOnYes)
{
    ParametroGeneral("ControlImpresionGeneral", "Advertencia");
    // Answers are used in order, one for each question: the first attempt gets NO and aborts, the
    // second gets SI. Exactly two questions at the end show that one delete does not ask twice.
    fw::ui::TMessageService::Instance().PresetAnswers({"NO", "SI"});
    ASSERT_TRUE(t->FindKey({1}));
    EXPECT_THROW(inic->EliminarRegistroStandard(*t), fw::dataset::EAbort);
    EXPECT_EQ(Series(), "1\r\n2");

    ASSERT_TRUE(t->FindKey({1}));
    inic->EliminarRegistroStandard(*t);
    EXPECT_EQ(Series(), "2");
    EXPECT_EQ(Responsabilidades(), "2|");
    const QString pregunta =
        "C:¡El documento actual ha sido impreso previamente! ¿Está seguro de que desea eliminarlo?";
    EXPECT_EQ(Textos(), QStringList({pregunta, pregunta}));
}

// The control looks at the record and not just at its table: the stored print is of record 1, so
// record 2 goes even under Bloqueo. Once the prints are deleted, Por Impreso finds no template for
// the table and record 1 goes as well.
TEST_F(ControlImpresionTest, ADocumentNeverPrintedGoesWithoutAQuestion)
{
    // Record 2 was never printed; under a template control, a table no
    // template printed for has no control at all.
    ParametroGeneral("ControlImpresionGeneral", "Bloqueo");
    ASSERT_TRUE(t->FindKey({2}));
    inic->EliminarRegistroStandard(*t);
    EXPECT_EQ(Series(), "1");
    EXPECT_EQ(Responsabilidades(), "1");

    ParametroGeneral("ControlImpresionGeneral", "Por Impreso (Bloqueo)");
    Sql("DELETE FROM CTRLIMPR");
    ASSERT_TRUE(t->FindKey({1}));
    inic->EliminarRegistroStandard(*t);
    EXPECT_EQ(Series(), "");
    EXPECT_EQ(Responsabilidades(), "");
    EXPECT_TRUE(Textos().isEmpty()) << Textos().join(" / ").toStdString();
}

// RELACION lacks the columns the clean-up of side rows expects, so that step fails in the
// database. The record and its responsibility row 2| must both survive: the delete is all or
// nothing, and the caller receives a dataset error with the general text.
TEST_F(ControlImpresionTest, WhenTheAssociatedRowsCannotGoTheRecordStaysToo)
{
    // A side table that refuses the delete (no such columns).
    Sql("CREATE TABLE RELACION (Otra " + inic->Database()->Conexion()->Dialect().ColumnType(TColumnKind::Integer)
        + ")");
    ASSERT_TRUE(t->FindKey({2}));
    fw::ui::TMessageService::Instance().PresetAnswers({});
    // A try block instead of EXPECT_THROW, because the text of the error is checked too;
    // ADD_FAILURE covers the case in which nothing is thrown.
    try {
        inic->EliminarRegistroStandard(*t);
        ADD_FAILURE() << "the delete went through";
    } catch (const fw::dataset::TDataSetError& e) {
        EXPECT_EQ(e.Texto(), "¡ Este registro no puede eliminarse !");
    }
    EXPECT_EQ(Series(), "1\r\n2");
    EXPECT_EQ(Responsabilidades(), "1\r\n2|");
}

// ---- the filter by the value of a cell

class FiltroValorTest : public ManejadoresTest {
protected:
    void SetUp() override
    {
        ManejadoresTest::SetUp();
        if (IsSkipped())
            return;
        // Registered before the table is created and opened; the test of the field chooser expects
        // the fields in exactly this spelling, whatever case the database gives its names.
        fw::db::RegistrarNombresCanonicos({"PRUEBAVAL", "Codigo", "Nombre", "Precio", "Notas", "Alta"});
        const fw::db::TDialect& d = inic->Database()->Conexion()->Dialect();
        // Column types come from the dialect of the connection, so the same test runs on each
        // database the dialect describes. The key on Codigo also gives the rows the order the
        // expected lists count on.
        Sql("CREATE TABLE PRUEBAVAL (Codigo " + d.ColumnType(TColumnKind::Integer) + " NOT NULL, Nombre "
            + d.ColumnType(TColumnKind::Text, 40) + ", Precio " + d.ColumnType(TColumnKind::Decimal, 28, 8) + ", Notas "
            + d.ColumnType(TColumnKind::Memo) + ", Alta " + d.ColumnType(TColumnKind::DateTime)
            + ", CONSTRAINT PRUEBAVAL_Clave1 PRIMARY KEY (Codigo))");
        const QDateTime enero(QDate(2024, 1, 10), QTime(0, 0));
        const QDateTime febrero(QDate(2024, 2, 1), QTime(0, 0));
        // The rows sit on the edges of the filters: prices 12.38 and 12.7 just outside the band
        // around 12.5 and 12.6 exactly on its limit, names that differ only where a wildcard would
        // match, and two rows sharing the January date.
        const QList<QVariantList> filas = {
            {1, "Tornillo", 12.45, "Con nota", enero}, {2, "Tuerca 50%", 12.6, "", febrero},
            {3, "O'Neil", 12.7, "", febrero},          {4, "Arandela_x", 20.0, "", febrero},
            {5, "Arandela x", 12.38, "", febrero},     {6, "Tuerca 50 x", 30.0, "", enero},
        };
        for (const QVariantList& f : filas)
            Sql("INSERT INTO PRUEBAVAL (Codigo, Nombre, Precio, Notas, Alta) VALUES (?, ?, ?, ?, ?)", f);
        t = Tabla(&form, "Table1", "PRUEBAVAL");
        fuente = new TZRBDataSource(&form);
        fuente->SetDataSet(t);
        grid = new TZRBDBGrid(&form);
        grid->resize(600, 300);
        grid->SetDataSource(fuente);
    }
    // Filters by the entry's operator on a field, typing Valor.
    bool Filtrar(const QString& entrada, const QString& campo, const QString& valor)
    {
        // The operator is read from the object name of the action, not from its text, so a bare
        // action is enough to stand for the menu entry. Campo= names the field directly, which
        // avoids depending on the current cell.
        QAction accion;
        accion.setObjectName(entrada);
        fw::ui::TMessageService::Instance().PresetAnswers({valor});
        return inic->FiltrarRegistrosporValorClick(&accion, grid, "Campo=" + campo);
    }
    QList<int> Codigos()
    {
        QList<int> r;
        // Walks the table itself, so what counts is what the filter lets through. It leaves the
        // cursor at the end.
        for (t->First(); !t->Eof(); t->Next())
            r << t->FieldByName("Codigo")->AsInteger();
        return r;
    }
    static QString Pregunta(const QString& texto, const QString& campo)
    {
        // The prompt shows the field's name shortened by AbreviarNombre, so the expected text is
        // built with the same helper and not written out.
        QString abreviado;
        AbreviarNombre(campo, 1, abreviado);
        return "P:" + texto + abreviado;
    }

    TZRBTable* t = nullptr;
    TZRBDataSource* fuente = nullptr;
    TZRBDBGrid* grid = nullptr;
};

TEST_F(FiltroValorTest, EqualOnAFloatIsABandAndASecondFilterIsAddedWithAnd)
{
    // Typing 12,5 becomes 12.4 to 12.6 with both limits included, so 12.45 and 12.6 pass while
    // 12.38 and 12.7 do not. The text is compared in lower case because the case of the field
    // names is not what is tested.
    ASSERT_TRUE(Filtrar("FiltrarRegistrosporValorIgualA", "Precio", "12,5"));
    EXPECT_EQ(t->FiltroUsuario().toLower(), "(precio >= 12.400000) and (precio <= 12.600000)");
    EXPECT_TRUE(t->Filtered());
    EXPECT_EQ(Codigos(), QList<int>({1, 2}));

    // The second condition is joined to the first instead of replacing it: of rows 1 and 2, only
    // row 1 also has a code up to 1.
    ASSERT_TRUE(Filtrar("FiltrarRegistrosporValorHasta", "Codigo", "1"));
    EXPECT_EQ(t->FiltroUsuario().toLower(), "(precio >= 12.400000) and (precio <= 12.600000) and (codigo <= 1)");
    EXPECT_EQ(Codigos(), QList<int>({1}));
    EXPECT_EQ(Textos(), QStringList({Pregunta("Introduzca el valor del campo ", t->FieldByName("Precio")->FieldName()),
                                     Pregunta("Introduzca el valor Hasta ", t->FieldByName("Codigo")->FieldName())}));
}

TEST_F(FiltroValorTest, FromOnAFloatIsOneItemBelowTheValue)
{
    // Thousands points are dropped when the value has a decimal comma.
    ASSERT_TRUE(Filtrar("FiltrarRegistrosporValorDesde", "Precio", "1.2,5"));
    EXPECT_EQ(t->FiltroUsuario().toLower(), "(precio >= 12.400000)");
    EXPECT_EQ(Codigos(), QList<int>({1, 2, 3, 4, 6}));
}

TEST_F(FiltroValorTest, TypedTextIsALiteralWithItsQuotesAndWildcardsKept)
{
    ASSERT_TRUE(Filtrar("FiltrarRegistrosporValorIgualA", "Nombre", "O'Neil"));
    EXPECT_EQ(Codigos(), QList<int>({3}));
    // Filters add up, so the previous one is cleared before each new case; otherwise the next
    // result would be narrowed by both.
    t->SetFiltroUsuario("");

    // The outer percent signs are the wildcards of Contains; the typed one is escaped with an
    // exclamation mark. Unescaped it would match anything and let in row 6, Tuerca 50 x.
    ASSERT_TRUE(Filtrar("FiltrarRegistrosporContieneA", "Nombre", "50%"));
    EXPECT_EQ(t->FiltroUsuario().toLower(), "(nombre like '%50!%%' escape '!')");
    EXPECT_EQ(Codigos(), QList<int>({2}));
    t->SetFiltroUsuario("");

    // The underscore is a wildcard for one character in LIKE, so unescaped it would also find row
    // 5, Arandela x.
    ASSERT_TRUE(Filtrar("FiltrarRegistrosporContieneA", "Nombre", "a_x"));
    EXPECT_EQ(Codigos(), QList<int>({4}));
    t->SetFiltroUsuario("");

    // Finds Con nota although the typed text is in capitals: Contains ignores case, on memo fields
    // too.
    ASSERT_TRUE(Filtrar("FiltrarRegistrosporContieneA", "Notas", "NOTA"));
    EXPECT_EQ(Codigos(), QList<int>({1}));
}

TEST_F(FiltroValorTest, DatesAndIntegersCompareWithTheirOwnType)
{
    ASSERT_TRUE(Filtrar("FiltrarRegistrosporValorIgualA", "Alta", "10/01/2024"));
    EXPECT_EQ(Codigos(), QList<int>({1, 6}));
    // The date filter is still in force, so the codes from 3 up are taken from rows 1 and 6 only,
    // which leaves row 6.
    ASSERT_TRUE(Filtrar("FiltrarRegistrosporValorDesde", "Codigo", "3"));
    EXPECT_EQ(Codigos(), QList<int>({6}));
}

TEST_F(FiltroValorTest, NothingIsFilteredWhenTheFilterDoesNotApply)
{
    // Contains on a number, an empty answer, a dataset being edited.
    EXPECT_FALSE(Filtrar("FiltrarRegistrosporContieneA", "Precio", "12"));
    EXPECT_FALSE(Filtrar("FiltrarRegistrosporValorIgualA", "Nombre", ""));
    t->Edit();
    EXPECT_FALSE(Filtrar("FiltrarRegistrosporValorIgualA", "Nombre", "Tornillo"));
    t->Cancel();
    // A single prompt for three attempts: the numeric Contains and the table in edit are turned
    // down before anything is asked, and only the empty answer got as far as the question.
    EXPECT_EQ(Textos(),
              QStringList({Pregunta("Introduzca el valor del campo ", t->FieldByName("Nombre")->FieldName())}));

    // A value that is no number of the field is refused, the filter kept.
    fw::ui::TMessageService::Instance().ClearShown();
    ASSERT_TRUE(Filtrar("FiltrarRegistrosporValorDesde", "Codigo", "5"));
    EXPECT_FALSE(Filtrar("FiltrarRegistrosporValorIgualA", "Precio", "doce"));
    EXPECT_EQ(t->FiltroUsuario().toLower(), "(codigo >= 5)");
    // Two prompts and then the refusal. An ASSERT, since reading the third text from a shorter
    // list would be out of range.
    ASSERT_EQ(Textos().size(), 3);
    EXPECT_EQ(Textos().at(2),
              "A:¡No ha sido posible filtrar registros! Motivo: El valor doce no es válido para el campo "
                  + t->FieldByName("Precio")->FieldName());
    EXPECT_EQ(Codigos(), QList<int>({5, 6}));
}

TEST_F(FiltroValorTest, TheCurrentCellGivesTheFieldAndTheContainsEntryFiresTheForm)
{
    // The current cell is in the column of Nombre.
    grid->setCurrentIndex(grid->model()->index(0, 1));
    ASSERT_EQ(grid->CampoDeColumna(grid->currentIndex().column()), t->FieldByName("Nombre"));
    QAction igual;
    igual.setObjectName("FiltrarRegistrosporValorIgualA");
    fw::ui::TMessageService::Instance().PresetAnswers({"Tornillo"});
    // No Campo= here, so the field must come from the grid's current column. The assertion above
    // makes sure that column really is Nombre.
    ASSERT_TRUE(inic->FiltrarRegistrosporValorClick(&igual, grid));
    EXPECT_EQ(Codigos(), QList<int>({1}));

    QMenu menu(&form);
    // The action belongs to a menu whose parent is the form, and this is the only link between
    // them. The Contains entry does not filter by itself: it fires the form's handler by name and
    // passes itself as the sender, which is how the operator arrives.
    QAction* contiene = menu.addAction("Filtrar Registros por Valor Contiene a...");
    contiene->setObjectName("FiltrarRegistrosporContieneA");
    inic->FiltrarRegistrosporContieneAClick(contiene);
    EXPECT_EQ(form.Llamadas, QStringList({"Filtrar:FiltrarRegistrosporContieneA"}));
}

TEST_F(FiltroValorTest, WithoutACurrentCellTheUserChoosesTheField)
{
    grid->setCurrentIndex(QModelIndex());
    QStringList ofrecidos;
    QString titulo;
    bool aceptar = true;
    // Plays the user in the selection dialog: notes the title and the fields offered, marks Nombre
    // and presses one of the two buttons. It holds references to locals of this test, so it is
    // removed on the last line, before they disappear.
    TfGENESELE::SetResponder([&](TfGENESELE& d) {
        titulo = d.Caption();
        ofrecidos.clear();
        for (int i = 0; i < d.ListBox1->count(); ++i) {
            ofrecidos << d.ListBox1->item(i)->text();
            if (ofrecidos.last() == "Nombre")
                d.SeleccionarItem(i, true);
        }
        (aceptar ? d.pbAceptar : d.pbCancelar)->click();
        return 0;
    });
    QAction igual;
    igual.setObjectName("FiltrarRegistrosporValorIgualA");
    fw::ui::TMessageService::Instance().PresetAnswers({"Tornillo"});
    EXPECT_TRUE(inic->FiltrarRegistrosporValorClick(&igual, grid));
    EXPECT_EQ(titulo, "Seleccione el campo");
    EXPECT_EQ(ofrecidos, QStringList({"Codigo", "Nombre", "Precio", "Notas", "Alta"}));
    EXPECT_EQ(Codigos(), QList<int>({1}));

    aceptar = false; // nothing chosen: nothing asked, nothing filtered
    // The current cell is cleared again because the filtering and the walk through the rows may
    // have set one, and then the dialog would not be used.
    grid->setCurrentIndex(QModelIndex());
    fw::ui::TMessageService::Instance().ClearShown();
    EXPECT_FALSE(inic->FiltrarRegistrosporValorClick(&igual, grid));
    EXPECT_TRUE(Textos().isEmpty());
    TfGENESELE::SetResponder(nullptr);
}

// A dataset that is not a TZRBTable has its condition placed in the ordinary Filter, joined with
// AND to the one it already had so that neither is lost, and the filter is switched on. The text
// value goes in quotes.
TEST_F(FiltroValorTest, AnotherDatasetTakesTheConditionInItsFilter)
{
    fw::dataset::TMemDataSet memoria;
    memoria.AddFieldDef("Nombre", TColumnKind::Text, 20);
    memoria.SetFilas({{"Uno"}});
    memoria.Open();
    memoria.SetFilter("(Nombre <> 'Dos')");
    fw::dataset::TDataSource otraFuente;
    otraFuente.SetDataSet(&memoria);
    fw::ui::TDBGrid otra;
    otra.SetDataSource(&otraFuente);
    QAction igual;
    igual.setObjectName("FiltrarRegistrosporValorIgualA");
    fw::ui::TMessageService::Instance().PresetAnswers({"Uno"});
    ASSERT_TRUE(inic->FiltrarRegistrosporValorClick(&igual, &otra, "Campo=Nombre"));
    EXPECT_EQ(memoria.Filter(), "(Nombre <> 'Dos') AND (Nombre = 'Uno')");
    EXPECT_TRUE(memoria.Filtered());
}

// ---- the close guard and the scroll

TEST_F(ManejadoresTest, ClosingWithNoPostsTheEditsAndCancelsARowWithoutItsFirstField)
{
    TZRBTable* nueva = Tabla(&form, "Table1", "SERIE");
    TZRBTable* cambiada = Tabla(&form, "Table2", "SERIE");
    nueva->Append();
    nueva->FieldByName("Descripcion")->SetAsString("Sin código");
    ASSERT_TRUE(cambiada->FindKey({1}));
    cambiada->Edit();
    cambiada->FieldByName("Descripcion")->SetAsString("Cambiada");
    // The question is whether to cancel the recording, so NO means save. The edited row is posted;
    // the new one has no Codigo, its first field, so it is dropped without an error, and the form
    // may still close.
    fw::ui::TMessageService::Instance().PresetAnswers({"NO"});

    bool cerrar = true;
    inic->FormCloseQueryStandard(&form, cerrar);

    EXPECT_TRUE(cerrar);
    EXPECT_EQ(nueva->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(cambiada->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(Consulta("SELECT Codigo, Descripcion FROM SERIE ORDER BY Codigo"), "1|Cambiada\r\n2|Dos");
    EXPECT_EQ(Textos(), QStringList({"C:Hay registros de Series (Table1, Table2, )  cuya grabación no ha sido "
                                     "confirmada. ¿Desea cancelar la grabación?"}));
}

TEST_F(ManejadoresTest, ClosingWithYesCancelsEveryEditAndWithoutEditsAsksNothing)
{
    TZRBTable* t = Tabla(&form, "Table1", "SERIE");
    t->Append();
    t->FieldByName("Codigo")->SetAsInteger(9);
    fw::ui::TMessageService::Instance().PresetAnswers({"SI"});
    bool cerrar = true;
    inic->FormCloseQueryStandard(&form, cerrar);
    EXPECT_TRUE(cerrar);
    EXPECT_EQ(t->State(), TDataSetState::dsBrowse);
    // The two series from SetUp and nothing else: the appended code 9 never reached the database.
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM SERIE"), "2");

    fw::ui::TMessageService::Instance().ClearShown();
    inic->FormCloseQueryStandard(&form, cerrar);
    EXPECT_TRUE(cerrar);
    EXPECT_TRUE(Textos().isEmpty());
}

TEST_F(ManejadoresTest, APostThatFailsOnClosingKeepsTheRowAndTheForm)
{
    TZRBTable* t = Tabla(&form, "Table1", "SERIE");
    t->Append();
    // Code 1 exists since SetUp, so the post breaks the primary key. Closing is refused and the
    // row stays in insert with what was typed, so the user can correct it and lose nothing.
    t->FieldByName("Codigo")->SetAsInteger(1); // taken
    t->FieldByName("Descripcion")->SetAsString("Repetida");
    fw::ui::TMessageService::Instance().PresetAnswers({"NO"});
    bool cerrar = true;
    inic->FormCloseQueryStandard(&form, cerrar);
    EXPECT_FALSE(cerrar);
    EXPECT_EQ(t->State(), TDataSetState::dsInsert);
    EXPECT_EQ(t->FieldByName("Descripcion")->AsString(), "Repetida");
    EXPECT_TRUE(Textos().contains("A:¡Ya existe el registro!")) << Textos().join(" / ").toStdString();
    // Ends the insert that the failed post left pending, so that TearDown deletes a table in
    // browse state.
    t->Cancel();
}

TEST_F(ManejadoresTest, TheElectronicDocumentsWindowFollowsTheMainTable)
{
    fw::dataset::TMemDataSet* tabla = new fw::dataset::TMemDataSet(&form);
    tabla->setObjectName("Table1");
    tabla->AddFieldDef("Codigo", TColumnKind::Integer);
    tabla->SetFilas({{1}, {2}});
    tabla->Open();
    auto* entrada = new QAction(&form);
    entrada->setObjectName("DocumentacionElectronica1");
    // Connected after Open, so that only the two moves below can fire it. The first finds no
    // documents window and must do nothing; the second must call the form's handler exactly once,
    // with the menu action as sender.
    tabla->AfterScroll = [this](TDataSet& d) { inic->TablaAfterScroll(d); };

    tabla->Next(); // no window open: nothing
    EXPECT_TRUE(form.Llamadas.isEmpty());

    QMdiArea area;
    PuertaPantallasPrueba().OnAreaMDI = [&area] { return &area; };
    auto* documentos = new QWidget;
    // The window is recognised by its object name. addSubWindow wraps the widget in a subwindow
    // that belongs to the area, so it is not deleted here.
    documentos->setObjectName("fGENEDOCE");
    area.addSubWindow(documentos);
    tabla->Prior();
    // Removed before the area goes out of scope, since the function installed above holds a
    // reference to it.
    InstalarPuertaPantallas(nullptr);
    EXPECT_EQ(form.Llamadas, QStringList({"Documentacion:DocumentacionElectronica1"}));
}

} // namespace

#include "TfGENEINICManejadores_test.moc"
