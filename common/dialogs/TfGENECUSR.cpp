// "Configuración Personal": the user's section of the INI file and the
// change of the access password.
#include "common/dialogs/TfGENECUSR.h"

#include "common/services/Aspecto.h"
#include "common/services/ReinicioAplicacion.h"
#include "common/services/TfGENEINIC.h"
#include "common/startup/ConfiguracionAplicacion.h"
#include "data/TModuloDatos.h"
#include "helpers/Mensajes.h"
#include "helpers/Textos.h"
#include "platform/format/ArchivoINI.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tfGeneCusr {

// Both the value stored in the INI file for a check box and the answer compared after
// MensajeConfirmacion. The comparison is exact, so any other text counts as not ticked or not
// confirmed.
const QString kSI = QStringLiteral("SI");
const QString kNO = QStringLiteral("NO");
// Ends each entry of the dashboard list in its saved, single-line form.
const QChar kPunto(0x00B7);

// The theme list's items drawn by the form.
class TDelegadoTemas : public QStyledItemDelegate {
public:
    // The form is both parent and painter: it owns the delegate, and the delegate calls back into
    // it for each item.
    TDelegadoTemas(TfGENECUSR* Form) : QStyledItemDelegate(Form), fForm(Form) { }
    void paint(QPainter* Canvas, const QStyleOptionViewItem& Opcion, const QModelIndex& Indice) const override
    {
        QStyleOptionViewItem o = Opcion;
        initStyleOption(&o, Indice);
        // With the text removed, the style draws just the background and the selection; otherwise
        // the name would be painted twice, once here and once by the form.
        o.text.clear();
        o.widget->style()->drawControl(QStyle::CE_ItemViewItem, &o, Canvas, o.widget);
        fForm->EditAspectoAplicacionDrawItem(Canvas, Opcion.rect, Indice.row());
    }

private:
    TfGENECUSR* fForm;
};

// The object name is more than a label: the diagnostic boxes are found again by it when the
// settings are loaded and saved.
QCheckBox* Casilla(QWidget* Padre, const char* Nombre, const QString& Texto)
{
    auto* c = new QCheckBox(Texto, Padre);
    c->setObjectName(QLatin1String(Nombre));
    return c;
}
QComboBox* Lista(QWidget* Padre, const char* Nombre, bool Editable)
{
    auto* c = new QComboBox(Padre);
    c->setObjectName(QLatin1String(Nombre));
    c->setEditable(Editable);
    return c;
}
QPushButton* Boton(QWidget* Padre, const char* Nombre, const QString& Texto, const QString& Pista)
{
    auto* b = new QPushButton(Texto, Padre);
    b->setObjectName(QLatin1String(Nombre));
    b->setToolTip(Pista);
    return b;
}
QWidget* Pagina(QTabWidget* Paginas, const char* Nombre, const QString& Titulo)
{
    auto* p = new QWidget(Paginas);
    p->setObjectName(QLatin1String(Nombre));
    Paginas->addTab(p, Titulo);
    return p;
}
// The split keeps empty parts and trims nothing: "Auto,,100%" gives three items, the middle one
// empty, and a space after a comma stays in the item.
QStringList ElementosLista(const QString& Lista, const QString& Defecto)
{
    return (Lista.isEmpty() ? Defecto : Lista).split(u',');
}

// Leer and Grabar go through the same section, that of the current Windows user, so a key written
// by one is found by the other.
QString Leer(const QString& Clave, const QString& Defecto)
{
    return TModuloDatos::LeerValorArchivoINI(QString(), TfGENECUSR::SeccionUsuario(), Clave, Defecto);
}
void Grabar(const QString& Clave, const QString& Valor)
{
    TModuloDatos::GrabarValorArchivoINI(QString(), TfGENECUSR::SeccionUsuario(), Clave, Valor);
}
// A fixed list shows the item of exactly that text, or none.
void Seleccionar(QComboBox* Lista, const QString& Texto)
{
    // MatchFixedString alone ignores case, hence the second flag. A text not in the list gives -1,
    // which clears the selection.
    Lista->setCurrentIndex(Lista->findText(Texto, Qt::MatchFixedString | Qt::MatchCaseSensitive));
}
// The counterpart of Seleccionar: with nothing selected it gives an empty text, and that is what
// gets saved for the key.
QString TextoSeleccionado(const QComboBox* Lista)
{
    return Lista->currentIndex() < 0 ? QString() : Lista->itemText(Lista->currentIndex());
}

// The five checks run at start, by INI key.
struct TDiagnostico {
    const char* Nombre;
    const char* Texto;
};
// The order must match the array of check box members in the constructor, which pairs them by
// position; an entry added here needs its member there and a higher loop limit.
const TDiagnostico kDiagnosticos[] = {
    {"DiagnosticoConfiguracionRegistro", "Configuracion del Registro de Windows"},
    {"DiagnosticoComprobacionDLLs", "Comprobación de Librerías de Enlace Dinámico (DLLs)"},
    {"DiagnosticoRealizacionBackupBD", "Realización Periódica de las Copias de Seguridad"},
    {"DiagnosticoAgenteMSSQL", "Activación del Agente de SQL Server"},
    {"DiagnosticoPswMSSQL", "Comprobación Contraseña de SQL Server"},
};

} // namespace tfGeneCusr

using namespace tfGeneCusr;

// Builds the tabs and buttons in code and loads the settings at the end. Control names have to
// stay in step with the INI keys and with the handler names given to ConectarBoton.
TfGENECUSR::TfGENECUSR(QWidget* Parent) : TForm(Parent)
{
    setObjectName(QStringLiteral("fGENECUSR"));
    SetCaption(QStringLiteral("Configuración Personal"));
    setWindowFlags(windowFlags() & ~Qt::WindowMaximizeButtonHint);
    TfGENEINIC::AsignarTecladoEstandar(*this);

    auto* raiz = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    raiz->addWidget(PageControl1);

    PagGeneral = Pagina(PageControl1, "PagGeneral", QStringLiteral("General"));
    auto* general = new QFormLayout(PagGeneral);
    EditAnularModalidadCoat = Casilla(PagGeneral, "EditAnularModalidadCoat",
                                      QStringLiteral("Mantener el aspecto, magnificación y dimensiones tradicionales"));
    // Not editable, so only a listed theme can be chosen; the three lists below accept any typed
    // text.
    EditAspectoAplicacion = Lista(PagGeneral, "EditAspectoAplicacion", false);
    EditAspectoAplicacion->setItemDelegate(new TDelegadoTemas(this));
    EditMagnificacionAplicacion = Lista(PagGeneral, "EditMagnificacionAplicacion", true);
    EditDimensionesVentanaPrincipal = Lista(PagGeneral, "EditDimensionesVentanaPrincipal", true);
    EditModalidadInterfazOperativa = Lista(PagGeneral, "EditModalidadInterfazOperativa", true);
    ReinicializarValores =
        Casilla(PagGeneral, "ReinicializarValores",
                QStringLiteral("Reinicializar valores (asumir los de la Configuración del Sistema)"));
    general->addRow(EditAnularModalidadCoat);
    general->addRow(QStringLiteral("Aspecto de la Aplicación (Tema)"), EditAspectoAplicacion);
    general->addRow(QStringLiteral("Magnificación de la Aplicación"), EditMagnificacionAplicacion);
    general->addRow(QStringLiteral("Dimensiones de la Ventana Principal"), EditDimensionesVentanaPrincipal);
    general->addRow(QStringLiteral("Modalidad de Interfaz Operativa"), EditModalidadInterfazOperativa);
    general->addRow(ReinicializarValores);

    PagDashboard = Pagina(PageControl1, "PagDashboard", QStringLiteral("Dashboard"));
    auto* dashboard = new QFormLayout(PagDashboard);
    EditSituacionInicialMiDashboard = Lista(PagDashboard, "EditSituacionInicialMiDashboard", true);
    EditSituacionInicialMiDashboard->addItems({QStringLiteral("Activado"), QStringLiteral("Desactivado"),
                                               QStringLiteral("Oculto"), QStringLiteral("Minimizado")});
    dashboard->addRow(QStringLiteral("Situación Inicial de Mi Dashboard"), EditSituacionInicialMiDashboard);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    pbSubir_Item = Boton(PagDashboard, "pbSubir_Item", QStringLiteral("▲"),
                         QStringLiteral("Subir el elemento de la lista seleccionado"));
    pbBajar_Item = Boton(PagDashboard, "pbBajar_Item", QStringLiteral("▼"),
                         QStringLiteral("Bajar el elemento de la lista seleccionado"));
    pbEliminar_Item =
        Boton(PagDashboard, "pbEliminar_Item", QStringLiteral("−"), QStringLiteral("Eliminar elementos de la lista"));
    pbAgregar_Item =
        Boton(PagDashboard, "pbAgregar_Item", QStringLiteral("+"), QStringLiteral("Agregar elementos a la lista"));
    pbRestablecer_CfgMiDashboardDefault =
        Boton(PagDashboard, "pbRestablecer_CfgMiDashboardDefault", QStringLiteral("↺"),
              QStringLiteral("Restablecer la configuración previa de Mi Dashboard"));
    for (QPushButton* b :
         {pbSubir_Item, pbBajar_Item, pbEliminar_Item, pbAgregar_Item, pbRestablecer_CfgMiDashboardDefault}) {
        botones->addWidget(b);
        // The handler's name is derived from the button's: pbSubir_Item goes with
        // pbSubir_ItemClick. Renaming either one alone breaks the pair.
        ConectarBoton(b, b->objectName() + QStringLiteral("Click"));
    }
    dashboard->addRow(QStringLiteral("Configuración de Mi Dashboard (Predeterminada)"), botones);
    EditCfgMiDashboardDefault = new QListWidget(PagDashboard);
    EditCfgMiDashboardDefault->setObjectName(QStringLiteral("EditCfgMiDashboardDefault"));
    dashboard->addRow(EditCfgMiDashboardDefault);
    ForzarReinicioCfgMiDashboard =
        Casilla(PagDashboard, "ForzarReinicioCfgMiDashboard",
                QStringLiteral("Forzar el reinicio de la ubicación de los elementos de Mi Dashboard"));
    dashboard->addRow(ForzarReinicioCfgMiDashboard);

    PagDiagnostico = Pagina(PageControl1, "PagDiagnostico", QStringLiteral("Diagnóstico"));
    auto* diagnostico = new QVBoxLayout(PagDiagnostico);
    // Addresses of the members, so that the loop can create each box and store it in its own
    // field.
    QCheckBox** casillas[] = {&EditDiagnosticoConfiguracionRegistro, &EditDiagnosticoComprobacionDLLs,
                              &EditDiagnosticoRealizacionBackupBD, &EditDiagnosticoAgenteMSSQL,
                              &EditDiagnosticoPswMSSQL};
    for (int i = 0; i < 5; ++i) {
        const QByteArray nombre = QByteArray("Edit") + kDiagnosticos[i].Nombre;
        *casillas[i] = Casilla(PagDiagnostico, nombre.constData(), QString::fromUtf8(kDiagnosticos[i].Texto));
        diagnostico->addWidget(*casillas[i]);
        connect(*casillas[i], &QCheckBox::clicked, this, [this] { EditAnularModalidadCoatClick(this); });
    }
    diagnostico->addStretch();

    PagCertificados = Pagina(PageControl1, "PagCertificados", QStringLiteral("Certificados"));
    auto* certificados = new QFormLayout(PagCertificados);
    EditCertificadoFirmaElectronica = new QLineEdit(PagCertificados);
    EditCertificadoFirmaElectronica->setObjectName(QStringLiteral("EditCertificadoFirmaElectronica"));
    EditTipoUbicacionCertificado = Lista(PagCertificados, "EditTipoUbicacionCertificado", false);
    // The empty first item lets the user choose no location, and gives a saved empty value
    // something to match.
    EditTipoUbicacionCertificado->addItems({QString(), QStringLiteral("Interna"), QStringLiteral("Externa")});
    EditCertificadoOrganismoTributario = new QLineEdit(PagCertificados);
    EditCertificadoOrganismoTributario->setObjectName(QStringLiteral("EditCertificadoOrganismoTributario"));
    certificados->addRow(QStringLiteral("Huella Digital del Certificado de Firma Electrónica"),
                         EditCertificadoFirmaElectronica);
    certificados->addRow(QStringLiteral("Tipo de Ubicación del Certificado"), EditTipoUbicacionCertificado);
    certificados->addRow(QStringLiteral("Huella Digital del Certificado para Organismo Tributario"),
                         EditCertificadoOrganismoTributario);

    PagAdicional = Pagina(PageControl1, "PagAdicional", QStringLiteral("Adicional"));
    auto* adicional = new QVBoxLayout(PagAdicional);
    pbCambiarEstado2_ClaveAcceso =
        Boton(PagAdicional, "pbCambiarEstado2_ClaveAcceso", QStringLiteral("Cambiar la Clave de Acceso"), QString());
    ConectarBoton(pbCambiarEstado2_ClaveAcceso, QStringLiteral("pbCambiarEstado2_ClaveAccesoClick"));
    adicional->addWidget(pbCambiarEstado2_ClaveAcceso);
    adicional->addStretch();

    auto* panel = new QHBoxLayout;
    panel->addStretch();
    pbAplicar = Boton(this, "pbAplicar", QStringLiteral("&Aplicar"), QStringLiteral("Grabar los datos en el registro"));
    pbCancelar = Boton(this, "pbCancelar", QStringLiteral("&Cancelar"),
                       QStringLiteral("Abandonar sin grabar los datos en el registro"));
    panel->addWidget(pbAplicar);
    panel->addWidget(pbCancelar);
    raiz->addLayout(panel);
    ConectarBoton(pbAplicar, QStringLiteral("pbAplicarClick"));
    ConectarBoton(pbCancelar, QStringLiteral("pbCancelarClick"));
    // The signal comes only from the user's clicks. A change made in code with setChecked does not
    // raise it, so CargarConfiguracion calls the handler itself.
    connect(EditAnularModalidadCoat, &QCheckBox::clicked, this, [this] { EditAnularModalidadCoatClick(this); });

    resize(560, 400);
    // Must stay last: it selects a tab, gives a button the focus and fills controls, all of which
    // have to exist by then.
    FormCreate(this);
}

// One section for each Windows user name, so people sharing the INI file keep separate settings.
QString TfGENECUSR::SeccionUsuario()
{
    return QStringLiteral("Configuración ") + GetUsuarioWindows();
}

// Turns the saved text into one line per element: "Ventas|url1·Stock|url2·" becomes "Ventas -
// url1" and "Stock - url2". An empty text splits into a single empty line, which is removed, so
// the list comes out empty.
QStringList TfGENECUSR::ListaDesdeGuardada(const QString& Guardada)
{
    QString texto = Guardada;
    texto.replace(kPunto, u'\n');
    texto.replace(u'|', QStringLiteral(" - "));
    QStringList lineas = texto.split(u'\n');
    // The last part ends in "·" too: no empty line after it.
    if (!lineas.isEmpty() && lineas.last().isEmpty())
        lineas.removeLast();
    return lineas;
}

// The reverse of ListaDesdeGuardada: "Ventas - url1" and "Stock - url2" give
// "Ventas|url1·Stock|url2·". A " - " inside a title also becomes "|" and returns as " - " on
// loading. The characters "·" and "|" belong to the format: in a title, the first would split the
// element and the second would come back as " - ". An empty list gives an empty text.
QString TfGENECUSR::ListaAGuardar(const QStringList& Lineas)
{
    QString texto;
    for (const QString& l : Lineas)
        texto += l + u'\n';
    texto.replace(u'\n', kPunto);
    texto.replace(QStringLiteral(" - "), QStringLiteral("|"));
    return texto;
}

// The extracted word is cut at the "x": "1280x768" gives 1280 and 768. A missing part reads as an
// empty text, so it fails the conversion like any non-numeric one and gives 0; callers get no
// other sign of failure.
void TfGENECUSR::DimensionesVentana(const QString& Texto, int& Ancho, int& Alto)
{
    QString palabra;
    ExtraerToken(1, Texto, QStringLiteral(" "), palabra);
    const QStringList partes = palabra.split(u'x');
    bool ok = false;
    Ancho = partes.value(0).toInt(&ok);
    if (!ok)
        Ancho = 0;
    Alto = partes.value(1).toInt(&ok);
    if (!ok)
        Alto = 0;
}

// ---- Opening and the controls ----

void TfGENECUSR::FormCreate(QObject*)
{
    SetActiveTab(PageControl1, PagGeneral);
    pbAplicar->setFocus(Qt::OtherFocusReason);
    CargarConfiguracion();
}

// Fills the controls from the INI file, both on opening and when the dashboard list is restored,
// so it has to work on controls that already hold values: lists are emptied before they are
// filled. The two boxes that ask for a reset, ReinicializarValores and
// ForzarReinicioCfgMiDashboard, are not touched.
void TfGENECUSR::CargarConfiguracion()
{
    const TConfiguracionAplicacion& c = ConfiguracionAplicacion();
    EditAnularModalidadCoat->setChecked(Leer(QStringLiteral("AnularModalidadCoat"), kNO) == kSI);
    // Sets the enabled state of the three lists to match the value just loaded.
    EditAnularModalidadCoatClick(this);

    EditAspectoAplicacion->clear();
    EditAspectoAplicacion->addItems({QStringLiteral("Windows"), QStringLiteral("Basic")});
    // Styles found at run time follow the two fixed names. The default theme read below can be
    // selected only if it is among them.
    EditAspectoAplicacion->addItems(LineasTexto(GetListaEstilos()));
    // Adding items to an empty list makes the first one current and puts it in the edit field, so
    // the saved values must be set after this.
    const auto llenar = [](QComboBox* Lista, const QStringList& Elementos) {
        Lista->clear();
        Lista->addItems(Elementos);
    };
    llenar(EditMagnificacionAplicacion,
           ElementosLista(c.ListaMagnificaciones, QStringLiteral("Auto,100%,112%,125%,137%,150%,162%,175%,187%,200%")));
    llenar(EditDimensionesVentanaPrincipal,
           ElementosLista(c.ListaDimensionesVentana,
                          QStringLiteral("FullScreen,VGA 640x480,SVGA 800x600,XGA 1024x768,HD 1280x720,WXGA "
                                         "1280x768,WXGA 1360x768,SXGA 1280x1024,WXGA+ 1440x900,WSXGA "
                                         "1600x1024,UXGA 1600x1200,FHD 1920x1080,QHD 2560x1440,4KUHD 2560x1440")));
    llenar(EditModalidadInterfazOperativa,
           ElementosLista(c.ListaModalidadesInterfaz, QStringLiteral("Auto,Tabulada,Lateral,Clasica")));

    // The fixed list needs a matching item, whereas the editable ones below show the saved text
    // even when it is not among their options.
    Seleccionar(EditAspectoAplicacion, Leer(QStringLiteral("AspectoAplicacion"), QStringLiteral("Jativa")));
    EditMagnificacionAplicacion->setEditText(Leer(QStringLiteral("MagnificacionAplicacion"), QStringLiteral("Auto")));
    EditDimensionesVentanaPrincipal->setEditText(
        Leer(QStringLiteral("DimensionesVentanaPrincipal"), QStringLiteral("FullScreen")));
    EditModalidadInterfazOperativa->setEditText(
        Leer(QStringLiteral("ModalidadInterfazOperativa"), QStringLiteral("Tabulada")));
    EditSituacionInicialMiDashboard->setEditText(
        Leer(QStringLiteral("SituacionInicialMiDashboard"), QStringLiteral("Desactivado")));

    EditCfgMiDashboardDefault->clear();
    EditCfgMiDashboardDefault->addItems(ListaDesdeGuardada(Leer(QStringLiteral("CfgMiDashboardDefault"), QString())));

    // A check that has never been saved counts as switched on, because the default is "SI".
    for (const TDiagnostico& d : kDiagnosticos)
        if (auto* casilla = findChild<QCheckBox*>(QStringLiteral("Edit") + QLatin1String(d.Nombre)))
            casilla->setChecked(Leer(QLatin1String(d.Nombre), kSI) == kSI);

    EditCertificadoFirmaElectronica->setText(Leer(QStringLiteral("CertificadoFirmaElectronica"), QString()));
    EditCertificadoOrganismoTributario->setText(Leer(QStringLiteral("CertificadoOrganismoTributario"), QString()));
    Seleccionar(EditTipoUbicacionCertificado, Leer(QStringLiteral("TipoUbicacionCertificado"), QString()));
}

// The result depends on this one box alone, whatever control raised the call, so it can be
// repeated at any time. The interface mode list stays enabled in both cases.
void TfGENECUSR::EditAnularModalidadCoatClick(QObject*)
{
    const bool tradicional = EditAnularModalidadCoat->isChecked();
    for (QComboBox* l : {EditAspectoAplicacion, EditMagnificacionAplicacion, EditDimensionesVentanaPrincipal})
        l->setEnabled(!tradicional);
}

// Called by the list's delegate for each item, after the style has drawn the background. Rect is
// the item's area and Indice its row.
void TfGENECUSR::EditAspectoAplicacionDrawItem(QPainter* Canvas, const QRect& Rect, int Indice)
{
    const QString texto = EditAspectoAplicacion->itemText(Indice);
    QString palabras;
    SepararPalabras(texto, palabras);
    // The pen may change below; saving and restoring keeps the red from reaching whatever is
    // painted next.
    Canvas->save();
    Canvas->drawText(Rect.adjusted(2, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, palabras);
    // The test asks whether the item's text occurs inside the literal, not the other way round. An
    // empty text occurs in every string, so it is ruled out first.
    if (!texto.isEmpty() && QStringLiteral("Donostia").contains(texto)) {
        // The mark starts where the name ends: the width of the name and one space is added to the
        // same left margin of 2.
        const int x = Canvas->fontMetrics().horizontalAdvance(palabras + u' ');
        Canvas->setPen(GetBetterColor(QColor(Qt::red)));
        Canvas->drawText(Rect.adjusted(2 + x, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral(" ¡Nuevo!"));
    }
    Canvas->restore();
}

// ---- The dashboard list ----

void TfGENECUSR::pbSubir_ItemClick(QObject*)
{
    QListWidget* l = EditCfgMiDashboardDefault;
    const int i = l->currentRow();
    if (l->count() == 0 || i <= 0)
        return;
    // The item is taken out before it is inserted: from row 2 it goes to row 1, and the one that
    // was there moves down to 2. Taking it out loses the selection, which is set again so that
    // repeated clicks keep moving the same element.
    l->insertItem(i - 1, l->takeItem(i));
    l->setCurrentRow(i - 1);
}

void TfGENECUSR::pbBajar_ItemClick(QObject*)
{
    QListWidget* l = EditCfgMiDashboardDefault;
    const int i = l->currentRow();
    // The last row has nothing below it to exchange with.
    if (l->count() == 0 || i < 0 || i >= l->count() - 1)
        return;
    // The item below goes above the selected one.
    l->insertItem(i, l->takeItem(i + 1));
}

void TfGENECUSR::pbEliminar_ItemClick(QObject*)
{
    QListWidget* l = EditCfgMiDashboardDefault;
    const int i = l->currentRow();
    if (i < 0)
        return;
    // takeItem hands the item over to the caller, which has to delete it.
    delete l->takeItem(i);
    // The selection goes to the element above, or to the new first row when the first was removed,
    // so the button can be pressed again at once.
    if (l->count() > 0)
        l->setCurrentRow(qMax(0, i - 1));
}

// Asks for the title and then for the address; an empty answer to either adds nothing. The new
// element goes to the end of the list and reaches the INI file only with Aplicar.
void TfGENECUSR::pbAgregar_ItemClick(QObject*)
{
    QString titulo;
    MensajePedirDato(QStringLiteral("Introduzca el título del nuevo elemento:"), titulo);
    if (titulo.isEmpty())
        return;
    QString url;
    MensajePedirDato(QStringLiteral("Introduzca la dirección Web del nuevo elemento (url):"), url);
    if (url.isEmpty())
        return;
    // The same separator that ListaAGuardar turns into "|" when saving.
    EditCfgMiDashboardDefault->addItem(titulo + QStringLiteral(" - ") + url);
}

// Reloads every setting the form reads from the INI file, not the list alone, so unsaved changes
// on the other tabs are replaced too.
void TfGENECUSR::pbRestablecer_CfgMiDashboardDefaultClick(QObject*)
{
    CargarConfiguracion();
}

// ---- Applying ----

void TfGENECUSR::pbAplicarClick(QObject*)
{
    if (!ValidarConfiguracion())
        return;
    try {
        // Keys are written one after another, so an exception leaves the later ones unwritten and
        // skips the restart question.
        GrabarConfiguracion();
    } catch (const fw::EArchivoINI& e) {
        // The file cannot be read or saved (missing, read-only): the form
        // stays open with the user's values.
        MensajeAviso(QStringLiteral("¡No ha sido posible grabar la Configuración Personal!. Motivo: ") + e.Mensaje());
        return;
    }
    Cerrar();
}

// Nothing has to be undone, because the controls reach the INI file only through
// GrabarConfiguracion.
void TfGENECUSR::pbCancelarClick(QObject*)
{
    Cerrar();
}

void TfGENECUSR::pbSalirClick(QObject*)
{
    Cerrar();
}

// Gives a notice but never prevents saving, since each path returns true. FullScreen has no
// measurements and leaves early.
bool TfGENECUSR::ValidarConfiguracion()
{
    const QString dimensiones = EditDimensionesVentanaPrincipal->currentText();
    if (dimensiones == QLatin1String("FullScreen"))
        return true;
    int ancho = 0, alto = 0;
    DimensionesVentana(dimensiones, ancho, alto);
    // Either side falling short is enough: 1024 by 768 gets the notice for its width, 1280 by 720
    // does not. A text with no readable size counts as 0 by 0 and gets it too.
    if (ancho < 1280 || alto < 720)
        MensajeInformacion(QStringLiteral("Tenga en cuenta que, en dimensiones críticas de la Ventana Principal, la "
                                          "visualización de ciertos elementos puede verse afectada"));
    return true;
}

// Writes the form to the user's section. The general and dashboard keys depend on the
// ReinicializarValores box; the diagnostic and certificate keys are written in both cases.
void TfGENECUSR::GrabarConfiguracion()
{
    QStringList lineas;
    for (int i = 0; i < EditCfgMiDashboardDefault->count(); ++i)
        lineas << EditCfgMiDashboardDefault->item(i)->text();
    const QString lista = ListaAGuardar(lineas);
    bool reiniciarUbicacion = ForzarReinicioCfgMiDashboard->isChecked();
    // Compared before the new list is written, or it would be checked against itself. A saved list
    // is empty or ends in "·", so the default "NO" can match none, and a list never saved counts
    // as changed, even an empty one.
    if (!reiniciarUbicacion && lista != Leer(QStringLiteral("CfgMiDashboardDefault"), kNO))
        reiniciarUbicacion = true;

    // With the box ticked just three keys are emptied; the window size, the interface mode and the
    // dashboard keys keep what the file already holds.
    if (ReinicializarValores->isChecked()) {
        // Empty in the user's section: the shared section's values apply.
        for (const char* clave : {"AnularModalidadCoat", "AspectoAplicacion", "MagnificacionAplicacion"})
            Grabar(QLatin1String(clave), QString());
    } else {
        Grabar(QStringLiteral("AnularModalidadCoat"), EditAnularModalidadCoat->isChecked() ? kSI : kNO);
        Grabar(QStringLiteral("AspectoAplicacion"), TextoSeleccionado(EditAspectoAplicacion));
        Grabar(QStringLiteral("MagnificacionAplicacion"), EditMagnificacionAplicacion->currentText());
        Grabar(QStringLiteral("DimensionesVentanaPrincipal"), EditDimensionesVentanaPrincipal->currentText());
        Grabar(QStringLiteral("ModalidadInterfazOperativa"), EditModalidadInterfazOperativa->currentText());
        Grabar(QStringLiteral("SituacionInicialMiDashboard"), EditSituacionInicialMiDashboard->currentText());
        Grabar(QStringLiteral("CfgMiDashboardDefault"), lista);
        // Emptied when the list has changed or the user asked for it, so that an arrangement
        // stored for other elements is not kept.
        if (reiniciarUbicacion)
            Grabar(QStringLiteral("CfgMiDashboard"), QString());
    }
    for (const TDiagnostico& d : kDiagnosticos) {
        const auto* casilla = findChild<QCheckBox*>(QStringLiteral("Edit") + QLatin1String(d.Nombre));
        // A box that is not found is saved as "NO".
        Grabar(QLatin1String(d.Nombre), casilla && casilla->isChecked() ? kSI : kNO);
    }
    Grabar(QStringLiteral("CertificadoFirmaElectronica"), EditCertificadoFirmaElectronica->text());
    Grabar(QStringLiteral("CertificadoOrganismoTributario"), EditCertificadoOrganismoTributario->text());
    Grabar(QStringLiteral("TipoUbicacionCertificado"), TextoSeleccionado(EditTipoUbicacionCertificado));

    // Asked once everything is written, so that a restart reads the new values.
    PreguntarReinicioAplicacion(QStringLiteral("Para hacer efectivos los cambios realizados es necesario reiniciar la "
                                               "aplicación. ¿Desea hacerlo ahora?"));
}

// ---- The access password ----

void TfGENECUSR::pbCambiarEstado2_ClaveAccesoClick(QObject*)
{
    QString respuesta;
    MensajeConfirmacion(QStringLiteral("Este proceso cambiará su Clave de Acceso actual. ¿Desea continuar?"), kNO,
                        respuesta);
    if (respuesta != kSI || !ModuloDatos)
        return;
    const QString usuario = TModuloDatos::CodigoUsuarioActual();
    // "Password" asks for a masked entry.
    QString actual = QStringLiteral("Password");
    MensajePedirDato(QStringLiteral("Introduzca su Clave de Acceso actual: "), actual);
    if (!ModuloDatos->ClaveAccesoUsuarioCorrecta(usuario, actual)) {
        MensajeAviso(QStringLiteral("La clave intruducida no coincide con su Clave de Acceso actual"));
        return;
    }
    QString nueva = QStringLiteral("Password");
    MensajePedirDato(QStringLiteral("Introduzca su nueva Clave de Acceso: "), nueva);
    // An empty password is accepted, but it takes this extra confirmation besides the general one
    // that follows.
    if (nueva.isEmpty()) {
        MensajeConfirmacion(QStringLiteral("Su Clave de Acceso actual quedará en blanco. ¿Desea continuar?"), kNO,
                            respuesta);
        if (respuesta != kSI)
            return;
    }
    MensajeConfirmacion(QStringLiteral("Su Clave de Acceso actual será sustituida por la nueva. ¿Desea continuar?"),
                        kNO, respuesta);
    if (respuesta != kSI)
        return;
    // Filled in by the call when it fails, to tell the user why; success shows no message here.
    QString motivo;
    if (!ModuloDatos->CambiarClaveAccesoUsuario(usuario, nueva, motivo))
        MensajeAviso(QStringLiteral("¡No ha sido posible cambiar la Clave de Acceso!. Motivo: ") + motivo);
}
