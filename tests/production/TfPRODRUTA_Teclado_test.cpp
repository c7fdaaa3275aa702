// The routings master typed into as a user types: a new route keyed in and
// accepted, then the first line of an empty grid started by Insert, every
// column typed in the order Tab takes, accepted with the button; what the
// tables hold read back; then a time or a quantity of the saved line typed
// over and kept. Nothing here sets a field of the grids in code.
#include "tests/common/MaestrosFixture.h"
#include "tests/fixtures/ConductorVentana.h"
#include "tests/production/ProduccionFixture.h"

#include "data/TZRBDBGrid.h"
#include "data/TZRBTable.h"
#include "platform/widgets/TDBEdit.h"
#include "production/TfPRODRUTA.h"

#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

namespace {

using fw::dataset::TDataSetState;
using C = fwtest::TConductorVentana;

class TfPRODRUTATecladoTest : public ProgramasEnAreaTest<ProduccionTest> {
protected:
    void SetUp() override
    {
        ProduccionTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_NO_FATAL_FAILURE(MostrarArea(1400, 900));
        ASSERT_NO_FATAL_FAILURE(Usuario(QStringLiteral("JEFE")));
        RegistrarMaestroRutas();
        Controles(QStringLiteral("SI"), QStringLiteral("SI"), QStringLiteral("NO"), QStringLiteral("SI"));
        Sql(QStringLiteral("DELETE FROM PARAPROD"));
        Sql(QStringLiteral("INSERT INTO PARAPROD (IdRegistro, IntervaloSecuencia, UnidadTiempo, OperacionCronometrada, "
                           "DescuentoManual) VALUES (1, 10, 'Horas', 'NO', 'NO')"));
        for (const char* a : {"A", "B"})
            Articulo(QLatin1String(a));
        Sql(QStringLiteral("INSERT INTO PROCESO (Codigo, Descripcion) VALUES ('P1', 'Torno')"));
        Sql(QStringLiteral("INSERT INTO OPERARIO (Codigo, Nombre) VALUES (3, 'Ana')"));
        Limpiar();
    }
    void TearDown() override
    {
        CerrarArea({"TfPRODRUTA"});
        ProduccionTest::TearDown();
    }
    // A click on the page's tab, where the user clicks it.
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
};

// A column in the order Tab takes: what the user types there (nothing: the
// column is passed by).
struct TCelda {
    const char* Campo;
    const char* Texto;
};

// Operations, components and alternatives alike: Insert in the empty grid
// starts the first line, each column typed in Tab order, the accept button
// stores it with the values typed; a time or a quantity typed over in the
// saved line is kept.
TEST_F(TfPRODRUTATecladoTest, PrimeraLineaTecleadaEnCadaRejilla)
{
    struct TCaso {
        const char* Ruta;
        const char* Pagina;
        TZRBDBGrid* TfPRODRUTA::*Rejilla;
        TZRBTable* TfPRODRUTA::*Tabla;
        QList<TCelda> Celdas;
        const char* Lectura; // the stored line, the route bound
        const char* Guardado;
        TCelda Cambio;
        const char* TrasCambio;
    };
    const TCaso casos[] = {
        {"R1",
         "Operaciones",
         &TfPRODRUTA::RejillaOperaciones,
         &TfPRODRUTA::Table2,
         {{"NumeroOperacion", ""},
          {"TieneOpAlt", ""},
          {"CodigoOperacion", ""},
          {"TipoOperacion", ""},
          {"CodigoProceso", "P1"},
          {"Descripcion", "Refrentado"},
          {"DescripcionAmpliada", ""},
          {"TiempoPreparacionPrev", "0,25"},
          {"TiempoEjecucionPrev", "1,5"},
          {"FactorConversionCompra", ""},
          {"CantidadLote", "40"},
          {"Precio", ""},
          {"UnidadTiempo", ""},
          {"PorcentajeDefectuosas", "2"},
          {"OperacionCronometrada", ""},
          {"CodigoOperario", "3"}},
         "SELECT NumeroOperacion, TipoOperacion, CodigoProceso, Descripcion, TiempoPreparacionPrev, "
         "TiempoEjecucionPrev, CantidadLote, PorcentajeDefectuosas, CodigoOperario, UnidadTiempo FROM OPERCION "
         "WHERE CodigoArticulo = 'A' AND CodigoRuta = ?",
         "1|Interna|P1|Refrentado|0.25|1.5|40|2|3|Horas",
         {"TiempoEjecucionPrev", "2,75"},
         "1|Interna|P1|Refrentado|0.25|2.75|40|2|3|Horas"},
        {"R2",
         "Componentes",
         &TfPRODRUTA::RejillaComponentes,
         &TfPRODRUTA::Table3,
         {{"NumeroSecuencia", ""},
          {"CodigoComponente", "B"},
          {"CodigoRutaComponente", ""},
          {"Descripcion", ""},
          {"Cantidad", "2,5"},
          {"Tipo", ""},
          {"ComponenteVariable", ""}},
         "SELECT NumeroSecuencia, CodigoComponente, Cantidad, Tipo, ComponenteVariable, NumeroOperacion, "
         "DescuentoManual FROM COMPONEN WHERE CodigoArticulo = 'A' AND CodigoRuta = ?",
         "10|B|2.5|Pieza|NO|0|NO",
         {"Cantidad", "3,75"},
         "10|B|3.75|Pieza|NO|0|NO"},
        // An alternative hangs on an operation: the route's operation 10 is
        // there before the route is typed.
        {"R3",
         "Op.Alternativas",
         &TfPRODRUTA::RejillaAlternativas,
         &TfPRODRUTA::Table4,
         {{"CodigoOperacion", ""},
          {"TipoOperacion", ""},
          {"CodigoProceso", ""},
          {"Descripcion", "Torneado en otro torno"},
          {"DescripcionAmpliada", ""},
          {"TiempoPreparacionPrev", "0,5"},
          {"TiempoEjecucionPrev", "0,75"},
          {"FactorConversionCompra", ""},
          {"CantidadLote", "25"},
          {"Precio", ""},
          {"UnidadTiempo", ""},
          {"PorcentajeDefectuosas", "4"},
          {"OperacionCronometrada", ""},
          {"CodigoOperario", "3"}},
         "SELECT NumeroOperacion, Linea, TipoOperacion, CodigoProceso, Descripcion, TiempoPreparacionPrev, "
         "TiempoEjecucionPrev, CantidadLote, PorcentajeDefectuosas, CodigoOperario FROM OPERALT "
         "WHERE CodigoArticulo = 'A' AND CodigoRuta = ?",
         "10|1|Interna|P1|Torneado en otro torno|0.5|0.75|25|4|3",
         {"TiempoEjecucionPrev", "1,25"},
         "10|1|Interna|P1|Torneado en otro torno|0.5|1.25|25|4|3"},
    };
    auto* form = C::AbrirComoMenu<TfPRODRUTA>("TfPRODRUTA", "fPRODRUTA");
    ASSERT_TRUE(form);
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.Ruta);
        TZRBDBGrid* g = form->*c.Rejilla;
        TZRBTable* t = form->*c.Tabla;
        if (c.Tabla == &TfPRODRUTA::Table4) {
            OperacionRuta("A", c.Ruta, 10, "Interna", "P1");
            Sql(QStringLiteral("UPDATE OPERCION SET OperacionCronometrada = 'NO'"));
        }
        // The route keyed in and accepted.
        ASSERT_NO_FATAL_FAILURE(C::Pulsar(form->pbAgregar));
        ASSERT_EQ(form->Table1->State(), TDataSetState::dsInsert);
        ASSERT_NO_FATAL_FAILURE(C::TeclearEnCampo(form->EditCodigoArticulo, QStringLiteral("A")));
        ASSERT_NO_FATAL_FAILURE(C::TeclearEnCampo(form->EditCodigoRuta, QLatin1String(c.Ruta)));
        ASSERT_NO_FATAL_FAILURE(C::TeclearEnCampo(form->EditDescripcion, QStringLiteral("Ruta tecleada")));
        ASSERT_NO_FATAL_FAILURE(C::Pulsar(form->pbConforme));
        ASSERT_EQ(Filas(QStringLiteral("SELECT CodigoArticulo, CodigoRuta, Descripcion FROM RUTA WHERE CodigoRuta = ?"),
                        {QLatin1String(c.Ruta)}),
                  QStringLiteral("A|") + QLatin1String(c.Ruta) + QStringLiteral("|Ruta tecleada"))
            << Lista(Mostrados());

        // Into the empty grid of the page; Insert starts the first line.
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
            ASSERT_EQ(t->State(), TDataSetState::dsInsert) << "the line went while its columns were typed";
            ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
        }
        ASSERT_NO_FATAL_FAILURE(C::Pulsar(form->pbConforme));
        EXPECT_EQ(Filas(QLatin1String(c.Lectura), {QLatin1String(c.Ruta)}), QLatin1String(c.Guardado))
            << Lista(Mostrados());

        // Entry went on in a fresh line, given up with Escape; the saved
        // line's time or quantity typed over and accepted.
        ASSERT_EQ(t->State(), TDataSetState::dsInsert);
        ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Escape));
        ASSERT_EQ(t->State(), TDataSetState::dsBrowse);
        ASSERT_NO_FATAL_FAILURE(
            C::TeclearCelda(g, QLatin1String(c.Cambio.Campo), QLatin1String(c.Cambio.Texto), 0));
        ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
        ASSERT_NO_FATAL_FAILURE(C::Pulsar(form->pbConforme));
        EXPECT_EQ(Filas(QLatin1String(c.Lectura), {QLatin1String(c.Ruta)}), QLatin1String(c.TrasCambio))
            << Lista(Mostrados());
        EXPECT_EQ(Mostrados(), QStringList()) << Lista(Mostrados());
        Pagina(form->PageControl1, QStringLiteral("Operaciones"));
        Limpiar();
    }
}

// An operation half typed survives a visit to the header: its first columns
// typed, the route's description changed, then back into the grid (which
// stores the route) for the lot; the button stores the operation with all
// that was typed.
TEST_F(TfPRODRUTATecladoTest, LaOperacionAMedioTeclearSigueTrasCambiarLaRuta)
{
    auto* form = C::AbrirComoMenu<TfPRODRUTA>("TfPRODRUTA", "fPRODRUTA");
    ASSERT_TRUE(form);
    ASSERT_NO_FATAL_FAILURE(C::Pulsar(form->pbAgregar));
    ASSERT_NO_FATAL_FAILURE(C::TeclearEnCampo(form->EditCodigoArticulo, QStringLiteral("A")));
    ASSERT_NO_FATAL_FAILURE(C::TeclearEnCampo(form->EditCodigoRuta, QStringLiteral("R5")));
    ASSERT_NO_FATAL_FAILURE(C::TeclearEnCampo(form->EditDescripcion, QStringLiteral("Ruta de ida")));
    ASSERT_NO_FATAL_FAILURE(C::Pulsar(form->pbConforme));
    Pagina(form->PageControl1, QStringLiteral("Operaciones"));
    TZRBDBGrid* g = form->RejillaOperaciones;
    ASSERT_NO_FATAL_FAILURE(C::ClicCelda(g, QStringLiteral("NumeroOperacion")));
    ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Insert));
    ASSERT_EQ(form->Table2->State(), TDataSetState::dsInsert);
    for (const TCelda& celda :
         {TCelda{"NumeroOperacion", ""}, TCelda{"TieneOpAlt", ""}, TCelda{"CodigoOperacion", ""},
          TCelda{"TipoOperacion", ""}, TCelda{"CodigoProceso", "P1"}, TCelda{"Descripcion", "Moleteado"}}) {
        SCOPED_TRACE(celda.Campo);
        if (*celda.Texto)
            ASSERT_NO_FATAL_FAILURE(C::TeclearAqui(g, QLatin1String(celda.Campo), QLatin1String(celda.Texto)));
        else
            ASSERT_EQ(C::CampoActual(g).toLower(), QString::fromLatin1(celda.Campo).toLower());
        ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
    }
    ASSERT_NO_FATAL_FAILURE(C::TeclearEnCampo(form->EditDescripcion, QStringLiteral("Ruta de vuelta")));
    EXPECT_EQ(form->Table1->State(), TDataSetState::dsEdit);
    ASSERT_EQ(form->Table2->State(), TDataSetState::dsInsert) << "the operation being typed is gone";
    // Entering the grid stores the route and brings the cursor to the
    // first column.
    ASSERT_NO_FATAL_FAILURE(C::ClicCelda(g, QStringLiteral("NumeroOperacion")));
    EXPECT_EQ(Filas(QStringLiteral("SELECT Descripcion FROM RUTA WHERE CodigoRuta = 'R5'")), "Ruta de vuelta")
        << Lista(Mostrados());
    ASSERT_EQ(form->Table2->State(), TDataSetState::dsInsert) << "the operation being typed is gone";
    ASSERT_NO_FATAL_FAILURE(C::TeclearCelda(g, QStringLiteral("CantidadLote"), QStringLiteral("35")));
    ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
    ASSERT_NO_FATAL_FAILURE(C::Pulsar(form->pbConforme));
    EXPECT_EQ(Filas(QStringLiteral("SELECT NumeroOperacion, CodigoProceso, Descripcion, CantidadLote FROM OPERCION "
                                   "WHERE CodigoArticulo = 'A' AND CodigoRuta = 'R5'")),
              "1|P1|Moleteado|35")
        << Lista(Mostrados());
    EXPECT_EQ(Mostrados(), QStringList()) << Lista(Mostrados());
}

// A cell of the route's last operation clicked again (its editor opens), a
// time typed, then Down: the time typed is stored and a new line starts
// below, as Down past the last line does without an editor.
TEST_F(TfPRODRUTATecladoTest, AbajoEnLaCeldaAbiertaDeLaUltimaLineaGuardaYEmpiezaOtra)
{
    Sql(QStringLiteral("INSERT INTO RUTA (CodigoArticulo, Version, CodigoRuta, Situacion) VALUES ('A', '', 'R4', "
                       "'En Vigor')"));
    OperacionRuta("A", "R4", 10, "Interna", "P1");
    OperacionRuta("A", "R4", 20, "Interna", "P1");
    auto* form = C::AbrirComoMenu<TfPRODRUTA>("TfPRODRUTA", "fPRODRUTA");
    ASSERT_TRUE(form);
    ASSERT_EQ(form->Table1->FieldByName("CodigoRuta")->AsString(), QStringLiteral("R4"));
    Pagina(form->PageControl1, QStringLiteral("Operaciones"));
    TZRBDBGrid* g = form->RejillaOperaciones;
    ASSERT_EQ(g->model()->rowCount(), 2);
    ASSERT_NO_FATAL_FAILURE(C::ClicCelda(g, QStringLiteral("TiempoEjecucionPrev"), 1));
    ASSERT_EQ(form->Table2->FieldByName("NumeroOperacion")->AsInteger(), 20);
    ASSERT_NO_FATAL_FAILURE(C::TeclearCelda(g, QStringLiteral("TiempoEjecucionPrev"), QStringLiteral("2,75")));
    ASSERT_TRUE(C::Foco() != g && g->EsParteDeRejilla(C::Foco())) << "the cell's editor did not open";
    ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Down));
    EXPECT_EQ(Filas(QStringLiteral("SELECT NumeroOperacion, TiempoEjecucionPrev FROM OPERCION WHERE CodigoRuta = 'R4' "
                                   "ORDER BY NumeroOperacion")),
              QStringLiteral("10|0.5;20|2.75"));
    EXPECT_EQ(form->Table2->State(), TDataSetState::dsInsert);
    EXPECT_EQ(Mostrados(), QStringList()) << Lista(Mostrados());
}

// F5 with an operation half typed (its description still in the cell's
// editor): the operation is stored as typed and a new route starts.
TEST_F(TfPRODRUTATecladoTest, F5ConUnaOperacionAMedioTeclearLaGuardaAntesDeLaRutaNueva)
{
    Sql(QStringLiteral("INSERT INTO RUTA (CodigoArticulo, Version, CodigoRuta, Situacion) VALUES ('A', '', 'R6', "
                       "'En Vigor')"));
    auto* form = C::AbrirComoMenu<TfPRODRUTA>("TfPRODRUTA", "fPRODRUTA");
    ASSERT_TRUE(form);
    ASSERT_EQ(form->Table1->FieldByName("CodigoRuta")->AsString(), QStringLiteral("R6"));
    Pagina(form->PageControl1, QStringLiteral("Operaciones"));
    TZRBDBGrid* g = form->RejillaOperaciones;
    ASSERT_NO_FATAL_FAILURE(C::ClicCelda(g, QStringLiteral("NumeroOperacion")));
    ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Insert));
    ASSERT_EQ(form->Table2->State(), TDataSetState::dsInsert);
    for (int i = 0; i < 10 && C::CampoActual(g) != QLatin1String("CodigoProceso"); ++i)
        ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
    ASSERT_NO_FATAL_FAILURE(C::TeclearAqui(g, QStringLiteral("CodigoProceso"), QStringLiteral("P1")));
    ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
    ASSERT_NO_FATAL_FAILURE(C::TeclearAqui(g, QStringLiteral("Descripcion"), QStringLiteral("Taladrado")));
    ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_F5));
    EXPECT_EQ(Filas(QStringLiteral("SELECT NumeroOperacion, CodigoProceso, Descripcion FROM OPERCION WHERE "
                                   "CodigoRuta = 'R6'")),
              "1|P1|Taladrado")
        << Lista(Mostrados());
    EXPECT_EQ(form->Table1->State(), TDataSetState::dsInsert);
    EXPECT_EQ(Mostrados(), QStringList()) << Lista(Mostrados());
}

// A lot larger than its column keeps exactly (25 digits; 20, which the
// column's NUMERIC(28,8) holds but the real it travels as does not) typed
// into a stored operation is refused with its word, and the operation keeps
// its lot; 15 digits, the most a real keeps, are stored as typed.
TEST_F(TfPRODRUTATecladoTest, UnLoteMayorQueElQueGuardaSuColumnaSeRechazaConSuAviso)
{
    Sql(QStringLiteral("INSERT INTO RUTA (CodigoArticulo, Version, CodigoRuta, Situacion) VALUES ('A', '', 'R6', "
                       "'En Vigor')"));
    OperacionRuta("A", "R6", 10, "Interna", "P1");
    Sql(QStringLiteral("UPDATE OPERCION SET CantidadLote = 40 WHERE CodigoRuta = 'R6'"));
    auto* form = C::AbrirComoMenu<TfPRODRUTA>("TfPRODRUTA", "fPRODRUTA");
    ASSERT_TRUE(form);
    Pagina(form->PageControl1, QStringLiteral("Operaciones"));
    TZRBDBGrid* g = form->RejillaOperaciones;
    const QString lote = QStringLiteral("SELECT CantidadLote FROM OPERCION WHERE CodigoRuta = 'R6'");
    for (const char* grande : {"1234567890123456789012345", "12345678901234567890"}) {
        SCOPED_TRACE(grande);
        Limpiar();
        ASSERT_NO_FATAL_FAILURE(C::TeclearCelda(g, QStringLiteral("CantidadLote"), QLatin1String(grande), 0));
        ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
        ASSERT_NO_FATAL_FAILURE(C::Pulsar(form->pbConforme));
        EXPECT_TRUE(Mostrados().contains(QStringLiteral("I:¡El valor introducido en C.Lote es demasiado grande (el "
                                                        "máximo es de 15 dígitos enteros)!")))
            << Lista(Mostrados());
        EXPECT_EQ(Filas(lote), QStringLiteral("40"));
        C::Tecla(Qt::Key_Escape);
    }
    Limpiar();
    ASSERT_NO_FATAL_FAILURE(C::TeclearCelda(g, QStringLiteral("CantidadLote"), QStringLiteral("123456789012345"), 0));
    ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
    ASSERT_NO_FATAL_FAILURE(C::Pulsar(form->pbConforme));
    EXPECT_EQ(Filas(QStringLiteral("SELECT CantidadLote - 123456789012345 FROM OPERCION WHERE CodigoRuta = 'R6'")),
              QStringLiteral("0"))
        << Lista(Mostrados());
    EXPECT_EQ(Mostrados(), QStringList());
}

} // namespace
