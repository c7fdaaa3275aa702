// The shared document-listing window on a listing of the test's own: the
// template list as each family shows it, the template and no-data checks,
// one run at a time (a second "&Listar" and closing refused while it
// fills), the values written by the shared rule, Esc, and the definition
// text of the temporary tables.
#include "printing/TfListadoImpreso.h"
#include "tests/printing/ImpresoFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <functional>

namespace listadoImpresoTest {

// Two documents with a name cut to its column's width and one line each.
class TfListadoPrueba : public TfListadoImpreso {
public:
    // FormCreate runs in this constructor's body, when the fields below have their initial values
    // and virtual calls already reach the overrides of this class.
    explicit TfListadoPrueba(const TAspecto& Aspecto)
        : TfListadoImpreso(QStringLiteral("fPRUEBA"), QStringLiteral("Listado de Prueba"), QStringLiteral("Factura"),
                           Aspecto)
    {
        FormCreate();
    }

    bool ConDatos = true;
    // Counts the calls that fill the tables; it stays at 0 when a check stops the run beforehand.
    int Rellenados = 0;
    bool CerrableAlRellenar = true;
    QString EstadoAlRellenar;
    // Run between the two documents.
    std::function<void()> EntreDocumentos;

protected:
    // Nombre holds 5 characters, so the 8 of "ABCDEFGH" must arrive as "ABCDE".
    QString DefinicionCabecera() const override
    {
        return Definicion(QStringLiteral("Tabla Temporal 1"),
                          QStringList{"Numero/ftInteger/0", "Nombre/ftString/5", "Fecha/ftDateTime/0"},
                          QStringLiteral("Numero"));
    }
    QString DefinicionLineas() const override
    {
        return Definicion(QStringLiteral("Tabla Temporal 2"),
                          QStringList{"Numero/ftInteger/0", "Linea/ftInteger/0", "LineaMemo/ftSmallint/0",
                                      "Texto/ftString/20"},
                          IndiceLineas());
    }
    // Links each line to its document through Numero, which both tables have.
    QString CamposMaestros() const override { return QStringLiteral("Numero"); }
    bool HayDatos() override { return ConDatos; }
    // Fills two documents with one line each. Before that it tries a second run and a close from
    // inside the first, and keeps what the window answered for the test to check afterwards.
    bool PrepararDatosListado(TfVAZEROVE& Impresion) override
    {
        // Counted before the nested click, so a second run let through would show as a count above
        // 1.
        ++Rellenados;
        // The same window asked again while it fills.
        pbListarClick(pbListar);
        // Set to true first, so that a false afterwards can come from nothing but the window's
        // refusal.
        CerrableAlRellenar = true;
        FormCloseQuery(CerrableAlRellenar);
        EstadoAlRellenar = StatusBar1->currentMessage();
        TZRBTable& cabecera = *Impresion.Temporal;
        TZRBTable& lineas = *Impresion.LTemporal;
        for (int n = 1; n <= 2; ++n) {
            // Asked before each document; returning false gives up the run with the tables half
            // filled, and nothing may be printed from them.
            if (ListadoCanceladoAhora())
                return false;
            cabecera.Append();
            Asignar(cabecera, QStringLiteral("Numero"), n);
            Asignar(cabecera, QStringLiteral("Nombre"), n == 1 ? QStringLiteral("ABCDEFGH") : QStringLiteral("XY"));
            // Day zero of the date type, as a date without a value is stored; it must print as
            // nothing.
            Asignar(cabecera, QStringLiteral("Fecha"), QStringLiteral("1899-12-30 00:00:00"));
            // The header has no such field, and the call must pass over it without stopping the
            // fill.
            AsignarSiExiste(cabecera, QStringLiteral("NoEsta"), 1);
            cabecera.Post();
            lineas.Append();
            Asignar(lineas, QStringLiteral("Numero"), n);
            Asignar(lineas, QStringLiteral("Linea"), 1);
            Asignar(lineas, QStringLiteral("LineaMemo"), 0);
            Asignar(lineas, QStringLiteral("Texto"), QStringLiteral("Linea %1").arg(n));
            lineas.Post();
            // An empty std::function throws when called, so the tests that set no hook need this
            // check.
            if (EntreDocumentos)
                EntreDocumentos();
        }
        // The appends leave the cursor on document 2; the table is handed over standing on
        // document 1.
        cabecera.First();
        return true;
    }
};

class ListadoImpresoTest : public ImpresoTest {
protected:
    void SetUp() override
    {
        ImpresoTest::SetUp();
        if (IsSkipped())
            return;
        // A company starts with its own invoice template, which the list
        // would offer before the test's.
        Sql("DELETE FROM IMPRESO WHERE TipoDocumento = 'Factura'");
    }
    void TearDown() override
    {
        // The window goes before the base class takes down the form, the options and the company.
        listado.reset();
        // The flag lives in the shared message service, so a cancelled listing would otherwise
        // carry over into the next test.
        fw::ui::TMessageService::Instance().ListadoCancelado = false;
        ImpresoTest::TearDown();
    }
    void Plantillas()
    {
        // P2 is written before P1 on purpose: the tests expect P1 first, which insertion order
        // would not give.
        Plantilla(QStringLiteral("P2"), kInstrucciones);
        Plantilla(QStringLiteral("P1"), kInstrucciones);
    }
    TfListadoPrueba& Abrir(const TfListadoImpreso::TAspecto& Aspecto = {})
    {
        // The new window is built before the old one is destroyed. A reference from an earlier
        // call is dead after this line.
        listado = std::make_unique<TfListadoPrueba>(Aspecto);
        // The unique_ptr owns the window; if Qt also deleted it on closing, it would be freed
        // twice.
        listado->setAttribute(Qt::WA_DeleteOnClose, false);
        return *listado;
    }
    // "&Listar" to a PDF file: its text, empty when nothing was printed.
    QString Listar()
    {
        const QString pdf = Archivo(QStringLiteral("listado.pdf"));
        // Any PDF of an earlier run is removed, so a file found after the click was made by this
        // one.
        QFile::remove(pdf);
        listado->ImpresoraIncondicional = QStringLiteral("PDF:") + pdf;
        // The preview box starts checked; it is cleared so that the run goes straight to the file.
        listado->VisualizacionPrevia->setChecked(false);
        listado->pbListar->click();
        return QFile::exists(pdf) ? Texto(pdf).simplified() : QString();
    }
    // The boxes shown from here on are collected.
    static void Limpiar()
    {
        auto& mensajes = fw::ui::TMessageService::Instance();
        mensajes.GradoSilencioProceso.clear();
        mensajes.ClearShown();
        mensajes.PresetAnswers({});
    }
    // Each box becomes its type, a colon and its text, such as "I:No existen datos para listar.",
    // so one comparison covers kind, wording and number of boxes.
    static QStringList Mostrados()
    {
        QStringList r;
        for (const auto& m : fw::ui::TMessageService::Instance().Shown)
            r << m.Tipo + u':' + m.Texto;
        return r;
    }

    // Nombre and Fecha share the header row, so a date that was printed by mistake would appear in
    // the text between the name and the line.
    static inline const QString kInstrucciones = QStringLiteral(
        "[SISTEMA]\r\nAlturaLinea=5\r\nInicioLineas=40\r\nFinLineas=270\r\n[CABECERA]\r\n"
        "Camp=10;10;0;Nombre\r\nCamp=60;10;0;Fecha\r\n[LINEAS]\r\nCamp=10;0;0;Texto\r\n");
    std::unique_ptr<TfListadoPrueba> listado;
};

TEST_F(ListadoImpresoTest, TheTemplateListShowsEachFamilysTextWithTheCodeAsValue)
{
    Plantillas();
    using T = TfListadoImpreso::TTextoPlantilla;
    const struct {
        T Texto;
        const char* Primero;
    } casos[] = {{T::Codigo, "P1"}, {T::CodigoYDescripcion, "P1 - Prueba P1"}, {T::Descripcion, "Prueba P1"}};
    for (const auto& c : casos) {
        TfListadoImpreso::TAspecto aspecto;
        aspecto.NombrePlantillas = "EditCodigoImpreso";
        aspecto.NombrePrevia = "cbVisualizacionPrevia";
        aspecto.TextoPlantilla = c.Texto;
        TfListadoPrueba& f = Abrir(aspecto);
        EXPECT_EQ(f.EditFormatoImpreso->objectName(), "EditCodigoImpreso");
        EXPECT_EQ(f.VisualizacionPrevia->objectName(), "cbVisualizacionPrevia");
        EXPECT_TRUE(f.VisualizacionPrevia->isChecked());
        // SetUp removed the company's own templates of this type, which leaves just P1 and P2.
        ASSERT_EQ(f.EditFormatoImpreso->count(), 2);
        EXPECT_EQ(f.EditFormatoImpreso->currentText(), QLatin1String(c.Primero));
        // Whatever text is shown, the value chosen remains the bare code.
        EXPECT_EQ(f.PlantillaElegida(), "P1");
        EXPECT_EQ(f.TipoDocumento(), "Factura");
    }
}

TEST_F(ListadoImpresoTest, WithoutTemplateOrDataNothingRunsAndTheUserIsTold)
{
    TfListadoPrueba& f = Abrir();
    // No template exists yet, so nothing can be selected.
    EXPECT_EQ(f.EditFormatoImpreso->currentIndex(), -1);
    Limpiar();
    EXPECT_EQ(Listar(), QString());
    EXPECT_EQ(Mostrados(), QStringList{"A:¡Debe definir el Formato del Impreso"});
    EXPECT_EQ(f.Rellenados, 0);

    Plantillas();
    TfListadoImpreso::TAspecto aspecto;
    aspecto.SinDatos = "No existen datos para listar.";
    // This destroys the first window, so f must not be used from here on. The templates were
    // written before opening so that the new list can offer them.
    TfListadoPrueba& g = Abrir(aspecto);
    g.ConDatos = false;
    Limpiar();
    EXPECT_EQ(Listar(), QString());
    EXPECT_EQ(Mostrados(), QStringList{"I:No existen datos para listar."});
    EXPECT_EQ(g.Rellenados, 0);
}

TEST_F(ListadoImpresoTest, ARunFillsOnceWhileTheWindowStaysOpenAndPrintsEveryDocument)
{
    Plantillas();
    TfListadoPrueba& f = Abrir();
    Limpiar();
    const QString texto = Listar();
    // The name cut to its column, a date before 1900 left empty, the lines
    // under their documents.
    EXPECT_EQ(texto, "ABCDE Linea 1 XY Linea 2") << texto.toStdString();
    // One fill, although the button was clicked again during it.
    EXPECT_EQ(f.Rellenados, 1);
    EXPECT_FALSE(f.CerrableAlRellenar);
    EXPECT_EQ(f.EstadoAlRellenar, "Creando informe...");
    EXPECT_FALSE(f.Listando);
    EXPECT_TRUE(f.StatusBar1->currentMessage().isEmpty());
    // The second click is refused silently, without a box.
    EXPECT_TRUE(Mostrados().isEmpty()) << Mostrados().join(u'\n').toStdString();
    // Starts as false, so the true expected below has to be set by the window itself.
    bool cerrable = false;
    f.FormCloseQuery(cerrable);
    EXPECT_TRUE(cerrable);
    EXPECT_EQ(OpcionesImpreso().CodigoFormatoImpreso, "P1");
    EXPECT_FALSE(OpcionesImpreso().PrevisualizacionImpreso);
}

TEST_F(ListadoImpresoTest, EscWhileFillingPrintsNothingAndTheNextRunWorks)
{
    Plantillas();
    TfListadoPrueba& f = Abrir();
    // Stands in for the key: a zero timer raises the flag only once events are processed. It is
    // queued after document 1, so the fill has to let events run in order to notice it.
    f.EntreDocumentos = [] { QTimer::singleShot(0, [] { fw::ui::TMessageService::Instance().ListadoCancelado = true; }); };
    EXPECT_EQ(Listar(), QString());
    EXPECT_FALSE(f.Listando);
    // Without this the next run would be cancelled as well. The flag itself is left as it is, so
    // the window has to clear it when a run starts.
    f.EntreDocumentos = nullptr;
    EXPECT_EQ(Listar(), "ABCDE Linea 1 XY Linea 2");
    // The cancelled run had already begun to fill, so it counts too: 1 + 1 = 2.
    EXPECT_EQ(f.Rellenados, 2);
}

TEST(ListadoImpresoDefinicion, BothFormsOfATemporaryTableGiveTheSameDefinitionText)
{
    // One numbered line per column, an asterisk on those of the key, and the primary index last
    // with the key fields joined by semicolons.
    const QString esperado = QStringLiteral("Tabla Temporal\r\n/C/1/Numero/ftInteger/0/*\r\n/C/2/Linea/ftSmallint/0/*\r\n"
                                            "/C/3/Texto/ftString/40/\r\n/I/1/<Primary>/Numero;Linea\r\n");
    // Here the key comes as a list of names and the columns are numbered by their position.
    EXPECT_EQ(TfListadoImpreso::Definicion(QStringLiteral("Tabla Temporal"),
                                           QStringList{"Numero/ftInteger/0", "Linea/ftSmallint/0", "Texto/ftString/40"},
                                           QStringLiteral("Numero;Linea")),
              esperado);
    // Here each column brings its own number and key flag, and the index must be put together from
    // the flagged ones: Numero, then Linea.
    EXPECT_EQ(TfListadoImpreso::Definicion(QStringLiteral("Tabla Temporal"),
                                           QList<TColumnaTemporal>{{1, "Numero", "ftInteger", 0, true},
                                                                   {2, "Linea", "ftSmallint", 0, true},
                                                                   {3, "Texto", "ftString", 40, false}}),
              esperado);
}

} // namespace listadoImpresoTest
