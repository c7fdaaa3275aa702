#pragma once
// The frame both EDI export windows stand on: the customer's edits, the
// message configuration and file edits, the buttons to generate, send and
// close, the status line, and the handlers that work the same in both
// (search of the customer, sending of the written file, closing). Each
// window adds its own selection, message types and run.
#include "platform/widgets/TForm.h"
#include "shipping/edi-export/ExportacionEDI.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

class TfExportacionEDI : public fw::ui::TForm {
    Q_OBJECT
public:
    ~TfExportacionEDI() override;

    // ---- Components ----
    QLineEdit* EditCodigoCliente = nullptr; // F2 or double click searches
    QLineEdit* EditNombreCliente = nullptr;
    QLineEdit* EditCIFCliente = nullptr;
    QComboBox* EditCodigoConfiguracionMensaje = nullptr; // Descripcion shown, Codigo kept
    QLineEdit* EditNombreFicheroMensajeEDI = nullptr;
    QPushButton* pbExaminar = nullptr;
    QPushButton* pbGenerar = nullptr;
    QPushButton* pbEnviar_GaiaNet = nullptr;
    QPushButton* pbSalir = nullptr;
    QLabel* StatusBar1 = nullptr;

    QString CodigoConfiguracion() const;
    void SetCodigoConfiguracion(const QString& Codigo);
    QStringList ConfiguracionesOfrecidas() const;
    // The files the last run wrote, in order.
    QStringList ArchivosGenerados;

    // ---- Published handlers ----
    Q_INVOKABLE void BuscarDatosDBEdit(QObject* Sender = nullptr);
    Q_INVOKABLE void pbEnviar_GaiaNetClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbSalirClick(QObject* Sender = nullptr);

protected:
    TfExportacionEDI(QWidget* Parent, const QString& Nombre, const QString& Titulo);

    bool Proteger(const std::function<void()>& Accion);
    void Estado(const QString& Texto);
    int CodigoCliente() const;

    // Widget makers: an edit (of at most Ancho pixels when given) and a
    // button that calls the handler of that name.
    static QLineEdit* NuevaLinea(QWidget* Padre, const char* Nombre, int Ancho = 0);
    QPushButton* NuevoBoton(QWidget* Padre, const char* Nombre, const QString& Texto, const char* Manejador);
    // The customer's edits on the first row of a selection grid.
    void CrearDatosCliente(QWidget* Datos, QGridLayout* Rejilla);
    // The configuration list and the file edit with its "Examinar" button.
    void CrearConfiguracionYFichero(QWidget* Mensaje);
    // The generate/send/close buttons and the status line below them; a
    // change of the customer's code calls Cambio.
    void CrearBotonesYEstado(QVBoxLayout* Disposicion, const std::function<void()>& Cambio);

    // True the first time only: the form's tables opened and its size set.
    bool EmpezarCreacion();
    // The configurations a query (Codigo, Descripcion) gives, the first
    // selected.
    void CargarConfiguraciones(const QString& Sql, const QList<QVariant>& Valores);
    // The customer's name and tax code shown; Codigo set and true when the
    // code typed is a number.
    bool MostrarDatosCliente(int& Codigo);
    // The save dialog for the file of the message, with its filter.
    void ExaminarFichero(const QString& Filtro);
    // One document of a run written by Generar (which leaves an error text
    // when it fails) and its line added to the report; a failure ends that
    // document only.
    void GenerarDocumento(fw::edi_export::TInformeExportacion& Informe, const QString& Documento, int Numero,
                          const QString& Archivo, const std::function<void(QString& Error)>& Generar);

    bool eventFilter(QObject* Objeto, QEvent* Evento) override;

private:
    bool fCreado = false;
};
