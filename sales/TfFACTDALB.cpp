// The delivery-note line query: its ranges, kind of note, situations,
// valuation, statement, the colours of invoiced and eco lines, the columns
// the parameters hide and the access to the note.
#include "sales/TfFACTDALB.h"

#include "common/services/Aspecto.h"
#include "data/ContextoDatos.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "helpers/Numeros.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemDataSet.h"
#include "platform/db/DbConnection.h"
#include "platform/format/Regional.h"
#include "sales/DocumentosVenta.h"
#include "sales/TotalesVentas.h"
#include "warehouse/TMDAlmacen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

using fw::db::TColumnKind;

namespace tfFactDalb {

// A warehouse parameter ticked "SI".
bool ParametroAlmacenSI(const char* Campo)
{
    // The tests run left to right, so each pointer is known to be set before it is used. A missing
    // module, closed table or empty table reads as "not ticked": the optional column stays hidden
    // and the statement gets no condition on the kind of note.
    if (!MDAlmacen || !MDAlmacen->Parametros || !MDAlmacen->Parametros->Active()
        || TModuloDatos::EsTablaVacia(MDAlmacen->Parametros))
        return false;
    const fw::dataset::TField* f = MDAlmacen->Parametros->FindField(QLatin1String(Campo));
    // The match is exact after trimming: " SI " counts as ticked, while "si", "S" or a field the
    // table lacks does not.
    return f && f->AsString().trimmed() == QLatin1String("SI");
}

// Gives an empty text when the module, the open table or the field is missing, so a caller can't
// tell that from a blank parameter. Both uses below accept this: toInt() turns it into 0 and the
// comparison with "SI" fails.
QString ParametroGeneral(const char* Campo)
{
    // Unlike ParametroAlmacenSI, this has no test for an empty table; it relies on the field's own
    // text in that case.
    if (!ModuloDatos || !ModuloDatos->ParamGenerales || !ModuloDatos->ParamGenerales->Active())
        return QString();
    const fw::dataset::TField* f = ModuloDatos->ParamGenerales->FindField(QLatin1String(Campo));
    return f ? f->AsString().trimmed() : QString();
}

// The template of a price or an amount with a currency's decimals.
QString PlantillaValor(bool Precio, int Decimales)
{
    // Only prices depend on the general price decimals as well as the currency's, with 2 standing
    // in when there is no data module. Amounts follow the currency's decimals alone.
    return Precio ? fw::funciones::PlantillaPrecioVenta(Decimales, ModuloDatos ? ModuloDatos->DecimalesPrecio() : 2)
                  : fw::funciones::PlantillaImporteVenta(Decimales);
}

} // namespace tfFactDalb

using namespace tfFactDalb;

TfFACTDALB::TfFACTDALB(QWidget* Parent)
    : TfConsultaDocumentos(QStringLiteral("fFACTDALB"), Titulo(), QStringLiteral("C.D.Albaranes"), Titulo(),
                           QStringLiteral("Articulo,Cliente"), QStringLiteral(";NumeroAlbaran;Linea"), Parent)
{
    // The edits start as null pointers and the range calls fill them in, so these calls must come
    // before CopiarAlSalir and anything else that uses the edits.
    CrearRango(0, QStringLiteral("Desde Fecha Albarán"), QStringLiteral("FAlbaran"), EditDesdeFAlbaran,
               EditHastaFAlbaran);
    CrearRango(1, QStringLiteral("Desde Cliente"), QStringLiteral("Cliente"), EditDesdeCliente, EditHastaCliente);
    CopiarAlSalir(EditDesdeCliente, EditHastaCliente, true);
    CrearRango(2, QStringLiteral("Desde Nº Albarán"), QStringLiteral("Albaran"), EditDesdeAlbaran, EditHastaAlbaran);
    CrearRangoArticulo(3, EditDesdeArticulo, EditHastaArticulo);
    TipoAlbaranes = new QComboBox(this);
    TipoAlbaranes->setObjectName(QStringLiteral("TipoAlbaranes"));
    TipoAlbaranes->addItems({QStringLiteral("Normales"), QStringLiteral("Consignacion"), QStringLiteral("Todos")});
    auto* tipo = new QLabel(QStringLiteral("Tipo"), this);
    tipo->setBuddy(TipoAlbaranes);
    Seleccion->addWidget(tipo, 4, 0);
    Seleccion->addWidget(TipoAlbaranes, 4, 1);
    // QComboBox::activated fires only when the user picks an item, so the setCurrentIndex(0) in
    // IniciarSeleccion does not launch the handler. With currentIndexChanged, resetting the
    // selection could apply the ranges too.
    connect(TipoAlbaranes, &QComboBox::activated, this, [this] { TipoAlbaranesChange(TipoAlbaranes); });

    // All four orderings end in NumeroAlbaran;Linea, so lines sharing a date, customer or article
    // still come out in a settled order, note by note and line by line.
    PorFechaAlbaran = CrearOrdenacion(QStringLiteral("PorFechaAlbaran"), QStringLiteral("Por Fecha Albarán"),
                                      QStringLiteral("Fecha;NumeroAlbaran;Linea"));
    PorCliente = CrearOrdenacion(QStringLiteral("PorCliente"), QStringLiteral("Por Cliente"),
                                 QStringLiteral("CodigoCliente;Fecha;NumeroAlbaran;Linea"));
    PorNumeroAlbaran = CrearOrdenacion(QStringLiteral("PorNumeroAlbaran"), QStringLiteral("Por Nº Albarán"),
                                       QStringLiteral("NumeroAlbaran;Linea"));
    PorArticulo = CrearOrdenacion(QStringLiteral("PorArticulo"), QStringLiteral("Por Artículo"),
                                  QStringLiteral("CodigoArticulo;NumeroAlbaran;Linea"));
    PorCliente->setChecked(true);
    // The two situations add nothing to the SQL. AceptarFila applies them row by row, from the
    // line's invoice number.
    Pendientes = CrearSituacion(QStringLiteral("Pendientes"), QStringLiteral("Pendientes"), true);
    Facturados = CrearSituacion(QStringLiteral("Facturados"), QStringLiteral("Facturados"), false);
    ValoracionEnMonedaBase = new QCheckBox(QStringLiteral("Valoración en Moneda Base"), this);
    ValoracionEnMonedaBase->setObjectName(QStringLiteral("ValoracionEnMonedaBase"));
    ValoracionEnMonedaBase->setChecked(true);
    Seleccion->addWidget(ValoracionEnMonedaBase, 4, 5);

    using TC = TColumnKind;
    // The list follows the column order of the SELECT in SentenciaConsulta, so a column added to
    // one belongs at the same place in the other. The last two, flagged true, are not in the
    // SELECT: CalcularCamposFilas fills them in.
    DefinirColumnas({{QStringLiteral("NumeroAlbaran"), TC::Integer, 0, QString(), 0},
                     {QStringLiteral("Fecha"), TC::DateTime, 0, QString(), 0},
                     {QStringLiteral("Linea"), TC::SmallInt, 0, QString(), 0},
                     {QStringLiteral("CodigoAlmacenSalida"), TC::Text, 10, QString(), 0},
                     {QStringLiteral("CodigoArticulo"), TC::Text, 30, QString(), 0},
                     {QStringLiteral("Descripcion"), TC::Text, 40, QString(), 0},
                     {QStringLiteral("DescripcionAmpliada"), TC::Text, 0, QString(), 0},
                     {QStringLiteral("Cantidad"), TC::Float, 0, QString(), 0},
                     {QStringLiteral("Precio"), TC::Float, 0, QString(), 0},
                     {QStringLiteral("Dto1"), TC::Float, 0, QString(), 0},
                     {QStringLiteral("Dto2"), TC::Float, 0, QString(), 0},
                     {QStringLiteral("Dto3"), TC::Float, 0, QString(), 0},
                     {QStringLiteral("Importe"), TC::Float, 0, QString(), 0},
                     {QStringLiteral("PorcentajeIVA"), TC::Float, 0, QString(), 0},
                     {QStringLiteral("PorcentajeRgo"), TC::Float, 0, QString(), 0},
                     {QStringLiteral("NumeroLote"), TC::Text, 30, QString(), 0},
                     {QStringLiteral("NumeroMovimiento"), TC::Integer, 0, QString(), 0},
                     {QStringLiteral("NumeroRegistro"), TC::Integer, 0, QString(), 0},
                     {QStringLiteral("LineaRegistro"), TC::SmallInt, 0, QString(), 0},
                     {QStringLiteral("NumeroFactura"), TC::Integer, 0, QString(), 0},
                     {QStringLiteral("Comision"), TC::Float, 0, QString(), 0},
                     {QStringLiteral("Version"), TC::Text, 20, QString(), 0},
                     {QStringLiteral("NumeroBultos"), TC::Float, 0, QString(), 0},
                     {QStringLiteral("NumeroMovimientoEntrada"), TC::Integer, 0, QString(), 0},
                     {QStringLiteral("UltimoEnvioAceptado"), TC::Text, 20, QString(), 0},
                     {QStringLiteral("TipoComision"), TC::Text, 20, QString(), 0},
                     {QStringLiteral("Cantidad2"), TC::Float, 0, QString(), 0},
                     {QStringLiteral("Unidades"), TC::Text, 10, QString(), 0},
                     {QStringLiteral("CodigoCliente"), TC::Integer, 0, QString(), 0},
                     {QStringLiteral("Nombre"), TC::Text, 40, QString(), 0},
                     {QStringLiteral("CodigoMoneda"), TC::SmallInt, 0, QString(), 0},
                     {QStringLiteral("SuPedido"), TC::Text, 30, QString(), 0},
                     {QStringLiteral("NombreAlmacenSalida"), TC::Text, 40, QString(), 0},
                     {QStringLiteral("AbreviaturaMoneda"), TC::Text, 5, QString(), 0, true},
                     {QStringLiteral("DecimalesMoneda"), TC::SmallInt, 0, QString(), 0, true}});
    // A subset of the defined columns, in display order. Nombre, SuPedido and NombreAlmacenSalida
    // are left out because the row of edits under the grid shows them, and DecimalesMoneda serves
    // only to format the cells.
    QList<fw::ui::TColumn> columnas{ColumnaRejilla("NumeroAlbaran", QStringLiteral("Nº Albarán"), 70),
                                    ColumnaRejilla("Fecha", QStringLiteral("Fecha"), 80),
                                    ColumnaRejilla("Linea", QStringLiteral("Línea"), 40),
                                    ColumnaRejilla("CodigoCliente", QStringLiteral("Cliente"), 60),
                                    ColumnaRejilla("CodigoAlmacenSalida", QStringLiteral("Almacén"), 60),
                                    ColumnaRejilla("CodigoArticulo", QStringLiteral("Artículo"), 110),
                                    ColumnaRejilla("Version", QStringLiteral("Versión"), 50),
                                    ColumnaRejilla("NumeroLote", QStringLiteral("Lote"), 80),
                                    ColumnaRejilla("Descripcion", QStringLiteral("Descripción"), 200),
                                    ColumnaRejilla("DescripcionAmpliada", QStringLiteral("..."), 30),
                                    ColumnaRejilla("Cantidad", QStringLiteral("Cantidad"), 80),
                                    ColumnaRejilla("Cantidad2", QStringLiteral("Cantidad 2"), 80),
                                    ColumnaRejilla("Precio", QStringLiteral("Precio"), 80),
                                    ColumnaRejilla("Dto1", QStringLiteral("%Dto1"), 45),
                                    ColumnaRejilla("Dto2", QStringLiteral("%Dto2"), 45),
                                    ColumnaRejilla("Dto3", QStringLiteral("%Dto3"), 45),
                                    ColumnaRejilla("Importe", QStringLiteral("Importe"), 90),
                                    ColumnaRejilla("AbreviaturaMoneda", QStringLiteral("Mon"), 40),
                                    ColumnaRejilla("NumeroFactura", QStringLiteral("Nº Factura"), 70)};
    // Index 9 is DescripcionAmpliada in the full list, counting from 0. This must stay ahead of
    // the erase below, which shifts the positions when it takes out CodigoAlmacenSalida, Version
    // or NumeroLote, and a column inserted before it changes the index too.
    columnas[9].ButtonStyle = fw::ui::TColumnButtonStyle::cbsEllipsis;
    // The columns the parameters leave out.
    const int dtos = ParametroGeneral("NumeroDtosLineaVenta").toInt();
    // With 2 discounts configured only Dto3 is hidden; with 1, Dto3 and Dto2; with 0, or a
    // parameter that is blank or not a number, all three. The parameters are read once, while the
    // form is built, so a later change shows only in a new form.
    const QStringList ocultas = [&] {
        QStringList o;
        if (!ParametroAlmacenSI("ControlAlmacenes"))
            o << QStringLiteral("CodigoAlmacenSalida");
        if (!ParametroAlmacenSI("ControlVersion"))
            o << QStringLiteral("Version");
        if (!ParametroAlmacenSI("ControlNumeroLote"))
            o << QStringLiteral("NumeroLote");
        if (dtos < 3)
            o << QStringLiteral("Dto3");
        if (dtos < 2)
            o << QStringLiteral("Dto2");
        if (dtos <= 0)
            o << QStringLiteral("Dto1");
        if (ParametroGeneral("CantidadUdAltVenta") != QLatin1String("SI"))
            o << QStringLiteral("Cantidad2");
        return o;
    }();
    // Only the grid loses these columns. The dataset keeps the fields, so CodigoAlmacenSalida can
    // still be shown under the grid when its column is hidden.
    columnas.erase(std::remove_if(columnas.begin(), columnas.end(),
                                  [&](const fw::ui::TColumn& C) { return ocultas.contains(C.FieldName); }),
                   columnas.end());
    DBGrid1->SetColumns(columnas);
    // Invoiced lines in red, eco-contribution lines on light green.
    DBGrid1->OnEstiloFila = [](fw::dataset::TDataSet& D) {
        fw::ui::TDBGrid::TEstiloFila estilo;
        // The same test by which AceptarFila counts a line as invoiced, so the red text and the
        // "Facturados" situation agree.
        if (D.FieldByName(QStringLiteral("NumeroFactura"))->AsInteger() > 0)
            estilo.Texto = GetBetterColor(Qt::red);
        // The line number alone decides whether this is an eco line. An invalid colour means it is
        // not, and the background is then left unset. Text and background are chosen separately,
        // so an invoiced eco line gets both colours.
        estilo.Fondo = fw::ventas::ColorFondoLineaEco(D.FieldByName(QStringLiteral("Linea"))->AsInteger());
        if (estilo.Fondo.isValid())
            estilo.Fondo = GetBetterColor(estilo.Fondo);
        return estilo;
    };
    // Prices and amounts in the decimals of the currency they are valued
    // in, as the documents' grids show them.
    DBGrid1->OnTextoCelda = [](fw::dataset::TDataSet& D, const fw::dataset::TField& Campo) -> QString {
        const QString nombre = Campo.FieldName();
        const bool precio = nombre.compare(QLatin1String("Precio"), Qt::CaseInsensitive) == 0;
        // The decimals come from the row itself, so with notes valued in their own currencies,
        // neighbouring rows may show different numbers of decimals.
        if (precio || nombre.compare(QLatin1String("Importe"), Qt::CaseInsensitive) == 0)
            return Campo.IsNull() ? QString()
                                  : fw::FormatearConPlantilla(
                                        Campo.AsFloat(),
                                        PlantillaValor(precio, D.FieldByName(QStringLiteral("DecimalesMoneda"))->AsInteger()));
        const bool cantidad = nombre.compare(QLatin1String("Cantidad"), Qt::CaseInsensitive) == 0;
        // Past this point only the two quantity columns remain. Other columns, and quantities when
        // there is no warehouse module, return an empty text.
        if (!MDAlmacen || (!cantidad && nombre.compare(QLatin1String("Cantidad2"), Qt::CaseInsensitive) != 0))
            return QString();
        // The article code goes along because the quantity's text is worked out per article, with
        // "Venta" for Cantidad and "Medida" for Cantidad2.
        return MDAlmacen->TextoCantidad(D.FieldByName(QStringLiteral("CodigoArticulo"))->AsString(), Campo.AsFloat(),
                                        cantidad ? QStringLiteral("Venta") : QStringLiteral("Medida"));
    };
    DBGrid1->OnEditButtonClick = [this](fw::ui::TDBGrid&) {
        Proteger([this] {
            // Without a current row there is no article to put in the title and no text to show.
            if (!ClientDataSet1->Active() || ClientDataSet1->IsEmpty())
                return;
            ServiciosBusqueda().VisualizarAsignarCampoTexto(
                ClientDataSet1,
                QStringLiteral("Artículo ") + ClientDataSet1->FieldByName(QStringLiteral("CodigoArticulo"))->AsString()
                    + QStringLiteral(" - Descripción Ampliada"),
                QStringLiteral("DescripcionAmpliada"));
        });
    };
    // Each panel is tied to a field by name. TrasCalcularTotales later rewrites the price and
    // amount panels with the currency's decimals, but leaves the quantity panel alone.
    EditTotalCantidad = CrearPanelTotal(QStringLiteral("EditTotalCantidad"), QStringLiteral("Total Cantidad"),
                                        QStringLiteral("Cantidad"), 1);
    EditTotalPrecio = CrearPanelTotal(QStringLiteral("EditTotalPrecio"), QStringLiteral("Total Precio"),
                                      QStringLiteral("Precio"), 3);
    EditTotalImporte = CrearPanelTotal(QStringLiteral("EditTotalImporte"), QStringLiteral("Total Importe"),
                                       QStringLiteral("Importe"), 3);
    // Wide enough for the largest total from the start: the line under the
    // grid takes the room a narrower panel leaves.
    for (QLineEdit* e : {EditTotalCantidad, EditTotalPrecio, EditTotalImporte}) {
        // The sample ends in a space because TrasCalcularTotales appends one to the totals it
        // writes; the 12 pixels are extra room around the text.
        const int ancho = e->fontMetrics().horizontalAdvance(QStringLiteral("-999.999.999.999,999 ")) + 12;
        e->setMinimumWidth(ancho);
        // The maximum is raised where needed so that it never falls below the new minimum; a panel
        // that already allowed more keeps its own limit.
        e->setMaximumWidth(std::max(ancho, e->maximumWidth()));
    }
    auto* linea = new QHBoxLayout();
    const auto pie = [this, linea](const char* Nombre, const QString& Etiqueta, int Ancho) {
        return CrearCampoFila(linea, Nombre, Etiqueta, Ancho);
    };
    EditNombre = pie("EditNombre", QString(), 260);
    EditSuPedido = pie("EditSuPedido", QStringLiteral("Su Pedido"), 140);
    EditCodigoAlmacenSalida = pie("EditCodigoAlmacenSalida", QStringLiteral("Almacén Salida"), 70);
    EditNombreAlmacenSalida = pie("EditNombreAlmacenSalida", QString(), 200);
    // The stretch takes up the spare width, keeping the four edits together on the left at their
    // given sizes.
    linea->addStretch(1);
    Pie->insertLayout(0, linea);
    // Keeps the edits under the grid in step with the current row as the user moves through the
    // lines.
    ClientDataSet1->AfterScroll = [this](fw::dataset::TDataSet&) { MostrarLineaActual(); };
    // The first text is the button's name, which is also the stem of the slot
    // pbAccederA_IntroduccionAlbaranesClick; renaming one means renaming the other.
    DefinirAcceso(QStringLiteral("pbAccederA_IntroduccionAlbaranes"),
                  QStringLiteral("Acceso a la Introducción de Albaranes"),
                  {QStringLiteral("TfFACTALBA"), QStringLiteral("fFACTALBA"), QStringLiteral("Introducción de Albaranes"),
                   QStringLiteral("Table1"), QStringLiteral("NumeroAlbaran"), QStringLiteral("NumeroAlbaran")});
    resize(1150, 660);
    // Left until last, when the widgets, columns and handlers exist. Virtual calls made from here
    // reach this class's overrides, which use those widgets; from the base constructor they would
    // not.
    FormCreate(this);
}

TfFACTDALB::~TfFACTDALB() = default;

// Resets the ranges to the whole current year and to wide bounds for the rest. In 2031, for
// example, the dates become 01/01/2031 and 31/12/2031. The ordering, situation and valuation boxes
// are not touched here.
void TfFACTDALB::IniciarSeleccion()
{
    const QString anio = QString::number(TModuloDatosModulo::Hoy().date().year());
    EditDesdeFAlbaran->setText(QStringLiteral("01/01/") + anio);
    EditHastaFAlbaran->setText(QStringLiteral("31/12/") + anio);
    EditDesdeCliente->setText(QStringLiteral("0"));
    EditHastaCliente->setText(QStringLiteral("999999999"));
    EditDesdeAlbaran->setText(QStringLiteral("0"));
    EditHastaAlbaran->setText(QStringLiteral("999999999"));
    // The statement compares codes as text, so the empty lower bound and the run of z's are meant
    // as the two ends of the alphabet, not as real articles.
    EditDesdeArticulo->clear();
    EditHastaArticulo->setText(QStringLiteral("zzzzzzzzzz"));
    TipoAlbaranes->setCurrentIndex(0);
    TerminarIniciarSeleccion(EditDesdeCliente);
}

// Stops at the first field that fails, in the order listed. SentenciaConsulta converts these texts
// to numbers and dates without checking them again. The article bounds are not tested, as any text
// can be one. A reversed range, such as customers 20 to 10, passes and simply matches no line.
bool TfFACTDALB::ValidarRangos()
{
    if (!(ValidarFecha(EditDesdeFAlbaran->text(), QStringLiteral("Desde Fecha Albarán"))
          && ValidarFecha(EditHastaFAlbaran->text(), QStringLiteral("Hasta Fecha Albarán"))
          && ValidarEntero(EditDesdeCliente->text(), QStringLiteral("Desde Cliente"))
          && ValidarEntero(EditHastaCliente->text(), QStringLiteral("Hasta Cliente"))
          && ValidarEntero(EditDesdeAlbaran->text(), QStringLiteral("Desde Nº Albarán"))
          && ValidarEntero(EditHastaAlbaran->text(), QStringLiteral("Hasta Nº Albarán"))))
        return false;
    // AceptarFila keeps a line only under one of these two situations, so with neither ticked the
    // result could only be empty.
    if (!Pendientes->isChecked() && !Facturados->isChecked()) {
        MensajeAviso(QStringLiteral("¡Debe seleccionar al menos una Situación!"));
        return false;
    }
    return true;
}

QString TfFACTDALB::SentenciaConsulta(QVariantList& Valores)
{
    QString join, where;
    // Each pair ties a kind of analysis group to the column holding its key. The call fills both
    // texts: join goes before the WHERE and where is added at the end.
    CondicionesGrupos(QStringLiteral("ARTICULO=L.CodigoArticulo,CLIENTE=A.CodigoCliente"), join, where);
    // The valuation factor is one of two fixed texts, never typed.
    const QString factor = ValoracionEnMonedaBase->isChecked() ? QStringLiteral("A.Cambio") : QStringLiteral("1");
    // The single arg() call replaces both %1 marks, so price and amount share one factor: a price
    // of 10 with a Cambio of 1.25 comes out as 12.5, or as 10 with factor 1. The warehouse name is
    // a subquery, so a line whose warehouse is not in NALMACEN is kept, with a null name.
    QString sql = QStringLiteral(
        "SELECT A.NumeroAlbaran, A.Fecha, L.Linea, L.CodigoAlmacenSalida, L.CodigoArticulo, L.Descripcion, "
        "L.DescripcionAmpliada, L.Cantidad, L.Precio*%1 AS Precio, L.Dto1, L.Dto2, L.Dto3, L.Importe*%1 AS Importe, "
        "L.PorcentajeIVA, L.PorcentajeRgo, L.NumeroLote, L.NumeroMovimiento, L.NumeroRegistro, L.LineaRegistro, "
        "L.NumeroFactura, L.Comision, L.Version, L.NumeroBultos, L.NumeroMovimientoEntrada, L.UltimoEnvioAceptado, "
        "L.TipoComision, L.Cantidad2, L.Unidades, A.CodigoCliente, A.Nombre, A.CodigoMoneda, A.SuPedido, "
        "(SELECT Nombre FROM NALMACEN WHERE Codigo = L.CodigoAlmacenSalida) AS NombreAlmacenSalida "
        "FROM LALBARAN L INNER JOIN ALBARAN A ON L.NumeroAlbaran = A.NumeroAlbaran ")
                      .arg(factor);
    sql += join
           + QStringLiteral(" WHERE A.NumeroAlbaran >= ? AND A.NumeroAlbaran <= ? AND A.CodigoCliente >= ? "
                            "AND A.CodigoCliente <= ? AND L.CodigoArticulo >= ? AND L.CodigoArticulo <= ? "
                            "AND A.Fecha >= ? AND A.Fecha <= ?");
    // The values must follow the order of the question marks: note, customer, article, date, each
    // as lower then upper bound, both ends included. Numbers are trimmed before conversion, but
    // the article codes are bound exactly as typed.
    Valores = {EditDesdeAlbaran->text().trimmed().toLongLong(), EditHastaAlbaran->text().trimmed().toLongLong(),
               EditDesdeCliente->text().trimmed().toLongLong(), EditHastaCliente->text().trimmed().toLongLong(),
               EditDesdeArticulo->text(),                      EditHastaArticulo->text(),
               TextoAFechaHoraDef(EditDesdeFAlbaran->text()), TextoAFechaHoraDef(EditHastaFAlbaran->text())};
    if (ParametroAlmacenSI("ControlAlmacenes")) {
        if (TipoAlbaranes->currentText() == QLatin1String("Normales"))
            sql += QStringLiteral(" AND (A.CodigoAlmacenEntrada = '' OR A.CodigoAlmacenEntrada IS NULL)");
        else if (TipoAlbaranes->currentText() == QLatin1String("Consignacion"))
            sql += QStringLiteral(" AND A.CodigoAlmacenEntrada <> '' AND A.CodigoAlmacenEntrada IS NOT NULL");
    }
    if (!where.trimmed().isEmpty())
        sql += QStringLiteral(" AND ") + where;
    return sql;
}

void TfFACTDALB::CalcularCamposFilas(QList<fw::dataset::TFila>& Filas)
{
    // The positions are looked up once, before the loop, instead of by name for every row.
    const int cMoneda = Columna(QStringLiteral("CodigoMoneda"));
    const int cAbreviatura = Columna(QStringLiteral("AbreviaturaMoneda"));
    const int cDecimales = Columna(QStringLiteral("DecimalesMoneda"));
    const bool enBase = ValoracionEnMonedaBase->isChecked();
    // Each currency's decimals read once a run.
    QHash<int, int> decimales;
    // Without a connection the decimals fall back to the base currency's, even when the lines are
    // valued in the note's own currency.
    fw::db::TDbConnection* c = ConexionEmpresaActiva();
    const auto decimalesMoneda = [&](int Moneda) {
        if (enBase || !c)
            return TModuloDatos::DecimalesMonedaBase;
        // With 500 lines in two currencies, the database is asked twice and the other 498 lines
        // are answered from the hash.
        const auto i = decimales.constFind(Moneda);
        if (i != decimales.cend())
            return *i;
        return *decimales.insert(Moneda, fw::funciones::DecimalesMonedaVenta(fw::funciones::LectorConexion(*c), Moneda));
    };
    // Both marks start afresh, or a run in mixed currencies would affect the next one. If there
    // are no rows, -1 remains and TrasCalcularTotales uses the base currency's decimals.
    fTodasMismosDecimales = true;
    fDecimalesTotales = -1;
    for (fw::dataset::TFila& fila : Filas) {
        const int moneda = fila.at(cMoneda).toInt();
        fila[cAbreviatura] = enBase ? TModuloDatos::AbreviaturaMonedaBase : AbreviaturaMoneda(moneda);
        const int d = decimalesMoneda(moneda);
        fila[cDecimales] = d;
        // Each row is compared with the one before, and -1 marks that there was none. Decimals of
        // 2, 2, 0 clear the flag at the third row, and nothing sets it again within the run, so 2,
        // 0, 2 also counts as mixed.
        if (fDecimalesTotales >= 0 && fDecimalesTotales != d)
            fTodasMismosDecimales = false;
        // Ends up holding the last row's decimals, which speak for the whole run only while the
        // flag is still true.
        fDecimalesTotales = d;
    }
}

bool TfFACTDALB::AceptarFila(fw::dataset::TDataSet& Fila)
{
    const int factura = Fila.FieldByName(QStringLiteral("NumeroFactura"))->AsInteger();
    return (SituacionFiltrada(Facturados) && factura > 0) || (SituacionFiltrada(Pendientes) && factura == 0);
}

// Relies on the two marks CalcularCamposFilas left for this run, so that method must have gone
// through the rows first.
void TfFACTDALB::TrasCalcularTotales()
{
    // The price and amount totals in the decimals of the currency the lines
    // are valued in (the base currency's when they are in several).
    const int decimales =
        fTodasMismosDecimales && fDecimalesTotales >= 0 ? fDecimalesTotales : TModuloDatos::DecimalesMonedaBase;
    // If totals are switched off or there are no rows, both sums stay at 0 and the panels show a
    // formatted zero.
    double precio = 0, importe = 0;
    if (pbTotales->isChecked() && ClientDataSet1->Active() && !ClientDataSet1->IsEmpty()) {
        ClientDataSet1->RecorrerFilas([&] {
            // ComputarEnTotales decides, row by row, whether the line counts; the ones it refuses
            // stay out of both sums.
            if (ComputarEnTotales(*ClientDataSet1)) {
                precio += double(ClientDataSet1->FieldByName(QStringLiteral("Precio"))->AsFloat());
                importe += double(ClientDataSet1->FieldByName(QStringLiteral("Importe"))->AsFloat());
            }
            return true;
        });
    }
    EditTotalPrecio->setText(fw::FormatearConPlantilla(precio, PlantillaValor(true, decimales)) + u' ');
    EditTotalImporte->setText(fw::FormatearConPlantilla(importe, PlantillaValor(false, decimales)) + u' ');
    // The edits under the grid are refreshed here as well as on scrolling, so a result without
    // rows clears what the previous run left in them.
    MostrarLineaActual();
}

void TfFACTDALB::MostrarLineaActual()
{
    // Tested once for the four edits: without a current row they all get an empty text and no
    // field is read.
    const bool fila = ClientDataSet1->Active() && !ClientDataSet1->IsEmpty();
    const auto texto = [&](const char* Campo) {
        return fila ? ClientDataSet1->FieldByName(QLatin1String(Campo))->AsString() : QString();
    };
    EditNombre->setText(texto("Nombre"));
    EditSuPedido->setText(texto("SuPedido"));
    EditCodigoAlmacenSalida->setText(texto("CodigoAlmacenSalida"));
    EditNombreAlmacenSalida->setText(texto("NombreAlmacenSalida"));
}

// Choosing a kind of note applies the selected ranges at once, with no need for a further button
// press. The sender is not used, so the method can also be called without one.
void TfFACTDALB::TipoAlbaranesChange(QObject*)
{
    Proteger([this] { AplicarRangoSeleccionado(); });
}

// Hands over to the shared access handler, which is passed the sender; the destination was set up
// by DefinirAcceso in the constructor.
void TfFACTDALB::pbAccederA_IntroduccionAlbaranesClick(QObject* Sender)
{
    pbAccesoClick(Sender);
}
