#pragma once
// "Listado de Documento de Expedición EDI": the paper despatch document of
// each delivery note of a range, over the templates of type "Albaran EDI":
// the unloading point, the carrier, the truck's number plate, the arrival
// date and time and the number of packing rows in the header (Temporal),
// and one line per article of the note's packing list (LTemporal) with its
// packages, quantities, unit ("PCE" when the article has none), the
// customer's order reference, lot and the ranges of container and package
// label numbers given to its packing rows ("101..102").
//
// The order reference, the order date of the delivery schedules and the
// order line (NumeroRegistro, LineaRegistro) of an article all come from
// the note line of its last packing row.
//
// The two tables have the columns of schema/LISTADOS/ALBEDI_CABECERA.TXT
// and ALBEDI_LINEAS.TXT (the contract with the templates of its type).
//
// Presets (ValoresInicialesPrograma("TfODETLALB")), by position: from note,
// to note; taken when either is not 0. Opened while ImpresionDirecta() is
// on, the window lists at once without preview and closes.
#include "shipping/packing/TfListadoEmpaque.h"

class TfODETLALB : public TfListadoEmpaque {
    Q_OBJECT
public:
    explicit TfODETLALB(QWidget* Parent = nullptr);
    static QString Titulo() { return QStringLiteral("Listado de Documento de Expedición EDI"); }
    static QString TipoImpreso() { return QStringLiteral("Albaran EDI"); }

    QLineEdit* Matricula = nullptr;
    QLineEdit* FechaLlegada = nullptr;
    QLineEdit* HoraLlegada = nullptr;

    static const QList<TColumnaTemporal>& ColumnasCabecera();
    static const QList<TColumnaTemporal>& ColumnasLineas();
    QString DefinicionCabecera() const override;
    QString DefinicionLineas() const override;

    // A range of label numbers extended by one more: an empty range takes
    // the number, a single number becomes "first..number", a range keeps
    // its first number. An empty number leaves the range as it is.
    static QString ExtenderRango(const QString& Rango, const QString& Numero);

protected:
    bool AdmiteImpresionDirecta() const override { return true; }
    void TomarPreseleccion() override;
    bool ValidarSeleccion() override;
    QString CamposMaestros() const override { return QStringLiteral("NumeroAlbaran"); }
    QString IndiceLineas() const override { return QStringLiteral("NumeroAlbaran;Linea"); }
    void RellenarCabeceras(TfVAZEROVE& Impresion) override;
};

// The packing list's "Imprimir el Albaran EDI": the document opened on the
// note. False when it did not open.
bool ListarAlbaranEDI(int NumeroAlbaran);
