#pragma once
// The option selection dialog "Selección de Opciones": the program's
// general pick list. TfGENEINIC::SeleccionOpciones prepares it from its
// parameter text (title, description, single or multiple selection, menu,
// sort, font, geometry), shows it modally and reads the selection back.
//
// Its left, top, width and height outlive it: the next dialog opens where
// and as large as the user left this one, unless the caller's Formato says
// otherwise.
//
// Headless use: a responder, when set, plays the user on the shown dialog
// (selects items, calls the menu handlers, presses a button) instead of
// waiting for the user.
#include "common/dialogs/TDialogoComun.h"

#include <QString>

class QLabel;
class QListWidget;
class QPushButton;
class QShowEvent;
class TfGENEINIC;

class TfGENESELE : public TDialogoModal<TfGENESELE> {
    Q_OBJECT
public:
    // Servicios: the common services that set the form up and run its
    // standard keys (none: the dialog goes without them).
    explicit TfGENESELE(TfGENEINIC* Servicios, QWidget* Parent = nullptr);
    ~TfGENESELE() override;

    QLabel* Descripcion = nullptr;
    QListWidget* ListBox1 = nullptr;
    QWidget* PanelControl = nullptr;
    QWidget* Panel1 = nullptr;
    QPushButton* pbAceptar = nullptr;
    QPushButton* pbCancelar = nullptr;

    // The indexes selected when the dialog was shown, each between single
    // quotes: '0''3'.
    QString SeleccionInicial;

    // The selection of one item as the list's own selection works: with
    // single selection, selecting an item leaves it the only one selected.
    void SeleccionarItem(int Indice, bool Seleccionado);
    bool ItemSeleccionado(int Indice) const;
    bool SeleccionMultiple() const;
    // The menu "Opciones" is there (the caller's "MenuOFF" removes it).
    bool TieneMenu() const;
    void QuitarMenu();

    // Handlers.
    Q_INVOKABLE void FormCreate();
    Q_INVOKABLE void FormShow();
    void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;
    void FormKeyPress(QChar& Key) override;
    void FormClose() override;
    // The buttons; Esc reaches "&Cancelar" through the standard keys.
    Q_INVOKABLE void pbAceptarClick(QObject* Sender);
    Q_INVOKABLE void pbCancelarClick(QObject* Sender);
    Q_INVOKABLE void ListBox1DblClick(QObject* Sender);
    Q_INVOKABLE void SeleccionarTodoClick(QObject* Sender);
    Q_INVOKABLE void DeseleccionarTodoClick(QObject* Sender);
    Q_INVOKABLE void InvertirleleccionClick(QObject* Sender);
    Q_INVOKABLE void RestaurarSeleccionInicialClick(QObject* Sender);

    // The client size the dialog is designed with.
    static constexpr int AnchoDiseno = 249;
    static constexpr int AltoDiseno = 262;

protected:
    void showEvent(QShowEvent* Evento) override;

private:
    bool fMenuQuitado = false;
};
