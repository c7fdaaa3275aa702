#pragma once
// "Seleccionar las Ofertas a Incorporar": the open lines ("Ofertada") of the
// open offers of one supplier or of one internal reference, loaded into the
// window's own table LTemporal with the quantity still to order, shown under
// the offer they belong to. The user marks whole offers or single lines and
// adjusts quantities and states; on "&Conforme" LTemporal is left filtered
// to the marked lines in key order (offer, line); on "&Cancelar" it is
// empty. The caller creates the window, sets ProveedorInicialOfertas(),
// calls ImportacionOfertas, reads LTemporal and frees the window.
#include "platform/widgets/TForm.h"

#include <QList>
#include <QStringList>

class QLineEdit;
class QPushButton;
class QStatusBar;
class QTableWidget;
class TZRBTable;

int& ProveedorInicialOfertas();
// The purchase-order form's import mode, kept here between its calls.
QString& ModalidadImportacionOfertas();

class TfOPROIOFE : public fw::ui::TForm {
    Q_OBJECT
public:
    explicit TfOPROIOFE(QWidget* Parent = nullptr);
    ~TfOPROIOFE() override;

    QLineEdit* EditCodigoProveedor = nullptr;
    QLineEdit* EditNombreProveedor = nullptr;
    QLineEdit* EditNuestraReferencia = nullptr;
    QLineEdit* EditDescripcionNuestraReferencia = nullptr;
    QPushButton* pbConforme = nullptr;
    QPushButton* pbCancelar = nullptr;
    QTableWidget* DBGrid1 = nullptr; // the offers
    QTableWidget* DBGrid2 = nullptr; // the lines of the current offer
    QStatusBar* StatusBar1 = nullptr;
    TZRBTable* LTemporal = nullptr;
    QStringList ListaOfertaSeleccionada;

    // The whole dialog; true when accepted.
    bool ImportacionOfertas();

    Q_INVOKABLE void FormShow(QObject* Sender = nullptr);
    Q_INVOKABLE void EditCodigoProveedorExit(QObject* Sender = nullptr);
    Q_INVOKABLE void EditNuestraReferenciaExit(QObject* Sender = nullptr);
    Q_INVOKABLE void DBGrid1DblClick(QObject* Sender = nullptr);
    Q_INVOKABLE void DBGrid2DblClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbConformeClick(QObject* Sender = nullptr);
    Q_INVOKABLE void pbCancelarClick(QObject* Sender = nullptr);
    // Leaving a column of the lines grid: false when the value is refused.
    bool DBGrid2ColExit(int Columna);
    void FormCloseQuery(bool& CanClose) override;

    // The offer shown in DBGrid1 (0 when none) and the line of DBGrid2.
    int OfertaActual() const;
    // Loads the offers of the supplier or the reference typed.
    void CargarOfertas();
    // Goes to an offer of the list, or to a line of the current offer.
    bool IrAOferta(int NumeroOferta);
    bool IrALinea(int Linea);

private:
    void CrearTemporalLineas();
    void MostrarLineas();
    bool PosicionarTemporal(int NumeroOferta, int Linea);
    // The state of a marked line: "Aceptada" when its quantity covers what
    // the offer line still has pending, "Ofertada" otherwise.
    void AsignarEstadoMarcada();
    void MarcarLinea(bool Marcar);
    bool ValidarLineaTemporal(int Columna);
    void Terminar(bool Aceptado);
    void OnCeldaCambiada(int Fila, int Columna);

    QList<int> fOfertas;
    bool fCargando = false;
    bool fRellenando = false;
    bool fFinalizado = false;
    bool fAceptado = false;
    bool fEnBucle = false;
};
