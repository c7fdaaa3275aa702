// The detail viewer: plain or HTML text, printed through the toolkit's
// printer.
#include "common/dialogs/TfGENEDETA.h"

#include "common/services/Aspecto.h"
#include "common/services/PuertaPantallasComunes.h"
#include "common/services/TfGENEINIC.h"
#include "common/startup/ConfiguracionAplicacion.h"
#include "data/PuertaPantallas.h"
#include "helpers/Mensajes.h"
#include "helpers/Textos.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTextBrowser>
#include <QTextDocument>
#include <QVBoxLayout>

#include <memory>

namespace geneDeta {

// The text without its leading and trailing blanks and control characters.
QString SinBlancosNiControles(const QString& Texto)
{
    // Code 32 is the cut-off, so spaces, tabs and line ends go while a no-break space (160) stays.
    // For "\t ab\n" inicio stops at 2 and fin at 4, giving "ab". In a text of blanks alone inicio
    // meets fin and the result is empty, which is what MostrarDetalle tests for.
    qsizetype inicio = 0, fin = Texto.size();
    while (inicio < fin && Texto.at(inicio).unicode() <= 32)
        ++inicio;
    while (fin > inicio && Texto.at(fin - 1).unicode() <= 32)
        --fin;
    return Texto.mid(inicio, fin - inicio);
}

// One pass is not enough, because what it leaves can form De again: "\n\n\n" becomes "\n\n" and
// only the second pass gives "\n". De must not be empty and A must not contain De, or the loop
// would not end.
void ReemplazarRepetidamente(QString& Texto, const QString& De, const QString& A)
{
    while (Texto.contains(De))
        Texto.replace(De, A);
}

// Valor is written only when the whole trimmed text is an integer in range. Callers put their
// default in it first and may ignore the result, as MostrarDetalle does for the window size.
bool EnteroDe(const QString& Texto, int& Valor)
{
    bool ok = false;
    const int v = Texto.trimmed().toInt(&ok);
    if (ok)
        Valor = v;
    return ok;
}

// "Esta información excede…": on "SI" the caller's text goes to a file the
// user names (Titulo + ".TXT" proposed).
void OfrecerGuardarDetalle(const QString& Texto, const QString& Titulo)
{
    QString respuesta;
    MensajeConfirmacion(QStringLiteral("Esta información excede la capacidad de visualización. ¿Desea guardar esta "
                                       "información en un archivo? "),
                        QStringLiteral("NO"), respuesta);
    // Any answer other than "SI" drops the text without saving.
    if (respuesta != QLatin1String("SI"))
        return;
    QString archivo = Titulo + QStringLiteral(".TXT");
    int filtro = 0;
    if (!PuertaPantallas().DialogoGuardarArchivo(VentanaPrincipalAspecto(), Titulo,
                                                 QStringLiteral("Archivos de texto (*.TXT *.txt)"), archivo, filtro))
        return;
    // The name is the one held in archivo once the dialog has returned. Truncate replaces the
    // content of a file that already exists.
    QFile salida(archivo);
    if (salida.open(QIODevice::WriteOnly | QIODevice::Truncate))
        salida.write(Texto.toUtf8()); // a failure to save is passed over
}

} // namespace geneDeta

using namespace geneDeta;

TfGENEDETA::TfGENEDETA(TfGENEINIC* Servicios, QWidget* Parent)
    : TDialogoModal(Servicios, QStringLiteral("fGENEDETA"), QString(), Parent)
{
    auto* panel1 = new QWidget(this);
    panel1->setObjectName(QStringLiteral("Panel1"));
    pbImprimir = new QPushButton(panel1);
    pbImprimir->setObjectName(QStringLiteral("pbImprimir"));
    pbImprimir->setToolTip(QStringLiteral("Imprimir el texto"));
    pbImprimir->setFlat(true);
    QObject::connect(pbImprimir, &QPushButton::clicked, this, [this] { pbImprimirClick(); });
    auto* capa1 = new QHBoxLayout(panel1);
    capa1->setContentsMargins(2, 2, 2, 2);
    capa1->addStretch();
    capa1->addWidget(pbImprimir);

    auto* panel3 = new QWidget(this);
    panel3->setObjectName(QStringLiteral("Panel3"));
    // The memo and the browser share one layout and the browser starts hidden. MostrarDetalle
    // swaps them for rendered HTML, and pbImprimirClick looks at which one is hidden to choose
    // what to print.
    MemoDetalle = new QPlainTextEdit(panel3);
    MemoDetalle->setObjectName(QStringLiteral("MemoDetalle"));
    MemoDetalle->setReadOnly(true);
    MemoDetalle->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    WebBrowserDetalle = new QTextBrowser(panel3);
    WebBrowserDetalle->setObjectName(QStringLiteral("WebBrowserDetalle"));
    // A click on a link must not load another document over the detail being shown.
    WebBrowserDetalle->setOpenLinks(false);
    WebBrowserDetalle->hide();
    auto* capa3 = new QVBoxLayout(panel3);
    capa3->setContentsMargins(0, 0, 0, 0);
    capa3->addWidget(MemoDetalle);
    capa3->addWidget(WebBrowserDetalle);

    PanelControl = new QWidget(this);
    PanelControl->setObjectName(QStringLiteral("PanelControl"));
    pbConforme = new QPushButton(QStringLiteral("&Conforme"), PanelControl);
    pbConforme->setObjectName(QStringLiteral("pbConforme"));
    QObject::connect(pbConforme, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
    auto* capaControl = new QHBoxLayout(PanelControl);
    capaControl->addStretch();
    capaControl->addWidget(pbConforme);
    capaControl->addStretch();

    auto* principal = new QVBoxLayout(this);
    principal->setContentsMargins(0, 0, 0, 0);
    principal->addWidget(panel1);
    principal->addWidget(panel3, 1);
    principal->addWidget(PanelControl);
    // This is also the fallback size of MostrarDetalle: a side that "Formato" does not give as an
    // integer keeps its value from here.
    resize(464, 441);
    Centrar(false);
}

QString TfGENEDETA::HtmlATextoPlano(const QString& Html)
{
    QString texto = Html;
    // Line ends are unified first because the next step looks for adjacent "\n" characters and
    // would miss "\r\n\r\n". So "a\r\n\r\nb" passes through "a\n\nb" and "a\nb" to "a<br>b".
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    ReemplazarRepetidamente(texto, QStringLiteral("\n\n"), QStringLiteral("\n"));
    ReemplazarRepetidamente(texto, QStringLiteral("<br><br>"), QStringLiteral("\n"));
    // Line breaks of the source mean nothing to HTML: each one that is left
    // is kept as a break of the text shown.
    texto.replace(QStringLiteral("\n"), QStringLiteral("<br>"));
    // This has to follow the newline step and precede setHtml, which would otherwise take the tag
    // as a rule instead of text. Only the exact spelling "<hr>" is matched.
    texto.replace(QStringLiteral("<hr>"), QString(125, QLatin1Char('-')) + QStringLiteral("<br>"));
    QTextDocument documento;
    documento.setHtml(texto);
    QString plano = documento.toPlainText();
    plano.replace(QChar(0x2029), QLatin1Char('\n'));
    plano.replace(QChar(0x2028), QLatin1Char('\n'));
    plano.replace(QChar(0x00A0), QLatin1Char(' '));
    return plano;
}

// Builds a viewer for this one call, fills it according to Opciones and blocks in ShowModal until
// it is closed. How the user closed it is not reported back.
void TfGENEDETA::MostrarDetalle(const QString& Texto, const QString& Titulo, const QString& Opciones)
{
    if (SinBlancosNiControles(Texto).isEmpty())
        return;
    // Declared outside the try so that the handler can destroy the window before it asks about
    // saving. On the normal path the viewer is destroyed on return, although it also has a parent.
    std::unique_ptr<TfGENEDETA> visor;
    try {
        visor = std::make_unique<TfGENEDETA>(TfGENEINIC::Instancia(), VentanaPrincipalAspecto());
        visor->SetCaption(Titulo);

        QString fuente;
        ValorParametro(QStringLiteral("Fuente"), Opciones, fuente);
        // The application font is the base. "Courier New,10" changes both family and size;
        // "Courier New" alone, or with a size of 0, keeps the application's point size. The 8
        // points apply only when no "Fuente" is given.
        QFont letra = QApplication::font();
        if (!fuente.isEmpty()) {
            letra.setFamily(fuente.section(QLatin1Char(','), 0, 0).trimmed());
            int puntos = 0;
            if (EnteroDe(fuente.section(QLatin1Char(','), 1, 1), puntos) && puntos > 0)
                letra.setPointSize(puntos);
        } else {
            letra.setPointSize(8);
        }
        visor->MemoDetalle->setFont(letra);
        visor->pbConforme->setFocus(Qt::OtherFocusReason);
        visor->MemoDetalle->setPlainText(Texto);

        QString formato;
        ValorParametro(QStringLiteral("Formato"), Opciones, formato);
        if (!formato.isEmpty()) {
            // Sizes given are taken as they are; a part that is no integer
            // leaves the designed size of its side.
            int ancho = visor->width(), alto = visor->height();
            EnteroDe(formato.section(QLatin1Char(','), 0, 0), ancho);
            EnteroDe(formato.section(QLatin1Char(','), 1, 1), alto);
            visor->resize(ancho, alto);
        } else {
            visor->resize(TfGENEINIC::ScaleValue(480), TfGENEINIC::ScaleValue(480));
        }

        // The match is on the exact text anywhere in Opciones, capitals included. The memo already
        // holds the raw text at this point, so each branch must either replace that text or hide
        // the memo.
        if (Opciones.contains(QLatin1String("Interprete=HTML"))) {
            if (ConfiguracionAplicacion().PolicyRules.contains(QLatin1String("IgnoreTEdgeBrowser"))) {
                visor->MemoDetalle->setPlainText(HtmlATextoPlano(Texto));
            } else {
                // Rendered from the text itself: no page file is written.
                visor->WebBrowserDetalle->setHtml(Texto);
                visor->WebBrowserDetalle->show();
                visor->MemoDetalle->hide();
            }
        }
        visor->ShowModal();
    } catch (const std::exception&) {
        // The window goes first, so the question does not appear over a half-built viewer. If the
        // constructor itself threw, visor is still empty and the reset does nothing.
        visor.reset();
        OfrecerGuardarDetalle(Texto, Titulo);
    }
}

// Prints what the viewer is showing, under its caption as the document name. Declining the printer
// dialog ends it without a message; an exception and a printer left in its error state give the
// same notice.
void TfGENEDETA::pbImprimirClick()
{
    try {
        QPrinter impresora(QPrinter::HighResolution);
        impresora.setDocName(Caption());
        if (!PuertaPantallas().DialogoImpresion(impresora))
            return;
        QTextDocument documento;
        // isVisible is false while the dialog itself is not on screen, whereas isHidden tells
        // whether the memo was hidden explicitly. The second test therefore still picks the HTML
        // in that case.
        if (WebBrowserDetalle->isVisible() || MemoDetalle->isHidden()) {
            documento.setHtml(WebBrowserDetalle->toHtml());
        } else {
            // As a plain text stream: the caption in capitals, an empty
            // line, then the memo's lines.
            documento.setDefaultFont(MemoDetalle->font());
            documento.setPlainText(Caption().toUpper() + QStringLiteral("\n\n") + MemoDetalle->toPlainText());
        }
        documento.print(&impresora);
        if (impresora.printerState() == QPrinter::Error)
            MensajeAviso(QStringLiteral("¡Error Imprimiendo el texto!"));
    } catch (const std::exception&) {
        MensajeAviso(QStringLiteral("¡Error Imprimiendo el texto!"));
    }
}

// Escape is handled here and Key set to 0, so the caller no longer sees it; the other keys go to
// the shared handler when there are services. Escape gives mrCancel and "Conforme" mrOk, but
// MostrarDetalle treats both alike.
void TfGENEDETA::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    if (Key == Qt::Key_Escape) {
        Key = 0;
        SetModalResult(mrCancel);
    } else if (fServicios) {
        fServicios->FormKeyDownStandard(this, Key, Shift);
    }
}

void TfGENEDETA::FormKeyPress(QChar& Key)
{
    if (fServicios)
        fServicios->FormKeyPressStandard(this, Key);
}

void TfGENEDETA::showEvent(QShowEvent* Evento)
{
    TDialogoModal::showEvent(Evento);
    if (fServicios) {
        fServicios->ConfigurarForm(this, QString());
        fServicios->SetInternacionalizacion(this);
    }
    // MostrarDetalle resizes the window after the constructor centred it, so it is centred again
    // here. This is done only without a main window, or with one at most 50 pixels high.
    const QMainWindow* principal = VentanaPrincipalAspecto();
    if (!principal || principal->height() <= 50)
        Centrar(false);
}

void TfGENEDETA::resizeEvent(QResizeEvent* Evento)
{
    TDialogoModal::resizeEvent(Evento);
}

// ---- The door upward's detail viewer ----

bool TPuertaPantallasComunes::MostrarDetalle(const QString& Titulo, const QString& Texto, const QString& Opciones)
{
    // The two functions take title and text in opposite order. Both are QString, so a swap would
    // compile unnoticed. The result is true even when a blank text made the viewer show nothing.
    TfGENEDETA::MostrarDetalle(Texto, Titulo, Opciones);
    return true;
}
