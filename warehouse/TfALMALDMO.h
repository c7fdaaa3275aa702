#pragma once
// "Listado de Documento de Movimientos de Almacén" (form "fALMALDMO"): stock
// movements printed as a document through a template of the kind
// "Movimiento Almacen", for a range of movement numbers and of articles,
// with a number of copies. The movement entry window opens it on its
// current movement (the properties DesdeMovimiento and HastaMovimiento).
#include "warehouse/TfListadoAlmacen.h"

class TfALMALDMO : public TfListadoAlmacen {
    Q_OBJECT
    Q_PROPERTY(QString DesdeMovimiento READ DesdeMovimiento WRITE SetDesdeMovimiento)
    Q_PROPERTY(QString HastaMovimiento READ HastaMovimiento WRITE SetHastaMovimiento)
public:
    explicit TfALMALDMO(QWidget* Parent = nullptr);

    static QString Titulo() { return QStringLiteral("Listado de Documento de Movimientos de Almacén"); }

    QLineEdit* EditDesdeArticulo = nullptr;
    QLineEdit* EditHastaArticulo = nullptr;
    QLineEdit* EditNumeroCopias = nullptr;
    QLineEdit* EditDesdeMovimiento = nullptr;
    QLineEdit* EditHastaMovimiento = nullptr;

    QString DesdeMovimiento() const;
    QString HastaMovimiento() const;
    void SetDesdeMovimiento(const QString& Valor);
    void SetHastaMovimiento(const QString& Valor);

    // The columns of the print form's table, one movement a row.
    static QStringList CamposTemporal();

protected:
    bool ValidarSeleccion() override;
    QString DefinicionCabecera() const override;
    bool PrepararDatosListado(TfVAZEROVE& Impresion) override;
};
