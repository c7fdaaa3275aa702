// Card payment of a customer order by link: the payment request, the
// operations query, their signatures and the answers' texts.
#include "sales/TPVVirtual.h"

#include "data/ConfiguracionPrograma.h"
#include "data/SecretosCifrados.h"
#include "data/TModuloDatos.h"
#include "helpers/Numeros.h"
#include "helpers/Textos.h"
#include "platform/db/DbConnection.h"
#include "platform/services/MensajesSOAP.h"
#include "platform/services/TbcUtilidades.h"
#include "sales/TMDPedidos.h"

#include <QDir>
#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace tpvVirtual {

// Names of the settings kept encrypted. Saving, reading and masking share this list, so a name
// added here is covered by all three.
const QStringList kSecretos{QStringLiteral("ClaveSHA256")};

// The result holds the key in clear, so it should stay local to the call; CfgTPVVirtualVisible is
// the form meant for display.
QString Cfg()
{
    return DescifrarValoresSecretos(TMDPedidos::Parametro(QStringLiteral("CfgTPVVirtual")), kSecretos);
}

// Starts from an empty text and trims, so callers can treat a blank setting and an absent one
// alike.
QString Valor(const QString& Texto, const char* Nombre)
{
    QString r;
    ValorParametro(QLatin1String(Nombre), Texto, r);
    return r.trimmed();
}

// https, or plain http to this machine only (a gateway's test double).
bool DireccionAdmitida(const QString& Url)
{
    // An empty or malformed setting has no accepted scheme and fails here, which is how Llamar
    // notices that the address is not configured.
    const QUrl u(Url);
    if (u.scheme() == QLatin1String("https"))
        return !u.host().isEmpty();
    return u.scheme() == QLatin1String("http")
           && (u.host() == QLatin1String("127.0.0.1") || u.host() == QLatin1String("localhost"));
}

// Builds and sends one SOAP call with a single parameter. It returns false with a fixed message
// when the address is not admitted, before any contact, and with the message of LlamarSOAP when
// the call itself fails.
bool Llamar(const QString& Cfg_, const char* ClaveUrl, const QString& Operacion, const QString& Parametro,
            const QString& Valor_, QString& Resultado, QString& msgError)
{
    fw::services::TLlamadaSOAP l;
    l.Url = Valor(Cfg_, ClaveUrl);
    if (!DireccionAdmitida(l.Url)) {
        msgError = fw::ventas::kSinConfiguracionTPVVirtual;
        return false;
    }
    l.EspacioNombres = Valor(Cfg_, "EspacioNombres");
    if (l.EspacioNombres.isEmpty())
        l.EspacioNombres = fw::ventas::kEspacioNombresTPVVirtual;
    l.Operacion = Operacion;
    // The action is the namespace, a slash and the operation, so a change of the namespace setting
    // changes both together.
    l.AccionSOAP = l.EspacioNombres + QLatin1Char('/') + Operacion;
    l.Parametros = {{Parametro, Valor_}};
    // A missing, non-numeric or negative value ends as 60 seconds, so there is always a limit.
    const int tiempo = Valor(Cfg_, "TiempoMaximo").toInt();
    l.TiempoMaximoSegundos = tiempo > 0 ? tiempo : 60;
    return fw::services::LlamarSOAP(l, Resultado, msgError);
}

// The signature with the key of the settings; empty when it cannot sign.
QString Firmar(const QString& Cfg_, const QString& Datos, const QString& Pedido)
{
    // The order number takes part in the signature, so it must be the same text that goes inside
    // the data.
    return fw::services::TbcUtilidades::CalcularSHA256(Datos, Pedido, Valor(Cfg_, "ClaveSHA256"));
}

// Escapes the value but not the name, which has to be a valid XML name already. Thanks to the
// escaping, a "<" or "&" in a value cannot break the message.
QString Etiqueta(const char* Nombre, const QString& Valor_)
{
    return QLatin1Char('<') + QLatin1String(Nombre) + QLatin1Char('>') + fw::services::EscaparXml(Valor_)
           + QStringLiteral("</") + QLatin1String(Nombre) + QLatin1Char('>');
}

} // namespace tpvVirtual


namespace fw::ventas {

QString ImporteTPVVirtual(double Importe)
{
    // Rounded before conversion because decimals are not exact in binary: 19.99 times 100 falls
    // just under 1999, and cutting it off would give 1998.
    const double centimos = std::round(Importe * 100.0);
    return QString::number(std::llround(centimos));
}

QString CaducidadTPVVirtual(const QDate& Hoy, int Dias)
{
    // The link lasts to the end of its last day: made on the 10th with 3 days, it expires on the
    // 13th at 23.59.59, and with 0 days it expires tonight.
    return Hoy.addDays(Dias).toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("-23.59.59.000");
}

QString PrimerCorreoTPVVirtual(const QString& Lista)
{
    // Only the first address counts: if it is not valid the result is empty, even when a later one
    // in the list would do.
    const QString primero = Lista.section(QLatin1Char(';'), 0, 0).trimmed();
    // Requires one "@" and a dot after it, and rejects spaces, quotes and XML characters. Being
    // static, the pattern is built once.
    static const QRegularExpression correo(QStringLiteral("^[^@\\s<>&\"']+@[^@\\s<>&\"']+\\.[^@\\s<>&\"']+$"));
    return correo.match(primero).hasMatch() ? primero : QString();
}

QString DatosEntradaTPVVirtual(const TDatosPeticionTPVVirtual& D)
{
    // This exact text is what gets signed and then sent. Changing an element, its order or even a
    // space after signing makes the signature no longer match.
    return QStringLiteral("<DATOSENTRADA>") + tpvVirtual::Etiqueta("DS_MERCHANT_AMOUNT", D.Importe)
           + tpvVirtual::Etiqueta("DS_MERCHANT_ORDER", D.Pedido) + tpvVirtual::Etiqueta("DS_MERCHANT_MERCHANTCODE", D.CodigoComercio)
           + tpvVirtual::Etiqueta("DS_MERCHANT_CURRENCY", D.Moneda) + tpvVirtual::Etiqueta("DS_MERCHANT_TERMINAL", D.Terminal)
           + tpvVirtual::Etiqueta("DS_MERCHANT_CUSTOMER_MAIL", D.Correo)
           + tpvVirtual::Etiqueta("DS_MERCHANT_TRANSACTIONTYPE", D.TipoTransaccion)
           + tpvVirtual::Etiqueta("DS_MERCHANT_P2F_EXPIRYDATE", D.Caducidad) + QStringLiteral("</DATOSENTRADA>");
}

QString PeticionTPVVirtual(const QString& DatosEntrada, const QString& Firma)
{
    // Wraps the signed data unchanged and puts the signature outside it, as the signature cannot
    // cover itself.
    return QStringLiteral("<REQUEST>") + DatosEntrada + tpvVirtual::Etiqueta("DS_SIGNATURE", Firma)
           + QStringLiteral("<DS_SIGNATUREVERSION>HMAC_SHA256_V1</DS_SIGNATUREVERSION></REQUEST>");
}

QString DatosConsultaTPVVirtual(const QString& CodigoComercio, const QString& Terminal, const QString& Pedido)
{
    // The signed part of the query is the whole Version element, so its attribute and inner order
    // count as much as the values.
    return QStringLiteral("<Version Ds_Version=\"0.0\"><Message><Monitor>") + tpvVirtual::Etiqueta("Ds_MerchantCode", CodigoComercio)
           + tpvVirtual::Etiqueta("Ds_Terminal", Terminal) + tpvVirtual::Etiqueta("Ds_Order", Pedido)
           + QStringLiteral("</Monitor></Message></Version>");
}

QString ConsultaTPVVirtual(const QString& DatosConsulta, const QString& Firma)
{
    // Same arrangement as the payment request: signed data untouched, signature and its version
    // beside it.
    return QStringLiteral("<Messages>") + DatosConsulta + tpvVirtual::Etiqueta("Signature", Firma)
           + QStringLiteral("<SignatureVersion>HMAC_SHA256_V1</SignatureVersion></Messages>");
}

} // namespace fw::ventas


bool TMDPedidos::EsPagoTPVVirtual(int NumeroPedido)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c || NumeroPedido == 0)
        return false;
    // The payment method alone: the key is not decrypted for this.
    QString forma;
    ValorParametro(QStringLiteral("CodigoFPago"), Parametro(QStringLiteral("CfgTPVVirtual")), forma);
    forma = forma.trimmed();
    // Without a configured payment method no order can be of this kind, so the database is not
    // asked.
    if (forma.isEmpty())
        return false;
    // An order that does not exist, or has no payment method, counts as not payable by link.
    const QVariant v = c->Scalar(QStringLiteral("SELECT CodigoFPago FROM PEDIDO WHERE NumeroRegistro = ?"), {NumeroPedido});
    return v.isValid() && !v.isNull() && v.toString().trimmed() == forma;
}

// Gives other code a signature without handing over the key. The text comes back empty when
// signing is not possible.
void TMDPedidos::FirmaTPVVirtual(const QString& Datos, const QString& NumeroPedido, QString& Firma)
{
    Firma = tpvVirtual::Firmar(tpvVirtual::Cfg(), Datos, NumeroPedido);
}

void TMDPedidos::TextoErrorTPVVirtual(const QString& Codigo, const QString& Opciones, QString& Texto)
{
    // The error texts are a parameter of name and value pairs with the answer code as the name, so
    // they can change without touching the code.
    const QString errores = Parametro(QStringLiteral("ErroresTPVVirtual"));
    ValorParametro(Codigo, errores, Texto);
    Texto = Texto.trimmed();
    // Text 099 stands in for codes below 100 without a text of their own. A code such as "SIS0042"
    // is not a number, converts to 0 and falls here too, while an unknown 190 stays without text.
    if (Texto.isEmpty() && Codigo.trimmed().toInt() < 100)
        Texto = tpvVirtual::Valor(errores, "099");
    // Gives "190: text", so the code can still be read when there is no text for it.
    if (Opciones.contains(QLatin1String("IncluirCodigo")))
        Texto = Codigo + QStringLiteral(": ") + Texto;
}

// Checks the address and the amount first, then signs, sends and interprets the answer code. When
// the request is accepted and its date stored, Resultado stays empty; a refusal or failure leaves
// its text there.
void TMDPedidos::SolicitarPagoTPVVirtual(int NumeroPedido, int CodigoCliente, double Importe, QString& Resultado)
{
    Resultado.clear();
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return;
    // The address set for sending orders has preference; the customer's general one is used when
    // it is blank.
    QString correo = ModuloDatos ? ModuloDatos->GetValorInstruccionTabla(QStringLiteral("CLIENTE"),
                                                                        QString::number(CodigoCliente),
                                                                        QStringLiteral("EMailEnvioPedido"))
                                 : QString();
    if (correo.trimmed().isEmpty())
        correo = c->Scalar(QStringLiteral("SELECT DirecCorreoElectronico FROM CLIENTE WHERE Codigo = ?"),
                           {CodigoCliente})
                     .toString();
    fw::ventas::TDatosPeticionTPVVirtual d;
    d.Correo = fw::ventas::PrimerCorreoTPVVirtual(correo);
    if (d.Correo.isEmpty()) {
        Resultado = fw::ventas::kSinCorreoTPVVirtual;
        return;
    }
    d.Importe = fw::ventas::ImporteTPVVirtual(Importe);
    // Tested in cents, after rounding: 0.004 becomes 0 and is refused, as are negative amounts.
    if (d.Importe.toLongLong() <= 0) {
        Resultado = fw::ventas::kImporteTPVVirtual;
        return;
    }
    // The key is decrypted only now, once the address and the amount have passed.
    const QString cfg = tpvVirtual::Cfg();
    d.Pedido = QString::number(NumeroPedido);
    d.CodigoComercio = tpvVirtual::Valor(cfg, "CodigoComercio");
    d.Moneda = tpvVirtual::Valor(cfg, "Moneda");
    d.Terminal = tpvVirtual::Valor(cfg, "Terminal");
    d.TipoTransaccion = tpvVirtual::Valor(cfg, "TipoTransaccion");
    // A blank or non-numeric setting gives 0 days, a link that expires at the end of today.
    d.Caducidad = fw::ventas::CaducidadTPVVirtual(Hoy().date(), tpvVirtual::Valor(cfg, "CaducidadEnlace").toInt());
    const QString datos = fw::ventas::DatosEntradaTPVVirtual(d);
    // Signs the very text that PeticionTPVVirtual wraps next, with the same order number that is
    // inside it.
    const QString firma = tpvVirtual::Firmar(cfg, datos, d.Pedido);
    if (firma.isEmpty()) {
        Resultado = fw::ventas::kFirmaTPVVirtual;
        return;
    }
    const QString peticion = fw::ventas::PeticionTPVVirtual(datos, firma);
    QString respuesta, error;
    if (!tpvVirtual::Llamar(cfg, "URLServicioWeb", QStringLiteral("trataPeticion"), QStringLiteral("datoEntrada"), peticion,
                respuesta, error)) {
        // The configuration message is complete by itself; any other error is introduced as a
        // communication failure.
        Resultado = error == fw::ventas::kSinConfiguracionTPVVirtual ? error : fw::ventas::kComunicacionTPVVirtual + error;
        return;
    }
    const QString codigo = fw::services::ValorElementoXml(respuesta, {QStringLiteral("RETORNOXML"),
                                                                       QStringLiteral("CODIGO")})
                               .trimmed();
    bool entero = false;
    const int numero = codigo.toInt(&entero);
    // The order of the tests classifies the answer: "SIS0042" is a refused request, 0 to 100 an
    // acceptance, another integer such as 190 an error with its text, and anything else, even an
    // empty code, an invalid answer.
    if (codigo.startsWith(QLatin1String("SIS"), Qt::CaseInsensitive)) {
        TextoErrorTPVVirtual(codigo, QStringLiteral("IncluirCodigo"), Resultado);
        // The refused request, for inspection: it carries no key.
        QSaveFile f(QDir(ConfiguracionPrograma().DirectorioTemporal()).filePath(fw::ventas::kArchivoRechazoTPVVirtual));
        // If the file cannot be opened the refusal is still told, since Resultado is already set.
        // QSaveFile replaces the earlier file only on commit, so a half-written one is not left
        // behind.
        if (f.open(QIODevice::WriteOnly)) {
            f.write(peticion.toUtf8());
            f.commit();
        }
    } else if (entero && numero >= 0 && numero <= 100) {
        // Records when the link was requested. If this write fails the gateway has already
        // accepted the request, so the text in Resultado then speaks of the database and not of
        // the payment.
        if (!c->Exec(QStringLiteral("UPDATE PEDIDO SET FechaSolicitudTPVVirtual = ? WHERE NumeroRegistro = ?"),
                     {QDateTime(Hoy().date(), QTime::currentTime()), NumeroPedido})
                 .Ok())
            Resultado = fw::ventas::kComunicacionTPVVirtual + c->LastError().Text;
    } else if (entero) {
        TextoErrorTPVVirtual(codigo, QStringLiteral("IncluirCodigo"), Resultado);
    } else {
        Resultado = fw::ventas::kComunicacionTPVVirtual + QStringLiteral("respuesta no válida");
    }
}

// Writes one "Name=value" line per known element, in the order the answer brings them, and a line
// of dashes after each operation. Unknown elements are skipped, and an answer without operations
// gives an empty text.
void TMDPedidos::InterpretarRespuestaTPVVirtual(const QString& Respuesta, QString& Texto)
{
    Texto.clear();
    QList<QList<QPair<QString, QString>>> operaciones;
    fw::services::HijosElementosXml(Respuesta, QStringLiteral("Response"), operaciones);
    // A letter outside this table produces no state line at all.
    static const QHash<QString, QString> estados{
        {QStringLiteral("P"), QStringLiteral("En Proceso")},        {QStringLiteral("F"), QStringLiteral("Finalizado")},
        {QStringLiteral("T"), QStringLiteral("Sin Respuesta")},     {QStringLiteral("E"), QStringLiteral("Error de Formato")},
        {QStringLiteral("S"), QStringLiteral("Solicitada")},        {QStringLiteral("I"), QStringLiteral("Incidencia Especial")},
        {QStringLiteral("W"), QStringLiteral("Estado Temporal")}};
    const QString fin = QStringLiteral("\r\n");
    for (const auto& operacion : std::as_const(operaciones)) {
        for (const auto& [nombre, valorLeido] : operacion) {
            const QString valor = valorLeido.trimmed();
            if (nombre == QLatin1String("Ds_Order")) {
                Texto += QStringLiteral("Numero Pedido=") + valor + fin;
            } else if (nombre == QLatin1String("Ds_Date")) {
                // The date arrives with its parts separated by dashes and is turned round:
                // year-month-day becomes day/month/year.
                QStringList partes = valor.split(QLatin1Char('-'));
                std::reverse(partes.begin(), partes.end());
                Texto += QStringLiteral("Fecha=") + partes.join(QLatin1Char('/')) + fin;
            } else if (nombre == QLatin1String("Ds_Hour")) {
                Texto += QStringLiteral("Hora=") + valor + fin;
            } else if (nombre == QLatin1String("Ds_Amount")) {
                QString importe;
                // The amount arrives in cents, the reverse of ImporteTPVVirtual: "1999" is shown
                // as 19.99.
                FormatearNumero(-1, valor.toDouble() / 100.0, importe);
                Texto += QStringLiteral("Importe=") + importe + fin;
            } else if (nombre == QLatin1String("Ds_Response")) {
                QString texto;
                // Asked without IncluirCodigo because the code already has its own line just
                // before the text.
                TextoErrorTPVVirtual(valor, QString(), texto);
                Texto += QStringLiteral("Código Respuesta=") + valor + fin + QStringLiteral("Texto Respuesta=") + texto
                         + fin;
            } else if (nombre == QLatin1String("Ds_SecurePayment")) {
                // Any number other than 0 means yes; 0 and a value that is not a number mean no.
                bool ok = false;
                const int n = valor.toInt(&ok);
                Texto += QStringLiteral("Pago Seguro=") + (ok && n != 0 ? QStringLiteral("SI") : QStringLiteral("NO"))
                         + fin;
            } else if (nombre == QLatin1String("Ds_TransactionType")) {
                Texto += QStringLiteral("Tipo Operación=") + valor + fin;
            } else if (nombre == QLatin1String("Ds_State") && estados.contains(valor)) {
                Texto += QStringLiteral("Estado=") + estados.value(valor) + fin;
            }
        }
        Texto += QStringLiteral("--------") + fin;
    }
}

// Fills Resultado with the operations of the order, or with a text that begins with "Error: ", the
// mark by which a failure can be told from an answer.
void TMDPedidos::ConsultarPagoTPVVirtual(int NumeroPedido, QString& Resultado)
{
    const QString cfg = tpvVirtual::Cfg();
    const QString datos = fw::ventas::DatosConsultaTPVVirtual(tpvVirtual::Valor(cfg, "CodigoComercio"), tpvVirtual::Valor(cfg, "Terminal"),
                                                  QString::number(NumeroPedido));
    // The number must be the same text as in the data, which is why both come from the same
    // conversion.
    const QString firma = tpvVirtual::Firmar(cfg, datos, QString::number(NumeroPedido));
    if (firma.isEmpty()) {
        Resultado = QStringLiteral("Error: ") + fw::ventas::kFirmaTPVVirtual;
        return;
    }
    QString respuesta, error;
    // Queries have their own address setting, apart from the one for payments, while the namespace
    // and time limit are shared.
    if (!tpvVirtual::Llamar(cfg, "URLServicioWebConsultas", QStringLiteral("consultaOperaciones"), QStringLiteral("cadenaXML"),
                fw::ventas::ConsultaTPVVirtual(datos, firma), respuesta, error)) {
        Resultado = QStringLiteral("Error: ") + fw::ventas::kComunicacionTPVVirtual + error;
        return;
    }
    // An error answer has a different structure, so it is recognised before the operations are
    // read; its code is then turned into text like that of a payment.
    if (respuesta.contains(QLatin1String("<ErrorMsg>"))) {
        QString texto;
        TextoErrorTPVVirtual(fw::services::ValorElementoXml(respuesta, {QStringLiteral("Messages"), QStringLiteral("Version"),
                                                                        QStringLiteral("Message"), QStringLiteral("ErrorMsg"),
                                                                        QStringLiteral("Ds_ErrorCode")})
                                 .trimmed(),
                             QStringLiteral("IncluirCodigo"), texto);
        Resultado = QStringLiteral("Error: ") + texto;
        return;
    }
    InterpretarRespuestaTPVVirtual(respuesta, Resultado);
}

// Receives the settings in clear and encrypts the values named in kSecretos before they reach the
// database. False means that there was no connection, the encryption failed or the update did.
bool TMDPedidos::GrabarCfgTPVVirtual(const QString& Lineas)
{
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return false;
    QString cifrado;
    try {
        cifrado = CifrarValoresSecretos(Lineas, tpvVirtual::kSecretos);
    } catch (const std::exception&) {
        return false; // no key to keep it with: nothing is written in clear
    }
    // The order parameters live in a single row, number 1.
    return c->Exec(QStringLiteral("UPDATE PARAPEDI SET CfgTPVVirtual = ? WHERE IdRegistro = 1"), {cifrado}).Ok();
}

QString TMDPedidos::CfgTPVVirtualVisible()
{
    // Decrypts and then masks, so the other settings can be read on screen while the key is not
    // shown.
    return EnmascararValoresSecretos(tpvVirtual::Cfg(), tpvVirtual::kSecretos);
}
