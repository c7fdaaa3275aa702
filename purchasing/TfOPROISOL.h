#pragma once
// "Seleccionar las Solicitudes a Incorporar": the pending lines of the
// pending requests for quotation of one supplier or of one internal
// reference, with the quantity still without offer; a marked line is
// "Terminada" when its quantity covers what the request line still lacks,
// "Pendiente" otherwise (the selection of TfSeleccionLineasDocumento). The
// offer form sets ProveedorImportacionSolicitudes(), calls
// ImportacionSolicitudes, creates the offer lines from LTemporal's marked
// rows (request, line, quantity, the state the request line takes) and
// frees the window. F1 opens the window's help page.
#include "purchasing/TfSeleccionLineasDocumento.h"

int& ProveedorImportacionSolicitudes();
// The offer form's import mode, kept here between its calls.
QString& ModalidadImportacionSolicitudes();

class TfOPROISOL : public TfSeleccionLineasDocumento {
    Q_OBJECT
public:
    explicit TfOPROISOL(QWidget* Parent = nullptr);

    QStringList& ListaSolicitudSeleccionada = ListaSeleccionada;

    bool ImportacionSolicitudes() { return Importacion(); }
    int SolicitudActual() const { return DocumentoActual(); }
    void CargarSolicitudes() { CargarDocumentos(); }
    bool IrASolicitud(int NumeroSolicitud) { return IrADocumento(NumeroSolicitud); }
};
