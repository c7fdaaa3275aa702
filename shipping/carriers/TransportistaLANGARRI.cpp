// LANGARRI: each operation takes plain text parameters (escaped by the SOAP
// client) and answers an XML document, read as a tree without DTD. The
// password travels only in the request and is masked in the logs. Ids are
// stored as soon as LANGARRI accepts; the labels are asked for afterwards,
// and a label that cannot be fetched, stored or printed is a warning.
#include "shipping/carriers/TransportistaLANGARRI.h"

#include "data/SecretosCifrados.h"
#include "platform/format/Regional.h"
#include "platform/services/MensajesSOAP.h"
#include "platform/services/ServiciosXml.h"
#include "shipping/carriers/DatosExpedicion.h"
#include "shipping/carriers/ServiciosTransportista.h"
#include "shipping/carriers/TMDServiciosWeb.h"
#include "shipping/carriers/TMDServiciosWebExt.h"
#include "shipping/carriers/Transportistas.h"

#include <iterator>
#include <stdexcept>

namespace transportistaLANGARRI {

// The service's wire values (to be checked against its published
// description: namespace, operations and their parameters).
struct TValoresLANGARRI {
    // Must keep its final slash: LlamarLANGARRI joins the operation name directly to it to make
    // the SOAPAction.
    const char* Espacio = "http://tempuri.org/";
    const char* OperacionGrabar = "GrabarEnvio";
    const char* OperacionEtiqueta = "EtiquetaEnvio";
    const char* OperacionBorrar = "BorrarEnvio";
    // EtiquetaEnvio and BorrarEnvio.
    const char* Albaran = "wAlbaran";
    const char* Referencia = "wReferenciaAlbaran";
    const char* Usuario = "wUsuario";
    const char* Clave = "wClave";
    // Answers.
    const char* ControlErrores = "ControlErrores";
    // Has two uses: it tells DocumentoLANGARRI where the document starts, and it holds the
    // shipment number and the bar code in the answer.
    const char* DatosAlbaran = "DatosAlbaran";
    const char* AlbaranRespuesta = "Albaran";
    const char* CodigoBarras = "CodigoBarras";
    // Names each label element in the answer of EtiquetaEnvio; its text is the label in Base64.
    const char* Imagen = "Imagen64";
    // Compared exactly, after trimming; any other text from BorrarEnvio is shown to the user as
    // the reason for the refusal.
    const char* BorradoCorrecto = "OK";
};
const TValoresLANGARRI kValoresLANGARRI;

// GrabarEnvio's parameters in the order the service declares them.
const char* const kParametrosLANGARRI[] = {
    "wCODCliente",    "wCodDepartamento", "wArticulo",      "wREFALB",        "wFECALB",     "wTIPALB",
    "wOBSALB",        "wNOMREM",          "wCPREM",         "wPOBREM",        "wPROREM",     "wPaisesREM",
    "wVIAREM",        "wDIRREM",          "wNUMREM",        "wPISOREM",       "wTLFREM",     "wMOVILREM",
    "wEMAILREM",      "wOBSREM",          "wNOMDES",        "wCPDES",         "wPOBDES",     "wPRODES",
    "wPaisesDES",     "wVIADES",          "wDIRDES",        "wNUMDES",        "wPISODES",    "wTLFDES",
    "wMOVILDES",      "wEMAILD",          "wDNIDES",        "wBUL",           "wKIL",        "wPESOVOL",
    "wALTO",          "wANCHO",           "wLARGO",         "wSABADO",        "wCONRETORNO", "wPDBIDO",
    "wANTICIPO",      "wREEMB",           "wVALMER",        "wGESTDES",       "wGESTREM",    "wCOCLI",
    "wHORAINI",       "wHORAFIN",         "wHORAINITARDES", "wHORAFINTARDES", "wNoApilable", "wDAC",
    "wTipoMercancia", "wIgnorarErrores",  "wUsuario",       "wClave"};
// The count sizes the value list and checks it before sending. The assertion stops the build when
// a name is added or lost, but it cannot notice two names swapped.
constexpr int kNumeroParametrosLANGARRI = int(std::size(kParametrosLANGARRI));
static_assert(kNumeroParametrosLANGARRI == 58);

const QString kLANGARRI = QStringLiteral("LANGARRI");

// The position (from 0) of a parameter by its name.
int PosicionLANGARRI(const char* Nombre)
{
    // Values are placed by name, so no position is written by hand: "wCODCliente" gives 0,
    // "wArticulo" gives 2 and "wClave", the last, gives 57. The comparison is case-sensitive.
    for (int i = 0; i < kNumeroParametrosLANGARRI; ++i)
        if (qstrcmp(kParametrosLANGARRI[i], Nombre) == 0)
            return i;
    // Only a misspelled name in this code gets here. Thrown while the values are being filled, it
    // reaches the catch in GenerarExpedicionLANGARRI and is shown as an error line.
    throw std::logic_error(Nombre);
}

// Looks up the program's own key first and the alternative, usually the service's parameter name,
// only when that is empty. With no alternative given there is no second look-up.
QString ParametroLANGARRI(const QString& Lineas, const char* Clave, const char* Alternativa = nullptr)
{
    QString v = TMDServiciosWeb::ValorLineas(Lineas, QLatin1String(Clave));
    if (v.isEmpty() && Alternativa)
        v = TMDServiciosWeb::ValorLineas(Lineas, QLatin1String(Alternativa));
    return v;
}

// Takes its text by value, so the caller's copy keeps its comma. It turns "2,5" into "2.5".
QString ConPuntoLANGARRI(QString Texto)
{
    return Texto.replace(u',', u'.');
}

// Looks at direct children only and returns the first match. The pointer leads into Nodo's own
// list, so it holds only while that node lives and is not changed; null means there is no such
// child.
const fw::services::TNodoXml* HijoLANGARRI(const fw::services::TNodoXml& Nodo, const char* Nombre)
{
    for (const fw::services::TNodoXml& h : Nodo.Hijos)
        if (h.Nombre == QLatin1String(Nombre))
            return &h;
    return nullptr;
}

// The document inside a result element: its first element (or the result
// itself when its children are already the document's, one of them named
// Esperado), or its text read as XML when it came as a string.
bool DocumentoLANGARRI(const fw::services::TNodoXml& Resultado, const char* Esperado, fw::services::TNodoXml& Documento)
{
    // This test has to come first: when DatosAlbaran hangs directly from the result, taking the
    // first child would give that element, or a neighbour, instead of the document around it.
    if (HijoLANGARRI(Resultado, Esperado)) {
        Documento = Resultado;
        return true;
    }
    // Here the result only wraps the document, as in a result holding one root element with
    // DatosAlbaran inside; that root is the document.
    if (!Resultado.Hijos.isEmpty()) {
        Documento = Resultado.Hijos.first();
        return true;
    }
    // The parser's reason is dropped; callers report a failure with a sentence of their own.
    QString motivo;
    return fw::services::LeerArbolXml(Resultado.Texto.trimmed().toUtf8(), Documento, motivo);
}

// One call: the log around it (the password masked), the result element.
// False with the "Error: " line.
bool LlamarLANGARRI(const QString& CfgServicioWeb, const QString& Url, const char* Operacion,
                    const QList<QPair<QString, QString>>& Parametros, const QString& OperacionLog,
                    fw::services::TNodoXml& Resultado, QString& Error, QString& Avisos)
{
    fw::services::TLlamadaSOAP l;
    l.Url = Url;
    l.EspacioNombres = QLatin1String(kValoresLANGARRI.Espacio);
    l.Operacion = QLatin1String(Operacion);
    // Built as a QString before joining, because the namespace and the operation are both plain C
    // strings.
    l.AccionSOAP = QString::fromLatin1(kValoresLANGARRI.Espacio) + QLatin1String(Operacion);
    l.Parametros = Parametros;
    l.TiempoMaximoSegundos = TMDServiciosWeb::TiempoMaximoSegundos();
    // The logged envelope is the same call with the password masked.
    fw::services::TLlamadaSOAP registrada = l;
    // The binding is by reference, so the masking changes the copy's parameters and leaves the
    // call to be sent untouched. An empty password stays empty, which lets the log show that none
    // was configured.
    for (auto& [nombre, valor] : registrada.Parametros)
        if (nombre == QLatin1String(kValoresLANGARRI.Clave) && !valor.isEmpty())
            valor = kSecretoEnmascarado;
    TMDServiciosWebServicios::TRegistroSOAP registro{CfgServicioWeb, kLANGARRI, OperacionLog, {}};
    // The record only points at the masked call, a local of this function, so it must not be used
    // after the function returns.
    registro.Registrada = &registrada;
    QString respuesta;
    long codigo = 0;
    if (!TMDServiciosWebServicios::IntercambiarSOAP(l, registro, respuesta, codigo, Error, Avisos))
        return false;
    // The body is read before the status is judged, so an unreadable answer is reported as such,
    // with the status added when it is not 200. A readable answer with status 500 ends below as
    // "Error: HTTP 500".
    if (!TMDServiciosWebServicios::ResultadoSOAP(respuesta, Resultado)) {
        Error = codigo == 200
                    ? QStringLiteral("Error: La respuesta del transportista no se puede leer.")
                    : QStringLiteral("Error: HTTP %1: la respuesta del transportista no se puede leer").arg(codigo);
        return false;
    }
    if (codigo != 200) {
        Error = QStringLiteral("Error: HTTP %1").arg(codigo);
        return false;
    }
    return true;
}

// Trimmed so that a configured URL of blanks counts as missing for both operations.
QString UrlLANGARRI(const QString& CfgServicioWeb)
{
    return TMDServiciosWeb::ValorConfiguracion(CfgServicioWeb, QStringLiteral("URL")).trimmed();
}

// The label request and the cancellation take the same four parameters: LANGARRI's number for the
// shipment, the program's own note number as reference, and the account.
QList<QPair<QString, QString>> ParametrosEnvioLANGARRI(const QString& Albaran, int NumeroAlbaran,
                                                       const QString& Usuario, const QString& Clave)
{
    return {{QLatin1String(kValoresLANGARRI.Albaran), Albaran},
            {QLatin1String(kValoresLANGARRI.Referencia), QString::number(NumeroAlbaran)},
            {QLatin1String(kValoresLANGARRI.Usuario), Usuario},
            {QLatin1String(kValoresLANGARRI.Clave), Clave}};
}

} // namespace transportistaLANGARRI

using namespace transportistaLANGARRI;

namespace TMDServiciosWebLANGARRI {

// Built from the table on the first call and kept, so the returned reference stays valid for the
// rest of the program.
const QStringList& NombresParametrosLANGARRI()
{
    static const QStringList nombres = [] {
        QStringList r;
        for (const char* n : kParametrosLANGARRI)
            r << QLatin1String(n);
        return r;
    }();
    return nombres;
}

// Fills Lista with one value for each name in kParametrosLANGARRI, at the same position. Throws
// when the note cannot be read, which the caller turns into an error line.
void ObtenerDatosEnvioLANGARRI(const QString& Parametros, const QString& Usuario, QStringList& Lista,
                               double TotalAlbaran, int NumeroAlbaran, const QString& ClaveAcceso)
{
    // A redefined routine fills the list by itself and may give another number of values;
    // GenerarExpedicionLANGARRI checks the size before it pairs them with the names.
    if (TMDServiciosWeb::EsRutinaRedefinida(QStringLiteral("ObtenerDatosEnvioLANGARRI"))) {
        TMDServiciosWebExt::ObtenerDatosEnvioLANGARRI(Parametros, Usuario, Lista, TotalAlbaran, NumeroAlbaran,
                                                      ClaveAcceso);
        return;
    }
    TMDServiciosWeb_DatosExpedicion d;
    const QString opcion = ParametroLANGARRI(Parametros, "NombreORazonSocial");
    TMDServiciosWebDatos::ObtenerDatosExpedicionAlbaran(
        NumeroAlbaran, d, opcion.isEmpty() ? QString() : QStringLiteral("NombreORazonSocial=") + opcion);
    // Starts again from one empty text per parameter, whatever the caller passed in. Parameters
    // not set below are therefore still sent, but empty, and the positions stay in step with the
    // names.
    Lista = QStringList();
    for (int i = 0; i < kNumeroParametrosLANGARRI; ++i)
        Lista << QString();
    // Writes by position into the list, so it needs the entries made above; on an empty list the
    // index would be out of range.
    const auto poner = [&Lista](const char* Nombre, const QString& Valor) { Lista[PosicionLANGARRI(Nombre)] = Valor; };
    poner("wCODCliente", ParametroLANGARRI(Parametros, "CodigoCliente", "wCODCliente"));
    poner("wArticulo", ParametroLANGARRI(Parametros, "TipoServicio"));
    poner("wREFALB", QString::number(NumeroAlbaran));
    // The format is fixed and does not follow the regional settings: 15 January 2026 is sent as
    // "15/01/2026".
    poner("wFECALB", d.FechaTransporte.toString(QStringLiteral("dd/MM/yyyy")));
    // The texts of both addresses are cut to a number of characters per field, the same for sender
    // and receiver: a name of 75 characters keeps its first 60.
    poner("wNOMREM", d.Emisor_Nombre.left(60));
    poner("wCPREM", d.Emisor_CodigoPostal.left(10));
    poner("wPOBREM", d.Emisor_Poblacion.left(60));
    poner("wDIRREM", d.Emisor_Direccion.left(50));
    poner("wTLFREM", d.Emisor_Telefono.left(15));
    poner("wNOMDES", d.Destinatario_Nombre.left(60));
    poner("wCPDES", d.Destinatario_CodigoPostal.left(10));
    poner("wPOBDES", d.Destinatario_Poblacion.left(60));
    poner("wDIRDES", d.Destinatario_Direccion.left(50));
    poner("wTLFDES", d.Destinatario_Telefono.left(15));
    // The parameter is passed on as text without being read as a number; only its comma becomes a
    // point. An empty or "0" count is refused later, before the call.
    const QString bultos = ParametroLANGARRI(Parametros, "NumeroBultos", "wBUL");
    poner("wBUL", bultos.isEmpty() ? QString::number(d.Bultos) : ConPuntoLANGARRI(bultos));
    const QString kilos = ParametroLANGARRI(Parametros, "Peso", "wKIL");
    // The note's weight is written with the regional decimal sign, so it needs the same change as
    // a typed one: 2.5 kg may come as "2,5" and is sent as "2.5".
    poner("wKIL", ConPuntoLANGARRI(kilos.isEmpty() ? fw::NumeroGeneralRegional(d.Peso) : kilos));
    // Only the exact word "SI" gives "S"; a missing parameter, "Si" or "S" all give "N".
    poner("wCONRETORNO",
          ParametroLANGARRI(Parametros, "Retorno") == QLatin1String("SI") ? QStringLiteral("S") : QStringLiteral("N"));
    // A given value is sent as it is. Otherwise the note decides: "Debidos" gives "D" and anything
    // else "P".
    QString portes = ParametroLANGARRI(Parametros, "TipoPortes", "wPDBIDO");
    if (portes.isEmpty())
        portes = d.TipoPortes == QLatin1String("Debidos") ? QStringLiteral("D") : QStringLiteral("P");
    poner("wPDBIDO", portes);
    // The parameter is a choice, not an amount: only "TotalAlbaran" puts the note's total here,
    // and with any other value the field stays empty.
    if (ParametroLANGARRI(Parametros, "Reembolso", "wREEMB") == QLatin1String("TotalAlbaran"))
        poner("wREEMB", ConPuntoLANGARRI(fw::NumeroGeneralRegional(TotalAlbaran)));
    poner("wTipoMercancia", d.DescripcionMercancia.left(200));
    poner("wIgnorarErrores", QStringLiteral("S"));
    poner("wUsuario", Usuario);
    poner("wClave", ClaveAcceso);
}

// Runs two calls with a store between them: GrabarEnvio books the shipment, its number is written
// to the note, and EtiquetaEnvio then asks for the labels. Up to the store a failure is an "Error:
// "; after it, a warning.
void GenerarExpedicionLANGARRI(const QString& Parametros, const QString& CfgServicioWeb, QString& Resultado,
                               double TotalAlbaran, int NumeroAlbaran)
{
    const QString url = UrlLANGARRI(CfgServicioWeb);
    if (url.isEmpty()) {
        Resultado += kFaltaURL;
        return;
    }
    // Read once and used for both calls, so the booking and the label request go out with the same
    // account.
    const QString usuario = TMDServiciosWeb::ValorConfiguracion(CfgServicioWeb, QStringLiteral("Usuario"));
    const QString clave = TMDServiciosWeb::SecretoConfiguracion(CfgServicioWeb, QStringLiteral("ClaveAcceso"));
    QStringList lista;
    try {
        ObtenerDatosEnvioLANGARRI(Parametros, usuario, lista, TotalAlbaran, NumeroAlbaran, clave);
    } catch (const std::exception& e) {
        Resultado += QStringLiteral("Error: ") + QString::fromUtf8(e.what());
        return;
    }
    // Without this check the loop that pairs names and values would read past the end of a shorter
    // list.
    if (lista.size() != kNumeroParametrosLANGARRI) {
        Resultado += QStringLiteral("Error: Los datos de la expedición no tienen los %1 valores que pide el "
                                    "transportista.")
                         .arg(kNumeroParametrosLANGARRI);
        return;
    }
    // Checked on the finished list rather than on the parameter, so it also covers a count taken
    // from the note or from a redefined routine.
    const QString bultos = lista[PosicionLANGARRI("wBUL")];
    if (bultos.isEmpty() || bultos == QLatin1String("0")) {
        Resultado += QStringLiteral("Error: No se ha especificado la cantidad de Bultos.");
        return;
    }
    QList<QPair<QString, QString>> valores;
    for (int i = 0; i < kNumeroParametrosLANGARRI; ++i)
        valores.append({QLatin1String(kParametrosLANGARRI[i]), lista[i]});
    // Both calls write into this one node; the booking's answer is copied into its own document
    // below before the label call replaces it.
    fw::services::TNodoXml resultado;
    QString error, avisos;
    if (!LlamarLANGARRI(CfgServicioWeb, url, kValoresLANGARRI.OperacionGrabar, valores,
                        QStringLiteral("GenerarExpedicion_") + QString::number(NumeroAlbaran), resultado, error,
                        avisos)) {
        Resultado += error;
        return;
    }
    fw::services::TNodoXml documento;
    if (!DocumentoLANGARRI(resultado, kValoresLANGARRI.DatosAlbaran, documento)) {
        Resultado += QStringLiteral("Error: La respuesta del transportista no se puede leer.");
        return;
    }
    QString errores;
    QString albaran, codigoBarras;
    // Errors and data may stand side by side in the answer, so all children are walked before
    // anything is decided. Two children "A" and "B" under ControlErrores give "A", a line break,
    // "B" and a line break.
    for (const fw::services::TNodoXml& h : documento.Hijos) {
        if (h.Nombre == QLatin1String(kValoresLANGARRI.ControlErrores)) {
            for (const fw::services::TNodoXml& e : h.Hijos)
                errores += e.Texto.trimmed() + QStringLiteral("\r\n");
        } else if (h.Nombre == QLatin1String(kValoresLANGARRI.DatosAlbaran)) {
            if (const fw::services::TNodoXml* a = HijoLANGARRI(h, kValoresLANGARRI.AlbaranRespuesta))
                albaran = a->Texto.trimmed();
            if (const fw::services::TNodoXml* c = HijoLANGARRI(h, kValoresLANGARRI.CodigoBarras))
                codigoBarras = c->Texto.trimmed();
        }
    }
    // Trimmed because an empty element under ControlErrores still adds its line break and must not
    // count as an error. Real errors win even when a shipment number came with them.
    if (!errores.trimmed().isEmpty()) {
        Resultado += QStringLiteral("Error: ") + errores;
        return;
    }
    if (albaran.isEmpty()) {
        // Without its number LANGARRI has booked nothing that could be
        // followed or cancelled.
        Resultado += QStringLiteral("Error: El transportista no ha confirmado la expedición.");
        return;
    }
    // Stored as soon as LANGARRI accepted: what follows can only warn.
    if (!TMDServiciosWeb::GrabarExpedicion(NumeroAlbaran, albaran, codigoBarras)) {
        // LANGARRI has booked the shipment by now, so the message gives its number for the user to
        // follow or cancel it by hand.
        Resultado += QStringLiteral("Error: No se ha podido grabar la expedición ") + albaran
                     + QStringLiteral(" en el albarán.");
        return;
    }
    Resultado += avisos;
    // Cleared because the label call gets the same text for its own warnings; those of the booking
    // would otherwise be shown twice.
    avisos.clear();
    fw::services::TNodoXml etiquetas;
    // The document is looked for only when the call succeeded, so resultado is not read after a
    // failed one.
    if (!LlamarLANGARRI(CfgServicioWeb, url, kValoresLANGARRI.OperacionEtiqueta,
                        ParametrosEnvioLANGARRI(albaran, NumeroAlbaran, usuario, clave),
                        QStringLiteral("GenerarEtiqueta_") + QString::number(NumeroAlbaran), resultado, error, avisos)
        || !DocumentoLANGARRI(resultado, kValoresLANGARRI.Imagen, etiquetas)) {
        // An empty error means the call itself went well and only its document could not be read,
        // so the reason is supplied here.
        if (error.isEmpty())
            error = QStringLiteral("Error: La respuesta del transportista no se puede leer.");
        // The shipment is already stored, so the failure is told as a warning: mid(7) takes off
        // the seven characters of "Error: ", and "Error: HTTP 500" ends up as "HTTP 500" after the
        // shipment number.
        Resultado += avisos + QStringLiteral("Advertencia: No se han podido obtener las etiquetas de la expedición ")
                     + albaran + QStringLiteral(": ") + error.mid(7) + QStringLiteral("\r\n");
        return;
    }
    Resultado += avisos;
    // Each label is numbered by its place among the answer's elements.
    for (int i = 0; i < etiquetas.Hijos.size(); ++i)
        if (etiquetas.Hijos[i].Nombre == QLatin1String(kValoresLANGARRI.Imagen))
            Resultado += TMDServiciosWeb::GuardarEtiqueta(
                NumeroAlbaran, albaran, kLANGARRI, i, QStringLiteral("PDF"),
                QByteArray::fromBase64(etiquetas.Hijos[i].Texto.trimmed().toLatin1()), CfgServicioWeb);
}

// Asks LANGARRI to delete the shipment and resets the note only when it confirms; after a refusal
// the note keeps its ids and the cancellation can be tried again.
void EliminarExpedicionLANGARRI(const QString& IdEnvio, const QString& CfgServicioWeb, QString& Resultado,
                                int NumeroAlbaran)
{
    const QString url = UrlLANGARRI(CfgServicioWeb);
    if (url.isEmpty()) {
        Resultado += kFaltaURL;
        return;
    }
    const QString usuario = TMDServiciosWeb::ValorConfiguracion(CfgServicioWeb, QStringLiteral("Usuario"));
    const QString clave = TMDServiciosWeb::SecretoConfiguracion(CfgServicioWeb, QStringLiteral("ClaveAcceso"));
    fw::services::TNodoXml resultado;
    QString error, avisos;
    if (!LlamarLANGARRI(CfgServicioWeb, url, kValoresLANGARRI.OperacionBorrar,
                        ParametrosEnvioLANGARRI(IdEnvio, NumeroAlbaran, usuario, clave),
                        QStringLiteral("EliminarExpedicion_") + QString::number(NumeroAlbaran), resultado, error,
                        avisos)) {
        Resultado += error;
        return;
    }
    // BorrarEnvio's answer is read as the result element's own text, so DocumentoLANGARRI is not
    // needed here.
    const QString respuesta = resultado.Texto.trimmed();
    if (respuesta != QLatin1String(kValoresLANGARRI.BorradoCorrecto)) {
        Resultado +=
            QStringLiteral("Error: ")
            + (respuesta.isEmpty() ? QStringLiteral("El transportista no ha confirmado la anulación.") : respuesta)
            + QStringLiteral("\r\n");
        return;
    }
    // By now the shipment is gone at LANGARRI, so a failure here concerns the note alone.
    if (!TMDServiciosWeb::ReiniciarExpedicion(NumeroAlbaran, IdEnvio)) {
        Resultado += QStringLiteral("Error: No se ha podido anular la expedición en el albarán.");
        return;
    }
    Resultado += avisos;
}

} // namespace TMDServiciosWebLANGARRI

// Both routines already have the parameters the table calls with, the note's total included, so
// they are assigned directly.
TRutinasTransportista RutinasLANGARRI()
{
    TRutinasTransportista r;
    r.Crear = TMDServiciosWebLANGARRI::GenerarExpedicionLANGARRI;
    r.Eliminar = TMDServiciosWebLANGARRI::EliminarExpedicionLANGARRI;
    return r;
}
