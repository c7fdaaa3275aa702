#pragma once
// What the documents printed over templates for a supplier or a customer
// (purchase orders, material requests, receipts and receipt labels, the
// customers' offers) add to the shared listing window:
// the program's keys, the templates shown by description, the direct-print
// switch, the checks of their selection ranges, a value that does not fit
// its column left empty, and the composed description of a printed line.
// The template check and the selection's both speak before a run is
// refused. The preset selection of each printout is a process-wide record
// a caller fills before opening the window; the window takes it at
// creation.
#include "printing/TfListadoImpreso.h"

#include <QDate>
#include <initializer_list>

// The purchasing printouts call their rows by this name.
using TFilaCompras = TFilaListado;

// The switch that makes a printout created while it is on print at once,
// without preview and without printer dialog, and close itself; the
// printout clears it when it closes.
bool& ImpresionDirecta();

class TfListadoDocumentoCompras : public TfListadoImpreso {
    Q_OBJECT
public:
    ~TfListadoDocumentoCompras() override;

    Q_INVOKABLE void FormActivate(QObject* Sender = nullptr)
    {
        Q_UNUSED(Sender);
        update();
    }
    void FormCloseQuery(bool& CanClose) override;

    // A column written from a source value as the shared rule says; a value
    // that does not fit leaves only that column empty.
    static void Asignar(TZRBTable& Tabla, const QString& Campo, const QVariant& Valor);
    // The fields of a document's responsibility record (its table, key
    // "Numero|"), each written into the column of the same name; nothing
    // when the document has no record.
    static void AsignarResponsabilidad(TZRBTable& Tabla, const QString& TablaDocumento, int Numero,
                                       const QStringList& Campos);
    // The address block of a document's row (its Nombre, RazonSocial,
    // Direccion, CodigoPostal, Poblacion, Provincia and Pais): one line
    // each, the postcode beside the town and the province beside the
    // country; the general parameters' line-break character made a line
    // break and a doubled break made one (one pass).
    static QString Membrete(const TFilaListado& Documento);
    // The composed description of a printed line: the composition items
    // joined by "+" ("Descripcion", "DescripcionAmpliada", "GamaControl"),
    // the line's texts, the control-range code and the text that precedes
    // it; one trailing CR LF removed.
    static QString ComponerDescripcion(const QString& Composicion, const QString& Descripcion,
                                       const QString& DescripcionAmpliada, const QString& CodigoGama,
                                       const QString& TextoGama);
    // The descriptions of a document's codes: its payment term's
    // (DescripcionFPago), its carrier's name (NombreTransporte) and, where
    // the table has them, its currency's (DescripcionMoneda,
    // AbreviaturaMoneda); a code without a row leaves its column empty.
    static void AsignarDescripcionesCodigos(TZRBTable& Tabla, const TFilaListado& Documento);
    // The control range a printed line names: a work-order operation's
    // ("OF:" order/sequence) or its article's; empty when neither exists.
    static QString GamaControlLinea(const QString& CodigoArticulo);
    // The alternative codes of a line's article: the supplier's own code
    // for it, or the article's; the second one the first, or the article
    // code. False (both empty) when the article does not exist.
    static bool CodigosAlternativos(int CodigoProveedor, const QString& CodigoArticulo, QString& Alternativo,
                                    QString& Alternativo2);

protected:
    TfListadoDocumentoCompras(const QString& NombreForm, const QString& Titulo, const QString& TipoDocumento,
                              QWidget* Parent = nullptr);

    virtual bool AdmiteImpresionDirecta() const { return false; }
    bool ImpresionDirectaAlCrear() const override { return AdmiteImpresionDirecta() && ImpresionDirecta(); }
    bool SinDialogoImpresora() const override { return ImpresionDirectaAlCrear(); }
    // The template's check and the selection's, each warning on its own.
    bool ValidarListado() override;

    // "1/1/" and "31/12/" with the two digits of the current year.
    static QString PrimerDiaAnio();
    static QString UltimoDiaAnio();
    static QString TextoFecha(const QDate& Fecha);
    // The start of the day typed in Desde and of the day after Hasta, for a
    // condition "Fecha >= ? AND Fecha < ?" that takes both whole days.
    static QVariantList DiasCompletos(const QLineEdit* Desde, const QLineEdit* Hasta);

    // One bound of a selection: its field, the name its warning gives and
    // whether it holds a date (a whole number otherwise).
    struct TLimiteSeleccion {
        const QLineEdit* Campo;
        const char* Nombre;
        bool EsFecha = false;
    };
    // The bounds in order; false after the warning of the first wrong one.
    static bool ValidarLimites(std::initializer_list<TLimiteSeleccion> Limites);
    // The number of copies: one of its words, or a whole number.
    static bool ValidarCopias(const QComboBox* Copias, const QStringList& Palabras, const QString& Nombre);

    // Fills the headers (and their lines) of the run; Esc stops the filling
    // and what was gathered is printed.
    virtual void RellenarCabeceras(TfVAZEROVE& Impresion) = 0;
    bool PrepararDatosListado(TfVAZEROVE& Impresion) override;
};
