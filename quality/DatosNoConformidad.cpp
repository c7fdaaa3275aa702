// The names, documents and quantities a non-conformity report shows, and
// the rules of its document.
#include "quality/DatosNoConformidad.h"

#include "data/TModuloDatos.h"
#include "helpers/Referencias.h"
#include "quality/ProduccionInspecciones.h"

#include <QList>
#include <QVariant>
#include <QVariantList>

namespace datosNoConformidad {

// The first value of the first row; an invalid value when there is none.
QVariant Primero(const QString& Sentencia, const QVariantList& Valores)
{
    if (!ModuloDatos)
        return QVariant();
    // The outer test is the whole condition, so a missing row and a row without columns both give
    // the invalid value; callers turn it into an empty text or 0, or use isValid to detect it.
    const QList<QVariantList> filas = ModuloDatos->FilasSentencia(Sentencia, Valores);
    return filas.isEmpty() || filas.first().isEmpty() ? QVariant() : filas.first().first();
}

QString Parte(const char* Nombre, const QString& Referencia)
{
    QString r;
    ParteReferencia(QLatin1String(Nombre), Referencia, r);
    return r.trimmed();
}

// A whole number read from a reference; false when it holds none.
bool Entero(const QString& Texto, qlonglong& Valor)
{
    bool ok = false;
    // toLongLong gives 0 and a false ok for empty text, for "12a" and for a number too large, so
    // Valor is overwritten even when the answer is false.
    Valor = Texto.trimmed().toLongLong(&ok);
    return ok;
}

// The document and line of a reference of one of the kinds "OF:", "RE:"
// and "AL:": the text before the "/" without its prefix and the text after
// it, both whole numbers.
bool DocumentoYLinea(const QString& Referencia, qlonglong& Documento, qlonglong& Linea)
{
    // The line is read only when the document is a number: "OF:120/10" gives 120 and 10, while an
    // unreadable document part leaves Linea as the caller set it.
    return Entero(Parte("Doc", Referencia), Documento) && Entero(Parte("Lin", Referencia), Linea);
}

} // namespace datosNoConformidad

namespace noConformidad {

using namespace datosNoConformidad;

QString DocumentoRelacionado(const QString& NumeroDocumento)
{
    qlonglong informe = 0;
    if (!EsReferenciaII(NumeroDocumento) || !Entero(Parte("Doc", NumeroDocumento), informe))
        return QString();
    return Primero(QStringLiteral("SELECT NumeroDocumento FROM INSPECC WHERE NumeroInforme = ?"), {informe}).toString();
}

QString NombreCuenta(const QString& Origen, int CodigoCuenta)
{
    if (CodigoCuenta == 0)
        return QString();
    // Only the exact text "Proveedor", spaces at the ends aside, selects suppliers; an empty
    // origin or another capitalisation looks the code up among customers.
    const QString sql = Origen.trimmed() == kProveedor ? QStringLiteral("SELECT Nombre FROM PROVEEDR WHERE Codigo = ?")
                                                       : QStringLiteral("SELECT Nombre FROM CLIENTE WHERE Codigo = ?");
    return Primero(sql, {CodigoCuenta}).toString();
}

QString DescripcionArticulo(const QString& CodigoArticulo)
{
    const QString codigo = CodigoArticulo.trimmed();
    if (codigo.isEmpty())
        return QString();
    qlonglong orden = 0, secuencia = 0;
    if (EsReferenciaOF(codigo)) {
        // A work-order reference that cannot be split ends here with an empty text; it is never
        // looked up as an article code.
        if (!DocumentoYLinea(codigo, orden, secuencia))
            return QString();
        return Primero(QStringLiteral("SELECT Descripcion FROM OORDEN WHERE NumeroOrden = ? AND NumeroSecuencia = ?"),
                       {orden, secuencia})
            .toString();
    }
    return Primero(QStringLiteral("SELECT Descripcion FROM ARTICULO WHERE Codigo = ?"), {codigo}).toString();
}

double CantidadDocumento(const QString& NumeroDocumento)
{
    const QString documento = NumeroDocumento.trimmed();
    qlonglong numero = 0, linea = 0;
    // Inspection reports are handled first because their number alone finds them, whereas the
    // split below demands a line as well.
    if (EsReferenciaII(documento))
        return Entero(Parte("Doc", documento), numero)
                   ? Primero(QStringLiteral("SELECT Cantidad FROM INSPECC WHERE NumeroInforme = ?"), {numero})
                         .toDouble()
                   : 0;
    // The three remaining kinds share this split, so the kind is decided afterwards; text of
    // another kind ends in 0, here or at the last return.
    if (!DocumentoYLinea(documento, numero, linea))
        return 0;
    if (EsReferenciaRE(documento))
        return Primero(QStringLiteral("SELECT Cantidad FROM LENTRADA WHERE NumeroRegistro = ? AND Linea = ?"),
                       {numero, linea})
            .toDouble();
    if (EsReferenciaAL(documento))
        return Primero(QStringLiteral("SELECT Cantidad FROM LALBARAN WHERE NumeroAlbaran = ? AND Linea = ?"),
                       {numero, linea})
            .toDouble();
    if (EsReferenciaOF(documento))
        return Primero(QStringLiteral("SELECT Cantidad FROM OORDEN WHERE NumeroOrden = ? AND NumeroSecuencia = ?"),
                       {numero, linea})
            .toDouble();
    return 0;
}

QString NombreOperario(int Codigo)
{
    if (Codigo == 0)
        return QString();
    return Primero(QStringLiteral("SELECT Nombre FROM OPERARIO WHERE Codigo = ?"), {Codigo}).toString();
}

// Each kind has its own branch, which returns by itself. Datos is filled as rows are found, so a
// warning may come with an account already set; the Con... flags tell what was found, since 0 can
// be a real quantity.
QString ComprobarDocumento(const QString& NumeroDocumento, TDatosDocumento& Datos)
{
    Datos = TDatosDocumento();
    const QString documento = NumeroDocumento.trimmed();
    if (documento.isEmpty())
        return QString();
    qlonglong numero = 0, linea = 0;
    if (EsReferenciaOF(documento)) {
        const bool partes = DocumentoYLinea(documento, numero, linea);
        if (partes) {
            // The customer belongs to the order and not to the operation, so it is read by the
            // order number alone and stays in Datos even when the sequence turns out not to exist.
            const QVariant cliente =
                Primero(QStringLiteral("SELECT CodigoCliente FROM ORDEN WHERE Numero = ?"), {numero});
            if (cliente.isValid()) {
                Datos.ConCuenta = true;
                Datos.CodigoCuenta = cliente.toInt();
            }
        }
        // Read as a row and not through Primero because two columns are needed. An unreadable
        // reference or a missing data module gives an empty list, and so the same warning as a
        // missing operation.
        const QList<QVariantList> operacion =
            partes && ModuloDatos
                ? ModuloDatos->FilasSentencia(QStringLiteral("SELECT Cantidad, CodigoComponente FROM OORDEN "
                                                             "WHERE NumeroOrden = ? AND NumeroSecuencia = ?"),
                                              {numero, linea})
                : QList<QVariantList>();
        if (operacion.isEmpty())
            return QStringLiteral("¡No existe la Secuencia de la Orden de Fabricación!");
        // What is left to finish of the operation, when some is.
        double cantidad = operacion.first().value(0).toDouble();
        const double terminada = ProduccionInspecciones()
                                     ? ProduccionInspecciones()->CantidadTerminadaOperacion(int(numero), int(linea))
                                     : 0;
        // With 100 ordered and 30 finished the quantity is 70; with 100 or 120 finished the
        // condition fails and it stays at 100. Without a production service terminada is 0 and the
        // full quantity stays.
        if (cantidad > terminada)
            cantidad -= terminada;
        Datos.ConCantidad = true;
        Datos.Cantidad = cantidad;
        Datos.ConArticulo = true;
        Datos.CodigoArticulo = operacion.first().value(1).toString();
        return QString();
    }
    if (EsReferenciaII(documento)) {
        const QVariant defectuosas =
            Entero(Parte("Doc", documento), numero)
                ? Primero(QStringLiteral("SELECT CantidadDefectuosas FROM INSPECC WHERE NumeroInforme = ?"), {numero})
                : QVariant();
        // Validity is tested, not the value: a report with 0 defective pieces is found and passes
        // with quantity 0.
        if (!defectuosas.isValid())
            return QStringLiteral("¡No existe el Informe de Inspección!");
        Datos.ConCantidad = true;
        Datos.Cantidad = defectuosas.toDouble();
        return QString();
    }
    // From here on this flag picks the tables and the warning for a receipt or a delivery note.
    // Both line statements keep the same column order, so the reading below serves either.
    const bool entrada = EsReferenciaRE(documento);
    if (entrada || EsReferenciaAL(documento)) {
        const bool partes = DocumentoYLinea(documento, numero, linea);
        const QVariant cuenta =
            partes ? Primero(entrada ? QStringLiteral("SELECT CodigoProveedor FROM ENTRADA WHERE NumeroRegistro = ?")
                                     : QStringLiteral("SELECT CodigoCliente FROM ALBARAN WHERE NumeroAlbaran = ?"),
                             {numero})
                   : QVariant();
        if (cuenta.isValid()) {
            Datos.ConCuenta = true;
            Datos.CodigoCuenta = cuenta.toInt();
        }
        const QList<QVariantList> fila =
            partes && ModuloDatos
                ? ModuloDatos->FilasSentencia(entrada ? QStringLiteral("SELECT Cantidad, CodigoArticulo FROM LENTRADA "
                                                                       "WHERE NumeroRegistro = ? AND Linea = ?")
                                                      : QStringLiteral("SELECT Cantidad, CodigoArticulo FROM LALBARAN "
                                                                       "WHERE NumeroAlbaran = ? AND Linea = ?"),
                                              {numero, linea})
                : QList<QVariantList>();
        if (fila.isEmpty())
            return entrada ? QStringLiteral("¡No existe la Linea del Registro de Entrada!")
                           : QStringLiteral("¡No existe la Linea de Albarán!");
        Datos.ConCantidad = true;
        Datos.Cantidad = fila.first().value(0).toDouble();
        Datos.ConArticulo = true;
        Datos.CodigoArticulo = fila.first().value(1).toString();
        return QString();
    }
    // Text of no known kind is accepted without a query, with every flag of Datos still false.
    return QString();
}

bool ExisteCuenta(const QString& Origen, int CodigoCuenta)
{
    const QString sql = Origen.trimmed() == kProveedor ? QStringLiteral("SELECT Codigo FROM PROVEEDR WHERE Codigo = ?")
                                                       : QStringLiteral("SELECT Codigo FROM CLIENTE WHERE Codigo = ?");
    // Unlike in NombreCuenta, account 0 is not set apart here: it is queried like any other code.
    return Primero(sql, {CodigoCuenta}).isValid();
}

bool ExisteOperacion(const QString& Referencia)
{
    qlonglong orden = 0, secuencia = 0;
    return DocumentoYLinea(Referencia, orden, secuencia)
           && Primero(QStringLiteral("SELECT NumeroOrden FROM OORDEN WHERE NumeroOrden = ? AND NumeroSecuencia = ?"),
                      {orden, secuencia})
                  .isValid();
}

namespace resolucionCodigos {
TResolucionCodigoArticulo& Instalada()
{
    // Built on the first call, so an installation at start-up does not depend on the order in
    // which static objects of other files are initialised.
    static TResolucionCodigoArticulo resolucion;
    return resolucion;
}
} // namespace resolucionCodigos

void InstalarResolucionCodigoArticulo(TResolucionCodigoArticulo Valor)
{
    resolucionCodigos::Instalada() = std::move(Valor);
}

QString CodigoArticulo(const QString& Codigo)
{
    // An installed resolution has the last word: when it returns an empty text, ARTICULO is not
    // queried as a second try.
    if (resolucionCodigos::Instalada())
        return resolucionCodigos::Instalada()(Codigo.trimmed());
    return Primero(QStringLiteral("SELECT Codigo FROM ARTICULO WHERE Codigo = ?"), {Codigo.trimmed()}).toString();
}

bool GrupoAnalisis(const QString& Codigo, QString& Descripcion)
{
    const QList<QVariantList> filas =
        ModuloDatos ? ModuloDatos->FilasSentencia(QStringLiteral("SELECT Descripcion FROM GRANALIS WHERE Codigo = ?"),
                                                  {Codigo.trimmed()})
                    : QList<QVariantList>();
    // The row is tested, not the description, so a group with an empty description still exists.
    // On false, Descripcion keeps what the caller had in it.
    if (filas.isEmpty())
        return false;
    Descripcion = filas.first().value(0).toString();
    return true;
}

} // namespace noConformidad
