// The services of the data-aware controls: listed values, combo lists from
// a table column, fields put back to their initial value, time fields.
#include "data/TModuloDatos.h"
#include "data/TZRBTable.h"
#include "platform/dataset/DataSource.h"
#include "platform/widgets/TDBComboBox.h"
#include "platform/widgets/TDBEdit.h"
#include "platform/widgets/TDBGrid.h"
#include "platform/widgets/TDBLookupComboBox.h"
#include "tests/data/ContextoDatosPrueba.h"

#include "helpers/Textos.h"

#include <QDateTime>
#include <QLineEdit>

using fw::db::TColumnKind;

// Runs the services that data-aware controls call, with live controls over one real table. SetUp
// fills NOCONFM, opens it through tabla and hangs fuente on it; the controls a test builds take
// fuente as their source, so the control, the field and the service work on the same current row,
// the one with Codigo 1. Refusals are read from Mensajes(), and edits end in Cancel or Post within
// the test.
class ControlesCampo : public ModuloDatosPrueba {
protected:
    void SetUp() override
    {
        ModuloDatosPrueba::SetUp();
        if (!preparado)
            return;
        Ejecutar("CREATE TABLE NOCONFM (Codigo " + Tipo(TColumnKind::Integer) + " NOT NULL, Origen "
                 + Tipo(TColumnKind::Text, 20) + ", HoraInicio " + Tipo(TColumnKind::DateTime) + ", HORAFIN "
                 + Tipo(TColumnKind::DateTime) + ", Importe " + Tipo(TColumnKind::Decimal, 12, 2) + ", Activo "
                 + Tipo(TColumnKind::Boolean) + ", CONSTRAINT NOCONFM_Clave1 PRIMARY KEY (Codigo))");
        Ejecutar("INSERT INTO NOCONFM VALUES (1, 'Proveedor', '2026-01-02 08:30:00', NULL, 5, ?)", {true});
        Ejecutar("INSERT INTO NOCONFM VALUES (2, 'Cliente', '2026-01-02 09:15:00', NULL, 7, ?)", {true});
        Ejecutar("INSERT INTO NOCONFM VALUES (3, 'Proveedor', '2026-01-03 08:30:00', NULL, 9, ?)", {false});
        // AB sorts before the other origins, and its final B is what the substring case of the
        // lists needs.
        Ejecutar("INSERT INTO NOCONFM VALUES (4, 'AB', NULL, NULL, 0, ?)", {false});
        tabla = std::make_unique<TZRBTable>();
        tabla->SetConexionDirecta(&Empresa());
        tabla->SetTableName("NOCONFM");
        tabla->Open();
        fuente.SetDataSet(tabla.get());
    }
    // Declared before fuente and so destroyed after it: the data source does not outlive the table
    // it points to.
    std::unique_ptr<TZRBTable> tabla;
    fw::dataset::TDataSource fuente;
};

TEST_F(ControlesCampo, ListaDeUnaColumnaConValoresFijos)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    // Values from the table come first, distinct and in order; then the fixed ones not yet listed,
    // in the order given, so only Interno and Inspeccion are added. The last entry also ends with
    // the separator.
    EXPECT_EQ(modulo->ListaParaComboBox("NOCONFM", "Origen", "Cliente;Proveedor;Interno;Inspeccion", "", ""),
              "AB\nCliente\nProveedor\nInterno\nInspeccion\n");
    // B is taken as present: "AB" followed by the separator holds it.
    EXPECT_EQ(modulo->ListaParaComboBox("NOCONFM", "Origen", "B", "Codigo > 1", ""), "AB\nCliente\nProveedor\n");
    // Two fields: distinct over both, the first listed.
    EXPECT_EQ(modulo->ListaParaComboBox("NOCONFM", "Origen;Codigo", "", "Codigo <> 4", "Separador=;"),
              "Cliente;Proveedor;Proveedor;");
    // Only the time of day is listed: the dates of rows 1 and 2 are dropped.
    EXPECT_EQ(modulo->ListaParaComboBox("NOCONFM", "HoraInicio", "", "Codigo < 3", ""), "08:30:00\n09:15:00\n");
    // Checked before the next call, which is expected to warn.
    EXPECT_TRUE(Mensajes().Shown.isEmpty());
    // A name that is no identifier: the warning, and the fixed values only.
    EXPECT_EQ(modulo->ListaParaComboBox("NOCONFM; DROP TABLE NOCONFM", "Origen", "X", "", ""), "X\n");
    EXPECT_FALSE(Mensajes().Shown.isEmpty());
}

TEST_F(ControlesCampo, ValorDeLaListaDeUnCombo)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    fw::ui::TDBComboBox combo;
    combo.SetItems({"Cliente", "Proveedor"});
    combo.SetDataSource(&fuente);
    combo.SetDataField("Origen");
    fw::dataset::TField* origen = tabla->FieldByName("Origen");
    EXPECT_TRUE(modulo->ValidacionPickList(&combo, origen)); // Proveedor
    tabla->Edit();
    // The comparison heeds case: proveedor is not the listed Proveedor.
    origen->SetAsString("proveedor");
    EXPECT_FALSE(modulo->ValidacionPickList(&combo, origen));
    // ASSERT stops the test here if no message came, as first() on an empty list is not allowed.
    ASSERT_EQ(Mensajes().Shown.size(), 1);
    // The field's name in words as the table names it (PostgreSQL's catalog
    // folds it to lower case).
    QString palabras;
    SepararPalabras(origen->FieldName(), palabras);
    EXPECT_EQ(Mensajes().Shown.first().Texto, "¡El valor \"proveedor\" del campo \"" + palabras + "\" no es correcto!");
    // A grid column lists by its own pick list.
    fw::ui::TDBGrid rejilla;
    rejilla.SetColumns(
        {{"Codigo", "Código", -1, true}, {"Origen", "Origen del caso", -1, true, {"Cliente", "Proveedor"}}});
    rejilla.SetDataSource(&fuente);
    // The grid is judged by its selected column, here the second, so the current cell has to be
    // set before the call.
    rejilla.setCurrentIndex(rejilla.model()->index(0, 1));
    EXPECT_FALSE(modulo->ValidacionPickList(&rejilla, origen));
    EXPECT_EQ(Mensajes().Shown.last().Texto,
              "¡ El valor \"proveedor\" de la columna \"Origen del caso\" no es correcto !");
    origen->SetAsString("Cliente");
    EXPECT_TRUE(modulo->ValidacionPickList(&rejilla, origen));
    EXPECT_TRUE(modulo->ValidacionPickList(&rejilla, tabla->FieldByName("Importe"))); // not the selected field
    // Without a control there is no list to check against, and the value passes.
    EXPECT_TRUE(modulo->ValidacionPickList(nullptr, origen));
    tabla->Cancel();
}

// Every column bound to the field is asked; a column without a pick list
// allows nothing, and the warning names the last column bound to the field.
TEST_F(ControlesCampo, ListasDeVariasColumnasDelMismoCampo)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    fw::dataset::TField* origen = tabla->FieldByName("Origen");
    fw::ui::TDBGrid rejilla;
    // Both columns show Origen; only the first has a list, and the second has no title, so the
    // warning falls back on the field's DisplayLabel.
    rejilla.SetColumns({{"Origen", "Primera", -1, true, {"Cliente"}}, {"Origen", "", -1, true}});
    rejilla.SetDataSource(&fuente);
    rejilla.setCurrentIndex(rejilla.model()->index(0, 0));
    tabla->Edit();
    origen->SetAsString("Cliente");
    // One column whose list holds the value is enough, although the other allows nothing.
    EXPECT_TRUE(modulo->ValidacionPickList(&rejilla, origen));
    origen->SetAsString("Proveedor");
    EXPECT_FALSE(modulo->ValidacionPickList(&rejilla, origen));
    ASSERT_EQ(Mensajes().Shown.size(), 1);
    EXPECT_EQ(Mensajes().Shown.first().Texto,
              "¡ El valor \"Proveedor\" de la columna \"" + origen->DisplayLabel + "\" no es correcto !");
    // Without any pick list nothing is allowed.
    rejilla.SetColumns({{"Origen", "Sola", -1, true}});
    rejilla.setCurrentIndex(rejilla.model()->index(0, 0));
    EXPECT_FALSE(modulo->ValidacionPickList(&rejilla, origen));
    EXPECT_EQ(Mensajes().Shown.last().Texto, "¡ El valor \"Proveedor\" de la columna \"Sola\" no es correcto !");
    tabla->Cancel();
}

TEST_F(ControlesCampo, CamposVuelvenASuValorInicial)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    fw::ui::TDBEdit edit;
    edit.SetDataSource(&fuente);
    edit.SetDataField("Origen");
    // No Edit is called first: the helper puts the table into edit itself.
    TModuloDatos::InicializaCampoControl(&edit);
    EXPECT_EQ(tabla->State(), fw::dataset::TDataSetState::dsEdit);
    EXPECT_EQ(tabla->FieldByName("Origen")->AsString(), "");
    TModuloDatos::InicializaValorCampo(tabla->FieldByName("HoraInicio"));
    // A date-time goes back to midnight of 30 December 1899, not to null.
    EXPECT_EQ(tabla->FieldByName("HoraInicio")->AsDateTime(), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
    TModuloDatos::InicializaValorCampo(tabla->FieldByName("Importe"));
    EXPECT_EQ(tabla->FieldByName("Importe")->AsFloat(), 0.0L);
    // A Boolean field is left as it was, so its value is kept for the comparison.
    const QVariant activo = tabla->FieldByName("Activo")->Value();
    TModuloDatos::InicializaValorCampo(tabla->FieldByName("Activo"));
    EXPECT_EQ(tabla->FieldByName("Activo")->Value(), activo);
    tabla->Post();
    // Read from the database, not from the field: Importe was 5 and the posted row now holds 0.
    EXPECT_EQ(Empresa().Scalar("SELECT Importe FROM NOCONFM WHERE Codigo = 1").toDouble(), 0.0);
    // A plain edit box has no field behind it; its text is just cleared.
    QLineEdit simple;
    simple.setText("abc");
    TModuloDatos::InicializaCampoControl(&simple);
    EXPECT_TRUE(simple.text().isEmpty());

    if (!fwtest::UsingPostgres()) // the catalog there gives "horainicio"
        EXPECT_TRUE(TModuloDatos::EsCampoHora(tabla->FieldByName("HoraInicio")));
    // HORAFIN is a DateTime too, so the type alone does not decide; the spelling of the name
    // counts.
    EXPECT_FALSE(TModuloDatos::EsCampoHora(tabla->FieldByName("HORAFIN")));
    EXPECT_FALSE(TModuloDatos::EsCampoHora(tabla->FieldByName("Origen")));
}

TEST_F(ControlesCampo, UnCampoQueNoAdmiteElValorInicialSeAvisa)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    // Read-only fields refuse the initial value: each control's helper
    // tells the user and the field keeps what it had.
    tabla->FieldByName("Origen")->ReadOnly = true;
    tabla->FieldByName("Importe")->ReadOnly = true;
    fw::ui::TDBEdit edit;
    edit.SetDataSource(&fuente);
    edit.SetDataField("Origen");
    fw::ui::TDBLookupComboBox combo;
    combo.SetDataSource(&fuente);
    combo.SetDataField("Importe");
    // Three ways to the same refusal. The lambdas hold edit and combo by reference and so must run
    // while those live.
    const struct {
        const char* Caso;
        const char* Campo;
        std::function<void()> Accion;
    } casos[] = {
        {"InicializaCampoControl", "Origen", [&] { TModuloDatos::InicializaCampoControl(&edit); }},
        {"InicializaDBLookUpComboBox", "Importe", [&] { TModuloDatos::InicializaDBLookUpComboBox(&combo); }},
        {"InicializaValorCampo", "Importe", [&] { TModuloDatos::InicializaValorCampo(tabla->FieldByName("Importe")); }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Caso);
        const QVariant antes = tabla->FieldByName(c.Campo)->Value();
        // Cleared for each case, so the count of one covers this call only.
        Mensajes().ClearShown();
        c.Accion();
        ASSERT_EQ(Mensajes().Shown.size(), 1);
        EXPECT_EQ(Mensajes().Shown[0].Texto,
                  QStringLiteral("El campo '%1' no se puede modificar").arg(tabla->FieldByName(c.Campo)->FieldName()));
        EXPECT_EQ(tabla->FieldByName(c.Campo)->Value(), antes);
    }
    // Drops an edit the refused calls may have begun, so that the next part starts from browse.
    tabla->Cancel();

    // A row that refuses to be edited: the reason is shown and the row
    // stays as it was.
    tabla->BeforeEdit = [](fw::dataset::TDataSet&) {
        // Thrown before the table changes state, so the edit does not begin. The helper has to
        // catch it and show its text; Activo reaches this point even though a Boolean's value is
        // left alone.
        throw fw::dataset::TDataSetError(QStringLiteral("El registro está en uso"));
    };
    Mensajes().ClearShown();
    TModuloDatos::InicializaValorCampo(tabla->FieldByName("Activo"));
    ASSERT_EQ(Mensajes().Shown.size(), 1);
    EXPECT_EQ(Mensajes().Shown[0].Texto, "El registro está en uso");
    EXPECT_EQ(tabla->State(), fw::dataset::TDataSetState::dsBrowse);
    tabla->BeforeEdit = nullptr;
}
