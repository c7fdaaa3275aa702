// The templates of project orders typed into as a user types: a new
// template keyed in, the first unit of an empty grid started by Insert,
// every column typed in the order Tab takes, the accept button; what the
// unit tables hold read back; then a price or time of the saved unit typed
// over, accepted and kept. Nothing here sets a field of the grids in code.
#include "tests/common/MaestrosFixture.h"
#include "tests/fixtures/ConductorVentana.h"
#include "tests/projects/ProyectosFixture.h"

#include "data/TZRBDBGrid.h"
#include "data/TZRBTable.h"
#include "platform/widgets/TDBEdit.h"
#include "production/RegistroProduccion.h"
#include "production/TfFABRORDP.h"
#include "warehouse/TMDAlmacen.h"

#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

namespace {

using fw::dataset::TDataSetState;
using C = fwtest::TConductorVentana;

class TfFABRORDPTecladoTest : public ProgramasEnAreaTest<ProyectosTest> {
protected:
    void SetUp() override
    {
        ProyectosTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_NO_FATAL_FAILURE(MostrarArea(1400, 900));
        ASSERT_NO_FATAL_FAILURE(Usuario(QStringLiteral("JEFE")));
        RegistrarModuloFabricacion();
        if (!MDAlmacen)
            almacen.reset(TMDAlmacen::CrearMDAlmacen(inic.get()));
        Sql(QStringLiteral("INSERT INTO ARTICULO (Codigo, Descripcion, NumeroPlano) VALUES ('CHAPA', 'Chapa 2 mm', "
                           "'PL-1')"));
        Sql(QStringLiteral("INSERT INTO PROVEEDR (Codigo, Nombre) VALUES (7, 'Talleres Siete')"));
        Sql(QStringLiteral("INSERT INTO PROVEEDR (Codigo, Nombre) VALUES (8, 'Pinturas Ocho')"));
        Sql(QStringLiteral("INSERT INTO CODIGOOP (Codigo, Descripcion, Tipo, CodigoProceso) VALUES "
                           "('PINT', 'Pintura', 'Externa', '8')"));
        Sql(QStringLiteral("INSERT INTO CODIGOOP (Codigo, Descripcion, Tipo, CodigoProceso) VALUES "
                           "('MONT', 'Montaje', 'Interna', 'PR')"));
        Sql(QStringLiteral("INSERT INTO PROCESO (Codigo, Descripcion, TarifaCTS) VALUES ('PR', 'Prensa', 20)"));
        Sql(QStringLiteral("INSERT INTO PROCESO (Codigo, Descripcion, TarifaCTS) VALUES ('SO', 'Soldadura', 24)"));
        Sql(QStringLiteral("INSERT INTO OPERARIO (Codigo, Nombre, TarifaHoraria) VALUES (3, 'Ana', 11)"));
        Limpiar();
    }
    void TearDown() override
    {
        CerrarArea({"TfFABRORDP"});
        almacen.reset();
        ProyectosTest::TearDown();
    }
    static void Pagina(QTabWidget* Paginas, const QString& Titulo)
    {
        QTabBar* barra = Paginas->tabBar();
        for (int i = 0; i < barra->count(); ++i)
            if (barra->tabText(i) == Titulo) {
                QTest::mouseClick(barra, Qt::LeftButton, {}, barra->tabRect(i).center());
                C::Procesar();
                return;
            }
        ADD_FAILURE() << "no page " << Titulo.toStdString();
    }

    std::unique_ptr<TMDAlmacen> almacen;
};

// A column in the order Tab takes: what the user types there (nothing: the
// column is passed by).
struct TCelda {
    const char* Campo;
    const char* Texto;
};

// The commercial, external and internal units alike: a new template keyed
// in, Insert in its empty grid, each column typed in Tab order, the accept
// button stores template and unit with what was typed (looked-up values
// stand only where nothing was typed over them); the saved unit's price or
// time typed over and accepted is kept.
TEST_F(TfFABRORDPTecladoTest, PrimeraUnidadTecleadaEnCadaRejilla)
{
    struct TCaso {
        const char* Plantilla;
        const char* Pagina;
        TZRBDBGrid* TfFABRORDP::*Rejilla;
        TZRBTable* TfFABRORDP::*Tabla;
        QList<TCelda> Celdas;
        const char* Lectura; // the stored unit, the template bound
        const char* Guardado;
        TCelda Cambio;
        const char* TrasCambio;
    };
    const TCaso casos[] = {
        {"T1",
         "Comercial",
         &TfFABRORDP::DBGridComercial,
         &TfFABRORDP::Table2,
         {{"Unidad", "1"},
          {"CodigoArticulo", "CHAPA"},
          {"Descripcion", "Chapa cortada"},
          {"DescripcionAmpliada", ""},
          {"FechaInicio", ""},
          {"FechaFinal", ""},
          {"NumeroPlano", "PL-9"},
          {"CodigoProveedor", "7"},
          {"Cantidad", "4"},
          {"Precio", "12,5"},
          {"Descuento", "10"}},
         "SELECT Unidad, CodigoArticulo, Descripcion, NumeroPlano, CodigoProveedor, Cantidad, Precio, Descuento, "
         "Importe FROM UDADCOMP WHERE CodigoPlantilla = ?",
         "1|CHAPA|Chapa cortada|PL-9|7|4|12.5|10|45",
         {"Precio", "15"},
         "1|CHAPA|Chapa cortada|PL-9|7|4|15|10|54"},
        {"T2",
         "T.Externos",
         &TfFABRORDP::DBGridExternos,
         &TfFABRORDP::Table3,
         {{"Unidad", "2"},
          {"CodigoOperacion", "PINT"},
          {"Descripcion", "Pintura al horno"},
          {"DescripcionAmpliada", ""},
          {"FechaInicio", ""},
          {"FechaFinal", ""},
          {"NumeroPlano", "PL-3"},
          {"CodigoProveedor", "7"},
          {"Cantidad", "3"},
          {"PrecioTrabajos", "20"},
          {"PrecioMateriales", "5,5"}},
         "SELECT Unidad, CodigoOperacion, Descripcion, NumeroPlano, CodigoProveedor, Cantidad, PrecioTrabajos, "
         "PrecioMateriales FROM UDADEXTP WHERE CodigoPlantilla = ?",
         "2|PINT|Pintura al horno|PL-3|7|3|20|5.5",
         {"PrecioTrabajos", "22,25"},
         "2|PINT|Pintura al horno|PL-3|7|3|22.25|5.5"},
        {"T3",
         "T.Internos",
         &TfFABRORDP::DBGridInternos,
         &TfFABRORDP::Table4,
         {{"Unidad", "3"},
          {"CodigoOperacion", "MONT"},
          {"Descripcion", "Montaje final"},
          {"DescripcionAmpliada", ""},
          {"FechaInicio", ""},
          {"FechaFinal", ""},
          {"NumeroPlano", "PL-4"},
          {"CodigoProceso", "SO"},
          {"CodigoOperario", "3"},
          {"Tiempo", "6,5"},
          {"Tarifa", "30"},
          {"TipoOperacion", ""}},
         "SELECT Unidad, CodigoOperacion, Descripcion, NumeroPlano, CodigoProceso, CodigoOperario, Tiempo, Tarifa, "
         "TipoOperacion, Cantidad FROM UDADINTP WHERE CodigoPlantilla = ?",
         "3|MONT|Montaje final|PL-4|SO|3|6.5|30|Interna|1",
         {"Tiempo", "8,75"},
         "3|MONT|Montaje final|PL-4|SO|3|8.75|30|Interna|1"},
    };
    auto* form = C::AbrirComoMenu<TfFABRORDP>("TfFABRORDP", "fFABRORDP");
    ASSERT_TRUE(form);
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.Plantilla);
        TZRBDBGrid* g = form->*c.Rejilla;
        TZRBTable* t = form->*c.Tabla;
        // A new template keyed in.
        ASSERT_NO_FATAL_FAILURE(C::Pulsar(form->pbAgregar));
        ASSERT_EQ(form->Table1->State(), TDataSetState::dsInsert);
        ASSERT_NO_FATAL_FAILURE(C::TeclearEnCampo(form->EditCodigoPlantilla, QLatin1String(c.Plantilla)));

        // Into the empty grid of the page; Insert starts the first unit.
        Pagina(form->PageControl1, QLatin1String(c.Pagina));
        ASSERT_NO_FATAL_FAILURE(C::ClicCelda(g, QLatin1String(c.Celdas.first().Campo)));
        ASSERT_TRUE(g->Dentro());
        ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Insert));
        ASSERT_EQ(t->State(), TDataSetState::dsInsert);
        for (const TCelda& celda : c.Celdas) {
            SCOPED_TRACE(celda.Campo);
            if (*celda.Texto)
                ASSERT_NO_FATAL_FAILURE(C::TeclearAqui(g, QLatin1String(celda.Campo), QLatin1String(celda.Texto)));
            else
                ASSERT_EQ(C::CampoActual(g).toLower(), QString::fromLatin1(celda.Campo).toLower());
            ASSERT_EQ(t->State(), TDataSetState::dsInsert) << "the unit went while its columns were typed";
            ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
        }
        ASSERT_NO_FATAL_FAILURE(C::Pulsar(form->pbConforme));
        EXPECT_EQ(Consulta(QStringLiteral("SELECT CodigoPlantilla, Descripcion FROM ORDENFP WHERE CodigoPlantilla = ?"),
                           {QLatin1String(c.Plantilla)}),
                  QLatin1String(c.Plantilla) + QStringLiteral("|Plantilla ") + QLatin1String(c.Plantilla))
            << Lista(Mostrados());
        EXPECT_EQ(Consulta(QLatin1String(c.Lectura), {QLatin1String(c.Plantilla)}).replace(u',', u'.'),
                  QLatin1String(c.Guardado))
            << Lista(Mostrados());

        // The next template the accept button started is given up; the
        // saved unit's price or time typed over and accepted.
        ASSERT_NO_FATAL_FAILURE(C::Pulsar(form->pbCancelar));
        ASSERT_EQ(form->Table1->FieldByName("CodigoPlantilla")->AsString(), QLatin1String(c.Plantilla));
        ASSERT_NO_FATAL_FAILURE(C::TeclearCelda(g, QLatin1String(c.Cambio.Campo), QLatin1String(c.Cambio.Texto)));
        ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
        ASSERT_NO_FATAL_FAILURE(C::Pulsar(form->pbConforme));
        EXPECT_EQ(Consulta(QLatin1String(c.Lectura), {QLatin1String(c.Plantilla)}).replace(u',', u'.'),
                  QLatin1String(c.TrasCambio))
            << Lista(Mostrados());
        EXPECT_EQ(Mostrados(), QStringList()) << Lista(Mostrados());
        EXPECT_FALSE(form->pbConforme->isEnabled()) << "something was left being edited";
        Pagina(form->PageControl1, QStringLiteral("General"));
        Limpiar();
    }
}

} // namespace

namespace {

// A unit started by Insert and left untouched goes when its grid is left:
// the accept button stores the template without a blank unit.
TEST_F(TfFABRORDPTecladoTest, UnaUnidadSinTeclearSeQuitaAlSalirDeLaRejilla)
{
    auto* form = C::AbrirComoMenu<TfFABRORDP>("TfFABRORDP", "fFABRORDP");
    ASSERT_TRUE(form);
    ASSERT_NO_FATAL_FAILURE(C::Pulsar(form->pbAgregar));
    ASSERT_NO_FATAL_FAILURE(C::TeclearEnCampo(form->EditCodigoPlantilla, QStringLiteral("V1")));
    Pagina(form->PageControl1, QStringLiteral("Comercial"));
    ASSERT_NO_FATAL_FAILURE(C::ClicCelda(form->DBGridComercial, QStringLiteral("Unidad")));
    ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Insert));
    ASSERT_EQ(form->Table2->State(), TDataSetState::dsInsert);
    ASSERT_NO_FATAL_FAILURE(C::Pulsar(form->pbConforme));
    EXPECT_EQ(Consulta(QStringLiteral("SELECT CodigoPlantilla FROM ORDENFP")), QStringLiteral("V1"));
    EXPECT_EQ(Consulta(QStringLiteral("SELECT COUNT(*) FROM UDADCOMP")), QStringLiteral("0"));
    EXPECT_EQ(Mostrados(), QStringList()) << Lista(Mostrados());
}

} // namespace

namespace {

// Leaving a unit grid for a header field checks the unit by the column the
// grid stands in: a wrong code gives its warning and the user is back in
// the grid with all that was typed; the code typed over lets the user go,
// and the accept button stores the unit.
TEST_F(TfFABRORDPTecladoTest, SalirDeLaRejillaCompruebaLaUnidad)
{
    struct TCaso {
        const char* Plantilla;
        const char* Pagina;
        TZRBDBGrid* TfFABRORDP::*Rejilla;
        TZRBTable* TfFABRORDP::*Tabla;
        QList<TCelda> Celdas; // each cell clicked and typed; the grid is left from the last one
        const char* Aviso;
        TCelda Correccion;
        const char* Lectura; // the stored unit, the template bound
        const char* Guardado;
    };
    const TCaso casos[] = {
        {"E1",
         "Comercial",
         &TfFABRORDP::DBGridComercial,
         &TfFABRORDP::Table2,
         {{"Unidad", "5"}, {"Cantidad", "9"}, {"CodigoArticulo", "NADA"}},
         "A:¡No existe el artículo!",
         {"CodigoArticulo", "CHAPA"},
         "SELECT Unidad, Cantidad, CodigoArticulo, Descripcion, NumeroPlano FROM UDADCOMP WHERE CodigoPlantilla = ?",
         "5|9|CHAPA|Chapa 2 mm|PL-1"},
        {"E2",
         "T.Externos",
         &TfFABRORDP::DBGridExternos,
         &TfFABRORDP::Table3,
         {{"Unidad", "6"}, {"NumeroPlano", "PL-6"}, {"CodigoProveedor", "99"}},
         "A:¡No existe el proveedor!",
         {"CodigoProveedor", "7"},
         "SELECT Unidad, NumeroPlano, CodigoProveedor FROM UDADEXTP WHERE CodigoPlantilla = ?",
         "6|PL-6|7"},
        {"E3",
         "T.Internos",
         &TfFABRORDP::DBGridInternos,
         &TfFABRORDP::Table4,
         {{"Unidad", "7"}, {"Tiempo", "2,5"}, {"CodigoOperario", "99"}},
         "A:¡No existe el código de operario!",
         {"CodigoOperario", "3"},
         "SELECT Unidad, Tiempo, CodigoOperario, Tarifa FROM UDADINTP WHERE CodigoPlantilla = ?",
         "7|2.5|3|11"},
    };
    auto* form = C::AbrirComoMenu<TfFABRORDP>("TfFABRORDP", "fFABRORDP");
    ASSERT_TRUE(form);
    const auto numero = [](QString Texto) { return Texto.replace(u',', u'.'); };
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.Plantilla);
        TZRBDBGrid* g = form->*c.Rejilla;
        TZRBTable* t = form->*c.Tabla;
        ASSERT_NO_FATAL_FAILURE(C::Pulsar(form->pbAgregar));
        ASSERT_NO_FATAL_FAILURE(C::TeclearEnCampo(form->EditCodigoPlantilla, QLatin1String(c.Plantilla)));
        Pagina(form->PageControl1, QLatin1String(c.Pagina));
        ASSERT_NO_FATAL_FAILURE(C::ClicCelda(g, QStringLiteral("Unidad")));
        ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Insert));
        ASSERT_EQ(t->State(), TDataSetState::dsInsert);
        for (const TCelda& celda : c.Celdas)
            ASSERT_NO_FATAL_FAILURE(C::TeclearCelda(g, QLatin1String(celda.Campo), QLatin1String(celda.Texto)));
        Limpiar();

        // Out of the grid, the last cell's editor still open: the wrong
        // code keeps the user in the grid, nothing typed lost.
        ASSERT_NO_FATAL_FAILURE(C::ClicEn(form->EditDescripcion));
        C::Procesar();
        EXPECT_EQ(Mostrados(), QStringList{QString::fromUtf8(c.Aviso)}) << Lista(Mostrados());
        EXPECT_TRUE(g->Dentro()) << "the focus is on "
                                 << (C::Foco() ? C::Foco()->objectName().toStdString() : std::string("nothing"));
        ASSERT_EQ(t->State(), TDataSetState::dsInsert) << "the unit went";
        for (const TCelda& celda : c.Celdas)
            EXPECT_EQ(numero(t->FieldByName(QLatin1String(celda.Campo))->AsString()),
                      numero(QLatin1String(celda.Texto)))
                << celda.Campo;
        EXPECT_EQ(Consulta(QLatin1String(c.Lectura), {QLatin1String(c.Plantilla)}), QString());

        // The code typed over: the user leaves the grid without a word.
        Limpiar();
        ASSERT_NO_FATAL_FAILURE(
            C::TeclearCelda(g, QLatin1String(c.Correccion.Campo), QLatin1String(c.Correccion.Texto)));
        ASSERT_NO_FATAL_FAILURE(C::ClicEn(form->EditDescripcion));
        C::Procesar();
        EXPECT_EQ(Mostrados(), QStringList()) << Lista(Mostrados());
        EXPECT_EQ(C::Foco(), form->EditDescripcion);
        EXPECT_FALSE(g->Dentro());
        ASSERT_NO_FATAL_FAILURE(C::Pulsar(form->pbConforme));
        EXPECT_EQ(numero(Consulta(QLatin1String(c.Lectura), {QLatin1String(c.Plantilla)})), QLatin1String(c.Guardado))
            << Lista(Mostrados());
        EXPECT_EQ(Mostrados(), QStringList()) << Lista(Mostrados());

        // The next template the accept button started is given up.
        ASSERT_NO_FATAL_FAILURE(C::Pulsar(form->pbCancelar));
        Pagina(form->PageControl1, QStringLiteral("General"));
        Limpiar();
    }
}

} // namespace

namespace {

// Leaving a unit grid checks the header only by the control entered: a
// stored template whose customer is gone, being edited, lets the user go
// from a good unit to its description without a word about the customer;
// the accept button still checks the whole header and keeps it unsaved.
TEST_F(TfFABRORDPTecladoTest, SalirDeLaRejillaNoCompruebaOtrosCamposDeCabecera)
{
    Sql(QStringLiteral("INSERT INTO ORDENFP (CodigoPlantilla, Descripcion, CodigoCliente, Cantidad) VALUES ('H1', "
                       "'Plantilla H1', 999, 2)"));
    auto* form = C::AbrirComoMenu<TfFABRORDP>("TfFABRORDP", "fFABRORDP");
    ASSERT_TRUE(form);
    ASSERT_EQ(form->Table1->FieldByName("CodigoPlantilla")->AsString(), QStringLiteral("H1"));
    ASSERT_NO_FATAL_FAILURE(C::TeclearEnCampo(form->EditDescripcion, QStringLiteral("Bastidor")));
    Pagina(form->PageControl1, QStringLiteral("Comercial"));
    ASSERT_NO_FATAL_FAILURE(C::ClicCelda(form->DBGridComercial, QStringLiteral("Unidad")));
    ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Insert));
    ASSERT_NO_FATAL_FAILURE(C::TeclearAqui(form->DBGridComercial, QStringLiteral("Unidad"), QStringLiteral("4")));
    ASSERT_EQ(form->Table1->State(), TDataSetState::dsEdit);
    Limpiar();

    ASSERT_NO_FATAL_FAILURE(C::ClicEn(form->EditDescripcion));
    C::Procesar();
    EXPECT_EQ(Mostrados(), QStringList()) << Lista(Mostrados());
    EXPECT_EQ(C::Foco(), form->EditDescripcion);

    ASSERT_NO_FATAL_FAILURE(C::Pulsar(form->pbConforme));
    EXPECT_EQ(Mostrados(), QStringList{QStringLiteral("A:¡No existe el cliente!")}) << Lista(Mostrados());
    EXPECT_EQ(Consulta(QStringLiteral("SELECT Descripcion FROM ORDENFP WHERE CodigoPlantilla = 'H1'")),
              QStringLiteral("Plantilla H1"));
    EXPECT_EQ(form->Table1->State(), TDataSetState::dsEdit);
}

} // namespace

namespace {

// Going back through a unit's code column without changing the code, and
// leaving it by Tab or by leaving the grid, brings nothing from the
// catalogue over what the user typed since (the description, the drawing,
// the supplier, the process); a code typed anew into the saved unit still
// fills the unit from the catalogue.
TEST_F(TfFABRORDPTecladoTest, PasarPorElCodigoSinCambiarloGuardaLoTecleado)
{
    Sql(QStringLiteral("INSERT INTO ARTICULO (Codigo, Descripcion, NumeroPlano, CodigoProveedor) VALUES "
                       "('TUBO', 'Tubo 20 mm', 'PL-T', 8)"));
    Sql(QStringLiteral("INSERT INTO ARTICULO (Codigo, Descripcion, NumeroPlano, CodigoProveedor) VALUES "
                       "('PERFIL', 'Perfil en U', 'PL-P', 8)"));
    Sql(QStringLiteral("INSERT INTO CODIGOOP (Codigo, Descripcion, Tipo, CodigoProceso) VALUES "
                       "('LACA', 'Lacado', 'Externa', '8')"));
    Sql(QStringLiteral("INSERT INTO CODIGOOP (Codigo, Descripcion, Tipo, CodigoProceso) VALUES "
                       "('AJUS', 'Ajuste', 'Interna', 'PR')"));
    Sql(QStringLiteral("INSERT INTO CODIGOOP (Codigo, Descripcion, Tipo, CodigoProceso) VALUES "
                       "('REMA', 'Remachado', 'Interna', 'PR')"));
    enum TSalida { PorTab, SaliendoDeLaRejilla };
    struct TRejilla {
        const char* Pagina;
        TZRBDBGrid* TfFABRORDP::*Rejilla;
        TZRBTable* TfFABRORDP::*Tabla;
        QList<TCelda> Celdas; // typed in Tab order from the first column
        const char* Lectura; // the stored unit, the template bound
        const char* Guardado;
        TCelda OtroCodigo;
        const char* TrasOtroCodigo;
    };
    const TRejilla comercial{"Comercial",
                             &TfFABRORDP::DBGridComercial,
                             &TfFABRORDP::Table2,
                             {{"Unidad", "1"},
                              {"CodigoArticulo", "TUBO"},
                              {"Descripcion", "Tubo curvado"},
                              {"DescripcionAmpliada", ""},
                              {"FechaInicio", ""},
                              {"FechaFinal", ""},
                              {"NumeroPlano", "PL-9"},
                              {"CodigoProveedor", "7"}},
                             "SELECT Unidad, CodigoArticulo, Descripcion, NumeroPlano, CodigoProveedor FROM UDADCOMP "
                             "WHERE CodigoPlantilla = ?",
                             "1|TUBO|Tubo curvado|PL-9|7",
                             {"CodigoArticulo", "PERFIL"},
                             "1|PERFIL|Perfil en U|PL-P|8"};
    const TRejilla externa{"T.Externos",
                           &TfFABRORDP::DBGridExternos,
                           &TfFABRORDP::Table3,
                           {{"Unidad", "2"},
                            {"CodigoOperacion", "PINT"},
                            {"Descripcion", "Pintura al horno"},
                            {"DescripcionAmpliada", ""},
                            {"FechaInicio", ""},
                            {"FechaFinal", ""},
                            {"NumeroPlano", "PL-3"},
                            {"CodigoProveedor", "7"}},
                           "SELECT Unidad, CodigoOperacion, Descripcion, NumeroPlano, CodigoProveedor FROM UDADEXTP "
                           "WHERE CodigoPlantilla = ?",
                           "2|PINT|Pintura al horno|PL-3|7",
                           {"CodigoOperacion", "LACA"},
                           "2|LACA|Lacado|PL-3|8"};
    const TRejilla interna{"T.Internos",
                           &TfFABRORDP::DBGridInternos,
                           &TfFABRORDP::Table4,
                           {{"Unidad", "3"},
                            {"CodigoOperacion", "AJUS"},
                            {"Descripcion", "Ajuste fino"},
                            {"DescripcionAmpliada", ""},
                            {"FechaInicio", ""},
                            {"FechaFinal", ""},
                            {"NumeroPlano", "PL-4"},
                            {"CodigoProceso", "SO"},
                            {"CodigoOperario", "3"},
                            {"Tiempo", "6,5"},
                            {"Tarifa", "30"}},
                           "SELECT Unidad, CodigoOperacion, Descripcion, CodigoProceso, Tiempo, Tarifa FROM UDADINTP "
                           "WHERE CodigoPlantilla = ?",
                           "3|AJUS|Ajuste fino|SO|6.5|30",
                           {"CodigoOperacion", "REMA"},
                           "3|REMA|Remachado|PR|6.5|30"};
    struct TCaso {
        const char* Plantilla;
        const TRejilla* Rejilla;
        const char* Vuelta; // the column gone back to and left unchanged
        TSalida Salida;
    };
    const TCaso casos[] = {
        {"R1", &comercial, "CodigoArticulo", PorTab}, {"R2", &comercial, "CodigoArticulo", SaliendoDeLaRejilla},
        {"R3", &externa, "CodigoOperacion", PorTab},  {"R4", &externa, "CodigoOperacion", SaliendoDeLaRejilla},
        {"R5", &interna, "CodigoOperacion", PorTab},  {"R6", &interna, "CodigoOperacion", SaliendoDeLaRejilla},
    };
    auto* form = C::AbrirComoMenu<TfFABRORDP>("TfFABRORDP", "fFABRORDP");
    ASSERT_TRUE(form);
    const auto leido = [this](const TRejilla& r, const char* Plantilla) {
        return Consulta(QLatin1String(r.Lectura), {QLatin1String(Plantilla)}).replace(u',', u'.');
    };
    for (const TCaso& c : casos) {
        SCOPED_TRACE(std::string(c.Plantilla) + " " + c.Vuelta);
        const TRejilla& r = *c.Rejilla;
        TZRBDBGrid* g = form->*r.Rejilla;
        TZRBTable* t = form->*r.Tabla;
        ASSERT_NO_FATAL_FAILURE(C::Pulsar(form->pbAgregar));
        ASSERT_NO_FATAL_FAILURE(C::TeclearEnCampo(form->EditCodigoPlantilla, QLatin1String(c.Plantilla)));
        Pagina(form->PageControl1, QLatin1String(r.Pagina));
        ASSERT_NO_FATAL_FAILURE(C::ClicCelda(g, QLatin1String(r.Celdas.first().Campo)));
        ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Insert));
        ASSERT_EQ(t->State(), TDataSetState::dsInsert);
        for (const TCelda& celda : r.Celdas) {
            SCOPED_TRACE(celda.Campo);
            if (*celda.Texto)
                ASSERT_NO_FATAL_FAILURE(C::TeclearAqui(g, QLatin1String(celda.Campo), QLatin1String(celda.Texto)));
            ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
        }
        // Back to the column, nothing typed there, and away again.
        ASSERT_NO_FATAL_FAILURE(C::ClicCelda(g, QLatin1String(c.Vuelta)));
        ASSERT_EQ(C::CampoActual(g).toLower(), QString::fromLatin1(c.Vuelta).toLower());
        if (c.Salida == PorTab)
            ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
        else
            ASSERT_NO_FATAL_FAILURE(C::ClicEn(form->EditDescripcion));
        EXPECT_EQ(Mostrados(), QStringList()) << Lista(Mostrados());
        ASSERT_NO_FATAL_FAILURE(C::Pulsar(form->pbConforme));
        EXPECT_EQ(leido(r, c.Plantilla), QLatin1String(r.Guardado)) << Lista(Mostrados());

        // The saved unit's code typed over fills it from the catalogue.
        ASSERT_NO_FATAL_FAILURE(C::Pulsar(form->pbCancelar));
        ASSERT_EQ(form->Table1->FieldByName("CodigoPlantilla")->AsString(), QLatin1String(c.Plantilla));
        ASSERT_NO_FATAL_FAILURE(
            C::TeclearCelda(g, QLatin1String(r.OtroCodigo.Campo), QLatin1String(r.OtroCodigo.Texto)));
        ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
        ASSERT_NO_FATAL_FAILURE(C::Pulsar(form->pbConforme));
        EXPECT_EQ(leido(r, c.Plantilla), QLatin1String(r.TrasOtroCodigo)) << Lista(Mostrados());
        EXPECT_EQ(Mostrados(), QStringList()) << Lista(Mostrados());
        Pagina(form->PageControl1, QStringLiteral("General"));
        Limpiar();
    }
}

} // namespace

namespace {

// Leaving a header field checks that field alone: a stored template whose
// customer and director are gone lets the user leave its other fields
// without a word about them (a field's own failure is still told, and
// keeps the user in it, the field clicked meanwhile not checked); the
// customer's field itself and the accept button still refuse the missing
// customer.
TEST_F(TfFABRORDPTecladoTest, SalirDeUnCampoDeCabeceraCompruebaSoloEseCampo)
{
    Sql(QStringLiteral("INSERT INTO ORDENFP (CodigoPlantilla, Descripcion, CodigoCliente, Cantidad, "
                       "OperarioDirectorProyecto) VALUES ('H2', 'Plantilla H2', 999, 2, 99)"));
    struct TCaso {
        fw::ui::TDBEdit* TfFABRORDP::*Campo;
        const char* Texto;
        fw::ui::TDBEdit* TfFABRORDP::*Destino; // clicked to leave the field; none: Tab
        QStringList Avisos;
    };
    const QString sinCliente = QStringLiteral("A:¡No existe el cliente!");
    const TCaso casos[] = {
        {&TfFABRORDP::EditPlazoEntrega, "15", nullptr, {}},
        {&TfFABRORDP::EditCodigoArticulo, "CHAPA", nullptr, {}},
        {&TfFABRORDP::EditPlantillaPrincipal, "H2", nullptr, {}},
        {&TfFABRORDP::EditOperarioDirectorProyecto, "3", nullptr, {}},
        {&TfFABRORDP::EditOperarioDirectorProyecto, "98", nullptr, {QStringLiteral("A:¡No existe el operario!")}},
        {&TfFABRORDP::EditPlantillaPrincipal,
         "NOPE",
         &TfFABRORDP::EditOperarioDirectorProyecto,
         {QStringLiteral("A:¡No existe la Plantilla!")}},
        {&TfFABRORDP::EditCodigoCliente, "999", nullptr, {sinCliente}},
    };
    auto* form = C::AbrirComoMenu<TfFABRORDP>("TfFABRORDP", "fFABRORDP");
    ASSERT_TRUE(form);
    ASSERT_EQ(form->Table1->FieldByName("CodigoPlantilla")->AsString(), QStringLiteral("H2"));
    for (const TCaso& c : casos) {
        fw::ui::TDBEdit* campo = form->*c.Campo;
        SCOPED_TRACE(campo->objectName().toStdString() + " " + c.Texto);
        ASSERT_NO_FATAL_FAILURE(C::TeclearEnCampo(campo, QLatin1String(c.Texto)));
        ASSERT_EQ(form->Table1->State(), TDataSetState::dsEdit);
        Limpiar();
        if (c.Destino)
            ASSERT_NO_FATAL_FAILURE(C::ClicEn(form->*c.Destino));
        else
            ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
        EXPECT_EQ(Mostrados(), c.Avisos) << Lista(Mostrados());
        if (c.Avisos.isEmpty())
            EXPECT_NE(C::Foco(), campo) << "the user was kept in the field";
        else
            EXPECT_EQ(C::Foco(), campo) << "the user was let go";
        Limpiar();
        ASSERT_NO_FATAL_FAILURE(C::Pulsar(form->pbConforme));
        EXPECT_TRUE(Mostrados().contains(sinCliente)) << Lista(Mostrados());
        EXPECT_EQ(form->Table1->State(), TDataSetState::dsEdit);
        EXPECT_EQ(Consulta(QStringLiteral("SELECT Descripcion, PlazoEntrega, CodigoArticulo, OperarioDirectorProyecto "
                                          "FROM ORDENFP WHERE CodigoPlantilla = 'H2'")),
                  QStringLiteral("Plantilla H2|||99"));
        ASSERT_NO_FATAL_FAILURE(C::Pulsar(form->pbCancelar));
        Limpiar();
    }
}

} // namespace

namespace {

// The accept button clicked from a unit being typed whose column fails its
// check: the warning once, the user back in the grid with all that was
// typed, nothing stored; the code typed over and the accept button clicked
// again store template and unit. The click is quick (pressed and let go
// before the window has had its turn) or slow (the window has its turn in
// between, as the user's hand gives it).
TEST_F(TfFABRORDPTecladoTest, AceptarDesdeUnaUnidadQueNoPasaSuComprobacion)
{
    const auto pulsarDespacio = [](QAbstractButton* Boton) {
        ASSERT_TRUE(Boton->isVisible() && Boton->isEnabled());
        QTest::mousePress(Boton, Qt::LeftButton);
        C::Procesar();
        QTest::mouseRelease(Boton, Qt::LeftButton);
        C::Procesar();
    };
    struct TCaso {
        bool Despacio;
        const char* Plantilla;
        const char* Pagina;
        TZRBDBGrid* TfFABRORDP::*Rejilla;
        TZRBTable* TfFABRORDP::*Tabla;
        QList<TCelda> Celdas; // each cell clicked and typed; accepted from the last one's editor
        const char* Aviso;
        TCelda Correccion;
        const char* Lectura;
        const char* Guardado;
    };
    const TCaso casos[] = {
        {false,
         "K1",
         "Comercial",
         &TfFABRORDP::DBGridComercial,
         &TfFABRORDP::Table2,
         {{"Unidad", "5"}, {"Cantidad", "9"}, {"CodigoArticulo", "NADA"}},
         "A:¡No existe el artículo!",
         {"CodigoArticulo", "CHAPA"},
         "SELECT Unidad, Cantidad, CodigoArticulo, Descripcion FROM UDADCOMP WHERE CodigoPlantilla = ?",
         "5|9|CHAPA|Chapa 2 mm"},
        {true,
         "K2",
         "T.Externos",
         &TfFABRORDP::DBGridExternos,
         &TfFABRORDP::Table3,
         {{"Unidad", "6"}, {"NumeroPlano", "PL-6"}, {"CodigoOperacion", "NADA"}},
         "A:¡No existe el código de operación!",
         {"CodigoOperacion", "PINT"},
         "SELECT Unidad, NumeroPlano, CodigoOperacion, Descripcion FROM UDADEXTP WHERE CodigoPlantilla = ?",
         "6|PL-6|PINT|Pintura"},
        {false,
         "K3",
         "T.Internos",
         &TfFABRORDP::DBGridInternos,
         &TfFABRORDP::Table4,
         {{"Unidad", "7"}, {"Tiempo", "2,5"}, {"CodigoProceso", "NADA"}},
         "A:¡No existe el centro de proceso!",
         {"CodigoProceso", "SO"},
         "SELECT Unidad, Tiempo, CodigoProceso, Tarifa FROM UDADINTP WHERE CodigoPlantilla = ?",
         "7|2.5|SO|24"},
        {true,
         "K4",
         "Comercial",
         &TfFABRORDP::DBGridComercial,
         &TfFABRORDP::Table2,
         {{"Unidad", "8"}, {"Precio", "3"}, {"CodigoArticulo", "NADA"}},
         "A:¡No existe el artículo!",
         {"CodigoArticulo", "CHAPA"},
         "SELECT Unidad, Precio, CodigoArticulo, Descripcion FROM UDADCOMP WHERE CodigoPlantilla = ?",
         "8|3|CHAPA|Chapa 2 mm"},
    };
    auto* form = C::AbrirComoMenu<TfFABRORDP>("TfFABRORDP", "fFABRORDP");
    ASSERT_TRUE(form);
    const auto numero = [](QString Texto) { return Texto.replace(u',', u'.'); };
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.Plantilla);
        TZRBDBGrid* g = form->*c.Rejilla;
        TZRBTable* t = form->*c.Tabla;
        ASSERT_NO_FATAL_FAILURE(C::Pulsar(form->pbAgregar));
        ASSERT_NO_FATAL_FAILURE(C::TeclearEnCampo(form->EditCodigoPlantilla, QLatin1String(c.Plantilla)));
        Pagina(form->PageControl1, QLatin1String(c.Pagina));
        ASSERT_NO_FATAL_FAILURE(C::ClicCelda(g, QStringLiteral("Unidad")));
        ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Insert));
        for (const TCelda& celda : c.Celdas)
            ASSERT_NO_FATAL_FAILURE(C::TeclearCelda(g, QLatin1String(celda.Campo), QLatin1String(celda.Texto)));
        Limpiar();

        if (c.Despacio)
            ASSERT_NO_FATAL_FAILURE(pulsarDespacio(form->pbConforme));
        else
            ASSERT_NO_FATAL_FAILURE(C::Pulsar(form->pbConforme));
        EXPECT_EQ(Mostrados(), QStringList{QString::fromUtf8(c.Aviso)}) << Lista(Mostrados());
        EXPECT_TRUE(g->Dentro()) << "the focus is on "
                                 << (C::Foco() ? C::Foco()->objectName().toStdString() : std::string("nothing"));
        EXPECT_EQ(form->Table1->State(), TDataSetState::dsInsert);
        ASSERT_EQ(t->State(), TDataSetState::dsInsert) << "the unit went";
        for (const TCelda& celda : c.Celdas)
            EXPECT_EQ(numero(t->FieldByName(QLatin1String(celda.Campo))->AsString()),
                      numero(QLatin1String(celda.Texto)))
                << celda.Campo;
        EXPECT_EQ(Consulta(QStringLiteral("SELECT COUNT(*) FROM ORDENFP WHERE CodigoPlantilla = ?"),
                           {QLatin1String(c.Plantilla)}),
                  QStringLiteral("0"));

        Limpiar();
        ASSERT_NO_FATAL_FAILURE(
            C::TeclearCelda(g, QLatin1String(c.Correccion.Campo), QLatin1String(c.Correccion.Texto)));
        if (c.Despacio)
            ASSERT_NO_FATAL_FAILURE(pulsarDespacio(form->pbConforme));
        else
            ASSERT_NO_FATAL_FAILURE(C::Pulsar(form->pbConforme));
        EXPECT_EQ(numero(Consulta(QLatin1String(c.Lectura), {QLatin1String(c.Plantilla)})), QLatin1String(c.Guardado))
            << Lista(Mostrados());
        EXPECT_EQ(Mostrados(), QStringList()) << Lista(Mostrados());
        EXPECT_EQ(form->Table1->State(), TDataSetState::dsInsert) << "no new template was started";
        ASSERT_NO_FATAL_FAILURE(C::Pulsar(form->pbCancelar));
        Pagina(form->PageControl1, QStringLiteral("General"));
        Limpiar();
    }
}

} // namespace

namespace {

// The code of a new template is a header field too: a template added with
// duplication from one whose customer is gone lets the user leave the code
// typed without a word about the customer; the accept button refuses it.
TEST_F(TfFABRORDPTecladoTest, SalirDelCodigoNoCompruebaElRestoDeLaCabecera)
{
    Sql(QStringLiteral("INSERT INTO ORDENFP (CodigoPlantilla, Descripcion, CodigoCliente, Cantidad) VALUES ('D1', "
                       "'Plantilla D1', 999, 2)"));
    auto* form = C::AbrirComoMenu<TfFABRORDP>("TfFABRORDP", "fFABRORDP");
    ASSERT_TRUE(form);
    ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_F5, Qt::ControlModifier));
    ASSERT_EQ(form->Agregar->text(), TfFABRORDP::TituloAgregarConDuplicacion());
    ASSERT_NO_FATAL_FAILURE(C::Pulsar(form->pbAgregar));
    ASSERT_EQ(form->Table1->State(), TDataSetState::dsInsert);
    ASSERT_EQ(form->Table1->FieldByName("CodigoCliente")->AsInteger(), 999);
    ASSERT_NO_FATAL_FAILURE(C::TeclearEnCampo(form->EditCodigoPlantilla, QStringLiteral("D2")));
    Limpiar();
    ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
    EXPECT_EQ(Mostrados(), QStringList()) << Lista(Mostrados());
    EXPECT_NE(C::Foco(), form->EditCodigoPlantilla);
    EXPECT_EQ(form->Table1->State(), TDataSetState::dsInsert);

    ASSERT_NO_FATAL_FAILURE(C::Pulsar(form->pbConforme));
    EXPECT_EQ(Mostrados(), QStringList{QStringLiteral("A:¡No existe el cliente!")}) << Lista(Mostrados());
    EXPECT_EQ(Consulta(QStringLiteral("SELECT COUNT(*) FROM ORDENFP WHERE CodigoPlantilla = 'D2'")),
              QStringLiteral("0"));
    EXPECT_EQ(form->Table1->State(), TDataSetState::dsInsert);
}

} // namespace
