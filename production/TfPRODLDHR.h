#pragma once
// "Listado de Rutas": the route sheet of each routing of a range of
// articles and route codes (narrowed by the article's analysis groups and
// the routing's situation) over the templates of type "Hoja Ruta": the
// routing's header and, for one unit of the article, its operations with
// their alternatives (times per piece, pieces per hour, their value) and
// its components.
//
// The routings master's print button opens it on the route shown
// (RangoHojasRuta(), which the window takes and empties when it opens).
#include "production/TfListadoProduccion.h"

class QLineEdit;
class QToolButton;

class TfPRODLDHR : public TfListadoProduccion {
    Q_OBJECT
public:
    explicit TfPRODLDHR(QWidget* Parent = nullptr);
    ~TfPRODLDHR() override;
    static QString Titulo() { return QStringLiteral("Listado de Rutas"); }

    // ---- Components ----
    QLineEdit* DesdeArticulo = nullptr;
    QLineEdit* HastaArticulo = nullptr;
    QLineEdit* DesdeRuta = nullptr;
    QLineEdit* HastaRuta = nullptr;
    QToolButton* pbRangoGruposAnalisis = nullptr;
    QCheckBox* ListadoValorado = nullptr;
    QCheckBox* ListarDescripcionProceso = nullptr;
    QCheckBox* RutasEnVigor = nullptr;
    QCheckBox* RutasDiscontinuadas = nullptr;

    // The analysis-group ranges chosen (empty: no limit).
    QString GruposAnalisisSeleccionados;

    Q_INVOKABLE void pbRangoGruposAnalisisClick(QObject* Sender = nullptr);

protected:
    void TomarPreseleccion() override;
    QString DefinicionCabecera() const override;
    QString DefinicionLineas() const override;
    QString CamposMaestros() const override { return QStringLiteral("CodigoArticulo;CodigoRuta"); }
    void RellenarCabeceras(TfVAZEROVE& Impresion) override;

private:
    void GenerarLineasRuta(TZRBTable& Lineas, const QString& Articulo, const QString& Ruta);
    void LineaOperacion(TZRBTable& Lineas, int& Linea, const TClaveRutaListado& Ruta, const TFilaListado& Operacion,
                        const TFilaListado* Alternativa);
    void GenerarLineasMateriales(TZRBTable& Lineas, int& Linea, const TClaveRutaListado& Ruta);
};
