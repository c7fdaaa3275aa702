// The purchase-invoice printout.
#include "purchasing/TfCCOMLFAC.h"

#include "data/TZRBTable.h"
#include "data/ValoresInicialesProgramas.h"
#include "helpers/Referencias.h"
#include "platform/format/Regional.h"
#include "printing/TfVAZEROVE.h"
#include "purchasing/TMDCompras.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <cmath>

namespace tfCcomLfac {

// Both ends of the date range pass through here and become midnight, so Fecha BETWEEN takes in an
// invoice stored at midnight of the last day. The outcome of the reading is not looked at, which
// is why ValidarSeleccion lists both dates among the limits to check.
QDateTime InicioDiaFactura(const QString& Texto)
{
    QDate fecha;
    fw::LeerFechaRegional(Texto.trimmed(), fecha);
    return QDateTime(fecha, QTime(0, 0));
}

// Gives an empty text for a null or unreadable date, so a missing due date prints as a blank and
// not as a made-up day. A stored 5 March 2024 becomes "05/03/2024", whatever time of day goes with
// it.
QString TextoFechaFactura(const QVariant& Valor)
{
    const QDateTime f = Valor.toDateTime();
    return f.isValid() ? f.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// A rate as the printout shows it: "21%", empty for 0.
QString TextoPorcentajeFactura(double Valor)
{
    // An unused tax slot holds 0 and has to print as a blank, not as "0%".
    if (Valor == 0)
        return QString();
    // The number is written with two decimals, then the expression drops the trailing zeros and,
    // when nothing is left after it, the point: 21 goes "21.00" to "21%", 5.2 goes "5.20" to
    // "5.2%". The zero of 10 survives, because in "10.00" the match has to reach the end of the
    // text and so begins at the point.
    return QString::number(Valor, 'f', 2).remove(QRegularExpression(QStringLiteral("\\.?0+$"))) + u'%';
}

} // namespace tfCcomLfac

using namespace tfCcomLfac;

TfCCOMLFAC::TfCCOMLFAC(QWidget* Parent)
    : TfListadoDocumentoCompras(QStringLiteral("fCCOMLFAC"), Titulo(), QStringLiteral("Factura Proveedor"), Parent)
{
    // The invoice numbers take what the program writes in them whole.
    DesdeFactura = AgregarCampo("DesdeFactura", QStringLiteral("Desde Factura"), QString(), 60);
    // The invoice range is compared by character codes, so ten small z's serve as an upper end:
    // "F-15" falls below it since F (70) comes before z (122), and digits come lower still. The
    // empty lower end lets through whatever is below, so the two defaults together leave out no
    // number made of digits and plain letters.
    HastaFactura = AgregarCampo("HastaFactura", QStringLiteral("Hasta"), QStringLiteral("zzzzzzzzzz"), 60);
    DesdeProveedor = AgregarCampo("DesdeProveedor", QStringLiteral("Desde Proveedor"), QStringLiteral("0"), 9);
    HastaProveedor = AgregarCampo("HastaProveedor", QStringLiteral("Hasta"), QStringLiteral("999999999"), 9);
    DesdeFecha = AgregarCampo("DesdeFecha", QStringLiteral("Desde Fecha"), PrimerDiaAnio(), 10);
    HastaFecha = AgregarCampo("HastaFecha", QStringLiteral("Hasta"), UltimoDiaAnio(), 10);
    // Comes last, once the six fields exist, because the methods overridden here read and write
    // them without checking for null.
    FormCreate();
}

void TfCCOMLFAC::TomarPreseleccion()
{
    // Invoices, suppliers and dates, from and to.
    const QStringList p = TomarValoresInicialesPrograma(QStringLiteral("TfCCOMLFAC"));
    // The defaults of the constructor stay when fewer than six values were left or when neither
    // invoice limit is given. One invoice limit is enough to take the whole set, and then the
    // empty values among the six overwrite their defaults too.
    if (p.size() < 6 || (p[0].isEmpty() && p[1].isEmpty()))
        return;
    // The order of this array is the order in which the opener leaves its values; both have to
    // change together.
    QLineEdit* campos[] = {DesdeFactura, HastaFactura, DesdeProveedor, HastaProveedor, DesdeFecha, HastaFecha};
    for (int i = 0; i < 6; ++i)
        campos[i]->setText(p[i]);
}

bool TfCCOMLFAC::ValidarSeleccion()
{
    // RellenarCabeceras turns these texts into numbers and dates without asking whether the
    // conversion worked (toInt gives 0 for a text that is no number), so they have to be checked
    // here. The third value marks a limit as a date. The invoice limits are free text and have
    // nothing to check.
    return ValidarLimites({{DesdeProveedor, "Desde Proveedor"},
                           {HastaProveedor, "Hasta Proveedor"},
                           {DesdeFecha, "Desde Fecha", true},
                           {HastaFecha, "Hasta Fecha", true}});
}

QString TfCCOMLFAC::DefinicionCabecera() const
{
    // The list is built once, on the first call, and shared by later ones. The columns with their
    // own types are written out; the amounts, rates and due dates, alike within each group, are
    // appended by the loops below.
    static const QList<TColumnaTemporal> c = [] {
        QList<TColumnaTemporal> l = {
            {1, "CodigoProveedor", "ftInteger", 0, true},
            {2, "NumeroFactura", "ftString", 20, true},
            {3, "NumeroCopias", "ftSmallint", 0, false},
            {4, "FechaFactura", "ftDateTime", 0, false},
            {5, "Nombre", "ftString", 40, false},
            {6, "RazonSocial", "ftString", 100, false},
            {7, "Direccion", "ftString", 40, false},
            {8, "CodigoPostal", "ftString", 20, false},
            {9, "Poblacion", "ftString", 40, false},
            {10, "Provincia", "ftString", 40, false},
            {11, "Pais", "ftString", 40, false},
            {12, "CIF", "ftString", 30, false},
            {13, "CodigoFPago", "ftSmallint", 0, false},
            {14, "DescripcionFPago", "ftString", 40, false},
            {15, "CodigoMoneda", "ftSmallint", 0, false},
            {16, "DescripcionMoneda", "ftString", 40, false},
            {17, "AbreviaturaMoneda", "ftString", 5, false},
            {18, "Cambio", "ftFloat", 0, false},
            {19, "CodigoTransporte", "ftFloat", 0, false},
            {20, "NombreTransporte", "ftString", 40, false},
            {21, "NuestroPedido", "ftString", 30, false},
            {22, "TipoEmbalaje", "ftString", 30, false},
            {23, "NumeroBultos", "ftFloat", 0, false},
            {24, "PesoNeto", "ftFloat", 0, false},
            {25, "PesoBruto", "ftFloat", 0, false},
            {26, "TipoPortes", "ftString", 10, false},
            {27, "NombreEntidad", "ftString", 40, false},
            {28, "NombreSucursal", "ftString", 40, false},
            {29, "CodigoEntidad", "ftString", 4, false},
            {30, "CodigoSucursal", "ftString", 4, false},
            {31, "DigitosControl", "ftString", 2, false},
            {32, "NumeroCuenta", "ftString", 10, false},
            {33, "CodigoSWIFT", "ftString", 12, false},
            {34, "CodigoIBAN", "ftString", 40, false},
        };
        // Numbering goes on from the 34 columns above: the 30 amounts take 35 to 64, the six rates
        // 65 to 70 and the six due dates 71 to 76. A column added to the first list shifts these
        // by itself, but one added with a number of its own must follow on from 34.
        int n = l.size();
        static const char* const importes[] = {
            "DtoPPago",        "ImporteDtoPPago", "RgoFinanciacion", "ImporteRgoFinanciacion",
            "DtoComercial",    "ImporteDtoComercial", "DtoEspecial", "ImporteDtoEspecial",
            "ImporteEmbalaje", "ImportePortes",   "ImporteAnticipo", "ImporteBruto",
            "BaseImponible1",  "BaseImponible2",  "BaseImponible3",  "ImporteIVA1",
            "ImporteIVA2",     "ImporteIVA3",     "ImporteRgo1",     "ImporteRgo2",
            "ImporteRgo3",     "TotalFactura",    "PorcentajeRetencionIRPF", "ImporteRetencionIRPF",
            "ImporteVto1",     "ImporteVto2",     "ImporteVto3",     "ImporteVto4",
            "ImporteVto5",     "ImporteVto6"};
        for (const char* i : importes)
            l.append({++n, i, "ftFloat", 0, false});
        // These rates are text columns because they receive the finished "21%" of
        // TextoPorcentajeFactura. The withholding rate, PorcentajeRetencionIRPF, is among the
        // amounts above and stays a plain number.
        static const char* const porcentajes[] = {"PorcentajeIVA1", "PorcentajeIVA2", "PorcentajeIVA3",
                                                  "PorcentajeRgo1", "PorcentajeRgo2", "PorcentajeRgo3"};
        for (const char* p : porcentajes)
            l.append({++n, p, "ftString", 10, false});
        // Text and not dates, since places two to six carry a caption: "Vto.2º : 05/03/2024" takes
        // 19 of the 20 characters, so a longer caption needs a wider column.
        static const char* const vencimientos[] = {"FechaVto1", "FechaVto2", "FechaVto3",
                                                   "FechaVto4", "FechaVto5", "FechaVto6"};
        for (const char* v : vencimientos)
            l.append({++n, v, "ftString", 20, false});
        return l;
    }();
    return Definicion(QStringLiteral("Tabla Temporal"), c);
}

QString TfCCOMLFAC::DefinicionLineas() const
{
    // The first two columns repeat the header's key, and CamposMaestros ties the lines to their
    // invoice by them. Within an invoice the key is told apart by Linea, the running counter of
    // RellenarLineas, as LineaMemo is 0 in every row written there.
    static const QList<TColumnaTemporal> c = {
        {1, "CodigoProveedor", "ftInteger", 0, true},
        {2, "NumeroFactura", "ftString", 20, true},
        {3, "Linea", "ftSmallint", 0, true},
        {4, "LineaMemo", "ftSmallint", 0, true},
        {5, "CodigoArticulo", "ftString", 30, false},
        {6, "Descripcion", "ftMemo", 10, false},
        {7, "NumeroPlano", "ftString", 30, false},
        {8, "Version", "ftString", 6, false},
        {9, "Cantidad", "ftFloat", 0, false},
        {10, "Cantidad2", "ftFloat", 0, false},
        {11, "Precio", "ftFloat", 0, false},
        {12, "Dto1", "ftFloat", 0, false},
        {13, "Dto2", "ftFloat", 0, false},
        {14, "Dto3", "ftFloat", 0, false},
        {15, "Importe", "ftFloat", 0, false},
        {16, "PrecioNeto", "ftFloat", 0, false},
        {17, "NumeroRegistro", "ftInteger", 0, false},
        {18, "NuestroPedido", "ftString", 30, false},
    };
    return Definicion(QStringLiteral("Tabla Temporal 1"), c);
}

void TfCCOMLFAC::RellenarCabeceras(TfVAZEROVE& Impresion)
{
    // Which texts make up a line's description, and in what order, is a setting read from the
    // first PARACCOM record. It is read once here and handed to RellenarLineas for each invoice.
    QString composicion =
        Fila({QStringLiteral("CfgDescripcionFacturaC")}, QStringLiteral("FROM PARACCOM ORDER BY IdRegistro LIMIT 1"),
             {})
            .Texto(QStringLiteral("CfgDescripcionFacturaC"));
    if (composicion.isEmpty())
        composicion = QStringLiteral("Descripcion+DescripcionAmpliada");
    // This list is used twice: as the columns read from FACTURAC and as the names copied into the
    // temporary table. A name added here therefore needs a column in DefinicionCabecera too; Fecha
    // is the exception, being stored as FechaFactura.
    static const QStringList camposFactura = {
        QStringLiteral("CodigoProveedor"), QStringLiteral("NumeroFactura"), QStringLiteral("Fecha"),
        QStringLiteral("Nombre"), QStringLiteral("RazonSocial"), QStringLiteral("Direccion"),
        QStringLiteral("CodigoPostal"), QStringLiteral("Poblacion"), QStringLiteral("Provincia"), QStringLiteral("Pais"),
        QStringLiteral("CIF"), QStringLiteral("CodigoFPago"), QStringLiteral("CodigoMoneda"), QStringLiteral("Cambio"),
        QStringLiteral("TipoPortes"), QStringLiteral("CodigoEntidad"), QStringLiteral("CodigoSucursal"),
        QStringLiteral("DigitosControl"), QStringLiteral("NumeroCuenta"), QStringLiteral("CodigoSWIFT"),
        QStringLiteral("CodigoIBAN"), QStringLiteral("DtoPPago"), QStringLiteral("ImporteDtoPPago"),
        QStringLiteral("RgoFinanciacion"), QStringLiteral("ImporteRgoFinanciacion"), QStringLiteral("DtoComercial"),
        QStringLiteral("ImporteDtoComercial"), QStringLiteral("DtoEspecial"), QStringLiteral("ImporteDtoEspecial"),
        QStringLiteral("ImporteEmbalaje"), QStringLiteral("ImportePortes"), QStringLiteral("ImporteAnticipo"),
        QStringLiteral("ImporteBruto"), QStringLiteral("BaseImponible1"), QStringLiteral("BaseImponible2"),
        QStringLiteral("BaseImponible3"), QStringLiteral("ImporteIVA1"), QStringLiteral("ImporteIVA2"),
        QStringLiteral("ImporteIVA3"), QStringLiteral("ImporteRgo1"), QStringLiteral("ImporteRgo2"),
        QStringLiteral("ImporteRgo3"), QStringLiteral("TotalFactura"), QStringLiteral("PorcentajeRetencionIRPF"),
        QStringLiteral("ImporteRetencionIRPF"), QStringLiteral("PorcentajeIVA1"), QStringLiteral("PorcentajeIVA2"),
        QStringLiteral("PorcentajeIVA3"), QStringLiteral("PorcentajeRgo1"), QStringLiteral("PorcentajeRgo2"),
        QStringLiteral("PorcentajeRgo3")};
    const QString desde = DesdeFactura->text().trimmed();
    const QString hasta = HastaFactura->text().trimmed();
    // The query narrows by supplier and date, and the invoice number is left to the loop, so that
    // its comparison does not depend on the collation of the database.
    const QList<TFilaCompras> facturas =
        Filas(camposFactura,
              QStringLiteral("FROM FACTURAC WHERE CodigoProveedor BETWEEN ? AND ? AND Fecha BETWEEN ? AND ? "
                             "ORDER BY CodigoProveedor, NumeroFactura"),
              {DesdeProveedor->text().trimmed().toInt(), HastaProveedor->text().trimmed().toInt(),
               InicioDiaFactura(DesdeFecha->text()), InicioDiaFactura(HastaFecha->text())});
    TZRBTable& cabecera = *Impresion.Temporal;
    for (const TFilaCompras& f : facturas) {
        const QString numero = f.Texto(QStringLiteral("NumeroFactura"));
        // Invoice numbers compare by their character codes.
        if (QString::compare(numero, desde, Qt::CaseSensitive) < 0
            || QString::compare(numero, hasta, Qt::CaseSensitive) > 0)
            continue;
        // Cancelling is looked at between invoices, before any row of the next one is written, so
        // the tables do not end with a half-filled document.
        if (ListadoCanceladoAhora())
            break;
        const int proveedor = f.Entero(QStringLiteral("CodigoProveedor"));
        TFilaCompras entrada;
        // The lines go first because they bring back in entrada the last receipt read, from which
        // the header takes carrier, packaging and weights. As entrada is new for each invoice, one
        // without lines gets blanks and not the data of the invoice before.
        RellenarLineas(*Impresion.LTemporal, proveedor, numero, composicion, entrada);
        const auto poner = [&cabecera](const QString& Campo, const QVariant& Valor) { Asignar(cabecera, Campo, Valor); };
        cabecera.Append();
        for (const QString& c : camposFactura) {
            if (c == QLatin1String("Fecha"))
                poner(QStringLiteral("FechaFactura"), f.Valor(c));
            else if (c.startsWith(QLatin1String("PorcentajeIVA")) || c.startsWith(QLatin1String("PorcentajeRgo")))
                poner(c, TextoPorcentajeFactura(f.Real(c)));
            else
                poner(c, f.Valor(c));
        }
        poner(QStringLiteral("NumeroCopias"), 1);
        poner(QStringLiteral("DescripcionFPago"),
              Fila({QStringLiteral("Descripcion")}, QStringLiteral("FROM FPAGO WHERE Codigo = ?"),
                   {f.Entero(QStringLiteral("CodigoFPago"))})
                  .Valor(QStringLiteral("Descripcion")));
        const TFilaCompras moneda =
            Fila({QStringLiteral("Descripcion"), QStringLiteral("Abreviatura")},
                 QStringLiteral("FROM MONEDA WHERE Codigo = ?"), {f.Entero(QStringLiteral("CodigoMoneda"))});
        poner(QStringLiteral("DescripcionMoneda"), moneda.Valor(QStringLiteral("Descripcion")));
        poner(QStringLiteral("AbreviaturaMoneda"), moneda.Valor(QStringLiteral("Abreviatura")));
        // These six come from the receipt and not from the invoice, under the same names in both
        // tables.
        for (const char* c : {"CodigoTransporte", "NuestroPedido", "TipoEmbalaje", "NumeroBultos", "PesoNeto",
                              "PesoBruto"})
            poner(QLatin1String(c), entrada.Valor(QLatin1String(c)));
        poner(QStringLiteral("NombreTransporte"),
              Fila({QStringLiteral("Nombre")}, QStringLiteral("FROM TRANSPRT WHERE Codigo = ?"),
                   {entrada.Entero(QStringLiteral("CodigoTransporte"))})
                  .Valor(QStringLiteral("Nombre")));
        const TFilaCompras entidad =
            Fila({QStringLiteral("NombreEntidad"), QStringLiteral("NombreSucursal")},
                 QStringLiteral("FROM ENTIDAD WHERE CodigoEntidad = ? AND CodigoSucursal = ?"),
                 {f.Texto(QStringLiteral("CodigoEntidad")), f.Texto(QStringLiteral("CodigoSucursal"))});
        poner(QStringLiteral("NombreEntidad"), entidad.Valor(QStringLiteral("NombreEntidad")));
        poner(QStringLiteral("NombreSucursal"), entidad.Valor(QStringLiteral("NombreSucursal")));

        // The due dates: PAGO, or COBRO for a negative invoice, as the
        // invoicing wrote them.
        TMDCompras::TEfectosFactura e;
        // When no payment document is found for the invoice, the due date places stay as the new
        // row has them. The table and the condition of the query come from the answer, and its two
        // parameters go in the order year, document number.
        if (MDCompras && MDCompras->EfectosFactura(proveedor, numero, e)) {
            const QList<TFilaCompras> vtos =
                Filas({QStringLiteral("FechaVencimiento"), QStringLiteral("Importe")},
                      QStringLiteral("FROM ") + e.Tabla + e.Condicion + QStringLiteral(" ORDER BY NumeroOrden"),
                      {e.Ejercicio, e.NumeroDocumento});
            // Adds up the first five due dates, so that the sixth place can show what is left of
            // the invoice when there are more than six.
            long double primeros = 0;
            for (int k = 1; k <= qMin(6, static_cast<int>(vtos.size())); ++k) {
                const TFilaCompras& v = vtos[k - 1];
                const QString fecha = TextoFechaFactura(v.Valor(QStringLiteral("FechaVencimiento")));
                // The first date goes bare and the others carry their number, as in "Vto.2º :
                // 05/03/2024".
                poner(QStringLiteral("FechaVto") + QString::number(k),
                      k == 1 ? fecha : QStringLiteral("Vto.") + QString::number(k) + QStringLiteral("º : ") + fecha);
                poner(QStringLiteral("ImporteVto") + QString::number(k), v.Real(QStringLiteral("Importe")));
                if (k <= 5)
                    primeros += v.Real(QStringLiteral("Importe"));
            }
            // Replaces what the loop put in the sixth place. With eight due dates of 125 on a
            // total of 1000, the first five make 625 and the sixth reads " + 3 Vto(s)" with 375.
            // Taking the rest from TotalFactura makes the six places add up to the invoice. With
            // exactly six, the sixth keeps its own date and amount.
            if (vtos.size() > 6) {
                poner(QStringLiteral("FechaVto6"),
                      QStringLiteral(" + ") + QString::number(vtos.size() - 5) + QStringLiteral(" Vto(s)"));
                poner(QStringLiteral("ImporteVto6"),
                      static_cast<double>(static_cast<long double>(f.Real(QStringLiteral("TotalFactura"))) - primeros));
            }
        }
        cabecera.Post();
    }
}

void TfCCOMLFAC::RellenarLineas(TZRBTable& Lineas, int CodigoProveedor, const QString& NumeroFactura,
                                const QString& Composicion, TFilaCompras& UltimaEntrada)
{
    // Writes the invoice's lines in receipt order, with heading rows among them. Two lines of
    // receipt 10, both of order 5, give four rows: 1 "REGISTRO: 10 DEL: ...", 2 "N/PEDIDO: 5",
    // then 3 and 4 with the articles. UltimaEntrada is left untouched when the invoice has no
    // lines.
    static const QStringList campos = {QStringLiteral("NumeroRegistro"), QStringLiteral("Linea"),
                                       QStringLiteral("CodigoArticulo"), QStringLiteral("Descripcion"),
                                       QStringLiteral("DescripcionAmpliada"), QStringLiteral("Cantidad"),
                                       QStringLiteral("Cantidad2"), QStringLiteral("Precio"), QStringLiteral("Dto1"),
                                       QStringLiteral("Dto2"), QStringLiteral("Dto3"), QStringLiteral("Importe"),
                                       QStringLiteral("NumeroPedido")};
    const QList<TFilaCompras> filas =
        Filas(campos,
              QStringLiteral("FROM LENTRADA WHERE CodigoProveedor = ? AND NumeroFactura = ? "
                             "ORDER BY NumeroRegistro, Linea"),
              {CodigoProveedor, NumeroFactura});
    // Headings and article lines draw on the same counter, which keeps each heading just above its
    // lines when the table is read by its key.
    int contador = 1;
    int ultimoRegistro = -1;
    QString ultimoPedido;
    // Needed apart from ultimoPedido: a first line without any order has an empty reference, equal
    // to the empty starting value, and would otherwise get no order heading.
    bool primero = true;
    const auto cabeceraLinea = [&](const QString& Texto) {
        Lineas.Append();
        Asignar(Lineas, QStringLiteral("CodigoProveedor"), CodigoProveedor);
        Asignar(Lineas, QStringLiteral("NumeroFactura"), NumeroFactura);
        Asignar(Lineas, QStringLiteral("Linea"), contador++);
        Asignar(Lineas, QStringLiteral("LineaMemo"), 0);
        Asignar(Lineas, QStringLiteral("Descripcion"), Texto);
        Lineas.Post();
    };
    for (const TFilaCompras& l : filas) {
        const int registro = l.Entero(QStringLiteral("NumeroRegistro"));
        // The order reference: the purchase order, else the receipt's own.
        QString pedido;
        const int numeroPedido = l.Entero(QStringLiteral("NumeroPedido"));
        // The line's order number counts only while that order still exists in PEDIDOC. Otherwise
        // pedido stays empty here and takes the receipt's own reference further down, once the
        // receipt has been read.
        if (numeroPedido != 0
            && Fila({QStringLiteral("NumeroPedido")}, QStringLiteral("FROM PEDIDOC WHERE NumeroPedido = ?"),
                    {numeroPedido})
                   .Contiene(QStringLiteral("NumeroPedido")))
            pedido = QString::number(numeroPedido);
        // The rows come sorted by receipt, so comparing with the previous one reads each receipt
        // once. A receipt that cannot be found prints no heading, and leaves UltimaEntrada without
        // data for the lines and for the header.
        if (registro != ultimoRegistro) {
            UltimaEntrada = Fila({QStringLiteral("NumeroRegistro"), QStringLiteral("Fecha"),
                                  QStringLiteral("NuestroPedido"), QStringLiteral("CodigoTransporte"),
                                  QStringLiteral("TipoEmbalaje"), QStringLiteral("NumeroBultos"),
                                  QStringLiteral("PesoNeto"), QStringLiteral("PesoBruto")},
                                 QStringLiteral("FROM ENTRADA WHERE NumeroRegistro = ?"), {registro});
            if (UltimaEntrada.Contiene(QStringLiteral("NumeroRegistro")))
                cabeceraLinea(QStringLiteral("REGISTRO: ") + QString::number(registro) + QStringLiteral(" DEL: ")
                              + TextoFechaFactura(UltimaEntrada.Valor(QStringLiteral("Fecha"))));
        }
        if (pedido.isEmpty())
            pedido = UltimaEntrada.Texto(QStringLiteral("NuestroPedido"));
        // The order heading follows the order alone: a new receipt of the same order gets its
        // receipt heading but no second order heading.
        if (primero || pedido != ultimoPedido)
            cabeceraLinea(QStringLiteral("N/PEDIDO: ") + pedido);
        primero = false;
        ultimoRegistro = registro;
        ultimoPedido = pedido;

        const QString articulo = l.Texto(QStringLiteral("CodigoArticulo"));
        QString gama;
        // An article code that carries "OF:" points to a step of a manufacturing order, so its
        // control range is read from OORDEN by the order and sequence numbers held in the code. A
        // part that is no number reads as 0.
        if (articulo.contains(QLatin1String("OF:"))) {
            QString of, sec;
            ParteReferencia(QStringLiteral("OF"), articulo, of);
            ParteReferencia(QStringLiteral("SEC"), articulo, sec);
            gama = Fila({QStringLiteral("CodigoGama")},
                        QStringLiteral("FROM OORDEN WHERE NumeroOrden = ? AND NumeroSecuencia = ?"),
                        {of.toInt(), sec.toInt()})
                       .Texto(QStringLiteral("CodigoGama"));
        }
        // Read for both kinds of code, since drawing number and version come from here; the
        // control range is taken from it just for codes without "OF:".
        const TFilaCompras articuloFila =
            Fila({QStringLiteral("CodigoGama"), QStringLiteral("NumeroPlano"), QStringLiteral("Version")},
                 QStringLiteral("FROM ARTICULO WHERE Codigo = ?"), {articulo});
        if (!articulo.contains(QLatin1String("OF:")))
            gama = articuloFila.Texto(QStringLiteral("CodigoGama"));
        Lineas.Append();
        Asignar(Lineas, QStringLiteral("CodigoProveedor"), CodigoProveedor);
        Asignar(Lineas, QStringLiteral("NumeroFactura"), NumeroFactura);
        Asignar(Lineas, QStringLiteral("Linea"), contador++);
        Asignar(Lineas, QStringLiteral("LineaMemo"), 0);
        Asignar(Lineas, QStringLiteral("CodigoArticulo"), articulo);
        // The caption goes along with the control range, and is empty when there is none, so that
        // no caption prints without a value.
        Asignar(Lineas, QStringLiteral("Descripcion"),
                ComponerDescripcion(Composicion, l.Texto(QStringLiteral("Descripcion")),
                                    l.Texto(QStringLiteral("DescripcionAmpliada")), gama,
                                    gama.isEmpty() ? QString() : QStringLiteral("Gama Control: ")));
        Asignar(Lineas, QStringLiteral("NumeroPlano"), articuloFila.Valor(QStringLiteral("NumeroPlano")));
        Asignar(Lineas, QStringLiteral("Version"), articuloFila.Valor(QStringLiteral("Version")));
        for (const char* c : {"Cantidad", "Cantidad2", "Precio", "Dto1", "Dto2", "Dto3", "Importe"})
            Asignar(Lineas, QLatin1String(c), l.Valor(QLatin1String(c)));
        const double cantidad = l.Real(QStringLiteral("Cantidad"));
        // The net price is the line's amount spread over its quantity, discounts included: 90 for
        // 10 units gives 9. A quantity of 0 gives 0, and the finite check below catches a quotient
        // too large for a double.
        const double neto = cantidad != 0 ? l.Real(QStringLiteral("Importe")) / cantidad : 0;
        Asignar(Lineas, QStringLiteral("PrecioNeto"), std::isfinite(neto) ? neto : 0.0);
        Asignar(Lineas, QStringLiteral("NumeroRegistro"), registro);
        Asignar(Lineas, QStringLiteral("NuestroPedido"), pedido);
        Lineas.Post();
    }
}
