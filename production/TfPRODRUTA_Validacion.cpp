// The routings master: the checks of what the user types and the fields
// they complete. Every broken rule is told in its own warning and the
// checks after it still run; what a check completed stays.
#include "production/TfPRODRUTA.h"

#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBTable.h"
#include "helpers/Horas.h"
#include "helpers/Mensajes.h"
#include "helpers/Redondeo.h"
#include "platform/db/DbConnection.h"
#include "platform/db/ValoresLeidos.h"
#include "platform/widgets/TDBComboBox.h"
#include "platform/widgets/TDBEdit.h"
#include "production/ConsultasFormularios.h"
#include "production/EstructuraCiclica.h"
#include "production/TMDProduccion.h"
#include "warehouse/TMDAlmacen.h"

#include <QPointer>
#include <QRegularExpression>

using fw::dataset::TDataSet;
using fw::dataset::TDataSetState;

namespace tfProdRutaValidacion {

// Without MDProduccion the answer is an empty string, so comparisons with values such as "SI" or
// "Minutos" fail and the code takes its plain path.
QString ParametroProduccion(const char* Campo)
{
    return MDProduccion ? MDProduccion->ParametroProduccion(QLatin1String(Campo)) : QString();
}

// False when MDAlmacen is null as well as when versions are not controlled. Callers rely on this:
// they test it first and then use MDAlmacen without a null check of their own.
bool VersionesControladas()
{
    return MDAlmacen && MDAlmacen->ControlVersion();
}

// The lines of a memo, without the empty ones.
QStringList Lineas(const QString& Memo)
{
    // Each entry is trimmed before it is kept, so a memo holding " G1 ", a blank line and "G2"
    // gives the two codes G1 and G2.
    QStringList r;
    for (const QString& l : Memo.split(QRegularExpression(QStringLiteral("\r\n|\n|\r"))))
        if (!l.trimmed().isEmpty())
            r << l.trimmed();
    return r;
}

} // namespace tfProdRutaValidacion

using namespace tfProdRutaValidacion;

// Sender decides how much is checked: an edit control or a grid asks for the checks of that field
// or of the column being left, a table asks for its row, and null asks for whatever is being
// edited. The validators share the correcto flag, which they only ever lower, so one failure
// refuses the whole call while the later checks still warn.
bool TfPRODRUTA::ValidacionDatosOK(QObject* Sender)
{
    // Nothing is checked while a route is being duplicated.
    if (EstaDuplicando)
        return true;
    bool alguna = false;
    for (TZRBTable* t : {Table1, Table2, Table3, Table4})
        alguna = alguna || produccion::EnEdicion(t);
    // With no table in edit there is nothing to refuse, and a user whose focus is on the cancel
    // button must be able to leave with wrong data in the form.
    if (!alguna || ActiveControl() == pbCancelar)
        return true;
    bool correcto = true;
    // Raised by ValidarOperacion when a standard operation is copied into the row. It must start
    // lowered, or the checks that follow a load would run for columns nobody touched.
    fCargado = false;
    if (!ValidarCabeceraRuta(Sender, correcto))
        return correcto;
    // Leaving the warning text of an operation checks nothing more.
    if (Sender == RejillaOperaciones) {
        // While AlCambiarCelda is validating, the grid already stands on the new cell, so the
        // column left comes from fColumnaDejada; in other calls it is the selected column.
        const fw::dataset::TField* dejado = RejillaOperaciones->CampoDeColumna(
            fRejillaDejada == RejillaOperaciones ? fColumnaDejada : ColumnaSeleccionada(RejillaOperaciones));
        if (dejado && dejado->FieldName() == QLatin1String("TextoAviso"))
            return correcto;
    }
    ValidarOperaciones(Sender, correcto);
    ValidarComponentes(Sender, correcto);
    // A load made in the operations must not count as one made in the alternatives, which go
    // through the same ValidarOperacion.
    fCargado = false;
    ValidarAlternativas(Sender, correcto);
    return correcto;
}

// ------------------------------------------------------------ header

bool TfPRODRUTA::ValidarCabeceraRuta(QObject* Sender, bool& Correcto)
{
    const auto fallo = [&](const QString& Aviso) {
        MensajeAviso(Aviso);
        Correcto = false;
    };
    // True only for a call without Sender while Table1 is in edit. Such a call checks the article,
    // the replaced route and the version, but skips the EditCodigoRuta block, which rewrites
    // fields instead of checking them.
    const bool cabecera = !Sender && produccion::EnEdicion(Table1);
    if (Sender == EditCodigoArticulo || Sender == Table1 || cabecera) {
        const QString tecleado = produccion::TextoCampo(Table1, "CodigoArticulo");
        QString codigo;
        if (!tecleado.isEmpty() && MDAlmacen && MDAlmacen->ExisteCodigoArticulo(tecleado, codigo)) {
            // The lookup hands back the article's code in codigo, and that form replaces what was
            // typed when the two differ.
            if (codigo != tecleado)
                Table1->FieldByName(QStringLiteral("CodigoArticulo"))->SetAsString(codigo);
            // The current version is proposed only on a new record and only on leaving the article
            // field, so a later check of the whole header does not overwrite a version the user
            // chose.
            if (Table1->State() == TDataSetState::dsInsert && VersionesControladas()
                && Sender == EditCodigoArticulo)
                Table1->FieldByName(QStringLiteral("Version"))->SetAsString(MDAlmacen->VersionActual(codigo));
        } else {
            fallo(QStringLiteral("¡El artículo no existe!"));
        }
    }
    if (Sender == EditCodigoRuta) {
        // This has to come before the copy into Version: when only the standard route is used the
        // route code is emptied first, and the version then takes that empty value instead of the
        // typed one.
        if (ParametroProduccion("UtilizarSoloRutaStd") == QLatin1String("SI"))
            Table1->FieldByName(QStringLiteral("CodigoRuta"))->SetAsString(QString());
        if (VersionesControladas())
            Table1->FieldByName(QStringLiteral("Version"))->SetAsString(produccion::TextoCampo(Table1, "CodigoRuta"));
    }
    if (Sender == EditSustituyeACodigoRuta || cabecera) {
        const QString sustituye = produccion::TextoCampo(Table1, "SustituyeACodigoRuta");
        // An empty field means that no route is replaced and passes. Otherwise the route must
        // exist under this same article.
        if (!sustituye.isEmpty()
            && produccion::Fila(QStringLiteral("SELECT CodigoRuta FROM RUTA WHERE CodigoArticulo = ? AND CodigoRuta = ?"),
                                {produccion::TextoCampo(Table1, "CodigoArticulo"), sustituye})
                   .isEmpty())
            fallo(QStringLiteral("¡No existe la ruta a la que sustituye!"));
    }
    // VersionesControladas() goes before ExisteVersion because it is what rules out a null
    // MDAlmacen.
    if ((Sender == EditVersion || cabecera) && VersionesControladas()
        && !MDAlmacen->ExisteVersion(produccion::TextoCampo(Table1, "CodigoArticulo"), produccion::TextoCampo(Table1, "Version")))
        fallo(QStringLiteral("¡La versión del artículo no existe!"));
    return true;
}

// ------------------------------------------------------------ operations and alternatives

void TfPRODRUTA::ValidarOperaciones(QObject* Sender, bool& Correcto)
{
    // Table2 holds the operations of the route; the false marks them as main operations, which
    // load standard codes without comparing and guard their number against existing alternatives.
    ValidarOperacion(Table2, RejillaOperaciones, Sender, false, Correcto);
}

void TfPRODRUTA::ValidarAlternativas(QObject* Sender, bool& Correcto)
{
    // The true changes two rules: a code equal to that of the operation in Table2 loads nothing,
    // and the number check against OPERALT is skipped.
    ValidarOperacion(Table4, RejillaAlternativas, Sender, true, Correcto);
}

// Serves both operations and alternatives. The order matters: the standard code is loaded first,
// then type and process are read again, and the checks that depend on them follow, so they judge
// the row as it stands after the load.
void TfPRODRUTA::ValidarOperacion(TZRBTable* Tabla, TZRBDBGrid* Rejilla, QObject* Sender, bool Alternativa,
                                  bool& Correcto)
{
    const auto fallo = [&](const QString& Aviso) {
        MensajeAviso(Aviso);
        Correcto = false;
    };
    // The recorded column is used only if this grid is the one being left; otherwise the selected
    // column counts.
    const int columna = fRejillaDejada == Rejilla ? fColumnaDejada : ColumnaSeleccionada(Rejilla);
    const fw::dataset::TField* seleccionado = Rejilla->CampoDeColumna(columna);
    const QString campoRejilla = seleccionado ? seleccionado->FieldName() : QString();
    // The usual scope of a column's check.
    const auto alcance = [&](const char* Campo) {
        // From the grid only the column being left is checked: leaving Precio runs the price check
        // but not the operator's. From the table, or without Sender while the table is in edit,
        // the checks of all the columns apply.
        if (Sender == Rejilla)
            return campoRejilla.compare(QLatin1String(Campo), Qt::CaseInsensitive) == 0;
        return Sender == Tabla || (!Sender && produccion::EnEdicion(Tabla));
    };
    if (!(Sender == Rejilla || Sender == Tabla || (!Sender && produccion::EnEdicion(Tabla))))
        return;
    // A grid whose row is not in edit has nothing typed to check. The table itself as Sender is
    // checked whatever its state.
    if (!produccion::EnEdicion(Tabla) && Sender != Tabla)
        return;
    const bool externa = produccion::TextoCampo(Tabla, "TipoOperacion") == QLatin1String("Externa");
    // A standard operation's code loads its data into the row.
    if (alcance("CodigoOperacion")) {
        const QString codigo = produccion::TextoCampo(Tabla, "CodigoOperacion");
        if (!codigo.isEmpty()) {
            // An empty code is accepted: the row is then described by hand. A code that is present
            // must exist, whoever the Sender is.
            const QVariantMap op =
                produccion::Fila(QStringLiteral("SELECT * FROM CODIGOOP WHERE Codigo = ?"), {codigo});
            if (op.isEmpty()) {
                fallo(QStringLiteral("¡No existe el código de operación!"));
            } else if (Sender == Rejilla
                       && (!Alternativa
                           || codigo.compare(produccion::TextoCampo(Table2, "CodigoOperacion"), Qt::CaseInsensitive) != 0)) {
                // The copy happens only on leaving the cell, never in a check of the whole row,
                // which would overwrite times or prices the user changed after the load. An
                // alternative with the same code as its operation in Table2, ignoring case, also
                // keeps its own data.
                produccion::CopiarDe(Tabla, op,
                                     {QStringLiteral("Tipo=TipoOperacion"), QStringLiteral("Descripcion"),
                                      QStringLiteral("DescripcionAmpliada"), QStringLiteral("CodigoProceso"),
                                      QStringLiteral("TiempoPreparacionPrev"), QStringLiteral("TiempoEjecucionPrev"),
                                      QStringLiteral("UnidadTiempo"), QStringLiteral("Precio"),
                                      QStringLiteral("CodigoGama"), QStringLiteral("TextoAviso")});
                // Makes the process, control range and supplier checks below run although the
                // column left was CodigoOperacion, since the copy has just written those fields.
                fCargado = true;
            }
        }
    }
    // Read after the load because the copy can change TipoOperacion. If an internal row receives
    // an external standard operation, its process code must be looked up as a supplier and not as
    // a process centre.
    const bool externaAhora = produccion::TextoCampo(Tabla, "TipoOperacion") == QLatin1String("Externa");
    const bool interna = produccion::TextoCampo(Tabla, "TipoOperacion") == QLatin1String("Interna");
    Q_UNUSED(externa);
    // One field with two meanings: a process centre when the operation is "Interna", a supplier
    // number when it is "Externa". With any other type neither lookup is made.
    const QString proceso = produccion::TextoCampo(Tabla, "CodigoProceso");
    if ((alcance("CodigoProceso") || fCargado) && interna) {
        const QVariantMap p =
            produccion::Fila(QStringLiteral("SELECT Descripcion FROM PROCESO WHERE Codigo = ?"), {proceso});
        // The name beside the code follows from the row's computed fields.
        if (p.isEmpty())
            fallo(QStringLiteral("¡ No existe el Centro de Proceso !"));
    }
    // The supplier's agreed price for the operation, by the conversion
    // factor when the supplier's ranges gave it.
    if (Sender == Rejilla && campoRejilla == QLatin1String("FactorConversionCompra") && externaAhora && MDAlmacen) {
        double factor = Tabla->FieldByName(QStringLiteral("FactorConversionCompra"))->AsFloat();
        // A factor of zero counts as one, so that the multiplication below cannot wipe out the
        // price.
        if (factor == 0)
            factor = 1;
        const TMDAlmacen::TEspecificacion e = MDAlmacen->MirarEspecificacionRangoOperacion(
            proceso.toInt(), produccion::TextoCampo(Tabla, "CodigoArticulo"), produccion::TextoCampo(Tabla, "CodigoRuta"),
            Tabla->FieldByName(QStringLiteral("NumeroOperacion"))->AsInteger(), 0, 0,
            QDateTime(QDate::currentDate(), QTime(0, 0)), 1, 1, 0);
        if (e && !e->isEmpty()) {
            // The first value is the price, and zero leaves the row's price alone. A second value
            // of "SI" asks for the factor: an agreed 2.5 with a factor of 4 is stored as 10, and
            // without "SI" it stays 2.5.
            const double precio = fw::db::NumeroDeValor(e->at(0));
            if (precio != 0)
                Tabla->FieldByName(QStringLiteral("Precio"))->SetAsFloat(precio);
            if (e->size() > 1 && e->at(1).toString() == QLatin1String("SI"))
                Tabla->FieldByName(QStringLiteral("Precio"))
                    ->SetAsFloat(Tabla->FieldByName(QStringLiteral("Precio"))->AsFloat() * factor);
        }
    }
    // The memo can hold several codes, one per line, and each unknown one gets its own warning. An
    // empty memo passes.
    if (alcance("CodigoGama") || fCargado)
        for (const QString& gama : Lineas(Tabla->FieldByName(QStringLiteral("CodigoGama"))->AsString()))
            if (!produccion::ExisteCodigo(QStringLiteral("GCNTROL"), gama))
                fallo(QStringLiteral("¡No existe la Gama de Control ") + gama + QStringLiteral("!"));
    if (alcance("CodigoUtillaje"))
        for (const QString& utillaje : Lineas(Tabla->FieldByName(QStringLiteral("CodigoUtillaje"))->AsString()))
            if (!produccion::ExisteCodigo(QStringLiteral("UTILLAJE"), utillaje))
                fallo((Alternativa ? QStringLiteral("¡No existe el Utilleje ") : QStringLiteral("¡No existe el Utillaje "))
                      + utillaje + QStringLiteral("!"));
    if ((alcance("CodigoProceso") || fCargado) && externaAhora) {
        bool numero = false;
        // The supplier's key is a number, so text such as "12A" fails the conversion, skips the
        // query and ends in the same warning as an unknown supplier.
        const int proveedor = proceso.toInt(&numero);
        const QVariantMap p = numero ? produccion::Fila(QStringLiteral("SELECT Nombre FROM PROVEEDR WHERE Codigo = ?"),
                                                        {proveedor})
                                     : QVariantMap();
        if (p.isEmpty())
            fallo(QStringLiteral("¡ No existe el Proveedor !"));
    }
    if (alcance("CodigoOperario")) {
        const int operario = Tabla->FieldByName(QStringLiteral("CodigoOperario"))->AsInteger();
        // Zero stands for no operator assigned and is not looked up.
        if (operario != 0) {
            const QVariantMap o =
                produccion::Fila(QStringLiteral("SELECT Nombre FROM OPERARIO WHERE Codigo = ?"), {operario});
            if (o.isEmpty())
                fallo(QStringLiteral("¡ No existe el Operario !"));
        }
    }
    // Uses the type read after the load, so a row that has become external may carry its price.
    if (alcance("Precio") && !externaAhora && Tabla->FieldByName(QStringLiteral("Precio"))->AsFloat() != 0)
        fallo(QStringLiteral("¡ Solo llevan precio las operacion externas !"));
    // An operation with alternatives keeps its number.
    if (!Alternativa && Tabla->State() == TDataSetState::dsEdit
        && (Sender == Tabla || !Sender || (Sender == Rejilla && campoRejilla == QLatin1String("NumeroOperacion")))
        && ModuloDatos && ModuloDatos->HaCambiadoValorCampo(Tabla, QStringLiteral("NumeroOperacion"), DatosAnteriores)) {
        // Alternatives are stored under the number the operation had before the edit, so the
        // search uses the old value: when 10 is changed to 20, it is alternatives of 10 that
        // forbid the change. Only dsEdit matters, as a row being inserted has no earlier number.
        const QVariant anterior = TModuloDatos::ValorAnteriorCampo(QStringLiteral("NumeroOperacion"), DatosAnteriores);
        if (!produccion::Fila(QStringLiteral("SELECT Linea FROM OPERALT WHERE CodigoArticulo = ? AND CodigoRuta = ? "
                                             "AND NumeroOperacion = ?"),
                              {produccion::TextoCampo(Tabla, "CodigoArticulo"), produccion::TextoCampo(Tabla, "CodigoRuta"), anterior.toInt()})
                 .isEmpty())
            fallo(QStringLiteral("Hay Operaciones Alternativas asociadas. Debe eliminarlas antes de cambiar el Número "
                                 "de Operación."));
    }
    // Times typed as hours and minutes or as minutes become decimal hours;
    // a cell passed through without typing keeps its value.
    if (Sender == Rejilla
        && (campoRejilla == QLatin1String("TiempoPreparacionPrev") || campoRejilla == QLatin1String("TiempoEjecucionPrev"))) {
        fw::dataset::TField* campo = Tabla->FieldByName(campoRejilla);
        // The stored value is already in decimal hours, so converting it again on each pass would
        // shrink it: 90 minutes become 1.5, and a second division would give 0.025. Only a value
        // that differs from the one found on entering the cell is converted.
        const bool tecleado = fw::db::NumeroDeValor(campo->Value()) != fw::db::NumeroDeValor(fValorAlEntrarCelda);
        const QString unidad = ParametroProduccion("UnidadMedidaTiempo");
        if (tecleado && unidad == QLatin1String("Sexagesimal"))
            campo->SetAsFloat(HorasMinutosADecimal(campo->AsFloat()));
        else if (tecleado && unidad == QLatin1String("Minutos"))
            campo->SetAsFloat(RedondearDecimales(3, static_cast<long double>(campo->AsFloat()) / 60));
    }
    // A pick list's column holds one of its entries.
    if (seleccionado && (Sender == Rejilla || Sender == Tabla || !Sender))
        for (const fw::ui::TColumn& c : Rejilla->Columns())
            if (c.FieldName.compare(campoRejilla, Qt::CaseInsensitive) == 0 && !c.PickList.isEmpty()
                && !c.PickList.contains(seleccionado->AsString()))
                fallo(QStringLiteral("¡ El valor \"") + seleccionado->AsString() + QStringLiteral("\" de la columna \"")
                      + c.Title + QStringLiteral("\" no es correcto !"));
}

// ------------------------------------------------------------ components

void TfPRODRUTA::ValidarComponentes(QObject* Sender, bool& Correcto)
{
    // Warns and lowers the shared flag without leaving the method, so one row can produce several
    // warnings.
    const auto fallo = [&](const QString& Aviso) {
        MensajeAviso(Aviso);
        Correcto = false;
    };
    TZRBTable* t = Table3;
    TZRBDBGrid* g = RejillaComponentes;
    const int columna = fRejillaDejada == g ? fColumnaDejada : ColumnaSeleccionada(g);
    const fw::dataset::TField* seleccionado = g->CampoDeColumna(columna);
    const QString campoRejilla = seleccionado ? seleccionado->FieldName() : QString();
    const auto alcance = [&](const char* Campo) {
        if (Sender == g)
            return campoRejilla.compare(QLatin1String(Campo), Qt::CaseInsensitive) == 0;
        return Sender == t || (!Sender && produccion::EnEdicion(t));
    };
    // A route without components is valid, so an empty table is skipped unless a row is being
    // typed into it.
    if (!(Sender == g || Sender == t || !Sender) || (t->IsEmpty() && !produccion::EnEdicion(t)))
        return;
    if (Sender == g && !produccion::EnEdicion(t))
        return;
    const QString padre = produccion::TextoCampo(Table1, "CodigoArticulo");
    const QString componente = produccion::TextoCampo(t, "CodigoComponente");
    // The type decides what CodigoRutaComponente means: for a "Conjunto" it is a route of the
    // component, for other types a version of it.
    const bool conjunto = produccion::TextoCampo(t, "Tipo") == QLatin1String("Conjunto");
    if (alcance("CodigoComponente") && componente.compare(padre, Qt::CaseInsensitive) == 0)
        fallo(QStringLiteral("¡No puede introducir como componente el mismo artículo padre!"));
    // Separate from the check above, not an else of it, so the existence check and the completion
    // also run for a component equal to its parent.
    if (alcance("CodigoComponente")) {
        if (produccion::Fila(QStringLiteral("SELECT Codigo FROM ARTICULO WHERE Codigo = ?"), {componente}).isEmpty()) {
            fallo(QStringLiteral("¡ No existe el Componente !"));
        } else if (produccion::TextoCampo(t, "CodigoRutaComponente").isEmpty() && MDAlmacen) {
            // Filled only when empty, so a route or version already chosen stays. It must come
            // before the cycle check, which reads this field again: a sub-assembly typed without a
            // route is examined with the one just completed.
            const QString version = MDAlmacen->VersionActual(componente);
            t->FieldByName(QStringLiteral("CodigoRutaComponente"))
                ->SetAsString(conjunto ? MDAlmacen->VersionARuta(componente, version, QString()) : version);
        }
        // A sub-assembly whose own structure holds this route would make
        // the route contain itself.
        fw::db::TDbConnection* c = produccion::ConexionEmpresa();
        const QString ruta = produccion::TextoCampo(Table1, "CodigoRuta");
        // The parent itself is left out because it has already had its own warning.
        if (conjunto && c && componente.compare(padre, Qt::CaseInsensitive) != 0
            && produccion::CierraCicloEstructura(*c, padre, ruta, componente, produccion::TextoCampo(t, "CodigoRutaComponente")))
            fallo(produccion::TextoEstructuraCiclica(padre, ruta));
    }
    // Checked for the row as a whole and not on leaving a column, since component, type and route
    // are typed one after another. Unlike the checks through alcance, a call without Sender
    // reaches this even if Table3 is not in edit, provided it has rows.
    if ((Sender == t || !Sender) && !produccion::TextoCampo(t, "CodigoRutaComponente").isEmpty()) {
        const QString rutaComponente = produccion::TextoCampo(t, "CodigoRutaComponente");
        if (conjunto) {
            if (produccion::Fila(QStringLiteral("SELECT CodigoRuta FROM RUTA WHERE CodigoArticulo = ? AND CodigoRuta = ?"),
                                 {componente, rutaComponente})
                    .isEmpty())
                fallo(QStringLiteral("¡ No existe la Ruta del Componente !"));
            else if (MDProduccion && MDProduccion->ExistenDiscontinuidadesEnRuta(componente, rutaComponente))
                fallo(QStringLiteral("¡La Ruta del Componente (o la de alguno de sus componentes) está en situación "
                                     "\"Discontinuada\"!"));
        } else if (VersionesControladas() && !MDAlmacen->ExisteVersion(componente, rutaComponente)) {
            fallo(QStringLiteral("¡ No existe la Versión del Componente !"));
        }
    }
    // Zero ties the component to no operation. Any other number must be an operation of the
    // article and route held in the component's own row.
    if (alcance("NumeroOperacion")) {
        const int operacion = t->FieldByName(QStringLiteral("NumeroOperacion"))->AsInteger();
        if (operacion != 0
            && produccion::Fila(QStringLiteral("SELECT NumeroOperacion FROM OPERCION WHERE CodigoArticulo = ? "
                                               "AND CodigoRuta = ? AND NumeroOperacion = ?"),
                                {produccion::TextoCampo(t, "CodigoArticulo"), produccion::TextoCampo(t, "CodigoRuta"), operacion})
                   .isEmpty())
            fallo(QStringLiteral("¡ No existe la Operacion !"));
    }
    // The same rule as for the operations: only the current column is compared, and only if it has
    // a list.
    if (seleccionado && (Sender == g || Sender == t || !Sender))
        for (const fw::ui::TColumn& c : g->Columns())
            if (c.FieldName.compare(campoRejilla, Qt::CaseInsensitive) == 0 && !c.PickList.isEmpty()
                && !c.PickList.contains(seleccionado->AsString()))
                fallo(QStringLiteral("¡ El valor \"") + seleccionado->AsString() + QStringLiteral("\" de la columna \"")
                      + c.Title + QStringLiteral("\" no es correcto !"));
}

// ------------------------------------------------------------ leaving a column

void TfPRODRUTA::AlCambiarCelda(TZRBDBGrid* Rejilla, const QModelIndex& Actual, const QModelIndex& Anterior)
{
    // Validates the column being left when the user moves along a row in edit. If the check fails,
    // the move is undone afterwards, as the grid has already changed cell by the time this runs.
    TZRBTable* tabla = TablaDeRejilla(Rejilla);
    const auto recordarEntrada = [&] {
        const fw::dataset::TField* f = Actual.isValid() ? Rejilla->CampoDeColumna(Actual.column()) : nullptr;
        // ValidarOperacion compares with this value to tell a typed time from one merely passed
        // through. An invalid cell or a column without a field leaves it empty.
        fValorAlEntrarCelda = f ? f->Value() : QVariant();
    };
    // A change of row, or a move made while SeleccionandoColumna() holds, is not validated here,
    // but the entry value is still recorded, so a time already converted becomes the new starting
    // point and is not converted again.
    if (SeleccionandoColumna() || fValidandoCelda || !Actual.isValid() || !Anterior.isValid()
        || Actual.column() == Anterior.column() || Actual.row() != Anterior.row() || !tabla || !produccion::EnEdicion(tabla)) {
        // A cell change that arrives during a validation must not replace the entry value, because
        // the running check still compares with it.
        if (!fValidandoCelda)
            recordarEntrada();
        return;
    }
    // Stops a nested call from validating again if a warning or a field written by the checks
    // makes the grid change cell.
    fValidandoCelda = true;
    // The validators take the column from these two members while they are set, since the grid's
    // own selection already points to the new cell.
    fRejillaDejada = Rejilla;
    fColumnaDejada = Anterior.column();
    bool permitido = true;
    Proteger([&] { permitido = ValidacionDatosOK(Rejilla); });
    // Reset so that later calls that do not come from a cell change go back to the selected
    // column.
    fRejillaDejada = nullptr;
    fColumnaDejada = -1;
    fValidandoCelda = false;
    if (permitido) {
        recordarEntrada();
        return;
    }
    // The user stays in the column, once the grid has finished moving.
    QPointer<TfPRODRUTA> yo(this);
    const int columna = Anterior.column();
    QMetaObject::invokeMethod(
        this,
        [yo, Rejilla, columna] {
            if (yo)
                yo->SeleccionarColumna(Rejilla, columna);
        },
        Qt::QueuedConnection);
}
