#pragma once
// "Listado de Etiquetas ODETTE": the ODETTE transport labels recorded in
// ODETTE for a range of label codes, each printed "Número de Etiquetas"
// times (told apart by Copia 1..n) with "Número de Copias" copies, over the
// templates of type "Etiqueta ODETTE". The option texts of a label become
// the letters the label prints ("(N)", "(S)", "D260305"…), the lot and
// reference options the VSP and AQP symbols (drawn for the program, Qt
// resources of edi/recursos). With the counter type "Contador Etiquetas"
// every label printed takes its serial number from the EDI label counter
// (ContadorEtiquetasEDI.h), so two programs never print the same serial.
//
// The printed-label table has the columns of `schema/LISTADOS/ETIQODETTE.TXT`
// (the contract with the templates of its type).
//
// Presets (ValoresInicialesPrograma("TfODETLETI")), by position: from code,
// to code, the date of sending ("Fecha Etiqueta" or a date); taken when
// either code is not empty.
#include "printing/TfListadoImpreso.h"

#include <QByteArray>
#include <QDate>

class QComboBox;
class QLineEdit;

class TfODETLETI : public TfListadoImpreso {
    Q_OBJECT
public:
    explicit TfODETLETI(QWidget* Parent = nullptr);
    ~TfODETLETI() override;
    static QString Titulo() { return QStringLiteral("Listado de Etiquetas ODETTE"); }
    static QString TipoImpreso() { return QStringLiteral("Etiqueta ODETTE"); }

    QLineEdit* DesdeCodigo = nullptr;
    QLineEdit* HastaCodigo = nullptr;
    QComboBox* FechaEnvio = nullptr;
    QLineEdit* NumeroEtiquetas = nullptr;
    QLineEdit* NumeroCopias = nullptr;

    static const QList<TColumnaTemporal>& ColumnasEtiqueta();
    // The symbol of that name ("VSP", "AQP", "DS") as the program's
    // resources hold it.
    static QImage Simbolo(const QString& Nombre);

    // The letters a label prints for its options.
    static QString LetraFecha(const QString& OpcFecha);
    static QString TextoNumeroDocumento(const QString& Opcion);
    static QString TextoNumeroSerie(const QString& Opcion);

protected:
    void TomarPreseleccion() override;
    bool ValidarListado() override;
    QString DefinicionCabecera() const override;
    bool PrepararDatosListado(TfVAZEROVE& Impresion) override;

private:
    // The three symbols as PNG, loaded when the window opens.
    QByteArray fVSP, fAQP, fDS;
};
