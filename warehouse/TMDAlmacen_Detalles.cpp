// The detail windows behind a pending or reserved quantity of an article
// and behind the open business of a customer or a supplier: the document
// lines are gathered here, completed with dates, names and pending values,
// and shown read-only in the common list window.
#include "warehouse/ConsultasAlmacen_Interno.h"
#include "warehouse/TMDAlmacen.h"

#include "data/PuertaPantallas.h"
#include "helpers/Mensajes.h"
#include "helpers/Numeros.h"
#include "platform/format/Regional.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>

#include <functional>

using namespace consultasAlmacen;

namespace tmdAlmacenDetalles {

// The one line separator of this code: it parts the lines of a definition, the rows handed to the
// list window, the options of the ordering choice and the pending lists that LineasLista reads.
// Changing it changes all of these at once.
const QString kCrLf = QStringLiteral("\r\n");

// The hourglass while the rows are gathered.
class TEsperaDetalle {
public:
    TEsperaDetalle()
    {
        // An override cursor needs a graphical application; without a QApplication nothing is set.
        // The destructor asks the same question again, so the application must live longer than
        // this object for the set and the restore to stay paired.
        if (qobject_cast<QApplication*>(QCoreApplication::instance()))
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~TEsperaDetalle()
    {
        if (qobject_cast<QApplication*>(QCoreApplication::instance()))
            QGuiApplication::restoreOverrideCursor();
    }
    // A copy would restore the cursor a second time for a single set, and so take away an outer
    // hourglass.
    TEsperaDetalle(const TEsperaDetalle&) = delete;
    TEsperaDetalle& operator=(const TEsperaDetalle&) = delete;
};

// How a value is written into a row of the list window.
enum class TTipoValor { Texto, Entero, Numero, Fecha };

// A row field never carries the list's own separators: a "|" or a line
// break inside a description would shift every later column.
QString TextoSeguro(const QString& Texto)
{
    QString t = Texto;
    // The bar becomes the broken bar (U+00A6), which looks alike but does not part columns.
    t.replace(u'|', QChar(0x00A6));
    // The pair goes first, so that a Windows line break leaves one space and not two.
    t.replace(QLatin1String("\r\n"), QLatin1String(" "));
    t.replace(u'\r', u' ');
    t.replace(u'\n', u' ');
    return t;
}

// Every value read from a table is turned into row text here. The type decides the format, and it
// has to agree with the ft type the list definition gives that column.
QString TextoValor(const QVariant& Valor, TTipoValor Tipo)
{
    // A null is shown as an empty field, which keeps it apart from a real 0.
    if (!Valor.isValid() || Valor.isNull())
        return QString();
    switch (Tipo) {
    case TTipoValor::Fecha: {
        // Only the date part is written; a value that gives no valid date leaves the field empty.
        const QDateTime f = Fecha(Valor);
        return f.isValid() ? fw::FechaRegional(f.date()) : QString();
    }
    case TTipoValor::Numero:
        return fw::NumeroGeneralRegional(Numero(Valor));
    case TTipoValor::Entero:
        // The cast cuts off any decimals, without rounding.
        return QString::number(static_cast<qlonglong>(Numero(Valor)));
    case TTipoValor::Texto:
        break;
    }
    // Only free text needs its separators replaced, so this is the one branch that goes through
    // TextoSeguro.
    return TextoSeguro(Valor.toString().trimmed());
}

// Joins by position and escapes nothing: the fields must come already cleaned, and as many and in
// the same order as the fields of the list's definition.
QString Fila(const QStringList& Campos)
{
    return Campos.join(u'|');
}

// The list definition the common list window reads.
QString Definicion(const QString& Titulo, const QStringList& Campos, bool Factura, const QString& Total)
{
    QString d = QStringLiteral("Titulo=") + Titulo + kCrLf;
    d += (Factura ? QStringLiteral("Formato=0,0,450,0;") : QStringLiteral("Formato=0,0,600,0;")) + kCrLf;
    // Counted from the same list that is written below, so the number and the definition cannot
    // disagree.
    d += QStringLiteral("NumeroCampos=") + QString::number(Campos.size()) + kCrLf;
    // Each field reads "name,type,size" and the last one is also closed with ";".
    d += QStringLiteral("DefinicionCampos=") + Campos.join(u';') + u';' + kCrLf;
    if (!Factura)
        d += QStringLiteral("Opciones=NoRedimensionarGrid") + kCrLf;
    d += QStringLiteral("Modo=Consulta") + kCrLf;
    // Total has to be the name of one of Campos: "Importe" goes with "Importe,ftFloat,0".
    if (!Total.isEmpty())
        d += QStringLiteral("CamposTotalizadores=") + Total + kCrLf;
    return d;
}

// The "document/line;quantity[;OT]" lines of a pending list.
struct TLineaLista {
    QString Documento; // as listed ("order/line", "order/sequence" or "order")
    int Numero = 0; // the part before "/"
    int Linea = 0; // the part after "/"
    // Kept as the text of the list; whoever shows it turns it into a number with TextoAFloatDef,
    // and converts it where needed.
    QString Cantidad;
    // Tells DatosOrden which table to read: ORDENF when true, ORDEN when false.
    bool OT = false;
};

// Splits a pending list into its parts. "1234/2;5;OT" gives Documento "1234/2", Numero 1234, Linea
// 2, Cantidad "5" and OT true; "1234;5" gives Linea 0 and OT false. A part that is absent or is
// not a number becomes an empty text or 0, never an error.
QList<TLineaLista> LineasLista(const QString& Lista)
{
    QList<TLineaLista> lineas;
    // Skipping empty parts keeps a closing line break from adding a row for a document 0.
    for (const QString& l : Lista.split(kCrLf, Qt::SkipEmptyParts)) {
        const QStringList campos = l.split(u';');
        TLineaLista x;
        x.Documento = campos.value(0).trimmed();
        x.Numero = x.Documento.section(u'/', 0, 0).toInt();
        x.Linea = x.Documento.section(u'/', 1, 1).toInt();
        x.Cantidad = campos.value(1).trimmed();
        x.OT = campos.value(2).trimmed().compare(QLatin1String("OT"), Qt::CaseInsensitive) == 0;
        lineas << x;
    }
    return lineas;
}

// The order of these fields is the order in which VerDetalleEnviar fills its rows. NumeroRegistro
// is a string because it shows the document as listed, "order/line".
const QStringList kCamposEnviar{QStringLiteral("FechaEntrega,ftDateTime,0"), QStringLiteral("Cantidad,ftFloat,0"),
                                QStringLiteral("NumeroRegistro,ftString,15"),
                                QStringLiteral("CodigoCliente,ftInteger,0"), QStringLiteral("Nombre,ftString,40")};
// Shared by the windows of pending and of reserved manufacturing; the second one adds the article
// and its description at the end.
const QStringList kCamposFabricar{QStringLiteral("FechaEntrega,ftDateTime,0"), QStringLiteral("Cantidad,ftFloat,0"),
                                  QStringLiteral("NumeroOrden,ftString,15"),
                                  QStringLiteral("CodigoCliente,ftInteger,0"), QStringLiteral("Nombre,ftString,40")};

// One column of an open-business query: the name offered in the ordering
// choice, the expression selected and ordered by, how it is written.
struct TColumnaNegocio {
    QString Nombre;
    // Used twice, in the SELECT and in the ORDER BY, so it must be valid in both.
    QString Expresion;
    TTipoValor Tipo;
};

// An open-business window: its query's columns, table and condition, the
// list's fields and where the pending values go.
struct TVentanaNegocio {
    QString Titulo;
    bool Ofertas = false; // the title of the ordering choice differs
    // An invoice list has its own format and leaves out the NoRedimensionarGrid option.
    bool Factura = false;
    QList<TColumnaNegocio> Columnas;
    QString Desde; // FROM … JOIN …
    QString Condicion; // WHERE … with the code as the last parameter
    QVariantList Valores; // the condition's values before the code
    // The fields shown: those of Columnas plus the ones Completar inserts, in their final order. A
    // customer's orders have 9 columns and 2 insertions, so 11 fields.
    QStringList Campos;
    // The name of the field of Campos to total; empty for no total.
    QString Total;
    // Adds the pending values to a row read (the row's fields as texts,
    // the number and line of the document).
    std::function<void(QStringList&, int, int)> Completar;
};

// Asks the ordering (nothing chosen: the database's order) and shows the
// window.
void MostrarNegocio(QObject* Propietario, const TVentanaNegocio& V, const QString& Codigo, int CodigoTercero)
{
    // The same names serve as the options offered, as the aliases of the query and, below, as the
    // only answers accepted.
    QStringList nombres;
    for (const TColumnaNegocio& c : V.Columnas)
        nombres << c.Nombre;
    const QString parametros = (V.Ofertas ? QStringLiteral("Titulo=Selección de la Ordenación")
                                          : QStringLiteral("Titulo=Seleccion de Ordenación"))
                               + kCrLf + QStringLiteral("Formato=0,0,300,0") + kCrLf
                               + QStringLiteral("Opciones=Ordenada") + kCrLf;
    // Just the first line of the answer counts. An empty answer matches no column, and the window
    // is still shown, without an ORDER BY.
    const QString eleccion =
        PuertaPantallas().SeleccionOpciones(parametros, nombres.join(kCrLf)).section(kCrLf, 0, 0).trimmed();
    QStringList expresiones;
    for (const TColumnaNegocio& c : V.Columnas)
        expresiones << c.Expresion + QStringLiteral(" AS ") + c.Nombre;
    QString sql = QStringLiteral("SELECT ") + expresiones.join(QStringLiteral(", ")) + QStringLiteral(" FROM ")
                  + V.Desde + QStringLiteral(" WHERE ") + V.Condicion;
    // Only a name offered can order the rows: what comes back from the
    // dialog never enters the statement itself.
    for (const TColumnaNegocio& c : V.Columnas)
        if (!eleccion.isEmpty() && c.Nombre.compare(eleccion, Qt::CaseInsensitive) == 0) {
            // Ordered by the expression itself, so that "Importe" sorts by the amount already
            // multiplied by the exchange rate and not by the line's own field.
            sql += QStringLiteral(" ORDER BY ") + c.Expresion;
            break;
        }
    // The placeholders are filled by position: first the values of the condition, such as the
    // states, and then the code, which is why every Condicion ends with the code's "= ?".
    QVariantList valores = V.Valores;
    valores << CodigoTercero;
    QStringList filas;
    {
        // The hourglass covers the reading only: the ordering was asked before it, and the block
        // closes before the list window opens.
        const TEsperaDetalle espera;
        // Without a data module there are no rows, and the window opens empty.
        const QList<QVariantList> leidas =
            ModuloDatos ? ModuloDatos->FilasSentencia(sql, valores, QStringLiteral("Open"), Propietario)
                        : QList<QVariantList>();
        for (const QVariantList& f : leidas) {
            QStringList campos;
            // Column i of the query is written with the type of Columnas[i]; both come from the
            // same list, so they stay in step.
            for (int i = 0; i < V.Columnas.size(); ++i)
                campos << TextoValor(f.value(i), V.Columnas[i].Tipo);
            // Completar receives the first two columns as number and line, so a window that sets
            // it must have them in that order. The invoice windows, whose columns start otherwise,
            // leave it unset.
            if (V.Completar)
                V.Completar(campos, static_cast<int>(Numero(f.value(0))), static_cast<int>(Numero(f.value(1))));
            filas << Fila(campos);
        }
    }
    TMDAlmacen::MantenimientoLista(Definicion(V.Titulo + Codigo, V.Campos, V.Factura, V.Total), filas.join(kCrLf));
}

// Ten fields: the nine of ColumnasLineas with CantidadPendiente in position 6, counting from 0,
// which is where the Completar of the offer windows inserts it.
QStringList CamposOfertas()
{
    return {QStringLiteral("NumeroOferta,ftInteger,0"),    QStringLiteral("Linea,ftSmallint,0"),
            QStringLiteral("FechaOferta,ftDateTime,0"),    QStringLiteral("CodigoArticulo,ftString,30"),
            QStringLiteral("Descripcion,ftString,40"),     QStringLiteral("Cantidad,ftFloat,0"),
            QStringLiteral("CantidadPendiente,ftFloat,0"), QStringLiteral("FechaEntrega,ftDateTime,0"),
            QStringLiteral("Importe,ftFloat,0"),           QStringLiteral("Estado,ftString,10")};
}

// CantidadPendiente is in position 6, as in the offers. With ImportePendiente there are eleven
// fields and it takes position 9, between Importe and Estado; without it there are ten. The
// Completar of each window has to insert accordingly.
QStringList CamposPedidos(bool ImportePendiente)
{
    QStringList c{QStringLiteral("NumeroRegistro,ftInteger,0"),
                  QStringLiteral("Linea,ftSmallint,0"),
                  QStringLiteral("Fecha,ftDateTime,0"),
                  QStringLiteral("CodigoArticulo,ftString,30"),
                  QStringLiteral("Descripcion,ftString,40"),
                  QStringLiteral("Cantidad,ftFloat,0"),
                  QStringLiteral("CantidadPendiente,ftFloat,0"),
                  QStringLiteral("FechaEntrega,ftDateTime,0"),
                  QStringLiteral("Importe,ftFloat,0")};
    if (ImportePendiente)
        c << QStringLiteral("ImportePendiente,ftFloat,0");
    c << QStringLiteral("Estado,ftString,10");
    return c;
}

// The seven columns of ColumnasDocumentos, one for one: nothing is inserted in these rows.
QStringList CamposDocumentos()
{
    return {QStringLiteral("NumeroRegistro,ftInteger,0"), QStringLiteral("Linea,ftSmallint,0"),
            QStringLiteral("Fecha,ftDateTime,0"),         QStringLiteral("CodigoArticulo,ftString,30"),
            QStringLiteral("Descripcion,ftString,40"),    QStringLiteral("Cantidad,ftFloat,0"),
            QStringLiteral("Importe,ftFloat,0")};
}

// The columns of an offer or order query: number, line, date, article,
// description, quantity, delivery date, amount in the company's currency,
// state. The date is the header's field Fecha names, unless CampoFecha
// names another (a customer offer's date is its FechaOferta).
QList<TColumnaNegocio> ColumnasLineas(const QString& Numero, const QString& Fecha, const QString& Cabecera,
                                      const QString& CampoFecha = QStringLiteral("Fecha"))
{
    // The lines must have the alias L in the window's Desde, and the header the alias passed in
    // Cabecera. Cambio is the header's, so a line of 100 with a Cambio of 1.1 is shown, ordered
    // and totalled as 110.
    return {{Numero, QStringLiteral("L.") + Numero, TTipoValor::Entero},
            {QStringLiteral("Linea"), QStringLiteral("L.Linea"), TTipoValor::Entero},
            {Fecha, Cabecera + u'.' + CampoFecha, TTipoValor::Fecha},
            {QStringLiteral("CodigoArticulo"), QStringLiteral("L.CodigoArticulo"), TTipoValor::Texto},
            {QStringLiteral("Descripcion"), QStringLiteral("L.Descripcion"), TTipoValor::Texto},
            {QStringLiteral("Cantidad"), QStringLiteral("L.Cantidad"), TTipoValor::Numero},
            {QStringLiteral("FechaEntrega"), QStringLiteral("L.FechaEntrega"), TTipoValor::Fecha},
            {QStringLiteral("Importe"), QStringLiteral("L.Importe * ") + Cabecera + QStringLiteral(".Cambio"),
             TTipoValor::Numero},
            {QStringLiteral("Estado"), QStringLiteral("L.Estado"), TTipoValor::Texto}};
}

// The same aliases as in ColumnasLineas, without delivery date or state.
QList<TColumnaNegocio> ColumnasDocumentos(const QString& Numero, const QString& Cabecera)
{
    return {{Numero, QStringLiteral("L.") + Numero, TTipoValor::Entero},
            {QStringLiteral("Linea"), QStringLiteral("L.Linea"), TTipoValor::Entero},
            {QStringLiteral("Fecha"), Cabecera + QStringLiteral(".Fecha"), TTipoValor::Fecha},
            {QStringLiteral("CodigoArticulo"), QStringLiteral("L.CodigoArticulo"), TTipoValor::Texto},
            {QStringLiteral("Descripcion"), QStringLiteral("L.Descripcion"), TTipoValor::Texto},
            {QStringLiteral("Cantidad"), QStringLiteral("L.Cantidad"), TTipoValor::Numero},
            {QStringLiteral("Importe"), QStringLiteral("L.Importe * ") + Cabecera + QStringLiteral(".Cambio"),
             TTipoValor::Numero}};
}

QList<TColumnaNegocio> ColumnasFacturas()
{
    // The number is text here, as suppliers' invoices need it; the customers' window changes it to
    // a whole number. The table must have the alias F.
    return {{QStringLiteral("NumeroFactura"), QStringLiteral("F.NumeroFactura"), TTipoValor::Texto},
            {QStringLiteral("Fecha"), QStringLiteral("F.Fecha"), TTipoValor::Fecha},
            {QStringLiteral("TotalFactura"), QStringLiteral("F.TotalFactura * F.Cambio"), TTipoValor::Numero}};
}

} // namespace tmdAlmacenDetalles

using namespace tmdAlmacenDetalles;

// ---- Pending and reserved quantities of an article ----

namespace tmdAlmacenDetalles {

// Takes the list of pending lines, or of foreseen ones when Previsto is true, and reads for each
// the date, customer and name of its order. One statement is run for each line of the list.
void VerDetalleEnviar(TMDAlmacen* Modulo, const QString& CodigoArticulo, bool Previsto)
{
    QStringList filas;
    {
        const TEsperaDetalle espera;
        QString lista;
        if (Previsto)
            Modulo->CantidadPreEnviarYLista(CodigoArticulo, {}, lista);
        else
            Modulo->CantidadPteEnviarYLista(CodigoArticulo, {}, lista);
        for (const TLineaLista& l : LineasLista(lista)) {
            // The list's quantity goes through the "VentaAMedida" conversion before it is shown;
            // purchases use "CompraAMedida".
            const double cantidad =
                Modulo->ConvertirCantidad(TextoAFloatDef(l.Cantidad), CodigoArticulo, QStringLiteral("VentaAMedida"));
            // value(0) gives an empty row when the order line is not found: its date, customer and
            // name stay blank, but the quantity and the document are still listed.
            const QVariantList f =
                Filas(
                    Modulo,
                    QStringLiteral("SELECT L.FechaEntrega, P.NumeroRegistro, P.CodigoCliente, P.Nombre FROM LPEDIDO L "
                                   "LEFT JOIN PEDIDO P ON P.NumeroRegistro = L.NumeroRegistro "
                                   "WHERE L.NumeroRegistro = ? AND L.Linea = ?"),
                    {l.Numero, l.Linea})
                    .value(0);
            // The LEFT JOIN keeps a line whose order header does not exist; the null number tells
            // it apart.
            const bool hayPedido = f.value(1).isValid() && !f.value(1).isNull();
            filas << Fila({TextoValor(f.value(0), TTipoValor::Fecha), fw::NumeroGeneralRegional(cantidad), l.Documento,
                           hayPedido ? TextoValor(f.value(2), TTipoValor::Entero) : QString(),
                           hayPedido ? TextoValor(f.value(3), TTipoValor::Texto) : QString()});
        }
    }
    const QString titulo = Previsto ? QStringLiteral("Detalle de Cantidad Previsto de Enviar del Artículo: ")
                                    : QStringLiteral("Detalle de Cantidad Pendiente de Enviar del Artículo: ");
    TMDAlmacen::MantenimientoLista(Definicion(titulo + CodigoArticulo, kCamposEnviar, false, QString()),
                                   filas.join(kCrLf));
}

// The date, customer and name of a production order (ORDEN) or of a
// manufacturing order (ORDENF, its start date); Correcta false when the
// tables could not be read.
QVariantList DatosOrden(TMDAlmacen* Modulo, int Orden, bool OT, bool& Correcta)
{
    // Each read has its own flag, and Correcta is only ever lowered, never raised: the caller
    // starts it at true and passes it for every order, and one failure is remembered to the end.
    bool correcta = false;
    // A manufacturing order gives five columns, with its article and description at the end; a
    // production order gives three. Positions 3 and 4 mean something only when OT is true.
    const QString sql =
        OT ? QStringLiteral("SELECT O.FechaInicio, O.CodigoCliente, C.Nombre, O.CodigoArticulo, A.Descripcion "
                            "FROM ORDENF O LEFT JOIN CLIENTE C ON C.Codigo = O.CodigoCliente "
                            "LEFT JOIN ARTICULO A ON A.Codigo = O.CodigoArticulo WHERE O.NumeroOrden = ?")
           : QStringLiteral("SELECT O.FechaEntrega, O.CodigoCliente, C.Nombre FROM ORDEN O "
                            "LEFT JOIN CLIENTE C ON C.Codigo = O.CodigoCliente WHERE O.Numero = ?");
    const QList<QVariantList> filas = Filas(Modulo, sql, {Orden}, &correcta);
    if (!correcta)
        Correcta = false;
    // An order that is not found gives an empty row and leaves Correcta alone: that is not a
    // failed read.
    return filas.value(0);
}

} // namespace tmdAlmacenDetalles

void TMDAlmacen::VerDetalleCantidadPendienteEnviar(const QString& CodigoArticulo)
{
    // Without an article no window opens; the same holds for the other windows of an article.
    if (!CodigoArticulo.isEmpty())
        VerDetalleEnviar(this, CodigoArticulo, false);
}

void TMDAlmacen::VerDetalleCantidadPrevistoEnviar(const QString& CodigoArticulo)
{
    if (!CodigoArticulo.isEmpty())
        VerDetalleEnviar(this, CodigoArticulo, true);
}

void TMDAlmacen::VerDetalleCantidadPendienteRecibir(const QString& CodigoArticulo)
{
    // Asked before the empty code is ruled out, so the hook also receives an empty code. Once the
    // routine is redefined the standard window is not shown, even with no hook set.
    if (EsRutinaRedefinida(QStringLiteral("VerDetalleCantidadPendienteRecibir"))) {
        if (MDAlmacenExt().VerDetalleCantidadPendienteRecibir)
            MDAlmacenExt().VerDetalleCantidadPendienteRecibir(CodigoArticulo);
        return;
    }
    if (CodigoArticulo.isEmpty())
        return;
    QStringList filas;
    {
        const TEsperaDetalle espera;
        QString lista;
        CantidadPteRecibirYLista(CodigoArticulo, {}, lista);
        for (const TLineaLista& l : LineasLista(lista)) {
            const double cantidad =
                ConvertirCantidad(TextoAFloatDef(l.Cantidad), CodigoArticulo, QStringLiteral("CompraAMedida"));
            const QList<QVariantList> leidas =
                Filas(this,
                      QStringLiteral("SELECT L.FechaEntrega, L.Destino, P.CodigoProveedor, P.Nombre FROM LPEDIDOC L "
                                     "LEFT JOIN PEDIDOC P ON P.NumeroPedido = L.NumeroPedido "
                                     "WHERE L.NumeroPedido = ? AND L.Linea = ?"),
                      {l.Numero, l.Linea});
            // An order line that is not found gives a row of six empty fields. The six must follow
            // the number of fields defined below, or the row would not fit its columns.
            if (leidas.isEmpty()) {
                filas << Fila(QStringList(6, QString()));
                continue;
            }
            const QVariantList& f = leidas.first();
            // The order shown is not the order read: Destino is the second column of the query and
            // the last one of the window.
            filas << Fila({TextoValor(f.value(0), TTipoValor::Fecha), fw::NumeroGeneralRegional(cantidad), l.Documento,
                           TextoValor(f.value(2), TTipoValor::Entero), TextoValor(f.value(3), TTipoValor::Texto),
                           TextoValor(f.value(1), TTipoValor::Texto)});
        }
    }
    // NumeroPedido is a string because it carries "order/line".
    const QStringList campos{QStringLiteral("FechaEntrega,ftDateTime,0"), QStringLiteral("Cantidad,ftFloat,0"),
                             QStringLiteral("NumeroPedido,ftString,15"),  QStringLiteral("CodigoProveedor,ftInteger,0"),
                             QStringLiteral("Nombre,ftString,40"),        QStringLiteral("Destino,ftString,20")};
    MantenimientoLista(
        Definicion(QStringLiteral("Detalle de Cantidad Pendiente de Recibir del Artículo: ") + CodigoArticulo, campos,
                   false, QString()),
        filas.join(kCrLf));
}

void TMDAlmacen::VerDetalleCantidadPendienteFabricar(const QString& CodigoArticulo)
{
    if (CodigoArticulo.isEmpty())
        return;
    QStringList filas;
    // Starts at true and DatosOrden lowers it on a failed read.
    bool correcta = true;
    {
        const TEsperaDetalle espera;
        QString lista;
        PendienteFabricacionYLista(CodigoArticulo, lista);
        for (const TLineaLista& l : LineasLista(lista)) {
            // Shown as listed: unlike the sending and receiving windows, no unit conversion is
            // applied.
            const QString cantidad = fw::NumeroGeneralRegional(TextoAFloatDef(l.Cantidad));
            const QVariantList f = DatosOrden(this, l.Numero, l.OT, correcta);
            // A production order that is not found keeps its quantity and document. A
            // manufacturing order needs no case of its own, since reading past the end of an empty
            // row with value() gives blanks as well.
            if (f.isEmpty() && !l.OT) {
                filas << Fila({QString(), cantidad, l.Documento, QString(), QString()});
                continue;
            }
            filas << Fila({TextoValor(f.value(0), TTipoValor::Fecha), cantidad, l.Documento,
                           TextoValor(f.value(1), TTipoValor::Entero), TextoValor(f.value(2), TTipoValor::Texto)});
        }
    }
    // One failed read among the orders is enough for no window to open, so a list with gaps is not
    // shown as if it were whole.
    if (!correcta)
        return;
    MantenimientoLista(
        Definicion(QStringLiteral("Detalle de Cantidad Pendiente de Fabricar del Artículo: ") + CodigoArticulo,
                   kCamposFabricar, false, QString()),
        filas.join(kCrLf));
}

void TMDAlmacen::VerDetalleCantidadReservadaFabricacion(const QString& CodigoArticulo)
{
    if (CodigoArticulo.isEmpty())
        return;
    QStringList filas;
    bool correcta = true;
    {
        const TEsperaDetalle espera;
        QString ordenes;
        QString secuencias;
        // Two lists come back, and only the one by sequence is shown, since the component is
        // looked up by order and sequence.
        ListaReservadoFabricacion(CodigoArticulo, ordenes, secuencias);
        for (const TLineaLista& l : LineasLista(secuencias)) {
            const QString cantidad = fw::NumeroGeneralRegional(TextoAFloatDef(l.Cantidad));
            const QVariantList f = DatosOrden(this, l.Numero, l.OT, correcta);
            // A manufacturing order brings its own article and description from DatosOrden; a
            // production order needs the further read of OORDEN below.
            if (l.OT) {
                filas << Fila({TextoValor(f.value(0), TTipoValor::Fecha), cantidad, l.Documento,
                               TextoValor(f.value(1), TTipoValor::Entero), TextoValor(f.value(2), TTipoValor::Texto),
                               TextoValor(f.value(3), TTipoValor::Texto), TextoValor(f.value(4), TTipoValor::Texto)});
                continue;
            }
            // Seven fields here too, as in the other rows, so that the columns stay in place.
            if (f.isEmpty()) {
                filas << Fila({QString(), cantidad, l.Documento, QString(), QString(), QString(), QString()});
                continue;
            }
            // A flag of its own, because the shared one must keep an earlier failure and this call
            // could overwrite it.
            bool leida = false;
            const QList<QVariantList> secuencia = Filas(
                this,
                QStringLiteral("SELECT S.CodigoComponente, A.Descripcion FROM OORDEN S LEFT JOIN ARTICULO A "
                               "ON A.Codigo = S.CodigoComponente WHERE S.NumeroOrden = ? AND S.NumeroSecuencia = ?"),
                {l.Numero, l.Linea}, &leida);
            if (!leida)
                correcta = false;
            // With no such sequence, or a sequence without a component, the last two fields are
            // blank and the order's data are still shown.
            const QVariantList s = secuencia.value(0);
            filas << Fila({TextoValor(f.value(0), TTipoValor::Fecha), cantidad, l.Documento,
                           TextoValor(f.value(1), TTipoValor::Entero), TextoValor(f.value(2), TTipoValor::Texto),
                           TextoValor(s.value(0), TTipoValor::Texto), TextoValor(s.value(1), TTipoValor::Texto)});
        }
    }
    if (!correcta)
        return;
    // Five shared fields and these two make the seven of each row.
    QStringList campos = kCamposFabricar;
    campos << QStringLiteral("CodigoArticulo,ftString,30") << QStringLiteral("Descripcion,ftString,40");
    MantenimientoLista(
        Definicion(QStringLiteral("Detalle de Cantidad Reservada en Fabricación del Artículo: ") + CodigoArticulo,
                   campos, false, QString()),
        filas.join(kCrLf));
}

// ---- Movements of a document ----

void TMDAlmacen::VerDetalleMovimientosDocumento(const QString& NumeroDocumento, const QString& TiposMovimiento)
{
    const QString numero = NumeroDocumento.trimmed();
    if (numero.isEmpty())
        return;
    bool esNumero = false;
    const int documento = numero.section(u'/', 0, 0).trimmed().toInt(&esNumero);
    // The plain JOIN leaves out movements whose article is not in ARTICULO.
    QString sql = QStringLiteral("SELECT M.CodigoArticulo, A.Descripcion, M.Fecha, M.TipoMovimiento, M.CodigoCuenta, "
                                 "M.CodigoAlmacen, M.Cantidad, M.Version, M.NumeroLote FROM MOVIMTO M "
                                 "JOIN ARTICULO A ON A.Codigo = M.CodigoArticulo WHERE M.NumeroDocumento = ?");
    // Filled in the order in which the conditions are added: document, line if there is one, then
    // the types. A new condition must add its value at the same point.
    QVariantList valores{documento};
    if (numero.contains(u'/')) {
        sql += QStringLiteral(" AND M.LineaDocumento = ?");
        valores << numero.section(u'/', 1, 1).trimmed().toInt();
    }
    // One placeholder for each type: "ET, ST" gives "?,?" and two bound values, with the spaces
    // trimmed off.
    QStringList marcas;
    for (const QString& t : TiposMovimiento.split(u',', Qt::SkipEmptyParts)) {
        const QString tipo = t.trimmed();
        if (tipo.isEmpty())
            continue;
        marcas << QStringLiteral("?");
        valores << tipo;
    }
    // With no types the condition is left out and all of them are shown; an empty IN () would not
    // be valid in many databases.
    if (!marcas.isEmpty())
        sql += QStringLiteral(" AND M.TipoMovimiento IN (") + marcas.join(u',') + u')';
    // Hour and number after the date keep the movements of one day in a fixed order.
    sql += QStringLiteral(" ORDER BY M.Fecha, M.Hora, M.Numero");
    QStringList filas;
    {
        const TEsperaDetalle espera;
        bool correcta = false;
        const QList<QVariantList> leidas = esNumero ? Filas(this, sql, valores, &correcta) : QList<QVariantList>();
        if (!esNumero || !correcta) {
            MensajeAviso(QStringLiteral("¡Error al intentar ver detalle de movimientos!"));
            return;
        }
        // One type for each column of the SELECT above, in its order. The table, the 9 of the loop
        // and the fields defined below must change together.
        static const TTipoValor tipos[] = {TTipoValor::Texto,  TTipoValor::Texto,  TTipoValor::Fecha,
                                           TTipoValor::Texto,  TTipoValor::Entero, TTipoValor::Texto,
                                           TTipoValor::Numero, TTipoValor::Texto,  TTipoValor::Texto};
        for (const QVariantList& f : leidas) {
            QStringList campos;
            for (int i = 0; i < 9; ++i)
                campos << TextoValor(f.value(i), tipos[i]);
            filas << Fila(campos);
        }
    }
    const QStringList campos{QStringLiteral("CodigoArticulo,ftString,30"), QStringLiteral("Descripcion,ftString,40"),
                             QStringLiteral("Fecha,ftDateTime,0"),         QStringLiteral("TipoMovimiento,ftString,5"),
                             QStringLiteral("CodigoCuenta,ftInteger,0"),   QStringLiteral("CodigoAlmacen,ftString,8"),
                             QStringLiteral("Cantidad,ftFloat,0"),         QStringLiteral("Version,ftString,20"),
                             QStringLiteral("NumeroLote,ftString,20")};
    MantenimientoLista(
        Definicion(QStringLiteral("Detalle de Movimientos del Documento: ") + numero, campos, false, QString()),
        filas.join(kCrLf));
}

// ---- Open business of a customer ----

void TMDAlmacen::VerDetalleOfertasPendientesCliente(int CodigoCliente)
{
    // Code 0 stands for no customer and opens nothing; the supplier windows treat 0 in the same
    // way.
    if (CodigoCliente == 0)
        return;
    TVentanaNegocio v;
    v.Titulo = QStringLiteral("Detalle de Ofertas Pendientes de Aceptar del Cliente: ");
    v.Ofertas = true;
    // FechaOferta goes twice: as the name of the column and as the header's field. Without the
    // second, ColumnasLineas would read O.Fecha.
    v.Columnas = ColumnasLineas(QStringLiteral("NumeroOferta"), QStringLiteral("FechaOferta"), QStringLiteral("O"),
                                QStringLiteral("FechaOferta"));
    v.Desde = QStringLiteral("LOFERTA L JOIN OFERTA O ON O.NumeroOferta = L.NumeroOferta");
    // Three placeholders: the two states in Valores and the customer, which MostrarNegocio adds
    // last.
    v.Condicion = QStringLiteral("L.Estado IN (?, ?) AND O.CodigoCliente = ?");
    v.Valores = {QStringLiteral("Solicitada"), QStringLiteral("Ofertada")};
    v.Campos = CamposOfertas();
    v.Total = QStringLiteral("Importe");
    // Position 6 is just after Cantidad, where CamposOfertas has CantidadPendiente. The lambda
    // keeps this, and is called only while MostrarNegocio runs.
    v.Completar = [this](QStringList& Campos, int Numero, int Linea) {
        Campos.insert(6, fw::NumeroGeneralRegional(CantidadPteAceptarOferta(Numero, Linea)));
    };
    MostrarNegocio(this, v, QString::number(CodigoCliente), CodigoCliente);
}

void TMDAlmacen::VerDetallePedidosPendientesCliente(int CodigoCliente)
{
    if (CodigoCliente == 0)
        return;
    TVentanaNegocio v;
    v.Titulo = QStringLiteral("Detalle de Pedidos Pendientes de Enviar del Cliente: ");
    v.Columnas = ColumnasLineas(QStringLiteral("NumeroRegistro"), QStringLiteral("Fecha"), QStringLiteral("P"));
    // The aliases L and P are the ones the columns above are built with.
    v.Desde = QStringLiteral("LPEDIDO L JOIN PEDIDO P ON P.NumeroRegistro = L.NumeroRegistro");
    v.Condicion = QStringLiteral("L.Estado IN (?, ?) AND P.CodigoCliente = ?");
    v.Valores = {QStringLiteral("Previsto"), QStringLiteral("Pendiente")};
    v.Campos = CamposPedidos(true);
    v.Total = QStringLiteral("ImportePendiente");
    // The order of the two insertions matters: position 9 is the one before Estado only once the
    // quantity has gone in at 6 and moved the rest one place. Done the other way round, the amount
    // would end up after the state.
    v.Completar = [this](QStringList& Campos, int Numero, int Linea) {
        Campos.insert(6, fw::NumeroGeneralRegional(CantidadPteEnviarPedido(Numero, Linea)));
        Campos.insert(9, fw::NumeroGeneralRegional(ImportePteEnviarPedido(Numero, Linea, QString())));
    };
    MostrarNegocio(this, v, QString::number(CodigoCliente), CodigoCliente);
}

void TMDAlmacen::VerDetalleAlbaranesPendientesCliente(int CodigoCliente)
{
    if (CodigoCliente == 0)
        return;
    TVentanaNegocio v;
    v.Titulo = QStringLiteral("Detalle de Albaranes Pendientes de Facturar del Cliente: ");
    v.Columnas = ColumnasDocumentos(QStringLiteral("NumeroAlbaran"), QStringLiteral("A"));
    v.Desde = QStringLiteral("LALBARAN L JOIN ALBARAN A ON A.NumeroAlbaran = L.NumeroAlbaran");
    // A delivery-note line counts as not invoiced with a null number or a 0. The brackets keep the
    // OR from letting in other customers' lines.
    v.Condicion = QStringLiteral("(L.NumeroFactura IS NULL OR L.NumeroFactura = 0) AND A.CodigoCliente = ?");
    v.Campos = CamposDocumentos();
    v.Total = QStringLiteral("Importe");
    MostrarNegocio(this, v, QString::number(CodigoCliente), CodigoCliente);
}

void TMDAlmacen::VerDetalleFacturasCliente(int CodigoCliente)
{
    if (CodigoCliente == 0)
        return;
    TVentanaNegocio v;
    v.Titulo = QStringLiteral("Detalle de Facturas Realizadas del Cliente: ");
    v.Factura = true;
    v.Columnas = ColumnasFacturas();
    // A customer's invoice number is defined below as a whole number, so it is written as one.
    // ColumnasFacturas builds a new list on each call, so the supplier's window keeps its text.
    v.Columnas[0].Tipo = TTipoValor::Entero;
    v.Desde = QStringLiteral("FACTURA F");
    v.Condicion = QStringLiteral("F.CodigoCliente = ?");
    // The third column is called TotalFactura in the query and in the ordering choice, but Importe
    // in the window; the total goes by the window's name.
    v.Campos = {QStringLiteral("NumeroFactura,ftInteger,0"), QStringLiteral("Fecha,ftDateTime,0"),
                QStringLiteral("Importe,ftFloat,0")};
    v.Total = QStringLiteral("Importe");
    MostrarNegocio(this, v, QString::number(CodigoCliente), CodigoCliente);
}

// ---- Open business of a supplier ----

void TMDAlmacen::VerDetalleOfertasPendientesProveedor(int CodigoProveedor)
{
    if (CodigoProveedor == 0)
        return;
    TVentanaNegocio v;
    v.Titulo = QStringLiteral("Detalle de Ofertas Pendientes de Aceptar del Proveedor: ");
    v.Ofertas = true;
    // With no fourth argument the date read is O.Fecha, although the column is still offered and
    // aliased as FechaOferta.
    v.Columnas = ColumnasLineas(QStringLiteral("NumeroOferta"), QStringLiteral("FechaOferta"), QStringLiteral("O"));
    v.Desde = QStringLiteral("LOFERTAP L JOIN OFERTAP O ON O.NumeroOferta = L.NumeroOferta");
    // A single state here, so Valores holds one value and not two as for a customer's offers.
    v.Condicion = QStringLiteral("L.Estado = ? AND O.CodigoProveedor = ?");
    v.Valores = {QStringLiteral("Pendiente")};
    v.Campos = CamposOfertas();
    v.Total = QStringLiteral("Importe");
    v.Completar = [this](QStringList& Campos, int Numero, int Linea) {
        Campos.insert(6, fw::NumeroGeneralRegional(CantidadPteAceptarOfertaProveedor(Numero, Linea)));
    };
    MostrarNegocio(this, v, QString::number(CodigoProveedor), CodigoProveedor);
}

void TMDAlmacen::VerDetallePedidosPendientesProveedor(int CodigoProveedor)
{
    if (CodigoProveedor == 0)
        return;
    TVentanaNegocio v;
    v.Titulo = QStringLiteral("Detalle de Pedidos Pendientes de Enviar del Proveedor: ");
    v.Columnas = ColumnasLineas(QStringLiteral("NumeroPedido"), QStringLiteral("Fecha"), QStringLiteral("P"));
    v.Desde = QStringLiteral("LPEDIDOC L JOIN PEDIDOC P ON P.NumeroPedido = L.NumeroPedido");
    v.Condicion = QStringLiteral("L.Estado IN (?, ?) AND P.CodigoProveedor = ?");
    v.Valores = {QStringLiteral("Previsto"), QStringLiteral("Pendiente")};
    // Without ImportePendiente there are ten fields, so Completar inserts only the quantity, and
    // the total goes by the full Importe.
    v.Campos = CamposPedidos(false);
    v.Total = QStringLiteral("Importe");
    v.Completar = [this](QStringList& Campos, int Numero, int Linea) {
        Campos.insert(6, fw::NumeroGeneralRegional(CantidadPteRecibirPedido(Numero, Linea)));
    };
    MostrarNegocio(this, v, QString::number(CodigoProveedor), CodigoProveedor);
}

void TMDAlmacen::VerDetalleRecepcionesPendientesProveedor(int CodigoProveedor)
{
    if (CodigoProveedor == 0)
        return;
    TVentanaNegocio v;
    v.Titulo = QStringLiteral("Detalle de Recepciones Pendientes de Facturar del Proveedor: ");
    v.Columnas = ColumnasDocumentos(QStringLiteral("NumeroRegistro"), QStringLiteral("E"));
    v.Desde = QStringLiteral("LENTRADA L JOIN ENTRADA E ON E.NumeroRegistro = L.NumeroRegistro");
    // ENTRADA lines hold the supplier's invoice number as text, so not invoiced is null or an
    // empty text, where the customers' delivery notes compare with 0.
    v.Condicion = QStringLiteral("(L.NumeroFactura IS NULL OR L.NumeroFactura = '') AND E.CodigoProveedor = ?");
    v.Campos = CamposDocumentos();
    v.Total = QStringLiteral("Importe");
    MostrarNegocio(this, v, QString::number(CodigoProveedor), CodigoProveedor);
}

void TMDAlmacen::VerDetalleFacturasProveedor(int CodigoProveedor)
{
    if (CodigoProveedor == 0)
        return;
    TVentanaNegocio v;
    v.Titulo = QStringLiteral("Detalle de Facturas Realizadas del Proveedor: ");
    v.Factura = true;
    // The number keeps the text type of ColumnasFacturas, to agree with the ftString field below.
    v.Columnas = ColumnasFacturas();
    v.Desde = QStringLiteral("FACTURAC F");
    v.Condicion = QStringLiteral("F.CodigoProveedor = ?");
    // A supplier's invoice number is the supplier's own text (up to 60
    // characters), not one of our numbers.
    v.Campos = {QStringLiteral("NumeroFactura,ftString,60"), QStringLiteral("Fecha,ftDateTime,0"),
                QStringLiteral("Importe,ftFloat,0")};
    v.Total = QStringLiteral("Importe");
    MostrarNegocio(this, v, QString::number(CodigoProveedor), CodigoProveedor);
}
