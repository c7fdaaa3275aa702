// Grid layouts kept in FILTRO per form and grid, applied again when the
// form is made anew; snapshots and sizing of a grid's columns.
#include "data/TModuloDatos.h"
#include "data/TZRBTable.h"
#include "platform/dataset/DataSource.h"
#include "platform/widgets/TDBGrid.h"
#include "tests/data/ContextoDatosPrueba.h"

#include "helpers/NombresTipos.h"

#include <QHeaderView>
#include <QWidget>
#include <cmath>

using fw::db::TColumnKind;

// A layout lives in one FILTRO row, with "form.grid" in NombreTabla and an empty Descripcion. The
// tests stand for closing and opening a form by destroying one Formulario and building another
// with the same names, so whatever the second one shows beyond its design columns has come through
// that row.
class ConfiguracionRejilla : public ModuloDatosPrueba {
protected:
    void SetUp() override
    {
        ModuloDatosPrueba::SetUp();
        if (!preparado)
            return;
        Ejecutar("CREATE TABLE FILTRO (NombreTabla " + Tipo(TColumnKind::Text, 20) + " NOT NULL, Descripcion "
                 + Tipo(TColumnKind::Text, 100) + " NOT NULL, Filtro " + Tipo(TColumnKind::Memo) + ", Instrucciones "
                 + Tipo(TColumnKind::Memo) + ", CONSTRAINT FILTRO_Clave1 PRIMARY KEY (NombreTabla, Descripcion))");
        Ejecutar("CREATE TABLE ARTI (Codigo " + Tipo(TColumnKind::Integer) + " NOT NULL, Nombre "
                 + Tipo(TColumnKind::Text, 30) + ", Precio " + Tipo(TColumnKind::Decimal, 12, 2)
                 + ", CONSTRAINT ARTI_Clave1 PRIMARY KEY (Codigo))");
        Ejecutar("INSERT INTO ARTI VALUES (1, 'Tornillo', 2.5)");
    }
    // The form as it is made: its table, data source and a grid with its
    // design columns.
    struct Formulario {
        // The grid is a child of this widget and is deleted with it, which is why it is held by a
        // plain pointer.
        QWidget form;
        TZRBTable tabla;
        fw::dataset::TDataSource fuente;
        fw::ui::TDBGrid* rejilla;
        Formulario(fw::db::TDbConnection& c)
        {
            form.setObjectName("fMANTARTI");
            form.resize(500, 300);
            tabla.SetConexionDirecta(&c);
            tabla.SetTableName("ARTI");
            tabla.Open();
            fuente.SetDataSet(&tabla);
            rejilla = new fw::ui::TDBGrid(&form);
            rejilla->setObjectName("DBGrid1");
            rejilla->resize(400, 200);
            // Field, caption, width and visibility of each design column. A form with no stored
            // layout must show exactly these.
            rejilla->SetColumns(
                {{"Codigo", "Código", 60, true}, {"Nombre", "Nombre", 150, true}, {"Precio", "Precio", 70, true}});
            rejilla->SetDataSource(&fuente);
        }
    };
    // One text per column, such as "Precio:70", with ":oculta" added when it is hidden, so that
    // order, width and visibility are compared at once.
    static QStringList Orden(const fw::ui::TDBGrid& g)
    {
        QStringList r;
        for (const auto& c : g.Columns())
            r << c.FieldName + ":" + QString::number(c.Width) + (c.Visible ? "" : ":oculta");
        return r;
    }
    // Without a row the scalar is null and its text empty, so an empty result also means that
    // nothing is stored.
    QString Guardada()
    {
        return Empresa()
            .Scalar("SELECT Filtro FROM FILTRO WHERE NombreTabla = ? AND Descripcion = ?", {"fMANTARTI.DBGrid1", ""})
            .toString();
    }
};

TEST_F(ConfiguracionRejilla, SeGuardaPorFormYRejillaYSeAplicaAlReabrir)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    {
        Formulario f(Empresa());
        modulo->AplicarConfiguracionGrid("fMANTARTI", f.rejilla);
        // Resized only: nothing asked, nothing saved.
        f.rejilla->setColumnWidth(1, 200);
        // A change of width alone does not put the grid on the list of changed ones, so the call
        // returns without a question.
        modulo->GuardarConfiguracionGrid("fMANTARTI", f.rejilla);
        EXPECT_TRUE(Mensajes().Shown.isEmpty());
        EXPECT_TRUE(Guardada().isEmpty());
        // The user moves Precio to the front.
        f.rejilla->horizontalHeader()->moveSection(2, 0);
        // Moving a section is what enters "form.grid" on the list. Saving then asks, takes the
        // answer preset below, empties the list and clears the waiting flag.
        EXPECT_EQ(modulo->ListaRejillasCambiadas, QStringList({"fMANTARTI.DBGrid1"}));
        Mensajes().PresetAnswers({"SI"});
        modulo->GuardarConfiguracionGrid("fMANTARTI", f.rejilla);
        EXPECT_TRUE(modulo->ListaRejillasCambiadas.isEmpty());
        EXPECT_FALSE(modulo->HayQueEsperarALaListaRejillasCambiadas);
    }
    const QStringList lineas = Guardada().split("\r\n");
    ASSERT_EQ(lineas.size(), 2);
    EXPECT_TRUE(lineas.at(0).startsWith("Font=")) << lineas.at(0).toStdString();
    // Each column is written as field, width and caption, closed by "|". Nombre has 200, the width
    // set before the move: a resize is not saved by itself but goes along once the grid is saved.
    EXPECT_EQ(lineas.at(1), "Campos=Precio,70,Precio|Codigo,60,Código|Nombre,200,Nombre|");

    Formulario otra(Empresa());
    modulo->AplicarConfiguracionGrid("fMANTARTI", otra.rejilla);
    EXPECT_EQ(Orden(*otra.rejilla), QStringList({"Precio:70", "Codigo:60", "Nombre:200"}));
    // The field behind the first column is checked too, as a reordered description could still
    // show the old data. Capitals are compared because PostgreSQL folds unquoted names to lower
    // case.
    EXPECT_EQ(otra.rejilla->CampoDeColumna(0)->FieldName().toUpper(), "PRECIO");
    // The saved widths are the user's: showing the grid keeps them.
    EXPECT_TRUE(otra.rejilla->DisposicionUsuario);
    // 40 differs from both the stored and the design width, so a resize done while showing the
    // grid would be noticed.
    otra.rejilla->setColumnWidth(0, 40);
    otra.rejilla->show();
    EXPECT_EQ(otra.rejilla->columnWidth(0), 40);

    // Forgotten: the next form gets its design columns.
    modulo->EliminarConfiguracionGrid("fMANTARTI", otra.rejilla);
    EXPECT_TRUE(Guardada().isEmpty());
    Formulario tercera(Empresa());
    modulo->AplicarConfiguracionGrid("fMANTARTI", tercera.rejilla);
    EXPECT_EQ(Orden(*tercera.rejilla), QStringList({"Codigo:60", "Nombre:150", "Precio:70"}));
    // Without a stored layout the widths are not taken as the user's.
    EXPECT_FALSE(tercera.rejilla->DisposicionUsuario);
}

TEST_F(ConfiguracionRejilla, CampoDesaparecidoAnchoNoNumericoYColumnasDeDiseno)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    // The stored line has a field the table lacks (Baja), a width that is no number (Codigo) and
    // no mention of Precio.
    Ejecutar("INSERT INTO FILTRO (NombreTabla, Descripcion, Filtro) VALUES (?, ?, ?)",
             {"fMANTARTI.DBGrid1", "", "Font=Arial|8|Negro\r\nCampos=Nombre,80,Nom|Baja,40,Baja|Codigo,x,Cod|"});
    Formulario f(Empresa());
    auto columnas = f.rejilla->Columns();
    columnas[2].Visible = false; // Precio hidden by design
    f.rejilla->SetColumns(columnas);
    modulo->AplicarConfiguracionGrid("fMANTARTI", f.rejilla);
    // Nombre takes its 80, Baja is dropped, and Codigo falls back to 50 because "x" can't be read.
    // Precio, absent from the line, goes to the end with its design width and stays hidden.
    EXPECT_EQ(Orden(*f.rejilla), QStringList({"Nombre:80", "Codigo:50", "Precio:70:oculta"}));
    // Only the missing field is reported; the unreadable width is replaced without a message.
    ASSERT_EQ(Mensajes().Shown.size(), 1);
    EXPECT_EQ(Mensajes().Shown.first().Texto,
              "El nombre del campo Baja ha cambiado, se recomienda Restaurar la Configuración Original de la Rejilla");
}

TEST_F(ConfiguracionRejilla, InstantaneaYDimensionado)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    Formulario f(Empresa());
    // The format contains a comma, the separator of the stored line. The snapshot parts its values
    // with $SEPARADOR$, so the format comes back whole.
    f.tabla.FieldByName("Precio")->DisplayFormat = "#,##0.000";
    auto columnas = f.rejilla->Columns();
    columnas[1].Visible = false;
    f.rejilla->SetColumns(columnas);
    const QString instantanea = modulo->GetConfiguracionGrid(f.rejilla);
    // For each column the snapshot holds field, width, caption, display format and visibility,
    // unlike the stored line, which has only the first three. Just the end is compared, leaving
    // out what precedes the columns.
    EXPECT_TRUE(
        instantanea.endsWith("Campos=Codigo$SEPARADOR$60$SEPARADOR$Código$SEPARADOR$$SEPARADOR$Visible$SEPARADOR$|"
                             "Nombre$SEPARADOR$150$SEPARADOR$Nombre$SEPARADOR$$SEPARADOR$NoVisible$SEPARADOR$|"
                             "Precio$SEPARADOR$70$SEPARADOR$Precio$SEPARADOR$#,##0.000$SEPARADOR$Visible$SEPARADOR$|"))
        << instantanea.toStdString();
    // The grid is cut to one column and the format cleared, so the columns and format checked next
    // can only come from the snapshot.
    f.rejilla->SetColumns({{"Precio", "P", 10, true}});
    f.tabla.FieldByName("Precio")->DisplayFormat.clear();
    modulo->SetConfiguracionGrid(f.rejilla, instantanea);
    EXPECT_EQ(Orden(*f.rejilla), QStringList({"Codigo:60", "Nombre:150:oculta", "Precio:70"}));
    EXPECT_EQ(f.tabla.FieldByName("Precio")->DisplayFormat, "#,##0.000");

    // Sizing: weights are the fields' display widths.
    f.rejilla->SetColumns({{"Codigo", "", 10, true}, {"Nombre", "", 10, true}});
    const int a = f.rejilla->viewport()->width();
    modulo->RedimensionarDBGrid(f.rejilla);
    const auto c = f.rejilla->Columns();
    const double p1 = AnchoCampo(f.tabla.FieldByName("Codigo")), p2 = AnchoCampo(f.tabla.FieldByName("Nombre"));
    // The shares below divide by this sum.
    ASSERT_GT(p1 + p2, 0);
    // Each column gets its share of the visible width, rounded: with weights 10 and 30 and a width
    // of 400 the shares are 100 and 300.
    const int primera = int(std::nearbyint(p1 * a / (p1 + p2)));
    const int segunda = int(std::nearbyint(p2 * a / (p1 + p2)));
    EXPECT_EQ(c.at(0).Width, primera);
    // The last column takes up the difference. One pixel is counted for each column and one more
    // is left free: with shares 100 and 300 in 400, the second becomes 300 + (400 - 402) - 1 =
    // 297.
    EXPECT_EQ(c.at(1).Width, segunda + (a - (primera + 1 + segunda + 1)) - 1);
}

// The stored line holds no pick lists nor buttons: applying it or a
// snapshot takes them from the design columns, and a caption with "..."
// gives its column the button.
TEST_F(ConfiguracionRejilla, ListasYBotonesSobrevivenAlAplicar)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    // Codigo is missing from this line on purpose: it has to come back from the design columns
    // with its button and its read-only state.
    Ejecutar("INSERT INTO FILTRO (NombreTabla, Descripcion, Filtro) VALUES (?, ?, ?)",
             {"fMANTARTI.DBGrid1", "", "Font=Arial|8|Negro\r\nCampos=Precio,70,Precio...|Nombre,90,Nom|"});
    using fw::ui::TColumnButtonStyle;
    struct Caso {
        const char* nombre;
        bool guardada; // through FILTRO; else through a snapshot
    };
    for (const Caso& k : {Caso{"guardada", true}, Caso{"instantanea", false}}) {
        SCOPED_TRACE(k.nombre);
        Formulario f(Empresa());
        auto columnas = f.rejilla->Columns();
        // These settings are in neither text, so if they are still there after applying, they were
        // taken over from the grid's columns by field.
        columnas[0].ButtonStyle = TColumnButtonStyle::cbsEllipsis;
        columnas[0].ReadOnly = true;
        columnas[1].PickList = QStringList{"Tornillo", "Tuerca"};
        f.rejilla->SetColumns(columnas);
        if (k.guardada) {
            modulo->AplicarConfiguracionGrid("fMANTARTI", f.rejilla);
        } else {
            const QString instantanea = modulo->GetConfiguracionGrid(f.rejilla);
            // Codigo goes to the end after the snapshot is taken; applying it must bring the
            // column back to the front.
            f.rejilla->horizontalHeader()->moveSection(0, 2);
            // The snapshot names the design's own captions; "..." given here.
            modulo->SetConfiguracionGrid(f.rejilla, QString(instantanea)
                                                        .replace("Precio$SEPARADOR$70$SEPARADOR$Precio",
                                                                 "Precio$SEPARADOR$70$SEPARADOR$Precio..."));
        }
        QStringList vistas;
        for (const auto& c : f.rejilla->Columns())
            vistas << c.FieldName + (c.ButtonStyle == TColumnButtonStyle::cbsEllipsis ? "[...]" : "")
                          + (c.ReadOnly ? "[ro]" : "") + (c.PickList.isEmpty() ? "" : "[" + c.PickList.join('/') + "]")
                          + ":" + QString::number(c.Index);
        // Precio has its button only from the "..." in its caption. By the stored line Codigo, not
        // named there, comes last; by the snapshot the original order returns. Index must follow
        // the new position in both cases.
        if (k.guardada)
            EXPECT_EQ(vistas, QStringList({"Precio[...]:0", "Nombre[Tornillo/Tuerca]:1", "Codigo[...][ro]:2"}));
        else
            EXPECT_EQ(vistas, QStringList({"Codigo[...][ro]:0", "Nombre[Tornillo/Tuerca]:1", "Precio[...]:2"}));
        EXPECT_TRUE(Mensajes().Shown.isEmpty());
    }
}

// Columns added from a parameter text keep hidden the fields the user may
// not see, those added and those the grid already had.
TEST_F(ConfiguracionRejilla, ColumnasAgregadasOcultanLosCamposNoVisiblesDelUsuario)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    // The list is static and shared, so it is put back at the end. Only EXPECT checks stand in
    // between: an ASSERT that failed would return early and leave the list changed for later
    // tests.
    const QString antes = TModuloDatos::ListaCamposNoVisibles;
    TModuloDatos::ListaCamposNoVisibles = "Precio";
    Formulario f(Empresa());
    f.rejilla->SetColumns({{"Codigo", "Código", 60, true}});
    // One line per column with field, caption and width, added after the existing ones. Precio is
    // added as well, but hidden.
    modulo->AgregarColumnasDBGrid("Nombre,Nombre,90\r\nPrecio,Precio,70", f.rejilla);
    EXPECT_EQ(Orden(*f.rejilla), QStringList({"Codigo:60", "Nombre:90", "Precio:70:oculta"}));
    TModuloDatos::ListaCamposNoVisibles = "Codigo";
    // An empty text adds nothing, yet the list is applied again and hides Codigo. Precio is no
    // longer on it and still stays hidden: the call hides columns but does not show them again.
    modulo->AgregarColumnasDBGrid("", f.rejilla);
    EXPECT_EQ(Orden(*f.rejilla), QStringList({"Codigo:60:oculta", "Nombre:90", "Precio:70:oculta"}));
    TModuloDatos::ListaCamposNoVisibles = antes;
}
