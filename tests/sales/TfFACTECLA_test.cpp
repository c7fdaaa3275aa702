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
#include "data/ContextoDatos.h"
#include "platform/dataset/MemDataSet.h"
#include "sales/DocumentosVenta.h"
#include "tools/ServiciosHerramientas.h"

#include <QAction>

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

class EspecificacionesTest : public TfFACTECLATest {
protected:
    void SetUp() override
    {
        TfFACTECLATest::SetUp();
        if (IsSkipped())
            return;
        Cliente(8, QStringLiteral("Normal"));
        ArticuloPrecios(QStringLiteral("B"), 1, 1);
        for (const char* t : {"PARACONT"})
            if (!modulo->ExisteTabla(QLatin1String(t)))
                ASSERT_TRUE(inic->CreacionTablaOK(QLatin1String(t), QStringLiteral("Database"), QString(), 0)) << t;
        Sql("INSERT INTO PARACONT (IdRegistro, DigitosCuentas) VALUES (1, 8)");
    }
    void Especificacion(int Cliente, const char* Articulo, double Precio)
    {
        Sql("INSERT INTO CLIEARTI (CodigoCliente, CodigoArticulo, PrecioVenta, DtoLinea1) VALUES (?, ?, ?, 5)",
            {Cliente, QLatin1String(Articulo), Precio});
    }
    // The grid's cursor on a column, as a click on it puts it.
    static void IrAColumna(TfFACTECLA* Form, const char* Campo)
    {
        for (int i = 0; i < Form->DBGrid1->model()->columnCount(); ++i)
            if (const fw::dataset::TField* f = Form->DBGrid1->CampoDeColumna(i);
                f && f->FieldName() == QLatin1String(Campo))
                Form->DBGrid1->setCurrentIndex(
                    Form->DBGrid1->model()->index(qMax(0, Form->DBGrid1->currentIndex().row()), i));
    }
    TfFACTECLA* AbrirMaestro()
    {
        auto* form = Abrir<TfFACTECLA>("TfFACTECLA", "fFACTECLA");
        if (form)
            form->Table1->Refresh();
        return form;
    }
};

// The percentage increase rounds half away from zero to the decimals
// asked; every agreement shown changes in one run.
TEST_F(EspecificacionesTest, IncrementoPorcentualRedondeado)
{
    const struct {
        const char* Decimales;
        double Precios[3];
        const char* Esperado;
    } casos[] = {
        {"2", {12.345, 9.5, 0.45}, "7|A|13,58\n7|B|10,45\n8|A|0,5"},
        {"0", {12.345, 9.5, 0.45}, "7|A|14\n7|B|10\n8|A|0"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.Decimales);
        Sql("DELETE FROM CLIEARTI");
        Especificacion(7, "A", caso.Precios[0]);
        Especificacion(7, "B", caso.Precios[1]);
        Especificacion(8, "A", caso.Precios[2]);
        auto* form = AbrirMaestro();
        ASSERT_TRUE(form);
        Limpiar();
        Responder({"SI", "10", caso.Decimales});
        form->IncrementoPorcentualPrecioVenta1->trigger();
        EXPECT_EQ(Consulta("SELECT CodigoCliente, CodigoArticulo, PrecioVenta FROM CLIEARTI "
                           "ORDER BY CodigoCliente, CodigoArticulo"),
                  QString::fromUtf8(caso.Esperado));
        EXPECT_EQ(form->RegistrosOmitidos(), 0);
        EXPECT_EQ(Mostrados(), QStringList({"C:¿ Está seguro de incrementar el valor del precio de venta?",
                                            "P:Introduzca el porcentaje a incrementar el precio de venta",
                                            "P:Introduzca el número de decimales de precisión: "}));
    }
}

// Refused answers change nothing; the discounts take the three values; a
// declined question changes nothing.
TEST_F(EspecificacionesTest, ValoresRechazadosYDescuentos)
{
    Especificacion(7, "A", 3);
    Especificacion(7, "B", 4);
    auto* form = AbrirMaestro();
    ASSERT_TRUE(form);
    Limpiar();
    Responder({"SI", "abc"});
    form->AsignarValorPrecioVenta1->trigger();
    EXPECT_TRUE(Mostrados().contains("A:¡El valor de Precio es incorrecto! Repita por favor.")) << Lista(Mostrados());
    Responder({"NO"});
    form->InicializarPrecioVenta1->trigger();
    EXPECT_EQ(Consulta("SELECT PrecioVenta FROM CLIEARTI ORDER BY CodigoArticulo"), "3\n4");
    Responder({"SI", "7,5"});
    form->AsignarValorPrecioVenta1->trigger();
    Responder({"SI", "1", "2", "3"});
    form->AsignarValorDescuentos1->trigger();
    EXPECT_EQ(Consulta("SELECT PrecioVenta, DtoLinea1, DtoLinea2, DtoLinea3 FROM CLIEARTI ORDER BY CodigoArticulo"),
              "7,5|1|2|3\n7,5|1|2|3");
    Responder({"SI"});
    form->InicializarDescuentos1->trigger();
    EXPECT_EQ(Consulta("SELECT DtoLinea1 + DtoLinea2 + DtoLinea3 FROM CLIEARTI"), "0\n0");
}

// The sales account must have the accounts' digits (empty is accepted);
// deleting a agreement takes its ranges with it.
TEST_F(EspecificacionesTest, CuentaDeVentasYBorradoConRangos)
{
    Especificacion(7, "A", 3);
    Sql("INSERT INTO CLIEARTR (CodigoCliente, CodigoArticulo, Linea) VALUES (7, 'A', 1), (7, 'A', 2), (7, 'A', 3)");
    auto* form = AbrirMaestro();
    ASSERT_TRUE(form);
    IrAColumna(form, "CuentaVentas");
    form->Table1->Edit();
    form->Table1->FieldByName("CuentaVentas")->SetAsString("7000");
    Limpiar();
    form->pbConformeClick();
    EXPECT_EQ(Mostrados().value(0), "A:El número de dígitos de la Cuenta de Ventas es incorrecto");
    EXPECT_EQ(Consulta("SELECT CuentaVentas FROM CLIEARTI"), "");
    form->Table1->FieldByName("CuentaVentas")->SetAsString("70000001");
    form->pbConformeClick();
    EXPECT_EQ(Consulta("SELECT CuentaVentas FROM CLIEARTI"), "70000001");

    // A new range without further input covers every date and quantity.
    form->EspecificacionRango->Refresh();
    form->EspecificacionRango->Append();
    form->EspecificacionRango->Post();
    EXPECT_EQ(Consulta("SELECT Linea, DesdeFecha, HastaFecha, DesdeCantidad, HastaCantidad FROM CLIEARTR "
                       "WHERE Linea = 4"),
              "4|01/01/1900|31/12/9940|0|999999999");

    Limpiar();
    Responder({"SI"});
    form->Eliminar1Click();
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM CLIEARTI"), "0") << Lista(Mostrados());
    EXPECT_EQ(Consulta("SELECT COUNT(*) FROM CLIEARTR"), "0");
}

// A sales window that opens the master on a line's agreement is told
// while the master is editing.
TEST_F(EspecificacionesTest, OtraVentanaNoEntraMientrasSeEdita)
{
    Especificacion(7, "A", 3);
    auto* form = AbrirMaestro();
    ASSERT_TRUE(form);
    IrAColumna(form, "PrecioVenta");
    form->Table1->Edit();
    fw::dataset::TMemDataSet linea;
    for (const char* campo : {"CodigoArticulo", "Descripcion", "DescripcionAmpliada", "Version"})
        linea.AddFieldDef(QLatin1String(campo), fw::db::TColumnKind::Text, 40);
    for (const char* campo : {"Precio", "Dto1", "Dto2", "Dto3"})
        linea.AddFieldDef(QLatin1String(campo), fw::db::TColumnKind::Float);
    linea.Open();
    linea.Append();
    linea.FieldByName("CodigoArticulo")->SetAsString("B");
    linea.Post();
    Limpiar();
    Responder({"SI"});
    EXPECT_FALSE(fw::ventas::GenerarEspecificacionLinea(ConexionEmpresaActiva(), 7, linea));
    EXPECT_TRUE(Mostrados().contains(
        "A:¡Está editando registros en el Maestro de Especificaciones Cliente-Artículo!"))
        << Lista(Mostrados());
}

} // namespace tfFACTECLATest
