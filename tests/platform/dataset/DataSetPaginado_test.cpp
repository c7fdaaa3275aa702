// The record-access hooks let a dataset hand its rows over lazily. This
// dataset shows twenty keys 10, 20 … 200 in blocks of three and never keeps
// more than two blocks, as the keyed table pages a large table.
#include "DataSetPruebas.h"

#include <QMap>
#include <gtest/gtest.h>

using namespace fw::dataset;
using namespace fw::dataset::pruebas;

namespace {

// Every move goes through Ir, which brings in the block of the target row before changing the
// position. InternalGetRow relies on that and reads without fetching. Whatever changes Fuente must
// also empty the blocks, because their contents depend on positions in it.
class TDataSetPaginado : public TDataSet {
public:
    static constexpr int kBloque = 3;
    QVector<int> Fuente; // the "server": ordered keys
    // Counts fetches, so a block that was dropped and read again counts twice.
    int BloquesLeidos = 0;
    // The highest number of blocks held at any moment, which EnMemoria would miss once some are
    // dropped.
    int MaximoEnMemoria = 0;

    TDataSetPaginado()
    {
        // Twenty keys make seven blocks, numbered 0 to 6; the last one holds just 190 and 200.
        for (int i = 1; i <= 20; ++i)
            Fuente << i * 10;
    }
    int EnMemoria() const { return static_cast<int>(bloques_.size()); }

protected:
    void InternalOpen() override
    {
        // The order here must match the values that InternalGetRow returns.
        DefinirCampos({{"Clave", TColumnKind::Integer, 0}, {"Texto", TColumnKind::Text, 10}});
        bloques_.clear();
        // Opening stands on no row; the first fetch happens with the first move.
        posicion_ = -1;
    }
    void InternalClose() override { bloques_.clear(); }
    bool InternalFirst() override { return Ir(0); }
    // With no keys this asks for place -1, which Ir refuses.
    bool InternalLast() override { return Ir(static_cast<int>(Fuente.size()) - 1); }
    // At the last row Ir refuses the next place and the position stays where it was.
    bool InternalNext() override { return posicion_ >= 0 && Ir(posicion_ + 1); }
    bool InternalPrior() override { return posicion_ > 0 && Ir(posicion_ - 1); }
    TFila InternalGetRow() const override
    {
        const int bloque = posicion_ / kBloque;
        EXPECT_TRUE(bloques_.contains(bloque)) << "row read outside the blocks held";
        // Place 7 is in block 2 at offset 1, which is key 80. If the block were not held, value()
        // would give 0 instead of failing, so the check above reports it.
        const int clave = bloques_.value(bloque).value(posicion_ % kBloque);
        return TFila{clave, QStringLiteral("fila %1").arg(clave)};
    }
    // The bookmark is the key, as a keyed dataset's would be.
    TBookmark InternalGetBookmark() const override
    {
        TBookmark m;
        m.Clave = {InternalGetRow().at(0)};
        return m;
    }
    bool InternalBookmarkValid(const TBookmark& m) const override
    {
        // A mark is good while its key is still in the source, wherever the key now stands.
        return !m.Clave.isEmpty() && Fuente.contains(m.Clave.first().toInt());
    }
    bool InternalGotoBookmark(const TBookmark& m) override
    {
        // An empty mark or a key that is gone gives -1, and the jump fails without moving.
        const int lugar = m.Clave.isEmpty() ? -1 : static_cast<int>(Fuente.indexOf(m.Clave.first().toInt()));
        return lugar >= 0 && Ir(lugar);
    }
    // A negative count says that the number of rows is unknown, as a paged table cannot tell it
    // without reading everything; the position below is 0 for the same reason.
    int InternalRecordCount() const override { return -1; }
    int InternalRecNo() const override { return 0; }
    void InternalPost(const TDatosPost&) override { }
    bool InternalDelete() override
    {
        Fuente.removeAt(posicion_);
        // Every key after the deleted one moves up a place, so the blocks held no longer match
        // their numbers.
        bloques_.clear();
        if (Fuente.isEmpty())
            return false;
        // Removing key 190 at place 18 leaves nineteen keys, and place 18 now holds 200. Deleting
        // the last key falls back to the new last place.
        return Ir(qMin(posicion_, static_cast<int>(Fuente.size()) - 1));
    }

private:
    // Fetches the block of row Lugar when it is not held, dropping the block
    // farthest from it so that two at most stay.
    bool Ir(int Lugar)
    {
        if (Lugar < 0 || Lugar >= Fuente.size())
            return false;
        const int bloque = Lugar / kBloque;
        if (!bloques_.contains(bloque)) {
            if (bloques_.size() >= 2) {
                // With blocks 0 and 1 held and block 2 wanted, 0 is two away and 1 is one away, so
                // 0 goes. On a tie the lower number goes, because the comparison is strict.
                int lejano = bloques_.firstKey();
                for (int b : bloques_.keys())
                    if (std::abs(b - bloque) > std::abs(lejano - bloque))
                        lejano = b;
                bloques_.remove(lejano);
            }
            // mid() gives fewer keys at the end of the source, so the last block may be short.
            bloques_.insert(bloque, Fuente.mid(bloque * kBloque, kBloque));
            ++BloquesLeidos;
        }
        MaximoEnMemoria = qMax(MaximoEnMemoria, static_cast<int>(bloques_.size()));
        // Set last, once the block is in, so a refused move changes nothing.
        posicion_ = Lugar;
        return true;
    }

    // Keyed by block number, that is, place divided by kBloque.
    QMap<int, QVector<int>> bloques_;
    int posicion_ = -1;
};

} // namespace

TEST(DataSetPaginado, RecorreAmbosSentidosPorBloques)
{
    TDataSetPaginado ds;
    ds.Open();
    EXPECT_EQ(ds.RecordCount(), -1);
    EXPECT_EQ(ds.RecNo(), 0);
    EXPECT_TRUE(ds.Bof());
    QList<int> adelante;
    for (ds.First(); !ds.Eof(); ds.Next())
        adelante << ds.FieldByName("Clave")->AsInteger();
    EXPECT_EQ(adelante.size(), 20);
    EXPECT_EQ(adelante.first(), 10);
    EXPECT_EQ(adelante.last(), 200);
    QList<int> atras;
    for (ds.Last(); !ds.Bof(); ds.Prior())
        atras << ds.FieldByName("clave")->AsInteger();
    EXPECT_EQ(atras.size(), 20);
    EXPECT_EQ(atras.first(), 200);
    EXPECT_EQ(atras.last(), 10);

    // Across a block border both ways.
    ds.First();
    EXPECT_EQ(ds.MoveBy(3), 3);
    EXPECT_EQ(ds.FieldByName("Clave")->AsInteger(), 40);
    EXPECT_EQ(ds.MoveBy(-1), -1);
    EXPECT_EQ(ds.FieldByName("Clave")->AsInteger(), 30);
    // The cursor was on place 2 and the last one is 19, so it moves 17 steps and reports those,
    // not the 100 asked.
    EXPECT_EQ(ds.MoveBy(100), 17);
    EXPECT_TRUE(ds.Eof());
    EXPECT_LE(ds.MaximoEnMemoria, 2);
    EXPECT_LE(ds.EnMemoria(), 2);
}

TEST(DataSetPaginado, MarcasLocateYFilasAlrededor)
{
    TDataSetPaginado ds;
    ds.Open();
    ds.MoveBy(7); // key 80, in the third block
    const TBookmark marca = ds.GetBookmark();
    EXPECT_EQ(marca.Clave, (QVariantList{80}));
    ds.Last();
    ds.GotoBookmark(marca);
    EXPECT_EQ(ds.FieldByName("Clave")->AsInteger(), 80);
    // 85 lies between two keys; a mark must match one exactly and is not moved to the nearest.
    EXPECT_THROW(ds.GotoBookmark(TBookmark{-1, {85}}), TDataSetError);

    // A grid asks for the rows around the current one, across blocks.
    const TVentanaFilas ventana = ds.FilasAlrededor(2, 3);
    ASSERT_EQ(ventana.Filas.size(), 6);
    EXPECT_EQ(ventana.Actual, 2);
    QList<int> claves;
    for (const TFila& f : ventana.Filas)
        claves << f.at(0).toInt();
    EXPECT_EQ(claves, (QList<int>{60, 70, 80, 90, 100, 110}));
    EXPECT_EQ(ds.FieldByName("Clave")->AsInteger(), 80);
    // The text of a field can be had for any row of the window, without moving to it.
    EXPECT_EQ(ds.TextoEnFila(ventana.Filas.at(0), ds.FieldByName("Texto"), true), "fila 60");

    EXPECT_TRUE(ds.Locate("Clave", 190));
    EXPECT_EQ(ds.FieldByName("Texto")->AsString(), "fila 190");
    EXPECT_FALSE(ds.Locate("Clave", 195));
    EXPECT_EQ(ds.FieldByName("Clave")->AsInteger(), 190);

    // Deleting stands on the row that followed.
    ds.Delete();
    EXPECT_EQ(ds.FieldByName("Clave")->AsInteger(), 200);
    EXPECT_LE(ds.MaximoEnMemoria, 2);

    // The filter skips rows across blocks too.
    ds.OnFilterRecord = [](TDataSet& d, bool& aceptar) { aceptar = d.FieldByName("Clave")->AsInteger() % 40 == 0; };
    ds.SetFiltered(true);
    QList<int> filtradas;
    // The loop needs no First: switching the filter on has already gone from 200 back to 40, the
    // first accepted key.
    for (; !ds.Eof(); ds.Next())
        filtradas << ds.FieldByName("Clave")->AsInteger();
    EXPECT_EQ(filtradas, (QList<int>{40, 80, 120, 160, 200}));
    // The loop ended standing on 200, so going back passes over 180 and 170, which the filter
    // refuses, and stops at 160.
    ds.Prior();
    EXPECT_EQ(ds.FieldByName("Clave")->AsInteger(), 160);
}
