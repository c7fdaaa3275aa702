// Chapter 1.1 of the LROE requests (the signed TicketBAI files) and the
// frame every writer shares.
#include "tax/lroe/PeticionesLROE.h"

#include "accounting/TMDContabilidad.h"
#include "data/ConfiguracionPrograma.h"
#include "data/TModuloDatos.h"
#include "helpers/FuncionesGenerales.h"
#include "helpers/Sistema.h"
#include "platform/db/DbConnection.h"
#include "sales/TMDFacturacion.h"
#include "tax/fiscal/TMDCFactura.h"
#include "tax/lroe/PeticionesLROE_Comun.h"

#include <QDir>
#include <QFile>
#include <QSqlField>
#include <QSqlQuery>

namespace peticionesLROE {

// Builds the XML requests that register or cancel signed invoices under chapter 1.1, for models
// 140 and 240. The GenerarLROE functions choose the model, the operation and the statement, and
// ConSG does the work: it splits the key list, opens the frame and writes one entry per key with
// the stored file in Base64. A registration needs the document's row, which Documento reads, while
// a cancellation goes by the key alone. The key map and the document list are filled in the same
// loop as the entries, so they name the documents that stand in the XML.
const QString kEspacioLROE = QStringLiteral("https://www.batuz.eus/fitxategiak/batuz/LROE/esquemas/");

// Gives one key per non-blank line, in the order given. In book mode "2024|15" gives Ejercicio
// 2024 and Numero 15; otherwise the whole line is the number and Ejercicio stays empty. The parts
// are not checked here: Documento finds out whether they are numbers.
QList<TClaveLROE> Claves(const QString& ListaClaves, bool Libro)
{
    QList<TClaveLROE> r;
    for (const QString& linea : ListaClaves.split(u'\n')) {
        const QString t = linea.trimmed();
        if (t.isEmpty())
            continue;
        TClaveLROE c;
        c.Texto = t;
        if (Libro) {
            c.Ejercicio = t.section(u'|', 0, 0).trimmed();
            c.Numero = t.section(u'|', 1, 1).trimmed();
        } else {
            c.Numero = t;
        }
        r.append(c);
    }
    return r;
}

// Turns the template into a statement with bound values, runs it and returns the first row. There
// is no result when a key part is not a whole number, the statement fails or it finds nothing, and
// ConSG then leaves the document out.
std::optional<QSqlRecord> Documento(fw::db::TDbConnection& Conexion, const QString& Plantilla,
                                    const TClaveLROE& Clave, bool Libro)
{
    // The markers become bound values in the order they stand.
    QString sql;
    QVariantList valores;
    const QString m1 = QStringLiteral("$ClaveDato1$"), m2 = QStringLiteral("$ClaveDato2$");
    qsizetype i = 0;
    for (;;) {
        const qsizetype a = Plantilla.indexOf(m1, i), b = Plantilla.indexOf(m2, i);
        if (a < 0 && b < 0)
            break;
        // The nearer of the two markers is taken, so each value lands on its own question mark
        // even when a template repeats a marker or has them in the other order.
        const bool primero = a >= 0 && (b < 0 || a < b);
        const qsizetype p = primero ? a : b;
        sql += Plantilla.mid(i, p - i) + u'?';
        // Outside book mode both markers stand for the invoice number, since such a key has no
        // year.
        const QString valor = primero ? (Libro ? Clave.Ejercicio : Clave.Numero) : Clave.Numero;
        bool ok = false;
        const qlonglong n = valor.toLongLong(&ok);
        if (!ok)
            return std::nullopt;
        valores.append(n);
        i = p + m1.size();
    }
    sql += Plantilla.mid(i);
    fw::db::TDbError error;
    std::unique_ptr<QSqlQuery> q = Conexion.Select(sql, valores, &error);
    if (!q || error.Class != fw::db::TDbErrorClass::None || !q->next())
        return std::nullopt;
    QSqlRecord fila = q->record();
    // The customer's accounting values of its instructions, as the book's
    // rows give the account's.
    const int instrucciones = fila.indexOf(QStringLiteral("InstruccionesCliente"));
    // Only a row with InstruccionesCliente takes this path. In each pair the first name is the
    // column to add and the second the name looked up in the memo.
    if (instrucciones >= 0) {
        const QString memo = fila.value(instrucciones).toString();
        for (const auto& [campo, valor] : {std::pair{"TipoFuncionCuenta", "TipoFuncionContable"},
                                           std::pair{"SituacionInmuebleCuenta", "SituacionInmueble"},
                                           std::pair{"ReferenciaCatastralCuenta", "ReferenciaCatastral"}}) {
            // A column the statement already gives wins over the memo; a second one of the same
            // name could not be reached by name.
            if (fila.indexOf(QLatin1String(campo)) >= 0)
                continue;
            QSqlField f(QLatin1String(campo), QMetaType(QMetaType::QString));
            f.setValue(fw::funciones::GetValorLista(memo, QLatin1String(valor), QString()));
            fila.append(f);
        }
    }
    return fila;
}

// A missing column, a null and a blank all give an empty text, so writers can ask for columns that
// only some statements select.
QString Campo(const QSqlRecord& Fila, const QString& Nombre)
{
    const int i = Fila.indexOf(Nombre);
    return i < 0 || Fila.isNull(i) ? QString() : Fila.value(i).toString().trimmed();
}

// Leaves the root element open for the caller to fill and close; the two closing calls end
// ObligadoTributario and Cabecera. The namespace is written right after the root starts, so that
// it lands on the root and covers the elements inside.
void AbrirPeticion(QXmlStreamWriter& W, const QString& Raiz, const QString& Esquema, const QString& Modelo,
                   const QString& Subcapitulo, const QString& Operacion, int Ejercicio)
{
    W.writeStartElement(Raiz);
    W.writeDefaultNamespace(kEspacioLROE + Esquema + QStringLiteral(".xsd"));
    W.writeStartElement(QStringLiteral("Cabecera"));
    W.writeTextElement(QStringLiteral("Modelo"), Modelo);
    W.writeTextElement(QStringLiteral("Capitulo"), QStringLiteral("1"));
    W.writeTextElement(QStringLiteral("Subcapitulo"), Subcapitulo);
    W.writeTextElement(QStringLiteral("Operacion"), Operacion);
    W.writeTextElement(QStringLiteral("Version"), QStringLiteral("1.0"));
    W.writeTextElement(QStringLiteral("Ejercicio"), QString::number(Ejercicio));
    W.writeStartElement(QStringLiteral("ObligadoTributario"));
    W.writeTextElement(QStringLiteral("NIF"), TMDFacturacion::ParametroGeneral("CIF"));
    W.writeTextElement(QStringLiteral("ApellidosNombreRazonSocial"), TMDFacturacion::ParametroGeneral("RazonSocial"));
    W.writeEndElement();
    W.writeEndElement();
}

// Has the stored file written to a temporary one, returns its bytes as Base64 and deletes it. The
// new GUID in the name keeps calls for the same document from sharing a file. The result is empty
// without the data module or when no file is obtained.
QString TicketBAIAlmacenado(const TClaveLROE& Clave, bool Libro, const QString& IdObjeto)
{
    if (!ModuloDatos)
        return QString();
    QString guid;
    NuevoGUID(guid);
    const QString nombre = guid + u'_' + (Libro ? Clave.Ejercicio + u'_' + Clave.Numero : Clave.Numero)
                           + QStringLiteral(".xml");
    const QString ruta = QDir(ConfiguracionPrograma().DirectorioTemporal()).filePath(nombre);
    // The stored file is looked up by year and number, such as "2024|15", for the book and by the
    // number alone for an invoice.
    const QString archivo =
        ModuloDatos->GetArchivoEnBLOBTAB(Libro ? QStringLiteral("EMITIDA") : QStringLiteral("FACTURA"),
                                         Libro ? Clave.Ejercicio + u'|' + Clave.Numero : Clave.Numero, IdObjeto, ruta);
    if (archivo.isEmpty())
        return QString();
    QFile f(archivo);
    QByteArray bytes;
    if (f.open(QIODevice::ReadOnly)) {
        bytes = f.readAll();
        f.close();
    }
    QFile::remove(archivo);
    return QString::fromLatin1(bytes.toBase64());
}

// Gives the distinct epigraphs of the articles on an invoice's lines. For a book document no lines
// are read, and the company's epigraph stands alone.
QStringList Epigrafes(fw::db::TDbConnection& Conexion, const TClaveLROE& Clave, bool Libro)
{
    const QString defecto = TMDFacturacion::ParametroGeneral("CodigoEpigrafe");
    QStringList r;
    if (!Libro) {
        std::unique_ptr<QSqlQuery> q =
            Conexion.Select(QStringLiteral("SELECT A.CodigoEpigrafe AS Epigrafe FROM LALBARAN L "
                                           "JOIN ARTICULO A ON L.CodigoArticulo = A.Codigo "
                                           "WHERE L.NumeroFactura = ? GROUP BY A.CodigoEpigrafe "
                                           "ORDER BY A.CodigoEpigrafe"),
                            {Clave.Numero.toLongLong()});
        while (q && q->next()) {
            const QString e = q->value(0).toString().trimmed();
            r.append(e.isEmpty() ? defecto : e);
        }
    }
    // The income needs one epigraph at least: the company's.
    if (r.isEmpty())
        r.append(defecto);
    // The statement already groups the epigraphs, but the company's can come in twice: if it is A,
    // an article without an epigraph and one with A give A, A.
    r.removeDuplicates();
    return r;
}

// A column name cannot be a bound value, so Columna goes into the statement as text and has to be
// a fixed name from the code. No row gives an empty text.
QString ParametroContable(fw::db::TDbConnection& Conexion, const char* Columna)
{
    return Conexion
        .Scalar(QStringLiteral("SELECT %1 FROM PARACONT ORDER BY IdRegistro LIMIT 1").arg(QLatin1String(Columna)))
        .toString()
        .trimmed();
}

// Writes the property block only for a rental whose situation is filled in. The book statements
// below select an empty situation, so their rows get no block.
void Inmuebles(QXmlStreamWriter& W, const QSqlRecord& Fila)
{
    const QString situacion = Campo(Fila, QStringLiteral("SituacionInmuebleCuenta"));
    if (Campo(Fila, QStringLiteral("TipoFuncionCuenta")) != QLatin1String("Arrendamiento") || situacion.isEmpty())
        return;
    W.writeStartElement(QStringLiteral("OtraInformacionTrascendenciaTributaria"));
    W.writeStartElement(QStringLiteral("Inmuebles"));
    W.writeStartElement(QStringLiteral("DetalleInmueble"));
    W.writeTextElement(QStringLiteral("SituacionInmueble"), situacion);
    const QString referencia = Campo(Fila, QStringLiteral("ReferenciaCatastralCuenta"));
    if (!referencia.isEmpty())
        W.writeTextElement(QStringLiteral("ReferenciaCatastral"), referencia);
    W.writeEndElement();
    W.writeEndElement();
    W.writeEndElement();
}

// Gives the statement for one book row of model 240. A hook receives the key's two numbers and can
// build its statement around them, while the built-in statements carry markers for Documento to
// fill. A redefined routine without a hook gives an empty statement.
QString SentenciaLibro240(bool ConSG, const TClaveLROE& Clave)
{
    const QString nombre =
        ConSG ? QStringLiteral("GetSentenciaSQLContable_CSG_240") : QStringLiteral("GetSentenciaSQLContable_SSG_240");
    const auto& gancho = ConSG ? TMDCFacturaExt::Hooks().GetSentenciaSQLContable_CSG_240
                               : TMDCFacturaExt::Hooks().GetSentenciaSQLContable_SSG_240;
    if (TMDCFactura::EstaRedefinida(nombre))
        return gancho ? gancho(Clave.Ejercicio.toInt(), Clave.Numero.toInt()) : QString();
    return ConSG ? TMDCFactura::GetSentenciaSQLContable_CSG_240() : TMDCFactura::GetSentenciaSQLContable_SSG_240();
}

enum class TModeloConSG { M140, M240 };

// Serves both models and both operations. The outputs are emptied first, so nothing from an
// earlier call remains. When no document is written the XML still holds the frame, and an empty
// MapaClaves shows that it has no entries.
void ConSG(TModeloConSG Modelo, bool Anulacion, const QString& Plantilla, int Ejercicio, const QString& ListaClaves,
           bool Libro, QString& MapaClaves, QString& ListaDocumentos, QString& XML)
{
    MapaClaves.clear();
    ListaDocumentos.clear();
    XML.clear();
    fw::db::TDbConnection* c = TMDFacturacion::Conexion();
    const bool m140 = Modelo == TModeloConSG::M140;
    const QString raiz =
        m140 ? (Anulacion ? QStringLiteral("LROEPF140IngresosConFacturaConSGAnulacionPeticion")
                          : QStringLiteral("LROEPF140IngresosConFacturaConSGAltaPeticion"))
             : (Anulacion ? QStringLiteral("LROEPJ240FacturasEmitidasConSGAnulacionPeticion")
                          : QStringLiteral("LROEPJ240FacturasEmitidasConSGAltaPeticion"));
    const QString esquema =
        m140 ? (Anulacion ? QStringLiteral("LROE_PF_140_1_1_Ingresos_ConfacturaConSG_AnulacionPeticion_V1_0_0")
                          : QStringLiteral("LROE_PF_140_1_1_Ingresos_ConfacturaConSG_AltaPeticion_V1_0_2"))
             : (Anulacion ? QStringLiteral("LROE_PJ_240_1_1_FacturasEmitidas_ConSG_AnulacionPeticion_V1_0_0")
                          : QStringLiteral("LROE_PJ_240_1_1_FacturasEmitidas_ConSG_AltaPeticion_V1_0_2"));
    QString texto;
    QXmlStreamWriter w(&texto);
    AbrirPeticion(w, raiz, esquema, m140 ? QStringLiteral("140") : QStringLiteral("240"), QStringLiteral("1.1"),
                  Anulacion ? QStringLiteral("AN0") : QStringLiteral("A00"), Ejercicio);
    bool abierta = false;
    QString regimen;
    // The regime is the same for the whole request, so it is read once, and only for the kind of
    // request that uses it.
    if (c && m140 && !Anulacion)
        regimen = ParametroContable(*c, "RegimenIva");
    for (const TClaveLROE& clave : Claves(ListaClaves, Libro)) {
        std::optional<QSqlRecord> fila;
        if (!Anulacion) {
            const QString plantilla = Libro && !m140 ? SentenciaLibro240(true, clave) : Plantilla;
            // An unreadable document is skipped before anything is written for it, so it leaves no
            // open element and no entry in the map. Past this point a registration has both a
            // connection and a row, and the code below dereferences them without checking again.
            if (!c || !(fila = Documento(*c, plantilla, clave, Libro)))
                continue;
        }
        // The wrapper opens with the first document that passes, so a request without documents
        // has no empty wrapper.
        if (!abierta) {
            w.writeStartElement(m140 ? QStringLiteral("Ingresos") : QStringLiteral("FacturasEmitidas"));
            abierta = true;
        }
        w.writeStartElement(m140 ? QStringLiteral("Ingreso") : QStringLiteral("FacturaEmitida"));
        w.writeTextElement(Anulacion ? QStringLiteral("AnulacionTicketBai") : QStringLiteral("TicketBai"),
                           TicketBAIAlmacenado(clave, Libro,
                                               Anulacion ? QStringLiteral("TBAIAnulada") : QStringLiteral("TBAI")));
        if (!Anulacion && m140) {
            w.writeStartElement(QStringLiteral("Renta"));
            // Only these two regimes write the income amount, so the invoice total is looked up
            // for them alone; the others list just the epigraphs.
            const bool irpf = regimen == QLatin1String("Recargo de Equivalencia")
                              || regimen == QLatin1String("Simplificado");
            double total = 0;
            if (irpf) {
                if (Libro)
                    total = MDContabilidad ? MDContabilidad->CalculaTotalFacturaEmitida(clave.Ejercicio.toInt(),
                                                                                       clave.Numero.toInt())
                                           : 0;
                else
                    total = c->Scalar(QStringLiteral("SELECT TotalFactura FROM FACTURA WHERE NumeroFactura = ?"),
                                      {clave.Numero.toLongLong()})
                                .toDouble();
            }
            for (const QString& epigrafe : Epigrafes(*c, clave, Libro)) {
                w.writeStartElement(QStringLiteral("DetalleRenta"));
                w.writeTextElement(QStringLiteral("Epigrafe"), epigrafe);
                if (irpf) {
                    w.writeTextElement(QStringLiteral("IngresoAComputarIRPFDiferenteBaseImpoIVA"), QStringLiteral("S"));
                    w.writeTextElement(QStringLiteral("ImporteIngresoIRPF"), TMDCFactura::FormatearImporte(total));
                }
                w.writeEndElement();
            }
            w.writeEndElement();
        }
        if (!Anulacion && !m140)
            Inmuebles(w, *fila);
        w.writeEndElement();
        // The answer names the invoice by its number (book mode: the
        // document's number).
        MapaClaves += clave.Numero + u'=' + clave.Texto + QStringLiteral("\r\n");
        // For the book key "2024|15" the map gets "15=2024|15" and the list gets "2024|15,", so
        // the list ends in a comma.
        ListaDocumentos += clave.Texto + u',';
    }
    if (abierta)
        w.writeEndElement();
    w.writeEndElement();
    XML = texto;
}

} // namespace peticionesLROE

namespace TMDCFactura {

using peticionesLROE::ConSG;
using peticionesLROE::TModeloConSG;

// The customer's three accounting values stand in its instructions memo;
// the writers read them from it (Documento).
QString GetSentenciaSQLFactura()
{
    // The outer join keeps an invoice whose customer is not found. The alias InstruccionesCliente
    // is what makes Documento add the three accounting columns.
    return QStringLiteral("SELECT FACTURA.*, CLIENTE.ClaveIdPaisResidencia, CLIENTE.Instrucciones AS InstruccionesCliente "
                          "FROM FACTURA LEFT OUTER JOIN CLIENTE ON FACTURA.CodigoCliente = CLIENTE.Codigo "
                          "WHERE FACTURA.NumeroFactura = $ClaveDato1$");
}

// The accounts of the book keep no premises, no residence key and no
// epigraph of their own: those values are empty here.
QString GetSentenciaSQLContable_CSG_240()
{
    // The year takes the first marker and the document number the second, as book keys supply
    // them. CifCuenta differs from the CIFCuenta of the next statement only in case, which
    // QSqlRecord ignores when it looks up a name.
    return QStringLiteral("SELECT EMITIDA.*, CUENTA.CIF AS CifCuenta, '' AS ClaveIdPaisResidenciaCuenta, "
                          "CUENTA.RazonSocial AS RazonSocialCuenta, CUENTA.Titulo AS TituloCuenta, "
                          "CUENTA.TipoFuncion AS TipoFuncionCuenta, '' AS SituacionInmuebleCuenta, "
                          "'' AS ReferenciaCatastralCuenta, CUENTA.CodigoPais AS CodigoPaisCuenta "
                          "FROM EMITIDA LEFT OUTER JOIN CUENTA ON EMITIDA.CodigoCuenta = CUENTA.Codigo "
                          "WHERE EMITIDA.Ejercicio = $ClaveDato1$ AND EMITIDA.NumeroDocumento = $ClaveDato2$");
}

QString GetSentenciaSQLContable_SSG_240()
{
    return QStringLiteral("SELECT EMITIDA.*, CUENTA.CodigoPais AS CodigoPaisCuenta, CUENTA.CIF AS CIFCuenta, "
                          "CUENTA.RazonSocial AS RazonSocialCuenta, CUENTA.Titulo AS TituloCuenta, "
                          "CUENTA.TipoFuncion AS TipoFuncionCuenta, '' AS SituacionInmuebleCuenta, "
                          "'' AS ReferenciaCatastralCuenta "
                          "FROM EMITIDA LEFT OUTER JOIN CUENTA ON EMITIDA.CodigoCuenta = CUENTA.Codigo "
                          "WHERE EMITIDA.Ejercicio = $ClaveDato1$ AND EMITIDA.NumeroDocumento = $ClaveDato2$");
}

// The caller's statement serves invoices and book rows alike, so it has to suit the mode given in
// Libro.
void GenerarLROE140AltaConSG(const QString& SentenciaSQL, int Ejercicio, const QString& ListaClaves, bool Libro,
                             QString& MapaClaves, QString& ListaDocumentos, QString& XML)
{
    ConSG(TModeloConSG::M140, false, SentenciaSQL, Ejercicio, ListaClaves, Libro, MapaClaves, ListaDocumentos, XML);
}

void GenerarLROE140AnulacionConSG(const QString& ListaClaves, int Ejercicio, bool Libro, QString& MapaClaves,
                                  QString& ListaDocumentos, QString& XML)
{
    ConSG(TModeloConSG::M140, true, QString(), Ejercicio, ListaClaves, Libro, MapaClaves, ListaDocumentos, XML);
}

// The invoice statement is used for invoice keys only; in book mode ConSG asks SentenciaLibro240
// for one per key.
void GenerarLROE240AltaConSG(int Ejercicio, const QString& ListaClaves, bool Libro, QString& MapaClaves,
                             QString& ListaDocumentos, QString& XML)
{
    ConSG(TModeloConSG::M240, false, GetSentenciaSQLFactura(), Ejercicio, ListaClaves, Libro, MapaClaves,
          ListaDocumentos, XML);
}

// No statement is passed, as no row is read. Libro still decides how the keys are split and where
// the stored file is looked up.
void GenerarLROE240AnulacionConSG(const QString& ListaClaves, int Ejercicio, bool Libro, QString& MapaClaves,
                                  QString& ListaDocumentos, QString& XML)
{
    ConSG(TModeloConSG::M240, true, QString(), Ejercicio, ListaClaves, Libro, MapaClaves, ListaDocumentos, XML);
}

} // namespace TMDCFactura
