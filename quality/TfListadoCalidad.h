#pragma once
// What the quality printouts (inspection reports and their labels, control
// ranges, non-conformity reports, quality certificates) add to the business
// documents' listing window: the program's keys, the presets a caller
// leaves for the window, and the readings of the documents an inspection
// report names.
#include "printing/TfListadoDocumentos.h"

#include <QDateTime>
#include <functional>

class QRadioButton;

// The stock of an article, which the warehouse gives: app/ installs it
// (0 while nothing is installed).
using TStockArticuloCalidad = std::function<double(const QString& CodigoArticulo)>;
void InstalarStockArticuloCalidad(TStockArticuloCalidad Stock);
double StockArticuloCalidad(const QString& CodigoArticulo);

class TfListadoCalidad : public TfListadoDocumentos {
    Q_OBJECT
public:
    ~TfListadoCalidad() override;

    // A receipt document ("RE:" before it or not): the receipt and its
    // line, 1 when none is named or it is not a number or 0.
    static void EntradaDocumento(const QString& Documento, int& Registro, int& Linea);
    // A whole number of a text; 0 when it is not one.
    static int Entero(const QString& Texto);
    // The text of a date in the regional form; empty when it is not one.
    static QString TextoFecha(const QVariant& Valor);
    // The fields of an inspection report the printouts copy.
    static const QStringList& CamposInforme();
    // The responsibility fields of a document, as its printouts name them.
    static const QStringList& CamposResponsabilidad();
    // The values of a record's responsibility (its table and key), in the
    // order of Campos; empty when it has none.
    static QVariantList Responsabilidad(const QString& Tabla, const QString& Clave, const QStringList& Campos);

protected:
    TfListadoCalidad(const QString& NombreForm, const QString& Titulo, const QString& TipoDocumento,
                     QWidget* Parent = nullptr);

    // The preset values a caller left for this window's class, taken.
    static QStringList TomarPresets(const QString& Clase);
};

// The two inspection-report printouts: reports by number and by document,
// the template type of a receipt or of a work order. Their presets: from
// report, to report, from document, to document and the type ("Recepcion",
// any other value the work order's).
class TfListadoInspecciones : public TfListadoCalidad {
    Q_OBJECT
public:
    ~TfListadoInspecciones() override;

    QLineEdit* DesdeInforme = nullptr;
    QLineEdit* HastaInforme = nullptr;
    QLineEdit* DesdeDocumento = nullptr;
    QLineEdit* HastaDocumento = nullptr;
    QRadioButton* TipoRecepcion = nullptr;
    QRadioButton* TipoOF = nullptr;

    // The upper document bound by default.
    static QString HastaDocumentoDefecto() { return QString(20, u'z'); }

protected:
    struct TTipos {
        const char* NombreRecepcion;
        const char* TextoRecepcion;
        const char* TipoRecepcion;
        const char* NombreOF;
        const char* TextoOF;
        const char* TipoOF;
    };
    TfListadoInspecciones(const QString& NombreForm, const QString& Titulo, const QString& Clase, const TTipos& Tipos,
                          QWidget* Parent = nullptr);

    void TomarPreseleccion() override;
    bool ValidarSeleccion() override;
    // The reports selected: by number, and by document unless both
    // document bounds are their defaults (texts compared by code point,
    // bounds included); in number order, or document order when the
    // documents select.
    QList<TFilaListado> InformesSeleccionados(const QStringList& Campos) const;

private:
    QString fClase;
};
