// The VuRA transport documents at the VRQ service: a new document sent, a
// sent one updated or deleted, its recipient notified again.
#include "tax/vrq/TMDVRQ.h"

#include "common/services/TfGENEINIC.h"
#include "data/CompletarEstructura.h"
#include "data/ConfiguracionPrograma.h"
#include "data/TModuloDatos.h"
#include "helpers/Mensajes.h"
#include "platform/db/DbConnection.h"
#include "platform/format/EscritorJSON.h"
#include "sales/TMDFacturacion.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace documentoVuRA {

// The tables a document is read from and its link written to, completed
// for a company made before them or before their columns.
const char* const kTablasVuRA[] = {"VURA", "LDECA", "VARUZUZO"};

// What one action is called in the log, where its steps are numbered from,
// the heading of its errors and the status and body of its success.
struct TAccionVuRA {
    // Goes into each numbered log line after the step, as in "01. Envío de Documento N. 12 a
    // VRQ-VuRA, Acción: Enviar - Inicio".
    QString Fase;
    // The default counts when the action is unknown: AccionVuRA then leaves the struct as it is,
    // and the opening log line is still numbered 01, with an empty Fase.
    int PrimerPaso = 1;
    QString Encabezado;
    // Compared for equality with the status received, so another 2xx code does not count as
    // success for the action.
    long CodigoExito = 200;
    // True demands a body that is not blank, false demands a blank one. The flag also decides
    // whether an identifier and a PDF link are looked for in the answer.
    bool CuerpoEnRespuesta = true;
};

// Matches the action name exactly, case included, and fills A as a whole. An unknown name returns
// false and leaves A untouched, so the caller may still log with its defaults before it turns the
// action down.
bool AccionVuRA(const QString& Accion, TAccionVuRA& A)
{
    if (Accion == QLatin1String("Enviar"))
        A = {QStringLiteral("Envío"), 1, QStringLiteral("Error en el envío a VRQ-VuRA"), 201, true};
    else if (Accion == QLatin1String("Actualizar"))
        A = {QStringLiteral("Actualización"), 34, QStringLiteral("Error en la actualización en VRQ-VuRA"), 200, true};
    else if (Accion == QLatin1String("Eliminar"))
        A = {QStringLiteral("Eliminación"), 62, QStringLiteral("Error en la Eliminación en VRQ-VuRA"), 204, false};
    else if (Accion == QLatin1String("Reenviar"))
        A = {QStringLiteral("Reenvío de notificación"), 74,
             QStringLiteral("Error en el reenvío de notificación a VRQ-VuRA"), 200, false};
    else
        return false;
    return true;
}

// Appends and never clears, so errors gather in the order they happen: "x" and then "y" give
// "Error: x - Error: y". Whatever text the caller already had in Resultado stays in front.
void AgregarError(QString& Resultado, const QString& Texto)
{
    Resultado += (Resultado.isEmpty() ? QStringLiteral("Error: ") : QStringLiteral(" - Error: ")) + Texto;
}

// A database NULL becomes an empty string, so the code that reads the header needs only isEmpty
// and no separate test for null.
QString TextoDe(const QVariant& V)
{
    return V.isNull() ? QString() : V.toString();
}

// The header of a document as the service's body wants it.
struct TCabeceraVuRA {
    bool Hallada = false;
    // All kept as text. Id is the identifier the service gave and is empty for a document not yet
    // sent; CanalNotificacion becomes a number only when the body is written, through Canal.
    QString Id, NombreCargador, DireccionCargador, CIFCargador, NombreTransportista, CIFTransportista,
        MatriculaVehiculo, MatriculaRemolque, MatriculaSemiRemolque, CambioVehiculo, PermisoCirculacionEspecial,
        FechaTransporte, Observaciones, CanalNotificacion, DireccionNotificacion, NombreNotificacion, Logo;
};

// Reads the VURA row by document number. With no such row the text fields stay empty, so for an
// update, a deletion or a new notification the caller treats it as a document that was never sent.
TCabeceraVuRA LeerCabecera(fw::db::TDbConnection& C, int Numero)
{
    TCabeceraVuRA r;
    const auto& d = C.Dialect();
    // The callback reads the columns by position, v[0] to v[16]. A column added or moved in the
    // statement needs the same change in the indexes below and in the count of 17.
    C.ReadRows(QStringLiteral("SELECT Id, NombreCargador, DireccionCargador, CIFCargador, NombreTransportista, "
                              "CIFTransportista, MatriculaVehiculo, MatriculaRemolque, MatriculaSemiRemolque, "
                              "CambioVehiculo, PermisoCirculacionEspecial, FechaTransporte, Observaciones, "
                              "CanalNotificacion, DireccionNotificacion, NombreNotificacion, Logo FROM VURA "
                              "WHERE NumeroDocumento = ?"),
               {Numero}, 17, [&](const QVariant* v) {
                   r.Hallada = true;
                   // Trimmed because it is tested with isEmpty and joined into the request's
                   // address; padding from the column would defeat the test and spoil the address.
                   r.Id = TextoDe(v[0]).trimmed();
                   r.NombreCargador = TextoDe(v[1]);
                   r.DireccionCargador = TextoDe(v[2]);
                   r.CIFCargador = TextoDe(v[3]);
                   r.NombreTransportista = TextoDe(v[4]);
                   r.CIFTransportista = TextoDe(v[5]);
                   r.MatriculaVehiculo = TextoDe(v[6]);
                   r.MatriculaRemolque = TextoDe(v[7]);
                   r.MatriculaSemiRemolque = TextoDe(v[8]);
                   r.CambioVehiculo = TextoDe(v[9]);
                   r.PermisoCirculacionEspecial = TextoDe(v[10]);
                   // The dialect turns the stored value into a date and time, and just the day is
                   // kept, since the body carries transportDate as yyyy-MM-dd.
                   const QDate fecha = d.FromDb(v[11], fw::db::TColumnKind::DateTime).toDateTime().date();
                   // An unreadable date goes as day 0 of the calendar the
                   // dates are kept in.
                   r.FechaTransporte = fecha.isValid() ? fecha.toString(QStringLiteral("yyyy-MM-dd"))
                                                       : QStringLiteral("1899-12-30");
                   r.Observaciones = TextoDe(v[12]);
                   r.CanalNotificacion = TextoDe(v[13]).trimmed();
                   r.DireccionNotificacion = TextoDe(v[14]);
                   r.NombreNotificacion = TextoDe(v[15]);
                   // Trimmed so that a padded column still equals "SI" when CuerpoVuRA decides
                   // whether to attach the image.
                   r.Logo = TextoDe(v[16]).trimmed();
               });
    return r;
}

// Text that is not a whole number, or does not fit an int, gives channel 0: "2" gives 2, while an
// empty text or "2a" gives 0. The body therefore always carries a number here.
int Canal(const QString& Texto)
{
    bool ok = false;
    const int n = Texto.toInt(&ok);
    return ok ? n : 0;
}

// Builds one of three bodies. Reenviar gets the notification fields alone, Actualizar the whole
// document without its recipient, and Enviar the whole document with it. The writer works in
// sequence, so the order of the calls is the order of the members. Throws if the shipment lines
// cannot be read.
QByteArray CuerpoVuRA(fw::db::TDbConnection& C, int Numero, const TCabeceraVuRA& Cab, const QString& Accion)
{
    fw::TEscritorJSON j;
    j.AbrirObjeto();
    // The same three fields that a new document nests under "recipient" stand here at the top
    // level, and nothing else is sent, so the shipment lines are not read for this action.
    if (Accion == QLatin1String("Reenviar")) {
        j.Nombre(QStringLiteral("channel")).Entero(Canal(Cab.CanalNotificacion));
        j.Miembro(QStringLiteral("address"), Cab.DireccionNotificacion);
        j.Miembro(QStringLiteral("name"), Cab.NombreNotificacion);
        j.CerrarObjeto();
        return j.Resultado();
    }
    j.Nombre(QStringLiteral("contractualCharger")).AbrirObjeto();
    j.Miembro(QStringLiteral("businessName"), Cab.NombreCargador);
    j.Miembro(QStringLiteral("taxIdentificationNumber"), Cab.CIFCargador);
    j.Miembro(QStringLiteral("address"), Cab.DireccionCargador);
    j.CerrarObjeto();
    j.Nombre(QStringLiteral("actualCarrier")).AbrirObjeto();
    j.Miembro(QStringLiteral("businessName"), Cab.NombreTransportista);
    j.Miembro(QStringLiteral("taxIdentificationNumber"), Cab.CIFTransportista);
    j.CerrarObjeto();
    // The list is opened before the query because the row callback writes straight into it. A
    // document without lines yields an empty list, not a missing member.
    j.Nombre(QStringLiteral("shipments")).AbrirLista();
    fw::db::TDbError error;
    // The order by auxiliary document type and number keeps the shipments in a repeatable order
    // from one sending to the next.
    const bool ok = C.ReadRows(
        QStringLiteral("SELECT LugarOrigenEnvio, LugarDestinoEnvio, NaturalezaMercancia, NumeroBultos, Peso, "
                       "MagnitudAlternativa FROM LDECA WHERE NumeroDocumento = ? ORDER BY TipoDocumentoAux, "
                       "NumeroDocumentoAux"),
        {Numero}, 6,
        [&](const QVariant* v) {
            j.AbrirObjeto();
            j.Miembro(QStringLiteral("origin"), TextoDe(v[0]));
            j.Miembro(QStringLiteral("destination"), TextoDe(v[1]));
            j.Miembro(QStringLiteral("goodsNature"), TextoDe(v[2]));
            // A NULL count or weight converts to 0, so both members remain numbers in the body.
            j.Nombre(QStringLiteral("packageCount")).Entero(v[3].toLongLong());
            j.Nombre(QStringLiteral("weightKg")).Real(v[4].toDouble());
            j.Miembro(QStringLiteral("alternativeMagnitude"), TextoDe(v[5]));
            j.CerrarObjeto();
        },
        &error);
    // A read that breaks off may already have written some shipments. Throwing abandons the writer
    // and its half-made body, so a document with part of its lines is not sent.
    if (!ok)
        throw std::runtime_error(error.Text.toStdString());
    j.CerrarLista();
    j.Nombre(QStringLiteral("vehicle")).AbrirObjeto();
    j.Miembro(QStringLiteral("licensePlate"), Cab.MatriculaVehiculo);
    j.Miembro(QStringLiteral("tractorLicensePlate"), Cab.MatriculaRemolque);
    j.Miembro(QStringLiteral("semitrailerLicensePlate"), Cab.MatriculaSemiRemolque);
    j.Miembro(QStringLiteral("vehicleChange"), Cab.CambioVehiculo);
    j.CerrarObjeto();
    j.Miembro(QStringLiteral("transportDate"), Cab.FechaTransporte);
    j.Miembro(QStringLiteral("specialCirculationPermit"), Cab.PermisoCirculacionEspecial);
    j.Miembro(QStringLiteral("remarks"), Cab.Observaciones);
    // The member is written in either case and stays empty unless the header says "SI"; the image
    // is then LOGO.BMP from the work directory, as Base64 text.
    QString logo;
    if (Cab.Logo == QLatin1String("SI"))
        logo = TfGENEINIC::ImagenAStringBase64(
            QDir(ConfiguracionPrograma().DirectorioTrabajo()).filePath(QStringLiteral("LOGO.BMP")));
    j.Miembro(QStringLiteral("logo"), logo);
    // An update leaves the recipient out; the notification data goes to the service with the first
    // sending or through Reenviar.
    if (Accion == QLatin1String("Enviar")) {
        j.Nombre(QStringLiteral("recipient")).AbrirObjeto();
        j.Nombre(QStringLiteral("channel")).Entero(Canal(Cab.CanalNotificacion));
        j.Miembro(QStringLiteral("address"), Cab.DireccionNotificacion);
        j.Miembro(QStringLiteral("name"), Cab.NombreNotificacion);
        j.CerrarObjeto();
    }
    j.CerrarObjeto();
    return j.Resultado();
}

// The text can hold an exception message or the raw answer of the service. It is escaped because
// the report is shown as HTML, where a "<" in the answer would be taken as markup.
QString LineaRoja(const QString& Texto)
{
    return TfGENEINIC::FmtTextoHTML(QStringLiteral("Color=Rojo"), Texto.toHtmlEscaped());
}

} // namespace documentoVuRA

using namespace documentoVuRA;

// Document 12 started on 5 March 2024 at 14:07:09 gives NDoc_12_2024-03-05_140709.LOG. The time
// goes down to the second, so two calls for one document within the same second get the same name.
QString TMDVRQ::NombreLogDocumento(int Numero, const QDateTime& Inicio)
{
    return QStringLiteral("NDoc_") + QString::number(Numero) + u'_' + Inicio.toString(QStringLiteral("yyyy-MM-dd"))
         + u'_' + Inicio.toString(QStringLiteral("HHmmss")) + QStringLiteral(".LOG");
}

// Runs one action from start to end: checks, header, address, body, request, then the answer
// stored or its errors reported. Callers must watch two channels. Missing settings, a document not
// yet sent and errors listed by the service come back as text in Resultado with a normal return; a
// failed connection, request or unreadable answer ends in EErrorEnvioVRQ.
void TMDVRQ::EnviarDocumentoVuRA(int NumeroDocumento, const QString& Accion, QString& Resultado,
                                 const QString& Opciones)
{
    Q_UNUSED(Opciones);
    // State of the object for the length of the call. TFinLlamada resets the document number and
    // the log list when the call ends, but does not put ServicioEnCurso back.
    ServicioEnCurso = QStringLiteral("VuRA");
    DocumentoEnCurso = NumeroDocumento;
    ListaLogVuRA.clear();
    // The destructor does the clearing so that it happens on each early return and on a throw
    // alike. It is declared outside the try block, so the catch at the end still logs before the
    // list is emptied.
    struct TFinLlamada {
        TMDVRQ* M;
        ~TFinLlamada()
        {
            M->ListaLogVuRA.clear();
            M->DocumentoEnCurso = 0;
        }
    } fin{this};

    // Fixed once at the start; computing it again for each line would scatter one call over
    // several files as the clock moves.
    const QString archivoLog = NombreLogDocumento(NumeroDocumento, QDateTime::currentDateTime());
    TAccionVuRA a;
    // The result is kept and tested later, after the opening log line and the URL check, so a call
    // with an unknown action also leaves a trace in the log.
    const bool accionValida = AccionVuRA(Accion, a);
    int paso = a.PrimerPaso;
    // Each call uses up one step number, padded to two digits. A correct sending logs 01 Inicio,
    // 02 URL, 03 Respuesta and 04 Id, while an update runs from 34 to 37. En changes the wording
    // from "a VRQ-VuRA" to "en VRQ-VuRA" for what is logged once the answer has arrived.
    auto log = [&](const QString& Texto, bool En = false) {
        AgregarLogVuRA(QString::number(paso++).rightJustified(2, u'0') + QStringLiteral(". ") + a.Fase
                           + QStringLiteral(" de Documento N. ") + QString::number(NumeroDocumento)
                           + (En ? QStringLiteral(" en VRQ-VuRA, Acción: ") : QStringLiteral(" a VRQ-VuRA, Acción: "))
                           + Accion + QStringLiteral(" - ") + Texto,
                       archivoLog);
    };
    QStringList informe{QStringLiteral(
        "<center><b><font color=\"blue\">INFORME DE RESPUESTA DE VRQ (VuRA)</font></b></center>")};
    QString tituloInforme = QStringLiteral("Informe de Respuesta de VRQ (VuRA)");
    // Captures by reference, so it shows the title and the lines as they stand at the moment of
    // the call: the lines have to be added, and the title changed, before it runs.
    auto mostrarInforme = [&]() {
        TModuloDatos::MostrarDetalle(tituloInforme,
                                     QStringLiteral("<font face=\"Segoe UI\" size=\"")
                                         + QString::number(TfGENEINIC::ScaleValue(2)) + QStringLiteral("\">")
                                         + informe.join(QStringLiteral("<br>")) + QStringLiteral("</font>"),
                                     QStringLiteral("Interprete=HTML\r\nFormato=500,400"));
    };

    try {
        log(QStringLiteral("Inicio"));
        // The base address of the collection, used as it stands for Enviar and extended below for
        // the other actions.
        QString url = GetParametroVuRA(QStringLiteral("URL"));
        if (url.isEmpty()) {
            MensajeAviso(QStringLiteral("Se debe completar el parámetro URL"));
            AgregarError(Resultado, QStringLiteral("Se debe completar el parámetro URL."));
            return;
        }
        if (!accionValida) {
            AgregarError(Resultado, QStringLiteral("Se debe completar el parámetro URL correctamente (Acción Incorrecta)."));
            return;
        }
        // The throw lands in the catch at the end of this method, which logs it, shows it and
        // turns it into EErrorEnvioVRQ.
        fw::db::TDbConnection* c = TMDFacturacion::Conexion();
        if (!c)
            throw std::runtime_error("Sin conexión con la base de datos");
        // Has to run before LeerCabecera, whose statement names its columns one by one and would
        // fail on a table that lacks one of them.
        CompletarTablasEmpresa(kTablasVuRA);
        const TCabeceraVuRA cab = LeerCabecera(*c, NumeroDocumento);
        // A document the service never gave an identifier to cannot be
        // changed there: its address would be the whole collection's.
        if (Accion != QLatin1String("Enviar") && cab.Id.isEmpty()) {
            log(QStringLiteral("Documento sin identificador de VRQ"));
            AgregarError(Resultado, QStringLiteral("El documento VuRA no ha sido enviado."));
            return;
        }
        // With identifier ABC, an update or a deletion goes to the base address plus "/ABC", and a
        // new notification to the base plus "/ABC/resend-notification".
        if (Accion == QLatin1String("Actualizar") || Accion == QLatin1String("Eliminar"))
            url += u'/' + cab.Id;
        else if (Accion == QLatin1String("Reenviar"))
            url += u'/' + cab.Id + QStringLiteral("/resend-notification");
        // The request is prepared in order: address and action here, the body after it, then
        // Ejecutar. The address must be complete by this point.
        SetVuRARestClientParameters(url, Accion);
        log(QStringLiteral("URL: ") + url);

        // Stays empty for a deletion, and is still handed to SetCuerpo so that the request's body
        // is set for this call too.
        QByteArray cuerpo;
        if (Accion != QLatin1String("Eliminar")) {
            try {
                cuerpo = CuerpoVuRA(*c, NumeroDocumento, cab, Accion);
            } catch (const std::exception& e) {
                // Begins with "Error: " on purpose: the outer catch adds that prefix only to
                // messages that lack it.
                const QString m = QStringLiteral("Error: (Composición del fichero VuRA) - ") + QString::fromUtf8(e.what());
                MensajeAviso(m);
                throw std::runtime_error(m.toStdString());
            }
        }
        SetCuerpo(cuerpo);

        QString respuesta;
        try {
            // An exception here means that no answer can be judged. A refusal by the service is
            // told apart further down, by its status and body.
            respuesta = Ejecutar();
        } catch (const std::exception& e) {
            // The fingerprint of the signing certificate goes with the message so that the log
            // tells which certificate was in use. Without ModuloDatos it is left empty.
            const QString detalle = QString::fromUtf8(e.what()) + QStringLiteral(" - Huella de Firma: ")
                                  + (ModuloDatos ? ModuloDatos->GetHuellaDigitalCertificadoTransporte() : QString());
            log(detalle);
            informe << LineaRoja(a.Encabezado + QStringLiteral(" (N.Documento: ") + QString::number(NumeroDocumento)
                                 + QStringLiteral(") - ") + detalle);
            AgregarError(Resultado, detalle);
            mostrarInforme();
            throw std::runtime_error(
                (QStringLiteral("Error: (RESTRequestVRQ.Execute) - ") + QString::fromUtf8(e.what())).toStdString());
        }
        const long codigo = Respuesta().Codigo;
        log(QStringLiteral("Respuesta: ") + QString::number(codigo), true);

        // Status and body must both fit. A 201 for a new document with a blank body is not a
        // success: it falls through to the part below, fails to parse as JSON and is reported as
        // an erroneous answer.
        const bool exito = codigo == a.CodigoExito && (a.CuerpoEnRespuesta ? !respuesta.trimmed().isEmpty()
                                                                             : respuesta.trimmed().isEmpty());
        if (exito && a.CuerpoEnRespuesta) {
            // Text that is not JSON gives an empty document and so an empty object; the identifier
            // then comes out empty and the check below catches it.
            const QJsonDocument doc = QJsonDocument::fromJson(respuesta.toUtf8());
            const QJsonObject o = doc.object();
            // Accepts the identifier as JSON text or as a number, so "4711" and 4711 both become
            // the text 4711. Other types count as no identifier.
            const QString id = o.value(QLatin1String("id")).isString()
                                   ? o.value(QLatin1String("id")).toString()
                                   : (o.value(QLatin1String("id")).isDouble()
                                          ? QString::number(o.value(QLatin1String("id")).toInteger())
                                          : QString());
            // Thrown before the database is touched, so an answer without an identifier changes
            // neither the link nor the stored Id.
            if (!doc.isObject() || id.isEmpty()) {
                const QString detalle = QStringLiteral("RespuestaVuRA errónea: ") + respuesta;
                log(detalle, true);
                informe << LineaRoja(a.Encabezado + QStringLiteral(" (N.Documento: ")
                                     + QString::number(NumeroDocumento) + QStringLiteral(") - ") + detalle);
                AgregarError(Resultado, detalle);
                mostrarInforme();
                throw std::runtime_error(("Error: " + detalle).toStdString());
            }
            // A missing pdfUrl gives an empty text and is not an error; the identifier alone
            // decides whether the answer is usable.
            const QString pdf = o.value(QLatin1String("pdfUrl")).toString();
            const QString clave = QString::number(NumeroDocumento);
            if (Accion == QLatin1String("Enviar")) {
                // Deleting first leaves a single link row for the document even when it is sent
                // again. If the deletion fails, the insertion is not tried.
                const bool hecho =
                    c->Exec(QStringLiteral("DELETE FROM VARUZUZO WHERE NombreTabla = 'VURA' AND ClaveTabla = ? AND "
                                           "Nombre = 'pdfURL'"),
                            {clave})
                        .Ok()
                    && c->Exec(QStringLiteral("INSERT INTO VARUZUZO (NombreTabla, ClaveTabla, Nombre, Ubicacion, "
                                              "Descripcion) VALUES ('VURA', ?, 'pdfURL', ?, ?)"),
                               {clave, pdf, QStringLiteral("Enlace a PDF (VRQ-VuRA)")})
                           .Ok();
                // A link that could not be stored is reported but does not stop the method: the
                // document already exists at the service, so its Id must still be saved below.
                if (!hecho) {
                    const QString t = QStringLiteral("Insertando enlace a PDF en VARUZUZO (N.Documento: ") + clave + u')';
                    AgregarError(Resultado, t);
                    informe << LineaRoja(QStringLiteral("Error: ") + t);
                }
            } else {
                // Changes just the address in the row that the sending inserted, and keeps its
                // description.
                if (!c->Exec(QStringLiteral("UPDATE VARUZUZO SET Ubicacion = ? WHERE NombreTabla = 'VURA' AND "
                                            "ClaveTabla = ? AND Nombre = 'pdfURL'"),
                             {pdf, clave})
                         .Ok()) {
                    const QString t =
                        QStringLiteral("Actualizando enlace a PDF en VARUZUZO (N.Documento: ") + clave + u')';
                    AgregarError(Resultado, t);
                    informe << LineaRoja(QStringLiteral("Error: ") + t);
                }
            }
            // This stored Id is what lets a later update, deletion or new notification past the
            // check at the top and into the address.
            c->Exec(QStringLiteral("UPDATE VURA SET Id = ? WHERE NumeroDocumento = ?"), {id, NumeroDocumento});
            log(QStringLiteral("Id: ") + id, true);
            return;
        }
        if (exito) {
            // Reached by the actions that expect a blank answer. It calls AgregarLogVuRA directly
            // because the wording differs from that of the log helper, but takes its number from
            // the same counter.
            AgregarLogVuRA(QString::number(paso++).rightJustified(2, u'0') + QStringLiteral(". ") + a.Fase
                               + QStringLiteral(" de Documento N. ") + QString::number(NumeroDocumento)
                               + QStringLiteral(" en VRQ-VuRA correcta, Acción: ") + Accion,
                           archivoLog);
            return;
        }

        // The service's refusal: its errors, one line each.
        QJsonParseError pe;
        const QJsonDocument doc = QJsonDocument::fromJson(respuesta.toUtf8(), &pe);
        if (pe.error != QJsonParseError::NoError || !doc.isObject()) {
            // The label tells the two cases apart: the expected status with an unusable body, such
            // as a 201 with nothing in it, or a different status whose text is not a JSON object,
            // such as a 502 with an HTML page.
            const QString detalle = (codigo == a.CodigoExito ? QStringLiteral("RespuestaVuRA errónea: ")
                                                             : QStringLiteral("RespuestaVRQ errónea: "))
                                  + respuesta;
            log(detalle, true);
            informe << QStringLiteral("<hr>")
                    << LineaRoja(a.Encabezado + QStringLiteral(" (N.Documento: ") + QString::number(NumeroDocumento)
                                 + QStringLiteral(") - ") + detalle)
                    << QStringLiteral("<hr>");
            AgregarError(Resultado, detalle);
            tituloInforme = QStringLiteral("Informe de Respuesta de VRQ-VuRA");
            mostrarInforme();
            throw std::runtime_error(("Error: " + detalle).toStdString());
        }
        const QJsonObject o = doc.object();
        const QString titulo = o.value(QLatin1String("title")).toString();
        // This is the status written inside the body, not the one of the HTTP answer; it reads as
        // 0 when the member is missing.
        const QString estado = QString::number(o.value(QLatin1String("status")).toInteger());
        QStringList lineas;
        // An error on field "address" with message "required", under title "Invalid" and status
        // 400, becomes "address: required Title: Invalid, Status: 400". Without an array of
        // errors, one line with the title and the status stands for them.
        if (o.value(QLatin1String("errors")).isArray()) {
            for (const QJsonValue& e : o.value(QLatin1String("errors")).toArray()) {
                const QJsonObject eo = e.toObject();
                lineas << eo.value(QLatin1String("field")).toString() + QStringLiteral(": ")
                              + eo.value(QLatin1String("message")).toString() + QStringLiteral(" Title: ") + titulo
                              + QStringLiteral(", Status: ") + estado;
            }
        } else {
            lineas << QStringLiteral(" Title: ") + titulo + QStringLiteral(" Status: ") + estado;
        }
        for (const QString& l : lineas) {
            log(l, true);
            informe << QStringLiteral("<hr>")
                    << LineaRoja(a.Encabezado + QStringLiteral(" (N.Documento: ") + QString::number(NumeroDocumento)
                                 + QStringLiteral(") - ") + l)
                    << QStringLiteral("<hr>");
            // Each line is added as an error of its own and nothing is thrown, so the caller
            // learns of this refusal from Resultado.
            AgregarError(Resultado, l);
        }
    } catch (const std::exception& e) {
        // The single way out for exceptions raised in the try block. The message is logged as it
        // came, given the prefix if it lacks it, shown to the user and rethrown as the one type
        // callers need to catch: "Sin conexión con la base de datos" gains "Error: ", while a
        // message already prefixed stays the same.
        const QString m = QString::fromUtf8(e.what());
        AgregarLogVuRA(QStringLiteral("Exception Error: ") + m, archivoLog);
        const QString texto = m.startsWith(QLatin1String("Error: ")) ? m : QStringLiteral("Error: ") + m;
        MensajeAviso(texto);
        throw EErrorEnvioVRQ(texto.toStdString());
    }
}
