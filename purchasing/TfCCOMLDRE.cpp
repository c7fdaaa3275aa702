// The goods-receipt printout.
#include "purchasing/TfCCOMLDRE.h"

#include "data/TModuloDatos.h"
#include "data/TZRBTable.h"
#include "helpers/Numeros.h"
#include "helpers/Referencias.h"
#include "platform/format/Regional.h"
#include "printing/TfVAZEROVE.h"
#include "purchasing/TMDCompras.h"
#include "warehouse/TMDAlmacen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <cmath>

namespace tfCcomLdre {

// The same text is the list entry, the one non-numeric value handed to ValidarCopias and the value
// RellenarCabeceras compares against, so all three uses must keep sharing this constant.
const QString kPorProveedor = QStringLiteral("Por Proveedor");

// Turns a regional date text into midnight at the start of that day, so 31/12 becomes 31/12 00:00,
// ready to be bound in the date range of the ENTRADA query. The outcome of the parse is not
// reported to the caller, which relies on ValidarSeleccion having checked the date fields
// beforehand.
QDateTime InicioDiaRegistro(const QString& Texto)
{
    QDate fecha;
    fw::LeerFechaRegional(Texto.trimmed(), fecha);
    return QDateTime(fecha, QTime(0, 0));
}

// The receipt line's columns the printout copies by name.
const QStringList& CamposLineaEntrada()
{
    // This one list is both the column list of the LENTRADA query and the list of names copied
    // into the line table, so a name added here must exist in LENTRADA and in DefinicionLineas
    // alike. It is built on the first call and lives until the program ends, which keeps the
    // returned reference valid.
    static const QStringList c = {QStringLiteral("NumeroRegistro"),
                                  QStringLiteral("Linea"),
                                  QStringLiteral("CodigoAlmacenEntrada"),
                                  QStringLiteral("CodigoArticulo"),
                                  QStringLiteral("Descripcion"),
                                  QStringLiteral("DescripcionAmpliada"),
                                  QStringLiteral("Cantidad"),
                                  QStringLiteral("Precio"),
                                  QStringLiteral("Dto1"),
                                  QStringLiteral("Dto2"),
                                  QStringLiteral("Dto3"),
                                  QStringLiteral("Importe"),
                                  QStringLiteral("PorcentajeIVA"),
                                  QStringLiteral("PorcentajeRgo"),
                                  QStringLiteral("Destino"),
                                  QStringLiteral("NumeroLote"),
                                  QStringLiteral("Version"),
                                  QStringLiteral("NumeroPedido"),
                                  QStringLiteral("LineaPedido"),
                                  QStringLiteral("CodigoProveedor"),
                                  QStringLiteral("NumeroFactura"),
                                  QStringLiteral("Cantidad2"),
                                  QStringLiteral("NumeroMovimiento")};
    return c;
}

} // namespace tfCcomLdre

// Holds one pending selection for the whole process. A caller fills it through the reference
// before the window takes it in TomarPreseleccion; filling it twice before that leaves only the
// second selection.
TSeleccionInicialRegistros& SeleccionInicialRegistros()
{
    static TSeleccionInicialRegistros seleccion;
    return seleccion;
}

// Creates the selection controls with defaults that cover every usual receipt of the year, then
// runs FormCreate. The controls have to exist before anything reads or fills them, because
// TomarPreseleccion, ValidarSeleccion and RellenarCabeceras use these pointers without a null
// check.
TfCCOMLDRE::TfCCOMLDRE(QWidget* Parent)
    : TfListadoDocumentoCompras(QStringLiteral("fCCOMLDRE"), Titulo(), QStringLiteral("Registro Entrada"), Parent)
{
    // The limits are plain text here and become int when the query is built. The default upper
    // limit 999999999 stays below the int maximum of 2147483647, so the conversion does not
    // overflow.
    DesdeNumeroRegistro =
        AgregarCampo("DesdeNumeroRegistro", QStringLiteral("Desde Nº Registro"), QStringLiteral("0"), 9);
    HastaNumeroRegistro = AgregarCampo("HastaNumeroRegistro", QStringLiteral("Hasta"), QStringLiteral("999999999"), 9);
    DesdeProveedor = AgregarCampo("DesdeProveedor", QStringLiteral("Desde Proveedor"), QStringLiteral("0"), 9);
    HastaProveedor = AgregarCampo("HastaProveedor", QStringLiteral("Hasta"), QStringLiteral("999999999"), 9);
    DesdeFecha = AgregarCampo("DesdeFecha", QStringLiteral("Desde Fecha"), PrimerDiaAnio(), 10);
    HastaFecha = AgregarCampo("HastaFecha", QStringLiteral("Hasta"), UltimoDiaAnio(), 10);
    NumeroCopias = AgregarLista("NumeroCopias", QStringLiteral("Número Copias"), {tfCcomLdre::kPorProveedor}, true);
    ListarRegistrosEntradaValorados =
        AgregarOpcion("ListarRegistrosEntradaValorados", QStringLiteral("Listar Registros Entrada Valorados"), true);
    // Runs last, when every control is in place. Inside this constructor body virtual calls
    // already reach the overrides of this class, which they would not do from the base
    // constructor.
    FormCreate();
}

// Copies a pending preselection over the default limits and marks it as used. Only the two receipt
// numbers decide whether there is one: with both at 0 the method leaves the fields alone, even if
// dates or suppliers were set. Once there is one, all six fields are overwritten, so the caller
// must fill each of them; a supplier range of 0 to 0, for instance, would match supplier 0 alone.
void TfCCOMLDRE::TomarPreseleccion()
{
    TSeleccionInicialRegistros& p = SeleccionInicialRegistros();
    if (p.DesdeNumeroRegistro == 0 && p.HastaNumeroRegistro == 0)
        return;
    DesdeNumeroRegistro->setText(QString::number(p.DesdeNumeroRegistro));
    HastaNumeroRegistro->setText(QString::number(p.HastaNumeroRegistro));
    DesdeFecha->setText(TextoFecha(p.DesdeFecha));
    HastaFecha->setText(TextoFecha(p.HastaFecha));
    DesdeProveedor->setText(QString::number(p.DesdeProveedor));
    HastaProveedor->setText(QString::number(p.HastaProveedor));
    // Zeroing the two numbers is enough to mark the selection as consumed, since they are what the
    // test above looks at. Without it the next window would open with the same receipt again. The
    // dates and suppliers stay in the structure but have no effect until new numbers are set.
    p.DesdeNumeroRegistro = 0;
    p.HastaNumeroRegistro = 0;
}

// Checks the limits first and the number of copies only if they pass, because && stops at the
// first false. RellenarCabeceras converts the number texts with toInt and does not look at the
// outcome, and unreadable text would silently become 0 there, so the printout depends on this
// check. The two entries with true are the date fields.
bool TfCCOMLDRE::ValidarSeleccion()
{
    return ValidarLimites({{DesdeNumeroRegistro, "Desde Nº Registro"},
                           {HastaNumeroRegistro, "Hasta Nº Registro"},
                           {DesdeProveedor, "Desde Proveedor"},
                           {HastaProveedor, "Hasta Proveedor"},
                           {DesdeFecha, "Desde Fecha", true},
                           {HastaFecha, "Hasta Fecha", true}})
           && ValidarCopias(NumeroCopias, {tfCcomLdre::kPorProveedor}, QStringLiteral("Número Copias"));
}

// Describes the header table, one row per receipt, identified by NumeroRegistro. RellenarCabeceras
// builds some column names by adding a suffix to the source column: "Nombre" of PROVEEDR goes to
// NombreProveedor and "Fax" of DIRRECEP to FaxRecepcion. Renaming a column here therefore means
// changing the source lists there too.
QString TfCCOMLDRE::DefinicionCabecera() const
{
    static const QList<TColumnaTemporal> c = {
        {1, "NumeroRegistro", "ftInteger", 0, true},
        {2, "NumeroCopias", "ftSmallInt", 0, false},
        {3, "Fecha", "ftDateTime", 0, false},
        {4, "CodigoProveedor", "ftInteger", 0, false},
        {5, "NombreProveedor", "ftString", 40, false},
        {6, "RazonSocialProveedor", "ftString", 40, false},
        {7, "DireccionProveedor", "ftString", 100, false},
        {8, "CodigoPostalProveedor", "ftString", 20, false},
        {9, "PoblacionProveedor", "ftString", 40, false},
        {10, "ProvinciaProveedor", "ftString", 40, false},
        {11, "PaisProveedor", "ftString", 40, false},
        {12, "CIFProveedor", "ftString", 30, false},
        {13, "CodigoDireccionRecepcion", "ftString", 10, false},
        {14, "NombreRecepcion", "ftString", 40, false},
        {15, "RazonSocialRecepcion", "ftString", 40, false},
        {16, "DireccionRecepcion", "ftString", 100, false},
        {17, "CodigoPostalRecepcion", "ftString", 20, false},
        {18, "PoblacionRecepcion", "ftString", 40, false},
        {19, "ProvinciaRecepcion", "ftString", 40, false},
        {20, "PaisRecepcion", "ftString", 40, false},
        {21, "TelefonoRecepcion", "ftString", 30, false},
        {22, "FaxRecepcion", "ftString", 30, false},
        {23, "PersonaContactoRecepcion", "ftString", 40, false},
        {24, "NuestroPedido", "ftString", 30, false},
        {25, "NumeroAlbaran", "ftString", 20, false},
        {26, "CodigoFPago", "ftSmallInt", 0, false},
        {27, "DescripcionFPago", "ftString", 40, false},
        {28, "CodigoMoneda", "ftSmallInt", 0, false},
        {29, "DescripcionMoneda", "ftString", 40, false},
        {30, "AbreviaturaMoneda", "ftString", 5, false},
        {31, "Cambio", "ftFloat", 0, false},
        {32, "CodigoTransporte", "ftFloat", 0, false},
        {33, "NombreTransporte", "ftString", 40, false},
        {34, "TipoPortes", "ftString", 10, false},
        {35, "TipoEmbalaje", "ftString", 30, false},
        {36, "NumeroBultos", "ftFloat", 0, false},
        {37, "PesoNeto", "ftFloat", 0, false},
        {38, "PesoBruto", "ftFloat", 0, false},
        {39, "DtoPPago", "ftFloat", 0, false},
        {40, "ImporteDtoPPago", "ftFloat", 0, false},
        {41, "RgoFinanciacion", "ftFloat", 0, false},
        {42, "ImporteRgoFinanciacion", "ftFloat", 0, false},
        {43, "DtoComercial", "ftFloat", 0, false},
        {44, "ImporteDtoComercial", "ftFloat", 0, false},
        {45, "DtoEspecial", "ftFloat", 0, false},
        {46, "ImporteDtoEspecial", "ftFloat", 0, false},
        {47, "Subtotal", "ftFloat", 0, false},
        {48, "BaseImponible", "ftFloat", 0, false},
        {49, "Impuestos", "ftFloat", 0, false},
        {50, "TotalRegistro", "ftFloat", 0, false},
        {51, "Observaciones", "ftMemo", 10, false},
        {52, "RealizadoPor", "ftSmallint", 0, false},
        {53, "FechaRealizacion", "ftDateTime", 0, false},
        {54, "AprobadoPor", "ftSmallint", 0, false},
        {55, "FechaAprobacion", "ftDateTime", 0, false},
        {56, "NombreRealizadoPor", "ftString", 40, false},
        {57, "NombreAprobadoPor", "ftString", 40, false},
    };
    return Definicion(QStringLiteral("Tabla Temporal"), c);
}

// Describes the line table. It holds every column of CamposLineaEntrada plus four that
// RellenarLineas works out itself: LineaMemo, CodigoAlternativo, PrecioNeto and LineaRegistro.
// Linea carries the printed position, while LineaRegistro keeps the number stored in the receipt.
QString TfCCOMLDRE::DefinicionLineas() const
{
    // NumeroFactura takes the width of the receipt line's own column.
    static const QList<TColumnaTemporal> c = {
        {1, "NumeroRegistro", "ftInteger", 0, true},
        {2, "Linea", "ftSmallint", 0, true},
        {3, "LineaMemo", "ftSmallint", 0, true},
        {4, "CodigoAlmacenEntrada", "ftString", 8, false},
        {5, "CodigoArticulo", "ftString", 30, false},
        {6, "CodigoAlternativo", "ftString", 30, false},
        {7, "Descripcion", "ftMemo", 10, false},
        {8, "DescripcionAmpliada", "ftMemo", 10, false},
        {9, "Cantidad", "ftFloat", 0, false},
        {10, "Precio", "ftFloat", 0, false},
        {11, "Dto1", "ftFloat", 0, false},
        {12, "Dto2", "ftFloat", 0, false},
        {13, "Dto3", "ftFloat", 0, false},
        {14, "Importe", "ftFloat", 0, false},
        {15, "PrecioNeto", "ftFloat", 0, false},
        {16, "PorcentajeIVA", "ftFloat", 0, false},
        {17, "PorcentajeRgo", "ftFloat", 0, false},
        {18, "Destino", "ftString", 50, false},
        {19, "LineaRegistro", "ftSmallint", 0, false},
        {20, "NumeroLote", "ftString", 20, false},
        {21, "Version", "ftString", 20, false},
        {22, "NumeroPedido", "ftInteger", 0, false},
        {23, "LineaPedido", "ftSmallint", 0, false},
        {24, "CodigoProveedor", "ftInteger", 0, false},
        {25, "NumeroFactura", "ftString", 60, false},
        {26, "Cantidad2", "ftFloat", 0, false},
        {27, "NumeroMovimiento", "ftInteger", 0, false},
    };
    return Definicion(QStringLiteral("Tabla Temporal 1"), c);
}

// Fills both tables in one pass. For each selected receipt it appends a header row, completes it
// with lookups of supplier, reception address, payment, currency and carrier, posts it, and then
// has RellenarLineas add the lines of that receipt.
void TfCCOMLDRE::RellenarCabeceras(TfVAZEROVE& Impresion)
{
    // The description layout comes from the first PARACCOM row and is read once before the loop,
    // so all receipts of a run share it. It is only passed through to ComponerDescripcion in
    // RellenarLineas.
    const QString composicion =
        Fila({QStringLiteral("CfgDescripcionEntrada")}, QStringLiteral("FROM PARACCOM ORDER BY IdRegistro LIMIT 1"), {})
            .Texto(QStringLiteral("CfgDescripcionEntrada"));
    // Every column that the loop asks of a receipt row must be listed here, including the four
    // percentages that are used only in a valued printout.
    const QStringList camposEntrada = {QStringLiteral("NumeroRegistro"),  QStringLiteral("Fecha"),
                                       QStringLiteral("CodigoProveedor"), QStringLiteral("CodigoDireccionRecepcion"),
                                       QStringLiteral("NuestroPedido"),   QStringLiteral("NumeroAlbaran"),
                                       QStringLiteral("CodigoFPago"),     QStringLiteral("CodigoMoneda"),
                                       QStringLiteral("Cambio"),          QStringLiteral("CodigoTransporte"),
                                       QStringLiteral("TipoPortes"),      QStringLiteral("TipoEmbalaje"),
                                       QStringLiteral("NumeroBultos"),    QStringLiteral("PesoNeto"),
                                       QStringLiteral("PesoBruto"),       QStringLiteral("Observaciones"),
                                       QStringLiteral("DtoPPago"),        QStringLiteral("RgoFinanciacion"),
                                       QStringLiteral("DtoComercial"),    QStringLiteral("DtoEspecial")};
    // BETWEEN includes both ends, so 120 to 120 selects exactly receipt 120, provided its supplier
    // and date also fall in their ranges. The values are bound by position and must follow the
    // order of the question marks.
    const QList<TFilaCompras> entradas = Filas(
        camposEntrada,
        QStringLiteral("FROM ENTRADA WHERE NumeroRegistro BETWEEN ? AND ? AND CodigoProveedor BETWEEN ? AND ? AND "
                       "Fecha BETWEEN ? AND ? ORDER BY NumeroRegistro"),
        {DesdeNumeroRegistro->text().trimmed().toInt(), HastaNumeroRegistro->text().trimmed().toInt(),
         DesdeProveedor->text().trimmed().toInt(), HastaProveedor->text().trimmed().toInt(),
         tfCcomLdre::InicioDiaRegistro(DesdeFecha->text()), tfCcomLdre::InicioDiaRegistro(HastaFecha->text())});
    const bool valorado = ListarRegistrosEntradaValorados->isChecked();
    TZRBTable& cabecera = *Impresion.Temporal;
    for (const TFilaCompras& e : entradas) {
        // Cancellation is looked at between receipts, before Append, so a receipt already begun in
        // this loop gets its header posted and no half-filled header row is left open. Receipts
        // written earlier stay in the tables.
        if (ListadoCanceladoAhora())
            break;
        const int numero = e.Entero(QStringLiteral("NumeroRegistro"));
        const int proveedor = e.Entero(QStringLiteral("CodigoProveedor"));
        // Writes to the current header row, so it may only be used between Append and Post.
        auto poner = [&cabecera](const char* Campo, const QVariant& Valor) {
            Asignar(cabecera, QLatin1String(Campo), Valor);
        };
        cabecera.Append();
        poner("NumeroRegistro", numero);
        // "Por Proveedor" does not convert to a number and gives 1 as a starting value, while "3"
        // gives 3. The supplier block below may then replace that 1.
        bool numeroCopias = false;
        const int copias = NumeroCopias->currentText().trimmed().toInt(&numeroCopias);
        poner("NumeroCopias", numeroCopias ? copias : 1);
        poner("Fecha", e.Valor(QStringLiteral("Fecha")));
        poner("CodigoProveedor", proveedor);
        // Codigo is requested only to tell whether the supplier was found; it is not copied from
        // this row.
        const TFilaCompras prov =
            Fila({QStringLiteral("Codigo"), QStringLiteral("Nombre"), QStringLiteral("RazonSocial"),
                  QStringLiteral("Direccion"), QStringLiteral("CodigoPostal"), QStringLiteral("Poblacion"),
                  QStringLiteral("Provincia"), QStringLiteral("Pais"), QStringLiteral("CIF"),
                  QStringLiteral("NumeroCopias")},
                 QStringLiteral("FROM PROVEEDR WHERE Codigo = ?"), {proveedor});
        // When the supplier does not exist, the header keeps the code from the receipt, the
        // supplier's name and address columns are not assigned, and the number of copies stays as
        // set above.
        if (prov.Contiene(QStringLiteral("Codigo"))) {
            for (const char* c :
                 {"Nombre", "RazonSocial", "Direccion", "CodigoPostal", "Poblacion", "Provincia", "Pais", "CIF"})
                Asignar(cabecera, QLatin1String(c) + QStringLiteral("Proveedor"), prov.Valor(QLatin1String(c)));
            // The supplier's own count applies only when "Por Proveedor" is chosen and the count
            // is positive: a supplier with 2 prints 2 copies, one with 0 keeps the 1 set earlier,
            // and an explicit 3 in the list wins over both.
            if (NumeroCopias->currentText() == tfCcomLdre::kPorProveedor
                && prov.Entero(QStringLiteral("NumeroCopias")) > 0)
                poner("NumeroCopias", prov.Entero(QStringLiteral("NumeroCopias")));
        }
        const QString direccion = e.Texto(QStringLiteral("CodigoDireccionRecepcion"));
        poner("CodigoDireccionRecepcion", direccion);
        // These names serve as the columns read from DIRRECEP and, with "Recepcion" added, as the
        // header columns written. A new name needs its matching column in DefinicionCabecera.
        const QStringList camposRecepcion = {QStringLiteral("Nombre"),    QStringLiteral("RazonSocial"),
                                             QStringLiteral("Direccion"), QStringLiteral("CodigoPostal"),
                                             QStringLiteral("Poblacion"), QStringLiteral("Provincia"),
                                             QStringLiteral("Pais"),      QStringLiteral("Telefono"),
                                             QStringLiteral("Fax"),       QStringLiteral("PersonaContacto")};
        const TFilaCompras recepcion =
            Fila(camposRecepcion, QStringLiteral("FROM DIRRECEP WHERE Codigo = ?"), {direccion});
        for (const QString& c : camposRecepcion)
            Asignar(cabecera, c + QStringLiteral("Recepcion"), recepcion.Valor(c));
        // These columns have the same name in ENTRADA and in the header table, so one name serves
        // for reading and writing. The payment, currency and carrier codes among them are turned
        // into text by the lookups that follow.
        for (const char* c :
             {"NuestroPedido", "NumeroAlbaran", "CodigoFPago", "CodigoMoneda", "Cambio", "CodigoTransporte",
              "TipoPortes", "TipoEmbalaje", "NumeroBultos", "PesoNeto", "PesoBruto", "Observaciones"})
            poner(c, e.Valor(QLatin1String(c)));
        poner("DescripcionFPago", Fila({QStringLiteral("Descripcion")}, QStringLiteral("FROM FPAGO WHERE Codigo = ?"),
                                       {e.Entero(QStringLiteral("CodigoFPago"))})
                                      .Valor(QStringLiteral("Descripcion")));
        const TFilaCompras moneda =
            Fila({QStringLiteral("Descripcion"), QStringLiteral("Abreviatura")},
                 QStringLiteral("FROM MONEDA WHERE Codigo = ?"), {e.Entero(QStringLiteral("CodigoMoneda"))});
        poner("DescripcionMoneda", moneda.Valor(QStringLiteral("Descripcion")));
        poner("AbreviaturaMoneda", moneda.Valor(QStringLiteral("Abreviatura")));
        poner("NombreTransporte", Fila({QStringLiteral("Nombre")}, QStringLiteral("FROM TRANSPRT WHERE Codigo = ?"),
                                       {e.Entero(QStringLiteral("CodigoTransporte"))})
                                      .Valor(QStringLiteral("Nombre")));
        // In a printout without values, neither the discount percentages nor the totals are
        // assigned, so no amounts reach the header. RellenarLineas reads the same check box and
        // clears the prices of the lines to match.
        if (valorado) {
            for (const char* c : {"DtoPPago", "RgoFinanciacion", "DtoComercial", "DtoEspecial"})
                poner(c, e.Valor(QLatin1String(c)));
            // Without the purchasing module the percentages above are still filled, but the
            // calculated amounts and totals are left unassigned.
            if (MDCompras) {
                TTotalesRegEntrada t;
                MDCompras->CalculaTotalesRegEntrada(numero, t, QString());
                poner("ImporteDtoComercial", t.ImporteDtoComercial);
                poner("ImporteDtoEspecial", t.ImporteDtoEspecial);
                poner("ImporteDtoPPago", t.ImporteDtoPPago);
                poner("ImporteRgoFinanciacion", t.ImporteRgoFinanciacion);
                poner("Subtotal", t.Subtotal);
                poner("BaseImponible", t.BaseImponible);
                poner("Impuestos", t.Impuestos);
                poner("TotalRegistro", t.TotalRegEntrada);
            }
        }
        // Has to come before Post, because it fills the six responsibility columns of the header
        // row that is still open.
        AsignarResponsabilidad(cabecera, QStringLiteral("ENTRADA"), numero,
                               {QStringLiteral("RealizadoPor"), QStringLiteral("FechaRealizacion"),
                                QStringLiteral("AprobadoPor"), QStringLiteral("FechaAprobacion"),
                                QStringLiteral("NombreRealizadoPor"), QStringLiteral("NombreAprobadoPor")});
        // The header is posted before its lines are written, so each group of lines follows a
        // complete header with the same NumeroRegistro.
        cabecera.Post();
        RellenarLineas(*Impresion.LTemporal, numero, proveedor, composicion);
    }
}

// Writes one row per line of the receipt: it copies the stored columns, then overwrites or adds
// the ones that need work, namely the position, the composed description, the supplier's
// alternative code and the net price. The order matters, as the later assignments replace values
// that the plain copy has put in. A receipt without lines adds no rows.
void TfCCOMLDRE::RellenarLineas(TZRBTable& Lineas, int NumeroRegistro, int CodigoProveedor, const QString& Composicion)
{
    const bool valorado = ListarRegistrosEntradaValorados->isChecked();
    const QList<TFilaCompras> filas =
        Filas(tfCcomLdre::CamposLineaEntrada(), QStringLiteral("FROM LENTRADA WHERE NumeroRegistro = ? ORDER BY Linea"),
              {NumeroRegistro});
    int contador = 1;
    for (const TFilaCompras& l : filas) {
        Lineas.Append();
        // Linea is left out of the copy because the counter supplies it. Descripcion is copied raw
        // here and replaced by the composed text further down.
        for (const QString& c : tfCcomLdre::CamposLineaEntrada())
            if (c.compare(QLatin1String("Linea"), Qt::CaseInsensitive) != 0)
                Asignar(Lineas, c, l.Valor(c));
        Asignar(Lineas, QStringLiteral("Linea"), contador++);
        // LineaMemo helps to identify a row together with NumeroRegistro and Linea. Each receipt
        // line yields a single row here, so it is 0 throughout.
        Asignar(Lineas, QStringLiteral("LineaMemo"), 0);
        const QString articulo = l.Texto(QStringLiteral("CodigoArticulo"));
        QString gama;
        // An article code containing "OF:" refers to a work order, so its CodigoGama is looked up
        // in OORDEN by order and sequence instead of in ARTICULO. A part that remains empty
        // converts to 0 in the query. The test is case-sensitive and accepts "OF:" at any position
        // in the code.
        if (articulo.contains(QLatin1String("OF:"))) {
            QString of, sec;
            ParteReferencia(QStringLiteral("OF"), articulo, of);
            ParteReferencia(QStringLiteral("SEC"), articulo, sec);
            gama = Fila({QStringLiteral("CodigoGama")},
                        QStringLiteral("FROM OORDEN WHERE NumeroOrden = ? AND NumeroSecuencia = ?"),
                        {of.toInt(), sec.toInt()})
                       .Texto(QStringLiteral("CodigoGama"));
        } else {
            gama = Fila({QStringLiteral("CodigoGama")}, QStringLiteral("FROM ARTICULO WHERE Codigo = ?"), {articulo})
                       .Texto(QStringLiteral("CodigoGama"));
        }
        // Replaces the raw description with the text composed from the layout, both descriptions
        // and gama. The "Gama Control: " label is passed only when there is a gama, so that no
        // label is handed over without its value.
        Asignar(Lineas, QStringLiteral("Descripcion"),
                ComponerDescripcion(Composicion, l.Texto(QStringLiteral("Descripcion")),
                                    l.Texto(QStringLiteral("DescripcionAmpliada")), gama,
                                    gama.isEmpty() ? QString() : QStringLiteral("Gama Control: ")));
        // CodigoAlternativo stays unassigned when the warehouse module is absent or the supplier
        // has no specification for the article. When several values come back, the first one is
        // used.
        if (MDAlmacen) {
            const TMDAlmacen::TEspecificacion e = MDAlmacen->MirarEspecificacionProveedor(
                CodigoProveedor, articulo, QStringLiteral("CodigoAlternativo"), 1);
            if (e && !e->isEmpty())
                Asignar(Lineas, QStringLiteral("CodigoAlternativo"), e->first().toString());
        }
        // The net price is the line amount divided by the quantity, so it already includes the
        // line discounts reflected in Importe: an amount of 90 for 10 units gives 9. A quantity of
        // 0 gives 0 instead of a division by zero, and a result too large for a double is also
        // stored as 0.
        if (valorado) {
            const double cantidad = l.Real(QStringLiteral("Cantidad"));
            const double neto = cantidad != 0 ? l.Real(QStringLiteral("Importe")) / cantidad : 0;
            Asignar(Lineas, QStringLiteral("PrecioNeto"), std::isfinite(neto) ? neto : 0.0);
        } else {
            // The copy loop has already put prices, discounts and percentages into the row, so
            // they must be removed here or they would show in a printout without values. Clear
            // leaves them null, which a report can tell apart from a real price of 0.
            for (const char* c :
                 {"Precio", "Dto1", "Dto2", "Dto3", "Importe", "PrecioNeto", "PorcentajeIVA", "PorcentajeRgo"})
                Lineas.FieldByName(QLatin1String(c))->Clear();
        }
        // Keeps the line number stored in LENTRADA, the only link from the printed row back to its
        // receipt line, as Linea now holds the counter.
        Asignar(Lineas, QStringLiteral("LineaRegistro"), l.Valor(QStringLiteral("Linea")));
        Lineas.Post();
    }
}
