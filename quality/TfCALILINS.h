#pragma once
// "Listado de Informes de Inspección": each selected inspection report with
// its lines, over the templates of type "Inspeccion Recepcion" or
// "Inspeccion OF". The header of a report carries its document's customer
// or supplier, delivery date, article, version, batch and origin, the
// article's stock, and the responsibility of the report and of its control
// range; each line the Especificacion and checks of its control-range line.
//
// Presets (ValoresInicialesPrograma("TfCALILINS")): from report, to
// report, from document, to document, type ("Recepcion" or another).
#include "quality/TfListadoCalidad.h"

class TfCALILINS : public TfListadoInspecciones {
    Q_OBJECT
public:
    explicit TfCALILINS(QWidget* Parent = nullptr);
    static QString Titulo() { return QStringLiteral("Listado de Informes de Inspección"); }

protected:
    QString DefinicionCabecera() const override;
    QString DefinicionLineas() const override;
    QString CamposMaestros() const override { return QStringLiteral("NumeroInforme"); }
    void RellenarCabeceras(TfVAZEROVE& Impresion) override;

private:
    void CargarDocumento(TZRBTable& Cabecera, const QString& Documento);
    void CargarLineas(TZRBTable& Lineas, int NumeroInforme, const QString& CodigoGama);
};
