// One reading for the six answers: they differ in the book code, the log's
// Tipo, the state words and the texts of a document not found.
#include "tax/lroe/RespuestasLROE.h"

#include "helpers/Mensajes.h"
#include "platform/db/DbConnection.h"
#include "sales/TMDFacturacion.h"
#include "tax/lroe/RegistroIntercambios.h"

#include <QDomDocument>
#include <QDomElement>
#include <QFile>
#include <QHash>

namespace respuestasLROE {

// The kind of request answered; it decides the state words written to the documents and, for
// annulments, the Tipo of the log.
enum class TClase { AltaConSG, AnulacionConSG, SinSG };

struct TLector {
    QString Libro;
    TClase Clase;
};

const QString kNoEncontrado = QStringLiteral("Error al procesar la respuesta del NIF/Registro");
const QString kNoEncontradoAnulacionLibro = QStringLiteral("Error al procesar la respuesta del NIF/Número Factura");
const QString kErrorDocumento = QStringLiteral("Error al procesar la respuesta del Documento");

// The tag name without its namespace prefix, so that "x:Registro" and "Registro" compare equal
// whatever prefix the answer uses.
QString NombreLocal(const QDomElement& E)
{
    const QString n = E.tagName();
    const qsizetype dp = n.indexOf(u':');
    return dp >= 0 ? n.mid(dp + 1) : n;
}

// Looks at direct children alone and returns a null element when none has the name; callers can go
// on with that null element, as its children and text are empty.
QDomElement Hijo(const QDomElement& Padre, const QString& Nombre)
{
    for (QDomElement e = Padre.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        if (NombreLocal(e) == Nombre)
            return e;
    return QDomElement();
}

// The first element of the name at any depth below Padre.
QDomElement Descendiente(const QDomElement& Padre, const QString& Nombre)
{
    // Each child is tested before its own descendants, and its whole branch before the next
    // sibling, so the first match in document order wins. A null Padre simply gives a null result.
    for (QDomElement e = Padre.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (NombreLocal(e) == Nombre)
            return e;
        const QDomElement d = Descendiente(e, Nombre);
        if (!d.isNull())
            return d;
    }
    return QDomElement();
}

// A missing child reads as an empty string, the same as an empty one.
QString Texto(const QDomElement& Padre, const QString& Nombre)
{
    return Hijo(Padre, Nombre).text();
}

// Reads an answer file in order: rebuilds the key map, logs the exchange, then for each Registro
// finds its document, updates the state and links it to the log row. Without a readable file or a
// connection it returns before logging, with Resultado untouched.
void Procesar(const TLector& L, const QString& Archivo, const QString& MapaClaves, const QString& Operacion,
              const QString& XMLEnvio, const QString& ListaDocumentos, bool Libro, QString& Resultado)
{
    QFile f(Archivo);
    if (Archivo.isEmpty() || !f.exists())
        return;
    QHash<QString, QString> mapa;
    // Reverses what the request writers built: "15=2024|15" maps 15 to the key "2024|15". Trimming
    // removes the CR left by the split, and a repeated number keeps its first key.
    for (const QString& linea : MapaClaves.split(u'\n')) {
        const QString l = linea.trimmed();
        const qsizetype igual = l.indexOf(u'=');
        if (igual > 0 && !mapa.contains(l.left(igual)))
            mapa.insert(l.left(igual), l.mid(igual + 1));
    }
    if (!f.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = f.readAll();
    f.close();
    QDomDocument doc;
    doc.setContent(bytes);
    // The log keeps the text of the answer as received, apart from its CR LF pairs, and not a
    // rewriting of the parsed document.
    QString respuesta = QString::fromUtf8(bytes);
    respuesta.remove(QStringLiteral("\r\n"));

    fw::db::TDbConnection* c = TMDFacturacion::Conexion();
    if (!c)
        return;
    const bool anulacion = L.Clase == TClase::AnulacionConSG;
    TRegistroLogSII log;
    // An annulment is logged as "Baja" whatever Operacion says; the other kinds log the operation
    // itself.
    log.Tipo = anulacion ? QStringLiteral("Baja") : Operacion;
    log.XMLEnvio = QString(XMLEnvio).remove(QStringLiteral("\r\n"));
    log.XMLRespuesta = respuesta;
    log.Procedencia = QStringLiteral("BATUZ");
    log.Documentos = ListaDocumentos;
    log.Libro = L.Libro;
    QString error;
    // The log row goes in before any document is touched, since every link needs its Id. If it
    // fails, the user is warned and no state changes.
    const qlonglong id = registroIntercambios::InsertarLogSII(*c, log, error);
    if (id < 0) {
        MensajeAviso(QStringLiteral("Se ha producido un error insertando el registro de log del SII. Mensaje: ")
                     + error);
        return;
    }

    // The first half of the state texts; the suffix of each record completes them. There is one
    // for an invoice, one for a book row and one for the invoice a book row names.
    QString prefijoFactura, prefijoLibro, prefijoFacturaLibro, noEncontradoLibro;
    switch (L.Clase) {
    case TClase::AltaConSG:
        prefijoFactura = QStringLiteral("Enviado");
        prefijoLibro = Operacion;
        prefijoFacturaLibro = QStringLiteral("Enviado");
        noEncontradoLibro = kNoEncontrado;
        break;
    case TClase::AnulacionConSG:
        prefijoFactura = QStringLiteral("Anulado");
        prefijoLibro = QStringLiteral("Baja");
        prefijoFacturaLibro = QStringLiteral("Anulado");
        noEncontradoLibro = kNoEncontradoAnulacionLibro;
        break;
    case TClase::SinSG:
        // In invoice mode the word depends on the operation, whereas the invoice behind a book row
        // takes "Modificado" for both operations.
        prefijoFactura = Operacion == QLatin1String("Alta") ? QStringLiteral("Enviado") : QStringLiteral("Modificado");
        prefijoLibro = Operacion;
        prefijoFacturaLibro = QStringLiteral("Modificado");
        noEncontradoLibro = kNoEncontrado;
        break;
    }

    const QDomElement registros = Descendiente(doc.documentElement(), QStringLiteral("Registros"));
    // When the answer has no Registros element, registros is null and the loop runs zero times.
    for (QDomElement reg = registros.firstChildElement(); !reg.isNull(); reg = reg.nextSiblingElement()) {
        if (NombreLocal(reg) != QLatin1String("Registro"))
            continue;
        // The identification is looked for at any depth under either of two names; with neither,
        // the series and the number stay empty.
        QDomElement ident = Descendiente(reg, QStringLiteral("IDFactura"));
        if (ident.isNull())
            ident = Descendiente(reg, QStringLiteral("IDIngreso"));
        const QString serie = Texto(ident, QStringLiteral("SerieFactura"));
        const QString numFactura = Texto(ident, QStringLiteral("NumFactura"));
        const QDomElement situacion = Hijo(reg, QStringLiteral("SituacionRegistro"));
        const QString estado = Texto(situacion, QStringLiteral("EstadoRegistro"));
        const QString codigo = Texto(situacion, QStringLiteral("CodigoErrorRegistro"));
        const QString descripcion = Texto(situacion, QStringLiteral("DescripcionErrorRegistroES"));
        const bool correcto = estado == QLatin1String("Correcto");
        // With the prefix "Enviado", "Correcto" gives "Enviado-Correcto" and "Aceptado con
        // errores" gives "Enviado-Parcial". Any other text, a missing state included, counts as
        // "-Incorrecto".
        const QString sufijo = correcto ? QStringLiteral("-Correcto")
                               : estado == QLatin1String("Aceptado con errores") ? QStringLiteral("-Parcial")
                                                                                  : QStringLiteral("-Incorrecto");
        // The map is keyed by series and number written together: series A with number 15 looks up
        // "A15". An unknown number gives an empty key, which both modes test before updating
        // anything.
        const QString clave = mapa.value(serie + numFactura);
        if (!Libro) {
            const QString estadoFactura = prefijoFactura + sufijo;
            if (!correcto)
                Resultado += QStringLiteral("\r\n") + clave + u'|' + codigo + u'|' + descripcion;
            else
                Resultado = estadoFactura;
            if (clave.isEmpty()) {
                Resultado += QStringLiteral("\r\n") + numFactura + u'|' + kNoEncontrado;
                continue;
            }
            const fw::db::TDbResult r = c->Exec(
                QStringLiteral("UPDATE FACTURA SET SituacionTBAI = ? WHERE NumeroFactura = ?"), {estadoFactura,
                                                                                                 clave.toLongLong()});
            // The link is attempted only after the update has succeeded; a failure of either one
            // reports the same document error.
            if (!r.Ok() || !registroIntercambios::InsertarRelacion(*c, QStringLiteral("FACTURA"), clave, id, error))
                Resultado += QStringLiteral("\r\n") + clave + u'|' + kErrorDocumento;
            continue;
        }
        // The book key "2024|15" splits into year 2024 and document 15; a key without the bar
        // leaves the number empty.
        const QString ejercicio = clave.section(u'|', 0, 0);
        const QString numero = clave.section(u'|', 1, 1);
        // A record accepted with errors is reported here too, with its code and description,
        // although its state ends in "-Parcial".
        if (!correcto)
            Resultado += QStringLiteral("\r\n") + ejercicio + u'/' + numero + u'|' + codigo + u'|' + descripcion;
        if (ejercicio.isEmpty() || numero.isEmpty()) {
            Resultado += QStringLiteral("\r\n") + numFactura + u'|' + noEncontradoLibro;
            continue;
        }
        const QVariantList claveLibro = {ejercicio.toInt(), numero.toLongLong()};
        fw::db::TDbResult r = c->Exec(
            QStringLiteral("UPDATE EMITIDA SET SituacionBATUZ = ? WHERE Ejercicio = ? AND NumeroDocumento = ?"),
            {prefijoLibro + sufijo, claveLibro[0], claveLibro[1]});
        if (!r.Ok()
            || !registroIntercambios::InsertarRelacion(*c, QStringLiteral("EMITIDA"), ejercicio + u'|' + numero, id,
                                                       error)) {
            Resultado += QStringLiteral("\r\n") + ejercicio + u'/' + numero + u'|' + kErrorDocumento;
            continue;
        }
        // The invoice the book row names takes the state as well.
        bool esNumero = false;
        // An EMITIDA row with an empty or non-numeric NumeroFactura leaves esNumero false, and no
        // invoice is updated.
        const qlonglong factura =
            c->Scalar(QStringLiteral("SELECT NumeroFactura FROM EMITIDA WHERE Ejercicio = ? AND NumeroDocumento = ?"),
                      claveLibro)
                .toString()
                .trimmed()
                .toLongLong(&esNumero);
        if (esNumero)
            c->Exec(QStringLiteral("UPDATE FACTURA SET SituacionTBAI = ? WHERE NumeroFactura = ?"),
                    {prefijoFacturaLibro + sufijo, factura});
    }
}

} // namespace respuestasLROE

namespace TMDCFactura {

using respuestasLROE::TClase;

// Defines one public function per answer, all with the same signature and differing in the book
// code and the class. The code must be a string literal, as QStringLiteral needs one. The
// annulment readers take Operacion too, but it has no effect on them.
#define FW_LECTOR_LROE(Nombre, CodigoLibro, ClaseLector)                                                              \
    void Nombre(const QString& Archivo, const QString& MapaClaves, const QString& Operacion, const QString& XMLEnvio, \
                const QString& ListaDocumentos, bool Libro, QString& Resultado)                                       \
    {                                                                                                                 \
        respuestasLROE::Procesar({QStringLiteral(CodigoLibro), ClaseLector}, Archivo, MapaClaves, Operacion,          \
                                 XMLEnvio, ListaDocumentos, Libro, Resultado);                                        \
    }

FW_LECTOR_LROE(ProcesarRespuestaLROE140AltaConSG, "140_FE_CF_CSG", TClase::AltaConSG)
FW_LECTOR_LROE(ProcesarRespuestaLROE140AnulacionConSG, "140_FE_A_CF_CSG", TClase::AnulacionConSG)
FW_LECTOR_LROE(ProcesarRespuestaLROE240AltaConSG, "240_FE_CSG", TClase::AltaConSG)
FW_LECTOR_LROE(ProcesarRespuestaLROE240AnulacionConSG, "240_FE_A_CSG", TClase::AnulacionConSG)
FW_LECTOR_LROE(ProcesarRespuestaLROE140AltaModifSinSG, "140_FE_CF_SSG", TClase::SinSG)
FW_LECTOR_LROE(ProcesarRespuestaLROE240AltaModifSinSG, "240_FE_SSG", TClase::SinSG)

#undef FW_LECTOR_LROE

} // namespace TMDCFactura
