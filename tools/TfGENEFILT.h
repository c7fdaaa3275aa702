#pragma once
// "Filtrar Registros de la Tabla": the record filter of every data form
// (F12). The user picks a field, an operator and a value and adds the
// condition to the list; the list (one condition a line, joined by AND) is
// applied to the form's dataset: the user filter of a keyed table, the
// filter of any other dataset. The lists can be kept under a name per table
// in FILTRO (TFiltrosGuardados) and recalled.
//
// One dialog serves the whole run (Instancia), shown modally by
// FiltrarRegistros.
//
// The values the user types are written into the condition as SQL literals
// through the single quoting routine (inner quotes doubled); dates go in
// the stored ISO form. Every text, typed or stored, is checked before it is
// applied or stored (TFiltrosGuardados::CondicionValida), and a keyed
// table reads under it within the time limit of a user's condition: one
// cut there is told to the user and leaves the table unfiltered. The
// filters listed are every filter stored for the table, whoever saved it.
//
// Headless use: a responder, when set, receives the prepared dialog in
// place of the user and acts on it through its controls and handlers
// (pb_AgregarClick, pbAplicarClick…); the dialog closes with the result its
// handlers set (Cancel when none did). Without a responder and without a
// screen, the dialog closes as cancelled at once.
#include "platform/widgets/TForm.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

class QComboBox;
class QEventLoop;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TZRBDataSource;
class TZRBTable;
namespace fw::dataset {
class TDataSet;
}

class TfGENEFILT : public fw::ui::TForm {
    Q_OBJECT
public:
    enum TResultadoModal { mrNone = 0, mrOk = 1, mrCancel = 2 };

    explicit TfGENEFILT(QWidget* Parent = nullptr);
    ~TfGENEFILT() override;

    // The dialog of the run ("fGENEFILT"), made on first use; freed when the
    // application ends, or by LiberarInstancia.
    static TfGENEFILT* Instancia();
    static void LiberarInstancia();

    // Shows the dialog for one dataset and applies what the user accepts.
    void FiltrarRegistros(fw::dataset::TDataSet* Tabla);

    // Components.
    QComboBox* EditDescripcionFiltro = nullptr; // stored filters of the table
    QComboBox* ListaCampos = nullptr; // fields that may be filtered
    QComboBox* Operador = nullptr;
    QLineEdit* Valor = nullptr;
    QPushButton* pb_Agregar = nullptr;
    QPlainTextEdit* MemoFiltros = nullptr;
    QPushButton* pbAplicar = nullptr;
    QPushButton* pbCancelar = nullptr;
    QPushButton* pbRestablecer = nullptr;
    TZRBTable* Filtro = nullptr; // FILTRO, open while shown
    TZRBDataSource* DSFiltro = nullptr;

    // The bare name of the dataset filtered, the fields offered and their
    // type names ("ftString", "ftFloat", "ftDateTime"…) at the same places.
    QString NombreTabla;
    QStringList ListaTiposCampo;
    // The result the dialog closes with.
    int ModalResult = mrNone;

    // The condition list as applied and stored: lines joined by CR LF.
    QString TextoFiltro() const;
    void SetTextoFiltro(const QString& Texto);

    // Published handlers.
    Q_INVOKABLE void FormCreate(QObject* Sender = nullptr);
    Q_INVOKABLE void FormShow(QObject* Sender = nullptr);
    Q_INVOKABLE void pb_AgregarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbAplicarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbCancelarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbRestablecerClick(QObject* Sender = nullptr);
    Q_INVOKABLE void GuardarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void GuardarComoClick(QObject* Sender = nullptr);
    Q_INVOKABLE void EliminarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void SalirClick(QObject* Sender = nullptr);
    Q_INVOKABLE void EditDescripcionFiltroClick(QObject* Sender = nullptr);
    void FormClose() override;
    void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;
    void FormKeyPress(QChar& Key) override;

    // Headless answering (see above); an empty function removes it.
    using TResponder = std::function<void(TfGENEFILT&)>;
    static void SetResponder(TResponder Responder);

protected:
    void closeEvent(QCloseEvent* Evento) override;

private:
    void CrearComponentes();
    void RellenarCampos(fw::dataset::TDataSet* Tabla);
    // The stored filters of the table into the combo box, showing
    // Descripcion (empty: none shown).
    void RellenarDescripciones(const QString& Descripcion);
    // The current FILTRO row's text into the memo, once it passes the check.
    void CargarFiltroActual();
    bool TextoAceptable(const QString& Texto);
    int MostrarModal();
    void CerrarConResultado(int Resultado);
    void AplicarFiltro(fw::dataset::TDataSet* Tabla);

    // Every data field of the dataset, against which texts are checked.
    QStringList fCamposTabla;
    QPointer<QEventLoop> fBucle;
};
