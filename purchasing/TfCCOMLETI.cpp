// The receipt labels.
#include "purchasing/TfCCOMLETI.h"

#include "common/services/TfGENEINIC.h"
#include "data/TModuloDatos.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "helpers/Numeros.h"
#include "platform/barcode/CodigosBidimensionales.h"
#include "platform/dataset/FallosTolerados.h"
#include "printing/TfVAZEROVE.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <cfenv>
#include <cmath>

namespace tfCcomLeti {

// Prints labels for goods receipt lines, taking the selection either from stored range rows or
// from the window's own fields. RellenarCabeceras chooses between the two and hands each selection
// to RellenarEtiquetasRango, which reads LENTRADA, filters by article and skips lines already
// handled. RellenarEtiqueta turns one line into one row of the temporary table, with its copies,
// codes, DataMatrix pictures and sale price. A line that fails is dropped and remembered in
// fFallidas, so the run goes on and TerminarImpresion reports it. The range text is shared through
// SeleccionRangosEtiquetas(), outside any single window.
const QString kPorCantidad = QStringLiteral("Por Cantidad");
const QString kPorCantidadUnitaria = QStringLiteral("Por Cantidad Unitaria");
// Thirty letters z fill the field's full width and sort after codes made of digits and unaccented
// Latin letters, so the default upper bound takes those in.
const QString kHastaArticulo = QString(30, u'z');

// The DataMatrix of a text as PNG bytes, the picture format the engine's
// image items read; empty when there is nothing to encode.
QByteArray DataMatrixPng(const QString& Texto)
{
    const QImage imagen = fw::barcode::ImagenDataMatrix(Texto);
    if (imagen.isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A failed save also gives an empty array, so callers need a single test for having no
    // picture.
    return imagen.save(&buffer, "PNG") ? bytes : QByteArray();
}

// The whole text must be a number: " 12 " gives 12, while "12a" and an empty text give Defecto.
int EnteroEtiqueta(const QString& Texto, int Defecto)
{
    bool ok = false;
    const int v = Texto.trimmed().toInt(&ok);
    return ok ? v : Defecto;
}

} // namespace tfCcomLeti

TSeleccionInicialEtiquetas& SeleccionInicialEtiquetas()
{
    static TSeleccionInicialEtiquetas seleccion;
    return seleccion;
}

// Holds the range rows as one text, rows separated by CR LF and fields by a vertical bar. A text
// of blanks means that no ranges are set. The constructor loads it, the range button replaces it
// and RellenarCabeceras reads it.
QString& SeleccionRangosEtiquetas()
{
    static QString rangos;
    return rangos;
}

TfCCOMLETI::TfCCOMLETI(QWidget* Parent)
    : TfListadoDocumentoCompras(QStringLiteral("fCCOMLETI"), Titulo(), QStringLiteral("Etiqueta Recepcion"), Parent)
{
    DesdeRegistro = AgregarCampo("DesdeRegistro", QStringLiteral("Desde Registro"), QStringLiteral("0"), 9);
    HastaRegistro = AgregarCampo("HastaRegistro", QStringLiteral("Hasta"), QStringLiteral("999999999"), 9);
    DesdeLinea = AgregarCampo("DesdeLinea", QStringLiteral("Desde Línea"), QStringLiteral("0"), 4);
    HastaLinea = AgregarCampo("HastaLinea", QStringLiteral("Hasta"), QStringLiteral("9999"), 4);
    DesdeArticulo = AgregarCampo("DesdeArticulo", QStringLiteral("Desde Artículo"), QString(), 30);
    HastaArticulo = AgregarCampo("HastaArticulo", QStringLiteral("Hasta"), tfCcomLeti::kHastaArticulo, 30);
    NumeroCopias =
        AgregarLista("NumeroCopias", QStringLiteral("Nº Copias"),
                     {QStringLiteral("1"), tfCcomLeti::kPorCantidad, tfCcomLeti::kPorCantidadUnitaria}, true);
    QStringList tarifas;
    for (const TFilaCompras& t :
         Filas({QStringLiteral("DISTINCT NumeroTarifa")}, QStringLiteral("FROM TARIFA ORDER BY NumeroTarifa"), {}))
        tarifas << t.Texto(QStringLiteral("NumeroTarifa"));
    NumeroTarifa = AgregarLista("NumeroTarifa", QStringLiteral("Tarifa de venta"), tarifas, false);
    pbSeleccionar_PorRangos = new QPushButton(QStringLiteral("Selección por Rangos"), this);
    pbSeleccionar_PorRangos->setObjectName(QStringLiteral("pbSeleccionar_PorRangos"));
    pbSeleccionar_PorRangos->setFlat(true);
    Opciones()->addRow(QStringLiteral("Opciones"), pbSeleccionar_PorRangos);
    ConectarBoton(pbSeleccionar_PorRangos, QStringLiteral("pbSeleccionar_PorRangosClick"));
    ClasificadoPorArticulo = AgregarOpcion("ClasificadoPorArticulo", QStringLiteral("Clasificado por Artículo"), false);
    if (ModuloDatos)
        SeleccionRangosEtiquetas() =
            ModuloDatos->GestionSeleccionRangos(IdentificacionRangos(), QStringLiteral("Leer"), QString());
    // Stored ranges switch the sorting by article on at opening. Later changes to the ranges
    // recolour the button but leave this box as the user has it.
    ClasificadoPorArticulo->setChecked(!SeleccionRangosEtiquetas().trimmed().isEmpty());
    ColorBotonRangos();
    FormCreate();
}

void TfCCOMLETI::ColorBotonRangos()
{
    // The normal colour is taken from the window's palette, because the button's own may still
    // hold the red set by an earlier call.
    QPalette paleta = pbSeleccionar_PorRangos->palette();
    paleta.setColor(QPalette::ButtonText, SeleccionRangosEtiquetas().trimmed().isEmpty()
                                              ? palette().color(QPalette::ButtonText)
                                              : QColor(Qt::red));
    pbSeleccionar_PorRangos->setPalette(paleta);
}

void TfCCOMLETI::TomarPreseleccion()
{
    TSeleccionInicialEtiquetas& p = SeleccionInicialEtiquetas();
    // The bounds are texts here, so an empty text and not 0 means that nothing was preset.
    if (p.DesdeRegistro.isEmpty() && p.HastaRegistro.isEmpty())
        return;
    DesdeRegistro->setText(p.DesdeRegistro);
    HastaRegistro->setText(p.HastaRegistro);
    DesdeLinea->setText(p.DesdeLinea);
    HastaLinea->setText(p.HastaLinea);
    DesdeArticulo->setText(p.DesdeArticulo);
    HastaArticulo->setText(p.HastaArticulo);
    // Resets the whole selection, so the next window starts from its defaults.
    p = TSeleccionInicialEtiquetas();
}

void TfCCOMLETI::pbSeleccionar_PorRangosClick(QObject*)
{
    if (!ModuloDatos)
        return;
    // The order of DefinicionCampos is the order in which RellenarCabeceras picks the fields by
    // index, from DesdeRegistro at 0 to NumeroCopias at 6. A field moved or inserted here must be
    // moved there too.
    SeleccionRangosEtiquetas() = ModuloDatos->MantenimientoSeleccionRangos(
        IdentificacionRangos(),
        QStringLiteral("Titulo=Seleccion de Rangos de Etiquetas de Recepción\r\nNumeroCampos=7\r\nFormato=0,0,540,0\r\n"
                       "DefinicionCampos=DesdeRegistro,ftInteger,0;HastaRegistro,ftInteger,0;DesdeLinea,ftInteger,0;"
                       "HastaLinea,ftInteger,0;DesdeArticulo,ftString,30;HastaArticulo,ftString,30;NumeroCopias,"
                       "ftInteger,0;"),
        QString());
    ColorBotonRangos();
}

bool TfCCOMLETI::ValidarSeleccion()
{
    // The article bounds are left out because they are free text and any value can be compared.
    const bool limites = ValidarLimites({{DesdeRegistro, "Desde Registro"},
                                         {HastaRegistro, "Hasta Registro"},
                                         {DesdeLinea, "Desde Línea"},
                                         {HastaLinea, "Hasta Línea"}});
    // The copies are checked even after a wrong bound.
    const bool copias = ValidarCopias(NumeroCopias, {tfCcomLeti::kPorCantidad, tfCcomLeti::kPorCantidadUnitaria},
                                      QStringLiteral("Numero Copias"));
    return limites && copias;
}

QString TfCCOMLETI::DefinicionCabecera() const
{
    // NumeroFactura takes the width of the receipt line's own column.
    static const QList<TColumnaTemporal> c = {
        {1, "Prefijo", "ftString", 30, true},
        {2, "NumeroRegistro", "ftInteger", 0, true},
        {3, "Linea", "ftSmallint", 0, true},
        {4, "LineaRegistro", "ftSmallint", 0, false},
        {5, "NumeroCopias", "ftSmallint", 0, false},
        {6, "CodigoAlmacenEntrada", "ftString", 8, false},
        {7, "CodigoArticulo", "ftString", 30, false},
        {8, "Descripcion", "ftMemo", 10, false},
        {9, "DescripcionAmpliada", "ftMemo", 10, false},
        {10, "CodigoEAN", "ftString", 20, false},
        {11, "Cantidad", "ftFloat", 0, false},
        {12, "Precio", "ftFloat", 0, false},
        {13, "Dto1", "ftFloat", 0, false},
        {14, "Dto2", "ftFloat", 0, false},
        {15, "Dto3", "ftFloat", 0, false},
        {16, "Importe", "ftFloat", 0, false},
        {17, "PorcentajeIVA", "ftFloat", 0, false},
        {18, "PorcentajeRgo", "ftFloat", 0, false},
        {19, "NumeroLote", "ftString", 20, false},
        {20, "NumeroPedido", "ftInteger", 0, false},
        {21, "LineaPedido", "ftSmallint", 0, false},
        {22, "CodigoProveedor", "ftInteger", 0, false},
        {23, "NumeroFactura", "ftString", 60, false},
        {24, "Version", "ftString", 20, false},
        {25, "Destino", "ftString", 50, false},
        {26, "NumeroMovimiento", "ftInteger", 0, false},
        {27, "Cantidad2", "ftFloat", 0, false},
        {28, "RealizadoPor", "ftInteger", 0, false},
        {29, "NombreRealizadoPor", "ftString", 40, false},
        {30, "FechaRealizacion", "ftDateTime", 0, false},
        {31, "AprobadoPor", "ftInteger", 0, false},
        {32, "NombreAprobadoPor", "ftString", 40, false},
        {33, "FechaAprobacion", "ftDateTime", 0, false},
        {34, "NumeroInformeInspeccion", "ftInteger", 0, false},
        {35, "CodigoAlternativo", "ftString", 30, false},
        {36, "Datamatrix", "ftBlob", 0, false},
        {37, "DatamatrixAlt", "ftBlob", 0, false},
        {38, "PrecioVenta", "ftFloat", 0, false},
    };
    return Definicion(QStringLiteral("Tabla Temporal"), c);
}

// Turns the copies choice into a number. With Cantidad 500 and Cantidad2 20, "Por Cantidad" gives
// 500 and "Por Cantidad Unitaria" gives 20; if Cantidad2 is 0 the latter falls back to 500. Other
// text is read as a whole number, and unreadable text gives 1.
int TfCCOMLETI::CopiasEtiqueta(const QString& Copias, double Cantidad, double Cantidad2)
{
    double n = 0;
    if (Copias == tfCcomLeti::kPorCantidad || Copias == tfCcomLeti::kPorCantidadUnitaria) {
        const double base = Copias == tfCcomLeti::kPorCantidadUnitaria && Cantidad2 != 0 ? Cantidad2 : Cantidad;
        // A tie goes to the even number (2.5 gives 2).
        const int modo = std::fegetround();
        // nearbyint follows the thread's current rounding mode, so the mode is set for this one
        // call and then put back for the code that runs afterwards.
        std::fesetround(FE_TONEAREST);
        n = std::nearbyint(base);
        std::fesetround(modo);
    } else {
        bool ok = false;
        n = Copias.trimmed().toInt(&ok);
        if (!ok)
            return 1;
    }
    // NumeroCopias is an ftSmallint column, hence the limits. A quantity of 40000 gives 1 copy, as
    // does one that is not finite. Zero and negative values within the limits pass unchanged, so a
    // quantity of 0.4 gives 0.
    return std::isfinite(n) && n >= -32768 && n <= 32767 ? int(n) : 1;
}

void TfCCOMLETI::RellenarCabeceras(TfVAZEROVE& Impresion)
{
    TZRBTable& etiquetas = *Impresion.Temporal;
    fImpresas.clear();
    fFallidas.clear();
    const QString rangos = SeleccionRangosEtiquetas();
    // Stored ranges take precedence: while there are some, the bounds typed or preset in the
    // window are not used.
    if (!rangos.trimmed().isEmpty()) {
        for (const QString& fila : rangos.split(QStringLiteral("\r\n"))) {
            if (fila.trimmed().isEmpty())
                continue;
            if (ListadoCanceladoAhora())
                break;
            const QStringList f = fila.split(u'|');
            bool entero = false;
            f.value(6).trimmed().toInt(&entero);
            RellenarEtiquetasRango(etiquetas, f.value(0), f.value(1), f.value(2), f.value(3), f.value(4), f.value(5),
                                   entero ? f.value(6).trimmed() : NumeroCopias->currentText());
        }
    } else {
        RellenarEtiquetasRango(etiquetas, DesdeRegistro->text(), HastaRegistro->text(), DesdeLinea->text(),
                               HastaLinea->text(), DesdeArticulo->text(), HastaArticulo->text(),
                               NumeroCopias->currentText());
    }
}

void TfCCOMLETI::RellenarEtiquetasRango(TZRBTable& Etiquetas, const QString& DesdeReg, const QString& HastaReg,
                                        const QString& DesdeLin, const QString& HastaLin, const QString& DesdeArt,
                                        const QString& HastaArt, const QString& Copias)
{
    // Unreadable line bounds widen to 0 and 9999. The receipt bounds in the query both fall back
    // to 0, so a row with no upper receipt number does not run on to the last receipt.
    const int desdeLinea = tfCcomLeti::EnteroEtiqueta(DesdeLin, 0);
    const int hastaLinea = tfCcomLeti::EnteroEtiqueta(HastaLin, 9999);
    const QList<TFilaCompras> lineas = Filas(
        {QStringLiteral("NumeroRegistro"),
         QStringLiteral("Linea"),
         QStringLiteral("CodigoAlmacenEntrada"),
         QStringLiteral("CodigoArticulo"),
         QStringLiteral("Descripcion"),
         QStringLiteral("DescripcionAmpliada"),
         QStringLiteral("Cantidad"),
         QStringLiteral("Cantidad2"),
         QStringLiteral("Precio"),
         QStringLiteral("Dto1"),
         QStringLiteral("Dto2"),
         QStringLiteral("Dto3"),
         QStringLiteral("Importe"),
         QStringLiteral("PorcentajeIVA"),
         QStringLiteral("PorcentajeRgo"),
         QStringLiteral("NumeroLote"),
         QStringLiteral("NumeroPedido"),
         QStringLiteral("LineaPedido"),
         QStringLiteral("CodigoProveedor"),
         QStringLiteral("NumeroFactura"),
         QStringLiteral("Version"),
         QStringLiteral("Destino"),
         QStringLiteral("NumeroMovimiento")},
        QStringLiteral("FROM LENTRADA WHERE NumeroRegistro BETWEEN ? AND ? AND Linea BETWEEN ? AND ? ORDER BY "
                       "NumeroRegistro, Linea"),
        {tfCcomLeti::EnteroEtiqueta(DesdeReg, 0), tfCcomLeti::EnteroEtiqueta(HastaReg, 0), desdeLinea, hastaLinea});
    for (const TFilaCompras& l : lineas) {
        if (ListadoCanceladoAhora())
            break;
        // The article range compares texts by code point, bounds included.
        const QString articulo = l.Texto(QStringLiteral("CodigoArticulo"));
        // This is text order, not numeric order: between A100 and A200, the code A1500 is
        // accepted. An empty lower bound admits any code, whereas an empty upper bound admits only
        // an empty code.
        if (QString::compare(articulo, DesdeArt, Qt::CaseSensitive) < 0
            || QString::compare(articulo, HastaArt, Qt::CaseSensitive) > 0)
            continue;
        const QString clave = l.Texto(QStringLiteral("NumeroRegistro")) + u'/' + l.Texto(QStringLiteral("Linea"));
        // A line two rows select prints once, with the first row's copies.
        if (fImpresas.contains(clave))
            continue;
        // Recorded before the label is filled, so a line that fails is not tried again by a later
        // row and is named once. The key looks like 120/3, which is also how the closing message
        // shows it.
        fImpresas.insert(clave);
        if (!RellenarEtiqueta(Etiquetas, l, Copias))
            fFallidas << clave;
    }
}

// Returns true once the row is posted, and false when an exception stopped it, in which case no
// half-filled row remains. It does not throw on database errors derived from std::exception, so
// the caller's loop can continue.
bool TfCCOMLETI::RellenarEtiqueta(TZRBTable& Etiquetas, const TFilaCompras& Linea, const QString& Copias)
{
    try {
        const int registro = Linea.Entero(QStringLiteral("NumeroRegistro"));
        const int numeroLinea = Linea.Entero(QStringLiteral("Linea"));
        const QString articulo = Linea.Texto(QStringLiteral("CodigoArticulo"));
        Etiquetas.Append();
        // Prefijo leads the columns marked true in DefinicionCabecera. With the box ticked it
        // holds the article code; otherwise the same word goes into every label, leaving receipt
        // and line to tell them apart. An empty code becomes a space so that the column has a
        // value.
        QString prefijo = ClasificadoPorArticulo->isChecked() ? articulo : QStringLiteral("Prefijo");
        if (prefijo.isEmpty())
            prefijo = QStringLiteral(" ");
        Asignar(Etiquetas, QStringLiteral("Prefijo"), prefijo);
        const TFilaCompras art = Fila({QStringLiteral("CodigoEAN"), QStringLiteral("CodigoAlternativo")},
                                      QStringLiteral("FROM ARTICULO WHERE Codigo = ?"), {articulo});
        Asignar(Etiquetas, QStringLiteral("CodigoEAN"), art.Valor(QStringLiteral("CodigoEAN")));
        // Copies the line's columns that also exist in the label table. A column added to the
        // query is therefore carried over once DefinicionCabecera declares the same name.
        for (const QString& c : Linea.Campos())
            if (Etiquetas.FindField(c))
                Asignar(Etiquetas, c, Linea.Valor(c));
        Asignar(Etiquetas, QStringLiteral("LineaRegistro"), numeroLinea);
        Asignar(
            Etiquetas, QStringLiteral("NumeroCopias"),
            CopiasEtiqueta(Copias, Linea.Real(QStringLiteral("Cantidad")), Linea.Real(QStringLiteral("Cantidad2"))));
        AsignarResponsabilidad(Etiquetas, QStringLiteral("ENTRADA"), registro,
                               {QStringLiteral("RealizadoPor"), QStringLiteral("FechaRealizacion"),
                                QStringLiteral("AprobadoPor"), QStringLiteral("FechaAprobacion"),
                                QStringLiteral("NombreRealizadoPor"), QStringLiteral("NombreAprobadoPor")});
        // The receipt's own report, else the line's.
        for (const QString& referencia :
             {QString::number(registro), QString::number(registro) + u'/' + QString::number(numeroLinea)}) {
            const TFilaCompras informe =
                Fila({QStringLiteral("NumeroInforme")},
                     QStringLiteral("FROM INSPECC WHERE NumeroDocumento = ? ORDER BY NumeroInforme LIMIT 1"), {referencia});
            if (informe.Contiene(QStringLiteral("NumeroInforme"))) {
                Asignar(Etiquetas, QStringLiteral("NumeroInformeInspeccion"),
                        informe.Valor(QStringLiteral("NumeroInforme")));
                break;
            }
        }
        // The supplier's own code for the article comes first; the one in the article master is
        // the fallback.
        QString alternativo = Fila({QStringLiteral("CodigoAlternativo")},
                                   QStringLiteral("FROM PROVARTI WHERE CodigoProveedor = ? AND CodigoArticulo = ?"),
                                   {Linea.Entero(QStringLiteral("CodigoProveedor")), articulo})
                                  .Texto(QStringLiteral("CodigoAlternativo"));
        if (alternativo.isEmpty())
            alternativo = art.Texto(QStringLiteral("CodigoAlternativo"));
        Asignar(Etiquetas, QStringLiteral("CodigoAlternativo"), alternativo);
        const QByteArray dm = tfCcomLeti::DataMatrixPng(articulo);
        // With no picture the field is left unset. The second picture is tried only when there is
        // an alternative code.
        if (!dm.isEmpty())
            Etiquetas.FieldByName(QStringLiteral("Datamatrix"))->SetValue(dm);
        if (!alternativo.isEmpty()) {
            const QByteArray dmAlt = tfCcomLeti::DataMatrixPng(alternativo);
            if (!dmAlt.isEmpty())
                Etiquetas.FieldByName(QStringLiteral("DatamatrixAlt"))->SetValue(dmAlt);
        }
        // Stays 0 when no sale tariff is chosen, and the label still prints.
        double precio = 0;
        if (!NumeroTarifa->currentText().isEmpty())
            precio = Fila({QStringLiteral("Precio")},
                          QStringLiteral("FROM TARIFA WHERE CodigoArticulo = ? AND NumeroTarifa = ?"),
                          {articulo, NumeroTarifa->currentText().toInt()})
                         .Real(QStringLiteral("Precio"));
        Asignar(Etiquetas, QStringLiteral("PrecioVenta"), precio);
        Etiquetas.Post();
        return true;
    } catch (const std::exception&) {
        fw::dataset::FalloTolerado("a label that cannot be filled is left out and named after the run");
        // The failure may come before Append, when no row is open. Otherwise Cancel discards the
        // unfinished row, so that the next label starts from a table in browse state.
        if (Etiquetas.State() != fw::dataset::TDataSetState::dsBrowse)
            Etiquetas.Cancel();
        return false;
    }
}

// Gives one message for the run, joining the keys as in 120/3, 121/1. The list is then emptied so
// that a later call does not repeat them.
void TfCCOMLETI::TerminarImpresion()
{
    if (!fFallidas.isEmpty())
        MensajeAviso(QStringLiteral("¡No se han podido preparar las etiquetas de las líneas ")
                     + fFallidas.join(QStringLiteral(", ")) + QStringLiteral("!"));
    fFallidas.clear();
}
