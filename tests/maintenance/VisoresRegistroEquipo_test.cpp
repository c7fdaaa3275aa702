// What the user is told about an equipment record from its master, with the
// program's own screens behind the door: its fields (Ctrl+Z), its
// user-defined fields entered and saved (Ctrl+numpad plus and the prompt
// after a save), and its access history (Ctrl+A) written by the data layer
// beside every change.
#include "tests/maintenance/MaestrosMantenimientoFixture.h"

#include "common/dialogs/TfGENEVLIS.h"
#include "common/services/TfGENEINIC.h"
#include "common/startup/ConfiguracionAplicacion.h"
#include "data/TZRBTable.h"
#include "maintenance/TfCALIEQUI.h"
#include "platform/widgets/TDBEdit.h"
#include "tools/ServiciosHerramientas.h"

#include <QPushButton>
#include <QTableWidget>

namespace visoresRegistroEquipo {

// Presses the keys and buttons of the equipment form and compares what the viewer shows with what
// the database holds. A test prepares records by SQL, opens the form on one of them and installs a
// callback that plays the user: it reads the viewer's grid, may type into it, and copies what it
// saw into locals. The checks run once the key press has returned. The callback, the hidden-field
// list and the access-log switch outlive a form, so TearDown resets them for the next test.
class VisoresRegistroEquipoTest : public MaestrosMantenimientoTest {
protected:
    void SetUp() override
    {
        MaestrosMantenimientoTest::SetUp();
        // A skip inside the base SetUp returns from that function only, so it has to be asked for
        // again before going on.
        if (IsSkipped())
            return;
        // The program's screens answer where the test gives nothing.
        PuertaPantallasPrueba().Base = std::make_unique<TPuertaPantallasHerramientas>();
    }
    void TearDown() override
    {
        // The callbacks hold references to locals of the test body, which are gone by now, so a
        // later viewer must not reach them.
        TfGENEVLIS::SetResponder(nullptr);
        TModuloDatos::ListaCamposNoVisibles.clear();
        ConfiguracionAplicacion().RegistroAccesosActivado = false;
        // The base goes last, the reverse of SetUp.
        MaestrosMantenimientoTest::TearDown();
    }

    // Returns null when the form does not open, which callers must check. A code that is not found
    // is reported as a failure, but the form is still returned, standing on some other record.
    TfCALIEQUI* AbrirEn(const QString& Codigo)
    {
        auto* form = Abrir<TfCALIEQUI>("TfCALIEQUI", "fCALIEQUI");
        if (!form)
            return nullptr;
        // Both refreshes come before the search, so that FindKey works on reloaded data.
        form->pbRefrescar->click();
        form->Table1->Refresh();
        EXPECT_TRUE(form->Table1->FindKey({Codigo}));
        return form;
    }
    // A user-defined field of EQUIPO, as the structure files add it.
    void CampoUsuario(const QString& Nombre, const QString& Tipo, const QString& Conexion = QString())
    {
        // The call returns an error text, empty on success. A failed assertion leaves only this
        // helper, which is why the caller wraps it in ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(modulo->EjecutarSentenciaSQLParametros(
                      "INSERT INTO CAMPOUSR (NombreTabla, NombreCampo, OrdenCampo, TipoCampo, LongitudCampo, "
                      "NombreTablaConexion) VALUES (?, ?, ?, ?, ?, ?)",
                      "DatabaseGeneral", QString(), {"EQUIPO", Nombre, 1, Tipo, 20, Conexion}),
                  QString());
        // A column name cannot be a bound parameter, so it is joined into the text and must be a
        // plain identifier. The column is VARCHAR(20) whatever Tipo says, the same length as
        // registered above.
        Sql("ALTER TABLE EQUIPO ADD COLUMN " + Nombre + " VARCHAR(20)");
    }
    // Gives one entry per grid row. A cell without an item becomes an empty string instead of
    // being left out, so positions in the list still match row numbers.
    static QStringList Columna(const TfGENEVLIS& Visor, int Columna)
    {
        QStringList r;
        for (int i = 0; i < Visor.StringGrid->rowCount(); ++i)
            r << (Visor.StringGrid->item(i, Columna) ? Visor.StringGrid->item(i, Columna)->text() : QString());
        return r;
    }
};

TEST_F(VisoresRegistroEquipoTest, CtrlZShowsEveryFieldWithAHiddenOneEmptyAndMemosOnOneLine)
{
    Equipo("E1", F(2026, 1, 1));
    // The line break inside Accesorios is the point of this value: CR and LF together must come
    // out as one space, "Mando Pedal".
    Sql("UPDATE EQUIPO SET Marca = ?, Accesorios = ? WHERE CodigoEquipo = ?", {"Loire", "Mando\r\nPedal", "E1"});
    TModuloDatos::ListaCamposNoVisibles = QStringLiteral("Marca");
    TfCALIEQUI* form = AbrirEn("E1");
    ASSERT_TRUE(form);
    QString caption, modo;
    QStringList titulos, nombres, valores;
    // Both start at the opposite of what is expected, so the checks fail if the viewer never
    // opens.
    bool botones = true, editable = true;
    TfGENEVLIS::SetResponder([&](TfGENEVLIS& v) {
        caption = v.Caption();
        modo = v.Modo();
        titulos = {v.StringGrid->horizontalHeaderItem(0)->text(), v.StringGrid->horizontalHeaderItem(1)->text()};
        nombres = Columna(v, 0);
        valores = Columna(v, 1);
        botones = v.PanelControl->isVisible();
        editable = v.StringGrid->item(0, 1)->flags().testFlag(Qt::ItemIsEditable);
        v.PulsarTecla(Qt::Key_Z, Qt::ControlModifier); // the key that opened it closes it
        return 0;
    });
    form->Table1->First();
    ASSERT_TRUE(form->Table1->FindKey({"E1"}));
    Tecla(form, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(caption, "Visor de Campos");
    EXPECT_EQ(modo, "VisorCampos");
    EXPECT_EQ(titulos, QStringList({"Campo", "Valor"}));
    EXPECT_FALSE(botones);
    EXPECT_FALSE(editable);
    // One row per field, the hidden one included, which lets a field's index serve as its row
    // number below. It is fatal because at() must not run past the end.
    ASSERT_EQ(nombres.size(), form->Table1->Fields().size());
    EXPECT_EQ(nombres.at(0), "CodigoEquipo");
    EXPECT_EQ(valores.at(0), "E1");
    const qsizetype marca = form->Table1->FieldByName("Marca")->Index();
    // The hidden field keeps its row but loses both its name and its value.
    EXPECT_EQ(nombres.at(marca), "");
    EXPECT_EQ(valores.at(marca), "");
    const qsizetype accesorios = form->Table1->FieldByName("Accesorios")->Index();
    EXPECT_EQ(valores.at(accesorios), "Mando Pedal");
    EXPECT_TRUE(Mostrados().isEmpty()) << Todos().toStdString();
}

TEST_F(VisoresRegistroEquipoTest, UserFieldsAreEnteredByKeyAndAfterASaveAndWrittenToTheRecord)
{
    Equipo("E1", F(2026, 1, 1));
    // With two records, a value written to the wrong one shows up.
    Equipo("E2", F(2026, 1, 1));
    ASSERT_NO_FATAL_FAILURE(CampoUsuario("Inventario", "Alfanumerico"));
    TfCALIEQUI* form = AbrirEn("E2");
    ASSERT_TRUE(form);
    QString caption;
    QStringList nombres;
    // Captured by reference: changing it later changes what the same callback types the next time.
    QString escribir = "INV-7";
    TfGENEVLIS::SetResponder([&](TfGENEVLIS& v) {
        caption = v.Caption();
        nombres = Columna(v, 0);
        // Row 0 is the single user field registered above; column 1 holds its value.
        v.StringGrid->item(0, 1)->setText(escribir);
        v.pbGrabar->click();
        return 0;
    });
    Tecla(form, Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_EQ(caption, "Introducción de Campos de Usuario");
    EXPECT_EQ(nombres, QStringList{"Inventario"});
    // Looks through the whole table, so a value written to E1 as well would add a row and fail.
    EXPECT_EQ(Consulta("SELECT CodigoEquipo, Inventario FROM EQUIPO WHERE Inventario <> '' ORDER BY CodigoEquipo"),
              "E2|INV-7");

    // After a save, when the general parameters ask for it.
    ASSERT_NO_FATAL_FAILURE(ParametroGeneral("SolicitarCamposUsuario", "SI"));
    // Cleared so that the second check cannot pass on the caption left by the first viewer.
    caption.clear();
    escribir = "INV-8";
    ASSERT_TRUE(form->Table1->FindKey({"E1"}));
    Teclear(form->EditMarca, QStringLiteral("Loire"));
    form->pbConforme->click();
    Procesar();
    EXPECT_EQ(caption, "Introducción de Campos de Usuario");
    EXPECT_EQ(Consulta("SELECT Marca, Inventario FROM EQUIPO WHERE CodigoEquipo = ?", {"E1"}), "Loire|INV-8");
    // E2 keeps its earlier value: the prompt after the save wrote to the saved record, E1.
    EXPECT_EQ(Consulta("SELECT Inventario FROM EQUIPO WHERE CodigoEquipo = ?", {"E2"}), "INV-7");
    EXPECT_TRUE(Mostrados().isEmpty()) << Todos().toStdString();
}

TEST_F(VisoresRegistroEquipoTest, AnInsertAndAnUpdateAreListedNewestFirstByCtrlA)
{
    // Switched on before the changes, because the history is written along with them.
    ConfiguracionAplicacion().RegistroAccesosActivado = true;
    auto* form = Abrir<TfCALIEQUI>("TfCALIEQUI", "fCALIEQUI");
    ASSERT_TRUE(form);
    Tecla(form, Qt::Key_F5);
    Teclear(form->EditCodigoEquipo, QStringLiteral("E1"));
    Teclear(form->EditDescripcion, QStringLiteral("Prensa"));
    form->pbConforme->click();
    Procesar();
    // The form still stands on E1 after the insert, so this second save is an update of the same
    // record.
    Teclear(form->EditMarca, QStringLiteral("Loire"));
    form->pbConforme->click();
    Procesar();
    ASSERT_TRUE(Mostrados().isEmpty()) << Todos().toStdString();

    QString parametros, datos;
    // Stands in for the list screen and keeps the two texts it would receive: the definition of
    // the list and its rows.
    PuertaPantallasPrueba().OnMantenimientoLista = [&](const QString& P, const QString& D) {
        parametros = P;
        datos = D;
        return QString();
    };
    Tecla(form, Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(parametros.startsWith("Titulo=Historial de Accesos al Registro: EQUIPO - E1|\r\n"))
        << parametros.toStdString();
    EXPECT_TRUE(parametros.contains("DefinicionCampos=CodigoUsuario,ftString,20;Fecha,ftString,20;Accion,ftString,"
                                    "20;Datos,ftMemo,10"));
    // Rows end in CR LF and columns are split by "|": user, date, action, data. The date varies
    // from run to run and is not checked.
    const QStringList filas = datos.split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(filas.size(), 2) << datos.toStdString();
    EXPECT_EQ(filas.at(0).section('|', 0, 0), "JEFE");
    EXPECT_EQ(filas.at(0).section('|', 2, 2), "Modificación");
    // Section 3 is taken to the end of the row, so a "|" inside the data would not cut it short.
    EXPECT_TRUE(filas.at(0).section('|', 3).contains("Marca=Loire")) << filas.at(0).toStdString();
    EXPECT_EQ(filas.at(1).section('|', 2, 2), "Alta");
    EXPECT_TRUE(filas.at(1).section('|', 3).contains("CodigoEquipo=E1")) << filas.at(1).toStdString();

    // Switched off, the history is not offered.
    ConfiguracionAplicacion().RegistroAccesosActivado = false;
    // The handler is still in place, so a text left empty means that the list was not asked for.
    parametros.clear();
    Tecla(form, Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(parametros.isEmpty());
}

} // namespace visoresRegistroEquipo
