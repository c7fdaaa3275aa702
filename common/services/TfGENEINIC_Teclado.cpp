// The key map that every form hands its keys to, and the small standard
// handlers around it: calling a form's handlers by name, the menu shortcut
// runner, the text snippets, the value help and the hidden-control list of
// the administrator. The drill-down to the form of a related record (Ctrl+Q)
// is in TfGENEINIC_Relacionados.cpp.
//
// The map acts on virtual-key codes, as the program always has: letters and
// digits are their capital characters, F1 is 112, the keypad's decimal key
// 110. Modifier sets are compared whole: Ctrl means Ctrl alone.
#include "common/services/TfGENEINIC.h"

#include "common/services/Aspecto.h"
#include "common/services/TfGENEINIC_TecladoInterno.h"
#include "common/startup/ConfiguracionAplicacion.h"
#include "common/startup/TfMANTMENU.h"
#include "data/ConfiguracionPrograma.h"
#include "data/PuertaPantallas.h"
#include "data/TEstructurasTablas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBQuery.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "helpers/Textos.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/widgets/ManejoExcepciones.h"
#include "platform/widgets/MessageService.h"
#include "platform/widgets/TDBEdit.h"
#include "platform/widgets/TDBGrid.h"
#include "platform/widgets/TDBLookupComboBox.h"
#include "platform/widgets/TDBMemo.h"
#include "platform/widgets/TForm.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFontDialog>
#include <QHeaderView>
#include <QKeySequence>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QScopeGuard>
#include <QTableWidget>
#include <QTextEdit>
#include <exception>

namespace fw::tecladoStd {

using fw::dataset::TDataSet;
using fw::dataset::TDataSetState;
using fw::dataset::TField;

// Virtual-key codes the map tests.
enum : int {
    kVkTab = 9,
    kVkEnter = 13,
    kVkEsc = 27,
    kVkSuma = 107,
    kVkDecimal = 110,
    kVkF2 = 113,
    kVkF3 = 114,
    kVkF5 = 116,
    kVkF6 = 117,
    kVkF7 = 118,
    kVkF8 = 119,
    kVkF10 = 121,
    kVkF11 = 122,
    kVkF12 = 123,
};

constexpr int kLimiteBufferTeclado = 10000;

// The modifiers that count in the map; the keypad flag only says where the
// key is.
Qt::KeyboardModifiers ModificadoresMapa(Qt::KeyboardModifiers Shift)
{
    return Shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}

void OpcionNoDisponibleTeclado(const QString& Opcion)
{
    MensajeInformacion(TfMANTMENU::TextoOpcionNoDisponible(Opcion));
}

TfGENEINIC::TConmutarDictado& ConmutarDictadoInstalado()
{
    static TfGENEINIC::TConmutarDictado conmutar;
    return conmutar;
}

QString TextoExcepcionTeclado(const std::exception& e)
{
    if (const auto* d = dynamic_cast<const fw::dataset::TDataSetError*>(&e))
        return d->Texto();
    return QString::fromUtf8(e.what());
}

bool EditandoTeclado(const TDataSet* Ds)
{
    return Ds && (Ds->State() == TDataSetState::dsEdit || Ds->State() == TDataSetState::dsInsert);
}

bool EsCampoFlotanteTeclado(const TField* Campo)
{
    return Campo
           && (Campo->DataType() == fw::db::TColumnKind::Decimal || Campo->DataType() == fw::db::TColumnKind::Float);
}

bool EsMemoTeclado(const QObject* Control)
{
    return qobject_cast<const QPlainTextEdit*>(Control) || qobject_cast<const QTextEdit*>(Control);
}

// The control that has the focus inside the form (the form itself when
// none); an editor open in a grid cell counts as its grid.
QWidget* ControlActivoTeclado(QObject* Form)
{
    if (auto* f = qobject_cast<fw::ui::TForm*>(Form))
        return f->ActiveControl();
    auto* w = qobject_cast<QWidget*>(Form);
    if (!w)
        return nullptr;
    QWidget* foco = w->focusWidget();
    return foco && (foco == w || w->isAncestorOf(foco)) ? foco : w;
}

fw::ui::TDBGrid* RejillaDeControl(QWidget* Control)
{
    for (QWidget* w = Control; w; w = w->parentWidget()) {
        if (auto* g = qobject_cast<fw::ui::TDBGrid*>(w))
            return g;
        if (w->isWindow())
            break;
    }
    return nullptr;
}

TDataSet* DataSetRejilla(const fw::ui::TDBGrid* Rejilla)
{
    return Rejilla && Rejilla->DataSource() ? Rejilla->DataSource()->DataSet() : nullptr;
}

// The grid's selected field: that of its current column (the first one
// while no cell is current).
TField* CampoSeleccionadoRejilla(const fw::ui::TDBGrid* Rejilla)
{
    if (!Rejilla)
        return nullptr;
    const QModelIndex actual = Rejilla->currentIndex();
    return Rejilla->CampoDeColumna(actual.isValid() ? actual.column() : 0);
}

TDataSet* DataSetDataSource1(QObject* Form)
{
    auto* ds = qobject_cast<fw::dataset::TDataSource*>(fw::ui::BuscarHijo(Form, QStringLiteral("DataSource1")));
    return ds ? ds->DataSet() : nullptr;
}

TDataSet* DataSetEdit(QWidget* Control)
{
    auto* edit = qobject_cast<fw::ui::TDBEdit*>(Control);
    return edit && edit->DataSource() ? edit->DataSource()->DataSet() : nullptr;
}

// Closes a form, its MDI window with it.
void CerrarFormTeclado(QWidget* Form)
{
    if (!Form)
        return;
    if (auto* f = qobject_cast<fw::ui::TForm*>(Form)) {
        f->Cerrar();
        return;
    }
    if (auto* sub = qobject_cast<QMdiSubWindow*>(Form->parentWidget())) {
        sub->close();
        return;
    }
    Form->close();
}

bool EsHijoMdiTeclado(const QWidget* Form)
{
    return Form && qobject_cast<const QMdiSubWindow*>(Form->parentWidget());
}

QWidget* VentanaPrincipalTeclado()
{
    const auto& principal = fw::ui::TMessageService::Instance().VentanaPrincipal;
    return principal ? principal() : nullptr;
}

QString UsuarioActualTeclado()
{
    return TModuloDatos::CodigoUsuarioActual();
}

// Blanks and control characters off both ends.
QString RecortarTeclado(const QString& Texto)
{
    int inicio = 0;
    int fin = Texto.size();
    while (inicio < fin && Texto.at(inicio).unicode() <= u' ')
        ++inicio;
    while (fin > inicio && Texto.at(fin - 1).unicode() <= u' ')
        --fin;
    return Texto.mid(inicio, fin - inicio);
}

// The text of a TEXTO code, line breaks kept; empty when there is none.
QString TextoDeCodigoTEXTO(TfGENEINIC& Inic, const QString& Codigo)
{
    try {
        TZRBQuery q(&Inic);
        q.SetConnection(Inic.Database());
        q.SetSQLText(QStringLiteral("SELECT Texto FROM TEXTO WHERE Codigo = ? ORDER BY Codigo LIMIT 1"));
        q.Params = {Codigo};
        q.Open();
        return q.Eof() ? QString() : q.FieldByName(QStringLiteral("Texto"))->AsString();
    } catch (const std::exception&) {
        return QString();
    }
}

// ---- Steps of the key map ----

// A dialog the value help opened (the calculator, a text, a search) leaves
// no window active when it closes and nothing gives the activation back:
// the window the user was working in (active when the help was asked for)
// takes it again, with the focus on the control the help was asked from
// (its grid when that was a cell editor the help closed), so that what the
// user types next is not lost. A help that left another window active (a
// program it opened) keeps it so.
void DevolverFocoAyudaValor(const QPointer<QWidget>& Ventana, const QPointer<QWidget>& Control,
                            const QPointer<fw::ui::TDBGrid>& Rejilla)
{
    const QWidget* activa = QApplication::activeWindow();
    if ((activa && activa->isVisible()) || !Ventana || !Ventana->isVisible())
        return;
    Ventana->activateWindow();
    QWidget* destino = Control && Control->isVisible() ? Control.data() : Rejilla.data();
    if (destino && destino->isVisible() && destino->window() == Ventana)
        destino->setFocus(Qt::ActiveWindowFocusReason);
}

void AyudaValorTeclado(TfGENEINIC& Inic, QObject* Form, QWidget* Activo)
{
    const QPointer<QWidget> control = Activo;
    const QPointer<QWidget> ventana = Activo && Activo->isActiveWindow() ? Activo->window() : nullptr;
    const QPointer<fw::ui::TDBGrid> rejillaActiva = RejillaDeControl(Activo);
    const auto devolverFoco = qScopeGuard([&] { DevolverFocoAyudaValor(ventana, control, rejillaActiva); });

    // The calculator on the field's value: the dataset is put in edit and
    // the field takes the number the calculator shows once closed; an edit
    // the dataset refuses warns that another user holds the record.
    auto calculadora = [&Inic](TDataSet* Ds, TField* Campo) {
        if (!Ds || !Campo)
            return;
        const double resultado = Inic.Calculadora(Campo->IsNull() ? 0.0 : double(Campo->AsFloat()));
        try {
            if (Ds->State() != fw::dataset::TDataSetState::dsEdit
                && Ds->State() != fw::dataset::TDataSetState::dsInsert)
                Ds->Edit();
        } catch (const std::exception&) {
            MensajeAviso(QStringLiteral("El registro está siendo bloqueado por otro usuario"));
            return;
        }
        fw::ui::EjecutarProtegido([&] { Campo->SetAsFloat(resultado); });
    };
    if (fw::ui::TDBGrid* rejilla = RejillaDeControl(Activo)) {
        TField* campo = CampoSeleccionadoRejilla(rejilla);
        if (EsCampoFlotanteTeclado(campo) && !rejilla->ReadOnly) {
            calculadora(DataSetRejilla(rejilla), campo);
        } else if (rejilla->OnEditButtonClick) {
            rejilla->OnEditButtonClick(*rejilla);
        } else {
            TfGENEINIC::EjecutarMetodoPublicado(Form, rejilla->objectName() + QStringLiteral("EditButtonClick"),
                                                rejilla);
        }
        return;
    }
    if (auto* edit = qobject_cast<fw::ui::TDBEdit*>(Activo)) {
        if (EsCampoFlotanteTeclado(edit->Field()) && !edit->isReadOnly())
            calculadora(DataSetEdit(edit), edit->Field());
        else
            TfGENEINIC::EjecutarMetodoPublicado(Form, QStringLiteral("BuscarDatosDBEdit"), edit);
        return;
    }
    if (TfGENEINIC::ExisteMetodo(Form, QStringLiteral("BuscarDatosDBEdit")))
        TfGENEINIC::EjecutarMetodoPublicado(Form, QStringLiteral("BuscarDatosDBEdit"), Activo);
    else if (qobject_cast<QLineEdit*>(Activo))
        Inic.OnDblClick(Activo);
}

void InsertarTextoTeclado(TfGENEINIC& Inic, QWidget* Activo)
{
    try {
        fw::ui::TDBGrid* rejilla = RejillaDeControl(Activo);
        auto* dbEdit = qobject_cast<fw::ui::TDBEdit*>(Activo);
        auto* dbMemo = qobject_cast<fw::ui::TDBMemo*>(Activo);
        auto* memo = qobject_cast<QPlainTextEdit*>(Activo);
        auto* memoRico = qobject_cast<QTextEdit*>(Activo);
        auto* edit = qobject_cast<QLineEdit*>(Activo);
        QString codigo;
        if (rejilla) {
            QString buffer = Inic.BufferFormKeyDown;
            if (buffer.endsWith(QLatin1Char('|')))
                buffer.chop(1);
            codigo = buffer.section(QLatin1Char('|'), -1);
        } else if (dbEdit || edit) {
            codigo = dbEdit ? dbEdit->text() : edit->text();
        } else if (memo) {
            codigo = memo->toPlainText();
        } else if (memoRico) {
            codigo = memoRico->toPlainText();
        } else {
            return;
        }
        const QString texto = ModuloDatos ? ModuloDatos->GetTextoFromTEXTO(codigo) : QString();
        if (texto.isEmpty())
            return;
        // The data-aware controls write through their field; the code stays
        // in front of the text.
        auto escribir = [&texto](fw::dataset::TDataSource* Fuente, TField* Campo, const QString& Actual) {
            TDataSet* ds = Fuente ? Fuente->DataSet() : (Campo ? Campo->DataSet() : nullptr);
            if (!ds || !Campo)
                return;
            if (ds->State() == TDataSetState::dsBrowse)
                ds->Edit();
            Campo->SetAsString(TfGENEINIC::AnexarTexto(texto, Actual));
        };
        if (rejilla) {
            TField* campo = CampoSeleccionadoRejilla(rejilla);
            escribir(rejilla->DataSource(), campo, campo ? campo->AsString() : QString());
        } else if (dbEdit) {
            escribir(dbEdit->DataSource(), dbEdit->Field(), codigo);
        } else if (dbMemo) {
            escribir(dbMemo->DataSource(), dbMemo->Field(), codigo);
        } else if (edit) {
            edit->setText(TfGENEINIC::AnexarTexto(texto, codigo));
        } else if (memo) {
            memo->setPlainText(TfGENEINIC::AnexarTexto(texto, codigo));
        } else if (memoRico) {
            memoRico->setPlainText(TfGENEINIC::AnexarTexto(texto, codigo));
        }
    } catch (const std::exception& e) {
        MensajeAviso(QStringLiteral("¡No ha sido posible asignar el texto! Motivo: ") + TextoExcepcionTeclado(e));
    }
}

void ListaControlesTeclado(TfGENEINIC& Inic, QObject* Form)
{
    QWidget* principal = VentanaPrincipalTeclado();
    if (!principal)
        return;
    const QString palabra = principal->windowTitle().section(QLatin1Char(' '), 0, 0);
    if (palabra.isEmpty())
        return;
    const QString nombre = palabra.section(QLatin1Char('.'), 1);
    QObject* componente = nombre.isEmpty() ? nullptr : fw::ui::BuscarHijo(Form, nombre);
    auto* rejilla = qobject_cast<fw::ui::TDBGrid*>(componente);
    if (!rejilla) {
        Inic.AgregarControlNoVisible(palabra);
        return;
    }
    QString respuesta;
    MensajeConfirmacion(QStringLiteral("¿Desea agregar la rejilla completa a la lista de controles?"),
                        QStringLiteral("NO"), respuesta);
    if (respuesta == QLatin1String("SI")) {
        Inic.AgregarControlNoVisible(palabra);
        return;
    }
    if (!rejilla->DataSource()) {
        MensajeAviso(QStringLiteral("¡No ha sido agregada la columna a la lista de controles!. Intente activar los "
                                    "datos asociados a la rejilla."));
        return;
    }
    TDataSet* ds = DataSetRejilla(rejilla);
    TField* campo = CampoSeleccionadoRejilla(rejilla);
    // A column is named by its field component: the dataset's name and the
    // field's, as the hidden-control readers name it.
    if (ds && ds->FieldCount() > 0 && campo)
        Inic.AgregarControlNoVisible(palabra + QLatin1Char('.') + ds->objectName() + campo->FieldName());
}

void AbrirImpresoTeclado(QWidget* Activo)
{
    const QString titulo = QStringLiteral("Configuración de Impresos");
    if (!ModuloDatos || !ModuloDatos->AccesoProgramaAutorizado(UsuarioActualTeclado(), titulo, QString()))
        return;
    if (!TModuloDatos::ClaseFormularioRegistrada(QStringLiteral("TfGENEIMPR"))) {
        OpcionNoDisponibleTeclado(titulo);
        return;
    }
    QWidget* impreso = nullptr;
    ModuloDatos->LlamarPrograma(QStringLiteral("TfGENEIMPR"), impreso, QStringLiteral("fGENEIMPR"), QString());
    if (!impreso)
        return;
    // Opened from a field: the form shows the template of that field.
    impreso->setProperty("ModoAperturaImpresos", QStringLiteral("Contexto"));
    try {
        auto* combo = qobject_cast<fw::ui::TDBLookupComboBox*>(Activo);
        auto* tabla = qobject_cast<TZRBTable*>(fw::ui::BuscarHijo(impreso, QStringLiteral("Table1")));
        if (combo && tabla)
            tabla->FindKey({combo->KeyValue()});
    } catch (...) {
        fw::dataset::FalloTolerado("a key never ends in an error box: template form on its first row");
    }
}

// No search table is kept for the control: the user chooses one now, the
// table of texts for good, or never to be asked again. The table to search
// this time ("" for none).
QString ElegirTablaBusquedaTeclado(TfGENEINIC& Inic, QLineEdit* Edit, const QString& Clave)
{
    QString palabras, citadas;
    SepararPalabras(Edit->objectName(), palabras);
    Entrecomillar(palabras, citadas);
    const QString localizar = QStringLiteral("Localizar una tabla adecuada ahora");
    const QString textos = QStringLiteral("Asociar permanentemente la tabla de Textos");
    const QString nunca = QStringLiteral("No preguntar nunca más para este control");
    const QString eleccion = Inic.SeleccionOpciones(
        QStringLiteral("Titulo=Seleccione una opción\r\nFormato=0,0,300,0\r\nDescripcion=Actualmente no existe una "
                       "tabla de búsqueda asociada al control ")
            + citadas + QStringLiteral(". Escoja la opción adecuada entre las siguientes:\r\nOpciones=\r\n"),
        u'*' + localizar + QStringLiteral("\r\n") + textos + QStringLiteral("\r\n") + nunca);
    if (eleccion == localizar) {
        const QString tabla = Inic.SeleccionOpciones(
            QStringLiteral("Titulo=Selección de Tabla\r\nFormato=0,0,300,0\r\nOpciones=Ordenada\r\n"),
            Inic.EstructurasTablas().GetTablasFromArchivoCfg(QStringLiteral("ExcluirTablasBDGeneral")));
        if (tabla.isEmpty())
            return QString();
        QString respuesta;
        MensajeConfirmacion(QStringLiteral("El control ") + citadas + QStringLiteral(" se asociará con la tabla ")
                                + tabla + QStringLiteral(" de forma permanente. ¿Está conforme?"),
                            QStringLiteral("NO"), respuesta);
        if (respuesta == QLatin1String("SI"))
            ModuloDatos->SetTablaBusqueda(Clave, tabla);
        return tabla;
    }
    if (eleccion == textos) {
        ModuloDatos->SetTablaBusqueda(Clave, QStringLiteral("TEXTO"));
        return QStringLiteral("TEXTO");
    }
    if (eleccion == nunca)
        ModuloDatos->SetTablaBusqueda(Clave, QStringLiteral("Ninguna"));
    return QString();
}

} // namespace fw::tecladoStd

// ---- Calling by name ----

bool TfGENEINIC::EjecutarMetodoPublicado(QObject* Objeto, const QString& Nombre, QObject* Sender)
{
    if (!fw::ui::ExisteMetodo(Objeto, Nombre))
        return false;
    try {
        return fw::ui::InvocarMetodo(Objeto, Nombre, Sender);
    } catch (...) {
        // The handler has said what went wrong, if anything; the caller
        // only learns that it did not end well.
        return false;
    }
}

void TfGENEINIC::EjecutarMetodo(QObject* Objeto, const QString& Nombre)
{
    fw::ui::InvocarMetodo(Objeto, Nombre, nullptr);
}

bool TfGENEINIC::ExisteMetodo(const QObject* Objeto, const QString& Nombre)
{
    return fw::ui::ExisteMetodo(Objeto, Nombre);
}

bool TfGENEINIC::EjecutarShortCutMenu(QAction* Item, const QKeySequence& Atajo)
{
    if (!Item)
        return false;
    if (!Item->isSeparator() && !Atajo.isEmpty() && Item->shortcut() == Atajo && Item->isEnabled()
        && Item->isVisible()) {
        Item->trigger();
        return true;
    }
    if (QMenu* sub = Item->menu())
        for (QAction* a : sub->actions())
            if (EjecutarShortCutMenu(a, Atajo))
                return true;
    return false;
}

int TfGENEINIC::CodigoTeclaVirtual(int Key, Qt::KeyboardModifiers Shift)
{
    const bool teclado = Shift.testFlag(Qt::KeypadModifier);
    if (Key >= Qt::Key_A && Key <= Qt::Key_Z)
        return Key;
    if (Key >= Qt::Key_0 && Key <= Qt::Key_9)
        return teclado ? 96 + (Key - Qt::Key_0) : Key;
    if (Key >= Qt::Key_F1 && Key <= Qt::Key_F24)
        return 112 + (Key - Qt::Key_F1);
    switch (Key) {
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Shift:
        return 16;
    case Qt::Key_Control:
        return 17;
    case Qt::Key_Alt:
        return 18;
    case Qt::Key_Pause:
        return 19;
    case Qt::Key_CapsLock:
        return 20;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Space:
        return 32;
    case Qt::Key_PageUp:
        return 33;
    case Qt::Key_PageDown:
        return 34;
    case Qt::Key_End:
        return 35;
    case Qt::Key_Home:
        return 36;
    case Qt::Key_Left:
        return 37;
    case Qt::Key_Up:
        return 38;
    case Qt::Key_Right:
        return 39;
    case Qt::Key_Down:
        return 40;
    case Qt::Key_Insert:
        return 45;
    case Qt::Key_Delete:
        return 46;
    case Qt::Key_Help:
        return 47;
    case Qt::Key_Meta:
        return 91;
    case Qt::Key_Asterisk:
        return teclado ? 106 : 0;
    case Qt::Key_Plus:
        return teclado ? 107 : 0;
    case Qt::Key_Minus:
        return teclado ? 109 : 0;
    case Qt::Key_Period:
    case Qt::Key_Comma:
        return teclado ? 110 : 0;
    case Qt::Key_Slash:
        return teclado ? 111 : 0;
    default:
        return 0;
    }
}

// ---- The key map ----

namespace fw::tecladoStd {

// A key as the map sees it, and what the rows act on.
struct TTeclaMapa {
    TfGENEINIC& Inic;
    QObject* Sender;
    // The form may close while a row acts on it: the rows that need it
    // look again first.
    QPointer<QObject> Form;
    fw::ui::TForm* TForm;
    int& Key;
    int Vk;
    Qt::KeyboardModifiers Mods;
    QWidget* Activo;
    fw::ui::TDBGrid* Rejilla;
    TDataSet* DsRejilla;
    TField* CampoRejilla;
    fw::ui::TDBEdit* DbEdit;

    // The dataset of the record services: the grid's, the data-aware
    // edit's, or the form's main data source's.
    TDataSet* DataSetRegistro() const
    {
        if (Rejilla)
            return DsRejilla;
        if (DbEdit)
            return DataSetEdit(DbEdit);
        return DataSetDataSource1(Sender);
    }
    // The rows that follow see the new key.
    void CambiarTecla(int Nueva)
    {
        Key = Nueva;
        Vk = TfGENEINIC::CodigoTeclaVirtual(Key, Mods);
    }
};

// One row of the map: a virtual-key code and its modifier set (compared
// whole, unless any set will do), whether the form must still be open, a
// further condition (none: always) and what the key does. Every row whose
// key, modifiers and condition hold acts, in the order of the table.
struct TReglaTeclado {
    int Tecla;
    Qt::KeyboardModifiers Modificadores;
    bool CualquierModificador;
    bool ConFormulario;
    bool (*Condicion)(const TTeclaMapa&);
    void (*Accion)(TTeclaMapa&);
};

constexpr Qt::KeyboardModifiers kNinguno = Qt::NoModifier;
constexpr Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers kShift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers kCtrlAlt = Qt::ControlModifier | Qt::AltModifier;

void AgregarConDuplicacionTeclado(TTeclaMapa& T)
{
    try {
        QObject* o = fw::ui::BuscarHijo(T.Sender, QStringLiteral("Agregar"));
        QAction* agregar = qobject_cast<QAction*>(o);
        if (!agregar)
            if (auto* m = qobject_cast<QMenu*>(o))
                agregar = m->menuAction();
        if (agregar) {
            agregar->setCheckable(true);
            agregar->setChecked(!agregar->isChecked());
            agregar->setText(agregar->isChecked() ? QStringLiteral("&Agregar con Duplicación")
                                                  : QStringLiteral("&Agregar"));
        }
    } catch (...) {
        fw::dataset::FalloTolerado("a key never ends in an error box: add-with-duplication caption");
    }
}

void FuenteTeclado(TTeclaMapa& T)
{
    QWidget* destino = T.Rejilla ? T.Rejilla : T.Activo;
    bool aceptada = false;
    const QFont fuente = QFontDialog::getFont(&aceptada, destino->font(), destino);
    if (!aceptada)
        return;
    destino->setFont(fuente);
    if (T.Rejilla) {
        QHeaderView* titulos = T.Rejilla->horizontalHeader();
        titulos->setFont(fuente);
        QPalette paleta = titulos->palette();
        paleta.setColor(QPalette::ButtonText, GetBetterColor(QColor(0, 0, 128)));
        titulos->setPalette(paleta);
    }
}

void ResponsabilidadTeclado(TTeclaMapa& T)
{
    TDataSet* ds = T.DsRejilla;
    if (!ds) {
        ds = DataSetDataSource1(T.Sender);
        if (ds && ds->State() != TDataSetState::dsBrowse)
            ds = nullptr;
    }
    if (ds && T.Inic.VisorResponsabilidadDocumental)
        T.Inic.VisorResponsabilidadDocumental(*ds);
    else if (auto* tabla = qobject_cast<TZRBTable*>(ds))
        T.Inic.VisualizarResponsabilidadDocumental(tabla);
}

void ColumnasPorDefectoTeclado(TTeclaMapa& T)
{
    QList<fw::ui::TColumn> columnas = T.Rejilla->Columns();
    for (fw::ui::TColumn& c : columnas) {
        c.Title.clear();
        c.Width = -1;
        c.Alignment = {};
    }
    T.Rejilla->SetColumns(columnas);
}

void BusquedaEspecialTeclado(TTeclaMapa& T)
{
    try {
        const QString nombre = QStringLiteral("pbBuscar_BusquedaEspecial");
        if (TfGENEINIC::ExisteMetodo(T.Sender, nombre + QStringLiteral("Click")))
            TfGENEINIC::EjecutarMetodo(T.Sender, nombre + QStringLiteral("Click"));
        else if (auto* b = qobject_cast<QAbstractButton*>(fw::ui::BuscarHijo(T.Sender, nombre)))
            b->click();
    } catch (...) {
        fw::dataset::FalloTolerado("a key never ends in an error box: special search");
    }
}

void MultiSeleccionTeclado(TTeclaMapa& T)
{
    if (auto* zrb = qobject_cast<TZRBDBGrid*>(T.Rejilla))
        zrb->SetMultiSeleccion(!zrb->MultiSeleccion());
    else
        T.Rejilla->setSelectionMode(T.Rejilla->selectionMode() == QAbstractItemView::ExtendedSelection
                                        ? QAbstractItemView::SingleSelection
                                        : QAbstractItemView::ExtendedSelection);
}

// F7: voice dictation into the active control, when the program has it.
void DictadoTeclado(TTeclaMapa& T)
{
    if (const auto& conmutar = ConmutarDictadoInstalado())
        conmutar(T.Inic, T.Activo);
    else
        OpcionNoDisponibleTeclado(QStringLiteral("Dictado por Voz"));
}

void EnfocarAceptarTeclado(TTeclaMapa& T)
{
    auto* boton = qobject_cast<QWidget*>(fw::ui::BuscarHijo(T.Sender, QStringLiteral("pbAceptar")));
    if (!boton)
        boton = qobject_cast<QWidget*>(fw::ui::BuscarHijo(T.Sender, QStringLiteral("pbGrabar")));
    if (boton)
        boton->setFocus(Qt::ShortcutFocusReason);
}

void MenuF10Teclado(TTeclaMapa& T)
{
    for (QAction* a : T.TForm->MainMenu()->actions())
        if (TfGENEINIC::EjecutarShortCutMenu(a, QKeySequence(Qt::Key_F10)))
            break;
}

void RegistroRelacionadoTeclado(TTeclaMapa& T)
{
    TField* campo = T.Rejilla ? T.CampoRejilla : T.DbEdit->Field();
    auto* formW = qobject_cast<QWidget*>(T.Sender);
    // Opened from a form of its own, the form that asked is no longer needed.
    if (AbrirRegistroRelacionadoTeclado(T.Inic, campo) && T.Form && formW && !EsHijoMdiTeclado(formW))
        CerrarFormTeclado(formW);
}

void EjecutarTeclado(TTeclaMapa& T, const QString& Metodo)
{
    TfGENEINIC::EjecutarMetodo(T.Sender, Metodo);
}

// The map, in the order its rows are tried.
const TReglaTeclado ReglasTeclado[] = {
    // Enter moves on, except in memos.
    {kVkEnter, kNinguno, false, false,
     [](const TTeclaMapa& T) { return T.Inic.EnterComoTabulador && !EsMemoTeclado(T.Activo); },
     [](TTeclaMapa& T) { T.CambiarTecla(Qt::Key_Tab); }},
    // Adding duplicates the current record, or stops doing so.
    {kVkF5, kCtrl, false, false, nullptr, AgregarConDuplicacionTeclado},
    // The selected field takes its value in the document's last row.
    {kVkF5, kShift, false, false,
     [](const TTeclaMapa& T) { return T.Rejilla && EditandoTeclado(T.DsRejilla) && ModuloDatos; },
     [](TTeclaMapa& T) {
         if (auto* t = qobject_cast<TZRBTable*>(T.DsRejilla); t && T.CampoRejilla)
             ModuloDatos->DuplicarValorCampo(t, T.CampoRejilla, ModuloDatos->PosicionUltima(t));
     }},
    // The record buffer: copy and paste.
    {'C', kCtrlAlt, false, false, [](const TTeclaMapa& T) { return T.Rejilla && T.DsRejilla && ModuloDatos; },
     [](TTeclaMapa& T) { ModuloDatos->CopiarRegistroAlBuffer(T.DsRejilla); }},
    {'V', kCtrlAlt, false, false,
     [](const TTeclaMapa& T) { return T.Rejilla && EditandoTeclado(T.DsRejilla) && ModuloDatos; },
     [](TTeclaMapa& T) { ModuloDatos->PegarRegistroDelBuffer(T.DsRejilla, QStringLiteral("SinIndices")); }},
    // The font of a grid, a string grid or a memo.
    {'L', kCtrl, false, false,
     [](const TTeclaMapa& T) {
         return (T.Rejilla || qobject_cast<QTableWidget*>(T.Activo) || EsMemoTeclado(T.Activo))
                && !fw::ui::TMessageService::SinUsuario();
     },
     FuenteTeclado},
    // The record's fields.
    {'Z', kCtrl, false, false, [](const TTeclaMapa& T) { return T.DataSetRegistro() != nullptr; },
     [](TTeclaMapa& T) { T.Inic.VisualizarCamposRegistro(T.DataSetRegistro()); }},
    // The user-defined fields.
    {kVkSuma, kCtrl, false, false, nullptr, [](TTeclaMapa& T) { T.Inic.CamposUsuarioClick(T.Sender); }},
    // The document responsibility.
    {'R', kCtrl, false, false, nullptr, ResponsabilidadTeclado},
    // The grid's columns fitted, or given back their defaults.
    {'G', kCtrl, false, false, [](const TTeclaMapa& T) { return T.Rejilla && ModuloDatos; },
     [](TTeclaMapa& T) { ModuloDatos->RedimensionarDBGrid(T.Rejilla); }},
    {'H', kCtrl, false, false, [](const TTeclaMapa& T) { return T.Rejilla != nullptr; }, ColumnasPorDefectoTeclado},
    // The value help.
    {kVkF2, kNinguno, false, false, nullptr, [](TTeclaMapa& T) { AyudaValorTeclado(T.Inic, T.Sender, T.Activo); }},
    // The form's special search.
    {'B', kCtrl, false, false, nullptr, BusquedaEspecialTeclado},
    // The field behind the control back to its initial value.
    {'I', kCtrl, false, true, nullptr, [](TTeclaMapa& T) { TModuloDatos::InicializaCampoControl(T.Activo); }},
    // Several rows of the grid may be selected, or one.
    {'S', kCtrl, false, true, [](const TTeclaMapa& T) { return T.Rejilla != nullptr; }, MultiSeleccionTeclado},
    // The text snippet of the code typed.
    {'T', kCtrl, false, true, nullptr, [](TTeclaMapa& T) { InsertarTextoTeclado(T.Inic, T.Activo); }},
    // In administrator mode, the control under the mouse is to be hidden.
    {kVkF8, kNinguno, false, true,
     [](const TTeclaMapa&) { return ConfiguracionAplicacion().ModoAdministradorActivado; },
     [](TTeclaMapa& T) { ListaControlesTeclado(T.Inic, T.Sender); }},
    // The focus on the accept (or save) button.
    {kVkF3, kNinguno, false, true, nullptr, EnfocarAceptarTeclado},
    // The form's own business, by name.
    {kVkF5, kNinguno, false, true, nullptr, [](TTeclaMapa& T) { EjecutarTeclado(T, QStringLiteral("AgregarClick")); }},
    {kVkF6, kNinguno, false, true, nullptr,
     [](TTeclaMapa& T) { EjecutarTeclado(T, QStringLiteral("Eliminar1Click")); }},
    {kVkF7, kNinguno, false, true, nullptr, DictadoTeclado},
    {kVkF10, kNinguno, false, true, [](const TTeclaMapa& T) { return T.TForm && T.TForm->HasMainMenu(); },
     MenuF10Teclado},
    {kVkF11, kNinguno, false, true, nullptr, [](TTeclaMapa& T) { EjecutarTeclado(T, QStringLiteral("Buscar1Click")); }},
    {kVkF12, kNinguno, false, true, nullptr,
     [](TTeclaMapa& T) { EjecutarTeclado(T, QStringLiteral("FiltrarRegistros1Click")); }},
    {kVkEsc, kNinguno, false, true, nullptr,
     [](TTeclaMapa& T) { EjecutarTeclado(T, QStringLiteral("pbCancelarClick")); }},
    // A grid's edit button, by name.
    {kVkEnter, kCtrl, false, true, [](const TTeclaMapa& T) { return T.Rejilla != nullptr; },
     [](TTeclaMapa& T) {
         TfGENEINIC::EjecutarMetodoPublicado(T.Sender, T.Rejilla->objectName() + QStringLiteral("EditButtonClick"),
                                             T.Rejilla);
     }},
    // The internal messaging.
    {'M', kCtrl, false, true, nullptr, [](TTeclaMapa& T) { T.Inic.AccesoMensajeriaInterna(QString()); }},
    // Esc, with any modifiers, stops a running listing.
    {kVkEsc, kNinguno, true, true, nullptr,
     [](TTeclaMapa& T) {
         T.Inic.ListadoCancelado = true;
         fw::ui::TMessageService::Instance().ListadoCancelado = true;
     }},
    // On the print-template field: its template.
    {'P', kCtrl, false, true,
     [](const TTeclaMapa& T) { return T.Activo && T.Activo->objectName() == QLatin1String("EditFormatoImpreso"); },
     [](TTeclaMapa& T) { AbrirImpresoTeclado(T.Activo); }},
    // The record's access history.
    {'A', kCtrl, false, true, [](const TTeclaMapa& T) { return T.DataSetRegistro() != nullptr; },
     [](TTeclaMapa& T) { T.Inic.VisualizarHistorialRegistroAccesos(T.DataSetRegistro()); }},
    // The electronic documents of the record.
    {'D', kCtrl, false, true, nullptr,
     [](TTeclaMapa& T) {
         if (QObject* doc = fw::ui::BuscarHijo(T.Sender, QStringLiteral("DocumentacionElectronica1")))
             TfGENEINIC::EjecutarMetodoPublicado(T.Sender, QStringLiteral("DocumentacionElectronica1Click"), doc);
     }},
    // The form of the related record.
    {'Q', kCtrl, false, true, [](const TTeclaMapa& T) { return T.Rejilla || T.DbEdit; }, RegistroRelacionadoTeclado},
};

} // namespace fw::tecladoStd

void TfGENEINIC::FormKeyDownStandard(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift, const QString&,
                                     const QString&)
{
    using namespace fw::tecladoStd;
    const Qt::KeyboardModifiers mods = ModificadoresMapa(Shift);
    const int vk = CodigoTeclaVirtual(Key, Shift);

    // The key buffer: what is typed without modifiers, a bar for the rest.
    if (BufferFormKeyDown.size() > kLimiteBufferTeclado)
        BufferFormKeyDown.clear();
    if (mods == Qt::NoModifier && vk >= 40 && vk <= 122)
        BufferFormKeyDown += QChar(vk);
    else
        BufferFormKeyDown += QLatin1Char('|');
    ReemplazarRepetido(QStringLiteral("||"), QStringLiteral("|"), BufferFormKeyDown, BufferFormKeyDown);

    try {
        UltimaTeclaPulsada = vk;
        QWidget* activo = ControlActivoTeclado(Sender);
        fw::ui::TDBGrid* rejilla = RejillaDeControl(activo);
        TTeclaMapa tecla{*this,
                         Sender,
                         Sender,
                         qobject_cast<fw::ui::TForm*>(Sender),
                         Key,
                         vk,
                         mods,
                         activo,
                         rejilla,
                         DataSetRejilla(rejilla),
                         CampoSeleccionadoRejilla(rejilla),
                         qobject_cast<fw::ui::TDBEdit*>(activo)};
        for (const TReglaTeclado& regla : ReglasTeclado) {
            if (regla.ConFormulario && !tecla.Form)
                return;
            if (tecla.Vk != regla.Tecla || (!regla.CualquierModificador && tecla.Mods != regla.Modificadores))
                continue;
            if (!regla.Condicion || regla.Condicion(tecla))
                regla.Accion(tecla);
        }
    } catch (...) {
        // A key never ends in an error box: what it could not do, it does
        // not do.
        fw::dataset::FalloTolerado("a key never ends in an error box");
    }
}

void TfGENEINIC::AsignarTecladoEstandar(fw::ui::TForm& Form)
{
    Form.OnKeyDown = [](fw::ui::TForm& F, int& Key, Qt::KeyboardModifiers Shift) {
        if (TfGENEINIC* servicios = Instancia())
            servicios->FormKeyDownStandard(&F, Key, Shift);
    };
    Form.OnKeyPress = [](fw::ui::TForm& F, QChar& Key) {
        if (TfGENEINIC* servicios = Instancia())
            servicios->FormKeyPressStandard(&F, Key);
    };
}

void TfGENEINIC::FormKeyPressStandard(QObject* Sender, QChar& Key, const QString&, const QString&)
{
    using namespace fw::tecladoStd;
    QWidget* activo = ControlActivoTeclado(Sender);
    fw::ui::TDBGrid* rejilla = RejillaDeControl(activo);
    auto* dbEdit = qobject_cast<fw::ui::TDBEdit*>(activo);

    if (EnterComoTabulador && Key == QLatin1Char('\r')) {
        if (rejilla || qobject_cast<QTableWidget*>(activo)) {
            Key = QLatin1Char('\t');
        } else if (!EsMemoTeclado(activo)) {
            Key = QChar();
            if (auto* f = qobject_cast<fw::ui::TForm*>(Sender))
                QMetaObject::invokeMethod(
                    f, [f] { f->SelectNext(); }, Qt::QueuedConnection);
        }
    }
    if (Key != QLatin1Char('.') || UltimaTeclaPulsada != kVkDecimal)
        return;
    const TField* campoHora = rejilla ? CampoSeleccionadoRejilla(rejilla) : dbEdit ? dbEdit->Field() : nullptr;
    const bool esHora = campoHora && TModuloDatos::EsCampoHora(campoHora);
    if (!DesactivarPuntoPorComaDecimal && !esHora)
        Key = QLatin1Char(',');
    if (Key == QLatin1Char('.') && esHora)
        Key = QLatin1Char(':');
}

QString TfGENEINIC::AnexarTexto(const QString& Texto, const QString& Actual)
{
    QString r;
    if (Texto.isEmpty())
        r = Actual;
    else if (Actual.isEmpty())
        r = Texto;
    else
        r = Actual + QStringLiteral("\r\n") + Texto;
    if (r.endsWith(QLatin1String("\r\n")))
        r.chop(2);
    return fw::tecladoStd::RecortarTeclado(r);
}

void TfGENEINIC::AgregarControlNoVisible(const QString& Entrada)
{
    if (Entrada.isEmpty())
        return;
    auto it =
        std::lower_bound(ListaControlesNoVisibles.begin(), ListaControlesNoVisibles.end(), Entrada,
                         [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    if (it != ListaControlesNoVisibles.end() && it->compare(Entrada, Qt::CaseInsensitive) == 0)
        return;
    ListaControlesNoVisibles.insert(it, Entrada);
}

// ---- Standard handlers hung by the form set-up ----

void TfGENEINIC::OnDblClick(QObject* Sender)
{
    auto* edit = qobject_cast<QLineEdit*>(Sender);
    if (!edit || !ModuloDatos)
        return;
    // An edit whose form publishes its own double click (EditXDblClick)
    // is looked up by the form: the standard search is for the others.
    if (const QObject* form = fw::ui::TForm::FormularioDe(edit);
        form && ExisteMetodo(form, edit->objectName() + QStringLiteral("DblClick")))
        return;
    // Operator fields are kept per program.
    QString clave = edit->objectName();
    if (clave.toUpper().contains(QLatin1String("OPERARIO")))
        clave = QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUpper().section(QLatin1Char('.'), 0, 0)
                + QLatin1Char('.') + clave;
    QString tabla = ModuloDatos->GetTablaBusqueda(clave);
    if (tabla.isEmpty())
        tabla = fw::tecladoStd::ElegirTablaBusquedaTeclado(*this, edit, clave);
    if (tabla.isEmpty() || tabla == QLatin1String("Ninguna"))
        return;
    const std::optional<QStringList> fila = ServiciosBusqueda().BuscarEnTabla(tabla, 0, QString(), QString());
    if (!fila || fila->isEmpty() || fila->first().isEmpty())
        return;
    if (tabla.compare(QLatin1String("TEXTO"), Qt::CaseInsensitive) == 0)
        edit->setText(fw::tecladoStd::TextoDeCodigoTEXTO(*this, fila->first()));
    else
        edit->setText(fila->first());
}

void TfGENEINIC::MostrarMenuContextual(QObject* Sender)
{
    auto* boton = qobject_cast<QWidget*>(Sender);
    if (!boton)
        return;
    QObject* form = fw::ui::TForm::FormularioDe(boton);
    if (!form)
        form = boton->window();
    auto* popup = qobject_cast<QMenu*>(fw::ui::BuscarHijo(form, QStringLiteral("PopupMainMenu1")));
    if (!popup)
        return;
    QObject* ficha = fw::ui::BuscarHijo(form, QStringLiteral("Ficha1"));
    QMenu* menuFicha = qobject_cast<QMenu*>(ficha);
    if (!menuFicha)
        if (auto* a = qobject_cast<QAction*>(ficha))
            menuFicha = a->menu();
    if (menuFicha) {
        const QList<QAction*> deFicha = menuFicha->actions();
        const QList<QAction*> dePopup = popup->actions();
        for (int i = 0; i < deFicha.size() && i < dePopup.size(); ++i) {
            dePopup.at(i)->setVisible(deFicha.at(i)->isVisible());
            dePopup.at(i)->setEnabled(deFicha.at(i)->isEnabled());
        }
    }
    popup->popup(boton->mapToGlobal(QPoint(-148, boton->height() + 1)));
}

void TfGENEINIC::RegistrarConmutarDictado(TConmutarDictado Conmutar)
{
    fw::tecladoStd::ConmutarDictadoInstalado() = std::move(Conmutar);
}

bool TfGENEINIC::HayDictado()
{
    return static_cast<bool>(fw::tecladoStd::ConmutarDictadoInstalado());
}

void TfGENEINIC::ConsultarIAClick(QObject*)
{
    // The general assistant, as the AI module installed it in the door.
    if (!PuertaPantallas().HayAsistenteIA()) {
        fw::tecladoStd::OpcionNoDisponibleTeclado(QStringLiteral("Consultar a la IA"));
        return;
    }
    QString respuesta;
    PuertaPantallas().PreguntarIA(QString(), QStringLiteral("Origen:General"), respuesta);
}

void TfGENEINIC::CamposUsuarioClick(QObject* Sender)
{
    using namespace fw::tecladoStd;
    QObject* form = fw::ui::TForm::FormularioDe(Sender);
    if (!form)
        form = Sender;
    TDataSet* ds = DataSetRejilla(RejillaDeControl(ControlActivoTeclado(form)));
    if (!ds || ds->State() != TDataSetState::dsBrowse)
        ds = DataSetDataSource1(form);
    if (!ds || ds->State() != TDataSetState::dsBrowse)
        return;
    if (VisorCamposUsuarioRegistro)
        VisorCamposUsuarioRegistro(*ds);
    else
        VisualizarCamposUsuarioRegistro(ds);
}

QString TfGENEINIC::ProgramaMensajeriaInterna()
{
    return ConfiguracionPrograma().RutaArchivo(QStringLiteral("fornwix-mensajeria"));
}

void TfGENEINIC::AccesoMensajeriaInterna(const QString& Parametros)
{
    if (!ConfiguracionAplicacion().MensajeriaInternaActivada)
        return;
    // Arguments, never a command line: nothing the user typed reaches a shell.
    QStringList argumentos{fw::tecladoStd::UsuarioActualTeclado(), QStringLiteral("Indefinida")};
    argumentos += Parametros.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QProcess::startDetached(ProgramaMensajeriaInterna(), argumentos, ConfiguracionPrograma().DirectorioTrabajo());
}
