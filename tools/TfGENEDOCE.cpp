/*
 * Shows and maintains the documents that belong to one record, the one named by NombreTabla and
 * ClaveTabla. Links (files, folders, web addresses) and plain notes are rows of VARUZUZO in the
 * first list; attached files are rows of BLOBTAB in the second. MostrarListaDocumentos rebuilds
 * both lists, and the record buttons change ClaveTabla and call it. Adding and deleting go to the
 * database first and touch the list only on success. fSoloLectura blocks the changes, and
 * SelectItemON is turned off while code adds or removes linked rows.
 */
#include "tools/TfGENEDOCE.h"

#include "common/services/Aspecto.h"
#include "common/services/Excepciones.h"
#include "common/services/TfGENEINIC.h"
#include "data/ConfiguracionPrograma.h"
#include "data/FalloSentencia.h"
#include "data/ObjetosAlmacenados.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "helpers/Mensajes.h"
#include "helpers/Textos.h"
#include "platform/format/Regional.h"
#include "platform/widgets/MessageService.h"

#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

// Shared by all instances. When it is set, ElegirArchivo calls it in place of the real file
// dialogs.
TfGENEDOCE::TDialogoArchivo TfGENEDOCE::DialogoArchivo;

namespace tfGeneDoce {

// Both the window's caption and the program name under which MostrarListaDocumentos asks for the
// user's access right; changing the text changes the right that is looked up.
const QString kTituloPrograma = QStringLiteral("Documentación Electrónica");
// Longer titles of linked documents are cut by InsertarDocumento.
constexpr int kLargoTitulo = 30;
// Longer locations are refused, not cut: a shortened path or address would lead somewhere else.
constexpr int kLargoUbicacion = 255;
// Longer names of attached documents are cut, both in the database and in the list.
constexpr int kLargoNombre = 255;

// The parent owns the button and also supplies the style its icon comes from.
QToolButton* Boton(QWidget* Padre, const char* Nombre, const QString& Pista, QStyle::StandardPixmap Icono)
{
    auto* b = new QToolButton(Padre);
    b->setObjectName(QLatin1String(Nombre));
    b->setToolTip(Pista);
    b->setIcon(Padre->style()->standardIcon(Icono));
    b->setAutoRaise(true);
    return b;
}

QTreeWidget* Lista(QWidget* Padre, const char* Nombre, const QStringList& Columnas, const QList<int>& Anchos)
{
    auto* l = new QTreeWidget(Padre);
    l->setObjectName(QLatin1String(Nombre));
    l->setRootIsDecorated(false);
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    l->setSelectionBehavior(QAbstractItemView::SelectRows);
    l->setEditTriggers(QAbstractItemView::NoEditTriggers);
    l->setHeaderLabels(Columnas);
    // Widths go by position, so Anchos follows the order of Columnas and must not be longer than
    // it.
    for (int i = 0; i < Anchos.size(); ++i)
        l->setColumnWidth(i, Anchos.at(i));
    // Without this policy the list does not emit customContextMenuRequested, the signal on which
    // CrearMenus opens its menu.
    l->setContextMenuPolicy(Qt::CustomContextMenu);
    return l;
}

// A stored moment as the rows read it (a date-time, or its ISO text).
QDateTime LeerMomento(const QVariant& Valor)
{
    // A null value gives an invalid moment, which TextoFecha and TextoHora turn into an empty
    // cell.
    if (Valor.isNull())
        return QDateTime();
    if (Valor.typeId() == QMetaType::QDateTime)
        return Valor.toDateTime();
    const QString t = Valor.toString();
    // The first 19 characters leave out fractions of a second: "2024-03-05 10:20:30.123" is read
    // as 10:20:30. Text with a T between date and time fails here and is read as ISO below.
    QDateTime m = QDateTime::fromString(t.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!m.isValid())
        m = QDateTime::fromString(t, Qt::ISODate);
    return m;
}

QString TextoFecha(const QDateTime& M)
{
    // Years up to 1899 count as no date: a moment of 1899-12-30 10:20:30 gives an empty date,
    // while TextoHora still shows its time.
    return !M.isValid() || M.date().year() <= 1899 ? QString() : fw::FechaRegional(M.date());
}

QString TextoHora(const QDateTime& M)
{
    return M.isValid() ? M.time().toString(QStringLiteral("HH:mm:ss")) : QString();
}

QString PrimeraParte(const QString& Clave)
{
    return Clave.section(QLatin1Char('|'), 0, 0);
}

} // namespace tfGeneDoce

using namespace tfGeneDoce;

// The order matters: CrearMenus connects to the two lists that CrearComponentes creates, and the
// hiding, the titles and the button states need the widgets to exist. The lists stay empty here;
// MostrarListaDocumentos fills them once the record is known.
TfGENEDOCE::TfGENEDOCE(QWidget* Parent) : TForm(Parent)
{
    setObjectName(QStringLiteral("fGENEDOCE"));
    SetCaption(kTituloPrograma);
    resize(953, 570);
    CrearComponentes();
    CrearBarraPDF();
    CrearMenus();
    ToolbarPDF->hide();
    ScrollBoxImagen->hide();
    pbMaximizar_Stretch->hide();
    // The recorder is offered only where the program has one.
    pbRecord_Audio->setVisible(PuertaPantallas().HayGrabadorAudio());
    PageControl1->setCurrentIndex(0);
    ActualizarTitulos();
    // Called directly because page 0 is already the current one, so setting it emits no change
    // signal.
    ActivarBotonesPagina();
    SetFormDimensionStd(this, QString());
    // The common services may not be there; the form then works without this step.
    if (auto* servicios = TfGENEINIC::Instancia())
        servicios->AbrirTablasForm(this);
}

TfGENEDOCE::~TfGENEDOCE()
{
    // FormClose releases the preview as well, so this has to stand a second call. It covers a form
    // destroyed without being closed.
    LiberarVistaPrevia();
}

// Builds the button bar and the two pages, each page a list above its description, and connects
// the signals last. The object names repeat the member names, and the buttons find their handlers
// by text.
void TfGENEDOCE::CrearComponentes()
{
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(2, 2, 2, 2);
    auto* panel1 = new QWidget(this);
    panel1->setObjectName(QStringLiteral("Panel1"));
    auto* barra = new QHBoxLayout(panel1);
    barra->setContentsMargins(0, 0, 0, 0);
    pbAgregar = Boton(panel1, "pbAgregar", QStringLiteral("Agregar un documento a la lista"), QStyle::SP_FileIcon);
    pbEliminar = Boton(panel1, "pbEliminar", QStringLiteral("Eliminar un documento de la lista"), QStyle::SP_TrashIcon);
    pbAgregar2_Carpeta = Boton(panel1, "pbAgregar2_Carpeta",
                               QStringLiteral("Agregar una carpeta o directorio a la lista"), QStyle::SP_DirIcon);
    pbWeb = Boton(panel1, "pbWeb", QStringLiteral("Agregar una página web a la lista"), QStyle::SP_DriveNetIcon);
    pbDownload = Boton(panel1, "pbDownload", QStringLiteral("Guardar la documentación adjunta en disco"),
                       QStyle::SP_DialogSaveButton);
    pbMailing_EnviarEMail =
        Boton(panel1, "pbMailing_EnviarEMail",
              QStringLiteral("Enviar los documentos seleccionados por correo electrónico"), QStyle::SP_ArrowRight);
    pbRecord_Audio =
        Boton(panel1, "pbRecord_Audio",
              QStringLiteral("Realizar una grabación de audio y agregarla como Documentación Electrónica o "
                             "Adjunta"),
              QStyle::SP_MediaVolume);
    pbEjecutar = Boton(panel1, "pbEjecutar", QStringLiteral("Abrir el documento con la aplicación por defecto"),
                       QStyle::SP_DialogOpenButton);
    pnClave = new QLabel(QStringLiteral("Clave "), panel1);
    pnClave->setObjectName(QStringLiteral("pnClave"));
    pnClave->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont negrita = pnClave->font();
    negrita.setBold(true);
    pnClave->setFont(negrita);
    pbPrimero = Boton(panel1, "pbPrimero", QStringLiteral("Ir al primer registro"), QStyle::SP_MediaSkipBackward);
    pbAnterior = Boton(panel1, "pbAnterior", QStringLiteral("Ir al registro anterior"), QStyle::SP_MediaSeekBackward);
    pbSiguiente = Boton(panel1, "pbSiguiente", QStringLiteral("Ir al registro siguiente"), QStyle::SP_MediaSeekForward);
    pbUltimo = Boton(panel1, "pbUltimo", QStringLiteral("Ir al ultimo registro"), QStyle::SP_MediaSkipForward);
    for (QToolButton* b : {pbAgregar, pbEliminar, pbAgregar2_Carpeta, pbWeb, pbDownload})
        barra->addWidget(b);
    barra->addSpacing(8);
    barra->addWidget(pbMailing_EnviarEMail);
    barra->addSpacing(8);
    barra->addWidget(pbRecord_Audio);
    barra->addSpacing(8);
    barra->addWidget(pbEjecutar);
    // The key label takes the free width, which pushes the four record buttons to the right edge.
    barra->addWidget(pnClave, 1);
    for (QToolButton* b : {pbPrimero, pbAnterior, pbSiguiente, pbUltimo})
        barra->addWidget(b);
    raiz->addWidget(panel1);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    raiz->addWidget(PageControl1, 1);

    PaginaDocumentacionElectronica = new QWidget(PageControl1);
    PaginaDocumentacionElectronica->setObjectName(QStringLiteral("PaginaDocumentacionElectronica"));
    auto* pagina1 = new QVBoxLayout(PaginaDocumentacionElectronica);
    auto* division1 = new QSplitter(Qt::Vertical, PaginaDocumentacionElectronica);
    ListView1 = Lista(division1, "ListView1", {QStringLiteral("Título"), QStringLiteral("Ubicación")}, {300, 605});
    ListView1->header()->setSectionsClickable(false);
    auto* inferior = new QSplitter(Qt::Horizontal, division1);
    auto* izquierda = new QWidget(inferior);
    auto* dispIzquierda = new QVBoxLayout(izquierda);
    dispIzquierda->setContentsMargins(0, 0, 0, 0);
    pbEditar_Descripcion = Boton(izquierda, "pbEditar_Descripcion", QStringLiteral("Editar la Descripción"),
                                 QStyle::SP_FileDialogDetailedView);
    MemoDescripcion = new QPlainTextEdit(izquierda);
    MemoDescripcion->setObjectName(QStringLiteral("MemoDescripcion"));
    // Read-only: the description is changed through its button, which also writes it to the
    // database.
    MemoDescripcion->setReadOnly(true);
    dispIzquierda->addWidget(pbEditar_Descripcion);
    dispIzquierda->addWidget(MemoDescripcion);
    Panel5 = new QWidget(inferior);
    Panel5->setObjectName(QStringLiteral("Panel5"));
    auto* dispPanel5 = new QVBoxLayout(Panel5);
    dispPanel5->setContentsMargins(0, 0, 0, 0);
    pbMaximizar_Stretch =
        Boton(Panel5, "pbMaximizar_Stretch", QStringLiteral("Ajustar la imagen al tamaño de la ventana"),
              QStyle::SP_TitleBarMaxButton);
    // The button keeps its pressed state, so it works as a switch between two ways of showing the
    // image.
    pbMaximizar_Stretch->setCheckable(true);
    dispPanel5->addWidget(pbMaximizar_Stretch);
    ScrollBoxImagen = new QScrollArea(Panel5);
    ScrollBoxImagen->setObjectName(QStringLiteral("ScrollBoxImagen"));
    ScrollBoxImagen->setAlignment(Qt::AlignCenter);
    Imagen = new QLabel(ScrollBoxImagen);
    Imagen->setObjectName(QStringLiteral("Imagen"));
    Imagen->setAlignment(Qt::AlignCenter);
    ScrollBoxImagen->setWidget(Imagen);
    dispPanel5->addWidget(ScrollBoxImagen, 1);
    pagina1->addWidget(division1);
    // This page must be added first: ActualizarTitulos addresses the tabs by the fixed positions 0
    // and 1.
    PageControl1->addTab(PaginaDocumentacionElectronica, TituloPaginaDocumentacionElectronica);

    PaginaDocumentacionAdjunta = new QWidget(PageControl1);
    PaginaDocumentacionAdjunta->setObjectName(QStringLiteral("PaginaDocumentacionAdjunta"));
    auto* pagina2 = new QVBoxLayout(PaginaDocumentacionAdjunta);
    auto* division2 = new QSplitter(Qt::Vertical, PaginaDocumentacionAdjunta);
    ListView2 = Lista(division2, "ListView2",
                      {QStringLiteral("Id Objeto"), QStringLiteral("Nombre"), QStringLiteral("F. Creación"),
                       QStringLiteral("H. Creación"), QStringLiteral("Tipo Objeto")},
                      {80, 580, 80, 80, 90});
    auto* abajo2 = new QWidget(division2);
    auto* dispAbajo2 = new QVBoxLayout(abajo2);
    dispAbajo2->setContentsMargins(0, 0, 0, 0);
    pbEditar_Descripcion2 = Boton(abajo2, "pbEditar_Descripcion2", QStringLiteral("Editar la Descripción"),
                                  QStyle::SP_FileDialogDetailedView);
    MemoDescripcion2 = new QPlainTextEdit(abajo2);
    MemoDescripcion2->setObjectName(QStringLiteral("MemoDescripcion2"));
    MemoDescripcion2->setReadOnly(true);
    dispAbajo2->addWidget(pbEditar_Descripcion2);
    dispAbajo2->addWidget(MemoDescripcion2);
    pagina2->addWidget(division2);
    PageControl1->addTab(PaginaDocumentacionAdjunta, TituloPaginaDocumentacionAdjunta);

    // Pairs each button with the name of its handler. The names are plain text, so the compiler
    // does not notice when a method is renamed and its entry here is not.
    const QList<QPair<QToolButton*, const char*>> botones = {{pbAgregar, "pbAgregarClick"},
                                                             {pbEliminar, "pbEliminarClick"},
                                                             {pbAgregar2_Carpeta, "pbAgregar2_CarpetaClick"},
                                                             {pbWeb, "pbWebClick"},
                                                             {pbDownload, "pbDownloadClick"},
                                                             {pbMailing_EnviarEMail, "pbMailing_EnviarEMailClick"},
                                                             {pbRecord_Audio, "pbRecord_AudioClick"},
                                                             {pbEjecutar, "pbEjecutarClick"},
                                                             {pbPrimero, "pbPrimeroClick"},
                                                             {pbAnterior, "pbAnteriorClick"},
                                                             {pbSiguiente, "pbSiguienteClick"},
                                                             {pbUltimo, "pbUltimoClick"},
                                                             {pbEditar_Descripcion, "pbEditar_DescripcionClick"},
                                                             {pbEditar_Descripcion2, "pbEditar_Descripcion2Click"},
                                                             {pbMaximizar_Stretch, "pbMaximizar_StretchClick"}};
    for (const auto& b : botones)
        ConectarBoton(b.first, QLatin1String(b.second));
    connect(ListView1, &QTreeWidget::itemSelectionChanged, this, [this] { ListView1SelectItem(ListView1); });
    connect(ListView2, &QTreeWidget::itemSelectionChanged, this, [this] { ListView2SelectItem(ListView2); });
    // Connected after both pages are added: the first addTab already changes the current page, and
    // PageControl1Change would then reach buttons that do not exist yet.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(PageControl1); });
}

// One lambda builds both context menus with the same entries; Primera picks the handlers of the
// linked or of the attached list. The lists must exist before this is called.
void TfGENEDOCE::CrearMenus()
{
    auto crear = [this](const char* Nombre, QTreeWidget* Lista, bool Primera) {
        auto* menu = new QMenu(this);
        menu->setObjectName(QLatin1String(Nombre));
        auto item = [&](const QString& Titulo, const QString& Manejador) {
            QAction* a = menu->addAction(Titulo);
            // The last five letters, "Click", are dropped to name the action, so a handler listed
            // here has to end that way.
            a->setObjectName(Manejador.left(Manejador.size() - 5));
            // The action travels along as the sender, and the handler is found by name when the
            // entry is chosen, not when the menu is built.
            connect(a, &QAction::triggered, this, [this, a, Manejador] { fw::ui::InvocarMetodo(this, Manejador, a); });
        };
        item(QStringLiteral("Inicializar la lista de documentos seleccionados"),
             Primera ? QStringLiteral("Vaciarlalistadedocumentosseleccionados1Click")
                     : QStringLiteral("Vaciarlalistadedocumentacionadjuntaseleccionados1Click"));
        item(QStringLiteral("Agregar a la lista de documentos seleccionados"),
             Primera ? QStringLiteral("Agregaralalistadedocumentosseleccionados1Click")
                     : QStringLiteral("Agregaralalistadedocumentacionadjuntaseleccionados1Click"));
        item(QStringLiteral("Ver la lista de documentos seleccionados"),
             Primera ? QStringLiteral("Verlalistadedocumentosseleccionados1Click")
                     : QStringLiteral("Verlalistadedocumentacionadjuntaseleccionados1Click"));
        menu->addSeparator();
        item(QStringLiteral("Enviar la lista de documentos seleccionados por correo electrónico"),
             Primera ? QStringLiteral("EnviarListaDocumentosPorCorreoElectronicoClick")
                     : QStringLiteral("EnviarListaDocumentosAdjuntosPorCorreoElectronicoClick"));
        item(QStringLiteral("Enviar el documento seleccionado por correo electrónico"),
             Primera ? QStringLiteral("EnviarDocumentoSeleccionadoPorCorreoElectronicoClick")
                     : QStringLiteral("EnviarDocumentoAdjuntoSeleccionadoPorCorreoElectronicoClick"));
        // Only linked documents can be transferred, so the attached list does not get this entry.
        if (Primera) {
            menu->addSeparator();
            // The name has to match the method letter by letter, including its missing first
            // letter.
            item(QStringLiteral("Traspasar el documento seleccionado a Documentación Adjunta"),
                 QStringLiteral("raspasarDocumentacinElectrnicaaDocumentacinAdjunta1Click"));
        }
        // The signal gives the point in the coordinates of the list's viewport, hence the mapping
        // from there and not from the list itself. With the menu as context, the connection ends
        // when the menu is destroyed.
        connect(Lista, &QWidget::customContextMenuRequested, menu,
                [menu, Lista](const QPoint& P) { menu->popup(Lista->viewport()->mapToGlobal(P)); });
        return menu;
    };
    PopupMenu1 = crear("PopupMenu1", ListView1, true);
    PopupMenu2 = crear("PopupMenu2", ListView2, false);
}

// ------------------------------------------------------------ the record

QString TfGENEDOCE::TextoClave() const
{
    // A key of several parts is stored with bars: table PEDIDOS and key "A|12" read "PEDIDOS - A /
    // 12". The copy is changed, not ClaveTabla, which the queries need as it is.
    return NombreTabla + QStringLiteral(" - ") + QString(ClaveTabla).replace(QLatin1Char('|'), QStringLiteral(" / "));
}

// Decides where a new or deleted document goes: VARUZUZO on this page, BLOBTAB on the other.
bool TfGENEDOCE::EnPrimeraPagina() const
{
    return PageControl1->currentWidget() == PaginaDocumentacionElectronica;
}

// Counts the rows in the lists, not in the database, so it must follow each row added or removed.
// The text is built anew from the base title, so the counts do not pile up.
void TfGENEDOCE::ActualizarTitulos()
{
    PageControl1->setTabText(0, TituloPaginaDocumentacionElectronica + QStringLiteral(" (")
                                    + QString::number(ListView1->topLevelItemCount()) + QLatin1Char(')'));
    PageControl1->setTabText(1, TituloPaginaDocumentacionAdjunta + QStringLiteral(" (")
                                    + QString::number(ListView2->topLevelItemCount()) + QLatin1Char(')'));
}

// Loads the record held in NombreTabla and ClaveTabla from scratch: it empties what the last one
// left, reads the access right again, fills both lists and picks the page to show. Whoever changes
// the key has to call this afterwards.
void TfGENEDOCE::MostrarListaDocumentos()
{
    pnClave->setText(TextoClave());
    ListaDocumentosSeleccionados.clear();
    ListaDocumentosAdjuntosSeleccionados.clear();
    // Clearing a list changes its selection and fires the handlers; the flag is lowered meanwhile.
    // The earlier value is put back, not simply true, because a caller may have lowered it
    // already.
    const bool seleccionPrevia = SelectItemON;
    SelectItemON = false;
    ListView1->clear();
    ListView2->clear();
    SelectItemON = seleccionPrevia;
    MemoDescripcion->clear();
    MemoDescripcion2->clear();
    Imagen->clear();
    // The right is read again on each load. ActivarBotonesPagina has to run after this to bring
    // the buttons into line.
    fSoloLectura = ModuloDatos && !TModuloDatos::CodigoUsuarioActual().isEmpty()
                   && ModuloDatos->TipoAccesoPrograma(TModuloDatos::CodigoUsuarioActual(), kTituloPrograma,
                                                      QStringLiteral("Silenciosa"))
                          == QLatin1String("Solo Lectura");
    // Without the data module both lists stay empty, already cleared above.
    if (!ModuloDatos)
        return;
    ModuloDatos->CreacionTablasSentenciaSQL(QStringLiteral("SELECT * FROM VARUZUZO"), QStringLiteral("Database"));
    ModuloDatos->CreacionTablasSentenciaSQL(QStringLiteral("SELECT * FROM BLOBTAB"), QStringLiteral("Database"));

    const QList<QVariantList> vinculados = ModuloDatos->FilasSentencia(
        QStringLiteral(
            "SELECT Nombre, Ubicacion FROM VARUZUZO WHERE NombreTabla = ? AND ClaveTabla = ? ORDER BY Nombre"),
        {NombreTabla, ClaveTabla});
    SelectItemON = false;
    for (const QVariantList& f : vinculados)
        AgregarFila1(f.value(0).toString(), f.value(1).toString());
    SelectItemON = seleccionPrevia;

    // The identifier goes into column 0 because the later reads, updates and deletes of an
    // attached document take it from there.
    const QList<QVariantList> almacenados = ModuloDatos->FilasSentencia(
        QStringLiteral("SELECT IdObjeto, Nombre, FechaCreacion, HoraCreacion, TipoObjeto FROM BLOBTAB "
                       "WHERE NombreTabla = ? AND ClaveTabla = ? ORDER BY IdObjeto"),
        {NombreTabla, ClaveTabla});
    for (const QVariantList& f : almacenados) {
        auto* fila = new QTreeWidgetItem(ListView2);
        fila->setText(0, f.value(0).toString());
        fila->setText(1, f.value(1).toString());
        // Date and time come from two separate columns, each read as a full moment of which only
        // one half is shown.
        fila->setText(2, TextoFecha(LeerMomento(f.value(2))));
        fila->setText(3, TextoHora(LeerMomento(f.value(3))));
        fila->setText(4, f.value(4).toString());
    }
    ActualizarTitulos();

    // A first PDF waits for the user's choice: loading it may take long.
    if (QTreeWidgetItem* primera = ListView1->topLevelItem(0)) {
        if (!primera->text(1).endsWith(QLatin1String(".PDF"), Qt::CaseInsensitive))
            ListView1->setCurrentItem(primera);
    }
    if (QTreeWidgetItem* primera = ListView2->topLevelItem(0))
        ListView2->setCurrentItem(primera);
    // The second page opens only when there are attached documents and no links: 0 links and 2
    // attached show the second page, while 0 and 0 show the first.
    PageControl1->setCurrentWidget(ListView1->topLevelItemCount() > 0 || ListView2->topLevelItemCount() == 0
                                       ? PaginaDocumentacionElectronica
                                       : PaginaDocumentacionAdjunta);
    // Needed even if the page stays the same: no change signal comes then, yet the access right
    // may be a different one.
    ActivarBotonesPagina();
    // Selecting the first rows ran the selection handlers, so both lists are emptied again and the
    // record starts with no documents marked.
    ListaDocumentosSeleccionados.clear();
    ListaDocumentosAdjuntosSeleccionados.clear();
}

// Column 0 is also the key by which the row is later updated and deleted, so Nombre must be
// exactly the stored title.
void TfGENEDOCE::AgregarFila1(const QString& Nombre, const QString& Ubicacion)
{
    auto* fila = new QTreeWidgetItem(ListView1);
    fila->setText(0, Nombre);
    fila->setText(1, Ubicacion);
}

void TfGENEDOCE::ActivarBotonesPagina()
{
    const bool primera = EnPrimeraPagina();
    // Web pages and folders exist only as links, so their buttons belong to the first page.
    pbWeb->setEnabled(primera && !fSoloLectura);
    pbAgregar2_Carpeta->setEnabled(primera && !fSoloLectura);
    // Saving to disk changes nothing in the database, so a read-only right does not disable it.
    pbDownload->setEnabled(!primera);
    for (QToolButton* b : {pbAgregar, pbEliminar, pbEditar_Descripcion, pbEditar_Descripcion2, pbRecord_Audio})
        b->setEnabled(!fSoloLectura);
}

// Also true when there is no data module, so a handler that gets past this check can use
// ModuloDatos without testing it again.
bool TfGENEDOCE::RefusaSoloLectura()
{
    // A read-only right shows the documents only: its buttons are disabled,
    // and a handler reached any other way changes nothing either.
    return fSoloLectura || !ModuloDatos;
}

// ------------------------------------------------------------ stepping through records

void TfGENEDOCE::IrARegistro(const QString& Condicion, bool Descendente, bool Informar, const QString& MensajeFin)
{
    if (!ModuloDatos)
        return;
    // The values follow the order of the question marks: the table first, then the current key,
    // present only if Condicion brings its own mark.
    QVariantList valores{NombreTabla};
    if (!Condicion.isEmpty())
        valores << ClaveTabla;
    // UNION joins the keys of both tables and drops duplicates, so a record with links and
    // attached files counts once. Order and limit pick the neighbour: from B among A, B and C, the
    // next is C and the previous is A.
    const QList<QVariantList> filas = ModuloDatos->FilasSentencia(
        QStringLiteral("WITH Documentos(NombreTabla, ClaveTabla) AS (SELECT NombreTabla, ClaveTabla FROM VARUZUZO "
                       "UNION SELECT NombreTabla, ClaveTabla FROM BLOBTAB) SELECT ClaveTabla FROM Documentos "
                       "WHERE NombreTabla = ?")
            + Condicion + QStringLiteral(" ORDER BY ClaveTabla") + (Descendente ? QStringLiteral(" DESC") : QString())
            + QStringLiteral(" LIMIT 1"),
        valores);
    if (filas.isEmpty()) {
        // At either end of the records the form stays where it is and only tells the user.
        if (Informar) {
            MensajeInformacion(MensajeFin);
            return;
        }
        // First or last found nothing, so the table has no documents at all; the key is cleared
        // and both lists come up empty.
        ClaveTabla.clear();
    } else {
        ClaveTabla = filas.first().value(0).toString();
    }
    MostrarListaDocumentos();
}

void TfGENEDOCE::pbPrimeroClick(QObject*)
{
    // No condition: the ascending order alone makes the first key the answer. pbUltimoClick does
    // the same in descending order.
    IrARegistro(QString(), false, false, QString());
}

void TfGENEDOCE::pbAnteriorClick(QObject*)
{
    // Descending, so that the limit of one row gives the nearest smaller key and not the first of
    // the table.
    IrARegistro(QStringLiteral(" AND ClaveTabla < ?"), true, true, QStringLiteral("Esta Vd. en el primer registro"));
}

void TfGENEDOCE::pbSiguienteClick(QObject*)
{
    IrARegistro(QStringLiteral(" AND ClaveTabla > ?"), false, true, QStringLiteral("Está Vd. en el último registro"));
}

void TfGENEDOCE::pbUltimoClick(QObject*)
{
    IrARegistro(QString(), true, false, QString());
}

// ------------------------------------------------------------ adding

bool TfGENEDOCE::ElegirArchivo(const QString& Titulo, QString& Ruta, const QString& Opciones)
{
    // The replacement goes before the test for an absent user, so a file can be chosen even where
    // no dialog may open.
    if (DialogoArchivo)
        return DialogoArchivo(Titulo, Ruta, Opciones);
    // With nobody to answer, a dialog would wait forever; the result is the same as a cancelled
    // choice.
    if (fw::ui::TMessageService::SinUsuario())
        return false;
    if (Opciones.contains(QLatin1String("Guardar"))) {
        // When saving, Titulo is passed as the file filter, not as a title, which is why
        // AgregarDocumento gives it "Archivos de Audio (*.WAV)". Ruta goes in as the suggested
        // path and comes back as the chosen one.
        Ruta = QFileDialog::getSaveFileName(this, QString(), Ruta, Titulo);
        return !Ruta.isEmpty();
    }
    if (Opciones.contains(QLatin1String("Carpetas")))
        return DlgAbrirArchivo(Titulo, Ruta, Opciones);
    Ruta = QFileDialog::getOpenFileName(this, Titulo, Ruta);
    return !Ruta.isEmpty();
}

QString TfGENEDOCE::PrefijoIdObjeto(const QString& TipoArchivo)
{
    // The first kind that fits gives the prefix: "DOCX" gives Word. Audio is not among them, so
    // "WAV" falls through to Archivo like any unknown extension.
    for (const QString& prefijo : {QStringLiteral("Word"), QStringLiteral("Excel"), QStringLiteral("PowerPoint"),
                                   QStringLiteral("Pdf"), QStringLiteral("Img")})
        if (EsTipoArchivo(TipoArchivo, prefijo))
            return prefijo;
    return QStringLiteral("Archivo");
}

// Takes a bare extension or a whole file name in any case: "docx" and "carta.docx" are both Word.
// The dot is part of the test, so a file called "mydoc" is not. An unknown Tipo finds an empty
// list and gives false.
bool TfGENEDOCE::EsTipoArchivo(const QString& NombreArchivo, const QString& Tipo)
{
    static const QHash<QString, QStringList> kTipos = {
        {QStringLiteral("Word"), {QStringLiteral("DOC"), QStringLiteral("DOCX")}},
        {QStringLiteral("Excel"), {QStringLiteral("XLS"), QStringLiteral("XLSX")}},
        {QStringLiteral("PowerPoint"), {QStringLiteral("PPT"), QStringLiteral("PPTX")}},
        {QStringLiteral("Pdf"), {QStringLiteral("PDF")}},
        {QStringLiteral("Img"),
         {QStringLiteral("JPG"), QStringLiteral("JPEG"), QStringLiteral("PNG"), QStringLiteral("BMP"),
          QStringLiteral("GIF"), QStringLiteral("TIFF")}},
        {QStringLiteral("Audio"), {QStringLiteral("WAV")}}};
    const QString nombre = NombreArchivo.toUpper();
    for (const QString& final : kTipos.value(Tipo))
        if (nombre == final || nombre.endsWith(QLatin1Char('.') + final))
            return true;
    return false;
}

void TfGENEDOCE::pbAgregarClick(QObject* Sender)
{
    // A call without a sender counts as a click on the button, because AgregarDocumento chooses
    // its source by comparing the sender.
    AgregarDocumento(Sender ? Sender : pbAgregar, QString());
}

// Gets a path, from the file dialog or from a finished recording, asks for a name and files the
// document on the page in view. A sender other than these two buttons adds nothing.
void TfGENEDOCE::AgregarDocumento(QObject* Sender, const QString& Opciones)
{
    if (RefusaSoloLectura())
        return;
    QString ruta;
    if (Sender == pbAgregar) {
        if (!ElegirArchivo(QString(), ruta, QStringLiteral("Archivos")))
            return;
    } else if (Sender == pbRecord_Audio) {
        // Options arrive separated by commas and are put on lines of their own, the form in which
        // ValorParametro is given them.
        ValorParametro(QStringLiteral("FileName"), QString(Opciones).replace(QLatin1Char(','), QStringLiteral("\r\n")),
                       ruta);
        if (ruta.isEmpty())
            return;
        if (EnPrimeraPagina()) {
            // A linked recording lives where the user keeps it, not where
            // the recorder left it.
            QString copia = ConfiguracionPrograma().DirectorioEjecutable() + QStringLiteral("MyAudio.wav");
            if (!ElegirArchivo(QStringLiteral("Archivos de Audio (*.WAV)"), copia, QStringLiteral("Guardar")))
                return;
            // QFile::copy does not overwrite, so a file already at the chosen place has to go
            // first. If there is none, the failed removal does no harm.
            QFile::remove(copia);
            QFile origen(ruta);
            if (!origen.copy(copia)) {
                MensajeAviso(QStringLiteral("¡No ha sido posible copiar el archivo!. Motivo: ") + origen.errorString());
                return;
            }
            ruta = copia;
        }
    } else {
        return;
    }
    const QFileInfo info(ruta);
    const QString ubicacion = info.absoluteFilePath();
    const QString tipo = info.suffix().toUpper();
    QString nombre = info.fileName();
    // The suggested name goes without the extension: for "informe.pdf" the suffix is "pdf" and
    // four characters are removed, which leaves "informe".
    if (!info.suffix().isEmpty())
        nombre.remove(nombre.indexOf(QLatin1Char('.') + info.suffix()), info.suffix().size() + 1);
    MensajePedirDato(QStringLiteral("Introduzca el Nombre del Documento:"), nombre);
    // An empty name cancels the operation before anything is written to the database.
    if (nombre.isEmpty())
        return;
    if (EnPrimeraPagina()) {
        // Only a link is held to this limit, since its path is what the Ubicacion column keeps.
        if (ubicacion.size() > kLargoUbicacion) {
            MensajeAviso(QStringLiteral("¡La ubicación del documento supera los 255 caracteres!"));
            return;
        }
        InsertarDocumento(nombre, ubicacion, QString(), QString());
    } else {
        EjecutarConGestionExcepciones(this, [&] { AgregarDocumentoAdjunto(tipo, nombre, ubicacion); });
    }
}

// Records a link or a note for the current record and shows it as the last, selected row. It does
// not test the read-only right itself, so callers must do so first. False means that neither the
// database nor the list took it.
bool TfGENEDOCE::InsertarDocumento(const QString& Nombre, const QString& Ubicacion, const QString& Descripcion,
                                   const QString& Opciones)
{
    // The cut title is used for the database and for the row alike; if they differed, later
    // updates and deletes would not find the document.
    const QString titulo = Nombre.left(kLargoTitulo);
    // An empty location or description is stored as null, not as an empty text.
    const QVariant nulo{QMetaType::fromType<QString>()};
    const QString r = ModuloDatos->EjecutarSentenciaSQLParametros(
        QStringLiteral("INSERT INTO VARUZUZO (NombreTabla, ClaveTabla, Nombre, Ubicacion, Descripcion) "
                       "VALUES (?, ?, ?, ?, ?)"),
        QStringLiteral("Database"), QStringLiteral("Silenciosa"),
        {NombreTabla, ClaveTabla, titulo, Ubicacion.isEmpty() ? nulo : QVariant(Ubicacion),
         Descripcion.isEmpty() ? nulo : QVariant(Descripcion)});
    if (EsFalloSentenciaSQL(r)) {
        if (!Opciones.contains(QLatin1String("SinAviso")))
            MensajeAviso(QStringLiteral("¡No ha sido posible registrar el Documento!"));
        return false;
    }
    // Lowered so that selecting the new row below does not act like the user's own choice; raised
    // again once the row is in place.
    SelectItemON = false;
    AgregarFila1(titulo, Ubicacion);
    ActualizarTitulos();
    ListView1->setCurrentItem(ListView1->topLevelItem(ListView1->topLevelItemCount() - 1));
    SelectItemON = true;
    return true;
}

// Stores the file under a new identifier and adds its row. The result is that identifier, or an
// empty text on refusal or failure; the transfer relies on it before it deletes the link.
QString TfGENEDOCE::AgregarDocumentoAdjunto(const QString& TipoArchivo, const QString& Nombre,
                                            const QString& PathArchivo)
{
    if (RefusaSoloLectura())
        return QString();
    const QString id = ModuloDatos->ObjetosAlmacenados().AgregarArchivoNumerado(
        NombreTabla, ClaveTabla, PrefijoIdObjeto(TipoArchivo), TipoArchivo, PathArchivo, Nombre.left(kLargoNombre),
        QString());
    if (id.isEmpty())
        return id;
    auto* fila = new QTreeWidgetItem(ListView2);
    // The row shows this machine's current time without reading the record back; the stored values
    // appear on the next load.
    const QDateTime ahora = QDateTime::currentDateTime();
    fila->setText(0, id);
    fila->setText(1, Nombre.left(kLargoNombre));
    fila->setText(2, fw::FechaRegional(ahora.date()));
    fila->setText(3, ahora.time().toString(QStringLiteral("HH:mm:ss")));
    fila->setText(4, TipoArchivo);
    // Selecting the row runs ListView2SelectItem, which replaces the description of the document
    // selected before.
    ListView2->setCurrentItem(fila);
    ActualizarTitulos();
    return id;
}

void TfGENEDOCE::pbAgregar2_CarpetaClick(QObject*)
{
    if (RefusaSoloLectura())
        return;
    QString carpeta;
    if (!ElegirArchivo(QStringLiteral("Seleccione la carpeta que desea incorporar"), carpeta,
                       QStringLiteral("Carpetas")))
        return;
    // Made absolute, so the link does not depend on the program's working directory, and measured
    // only afterwards, because this may lengthen it.
    carpeta = QFileInfo(carpeta).absoluteFilePath();
    if (carpeta.size() > kLargoUbicacion) {
        MensajeAviso(QStringLiteral("¡La ubicación de la carpeta supera los 255 caracteres!"));
        return;
    }
    // The last folder of the path is suggested as the name; a root folder has none, so the
    // suggestion is then empty.
    QString nombre = QFileInfo(carpeta).fileName();
    MensajePedirDato(QStringLiteral("Introduzca el Nombre del Documento:"), nombre);
    if (nombre.isEmpty())
        return;
    InsertarDocumento(nombre, carpeta, QString(), QString());
}

void TfGENEDOCE::pbWebClick(QObject*)
{
    if (RefusaSoloLectura())
        return;
    QString direccion;
    MensajePedirDato(QStringLiteral("Introduzca la dirección de la página Web:"), direccion);
    if (direccion.isEmpty())
        return;
    if (direccion.size() > kLargoUbicacion) {
        MensajeAviso(QStringLiteral("¡La url de la página web supera los 255 caracteres!"));
        return;
    }
    // The address itself is the suggested name; if the user keeps a long one, the title is cut to
    // 30 characters while the location stays whole.
    QString nombre = direccion;
    MensajePedirDato(QStringLiteral("Introduzca el Nombre del Documento:"), nombre);
    if (nombre.isEmpty())
        return;
    InsertarDocumento(nombre, direccion, QString(), QString());
}

// ------------------------------------------------------------ descriptions

void TfGENEDOCE::pbEditar_DescripcionClick(QObject*)
{
    if (RefusaSoloLectura())
        return;
    TfGENEINIC* servicios = TfGENEINIC::Instancia();
    QTreeWidgetItem* fila = ListView1->currentItem();
    // The editor gives bare line feeds, while the text passed to the service and the database uses
    // carriage return and line feed.
    const QString actual = MemoDescripcion->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    if (fila) {
        // Without the common services there is no text editor, and the current text is written
        // back unchanged.
        const QString texto =
            servicios ? servicios->EditarTexto(QStringLiteral("Titulo=Descripción del Documento"), actual) : actual;
        ModuloDatos->EjecutarSentenciaSQLParametros(
            QStringLiteral(
                "UPDATE VARUZUZO SET Descripcion = ? WHERE NombreTabla = ? AND ClaveTabla = ? AND Nombre = ?"),
            QStringLiteral("Database"), QString(), {texto, NombreTabla, ClaveTabla, fila->text(0)});
        MemoDescripcion->setPlainText(texto);
        return;
    }
    // No document selected: a note of its own.
    QString titulo;
    // The title is cut before the test and the insert, so what is checked is what will be stored.
    MensajePedirDato(QStringLiteral("Introduzca el Título:"), titulo);
    titulo = titulo.left(kLargoTitulo);
    if (titulo.isEmpty())
        return;
    const QString texto = servicios ? servicios->EditarTexto(QStringLiteral("Titulo=Descripción"), actual) : actual;
    // The missing location is what makes this a note: it is stored as null, and a transfer later
    // refuses it. SinAviso silences the failure message.
    InsertarDocumento(titulo, QString(), texto, QStringLiteral("SinAviso"));
    MemoDescripcion->setPlainText(texto);
}

void TfGENEDOCE::pbEditar_Descripcion2Click(QObject*)
{
    QTreeWidgetItem* fila = ListView2->currentItem();
    if (!fila) {
        // With nothing selected any text left in the box belongs to no document, so it is removed.
        // This happens under a read-only right too, as it changes only the screen.
        MemoDescripcion2->clear();
        return;
    }
    if (RefusaSoloLectura())
        return;
    TfGENEINIC* servicios = TfGENEINIC::Instancia();
    const QString actual = MemoDescripcion2->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    const QString texto =
        servicios ? servicios->EditarTexto(QStringLiteral("Titulo=Descripción del Documento adjunto"), actual) : actual;
    // Attached documents are found by their identifier, so two with the same name keep separate
    // descriptions.
    ModuloDatos->EjecutarSentenciaSQLParametros(
        QStringLiteral("UPDATE BLOBTAB SET Descripcion = ? WHERE NombreTabla = ? AND ClaveTabla = ? AND IdObjeto = ?"),
        QStringLiteral("Database"), QString(), {texto, NombreTabla, ClaveTabla, fila->text(0)});
    MemoDescripcion2->setPlainText(texto);
}

void TfGENEDOCE::ListView2SelectItem(QObject*)
{
    QTreeWidgetItem* fila = ListView2->currentItem();
    if (!fila || !ModuloDatos)
        return;
    // The description is read only when a row is selected; loading the list does not fetch it. A
    // row no longer in the table, or a null description, shows an empty box.
    const QList<QVariantList> filas = ModuloDatos->FilasSentencia(
        QStringLiteral("SELECT Descripcion FROM BLOBTAB WHERE NombreTabla = ? AND ClaveTabla = ? AND IdObjeto = ? "
                       "ORDER BY IdObjeto"),
        {NombreTabla, ClaveTabla, fila->text(0)});
    MemoDescripcion2->setPlainText(filas.isEmpty() ? QString() : filas.first().value(0).toString());
}

// ------------------------------------------------------------ deleting and transferring

bool TfGENEDOCE::BorrarDocumentoVinculado(QTreeWidgetItem* Fila)
{
    // The record goes first and the row only if that worked, so the list does not hide a document
    // that is still stored. After a true result Fila is destroyed and must not be used again.
    const QString r = ModuloDatos->EjecutarSentenciaSQLParametros(
        QStringLiteral("DELETE FROM VARUZUZO WHERE NombreTabla = ? AND ClaveTabla = ? AND Nombre = ?"),
        QStringLiteral("Database"), QString(), {NombreTabla, ClaveTabla, Fila->text(0)});
    if (EsFalloSentenciaSQL(r))
        return false;
    SelectItemON = false;
    // Destroying an item takes it out of the tree and changes the selection, hence the flag
    // lowered around it.
    delete Fila;
    SelectItemON = true;
    ActualizarTitulos();
    return true;
}

void TfGENEDOCE::pbEliminarClick(QObject*)
{
    if (RefusaSoloLectura())
        return;
    if (EnPrimeraPagina()) {
        // Only the link is deleted; the file or folder it points to stays on disk. With nothing
        // selected nothing happens and no message appears.
        if (QTreeWidgetItem* fila = ListView1->currentItem(); fila && !BorrarDocumentoVinculado(fila))
            MensajeAviso(QStringLiteral("¡No ha sido posible eliminar el registro del Documento!"));
        return;
    }
    QTreeWidgetItem* fila = ListView2->currentItem();
    if (!fila)
        return;
    const QString r = ModuloDatos->EjecutarSentenciaSQLParametros(
        QStringLiteral("DELETE FROM BLOBTAB WHERE NombreTabla = ? AND ClaveTabla = ? AND IdObjeto = ?"),
        QStringLiteral("Database"), QString(), {NombreTabla, ClaveTabla, fila->text(0)});
    if (EsFalloSentenciaSQL(r)) {
        MensajeAviso(QStringLiteral("¡No ha sido posible eliminar el registro de la Documentación Adjunta!"));
        return;
    }
    // The item leaves the tree by being destroyed, so the count in the tab is refreshed after it.
    delete fila;
    ActualizarTitulos();
}

void TfGENEDOCE::raspasarDocumentacinElectrnicaaDocumentacinAdjunta1Click(QObject*)
{
    if (RefusaSoloLectura())
        return;
    QTreeWidgetItem* fila = ListView1->currentItem();
    if (!fila) {
        MensajeAviso(QStringLiteral("¡Debe seleccionar algún documento electrónico para traspasar!"));
        return;
    }
    // Only an existing file can be stored: folders, web addresses, notes without a location and
    // files since moved or deleted are all turned away below.
    const QFileInfo info(fila->text(1));
    if (fila->text(1).isEmpty() || !info.isFile()) {
        MensajeAviso(QStringLiteral("¡No se puede traspasar este tipo de documento electrónico!"));
        return;
    }
    QString nombre = info.fileName();
    if (!info.suffix().isEmpty())
        nombre.remove(nombre.indexOf(QLatin1Char('.') + info.suffix()), info.suffix().size() + 1);
    // Stays empty if the file could not be stored. The link is deleted only with an identifier in
    // hand, so a failure leaves the document where it was.
    QString id;
    if (!EjecutarConGestionExcepciones(
            this, [&] { id = AgregarDocumentoAdjunto(info.suffix().toUpper(), nombre, info.absoluteFilePath()); })
        || id.isEmpty())
        return;
    // This comes last: the link is the only trace of the document until the attached copy exists.
    BorrarDocumentoVinculado(fila);
}

// ------------------------------------------------------------ form events

void TfGENEDOCE::FormShow(QObject*)
{
    if (auto* servicios = TfGENEINIC::Instancia())
        servicios->SetInternacionalizacion(this);
}

void TfGENEDOCE::FormActivate(QObject*)
{
    update();
}

void TfGENEDOCE::FormClose(QObject*)
{
    // The preview is let go as soon as the form closes, without waiting for its destruction.
    LiberarVistaPrevia();
}

void TfGENEDOCE::BuscarDatosDBEdit(QObject*) { }

void TfGENEDOCE::pbRecord_AudioClick(QObject*)
{
    // The recorder is tested again because hiding the button does not stop the handler from being
    // called another way.
    if (RefusaSoloLectura() || !PuertaPantallas().HayGrabadorAudio())
        return;
    QString pagina = PageControl1->tabText(PageControl1->currentIndex());
    // The count is cut off for the question: "Documentación Adjunta (3)" is read as "Documentación
    // Adjunta". ActualizarTitulos writes that " (", so the two must change together.
    pagina = pagina.left(pagina.indexOf(QStringLiteral(" (")));
    QString respuesta;
    MensajeConfirmacion(QStringLiteral("La grabación se adjuntará como ") + pagina + QStringLiteral(". ")
                            + QStringLiteral("¿Está conforme con esta opción?"),
                        QStringLiteral("NO"), respuesta);
    if (respuesta != QLatin1String("SI"))
        return;
    const QString grabacion = PuertaPantallas().GrabarAudio(QString());
    // The recorder answers with a path, an empty text or one that begins with "Error:"; only a
    // path goes on.
    if (grabacion.isEmpty() || grabacion.startsWith(QLatin1String("Error:")))
        return;
    // The new row is not played back when it is selected.
    SelectItemON = false;
    AgregarDocumento(pbRecord_Audio, QStringLiteral("FileName=") + grabacion);
    // InsertarDocumento raises the flag itself, but AgregarDocumento can also end earlier, on a
    // cancelled name for example, and selection would then stay muted.
    SelectItemON = true;
}

void TfGENEDOCE::PageControl1Change(QObject*)
{
    // The web, folder and download buttons depend on the page, so their state is worked out again
    // on each change.
    ActivarBotonesPagina();
}
