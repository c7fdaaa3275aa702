#pragma once
// What the two masters of a supplier's agreements share: the
// supplier-article agreements (TfCCOMEPRA, PROVARTI with its ranges
// PROVARTR) and the supplier-operation ones (TfPRODEOPA, PROVOPE with
// PROVOPER). An agreement is a record of several key fields, typed only
// while it is new; its range lines (price and discounts or times for a
// period and a quantity band) are an editable grid on the "Rango" page.
//
// An agreement and its range lines go together: deleting one deletes
// its lines in the same transaction, so that a line that cannot go keeps
// the agreement and every line. The pop-up menu changes the price (and
// the discounts, where the master has them) of every agreement listed,
// row by row through the record's own checks.
#include "common/masters/TfMaestroEstandar.h"
#include "purchasing/TransaccionPropia.h"

#include <QStringList>
#include <functional>

class QAction;
class QMenu;
class QTabWidget;
class TZRBDBGrid;
class TZRBDataSource;
class TZRBTable;
namespace fw::ui {
class TDBEdit;
}

class TfEspecificacionProveedor : public TfMaestroEstandar {
    Q_OBJECT
public:
    ~TfEspecificacionProveedor() override;

    // ---- Components ----
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheetGeneral = nullptr;
    QWidget* TabSheetRango = nullptr;
    TZRBTable* EspecificacionRango = nullptr; // the range lines of the agreement shown
    TZRBDataSource* DataSource2 = nullptr;
    TZRBDBGrid* RejillaRango = nullptr; // object name "DBGrid1"
    QList<fw::ui::TDBEdit*> EditsClave; // the key edits, in key order
    QMenu* PopupMenu1 = nullptr;
    QAction* InicializarPrecio = nullptr;
    QAction* AsignarPrecio = nullptr;
    QAction* IncrementarPrecio = nullptr;
    QAction* InicializarDescuentos = nullptr; // only where the master has discounts
    QAction* AsignarDescuentos = nullptr;

    // The supplier of the last agreement saved: the next new one starts
    // with it.
    int CampoClaveP1Ant = 0;

    // ---- Published handlers ----
    // Saves the agreement as another form does: a failure drops it
    // after its message; a new one is followed by another new one.
    Q_INVOKABLE void GrabarDatos(QObject* Sender);
    Q_INVOKABLE void pbConformeClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbCancelarClick(QObject* Sender = nullptr);
    Q_INVOKABLE void Eliminar1Click(QObject* Sender = nullptr);
    Q_INVOKABLE void Table1BeforeDelete(QObject* Sender = nullptr);
    Q_INVOKABLE void Table1AfterDelete(QObject* Sender = nullptr);
    Q_INVOKABLE void Table1AfterPost(QObject* Sender = nullptr);
    Q_INVOKABLE void EspecificacionRangoBeforeInsert(QObject* Sender = nullptr);
    Q_INVOKABLE void EspecificacionRangoNewRecord(QObject* Sender = nullptr);
    Q_INVOKABLE void DBGrid1Exit(QObject* Sender = nullptr);
    Q_INVOKABLE void PageControl1Change(QObject* Sender = nullptr);
    Q_INVOKABLE void InicializarPrecioClick(QObject* Sender = nullptr);
    Q_INVOKABLE void AsignarPrecioClick(QObject* Sender = nullptr);
    Q_INVOKABLE void IncrementarPrecioClick(QObject* Sender = nullptr);
    Q_INVOKABLE void InicializarDescuentosClick(QObject* Sender = nullptr);
    Q_INVOKABLE void AsignarDescuentosClick(QObject* Sender = nullptr);
    // Leaving a key edit (the standard master checks the last one).
    Q_INVOKABLE void CampoClaveSecundarioExit(QObject* Sender);

    void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;

protected:
    // Tabla, TablaRango: the agreement's table and its ranges';
    // CamposClave: the key fields in order; CampoPrecio: the price the bulk
    // updates change; Descuentos: whether they change discounts too.
    TfEspecificacionProveedor(const QString& NombreForm, const QString& Titulo, const QString& Tabla,
                              const QString& TablaRango, const QStringList& CamposClave, const QString& CampoPrecio,
                              bool Descuentos, QWidget* Parent = nullptr);

    // A key edit on the header panel and a field edit on the "General"
    // page; the grid's columns are the master's.
    fw::ui::TDBEdit* AgregarClave(const char* Nombre, const char* Campo, const QString& Etiqueta, int Ancho);
    fw::ui::TDBEdit* AgregarCampo(const char* Nombre, const char* Campo, const QString& Etiqueta, int Ancho = 0);
    QWidget* PaginaGeneral() const { return TabSheetGeneral; }
    // Ends the construction: the key (the last key edit) and the creation.
    void TerminarCreacion();

    // The check of one field (empty: every field, before a post); false
    // after its warning.
    virtual bool ValidarCampo(const QString& Campo) = 0;
    // After an agreement was saved.
    virtual void TrasGrabarEspecificacion() { }
    // Texts that differ between the masters.
    QString TextoImposibleModificar;
    QString TextoAvisoKeyExit = QStringLiteral("¡ Ya existe el registro !");
    // Whether the agreement is checked before each post.
    bool ValidarAlGrabar = true;
    // Whether a new range line first puts the agreement into edit
    // state (which holds it against other users).
    bool BloquearAntesDeRango = false;

    bool ValidarDatos(int Columna = -1) override;
    void CompletarNuevoRegistro() override;
    void TrasCrear() override;

    bool EditandoEspecificacion() const;
    // The key of the agreement shown, joined by ";", and as values.
    QString PosicionClave() const;
    QVariantList ClaveActual() const;

private:
    // One bulk update: the question, the values asked (name, prompt,
    // initial text, whole number), and the change of a row from them.
    struct TDatoPedido {
        QString Nombre, Texto, Inicial;
        bool Entero = false;
    };
    void ActualizacionMasiva(const QString& Pregunta, const QList<TDatoPedido>& Datos, const QString& Titulo,
                             const std::function<void(const QStringList&)>& Cambiar);

    QString fTablaRango;
    QStringList fCamposClave;
    QString fCampoPrecio;
    bool fDescuentos = false;
    compras::TTransaccionPropia fTransaccion;
    QWidget* fPanelClave = nullptr;
};
