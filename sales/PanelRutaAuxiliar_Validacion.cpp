// The route panel: the checks of what is typed, the time entry, the
// operation master's values, the lookups and the memo editors.
#include "sales/PanelRutaAuxiliar.h"

#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBTable.h"
#include "helpers/Horas.h"
#include "helpers/Mensajes.h"
#include "helpers/Redondeo.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/db/DbConnection.h"
#include "sales/TMDOfertas.h"
#include "sales/TfOCLIOFER.h"
#include "warehouse/TMDAlmacen.h"

#include <QApplication>
#include <QRegularExpression>

using fw::dataset::TDataSetState;

namespace panelRutaAuxiliarValidacion {

// Null while MDOfertas is not set. The two query helpers below then run nothing, so a key check
// answers "not there" and a row lookup gives an empty list.
fw::db::TDbConnection* ConexionValidacion()
{
    return MDOfertas ? MDOfertas->Conexion() : nullptr;
}

// True as soon as the query delivers a row; the callback looks at no value. One column is asked
// for, which is why the callers select a plain 1.
bool ExisteClaveRuta(const QString& Sql, const QVariantList& Valores)
{
    fw::db::TDbConnection* c = ConexionValidacion();
    bool hay = false;
    if (c)
        c->ReadRows(Sql, Valores, 1, [&](const QVariant*) { hay = true; });
    return hay;
}

// Each row delivered replaces the one before, so the last one is returned, and an empty list means
// no row was found. Columnas must match the columns of the SELECT, since that many values are read
// from v. Callers read with value(i), which gives a null variant on an empty list.
QVariantList FilaValidacion(const QString& Sql, const QVariantList& Valores, int Columnas)
{
    QVariantList fila;
    if (fw::db::TDbConnection* c = ConexionValidacion())
        c->ReadRows(Sql, Valores, Columnas, [&](const QVariant* v) {
            fila.clear();
            for (int i = 0; i < Columnas; ++i)
                fila << v[i];
        });
    return fila;
}

// A memo holds one code per line. Runs of line breaks count as one and each line is trimmed:
// "G1\r\n\r\n G2 " gives G1 and G2, and a memo of blanks gives no codes at all.
QStringList LineasMemoRuta(const QString& Texto)
{
    QStringList r;
    for (const QString& l : Texto.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts))
        if (!l.trimmed().isEmpty())
            r << l.trimmed();
    return r;
}

bool EsEdicionRuta(const TZRBTable* Tabla)
{
    return Tabla->State() == TDataSetState::dsEdit || Tabla->State() == TDataSetState::dsInsert;
}

// The row put in edit before a lookup or a memo writes into it; false
// (told) when another user holds it.
bool EditarFilaRuta(TZRBTable* Tabla)
{
    try {
        // A row already in edit or insert is left as it is, so values typed but not yet saved stay
        // and an insert remains an insert.
        if (!EsEdicionRuta(Tabla))
            Tabla->Edit();
        return true;
    } catch (const std::exception&) {
        MensajeAviso(QStringLiteral("¡El registro está bloqueado por otro usuario!"));
        return false;
    }
}

} // namespace panelRutaAuxiliarValidacion

using namespace panelRutaAuxiliarValidacion;

// Checks the column being left, not the one entered: the name of Anterior goes to
// ValidarRutaAuxiliar, and a refusal moves the selection back there.
void TPanelRutaAuxiliar::AlCambiarCelda(TZRBDBGrid* Rejilla, int Anterior, int Actual)
{
    TZRBTable* t = TablaDeRejilla(Rejilla);
    // fValidando stops a cell change raised during a check from starting another one. Rows that
    // are only being browsed, and moves made while the grid synchronises, are not checked either.
    if (fValidando || !t || !EsEdicionRuta(t) || Rejilla->Sincronizando())
        return;
    Q_UNUSED(Actual);
    const QString columna = ColumnaRejilla(Rejilla, Anterior);
    Proteger([&] {
        fValidando = true;
        const bool ok = ValidarRutaAuxiliar(columna);
        fValidando = false;
        if (!ok)
            fOferta->SeleccionarColumna(Rejilla, Anterior); // the user stays in the column
    });
}

// An empty Columna checks the whole row before it is saved; a name checks that column alone. A
// refusal does not end the checks, so one call can show several notices before it returns false.
// The call also writes to the row: it replaces codes by the form the master returns and fills in
// descriptions, prices and amounts.
bool TPanelRutaAuxiliar::ValidarRutaAuxiliar(const QString& Columna)
{
    // With the cancel button focused nothing is checked, otherwise a wrong value would hold the
    // user in a row about to be given up.
    if (QApplication::focusWidget() && QApplication::focusWidget() == fOferta->pbCancelar)
        return true;
    TZRBTable* t = nullptr;
    // The first table found in edit, in this order, is the one checked. With none in edit there is
    // nothing to refuse.
    for (TZRBTable* candidata : {Table11, Table12, Table13, Table14})
        if (EsEdicionRuta(candidata)) {
            t = candidata;
            break;
        }
    if (!t)
        return true;
    const bool grabando = Columna.isEmpty();
    // Leaving the last column of the operations validates nothing.
    if (t == Table12 && Columna == QLatin1String("OperacionPERT"))
        return true;
    // True for every field when saving, otherwise just for the column being left.
    const auto en = [&](const char* Campo) { return grabando || Columna == QLatin1String(Campo); };
    // An inserted row has no earlier values to compare with, so all its fields count as changed.
    // An edited row is compared with the values kept in Anteriores.
    const auto cambiado = [&](const char* Campo, const QVariant& Anteriores) {
        return t->State() == TDataSetState::dsInsert || !ModuloDatos
               || ModuloDatos->HaCambiadoValorCampo(t, QLatin1String(Campo), Anteriores);
    };
    bool ok = true;
    const auto rechazar = [&](const QString& Texto) {
        MensajeAviso(Texto);
        ok = false;
    };

    // The header ignores Columna: both of its checks run whichever column is left.
    if (t == Table11) {
        int oferta = 0, linea = 0;
        // PartesDocumento has to come first, as it fills oferta and linea; when it fails the query
        // is not run and the line is refused.
        if (!rutasAuxiliares::PartesDocumento(TextoDe(t, "NumeroDocumento"), oferta, linea)
            || !ExisteClaveRuta(QStringLiteral("SELECT 1 FROM LOFERTA WHERE NumeroOferta = ? AND Linea = ?"),
                                {oferta, linea}))
            rechazar(QStringLiteral("¡La Línea de Oferta no existe!"));
        const QString codigo = TextoDe(t, "CodigoArticulo");
        // The article may be left empty. A code that is found but comes back written differently
        // is replaced in the row by the returned form.
        if (!codigo.isEmpty()) {
            QString articulo;
            if (MDAlmacen && MDAlmacen->ExisteCodigoArticulo(codigo, articulo)) {
                if (articulo != codigo)
                    t->FieldByName(QStringLiteral("CodigoArticulo"))->SetAsString(articulo);
            } else {
                rechazar(QStringLiteral("¡El artículo no existe!"));
            }
        }
        return ok;
    }

    // Table12 and Table14 share the operation checks; Table13, the one left, takes the component
    // branch.
    const bool operacion = t == Table12 || t == Table14;
    const QVariant& anteriores = t == Table12   ? DatosAnteriores12
                                 : t == Table13 ? DatosAnteriores13
                                                : DatosAnteriores14;
    if (operacion) {
        // Set once the operation master has filled the row. Process, supplier and control codes
        // are then checked as well, although the column left was CodigoOperacion, because their
        // values have just been replaced.
        bool forzar = false;
        if (en("CodigoOperacion")) {
            const QString codigo = TextoDe(t, "CodigoOperacion");
            if (!codigo.isEmpty()) {
                if (!ExisteClaveRuta(QStringLiteral("SELECT 1 FROM CODIGOOP WHERE Codigo = ?"), {codigo}))
                    rechazar(QStringLiteral("¡No existe el código de operación!"));
                else if (!grabando) {
                    // Taken on leaving the column and not on saving, so whatever the user changed
                    // afterwards is not overwritten by the master's values.
                    TomarCodigoOperacion(t, t == Table12);
                    forzar = true;
                }
            }
        }
        // Everything but "Externa" counts as internal, an empty type included. It decides what
        // CodigoProceso means: a work centre in PROCESO or a supplier in PROVEEDR. It is read
        // after TomarCodigoOperacion, which may have changed the type.
        const bool interna = TextoDe(t, "TipoOperacion") != QLatin1String("Externa");
        if (interna && (forzar || en("CodigoProceso"))) {
            // The centre's rate goes into Precio when the column is left with a changed centre.
            // Saving only checks that the centre exists, so a price typed over the rate is kept.
            const QVariantList p =
                FilaValidacion(QStringLiteral("SELECT Descripcion, TarifaCTS FROM PROCESO WHERE Codigo = ?"),
                               {TextoDe(t, "CodigoProceso")}, 2);
            if (p.isEmpty())
                rechazar(QStringLiteral("¡ No existe el Centro de Proceso !"));
            else if (!grabando && cambiado("CodigoProceso", anteriores))
                t->FieldByName(QStringLiteral("Precio"))->SetAsFloat(p.value(1).toDouble());
        }
        // Each code in the memo is looked up by itself, and each missing one gets its own notice
        // naming it.
        if (forzar || en("CodigoGama"))
            for (const QString& g : LineasMemoRuta(TextoDe(t, "CodigoGama")))
                if (!ExisteClaveRuta(QStringLiteral("SELECT 1 FROM GCNTROL WHERE Codigo = ?"), {g}))
                    rechazar(QStringLiteral("¡No existe la Gama de Control ") + g + u'!');
        if (en("CodigoUtillaje"))
            for (const QString& u : LineasMemoRuta(TextoDe(t, "CodigoUtillaje")))
                if (!ExisteClaveRuta(QStringLiteral("SELECT 1 FROM UTILLAJE WHERE Codigo = ?"), {u}))
                    rechazar((t == Table12 ? QStringLiteral("¡No existe el Utillaje ")
                                           : QStringLiteral("¡No existe el Utilleje "))
                             + u + u'!');
        // The supplier's key is a number: a text such as "12A" fails the conversion and is refused
        // without a query.
        if (!interna && (forzar || en("CodigoProceso"))) {
            bool numero = false;
            const int proveedor = TextoDe(t, "CodigoProceso").toInt(&numero);
            if (!numero || !ExisteClaveRuta(QStringLiteral("SELECT 1 FROM PROVEEDR WHERE Codigo = ?"), {proveedor}))
                rechazar(QStringLiteral("¡ No existe el Proveedor !"));
        }
        if (en("CodigoOperario")) {
            // Zero, which is also what an empty field reads as, means no operator and is accepted.
            const int operario = t->FieldByName(QStringLiteral("CodigoOperario"))->AsInteger();
            if (operario != 0
                && !ExisteClaveRuta(QStringLiteral("SELECT 1 FROM OPERARIO WHERE Codigo = ?"), {operario}))
                rechazar(QStringLiteral("¡ No existe el Operario !"));
        }
        // A renumbered operation whose alternatives in this route would be
        // left under the old number.
        if (t == Table12 && en("NumeroOperacion") && t->State() == TDataSetState::dsEdit
            && cambiado("NumeroOperacion", anteriores)) {
            // The alternatives are looked for under the former number, since the row already
            // carries the new one. With fOperacionAnterior at 10 and the row now at 20, any
            // alternative of this route stored under 10 refuses the change.
            const int anterior = fOperacionAnterior;
            if (ExisteClaveRuta(
                    QStringLiteral("SELECT 1 FROM OPALTAUX WHERE NumeroDocumento = ? AND CodigoArticulo = ? "
                                   "AND CodigoRuta = ? AND NumeroOperacion = ?"),
                    {TextoDe(t, "NumeroDocumento"), TextoDe(t, "CodigoArticulo"), TextoDe(t, "CodigoRuta"), anterior}))
                rechazar(QStringLiteral("Hay Operaciones Alternativas asociadas. Debe eliminarlas antes de cambiar el "
                                        "Número de Operación."));
        }
    } else {
        // Components.
        if (en("CodigoComponente")) {
            const QString codigo = TextoDe(t, "CodigoComponente");
            QString articulo;
            // articulo is filled only when the code is found; the description and price lookups
            // below rely on esArticulo for that.
            const bool esArticulo = !codigo.isEmpty() && MDAlmacen && MDAlmacen->ExisteCodigoArticulo(codigo, articulo);
            if (esArticulo && articulo != codigo)
                t->FieldByName(QStringLiteral("CodigoComponente"))->SetAsString(articulo);
            // An empty component is refused, but an unknown one is not: the user is told and ok
            // stays true, so the row can still be saved.
            if (codigo.isEmpty()) {
                rechazar(QStringLiteral("Debe indicar el componente."));
            } else if (!grabando && cambiado("CodigoComponente", anteriores)) {
                if (esArticulo) {
                    // Description and average price come from the article when the component
                    // changes, replacing what the row had. Saving does not repeat this.
                    t->FieldByName(QStringLiteral("Descripcion"))
                        ->SetAsString(
                            FilaValidacion(QStringLiteral("SELECT Descripcion FROM ARTICULO WHERE Codigo = ?"),
                                           {articulo}, 1)
                                .value(0)
                                .toString());
                    t->FieldByName(QStringLiteral("Precio"))->SetAsFloat(MDAlmacen->PrecioMedio(articulo));
                } else {
                    MensajeAviso(QStringLiteral("No existe el Componente.\nSe creará automáticamente cuando la Ruta "
                                                "Auxiliar pase a Ruta."));
                }
            }
        }
        if (en("CodigoRutaComponente")) {
            const QString ruta = TextoDe(t, "CodigoRutaComponente");
            // The component's route is sought in the same document, with the component taking the
            // place of the article. An empty route is accepted.
            if (!ruta.isEmpty()
                && !ExisteClaveRuta(
                    QStringLiteral("SELECT 1 FROM RUTAAUX WHERE NumeroDocumento = ? AND CodigoArticulo = ? "
                                   "AND CodigoRuta = ?"),
                    {TextoDe(t, "NumeroDocumento"), TextoDe(t, "CodigoComponente"), ruta}))
                rechazar(QStringLiteral("¡ No existe la Ruta del Componente !"));
        }
        if (en("NumeroOperacion")) {
            const int numero = t->FieldByName(QStringLiteral("NumeroOperacion"))->AsInteger();
            // Zero leaves the component tied to no operation. Any other number must exist in this
            // same route, and Table12 is then moved to that operation.
            if (numero != 0) {
                if (!ExisteClaveRuta(
                        QStringLiteral("SELECT 1 FROM OPERAUX WHERE NumeroDocumento = ? AND CodigoArticulo = "
                                       "? AND CodigoRuta = ? AND NumeroOperacion = ?"),
                        {TextoDe(t, "NumeroDocumento"), TextoDe(t, "CodigoArticulo"), TextoDe(t, "CodigoRuta"),
                         numero}))
                    rechazar(QStringLiteral("¡ No existe la Operacion !"));
                else
                    Table12->Locate(QStringLiteral("NumeroOperacion"), numero);
            }
        }
        // Only a zero price is filled in, so a typed one is respected. The quantity takes part in
        // choosing the price. When saving, an unchanged quantity leaves a zero price alone.
        if (en("Cantidad") && (!grabando || cambiado("Cantidad", anteriores)) && NumeroDe(t, "Precio") == 0)
            t->FieldByName(QStringLiteral("Precio"))
                ->SetAsFloat(rutasAuxiliares::PrecioComponente(
                    MDAlmacen, TextoDe(t, "CodigoComponente"),
                    MDOfertas ? MDOfertas->ParametrosTipoPrecioRutasAuxiliares() : QString(), NumeroDe(t, "Cantidad")));
        // This runs whichever column is left, and after the steps that may have set Precio, so
        // that Importe is worked out with the new price. Moving it above them would leave an
        // amount based on the old one.
        if (cambiado("Cantidad", anteriores) || cambiado("Precio", anteriores)
            || cambiado("PorcentajeMargen", anteriores))
            t->FieldByName(QStringLiteral("Importe"))
                ->SetAsFloat(rutasAuxiliares::ImporteComponente(NumeroDe(t, "Cantidad"), NumeroDe(t, "Precio"),
                                                                NumeroDe(t, "PorcentajeMargen")));
    }
    // The lists of the grid: a value must be one of them.
    TZRBDBGrid* rejilla = RejillaDeTabla(t);
    // Columns without a list are skipped. An empty value is refused too, unless the list itself
    // has an empty entry.
    for (const fw::ui::TColumn& c : rejilla->Columns()) {
        if (c.PickList.isEmpty() || !(grabando || c.FieldName == Columna))
            continue;
        const QString valor = TextoDe(t, c.FieldName.toLatin1().constData());
        if (!c.PickList.contains(valor))
            rechazar(QStringLiteral("¡ El valor \"") + valor + QStringLiteral("\" de la columna \"") + c.Title
                     + QStringLiteral("\" no es correcto !"));
    }
    // Done last, when the codes have been accepted, so that the labels match the values now in the
    // row.
    if (operacion && ok)
        MostrarNombres();
    return ok;
}

// Copies the master's values for the row's operation code. Completo, used for Table12, adds time
// unit, run time and price; an alternative gets only type, description, process and control codes.
// A code without a master row changes nothing.
void TPanelRutaAuxiliar::TomarCodigoOperacion(TZRBTable* Tabla, bool Completo)
{
    const QVariantList m =
        FilaValidacion(QStringLiteral("SELECT Tipo, Descripcion, CodigoProceso, UnidadTiempo, "
                                      "TiempoEjecucionPrev, CodigoGama FROM CODIGOOP WHERE Codigo = ?"),
                       {TextoDe(Tabla, "CodigoOperacion")}, 6);
    if (m.isEmpty())
        return;
    // The master's time is to go in as stored. With the mode at "Centesimal", a ConvertirTiempo
    // run during the copy neither asks the user nor converts; the user's own mode is put back at
    // the end.
    const QString anterior = SexagesimalOCentesimal;
    if (Completo)
        SexagesimalOCentesimal = QStringLiteral("Centesimal");
    // Each value on its own: one that cannot be taken is skipped.
    const auto tomar = [&](const char* Campo, const QVariant& Valor) {
        // A null in the master leaves the row's present value, and a refused value does not stop
        // the ones after it.
        try {
            if (!Valor.isNull())
                Tabla->FieldByName(QLatin1String(Campo))->SetValue(Valor);
        } catch (const std::exception&) {
            fw::dataset::FalloTolerado("an operation code's default that its field refuses is left out");
        }
    };
    // The positions follow the column order of the SELECT above, so a column added there in the
    // middle shifts them.
    tomar("TipoOperacion", m.value(0));
    tomar("Descripcion", m.value(1));
    tomar("CodigoProceso", m.value(2));
    tomar("CodigoGama", m.value(5));
    if (Completo) {
        tomar("UnidadTiempo", m.value(3));
        tomar("TiempoEjecucionPrev", m.value(4));
        // The price is the rate of the master's process; if that process is not found, Precio
        // stays as it was.
        const QVariantList p = FilaValidacion(QStringLiteral("SELECT TarifaCTS FROM PROCESO WHERE Codigo = ?"),
                                              {m.value(2).toString().trimmed()}, 1);
        if (!p.isEmpty())
            tomar("Precio", p.value(0));
        SexagesimalOCentesimal = anterior;
    }
}

// Turns the time just typed in Campo into decimal hours, by the entry mode in use. In "Minutos",
// 90 becomes 90 / 60 = 1.5; in "Centesimal" the value is already decimal and stays.
void TPanelRutaAuxiliar::ConvertirTiempo(TZRBTable* Tabla, const QString& Campo)
{
    // convirtiendoTiempos keeps the write below from being converted again: 90 minutes give 1.5,
    // and a second pass would make that 0.025.
    if (importandoOperaciones || convirtiendoTiempos || !EsEdicionRuta(Tabla))
        return;
    // A run of "P/Hora" is a rate, units made an hour: no time to convert.
    if (Campo == QLatin1String("TiempoEjecucionPrev") && TextoDe(Tabla, "UnidadTiempo") == QLatin1String("P/Hora"))
        return;
    // The mode is asked for when first needed and then remembered. Any other answer, such as a
    // closed dialog, leaves it empty: this value stays as typed and the next one asks again.
    if (SexagesimalOCentesimal.isEmpty()) {
        const QString eleccion =
            PuertaPantallas()
                .SeleccionOpciones(QStringLiteral("Titulo=Modo Introducción Tiempos\r\nFormato=0,0,300,0\r\n"
                                                  "Opciones=Modo en que introducir los tiempos"),
                                   QStringLiteral("Sexagesimal\r\nCentesimal\r\nMinutos"))
                .trimmed();
        if (eleccion == QLatin1String("Sexagesimal") || eleccion == QLatin1String("Centesimal")
            || eleccion == QLatin1String("Minutos"))
            SexagesimalOCentesimal = eleccion;
    }
    const double valor = NumeroDe(Tabla, Campo.toLatin1().constData());
    double nuevo = valor;
    if (SexagesimalOCentesimal == QLatin1String("Sexagesimal"))
        nuevo = HorasMinutosADecimal(valor);
    else if (SexagesimalOCentesimal == QLatin1String("Minutos"))
        nuevo = RedondearDecimales(3, valor / 60.0L);
    // Zero, or a value the mode does not alter, is not written back.
    if (nuevo == valor)
        return;
    convirtiendoTiempos = true;
    try {
        Tabla->FieldByName(Campo)->SetAsFloat(nuevo);
    } catch (...) {
        // The flag must be lowered before the error goes on, or every later time would be left
        // unconverted.
        convirtiendoTiempos = false;
        throw;
    }
    convirtiendoTiempos = false;
}

// Refreshes the names beside both operation tables. With no header, or a closed or empty table,
// the labels are cleared so that no name of an earlier row remains.
void TPanelRutaAuxiliar::MostrarNombres()
{
    const auto nombres = [&](TZRBTable* Tabla, QLabel* Proceso, QLabel* Operario) {
        if (!HayCabecera() || !Tabla->Active() || Tabla->IsEmpty()) {
            Proceso->clear();
            Operario->clear();
            return;
        }
        const QString codigo = TextoDe(Tabla, "CodigoProceso");
        const bool externa = TextoDe(Tabla, "TipoOperacion") == QLatin1String("Externa");
        // CodigoProceso is read as a supplier number or as a work centre, as in the validation. A
        // code that is not found gives an empty label.
        const QVariantList p =
            externa
                ? FilaValidacion(QStringLiteral("SELECT Nombre FROM PROVEEDR WHERE Codigo = ?"), {codigo.toInt()}, 1)
                : FilaValidacion(QStringLiteral("SELECT Descripcion FROM PROCESO WHERE Codigo = ?"), {codigo}, 1);
        Proceso->setText(p.value(0).toString());
        Operario->setText(FilaValidacion(QStringLiteral("SELECT Nombre FROM OPERARIO WHERE Codigo = ?"),
                                         {Tabla->FieldByName(QStringLiteral("CodigoOperario"))->AsInteger()}, 1)
                              .value(0)
                              .toString());
    };
    nombres(Table12, LabelCentroProceso, LabelOperario);
    nombres(Table14, LabelCentroProcesoAlt, LabelOperarioAlt);
    LabelNumeroOperacionAlt->setText(Table14->Active() && !Table14->IsEmpty() ? TextoDe(Table14, "NumeroOperacion")
                                                                              : QString());
}

// The column decides which master is searched, and for CodigoProceso the operation's type does
// too. Columns without a master, and the whole of Table15, do nothing.
void TPanelRutaAuxiliar::BuscarEnRejilla(TZRBDBGrid* Rejilla)
{
    TZRBTable* t = TablaDeRejilla(Rejilla);
    if (!t || t == Table15)
        return;
    const QString columna = ColumnaRejilla(Rejilla, Rejilla->currentIndex().column());
    QString tabla;
    if (columna == QLatin1String("CodigoOperacion"))
        tabla = QStringLiteral("CODIGOOP");
    else if (columna == QLatin1String("CodigoProceso"))
        tabla = TextoDe(t, "TipoOperacion") == QLatin1String("Externa") ? QStringLiteral("PROVEEDR")
                                                                        : QStringLiteral("PROCESO");
    else if (columna == QLatin1String("CodigoOperario"))
        tabla = QStringLiteral("OPERARIO");
    else if (columna == QLatin1String("CodigoGama"))
        tabla = QStringLiteral("GCNTROL");
    else if (columna == QLatin1String("CodigoUtillaje"))
        tabla = QStringLiteral("UTILLAJE");
    else if (columna == QLatin1String("CodigoComponente"))
        tabla = QStringLiteral("ARTICULO");
    if (tabla.isEmpty())
        return;
    // The row is put in edit before the search opens, so a locked row is reported before the user
    // has chosen anything.
    if (!EditarFilaRuta(t))
        return;
    const std::optional<QStringList> elegido =
        PuertaPantallas().ServiciosBusqueda().BuscarEnTabla(tabla, 0, QString(), QString());
    // The first value of the chosen row goes into the field. Leaving the search without a choice
    // changes no value, though the row stays in edit.
    if (elegido && !elegido->isEmpty())
        t->FieldByName(columna)->SetAsString(elegido->first());
}

// Opens the text editor for the three memo columns and returns on any other. As in
// BuscarEnRejilla, the row must be in edit first.
void TPanelRutaAuxiliar::EditarMemo(TZRBDBGrid* Rejilla)
{
    TZRBTable* t = TablaDeRejilla(Rejilla);
    if (!t || t == Table15)
        return;
    const QString columna = ColumnaRejilla(Rejilla, Rejilla->currentIndex().column());
    QString titulo = QStringLiteral("Operación ") + TextoDe(t, "NumeroOperacion");
    if (columna == QLatin1String("CodigoGama"))
        titulo += QStringLiteral(" - Gamas de Control");
    else if (columna == QLatin1String("CodigoUtillaje"))
        titulo += QStringLiteral(" - Utillajes");
    else if (columna == QLatin1String("DescripcionAmpliada"))
        titulo += QStringLiteral(" - Descripción Ampliada");
    else
        return;
    if (!EditarFilaRuta(t))
        return;
    const std::optional<QString> texto =
        PuertaPantallas().ServiciosBusqueda().VisualizarAsignarCampoTexto(t, titulo, columna);
    // No text returned means the field is left alone; an empty text is still a text, and clears
    // it.
    if (texto)
        t->FieldByName(columna)->SetAsString(*texto);
}
