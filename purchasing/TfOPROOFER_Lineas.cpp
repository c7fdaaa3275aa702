// The offer window's lines: the grid, the defaults of a new line, the
// checks of the article or document reference typed, the recalculation of
// descriptions, rates, prices, discounts, amount and second quantity, the
// insertion between lines, and what a saved or deleted line does to the
// offer's and the request's states.
#include "purchasing/TfOPROOFER.h"

#include "common/services/Aspecto.h"
#include "common/services/TfGENEINIC.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBDataSource.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "helpers/Redondeo.h"
#include "helpers/Referencias.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/db/DbConnection.h"
#include "platform/widgets/FiltroEventos.h"
#include "purchasing/Compras_Interno.h"
#include "purchasing/TMDOfProveedor.h"
#include "warehouse/PantallasAlmacen.h"
#include "warehouse/TMDAlmacen.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMetaObject>
#include <QPointer>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>

using fw::dataset::TDataSet;
using fw::dataset::TDataSetState;
using fw::dataset::TField;

namespace tfOproOferLineas {

const QString kNoExisteOperacion = QStringLiteral("¡No existe la operación exterior!");
const QString kOperacionNoExterna = QStringLiteral("¡La operación no es Externa!");
const QString kNoExisteUnidadComercial = QStringLiteral("¡No existe la Unidad Comercial!");
const QString kNoExisteUnidadExterna = QStringLiteral("¡No existe la Unidad Externa!");
const QString kPreguntaEliminarLineaOferta = QStringLiteral("¿ Está seguro de querer eliminar la linea ?");
const QString kNoEliminadaLineaOferta = QStringLiteral("¡No ha sido posible eliminar la línea!");

// The fields whose change the line's recalculation follows.
const QStringList kCamposCambio = {QStringLiteral("CodigoArticulo"), QStringLiteral("Cantidad"),
                                   QStringLiteral("Precio"),         QStringLiteral("Dto1"),
                                   QStringLiteral("Dto2"),           QStringLiteral("Dto3"),
                                   QStringLiteral("Destino"),        QStringLiteral("Cantidad2")};

using pantallasAlmacen::Columna;

// Returns the named part of a reference, trimmed. r starts empty, so a part that is not filled in
// reads as "" and the callers' toInt makes it 0.
QString ParteReferenciaOferta(const char* Nombre, const QString& Referencia)
{
    QString r;
    ParteReferencia(QLatin1String(Nombre), Referencia, r);
    return r.trimmed();
}

// An "RU:" reference: article, routing and operation number.
struct TOperacionRuta {
    QString Articulo;
    QString Ruta;
    int Operacion = 0;
};

TOperacionRuta OperacionRuta(const QString& Referencia)
{
    // Skips the three characters of "RU:" and splits the rest: "RU:A1/R1/10" gives article A1,
    // routing R1 and operation 10. A missing part becomes an empty text or 0 instead of failing.
    const QStringList partes = Referencia.mid(3).split(u'/');
    TOperacionRuta r;
    r.Articulo = partes.value(0).trimmed();
    r.Ruta = partes.value(1).trimmed();
    r.Operacion = partes.value(2).trimmed().toInt();
    return r;
}

// With no connection the result is the empty list, the same as when no row is found, so callers
// test isEmpty before they index it. Columnas has to match the columns the SELECT names.
QVariantList FilaOferta(const QString& Sql, const QVariantList& Valores, int Columnas)
{
    fw::db::TDbConnection* c = TMDOfProveedor::Conexion();
    return c ? compras::Fila(*c, Sql, Valores, Columnas) : QVariantList();
}

// An invalid QVariant means no row was read. Callers that check for existence use isValid; those
// that compare a text go through toString, where a missing row reads as an empty one.
QVariant ValorOferta(const QString& Sql, const QVariantList& Valores)
{
    const QVariantList f = FilaOferta(Sql, Valores, 1);
    return f.isEmpty() ? QVariant() : f.first();
}

// A column name cannot be a bound parameter, so Campo is joined into the SQL: pass only a name
// written in the code, never a text that was typed. A missing row or connection counts as not
// "SI".
bool ParametroGeneralSI(const char* Campo)
{
    return ValorOferta(QStringLiteral("SELECT ") + QLatin1String(Campo) + QStringLiteral(" FROM PARAGENE"), {})
               .toString()
               .trimmed()
           == QLatin1String("SI");
}

} // namespace tfOproOferLineas

using namespace tfOproOferLineas;

// ------------------------------------------------------------ components

void TfOPROOFER::CrearLineas()
{
    // Its master is set once the tables are open (TrasCrear).
    CrearTablaLineas(QStringLiteral("LOFERTAP"), QStringLiteral("NumeroOferta"));
    // Calculated, so it has no column in LOFERTAP: OnCalcFields fills it for each row.
    Table2->CreateField(QStringLiteral("DocumentacionElectronica"), fw::dataset::TFieldKind::Calculated,
                        fw::db::TColumnKind::Text, 2);
    Table2->OnCalcFields = [this](TDataSet& Lineas) {
        const QString clave = Lineas.FieldByName(QStringLiteral("NumeroOferta"))->AsString() + u'|'
                              + Lineas.FieldByName(QStringLiteral("Linea"))->AsString();
        Lineas.FieldByName(QStringLiteral("DocumentacionElectronica"))
            ->SetAsString(ModuloDatos && ModuloDatos->TieneDocumentacionElectronica(QStringLiteral("LOFERTAP"), clave)
                              ? QStringLiteral("SI")
                              : QStringLiteral("  "));
    };

    QWidget* panel = CrearRejillaLineas();
    fw::ui::TColumn ampliada = Columna("DescripcionAmpliada", QStringLiteral("..."), 30);
    ampliada.ButtonStyle = fw::ui::TColumnButtonStyle::cbsEllipsis;
    fw::ui::TColumn estado = Columna("Estado", QStringLiteral("Estado"), 80);
    // These texts are compared as they stand elsewhere: "Ofertada" is what Table2NewRecord writes
    // and what the row colour below tests. Changing one means changing the others.
    estado.PickList = {QStringLiteral("Ofertada"), QStringLiteral("Aceptada"), QStringLiteral("Denegada")};
    Rejilla->SetColumns(
        {Columna("DocumentacionElectronica", QString(), 16, true),
         Columna("CodigoArticulo", QStringLiteral("Artículo"), 120), Columna("Version", QStringLiteral("Versión"), 60),
         Columna("Descripcion", QStringLiteral("Descripción"), 220), ampliada,
         Columna("Cantidad", QStringLiteral("Cantidad"), 80), Columna("Cantidad2", QStringLiteral("Cantidad (2)"), 80),
         Columna("FechaEntrega", QStringLiteral("F. Entrega"), 80), Columna("Precio", QStringLiteral("Precio"), 80),
         Columna("Dto1", QStringLiteral("%Dto1"), 50), Columna("Dto2", QStringLiteral("%Dto2"), 50),
         Columna("Dto3", QStringLiteral("%Dto3"), 50), Columna("Importe", QStringLiteral("Importe"), 90), estado,
         Columna("PorcentajeIVA", QStringLiteral("%IVA"), 50), Columna("PorcentajeRgo", QStringLiteral("%Rgo"), 50),
         Columna("NumeroSolicitud", QStringLiteral("Nº Solicitud"), 70, true),
         Columna("LineaSolicitud", QStringLiteral("L.Solic."), 50, true),
         Columna("Destino", QStringLiteral("Destino"), 100)});
    DisposicionCliente()->addWidget(panel, 1);
    // Lines accepted or denied in red.
    Rejilla->OnEstiloFila = [](TDataSet& Lineas) {
        fw::ui::TDBGrid::TEstiloFila estilo;
        // The test is for anything other than "Ofertada", so a line with an empty state is drawn
        // in red as well.
        if (Lineas.FieldByName(QStringLiteral("Estado"))->AsString().trimmed() != QLatin1String("Ofertada"))
            estilo.Texto = GetBetterColor(QColor(255, 0, 0));
        return estilo;
    };
    // Quantities with their unit: the purchase unit, and the stock unit for
    // the second quantity of an article bought in another.
    Rejilla->OnTextoCelda = [](TDataSet& Lineas, const TField& Campo) -> QString {
        if (!MDAlmacen)
            return QString();
        const QString articulo = Lineas.FieldByName(QStringLiteral("CodigoArticulo"))->AsString().trimmed();
        if (Campo.FieldName().compare(QLatin1String("Cantidad"), Qt::CaseInsensitive) == 0)
            return MDAlmacen->TextoCantidad(articulo, Campo.AsFloat(), QStringLiteral("Compra"));
        if (Campo.FieldName().compare(QLatin1String("Cantidad2"), Qt::CaseInsensitive) == 0
            && MDAlmacen->TieneUnidadAlternativa(articulo, QStringLiteral("Compra")))
            return MDAlmacen->TextoCantidad(articulo, Campo.AsFloat(), QStringLiteral("Medida"));
        return QString();
    };
    // Prices and amounts in the decimals of the document's currency.
    ImportesRejillaEnMoneda();
    // Coming into the lines from another control of the window: the grid's
    // own enter, not a focus its cell editors or a message give back.
    Rejilla->OnEnter = [this](fw::ui::TDBGrid&) { DBGrid1Enter(Rejilla); };
    // Every change of the fields the recalculation follows is noted.
    connect(DataSource2, &fw::dataset::TDataSource::DataChange, this, [this](TField* Campo) {
        // No field means that the whole record changed, as when the grid moves to another line.
        // The version list is then loaded for its article, and nothing is noted as modified.
        if (!Campo) {
            CargarVersionesArticulo();
            return;
        }
        if (!kCamposCambio.contains(Campo->FieldName(), Qt::CaseInsensitive))
            return;
        if (Campo->FieldName().compare(QLatin1String("CodigoArticulo"), Qt::CaseInsensitive) == 0)
            CargarVersionesArticulo();
        // Each name is held once, as the column spells it, and stays until a new line starts or
        // the line is saved or cancelled. CalcularLinea reads this list to decide which steps to
        // run.
        if (!CamposModificados.contains(Campo->FieldName(), Qt::CaseInsensitive))
            CamposModificados << Campo->FieldName();
    });
}

// Refills the list of the Version column with the versions of the current line's article. It is
// called on each change of line and of article, and does nothing when version control is off.
void TfOPROOFER::CargarVersionesArticulo()
{
    if (!MDAlmacen || !MDAlmacen->ControlVersion() || !Table2->Active())
        return;
    const QVariantList fila =
        FilaOferta(QStringLiteral("SELECT Version, OtrasVersiones FROM ARTICULO WHERE Codigo = ?"),
                   {Table2->FieldByName(QStringLiteral("CodigoArticulo"))->AsString().trimmed()}, 2);
    QStringList versiones;
    if (!fila.isEmpty()) {
        // The article's current version goes first, then the others, one per line of
        // OtrasVersiones and without repeats: version "B" with "A" and "B" as the others gives B,
        // A. An article that is not found leaves the list empty.
        versiones << fila.at(0).toString().trimmed();
        for (const QString& otra :
             fila.at(1).toString().split(QRegularExpression(QStringLiteral("[\\r\\n]+")), Qt::SkipEmptyParts))
            if (!versiones.contains(otra.trimmed()))
                versiones << otra.trimmed();
    }
    QList<fw::ui::TColumn> columnas = Rejilla->Columns();
    for (fw::ui::TColumn& col : columnas)
        if (col.FieldName == QLatin1String("Version")) {
            // Moving between lines of the same article gives the same list, and leaving here
            // spares the grid from having its columns set again.
            if (col.PickList == versiones)
                return;
            col.PickList = versiones;
        }
    Rejilla->SetColumns(columnas);
}

// ------------------------------------------------------------ new line

void TfOPROOFER::Table2BeforeInsert(QObject*)
{
    // Noted before Last below moves the table, because Table2NewRecord copies from this position
    // when the new line duplicates another.
    if (ModuloDatos)
        PosicionRegistroDuplicacion = ModuloDatos->PosicionActual(Table2);
    if (EsInsercionLinea) {
        ContadorLineas = Table2->FieldByName(QStringLiteral("Linea"))->AsInteger();
        return;
    }
    Table2->Last();
    ContadorLineas = Table2->FieldByName(QStringLiteral("Linea"))->AsInteger() + 1;
}

void TfOPROOFER::Table2NewRecord(QObject*)
{
    // The values a line shares with its header are copied from it when the line is created. They
    // come before the duplication below, so that what it copies from another line is written last.
    for (const char* campo : {"CodigoProveedor", "FechaValidez", "NuestraReferencia"})
        Table2->FieldByName(QLatin1String(campo))->SetValue(Table1->FieldByName(QLatin1String(campo))->Value());
    Table2->FieldByName(QStringLiteral("FechaOferta"))->SetValue(Table1->FieldByName(QStringLiteral("Fecha"))->Value());
    Table2->FieldByName(QStringLiteral("Estado"))->SetAsString(QStringLiteral("Ofertada"));
    // Whether a new line duplicates another is told by the caption of the Agregar button, so
    // whatever changes that caption also changes what happens here.
    if (Agregar->text() == TituloAgregarConDuplicacion() && ModuloDatos)
        ModuloDatos->AgregarConDuplicacion(Table2, PosicionRegistroDuplicacion);
    // Numbered after the duplication, so that the line never keeps the number of the one it was
    // copied from.
    Table2->FieldByName(QStringLiteral("Linea"))
        ->SetAsInteger(EsInsercionLinea || !ModuloDatos ? ContadorLineas
                                                        : ModuloDatos->ContadorLinea(Table2, 1, -1, -1));
    // Cleared last: the defaults and copied values written above do not count as typed, and so do
    // not start a recalculation by themselves.
    CamposModificados.clear();
    // Selecting the column is put off, and the condition given with it is that the line is still
    // being inserted, as it may have been cancelled by then.
    fSalidaColumna.ElegirDespues(1, [this] { return Table2->State() == TDataSetState::dsInsert; });
}

void TfOPROOFER::Table2BeforeEdit(QObject*)
{
    ClaveAnterior2 = {NumeroOfertaActual(), Table2->FieldByName(QStringLiteral("Linea"))->Value()};
}

void TfOPROOFER::Table2BeforePost(QObject*)
{
    // The state is kept in a member before the checks run, and the numbering below relies on it to
    // tell a new line from a changed one.
    fEstadoAnterior2 = Table2->State();
    // An empty name asks for the checks of the whole line. Abort stops the Post, so a line that
    // fails them is not written and the production import sees an exception it can catch.
    if (!ValidarDatosLinea(QString()))
        fw::dataset::Abort();
    if (fEstadoAnterior2 == TDataSetState::dsInsert && ContadorLineas > 0)
        Table2->FieldByName(QStringLiteral("Linea"))->SetAsInteger(ContadorLineas);
}

void TfOPROOFER::Table2AfterPost(QObject*)
{
    // The saved values are the new starting point, so the next edit of this line recalculates from
    // its own changes alone.
    CamposModificados.clear();
    // The offer's state is set before the header is refreshed; the other way round the window
    // would go on showing the former state.
    if (MDOfProveedor)
        MDOfProveedor->AsignaEstadoOferta(NumeroOfertaActual());
    RefrescarCabecera();
    if (TfGENEINIC* s = Servicios())
        s->DataSetAfterPostStandard(*Table2);
    if (EsInsercionLinea) {
        EsInsercionLinea = false;
        Table2->Refresh();
        // Goes back to the place DBGrid1KeyDown marked before the insertion. The bookmark is
        // tested first because the lines have just been read again.
        if (Table2->BookmarkValid(MarcaInsercion))
            Table2->GotoBookmark(MarcaInsercion);
    }
    if (MDAlmacen && MDAlmacen->Parametro(QStringLiteral("RecalculoTarifaAuto")).trimmed() == QLatin1String("SI"))
        MDAlmacen->RecalculaTarifaAuto(Table2->FieldByName(QStringLiteral("CodigoArticulo"))->AsString());
}

void TfOPROOFER::Table2AfterCancel(QObject*)
{
    // The fields of the abandoned edit are forgotten, or the next line saved would be recalculated
    // for changes it never had.
    CamposModificados.clear();
}

// ------------------------------------------------------------ deleting a line

void TfOPROOFER::LiberarSolicitud(int NumeroSolicitud, int LineaSolicitud)
{
    // A line that was not imported from a request has 0 in these fields, and there is nothing to
    // release.
    if (NumeroSolicitud == 0 || LineaSolicitud == 0 || !MDOfProveedor)
        return;
    // The request line goes back to pending first, and the state of its whole request is set after
    // it. If that second step fails there is only a warning, and the caller carries on with the
    // deletion.
    MDOfProveedor->AsignaEstadoPendienteLSolicitud(NumeroSolicitud, LineaSolicitud);
    if (!MDOfProveedor->AsignaEstadoSolicitud(NumeroSolicitud))
        MensajeAviso(QStringLiteral("¡El estado global de la solicitud asociada a la oferta: ")
                     + QString::number(NumeroOfertaActual()) + QStringLiteral(" no ha sido asignado!"));
}

void TfOPROOFER::Table2BeforeDelete(QObject*)
{
    // The key is taken while the line still exists, since Table2AfterDelete needs it to place the
    // grid.
    ClaveAnterior2 = {NumeroOfertaActual(), Table2->FieldByName(QStringLiteral("Linea"))->Value()};
    // The request line is answered no more: "Pendiente", and its request
    // with it (the line goes all the same when that cannot be set).
    LiberarSolicitud(Table2->FieldByName(QStringLiteral("NumeroSolicitud"))->AsInteger(),
                     Table2->FieldByName(QStringLiteral("LineaSolicitud"))->AsInteger());
    if (TfGENEINIC* s = Servicios())
        s->DataSetBeforeDeleteStandard(*Table2);
}

void TfOPROOFER::Table2AfterDelete(QObject*)
{
    // When several lines are deleted together, the offer's state, the header and the position are
    // not redone for each of them.
    if (ModuloDatos && ModuloDatos->EsEliminacionMultiple)
        return;
    if (MDOfProveedor)
        MDOfProveedor->AsignaEstadoOferta(NumeroOfertaActual());
    RefrescarCabecera();
    if (ClaveAnterior2.size() == 2)
        Table2->FindNearest(ClaveAnterior2);
}

// ------------------------------------------------------------ grid

bool TfOPROOFER::ValidarColumnaLinea(const TField* Campo)
{
    // No column gives an empty name, which ValidarDatosLinea takes as a check of the whole line.
    return ValidarDatosLinea(Campo ? Campo->FieldName() : QString());
}

void TfOPROOFER::DBGrid1ColExit(QObject*)
{
    ComprobarColumnaLinea();
}

void TfOPROOFER::DBGrid1Enter(QObject*)
{
    Proteger([this] {
        // The header is stored before any line is begun, because a new line copies its offer data
        // from it. If it is refused, no line is opened.
        if (EditandoCabecera()) {
            Table1->UpdateRecord();
            if (!GrabarDatos(Table1))
                return;
            SetActiveControl(Rejilla);
            SeleccionarColumna(Rejilla, 1);
        }
        // An offer without lines opens its first one as soon as the grid is entered. This is
        // tested after the save above, so that a header just stored gets its line in the same
        // step.
        if (!EditandoLineas() && Table1->Active() && !TModuloDatos::EsTablaVacia(Table1)
            && TModuloDatos::EsTablaVacia(Table2)) {
            try {
                Table2->Append();
            } catch (const fw::dataset::EAbort&) {
                fw::dataset::FalloTolerado("a refused new line leaves the grid as it was");
            }
        }
    });
}

void TfOPROOFER::DBGrid1DblClick(QObject*)
{
    Proteger([this] {
        const TField* campo = Rejilla->CampoDeColumna(ColumnaSeleccionada(Rejilla));
        const QString nombre = campo ? campo->FieldName() : QString();
        if (nombre == QLatin1String("DocumentacionElectronica")) {
            if (ModuloDatos)
                ModuloDatos->DocumentacionElectronica(QStringLiteral("LOFERTAP"),
                                                      QString::number(NumeroOfertaActual()) + u'|'
                                                          + Table2->FieldByName(QStringLiteral("Linea"))->AsString());
            return;
        }
        if (nombre == QLatin1String("CodigoArticulo"))
            BuscarParaCampo(Table2, nombre, QStringLiteral("ARTICULO"));
    });
}

void TfOPROOFER::DBGrid1EditButtonClick(QObject*)
{
    EditarDescripcionAmpliadaLinea();
}

void TfOPROOFER::DBGrid1KeyDown(QObject*, int& Key, Qt::KeyboardModifiers Shift)
{
    // The numeric keypad adds its own modifier; without removing it, Insert and Delete pressed
    // there would not match the comparisons below.
    const Qt::KeyboardModifiers mods = Shift & ~Qt::KeypadModifier;
    if (Key == Qt::Key_Insert && mods == Qt::NoModifier) {
        Key = 0;
        Proteger([this] {
            // Whatever was being typed in the current line is discarded, and the insertion starts
            // from a line as it is stored.
            Table2->Cancel();
            if (TModuloDatos::EsTablaVacia(Table2) || !ModuloDatos)
                return;
            // Lines from here on that purchase orders refer to keep their
            // numbers.
            if (ValorOferta(
                    QStringLiteral("SELECT NumeroPedido FROM LPEDIDOC WHERE NumeroOferta = ? AND LineaOferta >= ?"),
                    {NumeroOfertaActual(), Table2->FieldByName(QStringLiteral("Linea"))->AsInteger()})
                    .isValid()) {
                MensajeAviso(textosOfertaProveedor::kInsercionConPedidos);
                return;
            }
            // Kept for Table2AfterPost, which returns here after the saved line makes it read the
            // lines again.
            MarcaInsercion = Table2->GetBookmark();
            if (!ModuloDatos->InsertaLineaTablaOK(Table2, Table2->GetBookmark()))
                return;
            // Raised only once InsertaLineaTablaOK has succeeded, and before Insert, because
            // Table2BeforeInsert reads it to choose between the current number and the next after
            // the last.
            EsInsercionLinea = true;
            Table2->Insert();
        });
        return;
    }
    if (Key == Qt::Key_Delete && mods == Qt::ControlModifier) {
        // The key is consumed even when nothing is deleted, so it does not go on to the grid's own
        // handling.
        Key = 0;
        if (EditandoLineas() || TModuloDatos::EsTablaVacia(Table2))
            return;
        Proteger([this] {
            QString respuesta;
            MensajeConfirmacion(kPreguntaEliminarLineaOferta, QStringLiteral("NO"), respuesta);
            if (respuesta != QLatin1String("SI"))
                return;
            // A failure here, a deletion aborted by an event included, ends in one warning and
            // goes no further.
            try {
                Table2->Delete();
            } catch (const std::exception&) {
                MensajeAviso(kNoEliminadaLineaOferta);
            }
        });
    }
}

// ------------------------------------------------------------ checks

bool TfOPROOFER::ValidarDatosLinea(const QString& Campo)
{
    // Cancelling must not be held back by a wrong value in the line, so the checks pass at once
    // when that button has the focus. They also pass while the header is being edited or without
    // MDAlmacen, and then nothing is recalculated.
    if (ActiveControl() == pbCancelar || EditandoCabecera() || !MDAlmacen)
        return true;
    // Has to come before the fields are read, so that a text still in the cell's editor is what
    // gets checked.
    ConfirmarEdicionRejilla(Rejilla);
    // An empty Campo matches each name: saving runs all the checks, while leaving a column runs
    // only its own.
    auto es = [&](const char* Nombre) {
        return Campo.isEmpty() || Campo.compare(QLatin1String(Nombre), Qt::CaseInsensitive) == 0;
    };
    const QString articulo = Table2->FieldByName(QStringLiteral("CodigoArticulo"))->AsString().trimmed();
    bool valido = true;
    if (es("CodigoArticulo") && !articulo.isEmpty()) {
        QString propio;
        // The prefixed references are told apart before the text is looked up as an article code.
        // An empty article skips the whole chain, as a line may hang on its Destino alone.
        if (EsReferenciaRU(articulo)) {
            const TOperacionRuta op = OperacionRuta(articulo);
            const QVariant tipo =
                ValorOferta(QStringLiteral("SELECT TipoOperacion FROM OPERCION WHERE CodigoArticulo = ? "
                                           "AND CodigoRuta = ? AND NumeroOperacion = ?"),
                            {op.Articulo, op.Ruta, op.Operacion});
            if (!tipo.isValid()) {
                MensajeAviso(kNoExisteOperacion);
                valido = false;
            } else if (tipo.toString().trimmed() != QLatin1String("Externa")) {
                MensajeAviso(kOperacionNoExterna);
                valido = false;
            }
        } else if (EsReferenciaOF(articulo)) {
            // An operation that is not found reads as an empty text, which also differs from
            // "Externa", so it gets the same warning as an internal one.
            if (ValorOferta(
                    QStringLiteral("SELECT TipoOperacion FROM OORDEN WHERE NumeroOrden = ? AND NumeroSecuencia = ?"),
                    {ParteReferenciaOferta("OF", articulo).toInt(), ParteReferenciaOferta("SEC", articulo).toInt()})
                    .toString()
                    .trimmed()
                != QLatin1String("Externa")) {
                MensajeAviso(kOperacionNoExterna);
                valido = false;
            }
        } else if (EsReferenciaUC(articulo) || EsReferenciaUE(articulo)) {
            // The two kinds differ in table and prefix. "UC:1250/3" is looked up in UDADCOM as
            // order 1250, unit 3; with "UE:" the same pair is looked up in UDADEXT.
            const bool uc = EsReferenciaUC(articulo);
            if (!ValorOferta(
                     QStringLiteral("SELECT NumeroOrden FROM ")
                         + (uc ? QStringLiteral("UDADCOM") : QStringLiteral("UDADEXT"))
                         + QStringLiteral(" WHERE NumeroOrden = ? AND Unidad = ?"),
                     {ParteReferenciaOferta("OT", articulo).toInt(), ParteReferenciaOferta(uc ? "UC" : "UE", articulo)})
                     .isValid()) {
                MensajeAviso(uc ? kNoExisteUnidadComercial : kNoExisteUnidadExterna);
                valido = false;
            }
        } else if (MDAlmacen->ExisteCodigoProveedorArticulo(ProveedorCabecera(), articulo, propio)
                   && !propio.isEmpty()) {
            // The code typed may be the supplier's: propio then holds our own, which replaces it
            // in the line. The notice is read with propio too, as articulo still has the text
            // typed.
            if (propio != articulo)
                Table2->FieldByName(QStringLiteral("CodigoArticulo"))->SetAsString(propio);
            const QString aviso =
                ValorOferta(QStringLiteral("SELECT TextoAviso FROM ARTICULO WHERE Codigo = ?"), {propio}).toString();
            // A single space counts as no notice, the same as an empty text.
            if (!aviso.isEmpty() && aviso != QLatin1String(" ") && ModuloDatos)
                ModuloDatos->MostrarAviso(textosOfertaProveedor::kAvisoOferta, aviso);
        } else if (MDAlmacen->AltaArticulo(articulo)) {
            // Reached when no earlier branch took the code and AltaArticulo accepts it. The line
            // then takes its description from ARTICULO; if AltaArticulo answers false the line is
            // refused.
            Table2->FieldByName(QStringLiteral("Descripcion"))
                ->SetAsString(
                    ValorOferta(QStringLiteral("SELECT Descripcion FROM ARTICULO WHERE Codigo = ?"), {articulo})
                        .toString());
            Table2->FieldByName(QStringLiteral("PorcentajeIVA"))
                ->SetAsFloat(MDAlmacen->PorcentajeIVACompra(ProveedorCabecera(), articulo, QString()));
        } else {
            valido = false;
        }
    }
    // A listed column holds one of its items.
    if (valido) {
        // When a column is left, the lists are checked for the one the grid stands on; a save has
        // no column of its own and passes -1.
        const int columna = Campo.isEmpty() ? -1 : ColumnaSeleccionada(Rejilla);
        valido = ValidarColumnasConLista(Rejilla, columna);
    }
    // A line is priced in the offer's currency: leaving its quantity, price
    // or a discount without one would show an amount of 0.
    if (valido && (es("Cantidad") || es("Precio") || es("Dto1") || es("Dto2") || es("Dto3"))
        && !ComprobarMonedaOferta(true))
        valido = false;
    // Prices and amounts are worked out only from accepted values. CalcularLinea cannot make the
    // line fail: its result plays no part in the answer.
    if (valido)
        CalcularLinea(Campo);
    return valido;
}

// ------------------------------------------------------------ recalculation

void TfOPROOFER::CalcularLinea(const QString& Campo)
{
    // The request import writes its lines priced already.
    if (!MDAlmacen || EsImportacionSolicitudes)
        return;
    // When forced, the steps run whatever was modified, except that a reference must still be
    // "RU:" for step 1 and the article must have a second unit for step 5.
    const bool forzado = ForzadoRecalculoLineas;
    // Before a save the field changed is the one the grid stands on; a line
    // for outside work is filled as if its article had just been typed.
    QString campo = EsImportacionOperaciones ? QStringLiteral("CodigoArticulo") : Campo;
    if (campo.isEmpty())
        if (const TField* f = Rejilla->CampoDeColumna(ColumnaSeleccionada(Rejilla)))
            campo = f->FieldName();
    // Two different questions: this one asks what changed since the line was last saved, esCampo
    // which column is being left now. Steps 2 and 3 need both. With a quantity typed and then a
    // price, leaving the price runs the amount but not the agreement's lookup, so the typed price
    // stays.
    auto cambiado = [&](const char* Nombre) {
        return CamposModificados.contains(QLatin1String(Nombre), Qt::CaseInsensitive);
    };
    auto esCampo = [&](const char* Nombre) { return campo.compare(QLatin1String(Nombre), Qt::CaseInsensitive) == 0; };
    auto asignar = [&](const char* Nombre, const QVariant& Dato) {
        try {
            Table2->FieldByName(QLatin1String(Nombre))->SetValue(Dato);
        } catch (const std::exception&) {
            fw::dataset::FalloTolerado("a recalculated value the line cannot take leaves the field as it was");
        }
    };
    const auto texto = [&](const char* Nombre) {
        return Table2->FieldByName(QLatin1String(Nombre))->AsString().trimmed();
    };
    const auto numero = [&](const char* Nombre) { return Table2->FieldByName(QLatin1String(Nombre))->AsFloat(); };
    const bool ampliada = ParametroGeneralSI("IncorporarDAmpliadaCompra");
    const int proveedor = ProveedorCabecera();
    // Copies the operation's descriptions into the line and tells whether it exists. When it does
    // not, the line's texts stay as they were.
    auto descripcionOperacion = [&](const QString& Referencia) {
        const TOperacionRuta op = OperacionRuta(Referencia);
        const QVariantList f =
            FilaOferta(QStringLiteral("SELECT Descripcion, DescripcionAmpliada FROM OPERCION WHERE "
                                      "CodigoArticulo = ? AND CodigoRuta = ? AND NumeroOperacion = ?"),
                       {op.Articulo, op.Ruta, op.Operacion}, 2);
        if (f.isEmpty())
            return false;
        asignar("Descripcion", f.at(0));
        if (ampliada)
            asignar("DescripcionAmpliada", f.at(1));
        return true;
    };

    // 1. The destination operation.
    if ((forzado || cambiado("Destino")) && EsReferenciaRU(texto("Destino")))
        descripcionOperacion(texto("Destino"));

    // 2. The article.
    const QString articulo = texto("CodigoArticulo");
    if (forzado || (esCampo("CodigoArticulo") && cambiado("CodigoArticulo"))) {
        if (EsReferenciaRU(articulo)) {
            // An operation typed as the article becomes the destination too, but only if it was
            // found. Rates and price are not looked up for it.
            if (descripcionOperacion(articulo))
                asignar("Destino", articulo);
        } else {
            if (MDAlmacen->ControlVersion())
                asignar("Version",
                        ValorOferta(QStringLiteral("SELECT Version FROM ARTICULO WHERE Codigo = ?"), {articulo}));
            asignar("PorcentajeIVA", MDAlmacen->PorcentajeIVACompra(proveedor, articulo, ModalidadIVASerie));
            asignar("PorcentajeRgo", MDAlmacen->PorcentajeRgoCompra(proveedor, articulo, ModalidadIVASerie));
            // The order of this list is the order of e->at(0) to e->at(3) below; a field added or
            // moved here has to be followed there. Without an agreement the description and price
            // already in the line remain.
            const TMDAlmacen::TEspecificacion e = MDAlmacen->MirarEspecificacionProveedor(
                proveedor, articulo,
                QStringLiteral("Descripcion;DescripcionAmpliada;PrecioCompra;UnidadAlternativaCompra"),
                CambioCabecera());
            if (e && e->size() >= 4) {
                asignar("Descripcion", e->at(0));
                if (ampliada)
                    asignar("DescripcionAmpliada", e->at(1));
                asignar("Precio", e->at(2));
                asignar("UnidadMedida", e->at(3));
            }
            // The agreement's unit comes first; the article's own is used only when that left the
            // field empty.
            if (texto("UnidadMedida").isEmpty())
                asignar("UnidadMedida",
                        ValorOferta(QStringLiteral("SELECT UnidadMedida FROM ARTICULO WHERE Codigo = ?"), {articulo}));
            // Marks the price as changed so that step 4 works out the amount again even when the
            // article was the only thing typed.
            if (!cambiado("Precio"))
                CamposModificados << QStringLiteral("Precio");
            const bool uc = EsReferenciaUC(articulo);
            if (uc || EsReferenciaUE(articulo)) {
                // The reference moves to Destino before the article may be replaced below, or the
                // link with the unit would be lost.
                asignar("Destino", articulo);
                // An external unit has no article to give, so its SELECT returns '' in that place:
                // the three positions stay the same, and the test below keeps the reference as the
                // article.
                const QVariantList u = FilaOferta(
                    uc ? QStringLiteral(
                        "SELECT CodigoArticulo, Cantidad, FechaFinal FROM UDADCOM WHERE NumeroOrden = ? "
                        "AND Unidad = ?")
                       : QStringLiteral(
                           "SELECT '', Cantidad, FechaFinal FROM UDADEXT WHERE NumeroOrden = ? AND Unidad = ?"),
                    {ParteReferenciaOferta("OT", articulo).toInt(), ParteReferenciaOferta(uc ? "UC" : "UE", articulo)},
                    3);
                if (!u.isEmpty()) {
                    if (!u.at(0).toString().trimmed().isEmpty())
                        asignar("CodigoArticulo", u.at(0).toString().trimmed());
                    asignar("Cantidad", u.at(1));
                    asignar("FechaEntrega", u.at(2));
                }
            }
        }
    }

    // 3. The quantity: price and discounts of the agreement's range.
    if (forzado || (esCampo("Cantidad") && cambiado("Cantidad"))) {
        // Read again from the field, because step 2 may have replaced a unit's reference by its
        // article.
        const QString actual = texto("CodigoArticulo");
        asignar("PorcentajeIVA", MDAlmacen->PorcentajeIVACompra(proveedor, actual, ModalidadIVASerie));
        asignar("PorcentajeRgo", MDAlmacen->PorcentajeRgoCompra(proveedor, actual, ModalidadIVASerie));
        // The range depends on the offer's date as well as on the quantity. When one applies, it
        // overwrites the price and the three discounts, typed ones included; when none does, they
        // stay.
        const TMDAlmacen::TEspecificacion r = MDAlmacen->MirarEspecificacionRangoProveedor(
            proveedor, actual, Table1->FieldByName(QStringLiteral("Fecha"))->AsDateTime(), numero("Cantidad"),
            CambioCabecera());
        if (r && r->size() >= 4) {
            asignar("Precio", r->at(0));
            asignar("Dto1", r->at(1));
            asignar("Dto2", r->at(2));
            asignar("Dto3", r->at(3));
        }
    }

    // 4. The amount, rounded to the currency's decimals after each step.
    if (forzado || cambiado("Cantidad") || cambiado("Precio") || cambiado("Dto1") || cambiado("Dto2")
        || cambiado("Dto3")) {
        fw::db::TDbConnection* c = TMDOfProveedor::Conexion();
        const int moneda = Table1->FieldByName(QStringLiteral("CodigoMoneda"))->AsInteger();
        // Without a connection the decimals of the base currency are used, the same fallback
        // passed to DecimalesMoneda.
        const int decimales = c ? compras::DecimalesMoneda(*c, moneda, TModuloDatos::DecimalesMonedaBase)
                                : TModuloDatos::DecimalesMonedaBase;
        double importe = RedondearDecimales(decimales, numero("Cantidad") * numero("Precio"));
        asignar("Importe", importe);
        for (const char* dto : {"Dto1", "Dto2", "Dto3"}) {
            // Each discount applies to what the one before left, already rounded. With 2 decimals,
            // 1 unit at 1.93 and discounts of 10, 10 and 0: 1.737 becomes 1.74, then 1.566 becomes
            // 1.57, and 0 leaves it. Rounding once at the end would give 1.56.
            importe = RedondearDecimales(decimales, importe * (1 - numero(dto) / 100));
            asignar("Importe", importe);
        }
    }

    // 5. The second quantity of an article bought in another unit.
    const QString actual = texto("CodigoArticulo");
    // Tells which of the two quantities leads. If the second was typed, the first is worked out
    // from it; otherwise the second follows the first. Only one is written each time, so a typed
    // value is not overwritten by its own conversion.
    const bool segunda = esCampo("Cantidad2") && cambiado("Cantidad2");
    if ((forzado || segunda || cambiado("Cantidad") || cambiado("CodigoArticulo"))
        && MDAlmacen->TieneUnidadAlternativa(actual, QStringLiteral("Compra"))) {
        if (segunda)
            asignar("Cantidad",
                    MDAlmacen->ConvertirCantidad(numero("Cantidad2"), actual, QStringLiteral("MedidaACompra")));
        else
            asignar("Cantidad2",
                    MDAlmacen->ConvertirCantidad(numero("Cantidad"), actual, QStringLiteral("CompraAMedida")));
    }
}
