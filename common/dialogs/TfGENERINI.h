#pragma once
// The INI-record editor: one row per key of a Name=Value record, the key
// (split into words) on the left and its value on the right, edited in the
// cell, chosen from a drop-down list or through the row's edit button.
// TModuloDatos::EditarRegistroINI describes the record; Presentar is the
// body the program gives the door upward (IPuertaPantallas::PresentarRegistroINI).
//
// Headless use: a responder, when set, plays the user on the prepared
// dialog (through the same handlers the buttons call) instead of exec().
#include "data/EditorRegistroINI.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

class TfGENERINI : public QDialog {
    Q_OBJECT
public:
    // Modal results of the two buttons.
    enum TResultado { mrAceptar = 1, mrCancelar = 2 };

    explicit TfGENERINI(QWidget* parent = nullptr);
    ~TfGENERINI() override;

    QLabel* Descripcion = nullptr;
    QTableWidget* StringGrid = nullptr;
    QPushButton* pbAceptar = nullptr;
    QPushButton* pbCancelar = nullptr;
    // Name=Options lines read by the edit buttons (multiple choices mark
    // the chosen values with "*").
    QString OpcionesLineas;

    // Fills the dialog from the description and applies the window
    // coordinates; Leer writes the edited values back into it.
    void Preparar(const TDialogoRegistroINI& Dialogo);
    void Leer(TDialogoRegistroINI& Dialogo) const;

    // The value of a row as shown, and a value typed into it.
    QString Valor(int Fila) const;
    void SetValor(int Fila, const QString& Valor);
    // The drop-down list of a row, when it has one.
    QComboBox* ListaFila(int Fila) const;

    // Handlers.
    void BotonEdicionClick(int Fila); // the row's edit button
    void StringGridDblClick(); // the current cell, as a double click (also F2)
    void pbAceptarClick();
    void pbCancelarClick();

    // The analysis-group ranges are chosen in the central data module's
    // range dialog (TModuloDatos::SeleccionGruposAnalisis).

    // The INI-record editor shown through the door upward.
    static bool Presentar(TDialogoRegistroINI& Dialogo);
    using TResponder = std::function<int(TfGENERINI&)>;
    static void SetResponder(TResponder Responder);
    // Forgets the window size kept from earlier uses.
    static void OlvidarFormato();

    // The height that fits every row and the description: no more than 20
    // rows when the main window is too low for them. The window opens at
    // it and never grows past it.
    int AlturaMaxima() const;
    int MaxHeight() const { return maxHeight_; }

protected:
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;
    void reject() override; // Esc and the window's close button cancel
    void showEvent(QShowEvent* Evento) override;
    void resizeEvent(QResizeEvent* Evento) override;

private:
    struct TCeldaFila {
        TFilaRegistroINI::TTipoCelda Tipo = TFilaRegistroINI::TTipoCelda::Texto;
        QString Nombre;
        QComboBox* Lista = nullptr;
        QLineEdit* Edicion = nullptr; // the value beside an edit button
    };
    QList<TCeldaFila> filas_;
    int maxHeight_ = 0;

    void accionRango(int Fila);
    void accionValores(int Fila, const QString& Opciones);
    void accionGruposAnalisis(int Fila, const QString& Perfil);
};
