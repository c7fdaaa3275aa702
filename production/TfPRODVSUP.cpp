// The cost simulation window: components, the checks of what is typed,
// the computation, the totals' panels, the grid's filter and colours, and
// the substitution of an alternative operation.
#include "production/TfPRODVSUP.h"

#include "common/services/Aspecto.h"
#include "helpers/Mensajes.h"
#include "helpers/Numeros.h"
#include "platform/db/DbConnection.h"
#include "platform/db/ValoresLeidos.h"
#include "platform/format/Regional.h"
#include "production/ConsultasFormularios.h"
#include "production/SelectorCodigo.h"
#include "production/TMDProduccion.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace tfProdVsup {

using produccion::TFilaSimulacion;

// Wraps the out-parameter of FormatearNumero so that a formatted number can be used inside an
// expression. The first argument picks the format: here 1 serves quantities and times, 0 the
// grid's prices and amounts, and 3 the cost panels.
QString Plantilla(int Numero, double Valor)
{
    QString r;
    FormatearNumero(Numero, Valor, r);
    return r;
}

// The rows of the computation as the grid shows them: the filter of the
// operation and alternative boxes, the bold article, the operations in
// use green (an alternative red), those not in use silver.
class TModeloSimulacion : public QAbstractTableModel {
public:
    explicit TModeloSimulacion(TfPRODVSUP* Form) : QAbstractTableModel(Form), form(Form) { }

    // Rebuilds the list of rows that pass the two boxes. It stores positions in Filas(), not
    // copies, so it has to run after each replacement of those rows as well as after a change of
    // filter; otherwise the positions would point into another list. With a component, an
    // operation and its alternative at 0, 1 and 2, hiding the alternatives leaves {0, 1}, and
    // hiding the operations leaves {0}.
    void Recargar()
    {
        // The reset brackets the rebuild because the number of rows may change. The view drops its
        // current row and selection with it.
        beginResetModel();
        visibles.clear();
        const QList<TFilaSimulacion>& filas = form->Filas();
        for (int i = 0; i < filas.size(); ++i) {
            const TFilaSimulacion& f = filas.at(i);
            if (!form->VerOperaciones->isChecked() && !f.EsComponente())
                continue;
            if (!form->VerOpAlternativas->isChecked() && f.EsAlternativa())
                continue;
            visibles << i;
        }
        endResetModel();
    }
    // Announces every cell as changed without touching the list of visible rows, so the current
    // row survives. It is enough when only the chosen operations differ, since data() works out
    // the colours afresh each time it is asked.
    void Repintar() { emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1)); }
    // Translates a grid row into the row of the computation behind it. An invalid index has row -1
    // and so gives nullptr, which is what callers get when the grid has no current row. The
    // pointer looks into the form's own list and must not be kept past the next computation.
    const TFilaSimulacion* Fila(int Fila) const
    {
        return Fila >= 0 && Fila < visibles.size() ? &form->Filas().at(visibles.at(Fila)) : nullptr;
    }
    // Gives the Linea of each shown row, not its position in the grid or in Filas().
    QList<int> Visibles() const
    {
        QList<int> r;
        for (int i : visibles)
            r << form->Filas().at(i).Linea;
        return r;
    }

    int rowCount(const QModelIndex& = {}) const override { return static_cast<int>(visibles.size()); }
    int columnCount(const QModelIndex& = {}) const override { return 8; }
    QVariant headerData(int Seccion, Qt::Orientation Orientacion, int Rol) const override
    {
        static const char* const titulos[] = {"Nivel",  "Código",  "Descripción",   "Cantd/Tiempo",
                                              "Precio", "Importe", "Observaciones", "SECU"};
        if (Orientacion == Qt::Horizontal && Rol == Qt::DisplayRole && Seccion >= 0 && Seccion < 8)
            return QString::fromUtf8(titulos[Seccion]);
        return QAbstractTableModel::headerData(Seccion, Orientacion, Rol);
    }
    QVariant data(const QModelIndex& Indice, int Rol) const override
    {
        // Every role goes through the same lookup, so a row outside the filter's list yields an
        // empty value instead of an access out of range.
        const TFilaSimulacion* f = Fila(Indice.row());
        if (!f)
            return {};
        switch (Rol) {
        case Qt::DisplayRole:
            return Texto(*f, Indice.column());
        case Qt::TextAlignmentRole:
            // Columns 3 to 5, quantity or time, price and amount, are aligned to the right; the
            // texts to the left.
            return Indice.column() >= 3 && Indice.column() <= 5 ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                                                : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
        case Qt::FontRole:
            // Nivel is text, so the top level is recognised by comparing it with "1" and not with
            // a number.
            if (f->Nivel == QLatin1String("1")) {
                QFont negrita = form->DBGrid1->font();
                negrita.setBold(true);
                return negrita;
            }
            return {};
        case Qt::ForegroundRole:
            // Components keep the view's default colour; only operations are coloured by whether
            // they are in use.
            if (f->EsComponente())
                return {};
            // The form's current list of choices is consulted at each request and nothing is
            // cached in the row. That is why a substitution needs no new computation to change the
            // colours. This test comes before the red and green one, so an alternative that is not
            // in use is silver, not red.
            if (!produccion::TSimulacionCostes::OperacionSeleccionada(
                    form->ListaOpAlternativas, f->CodigoArticulo, f->CodigoRuta, f->NumeroOperacion, f->OpAlternativa))
                return GetBetterColor(QColor(Qt::lightGray));
            return GetBetterColor(f->EsAlternativa() ? QColor(Qt::red) : QColor(Qt::darkGreen));
        default:
            return {};
        }
    }

    // Builds the text of one cell from the row alone. An empty string means that the figure does
    // not apply, so that the grid does not show a zero there.
    static QString Texto(const TFilaSimulacion& f, int Columna)
    {
        switch (Columna) {
        case 0:
            return f.Nivel;
        case 1:
            return f.Codigo;
        case 2:
            return f.Descripcion;
        case 3:
            // A component shows its quantity even when it is 0, as long as it has a code. Only a
            // row with neither code nor quantity stays blank.
            if (f.EsComponente())
                return f.Codigo.isEmpty() && f.Cantidad == 0 ? QString() : Plantilla(1, f.Cantidad) + u' ';
            if (f.NumeroOperacion.isEmpty() || f.Observacion.isEmpty())
                return QString();
            // For an operation Cantidad holds a time. A preparation time goes in front of it: 10
            // and 2 are shown as the two formatted numbers joined by " + ", while a preparation of
            // 0 leaves only the second.
            return f.TiempoPreparacion != 0
                       ? Plantilla(1, f.TiempoPreparacion) + QStringLiteral(" + ") + Plantilla(1, f.Cantidad) + u' '
                       : Plantilla(1, f.Cantidad) + u' ';
        case 4:
            // Price and amount depend on Observacion being filled, for components and operations
            // alike. A row without it shows neither, whatever its numbers are.
            return f.Observacion.isEmpty() ? QString() : Plantilla(0, f.Precio);
        case 5:
            return f.Observacion.isEmpty() ? QString() : Plantilla(0, f.Importe);
        case 6:
            return f.Observacion;
        case 7:
            // A sequence number of 0 stands for none and is left blank. PopupMenu2Popup relies on
            // the same meaning when it looks for rows that can be substituted.
            return f.NumeroSecuencia ? QString::number(f.NumeroSecuencia) : QString();
        default:
            return {};
        }
    }

private:
    TfPRODVSUP* form;
    QList<int> visibles;
};

// Qt makes radio buttons with the same parent exclude each other, so Padre decides the group.
// Passing the group box, and not the window, is what keeps explosion, rate and material price
// independent choices.
QRadioButton* Opcion(QWidget* Padre, QLayout* Caja, const char* Nombre, const char* Texto)
{
    auto* r = new QRadioButton(QString::fromUtf8(Texto), Padre);
    r->setObjectName(QLatin1String(Nombre));
    Caja->addWidget(r);
    return r;
}

} // namespace tfProdVsup

using namespace tfProdVsup;

TfPRODVSUP::TfPRODVSUP(QWidget* Parent) : TfFormularioConsulta(QStringLiteral("fPRODVSUP"), Titulo(), QString(), Parent)
{
    // The widgets are created before FormCreate because the form's other methods use their
    // pointers without checking them.
    CrearComponentes();
    resize(1000, 640);
    FormCreate(this);
}

TfPRODVSUP::~TfPRODVSUP() = default;

// Creates the widgets, lays them out and connects them. Each is given a parent, directly or
// through its layout, so Qt destroys them with the window and the member pointers own nothing.
void TfPRODVSUP::CrearComponentes()
{
    auto* raiz = new QVBoxLayout(this);
    auto* cabecera = new QGridLayout();
    // Takes the member pointer by reference, so the call both creates the field and fills the
    // member.
    const auto edit = [this](QLineEdit*& E, const char* Nombre) {
        E = new QLineEdit(this);
        E->setObjectName(QLatin1String(Nombre));
    };
    edit(EditCodigoArticulo, "EditCodigoArticulo");
    EditCodigoArticulo->setMaxLength(30);
    edit(EditDescripcion, "EditDescripcion");
    EditDescripcion->setReadOnly(true);
    edit(EditCantidad, "EditCantidad");
    edit(EditActividad, "EditActividad");
    CodigoRuta = new produccion::TSelectorCodigo(this);
    CodigoRuta->setObjectName(QStringLiteral("CodigoRuta"));
    // The article's routes, from the last key to the first.
    CodigoRuta->SetCargador([this] {
        // Runs when the selector asks for its list, and reads CodigoArticuloAnt at that moment:
        // the last article accepted, not what is being typed. ValidacionDatos therefore has to
        // invalidate the selector when the article changes. Without a connection the list is
        // empty.
        QList<QPair<QString, QString>> r;
        if (fw::db::TDbConnection* c = produccion::ConexionEmpresa())
            c->ReadRows(QStringLiteral("SELECT CodigoRuta FROM RUTA WHERE CodigoArticulo = ? ORDER BY CodigoRuta DESC"),
                        {CodigoArticuloAnt}, 1, [&](const QVariant* v) {
                            r.append({v[0].toString().trimmed(), {}});
                        });
        return r;
    });
    cabecera->addWidget(new QLabel(QStringLiteral("Artículo"), this), 0, 0);
    cabecera->addWidget(EditCodigoArticulo, 0, 1);
    cabecera->addWidget(EditDescripcion, 0, 2, 1, 3);
    cabecera->addWidget(new QLabel(QStringLiteral("Ruta"), this), 1, 0);
    cabecera->addWidget(CodigoRuta, 1, 1);
    cabecera->addWidget(new QLabel(QStringLiteral("Cantidad"), this), 1, 2);
    cabecera->addWidget(EditCantidad, 1, 3);
    cabecera->addWidget(new QLabel(QStringLiteral("Actividad"), this), 1, 4);
    cabecera->addWidget(EditActividad, 1, 5);
    raiz->addLayout(cabecera);

    auto* opciones = new QHBoxLayout();
    // Makes one box for each set of options; being the parent of its buttons, it is also the limit
    // of their mutual exclusion.
    const auto grupo = [&](const char* Titulo) {
        auto* g = new QGroupBox(QString::fromUtf8(Titulo), this);
        g->setLayout(new QVBoxLayout());
        opciones->addWidget(g);
        return g;
    };
    QGroupBox* explosion = grupo("Tipo de Explosión");
    ExplosionTodaEstructura =
        Opcion(explosion, explosion->layout(), "ExplosionTodaEstructura", "Por Explosión de Toda la Estructura");
    PiezaConjunto = Opcion(explosion, explosion->layout(), "PiezaConjunto", "Por Tipo Componente (Pieza o Conjunto)");
    QGroupBox* tarifa = grupo("Tarifa ");
    TarifaCTS = Opcion(tarifa, tarifa->layout(), "TarifaCTS", "C.T.S.");
    TarifaCVS = Opcion(tarifa, tarifa->layout(), "TarifaCVS", "C.V.S.");
    QGroupBox* materiales = grupo("Tarifa de Materiales");
    PrecioMedio = Opcion(materiales, materiales->layout(), "PrecioMedio", "Precio Medio");
    UltimoPrecioCompra = Opcion(materiales, materiales->layout(), "UltimoPrecioCompra", "Último Precio Compra");
    PrecioStandard = Opcion(materiales, materiales->layout(), "PrecioStandard", "Precio Stándard");
    // One button of each group starts checked, so Opciones finds a choice in every group from the
    // first computation.
    for (QRadioButton* r : {ExplosionTodaEstructura, TarifaCTS, PrecioMedio})
        r->setChecked(true);
    auto* cajas = new QVBoxLayout();
    const auto caja = [&](QCheckBox*& C, const char* Nombre, const char* Texto) {
        C = new QCheckBox(QString::fromUtf8(Texto), this);
        C->setObjectName(QLatin1String(Nombre));
        // The boxes start checked: defectives are included and no row is filtered out.
        C->setChecked(true);
        cajas->addWidget(C);
    };
    caja(IncluirDefectuosas, "IncluirDefectuosas", "Incluir % Defectuosas");
    caja(VerOperaciones, "VerOperaciones", "Ver Operaciones");
    caja(VerOpAlternativas, "VerOpAlternativas", "Ver Operaciones Alternativas");
    opciones->addLayout(cajas);
    auto* botones = new QVBoxLayout();
    pbAplicar = new QPushButton(QStringLiteral("&Aplicar"), this);
    pbAplicar->setObjectName(QStringLiteral("pbAplicar"));
    pbAplicar->setToolTip(QStringLiteral("Aplicar el rango seleccionado"));
    pbSalir = new QPushButton(QStringLiteral("&Salir"), this);
    pbSalir->setObjectName(QStringLiteral("pbSalir"));
    botones->addWidget(pbAplicar);
    botones->addWidget(pbSalir);
    opciones->addLayout(botones);
    raiz->addLayout(opciones);

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // A single row at a time, because the substitution acts on the grid's current row.
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    // The model starts with no visible rows, so the grid can be attached to it before anything has
    // been computed. Recargar fills it later.
    fModelo = new TModeloSimulacion(this);
    DBGrid1->setModel(fModelo);
    raiz->addWidget(DBGrid1, 1);

    auto* paneles = new QGridLayout();
    // Holds the addresses of the member pointers, so the loop below can fill each member as it
    // creates its label. The order of the list is the order on screen.
    const struct {
        QLabel** Panel;
        const char* Nombre;
        const char* Titulo;
    } lista[] = {{&PanelTiempoPreparacion, "PanelTiempoPreparacion", "T.Preparación"},
                 {&PanelTiempoEjecucion, "PanelTiempoEjecucion", "T.Ejecución"},
                 {&PanelCostoPreparacion, "PanelCostoPreparacion", "C.Preparación"},
                 {&PanelCostoEjecucion, "PanelCostoEjecucion", "C.Ejecución"},
                 {&PanelCostoExterior, "PanelCostoExterior", "C.Exterior"},
                 {&PanelCostoMaterial, "PanelCostoMaterial", "C.Material"},
                 {&PanelCostoTotal, "PanelCostoTotal", "Total"},
                 {&PanelCostoUnitario, "PanelCostoUnitario", "Unitario"}};
    int columna = 0;
    for (const auto& p : lista) {
        // The title goes in row 0 and its panel under it in row 1. The column advances only once
        // both are placed.
        paneles->addWidget(new QLabel(QString::fromUtf8(p.Titulo), this), 0, columna);
        *p.Panel = new QLabel(this);
        (*p.Panel)->setObjectName(QLatin1String(p.Nombre));
        (*p.Panel)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        (*p.Panel)->setFrameShape(QFrame::Panel);
        (*p.Panel)->setFrameShadow(QFrame::Sunken);
        paneles->addWidget(*p.Panel, 1, columna++);
    }
    raiz->addLayout(paneles);

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    CambiarOpAlternativa =
        PopupMenu2->addAction(QStringLiteral("&Sustituir la Operación por la Operación Alternativa Actual"));
    CambiarOpAlternativa->setObjectName(QStringLiteral("CambiarOpAlternativa"));
    connect(CambiarOpAlternativa, &QAction::triggered, this, [this] { CambiarOpAlternativaClick(this); });
    // The state of the action is set before the menu opens, so it reflects the row that is current
    // at that moment. The point arrives in the coordinates of the viewport, not of the whole
    // table, and is mapped from there.
    connect(DBGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        PopupMenu2Popup(this);
        PopupMenu2->popup(DBGrid1->viewport()->mapToGlobal(p));
    });

    connect(pbAplicar, &QPushButton::clicked, this, [this] { pbAplicarClick(pbAplicar); });
    connect(pbSalir, &QPushButton::clicked, this, [this] { pbSalirClick(pbSalir); });
    // The signal is clicked and not toggled. Changing from one button to another toggles both,
    // which would compute twice, and setChecked from code would compute as well. A click on a
    // button already checked does compute again.
    for (QRadioButton* r : {ExplosionTodaEstructura, PiezaConjunto, TarifaCTS, TarifaCVS, PrecioMedio,
                            UltimoPrecioCompra, PrecioStandard})
        connect(r, &QRadioButton::clicked, this, [this, r] { OpcionClick(r); });
    connect(IncluirDefectuosas, &QCheckBox::clicked, this, [this] { OpcionClick(IncluirDefectuosas); });
    connect(CodigoRuta, &produccion::TSelectorCodigo::Elegido, this, [this] { OpcionClick(CodigoRuta); });
    connect(VerOperaciones, &QCheckBox::clicked, this, [this] { VerOperacionesClick(VerOperaciones); });
    connect(VerOpAlternativas, &QCheckBox::clicked, this, [this] { VerOpAlternativasClick(VerOpAlternativas); });
    // editingFinished comes with Enter or when the field loses the focus, not with setText. Values
    // set by the program are therefore checked by the next full validation.
    for (QLineEdit* e : {EditCodigoArticulo, EditCantidad, EditActividad})
        connect(e, &QLineEdit::editingFinished, this, [this, e] { ValidacionWinControl(e); });
    produccion::AlDobleClic(EditCodigoArticulo, [this] { BuscarDatosDBEdit(EditCodigoArticulo); });
}

void TfPRODVSUP::IniciarSeleccion()
{
    // The standard activity is cut to a whole number, since the field is later checked as an
    // integer: 99.9 would give 99. Without the production module the value is 100.
    EditActividad->setText(QString::number(MDProduccion ? static_cast<int>(MDProduccion->ActividadStandard()) : 100));
    // Setting the text does not accept the article. CodigoArticuloAnt changes only when the
    // computation validates the field, which also brings the description, the quantity and the
    // route.
    EditCodigoArticulo->setText(
        produccion::Fila(QStringLiteral("SELECT Codigo FROM ARTICULO ORDER BY Codigo LIMIT 1"), {})
            .value(QStringLiteral("codigo"))
            .toString()
            .trimmed());
    // The first article is costed once the window is up, unless a caller
    // has asked for its own first.
    QTimer::singleShot(0, this, [this] {
        // The counter rises only when a computation passes its checks, so a caller's rejected
        // attempt does not cancel this first one.
        if (fCalculos == 0)
            Proteger([this] { CalcularSimulacion(); });
    });
}

// Copies the state of the widgets into a plain structure, so the computation does not depend on
// the window. It does not check the numbers; CalcularSimulacion validates the fields before
// calling it.
produccion::TOpcionesSimulacion TfPRODVSUP::Opciones() const
{
    produccion::TOpcionesSimulacion o;
    o.Unidades = TextoAFloat(EditCantidad->text(), QString());
    o.Actividad = TextoAFloat(EditActividad->text(), QString());
    o.SoloConjuntos = PiezaConjunto->isChecked();
    // The last branch of each choice is also the default: C.T.S. unless C.V.S. is checked, and
    // below, the average price unless one of the other two is.
    o.Tarifa = TarifaCVS->isChecked() ? produccion::TOpcionesSimulacion::TarifaCVS
                                      : produccion::TOpcionesSimulacion::TarifaCTS;
    o.Precio = UltimoPrecioCompra->isChecked() ? produccion::TOpcionesSimulacion::UltimoPrecioCompra
               : PrecioStandard->isChecked()   ? produccion::TOpcionesSimulacion::PrecioStandard
                                               : produccion::TOpcionesSimulacion::PrecioMedio;
    o.IncluirDefectuosas = IncluirDefectuosas->isChecked();
    return o;
}

// ------------------------------------------------------------ checks

bool TfPRODVSUP::ValidacionDatos(QWidget* Control)
{
    // A null Control checks every field; otherwise only the given one. The checks do not stop at
    // the first failure, so one full pass can report several fields.
    bool ok = true;
    // An article equal to the last one accepted is not looked up again. This keeps the route the
    // user has chosen, which the block below would replace.
    if ((!Control || Control == EditCodigoArticulo) && EditCodigoArticulo->text().trimmed() != CodigoArticuloAnt) {
        const QString codigo = EditCodigoArticulo->text().trimmed();
        const QVariantMap articulo = produccion::Fila(
            QStringLiteral("SELECT Codigo, Descripcion, LoteOptimo FROM ARTICULO WHERE Codigo = ?"), {codigo});
        // An unknown code leaves CodigoArticuloAnt as it was. The text still differs from it, so
        // the next check looks the code up again and a computation cannot go on with the previous
        // article.
        if (articulo.isEmpty()) {
            MensajeInformacion(QStringLiteral("¡No existe el artículo!"));
            ok = false;
        } else {
            CodigoArticuloAnt = articulo.value(QStringLiteral("codigo")).toString().trimmed();
            EditDescripcion->setText(articulo.value(QStringLiteral("descripcion")).toString().trimmed());
            // Only an empty quantity is filled in; one already typed stays when the article
            // changes. An optimal lot of 50 proposes 50, and a lot of 0 proposes 1.
            if (EditCantidad->text().trimmed().isEmpty()) {
                const double optimo = fw::db::NumeroDeValor(articulo.value(QStringLiteral("loteoptimo")));
                EditCantidad->setText(optimo != 0 ? fw::NumeroGeneralRegional(optimo) : QStringLiteral("1"));
            }
            // The standard route when the article has one, else its first.
            QStringList rutas;
            if (fw::db::TDbConnection* c = produccion::ConexionEmpresa())
                c->ReadRows(QStringLiteral("SELECT CodigoRuta FROM RUTA WHERE CodigoArticulo = ? ORDER BY CodigoRuta"),
                            {CodigoArticuloAnt}, 1, [&](const QVariant* v) { rutas << v[0].toString().trimmed(); });
            // The selector's list belongs to the previous article and is discarded before the new
            // key is set.
            CodigoRuta->Invalidar();
            // The codes were trimmed on reading, so a route whose code is all blanks counts as the
            // empty one. With routes A and B and no blank one the key is A; with no routes at all
            // it is empty.
            CodigoRuta->SetKeyValue(rutas.contains(QString()) ? QString() : rutas.value(0));
        }
    }
    if ((!Control || Control == EditCantidad) && !ValidarFloat(EditCantidad->text(), QStringLiteral("Cantidad")))
        ok = false;
    if ((!Control || Control == EditActividad) && !ValidarEntero(EditActividad->text(), QStringLiteral("Actividad")))
        ok = false;
    return ok;
}

// ------------------------------------------------------------ computation

void TfPRODVSUP::CalcularSimulacion()
{
    // Validates all the fields, which may also load a new article and its route. When something is
    // rejected, the rows and totals of the previous computation stay on screen.
    if (!ValidacionDatos(nullptr))
        return;
    fw::db::TDbConnection* c = produccion::ConexionEmpresa();
    if (!c)
        return;
    // Counted once the checks and the connection are settled. From here on the deferred start-up
    // computation finds a number other than 0 and does nothing.
    ++fCalculos;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The object is kept after the computation because CalcularTotales asks it for new totals at
    // each substitution, without computing the rows again.
    fSimulacion = std::make_unique<produccion::TSimulacionCostes>(*c);
    fSimulacion->Calcular(CodigoArticuloAnt, CodigoRuta->KeyValue(), Opciones());
    // The order matters: the rows are replaced first, then the model rebuilds its positions in
    // them, and the totals come last because they end by repainting the grid.
    fFilas = fSimulacion->Filas();
    fModelo->Recargar();
    CalcularTotales();
    QApplication::restoreOverrideCursor();
}

void TfPRODVSUP::CalcularTotales()
{
    // Recomputes only the totals, from the rows already calculated and the current list of
    // choices. Before any computation the totals are those of an empty structure.
    fTotales = fSimulacion ? fSimulacion->Totales(ListaOpAlternativas) : produccion::TTotalesSimulacion();
    PanelTiempoPreparacion->setText(Plantilla(1, fTotales.TiempoPreparacion));
    PanelTiempoEjecucion->setText(Plantilla(1, fTotales.TiempoEjecucion));
    const double unidades = TextoAFloat(EditCantidad->text(), QString());
    // The unit cost is the total divided by the units: 150 for 50 units is 3.
    const struct {
        QLabel* Panel;
        double Valor;
    } costes[] = {{PanelCostoPreparacion, fTotales.CostoPreparacion},
                  {PanelCostoEjecucion, fTotales.CostoEjecucion},
                  {PanelCostoMaterial, fTotales.CostoMaterial},
                  {PanelCostoExterior, fTotales.CostoExterior},
                  {PanelCostoTotal, fTotales.CostoTotal},
                  // No units to make: no unit cost.
                  {PanelCostoUnitario, FloatValido(fTotales.CostoTotal / unidades, 0)}};
    for (const auto& c : costes)
        c.Panel->setText(Plantilla(3, c.Valor) + u' ');
    // The same list that changes the totals decides which operations are in use, so the colours
    // are refreshed together with the panels.
    fModelo->Repintar();
}

QList<int> TfPRODVSUP::FilasVisibles() const
{
    return fModelo->Visibles();
}

// ------------------------------------------------------------ handlers

void TfPRODVSUP::pbAplicarClick(QObject*)
{
    Proteger([this] {
        // Applying goes back to the operations without substitutions. The list is cleared before
        // the computation because the totals read it at the end.
        ListaOpAlternativas.clear();
        CalcularSimulacion();
    });
}

// Serves the radio buttons, the defectives box and the route. The sender is not needed, as
// Opciones reads all the widgets. Unlike pbAplicarClick, it keeps the substitutions already
// chosen.
void TfPRODVSUP::OpcionClick(QObject*)
{
    Proteger([this] { CalcularSimulacion(); });
}

void TfPRODVSUP::VerOperacionesClick(QObject*)
{
    // The alternatives follow the operations both ways: showing the operations again also shows
    // the alternatives, even if they were hidden before. setChecked does not emit clicked, so the
    // grid is reloaded only once, below.
    VerOpAlternativas->setChecked(VerOperaciones->isChecked());
    VerOpAlternativas->setEnabled(VerOperaciones->isChecked());
    fModelo->Recargar();
}

void TfPRODVSUP::VerOpAlternativasClick(QObject*)
{
    // Only the filter changes. Hidden rows remain in the computation and the totals stay the same.
    fModelo->Recargar();
}

void TfPRODVSUP::ValidacionWinControl(QObject* Sender)
{
    // A sender that is not a widget gives null, and then nothing is checked. This matters because
    // a null Control would make ValidacionDatos check every field.
    auto* control = qobject_cast<QWidget*>(Sender);
    Proteger([&] {
        if (control && !ValidacionDatos(control))
            control->setFocus();
    });
}

void TfPRODVSUP::PopupMenu2Popup(QObject*)
{
    // The action is enabled only on a row with a code and an operation number but no level or
    // sequence number. With no current row the pointer is null and the action is disabled.
    const produccion::TFilaSimulacion* f = fModelo->Fila(DBGrid1->currentIndex().row());
    CambiarOpAlternativa->setEnabled(f && f->NumeroSecuencia == 0 && f->Nivel.isEmpty() && !f->Codigo.isEmpty()
                                     && !f->NumeroOperacion.isEmpty());
}

void TfPRODVSUP::CambiarOpAlternativaClick(QObject*)
{
    const QModelIndex actual = DBGrid1->currentIndex();
    const produccion::TFilaSimulacion* f = fModelo->Fila(actual.row());
    // The row is tested again because this handler can be invoked without going through the menu.
    // Nothing requires the row to be an alternative, so the ordinary operation can be chosen again
    // after a substitution.
    if (!f || !f->Nivel.isEmpty() || f->NumeroOperacion.isEmpty())
        return;
    // The four parts identify the operation line, for example "ART1|R1|20|2". The new choice goes
    // to the front and earlier ones stay behind it, so the list keeps its order of newest first.
    ListaOpAlternativas.prepend(f->CodigoArticulo + u'|' + f->CodigoRuta + u'|' + f->NumeroOperacion + u'|'
                                + f->OpAlternativa);
    CalcularTotales();
    // The saved index is still valid because CalcularTotales repaints the model without resetting
    // it. A call to Recargar in between would make it stale.
    DBGrid1->setCurrentIndex(actual);
}

void TfPRODVSUP::pbSalirClick(QObject*)
{
    Cerrar();
}

void TfPRODVSUP::BuscarDatosDBEdit(QObject* Sender)
{
    // The handler may be called for any control, and only the article field has a search here.
    if (!produccion::EsControl(Sender, EditCodigoArticulo))
        return;
    Proteger([this] {
        // When the search returns no article the field keeps its text. When it does return one,
        // CodigoArticuloAnt is left alone, so the next check sees a different code and loads the
        // article's data.
        if (const std::optional<QString> articulo = produccion::BuscarArticulo())
            EditCodigoArticulo->setText(*articulo);
    });
}
