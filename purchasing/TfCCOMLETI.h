#pragma once
// "Listado de Etiquetas de Registros de Entrada": one label per received
// line of goods receipts, over the templates of type "Etiqueta Recepcion".
// The lines come from the ranges typed in the window or from the saved list
// of ranges ("ETIQRECE.TXT") that the receipt window builds line by line;
// each label carries the line's data, the article's EAN code, the receipt's
// responsibility and inspection report, the supplier's code of the article,
// DataMatrix pictures of both article codes (PNG bytes written straight
// into the label's blob fields) and a sale price of the chosen tariff.
//
// A line selected by two rows of the list prints once, with the copies of
// the first row; a label that cannot be filled is left out and named in a
// warning once the run is over.
#include "purchasing/TfListadoDocumentoCompras.h"

#include <QSet>

// The preset selection of the label printout, consumed by the next window.
struct TSeleccionInicialEtiquetas {
    QString DesdeRegistro;
    QString HastaRegistro;
    QString DesdeLinea;
    QString HastaLinea;
    QString DesdeArticulo;
    QString HastaArticulo;
};
TSeleccionInicialEtiquetas& SeleccionInicialEtiquetas();
// The range list in force (rows of seven "|"-separated fields).
QString& SeleccionRangosEtiquetas();

class TfCCOMLETI : public TfListadoDocumentoCompras {
    Q_OBJECT
public:
    explicit TfCCOMLETI(QWidget* Parent = nullptr);
    static QString Titulo() { return QStringLiteral("Listado de Etiquetas de Registros de Entrada"); }
    // The identification of the saved range list.
    static QString IdentificacionRangos() { return QStringLiteral("Etiqueta Recepcion"); }

    QLineEdit* DesdeRegistro = nullptr;
    QLineEdit* HastaRegistro = nullptr;
    QLineEdit* DesdeLinea = nullptr;
    QLineEdit* HastaLinea = nullptr;
    QLineEdit* DesdeArticulo = nullptr;
    QLineEdit* HastaArticulo = nullptr;
    QComboBox* NumeroCopias = nullptr;
    QComboBox* NumeroTarifa = nullptr;
    QPushButton* pbSeleccionar_PorRangos = nullptr;
    QCheckBox* ClasificadoPorArticulo = nullptr;

    Q_INVOKABLE void pbSeleccionar_PorRangosClick(QObject* Sender = nullptr);

    // The copies of a label: "Por Cantidad" the quantity rounded (a tie to
    // the even number), "Por Cantidad Unitaria" the second quantity when it
    // is not 0, any other text that number; 1 when that fails or does not fit.
    static int CopiasEtiqueta(const QString& Copias, double Cantidad, double Cantidad2);

protected:
    void TomarPreseleccion() override;
    bool ValidarSeleccion() override;
    QString DefinicionCabecera() const override;
    void RellenarCabeceras(TfVAZEROVE& Impresion) override;
    void TerminarImpresion() override;

private:
    void ColorBotonRangos();
    void RellenarEtiquetasRango(TZRBTable& Etiquetas, const QString& DesdeReg, const QString& HastaReg,
                                const QString& DesdeLin, const QString& HastaLin, const QString& DesdeArt,
                                const QString& HastaArt, const QString& Copias);
    bool RellenarEtiqueta(TZRBTable& Etiquetas, const TFilaCompras& Linea, const QString& Copias);

    QSet<QString> fImpresas;
    QStringList fFallidas;
};
