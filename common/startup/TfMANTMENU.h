#pragma once
// The main window "fMANTMENU": the MDI frame every module form opens in,
// with the program's menu tree. Its first show runs the start-up sequence
// (central data module, log-in, company, data modules), its first
// activation the first-activation work, and "&Cambio Empresa" switches the
// active company.
//
// Split by concern:
//   TfMANTMENU.cpp        creation, show, activation, company, programs
//   TfMANTMENU_Menu.cpp   the menu tree (one table) and its handlers
//
// What the central data module owns (the log-in, the rights, the launcher
// of forms by class name) may be answered by the door upward first, so
// that tests and other programs put their own in its place.
#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTabBar;

class TfMANTMENU : public QMainWindow {
    Q_OBJECT
public:
    explicit TfMANTMENU(QWidget* Parent = nullptr);
    ~TfMANTMENU() override;

    // ---- The log-in, the rights and the launcher ----
    // The window asks the door upward first (IPuertaPantallas:
    // AccesoAutorizado, AccesoProgramaAutorizado, LlamarPrograma,
    // AccesoEmpresaAutorizado, EmpresasUsuario, BuscarEmpresa); where it
    // answers nothing, as it does by default, the window goes to the
    // central data module (ModuloDatos) when there is one, else to its own
    // plain behaviour: no log-in (no user, no company), every right
    // granted, LlamarProgramaMdi, the profile's GENERAL.USUARIO row and the
    // search services' or its own company search (ElegirEmpresa).

    // Whether the first show runs the start-up sequence (a window built
    // only to be looked at, as in tests, does not).
    bool ArranqueAlMostrar = true;

    // ---- Programs ----

    // The window's own launcher, for forms that are not registered with
    // the central data module (and for a window without one): the classes
    // it can create, by class name.
    using TFabricaFormulario = std::function<QWidget*()>;
    void RegistrarFormulario(const QString& ClaseForm, TFabricaFormulario Fabrica);
    // The window's own launcher, through the launcher's one window step
    // (fw::ui::LlamarProgramaMdi): an open MDI child whose name up to its
    // first "_" is NombreForm is shown normal (from minimised or maximised)
    // and activated; otherwise a registered class is created as a child
    // named NombreForm. nullptr for a class with no registered form.
    QWidget* LlamarProgramaMdi(const QString& ClaseForm, const QString& NombreForm);
    // The body of every program item: the right check by the item's
    // caption path, then the launcher. An item whose form does not exist
    // yet tells the user and opens nothing.
    void AbrirProgramaMenu(const QString& ClaseForm, QAction* Item, const QString& NombreForm);
    // The message of an item with no form yet.
    static QString TextoOpcionNoDisponible(const QString& TituloPrograma);

    // ---- The window ----

    QMdiArea* AreaMdi() const { return fAreaMdi; }
    // The menu item or submenu of that component name (nullptr if none).
    QAction* ItemMenu(const QString& Nombre) const;
    // The merge group of a top-level menu (its menu action's property
    // "GroupIndex"; 0 when it has none). The window's own: "&Aplicación"
    // 0, "&Ayuda" 9, the others 1, so that a child's menus of group 2 to 8
    // stand between them.
    static int GrupoMenu(const QAction* Menu);
    QString TituloForm() const { return fTituloForm; }
    QString CodigoUsuarioActivo() const { return fCodigoUsuarioActivo; }
    int CodigoEmpresaActiva() const { return fCodigoEmpresaActiva; }
    QString NombreEmpresaActiva() const { return fNombreEmpresaActiva; }
    QString LogotipoEmpresaActiva() const { return fLogotipoEmpresaActiva; }
    bool MainFormActivated() const { return fMainFormActivated; }
    // What a module starts once a run, at the window's first activation
    // (the AI module's warm-up), installed from app/; nullptr for nothing.
    static void RegistrarPrimeraActivacion(std::function<void()> Accion);
    // Whether the start-up sequence ended the program.
    bool ArranqueFallido() const { return fArranqueFallido; }

    // ---- Events and handlers (called by name) ----

    // The start-up sequence; Sender null runs only the sizing steps and
    // the calibration notice.
    Q_INVOKABLE void FormShow(QObject* Sender);
    Q_INVOKABLE void FormActivate(QObject* Sender);
    Q_INVOKABLE void SetOpcionesMenu();
    Q_INVOKABLE void SalirAplicacion(QObject* Sender);
    Q_INVOKABLE void CambioEmpresa1Click(QObject* Sender);
    Q_INVOKABLE void IrAPaginaWebClick(QObject* Sender);
    Q_INVOKABLE void ConfiguracionPersonalClick(QObject* Sender);
    Q_INVOKABLE void OrganizarIconos1Click(QObject* Sender);
    Q_INVOKABLE void AplicacionesEspeciales1Click(QObject* Sender);
    Q_INVOKABLE void AccesoSoporteRemotoClick(QObject* Sender);
    Q_INVOKABLE void EnvioEMailASoporteClick(QObject* Sender);
    Q_INVOKABLE void LoNuevoDeMenuClick(QObject* Sender);
    Q_INVOKABLE void AcercadeMenuClick(QObject* Sender);
    Q_INVOKABLE void IndicedeAyudaClick(QObject* Sender);
    Q_INVOKABLE void AyudadeMenuClick(QObject* Sender);
    Q_INVOKABLE void AyudadeClick(QObject* Sender);
    // On opening "&Ayuda": captions and the F1 shortcut.
    Q_INVOKABLE void Ayuda1Click(QObject* Sender);
    // On opening "&Ventana": the list of open windows.
    Q_INVOKABLE void OnClickWindowMenu(QObject* Sender);
    Q_INVOKABLE void OnClickWindowMenuSubItem(QObject* Sender);

    // The folder of the help pages (HTML, one per help number) and the
    // support addresses; settings of the installation.
    static QString DireccionPaginaWeb();
    static QString DireccionSoporteRemoto();
    static QString CorreoSoporte();

protected:
    void showEvent(QShowEvent* Evento) override;
    void changeEvent(QEvent* Evento) override;
    void closeEvent(QCloseEvent* Evento) override;
    void keyPressEvent(QKeyEvent* Evento) override;
    void resizeEvent(QResizeEvent* Evento) override;
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;

private:
    void CrearComponentes();
    void CrearMenu(); // TfMANTMENU_Menu.cpp
    void EjecutarItemMenu(QAction* Item); // TfMANTMENU_Menu.cpp
    void IntercambiarAtajoAyuda(); // TfMANTMENU_Menu.cpp
    void AbrirAyuda(const QString& NumeroAyuda);
    void ColocarIrAPaginaWeb();
    void RefrescarFormActivo();
    void ActualizarPestanas();
    // The central data module, then (once a company is active) the data
    // modules the program's modules registered, in registration order
    // (TModuloDatosModulo::RegistrarCreacion).
    bool CrearModulosDatos();
    bool AccesoProgramaUsuario(const QString& TituloPrograma);
    QWidget* AbrirFormulario(const QString& ClaseForm, const QString& NombreForm);
    bool AbrirTablaEmpresas();
    void ActivarEmpresa();
    // Closes the company's MDI children and frees the data modules; false
    // (nothing freed past it) when a child refuses to close.
    bool CierraFormsAplicacion();
    // The menus of the active child form's "MainMenu1" shown in the
    // window's menu bar while it is active: each after the window's menus
    // of lower group, the window's menus of its own group hidden meanwhile.
    void FusionarMenusHijo(QMdiSubWindow* Activa);
    void RetirarMenusHijo();
    // The close query of the children: false when one refuses.
    bool ConsultaCierreHijos();
    void SeleccionarEmpresa();
    void MainFormActivateStandard();
    void AvisoNuevoTema();
    // The last step of every show: the start notice of every module data
    // module alive (the quality one lists the equipment due for
    // calibration when its parameters ask for it).
    void AvisoEquiposACalibrar();
    void TerminarArranque(const QString& Aviso);
    QString EmpresasDeUsuario();

    QMdiArea* fAreaMdi = nullptr;
    QTabBar* fPestanas = nullptr;
    QLabel* fIrAPaginaWeb = nullptr;
    QLabel* fImagenZRB = nullptr;
    QLabel* fImagenLogotipo = nullptr;
    QHash<QString, TFabricaFormulario> fFabricas;
    QList<QPointer<QAction>> fMenusFusionados;
    QList<QPointer<QAction>> fMenusOcultos;
    QPointer<QWidget> fFormFusionado;
    QMetaObject::Connection fConexionFusion;

    QString fTituloForm;
    bool fActivarProgramasIniciales = true;
    bool fPrimeraMuestra = true;
    bool fFondoAsignado = false;
    bool fMainFormActivated = false;
    bool fArranqueFallido = false;
    QString fCodigoUsuarioActivo;
    int fCodigoEmpresaActiva = 0;
    QString fNombreEmpresaActiva;
    QString fLogotipoEmpresaActiva = QStringLiteral("LOGO.BMP");
};
