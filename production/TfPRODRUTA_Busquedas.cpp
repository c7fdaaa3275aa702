// The routings master: the names of the codes, the version list, the
// lookups by double click and the memo viewers, the tabs held while a line
// is edited, the pop-up menu, the precedence entries, printing and the
// search of a route through its lines.
#include "production/TfPRODRUTA.h"

#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "platform/db/DbConnection.h"
#include "platform/widgets/TDBComboBox.h"
#include "platform/widgets/TDBEdit.h"
#include "production/ConsultasFormularios.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPalette>
#include <QTabWidget>
#include <QToolButton>

using fw::dataset::TDataSet;
using fw::dataset::TDataSetState;

namespace tfProdRutaBusquedas {

// The rows come as a map ordered by column name, not by select order, so each query given here
// must select a single column. With no row the name is an empty text.
QString Nombre(const QString& Sql, const QVariant& Codigo)
{
    const QVariantMap f = produccion::Fila(Sql, {Codigo});
    return f.isEmpty() ? QString() : f.constBegin().value().toString();
}

} // namespace tfProdRutaBusquedas

using namespace tfProdRutaBusquedas;

// One instance for the whole program, built at the first call. It goes out by reference, so what
// the print button writes is what a later caller reads.
TRangoHojasRuta& RangoHojasRuta()
{
    static TRangoHojasRuta rango;
    return rango;
}

// ------------------------------------------------------------ names of the codes

void TfPRODRUTA::CalcularOperacion(TZRBTable* Tabla)
{
    // The same column holds two kinds of code: a supplier's number when the operation is external,
    // a process code otherwise.
    const QString proceso = Tabla->FieldByName(QStringLiteral("CodigoProceso"))->AsString().trimmed();
    QString descripcion;
    if (Tabla->FieldByName(QStringLiteral("TipoOperacion"))->AsString() == QLatin1String("Externa")) {
        // Suppliers are looked up by number. A code such as "12A", or an empty one, does not
        // convert, so no query is made and the description stays empty.
        bool numero = false;
        const int proveedor = proceso.toInt(&numero);
        if (numero)
            descripcion = Nombre(QStringLiteral("SELECT Nombre FROM PROVEEDR WHERE Codigo = ?"), proveedor);
    } else if (!proceso.isEmpty()) {
        descripcion = Nombre(QStringLiteral("SELECT Descripcion FROM PROCESO WHERE Codigo = ?"), proceso);
    }
    // Written even when nothing was found, so that the name of a former code does not stay beside
    // a new one.
    Tabla->FieldByName(QStringLiteral("DescripcionProceso"))->SetAsString(descripcion);
    // Zero stands for no operator and saves the query.
    const int operario = Tabla->FieldByName(QStringLiteral("CodigoOperario"))->AsInteger();
    Tabla->FieldByName(QStringLiteral("NombreOperario"))
        ->SetAsString(operario ? Nombre(QStringLiteral("SELECT Nombre FROM OPERARIO WHERE Codigo = ?"), operario)
                               : QString());
    // The alternatives (Table4) share the two names above but have no mark of their own, so they
    // leave here.
    if (Tabla != Table2)
        return;
    // Whether the operation has alternatives: one look per row shown.
    const QVariant numero = Tabla->FieldByName(QStringLiteral("NumeroOperacion"))->Value();
    // A row that has no number yet cannot have alternatives, and the null test keeps it from being
    // searched as operation 0. One row found is enough, whatever its line.
    const bool alternativas =
        !numero.isNull()
        && !produccion::Fila(QStringLiteral("SELECT Linea FROM OPERALT WHERE CodigoArticulo = ? AND CodigoRuta = ? "
                                            "AND NumeroOperacion = ?"),
                             {produccion::ClaveCampo(Tabla, "CodigoArticulo"),
                              produccion::ClaveCampo(Tabla, "CodigoRuta"), numero.toInt()})
                .isEmpty();
    // "SI" or empty, rewritten at each calculation, so the mark goes away once the last
    // alternative is deleted and the row is calculated again.
    Tabla->FieldByName(QStringLiteral("TieneOpAlt"))->SetAsString(alternativas ? QStringLiteral("SI") : QString());
}

// Refreshes what the form shows beside the codes. The article's name is queried here, while the
// names under the grids are read from the fields CalcularOperacion filled for the current rows,
// without asking the database again.
void TfPRODRUTA::MostrarNombres()
{
    Proteger([this] {
        // A closed table counts as having no article, which clears the name instead of reading a
        // field.
        const QString articulo =
            Table1->Active() ? produccion::ClaveCampo(Table1, "CodigoArticulo").trimmed() : QString();
        LabelDescripcionArticulo->setText(
            articulo.isEmpty() ? QString()
                               : Nombre(QStringLiteral("SELECT Descripcion FROM ARTICULO WHERE Codigo = ?"), articulo));
        // The versions offered belong to the article, so they are reloaded whenever the names are.
        ListaVersiones();
        // A discontinued route's situation in red.
        QPalette paleta = EditSituacion->palette();
        // Worked out again at each call, because the colour has to go back to the form's own text
        // colour when the user moves from a discontinued route to another.
        const bool discontinuada = Table1->Active()
                                   && Table1->FieldByName(QStringLiteral("Situacion"))->AsString()
                                          == QLatin1String("Discontinuada");
        paleta.setColor(QPalette::Text, discontinuada ? QColor(Qt::red) : palette().color(QPalette::WindowText));
        EditSituacion->setPalette(paleta);
        // Gives an empty text for a closed or empty table, so the labels are cleared on a route
        // without operations or alternatives.
        const auto texto = [](TZRBTable* t, const char* Campo) {
            return t->Active() && !t->IsEmpty() ? t->FieldByName(QLatin1String(Campo))->AsString() : QString();
        };
        LabelProcesoOperacion->setText(texto(Table2, "DescripcionProceso"));
        LabelOperarioOperacion->setText(texto(Table2, "NombreOperario"));
        LabelProcesoAlternativa->setText(texto(Table4, "DescripcionProceso"));
        LabelOperarioAlternativa->setText(texto(Table4, "NombreOperario"));
        // The number is read from the operations table, not from the alternatives, so it is shown
        // even when the current operation has no alternative yet.
        LabelNumeroOperacionAlternativa->setText(texto(Table2, "NumeroOperacion"));
    });
}

// Fills the version combo from the article's text of other versions, one per line. Without an
// article, or when it is not found, the combo is left as it was.
void TfPRODRUTA::ListaVersiones()
{
    const QString articulo =
        Table1->Active() ? produccion::ClaveCampo(Table1, "CodigoArticulo").trimmed() : QString();
    if (articulo.isEmpty())
        return;
    const QVariantMap a =
        produccion::Fila(QStringLiteral("SELECT OtrasVersiones FROM ARTICULO WHERE Codigo = ?"), {articulo});
    if (a.isEmpty())
        return;
    // Replacing the items may disturb the text being shown, so it is kept and put back. The
    // blocker silences the combo's signals meanwhile, so that this refill is not taken for a
    // change by the user.
    const QString actual = EditVersion->currentText();
    const QSignalBlocker bloqueo(EditVersion);
    // The column is read by its name in lower case. Both line endings are accepted and blank lines
    // are dropped: "A\r\nB\n\nC" gives A, B and C.
    EditVersion->SetItems(a.value(QStringLiteral("otrasversiones"))
                              .toString()
                              .split(QRegularExpression(QStringLiteral("\r\n|\n")), Qt::SkipEmptyParts));
    EditVersion->setEditText(actual);
}

// ------------------------------------------------------------ lookups

void TfPRODRUTA::BuscarDatosDBEdit(QObject* Sender)
{
    // The two header codes are the route's key, so they are looked up just while a new route is
    // being inserted.
    if (Table1->State() != TDataSetState::dsInsert)
        return;
    Proteger([&] {
        if (Sender == EditCodigoArticulo) {
            if (const auto r = ServiciosBusqueda().BuscarEnTabla(QStringLiteral("ARTICULO"), 0, QString(), QString());
                r && !r->isEmpty())
                Table1->FieldByName(QStringLiteral("CodigoArticulo"))->SetAsString(r->first());
        } else if (Sender == EditCodigoRuta) {
            // The route code is the third value of the chosen row, hence the size test. The
            // article of that row is not taken over.
            if (const auto r = ServiciosBusqueda().BuscarEnTabla(QStringLiteral("RUTA"), 0, QString(), QString());
                r && r->size() > 2)
                Table1->FieldByName(QStringLiteral("CodigoRuta"))->SetAsString(r->at(2));
        }
    });
}

// Opens the lookup that fits the selected column and stores the first value of the chosen row. The
// order is: row into edit, column to catalogue, search, assignment. A header without rows stops
// it, since the lines hang from a route.
void TfPRODRUTA::DBGridDblClick(QObject* Sender)
{
    auto* rejilla = qobject_cast<TZRBDBGrid*>(Sender);
    TZRBTable* tabla = TablaDeRejilla(Sender);
    if (!rejilla || !tabla || TModuloDatos::EsTablaVacia(Table1))
        return;
    Proteger([&] {
        try {
            // The row is put in edit before the search opens, so that a user who cannot change it
            // learns so before choosing a code.
            tabla->Edit();
        } catch (const std::exception&) {
            MensajeAviso(QStringLiteral("¡El registro está bloqueado por otro usuario!"));
            return;
        }
        const fw::dataset::TField* f = rejilla->CampoDeColumna(ColumnaSeleccionada(rejilla));
        if (!f)
            return;
        const QString campo = f->FieldName();
        // The components are ruled out first, so TipoOperacion is read from the operations and
        // alternatives alone.
        const bool externa = tabla != Table3
                             && tabla->FieldByName(QStringLiteral("TipoOperacion"))->AsString()
                                    == QLatin1String("Externa");
        QString catalogo;
        QString opciones;
        // Components have a single column with a lookup. The other names are tested for operations
        // and alternatives alike.
        if (tabla == Table3) {
            if (campo == QLatin1String("CodigoComponente"))
                catalogo = QStringLiteral("ARTICULO");
        } else if (campo == QLatin1String("CodigoOperacion")) {
            catalogo = QStringLiteral("CODIGOOP");
        } else if (campo == QLatin1String("CodigoProceso")) {
            // Follows the double meaning of the column: the same cell searches suppliers in an
            // external operation and processes in any other.
            catalogo = externa ? QStringLiteral("PROVEEDR") : QStringLiteral("PROCESO");
            // For a process of the operations grid the search starts from the code already in the
            // cell and shows code and description. The alternatives open it without options.
            if (!externa && tabla == Table2)
                opciones = QStringLiteral("DatoABuscarPorDefecto=") + f->AsString()
                           + QStringLiteral("\r\nCamposVisibles=Codigo,Descripcion");
        } else if (campo == QLatin1String("CodigoOperario")) {
            catalogo = QStringLiteral("OPERARIO");
        } else if (campo == QLatin1String("CodigoGama")) {
            catalogo = QStringLiteral("GCNTROL");
        } else if (campo == QLatin1String("CodigoUtillaje")) {
            catalogo = QStringLiteral("UTILLAJE");
        }
        // A column without a catalogue ends here with its value unchanged.
        if (catalogo.isEmpty())
            return;
        const auto r = ServiciosBusqueda().BuscarEnTabla(catalogo, 0, QString(), opciones);
        if (!r || r->isEmpty())
            return;
        try {
            // A chosen control range or tool replaces the whole list.
            tabla->FieldByName(campo)->SetAsString(r->first());
        } catch (const std::exception&) {
            // a code the column cannot hold is left out
        }
    });
}

// Opens the long text of the selected column in the viewer. The components are turned away because
// none of their columns has one.
void TfPRODRUTA::DBGridEditButtonClick(QObject* Sender)
{
    auto* rejilla = qobject_cast<TZRBDBGrid*>(Sender);
    TZRBTable* tabla = TablaDeRejilla(Sender);
    if (!rejilla || !tabla || tabla == Table3)
        return;
    const fw::dataset::TField* f = rejilla->CampoDeColumna(ColumnaSeleccionada(rejilla));
    if (!f)
        return;
    Proteger([&] {
        try {
            tabla->Edit();
        } catch (const std::exception&) {
            return;
        }
        MemoOperacion(tabla, f->FieldName());
    });
}

// The table must already be in edit, as DBGridEditButtonClick leaves it, because both the default
// warning and the viewer's answer are written to the row. Without an answer the field is not
// assigned.
void TfPRODRUTA::MemoOperacion(TZRBTable* Tabla, const QString& Campo)
{
    const QString operacion =
        QStringLiteral("Operación ") + Tabla->FieldByName(QStringLiteral("NumeroOperacion"))->AsString();
    QString titulo;
    if (Campo == QLatin1String("CodigoGama")) {
        titulo = operacion + QStringLiteral(" - Gamas de Control");
    } else if (Campo == QLatin1String("CodigoUtillaje")) {
        titulo = operacion + QStringLiteral(" - Utillajes");
    } else if (Campo == QLatin1String("DescripcionAmpliada")) {
        titulo = operacion + QStringLiteral(" - Descripción Ampliada");
    } else if (Campo == QLatin1String("TextoAviso")) {
        titulo = operacion + QStringLiteral(" - Texto de Aviso");
        // An empty warning gets its heading before the viewer opens on the field. A text already
        // there is kept as it is.
        if (Tabla->FieldByName(Campo)->AsString().isEmpty())
            Tabla->FieldByName(Campo)->SetAsString(QStringLiteral("Aviso por Defecto:\r\n\r\n"));
    } else {
        return;
    }
    if (const auto r = ServiciosBusqueda().VisualizarAsignarCampoTexto(Tabla, titulo, Campo))
        Tabla->FieldByName(Campo)->SetAsString(*r);
}

// ------------------------------------------------------------ tabs and pop-up

void TfPRODRUTA::PageControl1Change(QObject*)
{
    // Putting the tab back below raises this same change again. The flag makes that second call
    // leave at once, without another message.
    if (fCambiandoPagina)
        return;
    const int destino = PageControl1->currentIndex();
    // A line being edited keeps its page (operations first).
    int retener = -1;
    // Minus one holds nothing. With a component in edit it is 1, so a click on the observations
    // page goes back to "Componentes", while arriving at page 1 itself is let through.
    if (produccion::EnEdicion(Table2))
        retener = 0;
    else if (produccion::EnEdicion(Table3))
        retener = 1;
    if (retener >= 0 && destino != retener) {
        MensajeAviso(QStringLiteral("¡Debe terminar la edición antes de cambiar de carpeta!"));
        fCambiandoPagina = true;
        PageControl1->setCurrentIndex(retener);
        fCambiandoPagina = false;
        return;
    }
    // Reached just by accepted changes, so the remembered page is not one the user was sent back
    // from.
    fPaginaAnterior = destino;
}

// Enables the entries by the grid that has the focus when the menu opens, so it has to run at each
// opening and not once when the menu is built.
void TfPRODRUTA::PopupMenu1Popup(QObject*)
{
    QWidget* activo = ActiveControl();
    const bool operaciones = activo == RejillaOperaciones;
    const bool pert = operaciones || activo == RejillaAlternativas;
    for (QAction* a : {PERTAnteriorIniciada1, PERTAnteriorFinalizada1, PERTForzarSiguiente1})
        a->setEnabled(pert);
    // The order of the conditions matters: the operation's type is read once the table is known to
    // be open and to have a row.
    GenerarEspecificacionProveedorOperacion1->setEnabled(
        operaciones && Table2->Active() && !Table2->IsEmpty()
        && Table2->FieldByName(QStringLiteral("TipoOperacion"))->AsString() == QLatin1String("Externa"));
    // The article tells whether a route was copied. The route code cannot, since empty is the
    // valid code of the standard route.
    const bool copiado = !CodigoArticuloCopia.isEmpty();
    for (QAction* a : {PegarOperacionesyComponentes1, PegarOperaciones1, PegarComponentes1})
        a->setEnabled(copiado);
}

// Adds a precedence entry to the current line of the focused grid, operations or alternatives.
// With the focus elsewhere nothing is done.
void TfPRODRUTA::AsignarOperacionPERTClick(QObject* Sender)
{
    QWidget* activo = ActiveControl();
    TZRBTable* tabla = activo == RejillaOperaciones    ? Table2
                       : activo == RejillaAlternativas ? Table4
                                                       : nullptr;
    if (!tabla || TModuloDatos::EsTablaVacia(Table1))
        return;
    QString item;
    if (Sender == PERTAnteriorIniciada1)
        item = QStringLiteral("Ant:1");
    else if (Sender == PERTAnteriorFinalizada1)
        item = QStringLiteral("Ant:3");
    else if (Sender == PERTForzarSiguiente1)
        item = QStringLiteral("Sig:3");
    else
        return;
    Proteger([&] {
        try {
            tabla->Edit();
        } catch (const std::exception&) {
            return;
        }
        fw::dataset::TField* campo = tabla->FieldByName(QStringLiteral("OperacionPERT"));
        QString texto = campo->AsString();
        // Entries are added to the list and the former ones stay: "Ant:1" plus "Sig:3" gives
        // "Ant:1,Sig:3". A text that ended in a comma would leave a double one, which is reduced
        // next. It takes a loop because one pass turns three commas into two.
        texto = texto.isEmpty() ? item : texto + u',' + item;
        while (texto.contains(QStringLiteral(",,")))
            texto.replace(QStringLiteral(",,"), QStringLiteral(","));
        campo->SetAsString(texto);
    });
}

// ------------------------------------------------------------ printing and route search

void TfPRODRUTA::pbImprimirClick(QObject*)
{
    if (TModuloDatos::EsTablaVacia(Table1) || !ModuloDatos)
        return;
    TRangoHojasRuta& rango = RangoHojasRuta();
    // Both ends get the same values, which narrows the listing to the route shown. This has to be
    // done before the program is called, as the listing starts from this range.
    rango.DesdeArticuloListado = rango.HastaArticuloListado =
        produccion::ClaveCampo(Table1, "CodigoArticulo");
    rango.DesdeRutaListado = rango.HastaRutaListado = produccion::ClaveCampo(Table1, "CodigoRuta");
    Proteger([this] {
        QWidget* form = nullptr;
        ModuloDatos->LlamarPrograma(QStringLiteral("TfPRODLDHR"), form, QStringLiteral("fPRODLDHR"),
                                    QStringLiteral("Create"));
    });
}

// Searches the operations or the components of all routes, depending on the menu entry, and brings
// the form to the line chosen. The first three values of the row are taken as article, route and
// line number.
void TfPRODRUTA::BuscarRutaEnClick(QObject* Sender)
{
    const bool operaciones = Sender == BuscarRutaEnOperaciones1;
    TZRBTable* detalle = operaciones ? Table2 : Table3;
    Proteger([&] {
        const auto r = ServiciosBusqueda().BuscarEnTabla(operaciones ? QStringLiteral("OPERCION") : QStringLiteral("COMPONEN"),
                                                         0, QString(), QString());
        if (!r || r->size() < 3)
            return;
        // The header moves first, because the line is then searched by its number alone, which
        // repeats from route to route. If the route is not found, the line and the page stay as
        // they were.
        if (!Table1->Locate(QStringLiteral("CodigoArticulo;CodigoRuta"), QVariantList{r->at(0), r->at(1)}))
            return;
        detalle->Locate(operaciones ? QStringLiteral("NumeroOperacion") : QStringLiteral("NumeroSecuencia"),
                        r->at(2).toInt());
        // The page is shown last, once the form stands on the route found.
        PageControl1->setCurrentIndex(operaciones ? 0 : 1);
    });
}
