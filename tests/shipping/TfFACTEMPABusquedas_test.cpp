// The packing-list window's searches as the user reaches them, with the
// program's own search and filter dialogs: F11 finds a packing row of any
// note and shows that note on it; F12 narrows the note's rows and keeps the
// note; a double click on the note number searches the notes, on the note
// line of a new row the lines of this note only, on a package or container
// column the package types, and the choice fills the field (and what it
// brings). The label-number columns show the first line of their text, grey.
#include "tests/shipping/EmpaqueFixture.h"

#include "common/services/Aspecto.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBTable.h"
#include "platform/dataset/MemDataSet.h"
#include "tools/TfGENEBUSG.h"
#include "tools/TfGENEFILT.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTest>

#include <functional>

namespace tfFACTEMPABusquedasTest {

class BusquedasEmpaqueTest : public EmpaqueTest {
protected:
    void TearDown() override
    {
        TfGENEBUSG::SetResponder(nullptr);
        TfGENEBUSG::Liberar();
        TfGENEFILT::SetResponder(nullptr);
        TfGENEFILT::LiberarInstancia();
        EmpaqueTest::TearDown();
    }

    // What the search dialog was opened on, and what it showed.
    struct TVista {
        int Veces = 0;
        QString Tabla;
        QString Filtro;
        QStringList Filas; // the chosen column of every row shown
    };
    // The user types Palabras, presses Enter, and accepts the row whose
    // column Columna holds Elegido (Elegido empty: cancels).
    static TfGENEBUSG::TResponder Elegir(TVista& Vista, const QString& Palabras, const QString& Columna,
                                         const QString& Elegido)
    {
        return [&Vista, Palabras, Columna, Elegido](TfGENEBUSG& d) {
            ++Vista.Veces;
            Vista.Tabla = d.NombreTabla;
            Vista.Filtro = d.FiltroRestrictivo;
            d.TextoABuscar->setFocus();
            d.TextoABuscar->setText(Palabras);
            d.PulsarTecla(Qt::Key_Return, Qt::NoModifier, "\r");
            Vista.Filas.clear();
            if (d.ClientDataSet1->Active())
                d.ClientDataSet1->RecorrerFilas([&] {
                    Vista.Filas << d.ClientDataSet1->FieldByName(Columna)->AsString();
                    return true;
                });
            if (Elegido.isEmpty()) {
                d.pbCancelarClick();
                return;
            }
            if (d.ClientDataSet1->Active())
                d.ClientDataSet1->Locate(Columna, Elegido);
            d.pbAceptarClick();
        };
    }
    // A double click on a grid cell of the current row.
    static void DobleClicCelda(TfFACTEMPA* F, const char* Campo)
    {
        int columna = -1;
        for (int i = 0; i < F->DBGrid1->Columns().size(); ++i)
            if (F->DBGrid1->Columns().at(i).FieldName.compare(QLatin1String(Campo), Qt::CaseInsensitive) == 0)
                columna = i;
        ASSERT_GE(columna, 0) << Campo;
        const QModelIndex celda = F->DBGrid1->model()->index(F->DBGrid1->FilaActual(), columna);
        F->DBGrid1->setCurrentIndex(celda);
        // What the grid tells of a double click on a cell.
        emit F->DBGrid1->doubleClicked(celda);
        QCoreApplication::processEvents();
    }
    static QString Texto(TfFACTEMPA* F, const char* Campo)
    {
        return F->Table1->FieldByName(QLatin1String(Campo))->AsString();
    }
};

TEST_F(BusquedasEmpaqueTest, F11ShowsTheNoteOfTheRowChosenAndF12NarrowsTheRowsOfTheNote)
{
    Empaque({1, 1, 1, 1, 4, 8, 8.5, 30, 2, 1, 4});
    Empaque({2, 2, 1, 2, 1, 1, 1.5, 30, 2, 1, 0});
    Empaque({1, 1, 3, 1, 2, 4, 4.5, 25, 1, 1, 2}, 1235);
    auto* f = AbrirEmpaque(1234);
    ASSERT_TRUE(f);

    TVista vista;
    TfGENEBUSG::SetResponder(
        Elegir(vista, QStringLiteral("m3"), QStringLiteral("NumeroAlbaran"), QStringLiteral("1235")));
    Tecla(f, Qt::Key_F11);
    EXPECT_EQ(vista.Veces, 1);
    EXPECT_EQ(vista.Tabla, QStringLiteral("LPACKING"));
    EXPECT_EQ(vista.Filas, QStringList{QStringLiteral("1235")});
    EXPECT_EQ(f->EditRango->value(), 1235);
    EXPECT_EQ(f->NumeroAlbaranActual(), 1235);
    EXPECT_EQ(Texto(f, "NumeroAlbaran") + u'|' + Texto(f, "Linea"), QStringLiteral("1235|1"));
    EXPECT_EQ(f->Table1->RecordCount(), 1);

    // A search cancelled leaves the note and its row.
    TfGENEBUSG::SetResponder(Elegir(vista, QStringLiteral("m1"), QStringLiteral("NumeroAlbaran"), QString()));
    Tecla(f, Qt::Key_F11);
    EXPECT_EQ(vista.Veces, 2);
    EXPECT_EQ(f->EditRango->value(), 1235);

    // F12 on note 1234: the filter dialog of the packing rows narrows them;
    // the note stays.
    f->EditRango->setValue(1234);
    ASSERT_EQ(f->Table1->RecordCount(), 2);
    QString titulo;
    TfGENEFILT::SetResponder([&](TfGENEFILT& d) {
        titulo = d.Caption();
        d.MemoFiltros->setPlainText(QStringLiteral("(LineaAlbaran = 2)"));
        d.pbAplicarClick(d.pbAplicar);
    });
    Tecla(f, Qt::Key_F12);
    TfGENEFILT::SetResponder(nullptr);
    EXPECT_EQ(titulo, QStringLiteral("Filtrar Registros de la Tabla LPACKING"));
    EXPECT_EQ(f->EditRango->value(), 1234);
    EXPECT_EQ(f->NumeroAlbaranActual(), 1234);
    EXPECT_EQ(f->Table1->RecordCount(), 1);
    EXPECT_EQ(Texto(f, "NumeroAlbaran") + u'|' + Texto(f, "LineaAlbaran"), QStringLiteral("1234|2"));
}

TEST_F(BusquedasEmpaqueTest, ADoubleClickOnTheNoteNumberSearchesTheNotes)
{
    Sql("UPDATE ALBARAN SET Nombre = 'Ferretería Norte' WHERE NumeroAlbaran = 1235");
    auto* f = AbrirEmpaque(1234);
    ASSERT_TRUE(f);
    TVista vista;
    TfGENEBUSG::SetResponder(
        Elegir(vista, QStringLiteral("norte"), QStringLiteral("NumeroAlbaran"), QStringLiteral("1235")));
    f->EditRango->setFocus();
    auto* texto = f->EditRango->findChild<QLineEdit*>();
    ASSERT_TRUE(texto);
    QTest::mouseDClick(texto, Qt::LeftButton, Qt::NoModifier, texto->rect().center());
    QCoreApplication::processEvents();
    EXPECT_EQ(vista.Veces, 1);
    EXPECT_EQ(vista.Tabla, QStringLiteral("ALBARAN"));
    EXPECT_EQ(vista.Filas, QStringList{QStringLiteral("1235")});
    EXPECT_EQ(f->EditRango->value(), 1235);
    EXPECT_EQ(f->NumeroAlbaranActual(), 1235);
    EXPECT_EQ(f->EditCodigoCliente->text(), QStringLiteral("70"));
}

TEST_F(BusquedasEmpaqueTest, ADoubleClickOnAColumnOfANewRowSearchesWhatFillsIt)
{
    // Note 1235 has a line too: the search of note lines must not show it.
    LineaAlbaran(1235, 1, "B1", 1);
    Empaque({1, 1, 1, 1, 4, 8, 8.5, 30, 2, 1, 4});
    auto* f = AbrirEmpaque(1234);
    ASSERT_TRUE(f);

    // The note line of a stored row is its identity: refused, no search.
    TVista vista;
    TfGENEBUSG::SetResponder(Elegir(vista, QStringLiteral("línea"), QStringLiteral("Linea"), QStringLiteral("2")));
    Limpiar();
    ASSERT_NO_FATAL_FAILURE(DobleClicCelda(f, "LineaAlbaran"));
    EXPECT_EQ(vista.Veces, 0);
    EXPECT_EQ(Mostrados(), QStringList{QStringLiteral("A:¡ No se puede modificar la clave del registro !")});
    EXPECT_EQ(Texto(f, "LineaAlbaran"), QStringLiteral("1"));

    // A new row: the lines of this note, the one chosen fills the column.
    f->AgregarClick();
    ASSERT_EQ(f->Table1->State(), fw::dataset::TDataSetState::dsInsert);
    ASSERT_NO_FATAL_FAILURE(DobleClicCelda(f, "LineaAlbaran"));
    EXPECT_EQ(vista.Veces, 1);
    EXPECT_EQ(vista.Tabla, QStringLiteral("LALBARAN"));
    EXPECT_EQ(vista.Filtro, QStringLiteral("NumeroAlbaran=1234"));
    EXPECT_EQ(vista.Filas, (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(Texto(f, "LineaAlbaran"), QStringLiteral("2"));

    // The container and package columns search the package types; the type
    // chosen brings its tare, measures and labels.
    const struct {
        const char* Columna;
        const char* Palabras;
        const char* Codigo;
        const char* Campos; // fields read after the choice, joined by "|"
        const char* Esperado;
    } casos[] = {
        {"DescripcionEnvaseContenedor", "pale", "PALE",
         "CodigoEnvaseContenedor|PesoEnvaseContenedor|MedidasEnvaseContenedor|CantidadEtiqContenedor",
         "PALE|20|1200x800x150|2"},
        {"DescripcionEnvase", "caja", "CAJA", "CodigoEnvase|PesoEnvase|MedidasEnvase|CantidadEtiqEnvase",
         "CAJA|0.5|300x200x100|1"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Columna);
        TVista envases;
        TfGENEBUSG::SetResponder(
            Elegir(envases, QString::fromUtf8(c.Palabras), QStringLiteral("Codigo"), QLatin1String(c.Codigo)));
        ASSERT_NO_FATAL_FAILURE(DobleClicCelda(f, c.Columna));
        EXPECT_EQ(envases.Veces, 1);
        EXPECT_EQ(envases.Tabla, QStringLiteral("ENVASE"));
        EXPECT_EQ(envases.Filas, QStringList{QLatin1String(c.Codigo)});
        QStringList leidos;
        for (const QString& campo : QString::fromLatin1(c.Campos).split(u'|')) {
            const fw::dataset::TField* fd = f->Table1->FieldByName(campo);
            const bool texto = campo.startsWith(QLatin1String("Codigo")) || campo.startsWith(QLatin1String("Medidas"));
            leidos << (texto ? fd->AsString() : QString::number(double(fd->AsFloat())));
        }
        EXPECT_EQ(leidos.join(u'|'), QLatin1String(c.Esperado));
    }
    f->pbConformeClick();
    EXPECT_EQ(FilasN("SELECT Linea, LineaAlbaran, CodigoEnvase, CodigoEnvaseContenedor FROM LPACKING WHERE "
                     "NumeroAlbaran = 1234 ORDER BY Linea",
                     "NNSS"),
              QStringLiteral("1|1|CAJA|PALE\n2|2|CAJA|PALE"));
}

TEST_F(BusquedasEmpaqueTest, TheLabelNumberColumnsShowTheirFirstLineInGrey)
{
    Empaque({1, 1, 1, 1, 4, 8, 8.5, 30, 2, 1, 4});
    Sql("UPDATE LPACKING SET NumeroEtiquetaContenedor = ?, NumeroEtiquetaEnvase = '7', NumeroEtiquetaArticulo = "
        "NULL WHERE NumeroAlbaran = 1234",
        {QStringLiteral("5\r\n6")});
    auto* f = AbrirEmpaque(1234);
    ASSERT_TRUE(f);
    const QColor gris = GetBetterColor(QColor(0x80, 0x80, 0x80));
    const struct {
        const char* Columna;
        const char* Texto;
        bool Gris;
    } casos[] = {
        {"NumeroEtiquetaContenedor", "5...", true},
        {"NumeroEtiquetaEnvase", "7", true},
        {"NumeroEtiquetaArticulo", "", true},
        {"NumeroEnvaseContenedor", "1", false},
    };
    QAbstractItemModel* modelo = f->DBGrid1->model();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Columna);
        int columna = -1;
        for (int i = 0; i < f->DBGrid1->Columns().size(); ++i)
            if (f->DBGrid1->Columns().at(i).FieldName.compare(QLatin1String(c.Columna), Qt::CaseInsensitive) == 0)
                columna = i;
        ASSERT_GE(columna, 0);
        const QModelIndex celda = modelo->index(0, columna);
        EXPECT_EQ(modelo->data(celda, Qt::DisplayRole).toString(), QLatin1String(c.Texto));
        const QVariant color = modelo->data(celda, Qt::ForegroundRole);
        if (c.Gris) {
            EXPECT_EQ(color.value<QColor>(), gris);
        } else {
            EXPECT_FALSE(color.isValid() && color.value<QColor>() == gris);
        }
    }
}

} // namespace tfFACTEMPABusquedasTest
