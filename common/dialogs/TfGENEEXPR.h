#pragma once
// "Generador de Expresiones": a small modal dialog in which the user writes
// an arithmetic expression over the variable names the caller offers (the
// margin lines of an offer and of an offer line's route). The caller fills
// ListaVariables, shows it and, on OK, takes Expresion (its line breaks
// removed). It always starts empty.
//
// The name chosen in the list and the operator buttons are inserted at the
// caret; "&Deshacer" removes the last insertion (the memo's own undo when
// something was typed since); "Vali&dar" tells whether the expression reads,
// each name standing for its position in the list.
#include "common/dialogs/TDialogoComun.h"

#include <QString>
#include <QStringList>

class QComboBox;
class QPlainTextEdit;
class QPushButton;
class TfGENEINIC;

class TfGENEEXPR : public TDialogoModal<TfGENEEXPR> {
    Q_OBJECT
public:
    explicit TfGENEEXPR(TfGENEINIC* Servicios = nullptr, QWidget* Parent = nullptr);
    ~TfGENEEXPR() override;

    static QString Titulo() { return QStringLiteral("Generador de Expresiones"); }

    QStringList ListaVariables; // set by the caller before showing
    QString Expresion; // the result; empty at creation
    QString UltimoTextoInsertado; // empty when the last change was typed
    int Posicion = 0; // caret offset where UltimoTextoInsertado went in

    QPushButton* pbLimpiar = nullptr;
    QPushButton* pbDeshacer = nullptr;
    QPushButton* pbValidar = nullptr;
    QPlainTextEdit* MemoExpresion = nullptr;
    QComboBox* ComboVariables = nullptr;
    QPushButton* pbAgregar = nullptr;
    QList<QPushButton*> BotonesOperadores; // "+", "-", "*", "/", "(", ")"
    QWidget* PanelControl = nullptr;
    QWidget* Panel1 = nullptr;
    QPushButton* pbAceptar = nullptr;
    QPushButton* pbCancelar = nullptr;

    Q_INVOKABLE void FormCreate();
    Q_INVOKABLE void FormShow();
    // The shared click of "&Agregar" and the operator buttons.
    Q_INVOKABLE void InsertarTexto(QObject* Sender);
    Q_INVOKABLE void pbLimpiarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbDeshacerClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbValidarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbAceptarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbCancelarClick(QObject* Sender = nullptr);

    // The memo's text without line breaks.
    QString TextoExpresion() const;

protected:
    void showEvent(QShowEvent* Evento) override;
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;
};
