// The analytic distribution dialog: the proposal, the grid's checks and the
// buttons.
#include "accounting/TfCONTIANA.h"

#include "common/services/TfGENEINIC.h"
#include "data/ContextoDatos.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBDataSource.h"
#include "data/TZRBDatabase.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "helpers/Redondeo.h"
#include "platform/dataset/Abort.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbConnection.h"
#include "platform/widgets/TDBGrid.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <cmath>
#include <exception>

namespace tfContiana {

// The two values the Tipo column accepts. ValidarValorListaColumna compares them with exact case,
// so "directo" is refused; new rows start with kDirecto.
const QString kDirecto = QStringLiteral("Directo");
const QString kInverso = QStringLiteral("Inverso");

// The rows of the distribution: the analytic account (or cost centre), its
// amount, the side it takes and its own mirror account.
const QString kDefinicionReparto = QStringLiteral("Tabla Temporal\r\n"
                                                  "/C/1/CuentaAnalitica/ftString/10/*\r\n"
                                                  "/C/2/Importe/ftFloat/0/\r\n"
                                                  "/C/3/Tipo/ftString/10/\r\n"
                                                  "/C/4/CuentaRefleja/ftString/10/\r\n"
                                                  "/I/1/<Primary>/CuentaAnalitica\r\n");

// Sets the field, title and width alone. The caller adds the pick list, visibility or read-only
// mark to the returned copy before handing it to SetColumns.
fw::ui::TColumn ColumnaReparto(const char* Campo, const QString& Titulo, int Ancho)
{
    fw::ui::TColumn c;
    c.FieldName = QLatin1String(Campo);
    c.Title = Titulo;
    c.Width = Ancho;
    return c;
}

// The grid of the rows opens a cell editor only where its cursor stands. A
// column whose check refuses the value keeps the cursor in it, but the
// view goes on with the move it had started (Tab to the next cell, a click
// on another cell of the row) and would open that cell's editor: what the
// user types next would land in a column other than the one refused.
class TRejillaReparto : public TZRBDBGrid {
public:
    using TZRBDBGrid::TZRBDBGrid;
    using TZRBDBGrid::edit;

protected:
    bool edit(const QModelIndex& Celda, EditTrigger Disparo, QEvent* Evento) override
    {
        // After a refused check the cursor is back in the old column, so the cell the view wants
        // to open differs from the current one and gets no editor. An invalid index on either side
        // goes on to the base grid.
        if (Celda.isValid() && currentIndex().isValid() && Celda != currentIndex())
            return false;
        return TZRBDBGrid::edit(Celda, Disparo, Evento);
    }
};

// One responder shared by all the dialogs, built on first use. It is returned by reference so that
// SetResponder can replace it in place.
TfCONTIANA::TResponder& ResponderReparto()
{
    static TfCONTIANA::TResponder responder;
    return responder;
}

} // namespace tfContiana

using namespace tfContiana;

void RegistrarPantallasContabilidad()
{
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfCONTIANA"), [] { return new TfCONTIANA(); });
}

// Prepares the dialog in a fixed order: mode, widgets, then the table behind the grid. Without a
// company connection, or without a row in PARACONT, fModoCC keeps its initial value.
TfCONTIANA::TfCONTIANA(QWidget* Parent) : QDialog(Parent ? Parent : QApplication::activeWindow())
{
    setObjectName(QStringLiteral("fCONTIANA"));
    // FormCreate: the mode from the accounting parameters.
    if (fw::db::TDbConnection* c = ConexionEmpresaActiva())
        c->ReadRows(QStringLiteral("SELECT ContabilidadAnalitica FROM PARACONT ORDER BY IdRegistro")
                        + c->Dialect().LimitClause(1),
                    {}, 1, [&](const QVariant* v) { fModoCC = v[0].toString().trimmed() == QLatin1String("CC"); });
    // Needs fModoCC settled: the window title, the grid's columns and the titles panel are chosen
    // here once and are not rebuilt later.
    CrearComponentes();
    CrearTablaTemporal();
    // While this is empty, Tabla returns bare table names and the queries go to the connection's
    // own database.
    DBNameTablaSQL.clear();
}

TfCONTIANA::~TfCONTIANA()
{
    // FormDestroy: the distribution table goes with the dialog.
    fw::dataset::MejorEsfuerzo("fCONTIANA: borrar la tabla temporal", [this] {
        // The grid lets go of the data before the table is deleted, so it does not follow a table
        // that is disappearing.
        DBGrid1->SetDataSource(nullptr);
        if (Temporal->Active()) {
            // A row still in edit is dropped first, so that deleting the table does not meet a
            // pending change.
            fw::dataset::CancelarTrasFallo(Temporal);
            Temporal->DeleteTable();
        }
    });
}

// Builds the dataset, grid, menu, titles and buttons and wires their handlers. The dataset's
// handlers are set before CrearTablaTemporal creates the table, so the first row added already
// goes through them.
void TfCONTIANA::CrearComponentes()
{
    setWindowTitle(fModoCC ? QStringLiteral("Reparto de Analítica por Centros de Coste")
                           : QStringLiteral("Reparto de Contabilidad Analítica"));
    setFixedSize(402, 247);
    setModal(true);

    Temporal = new TZRBTable(this);
    Temporal->setObjectName(QStringLiteral("Temporal"));
    // The description is not a column of kDefinicionReparto: TemporalCalcFields works it out from
    // the row's code, and the grid shows it read-only.
    Temporal->CreateField(QStringLiteral("DescripcionCCoste"), fw::dataset::TFieldKind::Calculated,
                          fw::db::TColumnKind::Text, 40);
    Temporal->OnCalcFields = [this](fw::dataset::TDataSet& D) { TemporalCalcFields(D); };
    Temporal->BeforePost = [this](fw::dataset::TDataSet&) { TemporalBeforePost(); };
    Temporal->OnNewRecord = [this](fw::dataset::TDataSet&) { TemporalNewRecord(); };
    DSTemporal = new TZRBDataSource(this);
    DSTemporal->setObjectName(QStringLiteral("DSTemporal"));
    DSTemporal->SetDataSet(Temporal);
    // A null field announces a change of the record as a whole, which needs fresh titles. A change
    // in one field is passed over here, as ValidarLineaReparto refreshes the titles when the
    // column is left.
    connect(DSTemporal, &fw::dataset::TDataSource::DataChange, this, [this](fw::dataset::TField* Campo) {
        if (!Campo)
            DSTemporalDataChange();
    });

    EtiquetaReparto = new QLabel(this);
    EtiquetaReparto->setObjectName(QStringLiteral("EtiquetaReparto"));
    EtiquetaReparto->setWordWrap(true);

    DBGrid1 = new TRejillaReparto(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    fw::ui::TColumn tipo = ColumnaReparto("Tipo", QStringLiteral("Tipo"), 60);
    tipo.PickList = QStringList{kDirecto, kInverso};
    // Cost centres use neither a side nor a mirror account, so both columns are hidden in that
    // mode, and AgregarFila does not write them either.
    tipo.Visible = !fModoCC;
    fw::ui::TColumn refleja = ColumnaReparto("CuentaRefleja", QStringLiteral("C.Refleja"), 70);
    refleja.Visible = !fModoCC;
    fw::ui::TColumn descripcion = ColumnaReparto("DescripcionCCoste", QStringLiteral("Descripción"), 120);
    descripcion.ReadOnly = true;
    DBGrid1->SetColumns({ColumnaReparto("CuentaAnalitica", fModoCC ? QStringLiteral("C.Coste")
                                                                  : QStringLiteral("C.Analítica"), 70),
                         descripcion, ColumnaReparto("Importe", QStringLiteral("Importe"), 70), tipo, refleja});
    DBGrid1->SetDataSource(DSTemporal);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { DBGrid1DblClick(); });
    // Leaving a column runs its check; a refused value keeps the cursor.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& Actual, const QModelIndex& Anterior) {
                // Moving up or down within a column runs no check here; the row as a whole is
                // checked by TemporalBeforePost when it is posted.
                if (!Anterior.isValid() || Actual.column() == Anterior.column())
                    return;
                const fw::ui::TColumn* dejada = DBGrid1->ColumnaDeVista(Anterior.column());
                // When this signal arrives the grid's current cell is already the new one. The
                // column being left is noted here so that ColumnaSeleccionada names it during the
                // check, and it must be cleared afterwards or later calls would keep getting it.
                fColumnaSalida = dejada ? dejada->FieldName : QString();
                const bool valida = DBGrid1ColExit();
                fColumnaSalida.clear();
                if (!valida) {
                    // Putting the cursor back would emit currentChanged again and run the check on
                    // the column just entered. The blocker prevents that second pass. Only the
                    // column goes back: the row is the one the cursor moved to.
                    const QSignalBlocker bloqueo(DBGrid1->selectionModel());
                    DBGrid1->selectionModel()->setCurrentIndex(
                        DBGrid1->model()->index(Actual.row(), Anterior.column()), QItemSelectionModel::NoUpdate);
                }
            });

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    SeleccionMultiple1 = PopupMenu1->addAction(QStringLiteral("&Selección Múltiple"));
    SeleccionMultiple1->setObjectName(QStringLiteral("SeleccionMultiple1"));
    SeleccionMultiple1->setCheckable(true);
    // The action is passed as the sender because a checkable action has already toggled when
    // triggered arrives; SeleccionMultipleClick relies on this to avoid toggling it twice.
    connect(SeleccionMultiple1, &QAction::triggered, this, [this] { SeleccionMultipleClick(SeleccionMultiple1); });
    InicializarReparto1 = PopupMenu1->addAction(QStringLiteral("&Inicializar el Reparto por Documento"));
    InicializarReparto1->setObjectName(QStringLiteral("InicializarReparto1"));
    connect(InicializarReparto1, &QAction::triggered, this, [this] { InicializarRepartoClick(); });
    connect(PopupMenu1, &QMenu::aboutToShow, this, [this] { PopupMenu1Popup(); });
    DBGrid1->SetPopupMenu(PopupMenu1);

    PanelTitulos = new QWidget(this);
    PanelTitulos->setObjectName(QStringLiteral("PanelTitulos"));
    auto* titulos = new QVBoxLayout(PanelTitulos);
    titulos->setContentsMargins(0, 0, 0, 0);
    TituloCuentaAnalitica = new QLabel(PanelTitulos);
    TituloCuentaAnalitica->setObjectName(QStringLiteral("TituloCuentaAnalitica"));
    TituloCuentaRefleja = new QLabel(PanelTitulos);
    TituloCuentaRefleja->setObjectName(QStringLiteral("TituloCuentaRefleja"));
    for (auto [texto, titulo] : {std::pair{"Cuenta Analítica", TituloCuentaAnalitica},
                                 std::pair{"Cuenta Refleja", TituloCuentaRefleja}}) {
        auto* fila = new QHBoxLayout();
        fila->addWidget(new QLabel(QString::fromUtf8(texto), PanelTitulos));
        fila->addWidget(titulo, 1);
        titulos->addLayout(fila);
    }
    PanelTitulos->setVisible(!fModoCC);

    pbConforme = new QPushButton(QStringLiteral("&Conforme"), this);
    pbConforme->setObjectName(QStringLiteral("pbConforme"));
    pbConforme->setToolTip(QStringLiteral("Grabar el asiento del reparto"));
    pbCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    pbCancelar->setObjectName(QStringLiteral("pbCancelar"));
    pbCancelar->setToolTip(QStringLiteral("Cancelar e inicializar los datos del reparto"));
    pbSalir = new QPushButton(QStringLiteral("&Salir"), this);
    pbSalir->setObjectName(QStringLiteral("pbSalir"));
    pbSalir->setToolTip(QStringLiteral("Salir sin grabar"));
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter would press one of
    // them while the user is typing in the grid.
    for (QPushButton* b : {pbConforme, pbCancelar, pbSalir})
        b->setAutoDefault(false);
    connect(pbConforme, &QPushButton::clicked, this, [this] { pbConformeClick(); });
    connect(pbCancelar, &QPushButton::clicked, this, [this] { pbCancelarClick(); });
    connect(pbSalir, &QPushButton::clicked, this, [this] { pbSalirClick(); });
    auto* botones = new QHBoxLayout();
    botones->addStretch();
    botones->addWidget(pbConforme);
    botones->addWidget(pbCancelar);
    botones->addWidget(pbSalir);

    auto* principal = new QVBoxLayout(this);
    principal->setContentsMargins(4, 4, 4, 4);
    principal->addWidget(EtiquetaReparto);
    principal->addWidget(DBGrid1, 1);
    principal->addWidget(PanelTitulos);
    principal->addLayout(botones);
}

// Creates the table from kDefinicionReparto and returns false when there is no data context or the
// creation fails. The constructor does not look at the result; VaciarTemporal, PropuestaPorReglas,
// Filas and MostrarTitulosCuentas test Active() instead.
bool TfCONTIANA::CrearTablaTemporal()
{
    TContextoDatos* contexto = ContextoDatos();
    if (!contexto || !contexto->CreacionTablaOK(Temporal, kDefinicionReparto))
        return false;
    // The format can be set only now, as the Importe field comes from the definition just created.
    Temporal->FieldByName(QStringLiteral("Importe"))->DisplayFormat = QStringLiteral("#,###.##");
    return true;
}

// Puts the database prefix before a table name: "Empresa1." with CUENTA gives "Empresa1.CUENTA". A
// prefix in another form, such as "Empresa1" without its dot, is ignored and plain "CUENTA" is
// returned.
QString TfCONTIANA::Tabla(const char* Nombre) const
{
    // Only a plain database name and its dot reach the statement.
    static const QRegularExpression prefijo(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*\\.$"));
    const QString nombre = QLatin1String(Nombre);
    return prefijo.match(DBNameTablaSQL).hasMatch() ? DBNameTablaSQL + nombre : nombre;
}

// Looks the code up in CCOSTE or CUENTA according to the mode. A blank code or a missing
// connection gives an empty text without a query. TemporalCalcFields calls this too, so it costs
// one query for each calculation of a row.
QString TfCONTIANA::TituloCuenta(const QString& Codigo) const
{
    fw::db::TDbConnection* c = ConexionEmpresaActiva();
    if (!c || Codigo.trimmed().isEmpty())
        return {};
    return fModoCC ? c->Scalar(QStringLiteral("SELECT Descripcion FROM ") + Tabla("CCOSTE")
                                   + QStringLiteral(" WHERE CodigoCentro = ?"),
                               {Codigo})
                         .toString()
                   : c->Scalar(QStringLiteral("SELECT Titulo FROM ") + Tabla("CUENTA")
                                   + QStringLiteral(" WHERE Codigo = ?"),
                               {Codigo})
                         .toString();
}

// ---- The proposal ----

void TfCONTIANA::VaciarTemporal()
{
    // An unfinished edit is cancelled before emptying, so its values are not posted and cannot
    // raise the row's checks.
    fw::dataset::CancelarTrasFallo(Temporal);
    if (Temporal->Active())
        Temporal->EmptyTable();
}

// Adds one row and tells whether it was kept. Post runs TemporalBeforePost, so an account that
// does not exist is refused here, after its message, and the caller simply goes on with the next
// row.
bool TfCONTIANA::AgregarFila(const QString& Cuenta, double Importe, const QString& Tipo, const QString& Refleja)
{
    try {
        Temporal->Append();
        Temporal->FieldByName(QStringLiteral("CuentaAnalitica"))->SetAsString(Cuenta);
        Temporal->FieldByName(QStringLiteral("Importe"))->SetAsFloat(Importe);
        // For cost centres Tipo keeps the value TemporalNewRecord gave it, and the mirror account
        // stays unset.
        if (!fModoCC) {
            Temporal->FieldByName(QStringLiteral("Tipo"))->SetAsString(Tipo);
            Temporal->FieldByName(QStringLiteral("CuentaRefleja"))->SetAsString(Refleja);
        }
        Temporal->Post();
        return true;
    } catch (const std::exception&) {
        // A second rule for the same account, or one refused by the checks.
        fw::dataset::CancelarTrasFallo(Temporal);
        // The cancelled insert leaves the table as it was, ready for the next Append.
        return false;
    }
}

// Replaces the rows with those the ANALITIC rules give for CodigoCuenta. It expects fCargando to
// be set by the caller, so that new rows do not work out an amount of their own.
void TfCONTIANA::PropuestaPorReglas()
{
    VaciarTemporal();
    fw::db::TDbConnection* c = ConexionEmpresaActiva();
    if (!c || !Temporal->Active())
        return;
    struct TRegla {
        QString Cuenta, Tipo, Refleja;
        double Porcentaje = 0, Fijo = 0;
    };
    // The rules are gathered first and the rows added afterwards, so the queries run by each row's
    // checks start once this read has ended.
    QList<TRegla> reglas;
    // In account order: the first rule takes the rounding difference.
    c->ReadRows(QStringLiteral("SELECT CuentaAnalitica, Porcentaje, ImporteFijo, Tipo, CuentaRefleja FROM ")
                    + Tabla("ANALITIC") + QStringLiteral(" WHERE CodigoCuenta = ? ORDER BY CuentaAnalitica"),
                {CodigoCuenta}, 5, [&](const QVariant* v) {
                    // The values follow the order of the struct's members, not that of the SELECT:
                    // the texts first, then the percentage and the fixed amount.
                    reglas.append({v[0].toString(), v[3].toString(), v[4].toString(), v[1].toDouble(),
                                   v[2].toDouble()});
                });
    const int decimales = TModuloDatos::DecimalesMonedaBase;
    double total = 0;
    bool primera = true;
    QString cuentaPrimera;
    for (const TRegla& r : reglas) {
        // A percentage other than zero wins over the fixed amount. With ImporteOrigen 200, a rule
        // of 25 % gives 50; a rule with 0 % and a fixed 30 gives 30.
        const double importe =
            r.Porcentaje != 0 ? RedondearDecimales(decimales, ImporteOrigen * r.Porcentaje / 100.0) : r.Fijo;
        // A refused rule does not count in the total nor become the first row, so in cost centre
        // mode its share ends up in the difference.
        if (!AgregarFila(r.Cuenta, importe, r.Tipo, r.Refleja))
            continue;
        total += importe;
        if (primera)
            cuentaPrimera = r.Cuenta;
        primera = false;
    }
    // Cost centres add up to the amount: the first row takes the difference.
    const double diferencia = RedondearDecimales(decimales, ImporteOrigen - total);
    // With two decimals, 100 split over three centres at 33.33 % gives 99.99, and the first row
    // goes from 33.33 to 33.34. The difference is not limited to rounding: rules of 30 % and 20 %
    // leave 50, and the first row becomes 80. In account mode the rows stay as the rules gave
    // them.
    if (fModoCC && std::fabs(diferencia) > 0.00001 && !cuentaPrimera.isEmpty()
        && Temporal->Locate(QStringLiteral("CuentaAnalitica"), cuentaPrimera)) {
        try {
            Temporal->Edit();
            fw::dataset::TField* importe = Temporal->FieldByName(QStringLiteral("Importe"));
            importe->SetAsFloat(RedondearDecimales(decimales, importe->AsFloat() + diferencia));
            Temporal->Post();
        } catch (const std::exception&) {
            // If the corrected row is refused, it keeps the amount it had before.
            fw::dataset::CancelarTrasFallo(Temporal);
        }
    }
    Temporal->First();
}

// Proposes the split already used by the document's own analytic entry, scaled to ImporteOrigen.
// The way there is register book, entry, line with its destination, analytic entry. Each false is
// returned before the rows are touched, so InicializaDatos can fall back on the rules.
bool TfCONTIANA::PropuestaPorDocumento()
{
    fw::db::TDbConnection* c = ConexionEmpresaActiva();
    if (!c || !NumeroDocumento.contains(QLatin1Char('/')))
        return false;
    bool okAnio = false, okNumero = false;
    // "2023/15" gives year 2023 and number 15. The second part takes everything after the first
    // slash, so "2023/15/2" leaves "15/2", which is no number, and the proposal is given up.
    const int anio = NumeroDocumento.section(QLatin1Char('/'), 0, 0).trimmed().toInt(&okAnio);
    const int numero = NumeroDocumento.section(QLatin1Char('/'), 1).trimmed().toInt(&okNumero);
    if (!okAnio || !okNumero)
        return false;
    // The register record of the document: the received book for a debit,
    // the issued one for a credit, the other when the account differs.
    const auto registro = [&](const char* Libro, int& Asiento) {
        // Finding the record is not enough: its account must also be CodigoCuenta, compared
        // without case or outer spaces. If several records match, the last one read counts.
        QString cuenta;
        bool hay = false;
        c->ReadRows(QStringLiteral("SELECT NumeroAsiento, CodigoCuenta FROM ") + Tabla(Libro)
                        + QStringLiteral(" WHERE Ejercicio = ? AND NumeroDocumento = ?"),
                    {anio, numero}, 2, [&](const QVariant* v) {
                        hay = true;
                        Asiento = v[0].toInt();
                        cuenta = v[1].toString().trimmed();
                    });
        return hay && cuenta.compare(CodigoCuenta.trimmed(), Qt::CaseInsensitive) == 0;
    };
    int asiento = 0;
    const char* primero = EsDelDebe ? "RECIBIDA" : "EMITIDA";
    const char* segundo = EsDelDebe ? "EMITIDA" : "RECIBIDA";
    // The second book is read only when the first fails. Asiento may be written by a failed search
    // as well, and is used only after one of the two succeeds.
    if (!registro(primero, asiento) && !registro(segundo, asiento))
        return false;
    // The analytic entry the document's line to this account made.
    int analitico = 0;
    bool hallado = false;
    c->ReadRows(QStringLiteral("SELECT CodigoCuenta, Destino FROM ") + Tabla("APUNTE")
                    + QStringLiteral(" WHERE Ejercicio = ? AND NumeroAsiento = ? ORDER BY NumeroApunte"),
                {anio, asiento}, 2, [&](const QVariant* v) {
                    // A destination such as "Asiento:123" yields entry 123. The first line of this
                    // account with a readable number wins, and hallado makes the later ones be
                    // skipped.
                    const QString destino = v[1].toString().trimmed();
                    if (hallado || v[0].toString().trimmed().compare(CodigoCuenta.trimmed(), Qt::CaseInsensitive) != 0
                        || !destino.startsWith(QLatin1String("Asiento:")))
                        return;
                    bool ok = false;
                    const int n = destino.section(QLatin1Char(':'), 1).trimmed().toInt(&ok);
                    if (ok) {
                        analitico = n;
                        hallado = true;
                    }
                });
    if (!hallado)
        return false;
    struct TLineaDocumento {
        QString Cuenta, Tipo, Refleja;
        double Debe = 0, Haber = 0;
        // True when ANALITIC has a rule for this line's account, in which case its side and mirror
        // account come from the rule.
        bool Regla = false;
    };
    QList<TLineaDocumento> lineas;
    // The LEFT JOIN keeps lines without a rule; their R columns come back null, and that is how
    // Regla is told. The first parameter belongs to the join, the other two to the WHERE.
    c->ReadRows(QStringLiteral("SELECT A.CodigoCuenta, A.ImporteDebe, A.ImporteHaber, R.Tipo, R.CuentaRefleja, "
                               "R.CuentaAnalitica FROM ")
                    + Tabla("APUNTE") + QStringLiteral(" A LEFT JOIN ") + Tabla("ANALITIC")
                    + QStringLiteral(" R ON R.CodigoCuenta = ? AND R.CuentaAnalitica = A.CodigoCuenta "
                                     "WHERE A.Ejercicio = ? AND A.NumeroAsiento = ? ORDER BY A.NumeroApunte"),
                {CodigoCuenta, anio, analitico}, 6, [&](const QVariant* v) {
                    lineas.append({v[0].toString(), v[3].toString(), v[4].toString(), v[1].toDouble(),
                                   v[2].toDouble(), !v[5].isNull()});
                });
    // The old rows go only now, with the lines already read. From here on the method returns true
    // or lets an exception out.
    VaciarTemporal();
    for (const TLineaDocumento& l : lineas) {
        if (l.Regla) {
            // Debit and credit are added because what counts here is the size of the line; the
            // side is carried by Tipo.
            AgregarFila(l.Cuenta, l.Debe + l.Haber, l.Tipo, l.Refleja);
            continue;
        }
        // Without a rule, the side the line takes decides.
        if ((EsDelDebe && l.Haber > 0) || (!EsDelDebe && l.Debe >= 0))
            AgregarFila(l.Cuenta, l.Debe + l.Haber, kDirecto, QString());
    }
    // Each row's share of the amount distributed now.
    const QList<TFilaReparto> filas = Filas();
    // The total comes from the rows actually kept, so a line refused by AgregarFila takes no
    // share. Filas returned a copy, and changing the amounts below does not alter the proportions.
    double total = 0;
    for (const TFilaReparto& f : filas)
        total += f.Importe;
    const int decimales = TModuloDatos::DecimalesMonedaBase;
    double repartido = 0;
    for (const TFilaReparto& f : filas) {
        // Rows of 60 and 40 with ImporteOrigen 50 become 30 and 20. A total of zero would divide
        // by zero, so each row gets 0 and a positive ImporteOrigen then goes whole to the last row
        // as the remainder.
        const double importe = total == 0 ? 0 : RedondearDecimales(decimales, f.Importe / total * ImporteOrigen);
        repartido += importe;
        if (Temporal->Locate(QStringLiteral("CuentaAnalitica"), f.CuentaAnalitica)) {
            Temporal->Edit();
            Temporal->FieldByName(QStringLiteral("Importe"))->SetAsFloat(importe);
            Temporal->Post();
        }
    }
    const double resto = RedondearDecimales(decimales, ImporteOrigen - repartido);
    // With two decimals, 100 over three equal rows gives 33.33 each, and the last row takes the
    // missing 0.01 to reach 33.34. The rules' proposal gives its difference to the first row
    // instead.
    if (!filas.isEmpty() && resto > 0 && Temporal->Locate(QStringLiteral("CuentaAnalitica"), filas.last().CuentaAnalitica)) {
        Temporal->Edit();
        fw::dataset::TField* importe = Temporal->FieldByName(QStringLiteral("Importe"));
        importe->SetAsFloat(RedondearDecimales(decimales, importe->AsFloat() + resto));
        Temporal->Post();
    }
    Temporal->First();
    return true;
}

// Rebuilds the proposal in account mode. The document is tried only when TipoRepartoAnalitica is
// "Documento", and the rules serve for the other values or when the document gives nothing.
void TfCONTIANA::InicializaDatos()
{
    // Tells TemporalNewRecord that the amounts come from the proposal, so it does not add up the
    // rows at each insert.
    fCargando = true;
    try {
        if (TipoRepartoAnalitica != QLatin1String("Documento") || !PropuestaPorDocumento())
            PropuestaPorReglas();
    } catch (const std::exception& e) {
        fw::dataset::CancelarTrasFallo(Temporal);
        MensajeAviso(QString::fromUtf8(e.what()));
    }
    // Reached after a reported failure too. Left set, it would stop the rows the user adds from
    // getting the amount still to be distributed.
    fCargando = false;
    MostrarTitulosCuentas();
}

// The cost centre counterpart: rules alone, without the document, and without titles to refresh,
// as their panel is hidden in this mode.
void TfCONTIANA::InicializaDatosCC()
{
    fCargando = true;
    PropuestaPorReglas();
    fCargando = false;
}

// Takes a copy of the rows, so callers may edit the table while going through the list. An
// inactive table gives an empty list.
QList<TfCONTIANA::TFilaReparto> TfCONTIANA::Filas() const
{
    QList<TFilaReparto> filas;
    if (!Temporal->Active())
        return filas;
    Temporal->RecorrerFilas([&] {
        filas.append({Temporal->FieldByName(QStringLiteral("CuentaAnalitica"))->AsString(),
                      static_cast<double>(Temporal->FieldByName(QStringLiteral("Importe"))->AsFloat()),
                      Temporal->FieldByName(QStringLiteral("Tipo"))->AsString(),
                      Temporal->FieldByName(QStringLiteral("CuentaRefleja"))->AsString()});
        return true;
    });
    return filas;
}

// Returns the rows chosen under multiple selection, in the order of the selection, or the whole
// distribution when multiple selection is off or nothing is chosen.
QList<TfCONTIANA::TFilaReparto> TfCONTIANA::FilasReparto() const
{
    // The rows as the grid shows them chosen (its current row among them).
    QStringList elegidas;
    if (SeleccionMultiple1->isChecked() && DBGrid1->selectionModel())
        for (const QModelIndex& i : DBGrid1->selectionModel()->selectedRows()) {
            // The account links the grid's row to the table's: it is the primary key, so each one
            // identifies a single row.
            const QString cuenta = DBGrid1->ValorEnFila(i.row(), QStringLiteral("CuentaAnalitica")).toString();
            if (!elegidas.contains(cuenta))
                elegidas << cuenta;
        }
    const QList<TFilaReparto> todas = Filas();
    if (elegidas.isEmpty())
        return todas;
    QList<TFilaReparto> filas;
    for (const QString& cuenta : elegidas)
        for (const TFilaReparto& f : todas)
            if (f.CuentaAnalitica == cuenta)
                filas << f;
    return filas;
}

// ---- Showing ----

void TfCONTIANA::SetResponder(TResponder Responder)
{
    // Replaces the responder for the dialogs shown from now on; an empty one makes ShowModal run
    // without it.
    ResponderReparto() = std::move(Responder);
}

int TfCONTIANA::ShowModal()
{
    // Clears the result of an earlier showing, so an old acceptance cannot be returned. The value
    // becomes Accepted through pbConformeClick.
    setResult(0);
    // A copy is kept for this showing, so replacing the shared responder meanwhile does not affect
    // it.
    const TResponder responder = ResponderReparto();
    TfGENEINIC::MostrarModal(*this, responder ? std::function<void()>([this, responder] { responder(*this); })
                                              : std::function<void()>());
    return result();
}

void TfCONTIANA::showEvent(QShowEvent* Evento)
{
    QDialog::showEvent(Evento);
    FormActivate();
}

void TfCONTIANA::keyPressEvent(QKeyEvent* Evento)
{
    // Esc is "&Cancelar": the proposal again, the dialog stays.
    if (Evento->key() == Qt::Key_Escape) {
        // Must not reach QDialog, whose own handling of Esc would reject and close the dialog.
        pbCancelarClick();
        return;
    }
    QDialog::keyPressEvent(Evento);
}

// ---- Handlers ----

void TfCONTIANA::FormActivate()
{
    update();
}

// Posts the pending row, checks the total for cost centres and closes with Accepted. The rows are
// left in the table, where the caller can read them with FilasReparto.
void TfCONTIANA::pbConformeClick()
{
    try {
        if (Temporal->State() == fw::dataset::TDataSetState::dsEdit
            || Temporal->State() == fw::dataset::TDataSetState::dsInsert)
            Temporal->Post();
    } catch (const std::exception&) {
        // The row's check has told the user; the row stays in edit.
        return;
    }
    if (fModoCC) {
        // Only cost centres must add up to ImporteOrigen. The tolerance absorbs floating-point
        // noise but not a cent: 99.99 against 100 is refused and the dialog stays open.
        double suma = 0;
        for (const TFilaReparto& f : Filas())
            suma += f.Importe;
        if (std::fabs(suma - ImporteOrigen) > 0.00001) {
            MensajeAviso(QStringLiteral("¡La suma de importes no coincide con el importe a repartir!"));
            return;
        }
    }
    if (Temporal->State() == fw::dataset::TDataSetState::dsBrowse)
        accept();
}

// Throws away the user's changes, a row in edit included, and builds the proposal again.
// TipoRepartoAnalitica is not changed.
void TfCONTIANA::pbCancelarClick()
{
    if (fModoCC)
        InicializaDatosCC();
    else
        InicializaDatos();
}

void TfCONTIANA::pbSalirClick()
{
    // Leaving this way empties the rows before closing, so the caller finds no distribution after
    // a rejection.
    VaciarTemporal();
    done(QDialog::Rejected);
}

// Closes through the window's own close, without emptying the rows as pbSalirClick does.
void TfCONTIANA::Salir1Click()
{
    close();
}

// Gives the field the checks refer to: the column being left while currentChanged is handled,
// otherwise the one under the cursor. It is empty when there is no such column.
QString TfCONTIANA::ColumnaSeleccionada() const
{
    if (!fColumnaSalida.isEmpty())
        return fColumnaSalida;
    const fw::ui::TColumn* c = DBGrid1->ColumnaDeVista(DBGrid1->currentIndex().column());
    return c ? c->FieldName : QString();
}

void TfCONTIANA::SeleccionarColumna(const QString& Campo)
{
    const QList<fw::ui::TColumn> columnas = DBGrid1->Columns();
    for (int i = 0; i < columnas.size(); ++i)
        if (columnas.at(i).FieldName.compare(Campo, Qt::CaseInsensitive) == 0) {
            // Without a current row the first one is taken. If no column has the field, the loop
            // ends and the cursor stays where it is.
            const int fila = qMax(0, DBGrid1->FilaActual());
            DBGrid1->setCurrentIndex(DBGrid1->model()->index(fila, i));
            return;
        }
}

// The grid goes as the sender, which limits the check to the column being left; TemporalBeforePost
// passes the table and has the accounts checked whatever the column.
bool TfCONTIANA::DBGrid1ColExit()
{
    return ValidarLineaReparto(DBGrid1);
}

// Returns false, with the user already told, when a value cannot stand. A row that is not being
// edited or inserted passes at once, and so does one without a connection, since the codes cannot
// be looked up.
bool TfCONTIANA::ValidarLineaReparto(QObject* Sender)
{
    const fw::dataset::TDataSetState estado = Temporal->State();
    if (estado != fw::dataset::TDataSetState::dsEdit && estado != fw::dataset::TDataSetState::dsInsert)
        return true;
    fw::db::TDbConnection* c = ConexionEmpresaActiva();
    if (!c)
        return true;
    const bool alGrabar = Sender == Temporal;
    const QString columna = ColumnaSeleccionada();
    const auto es = [&](const char* Campo) { return columna.compare(QLatin1String(Campo), Qt::CaseInsensitive) == 0; };
    const QString analitica = Temporal->FieldByName(QStringLiteral("CuentaAnalitica"))->AsString();
    if (fModoCC) {
        // A null scalar means that no centre has this code.
        if ((alGrabar || es("CuentaAnalitica"))
            && c->Scalar(QStringLiteral("SELECT CodigoCentro FROM ") + Tabla("CCOSTE")
                             + QStringLiteral(" WHERE CodigoCentro = ?"),
                         {analitica})
                   .isNull()) {
            MensajeAviso(QStringLiteral("No existe el Centro de Coste"));
            return false;
        }
        return ValidarValorListaColumna();
    }
    const auto existe = [&](const QString& Codigo) {
        return !c->Scalar(QStringLiteral("SELECT Codigo FROM ") + Tabla("CUENTA") + QStringLiteral(" WHERE Codigo = ?"),
                          {Codigo})
                    .isNull();
    };
    if ((alGrabar || es("CuentaAnalitica")) && !existe(analitica)) {
        MensajeAviso(QStringLiteral("No existe la Cuenta Analítica"));
        return false;
    }
    const QString refleja = Temporal->FieldByName(QStringLiteral("CuentaRefleja"))->AsString();
    // The mirror account is optional: a blank one passes, whereas the analytic account is looked
    // up even when blank.
    if ((alGrabar || es("CuentaRefleja")) && !refleja.trimmed().isEmpty() && !existe(refleja)) {
        MensajeAviso(QStringLiteral("No existe la Cuenta Refleja"));
        return false;
    }
    // Reached with valid codes, so the titles under the grid follow the new value before the row
    // is posted.
    if (es("CuentaAnalitica") || es("CuentaRefleja"))
        MostrarTitulosCuentas();
    return ValidarValorListaColumna();
}

// Checks the selected column against its pick list, if it has one. An empty value is refused too,
// as the list does not hold it. On posting it still looks at the column under the cursor, not at
// the whole row.
bool TfCONTIANA::ValidarValorListaColumna()
{
    const QString columna = ColumnaSeleccionada();
    if (!ModuloDatos || columna.isEmpty())
        return true;
    for (const fw::ui::TColumn& c : DBGrid1->Columns()) {
        if (c.PickList.isEmpty() || c.FieldName.compare(columna, Qt::CaseInsensitive) != 0)
            continue;
        const QString valor = Temporal->FieldByName(c.FieldName)->AsString();
        if (!c.PickList.contains(valor)) {
            MensajeAviso(QStringLiteral("¡ El valor \"") + valor + QStringLiteral("\" de la columna \"") + c.Title
                         + QStringLiteral("\" no es correcto !"));
            return false;
        }
    }
    return true;
}

void TfCONTIANA::MostrarTitulosCuentas()
{
    // The titles panel is hidden for cost centres, so the two lookups are saved.
    if (fModoCC || !Temporal->Active())
        return;
    TituloCuentaAnalitica->setText(TituloCuenta(Temporal->FieldByName(QStringLiteral("CuentaAnalitica"))->AsString()));
    TituloCuentaRefleja->setText(TituloCuenta(Temporal->FieldByName(QStringLiteral("CuentaRefleja"))->AsString()));
}

void TfCONTIANA::TemporalBeforePost()
{
    // ValidarLineaReparto has shown its message by now; Abort stops the Post without adding
    // another one, and pbConformeClick and AgregarFila catch it.
    if (!ValidarLineaReparto(Temporal))
        fw::dataset::Abort();
}

// Gives a new row its starting values. Tipo is set in both modes, before the loading test, because
// AgregarFila leaves it alone for cost centres.
void TfCONTIANA::TemporalNewRecord()
{
    Temporal->FieldByName(QStringLiteral("Tipo"))->SetAsString(kDirecto);
    if (fCargando)
        return;
    // The part of the amount the rows leave.
    double suma = 0;
    // With ImporteOrigen 100 and rows adding up to 60, the new row starts at 40. Once the rows
    // reach or exceed the amount, nothing is proposed.
    for (const TFilaReparto& f : Filas())
        suma += f.Importe;
    if (suma < ImporteOrigen)
        Temporal->FieldByName(QStringLiteral("Importe"))
            ->SetAsFloat(RedondearDecimales(TModuloDatos::DecimalesMonedaBase, ImporteOrigen - suma));
}

// Works on the dataset it is given. Despite the field's name, in account mode it holds the title
// of the analytic account.
void TfCONTIANA::TemporalCalcFields(fw::dataset::TDataSet& DataSet)
{
    DataSet.FieldByName(QStringLiteral("DescripcionCCoste"))
        ->SetAsString(TituloCuenta(DataSet.FieldByName(QStringLiteral("CuentaAnalitica"))->AsString()));
}

void TfCONTIANA::DSTemporalDataChange()
{
    MostrarTitulosCuentas();
}

// Opens the search for the code under the cursor. It answers in the analytic column, and in the
// mirror one when in account mode; a double click elsewhere does nothing.
void TfCONTIANA::DBGrid1DblClick()
{
    const QString columna = ColumnaSeleccionada();
    const bool analitica = columna.compare(QLatin1String("CuentaAnalitica"), Qt::CaseInsensitive) == 0;
    const bool refleja = columna.compare(QLatin1String("CuentaRefleja"), Qt::CaseInsensitive) == 0;
    if (!(analitica || (refleja && !fModoCC)))
        return;
    try {
        // A row already in edit or insert goes on as it is. The edit starts before the search, so
        // a search that is cancelled leaves the row in edit with its value unchanged.
        if (Temporal->State() == fw::dataset::TDataSetState::dsBrowse)
            Temporal->Edit();
    } catch (const std::exception&) {
        return;
    }
    const std::optional<QStringList> elegidos = PuertaPantallas().ServiciosBusqueda().BuscarEnTabla(
        fModoCC ? QStringLiteral("CCOSTE") : QStringLiteral("CUENTA"), 0, QString(), QString());
    // The chosen code is not checked here: that happens on leaving the column or posting the row.
    if (elegidos && !elegidos->isEmpty())
        Temporal->FieldByName(columna)->SetAsString(elegidos->first());
}

// The text announces what the click will do: from "Manual" InicializarRepartoClick goes to the
// document's proposal, and otherwise back to the one from the rules.
void TfCONTIANA::PopupMenu1Popup()
{
    InicializarReparto1->setText(!fModoCC && TipoRepartoAnalitica == QLatin1String("Manual")
                                     ? QStringLiteral("&Inicializar el Reparto por Documento")
                                     : QStringLiteral("&Inicializar el Reparto Original"));
}

// Switches between editing cells and choosing whole rows. A pending edit blocks the change, since
// the grid becomes read-only under multiple selection.
void TfCONTIANA::SeleccionMultipleClick(QObject* Sender)
{
    const bool desdeMenu = Sender == SeleccionMultiple1;
    const fw::dataset::TDataSetState estado = Temporal->State();
    if (estado == fw::dataset::TDataSetState::dsEdit || estado == fw::dataset::TDataSetState::dsInsert) {
        // The menu has checked its item already: it goes back.
        if (desdeMenu)
            SeleccionMultiple1->setChecked(!SeleccionMultiple1->isChecked());
        MensajeAviso(QStringLiteral("¡Debe grabar o cancelar la edición previamente!"));
        return;
    }
    // A call from elsewhere has not toggled the item, so it is done here. setChecked does not emit
    // triggered, and this handler is not entered again.
    if (!desdeMenu)
        SeleccionMultiple1->setChecked(!SeleccionMultiple1->isChecked());
    // Cells selected under the old behaviour would not match the new one, so the selection starts
    // empty. Until rows are chosen, FilasReparto returns them all.
    DBGrid1->clearSelection();
    const bool multiple = SeleccionMultiple1->isChecked();
    DBGrid1->setSelectionBehavior(multiple ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    DBGrid1->SetMultiSeleccion(multiple);
    DBGrid1->ReadOnly = multiple;
}

void TfCONTIANA::InicializarRepartoClick()
{
    if (fModoCC) {
        InicializaDatosCC();
        return;
    }
    // Alternates the two proposals: "Manual" becomes "Documento", and any other value becomes
    // "Manual", which InicializaDatos resolves with the rules. If the document gives nothing, the
    // rules are used but the type stays "Documento".
    TipoRepartoAnalitica =
        TipoRepartoAnalitica == QLatin1String("Manual") ? QStringLiteral("Documento") : QStringLiteral("Manual");
    InicializaDatos();
}
