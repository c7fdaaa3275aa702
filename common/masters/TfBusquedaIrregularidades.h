#pragma once
// The frame of the irregularity searches (the global one, TfGENEBIRR, and
// each module's, such as production's TfPRODBIRR): a date the process
// starts from, a panel of processes (check boxes the search adds, with the
// buttons that check and uncheck them all), the actions (a report, the
// repair), "&Iniciar Proceso" and "&Salir", and the status bar. What every
// search does alike is written here once:
//
//   - the run (pbProcesarClick): the search's checks (ValidarDatos, the
//     date by default), the confirmation, the processes with the buttons
//     disabled and the wait cursor (EjecutarProcesos, the search's own),
//     then the report in the detail viewer when it is asked for;
//   - the report: its heading, a section per process (AgregarSeccion), the
//     red and blue texts (ColorearTexto);
//   - the status bar's texts (MostrarEstado), which only inform.
//
// A search derives from it, passes its texts (TAspectoBusqueda) to this
// constructor, adds its processes with AgregarProceso and ends its
// constructor with Terminar().
#include "platform/widgets/TForm.h"

#include <QDateTime>
#include <QSize>
#include <QString>
#include <QStringList>

class QCheckBox;
class QGridLayout;
class QLineEdit;
class QPushButton;
class QStatusBar;

class TfBusquedaIrregularidades : public fw::ui::TForm {
    Q_OBJECT
public:
    // What tells one search from another.
    struct TAspectoBusqueda {
        QString NombreForm, Titulo;
        // The heading of the panel of processes.
        QString TituloProcesos;
        // What the names of the check-all and uncheck-all buttons end with.
        QString SufijoBotones;
        // The caption of the report's viewer.
        QString TituloInforme;
        // How the report's font element opens its size attribute.
        QString AtributoTamano;
        // The line break between a section's parts.
        QString SaltoLinea;
        QSize TamanoMinimo;
    };

    QLineEdit* DesdeFecha = nullptr;
    QCheckBox* EmitirInforme = nullptr;
    QCheckBox* CorregirIrregularidades = nullptr;
    QPushButton* pbActivar_Opciones = nullptr;
    QPushButton* pbDesactivar_Opciones = nullptr;
    QPushButton* pbProcesar = nullptr;
    QPushButton* pbSalir = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    // The report being built (HTML lines).
    QStringList InformeGlobal;

    Q_INVOKABLE void FormActivate(QObject* Sender = nullptr);
    Q_INVOKABLE void BuscarDatosDBEdit(QObject* Sender = nullptr);
    Q_INVOKABLE void pbActivar_OpcionesClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbDesactivar_OpcionesClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbProcesarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbSalirClick(QObject* Sender = nullptr);

    // The text inside a red ("Color=Rojo") or blue ("Color=Azul") font
    // element; unchanged otherwise.
    static QString ColorearTexto(const QString& Opciones, const QString& Texto);

protected:
    TfBusquedaIrregularidades(const TAspectoBusqueda& Aspecto, QWidget* Parent);

    // A process of the panel, checked, below the ones before it.
    QCheckBox* AgregarProceso(const char* Nombre, const QString& Titulo);
    // The end of the derived constructor: the window's size, keys and
    // tables once every control is there.
    void Terminar();

    // The checks before the run: the date by default.
    virtual bool ValidarDatos();
    // The processes checked, each adding its section to the report.
    virtual void EjecutarProcesos() = 0;

    // The start of the day typed in DesdeFecha.
    QDateTime InicioDesdeFecha() const;
    void MostrarEstado(const QString& Texto);
    // "<hr>", the title, two breaks, the text and a break.
    void AgregarSeccion(const QString& Titulo, const QString& Texto);

    void FormClose() override;

private:
    void MarcarOpciones(bool Marcar);

    TAspectoBusqueda fAspecto;
    QGridLayout* fProcesos = nullptr;
    int fNumeroProcesos = 0;
};
