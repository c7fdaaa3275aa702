// The purchase-invoice query: its ranges, statement, amounts by currency,
// posting filter and the receipt lines of an invoice.
#include "purchasing/TfCCOMCFAC.h"

#include "common/services/Aspecto.h"
#include "data/TModuloDatos.h"
#include "data/TModuloDatosModulo.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBQuery.h"
#include "helpers/Mensajes.h"
#include "helpers/Numeros.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemDataSet.h"
#include "purchasing/Compras_Interno.h"
#include "tools/TfGENEVDET.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>

using fw::db::TColumnKind;

namespace tfCcomCfac {

// The statement's columns, then the calculated ones.
enum EColumnaFactura {
    // The order is a contract: CalcularCampos reads the row by these numbers, so they must match
    // the column order in DefinirColumnas and the SELECT list of SentenciaConsulta. A column added
    // to one of the three must go to the same place in the others, or amounts are read from the
    // wrong column without an error.
    cFacNumeroFactura,
    cFacFecha,
    cFacCodigoProveedor,
    cFacNombre,
    cFacCIF,
    cFacCodigoMoneda,
    cFacOrigen,
    cFacImporteBruto,
    cFacImportePortes,
    cFacTotalFactura,
    cFacBase1,
    cFacBase2,
    cFacBase3,
    cFacIva1,
    cFacIva2,
    cFacIva3,
    cFacRgo1,
    cFacRgo2,
    cFacRgo3,
    cFacDescripcionFPago,
    cFacContabilizada,
    cFacCodigoIBAN,
    cFacCodigoEntidad,
    cFacCodigoSucursal,
    cFacDigitosControl,
    cFacNumeroCuenta,
    cFacDtoPPago,
    cFacDtoComercial,
    cFacDtoEspecial,
    cFacRgoFinanciacion,
    cFacImporteDtoPPago,
    cFacImporteDtoComercial,
    cFacImporteDtoEspecial,
    cFacImporteRgoFinanciacion,
    cFacCambio,
    cFacNumeroDocumento,
    cFacAbreviaturaMonedaFactura,
    // From here on the columns are not in the SELECT. CalcularCampos fills them, and
    // DefinirColumnas marks them with a final true. A new statement column therefore goes before
    // this one.
    cFacAbreviaturaMoneda,
    cFacBaseImponible,
    cFacImporteIVA,
    cFacCuentaBancaria
};

} // namespace tfCcomCfac

using namespace tfCcomCfac;

// Builds the whole window in code: ranges, orderings, situation boxes, columns, totals and menu.
// The ranges feed SentenciaConsulta, the boxes feed AceptarFila, and the currency box is read by
// CalcularCampos for each row.
TfCCOMCFAC::TfCCOMCFAC(QWidget* Parent)
    : TfConsultaDocumentos(QStringLiteral("fCCOMCFAC"), Titulo(), QStringLiteral("C.Facturas"),
                           QStringLiteral("Consulta de Facturas"), QStringLiteral("Proveedor"),
                           QStringLiteral(";NumeroFactura"), Parent)
{
    CrearRango(0, QStringLiteral("Desde F.Factura"), QStringLiteral("FFactura"), EditDesdeFFactura,
               EditHastaFFactura);
    CrearRangoProveedor(1, EditDesdeProveedor, EditHastaProveedor, true);
    CrearRango(2, QStringLiteral("Desde Nº Factura"), QStringLiteral("Factura"), EditDesdeFactura, EditHastaFactura,
               160, 60);
    PorFechaFactura = CrearOrdenacion(QStringLiteral("PorFechaFactura"), QStringLiteral("Por Fecha Factura"),
                                      QStringLiteral("Fecha;NumeroFactura"));
    PorProveedor = CrearOrdenacion(QStringLiteral("PorProveedor"), QStringLiteral("Por Proveedor"),
                                   QStringLiteral("CodigoProveedor;Fecha;NumeroFactura"));
    PorNumeroFactura = CrearOrdenacion(QStringLiteral("PorNumeroFactura"), QStringLiteral("Por Nº Factura"),
                                       QStringLiteral("NumeroFactura"));
    // The starting choices can be run as they stand: one ordering is set and both situations are
    // ticked, which ValidarRangos needs, as it refuses a query with neither.
    PorProveedor->setChecked(true);
    Contabilizadas = CrearSituacion(QStringLiteral("Contabilizadas"), QStringLiteral("Contabilizadas"), true);
    SinContabilizar = CrearSituacion(QStringLiteral("SinContabilizar"), QStringLiteral("Sin Contabilizar"), true);
    ValoracionEnMonedaBase = new QCheckBox(QStringLiteral("Valoración en Moneda Base"), this);
    ValoracionEnMonedaBase->setObjectName(QStringLiteral("ValoracionEnMonedaBase"));
    ValoracionEnMonedaBase->setChecked(true);
    Seleccion->addWidget(ValoracionEnMonedaBase, 3, 0, 1, 3);
    // The amounts are read again in the other currency.
    connect(ValoracionEnMonedaBase, &QCheckBox::clicked, this, [this] { pbAplicarClick(); });

    using TC = TColumnKind;
    // The statement gives no aliases, so FP.Descripcion and M.Abreviatura reach DescripcionFPago
    // and AbreviaturaMonedaFactura by position alone. The first 37 entries follow the SELECT list,
    // and the last four, marked true, are the calculated ones.
    DefinirColumnas({{QStringLiteral("NumeroFactura"), TC::Text, 60, QString(), 0},
                     {QStringLiteral("Fecha"), TC::DateTime, 0, QString(), 0},
                     {QStringLiteral("CodigoProveedor"), TC::Integer, 0, QString(), 0},
                     {QStringLiteral("Nombre"), TC::Text, 40, QString(), 0},
                     {QStringLiteral("CIF"), TC::Text, 30, QString(), 0},
                     {QStringLiteral("CodigoMoneda"), TC::SmallInt, 0, QString(), 0},
                     {QStringLiteral("Origen"), TC::Text, 30, QString(), 0},
                     {QStringLiteral("ImporteBruto"), TC::Float, 0, QString(), 0},
                     {QStringLiteral("ImportePortes"), TC::Float, 0, QString(), 0},
                     {QStringLiteral("TotalFactura"), TC::Float, 0, QString(), 0},
                     {QStringLiteral("BaseImponible1"), TC::Float, 0, QString(), 0},
                     {QStringLiteral("BaseImponible2"), TC::Float, 0, QString(), 0},
                     {QStringLiteral("BaseImponible3"), TC::Float, 0, QString(), 0},
                     {QStringLiteral("ImporteIVA1"), TC::Float, 0, QString(), 0},
                     {QStringLiteral("ImporteIVA2"), TC::Float, 0, QString(), 0},
                     {QStringLiteral("ImporteIVA3"), TC::Float, 0, QString(), 0},
                     {QStringLiteral("ImporteRgo1"), TC::Float, 0, QString(), 0},
                     {QStringLiteral("ImporteRgo2"), TC::Float, 0, QString(), 0},
                     {QStringLiteral("ImporteRgo3"), TC::Float, 0, QString(), 0},
                     {QStringLiteral("DescripcionFPago"), TC::Text, 40, QString(), 0},
                     {QStringLiteral("Contabilizada"), TC::Text, 2, QString(), 0},
                     {QStringLiteral("CodigoIBAN"), TC::Text, 40, QString(), 0},
                     {QStringLiteral("CodigoEntidad"), TC::Text, 4, QString(), 0},
                     {QStringLiteral("CodigoSucursal"), TC::Text, 4, QString(), 0},
                     {QStringLiteral("DigitosControl"), TC::Text, 2, QString(), 0},
                     {QStringLiteral("NumeroCuenta"), TC::Text, 10, QString(), 0},
                     {QStringLiteral("DtoPPago"), TC::Float, 0, QString(), 0},
                     {QStringLiteral("DtoComercial"), TC::Float, 0, QString(), 0},
                     {QStringLiteral("DtoEspecial"), TC::Float, 0, QString(), 0},
                     {QStringLiteral("RgoFinanciacion"), TC::Float, 0, QString(), 0},
                     {QStringLiteral("ImporteDtoPPago"), TC::Float, 0, QString(), 0},
                     {QStringLiteral("ImporteDtoComercial"), TC::Float, 0, QString(), 0},
                     {QStringLiteral("ImporteDtoEspecial"), TC::Float, 0, QString(), 0},
                     {QStringLiteral("ImporteRgoFinanciacion"), TC::Float, 0, QString(), 0},
                     {QStringLiteral("Cambio"), TC::Float, 0, QString(), 0},
                     {QStringLiteral("NumeroDocumento"), TC::Integer, 0, QString(), 0},
                     {QStringLiteral("AbreviaturaMonedaFactura"), TC::Text, 10, QString(), 0},
                     {QStringLiteral("AbreviaturaMoneda"), TC::Text, 10, QString(), 0, true},
                     {QStringLiteral("BaseImponible"), TC::Float, 0, QString(), 0, true},
                     {QStringLiteral("ImporteIVA"), TC::Float, 0, QString(), 0, true},
                     {QStringLiteral("CuentaBancaria"), TC::Text, 30, QString(), 0, true}});
    // Columns are tied to fields by name, so their order here is free. The currency shown is
    // AbreviaturaMoneda and not AbreviaturaMonedaFactura, because only the calculated one follows
    // the currency the amounts are displayed in.
    DBGrid1->SetColumns({ColumnaRejilla("NumeroFactura", QStringLiteral("Nº Factura"), 90),
                         ColumnaRejilla("Fecha", QStringLiteral("Fecha"), 75),
                         ColumnaRejilla("CodigoProveedor", QStringLiteral("Proveedor"), 60),
                         ColumnaRejilla("Nombre", QStringLiteral("Nombre"), 160),
                         ColumnaRejilla("CIF", QStringLiteral("C.I.F."), 80),
                         ColumnaRejilla("ImporteBruto", QStringLiteral("Imp.Bruto"), 80),
                         ColumnaRejilla("ImportePortes", QStringLiteral("Imp.Portes"), 70),
                         ColumnaRejilla("BaseImponible", QStringLiteral("B.Imponible"), 80),
                         ColumnaRejilla("ImporteIVA", QStringLiteral("Imp.IVA"), 70),
                         ColumnaRejilla("TotalFactura", QStringLiteral("Total Factura"), 80),
                         ColumnaRejilla("AbreviaturaMoneda", QStringLiteral("Mon"), 40),
                         ColumnaRejilla("Contabilizada", QStringLiteral("Contabilizada"), 50),
                         ColumnaRejilla("Origen", QStringLiteral("Origen"), 100),
                         ColumnaRejilla("DescripcionFPago", QStringLiteral("Forma Pago"), 120),
                         ColumnaRejilla("CuentaBancaria", QStringLiteral("Cuenta Bancaria"), 180),
                         ColumnaRejilla("DtoPPago", QStringLiteral("Dto.P.Pago"), 60),
                         ColumnaRejilla("ImporteDtoPPago", QStringLiteral("Imp.Dto.P.Pago"), 70),
                         ColumnaRejilla("RgoFinanciacion", QStringLiteral("Rgo.Financiación"), 60),
                         ColumnaRejilla("ImporteRgoFinanciacion", QStringLiteral("Imp.Rgo.Financiación"), 70),
                         ColumnaRejilla("DtoComercial", QStringLiteral("Dto.Comercial"), 60),
                         ColumnaRejilla("ImporteDtoComercial", QStringLiteral("Imp.Dto.Comercial"), 70),
                         ColumnaRejilla("DtoEspecial", QStringLiteral("Dto.Especial"), 60),
                         ColumnaRejilla("ImporteDtoEspecial", QStringLiteral("Imp.Dto.Especial"), 70),
                         ColumnaRejilla("NumeroDocumento", QStringLiteral("NumeroDocumento"), 70)});
    // Posted invoices in red.
    DBGrid1->OnColorFila = [](fw::dataset::TDataSet& D) {
        // The same test as in AceptarFila: the trimmed text must be exactly SI, and anything else
        // counts as not posted. Change both together, or the colour and the filter would disagree
        // about a row.
        return D.FieldByName(QStringLiteral("Contabilizada"))->AsString().trimmed() == QLatin1String("SI")
                   ? GetBetterColor(Qt::red)
                   : QColor();
    };
    // The totals name the fields that CalcularCampos rewrites or fills, the same ones the grid
    // shows, so they go by the displayed amounts and not by those stored in FACTURAC.
    CrearPanelTotal(QStringLiteral("EditTotalImporteBruto"), QStringLiteral("Total Importe Bruto"),
                    QStringLiteral("ImporteBruto"), 3);
    CrearPanelTotal(QStringLiteral("EditTotalBaseImponible"), QStringLiteral("Total B.Imponible"),
                    QStringLiteral("BaseImponible"), 3);
    CrearPanelTotal(QStringLiteral("EditTotalImporteIVA"), QStringLiteral("Total Importe IVA"),
                    QStringLiteral("ImporteIVA"), 3);
    CrearPanelTotal(QStringLiteral("EditTotalFacturas"), QStringLiteral("Total Facturas"),
                    QStringLiteral("TotalFactura"), 3);
    VerDetalledeAlbaran = PopupMenu1->addAction(QStringLiteral("&Ver Detalle de Albarán"));
    VerDetalledeAlbaran->setObjectName(QStringLiteral("VerDetalledeAlbaran"));
    connect(VerDetalledeAlbaran, &QAction::triggered, this, [this] { VerDetalledeAlbaranClick(); });
    // The history is reached by supplier and invoice number together. The receipt lines in
    // VerDetalledeAlbaranClick are looked up by the same pair, since two suppliers may use the
    // same invoice number.
    DefinirAcceso(QStringLiteral("pbAccederA_HistoricoFactura"), QStringLiteral("Acceso al Histórico de Facturas"),
                  {QStringLiteral("TfCCOMHFAC"), QStringLiteral("fCCOMHFAC"), QStringLiteral("Histórico de Facturas"),
                   QStringLiteral("Table1"), QStringLiteral("CodigoProveedor;NumeroFactura"),
                   QStringLiteral("CodigoProveedor;NumeroFactura")});
    resize(1100, 640);
    // Comes last because the controls, columns and actions must exist before the form is set up.
    // In this constructor's body a virtual call already reaches the methods of this class, which
    // it would not do from the base constructor.
    FormCreate(this);
}

// Nothing is deleted by hand: the check box has this window as its Qt parent, and the menu action
// belongs to the menu that made it.
TfCCOMCFAC::~TfCCOMCFAC() = default;

// Proposes the whole current year and an open range for the rest. In 2030 the dates would run from
// 01/01/2030 to 31/12/2030.
void TfCCOMCFAC::IniciarSeleccion()
{
    const QString anio = QString::number(TModuloDatosModulo::Hoy().date().year());
    EditDesdeFFactura->setText(QStringLiteral("01/01/") + anio);
    EditHastaFFactura->setText(QStringLiteral("31/12/") + anio);
    EditDesdeProveedor->setText(QStringLiteral("0"));
    // The upper limit still fits a 32-bit integer, so it suits the Integer column CodigoProveedor.
    EditHastaProveedor->setText(QStringLiteral("999999999"));
    EditDesdeFactura->clear();
    // Invoice numbers are text and are compared as text. The range runs from empty text to a row
    // of z, so a number such as "A-150" falls inside it, given a sort order that puts z after
    // digits and other letters.
    EditHastaFactura->setText(QStringLiteral("zzzzzzzzzz"));
    TerminarIniciarSeleccion(EditDesdeProveedor);
}

// Must pass before SentenciaConsulta is used, because that method converts the supplier texts
// without looking for errors, and toLongLong turns "abc" into 0. The invoice limits are free text
// and have no check.
bool TfCCOMCFAC::ValidarRangos()
{
    // The chain stops at the first field that fails, so the later ones are not checked until that
    // one is right. The situation test below runs in either case.
    const bool rangos = ValidarFecha(EditDesdeFFactura->text(), QStringLiteral("Desde Fecha Factura"))
                        && ValidarFecha(EditHastaFFactura->text(), QStringLiteral("Hasta Fecha Factura"))
                        && ValidarEntero(EditDesdeProveedor->text(), QStringLiteral("Desde Proveedor"))
                        && ValidarEntero(EditHastaProveedor->text(), QStringLiteral("Hasta Proveedor"));
    if (!Contabilizadas->isChecked() && !SinContabilizar->isChecked()) {
        MensajeAviso(QStringLiteral("¡Debe seleccionar al menos una Situación!"));
        return false;
    }
    return rangos;
}

// Builds the statement with placeholders and hands the values back through Valores. The situation
// is not part of it, as AceptarFila sorts that out row by row, and there is no ORDER BY here; the
// orderings are the field lists given in the constructor.
QString TfCCOMCFAC::SentenciaConsulta(QVariantList& Valores)
{
    QString join, where;
    CondicionesGrupos(QStringLiteral("PROVEEDR=F.CodigoProveedor"), join, where);
    // Both LEFT JOINs keep an invoice whose currency or payment method has no record; an inner
    // join would drop it from the list and the totals.
    QString sql = QStringLiteral(
                      "SELECT F.NumeroFactura, F.Fecha, F.CodigoProveedor, F.Nombre, F.CIF, F.CodigoMoneda, F.Origen, "
                      "F.ImporteBruto, F.ImportePortes, F.TotalFactura, F.BaseImponible1, F.BaseImponible2, "
                      "F.BaseImponible3, F.ImporteIVA1, F.ImporteIVA2, F.ImporteIVA3, F.ImporteRgo1, F.ImporteRgo2, "
                      "F.ImporteRgo3, FP.Descripcion, F.Contabilizada, F.CodigoIBAN, F.CodigoEntidad, "
                      "F.CodigoSucursal, F.DigitosControl, F.NumeroCuenta, F.DtoPPago, F.DtoComercial, "
                      "F.DtoEspecial, F.RgoFinanciacion, F.ImporteDtoPPago, F.ImporteDtoComercial, "
                      "F.ImporteDtoEspecial, F.ImporteRgoFinanciacion, F.Cambio, F.NumeroDocumento, M.Abreviatura "
                      "FROM FACTURAC F ")
                  + join
                  + QStringLiteral(" LEFT JOIN MONEDA M ON F.CodigoMoneda = M.Codigo "
                                   "LEFT JOIN FPAGO FP ON F.CodigoFPago = FP.Codigo "
                                   "WHERE F.NumeroFactura >= ? AND F.NumeroFactura <= ? AND F.CodigoProveedor >= ? "
                                   "AND F.CodigoProveedor <= ? AND F.Fecha >= ? AND F.Fecha <= ?");
    // The six values stand in the order of the question marks: invoice number, supplier, date,
    // each from and to. The group join comes before these marks and the group condition after
    // them, so a placeholder added to either would need its value at the matching end of this
    // list.
    Valores = {EditDesdeFactura->text(),
               EditHastaFactura->text(),
               EditDesdeProveedor->text().trimmed().toLongLong(),
               EditHastaProveedor->text().trimmed().toLongLong(),
               TextoAFechaHoraDef(EditDesdeFFactura->text()),
               TextoAFechaHoraDef(EditHastaFFactura->text())};
    // CondicionesGrupos may leave the condition blank, and an AND with nothing behind it would
    // make the statement invalid.
    if (!where.trimmed().isEmpty())
        sql += QStringLiteral(" AND ") + where;
    return sql;
}

// Works on one row in place and in a fixed order: sums first, then conversion, then the bank
// account. It must run once per freshly read row, since a second pass would convert amounts such
// as ImporteBruto again.
void TfCCOMCFAC::CalcularCampos(fw::dataset::TFila& Fila)
{
    const auto n = [&](int Columna) { return compras::Numero(Fila.at(Columna)); };
    // Bases of 100 and 50 give 150. The tax sum includes the three ImporteRgo amounts: taxes of 21
    // and 5 with surcharges of 5.2 and 0.7 give 31.9. Adding in long double keeps rounding errors
    // small until the result is stored as double.
    long double base = static_cast<long double>(n(cFacBase1)) + n(cFacBase2) + n(cFacBase3);
    long double iva = static_cast<long double>(n(cFacIva1)) + n(cFacIva2) + n(cFacIva3) + n(cFacRgo1) + n(cFacRgo2) + n(cFacRgo3);
    Fila[cFacBaseImponible] = static_cast<double>(base);
    Fila[cFacImporteIVA] = static_cast<double>(iva);
    if (ValoracionEnMonedaBase->isChecked() && ModuloDatos) {
        const double cambio = n(cFacCambio);
        // The two sums were stored in the row just before, so the loop converts them like the
        // other amounts. The single bases, taxes and surcharges are not in the list and stay in
        // the invoice currency; do not mix them with the converted figures.
        for (const int c : {cFacImporteBruto, cFacImportePortes, cFacImporteDtoPPago, cFacImporteRgoFinanciacion,
                            cFacImporteDtoComercial, cFacImporteDtoEspecial, cFacBaseImponible, cFacImporteIVA, cFacTotalFactura})
            Fila[c] = ModuloDatos->ValorAlCambio(compras::Numero(Fila.at(c)), cambio, QString());
        Fila[cFacAbreviaturaMoneda] = TModuloDatos::AbreviaturaMonedaBase;
    } else {
        // Also reached when the box is ticked but ModuloDatos is missing. The amounts are then
        // unconverted, and the invoice's own abbreviation still matches them.
        Fila[cFacAbreviaturaMoneda] = Fila.at(cFacAbreviaturaMonedaFactura);
    }
    // A filled IBAN wins. Otherwise the account is joined from entity, branch, check digits and
    // number, without separators: "1111", "2222", "33" and "4444444444" give
    // "11112222334444444444". If all parts are empty, so is the account.
    const QString iban = Fila.at(cFacCodigoIBAN).toString().trimmed();
    Fila[cFacCuentaBancaria] = !iban.isEmpty() ? iban
                                            : Fila.at(cFacCodigoEntidad).toString() + Fila.at(cFacCodigoSucursal).toString()
                                                  + Fila.at(cFacDigitosControl).toString()
                                                  + Fila.at(cFacNumeroCuenta).toString();
}

// A row consults just one of the two boxes: Contabilizadas when it holds SI, SinContabilizar for
// any other content, so a blank value counts as not posted.
bool TfCCOMCFAC::AceptarFila(fw::dataset::TDataSet& Fila)
{
    const bool contabilizada =
        Fila.FieldByName(QStringLiteral("Contabilizada"))->AsString().trimmed() == QLatin1String("SI");
    return contabilizada ? SituacionFiltrada(Contabilizadas) : SituacionFiltrada(SinContabilizar);
}

// Shows the receipt lines of the current invoice in a dialog of its own. Without an open, filled
// result there is no current row to read, so it ends without a message.
void TfCCOMCFAC::VerDetalledeAlbaranClick(QObject*)
{
    Proteger([this] {
        if (!ClientDataSet1 || !ClientDataSet1->Active() || ClientDataSet1->IsEmpty())
            return;
        const QString numero = ClientDataSet1->FieldByName(QStringLiteral("NumeroFactura"))->AsString();
        const QDateTime fecha = ClientDataSet1->FieldByName(QStringLiteral("Fecha"))->AsDateTime();
        // The dialog is a local object and its query belongs to it, so both last only until this
        // lambda ends. Nothing may keep a pointer to either after Mostrar returns.
        TfGENEVDET detalle;
        detalle.SetCaption(QStringLiteral("Detalle de Reg. de Entrada de la Factura: ") + numero
                           + QStringLiteral(" de Fecha: ") + fecha.toString(QStringLiteral("dd/MM/yyyy")));
        detalle.SetColumnas({ColumnaRejilla("NumeroRegistro", QStringLiteral("NºReg.Entrada"), 51),
                             ColumnaRejilla("Linea", QStringLiteral("Lín"), 25),
                             ColumnaRejilla("CodigoAlmacenEntrada", QStringLiteral("AL"), 17),
                             ColumnaRejilla("CodigoArticulo", QStringLiteral("Articulo"), 75),
                             ColumnaRejilla("Descripcion", QStringLiteral("Descripción"), 200),
                             ColumnaRejilla("Cantidad", QStringLiteral("Cantidad"), 47),
                             ColumnaRejilla("Precio", QStringLiteral("Precio"), 47),
                             ColumnaRejilla("Importe", QStringLiteral("Importe"), 64)});
        detalle.QueryDetalle->SetSQLText(
            QStringLiteral("SELECT T1.NumeroRegistro, T1.Linea, T1.CodigoAlmacenEntrada, T1.CodigoArticulo, "
                           "T1.Descripcion, T1.Cantidad, T1.Precio, T1.Importe, T1.NumeroFactura FROM LENTRADA T1 "
                           "LEFT OUTER JOIN ARTICULO T2 ON T1.CodigoArticulo = T2.Codigo "
                           "WHERE T1.NumeroFactura = ? AND T1.CodigoProveedor = ? ORDER BY T1.NumeroRegistro, "
                           "T1.Linea"));
        // The order follows the two question marks: invoice number, then supplier. The supplier is
        // needed because the number alone could also bring in receipt lines of another supplier's
        // invoice.
        detalle.QueryDetalle->Params = {numero,
                                        ClientDataSet1->FieldByName(QStringLiteral("CodigoProveedor"))->AsInteger()};
        // ModuloDatos is tested first, so a missing module ends in the same message with an empty
        // reason. The error list is tested as well, because last() must not be called on an empty
        // list.
        if (!ModuloDatos || !ModuloDatos->EjecutarQuery(detalle.QueryDetalle, QStringLiteral("Open,Silencio"))) {
            MensajeAviso(QStringLiteral("¡Imposible ejecutar la sentencia SQL!. Motivo: ")
                         + (ModuloDatos && !ModuloDatos->ListaErrores.isEmpty() ? ModuloDatos->ListaErrores.last() : QString()));
            return;
        }
        detalle.Mostrar(detalle.QueryDetalle);
    });
}

// Has no logic of its own: the target window and its key fields were given to DefinirAcceso in the
// constructor under this button's name, and Sender is passed on to the shared handler.
void TfCCOMCFAC::pbAccederA_HistoricoFacturaClick(QObject* Sender)
{
    pbAccesoClick(Sender);
}
