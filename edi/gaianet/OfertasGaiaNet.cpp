// The customer offer and the supplier request for quotation gathered as
// Name=Value data, with their attached files, and written as UBL 2.1
// Quotation and RequestForQuotation documents (OfertasGaiaNet.h; the
// mapping is in edi/README.md).
#include "edi/gaianet/OfertasGaiaNet.h"

#include "data/TModuloDatos.h"
#include "edi/gaianet/DocumentoGaiaNet.h"
#include "edi/module/TMDOdette.h"
#include "helpers/Mensajes.h"
#include "platform/db/DbConnection.h"
#include "platform/db/Dialect.h"
#include "platform/format/Regional.h"
#include "sales/TotalesVentas.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QSaveFile>
#include <QXmlStreamWriter>

#include <cmath>

namespace GaiaNet {

namespace {

// The line separator for the attachment list, the totals text and the extended descriptions.
// ReelaborarLineaOferta counts on its being two characters long.
const QString kCRLFOferta = QStringLiteral("\r\n");

// A value of a row in the program's regional format.
QString TextoValorUBL(const QVariant& Valor, fw::db::TColumnKind Tipo)
{
    // A null becomes an empty text, which the writer later takes as "leave the element out".
    if (Valor.isNull())
        return QString();
    using K = fw::db::TColumnKind;
    // The value's own type is looked at besides the column's, so a number is also recognised when
    // the column is not declared as one. The text is regional because NumeroUBL reads it back in
    // that format.
    if (Tipo == K::Float || Tipo == K::Decimal || Valor.typeId() == QMetaType::Double)
        return fw::NumeroGeneralRegional(Valor.toDouble());
    if (Tipo == K::DateTime || Valor.typeId() == QMetaType::QDateTime || Valor.typeId() == QMetaType::QDate) {
        // SQLite hands dates as ISO text.
        QDateTime f = Valor.toDateTime();
        // The first 19 characters cover yyyy-MM-ddTHH:mm:ss and cut off fractions of a second or a
        // zone that may follow.
        if (!f.isValid())
            f = QDateTime::fromString(Valor.toString().left(19), Qt::ISODate);
        // A date that can't be read is passed on as it stands instead of being lost.
        return f.isValid() ? fw::FechaHoraRegional(f) : Valor.toString();
    }
    return Valor.toString();
}

// The rows of a statement, each as its columns' pairs.
bool FilasUBL(fw::db::TDbConnection& c, const QString& Sentencia, const QVariantList& Valores, QList<TParesUBL>& Filas)
{
    // Filled by the column callback and then used by the row callback to name and type each value.
    // Rows depend on the columns having been delivered first.
    QList<fw::db::TColumnInfo> columnas;
    return c.ReadResult(
        Sentencia, Valores, [&](const QList<fw::db::TColumnInfo>& C) { columnas = C; },
        [&](const QVariant* v) {
            TParesUBL fila;
            for (qsizetype i = 0; i < columnas.size(); ++i)
                fila.append({columnas[i].Name, TextoValorUBL(v[i], columnas[i].Kind)});
            Filas.append(fila);
        });
}

// The names of a row keep the spelling the statement gives them (the
// engine may answer them in lower case).
void NombresSegunSentenciaUBL(TParesUBL& Pares, const QStringList& Nombres)
{
    // Changes names in place and leaves values alone. ValorParUBL ignores case, so lookups do not
    // depend on this; the spelling matters where the names themselves are written out, as in
    // TextoParesUBL.
    for (auto& par : Pares)
        for (const QString& n : Nombres)
            if (par.first.compare(n, Qt::CaseInsensitive) == 0)
                par.first = n;
}

// An empty, unreadable or non-finite text counts as 0, so callers can't tell a missing amount from
// a zero one. The finite test is made on the double, as a long double may be too large for it.
double NumeroUBL(const QString& Texto)
{
    long double v = 0;
    if (Texto.trimmed().isEmpty() || !fw::LeerNumeroRegional(Texto.trimmed(), v) || !std::isfinite(double(v)))
        return 0.0;
    return double(v);
}

// The form with a time is tried first and its time dropped, then the date alone. The program's
// "empty date" counts as none. The result is a null QDate in that case, so callers must ask
// isValid.
QDate FechaUBL(const QString& Texto)
{
    QDateTime fh;
    if (fw::LeerFechaHoraRegional(Texto.trimmed(), fh) && fh.isValid() && !fw::EsFechaVacia(fh))
        return fh.date();
    QDate f;
    if (fw::LeerFechaRegional(Texto.trimmed(), f) && f.isValid() && !fw::EsFechaVacia(f))
        return f;
    return QDate();
}

void EmpresaUBL(fw::db::TDbConnection& c, TParesUBL& Cabecera)
{
    // The order must be that of the columns in the SELECT below, since names and values are paired
    // by position.
    static const char* const kCampos[] = {"RazonSocial", "Poblacion", "CodigoPostal",   "Provincia",
                                          "Direccion",   "CIF",       "PersonaContacto"};
    QVariantList fila;
    c.ReadRows(QStringLiteral("SELECT RazonSocial, Poblacion, CodigoPostal, Provincia, Direccion, CIF, PersonaContacto "
                              "FROM PARAGENE ORDER BY IdRegistro LIMIT 1"),
               {}, 7, [&](const QVariant* v) {
                   for (int i = 0; i < 7; ++i)
                       fila << v[i];
               });
    // Without a company row the seven pairs are still added, with empty values, so that the set of
    // names is the same either way.
    for (int i = 0; i < 7; ++i)
        Cabecera.append({QStringLiteral("PARAGENE_") + QLatin1String(kCampos[i]),
                         fila.size() == 7 ? fila[i].toString() : QString()});
}

// The attached files of the document and of its lines: the header's by its
// own number, the lines' by keys that begin with the number and ";" (not
// every number that begins with the same digits). On "SI" each is
// extracted into the platform folder under its own base name.
void AdjuntosUBL(fw::db::TDbConnection& c, const QString& TablaCabecera, const QString& TablaLineas, int Numero,
                 const QString& Pregunta, TDatosDocumentoUBL& Datos)
{
    // Both lists are emptied before anything can return, so every early exit below leaves the
    // document without attachments.
    QString& Lista = Datos.DocumentosAdjuntos;
    Lista.clear();
    Datos.Adjuntos.clear();
    struct TAdjunto {
        QString Tabla, Clave, Id, Nombre, Tipo;
    };
    QList<TAdjunto> adjuntos;
    // Condicion is joined into the statement and must remain fixed text of the program; the
    // variable values go as bound parameters. Objects whose id begins with "Entrada-" are left
    // out.
    const auto leer = [&](const QString& Condicion, const QVariantList& Valores) {
        c.ReadRows(
            QStringLiteral("SELECT NombreTabla, ClaveTabla, IdObjeto, Nombre, TipoObjeto FROM BLOBTAB WHERE ")
                + Condicion
                + QStringLiteral(" AND IdObjeto NOT LIKE 'Entrada-%' ORDER BY NombreTabla, ClaveTabla, IdObjeto"),
            Valores, 5, [&](const QVariant* v) {
                adjuntos.append({v[0].toString(), v[1].toString(), v[2].toString(), v[3].toString().trimmed(),
                                 v[4].toString().trimmed()});
            });
    };
    const QString n = QString::number(Numero);
    leer(QStringLiteral("NombreTabla = ? AND ClaveTabla = ?"), {TablaCabecera, n});
    // For document 12 this takes the keys "12" and "12;3" but not "123;1", because the pattern is
    // "12;%".
    leer(QStringLiteral("NombreTabla = ? AND (ClaveTabla = ? OR ClaveTabla LIKE ?)"),
         {TablaLineas, n, n + QStringLiteral(";%")});
    // The question is asked only when there is something to attach and the data module needed to
    // extract it exists.
    if (adjuntos.isEmpty() || !ModuloDatos)
        return;
    QString respuesta;
    // "NO" is the proposed answer, and anything other than exactly "SI" leaves the document
    // without attachments.
    MensajeConfirmacion(Pregunta, QStringLiteral("NO"), respuesta);
    if (respuesta != QLatin1String("SI"))
        return;
    const QDir carpeta(CarpetaGaiaNet());
    for (const TAdjunto& a : adjuntos) {
        // The object's id stands in for a missing name. Keeping the last part of the name drops
        // the folders that a stored path may carry.
        QString base = QFileInfo(a.Nombre.isEmpty() ? a.Id : a.Nombre).fileName();
        // A backslash is a separator on Windows but an ordinary character elsewhere, so it is
        // replaced whatever the platform.
        base.replace(u'\\', u'_').replace(u'/', u'_');
        // These names would mean the folder itself or its parent, or no file at all, so a fixed
        // name takes their place.
        if (base.isEmpty() || base == QLatin1String(".") || base == QLatin1String(".."))
            base = QStringLiteral("adjunto");
        const QString ruta = carpeta.filePath(base + (a.Tipo.isEmpty() ? QString() : u'.' + a.Tipo));
        const QString escrito = ModuloDatos->GetArchivoEnBLOBTAB(a.Tabla, a.Clave, a.Id, ruta);
        // An empty path is taken as "not extracted": the file goes into neither list and the
        // others go on.
        if (!escrito.isEmpty()) {
            Lista += a.Clave + u';' + escrito + kCRLFOferta;
            Datos.Adjuntos.append({a.Clave, escrito});
        }
    }
}

// The second value of a pair is the path written by AdjuntosUBL. A file that can't be deleted does
// not stop the rest.
void BorrarAdjuntosUBL(const QList<QPair<QString, QString>>& Adjuntos)
{
    for (const auto& a : Adjuntos)
        QFile::remove(a.second);
}

} // namespace

// The first pair of that name wins, so a pair appended later does not replace an earlier column of
// the same name. An absent name and an empty value both give an empty text.
QString ValorParUBL(const TParesUBL& Pares, const QString& Nombre)
{
    for (const auto& [n, v] : Pares)
        if (n.compare(Nombre, Qt::CaseInsensitive) == 0)
            return v;
    return QString();
}

// Looks in the header alone; the values of a line are read with ValorParUBL on that line.
QString TDatosDocumentoUBL::Valor(const QString& Nombre) const
{
    return ValorParUBL(Cabecera, Nombre);
}

// The pairs (Linea, 1) and (Cantidad, 2) with ";" give "Linea=1;Cantidad=2". The order is that of
// the list.
QString TextoParesUBL(const TParesUBL& Pares, const QString& Separador)
{
    QStringList t;
    for (const auto& [n, v] : Pares)
        t << n + u'=' + v;
    return t.join(Separador);
}

// Splits the stored description into customer code and plain text, so "[Ref:AB12] Tornillo" gives
// the code AB12 and the description "Tornillo". It is meant to run once per line: a second pass
// would normally find no "] " left and empty the description.
void ReelaborarLineaOferta(TParesUBL& Linea)
{
    const auto indice = [&](const QString& Nombre) -> qsizetype {
        for (qsizetype i = 0; i < Linea.size(); ++i)
            if (Linea[i].first.compare(Nombre, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    };
    // Replaces the value of an existing pair, keeping its position and spelling, or appends a new
    // one.
    const auto poner = [&](const QString& Nombre, const QString& Valor) {
        const qsizetype i = indice(Nombre);
        if (i >= 0)
            Linea[i].second = Valor;
        else
            Linea.append({Nombre, Valor});
    };
    QString descripcion = ValorParUBL(Linea, QStringLiteral("Descripcion"));
    // The customer's code written in the description, when the customer
    // has no code of its own for the article.
    if (ValorParUBL(Linea, QStringLiteral("CLIEARTI_CodigoAlternativo")).isEmpty()) {
        const qsizetype ref = descripcion.indexOf(QLatin1String("[Ref:"));
        if (ref >= 0) {
            // The code starts five characters after the mark, the length of "[Ref:". In
            // "[Ref:AB12] Tornillo" the close is at 9, so 9 - 0 - 5 = 4 characters are taken.
            // Without a close the rest of the description is the code.
            const qsizetype fin = descripcion.indexOf(QLatin1String("] "), ref + 5);
            poner(QStringLiteral("CLIEARTI_CodigoAlternativo"),
                  fin >= 0 ? descripcion.mid(ref + 5, fin - ref - 5) : descripcion.mid(ref + 5));
        }
    }
    // The description after the first "] ", up to a second one.
    const qsizetype cierre = descripcion.indexOf(QLatin1String("] "));
    // With no "] " the description starts out empty, and just the "++" text below can add to it.
    if (cierre < 0) {
        descripcion.clear();
    } else {
        // Two characters are skipped, the bracket and its blank.
        descripcion = descripcion.mid(cierre + 2);
        const qsizetype segundo = descripcion.indexOf(QLatin1String("] "));
        if (segundo >= 0)
            descripcion = descripcion.left(segundo);
    }
    // The "++" text of the extended description goes to the description.
    if (indice(QStringLiteral("DescripcionAmpliada")) < 0)
        Linea.append({QStringLiteral("DescripcionAmpliada"), QString()});
    QString ampliada = ValorParUBL(Linea, QStringLiteral("DescripcionAmpliada"));
    if (!ampliada.isEmpty()) {
        // The added line end guarantees that a "++" on the last line also has one to be found, so
        // finLinea below is never -1.
        ampliada += kCRLFOferta;
        const qsizetype mas = ampliada.indexOf(QLatin1String("++"));
        if (mas >= 0) {
            // "Caja", a line end and "++ roja" have the mark at 6 and the next line end at 13: "
            // roja" (5 characters from 8) joins the description, and the 9 characters from 6 on
            // are removed, line end included. Only the first "++" is treated.
            const qsizetype finLinea = ampliada.indexOf(kCRLFOferta, mas + 2);
            descripcion += ampliada.mid(mas + 2, finLinea - mas - 2);
            ampliada.remove(mas, finLinea + 2 - mas);
        }
        // Takes off the line end added above together with any others at the end, so the text
        // "Caja" is left in that example.
        while (ampliada.endsWith(kCRLFOferta))
            ampliada.chop(2);
        poner(QStringLiteral("DescripcionAmpliada"), ampliada);
    }
    // Stored last because the description is built up by both steps above.
    poner(QStringLiteral("Descripcion"), descripcion);
}

// Gathers the header row, the lines, the company, the totals, the freight and the attachments, in
// that order, into pairs that EscribirOfertaUBL reads by name. False means no connection, no such
// offer or unreadable lines; only the missing offer gives the user a notice here.
bool DatosOfertaUBL(int NumeroOferta, TDatosDocumentoUBL& Datos)
{
    Datos = TDatosDocumentoUBL();
    fw::db::TDbConnection* c = TMDOdette::Conexion();
    if (!c)
        return false;
    QList<TParesUBL> cabecera;
    // The customer is joined strictly, so an offer whose customer does not exist counts as not
    // found; address, carrier, payment form and currency may be missing. The aliases follow
    // TABLE_Column because the writer builds names that way, as with "DIRCCION" and "_Poblacion".
    const QString sql = QStringLiteral(
        "SELECT O.*, C.CodigoProveedor AS CLIENTE_CodigoProveedor, C.CIF AS CLIENTE_CIF, "
        "D.Poblacion AS DIRCCION_Poblacion, D.CodigoPostal AS DIRCCION_CodigoPostal, D.Provincia AS "
        "DIRCCION_Provincia, "
        "D.Direccion AS DIRCCION_Direccion, D.Pais AS DIRCCION_Pais, T.Nombre AS TRANSPRT_Nombre, "
        "T.Poblacion AS TRANSPRT_Poblacion, T.CodigoPostal AS TRANSPRT_CodigoPostal, T.Provincia AS "
        "TRANSPRT_Provincia, "
        "T.Direccion AS TRANSPRT_Direccion, T.Pais AS TRANSPRT_Pais, F.Descripcion AS FPAGO_Descripcion, "
        "M.Abreviatura AS MONEDA_Abreviatura FROM OFERTA O JOIN CLIENTE C ON O.CodigoCliente = C.Codigo "
        "LEFT OUTER JOIN DIRCCION D ON O.CodigoDireccionEnvio = D.CodigoDireccion AND O.CodigoCliente = "
        "D.CodigoCliente "
        "AND D.Tipo = 'Envio' LEFT OUTER JOIN TRANSPRT T ON O.CodigoTransporte = T.Codigo "
        "LEFT OUTER JOIN FPAGO F ON O.CodigoFPago = F.Codigo LEFT OUTER JOIN MONEDA M ON O.CodigoMoneda = M.Codigo "
        "WHERE O.NumeroOferta = ?");
    // A statement that fails and one without rows end in the same notice.
    if (!FilasUBL(*c, sql, {NumeroOferta}, cabecera) || cabecera.isEmpty()) {
        MensajeAviso(QStringLiteral("No existe la oferta ") + QString::number(NumeroOferta) + u'.');
        return false;
    }
    Datos.Cabecera = cabecera.first();
    NombresSegunSentenciaUBL(Datos.Cabecera,
                             {QStringLiteral("NumeroOferta"), QStringLiteral("Fecha"), QStringLiteral("CodigoCliente"),
                              QStringLiteral("CLIENTE_CodigoProveedor"), QStringLiteral("CLIENTE_CIF"),
                              QStringLiteral("MONEDA_Abreviatura"), QStringLiteral("FPAGO_Descripcion")});
    if (!FilasUBL(
            *c,
            QStringLiteral("SELECT A.*, B.CodigoAlternativo AS CLIEARTI_CodigoAlternativo FROM LOFERTA A "
                           "LEFT OUTER JOIN CLIEARTI B ON A.CodigoCliente = B.CodigoCliente AND A.CodigoArticulo = "
                           "B.CodigoArticulo WHERE A.NumeroOferta = ? ORDER BY A.Linea"),
            {NumeroOferta}, Datos.Lineas))
        return false;
    // The spelling is settled before the rework, which keeps the name of a pair it finds and
    // appends those it misses.
    for (TParesUBL& l : Datos.Lineas) {
        NombresSegunSentenciaUBL(l, {QStringLiteral("CLIEARTI_CodigoAlternativo"),
                                     QStringLiteral("DescripcionAmpliada"), QStringLiteral("Descripcion")});
        ReelaborarLineaOferta(l);
    }
    // A reference, so what is appended here is at once visible to Datos.Valor further down.
    TParesUBL& h = Datos.Cabecera;
    h.append({QStringLiteral("CantidadLineas"), QString::number(Datos.Lineas.size())});
    h.append({QStringLiteral("UnidadMedidaPeso"), QStringLiteral("KG")});
    h.append({QStringLiteral("UnidadMedidaVolumen"), QStringLiteral("M3")});
    h.append({QStringLiteral("CodigoImpuesto"), QStringLiteral("VAT")});
    h.append({QStringLiteral("CodigoRecargo"), QStringLiteral("RE")});
    EmpresaUBL(*c, h);
    // The offer's totals, by the sales totals engine.
    fw::funciones::TTotalesVenta t;
    // The engine leaves the totals in t, and they are then taken from its text form, one
    // Name=Value per line.
    fw::funciones::fnTalven_CalculaTotalesOferta(fw::funciones::LectorConexion(*c), NumeroOferta, QString(), t);
    const QString totales = fw::funciones::TextoTotalesVenta(t, QStringLiteral("TotalOferta"));
    // The pair's name in the header, then the name in the totals text. They are compared without
    // case and may differ in spelling, as SubTotal and Subtotal do.
    const QPair<const char*, const char*> copiados[] = {{"ImporteDtoComercial", "ImporteDtoComercial"},
                                                        {"ImporteDtoEspecial", "ImporteDtoEspecial"},
                                                        {"ImporteDtoPPago", "ImporteDtoPPago"},
                                                        {"ImporteRgoFinanciacion", "ImporteRgoFinanciacion"},
                                                        {"SubTotal", "Subtotal"},
                                                        {"BaseImponible", "BaseImponible"},
                                                        {"Impuestos", "Impuestos"},
                                                        {"TotalOferta", "TotalOferta"}};
    for (const auto& [nombre, origen] : copiados) {
        // Declared inside the loop so that a total missing from the text comes out as 0 and not as
        // the previous one.
        QString valor;
        for (const QString& linea : totales.split(kCRLFOferta, Qt::SkipEmptyParts))
            if (linea.section(u'=', 0, 0).compare(QLatin1String(origen), Qt::CaseInsensitive) == 0)
                valor = linea.section(u'=', 1);
        // The totals text is read with a decimal point and rewritten in the regional format, since
        // the writer reads all header numbers with NumeroUBL.
        h.append({QLatin1String(nombre), fw::NumeroGeneralRegional(valor.toDouble())});
    }
    // Freight and packing with their VAT and surcharge.
    const double portes = NumeroUBL(Datos.Valor(QStringLiteral("ImportePortes")));
    // Packing has no rates of its own: the percentages of the freight serve for both.
    const double embalaje = NumeroUBL(Datos.Valor(QStringLiteral("ImporteEmbalaje")));
    const double iva = NumeroUBL(Datos.Valor(QStringLiteral("PorcentajeIVAPortes")));
    const double rgo = NumeroUBL(Datos.Valor(QStringLiteral("PorcentajeRgoPortes")));
    const auto numero = [](double v) { return fw::NumeroGeneralRegional(v); };
    // Freight of 100 with 21 % VAT and a 5.2 % surcharge gives 121 here, then 21, 5.2 and 26.2 in
    // the three pairs that follow. The packing pairs repeat the same sums on its own amount.
    h.append({QStringLiteral("ImportePortes_ConIVA"), numero(portes * (1 + iva / 100))});
    h.append({QStringLiteral("ImporteIVAPortes_Portes"), numero(portes * iva / 100)});
    h.append({QStringLiteral("ImporteRgoPortes_Portes"), numero(portes * rgo / 100)});
    h.append({QStringLiteral("ImporteIVARgoPortes_Portes"), numero(portes * iva / 100 + portes * rgo / 100)});
    h.append({QStringLiteral("ImporteEmbalajes_ConIVA"), numero(embalaje * (1 + iva / 100))});
    h.append({QStringLiteral("ImporteIVAPortes_Embalajes"), numero(embalaje * iva / 100)});
    h.append({QStringLiteral("ImporteRgoPortes_Embalajes"), numero(embalaje * rgo / 100)});
    h.append({QStringLiteral("ImporteIVARgoPortes_Embalajes"), numero(embalaje * iva / 100 + embalaje * rgo / 100)});
    // Without a company row the setting stays empty, which the writer takes as no cascade.
    c->ReadRows(QStringLiteral("SELECT DtosCascadaVenta FROM PARAGENE ORDER BY IdRegistro LIMIT 1"), {}, 1,
                [&](const QVariant* v) { Datos.DtosCascadaVenta = v[0].toString().trimmed(); });
    // Left to the end on purpose: it asks the user and puts files on disk, and nothing after it
    // can fail. A false result earlier therefore leaves no extracted files behind.
    AdjuntosUBL(*c, QStringLiteral("OFERTA"), QStringLiteral("LOFERTA"), NumeroOferta,
                QStringLiteral("¿Desea incluir los documentos adjuntos en la oferta?"), Datos);
    return true;
}

// The counterpart of DatosOfertaUBL for a request to a supplier. It has no totals or freight, and
// the line descriptions are kept as stored.
bool DatosSolicitudOfertaUBL(int NumeroSolicitud, TDatosDocumentoUBL& Datos)
{
    Datos = TDatosDocumentoUBL();
    fw::db::TDbConnection* c = TMDOdette::Conexion();
    if (!c)
        return false;
    QList<TParesUBL> cabecera;
    // The supplier must exist for the request to be found, while the reception address and the
    // carrier may be missing. The DIRRECEP_ aliases are the ones Transporte looks up with that
    // prefix.
    const QString sql = QStringLiteral(
        "SELECT S.*, P.CIF AS PROVEEDR_CIF, D.Poblacion AS DIRRECEP_Poblacion, D.CodigoPostal AS "
        "DIRRECEP_CodigoPostal, "
        "D.Provincia AS DIRRECEP_Provincia, D.Direccion AS DIRRECEP_Direccion, D.Pais AS DIRRECEP_Pais, "
        "T.Nombre AS TRANSPRT_Nombre, T.Poblacion AS TRANSPRT_Poblacion, T.CodigoPostal AS TRANSPRT_CodigoPostal, "
        "T.Provincia AS TRANSPRT_Provincia, T.Direccion AS TRANSPRT_Direccion, T.Pais AS TRANSPRT_Pais "
        "FROM SOLICTD S JOIN PROVEEDR P ON S.CodigoProveedor = P.Codigo "
        "LEFT OUTER JOIN DIRRECEP D ON S.CodigoDireccionRecepcion = D.Codigo "
        "LEFT OUTER JOIN TRANSPRT T ON S.CodigoTransporte = T.Codigo WHERE S.NumeroSolicitud = ?");
    // As with the offer, a failed statement is reported in the same way as a missing request.
    if (!FilasUBL(*c, sql, {NumeroSolicitud}, cabecera) || cabecera.isEmpty()) {
        MensajeAviso(QStringLiteral("No existe la solicitud de oferta ") + QString::number(NumeroSolicitud) + u'.');
        return false;
    }
    Datos.Cabecera = cabecera.first();
    NombresSegunSentenciaUBL(Datos.Cabecera, {QStringLiteral("NumeroSolicitud"), QStringLiteral("Fecha"),
                                              QStringLiteral("CodigoProveedor"), QStringLiteral("PROVEEDR_CIF")});
    // The request's lines carry no supplier: the header's gives the
    // supplier's own code of each article.
    if (!FilasUBL(*c,
                  QStringLiteral("SELECT A.*, B.CodigoAlternativo AS PROVARTI_CodigoAlternativo FROM LSOLICTD A "
                                 "JOIN SOLICTD S ON A.NumeroSolicitud = S.NumeroSolicitud "
                                 "LEFT OUTER JOIN PROVARTI B ON S.CodigoProveedor = B.CodigoProveedor AND "
                                 "A.CodigoArticulo = B.CodigoArticulo WHERE A.NumeroSolicitud = ? ORDER BY A.Linea"),
                  {NumeroSolicitud}, Datos.Lineas))
        return false;
    for (TParesUBL& l : Datos.Lineas)
        NombresSegunSentenciaUBL(l, {QStringLiteral("PROVARTI_CodigoAlternativo")});
    TParesUBL& h = Datos.Cabecera;
    h.append({QStringLiteral("CantidadLineas"), QString::number(Datos.Lineas.size())});
    // The time of gathering, in regional text; the writer reads it back for IssueTime.
    h.append({QStringLiteral("Hora"), fw::HoraRegional(QTime::currentTime())});
    EmpresaUBL(*c, h);
    // Last for the same reason as in the offer: no failure can follow the extraction.
    AdjuntosUBL(*c, QStringLiteral("SOLICTD"), QStringLiteral("LSOLICTD"), NumeroSolicitud,
                QStringLiteral("¿Desea incluir los documentos adjuntos en la solicitud?"), Datos);
    return true;
}

// ------------------------------------------------------------ UBL writer

namespace {

// UBL keeps its elements in two namespaces: groups that hold other elements (cac) and elements
// that hold a value (cbc). Abrir writes the first kind and Basico the second.
const QString kCac = QStringLiteral("urn:oasis:names:specification:ubl:schema:xsd:CommonAggregateComponents-2");
const QString kCbc = QStringLiteral("urn:oasis:names:specification:ubl:schema:xsd:CommonBasicComponents-2");

// Fixed notation with a decimal point whatever the regional settings, never an exponent. With two
// decimals 12.5 goes from "12.50" to "12.5" and 3 from "3.00" to "3". A value that is not finite
// is written as 0.
QString DecimalUBL(double Valor, int Decimales)
{
    QString t = QString::number(std::isfinite(Valor) ? Valor : 0.0, 'f', Decimales);
    // Zeros are taken off only after a decimal point; otherwise "100" with no decimals would end
    // up as "1".
    if (t.contains(u'.')) {
        while (t.endsWith(u'0'))
            t.chop(1);
        if (t.endsWith(u'.'))
            t.chop(1);
    }
    // A small negative such as -0.001 with two decimals gives "-0.00", which the trimming leaves
    // as "-0".
    return t == QLatin1String("-0") ? QStringLiteral("0") : t;
}

// Writes one UBL document from top to bottom into a byte array. The constructor opens the root,
// each Abrir needs its Cerrar, and Fin ends the document. Elements appear in the order of the
// calls, and the UBL schemas prescribe that order, so moving a call changes the validity of the
// result.
class TEscritorUBL {
public:
    // The writer keeps the address of Destino and fills it as it goes, so the array must outlive
    // this object. Raiz gives both the element's name and the end of its namespace, as in
    // "Quotation" and "Quotation-2".
    TEscritorUBL(const QString& Raiz, QByteArray& Destino) : w(&Destino)
    {
        w.setAutoFormatting(true);
        w.setAutoFormattingIndent(1);
        w.writeStartDocument();
        w.writeStartElement(
            QStringLiteral("urn:oasis:names:specification:ubl:schema:xsd:") + Raiz + QStringLiteral("-2"), Raiz);
        // The namespaces are declared right after the root's start, so that they belong to the
        // root and the prefixes serve the whole document.
        w.writeDefaultNamespace(QStringLiteral("urn:oasis:names:specification:ubl:schema:xsd:") + Raiz
                                + QStringLiteral("-2"));
        w.writeNamespace(kCac, QStringLiteral("cac"));
        w.writeNamespace(kCbc, QStringLiteral("cbc"));
        Basico(QStringLiteral("UBLVersionID"), QStringLiteral("2.1"));
    }
    // To be called once, with all groups closed: the first call ends whichever element is
    // innermost, expected to be the root.
    void Fin()
    {
        w.writeEndElement();
        w.writeEndDocument();
    }
    void Abrir(const QString& Nombre) { w.writeStartElement(kCac, Nombre); }
    // Ends the innermost open element without checking its name, so a missing or extra call shifts
    // the nesting of all that follows.
    void Cerrar() { w.writeEndElement(); }
    // A basic element; nothing when the value is empty.
    void Basico(const QString& Nombre, const QString& Valor, const QList<QPair<QString, QString>>& Atributos = {})
    {
        // The trimmed text is used for the test alone; the value is written as it came. The
        // attributes go with the element, so they vanish with an empty value.
        if (Valor.trimmed().isEmpty())
            return;
        w.writeStartElement(kCbc, Nombre);
        for (const auto& [n, v] : Atributos)
            w.writeAttribute(n, v);
        w.writeCharacters(Valor);
        w.writeEndElement();
    }
    // A zero is written as "0" and not left out, so callers that want no element must test first.
    // The currency is the one Moneda holds at the moment of the call.
    void Importe(const QString& Nombre, double Valor)
    {
        Basico(Nombre, DecimalUBL(Valor, 2), {{QStringLiteral("currencyID"), Moneda}});
    }
    void Fecha(const QString& Nombre, const QDate& Valor)
    {
        // An invalid date leaves the element out, which lets callers pass the result of FechaUBL
        // directly when the date is optional.
        if (Valor.isValid())
            Basico(Nombre, Valor.toString(Qt::ISODate));
    }
    // A postal address (StreetName, CityName, PostalZone, CountrySubentity, Country/Name).
    void Direccion(const QString& Elemento, const QString& Calle, const QString& Poblacion, const QString& CodigoPostal,
                   const QString& Provincia, const QString& Pais)
    {
        // Without this test an address with no data would leave an empty group. One non-blank
        // field is enough to write it.
        if ((Calle + Poblacion + CodigoPostal + Provincia + Pais).trimmed().isEmpty())
            return;
        Abrir(Elemento);
        Basico(QStringLiteral("StreetName"), Calle);
        Basico(QStringLiteral("CityName"), Poblacion);
        Basico(QStringLiteral("PostalZone"), CodigoPostal);
        Basico(QStringLiteral("CountrySubentity"), Provincia);
        // Country is a group, and Basico would skip only the name inside it, so the test has to
        // come before opening it.
        if (!Pais.trimmed().isEmpty()) {
            Abrir(QStringLiteral("Country"));
            Basico(QStringLiteral("Name"), Pais);
            Cerrar();
        }
        Cerrar();
    }
    // A party identified by its tax id.
    void Parte(const QString& CIF, const QString& Nombre, const QString& Calle, const QString& Poblacion,
               const QString& CodigoPostal, const QString& Provincia, const QString& Pais, const QString& Contacto)
    {
        // Party is written even when all the values are blank; the groups inside it are tested one
        // by one.
        Abrir(QStringLiteral("Party"));
        if (!CIF.trimmed().isEmpty()) {
            Abrir(QStringLiteral("PartyIdentification"));
            Basico(QStringLiteral("ID"), CIF, {{QStringLiteral("schemeID"), QStringLiteral("NIF")}});
            Cerrar();
        }
        if (!Nombre.trimmed().isEmpty()) {
            Abrir(QStringLiteral("PartyName"));
            Basico(QStringLiteral("Name"), Nombre);
            Cerrar();
        }
        Direccion(QStringLiteral("PostalAddress"), Calle, Poblacion, CodigoPostal, Provincia, Pais);
        // The tax id is used twice: above as the party's identification and here as its number for
        // VAT.
        if (!CIF.trimmed().isEmpty()) {
            Abrir(QStringLiteral("PartyTaxScheme"));
            Basico(QStringLiteral("CompanyID"), CIF);
            Abrir(QStringLiteral("TaxScheme"));
            Basico(QStringLiteral("ID"), QStringLiteral("VAT"));
            Cerrar();
            Cerrar();
        }
        if (!Contacto.trimmed().isEmpty()) {
            Abrir(QStringLiteral("Contact"));
            Basico(QStringLiteral("Name"), Contacto);
            Cerrar();
        }
        Cerrar();
    }
    // The firm's own data as gathered by EmpresaUBL. The country goes empty because that function
    // does not read one.
    void Empresa(const TDatosDocumentoUBL& D)
    {
        Parte(D.Valor(QStringLiteral("PARAGENE_CIF")), D.Valor(QStringLiteral("PARAGENE_RazonSocial")),
              D.Valor(QStringLiteral("PARAGENE_Direccion")), D.Valor(QStringLiteral("PARAGENE_Poblacion")),
              D.Valor(QStringLiteral("PARAGENE_CodigoPostal")), D.Valor(QStringLiteral("PARAGENE_Provincia")),
              QString(), D.Valor(QStringLiteral("PARAGENE_PersonaContacto")));
    }
    // The attached files, each as a base64 embedded document.
    bool Adjuntos(const QList<QPair<QString, QString>>& Lista, QString& Error)
    {
        const QMimeDatabase tipos;
        for (const auto& [clave, ruta] : Lista) {
            QFile f(ruta);
            // A file that can't be read stops the document. What is already in the byte array is
            // unfinished then, so the callers return the error without saving it.
            if (!f.open(QIODevice::ReadOnly)) {
                Error = QStringLiteral("No ha sido posible leer el documento adjunto ") + ruta;
                return false;
            }
            const QByteArray bytes = f.readAll();
            Abrir(QStringLiteral("AdditionalDocumentReference"));
            // The reference is named by its file, and the stored key goes as the type: "12" for
            // the document itself, "12;3" for a key of one of its lines.
            Basico(QStringLiteral("ID"), QFileInfo(ruta).fileName());
            Basico(QStringLiteral("DocumentType"), clave);
            Abrir(QStringLiteral("Attachment"));
            w.writeStartElement(kCbc, QStringLiteral("EmbeddedDocumentBinaryObject"));
            // The type is worked out from both the name and the content, so a file without a
            // telling extension can still get one.
            w.writeAttribute(QStringLiteral("mimeCode"), tipos.mimeTypeForFileNameAndData(ruta, bytes).name());
            w.writeAttribute(QStringLiteral("filename"), QFileInfo(ruta).fileName());
            // Base64 is plain ASCII, so Latin-1 converts it unchanged. It takes four characters
            // for every three bytes, and the whole file is held in memory.
            w.writeCharacters(QString::fromLatin1(bytes.toBase64()));
            w.writeEndElement();
            Cerrar();
            Cerrar();
        }
        return true;
    }
    // Prefijo is the table whose address is the delivery point: DIRCCION for an offer, DIRRECEP
    // for a request. The carrier's names are the same in both.
    void Transporte(const TDatosDocumentoUBL& D, const QString& Prefijo)
    {
        const auto v = [&](const char* n) { return D.Valor(Prefijo + QLatin1String(n)); };
        // The five fields are joined to learn whether any of them has text.
        const bool entrega = !(v("_Direccion") + v("_Poblacion") + v("_CodigoPostal") + v("_Provincia") + v("_Pais"))
                                  .trimmed()
                                  .isEmpty();
        const bool transportista = !D.Valor(QStringLiteral("TRANSPRT_Nombre")).trimmed().isEmpty();
        if (!entrega && !transportista)
            return;
        Abrir(QStringLiteral("Delivery"));
        // With a carrier but no address this call writes nothing, so Delivery then holds just the
        // carrier.
        Direccion(QStringLiteral("DeliveryAddress"), v("_Direccion"), v("_Poblacion"), v("_CodigoPostal"),
                  v("_Provincia"), v("_Pais"));
        if (transportista) {
            Abrir(QStringLiteral("CarrierParty"));
            Abrir(QStringLiteral("PartyName"));
            Basico(QStringLiteral("Name"), D.Valor(QStringLiteral("TRANSPRT_Nombre")));
            Cerrar();
            Direccion(QStringLiteral("PostalAddress"), D.Valor(QStringLiteral("TRANSPRT_Direccion")),
                      D.Valor(QStringLiteral("TRANSPRT_Poblacion")), D.Valor(QStringLiteral("TRANSPRT_CodigoPostal")),
                      D.Valor(QStringLiteral("TRANSPRT_Provincia")), D.Valor(QStringLiteral("TRANSPRT_Pais")));
            Cerrar();
        }
        Cerrar();
    }
    // A discount (false) or charge (true) with its percentage, amount and
    // base; TaxTotal: VAT and surcharge of a charge.
    void DescuentoCargo(bool Cargo, const QString& Motivo, double Porcentaje, double Valor, double Base,
                        int Secuencia = 0)
    {
        // The direction is given by ChargeIndicator and not by a sign, so Valor is expected to be
        // positive for a discount too.
        Abrir(QStringLiteral("AllowanceCharge"));
        Basico(QStringLiteral("ChargeIndicator"), Cargo ? QStringLiteral("true") : QStringLiteral("false"));
        Basico(QStringLiteral("AllowanceChargeReason"), Motivo);
        // UBL wants a factor and not a percentage: 5 is written as 0.05. A zero percentage,
        // sequence or base leaves its element out, while the amount is always written.
        if (Porcentaje != 0)
            Basico(QStringLiteral("MultiplierFactorNumeric"), DecimalUBL(Porcentaje / 100, 6));
        if (Secuencia > 0)
            Basico(QStringLiteral("SequenceNumeric"), QString::number(Secuencia));
        Importe(QStringLiteral("Amount"), Valor);
        if (Base != 0)
            Importe(QStringLiteral("BaseAmount"), Base);
        Cerrar();
    }
    // Total is expected to be the sum of IVA and Rgo; it is written as given and not recalculated.
    void Impuestos(double Total, double Base, double PorcentajeIVA, double IVA, double PorcentajeRgo, double Rgo)
    {
        Abrir(QStringLiteral("TaxTotal"));
        Importe(QStringLiteral("TaxAmount"), Total);
        Subtotal(Base, IVA, PorcentajeIVA, QStringLiteral("VAT"));
        // The surcharge gets its own subtotal on the same base, and only when it has an amount or
        // a rate.
        if (Rgo != 0 || PorcentajeRgo != 0)
            Subtotal(Base, Rgo, PorcentajeRgo, QStringLiteral("RE"));
        Cerrar();
    }
    // One tax on one base. Esquema, "VAT" or "RE", tells which, and the rate is written both in
    // the subtotal and in its category.
    void Subtotal(double Base, double Cuota, double Porcentaje, const QString& Esquema)
    {
        Abrir(QStringLiteral("TaxSubtotal"));
        Importe(QStringLiteral("TaxableAmount"), Base);
        Importe(QStringLiteral("TaxAmount"), Cuota);
        Basico(QStringLiteral("Percent"), DecimalUBL(Porcentaje, 6));
        Abrir(QStringLiteral("TaxCategory"));
        Basico(QStringLiteral("Percent"), DecimalUBL(Porcentaje, 6));
        Abrir(QStringLiteral("TaxScheme"));
        Basico(QStringLiteral("ID"), Esquema);
        Cerrar();
        Cerrar();
        Cerrar();
    }

    QXmlStreamWriter w;
    // The currency of all amounts unless the caller changes it, which must happen before the first
    // amount is written. The request for quotation writes no amounts and leaves it alone.
    QString Moneda = QStringLiteral("EUR");
};

// An empty result means saved. QSaveFile writes to a temporary file and replaces the target on
// commit, so after a failure an earlier document at that path is still whole.
QString GuardarUBL(const QString& Ruta, const QByteArray& Bytes)
{
    QSaveFile f(Ruta);
    // The order counts: commit is reached only if all bytes were written, and leaving without it
    // discards the temporary file.
    if (!f.open(QIODevice::WriteOnly) || f.write(Bytes) != Bytes.size() || !f.commit())
        return QStringLiteral("Error: No ha sido posible grabar el documento ") + Ruta + QStringLiteral(": ")
               + f.errorString();
    return QString();
}

} // namespace

// Turns the gathered pairs into a Quotation in memory and saves it at the end. The result is empty
// on success and otherwise a text beginning with "Error:". Nothing is written to Ruta if the offer
// has no lines or an attachment can't be read.
QString EscribirOfertaUBL(const QString& Ruta, const TDatosDocumentoUBL& D)
{
    if (D.Lineas.isEmpty())
        return QStringLiteral("Error: La oferta ") + D.Valor(QStringLiteral("NumeroOferta"))
               + QStringLiteral(" no tiene líneas.");
    QByteArray bytes;
    TEscritorUBL e(QStringLiteral("Quotation"), bytes);
    // Set before any amount, because Importe takes the currency at the time of each call. An offer
    // without one stays in EUR.
    const QString moneda = D.Valor(QStringLiteral("MONEDA_Abreviatura")).trimmed();
    if (!moneda.isEmpty())
        e.Moneda = moneda;
    e.Basico(QStringLiteral("ID"), D.Valor(QStringLiteral("NumeroOferta")));
    // An offer whose date is missing or unreadable is dated today, so IssueDate is always present.
    e.Fecha(QStringLiteral("IssueDate"), FechaUBL(D.Valor(QStringLiteral("Fecha"))).isValid()
                                             ? FechaUBL(D.Valor(QStringLiteral("Fecha")))
                                             : QDate::currentDate());
    e.Basico(QStringLiteral("Note"), D.Valor(QStringLiteral("Observaciones")));
    e.Basico(QStringLiteral("PricingCurrencyCode"), e.Moneda);
    e.Basico(QStringLiteral("LineCountNumeric"), D.Valor(QStringLiteral("CantidadLineas")));
    const QDate validez = FechaUBL(D.Valor(QStringLiteral("FechaValidez")));
    // Tested before opening, so that an offer without a validity date does not get an empty
    // period.
    if (validez.isValid()) {
        e.Abrir(QStringLiteral("ValidityPeriod"));
        e.Fecha(QStringLiteral("EndDate"), validez);
        e.Cerrar();
    }
    QString error;
    // The attachments are read from disk here, which is why the extracted files must still exist
    // while the document is written.
    if (!e.Adjuntos(D.Adjuntos, error))
        return QStringLiteral("Error: ") + error;
    // The firm sells; the customer buys.
    e.Abrir(QStringLiteral("SellerSupplierParty"));
    // The number under which the customer knows the firm; the buyer's group below has the reverse,
    // the firm's code for the customer.
    e.Basico(QStringLiteral("CustomerAssignedAccountID"), D.Valor(QStringLiteral("CLIENTE_CodigoProveedor")));
    e.Empresa(D);
    e.Cerrar();
    e.Abrir(QStringLiteral("BuyerCustomerParty"));
    e.Basico(QStringLiteral("SupplierAssignedAccountID"), D.Valor(QStringLiteral("CodigoCliente")));
    // The legal name is preferred, and the ordinary name serves when it is empty.
    e.Parte(D.Valor(QStringLiteral("CLIENTE_CIF")),
            D.Valor(QStringLiteral("RazonSocial")).isEmpty() ? D.Valor(QStringLiteral("Nombre"))
                                                             : D.Valor(QStringLiteral("RazonSocial")),
            D.Valor(QStringLiteral("Direccion")), D.Valor(QStringLiteral("Poblacion")),
            D.Valor(QStringLiteral("CodigoPostal")), D.Valor(QStringLiteral("Provincia")),
            D.Valor(QStringLiteral("Pais")), D.Valor(QStringLiteral("PersonaContacto")));
    e.Cerrar();
    e.Transporte(D, QStringLiteral("DIRCCION"));
    // The description decides whether the group is written; a payment code without one is left
    // out.
    if (!D.Valor(QStringLiteral("FPAGO_Descripcion")).trimmed().isEmpty()) {
        e.Abrir(QStringLiteral("PaymentMeans"));
        e.Basico(QStringLiteral("ID"), D.Valor(QStringLiteral("CodigoFPago")));
        // The code is fixed and the same for all payment forms; the actual one travels as text in
        // the name attribute.
        e.Basico(QStringLiteral("PaymentMeansCode"), QStringLiteral("1"),
                 {{QStringLiteral("name"), D.Valor(QStringLiteral("FPAGO_Descripcion"))}});
        e.Cerrar();
    }
    // Reads a header pair as a number, with 0 for a missing or unreadable one, which the loops
    // below take as "nothing to write".
    const auto n = [&](const char* Nombre) { return NumeroUBL(D.Valor(QLatin1String(Nombre))); };
    // Header discounts and charges, then freight and packing with their taxes.
    double descuentos = 0, cargos = 0;
    // Each row gives the names of the amount and of its percentage, the reason to print and
    // whether it is a charge.
    const struct {
        const char* Importe;
        const char* Porcentaje;
        const char* Motivo;
        bool Cargo;
    } cabecera[] = {{"ImporteDtoComercial", "DtoComercial", "Descuento comercial", false},
                    {"ImporteDtoEspecial", "DtoEspecial", "Descuento especial", false},
                    {"ImporteDtoPPago", "DtoPPago", "Descuento por pronto pago", false},
                    {"ImporteRgoFinanciacion", "RgoFinanciacion", "Recargo financiero", true}};
    for (const auto& x : cabecera) {
        // The sign is dropped because the direction comes from Cargo, so a discount stored as -15
        // or as 15 is written as 15.
        const double importe = std::fabs(n(x.Importe));
        if (importe == 0)
            continue;
        // The base is passed as 0, which leaves BaseAmount out. The amount is also added to the
        // total of its direction for QuotedMonetaryTotal.
        e.DescuentoCargo(x.Cargo, QLatin1String(x.Motivo), n(x.Porcentaje), importe, 0);
        (x.Cargo ? cargos : descuentos) += importe;
    }
    // The names are those of the pairs that DatosOfertaUBL appended; a name changed in one place
    // must be changed in the other, or the tax would silently read as 0.
    const struct {
        const char* Importe;
        const char* IVA;
        const char* Rgo;
        const char* IVARgo;
        const char* Motivo;
    } portes[] = {
        {"ImportePortes", "ImporteIVAPortes_Portes", "ImporteRgoPortes_Portes", "ImporteIVARgoPortes_Portes", "Portes"},
        {"ImporteEmbalaje", "ImporteIVAPortes_Embalajes", "ImporteRgoPortes_Embalajes", "ImporteIVARgoPortes_Embalajes",
         "Embalajes"}};
    for (const auto& x : portes) {
        const double importe = n(x.Importe);
        if (importe == 0)
            continue;
        // Written element by element because DescuentoCargo closes its group, while here the tax
        // category and the tax total have to go inside it.
        e.Abrir(QStringLiteral("AllowanceCharge"));
        e.Basico(QStringLiteral("ChargeIndicator"), QStringLiteral("true"));
        e.Basico(QStringLiteral("AllowanceChargeReason"), QLatin1String(x.Motivo));
        e.Importe(QStringLiteral("Amount"), importe);
        e.Abrir(QStringLiteral("TaxCategory"));
        e.Basico(QStringLiteral("Percent"), DecimalUBL(n("PorcentajeIVAPortes"), 6));
        e.Abrir(QStringLiteral("TaxScheme"));
        e.Basico(QStringLiteral("ID"), QStringLiteral("VAT"));
        e.Cerrar();
        e.Cerrar();
        // Freight of 100 at 21 % and 5.2 % gives a TaxTotal of 26.2 with the subtotals 21 for VAT
        // and 5.2 for the surcharge, both on the base 100.
        e.Impuestos(n(x.IVARgo), importe, n("PorcentajeIVAPortes"), n(x.IVA), n("PorcentajeRgoPortes"), n(x.Rgo));
        e.Cerrar();
    }
    // The document's tax total carries the sum alone, without a breakdown by rate.
    e.Abrir(QStringLiteral("TaxTotal"));
    e.Importe(QStringLiteral("TaxAmount"), n("Impuestos"));
    e.Cerrar();
    e.Abrir(QStringLiteral("QuotedMonetaryTotal"));
    e.Importe(QStringLiteral("LineExtensionAmount"), n("SubTotal"));
    e.Importe(QStringLiteral("TaxExclusiveAmount"), n("BaseImponible"));
    e.Importe(QStringLiteral("TaxInclusiveAmount"), n("TotalOferta"));
    // The two sums come from the loop over the header discounts and charges, and each is left out
    // when nothing was added to it.
    if (descuentos != 0)
        e.Importe(QStringLiteral("AllowanceTotalAmount"), descuentos);
    if (cargos != 0)
        e.Importe(QStringLiteral("ChargeTotalAmount"), cargos);
    e.Importe(QStringLiteral("PayableAmount"), n("TotalOferta"));
    e.Cerrar();

    // Exactly "SI" turns the cascade on; the setting was trimmed when it was gathered.
    const bool cascada = D.DtosCascadaVenta == QLatin1String("SI");
    for (const TParesUBL& l : D.Lineas) {
        // Shorthands for a value of this line as text and as a number.
        const auto v = [&](const char* Nombre) { return ValorParUBL(l, QLatin1String(Nombre)); };
        const auto nl = [&](const char* Nombre) { return NumeroUBL(v(Nombre)); };
        e.Abrir(QStringLiteral("QuotationLine"));
        // The line's number is written twice, for the quotation line and for the item inside it.
        e.Basico(QStringLiteral("ID"), v("Linea"));
        e.Abrir(QStringLiteral("LineItem"));
        e.Basico(QStringLiteral("ID"), v("Linea"));
        e.Basico(QStringLiteral("Quantity"), DecimalUBL(nl("Cantidad"), 6));
        e.Importe(QStringLiteral("LineExtensionAmount"), nl("Importe"));
        // The line's discounts, in cascade or each on the gross amount.
        const double bruto = nl("Cantidad") * nl("Precio");
        // What is left after the discounts so far; it starts at the gross amount and serves as the
        // base in cascade.
        double base = bruto;
        int secuencia = 0;
        for (const char* dto : {"Dto1", "Dto2", "Dto3"}) {
            // Counted before the zero test, so that Dto3 keeps sequence 3 when Dto2 is 0.
            ++secuencia;
            const double p = nl(dto);
            if (p == 0)
                continue;
            // With a gross amount of 200 and discounts of 10 and 5, the cascade gives 20 on 200
            // and then 9 on 180. Without it the amounts are 20 and 10, both on 200.
            const double sobre = cascada ? base : bruto;
            const double importe = sobre * p / 100;
            e.DescuentoCargo(false, QStringLiteral("Descuento ") + QString::number(secuencia), p, importe, sobre,
                             secuencia);
            base -= importe;
        }
        e.Abrir(QStringLiteral("Price"));
        // The price before discounts, as they are listed separately above.
        e.Importe(QStringLiteral("PriceAmount"), nl("Precio"));
        e.Cerrar();
        e.Abrir(QStringLiteral("Item"));
        // Description takes the extended text and Name the short one, both as
        // ReelaborarLineaOferta left them.
        e.Basico(QStringLiteral("Description"), v("DescripcionAmpliada"));
        e.Basico(QStringLiteral("Name"), v("Descripcion"));
        // The firm sells here, so the customer's code for the article is the buyer's and the
        // firm's own code is the seller's.
        if (!v("CLIEARTI_CodigoAlternativo").isEmpty()) {
            e.Abrir(QStringLiteral("BuyersItemIdentification"));
            e.Basico(QStringLiteral("ID"), v("CLIEARTI_CodigoAlternativo"));
            e.Cerrar();
        }
        if (!v("CodigoArticulo").isEmpty()) {
            e.Abrir(QStringLiteral("SellersItemIdentification"));
            e.Basico(QStringLiteral("ID"), v("CodigoArticulo"));
            e.Cerrar();
        }
        e.Abrir(QStringLiteral("ClassifiedTaxCategory"));
        e.Basico(QStringLiteral("Percent"), DecimalUBL(nl("PorcentajeIVA"), 6));
        e.Abrir(QStringLiteral("TaxScheme"));
        e.Basico(QStringLiteral("ID"), QStringLiteral("VAT"));
        e.Cerrar();
        e.Cerrar();
        e.Cerrar(); // Item
        e.Cerrar(); // LineItem
        e.Cerrar(); // QuotationLine
    }
    // The root has to be closed before the bytes are saved, or the file would end in the middle of
    // the document.
    e.Fin();
    return GuardarUBL(Ruta, bytes);
}

// Follows the steps of EscribirOfertaUBL with the roles exchanged: the supplier is the seller and
// the firm the buyer. It writes no prices, taxes or totals, and reports errors in the same way.
QString EscribirSolicitudOfertaUBL(const QString& Ruta, const TDatosDocumentoUBL& D)
{
    if (D.Lineas.isEmpty())
        return QStringLiteral("Error: La solicitud de oferta ") + D.Valor(QStringLiteral("NumeroSolicitud"))
               + QStringLiteral(" no tiene líneas.");
    QByteArray bytes;
    TEscritorUBL e(QStringLiteral("RequestForQuotation"), bytes);
    e.Basico(QStringLiteral("ID"), D.Valor(QStringLiteral("NumeroSolicitud")));
    const QDate fecha = FechaUBL(D.Valor(QStringLiteral("Fecha")));
    e.Fecha(QStringLiteral("IssueDate"), fecha.isValid() ? fecha : QDate::currentDate());
    QTime hora;
    // An unreadable or missing time is replaced by the present one, so IssueTime is always
    // written.
    if (!fw::LeerHoraRegional(D.Valor(QStringLiteral("Hora")), hora) || !hora.isValid())
        hora = QTime::currentTime();
    e.Basico(QStringLiteral("IssueTime"), hora.toString(QStringLiteral("HH:mm:ss")));
    // The deadline is optional: without a valid date Fecha writes nothing.
    e.Fecha(QStringLiteral("SubmissionDueDate"), FechaUBL(D.Valor(QStringLiteral("FechaLimite"))));
    e.Basico(QStringLiteral("Note"), D.Valor(QStringLiteral("Observaciones")));
    e.Basico(QStringLiteral("LineCountNumeric"), D.Valor(QStringLiteral("CantidadLineas")));
    QString error;
    // As in the offer, the error leaves before anything is saved.
    if (!e.Adjuntos(D.Adjuntos, error))
        return QStringLiteral("Error: ") + error;
    // The supplier is asked; the firm buys.
    e.Abrir(QStringLiteral("SellerSupplierParty"));
    e.Basico(QStringLiteral("CustomerAssignedAccountID"), D.Valor(QStringLiteral("CodigoProveedor")));
    // The last argument is the contact, left empty so that no Contact group is written for the
    // supplier.
    e.Parte(D.Valor(QStringLiteral("PROVEEDR_CIF")),
            D.Valor(QStringLiteral("RazonSocial")).isEmpty() ? D.Valor(QStringLiteral("Nombre"))
                                                             : D.Valor(QStringLiteral("RazonSocial")),
            D.Valor(QStringLiteral("Direccion")), D.Valor(QStringLiteral("Poblacion")),
            D.Valor(QStringLiteral("CodigoPostal")), D.Valor(QStringLiteral("Provincia")),
            D.Valor(QStringLiteral("Pais")), QString());
    e.Cerrar();
    e.Abrir(QStringLiteral("BuyerCustomerParty"));
    e.Empresa(D);
    e.Cerrar();
    e.Transporte(D, QStringLiteral("DIRRECEP"));
    for (const TParesUBL& l : D.Lineas) {
        const auto v = [&](const char* Nombre) { return ValorParUBL(l, QLatin1String(Nombre)); };
        e.Abrir(QStringLiteral("RequestForQuotationLine"));
        e.Basico(QStringLiteral("ID"), v("Linea"));
        e.Basico(QStringLiteral("Note"), v("Observaciones"));
        e.Abrir(QStringLiteral("LineItem"));
        e.Basico(QStringLiteral("ID"), v("Linea"));
        const QString unidad = v("UnidadMedida").trimmed();
        // The unit goes as an attribute only when the line has one, since Basico would write an
        // empty unitCode as it stands.
        e.Basico(QStringLiteral("Quantity"), DecimalUBL(NumeroUBL(v("Cantidad")), 6),
                 unidad.isEmpty() ? QList<QPair<QString, QString>>()
                                  : QList<QPair<QString, QString>>{{QStringLiteral("unitCode"), unidad}});
        // The groups around the date are opened only for a valid one, so a line without it gets no
        // empty Delivery.
        const QDate entrega = FechaUBL(v("FechaEntrega"));
        if (entrega.isValid()) {
            e.Abrir(QStringLiteral("Delivery"));
            e.Abrir(QStringLiteral("RequestedDeliveryPeriod"));
            e.Fecha(QStringLiteral("EndDate"), entrega);
            e.Cerrar();
            e.Cerrar();
        }
        e.Abrir(QStringLiteral("Item"));
        e.Basico(QStringLiteral("Description"), v("DescripcionAmpliada"));
        e.Basico(QStringLiteral("Name"), v("Descripcion"));
        // The reverse of the offer: the firm's own article code identifies the buyer's item, and
        // the supplier's alternative code the seller's.
        if (!v("CodigoArticulo").isEmpty()) {
            e.Abrir(QStringLiteral("BuyersItemIdentification"));
            e.Basico(QStringLiteral("ID"), v("CodigoArticulo"));
            e.Cerrar();
        }
        if (!v("PROVARTI_CodigoAlternativo").isEmpty()) {
            e.Abrir(QStringLiteral("SellersItemIdentification"));
            e.Basico(QStringLiteral("ID"), v("PROVARTI_CodigoAlternativo"));
            e.Cerrar();
        }
        e.Cerrar(); // Item
        e.Cerrar(); // LineItem
        e.Cerrar(); // RequestForQuotationLine
    }
    e.Fin();
    return GuardarUBL(Ruta, bytes);
}

} // namespace GaiaNet

namespace TMDOdette {

namespace {

// The data gathered, the document written, the extracted files deleted
// whatever happened.
template <typename FDatos, typename FEscribir>
void GenerarDocumentoUBL(const QString& Prefijo, int Numero, FDatos Datos, FEscribir Escribir, QString& Resultado)
{
    // Emptied first because a failed gathering returns without setting it. Afterwards Resultado is
    // the document's path, a text beginning with "Error:", or empty when the gathering failed.
    Resultado.clear();
    // Checked before gathering, since the attachments are extracted into this folder and the user
    // should not be asked about them if it isn't there.
    if (GaiaNet::CarpetaGaiaNet().trimmed().isEmpty() || !QDir(GaiaNet::CarpetaGaiaNet()).exists()) {
        Resultado =
            QStringLiteral("Error: No existe la carpeta de documentos de Gaia Net ") + GaiaNet::CarpetaGaiaNet();
        return;
    }
    GaiaNet::TDatosDocumentoUBL d;
    // Nothing has to be deleted on this exit: both gathering functions extract files as their last
    // step and can't fail after it.
    if (!Datos(Numero, d))
        return;
    const QString ruta = GaiaNet::RutaDocumentoGaiaNet(Prefijo, Numero);
    const QString error = Escribir(ruta, d);
    // After the writing, which reads these files to embed them, and before the error is looked at,
    // so they go whether or not the document was saved.
    GaiaNet::BorrarAdjuntosUBL(d.Adjuntos);
    Resultado = error.isEmpty() ? ruta : error;
}

} // namespace

// Pairs the offer's gathering with its writer. Both must belong to the same kind of document, as
// the writer looks values up by the names the gathering gives them.
void GenerarOfertaGaiaNet(int NumeroOferta, QString& Resultado)
{
    GenerarDocumentoUBL(QStringLiteral("Oferta"), NumeroOferta, GaiaNet::DatosOfertaUBL, GaiaNet::EscribirOfertaUBL,
                        Resultado);
}

void GenerarSolicitudOfertaGaiaNet(int NumeroSolicitud, QString& Resultado)
{
    // The prefix, together with the number, determines the path of the document.
    GenerarDocumentoUBL(QStringLiteral("SolcOferta"), NumeroSolicitud, GaiaNet::DatosSolicitudOfertaUBL,
                        GaiaNet::EscribirSolicitudOfertaUBL, Resultado);
}

} // namespace TMDOdette
