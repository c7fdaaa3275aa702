#pragma once
// "Listado de Etiquetas de Envío": the shipping labels of the delivery notes
// in a range of numbers, customers and dates, one row of Temporal per label
// (38 columns, `schema/LISTADOS/ETIQENVIO.TXT` holds them: the contract with
// the templates of type "Envio"), printed one label per row.
//
// How many labels ("Cantidad de Etiquetas"): the note's packages ("Por
// Bultos Albarán", at least one), each line's packages ("Por Bultos Línea",
// none for a line without), each line's quantity ("Por Cantidad", at least
// one) or a fixed number per note ("Por Cantidad Fija"). A count is rounded
// to the nearest whole number, a half to the even one (2.5 gives 2, 3.5
// gives 4). Labels are numbered over the run (NumeroEtiqueta) and within
// their note or line (ContadorBultos of NumeroBultos), notes by number and
// lines by line.
//
// Each label carries the address block of the note, the telephone of its
// shipping address (the customer's when that has none), the carrier's name
// and the carrier's own label template (its instruction
// "ImpresoEtiquetaEnvio"; the template chosen otherwise), the weights and
// freight, and the article and order data of its line (the note's first
// line in the note modes).
//
// Presets (ValoresInicialesPrograma("TfFACTLEEN")), by position: from note,
// to note. A preset note is found whatever its date: the dates widen to the
// notes preset. Opened while ImpresionDirecta() is on (the carriers'
// shipment form, ListarEtiquetasEnvioDirecto), the listing prints at once
// without preview nor printer dialog and closes.
#include "purchasing/TfListadoDocumentoCompras.h"

class QRadioButton;

class TfFACTLEEN : public TfListadoDocumentoCompras {
    Q_OBJECT
public:
    explicit TfFACTLEEN(QWidget* Parent = nullptr);
    static QString Titulo() { return QStringLiteral("Listado de Etiquetas de Envío"); }

    QLineEdit* DesdeAlbaran = nullptr;
    QLineEdit* HastaAlbaran = nullptr;
    QLineEdit* DesdeCliente = nullptr;
    QLineEdit* HastaCliente = nullptr;
    QLineEdit* DesdeFecha = nullptr;
    QLineEdit* HastaFecha = nullptr;
    QRadioButton* PorBultosAlbaran = nullptr;
    QRadioButton* PorBultosLinea = nullptr;
    QRadioButton* PorCantidad = nullptr;
    QRadioButton* PorCantidadFija = nullptr;
    QLineEdit* CantidadEtiquetas = nullptr;

    static const QList<TColumnaTemporal>& ColumnasEtiqueta();
    // A count of labels: the nearest whole number, a half to the even one.
    static int NumeroEtiquetas(double Valor);

    // The four radio buttons: the fixed quantity is typed only with "Por
    // Cantidad Fija".
    Q_INVOKABLE void PorBultosAlbaranClick(QObject* Sender = nullptr);

protected:
    bool AdmiteImpresionDirecta() const override { return true; }
    void TomarPreseleccion() override;
    bool ValidarSeleccion() override;
    QString DefinicionCabecera() const override;
    void RellenarCabeceras(TfVAZEROVE& Impresion) override;
    // Esc while the labels are prepared prints nothing.
    bool PrepararDatosListado(TfVAZEROVE& Impresion) override;
};

// The carriers' shipment form: the labels of one note printed at once to
// the printer without its dialog (or as the print engine's test hook
// says). False when the user may not open the listing.
bool ListarEtiquetasEnvioDirecto(int NumeroAlbaran);
