#pragma once
// The Facturae electronic invoice of one sales invoice, written as text
// element by element (each on its own line while it is built, indented by
// its depth; the line breaks are taken out before it is saved), its values
// as XML character data cut to the lengths the published schemas allow.
// The routine that reads the invoice, asks, saves and signs is
// TMDOdette::GenerarFacturae (Facturae.h); this unit holds the writer and
// the rules of the document's parts, so that each rule can be tried alone.
#include "edi/outgoing/GrabacionEDI.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>

namespace Facturae {

// ---- The text ----

class TTextoFacturae {
public:
    // A line as given, at the current depth.
    void Linea(const QString& Texto);
    // Text added to the end of the last line.
    void AlFinal(const QString& Texto);
    // A start tag on its own line (with its attributes, and what follows
    // it on the same line); the depth grows by one.
    void Abrir(const QString& Etiqueta, const QString& Atributos = QString(), const QString& Resto = QString());
    // The end tag of the element opened last, on its own line or at the end
    // of the last line.
    void Cerrar(bool EnLaUltimaLinea = false);
    // An element holding a value, escaped as character data, cut first to
    // Maximo characters when Maximo is not 0.
    void Texto(const QString& Etiqueta, const QString& Valor, int Maximo = 0);
    // An amount, rate or quantity with its decimals ("." as the point).
    void Numero(const QString& Etiqueta, double Valor, int Decimales = 2);
    void Fecha(const QString& Etiqueta, const QDate& Valor);

    // The lines joined by CR LF, as built.
    QString TextoConLineas() const { return fLineas.join(QStringLiteral("\r\n")); }
    // The saved bytes: the UTF-8 byte-order mark, the text without any CR LF
    // pair, then one CR LF.
    QByteArray Bytes() const;

private:
    QString Sangria() const { return QString(2 * int(fAbiertos.size()), u' '); }
    QStringList fLineas;
    QStringList fAbiertos;
};

// "&", "<" and ">" as their entity references; nothing else changes.
QString EscaparFacturae(const QString& Texto);
// The value with its decimals, "." as the point.
QString NumeroFacturae(double Valor, int Decimales = 2);

// ---- The rules ----

// "3.2", "3.2.1" or "3.2.2" from the two flags (3.2 first).
QString VersionFacturae(bool Version32, bool Version321);
// The Facturae namespace of a version.
QString EspacioNombresFacturae(const QString& Version);
// "J" (legal entity) for a tax id after "A" and before "zzzz" by ordinal
// comparison, "F" (individual) otherwise.
QString TipoPersonaFacturae(const QString& CIF);
// The document's three-letter country code of a country's ISO code, two or
// three letters ("ES" and "ESP" give "ESP"; empty: Spain).
QString CodigoPaisFacturae(const QString& CodigoPaisISO);
// "U" for "Intracomunitario", "E" for "Extracomunitario", else "R".
QString TipoResidenciaFacturae(const QString& Origen);
// The payment-means code: the first two characters when they are "01" to
// "19"; empty otherwise.
QString MedioPagoFacturae(const QString& CodigoPagoFacturae);
// The tax period of a corrective invoice: the month of the date under
// "IVA Normal Mensual", the calendar quarter under any other regime.
void PeriodoImpositivoFacturae(const QDate& Fecha, const QString& RegimenIva, QDate& Inicio, QDate& Fin);
// The first invoice a corrective invoice names ("120 (abono), 121" gives
// "120"); 0 when it is not a number.
int PrimeraFacturaRectificada(const QString& NumeroFacturaRectificada);

// The discount amounts of a line whose Dto1-Dto3 are not all 0, so that
// they add up to its gross amount less its net amount: A2 and A3 from
// their rates, A1 the rest, each rounded to the currency's decimals.
std::array<double, 3> DescuentosLineaFacturae(double Cantidad, double Precio, double Importe, double Dto1, double Dto2,
                                              double Dto3, int Decimales);

// The totals the document states, from the invoice row. The income-tax
// withholding is a tax withheld: the invoice total is the bases and taxes
// (the stored TotalFactura) less it, the advance comes off what is
// outstanding, and what is left is executable. The batch of the file header
// states the same three figures.
struct TTotalesFacturae {
    double Retenido = 0;
    double TotalFactura = 0;
    double Anticipo = 0;
    double Pendiente = 0;
    double Ejecutable = 0;
};
TTotalesFacturae TotalesFacturae(const TFilaEDI& Factura);

// ---- The document ----

// What the document is written from: the invoice row of the invoice query,
// the firm's general parameters, the lines and the bills, and the choices
// of the caller and the user.
struct TFacturaeEnCurso {
    int NumeroFactura = 0;
    QString Version = QStringLiteral("3.2.2");
    // The corrected invoice's date is wanted (the 3.2.2 flag).
    bool FechaRectificada = false;
    // Accounting office, managing body, processing unit, proposing body.
    std::array<QString, 4> Centros;
    bool DescripcionesAmpliadas = false;
    // The base the invoice's withholding was taken on, as the sales totals
    // give it (TotalesVentaFacturae): without a financing surcharge that
    // bears no VAT, which the stored bases hold.
    double BaseRetenida = 0;
    TFilaEDI Factura;
    TFilaEDI Empresa;
    QList<TFilaEDI> Lineas;
    QList<TFilaEDI> Vencimientos;
};

// The frame's opening, the file header, the parties and the invoice
// header with its issue data.
void EscribirCabeceraFacturae(TTextoFacturae& Texto, const TFacturaeEnCurso& Datos);
// The taxes, totals, lines, payment details, legal literal and additional
// data of the invoice.
void EscribirCuerpoFacturae(TTextoFacturae& Texto, const TFacturaeEnCurso& Datos);
// The closing tags.
void EscribirCierreFacturae(TTextoFacturae& Texto);

} // namespace Facturae
