// "Acerca de...": the About box of the program.
#include "common/dialogs/TfGENEACER.h"

#include "common/services/Aspecto.h"
#include "common/services/TfGENEINIC.h"
#include "common/startup/ConfiguracionAplicacion.h"
#include "common/startup/TfMANTMENU.h"
#include "platform/widgets/MessageService.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDate>
#include <QDesktopServices>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace tfGeneAcer {

const QString kCIFFabricante = QStringLiteral("B00000000");
const QString kWebProducto = QStringLiteral("https://www.fornwix.example/producto");

// Pulsable changes only the cursor. A click works only for labels that the constructor also gives
// the event filter, so a new clickable label needs both.
QLabel* Etiqueta(QWidget* Padre, const char* Nombre, const QString& Texto, bool Pulsable)
{
    auto* l = new QLabel(Texto, Padre);
    l->setObjectName(QLatin1String(Nombre));
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    if (Pulsable)
        l->setCursor(Qt::PointingHandCursor);
    return l;
}

// The address may come without a scheme; PaginaWebFabricanteClick adds one.
QString WebFabricante()
{
    return TfMANTMENU::DireccionPaginaWeb();
}

} // namespace tfGeneAcer

using namespace tfGeneAcer;

TfGENEACER::TfGENEACER(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("fGENEACER"));
    setWindowTitle(QStringLiteral("Acerca de..."));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Equal minimum and maximum fix the width, while the height stays free to follow the contents.
    setMinimumWidth(250);
    setMaximumWidth(250);
    resize(250, 391);

    // Kept out of the layout, at a fixed place and beneath the other widgets, so that it serves as
    // their background.
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setScaledContents(true);
    Image1->setGeometry(0, 0, 250, 391);
    Image1->lower();

    auto* raiz = new QVBoxLayout(this);
    NombreProducto = Etiqueta(this, "NombreProducto", QString(), false);
    QFont grande = NombreProducto->font();
    grande.setBold(true);
    grande.setPointSize(grande.pointSize() + 3);
    NombreProducto->setFont(grande);
    Version = Etiqueta(this, "Version", QString(), false);
    auto* panelProducto = new QFrame(this);
    panelProducto->setObjectName(QStringLiteral("PanelProducto"));
    panelProducto->setFixedHeight(70);
    // Both logos share a panel without a layout and lie on top of each other. FormCreate decides
    // which one shows and FormShow places them.
    LogoTalvenERP = Etiqueta(panelProducto, "LogoTalvenERP", ProductoMostrado(), true);
    LogoTalvenERPDark = Etiqueta(panelProducto, "LogoTalvenERPDark", ProductoMostrado(), true);
    LogoTalvenERPDark->setStyleSheet(QStringLiteral("color: white; background: #202020;"));
    LogoTalvenERPDark->hide();
    DireccionEMail = Etiqueta(this, "DireccionEMail", TfMANTMENU::CorreoSoporte(), true);
    LabelAviso = Etiqueta(this, "LabelAviso", QString(), true);
    CIF = Etiqueta(this, "CIF", QStringLiteral("CIF: ") + kCIFFabricante, true);
    Button1 = new QPushButton(QStringLiteral("Acceso a Soporte Remoto"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    PanelLogo = new QFrame(this);
    PanelLogo->setObjectName(QStringLiteral("PanelLogo"));
    PanelLogo->setFrameShape(QFrame::Box);
    PanelLogo->setLineWidth(1);
    PanelLogo->setFixedSize(213, 120);
    ImageLogo = Etiqueta(PanelLogo, "ImageLogo", ProductoMostrado(), true);
    // Leaves the one-pixel frame visible on every side: 213 - 2 = 211 wide and 120 - 2 = 118 high.
    ImageLogo->setGeometry(1, 1, 211, 118);

    raiz->addWidget(NombreProducto);
    raiz->addWidget(Version);
    raiz->addWidget(panelProducto);
    raiz->addWidget(DireccionEMail);
    raiz->addWidget(LabelAviso);
    raiz->addWidget(CIF);
    raiz->addWidget(Button1);
    raiz->addWidget(PanelLogo, 0, Qt::AlignHCenter);
    // QLabel has no clicked signal, so eventFilter turns mouse releases on these labels into
    // clicks.
    for (QLabel* l : {DireccionEMail, LabelAviso, CIF, ImageLogo, LogoTalvenERP, LogoTalvenERPDark})
        l->installEventFilter(this);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(Button1); });
    // Comes last because it styles the labels made above.
    FormCreate(this);
}

QString TfGENEACER::ProductoMostrado()
{
    // The leading :: picks the global product name; without it the name would mean the label
    // member of this class.
    return ::NombreProducto;
}

QString TfGENEACER::TextoVersion()
{
    // This is the file's last-modified time, so rewriting the executable changes it. If the file
    // cannot be found the date is invalid and the brackets stay empty.
    const QDateTime fecha = QFileInfo(QCoreApplication::applicationFilePath()).lastModified();
    return ::NombreProducto + u' ' + EtiquetaVersion + QStringLiteral(" - (")
           + fecha.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) + u')';
}

QString TfGENEACER::TextoAviso()
{
    return QStringLiteral("© ") + QString::number(QDate::currentDate().year()) + u' ' + ::NombreProducto
           + QStringLiteral(". Todos los derechos reservados.");
}

void TfGENEACER::FormCreate(QObject*)
{
    // The main window's background picture.
    auto& mensajes = fw::ui::TMessageService::Instance();
    // The hook itself may be unset, and it may return null. The search covers nested children,
    // ignores case and stops at the first match; without one the background stays empty.
    if (QWidget* principal = mensajes.VentanaPrincipal ? mensajes.VentanaPrincipal() : nullptr) {
        for (QLabel* l : principal->findChildren<QLabel*>())
            if (l->objectName().compare(QLatin1String("Image1"), Qt::CaseInsensitive) == 0) {
                Image1->setPixmap(l->pixmap());
                break;
            }
    }
    const QString rasgos = TemaActivo().ThemeFeatures;
    const qsizetype posicion = rasgos.indexOf(QLatin1String("BackgroundFontColor"));
    if (posicion >= 0) {
        // Takes the text between the next equals sign and the following comma. From
        // "BackgroundFontColor=16711680,Dark" it gets 16711680, which is 0xFF0000: red 0, green 0,
        // blue 255. A missing or non-decimal value gives white.
        const qsizetype inicio = rasgos.indexOf(u'=', posicion);
        const QString valor = inicio < 0 ? QString() : rasgos.mid(inicio + 1).section(u',', 0, 0);
        bool ok = false;
        const uint numero = valor.toUInt(&ok);
        // A colour number is BGR, as the style files write it.
        const QColor color =
            ok ? QColor(numero & 0xFF, (numero >> 8) & 0xFF, (numero >> 16) & 0xFF) : QColor(Qt::white);
        // The transparent background lets the picture behind the labels show through.
        for (QLabel* l : {NombreProducto, Version, DireccionEMail, LabelAviso, CIF})
            l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(color.name()));
    }
    // A case-sensitive match anywhere in the features text, apart from the font colour above.
    if (rasgos.contains(QLatin1String("Dark"))) {
        LogoTalvenERP->hide();
        LogoTalvenERPDark->show();
    }
    if (EstiloPersonalizadoActivo()) {
        for (QLabel* l : {DireccionEMail, LabelAviso}) {
            QFont f = l->font();
            // NombreProducto was enlarged by 3 points, so these labels end 2 above that base: from
            // 9 it has 12 and they get 11. The floor of 1 is there because Qt rejects point sizes
            // of 0 or less.
            f.setPointSize(qMax(1, NombreProducto->font().pointSize() - 1));
            l->setFont(f);
        }
    }
    if (TfGENEINIC* servicios = TfGENEINIC::Instancia())
        servicios->ConfigurarAspecto(this);
}

void TfGENEACER::FormShow(QObject*)
{
    resize(230, height());
    // The opener must set this dynamic property before showing the dialog; if it is unset the
    // title is empty.
    NombreProducto->setText(property("NombreProducto").toString());
    Version->setText(TextoVersion());
    LabelAviso->setText(TextoAviso());
    // Translates after the texts are filled in, and before the logo is measured below, since a new
    // text can change its size.
    if (TfGENEINIC* servicios = TfGENEINIC::Instancia())
        servicios->SetInternacionalizacion(this);
    QWidget* panel = LogoTalvenERP->parentWidget();
    // Centres the logo by hand: in a panel 200 wide and 70 high, an 80x20 logo goes to (60, 25).
    // The dark logo takes the same rectangle, so the light one is measured even while hidden.
    LogoTalvenERP->adjustSize();
    LogoTalvenERP->move((panel->width() - LogoTalvenERP->width()) / 2, (panel->height() - LogoTalvenERP->height()) / 2);
    LogoTalvenERPDark->setGeometry(LogoTalvenERP->geometry());
}

void TfGENEACER::showEvent(QShowEvent* Evento)
{
    // Runs on spontaneous show events too, so restoring a minimised window refreshes the texts.
    FormShow(this);
    QDialog::showEvent(Evento);
}

void TfGENEACER::keyPressEvent(QKeyEvent* Evento)
{
    // Handled here because QDialog would answer Enter by clicking its default button, and Button1
    // can become that. The keypad flag is masked out since the keypad's Enter carries it;
    // Ctrl+Enter still goes to QDialog.
    if ((Evento->key() == Qt::Key_Return || Evento->key() == Qt::Key_Enter)
        && (Evento->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        close();
        return;
    }
    QDialog::keyPressEvent(Evento);
}

bool TfGENEACER::eventFilter(QObject* Objeto, QEvent* Evento)
{
    // The last branch takes every other filtered label, now LabelAviso, CIF and ImageLogo, so a
    // label added to the constructor's list opens the maker's page unless it gets its own case.
    // Returning true keeps the release from the label.
    if (Evento->type() == QEvent::MouseButtonRelease) {
        if (Objeto == DireccionEMail)
            DireccionEMailClick(Objeto);
        else if (Objeto == LogoTalvenERP || Objeto == LogoTalvenERPDark)
            PaginaWebProductoClick(Objeto);
        else
            PaginaWebFabricanteClick(Objeto);
        return true;
    }
    return QDialog::eventFilter(Objeto, Evento);
}

void TfGENEACER::DireccionEMailClick(QObject*)
{
    QDesktopServices::openUrl(QUrl(QStringLiteral("mailto:") + TfMANTMENU::CorreoSoporte()));
}

void TfGENEACER::PaginaWebFabricanteClick(QObject*)
{
    QString web = WebFabricante();
    // Without a scheme QUrl would treat the text as a relative address, not a web page.
    if (!web.contains(QLatin1String("://")))
        web.prepend(QStringLiteral("https://"));
    QDesktopServices::openUrl(QUrl(web));
}

void TfGENEACER::PaginaWebProductoClick(QObject*)
{
    QDesktopServices::openUrl(QUrl(kWebProducto));
}

void TfGENEACER::Button1Click(QObject*)
{
    // Passed on as it is, with no scheme added, unlike the maker's page.
    QDesktopServices::openUrl(QUrl(TfMANTMENU::DireccionSoporteRemoto()));
}
