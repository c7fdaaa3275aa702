/*
 * Runs one shared modal dialog for two jobs: choosing companies to consolidate, and copying the
 * rows of an open table, with or without its detail tables, into other companies' databases. Both
 * jobs refill the company list, show the dialog and turn the selected rows into company codes. A
 * copy then takes the codes one at a time: it checks the destination tables, has ModuloDatos start
 * the copy, passes the rows across in the chosen mode and reports the result back to ModuloDatos.
 * The first company that fails ends the run. As the dialog is reused, a job must set the panels it
 * depends on before ShowModal.
 */
#include "tools/TfGENECOPI.h"

#include "common/services/TfGENEINIC.h"
#include "data/ContextoDatos.h"
#include "data/TModuloDatos.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/widgets/TCursorEspera.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <memory>

namespace genecopi {

const QString kPregunta1 = QStringLiteral(
    "¡Esta opción copiará todos los registros activos de la tabla!. Puede utilizar previamente opciones de filtrado "
    "para limitar los registros a copiar. ¿Desea continuar?");
const QString kPregunta2 =
    QStringLiteral("¿Está Vd. realmente seguro de querer copiar todos los registros activos de la tabla?");
const QString kNoCopiados = QStringLiteral("No se han podido copiar los registros a la empresa $Empresa");

// The QPointer turns null by itself when the dialog is destroyed, whoever destroys it, so
// Instancia can test it and build a new dialog instead of returning a dangling pointer.
QPointer<TfGENECOPI>& InstanciaUnica()
{
    static QPointer<TfGENECOPI> instancia;
    return instancia;
}

// Deleting a null pointer does nothing, so this may run at application exit even after
// LiberarInstancia has already destroyed the dialog.
void LiberarAlSalir()
{
    delete InstanciaUnica().data();
}

QString Traducido(const QString& Texto)
{
    // Without a data module the text comes back untranslated, so captions can still be built.
    return ModuloDatos ? ModuloDatos->GetMsgIdioma(Texto) : Texto;
}

// A keyed table of the other company's database, made for one copy.
std::unique_ptr<TZRBTable> TablaEmpresa(int CodEmpresa, const QString& NombreTabla)
{
    // The table is handed back closed, and the caller owns it.
    auto t = std::make_unique<TZRBTable>();
    t->SetTableName(NombreTabla);
    t->SetDatabaseName(QStringLiteral("?") + TContextoDatos::DatabaseNameEmpresa(CodEmpresa));
    return t;
}

} // namespace genecopi

using namespace genecopi;

TfGENECOPI::TfGENECOPI(QWidget* Parent)
    : TDialogoModal(TfGENEINIC::Instancia(), QStringLiteral("fGENECOPI"), QString(), Parent)
{
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowTitleHint);

    PanelEmpresaOrigen = new QWidget(this);
    PanelEmpresaOrigen->setObjectName(QStringLiteral("PanelEmpresaOrigen"));
    auto* origen = new QHBoxLayout(PanelEmpresaOrigen);
    origen->addWidget(new QLabel(QStringLiteral("Empresa Origen:"), PanelEmpresaOrigen));
    EditEmpresaOrigen = new QLabel(PanelEmpresaOrigen);
    EditEmpresaOrigen->setObjectName(QStringLiteral("EditEmpresaOrigen"));
    origen->addWidget(EditEmpresaOrigen, 1);

    LabelLista = new QLabel(this);
    LabelLista->setObjectName(QStringLiteral("LabelLista"));
    ListaEmpresas = new QListWidget(this);
    ListaEmpresas->setObjectName(QStringLiteral("ListaEmpresas"));
    ListaEmpresas->setSelectionMode(QAbstractItemView::MultiSelection);

    PanelMetodo = new QWidget(this);
    PanelMetodo->setObjectName(QStringLiteral("PanelMetodo"));
    auto* metodo = new QVBoxLayout(PanelMetodo);
    metodo->addWidget(new QLabel(QStringLiteral("Método"), PanelMetodo));
    auto* radios = new QHBoxLayout();
    AgregarYSustituir = new QRadioButton(QStringLiteral("Agregar y Sustituir"), PanelMetodo);
    AgregarYSustituir->setObjectName(QStringLiteral("AgregarYSustituir"));
    // Radio buttons with the same parent exclude one another, so starting with one checked means a
    // mode is always chosen. ModoElegido relies on this and tests just the other two.
    AgregarYSustituir->setChecked(true);
    Agregar = new QRadioButton(QStringLiteral("Agregar"), PanelMetodo);
    Agregar->setObjectName(QStringLiteral("Agregar"));
    Sustituir = new QRadioButton(QStringLiteral("Sustituir"), PanelMetodo);
    Sustituir->setObjectName(QStringLiteral("Sustituir"));
    for (QRadioButton* r : {AgregarYSustituir, Agregar, Sustituir})
        radios->addWidget(r);
    metodo->addLayout(radios);
    MantenerConsistencia = new QCheckBox(QStringLiteral("Consistencia entre cabeceras y líneas"), PanelMetodo);
    MantenerConsistencia->setObjectName(QStringLiteral("MantenerConsistencia"));
    metodo->addWidget(MantenerConsistencia);

    PanelControl = new QWidget(this);
    PanelControl->setObjectName(QStringLiteral("PanelControl"));
    auto* control = new QHBoxLayout(PanelControl);
    control->addStretch();
    pbConforme = new QPushButton(QStringLiteral("&Conforme"), PanelControl);
    pbConforme->setObjectName(QStringLiteral("pbConforme"));
    pbConforme->setToolTip(QStringLiteral("Iniciar el proceso"));
    pbCancelar = new QPushButton(QStringLiteral("&Cancelar"), PanelControl);
    pbCancelar->setObjectName(QStringLiteral("pbCancelar"));
    ConectarBoton(pbConforme, QStringLiteral("pbConformeClick"));
    ConectarBoton(pbCancelar, QStringLiteral("pbCancelarClick"));
    control->addWidget(pbConforme);
    control->addWidget(pbCancelar);
    control->addStretch();

    auto* principal = new QVBoxLayout(this);
    principal->setContentsMargins(0, 0, 0, 0);
    principal->addWidget(PanelEmpresaOrigen);
    principal->addWidget(LabelLista);
    principal->addWidget(ListaEmpresas, 1);
    principal->addWidget(PanelMetodo);
    principal->addWidget(PanelControl);
    resize(320, 360);
    // Must stay after the widgets are built, because FormCreate reads the size hint of
    // PanelMetodo.
    FormCreate(this);
}

TfGENECOPI::~TfGENECOPI() = default;

TfGENECOPI* TfGENECOPI::Instancia()
{
    QPointer<TfGENECOPI>& instancia = InstanciaUnica();
    if (!instancia) {
        // The dialog can be created again after LiberarInstancia, but the exit routine needs
        // registering once; this flag outlives the individual dialogs. The routine runs while the
        // application object is being torn down, since a widget should not outlive it.
        static bool registrada = false;
        if (!registrada) {
            qAddPostRoutine(&LiberarAlSalir);
            registrada = true;
        }
        instancia = new TfGENECOPI();
    }
    return instancia.data();
}

void TfGENECOPI::LiberarInstancia()
{
    LiberarAlSalir();
}

void TfGENECOPI::FormCreate(QObject*)
{
    if (fServicios)
        fServicios->ConfigurarForm(this, QString());
    AlturaPanelMetodo = PanelMetodo->sizeHint().height();
}

void TfGENECOPI::FormShow(QObject*)
{
    if (fServicios)
        fServicios->SetInternacionalizacion(this);
    Centrar(true);
    ListaEmpresas->setFocus(Qt::OtherFocusReason);
}

void TfGENECOPI::pbConformeClick(QObject*)
{
    SetModalResult(mrOk);
}

void TfGENECOPI::pbCancelarClick(QObject*)
{
    SetModalResult(mrCancel);
}

void TfGENECOPI::FormKeyPress(QChar& Key)
{
    // The base class sees the key first and may change it, as Key is a reference. If it is still
    // Enter and the option is on, Key is cleared so that the caller no longer sees an Enter, and
    // the focus moves on as Tab would move it.
    TDialogoModal::FormKeyPress(Key);
    if (Key == QLatin1Char('\r') && fServicios && fServicios->EnterComoTabulador) {
        Key = QChar();
        focusNextChild();
    }
}

// ------------------------------------------------------------ the company list

void TfGENECOPI::RellenarListaEmpresas(bool IncluirActual)
{
    // Row i of ListaEmpresas and entry i of CodigosEmpresas must describe the same company, so the
    // two are cleared and extended together. Row 0 is "Todas", with "0" as a placeholder. With
    // companies 1, 2 and 3 authorised, 2 current and IncluirActual false, the codes become 0, 1,
    // 3. If the context or the EMPRESA table is unavailable, just "Todas" remains and no company
    // can be chosen.
    ListaEmpresas->clear();
    CodigosEmpresas.clear();
    ListaEmpresas->addItem(QStringLiteral("Todas"));
    CodigosEmpresas << QStringLiteral("0");
    EditEmpresaOrigen->clear();
    if (!ModuloDatos || !ContextoDatos())
        return;
    const int actual = ContextoDatos()->CodigoEmpresaActual();
    const QString usuario = TModuloDatos::CodigoUsuarioActual();
    TZRBTable empresa;
    empresa.setObjectName(QStringLiteral("Empresa"));
    empresa.SetTableName(QStringLiteral("EMPRESA"));
    if (!ContextoDatos()->AperturaTablaOK(&empresa))
        return;
    for (empresa.First(); !empresa.Eof(); empresa.Next()) {
        const int codigo = empresa.FieldByName(QStringLiteral("Codigo"))->AsInteger();
        const QString nombre = empresa.FieldByName(QStringLiteral("Nombre"))->AsString();
        // Done before the filter below, so the origin name is filled in even when the current
        // company is left out of the list.
        if (codigo == actual)
            EditEmpresaOrigen->setText(nombre);
        if ((codigo == actual && !IncluirActual) || !ModuloDatos->AccesoEmpresaAutorizado(usuario, codigo))
            continue;
        ListaEmpresas->addItem(nombre);
        CodigosEmpresas << QString::number(codigo);
    }
    empresa.Close();
}

QStringList TfGENECOPI::EmpresasElegidas() const
{
    // Selecting "Todas" overrides the individual selection. The loop starts at 1 so that its
    // placeholder "0" is never returned as a company; a list holding nothing else gives an empty
    // result.
    const bool todas = ListaEmpresas->count() > 0 && ListaEmpresas->item(0)->isSelected();
    QStringList codigos;
    for (int i = 1; i < ListaEmpresas->count(); ++i)
        if (todas || ListaEmpresas->item(i)->isSelected())
            codigos << CodigosEmpresas.value(i);
    return codigos;
}

QString TfGENECOPI::ModoElegido() const
{
    // These strings are the mode values handed to ModuloDatos, and CopiarEmpresa compares against
    // "Sustituir", so they are not display text to be translated.
    if (Agregar->isChecked())
        return QStringLiteral("Agregar");
    if (Sustituir->isChecked())
        return QStringLiteral("Sustituir");
    return QStringLiteral("Agregar/Sustituir");
}

QVariant TfGENECOPI::SeleccionarEmpresasAConsolidar()
{
    LabelLista->setText(QStringLiteral(" ") + Traducido(QStringLiteral("Consolidar Datos de las Empresas...")));
    // The copy job shows these panels again, because the same dialog serves both.
    PanelEmpresaOrigen->hide();
    PanelMetodo->hide();
    // The current company may be consolidated too, whereas a copy leaves it out.
    RellenarListaEmpresas(true);
    SetCaption(QStringLiteral("Seleccionar las Empresas a Consolidar"));
    if (ShowModal() != mrOk)
        return QVariant();
    const QStringList codigos = EmpresasElegidas();
    // Cancelling and accepting with nothing selected both give an invalid QVariant; otherwise it
    // holds the list of codes as strings.
    return codigos.isEmpty() ? QVariant() : QVariant(codigos);
}

// ------------------------------------------------------------ the copy

void TfGENECOPI::CopiarRegistrosAOtrasEmpresas(TZRBTable* Tabla, const QString& Opciones)
{
    CopiarRegistrosEmpresas(Tabla, {}, Opciones);
}

void TfGENECOPI::CopiarRegistrosAOtrasEmpresasCabLin(TZRBTable* Tabla, const QList<TZRBTable*>& Detalles)
{
    // Empty options mean that both confirmation questions are asked.
    CopiarRegistrosEmpresas(Tabla, Detalles, QString());
}

bool TfGENECOPI::CopiarRegistrosEmpresas(TZRBTable* Tabla, const QList<TZRBTable*>& Detalles, const QString& Opciones)
{
    // Rows the user may only read are not his to spread.
    if (!Tabla || !ModuloDatos || Tabla->ReadOnly() || !Tabla->Active())
        return false;
    // The option is looked for anywhere in the string. It skips the two questions, but the dialog
    // still has to be accepted.
    if (!Opciones.contains(QLatin1String("SinPreguntar"))) {
        QString respuesta;
        MensajeConfirmacion(kPregunta1, QStringLiteral("NO"), respuesta);
        if (respuesta == QLatin1String("NO"))
            return false;
        MensajeConfirmacion(kPregunta2, QStringLiteral("NO"), respuesta);
        if (respuesta == QLatin1String("NO"))
            return false;
    }
    LabelLista->setText(QStringLiteral(" ") + Traducido(QStringLiteral("Copiar Datos a las Empresas...")));
    PanelEmpresaOrigen->show();
    PanelMetodo->show();
    // Must run before the caption is set, as it fills EditEmpresaOrigen with the name used there.
    RellenarListaEmpresas(false);
    SetCaption(Traducido(QStringLiteral("Copiar datos desde la empresa")) + QLatin1Char(' ')
               + EditEmpresaOrigen->text());
    // A tick left from an earlier copy would otherwise survive in the reused dialog, and
    // CopiarEmpresa reads the box even when it is hidden. The radio buttons are not reset, so the
    // last mode stays chosen.
    MantenerConsistencia->setChecked(false);
    // A single table has no lines to keep consistent.
    MantenerConsistencia->setVisible(!Detalles.isEmpty());
    if (ShowModal() != mrOk)
        return false;

    fw::ui::TCursorEspera espera;
    const int actual = ContextoDatos() ? ContextoDatos()->CodigoEmpresaActual() : 0;
    // Each company is started and ended separately, so when the third fails, the first two are
    // already finished and later ones are not attempted. Accepting with no company selected copies
    // nothing and still returns true.
    for (const QString& codigo : EmpresasElegidas()) {
        if (codigo.toInt() == actual)
            continue;
        QString motivo;
        if (!CopiarEmpresa(codigo.toInt(), Tabla, Detalles, motivo)) {
            MostrarMensajeProgreso(QStringLiteral("OFF"), QString(), QString(), QString());
            // The placeholder is replaced after translation, so a translated text must keep
            // $Empresa. It receives the code, not the name: for company 7 the message ends in "a
            // la empresa 7", followed by the reason.
            MensajeAviso(Traducido(kNoCopiados).replace(QLatin1String("$Empresa"), codigo) + QStringLiteral(". ")
                         + QStringLiteral("Motivo: ") + motivo);
            return false;
        }
    }
    return true;
}

bool TfGENECOPI::RecorrerCabeceras(TZRBTable* Tabla, const std::function<bool()>& Accion)
{
    // Each header row in turn moves the detail tables' ranges onto its
    // lines; the header table goes back to its row at the end.
    const fw::dataset::TBookmark marca = Tabla->GetBookmark();
    bool ok = true;
    // A false from Accion ends the walk and becomes the result. An empty table never calls Accion
    // and gives true.
    for (Tabla->First(); ok && !Tabla->Eof(); Tabla->Next())
        ok = Accion();
    fw::dataset::MejorEsfuerzo("the header table back on its row", [&] { Tabla->GotoBookmark(marca); });
    return ok;
}

bool TfGENECOPI::CopiarEmpresa(int CodEmpresa, TZRBTable* Tabla, const QList<TZRBTable*>& Detalles, QString& Motivo)
{
    // Every destination table exists before the transaction opens: a
    // missing one is created from the structure files.
    QList<TZRBTable*> origenes{Tabla};
    origenes << Detalles;
    std::vector<std::unique_ptr<TZRBTable>> destinos;
    // destinos owns the tables, while this list lends out plain pointers in the same order as
    // origenes. The header is at 0 and detail i at i + 1, so with two details Detalles.at(1) is
    // copied into destinosLista.at(2).
    QList<TZRBTable*> destinosLista;
    for (TZRBTable* origen : std::as_const(origenes)) {
        auto destino = TablaEmpresa(CodEmpresa, origen->TableName());
        destino->setObjectName(QStringLiteral("TablaDestino"));
        if (!ContextoDatos() || !ContextoDatos()->AperturaTablaOK(destino.get())) {
            Motivo = QStringLiteral("No es posible abrir la tabla ") + origen->TableName();
            return false;
        }
        destino->Close();
        // The pointer must be taken before the move below empties destino; the table itself stays
        // where it is on the heap.
        destinosLista << destino.get();
        destinos.push_back(std::move(destino));
    }

    // Once this succeeds, control must reach TerminarCopiaEmpresa, so the steps between record
    // failure in ok instead of returning.
    if (!ModuloDatos->IniciarCopiaEmpresa(Tabla, CodEmpresa, Motivo))
        return false;
    const QString modo = ModoElegido();
    bool ok = true;
    // The consistency box has no effect in "Sustituir" mode, which always takes the general path.
    if (MantenerConsistencia->isChecked() && modo != QLatin1String("Sustituir")) {
        ok = CopiarCabecerasConsistentes(Tabla, destinosLista, Detalles, Motivo);
    } else {
        ok = ModuloDatos->CopiarRegistros(Tabla, destinosLista.first(), modo, &Motivo);
        // All headers first, then the lines of each header, one detail
        // table after the other.
        for (int i = 0; ok && i < Detalles.size(); ++i)
            ok = RecorrerCabeceras(Tabla, [&] {
                return ModuloDatos->CopiarRegistros(Detalles.at(i), destinosLista.at(i + 1), modo, &Motivo);
            });
    }
    QString motivoFin;
    // The call stands left of && so that it runs after a failed copy too. Its reason goes into a
    // separate string and replaces Motivo only if the copy had succeeded, which keeps the first
    // cause of a failure.
    if (!ModuloDatos->TerminarCopiaEmpresa(Tabla, ok, motivoFin) && ok) {
        Motivo = motivoFin;
        ok = false;
    }
    return ok;
}

bool TfGENECOPI::CopiarCabecerasConsistentes(TZRBTable* Tabla, const QList<TZRBTable*>& Destinos,
                                             const QList<TZRBTable*>& Detalles, QString& Motivo)
{
    // A header that is copied brings its lines; one that "Agregar" finds
    // in the destination keeps the lines it has there.
    const QString modo = ModoElegido();
    return RecorrerCabeceras(Tabla, [&] {
        // The result steers the walk: negative stops it with an error, zero goes on to the next
        // header without touching the lines, and positive copies the lines. With results 1, 0, 1
        // for three headers, the lines of the first and third are copied. The general path in
        // CopiarEmpresa makes no such distinction.
        const int copiadas = ModuloDatos->CopiarRegistroActual(Tabla, Destinos.first(), modo, Motivo);
        if (copiadas < 0)
            return false;
        if (copiadas == 0)
            return true;
        for (int i = 0; i < Detalles.size(); ++i)
            if (!ModuloDatos->CopiarRegistros(Detalles.at(i), Destinos.at(i + 1), modo, &Motivo))
                return false;
        return true;
    });
}
