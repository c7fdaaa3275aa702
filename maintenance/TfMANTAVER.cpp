// Breakdown notices: the form's controls, its creation, the defaults of a
// new notice, the check of its equipment, the names shown beside the codes
// and the lookups of the equipment and operator edits.
#include "maintenance/TfMANTAVER.h"

#include "common/services/Aspecto.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDataSource.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "maintenance/CalculoMantenimiento.h"
#include "maintenance/TMDMantenimiento.h"
#include "maintenance/TfMANTCAVE.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/widgets/TDBComboBox.h"
#include "platform/widgets/TDBEdit.h"
#include "platform/widgets/TDBMemo.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>
#include <iterator>
#include <optional>

using fw::dataset::TDataSet;
using fw::dataset::TDataSetState;
using fw::dataset::TField;

namespace tfMantAver {

// Shown by ValidarAveria for an empty code as well as for a code that EQUIPO does not hold, so the
// user reads the same text in both cases.
const QString kNoExisteEquipo = QStringLiteral("¡No existe el Equipo!");

// Hands the events of the lookup edits to the form.
class TFiltroEditsAveria : public QObject {
public:
    // Padre becomes the Qt parent and deletes the filter with itself. The form passes itself here,
    // so the form pointer held by the function does not outlive the form.
    TFiltroEditsAveria(QObject* Padre, std::function<bool(QObject*, QEvent*)> Filtro)
        : QObject(Padre), fFiltro(std::move(Filtro))
    { }

protected:
    // Runs before the edit handles the event. A true answer stops the event here, a false one lets
    // the edit process it as usual.
    bool eventFilter(QObject* Objeto, QEvent* Evento) override { return fFiltro(Objeto, Evento); }

private:
    std::function<bool(QObject*, QEvent*)> fFiltro;
};

// The first text of a record lookup (empty when there is no record).
QString PrimerValorAveria(const QVariant& Registro)
{
    // An invalid QVariant converts to an empty list, so a lookup that found nothing ends as an
    // empty text. Otherwise the first element is the one column the callers ask for.
    const QVariantList valores = Registro.toList();
    return valores.isEmpty() ? QString() : valores.first().toString();
}

} // namespace tfMantAver

void RegistrarAveriasMantenimiento()
{
    // The class name is the key a caller must repeat exactly: AbrirProgramaAveria asks whether it
    // is registered before it launches anything. The factories give the new form no parent.
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfMANTAVER"), [] { return new TfMANTAVER(); });
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfMANTCAVE"), [] { return new TfMANTCAVE(); });
}

TPreseleccionDocumentoAveria& PreseleccionDocumentoAveria()
{
    // Built on the first call and then shared, since callers get a reference to the same object.
    // The print button fills it, opens the listing and resets it, so a caller that keeps the
    // reference sees those changes.
    static TPreseleccionDocumentoAveria preseleccion;
    return preseleccion;
}

// ------------------------------------------------------------ creation

TfMANTAVER::TfMANTAVER(QWidget* Parent)
    : TfMaestroEstandar(TVarianteMaestro::Ficha, QStringLiteral("fMANTAVER"), TituloAvisosAveria(),
                        QStringLiteral("AVERIA"), Parent)
{
    // The preset belongs to whoever opens this form now.
    CodigoEquipoPorDefecto.clear();
    IndiceMaestro.clear();

    // These three are not columns of AVERIA: Table1CalcFields fills them from other tables. They
    // are created before CrearControles, which binds edits to the same names.
    for (const char* nombre : {"DescripcionEquipo", "NombreOperarioAviso", "NombreOperarioAsignado"})
        Table1->CreateField(QLatin1String(nombre), fw::dataset::TFieldKind::Calculated, fw::db::TColumnKind::Text, 40);
    Table1->OnCalcFields = [this](TDataSet&) { Table1CalcFields(Table1); };
    // Every post checks the notice (the key's own exit does not: the
    // equipment may well be typed after the number).
    Table1->BeforePost = [this](TDataSet&) {
        // The null sender makes the check apply whichever control has the focus, except the cancel
        // button. ValidarAveria has already told the user, so the abort only has to stop the post
        // before the notice is written.
        if (!ValidarAveria(nullptr))
            fw::dataset::Abort();
    };

    // Must come before SetCampoClave, because EditNumeroAveria is null until the controls exist.
    // TrasCrear also relies on the tab control made here.
    CrearControles();
    SetCampoClave(EditNumeroAveria);
    // A notice number taken by another user meanwhile moves on when saved.
    CampoNumeracion = QStringLiteral("NumeroAveria");
    resize(760, 520);
    FormCreate();
}

// No widget is deleted by hand: the buttons, tabs, edits and the event filter were all created
// with a Qt parent that deletes them.
TfMANTAVER::~TfMANTAVER() = default;

// Works in passes: the button row, the tab, the bound controls, their places in the grid, the tab
// order and last the event filter. The controls must exist before the grid is filled, because each
// label takes its control as buddy.
void TfMANTAVER::CrearControles()
{
    auto* botones = new QHBoxLayout();
    botones->setContentsMargins(0, 0, 0, 4);
    // Manejador is the name of a handler as text, such as "pbImprimir_AvisoAveriaClick". It has to
    // match an invokable method of the form, and the compiler will not notice if one of the two is
    // renamed.
    auto boton = [&](const char* Nombre, const QString& Texto, const QString& Pista, QStyle::StandardPixmap Icono,
                     const char* Manejador) {
        auto* b = new QToolButton(AreaCliente());
        b->setObjectName(QLatin1String(Nombre));
        b->setText(Texto);
        b->setToolTip(Pista);
        b->setStatusTip(Pista);
        b->setIcon(style()->standardIcon(Icono));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setAutoRaise(true);
        ConectarBoton(b, QLatin1String(Manejador));
        botones->addWidget(b);
        return b;
    };
    pbGenerar_ParteTrabajoAveria = boton("pbGenerar_ParteTrabajoAveria", QStringLiteral("Generar Parte"),
                                         QStringLiteral("Generar Parte de Trabajo de Averia"),
                                         QStyle::SP_FileDialogNewFolder, "pbGenerar_ParteTrabajoAveriaClick");
    pbImprimir_AvisoAveria = boton("pbImprimir_AvisoAveria", QStringLiteral("Imprimir"),
                                   QStringLiteral("Imprimir el Documento de Aviso de Avería"), QStyle::SP_FileIcon,
                                   "pbImprimir_AvisoAveriaClick");
    botones->addStretch(1);
    DisposicionCliente()->addLayout(botones);

    PageControl1 = new QTabWidget(AreaCliente());
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheetGeneral = new QWidget(PageControl1);
    TabSheetGeneral->setObjectName(QStringLiteral("TabSheetGeneral"));
    PageControl1->addTab(TabSheetGeneral, QStringLiteral("General"));
    DisposicionCliente()->addWidget(PageControl1, 1);

    auto* rejilla = new QGridLayout(TabSheetGeneral);
    rejilla->setHorizontalSpacing(8);
    rejilla->setVerticalSpacing(6);
    // Every edit made here shares DataSource1, so they all show the same notice. Ancho is a
    // maximum width in pixels, and 0 leaves the edit free to grow with its grid cells.
    auto edit = [&](const char* Nombre, const char* Campo, int Ancho) {
        auto* e = new fw::ui::TDBEdit(TabSheetGeneral);
        e->setObjectName(QLatin1String(Nombre));
        e->SetDataSource(DataSource1);
        e->SetDataField(QLatin1String(Campo));
        if (Ancho > 0)
            e->setMaximumWidth(Ancho);
        return e;
    };
    auto nombre = [&](const char* Nombre, const char* Campo) {
        auto* e = edit(Nombre, Campo, 0);
        // Names shown beside a code: never typed, never in the tab order.
        e->setFocusPolicy(Qt::NoFocus);
        QPalette paleta = e->palette();
        // The background takes the form's button colour, so a shown name does not look like a
        // field to type in.
        paleta.setColor(QPalette::Base, palette().color(QPalette::Button));
        e->setPalette(paleta);
        return e;
    };
    auto memo = [&](const char* Nombre, const char* Campo) {
        auto* m = new fw::ui::TDBMemo(TabSheetGeneral);
        m->setObjectName(QLatin1String(Nombre));
        m->SetDataSource(DataSource1);
        m->SetDataField(QLatin1String(Campo));
        // Tab moves on to the next control instead of writing a tab character into the text, which
        // keeps the memos within the tab order set below.
        m->setTabChangesFocus(true);
        return m;
    };
    auto etiqueta = [&](const QString& Texto, QWidget* Control, int Fila, int Columna) {
        auto* l = new QLabel(Texto, TabSheetGeneral);
        l->setBuddy(Control);
        rejilla->addWidget(l, Fila, Columna, Qt::AlignLeft | Qt::AlignVCenter);
    };

    EditNumeroAveria = edit("EditNumeroAveria", "NumeroAveria", 110);
    EditFecha = edit("EditFecha", "Fecha", 110);
    EditEstado = new fw::ui::TDBComboBox(TabSheetGeneral);
    EditEstado->setObjectName(QStringLiteral("EditEstado"));
    // Any other text typed is kept as typed.
    EditEstado->setEditable(true);
    EditEstado->SetDataSource(DataSource1);
    EditEstado->SetDataField(QStringLiteral("Estado"));
    // The same constant kPendiente is written by CompletarNuevoRegistro, so the state of a new
    // notice matches an entry of this list.
    EditEstado->SetItems({mantenimiento::kPendiente, mantenimiento::kTerminado});
    EditEstado->setMinimumWidth(140);
    EditCodigoEquipo = edit("EditCodigoEquipo", "CodigoEquipo", 220);
    EditDescripcionEquipo = nombre("EditDescripcionEquipo", "DescripcionEquipo");
    EditDescripcion = edit("EditDescripcion", "Descripcion", 0);
    EditOperarioAviso = edit("EditOperarioAviso", "OperarioAviso", 80);
    EditNombreOperarioAviso = nombre("EditNombreOperarioAviso", "NombreOperarioAviso");
    EditOperarioAsignado = edit("EditOperarioAsignado", "OperarioAsignado", 80);
    EditNombreOperarioAsignado = nombre("EditNombreOperarioAsignado", "NombreOperarioAsignado");
    EditFechaMaximaReparacion = edit("EditFechaMaximaReparacion", "FechaMaximaReparacion", 110);
    MemoSintomas = memo("MemoSintomas", "Sintomas");
    MemoCausas = memo("MemoCausas", "Causas");

    // The grid has columns 0 to 5, and the last two numbers of a longer call are the rows and
    // columns spanned. In row 1 the equipment code starts at column 1 and spans 2, so its
    // description starts at 3 and spans 3, up to column 5. A changed span must leave the next
    // start free.
    etiqueta(QStringLiteral("Nº Avería"), EditNumeroAveria, 0, 0);
    rejilla->addWidget(EditNumeroAveria, 0, 1);
    etiqueta(QStringLiteral("Fecha"), EditFecha, 0, 2);
    rejilla->addWidget(EditFecha, 0, 3);
    etiqueta(QStringLiteral("Estado"), EditEstado, 0, 4);
    rejilla->addWidget(EditEstado, 0, 5);
    etiqueta(QStringLiteral("Equipo"), EditCodigoEquipo, 1, 0);
    rejilla->addWidget(EditCodigoEquipo, 1, 1, 1, 2);
    rejilla->addWidget(EditDescripcionEquipo, 1, 3, 1, 3);
    etiqueta(QStringLiteral("Descripción"), EditDescripcion, 2, 0);
    rejilla->addWidget(EditDescripcion, 2, 1, 1, 5);
    etiqueta(QStringLiteral("Operario Aviso"), EditOperarioAviso, 3, 0);
    rejilla->addWidget(EditOperarioAviso, 3, 1);
    rejilla->addWidget(EditNombreOperarioAviso, 3, 2, 1, 4);
    etiqueta(QStringLiteral("Operario Asignado"), EditOperarioAsignado, 4, 0);
    rejilla->addWidget(EditOperarioAsignado, 4, 1);
    rejilla->addWidget(EditNombreOperarioAsignado, 4, 2, 1, 2);
    etiqueta(QStringLiteral("F.Máxima Reparación"), EditFechaMaximaReparacion, 4, 4);
    rejilla->addWidget(EditFechaMaximaReparacion, 4, 5);
    etiqueta(QStringLiteral("Síntomas"), MemoSintomas, 5, 0);
    rejilla->addWidget(MemoSintomas, 5, 1, 1, 5);
    etiqueta(QStringLiteral("Causas"), MemoCausas, 6, 0);
    rejilla->addWidget(MemoCausas, 6, 1, 1, 5);
    // Spare height goes to the two memo rows, and spare width to columns 3 and 5.
    rejilla->setRowStretch(5, 1);
    rejilla->setRowStretch(6, 1);
    rejilla->setColumnStretch(3, 1);
    rejilla->setColumnStretch(5, 1);

    QWidget* orden[] = {EditNumeroAveria, EditFecha,         EditEstado,           EditCodigoEquipo,
                        EditDescripcion,  EditOperarioAviso, EditOperarioAsignado, EditFechaMaximaReparacion,
                        MemoSintomas,     MemoCausas};
    // Links each control to the one before it, so the 10 entries give 9 links, the first from the
    // number to the date. The name edits are left out because they take no focus.
    for (size_t i = 1; i < std::size(orden); ++i)
        setTabOrder(orden[i - 1], orden[i]);

    // One filter serves the three lookup edits; FiltrarEventoEdit tells them apart by the object
    // that received the event.
    auto* filtro = new tfMantAver::TFiltroEditsAveria(
        this, [this](QObject* Objeto, QEvent* Evento) { return FiltrarEventoEdit(Objeto, Evento); });
    for (QWidget* e : {static_cast<QWidget*>(EditCodigoEquipo), static_cast<QWidget*>(EditOperarioAviso),
                       static_cast<QWidget*>(EditOperarioAsignado)})
        e->installEventFilter(filtro);
}

void TfMANTAVER::TrasCrear()
{
    SetActiveTab(PageControl1, TabSheetGeneral);
    // Coming back to the window shows the notice as it is stored now: its
    // state may have been set meanwhile by a corrective work report.
    OnActivate = [this](fw::ui::TForm&) {
        // A notice being edited or inserted is not read again, so returning to the window does not
        // disturb what the user has typed.
        if (Table1->State() == TDataSetState::dsBrowse)
            Table1->Refresh();
        update();
    };
}

// ------------------------------------------------------------ new notice

void TfMANTAVER::CompletarNuevoRegistro()
{
    // Number, date and state are the new notice's own, also over the values
    // that add with duplication copied.
    const int numero = ModuloDatos ? ModuloDatos->ContadorLinea(Table1->TableName(), 1) : 1;
    // Without the data module there is no counter to ask and the number is 1.
    Table1->FieldByName(QStringLiteral("NumeroAveria"))->SetAsInteger(numero);
    Table1->FieldByName(QStringLiteral("Fecha"))->SetAsDateTime(TMDMantenimiento::Hoy());
    Table1->FieldByName(QStringLiteral("Estado"))->SetAsString(mantenimiento::kPendiente);
    // With no preset the field is left as it is, so an equipment copied by add with duplication
    // stays. With one, the preset replaces the copied code.
    if (!CodigoEquipoPorDefecto.isEmpty())
        Table1->FieldByName(QStringLiteral("CodigoEquipo"))->SetAsString(CodigoEquipoPorDefecto);
}

// ------------------------------------------------------------ names shown

void TfMANTAVER::Table1CalcFields(QObject*)
{
    // Without the data module there is nowhere to look names up, and the three calculated fields
    // are left unset.
    if (!ModuloDatos)
        return;
    const QString equipo = Table1->FieldByName(QStringLiteral("CodigoEquipo"))->AsString();
    // The equipment key carries a closing semicolon, so code "A1" is looked up as "A1;", the same
    // form ValidarAveria uses. The operator key below is the plain number. A code without a record
    // shows an empty name.
    Table1->FieldByName(QStringLiteral("DescripcionEquipo"))
        ->SetAsString(equipo.isEmpty() ? QString()
                                       : tfMantAver::PrimerValorAveria(ModuloDatos->MirarRegistroSinTabla(
                                           QStringLiteral("EQUIPO"), equipo + u';', QStringLiteral("Descripcion"))));
    for (const auto& [codigo, nombre] :
         {std::pair{"OperarioAviso", "NombreOperarioAviso"}, std::pair{"OperarioAsignado", "NombreOperarioAsignado"}}) {
        // Operator 0 counts as no operator: its name is left empty without a lookup.
        const int operario = Table1->FieldByName(QLatin1String(codigo))->AsInteger();
        Table1->FieldByName(QLatin1String(nombre))
            ->SetAsString(operario == 0
                              ? QString()
                              : tfMantAver::PrimerValorAveria(ModuloDatos->MirarRegistroSinTabla(
                                  QStringLiteral("OPERARIO"), QString::number(operario), QStringLiteral("Nombre"))));
    }
}

// ------------------------------------------------------------ checks

bool TfMANTAVER::ValidarAveria(QObject* Sender)
{
    // The cancel button is exempt because leaving the edit for it would otherwise raise the
    // message and pull the focus back, and a notice with a wrong code could not be abandoned. A
    // null Sender, as the post passes, goes on to the check.
    if (!EstadoEdicion(Table1->State()) || ActiveControl() == pbCancelar || (Sender && Sender != EditCodigoEquipo))
        return true;
    const QString equipo = Table1->FieldByName(QStringLiteral("CodigoEquipo"))->AsString();
    // An empty code is refused without a lookup. A missing data module is refused too, since the
    // equipment cannot be confirmed.
    if (!equipo.isEmpty() && ModuloDatos
        && ModuloDatos->ExisteRegistroSinTabla(QStringLiteral("EQUIPO"), equipo + u';', QString()))
        return true;
    MensajeAviso(tfMantAver::kNoExisteEquipo);
    return false;
}

void TfMANTAVER::ValidacionWinControl(QObject* Sender)
{
    // Starts as true so that a failure before the check reaches its verdict does not pull the
    // focus back.
    bool correcta = true;
    Proteger([&] {
        // What was typed goes into its field before it is judged.
        if (auto* edit = qobject_cast<fw::ui::TDBEdit*>(Sender))
            edit->UpdateRecord();
        correcta = ValidarAveria(Sender);
    });
    // Among the lookup edits a refusal can come just from the equipment edit, as ValidarAveria
    // accepts the operator ones. A null Sender casts to null and moves no focus.
    if (!correcta)
        if (auto* control = qobject_cast<QWidget*>(Sender))
            DevolverFoco(control);
}

bool TfMANTAVER::EsEditBusqueda(const QObject* Objeto) const
{
    // The null test matters: FormKeyDown may pass no active control and BuscarDatosDBEdit a failed
    // cast, and null would equal an edit pointer not yet created.
    return Objeto && (Objeto == EditCodigoEquipo || Objeto == EditOperarioAviso || Objeto == EditOperarioAsignado);
}

bool TfMANTAVER::FiltrarEventoEdit(QObject* Objeto, QEvent* Evento)
{
    if (!EsEditBusqueda(Objeto))
        return false;
    // The double click is consumed here, so the edit does not also select the word under the
    // pointer.
    if (Evento->type() == QEvent::MouseButtonDblClick) {
        BuscarDatosDBEdit(Objeto);
        return true;
    }
    // Leaving for another control of the form is leaving the edit.
    if (SaleAOtroControl(Evento))
        ValidacionWinControl(Objeto);
    return false;
}

// ------------------------------------------------------------ lookups

void TfMANTAVER::BuscarDatosDBEdit(QObject* Sender)
{
    // Anything that is not a bound edit casts to null, which EsEditBusqueda then rejects.
    auto* edit = qobject_cast<fw::ui::TDBEdit*>(Sender);
    if (!EsEditBusqueda(edit))
        return;
    Proteger([this, edit] {
        try {
            Table1->Edit();
        } catch (const std::exception&) {
            // The notice cannot be edited now: the lookup has nowhere to go.
            fw::dataset::FalloTolerado("notice not editable now: the lookup has nowhere to go");
        }
        // The state decides whether to go on, which covers the failure tolerated above: no lookup
        // opens when its result could not be stored.
        if (!EstadoEdicion(Table1->State()))
            return;
        const bool equipo = edit == EditCodigoEquipo;
        const std::optional<QStringList> clave = ServiciosBusqueda().BuscarEnTabla(
            equipo ? QStringLiteral("EQUIPO") : QStringLiteral("OPERARIO"), 0, QString(), QString());
        // A cancelled lookup keeps what the field held.
        if (!clave)
            return;
        TField* campo = edit->Field();
        // An accepted lookup with an empty or missing first key clears the field, unlike a
        // cancelled one. Otherwise the equipment code is stored as text and the operator as a
        // number, so "7" becomes 7.
        const QString valor = clave->value(0);
        if (valor.isEmpty())
            campo->Clear();
        else if (equipo)
            campo->SetAsString(valor);
        else
            campo->SetAsInteger(valor.toInt());
    });
}

// ------------------------------------------------------------ keys

void TfMANTAVER::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    QWidget* activo = ActiveControl();
    // The keypad modifier is masked out before the comparison, so it does not prevent the lookup.
    // F2 with Shift, Ctrl or Alt, or on another control, goes to the master form.
    if (Key == Qt::Key_F2 && (Shift & ~Qt::KeypadModifier) == Qt::NoModifier && EsEditBusqueda(activo)) {
        // Key is a reference, so the caller sees 0 and the key counts as used. The master's own
        // handling is skipped by the return below.
        Key = 0;
        BuscarDatosDBEdit(activo);
        return;
    }
    TfMaestroEstandar::FormKeyDown(Key, Shift);
}
