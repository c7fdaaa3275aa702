// The read-only dataset core: navigation with Eof/Bof, fields by name,
// bookmarks, events and the regional texts of field values.
#include "platform/dataset/DataSet.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using fw::dataset::TDataSet;
using fw::dataset::TDataSetError;
using fw::dataset::TFieldDef;
using fw::dataset::TFila;
using fw::db::TColumnKind;

namespace {

// The smallest concrete dataset: each opening copies whatever the two public lists hold at that
// moment, so a test can change them between openings.
class TDataSetMemoria : public TDataSet {
public:
    QList<TFieldDef> Definiciones;
    QList<TFila> Filas;
    // Counts the runs of InternalOpen, which tells whether a refresh really read the rows again.
    int Aperturas = 0;

protected:
    void InternalOpen() override
    {
        ++Aperturas;
        DefinirCampos(Definiciones);
        AsignarFilas(Filas);
    }
};

// Returned closed, so that a test can still change rows or attach events before opening. The
// object name matters: error texts begin with it.
std::unique_ptr<TDataSetMemoria> TresFilasMemoria()
{
    auto ds = std::make_unique<TDataSetMemoria>();
    ds->setObjectName(QStringLiteral("Table1"));
    ds->Definiciones = {{QStringLiteral("Codigo"), TColumnKind::Integer, 0},
                        {QStringLiteral("Nombre"), TColumnKind::Text, 40}};
    ds->Filas = {TFila{1, QStringLiteral("uno")}, TFila{2, QStringLiteral("dos")}, TFila{3, QStringLiteral("tres")}};
    return ds;
}

} // namespace

// Bof is already true after opening, without any move. Eof, in contrast, turns true when a move
// tries to pass the last row or when Last is called.
TEST(DataSet, NavegaConEofYBofComoLosFormulariosEsperan)
{
    auto ds = TresFilasMemoria();
    EXPECT_FALSE(ds->Active());
    ds->Open();
    EXPECT_EQ(ds->State(), fw::dataset::TDataSetState::dsBrowse);
    EXPECT_TRUE(ds->Bof());
    EXPECT_FALSE(ds->Eof());
    EXPECT_EQ(ds->RecNo(), 1);
    EXPECT_EQ(ds->RecordCount(), 3);

    QStringList recorridos;
    // The usual loop of the forms. The third Next finds no row to go to and only raises Eof, so
    // each row is visited once. The field is asked for in lower case on purpose, as names ignore
    // case.
    for (ds->First(); !ds->Eof(); ds->Next())
        recorridos << ds->FieldByName(QStringLiteral("nombre"))->AsString();
    EXPECT_EQ(recorridos, (QStringList{"uno", "dos", "tres"}));
    EXPECT_EQ(ds->RecNo(), 3); // Eof stays on the last row

    // Leaving the end moves a whole row, from 3 to 2, because Eof was a flag on row 3 and not a
    // position after it.
    ds->Prior();
    EXPECT_FALSE(ds->Eof());
    EXPECT_EQ(ds->RecNo(), 2);
    // MoveBy answers the rows really moved, with sign. From row 2, ten forward is cut to 1 and
    // raises Eof; one more gives 0; ten back from row 3 gives -2 and raises Bof on row 1.
    EXPECT_EQ(ds->MoveBy(10), 1);
    EXPECT_TRUE(ds->Eof());
    EXPECT_EQ(ds->MoveBy(1), 0);
    EXPECT_EQ(ds->MoveBy(-10), -2);
    EXPECT_TRUE(ds->Bof());
    EXPECT_EQ(ds->RecNo(), 1);
    ds->Last();
    EXPECT_TRUE(ds->Eof());
    EXPECT_EQ(ds->FieldByName(QStringLiteral("CODIGO"))->AsInteger(), 3);

    ds->Close();
    EXPECT_FALSE(ds->Active());
    // Closing discards the fields, so a field pointer must not be kept across a Close.
    EXPECT_EQ(ds->FieldCount(), 0);
}

// With no rows both flags are true at once, which keeps a loop on Eof from running even once.
TEST(DataSet, VacioTieneEofYBofYCamposNulos)
{
    auto ds = TresFilasMemoria();
    ds->Filas.clear();
    ds->Open();
    EXPECT_TRUE(ds->IsEmpty());
    EXPECT_TRUE(ds->Eof());
    EXPECT_TRUE(ds->Bof());
    // Zero means that there is no current row; real rows count from 1.
    EXPECT_EQ(ds->RecNo(), 0);
    EXPECT_EQ(ds->MoveBy(1), 0);
    // The columns exist even without rows, so reading a field gives null or empty text and does
    // not throw.
    EXPECT_TRUE(ds->FieldByName(QStringLiteral("Codigo"))->IsNull());
    EXPECT_EQ(ds->FieldByName(QStringLiteral("Nombre"))->AsString(), QString());
}

TEST(DataSet, FieldByNameNombraElCampoQueFalta)
{
    auto ds = TresFilasMemoria();
    ds->Open();
    // FindField answers null for a name that is missing, while FieldByName throws; code unsure
    // whether a column exists has to use the first.
    EXPECT_EQ(ds->FindField(QStringLiteral("NoExiste")), nullptr);
    EXPECT_EQ(ds->FindField(QStringLiteral("NOMBRE")), ds->Fields().at(1));
    // Caught by hand because the text is checked too: it starts with the dataset's name and quotes
    // the missing field.
    try {
        ds->FieldByName(QStringLiteral("NoExiste"));
        FAIL() << "FieldByName must throw";
    } catch (const TDataSetError& e) {
        EXPECT_TRUE(e.Texto().contains(QStringLiteral("'NoExiste'")));
        EXPECT_TRUE(e.Texto().startsWith(QStringLiteral("Table1")));
    }
    // Until someone sets a label, it is the column name.
    EXPECT_EQ(ds->FieldByName(QStringLiteral("Nombre"))->DisplayLabel, QStringLiteral("Nombre"));
    EXPECT_EQ(ds->FieldNames(), (QStringList{"Codigo", "Nombre"}));
}

TEST(DataSet, MarcasEventosYControlesDesactivados)
{
    auto ds = TresFilasMemoria();
    QStringList eventos;
    ds->AfterOpen = [&](TDataSet&) { eventos << "AfterOpen"; };
    // The row number is read inside the event, which proves that the move is complete by the time
    // AfterScroll runs.
    ds->AfterScroll = [&](TDataSet& d) { eventos << QStringLiteral("AfterScroll%1").arg(d.RecNo()); };
    ds->BeforeClose = [&](TDataSet&) { eventos << "BeforeClose"; };
    ds->Open();
    ds->Next();
    // Taken on row 2, so going back from row 3 must land there and fire AfterScroll again.
    const auto marca = ds->GetBookmark();
    ds->Last();
    ds->GotoBookmark(marca);
    EXPECT_EQ(ds->RecNo(), 2);
    // A bookmark to a row that does not exist throws and fires no scroll: the list at the end has
    // no entry for it.
    EXPECT_THROW(ds->GotoBookmark(fw::dataset::TBookmark{7}), TDataSetError);
    EXPECT_FALSE(ds->BookmarkValid(fw::dataset::TBookmark{}));

    // Created after the earlier moves, so it counts only the signals from here on.
    QSignalSpy cambios(ds.get(), &TDataSet::DataChanged);
    // The calls nest by count. Two are made, so the first EnableControls leaves the controls
    // disabled and sends nothing; the second sends one DataChanged that covers both moves.
    ds->DisableControls();
    ds->DisableControls();
    ds->First();
    ds->Next();
    ds->EnableControls();
    EXPECT_EQ(cambios.count(), 0);
    EXPECT_TRUE(ds->ControlsDisabled());
    ds->EnableControls();
    EXPECT_EQ(cambios.count(), 1);
    EXPECT_FALSE(ds->ControlsDisabled());
    ds->Close();

    // Opening scrolls to row 1, then come Next, Last, the bookmark, First and Next. The last two
    // happened with the controls disabled, so disabling them holds back DataChanged but not the
    // scroll events. Closing fires no scroll.
    EXPECT_EQ(eventos, (QStringList{"AfterOpen", "AfterScroll1", "AfterScroll2", "AfterScroll3", "AfterScroll2",
                                    "AfterScroll1", "AfterScroll2", "BeforeClose"}));
}

TEST(DataSet, RefreshConservaCamposYPosicion)
{
    auto ds = TresFilasMemoria();
    ds->Open();
    ds->Last();
    fw::dataset::TField* nombre = ds->FieldByName(QStringLiteral("Nombre"));
    // Changed before the refresh to show that settings made on a field outlive it.
    nombre->DisplayLabel = QStringLiteral("Nombre del artículo");
    // The rows become "cero", "uno", "dos", still three, but each old one sits a place further
    // down.
    ds->Filas.removeLast();
    ds->Filas.prepend(TFila{0, QStringLiteral("cero")});
    ds->Refresh();
    EXPECT_EQ(ds->Aperturas, 2);
    // Same pointer, so controls that hold a field keep working after a refresh.
    EXPECT_EQ(ds->FieldByName(QStringLiteral("Nombre")), nombre);
    EXPECT_EQ(nombre->DisplayLabel, QStringLiteral("Nombre del artículo"));
    // The position is kept by row number, not by content: the cursor was on "tres" and now reads
    // "dos".
    EXPECT_EQ(ds->RecNo(), 3);
    EXPECT_EQ(nombre->AsString(), QStringLiteral("dos"));
}

TEST(DataSet, TextosYValoresDeLosCampos)
{
    struct TCaso {
        TColumnKind Tipo;
        QVariant Valor;
        QString Texto;
        long double Numero;
    };
    // Texts use the decimal comma, and a double is rounded for display, so 0.1 + 0.2 shows "0,3".
    // Dates as numbers count days from 1899-12-30: 5 March 2024 at 18:00 is 45356.75. Midnight
    // leaves the time out of the text, and day zero leaves the date out, so 6:00 on that day is
    // just "06:00:00". A time is a fraction of a day: 14:30:05 is 52205 / 86400.
    const QList<TCaso> casos = {
        {TColumnKind::Integer, QVariant(), QString(), 0.0L},
        {TColumnKind::Integer, QVariant(-7), QStringLiteral("-7"), -7.0L},
        {TColumnKind::Decimal, QVariant(1234.5), QStringLiteral("1234,5"), 1234.5L},
        {TColumnKind::Float, QVariant(0.1 + 0.2), QStringLiteral("0,3"), 0.1L + 0.2L},
        {TColumnKind::Float, QVariant(1e20), QStringLiteral("1E20"), 1e20L},
        {TColumnKind::Text, QVariant(QStringLiteral("12,5")), QStringLiteral("12,5"), 12.5L},
        {TColumnKind::Boolean, QVariant(true), QStringLiteral("True"), 1.0L},
        {TColumnKind::DateTime, QVariant(QDateTime(QDate(2024, 3, 5), QTime(0, 0))), QStringLiteral("05/03/2024"),
         45356.0L},
        {TColumnKind::DateTime, QVariant(QDateTime(QDate(2024, 3, 5), QTime(18, 0))),
         QStringLiteral("05/03/2024 18:00:00"), 45356.75L},
        {TColumnKind::DateTime, QVariant(QDateTime(QDate(1899, 12, 30), QTime(6, 0))), QStringLiteral("06:00:00"),
         0.25L},
        {TColumnKind::Time, QVariant(QTime(14, 30, 5)), QStringLiteral("14:30:05"),
         (14 * 3600 + 30 * 60 + 5) / 86400.0L},
    };
    for (const TCaso& caso : casos) {
        TDataSetMemoria ds;
        ds.Definiciones = {{QStringLiteral("Campo"), caso.Tipo, 0}};
        ds.Filas = {TFila{caso.Valor}};
        ds.Open();
        const fw::dataset::TField* campo = ds.FieldByName(QStringLiteral("Campo"));
        SCOPED_TRACE(caso.Texto.toStdString());
        EXPECT_EQ(campo->AsString(), caso.Texto);
        // Compared with a margin because the values pass through double, where 0.1 + 0.2 is not
        // the exact long double sum.
        EXPECT_NEAR(static_cast<double>(campo->AsFloat()), static_cast<double>(caso.Numero), 1e-9);
        EXPECT_EQ(campo->IsNull(), !caso.Valor.isValid());
    }
}

TEST(DataSet, FechaVaciaYConversionesEntreTipos)
{
    TDataSetMemoria ds;
    ds.Definiciones = {{QStringLiteral("Fecha"), TColumnKind::DateTime, 0},
                       {QStringLiteral("Importe"), TColumnKind::Decimal, 0},
                       {QStringLiteral("Texto"), TColumnKind::Text, 20}};
    ds.Filas = {TFila{QVariant(), QVariant(2.5), QVariant(QStringLiteral("2024-01-31 13:05:00"))}};
    ds.Open();
    EXPECT_FALSE(ds.FieldByName(QStringLiteral("Fecha"))->AsDateTime().isValid());
    EXPECT_EQ(ds.FieldByName(QStringLiteral("Fecha"))->AsString(), QString());
    // A half rounds up here: 2.5 gives 3, where rounding to even would give 2.
    EXPECT_EQ(ds.FieldByName(QStringLiteral("Importe"))->AsInteger(), 3);
    // A number other than zero counts as true.
    EXPECT_TRUE(ds.FieldByName(QStringLiteral("Importe"))->AsBoolean());
    // Text in year-first form is parsed when a date is asked for.
    EXPECT_EQ(ds.FieldByName(QStringLiteral("Texto"))->AsDateTime(), QDateTime(QDate(2024, 1, 31), QTime(13, 5)));
    // A text column keeps its text even when it looks like a date.
    EXPECT_EQ(ds.FieldByName(QStringLiteral("Texto"))->AsString(), QStringLiteral("2024-01-31 13:05:00"));
}
