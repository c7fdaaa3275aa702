#pragma once
// "Listado de Documentos de Orden de Fabricación": the shop documents of a
// range of work orders over the templates of type "Orden Fabricacion", or
// the labels of their packs over "Etiqueta Adjunta OF" (as many copies as
// packs the order fills). A document is a whole order or, separated by
// components, one component of it; its lines are each component's title,
// its operations with their alternatives and its materials. After the
// print the files attached to the orders of the range go to the printer.
//
// Presets (ValoresInicialesPrograma("TfPRODLDOF")): from order, to order.
// The release form hands it the order just launched. Opened while
// ImpresionDirecta() is on, it prints its range at once, without preview
// or printer dialog, and closes.
#include "production/TfListadoProduccion.h"

class QLineEdit;

class TfPRODLDOF : public TfListadoProduccion {
    Q_OBJECT
public:
    explicit TfPRODLDOF(QWidget* Parent = nullptr);
    ~TfPRODLDOF() override;
    static QString Titulo() { return QStringLiteral("Listado de Documentos de Orden de Fabricación"); }

    // ---- Components ----
    QRadioButton* ImpresoDocumentoOf = nullptr;
    QRadioButton* ImpresoEtiquetaAdjuntaOF = nullptr;
    QLineEdit* DesdeOrden = nullptr;
    QLineEdit* HastaOrden = nullptr;
    QLineEdit* DesdeSecuencia = nullptr;
    QLineEdit* HastaSecuencia = nullptr;
    QCheckBox* ListarOrdenesValoradas = nullptr;
    QCheckBox* ListarDescripcionProceso = nullptr;
    QCheckBox* SepararPorComponentes = nullptr;
    QCheckBox* ImprimirOperacionesExternas = nullptr;
    QCheckBox* ListarMateriales = nullptr;
    QCheckBox* ImprimirDocElectronica = nullptr;

    // The component whose document is being filled (empty in order
    // documents).
    QString CodigoComponente;

    // ---- Rules of the header, for every caller ----
    // The labels of an order: one per pack begun (250 with packs of 100
    // gives 3, 200 gives 2); 1 without a pack quantity.
    static int NumeroEtiquetas(double Cantidad, double CantidadPorEnvase);
    // The week-numbering year of a date (2 January 2026 is 2026, 30
    // December 2024 is 2025) and its week.
    static void EjercicioSemana(const QDateTime& Fecha, int& Ejercicio, int& Semana);

protected:
    bool AdmiteImpresionDirecta() const override { return true; }
    void TomarPreseleccion() override;
    bool ValidarSeleccion() override;
    QString DefinicionCabecera() const override;
    QString DefinicionLineas() const override;
    QString CamposMaestros() const override { return QStringLiteral("NumeroOrden;CodigoComponente"); }
    void RellenarCabeceras(TfVAZEROVE& Impresion) override;
    void TerminarImpresion() override;

private:
    // The order rows of the range, in number order.
    QList<TFilaListado> Ordenes() const;
    void ListarPorOrdenes(TfVAZEROVE& Impresion);
    void ListarPorComponentes(TfVAZEROVE& Impresion);
    void RellenarCabecera(TZRBTable& Cabecera, const TFilaListado& Orden, bool PorComponentes);
    // The lines of the document in hand (TfPRODLDOF_Lineas.cpp).
    void GenerarLineasDocumento(TZRBTable& Lineas, const TFilaListado& Orden);
    void LineaOperacion(TZRBTable& Lineas, int& Linea, const TFilaListado& Orden, const TFilaListado& Operacion,
                        const TFilaListado* Alternativa);
    void GenerarLineasMateriales(TZRBTable& Lineas, int& Linea, const TFilaListado& Orden,
                                 const QString& Componente);
    void InsertarLineaEnBlanco(TZRBTable& Lineas, int& Linea, int NumeroOrden);
    void NuevaLinea(TZRBTable& Lineas, int& Linea, int NumeroOrden);
    void ImprimirDocumentacionElectronica();

    int fDesde = 0, fHasta = 0, fSecuenciaDesde = 0, fSecuenciaHasta = 0;
    bool fEtiquetas = false;
    double fActividadStandard = 0, fActividadMinima = 0, fActividadMaxima = 0;
};
