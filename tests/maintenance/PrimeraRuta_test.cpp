// A new company from nothing to its first route and its first control
// range, all through the program: the program's first start in an empty
// folder makes company 1; the articles are typed into "Maestro de
// Artículos", the accounts' digits and the process centres (which have no
// window of their own) go in through "Consultas SQL" as the README's
// section on a new firm's next masters words them, the first supplier is
// typed into "Maestro de Proveedores" with its ledger account; then "Maestro de Rutas" takes a route for an
// article with two operations and two components, and "Maestro de Gamas de
// Control" a range with its characteristics and its history, every line
// started and typed by keyboard in the order Tab takes and accepted with
// ✓. What the tables hold is read back, every typed value in its place.
#include "tests/maintenance/ProgramaNuevoFixture.h"

#include "common/services/TfGENEINIC.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBTable.h"
#include "platform/widgets/TDBEdit.h"
#include "production/TfPRODRUTA.h"
#include "purchasing/TfCCOMPROV.h"
#include "quality/TfCALIGAMA.h"
#include "tests/fixtures/ConductorVentana.h"
#include "tools/TfGENECSQL.h"
#include "warehouse/TfALMAARTI.h"

#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

namespace {

using fw::dataset::TDataSetState;
using C = fwtest::TConductorVentana;

const char* const kVariableHijoPrimeraRuta = "FW_PRIMERA_RUTA_HIJO";

// A column in the order Tab takes and what the user types there (nothing:
// the column is passed by).
struct TCelda {
    const char* Campo;
    const char* Texto;
};

class PrimeraRutaTest : public ProgramaNuevoTest {
protected:
    PrimeraRutaTest() : ProgramaNuevoTest(kVariableHijoPrimeraRuta) { }

    static QString Mostrados() { return MensajesMostrados().join(u'\n'); }
    // A click on the tab of that title, where the user clicks it.
    static void Pagina(QTabWidget* Paginas, const QString& Titulo)
    {
        QTabBar* barra = Paginas->tabBar();
        for (int i = 0; i < barra->count(); ++i)
            if (barra->tabText(i) == Titulo) {
                QTest::mouseClick(barra, Qt::LeftButton, {}, barra->tabRect(i).center());
                C::Procesar();
                return;
            }
        ADD_FAILURE() << "no tab " << Titulo.toStdString();
    }
    // The lines of one grid typed one after another, each accepted with ✓:
    // the first started by Insert in the empty grid, each next one by the
    // down arrow on the last stored line. After ✓ the window offers a blank
    // line and the focus stays on its control panel: the blank line is
    // given up with Escape, and a click on the last line's first cell (whose
    // editor the click opens, closed with Escape, which keeps the focus in
    // the grid) brings the user back into the grid.
    static void TeclearLineas(fw::ui::TDBGrid* Rejilla, fw::dataset::TDataSet* Lineas, QAbstractButton* Conforme,
                              const QList<QList<TCelda>>& Filas)
    {
        for (qsizetype i = 0; i < Filas.size(); ++i) {
            SCOPED_TRACE(i + 1);
            const QList<TCelda>& celdas = Filas.at(i);
            if (Lineas->State() == TDataSetState::dsInsert)
                ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Escape));
            ASSERT_EQ(Lineas->State(), TDataSetState::dsBrowse);
            ASSERT_EQ(Lineas->RecordCount(), i) << "lines stored before this one";
            ASSERT_NO_FATAL_FAILURE(C::ClicCelda(Rejilla, QLatin1String(celdas.first().Campo)));
            if (C::Foco() != Rejilla && Rejilla->EsParteDeRejilla(C::Foco()))
                ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Escape));
            ASSERT_EQ(Lineas->State(), TDataSetState::dsBrowse);
            ASSERT_EQ(C::Foco(), Rejilla)
                << "the focus is on " << (C::Foco() ? C::Foco()->metaObject()->className() : "nothing");
            if (i > 0) {
                ASSERT_EQ(Rejilla->FilaActual(), i - 1) << "the cursor is not on the last line";
                ASSERT_EQ(C::CampoActual(Rejilla).toLower(), QString::fromLatin1(celdas.first().Campo).toLower());
            }
            ASSERT_NO_FATAL_FAILURE(C::Tecla(i == 0 ? Qt::Key_Insert : Qt::Key_Down));
            ASSERT_EQ(Lineas->State(), TDataSetState::dsInsert) << Mostrados().toStdString();
            bool primera = true;
            for (const TCelda& celda : celdas) {
                SCOPED_TRACE(celda.Campo);
                if (!primera)
                    ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
                primera = false;
                if (*celda.Texto)
                    ASSERT_NO_FATAL_FAILURE(
                        C::TeclearAqui(Rejilla, QLatin1String(celda.Campo), QLatin1String(celda.Texto)));
                else
                    ASSERT_EQ(C::CampoActual(Rejilla).toLower(), QString::fromLatin1(celda.Campo).toLower());
                ASSERT_EQ(Lineas->State(), TDataSetState::dsInsert) << "the line went while its columns were typed";
            }
            ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Tab));
            ASSERT_NO_FATAL_FAILURE(C::Pulsar(Conforme));
        }
        if (Lineas->State() == TDataSetState::dsInsert)
            ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_Escape));
        EXPECT_EQ(Lineas->State(), TDataSetState::dsBrowse);
    }
};

TEST_F(PrimeraRutaTest, UnaEmpresaNuevaTecleaSuPrimeraRutaYSuPrimeraGama)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    ASSERT_NO_FATAL_FAILURE(Arrancar());
    auto& mensajes = fw::ui::TMessageService::Instance();
    mensajes.Reset();

    // The article made and its two components, one after another in the
    // articles' master: F5, code and description, ✓.
    auto* articulos = C::AbrirComoMenu<TfALMAARTI>("TfALMAARTI", "fALMAARTI");
    ASSERT_TRUE(articulos);
    ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_F5));
    const QStringList tecleados = {QStringLiteral("EJE-20/Eje de transmision 20"),
                                   QStringLiteral("BAR-25/Barra calibrada 25"),
                                   QStringLiteral("CAS-08/Casquillo de bronce 8")};
    for (const QString& a : tecleados) {
        SCOPED_TRACE(a.toStdString());
        ASSERT_EQ(articulos->Table1->State(), TDataSetState::dsInsert) << Mostrados().toStdString();
        ASSERT_NO_FATAL_FAILURE(C::TeclearEnCampo(articulos->EditCodigo, a.section(u'/', 0, 0)));
        ASSERT_NO_FATAL_FAILURE(C::TeclearEnCampo(articulos->EditDescripcion, a.section(u'/', 1)));
        ASSERT_NO_FATAL_FAILURE(C::Pulsar(articulos->pbConforme));
    }
    ASSERT_NO_FATAL_FAILURE(C::Pulsar(articulos->pbCancelar));
    EXPECT_EQ(Filas(QStringLiteral("SELECT Codigo, Descripcion FROM ARTICULO ORDER BY Descripcion")),
              (QStringList{tecleados.at(1), tecleados.at(2), tecleados.at(0)}))
        << Mostrados().toStdString();
    articulos->pbSalir->click();
    C::Procesar();

    // What the README's section on a new firm's next masters runs in the
    // console in its modification mode (the accounts' digits and the
    // process centres): each statement typed and run with F9.
    const QStringList sentencias = SentenciasSeccionReadme(QStringLiteral("What a new firm sets up next"));
    ASSERT_EQ(sentencias.size(), 3) << sentencias.join(u'\n').toStdString();
    auto* consola = C::AbrirComoMenu<TfGENECSQL>("TfGENECSQL", "fGENECSQL");
    ASSERT_TRUE(consola);
    ASSERT_NO_FATAL_FAILURE(C::Pulsar(consola->pbEditar));
    ASSERT_TRUE(consola->pbEditar->isChecked());
    for (const QString& s : sentencias) {
        SCOPED_TRACE(s.toStdString());
        mensajes.Reset();
        ASSERT_NO_FATAL_FAILURE(C::TeclearEnCampo(consola->SentenciaSQL, s));
        ASSERT_EQ(consola->SentenciaSQL->toPlainText(), s);
        ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_F9));
        EXPECT_EQ(MensajesMostrados(), QStringList()) << Mostrados().toStdString();
    }
    consola->pbSalirClick();
    C::Procesar();
    ASSERT_EQ(Filas(QStringLiteral("SELECT Codigo, Descripcion FROM PROCESO ORDER BY Codigo")),
              (QStringList{QStringLiteral("FRE/Fresadora"), QStringLiteral("TOR/Torno CNC")}));

    // The first supplier, as the README says: F5, its name, ✓; the master
    // proposes its ledger account, asks the company it belongs to (1) and
    // opens it in the chart, so that its invoices can be posted.
    auto* proveedores = C::AbrirComoMenu<TfCCOMPROV>("TfCCOMPROV", "fCCOMPROV");
    ASSERT_TRUE(proveedores);
    ASSERT_NO_FATAL_FAILURE(C::Tecla(Qt::Key_F5));
    ASSERT_EQ(proveedores->Table1->State(), TDataSetState::dsInsert) << Mostrados().toStdString();
    ASSERT_NO_FATAL_FAILURE(C::TeclearEnCampo(proveedores->EditNombre, QStringLiteral("Aceros del Norte")));
    mensajes.Reset();
    mensajes.PresetAnswers({QStringLiteral("1")});
    // The new account's fields come in the record viewer, accepted as
    // they come with its "Grabar" button.
    QString visor;
    TfGENEINIC::SetResponderVisorAgregarDatos([&](QWidget& v) {
        visor = v.windowTitle();
        if (auto* grabar = v.findChild<QAbstractButton*>(QStringLiteral("pbGrabar")))
            QTest::mouseClick(grabar, Qt::LeftButton);
        return 0;
    });
    ASSERT_NO_FATAL_FAILURE(C::Pulsar(proveedores->pbConforme));
    TfGENEINIC::SetResponderVisorAgregarDatos(nullptr);
    EXPECT_EQ(visor, QStringLiteral("Crear Registro en la Tabla EMPRESA1.CUENTA"));
    // Entry goes on with the next supplier, given up with ✗.
    EXPECT_EQ(proveedores->Table1->State(), TDataSetState::dsInsert) << Mostrados().toStdString();
    ASSERT_NO_FATAL_FAILURE(C::Pulsar(proveedores->pbCancelar));
    EXPECT_EQ(Filas(QStringLiteral("SELECT Codigo, Nombre, CuentaContable FROM PROVEEDR ORDER BY Codigo")),
              QStringList{QStringLiteral("1/Aceros del Norte/4000001")})
        << Mostrados().toStdString();
    EXPECT_EQ(Filas(QStringLiteral("SELECT Codigo FROM CUENTA ORDER BY Codigo")), QStringList{QStringLiteral("4000001")})
        << Mostrados().toStdString();
    proveedores->pbSalir->click();
    C::Procesar();

    // The route: its header keyed in and accepted.
    mensajes.Reset();
    auto* rutas = C::AbrirComoMenu<TfPRODRUTA>("TfPRODRUTA", "fPRODRUTA");
    ASSERT_TRUE(rutas) << Mostrados().toStdString();
    EXPECT_EQ(rutas->Caption(), QStringLiteral("Maestro de Rutas"));
    ASSERT_NO_FATAL_FAILURE(C::Pulsar(rutas->pbAgregar));
    ASSERT_EQ(rutas->Table1->State(), TDataSetState::dsInsert);
    ASSERT_NO_FATAL_FAILURE(C::TeclearEnCampo(rutas->EditCodigoArticulo, QStringLiteral("EJE-20")));
    ASSERT_NO_FATAL_FAILURE(C::TeclearEnCampo(rutas->EditCodigoRuta, QStringLiteral("STD")));
    ASSERT_NO_FATAL_FAILURE(C::TeclearEnCampo(rutas->EditDescripcion, QStringLiteral("Eje mecanizado")));
    ASSERT_NO_FATAL_FAILURE(C::Pulsar(rutas->pbConforme));
    ASSERT_EQ(Filas(QStringLiteral("SELECT CodigoArticulo, CodigoRuta, Descripcion FROM RUTA")),
              QStringList{QStringLiteral("EJE-20/STD/Eje mecanizado")})
        << Mostrados().toStdString();

    // Two operations, each at its own process centre, with their times,
    // batch and defects.
    Pagina(rutas->PageControl1, QStringLiteral("Operaciones"));
    const auto operacion = [](const char* Proceso, const char* Descripcion, const char* Preparacion,
                              const char* Ejecucion, const char* Lote, const char* Defectuosas) {
        return QList<TCelda>{{"NumeroOperacion", ""},
                             {"TieneOpAlt", ""},
                             {"CodigoOperacion", ""},
                             {"TipoOperacion", ""},
                             {"CodigoProceso", Proceso},
                             {"Descripcion", Descripcion},
                             {"DescripcionAmpliada", ""},
                             {"TiempoPreparacionPrev", Preparacion},
                             {"TiempoEjecucionPrev", Ejecucion},
                             {"FactorConversionCompra", ""},
                             {"CantidadLote", Lote},
                             {"Precio", ""},
                             {"UnidadTiempo", ""},
                             {"PorcentajeDefectuosas", Defectuosas}};
    };
    ASSERT_NO_FATAL_FAILURE(TeclearLineas(rutas->RejillaOperaciones, rutas->Table2, rutas->pbConforme,
                                          {operacion("TOR", "Refrentado y centrado", "0,25", "1,5", "40", "2"),
                                           operacion("FRE", "Fresado del chavetero", "0,75", "2,25", "25", "3")}));
    EXPECT_EQ(Filas(QStringLiteral("SELECT NumeroOperacion, TipoOperacion, CodigoProceso, Descripcion, "
                                   "TiempoPreparacionPrev, TiempoEjecucionPrev, CantidadLote, PorcentajeDefectuosas "
                                   "FROM OPERCION WHERE CodigoArticulo = 'EJE-20' AND CodigoRuta = 'STD' "
                                   "ORDER BY NumeroOperacion")),
              (QStringList{QStringLiteral("1/Interna/TOR/Refrentado y centrado/0.25/1.5/40/2"),
                           QStringLiteral("2/Interna/FRE/Fresado del chavetero/0.75/2.25/25/3")}))
        << Mostrados().toStdString();

    // Two components, the bar and the bush, with their quantities; they
    // go in at the route's first operation.
    Pagina(rutas->PageControl1, QStringLiteral("Componentes"));
    const auto componente = [](const char* Articulo, const char* Cantidad) {
        return QList<TCelda>{{"NumeroSecuencia", ""},   {"CodigoComponente", Articulo}, {"CodigoRutaComponente", ""},
                             {"Descripcion", ""},       {"Cantidad", Cantidad},         {"Tipo", ""},
                             {"ComponenteVariable", ""}};
    };
    ASSERT_NO_FATAL_FAILURE(TeclearLineas(rutas->RejillaComponentes, rutas->Table3, rutas->pbConforme,
                                          {componente("BAR-25", "0,35"), componente("CAS-08", "2")}));
    EXPECT_EQ(
        Filas(QStringLiteral("SELECT NumeroSecuencia, CodigoComponente, Cantidad, Tipo, NumeroOperacion FROM COMPONEN "
                             "WHERE CodigoArticulo = 'EJE-20' AND CodigoRuta = 'STD' ORDER BY NumeroSecuencia")),
        (QStringList{QStringLiteral("10/BAR-25/0.35/Pieza/1"), QStringLiteral("20/CAS-08/2/Pieza/1")}))
        << Mostrados().toStdString();
    EXPECT_EQ(MensajesMostrados(), QStringList());
    Pagina(rutas->PageControl1, QStringLiteral("Operaciones"));
    rutas->pbSalir->click();
    C::Procesar();

    // The control range: a new company has none, the window opens on a new
    // one; its code and description typed and accepted.
    mensajes.Reset();
    auto* gamas = C::AbrirComoMenu<TfCALIGAMA>("TfCALIGAMA", "fCALIGAMA");
    ASSERT_TRUE(gamas) << Mostrados().toStdString();
    EXPECT_EQ(gamas->Caption(), QStringLiteral("Maestro de Gamas de Control"));
    ASSERT_EQ(gamas->Table1->State(), TDataSetState::dsInsert);
    ASSERT_NO_FATAL_FAILURE(C::TeclearEnCampo(gamas->EditCodigo, QStringLiteral("GC-EJE20")));
    ASSERT_NO_FATAL_FAILURE(C::TeclearEnCampo(gamas->EditDescripcion, QStringLiteral("Control del eje 20")));
    ASSERT_NO_FATAL_FAILURE(C::Pulsar(gamas->pbConforme));
    ASSERT_EQ(Filas(QStringLiteral("SELECT Codigo, Descripcion, PiezasContables, Modalidad FROM GCNTROL")),
              QStringList{QStringLiteral("GC-EJE20/Control del eje 20/SI/Normal")})
        << Mostrados().toStdString();

    // Its characteristics, two lines, and its history, one.
    const auto caracteristica = [](const char* Linea, const char* Descripcion, const char* Especificacion,
                                   const char* Tipo, const char* Muestra, const char* Instrumento) {
        return QList<TCelda>{{"Linea", Linea},
                             {"Descripcion", Descripcion},
                             {"DescripcionAmpliada", ""},
                             {"Especificacion", Especificacion},
                             {"NCA", ""},
                             {"TipoCaracteristica", Tipo},
                             {"Muestra", Muestra},
                             {"Frecuencia", "Cada lote"},
                             {"Instrumento", Instrumento}};
    };
    Pagina(gamas->PageControl2, QStringLiteral("Generales"));
    ASSERT_NO_FATAL_FAILURE(
        TeclearLineas(gamas->DBGrid2, gamas->Table2, gamas->pbConforme,
                      {caracteristica("1", "Diametro exterior", "19,98...20,02", "Principal", "5 piezas", "Micrometro"),
                       caracteristica("2", "Longitud total", "149,5...150,5", "Secundaria", "2 piezas", "Calibre")}));
    EXPECT_EQ(
        Filas(QStringLiteral("SELECT Linea, Descripcion, Especificacion, TipoCaracteristica, Muestra, "
                             "Frecuencia, Instrumento, Modalidad FROM LGCNTROL WHERE Codigo = 'GC-EJE20' "
                             "ORDER BY Linea")),
        (QStringList{QStringLiteral("1/Diametro exterior/19,98...20,02/Principal/5 piezas/Cada lote/Micrometro/Normal"),
                     QStringLiteral("2/Longitud total/149,5...150,5/Secundaria/2 piezas/Cada lote/Calibre/Normal")}))
        << Mostrados().toStdString();
    Pagina(gamas->PageControl2, QStringLiteral("Histórico"));
    ASSERT_NO_FATAL_FAILURE(TeclearLineas(gamas->DBGrid3, gamas->Table3, gamas->pbConforme,
                                          {{{"Linea", "1"}, {"Nivel", "A"}, {"Modificacion", "Alta inicial"}}}));
    EXPECT_EQ(Filas(QStringLiteral("SELECT Linea, Nivel, Modificacion FROM HGCNTROL WHERE Codigo = 'GC-EJE20'")),
              QStringList{QStringLiteral("1/A/Alta inicial")})
        << Mostrados().toStdString();
    EXPECT_EQ(MensajesMostrados(), QStringList());
    Pagina(gamas->PageControl2, QStringLiteral("Generales"));
    gamas->pbSalir->click();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The scenario, in a copy of this executable started for it alone, on the
// engine of the run.
TEST(PrimeraRutaPrograma, UnaEmpresaNuevaEnUnProcesoPropio)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    EjecutarEnProcesoPropio(kVariableHijoPrimeraRuta, QStringLiteral("PrimeraRutaTest.*"),
                            QStringLiteral("PrimeraRutaTest.UnaEmpresaNuevaTecleaSuPrimeraRutaYSuPrimeraGama"));
}

} // namespace
