#pragma once
// The two-list exchanger "Intercambiador de Listas": two sorted lists with
// multiple selection and the buttons that move items from one to the
// other. TfGENEINIC::IntercambiarListas fills it, shows it modally and,
// after OK, takes both lists back (the side menu's favourites use it).
//
// Its width and height outlive it (TfGENEINIC::IntercambiarListas sets them
// from the caller's Formato).
#include "common/dialogs/TDialogoComun.h"

#include <QString>
#include <QStringList>

class QLabel;
class QListWidget;
class QPushButton;
class QShowEvent;
class TfGENEINIC;

class TfGENEXLIS : public TDialogoModal<TfGENEXLIS> {
    Q_OBJECT
public:
    explicit TfGENEXLIS(TfGENEINIC* Servicios, QWidget* Parent = nullptr);
    ~TfGENEXLIS() override;

    QLabel* TituloListaA = nullptr;
    QListWidget* ListaA = nullptr;
    QPushButton* pb_AListaB = nullptr; // ">"
    QPushButton* pb_AListaBTodo = nullptr; // ">>"
    QPushButton* pb_AListaA = nullptr; // "<"
    QPushButton* pb_AListaATodo = nullptr; // "<<"
    QLabel* TituloListaB = nullptr;
    QListWidget* ListaB = nullptr;
    QWidget* PanelControl = nullptr;
    QPushButton* pbAceptar = nullptr;
    QPushButton* pbCancelar = nullptr;

    // Each list in its own order (sorted without regard to case by the
    // user's collation).
    // (ElementosLista reads each back.)
    static void CargarLista(QListWidget* Lista, const QStringList& Elementos);

    // Handlers.
    Q_INVOKABLE void FormActivate();
    Q_INVOKABLE void FormShow();
    Q_INVOKABLE void pb_AListaBClick(QObject* Sender);
    Q_INVOKABLE void pb_AListaBTodoClick(QObject* Sender);
    Q_INVOKABLE void pb_AListaAClick(QObject* Sender);
    Q_INVOKABLE void pb_AListaATodoClick(QObject* Sender);

    // The size kept from one dialog to the next is Geometria()'s Width and
    // Height (0: the default size).
    static constexpr int AnchoPorDefecto = 525;
    static constexpr int AltoPorDefecto = 600;

protected:
    void showEvent(QShowEvent* Evento) override;
};
