// The equipment master as the user drives it: opened on "General",
// equipment created with their defaults, changed, refused with the entry
// kept, deleted; the closed lists checked at every save; the descriptions,
// supplier box, procedure and calibration alert of the record; the code
// lookups; the usage summary; the imports; the programs opened for the
// equipment under the menu's rights; the calibration history; the analysis
// groups and the photograph.
#include "tests/maintenance/MaestrosMantenimientoFixture.h"

#include "common/services/TfGENEINIC.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBTable.h"
#include "maintenance/TfCALIEQUI.h"
#include "maintenance/TfMANTAVER.h"
#include "maintenance/TfMANTPAOP.h"
#include "maintenance/TfMANTPAUS.h"
#include "common/dialogs/TfGENETEXT.h"
#include "common/web/NavegadorWeb.h"
#include "tools/ServiciosHerramientas.h"
#include "tools/TfGENEDOCE.h"
#include "platform/dataset/MemDataSet.h"
#include "platform/widgets/TDBComboBox.h"
#include "platform/widgets/TDBEdit.h"

#include <QAction>
#include <QDropEvent>
#include <QFile>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>

namespace tfCALIEQUITest {

using fw::dataset::TDataSetState;

// A program the equipment master opens, standing in for the real one: its
// table "Table1", its equipment edit and the handlers the master calls.
class TProgramaPruebaEquipo : public fw::ui::TForm {
    Q_OBJECT
public:
    // Sets the object name and builds the two children by hand. Nothing here derives from the real
    // programs, so the children's object names and the invokable methods are what a caller has to
    // find them by; a name changed here breaks the link without a compile error.
    explicit TProgramaPruebaEquipo(const QString& Nombre)
    {
        setObjectName(Nombre);
        Table1 = new fw::dataset::TMemDataSet(this);
        Table1->setObjectName(QStringLiteral("Table1"));
        // CodigoEquipo is the single column because the filter the test later expects on this
        // table names no other.
        Table1->AddFieldDef(QStringLiteral("CodigoEquipo"), fw::db::TColumnKind::Text, 30);
        Table1->Open();
        EditCodigoEquipo = new QLineEdit(this);
        EditCodigoEquipo->setObjectName(QStringLiteral("EditCodigoEquipo"));
    }
    fw::dataset::TMemDataSet* Table1 = nullptr;
    QLineEdit* EditCodigoEquipo = nullptr;
    // Calls in the order they arrive. The test compares the whole list, so a missing, repeated or
    // swapped call fails.
    QStringList Llamadas;
    // Notes the edit's text at the moment of the call, not just that it happened. "Exit:EQ'1"
    // therefore proves that the code was put in the edit before its exit handler ran.
    Q_INVOKABLE void EditCodigoEquipoExit(QObject*) { Llamadas << "Exit:" + EditCodigoEquipo->text(); }
    Q_INVOKABLE void pbPreseleccionDatosClick(QObject*) { Llamadas << QStringLiteral("Preseleccion"); }
};

// The calibration records, standing in for the real form: its table on
// CALIBRAC and its add.
class TRegistrosCalibracionPrueba : public fw::ui::TForm {
    Q_OBJECT
public:
    // Opens its table through the TfGENEINIC instance. Without one the constructor still finishes
    // but does not open the table, and Append or a check on a field would then have no open table
    // behind it.
    TRegistrosCalibracionPrueba()
    {
        setObjectName(QStringLiteral("fCALICALB"));
        Table1 = new TZRBTable(this);
        Table1->setObjectName(QStringLiteral("Table1"));
        Table1->SetDatabaseName(QStringLiteral("ZRBPDX"));
        Table1->SetTableName(QStringLiteral("CALIBRAC"));
        if (auto* servicios = TfGENEINIC::Instancia())
            servicios->AbrirTablasForm(this);
    }
    TZRBTable* Table1 = nullptr;
    Q_INVOKABLE void AgregarClick(QObject*) { Table1->Append(); }
};

// Shared steps of the equipment tests. Rows are normally written with Sql before the form opens,
// En then brings the form to one of them, and Campo, Usos or Consulta read the result from the
// form's datasets or back from the database.
class TfCALIEQUITest : public MaestrosMantenimientoTest {
protected:
    // Returns null when the form could not be opened, so each caller asserts the pointer before
    // using it. The refresh is pressed just as the user would press it.
    TfCALIEQUI* AbrirEquipos()
    {
        auto* form = Abrir<TfCALIEQUI>("TfCALIEQUI", "fCALIEQUI");
        if (form)
            form->pbRefrescar->click();
        return form;
    }
    // Writes the row straight into the table, so the defaults of a record added on the form do not
    // apply. "Interno" and "Interna" pass the closed list check at save, which lets a test change
    // and save such a record without touching them.
    void Equipo(const QString& Codigo, const QString& Descripcion)
    {
        Sql("INSERT INTO EQUIPO (CodigoEquipo, Descripcion, TipoMantenimiento, TipoCalibracion) VALUES (?, ?, ?, ?)",
            {Codigo, Descripcion, "Interno", "Interna"});
    }
    // Brings the master to one equipment. It refreshes first because rows may have been written
    // with Sql since the table was read. The assertion inside returns from En only; a test that
    // must stop when the code is not found has to wrap the call in ASSERT_NO_FATAL_FAILURE.
    static void En(TfCALIEQUI* Form, const QString& Codigo)
    {
        Form->Table1->Refresh();
        ASSERT_TRUE(Form->Table1->FindKey({Codigo}));
    }
    static QString Campo(fw::dataset::TDataSet* Tabla, const char* Nombre)
    {
        return Tabla->FieldByName(QLatin1String(Nombre))->AsString();
    }
    // The usage summary as the grid shows it: unit and the four uses.
    static QStringList Usos(TfCALIEQUI* Form)
    {
        // Builds one string per row from the display text, so number format and blanks count. Five
        // columns give four bars: a unit with no use at all reads "Horas||||". The callback
        // returns true to go on to the next row.
        QStringList r;
        Form->TemporalUso->RecorrerFilas([&] {
            QStringList fila;
            for (const char* c : {"UnidadMedida", "UsoMantenimiento", "UsoProduccion", "UsoFabricacion", "UsoTotal"})
                fila << Form->TemporalUso->FieldByName(QLatin1String(c))->DisplayText();
            r << fila.join(u'|');
            return true;
        });
        return r;
    }
};

// Checks what the rest of the form relies on by name or position: the page order, the hints and
// the handlers, with no record needed.
TEST_F(TfCALIEQUITest, TheMasterOpensOnGeneralWithItsPagesButtonsAndHandlers)
{
    auto* form = AbrirEquipos();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->Caption(), "Maestro de Equipos");
    EXPECT_TRUE(form->EsHijoMDI());
    EXPECT_EQ(form->Table1->TableName(), "EQUIPO");
    QStringList paginas;
    for (int i = 0; i < form->PageControl1->count(); ++i)
        paginas << form->PageControl1->tabText(i);
    // The whole list is compared, so a page added, renamed or moved fails here as well.
    EXPECT_EQ(paginas, (QStringList{"General", "Datos de Uso", "Datos Mantenimiento", "Datos Calibración",
                                    "Registros Calibración"}));
    EXPECT_EQ(form->PageControl1->currentWidget(), form->TabGeneral);
    const struct {
        QToolButton* Boton;
        const char* Pista;
    } botones[] = {
        {form->pbAccederA_PlanMantenimiento, "Acceso al Plan de Mantenimiento Preventivo del Equipo"},
        {form->pbAccederA2_PartesOperaciones, "Acceso a los Partes de Operaciones de Mantenimiento"},
        {form->pbAccederA3_PartesUso, "Acceso a los Partes de Uso de Equipos"},
        {form->pbAccederA4_AvisoAveria, "Acceso al Aviso de Avería"},
        {form->pbImportar_Proceso, "Importar datos de Centros de Proceso"},
        {form->pbImportar2_Utillaje, "Importar Datos de Utillajes"},
        {form->pbImprimir, "Imprimir la ficha de vida del equipo"},
        {form->pbImprimir2_Etiqueta, "Imprimir Etiquetas de Equipos"},
    };
    // The hints hold accented letters, so the literals are decoded as UTF-8 before they are
    // compared.
    for (const auto& b : botones)
        EXPECT_EQ(b.Boton->toolTip(), QString::fromUtf8(b.Pista));
    // These are looked up by text. Renaming a handler still compiles and shows only here, with its
    // name in the failure.
    for (const char* h : {"pbAccederA_PlanMantenimientoClick",
                          "pbAccederA2_PartesOperacionesClick",
                          "pbAccederA3_PartesUsoClick",
                          "pbAccederA4_AvisoAveriaClick",
                          "pbImportar_ProcesoClick",
                          "pbImportar2_UtillajeClick",
                          "pbImprimirClick",
                          "pbImprimir2_EtiquetaClick",
                          "IntroducirunNuevoRegistrodeCalibracin1Click",
                          "AccederalRegistrodeCalibracinAsociado1Click",
                          "GridCalibracionDblClick",
                          "Examinar1Click",
                          "BorrarlaImgen1Click",
                          "DBGridGADblClick",
                          "SeleccionMultipleDeGAClick",
                          "CopiarGAsAOtrosRegistrosClick",
                          "EliminarGAsEnRegistrosClick",
                          "GATablasCalcFields",
                          "GATablasNewRecord",
                          "TemporalUsoCalcFields",
                          "PageControl1Change",
                          "FormDestroy"})
        EXPECT_TRUE(fw::ui::ExisteMetodo(form, QLatin1String(h))) << h;
    // The usage summary has its own table in the general database.
    EXPECT_TRUE(form->TemporalUso->TableName().startsWith("GENERAL.TEMP"))
        << form->TemporalUso->TableName().toStdString();
    EXPECT_TRUE(form->TemporalUso->Active());
}

// Takes one equipment through its whole life on the form. Each part starts from what the last one
// left: the change needs the saved record, the refused duplicate needs its code, and the deletion
// needs it to be the only row.
TEST_F(TfCALIEQUITest, AnEquipmentIsCreatedWithItsDefaultsChangedRefusedWithItsEntryAndDeleted)
{
    auto* form = AbrirEquipos();
    ASSERT_TRUE(form);
    // A new equipment starts on "General", whatever page was open.
    form->PageControl1->setCurrentWidget(form->TabDatosCalibracion);
    Tecla(form, Qt::Key_F5);
    ASSERT_EQ(form->Table1->State(), TDataSetState::dsInsert);
    EXPECT_EQ(form->PageControl1->currentWidget(), form->TabGeneral);
    // Calibration starts as "Interna" but maintenance as "Externo". The two defaults differ, and
    // both must be in their closed lists for the save below to pass.
    EXPECT_EQ(Campo(form->Table1, "TipoCalibracion"), "Interna");
    EXPECT_EQ(Campo(form->Table1, "TipoMantenimiento"), "Externo");
    EXPECT_EQ(Campo(form->Table1, "FechaProxCalBloqueada"), "NO");
    Teclear(form->EditCodigoEquipo, QStringLiteral("PRENSA1"));
    Teclear(form->EditDescripcion, QStringLiteral("Prensa hidráulica"));
    Teclear(form->EditMarca, QStringLiteral("Loire"));
    form->pbConforme->click();
    // Lets queued events run, so the state and the table are read after the save has settled.
    Procesar();
    EXPECT_TRUE(Mostrados().isEmpty()) << Todos().toStdString();
    // Consulta joins the columns of a row with a bar and the rows with a line break, so one string
    // checks the whole result. The three values after the brand were not typed and come from the
    // defaults.
    EXPECT_EQ(Consulta("SELECT Descripcion, Marca, TipoMantenimiento, TipoCalibracion, FechaProxCalBloqueada "
                       "FROM EQUIPO WHERE CodigoEquipo = ?",
                       {"PRENSA1"}),
              "Prensa hidráulica|Loire|Externo|Interna|NO");
    EXPECT_EQ(form->Table1->State(), TDataSetState::dsBrowse);

    // Changed.
    Teclear(form->EditUbicacion, QStringLiteral("Nave 2"));
    // Typing alone moves the record from browse to edit; no edit button is pressed.
    EXPECT_EQ(form->Table1->State(), TDataSetState::dsEdit);
    form->pbConforme->click();
    Procesar();
    EXPECT_EQ(Consulta("SELECT Ubicacion FROM EQUIPO WHERE CodigoEquipo = ?", {"PRENSA1"}), "Nave 2");

    // The same code again: the reason is told and the entry stays.
    Tecla(form, Qt::Key_F5);
    // Typed in lower case against the stored "PRENSA1": the two count as the same code, so the
    // save must be refused. The edit afterwards still shows "prensa1", as it was typed.
    Teclear(form->EditCodigoEquipo, QStringLiteral("prensa1"));
    Teclear(form->EditDescripcion, QStringLiteral("Otra prensa"));
    Limpiar();
    form->pbConforme->click();
    Procesar();
    EXPECT_EQ(Mostrados(), QStringList{"A:¡No es posible grabar el registro!. Motivo: ¡Ya existe el registro!"});
    ASSERT_EQ(form->Table1->State(), TDataSetState::dsInsert);
    EXPECT_EQ(form->EditCodigoEquipo->text(), "prensa1");
    EXPECT_EQ(form->EditDescripcion->text(), "Otra prensa");
    // Leaves the refused insert, so that En below starts from a table with no entry pending.
    Tecla(form, Qt::Key_Escape);

    // Deleted after the question.
    En(form, "PRENSA1");
    Limpiar();
    // Answers are queued before the key that raises the question. With "NO" the row must still be
    // there, which is why the count is read before the second try.
    Responder({"NO"});
    Tecla(form, Qt::Key_F6);
    // The letter before each message tells its kind: "C:" goes with questions, "A:" with refusals
    // and "I:" with notices. The text has to match in full.
    EXPECT_EQ(Mostrados(), QStringList{"C:¿ Está seguro de querer eliminar el registro ?"});
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM EQUIPO"), "1");
    Responder({"SI"});
    Tecla(form, Qt::Key_F6);
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM EQUIPO"), "0");
}

// Guards against a new record without a code falling back onto the saved one. PRENSA1 is on screen
// when the new record starts, so anything typed into the wrong record would show in its row.
TEST_F(TfCALIEQUITest, ANewEquipmentLeftWithoutItsCodeIsKeptAndNothingTypedLandsOnAnother)
{
    Equipo("PRENSA1", "Prensa hidráulica");
    auto* form = AbrirEquipos();
    ASSERT_TRUE(form);
    ASSERT_NO_FATAL_FAILURE(En(form, "PRENSA1"));
    // "Agregar" on a saved record, the code left empty, a click on
    // "Descripción": the code is asked for and the new record stays.
    form->pbAgregar->click();
    Procesar();
    ASSERT_EQ(form->Table1->State(), TDataSetState::dsInsert);
    // The cursor has to start in the code edit, because the check below is set off by leaving it.
    ASSERT_EQ(form->ActiveControl(), form->EditCodigoEquipo);
    Limpiar();
    // Moving the focus stands for the click. Leaving the empty code raises the message, and the
    // cursor is then back in the code edit with the insert still open.
    form->EditDescripcion->setFocus();
    Procesar();
    EXPECT_EQ(Mostrados(), QStringList{"A:¡No es posible crear registros con el código en blanco!"});
    EXPECT_EQ(form->Table1->State(), TDataSetState::dsInsert);
    EXPECT_EQ(form->ActiveControl(), form->EditCodigoEquipo);
    // Typed in the description anyway and accepted: refused, the entry
    // stays on screen, the saved record is untouched.
    Teclear(form->EditDescripcion, QStringLiteral("Sobrescrita"));
    EXPECT_EQ(form->Table1->State(), TDataSetState::dsInsert);
    Limpiar();
    form->pbConforme->click();
    Procesar();
    EXPECT_EQ(Mostrados(), QStringList{"A:¡No es posible crear registros con el código en blanco!"});
    EXPECT_EQ(form->Table1->State(), TDataSetState::dsInsert);
    EXPECT_EQ(form->EditDescripcion->text(), "Sobrescrita");
    EXPECT_EQ(form->ActiveControl(), form->EditCodigoEquipo);
    // There is no WHERE on purpose: the single row proves both that PRENSA1 was not overwritten
    // and that no record without a code got in.
    EXPECT_EQ(Consulta("SELECT CodigoEquipo, Descripcion FROM EQUIPO"), "PRENSA1|Prensa hidráulica");
    // With its code it is saved as a record of its own.
    Teclear(form->EditCodigoEquipo, QStringLiteral("TORNO1"));
    Limpiar();
    form->pbConforme->click();
    Procesar();
    EXPECT_TRUE(Mostrados().isEmpty()) << Todos().toStdString();
    // "Sobrescrita" was typed before the refused save and is not typed again, so finding it under
    // TORNO1 shows that the refusal lost nothing of the entry.
    EXPECT_EQ(Consulta("SELECT CodigoEquipo, Descripcion FROM EQUIPO ORDER BY CodigoEquipo"),
              "PRENSA1|Prensa hidráulica\r\nTORNO1|Sobrescrita");
}

// The wrong value sits in a control the test does not visit before the first save. A check made
// only on leaving the control would let it through; this one has to run at the save itself.
TEST_F(TfCALIEQUITest, EveryClosedListIsCheckedAtSaveWhicheverControlWasLeft)
{
    // "Propio" is not in the list, so it goes in with Sql, past the form's own check, as a value
    // stored earlier would be.
    Sql("INSERT INTO EQUIPO (CodigoEquipo, Descripcion, TipoMantenimiento, TipoCalibracion) VALUES (?, ?, ?, ?)",
        {"VIEJO", "Equipo antiguo", "Propio", "Interna"});
    auto* form = AbrirEquipos();
    ASSERT_TRUE(form);
    En(form, "VIEJO");
    // The leading space matters: the text is added after what the edit holds, giving "Equipo
    // antiguo revisado" at the end of the test.
    Teclear(form->EditDescripcion, QStringLiteral(" revisado"));
    Limpiar();
    form->pbConforme->click();
    Procesar();
    EXPECT_EQ(Mostrados(), QStringList{"A:¡El valor \"Propio\" del campo \"Tipo Mantenimiento\" no es correcto!"});
    ASSERT_EQ(form->Table1->State(), TDataSetState::dsEdit);
    // The valid change to the description must not be stored either. The save is refused whole,
    // and the record stays in edit for the user to correct.
    EXPECT_EQ(Consulta("SELECT Descripcion FROM EQUIPO WHERE CodigoEquipo = ?", {"VIEJO"}), "Equipo antiguo");
    // The user picks an item of the list.
    const int item = form->EditTipoMantenimiento->findText(QStringLiteral("Interno/Externo"));
    // Changing the index from code does not emit activated in Qt, which is kept for the user's own
    // choice. The signal is therefore emitted by hand on the next line so that the form sees the
    // item as picked.
    form->EditTipoMantenimiento->setCurrentIndex(item);
    emit form->EditTipoMantenimiento->activated(item);
    Limpiar();
    form->pbConforme->click();
    Procesar();
    EXPECT_TRUE(Mostrados().isEmpty()) << Todos().toStdString();
    EXPECT_EQ(Consulta("SELECT Descripcion, TipoMantenimiento FROM EQUIPO WHERE CodigoEquipo = ?", {"VIEJO"}),
              "Equipo antiguo revisado|Interno/Externo");
}

// Compares a record whose codes all exist in their masters with one whose codes do not.
TEST_F(TfCALIEQUITest, TheRecordShowsTheDescriptionsTheSupplierBoxAndItsFirstGroup)
{
    Sql("INSERT INTO PROVEEDR (Codigo, Nombre, Direccion, CodigoPostal, Poblacion, Provincia, Telefono, "
        "PersonaContacto) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
        {3, "Suministros Ebro", "Av. Cataluña 12", "50014", "Zaragoza", "Zaragoza", "976 000 111", "Marta"});
    Sql("INSERT INTO PROCESO (Codigo, Descripcion) VALUES (?, ?)", {"CP1", "Corte por láser"});
    Sql("INSERT INTO GCNTROL (Codigo, Descripcion) VALUES (?, ?)", {"G-05", "Gama de presión"});
    Sql("INSERT INTO GRANTAB (NombreTabla, ClaveTabla, GrupoAnalisis) VALUES (?, ?, ?)", {"EQUIPO", "LASER", "ZONA"});
    // AREA goes in after ZONA and is still the one expected in GrupoAnalisis1, so the first group
    // is the first by code and not the first stored.
    Sql("INSERT INTO GRANTAB (NombreTabla, ClaveTabla, GrupoAnalisis) VALUES (?, ?, ?)", {"EQUIPO", "LASER", "AREA"});
    Sql("INSERT INTO EQUIPO (CodigoEquipo, Descripcion, CodigoProveedor, CodigoProceso, CodigoGama) "
        "VALUES (?, ?, ?, ?, ?)",
        {"LASER", "Láser", 3, "CP1", "G-05"});
    // Supplier 9 and process NOHAY have no row in their masters. The record must show blanks for
    // them, neither failing nor refusing to display.
    Sql("INSERT INTO EQUIPO (CodigoEquipo, Descripcion, CodigoProveedor, CodigoProceso) VALUES (?, ?, ?, ?)",
        {"SUELTO", "Sin datos", 9, "NOHAY"});
    auto* form = AbrirEquipos();
    ASSERT_TRUE(form);
    En(form, "LASER");
    EXPECT_EQ(Campo(form->Table1, "DescripcionProceso"), "Corte por láser");
    EXPECT_EQ(Campo(form->Table1, "DescripcionGama"), "Gama de presión");
    EXPECT_EQ(Campo(form->Table1, "GrupoAnalisis1"), "AREA");
    // The expected box puts each part on its own line, except that postal code and town share one,
    // joined by " - ". The province keeps its own line even when it equals the town.
    EXPECT_EQ(form->MemoProveedor->toPlainText(),
              "Suministros Ebro\nAv. Cataluña 12\n50014 - Zaragoza\nZaragoza\nTeléfono: 976 000 111\n"
              "P.Contacto: Marta");
    // Visited after LASER so that any text left over from the previous record would show up here.
    En(form, "SUELTO");
    EXPECT_TRUE(Campo(form->Table1, "DescripcionProceso").isEmpty());
    EXPECT_TRUE(Campo(form->Table1, "GrupoAnalisis1").isEmpty());
    EXPECT_TRUE(form->MemoProveedor->toPlainText().isEmpty());
}

// The alert is on when the next date minus the warning days is today or earlier. For EN15, 30 June
// less 15 days is 15 June, which is today: "SI". For EN16, 1 July less 15 days is 16 June, one day
// too far: "NO". A past date stays on, and no date at all gives "NO" whatever the days.
TEST_F(TfCALIEQUITest, TheCalibrationAlertStartsTheWarningDaysBeforeTheNextDate)
{
    // Today is 15 June 2026.
    const struct {
        const char* Codigo;
        QDateTime Proxima;
        int Antelacion;
        const char* Alerta;
    } casos[] = {
        {"SINFECHA", QDateTime(), 15, "NO"}, {"HOY", F(2026, 6, 15), 0, "SI"},  {"MANANA", F(2026, 6, 16), 0, "NO"},
        {"EN15", F(2026, 6, 30), 15, "SI"},  {"EN16", F(2026, 7, 1), 15, "NO"}, {"PASADA", F(2026, 1, 10), 0, "SI"},
    };
    // An invalid date is sent as an empty QVariant so that the column is stored as null, which is
    // the case SINFECHA stands for.
    for (const auto& c : casos)
        Sql("INSERT INTO EQUIPO (CodigoEquipo, FechaProximaCalibracion, DiasAntelacion) VALUES (?, ?, ?)",
            {QLatin1String(c.Codigo), c.Proxima.isValid() ? QVariant(c.Proxima) : QVariant(), c.Antelacion});
    auto* form = AbrirEquipos();
    ASSERT_TRUE(form);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Codigo);
        En(form, QLatin1String(c.Codigo));
        EXPECT_EQ(Campo(form->Table1, "EnAlerta"), QLatin1String(c.Alerta));
        EXPECT_EQ(form->ShapeAlerta->toolTip(), QLatin1String(c.Alerta));
    }
    En(form, "HOY");
    // The colours are only compared with each other. Either can be changed as long as on and off
    // stay different.
    const QColor enAlerta = form->ShapeAlerta->palette().color(QPalette::Window);
    En(form, "MANANA");
    EXPECT_NE(form->ShapeAlerta->palette().color(QPalette::Window), enAlerta);
}

// Runs the four lookups on the same record, two by key and two by mouse, and saves once at the end
// so that all four codes must reach the same row.
TEST_F(TfCALIEQUITest, CodesAreLookedUpByF2OrDoubleClickWithTheRecordInEdit)
{
    Equipo("TORNO", "Torno CNC");
    auto* form = AbrirEquipos();
    ASSERT_TRUE(form);
    En(form, "TORNO");
    const struct {
        QWidget* Control;
        const char* Tabla;
        const char* Campo;
        const char* Codigo;
        bool DobleClic;
    } casos[] = {
        {form->EditCodigoProveedor, "PROVEEDR", "CodigoProveedor", "12", false},
        {form->EditCodigoProceso, "PROCESO", "CodigoProceso", "CP9", true},
        {form->EditCodigoGama, "GCNTROL", "CodigoGama", "G-01", false},
        {form->EditCodigoMetodoCalibracion, "METOCALI", "CodigoMetodoCalibracion", "MC-7", true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Tabla);
        // Cleared on each round because the list grows with every search and is compared whole.
        tablasBuscadas.clear();
        respuestasBusqueda = {{QLatin1String(c.Codigo)}};
        // F2 is sent to the form, not to the edit, so the focus decides which lookup opens.
        c.Control->setFocus();
        Procesar();
        if (c.DobleClic)
            QTest::mouseDClick(c.Control, Qt::LeftButton);
        else
            Tecla(form, Qt::Key_F2);
        EXPECT_EQ(tablasBuscadas, QStringList{QLatin1String(c.Tabla)});
        // The first lookup is the one that takes the record from browse to edit. The others find
        // it there already, since nothing is saved between rounds.
        EXPECT_EQ(form->Table1->State(), TDataSetState::dsEdit);
        EXPECT_EQ(Campo(form->Table1, c.Campo), QLatin1String(c.Codigo));
    }
    // A field without a lookup asks nothing.
    tablasBuscadas.clear();
    form->EditMarca->setFocus();
    Tecla(form, Qt::Key_F2);
    EXPECT_TRUE(tablasBuscadas.isEmpty());
    form->pbConforme->click();
    Procesar();
    // This test adds no rows to the four masters, so the save takes the codes as the search gave
    // them.
    EXPECT_EQ(Consulta("SELECT CodigoProveedor, CodigoProceso, CodigoGama, CodigoMetodoCalibracion FROM EQUIPO"),
              "12|CP9|G-01|MC-7");
}

// The rows add up as follows. Horas: 40 from PMUSOEQ, 8 from PARTE and 2,5 from PARTEF, total
// 50,5. Km: 1200 plus 300,5 gives 1.500,5, all maintenance. Piezas: the 100 made in PARTEF. Horas
// and Piezas are listed even when empty, Km only where it was used.
TEST_F(TfCALIEQUITest, TheUsageSummaryShowsHoursAndPiecesAlwaysAndEveryOtherUnitUsed)
{
    Sql("INSERT INTO EQUIPO (CodigoEquipo, Descripcion, FechaAlta, CodigoProceso) VALUES (?, ?, ?, ?)",
        {"CAMION", "Camión", F(2026, 1, 5), "CP2"});
    Equipo("NUEVO", "Sin uso");
    Sql("INSERT INTO PMUSOEQ (NumeroParte, Fecha, CodigoEquipo, Cantidad, UnidadMedida) VALUES (?, ?, ?, ?, ?)",
        {1, F(2026, 3, 1), "CAMION", 1200, "Km"});
    Sql("INSERT INTO PMUSOEQ (NumeroParte, Fecha, CodigoEquipo, Cantidad, UnidadMedida) VALUES (?, ?, ?, ?, ?)",
        {2, F(2026, 6, 15), "CAMION", 300.5, "Km"});
    Sql("INSERT INTO PMUSOEQ (NumeroParte, Fecha, CodigoEquipo, Cantidad, UnidadMedida) VALUES (?, ?, ?, ?, ?)",
        {3, F(2026, 5, 20), "CAMION", 40, "Horas"});
    // PARTE and PARTEF carry a process and no equipment. These rows count for CAMION only because
    // its CodigoProceso is CP2 as well; without that link production and manufacture would be
    // blank.
    Sql("INSERT INTO PARTE (NumeroParte, CodigoProceso, Fecha, Hora, TiempoEjecucion) VALUES (?, ?, ?, '08:00:00', ?)",
        {1, "CP2", F(2026, 4, 2), 8});
    Sql("INSERT INTO PARTEF (NumeroParte, CodigoProceso, Fecha, Tiempo, CantidadRealizada) VALUES (?, ?, ?, ?, ?)",
        {1, "CP2", F(2026, 4, 3), 2.5, 100});
    auto* form = AbrirEquipos();
    ASSERT_TRUE(form);
    En(form, "NUEVO");
    form->PageControl1->setCurrentWidget(form->TabDatosUso);
    Procesar();
    // An unused equipment shows blanks and not zeros, in the four uses and in the total.
    EXPECT_EQ(Usos(form), (QStringList{"Horas||||", "Piezas||||"}));
    EXPECT_TRUE(form->EditPrimerUso->text().isEmpty());
    EXPECT_TRUE(form->EditUltimoUso->text().isEmpty());

    // Moving to another equipment refreshes the page it is on.
    En(form, "CAMION");
    EXPECT_EQ(Usos(form), (QStringList{"Horas|40|8|2,5|50,5", "Km|1.500,5|||1.500,5", "Piezas|||100|100"}))
        << Usos(form).join(u'\n').toStdString();
    // This is the FechaAlta of the equipment, although the earliest use stored is of 1 March. The
    // last use below is the date of the latest usage report.
    EXPECT_EQ(form->EditPrimerUso->text(), "05/01/2026");
    EXPECT_EQ(form->EditUltimoUso->text(), "15/06/2026");
}

// P1 is both an equipment and a process, with different descriptions, so an import that overwrote
// instead of skipping would change its row.
TEST_F(TfCALIEQUITest, ImportsAddOnlyTheCodesThatAreNoEquipmentYet)
{
    Equipo("P1", "Equipo ya existente");
    Sql("INSERT INTO PROCESO (Codigo, Descripcion) VALUES (?, ?)", {"P1", "Centro uno"});
    Sql("INSERT INTO PROCESO (Codigo, Descripcion) VALUES (?, ?)", {"P2", "Centro dos"});
    Sql("INSERT INTO UTILLAJE (Codigo, Descripcion) VALUES (?, ?)", {"MOLDE-4", "Molde de inyección"});
    auto* form = AbrirEquipos();
    ASSERT_TRUE(form);
    En(form, "P1");

    Responder({"NO"});
    form->pbImportar_Proceso->click();
    EXPECT_EQ(Mostrados(), QStringList{"C:¿Desea importar datos del Maestro de Centros de Proceso?"});
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM EQUIPO"), "1");
    // Done twice because importing again must add nothing: the second round finds P2 already there
    // and has to leave the same two rows.
    for (int vez = 0; vez < 2; ++vez) {
        Responder({"SI"});
        form->pbImportar_Proceso->click();
        Procesar();
        // P1 ends in a bare bar because its CodigoProceso stays empty: the import does not
        // complete equipment that already exists. P2, being new, gets its own code as its process.
        EXPECT_EQ(Consulta("SELECT CodigoEquipo, Descripcion, CodigoProceso FROM EQUIPO ORDER BY CodigoEquipo"),
                  "P1|Equipo ya existente|\r\nP2|Centro dos|P2");
        // The master stands again on the equipment it was on.
        EXPECT_EQ(Campo(form->Table1, "CodigoEquipo"), "P1");
    }
    // The loop above left its questions in the list, and the check below expects the tooling
    // question alone.
    Limpiar();
    Responder({"SI"});
    form->pbImportar2_Utillaje->click();
    Procesar();
    EXPECT_EQ(Mostrados(), QStringList{"C:¿Desea importar datos del Maestro de Utillajes?"});
    EXPECT_EQ(Consulta("SELECT Descripcion FROM EQUIPO WHERE CodigoEquipo = ?", {"MOLDE-4"}), "Molde de inyección");
    // P1, P2 and MOLDE-4.
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM EQUIPO"), "3");
}

// Follows the equipment code into each program it opens. The quote in EQ'1 is there to show where
// the code goes into a filter, which needs it doubled, and where it is handed over as it is.
TEST_F(TfCALIEQUITest, TheButtonsOpenTheEquipmentsProgramsUnderTheMenusRights)
{
    Equipo("EQ'1", "Compresor");
    QList<TProgramaPruebaEquipo*> abiertos;
    for (const char* clase : {"TfMANTPMAN", "TfMANTPAOP", "TfMANTPAUS", "TfMANTAVER"}) {
        // "TfMANTPMAN" without its first two letters and with "f" in front gives "fMANTPMAN", the
        // object name the window is later checked by.
        const QString nombre = QStringLiteral("f") + QLatin1String(clase).mid(2);
        // The name is captured by value because it belongs to one turn of the loop, while the
        // lambda runs only when a button opens the program. The list is captured by reference so
        // that the test sees each form as it is made.
        TModuloDatos::RegistrarClaseFormulario(QLatin1String(clase), [nombre, &abiertos] {
            abiertos << new TProgramaPruebaEquipo(nombre);
            return abiertos.last();
        });
    }
    // These are static and keep their value from one test to the next. Emptied here, a code found
    // in them later can only have been set by this test.
    TfMANTPAOP::CodigoEquipoPorDefecto.clear();
    TfMANTPAUS::CodigoEquipoPorDefecto.clear();
    TfMANTAVER::CodigoEquipoPorDefecto.clear();
    auto* form = AbrirEquipos();
    ASSERT_TRUE(form);
    En(form, "EQ'1");

    // The plan is asked for the equipment as its user would.
    form->pbAccederA_PlanMantenimiento->click();
    Procesar();
    ASSERT_EQ(abiertos.size(), 1);
    EXPECT_EQ(abiertos.last()->objectName(), "fMANTPMAN");
    // The order matters: the code is entered and left first, and only then is the preselection
    // asked for.
    EXPECT_EQ(abiertos.last()->Llamadas, (QStringList{"Exit:EQ'1", "Preseleccion"}));

    // The reports and notices show and make only this equipment's rows.
    const struct {
        QToolButton* Boton;
        const char* Nombre;
        QString* PorDefecto;
    } filtrados[] = {{form->pbAccederA2_PartesOperaciones, "fMANTPAOP", &TfMANTPAOP::CodigoEquipoPorDefecto},
                     {form->pbAccederA3_PartesUso, "fMANTPAUS", &TfMANTPAUS::CodigoEquipoPorDefecto},
                     {form->pbAccederA4_AvisoAveria, "fMANTAVER", &TfMANTAVER::CodigoEquipoPorDefecto}};
    for (const auto& f : filtrados) {
        SCOPED_TRACE(f.Nombre);
        f.Boton->click();
        Procesar();
        TProgramaPruebaEquipo* abierto = abiertos.last();
        EXPECT_EQ(abierto->objectName(), QLatin1String(f.Nombre));
        // Inside the quoted value the quote of the code is doubled, EQ'1 becoming 'EQ''1'.
        // Undoubled, the text would end after EQ and the filter would not parse.
        EXPECT_EQ(abierto->Table1->Filter(), "CodigoEquipo = 'EQ''1'");
        EXPECT_TRUE(abierto->Table1->Filtered());
        // The default is a plain value and not part of an expression, so here the code keeps its
        // single quote.
        EXPECT_EQ(*f.PorDefecto, "EQ'1");
    }
    EXPECT_TRUE(Mostrados().isEmpty()) << Todos().toStdString();

    // A program the user may not open opens neither from here.
    abiertos.clear();
    Denegar(TfCALIEQUI::TituloPartesUso());
    // The windows opened above would still be found by Ventana and hide a failure. Closing them
    // takes the master along too, so the form has to be opened again and the old pointer not used
    // any more.
    area->closeAllSubWindows();
    Procesar();
    form = AbrirEquipos();
    ASSERT_TRUE(form);
    Limpiar();
    form->pbAccederA3_PartesUso->click();
    Procesar();
    EXPECT_EQ(Mostrados(), QStringList{"I:Vd. no tiene acceso al programa Introducción de Partes de Uso (Equipos)"});
    EXPECT_TRUE(abiertos.isEmpty());
    EXPECT_FALSE(Ventana("fMANTPAUS"));

    // The printed life record and label are not built yet: the user is told.
    const struct {
        QToolButton* Boton;
        const char* Titulo;
    } listados[] = {{form->pbImprimir, "Listado de Ficha de Vida del Equipo"},
                    {form->pbImprimir2_Etiqueta, "Listado de Etiquetas de Equipos"}};
    for (const auto& l : listados) {
        Limpiar();
        l.Boton->click();
        EXPECT_EQ(Mostrados(), QStringList{QStringLiteral("I:La opción «") + QString::fromUtf8(l.Titulo)
                                           + QStringLiteral("» no está disponible todavía.")});
    }
}

// Record 1 is dated 2 May and record 2 on 9 January, so the order by date, "2", "1", is the
// reverse of the order by number. Record 3 belongs to BAL-2 and must not appear.
TEST_F(TfCALIEQUITest, TheCalibrationHistoryShowsTheEquipmentsRecordsAndOpensThem)
{
    Equipo("BAL-1", "Balanza");
    Equipo("BAL-2", "Otra balanza");
    Sql("INSERT INTO CALIBRAC (NumeroRegistro, Fecha, CodigoEquipo, RealizadoPor, Aceptado) VALUES (?, ?, ?, ?, ?)",
        {1, F(2026, 5, 2), "BAL-1", "Laboratorio", "SI"});
    Sql("INSERT INTO CALIBRAC (NumeroRegistro, Fecha, CodigoEquipo, RealizadoPor, Aceptado) VALUES (?, ?, ?, ?, ?)",
        {2, F(2026, 1, 9), "BAL-1", "Laboratorio", "NO"});
    Sql("INSERT INTO CALIBRAC (NumeroRegistro, Fecha, CodigoEquipo, RealizadoPor, Aceptado) VALUES (?, ?, ?, ?, ?)",
        {3, F(2026, 2, 1), "BAL-2", "Taller", "SI"});
    TRegistrosCalibracionPrueba* registros = nullptr;
    // The variable is captured by reference and written each time the form is created, so it tells
    // the test both that a window was opened and which one.
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfCALICALB"), [&registros] {
        registros = new TRegistrosCalibracionPrueba();
        return registros;
    });
    auto* form = AbrirEquipos();
    ASSERT_TRUE(form);
    En(form, "BAL-1");
    QStringList historia;
    form->Calibracion->RecorrerFilas([&] {
        historia << Campo(form->Calibracion, "NumeroRegistro");
        return true;
    });
    // The equipment's records, by date.
    EXPECT_EQ(historia, (QStringList{"2", "1"}));

    // The double click opens the record the history stands on, so the row is chosen first. Number
    // 1 is the last in the list, which tells it from a form that merely opened on its first row.
    ASSERT_TRUE(form->Calibracion->Locate("NumeroRegistro", 1));
    form->GridCalibracionDblClick(form->GridCalibracion);
    Procesar();
    ASSERT_TRUE(registros);
    EXPECT_EQ(Campo(registros->Table1, "NumeroRegistro"), "1");

    form->IntroducirunNuevoRegistrodeCalibracin1->trigger();
    Procesar();
    ASSERT_EQ(registros->Table1->State(), TDataSetState::dsInsert);
    EXPECT_EQ(Campo(registros->Table1, "CodigoEquipo"), "BAL-1");
    // Drops the new record so that the window can be closed further on with nothing pending.
    registros->Table1->Cancel();

    // Under a refused right nothing opens.
    Denegar(QStringLiteral("Introducción de Registros de Calibración"));
    registros->Cerrar();
    Procesar();
    // Reset by hand, since closing the window does not touch this variable. If the refused program
    // were opened after all, the lambda would set it again and the last check would fail.
    registros = nullptr;
    Limpiar();
    form->AccederalRegistrodeCalibracinAsociado1->trigger();
    Procesar();
    EXPECT_EQ(Mostrados(), QStringList{"I:Vd. no tiene acceso al programa Introducción de Registros de Calibración"});
    EXPECT_FALSE(registros);
}

// Adds one group through the search, saves it with the form's own accept button, and then switches
// the multiple selection on and off.
TEST_F(TfCALIEQUITest, AnalysisGroupsAreChosenFromTheirMasterAndShownWithTheirCategory)
{
    Equipo("HORNO", "Horno de temple");
    Sql("INSERT INTO GRANALIS (CategoriaGrupo, Codigo, Descripcion) VALUES (?, ?, ?)", {"Familia", "TERM", "Térmicos"});
    // The profile has one line per kind of record, with its categories separated by commas. For
    // equipment it is "Familia,Zona", which becomes two conditions joined by OR in the search
    // filter; the FAM of the Articulo line must not get in.
    Sql("INSERT INTO PARAGENE (IdRegistro, PerfilesCategoriasGA) VALUES (?, ?)",
        {1, "Articulo=FAM\r\nEquipo=Familia,Zona"});
    auto* form = AbrirEquipos();
    ASSERT_TRUE(form);
    En(form, "HORNO");
    respuestasBusqueda = {{"TERM"}};
    form->DBGridGADblClick(form->DBGridGA);
    EXPECT_EQ(tablasBuscadas, QStringList{"GRANALIS"});
    // Only the categories of equipment are offered.
    EXPECT_EQ(filtrosBuscados, QStringList{"(CategoriaGrupo = 'Familia') OR (CategoriaGrupo = 'Zona')"});
    // The chosen group is a pending row in GATablas until the form's accept button is pressed.
    // Category and description are already shown at this point, taken from GRANALIS by the code.
    ASSERT_EQ(form->GATablas->State(), TDataSetState::dsInsert);
    EXPECT_EQ(Campo(form->GATablas, "GrupoAnalisis"), "TERM");
    EXPECT_EQ(Campo(form->GATablas, "CategoriaGA"), "Familia");
    EXPECT_EQ(Campo(form->GATablas, "DescripcionGA"), "Térmicos");
    form->pbConforme->click();
    Procesar();
    EXPECT_TRUE(Mostrados().isEmpty()) << Todos().toStdString();
    EXPECT_EQ(Consulta("SELECT NombreTabla, ClaveTabla, GrupoAnalisis FROM GRANTAB"), "EQUIPO|HORNO|TERM");
    // The record is read again because GrupoAnalisis1 belongs to the equipment table, while the
    // new row went into GRANTAB.
    En(form, "HORNO");
    EXPECT_EQ(Campo(form->Table1, "GrupoAnalisis1"), "TERM");

    // Multiple selection: the grid only selects, the copy and delete are
    // offered.
    EXPECT_FALSE(form->CopiarGAsAOtrosRegistros->isEnabled());
    // The same action switches both ways. While on, the grid is read only and the two bulk actions
    // are enabled; the second trigger must undo all of it.
    form->SeleccionMultipleDeGA->trigger();
    EXPECT_EQ(form->SeleccionMultipleDeGA->text(), "Selección Múltiple de GA (Activada)");
    EXPECT_TRUE(form->DBGridGA->ReadOnly);
    EXPECT_TRUE(form->CopiarGAsAOtrosRegistros->isEnabled());
    EXPECT_TRUE(form->EliminarGAsEnRegistros->isEnabled());
    form->SeleccionMultipleDeGA->trigger();
    EXPECT_EQ(form->SeleccionMultipleDeGA->text(), "&Selección Múltiple de GA (Desactivada)");
    EXPECT_FALSE(form->DBGridGA->ReadOnly);
    EXPECT_FALSE(form->EliminarGAsEnRegistros->isEnabled());
}

// Follows the whole of GRANTAB after each step. The rows of one step are the start of the next, so
// the order of the steps cannot be changed without working out the expected lists again.
TEST_F(TfCALIEQUITest, TheSelectedGroupsAreCopiedToTheOtherEquipmentAndRemovedFromAll)
{
    for (const char* e : {"HORNO", "PRENSA", "TORNO"})
        Equipo(e, e);
    // TERM and MEC share the category Familia and Z1 is alone in Zona. Overwriting and deleting by
    // category depend on this difference.
    for (const auto& g : {QVariantList{"Familia", "TERM", "Térmicos"}, QVariantList{"Familia", "MEC", "Mecánicos"},
                          QVariantList{"Zona", "Z1", "Zona 1"}})
        Sql("INSERT INTO GRANALIS (CategoriaGrupo, Codigo, Descripcion) VALUES (?, ?, ?)", g);
    Sql("INSERT INTO GRANTAB (NombreTabla, ClaveTabla, GrupoAnalisis) VALUES ('EQUIPO', 'HORNO', 'TERM')");
    Sql("INSERT INTO GRANTAB (NombreTabla, ClaveTabla, GrupoAnalisis) VALUES ('EQUIPO', 'HORNO', 'Z1')");
    // PRENSA already has a group of the family.
    Sql("INSERT INTO GRANTAB (NombreTabla, ClaveTabla, GrupoAnalisis) VALUES ('EQUIPO', 'PRENSA', 'MEC')");
    auto grupos = [&] {
        return Consulta("SELECT ClaveTabla, GrupoAnalisis FROM GRANTAB ORDER BY ClaveTabla, GrupoAnalisis");
    };
    auto* form = AbrirEquipos();
    ASSERT_TRUE(form);
    En(form, "HORNO");
    form->SeleccionMultipleDeGA->trigger();
    Procesar();
    // Replaces the selection with the given rows. It has to be called again before each action,
    // since the table is read anew in between and the rows may have moved.
    auto seleccionar = [&](std::initializer_list<int> Filas) {
        form->DBGridGA->clearSelection();
        for (int f : Filas)
            form->DBGridGA->selectionModel()->select(form->DBGridGA->model()->index(f, 0),
                                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
    };
    // Row 0 is TERM and row 1 is Z1; the selections below rely on these positions.
    ASSERT_EQ(form->DBGridGA->model()->rowCount(), 2);

    // A refused first question changes nothing.
    seleccionar({0, 1});
    Limpiar();
    Responder({"NO"});
    form->CopiarGAsAOtrosRegistros->trigger();
    EXPECT_EQ(grupos(), "HORNO|TERM\r\nHORNO|Z1\r\nPRENSA|MEC");

    // Without overwriting, PRENSA keeps its family and gets the zone; the
    // equipment on screen stays as it was.
    seleccionar({0, 1});
    Limpiar();
    // The first answer confirms the copy, the second refuses to overwrite. PRENSA has MEC, so it
    // already has a Familia and TERM is skipped, but it has no Zona and takes Z1. TORNO has
    // nothing and takes both.
    Responder({"SI", "NO"});
    form->CopiarGAsAOtrosRegistros->trigger();
    Procesar();
    EXPECT_EQ(Campo(form->Table1, "CodigoEquipo"), "HORNO");
    EXPECT_EQ(grupos(), "HORNO|TERM\r\nHORNO|Z1\r\nPRENSA|MEC\r\nPRENSA|Z1\r\nTORNO|TERM\r\nTORNO|Z1");

    // Overwriting puts the family of HORNO on PRENSA.
    En(form, "HORNO");
    Procesar();
    seleccionar({0});
    // With overwriting accepted, TERM takes the place of MEC on PRENSA. Groups of one category are
    // replaced, not added, and Z1 is left alone because only row 0 was selected.
    Responder({"SI", "SI"});
    form->CopiarGAsAOtrosRegistros->trigger();
    EXPECT_EQ(grupos(), "HORNO|TERM\r\nHORNO|Z1\r\nPRENSA|TERM\r\nPRENSA|Z1\r\nTORNO|TERM\r\nTORNO|Z1");

    // Removing only the selected codes, then every group of the category.
    Sql("INSERT INTO GRANTAB (NombreTabla, ClaveTabla, GrupoAnalisis) VALUES ('EQUIPO', 'TORNO', 'MEC')");
    En(form, "HORNO");
    Procesar();
    seleccionar({0});
    // With "NO" to the second question only the selected code goes, but from every equipment, the
    // one on screen included. TORNO loses TERM and keeps MEC although both are of the same
    // category.
    Responder({"SI", "NO"});
    form->EliminarGAsEnRegistros->trigger();
    EXPECT_EQ(grupos(), "HORNO|Z1\r\nPRENSA|Z1\r\nTORNO|MEC\r\nTORNO|Z1");
    EXPECT_EQ(form->DBGridGA->model()->rowCount(), 1);
    // Row 0 is Z1 now that TERM is gone. With "SI" to both questions the whole category Zona is
    // removed, and MEC stays because it belongs to Familia.
    seleccionar({0});
    Responder({"SI", "SI"});
    form->EliminarGAsEnRegistros->trigger();
    EXPECT_EQ(grupos(), "TORNO|MEC");
    const QStringList preguntas = Mostrados();
    EXPECT_TRUE(!preguntas.isEmpty() && preguntas.last().contains("Desea eliminar todos los valores"))
        << Todos().toStdString();
}

// Uses two equipments and two images so that a photograph stored under the wrong code, or one left
// on screen from the previous record, can be told apart.
TEST_F(TfCALIEQUITest, APhotographDroppedOrChosenBelongsToTheRecordOnScreenOnly)
{
    Equipo("GRUA", "Grúa puente");
    Equipo("CARRO", "Carretilla");
    QTemporaryDir carpeta;
    ASSERT_TRUE(carpeta.isValid());
    // Writes a small image of one colour and returns its path. A failed save is reported with
    // EXPECT because the fatal form cannot be used in a function that returns a value.
    auto imagen = [&](const char* Nombre, Qt::GlobalColor Color) {
        QImage i(16, 12, QImage::Format_RGB32);
        i.fill(Color);
        const QString ruta = carpeta.filePath(QLatin1String(Nombre));
        EXPECT_TRUE(i.save(ruta));
        return ruta;
    };
    const QString roja = imagen("roja.png", Qt::red);
    const QString azul = imagen("azul.png", Qt::blue);
    auto fotos = [&] {
        return Consulta("SELECT ClaveTabla, TipoObjeto, Nombre FROM BLOBTAB WHERE NombreTabla = ? AND IdObjeto = ? "
                        "ORDER BY ClaveTabla",
                        {"EQUIPO", "Foto"});
    };
    auto soltar = [](QWidget* Panel, const QString& Archivo) {
        QMimeData datos;
        datos.setUrls({QUrl::fromLocalFile(Archivo)});
        // The drop as the panel receives it at the end of a drag.
        QDropEvent evento(QPointF(5, 5), Qt::CopyAction, &datos, Qt::LeftButton, Qt::NoModifier);
        // QWidget declares event as protected, while in QObject it is public and virtual. Through
        // the cast the call compiles and still reaches the panel's own handling.
        static_cast<QObject*>(Panel)->event(&evento);
    };
    auto* form = AbrirEquipos();
    ASSERT_TRUE(form);
    En(form, "GRUA");
    EXPECT_EQ(form->ClaveFoto(), "GRUA");
    soltar(form->PanelFoto, roja);
    EXPECT_EQ(fotos(), "GRUA|Imagen|roja.png");
    EXPECT_FALSE(form->ImagenFoto->pixmap().isNull());

    // Another record shows its own (none), and a drop there is its own.
    En(form, "CARRO");
    // GRUA's picture was on screen a moment ago, so an empty pixmap shows that the label was
    // cleared on changing record.
    EXPECT_TRUE(form->ImagenFoto->pixmap().isNull());
    soltar(form->PanelFoto, azul);
    EXPECT_EQ(fotos(), "CARRO|Imagen|azul.png\r\nGRUA|Imagen|roja.png");

    // "Examinar..." replaces the photograph; "Borrar" removes it.
    TfCALIEQUI::DialogoAbrirImagen = [&](QWidget*, const QString& Filtro) {
        EXPECT_EQ(Filtro, TfCALIEQUI::FiltroImagenes());
        return roja;
    };
    // The hook set above answers in place of the file dialog, which would otherwise wait for a
    // user. It is static and its lambda refers to locals of this test, so it is removed straight
    // after.
    form->Examinar1->trigger();
    TfCALIEQUI::DialogoAbrirImagen = nullptr;
    // Still one row for CARRO with the new name: choosing again replaces the stored photograph and
    // does not add a second.
    EXPECT_EQ(fotos(), "CARRO|Imagen|roja.png\r\nGRUA|Imagen|roja.png");
    form->BorrarlaImgen1->trigger();
    EXPECT_EQ(fotos(), "GRUA|Imagen|roja.png");
    EXPECT_TRUE(form->ImagenFoto->pixmap().isNull());
    En(form, "GRUA");
    EXPECT_FALSE(form->ImagenFoto->pixmap().isNull());
}

// Drives the master and the real documents window together: one photograph stored from the master,
// then a file, a folder, a web page and a note added in the window, all under the code GRUA.
TEST_F(TfCALIEQUITest, TheDocumentsOfAnEquipmentHangOnItsCodeWithItsPhoto)
{
    Equipo("GRUA", "Grúa puente");
    QTemporaryDir carpeta;
    ASSERT_TRUE(carpeta.isValid());
    QImage foto(8, 8, QImage::Format_RGB32);
    foto.fill(Qt::green);
    ASSERT_TRUE(foto.save(carpeta.filePath("foto.png")));
    QFile manual(carpeta.filePath("manual.txt"));
    ASSERT_TRUE(manual.open(QIODevice::WriteOnly));
    manual.write("Manual");
    manual.close();
    // The program's own documents window, reached through the door.
    PuertaPantallasPrueba().Busqueda = std::make_unique<TServiciosHerramientas>();
    // Makes the documents window available under its class name, so that the key pressed on the
    // master can open it. The last line of the test takes the registration back.
    RegistrarDocumentacionElectronica();
    // Paths handed out in the order the dialogs open: the file for the first button, the folder
    // for the second. There are exactly two, and a third dialog would find the list empty.
    QStringList elegidos{manual.fileName(), carpeta.path()};
    TfGENEDOCE::DialogoArchivo = [&](const QString&, QString& Ruta, const QString&) {
        Ruta = elegidos.takeFirst();
        return true;
    };
    // Replaces the opening of addresses on the desktop, so that adding the web page starts no
    // browser while the tests run.
    fw::web::SetAbrirEnEscritorio([](const QUrl&) { return true; });

    auto* form = AbrirEquipos();
    ASSERT_TRUE(form);
    En(form, "GRUA");
    TfCALIEQUI::DialogoAbrirImagen = [&](QWidget*, const QString&) { return carpeta.filePath("foto.png"); };
    form->Examinar1->trigger();
    TfCALIEQUI::DialogoAbrirImagen = nullptr;
    // Ctrl+D on the master, as its menu entry, opens the program's window.
    Tecla(form, Qt::Key_D, Qt::ControlModifier);
    auto* documentos = qobject_cast<TfGENEDOCE*>(Ventana("fGENEDOCE"));
    ASSERT_TRUE(documentos) << Todos().toStdString();
    EXPECT_EQ(documentos->pnClave->text(), "EQUIPO - GRUA");
    // The photograph stored a moment ago is the one document counted here.
    EXPECT_EQ(documentos->PageControl1->tabText(1), "Documentación Adjunta (1)");

    // Used up in the order of the clicks below: the name of the file, the name of the folder, and
    // then two answers for the web page, its address and its name.
    Responder({"Manual", "Planos", "https://fornwix.example/grua", "Fabricante"});
    documentos->PageControl1->setCurrentWidget(documentos->PaginaDocumentacionElectronica);
    documentos->pbAgregar->click();
    documentos->pbAgregar2_Carpeta->click();
    documentos->pbWeb->click();
    // No entry may be selected for the step that follows: the text is meant to become a new
    // document, not a change to one of those just added.
    documentos->SelectItemON = false;
    documentos->ListView1->setCurrentItem(nullptr);
    // Fills in the text dialog and accepts it in the user's place. It has to be set before the
    // call that opens the dialog.
    TfGENETEXT::SetResponder([](TfGENETEXT& d) {
        d.Memo1->setPlainText("Revisar cada mes");
        d.pbAceptar->click();
        return 0;
    });
    Responder({"Aviso"});
    documentos->pbEditar_DescripcionClick();
    // The answers set for the text, file and desktop dialogs are shared by the whole program and
    // would otherwise reach later tests; the one for files also refers to locals of this test.
    TfGENETEXT::SetResponder(nullptr);
    TfGENEDOCE::DialogoArchivo = nullptr;
    fw::web::SetAbrirEnEscritorio(nullptr);
    // Manual, Planos, Fabricante and Aviso. The photograph is counted on the other page and not
    // here.
    EXPECT_EQ(documentos->PageControl1->tabText(0), "Documentación Electrónica (4)");
    EXPECT_EQ(Consulta("SELECT Nombre FROM VARUZUZO WHERE NombreTabla = 'EQUIPO' AND ClaveTabla = 'GRUA' "
                       "ORDER BY Nombre"),
              "Aviso\r\nFabricante\r\nManual\r\nPlanos");
    EXPECT_TRUE(ModuloDatos->TieneDocumentacionElectronica("EQUIPO", "GRUA"));
    // Registering a null creator removes the class, so that later tests start without the real
    // documents window.
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfGENEDOCE"), nullptr);
}

} // namespace tfCALIEQUITest

#include "TfCALIEQUI_test.moc"
