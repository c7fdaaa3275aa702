// The record filter dialog and the stored filters: conditions added in the
// dialog narrow a keyed table's rows (values quoted as literals, numbers
// and dates in the stored form), stored filters belong to the table and
// every user sees them, every text is checked before it is stored, offered
// or run (a text too long or too deeply nested included), a condition that
// runs past its time limit is cut and told, and Restablecer shows every
// row again.
#include "tests/common/GENEINICFixture.h"

#include "data/TModuloDatos.h"
#include "data/TZRBDatabase.h"
#include "data/TZRBTable.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemDataSet.h"
#include "tests/fixtures/PuertaPantallasPrueba.h"
#include "tools/FiltrosGuardados.h"
#include "tools/ServiciosHerramientas.h"
#include "tools/TfGENEFILT.h"

#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <functional>

namespace filtros_test {

// Structure text for a table only these tests use: a keyed text code, a text, a float, two
// date-time columns and a memo. The tests compare whole field lists and row lists against it, so a
// new column here also changes what MemoCalculatedAndHiddenFieldsAreNotOffered expects.
const char* const kPieza = "\nPIEZAPRUEBA/|2026-12-14\n"
                           "PIEZAPRUEBA/C/1/Codigo/ftString/20/*\n"
                           "PIEZAPRUEBA/C/2/Descripcion/ftString/60/\n"
                           "PIEZAPRUEBA/C/3/Precio/ftFloat/0/\n"
                           "PIEZAPRUEBA/C/4/FechaEntrega/ftDateTime/0/\n"
                           "PIEZAPRUEBA/C/5/HoraInicio/ftDateTime/0/\n"
                           "PIEZAPRUEBA/C/6/Notas/ftMemo/0/\n"
                           "PIEZAPRUEBA/I/1/<Primary>/Codigo\n";

// Expected when a condition passes the text check but the database cannot run it; the refusals of
// the check itself are built with AvisoFiltroNoValido instead.
const QString kListaIncorrecta = QStringLiteral("¡La lista de filtros es incorrecta! Inténtelo de nuevo.");

// Gives each test a four-row table, a data module and a dialog. The dialog is driven by a
// responder callback that plays the user, so a test reads widgets inside the callback and checks
// the table, the messages and the stored rows after the run has returned.
class FiltrosTest : public GENEINICTest {
protected:
    void SetUp() override
    {
        GENEINICTest::SetUp();
        // A skip in the base SetUp only returns from that function, so it has to be asked for
        // here, before inic is used.
        if (IsSkipped())
            return;
        // The installation's structure files and a table of the test's own.
        ASSERT_NO_FATAL_FAILURE(EstructurasConAnadidos(estructuras, QByteArray(kPieza)));

        // The databases are connected and company 1 is active before the module is built on inic;
        // the global pointer and its flag are set only once the module exists.
        inic->ConectarBasesDatos(configuracion);
        inic->ActivarBaseDatosEmpresa(1);
        modulo = std::make_unique<TModuloDatos>(inic.get());
        ModuloDatos = modulo.get();
        ModuloDatosActivo = true;
        TModuloDatos::SetCodigoUsuarioActual(QStringLiteral("ANA"));
        // Messages are shown (and answered) rather than collected.
        fw::ui::TMessageService::Instance().GradoSilencioProceso.clear();
        fw::ui::TMessageService::Instance().PresetAnswers({});

        pieza = std::make_unique<TZRBTable>();
        pieza->setObjectName(QStringLiteral("Table1"));
        pieza->SetTableName(QStringLiteral("PIEZAPRUEBA"));
        ASSERT_TRUE(inic->AperturaTablaOK(pieza.get()));
        // The rows are picked for the comparisons: A2 sits exactly on 12.5, A2 and A3 share a
        // date, A1 and A3 share an hour, and A3 carries a quote in its text.
        Fila("A1", "Tornillo", 10.0, QDate(2024, 3, 20), QTime(8, 0));
        Fila("A2", "Tuerca", 12.5, QDate(2024, 3, 25), QTime(10, 30));
        Fila("A3", "O'Neil", 15.75, QDate(2024, 3, 25), QTime(8, 0));
        Fila("A4", "Arandela", 20.0, QDate(2024, 4, 1), QTime(12, 0));
        // Appending leaves the cursor on the last row; the tests of refused conditions expect to
        // find the table on A1.
        pieza->First();
        dialogo = std::make_unique<TfGENEFILT>();
    }
    // Google Test also calls this after a skipped or failed SetUp, so the pointers may still be
    // null; reset on an empty unique_ptr does nothing.
    void TearDown() override
    {
        // The responder is static and some tests set it without Filtrar; left in place, it would
        // still be there for the next test, with references to locals that are gone.
        TfGENEFILT::SetResponder(nullptr);
        dialogo.reset();
        pieza.reset();
        // The hidden fields and the user code are static in TModuloDatos and would otherwise carry
        // over into the next test.
        TModuloDatos::ListaCamposNoVisibles.clear();
        TModuloDatos::SetCodigoUsuarioActual(QString());
        ModuloDatosActivo = false;
        // The global is cleared before the module is destroyed, so it is not left pointing at a
        // dead object. The dialog and the table have already gone by then.
        ModuloDatos = nullptr;
        modulo.reset();
        GENEINICTest::TearDown();
    }
    void Fila(const char* codigo, const char* descripcion, double precio, QDate fecha, QTime hora)
    {
        pieza->Append();
        pieza->FieldByName("Codigo")->SetAsString(QString::fromUtf8(codigo));
        pieza->FieldByName("Descripcion")->SetAsString(QString::fromUtf8(descripcion));
        pieza->FieldByName("Precio")->SetAsFloat(precio);
        pieza->FieldByName("FechaEntrega")->SetAsDateTime(QDateTime(fecha, QTime(0, 0)));
        // An hour is stored on the day 1899-12-30, the same day the dialog writes in front of a
        // value that is only a time; an equality on HoraInicio matches only because both sides use
        // it.
        pieza->FieldByName("HoraInicio")->SetAsDateTime(QDateTime(QDate(1899, 12, 30), hora));
        pieza->FieldByName("Notas")->SetAsString(QStringLiteral("Notas de ") + QString::fromUtf8(codigo));
        pieza->Post();
    }
    // The codes the table shows, from the first row.
    QStringList Codigos()
    {
        QStringList codigos;
        // The walk moves the table's own cursor and leaves it at the end, so a check on the
        // current row has to come before a call to this method.
        for (pieza->First(); !pieza->Eof(); pieza->Next())
            codigos << pieza->FieldByName("Codigo")->AsString();
        return codigos;
    }
    // Runs the dialog on the table with Accion playing the user.
    void Filtrar(const std::function<void(TfGENEFILT&)>& Accion)
    {
        // The callback runs inside FiltrarRegistros, while the dialog is open, so locals it
        // captures by reference are filled by the time this method returns. If the dialog is not
        // shown, Accion is not called.
        TfGENEFILT::SetResponder(Accion);
        dialogo->FiltrarRegistros(pieza.get());
        TfGENEFILT::SetResponder(nullptr);
    }
    // Fills in the three inputs and calls the button's handler directly, so no real click is
    // needed. The field is set by its text, which lets a test name one that the list does not
    // offer.
    static void Agregar(TfGENEFILT& d, const QString& campo, const QString& op, const QString& valor)
    {
        d.ListaCampos->setCurrentText(campo);
        d.Operador->setCurrentText(op);
        d.Valor->setText(valor);
        d.pb_AgregarClick(d.pb_Agregar);
    }
    // The list holds input prompts as well as warnings, in the order shown, and it grows through
    // the test until ClearShown is called.
    static QStringList Avisos()
    {
        QStringList avisos;
        for (const fw::ui::TMensajeMostrado& m : fw::ui::TMessageService::Instance().Shown)
            avisos << m.Texto;
        return avisos;
    }
    // Returns the result as text: columns joined by "|" and rows by a line break, as the expected
    // values show. A statement that works and yields no rows gives an empty string.
    QString Consulta(const QString& sql) { return modulo->EjecutarSentenciaSQL(sql, QString()); }

    // Members are destroyed in reverse order, so the dialog would go first, then the table, then
    // the module, and the temporary directory last; TearDown follows the same order for the first
    // three.
    QTemporaryDir estructuras;
    std::unique_ptr<TModuloDatos> modulo;
    std::unique_ptr<TZRBTable> pieza;
    std::unique_ptr<TfGENEFILT> dialogo;
};

// One condition as the user types it, with a decimal comma and day/month/year, next to the text
// and the rows it must lead to.
struct CasoCondicion {
    const char* campo;
    const char* op;
    const char* valor;
    const char* linea; // the line the dialog adds
    QStringList codigos; // the rows shown once applied
};

TEST_F(FiltrosTest, AConditionAddedInTheDialogFiltersTheTablesRows)
{
    // Some cases turn on a single value. "12,5" becomes '12.5' and A2, priced exactly 12.5, stays
    // out. "25/03/2024 18:00" loses its hour: with 18:00 kept, A2 and A3, stored at midnight of
    // that day, would also be less than it. In the last case the doubled quotes keep the OR inside
    // the literal, so it matches no row.
    const QList<CasoCondicion> casos{
        {"Codigo", "=", "A2", "(Codigo = 'A2')", {"A2"}},
        {"Precio", ">", "12,5", "(Precio > '12.5')", {"A3", "A4"}},
        {"FechaEntrega", "=", "25/03/2024", "(FechaEntrega = '2024-03-25 00:00:00')", {"A2", "A3"}},
        {"FechaEntrega", "<", "25/03/2024 18:00", "(FechaEntrega < '2024-03-25 00:00:00')", {"A1"}},
        {"HoraInicio", "=", "8:00", "(HoraInicio = '1899-12-30 08:00:00')", {"A1", "A3"}},
        // A quote is part of the value, never of the statement.
        {"Descripcion", "=", "O'Neil", "(Descripcion = 'O''Neil')", {"A3"}},
        {"Descripcion", "=", "x') OR ('1'='1", "(Descripcion = 'x'') OR (''1''=''1')", {}},
    };
    for (const CasoCondicion& caso : casos) {
        SCOPED_TRACE(caso.linea);
        QString memo;
        Filtrar([&](TfGENEFILT& d) {
            // From the second case on, the table still carries the filter just applied and the
            // dialog opens with it; without the clear, the new condition would be joined to the
            // old one by AND.
            d.MemoFiltros->clear();
            Agregar(d, caso.campo, caso.op, caso.valor);
            memo = d.MemoFiltros->toPlainText();
            d.pbAplicarClick(d.pbAplicar);
        });
        EXPECT_EQ(memo, QString::fromUtf8(caso.linea));
        // The memo's text must reach the table's user filter unchanged, and the flag must be on
        // for it to take effect.
        EXPECT_EQ(pieza->FiltroUsuario(), QString::fromUtf8(caso.linea));
        EXPECT_TRUE(pieza->Filtered());
        EXPECT_EQ(Codigos(), caso.codigos);
    }
    // The messages are not cleared between cases, so this one check covers the whole loop.
    EXPECT_EQ(Avisos(), QStringList());
}

TEST_F(FiltrosTest, ConditionsAreJoinedByAndOneALineAndOnlyListedFieldsWithAValueAreAdded)
{
    QString memo;
    QString valorFloat;
    Filtrar([&](TfGENEFILT& d) {
        EXPECT_EQ(d.MemoFiltros->toPlainText(), QString());
        EXPECT_EQ(d.EditDescripcionFiltro->currentText(), QString());
        Agregar(d, "Precio", ">=", "1,234,5");
        // Read back after the click because the dialog rewrites a float value in its edit: in
        // "1,234,5" the first comma becomes a point and the last one stays.
        valorFloat = d.Valor->text();
        Agregar(d, "Codigo", "<>", "A9");
        Agregar(d, "Codigo", "<>", ""); // no value: nothing
        Agregar(d, "Notas", "=", "x"); // not in the list: warned
        // Added after two attempts that gave nothing, to show that they leave no stray AND or
        // empty line behind.
        Agregar(d, "Codigo", "<=", "A3");
        memo = d.MemoFiltros->toPlainText();
        d.pbCancelarClick(d.pbCancelar);
    });
    EXPECT_EQ(valorFloat, QStringLiteral("1.234,5"));
    // AND goes at the end of the line before the new condition, so the last line, or a single
    // condition, has none.
    EXPECT_EQ(memo, QStringLiteral("(Precio >= '1.234,5') AND\n(Codigo <> 'A9') AND\n(Codigo <= 'A3')"));
    // One message for five additions: the empty value is passed over silently, while the unlisted
    // field is told.
    EXPECT_EQ(Avisos(), QStringList{QStringLiteral("¡El campo «Notas» no está en la lista de campos!")});
    // Cancel leaves the table as it was.
    EXPECT_FALSE(pieza->Filtered());
    EXPECT_EQ(pieza->FiltroUsuario(), QString());
    EXPECT_EQ(Codigos(), QStringList({"A1", "A2", "A3", "A4"}));
}

TEST_F(FiltrosTest, MemoCalculatedAndHiddenFieldsAreNotOffered)
{
    // The calculated field is created while the table is closed, and the table is then opened
    // again so that Importe is among its fields when the dialog lists them.
    pieza->Close();
    pieza->CreateField(QStringLiteral("Importe"), fw::dataset::TFieldKind::Calculated, fw::db::TColumnKind::Float);
    pieza->Open();
    // Names in this list are followed by a comma. It is static, so TearDown empties it.
    TModuloDatos::ListaCamposNoVisibles = QStringLiteral("Precio,");
    QStringList campos, tipos;
    Filtrar([&](TfGENEFILT& d) {
        for (int i = 0; i < d.ListaCampos->count(); ++i)
            campos << d.ListaCampos->itemText(i);
        // Runs parallel to ListaCampos: the type at a position belongs to the field at the same
        // position, so a field left out must be missing from both.
        tipos = d.ListaTiposCampo;
        EXPECT_EQ(d.Caption(), QStringLiteral("Filtrar Registros de la Tabla PIEZAPRUEBA"));
        // A hidden field cannot be reached by hand either.
        d.MemoFiltros->setPlainText(QStringLiteral("(Precio > 12)"));
        d.pbAplicarClick(d.pbAplicar);
    });
    // Of seven fields four remain, in the table's order: Precio is hidden, Notas is a memo and
    // Importe is calculated.
    EXPECT_EQ(campos, QStringList({"Codigo", "Descripcion", "FechaEntrega", "HoraInicio"}));
    EXPECT_EQ(tipos, QStringList({"ftString", "ftString", "ftDateTime", "ftDateTime"}));
    EXPECT_EQ(Avisos(), QStringList{TFiltrosGuardados::AvisoFiltroNoValido(
                            QStringLiteral("«Precio» no es un campo de la tabla"))});
    EXPECT_FALSE(pieza->Filtered());
}

TEST_F(FiltrosTest, StoredFiltersBelongToTheTableEveryUserSeesThemFromTheFirstByDescription)
{
    // ANA stores "Caras"; a row written with an owner's settings is the
    // table's all the same.
    fw::ui::TMessageService::Instance().PresetAnswers({QStringLiteral("Caras")});
    Filtrar([&](TfGENEFILT& d) {
        Agregar(d, "Precio", ">", "12,5");
        d.GuardarComoClick(d.EditDescripcionFiltro);
        EXPECT_EQ(d.EditDescripcionFiltro->currentText(), QStringLiteral("Caras"));
        // Cancelling gives up the filtering, not the save: the query below still finds "Caras".
        d.pbCancelarClick(d.pbCancelar);
    });
    // Written straight into the table because the dialog saves no such settings; the row says it
    // is for ANA alone, and LUIS must still be offered it.
    ASSERT_EQ(
        modulo->EjecutarSentenciaSQLParametros(
            "INSERT INTO FILTRO (NombreTabla, Descripcion, Filtro, Instrucciones) VALUES (?, ?, ?, ?)", "", "",
            {"PIEZAPRUEBA", "Abril", "(FechaEntrega >= '2024-04-01 00:00:00')", "Usuario=ANA\r\nTodosLosUsuarios=NO"}),
        QString());
    // COALESCE turns a null into an empty text, so the expected line ends in "|" whether the
    // column was left null or empty.
    EXPECT_EQ(Consulta("SELECT NombreTabla, Descripcion, Filtro, COALESCE(Instrucciones, '') FROM FILTRO "
                       "WHERE Descripcion = 'Caras'"),
              QStringLiteral("PIEZAPRUEBA|Caras|(Precio > '12.5')|"));

    // LUIS sees both, opens on the first by description and applies it.
    TModuloDatos::SetCodigoUsuarioActual(QStringLiteral("LUIS"));
    QStringList ofrecidos, vistas;
    Filtrar([&](TfGENEFILT& d) {
        for (int i = 0; i < d.EditDescripcionFiltro->count(); ++i)
            ofrecidos << d.EditDescripcionFiltro->itemText(i);
        vistas << d.EditDescripcionFiltro->currentText() << d.MemoFiltros->toPlainText();
        d.pbAplicarClick(d.pbAplicar);
    });
    // "Abril" was stored second but is offered first, so the order comes from the description and
    // not from the order of insertion.
    EXPECT_EQ(ofrecidos, QStringList({"Abril", "Caras"}));
    EXPECT_EQ(vistas, QStringList({"Abril", "(FechaEntrega >= '2024-04-01 00:00:00')"}));
    EXPECT_EQ(Codigos(), QStringList({"A4"}));

    // He loads ANA's filter, changes it and deletes the other one.
    pieza->SetFiltroUsuario(QString());
    // LUIS's applied filter is taken off the table, text and flag, because the dialog opens with a
    // table's own user filter and this run is about the stored ones.
    pieza->SetFiltered(false);
    vistas.clear();
    Filtrar([&](TfGENEFILT& d) {
        d.EditDescripcionFiltro->setCurrentIndex(d.EditDescripcionFiltro->findText("Caras"));
        // Plays the user's choice in the list: the handler loads the chosen filter's text into the
        // memo.
        d.EditDescripcionFiltroClick(d.EditDescripcionFiltro);
        vistas << d.MemoFiltros->toPlainText();
        d.MemoFiltros->setPlainText(QStringLiteral("(Codigo = 'A1')"));
        // Saves over the filter that is selected, "Caras", without asking for a name.
        d.GuardarClick(nullptr);
        d.EditDescripcionFiltro->setCurrentIndex(d.EditDescripcionFiltro->findText("Abril"));
        // With "Abril" deleted the dialog moves to "Caras" and shows the text just saved, so the
        // filter applied below is (Codigo = 'A1').
        d.EliminarClick(nullptr);
        vistas << d.EditDescripcionFiltro->currentText() << d.MemoFiltros->toPlainText();
        d.pbAplicarClick(d.pbAplicar);
    });
    EXPECT_EQ(vistas, QStringList({"(Precio > '12.5')", "Caras", "(Codigo = 'A1')"}));
    // The only prompt is the one ANA's save-as raised; loading, saving and deleting asked LUIS
    // nothing.
    EXPECT_EQ(Avisos(), QStringList{QStringLiteral("Introduzca la Descripción del Filtro: ")});
    EXPECT_EQ(Codigos(), QStringList({"A1"}));
    EXPECT_EQ(Consulta("SELECT Descripcion, Filtro FROM FILTRO"), QStringLiteral("Caras|(Codigo = 'A1')"));

    // Back to ANA: her filter as LUIS left it.
    TModuloDatos::SetCodigoUsuarioActual(QStringLiteral("ANA"));
    pieza->SetFiltroUsuario(QString());
    pieza->SetFiltered(false);
    vistas.clear();
    Filtrar([&](TfGENEFILT& d) {
        vistas << d.EditDescripcionFiltro->currentText() << d.MemoFiltros->toPlainText();
        d.pbCancelarClick(d.pbCancelar);
    });
    EXPECT_EQ(vistas, QStringList({"Caras", "(Codigo = 'A1')"}));
}

TEST_F(FiltrosTest, SaveAsRefusesANameTakenForTheTableAndDeleteMovesToTheNextFilter)
{
    ASSERT_EQ(modulo->EjecutarSentenciaSQLParametros(
                  "INSERT INTO FILTRO (NombreTabla, Descripcion, Filtro, Instrucciones) VALUES (?, ?, ?, ?)", "", "",
                  {"PIEZAPRUEBA", "Baratas", "(Precio < '12')", QString()}),
              QString());
    // Answers in order, the warning's included.
    fw::ui::TMessageService::Instance().PresetAnswers(
        {QStringLiteral("Baratas"), QString(), QStringLiteral("Otras"), QStringLiteral("Baratas")});
    QStringList vistas;
    Filtrar([&](TfGENEFILT& d) {
        vistas << d.MemoFiltros->toPlainText();
        d.MemoFiltros->setPlainText(QStringLiteral("(Codigo = 'A4')"));
        // The first call uses up two of the preset answers, "Baratas" for the name and the empty
        // one for the warning. The second uses "Otras", and the last "Baratas" is left for the
        // other table below.
        d.GuardarComoClick(nullptr); // taken
        d.GuardarComoClick(nullptr); // "Otras"
        // The refused name did not cost the user the text: the same memo is what gets stored as
        // "Otras".
        vistas << d.EditDescripcionFiltro->currentText() << d.MemoFiltros->toPlainText();
        d.EditDescripcionFiltro->setCurrentIndex(d.EditDescripcionFiltro->findText("Baratas"));
        d.EditDescripcionFiltroClick(d.EditDescripcionFiltro);
        vistas << d.MemoFiltros->toPlainText();
        d.EliminarClick(nullptr);
        vistas << d.EditDescripcionFiltro->currentText() << d.MemoFiltros->toPlainText();
        d.pbCancelarClick(nullptr);
    });
    EXPECT_EQ(vistas, QStringList({"(Precio < '12')", "Otras", "(Codigo = 'A4')", "(Precio < '12')", "Otras",
                                   "(Codigo = 'A4')"}));
    EXPECT_EQ(Avisos(), QStringList({"Introduzca la Descripción del Filtro: ", "¡Imposible grabar el registro!",
                                     "Introduzca la Descripción del Filtro: "}));
    // The same name under another table is another filter.
    auto otra = std::make_unique<TZRBTable>();
    // A table from the installation's own structures. Filtrar always runs on pieza, so the
    // responder and the dialog are called directly for this one.
    otra->SetTableName(QStringLiteral("SERIE"));
    ASSERT_TRUE(inic->AperturaTablaOK(otra.get()));
    TfGENEFILT::SetResponder([](TfGENEFILT& d) {
        d.MemoFiltros->setPlainText(QStringLiteral("(Codigo = 1)"));
        d.GuardarComoClick(nullptr);
    });
    dialogo->FiltrarRegistros(otra.get());
    // "Baratas" was deleted for PIEZAPRUEBA, so the row found under SERIE can only be the one just
    // saved.
    EXPECT_EQ(Consulta("SELECT NombreTabla, Descripcion FROM FILTRO ORDER BY NombreTabla, Descripcion"),
              QStringLiteral("PIEZAPRUEBA|Otras\r\nSERIE|Baratas"));
}

TEST_F(FiltrosTest, ATextThatIsNotOneConditionOnTheTableIsNeitherOfferedNorRunNorStored)
{
    // Inserted past the dialog, so it is the check on reading that has to stop it, not the one on
    // saving.
    ASSERT_EQ(modulo->EjecutarSentenciaSQLParametros(
                  "INSERT INTO FILTRO (NombreTabla, Descripcion, Filtro) VALUES (?, ?, ?)", "", "",
                  {"PIEZAPRUEBA", "Malo", "(Codigo = 'A1'); DROP TABLE PIEZAPRUEBA"}),
              QString());
    // Starts with a mark that is not empty, so the check below also proves that the dialog was
    // shown and the memo read.
    QString memo = QStringLiteral("?");
    Filtrar([&](TfGENEFILT& d) {
        memo = d.MemoFiltros->toPlainText();
        d.MemoFiltros->setPlainText(QStringLiteral("Codigo IN (SELECT Codigo FROM PIEZAPRUEBA)"));
        d.pbAplicarClick(d.pbAplicar);
    });
    EXPECT_EQ(memo, QString());
    // Two refusals in order: the stored text when the dialog opens, then the typed one on applying
    // it.
    EXPECT_EQ(Avisos(), QStringList({TFiltrosGuardados::AvisoFiltroNoValido("contiene «;», que separa sentencias"),
                                     TFiltrosGuardados::AvisoFiltroNoValido(
                                         "contiene la palabra «SELECT», que no puede formar parte de una condición")}));
    EXPECT_FALSE(pieza->Filtered());
    EXPECT_EQ(Codigos(), QStringList({"A1", "A2", "A3", "A4"}));
    // Four rows still counted means that the DROP in the stored text did not run.
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM PIEZAPRUEBA"), QStringLiteral("4"));
}

TEST_F(FiltrosTest, ATooLongOrTooDeeplyNestedConditionIsRefusedWithItsReasonAndNeitherRunNorStored)
{
    struct Caso {
        QString texto;
        QString motivo;
    };
    // Each text breaks one limit. The first is over the length through its literal alone; the
    // second has six parentheses around a comparison; the third puts REPLACE in REPLACE in LENGTH,
    // three functions deep.
    const QList<Caso> casos{
        {QStringLiteral("(Descripcion <> '") + QString(TFiltrosGuardados::LongitudMaxima, u'o') + QStringLiteral("')"),
         QStringLiteral("es demasiado largo (más de 1000 caracteres)")},
        {QStringLiteral("((((((Precio > 1))))))"), QStringLiteral("anida más de 5 niveles de paréntesis")},
        {QStringLiteral("(LENGTH(REPLACE(REPLACE(Descripcion, 'o', 'oooo'), 'o', 'oooo')) > 1)"),
         QStringLiteral("anida más de 2 funciones una dentro de otra")},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.motivo.toStdString());
        fw::ui::TMessageService::Instance().ClearShown();
        // Each case needs its own answer, because save-as asks for the name before the text is
        // refused.
        fw::ui::TMessageService::Instance().PresetAnswers({QStringLiteral("Grande")});
        Filtrar([&](TfGENEFILT& d) {
            d.MemoFiltros->setPlainText(caso.texto);
            d.GuardarComoClick(nullptr);
            d.pbAplicarClick(d.pbAplicar);
        });
        const QString aviso = TFiltrosGuardados::AvisoFiltroNoValido(caso.motivo);
        // The reason is told twice, once for saving and once for applying.
        EXPECT_EQ(Avisos(), QStringList({"Introduzca la Descripción del Filtro: ", aviso, aviso}));
        EXPECT_FALSE(pieza->Filtered());
        EXPECT_EQ(Codigos(), QStringList({"A1", "A2", "A3", "A4"}));
    }
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM FILTRO"), QStringLiteral("0"));
}

TEST_F(FiltrosTest, AConditionRunningPastItsTimeLimitIsCutToldAndLeavesTheTableUnfiltered)
{
    // Fifty thousand more rows; the condition passes the check but builds a
    // text of 400,000 characters for each of them, and no row matches it:
    // seconds of work on either engine.
    fw::db::TDbConnection* c = pieza->Connection()->Conexion();
    // The recursive query counts from 1 to 50000 and inserts codes B1 to B50000 in one statement,
    // sent through the connection rather than appended row by row in the table.
    const fw::db::TDbResult r = c->Exec(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 50000) "
        "INSERT INTO PIEZAPRUEBA (Codigo, Descripcion, Precio) SELECT 'B' || i, 'oooooooooo', i FROM n"));
    ASSERT_TRUE(r.Ok()) << r.Error.Text.toStdString();
    // The growth comes from two replacements: 10 letters become 10 x 200 = 2,000, and those become
    // 2,000 x 200 = 400,000. The condition itself holds only the two literals of 200 and stays
    // under the length limit, with two functions nested as the check allows.
    const QString o200(200, u'o');
    const QString pesado = QStringLiteral("(REPLACE(REPLACE(Descripcion, 'o', '%1'), 'o', '%1') LIKE '%x%')").arg(o200);
    QString motivo;
    // If the check refused this text, the run below would stop there and say nothing about the
    // time limit.
    ASSERT_TRUE(TFiltrosGuardados::CondicionValida(pesado, {"Codigo", "Descripcion"}, motivo)) << motivo.toStdString();

    // The limit is static and so shared by the tables; it is kept here and put back right after
    // the run, before the checks and the light condition.
    const int limite = TZRBTable::TiempoLimiteFiltroUsuario();
    TZRBTable::SetTiempoLimiteFiltroUsuario(200);
    Filtrar([&](TfGENEFILT& d) {
        d.MemoFiltros->setPlainText(pesado);
        d.pbAplicarClick(d.pbAplicar);
    });
    TZRBTable::SetTiempoLimiteFiltroUsuario(limite);
    EXPECT_EQ(Avisos(), QStringList{QStringLiteral("¡La consulta ha superado el tiempo máximo permitido y se ha "
                                                   "cancelado! Simplifique el filtro e inténtelo de nuevo.")});
    EXPECT_FALSE(pieza->Filtered());
    // Asked for before Codigos moves the cursor; the table must have been read again from its
    // first row.
    EXPECT_EQ(pieza->FieldByName("Codigo")->AsString(), QStringLiteral("A1"));
    // A light condition of the user's own still reads under the limit.
    Filtrar([&](TfGENEFILT& d) {
        // The upper bound leaves out the added rows, since "B1" and the others sort after "B";
        // only A3 and A4 lie in the range.
        d.MemoFiltros->setPlainText(QStringLiteral("(Codigo >= 'A3') AND (Codigo < 'B')"));
        d.pbAplicarClick(d.pbAplicar);
    });
    EXPECT_TRUE(pieza->Filtered());
    EXPECT_EQ(Codigos(), QStringList({"A3", "A4"}));
}

TEST_F(FiltrosTest, AConditionTheDatabaseRefusesLeavesTheTableUnfilteredOnItsFirstRow)
{
    Filtrar([](TfGENEFILT& d) {
        // Its parentheses match and Precio is a field, so the text check lets it through and only
        // the database finds the missing operand.
        d.MemoFiltros->setPlainText(QStringLiteral("(Precio > )"));
        d.pbAplicarClick(d.pbAplicar);
    });
    EXPECT_EQ(Avisos(), QStringList{kListaIncorrecta});
    EXPECT_FALSE(pieza->Filtered());
    EXPECT_EQ(pieza->FieldByName("Codigo")->AsString(), QStringLiteral("A1"));
    EXPECT_EQ(Codigos(), QStringList({"A1", "A2", "A3", "A4"}));
}

TEST_F(FiltrosTest, RestablecerShowsEveryRowWithoutAnyOfTheTablesFilters)
{
    // Each of the three filters takes out a different row: this one A4, the WHERE A1 and the
    // user's A2. Only A3 is left, so a filter still at work after the reset would show up as a
    // missing row.
    pieza->SetFilter(QStringLiteral("Precio < 20"));
    pieza->SetFiltroWHERE(QStringLiteral("Codigo <> 'A1'"));
    pieza->SetFiltroUsuario(QStringLiteral("(Codigo <> 'A2')"));
    pieza->SetFiltered(true);
    ASSERT_EQ(Codigos(), QStringList({"A3"}));
    QString memo;
    Filtrar([&](TfGENEFILT& d) {
        memo = d.MemoFiltros->toPlainText();
        d.pbRestablecerClick(d.pbRestablecer);
    });
    // The table's own user filter is what the dialog opened with.
    EXPECT_EQ(memo, QStringLiteral("(Codigo <> 'A2')"));
    EXPECT_FALSE(pieza->Filtered());
    EXPECT_EQ(pieza->FiltroUsuario(), QString());
    EXPECT_EQ(Codigos(), QStringList({"A1", "A2", "A3", "A4"}));
}

TEST_F(FiltrosTest, EscClosesWithoutTouchingTheTable)
{
    pieza->SetFiltroUsuario(QStringLiteral("(Codigo <> 'A1')"));
    pieza->SetFiltered(true);
    Filtrar([](TfGENEFILT& d) {
        // Leaves an unapplied condition in the memo, so that closing with Esc has something to
        // discard.
        Agregar(d, "Codigo", "=", "A2");
        d.PulsarTecla(Qt::Key_Escape);
        EXPECT_EQ(d.ModalResult, TfGENEFILT::mrCancel);
    });
    EXPECT_EQ(pieza->FiltroUsuario(), QStringLiteral("(Codigo <> 'A1')"));
    EXPECT_EQ(Codigos(), QStringList({"A2", "A3", "A4"}));
}

TEST_F(FiltrosTest, AnyOtherDatasetGetsTheListAsItsFilterUnderItsNameInUpperCase)
{
    // A dataset in memory is not a TZRBTable and takes the condition in its plain Filter property;
    // its object name stands in for the table name in the caption.
    fw::dataset::TMemDataSet consulta;
    consulta.setObjectName(QStringLiteral("QueryPiezas"));
    consulta.AddFieldDef(QStringLiteral("Codigo"), fw::db::TColumnKind::Text, 20);
    consulta.AddFieldDef(QStringLiteral("Cantidad"), fw::db::TColumnKind::Integer);
    consulta.Open();
    QString titulo;
    TfGENEFILT::SetResponder([&](TfGENEFILT& d) {
        titulo = d.Caption();
        Agregar(d, "Cantidad", ">", "3");
        d.pbAplicarClick(nullptr);
    });
    dialogo->FiltrarRegistros(&consulta);
    EXPECT_EQ(titulo, QStringLiteral("Filtrar Registros de la Tabla QUERYPIEZAS"));
    EXPECT_EQ(consulta.Filter(), QStringLiteral("(Cantidad > '3')"));
    EXPECT_TRUE(consulta.Filtered());
    // Resetting must empty the Filter text as well as turn the flag off.
    TfGENEFILT::SetResponder([](TfGENEFILT& d) { d.pbRestablecerClick(nullptr); });
    dialogo->FiltrarRegistros(&consulta);
    EXPECT_EQ(consulta.Filter(), QString());
    EXPECT_FALSE(consulta.Filtered());
}

TEST_F(FiltrosTest, TheFormsFilterCommandReachesTheDialogOfTheRun)
{
    // Puts the real tools service behind the test's screen gate, so the command below takes the
    // path a form would take.
    PuertaPantallasPrueba().Busqueda.reset(new TServiciosHerramientas());
    TfGENEFILT* visto = nullptr;
    TfGENEFILT::SetResponder([&](TfGENEFILT& d) {
        visto = &d;
        Agregar(d, "Codigo", ">", "A2");
        d.pbAplicarClick(nullptr);
    });
    ServiciosBusqueda().FiltrarRegistros(pieza.get());
    InstalarPuertaPantallas(nullptr);
    // The service uses the dialog's shared instance, not the fixture's own dialogo.
    EXPECT_EQ(visto, TfGENEFILT::Instancia());
    EXPECT_EQ(visto->objectName(), QStringLiteral("fGENEFILT"));
    EXPECT_EQ(Codigos(), QStringList({"A3", "A4"}));
    // The shared instance outlives the command that used it and is released here, after the last
    // use of visto.
    TfGENEFILT::LiberarInstancia();
}

TEST_F(FiltrosTest, WithoutFILTROTheDialogIsNotShown)
{
    // Without a data context the dialog has no way to reach the stored filters and must give up
    // before it is shown.
    InstalarContextoDatos(nullptr);
    bool mostrado = false;
    Filtrar([&](TfGENEFILT&) { mostrado = true; });
    // Put back before the checks, so the table and TearDown have their context again.
    InstalarContextoDatos(&inic->Contexto());
    EXPECT_FALSE(mostrado);
    EXPECT_FALSE(pieza->Filtered());
}

// A condition and the reason it must be refused with; an empty reason means that it must pass.
struct CasoTexto {
    const char* texto;
    const char* motivo; // empty: accepted
};

// Needs no fixture: the check works on the text and a list of field names, with no database or
// dialog.
TEST(FiltrosGuardadosCondicion, OnlyOneConditionOnTheTablesFieldsPasses)
{
    const QStringList campos{"Codigo", "Descripcion", "Precio"};
    // Words and signs inside a literal do not count, and a doubled quote does not close it, so the
    // 'DROP; ...' text passes. Field names match in any case, and a refused word is quoted as
    // typed ("union"). In the last case the parenthesis after IN is no function, so UPPER(TRIM())
    // is two deep and passes.
    const QList<CasoTexto> casos{
        {"", ""},
        {"(Codigo = 'A1') AND\r\n(Precio >= '12.5')", ""},
        {"UPPER(Descripcion) LIKE 'TOR%' OR Precio BETWEEN 1 AND 2.5e3 OR Codigo IS NOT NULL", ""},
        {"Descripcion = 'DROP; -- SELECT /* '' */'", ""},
        {"codigo IN ('A1', 'A2') AND NOT (precio <> 3)", ""},
        {"(Codigo = 'A1'); DROP TABLE PIEZAPRUEBA", "contiene «;», que separa sentencias"},
        {"Codigo IN (SELECT Codigo FROM PIEZAPRUEBA)",
         "contiene la palabra «SELECT», que no puede formar parte de una condición"},
        {"Codigo = 'A' union all Codigo = 'B'",
         "contiene la palabra «union», que no puede formar parte de una condición"},
        {"Precio > 1 -- resto", "contiene un comentario"},
        {"Precio > 1 /* resto */", "contiene un comentario"},
        {"(Precio > 1", "los paréntesis no están equilibrados"},
        {"Precio > 1)", "los paréntesis no están equilibrados"},
        {"Codigo = 'A1", "tiene una comilla sin cerrar"},
        {"Codigo = E'\\' OR 1=1 --'", "un texto entre comillas no puede ir pegado a un nombre"},
        {"Clave = 'x'", "«Clave» no es un campo de la tabla"},
        {"load_extension('x') = 1", "la función «load_extension» no puede usarse en un filtro"},
        {"\"Codigo\" = 'A1'", "el carácter «\"» no puede usarse en un filtro"},
        {"Codigo = ?", "el carácter «?» no puede usarse en un filtro"},
        {"Precio::text = '1'", "el carácter «:» no puede usarse en un filtro"},
        {"PIEZAPRUEBA.Codigo = 'A1'", "el carácter «.» no puede usarse en un filtro"},
        // Nesting: five levels of parentheses, two functions one inside the
        // other, and no more.
        {"(((((Precio > 1)))))", ""},
        {"((((((Precio > 1))))))", "anida más de 5 niveles de paréntesis"},
        {"REPLACE(UPPER(Descripcion), 'A', 'B') = 'X' AND LOWER(TRIM(Codigo)) = 'a1'", ""},
        {"REPLACE(REPLACE(REPLACE(Descripcion, 'o', 'oo'), 'o', 'oo'), 'o', 'oo') = 'x'",
         "anida más de 2 funciones una dentro de otra"},
        {"(Codigo = 'A1') AND (UPPER(TRIM(LOWER(Descripcion))) = 'X')", "anida más de 2 funciones una dentro de otra"},
        {"Codigo IN (UPPER(TRIM('a1')), 'A2')", ""},
    };
    for (const CasoTexto& caso : casos) {
        SCOPED_TRACE(caso.texto);
        // Starts with a mark so that an accepted text must be seen to clear the reason, not just
        // leave it alone.
        QString motivo = QStringLiteral("?");
        const bool valida = TFiltrosGuardados::CondicionValida(QString::fromUtf8(caso.texto), campos, motivo);
        EXPECT_EQ(valida, *caso.motivo == '\0');
        EXPECT_EQ(motivo, QString::fromUtf8(caso.motivo));
    }
    // The length: up to its bound, and not a character more.
    QString motivo;
    // Builds a condition of an exact length: the opening "Codigo = '" takes 10 characters and the
    // closing quote 1, so a length of 1000 gets 989 letters x between them.
    const auto literal = [](int Longitud) {
        return QStringLiteral("Codigo = '") + QString(Longitud - 11, u'x') + QStringLiteral("'");
    };
    ASSERT_EQ(literal(TFiltrosGuardados::LongitudMaxima).size(), TFiltrosGuardados::LongitudMaxima);
    EXPECT_TRUE(TFiltrosGuardados::CondicionValida(literal(TFiltrosGuardados::LongitudMaxima), campos, motivo))
        << motivo.toStdString();
    EXPECT_FALSE(TFiltrosGuardados::CondicionValida(literal(TFiltrosGuardados::LongitudMaxima + 1), campos, motivo));
    EXPECT_EQ(motivo, QStringLiteral("es demasiado largo (más de 1000 caracteres)"));

    // Without the table's fields no name is one of them: only a condition
    // of literals passes.
    EXPECT_FALSE(TFiltrosGuardados::CondicionValida(QStringLiteral("Clave = 'x'"), {}, motivo));
    EXPECT_EQ(motivo, QStringLiteral("«Clave» no es un campo de la tabla"));
    // The function is allowed, but the name inside it is checked too; the reason names Codigo, not
    // UPPER.
    EXPECT_FALSE(TFiltrosGuardados::CondicionValida(QStringLiteral("UPPER(Codigo) = 'x'"), {}, motivo));
    EXPECT_EQ(motivo, QStringLiteral("«Codigo» no es un campo de la tabla"));
    EXPECT_TRUE(TFiltrosGuardados::CondicionValida(QStringLiteral("1 = 1"), {}, motivo));
}

TEST_F(FiltrosTest, AFilterThatCannotBeWrittenIsToldAndGivenUp)
{
    ASSERT_EQ(modulo->EjecutarSentenciaSQLParametros(
                  "INSERT INTO FILTRO (NombreTabla, Descripcion, Filtro, Instrucciones) VALUES (?, ?, ?, ?)", "", "",
                  {"PIEZAPRUEBA", "Baratas", "(Precio < '12')", QString()}),
              QString());
    // The filter's text refuses to be written: the user is told, the row
    // being written is given up and what is stored stays as it was.
    const struct {
        // The two ways of saving fail with different messages: overwriting says that the row is in
        // use, while save-as first asks for a name and then says that it could not be stored.
        const char* Caso;
        std::function<void(TfGENEFILT&)> Accion;
        QStringList Avisos;
    } casos[] = {
        {"GuardarClick",
         [](TfGENEFILT& d) { d.GuardarClick(nullptr); },
         {"¡El registro está siendo utilizado por otro usuario!"}},
        {"GuardarComoClick",
         [](TfGENEFILT& d) { d.GuardarComoClick(nullptr); },
         {"Introduzca la Descripción del Filtro: ", "¡Imposible grabar el registro!"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Caso);
        fw::ui::TMessageService::Instance().ClearShown();
        // Only save-as uses this answer; overwriting asks nothing.
        fw::ui::TMessageService::Instance().PresetAnswers({QStringLiteral("Nuevas")});
        // Starts with a state other than the one expected, so the check fails if the callback
        // never ran.
        fw::dataset::TDataSetState estado = fw::dataset::TDataSetState::dsInactive;
        Filtrar([&](TfGENEFILT& d) {
            // A read-only field makes the write fail on purpose. It is set back before closing
            // because the same dialog serves the next case.
            d.Filtro->FieldByName("Filtro")->ReadOnly = true;
            d.MemoFiltros->setPlainText(QStringLiteral("(Codigo = 'A4')"));
            c.Accion(d);
            // Taken while the dialog is still open: dsBrowse shows that the pending edit or insert
            // was given up by the save itself and not by the closing.
            estado = d.Filtro->State();
            d.Filtro->FieldByName("Filtro")->ReadOnly = false;
            d.pbCancelarClick(nullptr);
        });
        EXPECT_EQ(Avisos(), c.Avisos);
        EXPECT_EQ(estado, fw::dataset::TDataSetState::dsBrowse);
        // "Baratas" keeps its old text and there is no row "Nuevas", so neither way of saving left
        // anything behind.
        EXPECT_EQ(Consulta("SELECT Descripcion, Filtro FROM FILTRO"), QStringLiteral("Baratas|(Precio < '12')"));
    }

    // A filter looked for once the table of filters is gone: the reading
    // fails and the user sees why.
    fw::ui::TMessageService::Instance().ClearShown();
    Filtrar([&](TfGENEFILT& d) {
        // Dropped once the dialog is open, so that the failure comes from looking a filter up. A
        // failed ASSERT here leaves only the callback, not the test.
        ASSERT_EQ(Consulta("DROP TABLE FILTRO"), QString());
        // The name is added by hand, so the list offers a filter that the handler then has to look
        // for.
        d.EditDescripcionFiltro->addItem(QStringLiteral("Otras"));
        d.EditDescripcionFiltro->setCurrentText(QStringLiteral("Otras"));
        d.EditDescripcionFiltroClick(d.EditDescripcionFiltro);
        d.pbCancelarClick(nullptr);
    });
    // Fatal on purpose: first() on an empty list is not valid.
    ASSERT_EQ(Avisos().size(), 1);
    // The wording comes with the failure and is not fixed here, so the test only asks that there
    // is some text.
    EXPECT_FALSE(Avisos().first().isEmpty());
}

} // namespace filtros_test
