// The customer-article agreements master opened by the program's own
// registration: a new agreement typed in its grid and saved, and the
// ellipsis of the extended description writing the editor's text.
#include "tests/common/MaestrosFixture.h"
#include "tests/fixtures/PuertaPantallasPrueba.h"
#include "tests/sales/VentasFixture.h"

#include "app/RegistroPrograma.h"
#include "data/PuertaPantallas.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBTable.h"
#include "sales/TfFACTECLA.h"
#include "tools/ServiciosHerramientas.h"

namespace tfFACTECLATest {

using fw::dataset::TDataSetState;

// The text editor answers with the text it was given and remembers its
// title.
class TEditorTextos : public IServiciosBusqueda {
public:
    TEditorTextos(QString& Titulo, std::optional<QString> Texto) : titulo_(Titulo), texto_(std::move(Texto)) { }
    std::optional<QString> VisualizarAsignarCampoTexto(fw::dataset::TDataSet*, const QString& Titulo,
                                                       const QString&) override
    {
        titulo_ = Titulo;
        return texto_;
    }

private:
    QString& titulo_;
    std::optional<QString> texto_;
};

class TfFACTECLATest : public ProgramasEnAreaTest<VentasTest> {
protected:
    void SetUp() override
    {
        VentasTest::SetUp();
        if (IsSkipped())
            return;
        RegistrarModulosPrograma();
        PuertaPantallasPrueba().Base = std::make_unique<TPuertaPantallasHerramientas>();
        ASSERT_NO_FATAL_FAILURE(MostrarArea(900, 600));
        ASSERT_NO_FATAL_FAILURE(Usuario(QStringLiteral("JEFE")));
        Cliente(7, QStringLiteral("Normal"));
        ArticuloPrecios(QStringLiteral("A"), 1, 1);
    }
    void TearDown() override
    {
        PuertaPantallasPrueba().Busqueda.reset();
        CerrarArea({"TfFACTECLA"});
        VentasTest::TearDown();
    }
};

TEST_F(TfFACTECLATest, ANewAgreementIsSavedAndTheEllipsisWritesTheExtendedText)
{
    auto* form = Abrir<TfFACTECLA>("TfFACTECLA", "fFACTECLA");
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), "Maestro de Especificaciones Cliente-Artículo");
    form->AgregarClick();
    ASSERT_EQ(form->Table1->State(), TDataSetState::dsInsert);
    form->Table1->FieldByName("CodigoCliente")->SetAsInteger(7);
    form->Table1->FieldByName("CodigoArticulo")->SetAsString("A");
    form->Table1->FieldByName("PrecioVenta")->SetAsFloat(12.5);
    QString titulo;
    PuertaPantallasPrueba().Busqueda.reset(new TEditorTextos(titulo, QStringLiteral("Rosca fina")));
    form->DBGrid1EditButtonClick();
    EXPECT_EQ(titulo, "Artículo A - Descripción Ampliada");
    form->pbConformeClick();
    QCoreApplication::processEvents();
    EXPECT_EQ(Consulta("SELECT CodigoCliente, CodigoArticulo, PrecioVenta, DescripcionAmpliada FROM CLIEARTI"),
              "7|A|12,5|Rosca fina");

    // The grid goes on to a new row; cancelled, the saved row goes into
    // edit for its text, and a cancelled editor leaves the text.
    if (form->Table1->State() == TDataSetState::dsInsert)
        form->pbCancelarClick();
    ASSERT_EQ(form->Table1->State(), TDataSetState::dsBrowse) << Lista(Mostrados());
    // The ellipsis is the extended description's column.
    for (int i = 0; i < form->DBGrid1->model()->columnCount(); ++i)
        if (const fw::dataset::TField* f = form->DBGrid1->CampoDeColumna(i);
            f && f->FieldName() == QLatin1String("DescripcionAmpliada"))
            form->DBGrid1->setCurrentIndex(
                form->DBGrid1->model()->index(qMax(0, form->DBGrid1->currentIndex().row()), i));
    PuertaPantallasPrueba().Busqueda.reset(new TEditorTextos(titulo, std::nullopt));
    form->DBGrid1EditButtonClick();
    EXPECT_EQ(form->Table1->State(), TDataSetState::dsEdit);
    EXPECT_EQ(form->Table1->FieldByName("DescripcionAmpliada")->AsString(), "Rosca fina");
    form->pbCancelarClick();
    EXPECT_TRUE(Mostrados().isEmpty()) << Lista(Mostrados());
}

} // namespace tfFACTECLATest
