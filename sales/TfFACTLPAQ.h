#pragma once
// "Listado de Lista de Empaque": the packing lists of the delivery notes of
// a range of numbers, customers and dates, printed over the templates of
// type "Lista Empaque". Each note gives one header row of 77 columns (its
// address, codes and names, totals, and the packing list's totals) and its
// packing rows (LPACKING joined to the note lines they pack) one row of 43
// columns each: grouped by article, container type and package type
// ("Agrupar Por Línea de Albarán"), and shown in blocks (a container's and
// a package's data on their first row only) unless "En Formato Lineal".
// The two column lists are kept frozen in schema/LISTADOS/.
//
// The packing-list form presets the current note through
// PreseleccionEmpaque() (taken while its note range is not 0 to 0, which
// returns to 0). Opened while ImpresionDirecta() is on, the window lists at
// once without preview and closes.
#include "purchasing/TfListadoDocumentoCompras.h"
#include "sales/TfFACTLALB.h"

#include <QDate>

struct TPreseleccionEmpaque {
    int DesdeAlbaran = 0;
    int HastaAlbaran = 0;
    int DesdeFactura = 0;
    int HastaFactura = 0;
    int DesdeCliente = 0;
    int HastaCliente = 0;
    QDate DesdeFecha;
    QDate HastaFecha;
};
TPreseleccionEmpaque& PreseleccionEmpaque();

class TfFACTLPAQ : public TfListadoDocumentoCompras {
    Q_OBJECT
public:
    explicit TfFACTLPAQ(QWidget* Parent = nullptr);
    static QString Titulo() { return QStringLiteral("Listado de Lista de Empaque"); }

    QLineEdit* DesdeAlbaran = nullptr;
    QLineEdit* HastaAlbaran = nullptr;
    QLineEdit* DesdeFactura = nullptr;
    QLineEdit* HastaFactura = nullptr;
    QLineEdit* DesdeCliente = nullptr;
    QLineEdit* HastaCliente = nullptr;
    QLineEdit* DesdeFecha = nullptr;
    QLineEdit* HastaFecha = nullptr;
    QCheckBox* AgruparPorLineaAlbaran = nullptr;
    QCheckBox* EnFormatoLineal = nullptr;

    Q_INVOKABLE void AgruparPorLineaAlbaranClick(QObject* Sender = nullptr);

    static const QList<TColumnaTemporal>& ColumnasCabecera();
    static const QList<TColumnaTemporal>& ColumnasLineas();
    QString DefinicionCabecera() const override;
    QString DefinicionLineas() const override;

protected:
    bool AdmiteImpresionDirecta() const override { return true; }
    void TomarPreseleccion() override;
    bool ValidarSeleccion() override;
    QString CamposMaestros() const override { return QStringLiteral("NumeroAlbaran"); }
    void RellenarCabeceras(TfVAZEROVE& Impresion) override;
    // Esc while the notes are prepared prints nothing.
    bool PrepararDatosListado(TfVAZEROVE& Impresion) override;

private:
    TValoresTemporal CabeceraEmpaque(const TFilaListado& Albaran, TfFACTLALB::TCacheListado& Cache) const;
    QList<TValoresTemporal> LineasEmpaque(const TFilaListado& Albaran, TValoresTemporal& Cabecera,
                                          TfFACTLALB::TCacheListado& Cache) const;
};
