#pragma once
// The search-and-select list "Búsqueda y selección": a search text over a
// sorted list of options that keeps only the options containing the text;
// Enter or a click on an option chooses it. TfGENEINIC::
// BuscarYSeleccionarOpcion fills it and returns the choice (the search of a
// main-menu option uses it).
//
// Its width and height outlive it (TfGENEINIC::BuscarYSeleccionarOpcion
// sets them from the caller's Formato).
//
// Headless use: a responder, when set, plays the user on the shown dialog
// instead of waiting for the user.
#include "platform/widgets/TForm.h"

#include <QString>
#include <QStringList>
#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QShowEvent;
class TfGENEINIC;

class TfGENEBOPC : public fw::ui::TForm {
    Q_OBJECT
public:
    enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2 };

    explicit TfGENEBOPC(TfGENEINIC* Servicios, QWidget* Parent = nullptr);
    ~TfGENEBOPC() override;

    QLabel* LabelBuscar = nullptr;
    QLineEdit* EditBuscar = nullptr;
    QListWidget* ListaOpciones = nullptr;
    QWidget* PanelControl = nullptr;
    QPushButton* pbCancelar = nullptr;

    // The chosen option (empty until one is chosen).
    QString Resultado;
    // Every option, as the caller gave them.
    QStringList ListaInicial;
    int ModalResult = mrNone;

    // The options shown now, in list order.
    QStringList OpcionesMostradas() const;

    int ShowModal();
    void SetModalResult(int Resultado);

    // Handlers.
    Q_INVOKABLE void FormActivate();
    Q_INVOKABLE void FormShow();
    void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;
    void FormClose() override;
    Q_INVOKABLE void EditBuscarChange(QObject* Sender);
    void EditBuscarKeyDown(int& Key, Qt::KeyboardModifiers Shift);
    Q_INVOKABLE void ListaOpcionesEnter(QObject* Sender);
    void ListaOpcionesKeyDown(int& Key, Qt::KeyboardModifiers Shift);
    void ListaOpcionesMouseUp(Qt::MouseButton Boton);
    Q_INVOKABLE void AceptarOpcionSeleccionada();

    // The size kept from one dialog to the next (0: the default size).
    struct TGeometria {
        int Width = 0, Height = 0;
    };
    static TGeometria& Geometria();
    static constexpr int AnchoPorDefecto = 400;
    static constexpr int AltoPorDefecto = 600;

    // Whether an option stays for a search text: it contains the text, the
    // letters A to Z compared without regard to case (other letters, the
    // accented ones among them, exactly).
    static bool CoincideBusqueda(const QString& Opcion, const QString& Busqueda);

    using TResponder = std::function<int(TfGENEBOPC&)>;
    static void SetResponder(TResponder Responder);

protected:
    void showEvent(QShowEvent* Evento) override;
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;

private:
    TfGENEINIC* fServicios = nullptr;
    bool fActivado = false;
};
