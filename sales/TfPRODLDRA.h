#pragma once
// "Listado de Rutas Auxiliares de Documentos": the routes of the offer
// lines (documents "offer/line") of a range of documents, articles and
// routes, printed over a print format of the kind "Hoja Ruta Auxiliar".
//
// A print format whose instructions hold "[LINEAS2]", "[LINEAS3]",
// "[LINEAS4]" or "[LINEAS5]" lays its blocks out itself: the selection and
// the "Detallar:" switches go to the route-sheet report (TfPRQRLDR2). Any
// other goes to the print engine: one header per route (its offer line's
// quantity, customer, responsibility record and, valued, its unit cost and
// benefit) and its lines: each operation with its times for the offer
// line's quantity, its alternatives, a blank line, and the materials.
//
// Presets (ValoresInicialesPrograma("TfPRODLDRA"), by position): from and to
// document, from and to article, from and to route. They are taken when the
// first or the second is not empty; the offer's route panel gives "125/0"
// and "125/9999" for the whole offer 125.
#include "production/TfListadoProduccion.h"

class QGroupBox;

class TfPRODLDRA : public TfListadoProduccion {
    Q_OBJECT
public:
    // Listado: the route listing over every print format of the kind.
    // HojasRuta: the route sheets alone ("Listado de Hojas de Rutas
    // Auxiliares de Documentos", the program's TfPRQRLDR2 from its menu):
    // only the print formats that lay their blocks out themselves are
    // offered, with the "Detallar:" switches, and no preset is taken.
    enum class TUso { Listado, HojasRuta };
    explicit TfPRODLDRA(QWidget* Parent = nullptr, TUso Uso = TUso::Listado);
    ~TfPRODLDRA() override;
    static QString Titulo() { return QStringLiteral("Listado de Rutas Auxiliares de Documentos"); }

    // ---- Components ----
    QLineEdit* DesdeDocumento = nullptr;
    QLineEdit* HastaDocumento = nullptr;
    QLineEdit* DesdeArticulo = nullptr;
    QLineEdit* HastaArticulo = nullptr;
    QLineEdit* DesdeRuta = nullptr;
    QLineEdit* HastaRuta = nullptr;
    QGroupBox* PanelListado1 = nullptr;
    QCheckBox* ListadoValorado = nullptr;
    QCheckBox* ListarDescripcionProceso = nullptr;
    QGroupBox* PanelListado2 = nullptr;
    QCheckBox* DetalleOperacionesInternas = nullptr;
    QCheckBox* DetalleOperacionesExternas = nullptr;
    QCheckBox* DetalleComponentes = nullptr;
    QCheckBox* DetalleMargenes = nullptr;
    QCheckBox* TotalesFinales = nullptr;

    // Whether the chosen print format lays its blocks out itself.
    bool EsListadoConfigurable = false;
    TUso Uso() const { return fUso; }
    // Whether instructions of a print format lay its blocks out themselves
    // ("[LINEAS2]" to "[LINEAS5]", with their case).
    static bool EsFormatoConfigurable(const QString& Instrucciones);

    // The chosen print format changed: its kind, and the panels it shows.
    Q_INVOKABLE void DSImpresoDataChange(QObject* Sender = nullptr);

protected:
    void TomarPreseleccion() override;
    void CargarPlantillas() override;
    QString DefinicionCabecera() const override;
    QString DefinicionLineas() const override;
    QString CamposMaestros() const override
    {
        return QStringLiteral("NumeroDocumento;CodigoArticulo;CodigoRuta");
    }
    void RellenarCabeceras(TfVAZEROVE& Impresion) override;
    bool ListarPorSuCuenta() override;

private:
    TUso fUso = TUso::Listado;
    void GenerarLineasRuta(TZRBTable& Lineas, const TClaveRutaListado& Ruta, double Cantidad);
    void LineaOperacion(TZRBTable& Lineas, int& Linea, const TClaveRutaListado& Ruta, const TFilaListado& Operacion,
                        const TFilaListado* Alternativa, double Cantidad);
    void GenerarLineasMateriales(TZRBTable& Lineas, int& Linea, const TClaveRutaListado& Ruta);
};
