// The resolved service notices of a customer, to be taken into a delivery
// note.
#include "sales/TfGSATIAVI.h"

#include "common/services/TfGENEINIC.h"
#include "data/PuertaPantallas.h"
#include "helpers/Mensajes.h"
#include "platform/db/DbConnection.h"
#include "platform/db/ValoresLeidos.h"
#include "sales/TMDFacturacion.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QVBoxLayout>

// Lets the user pick a customer, lists that customer's resolved notices and collects the marked
// ones for the caller. ImportacionAvisos shows the window and leaves its outcome in
// ProcesandoDatos and ListaAvisoSeleccionado. Leaving the customer box loads the list through
// CargarCliente and CargarAvisos. Avisos holds the notice number of each grid row by position,
// while the marks are kept apart, by number, and drawn by Pintar.
TfGSATIAVI::TfGSATIAVI(QWidget* Parent)
    : TDialogoModal(TfGENEINIC::Instancia(), QStringLiteral("fGSATIAVI"), Titulo(), Parent)
{
    auto* raiz = new QVBoxLayout(this);
    auto* cabecera = new QHBoxLayout();
    EditCodigoCliente = new QLineEdit(this);
    EditCodigoCliente->setObjectName(QStringLiteral("EditCodigoCliente"));
    EditCodigoCliente->setMaximumWidth(90);
    EditNombre = new QLabel(this);
    EditNombre->setObjectName(QStringLiteral("EditNombre"));
    cabecera->addWidget(new QLabel(QStringLiteral("Cliente"), this));
    cabecera->addWidget(EditCodigoCliente);
    cabecera->addWidget(EditNombre, 1);
    raiz->addLayout(cabecera);
    DBGrid1 = new QTableWidget(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setColumnCount(4);
    DBGrid1->setHorizontalHeaderLabels(
        {QString(), QStringLiteral("N.Aviso"), QStringLiteral("Descripción"), QStringLiteral("Fecha")});
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    raiz->addWidget(DBGrid1, 1);
    auto* botones = new QHBoxLayout();
    pbSeleccionar_UnAviso = new QPushButton(QStringLiteral("Aviso..."), this);
    pbSeleccionar_UnAviso->setObjectName(QStringLiteral("pbSeleccionar_UnAviso"));
    pbSeleccionar_UnAviso->setToolTip(QStringLiteral("Seleccionar un Aviso concreto"));
    pbConforme = new QPushButton(QStringLiteral("&Conforme"), this);
    pbConforme->setObjectName(QStringLiteral("pbConforme"));
    pbCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    pbCancelar->setObjectName(QStringLiteral("pbCancelar"));
    botones->addWidget(pbSeleccionar_UnAviso);
    botones->addStretch(1);
    botones->addWidget(pbConforme);
    botones->addWidget(pbCancelar);
    raiz->addLayout(botones);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    raiz->addWidget(StatusBar1);
    connect(pbConforme, &QPushButton::clicked, this, [this] { pbConformeClick(); });
    connect(pbCancelar, &QPushButton::clicked, this, [this] { pbCancelarClick(); });
    connect(pbSeleccionar_UnAviso, &QPushButton::clicked, this, [this] { pbSeleccionar_UnAvisoClick(); });
    // This fires when the box loses focus, so going to Cancel must skip the check, or a wrong code
    // would pull the user back. Text that is not a number is looked up as customer 0, and a failed
    // lookup returns the focus to the box.
    connect(EditCodigoCliente, &QLineEdit::editingFinished, this, [this] {
        if (pbCancelar->hasFocus())
            return;
        ListaAvisoAFiltrar.clear();
        bool ok = false;
        const int codigo = EditCodigoCliente->text().trimmed().toInt(&ok);
        if (!CargarCliente(ok ? codigo : 0))
            EditCodigoCliente->setFocus();
    });
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this] { MarcarDesmarcarAviso(); });
    resize(620, 387);
}

TfGSATIAVI::~TfGSATIAVI() = default;

// Condicion is SQL text placed after WHERE, and Valores fills its question marks in order. The old
// list is cleared first, so without a connection the grid is left empty.
void TfGSATIAVI::CargarAvisos(const QString& Condicion, const QVariantList& Valores)
{
    Avisos.clear();
    DBGrid1->setRowCount(0);
    fw::db::TDbConnection* c = TMDFacturacion::Conexion();
    if (!c)
        return;
    QList<QStringList> filas;
    c->ReadRows(QStringLiteral("SELECT NumeroAviso, Descripcion, Fecha FROM AVISO WHERE ") + Condicion
                    + QStringLiteral(" ORDER BY Situacion, CodigoCliente, NumeroAviso"),
                Valores, 3, [&](const QVariant* v) {
                    // Avisos and filas grow together, so position i in both is grid row i;
                    // AvisoActual and Pintar rely on that.
                    Avisos << static_cast<int>(fw::db::NumeroDeValor(v[0]));
                    // A notice without a valid date shows an empty cell.
                    const QDateTime f = fw::db::FechaDeValor(v[2]);
                    filas << QStringList{QString::number(Avisos.last()), v[1].toString().trimmed(),
                                         f.isValid() ? f.date().toString(QStringLiteral("dd/MM/yyyy")) : QString()};
                });
    DBGrid1->setRowCount(int(filas.size()));
    // The data starts at column 1 because column 0 holds the mark, which Pintar fills in.
    for (int i = 0; i < filas.size(); ++i)
        for (int j = 0; j < 3; ++j)
            DBGrid1->setItem(i, j + 1, new QTableWidgetItem(filas.at(i).at(j)));
    // The first notice becomes the current one, so there is a row to act on at once.
    if (!Avisos.isEmpty())
        DBGrid1->setCurrentCell(0, 1);
    Pintar();
}

// Returns false, after a warning, when the customer is not found; the name, marks and list on
// screen are then left as they were. A missing connection ends the same way.
bool TfGSATIAVI::CargarCliente(int CodigoCliente)
{
    fw::db::TDbConnection* c = TMDFacturacion::Conexion();
    bool existe = false;
    QString nombre;
    if (c)
        c->ReadRows(QStringLiteral("SELECT Nombre FROM CLIENTE WHERE Codigo = ?"), {CodigoCliente}, 1,
                    [&](const QVariant* v) {
                        existe = true;
                        nombre = v[0].toString().trimmed();
                    });
    if (!existe) {
        MensajeAviso(QStringLiteral("¡No existe el cliente!"));
        return false;
    }
    EditCodigoCliente->setText(QString::number(CodigoCliente));
    EditNombre->setText(nombre);
    // The marks belong to the customer shown.
    LimpiarSeleccion();
    CargarAvisos(QStringLiteral("Situacion = ? AND CodigoCliente = ?"), {kResuelto, CodigoCliente});
    return true;
}

// Turns the current grid row into its notice number, with 0 meaning that no notice is selected.
int TfGSATIAVI::AvisoActual() const
{
    const int fila = DBGrid1->currentRow();
    return fila >= 0 && fila < Avisos.size() ? Avisos.at(fila) : 0;
}

// A number that is not in the list leaves the current row where it is.
void TfGSATIAVI::IrAAviso(int NumeroAviso)
{
    const int fila = int(Avisos.indexOf(NumeroAviso));
    if (fila >= 0)
        DBGrid1->setCurrentCell(fila, 1);
}

// Toggles the current notice. Marks are stored as numbers in text form and not as rows, so they
// outlast a reload that puts the notices in other positions.
void TfGSATIAVI::MarcarDesmarcarAviso()
{
    const int aviso = AvisoActual();
    if (aviso == 0)
        return;
    const QString numero = QString::number(aviso);
    if (ListaAvisoSeleccionado.contains(numero))
        ListaAvisoSeleccionado.removeAll(numero);
    else
        ListaAvisoSeleccionado << numero;
    Pintar();
}

void TfGSATIAVI::LimpiarSeleccion()
{
    ListaAvisoSeleccionado.clear();
    Pintar();
}

// Redraws the mark column from the list of marks. The count is of all marks, including those of
// notices that the grid does not show at the moment.
void TfGSATIAVI::Pintar()
{
    for (int i = 0; i < Avisos.size(); ++i)
        DBGrid1->setItem(i, 0,
                         new QTableWidgetItem(ListaAvisoSeleccionado.contains(QString::number(Avisos.at(i)))
                                                  ? QStringLiteral("✔")
                                                  : QString()));
    StatusBar1->showMessage(QString::number(ListaAvisoSeleccionado.size()) + QStringLiteral(" avisos seleccionados"));
}

void TfGSATIAVI::pbSeleccionar_UnAvisoClick()
{
    // The search offers resolved notices only, and leaving it without a choice keeps the current
    // list and marks.
    const std::optional<QStringList> elegido = ServiciosBusqueda().BuscarEnTabla(
        QStringLiteral("AVISO"), 0, QStringLiteral("Situacion = '") + kResuelto + u'\'', QString());
    if (!elegido || elegido->isEmpty())
        return;
    const int aviso = elegido->first().trimmed().toInt();
    // The resolved notices of every customer, on the one chosen.
    CargarAvisos(QStringLiteral("Situacion = ?"), {kResuelto});
    // The chosen notice may be missing from the list just loaded, for instance if its state has
    // changed since the search. Its state is read again, and the message appears only if it exists
    // and is no longer resolved.
    if (!Avisos.contains(aviso)) {
        QString situacion;
        bool existe = false;
        if (fw::db::TDbConnection* c = TMDFacturacion::Conexion())
            c->ReadRows(QStringLiteral("SELECT Situacion FROM AVISO WHERE NumeroAviso = ?"), {aviso}, 1,
                        [&](const QVariant* v) {
                            existe = true;
                            situacion = v[0].toString().trimmed();
                        });
        if (existe && situacion != kResuelto)
            MensajeInformacion(QStringLiteral("Este aviso no está resuelto"));
        return;
    }
    IrAAviso(aviso);
}

// Starts from CodigoClienteInicial, or from the lowest customer code when that is 0.
// ProcesandoDatos tells the caller whether the marks were accepted.
void TfGSATIAVI::ImportacionAvisos()
{
    ProcesandoDatos = false;
    int cliente = CodigoClienteInicial;
    if (cliente == 0)
        if (fw::db::TDbConnection* c = TMDFacturacion::Conexion())
            cliente = static_cast<int>(fw::db::NumeroDeValor(c->Scalar(QStringLiteral("SELECT MIN(Codigo) FROM CLIENTE"))));
    // The customer is shown; its notices come when the user leaves the box.
    EditCodigoCliente->setText(QString::number(cliente));
    EditCodigoCliente->setFocus();
    // ShowModal returns only when the window closes. Any way out other than mrOk empties the
    // marks, so the caller finds no notices left over from an abandoned selection.
    ProcesandoDatos = ShowModal() == mrOk;
    if (!ProcesandoDatos)
        ListaAvisoSeleccionado.clear();
}

void TfGSATIAVI::pbConformeClick()
{
    SetModalResult(mrOk);
}

void TfGSATIAVI::pbCancelarClick()
{
    ListaAvisoSeleccionado.clear();
    SetModalResult(mrCancel);
}
