#pragma once
// The two printouts of the suppliers' homologation, over the templates of
// their types:
//   TfCCOMLDH1 "Listado de Proveedores Homologados" ("Homologacion"): the
//              certificates (HOMOPROV) of a range of suppliers within
//              periods of homologation and revision;
//   TfCCOMLDH2 "Listado de Artículos Homologados por Proveedor"
//              ("Homologacion 2"): each supplier of a range with homologated
//              articles, its homologation summary and its articles
//              (HOMOARTI).
// Both choose homologated suppliers, the others, or both. The supplier
// master presets them on its supplier; a preset is used once.
#include "purchasing/TfListadoDocumentoCompras.h"

#include <QDate>

class QCheckBox;

// The preset selection of the homologation printouts (supplier 0: none).
struct TSeleccionInicialHomologacion {
    int DesdeProveedor = 0;
    int HastaProveedor = 0;
    QDate DesdeFechaHomologacion;
    QDate HastaFechaHomologacion;
    QDate HastaFechaRevision;
};
TSeleccionInicialHomologacion& SeleccionInicialProveedoresHomologados();
TSeleccionInicialHomologacion& SeleccionInicialArticulosHomologados();

// What the two printouts share: the supplier range and the two options.
class TfListadoHomologacion : public TfListadoDocumentoCompras {
    Q_OBJECT
public:
    QLineEdit* DesdeProveedor = nullptr;
    QLineEdit* HastaProveedor = nullptr;
    QCheckBox* Homologados = nullptr;
    QCheckBox* NoHomologados = nullptr;

protected:
    TfListadoHomologacion(const QString& NombreForm, const QString& Titulo, const QString& TipoDocumento,
                          QWidget* Parent);
    void AgregarOpciones();
    // The options' condition on the supplier's Homologado (P.), with its
    // value bound; empty with both ticked.
    QString CondicionHomologado(QVariantList& Valores) const;
    bool ValidarListado() override;
    // Fills the tables; says "¡No hay datos para listar!" when Vacia says so.
    bool PrepararDatosListado(TfVAZEROVE& Impresion) override;
    virtual bool SinDatos(TfVAZEROVE& Impresion) = 0;
};

class TfCCOMLDH1 : public TfListadoHomologacion {
    Q_OBJECT
public:
    explicit TfCCOMLDH1(QWidget* Parent = nullptr);
    static QString Titulo() { return QStringLiteral("Listado de Proveedores Homologados"); }

    QLineEdit* DesdeFechaHomologacion = nullptr;
    QLineEdit* HastaFechaHomologacion = nullptr;
    QLineEdit* DesdeFechaRevision = nullptr;
    QLineEdit* HastaFechaRevision = nullptr;

protected:
    void TomarPreseleccion() override;
    bool ValidarSeleccion() override;
    QString DefinicionCabecera() const override;
    QString DefinicionLineas() const override;
    QString CamposMaestros() const override { return QStringLiteral("NumeroDocumento"); }
    QString IndiceLineas() const override { return QStringLiteral("NumeroDocumento;CodigoProveedor;Linea"); }
    void RellenarCabeceras(TfVAZEROVE& Impresion) override;
    bool SinDatos(TfVAZEROVE& Impresion) override;
};

class TfCCOMLDH2 : public TfListadoHomologacion {
    Q_OBJECT
public:
    explicit TfCCOMLDH2(QWidget* Parent = nullptr);
    static QString Titulo() { return QStringLiteral("Listado de Artículos Homologados por Proveedor"); }

protected:
    void TomarPreseleccion() override;
    bool ValidarSeleccion() override;
    QString DefinicionCabecera() const override;
    QString DefinicionLineas() const override;
    QString CamposMaestros() const override { return QStringLiteral("CodigoProveedor"); }
    void RellenarCabeceras(TfVAZEROVE& Impresion) override;
    bool SinDatos(TfVAZEROVE& Impresion) override;
};
