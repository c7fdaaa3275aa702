// The packing-list window as the user meets it: opened on the first note or
// on the note the note window hands it, lines numbered (also when another
// user adds one meanwhile), completed from the column left, inserted before
// another, deleted by a range of note lines, generated automatically, and
// the messages of a missing note, a missing line and a key column.
#include "tests/shipping/EmpaqueFixture.h"

#include "data/TZRBDBGrid.h"
#include "data/TZRBTable.h"
#include "platform/db/DbConnection.h"
#include "sales/TfFACTALBA.h"

#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>

namespace tfFACTEMPATest {

class TfFACTEMPATest : public EmpaqueTest {
protected:
    // The rows of the note's packing list: "Linea|LineaAlbaran|Cantidad".
    QString Lineas(int Numero = 1234)
    {
        return FilasN("SELECT Linea, LineaAlbaran, Cantidad FROM LPACKING WHERE NumeroAlbaran = ? ORDER BY Linea",
                      "NNN", {Numero});
    }
    static void Campo(TfFACTEMPA* F, const char* Nombre, const QVariant& Valor)
    {
        F->Table1->FieldByName(QLatin1String(Nombre))->SetValue(Valor);
    }
    static double Numero(TfFACTEMPA* F, const char* Nombre)
    {
        return double(F->Table1->FieldByName(QLatin1String(Nombre))->AsFloat());
    }
    static QString Texto(TfFACTEMPA* F, const char* Nombre)
    {
        return F->Table1->FieldByName(QLatin1String(Nombre))->AsString();
    }
    // The grid column of a field.
    static int Columna(TfFACTEMPA* F, const char* Nombre)
    {
        for (int i = 0; i < F->DBGrid1->Columns().size(); ++i)
            if (F->DBGrid1->Columns().at(i).FieldName.compare(QLatin1String(Nombre), Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
};

TEST_F(TfFACTEMPATest, OpensOnTheFirstNoteFromTheMenuAndOnItsNoteFromTheNoteWindow)
{
    auto* f = AbrirEmpaque();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Introducción de Lista de Empaque"));
    EXPECT_EQ(f->EditRango->value(), 1234);
    EXPECT_EQ(f->EditCodigoCliente->text(), QStringLiteral("70"));
    f->close();
    Procesar();

    auto* nota = Abrir<TfFACTALBA>("TfFACTALBA", "fFACTALBA");
    ASSERT_TRUE(nota);
    ASSERT_TRUE(nota->Table1->Locate(QStringLiteral("NumeroAlbaran"), 1235));
    nota->pbAccederA_ListaEmpaque->click();
    QCoreApplication::processEvents();
    auto* empaque = Abierto<TfFACTEMPA>();
    ASSERT_TRUE(empaque);
    EXPECT_EQ(empaque->EditRango->value(), 1235);
    EXPECT_EQ(empaque->NumeroAlbaranActual(), 1235);
}

TEST_F(TfFACTEMPATest, NewLinesAreNumberedAndALineInsertedBeforeAnotherMovesTheRestUp)
{
    auto* f = AbrirEmpaque(1234);
    ASSERT_TRUE(f);
    // An empty list: the first line is 1.
    Limpiar();
    f->AgregarClick();
    ASSERT_EQ(f->Table1->State(), fw::dataset::TDataSetState::dsInsert);
    Campo(f, "LineaAlbaran", 1);
    Campo(f, "Cantidad", 1);
    f->pbConformeClick();
    Procesar();
    f->pbCancelarClick();
    EXPECT_EQ(Lineas(), QStringLiteral("1|1|1")) << Lista(Mostrados());
    // Lines 2..5, then one inserted before line 3.
    for (int linea = 2; linea <= 5; ++linea)
        Empaque({linea, 2, 0, linea, double(linea), 0, 0, 0, 0, 0, 0});
    f->Table1->Refresh();
    ASSERT_TRUE(f->Table1->Locate(QStringLiteral("NumeroAlbaran;Linea"), QVariantList{1234, 3}));
    Tecla(f, Qt::Key_Insert);
    ASSERT_EQ(f->Table1->State(), fw::dataset::TDataSetState::dsInsert);
    EXPECT_EQ(Texto(f, "Linea"), QStringLiteral("3"));
    Campo(f, "LineaAlbaran", 1);
    Campo(f, "Cantidad", 9);
    f->pbConformeClick();
    Procesar();
    f->pbCancelarClick();
    EXPECT_EQ(Lineas(), QStringLiteral("1|1|1\n2|2|2\n3|1|9\n4|2|3\n5|2|4\n6|2|5"));
}

TEST_F(TfFACTEMPATest, ALineAnotherUserAddsMeanwhileIsKeptAndTheNewOneMovesOn)
{
    auto* f = AbrirEmpaque(1234);
    ASSERT_TRUE(f);
    f->AgregarClick();
    Campo(f, "LineaAlbaran", 1);
    Campo(f, "Cantidad", 3);
    // The other user's connection saves line 1 first.
    FilasEnBase(QStringLiteral("EMPRESA2"), QStringLiteral("INSERT INTO LPACKING (NumeroAlbaran, Linea, "
                                                         "LineaAlbaran, Cantidad) VALUES (1234, 1, 2, 4)"));
    f->pbConformeClick();
    Procesar();
    f->pbCancelarClick();
    EXPECT_EQ(Lineas(), QStringLiteral("1|2|4\n2|1|3"));
}

TEST_F(TfFACTEMPATest, LeavingAColumnCompletesTheLine)
{
    auto* f = AbrirEmpaque(1234);
    ASSERT_TRUE(f);
    // A line of 10 with 4 packed proposes 6; with 12 packed, 0.
    Empaque({1, 1, 1, 1, 4, 8, 8.5, 30, 2, 1, 4});
    for (const auto& [empaquetado, propuesto] : {std::pair{4.0, 6.0}, std::pair{12.0, 0.0}}) {
        Sql("UPDATE LPACKING SET Cantidad = ? WHERE NumeroAlbaran = 1234 AND Linea = 1", {empaquetado});
        f->AgregarClick();
        Campo(f, "LineaAlbaran", 1);
        EXPECT_TRUE(f->ValidarLineaEmpaque(Columna(f, "LineaAlbaran")));
        EXPECT_DOUBLE_EQ(Numero(f, "Cantidad"), propuesto);
        f->pbCancelarClick();
    }
    // The quantity gives the net weight, the package's gross weight and
    // labels, and the article labels.
    f->AgregarClick();
    Campo(f, "LineaAlbaran", 1);
    Campo(f, "CodigoEnvase", QStringLiteral("CAJA"));
    Campo(f, "Cantidad", 3.5);
    EXPECT_TRUE(f->ValidarLineaEmpaque(Columna(f, "Cantidad")));
    EXPECT_DOUBLE_EQ(Numero(f, "PesoNeto"), 7);
    EXPECT_DOUBLE_EQ(Numero(f, "PesoBrutoConEnvase"), 7.5);
    EXPECT_DOUBLE_EQ(Numero(f, "CantidadEtiqEnvase"), 1);
    EXPECT_DOUBLE_EQ(Numero(f, "CantidadEtiqArticulo"), 3);
    // Container 1 lends the type, measures and tare of its first row; a new
    // container changes nothing.
    Campo(f, "NumeroEnvaseContenedor", 1);
    Campo(f, "CodigoEnvaseContenedor", QString());
    EXPECT_TRUE(f->ValidarLineaEmpaque(Columna(f, "NumeroEnvaseContenedor")));
    EXPECT_EQ(Texto(f, "CodigoEnvaseContenedor") + u'|' + Texto(f, "MedidasEnvaseContenedor"),
              QStringLiteral("PALE|M1"));
    EXPECT_DOUBLE_EQ(Numero(f, "PesoEnvaseContenedor"), 21);
    Campo(f, "NumeroEnvaseContenedor", 7);
    EXPECT_TRUE(f->ValidarLineaEmpaque(Columna(f, "NumeroEnvaseContenedor")));
    EXPECT_EQ(Texto(f, "MedidasEnvaseContenedor"), QStringLiteral("M1"));
    f->pbCancelarClick();
}

TEST_F(TfFACTEMPATest, TheRangeDeleteTakesWholeNumbersOnly)
{
    Empaque({1, 1, 0, 1, 4, 8, 8.5, 0, 0, 1, 4});
    Empaque({2, 2, 0, 2, 1, 1, 1.5, 0, 0, 1, 0});
    auto* f = AbrirEmpaque(1234);
    ASSERT_TRUE(f);
    const struct {
        QStringList Respuestas;
        const char* Quedan;
        const char* Mensaje;
    } casos[] = {
        {{"SI", "abc", "9999"}, "1|1|4\n2|2|1", "A:¡ La línea de albarán \"abc\" no es un número correcto !"},
        {{"SI", "0", "9x"}, "1|1|4\n2|2|1", "A:¡ La línea de albarán \"9x\" no es un número correcto !"},
        {{"NO"}, "1|1|4\n2|2|1", ""},
        {{"SI", "2", "2"}, "1|1|4", ""},
        {{"SI", "0", "9999"}, "", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.Respuestas.join(u',').toStdString());
        f->Table1->Refresh();
        f->Table1->First();
        Limpiar();
        Responder(c.Respuestas);
        f->Eliminar1Click();
        EXPECT_EQ(Lineas(), QLatin1String(c.Quedan));
        if (*c.Mensaje) {
            EXPECT_TRUE(Mostrados().contains(QString::fromUtf8(c.Mensaje))) << Lista(Mostrados());
        }
    }
    // The weights follow the rows.
    EXPECT_EQ(Valor("SELECT NumeroBultos FROM ALBARAN WHERE NumeroAlbaran = 1234").toInt(), 0);
}

TEST_F(TfFACTEMPATest, TheAutomaticListOnlyOnAnEmptyListOfANoteWithLines)
{
    auto* f = AbrirEmpaque(1235);
    ASSERT_TRUE(f);
    Limpiar();
    f->pbAplicarClick();
    EXPECT_EQ(Mostrados(), QStringList{QStringLiteral("A:¡ No existen lineas de albarán !")});
    // A note with packing rows: nothing happens and nothing is said.
    Empaque({1, 1, 0, 1, 4, 8, 8.5, 0, 0, 1, 4});
    f->EditRango->setValue(1234);
    Limpiar();
    f->pbAplicarClick();
    EXPECT_EQ(Mostrados(), QStringList());
    EXPECT_EQ(Lineas(), QStringLiteral("1|1|4"));
    // An empty list of a note with lines is generated.
    Sql("DELETE FROM LPACKING");
    f->Table1->Refresh();
    Responder({"NO"});
    f->pbAplicarClick();
    EXPECT_GT(Valor("SELECT COUNT(*) FROM LPACKING WHERE NumeroAlbaran = 1234").toInt(), 0);
}

TEST_F(TfFACTEMPATest, AMissingNoteAMissingHeaderAndAKeyColumnAreTold)
{
    auto* f = AbrirEmpaque(1234);
    ASSERT_TRUE(f);
    Empaque({1, 1, 0, 1, 4, 8, 8.5, 0, 0, 1, 4});
    f->Table1->Refresh();
    // The note line of a stored row is its identity.
    Limpiar();
    f->DBGrid1->setCurrentIndex(f->DBGrid1->model()->index(0, 0));
    EXPECT_ANY_THROW(f->Table1->Edit());
    EXPECT_EQ(Mostrados(), QStringList{QStringLiteral("A:¡ No se puede modificar la clave del registro !")});
    // A note that does not exist; no line can be added then.
    Limpiar();
    f->EditRango->setValue(999);
    EXPECT_EQ(Mostrados(), QStringList{QStringLiteral("A:¡ No existe el albarán.")});
    Limpiar();
    f->AgregarClick();
    EXPECT_EQ(Mostrados(), QStringList{QStringLiteral("A:No se pueden añadir registros")});
    EXPECT_EQ(Lineas(), QStringLiteral("1|1|4"));
}

TEST_F(TfFACTEMPATest, ALineNumberBeyondTheSmallIntegerRangeIsRefused)
{
    Empaque({32767, 1, 0, 1, 4, 8, 8.5, 0, 0, 1, 4});
    auto* f = AbrirEmpaque(1234);
    ASSERT_TRUE(f);
    Limpiar();
    f->AgregarClick();
    EXPECT_NE(f->Table1->State(), fw::dataset::TDataSetState::dsInsert);
    EXPECT_EQ(Mostrados(),
              QStringList{QStringLiteral("A:¡ La lista de empaque no admite más líneas (máximo 32767) !")});
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM LPACKING").toInt(), 1);
}

} // namespace tfFACTEMPATest
