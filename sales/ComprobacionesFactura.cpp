// The fiscal checks of a delivery note about to be invoiced and of a
// provisional invoice about to become final: tax identification, country
// and residence keys, series functions, VAT rates, exemption and
// non-subject causes. They only read and report.
#include "sales/ComprobacionesFactura.h"

#include "common/services/TfGENEINIC.h"
#include "data/ContextoDatos.h"
#include "data/FuncionesBaseDatos.h"
#include "data/TIdentificadoresFiscales.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDatabase.h"
#include "data/TZRBTable.h"
#include "helpers/FuncionesGenerales.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbConnection.h"
#include "platform/db/Identificadores.h"
#include "platform/db/ValoresLeidos.h"
#include "sales/CausasFactura.h"
#include "sales/TMDFacturacion.h"
#include "sales/TiposIVA.h"

#include <QHash>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>
#include <memory>
#include <optional>

namespace comprobacionesFactura {

// Gathers a delivery note or a provisional invoice into one common record, runs the fiscal checks
// over it and returns the failures as text lines marked as error or warning.
// ValidarAlbaranAFacturar and ValidarFacturaProvisional fill the record; TComprobacion then runs
// the shared checks followed by those of the document's kind. Rows come through LeerFilaFactura,
// single values through ValorFactura and series through SeriesLecturaFactura. These keep what they
// read in thread-local stores tied to the number of the parameter reading in course, and a new
// number discards the old contents. With no reading in course (number 0) rows and values are asked
// of the database again.
const QString kError = QStringLiteral("$Error$");
const QString kWarning = QStringLiteral("$Warning$");
const QString kTerceros = QStringLiteral("Facturas de Terceros");
const QString kRectificativas = QStringLiteral("Facturas Rectificativas");
const QString kSimplificadas = QStringLiteral("Facturas Simplificadas");

// A row read for the invoicing run in course by one text: the connection,
// the columns its readers use, the values bound and the row (none found
// kept as such).
struct TFilaLeidaRun {
    // Compared by address and not used to reach the connection from here.
    const fw::db::TDbConnection* Conexion = nullptr;
    // Also compared by address, so two readers share a row when they pass the same list object,
    // such as the static ones returned by ColumnasNotaFactura and its neighbours; an equal copy
    // would miss.
    const QStringList* Usadas = nullptr;
    QVariantList Valores;
    std::optional<TFilaFactura> Fila;
};

// The rows of the note, its customer and the customer's addresses read for
// the invoicing run in course, by their statement's text; null when no
// run's reading is in course.
QHash<QString, QList<TFilaLeidaRun>>* FilasLecturaEnCurso()
{
    thread_local qint64 sLecturaFilas = 0;
    thread_local QHash<QString, QList<TFilaLeidaRun>> sFilas;
    const qint64 lectura = TMDFacturacion::TLecturaParametros::EnCurso();
    if (lectura == 0)
        return nullptr;
    // A different reading number means another run: its predecessor's rows may have changed since,
    // so all of them go before the store is handed out.
    if (sLecturaFilas != lectura) {
        sLecturaFilas = lectura;
        sFilas.clear();
    }
    return &sFilas;
}

// The same values bound: of the same type and equal.
bool MismosValoresFila(const QVariantList& a, const QVariantList& b)
{
    if (a.size() != b.size())
        return false;
    // The type is compared too because QVariant holds an int 5 and a qlonglong 5 to be equal. A
    // mismatch costs a second read, so callers wanting to share a row must bind the same type.
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a.at(i).metaType() != b.at(i).metaType() || a.at(i) != b.at(i))
            return false;
    return true;
}

// The row read for the run by that text, connection, columns and values;
// null when it was not read.
const TFilaLeidaRun* FilaLeidaRun(const QHash<QString, QList<TFilaLeidaRun>>& Filas, const fw::db::TDbConnection& c,
                                  const QString& Sql, const QStringList* Usadas, const QVariantList& Valores)
{
    // The pointer returned leads into the stored list, and a later append or clear can move or
    // destroy the entry. Copy the row out before reading anything else.
    const auto it = Filas.constFind(Sql);
    if (it == Filas.cend())
        return nullptr;
    for (const TFilaLeidaRun& f : *it)
        if (f.Conexion == &c && f.Usadas == Usadas && MismosValoresFila(f.Valores, Valores))
            return &f;
    return nullptr;
}

// "SELECT * FROM <table>[ <rest>]", the table a plain name perhaps
// qualified by its database: the table and the rest (with its leading
// space, empty when there is none).
bool SelectTodasFactura(const QString& Sql, QStringView& Tabla, QStringView& Resto)
{
    // The match is exact in case and spacing. "SELECT * FROM ALBARAN WHERE NumeroAlbaran = ?"
    // gives the table "ALBARAN" and the rest " WHERE NumeroAlbaran = ?"; joining them again after
    // a new column list needs no extra space.
    static constexpr QLatin1String kInicio("SELECT * FROM ");
    if (!Sql.startsWith(kInicio))
        return false;
    const QStringView texto = QStringView(Sql).mid(kInicio.size());
    qsizetype fin = texto.indexOf(u' ');
    if (fin < 0)
        fin = texto.size();
    // Both are views into Sql, which must outlive them.
    Tabla = texto.left(fin);
    Resto = texto.mid(fin);
    return fw::db::EsIdentificadorSQL(Tabla, 2);
}

// One document as the checks see it, whichever table it comes from.
struct TDocumentoFiscal {
    bool EsAlbaran = true;
    qlonglong Numero = 0;
    QDateTime Fecha;
    QString EsFacturaTerceros, NumeroFacturaRectificada, Clave, Origen, CodigoPais, CodigoPaisISO, CodigoPostal;
    QString NumeroFacturaAuxiliar, CIF, Direccion, ClaveTipoFactura, Nombre, RazonSocial;
    qlonglong CodigoCliente = 0;
    int CodigoMoneda = 0;
    // Index 0 to 2 stands for slots 1 to 3. ValidarFacturaProvisional fills these amounts; for a
    // note they stay at zero, and DeAlbaran reads the note's lines instead.
    double Base[3] = {0, 0, 0}, IVA[3] = {0, 0, 0}, Rgo[3] = {0, 0, 0};
    double TotalFactura = 0;
    QString CausaExencion, VentanillaUnicaIVA, CausaBaseNoSujeta;
    // Counted from 1, with 0 for no slot chosen.
    int NBaseNoSujeta = 0;
    QString FuncionSerie, FuncionSerieRectificada;
};

// A column the row does not have reads as an empty text, so the checks treat it as a field left
// blank.
QString Texto(const TFilaFactura& r, const char* Campo)
{
    const QVariant v = r.Valor(QLatin1String(Campo));
    return v.isValid() ? v.toString() : QString();
}

// A column the row does not have counts as 0.
double Numero(const TFilaFactura& r, const char* Campo)
{
    const QVariant v = r.Valor(QLatin1String(Campo));
    return v.isValid() ? fw::db::NumeroDeValor(v) : 0.0;
}

// Usadas is taken by reference and its address passed on, because that address is part of the key
// under which a row is kept for the run.
bool LeerFila(fw::db::TDbConnection& c, const QString& Sql, const QVariantList& Valores, TFilaFactura& Fila,
              const QStringList& Usadas)
{
    return LeerFilaFactura(c, Sql, Valores, Fila, &Usadas);
}

QString FuncionSerie(fw::db::TDbConnection& c, int Serie)
{
    return FuncionSerieLecturaFactura(c, Serie);
}

// The function of the series an invoice number belongs to.
QString FuncionSerieFactura(fw::db::TDbConnection& c, qlonglong Numero)
{
    // 0 is also what PrimeraRectificada gives for an empty or non-numeric field, so a document
    // that rectifies nothing gets an empty function without a query.
    if (Numero == 0)
        return QString();
    const int serie = SerieDeNumeroFactura(c, Numero, QStringLiteral("Facturas"));
    return serie ? FuncionSerie(c, serie) : QString();
}

// The first invoice the note or invoice rectifies (the field may list several).
qlonglong PrimeraRectificada(const QString& Lista)
{
    // "1205, 1206" gives 1205. Only the first one decides the rectified series' function.
    return Lista.section(u',', 0, 0).trimmed().toLongLong();
}

bool ExisteSerieConFuncion(fw::db::TDbConnection& c, const QString& Funcion)
{
    return fw::db::NumeroDeValor(c.Scalar(QStringLiteral("SELECT COUNT(*) FROM SERIE WHERE Funcion = ?"), {Funcion}))
           > 0;
}

// A country's ISO code ("GR" read as "EL", the VAT prefix of Greece).
QString CodigoISO(fw::db::TDbConnection& c, const QString& CodigoPais)
{
    // A blank country skips the query; the caller tells it apart from a country without an ISO
    // code by looking at CodigoPais itself.
    if (CodigoPais.trimmed().isEmpty())
        return QString();
    const QString iso =
        ValorFactura(c, QStringLiteral("SELECT CodigoPaisISO FROM PAIS WHERE Codigo = ?"), {CodigoPais.trimmed()})
            .toString()
            .trimmed();
    return iso == QLatin1String("GR") ? QStringLiteral("EL") : iso;
}

// The VAT rates and pairs the company admits (fnTalven_TiposIVA), compared
// as numbers.
struct TTiposAdmitidos {
    QList<fw::funciones::TTipoIVA> Tipos;
    // Absorbs the rounding of rates stored as floating point: 21 and 21.00004 are the same rate,
    // 21 and 21.0001 are not.
    static bool Igual(double a, double b) { return std::fabs(a - b) < 0.00005; }
    bool AdmiteIVA(double Iva) const
    {
        for (const auto& t : Tipos)
            if (Igual(t.IVA, Iva))
                return true;
        return false;
    }
    // Rate and surcharge must match within one entry. If the list holds 21 with 5.2 and 10 with
    // 1.4, then 21 with 1.4 is refused although both numbers appear in it.
    bool AdmitePar(double Iva, double Rgo) const
    {
        for (const auto& t : Tipos)
            if (Igual(t.IVA, Iva) && Igual(t.Recargo, Rgo))
                return true;
        return false;
    }
};

// The checks both documents share, and those of each, in the order of the
// table of checks; each failed one adds its line.
class TComprobacion {
public:
    // Keeps references to the connection and the document, and derives its label, CIF and
    // simplified flag at once. The document must therefore be complete before this runs and stay
    // alive until Resultado has been read.
    TComprobacion(fw::db::TDbConnection& c, const TDocumentoFiscal& d) : c(c), d(d)
    {
        entorno = LeerEntornoFiscalFactura();
        etiqueta = d.EsAlbaran ? QStringLiteral("N.Albarán: ") : QStringLiteral("N.Factura Provisional: ");
        // A document that rectifies a simplified invoice is spared the same checks as a simplified
        // one, whatever its own series.
        simplificada = d.FuncionSerie == kSimplificadas || d.FuncionSerieRectificada == kSimplificadas;
        cif = d.CIF.trimmed();
        QString modo = TMDFacturacion::Parametro(QStringLiteral("ModalidadFacturacion"));
        provisional = modo.contains(QLatin1String("Provisional"));
    }

    // Appends and goes on: a failed check does not stop the ones after it, so the user gets the
    // full list in one pass.
    void Error(const QString& Mensaje) { r += LineaComprobacion(kError, etiqueta, QString::number(d.Numero), Mensaje); }
    void Aviso(const QString& Mensaje)
    {
        r += LineaComprobacion(kWarning, etiqueta, QString::number(d.Numero), Mensaje);
    }
    // Points at the customer's code instead of the document's number, for data that is put right
    // in the customer's record. The marker can be lowered to a warning, as the CIF prefix check
    // does.
    void ErrorCliente(const QString& Mensaje, const QString& Marcador = kError)
    {
        r += LineaComprobacion(Marcador, QStringLiteral("C.Cliente: "), QString::number(d.CodigoCliente), Mensaje);
    }

    // Run before DeAlbaran or DeFactura, since all of them append to the same text and the order
    // of calls is the order of the lines. The returned text is the result so far, and both
    // validators read Resultado at the end instead.
    QString Comunes()
    {
        const QString& o = d.Origen;
        // Searching inside the text makes these two flags cover the "SP" origins as well. Check 6
        // compares the origin whole, which leaves those out.
        const bool intra = o.contains(QLatin1String("Intracomunitario"));
        const bool extra = o.contains(QLatin1String("Extracomunitario"));
        // 1, 2: the series the document will need.
        if (d.EsFacturaTerceros == QLatin1String("SI") && !ExisteSerieConFuncion(c, kTerceros))
            r += QStringLiteral("$Error$ - Debe existir al menos una serie con la Función de Facturas de Terceros.\r\n");
        // These first two lines carry no document reference because what is lacking is a series of
        // the company, not a field of the document.
        if (!d.NumeroFacturaRectificada.trimmed().isEmpty() && !ExisteSerieConFuncion(c, kRectificativas))
            r += QStringLiteral(
                "$Error$ - Debe existir al menos una serie con la Función de Facturas Rectificativas.\r\n");
        // 3
        if (d.FuncionSerie == kRectificativas && d.NumeroFacturaRectificada.trimmed().isEmpty())
            Error(QStringLiteral("Debe introducir el ") + CampoComprobacion(QStringLiteral("Número de Factura Rectificada"))
                  + u'.');
        // 4
        if (d.Clave.isEmpty() && (intra || extra))
            ErrorCliente(QStringLiteral("Debe introducir el campo de ")
                         + CampoComprobacion(QStringLiteral("Clave de Id en País de Residencia")) + u'.');
        // 5
        if (!d.EsAlbaran
            && (d.CodigoPais.trimmed().isEmpty() || d.CodigoPais.trimmed() == QLatin1String("ES")
                || d.CodigoPaisISO == QLatin1String("ES"))
            && !d.Clave.isEmpty() && d.Clave != QLatin1String("1") && d.Clave != QLatin1String("3")
            && !(d.Clave == QLatin1String("6") && extra))
            ErrorCliente(QStringLiteral("El campo de ")
                         + CampoComprobacion(QStringLiteral("Clave de Id en País de Residencia"))
                         + QStringLiteral(" es incorrecto."));
        // 6
        if (!simplificada && cif.isEmpty()
            && (o == QLatin1String("Nacional") || (o == QLatin1String("Intracomunitario") && d.Clave == QLatin1String("2"))
                || (o == QLatin1String("Extracomunitario") && d.Clave == QLatin1String("1"))))
            Error(QStringLiteral("Debe introducir el campo ") + CampoComprobacion(QStringLiteral("CIF")) + u'.');
        // 7 to 9: a CIF to check is one given for a Spanish residence.
        const bool comprobarCIF = !simplificada && !cif.isEmpty() && (d.Clave.isEmpty() || d.Clave == QLatin1String("1"));
        // The CIF is typed data placed inside HTML text, so characters such as < and & are escaped
        // first.
        const QString campoCIF = CampoComprobacion(QStringLiteral("CIF (") + d.CIF.toHtmlEscaped() + u')');
        // The length check adds to the national check below and does not replace it: an
        // intra-community CIF that reaches this point can produce two lines.
        if (comprobarCIF && intra && !TIdentificadoresFiscales::ValidaNIFComunitarioPorLongitud(cif))
            Error(QStringLiteral("El valor del campo ") + campoCIF + QStringLiteral(" es incorrecto (longitud)."));
        if (comprobarCIF) {
            // Two levels of failure. A text that is no national document at all is an error in any
            // configuration; one that is, yet is neither CIF, NIF nor DNI, can be lowered to a
            // warning by the parameter read below.
            if (!TIdentificadoresFiscales::EsDocumentoNacionalValido(cif))
                Error(QStringLiteral("El valor del campo ") + campoCIF + QStringLiteral(" es incorrecto."));
            else if (!TIdentificadoresFiscales::EsCIFValido(cif) && !TIdentificadoresFiscales::EsNIFValido(cif)
                     && !TIdentificadoresFiscales::EsDNIValido(cif)) {
                const bool desbloqueada = TMDFacturacion::Parametro(QStringLiteral("ModoValidacionFacturas"))
                                              .contains(QLatin1String("DesbloquearValidacion(CIF)"));
                r += LineaComprobacion(desbloqueada ? kWarning : kError, etiqueta, QString::number(d.Numero),
                                       QStringLiteral("El valor del campo ") + campoCIF
                                           + QStringLiteral(" es incorrecto."));
            }
        }
        // 10, 11, 12
        if ((intra || extra) && d.CodigoPais.trimmed().isEmpty())
            Error(QStringLiteral("Debe introducir el ") + CampoComprobacion(QStringLiteral("Código de País")) + u'.');
        // The reference is the country's code, because the ISO code is missing from the country's
        // own row. A blank country was reported just above and is excluded here, so one gap does
        // not give two lines.
        if ((intra || extra) && !d.CodigoPais.trimmed().isEmpty() && d.CodigoPaisISO.isEmpty())
            r += LineaComprobacion(kError, QStringLiteral("C.País: "), d.CodigoPais.trimmed(),
                                   QStringLiteral("Debe introducir el ")
                                       + CampoComprobacion(QStringLiteral("Código de País ISO")) + u'.');
        // With ISO code "FR", "FR123" passes and "123" gives a warning. An empty ISO code is a
        // prefix of any text, so the case reported just above does not also warn here. Greece
        // compares with "EL", as CodigoISO returns it.
        if (intra && !cif.isEmpty() && !cif.startsWith(d.CodigoPaisISO))
            ErrorCliente(QStringLiteral("El valor del campo ") + CampoComprobacion(QStringLiteral("CIF Intracomunitario"))
                             + QStringLiteral(" es incorrecto."),
                         kWarning);
        // 13, 14
        const bool foral = entorno.TicketBAI
                           && (entorno.OrganismoTributario.contains(QLatin1String("Gipuzkoa"))
                               || entorno.OrganismoTributario.contains(QLatin1String("Araba")));
        // Both address checks apply where TicketBAI is on and the tax authority's name contains
        // Gipuzkoa or Araba; simplified documents are exempt from them.
        if (foral && !simplificada && d.CodigoPostal.trimmed().isEmpty())
            Error(QStringLiteral("Debe introducir el ") + CampoComprobacion(QStringLiteral("Código Postal")) + u'.');
        if (foral && !simplificada && d.Direccion.trimmed().isEmpty())
            Error(QStringLiteral("Debe introducir la ") + CampoComprobacion(QStringLiteral("Dirección")) + u'.');
        // 15
        if (d.EsFacturaTerceros == QLatin1String("SI") && d.NumeroFacturaAuxiliar.trimmed().isEmpty()) {
            if (d.EsAlbaran) {
                const QString m = QStringLiteral("En un albarán de factura de terceros debe introducir el ")
                                  + CampoComprobacion(QStringLiteral("Número de Factura Auxiliar")) + u'.';
                // With provisional invoicing a missing auxiliary number just warns on the note;
                // the provisional invoice gets the same check as an error in the branch below.
                provisional ? Aviso(m) : Error(m);
            } else
                Error(QStringLiteral("Debe introducir el ")
                      + CampoComprobacion(QStringLiteral("Número de Factura Auxiliar")) + u'.');
        }
        // 16, 17
        if ((d.Nombre + d.RazonSocial).trimmed().isEmpty())
            Error(QStringLiteral("Debe introducir ")
                  + CampoComprobacion(d.EsAlbaran ? QStringLiteral("Razón Social o Nombre o ambas")
                                                  : QStringLiteral("Razón Social, Nombre o ambos"))
                  + u'.');
        // Looks for a leading blank only, so blanks between words pass.
        if (d.RazonSocial.startsWith(u' '))
            Error(QStringLiteral("La ") + CampoComprobacion(QStringLiteral("Razón Social"))
                  + QStringLiteral(" tiene uno o varios espacios en blanco."));
        return r;
    }

    // 18 to 23, 33: the note's own checks.
    void DeAlbaran()
    {
        const QString& o = d.Origen;
        if (o == QLatin1String("Inversion SP") || o.contains(QLatin1String("Extracomunitario"))) {
            // COALESCE works on each line before the sum: 21 + NULL is NULL in SQL, and SUM would
            // then skip that line and lose its 21.
            const double suma = fw::db::NumeroDeValor(c.Scalar(
                QStringLiteral("SELECT SUM(COALESCE(PorcentajeIVA, 0) + COALESCE(PorcentajeRgo, 0)) FROM LALBARAN "
                               "WHERE NumeroAlbaran = ?"),
                {d.Numero}));
            // Compared with a small margin instead of zero because the sum is a floating-point
            // number.
            if (std::fabs(suma) > 0.0000001)
                Error(QStringLiteral("Un cliente de origen Inversión SP o Extracomunitario no puede llevar IVA (ni "
                                     "Recargo de Equivalencia)."));
        }
        if (entorno.TicketBAI || entorno.VRQ) {
            // The flags gather what the lines show, so each kind of fault gives a single message
            // however many lines have it.
            bool sinDescripcion = false, sinCantidadPrecio = false, importeCero = false, ivaNoAdmitido = false,
                 rgoNoAdmitido = false;
            // Fetched before the lines, so the row callback below sends no statement of its own
            // while the connection is reading.
            const TTiposAdmitidos tipos{fw::funciones::fnTalven_TiposIVA(c)};
            c.ReadRows(QStringLiteral("SELECT Descripcion, Cantidad, Precio, Importe, PorcentajeIVA, PorcentajeRgo "
                                      "FROM LALBARAN WHERE NumeroAlbaran = ?"),
                       {d.Numero}, 6, [&](const QVariant* v) {
                           const double cantidad = fw::db::NumeroDeValor(v[1]), precio = fw::db::NumeroDeValor(v[2]);
                           const double importe = fw::db::NumeroDeValor(v[3]), iva = fw::db::NumeroDeValor(v[4]);
                           const double rgo = fw::db::NumeroDeValor(v[5]);
                           // A line with neither quantity nor amount, such as a separator, may go
                           // without a description.
                           if (v[0].toString().trimmed().isEmpty() && (cantidad != 0 || importe != 0))
                               sinDescripcion = true;
                           // An amount of 50 with price 0 or quantity 0 cannot be explained by its
                           // own line.
                           if (importe != 0 && (cantidad == 0 || precio == 0))
                               sinCantidadPrecio = true;
                           // Quantity 2 at price 10 with amount 0 and 0 % VAT sets this flag; the
                           // same line at 21 % does not.
                           if (importe == 0 && iva == 0 && cantidad != 0 && precio != 0)
                               importeCero = true;
                           // A rate of 0 is not looked up, so it passes even when the list of
                           // admitted rates lacks it.
                           if (iva != 0 && !tipos.AdmiteIVA(iva))
                               ivaNoAdmitido = true;
                           // Checked as a pair with the line's VAT, so a surcharge on an
                           // inadmissible rate sets both flags.
                           if (rgo != 0 && !tipos.AdmitePar(iva, rgo))
                               rgoNoAdmitido = true;
                       });
            if (sinDescripcion)
                Error(QStringLiteral("Tiene líneas con el campo ") + CampoComprobacion(QStringLiteral("Descripción"))
                      + QStringLiteral(" en blanco."));
            if (sinCantidadPrecio)
                Error(QStringLiteral("Tiene líneas con ") + CampoComprobacion(QStringLiteral("Cantidad/Precio"))
                      + QStringLiteral(" en blanco."));
            // The only one of these findings that depends on the mode: with provisional invoicing
            // the line is accepted without even a warning.
            if (importeCero && !provisional)
                Error(QStringLiteral("Tiene líneas con ")
                      + CampoComprobacion(QStringLiteral("Importe cero y Cantidad y Precio distintos de cero"))
                      + QStringLiteral(". Para estos casos debe activar la ")
                      + CampoComprobacion(QStringLiteral("Facturación Provisional")) + u'.');
            if (ivaNoAdmitido)
                Error(QStringLiteral("Tiene líneas con ") + CampoComprobacion(QStringLiteral("Porcentaje de IVA"))
                      + QStringLiteral(" no admitido."));
            if (rgoNoAdmitido)
                Error(QStringLiteral("Tiene líneas con ") + CampoComprobacion(QStringLiteral("Porcentaje de Recargo"))
                      + QStringLiteral(" no admitido."));
        }
        Series();
        // Placed outside the TicketBAI and VRQ block, so a missing currency is refused under any
        // tax configuration.
        if (d.CodigoMoneda == 0)
            Error(QStringLiteral("Debe asignar moneda al albarán."));
    }

    // 24 to 30, 34: the provisional invoice's own checks.
    void DeFactura(const QDateTime& UltimaOperacion)
    {
        // UltimaOperacion serves two checks here: it picks error or warning for the exemption
        // cause, and it is the latest operation the invoice's date is held against at the end.
        const QString& o = d.Origen;
        const QString causaNoSujeta = d.CausaBaseNoSujeta.trimmed();
        // 24: a national base at 0 % VAT without an exemption cause.
        bool esError = false;
        // A text that is not empty means the check failed. The text itself is dropped and written
        // again below with the field names highlighted; esError chooses which message and marker.
        if (!fw::funciones::ComprobarCausaExencion(o, d.ClaveTipoFactura.trimmed(), d.CausaExencion.trimmed(), d.Base,
                                                   d.IVA, d.NBaseNoSujeta, UltimaOperacion.date(), &esError)
                 .isEmpty()) {
            if (esError)
                Error(QStringLiteral("Debe introducir la ") + CampoComprobacion(QStringLiteral("Causa de Exención"))
                      + u'.');
            else
                Aviso(QStringLiteral("Está emitiendo ") + CampoComprobacion(QStringLiteral("Factura Nacional con 0% IVA"))
                      + QStringLiteral(" (SUJETA/NO EXENTA)."));
        }
        const QString causa = CampoComprobacion(QStringLiteral("Causa de la Base No Sujeta"));
        const QString base = CampoComprobacion(QStringLiteral("Base No Sujeta"));
        if (d.NBaseNoSujeta > 0 && causaNoSujeta.isEmpty())
            Error(QStringLiteral("Debe introducir la ") + causa + u'.');
        // Independent of the check above: slot 1 with no cause and a total of 0 gives both lines.
        if (causaNoSujeta.isEmpty() && d.TotalFactura == 0)
            Error(QStringLiteral("Debe introducir la ") + causa
                  + QStringLiteral(" (o evitar que el Total de Factura sea cero)."));
        // The reverse of the first check. Cause and slot have to come together, because each
        // refers to the other.
        if (!causaNoSujeta.isEmpty() && d.NBaseNoSujeta == 0)
            Error(QStringLiteral("Debe seleccionar la ") + base + u'.');
        // This origin needs both values, so the line comes on top of whichever of the previous
        // checks already failed.
        if (o == QLatin1String("Intracomunitario SP") && (causaNoSujeta.isEmpty() || d.NBaseNoSujeta == 0))
            Error(QStringLiteral("Debe seleccionar la ") + base + QStringLiteral(" e introducir la ") + causa
                  + QStringLiteral(" en facturas con ") + CampoComprobacion(QStringLiteral("Origen Intracomunitario SP"))
                  + u'.');
        // "RL" on a national invoice is accepted when VentanillaUnicaIVA is "SI".
        if (o == QLatin1String("Nacional") && d.NBaseNoSujeta > 0 && causaNoSujeta == QLatin1String("RL")
            && d.VentanillaUnicaIVA.trimmed() != QLatin1String("SI"))
            Error(QStringLiteral("La ") + causa + QStringLiteral(" en facturas con ")
                  + CampoComprobacion(QStringLiteral("Origen Nacional")) + QStringLiteral(" no debe ser ")
                  + CampoComprobacion(QStringLiteral("RL")) + u'.');
        if (o == QLatin1String("Inversion SP") || o == QLatin1String("Intracomunitario SP")
            || o.contains(QLatin1String("Extracomunitario"))) {
            bool conImpuesto = false;
            // Each slot is tested by itself instead of adding them up, so amounts of 21 and -21 do
            // not cancel out.
            for (int n = 0; n < 3; ++n)
                conImpuesto = conImpuesto || d.IVA[n] != 0 || d.Rgo[n] != 0;
            if (conImpuesto)
                Error(QStringLiteral("Una factura de origen Inversión SP o Extracomunitario no puede llevar IVA (ni "
                                     "Recargo de Equivalencia)."));
        }
        Series();
        // 34: an invoice of a chained series in TicketBAI is dated when it
        // is numbered, that is today.
        if (d.FuncionSerie != QLatin1String("Facturas Clave R.Especial 15")) {
            // Starts from the invoice's stored date, which today's date replaces below only for a
            // chained series under TicketBAI that is neither a third-party invoice nor of the
            // Art.17 function.
            QDate fecha = d.Fecha.date();
            const bool encadenada = d.FuncionSerie != kTerceros && d.FuncionSerie != QLatin1String("Facturas Proforma")
                                    && d.FuncionSerie != QLatin1String("Facturas sin Encadenamiento");
            if (entorno.TicketBAI && encadenada && d.EsFacturaTerceros != QLatin1String("SI")
                && d.FuncionSerie != QLatin1String("Facturas Art.17 TBAI"))
                fecha = TModuloDatosModulo::Hoy().date();
            // A stored date of 10 March against a note of 12 March fails. If the invoice is to be
            // dated today, 15 March, the same note passes; equal days pass too.
            if (UltimaOperacion.isValid() && fecha.isValid() && fecha < UltimaOperacion.date())
                Error(QStringLiteral("La ") + CampoComprobacion(QStringLiteral("Fecha de Operación"))
                      + QStringLiteral(" no puede ser posterior a la Fecha de Factura."));
        }
    }

    // Meant for the end, once the shared checks and those of the document's kind have appended
    // their lines. An empty text means that no check failed.
    QString Resultado() const { return r; }

private:
    // 31, 32
    void Series()
    {
        // The start of the origin is compared, so the "SP" variants are refused as well.
        if (d.FuncionSerie == kSimplificadas
            && (d.Origen.startsWith(QLatin1String("Intracomunitario"))
                || d.Origen.startsWith(QLatin1String("Extracomunitario"))))
            Error(QStringLiteral("Las facturas simplificadas solo pueden ser nacionales."));
        // Needs both functions at once: a rectifying series whose first rectified invoice belongs
        // to a simplified series.
        if (d.FuncionSerie == kRectificativas && d.FuncionSerieRectificada == kSimplificadas
            && d.ClaveTipoFactura.trimmed() != QLatin1String("R5"))
            Error(QStringLiteral("La ") + CampoComprobacion(QStringLiteral("Clave de Tipo Factura"))
                  + QStringLiteral(" es incorrecto, tiene que ser R5."));
    }

    fw::db::TDbConnection& c;
    const TDocumentoFiscal& d;
    TEntornoFiscalFactura entorno;
    QString etiqueta, cif, r;
    bool simplificada = false, provisional = false;
};

// The date of the last operation of a prepared invoice: a whole calendar
// month of period gives its last day, else the latest date of the notes
// whose lines the prepared lines table gives it.
QDateTime UltimaOperacionPreparada(fw::db::TDbConnection& Empresa, const QString& TablaLineas, qlonglong Factura,
                                   const TFilaFactura& Fila)
{
    const QDateTime inicio = fw::db::FechaDeValor(Fila.Valor(QLatin1String("FechaInicioPeriodo")));
    const QDateTime fin = fw::db::FechaDeValor(Fila.Valor(QLatin1String("FechaFinalPeriodo")));
    // From 1 April the sum gives 1 May less one day, 30 April, so a period of 1 to 30 April counts
    // as whole. One of 1 to 15 April does not, and the notes decide instead.
    if (inicio.isValid() && fin.isValid() && inicio.date().day() == 1
        && inicio.date().addMonths(1).addDays(-1) == fin.date())
        return fin;
    QDateTime ultima;
    QList<qlonglong> albaranes;
    // The table's name is joined into the statement because a name cannot be bound, so the caller
    // has to pass it through EsNombreTablaFactura first. A line counts when either its final or
    // its provisional number is this invoice's.
    Empresa.ReadRows(QStringLiteral("SELECT DISTINCT NumeroAlbaran FROM ") + TablaLineas
                         + QStringLiteral(" WHERE NumeroFactura = ? OR NumeroFacturaProvisional = ?"),
                     {Factura, Factura}, 1,
                     [&](const QVariant* v) { albaranes << static_cast<qlonglong>(fw::db::NumeroDeValor(v[0])); });
    // Each note's date: from its row when the run in course read it,
    // else read as the connection's kept statement.
    for (const qlonglong albaran : albaranes) {
        QVariant fecha;
        bool hallada = false;
        TFilaFactura nota;
        // The comparison with the int cast comes first: a number beyond the int range would be cut
        // to another value and could pick up a different note's row. Such numbers go to the
        // statement, which binds them whole.
        if (albaran == static_cast<int>(albaran) && AlbaranLeidoFactura(Empresa, static_cast<int>(albaran), nota, hallada)) {
            if (hallada)
                fecha = nota.Valor(QLatin1String("Fecha"));
        } else {
            Empresa.ReadRows(QStringLiteral("SELECT Fecha FROM ALBARAN WHERE NumeroAlbaran = ?"), {albaran}, 1,
                             [&](const QVariant* v) {
                                 if (!hallada)
                                     fecha = v[0];
                                 hallada = true;
                             });
        }
        const QDateTime f = fw::db::FechaDeValor(fecha);
        // Notes without a readable date are passed over, so the result is invalid when none of
        // them has one.
        if (f.isValid() && (!ultima.isValid() || f > ultima))
            ultima = f;
    }
    return ultima;
}

} // namespace comprobacionesFactura

using namespace comprobacionesFactura;

// Takes the value that follows Clave up to the nearest character of Fin. From
// "TablaTemporal=TMP1,TablaLTemporal=TMP2" the key "TablaTemporal=" with Fin ",\r\n" gives "TMP1".
// The key must include its equals sign, is matched with regard to case, and its first occurrence
// counts; a missing key gives an empty text.
QString OpcionFactura(const QString& Opciones, const QString& Clave, const QString& Fin)
{
    const qsizetype p = Opciones.indexOf(Clave);
    if (p < 0)
        return QString();
    QString valor = Opciones.mid(p + Clave.size());
    qsizetype corte = valor.size();
    // Each terminator can only bring the cut nearer, so their order in Fin does not matter, and
    // with none present the value runs to the end.
    for (const QChar f : Fin) {
        const qsizetype i = valor.indexOf(f);
        if (i >= 0 && i < corte)
            corte = i;
    }
    return valor.left(corte).trimmed();
}

// Accepts a name of letters, digits and underscores with at most one qualifier before a dot, as in
// "TMP1" or "MAIN.TMP1". Names given in options are joined into SQL text, where a bound value
// cannot stand.
bool EsNombreTablaFactura(const QString& Nombre)
{
    static const QRegularExpression nombre(
        QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)?$"));
    return nombre.match(Nombre).hasMatch();
}

namespace {

// The columns kept per connection and "LOGICAL.TABLE" (each thread its own:
// a connection serves the thread that opened it).
QHash<QString, QList<fw::db::TColumnInfo>>& ColumnasGuardadasFactura()
{
    thread_local QHash<QString, QList<fw::db::TColumnInfo>> columnas;
    return columnas;
}

QString ClaveColumnasFactura(fw::db::TDbConnection& c, const QString& Tabla, QString& Logica, QString& Nombre)
{
    // Without a dot the position is -1, so the name becomes mid(0), the whole text, and the
    // connection's own logical database qualifies it.
    const qsizetype punto = Tabla.indexOf(u'.');
    Logica = punto > 0 ? Tabla.left(punto) : c.LogicalDatabase();
    Nombre = Tabla.mid(punto + 1);
    // Upper case makes "factura2" and "FACTURA2" one entry, and the connection's address keeps the
    // same table on two connections apart.
    return QString::number(reinterpret_cast<quintptr>(&c), 16) + u'/' + Logica.toUpper() + u'.' + Nombre.toUpper();
}

} // namespace

QList<fw::db::TColumnInfo> ColumnasTablaFactura(fw::db::TDbConnection& c, const QString& Tabla)
{
    // From the connection's catalog, which keeps them while the table
    // stands, when no transaction is open; inside one (the invoicing lock
    // on SQLite is one), as last read, else asked.
    QString logica, nombre;
    const QString clave = ClaveColumnasFactura(c, Tabla, logica, nombre);
    auto& guardadas = ColumnasGuardadasFactura();
    QList<fw::db::TColumnInfo> columnas;
    if (!c.InTransaction()) {
        columnas = c.TableCatalog(logica, nombre).Columns;
    } else {
        columnas = guardadas.value(clave);
        // An empty list means never read, or read without finding columns; both are asked of the
        // database again.
        if (columnas.isEmpty())
            columnas = c.Dialect().Columns(c, logica, nombre);
    }
    // Stored on the path outside a transaction too, so that a later call inside one finds the
    // columns without asking.
    guardadas.insert(clave, columnas);
    return columnas;
}

// For when a statement built on the kept columns has failed: the next request inside a transaction
// then asks the database instead of repeating the old names. It clears the calling thread's entry
// only.
void OlvidarColumnasTablaFactura(fw::db::TDbConnection& c, const QString& Tabla)
{
    QString logica, nombre;
    ColumnasGuardadasFactura().remove(ClaveColumnasFactura(c, Tabla, logica, nombre));
}

namespace {

// A column name's letters folded as a comparison without regard to case
// folds them (names are ASCII; another letter is folded by Qt), its hash
// and its equality so.
char16_t LetraNombre(char16_t u)
{
    // Hash and equality both go through this folding. If they folded differently, equal names
    // could land in different places of the index and not be found.
    if (u >= u'A' && u <= u'Z')
        return static_cast<char16_t>(u + (u'a' - u'A'));
    return u < 0x80 ? u : QChar(u).toCaseFolded().unicode();
}
char16_t LetraNombre(QChar c)
{
    return LetraNombre(c.unicode());
}
char16_t LetraNombre(char c)
{
    // The step through uchar matters where char is signed: byte 0xF1 is -15 there and would widen
    // to 0xFFF1 instead of the letter 0x00F1.
    return LetraNombre(static_cast<char16_t>(static_cast<uchar>(c)));
}
// Works on letters already folded to char16_t, so "Fecha" held as QString and "FECHA" given as a
// Latin-1 text hash alike. The multiplication is unsigned and wraps by design.
template <typename T> size_t HashNombreFila(T Nombre)
{
    size_t h = 1469598103934665603ULL;
    for (auto ch : Nombre)
        h = (h ^ LetraNombre(ch)) * 1099511628211ULL;
    return h;
}
template <typename T> bool MismoNombreFila(const QString& Columna, T Nombre)
{
    // The letters are compared by position below, which relies on equal lengths.
    if (Columna.size() != Nombre.size())
        return false;
    for (qsizetype i = 0; i < Columna.size(); ++i)
        if (LetraNombre(Columna.at(i)) != LetraNombre(Nombre.at(i)))
            return false;
    return true;
}

} // namespace

TColumnasFilaFactura::TColumnasFilaFactura(QStringList Nombres) : fNombres(std::move(Nombres))
{
    // The size is a power of two at least twice the number of names: 43 names need 86 places and
    // get 128. The power of two lets a mask replace the division, and the places left free
    // guarantee that every search reaches an end.
    qsizetype tamano = 8;
    while (tamano < fNombres.size() * 2)
        tamano *= 2;
    fLugares.fill(0, tamano);
    for (int i = 0; i < fNombres.size(); ++i) {
        qsizetype k = static_cast<qsizetype>(HashNombreFila(QStringView(fNombres.at(i))) & (tamano - 1));
        bool repetido = false;
        // A place holds the column's position plus one, which leaves 0 to mean free. A collision
        // moves on to the next place and wraps at the end through the mask.
        for (; fLugares.at(k) != 0; k = (k + 1) & (tamano - 1))
            if (MismoNombreFila(fNombres.at(fLugares.at(k) - 1), QStringView(fNombres.at(i)))) {
                repetido = true; // the first column of a name is the one found
                break;
            }
        if (!repetido)
            fLugares[k] = i + 1;
    }
}

// Follows the constructor's path, with the same hash, mask and step, until it meets the name or a
// free place. Changing one of the two means changing the other. Returns -1 for an unknown name.
template <typename T> int TColumnasFilaFactura::Buscar(T Nombre) const
{
    const qsizetype tamano = fLugares.size();
    // Without any place the mask would be -1 and the access out of range.
    if (tamano == 0)
        return -1;
    for (qsizetype k = static_cast<qsizetype>(HashNombreFila(Nombre) & (tamano - 1)); fLugares.at(k) != 0;
         k = (k + 1) & (tamano - 1))
        if (MismoNombreFila(fNombres.at(fLugares.at(k) - 1), Nombre))
            return fLugares.at(k) - 1;
    return -1;
}

int TColumnasFilaFactura::Indice(QStringView Nombre) const
{
    return Buscar(Nombre);
}

// Lets a Latin-1 literal be looked up without building a QString for it.
int TColumnasFilaFactura::Indice(QLatin1String Nombre) const
{
    return Buscar(Nombre);
}

// Tries three ways in turn: the row kept for the run, a statement naming the columns, and the text
// as given. It returns true only when a row was found; a missing row and a failed statement both
// give false. When several rows match, the first is taken.
bool LeerFilaFactura(fw::db::TDbConnection& c, const QString& Sql, const QVariantList& Valores, TFilaFactura& Fila,
                     const QStringList* Usadas)
{
    // "SELECT * FROM <table> …" names the table's columns from the
    // connection's catalog (those the reader uses when it says which), so
    // that the statement is read as the connection reads any other (kept
    // ready, one exchange).
    QStringView tabla, resto;
    // Any other form of text skips the column naming and the run's store and goes straight to the
    // plain select at the end.
    const bool todas = comprobacionesFactura::SelectTodasFactura(Sql, tabla, resto);
    // While an invoicing run's reading is in course the note, its customer
    // and the customer's addresses, which the run does not write, are read
    // once for it: its checks and its preparation ask for the same rows.
    QHash<QString, QList<comprobacionesFactura::TFilaLeidaRun>>* filas = nullptr;
    // The whole name is compared, so a table qualified by its database is read each time and not
    // kept.
    if (todas
        && (tabla.compare(QLatin1String("ALBARAN"), Qt::CaseInsensitive) == 0
            || tabla.compare(QLatin1String("CLIENTE"), Qt::CaseInsensitive) == 0
            || tabla.compare(QLatin1String("DIRCCION"), Qt::CaseInsensitive) == 0))
        filas = comprobacionesFactura::FilasLecturaEnCurso();
    if (filas) {
        if (const comprobacionesFactura::TFilaLeidaRun* leida =
                comprobacionesFactura::FilaLeidaRun(*filas, c, Sql, Usadas, Valores)) {
            // An absent row is remembered as well: the entry exists without a value and the answer
            // is false, with no second query.
            if (leida->Fila)
                Fila = *leida->Fila;
            return leida->Fila.has_value();
        }
    }
    // Called once a statement has succeeded, with or without a row. A failed one is not recorded,
    // so the next request tries again instead of taking the failure for a missing row.
    const auto recordar = [&](bool Hallada) {
        if (filas)
            (*filas)[Sql].append({&c, Usadas, Valores, Hallada ? std::optional<TFilaFactura>(Fila) : std::nullopt});
        return Hallada;
    };
    if (todas) {
        const QString nombreTabla = tabla.toString();
        // The names and the statement's text are made again only when the
        // connection, the columns used or the table's columns given are
        // others than those they were made from.
        struct TLecturaNombrada {
            const fw::db::TDbConnection* Conexion = nullptr;
            const QStringList* Usadas = nullptr;
            QList<fw::db::TColumnInfo> Columnas;
            std::shared_ptr<const TColumnasFilaFactura> Nombres;
            QString Sql;
        };
        thread_local QHash<QString, TLecturaNombrada> sLecturas;
        // Kept for the texts the program asks, the working tables' names
        // among them: a few dozen at most, else made again.
        if (sLecturas.size() > 64)
            sLecturas.clear();
        const QList<fw::db::TColumnInfo> columnas = ColumnasTablaFactura(c, nombreTabla);
        TLecturaNombrada& lectura = sLecturas[Sql];
        // Comparing the data pointers is enough to see that the columns are unchanged, because Qt
        // lists share their data when copied. The copy kept in the entry holds that data alive, so
        // its address cannot be reused by another list.
        if (lectura.Conexion != &c || lectura.Usadas != Usadas || lectura.Columnas.isEmpty()
            || lectura.Columnas.constData() != columnas.constData() || lectura.Columnas.size() != columnas.size()) {
            lectura.Conexion = &c;
            lectura.Usadas = Usadas;
            lectura.Columnas = columnas;
            QStringList nombres;
            // Names from Usadas that the table does not have are left out instead of making the
            // statement fail; their readers then see the field as absent.
            for (const fw::db::TColumnInfo& col : columnas)
                if (!Usadas || Usadas->contains(col.Name, Qt::CaseInsensitive))
                    nombres << col.Name;
            // "SELECT * FROM CLIENTE WHERE Codigo = ?" becomes the same statement with the names
            // in place of the star. They stand in the order of Nombres, and the values are matched
            // to them by position.
            lectura.Sql = QStringLiteral("SELECT ") + nombres.join(QStringLiteral(", ")) + QStringLiteral(" FROM ")
                          + nombreTabla + resto.toString();
            lectura.Nombres = std::make_shared<const TColumnasFilaFactura>(std::move(nombres));
        }
        // The names and the text are copied out of the entry before the statement runs, so the
        // read does not depend on the entry staying in place.
        const std::shared_ptr<const TColumnasFilaFactura> nombres = lectura.Nombres;
        const QString texto = lectura.Sql;
        const int n = static_cast<int>(nombres->Nombres().size());
        // No columns known, or none of the wanted ones present, leaves nothing to name, and the
        // text is read as given.
        if (n > 0) {
            bool hallada = false;
            const bool leida = c.ReadRows(texto, Valores, n, [&](const QVariant* v) {
                if (hallada)
                    return;
                // Rows after the first are ignored, which keeps the names and the values of one
                // and the same row.
                hallada = true;
                Fila.Columnas = nombres;
                Fila.Valores = QVariantList(v, v + n);
            });
            if (leida)
                return recordar(hallada);
            // A table changed since its columns were read: read it whole.
            OlvidarColumnasTablaFactura(c, nombreTabla);
        }
    }
    // Reached by texts of another form and as the second attempt after a failed named read. Here
    // the names come from the result itself, so Usadas does not narrow them.
    std::unique_ptr<QSqlQuery> q = c.Select(Sql, Valores);
    if (!q)
        return false;
    if (!q->next())
        return recordar(false);
    const QSqlRecord r = q->record();
    QStringList nombres;
    // Names and values are rebuilt together in the same order, because a value is found by the
    // position of its name.
    Fila.Valores.clear();
    for (int i = 0; i < r.count(); ++i) {
        nombres << r.fieldName(i);
        Fila.Valores << r.value(i);
    }
    Fila.Columnas = std::make_shared<const TColumnasFilaFactura>(std::move(nombres));
    return recordar(true);
}

// The return value says whether the run has read this note; Hallada says whether the note exists.
// True with Hallada false means a note already known to be missing, so the caller need not ask.
// False means that the caller has to read it.
bool AlbaranLeidoFactura(fw::db::TDbConnection& c, int NumeroAlbaran, TFilaFactura& Fila, bool& Hallada)
{
    Hallada = false;
    const auto* filas = comprobacionesFactura::FilasLecturaEnCurso();
    if (!filas)
        return false;
    // Text, column list and the int type of the bound number must stay the same as in
    // ValidarAlbaranAFacturar. A difference in any of them would make every lookup miss without an
    // error, and the notes would be read again.
    const comprobacionesFactura::TFilaLeidaRun* leida = comprobacionesFactura::FilaLeidaRun(
        *filas, c, QStringLiteral("SELECT * FROM ALBARAN WHERE NumeroAlbaran = ?"), &ColumnasNotaFactura(),
        {NumeroAlbaran});
    if (!leida)
        return false;
    Hallada = leida->Fila.has_value();
    if (Hallada)
        Fila = *leida->Fila;
    return true;
}

// A column not listed here is not fetched, and its reader gets an empty text or 0 with no error.
// Add a field to this list before using it from a note's row. The list is static because its
// address is part of the key of the kept rows.
const QStringList& ColumnasNotaFactura()
{
    // SeleccionarAlbaran, PrepararNota, ValidarAlbaranAFacturar and the
    // notes' dates (the causes' last note, the last operation).
    static const QStringList columnas{
        QStringLiteral("CodigoCliente"),       QStringLiteral("Cambio"),
        QStringLiteral("Fecha"),               QStringLiteral("Hora"),
        QStringLiteral("Nombre"),              QStringLiteral("RazonSocial"),
        QStringLiteral("Direccion"),           QStringLiteral("CodigoPostal"),
        QStringLiteral("Poblacion"),           QStringLiteral("Provincia"),
        QStringLiteral("Pais"),                QStringLiteral("CodigoPais"),
        QStringLiteral("CIF"),                 QStringLiteral("CodigoAgente"),
        QStringLiteral("CodigoResponsableCuenta"), QStringLiteral("CodigoFPago"),
        QStringLiteral("CodigoAgrupacion"),    QStringLiteral("CodigoMoneda"),
        QStringLiteral("DtoPPago"),            QStringLiteral("RgoFinanciacion"),
        QStringLiteral("DtoComercial"),        QStringLiteral("DtoEspecial"),
        QStringLiteral("TipoPortes"),          QStringLiteral("PorcentajeIVAPortes"),
        QStringLiteral("PorcentajeRgoPortes"), QStringLiteral("CodigoEntidad"),
        QStringLiteral("CodigoSucursal"),      QStringLiteral("DigitosControl"),
        QStringLiteral("NumeroCuenta"),        QStringLiteral("CodigoIBAN"),
        QStringLiteral("CodigoSWIFT"),         QStringLiteral("ImporteEmbalaje"),
        QStringLiteral("ImportePortes"),       QStringLiteral("Seguros"),
        QStringLiteral("Fletes"),              QStringLiteral("ImporteAnticipo"),
        QStringLiteral("PorcentajeRetencionIRPF"), QStringLiteral("NumeroFacturaRectificada"),
        QStringLiteral("TipoFacturaRectificativa"), QStringLiteral("ClaveTipoFactura"),
        QStringLiteral("EsFacturaTerceros"),   QStringLiteral("NumeroFacturaAuxiliar"),
        QStringLiteral("CodigoDireccionEnvio"),
    };
    return columnas;
}

// Built on the address's list, so a column added there is fetched for the customer as well.
const QStringList& ColumnasClienteFactura()
{
    // SeleccionarAlbaran, PrepararNota, the selection's and the two
    // documents' checks, and the invoice's due dates (pay days, holiday
    // month, account and bank): the address's columns and these.
    static const QStringList columnas = ColumnasDireccionFactura() + QStringList{
        QStringLiteral("Origen"),    QStringLiteral("ClaveIdPaisResidencia"),
        QStringLiteral("DiaPago1"),  QStringLiteral("DiaPago2"),    QStringLiteral("DiaPago3"),
        QStringLiteral("MesVacaciones"), QStringLiteral("CuentaContable"), QStringLiteral("Codigo"),
        QStringLiteral("CodigoBancoCobro"),
    };
    return columnas;
}

// Holds the fields that can take the place of the note's own in ValidarAlbaranAFacturar. One
// missing here would replace the note's value with an empty text.
const QStringList& ColumnasDireccionFactura()
{
    // PrepararNota and the note's checks.
    static const QStringList columnas{
        QStringLiteral("Nombre"),    QStringLiteral("RazonSocial"), QStringLiteral("Direccion"),
        QStringLiteral("CodigoPostal"), QStringLiteral("Poblacion"), QStringLiteral("Provincia"),
        QStringLiteral("Pais"),      QStringLiteral("CodigoPais"),  QStringLiteral("CIF"),
    };
    return columnas;
}

// Used for FACTURA2 and for a prepared table named in the options alike. A column that one of them
// lacks is left out of the statement and reads as empty or 0.
const QStringList& ColumnasFacturaComprobada()
{
    // ValidarFacturaProvisional and the last operation's date of a prepared
    // invoice.
    static const QStringList columnas{
        QStringLiteral("Fecha"),          QStringLiteral("EsFacturaTerceros"),
        QStringLiteral("NumeroFacturaRectificada"), QStringLiteral("CodigoCliente"),
        QStringLiteral("Origen"),         QStringLiteral("CodigoPais"),
        QStringLiteral("CodigoPostal"),   QStringLiteral("NumeroFacturaAuxiliar"),
        QStringLiteral("CIF"),            QStringLiteral("Direccion"),
        QStringLiteral("ClaveTipoFactura"), QStringLiteral("Nombre"),
        QStringLiteral("RazonSocial"),    QStringLiteral("BaseImponible1"),
        QStringLiteral("BaseImponible2"), QStringLiteral("BaseImponible3"),
        QStringLiteral("ImporteIVA1"),    QStringLiteral("ImporteIVA2"),
        QStringLiteral("ImporteIVA3"),    QStringLiteral("ImporteRgo1"),
        QStringLiteral("ImporteRgo2"),    QStringLiteral("ImporteRgo3"),
        QStringLiteral("TotalFactura"),   QStringLiteral("CausaExencion"),
        QStringLiteral("NBaseNoSujeta"),  QStringLiteral("VentanillaUnicaIVA"),
        QStringLiteral("CausaBaseNoSujeta"), QStringLiteral("FechaInicioPeriodo"),
        QStringLiteral("FechaFinalPeriodo"),
    };
    return columnas;
}

namespace comprobacionesFactura {

// "SELECT <column> FROM <table>[ …]" of the series, currencies, countries
// or collection settings.
bool EsLecturaFijaFactura(const QString& Sql)
{
    static constexpr QLatin1String kInicio("SELECT ");
    static constexpr QLatin1String kDesde(" FROM ");
    if (!Sql.startsWith(kInicio))
        return false;
    const QStringView texto(Sql);
    qsizetype i = kInicio.size();
    const qsizetype columna = i;
    // The column must be made of plain letters alone, so "SELECT COUNT(*) FROM SERIE" stops at the
    // bracket and is not taken for a fixed read.
    while (i < texto.size()
           && ((texto.at(i) >= u'A' && texto.at(i) <= u'Z') || (texto.at(i) >= u'a' && texto.at(i) <= u'z')))
        ++i;
    if (i == columna || !texto.mid(i).startsWith(kDesde))
        return false;
    const QStringView tabla = texto.mid(i + kDesde.size());
    for (const QLatin1String fija :
         {QLatin1String("SERIE"), QLatin1String("MONEDA"), QLatin1String("PAIS"), QLatin1String("PARAEFEC")})
        if (tabla.startsWith(fija) && (tabla.size() == fija.size() || tabla.at(fija.size()) == u' '))
            return true;
    return false;
}

} // namespace comprobacionesFactura

// Gives the first column of the first row. The result is an invalid QVariant both when no row
// matches and when the statement fails, which turns into an empty text or 0 at the callers.
QVariant ValorFactura(fw::db::TDbConnection& c, const QString& Sql, const QVariantList& Valores)
{
    // While an invoicing run's reading is in course the series, currencies,
    // countries and collection settings, which the run does not write, are
    // read once for it.
    struct TValorLeido {
        const fw::db::TDbConnection* Conexion;
        QVariantList Valores;
        QVariant Valor;
    };
    thread_local qint64 sLecturaValores = 0;
    thread_local QHash<QString, QList<TValorLeido>> sValores;
    const qint64 lectura = TMDFacturacion::TLecturaParametros::EnCurso();
    const bool fija = lectura != 0 && comprobacionesFactura::EsLecturaFijaFactura(Sql);
    if (fija) {
        // The clearing waits for the first fixed read of the new run, which is soon enough because
        // the store is consulted nowhere else.
        if (sLecturaValores != lectura) {
            sLecturaValores = lectura;
            sValores.clear();
        }
        const auto it = sValores.constFind(Sql);
        if (it != sValores.cend())
            for (const TValorLeido& v : *it)
                if (v.Conexion == &c && comprobacionesFactura::MismosValoresFila(v.Valores, Valores))
                    return v.Valor;
    }
    QVariant r;
    bool hallado = false;
    const bool leido = c.ReadRows(Sql, Valores, 1, [&](const QVariant* v) {
        if (!hallado)
            r = v[0];
        hallado = true;
    });
    // A value not found is kept too, as an invalid one, while a failed statement is not and will
    // be tried again.
    if (leido && fija)
        sValores[Sql].append({&c, Valores, r});
    return r;
}

// Null when no reading is in course or when both statements fail; callers then query the one
// series they need. The list belongs to the thread and is replaced when another reading or another
// connection asks, so do not hold the pointer beyond that.
const QList<TSerieFactura>* SeriesLecturaFactura(fw::db::TDbConnection& c)
{
    thread_local qint64 sLectura = 0;
    thread_local const fw::db::TDbConnection* sConexion = nullptr;
    thread_local QList<TSerieFactura> sSeries;
    const qint64 lectura = TMDFacturacion::TLecturaParametros::EnCurso();
    if (lectura == 0)
        return nullptr;
    // Only one connection's series are kept. Alternating between two within a run stays correct
    // but reads the table each time.
    if (sLectura == lectura && sConexion == &c)
        return &sSeries;
    // With the accounting company the run asks for too; where the table
    // lacks that column (a refusal expected, which an open transaction
    // outlives), the text fw::funciones::GetSerie reads.
    QList<TSerieFactura> series;
    bool leidas = false;
    {
        // The inner block limits the tolerated failure to this first statement; a failure of the
        // second is an ordinary one.
        const fw::db::TModoFallos sondeo(c, fw::db::TFalloSentencia::Tolerado);
        leidas = c.ReadRows(
            QStringLiteral("SELECT Codigo, NumeroDigitos, Funcion, EmpresaContable FROM SERIE ORDER BY Codigo"), {}, 4,
            [&](const QVariant* v) { series.append({v[0].toInt(), v[1], v[2].toString(), v[3]}); });
    }
    if (!leidas) {
        // Drops any rows the failed statement may have delivered before it stopped, which the
        // second one would otherwise repeat.
        series.clear();
        if (!c.ReadRows(QStringLiteral("SELECT Codigo, NumeroDigitos, Funcion FROM SERIE ORDER BY Codigo"), {}, 3,
                        [&](const QVariant* v) { series.append({v[0].toInt(), v[1], v[2].toString(), {}}); }))
            return nullptr;
    }
    // The three stores change together and only after a successful read, so a failure leaves no
    // half-updated list behind and the next call tries again.
    sSeries = std::move(series);
    sLectura = lectura;
    sConexion = &c;
    return &sSeries;
}

QString FuncionSerieLecturaFactura(fw::db::TDbConnection& c, int Serie)
{
    // The note's series, read once for it, hold the function too.
    if (const QList<TSerieFactura>* leidas = SeriesLecturaFactura(c)) {
        for (const TSerieFactura& s : *leidas)
            if (s.Codigo == Serie)
                return s.Funcion.trimmed();
        // The whole table is in the list, so a series not found there does not exist, and asking
        // the database would add nothing.
        return QString();
    }
    return ValorFactura(c, QStringLiteral("SELECT Funcion FROM SERIE WHERE Codigo = ?"), {Serie}).toString().trimmed();
}

int SerieDeNumeroFactura(fw::db::TDbConnection& c, qlonglong Numero, const QString& Funcion)
{
    // During a run the number is matched in memory against the list already read; otherwise
    // GetSerie does it with its own query. Both paths narrow the number to int.
    const QList<TSerieFactura>* leidas = SeriesLecturaFactura(c);
    if (!leidas)
        return fw::funciones::GetSerie(c, static_cast<int>(Numero), Funcion);
    QList<fw::funciones::TSerieNumeracion> series;
    for (const TSerieFactura& s : *leidas)
        series.append({s.Codigo, s.NumeroDigitos.toInt(), s.Funcion});
    return fw::funciones::SerieDeNumero(static_cast<int>(Numero), Funcion, series);
}

// Null when there is no data context, no general database or no connection in it, so callers must
// test the result.
fw::db::TDbConnection* ConexionGeneralFactura()
{
    TContextoDatos* contexto = ContextoDatos();
    TZRBDatabase* general = contexto ? contexto->DatabaseGeneral() : nullptr;
    return general ? general->Conexion() : nullptr;
}

QString CampoComprobacion(const QString& Nombre)
{
    return TfGENEINIC::FmtTextoHTML(QStringLiteral("Color=Azul"), Nombre);
}

// Builds one line of the report: marker "$Error$", label "N.Albarán: " and reference 1500 read as
// "$Error$ - N.Albarán: 1500. " followed by the message and a line break. Referencia is escaped
// here, while Mensaje goes in as it stands because it carries markup; a caller that puts data into
// it must escape that data.
QString LineaComprobacion(const QString& Marcador, const QString& Etiqueta, const QString& Referencia,
                          const QString& Mensaje)
{
    QString linea = Marcador + QStringLiteral(" - ");
    if (!Etiqueta.isEmpty())
        linea += TfGENEINIC::FmtTextoHTML(QStringLiteral("Negrita"), Etiqueta)
                 + TfGENEINIC::FmtTextoHTML(QStringLiteral("Negrita,Color=Rojo"), Referencia.toHtmlEscaped())
                 + QStringLiteral(". ");
    return linea + Mensaje + QStringLiteral("\r\n");
}

TEntornoFiscalFactura LeerEntornoFiscalFactura()
{
    TEntornoFiscalFactura e;
    // Without the data module the defaults are returned and not stored, so a later call can still
    // read the real values.
    if (!ModuloDatos)
        return e;
    // Read once for a reading of the parameters in course.
    thread_local qint64 sLectura = 0;
    thread_local TEntornoFiscalFactura sLeido;
    const qint64 lectura = TMDFacturacion::TLecturaParametros::EnCurso();
    // 0 means no reading in course and is excluded on purpose: sLectura also starts at 0, and an
    // untouched sLeido would otherwise be returned as if it had been read.
    if (lectura != 0 && lectura == sLectura)
        return sLeido;
    auto campo = [](const char* Nombre) { return TMDFacturacion::ParametroGeneral(Nombre); };
    // Only the exact text "SI" turns a system on; an absent or differently written value leaves it
    // off.
    e.TicketBAI = campo("TieneTicketBAI") == QLatin1String("SI");
    e.VRQ = campo("TieneVRQ") == QLatin1String("SI");
    e.OrganismoTributario = campo("OrganismoTributario");
    e.RazonSocial = campo("RazonSocial");
    e.CIF = campo("CIF");
    e.CodigoEpigrafe = campo("CodigoEpigrafe");
    e.HuellaFirmaElectronica = ModuloDatos->GetHuellaDigitalCertificadoFirmaElectronica().trimmed();
    e.HuellaOrganismoTributario = ModuloDatos->GetHuellaDigitalCertificadoOrganismoTributario().trimmed();
    e.TipoUbicacionCertificado = ModuloDatos->GetTipoUbicacionCertificadoFirmaElectronica().trimmed();
    sLectura = lectura;
    sLeido = e;
    return e;
}

// Turns a list with one value per line into the inside of an SQL IN: lines "A" and "L'Illa" give
// 'A','L''Illa'. Blank lines are dropped and quotes doubled. With no values the result is '',
// which still leaves the IN well formed.
void TMDFacturacion::ListaSQLEntrecomillada(const QString& Lista, QString& Resultado)
{
    QStringList valores;
    for (const QString& linea : Lista.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")), Qt::SkipEmptyParts))
        if (!linea.trimmed().isEmpty())
            valores << linea.trimmed().replace(u'\'', QStringLiteral("''"));
    Resultado = u'\'' + valores.join(QStringLiteral("','")) + u'\'';
}

// Resultado receives the failed checks as lines. It is empty when every check passes, and also
// when there is no connection or the note's row was not read.
void TMDFacturacion::ValidarAlbaranAFacturar(int NumeroAlbaran, const QString& Opciones, QString& Resultado)
{
    Resultado.clear();
    fw::db::TDbConnection* c = Conexion();
    TFilaFactura a;
    if (!c || !LeerFila(*c, QStringLiteral("SELECT * FROM ALBARAN WHERE NumeroAlbaran = ?"), {NumeroAlbaran}, a,
                       ColumnasNotaFactura()))
        return;
    TDocumentoFiscal d;
    d.EsAlbaran = true;
    d.Numero = NumeroAlbaran;
    d.EsFacturaTerceros = Texto(a, "EsFacturaTerceros").trimmed();
    d.NumeroFacturaRectificada = Texto(a, "NumeroFacturaRectificada");
    d.CodigoCliente = static_cast<qlonglong>(Numero(a, "CodigoCliente"));
    d.NumeroFacturaAuxiliar = Texto(a, "NumeroFacturaAuxiliar");
    d.ClaveTipoFactura = Texto(a, "ClaveTipoFactura");
    d.CodigoMoneda = static_cast<int>(Numero(a, "CodigoMoneda"));
    d.Nombre = Texto(a, "Nombre");
    d.Direccion = Texto(a, "Direccion");
    d.RazonSocial = Texto(a, "RazonSocial");
    d.CIF = Texto(a, "CIF");
    d.CodigoPostal = Texto(a, "CodigoPostal");
    d.CodigoPais = Texto(a, "CodigoPais");
    TFilaFactura cliente;
    // Key and origin come from the customer, not the note. Without a customer both stay empty, and
    // the checks that depend on a particular origin do not apply.
    if (LeerFila(*c, QStringLiteral("SELECT * FROM CLIENTE WHERE Codigo = ?"), {d.CodigoCliente}, cliente,
                 ColumnasClienteFactura())) {
        d.Clave = Texto(cliente, "ClaveIdPaisResidencia").trimmed();
        d.Origen = Texto(cliente, "Origen").trimmed();
    }
    // The invoice address, as the invoice will take it.
    TFilaFactura dir;
    // Has to come after the note's own fields, which it replaces as a block: a blank in this
    // address also replaces a filled field, because the invoice would carry the address as it is.
    if (LeerFila(*c,
                 QStringLiteral("SELECT * FROM DIRCCION WHERE CodigoCliente = ? AND Tipo = 'Factura' AND "
                                "CodigoDireccion = '1'"),
                 {d.CodigoCliente}, dir, ColumnasDireccionFactura())) {
        d.Nombre = Texto(dir, "Nombre");
        d.Direccion = Texto(dir, "Direccion");
        d.RazonSocial = Texto(dir, "RazonSocial");
        d.CodigoPostal = Texto(dir, "CodigoPostal");
        d.CodigoPais = Texto(dir, "CodigoPais");
        // The exception to the block: a blank CIF in the address keeps the note's one.
        if (!Texto(dir, "CIF").trimmed().isEmpty())
            d.CIF = Texto(dir, "CIF");
    }
    // Looked up once the address has had its chance to replace the country; earlier it could
    // belong to the note's country instead.
    d.CodigoPaisISO = CodigoISO(*c, d.CodigoPais);
    // A note has no invoice number yet, so the caller names the series it is going to, as in
    // "CodigoSerie=3". A missing or non-numeric option gives 0 and an empty function, and the
    // checks on the document's own series then do not apply.
    const int serie = OpcionFactura(Opciones, QStringLiteral("CodigoSerie="), QStringLiteral(",\r\n")).toInt();
    d.FuncionSerie = serie ? FuncionSerie(*c, serie) : QString();
    d.FuncionSerieRectificada = FuncionSerieFactura(*c, PrimeraRectificada(d.NumeroFacturaRectificada));
    TComprobacion comprobacion(*c, d);
    comprobacion.Comunes();
    comprobacion.DeAlbaran();
    Resultado = comprobacion.Resultado();
}

// Checks the row in FACTURA2, or in the table named by "TablaTemporal=" while the invoice is only
// prepared. Resultado also stays empty when there is no connection, the table's name is not
// acceptable or the row was not read.
void TMDFacturacion::ValidarFacturaProvisional(qlonglong NumeroFactura, const QString& Opciones, QString& Resultado)
{
    Resultado.clear();
    fw::db::TDbConnection* c = Conexion();
    if (!c)
        return;
    const QString tabla = OpcionFactura(Opciones, QStringLiteral("TablaTemporal="), QStringLiteral(",\r\n"));
    const QString lineas = OpcionFactura(Opciones, QStringLiteral("TablaLTemporal="), QStringLiteral(",\r\n"));
    fw::db::TDbConnection* origen = c;
    QString from = QStringLiteral("FACTURA2");
    if (!tabla.isEmpty()) {
        // The name is about to be joined into the statement, so it is tested here and nothing is
        // read when it does not pass.
        if (!EsNombreTablaFactura(tabla))
            return;
        from = tabla;
    }
    TFilaFactura f;
    if (!LeerFila(*origen, QStringLiteral("SELECT * FROM ") + from + QStringLiteral(" WHERE NumeroFactura = ?"),
                  {NumeroFactura}, f, ColumnasFacturaComprobada()))
        return;
    TDocumentoFiscal d;
    d.EsAlbaran = false;
    d.Numero = NumeroFactura;
    d.Fecha = fw::db::FechaDeValor(f.Valor(QLatin1String("Fecha")));
    d.EsFacturaTerceros = Texto(f, "EsFacturaTerceros").trimmed();
    d.NumeroFacturaRectificada = Texto(f, "NumeroFacturaRectificada");
    d.CodigoCliente = static_cast<qlonglong>(Numero(f, "CodigoCliente"));
    // Taken from the invoice itself, unlike the note's check, which has to ask the customer for
    // it.
    d.Origen = Texto(f, "Origen").trimmed();
    d.CodigoPais = Texto(f, "CodigoPais");
    d.CodigoPostal = Texto(f, "CodigoPostal");
    d.NumeroFacturaAuxiliar = Texto(f, "NumeroFacturaAuxiliar");
    d.CIF = Texto(f, "CIF");
    d.Direccion = Texto(f, "Direccion");
    d.ClaveTipoFactura = Texto(f, "ClaveTipoFactura");
    d.Nombre = Texto(f, "Nombre");
    d.RazonSocial = Texto(f, "RazonSocial");
    static const char* const bases[] = {"BaseImponible1", "BaseImponible2", "BaseImponible3"};
    static const char* const ivas[] = {"ImporteIVA1", "ImporteIVA2", "ImporteIVA3"};
    static const char* const rgos[] = {"ImporteRgo1", "ImporteRgo2", "ImporteRgo3"};
    // Index n holds the columns ending in n + 1, the same numbering that NBaseNoSujeta uses.
    for (int n = 0; n < 3; ++n) {
        d.Base[n] = Numero(f, bases[n]);
        d.IVA[n] = Numero(f, ivas[n]);
        d.Rgo[n] = Numero(f, rgos[n]);
    }
    d.TotalFactura = Numero(f, "TotalFactura");
    d.CausaExencion = Texto(f, "CausaExencion");
    d.NBaseNoSujeta = static_cast<int>(Numero(f, "NBaseNoSujeta"));
    d.VentanillaUnicaIVA = Texto(f, "VentanillaUnicaIVA");
    d.CausaBaseNoSujeta = Texto(f, "CausaBaseNoSujeta");
    // The residence key and the ISO code of the customer's country.
    TFilaFactura cliente;
    if (LeerFila(*c, QStringLiteral("SELECT * FROM CLIENTE WHERE Codigo = ?"), {d.CodigoCliente}, cliente,
                 ColumnasClienteFactura())) {
        d.Clave = Texto(cliente, "ClaveIdPaisResidencia").trimmed();
        d.CodigoPaisISO = CodigoISO(*c, Texto(cliente, "CodigoPais"));
    }
    // The invoice already has a number, so its series follows from that number and no option is
    // needed.
    d.FuncionSerie = FuncionSerieFactura(*c, NumeroFactura);
    d.FuncionSerieRectificada = FuncionSerieFactura(*c, PrimeraRectificada(d.NumeroFacturaRectificada));
    // The last operation's date: of the prepared lines when the invoice is
    // only prepared, else of the provisional invoice's notes.
    QDateTime ultima;
    // A lines table left out or with an unacceptable name falls back to the notes of the stored
    // invoice. The test also protects UltimaOperacionPreparada, which joins the name into its
    // statement.
    if (!lineas.isEmpty() && EsNombreTablaFactura(lineas))
        ultima = UltimaOperacionPreparada(*c, lineas, NumeroFactura, f);
    else
        ultima = FechaUltimaOperacion(NumeroFactura, QStringLiteral("TablaLAlbaran=Memo"));
    // Without any note the invoice's own date stands for it.
    if (!ultima.isValid())
        ultima = d.Fecha;
    // Created last because the constructor works from the finished record: the series' functions
    // and the CIF set above decide which checks run.
    TComprobacion comprobacion(*c, d);
    comprobacion.Comunes();
    comprobacion.DeFactura(ultima);
    Resultado = comprobacion.Resultado();
}
