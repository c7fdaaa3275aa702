/*
 * Drives a document window made of a header record in Table1 and its lines in Table2, shown in
 * Rejilla. A derived window creates the lines table, then the grid, and then calls
 * EnlazarEventosDocumento, which ties the events of tables, source and grid to the window's
 * handlers. A header being typed is stored before the user enters the lines or adds one, so that a
 * line has a document to belong to. State changes of the lines come back through DataSource2 and
 * decide whether the edit controls are active. On closing, an untouched new line is dropped before
 * the base class decides, and the handlers are released before the tables go.
 */
#include "common/masters/TfEntradaDocumento.h"

#include "common/services/TfGENEINIC.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBDataSource.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "platform/dataset/Abort.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/dataset/Field.h"
#include "platform/format/Regional.h"
#include "platform/widgets/TDBEdit.h"
#include "platform/widgets/TForm.h"

#include <QAbstractItemView>
#include <QStyle>
#include <QToolButton>
#include <QItemSelectionModel>
#include <QVBoxLayout>

#include <algorithm>

using fw::dataset::TDataSet;
using fw::dataset::TDataSetState;
using fw::dataset::TField;

namespace tfEntradaDocumento {

const QString kPreguntaEliminarLinea = QStringLiteral("¿ Está seguro de querer eliminar la linea ?");

// Inserting counts as editing, and a null table counts as not editing, so callers can ask before
// the lines table exists.
bool EnEdicion(const TDataSet* Tabla)
{
    return Tabla && (Tabla->State() == TDataSetState::dsEdit || Tabla->State() == TDataSetState::dsInsert);
}

// Qt adds the keypad flag to keys of the numeric pad. The key handlers compare modifiers for
// equality, so without dropping it Ctrl+Delete on the pad would not match ControlModifier.
Qt::KeyboardModifiers Modificadores(Qt::KeyboardModifiers Shift)
{
    return Shift & ~Qt::KeypadModifier;
}

// Every event of a table the document window may have hung a handler on.
void SoltarEventos(TDataSet* Tabla)
{
    if (!Tabla)
        return;
    // This list has to follow EnlazarEventosDocumento: a handler hung there and not cleared here
    // would still hold a pointer to the window while its tables close.
    Tabla->BeforeInsert = nullptr;
    Tabla->OnNewRecord = nullptr;
    Tabla->BeforeEdit = nullptr;
    Tabla->BeforePost = nullptr;
    Tabla->AfterPost = nullptr;
    Tabla->BeforeCancel = nullptr;
    Tabla->AfterCancel = nullptr;
    Tabla->BeforeDelete = nullptr;
    Tabla->AfterDelete = nullptr;
    Tabla->AfterScroll = nullptr;
    Tabla->OnCalcFields = nullptr;
}

} // namespace tfEntradaDocumento

using namespace tfEntradaDocumento;

// Only the header side is set up here. The derived window has to call CrearTablaLineas and
// CrearRejillaLineas before EnlazarEventosDocumento, which uses what both create.
TfEntradaDocumento::TfEntradaDocumento(const QString& NombreForm, const QString& Titulo, const QString& NombreTabla,
                                       QWidget* Parent)
    : TfMaestroEstandar(TVarianteMaestro::Ficha, NombreForm, Titulo, NombreTabla, Parent)
{ }

TfEntradaDocumento::~TfEntradaDocumento()
{
    // The tables close as the form's children go: nothing of the window may
    // follow their states or events by then.
    if (DataSource2)
        disconnect(DataSource2, nullptr, this, nullptr);
    // Here the base part of the window is still whole, which is why the links are cut now and not
    // when Qt deletes the children. A window that never created its lines is allowed for: the grid
    // is checked, and SoltarEventos accepts a null table.
    disconnect(DataSource1, nullptr, this, nullptr);
    if (Rejilla && Rejilla->selectionModel())
        disconnect(Rejilla->selectionModel(), nullptr, this, nullptr);
    SoltarEventos(Table2);
    SoltarEventos(Table1);
}

// ------------------------------------------------------------ components

void TfEntradaDocumento::CrearTablaLineas(const QString& NombreTabla, const QString& CampoMaestro)
{
    Table2 = new TZRBTable(this);
    Table2->setObjectName(QStringLiteral("Table2"));
    Table2->SetDatabaseName(QStringLiteral("ZRBPDX"));
    Table2->SetTableName(NombreTabla);
    Table2->SetMasterFields(CampoMaestro);
    // The source has to exist before CrearRejillaLineas, which hands it to the grid, and before
    // EnlazarEventosDocumento, which listens to its state.
    DataSource2 = new TZRBDataSource(this);
    DataSource2->setObjectName(QStringLiteral("DataSource2"));
    DataSource2->SetDataSet(Table2);
    DataSource2->AutoEdit = true;
}

void TfEntradaDocumento::AbrirTablasAuxiliares(std::initializer_list<const char*> Tablas)
{
    // No pointer is kept: the window owns each table, and later code can find it by its object
    // name, "Tabla" plus the table name, so ARTICULO becomes TablaARTICULO. They are read-only,
    // since they serve the document and are not edited through it.
    for (const char* nombre : Tablas) {
        auto* tabla = new TZRBTable(this);
        tabla->setObjectName(QStringLiteral("Tabla") + QLatin1String(nombre));
        tabla->SetDatabaseName(QStringLiteral("ZRBPDX"));
        tabla->SetTableName(QLatin1String(nombre));
        tabla->SetReadOnly(true);
    }
}

QWidget* TfEntradaDocumento::CrearRejillaLineas()
{
    // The panel is returned without being placed in any layout; that is left to the caller.
    auto* panel = new QWidget(AreaCliente());
    panel->setObjectName(QStringLiteral("PanelLineas"));
    auto* disposicion = new QVBoxLayout(panel);
    disposicion->setContentsMargins(0, 0, 0, 0);
    Rejilla = new TZRBDBGrid(panel);
    Rejilla->setObjectName(QStringLiteral("DBGrid1"));
    Rejilla->SetDataSource(DataSource2);
    // Selection goes by cells and not by whole rows, which matters to LineasSeleccionadasRejilla:
    // one selected cell does not make its row a selected one.
    Rejilla->setSelectionBehavior(QAbstractItemView::SelectItems);
    Rejilla->setTabKeyNavigation(true);
    Rejilla->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                             | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    disposicion->addWidget(Rejilla);
    return panel;
}

QToolButton* TfEntradaDocumento::AgregarBotonBarra(QBoxLayout* Barra, const char* Nombre, const QString& Pista,
                                                   QStyle::StandardPixmap Icono, const char* Manejador)
{
    // A null Manejador leaves the button unconnected, for the caller to connect.
    QToolButton* boton = fw::entrada::BotonBarra(AreaCliente(), Barra, Nombre, Pista, Icono);
    if (Manejador)
        ConectarBoton(boton, QLatin1String(Manejador));
    return boton;
}

void TfEntradaDocumento::CrearImportesCabecera(std::initializer_list<const char*> Campos, const QString& Formato)
{
    for (const char* nombre : Campos) {
        // These fields are calculated, with no column behind them: their values are the business
        // of Table1CalcFields, reached through OnCalcFields.
        TField* campo = Table1->CreateField(QLatin1String(nombre), fw::dataset::TFieldKind::Calculated,
                                            fw::db::TColumnKind::Decimal);
        campo->DisplayFormat = Formato;
    }
}

// ------------------------------------------------------------ events

bool TfEntradaDocumento::PublicaManejador(const char* Firma) const
{
    // Qt numbers inherited methods first, so an index at or past this class's own count belongs to
    // a derived class. With a count of 40, index 43 gives true and index 12 gives false; a method
    // not found gives -1, also false. The signature must be written in Qt's normalized form, and
    // the derived class must declare the method as a slot or as invokable.
    return metaObject()->indexOfMethod(Firma) >= TfEntradaDocumento::staticMetaObject.methodCount();
}

// Some events are hung only when a derived class declares the handler itself, so a window that has
// no use for them leaves the event empty. To receive one, the derived class must declare it with
// exactly the signature asked for here. The tables, DataSource2 and Rejilla must already exist.
void TfEntradaDocumento::EnlazarEventosDocumento()
{
    Table1->BeforeEdit = [this](TDataSet&) { Table1BeforeEdit(Table1); };
    Table1->BeforePost = [this](TDataSet&) { Table1BeforePost(Table1); };
    Table1->AfterPost = [this](TDataSet&) { Table1AfterPost(Table1); };
    if (PublicaManejador("Table1BeforeCancel(QObject*)"))
        Table1->BeforeCancel = [this](TDataSet&) { Table1BeforeCancel(Table1); };
    Table1->BeforeDelete = [this](TDataSet&) { Table1BeforeDelete(Table1); };
    if (PublicaManejador("Table1AfterDelete(QObject*)"))
        Table1->AfterDelete = [this](TDataSet&) { Table1AfterDelete(Table1); };
    if (PublicaManejador("Table1AfterScroll(QObject*)"))
        Table1->AfterScroll = [this](TDataSet&) { Table1AfterScroll(Table1); };
    Table1->OnCalcFields = [this](TDataSet&) { Table1CalcFields(Table1); };

    Table2->BeforeInsert = [this](TDataSet&) { Table2BeforeInsert(Table2); };
    Table2->OnNewRecord = [this](TDataSet&) { Table2NewRecord(Table2); };
    Table2->BeforeEdit = [this](TDataSet&) { Table2BeforeEdit(Table2); };
    Table2->BeforePost = [this](TDataSet&) { Table2BeforePost(Table2); };
    Table2->AfterPost = [this](TDataSet&) { Table2AfterPost(Table2); };
    Table2->AfterCancel = [this](TDataSet&) { Table2AfterCancel(Table2); };
    Table2->BeforeDelete = [this](TDataSet&) { Table2BeforeDelete(Table2); };
    Table2->AfterDelete = [this](TDataSet&) { Table2AfterDelete(Table2); };
    if (PublicaManejador("Table2AfterScroll(QObject*)"))
        Table2->AfterScroll = [this](TDataSet&) { Table2AfterScroll(Table2); };
    if (PublicaManejador("Table2CalcFields(QObject*)"))
        Table2->OnCalcFields = [this](TDataSet&) { Table2CalcFields(Table2); };
    // Every start or end of an edit in the lines goes through here, whichever key, button or code
    // caused it.
    connect(DataSource2, &fw::dataset::TDataSource::StateChange, this, [this] { EstadoLineasCambiado(); });

    Rejilla->OnKeyDown = [this](QObject* Sender, int& Key, Qt::KeyboardModifiers Shift) {
        DBGrid1KeyDown(Sender, Key, Shift);
    };
    if (PublicaManejador("DBGrid1EditButtonClick(QObject*)"))
        Rejilla->OnEditButtonClick = [this](fw::ui::TDBGrid&) { DBGrid1EditButtonClick(Rejilla); };
    if (PublicaManejador("DBGrid1DblClick(QObject*)"))
        connect(Rejilla, &QAbstractItemView::doubleClicked, this, [this] { DBGrid1DblClick(Rejilla); });
    // These calls come last so that whatever they set off already finds the handlers in place.
    Rejilla->Loaded();
    DataSource2->Loaded();
    Table2->Loaded();
}

// ------------------------------------------------------------ state

bool TfEntradaDocumento::EditandoCabecera() const
{
    return EnEdicion(Table1);
}

bool TfEntradaDocumento::EditandoLineas() const
{
    return EnEdicion(Table2);
}

void TfEntradaDocumento::EstadoLineasCambiado()
{
    // Either table keeps the edit controls active: posting a line while the header is still being
    // typed must not switch them off.
    ActivarControlesEdicion(EditandoLineas() || EditandoCabecera());
}

void TfEntradaDocumento::RefrescarCabecera()
{
    // A header being typed is left alone, since rereading it would interfere with what the user
    // has not stored yet.
    if (EditandoCabecera())
        return;
    if (ModuloDatos)
        ModuloDatos->RefrescarTabla(Table1, QString());
    else
        Table1->Refresh();
}

void TfEntradaDocumento::EditarDescripcionAmpliadaLinea()
{
    Proteger([this] {
        if (!Table2->Active())
            return;
        // The edit is opened before the text is shown, so that a refusal comes before the user has
        // typed anything. A line already in edit is used as it is.
        if (!EditandoLineas()) {
            try {
                Table2->Edit();
            } catch (const std::exception&) {
                return; // the step that refused it has told the user
            }
        }
        const std::optional<QString> texto = ServiciosBusqueda().VisualizarAsignarCampoTexto(
            Table2,
            QStringLiteral("Artículo ") + Table2->FieldByName(QStringLiteral("CodigoArticulo"))->AsString()
                + QStringLiteral(" - Descripción Ampliada"),
            QStringLiteral("DescripcionAmpliada"));
        // No value means there is nothing to assign, while an empty text is a value and clears the
        // field. The line is left in edit; storing it is a later step.
        if (texto)
            Table2->FieldByName(QStringLiteral("DescripcionAmpliada"))->SetAsString(*texto);
    });
}

void TfEntradaDocumento::BuscarParaCampo(TZRBTable* Tabla, const QString& Campo, const QString& TablaBusqueda,
                                         const QString& Filtro,
                                         const std::function<QString(const QStringList&)>& Valor)
{
    Proteger([&] {
        if (!Tabla || !Tabla->Active() || TablaBusqueda.isEmpty())
            return;
        if (!EnEdicion(Tabla)) {
            try {
                Tabla->Edit();
            } catch (const std::exception&) {
                return; // the step that refused it has told the user
            }
        }
        // Without a key, or with an empty one, the field keeps its value, though the table stays
        // in edit. Valor builds the value from the parts of the key; without it the first part is
        // taken, so the key ("A1", "3") gives A1.
        const std::optional<QStringList> clave = ServiciosBusqueda().BuscarEnTabla(TablaBusqueda, 0, Filtro, QString());
        if (clave && !clave->isEmpty())
            Tabla->FieldByName(Campo)->SetAsString(Valor ? Valor(*clave) : clave->first());
    });
}

void TfEntradaDocumento::PaginaFigurasLineaElegida(const std::function<void()>& Mostrar)
{
    Proteger([this, &Mostrar] {
        // A line in edit goes through GrabarDatos, because a refresh is only for lines with
        // nothing pending. Mostrar comes after either step, so it works on the result.
        if (EditandoLineas())
            GrabarDatos(Table2);
        else
            Table2->Refresh();
        if (Mostrar)
            Mostrar();
    });
}

void TfEntradaDocumento::ZoomLineas(QWidget* Pie, bool Zoom, const std::function<void()>& Mostrar)
{
    Proteger([&] {
        if (Pie)
            Pie->setVisible(!Zoom);
        // Only leaving the zoom rereads data, and each table only when it is not in edit:
        // RefrescarCabecera checks the header itself, and the lines are checked here.
        if (!Zoom) {
            RefrescarCabecera();
            if (!EditandoLineas())
                Table2->Refresh();
        }
        if (Mostrar)
            Mostrar();
    });
}

void TfEntradaDocumento::DecimalesImportesRejilla(int Decimales)
{
    const QString importe = fw::PlantillaDecimales(Decimales);
    const QString precio = fw::PlantillaDecimalesPrecio(Decimales, ModuloDatos ? ModuloDatos->DecimalesPrecio() : 2);
    // Nothing is repainted while both templates stay the same, so this can be called on every
    // scroll of the header. Without ModuloDatos the price takes 2 decimals as its base.
    if (precio == fPlantillaPrecioLineas && importe == fPlantillaImporteLineas)
        return;
    fPlantillaPrecioLineas = precio;
    fPlantillaImporteLineas = importe;
    if (Rejilla)
        Rejilla->viewport()->update();
}

void TfEntradaDocumento::ImportesRejillaEnMoneda()
{
    // The handler already on the grid is kept and asked first. A null string from it means that it
    // has no text for the cell, while an empty one that is not null is an answer and stands. Set
    // the grid's own handler before this call, because one assigned later would replace this one.
    auto propio = Rejilla->OnTextoCelda;
    Rejilla->OnTextoCelda = [this, propio](TDataSet& Lineas, const TField& Campo) -> QString {
        if (propio)
            if (QString texto = propio(Lineas, Campo); !texto.isNull())
                return texto;
        const bool esPrecio = Campo.FieldName().compare(QLatin1String("Precio"), Qt::CaseInsensitive) == 0;
        // Only Precio and Importe are handled, whatever their case. A null value, or templates
        // that DecimalesImportesRejilla has not filled yet, give a null string, which means no
        // text from here.
        if ((!esPrecio && Campo.FieldName().compare(QLatin1String("Importe"), Qt::CaseInsensitive) != 0)
            || Campo.IsNull() || fPlantillaImporteLineas.isEmpty())
            return QString();
        // The company's number template, which a decimal field takes by its
        // name, knows no currency: the document's decimals go before it. A
        // format of the grid's own design still stands.
        if (!Campo.DisplayFormat.isEmpty()
            && Campo.DisplayFormat != TModuloDatos::PlantillaCampoNumerico(Campo.FieldName()))
            return QString();
        // The templates are read when the cell is drawn, so a change of currency takes effect at
        // the next repaint without hanging the handler again.
        return fw::FormatearConPlantilla(Campo.AsFloat(), esPrecio ? fPlantillaPrecioLineas : fPlantillaImporteLineas);
    };
}

void TfEntradaDocumento::MarcarDocumentacionElectronica(QToolButton* Boton, const QString& Clave)
{
    if (!Boton)
        return;
    // Starts as false so that a check that does not finish leaves the icon for no documents. The
    // conditions run from cheap to costly: the documents are looked up only for an open table with
    // records and a key that is not empty.
    bool documentos = false;
    Proteger([&] {
        documentos = ModuloDatos && Table1->Active() && !TModuloDatos::EsTablaVacia(Table1) && !Clave.isEmpty()
                     && ModuloDatos->TieneDocumentacionElectronica(Table1->TableName(), Clave);
    });
    Boton->setIcon(
        style()->standardIcon(documentos ? QStyle::SP_FileDialogContentsView : QStyle::SP_FileDialogDetailedView));
    // Keeps the result on the button itself, where other code can read it without comparing icons.
    Boton->setProperty("TieneDocumentos", documentos);
}

void TfEntradaDocumento::RefrescarDocumento()
{
    if (TfGENEINIC* servicios = Servicios())
        servicios->RefrescarTablasForm(this, QStringLiteral("Apertura/Cierre"));
    else {
        // Without the services only the two document tables are reread; auxiliary tables keep what
        // they had.
        Table1->Refresh();
        Table2->Refresh();
    }
}

void TfEntradaDocumento::CopiarDocumentoOtrasEmpresas()
{
    ServiciosBusqueda().CopiarRegistrosAOtrasEmpresasCabLin(Table1, {Table2});
}

fw::ui::TDBEdit* TfEntradaDocumento::EditCabecera(const char* Nombre, const char* Campo, int Ancho, bool SoloLectura)
{
    auto* e = EnlazarControlFicha(new fw::ui::TDBEdit(AreaCliente()), Nombre, Campo);
    // A width of zero or less sets no limit, and the layout decides.
    if (Ancho > 0)
        e->setMaximumWidth(Ancho);
    if (SoloLectura) {
        e->setReadOnly(true);
        // Tab passes over a read-only edit, but a click still enters it, so its text can be
        // selected and copied.
        e->setFocusPolicy(Qt::ClickFocus);
    }
    return e;
}

QList<int> TfEntradaDocumento::LineasSeleccionadasRejilla() const
{
    QList<int> filas;
    // selectedRows gives only the rows whose cells are all selected, and in no promised order,
    // hence the sort below.
    if (QItemSelectionModel* seleccion = Rejilla->selectionModel())
        for (const QModelIndex& i : seleccion->selectedRows())
            filas << i.row();
    std::sort(filas.begin(), filas.end());
    QList<int> lineas;
    for (const int f : filas) {
        // The result holds values of the field Linea, not grid rows: rows 4 and 1 are sorted to 1
        // and 4, and if these carry the numbers 20 and 50 the list is 20, 50. A row without a
        // number yet is left out.
        const QVariant linea = Rejilla->ValorEnFila(f, QStringLiteral("Linea"));
        if (linea.isValid() && !linea.isNull())
            lineas << linea.toInt();
    }
    return lineas;
}

void TfEntradaDocumento::ListadoProgramableDocumento()
{
    if (!ModuloDatos)
        return;
    QString respuesta;
    MensajeConfirmacion(QStringLiteral("¿Desea realizar el Listado Programable de las Líneas?"), QStringLiteral("NO"),
                        respuesta);
    // The question chooses between two listings and does not cancel: any answer other than "SI"
    // lists the header table.
    ModuloDatos->ListadoProgramableTabla(respuesta == QLatin1String("SI") ? static_cast<TDataSet*>(Table2)
                                                                          : static_cast<TDataSet*>(Table1));
}

// ------------------------------------------------------------ the grid

void TfEntradaDocumento::SeguirSalidaColumna()
{
    // The connection belongs to the selection model the grid has now. Qt creates another one when
    // a view gets a new model, so this has to be called once the grid has its final one.
    connect(Rejilla->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& Actual, const QModelIndex& Anterior) {
                fSalidaColumna.CeldaCambiada(Actual, Anterior, EditandoLineas(), [this](int Columna) {
                    // Starts as true so that a check that ends without an answer does not hold the
                    // user in the cell.
                    bool permitido = true;
                    const TField* campo = Rejilla->CampoDeColumna(Columna);
                    Proteger([&] { permitido = ValidarColumnaLinea(campo); });
                    return permitido;
                });
            });
}

void TfEntradaDocumento::ComprobarColumnaLinea()
{
    if (!EditandoLineas())
        return;
    // Checks the column the user is still in: storing a line straight from a cell changes no
    // current cell, so SeguirSalidaColumna has not seen it. Abort raises an exception, which stops
    // the step that called this.
    if (!ValidarColumnaLinea(Rejilla->CampoDeColumna(ColumnaSeleccionada(Rejilla))))
        fw::dataset::Abort();
}

void TfEntradaDocumento::EntrarEnLineas(bool HayDocumento)
{
    Proteger([this, HayDocumento] {
        if (EditandoCabecera()) {
            if (!GrabarDatos(Table1)) {
                // The header stays unstored: the user goes back to it, where
                // the focus came from, so that what is typed next goes to the
                // header and never starts a line of a document that is not
                // there.
                QWidget* vuelta = Rejilla->FocoAlEntrar();
                // The control the focus came from may be missing, disabled or hidden; the key
                // control then takes its place. The grid itself is ruled out below, since
                // returning to it would be entering the lines again.
                if (!vuelta || !vuelta->isEnabled() || !vuelta->isVisible())
                    vuelta = CampoClaveControl();
                if (vuelta && vuelta != Rejilla && vuelta->isEnabled())
                    DevolverFoco(vuelta);
                return;
            }
            // A line the user left half typed is still there: the buttons
            // of an edit stay for it.
            EstadoLineasCambiado();
        }
        // An empty document gets its first line at once, ready to type. If lines exist or one is
        // already in edit, entering the grid adds nothing.
        if (HayDocumento && TModuloDatos::EsTablaVacia(Table2) && !EditandoLineas()) {
            try {
                Table2->Append();
            } catch (const fw::dataset::EAbort&) {
                fw::dataset::FalloTolerado("a new line refused on entering the grid");
            }
        }
    });
}

bool TfEntradaDocumento::TeclaEliminarLinea(int& Key, Qt::KeyboardModifiers Shift)
{
    // Only Ctrl+Delete counts, with no other modifier. The result tells whether the key was taken,
    // not whether a line was deleted.
    if (Key != Qt::Key_Delete || Modificadores(Shift) != Qt::ControlModifier)
        return false;
    // The key is consumed even when there is nothing to delete or the user says no, so that nobody
    // else acts on it.
    Key = 0;
    if (!Table2 || EditandoLineas() || TModuloDatos::EsTablaVacia(Table2))
        return true;
    QString respuesta;
    MensajeConfirmacion(kPreguntaEliminarLinea, QStringLiteral("NO"), respuesta);
    if (respuesta != QLatin1String("SI"))
        return true;
    // The two failures are kept apart: an EAbort comes from a step that has already spoken to the
    // user, so a second message would be noise, while any other exception gets the general
    // warning.
    try {
        Table2->Delete();
    } catch (const fw::dataset::EAbort&) {
        fw::dataset::FalloTolerado("a before-delete step refused and said why");
    } catch (const std::exception&) {
        MensajeAviso(textosFicha::kNoEliminadaLinea);
    }
    return true;
}

bool TfEntradaDocumento::TeclaNuevaLinea(int& Key, Qt::KeyboardModifiers Shift, bool HayDocumento)
{
    if (Modificadores(Shift) != Qt::NoModifier || !Table2)
        return false;
    // The grid hands the down arrow over only past the last line.
    const bool alFinal = Key == Qt::Key_Down && Table2->State() == TDataSetState::dsBrowse && Table2->Eof();
    // Insert asks for a line from any position; the down arrow does so only at the end and while
    // browsing, so inside the grid it goes on moving between lines.
    if (Key != Qt::Key_Insert && !alFinal)
        return false;
    Key = 0;
    // From here the key is already taken, so true is returned even when no line can be added: no
    // document, lines closed, or a line still in edit.
    if (!HayDocumento || !Table2->Active() || EditandoLineas())
        return true;
    // A header being typed is stored first, as entering the grid does.
    if (EditandoCabecera() && !GrabarDatos(Table1))
        return true;
    Table2->Append();
    return true;
}

// ------------------------------------------------------------ keys and closing

void TfEntradaDocumento::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    if (Modificadores(Shift) == Qt::NoModifier) {
        // The window's own handlers, as its buttons reach them.
        if (Key == Qt::Key_Escape && (EditandoLineas() || EditandoCabecera())) {
            Key = 0;
            InvocarMetodo(this, QStringLiteral("pbCancelarClick"), this);
            return;
        }
        if (Key == Qt::Key_F6) {
            Key = 0;
            InvocarMetodo(this, QStringLiteral("Eliminar1Click"), this);
            return;
        }
    }
    TfMaestroEstandar::FormKeyDown(Key, Shift);
}

bool TfEntradaDocumento::GrabarLineaPendiente(TZRBTable* Tabla)
{
    // Any table other than the lines keeps the treatment of the base class.
    if (Tabla != Table2)
        return TfMaestroEstandar::GrabarLineaPendiente(Tabla);
    return GrabarDatos(Table2);
}

void TfEntradaDocumento::FormCloseQuery(bool& CanClose)
{
    Proteger([this] {
        if (!Table2)
            return;
        // Brings what is still in the active editor into the record first. Without it a new line
        // with text only in its editor would look unmodified and be cancelled below.
        Table2->UpdateRecord();
        if (Table2->State() == TDataSetState::dsInsert && !Table2->Modified())
            Table2->Cancel();
    });
    // Comes after the empty new line has been dropped, so the base class decides with only real
    // pending changes in view.
    TfMaestroEstandar::FormCloseQuery(CanClose);
    // The grid's layout is kept under the window's object name and only once the closing is
    // accepted; a failure to store it does not hold the window open.
    if (CanClose && GuardarRejillaAlCerrar && ModuloDatos)
        fw::dataset::MejorEsfuerzo("Guardar la rejilla de líneas",
                                   [this] { ModuloDatos->GuardarConfiguracionGrid(objectName(), Rejilla); });
}
