#pragma once
// A small multiple choice: a list of values with a tick each, "&Aceptar"
// and "&Cancelar". The INI-record editor offers it for the keys whose
// allowed values are a list ("ELLIPSIS_VALORES:").
//
// Headless use: a responder, when set, plays the user on the prepared
// dialog (ticks items, presses a button) instead of exec().
#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>

class QListWidget;
class QPushButton;

class TfSeleccionMultiple : public QDialog {
    Q_OBJECT
public:
    explicit TfSeleccionMultiple(QWidget* parent = nullptr);

    QListWidget* ListaValores = nullptr;
    QPushButton* pbAceptar = nullptr;
    QPushButton* pbCancelar = nullptr;

    // Fills the list; the values in Elegidos start ticked.
    void SetValores(const QStringList& Valores, const QStringList& Elegidos);
    void SetElegido(int Indice, bool Elegido);
    QStringList Elegidos() const; // in the order of the list

    // Shows the choice modally (or through the responder). True when the
    // user accepted it; Elegidos then holds the ticked values.
    static bool Seleccionar(const QString& Titulo, const QStringList& Valores, QStringList& Elegidos,
                            QWidget* parent = nullptr);

    using TResponder = std::function<int(TfSeleccionMultiple&)>;
    static void SetResponder(TResponder Responder);
};
