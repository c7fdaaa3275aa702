// The program launcher over an MDI area: restore, show or create by class
// name, tags, the access recorded in the activity log; the program title of
// a menu item, closing forms and the purge of the access history.
#include "tests/data/ModuloDatosAccesoPrueba.h"

#include <QAction>
#include <QCoreApplication>
#include <QDate>
#include <QEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>

class ModuloDatosProgramas : public ModuloDatosAccesoPrueba {
protected:
    void SetUp() override
    {
        ModuloDatosAccesoPrueba::SetUp();
        area = new QMdiArea(&ventana);
        ventana.setCentralWidget(area);
        ventana.show();
        // The main window reaches the launcher through the message service.
        fw::ui::TMessageService::Instance().VentanaPrincipal = [this] { return static_cast<QWidget*>(&ventana); };
        TModuloDatos::RegistrarClaseFormulario("TfCCOMPEDI", [] {
            auto* w = new QWidget;
            w->setObjectName("fCCOMPEDI");
            w->setWindowTitle("Pedidos de Compra");
            return w;
        });
        INI("MonitorizarActividadUsuario=SI\r\n");
    }
    void TearDown() override
    {
        fw::ui::TMessageService::Instance().VentanaPrincipal = nullptr;
        TModuloDatos::RegistrarClaseFormulario("TfCCOMPEDI", nullptr);
        ModuloDatosAccesoPrueba::TearDown();
    }
    QWidget* Llamar(const QString& Opciones)
    {
        QWidget* form = nullptr;
        modulo->LlamarPrograma("TfCCOMPEDI", form, "fCCOMPEDI", Opciones);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return form;
    }
    QStringList Hijos() const
    {
        QStringList nombres;
        for (QMdiSubWindow* s : area->subWindowList())
            nombres << s->widget()->objectName();
        return nombres;
    }
    // The actions of the activity log, in order.
    QStringList Acciones() const
    {
        QFile f(TModuloDatos::ArchivoActividadUsuario());
        QStringList acciones;
        if (!f.open(QIODevice::ReadOnly))
            return acciones;
        for (const QString& linea : QString::fromUtf8(f.readAll()).split("\r\n", Qt::SkipEmptyParts))
            acciones << linea.split(", ").value(1) + " " + linea.split(", ").value(2);
        return acciones;
    }

    QMainWindow ventana;
    QMdiArea* area = nullptr;
};

TEST_F(ModuloDatosProgramas, CreaMuestraYRestaura)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    QWidget* primero = Llamar("");
    ASSERT_NE(primero, nullptr);
    EXPECT_EQ(Hijos(), QStringList{"fCCOMPEDI"});
    EXPECT_TRUE(TModuloDatos::FormActivado("fCCOMPEDI"));
    EXPECT_FALSE(TModuloDatos::FormActivado("fcCOMPEDI"));

    EXPECT_EQ(Llamar(""), primero); // shown again, not a second one
    area->subWindowList().first()->showMinimized();
    EXPECT_EQ(Llamar(""), primero); // restored
    EXPECT_FALSE(area->subWindowList().first()->isMinimized());
    EXPECT_EQ(Hijos().size(), 1);

    // "Create" makes a second instance and closes the first.
    QWidget* segundo = Llamar("Create");
    ASSERT_NE(segundo, nullptr);
    EXPECT_NE(segundo, primero);
    EXPECT_EQ(Hijos(), QStringList{"fCCOMPEDI_1"});
    EXPECT_EQ(Acciones(),
              (QStringList{"Create fCCOMPEDI", "Show fCCOMPEDI", "Restore fCCOMPEDI", "Create fCCOMPEDI_1"}));
}

TEST_F(ModuloDatosProgramas, LaUltimaInstanciaYLasEtiquetas)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    QWidget* a = nullptr;
    QWidget* b = nullptr;
    modulo->LlamarPrograma("TfCCOMPEDI", a, "fCCOMPEDI", "Tag1");
    EXPECT_EQ(a->property("Tag").toInt(), 1);
    // "Tag2" does not take the instance of Tag 1: a second one, with Tag 2.
    modulo->LlamarPrograma("TfCCOMPEDI", b, "fCCOMPEDI", "Tag2");
    ASSERT_NE(b, a);
    EXPECT_EQ(b->property("Tag").toInt(), 2);
    EXPECT_EQ(Hijos(), (QStringList{"fCCOMPEDI", "fCCOMPEDI_1"}));
    // Without a tag word the last child that matches is taken.
    EXPECT_EQ(Llamar(""), b);
    EXPECT_EQ(Llamar("Tag1"), a);
    // A tag word other than Tag1/Tag2 matches nothing open.
    EXPECT_NE(Llamar("TagX"), nullptr);
    EXPECT_EQ(Hijos().size(), 3);
}

// A new window opens wholly inside the visible area, shrunk to it when its
// form is larger; while the active window is maximized it opens maximized,
// and the one left keeps that state when it is active again.
TEST_F(ModuloDatosProgramas, LaVentanaNuevaQuedaDentroDelArea)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    ventana.resize(800, 600);
    QCoreApplication::processEvents();
    const QSize visible = area->viewport()->size();
    const struct {
        const char* Clase;
        QSize Disenio;
        QPoint Lugar; // (-1, -1): the form sets none
    } casos[] = {
        {"TfGRANDE", QSize(1500, 1100), QPoint(-1, -1)},
        {"TfABAJO", QSize(300, 200), QPoint(700, 550)},
        {"TfSUELTO", QSize(300, 200), QPoint(-1, -1)},
    };
    for (const auto& c : casos) {
        TModuloDatos::RegistrarClaseFormulario(c.Clase, [c] {
            auto* w = new QWidget;
            w->resize(c.Disenio);
            if (c.Lugar.x() >= 0)
                w->move(c.Lugar);
            return w;
        });
        QWidget* form = nullptr;
        modulo->LlamarPrograma(c.Clase, form, QString::fromLatin1(c.Clase).mid(1), "");
        TModuloDatos::RegistrarClaseFormulario(c.Clase, nullptr);
        ASSERT_NE(form, nullptr) << c.Clase;
        const QMdiSubWindow* sub = area->activeSubWindow();
        ASSERT_TRUE(sub && sub->widget() == form) << c.Clase;
        EXPECT_TRUE(QRect(QPoint(0, 0), visible).contains(sub->geometry())) << c.Clase;
        EXPECT_FALSE(sub->isMaximized()) << c.Clase;
        if (c.Disenio.width() < visible.width())
            EXPECT_EQ(form->size(), c.Disenio) << c.Clase;
    }
    QMdiSubWindow* primera = area->subWindowList().first();
    primera->showMaximized();
    area->setActiveSubWindow(primera);
    QWidget* nuevo = Llamar("");
    ASSERT_NE(nuevo, nullptr);
    QMdiSubWindow* nueva = area->activeSubWindow();
    ASSERT_EQ(nueva->widget(), nuevo);
    EXPECT_TRUE(nueva->isMaximized());
    EXPECT_EQ(nueva->geometry(), QRect(QPoint(0, 0), visible));
    area->setActiveSubWindow(primera);
    EXPECT_TRUE(primera->isMaximized());
    EXPECT_EQ(primera->geometry(), QRect(QPoint(0, 0), visible));
}

TEST_F(ModuloDatosProgramas, ClaseNoRegistradaYCerrarForm)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    QWidget* form = nullptr;
    Mensajes().PresetAnswers({});
    modulo->LlamarPrograma("TfNOEXISTE", form, "fNOEXISTE", "");
    EXPECT_EQ(form, nullptr);
    EXPECT_TRUE(Hijos().isEmpty());
    EXPECT_TRUE(Acciones().isEmpty());

    QWidget suelto;
    suelto.setObjectName("fCCOMPEDI");
    EXPECT_EQ(modulo->CerrarForm(&suelto, "Delay=0"), ""); // not an open child: nothing
    QWidget* abierto = Llamar("");
    EXPECT_EQ(modulo->CerrarForm(abierto, "Delay=0,Otro"), "");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(Hijos().isEmpty());
}

TEST_F(ModuloDatosProgramas, TituloDeMenu)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    QMenuBar barra;
    QMenu* compras = barra.addMenu("&Compras");
    QAction* pedidos = compras->addAction("&Pedidos");
    QMenu* listados = compras->addMenu("Listados");
    QAction* ventas = listados->addAction("Ventas");
    QMenu* informes = listados->addMenu("Resumen > Informes");
    informes->menuAction()->setProperty("Tag", 101);
    QAction* mensual = informes->addAction("Mensual");
    QMenu* oculto = listados->addMenu("Oculto");
    oculto->menuAction()->setProperty("Tag", 102);
    QAction* anual = oculto->addAction("Anual");

    EXPECT_EQ(TModuloDatos::ExtraerCaptiondeArbol(compras->menuAction()), "&Compras");
    EXPECT_EQ(TModuloDatos::ExtraerCaptiondeArbol(pedidos), "&Pedidos");
    EXPECT_EQ(TModuloDatos::ExtraerCaptiondeArbol(ventas), "Listados Ventas");
    EXPECT_EQ(TModuloDatos::ExtraerCaptiondeArbol(mensual), "Listados Informes Mensual (Resumen)");
    EXPECT_EQ(TModuloDatos::ExtraerCaptiondeArbol(anual), "Listados Anual");
    EXPECT_EQ(TModuloDatos::ExtraerCaptiondeArbol(&barra), "");
}

TEST_F(ModuloDatosProgramas, PurgaDelHistorialDeAccesos)
{
    FW_REQUIRE_ENGINE_OR_SKIP();
    Crear("REGACCES", "EMPRESA01");
    const QDate hoy = QDate::currentDate();
    int id = 0;
    for (int dias : {0, 13, 14, 15, 40})
        Ejecutar("INSERT INTO EMPRESA01.REGACCES (IdRegistro, NombreTabla, Fecha) VALUES (?, 'CLIENTE', ?)",
                 {++id, QDateTime(hoy.addDays(-dias), QTime(10, 0))});
    auto filas = [&] { return Empresa().Scalar("SELECT COUNT(*) FROM EMPRESA01.REGACCES").toInt(); };
    for (const char* horizonte : {"0", "dos"}) {
        INI(QString("RegistroAccesoHorizonte=") + horizonte + "\r\n");
        modulo->LimpiarHistorialRegistroAccesos();
        EXPECT_EQ(filas(), 5) << horizonte;
    }
    INI("RegistroAccesoHorizonte=2\r\n");
    modulo->LimpiarHistorialRegistroAccesos();
    EXPECT_EQ(filas(), 3); // 15 and 40 days old go; 14 days ago at 10:00 stays
}
