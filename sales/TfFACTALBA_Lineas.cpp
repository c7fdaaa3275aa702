// The delivery-note window's lines: the grid, a new line, the line checks
// as a column or the grid is left and before a save, the pricing, the
// eco-tax lines, what saving and deleting a line does to stock, orders and
// work orders, the work-order link, the components of a line's article,
// and how the lines are drawn with the stock panel.
#include "sales/TfFACTALBA.h"

#include "common/services/Aspecto.h"
#include "common/services/TfGENEINIC.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBDataSource.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "helpers/Numeros.h"
#include "helpers/Referencias.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/db/ContadorSentencias.h"
#include "platform/db/DbConnection.h"
#include "platform/db/ValoresLeidos.h"
#include "platform/format/Regional.h"
#include "purchasing/RejillaDocumentoCompra.h"
#include "quality/TMDCalidad.h"
#include "sales/DocumentosVenta.h"
#include "sales/TMDFacturacion.h"
#include "sales/TMDPedidos.h"
#include "sales/TotalesVentas.h"
#include "warehouse/FuncionesPedidos.h"
#include "warehouse/MemoriaEspecificaciones.h"
#include "warehouse/TMDAlmacen.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QToolButton>

#include <algorithm>
#include <optional>

using fw::dataset::TDataSet;
using fw::dataset::TDataSetState;
using fw::dataset::TField;

namespace tfFactAlbaLineas {

// The stock fields of a line: a change of one replaces its movement.
const QString kCamposStockAlb =
    QStringLiteral("CodigoAlmacenSalida;CodigoArticulo;Version;NumeroLote;Cantidad;Cantidad2;Ubicacion");

double NumeroAlb(const QVariant& v)
{
    return fw::db::NumeroDeValor(v);
}

} // namespace tfFactAlbaLineas

using namespace tfFactAlbaLineas;

bool TfFACTALBA::ExisteDocumento(const QString& Sql, const QVariantList& Valores) const
{
    return ValorDocumento(Sql, Valores).isValid();
}

void TfFACTALBA::CrearLineas()
{
    CrearTablaLineas(QStringLiteral("LALBARAN"), QStringLiteral("NumeroAlbaran"));
    Table2->CreateField(QStringLiteral("SuPedido"), fw::dataset::TFieldKind::Calculated, fw::db::TColumnKind::Text,
                        30);
    AbrirTablasAuxiliares({"ECOARTIC", "TARIFA", "CLIEARTI", "PARAFACT", "SERIE", "COBRO", "DIRCCION", "PEDIDO",
                           "LPEDIDO", "ORDENF", "COMPONEN", "LINSTALC", "VURA", "PAIS", "ENTIDAD", "NALMACEN",
                           "UBICCION", "FPAGO"});
    QWidget* panel = CrearRejillaLineas();
    fw::ui::TColumn ampliada = ColumnaLinea("DescripcionAmpliada", QStringLiteral("..."), 30);
    ampliada.ButtonStyle = fw::ui::TColumnButtonStyle::cbsEllipsis;
    fw::ui::TColumn comision = ColumnaLinea("TipoComision", QStringLiteral("Tipo Comisión"), 110);
    comision.PickList = {QStringLiteral("Porcentaje"), QStringLiteral("Importe por Cantidad"),
                         QStringLiteral("Importe Fijo")};
    Rejilla->SetColumns({ColumnaLinea("CodigoAlmacenSalida", QStringLiteral("AS"), 50),
                         ColumnaLinea("CodigoArticulo", QStringLiteral("Artículo"), 120),
                         ColumnaLinea("Version", QStringLiteral("Versión"), 60),
                         ColumnaLinea("NumeroLote", QStringLiteral("Lote"), 80),
                         ColumnaLinea("Ubicacion", QStringLiteral("Ubicación"), 70),
                         ColumnaLinea("Descripcion", QStringLiteral("Descripción"), 220),
                         ampliada,
                         ColumnaLinea("Cantidad", QStringLiteral("Cantidad"), 90),
                         ColumnaLinea("Cantidad2", QStringLiteral("Cantidad2"), 90),
                         ColumnaLinea("Precio", QStringLiteral("Precio"), 80),
                         ColumnaLinea("Dto1", QStringLiteral("%Dto1"), 50),
                         ColumnaLinea("Dto2", QStringLiteral("%Dto2"), 50),
                         ColumnaLinea("Dto3", QStringLiteral("%Dto3"), 50),
                         ColumnaLinea("Importe", QStringLiteral("Importe"), 90),
                         ColumnaLinea("PorcentajeIVA", QStringLiteral("%IVA"), 50),
                         ColumnaLinea("PorcentajeRgo", QStringLiteral("%Rgo"), 50),
                         comision,
                         ColumnaLinea("Comision", QStringLiteral("Comisión"), 60),
                         ColumnaLinea("NumeroBultos", QStringLiteral("Bultos"), 50),
                         ColumnaLinea("SuPedido", QStringLiteral("Su Pedido"), 100, true),
                         ColumnaLinea("NumeroRegistro", QStringLiteral("Pedido"), 60, true),
                         ColumnaLinea("LineaRegistro", QStringLiteral("Lin.Ped."), 50, true),
                         ColumnaLinea("NumeroFactura", QStringLiteral("Factura"), 60, true)});
    DisposicionCliente()->addWidget(panel, 1);
    Rejilla->OnEstiloFila = [this](TDataSet& Lineas) {
        fw::ui::TDBGrid::TEstiloFila estilo;
        estilo.Texto = ColorTextoLinea(Lineas);
        estilo.Fondo = fw::ventas::ColorFondoLineaEco(Lineas.FieldByName(QStringLiteral("Linea"))->AsInteger());
        if (estilo.Fondo.isValid())
            estilo.Fondo = GetBetterColor(estilo.Fondo);
        return estilo;
    };
    // Quantities with their unit; the extended description's mark tells
    // whether the line has one.
    Rejilla->OnTextoCelda = [this](TDataSet& Lineas, const TField& Campo) -> QString {
        if (Campo.FieldName().compare(QLatin1String("DescripcionAmpliada"), Qt::CaseInsensitive) == 0)
            return Campo.AsString().trimmed().isEmpty() ? QStringLiteral("(memo)") : QStringLiteral("(MEMO)");
        return TextoCantidadLinea(Lineas, Campo.FieldName());
    };
    ImportesRejillaEnMoneda();
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    ModificarDescripcionAmpliada = PopupMenu1->addAction(QStringLiteral("Modificar Descripción Ampliada"));
    ModificarDescripcionAmpliada->setObjectName(QStringLiteral("ModificarDescripcionAmpliada"));
    ModificarDescripcionAmpliada->setEnabled(false);
    connect(ModificarDescripcionAmpliada, &QAction::triggered, this, [this] { ModificarDescripcionAmpliadaClick(); });
    Rejilla->SetPopupMenu(PopupMenu1);
    // The grid's own enter and exit: a cell editor that closes, or a
    // message, list or dialog that comes and goes, is neither, so the
    // column the user stands in stays where Tab or a click put it.
    Rejilla->OnEnter = [this](fw::ui::TDBGrid&) {
        DBGrid1Enter(Rejilla);
        SeleccionarColumnaInicialLinea();
    };
    // Leaving the grid checks, prices and writes the line in one go.
    Rejilla->OnExit = [this](fw::ui::TDBGrid&) { ConLecturasLinea([this] { DBGrid1Exit(Rejilla); }); };
    // So does a key that writes the line and starts the next (the down
    // arrow): its save and the next line's start are one step.
    Rejilla->PasoTecla = [this](const std::function<void()>& Paso) { ConLecturasLinea(Paso); };
    connect(DataSource2, &fw::dataset::TDataSource::DataChange, this, [this](TField* Campo) {
        // The version list follows the line's article; the menu entry
        // follows the line's invoice.
        if (!Campo || Campo->FieldName().compare(QLatin1String("CodigoArticulo"), Qt::CaseInsensitive) == 0)
            Proteger([this] { CargarVersionesArticulo(); });
        if (!Campo && Table2->Active())
            ModificarDescripcionAmpliada->setEnabled(
                !TModuloDatos::EsTablaVacia(Table2)
                && (Table2->FieldByName(QStringLiteral("NumeroFactura"))->AsInteger() != 0
                    || Table2->FieldByName(QStringLiteral("NumeroFacturaProvisional"))->AsInteger() != 0));
        if (!Campo || !EditandoLineas())
            return;
        // Every change of a priced field is noted for the pricing; an amount
        // typed stays until a quantity, price or discount changes after it.
        AnotarCambioLinea(*Campo, CamposPrecioLinea());
    });
}

// ------------------------------------------------------------ a new line

void TfFACTALBA::Table2BeforeInsert(QObject*)
{
    if (Facturado()) {
        QString respuesta;
        MensajeConfirmacion(
            QStringLiteral("El albarán ya está facturado. ¿Está seguro de que quiere agregar una nueva línea?"),
            QStringLiteral("NO"), respuesta);
        if (respuesta == QLatin1String("NO"))
            fw::dataset::Abort();
    }
    PermitirTable2CalcFields = !(pbGrid_Zoom && pbGrid_Zoom->isChecked())
                               && PageControl1->currentWidget() == TabSheetStocks && !TModuloDatos::EsTablaVacia(Table2)
                               && !Table2->FieldByName(QStringLiteral("CodigoArticulo"))->AsString().trimmed().isEmpty();
    if (ModuloDatos)
        PosicionRegistroDuplicacion = ModuloDatos->PosicionActual(Table2);
    ContadorLineas = ModuloDatos ? ModuloDatos->ContadorLinea(Table2, 1, 1, 8999) : 1;
    if (ContadorLineas > 8999) {
        // Numbers from 9000 up are the eco-tax lines'.
        MensajeAviso(textosAlbaran::kSinMasLineas);
        fw::dataset::Abort();
    }
    SeleccionarColumnaInicialLinea();
    DatosAnteriores2.clear();
}

void TfFACTALBA::SeleccionarColumnaCampo(const QString& Campo)
{
    for (int i = 0; i < Rejilla->model()->columnCount(); ++i)
        if (const TField* f = Rejilla->CampoDeColumna(i); f && f->FieldName().compare(Campo, Qt::CaseInsensitive) == 0)
            SeleccionarColumna(Rejilla, i);
}

void TfFACTALBA::SeleccionarColumnaInicialLinea()
{
    SeleccionarColumnaCampo(ParamAlmacenSI("ControlAlmacenes") ? QStringLiteral("CodigoAlmacenSalida")
                                                                : QStringLiteral("CodigoArticulo"));
}

void TfFACTALBA::Table2NewRecord(QObject*)
{
    if (Agregar->text() == TituloAgregarConDuplicacion() && ModuloDatos)
        ModuloDatos->AgregarConDuplicacion(Table2, PosicionRegistroDuplicacion);
    Table2->FieldByName(QStringLiteral("NumeroAlbaran"))->SetAsInteger(NumeroAlbaranActual());
    Table2->FieldByName(QStringLiteral("Linea"))->SetAsInteger(ContadorLineas);
    Table2->FieldByName(QStringLiteral("CodigoCliente"))
        ->SetAsInteger(Table1->FieldByName(QStringLiteral("CodigoCliente"))->AsInteger());
    if (ParamAlmacenSI("ControlAlmacenes") && !EditCodigoAlmacenSalidaDefecto->currentText().trimmed().isEmpty())
        Table2->FieldByName(QStringLiteral("CodigoAlmacenSalida"))
            ->SetAsString(EditCodigoAlmacenSalidaDefecto->currentText().trimmed());
    AnotarInicioLinea();
    CamposModificados.clear();
    DatosAnteriores2.clear();
    SeleccionarColumnaInicialLinea();
    MostrarStocksLinea();
}

void TfFACTALBA::Table2BeforeEdit(QObject*)
{
    if (ModificandoDescripcionAmpliada)
        return;
    if (ModuloDatos)
        DatosAnteriores2 = ModuloDatos->GuardaValoresAnterioresRegistro(Table2);
    AnotarInicioLinea();
    ClaveAnterior2 = {NumeroAlbaranActual(), Table2->FieldByName(QStringLiteral("Linea"))->Value()};
    if (Table2->FieldByName(QStringLiteral("NumeroFactura"))->AsInteger() != 0
        || Table2->FieldByName(QStringLiteral("NumeroFacturaProvisional"))->AsInteger() != 0
        || Facturado(Table2->FieldByName(QStringLiteral("Linea"))->AsInteger())) {
        MensajeAviso(textosAlbaran::kLineaFacturada);
        fw::dataset::Abort();
    }
}

void TfFACTALBA::Table2AfterCancel(QObject*)
{
    PermitirTable2CalcFields = true;
    CamposModificados.clear();
}

void TfFACTALBA::Table2AfterScroll(QObject*)
{
    MostrarStocksLinea();
}

void TfFACTALBA::Table2CalcFields(QObject*)
{
    if (EsImportacionPedidos || fValidando || !PermitirTable2CalcFields)
        return;
    const int pedido = Table2->FieldByName(QStringLiteral("NumeroRegistro"))->AsInteger();
    Table2->FieldByName(QStringLiteral("SuPedido"))
        ->SetAsString(pedido == 0 ? QString()
                                  : ValorDocumento(QStringLiteral("SELECT SuPedido FROM PEDIDO WHERE NumeroRegistro = ?"),
                                             {pedido})
                                        .toString());
}

// ------------------------------------------------------------ checks

bool TfFACTALBA::ValidarColumnaLinea(const TField* Campo)
{
    if (!Campo)
        return ValidarLinea(QStringLiteral("?"));
    // A column left as its checks and pricing last left it is neither
    // checked nor priced again: passing through the article's column
    // again does not propose its price again over the one typed since.
    if (EditandoLineas() && !ColumnaCambiada(Campo))
        return true;
    const bool valida = ValidarLinea(Campo->FieldName());
    if (valida && EditandoLineas())
        ValoresColumnaDejada.insert(Campo->FieldName(), Campo->AsString());
    return valida;
}

void TfFACTALBA::AnotarInicioLinea()
{
    OlvidarImporteLineaTecleado();
    ImporteCalculadoLinea.reset();
    fDatosArticuloLinea = {};
    fMinimaLinea.reset();
    ValoresInicioLinea.clear();
    ValoresColumnaDejada.clear();
    ValoresPropuestosLinea.clear();
    for (const TField* campo : Table2->Fields())
        if (!campo->Calculated())
            ValoresInicioLinea.insert(campo->FieldName(), campo->AsString());
}

const TfFACTALBA::TDatosArticuloLinea& TfFACTALBA::DatosArticuloLinea(int Cliente, const QString& Articulo,
                                                                       const QString& Modalidad)
{
    const QString clave = QString::number(Cliente) + QChar(0x1F) + Articulo + QChar(0x1F) + Modalidad;
    if (fDatosArticuloLinea.Clave == clave && !clave.isEmpty())
        return fDatosArticuloLinea;
    TDatosArticuloLinea d;
    d.Clave = clave;
    d.UnidadAlternativa = MDAlmacen->TieneUnidadAlternativa(Articulo, QStringLiteral("Venta"));
    d.IVA = MDAlmacen->PorcentajeIVAVenta(Cliente, Articulo, Modalidad);
    d.Rgo = MDAlmacen->PorcentajeRgoVenta(Cliente, Articulo, Modalidad);
    d.TipoComision = MDAlmacen->TipoComisionVenta(Articulo);
    fDatosArticuloLinea = d;
    return fDatosArticuloLinea;
}

double TfFACTALBA::CantidadMinimaEnvioLinea(const QString& Articulo)
{
    if (!fMinimaLinea || fMinimaLinea->first != Articulo) {
        // The article's row as the step's pricing reads it; without the
        // warehouse module the article master still holds the quantity.
        QVariant minima;
        if (MDAlmacen) {
            const std::optional<QVariantList> a =
                MDAlmacen->CamposArticulo(Articulo, {QStringLiteral("CantidadMinimaEnvio")});
            minima = a ? a->at(0) : QVariant();
        } else {
            minima = ValorDocumento(QStringLiteral("SELECT CantidadMinimaEnvio FROM ARTICULO WHERE Codigo = ?"),
                                    {Articulo});
        }
        fMinimaLinea = qMakePair(Articulo, NumeroAlb(minima));
    }
    return fMinimaLinea->second;
}

bool TfFACTALBA::ColumnaCambiada(const TField* Campo) const
{
    const auto dejada = ValoresColumnaDejada.constFind(Campo->FieldName());
    return Campo->AsString()
           != (dejada != ValoresColumnaDejada.constEnd() ? *dejada : ValoresInicioLinea.value(Campo->FieldName()));
}

void TfFACTALBA::ProponerPrecioLinea(const char* Campo, double Valor)
{
    TField* campo = Table2->FieldByName(QLatin1String(Campo));
    const auto puesto = ValoresPropuestosLinea.constFind(campo->FieldName());
    const QString previsto =
        puesto != ValoresPropuestosLinea.constEnd() ? *puesto : ValoresInicioLinea.value(campo->FieldName());
    if (campo->AsFloat() != 0 && campo->AsString() != previsto)
        return; // the user's own
    campo->SetAsFloat(Valor);
    ValoresPropuestosLinea.insert(campo->FieldName(), campo->AsString());
}

bool TfFACTALBA::ValidarLinea(const QString& Campo)
{
    if (!EditandoLineas() || ActiveControl() == pbCancelar)
        return true;
    fValidando = true;
    struct TFin {
        bool& Validando;
        ~TFin() { Validando = false; }
    } fin{fValidando};
    // One step asks the article, the customer and the parameters several
    // times (its texts, its rates, its commission, its price): each is read
    // once for the step, and read again after anything the step writes.
    const TMemoriaEspecificaciones memoriaPaso(TMemoriaEspecificaciones::TVigencia::HastaEscritura);
    const bool guardar = Campo.isEmpty();
    const auto es = [&](const char* Nombre) { return Campo.compare(QLatin1String(Nombre), Qt::CaseInsensitive) == 0; };
    const auto deja = [&](const char* Nombre) { return guardar || es(Nombre); };
    const auto valor = [this](const char* Nombre) { return Table2->FieldByName(QLatin1String(Nombre)); };
    const int cliente = Table1->FieldByName(QStringLiteral("CodigoCliente"))->AsInteger();
    const int linea = valor("Linea")->AsInteger();
    bool resultado = true;

    const QString almacen = valor("CodigoAlmacenSalida")->AsString().trimmed();
    if (deja("CodigoAlmacenSalida") && !almacen.isEmpty()
        && !ExisteDocumento(QStringLiteral("SELECT Codigo FROM NALMACEN WHERE Codigo = ?"), {almacen})) {
        MensajeAviso(QStringLiteral("No existe el Almacén"));
        return false;
    }
    const QString ubicacion = valor("Ubicacion")->AsString().trimmed();
    if (deja("Ubicacion") && !ubicacion.isEmpty()
        && !ExisteDocumento(QStringLiteral("SELECT Ubicacion FROM UBICCION WHERE Ubicacion = ?"), {ubicacion})) {
        MensajeAviso(QStringLiteral("¡No existe la Ubicacion!"));
        return false;
    }
    // The article: the customer's own code resolved, a work order checked,
    // an unknown one offered for creation.
    const QString codigo = valor("CodigoArticulo")->AsString().trimmed();
    bool esOrden = false;
    // An article whose column was left with it in this edit has had these
    // checks and its warning: the save does not ask them again.
    const bool articuloDejado = guardar && ValoresColumnaDejada.contains(QStringLiteral("CodigoArticulo"))
                                && !ColumnaCambiada(valor("CodigoArticulo"));
    if (articuloDejado && !codigo.isEmpty() && MDAlmacen)
        MostrarStocksLinea();
    else if (!articuloDejado && deja("CodigoArticulo") && !codigo.isEmpty() && MDAlmacen) {
        QString articulo;
        if (MDAlmacen->ExisteCodigoClienteArticulo(cliente, codigo, articulo)) {
            if (articulo != codigo)
                valor("CodigoArticulo")->SetAsString(articulo);
            const std::optional<QVariantList> a =
                MDAlmacen->CamposArticulo(articulo, {QStringLiteral("Version"), QStringLiteral("TextoAviso")});
            if (!guardar && CamposModificados.contains(QStringLiteral("CodigoArticulo"), Qt::CaseInsensitive)
                && MDAlmacen->ControlVersion() && a)
                valor("Version")->SetAsString(a->at(0).toString().trimmed());
            if (ModuloDatos && a && !a->at(1).toString().trimmed().isEmpty())
                ModuloDatos->MostrarAviso(textosAlbaran::kAvisoAlbaran, a->at(1).toString());
        } else if (EsReferenciaOT(codigo)) {
            esOrden = true;
            QString orden;
            ParteReferencia(QStringLiteral("OT"), codigo, orden);
            if (!ExisteDocumento(QStringLiteral("SELECT NumeroOrden FROM ORDENF WHERE NumeroOrden = ?"),
                           {orden.trimmed().toInt()})) {
                MensajeAviso(QStringLiteral("¡No existe la Orden de Trabajo!"));
                return false;
            }
        } else {
            if (!MDAlmacen->AltaArticulo(codigo))
                return false;
            valor("Descripcion")
                ->SetAsString(ValorDocumento(QStringLiteral("SELECT Descripcion FROM ARTICULO WHERE Codigo = ?"), {codigo})
                                  .toString());
            valor("PorcentajeIVA")->SetAsFloat(MDAlmacen->PorcentajeIVAVenta(cliente, codigo, QString()));
        }
        MostrarStocksLinea();
    }
    const QString articulo = valor("CodigoArticulo")->AsString().trimmed();
    if (resultado && ParamAlmacenSI("ControlAlmacenes") && deja("CodigoArticulo") && !articulo.isEmpty()
        && linea < 9000 && !esOrden && !EsReferenciaOT(articulo) && MDAlmacen
        && !ExisteDocumento(QStringLiteral("SELECT CodigoArticulo FROM ALMACEN WHERE CodigoArticulo = ? AND CodigoAlmacen = ?"),
                      {articulo, almacen})
        && !MDAlmacen->AltaArticuloAlmacen(articulo, almacen)) {
        MensajeAviso(QStringLiteral("¡No se ha dado de Alta el Artículo en el Almacén!"));
        return false;
    }
    const QString version = valor("Version")->AsString().trimmed();
    if (MDAlmacen && MDAlmacen->ControlVersion() && deja("Version") && !version.isEmpty()
        && !MDAlmacen->ExisteVersion(articulo, version))
        MensajeAviso(QStringLiteral("No hay existencias del Artículo/Versión ") + articulo + u'/' + version);
    const QString lote = valor("NumeroLote")->AsString().trimmed();
    if (MDAlmacen && ParamAlmacenSI("ControlNumeroLote") && deja("NumeroLote") && !lote.isEmpty()
        && !MDAlmacen->ExisteNumeroLote(articulo, lote))
        MensajeAviso(QStringLiteral("No hay existencias del Artículo/Lote ") + articulo + u'/' + lote);
    if (guardar && pbActivar_ComprobarInspecciones && pbActivar_ComprobarInspecciones->isChecked() && MDCalidad
        && MDCalidad->TieneInspeccionesPendientes(articulo, lote)) {
        QString respuesta;
        MensajeConfirmacion(QStringLiteral("¡El Número de Lote tiene Inspecciones Pendientes!. ¿Desea continuar?"),
                            QStringLiteral("NO"), respuesta);
        if (respuesta == QLatin1String("NO"))
            return false;
    }
    if (guardar
        && (ParamGeneral("TieneTicketBAI") == QLatin1String("SI") || ParamGeneral("TieneVRQ") == QLatin1String("SI"))
        && valor("Descripcion")->AsString().trimmed().isEmpty()
        && (valor("Cantidad")->AsFloat() != 0 || valor("Importe")->AsFloat() != 0)) {
        MensajeAviso(QStringLiteral("¡Debe introducir la descripción de la línea!"));
        return false;
    }
    if (deja("Cantidad") && !ComprobarCantidadLinea())
        return false;
    if (deja("Cantidad") && valor("Cantidad")->AsFloat() != 0) {
        const double minima = CantidadMinimaEnvioLinea(articulo);
        if (minima != 0 && valor("Cantidad")->AsFloat() < minima)
            MensajeAviso(QStringLiteral("La Cantidad introducida es inferior a la Cantidad Mínima de Envio del "
                                        "Artículo ")
                         + articulo);
    }
    if ((guardar || es("PorcentajeIVA") || es("PorcentajeRgo"))
        && (valor("PorcentajeIVA")->AsFloat() != 0 || valor("PorcentajeRgo")->AsFloat() != 0)
        && OrigenCliente(cliente).contains(QLatin1String("Extracomunitario"))) {
        MensajeAviso(textosAlbaran::kExtracomunitaria);
        return false;
    }
    // Only the list of the grid's selected column is checked: the column
    // being left, or where the cursor stands when the line is saved.
    int columna = guardar ? ColumnaSeleccionada(Rejilla) : -1;
    if (!guardar)
        for (int i = 0; i < Rejilla->model()->columnCount(); ++i)
            if (const TField* f = Rejilla->CampoDeColumna(i);
                f && f->FieldName().compare(Campo, Qt::CaseInsensitive) == 0)
                columna = i;
    if (columna >= 0 && !ValidarColumnasConLista(Rejilla, columna))
        return false;
    if (guardar && !ComprobarMonedaDocumento(textosAlbaran::kAlAlbaran, true))
        return false;
    CalculoLineaAlbaran(Campo);
    if (!EsImportacionPedidos && !EsImportacionDatos && deja("Importe") && valor("Importe")->AsFloat() != 0
        && TMDFacturacion::HayControlRiesgos())
        ComprobarRiesgoLinea();
    return resultado;
}

// ------------------------------------------------------------ pricing

void TfFACTALBA::CalculoLineaAlbaran(const QString& Columna)
{
    // Without the warehouse module its specifications, rates, commissions
    // and stock are not there: the line takes its article's description
    // from the article master and its amount from the figures it holds.
    if (EsImportacionDatos || EsImportacionPedidos || EsImportacionOT || !EditandoLineas())
        return;
    const bool forzado = ForzadoRecalculoLineasAlbaran == QLatin1String("SI");
    const bool libre = ForzadoRecalculoLineasAlbaran.isEmpty();
    // A save prices as leaving the column the cursor stands in, unless its
    // value is as that column's step last left it.
    QString columna = Columna;
    if (columna.isEmpty())
        if (const TField* f = Rejilla->CampoDeColumna(ColumnaSeleccionada(Rejilla)))
            columna = forzado || ColumnaCambiada(f) ? f->FieldName() : QStringLiteral("?");
    const auto f = [this](const char* Nombre) { return Table2->FieldByName(QLatin1String(Nombre)); };
    const auto es = [&](const char* Nombre) { return columna.compare(QLatin1String(Nombre), Qt::CaseInsensitive) == 0; };
    const auto modificado = [&](const char* Nombre) {
        return CamposModificados.contains(QLatin1String(Nombre), Qt::CaseInsensitive);
    };
    const bool nueva = Table2->State() == TDataSetState::dsInsert;
    const int cliente = Table1->FieldByName(QStringLiteral("CodigoCliente"))->AsInteger();
    const QDateTime fecha = Table1->FieldByName(QStringLiteral("Fecha"))->AsDateTime();
    const int moneda = Table1->FieldByName(QStringLiteral("CodigoMoneda"))->AsInteger();
    const auto anterior = [&](const char* Campo) {
        return TModuloDatos::ValorAnteriorCampo(QLatin1String(Campo), DatosAnteriores2);
    };

    // 1. The customer's texts for a new article; its price proposed again.
    const bool articuloNuevo = forzado
                               || (libre && es("CodigoArticulo") && modificado("CodigoArticulo")
                                   && f("CodigoArticulo")->AsString().trimmed() != anterior("CodigoArticulo").trimmed());
    if (articuloNuevo && !MDAlmacen) {
        // The article master's description; no price is proposed again
        // here, so the one on the line stays.
        const QVariant d = ValorDocumento(QStringLiteral("SELECT Descripcion FROM ARTICULO WHERE Codigo = ?"),
                                          {f("CodigoArticulo")->AsString().trimmed()});
        if (d.isValid())
            f("Descripcion")->SetAsString(d.toString());
    } else if (articuloNuevo) {
        const TMDAlmacen::TEspecificacion e = MDAlmacen->MirarEspecificacionCliente(
            cliente, f("CodigoArticulo")->AsString().trimmed(), QStringLiteral("Descripcion;DescripcionAmpliada;Version"));
        if (e) {
            f("Descripcion")->SetAsString(e->value(0).toString());
            if (ParamGeneral("IncorporarDAmpliadaVenta") == QLatin1String("SI"))
                f("DescripcionAmpliada")->SetAsString(e->value(1).toString());
            f("Version")->SetAsString(e->value(2).toString());
        }
        f("Precio")->SetAsFloat(0);
        CamposModificados << QStringLiteral("Precio");
    }
    // 2. What follows from the article and the quantity.
    if (MDAlmacen
        && (forzado
            || (libre && ((es("Cantidad") && modificado("Cantidad")) || (es("CodigoArticulo") && modificado("CodigoArticulo")))))) {
        const QString almacen = f("CodigoAlmacenSalida")->AsString().trimmed();
        if (f("Ubicacion")->AsString().trimmed().isEmpty() && !almacen.isEmpty())
            f("Ubicacion")->SetAsString(MDAlmacen->UbicacionSalidaAlmacen(almacen));
        QString articulo = f("CodigoArticulo")->AsString().trimmed();
        ModalidadIVASerie = ModalidadIVAAlbaran();
        const TDatosArticuloLinea& datos = DatosArticuloLinea(cliente, articulo, ModalidadIVASerie);
        if (datos.UnidadAlternativa)
            f("Cantidad2")->SetAsFloat(
                MDAlmacen->ConvertirCantidad(f("Cantidad")->AsFloat(), articulo, QStringLiteral("VentaAMedida")));
        f("PorcentajeIVA")->SetAsFloat(datos.IVA);
        f("PorcentajeRgo")->SetAsFloat(datos.Rgo);
        f("TipoComision")->SetAsString(datos.TipoComision);
        f("Comision")->SetAsFloat(MDAlmacen->ComisionVenta(
            cliente, Table1->FieldByName(QStringLiteral("CodigoAgente"))->AsInteger(), articulo,
            f("Cantidad")->AsFloat(), fecha));
        if (es("CodigoArticulo") && EsReferenciaOT(articulo)) {
            // A work order delivered: its article, quantity and price, the
            // reference kept at the head of the extended description.
            QString orden;
            ParteReferencia(QStringLiteral("OT"), articulo, orden);
            const QVariantList o =
                FilaDocumento(QStringLiteral("SELECT CodigoArticulo, Descripcion, DescripcionAmpliada, Cantidad, "
                                             "PrecioVenta FROM ORDENF WHERE NumeroOrden = ?"),
                              {orden.trimmed().toInt()}, 5);
            if (!o.isEmpty()) {
                f("DescripcionAmpliada")->SetAsString(articulo + QStringLiteral("\r\n") + o.at(2).toString());
                f("CodigoArticulo")->SetAsString(o.at(0).toString().trimmed());
                f("Descripcion")->SetAsString(o.at(1).toString());
                f("Cantidad")->SetAsFloat(NumeroAlb(o.at(3)));
                f("Precio")->SetAsFloat(NumeroAlb(o.at(4)));
                CamposModificados << QStringLiteral("Cantidad") << QStringLiteral("Precio");
            }
        } else if (f("Precio")->AsFloat() == 0 || nueva) {
            const TMDAlmacen::TEspecificacion e = MDAlmacen->MirarEspecificacionRangoCliente(
                cliente, articulo, fecha, f("Cantidad")->AsFloat(), Table1->FieldByName(QStringLiteral("Cambio"))->AsFloat());
            // A forced pricing puts them all; otherwise a price or
            // discount the user typed on the line stays.
            if (e)
                for (int i = 0; i < 4; ++i) {
                    const char* campo = i == 0 ? "Precio" : i == 1 ? "Dto1" : i == 2 ? "Dto2" : "Dto3";
                    if (forzado)
                        f(campo)->SetAsFloat(NumeroAlb(e->value(i)));
                    else
                        ProponerPrecioLinea(campo, NumeroAlb(e->value(i)));
                }
        }
    }
    // 3. The stock alert on the quantity's change.
    if (MDAlmacen && (forzado || (libre && es("Cantidad") && modificado("Cantidad")))) {
        TAlertaStock alerta;
        alerta.CodigoArticulo = f("CodigoArticulo")->AsString().trimmed();
        alerta.CodigoAlmacen = f("CodigoAlmacenSalida")->AsString().trimmed();
        alerta.Version = f("Version")->AsString().trimmed();
        alerta.NumeroLote = f("NumeroLote")->AsString().trimmed();
        alerta.Cantidad = f("Cantidad")->AsFloat() - NumeroAlb(anterior("Cantidad"));
        MDAlmacen->ComprobacionAlertaStockArticulo(alerta);
    }
    // 4. The amount: quantity times price less the discounts in cascade;
    // one the user typed after them stays.
    if (f("Cantidad")->AsFloat() != 0 && (f("Precio")->AsFloat() != 0 || (nueva && es("Precio")))
        && (forzado
            || (libre && !ImporteLineaTecleado()
                && (modificado("Cantidad") || modificado("Precio") || modificado("Dto1") || modificado("Dto2")
                    || modificado("Dto3"))))) {
        // Leaving a priced column of a note without a currency tells why
        // its amount stays 0.
        if (es("Cantidad") || es("Precio") || es("Dto1") || es("Dto2") || es("Dto3"))
            ComprobarMonedaDocumento(textosAlbaran::kAlAlbaran, true);
        const QString articulo = f("CodigoArticulo")->AsString().trimmed();
        // The amount this step last put, from the same figures, stands:
        // a save after the priced column was left does not work it out
        // again.
        QString de = articulo + QChar(0x1F) + QString::number(moneda);
        for (const char* campo : {"Cantidad", "Cantidad2", "Precio", "Dto1", "Dto2", "Dto3"})
            de += QChar(0x1F) + f(campo)->AsString();
        if (ImporteCalculadoLinea && ImporteCalculadoLinea->first == de
            && ImporteCalculadoLinea->second == f("Importe")->AsString())
            return;
        double importe = 0;
        if (MDAlmacen) {
            const bool enMedida = MDAlmacen->TieneUnidadAlternativa(articulo, QStringLiteral("Venta"))
                                  && !MDAlmacen->TieneTarifasEnUnidadAlternativa(articulo, QStringLiteral("Venta"));
            importe = MDAlmacen->CalculaImporteLinea(enMedida ? f("Cantidad2")->AsFloat() : f("Cantidad")->AsFloat(),
                                                     f("Precio")->AsFloat(), f("Dto1")->AsFloat(), f("Dto2")->AsFloat(),
                                                     f("Dto3")->AsFloat(), moneda);
        } else {
            // The same cascade, rounded to the currency's decimals as
            // MONEDA holds them; a currency it lacks leaves the amount.
            fw::db::TDbConnection* conexion = ConexionDocumento();
            const std::optional<int> decimales =
                conexion ? fw::funciones::DecimalesMonedaRegistrada(*conexion, moneda) : std::nullopt;
            if (!decimales)
                return;
            importe = fw::funciones::ImporteLineaEnCascada(f("Cantidad")->AsFloat(), f("Precio")->AsFloat(),
                                                           f("Dto1")->AsFloat(), f("Dto2")->AsFloat(), f("Dto3")->AsFloat(),
                                                           *decimales);
        }
        PonerImporteLinea(importe);
        ImporteCalculadoLinea = qMakePair(de, f("Importe")->AsString());
    }
}

bool TfFACTALBA::RegenerarLineasEco()
{
    const int numero = NumeroAlbaranActual();
    fw::db::TDbConnection* c = ConexionDocumento();
    if (numero == 0 || !c)
        return true;
    ModalidadIVASerie = ModalidadIVAAlbaran();
    return fw::ventas::RegenerarLineasEco(*c, QStringLiteral("LALBARAN"), QStringLiteral("NumeroAlbaran"), numero,
                                          Table1->FieldByName(QStringLiteral("CodigoCliente"))->AsInteger(),
                                          Table1->FieldByName(QStringLiteral("CodigoMoneda"))->AsInteger(),
                                          ModalidadIVASerie, true);
}

// ------------------------------------------------------------ saving a line

void TfFACTALBA::ConLecturasLinea(const std::function<void()>& Paso)
{
    if (fLecturasLinea) {
        Paso();
        return;
    }
    const TMDFacturacion::TLecturaParametros parametros;
    const TMemoriaEspecificaciones memoria;
    fLecturasLinea = true;
    OrigenesEnSalida.emplace();
    struct TFin {
        TfFACTALBA& Nota;
        ~TFin()
        {
            Nota.OrigenesEnSalida.reset();
            Nota.fLecturasLinea = false;
        }
    } fin{*this};
    Paso();
}

QString TfFACTALBA::DatosMovimientoLinea() const
{
    const auto linea = [](const QString& Nombre, const QString& Valor) {
        return Nombre + u'=' + Valor + QStringLiteral("\r\n");
    };
    const auto texto = [](TDataSet* Tabla, const char* Campo) {
        return Tabla->FieldByName(QLatin1String(Campo))->AsString();
    };
    QString d;
    d += linea(QStringLiteral("CodigoAlmacenEntrada"), texto(Table1, "CodigoAlmacenEntrada"));
    d += linea(QStringLiteral("CodigoArticulo"), texto(Table2, "CodigoArticulo"));
    d += linea(QStringLiteral("Fecha"), texto(Table1, "Fecha"));
    d += linea(QStringLiteral("Hora"), texto(Table1, "Hora"));
    d += linea(QStringLiteral("CodigoCliente"), texto(Table1, "CodigoCliente"));
    d += linea(QStringLiteral("CodigoAlmacenSalida"), texto(Table2, "CodigoAlmacenSalida"));
    d += linea(QStringLiteral("Cantidad"), texto(Table2, "Cantidad"));
    d += linea(QStringLiteral("Cantidad2"), texto(Table2, "Cantidad2"));
    d += linea(QStringLiteral("Importe"), texto(Table2, "Importe"));
    d += linea(QStringLiteral("NumeroAlbaran"), texto(Table1, "NumeroAlbaran"));
    d += linea(QStringLiteral("Linea"), texto(Table2, "Linea"));
    d += linea(QStringLiteral("NumeroLote"), texto(Table2, "NumeroLote"));
    d += linea(QStringLiteral("Version"), texto(Table2, "Version"));
    d += linea(QStringLiteral("Ubicacion"), texto(Table2, "Ubicacion"));
    // The unit the line's pricing worked its quantities in, for the same
    // article: the movement moves the same quantity.
    const QString articulo = texto(Table2, "CodigoArticulo").trimmed();
    if (!articulo.isEmpty() && fDatosArticuloLinea.Clave.section(QChar(0x1F), 1, 1) == articulo)
        d += linea(QStringLiteral("UnidadAlternativa"),
                   fDatosArticuloLinea.UnidadAlternativa ? QStringLiteral("SI") : QStringLiteral("NO"));
    return d;
}

bool TfFACTALBA::ComprobarLineaSinFactura()
{
    fw::db::TDbConnection* c = ConexionDocumento();
    if (!c)
        return false;
    // The row held until the save ends: an invoice cannot take it
    // meanwhile, and one that took it before is seen.
    const fw::db::TDbResult r = c->Exec(
        QStringLiteral("UPDATE LALBARAN SET NumeroFactura = NumeroFactura WHERE NumeroAlbaran = ? AND Linea = ? "
                       "AND NumeroFactura = 0 AND NumeroFacturaProvisional = 0"),
        {NumeroAlbaranActual(), Table2->FieldByName(QStringLiteral("Linea"))->AsInteger()});
    if (r.Ok() && r.RowsAffected > 0)
        return true;
    MensajeAviso(textosAlbaran::kLineaFacturada);
    return false;
}

bool TfFACTALBA::EliminarMovimientosAnteriores()
{
    if (!MDAlmacen)
        return true;
    const auto existe = [this](int Numero) {
        return Numero != 0 && ExisteDocumento(QStringLiteral("SELECT Numero FROM MOVIMTO WHERE Numero = ?"), {Numero});
    };
    const int movimiento = TModuloDatos::ValorAnteriorCampo(QStringLiteral("NumeroMovimiento"), DatosAnteriores2).toInt();
    const int entrada =
        TModuloDatos::ValorAnteriorCampo(QStringLiteral("NumeroMovimientoEntrada"), DatosAnteriores2).toInt();
    // The assembly movements go with the movement they came from, whatever
    // the new quantity, so that none is left without it.
    if (existe(movimiento) && !MDAlmacen->EliminarMovimientosMontaje(movimiento)) {
        MensajeAviso(QStringLiteral("¡No ha sido posible eliminar el Movimiento Número: ") + QString::number(movimiento)
                     + u'!');
        return false;
    }
    if (existe(movimiento) && !MDAlmacen->EliminarMovimiento(movimiento)) {
        MensajeAviso(QStringLiteral("¡No ha sido posible eliminar el Movimiento Número: ") + QString::number(movimiento)
                     + u'!');
        return false;
    }
    if (existe(entrada) && !MDAlmacen->EliminarMovimiento(entrada)) {
        MensajeAviso(QStringLiteral("¡No ha sido posible eliminar el Movimiento de Entrada Número: ")
                     + QString::number(entrada) + u'!');
        return false;
    }
    return true;
}

void TfFACTALBA::Table2BeforePost(QObject* Sender)
{
    if (ModificandoDescripcionAmpliada)
        return;
    if (!fLecturasLinea) {
        ConLecturasLinea([&] { Table2BeforePost(Sender); });
        return;
    }
    const bool propia = !EsImportacionPedidos && !HayQueModificarLinea;
    // A transaction left open by a row the engine refused goes back first.
    if (propia && fTransaccionPropia && !fEliminandoCabecera) {
        MarcarFallo();
        CerrarTransaccion();
    }
    EstadoAnterior2 = Table2->State();
    if (Table2->State() == TDataSetState::dsInsert)
        Table2->FieldByName(QStringLiteral("Linea"))->SetAsInteger(ContadorLineas);
    if (!ValidarCampo(nullptr))
        fw::dataset::Abort();
    fUnidadesAlGrabar = fEscriturasUnidades == fw::db::EscriturasEjecutadas() ? fEscriturasUnidades : -1;
    if (propia && !AbrirTransaccion())
        fw::dataset::Abort();
    // A refusal has told why: nothing was written, nothing more is said.
    const auto abandonar = [&] {
        MarcarFallo();
        if (propia)
            CerrarTransaccion(false);
        fw::dataset::Abort();
    };
    try {
        Table2->FieldByName(QStringLiteral("CodigoCliente"))
            ->SetAsInteger(Table1->FieldByName(QStringLiteral("CodigoCliente"))->AsInteger());
        if (Table2->State() == TDataSetState::dsEdit) {
            if (!ComprobarLineaSinFactura())
                abandonar();
            if ((HayQueModificarLinea || EsDuplicacionAlbaran
                 || (ModuloDatos && ModuloDatos->HaCambiadoValorCampo(Table2, kCamposStockAlb, DatosAnteriores2)))
                && !EliminarMovimientosAnteriores())
                abandonar();
        }
    } catch (const fw::dataset::EAbort&) {
        throw;
    } catch (const std::exception&) {
        MarcarFallo();
        if (propia)
            CerrarTransaccion();
        throw;
    }
}

void TfFACTALBA::AsignarPortes()
{
    const QString opciones =
        EsImportacionPedidos && EsNuevoAlbaran ? QStringLiteral("PortesSegunPedido") : QString();
    QString r;
    TMDFacturacion::AsignarEmbalajeYTransporte(NumeroAlbaranActual(), opciones, r);
    if (!r.isEmpty())
        MensajeAviso(QStringLiteral("¡El tipo de portes, el peso neto y el número de bultos no han sido "
                                    "reasignados!Motivo: ")
                     + r);
}

void TfFACTALBA::Table2AfterPost(QObject* Sender)
{
    if (ModificandoDescripcionAmpliada)
        return;
    if (!fLecturasLinea) {
        ConLecturasLinea([&] { Table2AfterPost(Sender); });
        return;
    }
    const bool propia = !EsImportacionPedidos && !HayQueModificarLinea;
    const int numero = NumeroAlbaranActual();
    const int linea = Table2->FieldByName(QStringLiteral("Linea"))->AsInteger();
    const QVariantList clave{numero, linea};
    const bool nueva = EstadoAnterior2 == TDataSetState::dsInsert;
    // From the freight on, the note's lines stay as written: its totals
    // (for the freight, then for the header shown again) read them once.
    std::optional<fw::funciones::TRetencionLecturasTotales> retencion;
    const qint64 deshechos = fw::db::NivelesDeshechos();
    try {
        if (linea < 9000) {
            PermitirTable2CalcFields = false;
            const auto cambiado = [&](const QString& Campos) {
                return nueva || (ModuloDatos && ModuloDatos->HaCambiadoValorCampo(Table2, Campos, DatosAnteriores2));
            };
            const int pedido = Table2->FieldByName(QStringLiteral("NumeroRegistro"))->AsInteger();
            if (pedido != 0 && !EsImportacionPedidos && cambiado(QStringLiteral("Cantidad;Cantidad2")))
                TMDPedidos::ReabrirLineaPedidoPorAlbaran(
                    pedido, Table2->FieldByName(QStringLiteral("LineaRegistro"))->AsInteger());
            if (TieneImpuestoEcologico()) {
                fUnidadesAlGrabar = -1; // its eco lines are written again
                if (!RegenerarLineasEco())
                    MarcarFallo();
            }
            retencion.emplace();
            AsignarPortes();
            // The movement: after the row, with the line's final number.
            const QString articulo = Table2->FieldByName(QStringLiteral("CodigoArticulo"))->AsString().trimmed();
            if (!articulo.isEmpty() && !EsReferenciaOT(articulo)
                && (HayQueModificarLinea || EsDuplicacionAlbaran || cambiado(kCamposStockAlb))) {
                QString r;
                TMDFacturacion::InsertarMovimientoAlbaran(DatosMovimientoLinea(), QString(), r);
                if (r.startsWith(QLatin1String("Error:"))) {
                    MensajeAviso(r);
                    MarcarFallo();
                }
            }
            // The work order named in the extended description.
            const QString ampliada = Table2->FieldByName(QStringLiteral("DescripcionAmpliada"))->AsString();
            const QString previa =
                nueva ? QString() : TModuloDatos::ValorAnteriorCampo(QStringLiteral("DescripcionAmpliada"), DatosAnteriores2);
            if (ampliada != previa && previa.contains(QLatin1String("OT:"))
                && !EnlazarOrdenTrabajo(previa, numero, QStringLiteral("Eliminar"), linea))
                MarcarFallo();
            if (ampliada.contains(QLatin1String("OT:"))) {
                if (!EnlazarOrdenTrabajo(ampliada, numero, QStringLiteral("Insertar"), linea))
                    MarcarFallo();
            } else if (EsImportacionOT && NumeroOrdenSinValorar > 0
                       && Table2->FieldByName(QStringLiteral("Importe"))->AsFloat() > 0
                       && !EnlazarOrdenTrabajo(QStringLiteral("OT:") + QString::number(NumeroOrdenSinValorar), numero,
                                               QStringLiteral("Insertar"), linea)) {
                MarcarFallo();
            }
            if (TMDFacturacion::Parametro(QStringLiteral("AgregarPrecioAEspec")) == QLatin1String("SI")) {
                bool fallo = false;
                fw::ventas::GenerarEspecificacionLinea(
                    ConexionDocumento(), Table1->FieldByName(QStringLiteral("CodigoCliente"))->AsInteger(), *Table2,
                    &fallo);
                if (fallo)
                    MarcarFallo();
            }
            CamposModificados.clear();
            PermitirTable2CalcFields = true;
        }
    } catch (const std::exception&) {
        fw::dataset::FalloTolerado("a step after a line's save failed; the save goes back");
        MarcarFallo();
        PermitirTable2CalcFields = true;
    }
    if (propia)
        CerrarTransaccion();
    // A line undone by the rollback is not among the lines read.
    if (fw::db::NivelesDeshechos() != deshechos)
        retencion.reset();
    // The header read again reads its lines with it: they are not read a
    // second time to stand on the line, unless something was written since.
    const bool releidas = RefrescarCabeceraEnSuSitio();
    const qint64 escrituras = fw::db::EscriturasEjecutadas();
    if (TfGENEINIC* s = Servicios())
        s->DataSetAfterPostStandard(*Table2);
    if (propia && MotivoGrabacion.isEmpty())
        IrALinea(clave, !releidas || fw::db::EscriturasEjecutadas() != escrituras);
    // What the grid read of the other lines' units stands: this save wrote
    // this line only (and no article), so only its own is read again.
    if (fUnidadesAlGrabar >= 0 && fEscriturasUnidades == fUnidadesAlGrabar && fw::db::NivelesDeshechos() == deshechos
        && linea < 9000) {
        fUnidadesLineas.remove(linea);
        fEscriturasUnidades = fw::db::EscriturasEjecutadas();
    }
    fUnidadesAlGrabar = -1;
}

// ------------------------------------------------------------ deleting a line

bool TfFACTALBA::DeshacerLinea()
{
    const int numero = NumeroAlbaranActual();
    const int linea = Table2->FieldByName(QStringLiteral("Linea"))->AsInteger();
    const QString referencia = QString::number(numero) + u'/' + QString::number(linea);
    const int pedido = Table2->FieldByName(QStringLiteral("NumeroRegistro"))->AsInteger();
    if (pedido != 0) {
        if (!TMDPedidos::PonerLineaPedidoPendiente(pedido,
                                                   Table2->FieldByName(QStringLiteral("LineaRegistro"))->AsInteger())) {
            MensajeAviso(QStringLiteral("El estado de la línea de pedido asociada a la línea de albarán: ") + referencia
                         + QStringLiteral(" no ha sido actualizado a pendiente."));
            return false;
        }
        if (!TMDPedidos::ActualizarEstadoPedido(pedido)) {
            MensajeAviso(QStringLiteral("El estado global del pedido asociado a la línea de albarán: ") + referencia
                         + QStringLiteral(" no ha sido asignado."));
            return false;
        }
    }
    const auto existe = [this](int Numero) {
        return Numero != 0 && ExisteDocumento(QStringLiteral("SELECT Numero FROM MOVIMTO WHERE Numero = ?"), {Numero});
    };
    const int movimiento = Table2->FieldByName(QStringLiteral("NumeroMovimiento"))->AsInteger();
    const int entrada = Table2->FieldByName(QStringLiteral("NumeroMovimientoEntrada"))->AsInteger();
    if (existe(movimiento) && MDAlmacen
        && (!MDAlmacen->EliminarMovimientosMontaje(movimiento) || !MDAlmacen->EliminarMovimiento(movimiento))) {
        MensajeAviso(QStringLiteral("El movimiento asociado a la línea de albarán: ") + referencia
                     + QStringLiteral(" no ha sido eliminado."));
        return false;
    }
    if (existe(entrada) && MDAlmacen && !MDAlmacen->EliminarMovimiento(entrada)) {
        MensajeAviso(QStringLiteral("El movimiento de entrada asociado a la línea de albarán: ") + referencia
                     + QStringLiteral(" no ha sido eliminado."));
        return false;
    }
    const QString ampliada = Table2->FieldByName(QStringLiteral("DescripcionAmpliada"))->AsString();
    return !ampliada.contains(QLatin1String("OT:"))
           || EnlazarOrdenTrabajo(ampliada, numero, QStringLiteral("Eliminar"), linea);
}

void TfFACTALBA::Table2BeforeDelete(QObject*)
{
    if (ModuloDatos)
        DatosAnteriores2 = ModuloDatos->GuardaValoresAnterioresRegistro(Table2);
    const int numero = NumeroAlbaranActual();
    const int linea = Table2->FieldByName(QStringLiteral("Linea"))->AsInteger();
    ClaveAnterior2 = {numero, linea};
    if (Table2->FieldByName(QStringLiteral("NumeroFactura"))->AsInteger() != 0
        || Table2->FieldByName(QStringLiteral("NumeroFacturaProvisional"))->AsInteger() != 0 || Facturado(linea)) {
        MensajeAviso(QStringLiteral("No se puede eliminar la línea del albarán: ") + QString::number(numero) + u'/'
                     + QString::number(linea) + QStringLiteral(" por estar asociada a una factura"));
        fw::dataset::Abort();
    }
    // A line deleted on its own carries its undoing in a transaction of its
    // own; a note's deletion holds one for all its lines.
    const bool propia = !fEliminandoCabecera;
    if (propia && !AbrirTransaccion())
        fw::dataset::Abort();
    bool hecho = false;
    try {
        hecho = DeshacerLinea();
        if (hecho)
            if (TfGENEINIC* s = Servicios())
                s->DataSetBeforeDeleteStandard(*Table2);
    } catch (const fw::dataset::EAbort&) {
        hecho = false;
    } catch (const std::exception&) {
        hecho = false;
    }
    if (hecho)
        return;
    MarcarFallo();
    if (propia)
        CerrarTransaccion();
    fw::dataset::Abort();
}

void TfFACTALBA::Table2AfterDelete(QObject*)
{
    if (fEliminandoCabecera)
        return;
    const bool multiple = ModuloDatos && ModuloDatos->EsEliminacionMultiple;
    if (!multiple) {
        if (ClaveAnterior2.value(1).toInt() < 9000 && TieneImpuestoEcologico() && !RegenerarLineasEco())
            MarcarFallo();
        AsignarPortes();
    }
    CerrarTransaccion();
    if (!multiple)
        RefrescarCabecera();
    IrALinea(ClaveAnterior2);
}

void TfFACTALBA::DBGrid1KeyDown(QObject*, int& Key, Qt::KeyboardModifiers Shift)
{
    TeclaEliminarLinea(Key, Shift);
    // A deletion the engine refused after its steps ran takes them back.
    if (fTransaccionPropia && !fEliminandoCabecera) {
        MarcarFallo();
        CerrarTransaccion();
        Table2->Refresh();
    }
}

// ------------------------------------------------------------ work orders and components

bool TfFACTALBA::EnlazarOrdenTrabajo(const QString& Referencias, int NumeroAlbaran, const QString& Operacion,
                                     int Linea)
{
    // The order's row is held for the change, inside the line's
    // transaction.
    return TMDFacturacion::EnlazarOrdenTrabajoAlbaran(Referencias, NumeroAlbaran, Operacion, Linea);
}

void TfFACTALBA::pbAgregar2_ComponentesClick(QObject*)
{
    if (!Table2->Active() || TModuloDatos::EsTablaVacia(Table2) || EditandoLineas() || !MDAlmacen)
        return;
    Proteger([this] {
        const double cantidad = Table2->FieldByName(QStringLiteral("Cantidad"))->AsFloat();
        const QString articulo = Table2->FieldByName(QStringLiteral("CodigoArticulo"))->AsString().trimmed();
        const QString ruta = MDAlmacen->VersionARuta(
            articulo, Table2->FieldByName(QStringLiteral("Version"))->AsString().trimmed(), QString());
        QList<QPair<QString, double>> componentes;
        if (fw::db::TDbConnection* c = ConexionDocumento())
            c->ReadRows(QStringLiteral("SELECT CodigoComponente, Cantidad FROM COMPONEN WHERE CodigoArticulo = ? AND "
                                       "CodigoRuta = ? ORDER BY NumeroSecuencia"),
                        {articulo, ruta}, 2, [&](const QVariant* v) {
                            componentes.append({v[0].toString().trimmed(), NumeroAlb(v[1])});
                        });
        MotivoGrabacion = QStringLiteral("Componentes");
        for (const auto& [componente, porUnidad] : componentes) {
            try {
                Table2->Append();
                SeleccionarColumnaCampo(QStringLiteral("CodigoArticulo"));
                Table2->FieldByName(QStringLiteral("CodigoArticulo"))->SetAsString(componente);
                CamposModificados << QStringLiteral("CodigoArticulo");
                ValidarLinea(QStringLiteral("CodigoArticulo"));
                SeleccionarColumnaCampo(QStringLiteral("Cantidad"));
                Table2->FieldByName(QStringLiteral("Cantidad"))->SetAsFloat(porUnidad * cantidad);
                CamposModificados << QStringLiteral("Cantidad");
                ValidarLinea(QStringLiteral("Cantidad"));
                if (!GrabarDatos(Table2) && EditandoLineas())
                    Table2->Cancel();
            } catch (const std::exception& e) {
                MensajeAviso(QStringLiteral("Imposible grabar el registro. Motivo: ") + QString::fromUtf8(e.what()));
                Table2->Cancel();
            }
        }
        MotivoGrabacion.clear();
        if (Table2->State() == TDataSetState::dsInsert)
            Table2->Cancel();
        Table2->Refresh();
    });
}

// ------------------------------------------------------------ extended descriptions

void TfFACTALBA::DBGrid1EditButtonClick(QObject*)
{
    if (!Table2->Active() || TModuloDatos::EsTablaVacia(Table2))
        return;
    const bool facturada = Table2->FieldByName(QStringLiteral("NumeroFactura"))->AsInteger() != 0
                           || Table2->FieldByName(QStringLiteral("NumeroFacturaProvisional"))->AsInteger() != 0;
    if (!facturada) {
        EditarDescripcionAmpliadaLinea();
        return;
    }
    // An invoiced line's text is only shown: its own command changes it.
    Proteger([this] {
        ServiciosBusqueda().VisualizarCampoTexto(Table2,
                                                 QStringLiteral("Artículo ")
                                                     + Table2->FieldByName(QStringLiteral("CodigoArticulo"))->AsString()
                                                     + QStringLiteral(" - Descripción Ampliada"),
                                                 QStringLiteral("DescripcionAmpliada"));
    });
}

void TfFACTALBA::ModificarDescripcionAmpliadaClick(QObject*)
{
    if (!Table2->Active() || TModuloDatos::EsTablaVacia(Table2) || EditandoLineas() || EditandoCabecera())
        return;
    QString respuesta;
    MensajeConfirmacion(QStringLiteral("¿Está vd. seguro de modificar la Descripción Ampliada de una línea facturada?"),
                        QStringLiteral("NO"), respuesta);
    if (respuesta != QLatin1String("SI"))
        return;
    ModificandoDescripcionAmpliada = true;
    Proteger([this] {
        Table2->Edit();
        const std::optional<QString> texto = ServiciosBusqueda().VisualizarAsignarCampoTexto(
            Table2,
            QStringLiteral("Artículo ") + Table2->FieldByName(QStringLiteral("CodigoArticulo"))->AsString()
                + QStringLiteral(" - Descripción Ampliada"),
            QStringLiteral("DescripcionAmpliada"));
        if (texto)
            Table2->FieldByName(QStringLiteral("DescripcionAmpliada"))->SetAsString(*texto);
        Table2->Post();
    });
    if (EditandoLineas())
        Proteger([this] { Table2->Cancel(); });
    ModificandoDescripcionAmpliada = false;
}

// ------------------------------------------------------------ lookups

void TfFACTALBA::DBGrid1DblClick(QObject*)
{
    Proteger([this] {
        const TField* campo = Rejilla->CampoDeColumna(ColumnaSeleccionada(Rejilla));
        if (!campo)
            return;
        if (!EditandoLineas()) {
            if (TModuloDatos::EsTablaVacia(Table2))
                return;
            Table2->Edit();
        }
        const QString nombre = campo->FieldName();
        if (nombre == QLatin1String("CodigoArticulo")) {
            const bool orden = EsReferenciaOT(campo->AsString());
            BuscarParaCampo(Table2, nombre, orden ? QStringLiteral("ORDENF") : QStringLiteral("ARTICULO"), QString(),
                            [orden](const QStringList& Clave) {
                                return orden ? QStringLiteral("OT:") + Clave.value(0) : Clave.value(0);
                            });
        } else if (nombre == QLatin1String("CodigoAlmacenSalida")) {
            BuscarParaCampo(Table2, nombre, QStringLiteral("NALMACEN"));
        } else if (nombre == QLatin1String("Ubicacion")) {
            BuscarParaCampo(Table2, nombre, QStringLiteral("UBICCION"));
        } else if (nombre == QLatin1String("NumeroLote")) {
            SeleccionarLotesLinea();
        }
    });
}

// ------------------------------------------------------------ batches

void TfFACTALBA::SeleccionarLotesLinea()
{
    if (!EditandoLineas() || !MDAlmacen)
        return;
    const auto f = [this](const char* Nombre) { return Table2->FieldByName(QLatin1String(Nombre)); };
    // A line that delivers a work order offers the batches it made first.
    QString porDefecto;
    const QString ampliada = f("DescripcionAmpliada")->AsString();
    if (ampliada.contains(QLatin1String("OT:"))) {
        QString orden;
        for (const QString& l : ampliada.split(QRegularExpression(QStringLiteral("\r\n|\n|\r"))))
            if (l.contains(QLatin1String("OT:")))
                ParteReferencia(QStringLiteral("OT"), l, orden);
        porDefecto = MDAlmacen->ListaNumerosLoteOF(orden.trimmed().toInt());
    }
    QString propuesta = MDAlmacen->ListaNumerosLote(
        f("CodigoAlmacenSalida")->AsString().trimmed(), f("CodigoArticulo")->AsString().trimmed(), porDefecto,
        f("Cantidad")->AsFloat(), QStringLiteral("Venta"), f("Version")->AsString().trimmed());
    propuesta.replace(u';', u'|');
    const QString elegidas = PuertaPantallas().MantenimientoLista(
        QStringLiteral("Titulo=Selección de Numeros de Lote\r\nNumeroCampos=3\r\nDefinicionCampos=NumeroLote,"
                       "ftString,20;Cantidad,ftFloat,0;FechaCaducidad,ftDateTime,0\r\nModo=Consulta\r\n"),
        propuesta);
    QList<QPair<QString, double>> lotes;
    for (const QString& fila : elegidas.split(QRegularExpression(QStringLiteral("\r\n|\n")), Qt::SkipEmptyParts)) {
        if (fila.trimmed().isEmpty())
            continue;
        long double cantidad = 0;
        if (!fw::LeerNumeroRegional(fila.section(u'|', 1, 1).trimmed(), cantidad))
            cantidad = 0;
        lotes.append({fila.section(u'|', 0, 0).trimmed(), double(cantidad)});
    }
    if (lotes.isEmpty())
        return;
    const auto ponerLote = [&](const QPair<QString, double>& Lote) {
        f("NumeroLote")->SetAsString(Lote.first);
        f("Cantidad")->SetAsFloat(Lote.second);
    };
    if (lotes.size() == 1) {
        ponerLote(lotes.first());
        return;
    }
    // Each batch's line is checked for its quantity (and so priced again)
    // and saved with all the steps of a line's save.
    const auto grabarLote = [&](const QPair<QString, double>& Lote) {
        try {
            ponerLote(Lote);
            CamposModificados << QStringLiteral("Cantidad");
            SeleccionarColumnaCampo(QStringLiteral("Cantidad"));
            if (ValidarLinea(QStringLiteral("Cantidad")) && GrabarDatos(Table2))
                return;
        } catch (const std::exception&) {
            fw::dataset::FalloTolerado("a batch's line could not be saved; it is left out");
        }
        if (EditandoLineas())
            fw::dataset::MejorEsfuerzo("a batch's unsaved line discarded", [this] { Table2->Cancel(); });
    };
    const bool nueva = Table2->State() == TDataSetState::dsInsert;
    // The line's values as they are now, kept apart from the record buffer
    // the user copies and pastes with (and whole: a "|" in a text stays).
    // A copy is a line of its own: its own number, and no movement nor
    // invoice of the line it came from.
    QList<QPair<TField*, QVariant>> copia;
    for (TField* campo : Table2->Fields())
        if (!campo->Calculated()
            && !QStringList{QStringLiteral("Linea"), QStringLiteral("NumeroMovimiento"),
                            QStringLiteral("NumeroMovimientoEntrada"), QStringLiteral("NumeroFactura"),
                            QStringLiteral("NumeroFacturaProvisional")}
                    .contains(campo->FieldName(), Qt::CaseInsensitive))
            copia.append({campo, campo->Value()});
    MotivoGrabacion = QStringLiteral("Lotes");
    struct TFinLotes {
        QString& Motivo;
        ~TFinLotes() { Motivo.clear(); }
    } fin{MotivoGrabacion};
    if (nueva)
        Table2->Cancel();
    else
        grabarLote(lotes.takeFirst());
    for (const auto& lote : lotes) {
        try {
            Table2->Append();
            // The order line it delivers goes with each copy too, though
            // the grid shows it read-only.
            for (const auto& [campo, valor] : copia) {
                const bool soloLectura = campo->ReadOnly;
                campo->ReadOnly = false;
                struct TFinCampo {
                    TField* Campo;
                    bool SoloLectura;
                    ~TFinCampo() { Campo->ReadOnly = SoloLectura; }
                } finCampo{campo, soloLectura};
                campo->SetValue(valor);
            }
            DatosAnteriores2.clear();
        } catch (const std::exception&) {
            // No line can be added (the note is full): the rest neither.
            fw::dataset::FalloTolerado("a batch's line could not be added; the batches left are not added");
            if (EditandoLineas())
                fw::dataset::MejorEsfuerzo("a batch's line discarded", [this] { Table2->Cancel(); });
            break;
        }
        grabarLote(lote);
    }
    Table2->Refresh();
}

// ------------------------------------------------------------ display

QColor TfFACTALBA::ColorTextoLinea(TDataSet& Lineas)
{
    if (Lineas.FieldByName(QStringLiteral("NumeroFactura"))->AsInteger() != 0
        || Lineas.FieldByName(QStringLiteral("NumeroFacturaProvisional"))->AsInteger() != 0)
        return GetBetterColor(fw::ventas::ColorBGR(0x0000FF));
    return QColor();
}

QString TfFACTALBA::TextoCantidadLinea(TDataSet& Lineas, const QString& Campo)
{
    const bool cantidad = Campo.compare(QLatin1String("Cantidad"), Qt::CaseInsensitive) == 0;
    if (!MDAlmacen || (!cantidad && Campo.compare(QLatin1String("Cantidad2"), Qt::CaseInsensitive) != 0))
        return QString();
    const QString articulo = Lineas.FieldByName(QStringLiteral("CodigoArticulo"))->AsString().trimmed();
    if (EsReferenciaOF(articulo)) {
        // An operation's units come from its work order: asked as they are.
        if (cantidad)
            return MDAlmacen->TextoCantidad(articulo, Lineas.FieldByName(QStringLiteral("Cantidad"))->AsFloat(),
                                            QStringLiteral("Venta"));
        if (MDAlmacen->TieneUnidadAlternativa(articulo, QStringLiteral("Venta")))
            return MDAlmacen->TextoCantidad(articulo, Lineas.FieldByName(QStringLiteral("Cantidad2"))->AsFloat(),
                                            QStringLiteral("Medida"));
        return QString();
    }
    const TUnidadesLinea u = UnidadesLinea(Lineas.FieldByName(QStringLiteral("Linea"))->AsInteger(), articulo);
    if (cantidad)
        return TMDAlmacen::TextoNumeroUnidad(Lineas.FieldByName(QStringLiteral("Cantidad"))->AsFloat(),
                                             TMDAlmacen::UnidadTextoCantidad(fUnidadesActivas, u.Medida, u.Venta));
    if (TMDAlmacen::UsaUnidadAlternativa(fUnidadesActivas, u.Venta))
        return TMDAlmacen::TextoNumeroUnidad(Lineas.FieldByName(QStringLiteral("Cantidad2"))->AsFloat(), u.Medida);
    return QString();
}

TfFACTALBA::TUnidadesLinea TfFACTALBA::UnidadesLinea(int Linea, const QString& Articulo)
{
    // What was read stands while nothing is written (by this program, on
    // any connection) and the lines are not read again.
    if (fEscriturasUnidades != fw::db::EscriturasEjecutadas()) {
        OlvidarDatosRejilla();
        fEscriturasUnidades = fw::db::EscriturasEjecutadas();
        fUnidadesActivas = MDAlmacen->UnidadesAlternativasActivas(QStringLiteral("Venta"));
    }
    fw::db::TDbConnection* c = ConexionDocumento();
    const int numero = NumeroAlbaranActual();
    if (!c || Articulo.isEmpty())
        return {};
    if (numero != fNotaUnidades) {
        fUnidadesLineas.clear();
        fRangosUnidades.clear();
        fNotaUnidades = numero;
    }
    // The stored lines around the one asked for, read together (the rows
    // a grid shows at once fall in one read, wherever they stand); a line
    // whose article is another (being typed, or not found by its stored
    // code) by its article.
    const int linea = Linea;
    const bool leida = std::any_of(fRangosUnidades.cbegin(), fRangosUnidades.cend(),
                                   [linea](const QPair<int, int>& R) { return linea >= R.first && linea <= R.second; });
    if (!leida) {
        const int desde = std::max(0, Linea - kLineasAlrededorUnidades), hasta = Linea + kLineasAlrededorUnidades;
        c->ReadRows(QStringLiteral("SELECT L.Linea, L.CodigoArticulo, A.UnidadMedida, A.UnidadAlternativaVenta, A.Codigo "
                                   "FROM LALBARAN L LEFT JOIN ARTICULO A ON A.Codigo = L.CodigoArticulo "
                                   "WHERE L.NumeroAlbaran = ? AND L.Linea >= ? AND L.Linea <= ?"),
                    {numero, desde, hasta}, 5, [&](const QVariant* v) {
                        if (!v[4].isNull())
                            fUnidadesLineas.insert(v[0].toInt(), {v[1].toString().trimmed(), v[2].toString().trimmed(),
                                                                  v[3].toString().trimmed()});
                    });
        fRangosUnidades.append({desde, hasta});
    }
    const TUnidadesLinea guardada = fUnidadesLineas.value(Linea);
    if (guardada.Articulo == Articulo)
        return guardada;
    if (const auto it = fUnidadesArticulo.constFind(Articulo); it != fUnidadesArticulo.cend())
        return *it;
    TUnidadesLinea u{Articulo, {}, {}};
    c->ReadRows(QStringLiteral("SELECT UnidadMedida, UnidadAlternativaVenta FROM ARTICULO WHERE Codigo = ?"), {Articulo}, 2,
                [&](const QVariant* v) {
                    u.Medida = v[0].toString().trimmed();
                    u.Venta = v[1].toString().trimmed();
                });
    fUnidadesArticulo.insert(Articulo, u);
    return u;
}

void TfFACTALBA::OlvidarDatosRejilla()
{
    fUnidadesLineas.clear();
    fRangosUnidades.clear();
    fUnidadesArticulo.clear();
    fEscriturasUnidades = -1;
}

void TfFACTALBA::MostrarStocksLinea()
{
    for (QLabel* p : {EditDisponible, EditPteEnviar, EditPteRecibir})
        p->clear();
    const bool visible = PageControl1 && PageControl1->currentWidget() == TabSheetStocks
                         && !(pbGrid_Zoom && pbGrid_Zoom->isChecked());
    const QString articulo = Table2->Active() && !TModuloDatos::EsTablaVacia(Table2)
                                 ? Table2->FieldByName(QStringLiteral("CodigoArticulo"))->AsString().trimmed()
                                 : QString();
    if (!visible || !MDAlmacen || articulo.isEmpty())
        return;
    const QString disponible = MDAlmacen->TextoDisponible(articulo, QStringLiteral("Venta"));
    EditDisponible->setText(disponible);
    EditDisponible->setStyleSheet(disponible.startsWith(u'-') ? QStringLiteral("color: red") : QString());
    EditPteEnviar->setText(MDAlmacen->TextoPteEnviar(articulo));
    EditPteRecibir->setText(MDAlmacen->TextoPteRecibir(articulo));
}

void TfFACTALBA::CargarVersionesArticulo()
{
    fw::db::TDbConnection* c = ConexionDocumento();
    if (!c || !MDAlmacen || !MDAlmacen->ControlVersion() || !Table2->Active())
        return;
    const QString articulo = TModuloDatos::EsTablaVacia(Table2) && !EditandoLineas()
                                 ? QString()
                                 : Table2->FieldByName(QStringLiteral("CodigoArticulo"))->AsString().trimmed();
    compras::ListaVersionesRejilla(*Rejilla, articulo.isEmpty() ? QStringList() : compras::VersionesArticulo(*c, articulo));
}
