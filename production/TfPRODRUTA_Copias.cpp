// The routings master: duplicating a route, copying and pasting its
// operations and components, the supplier's agreement for an external
// operation, and the general update of a component's route or version.
#include "production/TfPRODRUTA.h"

#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "helpers/Redondeo.h"
#include "platform/dataset/LimitesCampo.h"
#include "platform/db/DbConnection.h"
#include "platform/db/ValoresLeidos.h"
#include "platform/widgets/TForm.h"
#include "production/ConsultasFormularios.h"
#include "production/TMDProduccion.h"
#include "warehouse/TMDAlmacen.h"

#include <QAction>
#include <QPointer>

using fw::dataset::TDataSetState;

namespace tfProdRutaCopias {

// Version is missing on purpose: DuplicarRuta either copies it or sets it to the new route code.
// The key columns are missing too, since they are bound as values.
const char* const kColumnasRuta[] = {"Situacion", "Descripcion", "FechaAprobacion", "SustituyeACodigoRuta",
                                     "Observaciones"};
// Used for both OPERCION and OPERALT, so a column added here must exist in the two tables. The
// operation number and the alternative's line are added by each caller, because duplicating keeps
// the numbers and pasting shifts them.
const char* const kColumnasOperacion[] = {
    "CodigoOperacion", "CodigoProceso", "Descripcion", "TiempoPreparacionPrev", "TiempoEjecucionPrev",
    "CodigoOperario", "TipoOperacion", "UnidadTiempo", "PorcentajeDefectuosas", "OperacionCronometrada",
    "Precio", "CodigoGama", "DescripcionAmpliada", "OperacionPERT", "CodigoUtillaje", "FactorConversionCompra",
    "NivelSolapamiento", "CantidadLote", "TextoAviso"};
// The sequence and operation numbers are left to the callers: a duplicate copies them and a paste
// may recalculate them.
const char* const kColumnasComponente[] = {"CodigoComponente", "Cantidad", "Tipo", "ComponenteVariable",
                                           "DescuentoManual", "CodigoRutaComponente"};
const QString kErrorOperaciones = QStringLiteral("Se ha producido un error al grabar las operaciones");
const QString kErrorComponentes = QStringLiteral("Se ha producido un error al grabar los componentes");

// The array's size is deduced, so a column can be added to a list without touching a count. The
// result is a new list each time, which lets callers append their own columns to it.
template <size_t N> QStringList Lista(const char* const (&Columnas)[N])
{
    QStringList r;
    for (const char* c : Columnas)
        r << QLatin1String(c);
    return r;
}

// "INSERT INTO Tabla (key, Copiadas, Numero?) SELECT ?, ?, <Numero expr>, Copiadas FROM Tabla WHERE the
// source route": one statement copies every row of a route under another
// key, all or none. Numero is the numbered column and its expression.
QString SentenciaCopia(const QString& Tabla, const QStringList& Clave, const QStringList& Copiadas,
                       const QStringList& Calculadas, const QStringList& Expresiones)
{
    // Target and source columns are built in the same order: key, calculated, copied. The values
    // must be bound in the order of the question marks: new article, new route, those of the
    // expressions, then source article and source route. Table and column names are joined into
    // the text, so they must be constants of the code, as they are here.
    QStringList destino = Clave;
    destino << Calculadas << Copiadas;
    QStringList origen;
    for (int i = 0; i < Clave.size(); ++i)
        origen << QStringLiteral("?");
    origen << Expresiones << Copiadas;
    return QStringLiteral("INSERT INTO ") + Tabla + QStringLiteral(" (") + destino.join(u',')
           + QStringLiteral(") SELECT ") + origen.join(u',') + QStringLiteral(" FROM ") + Tabla
           + QStringLiteral(" WHERE CodigoArticulo = ? AND CodigoRuta = ?");
}

// The highest number of a route's lines (0 when it has none).
int Maximo(fw::db::TDbConnection& C, const char* Tabla, const char* Campo, const QString& Articulo,
           const QString& Ruta)
{
    // MAX over no rows gives null, which becomes 0, so lines pasted into an empty route keep their
    // own numbers. The key is bound, while table and field are joined into the text.
    const QVariant v = C.Scalar(QStringLiteral("SELECT MAX(") + QLatin1String(Campo) + QStringLiteral(") FROM ")
                                    + QLatin1String(Tabla)
                                    + QStringLiteral(" WHERE CodigoArticulo = ? AND CodigoRuta = ?"),
                                {Articulo, Ruta});
    return v.isNull() ? 0 : static_cast<int>(fw::db::NumeroDeValor(v));
}

} // namespace tfProdRutaCopias

using namespace tfProdRutaCopias;

// ------------------------------------------------------------ duplicating

void TfPRODRUTA::pbDuplicarClick(QObject*)
{
    // "0" is the mark that makes DuplicarRuta ask for the route code.
    DuplicarRuta(QStringLiteral("0"));
}

// Works out the new key, checks it, copies the four tables in one transaction and moves the form
// to the copy. It requires the header to be in browse, so a route half typed is not duplicated.
void TfPRODRUTA::DuplicarRuta(const QString& NuevoCodigoRuta)
{
    if (TModuloDatos::EsTablaVacia(Table1) || Table1->State() != TDataSetState::dsBrowse)
        return;
    // The early exits below leave the inner function and not the method, so after each of them the
    // flag is still cleared at the end.
    EstaDuplicando = true;
    Proteger([&] {
        // The source key is taken now, because the form is moved to the new route at the end.
        const QString articulo = produccion::ClaveCampo(Table1, "CodigoArticulo");
        const QString ruta = produccion::ClaveCampo(Table1, "CodigoRuta");
        fw::db::TDbConnection* c = produccion::ConexionEmpresa();
        if (!c)
            return;
        QString nuevoArticulo = articulo;
        QString nuevaRuta = QStringLiteral("");
        // When the company works with standard routes alone, the route code stays empty and just
        // the article is asked for. Otherwise the article may be kept and the code changes.
        const bool soloEstandar =
            MDProduccion && MDProduccion->ParametroProduccion(QStringLiteral("UtilizarSoloRutaStd")) == QLatin1String("SI");
        if (soloEstandar) {
            MensajePedirDato(QStringLiteral("Introduzca el nuevo Código de Artículo"), nuevoArticulo);
            nuevoArticulo = nuevoArticulo.trimmed();
            // An emptied article is taken as giving up, and nothing has been written yet.
            if (nuevoArticulo.isEmpty())
                return;
        } else {
            QString respuesta;
            // Any answer but "SI" keeps the current article, so the copy becomes another route of
            // the same one.
            MensajeConfirmacion(QStringLiteral("¿ Desea crear la Ruta con un nuevo Artículo ?"), QStringLiteral("NO"),
                                respuesta);
            if (respuesta == QLatin1String("SI")) {
                const std::optional<QStringList> elegido =
                    ServiciosBusqueda().BuscarEnTabla(QStringLiteral("ARTICULO"), 0, QString(), QString());
                if (!elegido || elegido->isEmpty())
                    return;
                nuevoArticulo = elegido->first().trimmed();
            }
            // The article's highest route code is offered as a starting point, as it is and
            // without adding one. If it is accepted unchanged, the check for an existing route
            // refuses it. An article without routes is offered the empty code, its standard route.
            if (NuevoCodigoRuta == QLatin1String("0")) {
                const QVariant maximo = c->Scalar(QStringLiteral("SELECT MAX(CodigoRuta) FROM RUTA WHERE CodigoArticulo = ?"),
                                                  {nuevoArticulo});
                nuevaRuta = maximo.isNull() ? QString() : maximo.toString().trimmed();
                MensajePedirDato(QStringLiteral("Introduzca el nuevo Código de Ruta"), nuevaRuta);
                nuevaRuta = nuevaRuta.trimmed();
            } else {
                nuevaRuta = NuevoCodigoRuta;
            }
        }
        // Bound as texts, the empty code included.
        if (nuevaRuta.isNull())
            nuevaRuta = QStringLiteral("");
        // The new key must fit its columns, as a typed one does.
        try {
            // The limits are tested on the header's own fields, so the user gets the message
            // before any statement runs.
            fw::dataset::ComprobarLimitesCampo(*Table1->FieldByName(QStringLiteral("CodigoArticulo")), nuevoArticulo);
            fw::dataset::ComprobarLimitesCampo(*Table1->FieldByName(QStringLiteral("CodigoRuta")), nuevaRuta);
        } catch (const std::exception& e) {
            MensajeAviso(QString::fromUtf8(e.what()));
            return;
        }
        // The duplicate is a route of an article the company has.
        QString codigo;
        // The check also hands back the article's code in its second argument, and from here on
        // that code replaces the one typed or chosen.
        if (!MDAlmacen || !MDAlmacen->ExisteCodigoArticulo(nuevoArticulo, codigo)) {
            MensajeAviso(QStringLiteral("¡El artículo no existe!"));
            return;
        }
        nuevoArticulo = codigo;
        // Looked for before the transaction, so that a repeated key gets a clear message and not a
        // database error.
        if (!produccion::Fila(QStringLiteral("SELECT CodigoRuta FROM RUTA WHERE CodigoArticulo = ? AND CodigoRuta = ?"),
                              {nuevoArticulo, nuevaRuta})
                 .isEmpty()) {
            MensajeAviso(QStringLiteral("Ya existe la ruta"));
            return;
        }
        // The header, its operations, components and alternatives, all or
        // nothing.
        const bool version = MDAlmacen->ControlVersion();
        // In the order SentenciaCopia needs when no expression takes a value: the new key, then
        // the source key.
        const QVariantList claves{nuevoArticulo, nuevaRuta, articulo, ruta};
        // One copy per table: the columns taken as they are, those with an expression, and the
        // values for the question marks in their order.
        struct TCopia {
            const char* Tabla;
            QStringList Copiadas;
            QStringList Calculadas;
            QStringList Expresiones;
            QVariantList Valores;
        };
        // Under version control the version is the route code itself: a copy made as route "B"
        // gets version "B", hence the second nuevaRuta among the header's values. Without it the
        // version is copied like any other column.
        QStringList conVersion = Lista(kColumnasRuta);
        if (!version)
            conVersion << QStringLiteral("Version");
        QStringList alternativa = Lista(kColumnasOperacion);
        alternativa << QStringLiteral("Linea");
        // The header goes first and its lines after it. Operation, sequence and line numbers are
        // copied unchanged, so components and alternatives still point to the same operations
        // under the new key.
        const QList<TCopia> copias{
            {"RUTA", conVersion, version ? QStringList{QStringLiteral("Version")} : QStringList(),
             version ? QStringList{QStringLiteral("?")} : QStringList(),
             version ? QVariantList{nuevoArticulo, nuevaRuta, nuevaRuta, articulo, ruta} : claves},
            {"OPERCION", Lista(kColumnasOperacion) << QStringLiteral("NumeroOperacion"), {}, {}, claves},
            {"COMPONEN", Lista(kColumnasComponente) << QStringLiteral("NumeroSecuencia")
                                                    << QStringLiteral("NumeroOperacion"),
             {}, {}, claves},
            {"OPERALT", alternativa << QStringLiteral("NumeroOperacion"), {}, {}, claves}};
        if (!c->BeginTransaction())
            return;
        QString error;
        // The first failure ends the loop and keeps its text, since the whole copy is going to be
        // undone.
        for (const TCopia& copia : copias) {
            const fw::db::TDbResult r = c->Exec(
                SentenciaCopia(QLatin1String(copia.Tabla), {QStringLiteral("CodigoArticulo"), QStringLiteral("CodigoRuta")},
                               copia.Copiadas, copia.Calculadas, copia.Expresiones),
                copia.Valores);
            if (!r.Ok()) {
                error = r.Error.Text;
                break;
            }
        }
        // With an error the commit is not tried. A commit that fails has no text of its own here,
        // so it gets the general message. Both ways are rolled back.
        if (!error.isEmpty() || !c->Commit()) {
            c->Rollback();
            MensajeAviso(error.isEmpty() ? QStringLiteral("¡ La transacción no ha sido completada ! Inténtelo de nuevo.")
                                         : error);
            return;
        }
        // The form shows the new route.
        Table1->Refresh();
        // The header has just been refreshed, so the new row can be found. The lines are refreshed
        // after the move, to read those of the new route.
        Table1->Locate(QStringLiteral("CodigoArticulo;CodigoRuta"), QVariantList{nuevoArticulo, nuevaRuta});
        for (TZRBTable* t : {Table2, Table3, Table4})
            t->Refresh();
    });
    // Cleared for finished and abandoned duplicates alike.
    EstaDuplicando = false;
}

// Operation and line numbers are kept, so the target route is expected to have operations with the
// same numbers. It is a single statement, which copies all the alternatives or none.
bool TfPRODRUTA::DuplicarOperAlt(const QString& CodigoArticulo, const QString& CodigoRuta,
                                 const QString& NuevoCodigoArticulo, const QString& NuevoCodigoRuta)
{
    fw::db::TDbConnection* c = produccion::ConexionEmpresa();
    if (!c)
        return false;
    QStringList columnas = Lista(kColumnasOperacion);
    columnas << QStringLiteral("NumeroOperacion") << QStringLiteral("Linea");
    const fw::db::TDbResult r =
        c->Exec(SentenciaCopia(QStringLiteral("OPERALT"), {QStringLiteral("CodigoArticulo"), QStringLiteral("CodigoRuta")},
                               columnas, {}, {}),
                {NuevoCodigoArticulo, NuevoCodigoRuta, CodigoArticulo, CodigoRuta});
    if (!r.Ok())
        MensajeAviso(kErrorOperaciones);
    // The tables are read again whether or not the copy succeeded. The result given back is that
    // of the statement.
    Proteger([this] {
        for (TZRBTable* t : {Table2, Table4})
            t->Refresh();
    });
    return r.Ok();
}

// ------------------------------------------------------------ copy and paste

void TfPRODRUTA::CopiarOperacionesyComponentes1Click(QObject*)
{
    if (TModuloDatos::EsTablaVacia(Table1))
        return;
    // Just the key is remembered, not the lines. A paste reads the route as it is stored at that
    // moment, with the changes saved since the copy.
    CodigoArticuloCopia = produccion::ClaveCampo(Table1, "CodigoArticulo");
    CodigoRutaCopia = produccion::ClaveCampo(Table1, "CodigoRuta");
    for (QAction* a : {PegarOperacionesyComponentes1, PegarOperaciones1, PegarComponentes1})
        a->setEnabled(true);
}

namespace tfProdRutaCopias {

// The remembered route's lines appended to the target route: operations
// (with their alternatives) after the target's highest operation,
// components after its highest sequence. When both go, the components'
// operations follow their renumbered operations, and everything goes in one
// transaction.
bool Pegar(fw::db::TDbConnection& C, const QString& Articulo, const QString& Ruta, const QString& ArticuloCopia,
           const QString& RutaCopia, bool Operaciones, bool Componentes)
{
    // Both maxima are read before anything is inserted, so operations, alternatives and components
    // share the same shift. With a highest operation of 30, pasted operations 10 and 20 become 40
    // and 50.
    const int n = Maximo(C, "OPERCION", "NumeroOperacion", Articulo, Ruta);
    const int m = Maximo(C, "COMPONEN", "NumeroSecuencia", Articulo, Ruta);
    const QStringList clave{QStringLiteral("CodigoArticulo"), QStringLiteral("CodigoRuta")};
    const bool ambos = Operaciones && Componentes;
    // The transaction is opened when both kinds go together, as the components then depend on the
    // renumbered operations. If it cannot begin, the paste ends with nothing written.
    if (ambos && !C.BeginTransaction()) {
        MensajeAviso(kErrorOperaciones);
        return false;
    }
    bool correcto = true;
    if (Operaciones) {
        const fw::db::TDbResult r = C.Exec(
            SentenciaCopia(QStringLiteral("OPERCION"), clave, Lista(kColumnasOperacion), {QStringLiteral("NumeroOperacion")},
                           {QStringLiteral("NumeroOperacion + ?")}),
            {Articulo, Ruta, n, ArticuloCopia, RutaCopia});
        QStringList alternativa = Lista(kColumnasOperacion);
        alternativa << QStringLiteral("Linea");
        // The alternatives are shifted by the same n as their operations, which keeps them
        // together. In the joint paste a failed first statement is carried over as the result,
        // without running the second.
        const fw::db::TDbResult ra =
            r.Ok() || !ambos
                ? C.Exec(SentenciaCopia(QStringLiteral("OPERALT"), clave, alternativa, {QStringLiteral("NumeroOperacion")},
                                        {QStringLiteral("NumeroOperacion + ?")}),
                         {Articulo, Ruta, n, ArticuloCopia, RutaCopia})
                : r;
        if (!r.Ok() || !ra.Ok()) {
            MensajeAviso(kErrorOperaciones);
            correcto = false;
        }
    }
    // In the joint paste the components are skipped once the operations failed, since everything
    // will be rolled back.
    if (Componentes && (correcto || !ambos)) {
        QStringList copiadas = Lista(kColumnasComponente);
        QStringList calculadas{QStringLiteral("NumeroSecuencia")};
        QStringList expresiones{QStringLiteral("NumeroSecuencia + ?")};
        QVariantList valores{Articulo, Ruta, m};
        // Operation 0 means the component is tied to none and must stay 0, or it would land on the
        // target's last operation. With n at 30, a component of operation 10 goes to 40, where its
        // operation went.
        if (ambos) {
            calculadas << QStringLiteral("NumeroOperacion");
            expresiones << QStringLiteral("CASE WHEN NumeroOperacion = 0 THEN 0 ELSE NumeroOperacion + ? END");
            // Added after m because its question mark comes second among the expressions. The
            // source key has to follow both.
            valores << n;
        } else {
            // Without their operations the components keep the operation number they had in the
            // source route.
            copiadas << QStringLiteral("NumeroOperacion");
        }
        valores << ArticuloCopia << RutaCopia;
        const fw::db::TDbResult r =
            C.Exec(SentenciaCopia(QStringLiteral("COMPONEN"), clave, copiadas, calculadas, expresiones), valores);
        if (!r.Ok()) {
            MensajeAviso(kErrorComponentes);
            correcto = false;
        }
    }
    // A commit that fails counts as a failed paste, so it is rolled back and told to the caller
    // through the result.
    if (ambos) {
        if (correcto)
            correcto = C.Commit();
        if (!correcto)
            C.Rollback();
    }
    return correcto;
}

} // namespace tfProdRutaCopias

// Needs a remembered route and a current one, which its menu handler checks first.
void TfPRODRUTA::PegarOperaciones()
{
    Proteger([this] {
        // Unsaved changes of operations and alternatives are dropped before pasting, because the
        // rows are read again afterwards.
        Table2->Cancel();
        Table4->Cancel();
        if (fw::db::TDbConnection* c = produccion::ConexionEmpresa())
            Pegar(*c, produccion::ClaveCampo(Table1, "CodigoArticulo"),
                  produccion::ClaveCampo(Table1, "CodigoRuta"), CodigoArticuloCopia, CodigoRutaCopia,
                  true, false);
        Table2->Refresh();
        Table4->Refresh();
    });
}

// Pastes the components alone, numbered after the target's highest sequence. The edit in course is
// cancelled first, as in PegarOperaciones.
void TfPRODRUTA::PegarComponentes()
{
    Proteger([this] {
        Table3->Cancel();
        if (fw::db::TDbConnection* c = produccion::ConexionEmpresa())
            Pegar(*c, produccion::ClaveCampo(Table1, "CodigoArticulo"),
                  produccion::ClaveCampo(Table1, "CodigoRuta"), CodigoArticuloCopia, CodigoRutaCopia,
                  false, true);
        Table3->Refresh();
    });
}

void TfPRODRUTA::PegarOperacionesyComponentes1Click(QObject*)
{
    if (CodigoArticuloCopia.isEmpty() || TModuloDatos::EsTablaVacia(Table1))
        return;
    Proteger([this] {
        // The alternatives are cancelled before the operation they hang from. Further down the
        // operations are refreshed before them, so that the alternatives are read for a current
        // operation.
        for (TZRBTable* t : {Table4, Table2, Table3})
            t->Cancel();
        if (fw::db::TDbConnection* c = produccion::ConexionEmpresa())
            Pegar(*c, produccion::ClaveCampo(Table1, "CodigoArticulo"),
                  produccion::ClaveCampo(Table1, "CodigoRuta"), CodigoArticuloCopia, CodigoRutaCopia,
                  true, true);
        for (TZRBTable* t : {Table2, Table3, Table4})
            t->Refresh();
    });
}

void TfPRODRUTA::PegarOperaciones1Click(QObject*)
{
    // The remembered article is the test for a copied route. An empty remembered route code is
    // valid and must not stop the paste.
    if (!CodigoArticuloCopia.isEmpty() && !TModuloDatos::EsTablaVacia(Table1))
        PegarOperaciones();
}

void TfPRODRUTA::PegarComponentes1Click(QObject*)
{
    if (!CodigoArticuloCopia.isEmpty() && !TModuloDatos::EsTablaVacia(Table1))
        PegarComponentes();
}

// ------------------------------------------------------------ the supplier's agreement

void TfPRODRUTA::GenerarEspecificacionProveedorOperacionClick(QObject*)
{
    if (TModuloDatos::EsTablaVacia(Table2) || !ModuloDatos)
        return;
    // For an external operation this column holds the supplier's code, which becomes the first
    // part of the agreement's key.
    const QString proveedor = Table2->FieldByName(QStringLiteral("CodigoProceso"))->AsString().trimmed();
    if (proveedor.isEmpty())
        return;
    QString respuesta;
    MensajeConfirmacion(QStringLiteral("¿Realmente desea generar una Especificación para el  Proveedor de esta "
                                       "Operación?"),
                        QStringLiteral("NO"), respuesta);
    if (respuesta != QLatin1String("SI"))
        return;
    // A code that is not a number, or that is no supplier's, ends here before any form is opened.
    bool numero = false;
    const int codigo = proveedor.toInt(&numero);
    if (!numero || !produccion::ExisteCodigo(QStringLiteral("PROVEEDR"), codigo))
        return;
    // The permission is asked for by the title of the program about to open, so that title has to
    // match the one permissions are kept under.
    if (!ModuloDatos->AccesoProgramaAutorizado(TModuloDatos::CodigoUsuarioActual(),
                                               QStringLiteral("Maestro de Especificaciones Proveedor-Operación"),
                                               QString()))
        return;
    // Filled by the call. If the program does not open it stays null, and the search for its table
    // below then ends the method.
    QWidget* form = nullptr;
    Proteger([&] { ModuloDatos->LlamarPrograma(QStringLiteral("TfPRODEOPA"), form, QStringLiteral("fPRODEOPA"), QString()); });
    // Becomes null by itself if the form is destroyed, which a plain pointer would not show. It is
    // asked before closing the form and after saving.
    QPointer<QWidget> especificacion(form);
    // The form is known here just as a widget, so its main table is found by object name, among
    // its direct children to avoid one of an inner form.
    TZRBTable* tabla = form ? form->findChild<TZRBTable*>(QStringLiteral("Table1"), Qt::FindDirectChildrenOnly) : nullptr;
    if (!tabla)
        return;
    const QString articulo = produccion::ClaveCampo(Table1, "CodigoArticulo");
    const QString ruta = produccion::ClaveCampo(Table1, "CodigoRuta");
    const int operacion = Table2->FieldByName(QStringLiteral("NumeroOperacion"))->AsInteger();
    // The same four values, in the same order, find the agreement and give a new one its key.
    const QVariantList clave{codigo, articulo, ruta, operacion};
    // Besides telling whether the agreement exists, it places the table on it. The edit below
    // relies on that position.
    const bool existe = tabla->FindKey(clave);
    if (existe) {
        MensajeConfirmacion(QStringLiteral("La especificación para esta operación ya existe. ¿Desea sustituirla por "
                                           "una nueva?"),
                            QStringLiteral("NO"), respuesta);
        if (respuesta != QLatin1String("SI")) {
            // Refusing the replacement closes the form that was opened to look for the agreement,
            // which stays unchanged.
            if (auto* f = qobject_cast<fw::ui::TForm*>(especificacion.data()))
                f->Cerrar();
            return;
        }
    }
    try {
        if (existe)
            tabla->Edit();
        else
            tabla->Append();
        const auto asignar = [&](const char* Campo, const QVariant& Valor) {
            tabla->FieldByName(QLatin1String(Campo))->SetValue(Valor);
        };
        // A replaced agreement was found by these values, so its key is written just when the row
        // is new.
        if (!existe) {
            asignar("CodigoProveedor", codigo);
            asignar("CodigoArticulo", articulo);
            asignar("CodigoRuta", ruta);
            asignar("NumeroOperacion", operacion);
        }
        asignar("Descripcion", Table2->FieldByName(QStringLiteral("Descripcion"))->AsString());
        asignar("DescripcionAmpliada", Table2->FieldByName(QStringLiteral("DescripcionAmpliada"))->AsString());
        const double precio = Table2->FieldByName(QStringLiteral("Precio"))->AsFloat();
        // A replaced agreement is priced per purchase unit.
        const double factor = Table2->FieldByName(QStringLiteral("FactorConversionCompra"))->AsFloat();
        // In a replaced agreement a price of 10 with a conversion factor of 4 becomes 2.5.
        asignar("Precio", existe ? RedondearDecimales(2, FloatValido(precio / factor, 0)) : precio);
        // The saving method is called by its name because the form's class is not known here.
        // Renaming it there would still compile and fail just when run.
        fw::ui::InvocarMetodo(form, QStringLiteral("GrabarDatos"), nullptr);
        // Saving may leave the table on another row or the form closed. The agreement is searched
        // again so that the user sees it, if the form is still there.
        if (especificacion)
            tabla->FindKey(clave);
    } catch (const std::exception& e) {
        MensajeAviso(QStringLiteral("¡No ha sido posible grabar el registro!. Motivo: ") + QString::fromUtf8(e.what()));
    }
}

// ------------------------------------------------------------ general update

void TfPRODRUTA::ActualizacionGeneralRutaComponente()
{
    const QString nueva = Table3->FieldByName(QStringLiteral("CodigoRutaComponente"))->AsString();
    if (nueva == RutaComponenteAnterior)
        return;
    // Updated before the question, so that a user who answers no is not asked again for the same
    // value.
    RutaComponenteAnterior = nueva;
    QString respuesta;
    MensajeConfirmacion(QStringLiteral("Ha cambiado la ruta/versión, desea realizar una actualización general?"),
                        QStringLiteral("NO"), respuesta);
    if (respuesta != QLatin1String("SI"))
        return;
    // The new route is bound twice: as the value to set and to leave out the lines that already
    // have it. If five lines use the component and two already carry the new route, three are
    // changed and counted.
    fw::db::TDbConnection* c = produccion::ConexionEmpresa();
    if (!c)
        return;
    // Every line of every route that uses the component takes it; the
    // count told is of the lines the update changed.
    const fw::db::TDbResult r =
        c->Exec(QStringLiteral("UPDATE COMPONEN SET CodigoRutaComponente = ? WHERE CodigoComponente = ? "
                               "AND CodigoRutaComponente <> ?"),
                {nueva, Table3->FieldByName(QStringLiteral("CodigoComponente"))->AsString(), nueva});
    if (!r.Ok()) {
        MensajeAviso(QStringLiteral("Error. No es posible ejecutar la sentencia SQL. Motivo: ") + r.Error.Text);
        return;
    }
    // A negative count is shown as 0.
    MensajeAviso(QString::number(qMax(0, r.RowsAffected)) + QStringLiteral(" Registros Actualizados "));
    // The update went straight to the database, so the grid is read again to show other lines of
    // this route that changed with it.
    Proteger([this] { Table3->Refresh(); });
}
