// The main window: creation, the start-up sequence of its first show, the
// activation work, the company, and the launching of programs.
#include "common/startup/TfMANTMENU.h"

#include "common/services/Aspecto.h"
#include "common/services/TfGENEINIC.h"
#include "common/startup/AperturaConexion.h"
#include "common/startup/ConfiguracionAplicacion.h"
#include "common/startup/SeleccionEmpresa.h"
#include "data/ContextoDatos.h"
#include "data/DatosInicialesEmpresa.h"
#include "data/ImpresosIniciales.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TModuloDatosModulo.h"
#include "data/TZRBDatabase.h"
#include "data/TZRBQuery.h"
#include "helpers/Mensajes.h"
#include "helpers/Textos.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/widgets/ManejoExcepciones.h"
#include "platform/widgets/MessageService.h"
#include "platform/widgets/TForm.h"
#include "platform/widgets/VentanaMdi.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <exception>

namespace fw::ventanaMenu {

const QString kTituloMenu = QStringLiteral("Mantenimiento de Equipos");

// The mark of a window whose going the tab bar already watches.
constexpr const char* kPestanaVigilada = "PestanaVigilada";

TfGENEINIC* ServiciosComunesMenu()
{
    return qApp ? qApp->findChild<TfGENEINIC*>(QStringLiteral("fGENEINIC"), Qt::FindDirectChildrenOnly) : nullptr;
}

QString SinAmpersandVentana(QString Texto)
{
    return Texto.remove(QLatin1Char('&'));
}

// The application-wide hook of the common services (keys of the whole
// program, the user's activity, released forms), installed by the window
// for its whole life. The common-services object comes after the window;
// until it exists the hook lets everything pass.
class TGanchoAplicacionMenu : public QObject {
public:
    explicit TGanchoAplicacionMenu(QObject* Padre) : QObject(Padre) { }

protected:
    bool eventFilter(QObject* Objeto, QEvent* Evento) override
    {
        if (!fServicios)
            fServicios = ServiciosComunesMenu();
        return fServicios && fServicios->ApplicationOnMessage(Objeto, Evento);
    }

private:
    QPointer<TfGENEINIC> fServicios;
};

// The first line of the companies text as a code; 0 when it is not a number.
int PrimeraEmpresa(const QString& Empresas)
{
    bool ok = false;
    const int codigo = Empresas.section(QLatin1Char('\r'), 0, 0).section(QLatin1Char('\n'), 0, 0).trimmed().toInt(&ok);
    return ok ? codigo : 0;
}

} // namespace fw::ventanaMenu

using namespace fw::ventanaMenu;

TfMANTMENU::TfMANTMENU(QWidget* Parent) : QMainWindow(Parent)
{
    setObjectName(QStringLiteral("fMANTMENU"));
    setWindowTitle(kTituloMenu);
    setProperty("HelpContext", 1);
    resize(624, 441 + menuBar()->sizeHint().height());
    CrearComponentes();
    CrearMenu();
    fTituloForm = windowTitle();
    fActivarProgramasIniciales = true;
    // Merge groups of the window's menus: a child's menus go between
    // "&Aplicación" and the others (group 1) on one side and "&Ayuda" on
    // the other.
    for (QAction* menu : menuBar()->actions()) {
        const QString nombre = menu->objectName();
        menu->setProperty("GroupIndex", nombre == QLatin1String("Aplicacion") ? 0
                                        : nombre == QLatin1String("Ayuda1")   ? 9
                                                                              : 1);
    }
    // The main window repaints the form that becomes active (its grids
    // keep their colours while another window was in front) and shows its
    // menus.
    connect(fAreaMdi, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* Activa) {
        RefrescarFormActivo();
        ActualizarPestanas();
        FusionarMenusHijo(Activa);
    });
    if (qApp)
        qApp->installEventFilter(new TGanchoAplicacionMenu(this));
}

TfMANTMENU::~TfMANTMENU()
{
    // The area tells of the windows it loses while the window is half
    // gone: nothing of it may answer then.
    if (fAreaMdi)
        disconnect(fAreaMdi, nullptr, this, nullptr);
    // Nor may the merged menus of a child window that goes with it be
    // handed back to a window whose members are already gone.
    disconnect(fConexionFusion);
}

void TfMANTMENU::CrearComponentes()
{
    fAreaMdi = new QMdiArea(this);
    fAreaMdi->setObjectName(QStringLiteral("AreaMdi"));
    fAreaMdi->setBackground(QColor(Qt::gray));
    setCentralWidget(fAreaMdi);

    // The tab bar of the open windows, in the tabbed interface modes.
    const QString modo = ConfiguracionAplicacion().ModalidadInterfazOperativa;
    if (modo == QLatin1String("Tabulada") || modo == QLatin1String("Auto")) {
        auto* barra = new QToolBar(this);
        barra->setObjectName(QStringLiteral("BarraPestanas"));
        barra->setMovable(false);
        barra->setFloatable(false);
        fPestanas = new QTabBar(barra);
        fPestanas->setObjectName(QStringLiteral("PestanasVentanas"));
        fPestanas->setDocumentMode(true);
        fPestanas->setExpanding(false);
        // The bar keeps the height of a tab while no window is open: the
        // first window opened is fitted to the area, which must not shrink
        // under it as its tab arrives (its bottom would be cut).
        fPestanas->addTab(QStringLiteral(" "));
        fPestanas->setMinimumHeight(fPestanas->sizeHint().height());
        fPestanas->removeTab(0);
        barra->addWidget(fPestanas);
        addToolBar(Qt::TopToolBarArea, barra);
        connect(fPestanas, &QTabBar::tabBarClicked, this, [this](int i) {
            const auto hijos = fAreaMdi->subWindowList();
            if (i >= 0 && i < hijos.size()) {
                hijos[i]->showNormal();
                fAreaMdi->setActiveSubWindow(hijos[i]);
            }
        });
    }

    QWidget* fondo = fAreaMdi->viewport();
    fIrAPaginaWeb = new QLabel(DireccionPaginaWeb(), fondo);
    fIrAPaginaWeb->setObjectName(QStringLiteral("IrAPaginaWeb"));
    fIrAPaginaWeb->setAlignment(Qt::AlignCenter);
    fIrAPaginaWeb->setCursor(Qt::PointingHandCursor);
    fIrAPaginaWeb->setAttribute(Qt::WA_TranslucentBackground);
    QFont fuente(QStringLiteral("Courier New"));
    fuente.setBold(true);
    fuente.setPixelSize(19);
    fIrAPaginaWeb->setFont(fuente);
    fIrAPaginaWeb->setStyleSheet(QStringLiteral("color: rgb(255,198,140); background: transparent;"));
    fIrAPaginaWeb->installEventFilter(this);
    fIrAPaginaWeb->hide();

    fImagenZRB = new QLabel(fondo);
    fImagenZRB->setObjectName(QStringLiteral("ImagenZRB"));
    fImagenZRB->resize(156, 76);
    fImagenZRB->installEventFilter(this);
    fImagenZRB->hide();

    fImagenLogotipo = new QLabel(fondo);
    fImagenLogotipo->setObjectName(QStringLiteral("ImagenLogotipo"));
    fImagenLogotipo->setGeometry(8, 8, 100, 75);
    fImagenLogotipo->setScaledContents(true);
    fImagenLogotipo->hide();
    fondo->installEventFilter(this);

    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
}

// ---- Programs ----

void TfMANTMENU::RegistrarFormulario(const QString& ClaseForm, TFabricaFormulario Fabrica)
{
    fFabricas.insert(ClaseForm, std::move(Fabrica));
}

QWidget* TfMANTMENU::LlamarProgramaMdi(const QString& ClaseForm, const QString& NombreForm)
{
    const auto fabrica = fFabricas.value(ClaseForm);
    return fw::ui::LlamarProgramaMdi(fAreaMdi, NombreForm, QString(), [&]() -> QWidget* {
        QWidget* form = fabrica ? fabrica() : nullptr;
        if (form)
            form->setObjectName(NombreForm);
        return form;
    });
}

QString TfMANTMENU::TextoOpcionNoDisponible(const QString& TituloPrograma)
{
    return QStringLiteral("La opción «") + TituloPrograma + QStringLiteral("» no está disponible todavía.");
}

bool TfMANTMENU::AccesoProgramaUsuario(const QString& TituloPrograma)
{
    if (const std::optional<bool> autorizado =
            PuertaPantallas().AccesoProgramaAutorizado(fCodigoUsuarioActivo, TituloPrograma, QString()))
        return *autorizado;
    return !ModuloDatos || ModuloDatos->AccesoProgramaAutorizado(fCodigoUsuarioActivo, TituloPrograma, QString());
}

QWidget* TfMANTMENU::AbrirFormulario(const QString& ClaseForm, const QString& NombreForm)
{
    if (const std::optional<QWidget*> form = PuertaPantallas().LlamarPrograma(ClaseForm, NombreForm))
        return *form;
    if (ModuloDatos && TModuloDatos::ClaseFormularioRegistrada(ClaseForm)) {
        QWidget* form = nullptr;
        ModuloDatos->LlamarPrograma(ClaseForm, form, NombreForm, QString());
        return form;
    }
    return LlamarProgramaMdi(ClaseForm, NombreForm);
}

void TfMANTMENU::AbrirProgramaMenu(const QString& ClaseForm, QAction* Item, const QString& NombreForm)
{
    const QString titulo = TModuloDatos::ExtraerCaptiondeArbol(Item);
    if (!AccesoProgramaUsuario(titulo))
        return;
    if (!AbrirFormulario(ClaseForm, NombreForm))
        MensajeInformacion(TextoOpcionNoDisponible(SinAmpersandVentana(titulo)));
    ActualizarPestanas();
}

void TfMANTMENU::ConfiguracionPersonalClick(QObject* Sender)
{
    if (!AccesoProgramaUsuario(QStringLiteral("Configuración Personal")))
        return;
    if (!AbrirFormulario(QStringLiteral("TfGENECUSR"), QStringLiteral("fGENECUSR")))
        MensajeInformacion(TextoOpcionNoDisponible(SinAmpersandVentana(TModuloDatos::ExtraerCaptiondeArbol(Sender))));
    ActualizarPestanas();
}

void TfMANTMENU::SalirAplicacion(QObject*)
{
    close();
}

void TfMANTMENU::IrAPaginaWebClick(QObject*)
{
    if (!fIrAPaginaWeb->isEnabled() || fIrAPaginaWeb->text().isEmpty())
        return;
    QDesktopServices::openUrl(QUrl(QStringLiteral("http://") + fIrAPaginaWeb->text()));
}

void TfMANTMENU::SetOpcionesMenu()
{
    // The side menu is rebuilt from the main menu in its own mode only;
    // the menu bar needs nothing.
    if (TfGENEINIC* inic = ServiciosComunesMenu())
        inic->RebuildMainMenu(menuBar());
}

// ---- Window events ----

void TfMANTMENU::showEvent(QShowEvent* Evento)
{
    QMainWindow::showEvent(Evento);
    // The start-up sequence runs once the message loop runs, as the first
    // thing it does: its prompts need the loop.
    if (fPrimeraMuestra && ArranqueAlMostrar) {
        fPrimeraMuestra = false;
        QMetaObject::invokeMethod(this, "FormShow", Qt::QueuedConnection, Q_ARG(QObject*, this));
    }
}

void TfMANTMENU::changeEvent(QEvent* Evento)
{
    QMainWindow::changeEvent(Evento);
    if (Evento->type() == QEvent::ActivationChange && isActiveWindow() && !fArranqueFallido)
        FormActivate(this);
}

bool TfMANTMENU::ConsultaCierreHijos()
{
    // The forms are asked without being closed, so that the closing steps
    // still see them; any other window closes now or says no.
    for (QMdiSubWindow* sub : fAreaMdi->subWindowList()) {
        if (sub->isHidden())
            continue; // closed, waiting to be freed
        if (auto* form = qobject_cast<fw::ui::TForm*>(sub->widget())) {
            bool puedeCerrar = true;
            form->FormCloseQuery(puedeCerrar);
            if (!puedeCerrar)
                return false;
        } else if (!sub->close()) {
            return false;
        }
    }
    return true;
}

void TfMANTMENU::closeEvent(QCloseEvent* Evento)
{
    // A child with unsaved work that its user keeps stops the close.
    if (!ConsultaCierreHijos()) {
        Evento->ignore();
        return;
    }
    if (TfGENEINIC* inic = ServiciosComunesMenu())
        inic->FormCloseMenu(this, this);
    // The children were asked already: they go without a second question.
    RetirarMenusHijo();
    for (QMdiSubWindow* sub : fAreaMdi->subWindowList()) {
        sub->hide();
        sub->deleteLater();
    }
    Evento->accept();
}

// ---- Menus of the active child ----

int TfMANTMENU::GrupoMenu(const QAction* Menu)
{
    return Menu ? Menu->property("GroupIndex").toInt() : 0;
}

void TfMANTMENU::RetirarMenusHijo()
{
    QMenuBar* barra = menuBar();
    for (const QPointer<QAction>& menu : std::as_const(fMenusFusionados))
        if (menu)
            barra->removeAction(menu);
    for (const QPointer<QAction>& menu : std::as_const(fMenusOcultos))
        if (menu)
            menu->setVisible(true);
    fMenusFusionados.clear();
    fMenusOcultos.clear();
    disconnect(fConexionFusion);
    fFormFusionado = nullptr;
}

void TfMANTMENU::FusionarMenusHijo(QMdiSubWindow* Activa)
{
    auto* form = Activa ? qobject_cast<fw::ui::TForm*>(Activa->widget()) : nullptr;
    if (form && form == fFormFusionado)
        return;
    RetirarMenusHijo();
    if (!form || !form->HasMainMenu())
        return;
    QMenuBar* barra = menuBar();
    const QList<QAction*> propios = barra->actions();
    for (QAction* menu : form->MainMenu()->actions()) {
        const int grupo = GrupoMenu(menu);
        for (QAction* propio : propios)
            if (GrupoMenu(propio) == grupo && propio->isVisible()) {
                propio->setVisible(false);
                fMenusOcultos << propio;
            }
        QAction* antes = nullptr;
        for (QAction* a : barra->actions())
            if (GrupoMenu(a) > grupo) {
                antes = a;
                break;
            }
        barra->insertAction(antes, menu);
        fMenusFusionados << menu;
    }
    fFormFusionado = form;
    // A form that goes while active takes its menus with it; the window's
    // own come back.
    fConexionFusion = connect(form, &QObject::destroyed, this, [this] { RetirarMenusHijo(); });
}

void TfMANTMENU::keyPressEvent(QKeyEvent* Evento)
{
    if (Evento->key() == Qt::Key_F1)
        IntercambiarAtajoAyuda();
    QMainWindow::keyPressEvent(Evento);
}

void TfMANTMENU::resizeEvent(QResizeEvent* Evento)
{
    QMainWindow::resizeEvent(Evento);
    ColocarIrAPaginaWeb();
}

bool TfMANTMENU::eventFilter(QObject* Objeto, QEvent* Evento)
{
    if (Evento->type() == QEvent::MouseButtonRelease) {
        if (Objeto == fIrAPaginaWeb) {
            IrAPaginaWebClick(fIrAPaginaWeb);
            return true;
        }
        if (Objeto == fImagenZRB && !fImagenZRB->property("URL").toString().isEmpty()) {
            QDesktopServices::openUrl(QUrl(fImagenZRB->property("URL").toString()));
            return true;
        }
    }
    if (Evento->type() == QEvent::Resize && Objeto == fAreaMdi->viewport())
        ColocarIrAPaginaWeb();
    return QMainWindow::eventFilter(Objeto, Evento);
}

void TfMANTMENU::ColocarIrAPaginaWeb()
{
    if (!fAreaMdi)
        return;
    const QSize cliente = fAreaMdi->viewport()->size();
    const int ancho = qMin(ScaleValue(500), cliente.width());
    fIrAPaginaWeb->setGeometry((cliente.width() - ancho) / 2,
                               cliente.height() - fIrAPaginaWeb->sizeHint().height() - 16, ancho,
                               fIrAPaginaWeb->sizeHint().height());
    fImagenZRB->move(cliente.width() - fImagenZRB->width() - 24, 24);
}

void TfMANTMENU::RefrescarFormActivo()
{
    if (QMdiSubWindow* activa = fAreaMdi->activeSubWindow())
        activa->update();
}

void TfMANTMENU::ActualizarPestanas()
{
    if (!fPestanas)
        return;
    const auto hijos = fAreaMdi->subWindowList();
    while (fPestanas->count() > hijos.size())
        fPestanas->removeTab(fPestanas->count() - 1);
    for (int i = 0; i < hijos.size(); ++i) {
        const QString titulo = hijos[i]->windowTitle().isEmpty() && hijos[i]->widget()
                                   ? hijos[i]->widget()->objectName()
                                   : hijos[i]->windowTitle();
        if (i < fPestanas->count())
            fPestanas->setTabText(i, titulo);
        else
            fPestanas->addTab(titulo);
        if (hijos[i] == fAreaMdi->activeSubWindow())
            fPestanas->setCurrentIndex(i);
    }
    // A window that goes takes its tab with it, once it is out of the list.
    // Each window is watched once: a connection to a lambda cannot be made
    // unique by Qt, so the window carries its mark.
    for (QMdiSubWindow* sub : hijos) {
        if (sub->property(kPestanaVigilada).toBool())
            continue;
        sub->setProperty(kPestanaVigilada, true);
        connect(sub, &QObject::destroyed, this,
                [this] { QTimer::singleShot(0, this, [this] { ActualizarPestanas(); }); });
    }
}

// ---- Start-up ----

void TfMANTMENU::TerminarArranque(const QString& Aviso)
{
    fArranqueFallido = true;
    MensajeAviso(Aviso);
    auto& mensajes = fw::ui::TMessageService::Instance();
    mensajes.TerminacionSolicitada = true;
    if (mensajes.TerminarAplicacion)
        mensajes.TerminarAplicacion();
    else
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

bool TfMANTMENU::CrearModulosDatos()
{
    // A refused creation (a first start without the administrator's
    // password) has shown its error, which ends the program.
    if (!ModuloDatos && !TModuloDatos::CrearModuloDatos(qApp)) {
        fArranqueFallido = true;
        return false;
    }
    if (fCodigoEmpresaActiva == 0)
        return true;
    TModuloDatosModulo::CrearModulosRegistrados(qApp);
    return true;
}

void TfMANTMENU::FormShow(QObject* Sender)
{
    setProperty("Tag", Sender ? 0 : 1);
    // The window gets the set-up every form gets (for the main window: the
    // AI assistant's entry and the visual aspect).
    if (TfGENEINIC* inic = ServiciosComunesMenu())
        inic->ConfigurarForm(this, QString());
    if (Sender) {
        // The idle end watches the whole run.
        if (TfGENEINIC* inic = ServiciosComunesMenu())
            inic->IniciarSupervisionInactividad();
        if (!CrearModulosDatos())
            return;
        // The log-in: without one (no central data module, no answer from
        // the door upward) the window starts with no user and no company.
        std::optional<bool> dentro = PuertaPantallas().AccesoAutorizado(fCodigoUsuarioActivo);
        if (!dentro && ModuloDatos)
            dentro = ModuloDatos->AccesoAutorizado(fCodigoUsuarioActivo);
        if (dentro) {
            if (!*dentro) {
                TerminarArranque(QStringLiteral("No ha sido posible iniciar la aplicación (2). "
                                                "Póngase en contacto con su distribuidor."));
                return;
            }
            if (TfGENEINIC* inic = ServiciosComunesMenu())
                inic->SetCodigoUsuarioActual(fCodigoUsuarioActivo);
            if (!AccesoProgramaUsuario(fTituloForm)) {
                TerminarArranque(QStringLiteral("No ha sido posible iniciar la aplicación (4). "
                                                "Póngase en contacto con su distribuidor."));
                return;
            }
            if (!AbrirTablaEmpresas()) {
                TerminarArranque(QStringLiteral("No ha sido posible crear la empresa."));
                return;
            }
            fCodigoEmpresaActiva = 0;
            const QString empresas = EmpresasDeUsuario();
            if (!empresas.isNull()) {
                fCodigoEmpresaActiva = PrimeraEmpresa(empresas);
                if (fCodigoEmpresaActiva != 0)
                    ActivarEmpresa();
            }
            if (fCodigoEmpresaActiva == 0) {
                TerminarArranque(QStringLiteral("¡Ud. no tiene acceso a ninguna empresa!"));
                return;
            }
            if (TfGENEINIC* inic = ServiciosComunesMenu())
                inic->AccesoMensajeriaInterna(QStringLiteral("Modo=Inicio"));
            // The user may ask for the database check at every start.
            if (TfGENEINIC* inic = ServiciosComunesMenu(); inic && ModuloDatos
                && !ConfiguracionAplicacion().DesactivarDiagnostico
                && ModuloDatos->LeerConfiguracionUsuario(fCodigoUsuarioActivo,
                                                         QStringLiteral("DiagnosticoBaseDatosActivado"),
                                                         QStringLiteral("NO"))
                       == QLatin1String("SI"))
                inic->DiagnosticoInstalacionOK(QStringLiteral("MotorBaseDatos"));
            // The server's superuser as the program's account puts the
            // server itself within reach of every user's statement.
            if (TContextoDatos* sc = ContextoDatos(); sc && sc->DatabaseGeneral() && ModuloDatos)
                AvisoCuentaSuperusuario(
                    sc->DatabaseGeneral()->Conexion(),
                    ModuloDatos->EsUsuarioAdministrador(fCodigoUsuarioActivo, QStringLiteral("Silencio")));
            if (ModuloDatos) {
                ModuloDatos->RegistrarAccesoAPrograma(this, QStringLiteral("Start,Show"));
                ModuloDatos->LimpiarHistorialRegistroAccesos();
            }
        }
    }
    SetFormDimensionStd(this, QStringLiteral("Fit"));
    if (QAction* a = ItemMenu(QStringLiteral("CambioEmpresa1")))
        a->setEnabled(true);
    if (QAction* a = ItemMenu(QStringLiteral("ConsultasSQL1")))
        a->setEnabled(true);
    ColocarIrAPaginaWeb();
    // The activation follows the show, also where no window manager
    // hands the focus over.
    if (Sender)
        activateWindow();
    // Last, so that the list of equipment due for calibration stands in
    // front of the window.
    AvisoEquiposACalibrar();
}

void TfMANTMENU::AvisoEquiposACalibrar()
{
    TModuloDatosModulo::AvisosInicioModulos();
}

bool TfMANTMENU::AbrirTablaEmpresas()
{
    TfGENEINIC* inic = ServiciosComunesMenu();
    if (!inic)
        return false;
    auto abrir = [inic] {
        try {
            TZRBQuery q;
            q.SetConnection(inic->DatabaseGeneral());
            q.SetSQLText(QStringLiteral("SELECT Codigo FROM EMPRESA ORDER BY Codigo LIMIT 1"));
            q.Open();
            return true;
        } catch (const std::exception&) {
            return false;
        }
    };
    if (abrir())
        return true;
    return inic->CreacionTablaOK(QStringLiteral("EMPRESA"), QStringLiteral("DatabaseGeneral"), QString(), 0) && abrir();
}

QString TfMANTMENU::EmpresasDeUsuario()
{
    if (const std::optional<QVariant> v = PuertaPantallas().EmpresasUsuario(fCodigoUsuarioActivo))
        return v->isNull() ? QString() : v->toString();
    TfGENEINIC* inic = ServiciosComunesMenu();
    if (!inic)
        return QString();
    try {
        TZRBQuery q;
        q.SetConnection(inic->DatabaseGeneral());
        q.SetSQLText(QStringLiteral("SELECT Empresas FROM USUARIO WHERE Codigo = ? ORDER BY Codigo LIMIT 1"));
        q.Params = {ModuloDatos ? ModuloDatos->GetCodigoUsuarioPerfil(fCodigoUsuarioActivo) : fCodigoUsuarioActivo};
        q.Open();
        if (q.Eof() || q.FieldByName(QStringLiteral("Empresas"))->IsNull())
            return QString();
        return q.FieldByName(QStringLiteral("Empresas"))->AsString();
    } catch (const std::exception&) {
        return QString();
    }
}

void TfMANTMENU::ActivarEmpresa()
{
    const std::optional<bool> respuesta =
        PuertaPantallas().AccesoEmpresaAutorizado(fCodigoUsuarioActivo, fCodigoEmpresaActiva);
    const bool autorizada =
        respuesta ? *respuesta
                  : !ModuloDatos || ModuloDatos->AccesoEmpresaAutorizado(fCodigoUsuarioActivo, fCodigoEmpresaActiva);
    if (!autorizada) {
        fCodigoEmpresaActiva = 0;
        return;
    }
    TfGENEINIC* inic = ServiciosComunesMenu();
    // The title is translated before the windows and data modules of the
    // previous company go: the translation needs the central data module.
    const QString titulo = ModuloDatos ? ModuloDatos->GetMsgIdioma(fTituloForm) : fTituloForm;
    QString abreviatura, nombre, logotipo;
    bool encontrada = false;
    if (inic) {
        try {
            TZRBQuery q;
            q.SetConnection(inic->DatabaseGeneral());
            q.SetSQLText(QStringLiteral(
                "SELECT Nombre, Abreviatura, Logotipo FROM EMPRESA WHERE Codigo = ? ORDER BY Codigo LIMIT 1"));
            q.Params = {fCodigoEmpresaActiva};
            q.Open();
            if (!q.Eof()) {
                encontrada = true;
                nombre = q.FieldByName(QStringLiteral("Nombre"))->AsString();
                abreviatura = q.FieldByName(QStringLiteral("Abreviatura"))->AsString();
                logotipo = q.FieldByName(QStringLiteral("Logotipo"))->AsString();
            }
        } catch (const std::exception& e) {
            fw::ui::MostrarExcepcion(e);
        }
    }
    // The company whose database "Database" is on: the one that stays in
    // force, code and connection together, when the change cannot be made.
    const int enVigor = inic ? inic->CodigoEmpresaActual() : fCodigoEmpresaActiva;
    // A code with no company behind it is not activated: the connection
    // would stay where it is while the window named another company.
    if (inic && !encontrada) {
        MensajeAviso(QStringLiteral("¡La empresa ") + QString::number(fCodigoEmpresaActiva)
                     + QStringLiteral(" no existe!"));
        fCodigoEmpresaActiva = enVigor;
        return;
    }
    // The company's windows close and the data modules go; they are made
    // again on the new company's connection. A window that refuses to
    // close (its user kept unsaved work) stops the change.
    if (!CierraFormsAplicacion()) {
        fCodigoEmpresaActiva = enVigor;
        return;
    }
    bool activada = true;
    if (inic) {
        try {
            inic->ActivarBaseDatosEmpresa(fCodigoEmpresaActiva);
        } catch (const std::exception& e) {
            // The common services have put "Database" back on the previous
            // company's database; the code goes back with it.
            activada = false;
            fCodigoEmpresaActiva = enVigor;
            MensajeAviso(QStringLiteral("¡No ha sido posible activar la empresa!. Motivo: ")
                         + QString::fromUtf8(e.what()));
        }
    }
    // A company new to the program gets its starting data (currency, VAT
    // types, countries) and its print templates before any window of it
    // opens: its first note is valued and every listing prints from the
    // first start.
    if (inic && activada && fCodigoEmpresaActiva > 0) {
        CreacionDatosInicialesEmpresaOK(inic->Contexto());
        CreacionImpresosEmpresaOK(inic->Contexto());
    }
    if (activada && encontrada) {
        fNombreEmpresaActiva = nombre;
        fLogotipoEmpresaActiva = logotipo;
        setWindowTitle(NombreProducto + QStringLiteral(" - ") + abreviatura + QStringLiteral(": ") + titulo);
    } else if (activada) {
        setWindowTitle(NombreProducto + QStringLiteral(" - ") + titulo);
    }
    CrearModulosDatos();
    // The user's own menu entries (queries, reports) of the new company.
    if (inic && activada)
        inic->PersonalizarMenuUsuario(fCodigoUsuarioActivo, fTituloForm, menuBar());
}

bool TfMANTMENU::CierraFormsAplicacion()
{
    if (TfGENEINIC* inic = ServiciosComunesMenu()) {
        const bool cerrados = inic->CierraFormsAplicacion();
        ActualizarPestanas();
        return cerrados;
    }
    QList<QPointer<QMdiSubWindow>> hijos;
    for (QMdiSubWindow* sub : fAreaMdi->subWindowList())
        hijos << sub;
    fAreaMdi->closeAllSubWindows();
    // A window that accepted its close is hidden (and out of the area's
    // list); it is freed now, not on the next pass of the loop, before the
    // connection its data sets stand on is re-pointed.
    bool todas = true;
    for (const QPointer<QMdiSubWindow>& sub : hijos) {
        if (!sub)
            continue;
        if (sub->isHidden())
            delete sub.data();
        else
            todas = false;
    }
    if (!todas)
        return false;
    ActualizarPestanas();
    delete ModuloDatos;
    return true;
}

void TfMANTMENU::SeleccionarEmpresa()
{
    QString empresas = EmpresasDeUsuario();
    if (empresas.endsWith(QLatin1String("\r\n")))
        empresas.chop(2);
    // The user's list is stored text: only whole numbers reach the filter.
    QStringList codigos;
    for (const QString& linea : empresas.split(QLatin1String("\r\n"))) {
        bool ok = false;
        const int codigo = linea.trimmed().toInt(&ok);
        if (ok)
            codigos << QString::number(codigo);
    }
    if (codigos.isEmpty())
        return;
    const QString filtro = QStringLiteral("Codigo IN (") + codigos.join(QLatin1String(", ")) + u')';
    TfGENEINIC* inic = ServiciosComunesMenu();
    QVariant elegida;
    if (const std::optional<QVariant> buscada = PuertaPantallas().BuscarEmpresa(filtro))
        elegida = *buscada;
    else if (HayServiciosBusqueda()) {
        const std::optional<QStringList> fila =
            ServiciosBusqueda().BuscarEnTabla(QStringLiteral("EMPRESA"), 0, filtro, QString());
        if (fila && !fila->isEmpty())
            elegida = fila->first();
    } else
        elegida = ElegirEmpresa(filtro, inic ? inic->DatabaseGeneral() : nullptr);
    if (!elegida.isNull())
        fCodigoEmpresaActiva = elegida.toInt();
}

void TfMANTMENU::CambioEmpresa1Click(QObject*)
{
    const int anterior = fCodigoEmpresaActiva;
    SeleccionarEmpresa();
    if (fCodigoEmpresaActiva == anterior)
        return;
    ActivarEmpresa();
    // The change could not be made: the previous company stays, as it was.
    if (fCodigoEmpresaActiva == anterior)
        return;
    if (fCodigoEmpresaActiva != 0) {
        fActivarProgramasIniciales = true;
        fMainFormActivated = false;
        FormActivate(nullptr);
        return;
    }
    MensajeAviso(QStringLiteral("¡Ud. no tiene acceso a esta empresa!"));
    fCodigoEmpresaActiva = anterior;
}

// ---- Activation ----

void TfMANTMENU::FormActivate(QObject*)
{
    update();
    if (!fFondoAsignado) {
        fFondoAsignado = true;
        AsignarBackgroundTema(this);
        ColocarIrAPaginaWeb();
    }
    // The user's start programs, in the menu's order.
    if (fActivarProgramasIniciales && ModuloDatos && !fCodigoUsuarioActivo.isEmpty()) {
        for (QAction* item : findChildren<QAction*>()) {
            if (item->isSeparator() || item->menu()
                || (item->property("ClaseForm").isNull() && item->property("Manejador").isNull()))
                continue;
            if (ModuloDatos->EsProgramaDeActivacionInicial(fCodigoUsuarioActivo,
                                                           TModuloDatos::ExtraerCaptiondeArbol(item)))
                EjecutarItemMenu(item);
        }
    }
    fActivarProgramasIniciales = false;
    fIrAPaginaWeb->show();
    fIrAPaginaWeb->lower();
    QPixmap logo;
    const bool mostrarLogo =
        ConfiguracionAplicacion().VisualizarLogoEmpresaEnMenu && LoadFromFile(logo, fLogotipoEmpresaActiva);
    if (mostrarLogo)
        fImagenLogotipo->setPixmap(logo);
    fImagenLogotipo->setVisible(mostrarLogo);
    MainFormActivateStandard();
}

void TfMANTMENU::AvisoNuevoTema()
{
    const auto& c = ConfiguracionAplicacion();
    if (c.ArchivoINI.isEmpty())
        return;
    const QString seccion = QStringLiteral("Configuración ") + GetUsuarioWindows();
    QString version = EtiquetaVersion;
    version.replace(QLatin1Char('.'), QLatin1Char('_')).replace(QLatin1Char(' '), QLatin1Char('_'));
    const QString clave = QStringLiteral("Notificaciones_v") + version;
    const QString avisos = TModuloDatos::LeerValorArchivoINI(c.ArchivoINI, seccion, clave, QString());
    if ((u',' + avisos + u',').contains(QLatin1String(",Tema,")))
        return;
    QString tema;
    SepararPalabras(c.AspectoAplicacion, tema);
    MensajeInformacion(NombreProducto + QStringLiteral(" tiene ahora un nuevo aspecto (tema ") + tema
                       + QStringLiteral("). ")
                       + QStringLiteral("Si desea volver al formato anterior, o escoger uno nuevo, puede cambiarlo ")
                       + QStringLiteral("en su Configuración Personal (dentro del menú Aplicación)."));
    try {
        TModuloDatos::GrabarValorArchivoINI(c.ArchivoINI, seccion, clave, avisos + QStringLiteral("Tema,"));
        TModuloDatos::GrabarValorArchivoINI(c.ArchivoINI, seccion, QStringLiteral("AspectoAplicacion"),
                                            c.AspectoAplicacion);
    } catch (const std::exception&) {
        // A file that cannot be written shows the notice again next time.
        fw::dataset::FalloTolerado("notice INI key not written: the notice shows again next time");
    }
}

// What runs at the first activation (RegistrarPrimeraActivacion).
static std::function<void()>& PrimeraActivacionMenu()
{
    static std::function<void()> accion;
    return accion;
}

void TfMANTMENU::MainFormActivateStandard()
{
    AvisoNuevoTema();
    if (fMainFormActivated)
        return;
    TfGENEINIC* inic = ServiciosComunesMenu();
    if (inic && ConfiguracionAplicacion().ModalidadInterfazOperativa == QLatin1String("Lateral"))
        inic->CreacionMenuLateral(this);
    // The dashboard's menu is built once a run, at the first activation.
    if (inic && !findChild<QMenu*>(QStringLiteral("MiDashboard")))
        inic->AbrirMiDashboard(this, true);
    // The menu bar is the window's in every mode but the side menu.
    // The side-menu mode hides the bar only once a side menu stands in
    // its place: a window without either would leave the user no menu.
    const bool lateral = ConfiguracionAplicacion().ModalidadInterfazOperativa == QLatin1String("Lateral")
                         && findChild<QWidget*>(QStringLiteral("PanelGroupBarMenu")) != nullptr;
    menuBar()->setVisible(!lateral);
    SetOpcionesMenu();
    fMainFormActivated = true;
    if (const auto& accion = PrimeraActivacionMenu())
        accion();
}

void TfMANTMENU::RegistrarPrimeraActivacion(std::function<void()> Accion)
{
    PrimeraActivacionMenu() = std::move(Accion);
}
