// The packing-list form's actions: deleting lines, inserting a line, the
// automatic list, the weights, the labels and the programs it opens on its
// note.
#include "shipping/packing/TfFACTEMPA.h"

#include "common/services/TfGENEINIC.h"
#include "data/ContextoDatos.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBTable.h"
#include "data/ValoresInicialesProgramas.h"
#include "helpers/Mensajes.h"
#include "platform/dataset/Abort.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbConnection.h"
#include "platform/format/Regional.h"
#include "platform/widgets/TCursorEspera.h"
#include "sales/PreseleccionesEDI.h"
#include "sales/TMDFacturacion.h"
#include "sales/TfFACTLPAQ.h"
#include "shipping/packing/EtiquetasEmpaque.h"

#include <QSpinBox>
#include <QToolButton>

using fw::dataset::TDataSetState;

namespace tfFactEmpaAcciones {

const QString kDesdeLinea = QStringLiteral("Introduzca Desde Linea Albarán:");
const QString kHastaLinea = QStringLiteral("Introduzca Hasta Linea Albarán:");
// %1 takes the answer exactly as typed, so the user sees the text that was refused.
const QString kLineaIncorrecta = QStringLiteral("¡ La línea de albarán \"%1\" no es un número correcto !");

// A whole number as the user typed it (blanks around allowed).
bool EnteroTecleado(const QString& Texto, int& Valor)
{
    // toInt also fails on a number too big for int. " 12 " gives 12; "12a", "1.5" and
    // "99999999999" are refused. Valor is then 0, so callers must go by the result and not by
    // Valor.
    bool ok = false;
    Valor = Texto.trimmed().toInt(&ok);
    return ok;
}

QString FechaTexto(const QDateTime& Fecha)
{
    return fw::FechaRegional(Fecha.date());
}

} // namespace tfFactEmpaAcciones

using namespace tfFactEmpaAcciones;

// Asks for the right with the "Silenciosa" option. Without the data module the first operand is
// false and the answer is no, so the callers stop before preparing anything.
bool TfFACTEMPA::Autorizado(const QString& Titulo)
{
    return ModuloDatos
           && ModuloDatos->AccesoProgramaAutorizado(TModuloDatos::CodigoUsuarioActual(), Titulo,
                                                    QStringLiteral("Silenciosa"));
}

// Callers fill the presets of Clase before the call, because they are cleared right after it
// whether the form opened or not. LlamarPrograma reports through the form pointer: still null
// means nothing was opened.
bool TfFACTEMPA::Abrir(const QString& Clase, const QString& NombreForm, const QString& Opciones)
{
    QWidget* form = nullptr;
    if (ModuloDatos)
        ModuloDatos->LlamarPrograma(Clase, form, NombreForm, Opciones);
    // What was handed and not taken waits for no later opening.
    ValoresInicialesPrograma(Clase).clear();
    return form != nullptr;
}

// Asks twice, using one string for both the proposed value and the answer. Desde may already be
// written when the second question fails, so the two outputs count only when the result is true.
// The limits are not compared with each other: 10 and 5 are accepted and match no row in the range
// delete.
bool TfFACTEMPA::PedirRangoLineas(int& Desde, int& Hasta)
{
    QString desde = QStringLiteral("0");
    MensajePedirDato(kDesdeLinea, desde);
    // An empty answer is the user's cancel.
    if (desde.trimmed().isEmpty())
        return false;
    if (!EnteroTecleado(desde, Desde)) {
        MensajeAviso(kLineaIncorrecta.arg(desde));
        return false;
    }
    // Accepting both proposals gives 0 to 9999; a higher note line has to be typed here to be
    // included.
    QString hasta = QStringLiteral("9999");
    MensajePedirDato(kHastaLinea, hasta);
    if (hasta.trimmed().isEmpty())
        return false;
    if (!EnteroTecleado(hasta, Hasta)) {
        MensajeAviso(kLineaIncorrecta.arg(hasta));
        return false;
    }
    return true;
}

// ------------------------------------------------------------ deleting

void TfFACTEMPA::Eliminar1Click(QObject*)
{
    Proteger([this] {
        // A row being edited or inserted keeps its pending state: the range delete starts from
        // browse and with at least one row.
        if (Table1->State() != TDataSetState::dsBrowse || TModuloDatos::EsTablaVacia(Table1))
            return;
        QString respuesta;
        MensajeConfirmacion(QStringLiteral("¿ Está seguro de querer eliminar registros ?"), QStringLiteral("NO"),
                            respuesta);
        // The answer must be exactly "SI"; an empty one, as when nothing was chosen, counts as no.
        if (respuesta != QLatin1String("SI"))
            return;
        int desde = 0, hasta = 0;
        if (!PedirRangoLineas(desde, hasta))
            return;
        fw::db::TDbConnection* c = ConexionEmpresaActiva();
        if (!c)
            return;
        // The note comes from the current row, which exists because the empty table was ruled out
        // above.
        const int albaran = Table1->FieldByName(QStringLiteral("NumeroAlbaran"))->AsInteger();
        // The rows and the weights that follow from them go together.
        const bool transaccion = c->BeginTransaction();
        const fw::db::TDbResult r = c->Exec(QStringLiteral("DELETE FROM LPACKING WHERE NumeroAlbaran = ? AND "
                                                           "LineaAlbaran >= ? AND LineaAlbaran <= ?"),
                                            {albaran, desde, hasta});
        if (!r.Ok()) {
            // Without a transaction of its own this handler neither rolls back nor commits; the
            // same flag guards the commit below.
            if (transaccion)
                c->Rollback();
            MensajeAviso(QStringLiteral("¡ No ha sido posible eliminar los registros !\nMotivo: ") + r.Error.Text);
            return;
        }
        TMDFacturacion::CalcularPesosPackingList(albaran);
        if (transaccion && !c->Commit()) {
            c->Rollback();
            MensajeAviso(QStringLiteral("¡ No ha sido posible eliminar los registros !"));
        }
        // The rows went by direct SQL, behind the table's back, so the grid and the header totals
        // are read again. This also runs after a failed commit, to show what the database really
        // holds.
        Table1->Refresh();
        MostrarCabecera();
    });
}

void TfFACTEMPA::DBGrid1KeyDown(QObject*, int& Key, Qt::KeyboardModifiers Shift)
{
    // The Delete key of the numeric pad carries KeypadModifier; masking it lets Ctrl+Del work from
    // both places. The comparison is exact, so Ctrl+Shift+Del is left alone.
    const Qt::KeyboardModifiers mods = Shift & ~Qt::KeypadModifier;
    if (Key != Qt::Key_Delete || mods != Qt::ControlModifier)
        return;
    // Cleared before the question is asked, so the key counts as used even when the user answers
    // no.
    Key = 0;
    Proteger([this] {
        if (Table1->State() != TDataSetState::dsBrowse || TModuloDatos::EsTablaVacia(Table1))
            return;
        QString respuesta;
        MensajeConfirmacion(QStringLiteral("¿ Está seguro de querer eliminar la linea ?"), QStringLiteral("NO"),
                            respuesta);
        if (respuesta != QLatin1String("SI"))
            return;
        try {
            Table1->Delete();
        } catch (const fw::dataset::EAbort&) {
            // An abort is passed on as it is; this handler must stay ahead of the general one,
            // which would otherwise report it as a failed delete.
            throw;
        } catch (const std::exception&) {
            AvisoConMotivo(QStringLiteral("¡No ha sido posible eliminar la línea!"));
        }
    });
}

// ------------------------------------------------------------ inserting a line

void TfFACTEMPA::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    // Plain Insert alone is taken, from the numeric pad too. Combinations such as Shift+Insert or
    // Ctrl+Insert go on to the base form.
    if (Key == Qt::Key_Insert && (Shift & ~Qt::KeypadModifier) == Qt::NoModifier) {
        Key = 0;
        Proteger([this] { InsertarLinea(); });
        return;
    }
    TfMaestroEstandar::FormKeyDown(Key, Shift);
}

void TfFACTEMPA::InsertarLinea()
{
    // Whatever was being typed in a row is discarded first: the bookmark and the renumbering below
    // need a table in browse.
    if (Table1->State() != TDataSetState::dsBrowse)
        Table1->Cancel();
    if (fAlbaran == 0)
        return;
    // An empty list has no line to insert before: Insert starts its first
    // line, as it starts one in any empty grid.
    if (TModuloDatos::EsTablaVacia(Table1)) {
        EnfocarRejilla();
        Table1->Append();
        return;
    }
    if (!ModuloDatos)
        return;
    MarcaInsercion = Table1->GetBookmark();
    // The later lines move up by one in one transaction, the new row takes
    // the freed number.
    if (!ModuloDatos->InsertaLineaTablaOK(Table1, MarcaInsercion))
        return;
    // Raised before Insert so that the code run while the row is being created can tell an
    // inserted line from an appended one. It stays up on success; if Insert throws it is lowered,
    // or the next new row could be mistaken for an insertion.
    EsInsercionLinea = true;
    try {
        Table1->Insert();
    } catch (...) {
        EsInsercionLinea = false;
        throw;
    }
}

// ------------------------------------------------------------ generation and weights

void TfFACTEMPA::pbAplicarClick(QObject*)
{
    Proteger([this] {
        // Generation needs an empty list, so pressing the button again neither duplicates rows nor
        // touches lines entered by hand.
        if (fAlbaran == 0 || !TModuloDatos::EsTablaVacia(Table1))
            return;
        fw::db::TDbConnection* c = ConexionEmpresaActiva();
        if (!c)
            return;
        // Just a test of existence: one row is enough, and an invalid value means the note has no
        // lines to pack.
        if (!c->Scalar(QStringLiteral("SELECT Linea FROM LALBARAN WHERE NumeroAlbaran = ? ORDER BY Linea LIMIT 1"),
                       {fAlbaran})
                 .isValid()) {
            MensajeAviso(QStringLiteral("¡ No existen lineas de albarán !"));
            return;
        }
        TMDFacturacion::GenerarListaEmpaque(fAlbaran);
        // The rows were written outside Table1, so it is read again before moving to the first
        // one.
        Table1->Refresh();
        Table1->First();
        MostrarCabecera();
    });
}

void TfFACTEMPA::pbTotalesClick(QObject*)
{
    Proteger([this] {
        // The button is a toggle: pressing it in recalculates, releasing it does nothing.
        if (pbTotales->isChecked())
            RecalcularTotales();
    });
}

void TfFACTEMPA::RecalcularTotales()
{
    if (fAlbaran == 0)
        return;
    // The routine writes the rows and the note's totals in one transaction.
    TMDFacturacion::CalcularPesosPackingList(fAlbaran);
    MostrarCabecera();
    // Setting the range again reloads the rows and loses the position, so the bookmark is taken
    // before and checked after, in case its row is no longer there.
    const fw::dataset::TBookmark marca = Table1->GetBookmark();
    Table1->SetRange({fAlbaran}, {fAlbaran});
    if (Table1->BookmarkValid(marca))
        Table1->GotoBookmark(marca);
}

void TfFACTEMPA::pbRefrescarClick(QObject*)
{
    Proteger([this] {
        if (TfGENEINIC* s = Servicios())
            s->RefrescarTablasForm(this, QStringLiteral("Apertura/Cierre"));
        // The range comes after the table refresh, so that the grid is limited to the chosen note
        // again.
        AplicarRango();
    });
}

// ------------------------------------------------------------ searches

void TfFACTEMPA::Buscar1Click(QObject*)
{
    Proteger([this] {
        const std::optional<QStringList> elegido =
            ServiciosBusqueda().BuscarEnTabla(QStringLiteral("LPACKING"), IndiceBusqueda, QString(), QString());
        if (!elegido || elegido->isEmpty())
            return;
        // The search returns the key fields in order: the note, then Linea. A missing value reads
        // as 0.
        const int albaran = elegido->value(0).toInt();
        const int linea = elegido->value(1).toInt();
        // The note is changed first, so that Locate then looks for the line among that note's
        // rows.
        EditRango->setValue(albaran);
        Table1->Locate(QStringLiteral("NumeroAlbaran;Linea"), QVariantList{albaran, linea});
    });
}

void TfFACTEMPA::BuscarDatosDBEdit(QObject* Sender)
{
    // Only the note number searches: the key that asks for a search reaches
    // here from whatever control has the focus.
    if (Sender != EditRango && !EditRango->isAncestorOf(qobject_cast<QWidget*>(Sender)) && !EditRango->hasFocus())
        return;
    Proteger([this] {
        const std::optional<QStringList> elegido =
            ServiciosBusqueda().BuscarEnTabla(QStringLiteral("ALBARAN"), 0, QString(), QString());
        if (elegido && !elegido->isEmpty())
            EditRango->setValue(elegido->value(0).toInt());
    });
}

void TfFACTEMPA::DBGrid1DblClick(QObject*)
{
    Proteger([this] {
        const fw::dataset::TField* campo = DBGrid1->CampoDeColumna(ColumnaSeleccionada());
        if (!campo || fAlbaran == 0)
            return;
        const QString nombre = campo->FieldName();
        QString tabla, filtro, destino;
        // Each searchable column maps to a table and to the field that receives the choice. The
        // package columns show a description but store a code, so a double click on
        // DescripcionEnvase fills CodigoEnvase. Other columns do nothing.
        if (nombre.compare(QLatin1String("LineaAlbaran"), Qt::CaseInsensitive) == 0) {
            tabla = QStringLiteral("LALBARAN");
            // Limits the search to the lines of the note shown; a line of another note would not
            // match this list.
            filtro = QStringLiteral("NumeroAlbaran=") + QString::number(fAlbaran);
            destino = QStringLiteral("LineaAlbaran");
        } else if (nombre.compare(QLatin1String("DescripcionEnvaseContenedor"), Qt::CaseInsensitive) == 0) {
            tabla = QStringLiteral("ENVASE");
            destino = QStringLiteral("CodigoEnvaseContenedor");
        } else if (nombre.compare(QLatin1String("DescripcionEnvase"), Qt::CaseInsensitive) == 0) {
            tabla = QStringLiteral("ENVASE");
            destino = QStringLiteral("CodigoEnvase");
        } else {
            return;
        }
        // The row is put into edit first; an existing row's note line is
        // refused there.
        if (Table1->State() == TDataSetState::dsBrowse)
            Table1->Edit();
        // Cancelling the search writes nothing, though the row stays in edit.
        const std::optional<QStringList> elegido = ServiciosBusqueda().BuscarEnTabla(tabla, 0, filtro, QString());
        if (!elegido || elegido->isEmpty())
            return;
        // The note line is the second key field of LALBARAN.
        const QString valor = tabla == QLatin1String("LALBARAN") ? elegido->value(1) : elegido->value(0);
        Table1->FieldByName(destino)->SetAsString(valor);
        // A package type completes the line at once, since the code was set from here and not
        // typed. For a note line this call is not made.
        if (tabla == QLatin1String("ENVASE"))
            ValidarLineaEmpaque(ColumnaSeleccionada());
    });
}

void TfFACTEMPA::DocumentacionElectronica1Click(QObject*)
{
    Proteger([this] {
        if (ModuloDatos && Table1->Active() && !TModuloDatos::EsTablaVacia(Table1))
            ModuloDatos->DocumentacionElectronica(
                QStringLiteral("LPACKING"), QString::number(EditRango->value()) + u'|'
                                                + Table1->FieldByName(QStringLiteral("NumeroAlbaran"))->AsString());
    });
}

// ------------------------------------------------------------ labels

void TfFACTEMPA::pbImprimir3_EtiquetasContenedorClick(QObject*)
{
    Proteger([this] { EtiquetasDeTipo(TEtiquetasEmpaque::TipoContenedor()); });
}

void TfFACTEMPA::pbImprimir4_EtiquetasEnvaseClick(QObject*)
{
    Proteger([this] { EtiquetasDeTipo(TEtiquetasEmpaque::TipoEnvase()); });
}

void TfFACTEMPA::pbImprimir5_EtiquetasArticuloClick(QObject*)
{
    Proteger([this] { EtiquetasDeTipo(TEtiquetasEmpaque::TipoArticulo()); });
}

// The customer's own setting for this kind of label decides the route: "Odette" numbers the labels
// and then lists that range, anything else goes straight to the plain listing.
void TfFACTEMPA::EtiquetasDeTipo(const QString& TipoEtiqueta)
{
    fw::ui::TCursorEspera espera;
    fw::db::TDbConnection* c = ConexionEmpresaActiva();
    if (!c || fAlbaran == 0)
        return;
    QString tipo;
    bool existe = false;
    c->ReadRows(QStringLiteral("SELECT C.TipoEtiquetaContenedor, C.TipoEtiquetaEnvase, C.TipoEtiquetaArticulo FROM "
                               "ALBARAN A JOIN CLIENTE C ON C.Codigo = A.CodigoCliente WHERE A.NumeroAlbaran = ?"),
                {fAlbaran}, 3, [&](const QVariant* v) {
                    // Tells a note without a customer record, where nothing is printed, from a
                    // customer with an empty label type, who gets plain labels.
                    existe = true;
                    // The index follows the column order of the SELECT, so both must change
                    // together. A kind that is neither container nor package takes the article
                    // column.
                    const int i = TipoEtiqueta == TEtiquetasEmpaque::TipoContenedor() ? 0
                                  : TipoEtiqueta == TEtiquetasEmpaque::TipoEnvase() ? 1
                                                                                     : 2;
                    tipo = v[i].toString().trimmed();
                });
    if (!existe)
        return;
    // The comparison is case sensitive: "ODETTE" would take the plain route.
    if (tipo == QLatin1String("Odette")) {
        if (NumerarEtiquetas(TipoEtiqueta))
            ListarEtiquetasOdette();
    } else {
        ListarEtiquetasEnvio(TipoEtiqueta);
    }
}

bool TfFACTEMPA::NumerarEtiquetas(const QString& TipoEtiqueta)
{
    // Cleared first, so that a cancelled or failed run does not leave the previous label range
    // behind.
    PrimeraEtiqueta = UltimaEtiqueta = 0;
    fw::db::TDbConnection* c = ConexionEmpresaActiva();
    if (!c)
        return false;
    int desde = 0, hasta = 0;
    // A wrong answer numbers nothing.
    if (!PedirRangoLineas(desde, hasta))
        return false;
    TEtiquetasEmpaque etiquetas(*c);
    const bool ok = etiquetas.NumerarEtiquetas(fAlbaran, TipoEtiqueta, desde, hasta);
    PrimeraEtiqueta = etiquetas.PrimeraEtiqueta();
    UltimaEtiqueta = etiquetas.UltimaEtiqueta();
    // Refreshed whatever the outcome, so the grid shows the rows as the numbering left them.
    Table1->Refresh();
    return ok;
}

// Depends on the range left by NumerarEtiquetas, which must have succeeded just before; the two
// numbers are turned into label codes because the program filters by code.
void TfFACTEMPA::ListarEtiquetasOdette()
{
    ValoresInicialesPrograma(QStringLiteral("TfODETLETI")) = {TEtiquetasEmpaque::CodigoEtiqueta(PrimeraEtiqueta),
                                                              TEtiquetasEmpaque::CodigoEtiqueta(UltimaEtiqueta),
                                                              QStringLiteral("Fecha Etiqueta")};
    Abrir(QStringLiteral("TfODETLETI"), QStringLiteral("fODETLETI"), QStringLiteral("Create"));
}

void TfFACTEMPA::ListarEtiquetasEnvio(const QString& TipoEtiqueta)
{
    // The listing takes the kind of label by its name ("Contenedor",
    // "Envase", "Articulo").
    ValoresInicialesPrograma(QStringLiteral("TfFACTLETQ")) = {QString::number(fAlbaran), QString::number(fAlbaran),
                                                              TipoEtiqueta};
    Abrir(QStringLiteral("TfFACTLETQ"), QStringLiteral("fFACTLETQ"), QStringLiteral("Create"));
}

// ------------------------------------------------------------ programs on this note

void TfFACTEMPA::pbImprimirClick(QObject*)
{
    Proteger([this] {
        fw::db::TDbConnection* c = ConexionEmpresaActiva();
        if (!c || fAlbaran == 0)
            return;
        // p refers to the shared preselection that the printout reads, not to a copy. It is
        // emptied first so that no limit from an earlier opening survives.
        TPreseleccionEmpaque& p = PreseleccionEmpaque();
        p = TPreseleccionEmpaque();
        p.DesdeAlbaran = p.HastaAlbaran = fAlbaran;
        p.DesdeFactura = 0;
        // The invoice range is left wide open, while note, customer and date are each narrowed to
        // a single value.
        p.HastaFactura = 999999999;
        c->ReadRows(QStringLiteral("SELECT CodigoCliente, Fecha FROM ALBARAN WHERE NumeroAlbaran = ?"), {fAlbaran}, 2,
                    [&](const QVariant* v) {
                        p.DesdeCliente = p.HastaCliente = v[0].toInt();
                        p.DesdeFecha = p.HastaFecha = v[1].toDateTime().date();
                    });
        // If the printout did not open, nobody took the preselection, and it is emptied so that a
        // later opening does not start on this note.
        if (!Abrir(QStringLiteral("TfFACTLPAQ"), QStringLiteral("fFACTLPAQ"), QStringLiteral("Create")))
            p = TPreseleccionEmpaque();
    });
}

void TfFACTEMPA::pbExportar_EDIClick(QObject*)
{
    Proteger([this] {
        fw::db::TDbConnection* c = ConexionEmpresaActiva();
        // The right is checked before any preset is written, so a refusal leaves nothing waiting.
        if (!c || fAlbaran == 0 || !Autorizado(QStringLiteral("Exportación de Mensajes EDI de Expediciones")))
            return;
        QStringList valores;
        c->ReadRows(QStringLiteral("SELECT CodigoCliente, Fecha FROM ALBARAN WHERE NumeroAlbaran = ?"), {fAlbaran}, 2,
                    [&](const QVariant* v) {
                        const QString fecha = FechaTexto(v[1].toDateTime());
                        // The order is fixed by position: customer, note from and to, date from
                        // and to, arrival. The note's date serves for all three dates, so note
                        // 1500 of customer 20 gives 20, 1500, 1500 and the same date three times.
                        valores = {v[0].toString(), QString::number(fAlbaran), QString::number(fAlbaran),
                                   fecha, fecha, fecha};
                    });
        ValoresInicialesPrograma(QStringLiteral("TfODETEDES")) = valores;
        Abrir(QStringLiteral("TfODETEDES"), QStringLiteral("fODETEDES"), QStringLiteral("Create"));
    });
}

void TfFACTEMPA::pbImprimir2_AlbaranEDIClick(QObject*)
{
    Proteger([this] {
        if (fAlbaran == 0)
            return;
        ValoresInicialesPrograma(QStringLiteral("TfODETLALB")) = {QString::number(fAlbaran), QString::number(fAlbaran),
                                                                  QStringLiteral("NO")};
        Abrir(QStringLiteral("TfODETLALB"), QStringLiteral("fODETLALB"), QStringLiteral("Create"));
    });
}

void TfFACTEMPA::pbImprimir6_AvisoTransportistaClick(QObject*)
{
    Proteger([this] {
        if (fAlbaran == 0 || !Autorizado(QStringLiteral("Listado de Aviso a Transportista")))
            return;
        ValoresInicialesPrograma(QStringLiteral("TfODETLAVI")) = {QString::number(fAlbaran), QString::number(fAlbaran),
                                                                  QStringLiteral("NO")};
        Abrir(QStringLiteral("TfODETLAVI"), QStringLiteral("fODETLAVI"), QStringLiteral("Create"));
    });
}

void TfFACTEMPA::pb_FTPClick(QObject*)
{
    Proteger([this] {
        if (fAlbaran == 0 || !Autorizado(QStringLiteral("Consulta del Buzón FTP")))
            return;
        TPreseleccionBuzonFTP& p = PreseleccionBuzonFTP();
        // fCliente belongs to the note shown, so the mailbox opens on that customer. As with the
        // printout, the shared preselection is emptied if the form does not open.
        p.CodigoCliente = fCliente;
        p.Pagina = QStringLiteral("PagAVIEXP");
        if (!Abrir(QStringLiteral("TfODETCFTP"), QStringLiteral("fODETCFTP"), QStringLiteral("Create")))
            p = TPreseleccionBuzonFTP();
    });
}
