/*
 * Keeps the RESPDOC row that says who registered, carried out and approved a given record, and
 * when. The constructor does most of the work: it builds the widgets, reads from CONFRESP which
 * fields are asked for, posts the registration and leaves the row in edit. From then on the
 * buttons change the fields of Table1, whose edit state they all depend on, and MostrarFila copies
 * the row into edits that can't be typed in. Saving checks the operators and posts; cancelling or
 * closing drops the pending edit but not the registration already posted.
 */
#include "common/dialogs/TfGENERESP.h"

#include "common/services/TfGENEINIC.h"
#include "data/ContextoDatos.h"
#include "data/FalloSentencia.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "helpers/Numeros.h"
#include "platform/dataset/FallosTolerados.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

using fw::dataset::TField;

namespace generesp {

// These texts are at once field names of RESPDOC, object names of the edits and the names looked
// for in CamposSolicitados, so the three must stay equal.
const QString kRealizadoPor = QStringLiteral("RealizadoPor");
const QString kFechaRealizacion = QStringLiteral("FechaRealizacion");
const QString kAprobadoPor = QStringLiteral("AprobadoPor");
const QString kFechaAprobacion = QStringLiteral("FechaAprobacion");
const QString kRegistradoPor = QStringLiteral("RegistradoPor");
const QString kFechaRegistro = QStringLiteral("FechaRegistro");

// An edit that starts read-only, in the button-face colour, out of the tab
// order.
QLineEdit* EditResponsabilidad(QWidget* Padre, const QString& Nombre)
{
    auto* e = new QLineEdit(Padre);
    e->setObjectName(Nombre);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setBackgroundRole(QPalette::Button);
    return e;
}

QToolButton* BotonResponsabilidad(QWidget* Padre, const QString& Nombre, const QString& Texto, const QString& Pista)
{
    auto* b = new QToolButton(Padre);
    b->setObjectName(Nombre);
    b->setText(Texto);
    b->setToolTip(Pista);
    return b;
}

// Today at midnight: the row records the day, not the time.
QDateTime HoyResponsabilidad()
{
    return QDateTime(QDate::currentDate(), QTime(0, 0));
}

} // namespace generesp

using namespace generesp;

TfGENERESP::TfGENERESP(const QString& NombreTabla_, const QString& ClaveTabla_, QWidget* Parent)
    : TDialogoModal(TfGENEINIC::Instancia(), QStringLiteral("fGENERESP"), QStringLiteral("Responsabilidad Documental"),
                    Parent),
      ClaveTabla(ClaveTabla_)
{
    // The name returned here, not the one passed in, is what CONFRESP and RESPDOC are searched by
    // and what is stored in the row.
    NombreTabla = ModuloDatos ? ModuloDatos->NombreTablaOriginal(NombreTabla_) : NombreTabla_;
    // The widgets and both tables must exist before FormCreate, which opens the tables and fills
    // the edits.
    CrearComponentes();
    FormCreate();
}

TfGENERESP::~TfGENERESP()
{
    // Both tables were created without a parent, so nothing else deletes them.
    delete Table1;
    delete Operario;
}

void TfGENERESP::CrearComponentes()
{
    // The tables stay out of the form's components: the standard dataset
    // events of the forms are not theirs.
    Table1 = new TZRBTable();
    Table1->setObjectName(QStringLiteral("Table1"));
    Table1->SetTableName(QStringLiteral("RESPDOC"));
    Operario = new TZRBTable();
    Operario->setObjectName(QStringLiteral("Operario"));
    Operario->SetTableName(QStringLiteral("OPERARIO"));

    // Creates a titled group box, stores it in the member passed by reference and returns the grid
    // its contents go into.
    auto panel = [this](QWidget*& Panel, const QString& Nombre, const QString& Titulo) {
        auto* caja = new QGroupBox(Titulo, this);
        caja->setObjectName(Nombre);
        Panel = caja;
        return new QGridLayout(caja);
    };
    QGridLayout* registro = panel(PanelRegistradoPor, QStringLiteral("PanelRegistradoPor"),
                                  QStringLiteral("Registrado Por (última modificación)"));
    // This panel has no buttons: the registration is filled in by the program and only shown here.
    RegistradoPor = EditResponsabilidad(PanelRegistradoPor, kRegistradoPor);
    FechaRegistro = EditResponsabilidad(PanelRegistradoPor, kFechaRegistro);
    registro->addWidget(RegistradoPor, 0, 0);
    registro->addWidget(FechaRegistro, 0, 1);

    const QString asignar = QStringLiteral("Asignar el Operario/Fecha");
    const QString desasignar = QStringLiteral("Desasignar el Operario/Fecha");
    // The panel of one who signs: the buttons that assign and remove the
    // operator and date, then who and when (the panel and buttons are
    // named after Quien's field).
    const auto firmante = [&](QWidget*& Panel, const QString& Titulo, QToolButton*& Asignar, QToolButton*& Cancelar,
                              QLineEdit*& Quien, const QString& CampoQuien, QLineEdit*& Cuando,
                              const QString& CampoCuando) {
        QGridLayout* rejilla = panel(Panel, QStringLiteral("Panel") + CampoQuien, Titulo);
        Asignar = BotonResponsabilidad(Panel, QStringLiteral("pbAsignar_") + CampoQuien, QStringLiteral("+"), asignar);
        Cancelar =
            BotonResponsabilidad(Panel, QStringLiteral("pbCancelar_") + CampoQuien, QStringLiteral("-"), desasignar);
        // The object name is the field name. Solicitado is asked with it, and Asignar and
        // Desasignar use it to find the date field, so it can't be changed on its own.
        Quien = EditResponsabilidad(Panel, CampoQuien);
        Cuando = EditResponsabilidad(Panel, CampoCuando);
        rejilla->addWidget(Asignar, 0, 0);
        rejilla->addWidget(Cancelar, 0, 1);
        rejilla->addWidget(Quien, 0, 2);
        rejilla->addWidget(Cuando, 0, 3);
    };
    firmante(PanelRealizadoPor, QStringLiteral("Realizado Por"), pbAsignar_RealizadoPor, pbCancelar_RealizadoPor,
             RealizadoPor, kRealizadoPor, FechaRealizacion, kFechaRealizacion);
    firmante(PanelAprobadoPor, QStringLiteral("Aprobado Por"), pbAsignar_AprobadoPor, pbCancelar_AprobadoPor,
             AprobadoPor, kAprobadoPor, FechaAprobacion, kFechaAprobacion);

    auto* control = new QWidget(this);
    control->setObjectName(QStringLiteral("PanelControl"));
    auto* botones = new QHBoxLayout(control);
    botones->addStretch();
    pbGrabar = new QPushButton(QStringLiteral("&Grabar"), control);
    pbGrabar->setObjectName(QStringLiteral("pbGrabar"));
    pbGrabar->setToolTip(QStringLiteral("Grabar los datos en el registro"));
    pbCancelar = new QPushButton(QStringLiteral("&Cancelar"), control);
    pbCancelar->setObjectName(QStringLiteral("pbCancelar"));
    pbCancelar->setToolTip(QStringLiteral("Abandonar sin grabar los datos en el registro"));
    botones->addWidget(pbGrabar);
    botones->addWidget(pbCancelar);
    botones->addStretch();

    // The handlers are given by name as text, so renaming one of these methods means changing its
    // text here too.
    for (auto [boton, manejador] : {std::pair<QAbstractButton*, const char*>{pbGrabar, "pbGrabarClick"},
                                    {pbCancelar, "pbCancelarClick"},
                                    {pbAsignar_RealizadoPor, "pbAsignar_RealizadoPorClick"},
                                    {pbCancelar_RealizadoPor, "pbCancelar_RealizadoPorClick"},
                                    {pbAsignar_AprobadoPor, "pbAsignar_AprobadoPorClick"},
                                    {pbCancelar_AprobadoPor, "pbCancelar_AprobadoPorClick"}})
        ConectarBoton(boton, QLatin1String(manejador));

    auto* principal = new QVBoxLayout(this);
    principal->addWidget(PanelRegistradoPor);
    principal->addWidget(PanelRealizadoPor);
    principal->addWidget(PanelAprobadoPor);
    principal->addWidget(control);
    resize(520, 260);
}

// Runs inside the constructor, so the registration is written even if the dialog is never shown.
// The order matters: the requested fields are read first, then the registration is posted, and
// only then is the row opened again for the signers.
void TfGENERESP::FormCreate()
{
    setWindowFlags(windowFlags() & ~Qt::WindowMaximizeButtonHint);
    // Only the position is kept between openings; width and height go in as 0.
    ColocarSegunGeometria(TGeometria{Geometria().Left, Geometria().Top, 0, 0}, false);
    // Without ModuloDatos or either table the method stops here, with no field requested and every
    // edit empty.
    if (!ContextoDatos() || !ContextoDatos()->AperturaTablaOK(Table1) || !ContextoDatos()->AperturaTablaOK(Operario)
        || !ModuloDatos)
        return;

    QString texto;
    VariantATexto(ModuloDatos->MirarRegistroSinTabla(QStringLiteral("CONFRESP"), NombreTabla,
                                                     QStringLiteral("CamposSolicitados")),
                  texto);
    // Each line is a field name, optionally followed by a colon and operator codes:
    // "RealizadoPor:12,15" asks for the field and lists 12 and 15. Without a colon the list stays
    // empty, which later means no restriction.
    for (const QString& linea : texto.split(QRegularExpression(QStringLiteral("\\r?\\n")))) {
        const QString nombre = linea.section(QLatin1Char(':'), 0, 0).trimmed();
        if (nombre.isEmpty())
            continue;
        ListaCamposSolicitados << nombre;
        if (nombre == kRealizadoPor)
            OperariosPorDefectoRealizadoPor = linea.section(QLatin1Char(':'), 1);
        else if (nombre == kAprobadoPor)
            OperariosPorDefectoAprobadoPor = linea.section(QLatin1Char(':'), 1);
    }
    for (QLineEdit* e : {RegistradoPor, FechaRegistro, RealizadoPor, FechaRealizacion, AprobadoPor, FechaAprobacion})
        if (Solicitado(e->objectName())) {
            // A requested field gets the normal edit colour and a place in the tab order, but
            // stays read-only. The property set below is what Editable reads.
            e->setBackgroundRole(QPalette::Base);
            e->setFocusPolicy(Qt::StrongFocus);
            // The values are set through the buttons only.
            e->setProperty("EditableResponsabilidad", true);
        }
    // All panels start disabled. The two for the signers are enabled again below if one of their
    // fields is requested; the registration panel stays disabled.
    for (QWidget* p : {PanelRegistradoPor, PanelRealizadoPor, PanelAprobadoPor})
        p->setEnabled(false);

    const int operario = OperarioUsuario();
    if (Solicitado(kRegistradoPor) || Solicitado(kFechaRegistro)) {
        // The registration is written whether or not the dialog shows.
        try {
            // The search also makes the found row current, which is the one Edit then opens.
            if (BuscarRegistroResponsabilidad(NombreTabla, ClaveTabla)) {
                Table1->Edit();
            } else {
                Table1->Append();
                fNueva = true;
            }
            Table1->FieldByName(QStringLiteral("NombreTabla"))->SetAsString(NombreTabla);
            // Written on existing rows too, so one found under its key with a closing "|" is
            // brought to the plain form.
            Table1->FieldByName(QStringLiteral("ClaveTabla"))->SetAsString(ClaveTabla);
            if (Solicitado(kRegistradoPor))
                Table1->FieldByName(kRegistradoPor)->SetAsInteger(operario);
            if (Solicitado(kFechaRegistro))
                Table1->FieldByName(kFechaRegistro)->SetAsDateTime(HoyResponsabilidad());
            Table1->Post();
        } catch (const std::exception&) {
            // Leaves the edit state after a failed post, so the search and edit further down can
            // start from a browsing table.
            fw::dataset::CancelarTrasFallo(Table1);
        }
    }
    PanelRealizadoPor->setEnabled(Solicitado(kRealizadoPor) || Solicitado(kFechaRealizacion));
    PanelAprobadoPor->setEnabled(Solicitado(kAprobadoPor) || Solicitado(kFechaAprobacion));
    // The registration needs no answer from the user, so the dialog has a purpose only when some
    // other field is requested.
    for (const QString& c : std::as_const(ListaCamposSolicitados))
        if (c != kRegistradoPor && c != kFechaRegistro)
            MostrarResponsabilidadDocumental = true;
    if (!MostrarResponsabilidadDocumental)
        return;

    SetCaption(QStringLiteral("Responsabilidad Documental (") + NombreTabla + QStringLiteral(": ") + ClaveTabla
               + QLatin1Char(')'));
    // The registration above has already been posted, so the row is searched again and reopened.
    // If this fails, EnEdicion stays false and the buttons that assign or remove do nothing.
    fw::dataset::MejorEsfuerzo("the responsibility row in edit", [&] {
        if (BuscarRegistroResponsabilidad(NombreTabla, ClaveTabla)) {
            Table1->Edit();
        } else {
            Table1->Append();
            fNueva = true;
        }
    });
    // fNueva may have been set while registering. It still holds although the second search then
    // finds the row, so a row created moments ago gets its defaults and an older one is left
    // alone.
    if (fNueva && EnEdicion()) {
        auto porDefecto = [&](const QString& Rol, const QString& Fecha, const QString& Lista) {
            TField* codigo = Table1->FieldByName(Rol);
            // The user's operator is proposed only for an empty role and only if the list allows
            // it: with "12,15" operator 12 is filled in, while 20 leaves the role at 0.
            if (Solicitado(Rol) && codigo->AsInteger() == 0 && operario != 0
                && (Lista.isEmpty() || OperarioAutorizado(QString::number(operario), Lista)))
                codigo->SetAsInteger(operario);
            // The date is proposed even when the operator was not. If both were requested and the
            // role is still empty on saving, ValidarOperarios clears the date.
            if (Solicitado(Fecha) && Table1->FieldByName(Fecha)->IsNull())
                Table1->FieldByName(Fecha)->SetAsDateTime(HoyResponsabilidad());
        };
        porDefecto(kRealizadoPor, kFechaRealizacion, OperariosPorDefectoRealizadoPor);
        porDefecto(kAprobadoPor, kFechaAprobacion, OperariosPorDefectoAprobadoPor);
    }
    MostrarFila();
    pbGrabar->setFocus(Qt::OtherFocusReason);
}

void TfGENERESP::FormShow(QObject*)
{
    if (fServicios)
        fServicios->SetInternacionalizacion(this);
}

void TfGENERESP::showEvent(QShowEvent* Evento)
{
    TForm::showEvent(Evento);
    // Spontaneous events come from the window system, for example when a minimised window is
    // restored; they are no new opening.
    if (!Evento->spontaneous())
        FormShow(this);
}

// ------------------------------------------------------------ the row

bool TfGENERESP::BuscarRegistroResponsabilidad(const QString& Tabla, const QString& Clave)
{
    // Keys may be stored with or without a closing separator, so "15" is tried first and then
    // "15|".
    return Table1->FindKey({Tabla, Clave}) || Table1->FindKey({Tabla, Clave + QLatin1Char('|')});
}

bool TfGENERESP::EnEdicion() const
{
    return Table1->State() == fw::dataset::TDataSetState::dsEdit
           || Table1->State() == fw::dataset::TDataSetState::dsInsert;
}

bool TfGENERESP::Editable(const QLineEdit* Edit) const
{
    // The property exists only on requested fields; where it was never set, the missing value
    // reads as false.
    return Edit->property("EditableResponsabilidad").toBool();
}

// The lowest operator code linked to the current user. It is 0 when there is no data module, no
// such operator or a failed query, and the other methods take 0 as "no operator".
int TfGENERESP::OperarioUsuario() const
{
    if (!ModuloDatos)
        return 0;
    const QString r = ModuloDatos->EjecutarSentenciaSQLParametros(
        QStringLiteral("SELECT Codigo FROM OPERARIO WHERE CodigoUsuario = ? ORDER BY Codigo LIMIT 1"),
        QStringLiteral("Database"), QStringLiteral("Silenciosa"), {TModuloDatos::CodigoUsuarioActual()});
    return EsFalloSentenciaSQL(r) ? 0 : r.trimmed().toInt();
}

// Fills the three names from the codes in the current row. They are members, not table fields, so
// they go stale on any change until MostrarFila calls this again.
void TfGENERESP::Table1CalcFields(QObject*)
{
    auto nombre = [this](const QString& Campo) {
        const TField* f = Table1->FindField(Campo);
        // A missing field, a null, a code of 0 or a closed operator table all give an empty name
        // rather than an error.
        if (!f || f->IsNull() || f->AsInteger() == 0 || !Operario->Active())
            return QString();
        return Operario->Lookup(QStringLiteral("Codigo"), f->AsInteger(), QStringLiteral("Nombre")).toString();
    };
    NombreRealizadoPor = nombre(kRealizadoPor);
    NombreAprobadoPor = nombre(kAprobadoPor);
    NombreRegistradoPor = nombre(kRegistradoPor);
}

void TfGENERESP::MostrarFila()
{
    // The names must be worked out first, because the edits below show them instead of the codes.
    Table1CalcFields(this);
    auto fecha = [this](const QString& Campo) {
        const TField* f = Table1->FindField(Campo);
        // A null date is shown as an empty text.
        return !f || f->IsNull() ? QString() : f->AsDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
    };
    RegistradoPor->setText(NombreRegistradoPor);
    FechaRegistro->setText(fecha(kFechaRegistro));
    RealizadoPor->setText(NombreRealizadoPor);
    FechaRealizacion->setText(fecha(kFechaRealizacion));
    AprobadoPor->setText(NombreAprobadoPor);
    FechaAprobacion->setText(fecha(kFechaAprobacion));
}

// ------------------------------------------------------------ operators

bool TfGENERESP::OperarioAutorizado(const QString& Codigo, const QString& Lista)
{
    // Entries are compared as whole texts, so 1 does not match "12". An empty entry ends the list:
    // in "12,,15" the 15 is not reached. An empty list authorises nobody here, which is why
    // callers test for it first.
    for (const QString& entrada : Lista.split(QLatin1Char(','))) {
        if (entrada.isEmpty())
            break;
        if (entrada == Codigo)
            return true;
    }
    return false;
}

QString TfGENERESP::FiltroOperariosAutorizados(const QString& Lista)
{
    // Turns "12,15" into "(Codigo=12) OR (Codigo=15)". Each entry passes through an integer, so
    // one that is no number is left out of the filter. As in OperarioAutorizado, an empty entry
    // ends the list.
    QStringList partes;
    for (const QString& entrada : Lista.split(QLatin1Char(','))) {
        if (entrada.isEmpty())
            break;
        bool numero = false;
        const int codigo = entrada.toInt(&numero);
        if (numero)
            partes << QStringLiteral("(Codigo=") + QString::number(codigo) + QLatin1Char(')');
    }
    return partes.join(QStringLiteral(" OR "));
}

// With an edit it checks only the role shown there; with nullptr, as on saving, it checks both
// roles and also tidies the dates. False means a warning has been shown.
bool TfGENERESP::ValidarOperarios(QLineEdit* Edit)
{
    // A user on the way to the cancel button should not be warned about values that are about to
    // be dropped.
    if (!EnEdicion() || QApplication::focusWidget() == pbCancelar)
        return true;
    bool ok = true;
    auto comprobar = [&](QLineEdit* EditRol, const QString& Rol, const QString& Lista, const QString& Aviso) {
        if (Edit && Edit != EditRol)
            return;
        const int codigo = Table1->FieldByName(Rol)->AsInteger();
        // A role without a list accepts any operator, and an unassigned role has nothing to check.
        if (Lista.isEmpty() || codigo == 0 || OperarioAutorizado(QString::number(codigo), Lista))
            return;
        MensajeAviso(Aviso);
        ok = false;
    };
    comprobar(RealizadoPor, kRealizadoPor, OperariosPorDefectoRealizadoPor,
              QStringLiteral("¡El Operario de Realizado Por no está autorizado!"));
    comprobar(AprobadoPor, kAprobadoPor, OperariosPorDefectoAprobadoPor,
              QStringLiteral("¡El Operario de Aprobado Por no está autorizado!"));
    if (!Edit) {
        // A date without its operator means nothing.
        if (Solicitado(kFechaRealizacion) && Solicitado(kRealizadoPor)
            && Table1->FieldByName(kRealizadoPor)->AsInteger() == 0)
            Table1->FieldByName(kFechaRealizacion)->Clear();
        if (Solicitado(kFechaAprobacion) && Solicitado(kAprobadoPor)
            && Table1->FieldByName(kAprobadoPor)->AsInteger() == 0)
            Table1->FieldByName(kFechaAprobacion)->Clear();
    }
    return ok;
}

// With a code list the operator is picked from a search, so a listed user may name another listed
// operator. Without one, users can only enter their own operator, and not over somebody else's.
void TfGENERESP::Asignar(const QString& Rol, QLineEdit* EditOperario, QLineEdit* EditFecha, const QString& Lista)
{
    if (!EnEdicion())
        return;
    const int usuario = OperarioUsuario();
    TField* codigo = Table1->FieldByName(Rol);
    if (!Lista.isEmpty()) {
        if (usuario != 0 && !OperarioAutorizado(QString::number(usuario), Lista))
            return;
        // The search offers only the operators of the list, through the filter built from it.
        const std::optional<QStringList> elegido = ServiciosBusqueda().BuscarEnTabla(
            QStringLiteral("OPERARIO"), 0, FiltroOperariosAutorizados(Lista), QString());
        if (elegido && !elegido->isEmpty() && !elegido->first().isEmpty()) {
            // The code is the first value of the chosen row. It is stored before the check because
            // ValidarOperarios reads the field, and the date follows only if the check passes.
            codigo->SetAsInteger(elegido->first().toInt());
            if (ValidarOperarios(EditOperario) && Editable(EditFecha))
                Table1->FieldByName(EditFecha->objectName())->SetAsDateTime(HoyResponsabilidad());
        }
    } else {
        const int actual = codigo->AsInteger();
        // If 12 is recorded, a user who is operator 15 changes nothing, while 12 may press again
        // to renew the date.
        if (actual != 0 && usuario != 0 && usuario != actual)
            return;
        if (Editable(EditOperario) && usuario != 0)
            codigo->SetAsInteger(usuario);
        if (Editable(EditFecha))
            Table1->FieldByName(EditFecha->objectName())->SetAsDateTime(HoyResponsabilidad());
    }
    MostrarFila();
}

void TfGENERESP::Desasignar(const QString& Rol, QLineEdit* EditOperario, QLineEdit* EditFecha, const QString& Lista)
{
    // With a code list any authorised user may clear the role; without one,
    // only the operator recorded there.
    if (!EnEdicion())
        return;
    const int usuario = OperarioUsuario();
    const int actual = Table1->FieldByName(Rol)->AsInteger();
    if (Lista.isEmpty() && actual != 0 && usuario != 0 && usuario != actual)
        return;
    // The role goes back to 0, the value that stands for no operator throughout, while the date
    // becomes null.
    if (Editable(EditOperario))
        Table1->FieldByName(Rol)->SetAsInteger(0);
    if (Editable(EditFecha))
        Table1->FieldByName(EditFecha->objectName())->Clear();
    MostrarFila();
}

// The four handlers share Asignar and Desasignar and differ only in the role, its two edits and
// its code list, which must belong together.
void TfGENERESP::pbAsignar_RealizadoPorClick(QObject*)
{
    Asignar(kRealizadoPor, RealizadoPor, FechaRealizacion, OperariosPorDefectoRealizadoPor);
}

void TfGENERESP::pbCancelar_RealizadoPorClick(QObject*)
{
    Desasignar(kRealizadoPor, RealizadoPor, FechaRealizacion, OperariosPorDefectoRealizadoPor);
}

void TfGENERESP::pbAsignar_AprobadoPorClick(QObject*)
{
    Asignar(kAprobadoPor, AprobadoPor, FechaAprobacion, OperariosPorDefectoAprobadoPor);
}

void TfGENERESP::pbCancelar_AprobadoPorClick(QObject*)
{
    Desasignar(kAprobadoPor, AprobadoPor, FechaAprobacion, OperariosPorDefectoAprobadoPor);
}

// ------------------------------------------------------------ saving, closing

void TfGENERESP::pbGrabarClick(QObject*)
{
    // A refused operator keeps the dialog open with the row still in edit, so the user can correct
    // it.
    if (!ValidarOperarios(nullptr))
        return;
    if (EnEdicion()) {
        try {
            // A row appended in FormCreate for the signers has no key yet; it gets it here, just
            // before the post.
            Table1->FieldByName(QStringLiteral("NombreTabla"))->SetAsString(NombreTabla);
            Table1->FieldByName(QStringLiteral("ClaveTabla"))->SetAsString(ClaveTabla);
            Table1->Post();
        } catch (const std::exception&) {
            MensajeAviso(QStringLiteral(
                "¡Imposible modificar el registro. Es posible que esté siendo modificado por otro usuario.!"));
            // The row must not stay in edit once its post has failed.
            fw::dataset::CancelarTrasFallo(Table1);
        }
    }
    SetModalResult(mrOk);
}

void TfGENERESP::pbCancelarClick(QObject*)
{
    // Undoes only what was changed since the row was reopened.
    fw::dataset::MejorEsfuerzo("the responsibility changes cancelled", [&] {
        if (EnEdicion())
            Table1->Cancel();
    });
    SetModalResult(mrCancel);
}

void TfGENERESP::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    TForm::FormKeyDown(Key, Shift);
    // Tested after the base handler, so a key it has already set to 0 is not handled twice. Escape
    // then takes the same path as the cancel button.
    if (Key == Qt::Key_Escape && isVisible()) {
        Key = 0;
        pbCancelarClick(pbCancelar);
    }
}

void TfGENERESP::FormKeyPress(QChar& Key)
{
    TDialogoModal::FormKeyPress(Key);
    // With EnterComoTabulador on, Enter moves to the next widget, and the key is emptied so that
    // it has no further effect.
    if (Key == QLatin1Char('\r') && fServicios && fServicios->EnterComoTabulador) {
        Key = QChar();
        focusNextChild();
    }
}

void TfGENERESP::FormClose()
{
    TDialogoModal::FormClose();
    // Closing the window by its frame reaches neither button, so a pending edit is cancelled here
    // as well. After saving or cancelling, the row is normally out of edit and this does nothing.
    fw::dataset::MejorEsfuerzo("the responsibility changes cancelled", [&] {
        if (EnEdicion())
            Table1->Cancel();
    });
    // The next opening of the run comes back here.
    Geometria().Left = x();
    Geometria().Top = y();
}
