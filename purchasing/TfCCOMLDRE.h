#pragma once
// "Listado de Documento de Registro de Entrada": goods receipts (ENTRADA and
// LENTRADA) printed over the templates of type "Registro Entrada", with the
// supplier's data from the supplier master. The receipt window presets the
// current receipt; opened while ImpresionDirecta() is on, the window prints
// at once without preview or printer dialog and closes itself.
#include "purchasing/TfListadoDocumentoCompras.h"

#include <QDate>

// The preset selection of the receipt printout, consumed by the next window.
struct TSeleccionInicialRegistros {
    int DesdeNumeroRegistro = 0;
    int HastaNumeroRegistro = 0;
    QDate DesdeFecha;
    QDate HastaFecha;
    int DesdeProveedor = 0;
    int HastaProveedor = 0;
};
TSeleccionInicialRegistros& SeleccionInicialRegistros();

class TfCCOMLDRE : public TfListadoDocumentoCompras {
    Q_OBJECT
public:
    explicit TfCCOMLDRE(QWidget* Parent = nullptr);
    static QString Titulo() { return QStringLiteral("Listado de Documento de Registro de Entrada"); }

    QLineEdit* DesdeNumeroRegistro = nullptr;
    QLineEdit* HastaNumeroRegistro = nullptr;
    QLineEdit* DesdeProveedor = nullptr;
    QLineEdit* HastaProveedor = nullptr;
    QLineEdit* DesdeFecha = nullptr;
    QLineEdit* HastaFecha = nullptr;
    QComboBox* NumeroCopias = nullptr;
    QCheckBox* ListarRegistrosEntradaValorados = nullptr;

protected:
    void TomarPreseleccion() override;
    bool AdmiteImpresionDirecta() const override { return true; }
    bool ValidarSeleccion() override;
    bool HayDatos() override { return TablaConDatos(QStringLiteral("ENTRADA")); }
    QString DefinicionCabecera() const override;
    QString DefinicionLineas() const override;
    QString CamposMaestros() const override { return QStringLiteral("NumeroRegistro"); }
    void RellenarCabeceras(TfVAZEROVE& Impresion) override;

private:
    void RellenarLineas(TZRBTable& Lineas, int NumeroRegistro, int CodigoProveedor, const QString& Composicion);
};
