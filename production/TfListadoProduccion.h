#pragma once
// What the production printouts (the work-order documents and their labels,
// the route sheets) add to the business documents' listing window: the
// program's keys and the shop-floor figures both print for an operation:
// its times for a rate or a time per piece, the times as "hh:nn", the
// modality of each control range and the materials column of a component.
#include "printing/TfListadoDocumentos.h"

class TfListadoProduccion : public TfListadoDocumentos {
    Q_OBJECT
public:
    ~TfListadoProduccion() override;

    // The value itself, or 0 when it is infinite or no number.
    static double ValorFinito(double Valor);
    // Decimal hours as the time of day "hh:nn" (1.5 gives 01:30).
    static QString Sexagesimal(double Horas);
    // The modality of each control range of a list (one code a line): an
    // empty line for "Documento", the modality and a line break for any
    // other, nothing for a code without a range.
    static QString ModalidadesGama(const QString& CodigosGama);
    // The materials column of a component: its operation right-aligned in
    // four characters (cut to four), four blanks, its quantity
    // right-aligned in eight (cut to eight) and the unit.
    static QString ObservacionesMaterial(const QVariant& Operacion, double Cantidad, const QString& Unidad);
    // The text of a number as the user reads it.
    static QString TextoNumero(const QVariant& Valor);

protected:
    TfListadoProduccion(const QString& NombreForm, const QString& Titulo, const QString& TipoDocumento,
                        QWidget* Parent = nullptr);
};
