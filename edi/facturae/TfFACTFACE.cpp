// The administrative centres and the version of a Facturae invoice.
#include "edi/facturae/TfFACTFACE.h"

#include "common/services/TfGENEINIC.h"
#include "data/PuertaPantallas.h"
#include "data/TZRBTable.h"
#include "edi/module/TMDOdette.h"
#include "helpers/Mensajes.h"
#include "platform/db/DbConnection.h"

#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tfFactFace {

// The roles of the centres, in the order of the four pairs of edits.
const char* const kRoles[] = {"01-Oficina Contable", "02-Organo Gestor", "03-Unidad Tramitadora",
                              "04-Organo Proponente"};
// The warning of an edit left empty (none for the proposing body).
const char* const kAvisosVacio[] = {"Debe rellanar el dato de Oficina Contable",
                                    "Debe rellanar el dato de Organo Gestor",
                                    "Debe rellanar el dato de Unidad Tramitadora", nullptr};

} // namespace tfFactFace

using namespace tfFactFace;

// The window is put together by hand, and FormCreate comes last because it passes the dialog on to
// the form services, by which time the edits, buttons and table have to exist.
TfFACTFACE::TfFACTFACE(QWidget* Parent)
    : TDialogoModal(TfGENEINIC::Instancia(), QStringLiteral("fFACTFACE"), Titulo(), Parent)
{
    auto* raiz = new QVBoxLayout(this);
    auto* rejilla = new QGridLayout();
    // A code edit takes up to 30 characters and is watched by eventFilter. A name edit is disabled
    // and takes no focus, so its text changes only from code, together with a centre that was
    // found.
    const auto edit = [this](const QString& Nombre, bool Codigo) {
        auto* e = new QLineEdit(this);
        e->setObjectName(Nombre);
        if (Codigo) {
            e->setMaxLength(30);
            e->installEventFilter(this);
        } else {
            e->setEnabled(false);
            e->setFocusPolicy(Qt::NoFocus);
        }
        return e;
    };
    // EditCodigo and EditNombre hold the addresses of the members, which lets the loop below fill
    // them in. Keep the rows in the order used by Codigo() and Nombre(), or the screen no longer
    // follows the role numbers.
    const struct {
        const char* Etiqueta;
        const char* Codigo;
        const char* Nombre;
        QLineEdit** EditCodigo;
        QLineEdit** EditNombre;
    } filas[] = {
        {"Oficina Contable", "EditOficinaContable", "EditNombreOficinaContable", &EditOficinaContable,
         &EditNombreOficinaContable},
        {"Organo Gestor", "EditOrganoGestor", "EditNombreOrganoGestor", &EditOrganoGestor, &EditNombreOrganoGestor},
        {"Unidad Tramitadora", "EditUnidadTramitadora", "EditNombreUnidadTramitadora", &EditUnidadTramitadora,
         &EditNombreUnidadTramitadora},
        {"Organo Proponente", "EditOrganoProponente", "EditNombreOrganoProponente", &EditOrganoProponente,
         &EditNombreOrganoProponente},
    };
    int fila = 0;
    for (const auto& f : filas) {
        *f.EditCodigo = edit(QLatin1String(f.Codigo), true);
        *f.EditNombre = edit(QLatin1String(f.Nombre), false);
        rejilla->addWidget(new QLabel(QString::fromUtf8(f.Etiqueta), this), fila, 0);
        rejilla->addWidget(*f.EditCodigo, fila, 1);
        rejilla->addWidget(*f.EditNombre, fila, 2);
        ++fila;
    }
    // The code edits in this tab order.
    setTabOrder(EditOficinaContable, EditOrganoGestor);
    setTabOrder(EditOrganoGestor, EditUnidadTramitadora);
    setTabOrder(EditUnidadTramitadora, EditOrganoProponente);
    raiz->addLayout(rejilla);

    const auto radio = [this](const char* Nombre, const QString& Texto) {
        auto* r = new QRadioButton(Texto, this);
        r->setObjectName(QLatin1String(Nombre));
        return r;
    };
    Esquemav32 = radio("Esquemav32", QStringLiteral("Esquema de factura electrónica v3.2."));
    Esquemav321 = radio("Esquemav321", QStringLiteral("Esquema de factura electrónica v3.2.1."));
    Esquemav322 = radio("Esquemav322", QStringLiteral("Esquema de factura electrónica v3.2.2."));
    // The three radio buttons share this dialog as parent, so Qt keeps them exclusive without a
    // button group. Checking one here means that a version is chosen from the start.
    Esquemav322->setChecked(true);
    for (QRadioButton* r : {Esquemav32, Esquemav321, Esquemav322})
        raiz->addWidget(r);

    auto* botones = new QHBoxLayout();
    botones->addStretch(1);
    pbEnviar_GeneraYEnviaFacturae = new QPushButton(QStringLiteral("&Enviar"), this);
    pbEnviar_GeneraYEnviaFacturae->setObjectName(QStringLiteral("pbEnviar_GeneraYEnviaFacturae"));
    pbEnviar_GeneraYEnviaFacturae->setToolTip(QStringLiteral("Generar y Enviar Factura-e"));
    // The handler is given as text, so renaming the method means changing this string too; the
    // compiler will not notice a mismatch.
    ConectarBoton(pbEnviar_GeneraYEnviaFacturae, QStringLiteral("pbEnviar_GeneraYEnviaFacturaeClick"));
    pbSalir = new QPushButton(QStringLiteral("&Salir"), this);
    pbSalir->setObjectName(QStringLiteral("pbSalir"));
    pbSalir->setToolTip(QStringLiteral("Salir sin listar"));
    ConectarBoton(pbSalir, QStringLiteral("pbSalirClick"));
    botones->addWidget(pbEnviar_GeneraYEnviaFacturae);
    botones->addWidget(pbSalir);
    raiz->addLayout(botones);
    StatusBar1 = new QLabel(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    raiz->addWidget(StatusBar1);

    CentroAdministrativo = new TZRBTable(this);
    CentroAdministrativo->setObjectName(QStringLiteral("CentroAdministrativo"));
    CentroAdministrativo->SetDatabaseName(QStringLiteral("ZRBPDX"));
    CentroAdministrativo->SetTableName(QStringLiteral("CENTRO"));
    // The lookups of this dialog do not go through this table: FormShow and NombreCentro query
    // CENTRO over the TMDOdette connection.
    CentroAdministrativo->SetReadOnly(true);
    FormCreate();
}

TfFACTFACE::~TfFACTFACE() = default;

void TfFACTFACE::FormCreate()
{
    if (TfGENEINIC* servicios = TfGENEINIC::Instancia())
        servicios->AbrirTablasForm(this);
}

// Qt sends a show event each time the window appears. fMostrado lets FormShow run for the first
// one only, so showing the dialog again does not overwrite codes the user has entered.
void TfFACTFACE::showEvent(QShowEvent* Evento)
{
    TDialogoModal::showEvent(Evento);
    if (!fMostrado) {
        fMostrado = true;
        FormShow();
    }
}

// Proposes centres for the customer. ClienteOmision must be set before the dialog is shown; with
// 0, or without a connection, the edits stay empty for the user to fill.
void TfFACTFACE::FormShow()
{
    if (ClienteOmision == 0)
        return;
    fw::db::TDbConnection* c = TMDOdette::Conexion();
    if (!c)
        return;
    // Condicion is appended straight after the first placeholder, so it must begin with a space,
    // and Valores must list the customer first and then the values of the condition.
    const auto centros = [&](const QString& Condicion, const QVariantList& Valores) {
        QList<QPair<QString, QString>> r;
        c->ReadRows(QStringLiteral("SELECT CodigoCentro, Nombre FROM CENTRO WHERE CodigoCliente = ?") + Condicion
                        + QStringLiteral(" ORDER BY CodigoCentro"),
                    Valores, 2, [&](const QVariant* v) {
                        r.append({v[0].toString().trimmed(), v[1].toString().trimmed()});
                    });
        return r;
    };
    const auto todos = centros(QString(), {ClienteOmision});
    if (todos.size() == 1) {
        // One centre plays every role.
        for (int rol = 0; rol < 4; ++rol) {
            Codigo(rol)->setText(todos.first().first);
            Nombre(rol)->setText(todos.first().second);
        }
        return;
    }
    // Otherwise each role gets the centre that alone has it.
    for (int rol = 0; rol < 4; ++rol) {
        // The role text is compared with TipoRol as it stands, so the entries of kRoles must match
        // the stored values to the letter.
        const auto delRol = centros(QStringLiteral(" AND TipoRol = ?"), {ClienteOmision, QLatin1String(kRoles[rol])});
        // With none or several candidates the role is left blank rather than guessed. If a
        // customer has one "01-Oficina Contable" and two "02-Organo Gestor", role 0 is filled and
        // role 1 waits for the user.
        if (delRol.size() == 1) {
            Codigo(rol)->setText(delRol.first().first);
            Nombre(rol)->setText(delRol.first().second);
        }
    }
}

// Rol must lie between 0 and 3, as nothing checks it. The order here is the one kRoles and
// kAvisosVacio are indexed by, so the four lists have to change together.
QLineEdit* TfFACTFACE::Codigo(int Rol) const
{
    QLineEdit* const edits[] = {EditOficinaContable, EditOrganoGestor, EditUnidadTramitadora, EditOrganoProponente};
    return edits[Rol];
}

QLineEdit* TfFACTFACE::Nombre(int Rol) const
{
    QLineEdit* const edits[] = {EditNombreOficinaContable, EditNombreOrganoGestor, EditNombreUnidadTramitadora,
                                EditNombreOrganoProponente};
    return edits[Rol];
}

// The result tells whether a row was found, not whether the name has text: a centre with a blank
// name still gives true. Without a row or a connection, NombreCentro keeps the value it came in
// with.
bool TfFACTFACE::NombreCentro(const QString& CodigoCentro, QString& NombreCentro) const
{
    fw::db::TDbConnection* c = TMDOdette::Conexion();
    bool encontrado = false;
    if (c)
        c->ReadRows(QStringLiteral("SELECT Nombre FROM CENTRO WHERE CodigoCliente = ? AND CodigoCentro = ?"),
                    {ClienteOmision, CodigoCentro}, 1, [&](const QVariant* v) {
                        encontrado = true;
                        NombreCentro = v[0].toString().trimmed();
                    });
    return encontrado;
}

void TfFACTFACE::ElegirCentro(int Rol)
{
    // The search dialog on the customer's centres; its key values are the
    // customer and the centre.
    const std::optional<QStringList> elegido = ServiciosBusqueda().BuscarEnTabla(
        QStringLiteral("CENTRO"), 0, QStringLiteral("(CodigoCliente = ") + QString::number(ClienteOmision) + u')',
        QString());
    // A cancelled search leaves both edits as they were. The size is tested because the centre is
    // the second key value, at index 1.
    if (!elegido || elegido->size() < 2)
        return;
    const QString codigo = elegido->at(1).trimmed();
    QString nombre;
    // The search yields keys but no name, so the name is read here. Code and name are set only
    // after that succeeds, which keeps the pair consistent.
    if (!NombreCentro(codigo, nombre))
        return;
    Codigo(Rol)->setText(codigo);
    Nombre(Rol)->setText(nombre);
}

void TfFACTFACE::SalirDeCodigo(int Rol)
{
    const QString codigo = Codigo(Rol)->text().trimmed();
    if (codigo.isEmpty()) {
        // The entry of role 3 is null; without this test, leaving that edit empty would raise a
        // warning with no text.
        if (kAvisosVacio[Rol])
            MensajeAviso(QString::fromUtf8(kAvisosVacio[Rol]));
        return;
    }
    QString nombre;
    if (NombreCentro(codigo, nombre))
        Nombre(Rol)->setText(nombre);
}

// Finds the role whose code edit sent the event and acts on it, then still hands the event to the
// base class, so the edit goes on to handle it normally. Calls made while the constructor is
// running are harmless to the comparison, since members not yet assigned are null and match no
// object.
bool TfFACTFACE::eventFilter(QObject* Objeto, QEvent* Evento)
{
    for (int rol = 0; rol < 4; ++rol) {
        if (Objeto != Codigo(rol))
            continue;
        if (Evento->type() == QEvent::MouseButtonDblClick)
            ElegirCentro(rol);
        else if (Evento->type() == QEvent::FocusOut) {
            // Leaving the edit, not the window: a message box or another
            // window taking the focus is no exit.
            const Qt::FocusReason motivo = static_cast<QFocusEvent*>(Evento)->reason();
            // The isVisible() test drops the focus loss that comes from hiding the dialog, which
            // would otherwise bring up a warning while it closes.
            if (motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason && isVisible())
                SalirDeCodigo(rol);
        }
        break;
    }
    return TDialogoModal::eventFilter(Objeto, Evento);
}

// Key comes by reference and is set to 0 once the key has been used here. Enter and F2 therefore
// do not reach the base class, while other keys do.
void TfFACTFACE::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    if (Key == Qt::Key_Return || Key == Qt::Key_Enter) {
        Key = 0;
        SelectNext();
        return;
    }
    if (Key == Qt::Key_F2) {
        Key = 0;
        return;
    }
    TDialogoModal::FormKeyDown(Key, Shift);
}

void TfFACTFACE::pbEnviar_GeneraYEnviaFacturaeClick(QObject*)
{
    SetModalResult(mrYes);
}

void TfFACTFACE::pbSalirClick(QObject*)
{
    // Accion is set before the modal result, so it is already in place when the caller sees the
    // dialog end.
    Accion = QStringLiteral("Salir");
    SetModalResult(mrCancel);
}

// This and the seven handlers after it only supply the role number. eventFilter does not pass
// through them, so a change in behaviour belongs in ElegirCentro or SalirDeCodigo, where both
// routes meet.
void TfFACTFACE::EditOficinaContableDblClick(QObject*)
{
    ElegirCentro(0);
}
void TfFACTFACE::EditOrganoGestorDblClick(QObject*)
{
    ElegirCentro(1);
}
void TfFACTFACE::EditUnidadTramitadoraDblClick(QObject*)
{
    ElegirCentro(2);
}
void TfFACTFACE::EditOrganoProponenteDblClick(QObject*)
{
    ElegirCentro(3);
}
void TfFACTFACE::EditOficinaContableExit(QObject*)
{
    SalirDeCodigo(0);
}
void TfFACTFACE::EditOrganoGestorExit(QObject*)
{
    SalirDeCodigo(1);
}
void TfFACTFACE::EditUnidadTramitadoraExit(QObject*)
{
    SalirDeCodigo(2);
}
void TfFACTFACE::EditOrganoProponenteExit(QObject*)
{
    SalirDeCodigo(3);
}
