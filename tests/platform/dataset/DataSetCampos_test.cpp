// Calculated and lookup fields, the filter, Locate and Lookup, bookmarks,
// DisableControls and the data source's notifications.
#include "DataSetPruebas.h"
#include "platform/dataset/DataSource.h"

#include <QLocale>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace fw::dataset;
using namespace fw::dataset::pruebas;

// The two created fields are read row by row: one computed by the callback, one found in another
// dataset. A lookup that finds nothing gives null rather than an error.
TEST(DataSetCampos, CalculadosYDeBusquedaPorFila)
{
    // Declared before ds, so it is destroyed after it: the lookup field holds a plain pointer to
    // this dataset.
    auto familias = std::make_unique<TMemDataSet>();
    familias->AddFieldDef("Familia", TColumnKind::Text, 2);
    familias->AddFieldDef("Seccion", TColumnKind::Integer);
    familias->AddFieldDef("Titulo", TColumnKind::Text, 30);
    familias->SetFilas({TFila{"A", 1, "Anclajes"}, TFila{"A", 2, "Anclajes químicos"}, TFila{"T", 1, "Tuercas"}});
    familias->Open();

    auto ds = std::make_unique<TMemDataSet>();
    ds->AddFieldDef("Codigo", TColumnKind::Text, 10);
    ds->AddFieldDef("Familia", TColumnKind::Text, 2);
    ds->AddFieldDef("Seccion", TColumnKind::Integer);
    ds->AddFieldDef("Precio", TColumnKind::Float);
    ds->AddFieldDef("Unidades", TColumnKind::Integer);
    // The rows carry five values, one for each stored field. The calculated and lookup fields have
    // no place in them. Family X is missing from familias on purpose, for the null case below.
    ds->SetFilas({TFila{"A1", "A", 2, 0.5, 10}, TFila{"T1", "T", 1, 0.25, 4}, TFila{"X1", "X", 1, 1.0, 1}});
    TField* importe = ds->CreateField("Importe", TFieldKind::Calculated, TColumnKind::Float);
    TField* titulo = ds->CreateField("TituloFamilia", TFieldKind::Lookup, TColumnKind::Text, 30);
    titulo->LookupDataSet = familias.get();
    // The two lists pair up by position, and both parts must match. A1 has family A and section 2,
    // so it gets "Anclajes químicos" and not the "Anclajes" of A with section 1.
    titulo->LookupKeyFields = "Familia;Seccion";
    titulo->KeyFields = "Familia;Seccion";
    titulo->LookupResultField = "Titulo";
    int calculos = 0;
    // The dataset passes into its own state while this runs, and that state is what lets the
    // callback write Importe. The same write from outside throws, even during an edit.
    ds->OnCalcFields = [&](TDataSet& d) {
        ++calculos;
        EXPECT_EQ(d.State(), TDataSetState::dsCalcFields);
        d.FieldByName("Importe")->SetAsFloat(d.FieldByName("Precio")->AsFloat()
                                             * d.FieldByName("Unidades")->AsInteger());
    };
    ds->Open();
    // The fields created by hand come after the defined ones, although they were created before
    // Open built the others.
    EXPECT_EQ(ds->FieldNames(),
              (QStringList{"Codigo", "Familia", "Seccion", "Precio", "Unidades", "Importe", "TituloFamilia"}));
    // 0.5 by 10 units gives 5, written without decimals; the next row gives 0.25 by 4, which is 1.
    EXPECT_EQ(importe->AsString(), "5");
    EXPECT_EQ(titulo->AsString(), "Anclajes químicos");
    ds->Next();
    EXPECT_EQ(importe->AsString(), "1");
    EXPECT_EQ(titulo->AsString(), "Tuercas");
    ds->Next();
    EXPECT_TRUE(titulo->IsNull());
    // The number of calls is left open: a row may be calculated more than once, so the test asks
    // just that the callback ran.
    EXPECT_GT(calculos, 0);

    // Worked out again while editing; never written by the user.
    ds->Edit();
    // The current row is X1 with a price of 1.0, so three units make 3 at once, before any Post.
    ds->FieldByName("Unidades")->SetAsInteger(3);
    EXPECT_EQ(importe->AsString(), "3");
    EXPECT_THROW(importe->SetAsFloat(7), TDataSetError);
    // The section of X1 is 1, so the changed family gives the key A;1 and the title turns from
    // null into "Anclajes" while still editing.
    ds->FieldByName("Familia")->SetAsString("A");
    EXPECT_EQ(titulo->AsString(), "Anclajes");
    ds->Post();
    EXPECT_EQ(titulo->AsString(), "Anclajes");
    // They outlive Close.
    ds->Close();
    // The five fields built from the definitions go with Close. The two made by CreateField stay,
    // and pointers to them such as importe remain usable.
    EXPECT_EQ(ds->FieldCount(), 2);
    EXPECT_EQ(ds->Fields().at(0), importe);
}

// Positions and counts refer to the rows the filter accepts, not to those stored. C3 has no units,
// so two of the three rows remain.
TEST(DataSetCampos, FiltroRecorreSoloLasFilasAceptadas)
{
    auto ds = Articulos();
    ds->OnFilterRecord = [](TDataSet& d, bool& aceptar) {
        EXPECT_EQ(d.State(), TDataSetState::dsFilter);
        aceptar = d.FieldByName("Unidades")->AsInteger() > 0;
    };
    ds->Open();
    EXPECT_EQ(ds->RecordCount(), 3); // OnFilterRecord acts only while Filtered
    // Leaving the first row makes the jump visible: switching the filter on goes back to the first
    // accepted row, hence RecNo 1 below.
    ds->Last();
    // The text and the callback state the same condition, so these checks do not tell which of the
    // two refuses a row.
    ds->SetFilter("Unidades > 0");
    ds->SetFiltered(true);
    EXPECT_EQ(ds->Filter(), "Unidades > 0");
    EXPECT_EQ(ds->RecNo(), 1);
    EXPECT_EQ(ds->RecordCount(), 2);
    QStringList codigos;
    for (ds->First(); !ds->Eof(); ds->Next())
        codigos << ds->FieldByName("Codigo")->AsString();
    EXPECT_EQ(codigos, (QStringList{"A1", "B2"}));
    // Running off the end leaves the last accepted row current, so RecNo is still 2 after the
    // loop.
    EXPECT_EQ(ds->RecNo(), 2);
    // C3 is among the stored rows, but Locate searches what the filter lets through.
    EXPECT_FALSE(ds->Locate("Codigo", "C3"));
    // A posted row that the filter refuses leaves the view.
    ds->First();
    ds->Edit();
    ds->FieldByName("Unidades")->SetAsInteger(0);
    ds->Post();
    // A1 now has zero units and drops out, and the cursor falls on the accepted row that followed
    // it. With the filter off, A1 and C3 are counted again.
    EXPECT_EQ(ds->FieldByName("Codigo")->AsString(), "B2");
    EXPECT_EQ(ds->RecordCount(), 1);
    ds->SetFiltered(false);
    EXPECT_EQ(ds->RecordCount(), 3);
}

TEST(DataSetCampos, LocateYLookupConOpciones)
{
    auto ds = Articulos();
    ds->Open();
    struct TCaso {
        QString Campos;
        QVariant Valores;
        TLocateOptions Opciones;
        QString Encontrado; // empty: not found
    };
    // Field names match in any letter case, values do not unless CaseInsensitive is set: "codigo"
    // is a good field, yet "b2" is not found in it. Several fields take a list of values in the
    // same order, and all must match in one row: 0.5 with 40 units fails because those values
    // belong to A1 and B2.
    const QList<TCaso> casos = {
        {"Codigo", "B2", {}, "B2"},
        {"codigo", "b2", {}, ""},
        {"Codigo", "b2", {.CaseInsensitive = true}, "B2"},
        {"Nombre", "Tu", {.PartialKey = true}, "B2"},
        {"Nombre", "tu", {.CaseInsensitive = true, .PartialKey = true}, "B2"},
        {"Nombre", "Tu", {}, ""},
        {"Unidades", 0, {}, "C3"},
        {"Precio;Unidades", QVariantList{0.5, 100}, {}, "A1"},
        {"Precio;Unidades", QVariantList{0.5, 40}, {}, ""},
    };
    for (const TCaso& caso : casos) {
        SCOPED_TRACE((caso.Campos + " " + caso.Valores.toString()).toStdString());
        // Each case starts from the same row, since a successful Locate in the previous one has
        // moved the cursor.
        ds->First();
        ds->Next();
        ds->Next(); // from C3, so a find must move back
        const QString antes = ds->FieldByName("Codigo")->AsString();
        const bool hallado = ds->Locate(caso.Campos, caso.Valores, caso.Opciones);
        EXPECT_EQ(hallado, !caso.Encontrado.isEmpty());
        // A search that fails leaves the cursor on the row it was on.
        EXPECT_EQ(ds->FieldByName("Codigo")->AsString(), hallado ? caso.Encontrado : antes);
    }
    ds->First();
    QStringList log;
    // Hooked up after First, so that the log can contain only what the Lookup calls set off. It
    // stays empty: Lookup reads another row without scroll events or a change of position.
    RegistrarEventos(*ds, log);
    EXPECT_EQ(ds->Lookup("Codigo", "C3", "Nombre").toString(), "Arandela");
    // One result field gives a plain value, several give a list in the order asked.
    EXPECT_EQ(ds->Lookup("Codigo", "C3", "Nombre;Unidades").toList(), (QVariantList{"Arandela", 0}));
    EXPECT_TRUE(ds->Lookup("Codigo", "Z", "Nombre").isNull());
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(ds->RecNo(), 1);
    // An unknown field is an error, unlike a value that is not found, which gives false.
    EXPECT_THROW(ds->Locate("NoExiste", 1), TDataSetError);
}

// A bookmark stays with its row, not with its position: C3 moves from third to fourth place when
// "00" goes in before A1, and the mark still finds it.
TEST(DataSetCampos, MarcasSobrevivenInsercionesYBorrados)
{
    auto ds = Articulos();
    ds->Open();
    ds->Last();
    const TBookmark c3 = ds->GetBookmark();
    ds->First();
    ds->Insert();
    ds->FieldByName("Codigo")->SetAsString("00");
    ds->Post();
    ds->GotoBookmark(c3);
    EXPECT_EQ(ds->FieldByName("Codigo")->AsString(), "C3");
    EXPECT_EQ(ds->RecNo(), 4);
    ds->Delete();
    EXPECT_FALSE(ds->BookmarkValid(c3));
    EXPECT_THROW(ds->GotoBookmark(c3), TDataSetError);
    // C3 was the last row, so deleting it made B2 current, and the refused jump did not move the
    // cursor.
    EXPECT_EQ(ds->FieldByName("Codigo")->AsString(), "B2");
}

TEST(DataSetCampos, DisableControlsCallaAlOrigenDeDatos)
{
    auto ds = Articulos();
    // Declared after ds, so the source goes first and does not outlive the dataset it points to.
    TDataSource fuente;
    fuente.SetDataSet(ds.get());
    QStringList log;
    // A null field means that the row as a whole may have changed; otherwise the notice names the
    // single field that was written.
    fuente.OnDataChange = [&](TDataSource&, TField* f) { log << (f ? "Data " + f->FieldName() : QString("Data")); };
    fuente.OnStateChange = [&](TDataSource& s) { log << QString("State %1").arg(static_cast<int>(s.State())); };
    fuente.OnUpdateData = [&](TDataSource&) { log << "Update"; };
    ds->Open();
    EXPECT_EQ(log, (QStringList{"State 1", "Data"}));
    log.clear();

    // The calls nest: two of these need two EnableControls before notices flow again, so the first
    // one below still leaves the log empty.
    ds->DisableControls();
    ds->DisableControls();
    ds->Next();
    ds->Edit();
    ds->FieldByName("Nombre")->SetAsString("X");
    ds->Post();
    ds->EnableControls();
    EXPECT_TRUE(log.isEmpty());
    ds->Edit();
    ds->EnableControls();
    // The move, the post and the new edit made in silence are not replayed. The source gets one
    // notice of the state as it is now and one of the data.
    EXPECT_EQ(log, (QStringList{"State 2", "Data"}));
    log.clear();

    ds->FieldByName("Nombre")->SetAsString("Y");
    ds->Post();
    // Update comes before the change of state: during Post the controls can still hand over their
    // pending text while the row is being edited.
    EXPECT_EQ(log, (QStringList{"Data Nombre", "Update", "State 1", "Data"}));
    log.clear();

    // AutoEdit lets the controls start the edit; without it they cannot.
    fuente.AutoEdit = false;
    // With AutoEdit off this request is ignored without an error.
    fuente.Edit();
    EXPECT_EQ(ds->State(), TDataSetState::dsBrowse);
    fuente.AutoEdit = true;
    fuente.Edit();
    EXPECT_EQ(ds->State(), TDataSetState::dsEdit);
    ds->Cancel();
    log.clear();
    fuente.SetEnabled(false);
    // A disabled source shows itself as inactive although its dataset is still open, and moves of
    // the dataset no longer reach its handlers.
    EXPECT_EQ(fuente.State(), TDataSetState::dsInactive);
    log.clear();
    ds->Next();
    EXPECT_TRUE(log.isEmpty());
}

// What a user types into a number or date field reads by the program's own
// regional settings, whatever Qt's default locale and the machine's are.
TEST(DataSetCampos, NumerosYFechasTecleadosSinImportarElLocale)
{
    // A default-constructed QLocale copies the current default, which the last line puts back for
    // the tests that run after this one.
    const QLocale antes;
    const struct {
        const char* Texto;
        // A dot can be either sign: in "1.234,5" it separates thousands, in "5.00" it is the
        // decimal point and the result is 5, not 500. All four numbers are exact in binary, so the
        // comparison below needs no tolerance.
        double Numero;
    } numeros[] = {{"5,00", 5}, {"1.234,5", 1234.5}, {"5.00", 5}, {"-0,25", -0.25}};
    for (const QLocale& local : {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates),
                                 QLocale(QLocale::German, QLocale::Switzerland), QLocale::system(),
                                 QLocale(QLocale::Spanish, QLocale::Spain)}) {
        SCOPED_TRACE(local.name().toStdString());
        QLocale::setDefault(local);
        TMemDataSet ds;
        ds.AddFieldDef("Precio", TColumnKind::Float);
        ds.AddFieldDef("Unidades", TColumnKind::Integer);
        ds.AddFieldDef("Fecha", TColumnKind::DateTime);
        ds.Open();
        ds.Append();
        for (const auto& n : numeros) {
            EXPECT_NO_THROW(ds.FieldByName("Precio")->SetAsString(QLatin1String(n.Texto))) << n.Texto;
            EXPECT_EQ(static_cast<double>(ds.FieldByName("Precio")->AsFloat()), n.Numero) << n.Texto;
        }
        EXPECT_EQ(ds.FieldByName("Precio")->AsString(), "-0,25");
        EXPECT_THROW(ds.FieldByName("Precio")->SetAsString("5,0,0"), TDataSetError);
        // A dot followed by three digits is a thousands separator here, giving 1200 and not 1.2.
        ds.FieldByName("Unidades")->SetAsString("1.200");
        EXPECT_EQ(ds.FieldByName("Unidades")->AsInteger(), 1200);
        ds.FieldByName("Fecha")->SetAsString("31/01/2026");
        // A date typed without a time means midnight, and midnight is left out when the value is
        // shown again.
        EXPECT_EQ(ds.FieldByName("Fecha")->AsDateTime(), QDateTime(QDate(2026, 1, 31), QTime(0, 0)));
        EXPECT_EQ(ds.FieldByName("Fecha")->AsString(), "31/01/2026");
        EXPECT_THROW(ds.FieldByName("Fecha")->SetAsString("31/02/2026"), TDataSetError);
        ds.Cancel();
    }
    QLocale::setDefault(antes);
}
