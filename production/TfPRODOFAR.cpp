// The operations in progress of an article.
#include "production/TfPRODOFAR.h"

#include "common/services/TfGENEINIC.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TModuloDatosModulo.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBDataSource.h"
#include "data/TZRBDatabase.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbConnection.h"
#include "platform/db/InsercionFilas.h"
#include "platform/format/Regional.h"
#include "platform/widgets/TCursorEspera.h"
#include "production/ConsultasFormularios.h"
#include "production/TMDProduccion.h"
#include "warehouse/TMDAlmacen.h"

#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QStatusBar>
#include <QTime>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tfProdOfar {

// Shows the open orders that make an article as a grid, with one column per operation and one row
// per concept, such as planned, finished or inventory. ValidarArticulo checks the code, then
// ConsultarOperaciones merges operations and their reports in memory, writes the rows to the
// temporary table and sets up the grid over it. The grade buttons hide or show values without a
// new query. fOperaciones, filled by the query, links each column of an order to its operation,
// and a double click relies on it to write a correction. After such a write RepetirConsulta reads
// everything again.
constexpr int kOperaciones = TfPRODOFAR::kMaximoOperaciones;
const QString kFormato = QStringLiteral("#,###.##");

// Fields are numbered in one run: with N operations the values take 3 to N+2, the grades N+3 to
// 2N+2 and NumeroOrden 2N+3. Clave is the primary key.
QString DefinicionTemporal()
{
    QString d = QStringLiteral("Tabla Temporal\r\n/C/1/Clave/ftString/40/*\r\n/C/2/Descripcion/ftString/200/\r\n");
    int n = 3;
    for (int i = 1; i <= kOperaciones; ++i)
        d += QStringLiteral("/C/%1/Valor%2/ftFloat/0/\r\n").arg(n++).arg(i);
    for (int i = 1; i <= kOperaciones; ++i)
        d += QStringLiteral("/C/%1/GradoAvance%2/ftString/1/\r\n").arg(n++).arg(i);
    d += QStringLiteral("/C/%1/NumeroOrden/ftInteger/0/\r\n/I/1/<Primary>/Clave").arg(n);
    return d;
}

// The order of these names is the order in which ConsultarOperaciones fills each record, so a
// column added here needs its value at the same place there.
QStringList ColumnasTemporal()
{
    QStringList c{QStringLiteral("Clave"), QStringLiteral("Descripcion")};
    for (int i = 1; i <= kOperaciones; ++i)
        c << QStringLiteral("Valor%1").arg(i);
    for (int i = 1; i <= kOperaciones; ++i)
        c << QStringLiteral("GradoAvance%1").arg(i);
    c << QStringLiteral("NumeroOrden");
    return c;
}

// One operation of an open order making the article, with what its
// reports give.
struct TOperacionOrden {
    // Order and sequence together identify the operation and match it with its reports and its
    // pending supplier quantity.
    int Orden = 0, Secuencia = 0, NumeroOperacion = 0;
    // Factor divides the quantity pending at the supplier when it is above zero.
    double Cantidad = 0, Factor = 0;
    QString Descripcion;
    // An operation without reports keeps "0", which the inventory calculation reads as not
    // started.
    QString Grado = QStringLiteral("0");
    // Sums over the reports, which stay at 0 when there are none.
    double Terminada = 0, Defectuosas = 0, Recuperable = 0;
    QString Cabecera; // the order's heading
};

// A row being built: its order, its label and one value and grade per
// operation.
struct TFilaOperaciones {
    int Orden = 0;
    // "D:" marks a row not labelled yet; AcumularDato replaces it on first use.
    QString Descripcion = QStringLiteral("D:");
    // Operation n of the order is at index n - 1, here and in the grades.
    double Valores[kOperaciones] = {};
    // An operation that adds nothing to the row leaves its grade empty, and TextoValor treats that
    // as grade 0.
    QString Grados[kOperaciones];
};

// Adds a value to the row of an order and concept, creating the row on first use. The key
// "00000123" plus "02-Cantidad Prevista" keeps an order's rows together, with the concept's number
// setting their sequence. Operacion must be between 1 and kOperaciones, because it indexes the
// arrays unchecked.
void AcumularDato(QMap<QString, TFilaOperaciones>& Filas, const QString& ClaveOrden, int Orden, const QString& Concepto,
                  const QString& Grado, int Operacion, double Valor, const QString& Cabecera)
{
    TFilaOperaciones& f = Filas[ClaveOrden + Concepto];
    if (f.Descripcion == QLatin1String("D:")) {
        f.Orden = Orden;
        // The "01-Descripcion" row carries the order's heading; the others carry their concept
        // indented, and its number is cut off when displayed.
        f.Descripcion = Concepto == QLatin1String("01-Descripcion") ? Cabecera : QStringLiteral("     ") + Concepto;
    }
    // Values add up while the grade is replaced, so the last call for a cell decides its colour.
    f.Valores[Operacion - 1] += Valor;
    f.Grados[Operacion - 1] = Grado;
}

QString Numero(double Valor)
{
    return fw::FormatearConPlantilla(Valor, kFormato);
}

} // namespace tfProdOfar

using namespace tfProdOfar;

void RegistrarOperacionesEnCurso()
{
    // Registers a factory under the class name, so the window can be made from its name alone.
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfPRODOFAR"), [] { return new TfPRODOFAR(); });
}

TfPRODOFAR::TfPRODOFAR(QWidget* Parent) : TfConsultaProduccion(QStringLiteral("fPRODOFAR"), Titulo(), Parent)
{
    CrearComponentes();
    resize(1000, 560);
    FormCreate(this);
}

// DBGrid1 is set up here but already exists by then. The edits are created before the table of
// captions below, which copies their pointers.
void TfPRODOFAR::CrearComponentes()
{
    auto* disposicion = new QVBoxLayout(this);
    disposicion->setContentsMargins(4, 4, 4, 4);
    auto* seleccion = new QGridLayout();
    disposicion->addLayout(seleccion);
    auto edit = [this](const char* Nombre, bool SoloLectura) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(Nombre));
        e->setReadOnly(SoloLectura);
        return e;
    };
    EditCodigoArticulo = edit("EditCodigoArticulo", false);
    EditCodigoArticulo->setMaxLength(30);
    EnlazarRangoClaves(EditCodigoArticulo, nullptr, QStringLiteral("ARTICULO"));
    EditDescripcionArticulo = edit("EditDescripcionArticulo", true);
    EditCantidadDisponible = edit("EditCantidadDisponible", true);
    EditCantidadPteEnviar = edit("EditCantidadPteEnviar", true);
    EditCantidadPteFabricar = edit("EditCantidadPteFabricar", true);
    pbAplicar = new QPushButton(QStringLiteral("&Aplicar"), this);
    pbAplicar->setObjectName(QStringLiteral("pbAplicar"));
    ConectarBoton(pbAplicar, QStringLiteral("pbAplicarClick"));
    pbBuscar = new QPushButton(QStringLiteral("Buscar"), this);
    pbBuscar->setObjectName(QStringLiteral("pbBuscar"));
    ConectarBoton(pbBuscar, QStringLiteral("pbBuscarClick"));
    seleccion->addWidget(new QLabel(QStringLiteral("Artículo"), this), 0, 0);
    seleccion->addWidget(EditCodigoArticulo, 0, 1);
    seleccion->addWidget(pbBuscar, 0, 2);
    seleccion->addWidget(EditDescripcionArticulo, 0, 3);
    seleccion->addWidget(pbAplicar, 0, 4);
    seleccion->setColumnStretch(3, 1);
    auto* cantidades = new QHBoxLayout();
    const struct {
        const char* Titulo;
        QLineEdit* Edit;
    } cajas[] = {{"Disponible", EditCantidadDisponible},
                 {"Pte.Enviar", EditCantidadPteEnviar},
                 {"Pte.Fabricar", EditCantidadPteFabricar}};
    for (const auto& c : cajas) {
        cantidades->addWidget(new QLabel(QString::fromUtf8(c.Titulo), this));
        cantidades->addWidget(c.Edit);
    }
    cantidades->addStretch(1);
    // Buttons 0 to 3 stand for the grades TextoValor looks up by index. They start checked, so the
    // first query hides no grade.
    for (int g = 0; g < 4; ++g) {
        auto* b = new QToolButton(this);
        b->setObjectName(QStringLiteral("pbVerGradoAvance%1").arg(g));
        b->setText(QString::number(g));
        b->setToolTip(QStringLiteral("Ver/No Ver Operaciones en Grado Avance = %1").arg(g));
        b->setCheckable(true);
        b->setChecked(true);
        ConectarBoton(b, QStringLiteral("pbVerGradoAvanceTresClick"));
        cantidades->addWidget(b);
        pbVerGradoAvance[g] = b;
    }
    disposicion->addLayout(cantidades);

    // An order's heading in bold across the row; each value in the colour
    // of its operation's grade, empty when its grade is hidden or it is 0.
    DBGrid1->OnEstiloFila = [](fw::dataset::TDataSet& D) {
        fw::ui::TDBGrid::TEstiloFila e;
        // The "OF:" that ConsultarOperaciones writes is what marks a heading. The label display
        // and the row spans test the same text, so the three must change together.
        if (D.FieldByName(QStringLiteral("Descripcion"))->AsString().contains(QLatin1String("OF:")))
            e.Estilos = 1;
        return e;
    };
    DBGrid1->OnColorCelda = [](fw::dataset::TDataSet& D, const fw::dataset::TField& Campo) {
        const QString nombre = Campo.FieldName();
        if (!nombre.startsWith(QLatin1String("Valor"), Qt::CaseInsensitive))
            return QColor();
        // Dropping the five letters of "Valor" leaves the operation number: "Valor3" takes its
        // colour from "GradoAvance3".
        const QString grado = D.FieldByName(QStringLiteral("GradoAvance") + nombre.mid(5))->AsString();
        if (grado == QLatin1String("1"))
            return QColor(Qt::blue);
        if (grado == QLatin1String("2"))
            return QColor(Qt::magenta);
        if (grado == QLatin1String("3"))
            return QColor(Qt::red);
        // Grade 0, an empty grade and unexpected ones share this colour.
        return QColor(Qt::darkGreen);
    };
    DBGrid1->OnTextoCelda = [this](fw::dataset::TDataSet& D, const fw::dataset::TField& Campo) {
        const QString nombre = Campo.FieldName();
        if (!nombre.startsWith(QLatin1String("Valor"), Qt::CaseInsensitive))
            return QString();
        const QString texto =
            TextoValor(Campo.AsFloat(), D.FieldByName(QStringLiteral("GradoAvance") + nombre.mid(5))->AsString());
        // The two results differ in being null or not: an empty but non-null text blanks the cell,
        // while a null one leaves the field's own formatted text. Returning null in both cases
        // would bring hidden values back.
        return texto.isEmpty() ? QStringLiteral("") : QString();
    };
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { DBGrid1DblClick(DBGrid1); });
    DBGrid1->Loaded();
    disposicion->addWidget(DBGrid1, 1);

    CrearPie(disposicion);
}

// ConsultarOperaciones does nothing while Temporal is inactive, so this table has to be there
// before the first query.
void TfPRODOFAR::AbrirTablasConsulta()
{
    CrearTablaTemporal(DefinicionTemporal());
}

void TfPRODOFAR::IniciarSeleccion()
{
    EditCodigoArticulo->setFocus();
}

// Gives the text of a value, or a null one when it is 0 or its grade's button is not checked.
QString TfPRODOFAR::TextoValor(double Valor, const QString& Grado) const
{
    bool numero = false;
    const int g = Grado.toInt(&numero);
    // Grade "2" goes to button 2; an empty, non-numeric or out-of-range grade such as "7" goes to
    // button 0, which also keeps the index within the array.
    const int boton = numero && g >= 0 && g <= 3 ? g : 0;
    if (Valor == 0 || !pbVerGradoAvance[boton]->isChecked())
        return QString();
    return Numero(Valor);
}

void TfPRODOFAR::BuscarDatosDBEdit(QObject*)
{
    Proteger([this] {
        const auto r = ServiciosBusqueda().BuscarEnTabla(QStringLiteral("ARTICULO"), 0, QString(), QString());
        // A search without a result, or with an empty first value, leaves the article as it was.
        if (r && !r->isEmpty() && !r->first().isEmpty())
            EditCodigoArticulo->setText(r->first());
    });
}

void TfPRODOFAR::EditCodigoArticuloClick(QObject*)
{
    Proteger([this] { ValidarArticulo(); });
}

void TfPRODOFAR::pbBuscarClick(QObject*)
{
    Proteger([this] {
        QString codigo;
        MensajePedirDato(QStringLiteral("Introduzca el Código a buscar: "), codigo);
        QString articulo;
        // The typed code is looked up as a customer's code and turned into the article's own. An
        // empty answer or an unknown code changes nothing and gives no message.
        if (!codigo.isEmpty() && MDAlmacen && MDAlmacen->ExisteCodigoClienteArticulo(0, codigo, articulo)) {
            EditCodigoArticulo->setText(articulo);
            EditCodigoArticulo->setFocus();
        }
    });
}

// The stored rows do not depend on the buttons, so a refresh and a repaint are enough: the cell
// callbacks ask TextoValor again with the new button states.
void TfPRODOFAR::pbVerGradoAvanceTresClick(QObject*)
{
    Proteger([this] {
        if (Temporal->Active())
            Temporal->Refresh();
        DBGrid1->viewport()->update();
    });
}

// Checks that the article exists and fills in its description and quantities. False means it was
// not found and the user has been told.
bool TfPRODOFAR::ValidarArticulo()
{
    // With the focus on the exit button the check is skipped, so a wrong code does not hold the
    // user back with a message.
    if (focusWidget() == pbSalir)
        return true;
    const QString articulo = EditCodigoArticulo->text();
    const QVariantMap fila =
        produccion::Fila(QStringLiteral("SELECT Descripcion FROM ARTICULO WHERE Codigo = ?"), {articulo});
    if (fila.isEmpty()) {
        // Cleared so that the figures of the previous article do not stay beside a code that does
        // not exist.
        for (QLineEdit* e :
             {EditDescripcionArticulo, EditCantidadDisponible, EditCantidadPteEnviar, EditCantidadPteFabricar})
            e->clear();
        MensajeAviso(QStringLiteral("¡El Artículo no existe!"));
        return false;
    }
    EditDescripcionArticulo->setText(fila.value(QStringLiteral("descripcion")).toString());
    if (MDAlmacen) {
        EditCantidadDisponible->setText(Numero(MDAlmacen->Disponible(articulo)));
        EditCantidadPteEnviar->setText(Numero(MDAlmacen->CantidadPteEnviar(articulo)));
        EditCantidadPteFabricar->setText(Numero(MDAlmacen->PendienteFabricacion(articulo)));
    }
    return true;
}

void TfPRODOFAR::pbAplicarClick(QObject*)
{
    Proteger([this] {
        if (ValidarArticulo())
            ConsultarOperaciones();
        else
            EditCodigoArticulo->setFocus();
    });
}

// Works in four steps: read the operations, add what their reports give, build the rows in a map
// sorted by key, then write them and lay out the grid. If either read fails it returns before
// touching the temporary table or the grid.
void TfPRODOFAR::ConsultarOperaciones()
{
    if (!ModuloDatos || !Temporal->Active())
        return;
    const fw::ui::TCursorEspera espera;
    // Emptied before reading, so after a failed read a double click on an inventory value left on
    // screen finds no operation and writes nothing.
    fOperaciones.clear();
    const QString articulo = EditCodigoArticulo->text();

    // The operations of the open orders making the article, in order and
    // sequence, and what their reports give (counted pieces only).
    QList<TOperacionOrden> operaciones;
    // Tells a failed read from an article without open orders: the latter goes on and leaves a
    // grid with just the description column.
    bool leidas = false;
    // The ordering is essential: the column numbering and the search for later operations expect
    // those of one order to be consecutive and in sequence. The left joins keep operations without
    // a process and orders without a customer. The indexes v[0] to v[12] below follow the select
    // list.
    const QList<QVariantList> filasOperaciones = ModuloDatos->FilasSentencia(
        QStringLiteral("SELECT O.NumeroOrden, O.NumeroSecuencia, O.NumeroOperacion, O.Cantidad, "
                       "O.FactorConversionCompra, O.Descripcion, PR.Descripcion, R.Fecha, R.Descripcion, "
                       "R.FechaEntrega, R.NumeroPedido, R.CodigoCliente, CL.Nombre "
                       "FROM OORDEN O INNER JOIN ORDEN R ON R.Numero = O.NumeroOrden "
                       "LEFT JOIN PROCESO PR ON PR.Codigo = O.CodigoProceso "
                       "LEFT JOIN CLIENTE CL ON CL.Codigo = R.CodigoCliente "
                       "WHERE O.CodigoComponente = ? AND O.SituacionOrden = 'Abierta' "
                       "ORDER BY O.NumeroOrden, O.NumeroSecuencia"),
        {articulo}, QStringLiteral("Open"), this, &leidas);
    if (!leidas)
        return;
    for (const QVariantList& v : filasOperaciones) {
        TOperacionOrden o;
        o.Orden = v[0].toInt();
        o.Secuencia = v[1].toInt();
        o.NumeroOperacion = v[2].toInt();
        o.Cantidad = v[3].toDouble();
        o.Factor = v[4].toDouble();
        // The operation's own description comes first; the process's description fills in when it
        // is blank.
        o.Descripcion = v[5].toString().trimmed().isEmpty() ? v[6].toString() : v[5].toString();
        QString cabecera = QStringLiteral("OF: ") + QString::number(o.Orden) + QStringLiteral(" del ")
                           + fw::FechaRegional(v[7].toDateTime().date()) + QStringLiteral(" - ") + v[8].toString();
        if (!v[9].isNull() && v[9].toDateTime().isValid())
            cabecera += QStringLiteral(", F.Entrega: ") + fw::FechaRegional(v[9].toDateTime().date());
        if (!v[10].toString().trimmed().isEmpty())
            cabecera += QStringLiteral(", Pedido N.: ") + v[10].toString().trimmed();
        // A null customer and customer 0 both count as none, so the heading leaves that part out.
        const QString cliente = v[11].isNull() ? QString() : QString::number(v[11].toInt());
        if (!cliente.isEmpty() && cliente != QLatin1String("0"))
            cabecera += QStringLiteral(", Cliente: ") + cliente + QStringLiteral(" - ") + v[12].toString();
        o.Cabecera = cabecera;
        operaciones.append(o);
    }
    // Finds an operation by order and sequence, so each report row reaches it without a search
    // through the list.
    QHash<QPair<int, int>, int> indice;
    for (int i = 0; i < operaciones.size(); ++i)
        indice.insert({operaciones.at(i).Orden, operaciones.at(i).Secuencia}, i);
    bool partesLeidas = false;
    // The grade is the highest over all the operation's reports, including those that do not count
    // pieces, while the quantities add just the reports marked 'SI'. The filter is the same as in
    // the first statement, so both cover the same operations.
    const QList<QVariantList> filasPartes = ModuloDatos->FilasSentencia(
        QStringLiteral("SELECT P.NumeroOrden, P.NumeroSecuencia, MAX(P.GradoAvance), "
                       "SUM(CASE WHEN P.PiezasContables = 'SI' THEN P.CantidadTerminada ELSE 0 END), "
                       "SUM(CASE WHEN P.PiezasContables = 'SI' THEN P.CantidadDefectuosas ELSE 0 END), "
                       "SUM(CASE WHEN P.PiezasContables = 'SI' THEN P.CantidadRecuperable ELSE 0 END) "
                       "FROM PARTE P INNER JOIN OORDEN O ON O.NumeroOrden = P.NumeroOrden "
                       "AND O.NumeroSecuencia = P.NumeroSecuencia "
                       "WHERE O.CodigoComponente = ? AND O.SituacionOrden = 'Abierta' "
                       "GROUP BY P.NumeroOrden, P.NumeroSecuencia ORDER BY P.NumeroOrden, P.NumeroSecuencia"),
        {articulo}, QStringLiteral("Open"), this, &partesLeidas);
    if (!partesLeidas)
        return;
    for (const QVariantList& v : filasPartes) {
        const auto it = indice.constFind({v[0].toInt(), v[1].toInt()});
        // The two reads are separate statements, so a report may belong to an operation the first
        // one did not return.
        if (it == indice.constEnd())
            continue;
        TOperacionOrden& o = operaciones[it.value()];
        // A null or blank grade leaves the initial "0" in place.
        if (!v[2].isNull() && !v[2].toString().trimmed().isEmpty())
            o.Grado = v[2].toString().trimmed();
        o.Terminada = v[3].toDouble();
        o.Defectuosas = v[4].toDouble();
        o.Recuperable = v[5].toDouble();
    }

    // What is pending receipt from suppliers for each operation, asked once.
    QHash<QPair<int, int>, double> enProveedor;
    // An operation can be asked for twice: as the next one in its predecessor's inventory and
    // again for its own supplier row. The second request is answered from the hash. Without the
    // warehouse module the quantity is 0.
    const auto pendienteProveedor = [&](int Orden, int Secuencia) {
        const auto clave = qMakePair(Orden, Secuencia);
        auto it = enProveedor.find(clave);
        if (it == enProveedor.end())
            it = enProveedor.insert(clave, MDAlmacen ? MDAlmacen->CantidadPteRecibir(QStringLiteral("OF:")
                                                                                     + QString::number(Orden) + u'/'
                                                                                     + QString::number(Secuencia))
                                                     : 0.0);
        return it.value();
    };

    // The columns are numbered per order; a later order's titles stand.
    QStringList titulos(kOperaciones);
    // Ends as the operation count of the longest order, up to kOperaciones, and sets how many
    // value columns the grid gets.
    NumOperacionesTotales = 0;
    QMap<QString, TFilaOperaciones> filas;
    int numeroEnOrden = 0;
    for (int k = 0; k < operaciones.size(); ++k) {
        const TOperacionOrden& o = operaciones.at(k);
        // Numbering restarts with each order: operations of orders 7, 7 and 8 get columns 1, 2 and
        // 1.
        numeroEnOrden = (k > 0 && operaciones.at(k - 1).Orden == o.Orden) ? numeroEnOrden + 1 : 1;
        // Operations past the last column get no values, but they stay in the list, so the
        // inventory of earlier ones still takes them into account.
        if (numeroEnOrden > kOperaciones)
            continue;
        const int i = numeroEnOrden;
        NumOperacionesTotales = std::max(NumOperacionesTotales, i);
        titulos[i - 1] = QString::number(o.Secuencia) + QStringLiteral(" - ") + o.Descripcion;
        // Appended in column order, so element i - 1 is the operation shown in column i;
        // DBGrid1DblClick depends on this.
        fOperaciones[o.Orden].append({o.Secuencia, o.NumeroOperacion});
        // Padded to eight digits so that text order equals number order: 95 becomes "00000095" and
        // comes before "00000123".
        const QString claveOrden = QStringLiteral("%1").arg(o.Orden, 8, 10, QLatin1Char('0'));
        const auto acumular = [&](const char* Concepto, double Valor) {
            AcumularDato(filas, claveOrden, o.Orden, QLatin1String(Concepto), o.Grado, i, Valor, o.Cabecera);
        };
        // The first operation opens a separator row, whose label is displayed empty, and the
        // heading row. Their values are 0, so no figures appear in them.
        if (i == 1) {
            acumular("00-", 0);
            acumular("01-Descripcion", 0);
        }
        // These four concepts are added when not zero, so an order without defective pieces, for
        // example, has no such row. The supplier row is added even at 0.
        if (o.Cantidad != 0)
            acumular("02-Cantidad Prevista", o.Cantidad);
        if (o.Terminada != 0)
            acumular("03-Cantidad Real", o.Terminada);
        if (o.Defectuosas != 0)
            acumular("04-Defectuosas", o.Defectuosas);
        if (o.Recuperable != 0)
            acumular("05-Recuperables", o.Recuperable);
        double proveedor = pendienteProveedor(o.Orden, o.Secuencia);
        // 120 pending with a factor of 12 is shown as 10; a factor of 0 or less leaves the
        // quantity as it is.
        if (o.Factor > 0)
            proveedor /= o.Factor;
        acumular("06-Cantidad en Proveedor", proveedor);
        // The next operation, and the first later one that has started.
        const bool haySiguiente = k + 1 < operaciones.size() && operaciones.at(k + 1).Orden == o.Orden;
        // The last operation has nothing after it and gets no inventory, so an order with a single
        // operation has no inventory row.
        if (haySiguiente) {
            const TOperacionOrden& siguiente = operaciones.at(k + 1);
            double terminadaSgte = 0, defectuosasSgte = 0;
            // Operations still at grade "0" are passed over; if none has started, both quantities
            // stay 0.
            for (int j = k + 1; j < operaciones.size() && operaciones.at(j).Orden == o.Orden; ++j)
                if (operaciones.at(j).Grado != QLatin1String("0")) {
                    terminadaSgte = operaciones.at(j).Terminada;
                    defectuosasSgte = operaciones.at(j).Defectuosas;
                    break;
                }
            // What this operation finished, less what has moved on. If it finished 100, the next
            // has not started and has nothing at a supplier, and the one after finished 60 with 5
            // defective, 100 - 60 - 0 - 5 leaves 35.
            const double x =
                o.Terminada - terminadaSgte - pendienteProveedor(o.Orden, siguiente.Secuencia) - defectuosasSgte;
            // A negative result is shown as no inventory.
            acumular("07-Inventario", x > 0 ? x : 0);
        }
    }

    // The rows, a few statements for all.
    QList<QVariantList> registros;
    for (auto it = filas.cbegin(); it != filas.cend(); ++it) {
        QVariantList r{it.key(), it->Descripcion};
        // Columns beyond the longest order are written as typed nulls. Within the range, a shorter
        // order holds 0 and an empty grade.
        for (int i = 0; i < kOperaciones; ++i)
            r << (i < NumOperacionesTotales ? QVariant(it->Valores[i]) : QVariant(QMetaType::fromType<double>()));
        for (int i = 0; i < kOperaciones; ++i)
            r << (i < NumOperacionesTotales ? QVariant(it->Grados[i]) : QVariant(QMetaType::fromType<QString>()));
        r << it->Orden;
        registros.append(r);
    }
    // The values must stand in the order ColumnasTemporal gives: key, label, values, grades,
    // order.
    EscribirFilas(ColumnasTemporal(), registros);

    // The grid: the label, then the values of the operations shown.
    QList<fw::ui::TColumn> columnas;
    fw::ui::TColumn descripcion;
    descripcion.FieldName = QStringLiteral("Descripcion");
    descripcion.Title = QStringLiteral("Descripción");
    descripcion.Width = 135;
    columnas << descripcion;
    for (int i = 1; i <= NumOperacionesTotales; ++i) {
        fw::ui::TColumn v;
        v.FieldName = QStringLiteral("Valor%1").arg(i);
        v.Title = titulos.at(i - 1);
        v.Width = 75;
        columnas << v;
    }
    DBGrid1->SetColumns(columnas);
    if (fw::dataset::TField* f = Temporal->FindField(QStringLiteral("Descripcion")))
        f->OnGetText = [](fw::dataset::TField& Campo, QString& Texto, bool) {
            Texto = Campo.AsString();
            if (!Texto.contains(QLatin1String("OF:")) && Texto.contains(u'-'))
                Texto = Texto.section(u'-', 1);
        };
    for (int i = 1; i <= kOperaciones; ++i)
        if (fw::dataset::TField* f = Temporal->FindField(QStringLiteral("Valor%1").arg(i)))
            f->DisplayFormat = kFormato;
    // Each order's heading spans the grid.
    DBGrid1->clearSpans();
    int fila = 0;
    for (auto it = filas.cbegin(); it != filas.cend(); ++it, ++fila)
        if (it->Descripcion.contains(QLatin1String("OF:")) && columnas.size() > 1)
            DBGrid1->setSpan(fila, 0, 1, int(columnas.size()));
}

void TfPRODOFAR::RepetirConsulta()
{
    // Kept before the query because the query replaces the rows. The key is made of order and
    // concept, so it finds the same line again even if its position has changed; if that line is
    // gone, the failure is tolerated.
    const QString clave = Temporal->FieldByName(QStringLiteral("Clave"))->AsString();
    ConsultarOperaciones();
    fw::dataset::MejorEsfuerzo("fPRODOFAR: volver a la fila",
                               [&] { Temporal->Locate(QStringLiteral("Clave"), clave); });
}

// Two rows respond: on inventory the user types the right quantity and the difference is recorded
// as a report; on the real quantity, that value is offered as the planned quantity of the order.
// Other rows and the description column do nothing.
void TfPRODOFAR::DBGrid1DblClick(QObject*)
{
    Proteger([this] {
        if (!Temporal->Active() || Temporal->IsEmpty() || !MDProduccion)
            return;
        const QString etiqueta = Temporal->FieldByName(QStringLiteral("Descripcion"))->AsString();
        const bool inventario = etiqueta.contains(QLatin1String("Inventario"));
        const bool real = etiqueta.contains(QLatin1String("Cantidad Real"));
        if (!inventario && !real)
            return;
        const fw::dataset::TField* campo = DBGrid1->CampoDeColumna(DBGrid1->currentIndex().column());
        if (!campo || !campo->FieldName().startsWith(QLatin1String("Valor"), Qt::CaseInsensitive))
            return;
        const int i = campo->FieldName().mid(5).toInt();
        const int orden = Temporal->FieldByName(QStringLiteral("NumeroOrden"))->AsInteger();
        const double valor = campo->AsFloat();
        if (inventario) {
            // The clicked order's own operation at that column.
            const QList<TOperacionColumna> ops = fOperaciones.value(orden);
            // An order may have fewer operations than the grid has columns: with two of them, a
            // double click in column 4 ends here.
            if (i < 1 || i > ops.size())
                return;
            const TOperacionColumna op = ops.at(i - 1);
            QString texto = fw::NumeroGeneralRegional(valor);
            MensajePedirDato(QStringLiteral("Introduzca la Cantidad"), texto);
            long double nuevo = 0;
            // An empty or unreadable answer writes nothing.
            if (texto.trimmed().isEmpty() || !fw::LeerNumeroTecleado(texto.trimmed(), nuevo))
                return;
            // The difference is stored, not the new total: typing 40 over 35 records 5 finished
            // pieces, and typing 30 records -5.
            const double diferencia = static_cast<double>(nuevo) - valor;
            if (diferencia == 0)
                return;
            // The report repeats the grade the operation already has, so the correction does not
            // move its progress.
            QString grado = Temporal->FieldByName(QStringLiteral("GradoAvance%1").arg(i))->AsString();
            if (grado.isEmpty())
                grado = QStringLiteral("0");
            fw::db::TDbConnection* c = MDProduccion->Conexion();
            if (!c)
                return;
            const QDateTime ahora = TModuloDatosModulo::Hoy();
            // Cut to whole seconds, leaving out the milliseconds.
            const QTime hora(QTime::currentTime().hour(), QTime::currentTime().minute(), QTime::currentTime().second());
            QString motivo;
            // The number is supplied to the callback, which makes the insertion with it. A
            // negative result means no report was recorded, with the reason in motivo.
            const int numero = TMDProduccion::GrabarParteNumerado(
                *c,
                [&](int Numero) {
                    // 'SI' in PiezasContables is what makes the correction count: the query sums
                    // just those reports, so otherwise the inventory would stay the same.
                    return c->Exec(QStringLiteral("INSERT INTO PARTE (NumeroParte, CodigoOperario, Fecha, Hora, "
                                                  "NumeroOrden, NumeroSecuencia, CodigoComponente, NumeroOperacion, "
                                                  "CantidadTerminada, GradoAvance, PiezasContables) "
                                                  "VALUES (?, 9999, ?, ?, ?, ?, ?, ?, ?, ?, 'SI')"),
                                   {Numero, ahora.date(), hora, orden, op.Secuencia, EditCodigoArticulo->text(),
                                    op.NumeroOperacion, diferencia, grado});
                },
                &motivo);
            if (numero < 0) {
                MensajeAviso(QStringLiteral("¡Error insertando el parte! Motivo: ") + motivo);
                return;
            }
            RepetirConsulta();
            return;
        }
        QString respuesta;
        MensajeConfirmacion(QStringLiteral("Desea actualizar la cantidad prevista de la orden con el dato: ")
                                + Numero(valor),
                            QStringLiteral("NO"), respuesta);
        // An answer other than "SI" leaves the order's planned quantity unchanged.
        if (respuesta != QLatin1String("SI"))
            return;
        if (!MDProduccion->ModificarCantidadLanzada(orden, valor)) {
            MensajeAviso(QStringLiteral("¡No ha sido posible actualizar la cantidad de la orden!"));
            return;
        }
        // The quantities on screen come from the last read, so the change shows once the query is
        // repeated.
        RepetirConsulta();
    });
}
