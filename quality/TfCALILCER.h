#pragma once
// "Listado de Certificados de Calidad": how the batches delivered on a
// delivery note were inspected, over the templates of type "Certificado
// Calidad". For each document that made or received a batch (a work-order
// operation or a receipt line) the inspection reports made on it, one
// section per report or, grouped, one per document: the numbers joined by
// ",", the quantities, amounts, times and demerit points summed, the
// greatest progress grade, and each characteristic once with the lowest
// minimum and the highest maximum measured. A report is kept when its batch
// is one of those asked for ("Todos": any; a report without batch, such as
// a purchase-order line's, only then); a report selected twice prints once.
// A grouped section's classification (CampoClasificacion) is a blank.
//
// Presets (ValoresInicialesPrograma("TfCALILCER")), from the delivery note:
// the documents (one a line, or two joined by "," for a range), the
// batches (one a line) and the delivery-note lines ("note/line," each).
#include "quality/TfListadoCalidad.h"

class QCheckBox;
class QPlainTextEdit;

class TfCALILCER : public TfListadoCalidad {
    Q_OBJECT
public:
    explicit TfCALILCER(QWidget* Parent = nullptr);
    static QString Titulo() { return QStringLiteral("Listado de Certificados de Calidad"); }

    QPlainTextEdit* NumerosDocumento = nullptr;
    QPlainTextEdit* NumerosLote = nullptr;
    QCheckBox* AgruparInformes = nullptr;
    // The delivery-note lines of the certificate, as received.
    QString LineasAlbaran;

    // Two measured values, read as numbers in the regional form: the lower
    // (Menor) or the higher; a value that is not a number leaves Guardado.
    static QString ValorExtremo(const QString& Guardado, const QString& Nuevo, bool Menor);

protected:
    QString DefinicionCabecera() const override;
    QString DefinicionLineas() const override;
    QString CamposMaestros() const override { return QStringLiteral("NumeroDocumento;CampoClasificacion"); }
    void RellenarCabeceras(TfVAZEROVE& Impresion) override;
};
