// The sending of an invoice to the VRQ service: the frame every action
// shares (numbers, state, log, report, address) and the send flow of
// "Enviar", "Validar" and "Subsanar" (record, request, answers kept,
// invoice chain, errors); the verdicts, the query and the cancellation are
// in SituacionVRQ.cpp.
#include "tax/vrq/FacturaVerifactu.h"

#include "common/services/TfGENEINIC.h"
#include "data/CompletarEstructura.h"
#include "data/ConfiguracionPrograma.h"
#include "data/TModuloDatos.h"
#include "data/TZRBTable.h"
#include "helpers/FechasTexto.h"
#include "helpers/Mensajes.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "sales/TMDFacturacion.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QUuid>

#include <stdexcept>

namespace facturaVerifactu {

// The tables the sending writes to, completed for a company made before
// them or before their columns.
const char* const kTablasVerifactu[] = {"FACTURA", "VARUZUZO", "BLOBTAB"};

// Texto brings its own leading blank, since nothing is put between Accion and it. Log("01", "
// INICIO") for an "Enviar" of invoice 125 gives "01. Envío de Factura N. 125 a VRQ, Acción: Enviar
// INICIO". NumeroFacturaEnvio and ArchivoLog must be set before the first call.
void TLlamadaVerifactu::Log(const QString& Paso, const QString& Texto, const QString& Conector)
{
    M.AgregarLogVRQ(Paso + QStringLiteral(". Envío de Factura N. ") + Numero() + Conector + Accion + Texto, ArchivoLog);
}

void TLlamadaVerifactu::LineaInforme(const QString& Mensaje, bool SinBlancoFinal)
{
    // The service's words are text, never markup.
    Informe << QStringLiteral("<hr><font color=\"red\"> ---> ") + Mensaje.toHtmlEscaped()
                   + (SinBlancoFinal ? QStringLiteral("</font><hr>") : QStringLiteral(" </font><hr>"));
    // Set here and not in AgregarError, so an error added only to Resultado does not open the two
    // checkpoints of EnviarCuerpo; the send flow therefore calls both methods for each failure.
    HayError = true;
}

// Shows the lines collected so far and leaves Informe as it is, so a second call in the same send
// shows the earlier lines again, followed by the newer ones.
void TLlamadaVerifactu::MostrarInforme()
{
    TModuloDatos::MostrarDetalle(QStringLiteral("Informe de Respuesta de VRQ"),
                                 QStringLiteral("<font face=\"Segoe UI\" size=\" ")
                                     + QString::number(TfGENEINIC::ScaleValue(2)) + QStringLiteral("\">")
                                     + Informe.join(QStringLiteral("\r\n")) + QStringLiteral("</font>"),
                                 QStringLiteral("Interprete=HTML\r\nFormato=500,400"));
}

// The prefix depends only on whether Resultado is empty: "A" and then "B" give "Error: A - Error:
// B". This is why EnviarFacturaVerifactu clears Resultado before anything is added; text left
// there by the caller would make the first error start with " - ".
void TLlamadaVerifactu::AgregarError(const QString& Texto)
{
    Resultado += (Resultado.isEmpty() ? QStringLiteral("Error: ") : QStringLiteral(" - Error: ")) + Texto;
}

void TLlamadaVerifactu::Veredicto(const QString& Texto)
{
    // Earlier text survives only if it holds "Error:". With "Error: X" in Resultado, the verdict
    // "V" gives "V - Error: X"; with a plain earlier verdict, the new one simply takes its place.
    const QString anteriores = Resultado.contains(QLatin1String("Error:")) ? Resultado : QString();
    Resultado = anteriores.isEmpty() ? Texto : Texto + QStringLiteral(" - ") + anteriores;
}

QString TLlamadaVerifactu::Huella()
{
    // Without the data module the text is empty, and the error message just ends after "Huella de
    // Firma: ".
    return ModuloDatos ? ModuloDatos->GetHuellaDigitalCertificadoOrganismoTributario() : QString();
}

namespace {

// A row name not yet taken for the invoice: Base, or Base + "_2" … "_9"
// when another archive of the same second holds it.
QString NombreLibreVARUZUZO(fw::db::TDbConnection& C, const QString& Clave, const QString& Base)
{
    // The first pass tries Base itself and the second Base_2, so suffixes start at 2. The count is
    // limited to this invoice's key, so the same name under another invoice does not matter.
    for (int i = 1; i <= 9; ++i) {
        const QString nombre = i == 1 ? Base : Base + u'_' + QString::number(i);
        if (C.Scalar(QStringLiteral("SELECT COUNT(*) FROM VARUZUZO WHERE NombreTabla = 'FACTURA' AND ClaveTabla = ? "
                                    "AND Nombre = ?"),
                     {Clave, nombre})
                .toLongLong()
            == 0)
            return nombre;
    }
    // With nine names taken Base is returned, and the outcome rests on the insert, whose result
    // Archivar checks.
    return Base;
}

// The values are bound, so a JSON body full of quotes needs no escaping. The archives leave
// Ubicacion empty and put their text in Descripcion; the QR row puts the link in Ubicacion and a
// label in Descripcion.
bool InsertarVARUZUZO(fw::db::TDbConnection& C, const QString& Clave, const QString& Nombre, const QString& Ubicacion,
                      const QString& Descripcion)
{
    return C
        .Exec(QStringLiteral("INSERT INTO VARUZUZO (NombreTabla, ClaveTabla, Nombre, Ubicacion, Descripcion) VALUES "
                             "('FACTURA', ?, ?, ?, ?)"),
              {Clave, Nombre, Ubicacion, Descripcion})
        .Ok();
}

} // namespace

void TLlamadaVerifactu::Archivar(const QString& PasoCuerpo, const QString& PasoRespuesta, const QString& ConectorLog)
{
    // A provisional validation writes nothing; what is already kept is not
    // kept again.
    if (Archivado || ValidacionProvisional || !C)
        return;
    // Set before the inserts, so an insert that fails is reported once and not tried again when
    // the second checkpoint calls this method.
    Archivado = true;
    // The time is read once for both rows, so a body and its answer carry the same stamp and can
    // be matched, even if the clock moves on between the inserts. At 09:05:07 the stamp ends in
    // "_090507".
    const QDateTime ahora = QDateTime::currentDateTime();
    QString fecha;
    FechaAAMMDD(ahora, fecha);
    const QString sello = fecha + u'_' + ahora.toString(QStringLiteral("HHmmss"));
    const QString clave = Numero();
    const QString cuerpo = QString::fromUtf8(Cuerpo);
    // The two inserts are independent: when the body cannot be kept, the answer is still tried.
    if (!InsertarVARUZUZO(*C, clave, NombreLibreVARUZUZO(*C, clave, QStringLiteral("VRQCanonico_") + sello), QString(),
                          cuerpo)) {
        Log(PasoCuerpo, QStringLiteral(" Error insertando Canónico enviado a VRQ en VARUZUZO") + ConectorLog + cuerpo);
        LineaInforme(QStringLiteral("Error insertando Canónico enviado a VRQ en VARUZUZO (N.Factura: ") + clave + u')');
        AgregarError(QStringLiteral("Insertando Canónico enviado a VRQ en VARUZUZO (N.Factura: ") + clave + u')');
    }
    if (!InsertarVARUZUZO(*C, clave, NombreLibreVARUZUZO(*C, clave, QStringLiteral("VRQRespuesta_") + sello), QString(),
                          Respuesta)) {
        // The first checkpoint passes ", Canónico: ", which would mislabel the answer, so it
        // becomes ", Respuesta: " here. Other connectors, such as the ": " of the second
        // checkpoint, are used as they come.
        Log(PasoRespuesta, QStringLiteral(" Error insertando Respuesta de VRQ en VARUZUZO")
                               + (ConectorLog == QLatin1String(", Canónico: ") ? QStringLiteral(", Respuesta: ")
                                                                                : ConectorLog)
                               + Respuesta);
        LineaInforme(QStringLiteral("Error insertando Respuesta de VRQ en VARUZUZO (N.Factura: ") + clave + u')');
        AgregarError(QStringLiteral("Insertando Respuesta de VRQ en VARUZUZO (N.Factura: ") + clave + u')');
    }
}

void TLlamadaVerifactu::GrabarSituacion()
{
    // Writes the value held in Situacion at this moment, so the transition must be applied to it
    // first. Without a connection the new state stays in memory only.
    if (C)
        C->Exec(QStringLiteral("UPDATE FACTURA SET SituacionVRQ = ? WHERE NumeroFactura = ?"),
                {Situacion, NumeroFacturaEnvio});
}

namespace {

QString SeparadorVRQ()
{
    // The separator as stored: a blank is a separator too.
    if (!ModuloDatos || !ModuloDatos->ParamGenerales || !ModuloDatos->ParamGenerales->Active())
        return QString();
    // The text is returned untrimmed. A missing field gives an empty string, the same as a missing
    // or closed parameter table.
    const fw::dataset::TField* f = ModuloDatos->ParamGenerales->FindField(QStringLiteral("CaracterSeparadorASCII"));
    return f ? f->AsString() : QString();
}

QString RutaAccion(const QString& Accion)
{
    // These paths have no leading slash and are joined directly to the URL parameter, so the
    // stored address has to end with one.
    if (Accion == QLatin1String("Enviar"))
        return QStringLiteral("invoicing/newsales");
    if (Accion == QLatin1String("Validar"))
        return QStringLiteral("invoicing/checknewsales");
    if (Accion == QLatin1String("ConsultarConMsg") || Accion == QLatin1String("ConsultarSinMsg"))
        return QStringLiteral("invoicing/querysales");
    if (Accion == QLatin1String("Anular"))
        return QStringLiteral("invoicing/deletesales");
    // "Subsanar" ends here too, because its path depends on the invoice's state and is chosen in
    // EnviarFacturaVerifactu. For an unknown action the empty path does no harm to the flow: the
    // call ends before a request is made.
    return QString();
}

QJsonObject ObjetoRespuesta(const QString& Texto, bool& Valido)
{
    QJsonParseError e;
    const QJsonDocument d = QJsonDocument::fromJson(Texto.toUtf8(), &e);
    // Parsing is not enough, the root must be an object: "{}" is valid, "[]" is not. When Valido
    // is false the returned object is empty, so callers have to test the flag before reading
    // members.
    Valido = e.error == QJsonParseError::NoError && d.isObject();
    return d.object();
}

// The text of a member, numbers written without decimals when whole.
QString TextoMiembro(const QJsonObject& O, const char* Nombre)
{
    // Numbers need their own branch because toString() gives an empty text for a value that is not
    // a string. The same rule makes a missing member, a null or a boolean come back empty.
    const QJsonValue v = O.value(QLatin1String(Nombre));
    if (v.isDouble()) {
        const double d = v.toDouble();
        // The round trip through an integer tells whole numbers from fractions: 125.0 is written
        // "125" and 1.5 stays "1.5". Without it a large whole number could appear in exponent form
        // and no longer parse as an invoice number.
        return d == static_cast<double>(static_cast<qint64>(d)) ? QString::number(static_cast<qint64>(d))
                                                                : QString::number(d, 'g', 17);
    }
    return v.toString();
}

// The answer's content kept as a file of the private temporary folder,
// UTF-8 with a byte-order mark; its path, empty when it cannot be written.
QString ArchivoTemporalXML(const QString& Contenido, const QString& Numero)
{
    // The random identifier keeps two calls for the same invoice from sharing a file. The caller
    // owns the file and must remove it.
    const QString ruta = QDir(ConfiguracionPrograma().DirectorioTemporal())
                             .filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + u'_' + Numero
                                       + QStringLiteral(".xml"));
    QFile::remove(ruta);
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    f.write("\xEF\xBB\xBF");
    f.write(Contenido.toUtf8());
    // The QFile is closed as it goes out of scope, so the content is flushed before the caller
    // hands the path on.
    return ruta;
}

// The send flow after the record is made: the request, the answers kept,
// the chain, the errors and the verdict.
void EnviarCuerpo(TLlamadaVerifactu& L)
{
    const QString numero = L.Numero();
    L.Log(QStringLiteral("29"), QStringLiteral(" RESTRequestVRQ.ClearBody"));
    L.Log(QStringLiteral("30"), QStringLiteral(" RESTRequestVRQ.AddBody(DatosVRQCanonico.ToString, ctAPPLICATION_JSON)"));
    // Must come before Ejecutar: in a "Subsanar" call the last body given to the client may be the
    // identification used for the preliminary query.
    L.M.SetCuerpo(L.Cuerpo);
    L.Log(QStringLiteral("31"), QStringLiteral(" RESTRequestVRQ.Execute"));
    try {
        L.Respuesta = L.M.Ejecutar();
    } catch (const std::exception& e) {
        // what() is read as UTF-8 because the messages thrown in this flow are made with
        // toStdString(), which encodes that way; accented letters would be damaged otherwise.
        const QString mensaje = QString::fromUtf8(e.what());
        L.Log(QStringLiteral("32"), QStringLiteral(" RESTRequestVRQ.Execute Exception Error: ") + mensaje);
        // A failed request may still have brought a body, and the service's own words are
        // preferred for the report and Resultado. The exception thrown below carries only the
        // exception's message.
        const QString contenido = QString::fromUtf8(L.M.Respuesta().Cuerpo);
        const QString error =
            (contenido.isEmpty() ? mensaje : contenido) + QStringLiteral(" - Huella de Firma: ") + L.Huella();
        L.Log(QStringLiteral("33"), QStringLiteral(" RESTRequestVRQ.Execute Exception: ") + error);
        L.LineaInforme(QStringLiteral("Error en el envío a VRQ (N.Factura: ") + numero
                       + QStringLiteral(") RESTRequestVRQ.Execute Exception: ") + error);
        L.AgregarError(error);
        L.MostrarInforme();
        // A different type from the std::runtime_error used for an unreadable answer:
        // EnviarFacturaVerifactu passes this one on unchanged, while it logs the other as step 56
        // and shows a message.
        throw EErrorEnvioVRQ((QStringLiteral("Error: (RESTRequestVRQ.Execute) - ") + mensaje).toStdString());
    }

    // From here on every failure is the answer's (log 56 in the caller).
    L.Log(QStringLiteral("34"), QStringLiteral(" Leyendo RespuestaVRQ..."));
    bool valido = false;
    const QJsonObject respuesta = ObjetoRespuesta(L.Respuesta, valido);
    if (!valido) {
        const QString error = L.Respuesta + QStringLiteral(" - Huella de Firma: ") + L.Huella();
        L.Log(QStringLiteral("35"), QStringLiteral(" RespuestaVRQ errónea: ") + error);
        L.LineaInforme(QStringLiteral("Error en el envío a VRQ (N.Factura: ") + numero + QStringLiteral("): ") + error);
        L.AgregarError(error);
        L.MostrarInforme();
        // AgregarError has just run, so this text already contains "Error: " and the caller can
        // avoid a second prefix.
        throw std::runtime_error(L.Resultado.toStdString());
    }

    L.Log(QStringLiteral("36"), QStringLiteral(" Leyendo ListaRespuestaVRQ..."));
    // False only for a provisional validation. A "Validar" with "Automatica" or
    // "FacturacionProvisional" counts as an ordinary one here and does keep the XML.
    const bool escribe = !L.ValidacionProvisional;
    // A missing or non-array member gives an empty array, so the loop is skipped and the error
    // messages further down are still read.
    const QJsonArray resultados = respuesta.value(QLatin1String("results")).toArray();
    int i = 0;
    for (const QJsonValue& v : resultados) {
        ++i;
        const QJsonObject r = v.toObject();
        const QString urlQR = TextoMiembro(r, "urlQR");
        const QString contenido = TextoMiembro(r, "deliverableContent");
        // 1, 2: the service's document of the invoice, kept in BLOBTAB.
        if (escribe) {
            L.Log(QStringLiteral("37"), QStringLiteral(" Insertando XML en BLOBTAB, Iteración del Bucle: ")
                                            + QString::number(i));
            const QString archivo = ArchivoTemporalXML(contenido, numero);
            // The order of the conditions matters: BLOBTAB is tried only when the temporary file
            // was written and the data module exists. Either shortfall counts as a failed save.
            const bool guardado = !archivo.isEmpty() && ModuloDatos
                                  && ModuloDatos->SetArchivoEnBLOBTAB(QStringLiteral("FACTURA"), numero,
                                                                      QStringLiteral("VRQ"), QStringLiteral("XML"),
                                                                      archivo, QStringLiteral("VRQ_") + numero, contenido);
            // The file is only a vehicle for the save and is removed whether or not that worked.
            if (!archivo.isEmpty())
                QFile::remove(archivo);
            // A failed save is recorded but does not stop the loop: the service has already
            // answered, so the QR link, the chain and the state still have to be dealt with.
            if (!guardado) {
                L.Log(QStringLiteral("38"), QStringLiteral(" Error Insertando XML en BLOBTAB: ") + contenido);
                L.LineaInforme(QStringLiteral("Error insertando archivo XML en BLOBTAB (N.Factura: ") + numero + u')');
                L.AgregarError(QStringLiteral("Insertando archivo XML en BLOBTAB (N.Factura: ") + numero + u')');
            }
            L.Log(QStringLiteral("38.1"), QStringLiteral(" XML Insertado en BLOBTAB, Iteración del Bucle: ")
                                              + QString::number(i));
        }
        // 3: the QR link, once per invoice.
        if (L.Accion != QLatin1String("Validar") && TMDVRQ::FaltaEnlaceQR(L.NumeroFacturaEnvio)) {
            L.Log(QStringLiteral("39"), QStringLiteral(" Insertando QR en VARUZUZO..."));
            // The name is fixed, without the free-name search of the archives, because
            // FaltaEnlaceQR has just said that the invoice has no link yet.
            if (!InsertarVARUZUZO(*L.C, numero, QStringLiteral("urlQR"), urlQR, QStringLiteral("Enlace a QR (VRQ)"))) {
                L.Log(QStringLiteral("40"), QStringLiteral(" Error insertando QR en VARUZUZO: ") + urlQR);
                L.LineaInforme(QStringLiteral("Error insertando enlace a QR en VARUZUZO (N.Factura: ") + numero + u')');
                L.AgregarError(QStringLiteral("Insertando enlace a QR en VARUZUZO (N.Factura: ") + numero + u')');
            }
        }
        // 4: the invoice chain.
        if (L.Accion == QLatin1String("Enviar")) {
            L.Log(QStringLiteral("41"), QStringLiteral(" Calculando Número de Factura Anterior..."));
            bool ok = false;
            // Series and number are joined as text and then parsed: "25" and "000123" give
            // 25000123, the leading zeros keeping their place. An empty or non-numeric join fails
            // to parse and counts as 0, meaning no previous invoice.
            qlonglong anterior =
                (TextoMiembro(r, "previousSeries") + TextoMiembro(r, "previousNumber")).trimmed().toLongLong(&ok);
            if (!ok)
                anterior = 0;
            // Zero is accepted only while no invoice in FACTURA has a predecessor recorded, as
            // when the chain begins. Once one has, a zero means the chain is broken, and it is
            // reported instead of stored.
            if (anterior != 0) {
                L.Log(QStringLiteral("42"), QStringLiteral(" Actualizando Número de Factura Anterior: ")
                                                + QString::number(anterior) + QStringLiteral("..."));
                L.C->Exec(QStringLiteral("UPDATE FACTURA SET NumeroFacturaAnterior = ? WHERE NumeroFactura = ?"),
                          {anterior, L.NumeroFacturaEnvio});
            } else if (L.C->Scalar(QStringLiteral("SELECT COUNT(*) FROM FACTURA WHERE NumeroFacturaAnterior > 0"))
                           .toLongLong()
                       > 0) {
                L.Log(QStringLiteral("43"),
                      QStringLiteral(" Error de encadenamiento, el número de factura anterior no puede ser 0"));
                L.LineaInforme(QStringLiteral("Error de encadenamiento (N.Factura: ") + numero
                               + QStringLiteral("), el número de factura anterior no puede ser 0"));
                L.AgregarError(QStringLiteral("Encadenamiento (N.Factura: ") + numero
                               + QStringLiteral("), el número de factura anterior no puede ser 0"));
            }
        }
    }

    L.Log(QStringLiteral("44"), QStringLiteral(" Tratamiento de Errores si existen..."));
    // An absent or null member is not an array, so an answer without errors passes straight on.
    if (respuesta.value(QLatin1String("errorMessages")).isArray()) {
        int n = 0;
        for (const QJsonValue& v : respuesta.value(QLatin1String("errorMessages")).toArray()) {
            const QJsonObject e = v.toObject();
            const QString error = TextoMiembro(e, "text") + QStringLiteral(" Code: ") + TextoMiembro(e, "code");
            // The counter is raised before it is printed, so the log reads "Error1: ", "Error2: "
            // and so on.
            L.Log(QStringLiteral("45"), QStringLiteral(" Error") + QString::number(++n) + QStringLiteral(": ") + error);
            L.LineaInforme(QStringLiteral("Error en el envío a VRQ (N.Factura: ") + numero + QStringLiteral("): ")
                           + error);
            L.AgregarError(error);
        }
    }

    // First checkpoint: the errors so far.
    if (L.HayError) {
        // Archivar goes before MostrarInforme because a failed insert adds its own red line, which
        // would otherwise be missing from the report shown.
        L.Archivar(QStringLiteral("46"), QStringLiteral("47"), QStringLiteral(", Canónico: "));
        L.MostrarInforme();
    }
    L.Log(QStringLiteral("48"), QStringLiteral(" Recálculo de la Situación VRQ..."));
    // A validation does not register the invoice, so its answer must not move the stored state.
    if (L.Accion != QLatin1String("Validar"))
        EvaluarRespuestaEnvio(L);
    // Second checkpoint: the report again, now with the verdict's lines;
    // the body and answer kept at the first are not kept twice.
    if (L.HayError) {
        // Does the archiving when the first error appears only during the state evaluation. If no
        // error is found at all, neither checkpoint keeps the body or the answer.
        L.Archivar(QStringLiteral("54"), QStringLiteral("55"), QStringLiteral(": "));
        L.MostrarInforme();
    }
}

} // namespace

} // namespace facturaVerifactu

using namespace facturaVerifactu;

// Failures reach the caller in two ways. A missing connection, invoice or URL, and errors listed
// in a readable answer, are left in Resultado and the method returns normally. A record that
// cannot be made, a send request that fails or an unreadable answer throws EErrorEnvioVRQ. Callers
// have to handle both.
void TMDVRQ::EnviarFacturaVerifactu(qlonglong NumeroFactura, const QString& Accion, QString& Resultado,
                                    const QString& Opciones)
{
    // 1: the call's frame; whatever way it ends, the log list and the
    // document in course are released.
    ListaLogVRQ.clear();
    // Not reset by TFinLlamada, so it keeps this value after the call ends.
    ServicioEnCurso = QStringLiteral("Verifactu");
    struct TFinLlamada {
        TMDVRQ* M;
        ~TFinLlamada()
        {
            M->ListaLogVRQ.clear();
            M->DocumentoEnCurso = 0;
        }
    } fin{this};

    TLlamadaVerifactu L(*this, Resultado);
    L.C = TMDFacturacion::Conexion();
    L.NumeroFactura = NumeroFactura;
    L.Accion = Accion;
    L.Opciones = Opciones;
    L.Separador = SeparadorVRQ();
    // All four conditions must hold. With "Provisional" in ModalidadFacturacion, "Validar" and
    // empty Opciones it is true; with "Automatica" it is false, and the call then keeps the number
    // given and reads FACTURA instead of FACTURA2.
    L.ValidacionProvisional =
        TMDFacturacion::Parametro(QStringLiteral("ModalidadFacturacion")).contains(QLatin1String("Provisional"))
        && Accion == QLatin1String("Validar") && Opciones != QLatin1String("Automatica")
        && Opciones != QLatin1String("FacturacionProvisional");
    // A provisional invoice is reported with the final number it will take,
    // which is only read here: nothing is numbered.
    L.NumeroFacturaEnvio =
        L.ValidacionProvisional && ModuloDatos
            ? TMDFacturacion::NuevoNumeroFactura(ModuloDatos->GetSerie(static_cast<int>(NumeroFactura),
                                                                       QStringLiteral("Facturas")))
            : NumeroFactura;
    // The name is built from NumeroFacturaEnvio, so that number must be settled first; every Log
    // call below writes to this file.
    L.ArchivoLog = NombreLogFactura(L.NumeroFacturaEnvio, QDateTime::currentDateTime());

    // 2, 3: the state as stored.
    L.Log(QStringLiteral("01"), QStringLiteral(" INICIO"));
    DocumentoEnCurso = L.NumeroFacturaEnvio;
    Resultado.clear();
    if (!L.C) {
        L.AgregarError(QStringLiteral("Sin conexión con la base de datos."));
        return;
    }
    // Runs before the first read of SituacionVRQ, since in an older company that column may not
    // exist until the tables are completed.
    CompletarTablasEmpresa(kTablasVerifactu);
    L.Log(QStringLiteral("02"), QStringLiteral(" Leyendo situación VRQ..."));
    const QVariant situacion = L.C->Scalar(QStringLiteral("SELECT SituacionVRQ FROM FACTURA WHERE NumeroFactura = ?"),
                                           {L.NumeroFacturaEnvio});
    // A null or blank state leaves the default, kEnviadoPendiente.
    if (!situacion.isNull() && !situacion.toString().trimmed().isEmpty())
        L.Situacion = situacion.toString().trimmed();
    L.Log(QStringLiteral("03"), QStringLiteral(" Situación VRQ leída (") + L.Situacion + QStringLiteral(")..."));

    // 4: the report's heading.
    L.Informe << QStringLiteral("<center><b><font color=\"blue\">INFORME DE RESPUESTA DE VRQ</font></b></center>");

    // 5: the invoice must be there (a validation may check one not yet kept).
    const QString numero = L.Numero();
    if (Accion != QLatin1String("Validar")
        && L.C->Scalar(QStringLiteral("SELECT COUNT(*) FROM FACTURA WHERE NumeroFactura = ?"), {L.NumeroFacturaEnvio})
                   .toLongLong()
               == 0) {
        L.Log(QStringLiteral("03.1"), QStringLiteral(" Factura NO existe."));
        const QString texto = QStringLiteral("La Factura N. ") + numero + QStringLiteral(" (Acción: ") + Accion
                            + QStringLiteral(") NO existe.");
        MensajeAviso(texto);
        L.AgregarError(texto);
        return;
    }

    // 6, 7: the address.
    L.URL = GetParametroVRQ(QStringLiteral("URL"));
    if (L.URL.isEmpty()) {
        L.Log(QStringLiteral("03.2"), QStringLiteral(" URL en blanco."));
        MensajeAviso(QStringLiteral("Se debe completar el parámetro URL"));
        L.AgregarError(QStringLiteral("Se debe completar el parámetro URL."));
        return;
    }
    L.Log(QStringLiteral("04"), QStringLiteral(" Configurando URL (") + L.URL + QStringLiteral(")..."));
    QString url = L.URL + RutaAccion(Accion);
    if (Accion == QLatin1String("Subsanar")) {
        // An invoice the service refused is sent anew; any other asks the
        // service first whether it holds data for it.
        QString ruta = QStringLiteral("invoicing/correctnewsales");
        // Three cases: "Enviado-Incorrecto" uses correctnewsales without asking; any other state
        // with an answer of "ConDatos" uses correctmodifysales; any other state without it falls
        // back to correctnewsales.
        if (L.Situacion != QLatin1String("Enviado-Incorrecto")) {
            SetVRQRestClientParameters(L.URL + QStringLiteral("invoicing/querysales"));
            SetCuerpo(IdentificacionFactura(L.NumeroFacturaEnvio, true));
            try {
                if (GetEstadoCabeceraConsulta(Ejecutar()) == QLatin1String("ConDatos"))
                    ruta = QStringLiteral("invoicing/correctmodifysales");
            } catch (const std::exception&) {
                // No answer, or none that says so: sent anew.
            }
        }
        url = L.URL + ruta;
    }
    L.Log(QStringLiteral("05"), QStringLiteral(" SetVRQRestClientParameters(URL) URL: ") + url);
    // Needed even after the preliminary query of "Subsanar", which pointed this same client at
    // querysales; without it the corrected record would go to the query address.
    SetVRQRestClientParameters(url);

    // 8: the flows.
    if (Accion == QLatin1String("ConsultarConMsg") || Accion == QLatin1String("ConsultarSinMsg")) {
        ConsultarFacturaVRQ(L);
        L.Log(QStringLiteral("80"), QStringLiteral(" FIN"));
        return;
    }
    if (Accion == QLatin1String("Anular")) {
        AnularFacturaVRQ(L);
        L.Log(QStringLiteral("80"), QStringLiteral(" FIN"));
        return;
    }
    if (Accion != QLatin1String("Enviar") && Accion != QLatin1String("Validar") && Accion != QLatin1String("Subsanar")) {
        L.Log(QStringLiteral("80"), QStringLiteral(" FIN"));
        return;
    }

    // Send flow, 1: the invoice row.
    const QSqlRecord fila = AbrirQryFactura(NumeroFactura, L.ValidacionProvisional ? QStringLiteral("FACTURA2")
                                                                                    : QStringLiteral("FACTURA"));
    // The row was looked up by the number given, not NumeroFacturaEnvio, because a provisional
    // invoice is still filed in FACTURA2 under its own number. When it is empty, a "Validar"
    // returns without adding an error.
    if (fila.isEmpty()) {
        if (Accion != QLatin1String("Validar"))
            L.AgregarError(QStringLiteral("QryFactura vacío."));
        return;
    }
    // 2: the record.
    try {
        L.Cuerpo = FicheroCanonico(L, fila);
    } catch (const std::exception& e) {
        const QString mensaje = QString::fromUtf8(e.what());
        L.Log(QStringLiteral("28"), QStringLiteral(" (Composición del Fichero Canónico) Exception Error: ") + mensaje);
        const QString texto = QStringLiteral("Error: (Composición del fichero canónico) - ") + mensaje;
        MensajeAviso(texto);
        throw EErrorEnvioVRQ(texto.toStdString());
    }
    // 3 to 9: the request and its answer.
    try {
        EnviarCuerpo(L);
    } catch (const EErrorEnvioVRQ&) {
        // EnviarCuerpo has already logged this failure and shown the report, so the logging and
        // the message of the next handler are skipped.
        throw; // a request that got no answer: told where it happened
    } catch (const std::exception& e) {
        const QString mensaje = QString::fromUtf8(e.what());
        L.Log(QStringLiteral("56"), QStringLiteral(" Exception Error: ") + mensaje);
        // Avoids "Error: Error: ": an unreadable answer arrives with the prefix already, while an
        // unexpected exception such as "bad value" becomes "Error: bad value".
        const QString texto = mensaje.startsWith(QLatin1String("Error: ")) ? mensaje : QStringLiteral("Error: ") + mensaje;
        MensajeAviso(texto);
        throw EErrorEnvioVRQ(texto.toStdString());
    }
    // Also reached when the service listed errors, so this line means that the flow ran to its
    // end, not that the invoice was accepted.
    L.Log(QStringLiteral("80"), QStringLiteral(" FIN"));
}
