// The templates of project orders: the checks of the header and the units,
// the unit rows, rescaling, deleting and duplicating a template.
#include "production/TfFABRORDP.h"

#include "common/services/TfGENEINIC.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "helpers/Textos.h"
#include "helpers/Validaciones.h"
#include "platform/db/DbConnection.h"
#include "platform/db/ValoresLeidos.h"
#include "production/ConsultasFormularios.h"
#include "warehouse/TMDAlmacen.h"

#include <QAction>
#include <QApplication>
#include <QItemSelectionModel>
#include <QPointer>
#include <QVariantMap>

using fw::dataset::TDataSet;
using fw::dataset::TDataSetState;
using fw::dataset::TField;

namespace tfFabrOrdpUnidades {

const QString kAlgunosDatos = QStringLiteral("¡ Algunos datos no han sido registrados !. Inténtelo de nuevo.");
const QString kPreguntaRegistro = QStringLiteral("¿ Está seguro de querer eliminar el registro ?");
const QString kNoPuedeEliminarse = QStringLiteral("¡ Este registro no puede eliminarse !");
const QString kPreguntaLinea = QStringLiteral("¿ Está seguro de querer eliminar la linea ?");
const QString kNoEliminadaLinea = QStringLiteral("¡No ha sido posible eliminar la línea!");

fw::db::TDbConnection* ConexionPlantillas()
{
    return produccion::ConexionEmpresa();
}

using produccion::CopiarDe;
using produccion::Fila;

// Codes arrive as QVariant, so text codes (an inspection range) and numeric ones (a supplier, an
// operator) go through the same lookup.
bool Existe(const QString& Tabla, const QVariant& Codigo)
{
    return produccion::ExisteCodigo(Tabla, Codigo);
}

// The column a field's name is, without regard to case.
bool Es(const QString& Columna, const char* Campo)
{
    return Columna.compare(QLatin1String(Campo), Qt::CaseInsensitive) == 0;
}

// Trimmed, so a field holding only blanks counts as empty in every check that tests isEmpty() on
// it.
QString Texto(TDataSet* Tabla, const char* Campo)
{
    return Tabla->FieldByName(QLatin1String(Campo))->AsString().trimmed();
}

// The checks take 0 as "no code given" and skip the lookup, so an optional customer, supplier or
// operator may stay unset.
int Entero(TDataSet* Tabla, const char* Campo)
{
    return Tabla->FieldByName(QLatin1String(Campo))->AsInteger();
}

// Guards the code that writes to fields or posts: only a row in edit or insert may be changed, and
// a table that is just being browsed is passed over.
bool Editando(const TDataSet* Tabla)
{
    return Tabla->State() == TDataSetState::dsEdit || Tabla->State() == TDataSetState::dsInsert;
}

} // namespace tfFabrOrdpUnidades

using namespace tfFabrOrdpUnidades;

// Ties the three unit tables and their grids to the checks below. The tables get the same set of
// handlers, except that Table2 also keeps a copy of its row's earlier values, since
// ValidarUnidadComercial is the one unit check that compares against them.
void TfFABRORDP::EnlazarEventosUnidades()
{
    // Taken before the row enters insert or edit, while the old values can still be read.
    // ValidarUnidadComercial later asks HaCambiadoValorCampo what differs from DatosAnteriores2.
    Table2->BeforeInsert = [this](TDataSet&) {
        if (ModuloDatos)
            DatosAnteriores2 = ModuloDatos->GuardaValoresAnterioresRegistro(Table2);
    };
    // Copies the handler assigned just above, so this line has to stay after it.
    Table2->BeforeEdit = Table2->BeforeInsert;
    for (TZRBTable* t : {Table2, Table3, Table4}) {
        // The code set here is what links a unit to its template: rescaling and deleting find the
        // units by CodigoPlantilla alone. The loop variable t is captured by value because the
        // handlers outlive the loop.
        t->OnNewRecord = [this, t](TDataSet&) {
            t->FieldByName(QStringLiteral("CodigoPlantilla"))
                ->SetAsString(Table1->FieldByName(QStringLiteral("CodigoPlantilla"))->AsString());
            // Only an internal unit starts with the template's quantity; if it turns out to be an
            // inspection, ValidarUnidadInterna puts it back to 0.
            if (t == Table4)
                t->FieldByName(QStringLiteral("Cantidad"))
                    ->SetAsFloat(Table1->FieldByName(QStringLiteral("Cantidad"))->AsFloat());
        };
        // Runs for every post, whoever asks for it. Abort leaves by an exception, so a refused row
        // is not stored; the check has already told the user why.
        t->BeforePost = [this, t](TDataSet&) {
            if (!ValidarUnidad(t))
                fw::dataset::Abort();
        };
        // What the unit holds as its typing begins: a column's check runs
        // again only on a value changed since.
        t->AfterInsert = [this, t](TDataSet&) { AnotarInicioUnidad(t); };
        // Also a copy, so AfterInsert must have been assigned first. Both ways into editing then
        // start with fresh notes in fValoresColumnas.
        t->AfterEdit = t->AfterInsert;
        t->AfterPost = [](TDataSet& Datos) {
            if (TfGENEINIC* servicios = TfGENEINIC::Instancia())
                servicios->DataSetAfterPostStandard(Datos);
        };
    }
    // The connection belongs to the selection model the grid has at this moment. Qt gives a view a
    // new selection model when its model is set, so the grids need their models before this runs.
    for (TZRBDBGrid* g : {DBGridComercial, DBGridExternos, DBGridInternos})
        connect(g->selectionModel(), &QItemSelectionModel::currentChanged, this,
                [this, g](const QModelIndex& Actual, const QModelIndex& Anterior) {
                    AlCambiarCeldaUnidad(g, Actual, Anterior);
                });
}

// Checks the column being left when the current cell moves sideways, and brings the user back if
// the check refuses. The check may fill other fields of the row, so it runs only while the table
// is being edited.
void TfFABRORDP::AlCambiarCeldaUnidad(TZRBDBGrid* Rejilla, const QModelIndex& Actual, const QModelIndex& Anterior)
{
    // Moves made by the form itself and moves that happen during a running check are ignored;
    // otherwise a warning or a return to the column would start the check again. Going from row 3,
    // column 1 to row 3, column 2 checks column 1; going from row 3 to row 4 checks nothing here.
    if (SeleccionandoColumna() || fValidandoColumnaUnidad || !Actual.isValid() || !Anterior.isValid()
        || Actual.column() == Anterior.column() || Actual.row() != Anterior.row())
        return;
    TZRBTable* tabla = Rejilla == DBGridComercial ? Table2 : Rejilla == DBGridExternos ? Table3 : Table4;
    if (!Editando(tabla))
        return;
    // The field comes from the previous index: what matters is the column left, not the one
    // entered.
    const TField* campo = Rejilla->CampoDeColumna(Anterior.column());
    if (!campo)
        return;
    fValidandoColumnaUnidad = true;
    // Starts as true, so a check that ends without giving an answer does not hold the user in the
    // column.
    bool permitido = true;
    Proteger([&] { permitido = ValidarColumnaUnidad(tabla, campo); });
    fValidandoColumnaUnidad = false;
    if (permitido)
        return;
    // The user stays in the column, once the grid has finished moving.
    QPointer<TfFABRORDP> yo(this);
    // Copied out because the queued call runs after this handler has returned, when the reference
    // to the index can no longer be used.
    const int columna = Anterior.column();
    // Moving the current cell from inside currentChanged would cut across the move still in
    // progress, so the return waits for the event loop. The form may be gone by then, which is why
    // the pointer is tested.
    QMetaObject::invokeMethod(
        this,
        [yo, Rejilla, columna] {
            if (yo)
                yo->SeleccionarColumna(Rejilla, columna);
        },
        Qt::QueuedConnection);
}

// ------------------------------------------------------------ checks

bool TfFABRORDP::ValidarDatos(int Columna)
{
    // Nothing is checked while a template is being copied, nor when the user is on the cancel
    // button: a wrong value must not stop them from discarding it.
    if (EstaDuplicando || ActiveControl() == pbCancelar)
        return true;
    // Out of the header's post the master asks as the code edit is left:
    // what is that edit's own, as for any header edit left.
    if (Columna < 0 && !fGrabandoCabecera)
        return ValidacionDatosOK(EditCodigoPlantilla);
    bool correcto = true;
    // The check stands to the left of && so that it runs whatever the result so far. Turning the
    // operands round would skip later checks, and their warnings, after a first failure.
    if (Editando(Table1))
        correcto = ValidarCabecera() && correcto;
    // A negative column during the header's post means the header alone; from 0 up the unit
    // columns are checked as well.
    if (Columna >= 0)
        correcto = ValidarUnidadesPorColumna() && correcto;
    return correcto;
}

// Sender narrows the header's checks to one edit. With EditCodigoCliente only the customer is
// looked up, with null the whole header is checked, and with a control that has no check of its
// own, such as a button, no header lookup is made. The unit columns are checked in all three
// cases.
bool TfFABRORDP::ValidacionDatosOK(QObject* Sender)
{
    if (EstaDuplicando || ActiveControl() == pbCancelar)
        return true;
    bool correcto = true;
    if (Editando(Table1))
        correcto = ValidarCabecera(Sender) && correcto;
    return ValidarUnidadesPorColumna() && correcto;
}

// Checks, for each unit table being edited, only the column its grid has selected. With Table3 in
// edit and the others browsing, a single column of Table3 is checked; with none in edit the answer
// is true.
bool TfFABRORDP::ValidarUnidadesPorColumna()
{
    bool correcto = true;
    for (TZRBDBGrid* g : {DBGridComercial, DBGridExternos, DBGridInternos}) {
        TZRBTable* t = g == DBGridComercial ? Table2 : g == DBGridExternos ? Table3 : Table4;
        const TField* campo = g->CampoDeColumna(ColumnaSeleccionada(g));
        if (Editando(t) && campo)
            correcto = ValidarColumnaUnidad(t, campo) && correcto;
    }
    return correcto;
}

// Notes are kept per table, and clearing them drops those of the row edited before. Calculated
// fields get no note, so ValidarColumnaUnidad treats one as changed until a check has passed and
// noted it.
void TfFABRORDP::AnotarInicioUnidad(TZRBTable* Tabla)
{
    QHash<QString, QString>& valores = fValoresColumnas[Tabla];
    valores.clear();
    for (const TField* campo : Tabla->Fields())
        if (!campo->Calculated())
            valores.insert(campo->FieldName(), campo->AsString());
}

// Decides between the full check of a column and the short one, by comparing its present text with
// the one noted at the start of the edit or after its last passed check.
bool TfFABRORDP::ValidarColumnaUnidad(TZRBTable* Tabla, const TField* Campo)
{
    QHash<QString, QString>& valores = fValoresColumnas[Tabla];
    // A column as its check left it is neither checked nor filled again;
    // what holds whatever the column (the amount, an inspection's
    // quantity, the pick list) still does. An internal unit's rate follows
    // its process and operator when either changes, so a rate typed by
    // hand stays while the user only passes through them.
    const auto anotado = valores.constFind(Campo->FieldName());
    // "?" is not empty, so it does not mean the whole unit, and it matches no column name, so
    // every check tied to a column is skipped. Leaving an unchanged article still works out the
    // amount but does not copy the article's description again.
    if (anotado != valores.constEnd() && *anotado == Campo->AsString())
        return ValidarUnidad(Tabla, QStringLiteral("?"));
    // A refused value is not noted, so the same wrong code is checked and refused again the next
    // time the column is left.
    if (!ValidarUnidad(Tabla, Campo->FieldName()))
        return false;
    // Read again after the check, which may have replaced the value, as when an article code gives
    // way to its main code. Fields the check filled in other columns are not noted here, so those
    // count as changed when the user leaves them.
    valores.insert(Campo->FieldName(), Campo->AsString());
    return true;
}

bool TfFABRORDP::ValidarUnidad(TZRBTable* Tabla, const QString& Columna)
{
    // BeforePost comes through here too, so the rows written while duplicating are accepted as
    // they were copied.
    if (EstaDuplicando)
        return true;
    return Tabla == Table2   ? ValidarUnidadComercial(Columna)
           : Tabla == Table3 ? ValidarUnidadExterna(Columna)
                             : ValidarUnidadInterna(Columna);
}

// Control limits the checks to one edit, and null asks for all of them. Each failure gives its own
// warning and the rest still run, so one save can report several wrong fields.
bool TfFABRORDP::ValidarCabecera(const QObject* Control)
{
    bool correcto = true;
    const auto fallo = [&](const QString& Aviso) {
        MensajeAviso(Aviso);
        correcto = false;
    };
    const auto comprobar = [Control](const QWidget* Edit) { return !Control || Control == Edit; };
    // An empty code passes here and in the checks below: these fields are optional, and only a
    // code that was typed has to exist.
    const QString principal = Texto(Table1, "PlantillaPrincipal");
    if (comprobar(EditPlantillaPrincipal) && !principal.isEmpty()
        && Fila(QStringLiteral("SELECT CodigoPlantilla FROM ORDENFP WHERE CodigoPlantilla = ?"), {principal}).isEmpty())
        fallo(QStringLiteral("¡No existe la Plantilla!"));
    const QString articulo = Texto(Table1, "CodigoArticulo");
    if (comprobar(EditCodigoArticulo) && !articulo.isEmpty()) {
        QString principalArticulo;
        if (MDAlmacen && MDAlmacen->ExisteCodigoArticulo(articulo, principalArticulo)) {
            // The lookup can answer with a different, main code for the article. The field is
            // written only when it differs, so a correct code does not mark the row as modified.
            if (principalArticulo != articulo)
                Table1->FieldByName(QStringLiteral("CodigoArticulo"))->SetAsString(principalArticulo);
        } else {
            fallo(QStringLiteral("¡No existe el Artículo!"));
        }
    }
    if (comprobar(EditCodigoCliente) && Entero(Table1, "CodigoCliente") != 0
        && !Existe(QStringLiteral("CLIENTE"), Entero(Table1, "CodigoCliente")))
        fallo(QStringLiteral("¡No existe el cliente!"));
    if (comprobar(EditOperarioDirectorProyecto) && Entero(Table1, "OperarioDirectorProyecto") != 0
        && !Existe(QStringLiteral("OPERARIO"), Entero(Table1, "OperarioDirectorProyecto")))
        fallo(QStringLiteral("¡No existe el operario!"));
    const QString plazo = Texto(Table1, "PlazoEntrega");
    if (comprobar(EditPlazoEntrega) && !plazo.isEmpty() && !ValidarFechaONumero(plazo, QStringLiteral("Plazo Entrega")))
        correcto = false;
    // The sale price by the customer's agreement, once the article, the
    // customer or the quantity left changed it.
    const bool dejado =
        fControlDejado == EditCodigoArticulo || fControlDejado == EditCodigoCliente || fControlDejado == EditCantidad;
    // fControlDejado is set only while ValidacionWinControl runs. When the header is checked on
    // saving it is null, so a sale price typed by hand is not overwritten then.
    if (correcto && dejado && MDAlmacen && ModuloDatos
        && ModuloDatos->HaCambiadoValorCampo(Table1, QStringLiteral("CodigoArticulo;CodigoCliente;Cantidad"),
                                             DatosAnteriores)) {
        const TMDAlmacen::TEspecificacion precio = MDAlmacen->MirarEspecificacionRangoCliente(
            Entero(Table1, "CodigoCliente"), Texto(Table1, "CodigoArticulo"), QDateTime(),
            Table1->FieldByName(QStringLiteral("Cantidad"))->AsFloat(), 0);
        // Without a price in the answer, PrecioVenta keeps what it holds.
        if (precio && !precio->isEmpty() && precio->at(0).isValid())
            Table1->FieldByName(QStringLiteral("PrecioVenta"))->SetAsFloat(fw::db::NumeroDeValor(precio->at(0)));
    }
    return correcto;
}

// Columna has three uses: empty checks the whole unit on saving, a field name checks and fills for
// that column, and "?" leaves only the amount. The steps run in the order article, supplier,
// quantity, amount, because each one may fill fields the next ones read.
bool TfFABRORDP::ValidarUnidadComercial(const QString& Columna)
{
    bool correcto = true;
    const auto fallo = [&](const QString& Aviso) {
        MensajeAviso(Aviso);
        correcto = false;
    };
    const bool todo = Columna.isEmpty();
    const QString articulo = Texto(Table2, "CodigoArticulo");
    if ((todo || Es(Columna, "CodigoArticulo")) && !articulo.isEmpty()) {
        // On saving, the article's data only for a unit typed anew and not
        // yet described: what the columns left brought stays.
        const bool copiar =
            !todo
            || (Texto(Table2, "Descripcion").isEmpty()
                && (!ModuloDatos
                    || ModuloDatos->HaCambiadoValorCampo(Table2, QStringLiteral("CodigoArticulo"), DatosAnteriores2)));
        QString codigo = articulo;
        if (MDAlmacen && MDAlmacen->ExisteCodigoArticulo(articulo, codigo)) {
            if (codigo != articulo)
                Table2->FieldByName(QStringLiteral("CodigoArticulo"))->SetAsString(codigo);
            // Reads the article by the code the lookup answered, not the one typed, so the data
            // copied matches the code now stored in the row.
            if (copiar)
                CopiarDe(Table2, Fila(QStringLiteral("SELECT * FROM ARTICULO WHERE Codigo = ?"), {codigo}),
                         {QStringLiteral("Descripcion"), QStringLiteral("CodigoProveedor"),
                          QStringLiteral("NumeroPlano"), QStringLiteral("CodigoGama"),
                          QStringLiteral("DescripcionAmpliada")});
        } else {
            fallo(QStringLiteral("¡No existe el artículo!"));
        }
    }
    // Read after the article step, which may just have filled CodigoProveedor; on saving, that
    // supplier is then checked as well.
    const int proveedor = Entero(Table2, "CodigoProveedor");
    const QString codigoArticulo = Texto(Table2, "CodigoArticulo");
    // The supplier's currency rate its agreement's prices are read at.
    const auto cambio = [&] {
        // Kept as a lambda so that the supplier's currency is queried only when an agreement is
        // really going to be read.
        const QVariantMap p = Fila(QStringLiteral("SELECT CodigoMoneda FROM PROVEEDR WHERE Codigo = ?"), {proveedor});
        return ModuloDatos ? ModuloDatos->CambioMoneda(p.value(QStringLiteral("codigomoneda")).toInt()) : 0.0;
    };
    // On saving, only the supplier's existence is checked. The agreement is read when the column
    // is left, so a price or description changed by hand afterwards survives the post.
    if (todo || Es(Columna, "CodigoProveedor")) {
        if (proveedor != 0 && !Existe(QStringLiteral("PROVEEDR"), proveedor)) {
            fallo(QStringLiteral("¡No existe el proveedor!"));
        } else if (!todo && proveedor != 0 && !codigoArticulo.isEmpty() && MDAlmacen
                   && !Fila(QStringLiteral("SELECT CodigoProveedor FROM PROVARTI WHERE CodigoProveedor = ? "
                                           "AND CodigoArticulo = ?"),
                            {proveedor, codigoArticulo})
                           .isEmpty()) {
            // The supplier's agreement describes and prices the article.
            const TMDAlmacen::TEspecificacion e = MDAlmacen->MirarEspecificacionProveedor(
                proveedor, codigoArticulo, QStringLiteral("Descripcion;PrecioCompra;DtoLinea1;DescripcionAmpliada"),
                cambio());
            if (e) {
                // Same order as the fields asked for above: PrecioCompra goes into Precio and
                // DtoLinea1 into Descuento. Changing one list means changing the other.
                const char* const campos[] = {"Descripcion", "Precio", "Descuento", "DescripcionAmpliada"};
                QVariantMap valores;
                // The keys are put in lower case, like the column names in the rows Fila gives.
                // The size test covers an answer with fewer than four values.
                for (int i = 0; i < 4 && i < e->size(); ++i)
                    valores.insert(QString::fromLatin1(campos[i]).toLower(), e->at(i));
                CopiarDe(Table2, valores,
                         {QStringLiteral("Descripcion"), QStringLiteral("Precio"), QStringLiteral("Descuento"),
                          QStringLiteral("DescripcionAmpliada")});
            }
        }
    }
    if (!todo && Es(Columna, "Cantidad") && proveedor != 0 && !codigoArticulo.isEmpty() && MDAlmacen) {
        // The agreement's price and discount for the quantity.
        const TMDAlmacen::TEspecificacion e = MDAlmacen->MirarEspecificacionRangoProveedor(
            proveedor, codigoArticulo, QDateTime(), Table2->FieldByName(QStringLiteral("Cantidad"))->AsFloat(),
            cambio());
        // Needs both values, price first and discount second. It comes before the amount is worked
        // out, so Importe already uses the price for the new quantity.
        if (e && e->size() > 1)
            CopiarDe(Table2, {{QStringLiteral("precio"), e->at(0)}, {QStringLiteral("descuento"), e->at(1)}},
                     {QStringLiteral("Precio"), QStringLiteral("Descuento")});
    }
    const QString gama = Texto(Table2, "CodigoGama");
    if ((todo || Es(Columna, "CodigoGama")) && !gama.isEmpty() && !Existe(QStringLiteral("GCNTROL"), gama))
        fallo(QStringLiteral("¡No existe el código de gama!"));
    // A new unit always has its amount worked out; a changed one when its
    // quantity, price or discount changed.
    if (!ModuloDatos
        || ModuloDatos->HaCambiadoValorCampo(Table2, QStringLiteral("Cantidad;Precio;Descuento"), DatosAnteriores2)
        || Table2->State() == TDataSetState::dsInsert) {
        const long double cantidad = Table2->FieldByName(QStringLiteral("Cantidad"))->AsFloat();
        const long double precio = Table2->FieldByName(QStringLiteral("Precio"))->AsFloat();
        const long double descuento = Table2->FieldByName(QStringLiteral("Descuento"))->AsFloat();
        // The discount is a percentage: 10 units at 2.5 with a discount of 20 give 10 * 2.5 * (1 -
        // 0.2) = 20.
        Table2->FieldByName(QStringLiteral("Importe"))->SetAsFloat(cantidad * precio * (1 - descuento / 100));
    }
    return correcto;
}

// Takes Columna as the commercial check does, but has no rule that holds whatever the column, so
// "?" passes without any check.
bool TfFABRORDP::ValidarUnidadExterna(const QString& Columna)
{
    bool correcto = true;
    const auto fallo = [&](const QString& Aviso) {
        MensajeAviso(Aviso);
        correcto = false;
    };
    const bool todo = Columna.isEmpty();
    const QString operacion = Texto(Table3, "CodigoOperacion");
    if ((todo || Es(Columna, "CodigoOperacion")) && !operacion.isEmpty()) {
        const QVariantMap op = Fila(QStringLiteral("SELECT * FROM CODIGOOP WHERE Codigo = ?"), {operacion});
        // A subcontracted operation carries its supplier's number as its
        // process code. On saving, only a unit not yet described takes it.
        if (op.isEmpty())
            fallo(QStringLiteral("¡No existe el código de operación!"));
        else if (!todo || Texto(Table3, "Descripcion").isEmpty())
            CopiarDe(Table3, op,
                     {QStringLiteral("Descripcion"), QStringLiteral("CodigoProceso=CodigoProveedor"),
                      QStringLiteral("CodigoGama")});
    }
    // Read from the table again rather than from a variable taken earlier: on saving, the
    // operation may just have brought this supplier, and it has to exist too.
    if ((todo || Es(Columna, "CodigoProveedor")) && Entero(Table3, "CodigoProveedor") != 0
        && !Existe(QStringLiteral("PROVEEDR"), Entero(Table3, "CodigoProveedor")))
        fallo(QStringLiteral("¡No existe el proveedor!"));
    const QString gama = Texto(Table3, "CodigoGama");
    if ((todo || Es(Columna, "CodigoGama")) && !gama.isEmpty() && !Existe(QStringLiteral("GCNTROL"), gama))
        fallo(QStringLiteral("¡No existe el código de gama!"));
    return correcto;
}

// The operation comes first because it can fill the type, the process, the time and the inspection
// range, which the later steps read. The type then decides whether process, operator and rate are
// looked at.
bool TfFABRORDP::ValidarUnidadInterna(const QString& Columna)
{
    bool correcto = true;
    const auto fallo = [&](const QString& Aviso) {
        MensajeAviso(Aviso);
        correcto = false;
    };
    const bool todo = Columna.isEmpty();
    const QString operacion = Texto(Table4, "CodigoOperacion");
    if ((todo || Es(Columna, "CodigoOperacion")) && !operacion.isEmpty()) {
        const QVariantMap op = Fila(QStringLiteral("SELECT * FROM CODIGOOP WHERE Codigo = ?"), {operacion});
        if (op.isEmpty())
            fallo(QStringLiteral("¡No existe el código de operación!"));
        else if (!todo || Texto(Table4, "Descripcion").isEmpty())
            CopiarDe(Table4, op,
                     {QStringLiteral("Descripcion"), QStringLiteral("CodigoProceso"), QStringLiteral("Tiempo"),
                      QStringLiteral("CodigoGama"), QStringLiteral("Tipo=TipoOperacion")});
    }
    // Read after the copy above, since the operation's Tipo becomes TipoOperacion. The comparison
    // is exact, so "interna" is refused, while an empty type passes and is handled like an
    // internal one.
    const QString tipo = Texto(Table4, "TipoOperacion");
    // The pick list's values only, told as the common pick-list check does.
    if (!tipo.isEmpty() && tipo != QLatin1String("Interna") && tipo != QLatin1String("Control")) {
        QString palabras;
        SepararPalabras(QStringLiteral("TipoOperacion"), palabras);
        fallo(QStringLiteral("¡El valor \"") + tipo + QStringLiteral("\" del campo \"") + palabras
              + QStringLiteral("\" no es correcto!"));
    }
    // An inspection has no quantity of its own.
    if (tipo == QLatin1String("Control")) {
        // Overwrites a quantity already in the row, such as the template's own set by OnNewRecord.
        // Process, operator and rate are not checked for an inspection.
        Table4->FieldByName(QStringLiteral("Cantidad"))->SetAsFloat(0);
    } else {
        const QString proceso = Texto(Table4, "CodigoProceso");
        const int operario = Entero(Table4, "CodigoOperario");
        const bool dejaProceso = Es(Columna, "CodigoProceso"), dejaOperario = Es(Columna, "CodigoOperario");
        const QVariantMap p = Fila(QStringLiteral("SELECT TarifaCTS FROM PROCESO WHERE Codigo = ?"), {proceso});
        // The rate of the process and its operator, each time either column
        // is left; on saving, only a unit still without one.
        const bool tarifa =
            dejaProceso || dejaOperario || (todo && Table4->FieldByName(QStringLiteral("Tarifa"))->AsFloat() == 0);
        // An unknown process is reported and leaves the rate as it was. With no process in the
        // row, only leaving the operator column sets a rate.
        if ((todo || dejaProceso) && !proceso.isEmpty() && p.isEmpty())
            fallo(QStringLiteral("¡No existe el centro de proceso!"));
        else if (tarifa && (!p.isEmpty() || dejaOperario)) {
            const QVariantMap o =
                Fila(QStringLiteral("SELECT TarifaHoraria FROM OPERARIO WHERE Codigo = ?"), {operario});
            // The two hourly rates are added: a process at 30 with an operator at 12 gives 42.
            Table4->FieldByName(QStringLiteral("Tarifa"))
                ->SetAsFloat(fw::db::NumeroDeValor(p.value(QStringLiteral("tarifacts")))
                             + fw::db::NumeroDeValor(o.value(QStringLiteral("tarifahoraria"))));
        }
        if ((todo || dejaOperario) && operario != 0 && !Existe(QStringLiteral("OPERARIO"), operario))
            fallo(QStringLiteral("¡No existe el código de operario!"));
    }
    const QString gama = Texto(Table4, "CodigoGama");
    if ((todo || Es(Columna, "CodigoGama")) && !gama.isEmpty() && !Existe(QStringLiteral("GCNTROL"), gama))
        fallo(QStringLiteral("¡No existe el código de gama!"));
    return correcto;
}

// ------------------------------------------------------------ saving and rescaling

void TfFABRORDP::pbConformeClick(QObject* Sender)
{
    // DBGrid1Exit has already warned about the unit that made this click fail. The mark is used up
    // here, so the next click saves as usual.
    if (fAceptarRehusado) {
        fAceptarRehusado = false;
        return;
    }
    // With the header being edited, the base form's accept does the work; otherwise only units can
    // be pending, and they are stored here.
    if (Editando(Table1)) {
        TfMaestroEstandar::pbConformeClick(Sender);
        return;
    }
    Proteger([this] {
        // Text still in a cell editor has to reach its row before the posts, or the units would be
        // stored without it.
        for (TZRBDBGrid* g : {DBGridComercial, DBGridExternos, DBGridInternos})
            ConfirmarEdicionRejilla(g);
        GrabarUnidades();
    });
}

// One table in edit or insert is enough: with the header only browsed and an external unit being
// typed, the edit controls are active.
void TfFABRORDP::EstadoCambiado()
{
    bool editando = false;
    for (const TZRBTable* t : {Table1, Table2, Table3, Table4})
        editando = editando || Editando(t);
    ActivarControlesEdicion(editando);
}

// Stops at the first table that refuses. If Table3 fails, Table2 is already stored and Table4 is
// still being edited, so false means that not everything was saved.
bool TfFABRORDP::GrabarUnidades()
{
    for (TZRBTable* t : {Table2, Table3, Table4}) {
        if (!Editando(t))
            continue;
        try {
            t->Post();
        } catch (const std::exception&) {
            MensajeAviso(kAlgunosDatos);
            return false;
        }
    }
    return true;
}

// Compares with DatosAnteriores, so it has to run while that still holds the header's values from
// before the change.
void TfFABRORDP::ReescalarUnidades()
{
    if (!ModuloDatos || !ModuloDatos->HaCambiadoValorCampo(Table1, QStringLiteral("Cantidad"), DatosAnteriores))
        return;
    const double anterior = TModuloDatos::ValorAnteriorCampo(QStringLiteral("Cantidad"), DatosAnteriores).toDouble();
    const double nueva = Table1->FieldByName(QStringLiteral("Cantidad"))->AsFloat();
    fw::db::TDbConnection* c = ConexionPlantillas();
    // The old quantity is the divisor, so a template that had 0 gives no proportion to apply and
    // its units stay as they are.
    if (anterior <= 0 || !c)
        return;
    // Each unit keeps its share of the template: the factors are bound.
    const QString codigo = Table1->FieldByName(QStringLiteral("CodigoPlantilla"))->AsString();
    // From a quantity of 10 to 25, a commercial unit of 4 becomes 4 / 10 * 25 = 10 and its amount
    // of 20 becomes 50; an internal unit's time of 6 becomes 15. Prices and rates do not depend on
    // the quantity and are not touched.
    const char* const sentencias[] = {
        "UPDATE UDADCOMP SET Cantidad = Cantidad / ? * ?, Importe = Importe / ? * ? WHERE CodigoPlantilla = ?",
        "UPDATE UDADEXTP SET Cantidad = Cantidad / ? * ? WHERE CodigoPlantilla = ?",
        "UPDATE UDADINTP SET Tiempo = Tiempo / ? * ? WHERE CodigoPlantilla = ?"};
    for (const char* s : sentencias) {
        const QString sql = QLatin1String(s);
        // The number of placeholders picks the values: five where two columns are scaled, three
        // where there is one. A statement with another count needs its own list here, in the order
        // of its placeholders.
        const QVariantList valores = sql.count(u'?') == 5 ? QVariantList{anterior, nueva, anterior, nueva, codigo}
                                                          : QVariantList{anterior, nueva, codigo};
        const fw::db::TDbResult r = c->Exec(sql, valores);
        if (!r.Ok())
            MensajeAviso(QStringLiteral("Error. No es posible ejecutar la sentencia SQL. Motivo: ") + r.Error.Text);
    }
    // The statements changed the rows without going through these tables, so they are read again
    // to show the new figures.
    for (TZRBTable* t : {Table2, Table3, Table4})
        Proteger([t] { t->Refresh(); });
}

// ------------------------------------------------------------ deleting

bool TfFABRORDP::EliminarUnidadesPlantilla()
{
    // Opens no transaction of its own and gives up at the first DELETE that fails. A caller that
    // needs all or nothing must hold the transaction, as EliminarPlantilla does.
    fw::db::TDbConnection* c = ConexionPlantillas();
    if (!c)
        return false;
    const QString codigo = Table1->FieldByName(QStringLiteral("CodigoPlantilla"))->AsString();
    for (const char* tabla : {"UDADCOMP", "UDADEXTP", "UDADINTP"})
        if (!c->Exec(QStringLiteral("DELETE FROM ") + QLatin1String(tabla)
                         + QStringLiteral(" WHERE CodigoPlantilla = ?"),
                     {codigo})
                 .Ok())
            return false;
    return true;
}

// Asks first, then deletes the units and the header inside one transaction. This works as a whole
// only while Table1 deletes over the same connection that ConexionPlantillas gives.
void TfFABRORDP::EliminarPlantilla()
{
    Proteger([this] {
        if (Editando(Table1) || TModuloDatos::EsTablaVacia(Table1))
            return;
        QString respuesta;
        // The question is given "NO", and anything other than exactly "SI" leaves the template
        // alone.
        MensajeConfirmacion(kPreguntaRegistro, QStringLiteral("NO"), respuesta);
        if (respuesta != QLatin1String("SI"))
            return;
        // A unit still being typed is dropped first, so that it cannot be posted later for a
        // template that no longer exists.
        for (TZRBTable* t : {Table2, Table3, Table4})
            t->Cancel();
        fw::db::TDbConnection* c = ConexionPlantillas();
        if (!c || !c->BeginTransaction()) {
            MensajeAviso(kNoPuedeEliminarse);
            return;
        }
        // The template and its units go together or not at all.
        bool eliminado = EliminarUnidadesPlantilla();
        if (eliminado) {
            try {
                if (TfGENEINIC* servicios = TfGENEINIC::Instancia())
                    servicios->EliminarRegistroStandard(*Table1);
                else
                    Table1->Delete();
            } catch (const fw::dataset::EAbort&) {
                eliminado = false; // the check that refused it has told the user
            } catch (const std::exception&) {
                eliminado = false;
                MensajeAviso(kNoPuedeEliminarse);
            }
        } else {
            MensajeAviso(kNoPuedeEliminarse);
        }
        if (eliminado)
            c->Commit();
        else
            c->Rollback();
        // Done after a rollback too, so the grids show what the database really holds.
        for (TZRBTable* t : {Table2, Table3, Table4})
            t->Refresh();
    });
}

void TfFABRORDP::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    // The keypad flag is masked out, and any other modifier, such as Ctrl+F6, goes on to the base
    // form. Key is set to 0 to mark the key as used.
    if (Key == Qt::Key_F6 && (Shift & ~Qt::KeypadModifier) == Qt::NoModifier) {
        Key = 0;
        EliminarPlantilla();
        return;
    }
    TfMaestroEstandar::FormKeyDown(Key, Shift);
}

void TfFABRORDP::DBGrid1KeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift)
{
    // Only Ctrl+Delete removes a line; a plain Delete is left to the grid, where it may be part of
    // editing a cell.
    if (Key != Qt::Key_Delete || (Shift & ~Qt::KeypadModifier) != Qt::ControlModifier)
        return;
    Key = 0;
    TZRBTable* tabla = Sender == DBGridComercial ? Table2 : Sender == DBGridExternos ? Table3 : Table4;
    // A row being typed is not deleted from here; it has to be saved or cancelled first.
    if (Editando(tabla) || TModuloDatos::EsTablaVacia(tabla))
        return;
    QString respuesta;
    MensajeConfirmacion(kPreguntaLinea, QStringLiteral("NO"), respuesta);
    if (respuesta != QLatin1String("SI"))
        return;
    try {
        tabla->Delete();
    } catch (const std::exception&) {
        MensajeAviso(kNoEliminadaLinea);
    }
}

// ------------------------------------------------------------ duplicating

void TfFABRORDP::DuplicarPlantilla(const QString& NuevoCodigoPlantilla)
{
    // Switches off ValidarDatos, ValidacionDatosOK and ValidarUnidad while the copy writes its
    // rows. It must be reset once the copy ends, or later edits would be stored unchecked.
    EstaDuplicando = true;
    Proteger([&] {
        QString codigo = NuevoCodigoPlantilla;
        MensajePedirDato(QStringLiteral("Introduzca el nuevo Código de Plantilla: "), codigo);
        // An empty code after the question means that nothing is duplicated.
        if (!codigo.isEmpty() && ModuloDatos)
            ModuloDatos->DuplicarCabecerasLineasX(Table1, {Table2, Table3, Table4}, codigo);
    });
    EstaDuplicando = false;
}

// ------------------------------------------------------------ cancelling

void TfFABRORDP::pbCancelarClick(QObject*)
{
    Proteger([this] {
        // A new template's units saved on other pages while its code was
        // no longer being typed would be left without their template.
        const bool nueva = Table1->State() == TDataSetState::dsInsert;
        // Read at the start together with the insert state, because the cancels below change the
        // state and may move the focus.
        const bool enElCodigo = QApplication::focusWidget() == EditCodigoPlantilla;
        for (TZRBTable* t : {Table2, Table3, Table4})
            t->Cancel();
        // Must come before Table1->Cancel(): EliminarUnidadesPlantilla takes the code from the
        // header row, and the cancel throws that row away.
        if (nueva && !enElCodigo
            && !Table1->FieldByName(QStringLiteral("CodigoPlantilla"))->AsString().trimmed().isEmpty())
            EliminarUnidadesPlantilla();
        Table1->Cancel();
        for (TZRBTable* t : {Table2, Table3, Table4})
            t->Refresh();
    });
}

// ------------------------------------------------------------ leaving controls

void TfFABRORDP::ValidacionWinControl(QObject* Sender)
{
    // Giving the focus back makes another control lose it, which would bring a second check and a
    // second warning for the same mistake.
    if (fDevolviendoFocoCabecera)
        return;
    // Tells ValidarCabecera which edit was left, for the sale price. Cleared right after the
    // check, so that later checks do not take the edit as just left.
    fControlDejado = Sender;
    bool correcto = false;
    Proteger([&] { correcto = ValidacionDatosOK(Sender); });
    fControlDejado = nullptr;
    auto* control = qobject_cast<QWidget*>(Sender);
    if (correcto || !control)
        return;
    fDevolviendoFocoCabecera = true;
    SetActiveControl(control);
    fDevolviendoFocoCabecera = false;
}

void TfFABRORDP::DBGrid1Exit(QObject* Sender)
{
    auto* rejilla = qobject_cast<TZRBDBGrid*>(Sender);
    if (!rejilla)
        return;
    TZRBTable* tabla = rejilla == DBGridComercial ? Table2 : rejilla == DBGridExternos ? Table3 : Table4;
    // A new row in which nothing was typed is dropped, so merely passing through the grid neither
    // stores an empty unit nor warns about one.
    if (tabla->State() == TDataSetState::dsInsert && !tabla->Modified())
        Proteger([tabla] { tabla->Cancel(); });
    // The grid is left now: the focus is already on the control entered
    // (the cell editor has handed its text to the row).
    QWidget* entrado = QApplication::focusWidget();
    if (entrado == pbCancelar)
        return;
    fAceptarRehusado = false;
    bool correcto = false;
    // The control entered is passed as the sender, so at most its own header check runs along with
    // the unit columns. An exception or a refusal both lead to the focus going back to the grid.
    if (Proteger([&] { correcto = ValidacionDatosOK(entrado); }) && correcto)
        return;
    DevolverFoco(rejilla);
    if (entrado != pbConforme)
        return;
    // The accept button clicked from the grid: the warning just given is
    // its answer, and its click stores nothing. Whatever click did not
    // reach it (a focus given by the keyboard, or one the button let go
    // as the focus went back) leaves no mark behind.
    fAceptarRehusado = true;
    QPointer<TfFABRORDP> yo(this);
    QMetaObject::invokeMethod(
        this,
        [yo] {
            if (yo)
                yo->fAceptarRehusado = false;
        },
        Qt::QueuedConnection);
}
