#pragma once
// The totals of a sales document: one rule for offers, customer orders,
// delivery notes and invoices, on prices without VAT.
//
//   - ordinary lines (1 to 8999) with an amount are grouped by their pair
//     of VAT and surcharge rates, in the order in which each pair first
//     appears (lines in line order); their sum is the Subtotal;
//   - the header's commercial, special and prompt-payment discounts are
//     taken from each group's base, one after the other on what the
//     previous one left, unless PARAGENE.DtosCascadaVenta is "NO" (then all
//     three from the same base);
//   - packaging, freight (only when its terms are "En Factura"), insurance
//     (Seguros) and carriage (Fletes) join the group of the header's
//     freight rates: before the discounts when
//     PARAGENE.IncluirPortesEnDtosVenta is "SI" (they bear them), after
//     them otherwise;
//   - the financing surcharge of each group is its base times the header's
//     rate; with PARAGENE.IVARgoFinanciacionVenta "SI" it joins the group's
//     base (it bears VAT), otherwise it is added to the total and put in a
//     VAT-free base of its own (a free slot, or one whose VAT is 0);
//   - eco-tax lines (9000 and up) count only when PARAFACT.
//     TieneImpuestoEcologico is "SI": their amounts join their group after
//     the discounts and the surcharge, and stay out of the Subtotal;
//   - the groups fill the three VAT slots; each slot's VAT and surcharge are
//     its base times its rates. A fourth pair of rates is refused: the
//     answer is false, every total 0, and the reason is kTresTiposIVA.
// A document of a series whose VAT mode is "IVA Incluido" (or totalled
// with "IVAIncluido" in the options) has amounts that include VAT: each
// amount is split at its VAT rate into base and VAT (the surcharge takes no
// part), each group keeps both side by side, the discounts and the
// financing surcharge are taken from both, and the slots' surcharges are 0.
// Every amount is rounded to the document currency's decimals after each
// step (RedondearDecimales, as the lines themselves). "EnMonedaBase" in the
// options takes the amounts to the base currency at the document's rate
// first (divided by it with PARAGENE.TipoCambioInvertido "SI") and rounds
// to the base currency's decimals; "ExcluirAnulados" leaves lines in state
// "Anulado" out. TotalPesoNeto is the sum of Cantidad times the article's
// MasaNeta over the ordinary lines.
#include "helpers/FuncionesGenerales.h"
#include "platform/db/DbError.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

namespace fw::db {
class TDbConnection;
class TLecturaFuncionSQL;
} // namespace fw::db

namespace fw::funciones {

inline const QString kTresTiposIVA = QStringLiteral("¡El documento tiene más de tres tipos de IVA!");
inline const QString kSinBasesSuficientes = QStringLiteral("¡ No hay suficientes bases para registrar el documento !");

// The totals of a sales document, the 24 values the offer screen and the
// listings read, in their order.
struct TTotalesVenta {
    double ImporteDtoComercial = 0;
    double ImporteDtoEspecial = 0;
    double ImporteDtoPPago = 0;
    double ImporteRgoFinanciacion = 0;
    double Subtotal = 0;
    double BaseImponible = 0;
    double Impuestos = 0;
    double TotalOferta = 0; // the document's total, whatever the document
    double BaseImponible1 = 0;
    double BaseImponible2 = 0;
    double BaseImponible3 = 0;
    double PorcentajeIVA1 = 0;
    double PorcentajeIVA2 = 0;
    double PorcentajeIVA3 = 0;
    double ImporteIVA1 = 0;
    double ImporteIVA2 = 0;
    double ImporteIVA3 = 0;
    double PorcentajeRGO1 = 0;
    double PorcentajeRGO2 = 0;
    double PorcentajeRGO3 = 0;
    double ImporteRGO1 = 0;
    double ImporteRGO2 = 0;
    double ImporteRGO3 = 0;
    double TotalPesoNeto = 0;
    // Beyond the 24: the withholding on the three bases (prices without VAT
    // only) and the invoice's total, which is the document's total (the
    // withholding is kept apart: it lowers what the due dates collect).
    double ImporteRetencionIRPF = 0;
    double TotalFactura = 0;
    // The base that withholding was taken on: the bases before a financing
    // surcharge that bears no VAT is put in one of them (0 with VAT inside).
    double BaseRetencionIRPF = 0;
};

// One line of a sales document as the totals see it.
struct TLineaTotalesVenta {
    int Linea = 0;
    double Cantidad = 0;
    double Importe = 0;
    double PorcentajeIVA = 0;
    double PorcentajeRgo = 0;
    double MasaNeta = 0; // the article's, per unit
    // Lines read grouped (a document's lines of one amount, or of one rate
    // pair whose amounts all stand on the currency's decimals): Agrupada,
    // the amount is added Veces times (0: the group's amounts are all 0),
    // Linea is the group's first line with an amount, and the group's net
    // mass is MasaGrupo instead of Cantidad × MasaNeta.
    bool Agrupada = false;
    int Veces = 1;
    double MasaGrupo = 0;
};

// The header of a sales document as the totals see it.
struct TDocumentoVenta {
    int CodigoMoneda = 0;
    double Cambio = 0;
    double DtoComercial = 0;
    double DtoEspecial = 0;
    double DtoPPago = 0;
    double RgoFinanciacion = 0;
    QString TipoPortes;
    double ImportePortes = 0;
    double ImporteEmbalaje = 0;
    double Seguros = 0;
    double Fletes = 0;
    double PorcentajeIVAPortes = 0;
    double PorcentajeRgoPortes = 0;
    bool IVAIncluido = false; // the amounts include VAT
    double PorcentajeRetencionIRPF = 0;
    QList<TLineaTotalesVenta> Lineas;
};

// Reads the rows of a statement (values bound): the first Columnas values
// of each row to Fila. False when the statement fails.
using TLectorVentas = std::function<bool(const QString& Sql, const QVariantList& Valores, int Columnas,
                                         const std::function<void(const QVariant* Fila)>& Fila)>;
TLectorVentas LectorConexion(fw::db::TDbConnection& Conexion, fw::db::TDbError* Error = nullptr);

// A reader that keeps the rows of every statement it read (by its text and
// values) and answers them again without asking Base: for a run that
// totals many documents under the same parameters. Keep it no longer than
// that run.
TLectorVentas LectorMemorizado(const TLectorVentas& Base);
// While one lives on a thread, the totals of sales documents worked out
// there read each document's lines, and the parameters and series of the
// totals, once: a later total of the same document reads only its header
// again. Opened by a caller that writes no line of those documents while
// it lives (the note window, from a line's save until its header shows
// the new totals); nested ones share the outermost's reads.
class TRetencionLecturasTotales {
public:
    TRetencionLecturasTotales();
    ~TRetencionLecturasTotales();
    TRetencionLecturasTotales(const TRetencionLecturasTotales&) = delete;
    TRetencionLecturasTotales& operator=(const TRetencionLecturasTotales&) = delete;

private:
    bool fPropia = false;
};
// Base, or while a retention lives on this thread, a reader that answers
// what the retention read already (by the statement's text and values).
TLectorVentas LectorRetenido(const TLectorVentas& Base);
// Whether document NumeroDocumento's series (by the Series switch of the
// parameter table Parametros) has its amounts with VAT ("IVA Incluido").
bool DocumentoConIVAIncluido(const TLectorVentas& Lector, const QString& Parametros, int NumeroDocumento);
// The same answer for many documents of one kind: the switch and the series
// read once (LeerSeriesIVAVenta), each number looked up in memory.
struct TSeriesIVAVenta {
    QList<TSerieNumeracion> Series; // empty when documents are not numbered in series
    QHash<int, QString> Modalidades; // the VAT mode of each series, by code
    bool IVAIncluido(int NumeroDocumento) const;
};
// Leidos: parameter texts a caller has already read in a statement of its
// own, by "TABLE.Field" (PARAFACT.Series): those are not read again.
using TParametrosLeidosVenta = QHash<QString, QString>;
TSeriesIVAVenta LeerSeriesIVAVenta(const TLectorVentas& Lector, const QString& Parametros,
                                   const TParametrosLeidosVenta* Leidos = nullptr);

// While one lives on its thread, the totals of document Numero of header
// table Cabecera take the header's values from Valores (the columns of
// ColumnasCabeceraVenta in order, a note's PorcentajeRetencionIRPF after
// them) in place of reading its row: for a caller that has just read that
// row and shows its totals. The innermost one answers.
class TCabeceraLeidaVenta {
public:
    TCabeceraLeidaVenta(const QString& Cabecera, int Numero, const QVariantList& Valores);
    ~TCabeceraLeidaVenta();
    TCabeceraLeidaVenta(const TCabeceraLeidaVenta&) = delete;
    TCabeceraLeidaVenta& operator=(const TCabeceraLeidaVenta&) = delete;
    // The values held for that document, at least Columnas of them; null
    // when none are.
    static const QVariantList* Valores(const QString& Cabecera, int Numero, int Columnas);

private:
    QString fCabecera;
    int fNumero = 0;
    QVariantList fValores;
    TCabeceraLeidaVenta* fAnterior = nullptr;
};

// The header columns the totals read, in order, each with Alias + "." in
// front when Alias is given; CabeceraDocumentoVenta fills a header from the
// first 13 values of a row read with them.
QString ColumnasCabeceraVenta(const QString& Alias = QString());
void CabeceraDocumentoVenta(const QVariant* Valores, TDocumentoVenta& Documento);
// The same from values a reader keeps in its own types: Numero(i) and
// Texto(i) give value i of the row (0 to 12) as a number and as a text.
template <typename FNumero, typename FTexto>
void CabeceraDocumentoVenta(const FNumero& Numero, const FTexto& Texto, TDocumentoVenta& Documento)
{
    Documento.CodigoMoneda = static_cast<int>(Numero(0));
    Documento.Cambio = Numero(1);
    Documento.DtoComercial = Numero(2);
    Documento.DtoEspecial = Numero(3);
    Documento.DtoPPago = Numero(4);
    Documento.RgoFinanciacion = Numero(5);
    Documento.TipoPortes = Texto(6).trimmed();
    Documento.ImportePortes = Numero(7);
    Documento.ImporteEmbalaje = Numero(8);
    Documento.Seguros = Numero(9);
    Documento.Fletes = Numero(10);
    Documento.PorcentajeIVAPortes = Numero(11);
    Documento.PorcentajeRgoPortes = Numero(12);
}

// The decimals of a sales document's amounts in currency CodigoMoneda: the
// currency's own (MONEDA.Decimales), the base currency's when it has none.
// The totals, the printed documents and the line grids show amounts so.
int DecimalesMonedaVenta(const TLectorVentas& Lector, int CodigoMoneda);
// The template of the formatting service an amount with Decimales decimals
// is shown with: "#,##0.00" for two, "#,##0" for none.
QString PlantillaImporteVenta(int Decimales);
// A price's template: the amount's, with up to DecimalesPrecio decimals
// shown when it has more ("#,##0.00##" for two and four).
QString PlantillaPrecioVenta(int Decimales, int DecimalesPrecio);

// The core: the totals of Documento under the company's parameters (read
// through Lector). False, with every total 0 and the reason in *Motivo,
// when a fourth pair of rates appears (kTresTiposIVA). False too, with the
// reason kSinBasesSuficientes, when a financing surcharge that bears no VAT
// finds no empty or VAT-free slot: such a document cannot be recorded, but
// its totals are still given (the surcharge in the total, in no base) for
// callers that only show or weigh them. Aviso is no longer set.
bool CalculaTotalesDocumentoVenta(const TLectorVentas& Lector, const TDocumentoVenta& Documento,
                                  const QString& Opciones, TTotalesVenta& Totales, QString* Motivo = nullptr,
                                  QString* Aviso = nullptr);
// The company's switches the totals follow, read through Lector as the core
// reads them for Opciones (the inverted rate only with "EnMonedaBase"): a
// run that totals many documents under the same parameters reads them once
// and gives them to the core below with the decimals of the amounts'
// currency (the base currency's with "EnMonedaBase"), which reads nothing.
struct TReglasTotalesVenta {
    bool CambioInvertido = false; // PARAGENE.TipoCambioInvertido "SI"
    bool DtosCascada = true; // PARAGENE.DtosCascadaVenta not "NO"
    bool RgoFinanciacionConIVA = false; // PARAGENE.IVARgoFinanciacionVenta "SI"
    bool PortesEnDtos = false; // PARAGENE.IncluirPortesEnDtosVenta "SI"
    bool ImpuestoEcologico = false; // PARAFACT.TieneImpuestoEcologico "SI"
};
TReglasTotalesVenta LeerReglasTotalesVenta(const TLectorVentas& Lector, const QString& Opciones,
                                           const TParametrosLeidosVenta* Leidos = nullptr);
bool CalculaTotalesDocumentoVenta(const TReglasTotalesVenta& Reglas, int Decimales, const TDocumentoVenta& Documento,
                                  const QString& Opciones, TTotalesVenta& Totales, QString* Motivo = nullptr,
                                  QString* Aviso = nullptr);

// The totals of offer NumeroOferta (OFERTA, LOFERTA) and of customer order
// NumeroPedido (PEDIDO, LPEDIDO). False (every total 0) when the document
// does not exist, a statement fails or the rates are refused (the reason
// in *Motivo).
bool fnTalven_CalculaTotalesOferta(const TLectorVentas& Lector, int NumeroOferta, const QString& Opciones,
                                   TTotalesVenta& Totales, QString* Motivo = nullptr);
bool fnTalven_CalculaTotalesPedido(const TLectorVentas& Lector, int NumeroPedido, const QString& Opciones,
                                   TTotalesVenta& Totales, QString* Motivo = nullptr);
// The same for delivery note NumeroAlbaran (ALBARAN, LALBARAN; the series'
// VAT mode by PARAFACT).
bool fnTalven_CalculaTotalesAlbaran(const TLectorVentas& Lector, int NumeroAlbaran, const QString& Opciones,
                                    TTotalesVenta& Totales, QString* Motivo = nullptr);

// The same for many notes at once: their headers and lines read a list of
// numbers a statement, the parameters once; each note's totals as
// fnTalven_CalculaTotalesAlbaran gives them, into Totales by number (a note
// that does not exist or cannot be totalled gives zeros; number 0 none).
// False when a statement fails.
bool fnTalven_CalculaTotalesAlbaranes(const TLectorVentas& Lector, const QList<int>& Numeros, const QString& Opciones,
                                      QHash<int, TTotalesVenta>& Totales);

// The totals as the text of Name=Value lines (CR LF) that callers of the
// database function read, "." as the decimal point: the 24 names, the
// total under NombreTotal ("TotalOferta", "TotalPedido").
QString TextoTotalesVenta(const TTotalesVenta& Totales, const QString& NombreTotal);
// The record back from that text; a missing or malformed value reads 0.
TTotalesVenta LeerTextoTotalesVenta(const QString& Texto, const QString& NombreTotal);

// The Name=Value forms of both functions for the statements that embed
// them (SQLite): fnTalven_CalculaTotalesOferta(numero, opciones),
// fnTalven_CalculaTotalesPedido(numero, opciones) and
// fnTalven_CalculaTotalesAlbaran(numero, opciones), the number as text.
void RegistrarFuncionesSQLVentas();

} // namespace fw::funciones
