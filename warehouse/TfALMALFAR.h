#pragma once
// "Listado de Fichas de Artículos" (form "fALMALFAR"): the item cards of a
// range of item codes, printed through a template of the kind "Ficha
// Articulo". The print form's Temporal gets one row per item (every column
// of ARTICULO and who made and approved the record), its LTemporal the
// item's technical data lines as odd lines, each followed by an empty
// even line that separates them on paper.
#include "warehouse/TfListadoAlmacen.h"

class TfALMALFAR : public TfListadoAlmacen {
    Q_OBJECT
public:
    explicit TfALMALFAR(QWidget* Parent = nullptr);

    static QString Titulo() { return QStringLiteral("Listado de Fichas de Artículos"); }
    // The range the item master presets before it opens the window (taken
    // and cleared by the next window), and its direct-print switch.
    static inline QString DesdeArticuloFicha;
    static inline QString HastaArticuloFicha;
    static inline bool ImpresionDirectaFicha = false;

    QLineEdit* EditDesdeArticulo = nullptr;
    QLineEdit* EditHastaArticulo = nullptr;

    // The columns of the item's technical data lines.
    static QStringList CamposEspecificaciones();

protected:
    QString DefinicionCabecera() const override;
    QString DefinicionLineas() const override;
    QString CamposMaestros() const override { return QStringLiteral("Codigo"); }
    QString IndiceLineas() const override { return QStringLiteral("CodigoArticulo;Linea;LineaMemo"); }
    bool PrepararDatosListado(TfVAZEROVE& Impresion) override;

private:
    void CargarEspecificaciones(TfVAZEROVE& Impresion, const QString& CodigoArticulo);
};
