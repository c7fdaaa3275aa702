// The non-conformity query as the user drives it: the checks of its
// selection, report numbers compared as numbers, the kinds and situations,
// the related-document range, the total, the entry opened on the row, and
// the query opened by the inspection reports on an article.
#include "tests/quality/VentanasCalidadFixture.h"

#include "platform/dataset/MemDataSet.h"
#include "quality/TfCALICINC.h"
#include "quality/TfCALINCON.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>

namespace {

class TfCALICINCTest : public VentanasCalidadTest {
protected:
    void SetUp() override
    {
        VentanasCalidadTest::SetUp();
        if (IsSkipped())
            return;
        Informe(5, "A");
        Informe(40, "B", "No Resuelto", "II:9");
        Informe(150, "A");
        Informe(12, "A", "Resuelto", QString(), "Inutilidad");
        Informe(13, "C", "No Resuelto", QString(), "Retenida");
        Sql("INSERT INTO INSPECC (NumeroInforme, NumeroDocumento, Cantidad) VALUES (9, '31/1', 7)");
    }
    TfCALICINC* Abrir() { return ProgramasEnAreaTest::Abrir<TfCALICINC>("TfCALICINC", "fCALICINC"); }
    // The report numbers shown, in the order of the rows.
    static QStringList Filas(TfCALICINC* F)
    {
        QStringList r;
        if (!F->ClientDataSet1->Active())
            return r;
        F->ClientDataSet1->RecorrerFilas([&] {
            r << F->ClientDataSet1->FieldByName("NumeroInforme")->AsString();
            return true;
        });
        return r;
    }
};

TEST_F(TfCALICINCTest, SeleccionTiposYRangos)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    TfCALICINC* f = Abrir();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), "Consulta de Informes de No Conformidad");
    EXPECT_TRUE(Filas(f).isEmpty());
    Tecla(f, Qt::Key_F9);
    EXPECT_EQ(Filas(f), QStringList({"5", "13", "40", "150"}));
    // The report range holds numbers: "1" to "100" keeps 5 and 40.
    f->EditDesdeInforme->setText("1");
    f->EditHastaInforme->setText("100");
    f->pbAplicar->click();
    EXPECT_EQ(Filas(f), QStringList({"5", "13", "40"}));
    // The inspection report's document must lie in the related range.
    ASSERT_TRUE(f->ClientDataSet1->Locate("NumeroInforme", 40));
    EXPECT_EQ(f->ClientDataSet1->FieldByName("DocumentoRelacionado")->AsString(), "31/1");
    EXPECT_EQ(f->ClientDataSet1->FieldByName("CantidadDocumento")->AsFloat(), 7);
    f->EditDesdeDocRelacionado->setText("32");
    f->pbAplicar->click();
    EXPECT_EQ(Filas(f), QStringList({"5", "13"}));
    f->EditDesdeDocRelacionado->clear();
    // A kind box runs the query again; the total adds the rows shown.
    f->Retenida->click();
    EXPECT_EQ(Filas(f).size(), 2);
    f->pbTotales->click();
    EXPECT_EQ(f->EditTotalCantidad->text(), "45 ");
    f->Resueltos->click();
    EXPECT_TRUE(Filas(f).contains("12"));

    Limpiar();
    for (QCheckBox* c : {f->Inutilidad, f->Recuperable, f->Retenida, f->Normal, f->Improcedente})
        c->setChecked(false);
    f->pbAplicar->click();
    EXPECT_EQ(Mostrados(), QStringList{"A:¡Debe escoger algun Tipo de No Conformidad!"});
    Limpiar();
    f->Normal->setChecked(true);
    f->Resueltos->setChecked(false);
    f->NoResueltos->setChecked(false);
    f->pbAplicar->click();
    EXPECT_EQ(Mostrados(), QStringList{"A:¡Debe escoger algun Tipo de Situación!"});

    // The access opens the entry on the report of the row.
    Limpiar();
    f->NoResueltos->setChecked(true);
    f->pbAplicar->click();
    ASSERT_TRUE(f->ClientDataSet1->Locate("NumeroInforme", 40));
    f->findChild<QPushButton*>("pbAccederA_IntroduccionNoConformidad")->click();
    Procesar();
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
    TfCALINCON* entrada = nullptr;
    for (QMdiSubWindow* s : area->subWindowList())
        if (auto* e = qobject_cast<TfCALINCON*>(s->widget()))
            entrada = e;
    ASSERT_TRUE(entrada);
    EXPECT_EQ(entrada->Table1->FieldByName("NumeroInforme")->AsInteger(), 40);
}

TEST_F(TfCALICINCTest, ArticuloConNoConformidadesAbreLaConsulta)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    // An article without reports asks nothing.
    EXPECT_FALSE(TfCALICINC::OfrecerNoConformidadesArticulo("Z"));
    EXPECT_TRUE(Mostrados().isEmpty());
    Responder({"NO"});
    EXPECT_FALSE(TfCALICINC::OfrecerNoConformidadesArticulo("A"));
    EXPECT_EQ(Mostrados(), QStringList{"C:¡El Artículo A tiene No Conformidades! ¿Desea Consultarlas?"});
    Responder({"SI"});
    ASSERT_TRUE(TfCALICINC::OfrecerNoConformidadesArticulo("A"));
    Procesar();
    TfCALICINC* f = nullptr;
    for (QMdiSubWindow* s : area->subWindowList())
        if (auto* c = qobject_cast<TfCALICINC*>(s->widget()))
            f = c;
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->Resueltos->isChecked());
    EXPECT_EQ(f->ClientDataSet1->Filter(), "CodigoArticulo = 'A'");
    EXPECT_EQ(Filas(f), QStringList({"5", "12", "150"}));
    // The filter holds for the next run, and goes with "Cancelar Filtros".
    f->pbAplicar->click();
    EXPECT_EQ(Filas(f), QStringList({"5", "12", "150"}));
    f->CancelarFiltros1->trigger();
    EXPECT_EQ(Filas(f).size(), 5);
    // A quote in the code stays inside its literal.
    Informe(60, QStringLiteral("O'X"));
    f->ConsultarArticulo(QStringLiteral("O'X"));
    EXPECT_EQ(Filas(f), QStringList({"60"}));
}

} // namespace
