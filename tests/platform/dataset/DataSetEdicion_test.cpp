// Editing: the order of the events, aborts, required fields, the edit
// buffer with its old values and modified fields, moving while editing.
#include "DataSetPruebas.h"

#include <gtest/gtest.h>

using namespace fw::dataset;
using namespace fw::dataset::pruebas;

// Each case runs one action on a fresh dataset and compares the complete list of events, so a
// missing, extra or misplaced event fails it.
TEST(DataSetEdicion, LosEventosSiguenElOrdenDelConjuntoDeDatos)
{
    struct TCaso {
        const char* Nombre;
        std::function<void(TMemDataSet&)> Accion;
        QStringList Eventos;
        TDataSetState Estado;
    };
    const QList<TCaso> casos = {
        {"Edit", [](TMemDataSet& d) { d.Edit(); }, {"BeforeEdit", "AfterEdit"}, TDataSetState::dsEdit},
        {"Insert",
         [](TMemDataSet& d) { d.Insert(); },
         {"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll"},
         TDataSetState::dsInsert},
        {"Append",
         [](TMemDataSet& d) { d.Append(); },
         {"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll"},
         TDataSetState::dsInsert},
        {"Edit+Post",
         [](TMemDataSet& d) {
             d.Edit();
             // The write itself adds no event to the log; the recorder listens to the dataset's
             // events and not to those of its fields.
             d.FieldByName("Nombre")->SetAsString("X");
             d.Post();
         },
         {"BeforeEdit", "AfterEdit", "BeforePost", "AfterPost"},
         TDataSetState::dsBrowse},
        {"Edit+Cancel",
         [](TMemDataSet& d) {
             d.Edit();
             d.Cancel();
         },
         {"BeforeEdit", "AfterEdit", "BeforeCancel", "AfterCancel"},
         TDataSetState::dsBrowse},
        {"Delete",
         [](TMemDataSet& d) { d.Delete(); },
         {"BeforeDelete", "BeforeScroll", "AfterDelete", "AfterScroll"},
         TDataSetState::dsBrowse},
        {"Insert+Delete",
         [](TMemDataSet& d) {
             d.Insert();
             // Deleting a row that has not been posted amounts to cancelling it: Cancel events
             // run, the Delete ones do not.
             d.Delete();
         },
         {"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll", "BeforeCancel", "AfterCancel"},
         TDataSetState::dsBrowse},
        // Moving while editing posts a modified row first.
        {"Edit+Next",
         [](TMemDataSet& d) {
             d.Edit();
             // This write decides what the move does. With it the row is posted before the scroll;
             // without it, as in the next case, the row is cancelled.
             d.FieldByName("Nombre")->SetAsString("X");
             d.Next();
         },
         {"BeforeEdit", "AfterEdit", "BeforePost", "AfterPost", "BeforeScroll", "AfterScroll"},
         TDataSetState::dsBrowse},
        // An untouched new row is dropped by a move.
        {"Insert+Next",
         [](TMemDataSet& d) {
             d.Insert();
             d.Next();
         },
         {"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll", "BeforeCancel", "AfterCancel",
          "BeforeScroll", "AfterScroll"},
         TDataSetState::dsBrowse},
        {"Post en consulta",
         [](TMemDataSet& d) {
             // Outside an edit both calls do nothing: no event, no exception, and the state stays
             // in browse.
             d.Post();
             d.Cancel();
         },
         {},
         TDataSetState::dsBrowse},
    };
    for (const TCaso& caso : casos) {
        SCOPED_TRACE(caso.Nombre);
        // The actions change rows and state, so no case may inherit the dataset of another.
        auto ds = Articulos();
        ds->Open();
        QStringList log;
        // Hooked up after Open, which keeps the events of opening out of the expected lists.
        RegistrarEventos(*ds, log);
        caso.Accion(*ds);
        EXPECT_EQ(log, caso.Eventos);
        EXPECT_EQ(ds->State(), caso.Estado);
    }
}

// Insert puts the new row before the current one, Append puts it at the end wherever the cursor
// is.
TEST(DataSetEdicion, InsertarYAnexarColocanLaFilaNueva)
{
    auto ds = Articulos();
    ds->Open();
    ds->Next(); // on B2
    ds->Insert();
    // The new row lives in the edit buffer and is not counted until Post.
    EXPECT_EQ(ds->RecordCount(), 3);
    ds->FieldByName("Codigo")->SetAsString("AB");
    ds->Post();
    EXPECT_EQ(ds->FieldByName("Codigo")->AsString(), "AB");
    // AB took the place of B2, which moves to third; the posted row stays current.
    EXPECT_EQ(ds->RecNo(), 2);
    ds->Append();
    ds->FieldByName("Codigo")->SetAsString("Z9");
    ds->FieldByName("Precio")->SetAsString("1,75");
    ds->Post();
    // The cursor was on the second row, yet the appended one is the fifth and last.
    EXPECT_EQ(ds->RecNo(), 5);
    EXPECT_DOUBLE_EQ(static_cast<double>(ds->FieldByName("Precio")->AsFloat()), 1.75);
    QStringList codigos;
    for (ds->First(); !ds->Eof(); ds->Next())
        codigos << ds->FieldByName("codigo")->AsString();
    EXPECT_EQ(codigos, (QStringList{"A1", "AB", "B2", "C3", "Z9"}));
    // The rows outlive Close.
    ds->Close();
    ds->Open();
    EXPECT_EQ(ds->RecordCount(), 5);
}

// An exception thrown in BeforePost stops the post before anything is stored. The edit stays open
// with what was typed, so the user can correct it and post again.
TEST(DataSetEdicion, AbortEnBeforePostMantieneLaEdicion)
{
    auto ds = Articulos();
    ds->Open();
    ds->BeforePost = [](TDataSet& d) {
        // Abort throws EAbort, which is caught apart from TDataSetError.
        if (d.FieldByName("Unidades")->AsInteger() < 0)
            Abort();
    };
    ds->Edit();
    ds->FieldByName("Unidades")->SetAsInteger(-1);
    try {
        ds->Post();
        // FAIL leaves the test at once, so this line is reached only if Post returned normally.
        FAIL() << "Post must abort";
    } catch (const EAbort& e) {
        EXPECT_STREQ(e.what(), "Operation aborted");
    }
    EXPECT_EQ(ds->State(), TDataSetState::dsEdit);
    // The refused value is still in the buffer; the abort does not bring back the original 100.
    EXPECT_EQ(ds->FieldByName("Unidades")->AsInteger(), -1);
    // A move that must post is stopped as well.
    EXPECT_THROW(ds->Next(), EAbort);
    EXPECT_EQ(ds->RecNo(), 1);
    ds->FieldByName("Unidades")->SetAsInteger(5);
    ds->Post();
    EXPECT_EQ(ds->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(ds->FieldByName("Unidades")->AsInteger(), 5);
}

TEST(DataSetEdicion, CampoRequeridoVacioNoSeGraba)
{
    auto ds = Articulos();
    ds->Open();
    // Set on the fields after Open, when FieldByName can find them.
    ds->FieldByName("Codigo")->Required = true;
    ds->FieldByName("Nombre")->Required = true;
    ds->FieldByName("Nombre")->DisplayLabel = "Descripción";
    ds->Append();
    try {
        // Both required fields are empty, but one error is raised at a time, in field order:
        // Codigo first, and Nombre once Codigo has a value.
        ds->Post();
        FAIL() << "Post must refuse the empty field";
    } catch (const TDataSetError& e) {
        EXPECT_EQ(e.Texto(), "El campo Codigo debe tener un valor");
    }
    ds->FieldByName("Codigo")->SetAsString("D4");
    try {
        ds->Post();
        FAIL() << "Post must refuse the empty field";
    } catch (const TDataSetError& e) {
        // The message uses DisplayLabel when there is one, and the field's name otherwise.
        EXPECT_EQ(e.Texto(), "El campo Descripción debe tener un valor");
    }
    // Neither refusal ended the insertion or lost the "D4" already typed, so filling in the second
    // field is enough to post.
    EXPECT_EQ(ds->State(), TDataSetState::dsInsert);
    ds->FieldByName("Nombre")->SetAsString("Clavo");
    ds->Post();
    EXPECT_EQ(ds->RecordCount(), 4);
}

// Two datasets take part: espia is edited and shows what reaches the storage hook, while ds stays
// in browse until the end to show what is refused there.
TEST(DataSetEdicion, ValoresAnterioresYCamposModificados)
{
    auto ds = Articulos();
    ds->Open();
    TField* nombre = ds->FieldByName("Nombre");
    TField* precio = ds->FieldByName("Precio");
    // Declared before espia, which writes here through a pointer.
    std::optional<TDatosPost> escrito;
    struct TEspia : TMemDataSet {
        std::optional<TDatosPost>* destino = nullptr;
        void InternalPost(const TDatosPost& d) override
        {
            *destino = d;
            // The base still stores the row; the override just keeps a copy of what it was given.
            TMemDataSet::InternalPost(d);
        }
    };
    TEspia espia;
    // Must be set before any Post, because the override writes through it without a check.
    espia.destino = &escrito;
    // The definitions and rows are copied before Open, so espia starts with the same three
    // articles and its own fields.
    espia.FieldDefs = ds->FieldDefs;
    espia.SetFilas(ds->Filas());
    espia.Open();
    espia.Edit();
    EXPECT_FALSE(espia.Modified());
    espia.FieldByName("Precio")->SetAsFloat(0.75);
    EXPECT_TRUE(espia.FieldByName("Precio")->Modified());
    EXPECT_FALSE(espia.FieldByName("Nombre")->Modified());
    EXPECT_EQ(espia.FieldByName("Precio")->OldValue().toDouble(), 0.5);
    EXPECT_EQ(espia.FieldByName("Precio")->NewValue().toDouble(), 0.75);
    espia.Post();
    ASSERT_TRUE(escrito.has_value());
    EXPECT_FALSE(escrito->Insertando);
    // The flags follow the order of the fields, Codigo, Nombre, Precio and Unidades, so the third
    // one, index 2, is the price. The old and new values use the same index.
    EXPECT_EQ(escrito->Modificados, (QVector<bool>{false, false, true, false}));
    EXPECT_EQ(escrito->ValoresAnteriores.at(2).toDouble(), 0.5);
    EXPECT_EQ(escrito->Valores.at(2).toDouble(), 0.75);
    // Post ends the comparison with the old row, and the flag goes back to false.
    EXPECT_FALSE(espia.FieldByName("Precio")->Modified());

    // Out of editing, the old value is the value; writing is refused.
    EXPECT_EQ(nombre->OldValue().toString(), "Tornillo");
    try {
        nombre->SetAsString("X");
        FAIL() << "writing in browse must fail";
    } catch (const TDataSetError& e) {
        // The message starts with the object name that Articulos gives the dataset.
        EXPECT_EQ(e.Texto(), "Table1: El conjunto de datos no está en modo de edición o inserción");
    }
    ds->Edit();
    precio->ReadOnly = true;
    // ReadOnly refuses the write even though the dataset is in edit.
    EXPECT_THROW(precio->SetAsFloat(1), TDataSetError);
    EXPECT_THROW(ds->FieldByName("Unidades")->SetAsString("doce"), TDataSetError);
    // Neither refused write, to the read-only price nor of a word as a number, counts as a change
    // to the row.
    EXPECT_FALSE(ds->Modified());
}

TEST(DataSetEdicion, ValidateRechazaYChangeSigue)
{
    auto ds = Articulos();
    ds->Open();
    QStringList log;
    TField* unidades = ds->FieldByName("Unidades");
    // The handler already reads the proposed value from the field, which is why the log says 5000.
    // Throwing here puts back the earlier value.
    unidades->OnValidate = [&](TField& f) {
        log << "Validate " + f.AsString();
        if (f.AsInteger() > 1000)
            throw TDataSetError("Demasiadas unidades");
    };
    // Runs after a value is accepted, so there is no Change line for 5000.
    unidades->OnChange = [&](TField& f) { log << "Change " + f.AsString(); };
    ds->Edit();
    EXPECT_THROW(unidades->SetAsInteger(5000), TDataSetError);
    EXPECT_EQ(unidades->AsInteger(), 100);
    EXPECT_FALSE(unidades->Modified());
    // Text takes the same road as SetAsInteger: it is converted, validated and then announced.
    unidades->SetAsString("12");
    EXPECT_EQ(log, (QStringList{"Validate 5000", "Validate 12", "Change 12"}));
    // OnSetText and OnGetText stand between the controls and the value.
    TField* nombre = ds->FieldByName("Nombre");
    // It stores through SetAsString, since SetText would lead back to this same handler.
    nombre->OnSetText = [](TField& f, const QString& t) { f.SetAsString(t.toUpper()); };
    // The flag tells the two readings apart: true for DisplayText, which adds the brackets, and
    // false for Text, which gives the form to edit.
    nombre->OnGetText = [](TField& f, QString& t, bool mostrar) {
        t = mostrar ? "<" + f.AsString() + ">" : f.AsString();
    };
    nombre->SetText("perno");
    EXPECT_EQ(nombre->Text(), "PERNO");
    EXPECT_EQ(nombre->DisplayText(), "<PERNO>");
}

// Deletes the three rows one by one from B2: the following row becomes current, or the previous
// one when none follows.
TEST(DataSetEdicion, EditarVacioInsertaYBorrarDejaLaSiguiente)
{
    auto ds = Articulos();
    ds->Open();
    ds->Next();
    ds->Delete();
    EXPECT_EQ(ds->FieldByName("Codigo")->AsString(), "C3");
    ds->Delete(); // the last row: the new last one becomes current
    EXPECT_EQ(ds->FieldByName("Codigo")->AsString(), "A1");
    ds->Delete();
    EXPECT_TRUE(ds->IsEmpty());
    // With no rows both ends hold at once, so loops in either direction stop immediately.
    EXPECT_TRUE(ds->Eof() && ds->Bof());
    EXPECT_THROW(ds->Delete(), TDataSetError);
    // There is no row to edit, so Edit starts an insertion instead. Cancelling it leaves the
    // dataset empty again.
    ds->Edit();
    EXPECT_EQ(ds->State(), TDataSetState::dsInsert);
    ds->Cancel();
    EXPECT_TRUE(ds->IsEmpty());
    ds->Close();
    // This is different from an open dataset without rows: a closed one refuses Edit.
    EXPECT_THROW(ds->Edit(), TDataSetError);
}
