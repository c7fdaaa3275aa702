#pragma once
// "Acerca de...": the program's title, the product with its release label
// and the date of the executable, the maker's logos and the ways to reach
// its support (e-mail, remote support, web pages). Opened modally from the
// "&Ayuda" menu, which gives it its caption and, in the property
// "NombreProducto", the program's title.
#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class QFrame;

class TfGENEACER : public QDialog {
    Q_OBJECT
public:
    explicit TfGENEACER(QWidget* Parent = nullptr);

    // The text of Version: product, release label and the executable's
    // date and time.
    static QString TextoVersion();
    // The maker's notice with the current year.
    static QString TextoAviso();
    // The product name the logos show.
    static QString ProductoMostrado();

    QLabel* Image1 = nullptr; // the background, the main window's picture
    QLabel* NombreProducto = nullptr;
    QLabel* Version = nullptr;
    QLabel* DireccionEMail = nullptr;
    QLabel* LabelAviso = nullptr;
    QLabel* CIF = nullptr;
    QPushButton* Button1 = nullptr; // "Acceso a Soporte Remoto"
    QFrame* PanelLogo = nullptr;
    QLabel* ImageLogo = nullptr;
    QLabel* LogoTalvenERP = nullptr;
    QLabel* LogoTalvenERPDark = nullptr;

    Q_INVOKABLE void FormCreate(QObject* Sender = nullptr);
    Q_INVOKABLE void FormShow(QObject* Sender = nullptr);
    // What each clickable part opens.
    Q_INVOKABLE void DireccionEMailClick(QObject* Sender = nullptr);
    Q_INVOKABLE void PaginaWebFabricanteClick(QObject* Sender = nullptr);
    Q_INVOKABLE void PaginaWebProductoClick(QObject* Sender = nullptr);
    Q_INVOKABLE void Button1Click(QObject* Sender = nullptr);

protected:
    void showEvent(QShowEvent* Evento) override;
    void keyPressEvent(QKeyEvent* Evento) override;
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;
};
