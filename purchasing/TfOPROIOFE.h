#pragma once
// "Seleccionar las Ofertas a Incorporar": the open lines ("Ofertada") of the
// open offers of one supplier or of one internal reference, with the
// quantity still to order; a marked line is "Aceptada" when its quantity
// covers what the offer line still has pending, "Ofertada" otherwise (the
// selection of TfSeleccionLineasDocumento). The caller sets
// ProveedorInicialOfertas(), calls ImportacionOfertas, reads LTemporal and
// frees the window.
#include "purchasing/TfSeleccionLineasDocumento.h"

int& ProveedorInicialOfertas();
// The purchase-order form's import mode, kept here between its calls.
QString& ModalidadImportacionOfertas();

class TfOPROIOFE : public TfSeleccionLineasDocumento {
    Q_OBJECT
public:
    explicit TfOPROIOFE(QWidget* Parent = nullptr);

    QStringList& ListaOfertaSeleccionada = ListaSeleccionada;

    bool ImportacionOfertas() { return Importacion(); }
    int OfertaActual() const { return DocumentoActual(); }
    void CargarOfertas() { CargarDocumentos(); }
    bool IrAOferta(int NumeroOferta) { return IrADocumento(NumeroOferta); }
};
