#pragma once
// The two-list exchanger "Intercambiador de Listas": two sorted lists with
// multiple selection and the buttons that move items from one to the
// other. TfGENEINIC::IntercambiarListas fills it, shows it modally and,
// after OK, takes both lists back (the side menu's favourites use it).
//
// Its width and height outlive it (TfGENEINIC::IntercambiarListas sets them
// from the caller's Formato).
//
// Headless use: a responder, when set, plays the user on the shown dialog
// instead of waiting for the user.
#include "platform/widgets/TForm.h"

#include <QString>
#include <QStringList>
#include <functional>

class QLabel;
class QListWidget;
class QPushButton;
class QShowEvent;
class TfGENEINIC;

class TfGENEXLIS : public fw::ui::TForm {
    Q_OBJECT
public:
    enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2 };

    explicit TfGENEXLIS(TfGENEINIC* Servicios, QWidget* Parent = nullptr);
    ~TfGENEXLIS() override;

    QLabel* TituloListaA = nullptr;
    QListWidget* ListaA = nullptr;
    QPushButton* pb_AListaB = nullptr;        // ">"
    QPushButton* pb_AListaBTodo = nullptr;    // ">>"
    QPushButton* pb_AListaA = nullptr;        // "<"
    QPushButton* pb_AListaATodo = nullptr;    // "<<"
    QLabel* TituloListaB = nullptr;
    QListWidget* ListaB = nullptr;
    QWidget* PanelControl = nullptr;
    QPushButton* pbAceptar = nullptr;
    QPushButton* pbCancelar = nullptr;
    int ModalResult = mrNone;

    // Each list in its own order (sorted without regard to case by the
    // user's collation).
    static void CargarLista(QListWidget* Lista, const QStringList& Elementos);
    static QStringList ElementosLista(const QListWidget* Lista);

    int ShowModal();
    void SetModalResult(int Resultado);

    // Handlers.
    Q_INVOKABLE void FormActivate();
    Q_INVOKABLE void FormShow();
    void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;
    void FormClose() override;
    Q_INVOKABLE void pb_AListaBClick(QObject* Sender);
    Q_INVOKABLE void pb_AListaBTodoClick(QObject* Sender);
    Q_INVOKABLE void pb_AListaAClick(QObject* Sender);
    Q_INVOKABLE void pb_AListaATodoClick(QObject* Sender);

    // The size kept from one dialog to the next (0: the default size).
    struct TGeometria {
        int Width = 0, Height = 0;
    };
    static TGeometria& Geometria();
    static constexpr int AnchoPorDefecto = 525;
    static constexpr int AltoPorDefecto = 600;

    using TResponder = std::function<int(TfGENEXLIS&)>;
    static void SetResponder(TResponder Responder);

protected:
    void showEvent(QShowEvent* Evento) override;

private:
    TfGENEINIC* fServicios = nullptr;
    bool fActivado = false;
};
