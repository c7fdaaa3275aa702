#pragma once
// "Listado de Documento de Aviso a Transportista": the pick-up notice of
// each delivery note of a range, over the templates of type "Aviso
// Transporte": the carrier's and the consignee's data, the pick-up date and
// time window and the arrival date in the header (Temporal), and one line
// per article of the note's packing list (LTemporal) with its packages (the
// packing rows of the article), its quantity and its gross weight (the sum
// of the rows' package gross weights). A note without packing rows prints
// its header alone.
//
// The two tables have the columns of schema/LISTADOS/AVISOTRANS_CABECERA.TXT
// and AVISOTRANS_LINEAS.TXT (the contract with the templates of its type).
//
// Presets (ValoresInicialesPrograma("TfODETLAVI")), by position: from note,
// to note; taken when either is not 0. Opened while ImpresionDirecta() is
// on, the window lists at once without preview and closes.
#include "shipping/packing/TfListadoEmpaque.h"

class TfODETLAVI : public TfListadoEmpaque {
    Q_OBJECT
public:
    explicit TfODETLAVI(QWidget* Parent = nullptr);
    static QString Titulo() { return QStringLiteral("Listado de Documento de Aviso a Transportista"); }
    static QString TipoImpreso() { return QStringLiteral("Aviso Transporte"); }
    // The title of the user's right the packing list asks for.
    static QString TituloDerecho() { return QStringLiteral("Listado de Aviso a Transportista"); }

    QLineEdit* FechaRecogida = nullptr;
    QLineEdit* DesdeHoraRecogida = nullptr;
    QLineEdit* HastaHoraRecogida = nullptr;
    QLineEdit* FechaLlegada = nullptr;

    static const QList<TColumnaTemporal>& ColumnasCabecera();
    static const QList<TColumnaTemporal>& ColumnasLineas();
    QString DefinicionCabecera() const override;
    QString DefinicionLineas() const override;

protected:
    bool AdmiteImpresionDirecta() const override { return true; }
    void TomarPreseleccion() override;
    bool ValidarSeleccion() override;
    QString CamposMaestros() const override { return QStringLiteral("NumeroAlbaran"); }
    QString IndiceLineas() const override { return QStringLiteral("NumeroAlbaran;Linea"); }
    void RellenarCabeceras(TfVAZEROVE& Impresion) override;
};

// The packing list's "Imprimir el Aviso a Transportista": the user's right
// to "Listado de Aviso a Transportista", then the notice opened on the note.
// False when the user may not open it.
bool ListarAvisoTransportista(int NumeroAlbaran);
