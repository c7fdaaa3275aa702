// The platform documents' text: tags by depth, character data, numbers and
// dates, the shared blocks, and the file saved whole.
#include "edi/gaianet/DocumentoGaiaNet.h"
#include "edi/module/TMDOdette.h"
#include "helpers/Mensajes.h"
#include "platform/format/Regional.h"
#include "warehouse/TMDAlmacen.h"

#include <QDir>
#include <QSaveFile>

#include <cmath>

// Builds the text of the platform's XML documents in memory and saves it, with free functions for
// numbers, dates, paths and codes. Tags reach fTexto through Linea, while the stack fAbiertos
// supplies both the indentation and the name of the next end tag, so each Abrir needs a later
// Cerrar or CerrarCon, innermost element first. The block methods, such as Entidad or
// DescuentoCargo, close what they open and leave the depth as they found it. Grabar comes last: it
// writes the bytes that Bytes derives from the text and leaves the document itself unchanged.
QString TextoNumeroGaiaNet(double Numero)
{
    // Infinity and NaN have no exponent form to split at "e" below, so they leave here.
    if (!std::isfinite(Numero))
        return QString::number(Numero);
    // Negative zero compares equal to 0 as well, so no "-0" is written.
    if (Numero == 0)
        return QStringLiteral("0");
    // 15 significant digits and the exponent, after rounding.
    const QString e = QString::number(std::fabs(Numero), 'e', 14);
    // The exponent form is taken apart into bare digits and a power of ten: 1234.5 is
    // "1.23450000000000e+03", which gives the digits 123450000000000 and the exponent 3. The sign
    // is left out by fabs and put back later.
    const qsizetype posE = e.indexOf(u'e');
    QString digitos = e.left(posE);
    digitos.remove(u'.');
    const int exponente = e.mid(posE + 1).toInt();
    // Trailing zeros go, but one digit must remain because the layouts below need a leading digit.
    while (digitos.size() > 1 && digitos.endsWith(u'0'))
        digitos.chop(1);
    QString r = Numero < 0 ? QStringLiteral("-") : QString();
    // The exponent is one less than the count of integer digits, so 14 means 15 digits:
    // 150000000000000 gives "1.5E14". At the other end 0.00001 has exponent -5 and is still
    // written plainly.
    if (exponente < -5 || exponente >= 14) {
        r += digitos.left(1);
        if (digitos.size() > 1)
            r += u'.' + digitos.mid(1);
        r += u'E';
        if (exponente < 0)
            r += u'-';
        return r + QString::number(std::abs(exponente));
    }
    // The digits 12345 with exponent 3 split into "1234" and "5". When there are fewer digits than
    // integer places, zeros fill the rest: 1200 has the digits 12 and is padded back to "1200".
    if (exponente >= 0) {
        QString entera = digitos.left(exponente + 1);
        entera += QString(exponente + 1 - entera.size(), u'0');
        const QString decimales = digitos.mid(exponente + 1);
        return r + entera + (decimales.isEmpty() ? QString() : u'.' + decimales);
    }
    // For 0.05 the digit is 5 and the exponent -2, so one zero goes between the point and the
    // digit.
    return r + QStringLiteral("0.") + QString(-exponente - 1, u'0') + digitos;
}

namespace GaiaNet {

QString FechaGaiaNet(const QDateTime& Fecha)
{
    const QDate d = Fecha.isValid() ? Fecha.date() : fw::FechaCero().date();
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

// Works in one pass over the source, so the "&" of an entity just written is not escaped again.
// Text that is already escaped would be escaped twice; such values go through Texto with Escapar
// false.
QString EscaparXml(const QString& Texto)
{
    QString r;
    r.reserve(Texto.size());
    for (const QChar c : Texto) {
        if (c == u'&')
            r += QStringLiteral("&amp;");
        else if (c == u'<')
            r += QStringLiteral("&lt;");
        else if (c == u'>')
            r += QStringLiteral("&gt;");
        else
            r += c;
    }
    return r;
}

namespace {
// Each attribute brings its own leading blank, so an empty list adds nothing to the tag. The
// double quote is replaced after EscaparXml, since the "&" of its entity would otherwise be
// escaped in turn.
QString Atributos(const TAtributos& Atributos)
{
    QString r;
    for (const auto& a : Atributos)
        r += u' ' + a.first + QStringLiteral("=\"") + EscaparXml(a.second).replace(u'"', QStringLiteral("&quot;"))
             + u'"';
    return r;
}
} // namespace

QString TDocumentoGaiaNet::Sangria() const
{
    const int nivel = int(fAbiertos.size());
    // Depths 0, 1, 2 and 3 give 0, 1, 3 and 5 blanks with fImpar, or 0, 4, 8 and 12 with fBlancos
    // at 4. The shift of Desplazar is added at any depth, the root included.
    const int blancos = fImpar ? (nivel == 0 ? 0 : 2 * nivel - 1) : nivel * fBlancos;
    return QString(blancos + fDesplazamiento, u' ');
}

void TDocumentoGaiaNet::Linea(const QString& Texto)
{
    // The break goes before a line instead of after it, so the text has none at its start and none
    // is left hanging after the last tag.
    if (!fTexto.isEmpty())
        fTexto += QStringLiteral("\r\n");
    fTexto += Texto;
}

void TDocumentoGaiaNet::Declaracion()
{
    Linea(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
}

void TDocumentoGaiaNet::Abrir(const QString& Etiqueta, const TAtributos& Atributos)
{
    // The tag is written before its name is pushed, so it stands at the parent's depth. The
    // function needs its namespace here because the parameter Atributos hides it.
    Linea(Sangria() + u'<' + Etiqueta + GaiaNet::Atributos(Atributos) + u'>');
    fAbiertos << Etiqueta;
}

void TDocumentoGaiaNet::Cerrar()
{
    // The name is taken off before Sangria counts the open elements, which aligns the end tag with
    // its start tag. An element must be open, as takeLast requires a list that is not empty.
    const QString etiqueta = fAbiertos.takeLast();
    Linea(Sangria() + QStringLiteral("</") + etiqueta + u'>');
}

// Takes the name off the stack as Cerrar does, but Blancos is the whole indentation: neither the
// depth nor the shift of Desplazar counts.
void TDocumentoGaiaNet::CerrarCon(int Blancos)
{
    const QString etiqueta = fAbiertos.takeLast();
    Linea(QString(Blancos, u' ') + QStringLiteral("</") + etiqueta + u'>');
}

// Start tag, value and end tag share one line, so the element never enters fAbiertos and needs no
// Cerrar. With Escapar false the value is written raw, and the caller answers for any markup in
// it.
void TDocumentoGaiaNet::Texto(const QString& Etiqueta, const QString& Valor, const TAtributos& Atributos, bool Escapar)
{
    Linea(Sangria() + u'<' + Etiqueta + GaiaNet::Atributos(Atributos) + u'>' + (Escapar ? EscaparXml(Valor) : Valor)
          + QStringLiteral("</") + Etiqueta + u'>');
}

void TDocumentoGaiaNet::Numero(const QString& Etiqueta, double Valor, const TAtributos& Atributos)
{
    Texto(Etiqueta, TextoNumeroGaiaNet(Valor), Atributos, false);
}

void TDocumentoGaiaNet::Fecha(const QString& Etiqueta, const QDateTime& Valor)
{
    Texto(Etiqueta, FechaGaiaNet(Valor), {}, false);
}

void TDocumentoGaiaNet::CData(const QString& Etiqueta, const QString& Valor)
{
    QString v = Valor;
    // A section ends at the first "]]>", so the two brackets close one section and the ">" opens
    // the next; a parser joins them back into the original value. Entities are not decoded inside
    // a section, hence the raw write below.
    v.replace(QStringLiteral("]]>"), QStringLiteral("]]]]><![CDATA[>"));
    Texto(Etiqueta, QStringLiteral("<![CDATA[") + v + QStringLiteral("]]>"), {}, false);
}

// Writes two sibling elements with nothing around them, so an enclosing element is the caller's to
// open and close. Fields without a value still get their tags.
void TDocumentoGaiaNet::EntidadEmpresa(const TFilaEDI& Empresa)
{
    Abrir(QStringLiteral("ListIdentificadores"));
    Texto(QStringLiteral("Identificador"), Empresa.Texto(QStringLiteral("CIF")), {{"tipo", "NIF"}});
    Cerrar();
    Abrir(QStringLiteral("Direccion"));
    Texto(QStringLiteral("NombreEntidad"), Empresa.Texto(QStringLiteral("RazonSocial")));
    Texto(QStringLiteral("Direccion"), Empresa.Texto(QStringLiteral("Direccion")));
    Texto(QStringLiteral("CodigoPostal"), Empresa.Texto(QStringLiteral("CodigoPostal")));
    Texto(QStringLiteral("Region"), Empresa.Texto(QStringLiteral("Provincia")));
    Texto(QStringLiteral("Ciudad"), Empresa.Texto(QStringLiteral("Poblacion")));
    Cerrar();
}

// Same layout as EntidadEmpresa with Pais added between postal code and region; a change to the
// common fields belongs in both.
void TDocumentoGaiaNet::Entidad(const QString& CIF, const QString& Nombre, const QString& Direccion,
                                const QString& CodigoPostal, const QString& Pais, const QString& Provincia,
                                const QString& Poblacion)
{
    Abrir(QStringLiteral("ListIdentificadores"));
    Texto(QStringLiteral("Identificador"), CIF, {{"tipo", "NIF"}});
    Cerrar();
    Abrir(QStringLiteral("Direccion"));
    Texto(QStringLiteral("NombreEntidad"), Nombre);
    Texto(QStringLiteral("Direccion"), Direccion);
    Texto(QStringLiteral("CodigoPostal"), CodigoPostal);
    Texto(QStringLiteral("Pais"), Pais);
    Texto(QStringLiteral("Region"), Provincia);
    Texto(QStringLiteral("Ciudad"), Poblacion);
    Cerrar();
}

// AtributosImporte goes on the base and the amount, not on the percentage, which is no sum of
// money.
void TDocumentoGaiaNet::DescuentoCargo(bool Descuento, const QString& Tipo, const QString& Secuencia, double Base,
                                       double Porcentaje, double Importe, const TAtributos& AtributosImporte)
{
    Abrir(QStringLiteral("DescuentoCargo"),
          {{"descuento", Descuento ? "true" : "false"}, {"tipo", Tipo}, {"secuencia", Secuencia}});
    Numero(QStringLiteral("BaseImponible"), Base, AtributosImporte);
    Numero(QStringLiteral("Porcentaje"), Porcentaje);
    Numero(QStringLiteral("Importe"), Importe, AtributosImporte);
    Cerrar();
}

void TDocumentoGaiaNet::DescuentosCargosCabecera(const TDescuentosCabecera& D, const TAtributos& AtributosImporte)
{
    // Names the same five amounts as the entries below. An entry added there must be added here
    // too, or a document with only that amount would lose it. The amounts decide, not the
    // percentages: 3 percent with an amount of 0 writes nothing.
    if (D.ImporteDtoComercial == 0 && D.ImporteDtoEspecial == 0 && D.ImporteDtoPPago == 0
        && D.ImporteRgoFinanciacion == 0 && D.ImportePortes == 0)
        return;
    Abrir(QStringLiteral("ListDescuentosCargos"));
    if (D.ImporteDtoComercial != 0)
        DescuentoCargo(true, QStringLiteral("TD"), QStringLiteral("1"), D.BaseDescuentos, D.DtoComercial,
                       D.ImporteDtoComercial, AtributosImporte);
    if (D.ImporteDtoEspecial != 0)
        DescuentoCargo(true, QStringLiteral("TD"), QStringLiteral("1"), D.BaseDescuentos, D.DtoEspecial,
                       D.ImporteDtoEspecial, AtributosImporte);
    if (D.ImporteDtoPPago != 0)
        DescuentoCargo(true, QStringLiteral("EAB"), QStringLiteral("1"), D.BaseDescuentos, D.DtoPPago,
                       D.ImporteDtoPPago, AtributosImporte);
    // Financing is a charge, so its flag is false, and it is taken on its own base instead of
    // BaseDescuentos.
    if (D.ImporteRgoFinanciacion != 0)
        DescuentoCargo(false, QStringLiteral("FI"), QStringLiteral("2"), D.BaseFinanciacion, D.RgoFinanciacion,
                       D.ImporteRgoFinanciacion, AtributosImporte);
    // Carriage has an amount but neither base nor percentage, so it is written by hand:
    // DescuentoCargo would add both elements.
    if (D.ImportePortes != 0) {
        Abrir(QStringLiteral("DescuentoCargo"), {{"descuento", "false"}, {"tipo", "FC"}, {"secuencia", "2"}});
        Numero(QStringLiteral("Importe"), D.ImportePortes, AtributosImporte);
        Cerrar();
    }
    Cerrar();
}

// Writes its element even when the values are zero, unlike ImpuestosLinea; whether a tax belongs
// in the document is the caller's decision.
void TDocumentoGaiaNet::Impuesto(const QString& Tipo, double Base, double Porcentaje, double Importe,
                                 const TAtributos& AtributosImporte)
{
    Abrir(QStringLiteral("Impuesto"), {{"tipo", Tipo}});
    Numero(QStringLiteral("BaseImponible"), Base, AtributosImporte);
    Numero(QStringLiteral("Porcentaje"), Porcentaje);
    Numero(QStringLiteral("Importe"), Importe, AtributosImporte);
    Cerrar();
}

void TDocumentoGaiaNet::DescuentosLinea(double Dto1, double Dto2, double Dto3)
{
    if (Dto1 == 0 && Dto2 == 0 && Dto3 == 0)
        return;
    Abrir(QStringLiteral("ListDescuentosCargos"));
    const double dtos[] = {Dto1, Dto2, Dto3};
    for (int i = 0; i < 3; ++i) {
        if (dtos[i] == 0)
            continue;
        // The sequence is the discount's position, not a count of those written: 10, 0 and 5 give
        // the sequences 1 and 3.
        Abrir(QStringLiteral("DescuentoCargo"),
              {{"descuento", "true"}, {"tipo", "TD"}, {"secuencia", QString::number(i + 1)}});
        Numero(QStringLiteral("Porcentaje"), dtos[i]);
        Cerrar();
    }
    Cerrar();
}

void TDocumentoGaiaNet::ImpuestosLinea(double PorcentajeIVA, double PorcentajeRgo)
{
    // Without this return a line free of both taxes would get an empty list. Either tax may also
    // appear alone.
    if (PorcentajeIVA == 0 && PorcentajeRgo == 0)
        return;
    Abrir(QStringLiteral("ListImpuestos"));
    if (PorcentajeIVA != 0) {
        Abrir(QStringLiteral("Impuesto"), {{"tipo", "VAT"}});
        Numero(QStringLiteral("Porcentaje"), PorcentajeIVA);
        Cerrar();
    }
    if (PorcentajeRgo != 0) {
        Abrir(QStringLiteral("Impuesto"), {{"tipo", "RE"}});
        Numero(QStringLiteral("Porcentaje"), PorcentajeRgo);
        Cerrar();
    }
    Cerrar();
}

QByteArray TDocumentoGaiaNet::Bytes() const
{
    // Works on a copy, so TextoConLineas still shows the lines after saving. Each CR LF goes,
    // whether Linea put it there or a value brought it; the indentation blanks stay.
    QString una = fTexto;
    una.remove(QStringLiteral("\r\n"));
    return QByteArrayLiteral("\xEF\xBB\xBF") + una.toUtf8() + QByteArrayLiteral("\r\n");
}

// The text is saved as it stands, so elements must be closed before the call.
QString TDocumentoGaiaNet::Grabar(const QString& Prefijo, qlonglong Numero) const
{
    const QString ruta = RutaDocumentoGaiaNet(Prefijo, Numero);
    QSaveFile f(ruta);
    const QByteArray bytes = Bytes();
    // The steps stop at the first that fails. Without a commit QSaveFile discards its temporary
    // file, and a document already at that path stays as it was; a successful commit replaces it.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        MensajeAviso(f.errorString());
        return QString();
    }
    return ruta;
}

void DocumentoVinculadoPedido(TDocumentoGaiaNet& Documento, qlonglong NumeroRegistro)
{
    if (NumeroRegistro == 0)
        return;
    TFilaEDI p;
    GrabacionEDI::LeerFilaEDI(QStringLiteral("SELECT SuPedido, Fecha FROM PEDIDO WHERE NumeroRegistro = ?"),
                              {NumeroRegistro}, p);
    Documento.Abrir(QStringLiteral("DocumentoVinculado"), {{"tipo", "PEDIDO"}});
    // Order 1234 with SuPedido "A-7" gives "1234;A-7". The joined text is escaped as a whole.
    Documento.Texto(QStringLiteral("Identicador"),
                    QString::number(NumeroRegistro) + u';' + p.Texto(QStringLiteral("SuPedido")));
    Documento.Fecha(QStringLiteral("Fecha"), p.Fecha(QStringLiteral("Fecha")));
    Documento.Cerrar();
}

QString CarpetaGaiaNet()
{
    return TMDOdette::ParametroEDI(QStringLiteral("CarpetaDocumentosGAIANET"));
}

QString RutaDocumentoGaiaNet(const QString& Prefijo, qlonglong Numero)
{
    // The number 57 becomes "00000057", while 123456789 keeps its nine digits. The arg call
    // applies to the "%1" literal alone, so a percent sign in Prefijo is left untouched.
    return QDir(CarpetaGaiaNet())
        .filePath(Prefijo + QStringLiteral("%1").arg(Numero, 8, 10, QLatin1Char('0')) + QStringLiteral(".xml"));
}

QString FormaPagoGaiaNet(const QString& Situacion, const QString& Cheque, const QString& Banco)
{
    // Cheque is compared first and wins if both codes are the same.
    if (Situacion == Cheque)
        return QStringLiteral("CHEQUE");
    if (Situacion == Banco)
        return QStringLiteral("PAYMENT_TO_BANK_ACCOUNT");
    return QString();
}

QString CodigoAlternativoCliente(int Cliente, const QString& Articulo)
{
    // Without the warehouse module the answer is an empty text instead of a failure, so a document
    // can still be built.
    if (!MDAlmacen)
        return QString();
    const auto e = MDAlmacen->MirarEspecificacionCliente(Cliente, Articulo, QStringLiteral("CodigoAlternativo"));
    return e && !e->isEmpty() ? e->first().toString() : QString();
}

QString CodigoAlternativoProveedor(int Proveedor, const QString& Articulo)
{
    if (!MDAlmacen)
        return QString();
    const auto e = MDAlmacen->MirarEspecificacionProveedor(Proveedor, Articulo, QStringLiteral("CodigoAlternativo"), 1);
    // No answer and an empty list both end as empty text, which the caller cannot tell from a
    // blank code.
    return e && !e->isEmpty() ? e->first().toString() : QString();
}

} // namespace GaiaNet
