#pragma once
// What the non-conformity reports show of the rows they only name by code
// (the entry window and the query alike): the document an inspection
// report inspected, the name of the account, the description of the article
// or of the work-order operation, the quantity of the document concerned
// and the names of the operators. Every value is read bound on the company
// connection through the central data module; what is not found is empty
// (or 0).
//
// Also the rules of a report's document and the follow-up report made when
// one is resolved.
#include <QString>
#include <functional>

namespace noConformidad {

// The states and kinds a report takes.
inline const QString kResuelto = QStringLiteral("Resuelto");
inline const QString kNoResuelto = QStringLiteral("No Resuelto");
inline const QString kProveedor = QStringLiteral("Proveedor");
// The beginning of the causes of a follow-up report.
inline const QString kMotivoSeguimiento =
    QStringLiteral("Este Informe ha sido creado al resolver el Informe de No Conformidad: ");

// For an "II:" document, the document of that inspection report; empty for
// any other.
QString DocumentoRelacionado(const QString& NumeroDocumento);
// The supplier's name (origin "Proveedor") or the customer's (any other
// origin); empty for account 0.
QString NombreCuenta(const QString& Origen, int CodigoCuenta);
// Of an "OF:" value the operation's description, of any other the
// article's.
QString DescripcionArticulo(const QString& CodigoArticulo);
// The quantity of the document: an inspection report's good pieces, a
// receipt line's, a delivery-note line's, an operation's; 0 otherwise.
double CantidadDocumento(const QString& NumeroDocumento);
QString NombreOperario(int Codigo);

// What a report's document brings when it is found: the account, the
// quantity and the article (each only where the kind gives it).
struct TDatosDocumento {
    bool ConCuenta = false;
    int CodigoCuenta = 0;
    bool ConCantidad = false;
    double Cantidad = 0;
    bool ConArticulo = false;
    QString CodigoArticulo;
};
// Checks the document of a report by its kind: "OF:" an operation that
// exists (the order's customer, its quantity less what is finished when
// some is left, its component), "II:" an inspection report (its defective
// pieces), "RE:" a receipt line (the receipt's supplier, the line's
// quantity and article), "AL:" a delivery-note line (the note's customer,
// the line's). Any other text passes. The warning text of a document that
// does not exist, empty when it passes; Datos receives what it brings (the
// account of a receipt or a delivery note even when its line is missing).
QString ComprobarDocumento(const QString& NumeroDocumento, TDatosDocumento& Datos);

// Whether the account exists among suppliers (origin "Proveedor") or
// customers (any other origin).
bool ExisteCuenta(const QString& Origen, int CodigoCuenta);
// Whether an operation "OF:" order "/" sequence exists.
bool ExisteOperacion(const QString& Referencia);
// The article's own code for a code typed: the code itself, or whatever
// the installed resolution of the warehouse takes (alternative code, EAN
// code, drawing number); empty when none.
QString CodigoArticulo(const QString& Codigo);
// The warehouse's resolution of any code of an article into its own code
// (empty when nothing matches); app/ installs it, since the warehouse comes
// after quality. Without one only the article's own code is known.
using TResolucionCodigoArticulo = std::function<QString(const QString& CualquierCodigo)>;
void InstalarResolucionCodigoArticulo(TResolucionCodigoArticulo Resolucion);
// The description of an analysis group; false when it does not exist.
bool GrupoAnalisis(const QString& Codigo, QString& Descripcion);

} // namespace noConformidad
