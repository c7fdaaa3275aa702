#pragma once
// The text of the platform's XML documents (order, delivery note, invoice):
// written element by element as text, each tag indented by its depth,
// values as character data, numbers by TextoNumeroGaiaNet, dates as
// yyyy-MM-dd; saved as one line in UTF-8 with a byte-order mark and a
// final CR LF under the platform folder's name for the document.
#include "edi/outgoing/GrabacionEDI.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>

// A number as the platform documents write it: at most 15 significant
// digits, "." as the decimal point, no thousands separator nor trailing
// zeros; the exponent form ("1E-6", "1.5E15") below 0.00001 or with 15 or
// more integer digits.
QString TextoNumeroGaiaNet(double Numero);

namespace GaiaNet {

using TAtributos = QList<QPair<QString, QString>>;
// The currency attribute of the amounts that carry one.
inline const TAtributos kEuro = {{QStringLiteral("codeMoneda"), QStringLiteral("EUR")}};

// A date as yyyy-MM-dd; the empty date is the zero date 1899-12-30.
QString FechaGaiaNet(const QDateTime& Fecha);
// Text as XML character data: "&", "<" and ">" as their entities.
QString EscaparXml(const QString& Texto);

// The header discounts and charges of an order, a delivery note or an
// invoice: the percentages as typed and the amounts as computed, with the
// bases they are taken on.
struct TDescuentosCabecera {
    double BaseDescuentos = 0;
    double BaseFinanciacion = 0;
    double DtoComercial = 0, ImporteDtoComercial = 0;
    double DtoEspecial = 0, ImporteDtoEspecial = 0;
    double DtoPPago = 0, ImporteDtoPPago = 0;
    double RgoFinanciacion = 0, ImporteRgoFinanciacion = 0;
    double ImportePortes = 0;
};

class TDocumentoGaiaNet {
public:
    // Blancos: the blanks of one level of nesting; Impar: 1, 3, 5 … blanks
    // for the levels below the root instead.
    explicit TDocumentoGaiaNet(int Blancos = 4, bool Impar = false) : fBlancos(Blancos), fImpar(Impar) { }

    // The XML declaration (version 1.0, UTF-8).
    void Declaracion();
    // A start tag at the current depth on a line of its own; the depth
    // grows by one.
    void Abrir(const QString& Etiqueta, const TAtributos& Atributos = {});
    // The end tag of the element open last, at its own depth.
    void Cerrar();
    // An element holding text (already escaped when Escapar is false).
    void Texto(const QString& Etiqueta, const QString& Valor, const TAtributos& Atributos = {}, bool Escapar = true);
    void Numero(const QString& Etiqueta, double Valor, const TAtributos& Atributos = {});
    void Fecha(const QString& Etiqueta, const QDateTime& Valor);
    // An element whose text is a CDATA section, the value unchanged (a
    // "]]>" inside it is split across two sections).
    void CData(const QString& Etiqueta, const QString& Valor);
    // Extra blanks before the tags that follow (a block indented deeper
    // than its nesting), and the blanks of an end tag given by hand.
    void Desplazar(int Blancos) { fDesplazamiento += Blancos; }
    void CerrarCon(int Blancos);

    // The firm's entity block: identifier, name, address, postal code,
    // province and town of the general parameters, without country.
    void EntidadEmpresa(const TFilaEDI& Empresa);
    // An entity block with country.
    void Entidad(const QString& CIF, const QString& Nombre, const QString& Direccion, const QString& CodigoPostal,
                 const QString& Pais, const QString& Provincia, const QString& Poblacion);
    // A header discount or charge, a header tax, a line discount, a line tax.
    void DescuentoCargo(bool Descuento, const QString& Tipo, const QString& Secuencia, double Base, double Porcentaje,
                        double Importe, const TAtributos& AtributosImporte = {});
    void Impuesto(const QString& Tipo, double Base, double Porcentaje, double Importe,
                  const TAtributos& AtributosImporte = {});
    void DescuentosLinea(double Dto1, double Dto2, double Dto3);
    // The header's discounts and charges of a document (commercial, special,
    // prompt payment, financing, and carriage where given): the list is
    // written only when one of them is not zero, each entry only when its
    // amount is not zero.
    void DescuentosCargosCabecera(const TDescuentosCabecera& Descuentos, const TAtributos& AtributosImporte = {});
    void ImpuestosLinea(double PorcentajeIVA, double PorcentajeRgo);

    // The document as built: each tag on a line of its own.
    QString TextoConLineas() const { return fTexto; }
    // The saved bytes: one line (the line breaks removed), UTF-8 with a
    // byte-order mark, then CR LF.
    QByteArray Bytes() const;
    // Saves the document whole (temporary name, then renamed) in the
    // platform folder as Prefijo + Numero (at least 8 digits) + ".xml" and
    // answers its path; empty, with the system's reason told, when the
    // folder is missing or cannot be written.
    QString Grabar(const QString& Prefijo, qlonglong Numero) const;

private:
    void Linea(const QString& Texto);
    QString Sangria() const;

    int fBlancos;
    bool fImpar;
    int fDesplazamiento = 0;
    QString fTexto;
    QStringList fAbiertos;
};

// The customer order a line comes from, when NumeroRegistro is not 0:
// "DocumentoVinculado" of type "PEDIDO" with "Identicador" the order's
// number, ";" and its SuPedido, then the order's date.
void DocumentoVinculadoPedido(TDocumentoGaiaNet& Documento, qlonglong NumeroRegistro);

// The platform folder of the parameters (PARAODET.CarpetaDocumentosGAIANET).
QString CarpetaGaiaNet();
// The path of a document in it: folder + "/" + Prefijo + the number with
// at least 8 digits + ".xml".
QString RutaDocumentoGaiaNet(const QString& Prefijo, qlonglong Numero);
// The payment kind of a bills' situation: "CHEQUE" for Cheque,
// "PAYMENT_TO_BANK_ACCOUNT" for Banco, else empty.
QString FormaPagoGaiaNet(const QString& Situacion, const QString& Cheque, const QString& Banco);
// The first value of a customer's or supplier's article specification
// ("CodigoAlternativo"), as text; empty without one.
QString CodigoAlternativoCliente(int Cliente, const QString& Articulo);
QString CodigoAlternativoProveedor(int Proveedor, const QString& Articulo);

} // namespace GaiaNet
