// The supplier master's detail boxes and grids as the user drives them: the
// analysis groups, the contact persons, the agreements by article, the
// pick lists of the certificates, the article search of the homologated
// articles, the progress window of the figures, the "Intrastat" page, the
// lists of codes and the documents button.
#include "tests/purchasing/ProveedoresFixture.h"
#include "tests/fixtures/RutasFuente.h"

#include "common/masters/TfGENECONT.h"
#include "common/services/TfGENEINIC.h"
#include "data/TEstructurasTablas.h"
#include "data/TZRBDBGrid.h"
#include "platform/widgets/TDBLookupComboBox.h"
#include "platform/widgets/TfGENEPROG.h"
#include "tools/TfGENEVDET.h"

#include <QAction>
#include <QLabel>
#include <QMdiSubWindow>
#include <QTabWidget>

using fw::dataset::TDataSetState;

namespace tfCCOMPROVFichasTest {

// Adds to the supplier fixture a search with prepared answers and a few helpers that read the
// grids. The tests queue in busqueda->Respuestas what the next search returns, act on the form,
// and then compare three things: the datasets, the messages shown and the rows in the database.
// The windows that would wait for a user are answered by static responders, which a test sets and
// TearDown clears.
class TfCCOMPROVFichasTest : public TfCCOMPROVTest {
protected:
    void SetUp() override
    {
        TfCCOMPROVTest::SetUp();
        // A skip or a fatal failure in the base SetUp only returns from that function. Without
        // this check the code below would go on with a half-built fixture.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The gate takes ownership with reset(). The member keeps a plain pointer so that the
        // tests can still queue answers and read which tables were searched.
        busqueda = new TBusquedaProveedores();
        PuertaPantallasPrueba().Busqueda.reset(busqueda);
    }
    void TearDown() override
    {
        // Both responders are static and so outlive the test. The lambdas put in them hold locals
        // of the test by reference, so they must be gone before another test opens the same
        // windows.
        TfGENEVDET::SetResponder(nullptr);
        TfCCOMPROV::ResponderContactos = nullptr;
        TfCCOMPROVTest::TearDown();
    }
    // The titles of a grid's columns, in order.
    static QStringList Titulos(const fw::ui::TDBGrid* Rejilla)
    {
        QStringList r;
        for (const fw::ui::TColumn& c : Rejilla->Columns())
            r << c.Title;
        return r;
    }
    // Returns the pick list of the first column bound to the field. A missing column gives a
    // marker text instead of an empty list, so it can't be mistaken for a column without choices.
    static QStringList ListaColumna(const fw::ui::TDBGrid* Rejilla, const char* Campo)
    {
        for (const fw::ui::TColumn& c : Rejilla->Columns())
            if (c.FieldName == QLatin1String(Campo))
                return c.PickList;
        return {QStringLiteral("<sin columna>")};
    }
    // Moves the cursor to a column of the current row, which is what the double-click handlers
    // look at. A negative current row is raised to row 0, because an index built on row -1 would
    // be invalid.
    static void Columna(fw::ui::TDBGrid* Rejilla, int Columna)
    {
        Rejilla->setCurrentIndex(Rejilla->model()->index(qMax(0, Rejilla->FilaActual()), Columna));
    }
    // Not owned here: the gate holds the object from SetUp on. Each inner list of Respuestas is
    // the answer to one search, with one text per value returned.
    TBusquedaProveedores* busqueda = nullptr;
};

TEST_F(TfCCOMPROVFichasTest, AnalysisGroupsOfTheSupplierAreKeptInTheirGrid)
{
    // Category and description live only in GRANALIS. GRANTAB holds just the code of the group, so
    // the other two columns of the grid have to be looked up.
    Sql(QStringLiteral("INSERT INTO GRANALIS (Codigo, CategoriaGrupo, Descripcion) VALUES ('NORTE', 'ZONA', "
                       "'Zona Norte'), ('TOP', 'CALIDAD', 'Preferente')"));
    // A group is tied to its owner by table name plus key, so two rows are there to be left out:
    // supplier 8 has another key and CLIENTE 7 another table. TOP goes in before NORTE, so finding
    // NORTE first below shows that the rows are sorted and not in order of entry.
    Sql(QStringLiteral("INSERT INTO GRANTAB (NombreTabla, ClaveTabla, GrupoAnalisis) VALUES ('PROVEEDR', '7', "
                       "'TOP'), ('PROVEEDR', '7', 'NORTE'), ('PROVEEDR', '8', 'TOP'), ('CLIENTE', '7', 'NORTE')"));
    ProveedorCompras(7);
    ProveedorCompras(9);
    auto* form = AbrirProveedores();
    ASSERT_TRUE(form);
    EXPECT_EQ(Titulos(form->DBGridGA),
              (QStringList{QStringLiteral("G.A."), QStringLiteral("Categoría"), QStringLiteral("Descripción")}));
    // A fatal assertion inside a helper ends only the helper. This wrapper ends the test as well,
    // which would otherwise go on with the wrong supplier.
    ASSERT_NO_FATAL_FAILURE(En(form, 7));
    // Only the supplier's own rows, with the group's category and description.
    EXPECT_EQ(form->GATablas->RecordCount(), 2);
    form->GATablas->First();
    EXPECT_EQ(form->GATablas->FieldByName(QStringLiteral("GrupoAnalisis"))->AsString(), QStringLiteral("NORTE"));
    EXPECT_EQ(form->GATablas->FieldByName(QStringLiteral("CategoriaGA"))->AsString(), QStringLiteral("ZONA"));
    EXPECT_EQ(form->GATablas->FieldByName(QStringLiteral("DescripcionGA"))->AsString(), QStringLiteral("Zona Norte"));
    // The supplier's own record carries the first group of the grid: NORTE for supplier 7, and
    // nothing for supplier 9 further down.
    EXPECT_EQ(Campo(form, "GrupoAnalisis1"), QStringLiteral("NORTE"));

    // A supplier without groups: a double click on "G.A." adds one from the
    // search of the groups.
    ASSERT_NO_FATAL_FAILURE(En(form, 9));
    EXPECT_EQ(form->GATablas->RecordCount(), 0);
    EXPECT_TRUE(Campo(form, "GrupoAnalisis1").isEmpty());
    busqueda->Respuestas = {{QStringLiteral("TOP")}};
    form->DBGridGADblClick(form->DBGridGA);
    EXPECT_EQ(busqueda->Tablas, QStringList{QStringLiteral("GRANALIS")});
    // Fatal on purpose: the save below only makes sense if the double click left a new row being
    // typed.
    ASSERT_EQ(form->GATablas->State(), TDataSetState::dsInsert);
    EXPECT_EQ(form->GATablas->FieldByName(QStringLiteral("GrupoAnalisis"))->AsString(), QStringLiteral("TOP"));
    // The supplier's save button also posts the pending row of the grid. The test sets neither
    // table name nor key, so PROVEEDR and 9 in the stored row come from the form.
    form->pbConforme->click();
    EXPECT_EQ(Consulta(QStringLiteral("SELECT NombreTabla, GrupoAnalisis FROM GRANTAB WHERE ClaveTabla = '9'")),
              QStringLiteral("PROVEEDR|TOP"));
    EXPECT_EQ(form->GATablas->FieldByName(QStringLiteral("CategoriaGA"))->AsString(), QStringLiteral("CALIDAD"));

    // The pop-up menu's multiple selection: the grid is not typed in while
    // it is on, and copying and deleting in other suppliers follow it.
    EXPECT_EQ(form->CopiarGAsAOtrosRegistros->text(), QStringLiteral("Copiar GAs a otros Proveedores"));
    EXPECT_EQ(form->EliminarGAsEnRegistros->text(), QStringLiteral("Eliminar GAs en Proveedores"));
    EXPECT_FALSE(form->CopiarGAsAOtrosRegistros->isEnabled());
    // The same action turns the mode on and then off. Its text changes with the state, and only
    // the text for "off" carries the & of the shortcut, so both are compared whole.
    form->SeleccionMultipleDeGA->trigger();
    EXPECT_EQ(form->SeleccionMultipleDeGA->text(), QStringLiteral("Selección Múltiple de GA (Activada)"));
    EXPECT_TRUE(form->DBGridGA->ReadOnly);
    EXPECT_TRUE(form->CopiarGAsAOtrosRegistros->isEnabled());
    EXPECT_TRUE(form->EliminarGAsEnRegistros->isEnabled());
    form->SeleccionMultipleDeGA->trigger();
    EXPECT_EQ(form->SeleccionMultipleDeGA->text(), QStringLiteral("&Selección Múltiple de GA (Desactivada)"));
    EXPECT_FALSE(form->DBGridGA->ReadOnly);
    EXPECT_FALSE(form->EliminarGAsEnRegistros->isEnabled());

    // Deleting the supplier takes its groups with it.
    Limpiar();
    // The answer to the confirmation has to be queued before the click, since the question is
    // asked while the click is being handled.
    Responder({QStringLiteral("SI")});
    form->pbEliminar->click();
    EXPECT_EQ(Consulta(QStringLiteral("SELECT COUNT(*) FROM GRANTAB WHERE ClaveTabla = '9'")), QStringLiteral("0"));
}

TEST_F(TfCCOMPROVFichasTest, ContactsAreShownAndKeptInTheContactsForm)
{
    // Registers a factory under the class name, so that the contacts form can be created by name
    // when the button is clicked.
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfGENECONT"), [] { return new TfGENECONT(); });
    // Only ANA matches both table and key. LUIS has the key of another supplier and EVA the same
    // key 7 in another table, so a filter on one of the two fields alone would count 2 instead of
    // 1.
    Sql(QStringLiteral("INSERT INTO CONTACTO (NombreTabla, CodigoTabla, CodigoContacto, Nombre, Telefono, Cargo, "
                       "DirecCorreoElectronico, Codigo) VALUES ('PROVEEDR', '7', 'ANA', 'Ana Ruiz', '944000000', "
                       "'Compras', 'ana@prov.es', 1), ('PROVEEDR', '8', 'LUIS', 'Luis', '', '', '', 2), "
                       "('CLIENTE', '7', 'EVA', 'Eva', '', '', '', 3)"));
    ProveedorCompras(7);
    auto* form = AbrirProveedores();
    ASSERT_TRUE(form);
    EXPECT_EQ(Titulos(form->DBGridContacto),
              (QStringList{QStringLiteral("Nombre"), QStringLiteral("Teléfono"), QStringLiteral("Cargo/Ocupación"),
                           QStringLiteral("Direc. Correo Electrónico")}));
    EXPECT_TRUE(form->DBGridContacto->ReadOnly);
    EXPECT_EQ(form->pbUsuarios_OtrosContactos->toolTip(),
              QStringLiteral("Agregar o Modificar Datos de Personas de Contacto"));
    ASSERT_NO_FATAL_FAILURE(En(form, 7));
    ASSERT_EQ(form->Contacto->RecordCount(), 1);
    EXPECT_EQ(form->Contacto->FieldByName(QStringLiteral("Nombre"))->AsString(), QStringLiteral("Ana Ruiz"));

    // The contacts form opens on the supplier; what it adds shows here
    // once it is closed.
    QString titulo;
    // Runs while the contacts form is open. It keeps the title, because the form is not at hand
    // after the click, and adds a contact straight into the database. The supplier form can only
    // learn of that row by reading the table again.
    TfCCOMPROV::ResponderContactos = [&](QWidget& Contactos) {
        titulo = Contactos.windowTitle();
        Sql(QStringLiteral("INSERT INTO CONTACTO (NombreTabla, CodigoTabla, CodigoContacto, Nombre, Codigo) VALUES "
                           "('PROVEEDR', '7', 'PEPE', 'Pepe', 4)"));
    };
    form->pbUsuarios_OtrosContactos->click();
    // The contacts form takes its owner from these static members. The key is text, also for a
    // supplier, whose code is a number.
    EXPECT_EQ(TfGENECONT::NombreTablaContactos, QStringLiteral("PROVEEDR"));
    EXPECT_EQ(TfGENECONT::CodigoTablaContactos, QStringLiteral("7"));
    EXPECT_TRUE(titulo.startsWith(QStringLiteral("Personas de Contacto del Proveedor 7-"))) << titulo.toStdString();
    EXPECT_EQ(form->Contacto->RecordCount(), 2);
}

TEST_F(TfCCOMPROVFichasTest, AgreementsByArticleOfTheSupplier)
{
    ProveedorCompras(7);
    Articulo(QStringLiteral("A"));
    Articulo(QStringLiteral("B"));
    // An article no longer in the master is left out; another supplier's
    // agreement too.
    Sql(QStringLiteral("INSERT INTO PROVARTI (CodigoProveedor, CodigoArticulo, CodigoAlternativo, Descripcion, "
                       "PrecioCompra, DtoLinea1, DtoLinea2, DtoLinea3) VALUES (7, 'B', 'PB-2', 'Brida', 12.5, 5, 0, "
                       "0), (7, 'A', 'PA-1', 'Arandela', 0.2, 0, 0, 0), (7, 'X', 'PX', 'Baja', 1, 0, 0, 0), (8, "
                       "'A', 'OTRO', 'Otro', 1, 0, 0, 0)"));
    auto* form = AbrirProveedores();
    ASSERT_TRUE(form);
    ASSERT_NO_FATAL_FAILURE(En(form, 7));
    EXPECT_EQ(form->pbVer_EspecificacionesPorArticulo->toolTip(),
              QStringLiteral("Ver Especificaciones del Proveedor por Artículo"));
    // Filled by the responder and compared after the click, because the window and its dataset are
    // only reached through the responder's argument.
    QString caption;
    QStringList columnas;
    QStringList filas;
    // Takes the user's place in the detail window. It copies out the title, the columns and the
    // rows, and then returns the window's result.
    TfGENEVDET::SetResponder([&](TfGENEVDET& V) {
        caption = V.windowTitle();
        // Title, field and width are joined in one text, as in "D1/DtoLinea1/30", so a single
        // comparison covers the order, the binding and the size of the columns.
        for (const fw::ui::TColumn& c : V.DBGrid1->Columns())
            columnas << c.Title + u'/' + c.FieldName + u'/' + QString::number(c.Width);
        fw::dataset::TDataSet* datos = V.DataSource1->DataSet();
        for (datos->First(); !datos->Eof(); datos->Next())
            filas << datos->FieldByName(QStringLiteral("CodigoArticulo"))->AsString() + u'|'
                         + datos->FieldByName(QStringLiteral("CodigoAlternativo"))->AsString();
        return 0;
    });
    form->pbVer_EspecificacionesPorArticulo->click();
    EXPECT_EQ(caption, QStringLiteral("Especificaciones de Artículos del Proveedor: 7"));
    EXPECT_EQ(columnas,
              (QStringList{QStringLiteral("Artículo/CodigoArticulo/75"), QStringLiteral("Descripción/Descripcion/250"),
                           QStringLiteral("C.Alternativo/CodigoAlternativo/75"),
                           QStringLiteral("P.Compra/PrecioCompra/75"), QStringLiteral("D1/DtoLinea1/30"),
                           QStringLiteral("D2/DtoLinea2/30"), QStringLiteral("D3/DtoLinea3/30")}));
    // A comes before B although B was inserted first, so the rows are sorted by article. X has no
    // row in ARTICULO and the agreement "OTRO" belongs to supplier 8, which leaves two of the four
    // rows.
    EXPECT_EQ(filas, (QStringList{QStringLiteral("A|PA-1"), QStringLiteral("B|PB-2")}));

    // A statement the company database cannot run: its reason, and no window.
    Sql(QStringLiteral("DROP TABLE PROVARTI"));
    // The table exists again but with a single column, so the statement fails in the database for
    // want of the other fields.
    Sql(QStringLiteral("CREATE TABLE PROVARTI (CodigoProveedor INTEGER)"));
    caption.clear();
    Limpiar();
    // The responder is still set and would fill the caption if the window opened. An empty caption
    // therefore proves that it didn't.
    form->pbVer_EspecificacionesPorArticulo->click();
    EXPECT_TRUE(caption.isEmpty());
    ASSERT_EQ(Mostrados().size(), 1);
    EXPECT_TRUE(Mostrados().first().startsWith(QStringLiteral("A:¡Imposible ejecutar la sentencia SQL!. Motivo: ")))
        << Lista(Mostrados());
    // The fixed part of the message takes 49 characters, so a size above 50 means that at least
    // two characters of the database's own reason follow it.
    EXPECT_GT(Mostrados().first().size(), 50);
}

TEST_F(TfCCOMPROVFichasTest, CertificateKindsAreOfferedAndArticlesAreSearched)
{
    ProveedorCompras(7);
    ProveedorCompras(8);
    Articulo(QStringLiteral("A"));
    Articulo(QStringLiteral("B"));
    // Only B is marked as homologable. A stays as the fixture creates it and is the article
    // refused further down.
    Sql(QStringLiteral("UPDATE ARTICULO SET Homologable = 'SI', Descripcion = 'Brida' WHERE Codigo = 'B'"));
    // ISO 9001 stands in two rows and must be offered once. The row without a certificate must not
    // add an empty choice. The order is that of text, so "ISO 14001" comes before "ISO 9001".
    Sql(QStringLiteral("INSERT INTO HOMOPROV (CodigoProveedor, Linea, TipoHomologacion, TipoCertificado) VALUES (8, "
                       "1, 'ISO 9001', 'AENOR'), (8, 2, 'ISO 14001', NULL), (7, 1, 'ISO 9001', 'Bureau')"));
    auto* form = AbrirProveedores();
    ASSERT_TRUE(form);
    ASSERT_NO_FATAL_FAILURE(En(form, 7));
    form->PageControl1->setCurrentWidget(form->TabEvaluacion);
    // Page 1 holds the grid of certificates and page 2, used further down, the grid of homologated
    // articles.
    form->PageControl2->setCurrentIndex(1);
    // The kinds in use by any supplier, each once.
    EXPECT_EQ(ListaColumna(form->DBGridHomoProv, "TipoHomologacion"),
              (QStringList{QStringLiteral("ISO 14001"), QStringLiteral("ISO 9001")}));
    EXPECT_EQ(ListaColumna(form->DBGridHomoProv, "TipoCertificado"),
              (QStringList{QStringLiteral("AENOR"), QStringLiteral("Bureau")}));
    // A kind given here is offered from the next row on.
    form->HomoProv->Append();
    // Lines are numbered within each supplier: the last one of supplier 7 is 1, so the new one is
    // 2. Counting the rows of supplier 8 as well, whose last line is 2, would give 3.
    EXPECT_EQ(form->HomoProv->FieldByName(QStringLiteral("Linea"))->AsInteger(), 2);
    form->HomoProv->FieldByName(QStringLiteral("TipoHomologacion"))->SetAsString(QStringLiteral("IATF 16949"));
    form->HomoProv->Post();
    form->HomoProv->First();
    EXPECT_TRUE(ListaColumna(form->DBGridHomoProv, "TipoHomologacion").contains(QStringLiteral("IATF 16949")));

    // A double click on "Artículo" searches the articles; leaving the
    // column with an article that cannot be homologated keeps the cursor.
    form->PageControl2->setCurrentIndex(2);
    form->HomoArti->Append();
    Procesar();
    // A new row is typed from its first column.
    EXPECT_EQ(form->DBGridHomoArti->currentIndex().column(), 0);
    // The double click searches by the column the cursor is on, so the cursor must first stand on
    // "Artículo", column 1.
    Columna(form->DBGridHomoArti, 1);
    busqueda->Respuestas = {{QStringLiteral("A")}};
    form->DBGridHomoArtiDblClick(form->DBGridHomoArti);
    EXPECT_EQ(busqueda->Tablas, QStringList{QStringLiteral("ARTICULO")});
    // The search only fills the field. The row stays in insert, so an article that is not accepted
    // can still be replaced before anything is stored.
    ASSERT_EQ(form->HomoArti->State(), TDataSetState::dsInsert);
    EXPECT_EQ(form->HomoArti->FieldByName(QStringLiteral("CodigoArticulo"))->AsString(), QStringLiteral("A"));
    Limpiar();
    // The check runs when the cursor leaves column 1, so the cursor is put there first and then
    // sent to column 3.
    Columna(form->DBGridHomoArti, 1);
    form->DBGridHomoArti->setCurrentIndex(
        form->DBGridHomoArti->model()->index(form->DBGridHomoArti->currentIndex().row(), 3));
    EXPECT_EQ(Mostrados(), QStringList{QStringLiteral("A:¡Artículo No Homologable!")});
    // The refused move ends with the cursor back on the article instead of on column 3.
    EXPECT_EQ(form->DBGridHomoArti->currentIndex().column(), 1);
    // A homologable one passes and takes its description.
    busqueda->Respuestas = {{QStringLiteral("B")}};
    form->DBGridHomoArtiDblClick(form->DBGridHomoArti);
    Limpiar();
    form->DBGridHomoArti->setCurrentIndex(
        form->DBGridHomoArti->model()->index(form->DBGridHomoArti->currentIndex().row(), 3));
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
    EXPECT_EQ(form->DBGridHomoArti->currentIndex().column(), 3);
    // The test never types a description: "Brida" comes from the article's own record once the
    // code has been accepted.
    EXPECT_EQ(form->HomoArti->FieldByName(QStringLiteral("Descripcion"))->AsString(), QStringLiteral("Brida"));
    form->HomoArti->Post();
    EXPECT_EQ(Consulta(QStringLiteral("SELECT Linea, CodigoArticulo FROM HOMOARTI WHERE CodigoProveedor = 7")),
              QStringLiteral("1|B"));
}

TEST_F(TfCCOMPROVFichasTest, DownArrowOnTheLastRowAddsALine)
{
    ProveedorCompras(7);
    Sql(QStringLiteral("INSERT INTO HOMOPROV (CodigoProveedor, Linea, TipoHomologacion) VALUES (7, 1, 'ISO 9001'), "
                       "(7, 3, 'ISO 14001')"));
    auto* form = AbrirProveedores();
    ASSERT_TRUE(form);
    ASSERT_NO_FATAL_FAILURE(En(form, 7));
    form->PageControl1->setCurrentWidget(form->TabEvaluacion);
    form->PageControl2->setCurrentIndex(1);
    form->DBGridHomoProv->setFocus();
    form->HomoProv->First();
    // Within the rows the arrow moves; past the last one it adds a line
    // after the last.
    QTest::keyClick(form->DBGridHomoProv, Qt::Key_Down);
    EXPECT_EQ(form->HomoProv->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(form->HomoProv->FieldByName(QStringLiteral("Linea"))->AsInteger(), 3);
    QTest::keyClick(form->DBGridHomoProv, Qt::Key_Down);
    ASSERT_EQ(form->HomoProv->State(), TDataSetState::dsInsert);
    EXPECT_EQ(form->HomoProv->FieldByName(QStringLiteral("Linea"))->AsInteger(), 4);
    // Cancelling drops the added line before it reaches the table, which keeps its two rows.
    form->pbCancelar->click();
    EXPECT_EQ(form->HomoProv->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(Consulta(QStringLiteral("SELECT COUNT(*) FROM HOMOPROV")), QStringLiteral("2"));
}

TEST_F(TfCCOMPROVFichasTest, SupplierCodesDrillDownToTheMaster)
{
    // The installation's map, from the structure folder: a supplier's
    // code, wherever it stands, is shown by the supplier master.
    const QString antes = TEstructurasTablas::PathBaseDatosGeneral();
    // The path is shared by the whole program, so it points to the schema folder only while the
    // map is loaded and gets its former value back at once.
    TEstructurasTablas::SetPathBaseDatosGeneral(fwtest::RutaFuente(QStringLiteral("schema")));
    inic->CargarFORGKEYS();
    TEstructurasTablas::SetPathBaseDatosGeneral(antes);
    for (const char* clave : {"PROVEEDR.Codigo", "PEDIDOC.CodigoProveedor", "ENTRADA.CodigoProveedor"}) {
        // A key can be mapped with its table or for any table. If the exact one is missing, the
        // part after the dot is tried: "PEDIDOC.CodigoProveedor" becomes "*.CodigoProveedor".
        QString valor = inic->ValorMapaClavesFormularios(QLatin1String(clave));
        if (valor.isEmpty())
            valor =
                inic->ValorMapaClavesFormularios(QStringLiteral("*.") + QString::fromLatin1(clave).section(u'.', 1));
        EXPECT_EQ(valor, QStringLiteral("TfCCOMPROV")) << clave;
    }
    // The map only gives a class name. The class must be registered too, or the name would lead to
    // no form.
    EXPECT_TRUE(TModuloDatos::ClaseFormularioRegistrada(QStringLiteral("TfCCOMPROV")));
    // The map and its flag are reset together, so that the rows read from the schema folder don't
    // stay behind in inic as if they were loaded.
    inic->MapaClavesFormularios.clear();
    inic->MapaClavesFormulariosCargado = false;
}

// Notes the progress windows as they are shown.
class TTestigoProgreso : public QObject {
public:
    // Installed on the application, it sees the events of all its objects. It takes its note at
    // the Show event because the window is closed again before the calculation returns. Returning
    // false lets the event go on to its object.
    bool eventFilter(QObject* Objeto, QEvent* Evento) override
    {
        if (Evento->type() == QEvent::Show)
            if (auto* v = qobject_cast<fw::ui::TfGENEPROG*>(Objeto))
                Vistas << v->windowTitle() + u'|' + v->EditProgreso->text();
        return false;
    }
    // One entry for each time a progress window is shown, in order, as "title|text".
    QStringList Vistas;
};

TEST_F(TfCCOMPROVFichasTest, FiguresAreComputedUnderTheProgressWindow)
{
    ProveedorCompras(7);
    auto* form = AbrirProveedores();
    ASSERT_TRUE(form);
    ASSERT_NO_FATAL_FAILURE(En(form, 7));
    TTestigoProgreso testigo;
    // The filter goes in before the page is opened, since opening it already computes the figures
    // once. The direct call below is the second time, hence two equal entries.
    qApp->installEventFilter(&testigo);
    form->PageControl1->setCurrentWidget(form->TabIndicadores);
    // A statement that fails still closes the window.
    Sql(QStringLiteral("DROP TABLE FACTURAC"));
    // Without the supplier's field in FACTURAC the statement on the invoices fails halfway through
    // the calculation.
    Sql(QStringLiteral("CREATE TABLE FACTURAC (NumeroFactura INTEGER)"));
    form->CalcularIndicadores();
    qApp->removeEventFilter(&testigo);
    EXPECT_EQ(testigo.Vistas, (QStringList{QStringLiteral("Calculo de Datos del Proveedor|Calculando Datos..."),
                                           QStringLiteral("Calculo de Datos del Proveedor|Calculando Datos...")}));
    // No progress window is left registered, so the one opened for the failed calculation was
    // closed too.
    EXPECT_EQ(fw::ui::TMessageService::Instance().VentanaProgreso(), nullptr);
    // A figure that could not be read is shown as zero. The trailing blank is part of the text of
    // these boxes.
    EXPECT_EQ(form->EditFacturasRealizadas->text(), QStringLiteral("0 "));
}

TEST_F(TfCCOMPROVFichasTest, IntrastatPageOnlyWhenTheParameterSaysSo)
{
    ProveedorCompras(7);
    // Values given while the page may be hidden. Each pass below has to find them unchanged.
    Sql(QStringLiteral("UPDATE PROVEEDR SET CodigoEstadoIS = 'FR', NaturalezaTransaccionIS = '11' WHERE Codigo = 7"));
    const struct {
        const char* Valor;
        bool Visible;
    } casos[] = {{"SI", true}, {"NO", false}, {"", false}, {"si", false}};
    // Only the exact text "SI" shows the page: an empty value and a lower-case "si" count as no.
    // The form is opened after the parameter is written and closed at the end of the pass, so each
    // case starts from a new form.
    for (const auto& caso : casos) {
        Sql(QStringLiteral("UPDATE PARAGENE SET IntrastatActivado = ?"), {QLatin1String(caso.Valor)});
        auto* form = AbrirProveedores();
        ASSERT_TRUE(form) << caso.Valor;
        EXPECT_EQ(form->PageControl1->isTabVisible(form->PageControl1->indexOf(form->TabIntrastat)), caso.Visible)
            << caso.Valor;
        // Hidden, its fields keep their values through a save.
        ASSERT_NO_FATAL_FAILURE(En(form, 7));
        form->Table1->Edit();
        // A different name in each pass gives the save something to write, so the Intrastat fields
        // go through a real update.
        Poner(form, "Nombre", QStringLiteral("Proveedor ") + QLatin1String(caso.Valor));
        form->pbConforme->click();
        EXPECT_EQ(Consulta(QStringLiteral("SELECT CodigoEstadoIS, NaturalezaTransaccionIS FROM PROVEEDR WHERE Codigo "
                                          "= 7")),
                  QStringLiteral("FR|11"))
            << caso.Valor;
        // The form's parent is its MDI window. Closing that one takes the form with it, before the
        // next case opens another.
        form->parentWidget()->close();
        Procesar();
    }
}

TEST_F(TfCCOMPROVFichasTest, CodesAreChosenFromTheListsOfTheirTables)
{
    Sql(QStringLiteral("INSERT INTO FPAGO (Codigo, Descripcion) VALUES (1, 'Contado'), (2, 'Giro a 30 días')"));
    Sql(QStringLiteral("INSERT INTO BANCO (Codigo, Nombre) VALUES (3, 'Banco de Pagos')"));
    Sql(QStringLiteral("INSERT INTO TRANSPRT (Codigo, Nombre) VALUES (4, 'Transportes Rápidos')"));
    Sql(QStringLiteral("INSERT INTO NALMACEN (Codigo, Nombre) VALUES ('CONS', 'Depósito en consignación')"));
    Sql(QStringLiteral("INSERT INTO DIRRECEP (Codigo, Nombre) VALUES ('MUELLE1', 'Muelle norte')"));
    ProveedorCompras(7);
    ProveedorCompras(8);
    // Supplier 7 gets one code from each list, while supplier 8 keeps none of them and serves for
    // the empty case at the end.
    Sql(QStringLiteral("UPDATE PROVEEDR SET CodigoFPago = 2, CodigoBancoPago = 3, CodigoTransporte = 4, "
                       "CodigoAlmacenConsignacion = 'CONS', CodigoDireccionRecepcion = 'MUELLE1' WHERE Codigo = 7"));
    // Documents attached to supplier 7 only.
    Sql(QStringLiteral("INSERT INTO BLOBTAB (NombreTabla, ClaveTabla, IdObjeto, TipoObjeto) VALUES ('PROVEEDR', '7', "
                       "'Oferta', 'PDF')"));
    auto* form = AbrirProveedores();
    ASSERT_TRUE(form);
    ASSERT_NO_FATAL_FAILURE(En(form, 7));
    // Each code shows the name it stands for.
    EXPECT_EQ(form->EditCodigoFPago->currentText(), QStringLiteral("Giro a 30 días"));
    EXPECT_EQ(form->EditCodigoBancoPago->currentText(), QStringLiteral("Banco de Pagos"));
    EXPECT_EQ(form->EditCodigoTransporte->currentText(), QStringLiteral("Transportes Rápidos"));
    EXPECT_EQ(form->EditCodigoMoneda->currentText(), QStringLiteral("Euro"));
    EXPECT_EQ(form->EditCodigoAlmacenConsignacion->currentText(), QStringLiteral("Depósito en consignación"));
    EXPECT_EQ(form->EditCodigoDireccionRecepcion->currentText(), QStringLiteral("Muelle norte"));
    EXPECT_TRUE(form->pbDocumentacionElectronica->property("TieneDocumentos").toBool());

    // The one chosen in the list is the code stored.
    const int contado = form->EditCodigoFPago->findText(QStringLiteral("Contado"));
    // findText gives -1 when the text is missing, and the index is used right below, so the test
    // stops here in that case.
    ASSERT_GE(contado, 0);
    form->Table1->Edit();
    form->EditCodigoFPago->setCurrentIndex(contado);
    // setCurrentIndex doesn't emit activated, which Qt keeps for a choice made by the user, so the
    // test sends the signal itself. The code stored changes from 2, "Giro a 30 días", to 1,
    // "Contado".
    emit form->EditCodigoFPago->activated(contado);
    form->pbConforme->click();
    EXPECT_EQ(Consulta(QStringLiteral("SELECT CodigoFPago FROM PROVEEDR WHERE Codigo = 7")), QStringLiteral("1"));

    ASSERT_NO_FATAL_FAILURE(En(form, 8));
    // A supplier without a payment code leaves the list with nothing chosen, instead of still
    // showing the "Contado" of supplier 7.
    EXPECT_EQ(form->EditCodigoFPago->currentIndex(), -1);
    EXPECT_FALSE(form->pbDocumentacionElectronica->property("TieneDocumentos").toBool());
}

} // namespace tfCCOMPROVFichasTest
