/*
 * Lets the user build, store and apply a row filter for a table, written as conditions joined by
 * AND. FiltrarRegistros drives it: it opens the stored filters, fills the lists, waits in
 * MostrarModal and, on mrOk, passes the text to AplicarFiltro. Buttons and menu items edit the
 * memo or end the wait through CerrarConResultado. One instance serves the whole run, so its state
 * is reset on each call. Stored texts are checked before loading and the memo's text before saving
 * or applying, against the field names that RellenarCampos gathers, so that method must run first.
 */
#include "tools/TfGENEFILT.h"

#include "common/services/Excepciones.h"
#include "common/services/TfGENEINIC.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDataSource.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "helpers/NombresTipos.h"
#include "helpers/Numeros.h"
#include "helpers/Textos.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbError.h"
#include "platform/widgets/ManejoExcepciones.h"
#include "platform/widgets/MessageService.h"
#include "tools/FiltrosGuardados.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTime>
#include <exception>

namespace genefilt {

// Kept inside a function so that it is built on first use, whatever the start-up order of other
// static objects.
TfGENEFILT::TResponder& Responder()
{
    static TfGENEFILT::TResponder responder;
    return responder;
}

// A QPointer goes back to null when the dialog is destroyed, so Instancia can tell that it has to
// build a new one.
QPointer<TfGENEFILT>& InstanciaUnica()
{
    static QPointer<TfGENEFILT> instancia;
    return instancia;
}

// The dialog of the run goes before the application object does.
void LiberarAlSalir()
{
    // Safe to run twice, by LiberarInstancia and again at exit: after the first call the pointer
    // is null and the delete does nothing.
    delete InstanciaUnica().data();
}

const QString kAvisoListaIncorrecta = QStringLiteral("¡La lista de filtros es incorrecta! Inténtelo de nuevo.");

// A typed time of day ("8:00", "08:00:15") as the stored time text; the
// text as typed when it is no time.
QString HoraFiltro(const QString& Texto)
{
    // The longest format is tried first. "8:00" fails with seconds, matches the second format and
    // gives "08:00:00"; "8" gives the same through the last one. "25:00" matches none and comes
    // back as typed.
    const QString t = Texto.trimmed();
    for (const QString& formato : {QStringLiteral("H:mm:ss"), QStringLiteral("H:mm"), QStringLiteral("H")}) {
        const QTime hora = QTime::fromString(t, formato);
        if (hora.isValid())
            return hora.toString(QStringLiteral("HH:mm:ss"));
    }
    return Texto;
}

// The value of a date-time field as the condition writes it: the stored
// ISO form. A time of day ("Hora" in the field's name) falls on the empty
// date, 30/12/1899; any other value is the date the user typed in his
// short date format (a time typed after it is left out; a text that is no
// date counts as the empty date).
QString FechaFiltro(const QString& Campo, const QString& Texto)
{
    // The match is case sensitive and looks anywhere in the name. For a field HoraInicio, "8:30"
    // becomes "1899-12-30 08:30:00".
    if (Campo.contains(QLatin1String("Hora")))
        return QStringLiteral("1899-12-30 ") + HoraFiltro(Texto);
    // A date typed as 15 March 2024, with or without a time, becomes "2024-03-15 00:00:00".
    const QDate fecha = TextoAFechaHoraDef(Texto).date();
    return fecha.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
}

// The memo fields that the structure files declare for a table (names in
// upper case). A server whose texts and memos share one column type (the
// case-insensitive text of PostgreSQL) reports both as texts; the
// structure files still tell them apart.
QSet<QString> CamposMemoEstructura(const QString& NombreTabla)
{
    // Without the common services or a table name the set is empty, and RellenarCampos then relies
    // on the column type alone.
    QSet<QString> memos;
    TfGENEINIC* servicios = TfGENEINIC::Instancia();
    if (!servicios || NombreTabla.isEmpty())
        return memos;
    TEstructurasTablas& estructuras = servicios->EstructurasTablas();
    const QString archivo = estructuras.GetArchivoCfgEstandar();
    QString campos = estructuras.GetScriptCfgTabla(NombreTabla, archivo, QStringLiteral("Campos,CamposUsuario"));
    // The name is tried as given and then in upper case, but the second search is made only when
    // the first found nothing and the name would really change.
    if (campos.isEmpty() && NombreTabla != NombreTabla.toUpper())
        campos = estructuras.GetScriptCfgTabla(NombreTabla.toUpper(), archivo, QStringLiteral("Campos,CamposUsuario"));
    for (const QString& linea : campos.split(QRegularExpression(QStringLiteral("\\r?\\n")))) {
        const QStringList partes = linea.split(u'/');
        // The parts are separated by slashes: "x/C/x/Notas/ftMemo" adds NOTAS. value() gives an
        // empty text for a part that is not there, so short lines are passed over.
        if (partes.value(1) == QLatin1String("C") && partes.value(4) == QLatin1String("ftMemo"))
            memos.insert(partes.value(3).trimmed().toUpper());
    }
    return memos;
}

QStringList LineasMemo(const QString& Texto)
{
    // Drops one final line break, so "a" and "b" each ended by a break give two lines and not
    // three. An empty text gives an empty list, where split would give one empty line;
    // pb_AgregarClick needs this to know that there is no previous condition to join.
    QString t = Texto;
    if (t.endsWith(u'\n'))
        t.chop(1);
    return t.isEmpty() ? QStringList() : t.split(u'\n');
}

} // namespace genefilt

// The controls are created before FormCreate, which hands the form to the common services to be
// configured.
TfGENEFILT::TfGENEFILT(QWidget* Parent) : fw::ui::TForm(Parent)
{
    // One dialog for the whole run: closing only hides it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowFlag(Qt::Dialog);
    setObjectName(QStringLiteral("fGENEFILT"));
    CrearComponentes();
    if (TfGENEINIC::Instancia())
        FormCreate(this);
}

TfGENEFILT::~TfGENEFILT() = default;

TfGENEFILT* TfGENEFILT::Instancia()
{
    // Builds the dialog on first request. The exit routine is registered just once, even if the
    // dialog is freed and built again, because Qt would otherwise run it once per registration.
    QPointer<TfGENEFILT>& instancia = genefilt::InstanciaUnica();
    if (!instancia) {
        static bool registrada = false;
        if (!registrada) {
            qAddPostRoutine(&genefilt::LiberarAlSalir);
            registrada = true;
        }
        instancia = new TfGENEFILT();
    }
    return instancia.data();
}

void TfGENEFILT::LiberarInstancia()
{
    // Pointers obtained earlier from Instancia are no longer valid after this; the next call to it
    // builds a new dialog.
    genefilt::LiberarAlSalir();
}

void TfGENEFILT::SetResponder(TResponder Responder)
{
    // The responder stands in for the user: MostrarModal calls it in place of showing the window.
    // Setting an empty one brings the normal dialog back.
    genefilt::Responder() = std::move(Responder);
}

void TfGENEFILT::CrearComponentes()
{
    // Menu items and buttons are tied to their handlers by name, as text, so renaming a handler
    // means changing its text here too.
    resize(441, 249);

    auto* rejilla = new QGridLayout(this);
    QMenu* archivo = AgregarMenu(QStringLiteral("Archivo1"), QStringLiteral("&Archivo"));
    AgregarItem(archivo, QStringLiteral("Guardar1"), QStringLiteral("&Guardar"), QStringLiteral("GuardarClick"));
    AgregarItem(archivo, QStringLiteral("GuardarComo1"), QStringLiteral("Guardar &Como..."),
                QStringLiteral("GuardarComoClick"));
    AgregarSeparador(archivo);
    AgregarItem(archivo, QStringLiteral("Eliminar1"), QStringLiteral("&Eliminar"), QStringLiteral("EliminarClick"));
    AgregarSeparador(archivo);
    AgregarItem(archivo, QStringLiteral("Salir1"), QStringLiteral("&Salir"), QStringLiteral("SalirClick"));
    // A dialog shows its own menu bar (a form's bar merges into the main
    // window's only as an MDI child).
    rejilla->setMenuBar(MainMenu());
    MainMenu()->show();

    auto etiqueta = [this](const QString& Nombre, const QString& Texto) {
        auto* l = new QLabel(Texto, this);
        l->setObjectName(Nombre);
        return l;
    };
    EditDescripcionFiltro = new QComboBox(this);
    EditDescripcionFiltro->setObjectName(QStringLiteral("EditDescripcionFiltro"));
    rejilla->addWidget(etiqueta(QStringLiteral("Label1"), QStringLiteral("Descripción del Filtro")), 0, 0, 1, 4);
    rejilla->addWidget(EditDescripcionFiltro, 1, 0, 1, 4);
    // activated fires on the user's choice and not when code changes the index, so refilling the
    // list does not reload a filter over the memo.
    connect(EditDescripcionFiltro, &QComboBox::activated, this, [this] {
        fw::ui::InvocarMetodo(this, QStringLiteral("EditDescripcionFiltroClick"), EditDescripcionFiltro);
    });

    ListaCampos = new QComboBox(this);
    ListaCampos->setObjectName(QStringLiteral("ListaCampos"));
    // The user may type a field name here; pb_AgregarClick checks it against the list before using
    // it.
    ListaCampos->setEditable(true);
    Operador = new QComboBox(this);
    Operador->setObjectName(QStringLiteral("Operador"));
    // This box is not editable, so pb_AgregarClick can put its text straight into the condition.
    Operador->addItems({QStringLiteral("="), QStringLiteral("<"), QStringLiteral(">"), QStringLiteral(">="),
                        QStringLiteral("<="), QStringLiteral("<>")});
    Valor = new QLineEdit(this);
    Valor->setObjectName(QStringLiteral("Valor"));
    pb_Agregar = new QPushButton(QStringLiteral("&Agregar"), this);
    pb_Agregar->setObjectName(QStringLiteral("pb_Agregar"));
    pb_Agregar->setToolTip(QStringLiteral("Agregar el filtro a la lista"));
    rejilla->addWidget(etiqueta(QStringLiteral("Label2"), QStringLiteral("Campo")), 2, 0);
    rejilla->addWidget(etiqueta(QStringLiteral("Label3"), QStringLiteral("Operador")), 2, 1);
    rejilla->addWidget(etiqueta(QStringLiteral("Label4"), QStringLiteral("Valor")), 2, 2);
    rejilla->addWidget(ListaCampos, 3, 0);
    rejilla->addWidget(Operador, 3, 1);
    rejilla->addWidget(Valor, 3, 2);
    rejilla->addWidget(pb_Agregar, 3, 3);

    MemoFiltros = new QPlainTextEdit(this);
    MemoFiltros->setObjectName(QStringLiteral("MemoFiltros"));
    rejilla->addWidget(etiqueta(QStringLiteral("Label5"), QStringLiteral("Filtro")), 4, 0, 1, 4);
    rejilla->addWidget(MemoFiltros, 5, 0, 1, 4);

    auto boton = [this](const QString& Nombre, const QString& Titulo, const QString& Pista) {
        auto* b = new QPushButton(Titulo, this);
        b->setObjectName(Nombre);
        b->setToolTip(Pista);
        b->setAutoDefault(false);
        return b;
    };
    pbAplicar =
        boton(QStringLiteral("pbAplicar"), QStringLiteral("&Aplicar"), QStringLiteral("Aplicar el filtro indicado"));
    pbCancelar =
        boton(QStringLiteral("pbCancelar"), QStringLiteral("&Cancelar"), QStringLiteral("No aplicar el filtro"));
    pbRestablecer = boton(QStringLiteral("pbRestablecer"), QStringLiteral("&Restablecer"),
                          QStringLiteral("Eliminar el filtro actual y aplicar"));
    auto* botones = new QHBoxLayout();
    botones->addStretch();
    botones->addWidget(pbAplicar);
    botones->addWidget(pbCancelar);
    botones->addWidget(pbRestablecer);
    botones->addStretch();
    rejilla->addLayout(botones, 6, 0, 1, 4);

    ConectarBoton(pb_Agregar, QStringLiteral("pb_AgregarClick"));
    ConectarBoton(pbAplicar, QStringLiteral("pbAplicarClick"));
    ConectarBoton(pbCancelar, QStringLiteral("pbCancelarClick"));
    ConectarBoton(pbRestablecer, QStringLiteral("pbRestablecerClick"));

    // The table is just set up here. FiltrarRegistros opens it for the time the dialog is in use,
    // and FormClose closes it.
    Filtro = new TZRBTable(this);
    Filtro->setObjectName(QStringLiteral("Filtro"));
    Filtro->SetDatabaseName(QStringLiteral("ZRBPDX"));
    Filtro->SetTableName(QStringLiteral("FILTRO"));
    DSFiltro = new TZRBDataSource(this);
    DSFiltro->setObjectName(QStringLiteral("DSFiltro"));
    DSFiltro->SetDataSet(Filtro);
}

QString TfGENEFILT::TextoFiltro() const
{
    // The memo separates lines with a single line feed, while the filter text uses carriage return
    // and line feed. SetTextoFiltro makes the opposite change, so a text survives the round trip,
    // except for a final line break.
    return genefilt::LineasMemo(MemoFiltros->toPlainText()).join(QStringLiteral("\r\n"));
}

void TfGENEFILT::SetTextoFiltro(const QString& Texto)
{
    QString t = Texto;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    MemoFiltros->setPlainText(t);
}

void TfGENEFILT::FiltrarRegistros(fw::dataset::TDataSet* Tabla)
{
    // Runs the whole exchange for one table and returns when the dialog is finished. The outcome
    // shows in the table itself; on cancel its filter is left as it was.
    if (!Tabla)
        return;
    auto* tablaZRB = qobject_cast<TZRBTable*>(Tabla);
    // A dataset that is not a TZRBTable is known by its object name in upper case. Without the
    // data module the part after the last dot is used, so "X.CLIENTES" gives CLIENTES.
    const QString nombre = tablaZRB ? tablaZRB->TableName() : Tabla->objectName().toUpper();
    NombreTabla = ModuloDatos ? ModuloDatos->NombreTablaOriginal(nombre) : nombre.section(u'.', -1);

    // If the table of stored filters cannot be opened, the dialog is not shown at all.
    if (!TFiltrosGuardados::AbrirTabla(Filtro))
        return;
    // The instance is reused, so the last result must be wiped. A leftover mrOk would make
    // MostrarModal skip its wait and apply the filter at once.
    ModalResult = mrNone;
    QString primera;
    try {
        TFiltrosGuardados::LimitarATabla(Filtro, NombreTabla);
        if (TFiltrosGuardados::IrAlPrimero(Filtro))
            primera = TFiltrosGuardados::Descripcion(Filtro);
        RellenarDescripciones(primera);
    } catch (const std::exception&) {
        // The stored filters are already open at this point, so they are closed before giving up.
        FormClose();
        return;
    }
    // The fields first: a stored text is checked against them.
    RellenarCampos(Tabla);

    // A filter in force on the table goes ahead of the first stored one. The memo is emptied
    // beforehand because CargarFiltroActual leaves it untouched when it refuses a stored text.
    const QString actual = tablaZRB ? tablaZRB->FiltroUsuario() : Tabla->Filter();
    SetTextoFiltro(QString());
    if (!actual.isEmpty())
        SetTextoFiltro(actual);
    else if (!primera.isEmpty() && TFiltrosGuardados::Situar(Filtro, NombreTabla, primera))
        CargarFiltroActual();

    const QString titulo = QStringLiteral("Filtrar Registros de la Tabla");
    SetCaption((ModuloDatos ? ModuloDatos->GetMsgIdioma(titulo) : titulo) + u' ' + NombreTabla);
    ListaCampos->setCurrentIndex(ListaCampos->count() > 0 ? 0 : -1);
    Valor->clear();
    ListaCampos->setFocus();

    // MostrarModal returns once the dialog is hidden, so warnings from AplicarFiltro appear with
    // the dialog already gone.
    if (MostrarModal() == mrOk)
        AplicarFiltro(Tabla);
    ListaTiposCampo.clear();
    FormClose();
}

void TfGENEFILT::RellenarCampos(fw::dataset::TDataSet* Tabla)
{
    // ListaCampos and ListaTiposCampo run in parallel: the type of the field at one position is at
    // the same position of the other, so they must be filled together. fCamposTabla is wider, as
    // it also holds the memo fields, and serves to check conditions.
    ListaCampos->clear();
    ListaTiposCampo.clear();
    fCamposTabla.clear();
    const QSet<QString> memos =
        qobject_cast<TZRBTable*>(Tabla) ? genefilt::CamposMemoEstructura(NombreTabla) : QSet<QString>();
    QStringList nombres;
    for (const fw::dataset::TField* campo : Tabla->Fields()) {
        // Calculated fields and those hidden from the current user stay out of both lists, so they
        // are neither offered nor among the names a condition is checked against.
        if (campo->Calculated())
            continue;
        if (ModuloDatos && ModuloDatos->EsCampoNoVisibleUsuarioActual(campo->FieldName()))
            continue;
        fCamposTabla << campo->FieldName();
        // Memo fields were added to the names for checking just above, but the user is not offered
        // them.
        if (campo->DataType() == fw::db::TColumnKind::Memo || memos.contains(campo->FieldName().toUpper()))
            continue;
        QString tipo;
        NombreTipoCampo(campo->DataType(), tipo);
        nombres << campo->FieldName();
        ListaTiposCampo << tipo;
    }
    ListaCampos->addItems(nombres);
}

void TfGENEFILT::RellenarDescripciones(const QString& Descripcion)
{
    // Refills the descriptions from Filtro and selects the given one. An empty description, or one
    // that is not in the list, leaves nothing selected.
    const QSignalBlocker bloqueo(EditDescripcionFiltro);
    EditDescripcionFiltro->clear();
    EditDescripcionFiltro->addItems(TFiltrosGuardados::Descripciones(Filtro));
    EditDescripcionFiltro->setCurrentIndex(Descripcion.isEmpty() ? -1 : EditDescripcionFiltro->findText(Descripcion));
}

bool TfGENEFILT::TextoAceptable(const QString& Texto)
{
    // Tells the user the reason itself, so callers need not report anything and can simply stop
    // when it gives false.
    QString motivo;
    if (TFiltrosGuardados::CondicionValida(Texto, fCamposTabla, motivo))
        return true;
    MensajeAviso(TFiltrosGuardados::AvisoFiltroNoValido(motivo));
    return false;
}

void TfGENEFILT::CargarFiltroActual()
{
    // Reads the record on which Filtro stands, so callers place it with Situar first. A refused
    // text leaves the memo as it was.
    const QString texto = TFiltrosGuardados::Texto(Filtro);
    if (TextoAceptable(texto))
        SetTextoFiltro(texto);
}

int TfGENEFILT::MostrarModal()
{
    // The result comes from one of three places: the responder, the user through the window, or,
    // when nobody is at the screen, the default of cancelling.
    FormShow(this);
    if (const TResponder& responder = genefilt::Responder()) {
        responder(*this);
    } else if (!fw::ui::TMessageService::SinUsuario()) {
        // The window is centred on the main one when the program provides it; otherwise it appears
        // where the system puts it.
        if (auto* principal = fw::ui::TMessageService::Instance().VentanaPrincipal
                                  ? fw::ui::TMessageService::Instance().VentanaPrincipal()
                                  : nullptr)
            move(principal->geometry().center() - rect().center());
        setWindowModality(Qt::ApplicationModal);
        show();
        raise();
        activateWindow();
        ListaCampos->setFocus();
        QEventLoop bucle;
        // fBucle points to a local object, so it must be cleared before that object goes out of
        // scope; CerrarConResultado and closeEvent look at it to know whether a wait is on.
        fBucle = &bucle;
        // The result may have been given while the window was being shown. Quitting a loop that
        // has not started has no effect, so starting it then would wait with nothing left to end
        // it.
        if (ModalResult == mrNone)
            bucle.exec();
        fBucle = nullptr;
    }
    hide();
    // A loop that ended without a choice, for instance because the program is quitting, counts as
    // a cancel.
    if (ModalResult == mrNone)
        ModalResult = mrCancel;
    return ModalResult;
}

void TfGENEFILT::CerrarConResultado(int Resultado)
{
    // The result is stored before the loop is told to stop, because MostrarModal reads it once the
    // loop returns. Under a responder there is no loop and just the result is recorded.
    ModalResult = Resultado;
    if (fBucle)
        fBucle->quit();
}

void TfGENEFILT::closeEvent(QCloseEvent* Evento)
{
    // The window's close box cancels; the dialog stays for the next call.
    if (ModalResult == mrNone)
        CerrarConResultado(mrCancel);
    else if (fBucle)
        fBucle->quit();
    Evento->accept();
}

void TfGENEFILT::AplicarFiltro(fw::dataset::TDataSet* Tabla)
{
    // Passes the text to the table and moves to the first row. A text that is refused or that
    // fails leaves the table unfiltered, so the rows can still be seen.
    auto* tablaZRB = qobject_cast<TZRBTable*>(Tabla);
    QString texto = TextoFiltro();
    // A text of nothing but blanks is treated as no filter.
    if (TextoVacio(texto))
        texto.clear();
    try {
        if (!TextoAceptable(texto)) {
            Tabla->SetFiltered(false);
        } else {
            try {
                // A TZRBTable takes the user's condition through its own setter, the one
                // FiltrarRegistros reads back with FiltroUsuario; other datasets have just their
                // general filter.
                if (tablaZRB)
                    tablaZRB->SetFiltroUsuario(texto);
                else
                    Tabla->SetFilter(texto);
                Tabla->SetFiltered(true);
                // No conditions: the table shows every row, without its
                // other filters either.
                if (texto.isEmpty())
                    Tabla->SetFiltered(false);
            } catch (const fw::db::TDbException& e) {
                // A condition cut at its time limit is told as such: the
                // text may be right, only too costly.
                MensajeAviso(e.Error.Class == fw::db::TDbErrorClass::TimedOut
                                 ? TraducirExcepcion(std::current_exception()).Texto
                                 : genefilt::kAvisoListaIncorrecta);
                Tabla->SetFiltered(false);
            } catch (const std::exception&) {
                MensajeAviso(genefilt::kAvisoListaIncorrecta);
                Tabla->SetFiltered(false);
            }
        }
        // Moving to the first row can itself read from the server and fail, which is why it sits
        // inside the outer try.
        if (Tabla->Active())
            Tabla->First();
    } catch (const std::exception&) {
        // The table could not be read even without the filter: the form
        // reports it on its next move.
        fw::dataset::FalloTolerado("the table unreadable even unfiltered: reported on its next move");
    }
}

void TfGENEFILT::FormCreate(QObject*)
{
    if (TfGENEINIC* servicios = TfGENEINIC::Instancia())
        servicios->ConfigurarForm(this, QString());
}

void TfGENEFILT::FormShow(QObject*)
{
    // Runs each time the dialog is about to be shown and not just on creation, since the same
    // window lives through the whole run.
    if (TfGENEINIC* servicios = TfGENEINIC::Instancia())
        servicios->SetInternacionalizacion(this);
}

void TfGENEFILT::pb_AgregarClick(QObject*)
{
    if (MemoFiltros->toPlainText() == QLatin1String("\n"))
        MemoFiltros->clear();
    // Adds one condition as a new line of the memo. With Importe, ">" and "12,5", the value
    // becomes 12.5, is quoted, and the line is the field, the operator and the value in brackets.
    // An empty value adds nothing.
    QString valor = Valor->text();
    if (valor.isEmpty())
        return;
    // The condition is for a field of the list: the box is editable, but a
    // text that names no field of the table would reach the statement.
    const QString campo = ListaCampos->currentText().trimmed();
    // MatchFixedString compares the whole text without regard to case, so "importe" finds Importe.
    // The spelling of the list is then the one written into the condition.
    const int posicion = ListaCampos->findText(campo, Qt::MatchFixedString);
    if (posicion < 0) {
        MensajeAviso(QStringLiteral("¡El campo «") + campo + QStringLiteral("» no está en la lista de campos!"));
        return;
    }
    const QString nombreCampo = ListaCampos->itemText(posicion);
    // The type is found by the position in the list, which holds because RellenarCampos fills both
    // lists together.
    const QString tipo = ListaTiposCampo.value(posicion);
    if (tipo == QLatin1String("ftFloat")) {
        // The decimal comma becomes a point, so "1234,5" is written as 1234.5. The changed text
        // also goes back to the Valor box, where the user sees what is in the condition.
        const qsizetype coma = valor.indexOf(u',');
        if (coma >= 0)
            valor[coma] = u'.';
        Valor->setText(valor);
    } else if (tipo == QLatin1String("ftDateTime")) {
        valor = genefilt::FechaFiltro(nombreCampo, valor);
        Valor->setText(valor);
    }
    QStringList lineas = genefilt::LineasMemo(MemoFiltros->toPlainText());
    // The joining word goes at the end of the previous line, and just when there is one. A single
    // condition therefore has no AND, and the last line does not end in one.
    if (!lineas.isEmpty())
        lineas.last() += QStringLiteral(" AND");
    QString literal;
    Entrecomillar(valor, literal);
    // The value is written quoted whatever the type of the field, numbers included.
    lineas << QStringLiteral("(") + nombreCampo + u' ' + Operador->currentText() + u' ' + literal + u')';
    MemoFiltros->setPlainText(lineas.join(u'\n'));
}

void TfGENEFILT::pbAplicarClick(QObject*)
{
    // The text is not checked here; AplicarFiltro does it after the dialog has closed.
    CerrarConResultado(mrOk);
}

void TfGENEFILT::pbCancelarClick(QObject*)
{
    CerrarConResultado(mrCancel);
}

void TfGENEFILT::pbRestablecerClick(QObject*)
{
    // An empty memo with an accepted result makes AplicarFiltro turn the table's filtering off.
    MemoFiltros->clear();
    CerrarConResultado(mrOk);
}

void TfGENEFILT::SalirClick(QObject*)
{
    CerrarConResultado(mrCancel);
}

void TfGENEFILT::GuardarClick(QObject*)
{
    // Overwrites the stored filter chosen in the list. With none chosen there is nothing to
    // overwrite, so the user is asked for a name.
    const QString descripcion = EditDescripcionFiltro->currentText();
    if (descripcion.isEmpty()) {
        GuardarComoClick(this);
        return;
    }
    const QString texto = TextoFiltro();
    if (!TextoAceptable(texto))
        return;
    // Filtro may stand on another record, so it is placed on the chosen one before writing.
    // Failing to find it gives the same message as failing to write it.
    if (!TFiltrosGuardados::Situar(Filtro, NombreTabla, descripcion)) {
        MensajeAviso(QStringLiteral("¡El registro está siendo utilizado por otro usuario!"));
        return;
    }
    try {
        TFiltrosGuardados::Guardar(Filtro, texto);
    } catch (const std::exception&) {
        MensajeAviso(QStringLiteral("¡El registro está siendo utilizado por otro usuario!"));
        // Filtro stays open while the dialog is in use, so a failed write must not leave it with a
        // change half made.
        fw::dataset::CancelarTrasFallo(Filtro);
    }
}

void TfGENEFILT::GuardarComoClick(QObject*)
{
    // A blank name ends the operation without a message. The text is checked before anything is
    // written.
    QString nombre;
    MensajePedirDato(QStringLiteral("Introduzca la Descripción del Filtro: "), nombre);
    nombre = nombre.trimmed();
    if (nombre.isEmpty())
        return;
    const QString texto = TextoFiltro();
    if (!TextoAceptable(texto))
        return;
    try {
        TFiltrosGuardados::GuardarComo(Filtro, NombreTabla, nombre, texto);
    } catch (const std::exception&) {
        MensajeAviso(QStringLiteral("¡Imposible grabar el registro!"));
        fw::dataset::CancelarTrasFallo(Filtro);
        return;
    }
    // The filter is already stored by now, so a failure here concerns just refreshing the dialog
    // and is shown as its own error. The text is read back from the record, and the memo shows
    // what was stored.
    try {
        RellenarDescripciones(nombre);
        if (TFiltrosGuardados::Situar(Filtro, NombreTabla, nombre))
            CargarFiltroActual();
    } catch (const std::exception& e) {
        fw::ui::MostrarExcepcion(e);
    }
}

void TfGENEFILT::EliminarClick(QObject*)
{
    // Deletes the filter chosen in the list, if it is found, without asking for confirmation here.
    // The second block runs whether or not the deletion worked and moves to the first filter that
    // remains.
    try {
        const QString descripcion = EditDescripcionFiltro->currentText();
        if (TFiltrosGuardados::Situar(Filtro, NombreTabla, descripcion))
            TFiltrosGuardados::Eliminar(Filtro);
    } catch (const std::exception&) {
        // Nothing is reported: the list below shows what is stored.
        fw::dataset::CancelarTrasFallo(Filtro);
    }
    try {
        QString primera;
        // When no filter is left, primera stays empty: the list has no selection and the memo ends
        // up blank.
        if (TFiltrosGuardados::IrAlPrimero(Filtro))
            primera = TFiltrosGuardados::Descripcion(Filtro);
        RellenarDescripciones(primera);
        SetTextoFiltro(QString());
        if (!primera.isEmpty() && TFiltrosGuardados::Situar(Filtro, NombreTabla, primera))
            CargarFiltroActual();
    } catch (const std::exception& e) {
        fw::ui::MostrarExcepcion(e);
    }
}

void TfGENEFILT::EditDescripcionFiltroClick(QObject*)
{
    // The stored text replaces whatever was in the memo. If the filter is not found, the memo
    // stays as it is.
    try {
        if (TFiltrosGuardados::Situar(Filtro, NombreTabla, EditDescripcionFiltro->currentText()))
            CargarFiltroActual();
    } catch (const std::exception& e) {
        fw::ui::MostrarExcepcion(e);
    }
}

void TfGENEFILT::FormClose()
{
    // Closes the table of stored filters, not the window. A failure is tolerated because the
    // user's choice has been dealt with by then.
    try {
        Filtro->Close();
    } catch (const std::exception&) {
        fw::dataset::FalloTolerado("closing the filters table as the form closes");
    }
}

void TfGENEFILT::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    // The common services see the key first and may already have cancelled the dialog with Esc.
    // The check of ModalResult below keeps it from being cancelled twice.
    if (TfGENEINIC* servicios = TfGENEINIC::Instancia())
        servicios->FormKeyDownStandard(this, Key, Shift, QString(), QString());
    // Esc is the Cancel button's key (the key map presses it by name when
    // the common services are there).
    if (Key == Qt::Key_Escape) {
        // A key set to 0 tells the caller that it has been used.
        Key = 0;
        if (ModalResult == mrNone)
            pbCancelarClick(pbCancelar);
    }
}

void TfGENEFILT::FormKeyPress(QChar& Key)
{
    // With the option on, Enter moves to the next control as Tab would. The character is cleared
    // so that it is not handled again as an Enter.
    TfGENEINIC* servicios = TfGENEINIC::Instancia();
    if (servicios && servicios->EnterComoTabulador && Key == QLatin1Char('\r')) {
        Key = QChar();
        SelectNext();
    }
}
