#pragma once
// What the documents printed over templates for a supplier or a customer
// (purchase orders, material requests, receipts and receipt labels, the
// customers' offers) add to the business documents' listing window:
// the program's keys, the templates shown by description, the address
// block, the descriptions of a document's codes and the codes of a line's
// article. The preset selection of each printout is
// a process-wide record a caller fills before opening the window; the
// window takes it at creation.
#include "printing/TfListadoDocumentos.h"

#include <QDate>

// The purchasing printouts call their rows by this name.
using TFilaCompras = TFilaListado;

class TfListadoDocumentoCompras : public TfListadoDocumentos {
    Q_OBJECT
public:
    ~TfListadoDocumentoCompras() override;

    Q_INVOKABLE void FormActivate(QObject* Sender = nullptr)
    {
        Q_UNUSED(Sender);
        update();
    }

    // The address block of a document's row (its Nombre, RazonSocial,
    // Direccion, CodigoPostal, Poblacion, Provincia and Pais): one line
    // each, the postcode beside the town and the province beside the
    // country; the general parameters' line-break character made a line
    // break and a doubled break made one (one pass).
    static QString Membrete(const TFilaListado& Documento);
    // The same with that character already read (SeparadorMembrete), for a
    // run that makes the block of many documents.
    static QString Membrete(const TFilaListado& Documento, const QString& Separador);
    static QString SeparadorMembrete();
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

    // "1/1/" and "31/12/" with the two digits of the current year.
    static QString PrimerDiaAnio();
    static QString UltimoDiaAnio();
    static QString TextoFecha(const QDate& Fecha);
    // The start of the day typed in Desde and of the day after Hasta, for a
    // condition "Fecha >= ? AND Fecha < ?" that takes both whole days.
    static QVariantList DiasCompletos(const QLineEdit* Desde, const QLineEdit* Hasta);
};
