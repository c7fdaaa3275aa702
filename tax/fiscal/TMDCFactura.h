#pragma once
// The fiscal invoice's services (instance MDCFactura, never created): the
// fiscal invoice of a sales invoice or of a row of the issued-invoices
// book, the TicketBAI detail lines of a sales invoice, and the small
// formatters every tax format writes its values with. They read what they
// need from the company's tables when they are called and show nothing.
//
// Redefinable routines: a routine whose name stands in
// TMDCFacturaExt::RutinasRedefinidas (":" + name + ":") calls the hook of
// the same name instead of its own code. The list is empty unless an
// installation fills it.
#include "tax/fiscal/FacturaFiscal.h"

#include <QDate>
#include <QSqlRecord>
#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>

struct TMDCFacturaExt {
    // The names of the redefined routines, each between colons.
    static QString RutinasRedefinidas;
    // The hooks; an empty one gives the extension's default (an empty
    // statement, the lines emptied).
    std::function<QString(int Ejercicio, int NumeroDocumento)> GetSentenciaSQLContable_CSG_240;
    std::function<QString(int Ejercicio, int NumeroDocumento)> GetSentenciaSQLContable_SSG_240;
    std::function<void(qlonglong NumeroFactura, TListaLineasDetalleTicketBAI& Lineas)> GetLineasDetalleParaTicketBAI;
    static TMDCFacturaExt& Hooks();
};

namespace TMDCFactura {

// True when ":" + Nombre + ":" stands in the list of redefined routines.
bool EstaRedefinida(const QString& Nombre);

// The row a fiscal invoice is made of, read on the company connection with
// its columns named (an empty record when the statement finds none). A
// failing statement throws the data layer's error naming its reason.
QSqlRecord LeerFilaFiscal(const QString& Sentencia, const QVariantList& Valores = {});

// The fiscal invoice of a row: a sales invoice (FACTURA with its
// customer's ClaveIdPaisResidencia) or, with EsLibro, a row of the
// issued-invoices book (EMITIDA with its account's CIFCuenta,
// RazonSocialCuenta, TituloCuenta, IvaCaja, TipoFuncionCuenta,
// SituacionInmuebleCuenta). EsServicios chooses services over deliveries
// when the breakdown is by kind of operation; Numero is the invoice number
// (book rows: the document number) whose series and accounting company
// are looked up. None for an empty row. A column the row lacks throws the
// data layer's field error naming it.
std::unique_ptr<TFacturaFiscal> GetFacturaFiscal(const QSqlRecord& Fila, bool EsServicios, bool EsLibro,
                                                 qlonglong Numero);

// The detail lines of a sales invoice as TicketBAI lists them, in the
// company currency; their totals add up to the invoice's (a rounding line
// makes up a shortfall). Opciones: "Provisional" reads a provisional
// invoice (FACTURA2 and the notes' provisional number), with
// "TablaTemporal=" and "TablaLTemporal=" naming working tables (up to the
// next ","). An invoice that does not exist leaves Lineas as they were.
void GetLineasDetalleParaTicketBAI(qlonglong NumeroFactura, const QString& Opciones,
                                   TListaLineasDetalleTicketBAI& Lineas);

// The company's VAT regime (PARACONT.RegimenIva), trimmed; empty without
// accounting parameters.
QString RegimenIvaEmpresa();

// The date from which a domestic zero-VAT slot with an exemption cause is
// reported as exempt.
inline const QDate kInicioExencionesDeclaradas(2024, 10, 1);

// An amount as tax formats write it: two decimals, "." as decimal point,
// no thousands separator, whatever the regional settings.
QString FormatearImporte(double Valor);
// A rate likewise ("21.00").
QString FormatearPorcentaje(double Valor);
// "&", "<" and ">" escaped, in that order (quotes left alone): for text
// written into XML as raw text, never for a writer that escapes itself.
QString EscaparTextoXML(const QString& Texto);
// Day, month and four-digit year joined by Separador ("-" when empty).
QString FormatearFecha(const QString& Separador, const QDate& Fecha);
// The lines of Texto that are not empty, joined by CR LF.
QString QuitarLineasVacias(const QString& Texto);

} // namespace TMDCFactura
