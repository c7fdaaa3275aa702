// DACHSER and ARGITRANSRDA: the record file of a shipment and DACHSER's
// upload service. A step that cannot be done (a field that does not
// convert, a folder that cannot be written, a service that fails) answers
// "Error: " and leaves the note as it was; once DACHSER has accepted, the
// shipment is stored at once and a label that fails is a warning.
#include "shipping/carriers/TransportistaDACHSER.h"

#include "edi/outgoing/FormatoEDI.h"
#include "helpers/Numeros.h"
#include "helpers/Sistema.h"
#include "platform/db/DbConnection.h"
#include "platform/db/Identificadores.h"
#include "platform/format/Regional.h"
#include "platform/format/Windows1252.h"
#include "platform/services/MensajesSOAP.h"
#include "shipping/carriers/DatosExpedicion.h"
#include "shipping/carriers/RespuestaXml.h"
#include "shipping/carriers/ServiciosTransportista.h"
#include "shipping/carriers/TMDServiciosWeb.h"
#include "shipping/carriers/TMDServiciosWebExt.h"
#include "shipping/carriers/Transportistas.h"

#include "data/SecretosCifrados.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <stdexcept>

namespace TMDServiciosWebDACHSER::detalle {

// The services' wire values: namespaces, operations, the two arguments of
// every operation and the fields of the requests and answers (to be
// checked against the services' descriptions).
struct TValoresDACHSER {
    // Each namespace belongs to one operation below: Carga, Resultados and Eliminar are passed to
    // Llamar in matching pairs, so a change to one of a pair has to be checked against the other.
    const char* EspacioCarga = "http://ws.expediciones.dachser/CargarFicheroExpedicionesWS";
    const char* EspacioResultados = "http://ws.expediciones.dachser/ObtencionResultadosWS";
    const char* EspacioEliminar = "http://ws.expediciones.dachser/EliminarExpedicionWS";
    const char* OperacionCarga = "cargarFicheroExpediciones";
    const char* OperacionResultados = "consultaIntegracion";
    const char* OperacionEliminar = "eliminarExpedicion";
    // The first argument (DatosOperacionVO, sent empty) and the second.
    const char* ArgumentoOperacion = "arg0";
    // Holds everything an operation really sends: credentials first, then the fields of that call.
    const char* ArgumentoDatos = "arg1";
    const char* Usuario = "usuario";
    const char* Clave = "password";
    const char* ClienteEtiqueta = "clienteEtiqueta";
    const char* NombreFichero = "nombreFichero";
    const char* Fichero = "fichero";
    const char* IdPeticion = "idPeticion";
    const char* NumUnico = "numUnico";
    const char* NumExpedicion = "numExpedicion";
    const char* Expediciones = "expediciones";
    // The text of the first such element is read as a Base64 PDF.
    const char* Etiquetas = "etiquetas";
    // Only "0" counts as accepted; Llamar turns any other number, or text that is no number, into
    // an error.
    const char* CodigoResultado = "codigoResultado";
    const char* DescripcionResultado = "descripcionResultado";
    // Encoding of the SOAP envelope only. The record file is Windows-1252, but it travels as
    // Base64 inside the envelope, so the two never mix.
    const char* Codificacion = "UTF-8";
};
// Every field of the struct needs its default initializer: without one, C++ refuses this const
// object, which is declared with no values.
const TValoresDACHSER kValoresDACHSER;

const QString kDACHSER = QStringLiteral("DACHSER");

// Selects what differs between the two carriers: the separator, the file extension, the
// replaceable record routine and the name in the cancellation notice. The rest of the path is
// shared.
enum class TVariante { DACHSER, ARGITRANSRDA };

// Sign written after each value of the record. The '|' that divides a template line is a different
// matter and is the same for both variants.
QChar Separador(TVariante V)
{
    return V == TVariante::DACHSER ? u';' : u'|';
}

// Nothing is trimmed here: callers trim the addresses and folders themselves, while the user and
// the label client go out as they come.
QString Cfg(const QString& CfgServicioWeb, const char* Clave)
{
    return TMDServiciosWeb::ValorConfiguracion(CfgServicioWeb, QLatin1String(Clave));
}

QString X(const QString& Valor)
{
    return fw::services::EscaparXml(Valor);
}

// Builds one element with its value escaped, so "a&b" under "usuario" gives
// <usuario>a&amp;b</usuario>. The name is written as it is and must be a valid element name.
QString E(const char* Nombre, const QString& Valor)
{
    const QString n = QLatin1String(Nombre);
    return u'<' + n + u'>' + X(Valor) + QStringLiteral("</") + n + u'>';
}

// Only builds the exception; the caller throws it. The text is stored as UTF-8, which is why the
// places that catch it read what() with fromUtf8.
std::runtime_error Fallo(const QString& Texto)
{
    return std::runtime_error(Texto.toStdString());
}

// Converts the template's length. An empty or negative length throws, so ftString and ftInteger
// fields must state one; "0" is accepted and leaves the field empty.
int LongitudCampo(const QString& Longitud)
{
    bool ok = false;
    const int l = Longitud.trimmed().toInt(&ok);
    if (!ok || l < 0)
        throw Fallo(QStringLiteral("La longitud '") + Longitud + QStringLiteral("' no es un número entero."));
    return l;
}

// Converts one value as its template type says and replaces Resultado. Length counts only for
// ftString and ftInteger, format only for ftFloat and ftDateTime. Throws when the length or a date
// cannot be read; ObtenerRegistro adds the field's name to that message.
void Formatear(const QString& Valor, const QString& Tipo, const QString& Formato, const QString& Longitud,
               QString& Resultado)
{
    if (Tipo == QLatin1String("ftString")) {
        // Cuts but never pads: with length 5, "ABCDEFG" gives "ABCDE" and "AB" stays "AB".
        Resultado = Valor.left(LongitudCampo(Longitud));
    } else if (Tipo == QLatin1String("ftFloat")) {
        Resultado = fw::FormatearConPlantilla(TextoAFloat(Valor, QString()), Formato);
    } else if (Tipo == QLatin1String("ftDateTime")) {
        // A value that is not there stays empty: there is no date to write.
        if (Valor.trimmed().isEmpty()) {
            Resultado.clear();
            return;
        }
        QDateTime fecha;
        // Reads the regional date text that ValorPropiedad writes for date properties, so both
        // sides must keep to the same regional form.
        if (!fw::LeerFechaHoraRegional(Valor.trimmed(), fecha))
            throw Fallo(QStringLiteral("El valor '") + Valor + QStringLiteral("' no es una fecha."));
        Resultado = FormatoEDI::FormatoFechaHora(Formato, fecha);
    } else if (Tipo == QLatin1String("ftInteger")) {
        const int l = LongitudCampo(Longitud);
        // Zeros fill the left up to the length: "42" with length 5 gives "00042". The value is
        // treated as text, so an empty one becomes "00000" and, unlike an empty string or date,
        // still takes its place in the record.
        Resultado = (Valor.size() < l ? QString(l - Valor.size(), u'0') + Valor : Valor).left(l);
    } else {
        // A type not listed above, or none at all, passes the value through uncut; its length and
        // format are not even read.
        Resultado = Valor;
    }
}

// The column of ALBARAN a class "X" field names, as the catalog spells it;
// anything but a plain name of one of its columns is refused before any
// statement is made of it.
fw::db::TColumnInfo ColumnaAlbaran(fw::db::TDbConnection& C, const QString& Campo)
{
    const QString nombre = Campo.trimmed();
    // The catalog is searched only for text shaped like an identifier. A bad shape and an unknown
    // column both end in the same refusal below.
    if (fw::db::EsIdentificadorSQL(nombre))
        for (const fw::db::TColumnInfo& c : C.TableCatalog(C.LogicalDatabase(), QStringLiteral("ALBARAN")).Columns)
            if (c.Name.compare(nombre, Qt::CaseInsensitive) == 0)
                return c;
    throw Fallo(QStringLiteral("El campo '") + Campo + QStringLiteral("' no es una columna de ALBARAN."));
}

// Reads one column of the note for a class "X" field. A missing connection, an unknown column or a
// failed read throws, and RegistroEnArchivo turns that into the "Error: " line.
QString ValorColumnaAlbaran(const QString& Campo, int NumeroAlbaran)
{
    fw::db::TDbConnection* c = TMDServiciosWeb::Conexion();
    if (!c)
        throw Fallo(QStringLiteral("No hay conexión con la base de datos de la empresa."));
    const fw::db::TColumnInfo columna = ColumnaAlbaran(*c, Campo);
    QVariant valor;
    // A column name cannot be a bound parameter, so it is joined into the statement; it is the
    // catalog's own name, not the template's text. The note number is bound.
    if (!c->ReadRows(QStringLiteral("SELECT ") + columna.Name + QStringLiteral(" FROM ALBARAN WHERE NumeroAlbaran = ?"),
                     {NumeroAlbaran}, 1, [&](const QVariant* v) { valor = v[0]; }))
        throw Fallo(QStringLiteral("No se puede leer el campo '") + Campo + QStringLiteral("' del albarán."));
    QString texto;
    // A value that was never set leaves the text empty, and a ftString field then drops out of the
    // record.
    if (valor.isValid())
        VariantATexto(c->Dialect().FromDb(valor, columna.Kind), texto);
    return texto;
}

// A property of the shipment record as text; dates in the locale's
// date-time text when the field is a date.
QString ValorPropiedad(const TMDServiciosWeb_DatosExpedicion& Datos, const QString& Nombre, const QString& Tipo)
{
    const QVariant v = TMDServiciosWeb::ObtenerValorPropiedad(Datos, Nombre);
    // The template's type decides, not the property's: a date under another type goes through the
    // general conversion below, and so does a value under ftDateTime that is neither date nor
    // time.
    if (Tipo == QLatin1String("ftDateTime")) {
        if (v.typeId() == QMetaType::QTime)
            return fw::HoraRegional(v.toTime());
        // A plain date becomes midnight of its day, so it has the same date-time text as a full
        // one and Formatear can read it back.
        if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate)
            return fw::FechaHoraRegional(v.toDateTime());
    }
    QString texto;
    VariantATexto(v, texto);
    return texto;
}

// Builds the record from template lines of the form name=class|field|type|length|format. For note
// 1234, "Ref=C|NumeroAlbaran|ftInteger|8|" splits into class C, field NumeroAlbaran, type
// ftInteger, length 8 and no format, and adds "00001234;" for DACHSER or "00001234|" for
// ARGITRANSRDA. The name before '=' serves only for error messages.
void ObtenerRegistro(TVariante V, const QString& Plantilla, int NumeroAlbaran, QString& Resultado)
{
    TMDServiciosWeb_DatosExpedicion d;
    TMDServiciosWebDatos::ObtenerDatosExpedicionAlbaran(NumeroAlbaran, d, QString());
    const QChar separador = Separador(V);
    // The pair "\r\n" comes first so that it matches as one break; otherwise it would turn into
    // two spaces when a value is flattened below.
    static const QRegularExpression finLinea(QStringLiteral("\r\n|\n|\r"));
    QString registro;
    for (const QString& linea : Plantilla.split(finLinea, Qt::SkipEmptyParts)) {
        // Only the first '=' divides the line, so a literal or a format may contain others. A line
        // without one is skipped.
        const qsizetype igual = linea.indexOf(u'=');
        if (igual < 0)
            continue;
        const QString nombre = linea.left(igual);
        // value() gives an empty string for a part that is absent, so "Tipo=D|X" is a complete
        // line. Parts after the fifth are ignored, and neither a literal nor a format can contain
        // '|'.
        const QStringList partes = linea.mid(igual + 1).split(u'|');
        const QString clase = partes.value(0), campo = partes.value(1), tipo = partes.value(2),
                      longitud = partes.value(3), formato = partes.value(4);
        QString valor;
        // A value that does not convert names the template's field.
        const auto formatear = [&](const QString& Texto) {
            // Only conversion errors get the field's name here. The property or column is read
            // while the argument is prepared, before this block is entered, so an error from that
            // reading goes up unchanged.
            try {
                Formatear(Texto, tipo, formato, longitud, valor);
            } catch (const std::exception& e) {
                throw Fallo(QString::fromUtf8(e.what()) + QStringLiteral(" (campo '") + nombre
                            + QStringLiteral("' de la plantilla)"));
            }
        };
        // C takes a property of the shipment record, X a column of ALBARAN, D the literal text as
        // it stands, with no type or length applied. Any other class leaves the value empty and
        // the line adds nothing. The note number comes from the parameter, not from the record.
        if (clase == QLatin1String("C"))
            formatear(campo == QLatin1String("NumeroAlbaran") ? QString::number(NumeroAlbaran)
                                                              : ValorPropiedad(d, campo, tipo));
        else if (clase == QLatin1String("X"))
            formatear(ValorColumnaAlbaran(campo, NumeroAlbaran));
        else if (clase == QLatin1String("D"))
            valor = campo;
        // An empty value writes neither text nor separator: "a", "" and "c" give "a;c;", not
        // "a;;c;".
        if (valor.isEmpty())
            continue;
        // The record is one line: the sign and line breaks never split it.
        valor.replace(separador, u',');
        valor.replace(finLinea, QStringLiteral(" "));
        // The last value has its separator too, so the record ends with one.
        registro += valor + separador;
    }
    // Appended only once the whole template has been worked through: an exception on the way
    // leaves Resultado as it was.
    Resultado += registro;
}

// The first half of a shipment's reset: the note's shipment columns
// emptied; its stored labels stay.
bool VaciarExpedicionAlbaran(int NumeroAlbaran)
{
    fw::db::TDbConnection* c = TMDServiciosWeb::Conexion();
    return c
           && c->Exec(QStringLiteral("UPDATE ALBARAN SET CfgEtiquetaServicioWeb = '', IdEnvio = '', "
                                     "IdEtiquetasEnvio = '', SituacionEnvio = '', FechaSolicitudEnvio = NULL, "
                                     "HoraSolicitudEnvio = NULL WHERE NumeroAlbaran = ?"),
                      {NumeroAlbaran})
                  .Ok();
}

// A file shipment: no id of the carrier, the labels' ids as they were.
bool GrabarExpedicionArchivo(int NumeroAlbaran)
{
    fw::db::TDbConnection* c = TMDServiciosWeb::Conexion();
    if (!c)
        return false;
    // The clock is read once, so that the date and the time stored belong to the same moment even
    // around midnight.
    const QDateTime ahora = QDateTime::currentDateTime();
    // Drops the milliseconds: 14:05:09.730 is stored as 14:05:09. The date goes to its own column,
    // with its time at midnight.
    const QTime hora(ahora.time().hour(), ahora.time().minute(), ahora.time().second());
    return c->Exec(QStringLiteral("UPDATE ALBARAN SET IdEnvio = '', SituacionEnvio = ?, FechaSolicitudEnvio = ?, "
                                  "HoraSolicitudEnvio = ? WHERE NumeroAlbaran = ?"),
                   {QStringLiteral("Correcta"), QDateTime(ahora.date(), QTime(0, 0)), hora, NumeroAlbaran})
        .Ok();
}

// Names the configuration key that is empty, since the folder stands in "URL" for file shipments
// and in "URLFichero" for the SOAP one.
QString FaltaCarpeta(const char* Clave)
{
    return QStringLiteral("Error: Falta la carpeta de los ficheros de expedición (") + QLatin1String(Clave)
           + QStringLiteral(") en la configuración del transportista.");
}

// The record of the note written into the folder: "" and the file's path,
// or the "Error: " line.
QString RegistroEnArchivo(TVariante V, const QString& Parametros, const QString& Carpeta, int NumeroAlbaran,
                          QString& Archivo)
{
    QString registro;
    // Goes through the public routines and not straight to ObtenerRegistro, so that a redefined
    // routine is used here as well. From this point exceptions become text: the callers only look
    // at whether the answer is empty.
    try {
        if (V == TVariante::DACHSER)
            ObtenerDatosEnvioDACHSER(Parametros, NumeroAlbaran, registro);
        else
            ObtenerDatosEnvioARGITRANSRDA(Parametros, NumeroAlbaran, registro);
    } catch (const std::exception& e) {
        return QStringLiteral("Error: ") + QString::fromUtf8(e.what());
    }
    // Checked before writing, so a template that yields nothing leaves no file for the carrier to
    // pick up.
    if (registro.isEmpty())
        return QStringLiteral("Error: La plantilla de campos del albarán no da ningún dato para el fichero de "
                              "expedición.");
    QString motivo;
    if (!EscribirArchivoRegistro(Carpeta, NumeroAlbaran,
                                 V == TVariante::DACHSER ? QStringLiteral(".csv") : QStringLiteral(".txt"), registro,
                                 Archivo, motivo))
        return QStringLiteral("Error: ") + motivo;
    return QString();
}

// For a file shipment, writing the file is the sending. The note is marked only after the file is
// complete, and on success Resultado is left untouched.
void GenerarArchivo(TVariante V, const QString& Parametros, const QString& CfgServicioWeb, QString& Resultado,
                    int NumeroAlbaran)
{
    // Here "URL" holds a folder, not a web address.
    const QString carpeta = Cfg(CfgServicioWeb, "URL").trimmed();
    if (carpeta.isEmpty()) {
        Resultado += FaltaCarpeta("URL");
        return;
    }
    QString archivo;
    const QString error = RegistroEnArchivo(V, Parametros, carpeta, NumeroAlbaran, archivo);
    if (!error.isEmpty()) {
        Resultado += error;
        return;
    }
    if (!GrabarExpedicionArchivo(NumeroAlbaran)) {
        // Not marked as sent: the file goes too, so that it is not sent twice.
        QFile::remove(archivo);
        Resultado += QStringLiteral("Error: No se ha podido grabar la expedición en el albarán.");
    }
}

QString TextoAviso(TVariante V)
{
    return QStringLiteral("Advertencia:Expedición eliminada correctamente de la Base de Datos. Elimine la expedición "
                          "desde el programa de ")
           + (V == TVariante::DACHSER ? QStringLiteral("DACHSER.") : QStringLiteral("ARGITRANS/RDA."));
}

// Cancels on the database side only and adds the notice even when all went well, so Resultado is
// never left unchanged. The SOAP cancellation ends here too, once the service has accepted.
void EliminarArchivo(TVariante V, QString& Resultado, int NumeroAlbaran)
{
    if (!VaciarExpedicionAlbaran(NumeroAlbaran)) {
        Resultado += QStringLiteral("Error: No se ha podido anular la expedición en el albarán.");
        return;
    }
    Resultado += TextoAviso(V);
}

// The content of an operation: the empty operation data, then the data.
QString Contenido(const QString& Datos)
{
    // Datos must already be markup, as E builds it: nothing is escaped here. The result has the
    // form <arg0/><arg1>...</arg1>.
    const QString a0 = QLatin1String(kValoresDACHSER.ArgumentoOperacion);
    const QString a1 = QLatin1String(kValoresDACHSER.ArgumentoDatos);
    return u'<' + a0 + QStringLiteral("/><") + a1 + u'>' + Datos + QStringLiteral("</") + a1 + u'>';
}

// The fields that open the data of all three operations. The password comes from the caller
// because Llamar needs the same text to keep it out of the log.
QString Credenciales(const QString& CfgServicioWeb, const QString& Clave)
{
    return E(kValoresDACHSER.Usuario, Cfg(CfgServicioWeb, "Usuario")) + E(kValoresDACHSER.Clave, Clave)
           + E(kValoresDACHSER.ClienteEtiqueta, Cfg(CfgServicioWeb, "ClienteEtiqueta"));
}

// One call: the log around it (the password never in it), the answer read
// and its operation result checked. False with the "Error: " line.
bool Llamar(const QString& CfgServicioWeb, const QString& Url, const char* Espacio, const char* Operacion,
            const QString& Datos, const QString& OperacionLog, const QString& Clave,
            QList<TElementoRespuesta>& Elementos, QString& Error, QString& Avisos)
{
    fw::services::TLlamadaSOAP l;
    l.Url = Url;
    l.EspacioNombres = QLatin1String(Espacio);
    l.Operacion = QLatin1String(Operacion);
    l.ContenidoXml = Contenido(Datos);
    l.Codificacion = QLatin1String(kValoresDACHSER.Codificacion);
    l.TiempoMaximoSegundos = TMDServiciosWeb::TiempoMaximoSegundos();
    QString respuesta;
    long codigo = 0;
    // Three checks follow in order: the exchange itself, an acceptable and readable answer, and
    // the operation's own result code. The first that fails sets Error and ends the call.
    if (!TMDServiciosWebServicios::IntercambiarSOAP(l, {CfgServicioWeb, kDACHSER, OperacionLog, {Clave}}, respuesta,
                                                    codigo, Error, Avisos))
        return false;
    if (!TMDServiciosWebServicios::RespuestaAceptada(LeerRespuestaXml(respuesta, Elementos), codigo, Error))
        return false;
    const QString resultado = TextoDe(Elementos, QLatin1String(kValoresDACHSER.CodigoResultado));
    bool numero = false;
    const int codigoResultado = resultado.toInt(&numero);
    // Tells an absent code from a code of 0: without this check, toInt's 0 for unreadable text
    // would pass as success.
    if (!numero) {
        Error = QStringLiteral("Error: La respuesta de DACHSER no trae el resultado de la operación.");
        return false;
    }
    // Any number but 0 is a refusal: 12 gives "Error: 12 " followed by the service's description.
    if (codigoResultado != 0) {
        Error = QStringLiteral("Error: ") + resultado + u' '
                + TextoDe(Elementos, QLatin1String(kValoresDACHSER.DescripcionResultado)) + QStringLiteral("\r\n");
        return false;
    }
    return true;
}

} // namespace TMDServiciosWebDACHSER::detalle

namespace TMDServiciosWebDACHSER {

using namespace detalle;

// Same rules as the ARGITRANSRDA routine below; the separator is not applied here but when the
// record is put together.
void FormatearCampoDACHSER(const QString& Valor, const QString& Tipo, const QString& Formato,
                           const QString& Longitud, QString& Resultado)
{
    Formatear(Valor, Tipo, Formato, Longitud, Resultado);
}

void FormatearCampoARGITRANSRDA(const QString& Valor, const QString& Tipo, const QString& Formato,
                                const QString& Longitud, QString& Resultado)
{
    Formatear(Valor, Tipo, Formato, Longitud, Resultado);
}

// A redefined routine replaces the template reading completely. It must append the finished record
// to Resultado, separators included, since nothing is added afterwards but the line end.
void ObtenerDatosEnvioDACHSER(const QString& CfgEtiquetaServicioWeb, int NumeroAlbaran, QString& Resultado)
{
    if (TMDServiciosWeb::EsRutinaRedefinida(QStringLiteral("ObtenerDatosEnvioDACHSER"))) {
        TMDServiciosWebExt::ObtenerDatosEnvioDACHSER(CfgEtiquetaServicioWeb, NumeroAlbaran, Resultado);
        return;
    }
    ObtenerRegistro(TVariante::DACHSER, CfgEtiquetaServicioWeb, NumeroAlbaran, Resultado);
}

// Follows the same replacement rule as the DACHSER routine, under its own routine name, so each
// carrier can be redefined alone.
void ObtenerDatosEnvioARGITRANSRDA(const QString& CfgEtiquetaServicioWeb, int NumeroAlbaran, QString& Resultado)
{
    if (TMDServiciosWeb::EsRutinaRedefinida(QStringLiteral("ObtenerDatosEnvioARGITRANSRDA"))) {
        TMDServiciosWebExt::ObtenerDatosEnvioARGITRANSRDA(CfgEtiquetaServicioWeb, NumeroAlbaran, Resultado);
        return;
    }
    ObtenerRegistro(TVariante::ARGITRANSRDA, CfgEtiquetaServicioWeb, NumeroAlbaran, Resultado);
}

// Writes one record as one file. Archivo is set before the writing starts, so it holds the path
// after a failure too; Motivo is set only on failure and has no "Error: " in front, which the
// caller adds.
bool EscribirArchivoRegistro(const QString& Carpeta, int NumeroAlbaran, const QString& Extension,
                             const QString& Registro, QString& Archivo, QString& Motivo)
{
    // Note 1234 gives "1234_", seventeen digits of date and time down to the millisecond, and the
    // extension. A note sent again therefore gets a new file instead of replacing the earlier one.
    Archivo = QDir(Carpeta).filePath(QString::number(NumeroAlbaran) + u'_'
                                     + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmsszzz"))
                                     + Extension);
    // The carrier's program reads the folder: it never sees half a file.
    QSaveFile f(Archivo);
    // Characters that Windows-1252 lacks are substituted instead of making the shipment fail.
    const QByteArray bytes = fw::CodificarWindows1252Sustituyendo(Registro + QStringLiteral("\r\n"));
    // The bytes go to a temporary file that commit() renames to the final name. After a short
    // write commit() is not reached, and the temporary file is discarded when f is destroyed.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        Motivo = QStringLiteral("No se puede escribir el fichero de expedición ") + QDir::toNativeSeparators(Archivo)
                 + QStringLiteral(": ") + f.errorString();
        return false;
    }
    return true;
}

void GenerarExpedicionDACHSER(const QString& CfgEtiquetaServicioWeb, const QString& CfgServicioWeb,
                              QString& Resultado, int NumeroAlbaran)
{
    GenerarArchivo(TVariante::DACHSER, CfgEtiquetaServicioWeb, CfgServicioWeb, Resultado, NumeroAlbaran);
}

void GenerarExpedicionARGITRANSRDA(const QString& CfgEtiquetaServicioWeb, const QString& CfgServicioWeb,
                                   QString& Resultado, int NumeroAlbaran)
{
    GenerarArchivo(TVariante::ARGITRANSRDA, CfgEtiquetaServicioWeb, CfgServicioWeb, Resultado, NumeroAlbaran);
}

// Sends a shipment in this order: write the record file, upload it as Base64, wait, ask for the
// result, store the shipment's ids, save the label. Every step before the storing ends with an
// "Error: " line and an unmarked note; after it, a missing label is only a warning.
void GenerarExpedicionDACHSER_SOAP(const QString& CfgEtiquetaServicioWeb, const QString& CfgServicioWeb,
                                   QString& Resultado, int NumeroAlbaran)
{
    const QString carpeta = Cfg(CfgServicioWeb, "URLFichero").trimmed();
    const QString urlCarga = Cfg(CfgServicioWeb, "URLExpedicion").trimmed();
    const QString urlEtiqueta = Cfg(CfgServicioWeb, "URLEtiqueta").trimmed();
    // All settings are checked before the file is written, so an incomplete configuration neither
    // leaves a file nor calls the service.
    if (urlCarga.isEmpty() || urlEtiqueta.isEmpty()) {
        Resultado += kFaltaURL;
        return;
    }
    if (carpeta.isEmpty()) {
        Resultado += FaltaCarpeta("URLFichero");
        return;
    }
    QString archivo;
    const QString error = RegistroEnArchivo(TVariante::DACHSER, CfgEtiquetaServicioWeb, carpeta, NumeroAlbaran, archivo);
    if (!error.isEmpty()) {
        Resultado += error;
        return;
    }
    // The file is read back from disk, so what is uploaded is exactly what was written.
    const QString fichero = TMDServiciosWeb::ArchivoABase64(archivo);
    // Can only mean a failed read: a written file has at least one value and its line end, so its
    // Base64 is never empty.
    if (fichero.isEmpty()) {
        Resultado += QStringLiteral("Error: No se puede leer el fichero de expedición ")
                     + QDir::toNativeSeparators(archivo);
        return;
    }
    // Used three times over: in the credentials of both calls and as the text to be hidden in
    // their logs.
    const QString clave = TMDServiciosWeb::SecretoConfiguracion(CfgServicioWeb, QStringLiteral("ClaveAcceso"));
    const QString numero = QString::number(NumeroAlbaran);
    QString avisos, fallo;
    QList<TElementoRespuesta> carga;
    if (!Llamar(CfgServicioWeb, urlCarga, kValoresDACHSER.EspacioCarga, kValoresDACHSER.OperacionCarga,
                Credenciales(CfgServicioWeb, clave)
                    + E(kValoresDACHSER.NombreFichero, QDir::toNativeSeparators(archivo))
                    + E(kValoresDACHSER.Fichero, fichero),
                QStringLiteral("GenerarExpedidion_") + numero, clave, carga, fallo, avisos)) {
        Resultado += fallo;
        return;
    }
    // The only link between the two calls: the upload answers with this id, and the query below
    // asks for the result by it.
    const QString idPeticion = TextoDe(carga, QLatin1String(kValoresDACHSER.IdPeticion));
    // DACHSER integrates the file before it can answer for it.
    Esperar(TMDServiciosWeb::EsperaEtiquetaMs());
    QList<TElementoRespuesta> resultado;
    if (!Llamar(CfgServicioWeb, urlEtiqueta, kValoresDACHSER.EspacioResultados, kValoresDACHSER.OperacionResultados,
                Credenciales(CfgServicioWeb, clave) + E(kValoresDACHSER.IdPeticion, idPeticion),
                QStringLiteral("PedirEtiqueta_") + numero, clave, resultado, fallo, avisos)) {
        Resultado += fallo;
        return;
    }
    const QList<TElementoRespuesta> expediciones = ElementosDe(resultado, QLatin1String(kValoresDACHSER.Expediciones));
    // Only the first shipment of the answer is used, as the file holds one record. An empty list
    // and a shipment without its number both end as an empty string, so one test covers them.
    const QString numUnico =
        expediciones.isEmpty() ? QString() : expediciones[0].Hijos.value(QLatin1String(kValoresDACHSER.NumUnico));
    if (numUnico.isEmpty()) {
        Resultado += avisos + QStringLiteral("Error: DACHSER no ha devuelto la expedición del fichero.");
        return;
    }
    // Indexing is valid here: with an empty list numUnico would be empty and the method would have
    // returned above.
    const QString numExpedicion = expediciones[0].Hijos.value(QLatin1String(kValoresDACHSER.NumExpedicion));
    // Accepted: stored at once, so that it can always be cancelled.
    if (!TMDServiciosWeb::GrabarExpedicion(NumeroAlbaran, numUnico, numExpedicion)) {
        Resultado += avisos + QStringLiteral("Error: No se ha podido grabar la expedición ") + numUnico
                     + QStringLiteral(" en el albarán.");
        return;
    }
    // From here on the shipment is stored, and nothing below may answer "Error: " for it; the
    // service's warnings go ahead of any about the label.
    Resultado += avisos;
    const QList<TElementoRespuesta> etiquetas = ElementosDe(resultado, QLatin1String(kValoresDACHSER.Etiquetas));
    // Decoding stops with a false result at an invalid character, so a damaged label ends as a
    // warning and is not saved as a broken PDF.
    const auto pdf = QByteArray::fromBase64Encoding(
        etiquetas.isEmpty() ? QByteArray() : etiquetas[0].Texto.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // The empty text needs its own test, because decoding nothing succeeds and gives zero bytes.
    // The list is tested first so that element 0 is read only if it exists.
    if (etiquetas.isEmpty() || etiquetas[0].Texto.isEmpty() || !pdf) {
        Resultado += QStringLiteral("Advertencia: DACHSER no ha devuelto la etiqueta de la expedición ") + numUnico
                     + QStringLiteral(".\r\n");
        return;
    }
    // Whatever the saving reports is passed on to the user; the shipment stays stored either way.
    Resultado += TMDServiciosWeb::GuardarEtiqueta(NumeroAlbaran, numUnico, kDACHSER, -1, QStringLiteral("PDF"),
                                                  *pdf, CfgServicioWeb);
}

// The shipment's id and the configuration are not used, as there is no service to call; they
// remain so that the routine fits the Eliminar slot.
void EliminarExpedicionDACHSER(const QString&, const QString&, QString& Resultado, int NumeroAlbaran)
{
    EliminarArchivo(TVariante::DACHSER, Resultado, NumeroAlbaran);
}

void EliminarExpedicionARGITRANSRDA(const QString&, const QString&, QString& Resultado, int NumeroAlbaran)
{
    EliminarArchivo(TVariante::ARGITRANSRDA, Resultado, NumeroAlbaran);
}

// The service is asked first and the note emptied only if it accepts. In the opposite order, a
// refusal would leave a live shipment whose id the note has already lost.
void EliminarExpedicionDACHSER_SOAP(const QString& IdEnvio, const QString& CfgServicioWeb, QString& Resultado,
                                    int NumeroAlbaran)
{
    const QString url = Cfg(CfgServicioWeb, "URLEliminarExpedicion").trimmed();
    if (url.isEmpty()) {
        Resultado += kFaltaURL;
        return;
    }
    const QString clave = TMDServiciosWeb::SecretoConfiguracion(CfgServicioWeb, QStringLiteral("ClaveAcceso"));
    QString avisos, fallo;
    QList<TElementoRespuesta> respuesta;
    // IdEnvio goes out as numUnico, the number that the creation stores for the shipment.
    if (!Llamar(CfgServicioWeb, url, kValoresDACHSER.EspacioEliminar, kValoresDACHSER.OperacionEliminar,
                Credenciales(CfgServicioWeb, clave) + E(kValoresDACHSER.NumUnico, IdEnvio),
                QStringLiteral("EliminarExpedicion_") + QString::number(NumeroAlbaran), clave, respuesta, fallo,
                avisos)) {
        Resultado += fallo;
        return;
    }
    Resultado += avisos;
    EliminarArchivo(TVariante::DACHSER, Resultado, NumeroAlbaran);
}

} // namespace TMDServiciosWebDACHSER

// Table for the SOAP service. The lambda drops the double that the Crear slot passes, since the
// creation has no use for it; Eliminar has the slot's signature and is assigned directly.
TRutinasTransportista RutinasDACHSER_SOAP()
{
    TRutinasTransportista r;
    r.Crear = [](const QString& P, const QString& C, QString& R, double, int N) {
        TMDServiciosWebDACHSER::GenerarExpedicionDACHSER_SOAP(P, C, R, N);
    };
    r.Eliminar = TMDServiciosWebDACHSER::EliminarExpedicionDACHSER_SOAP;
    return r;
}

// Table for DACHSER by file: nothing leaves the machine but the record in the configured folder,
// and cancelling changes the database only.
TRutinasTransportista RutinasDACHSER()
{
    TRutinasTransportista r;
    r.Crear = [](const QString& P, const QString& C, QString& R, double, int N) {
        TMDServiciosWebDACHSER::GenerarExpedicionDACHSER(P, C, R, N);
    };
    r.Eliminar = TMDServiciosWebDACHSER::EliminarExpedicionDACHSER;
    return r;
}

// Same path as DACHSER by file, with '|' as separator and a .txt extension.
TRutinasTransportista RutinasARGITRANSRDA()
{
    TRutinasTransportista r;
    r.Crear = [](const QString& P, const QString& C, QString& R, double, int N) {
        TMDServiciosWebDACHSER::GenerarExpedicionARGITRANSRDA(P, C, R, N);
    };
    r.Eliminar = TMDServiciosWebDACHSER::EliminarExpedicionARGITRANSRDA;
    return r;
}
