// The work-order documents and their labels: the window, the headers and
// the files attached to the orders.
#include "production/TfPRODLDOF.h"

#include "common/services/SemanasCalendario.h"
#include "data/TModuloDatos.h"
#include "data/TZRBTable.h"
#include "data/ValoresInicialesProgramas.h"
#include "helpers/Mensajes.h"
#include "platform/dataset/DataSet.h"
#include "printing/TfVAZEROVE.h"
#include "printing/TrabajosImpresion.h"
#include "warehouse/TMDAlmacen.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>
#include <cmath>

namespace tfPRODLDOF {

// Prepares the work-order documents and attached labels, writing a header for each order or for
// each component of an order, and afterwards prints the files attached to those orders.
// RellenarCabeceras() first turns the window's texts into member variables, then passes control to
// ListarPorComponentes() or ListarPorOrdenes(). Both fill a header through RellenarCabecera(),
// post it and go on to that document's lines. The limits kept in fDesde and fHasta are also used
// by Ordenes() and by the printing of attached files, so RellenarCabeceras() must have run before
// either. CodigoComponente holds the component in progress and is empty when documents go by
// order.
const QStringList& CamposOrdenDocumento()
{
    static const QStringList campos = {
        QStringLiteral("Numero"),        QStringLiteral("Descripcion"),   QStringLiteral("Observaciones"),
        QStringLiteral("CodigoArticulo"), QStringLiteral("CodigoRuta"),   QStringLiteral("Version"),
        QStringLiteral("NumeroLote"),    QStringLiteral("NumerosLoteReservados"), QStringLiteral("CodigoCliente"),
        QStringLiteral("Cantidad"),      QStringLiteral("Fecha"),         QStringLiteral("FechaEntrega"),
        QStringLiteral("NumeroPedido"),  QStringLiteral("TipoOrden"),     QStringLiteral("OrdenPrincipal")};
    return campos;
}

// A text that is not a whole number, or is too large for an int, gives 0. The widest entry the
// window offers, 999999999, fits.
int EnteroLimiteOrden(const QLineEdit* Campo)
{
    return Campo->text().trimmed().toInt();
}

} // namespace tfPRODLDOF

using namespace tfPRODLDOF;

// The document type is the one chosen at the start, and the label type is the alternative. The
// default limits, 0 to 999999999 for orders and 0 to 9999 for sequences, are meant to leave the
// listing unrestricted until the user narrows it.
TfPRODLDOF::TfPRODLDOF(QWidget* Parent)
    : TfListadoProduccion(QStringLiteral("fPRODLDOF"), Titulo(), QStringLiteral("Orden Fabricacion"), Parent)
{
    ImpresoDocumentoOf = AgregarTipo("ImpresoDocumentoOf", QStringLiteral("Documento de OF"),
                                     QStringLiteral("Orden Fabricacion"), true);
    ImpresoEtiquetaAdjuntaOF = AgregarTipo("ImpresoEtiquetaAdjuntaOF", QStringLiteral("Etiquetas Adjuntas de OF"),
                                           QStringLiteral("Etiqueta Adjunta OF"), false);
    DesdeOrden = AgregarCampo("DesdeOrden", QStringLiteral("Desde Orden"), QStringLiteral("0"), 9);
    HastaOrden = AgregarCampo("HastaOrden", QStringLiteral("Hasta"), QStringLiteral("999999999"), 9);
    DesdeSecuencia = AgregarCampo("DesdeSecuencia", QStringLiteral("Desde Secuencia"), QStringLiteral("0"), 9);
    HastaSecuencia = AgregarCampo("HastaSecuencia", QStringLiteral("Hasta"), QStringLiteral("9999"), 4);
    ListarOrdenesValoradas =
        AgregarOpcion("ListarOrdenesValoradas", QStringLiteral("Listar Ordenes Valoradas"), true);
    ListarDescripcionProceso =
        AgregarOpcion("ListarDescripcionProceso", QStringLiteral("Listar Descripción Proceso"), true);
    SepararPorComponentes =
        AgregarOpcion("SepararPorComponentes", QStringLiteral("Separar Ordenes por Componentes"), true);
    ImprimirOperacionesExternas =
        AgregarOpcion("ImprimirOperacionesExternas", QStringLiteral("Imprimir Operaciones Externas"), true);
    ListarMateriales = AgregarOpcion("ListarMateriales", QStringLiteral("Listar Materiales"), true);
    ImprimirDocElectronica =
        AgregarOpcion("ImprimirDocElectronica", QStringLiteral("Imprimir Doc. Electrónica"), true);
    // Called after all the controls have been created, since setting up the form needs them in
    // place.
    FormCreate();
}

TfPRODLDOF::~TfPRODLDOF() = default;

// Takes the first two initial values as the order range. A missing position reads as 0, and two
// zeros mean that no range was left, so the defaults stay. Both values must come together: 1200
// and 1200 list one order, whereas 1200 alone would set the upper limit to 0.
void TfPRODLDOF::TomarPreseleccion()
{
    const QStringList p = TomarValoresInicialesPrograma(QStringLiteral("TfPRODLDOF"));
    if (p.value(0).toInt() == 0 && p.value(1).toInt() == 0)
        return;
    DesdeOrden->setText(QString::number(p.value(0).toInt()));
    HastaOrden->setText(QString::number(p.value(1).toInt()));
}

// The names given here are fuller than those in the window, where both upper limits are just
// called Hasta. Checking matters because the limits are later read as integers, and a text that is
// not a number would count as 0.
bool TfPRODLDOF::ValidarSeleccion()
{
    return ValidarLimites({{DesdeOrden, "Desde Orden"},
                           {HastaOrden, "Hasta Orden"},
                           {DesdeSecuencia, "Desde Secuencia"},
                           {HastaSecuencia, "Hasta Secuencia"}});
}

// Gives the number of labels an order needs, at least one. With packs of 100, a quantity of 250
// takes 3 labels and 200 takes 2; a quantity of 0 still takes 1.
int TfPRODLDOF::NumeroEtiquetas(double Cantidad, double CantidadPorEnvase)
{
    // Written as a negated comparison so that zero, negative and not-a-number pack sizes all end
    // here, before the division.
    if (!(CantidadPorEnvase > 0))
        return 1;
    // One label per pack begun; a quantity a whole number of packs fills
    // takes no label for an empty pack.
    const double packs = std::ceil(Cantidad / CantidadPorEnvase - 1e-9);
    return packs < 1 ? 1 : static_cast<int>(packs);
}

// Both results are set to 0 before the date is tested, so an invalid date leaves a year of 0,
// which RellenarCabecera() takes to mean that there is no delivery week.
void TfPRODLDOF::EjercicioSemana(const QDateTime& Fecha, int& Ejercicio, int& Semana)
{
    Ejercicio = Semana = 0;
    if (!Fecha.isValid())
        return;
    EjercicioYSemana(Ejercicio, Semana, Fecha);
}

// Order and component together identify a header, because one order can have several documents
// when they are separated by component. In a listing by orders the component is the empty text.
QString TfPRODLDOF::DefinicionCabecera() const
{
    static const QList<TColumnaTemporal> c = {
        {1, "NumeroOrden", "ftInteger", 0, true},
        {2, "CodigoComponente", "ftString", 30, true},
        {3, "NumeroCopias", "ftSmallint", 0, false},
        {4, "DescripcionOrden", "ftString", 40, false},
        {5, "CodigoArticulo", "ftString", 30, false},
        {6, "CodigoAlternativo", "ftString", 30, false},
        {7, "DescripcionArticulo", "ftString", 40, false},
        {8, "DescripcionAmpliadaArt", "ftMemo", 0, false},
        {9, "ObservacionesOrden", "ftMemo", 0, false},
        {10, "CodigoRuta", "ftString", 10, false},
        {11, "Version", "ftString", 20, false},
        {12, "NumeroLote", "ftString", 20, false},
        {13, "NumerosLoteReservados", "ftMemo", 0, false},
        {14, "CodigoCliente", "ftInteger", 0, false},
        {15, "NombreCliente", "ftString", 40, false},
        {16, "Fecha", "ftDateTime", 0, false},
        {17, "FechaEntrega", "ftDateTime", 0, false},
        {18, "Cantidad", "ftFloat", 0, false},
        {19, "NumeroPedido", "ftString", 40, false},
        {20, "TipoOrden", "ftString", 20, false},
        {21, "NumeroPedido1", "ftString", 8, false},
        {22, "LineaPedido1", "ftString", 4, false},
        {23, "NumeroOperacion", "ftSmallint", 0, false},
        {24, "CodigoEnvase", "ftString", 30, false},
        {25, "DescripcionEnvase", "ftString", 40, false},
        {26, "RealizadoPor", "ftSmallint", 0, false},
        {27, "NombreRealizadoPor", "ftString", 40, false},
        {28, "AprobadoPor", "ftSmallint", 0, false},
        {29, "NombreAprobadoPor", "ftString", 40, false},
        {30, "StockArticulo", "ftFloat", 0, false},
        {31, "OrdenPrincipal", "ftInteger", 0, false},
        {32, "SemanaEntrega", "ftInteger", 0, false},
        {33, "Ejercicio", "ftInteger", 0, false},
        {34, "MasaNeta", "ftFloat", 0, false},
        {35, "CantidadPorEnvaseInterno", "ftFloat", 0, false},
        {36, "CantidadUltimaEntrada", "ftFloat", 0, false},
    };
    return Definicion(QStringLiteral("Tabla Temporal"), c);
}

// The lines carry the order and component of their header, with Linea and LineaMemo to tell the
// rows of one document apart. The column numbers go from 35 to 37, so a column's number is not its
// position in the list.
QString TfPRODLDOF::DefinicionLineas() const
{
    static const QList<TColumnaTemporal> c = {
        {1, "NumeroOrden", "ftInteger", 0, true},
        {2, "CodigoComponente", "ftString", 30, true},
        {3, "Linea", "ftSmallint", 0, true},
        {4, "LineaMemo", "ftSmallint", 0, true},
        {5, "NumeroSecuencia", "ftInteger", 0, false},
        {6, "NumeroSecuenciaBar", "ftString", 8, false},
        {7, "NumeroOperacion", "ftString", 6, false},
        {8, "NumeroOperacionDescuento", "ftString", 6, false},
        {9, "CodigoProceso", "ftString", 8, false},
        {10, "Descripcion", "ftMemo", 0, false},
        {11, "Cantidad", "ftFloat", 0, false},
        {12, "TiempoPreparacionPrev", "ftFloat", 0, false},
        {13, "TiempoEjecucionPrev", "ftFloat", 0, false},
        {14, "TiempoEjecucionUnitario", "ftFloat", 0, false},
        {15, "ProduccionHora", "ftFloat", 0, false},
        {16, "ProduccionMinima", "ftFloat", 0, false},
        {17, "ProduccionMaxima", "ftFloat", 0, false},
        {18, "TipoOperacion", "ftString", 10, false},
        {19, "UnidadTiempo", "ftString", 10, false},
        {20, "PorcentajeDefectuosas", "ftFloat", 0, false},
        {21, "CodigoGama", "ftMemo", 0, false},
        {22, "ModalidadGama", "ftMemo", 0, false},
        {23, "CodigoUtillaje", "ftMemo", 0, false},
        {24, "OperacionCronometrada", "ftString", 2, false},
        {25, "CodigoOperario", "ftSmallint", 0, false},
        {26, "Observaciones", "ftMemo", 0, false},
        {27, "Valoracion", "ftFloat", 0, false},
        {28, "DescripcionProceso", "ftString", 40, false},
        {29, "DescuentoManual", "ftString", 2, false},
        {30, "CodigoMaterial", "ftString", 30, false},
        {31, "Ubicacion", "ftString", 5, false},
        {32, "StockMaterial", "ftFloat", 0, false},
        {33, "NumeroSecuenciaOperacion", "ftInteger", 0, false},
        {34, "NumeroPedidoProveedor", "ftInteger", 0, false},
        {35, "NumeroLineaProveedor", "ftInteger", 0, false},
        {37, "NumeroOrdenSecuenciaBar", "ftString", 15, false},
        {38, "UbicacionUtillaje", "ftMemo", 0, false},
        {39, "DescripcionUtillaje", "ftMemo", 0, false},
        {40, "TextoAviso", "ftMemo", 0, false},
        {41, "TiempoPreparacionPrevSexa", "ftString", 10, false},
        {42, "TiempoEjecucionPrevSexa", "ftString", 10, false},
        {43, "TiempoEjecucionUnitarioSexa", "ftString", 10, false},
        {44, "PedidosCompra", "ftString", 100, false},
    };
    return Definicion(QStringLiteral("Tabla Temporal 1"), c);
}

// Depends on fDesde and fHasta, which RellenarCabeceras() sets. The sequence limits play no part
// here.
QList<TFilaListado> TfPRODLDOF::Ordenes() const
{
    return Filas(CamposOrdenDocumento(), QStringLiteral("FROM ORDEN WHERE Numero >= ? AND Numero <= ? ORDER BY Numero"),
                 {fDesde, fHasta});
}

// Copies the window's choices and the production activity figures into members once, so that the
// whole listing works with the same values.
void TfPRODLDOF::RellenarCabeceras(TfVAZEROVE& Impresion)
{
    fDesde = EnteroLimiteOrden(DesdeOrden);
    fHasta = EnteroLimiteOrden(HastaOrden);
    fSecuenciaDesde = EnteroLimiteOrden(DesdeSecuencia);
    fSecuenciaHasta = EnteroLimiteOrden(HastaSecuencia);
    fEtiquetas = ImpresoEtiquetaAdjuntaOF->isChecked();
    // Only the row of PARAPROD with the highest IdRegistro is used.
    const TFilaListado p =
        Fila({QStringLiteral("ActividadStandard"), QStringLiteral("ActividadMinima"), QStringLiteral("ActividadMaxima")},
             QStringLiteral("FROM PARAPROD ORDER BY IdRegistro DESC LIMIT 1"), {});
    fActividadStandard = p.Real(QStringLiteral("ActividadStandard"));
    fActividadMinima = p.Real(QStringLiteral("ActividadMinima"));
    fActividadMaxima = p.Real(QStringLiteral("ActividadMaxima"));
    if (SepararPorComponentes->isChecked())
        ListarPorComponentes(Impresion);
    else
        ListarPorOrdenes(Impresion);
}

// One document per order in the range, whether or not it has operations within the sequence
// limits.
void TfPRODLDOF::ListarPorOrdenes(TfVAZEROVE& Impresion)
{
    // Cleared first so that no component remains from another listing while whole orders are being
    // written.
    CodigoComponente.clear();
    for (const TFilaListado& orden : Ordenes()) {
        if (ListadoCanceladoAhora())
            break;
        Impresion.Temporal->Append();
        RellenarCabecera(*Impresion.Temporal, orden, false);
        Impresion.Temporal->Post();
        GenerarLineasDocumento(*Impresion.LTemporal, orden);
    }
}

// One document for each different pair of order and component found among the operations. An order
// with no operation inside the sequence limits therefore gets no document.
void TfPRODLDOF::ListarPorComponentes(TfVAZEROVE& Impresion)
{
    // The orders are read once and looked up by number, which spares a query for each operation
    // row.
    QHash<int, TFilaListado> ordenes;
    for (const TFilaListado& o : Ordenes())
        ordenes.insert(o.Entero(QStringLiteral("Numero")), o);
    int ordenAnterior = 0;
    QString componenteAnterior;
    bool primera = true;
    // The sort by order and component is what lets the loop detect repeats by looking only at the
    // previous row. Operations of order 10 for components A, A and B give two documents; in
    // another order A could appear twice.
    for (const TFilaListado& op :
         Filas({QStringLiteral("NumeroOrden"), QStringLiteral("CodigoComponente")},
               QStringLiteral("FROM OORDEN WHERE NumeroOrden >= ? AND NumeroOrden <= ? AND NumeroSecuencia >= ? "
                              "AND NumeroSecuencia <= ? ORDER BY NumeroOrden, CodigoComponente, NumeroOperacion, "
                              "NumeroSecuencia"),
               {fDesde, fHasta, fSecuenciaDesde, fSecuenciaHasta})) {
        if (ListadoCanceladoAhora())
            break;
        const int numero = op.Entero(QStringLiteral("NumeroOrden"));
        const QString componente = op.Texto(QStringLiteral("CodigoComponente"));
        // The first row is never taken as a repeat. Without that flag, an order number of 0 with
        // an empty component would match the starting values and be skipped.
        if (!primera && numero == ordenAnterior && componente == componenteAnterior)
            continue;
        primera = false;
        ordenAnterior = numero;
        componenteAnterior = componente;
        const auto orden = ordenes.constFind(numero);
        // Operations whose order is not in ORDEN have nothing to fill a header with, so they are
        // passed over.
        if (orden == ordenes.constEnd())
            continue;
        // Must be set before the header is filled, since RellenarCabecera() takes the component
        // from this member and not from a parameter.
        CodigoComponente = componente;
        Impresion.Temporal->Append();
        RellenarCabecera(*Impresion.Temporal, *orden, true);
        Impresion.Temporal->Post();
        GenerarLineasDocumento(*Impresion.LTemporal, *orden);
    }
    // Runs after a cancelled listing as well, so the last component does not outlive the loop.
    CodigoComponente.clear();
}

// Fills the row its caller has appended, and leaves the posting to that caller. Data that depends
// on the article, the customer or the warehouse module is skipped when that is absent, and the
// header is still written.
void TfPRODLDOF::RellenarCabecera(TZRBTable& Cabecera, const TFilaListado& Orden, bool PorComponentes)
{
    auto poner = [&Cabecera](const char* Campo, const QVariant& Valor) {
        Asignar(Cabecera, QLatin1String(Campo), Valor);
    };
    const int numero = Orden.Entero(QStringLiteral("Numero"));
    const QString articulo = Orden.Texto(QStringLiteral("CodigoArticulo"));
    const int cliente = Orden.Entero(QStringLiteral("CodigoCliente"));
    const double cantidad = Orden.Real(QStringLiteral("Cantidad"));
    poner("NumeroOrden", numero);
    // An order document's component is the empty text, as its lines'.
    Cabecera.FieldByName(QStringLiteral("CodigoComponente"))->SetAsString(PorComponentes ? CodigoComponente
                                                                                          : QStringLiteral(""));
    // A starting value of one copy, replaced further down only when labels are being printed and
    // the article exists.
    poner("NumeroCopias", 1);
    poner("DescripcionOrden", Orden.Valor(QStringLiteral("Descripcion")));
    poner("ObservacionesOrden", Orden.Valor(QStringLiteral("Observaciones")));
    for (const char* c : {"CodigoArticulo", "CodigoRuta", "Version", "NumeroLote", "CodigoCliente", "Cantidad",
                          "Fecha", "FechaEntrega", "NumeroPedido", "TipoOrden", "OrdenPrincipal"})
        poner(c, Orden.Valor(QLatin1String(c)));
    // Reserved lots and article stock go only on documents separated by component.
    if (PorComponentes) {
        poner("NumerosLoteReservados", Orden.Valor(QStringLiteral("NumerosLoteReservados")));
        if (MDAlmacen)
            poner("StockArticulo", MDAlmacen->StockArticulo(articulo));
    }
    const TFilaListado art =
        Fila({QStringLiteral("Codigo"), QStringLiteral("Descripcion"), QStringLiteral("DescripcionAmpliada"),
              QStringLiteral("MasaNeta"), QStringLiteral("CantidadPorEnvaseInterno"), QStringLiteral("CodigoEnvase")},
             QStringLiteral("FROM ARTICULO WHERE Codigo = ?"), {articulo});
    if (art.Contiene(QStringLiteral("Codigo"))) {
        const double envase = art.Real(QStringLiteral("CantidadPorEnvaseInterno"));
        poner("MasaNeta", art.Valor(QStringLiteral("MasaNeta")));
        poner("CantidadPorEnvaseInterno", envase);
        poner("DescripcionArticulo", art.Valor(QStringLiteral("Descripcion")));
        poner("DescripcionAmpliadaArt", art.Valor(QStringLiteral("DescripcionAmpliada")));
        poner("CodigoEnvase", art.Valor(QStringLiteral("CodigoEnvase")));
        poner("DescripcionEnvase", Fila({QStringLiteral("Descripcion")}, QStringLiteral("FROM ENVASE WHERE Codigo = ?"),
                                        {art.Texto(QStringLiteral("CodigoEnvase"))})
                                       .Valor(QStringLiteral("Descripcion")));
        // For labels the number of copies carries the number of packs: 250 pieces in packs of 100
        // print 3 copies.
        if (fEtiquetas)
            poner("NumeroCopias", NumeroEtiquetas(cantidad, envase));
    }
    // A customer code of 0 means that the order has no customer, here and in the search for the
    // alternative code below.
    if (cliente != 0)
        poner("NombreCliente", Fila({QStringLiteral("Nombre")}, QStringLiteral("FROM CLIENTE WHERE Codigo = ?"), {cliente})
                                   .Valor(QStringLiteral("Nombre")));
    int ejercicio = 0, semana = 0;
    EjercicioSemana(Orden.Fecha(QStringLiteral("FechaEntrega")), ejercicio, semana);
    // The year tells whether there was a valid delivery date. Without one both columns are left
    // unset, so no week 0 is printed.
    if (ejercicio != 0) {
        poner("SemanaEntrega", semana);
        poner("Ejercicio", ejercicio);
    }
    const QString pedidos = Orden.Texto(QStringLiteral("NumeroPedido"));
    // The text lists order/line pairs separated by commas, and only the first is taken apart. From
    // 1234/2,1235/1 the first cut gives 1234; the piece between the two bars is 2,1235, and
    // cutting it at the comma leaves 2. Without a bar the line comes out empty.
    poner("NumeroPedido1", pedidos.section(u'/', 0, 0));
    poner("LineaPedido1", pedidos.section(u'/', 1, 1).section(u',', 0, 0));
    AsignarResponsabilidad(Cabecera, QStringLiteral("ORDEN"), numero,
                           {QStringLiteral("RealizadoPor"), QStringLiteral("AprobadoPor"),
                            QStringLiteral("NombreRealizadoPor"), QStringLiteral("NombreAprobadoPor")});
    if (MDAlmacen && cliente != 0) {
        const TMDAlmacen::TEspecificacion e =
            MDAlmacen->MirarEspecificacionCliente(cliente, articulo, QStringLiteral("CodigoAlternativo"));
        // The result may hold nothing, or an empty list, so both are tested before its first value
        // is read. That value is CodigoAlternativo, the only field asked for.
        if (e && !e->isEmpty())
            poner("CodigoAlternativo", e->value(0));
    }
    // The newest EOF movement of this order, by date and then by time, so that several entries on
    // one day still give the last one.
    poner("CantidadUltimaEntrada",
          Fila({QStringLiteral("Cantidad")},
               QStringLiteral("FROM MOVIMTO WHERE TipoMovimiento = 'EOF' AND NumeroDocumento = ? "
                              "ORDER BY Fecha DESC, Hora DESC LIMIT 1"),
               {numero})
              .Real(QStringLiteral("Cantidad")));
}

// The attached files are chosen by the limits RellenarCabeceras() stored, so this step has to
// follow it.
void TfPRODLDOF::TerminarImpresion()
{
    if (ImprimirDocElectronica->isChecked())
        ImprimirDocumentacionElectronica();
}

// The files attached to the orders of the range go to the default printer
// as the printer system prints them (a Word document made PDF first); the
// keys are order numbers, compared as numbers. A file that cannot print
// does not stop the others; the user is told which did not.
void TfPRODLDOF::ImprimirDocumentacionElectronica()
{
    QStringList fallidos;
    // The query brings the files of every order, and the range is applied in the loop, once the
    // key has been converted to a number. Compared as text, 10 would come before 9.
    for (const TFilaListado& f :
         Filas({QStringLiteral("ClaveTabla"), QStringLiteral("Nombre"), QStringLiteral("Ubicacion")},
               QStringLiteral("FROM VARUZUZO WHERE NombreTabla = 'ORDEN' ORDER BY ClaveTabla, Nombre"), {})) {
        bool ok = false;
        // Read as a 64-bit integer, so a key too long for an int is still compared correctly with
        // the limits. Keys that are not numbers are skipped.
        const qlonglong clave = f.Texto(QStringLiteral("ClaveTabla")).trimmed().toLongLong(&ok);
        if (!ok || clave < fDesde || clave > fHasta)
            continue;
        const QString archivo = f.Texto(QStringLiteral("Ubicacion")).trimmed();
        // An entry without a location has nothing to print and is not reported as a failure.
        if (archivo.isEmpty())
            continue;
        // Lower case makes the test below accept DOC and Docx as well as doc and docx.
        const QString sufijo = QFileInfo(archivo).suffix().toLower();
        // Declared inside the loop, so a file never shows the reason left by an earlier one.
        QString motivo;
        bool impreso = false;
        if (sufijo == QLatin1String("doc") || sufijo == QLatin1String("docx"))
            impreso = ImprimirDocumentoExterno(archivo, QString(), QStringLiteral("DOC"), motivo);
        else if (ITrabajosImpresion* trabajos = TrabajosImpresion())
            impreso = trabajos->ImprimirArchivo(QString(), archivo, QFileInfo(archivo).fileName(), motivo);
        else
            motivo = QStringLiteral("No hay ningún servicio de impresión instalado.");
        if (!impreso)
            fallidos << archivo + QStringLiteral(": ") + motivo;
    }
    // One message at the end gathers all the failures, a line for each file with its reason, so
    // the user is not interrupted during printing.
    if (!fallidos.isEmpty())
        MensajeAviso(QStringLiteral("No se han podido imprimir los documentos:\r\n") + fallidos.join(QStringLiteral("\r\n")));
}
