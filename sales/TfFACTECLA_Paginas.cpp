// The customer-article agreements master's screen beyond the two-key
// pattern: the "General" and "Empaque" pages, the names shown beside the
// key boxes, and what a double click (or the lookup key) on a box does.
#include "sales/TfFACTECLA.h"

#include "data/ContextoDatos.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDataSource.h"
#include "data/TZRBTable.h"
#include "platform/dataset/Abort.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbConnection.h"
#include "platform/widgets/FiltroEventos.h"
#include "platform/widgets/TDBCheckBox.h"
#include "platform/widgets/TDBEdit.h"
#include "platform/widgets/TDBLookupComboBox.h"
#include "platform/widgets/TDBMemo.h"

#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QTabWidget>

using fw::dataset::TDataSetState;

namespace tfFactEclaPaginas {

// The article's EDI settings start from this line.
const QString kLineaEDIPorDefecto = QStringLiteral("NumeroLote=Sin Simbolo");

// Appends a row below what the grid holds at the moment of the call, so the order of calls is the
// order on the page. With an empty label column 0 stays blank, as the check boxes need, since they
// carry their own text.
void FilaPagina(QGridLayout* Rejilla, const QString& Etiqueta, QWidget* Control)
{
    const int fila = Rejilla->rowCount();
    if (!Etiqueta.isEmpty())
        Rejilla->addWidget(new QLabel(Etiqueta, Control->parentWidget()), fila, 0);
    Rejilla->addWidget(Control, fila, 1);
}

// The first column of a statement's first row, or an empty text.
QString PrimerValor(const QString& Sql, const QVariantList& Valores)
{
    // Stays empty when there is no connection or no row, and callers show that as a blank label,
    // not as an error.
    QString valor;
    if (fw::db::TDbConnection* c = ConexionEmpresaActiva())
        c->ReadRows(Sql, Valores, 1, [&](const QVariant* v) { valor = v[0].toString(); });
    return valor;
}

} // namespace tfFactEclaPaginas

using namespace tfFactEclaPaginas;

// Makes the two labels empty; MostrarNombresClave puts the texts in. It also ties the double click
// of both key boxes to their lookup.
void TfFACTECLA::CrearNombresClave()
{
    // Beside the key boxes, on their panel.
    QLayout* panel = EditCodigoArticulo->parentWidget()->layout();
    LabelNombreCliente = new QLabel(EditCodigoArticulo->parentWidget());
    LabelNombreCliente->setObjectName(QStringLiteral("LabelNombreCliente"));
    LabelDescripcionArticulo = new QLabel(EditCodigoArticulo->parentWidget());
    LabelDescripcionArticulo->setObjectName(QStringLiteral("LabelDescripcionArticulo"));
    panel->addWidget(LabelNombreCliente);
    panel->addWidget(LabelDescripcionArticulo);
    // e is captured by value, so each box passes itself as Sender, which is how BuscarDatosDBEdit
    // knows which table to search.
    for (fw::ui::TDBEdit* e : {EditCodigoCliente, EditCodigoArticulo})
        fw::ui::AlEvento(e, QEvent::MouseButtonDblClick, [this, e] { BuscarDatosDBEdit(e); });
}

// Puts the agreement's own data on the base's page. FilaPagina and AgregarCampo are used in turn
// on the same page, so moving a call moves its row.
void TfFACTECLA::CrearPaginaGeneral()
{
    AgregarCampo("EditCodigoAlternativo", "CodigoAlternativo", QStringLiteral("Código Alternativo"), 200);
    AgregarCampo("EditDescripcion", "Descripcion", QStringLiteral("Descripción"));
    // The cast is unchecked: it relies on the base giving this page a QGridLayout.
    auto* rejilla = static_cast<QGridLayout*>(PaginaGeneral()->layout());
    EditDescripcionAmpliada =
        EnlazarControlFicha(new fw::ui::TDBMemo(PaginaGeneral()), "EditDescripcionAmpliada", "DescripcionAmpliada");
    EditDescripcionAmpliada->setMaximumHeight(60);
    FilaPagina(rejilla, QStringLiteral("Descripción Ampliada"), EditDescripcionAmpliada);
    AgregarCampo("EditPrecioVenta", "PrecioVenta", QStringLiteral("Precio Venta"), 110);
    AgregarCampo("EditDtoLinea1", "DtoLinea1", QStringLiteral("%-Dto 1"), 70);
    AgregarCampo("EditDtoLinea2", "DtoLinea2", QStringLiteral("%-Dto 2"), 70);
    AgregarCampo("EditDtoLinea3", "DtoLinea3", QStringLiteral("%-Dto 3"), 70);
    AgregarCampo("EditComision", "Comision", QStringLiteral("Comisión"), 70);
    EditCuentaVentas = AgregarCampo("EditCuentaVentas", "CuentaVentas", QStringLiteral("Cuenta Ventas"), 110);
    AgregarCampo("EditNumeroPlano", "NumeroPlano", QStringLiteral("Nº Plano"), 200);
    AgregarCampo("EditVersion", "Version", QStringLiteral("Versión Actual"), 110);
    AgregarCampo("EditVersionAlternativa", "VersionAlternativa", QStringLiteral("Versión Alternativa"), 110);
    // One row per check box: control name, field and caption. A further box of the same kind needs
    // just another row here.
    const struct {
        const char* Nombre;
        const char* Campo;
        const char* Texto;
    } casillas[] = {{"CheckEmitirCertificadoCalidad", "EmitirCertificadoCalidad", "Emitir Certificado de Calidad"},
                    {"CheckRangosPorLoteOptimo", "RangosPorLoteOptimo", "Rangos por lote óptimo"},
                    {"CheckEsPrecioNeto", "EsPrecioNeto", "Es Precio Neto"}};
    for (const auto& c : casillas) {
        auto* casilla = EnlazarControlFicha(new fw::ui::TDBCheckBox(PaginaGeneral()), c.Nombre, c.Campo);
        // The captions are narrow literals with accented letters, as in "óptimo", so they are read
        // as UTF-8; QLatin1String would garble them.
        casilla->setText(QString::fromUtf8(c.Texto));
        // These fields hold the texts "SI" and "NO", not a boolean, so the box must be told which
        // text stands for each state.
        casilla->ValueChecked = QStringLiteral("SI");
        casilla->ValueUnchecked = QStringLiteral("NO");
        FilaPagina(rejilla, QString(), casilla);
    }
    for (fw::ui::TDBEdit* e : {EditCuentaVentas})
        fw::ui::AlEvento(e, QEvent::FocusOut, [this] {
            // An account with the wrong number of digits brings the focus back to its box after
            // the warning. ValidarCampo passes when the focus has gone to pbCancelar, so the user
            // can still cancel with a wrong account typed.
            if (EditandoEspecificacion() && !ValidarCampo(QStringLiteral("CuentaVentas")))
                DevolverFoco(EditCuentaVentas);
        });
}

// Builds the packing page. The package table is only prepared here; TrasCrear opens it.
void TfFACTECLA::CrearPaginaEmpaque()
{
    TabSheetEmpaque = new QWidget(PageControl1);
    TabSheetEmpaque->setObjectName(QStringLiteral("TabSheetEmpaque"));
    auto* rejilla = new QGridLayout(TabSheetEmpaque);
    PageControl1->addTab(TabSheetEmpaque, QStringLiteral("Empaque"));

    TablaEnvase = new TZRBTable(this);
    TablaEnvase->setObjectName(QStringLiteral("TablaEnvase"));
    TablaEnvase->SetDatabaseName(QStringLiteral("ZRBPDX"));
    TablaEnvase->SetTableName(QStringLiteral("ENVASE"));
    // One data source feeds both package lists, so the table is opened once for the two.
    auto* fuenteEnvase = new TZRBDataSource(this);
    fuenteEnvase->setObjectName(QStringLiteral("DataSourceEnvase"));
    fuenteEnvase->SetDataSet(TablaEnvase);
    // The list shows the package's Descripcion, while the agreement's field named in Campo takes
    // its Codigo.
    const auto lista = [&](const char* Nombre, const char* Campo) {
        auto* combo = EnlazarControlFicha(new fw::ui::TDBLookupComboBox(TabSheetEmpaque), Nombre, Campo);
        combo->SetListSource(fuenteEnvase);
        combo->SetKeyField(QStringLiteral("Codigo"));
        combo->SetListField(QStringLiteral("Descripcion"));
        return combo;
    };
    const auto numero = [&](const char* Nombre, const char* Campo) {
        auto* e = EnlazarControlFicha(new fw::ui::TDBEdit(TabSheetEmpaque), Nombre, Campo);
        e->setMaximumWidth(110);
        return e;
    };
    ComboCodigoEnvase = lista("ComboCodigoEnvase", "CodigoEnvase");
    FilaPagina(rejilla, QStringLiteral("Envase"), ComboCodigoEnvase);
    FilaPagina(rejilla, QStringLiteral("Cantidad por Envase"), numero("EditCantidadPorEnvase", "CantidadPorEnvase"));
    ComboCodigoEnvaseContenedor = lista("ComboCodigoEnvaseContenedor", "CodigoEnvaseContenedor");
    FilaPagina(rejilla, QStringLiteral("Envase Contenedor"), ComboCodigoEnvaseContenedor);
    FilaPagina(rejilla, QStringLiteral("Envases por Contenedor"),
               numero("EditCantidadEnvasesContenedor", "CantidadEnvasesContenedor"));
    EditInstruccionesEmbalaje =
        EnlazarControlFicha(new fw::ui::TDBMemo(TabSheetEmpaque), "EditInstruccionesEmbalaje", "InstruccionesEmbalaje");
    FilaPagina(rejilla, QStringLiteral("Instrucciones de Embalaje"), EditInstruccionesEmbalaje);
    // The EDI settings are Name=Value lines: they are written through
    // their editor only.
    EditConfiguracionEDI =
        EnlazarControlFicha(new fw::ui::TDBMemo(TabSheetEmpaque), "EditConfiguracionEDI", "ConfiguracionEDI");
    // Blocks typing in the box; EditarConfiguracionEDI writes the field itself, and the box shows
    // the result.
    EditConfiguracionEDI->setReadOnly(true);
    FilaPagina(rejilla, QStringLiteral("Configuración EDI"), EditConfiguracionEDI);
    // In a Qt scroll area mouse events arrive at the viewport, so a filter on the memo itself
    // would miss the double click. The memo is still what is passed on, because BuscarDatosDBEdit
    // compares Sender with the box.
    fw::ui::AlEvento(EditConfiguracionEDI->viewport(), QEvent::MouseButtonDblClick,
                     [this] { BuscarDatosDBEdit(EditConfiguracionEDI); });
}

// Runs the base's step first, then opens the package table and starts keeping the names up to
// date. It needs the pages and the labels already built.
void TfFACTECLA::TrasCrear()
{
    TfEspecificacionProveedor::TrasCrear();
    Proteger([this] {
        if (!TablaEnvase->Active())
            TablaEnvase->Open();
    });
    // The names are read again at each change the data source reports. The direct call that
    // follows covers the record already on screen, for which no change may come.
    connect(DataSource1, &fw::dataset::TDataSource::DataChange, this, [this] { MostrarNombresClave(); });
    MostrarNombresClave();
}

void TfFACTECLA::MostrarNombresClave()
{
    if (!Table1->Active())
        return;
    // A customer code of 0 means none has been entered: the label is blanked without a query, as
    // it is for an article code that is empty once trimmed.
    const int cliente = Table1->FieldByName(QStringLiteral("CodigoCliente"))->AsInteger();
    const QString articulo = Table1->FieldByName(QStringLiteral("CodigoArticulo"))->AsString().trimmed();
    // A code with no matching record also gives a blank label, because PrimerValor returns an
    // empty text. The label is thus a hint, and ComprobarCampo is what refuses an unknown code.
    LabelNombreCliente->setText(
        cliente != 0 ? PrimerValor(QStringLiteral("SELECT Nombre FROM CLIENTE WHERE Codigo = ?"), {cliente})
                     : QString());
    LabelDescripcionArticulo->setText(
        !articulo.isEmpty()
            ? PrimerValor(QStringLiteral("SELECT Descripcion FROM ARTICULO WHERE Codigo = ?"), {articulo})
            : QString());
}

void TfFACTECLA::BuscarDatosDBEdit(QObject* Sender)
{
    // Any other sender, the default null included, is ignored before the agreement is touched, so
    // it is not put into edit for nothing.
    if (Sender != EditCodigoCliente && Sender != EditCodigoArticulo && Sender != EditConfiguracionEDI)
        return;
    Proteger([this, Sender] {
        // Just a browsed agreement needs Edit; one being added or already in edit keeps its state
        // and the values typed so far.
        if (Table1->State() == TDataSetState::dsBrowse) {
            try {
                Table1->Edit();
            } catch (const fw::dataset::EAbort&) {
                return; // refused, and the user told why
            }
        }
        // Edit may return without the form being in its editing state, and writing a field would
        // then be wrong, so the lookup stops here.
        if (!EditandoEspecificacion())
            return;
        if (Sender == EditConfiguracionEDI) {
            EditarConfiguracionEDI();
            return;
        }
        const bool cliente = Sender == EditCodigoCliente;
        // The first value of the chosen row is taken as the key. No choice, or an empty row,
        // leaves the key as it was, although the agreement stays in edit.
        const std::optional<QStringList> r = ServiciosBusqueda().BuscarEnTabla(
            cliente ? QStringLiteral("CLIENTE") : QStringLiteral("ARTICULO"), 0, QString(), QString());
        if (!r || r->isEmpty())
            return;
        // The box's own lookup is the one road by which a stored
        // agreement's key changes: its guard is lifted for it.
        fw::dataset::TField* campo =
            Table1->FieldByName(cliente ? QStringLiteral("CodigoCliente") : QStringLiteral("CodigoArticulo"));
        // The earlier state is kept and put back, not simply set to true, because the field may
        // not have been read-only to begin with.
        const bool soloLectura = campo->ReadOnly;
        campo->ReadOnly = false;
        try {
            campo->SetAsString(r->first());
        } catch (...) {
            // The guard must come back even when the value is refused; otherwise the key would
            // stay open to typing. The exception then goes on to Proteger.
            campo->ReadOnly = soloLectura;
            throw;
        }
        campo->ReadOnly = soloLectura;
        // A key changed by its lookup is a key changed by the user.
        if (Table1->State() == TDataSetState::dsEdit)
            ClaveModificada = true;
    });
}

// Expects the agreement to be in edit already, which BuscarDatosDBEdit sees to before calling it.
void TfFACTECLA::EditarConfiguracionEDI()
{
    fw::dataset::TField* campo = Table1->FieldByName(QStringLiteral("ConfiguracionEDI"));
    const QString editadas = TModuloDatos::EditarRegistroINI(
        kLineaEDIPorDefecto, campo->AsString(), QStringLiteral("Instrucciones"), QStringLiteral("Campo;Valor"),
        kLineaEDIPorDefecto, QStringLiteral("Accion=CancelacionEfectiva"));
    // A cancelled editor leaves the settings as they were.
    if (editadas.isEmpty() || editadas.startsWith(QLatin1String("Cancelada")))
        return;
    // Changes just the field: nothing is posted here, so the settings are saved or cancelled
    // together with the rest of the agreement.
    campo->SetAsString(editadas);
}
