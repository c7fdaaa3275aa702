// The variable structures of an order line: the working table, its two
// loads, the view boxes and the stored rows replaced in one transaction.
#include "sales/TfPEDICOMP.h"

#include "common/services/Excepciones.h"
#include "common/services/TfGENEINIC.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBDataSource.h"
#include "helpers/Mensajes.h"
#include "platform/dataset/Abort.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemDataSet.h"
#include "platform/db/DbConnection.h"
#include "printing/TfListadoImpreso.h"
#include "sales/TMDPedidos.h"
#include "warehouse/TMDAlmacen.h"
#include "warehouse/TOutline.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <map>
#include <tuple>

using fw::db::TColumnKind;

namespace tfPediComp {

// The two values of the flags ComponenteVariable and DescuentoManual. The filter and the row
// colour compare against SI exactly, case included, so any other text counts as no.
const QString kSiEstructura = QStringLiteral("SI");
const QString kNoEstructura = QStringLiteral("NO");

// The working table's fields, in order: name, kind, size.
struct TCampoTemporal {
    const char* Nombre;
    TColumnKind Tipo;
    // Length for text fields; the numeric kinds carry 0.
    int Tamano;
};
// The order is a contract, because rows are also read by position. Linea must stay at 0, where the
// numbering of new rows and the save look for it, and positions 1 to 10 must follow
// kCamposFilaEstructura one for one. For example, NuevaCantidad is entry 5 of that list and field
// 6 here. A field inserted among them without the same change in the list would shift values into
// the wrong stored columns.
constexpr TCampoTemporal kCamposTemporal[] = {
    {"Linea", TColumnKind::SmallInt, 0},
    {"CodigoArticulo", TColumnKind::Text, 30},
    {"CodigoComponente", TColumnKind::Text, 30},
    {"CodigoRutaComponente", TColumnKind::Text, 10},
    {"NuevoComponente", TColumnKind::Text, 30},
    {"CodigoRutaNuevoComponente", TColumnKind::Text, 10},
    {"NuevaCantidad", TColumnKind::Float, 0},
    {"NuevoTipo", TColumnKind::Text, 15},
    {"NuevaOperacion", TColumnKind::SmallInt, 0},
    {"ComponenteVariable", TColumnKind::Text, 2},
    {"DescuentoManual", TColumnKind::Text, 2},
    {"DescripcionArticulo", TColumnKind::Text, 40},
    {"DescripcionComponente", TColumnKind::Text, 40},
    {"DescripcionNuevoComponente", TColumnKind::Text, 40},
};

// The stored fields a working row carries (all but Linea and the
// descriptions).
const QStringList kCamposFilaEstructura = {QStringLiteral("CodigoArticulo"),   QStringLiteral("CodigoComponente"),
                                 QStringLiteral("CodigoRutaComponente"), QStringLiteral("NuevoComponente"),
                                 QStringLiteral("CodigoRutaNuevoComponente"), QStringLiteral("NuevaCantidad"),
                                 QStringLiteral("NuevoTipo"),        QStringLiteral("NuevaOperacion"),
                                 QStringLiteral("ComponenteVariable"), QStringLiteral("DescuentoManual")};

// A code as a value of a statement: never null (an empty route is the
// empty text, which a server compares; null matches nothing).
QString CodigoNoNulo(const QString& Codigo)
{
    return Codigo.isNull() ? QStringLiteral("") : Codigo;
}

// A blank code is answered without a query. That matters because MostrarDescripciones asks for
// three codes each time the current row changes.
QString DescripcionCodigoEstructura(fw::db::TDbConnection& C, const QString& Codigo)
{
    return Codigo.trimmed().isEmpty()
               ? QString()
               : C.Scalar(QStringLiteral("SELECT Descripcion FROM ARTICULO WHERE Codigo = ?"), {Codigo.trimmed()})
                     .toString();
}

} // namespace tfPediComp

using namespace tfPediComp;

namespace tfPediComp {

// The slots that load, filter, save or delete pass their work through here as a lambda, with the
// form as sender. A return inside such a lambda leaves only the lambda, and the slots ignore the
// result.
bool ProtegerEstructura(QObject* Emisor, const std::function<void()>& Accion)
{
    return EjecutarConGestionExcepciones(Emisor, Accion);
}

} // namespace tfPediComp

// The order of the steps matters: the widgets and the working table come first, then the route is
// chosen and the rows loaded, and only then are the signals and the filter attached, so that
// filling the form does not set off its own handlers.
TfPEDICOMP::TfPEDICOMP(int NumeroRegistro, int LineaRegistro, const QString& CodigoArticulo, const QString& Version,
                       QWidget* Parent)
    : TDialogoModal(TfGENEINIC::Instancia(), QStringLiteral("fPEDICOMP"), Titulo(), Parent),
      fNumeroRegistro(NumeroRegistro), fLineaRegistro(LineaRegistro), fCodigoArticulo(CodigoArticulo.trimmed())
{
    Q_UNUSED(Version); // the line's version plays no part in its structure
    setWindowFlag(Qt::WindowStaysOnTopHint);
    auto* raiz = new QVBoxLayout(this);
    auto* cabecera = new QGridLayout();
    VerComponentesVariables = new QCheckBox(QStringLiteral("Ver Componentes Variables"), this);
    VerComponentesVariables->setObjectName(QStringLiteral("VerComponentesVariables"));
    VerComponentesVariables->setChecked(true);
    VerComponentesVariables->setStyleSheet(QStringLiteral("color: red"));
    VerComponentesFijos = new QCheckBox(QStringLiteral("Ver Componentes Fijos"), this);
    VerComponentesFijos->setObjectName(QStringLiteral("VerComponentesFijos"));
    VerComponentesFijos->setChecked(true);
    EditCodigoRuta = new QComboBox(this);
    EditCodigoRuta->setObjectName(QStringLiteral("EditCodigoRuta"));
    EditVersion = new QLineEdit(this);
    EditVersion->setObjectName(QStringLiteral("EditVersion"));
    EditVersion->setReadOnly(true);
    EditDescripcionRuta = new QLineEdit(this);
    EditDescripcionRuta->setObjectName(QStringLiteral("EditDescripcionRuta"));
    EditDescripcionRuta->setReadOnly(true);
    cabecera->addWidget(VerComponentesVariables, 0, 0);
    cabecera->addWidget(VerComponentesFijos, 1, 0);
    cabecera->addWidget(new QLabel(QStringLiteral("Ruta"), this), 0, 1);
    cabecera->addWidget(EditCodigoRuta, 1, 1);
    cabecera->addWidget(new QLabel(QStringLiteral("Versión"), this), 0, 2);
    cabecera->addWidget(EditVersion, 1, 2);
    cabecera->addWidget(EditDescripcionRuta, 1, 3);
    raiz->addLayout(cabecera);

    // Creates Temporal, so it has to run before the data source is bound to it.
    CreacionTablaTemporal();
    DataSource1 = new TZRBDataSource(this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    DataSource1->SetDataSet(Temporal);
    DBGrid1 = new TZRBDBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->SetDataSource(DataSource1);
    const auto columna = [](const char* Campo, const QString& Titulo, int Ancho, bool SoloLectura = false,
                            const QStringList& Lista = {}) {
        fw::ui::TColumn c;
        c.FieldName = QLatin1String(Campo);
        c.Title = Titulo;
        c.Width = Ancho;
        c.ReadOnly = SoloLectura;
        c.PickList = Lista;
        return c;
    };
    // The first three columns are read only since they identify the original component; the user's
    // changes go into the Nuevo fields beside them. The three stock columns are not in
    // kCamposTemporal or in kCamposFilaEstructura, so they are shown but not saved.
    DBGrid1->SetColumns({columna("CodigoArticulo", QStringLiteral("Artículo"), 110, true),
                         columna("CodigoComponente", QStringLiteral("Componente"), 110, true),
                         columna("CodigoRutaComponente", QStringLiteral("C.Ruta"), 50, true),
                         columna("NuevoComponente", QStringLiteral("Nuevo Componente"), 110),
                         columna("CodigoRutaNuevoComponente", QStringLiteral("Nueva Ruta"), 60),
                         columna("NuevaCantidad", QStringLiteral("Cantidad"), 70),
                         columna("NuevoTipo", QStringLiteral("Tipo"), 80, false,
                                 {QStringLiteral("Conjunto"), QStringLiteral("Pieza"), QStringLiteral("Desperdicio")}),
                         columna("NuevaOperacion", QStringLiteral("Operación"), 60),
                         columna("StockExistencias", QStringLiteral("Stock"), 70, true),
                         columna("ReservadoFabricacion", QStringLiteral("Res.Fabric"), 70, true),
                         columna("CantidadPendienteRecibir", QStringLiteral("Pte.Recibir"), 70, true),
                         columna("DescuentoManual", QStringLiteral("Dto.Manual"), 60, false, {kNoEstructura, kSiEstructura})});
    // Red for a variable component takes precedence. The other rows are green when the order line
    // had no stored rows on opening, which tells a proposal from the bill of materials apart from
    // a saved structure. An invalid QColor means no colour of its own.
    DBGrid1->OnColorFila = [this](fw::dataset::TDataSet& D) {
        if (D.FieldByName(QStringLiteral("ComponenteVariable"))->AsString() == kSiEstructura)
            return QColor(Qt::red);
        return SinComponentesPedido ? QColor(Qt::darkGreen) : QColor();
    };
    raiz->addWidget(DBGrid1, 1);
    SeguirSalidaColumna();

    auto* descripciones = new QHBoxLayout();
    const auto descripcion = [&](const char* Nombre, const QString& Etiqueta) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(Nombre));
        e->setReadOnly(true);
        descripciones->addWidget(new QLabel(Etiqueta, this));
        descripciones->addWidget(e, 1);
        return e;
    };
    EditDescripcionArticulo = descripcion("EditDescripcionArticulo", QStringLiteral("Artículo"));
    EditDescripcionComponente = descripcion("EditDescripcionComponente", QStringLiteral("Componente"));
    EditDescripcionNuevoComponente = descripcion("EditDescripcionNuevoComponente", QStringLiteral("Nuevo C."));
    raiz->addLayout(descripciones);

    auto* botones = new QHBoxLayout();
    // The handler's name is built from the object name, so pbGrabar is tied to pbGrabarClick.
    // Renaming a button means renaming its slot as well.
    const auto boton = [&](const char* Nombre, const QString& Texto, const QString& Pista) {
        auto* b = new QPushButton(Texto, this);
        b->setObjectName(QLatin1String(Nombre));
        b->setToolTip(Pista);
        ConectarBoton(b, QLatin1String(Nombre) + QStringLiteral("Click"));
        botones->addWidget(b);
        return b;
    };
    pbGrabar = boton("pbGrabar", QStringLiteral("&Grabar"),
                     QStringLiteral("Grabar los componentes para el Registro/Línea asociado"));
    pbCancelar = boton("pbCancelar", QStringLiteral("&Cancelar"), QString());
    pbRestablecer =
        boton("pbRestablecer", QStringLiteral("&Restablecer"), QStringLiteral("Restablecer los valores originales"));
    pbEliminar = boton("pbEliminar", QStringLiteral("&Eliminar"),
                       QStringLiteral("Eliminar los componentes asociados al Registro/Línea"));
    botones->addStretch(1);
    raiz->addLayout(botones);
    resize(960, 520);

    // The article's routes; the one with the empty code, else the first.
    fCargando = true;
    fw::db::TDbConnection* c = TMDPedidos::Conexion();
    if (c)
        c->ReadRows(QStringLiteral("SELECT CodigoRuta, Version, Descripcion FROM RUTA WHERE CodigoArticulo = ? "
                                   "ORDER BY CodigoRuta"),
                    {fCodigoArticulo}, 3, [this](const QVariant* v) {
                        // The item's data keeps version and description in that order; MostrarRuta
                        // reads them back as positions 0 and 1.
                        EditCodigoRuta->addItem(v[0].toString().trimmed(),
                                                QStringList{v[1].toString().trimmed(), v[2].toString().trimmed()});
                    });
    const int vacia = EditCodigoRuta->findText(QString());
    // An article without routes leaves the index at -1, and RutaElegida then gives the empty
    // route.
    EditCodigoRuta->setCurrentIndex(vacia >= 0 ? vacia : (EditCodigoRuta->count() > 0 ? 0 : -1));
    // A separate flag is needed because the empty text is a valid stored route and cannot also
    // mean that there are no stored rows.
    QString rutaGuardada;
    bool guardadas = false;
    // One row is enough: pbGrabarClick writes the same CodigoRuta in all the rows of a line.
    if (c)
        c->ReadRows(QStringLiteral("SELECT CodigoRuta FROM COMPOPED WHERE NumeroRegistro = ? AND LineaRegistro = ? "
                                   "ORDER BY Linea LIMIT 1"),
                    {fNumeroRegistro, fLineaRegistro}, 1, [&](const QVariant* v) {
                        guardadas = true;
                        rutaGuardada = v[0].toString().trimmed();
                    });
    if (guardadas) {
        const int i = EditCodigoRuta->findText(rutaGuardada);
        // If the stored route is not among the article's routes, the choice made above stands.
        if (i >= 0)
            EditCodigoRuta->setCurrentIndex(i);
    }
    fCargando = false;
    // Called directly because the combo's change signal is not connected yet.
    MostrarRuta();
    SinComponentesPedido = !guardadas;
    pbEliminar->setEnabled(guardadas);
    // Stored rows take precedence over the bill of materials. The route's structure is only the
    // starting point for a line that has none saved, and in that case there is nothing to delete
    // either, so pbEliminar stays disabled.
    if (guardadas)
        CargarDesdeComponentesPedido();
    else
        CargarDesdeEstructura();

    // Connected after the first load. Earlier, selecting the stored route would have run
    // EditCodigoRutaChange, which fills the table from the bill of materials.
    connect(EditCodigoRuta, &QComboBox::currentIndexChanged, this, [this] { EditCodigoRutaChange(EditCodigoRuta); });
    connect(VerComponentesVariables, &QCheckBox::toggled, this, [this] { VerComponentesClick(); });
    connect(VerComponentesFijos, &QCheckBox::toggled, this, [this] { VerComponentesClick(); });
    // Each row answers to exactly one of the two boxes, so with both unchecked the grid is empty.
    // The filter affects what is shown, not what pbGrabarClick stores.
    Temporal->OnFilterRecord = [this](fw::dataset::TDataSet& D, bool& Aceptar) {
        const bool variable = D.FieldByName(QStringLiteral("ComponenteVariable"))->AsString() == kSiEstructura;
        Aceptar = variable ? VerComponentesVariables->isChecked() : VerComponentesFijos->isChecked();
    };
    Temporal->SetFiltered(true);
}

TfPEDICOMP::~TfPEDICOMP() = default;

// Describes the working table as text built from the same field list that creates it, one entry
// per field in the form name/type/size, such as Linea/ftSmallint/0 or CodigoArticulo/ftString/30.
// Kinds other than SmallInt and Float come out as ftString, so a new kind in the list needs its
// own branch here.
QString TfPEDICOMP::DefinicionTablaTemporal()
{
    QStringList campos;
    for (const TCampoTemporal& c : kCamposTemporal) {
        const char* tipo = c.Tipo == TColumnKind::SmallInt ? "ftSmallint"
                           : c.Tipo == TColumnKind::Float  ? "ftFloat"
                                                           : "ftString";
        campos << QLatin1String(c.Nombre) + u'/' + QLatin1String(tipo) + u'/' + QString::number(c.Tamano);
    }
    return TfListadoImpreso::Definicion(QStringLiteral("Tabla Temporal"), campos, QStringLiteral("Linea"));
}

void TfPEDICOMP::CreacionTablaTemporal()
{
    // The form is the parent and owns the table, so it is not deleted by hand.
    Temporal = new fw::dataset::TMemDataSet(this);
    Temporal->setObjectName(QStringLiteral("Temporal"));
    for (const TCampoTemporal& c : kCamposTemporal)
        Temporal->AddFieldDef(QLatin1String(c.Nombre), c.Tipo, c.Tamano);
    Temporal->AddIndex(QStringLiteral("Primary"), QStringLiteral("Linea"));
    Temporal->Open();
    Temporal->SetIndexName(QStringLiteral("Primary"));
    CrearCamposExistencias();
    // A new row: the next line, the line's article, variable, no manual
    // discount, a part.
    Temporal->OnNewRecord = [this](fw::dataset::TDataSet& D) {
        // Takes the highest Linea plus one: rows 1, 2 and 5 give 6, and an empty table gives 1, so
        // gaps are not reused. Both loads rely on this, as they empty the table and never set
        // Linea themselves; their rows are numbered 1, 2, 3 in the order they are appended.
        int siguiente = 1;
        for (const fw::dataset::TFila& f : Temporal->Filas())
            siguiente = qMax(siguiente, f.value(0).toInt() + 1);
        D.FieldByName(QStringLiteral("Linea"))->SetAsInteger(siguiente);
        D.FieldByName(QStringLiteral("CodigoArticulo"))->SetAsString(fCodigoArticulo);
        D.FieldByName(QStringLiteral("ComponenteVariable"))->SetAsString(kSiEstructura);
        D.FieldByName(QStringLiteral("DescuentoManual"))->SetAsString(kNoEstructura);
        D.FieldByName(QStringLiteral("NuevoTipo"))->SetAsString(QStringLiteral("Pieza"));
    };
    // Rows cannot be removed by the user. Abort raises EAbort after the message, which stops the
    // deletion; a component is dropped by leaving its row with quantity zero, and that row is
    // still saved.
    Temporal->BeforeDelete = [](fw::dataset::TDataSet&) {
        MensajeInformacion(QStringLiteral("Para eliminar un componente, asigne cero a la cantidad."));
        fw::dataset::Abort();
    };
    // The checks of the columns, before the row is kept.
    Temporal->BeforePost = [this](fw::dataset::TDataSet& D) {
        // Rows coming from a load are posted without these checks, which are meant for what the
        // user types.
        if (fCargando)
            return;
        // The first column that fails aborts the post, so the later ones are not checked. The post
        // made by pbGrabarClick passes through here too, and a refused row therefore stops the
        // save before its transaction begins.
        for (const char* campo : {"CodigoArticulo", "CodigoComponente", "NuevoComponente", "NuevoTipo"})
            if (!ValidarColumna(D.FieldByName(QLatin1String(campo))))
                fw::dataset::Abort();
    };
    // This handler writes to the description boxes, which the constructor creates after the table,
    // so no row may be added or moved to before they exist.
    Temporal->AfterScroll = [this](fw::dataset::TDataSet&) { MostrarDescripciones(); };
}

QString TfPEDICOMP::RutaElegida() const
{
    // With nothing selected the result is empty but not null, so it can be bound in a statement
    // and compared like any other route.
    return CodigoNoNulo(EditCodigoRuta->currentIndex() >= 0 ? EditCodigoRuta->currentText() : QString());
}

void TfPEDICOMP::MostrarRuta()
{
    // With no route selected the list is empty and value() returns empty text, which clears both
    // boxes.
    const QStringList datos = EditCodigoRuta->currentData().toStringList();
    EditVersion->setText(datos.value(0));
    EditDescripcionRuta->setText(datos.value(1));
}

void TfPEDICOMP::MostrarDescripciones()
{
    fw::db::TDbConnection* c = TMDPedidos::Conexion();
    // Checked once for the three boxes. The lambda dereferences the connection and reads the
    // fields only when this holds; otherwise the boxes are cleared.
    const bool fila = c && Temporal->Active() && !Temporal->IsEmpty();
    const auto texto = [&](const char* Campo) {
        return fila ? DescripcionCodigoEstructura(*c, Temporal->FieldByName(QLatin1String(Campo))->AsString()) : QString();
    };
    EditDescripcionArticulo->setText(texto("CodigoArticulo"));
    EditDescripcionComponente->setText(texto("CodigoComponente"));
    EditDescripcionNuevoComponente->setText(texto("NuevoComponente"));
}

// The bill of materials of the route chosen into the working table (the
// stored rows stay until "&Grabar").
void TfPEDICOMP::CargarDesdeEstructura()
{
    fw::db::TDbConnection* c = TMDPedidos::Conexion();
    // Turns off the BeforePost checks while the rows are posted.
    fCargando = true;
    Temporal->EmptyDataSet();
    TOutline arbol;
    // Without the warehouse module or a connection the outline stays empty. The loops below then
    // do nothing, which is why the connection can be used there with no further test.
    if (MDAlmacen && c)
        MDAlmacen->CreaOutlineArticulo(fCodigoArticulo, RutaElegida(), QStringLiteral("Normal"), arbol);
    // Parent article, parent route, component, component route: once each,
    // in code order whatever the case.
    using TClave = std::tuple<QString, QString, QString, QString>;
    // The key is the lower-case form, which gives the order and removes repeats; the value keeps
    // the spelling first met, which goes to the query. If AB1 and ab1 appear under the same parent
    // with the same routes, only the first one is kept.
    std::map<TClave, TClave> cuadruplas;
    for (int i = 1; i <= arbol.ItemsCount(); ++i) {
        // Items are numbered from 1 and a parent of 0 marks a top item. It has no article above
        // it, so it forms no parent and component pair.
        const int padre = arbol.Parent(i);
        if (padre == 0)
            continue;
        // An item's text starts with code and route separated by a semicolon: P1;R2 is article P1
        // with route R2. A missing route gives a null string, which CodigoNoNulo turns into the
        // empty text that the query can match.
        const QStringList p = arbol.Text(padre).split(u';');
        const QStringList h = arbol.Text(i).split(u';');
        const TClave clave{CodigoNoNulo(p.value(0).trimmed()), CodigoNoNulo(p.value(1).trimmed()),
                           CodigoNoNulo(h.value(0).trimmed()), CodigoNoNulo(h.value(1).trimmed())};
        cuadruplas.emplace(TClave{std::get<0>(clave).toLower(), std::get<1>(clave).toLower(),
                                  std::get<2>(clave).toLower(), std::get<3>(clave).toLower()},
                           clave);
    }
    for (const auto& [orden, q] : cuadruplas) {
        Q_UNUSED(orden);
        bool hallada = false;
        QVariantList v;
        // The parameters go component first and parent second, the reverse of the tuple, hence the
        // positions 2, 3, 0, 1. The order of the selected columns is the one used below as v[0] to
        // v[7].
        c->ReadRows(QStringLiteral("SELECT CodigoArticulo, CodigoComponente, CodigoRutaComponente, Cantidad, Tipo, "
                                   "NumeroOperacion, ComponenteVariable, DescuentoManual FROM COMPONEN WHERE "
                                   "CodigoComponente = ? AND CodigoRutaComponente = ? AND CodigoArticulo = ? AND "
                                   "CodigoRuta = ?"),
                    {std::get<2>(q), std::get<3>(q), std::get<0>(q), std::get<1>(q)}, 8, [&](const QVariant* f) {
                        // Only the first row found counts, so each pair adds at most one working
                        // row.
                        if (hallada)
                            return;
                        hallada = true;
                        for (int k = 0; k < 8; ++k)
                            v << f[k];
                    });
        // A pair that has no row in COMPONEN is skipped.
        if (!hallada)
            continue;
        try {
            Temporal->Append();
            const auto poner = [this](const char* Campo, const QVariant& Valor) {
                Temporal->FieldByName(QLatin1String(Campo))->SetValue(Valor);
            };
            poner("CodigoArticulo", v[0].toString().trimmed());
            poner("CodigoComponente", v[1].toString().trimmed());
            // The replacement starts out equal to the original component and route, so a row the
            // user does not touch keeps the standard structure.
            poner("NuevoComponente", v[1].toString().trimmed());
            poner("CodigoRutaComponente", v[2].toString().trimmed());
            poner("CodigoRutaNuevoComponente", v[2].toString().trimmed());
            poner("NuevaCantidad", v[3].toDouble());
            poner("NuevoTipo", v[4].toString().trimmed());
            poner("NuevaOperacion", v[5].toInt());
            // Anything other than SI, null included, becomes NO, so the rows loaded here hold one
            // of the two values the filter and the grid's list work with.
            poner("ComponenteVariable", v[6].toString().trimmed() == kSiEstructura ? kSiEstructura : kNoEstructura);
            poner("DescuentoManual", v[7].toString().trimmed() == kSiEstructura ? kSiEstructura : kNoEstructura);
            Temporal->Post();
        } catch (const fw::dataset::EAbort&) {
            Temporal->Cancel(); // a row the table refuses is left out
        }
    }
    fCargando = false;
    LeerExistenciasTabla();
    Temporal->First();
    // Called explicitly so that a load that yields no rows also clears the description boxes.
    MostrarDescripciones();
}

void TfPEDICOMP::CargarDesdeComponentesPedido()
{
    fw::db::TDbConnection* c = TMDPedidos::Conexion();
    fCargando = true;
    Temporal->EmptyDataSet();
    if (c) {
        // The rows are collected first and posted after the query has ended, because the table's
        // handlers may run queries of their own on the same connection.
        QList<QVariantList> filas;
        // The stored Linea sets the order but is not read. Rows stored as 2, 5 and 9 become 1, 2
        // and 3 in the working table, and are saved with those numbers.
        c->ReadRows(QStringLiteral("SELECT ") + kCamposFilaEstructura.join(QStringLiteral(", "))
                        + QStringLiteral(" FROM COMPOPED WHERE NumeroRegistro = ? AND LineaRegistro = ? ORDER BY Linea"),
                    {fNumeroRegistro, fLineaRegistro}, kCamposFilaEstructura.size(), [&](const QVariant* v) {
                        QVariantList f;
                        for (int k = 0; k < kCamposFilaEstructura.size(); ++k)
                            f << v[k];
                        filas << f;
                    });
        for (const QVariantList& f : filas) {
            Temporal->Append();
            // The same list builds the SELECT and names the fields, so position k means the same
            // column on both sides.
            for (int k = 0; k < kCamposFilaEstructura.size(); ++k)
                Temporal->FieldByName(kCamposFilaEstructura.at(k))->SetValue(f.at(k));
            Temporal->Post();
        }
    }
    fCargando = false;
    LeerExistenciasTabla();
    Temporal->First();
    MostrarDescripciones();
}

// Choosing another route discards the working rows, edits included, and loads that route's bill of
// materials, even when the line has stored rows.
void TfPEDICOMP::EditCodigoRutaChange(QObject*)
{
    if (fCargando)
        return;
    ProtegerEstructura(this, [this] {
        MostrarRuta();
        CargarDesdeEstructura();
    });
}

void TfPEDICOMP::VerComponentesClick(QObject*)
{
    ProtegerEstructura(this, [this] {
        // The table does not know that the boxes changed; switching the filter off and on makes it
        // evaluate the rows again.
        Temporal->SetFiltered(false);
        Temporal->SetFiltered(true);
    });
}

// Goes back to the bill of materials of the selected route, not to the rows stored for the line.
// COMPOPED is untouched until the user saves.
void TfPEDICOMP::pbRestablecerClick(QObject*)
{
    ProtegerEstructura(this, [this] { CargarDesdeEstructura(); });
}

void TfPEDICOMP::pbCancelarClick(QObject*)
{
    // A row still being edited is dropped first, so the form does not close with an edit open.
    if (Temporal->State() != fw::dataset::TDataSetState::dsBrowse)
        Temporal->Cancel();
    SetModalResult(mrCancel);
}

// Every working row, those the view boxes hide too, replaces the stored
// rows of the line in one transaction; nothing changes when any fails.
void TfPEDICOMP::pbGrabarClick(QObject*)
{
    ProtegerEstructura(this, [this] {
        fw::db::TDbConnection* c = TMDPedidos::Conexion();
        if (!c)
            return;
        // Brings the row being edited into the table, or it would be missing from the save. It
        // happens before the transaction, so a row refused by the checks leaves none open.
        if (Temporal->State() != fw::dataset::TDataSetState::dsBrowse)
            Temporal->Post();
        // Read once, so all the rows carry the same route, as the constructor expects when it
        // reopens the line.
        const QString ruta = RutaElegida();
        // From here each step runs only if the previous ones succeeded, and a single test at the
        // end decides between closing and undoing.
        bool correcto = c->BeginTransaction();
        correcto = correcto
                   && c->Exec(QStringLiteral("DELETE FROM COMPOPED WHERE NumeroRegistro = ? AND LineaRegistro = ?"),
                              {fNumeroRegistro, fLineaRegistro})
                          .Ok();
        // Four fixed columns plus the ten of the list make fourteen, with as many placeholders.
        // Adding a field to the list extends both the columns and the marks.
        const QString insercion = QStringLiteral("INSERT INTO COMPOPED (NumeroRegistro, LineaRegistro, Linea, CodigoRuta, ")
                                  + kCamposFilaEstructura.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (?, ?, ?, ?")
                                  + QString(QStringLiteral(", ?")).repeated(kCamposFilaEstructura.size()) + u')';
        // The sort works on a local list, so the table and the grid keep their position. With no
        // rows, only the DELETE takes effect and the next opening starts from the bill of
        // materials.
        QList<fw::dataset::TFila> filas = Temporal->Filas();
        std::sort(filas.begin(), filas.end(),
                  [](const fw::dataset::TFila& A, const fw::dataset::TFila& B) { return A.at(0).toInt() < B.at(0).toInt(); });
        for (const fw::dataset::TFila& f : filas) {
            if (!correcto)
                break;
            QVariantList valores{fNumeroRegistro, fLineaRegistro, f.at(0).toInt(), ruta};
            // Position 0 is Linea, already added above, so entry k of the list is field k + 1. The
            // descriptions come after these ten and are not stored.
            for (int k = 0; k < kCamposFilaEstructura.size(); ++k)
                valores << f.at(k + 1);
            correcto = c->Exec(insercion, valores).Ok();
        }
        // A commit that fails is treated like a failed insert. The form then stays open with its
        // working rows, so the user can try again.
        correcto = correcto && c->Commit();
        if (!correcto) {
            c->Rollback();
            MensajeAviso(QStringLiteral("¡Error grabando los componentes del pedido!"));
            return;
        }
        SetModalResult(mrOk);
    });
}

// Deletes the stored rows of the line and closes, so the next opening proposes the bill of
// materials again. It is a single statement and needs no explicit transaction.
void TfPEDICOMP::pbEliminarClick(QObject*)
{
    ProtegerEstructura(this, [this] {
        fw::db::TDbConnection* c = TMDPedidos::Conexion();
        if (!c)
            return;
        // Unlike the save, a pending edit is not posted here; the user has to cancel it first.
        if (Temporal->State() != fw::dataset::TDataSetState::dsBrowse) {
            MensajeAviso(QStringLiteral("¡Debe cancelar la edición previamente!"));
            return;
        }
        if (!c->Exec(QStringLiteral("DELETE FROM COMPOPED WHERE NumeroRegistro = ? AND LineaRegistro = ?"),
                     {fNumeroRegistro, fLineaRegistro})
                 .Ok()) {
            // Shows the database's own error text and leaves the form open.
            MensajeAviso(c->LastError().Text);
            return;
        }
        SetModalResult(mrOk);
    });
}
