// The assistant's window "Consultar a la IA" (TfGENECIAG.h).
#include "ai/TfGENECIAG.h"

#include "ai/ConfiguracionIA.h"
#include "ai/DictadoVoz.h"
#include "ai/HiloPreguntaIA.h"
#include "ai/TOpenAIClient.h"
#include "ai/TextoSQLIA.h"
#include "common/services/Aspecto.h"
#include "common/services/TfGENEINIC.h"
#include "common/startup/ConfiguracionAplicacion.h"
#include "data/ConfiguracionPrograma.h"
#include "data/ContextoDatos.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDatabase.h"
#include "helpers/Mensajes.h"
#include "platform/db/DbConnection.h"
#include "platform/extensiones/ExtensionWeb.h"
#include "platform/extensiones/Extensiones.h"
#include "platform/widgets/ManejoExcepciones.h"
#include "platform/widgets/TCursorEspera.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPrinter>
#include <QSaveFile>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

using namespace fw::ai;

namespace {

const QString kNoIniciada = QStringLiteral("La conversación no ha sido iniciada.");
// StartConversation compares its list of names with this text, ignoring case but not order. The
// same files in another order would be uploaded one by one instead of using the store already
// recorded.
const QString kArchivosNucleo = QStringLiteral("Database.txt;Forgkeys.txt;DBFuncs.txt");

// One function shared by every window of this class, made on first use and empty until
// SetResponder gives it a value.
TfGENECIAG::TResponder& ResponderCiag()
{
    static TfGENECIAG::TResponder r;
    return r;
}

// Shared in the same way. While it is empty, pbPDFClick shows the toolkit's own file dialog.
TfGENECIAG::TDialogoPdf& DialogoPdfCiag()
{
    static TfGENECIAG::TDialogoPdf d;
    return d;
}

QToolButton* Boton(QWidget* Padre, const char* Nombre, const QString& Texto, const QString& Pista)
{
    auto* b = new QToolButton(Padre);
    b->setObjectName(QLatin1String(Nombre));
    b->setText(Texto);
    b->setToolTip(Pista);
    b->setAutoRaise(true);
    return b;
}

QFrame* Bisel(QWidget* Padre)
{
    auto* f = new QFrame(Padre);
    f->setFrameShape(QFrame::VLine);
    f->setFrameShadow(QFrame::Sunken);
    return f;
}

// The SQL the model is asked to write: the engine the company runs on.
QString DialectoActivo()
{
    // If one link of the chain is missing (no data context, database or connection) the result is
    // empty, and StartConversation then leaves the client's default dialect as it is.
    if (TContextoDatos* c = ContextoDatos())
        if (TZRBDatabase* db = c->Database())
            if (fw::db::TDbConnection* cx = db->Conexion())
                return cx->Dialect().NombreMotor();
    return QString();
}

// Throws when the file cannot be opened, which stops the start of a conversation. The byte-order
// mark is removed so that it does not end up inside the page built from the template.
QString LeerUtf8(const QString& Archivo)
{
    QFile f(Archivo);
    if (!f.open(QIODevice::ReadOnly))
        throw EArchivoNoEncontrado(QStringLiteral("No se puede abrir el archivo %1: %2").arg(Archivo, f.errorString()));
    QByteArray b = f.readAll();
    if (b.startsWith("\xEF\xBB\xBF"))
        b.remove(0, 3);
    return QString::fromUtf8(b);
}

} // namespace

// Builds the controls, connects them and reads the settings. Uploading files and creating the web
// views wait for the first show, because FormShow depends on Params, which the caller can fill in
// between.
TfGENECIAG::TfGENECIAG(QWidget* Parent) : fw::ui::TForm(Parent)
{
    setObjectName(QStringLiteral("fGENECIAG"));
    setWindowTitle(QStringLiteral("Consultar a la IA"));
    resize(900, 640);

    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    PanelSuperior = new QWidget(this);
    PanelSuperior->setObjectName(QStringLiteral("PanelSuperior"));
    auto* barra = new QHBoxLayout(PanelSuperior);
    barra->setContentsMargins(4, 2, 4, 2);
    pbMenu = Boton(PanelSuperior, "pbMenu", QStringLiteral("☰"), QStringLiteral("Menú de Opciones"));
    pbMaximizar = Boton(PanelSuperior, "pbMaximizar", QStringLiteral("⤢"),
                        QStringLiteral("Ajustar el área visible a la pantalla"));
    pbNuevo = Boton(PanelSuperior, "pbNuevo", QStringLiteral("+"), QStringLiteral("Iniciar una nueva conversación"));
    pbPrimero = Boton(PanelSuperior, "pbPrimero", QStringLiteral("⏮"), QStringLiteral("Ir a la primera pregunta"));
    pbAnterior = Boton(PanelSuperior, "pbAnterior", QStringLiteral("◀"), QStringLiteral("Ir a la pregunta anterior"));
    pbSiguiente = Boton(PanelSuperior, "pbSiguiente", QStringLiteral("▶"), QStringLiteral("Ir a la pregunta siguiente"));
    pbUltimo = Boton(PanelSuperior, "pbUltimo", QStringLiteral("⏭"), QStringLiteral("Ir a la ultima pregunta"));
    pbSalir = Boton(PanelSuperior, "pbSalir", QStringLiteral("&Salir"), QStringLiteral("&Salir"));
    pbSalir->setToolButtonStyle(Qt::ToolButtonTextOnly);
    barra->addWidget(pbMenu);
    barra->addWidget(pbMaximizar);
    barra->addWidget(Bisel(PanelSuperior));
    barra->addWidget(pbNuevo);
    barra->addWidget(Bisel(PanelSuperior));
    for (QToolButton* b : {pbPrimero, pbAnterior, pbSiguiente, pbUltimo})
        barra->addWidget(b);
    barra->addStretch();
    barra->addWidget(pbSalir);
    raiz->addWidget(PanelSuperior);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    tsConversacion = new QWidget(PageControl1);
    tsConversacion->setObjectName(QStringLiteral("tsConversacion"));
    auto* conversacion = new QVBoxLayout(tsConversacion);
    conversacion->setContentsMargins(0, 0, 0, 0);
    Splitter1 = new QSplitter(Qt::Vertical, tsConversacion);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    auto* tira = new QWidget(Splitter1);
    tira->setObjectName(QStringLiteral("PanelPregunta"));
    auto* filaPregunta = new QHBoxLayout(tira);
    LabelPregunta = new QLabel(QStringLiteral("Pregunta a la IA"), tira);
    LabelPregunta->setObjectName(QStringLiteral("LabelPregunta"));
    edPrompt = new QLineEdit(tira);
    edPrompt->setObjectName(QStringLiteral("edPrompt"));
    pbMicro = Boton(tira, "pbMicro", QStringLiteral("🎤"), QStringLiteral("Dictar texto en la pregunta"));
    pbMicro->setCheckable(true);
    pbEnviar = Boton(tira, "pbEnviar", QStringLiteral("➤"), QStringLiteral("Enviar la pregunta a la IA"));
    filaPregunta->addWidget(LabelPregunta);
    filaPregunta->addWidget(edPrompt, 1);
    filaPregunta->addWidget(pbMicro);
    filaPregunta->addWidget(pbEnviar);
    EdgeBrowser = new QWidget(Splitter1);
    EdgeBrowser->setObjectName(QStringLiteral("EdgeBrowser"));
    // The container starts with an empty layout, to which CrearVistas adds the web view. Without
    // the web extension it stays blank and the rest of the window still works.
    new QVBoxLayout(EdgeBrowser);
    EdgeBrowser->layout()->setContentsMargins(0, 0, 0, 0);
    Splitter1->addWidget(tira);
    Splitter1->addWidget(EdgeBrowser);
    // Extra height goes to the page (index 1), while the question strip keeps its own.
    Splitter1->setStretchFactor(1, 1);
    conversacion->addWidget(Splitter1);
    tsInformacion = new QWidget(PageControl1);
    tsInformacion->setObjectName(QStringLiteral("tsInformacion"));
    auto* informacion = new QVBoxLayout(tsInformacion);
    informacion->setContentsMargins(0, 0, 0, 0);
    EdgeBrowserInformacion = new QWidget(tsInformacion);
    EdgeBrowserInformacion->setObjectName(QStringLiteral("EdgeBrowserInformacion"));
    new QVBoxLayout(EdgeBrowserInformacion);
    EdgeBrowserInformacion->layout()->setContentsMargins(0, 0, 0, 0);
    informacion->addWidget(EdgeBrowserInformacion);
    PageControl1->addTab(tsConversacion, QStringLiteral("Conversación"));
    PageControl1->addTab(tsInformacion, QStringLiteral("Información"));
    raiz->addWidget(PageControl1, 1);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    raiz->addWidget(StatusBar1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // Menu actions run inside EjecutarProtegido so that an exception from a handler is reported
    // there and does not escape through Qt's signal delivery.
    auto item = [this](const char* Nombre, const QString& Texto, void (TfGENECIAG::*Manejador)(QObject*)) {
        QAction* a = PopupMenu1->addAction(Texto);
        a->setObjectName(QLatin1String(Nombre));
        connect(a, &QAction::triggered, this, [this, a, Manejador] {
            fw::ui::EjecutarProtegido([&] { (this->*Manejador)(a); });
        });
    };
    item("Imprimir1", QStringLiteral("&Imprimir"), &TfGENECIAG::pbImprimirClick);
    PopupMenu1->addSeparator();
    item("GuardarPDF1", QStringLiteral("Guardar como &PDF"), &TfGENECIAG::pbPDFClick);
    PopupMenu1->addSeparator();
    item("EnviarEMail1", QStringLiteral("Enviar por &EMail"), &TfGENECIAG::pbEnviar2_EMailClick);

    // The handlers are given as text, so the compiler does not notice when one of these methods is
    // renamed; the name here has to be changed with it.
    ConectarBoton(pbMenu, QStringLiteral("pbMenuClick"));
    ConectarBoton(pbMaximizar, QStringLiteral("pbMaximizarClick"));
    ConectarBoton(pbNuevo, QStringLiteral("pbNuevoClick"));
    ConectarBoton(pbPrimero, QStringLiteral("pbPrimeroClick"));
    ConectarBoton(pbAnterior, QStringLiteral("pbAnteriorClick"));
    ConectarBoton(pbSiguiente, QStringLiteral("pbSiguienteClick"));
    ConectarBoton(pbUltimo, QStringLiteral("pbUltimoClick"));
    ConectarBoton(pbSalir, QStringLiteral("pbSalirClick"));
    ConectarBoton(pbMicro, QStringLiteral("pbMicroClick"));
    ConectarBoton(pbEnviar, QStringLiteral("pbEnviarClick"));

    // FormCreate.
    const TConfiguracionIA c = LeerConfiguracionIA();
    APIKey = c.Clave;
    LangModel = c.Modelo;
    // Just the path is worked out here. ShowPageThroughHost creates the folder the first time it
    // has a page to write.
    FSecureHostFolder = QDir(ConfiguracionPrograma().DirectorioTemporal()).filePath(QStringLiteral("TalvenERPWebView2"));
    if (TfGENEINIC* inic = TfGENEINIC::Instancia()) {
        inic->ConfigurarForm(this, QString());
        inic->SetInternacionalizacion(this);
    }
    // The window's own keys (FormKeyDown below) hand the rest to the
    // standard handler themselves.
    OnKeyDown = nullptr;
    OnKeyPress = nullptr;
    // The set-up by origin and the conversation's start, once, after the
    // common set-up of the first show; a start that fails is reported and
    // leaves the window without a client.
    OnShow = [comun = OnShow, primera = true](fw::ui::TForm& F) mutable {
        // The handler that was in OnShow before is kept in the lambda and still runs at each show,
        // ahead of this window's own set-up.
        if (comun)
            comun(F);
        // exchange returns the old flag and turns it off at once, so a FormShow that fails is not
        // repeated at the next show; pbNuevo can start the conversation again.
        if (!std::exchange(primera, false))
            return;
        fw::ui::EjecutarProtegido([&] { static_cast<TfGENECIAG&>(F).FormShow(&F); });
    };
}

TfGENECIAG::~TfGENECIAG()
{
    // The mailed PDFs go with the window that made them.
    for (const QString& f : std::as_const(fPdfsCorreo))
        QFile::remove(f);
}

void TfGENECIAG::SetResponder(TResponder Responder)
{
    ResponderCiag() = std::move(Responder);
}

const TfGENECIAG::TResponder& TfGENECIAG::Responder()
{
    return ResponderCiag();
}

void TfGENECIAG::SetDialogoPdf(TDialogoPdf Dialogo)
{
    DialogoPdfCiag() = std::move(Dialogo);
}

QString TfGENECIAG::Estado() const
{
    return StatusBar1->currentMessage();
}

void TfGENECIAG::SetEstado(const QString& Texto)
{
    if (Texto.isEmpty())
        StatusBar1->clearMessage();
    else
        StatusBar1->showMessage(Texto);
}

// Null when the web extension is not available; printing, PDF and mail check for that before they
// go on.
fw::ext::IVistaWeb* TfGENECIAG::VistaActiva() const
{
    return PageControl1->currentWidget() == tsInformacion ? fVistaInformacion : fVista;
}

// ---- Showing and the conversation ----

void TfGENECIAG::FormShow(QObject*)
{
    // Params carries the window's origin as text marks, and they decide its caption, its size, the
    // files attached and, in SetRequestInProgress and CompleteRequest, how a question ends.
    const bool sql = Params.contains(QLatin1String("Origen:GetTransactSQL"));
    const QString modo = ConfiguracionAplicacion().ModalidadInterfazOperativa;
    // Only windows of other origins are centred. On a 1920 x 1080 area starting at 0,0, a 900 x
    // 640 window has its corner moved to 959 - 449 = 510 and 539 - 319 = 220.
    if (Params.contains(QLatin1String("Origen:General"))) {
        // Docked on the right beside the side menu or the classic menu.
        if (modo == QLatin1String("Lateral") || modo == QLatin1String("Clasica"))
            SetFormDimensionStd(this, QStringLiteral("RightSide"));
    } else if (QWidget* principal = VentanaPrincipalAspecto(); principal && principal->height() <= 50) {
        // A main window reduced to its bar: the window goes to the screen's middle.
        if (QScreen* pantalla = principal->screen())
            move(pantalla->availableGeometry().center() - rect().center());
    }
    if (Params.contains(QLatin1String("Origen:TZRBDBGrid"))) {
        SetCaption(QStringLiteral("Preguntar a la IA acerca de esta consulta"));
        if (QWidget* principal = VentanaPrincipalAspecto())
            resize(width(), principal->height() * 3 / 4);
    } else if (Params.contains(QLatin1String("Origen:TfGENEPREV"))) {
        SetCaption(QStringLiteral("Preguntar a la IA acerca de este informe"));
    } else if (sql) {
        SetCaption(QStringLiteral("Preguntar a la IA para crear una consulta Transact SQL"));
        // 230 is the height at 96 dots per inch; at 144 the window gets 345.
        resize(width(), qRound(230 * logicalDpiY() / 96.0));
        // This origin asks for one statement and closes with it, so starting anew, moving between
        // questions and the menu have no use here.
        for (QToolButton* b : {pbNuevo, pbMenu, pbPrimero, pbAnterior, pbSiguiente, pbUltimo, pbMaximizar})
            b->setEnabled(false);
        PageControl1->setTabVisible(PageControl1->indexOf(tsInformacion), false);
    }
    // For these two origins the core files replace whatever AttachedFile held; for the others the
    // caller's value stays.
    if (Params.contains(QLatin1String("Origen:General")) || sql)
        AttachedFile = kArchivosNucleo;
    // The views must exist before the guard below shows the pages, else the pages would be built
    // but not displayed.
    CrearVistas();
    PageControl1->setCurrentWidget(tsConversacion);
    // The page (empty, or the conversation so far) is shown whether the
    // start succeeds or not.
    struct TMostrarPagina {
        // The destructor also runs when StartConversation throws, so the exception goes on to the
        // caller after both pages have been drawn.
        TfGENECIAG* V;
        ~TMostrarPagina()
        {
            V->RenderConversation();
            V->RefreshCostPage();
        }
    } mostrar{this};
    StartConversation();
}

void TfGENECIAG::CrearVistas()
{
    // A second call does nothing once the views exist. Without the extension both pointers stay
    // null, and the methods that use them test for it.
    if (fVista || !fw::ext::Disponible(fw::ext::TExtension::Web))
        return;
    auto* web = fw::ext::Interfaz<fw::ext::IExtensionWeb>(fw::ext::TExtension::Web);
    if (!web)
        return;
    // Both views get the same set-up and callbacks. The callbacks keep a pointer to this window,
    // and the print one also keeps its view, so that the page that asked is the one printed.
    auto preparar = [this, web](QWidget* Contenedor) {
        fw::ext::IVistaWeb* v = web->CrearVista(Contenedor);
        Contenedor->layout()->addWidget(v->Control());
        v->PermitirScripts(true);
        v->PermitirMenuContextual(false);
        v->AlMensaje = [this](const QString& m) { WebMessageReceived(m); };
        v->AlTerminarPdf = [this](const QString&, bool Correcto) { PrintToPDFCompleted(Correcto); };
        v->AlPedirImpresion = [this, v] { ImprimirPagina(v); };
        return v;
    };
    fVista = preparar(EdgeBrowser);
    fVistaInformacion = preparar(EdgeBrowserInformacion);
    FWebViewReady = FTokenWebViewReady = true;
    // A menu font of 10 points means a zoom of 1.0, and one of 12 points 1.2. A font sized in
    // pixels reports -1 as its points, and the checks on zoom below then fall back to 1.0.
    const double zoom = QApplication::font("QMenu").pointSizeF() / 10.0;
    // Runs at the end of each load. The zoom is set again here, and the scrolling has to wait
    // until now because the page's script does not exist earlier.
    fVista->AlTerminarCarga = [this, zoom](bool) {
        ++PaginasCargadas;
        fVista->SetZoom(zoom > 0 ? zoom : 1.0);
        EjecutarEnPagina(fVista, QStringLiteral("window.TalvenERPGeneciagScripts.scrollToLastQuestion(true);"));
        // The focus moves only if this window is the active one, so a page that finishes late does
        // not take the keyboard from another window.
        if (QApplication::activeWindow() == window())
            edPrompt->setFocus();
        // Clears the "Adaptación visual..." that CompleteRequest leaves in the status bar until
        // the page is ready.
        SetEstado(QString());
    };
    fVistaInformacion->SetZoom(zoom > 0 ? zoom : 1.0);
}

void TfGENECIAG::StartConversation()
{
    // The number marks the cost rows of the new conversation. FTokenUsage itself is not emptied,
    // so the information page keeps the rows of earlier ones.
    ++FTokenConversationId;
    FLastResponseId.clear();
    FNextQuestionId = 0;
    FStoredDataSets.Reiniciar();
    // The old client goes before the new one is prepared. If a later step throws, FOpenAI stays
    // null and pbEnviarClick refuses to ask.
    FOpenAI.reset();
    auto cliente = std::make_shared<TOpenAIClient>(APIKey, LangModel);
    const QString dialecto = DialectoActivo();
    if (!dialecto.isEmpty())
        cliente->DialectoSQL = dialecto;
    const QDir trabajo(ConfiguracionPrograma().DirectorioTrabajo());
    // Instructions and template come from the working folder, before files are uploaded, so an
    // unreadable template stops the start without having sent anything.
    cliente->LoadInstructions(trabajo.filePath(QStringLiteral("AskAIPrompt.md")));
    FHTMLTemplate = LeerUtf8(trabajo.filePath(QStringLiteral("IAHTMLTemplate.html")));
    // The information page has to be drawn again here, since both the template and the current
    // conversation's number may have changed.
    RefreshCostPage();
    {
        fw::ui::TCursorEspera espera;
        cliente->ClearConversationFiles();
        // Blank pieces are dropped and names trimmed: "a.txt; ;b.txt" gives a.txt and b.txt.
        QStringList nombres;
        for (const QString& n : AttachedFile.split(QLatin1Char(';')))
            if (!n.trimmed().isEmpty())
                nombres << n.trimmed();
        if (!nombres.isEmpty()) {
            const bool nucleo = nombres.join(QLatin1Char(';')).compare(kArchivosNucleo, Qt::CaseInsensitive) == 0;
            QStringList rutas;
            // Relative names are looked up in the working folder, not in the process's current
            // one; absolute paths are left alone.
            for (const QString& n : std::as_const(nombres))
                rutas << (QFileInfo(n).isAbsolute() ? n : trabajo.filePath(n));
            QString almacen, clave;
            QStringList ids;
            // A hit saves uploading and indexing: the client receives the recorded store with its
            // files. The cache is consulted just for the exact core set, because nothing else is
            // recorded under such a key.
            if (nucleo && TOpenAIClient::TryGetCoreVectorStore(APIKey, rutas, almacen, ids, clave)) {
                cliente->SeedCoreVectorStore(clave, almacen, ids);
            } else {
                // Files that file search can index go to the conversation's files; the rest are
                // given to the model directly as input. Either way UploadFileCached avoids sending
                // the same content twice when its id is recorded.
                for (const QString& r : std::as_const(rutas)) {
                    const QString id = cliente->UploadFileCached(APIKey, r);
                    if (TOpenAIClient::IsSupportedForRetrieval(r))
                        cliente->AddConversationFile(id);
                    else
                        cliente->AddDirectInputFile(id);
                }
            }
        }
    }
    // Only a conversation whose context is attached has a client.
    FOpenAI = std::move(cliente);
}

void TfGENECIAG::SetMarkdown(const QString& AMarkdown)
{
    FMarkdown = AMarkdown;
    RenderConversation();
}

void TfGENECIAG::RenderConversation()
{
    const TGeocodificador geocodificar = [this](const QString& d, QString& la, QString& lo) {
        return FGeocodificador.GeocodeAddress(d, la, lo);
    };
    // The finished page is kept in PaginaConversacion even when there is no view to display it.
    PaginaConversacion = ConversationToHtml(FMarkdown, FHTMLTemplate, NombreFuenteEstandar(), geocodificar,
                                            SitioMapasIA());
    if (!fVista)
        return;
    // The file route comes first; if it cannot be used, the same HTML is handed to the view
    // directly, without a base address.
    if (!ShowPageThroughHost(PaginaConversacion, QStringLiteral("chat.html"), fVista, FSecureHostReady, FWebViewReady))
        fVista->CargarHtml(PaginaConversacion, QUrl());
}

void TfGENECIAG::RefreshCostPage()
{
    // Built like the conversation page but from the cost rows, so it must be called again after
    // each change to FTokenUsage or to the conversation's number.
    PaginaInformacion = ApplyTemplate(FHTMLTemplate, CostPageBody(FTokenUsage, FTokenConversationId), false,
                                      NombreFuenteEstandar());
    if (!fVistaInformacion)
        return;
    if (!ShowPageThroughHost(PaginaInformacion, QStringLiteral("informacion.html"), fVistaInformacion,
                             FTokenSecureHostReady, FTokenWebViewReady))
        fVistaInformacion->CargarHtml(PaginaInformacion, QUrl());
}

bool TfGENECIAG::ShowPageThroughHost(const QString& Html, const QString& Archivo, fw::ext::IVistaWeb* Vista,
                                     bool& Mapeado, bool Listo)
{
    if (!Vista || !Listo)
        return false;
    // The pages are served from a folder of the program's own temporary one.
    if (!Mapeado)
        Mapeado = QDir().mkpath(FSecureHostFolder);
    // Mapeado belongs to the caller, one flag for each view. It becomes true when the folder could
    // be made, so after a failure the next page tries again.
    if (!Mapeado)
        return false;
    const QString ruta = QDir(FSecureHostFolder).filePath(Archivo);
    QSaveFile f(ruta);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write("\xEF\xBB\xBF");
    f.write(Html.toUtf8());
    // commit() also fails when one of the writes above did, so their results need no check of
    // their own. False sends the caller to its direct load.
    if (!f.commit())
        return false;
    QUrl url = QUrl::fromLocalFile(ruta);
    // The file name is the same for each page, so the time in milliseconds is added as a query to
    // change the address and make the view load the new content instead of a copy it kept.
    url.setQuery(QStringLiteral("v=") + QString::number(QDateTime::currentMSecsSinceEpoch()));
    Vista->Cargar(url);
    return true;
}

void TfGENECIAG::EjecutarEnPagina(fw::ext::IVistaWeb* Vista, const QString& Llamada)
{
    if (Vista)
        Vista->EjecutarScript(WithBridgeScript(Llamada));
}

// ---- Questions ----

TExtraccionIA TfGENECIAG::ExtraerDatos(const QString& Pregunta, const QString& Sentencia)
{
    // The problem travels back as the result's text instead of an exception, so it becomes part of
    // the answer to the model's request for data.
    if (!ModuloDatos) {
        TExtraccionIA r;
        r.Filas = QStringLiteral("Error. No hay una empresa abierta");
        return r;
    }
    return ExtraerYGuardarDatos(*ModuloDatos, FStoredDataSets, Pregunta, Sentencia);
}

void TfGENECIAG::pbEnviarClick(QObject*)
{
    const QString pregunta = edPrompt->text();
    if (pregunta.trimmed().isEmpty())
        return;
    // Happens when StartConversation failed: there is a window, but no client to ask.
    if (!FOpenAI)
        throw std::runtime_error(kNoIniciada.toStdString());
    // FormKeyDown calls this method directly, so a disabled button alone would not stop a second
    // question.
    if (FRequestInProgress)
        return;
    // The first question gets "question-1". The id goes into the question's mark, by which
    // DeleteQuestion finds it later, so it must not repeat within a conversation;
    // StartConversation sets the counter back to zero.
    ++FNextQuestionId;
    const QString id = QStringLiteral("question-") + QString::number(FNextQuestionId);
    const QString markdown = QStringLiteral("### ") + MarcaPregunta(id, pregunta);
    const TPreguntaPreparada p = PrepararPregunta(Params, pregunta, FStoredDataSets);
    // -1 means that the question has no cost row. Otherwise the row is added now with zero tokens,
    // and CompleteRequest fills it in through this index.
    int fila = -1;
    if (p.FilaCostes) {
        FTokenUsage.append({FTokenConversationId, pregunta, 0, 0});
        fila = FTokenUsage.size() - 1;
        RefreshCostPage();
    }
    SetEstado(p.Estado);
    SetRequestInProgress(true);
    // The routing is copied for the completion, which then treats the answer by what was decided
    // when the question was sent.
    const QString enrutado = p.Enrutado;
    // The call returns before the answer is there. FLastResponseId, empty for the first question,
    // links this one to the previous answer. The lambdas supply data, show progress and finish the
    // request; they hold a pointer to this window, which is why FormCloseQuery refuses to close
    // meanwhile.
    const bool iniciado = IniciarPreguntaIA(
        this, FOpenAI, {p.Prompt, pregunta, FLastResponseId, enrutado},
        [this, pregunta](const QString& s) { return ExtraerDatos(pregunta, s); },
        [this](const QString& e) { SetEstado(e); },
        [this, markdown, fila, enrutado](const TResultadoPreguntaIA& r) {
            fw::ui::EjecutarProtegido([&] { CompleteRequest(markdown, r, fila, enrutado); });
        });
    // No completion will come, so the busy state set above has to be undone here, or the window
    // could be neither used nor closed.
    if (!iniciado) {
        SetRequestInProgress(false);
        SetEstado(QString());
        throw std::runtime_error("No se ha podido iniciar la consulta.");
    }
}

void TfGENECIAG::SetRequestInProgress(bool Valor)
{
    FRequestInProgress = Valor;
    for (QWidget* w : std::initializer_list<QWidget*>{pbEnviar, pbNuevo, pbMicro, pbMenu, edPrompt})
        w->setEnabled(!Valor);
    // The loop above has just enabled these two again if the request is over; for this origin they
    // must remain disabled, as FormShow left them.
    if (Params.contains(QLatin1String("Origen:GetTransactSQL"))) {
        pbNuevo->setEnabled(false);
        pbMenu->setEnabled(false);
    } else {
        // The information page is out of reach during a request, which keeps the conversation as
        // the active view.
        PageControl1->setTabVisible(PageControl1->indexOf(tsInformacion), !Valor);
    }
    // The focus returns to the prompt after the loop has enabled it, since a disabled control
    // cannot take the focus.
    if (Valor)
        setCursor(Qt::WaitCursor);
    else {
        unsetCursor();
        edPrompt->setFocus();
    }
}

void TfGENECIAG::CompleteRequest(const QString& QuestionMarkdown, const TResultadoPreguntaIA& Resultado, int Fila,
                                 const QString& Enrutado)
{
    // The busy state ends first: the Cerrar() further down goes through FormCloseQuery, which
    // would refuse while a request is marked as running.
    SetRequestInProgress(false);
    SetEstado(QString());
    // Tokens are noted before the error is looked at, so a question that failed after using some
    // still shows its cost.
    if (Fila >= 0 && Fila < FTokenUsage.size()) {
        FTokenUsage[Fila].InputTokens = Resultado.InputTokens;
        FTokenUsage[Fila].OutputTokens = Resultado.OutputTokens;
        RefreshCostPage();
    }
    // On an error the conversation, the last answer's id and the prompt's text stay as they were,
    // so the user can send the same question again.
    if (!Resultado.ErrorMessage.isEmpty()) {
        MensajeInformacion(Resultado.ErrorMessage);
        return;
    }
    FLastResponseId = Resultado.ResponseId;
    if (Enrutado.contains(QLatin1String("Origen:GetTransactSQL"))) {
        Answer = FormatSql(Resultado.Answer);
        // Must be set before Cerrar(): without it FormCloseQuery would empty the Answer that the
        // caller is about to read.
        fCierreConRespuesta = true;
        Cerrar();
        return;
    }
    SetEstado(QStringLiteral("Adaptación visual..."));
    QString respuesta = Resultado.Answer;
    // With data information the SQL mark follows it on the same line. Alone, it gets a paragraph
    // of its own and changes from "[[SQLTOGGLE|" to "[[SQLTOGGLEBLOCK|"; the copy is there because
    // replace() changes the text it is called on.
    if (!Resultado.DataSetInfo.isEmpty())
        respuesta += QStringLiteral("\r\n\r\n<b>") + Resultado.DataSetInfo + QStringLiteral("</b> ") + Resultado.SqlMarker;
    else if (!Resultado.SqlMarker.isEmpty())
        respuesta += QStringLiteral("\r\n\r\n")
                     + QString(Resultado.SqlMarker)
                           .replace(QStringLiteral("[[SQLTOGGLE|"), QStringLiteral("[[SQLTOGGLEBLOCK|"));
    // Each exchange is stored as a "---" line, the marked question and the answer. DeleteQuestion
    // depends on this layout to find where one begins and ends.
    TheConversation = NormalizeLineBreaks(TheConversation + QStringLiteral("\r\n\r\n---\r\n") + QuestionMarkdown
                                          + QStringLiteral("\r\n\r\n") + respuesta);
    SetMarkdown(TheConversation);
    edPrompt->clear();
    // Without a view no load will finish, so nobody else would clear the status text.
    if (!fVista)
        SetEstado(QString());
}

void TfGENECIAG::DeleteQuestion(const QString& QuestionId)
{
    // The closing bar is part of the search, so "question-1" does not match "question-10".
    const QString marca = QStringLiteral("[[QUESTION|") + QuestionId + QLatin1Char('|');
    const qsizetype pos = TheConversation.indexOf(marca);
    if (QuestionId.isEmpty() || pos < 0)
        return;
    // Backwards from the mark to the separator that CompleteRequest put before the question, so
    // that it goes too.
    qsizetype inicio = TheConversation.lastIndexOf(QStringLiteral("---"), pos);
    if (inicio < 0)
        inicio = pos;
    // The search starts behind this question's own mark. With questions 1, 2 and 3, deleting 2
    // removes from the separator before 2 up to the one before 3; deleting 3 removes up to the
    // end.
    qsizetype fin = TheConversation.indexOf(QStringLiteral("[[QUESTION|"), pos + marca.size());
    if (fin < 0) {
        fin = TheConversation.size();
    } else {
        // The next question keeps its own separator.
        const qsizetype separador = TheConversation.lastIndexOf(QStringLiteral("---"), fin);
        // A separator found before this question's mark is its own or an earlier one, and cutting
        // there would give a negative length.
        if (separador > pos)
            fin = separador;
    }
    // This changes the text shown here. FLastResponseId is untouched, so the next question still
    // continues from the last answer.
    TheConversation.remove(inicio, fin - inicio);
    SetMarkdown(TheConversation);
}

void TfGENECIAG::pbNuevoClick(QObject*)
{
    if (FRequestInProgress)
        return;
    fw::ui::TCursorEspera espera;
    // The old conversation is wiped before the new start. AttachedFile is kept, so the same files
    // are attached again; if the start throws, the window is left empty and without a client.
    TheConversation.clear();
    FLastResponseId.clear();
    SetMarkdown(QString());
    edPrompt->clear();
    PageControl1->setCurrentWidget(tsConversacion);
    edPrompt->setFocus();
    StartConversation();
}

void TfGENECIAG::pbMicroClick(QObject*)
{
    if (TfGENEINIC* inic = TfGENEINIC::Instancia())
        ConmutarDictado(*inic, edPrompt);
    // The click has already toggled the button by itself. Its state is set again from the
    // recording, which may not have started or may have been stopped elsewhere.
    pbMicro->setChecked(GrabandoDictado());
}

void TfGENECIAG::pbMenuClick(QObject*)
{
    PopupMenu1->popup(QCursor::pos());
}

void TfGENECIAG::pbMaximizarClick(QObject*)
{
    // Inside an MDI area the frame around the form is what must be maximized; a separate window
    // takes the main window's place and size instead.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        sub->showMaximized();
        return;
    }
    if (QWidget* principal = VentanaPrincipalAspecto())
        setGeometry(principal->geometry());
}

void TfGENECIAG::pbSalirClick(QObject*)
{
    // Leaving this way gives the caller no answer.
    Answer.clear();
    Cerrar();
}

// ---- Keys and closing ----

void TfGENECIAG::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    // Key = 0 marks the key as used up, so that no later handler acts on it again.
    if (Key == Qt::Key_Escape) {
        Key = 0;
        Answer.clear();
        Cerrar();
        return;
    }
    // Enter sends the question just from the prompt; elsewhere it goes on to the standard handler.
    // The call is wrapped because pbEnviarClick throws when there is no client.
    if ((Key == Qt::Key_Return || Key == Qt::Key_Enter) && ActiveControl() == edPrompt) {
        Key = 0;
        fw::ui::EjecutarProtegido([this] { pbEnviarClick(edPrompt); });
        return;
    }
    if (TfGENEINIC* inic = TfGENEINIC::Instancia())
        inic->FormKeyDownStandard(this, Key, Shift);
}

void TfGENECIAG::FormKeyPress(QChar& Key)
{
    if (TfGENEINIC* inic = TfGENEINIC::Instancia())
        inic->FormKeyPressStandard(this, Key);
}

void TfGENECIAG::FormCloseQuery(bool& CanClose)
{
    // The running question's callbacks use this window, so it has to outlive them.
    if (FRequestInProgress) {
        CanClose = false;
        SetEstado(QStringLiteral("Espere a que termine la consulta en curso."));
        return;
    }
    // The engine is still printing, possibly on the printer object that this window owns.
    if (FPrintInProgress) {
        CanClose = false;
        SetEstado(QStringLiteral("Espere a que termine o cancele la impresión en curso."));
        return;
    }
    // Closing by the title bar or in another way that did not deliver a statement leaves Answer
    // empty, which is how the caller knows that there is none.
    if (!fCierreConRespuesta)
        Answer.clear();
    fw::ui::TForm::FormCloseQuery(CanClose);
}

void TfGENECIAG::resizeEvent(QResizeEvent* Evento)
{
    fw::ui::TForm::resizeEvent(Evento);
    // Salir loses its caption when it would reach the navigation buttons.
    const int ancho = qRound(90 * logicalDpiX() / 96.0);
    // At 96 dots per inch the full button takes 90 pixels. If pbUltimo ends at 300, the caption
    // goes when the panel is narrower than 300 + 90 + 8 = 398.
    const bool estrecho = pbUltimo->geometry().right() + ancho + 8 > PanelSuperior->width();
    pbSalir->setText(estrecho ? QString() : QStringLiteral("&Salir"));
    pbSalir->setFixedWidth(estrecho ? pbSalir->height() : ancho);
}

// ---- The page ----

void TfGENECIAG::WebMessageReceived(const QString& Mensaje)
{
    // Text that is not a JSON object is ignored, and so is an object whose type is none of those
    // below.
    const QJsonDocument doc = QJsonDocument::fromJson(Mensaje.toUtf8());
    if (!doc.isObject())
        return;
    const QJsonObject o = doc.object();
    const QString tipo = o.value(QStringLiteral("type")).toString();
    // The engine's own PDF export raises the page's print events too: they
    // are no printing of the user's.
    if (tipo == QLatin1String("print-start")) {
        if (fExportandoPdf || fImpresora)
            return;
        FPrintInProgress = true;
        SetEstado(QStringLiteral("Imprimiendo..."));
    } else if (tipo == QLatin1String("print-end")) {
        // An end without a start that was accepted is ignored. While fImpresora exists, the end is
        // announced by the callback in ImprimirPagina, not by the page.
        if (!FPrintInProgress || fImpresora)
            return;
        FPrintInProgress = false;
        SetEstado(QString());
    } else if (tipo == QLatin1String("delete-question")) {
        const QString id = o.value(QStringLiteral("questionId")).toString();
        if (!id.isEmpty())
            DeleteQuestion(id);
    }
}

void TfGENECIAG::NavigateToQuestion(const QString& Direccion)
{
    if (!fVista)
        return;
    // Direccion goes into the script between quotes exactly as it comes, so it has to be a plain
    // word; the buttons below pass first, prev, next and last.
    EjecutarEnPagina(fVista, QStringLiteral("window.TalvenERPGeneciagScripts.navigateToQuestion(\"") + Direccion
                                 + QStringLiteral("\");"));
    edPrompt->setFocus();
}

void TfGENECIAG::pbPrimeroClick(QObject*)
{
    NavigateToQuestion(QStringLiteral("first"));
}

void TfGENECIAG::pbAnteriorClick(QObject*)
{
    NavigateToQuestion(QStringLiteral("prev"));
}

void TfGENECIAG::pbSiguienteClick(QObject*)
{
    NavigateToQuestion(QStringLiteral("next"));
}

void TfGENECIAG::pbUltimoClick(QObject*)
{
    NavigateToQuestion(QStringLiteral("last"));
}

void TfGENECIAG::pbImprimirClick(QObject*)
{
    // The page's own print is called rather than the printer: its request comes back through
    // AlPedirImpresion to ImprimirPagina, the same path as a print started inside the page.
    if (fw::ext::IVistaWeb* v = VistaActiva())
        EjecutarEnPagina(v, QStringLiteral("window.TalvenERPGeneciagScripts.print();"));
}

void TfGENECIAG::ImprimirPagina(fw::ext::IVistaWeb* Vista)
{
    // The page's print() reaches the program: the print dialog, then the
    // engine prints on its own time; closing waits for it.
    if (!Vista || fImpresora)
        return;
    // Kept as a member because the engine goes on using the printer after this method returns.
    // While it is set, it also stops a second print and makes WebMessageReceived ignore the page's
    // print events.
    fImpresora = std::make_unique<QPrinter>();
    // When the dialog is cancelled the printer is released, otherwise later prints would be
    // refused.
    if (!PuertaPantallas().DialogoImpresion(*fImpresora, 0)) {
        fImpresora.reset();
        return;
    }
    FPrintInProgress = true;
    SetEstado(QStringLiteral("Imprimiendo..."));
    // Runs when the engine is done, whether it succeeded or not. Releasing the printer here and
    // not earlier keeps the pointer given to the engine valid during the print.
    Vista->Imprimir(fImpresora.get(), [this](bool) {
        FPrintInProgress = false;
        SetEstado(QString());
        fImpresora.reset();
    });
}

void TfGENECIAG::pbPDFClick(QObject*)
{
    if (!VistaActiva())
        return;
    const QString propuesto = QStringLiteral("Consulta_IA.pdf");
    QString archivo;
    if (const TDialogoPdf& d = DialogoPdfCiag()) {
        archivo = d(this, propuesto);
    } else {
        // The toolkit's dialog does not move the process's current folder,
        // against which the assistant's own files are read.
        archivo = QFileDialog::getSaveFileName(this, QString(), propuesto, QStringLiteral("Archivos PDF (*.pdf)"));
        // "Informe" becomes "Informe.pdf", while a name that already has an extension keeps it. A
        // cancelled dialog returns an empty name and must stay empty for the test below.
        if (!archivo.isEmpty() && QFileInfo(archivo).suffix().isEmpty())
            archivo += QStringLiteral(".pdf");
    }
    if (archivo.isEmpty())
        return;
    // No completion is needed here: PrintToPDFCompleted shows the outcome in the status bar.
    if (!ExportToPdf(archivo, nullptr))
        SetEstado(QStringLiteral("No se ha podido iniciar la exportación a PDF."));
}

void TfGENECIAG::pbEnviar2_EMailClick(QObject*)
{
    if (!VistaActiva())
        return;
    // The time in milliseconds keeps the attachments of successive mails apart, so a new export
    // does not overwrite a PDF that an open message still uses.
    const QString archivo = QDir(ConfiguracionPrograma().DirectorioTemporal())
                                .filePath(QStringLiteral("Consulta_IA_")
                                          + QString::number(QDateTime::currentMSecsSinceEpoch()) + QStringLiteral(".pdf"));
    // The file stays while the mail client may still read it: it goes when
    // the window does.
    fPdfsCorreo << archivo;
    // The mail is opened from the completion because the file is not complete until the export
    // ends.
    const bool iniciado = ExportToPdf(archivo, [this, archivo](bool Correcto) {
        if (Correcto) {
            TfGENEINIC* inic = TfGENEINIC::Instancia();
            const QString cuerpo =
                QStringLiteral("Hola.\r\n\r\nTe envío adjunto un documento PDF que recoge una conversación mantenida "
                               "con una herramienta de inteligencia artificial sobre nuestros datos "
                               "empresariales.\r\n\r\nConsidero que el contenido puede resultar de tu interés, por lo "
                               "que he querido compartirlo contigo para que puedas consultarlo cuando te resulte "
                               "conveniente.");
            if (!inic
                || !inic->EnviarEMailOutlook(QString(), QString(),
                                             QStringLiteral("Conversación con IA sobre información empresarial"),
                                             cuerpo, archivo, QString(), false))
                MensajeInformacion(QStringLiteral("No se ha podido abrir el cliente de correo Outlook."));
        }
        // PrintToPDFCompleted has put its own outcome in the status bar just before calling this;
        // it is cleared once the mail step is over.
        SetEstado(QString());
    });
    // The name stays in fPdfsCorreo although no file was made; removing a file that does not exist
    // does nothing.
    if (!iniciado)
        SetEstado(QStringLiteral("No se ha podido iniciar la exportación a PDF."));
}

bool TfGENECIAG::ExportToPdf(const QString& Archivo, std::function<void(bool)> Completion)
{
    fw::ext::IVistaWeb* v = VistaActiva();
    // One export at a time: the engine takes no second one meanwhile.
    if (!v || fExportandoPdf)
        return false;
    // Callback and flag are set before the engine is called, so an event that arrives during the
    // call already finds them. If the engine refuses, both are undone and the completion is not
    // called: false is then the sole sign of failure.
    FPdfExportCallback = std::move(Completion);
    SetEstado(QStringLiteral("Generando el archivo PDF..."));
    fExportandoPdf = true;
    if (!v->ExportarPdf(Archivo)) {
        fExportandoPdf = false;
        FPdfExportCallback = nullptr;
        return false;
    }
    ++ExportacionesPdf;
    return true;
}

void TfGENECIAG::PrintToPDFCompleted(bool Correcto)
{
    // The flag is cleared before the callback runs, so the callback may itself start another
    // export.
    fExportandoPdf = false;
    ++ExportacionesPdfTerminadas;
    SetEstado(Correcto ? QStringLiteral("El archivo PDF se ha generado correctamente.")
                       : QStringLiteral("No se ha podido generar el archivo PDF."));
    // The member is emptied before the call, so a callback stored by a new export started inside
    // this one is not lost, and the old one cannot run twice.
    if (auto completar = std::exchange(FPdfExportCallback, nullptr))
        completar(Correcto);
}
