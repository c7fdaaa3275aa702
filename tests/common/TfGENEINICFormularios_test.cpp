// The set-up every form gets when it is created: its tables opened on the
// right connection (and created when missing), the user's rights, hidden
// controls and fields, masks by field name, the context menu copying the
// record menu, translation with and without a language, scaling, the
// fixed border, theme icons and the side-menu placing.
#include "tests/common/GENEINICFixture.h"

#include "common/services/Aspecto.h"
#include "common/services/RutinasServicios.h"
#include "common/startup/ConfiguracionAplicacion.h"
#include "data/ConfiguracionPrograma.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBDataSource.h"
#include "data/TZRBQuery.h"
#include "data/TZRBTable.h"
#include "helpers/Numeros.h"
#include "helpers/Rejillas.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/TDBEdit.h"
#include "platform/widgets/TForm.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>

namespace {

using fw::dataset::TFieldKind;
using fw::db::TColumnKind;

// A module form with the components the set-up looks for by name.
class TFormFormulariosPrueba : public fw::ui::TForm {
    Q_OBJECT
public:
    // Invokable so that the menu entry can reach it by the text "AgregarClick"; the counters show
    // how often each handler ran.
    Q_INVOKABLE void AgregarClick(QObject*) { ++Agregados; }
    Q_INVOKABLE void FormActivate(QObject*) { ++Activaciones; }
    int Agregados = 0;
    int Activaciones = 0;
};

// The start settings, the magnification and the program-wide lists that
// the tests change, put back as they were.
struct TEstadoFormularios {
    // The initialisers copy the current values at construction, so the object has to exist before
    // a test changes anything.
    TConfiguracionAplicacion Configuracion = ConfiguracionAplicacion();
    int DPI = DPIMagnificado();
    std::function<QWidget*()> Principal = fw::ui::TMessageService::Instance().VentanaPrincipal;
    QString CamposNoVisibles = TModuloDatos::ListaCamposNoVisibles;
    // Runs even when an assertion ends the test early. It also drops the cached translations and
    // the theme icons, which would otherwise carry over into later tests.
    ~TEstadoFormularios()
    {
        ConfiguracionAplicacion() = Configuracion;
        SetDPIMagnificado(DPI);
        RestablecerPlantillasNumericas();
        // Lists are cleared for masks 1 to 5 only; mask 0 is the one given when nothing matches
        // and gets no list in these tests.
        for (int i = 1; i <= 5; ++i)
            TModuloDatos::AsignarCamposPlantillaNumerica(i, QString());
        TModuloDatos::ListaCamposNoVisibles = CamposNoVisibles;
        TModuloDatos::VaciarCacheTraducciones();
        ConfiguracionPrograma().SetIdiomaActual(QString());
        TfGENEINIC::SetIconosTema(QPixmap(), {}, {});
        fw::ui::TMessageService::Instance().VentanaPrincipal = Principal;
    }
};

// ----------------------------------------------------------- without a database

TEST(FormulariosSinBaseTest, ScaleValueAndUnscaleValueFollowTheMagnification)
{
    // Declared first and so destroyed last, after everything else in the test that might still use
    // the settings.
    TEstadoFormularios estado;
    TConfiguracionAplicacion& c = ConfiguracionAplicacion();
    // Scaling multiplies by magnified/base: 16 * 120 / 96 = 20, and back 16 * 96 / 120 = 12.8,
    // giving 13. AppliedDPI with 144 applied uses base/applied instead: 30 * 96 / 144 = 20.
    // Unscaling has no mode, so in that row 30 * 96 / 120 = 24.
    const struct {
        bool Coat;
        int Magnificado, Base, Aplicado;
        int Valor;
        const char* Modo;
        int Escalado, Desescalado;
    } casos[] = {
        {true, 120, 96, 96, 16, "", 20, 13},
        {true, 120, 96, 96, 20, "", 25, 16},
        {true, 120, 96, 96, 22, "", 28, 18}, // 27.5 goes away from zero
        {true, 120, 96, 96, -22, "", -28, -18},
        {true, 120, 96, 96, 16, "AppliedDPI", 20, 13}, // applied 96: the custom-mode rule
        {true, 120, 96, 144, 30, "AppliedDPI", 20, 24},
        {false, 120, 96, 144, 30, "AppliedDPI", 20, 30}, // whatever the custom mode
        {false, 120, 96, 96, 16, "", 16, 16}, // custom mode off: unchanged
        {true, 96, 96, 96, 16, "", 16, 16}, // no magnification
    };
    // Every setting is assigned on each pass, so the rows do not depend on their order.
    for (const auto& k : casos) {
        c.ModalidadCoat = k.Coat;
        c.DPIBase = k.Base;
        c.DPIAplicado = k.Aplicado;
        SetDPIMagnificado(k.Magnificado);
        EXPECT_EQ(TfGENEINIC::ScaleValue(k.Valor, k.Modo), k.Escalado) << k.Valor << " " << k.Modo;
        EXPECT_EQ(TfGENEINIC::UnscaleValue(k.Valor), k.Desescalado) << k.Valor;
    }
}

TEST(FormulariosSinBaseTest, MenuEntriesTakeTheProgramsHeights)
{
    TEstadoFormularios estado;
    ConfiguracionAplicacion().ModalidadCoat = true;
    ConfiguracionAplicacion().DPIBase = 96;
    QMenu menu;
    QAction* normal = menu.addAction("Abrir");
    QAction* separador = menu.addSeparator();
    QAction* grueso = menu.addAction("--");
    // The height comes back through a reference parameter; the width is not looked at.
    auto altura = [](QAction* a) {
        int ancho = 0, alto = 0;
        TfGENEINIC::OnMeasureMenuItem(a, ancho, alto);
        return alto;
    };
    SetDPIMagnificado(96);
    // An ordinary entry scales from 18 but never ends below 22 here: 18 at 96 gives 22, and at 120
    // it is 22.5, rounded to 23. The separators simply scale, 8 to 10 and 4 to 5.
    EXPECT_EQ(altura(normal), 22);
    EXPECT_EQ(altura(separador), 8);
    EXPECT_EQ(altura(grueso), 4);
    SetDPIMagnificado(120);
    EXPECT_EQ(altura(normal), 23); // 18 scaled
    EXPECT_EQ(altura(separador), 10);
    EXPECT_EQ(altura(grueso), 5);

    // The heavy separator is drawn as a line and cannot be chosen.
    QMenuBar barra;
    QMenu* archivo = barra.addMenu("Archivo");
    archivo->addAction("Abrir");
    QAction* linea = archivo->addAction("--");
    TfGENEINIC servicios;
    // The call receives the menu's own action and works on the entries below it, which is why "--"
    // ends up disabled.
    servicios.AsignarDrawItem(archivo->menuAction());
    EXPECT_FALSE(linea->isEnabled());
    SetDPIMagnificado(96);
    QImage imagen(100, 10, QImage::Format_ARGB32);
    imagen.fill(Qt::white);
    QPainter pintor(&imagen);
    TfGENEINIC::OnDrawMenuItem(linea, &pintor, QRect(0, 0, 100, 10), false);
    pintor.end();
    // The middle of the row is painted while a point near the left edge stays white, so the line
    // begins some way in from the edge.
    EXPECT_NE(imagen.pixel(50, 2), QColor(Qt::white).rgb());
    EXPECT_EQ(imagen.pixel(5, 2), QColor(Qt::white).rgb());
}

TEST(FormulariosSinBaseTest, EscalaFormularioScalesFormsOfTheCustomModeOnly)
{
    TEstadoFormularios estado;
    TConfiguracionAplicacion& c = ConfiguracionAplicacion();
    c.DPIBase = 96;
    SetDPIMagnificado(120);
    TfGENEINIC servicios;
    // Builds the same small form each time. With informe set it gains a child named QuickReport,
    // and that name is what exempts it from scaling.
    auto nuevo = [](bool informe) {
        auto* f = new fw::ui::TForm;
        f->resize(400, 300);
        auto* etiqueta = new QLabel("Código", f);
        etiqueta->setObjectName("Label1");
        etiqueta->setGeometry(10, 20, 80, 16);
        if (informe)
            (new QWidget(f))->setObjectName("QuickReport");
        return f;
    };

    c.ModalidadCoat = true;
    std::unique_ptr<fw::ui::TForm> form(nuevo(false));
    servicios.EscalaFormulario(form.get(), DPIMagnificado(), true);
    // The factor is 120 / 96 = 1.25: 400 x 300 becomes 500 x 375, and the label's left edge goes
    // from 10 to 12.5, rounded to 13.
    EXPECT_EQ(form->size(), QSize(500, 375));
    EXPECT_EQ(form->findChild<QLabel*>("Label1")->geometry(), QRect(13, 25, 100, 20));

    std::unique_ptr<fw::ui::TForm> informe(nuevo(true));
    servicios.EscalaFormulario(informe.get(), DPIMagnificado(), true);
    EXPECT_EQ(informe->size(), QSize(400, 300));

    c.ModalidadCoat = false;
    std::unique_ptr<fw::ui::TForm> sinModo(nuevo(false));
    // The magnification is still 120 and passed in, so only the disabled custom mode keeps the
    // form and its label as they were.
    servicios.EscalaFormulario(sinModo.get(), DPIMagnificado(), true);
    EXPECT_EQ(sinModo->size(), QSize(400, 300));
    EXPECT_EQ(sinModo->findChild<QLabel*>("Label1")->geometry(), QRect(10, 20, 80, 16));

    // A form whose Tag is set is not scaled by its set-up.
    c.ModalidadCoat = true;
    std::unique_ptr<fw::ui::TForm> conTag(nuevo(false));
    // The Tag is set before ConfigurarForm, which reads it; the custom mode is on again so that
    // the Tag alone accounts for the unchanged size.
    conTag->Tag = 1;
    servicios.ConfigurarForm(conTag.get(), QString());
    EXPECT_EQ(conTag->size(), QSize(400, 300));
}

TEST(FormulariosSinBaseTest, ReasignaPlantillaChoosesTheMaskByFieldName)
{
    TEstadoFormularios estado;
    // Each mask is named after its own index, so a result such as "M3" tells directly which one
    // was chosen.
    for (int i = 0; i <= 5; ++i)
        SetPlantillaNumerica(i, QStringLiteral("M%1").arg(i));
    // The lists are plain text with one name per line; the blank line in the middle is deliberate
    // and belongs to the last row's check.
    TModuloDatos::AsignarCamposPlantillaNumerica(1, "cantidad\r\n\r\nPeso");
    TModuloDatos::AsignarCamposPlantillaNumerica(4, "Bruto");
    // Order of choice: "Precio" gives mask 2, then the lists, then "Importe" or "Total" give mask
    // 3, and the rest get mask 0. TotalCantidad contains "cantidad" from list 1, so it takes M1
    // before "Total" is considered.
    const struct {
        const char* Campo;
        const char* Mascara;
    } casos[] = {
        {"PrecioImporte", "M2"}, // "Precio" first
        {"ImporteTotal", "M3"},  {"TotalCantidad", "M1"}, // the lists win over "Total", in any case
        {"TotalBruto", "M4"},    {"PesoPrecio", "M2"}, // "Precio" wins over the lists
        {"TotalGeneral", "M3"},  {"Descuento", "M0"},     {"", "M0"}, // an empty list entry never matches
    };
    for (const auto& k : casos)
        EXPECT_EQ(TfGENEINIC::ReasignaPlantilla(k.Campo), k.Mascara) << k.Campo;
    TModuloDatos::AsignarCamposPlantillaNumerica(1, QString());
    // With list 1 emptied the same field falls through to the "Total" rule.
    EXPECT_EQ(TfGENEINIC::ReasignaPlantilla("TotalCantidad"), "M3");
}

TEST(FormulariosSinBaseTest, TienePropiedadKnowsTheComponentsPublishedNames)
{
    TZRBTable tabla;
    fw::ui::TDBEdit edit;
    QLabel etiqueta;
    QAction item(nullptr);
    // The names asked for are the program's own, such as Caption or Hint, and not Qt's property
    // names. A null component simply has none.
    const struct {
        const QObject* Componente;
        const char* Nombre;
        bool Tiene;
    } casos[] = {
        {&tabla, "ReadOnly", true},   {&tabla, "readonly", false}, // exact case
        {&tabla, "TableName", true},  {&tabla, "Visible", false},    {&edit, "DataField", true},
        {&edit, "ReadOnly", true},    {&edit, "Hint", true},         {&etiqueta, "DataField", false},
        {&etiqueta, "Caption", true}, {&etiqueta, "Anchors", false}, {&item, "Caption", true},
        {&item, "Visible", true},     {&item, "Font", false},        {nullptr, "Visible", false},
    };
    for (const auto& k : casos)
        EXPECT_EQ(TfGENEINIC::TienePropiedad(k.Componente, k.Nombre), k.Tiene) << k.Nombre;
}

TEST(FormulariosSinBaseTest, AFixedBorderFormGrowsAndIsPinnedToItsSize)
{
    TEstadoFormularios estado;
    TConfiguracionAplicacion& c = ConfiguracionAplicacion();
    // Scaling is switched off so that any change of size comes from the border alone.
    c.ModalidadCoat = false;
    TfGENEINIC servicios;
    for (const char* plataforma : {"Windows 11", "Windows XP"}) {
        c.PlataformaWindows = plataforma;
        fw::ui::TForm form;
        form.setProperty("BorderStyle", "bsSingle");
        form.resize(300, 200);
        servicios.ConfigurarForm(&form, QString());
        // Outside Windows XP the form grows by 6 in each direction, 300 x 200 to 306 x 206.
        const QSize esperado = c.PlataformaWindows == "Windows XP" ? QSize(300, 200) : QSize(306, 206);
        EXPECT_EQ(form.size(), esperado) << plataforma;
        EXPECT_EQ(form.minimumSize(), esperado);
        EXPECT_EQ(form.maximumSize(), esperado);
        // The style becomes sizeable, yet the user still cannot resize the form, because its
        // minimum and maximum sizes are equal.
        EXPECT_EQ(form.property("BorderStyle").toString(), "bsSizeable");
    }
}

TEST(FormulariosSinBaseTest, ButtonsAndMenuEntriesTakeTheThemesIcons)
{
    TEstadoFormularios estado;
    // One strip of four 16-pixel images. Each index entry gives a name and the corner of its
    // image, so "mbDefault=48,0" is the last one; the third argument ties a word in a menu text to
    // an image.
    QPixmap hoja(64, 16);
    hoja.fill(Qt::blue);
    TfGENEINIC::SetIconosTema(
        hoja,
        {"pbBuscar2=0,0", "pbBuscarG=16,0", "pbSinImagen=32,0", "mbDefault=48,0", "mbArchivo=0,0", "mbArchivo3=16,0"},
        {"Archivo=mbArchivo"});
    fw::ui::TForm form;
    // Every button starts with a red icon of its own, so the checks can tell an icon that was kept
    // from one that was removed.
    auto boton = [&form](const char* nombre) {
        auto* b = new QPushButton(&form);
        b->setObjectName(nombre);
        QPixmap diseno(16, 16);
        diseno.fill(Qt::red);
        b->setIcon(QIcon(diseno));
        return b;
    };
    QPushButton* buscar = boton("pbBuscar2");
    QPushButton* salir = boton("pbx_Salir");
    QPushButton* nuevo = boton("pb_Nuevo");
    QPushButton* otro = boton("pbOtro");
    QMenu* ver = form.AgregarMenu("Ver1", "&Ver");
    QAction* datos = ver->addAction("Ver > Archivo de datos");
    QMenu* archivos = ver->addMenu("Archivos");
    archivos->addAction("Uno");
    QAction* otra = ver->addAction("Otra");
    ver->addSeparator();

    TfGENEINIC servicios;
    servicios.AsignarIconosTema(&form);

    EXPECT_EQ(buscar->property("IconoTema").toString(), "pbBuscar2");
    EXPECT_FALSE(buscar->icon().pixmap(16, 16, QIcon::Disabled).isNull());
    // No image is listed for pbOtro, so it receives the pbSinImagen one.
    EXPECT_EQ(otro->property("IconoTema").toString(), "pbSinImagen");
    EXPECT_FALSE(salir->icon().isNull());
    // A name starting with "pbx_" keeps its designed icon and is not marked as themed, while one
    // starting with "pb_" loses its icon altogether.
    EXPECT_FALSE(salir->property("IconoTema").isValid());
    EXPECT_TRUE(nuevo->icon().isNull());
    // The word only has to appear somewhere in the text. An entry with a submenu takes the image
    // whose name ends in 3, and a text without a known word takes mbDefault.
    EXPECT_EQ(datos->property("IconoTema").toString(), "mbArchivo");
    EXPECT_EQ(archivos->menuAction()->property("IconoTema").toString(), "mbArchivo3");
    EXPECT_EQ(otra->property("IconoTema").toString(), "mbDefault");
    EXPECT_FALSE(otra->icon().isNull());
}

// ------------------------------------------------------------ on a database

class FormulariosTest : public GENEINICTest {
protected:
    // The order matters: settings saved before they change, then the connections, the company and
    // the data module, and last the user, whose insert runs through that module.
    void SetUp() override
    {
        GENEINICTest::SetUp();
        // The base set-up may skip the test; nothing after this line would have what it needs.
        // TearDown still runs, with its pointers empty.
        if (IsSkipped())
            return;
        estado = std::make_unique<TEstadoFormularios>();
        TConfiguracionAplicacion& c = ConfiguracionAplicacion();
        c.ModalidadCoat = true;
        c.DPIBase = 96;
        c.DPIAplicado = 96;
        c.AspectoAplicacion = "Windows";
        c.PlataformaWindows = "Windows 11";
        c.ModoAdministradorActivado = false;
        c.ModoControlesNoVisiblesActivado = true;
        c.ModalidadInterfazOperativa = "Clasica";
        c.CodigoIdioma.clear();
        SetDPIMagnificado(96);
        inic->ConectarBasesDatos(configuracion);
        inic->ActivarBaseDatosEmpresa(2);
        modulo = std::make_unique<TModuloDatos>(inic.get());
        ModuloDatos = modulo.get();
        ModuloDatosActivo = true;
        // Each mask has one decimal more than the one before, from "#,##0.0" for mask 0 to
        // "#,##0.000" for mask 2, so no two can be confused in a comparison.
        for (int i = 0; i <= 5; ++i)
            SetPlantillaNumerica(i, QStringLiteral("#,##0.%1").arg(QString(i + 1, u'0')));
        TModuloDatos::AsignarCamposPlantillaNumerica(1, "cantidad");
        Usuario("PEPE", "", "", "");
        TModuloDatos::SetCodigoUsuarioActual("PEPE");
    }
    void TearDown() override
    {
        // Forms already closed by the services left a null pointer here, and deleting null does
        // nothing.
        for (const QPointer<QWidget>& f : formularios)
            delete f.data();
        // Objects waiting for deferred deletion are destroyed now, while the module and the
        // connections they may use still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TModuloDatos::SetCodigoUsuarioActual(QString());
        // The module was built on the services object, so it goes before the base class takes that
        // object down.
        modulo.reset();
        ModuloDatos = nullptr;
        ModuloDatosActivo = false;
        estado.reset();
        GENEINICTest::TearDown();
    }

    // Returns text: empty for an insert that worked, which is what the callers compare with, or
    // the values read, with columns separated by "|".
    QString Sql(const QString& sentencia, const QString& database, const QVariantList& valores = {})
    {
        return modulo->EjecutarSentenciaSQLParametros(sentencia, database, QString(), valores);
    }
    // A table of the installation made (when missing) through the services.
    void Crear(const QString& tabla)
    {
        TZRBTable t;
        t.SetTableName(tabla);
        // ASSERT leaves only this helper, not the calling test, which goes on with the failure
        // recorded.
        ASSERT_TRUE(inic->AperturaTablaOK(&t)) << tabla.toStdString();
    }
    // The old row is deleted first, so a test can redefine PEPE after SetUp has already inserted
    // it. Programs are listed by form caption, one per line.
    void Usuario(const QString& codigo, const QString& soloLectura, const QString& noAccesibles,
                 const QString& configuracion)
    {
        Crear("USUARIO");
        Sql("DELETE FROM USUARIO WHERE Codigo = ?", "DatabaseGeneral", {codigo});
        ASSERT_EQ(Sql("INSERT INTO USUARIO (Codigo, Nombre, ProgramasSoloLectura, ProgramasNoAccesibles, "
                      "Configuracion) VALUES (?, ?, ?, ?, ?)",
                      "DatabaseGeneral", {codigo, codigo, soloLectura, noAccesibles, configuracion}),
                  QString());
    }

    // The form of the tests: the record menu Ficha1 (A, B), the control
    // panel, a keyed table of the company (Table1, RECAMEQ), one of the
    // general database written with the owner (Table2, dbo.MENSAJE), a grid
    // and edits bound to Table1, a plain edit and a tab page.
    TFormFormulariosPrueba* Form(const QString& nombre = "fPRUEBFORM")
    {
        // The caption and the object name both matter: user rights are matched by the caption,
        // hidden controls by the object name.
        auto* f = new TFormFormulariosPrueba;
        formularios << f;
        f->setObjectName(nombre);
        f->SetCaption("Prueba Formularios");
        f->resize(640, 480);
        QMenu* ficha = f->AgregarMenu("Ficha1", "&Ficha");
        f->AgregarItem(ficha, "Agregar1", "Agregar", "AgregarClick", QKeySequence(Qt::Key_F5));
        f->AgregarItem(ficha, "Buscar1", "Buscar", QString(), QKeySequence(Qt::Key_F11));
        (new QWidget(f))->setObjectName("PanelControl");
        // These members follow the latest form. After a second call they point to its tables and
        // grid, no longer to those of the first.
        tabla1 = new TZRBTable(f);
        tabla1->setObjectName("Table1");
        tabla1->SetTableName("RECAMEQ");
        tabla2 = new TZRBTable(f);
        tabla2->setObjectName("Table2");
        tabla2->SetTableName("dbo.MENSAJE");
        auto* ds = new TZRBDataSource(f);
        ds->setObjectName("DataSource1");
        ds->SetDataSet(tabla1);
        grid = new TZRBDBGrid(f);
        grid->setObjectName("Grid1");
        grid->SetDataSource(ds);
        QList<fw::ui::TColumn> columnas;
        for (const char* campo : {"CodigoEquipo", "Precio", "Referencia", "CantidadNecesaria"}) {
            fw::ui::TColumn c;
            c.FieldName = campo;
            // Only Precio has a designed title, which the translation test reads. The comparison
            // with QLatin1String is by content, not by address.
            c.Title = campo == QLatin1String("Precio") ? "Precio" : "";
            columnas << c;
        }
        grid->SetColumns(columnas);
        auto edit = [f, ds](const char* nombre, const char* campo) {
            auto* e = new fw::ui::TDBEdit(f);
            e->setObjectName(nombre);
            e->SetDataSource(ds);
            e->SetDataField(campo);
            return e;
        };
        edit("Edit1", "Precio");
        edit("Edit2", "Descripcion");
        edit("Edit4", "Referencia");
        auto* plano = new QLineEdit(f);
        plano->setObjectName("Edit3");
        auto* hojas = new QTabWidget(f);
        hojas->setObjectName("PageControl1");
        for (const char* hoja : {"Hoja1", "Hoja2"}) {
            auto* p = new QWidget;
            p->setObjectName(hoja);
            hojas->addTab(p, hoja);
        }
        return f;
    }
    // Separators come out as "-", so one list comparison covers texts, order and separators.
    QStringList Textos(QMenu* menu)
    {
        QStringList t;
        for (QAction* a : menu->actions())
            t << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return t;
    }
    QStringList Cajas()
    {
        QStringList t;
        for (const auto& m : fw::ui::TMessageService::Instance().Shown)
            t << m.Texto;
        return t;
    }

    std::unique_ptr<TEstadoFormularios> estado;
    std::unique_ptr<TModuloDatos> modulo;
    // Guarded pointers, because some tests make the services close and destroy a form before
    // TearDown.
    QList<QPointer<QWidget>> formularios;
    TZRBTable* tabla1 = nullptr;
    TZRBTable* tabla2 = nullptr;
    TZRBDBGrid* grid = nullptr;
};

TEST_F(FormulariosTest, AbrirTablasFormOpensEachTableOnItsConnectionCreatingTheMissingOnes)
{
    // Both tables must be missing at first, otherwise the test would not exercise their creation.
    ASSERT_FALSE(Existe("EMPRESA2", "RECAMEQ"));
    ASSERT_FALSE(Existe("GENERAL", "MENSAJE"));
    TFormFormulariosPrueba* form = Form();
    bool propio = false;
    // A handler of the form's own, set before the opening, which the standard ones must not
    // replace.
    tabla2->AfterPost = [&propio](fw::dataset::TDataSet&) { propio = true; };
    // "#,###.##" is the placeholder that asks for a mask by field name, so this field ends with
    // mask 3 for "Importe". Margen has a real format and keeps it.
    tabla1->CreateField("ImporteCalculado", TFieldKind::Calculated, TColumnKind::Decimal)->DisplayFormat = "#,###.##";
    tabla1->CreateField("Margen", TFieldKind::Calculated, TColumnKind::Decimal)->DisplayFormat = "#,##0.0#";

    inic->AbrirTablasForm(form);

    ASSERT_TRUE(tabla1->Active());
    ASSERT_TRUE(tabla2->Active());
    EXPECT_EQ(tabla1->Connection(), inic->Database());
    EXPECT_EQ(tabla2->Connection(), inic->DatabaseGeneral());
    // The owner prefix is taken off the component's name once the table has been placed in
    // GENERAL.
    EXPECT_EQ(tabla2->TableName(), "MENSAJE");
    EXPECT_TRUE(Existe("EMPRESA2", "RECAMEQ"));
    EXPECT_TRUE(Existe("GENERAL", "MENSAJE"));
    EXPECT_FALSE(Existe("EMPRESA2", "MENSAJE"));
    EXPECT_TRUE(Cajas().isEmpty()) << Cajas().join("\n").toStdString();

    // Masks by field name: a decimal field read from its table asks for
    // one, and so does the placeholder; a designed format stays.
    EXPECT_EQ(tabla1->FieldByName("Precio")->DisplayFormat, PlantillaNumerica(2));
    // "cantidad" is on list 1 and is matched whatever its case, hence mask 1.
    EXPECT_EQ(tabla1->FieldByName("CantidadNecesaria")->DisplayFormat, PlantillaNumerica(1));
    EXPECT_EQ(tabla1->FieldByName("ImporteCalculado")->DisplayFormat, PlantillaNumerica(3));
    EXPECT_EQ(tabla1->FieldByName("Margen")->DisplayFormat, "#,##0.0#");
    EXPECT_TRUE(tabla1->FieldByName("Descripcion")->DisplayFormat.isEmpty());
    // Date and time texts: a time field by its component's name.
    EXPECT_EQ(tabla2->FieldByName("Hora")->DisplayFormat, "HH:MM:SS");
    EXPECT_TRUE(tabla2->FieldByName("Hora")->OnGetText != nullptr);
    EXPECT_TRUE(tabla2->FieldByName("Hora")->OnSetText != nullptr);
    EXPECT_NE(tabla2->FieldByName("Fecha")->DisplayFormat, "HH:MM:SS");
    EXPECT_TRUE(tabla2->FieldByName("Fecha")->OnGetText != nullptr);
    EXPECT_TRUE(tabla1->FieldByName("FechaUltimaCompra")->OnGetText != nullptr);

    // The standard handlers where the form and its tables have none.
    EXPECT_TRUE(tabla1->AfterPost != nullptr);
    EXPECT_TRUE(tabla1->BeforeDelete != nullptr);
    fw::dataset::TDataSet& d = *tabla2;
    // Calls the handler that is now in place; the flag turns true only if it is still the one set
    // above.
    tabla2->AfterPost(d);
    EXPECT_TRUE(propio);
    EXPECT_TRUE(form->OnCloseQuery != nullptr);
    EXPECT_TRUE(form->OnKeyDown != nullptr);
    EXPECT_TRUE(form->OnKeyPress != nullptr);

    // The grid's columns fill it.
    EXPECT_GE(AnchoColumnasDBGrid(grid), grid->contentsRect().width() - 1);
}

TEST_F(FormulariosTest, ATableThatCannotBeOpenedIsRecordedAndShownOrClosesTheForm)
{
    // Any other failure: the box, the incident, and the other tables open.
    TFormFormulariosPrueba* form = Form();
    tabla1->SetTableName("SERIE");
    // The "?" form names a database directly, and this one does not exist, so the opening fails
    // for a reason other than a missing table.
    tabla1->SetDatabaseName("?NOHAYBASE");
    inic->AbrirTablasForm(form);
    EXPECT_FALSE(tabla1->Active());
    EXPECT_TRUE(tabla2->Active());
    const QStringList cajas = Cajas();
    // Just one box for the two tables: the failure of the first neither repeats nor stops the
    // second.
    ASSERT_EQ(cajas.size(), 1) << cajas.join("\n").toStdString();
    EXPECT_TRUE(cajas.at(0).startsWith("TRADUCIR: ")) << cajas.at(0).toStdString();
    EXPECT_TRUE(cajas.at(0).contains(" Tabla: SERIE(Table1) DataBase: ")) << cajas.at(0).toStdString();
    EXPECT_EQ(Sql("SELECT Condiciones FROM INCAPLIC ORDER BY NumeroIncidencia", "DatabaseGeneral"),
              "Al entrar en fGENEINIC (AbrirTablasForm)");

    // A missing table that cannot be made: the incident, and the form goes.
    QPointer<TFormFormulariosPrueba> otro = Form();
    tabla1->SetTableName("NOESTRUCT");
    inic->AbrirTablasForm(otro);
    // The form is closed through a deferred deletion, and no event loop runs in the test, so the
    // event has to be delivered by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(otro.isNull());
    const QString incidencias =
        Sql("SELECT Descripcion, Condiciones FROM INCAPLIC ORDER BY NumeroIncidencia", "DatabaseGeneral");
    EXPECT_TRUE(incidencias.contains("Tabla: NOESTRUCT(Table1) DataBase: EMPRESA2")) << incidencias.toStdString();
    // The rows are ordered by incident number, so the text ends with the latest one; "|" separates
    // its two columns.
    EXPECT_TRUE(incidencias.endsWith("|Al crear la tabla entrando en fGENEINIC (AbrirTablasForm)"))
        << incidencias.toStdString();
}

TEST_F(FormulariosTest, TheGeneralParametersWaitForACompany)
{
    // With code 0 the model database is in use, and PARAGENE is left closed there while the other
    // table opens as usual.
    inic->ActivarBaseDatosEmpresa(0);
    TFormFormulariosPrueba* antes = Form();
    tabla1->SetTableName("dbo.PARAGENE");
    inic->AbrirTablasForm(antes);
    EXPECT_FALSE(tabla1->Active());
    EXPECT_TRUE(tabla2->Active());

    inic->ActivarBaseDatosEmpresa(2);
    TFormFormulariosPrueba* despues = Form();
    tabla1->SetTableName("dbo.PARAGENE");
    inic->AbrirTablasForm(despues);
    EXPECT_TRUE(tabla1->Active());
    // The dbo prefix does not send a table to GENERAL by itself: this one belongs to the company,
    // whereas dbo.MENSAJE in the same form is shared.
    EXPECT_EQ(tabla1->Connection(), inic->Database());
    EXPECT_TRUE(Existe("EMPRESA2", "PARAGENE"));
}

TEST_F(FormulariosTest, RefreshingKeepsEveryDatasetOnItsRecordAndItsFieldsSetUp)
{
    // The table is made ahead of the form because the rows have to be there when it opens.
    Crear("RECAMEQ");
    for (const char* codigo : {"A", "B", "C"})
        ASSERT_EQ(
            Sql("INSERT INTO RECAMEQ (CodigoEquipo, CodigoArticulo, Precio) VALUES (?, ?, ?)", "", {"EQ", codigo, 1.5}),
            QString());
    TFormFormulariosPrueba* form = Form();
    auto* consulta = new TZRBQuery(form);
    consulta->setObjectName("Query1");
    consulta->SetSQLText("SELECT CodigoArticulo FROM RECAMEQ ORDER BY CodigoArticulo");
    consulta->SetConnection(inic->Database());
    inic->AbrirTablasForm(form);
    ASSERT_TRUE(tabla1->Active());
    ASSERT_TRUE(modulo->EjecutarQuery(consulta, "Open")) << Mensajes().toStdString();
    // The table moves from A to B and the query to its last row, C, so each dataset has a
    // different record to return to.
    tabla1->Next();
    consulta->Last();
    ASSERT_EQ(tabla1->FieldByName("CodigoArticulo")->AsString(), "B");
    // The new row makes D the last one. A refresh that merely went back to the end would leave the
    // query on D instead of C.
    ASSERT_EQ(Sql("INSERT INTO RECAMEQ (CodigoEquipo, CodigoArticulo) VALUES ('EQ', 'D')", ""), QString());

    inic->RefrescarTablasForm(form, "Apertura/Cierre");
    EXPECT_EQ(tabla1->FieldByName("CodigoArticulo")->AsString(), "B");
    EXPECT_EQ(consulta->FieldByName("CodigoArticulo")->AsString(), "C");
    // The fields of the new opening have their masks again.
    EXPECT_EQ(tabla1->FieldByName("Precio")->DisplayFormat, PlantillaNumerica(2));

    // The same result is required of the other way of refreshing, asked for with an empty mode.
    inic->RefrescarTablasForm(form, QString());
    EXPECT_EQ(tabla1->FieldByName("CodigoArticulo")->AsString(), "B");
    EXPECT_EQ(consulta->FieldByName("CodigoArticulo")->AsString(), "C");
}

TEST_F(FormulariosTest, AReadOnlyUserGetsReadOnlyTablesAndTheirColour)
{
    // The form's caption is on the second line, so the whole list has to be searched and not just
    // its beginning.
    Usuario("LECTOR", "Otro programa\r\nPrueba Formularios", "", "");
    TModuloDatos::SetCodigoUsuarioActual("LECTOR");
    TFormFormulariosPrueba* form = Form();
    inic->AbrirTablasForm(form);

    ASSERT_TRUE(tabla1->Active());
    EXPECT_TRUE(tabla1->ReadOnly());
    EXPECT_TRUE(tabla2->ReadOnly());
    auto* edit = form->findChild<fw::ui::TDBEdit*>("Edit1");
    // Edit1 was never made read-only itself; it follows the table it is bound to.
    EXPECT_TRUE(edit->isReadOnly());
    // Read-only data shows the style's information background; an editable
    // edit keeps its colour.
    EXPECT_EQ(edit->palette().color(QPalette::Base), GetStyleSystemColor(QPalette::ToolTipBase));
    auto* plano = form->findChild<QLineEdit*>("Edit3");
    EXPECT_NE(plano->palette().color(QPalette::Base), GetStyleSystemColor(QPalette::ToolTipBase));

    // A user with every right gets editable tables.
    TModuloDatos::SetCodigoUsuarioActual("PEPE");
    // tabla1 now belongs to this second form, so the check below reads the new table.
    TFormFormulariosPrueba* otro = Form();
    inic->AbrirTablasForm(otro);
    EXPECT_FALSE(tabla1->ReadOnly());
    EXPECT_FALSE(otro->findChild<fw::ui::TDBEdit*>("Edit1")->isReadOnly());
    EXPECT_NE(otro->findChild<fw::ui::TDBEdit*>("Edit1")->palette().color(QPalette::Base),
              GetStyleSystemColor(QPalette::ToolTipBase));
}

TEST_F(FormulariosTest, AUserWithoutAccessHasTheFormClosedWithItsTablesUnopened)
{
    // The caption goes in the list of inaccessible programs this time, the third argument.
    Usuario("NADIE", "", "Prueba Formularios", "");
    TModuloDatos::SetCodigoUsuarioActual("NADIE");
    QPointer<TFormFormulariosPrueba> form = Form();
    bool abierta = false;
    // Together with the check that RECAMEQ was not created, this shows that access is decided
    // before any table is touched.
    tabla1->AfterOpen = [&abierta](fw::dataset::TDataSet&) { abierta = true; };

    inic->AbrirTablasForm(form);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_TRUE(form.isNull());
    EXPECT_FALSE(abierta);
    EXPECT_FALSE(Existe("EMPRESA2", "RECAMEQ"));
    EXPECT_TRUE(Cajas().isEmpty());
    EXPECT_TRUE(Mensajes().isEmpty());
}

TEST_F(FormulariosTest, TheUsersHiddenControlsAndFieldsAreHidden)
{
    // One setting per line, with an empty one first. Entries are form.control, and a grid column
    // is written form.grid.table and field run together, as in Grid1.Table1Precio.
    Usuario("PEPE", "", "",
            "Vacio=\r\nControlesNoVisibles=fPRUEBFORM.Edit2,fPRUEBFORM.Hoja2,fPRUEBFORM.Grid1.Table1Precio,"
            "fOTRO.Edit3");
    // These fields are hidden in every form, whichever control shows them, so Referencia affects
    // both an edit and a grid column.
    TModuloDatos::ListaCamposNoVisibles = "ClaveAcceso,Referencia";
    TFormFormulariosPrueba* form = Form();
    inic->AbrirTablasForm(form);

    EXPECT_TRUE(form->findChild<QWidget*>("Edit2")->isHidden());
    EXPECT_FALSE(form->findChild<QWidget*>("Edit3")->isHidden()); // another form's entry
    EXPECT_FALSE(form->findChild<QWidget*>("Edit1")->isHidden());
    EXPECT_TRUE(form->findChild<QWidget*>("Edit4")->isHidden()); // a hidden field
    // A page is hidden through its tab, so it is checked on the tab widget and not on the page.
    auto* hojas = form->findChild<QTabWidget*>("PageControl1");
    EXPECT_TRUE(hojas->isTabVisible(0));
    EXPECT_FALSE(hojas->isTabVisible(1));
    QStringList ocultas;
    for (const fw::ui::TColumn& c : grid->Columns())
        if (!c.Visible)
            ocultas << c.FieldName;
    // Precio comes from the user's own list and Referencia from the program-wide one.
    EXPECT_EQ(ocultas, QStringList({"Precio", "Referencia"}));
    // The list is kept sorted and includes entries for other forms, so its order differs from the
    // configured one.
    EXPECT_EQ(inic->ListaControlesNoVisibles,
              QStringList({"fOTRO.Edit3", "fPRUEBFORM.Edit2", "fPRUEBFORM.Grid1.Table1Precio", "fPRUEBFORM.Hoja2"}));

    // In administrator mode no control is hidden, and hints name them.
    ConfiguracionAplicacion().ModoAdministradorActivado = true;
    // A new form is needed, since the first one already has its controls hidden.
    TFormFormulariosPrueba* admin = Form();
    inic->AbrirTablasForm(admin);
    EXPECT_FALSE(admin->findChild<QWidget*>("Edit2")->isHidden());
    EXPECT_EQ(admin->findChild<QWidget*>("Edit2")->toolTip(), "fPRUEBFORM.Edit2");
}

TEST_F(FormulariosTest, ThePopupMenuCopiesTheRecordMenuAfterTheUserFieldsEntry)
{
    TFormFormulariosPrueba* form = Form();
    // This name is the one the services treat as the user-fields form.
    TFormFormulariosPrueba* usuario = Form("fGENEUSER");
    inic->AbrirTablasForm(form);
    inic->AbrirTablasForm(usuario);

    auto* ficha = form->findChild<QMenu*>("Ficha1");
    auto* popup = form->findChild<QMenu*>("PopupMainMenu1");
    ASSERT_TRUE(popup);
    // The entry and its separator are added to the record menu as well, and the popup is then
    // expected to match it exactly.
    const QStringList esperado{"Campos de Usuario", "-", "Agregar", "Buscar"};
    EXPECT_EQ(Textos(ficha), esperado);
    EXPECT_EQ(Textos(popup), esperado);
    EXPECT_EQ(popup->actions().at(0)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Plus));
    EXPECT_EQ(popup->actions().at(2)->shortcut(), QKeySequence(Qt::Key_F5));
    // A copy runs the entry's own handler.
    popup->actions().at(2)->trigger();
    EXPECT_EQ(form->Agregados, 1);

    auto* boton = form->findChild<QWidget*>("pbContextMenuPanelControl");
    ASSERT_TRUE(boton);
    EXPECT_EQ(boton->toolTip(), "Pulse para ver las opciones disponibles");
    EXPECT_EQ(boton->parentWidget()->objectName(), "PanelPopupMainMenu1");
    // Centred on the form's width: 640 / 2 - 8 = 312, with a panel 17 wide and 9 high.
    EXPECT_EQ(boton->parentWidget()->geometry(), QRect(640 / 2 - 8, 1, 17, 9));

    // The user-fields form itself gets the copy without the entry.
    EXPECT_EQ(Textos(usuario->findChild<QMenu*>("PopupMainMenu1")), QStringList({"Agregar", "Buscar"}));
    EXPECT_EQ(Textos(usuario->findChild<QMenu*>("Ficha1")), QStringList({"Agregar", "Buscar"}));
}

TEST_F(FormulariosTest, FormsAreTranslatedOnlyWithALanguage)
{
    Crear("TXIDIOMA");
    // Buscar and Albarán have no row on purpose, to show that a text without a translation stays
    // as it is.
    const QStringList filas[] = {
        {"EN", "Prueba Formularios", "Forms test"},
        {"FR", "Prueba Formularios", "Essai"},
        {"EN", "Precio", "Price"},
        {"EN", "Cliente", "Customer"},
        {"EN", "Campos de Usuario", "User fields"},
        {"EN", "Agregar", "Add"},
        {"EN", "Grabar", "Save"},
    };
    for (const QStringList& f : filas)
        ASSERT_EQ(Sql("INSERT INTO TXIDIOMA (Idioma, ClaveTexto, Texto) VALUES (?, ?, ?)", "DatabaseGeneral",
                      {f[0], f[1], f[2]}),
                  QString());
    // Adds the kinds of control the translation treats differently: labels, a button, a fixed list
    // and an editable one.
    auto componentes = [](TFormFormulariosPrueba* f) {
        auto etiqueta = [f](const char* nombre, const char* texto) {
            auto* l = new QLabel(texto, f);
            l->setObjectName(nombre);
        };
        etiqueta("Label1", "Precio");
        etiqueta("Label2", "Albarán");
        etiqueta("QRLabel1", "QRPrecio");
        auto* grabar = new QPushButton("Grabar", f);
        grabar->setObjectName("pbGrabar");
        auto* lista = new QComboBox(f);
        lista->setObjectName("ComboBox1");
        lista->addItems({"Precio;Cliente", "Albarán"});
        auto* editable = new QComboBox(f);
        editable->setObjectName("ComboBox2");
        editable->setEditable(true);
        editable->addItem("Precio;Cliente");
    };

    // Without a language nothing changes.
    TFormFormulariosPrueba* espanol = Form();
    componentes(espanol);
    inic->AbrirTablasForm(espanol);
    EXPECT_EQ(espanol->Caption(), "Prueba Formularios");
    EXPECT_EQ(espanol->findChild<QLabel*>("Label1")->text(), "Precio");
    EXPECT_EQ(Textos(espanol->findChild<QMenu*>("PopupMainMenu1")).value(0), "Campos de Usuario");
    auto* combo = espanol->findChild<QComboBox*>("ComboBox1");
    // The combo may have a delegate of another type or none that translates; either is accepted as
    // long as the item is not shown in English.
    EXPECT_FALSE(dynamic_cast<QStyledItemDelegate*>(combo->itemDelegate())
                 && dynamic_cast<QStyledItemDelegate*>(combo->itemDelegate())->displayText("Precio;Cliente", QLocale())
                        == "Price;Customer");

    // With one, every text that has a translation shows it.
    ConfiguracionAplicacion().CodigoIdioma = "EN";
    TFormFormulariosPrueba* ingles = Form();
    componentes(ingles);
    inic->AbrirTablasForm(ingles);
    EXPECT_EQ(ingles->Caption(), "Forms test");
    EXPECT_EQ(ingles->findChild<QLabel*>("Label1")->text(), "Price");
    EXPECT_EQ(ingles->findChild<QLabel*>("Label2")->text(), "Albarán");
    EXPECT_EQ(ingles->findChild<QLabel*>("QRLabel1")->text(), "QRPrecio");
    EXPECT_EQ(ingles->findChild<QPushButton*>("pbGrabar")->text(), "Save");
    // Both the added entry and the copied ones are translated, each on its own.
    EXPECT_EQ(Textos(ingles->findChild<QMenu*>("PopupMainMenu1")), QStringList({"User fields", "-", "Add", "Buscar"}));
    EXPECT_EQ(grid->Columns().at(1).Title, "Price");
    // List items are shown translated, part by part; an editable combo's are not.
    auto* delegado = dynamic_cast<QStyledItemDelegate*>(ingles->findChild<QComboBox*>("ComboBox1")->itemDelegate());
    ASSERT_TRUE(delegado);
    // The text is split at the semicolon, each part looked up separately and the result joined
    // again.
    EXPECT_EQ(delegado->displayText("Precio;Cliente", QLocale()), "Price;Customer");
    auto* otro = dynamic_cast<QStyledItemDelegate*>(ingles->findChild<QComboBox*>("ComboBox2")->itemDelegate());
    // The text of an editable combo can be typed and stored, so it must stay in its original form.
    EXPECT_TRUE(!otro || otro->displayText("Precio;Cliente", QLocale()) == "Precio;Cliente");
    // The drawing of an item: the translation on the control's brush; any
    // other control draws nothing.
    QImage imagen(200, 20, QImage::Format_ARGB32);
    imagen.fill(Qt::white);
    QPainter pintor(&imagen);
    pintor.setBrush(Qt::yellow);
    // The label is tried first, while the image is still white; after the combo has been drawn the
    // corner would be yellow in either case.
    inic->OnDrawItemStandard(ingles->findChild<QLabel*>("Label1"), 0, QRect(0, 0, 200, 20), &pintor);
    EXPECT_EQ(imagen.pixel(199, 19), QColor(Qt::white).rgb());
    inic->OnDrawItemStandard(ingles->findChild<QComboBox*>("ComboBox1"), 0, QRect(0, 0, 200, 20), &pintor);
    pintor.end();
    // The far corner lies away from the text, so it shows the brush that fills the background.
    EXPECT_EQ(imagen.pixel(199, 19), QColor(Qt::yellow).rgb());

    // A caller's language goes to the form's caption only.
    TFormFormulariosPrueba* frances = Form();
    componentes(frances);
    inic->SetInternacionalizacion(frances, "FR");
    EXPECT_EQ(frances->Caption(), "Essai");
    // The caption takes the requested French, while the label still follows the program's
    // language, English.
    EXPECT_EQ(frances->findChild<QLabel*>("Label1")->text(), "Price");
}

TEST_F(FormulariosTest, TheSideMenuModePlacesAFormAtItsFirstActivationOnly)
{
    ConfiguracionAplicacion().ModalidadInterfazOperativa = "Lateral";
    QMainWindow principal;
    principal.resize(1200, 800);
    (new QWidget(&principal))->setObjectName("PanelGroupBarMenu");
    // The lambda refers to a local window, so it must not be called after the test body; TearDown
    // puts the earlier function back through the saved state.
    fw::ui::TMessageService::Instance().VentanaPrincipal = [&principal] { return &principal; };
    inic->AnchoMenuLateral = 100;
    TFormFormulariosPrueba* form = Form("fPRUEBLAT");
    form->setWindowFlag(Qt::Dialog);
    inic->ConfigurarForm(form, QString());
    ASSERT_TRUE(form->OnActivate != nullptr);
    form->move(50, 40);

    form->OnActivate(*form);
    // Moved right by the width of the side menu, 50 + 100 = 150, with the height unchanged.
    EXPECT_EQ(form->pos(), QPoint(150, 40));
    EXPECT_EQ(form->Activaciones, 1);
    // The second activation runs the form's own FormActivate again but must not shift the form
    // another 100.
    form->OnActivate(*form);
    EXPECT_EQ(form->pos(), QPoint(150, 40));
    EXPECT_EQ(form->Activaciones, 2);
    // The form's name is remembered here, which is how later activations know that it has been
    // placed.
    EXPECT_TRUE(inic->FormulariosPosicionados.contains("fPRUEBLAT"));
    // A form set up again is placed again.
    inic->ConfigurarForm(form, QString());
    EXPECT_FALSE(inic->FormulariosPosicionados.contains("fPRUEBLAT"));
}

TEST_F(FormulariosTest, TheMainWindowGetsTheAIEntryAfterTheQueriesEntry)
{
    QMainWindow principal;
    principal.menuBar()->setObjectName("MainMenu1");
    QMenu* herramientas = principal.menuBar()->addMenu("Herramientas");
    // The new entry is placed after the action with this object name; "Otra" is there to show that
    // it is inserted and not appended.
    herramientas->addAction("Consultas SQL")->setObjectName("ConsultasSQL1");
    herramientas->addAction("Otra");
    fw::ui::TMessageService::Instance().VentanaPrincipal = [&principal] { return &principal; };
    inic->ConfigurarForm(&principal, QString());
    // Set up twice on purpose: the second time must find the entry already there and add no other.
    inic->ConfigurarForm(&principal, QString());
    EXPECT_EQ(Textos(herramientas), QStringList({"Consultas SQL", "Consultar a la IA", "Otra"}));
    EXPECT_EQ(herramientas->actions().at(1)->objectName(), "ConsultarIA");
}

} // namespace

#include "TfGENEINICFormularios_test.moc"
