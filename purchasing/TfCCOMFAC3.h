#pragma once
// The invoicing of goods receipts, made on demand for one run and freed by
// its creator (it shows no window): a supplier's invoice in FACTURAC made
// of receipt lines, with its entry in the received-invoice book (RECIBIDA)
// of the accounting company, its due dates (PAGO, or COBRO for a negative
// invoice) and, for a purchase from another member state, its Intrastat
// entries (INTRSTAT).
//
// A run of invoices is written in one transaction of the company
// connection, on which the accounting company's tables are reached too:
// any failure while writing takes back all of it (the invoices, their book
// entries, the lines' marks, their due dates and entries) and is told with
// its reason and "¡ La transacción no ha sido completada ! Inténtelo de
// nuevo.". The book's lock is taken once for the run.
#include "purchasing/TotalesCompras.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantList>
#include <QWidget>

namespace fw::db {
class TDbConnection;
}

class TfCCOMFAC3 : public QWidget {
    Q_OBJECT
public:
    explicit TfCCOMFAC3(QWidget* Parent = nullptr);

    // One invoice of the run: its supplier and number, the receipts whose
    // header it takes (the last one decides currency, rate, discounts and
    // terms; packaging and freight add up) and the receipt lines it holds.
    struct TFacturaSeleccion {
        QString NumeroFactura;
        int CodigoProveedor = 0;
        QList<int> Registros;
        QList<fw::funciones::TLineaFacturaCompra> Lineas;
    };

    // Invoices the lines of goods receipt NumeroRegistro not invoiced yet
    // under the supplier's invoice number and date asked from the user;
    // the invoice number, or the empty text when nothing was invoiced.
    Q_INVOKABLE QString FacturacionAutomatica(int NumeroRegistro);

    // Writes the invoices of the run in one transaction; false when one of
    // them was not written. An invoice whose totals or receipts refuse it
    // is found before anything is written: those before it are written,
    // it and those after it not; a failure while writing writes none.
    bool ActualizarFacturas(const QList<TFacturaSeleccion>& Facturas);

    // Run state, set before ActualizarFacturas.
    int EmpresaContable = 0;
    int ElEjercicio = 0;
    QDateTime FechaFactura;
    // "Auto" draws the next number of the book; otherwise the number used.
    QString NumeroDocumentoContable = QStringLiteral("Auto");
    QString Origen = QStringLiteral("Nacional");
    // "Compra", "Inversion", "Gasto", "Gasto No Deducible", or "S/Cuenta"
    // to take it from the supplier's account.
    QString OrigenImputacion = QStringLiteral("Compra");
    bool Anticipo = false;
    double PorcentajeRetencionIRPF = 0;

    // The book number of the last invoice written.
    int UltimoNumeroDocumento() const { return fUltimoNumeroDocumento; }

private:
    // An invoice of the run made ready to be written: its book row and its
    // invoice row (the book number put in when drawn).
    struct TFacturaPreparada {
        const TFacturaSeleccion* Seleccion = nullptr;
        fw::funciones::TTotalesFacturaCompra Totales;
        QVariantList Libro, Factura;
        int NumeroDocumento = 0;
    };
    // The run's invoices made ready from what it reads once; the first
    // that cannot be made ends the list, its reason in Parada. False when
    // a read failed (the reason in Parada too).
    bool PrepararFacturas(fw::db::TDbConnection& C, const QString& Prefijo, const QList<TFacturaSeleccion>& Facturas,
                          QList<TFacturaPreparada>& Preparadas, QString& Parada);
    // Writes the invoices made ready inside the open transaction; the
    // failure's text in Motivo (empty when its own message was told).
    bool EscribirFacturas(fw::db::TDbConnection& C, const QString& Prefijo, QList<TFacturaPreparada>& Facturas,
                          QString& Motivo);
    // Marks the receipt lines of the invoices with each one's number,
    // none invoiced before, many receipts a statement.
    bool MarcarLineas(fw::db::TDbConnection& C, const QList<TFacturaPreparada>& Facturas, QString& Motivo);
    // The Intrastat entries of the invoice: one per invoiced line with an
    // article of a commodity code and a positive amount.
    bool GenerarPartidasIntrastat(fw::db::TDbConnection& C, const QString& Prefijo, const TFacturaSeleccion& Factura,
                                  const fw::funciones::TTotalesFacturaCompra& Totales, QString& Motivo);

    int fUltimoNumeroDocumento = 0;
};
