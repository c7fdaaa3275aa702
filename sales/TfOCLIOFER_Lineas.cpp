// The offer window's lines: the grid's components, a new line and its
// number, the checks of a column left and of the whole line, insertion in
// the middle with the routes of the lines that move, deletion, and what a
// saved or deleted line sets off (state, eco-tax lines, freight, net
// weight, agreement, price propagation to orders and delivery notes).
#include "sales/TfOCLIOFER.h"

#include "common/services/TfGENEINIC.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBDataSource.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/db/DbConnection.h"
#include "sales/DocumentosVenta.h"
#include "warehouse/PantallasAlmacen.h"
#include "warehouse/TMDAlmacen.h"

#include <QAbstractItemView>
#include <QAction>
#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QSplitter>
#include <QVBoxLayout>
#include <algorithm>

using fw::dataset::TDataSet;
using fw::dataset::TDataSetState;
using fw::dataset::TField;

namespace tfOcliOferLineas {

const QString kPreguntaEliminarLinea = QStringLiteral("¿ Está seguro de querer eliminar la linea ?");
const QString kNoEliminadaLinea = QStringLiteral("¡No ha sido posible eliminar la línea!");
const QString kNoExisteMargen = QStringLiteral("No existe el Margen");
const QString kPreguntaMargen = QStringLiteral(
    "Al modificar el margen se eliminarán las líneas de márgenes de la ruta auxiliar. ¿Desea continuar?");
// While MotivoGrabacion holds this value, a line is being saved on behalf of the header: the
// line's checks, the work before its post and nearly all the work after it are skipped.
const QString kModificacionCabecera = QStringLiteral("ModificacionCabecera");

// The fields whose change the pricing follows.
const QStringList kCamposPrecio = {QStringLiteral("CodigoArticulo"),
                                   QStringLiteral("Cantidad"),
                                   QStringLiteral("TipoPrecio"),
                                   QStringLiteral("PrecioCosto"),
                                   QStringLiteral("PorcentajeBeneficio"),
                                   QStringLiteral("Precio"),
                                   QStringLiteral("Dto1"),
                                   QStringLiteral("Dto2"),
                                   QStringLiteral("Dto3")};

// Reads a database value as a number without ever failing: null and text that is no number both
// give 0, while "12.5" gives 12.5. Callers therefore cannot tell a null from a stored zero.
double NumeroLinea(const QVariant& v)
{
    bool ok = false;
    const double n = v.isNull() ? 0 : v.toDouble(&ok);
    return ok ? n : 0;
}

// Tells a reference line by the start of its description, case included. ValidarLinea keeps the
// description of such a line when its article is created, and sets its amounts to zero when it is
// denied.
bool EsReferencia(const QString& Descripcion)
{
    return Descripcion.startsWith(QLatin1String("[Ref:"));
}

} // namespace tfOcliOferLineas

using namespace tfOcliOferLineas;
using fw::ui::Columna;

// ------------------------------------------------------------ components

void TfOCLIOFER::CrearLineas()
{
    // Builds the lines' part of the window from the data outwards: table, calculated fields,
    // auxiliary tables, grid, routes panel, menu and events. The order matters, since each step
    // uses objects that an earlier one created.
    CrearTablaLineas(QStringLiteral("LOFERTA"), QStringLiteral("NumeroOferta"));
    // The four calculated fields are added before SetColumns below, because the grid has a column
    // for each of them and finds it by its name.
    Table2->CreateField(QStringLiteral("DescripcionMargen"), fw::dataset::TFieldKind::Calculated,
                        fw::db::TColumnKind::Text, 40);
    Table2->CreateField(QStringLiteral("TieneRutaAuxiliar"), fw::dataset::TFieldKind::Calculated,
                        fw::db::TColumnKind::Text, 2);
    Table2->CreateField(QStringLiteral("DocumentacionElectronica"), fw::dataset::TFieldKind::Calculated,
                        fw::db::TColumnKind::Text, 2);
    Table2->CreateField(QStringLiteral("LUCodigoMotivoDenegacion"), fw::dataset::TFieldKind::Calculated,
                        fw::db::TColumnKind::Text, 40);
    // The tables the lines' work writes by statement open with the window,
    // so that a company that lacks them gets them.
    AbrirTablasAuxiliares({"RUTAAUX", "OPERAUX", "COMPOAUX", "OPALTAUX", "MARGNAUX", "ECOARTIC", "TARIFA", "PROVARTI",
                           "CLIEARTI", "MARGEN", "MOTDENOF", "LPEDIDO", "PEDIDO", "LALBARAN", "ALBARAN", "PARAFACT"});

    QWidget* panel = CrearRejillaLineas();
    fw::ui::TColumn ampliada = Columna("DescripcionAmpliada", QStringLiteral("..."), 30);
    ampliada.ButtonStyle = fw::ui::TColumnButtonStyle::cbsEllipsis;
    fw::ui::TColumn tipo = Columna("TipoPrecio", QStringLiteral("Tipo Precio"), 80);
    // These texts are the values stored in the line, and the code compares them literally:
    // ValidarLinea lets a line keep its margin only when the type is "Costo". Changing a text here
    // means changing those comparisons too.
    tipo.PickList = {QStringLiteral("Tarifa"), QStringLiteral("Proveedor"), QStringLiteral("Ult.Compra"),
                     QStringLiteral("Medio"),  QStringLiteral("Costo"),     QStringLiteral("Standard")};
    fw::ui::TColumn estado = Columna("Estado", QStringLiteral("Estado"), 80);
    // "Ofertada" is what Table2NewRecord gives a new line, and "Denegada" is what opens the reason
    // of denial, so both texts must stay equal to the ones compared in the code.
    estado.PickList = {QStringLiteral("Solicitada"), QStringLiteral("Ofertada"), QStringLiteral("Aceptada"),
                       QStringLiteral("Denegada"), QStringLiteral("Sustituida")};
    Rejilla->SetColumns({Columna("DocumentacionElectronica", QString(), 16, true),
                         Columna("CodigoArticulo", QStringLiteral("Artículo"), 120),
                         Columna("Version", QStringLiteral("Versión"), 60),
                         Columna("Descripcion", QStringLiteral("Descripción"), 220),
                         ampliada,
                         Columna("Cantidad", QStringLiteral("Cantidad"), 70),
                         Columna("FechaEntrega", QStringLiteral("F. Entrega"), 80),
                         tipo,
                         Columna("CodigoMargen", QStringLiteral("Margen"), 70),
                         Columna("DescripcionMargen", QStringLiteral("Descripción Margen"), 120, true),
                         Columna("CodigoProveedor", QStringLiteral("Proveedor"), 70),
                         Columna("TieneRutaAuxiliar", QStringLiteral("RA"), 30, true),
                         Columna("PrecioCosto", QStringLiteral("Precio Costo"), 80),
                         Columna("PorcentajeBeneficio", QStringLiteral("% Beneficio"), 70),
                         Columna("Precio", QStringLiteral("Precio"), 80),
                         Columna("Dto1", QStringLiteral("%Dto1"), 50),
                         Columna("Dto2", QStringLiteral("%Dto2"), 50),
                         Columna("Dto3", QStringLiteral("%Dto3"), 50),
                         Columna("Importe", QStringLiteral("Importe"), 90),
                         estado,
                         Columna("LUCodigoMotivoDenegacion", QStringLiteral("Motivo Denegación"), 120, true),
                         Columna("PorcentajeIVA", QStringLiteral("%IVA"), 50),
                         Columna("PorcentajeRgo", QStringLiteral("%Rgo"), 50)});
    // The routes of the current line below the lines, half and half.
    SplitterRutas = new QSplitter(Qt::Vertical, AreaCliente());
    SplitterRutas->setObjectName(QStringLiteral("SplitterRutas"));
    SplitterRutas->addWidget(panel);
    // PanelRutas is set by this call, so it has to come before the panel is added to the splitter.
    CrearPanelRutas();
    SplitterRutas->addWidget(PanelRutas);
    // The factors go by position, 0 for the lines and 1 for the routes, so both widgets must
    // already be in the splitter. When its height changes, the lines take about two parts for each
    // one the routes take.
    SplitterRutas->setStretchFactor(0, 2);
    SplitterRutas->setStretchFactor(1, 1);
    DisposicionCliente()->addWidget(SplitterRutas, 1);
    // The same colour rule serves cells and rows: a cell passes the name of its field, while the
    // row style below passes an empty name to ask for the line as a whole.
    Rejilla->OnColorCelda = [this](TDataSet& Lineas, const TField& Campo) {
        return ColorTextoLinea(Lineas, Campo.FieldName());
    };
    Rejilla->OnEstiloFila = [this](TDataSet& Lineas) {
        fw::ui::TDBGrid::TEstiloFila estilo;
        estilo.Texto = ColorTextoLinea(Lineas, QString());
        estilo.Fondo = ColorFondoLinea(Lineas);
        return estilo;
    };
    ImportesRejillaEnMoneda();
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    SeleccionMultiple1 = PopupMenu1->addAction(QStringLiteral("Activar/Desactivar la Selección Múltiple de Líneas"));
    SeleccionMultiple1->setObjectName(QStringLiteral("SeleccionMultiple1"));
    SeleccionMultiple1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    connect(SeleccionMultiple1, &QAction::triggered, this, [this] { SeleccionMultiple1Click(SeleccionMultiple1); });
    RestaurarConfiguracionRejilla1 = PopupMenu1->addAction(QStringLiteral("Restaurar Configuración Rejilla"));
    RestaurarConfiguracionRejilla1->setObjectName(QStringLiteral("RestaurarConfiguracionRejilla1"));
    connect(RestaurarConfiguracionRejilla1, &QAction::triggered, this,
            [this] { RestaurarConfiguracionRejilla1Click(RestaurarConfiguracionRejilla1); });
    ActualizarPrecioCosto1 = PopupMenu1->addAction(QStringLiteral("Actualizar el Precio Costo de la Línea"));
    ActualizarPrecioCosto1->setObjectName(QStringLiteral("ActualizarPrecioCosto1"));
    connect(ActualizarPrecioCosto1, &QAction::triggered, this,
            [this] { ActualizarPrecioCosto1Click(ActualizarPrecioCosto1); });
    Rejilla->SetPopupMenu(PopupMenu1);
    Rejilla->OnEnter = [this](fw::ui::TDBGrid&) { DBGrid1Enter(Rejilla); };
    // Leaving for the cancel button is no leaving (DBGrid1Exit).
    Rejilla->OnExit = [this](fw::ui::TDBGrid&) { DBGrid1Exit(Rejilla); };
    // Every change of a priced field is noted for the pricing, and an
    // amount typed is kept as typed.
    connect(DataSource2, &fw::dataset::TDataSource::DataChange, this, [this](TField* Campo) {
        // A change without a field is taken as a change of the whole record, so the versions and
        // the routes are read again just as when the article itself changes.
        if (!Campo || Campo->FieldName().compare(QLatin1String("CodigoArticulo"), Qt::CaseInsensitive) == 0)
            Proteger([this] {
                CargarVersionesArticulo();
                SeguirLineaRutas();
            });
        // Changes are noted only while the line is being edited, so moving through the lines does
        // not look like a change of price. AnotarCambioLinea receives the list of priced fields to
        // tell which ones matter.
        if (Campo && EditandoLineas())
            AnotarCambioLinea(*Campo, kCamposPrecio);
    });
}

// ------------------------------------------------------------ a new line

void TfOCLIOFER::Table2BeforeInsert(QObject*)
{
    // The position is taken now because the insert is about to leave the current line, and
    // Table2NewRecord needs it to copy that line when duplication is on.
    if (ModuloDatos)
        PosicionRegistroDuplicacion = ModuloDatos->PosicionActual(Table2);
    // InsertarLineaEnMedio has already put the freed number in ContadorLineas. Counting again here
    // would replace it with another one.
    if (InsertarEnMedio)
        return; // the number is the one the insertion opened
    // The number is asked for within 1 to 8999. A result of 9000 means that range is used up, and
    // the insert is then stopped before the record exists.
    ContadorLineas = ModuloDatos ? ModuloDatos->ContadorLinea(Table2, 1, 1, 8999) : 1;
    if (ContadorLineas > 8999) {
        // Numbers from 9000 up are the eco-tax lines'.
        MensajeAviso(textosOfertaCliente::kSinMasLineas);
        fw::dataset::Abort();
    }
}

void TfOCLIOFER::Table2NewRecord(QObject*)
{
    // The copy comes first, so that the offer, line number, price type and state written below
    // replace the copied ones. In the opposite order the new line would carry the number of the
    // line it was copied from.
    if (Agregar->text() == TituloAgregarConDuplicacion() && ModuloDatos)
        ModuloDatos->AgregarConDuplicacion(Table2, PosicionRegistroDuplicacion);
    Table2->FieldByName(QStringLiteral("NumeroOferta"))->SetAsInteger(NumeroOfertaActual());
    Table2->FieldByName(QStringLiteral("Linea"))->SetAsInteger(ContadorLineas);
    // The mark serves one insertion. Left on, it would make the next ordinary line skip the count
    // in Table2BeforeInsert and take this same number.
    InsertarEnMedio = false;
    // The price type comes from the parameters, and "Tarifa" stands in when the offers' data
    // module is not there.
    Table2->FieldByName(QStringLiteral("TipoPrecio"))
        ->SetAsString(MDOfertas ? MDOfertas->ParametrosTipoPrecio() : QStringLiteral("Tarifa"));
    Table2->FieldByName(QStringLiteral("Estado"))->SetAsString(QStringLiteral("Ofertada"));
    // Customer and dates come from the header. A field that is empty there is not copied, so the
    // line keeps what it had, for instance from the duplicated line.
    for (const char* campo : {"CodigoCliente", "FechaOferta", "FechaSolicitud"}) {
        const TField* f = Table1->FieldByName(QLatin1String(campo));
        if (!f->IsNull())
            Table2->FieldByName(QLatin1String(campo))->SetValue(f->Value());
    }
    // Forgotten at the end, since the assignments above may themselves have been noted as changes.
    // The pricing has to start from what the user types.
    CamposModificados.clear();
    OlvidarImporteLineaTecleado();
    MostrarStocksLinea();
}

// Takes a picture of the line before the user touches it. Table2BeforePost compares against it to
// learn whether margin, article or price have changed.
void TfOCLIOFER::Table2BeforeEdit(QObject*)
{
    OlvidarImporteLineaTecleado();
    if (ModuloDatos)
        DatosAnteriores2 = ModuloDatos->GuardaValoresAnterioresRegistro(Table2);
}

// Drops everything that was waiting for a save that will not come: noted changes, typed amount,
// orders to propagate to and the mark of a middle insertion. Anything left would be applied to the
// next line edited.
void TfOCLIOFER::Table2AfterCancel(QObject*)
{
    CamposModificados.clear();
    OlvidarImporteLineaTecleado();
    ListaPropagacion.clear();
    InsertarEnMedio = false;
    RefrescarCabecera();
}

// Sets the lock again on each move, because it belongs to the field and not to the record: it
// would otherwise stay as the previous line left it. ValidarLinea repeats it when the state
// changes without leaving the line.
void TfOCLIOFER::Table2AfterScroll(QObject*)
{
    // The reason of denial is only for denied lines.
    if (Table2->Active())
        Table2->FieldByName(QStringLiteral("CodigoMotivoDenegacion"))->ReadOnly =
            Table2->FieldByName(QStringLiteral("Estado"))->AsString().trimmed() != QLatin1String("Denegada");
    MostrarStocksLinea();
}

// Fills the pick list of the Version column from the current article. It runs on each change of
// record or article, so it gives up early when versions are not controlled or there is no line to
// look at.
void TfOCLIOFER::CargarVersionesArticulo()
{
    // An article without other versions leaves the list as it was.
    fw::db::TDbConnection* c = MDOfertas ? MDOfertas->Conexion() : nullptr;
    if (!c || !MDAlmacen || !MDAlmacen->ControlVersion() || !Table2->Active() || TModuloDatos::EsTablaVacia(Table2))
        return;
    QStringList versiones;
    c->ReadRows(QStringLiteral("SELECT OtrasVersiones FROM ARTICULO WHERE Codigo = ?"),
                {Table2->FieldByName(QStringLiteral("CodigoArticulo"))->AsString().trimmed()}, 1,
                [&](const QVariant* v) {
                    // The field holds one version per text line. Blank lines are dropped and the
                    // rest trimmed, so "A", an empty line and " B " give A and B.
                    for (const QString& l : v[0].toString().split(u'\n'))
                        if (!l.trimmed().isEmpty())
                            versiones << l.trimmed();
                });
    if (versiones.isEmpty())
        return;
    // The columns are changed in a list of their own and handed back to the grid at the end, once
    // the new versions are in place.
    QList<fw::ui::TColumn> columnas = Rejilla->Columns();
    for (fw::ui::TColumn& col : columnas)
        if (col.FieldName == QLatin1String("Version")) {
            // With the same versions there is nothing to set, which spares the grid a rebuild of
            // its columns on each move between lines of like articles.
            if (col.PickList == versiones)
                return;
            col.PickList = versiones;
        }
    Rejilla->SetColumns(columnas);
}

// ------------------------------------------------------------ checks

bool TfOCLIOFER::ValidarColumnaLinea(const TField* Campo)
{
    // A column without a field checks nothing of the line.
    return ValidarLinea(Campo ? Campo->FieldName() : QStringLiteral("?"));
}

// Checks one column when given its name, or the whole line when the name is empty, as
// Table2BeforePost does. It also corrects the line as it goes: article code, version, VAT, margin
// and prices may change. False means that the value is not accepted, so the column or the save
// must not go on.
bool TfOCLIOFER::ValidarLinea(const QString& Campo)
{
    // Lines not being edited, saves made for the header, imports and the way to the cancel button
    // pass unchecked. Without the last one, a wrong value would keep the user from cancelling.
    if (!EditandoLineas() || MotivoGrabacion == kModificacionCabecera || EsImportacion || ActiveControl() == pbCancelar)
        return true;
    const bool guardar = Campo.isEmpty();
    // Says whether a check applies now. For the quantity it is true when saving or when leaving
    // "Cantidad", and false when leaving "Precio". The "?" of a column without a field matches no
    // name.
    const auto deja = [&](const char* Nombre) {
        return guardar || Campo.compare(QLatin1String(Nombre), Qt::CaseInsensitive) == 0;
    };
    const auto valor = [this](const char* Nombre) { return Table2->FieldByName(QLatin1String(Nombre)); };
    fw::db::TDbConnection* c = MDOfertas ? MDOfertas->Conexion() : nullptr;
    const int cliente = Table1->FieldByName(QStringLiteral("CodigoCliente"))->AsInteger();
    // The header's link is copied on each check, whichever column is left, so the line is saved
    // with the same values as its offer.
    valor("FKeyNombreTabla")->SetAsString(Table1->FieldByName(QStringLiteral("FKeyNombreTabla"))->AsString());
    valor("FKeyClaveRegistro")->SetAsString(Table1->FieldByName(QStringLiteral("FKeyClaveRegistro"))->AsString());

    const QString codigo = valor("CodigoArticulo")->AsString().trimmed();
    // An article code ends in one of three ways: it is found, perhaps under another code; it is
    // created on the spot; or it is refused and the check fails. A blank code is not checked here.
    if (deja("CodigoArticulo") && !codigo.isEmpty() && MDAlmacen) {
        QString articulo;
        if (MDAlmacen->ExisteCodigoClienteArticulo(cliente, codigo, articulo)) {
            // The lookup takes the customer into account and may return a code other than the
            // typed one. The line then keeps the returned code, and the reads below use it too.
            if (articulo != codigo)
                valor("CodigoArticulo")->SetAsString(articulo);
            const bool cambiado = CamposModificados.contains(QStringLiteral("CodigoArticulo"), Qt::CaseInsensitive);
            // Stays empty when there is no connection or no row for the article, which is why both
            // uses below ask for isEmpty before taking an element.
            QVariantList a;
            if (c)
                c->ReadRows(QStringLiteral("SELECT Version, TextoAviso FROM ARTICULO WHERE Codigo = ?"), {articulo}, 2,
                            [&](const QVariant* v) {
                                a = {v[0], v[1]};
                            });
            // The article's own version is put in only on leaving the column after a change. Doing
            // it on saving as well would overwrite a version the user had chosen from the list.
            if (!guardar && cambiado && MDAlmacen->ControlVersion() && !a.isEmpty())
                valor("Version")->SetAsString(a.at(0).toString().trimmed());
            if (ModuloDatos && !a.isEmpty() && !a.at(1).toString().trimmed().isEmpty())
                ModuloDatos->MostrarAviso(textosOfertaCliente::kAvisoOferta, a.at(1).toString());
        } else if (MDAlmacen->AltaArticulo(codigo)) {
            // A reference line keeps the description it came with. Any other line takes the one
            // the article has just been given.
            if (!EsReferencia(valor("Descripcion")->AsString()) && c) {
                QString descripcion;
                c->ReadRows(QStringLiteral("SELECT Descripcion FROM ARTICULO WHERE Codigo = ?"), {codigo}, 1,
                            [&](const QVariant* v) { descripcion = v[0].toString(); });
                valor("Descripcion")->SetAsString(descripcion);
            }
            valor("PorcentajeIVA")->SetAsFloat(MDAlmacen->PorcentajeIVAVenta(cliente, codigo, QString()));
        } else {
            return false;
        }
        MostrarStocksLinea();
    }
    if (deja("Cantidad") && !ComprobarCantidadLinea())
        return false;
    // Only a warning: the line goes on with the quantity typed. With a minimum of 10, a quantity
    // of 4 warns and 10 does not. A minimum that is null or zero means there is none.
    if (deja("Cantidad") && valor("Cantidad")->AsFloat() != 0 && c) {
        double minima = 0;
        c->ReadRows(QStringLiteral("SELECT CantidadMinimaEnvio FROM ARTICULO WHERE Codigo = ?"),
                    {valor("CodigoArticulo")->AsString().trimmed()}, 1,
                    [&](const QVariant* v) { minima = NumeroLinea(v[0]); });
        if (minima != 0 && valor("Cantidad")->AsFloat() < minima)
            MensajeAviso(QStringLiteral("La Cantidad introducida es inferior a la Cantidad Mínima de Envio del "
                                        "Artículo ")
                         + valor("CodigoArticulo")->AsString().trimmed());
    }
    // A margin belongs only to the price type "Costo". This runs whichever column is checked, and
    // before the margin is read below, so that a code about to disappear is not looked up. The
    // test for an empty code avoids writing to the field without need.
    if (valor("TipoPrecio")->AsString().trimmed() != QLatin1String("Costo")
        && !valor("CodigoMargen")->AsString().isEmpty())
        valor("CodigoMargen")->Clear();
    const QString margen = valor("CodigoMargen")->AsString().trimmed();
    // A blank code and "0" both mean that the line has no margin, so neither has to exist in
    // MARGEN.
    if (deja("CodigoMargen") && !margen.isEmpty() && margen != QLatin1String("0") && c) {
        bool existe = false;
        c->ReadRows(QStringLiteral("SELECT CodigoMargen FROM MARGEN WHERE CodigoMargen = ?"), {margen}, 1,
                    [&](const QVariant*) { existe = true; });
        if (!existe) {
            MensajeAviso(kNoExisteMargen);
            return false;
        }
    }
    // The state may have just changed without a move to another line, so the lock set by
    // Table2AfterScroll is renewed here and the reason can be filled in at once.
    if (deja("Estado"))
        valor("CodigoMotivoDenegacion")->ReadOnly = valor("Estado")->AsString().trimmed() != QLatin1String("Denegada");
    // A denied reference line counts for nothing in the offer. The zeros are written before
    // CalculoLineaOferta at the end, so that the calculation starts from them.
    if (deja("Estado") && valor("Estado")->AsString().trimmed() == QLatin1String("Denegada")
        && EsReferencia(valor("Descripcion")->AsString())) {
        valor("PrecioCosto")->SetAsFloat(0);
        valor("Precio")->SetAsFloat(0);
        valor("Cantidad")->SetAsFloat(0);
    }
    // Stays at -1 both when the whole line is checked and when the field has no column in the
    // grid. The condition below tells them apart: saving passes -1 on, while a field without a
    // column skips the check of the lists.
    int columna = -1;
    if (!guardar)
        for (int i = 0; i < Rejilla->model()->columnCount(); ++i)
            if (const TField* f = Rejilla->CampoDeColumna(i);
                f && f->FieldName().compare(Campo, Qt::CaseInsensitive) == 0)
                columna = i;
    if ((guardar || columna >= 0) && !ValidarColumnasConLista(Rejilla, columna))
        return false;
    // The currency concerns the document as a whole, so it is checked on saving and not on leaving
    // each column.
    if (guardar && !ComprobarMonedaDocumento(textosOfertaCliente::kALaOferta, true))
        return false;
    // Pricing goes last because the steps above may have changed the article, the margin, the
    // quantity or the price it works with.
    CalculoLineaOferta(Campo);
    return true;
}

// ------------------------------------------------------------ saving a line

void TfOCLIOFER::Table2BeforePost(QObject*)
{
    // A save made for the header does not come from an edit of the line, so there is nothing to
    // check or to follow up.
    if (MotivoGrabacion == kModificacionCabecera)
        return;
    const bool nueva = Table2->State() == TDataSetState::dsInsert;
    // The number is written again from the counter, so a new line is saved with the one reserved
    // for it whatever the field holds by now.
    if (nueva)
        Table2->FieldByName(QStringLiteral("Linea"))->SetAsInteger(ContadorLineas);
    if (!ValidarLinea(QString()))
        fw::dataset::Abort();
    // Emptied before it is filled, so that orders gathered for an earlier save that did not get
    // through are not offered again.
    ListaPropagacion.clear();
    // The rest compares with DatosAnteriores2, which is taken when an edit begins and not on an
    // insert. For a new line it could hold the values of some other line.
    if (nueva || !ModuloDatos)
        return;
    fw::db::TDbConnection* c = MDOfertas ? MDOfertas->Conexion() : nullptr;
    if (!c)
        return;
    const int oferta = NumeroOfertaActual();
    const int linea = Table2->FieldByName(QStringLiteral("Linea"))->AsInteger();
    const QString documento = QString::number(oferta) + u'/' + QString::number(linea);
    if (ModuloDatos->HaCambiadoValorCampo(Table2, QStringLiteral("CodigoMargen"), DatosAnteriores2)) {
        bool hay = false;
        c->ReadRows(QStringLiteral("SELECT NumeroDocumento FROM MARGNAUX WHERE NumeroDocumento = ? LIMIT 1"),
                    {documento}, 1, [&](const QVariant*) { hay = true; });
        if (hay) {
            QString respuesta;
            MensajeConfirmacion(kPreguntaMargen, QStringLiteral("NO"), respuesta);
            // Any answer but "SI" stops the save, because the margin lines of the route would no
            // longer agree with the new margin. Without such lines the question is not asked.
            if (respuesta != QLatin1String("SI"))
                fw::dataset::Abort();
            c->Exec(QStringLiteral("DELETE FROM MARGNAUX WHERE NumeroDocumento = ?"), {documento});
        }
    }
    if (ModuloDatos->HaCambiadoValorCampo(Table2, QStringLiteral("CodigoArticulo"), DatosAnteriores2)) {
        // The line's route follows its new article.
        const QString articulo = Table2->FieldByName(QStringLiteral("CodigoArticulo"))->AsString();
        // MARGNAUX is not in this list: its rows are found by document alone here, while these
        // four tables carry the article code as well.
        for (const char* tabla : {"RUTAAUX", "OPERAUX", "COMPOAUX", "OPALTAUX"})
            c->Exec(QStringLiteral("UPDATE ") + QLatin1String(tabla)
                        + QStringLiteral(" SET CodigoArticulo = ? WHERE NumeroDocumento = ?"),
                    {articulo, documento});
        fDocumentoRutas.clear(); // the panel reads the route again
    }
    // The order lines made from this offer line are gathered while the old price can still be
    // compared. They are only noted here: Table2AfterPost calls PropagarPrecio, which asks and
    // writes once the line is saved.
    if (ModuloDatos->HaCambiadoValorCampo(Table2, QStringLiteral("Precio"), DatosAnteriores2))
        c->ReadRows(QStringLiteral("SELECT lp.NumeroRegistro, lp.Linea, lp.Cantidad, lp.Dto1, lp.Dto2, lp.Dto3, "
                                   "p.CodigoMoneda FROM LPEDIDO lp JOIN PEDIDO p ON lp.NumeroRegistro = "
                                   "p.NumeroRegistro WHERE lp.NumeroOferta = ? AND lp.LineaOferta = ? "
                                   "ORDER BY lp.NumeroRegistro, lp.Linea"),
                    {oferta, linea}, 7, [&](const QVariant* v) {
                        TLineaPropagacion l;
                        l.NumeroRegistro = static_cast<int>(NumeroLinea(v[0]));
                        l.Linea = static_cast<int>(NumeroLinea(v[1]));
                        l.Cantidad = NumeroLinea(v[2]);
                        // The three discounts are columns 3 to 5 of the query and the currency is
                        // column 6, so the SELECT and these indexes must change together.
                        for (int i = 0; i < 3; ++i)
                            l.Dto[i] = NumeroLinea(v[3 + i]);
                        l.CodigoMoneda = static_cast<int>(NumeroLinea(v[6]));
                        ListaPropagacion << l;
                    });
}

// Follows a saved line with the work that depends on it: state of the offer, eco-tax lines,
// freight, weight, agreement and orders. The header is refreshed after the state is assigned, and
// the cursor is put back on the line at the end.
void TfOCLIOFER::Table2AfterPost(QObject*)
{
    OlvidarDatosRejilla();
    // Eco-tax lines stop here. Going on would calculate the eco-tax lines again because one of
    // them had been saved.
    if (Table2->FieldByName(QStringLiteral("Linea"))->AsInteger() >= 9000) {
        RefrescarCabecera();
        return;
    }
    CamposModificados.clear();
    OlvidarImporteLineaTecleado();
    if (MotivoGrabacion == kModificacionCabecera)
        return;
    if (TfGENEINIC* s = Servicios())
        s->DataSetAfterPostStandard(*Table2);
    // The key is taken before the calculations, which may leave the table on another line, so that
    // IrALinea can return to the one the user saved.
    const QVariantList clave{NumeroOfertaActual(), Table2->FieldByName(QStringLiteral("Linea"))->Value()};
    if (MDOfertas)
        MDOfertas->AsignaEstadoOferta(NumeroOfertaActual());
    RefrescarCabecera();
    if (MDOfertas && MDOfertas->Conexion()) {
        // Only the first row of PARAFACT decides, and without a row the tax is taken as not
        // applied.
        bool eco = false;
        MDOfertas->Conexion()->ReadRows(
            QStringLiteral("SELECT TieneImpuestoEcologico FROM PARAFACT ORDER BY IdRegistro LIMIT 1"), {}, 1,
            [&](const QVariant* v) { eco = v[0].toString().trimmed() == QLatin1String("SI"); });
        if (eco)
            CalculaLineasImpuestoEcologico();
    }
    CalculoPortes();
    CalculoPesoNeto();
    if (MDOfertas && MDOfertas->ParametrosAgregarPrecioAEspec() == QLatin1String("SI"))
        GenerarEspecificacion();
    PropagarPrecio();
    IrALinea(clave);
}

void TfOCLIOFER::GenerarEspecificacion()
{
    fw::ventas::GenerarEspecificacionLinea(MDOfertas ? MDOfertas->Conexion() : nullptr,
                                           Table1->FieldByName(QStringLiteral("CodigoCliente"))->AsInteger(), *Table2);
}

// Carries the new price of an offer line to its order lines and from them to their delivery notes,
// all in one transaction. It works on what Table2BeforePost gathered, so it does nothing when the
// price has not changed or no order comes from the line.
void TfOCLIOFER::PropagarPrecio()
{
    if (ListaPropagacion.isEmpty())
        return;
    // The list is copied and emptied before asking, so a refusal or a failure does not bring the
    // same orders back on the next save.
    const QList<TLineaPropagacion> lineas = ListaPropagacion;
    ListaPropagacion.clear();
    QString respuesta;
    MensajeConfirmacion(textosOfertaCliente::kPreguntaPropagar, QStringLiteral("NO"), respuesta);
    fw::db::TDbConnection* c = MDOfertas ? MDOfertas->Conexion() : nullptr;
    if (respuesta != QLatin1String("SI") || !c || !MDAlmacen)
        return;
    const double precio = Table2->FieldByName(QStringLiteral("Precio"))->AsFloat();
    QStringList facturados;
    // From here on ok carries the first failure: both loops stop at it, and the end of the method
    // then undoes the transaction instead of committing.
    bool ok = c->BeginTransaction();
    for (const TLineaPropagacion& l : lineas) {
        if (!ok)
            break;
        // The price is the same for all, but each order line keeps its own quantity, discounts and
        // currency, so its amount is calculated again rather than copied from the offer.
        const double importe =
            MDAlmacen->CalculaImporteLinea(l.Cantidad, precio, l.Dto[0], l.Dto[1], l.Dto[2], l.CodigoMoneda);
        ok =
            c->Exec(QStringLiteral("UPDATE LPEDIDO SET Precio = ?, Importe = ? WHERE NumeroRegistro = ? AND Linea = ?"),
                    {precio, importe, l.NumeroRegistro, l.Linea})
                .Ok();
        struct TAlbaran {
            int Numero, Linea;
            double Cantidad, Dto[3];
            int Moneda, Factura;
        };
        // The delivery note lines are read into a list first, so that the updates of LALBARAN run
        // once the reading of that same table is over.
        QList<TAlbaran> albaranes;
        ok = ok
             && c->ReadRows(QStringLiteral("SELECT la.NumeroAlbaran, la.Linea, la.Cantidad, la.Dto1, la.Dto2, la.Dto3, "
                                           "a.CodigoMoneda, la.NumeroFactura FROM LALBARAN la JOIN ALBARAN a ON "
                                           "la.NumeroAlbaran = a.NumeroAlbaran WHERE la.NumeroRegistro = ? AND "
                                           "la.LineaRegistro = ? ORDER BY la.NumeroAlbaran, la.Linea"),
                            {l.NumeroRegistro, l.Linea}, 8, [&](const QVariant* v) {
                                albaranes << TAlbaran{static_cast<int>(NumeroLinea(v[0])),
                                                      static_cast<int>(NumeroLinea(v[1])),
                                                      NumeroLinea(v[2]),
                                                      {NumeroLinea(v[3]), NumeroLinea(v[4]), NumeroLinea(v[5])},
                                                      static_cast<int>(NumeroLinea(v[6])),
                                                      static_cast<int>(NumeroLinea(v[7]))};
                            });
        for (const TAlbaran& a : albaranes) {
            if (!ok)
                break;
            // A delivery note line with an invoice number keeps its price. A null number reads as
            // 0 and counts as not invoiced.
            if (a.Factura >= 1) {
                const QString aviso = QStringLiteral("El Albarán ") + QString::number(a.Numero)
                                      + QStringLiteral(" está facturado. Su precio no será modificado.");
                // The notice names the delivery note and not its line, so a note with two invoiced
                // lines is announced once.
                if (!facturados.contains(aviso))
                    facturados << aviso;
                continue;
            }
            const double importeAlbaran =
                MDAlmacen->CalculaImporteLinea(a.Cantidad, precio, a.Dto[0], a.Dto[1], a.Dto[2], a.Moneda);
            ok = c->Exec(QStringLiteral("UPDATE LALBARAN SET Precio = ?, Importe = ? WHERE NumeroAlbaran = ? AND "
                                        "Linea = ?"),
                         {precio, importeAlbaran, a.Numero, a.Linea})
                     .Ok();
        }
    }
    if (ok && c->Commit()) {
        // The notices wait for the commit: they are shown only when the other prices have really
        // changed, and no message keeps the transaction open.
        for (const QString& aviso : facturados)
            MensajeAviso(aviso);
        return;
    }
    // Reached when any step or the commit fails. Orders and delivery notes go back to their old
    // prices together, while the offer line, already saved, keeps the new one.
    c->Rollback();
    MensajeAviso(textosOfertaCliente::kTransaccionNoCompletada);
}

// ------------------------------------------------------------ insertion and deletion

void TfOCLIOFER::DBGrid1KeyDown(QObject*, int& Key, Qt::KeyboardModifiers Shift)
{
    // The keypad mark is taken off, so that Insert and Delete on the numeric keypad work like the
    // separate keys. Other modifiers still count: Delete without Ctrl does nothing here.
    const Qt::KeyboardModifiers mods = Shift & ~Qt::KeypadModifier;
    if (Key == Qt::Key_Insert && mods == Qt::NoModifier) {
        // Setting the key to zero marks it as handled, so the grid does not add its own response
        // to the insertion.
        Key = 0;
        Proteger([this] { InsertarLineaEnMedio(); });
    } else if (Key == Qt::Key_Delete && mods == Qt::ControlModifier) {
        Key = 0;
        Proteger([this] { EliminarLinea(); });
    }
}

bool TfOCLIOFER::InsertarLineaEnMedio()
{
    // Any edit under way is dropped first, so the renumbering works on saved lines.
    // Table2AfterCancel also clears the marks of that edit.
    Table2->Cancel();
    const int oferta = NumeroOfertaActual();
    fw::db::TDbConnection* c = MDOfertas ? MDOfertas->Conexion() : nullptr;
    if (oferta != 0 && Table2->Active() && TModuloDatos::EsTablaVacia(Table2)) {
        // No line to insert before: Insert starts the offer's first line,
        // as it starts a row in any empty grid.
        int tecla = Qt::Key_Insert;
        TeclaNuevaLinea(tecla, Qt::NoModifier, true);
        return EditandoLineas();
    }
    if (oferta == 0 || !c || !ModuloDatos || TModuloDatos::EsTablaVacia(Table2))
        return false;
    const int linea = Table2->FieldByName(QStringLiteral("Linea"))->AsInteger();
    // Eco-tax lines have a range of their own from 9000 up, so no ordinary line is inserted before
    // one of them.
    if (linea >= 9000)
        return false;
    bool pedida = false;
    c->ReadRows(QStringLiteral("SELECT NumeroRegistro FROM LPEDIDO WHERE NumeroOferta = ? AND LineaOferta >= ? "
                               "LIMIT 1"),
                {oferta, linea}, 1, [&](const QVariant*) { pedida = true; });
    if (pedida) {
        MensajeAviso(textosOfertaCliente::kInsercionConPedidos);
        return false;
    }
    // The lines and their routes move together, or nothing moves.
    if (!c->BeginTransaction()) {
        MensajeAviso(textosOfertaCliente::kTransaccionNoCompletada);
        return false;
    }
    bool ok = ModuloDatos->InsertaLineaTablaOK(Table2, Table2->GetBookmark());
    ok = ok && DesplazarDocumentosAuxiliares(oferta, linea);
    if (ok)
        ok = c->Commit();
    if (!ok) {
        // The table is read again after the rollback, so that the grid does not go on showing
        // numbers that were undone.
        c->Rollback();
        Table2->Refresh();
        return false;
    }
    OlvidarDatosRejilla();
    // The number the routes panel remembers may now belong to another line, so it is forgotten and
    // the route is read again.
    fDocumentoRutas.clear();
    Table2->Refresh();
    // Number and mark are set before Append because the append itself uses them:
    // Table2BeforeInsert sees the mark and does not count, and Table2NewRecord writes the number
    // and clears the mark.
    ContadorLineas = linea;
    InsertarEnMedio = true;
    Table2->Append();
    return true;
}

// Moves the routes and margins of the lines from Linea on up by one, to match the renumbered
// lines. It opens no transaction of its own: the caller must have one, and has to roll back when
// this returns false.
bool TfOCLIOFER::DesplazarDocumentosAuxiliares(int NumeroOferta, int Linea)
{
    fw::db::TDbConnection* c = MDOfertas ? MDOfertas->Conexion() : nullptr;
    if (!c)
        return false;
    // The bar is part of the prefix, so that offer 125 does not pick up the documents of offer
    // 1250.
    const QString prefijo = QString::number(NumeroOferta) + u'/';
    for (const char* tabla : {"RUTAAUX", "COMPOAUX", "OPERAUX", "OPALTAUX", "MARGNAUX"}) {
        // "offer/line" documents only: the offer's own margins stay.
        QList<int> lineas;
        bool leido = c->ReadRows(QStringLiteral("SELECT DISTINCT NumeroDocumento FROM ") + QLatin1String(tabla)
                                     + QStringLiteral(" WHERE NumeroDocumento LIKE ?"),
                                 {prefijo + u'%'}, 1, [&](const QVariant* v) {
                                     const QString documento = v[0].toString().trimmed();
                                     if (!documento.startsWith(prefijo))
                                         return;
                                     bool ok = false;
                                     // What follows the bar must be a whole number: "125/4" gives
                                     // 4, and a document with any other ending is left where it
                                     // is.
                                     const int l = documento.mid(prefijo.size()).toInt(&ok);
                                     if (ok && l >= Linea)
                                         lineas << l;
                                 });
        if (!leido)
            return false;
        // From the highest down, so that each number is free when a line moves to it: 5 goes to 6,
        // then 4 to 5, then 3 to 4. Going upwards, the rows of 3 would join those of 4 and then
        // move on with them.
        std::sort(lineas.begin(), lineas.end(), std::greater<int>());
        for (int l : lineas)
            if (!c->Exec(QStringLiteral("UPDATE ") + QLatin1String(tabla)
                             + QStringLiteral(" SET NumeroDocumento = ? WHERE NumeroDocumento = ?"),
                         {prefijo + QString::number(l + 1), prefijo + QString::number(l)})
                     .Ok())
                return false;
    }
    return true;
}

// Deletes the current line together with its route and margins, after a confirmation, in one
// transaction. The later lines are not renumbered here, so deleting 2 out of 1, 2 and 3 leaves 1
// and 3.
void TfOCLIOFER::EliminarLinea()
{
    if (EditandoLineas() || TModuloDatos::EsTablaVacia(Table2))
        return;
    QString respuesta;
    MensajeConfirmacion(kPreguntaEliminarLinea, QStringLiteral("NO"), respuesta);
    if (respuesta != QLatin1String("SI"))
        return;
    fw::db::TDbConnection* c = MDOfertas ? MDOfertas->Conexion() : nullptr;
    // The user has already said yes by now, so a missing connection or a transaction that does not
    // open is told rather than passed over.
    if (!c || !c->BeginTransaction()) {
        MensajeAviso(kNoEliminadaLinea);
        return;
    }
    // The line's route and margins go with it.
    const QString documento =
        QString::number(NumeroOfertaActual()) + u'/' + Table2->FieldByName(QStringLiteral("Linea"))->AsString();
    bool ok = true;
    // After the first failure the remaining deletions are not tried, and the line itself is not
    // deleted either.
    for (const char* tabla : {"MARGNAUX", "OPALTAUX", "COMPOAUX", "OPERAUX", "RUTAAUX"})
        ok = ok
             && c->Exec(QStringLiteral("DELETE FROM ") + QLatin1String(tabla)
                            + QStringLiteral(" WHERE NumeroDocumento = ?"),
                        {documento})
                    .Ok();
    // A deletion that fails or is stopped by an event arrives as an exception. It is turned into a
    // failure here so that the rollback below is reached, as leaving directly would keep the
    // transaction open.
    try {
        if (ok)
            Table2->Delete();
    } catch (const std::exception&) {
        ok = false;
    }
    if (ok && c->Commit()) {
        fDocumentoRutas.clear();
        return;
    }
    c->Rollback();
    // The line is still in the database after the rollback, so the table is read again to show it.
    Table2->Refresh();
    MensajeAviso(kNoEliminadaLinea);
}

void TfOCLIOFER::Table2BeforeDelete(QObject*)
{
    // Kept now because once the line is gone the table stands on another record, and
    // Table2AfterDelete needs the number of the deleted one.
    ClaveAnterior2 = {NumeroOfertaActual(), Table2->FieldByName(QStringLiteral("Linea"))->Value()};
}

void TfOCLIOFER::Table2AfterDelete(QObject*)
{
    OlvidarDatosRejilla();
    // When several lines are deleted together, the calculations are not repeated for each of them.
    if (MotivoGrabacion == kModificacionCabecera || (ModuloDatos && ModuloDatos->EsEliminacionMultiple))
        return;
    const int linea = ClaveAnterior2.value(1).toInt();
    // Deleting an eco-tax line does not calculate those lines again, which could bring back the
    // one just deleted. State, freight and weight are still brought up to date below.
    if (linea < 9000 && MDOfertas && MDOfertas->Conexion()) {
        bool eco = false;
        MDOfertas->Conexion()->ReadRows(
            QStringLiteral("SELECT TieneImpuestoEcologico FROM PARAFACT ORDER BY IdRegistro LIMIT 1"), {}, 1,
            [&](const QVariant* v) { eco = v[0].toString().trimmed() == QLatin1String("SI"); });
        if (eco)
            CalculaLineasImpuestoEcologico();
    }
    // The state is assigned before the header is refreshed, so that the header shows the state
    // that results from the lines that remain.
    if (MDOfertas)
        MDOfertas->AsignaEstadoOferta(NumeroOfertaActual());
    RefrescarCabecera();
    CalculoPortes();
    CalculoPesoNeto();
    IrALinea(ClaveAnterior2);
}

