#pragma once
// "Maestro de Mensajes EDI de Pedidos de Cliente": the delivery schedules
// (DELINS) with their lines (LDELINS) typed in the grid below: looked at,
// corrected or entered, turned into customer orders ("&Generar Pedidos"),
// and printed as the schedule document or its comparison with the orders.
//
// A new schedule starts today as "Pedido Abierto". A header's customer must
// exist (0 is allowed); a line's alternative code of the customer gives its
// article, and an article code must name one; the delivery type and the
// programme situation take only their lists' values. Deleting a schedule
// deletes its lines first, in one transaction.
#include "common/masters/TfEntradaDocumento.h"

class QToolButton;
namespace fw::ui {
class TDBComboBox;
class TDBEdit;
class TDBMemo;
} // namespace fw::ui

class TfODETDELI : public TfEntradaDocumento {
    Q_OBJECT
public:
    explicit TfODETDELI(QWidget* Parent = nullptr);
    ~TfODETDELI() override;

    static QString Titulo() { return QStringLiteral("Maestro de Mensajes EDI de Pedidos de Cliente"); }
    // The right that opens it: its menu title, which is its caption.
    static QString TituloDerecho() { return Titulo(); }

    // ---- Header ----
    fw::ui::TDBEdit* EditNumeroMensaje = nullptr; // the key
    fw::ui::TDBEdit* EditCodigoCliente = nullptr;
    fw::ui::TDBEdit* EditNombreCliente = nullptr;
    fw::ui::TDBEdit* EditFechaMensaje = nullptr;
    fw::ui::TDBComboBox* EditTipo = nullptr;
    fw::ui::TDBMemo* MemoOtrosDatos = nullptr;

    // ---- Tool bar ----
    QToolButton* pbGenerar_Pedidos = nullptr;
    QToolButton* pbImprimir = nullptr;
    QToolButton* pbImprimir2_Comparativo = nullptr;

    // Buttons and menu items between browsing and editing: while either
    // table is edited or inserted only accepting and cancelling are
    // offered. The state changes of both tables run this same routine.
    void EstadoBotonesEdicion(bool Editando) { ActivarControlesEdicion(Editando); }

    // ---- Published handlers ----
    Q_INVOKABLE void pbGenerar_PedidosClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbImprimirClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbImprimir2_ComparativoClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbConformeClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbCancelarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbRefrescarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void Eliminar1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void EditCodigoClienteExit(QObject* Sender = nullptr);
    Q_INVOKABLE void BuscarDatosDBEdit(QObject* Sender = nullptr);
    Q_INVOKABLE void Table1BeforeEdit(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table1BeforePost(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table1AfterPost(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table1BeforeDelete(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table1CalcFields(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table2BeforeInsert(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table2NewRecord(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table2BeforeEdit(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table2BeforePost(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table2AfterPost(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table2AfterCancel(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table2BeforeDelete(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table2AfterDelete(QObject* Sender = nullptr) override;
    Q_INVOKABLE void Table2CalcFields(QObject* Sender = nullptr) override;
    Q_INVOKABLE void DBGrid1Enter(QObject* Sender = nullptr);
    Q_INVOKABLE void DBGrid1ColExit(QObject* Sender = nullptr);
    Q_INVOKABLE void DBGrid1DblClick(QObject* Sender = nullptr) override;
    Q_INVOKABLE void DBGrid1KeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift) override;

    // Stores one of the tables as the accept button does; false when it
    // stays unstored.
    bool GrabarDatos(TZRBTable* Tabla) override;
    using TfEntradaDocumento::GrabarDatos;
    // The line checks for a field (empty: every column); true when the
    // line may go on.
    bool ValidarDatosLinea(const QString& Campo);

protected:
    void TrasCrear() override;
    void RellenarCamposFijos() override;
    bool ValidarDatos(int Columna = -1) override;
    bool ValidarColumnaLinea(const fw::dataset::TField* Campo) override;

private:
    void CrearBarra();
    void CrearCabecera();
    void CrearLineas();
    QString NumeroMensajeActual() const;
    // The line's customer code whose article the line holds: the one read
    // with the line, or the last one looked up. The code gives the article
    // again only once the user types another, so an article typed after it
    // (or over a stored line's) is never looked up away.
    QString AlternativoConArticulo;
    void RecordarAlternativoLinea();
    int ClienteCabecera() const;
    // Opens one of the printouts with the message shown as its range.
    void AbrirListado(const QString& Clase, const QString& Nombre, const QString& Derecho, bool ConFecha);
};
