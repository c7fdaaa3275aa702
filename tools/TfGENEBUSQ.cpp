// The classic search dialog: its components, how it is shown for each
// search, the search itself, the value filters on the rows found, the
// choice of a row and the preset kept per user and table.
#include "tools/TfGENEBUSQ.h"

#include "common/services/Aspecto.h"
#include "common/services/TfGENEINIC.h"
#include "data/ContextoDatos.h"
#include "data/FalloSentencia.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBDatabase.h"
#include "data/TZRBQuery.h"
#include "helpers/BasesDatos.h"
#include "helpers/Mensajes.h"
#include "helpers/Textos.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/dataset/Field.h"
#include "platform/format/Regional.h"
#include "platform/widgets/MessageService.h"
#include "platform/widgets/TDBNavigator.h"
#include "tools/BusquedaClasica.h"
#include "tools/BusquedaModal.h"
#include "tools/SalidasConsultas.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <stdexcept>
#include <utility>

using fw::busqueda::TTipoBusquedaClasica;
using fw::db::TColumnKind;

namespace tfgenebusq {

// One user variable holds the presets of the different tables together; GuardarPreset replaces the
// part of its own table and writes the whole back.
const QString kVariablePreset = QStringLiteral("DatosBusqueda");
// Both an entry of the list of row limits and the text Buscar compares with, so the two cannot
// drift apart.
const QString kIlimitado = QStringLiteral("Ilimitado");
const QString kSinDatos = QStringLiteral("No hay datos que coincidan con el criterio de búsqueda");
const QString kNoFiltrado = QStringLiteral("¡No ha sido posible filtrar registros!");

// Kept inside a function so that it is created on first use: SetResponder can be called before a
// dialog exists. An empty one means that nobody answers for the user.
TfGENEBUSQ::TResponder& ResponderClasica()
{
    static TfGENEBUSQ::TResponder responder;
    return responder;
}

// The QPointer turns null by itself when the dialog is destroyed, so a deleted dialog is not taken
// for a live one.
QPointer<TfGENEBUSQ>& InstanciaClasica()
{
    static QPointer<TfGENEBUSQ> instancia;
    return instancia;
}

// Null while there is no application object or it has no such direct child; the callers test for
// it and go on without the service.
TfGENEINIC* ServiciosComunesClasica()
{
    return qApp ? qApp->findChild<TfGENEINIC*>(QStringLiteral("fGENEINIC"), Qt::FindDirectChildrenOnly) : nullptr;
}

bool EsNumeroRealClasica(TColumnKind Tipo)
{
    return Tipo == TColumnKind::Decimal || Tipo == TColumnKind::Float;
}

bool EsEnteroClasica(TColumnKind Tipo)
{
    return Tipo == TColumnKind::Integer || Tipo == TColumnKind::SmallInt || Tipo == TColumnKind::BigInt;
}

// The value typed for a filter, read as a value of the field's type;
// throws when it is not one.
QVariant ValorFiltroClasica(const fw::dataset::TField& Campo, const QString& Texto)
{
    const TColumnKind tipo = Campo.DataType();
    if (EsEnteroClasica(tipo)) {
        QString t = Texto.trimmed();
        // The thousands sign is dropped before reading: where it is a point, "1.250" is read as
        // 1250.
        t.remove(fw::AjustesRegionales().SeparadorMiles);
        bool ok = false;
        const qlonglong n = t.toLongLong(&ok);
        // An empty or blank text fails here too, since Qt does not read it as a number.
        if (!ok)
            throw std::runtime_error("not an integer");
        return n;
    }
    if (EsNumeroRealClasica(tipo)) {
        QString t = Texto.trimmed();
        // With both signs present the thousands one can be dropped: where that is the point,
        // "1.234,5" becomes "1234,5". With a single sign the text is left whole, because that sign
        // may be the decimal one.
        if (t.contains(u'.') && t.contains(u','))
            t.remove(fw::AjustesRegionales().SeparadorMiles);
        long double n = 0;
        // The check is made on the double, because a long double that reads well can still become
        // infinite when narrowed.
        if (!fw::LeerNumeroRegional(t, n) || !std::isfinite(static_cast<double>(n)))
            throw std::runtime_error("not a number");
        return static_cast<double>(n);
    }
    if (tipo == TColumnKind::DateTime) {
        QDateTime f;
        if (!fw::LeerFechaHoraRegional(Texto.trimmed(), f))
            throw std::runtime_error("not a date");
        return f;
    }
    if (tipo == TColumnKind::Time) {
        QTime h;
        if (!fw::LeerHoraRegional(Texto.trimmed(), h))
            throw std::runtime_error("not a time");
        return h;
    }
    // Texts are taken as typed, without trimming, so spaces at the ends count in the comparison.
    return Texto;
}

// -1, 0 or 1 as the field's value stands to Valor, compared by the field's
// type (texts without regard to case, as the database compares keys).
int CompararClasica(const fw::dataset::TField& Campo, const QVariant& Valor)
{
    // The branches go in step with those of ValorFiltroClasica, which made Valor: a type treated
    // specially in one needs the same in the other. Null fields are turned away earlier, in
    // FilaPasaFiltros.
    const TColumnKind tipo = Campo.DataType();
    if (EsEnteroClasica(tipo)) {
        // Compared as 64-bit integers, since a double cannot hold every whole number beyond 2^53
        // exactly.
        const qlonglong a = Campo.Value().toLongLong(), b = Valor.toLongLong();
        return a < b ? -1 : (a > b ? 1 : 0);
    }
    if (EsNumeroRealClasica(tipo)) {
        const double a = static_cast<double>(Campo.AsFloat()), b = Valor.toDouble();
        return a < b ? -1 : (a > b ? 1 : 0);
    }
    if (tipo == TColumnKind::DateTime) {
        // The time of day counts: a row of 10:30 is greater than midnight of the same day.
        const QDateTime a = Campo.AsDateTime(), b = Valor.toDateTime();
        return a < b ? -1 : (a > b ? 1 : 0);
    }
    if (tipo == TColumnKind::Time) {
        const QTime a = Campo.Value().toTime(), b = Valor.toTime();
        return a < b ? -1 : (a > b ? 1 : 0);
    }
    // The sign is reduced to -1, 0 or 1, because QString::compare promises no more than a
    // negative, zero or positive number.
    const int c = Campo.AsString().compare(Valor.toString(), Qt::CaseInsensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

QString TextoTipoClasica(TTipoBusquedaClasica Tipo)
{
    switch (Tipo) {
    case TTipoBusquedaClasica::Parcial:
        return QStringLiteral("Parcial");
    case TTipoBusquedaClasica::Fonetica:
        return QStringLiteral("Fonética");
    case TTipoBusquedaClasica::Aproximada:
        // Leaves the switch for the return below, which also serves a number outside the
        // enumeration cast to this type.
        break;
    }
    return QStringLiteral("Aproximada");
}

} // namespace tfgenebusq

using namespace tfgenebusq;

// ---- Creation ----

TfGENEBUSQ::TfGENEBUSQ(QWidget* Parent) : TForm(Parent)
{
    // One dialog serves the whole run: closing hides it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowFlags(Qt::Dialog);
    setWindowModality(Qt::ApplicationModal);
    setObjectName(QStringLiteral("fGENEBUSQ"));
    SetCaption(QStringLiteral("Buscar"));
    // Builds the widgets but reads nothing of a table; that waits for FormShow, when NombreTabla
    // is known.
    CrearComponentes();
    resize(ScaleValue(720), ScaleValue(460));
}

TfGENEBUSQ::~TfGENEBUSQ() = default;

void TfGENEBUSQ::CrearComponentes()
{
    auto* principal = new QVBoxLayout(this);

    auto* cabecera = new QHBoxLayout;
    auto* etiqueta = new QLabel(QStringLiteral("Dato a Buscar"), this);
    DatoABuscar = new QLineEdit(this);
    DatoABuscar->setObjectName(QStringLiteral("DatoABuscar"));
    DatoABuscar->setToolTip(QStringLiteral("Introduzca aquí el dato a buscar"));
    etiqueta->setBuddy(DatoABuscar);
    pbBuscar = new QPushButton(QStringLiteral("&Buscar"), this);
    pbBuscar->setObjectName(QStringLiteral("pbBuscar"));
    pbConfigurar_PersonalizarBusqueda = new QToolButton(this);
    pbConfigurar_PersonalizarBusqueda->setObjectName(QStringLiteral("pbConfigurar_PersonalizarBusqueda"));
    pbConfigurar_PersonalizarBusqueda->setCheckable(true);
    pbConfigurar_PersonalizarBusqueda->setToolTip(QStringLiteral("Personalizar la búsqueda (F4)"));
    pbConfigurar_PersonalizarBusqueda->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    cabecera->addWidget(etiqueta);
    cabecera->addWidget(DatoABuscar, 1);
    cabecera->addWidget(pbBuscar);
    cabecera->addWidget(pbConfigurar_PersonalizarBusqueda);
    principal->addLayout(cabecera);

    PanelPersonalizarBusqueda = new QWidget(this);
    PanelPersonalizarBusqueda->setObjectName(QStringLiteral("PanelPersonalizarBusqueda"));
    auto* opciones = new QGridLayout(PanelPersonalizarBusqueda);
    opciones->setContentsMargins(0, 0, 0, 0);
    auto* etiquetaCampos = new QLabel(QStringLiteral("Búsqueda por"), PanelPersonalizarBusqueda);
    ListaCamposBusqueda = new QComboBox(PanelPersonalizarBusqueda);
    ListaCamposBusqueda->setObjectName(QStringLiteral("ListaCamposBusqueda"));
    etiquetaCampos->setBuddy(ListaCamposBusqueda);
    auto* etiquetaMaximo = new QLabel(QStringLiteral("Número Máx.de Registros a Mostrar"), PanelPersonalizarBusqueda);
    NumeroMaximoRegistros = new QComboBox(PanelPersonalizarBusqueda);
    NumeroMaximoRegistros->setObjectName(QStringLiteral("NumeroMaximoRegistros"));
    // Buscar reads the limit from the text of the entry, so a new entry must be a positive number
    // or kIlimitado.
    NumeroMaximoRegistros->addItems(
        {QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("100"), QStringLiteral("1000"), kIlimitado});
    etiquetaMaximo->setBuddy(NumeroMaximoRegistros);
    ResultadosOrdenados = new QCheckBox(QStringLiteral("Mostrar Resultados Ordenados"), PanelPersonalizarBusqueda);
    ResultadosOrdenados->setObjectName(QStringLiteral("ResultadosOrdenados"));
    ResultadosOrdenados->setChecked(true);
    MostrarCamposMemo = new QCheckBox(QStringLiteral("Mostrar Campos Memo"), PanelPersonalizarBusqueda);
    MostrarCamposMemo->setObjectName(QStringLiteral("MostrarCamposMemo"));
    // The three buttons share a parent, so Qt lets one be checked at a time. TipoBusqueda and
    // SetTipoBusqueda rely on that and do not uncheck the others.
    BusquedaAproximada = new QRadioButton(QStringLiteral("Búsqueda Aproximada"), PanelPersonalizarBusqueda);
    BusquedaAproximada->setObjectName(QStringLiteral("BusquedaAproximada"));
    BusquedaAproximada->setChecked(true);
    BusquedaParcial = new QRadioButton(QStringLiteral("Búsqueda Parcial"), PanelPersonalizarBusqueda);
    BusquedaParcial->setObjectName(QStringLiteral("BusquedaParcial"));
    BusquedaFonetica = new QRadioButton(QStringLiteral("Búsqueda Fonética"), PanelPersonalizarBusqueda);
    BusquedaFonetica->setObjectName(QStringLiteral("BusquedaFonetica"));
    opciones->addWidget(etiquetaCampos, 0, 0);
    opciones->addWidget(ListaCamposBusqueda, 0, 1, 1, 2);
    opciones->addWidget(etiquetaMaximo, 1, 0);
    opciones->addWidget(NumeroMaximoRegistros, 1, 1);
    opciones->addWidget(ResultadosOrdenados, 2, 0);
    opciones->addWidget(MostrarCamposMemo, 2, 1);
    opciones->addWidget(BusquedaAproximada, 3, 0);
    opciones->addWidget(BusquedaParcial, 3, 1);
    opciones->addWidget(BusquedaFonetica, 3, 2);
    PanelPersonalizarBusqueda->setVisible(false);
    principal->addWidget(PanelPersonalizarBusqueda);

    Query1 = new TZRBQuery(this);
    Query1->setObjectName(QStringLiteral("Query1"));
    Query1->SetReadOnly(true);
    // The value filters run row by row through this function while the query is filtered; the
    // filter text that AplicarFiltros writes does not choose rows.
    Query1->OnFilterRecord = [this](fw::dataset::TDataSet& Datos, bool& Aceptar) { Aceptar = FilaPasaFiltros(Datos); };
    DataSource1 = new fw::dataset::TDataSource(this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    DataSource1->AutoEdit = false;
    DataSource1->SetDataSet(Query1);
    DBGrid1 = new TZRBDBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->ReadOnly = true;
    DBGrid1->SetDataSource(DataSource1);
    DBGrid1->Loaded();
    principal->addWidget(DBGrid1, 1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // The object name is more than a label: FiltrarRegistrosporValorClick takes the operator from
    // its ending, so renaming an entry can change what it filters.
    auto entrada = [this](const QString& Nombre, const QString& Texto) {
        QAction* a = PopupMenu1->addAction(Texto);
        a->setObjectName(Nombre);
        return a;
    };
    LetraPequena = entrada(QStringLiteral("LetraPequena"), QStringLiteral("&Letra Pequeña"));
    LetraPequena->setCheckable(true);
    PopupMenu1->addSeparator();
    FiltrarRegistrosporValorIguala = entrada(QStringLiteral("FiltrarRegistrosporValorIguala"),
                                             QStringLiteral("Filtrar Registros por Valor &Igual a..."));
    FiltrarRegistrosporValorDesde = entrada(QStringLiteral("FiltrarRegistrosporValorDesde"),
                                            QStringLiteral("Filtrar Registros por Valor &Desde..."));
    FiltrarRegistrosporValorHasta = entrada(QStringLiteral("FiltrarRegistrosporValorHasta"),
                                            QStringLiteral("Filtrar Registros por Valor &Hasta..."));
    FiltrarRegistrosporValoresDesdeHasta1 = entrada(QStringLiteral("FiltrarRegistrosporValoresDesdeHasta1"),
                                                    QStringLiteral("&Filtrar Registros por Valores Desde-Hasta..."));
    CancelarFiltros1 = entrada(QStringLiteral("CancelarFiltros1"), QStringLiteral("Cancelar Filtros"));
    PopupMenu1->addSeparator();
    ListadoProgramable1 = entrada(QStringLiteral("ListadoProgramable1"), QStringLiteral("Listado &Programable..."));
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    // The grid is a scroll area, whose menu point comes in coordinates of its viewport, so it is
    // mapped from there and not from the grid.
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& Punto) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(Punto)); });
    connect(LetraPequena, &QAction::triggered, this, [this] { LetraPequenaClick(LetraPequena); });
    // The three entries share one handler, and the action itself is passed so that the handler can
    // tell which was chosen.
    for (QAction* a : {FiltrarRegistrosporValorIguala, FiltrarRegistrosporValorDesde, FiltrarRegistrosporValorHasta})
        connect(a, &QAction::triggered, this, [this, a] { FiltrarRegistrosporValorClick(a); });
    connect(FiltrarRegistrosporValoresDesdeHasta1, &QAction::triggered, this,
            [this] { FiltrarRegistrosporValoresDesdeHasta1Click(FiltrarRegistrosporValoresDesdeHasta1); });
    connect(CancelarFiltros1, &QAction::triggered, this, [this] { CancelarFiltros1Click(CancelarFiltros1); });
    connect(ListadoProgramable1, &QAction::triggered, this, [this] { ListadoProgramable1Click(ListadoProgramable1); });

    auto* pie = new QHBoxLayout;
    DBNavigator1 = new fw::ui::TDBNavigator(this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->SetDataSource(DataSource1);
    using fw::ui::TNavigateBtn;
    // The query is read-only, so the buttons that edit, post, cancel or refresh are hidden and the
    // ones for moving remain.
    for (TNavigateBtn b : {TNavigateBtn::nbInsert, TNavigateBtn::nbDelete, TNavigateBtn::nbEdit, TNavigateBtn::nbPost,
                           TNavigateBtn::nbCancel, TNavigateBtn::nbRefresh})
        if (QToolButton* t = DBNavigator1->Boton(b))
            t->hide();
    pbConforme = new QPushButton(QStringLiteral("&Conforme"), this);
    pbConforme->setObjectName(QStringLiteral("pbConforme"));
    pbConforme->setToolTip(QStringLiteral("Aceptar el dato indicado"));
    pbCancelar = new QPushButton(QStringLiteral("C&ancelar"), this);
    pbCancelar->setObjectName(QStringLiteral("pbCancelar"));
    pbCancelar->setToolTip(QStringLiteral("Abandonar sin escoger ningún dato"));
    pie->addWidget(DBNavigator1);
    pie->addStretch();
    pie->addWidget(pbConforme);
    pie->addWidget(pbCancelar);
    principal->addLayout(pie);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    principal->addWidget(StatusBar1);

    // The handlers are given by name as text, which the compiler does not check: renaming a method
    // means changing it here too.
    ConectarBoton(pbBuscar, QStringLiteral("pbBuscarClick"));
    ConectarBoton(pbConforme, QStringLiteral("pbConformeClick"));
    ConectarBoton(pbCancelar, QStringLiteral("pbCancelarClick"));
    ConectarBoton(pbConfigurar_PersonalizarBusqueda, QStringLiteral("pbConfigurar_PersonalizarBusquedaClick"));
    // Uses clicked, which setChecked does not emit, so loading a preset does not act as if the
    // user had pressed the box.
    connect(ResultadosOrdenados, &QCheckBox::clicked, this, [this] { ResultadosOrdenadosClick(ResultadosOrdenados); });
    connect(MostrarCamposMemo, &QCheckBox::clicked, this, [this] { MostrarCamposMemoClick(MostrarCamposMemo); });
    for (QRadioButton* r : {BusquedaAproximada, BusquedaParcial, BusquedaFonetica})
        connect(r, &QRadioButton::clicked, this, [this, r] {
            // Choosing the phonetic search by mouse or keyboard on the button turns the ordering
            // off. SetTipoBusqueda checks the button without a click, so F2, F3 and a loaded
            // preset leave the ordering as it is.
            if (r == BusquedaFonetica)
                ResultadosOrdenados->setChecked(false);
            RefrescarEstado();
            DatoABuscar->setFocus();
        });
    // activated comes from the user's choice and not from clear, addItems or setCurrentIndex, so
    // filling the list does not pull the focus to the text box.
    connect(ListaCamposBusqueda, &QComboBox::activated, this, [this] {
        RefrescarEstado();
        DatoABuscar->setFocus();
    });
    connect(NumeroMaximoRegistros, &QComboBox::activated, this, [this] {
        RefrescarEstado();
        DatoABuscar->setFocus();
    });
    // QLineEdit has no signal for a double click; eventFilter catches it.
    DatoABuscar->installEventFilter(this);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { DBGrid1DblClick(DBGrid1); });
}

TfGENEBUSQ& TfGENEBUSQ::Instancia()
{
    // The shared instance is held by the QPointer of InstanciaClasica. The function passed along
    // applies the common form settings when the services object exists.
    return busquedaModal::InstanciaUnica<TfGENEBUSQ>(InstanciaClasica(), [](TfGENEBUSQ* Dialogo) {
        if (TfGENEINIC* servicios = ServiciosComunesClasica())
            servicios->ConfigurarForm(Dialogo, QString());
    });
}

void TfGENEBUSQ::Liberar()
{
    // Deleting null does nothing, so this can be called with no dialog or twice; the QPointer
    // clears itself.
    delete InstanciaClasica().data();
}

void TfGENEBUSQ::SetResponder(TResponder Responder)
{
    ResponderClasica() = std::move(Responder);
}

// ---- Showing ----

int TfGENEBUSQ::ShowModal()
{
    // The previous answer is wiped first, so a caller who finds Resultado empty knows that nothing
    // was chosen this time.
    ModalResult = mrNone;
    Resultado.clear();
    Elementos.clear();
    // ModalResult is handed to busquedaModal, which has its own constants for "no answer" and
    // "cancelled"; the build stops if they come to differ from the form's.
    static_assert(mrNone == busquedaModal::kSinResultado && mrCancel == busquedaModal::kCancelado);
    const std::function<void()> alMostrar = [this] { FormShow(); };
    std::function<void()> responder;
    // The wrapper is made just when a responder is set; otherwise an empty function is passed,
    // which tells that there is none.
    if (ResponderClasica())
        responder = [this] { ResponderClasica()(*this); };
    // When Mostrar reports false the filter is dropped here, so that the limit of this call does
    // not reach the next one. FormClose does the same when it runs.
    if (!busquedaModal::Mostrar(*this, ModalResult, fBucle, alMostrar, responder))
        Filtro.clear();
    return ModalResult;
}

void TfGENEBUSQ::Terminar(int Respuesta)
{
    // The answer is stored before the loop is told to quit, because ShowModal returns it once the
    // loop is over. Without a loop just the answer is kept.
    ModalResult = Respuesta;
    if (fBucle)
        fBucle->quit();
}

void TfGENEBUSQ::FormShow()
{
    // The dialog is reused, so what the last search left in its filters is removed before anything
    // is read for the new table.
    FiltroManual.clear();
    FiltroAutomatico.clear();
    fFiltros.clear();
    // Must come before NombreTabla is rewritten below, as it starts from the name the caller gave.
    // Statements and field lists use fTablaSQL; the caption and the presets use NombreTabla.
    fTablaSQL = ModuloDatos ? ModuloDatos->NombreTablaReal(NombreTabla) : NombreTabla;
    // Without the module the owner is cut off: "dbo.CLIENTES" gives "CLIENTES". With no point
    // lastIndexOf returns -1, and mid(0) keeps the whole name.
    NombreTabla = ModuloDatos ? ModuloDatos->NombreTablaOriginal(NombreTabla)
                              : NombreTabla.mid(NombreTabla.lastIndexOf(QLatin1Char('.')) + 1);
    fTablaGeneral = EsTablaBaseDatosGeneral(fTablaSQL) || EsTablaBaseDatosGeneral(NombreTabla);
    fCamposVisiblesPropios = false;
    NumeroMaximoRegistros->setEnabled(true);
    // Closed before the connection is changed below, since the query may still be open on the
    // database of an earlier table.
    Query1->Close();
    Query1->SetFiltered(false);

    const QString titulo = ModuloDatos ? ModuloDatos->GetMsgIdioma(QStringLiteral("Buscar en la tabla"))
                                       : QStringLiteral("Buscar en la tabla");
    SetCaption(titulo + QLatin1Char(' ') + NombreTabla);

    TContextoDatos* contexto = ContextoDatos();
    // A general table is read from the general database and the others from the current one.
    // Without a context the connection is null, and Buscar then opens nothing.
    Query1->SetConnection(!contexto       ? nullptr
                          : fTablaGeneral ? contexto->DatabaseGeneral()
                                          : contexto->Database());

    DatoABuscar->setFocus();
    DatoABuscar->selectAll();
    // Emptying the list is what makes PrepararOpciones load the fields and the preset of the new
    // table.
    ListaCamposBusqueda->clear();
    NumeroMaximoRegistros->setCurrentText(QStringLiteral("100"));
    PrepararOpciones();
    // A general table, or a filter given by the caller, is searched at once. The false keeps it
    // quiet when nothing is found, and the focus comes back to the text box because Buscar moves
    // it to the grid when there are rows.
    if (fTablaGeneral || !Filtro.trimmed().isEmpty()) {
        Buscar(false);
        DatoABuscar->setFocus();
    }
    if (TfGENEINIC* servicios = ServiciosComunesClasica())
        servicios->SetInternacionalizacion(this);
}

void TfGENEBUSQ::LlenarCamposBusqueda()
{
    QStringList items;
    if (ModuloDatos) {
        const QString primario = ModuloDatos->NombreCamposIndice(fTablaSQL, QString());
        // The primary key goes first and the other keys follow, then the loose fields. The order
        // matters: Ctrl+1 to Ctrl+9 and F2 choose by position, and without a preset the first
        // entry is taken.
        items << primario;
        // The keys are asked for as Clave2, Clave3 and so on until one comes back empty, so a gap
        // in the numbering ends the list.
        for (int i = 2;; ++i) {
            const QString indice = ModuloDatos->NombreCamposIndice(fTablaSQL, QStringLiteral("Clave") + QString::number(i));
            if (indice.isEmpty())
                break;
            items << indice;
        }
        const QString lista = ModuloDatos->ListaCamposTabla(fTablaSQL, QString());
        // A failed statement comes back as text in place of the list; without this test its words
        // would be offered as fields.
        if (!EsFalloSentenciaSQL(lista))
            for (const QString& linea : LineasTexto(lista)) {
                const QString nombre = linea.section(QLatin1Char(','), 0, 0).trimmed();
                // A field that is a key by itself is already listed and is not repeated. A key
                // such as "SERIE;NUMERO" is another text, so SERIE and NUMERO still appear on
                // their own.
                if (!nombre.isEmpty() && !items.contains(nombre, Qt::CaseInsensitive))
                    items << nombre;
            }
    }
    ListaCamposBusqueda->addItems(items);
}

void TfGENEBUSQ::PrepararOpciones()
{
    PanelPersonalizarBusqueda->setVisible(pbConfigurar_PersonalizarBusqueda->isChecked());
    // Runs once per showing, after FormShow has emptied the list. Opening or closing the panel
    // later finds it filled and keeps what the user chose.
    if (ListaCamposBusqueda->count() == 0) {
        // While this is set, ResultadosOrdenadosClick and MostrarCamposMemoClick return at once,
        // so loading the options neither shows a message nor refreshes the status.
        EsInicializacionControles = true;
        LlenarCamposBusqueda();
        const QString datos = ModuloDatos ? ModuloDatos->LeerConfiguracionUsuario(TModuloDatos::CodigoUsuarioActual(),
                                                                                  kVariablePreset, QString())
                                          : QString();
        const QString valor = fw::busqueda::PresetBusquedaClasica(datos, NombreTabla);
        const fw::busqueda::TPresetBusquedaClasica preset = fw::busqueda::LeerPresetBusquedaClasica(valor);
        // A marker that is missing clears its option, with no preset too.
        SetTipoBusqueda(static_cast<int>(preset.Tipo));
        ResultadosOrdenados->setChecked(preset.Ordenados);
        MostrarCamposMemo->setChecked(preset.MostrarMemos);
        // A stored item the table no longer offers selects nothing.
        ListaCamposBusqueda->setCurrentIndex(preset.Item.isEmpty() ? 0
                                                                   : ListaCamposBusqueda->findText(preset.Item));
        EsInicializacionControles = false;
    }
    RefrescarEstado();
}

void TfGENEBUSQ::pbConfigurar_PersonalizarBusquedaClick(QObject*)
{
    PrepararOpciones();
}

// ---- Options and status ----

int TfGENEBUSQ::TipoBusqueda() const
{
    if (BusquedaFonetica->isChecked())
        return static_cast<int>(TTipoBusquedaClasica::Fonetica);
    if (BusquedaParcial->isChecked())
        return static_cast<int>(TTipoBusquedaClasica::Parcial);
    // Approximate is the answer when neither of the other two is checked, so a valid type comes
    // back in any case.
    return static_cast<int>(TTipoBusquedaClasica::Aproximada);
}

void TfGENEBUSQ::SetTipoBusqueda(int Tipo)
{
    // A number that is none of the three leaves the buttons as they were; the status is written
    // again all the same.
    switch (static_cast<TTipoBusquedaClasica>(Tipo)) {
    case TTipoBusquedaClasica::Fonetica:
        BusquedaFonetica->setChecked(true);
        break;
    case TTipoBusquedaClasica::Parcial:
        BusquedaParcial->setChecked(true);
        break;
    case TTipoBusquedaClasica::Aproximada:
        BusquedaAproximada->setChecked(true);
        break;
    }
    RefrescarEstado();
}

bool TfGENEBUSQ::ElegirCampoBusqueda(int Indice)
{
    // A position outside the list changes nothing and gives false: with four entries Ctrl+7 is
    // ignored, and F2 uses the answer to decide whether to go on.
    if (Indice < 0 || Indice >= ListaCamposBusqueda->count())
        return false;
    ListaCamposBusqueda->setCurrentIndex(Indice);
    RefrescarEstado();
    return true;
}

QString TfGENEBUSQ::TextoEstado() const
{
    // Gives as one string what RefrescarEstado shows in the status bar, with the field names in
    // the user's language when the module is there.
    QString campos = ListaCamposBusqueda->currentText();
    if (ModuloDatos && !campos.isEmpty())
        campos = ModuloDatos->GetCamposIdioma(campos, QString());
    return QStringLiteral("Búsqueda ") + TextoTipoClasica(static_cast<TTipoBusquedaClasica>(TipoBusqueda()))
           + QStringLiteral(" por ") + campos;
}

void TfGENEBUSQ::RefrescarEstado()
{
    QString campos = ListaCamposBusqueda->currentText();
    if (ModuloDatos && !campos.isEmpty())
        campos = ModuloDatos->GetCamposIdioma(campos, QString());
    // The fixed sentence goes with the mark $Campos and the value of the mark apart, so the
    // sentence stays the same whatever the field is.
    MensajeStatusBar(StatusBar1,
                     QStringLiteral("Búsqueda ") + TextoTipoClasica(static_cast<TTipoBusquedaClasica>(TipoBusqueda()))
                         + QStringLiteral(" por $Campos"),
                     QStringLiteral("Campos=") + campos);
}

void TfGENEBUSQ::ResultadosOrdenadosClick(QObject*)
{
    if (EsInicializacionControles)
        return;
    RefrescarEstado();
}

void TfGENEBUSQ::MostrarCamposMemoClick(QObject*)
{
    // The message has its reason in Buscar, which fills CamposVisibles just while it is empty:
    // after the first search the box no longer changes the fields read.
    if (EsInicializacionControles)
        return;
    MensajeInformacion(QStringLiteral(
        "Para hacer efectiva esta opción debe escoger algún registro y volver a realizar la búsqueda"));
}

void TfGENEBUSQ::OrdenadaPorCloseUp(QObject*)
{
    DatoABuscar->setFocus();
}

// ---- Search ----

void TfGENEBUSQ::pbBuscarClick(QObject*)
{
    // The true tells Buscar that a person asked, so an empty result is announced.
    Buscar(true);
}

void TfGENEBUSQ::DatoABuscarDblClick(QObject*)
{
    Buscar(true);
}

void TfGENEBUSQ::Buscar(bool IniciadaPorUsuario)
{
    // Without a chosen field there is nothing to search by. This happens when the list is empty or
    // the stored preset names an entry the table no longer has.
    if (ListaCamposBusqueda->currentIndex() < 0)
        return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // With no text there is nothing to match partly or by sound, so the type goes back to
    // approximate and the buttons and status show it.
    if (DatoABuscar->text().isEmpty())
        SetTipoBusqueda(static_cast<int>(TTipoBusquedaClasica::Aproximada));
    // The normalised text is written back to the box, so the user sees exactly what is searched
    // for.
    DatoABuscar->setText(fw::busqueda::DatoClasicoNormalizado(DatoABuscar->text()));

    const QString lista = ModuloDatos ? ModuloDatos->ListaCamposTabla(fTablaSQL, QStringLiteral("CfgExtendida"))
                                      : QString();
    // A failed list counts as no columns. The list is kept in the member because PrepararColumnas
    // looks up there which fields are memos.
    fColumnas = EsFalloSentenciaSQL(lista) ? QList<fw::busqueda::TCampoBusqueda>() : fw::busqueda::LeerListaCampos(lista);
    const QList<fw::busqueda::TCampoBusqueda>& columnas = fColumnas;
    if (CamposVisibles.isEmpty()) {
        // Filled once per call, as the user's memo choice stood then.
        if (MostrarCamposMemo->isChecked()) {
            // The asterisk stands for all the fields, memos included. The request below does not
            // carry it: it becomes an empty field list with MostrarMemos set.
            CamposVisibles = QStringLiteral("*");
        } else {
            QStringList nombres;
            for (const fw::busqueda::TCampoBusqueda& c : columnas)
                if (c.Tipo.compare(QLatin1String("ftMemo"), Qt::CaseInsensitive) != 0)
                    nombres << c.Nombre;
            CamposVisibles = nombres.join(QLatin1Char(','));
        }
        fCamposVisiblesPropios = true;
    }

    fw::busqueda::TPeticionBusquedaClasica peticion;
    peticion.NombreTabla = fTablaSQL;
    peticion.Item = ListaCamposBusqueda->currentText();
    peticion.Dato = DatoABuscar->text();
    peticion.Tipo = static_cast<TTipoBusquedaClasica>(TipoBusqueda());
    peticion.Filtro = Filtro;
    peticion.CamposVisibles = CamposVisibles == QLatin1String("*") ? QString() : CamposVisibles;
    peticion.MostrarMemos = CamposVisibles == QLatin1String("*");
    peticion.Ordenados = ResultadosOrdenados->isChecked();
    // The key comes as one text, so "SERIE;NUMERO" is split into its two fields.
    if (ModuloDatos)
        peticion.CamposIndice =
            ModuloDatos->NombreCamposIndice(fTablaSQL, QString()).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    peticion.Columnas = columnas;
    if (NumeroMaximoRegistros->currentText() == kIlimitado) {
        // Zero stands for no limit here, which is why the other branch does not let a zero
        // through.
        peticion.MaximoRegistros = 0;
    } else {
        bool esNumero = false;
        const int n = NumeroMaximoRegistros->currentText().trimmed().toInt(&esNumero);
        // A text that is not a number, or is zero or negative, gives 1 instead of turning into an
        // unlimited search.
        peticion.MaximoRegistros = esNumero && n > 0 ? n : 1;
    }

    // The value filters belonged to the rows of the last search, so they go with them; left in
    // place they would hide rows of the new result.
    Query1->Close();
    fFiltros.clear();
    FiltroManual.clear();
    Query1->SetFiltered(false);
    const fw::db::TDialect* dialecto = nullptr;
    TZRBDatabase* conexion = Query1->Connection();
    try {
        // The connection is opened here because the dialect, which decides how the statement is
        // written, is asked from an open connection.
        if (conexion && !conexion->Connected())
            conexion->Open();
        if (conexion && conexion->Conexion())
            dialecto = &conexion->Conexion()->Dialect();
    } catch (const std::exception&) {
        // A failed opening is noted and not shown. The dialect stays null, and the statement is
        // still built without it.
        fw::dataset::FalloTolerado("the search's connection: the statement takes the plain row limit");
    }
    const fw::busqueda::TSentenciaBusqueda sentencia = fw::busqueda::SentenciaBusquedaClasica(peticion, dialecto);
    bool abierta = false;
    // Without a statement, a module or a connection nothing is run, and the code goes on as for a
    // search without rows.
    if (!sentencia.SQL.isEmpty() && ModuloDatos && conexion) {
        Query1->SetSQLText(sentencia.SQL);
        Query1->Params = sentencia.Parametros;
        // Errors are not shown: the grid stays empty and the user is told
        // that nothing matched.
        abierta = ModuloDatos->EjecutarQuery(Query1, QStringLiteral("Open,Silencio"));
    }
    // The columns are built from the fields of the open query, so this comes after the opening and
    // before a column is looked for below.
    if (abierta)
        PrepararColumnas();
    // Restored before the message for an empty result, which would otherwise be shown under the
    // wait cursor.
    QGuiApplication::restoreOverrideCursor();

    if (HayFilas()) {
        DBGrid1->setFocus();
        const QString item = ListaCamposBusqueda->currentText();
        // A key of several fields has no single column to stand on.
        if (!item.contains(QLatin1Char(';'))) {
            const QList<fw::ui::TColumn> columnasRejilla = DBGrid1->Columns();
            // Starts at the third column: when the searched field is one of the first two, the
            // grid is left where it stands.
            for (int i = 2; i < columnasRejilla.size(); ++i)
                if (columnasRejilla.at(i).FieldName.compare(item, Qt::CaseInsensitive) == 0) {
                    SituarEnColumna(item);
                    break;
                }
        }
    } else {
        // A search made while the dialog is being shown finds nothing in silence; one started by
        // the user is answered.
        if (IniciadaPorUsuario)
            MensajeInformacion(kSinDatos);
        DatoABuscar->setFocus();
    }
    if (TfGENEINIC* servicios = ServiciosComunesClasica())
        servicios->SetInternacionalizacion(this);
}

void TfGENEBUSQ::PrepararColumnas()
{
    QList<fw::ui::TColumn> columnas;
    for (fw::dataset::TField* campo : Query1->Fields()) {
        const QString nombre = campo->FieldName();
        fw::ui::TColumn columna;
        columna.FieldName = nombre;
        AbreviarNombre(nombre, 1, columna.Title);
        // Hidden fields keep their column and are just not visible, so the list still has one
        // column per field of the query.
        columna.Visible = !(ModuloDatos && ModuloDatos->EsCampoNoVisibleUsuarioActual(nombre));
        const TColumnKind tipo = campo->DataType();
        // A memo as the structure files say (an engine may type it as text).
        const fw::busqueda::TCampoBusqueda* definicion = fw::busqueda::BuscarCampo(fColumnas, nombre);
        // Either source is enough: the type the query reports, or ftMemo in the field list that
        // Buscar stored.
        const bool memo = tipo == TColumnKind::Memo
                          || (definicion && definicion->Tipo.compare(QLatin1String("ftMemo"), Qt::CaseInsensitive) == 0);
        if (memo) {
            columna.ButtonStyle = fw::ui::TColumnButtonStyle::cbsEllipsis;
            columna.Width = ScaleValue(200);
        }
        if (memo || tipo == TColumnKind::Text) {
            // A cell shows its text on one line (an engine may not tell a
            // memo from a text: every text is shown so).
            campo->OnGetText = [](fw::dataset::TField& Campo, QString& Texto, bool ParaMostrar) {
                // When the text is not for display it is left alone, with its line breaks.
                if (!ParaMostrar)
                    return;
                Texto = Campo.AsString();
                // The pair goes first: if the single marks were replaced before it, a Windows line
                // break would leave two spaces instead of one.
                Texto.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
                Texto.replace(QLatin1Char('\n'), QLatin1Char(' '));
                Texto.replace(QLatin1Char('\r'), QLatin1Char(' '));
            };
        } else if (EsNumeroRealClasica(tipo)) {
            campo->DisplayFormat = TfGENEINIC::ReasignaPlantilla(nombre);
        } else if (tipo == TColumnKind::DateTime) {
            campo->DisplayWidth = 10;
            // Dates and times share a column type, so the name decides: a field whose name
            // contains HORA shows a time and the others a date.
            if (nombre.contains(QLatin1String("HORA"), Qt::CaseInsensitive)) {
                campo->EditMask.clear();
                campo->DisplayFormat = QStringLiteral("HH:MM:SS");
                campo->OnGetText = [](fw::dataset::TField& Campo, QString& Texto, bool ParaMostrar) {
                    TModuloDatos::GetTextHora(&Campo, Texto, ParaMostrar);
                };
            } else {
                campo->OnGetText = [](fw::dataset::TField& Campo, QString& Texto, bool ParaMostrar) {
                    TModuloDatos::GetTextFecha(&Campo, Texto, ParaMostrar);
                };
            }
        }
        columnas << columna;
    }
    DBGrid1->SetColumns(columnas);
}

bool TfGENEBUSQ::HayFilas() const
{
    // Active is tested first, so a closed query is not asked about its rows.
    return Query1->Active() && !Query1->IsEmpty();
}

bool TfGENEBUSQ::SituarEnColumna(const QString& Campo)
{
    QAbstractItemModel* modelo = DBGrid1->model();
    if (!modelo)
        return false;
    for (int c = 0; c < modelo->columnCount(); ++c) {
        const fw::dataset::TField* f = DBGrid1->CampoDeColumna(c);
        if (f && f->FieldName().compare(Campo, Qt::CaseInsensitive) == 0) {
            // Keeps the row the user is on and changes just the column; with no current row the
            // first one is taken.
            const int fila = qMax(0, DBGrid1->FilaActual());
            DBGrid1->setCurrentIndex(modelo->index(fila, c));
            return true;
        }
    }
    return false;
}

// ---- Value filters on the rows found ----

fw::dataset::TField* TfGENEBUSQ::CampoActual() const
{
    const QModelIndex actual = DBGrid1->currentIndex();
    // Null when no cell is current; the filter commands test for it before they ask for a value.
    return actual.isValid() ? DBGrid1->CampoDeColumna(actual.column()) : nullptr;
}

bool TfGENEBUSQ::FilaPasaFiltros(fw::dataset::TDataSet& Datos) const
{
    // The filters are joined by "and", so the first that fails rejects the row, and an empty list
    // lets rows through. Limits are included: with ">=" 10 and "<=" 20, a row of 10 or 20 stays
    // and one of 21 goes.
    for (const TFiltroValor& f : fFiltros) {
        const fw::dataset::TField* campo = Datos.FindField(f.Campo);
        // An empty value does not pass whatever the operator is, "<=" included, and neither does a
        // filter on a field the data set lacks.
        if (!campo || campo->IsNull())
            return false;
        const int c = CompararClasica(*campo, f.Valor);
        if ((f.Operador == QLatin1String("=") && c != 0) || (f.Operador == QLatin1String(">=") && c < 0)
            || (f.Operador == QLatin1String("<=") && c > 0))
            return false;
    }
    return true;
}

void TfGENEBUSQ::AplicarFiltros()
{
    // The grid shows the rows again: the user stays on the column.
    const fw::dataset::TField* actual = CampoActual();
    // The name is kept because the column is looked for again, by name, after the rows have been
    // filtered.
    const QString columna = actual ? actual->FieldName() : QString();
    QStringList partes;
    for (const TFiltroValor& f : fFiltros) {
        QString valor = f.Valor.toString();
        // Dates are written day first; QVariant would otherwise give its ISO form.
        if (f.Valor.typeId() == QMetaType::QDateTime)
            valor = f.Valor.toDateTime().toString(QStringLiteral("dd/MM/yyyy"));
        // Two filters on one field read "(IMPORTE >= '100') AND (IMPORTE <= '200')".
        partes << QStringLiteral("(") + f.Campo + QLatin1Char(' ') + f.Operador + QStringLiteral(" '") + valor
                      + QStringLiteral("')");
    }
    FiltroManual = partes.join(QStringLiteral(" AND "));
    QString filtro = FiltroManual;
    if (!FiltroAutomatico.isEmpty())
        filtro = filtro.isEmpty() ? FiltroAutomatico : filtro + QStringLiteral(" AND ") + FiltroAutomatico;
    // The text says what the rows are filtered by; the rows are chosen by
    // the typed values above, never by reading the text back.
    Query1->SetFilter(filtro);
    // With no value filters left the filtering is switched off and the rows come back, which is
    // how CancelarFiltros1Click works.
    Query1->SetFiltered(!fFiltros.isEmpty());
    if (!columna.isEmpty())
        SituarEnColumna(columna);
}

bool TfGENEBUSQ::AgregarFiltroValor(fw::dataset::TField* Campo, const QString& Operador)
{
    // Campo must not be null; both callers check it. Returns true just when the filter was added
    // and applied, so a caller can decide whether to ask for a second value.
    QString pregunta = Operador == QLatin1String("=")    ? QStringLiteral("Introduzca el valor del campo ")
                       : Operador == QLatin1String(">=") ? QStringLiteral("Introduzca el valor Desde ")
                                                         : QStringLiteral("Introduzca el valor Hasta ");
    QString abreviado;
    AbreviarNombre(Campo->FieldName(), 1, abreviado);
    // The value of the current cell is offered as the answer, so filtering by what is on screen
    // needs no typing.
    QString respuesta = Campo->DisplayText();
    MensajePedirDato(pregunta + abreviado, respuesta);
    // An empty answer changes nothing and gives no warning; an empty value cannot be filtered for
    // in this way.
    if (respuesta.isEmpty())
        return false;
    // Copied before the change, because a value may be refused when it is read or when the filter
    // is applied.
    const QList<TFiltroValor> anteriores = fFiltros;
    try {
        // The reading throws for a text that does not suit the field, such as letters in a
        // whole-number one, and the catch below handles it.
        fFiltros << TFiltroValor{Campo->FieldName(), Operador, ValorFiltroClasica(*Campo, respuesta)};
        AplicarFiltros();
    } catch (const std::exception&) {
        // The filters in force before stay in force.
        fFiltros = anteriores;
        // Putting the old filters back can fail too. That is just noted, so that no exception
        // leaves the handler and the user gets one warning.
        try {
            AplicarFiltros();
        } catch (const std::exception&) {
            fw::dataset::FalloTolerado("the value filters put back after a refused one");
        }
        MensajeAviso(kNoFiltrado);
        return false;
    }
    return true;
}

void TfGENEBUSQ::FiltrarRegistrosporValorClick(QObject* Sender)
{
    // Asks for a query at rest as well as open; the filter is not changed in the middle of another
    // operation.
    if (!Query1->Active() || Query1->State() != fw::dataset::TDataSetState::dsBrowse)
        return;
    fw::dataset::TField* campo = CampoActual();
    if (!campo || campo->Calculated())
        return;
    const QString nombre = Sender ? Sender->objectName() : QString();
    // The ending of the entry's object name gives the operator: Desde is ">=", Hasta is "<=", and
    // anything else, a missing sender included, is "=".
    const QString operador = nombre.endsWith(QLatin1String("Desde"))   ? QStringLiteral(">=")
                             : nombre.endsWith(QLatin1String("Hasta")) ? QStringLiteral("<=")
                                                                       : QStringLiteral("=");
    AgregarFiltroValor(campo, operador);
}

void TfGENEBUSQ::FiltrarRegistrosporValoresDesdeHasta1Click(QObject*)
{
    if (!Query1->Active() || Query1->State() != fw::dataset::TDataSetState::dsBrowse)
        return;
    fw::dataset::TField* campo = CampoActual();
    if (!campo || campo->Calculated())
        return;
    // The upper limit is asked for once the lower one is accepted. If the second is left empty or
    // refused, the first stays in force.
    if (AgregarFiltroValor(campo, QStringLiteral(">=")))
        AgregarFiltroValor(campo, QStringLiteral("<="));
}

void TfGENEBUSQ::CancelarFiltros1Click(QObject*)
{
    fFiltros.clear();
    AplicarFiltros();
}

void TfGENEBUSQ::LetraPequenaClick(QObject*)
{
    // The entry's check mark changes as it is triggered (LetraPequena is
    // checkable): checked halves the widths and takes a smaller letter.
    const bool activa = LetraPequena->isChecked();
    // Starts from the application's font and not from the grid's, so repeated changes do not
    // shrink the letter step by step. A font chosen with Ctrl+L is replaced.
    QFont fuente = QApplication::font();
    if (activa)
        fuente.setPointSize(qMax(1, fuente.pointSize() - 2));
    // The size is kept at 1 or more, since Qt does not accept a point size of zero or less.
    fuente.setPointSize(qMax(1, TfGENEINIC::ScaleValue(fuente.pointSize())));
    DBGrid1->setFont(fuente);
    DBGrid1->horizontalHeader()->setFont(fuente);
    for (fw::dataset::TField* campo : Query1->Fields()) {
        // A field with no width of its own is left so; there is nothing to halve or double.
        if (campo->DisplayWidth <= 0)
            continue;
        // A width of 10 goes to 5 and back to 10. lround takes halves upwards, so 1 stays at 1 and
        // does not fall to 0, where the test above would skip it from then on.
        campo->DisplayWidth = activa ? static_cast<int>(std::lround(campo->DisplayWidth / 2.0))
                                     : campo->DisplayWidth * 2;
    }
}

void TfGENEBUSQ::ListadoProgramable1Click(QObject*)
{
    if (ModuloDatos)
        ModuloDatos->ListadoProgramableDataSet(Query1, QStringLiteral("L.Tabla"),
                                               QStringLiteral("Listado de la tabla ") + NombreTabla);
}

// ---- Choosing and closing ----

void TfGENEBUSQ::pbConformeClick(QObject*)
{
    // The answer is built anew from the current row: the values of the primary key, in the order
    // of the key's fields.
    Resultado.clear();
    Elementos.clear();
    if (HayFilas() && ModuloDatos) {
        const QStringList clave =
            ModuloDatos->NombreCamposIndice(fTablaSQL, QString()).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        QStringList lineas;
        for (const QString& nombre : clave) {
            const fw::dataset::TField* campo = Query1->FindField(nombre);
            // A key field that the query did not bring is left out, so the answer can have fewer
            // values than the key has fields.
            if (!campo)
                continue;
            lineas << TModuloDatos::TextoCampoClave(campo);
        }
        // Copied before the replacement below, so Elementos keeps an empty last value as it is.
        Elementos = lineas;
        // Without this a final empty value would be lost in the joined text. The values "A" and ""
        // give "A", a line break and "NULL", and a key of one empty field gives "NULL", which
        // still counts as a choice.
        if (!lineas.isEmpty() && lineas.last().isEmpty())
            lineas.last() = QStringLiteral("NULL");
        Resultado = lineas.join(QStringLiteral("\r\n"));
    }
    // No rows, no module or no key field found all end as a cancellation. The preset is stored
    // just when a row is chosen.
    if (!Resultado.isEmpty()) {
        GuardarPreset();
        Terminar(mrYes);
    } else {
        Terminar(mrCancel);
    }
    // Terminar asks the loop to quit but returns here, so this still runs before ShowModal goes
    // back to its caller. The fields were read above, while the query was open.
    Query1->Close();
    fFiltros.clear();
    Query1->SetFiltered(false);
}

void TfGENEBUSQ::pbCancelarClick(QObject*)
{
    Terminar(mrCancel);
}

void TfGENEBUSQ::DBGrid1DblClick(QObject*)
{
    // The same as the accept button: with no rows it closes the dialog as cancelled.
    pbConformeClick(DBGrid1);
}

void TfGENEBUSQ::GuardarPreset()
{
    // General tables and calls without a table name keep no preset.
    if (!ModuloDatos || NombreTabla.isEmpty() || fTablaGeneral)
        return;
    // The program's INI file can switch the storing off with "SI"; a missing entry counts as "NO".
    if (TModuloDatos::LeerValorArchivoINI(QString(), QStringLiteral("Configuración"),
                                          QStringLiteral("DesactivarIndicesPorUsuarioEnBusquedas"),
                                          QStringLiteral("NO"))
        == QLatin1String("SI"))
        return;
    fw::busqueda::TPresetBusquedaClasica preset;
    preset.Item = ListaCamposBusqueda->currentText();
    preset.Tipo = static_cast<TTipoBusquedaClasica>(TipoBusqueda());
    preset.Ordenados = ResultadosOrdenados->isChecked();
    preset.MostrarMemos = MostrarCamposMemo->isChecked();
    const QString valor = fw::busqueda::TextoPresetBusquedaClasica(preset);
    const QString usuario = TModuloDatos::CodigoUsuarioActual();
    const QString datos = ModuloDatos->LeerConfiguracionUsuario(usuario, kVariablePreset, QString());
    // Compares with what is stored and skips the writing when nothing has changed.
    if (fw::busqueda::PresetBusquedaClasica(datos, NombreTabla) == valor)
        return;
    // The text just read is passed in so that the presets of other tables are written back along
    // with the new one.
    ModuloDatos->GrabarConfiguracionUsuario(
        usuario, kVariablePreset, fw::busqueda::SustituirPresetBusquedaClasica(datos, NombreTabla, valor));
}

void TfGENEBUSQ::FormClose()
{
    // The dialog will serve another call, so the rows, the filters, the text typed and the
    // caller's limit are cleared before the base class finishes the closing.
    Query1->Close();
    fFiltros.clear();
    Query1->SetFilter(QString());
    Query1->SetFiltered(false);
    DatoABuscar->clear();
    Filtro.clear();
    TForm::FormClose();
}

void TfGENEBUSQ::closeEvent(QCloseEvent* Evento)
{
    // The window's close button cancels; the dialog only hides.
    Evento->ignore();
    // An answer already given is kept: closing after a row was accepted does not turn it into a
    // cancellation.
    if (ModalResult == mrNone)
        Terminar(mrCancel);
}

bool TfGENEBUSQ::eventFilter(QObject* Objeto, QEvent* Evento)
{
    if (Objeto == DatoABuscar && Evento->type() == QEvent::MouseButtonDblClick)
        DatoABuscarDblClick(DatoABuscar);
    // The double click is passed on after the search, so the text box still does its own work with
    // it.
    return TForm::eventFilter(Objeto, Evento);
}

// ---- Keys ----

void TfGENEBUSQ::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    // Qt adds the keypad flag to keys pressed there. Without removing it, Enter on the keypad
    // would not count as a key without modifiers.
    const Qt::KeyboardModifiers sinTeclado = Shift & ~Qt::KeypadModifier;
    const bool enRejilla = ActiveControl() == DBGrid1;
    if (Key == Qt::Key_Escape) {
        // A zero in Key marks the key as dealt with; the branches below do the same.
        Key = 0;
        pbCancelarClick(pbCancelar);
        return;
    }
    if (sinTeclado == Qt::ControlModifier && Key >= Qt::Key_1 && Key <= Qt::Key_9) {
        // Turns the digit into a position that starts at zero: Ctrl+1 takes entry 0 and Ctrl+9
        // entry 8.
        ElegirCampoBusqueda(Key - Qt::Key_1);
        Key = 0;
        return;
    }
    if (Key == Qt::Key_L && sinTeclado == Qt::ControlModifier) {
        Key = 0;
        // The result grid's font; its titles take it too, in navy.
        QFont fuente = DBGrid1->font();
        // Nothing is changed when no font is chosen, and the text colour of the grid is passed
        // back as it was.
        if (fw::salidasConsultas::ElegirFuente(this, fuente))
            fw::salidasConsultas::PonerFuenteRejilla(DBGrid1, fuente, DBGrid1->palette().color(QPalette::Text));
        return;
    }
    if (Key == Qt::Key_F2 && sinTeclado == Qt::NoModifier) {
        Key = 0;
        // F2 searches by sound in the second entry of the list. With fewer than two entries
        // neither the field nor the type changes.
        if (ElegirCampoBusqueda(1))
            SetTipoBusqueda(static_cast<int>(TTipoBusquedaClasica::Fonetica));
        return;
    }
    if (Key == Qt::Key_F3 && sinTeclado == Qt::NoModifier) {
        Key = 0;
        const auto tipo = static_cast<TTipoBusquedaClasica>(TipoBusqueda());
        // F3 goes round the types: approximate, phonetic, partial and approximate again.
        SetTipoBusqueda(static_cast<int>(tipo == TTipoBusquedaClasica::Aproximada ? TTipoBusquedaClasica::Fonetica
                                         : tipo == TTipoBusquedaClasica::Fonetica ? TTipoBusquedaClasica::Parcial
                                                                                  : TTipoBusquedaClasica::Aproximada));
        return;
    }
    if (Key == Qt::Key_F4 && sinTeclado == Qt::NoModifier) {
        Key = 0;
        pbConfigurar_PersonalizarBusqueda->toggle();
        // toggle changes the button without a click, so its handler has to be called by hand to
        // show or hide the panel.
        pbConfigurar_PersonalizarBusquedaClick(pbConfigurar_PersonalizarBusqueda);
        return;
    }
    // Enter depends on the focus: in the text box it searches, in the grid it accepts the row, and
    // elsewhere it goes on to the base form.
    if ((Key == Qt::Key_Return || Key == Qt::Key_Enter) && sinTeclado == Qt::NoModifier) {
        if (ActiveControl() == DatoABuscar) {
            Key = 0;
            pbBuscarClick(DatoABuscar);
            return;
        }
        if (enRejilla) {
            // Taken even when the grid has no rows, so that Enter there does not close the dialog
            // as a cancellation.
            Key = 0;
            if (HayFilas())
                pbConformeClick(DBGrid1);
            return;
        }
    }
    if (Key == Qt::Key_Tab && sinTeclado == Qt::NoModifier && enRejilla) {
        Key = 0;
        // Inside a grid Tab would normally go from cell to cell; here it leaves for the accept
        // button.
        pbConforme->setFocus();
        return;
    }
    // The decimal key of the keypad types the decimal comma.
    if (Key == Qt::Key_Period && Shift.testFlag(Qt::KeypadModifier) && ActiveControl() == DatoABuscar) {
        // A user can turn this off by storing "SI"; then the key goes on and types its point. The
        // setting is read at each press, so a change takes effect at once.
        const QString desactivado = ModuloDatos ? ModuloDatos->LeerConfiguracionUsuario(
                                                      TModuloDatos::CodigoUsuarioActual(),
                                                      QStringLiteral("DesactivarPuntoPorComaDecimal"), QStringLiteral("NO"))
                                                : QStringLiteral("NO");
        if (desactivado != QLatin1String("SI")) {
            Key = 0;
            // Put in at the cursor, in place of selected text if there is some, as a typed
            // character would be.
            DatoABuscar->insert(QStringLiteral(","));
            return;
        }
    }
    TForm::FormKeyDown(Key, Shift);
}

void TfGENEBUSQ::FormKeyPress(QChar& Key)
{
    // Enter was taken when the key went down; its character does nothing more.
    if (Key == QLatin1Char('\r') && (ActiveControl() == DatoABuscar || ActiveControl() == DBGrid1)) {
        // An empty character marks it as taken, as the zero does in FormKeyDown.
        Key = QChar();
        return;
    }
    TForm::FormKeyPress(Key);
}
