#pragma once
// "Listado de Etiquetas de Inspecciones": one label row per selected
// inspection report, over the templates of type "Etiqueta Recepcion" or
// "Etiqueta Operacion": the pieces of the kinds ticked (good, defective,
// recoverable, retained) and the copies ("1", a number typed, or "Por
// Cantidad": the report's good pieces), with the batch, article, account
// and version of the document inspected (the first receipt movement of an
// operation by its number, the receipt line of a receipt).
//
// Presets (ValoresInicialesPrograma("TfCALILETI")): as the report printout's.
#include "quality/TfListadoCalidad.h"

class QCheckBox;
class QComboBox;

class TfCALILETI : public TfListadoInspecciones {
    Q_OBJECT
public:
    explicit TfCALILETI(QWidget* Parent = nullptr);
    static QString Titulo() { return QStringLiteral("Listado de Etiquetas de Inspecciones"); }

    QComboBox* NumeroCopias = nullptr;
    QCheckBox* ListarBuenas = nullptr;
    QCheckBox* ListarDefectuosas = nullptr;
    QCheckBox* ListarRecuperables = nullptr;
    QCheckBox* ListarRetenidas = nullptr;

    // The copies of a label: "Por Cantidad" the good pieces as a whole
    // number, any other text that number; 1 when it does not read.
    static int CopiasEtiqueta(const QString& Copias, double Buenas);

protected:
    bool ValidarSeleccion() override;
    QString DefinicionCabecera() const override;
    void RellenarCabeceras(TfVAZEROVE& Impresion) override;
};
