// The packing-list form: its screen, the note it shows and the packing
// lines (numbering, completion of a line from the column just left).
#include "shipping/packing/TfFACTEMPA.h"

#include "common/services/Aspecto.h"
#include "common/services/TfGENEINIC.h"
#include "data/ContextoDatos.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBDataSource.h"
#include "data/TZRBTable.h"
#include "data/ValoresInicialesProgramas.h"
#include "helpers/Mensajes.h"
#include "platform/dataset/Abort.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbConnection.h"
#include "platform/format/Regional.h"
#include "warehouse/TMDAlmacen.h"

#include <QColor>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <climits>
#include <cmath>

using fw::dataset::TDataSet;
using fw::dataset::TDataSetState;
using fw::dataset::TField;

namespace tfFactEmpa {

const QString kNoExisteAlbaran = QStringLiteral("¡ No existe el albarán.");
const QString kNoAnadir = QStringLiteral("No se pueden añadir registros");
const QString kLineaMaxima = QStringLiteral("¡ La lista de empaque no admite más líneas (máximo 32767) !");
constexpr int kMaximoLinea = 32767;
const QString kNoModificarClave = QStringLiteral("¡ No se puede modificar la clave del registro !");

// Null values, text that is no number, NaN and infinities all count as 0, so the weights and
// quantities worked out from database values start from finite numbers.
double NumeroEmpa(const QVariant& Valor)
{
    bool ok = false;
    const double n = Valor.toDouble(&ok);
    return ok && std::isfinite(n) ? n : 0.0;
}

// The three label-number columns show the first line of their text.
bool EsColumnaNumeroEtiqueta(const QString& Campo)
{
    return Campo.startsWith(QLatin1String("NumeroEtiqueta"), Qt::CaseInsensitive);
}

} // namespace tfFactEmpa

using namespace tfFactEmpa;

namespace {

// The double click of the note number's text goes to the form's search of
// notes (the spin box's own text edit gets the mouse).
class TDobleClicNota : public QObject {
public:
    // The filter is a child of the text edit it watches and is destroyed with it. The form is only
    // pointed to, not owned.
    TDobleClicNota(TfFACTEMPA* Form, QObject* Padre) : QObject(Padre), fForm(Form) { }

protected:
    bool eventFilter(QObject* Objeto, QEvent* Evento) override
    {
        if (Evento->type() == QEvent::MouseButtonDblClick)
            fForm->BuscarDatosDBEdit(fForm->EditRango);
        // The base filter returns false, so the double click still reaches the text edit after the
        // search.
        return QObject::eventFilter(Objeto, Evento);
    }

private:
    TfFACTEMPA* fForm;
};

} // namespace

// Builds the screen first, then hangs the table and grid handlers on it, and calls FormCreate
// last, so that whatever the form opens there finds its widgets, calculated fields and handlers in
// place.
TfFACTEMPA::TfFACTEMPA(QWidget* Parent)
    : TfMaestroEstandar(TVarianteMaestro::Rejilla, QStringLiteral("fFACTEMPA"), Titulo(), QStringLiteral("LPACKING"),
                        Parent)
{
    SeleccionarColumnaCero = true;
    ColumnaCeroAlInsertar = true;
    SetCampoClave(QStringLiteral("NumeroAlbaran"));
    // A line another user took meanwhile moves the new one to the next free.
    CampoNumeracion = QStringLiteral("Linea");
    RepintarAlActivar = true;
    CrearCabecera();
    CrearBotones();
    CrearColumnas();

    // Decides the number of the new line before the insert starts and leaves it in ContadorLineas,
    // from where RellenarCamposFijos writes it into the row. Without a valid note (fAlbaran is 0)
    // the insert is refused, since the row would belong to no note.
    Table1->BeforeInsert = [this](TDataSet&) {
        if (fAlbaran == 0) {
            MensajeAviso(kNoAnadir);
            fw::dataset::Abort();
        }
        // A line added at the end takes the highest number plus one: with lines up to 7 the new
        // one is 8. In a note without lines MAX is null, which reads as 0 and gives 1.
        if (!EsInsercionLinea) {
            fw::db::TDbConnection* c = ConexionEmpresaActiva();
            ContadorLineas =
                (c ? c->Scalar(QStringLiteral("SELECT MAX(Linea) FROM LPACKING WHERE NumeroAlbaran = ?"), {fAlbaran})
                         .toInt()
                   : 0)
                + 1;
        } else {
            // A line inserted between others takes the number of the row the cursor stands on.
            ContadorLineas = Table1->FieldByName(QStringLiteral("Linea"))->AsInteger();
        }
        // The line numbers are small integers.
        if (ContadorLineas > kMaximoLinea) {
            // 32767 is the last number accepted. When the highest line already has it, the next
            // would be 32768 and the insert stops here, before the base class handler runs.
            MensajeAviso(kLineaMaxima);
            fw::dataset::Abort();
        }
        Table1BeforeInsert(Table1);
    };
    Table1->BeforeEdit = [this](TDataSet&) {
        // The note line and what it holds are the row's identity.
        const int columna = ColumnaSeleccionada();
        // These are positions in the column list set by CrearColumnas: 0 is LineaAlbaran and 1 is
        // Contenido. If the columns are reordered there, this test has to follow. From any other
        // column the row opens for editing.
        if (columna == 0 || columna == 1) {
            MensajeAviso(kNoModificarClave);
            fw::dataset::Abort();
        }
    };
    Table1->AfterPost = [this](TDataSet&) {
        // A line inserted between others goes through the shared services' standard handler
        // instead of the base class one, and the table is then read again.
        if (EsInsercionLinea) {
            if (TfGENEINIC* s = Servicios())
                s->DataSetAfterPostStandard(*Table1);
            // Cleared here so that the next insert is numbered from the highest line again, unless
            // it is marked as an insertion too.
            EsInsercionLinea = false;
            Table1->Refresh();
            // The marked row may no longer be there after the refresh, so the bookmark is tested
            // before going back to it, and it is then forgotten in either case.
            if (Table1->BookmarkValid(MarcaInsercion))
                Table1->GotoBookmark(MarcaInsercion);
            MarcaInsercion = {};
        } else {
            Table1AfterPost(Table1);
        }
        // The totals are recalculated after a post or a delete only while the pbTotales button is
        // held down, so the user can enter many lines without paying for it each time.
        if (pbTotales->isChecked())
            RecalcularTotales();
    };
    Table1->AfterDelete = [this](TDataSet&) {
        if (pbTotales->isChecked())
            RecalcularTotales();
    };
    Table1->OnCalcFields = [this](TDataSet&) { CalcularCampos(); };
    // The grid's double click reaches this form's own searches (the
    // master's handler it would otherwise reach does nothing).
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { DBGrid1DblClick(DBGrid1); });
    DBGrid1->OnKeyDown = [this](QObject* Sender, int& Key, Qt::KeyboardModifiers Shift) {
        DBGrid1KeyDown(Sender, Key, Shift);
    };
    DBGrid1->OnTextoCelda = [](TDataSet&, const TField& Campo) -> QString {
        if (!EsColumnaNumeroEtiqueta(Campo.FieldName()))
            return QString();
        // Several label numbers are kept in one field, one per line. "00000012" and "00000013" on
        // two lines show as "00000012...", and a single number without a line break shows as it
        // is. A carriage return left by a CR LF break is removed.
        const QStringList lineas = Campo.AsString().split(QStringLiteral("\n"));
        QString texto = lineas.value(0);
        texto.remove(u'\r');
        return lineas.size() > 1 ? texto + QStringLiteral("...") : texto;
    };
    // Grey as the visual style in use gives it.
    DBGrid1->OnColorCelda = [](TDataSet&, const TField& Campo) -> QColor {
        // An invalid colour is returned for the other columns; only the label numbers are given a
        // grey.
        if (!EsColumnaNumeroEtiqueta(Campo.FieldName()))
            return QColor();
        return GetBetterColor(QColor(0x80, 0x80, 0x80));
    };
    resize(1100, 600);
    FormCreate();
}

TfFACTEMPA::~TfFACTEMPA() = default;

// Lays out the note's data in two rows above the grid. Only the note number can be changed by the
// user; the other boxes just show what MostrarCabecera reads.
void TfFACTEMPA::CrearCabecera()
{
    auto* rejilla = new QGridLayout;
    int columna = 0;
    // The helper places a caption and its box in the next two cells and moves columna on, so the
    // order of the calls is the order on screen. A width of 0 leaves the box free to grow.
    auto texto = [&](const QString& Etiqueta, const char* Nombre, int Fila, int Ancho) {
        rejilla->addWidget(new QLabel(Etiqueta, AreaCliente()), Fila, columna++);
        auto* e = new QLineEdit(AreaCliente());
        e->setObjectName(QLatin1String(Nombre));
        e->setReadOnly(true);
        // Keeps the tab key from stopping at boxes that cannot be edited.
        e->setFocusPolicy(Qt::NoFocus);
        if (Ancho > 0)
            e->setMaximumWidth(Ancho);
        rejilla->addWidget(e, Fila, columna++);
        return e;
    };
    rejilla->addWidget(new QLabel(QStringLiteral("Albarán"), AreaCliente()), 0, columna++);
    EditRango = new QSpinBox(AreaCliente());
    EditRango->setObjectName(QStringLiteral("EditRango"));
    // The value 0 stands for no note: ValidarAlbaran treats it as missing but gives no warning for
    // it.
    EditRango->setRange(0, INT_MAX);
    // Without this, typing 123 would look up notes 1, 12 and 123 in turn, with a warning for each
    // one missing. With it, the change is signalled once the entry is finished.
    EditRango->setKeyboardTracking(false);
    rejilla->addWidget(EditRango, 0, columna++);
    EditFecha = texto(QStringLiteral("Fecha"), "EditFecha", 0, 100);
    EditSuPedido = texto(QStringLiteral("Su Pedido"), "EditSuPedido", 0, 160);
    EditCodigoCliente = texto(QStringLiteral("Cliente"), "EditCodigoCliente", 0, 80);
    EditNombre = texto(QString(), "EditNombre", 0, 0);
    // Starts the second row from the left again.
    columna = 0;
    EditPesoNeto = texto(QStringLiteral("Peso Neto"), "EditPesoNeto", 1, 100);
    EditPesoBruto = texto(QStringLiteral("Peso Bruto"), "EditPesoBruto", 1, 100);
    EditVolumen = texto(QStringLiteral("Volumen"), "EditVolumen", 1, 100);
    EditNumeroBultos = texto(QStringLiteral("Bultos"), "EditNumeroBultos", 1, 80);
    EditTipoEmbalaje = texto(QStringLiteral("Embalaje"), "EditTipoEmbalaje", 1, 0);
    DisposicionCliente()->insertLayout(0, rejilla);
    // The range is already set when this is connected, so the first change that reaches
    // EditRangoChange is the note chosen by TrasCrear or by the user.
    connect(EditRango, &QSpinBox::valueChanged, this, [this] { EditRangoChange(EditRango); });
    // A double click on the note number searches the notes.
    if (auto* texto = EditRango->findChild<QLineEdit*>())
        texto->installEventFilter(new TDobleClicNota(this, texto));
}

void TfFACTEMPA::CrearBotones()
{
    auto* barra = new QHBoxLayout;
    // Each handler is connected by its name as text, so a renamed handler has to be renamed here
    // too; the compiler does not compare them.
    auto boton = [&](const char* Nombre, const QString& Pista, QStyle::StandardPixmap Icono, const char* Manejador) {
        auto* b = new QToolButton(AreaCliente());
        b->setObjectName(QLatin1String(Nombre));
        b->setToolTip(Pista);
        b->setText(Pista);
        b->setIcon(style()->standardIcon(Icono));
        ConectarBoton(b, QLatin1String(Manejador));
        barra->addWidget(b);
        return b;
    };
    pbAplicar = boton("pbAplicar", QStringLiteral("Generar Lista de Empaque Automaticamente"),
                      QStyle::SP_DialogApplyButton, "pbAplicarClick");
    pbTotales = boton("pbTotales", QStringLiteral("Activar/Desactivar el Cálculo de Pesos y Etiquetas"),
                      QStyle::SP_BrowserReload, "pbTotalesClick");
    // The checked state is itself the switch: the handlers after a post and after a delete read it
    // to decide whether to recalculate the totals.
    pbTotales->setCheckable(true);
    pbImprimir = boton("pbImprimir", QStringLiteral("Imprimir la lista de empaque actual"),
                       QStyle::SP_FileDialogDetailedView, "pbImprimirClick");
    pbImprimir3_EtiquetasContenedor =
        boton("pbImprimir3_EtiquetasContenedor", QStringLiteral("Listar Etiquetas de Contenedor"),
              QStyle::SP_DriveHDIcon, "pbImprimir3_EtiquetasContenedorClick");
    pbImprimir4_EtiquetasEnvase = boton("pbImprimir4_EtiquetasEnvase", QStringLiteral("Listar Etiquetas de Envase"),
                                        QStyle::SP_DirIcon, "pbImprimir4_EtiquetasEnvaseClick");
    pbImprimir5_EtiquetasArticulo =
        boton("pbImprimir5_EtiquetasArticulo", QStringLiteral("Listar Etiquetas de Articulo"), QStyle::SP_FileIcon,
              "pbImprimir5_EtiquetasArticuloClick");
    pbExportar_EDI =
        boton("pbExportar_EDI", QStringLiteral("Generar Mensaje EDI de expedición en formato AVIEXP/DESADV"),
              QStyle::SP_ArrowRight, "pbExportar_EDIClick");
    pbImprimir2_AlbaranEDI = boton("pbImprimir2_AlbaranEDI", QStringLiteral("Imprimir el Albaran EDI"),
                                   QStyle::SP_DialogSaveButton, "pbImprimir2_AlbaranEDIClick");
    pbImprimir6_AvisoTransportista =
        boton("pbImprimir6_AvisoTransportista", QStringLiteral("Imprimir el Aviso a Transportista"),
              QStyle::SP_MessageBoxInformation, "pbImprimir6_AvisoTransportistaClick");
    pb_FTP = boton("pb_FTP", QStringLiteral("Consulta del Buzón FTP"), QStyle::SP_DriveNetIcon, "pb_FTPClick");
    barra->addStretch(1);
    // Goes in at position 1, below the header that CrearCabecera put at 0; for that reason the
    // header has to be created first.
    DisposicionCliente()->insertLayout(1, barra);
}

void TfFACTEMPA::CrearColumnas()
{
    using fw::db::TColumnKind;
    using fw::dataset::TFieldKind;
    // These three fields are not stored. They are created before the grid's columns that name
    // them, and CalcularCampos fills them from the texts read by LeerLineasAlbaran.
    Table1->CreateField(QStringLiteral("Contenido"), TFieldKind::Calculated, TColumnKind::Text, 80);
    Table1->CreateField(QStringLiteral("DescripcionEnvaseContenedor"), TFieldKind::Calculated, TColumnKind::Text, 40);
    Table1->CreateField(QStringLiteral("DescripcionEnvase"), TFieldKind::Calculated, TColumnKind::Text, 40);
    auto c = [](const char* Campo, const QString& Titulo, int Ancho, bool SoloLectura = false) {
        return fw::ui::Columna(Campo, Titulo, Ancho, SoloLectura);
    };
    // The column shows the description, while the row stores the code in CodigoEnvaseContenedor.
    // ValidarLineaEmpaque recognises the column by the description field's name, so both places
    // have to agree. The package column works in the same way with CodigoEnvase.
    fw::ui::TColumn contenedor = c("DescripcionEnvaseContenedor", QStringLiteral("Contenedor"), 120);
    contenedor.ButtonStyle = fw::ui::TColumnButtonStyle::cbsEllipsis;
    fw::ui::TColumn envase = c("DescripcionEnvase", QStringLiteral("Envase"), 120);
    envase.ButtonStyle = fw::ui::TColumnButtonStyle::cbsEllipsis;
    QList<fw::ui::TColumn> columnas = {
        c("LineaAlbaran", QStringLiteral("L.Alb"), 45),
        c("Contenido", QStringLiteral("Contenido"), 200, true),
        c("Cantidad", QStringLiteral("Cantidad"), 70),
        c("NumeroEnvaseContenedor", QStringLiteral("N.Cont"), 45),
        contenedor,
        c("PesoEnvaseContenedor", QStringLiteral("Peso C"), 60),
        c("MedidasEnvaseContenedor", QStringLiteral("Medidas Contenedor"), 110),
        c("NumeroEnvase", QStringLiteral("N.Env"), 45),
        envase,
        c("PesoEnvase", QStringLiteral("Peso E"), 60),
        c("MedidasEnvase", QStringLiteral("Medidas Envase"), 110),
        c("PesoNeto", QStringLiteral("P.Neto"), 70),
        c("PesoBrutoConEnvase", QStringLiteral("P.Bruto Env"), 70),
        c("PesoBrutoConContenedor", QStringLiteral("P.Bruto Cont"), 70),
        c("CantidadEtiqContenedor", QStringLiteral("Etq.Cont"), 50),
        c("CantidadEtiqEnvase", QStringLiteral("Etq.Env"), 50),
        c("CantidadEtiqArticulo", QStringLiteral("Etq.Art"), 50),
    };
    // The three names share the beginning that EsColumnaNumeroEtiqueta looks for, which is what
    // gives these columns their shortened text and grey colour.
    for (const char* campo : {"NumeroEtiquetaContenedor", "NumeroEtiquetaEnvase", "NumeroEtiquetaArticulo"}) {
        const QString titulo = QLatin1String(campo) == QLatin1String("NumeroEtiquetaContenedor")
                                   ? QStringLiteral("N.Etq.Cont")
                               : QLatin1String(campo) == QLatin1String("NumeroEtiquetaEnvase")
                                   ? QStringLiteral("N.Etq.Env")
                                   : QStringLiteral("N.Etq.Art");
        fw::ui::TColumn n = c(campo, titulo, 90);
        n.ButtonStyle = fw::ui::TColumnButtonStyle::cbsEllipsis;
        columnas << n;
    }
    DBGrid1->SetColumns(columnas);
}

// Sets the number formats and then chooses the first note to show, which starts the whole loading
// of the form through EditRangoChange.
void TfFACTEMPA::TrasCrear()
{
    const QString formato = QStringLiteral("#,###.##");
    // A field that is not found is passed over and simply keeps its own format.
    for (const char* campo : {"Cantidad", "PesoEnvaseContenedor", "PesoEnvase", "PesoNeto", "PesoBrutoConEnvase",
                              "PesoBrutoConContenedor", "CantidadEtiqContenedor", "CantidadEtiqEnvase",
                              "CantidadEtiqArticulo"})
        if (TField* f = Table1->FindField(QLatin1String(campo)))
            f->DisplayFormat = formato;
    if (TField* f = Table1->FindField(QStringLiteral("NumeroEnvaseContenedor")))
        f->DisplayFormat = QStringLiteral("#,###");
    // The note the caller handed, else the first one.
    int numero = TomarValoresInicialesPrograma(QStringLiteral("TfFACTEMPA")).value(0).toInt();
    if (numero == 0)
        if (fw::db::TDbConnection* c = ConexionEmpresaActiva())
            numero = c->Scalar(QStringLiteral("SELECT NumeroAlbaran FROM ALBARAN ORDER BY NumeroAlbaran LIMIT 1"))
                         .toInt();
    // A spin box does not signal a change when it is given the value it already has. With no notes
    // at all the number is 0, the box's starting value, so the handler is called directly to empty
    // the form.
    if (EditRango->value() == numero)
        EditRangoChange(EditRango);
    else
        EditRango->setValue(numero);
}

// ------------------------------------------------------------ the note

void TfFACTEMPA::EditRangoChange(QObject*)
{
    // ValidarAlbaran aborts when the note does not exist, so AplicarRango runs only for a note
    // that was found.
    Proteger([this] {
        ValidarAlbaran();
        AplicarRango();
    });
}

// Looks the entered number up and either makes it the current note or leaves the form without one.
// Everything is reset before the abort, so no data of the previous note stays on screen or can
// receive new lines.
void TfFACTEMPA::ValidarAlbaran()
{
    fw::db::TDbConnection* c = ConexionEmpresaActiva();
    const int numero = EditRango->value();
    bool existe = false;
    if (c && numero != 0)
        existe = c->Scalar(QStringLiteral("SELECT COUNT(*) FROM ALBARAN WHERE NumeroAlbaran = ?"), {numero}).toInt()
                 > 0;
    if (!existe) {
        // With 0 here MostrarCabecera only clears the boxes and the insert handler refuses new
        // lines.
        fAlbaran = 0;
        fCliente = 0;
        MostrarCabecera();
        // Moves the grid off the previous note's lines by limiting it to note number 0.
        Table1->SetRange({0}, {0});
        if (numero != 0)
            MensajeAviso(kNoExisteAlbaran);
        DevolverFoco(EditRango);
        fw::dataset::Abort();
    }
    // Set before the header is shown, because MostrarCabecera reads the note from fAlbaran and not
    // from the spin box.
    fAlbaran = numero;
    MostrarCabecera();
}

void TfFACTEMPA::AplicarRango()
{
    // The texts are read before the range is applied, because the rows that come with the new
    // range look up their calculated fields in them.
    LeerLineasAlbaran();
    Table1->SetRange({fAlbaran}, {fAlbaran});
}

void TfFACTEMPA::MostrarCabecera()
{
    // Clearing first means that a note without a row, or a missing connection, leaves empty boxes
    // instead of the previous note's data.
    for (QLineEdit* e : {EditFecha, EditSuPedido, EditCodigoCliente, EditNombre, EditPesoNeto, EditPesoBruto,
                         EditVolumen, EditNumeroBultos, EditTipoEmbalaje})
        e->clear();
    fw::db::TDbConnection* c = ConexionEmpresaActiva();
    if (!c || fAlbaran == 0)
        return;
    c->ReadRows(QStringLiteral("SELECT Fecha, SuPedido, CodigoCliente, Nombre, PesoNeto, PesoBruto, Volumen, "
                               "NumeroBultos, TipoEmbalaje FROM ALBARAN WHERE NumeroAlbaran = ?"),
                {fAlbaran}, 9, [&](const QVariant* v) {
                    EditFecha->setText(fw::FechaRegional(v[0].toDateTime().date()));
                    EditSuPedido->setText(v[1].toString());
                    // Besides filling the header this keeps the customer, which
                    // ValidarLineaEmpaque needs to find the customer's agreed packaging for an
                    // article.
                    fCliente = v[2].toInt();
                    EditCodigoCliente->setText(v[2].toString());
                    EditNombre->setText(v[3].toString());
                    EditPesoNeto->setText(fw::FormatearConPlantilla(NumeroEmpa(v[4]), QStringLiteral("#,##0.00")));
                    EditPesoBruto->setText(fw::FormatearConPlantilla(NumeroEmpa(v[5]), QStringLiteral("#,##0.00")));
                    EditVolumen->setText(fw::FormatearConPlantilla(NumeroEmpa(v[6]), QStringLiteral("#,##0.000")));
                    EditNumeroBultos->setText(v[7].toString());
                    EditTipoEmbalaje->setText(v[8].toString());
                });
}

// Loads the texts of the note's lines and of all package types once, so that CalcularCampos needs
// no query for each row drawn. They are as fresh as the last call: a description changed later in
// the database does not show until this runs again.
void TfFACTEMPA::LeerLineasAlbaran()
{
    fContenidoLineas.clear();
    fDescripcionEnvases.clear();
    fw::db::TDbConnection* c = ConexionEmpresaActiva();
    if (!c)
        return;
    c->ReadRows(QStringLiteral("SELECT Linea, CodigoArticulo, Descripcion FROM LALBARAN WHERE NumeroAlbaran = ?"),
                {fAlbaran}, 3, [&](const QVariant* v) {
                    fContenidoLineas.insert(v[0].toInt(), v[1].toString() + QStringLiteral(" - ") + v[2].toString());
                });
    c->ReadRows(QStringLiteral("SELECT Codigo, Descripcion FROM ENVASE"), {}, 2, [&](const QVariant* v) {
        // Codes are folded to one case here and again in CalcularCampos, so a row holding "caja"
        // finds the type "CAJA". Both sides must keep doing the same.
        fDescripcionEnvases.insert(v[0].toString().toCaseFolded(), v[1].toString());
    });
}

void TfFACTEMPA::CalcularCampos()
{
    const int linea = Table1->FieldByName(QStringLiteral("LineaAlbaran"))->AsInteger();
    const auto i = fContenidoLineas.constFind(linea);
    // A packing row whose note line is not in the list gets a null text; an unknown package code
    // gets an empty description.
    Table1->FieldByName(QStringLiteral("Contenido"))->SetValue(i == fContenidoLineas.constEnd() ? QVariant() : *i);
    const auto descripcion = [&](const char* Codigo) {
        const QString codigo = Table1->FieldByName(QLatin1String(Codigo))->AsString().toCaseFolded();
        return fDescripcionEnvases.value(codigo);
    };
    Table1->FieldByName(QStringLiteral("DescripcionEnvaseContenedor"))->SetValue(descripcion("CodigoEnvaseContenedor"));
    Table1->FieldByName(QStringLiteral("DescripcionEnvase"))->SetValue(descripcion("CodigoEnvase"));
}

// ------------------------------------------------------------ new lines

void TfFACTEMPA::RellenarCamposFijos()
{
    // ContadorLineas was set by the handler before the insert, so this must run after it and for
    // the same row.
    Table1->FieldByName(QStringLiteral("NumeroAlbaran"))->SetAsInteger(fAlbaran);
    Table1->FieldByName(QStringLiteral("Linea"))->SetAsInteger(ContadorLineas);
}

void TfFACTEMPA::CompletarNuevoRegistro()
{
    // A duplicated row keeps this note and takes the new line's number.
    RellenarCamposFijos();
}

bool TfFACTEMPA::ValidarDatos(int Columna)
{
    // A negative column means that no particular column was left, so the completion is passed over
    // and only the base class checks run.
    if (Columna >= 0 && !ValidarLineaEmpaque(Columna))
        return false;
    return TfMaestroEstandar::ValidarDatos(Columna);
}

// Fills in the fields that follow from the column just left, reading the note line, the article,
// the package type or earlier packing rows. It returns true on every path: when something is not
// found the row keeps what it had and the user can go on.
bool TfFACTEMPA::ValidarLineaEmpaque(int Columna)
{
    // The fields can be written only while the row is being edited or inserted, and without a note
    // line there is nothing to look the values up by.
    const TDataSetState estado = Table1->State();
    if ((estado != TDataSetState::dsEdit && estado != TDataSetState::dsInsert)
        || Table1->FieldByName(QStringLiteral("LineaAlbaran"))->IsNull())
        return true;
    const TField* dejado = DBGrid1->CampoDeColumna(Columna);
    fw::db::TDbConnection* c = ConexionEmpresaActiva();
    if (!dejado || !c)
        return true;
    const QString campo = dejado->FieldName();
    auto f = [&](const char* Nombre) { return Table1->FieldByName(QLatin1String(Nombre)); };
    const int lineaAlbaran = f("LineaAlbaran")->AsInteger();
    // The article and quantity of the note line.
    auto lineaNota = [&](QString& Articulo, double& Cantidad) {
        // Tells a missing note line from one with quantity 0, since the callback runs only when a
        // row is read.
        bool existe = false;
        c->ReadRows(QStringLiteral("SELECT CodigoArticulo, Cantidad FROM LALBARAN WHERE NumeroAlbaran = ? AND Linea = ?"),
                    {fAlbaran, lineaAlbaran}, 2, [&](const QVariant* v) {
                        existe = true;
                        Articulo = v[0].toString();
                        Cantidad = NumeroEmpa(v[1]);
                    });
        return existe;
    };
    // A package type: tare, labels, measures.
    auto envase = [&](const QString& Codigo, double& Peso, int& Etiquetas, QString& Medidas) {
        // When the code is unknown the result is false and the output values stay as the caller
        // set them, so callers write to the row only on true.
        bool existe = false;
        c->ReadRows(QStringLiteral("SELECT Peso, NumeroEtiquetas, Medidas FROM ENVASE WHERE Codigo = ?"), {Codigo}, 3,
                    [&](const QVariant* v) {
                        existe = true;
                        Peso = NumeroEmpa(v[0]);
                        Etiquetas = static_cast<int>(NumeroEmpa(v[1]));
                        Medidas = v[2].toString();
                    });
        return existe;
    };
    QString articulo;
    double cantidadLinea = 0;
    if (campo.compare(QLatin1String("LineaAlbaran"), Qt::CaseInsensitive) == 0) {
        if (lineaNota(articulo, cantidadLinea)) {
            // What is still unpacked of the note line.
            const double empaquetado = NumeroEmpa(c->Scalar(
                QStringLiteral("SELECT SUM(Cantidad) FROM LPACKING WHERE NumeroAlbaran = ? AND LineaAlbaran = ?"),
                {fAlbaran, lineaAlbaran}));
            // With 100 on the note line and 60 in stored packing rows, 40 is proposed. With 120
            // already packed the difference of -20 becomes 0. When nothing is packed the sum is
            // null, counts as 0 and the full 100 is proposed.
            f("Cantidad")->SetAsFloat(std::max(0.0, cantidadLinea - empaquetado));
            if (MDAlmacen)
                if (const auto e = MDAlmacen->MirarEspecificacionCliente(
                        fCliente, articulo, QStringLiteral("CodigoEnvase;CodigoEnvaseContenedor;CantidadPorEnvase"))) {
                    // Only codes the agreement really holds are copied, so a null one does not
                    // wipe out what the row already has.
                    if (!e->value(0).isNull())
                        f("CodigoEnvase")->SetAsString(e->value(0).toString());
                    if (!e->value(1).isNull())
                        f("CodigoEnvaseContenedor")->SetAsString(e->value(1).toString());
                }
        }
    } else if (campo.compare(QLatin1String("Cantidad"), Qt::CaseInsensitive) == 0) {
        // Without the note line or its article there is no unit weight, so the weights and label
        // counts are left untouched.
        if (!lineaNota(articulo, cantidadLinea))
            return true;
        bool hayArticulo = false;
        double masa = 0;
        QString conEtiqueta;
        c->ReadRows(QStringLiteral("SELECT MasaNeta, ConEtiquetaArticulo FROM ARTICULO WHERE Codigo = ?"), {articulo},
                    2, [&](const QVariant* v) {
                        hayArticulo = true;
                        masa = NumeroEmpa(v[0]);
                        conEtiqueta = v[1].toString().trimmed();
                    });
        if (!hayArticulo)
            return true;
        const double cantidad = f("Cantidad")->AsFloat();
        // For 10 pieces of 2.5 the net weight is 25; a package type with a tare of 1.2 then makes
        // the gross weight 26.2. An unknown package type changes neither the gross weight nor the
        // number of package labels.
        const double neto = cantidad * masa;
        f("PesoNeto")->SetAsFloat(neto);
        double peso = 0;
        int etiquetas = 0;
        QString medidas;
        if (envase(f("CodigoEnvase")->AsString(), peso, etiquetas, medidas)) {
            f("PesoBrutoConEnvase")->SetAsFloat(neto + peso);
            f("CantidadEtiqEnvase")->SetAsInteger(etiquetas);
        }
        // Articles marked "SI" get one label per whole piece: a quantity of 12.7 gives 12 labels.
        // For the others the count already in the row stays.
        if (conEtiqueta == QLatin1String("SI"))
            f("CantidadEtiqArticulo")->SetValue(static_cast<qlonglong>(std::trunc(cantidad)));
    } else if (campo.compare(QLatin1String("DescripcionEnvaseContenedor"), Qt::CaseInsensitive) == 0) {
        double peso = 0;
        int etiquetas = 0;
        QString medidas;
        // Works from the stored code, not from the description in the column. The gross weight
        // adds the container's tare to the row's net weight, so 25 net and a tare of 15 give 40;
        // the net weight has to be filled in before.
        if (envase(f("CodigoEnvaseContenedor")->AsString(), peso, etiquetas, medidas)) {
            f("PesoBrutoConContenedor")->SetAsFloat(f("PesoNeto")->AsFloat() + peso);
            f("CantidadEtiqContenedor")->SetAsInteger(etiquetas);
            f("MedidasEnvaseContenedor")->SetAsString(medidas);
            f("PesoEnvaseContenedor")->SetAsFloat(peso);
        }
    } else if (campo.compare(QLatin1String("DescripcionEnvase"), Qt::CaseInsensitive) == 0) {
        double peso = 0;
        int etiquetas = 0;
        QString medidas;
        // As with the container, the type's label count, measures and tare are copied together,
        // and an unknown code leaves all three as they were.
        if (envase(f("CodigoEnvase")->AsString(), peso, etiquetas, medidas)) {
            f("CantidadEtiqEnvase")->SetAsInteger(etiquetas);
            f("MedidasEnvase")->SetAsString(medidas);
            f("PesoEnvase")->SetAsFloat(peso);
        }
    } else if (campo.compare(QLatin1String("NumeroEnvaseContenedor"), Qt::CaseInsensitive) == 0) {
        // The container's first stored row lends its type, measures and tare.
        c->ReadRows(QStringLiteral("SELECT CodigoEnvaseContenedor, MedidasEnvaseContenedor, PesoEnvaseContenedor "
                                   "FROM LPACKING WHERE NumeroAlbaran = ? AND NumeroEnvaseContenedor = ? "
                                   "ORDER BY Linea LIMIT 1"),
                    {fAlbaran, f("NumeroEnvaseContenedor")->AsInteger()}, 3, [&](const QVariant* v) {
                        // If no stored row of the note uses this container number yet, the
                        // callback does not run and the type, measures and tare are left for the
                        // user to enter.
                        f("CodigoEnvaseContenedor")->SetAsString(v[0].toString());
                        f("MedidasEnvaseContenedor")->SetAsString(v[1].toString());
                        f("PesoEnvaseContenedor")->SetAsFloat(NumeroEmpa(v[2]));
                    });
    } else if (campo.compare(QLatin1String("NumeroEnvase"), Qt::CaseInsensitive) == 0) {
        // The same package number can stand in several containers, so when the row has a container
        // only packages inside it are considered: package 1 of container 2 does not borrow from
        // package 1 of container 1. With no container number the first row of the note with that
        // package number is taken.
        const int contenedor = f("NumeroEnvaseContenedor")->AsInteger();
        // Shared by both queries below, which therefore have to give code, measures and tare in
        // this order.
        const auto presta = [&](const QVariant* v) {
            f("CodigoEnvase")->SetAsString(v[0].toString());
            f("MedidasEnvase")->SetAsString(v[1].toString());
            f("PesoEnvase")->SetAsFloat(NumeroEmpa(v[2]));
        };
        if (contenedor != 0)
            c->ReadRows(QStringLiteral("SELECT CodigoEnvase, MedidasEnvase, PesoEnvase FROM LPACKING WHERE "
                                       "NumeroAlbaran = ? AND NumeroEnvaseContenedor = ? AND NumeroEnvase = ? "
                                       "ORDER BY Linea LIMIT 1"),
                        {fAlbaran, contenedor, f("NumeroEnvase")->AsInteger()}, 3, presta);
        else
            c->ReadRows(QStringLiteral("SELECT CodigoEnvase, MedidasEnvase, PesoEnvase FROM LPACKING WHERE "
                                       "NumeroAlbaran = ? AND NumeroEnvase = ? ORDER BY Linea LIMIT 1"),
                        {fAlbaran, f("NumeroEnvase")->AsInteger()}, 3, presta);
    }
    return true;
}
