#pragma once
// The search-and-select list "Búsqueda y selección": a search text over a
// sorted list of options that keeps only the options containing the text;
// Enter or a click on an option chooses it. TfGENEINIC::
// BuscarYSeleccionarOpcion fills it and returns the choice (the search of a
// main-menu option uses it).
//
// Its width and height outlive it (TfGENEINIC::BuscarYSeleccionarOpcion
// sets them from the caller's Formato).
#include "common/dialogs/TDialogoComun.h"

#include <QString>
#include <QStringList>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QShowEvent;
class TfGENEINIC;

class TfGENEBOPC : public TDialogoModal<TfGENEBOPC> {
    Q_OBJECT
public:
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

    // The options shown now, in list order.
    QStringList OpcionesMostradas() const;

    // Handlers.
    Q_INVOKABLE void FormActivate();
    Q_INVOKABLE void FormShow();
    Q_INVOKABLE void EditBuscarChange(QObject* Sender);
    void EditBuscarKeyDown(int& Key, Qt::KeyboardModifiers Shift);
    Q_INVOKABLE void ListaOpcionesEnter(QObject* Sender);
    void ListaOpcionesKeyDown(int& Key, Qt::KeyboardModifiers Shift);
    void ListaOpcionesMouseUp(Qt::MouseButton Boton);
    Q_INVOKABLE void AceptarOpcionSeleccionada();

    // The size kept from one dialog to the next is Geometria()'s Width and
    // Height (0: the default size).
    static constexpr int AnchoPorDefecto = 400;
    static constexpr int AltoPorDefecto = 600;

    // Whether an option stays for a search text: it contains the text, the
    // letters A to Z compared without regard to case (other letters, the
    // accented ones among them, exactly).
    static bool CoincideBusqueda(const QString& Opcion, const QString& Busqueda);

protected:
    void showEvent(QShowEvent* Evento) override;
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;
};
