#pragma once
// "Consultar a la IA": the window in which the user talks to the AI
// service. The conversation is kept as Markdown and shown as a page in a web
// view (the browser library, loaded on first use); questions are typed or
// dictated in a one-line box and answered on a worker thread, one at a
// time; the page moves between questions, prints, is saved as PDF or mailed;
// the tab "Información" shows what the questions cost in tokens.
//
// Opened through the door's assistant (RegistroIA): the general origin as
// an MDI child, every other origin modally, the opener reading Answer.
#include "ai/PaginaIA.h"
#include "ai/PreguntaIA.h"
#include "platform/widgets/TForm.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QMenu;
class QSplitter;
class QStatusBar;
class QTabWidget;
class QToolButton;
class QPushButton;
class QPrinter;
namespace fw::ext {
class IVistaWeb;
}

namespace fw::ai {
class TOpenAIClient;
}

class TfGENECIAG : public fw::ui::TForm {
    Q_OBJECT
public:
    explicit TfGENECIAG(QWidget* Parent = nullptr);
    ~TfGENECIAG() override;

    // ---- Set by the opener before the window is shown ----
    QString Params;       // "Origen:General", "Origen:TZRBDBGrid", "Origen:TfGENEPREV", "Origen:GetTransactSQL…"
    QString AttachedFile; // context files separated by ";"
    QString Answer;       // the formatted statement after an SQL origin's answer
    QString APIKey;
    QString LangModel;

    // ---- Components ----
    QWidget* PanelSuperior = nullptr;
    QToolButton* pbMenu = nullptr;
    QToolButton* pbMaximizar = nullptr;
    QToolButton* pbNuevo = nullptr;
    QToolButton* pbPrimero = nullptr;
    QToolButton* pbAnterior = nullptr;
    QToolButton* pbSiguiente = nullptr;
    QToolButton* pbUltimo = nullptr;
    QToolButton* pbSalir = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* tsConversacion = nullptr;
    QWidget* tsInformacion = nullptr;
    QLabel* LabelPregunta = nullptr;
    QLineEdit* edPrompt = nullptr;
    QToolButton* pbMicro = nullptr;
    QToolButton* pbEnviar = nullptr;
    QSplitter* Splitter1 = nullptr;
    QWidget* EdgeBrowser = nullptr;            // the conversation's page holder
    QWidget* EdgeBrowserInformacion = nullptr; // the cost page's holder
    QStatusBar* StatusBar1 = nullptr;
    QMenu* PopupMenu1 = nullptr;

    // ---- State ----
    QString FLastResponseId;
    QString TheConversation;
    QString FMarkdown;
    QString FHTMLTemplate;
    fw::ai::TConjuntosDatosIA FStoredDataSets;
    QList<fw::ai::TTokenUsage> FTokenUsage;
    int FTokenConversationId = 0;
    int FNextQuestionId = 0;
    bool FRequestInProgress = false;
    bool FPrintInProgress = false;
    bool FWebViewReady = false;
    bool FTokenWebViewReady = false;
    bool FSecureHostReady = false;
    bool FTokenSecureHostReady = false;
    QString FSecureHostFolder;
    std::function<void(bool)> FPdfExportCallback;
    fw::ai::TGeocodificadorIA FGeocodificador;
    // The pages as last built (shown when their view exists).
    QString PaginaConversacion;
    QString PaginaInformacion;
    int PaginasCargadas = 0; // conversation pages the view finished loading
    int ExportacionesPdf = 0, ExportacionesPdfTerminadas = 0; // PDF exports started and ended

    // The conversation's client; absent when starting the conversation failed.
    fw::ai::TOpenAIClient* Cliente() const { return FOpenAI.get(); }
    fw::ext::IVistaWeb* VistaConversacion() const { return fVista; }
    fw::ext::IVistaWeb* VistaInformacion() const { return fVistaInformacion; }
    // The view of the page shown (the cost page's while "Información" is).
    fw::ext::IVistaWeb* VistaActiva() const;
    QString Estado() const;

    // ---- Handlers ----
    Q_INVOKABLE void FormShow(QObject* Sender = nullptr);
    Q_INVOKABLE void pbEnviarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbNuevoClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbMicroClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbMenuClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbMaximizarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbSalirClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbPrimeroClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbAnteriorClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbSiguienteClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbUltimoClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbImprimirClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbPDFClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbEnviar2_EMailClick(QObject* Sender = nullptr);

    void StartConversation();
    void SetMarkdown(const QString& AMarkdown);
    void RenderConversation();
    void RefreshCostPage();
    void DeleteQuestion(const QString& QuestionId);
    void NavigateToQuestion(const QString& Direccion);
    // The page's messages ("print-start", "print-end", "delete-question").
    void WebMessageReceived(const QString& Mensaje);
    // Starts the active page's PDF export; false when it cannot start.
    bool ExportToPdf(const QString& Archivo, std::function<void(bool)> Completion);
    void PrintToPDFCompleted(bool Correcto);
    // Prints the view's page after the print dialog (the page asked for it).
    void ImprimirPagina(fw::ext::IVistaWeb* Vista);
    void CompleteRequest(const QString& QuestionMarkdown, const fw::ai::TResultadoPreguntaIA& Resultado, int Fila,
                         const QString& Enrutado);

    void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;
    void FormKeyPress(QChar& Key) override;
    void FormCloseQuery(bool& CanClose) override;

    // Plays the user on the modal window instead of waiting (tests).
    using TResponder = std::function<void(TfGENECIAG&)>;
    static void SetResponder(TResponder Responder);
    static const TResponder& Responder();
    // The save dialog of "Guardar como PDF": the chosen file, empty when
    // cancelled (tests replace it).
    using TDialogoPdf = std::function<QString(QWidget* Padre, const QString& Propuesto)>;
    static void SetDialogoPdf(TDialogoPdf Dialogo);

protected:
    void resizeEvent(QResizeEvent* Evento) override;

private:
    void SetRequestInProgress(bool Valor);
    void SetEstado(const QString& Texto);
    void CrearVistas();
    bool ShowPageThroughHost(const QString& Html, const QString& Archivo, fw::ext::IVistaWeb* Vista, bool& Mapeado,
                             bool Listo);
    void EjecutarEnPagina(fw::ext::IVistaWeb* Vista, const QString& Llamada);
    fw::ai::TExtraccionIA ExtraerDatos(const QString& Pregunta, const QString& Sentencia);

    std::shared_ptr<fw::ai::TOpenAIClient> FOpenAI;
    fw::ext::IVistaWeb* fVista = nullptr;
    fw::ext::IVistaWeb* fVistaInformacion = nullptr;
    bool fCierreConRespuesta = false;
    bool fExportandoPdf = false;
    std::unique_ptr<QPrinter> fImpresora; // the printer of a print under way
    QString fPdfTemporal;
    QStringList fPdfsCorreo; // mailed PDFs, removed when the window goes
};
