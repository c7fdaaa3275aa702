// The selection of the open lines of offers or requests for quotation.
#include "purchasing/TfSeleccionLineasDocumento.h"

#include "common/services/TfGENEINIC.h"
#include "data/ContextoDatos.h"
#include "data/TModuloDatos.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "platform/dataset/Abort.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/format/Regional.h"
#include "purchasing/EdicionDocumentoCompra.h"
#include "purchasing/TfListadoDocumentoCompras.h"

#include <QApplication>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QVBoxLayout>

using fw::dataset::TDataSetState;

namespace tfSeleccionLineas {

// Column positions of DBGrid2. The order has to match both the header labels set in the
// constructor and the texts list built in MostrarLineas, which fills the cells by position;
// OnCeldaCambiada and ValidarLineaTemporal decide by these values what a typed cell means.
enum ColumnaLinea { kVS, kArticulo, kDescripcion, kCantidad, kEstado, kFechaEntrega };

// Groups thousands and shows at most two decimals, so 3 appears without decimals and 2.5 with one.
// The shortening affects the display alone: a cell's text goes back into LTemporal just when that
// cell is changed.
QString TextoCantidad(double Valor)
{
    return fw::FormatearConPlantilla(Valor, QStringLiteral("#,##0.##"));
}

} // namespace tfSeleccionLineas

// Builds the window for one kind of document. The words, table names and quantity functions come
// from Documento, of which fDoc keeps its own copy, so a derived window only has to fill in that
// structure.
TfSeleccionLineasDocumento::TfSeleccionLineasDocumento(const TDocumentoSeleccion& Documento, QWidget* Parent)
    : TForm(Parent), fDoc(Documento)
{
    setObjectName(fDoc.NombreForm);
    SetCaption(fDoc.Titulo);
    // The service is looked up at each key press and not captured here, so the window also works
    // while there is no TfGENEINIC instance; the key is then left as it came.
    OnKeyDown = [](fw::ui::TForm& Form, int& Key, Qt::KeyboardModifiers Shift) {
        if (TfGENEINIC* servicios = TfGENEINIC::Instancia())
            servicios->FormKeyDownStandard(&Form, Key, Shift);
    };
    auto* raiz = new QVBoxLayout(this);
    auto* fila1 = new QHBoxLayout;
    // The object name repeats the member's name, and SoloLectura sets apart the two fields that
    // just show what a lookup found from the two the user types in.
    auto edit = [this](const char* Nombre, bool SoloLectura) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(Nombre));
        e->setReadOnly(SoloLectura);
        return e;
    };
    EditCodigoProveedor = edit("EditCodigoProveedor", false);
    EditNombreProveedor = edit("EditNombreProveedor", true);
    EditNuestraReferencia = edit("EditNuestraReferencia", false);
    EditDescripcionNuestraReferencia = edit("EditDescripcionNuestraReferencia", true);
    fila1->addWidget(new QLabel(QStringLiteral("Proveedor"), this));
    fila1->addWidget(EditCodigoProveedor);
    fila1->addWidget(EditNombreProveedor, 1);
    raiz->addLayout(fila1);
    auto* fila2 = new QHBoxLayout;
    fila2->addWidget(new QLabel(QStringLiteral("Nuestra Referencia"), this));
    fila2->addWidget(EditNuestraReferencia);
    fila2->addWidget(EditDescripcionNuestraReferencia, 1);
    raiz->addLayout(fila2);

    DBGrid1 = new QTableWidget(0, 5, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("VS"), fDoc.TituloNumero, QStringLiteral("Fecha"),
                                        QStringLiteral("Nuestra Referencia"), QStringLiteral("Estado")});
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The documents grid takes no typing: a double click there can only mean marking. DBGrid2
    // keeps its edit triggers because quantities and states are typed into it.
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setToolTip(QStringLiteral("Haga doble clic para activar/desactivar los registros de pedido"));
    raiz->addWidget(DBGrid1, 1);
    DBGrid2 = new QTableWidget(0, 6, this);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setHorizontalHeaderLabels({QStringLiteral("VS"), QStringLiteral("CodigoArticulo"),
                                        QStringLiteral("Descripcion"), QStringLiteral("Cantidad"),
                                        QStringLiteral("Estado"), QStringLiteral("F.Entrega")});
    DBGrid2->setToolTip(QStringLiteral("Haga doble clic para activar/desactivar las lineas del pedido"));
    raiz->addWidget(DBGrid2, 1);

    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    pbConforme = new QPushButton(QStringLiteral("&Conforme"), this);
    pbConforme->setObjectName(QStringLiteral("pbConforme"));
    pbConforme->setToolTip(QStringLiteral("Incorpora los pedidos señalados al albarán"));
    pbCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    pbCancelar->setObjectName(QStringLiteral("pbCancelar"));
    pbCancelar->setToolTip(QStringLiteral("Cancela el proceso"));
    botones->addWidget(pbConforme);
    botones->addWidget(pbCancelar);
    raiz->addLayout(botones);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    raiz->addWidget(StatusBar1);
    // The buttons are tied to their handlers by name. The texts must stay equal to the names of
    // the Q_INVOKABLE methods, or a renamed handler is no longer the one asked for.
    ConectarBoton(pbConforme, QStringLiteral("pbConformeClick"));
    ConectarBoton(pbCancelar, QStringLiteral("pbCancelarClick"));
    connect(EditCodigoProveedor, &QLineEdit::editingFinished, this, [this] { EditCodigoProveedorExit(); });
    // Leaving the reference field is what loads the documents, with whatever supplier stands in
    // the other field at that moment. Leaving the supplier field just looks up its name.
    connect(EditNuestraReferencia, &QLineEdit::editingFinished, this, [this] { EditNuestraReferenciaExit(); });
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this] { DBGrid1DblClick(); });
    // A change of current document redraws its lines. Code that fills DBGrid1 blocks this signal
    // and calls MostrarLineas itself once the rows are complete.
    connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this] { MostrarLineas(); });
    connect(DBGrid2, &QTableWidget::cellDoubleClicked, this, [this] { DBGrid2DblClick(); });
    connect(DBGrid2, &QTableWidget::currentCellChanged, this,
            [this](int, int Columna, int FilaAnterior, int ColumnaAnterior) {
                // Validation belongs to leaving a column. Nothing is checked while MostrarLineas
                // fills the grid, when no cell was current before (the previous indexes are -1),
                // or when the cursor moves up or down inside the same column.
                if (fRellenando || FilaAnterior < 0 || ColumnaAnterior < 0 || Columna == ColumnaAnterior)
                    return;
                if (!DBGrid2ColExit(ColumnaAnterior)) {
                    // The refused value keeps the cursor in its column.
                    const QSignalBlocker bloqueo(DBGrid2);
                    // With signals on, this step back would enter the same handler again and
                    // validate the column the cursor had just reached.
                    DBGrid2->setCurrentCell(FilaAnterior, ColumnaAnterior);
                }
            });
    // cellChanged is also emitted when code sets a cell, not just when the user types, which is
    // why OnCeldaCambiada begins by looking at fRellenando.
    connect(DBGrid2, &QTableWidget::cellChanged, this,
            [this](int Fila, int Columna) { OnCeldaCambiada(Fila, Columna); });
    resize(760, 385);
    // A failure here shows its message but does not stop the construction. The window then exists
    // with an inactive LTemporal, and Importacion answers false at once.
    CrearTemporalLineas();
}

TfSeleccionLineasDocumento::~TfSeleccionLineasDocumento()
{
    // Closing or deleting the table may throw, and an exception leaving a destructor would end the
    // program, so it is caught here. The LTemporal object itself is a child of the window and is
    // destroyed with it.
    if (LTemporal) {
        try {
            LTemporal->Close();
            // The table is deleted only when it has a name and carries the TablaTemporal property,
            // so a table without that mark is just closed.
            if (!LTemporal->TableName().isEmpty() && LTemporal->property("TablaTemporal").toBool())
                LTemporal->DeleteTable();
        } catch (const std::exception&) {
            fw::dataset::FalloTolerado("the selection's temporary table went with its connection");
        }
    }
}

void TfSeleccionLineasDocumento::CrearTemporalLineas()
{
    LTemporal = new TZRBTable(this);
    LTemporal->setObjectName(QStringLiteral("LTemporal"));
    // constData points into this array, so it is held in a variable of its own that lives as long
    // as the column list built from it.
    const QByteArray numero = fDoc.CampoNumero.toLatin1();
    // The first column takes its name from fDoc, so that one definition serves the different
    // documents. VSeleccionado is two characters wide because it holds "SI" or "NO".
    const QList<TColumnaTemporal> c = {
        {1, numero.constData(), "ftInteger", 0, true}, {2, "Linea", "ftSmallint", 0, true},
        {3, "VSeleccionado", "ftString", 2, false},    {4, "CodigoArticulo", "ftString", 30, false},
        {5, "Descripcion", "ftString", 40, false},     {6, "Cantidad", "ftFloat", 0, false},
        {7, "FechaEntrega", "ftDateTime", 0, false},   {8, "Estado", "ftString", 10, false},
        {9, "CantidadRecibida", "ftFloat", 0, false},
    };
    // On failure neither the index nor the handlers are set, but LTemporal is no longer null.
    // Later code therefore has to ask for Active() and not just for the pointer.
    if (!ContextoDatos()
        || !ContextoDatos()->CreacionTablaOK(
            LTemporal, TfListadoDocumentoCompras::Definicion(QStringLiteral("Tabla Temporal"), c))) {
        MensajeError(QStringLiteral("No es posible crear la tabla temporal de ") + fDoc.NombreTemporal + u'.');
        return;
    }
    // Number and line identify a record. This order lets MostrarLineas show the lines of a
    // document in sequence by walking the table, and PosicionarTemporal locates by the same two
    // fields.
    LTemporal->SetIndexFieldNames(fDoc.CampoNumero + QStringLiteral(";Linea"));
    // The user adds no lines: only the loading does.
    LTemporal->BeforeInsert = [this](fw::dataset::TDataSet&) {
        if (!fCargando)
            fw::dataset::Abort();
    };
    // Accepts the marked lines, but only takes effect while filtering is switched on. Importacion
    // and CargarDocumentos switch it off first, since the user must also see and mark the lines
    // that are still at "NO".
    LTemporal->SetOnFilterRecord([](fw::dataset::TDataSet& D, bool& Aceptar) {
        Aceptar = D.FieldByName(QStringLiteral("VSeleccionado"))->AsString() == QLatin1String("SI");
    });
}

// Puts the proposed supplier and its name into the fields. Setting the text from code does not
// emit editingFinished, so the name has to be looked up here, and no documents are loaded until
// the reference field is left.
void TfSeleccionLineasDocumento::FormShow(QObject*)
{
    if (fDoc.ProveedorInicial() == 0)
        return;
    EditCodigoProveedor->setText(QString::number(fDoc.ProveedorInicial()));
    EditNombreProveedor->setText(TfListadoDocumentoCompras::Fila({QStringLiteral("Nombre")},
                                                                 QStringLiteral("FROM PROVEEDR WHERE Codigo = ?"),
                                                                 {fDoc.ProveedorInicial()})
                                     .Texto(QStringLiteral("Nombre")));
}

// Runs one selection from start to end: clears what an earlier run left, proposes the supplier,
// waits until fFinalizado is set and hands LTemporal to RecogerEleccion with the user's answer.
// The window can be run again, as all the state of a run is reset here.
bool TfSeleccionLineasDocumento::Importacion()
{
    if (!LTemporal || !LTemporal->Active())
        return false;
    // The filter of an earlier accepted run is dropped before the table is emptied, so the new run
    // begins with unmarked lines visible.
    LTemporal->SetFiltered(false);
    LTemporal->EmptyTable();
    LTemporal->Refresh();
    fDocumentos.clear();
    DBGrid1->setRowCount(0);
    DBGrid2->setRowCount(0);
    // Both flags are cleared before the wait starts. fAceptado stays false unless Terminar sets
    // it, so closing the window by its frame, which only sets fFinalizado, counts as cancelling.
    fFinalizado = false;
    fAceptado = false;
    FormShow();
    fEnBucle = true;
    compras::EsperarEleccion(this, EditCodigoProveedor, fFinalizado);
    fEnBucle = false;
    compras::RecogerEleccion(LTemporal, fAceptado);
    ListaSeleccionada.clear();
    return fAceptado;
}

// The single place where the buttons end the wait. While LineaEnEdicion answers true the flags
// stay as they are and the dialog goes on, so a half-typed line cannot be accepted by accident.
void TfSeleccionLineasDocumento::Terminar(bool Aceptado)
{
    if (compras::LineaEnEdicion(LTemporal, DBGrid2, QStringLiteral("¡Debe finalizar la edición de la linea!")))
        return;
    fAceptado = Aceptado;
    fFinalizado = true;
}

void TfSeleccionLineasDocumento::pbConformeClick(QObject*)
{
    Terminar(true);
}

// The edit has to be cancelled before Terminar is called, because Terminar refuses to end while a
// line is in edit and the button would have no effect.
void TfSeleccionLineasDocumento::pbCancelarClick(QObject*)
{
    // Cancelling drops an edit in course: nothing of it is kept.
    if (LTemporal && LTemporal->State() != TDataSetState::dsBrowse)
        LTemporal->Cancel();
    Terminar(false);
}

void TfSeleccionLineasDocumento::FormCloseQuery(bool& CanClose)
{
    // Closing by the frame obeys the same rule as the buttons: a line in edit keeps the window
    // open. When closing is allowed, fFinalizado must be set or Importacion would go on waiting
    // for a window that is gone.
    CanClose = !compras::LineaEnEdicion(LTemporal, DBGrid2, QStringLiteral("¡Debe finalizar la edición de la linea!"));
    if (CanClose)
        fFinalizado = true;
}

void TfSeleccionLineasDocumento::EditCodigoProveedorExit(QObject*)
{
    // When the focus went to "&Cancelar" the code typed no longer matters, and a warning that
    // sends the cursor back here would get in the way of cancelling.
    if (pbCancelar->hasFocus())
        return;
    const QString codigo = EditCodigoProveedor->text().trimmed();
    if (codigo.isEmpty()) {
        EditNombreProveedor->clear();
        return;
    }
    // toInt gives 0 for a text that is no number, so the query still runs, with supplier 0. The
    // numero flag refuses such a text whatever the query finds: "12a" gives the warning just as an
    // unknown 12 does.
    bool numero = false;
    const int proveedor = codigo.toInt(&numero);
    const TFilaCompras p = TfListadoDocumentoCompras::Fila(
        {QStringLiteral("Nombre")}, QStringLiteral("FROM PROVEEDR WHERE Codigo = ?"), {proveedor});
    if (!numero || !p.Contiene(QStringLiteral("Nombre"))) {
        EditNombreProveedor->clear();
        MensajeAviso(QStringLiteral("¡No existe el proveedor!"));
        EditCodigoProveedor->setFocus();
        return;
    }
    EditNombreProveedor->setText(p.Texto(QStringLiteral("Nombre")));
}

void TfSeleccionLineasDocumento::EditNuestraReferenciaExit(QObject*)
{
    if (pbCancelar->hasFocus())
        return;
    const QString referencia = EditNuestraReferencia->text().trimmed();
    // Several requests may share a reference; the description comes from the one with the lowest
    // NumeroSolicitud. An unknown reference gives an empty text and no warning, and the loading
    // goes on all the same.
    EditDescripcionNuestraReferencia->setText(
        referencia.isEmpty()
            ? QString()
            : TfListadoDocumentoCompras::Fila(
                  {QStringLiteral("DescripcionReferencia")},
                  QStringLiteral("FROM SOLICTD WHERE NuestraReferencia = ? ORDER BY NumeroSolicitud LIMIT 1"),
                  {referencia})
                  .Texto(QStringLiteral("DescripcionReferencia")));
    CargarDocumentos();
}

// Reloads everything from the database: documents, lines and both grids. Marks and quantities
// entered before are discarded, also when the fields have not changed.
void TfSeleccionLineasDocumento::CargarDocumentos()
{
    if (!LTemporal || !LTemporal->Active())
        return;
    if (ModuloDatos)
        ModuloDatos->MensajeProgreso(QStringLiteral("ON"), fDoc.TituloProgreso, QStringLiteral("Leyendo..."),
                                     QString());
    const QString referencia = EditNuestraReferencia->text().trimmed();
    const QString proveedor = EditCodigoProveedor->text().trimmed();
    // The condition and valores grow together, since each value is bound by its position.
    // Reference "A1" and supplier 40 give three marks, filled with the open state, "A1" and 40.
    // With both fields empty just the state remains, and all the open documents are listed.
    QString condicion = QStringLiteral("EstadoGlobal = ?");
    QVariantList valores{fDoc.EstadoAbierto};
    // Both given: a document must match both.
    if (!referencia.isEmpty()) {
        condicion += QStringLiteral(" AND NuestraReferencia = ?");
        valores << referencia;
    }
    if (!proveedor.isEmpty()) {
        condicion += QStringLiteral(" AND CodigoProveedor = ?");
        valores << proveedor.toInt();
    }
    // Table and column names cannot be bound as values, so they are joined in from fDoc, while
    // what the user typed travels in valores.
    const QList<TFilaCompras> documentos =
        TfListadoDocumentoCompras::Filas({fDoc.CampoNumero, QStringLiteral("Fecha"),
                                          QStringLiteral("NuestraReferencia"), QStringLiteral("EstadoGlobal")},
                                         QStringLiteral("FROM ") + fDoc.Tabla + QStringLiteral(" WHERE ") + condicion
                                             + QStringLiteral(" ORDER BY ") + fDoc.CampoNumero,
                                         valores);
    // An edit still in course is given up before the table is emptied, as its line is about to
    // disappear.
    if (LTemporal->State() != TDataSetState::dsBrowse)
        LTemporal->Cancel();
    LTemporal->SetFiltered(false);
    LTemporal->EmptyTable();
    LTemporal->Refresh();
    // Opens the way for Append: the BeforeInsert handler aborts any insertion while this flag is
    // false. It has to go back to false after the loop, or the user could add lines.
    fCargando = true;
    fDocumentos.clear();
    for (const TFilaCompras& o : documentos) {
        const int documento = o.Entero(fDoc.CampoNumero);
        // The numbers are stored in the same order in which DBGrid1 gets its rows further down, so
        // row i of the grid is fDocumentos[i]. DocumentoActual and IrADocumento depend on that. A
        // document without open lines is listed too.
        fDocumentos << documento;
        const QList<TFilaCompras> lineas = TfListadoDocumentoCompras::Filas(
            {QStringLiteral("Linea"), QStringLiteral("CodigoArticulo"), QStringLiteral("Descripcion"),
             QStringLiteral("FechaEntrega"), QStringLiteral("Estado")},
            QStringLiteral("FROM ") + fDoc.TablaLineas + QStringLiteral(" WHERE ") + fDoc.CampoNumero
                + QStringLiteral(" = ? AND Estado = ? ORDER BY Linea"),
            {documento, fDoc.EstadoAbierto});
        for (const TFilaCompras& l : lineas) {
            const int linea = l.Entero(QStringLiteral("Linea"));
            if (ModuloDatos)
                ModuloDatos->MensajeProgreso(QString(), fDoc.TituloProgreso,
                                             fDoc.TextoProgreso + QString::number(documento) + QStringLiteral(" Linea ")
                                                 + QString::number(linea),
                                             QString());
            // Each line has its own try, so a line that fails costs just that line. Cancelling
            // afterwards brings the table back to browse before the next Append.
            try {
                LTemporal->Append();
                auto poner = [this](const char* Campo, const QVariant& Valor) {
                    TfListadoDocumentoCompras::Asignar(*LTemporal, QLatin1String(Campo), Valor);
                };
                TfListadoDocumentoCompras::Asignar(*LTemporal, fDoc.CampoNumero, documento);
                poner("Linea", linea);
                poner("VSeleccionado", QStringLiteral("NO"));
                poner("CodigoArticulo", l.Valor(QStringLiteral("CodigoArticulo")));
                poner("Descripcion", l.Valor(QStringLiteral("Descripcion")));
                // The quantity proposed is what is still open, not the one written in the document
                // line. With 10 ordered and 4 taken, a Pendiente that answers 6 puts 6 here, and
                // marking the line unchanged makes it covered.
                poner("Cantidad", fDoc.Pendiente(documento, linea));
                poner("FechaEntrega", l.Valor(QStringLiteral("FechaEntrega")));
                poner("Estado", l.Valor(QStringLiteral("Estado")));
                poner("CantidadRecibida", fDoc.Recibida(documento, linea));
                LTemporal->Post();
            } catch (const std::exception&) {
                fw::dataset::FalloTolerado("a line that cannot be loaded is left out");
                if (LTemporal->State() != TDataSetState::dsBrowse)
                    LTemporal->Cancel();
            }
        }
    }
    fCargando = false;
    // The lines have just been loaded with "NO", so the list of documents marked whole must start
    // empty as well.
    ListaSeleccionada.clear();
    {
        // Without the blocker, setting the current cell would already call MostrarLineas; it is
        // called once at the end instead, when the rows, fDocumentos and LTemporal agree.
        const QSignalBlocker bloqueo(DBGrid1);
        DBGrid1->setRowCount(documentos.size());
        for (int i = 0; i < documentos.size(); ++i) {
            const TFilaCompras& o = documentos.at(i);
            const QStringList textos = {QString(), o.Texto(fDoc.CampoNumero), o.Texto(QStringLiteral("Fecha")),
                                        o.Texto(QStringLiteral("NuestraReferencia")),
                                        o.Texto(QStringLiteral("EstadoGlobal"))};
            for (int c = 0; c < textos.size(); ++c)
                DBGrid1->setItem(i, c, new QTableWidgetItem(textos.at(c)));
        }
        // Row -1 leaves no current cell when nothing was found, so DocumentoActual answers 0 and
        // the lines grid stays empty.
        DBGrid1->setCurrentCell(documentos.isEmpty() ? -1 : 0, 1);
    }
    if (ModuloDatos)
        ModuloDatos->MensajeProgreso(QStringLiteral("OFF"), QString(), QString(), QString());
    MostrarLineas();
}

// Translates the current row into a document number. 0 stands for "none" in the methods that call
// it, which takes for granted that no document is numbered 0.
int TfSeleccionLineasDocumento::DocumentoActual() const
{
    const int fila = DBGrid1->currentRow();
    return fila >= 0 && fila < fDocumentos.size() ? fDocumentos.at(fila) : 0;
}

bool TfSeleccionLineasDocumento::IrADocumento(int Numero)
{
    const int fila = fDocumentos.indexOf(Numero);
    if (fila < 0)
        return false;
    // Moving the current cell emits currentCellChanged, and that redraws the lines of the
    // document; no call to MostrarLineas is needed here.
    DBGrid1->setCurrentCell(fila, 1);
    return true;
}

// Searches only the rows now shown, those of the current document, by the line number in the
// vertical header, as row and line number can differ. Go to the document first with IrADocumento.
bool TfSeleccionLineasDocumento::IrALinea(int Linea)
{
    for (int f = 0; f < DBGrid2->rowCount(); ++f)
        if (DBGrid2->verticalHeaderItem(f) && DBGrid2->verticalHeaderItem(f)->text().toInt() == Linea) {
            DBGrid2->setCurrentCell(f, DBGrid2->currentColumn() < 0 ? tfSeleccionLineas::kArticulo
                                                                    : DBGrid2->currentColumn());
            return PosicionarTemporal(DocumentoActual(), Linea);
        }
    return false;
}

// Brings LTemporal to a line. While a record is in edit the cursor is not moved, as that would
// leave the record; the answer is then whether that record is the one asked for.
bool TfSeleccionLineasDocumento::PosicionarTemporal(int Numero, int Linea)
{
    if (LTemporal->State() != TDataSetState::dsBrowse)
        return LTemporal->FieldByName(fDoc.CampoNumero)->AsInteger() == Numero
               && LTemporal->FieldByName(QStringLiteral("Linea"))->AsInteger() == Linea;
    return LTemporal->Locate(fDoc.CampoNumero + QStringLiteral(";Linea"), QVariantList{Numero, Linea});
}

// The lines of the document shown in DBGrid1, with their marks.
void TfSeleccionLineasDocumento::MostrarLineas()
{
    const int documento = DocumentoActual();
    const QSignalBlocker bloqueo(DBGrid2);
    // The handlers of DBGrid2 test this flag, so cells set from here are not taken for the user's
    // typing. It must be reset before leaving.
    fRellenando = true;
    // Column and row are read before the rows are removed, because setRowCount(0) also loses the
    // current cell.
    const int columna = DBGrid2->currentColumn();
    const int filaActual = DBGrid2->currentRow();
    DBGrid2->setRowCount(0);
    // Walking the table would leave a record in edit, so in that state the grid is just left
    // empty.
    if (documento != 0 && LTemporal->State() == TDataSetState::dsBrowse) {
        LTemporal->First();
        while (!LTemporal->Eof()) {
            if (LTemporal->FieldByName(fDoc.CampoNumero)->AsInteger() == documento) {
                const int f = DBGrid2->rowCount();
                DBGrid2->insertRow(f);
                // The vertical header carries the line number, and it is the link from a grid row
                // back to its record: the double click, the typed cells and IrALinea all read it.
                DBGrid2->setVerticalHeaderItem(
                    f, new QTableWidgetItem(LTemporal->FieldByName(QStringLiteral("Linea"))->AsString()));
                const bool marcada = LTemporal->FieldByName(QStringLiteral("VSeleccionado"))->AsString() == "SI";
                const QStringList textos = {
                    marcada ? QStringLiteral("✔") : QString(),
                    LTemporal->FieldByName(QStringLiteral("CodigoArticulo"))->AsString(),
                    LTemporal->FieldByName(QStringLiteral("Descripcion"))->AsString(),
                    tfSeleccionLineas::TextoCantidad(
                        double(LTemporal->FieldByName(QStringLiteral("Cantidad"))->AsFloat())),
                    LTemporal->FieldByName(QStringLiteral("Estado"))->AsString(),
                    fw::FechaRegional(LTemporal->FieldByName(QStringLiteral("FechaEntrega"))->AsDateTime().date())};
                for (int c = 0; c < textos.size(); ++c) {
                    auto* item = new QTableWidgetItem(textos.at(c));
                    // Quantity and state stay editable; these are the same two columns that
                    // OnCeldaCambiada accepts, so the two conditions have to change together.
                    if (c != tfSeleccionLineas::kCantidad && c != tfSeleccionLineas::kEstado)
                        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
                    DBGrid2->setItem(f, c, item);
                }
            }
            LTemporal->Next();
        }
    }
    // The marks of the documents.
    for (int f = 0; f < DBGrid1->rowCount(); ++f)
        if (QTableWidgetItem* i = DBGrid1->item(f, 0))
            i->setText(ListaSeleccionada.contains(QString::number(fDocumentos.value(f))) ? QStringLiteral("✔")
                                                                                         : QString());
    // Returns to the row shown before, held within the new range: with row 5 remembered and 3 rows
    // left it goes to row 2, and with none remembered (-1) to row 0.
    if (DBGrid2->rowCount() > 0)
        DBGrid2->setCurrentCell(qBound(0, filaActual, DBGrid2->rowCount() - 1),
                                columna < 0 ? tfSeleccionLineas::kArticulo : columna);
    fRellenando = false;
}

// Sets the state of the current record from its quantity; the record must already be in edit. With
// 10 still open, a quantity of 10 or more gives the covered state and 4 gives the open one. The
// 0.00001 absorbs the rounding of floating-point numbers.
void TfSeleccionLineasDocumento::AsignarEstadoMarcada()
{
    fw::dataset::TField* estado = LTemporal->FieldByName(QStringLiteral("Estado"));
    estado->SetAsString(fDoc.EstadoAbierto);
    const double pendiente = fDoc.Pendiente(LTemporal->FieldByName(fDoc.CampoNumero)->AsInteger(),
                                            LTemporal->FieldByName(QStringLiteral("Linea"))->AsInteger());
    if (pendiente <= double(LTemporal->FieldByName(QStringLiteral("Cantidad"))->AsFloat()) + 0.00001)
        estado->SetAsString(fDoc.EstadoCubierto);
}

// Marks or unmarks the record LTemporal stands on, so the caller positions it first. Mark and
// state are posted together; on failure the edit is cancelled, which leaves the table in browse
// for the next line.
void TfSeleccionLineasDocumento::MarcarLinea(bool Marcar)
{
    try {
        LTemporal->Edit();
        LTemporal->FieldByName(QStringLiteral("VSeleccionado"))->SetAsString(Marcar ? "SI" : "NO");
        if (Marcar)
            AsignarEstadoMarcada();
        else
            LTemporal->FieldByName(QStringLiteral("Estado"))->SetAsString(fDoc.EstadoAbierto);
        LTemporal->Post();
    } catch (const std::exception&) {
        fw::dataset::FalloTolerado("a line that cannot be marked keeps its mark");
        if (LTemporal->State() != TDataSetState::dsBrowse)
            LTemporal->Cancel();
    }
}

void TfSeleccionLineasDocumento::DBGrid1DblClick(QObject*)
{
    const int documento = DocumentoActual();
    if (documento == 0 || LTemporal->State() != TDataSetState::dsBrowse)
        return;
    const QString clave = QString::number(documento);
    // Toggles by ListaSeleccionada and not by the lines: a document whose lines were marked one by
    // one is not in the list, so the first double click marks it whole.
    const bool marcar = !ListaSeleccionada.contains(clave);
    if (marcar)
        ListaSeleccionada << clave;
    else
        ListaSeleccionada.removeAll(clave);
    QList<int> lineas;
    LTemporal->First();
    while (!LTemporal->Eof()) {
        if (LTemporal->FieldByName(fDoc.CampoNumero)->AsInteger() == documento
            && (LTemporal->FieldByName(QStringLiteral("VSeleccionado"))->AsString() == QLatin1String("SI")) != marcar)
            lineas << LTemporal->FieldByName(QStringLiteral("Linea"))->AsInteger();
        LTemporal->Next();
    }
    // Marking edits and posts records, so it waits until the walk through the table is over and
    // each line is located again by its key.
    for (int l : lineas)
        if (PosicionarTemporal(documento, l))
            MarcarLinea(marcar);
    MostrarLineas();
}

// Toggles one line by its own mark. ListaSeleccionada is not touched, so the mark shown beside the
// document does not follow single lines.
void TfSeleccionLineasDocumento::DBGrid2DblClick(QObject*)
{
    const int fila = DBGrid2->currentRow();
    if (fila < 0 || !DBGrid2->verticalHeaderItem(fila) || LTemporal->State() != TDataSetState::dsBrowse)
        return;
    if (!PosicionarTemporal(DocumentoActual(), DBGrid2->verticalHeaderItem(fila)->text().toInt()))
        return;
    MarcarLinea(LTemporal->FieldByName(QStringLiteral("VSeleccionado"))->AsString() != QLatin1String("SI"));
    MostrarLineas();
}

// Carries a typed quantity or state into the record and leaves it in edit. Nothing is posted here:
// that happens in ValidarLineaTemporal when the column is left.
void TfSeleccionLineasDocumento::OnCeldaCambiada(int Fila, int Columna)
{
    if (fRellenando || (Columna != tfSeleccionLineas::kCantidad && Columna != tfSeleccionLineas::kEstado))
        return;
    QTableWidgetItem* cabecera = DBGrid2->verticalHeaderItem(Fila);
    // With another line still in edit PosicionarTemporal answers false, so the text typed here
    // does not end up in the wrong record.
    if (!cabecera || !PosicionarTemporal(DocumentoActual(), cabecera->text().toInt()))
        return;
    try {
        if (LTemporal->State() == TDataSetState::dsBrowse)
            LTemporal->Edit();
        const QString texto = DBGrid2->item(Fila, Columna)->text().trimmed();
        if (Columna == tfSeleccionLineas::kCantidad) {
            long double valor = 0;
            // A text that cannot be read as a number leaves the quantity in the record as it was.
            if (fw::LeerNumeroRegional(texto, valor))
                LTemporal->FieldByName(QStringLiteral("Cantidad"))->SetAsFloat(valor);
        } else {
            LTemporal->FieldByName(QStringLiteral("Estado"))->SetAsString(texto);
        }
    } catch (const std::exception&) {
        fw::dataset::FalloTolerado("a value the line does not take stays out of it");
    }
}

bool TfSeleccionLineasDocumento::DBGrid2ColExit(int Columna)
{
    return ValidarLineaTemporal(Columna);
}

// Checks and posts the line in edit; true lets the cursor leave the column. With nothing in edit,
// or with the focus already on "&Cancelar", there is nothing to check. False leaves the record in
// edit, and the handler in the constructor puts the cursor back.
bool TfSeleccionLineasDocumento::ValidarLineaTemporal(int Columna)
{
    if (!LTemporal || (LTemporal->State() != TDataSetState::dsEdit && LTemporal->State() != TDataSetState::dsInsert)
        || pbCancelar->hasFocus())
        return true;
    // Leaving a column other than the state works the state out again from the quantity. A state
    // typed by hand is not overwritten, only checked against the two values allowed.
    if (Columna != tfSeleccionLineas::kEstado)
        AsignarEstadoMarcada();
    if (Columna == tfSeleccionLineas::kEstado) {
        const QString valor = LTemporal->FieldByName(QStringLiteral("Estado"))->AsString();
        if (valor != fDoc.EstadoAbierto && valor != fDoc.EstadoCubierto) {
            MensajeAviso(QStringLiteral("¡ El valor \"") + valor
                         + QStringLiteral("\" de la columna \"Estado\" no es correcto !"));
            return false;
        }
    }
    try {
        LTemporal->Post();
    } catch (const std::exception&) {
        fw::dataset::FalloTolerado("the line stays in edit for the user to mend");
        return false;
    }
    // Comes after Post because MostrarLineas reads the table only in browse; it brings the newly
    // worked-out state into the grid.
    MostrarLineas();
    return true;
}
