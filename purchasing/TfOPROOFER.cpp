// The supplier-offer window: components, creation, the header's life (new
// offer and its number, checks, supplier defaults, post with its lines
// rewritten, deletion) and the header's commands.
#include "purchasing/TfOPROOFER.h"

#include "common/services/TfGENEINIC.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBDataSource.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "helpers/Numeros.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/db/DbConnection.h"
#include "platform/widgets/FiltroEventos.h"
#include "platform/widgets/TDBComboBox.h"
#include "platform/widgets/TDBEdit.h"
#include "platform/widgets/TDBLookupComboBox.h"
#include "platform/widgets/TDBMemo.h"
#include "purchasing/CabeceraDocumentoCompra.h"
#include "purchasing/Compras_Interno.h"
#include "purchasing/EdicionDocumentoCompra.h"
#include "purchasing/RegistroCompras.h"
#include "purchasing/TMDCompras.h"
#include "purchasing/TMDOfProveedor.h"
#include "warehouse/TMDAlmacen.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <tuple>

using fw::dataset::TDataSet;
using fw::dataset::TDataSetState;
using fw::dataset::TField;

namespace tfOproOfer {

// Runs the entry window of supplier offers, with the header in Table1 (OFERTAP) and its lines in
// Table2 (LOFERTAP). A new header gets its number, or a series code that ValidarDatos() turns into
// one, then the supplier's defaults, and is stored by GrabarDatos() and GrabarTabla1().
// Table1BeforePost() checks it and asks before a change that affects the lines; Table1AfterPost()
// then stores the lines again and copies the supplier and reference to them. DatosAnteriores holds
// the header as it was before editing, and ForzadoRecalculoLineas carries the user's consent from
// one event to the other. Deleting undoes the link to the requests, the lines and the header as
// one transaction.
const QString kNumeroOferta = QStringLiteral("Nº Oferta");
// Besides being a caption this is a state: while LabelNumeroOferta shows it, ValidarDatos() reads
// the number field as a series code.
const QString kSerie = QStringLiteral("Serie");
const QString kPreguntaEliminarOferta =
    QStringLiteral("¿Está seguro de querer eliminar el registro y todas sus líneas?");
const QString kErrorEliminandoOferta = QStringLiteral("¡ Se ha producido un error eliminando el registro !");
const QString kNoFiltrado = QStringLiteral("¡No ha sido posible filtrar registros!");

// A null table counts as not being edited.
bool EditandoTablaOferta(const TDataSet* Tabla)
{
    return Tabla && (Tabla->State() == TDataSetState::dsEdit || Tabla->State() == TDataSetState::dsInsert);
}

fw::db::TDbConnection* ConexionOfertas()
{
    return TMDOfProveedor::Conexion();
}

// Without a connection the result is an invalid QVariant, the value callers test with isValid() or
// turn into an empty text.
QVariant ValorOfertas(const QString& Sql, const QVariantList& Valores)
{
    fw::db::TDbConnection* c = ConexionOfertas();
    return c ? compras::Primero(*c, Sql, Valores) : QVariant();
}

// The lists whose codes the header stores: its field, the list's table and
// the key column, and what a code it lacks is told with.
struct TListaCodigos {
    const char* Campo;
    const char* Tabla;
    // A reference, not a copy: the text must live as long as the list, so a temporary cannot be
    // given here.
    const QString& Aviso;
};

// AvisarCodigosDesconocidos() puts the table's name into its SELECT as it stands and looks for a
// column Codigo, so a list added here needs that column.
const TListaCodigos kListasCodigos[] = {
    {"CodigoFPago", "FPAGO", textosOfertaProveedor::kNoExisteFormaPago},
    {"CodigoMoneda", "MONEDA", textosOfertaProveedor::kNoExisteMoneda},
    {"CodigoTransporte", "TRANSPRT", textosOfertaProveedor::kNoExisteTransportista},
    {"CodigoDireccionRecepcion", "DIRRECEP", textosOfertaProveedor::kNoExisteDireccionRecepcion}};

// The delivery address's fields shown under its code.
const char* const kCamposDireccionRecepcion[] = {"Nombre",   "RazonSocial",     "Direccion", "CodigoPostal",
                                                 "Poblacion", "Provincia",      "Pais",      "PersonaContacto",
                                                 "Telefono", "Fax"};

} // namespace tfOproOfer

using namespace tfOproOfer;

void RegistrarOfertasProveedor()
{
    // The window is made by its class name; each call of the factory gives a new one without a
    // parent.
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfOPROOFER"), [] { return new TfOPROOFER(); });
}

// ------------------------------------------------------------ components

TfOPROOFER::TfOPROOFER(QWidget* Parent)
    : TfEntradaDocumento(QStringLiteral("fOPROOFER"), Titulo(), QStringLiteral("OFERTAP"), Parent)
{
    RepintarAlActivar = true;
    GuardarRejillaAlCerrar = true;
    // Table1CalcFields() writes these fields by name, so both lists must stay the same. They are
    // created before the controls that show them.
    CrearImportesCabecera({"ImporteDtoComercial", "ImporteDtoEspecial", "ImporteDtoPPago", "ImporteRgoFinanciacion",
                           "Subtotal", "BaseImponible", "Impuestos", "TotalRegistro"},
                          QStringLiteral("#,###.##"));
    // The width of 40 is the one Table1CalcFields() cuts the description to.
    Table1->CreateField(QStringLiteral("DescripcionReferencia"), fw::dataset::TFieldKind::Calculated,
                        fw::db::TColumnKind::Text, 40);
    // The parts go into the same vertical layout in this order, which is their order on screen.
    // The key field and the events come afterwards because they need controls that already exist.
    CrearBarra();
    CrearCabecera();
    CrearLineas();
    CrearPie();
    SetCampoClave(EditNumeroOferta);
    EnlazarEventosOferta();
    resize(1100, 700);
    FormCreate();
}

TfOPROOFER::~TfOPROOFER() = default;

void TfOPROOFER::CrearBarra()
{
    auto* barra = new QHBoxLayout();
    barra->setSpacing(2);
    // The handlers are given by name as text, which the compiler does not check: renaming a Click
    // method means changing its text here as well.
    pbDocumentacionElectronica =
        AgregarBotonBarra(barra, "pbDocumentacionElectronica", QStringLiteral("Acceso a la Documentación Electrónica"),
                          QStyle::SP_FileDialogDetailedView, "pbDocumentacionElectronicaClick");
    pbImportar_Solicitud =
        AgregarBotonBarra(barra, "pbImportar_Solicitud", QStringLiteral("Importar Solicitud de Oferta"),
                          QStyle::SP_ArrowDown, "pbImportar_SolicitudClick");
    pbImportar2_Produccion =
        AgregarBotonBarra(barra, "pbImportar2_Produccion", QStringLiteral("Importar datos desde producción"),
                          QStyle::SP_ComputerIcon, "pbImportar2_ProduccionClick");
    pbZoom = AgregarBotonBarra(barra, "pbZoom", QStringLiteral("Activar/Desactivar el zoom de rejilla"),
                               QStyle::SP_TitleBarMaxButton, "pbZoomClick");
    // The button itself keeps the zoom state; pbZoomClick() and Table1CalcFields() read it from
    // isChecked().
    pbZoom->setCheckable(true);
    pbFiltrar_NuestraReferencia =
        AgregarBotonBarra(barra, "pbFiltrar_NuestraReferencia", QStringLiteral("Filtrar Ofertas de una Referencia"),
                          QStyle::SP_FileDialogContentsView, "pbFiltrar_NuestraReferenciaClick");
    pbGenerar_Especificacion =
        AgregarBotonBarra(barra, "pbGenerar_Especificacion", QStringLiteral("Generar Especificaciones"),
                          QStyle::SP_FileDialogNewFolder, "pbGenerar_EspecificacionClick");
    // The stretch pushes the mail and print buttons to the right end of the bar.
    barra->addStretch(1);
    pbMailing_EnviarEMail = AgregarBotonBarra(barra, "pbMailing_EnviarEMail",
                                              QStringLiteral("Enviar el documento en formato PDF por Correo Electrónico"),
                                              QStyle::SP_DialogYesButton, "pbMailing_EnviarEMailClick");
    pbImprimir2 = AgregarBotonBarra(barra, "pbImprimir2", QStringLiteral("Imprimir el registro actual directamente"),
                                    QStyle::SP_DialogApplyButton, "pbImprimir2Click");
    pbImprimir_ConDialogo =
        AgregarBotonBarra(barra, "pbImprimir_ConDialogo", QStringLiteral("Imprimir el registro actual"),
                          QStyle::SP_DriveFDIcon, "pbImprimir_ConDialogoClick");
    DisposicionCliente()->addLayout(barra);
}

void TfOPROOFER::CrearCabecera()
{
    auto* rejilla = new QGridLayout();
    rejilla->setHorizontalSpacing(6);
    rejilla->setVerticalSpacing(4);
    DisposicionCliente()->addLayout(rejilla);
    const auto edit = [this](const char* Nombre, const char* Campo, int Ancho, bool SoloLectura = false) {
        return EditCabecera(Nombre, Campo, Ancho, SoloLectura);
    };
    // Puts a caption in row 0 and its control under it in row 1. The label is returned for the one
    // caption that changes later.
    auto etiqueta = [&](const QString& Texto, QWidget* Control, int Columna) {
        auto* l = new QLabel(Texto, AreaCliente());
        l->setBuddy(Control);
        rejilla->addWidget(l, 0, Columna);
        rejilla->addWidget(Control, 1, Columna);
        return l;
    };
    EditNumeroOferta = edit("EditNumeroOferta", "NumeroOferta", 110);
    EditCodigoProveedor = edit("EditCodigoProveedor", "CodigoProveedor", 80);
    EditFecha = edit("EditFecha", "Fecha", 100);
    EditNuestraReferencia = edit("EditNuestraReferencia", "NuestraReferencia", 220);
    EditEstadoGlobal = edit("EditEstadoGlobal", "EstadoGlobal", 90, true);
    EditDescripcionReferencia = edit("EditDescripcionReferencia", "DescripcionReferencia", 260, true);
    EditFechaValidez = edit("EditFechaValidez", "FechaValidez", 100);
    EditSuOferta = edit("EditSuOferta", "SuOferta", 120);
    EditRevision = edit("EditRevision", "Revision", 60);
    // Kept in a member because its text switches between the offer number and the series while a
    // new offer is entered.
    LabelNumeroOferta = etiqueta(kNumeroOferta, EditNumeroOferta, 0);
    LabelNumeroOferta->setObjectName(QStringLiteral("LabelNumeroOferta"));
    etiqueta(QStringLiteral("Proveedor"), EditCodigoProveedor, 1);
    etiqueta(QStringLiteral("Fecha"), EditFecha, 2);
    etiqueta(QStringLiteral("Nuestra Referencia"), EditNuestraReferencia, 3);
    etiqueta(QStringLiteral("Estado Global"), EditEstadoGlobal, 4);
    // The description of the reference has no caption of its own, and its column takes the width
    // left over.
    rejilla->addWidget(EditDescripcionReferencia, 1, 5);
    etiqueta(QStringLiteral("F.Validez"), EditFechaValidez, 6);
    etiqueta(QStringLiteral("Su Oferta"), EditSuOferta, 7);
    etiqueta(QStringLiteral("Revisión"), EditRevision, 8);
    rejilla->setColumnStretch(5, 1);
    // The list of addresses is created before the pages, which receive its data source.
    DirRecepcion = compras::TablaListaCodigos(this, "DirRecepcion", "DIRRECEP", "DSDirrecep", DSDirrecep);
    QStringList campos;
    for (const char* campo : kCamposDireccionRecepcion)
        campos << QLatin1String(campo);
    Direcciones = compras::CrearPaginasDirecciones(AreaCliente(), rejilla, 2, 9, FuenteFicha(), DSDirrecep, "Codigo",
                                                   QStringLiteral("Código"), campos);
    // Leaving the field checks the supplier and loads its defaults; a double click opens the
    // search instead.
    fw::ui::AlEvento(EditCodigoProveedor, QEvent::FocusOut, [this] { EditCodigoProveedorExit(EditCodigoProveedor); });
    fw::ui::AlEvento(EditCodigoProveedor, QEvent::MouseButtonDblClick,
                     [this] { BuscarDatosDBEdit(EditCodigoProveedor); });
}

void TfOPROOFER::MostrarDireccionRecepcion()
{
    // With the table closed an empty code is passed, so no field is read from it.
    Direcciones.MostrarDireccionRecepcion(
        ConexionOfertas(),
        Table1->Active() ? Table1->FieldByName(QStringLiteral("CodigoDireccionRecepcion"))->AsString() : QString());
}

void TfOPROOFER::AvisarCodigosDesconocidos()
{
    fw::db::TDbConnection* c = ConexionOfertas();
    if (!c || !Table1->Active())
        return;
    // This only warns: the post goes on whatever is found. In a new offer each code is looked up,
    // in an existing one only those changed since Table1BeforeEdit() took its copy.
    for (const TListaCodigos& lista : kListasCodigos) {
        const TField* campo = Table1->FieldByName(QLatin1String(lista.Campo));
        const QString codigo = campo->AsString().trimmed();
        // Empty and 0 both mean that no code was given, which is allowed.
        if (codigo.isEmpty() || codigo == QLatin1String("0"))
            continue;
        // A code the user has not changed has been told already.
        if (Table1->State() == TDataSetState::dsEdit && ModuloDatos
            && !ModuloDatos->HaCambiadoValorCampo(Table1, QLatin1String(lista.Campo), DatosAnteriores))
            continue;
        // No row found leaves the result invalid. The field's own value is passed rather than its
        // text, so the comparison is made with the column's type.
        if (!compras::Primero(*c,
                              QStringLiteral("SELECT Codigo FROM ") + QLatin1String(lista.Tabla)
                                  + QStringLiteral(" WHERE Codigo = ?"),
                              {campo->Value()})
                 .isValid())
            MensajeAviso(lista.Aviso);
    }
}

void TfOPROOFER::CrearPie()
{
    // The whole foot hangs from one panel so that pbZoomClick() can hide it in a single step.
    PanelPie = new QWidget(AreaCliente());
    PanelPie->setObjectName(QStringLiteral("PanelPie"));
    auto* fila = new QHBoxLayout(PanelPie);
    fila->setContentsMargins(0, 0, 0, 0);
    PageControl1 = new QTabWidget(PanelPie);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    fila->addWidget(PageControl1, 1);
    // Adds a named page to the tabs and returns it with its grid, for the helpers below to fill.
    auto pagina = [&](const char* Nombre, const QString& Titulo) {
        auto* p = new QWidget(PageControl1);
        p->setObjectName(QLatin1String(Nombre));
        PageControl1->addTab(p, Titulo);
        auto* g = new QGridLayout(p);
        g->setContentsMargins(4, 4, 4, 4);
        return std::pair{p, g};
    };
    // Edit is a reference to the member pointer, so the call both creates the control and stores
    // it in the class. The control starts as a child of PanelPie, and adding it to the page's grid
    // makes Qt move it to that page.
    auto campo = [&](QGridLayout* G, int Columna, const QString& Titulo, fw::ui::TDBEdit*& Edit, const char* Nombre,
                     const char* Campo) {
        Edit = EnlazarControlFicha(new fw::ui::TDBEdit(PanelPie), Nombre, Campo);
        Edit->setMaximumWidth(110);
        G->addWidget(new QLabel(Titulo, PanelPie), 0, Columna);
        G->addWidget(Edit, 1, Columna);
    };
    // The field's name gives the control its name too: ImporteDtoPPago becomes
    // EditImporteDtoPPago. These amounts are read only, and ClickFocus leaves them out of the Tab
    // order while their text can still be selected.
    auto calculado = [&](QGridLayout* G, int Fila, int Columna, const char* Campo) {
        auto* e = EnlazarControlFicha(new fw::ui::TDBEdit(PanelPie), Campo, Campo);
        e->setObjectName(QStringLiteral("Edit") + QLatin1String(Campo));
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::ClickFocus);
        e->setMaximumWidth(110);
        G->addWidget(e, Fila, Columna);
    };
    auto [descuentos, g] = pagina("TabSheetDescuentos", QStringLiteral("Descuentos"));
    TabSheetDescuentos = descuentos;
    // Each discount stands over its amount: the value typed in row 1 and the calculated one in row
    // 2 of the same column.
    campo(g, 0, QStringLiteral("Dto.Comercial"), EditDtoComercial, "EditDtoComercial", "DtoComercial");
    calculado(g, 2, 0, "ImporteDtoComercial");
    campo(g, 1, QStringLiteral("Dto.Especial"), EditDtoEspecial, "EditDtoEspecial", "DtoEspecial");
    calculado(g, 2, 1, "ImporteDtoEspecial");
    campo(g, 2, QStringLiteral("Dto.Pr.Pago"), EditDtoPPago, "EditDtoPPago", "DtoPPago");
    calculado(g, 2, 2, "ImporteDtoPPago");
    campo(g, 3, QStringLiteral("Rgo.Financiación"), EditRgoFinanciacion, "EditRgoFinanciacion", "RgoFinanciacion");
    calculado(g, 2, 3, "ImporteRgoFinanciacion");
    // The lists show the description (the carrier's name) and store the code.
    auto lista = [&](QGridLayout* G, int Columna, const QString& Titulo, fw::ui::TDBLookupComboBox*& Combo,
                     const char* Nombre, const char* Campo, TZRBDataSource* Fuente, const char* Texto) {
        Combo = EnlazarControlFicha(new fw::ui::TDBLookupComboBox(PanelPie), Nombre, Campo);
        compras::ListarCodigos(Combo, Fuente, Texto);
        Combo->setMinimumWidth(180);
        G->addWidget(new QLabel(Titulo, PanelPie), 0, Columna);
        G->addWidget(Combo, 1, Columna);
    };
    // The sources DSFPago, DSMoneda and DSTransporte are filled in by these calls, so they must
    // come before the combos that list from them.
    FPago = compras::TablaListaCodigos(this, "FPago", "FPAGO", "DSFPago", DSFPago);
    Moneda = compras::TablaListaCodigos(this, "Moneda", "MONEDA", "DSMoneda", DSMoneda);
    Transporte = compras::TablaListaCodigos(this, "Transporte", "TRANSPRT", "DSTransporte", DSTransporte);
    auto fp = pagina("TabSheetFormaPago", QStringLiteral("Forma Pago"));
    lista(fp.second, 0, QStringLiteral("Forma Pago"), EditCodigoFPago, "EditCodigoFPago", "CodigoFPago", DSFPago,
          "Descripcion");
    auto mon = pagina("TabSheetMoneda", QStringLiteral("Moneda"));
    lista(mon.second, 0, QStringLiteral("Moneda"), EditCodigoMoneda, "EditCodigoMoneda", "CodigoMoneda", DSMoneda,
          "Descripcion");
    campo(mon.second, 1, QStringLiteral("Cambio"), EditCambio, "EditCambio", "Cambio");
    auto tr = pagina("TabSheetTransporte", QStringLiteral("Transporte"));
    EditTipoPortes = EnlazarControlFicha(new fw::ui::TDBComboBox(PanelPie), "EditTipoPortes", "TipoPortes");
    EditTipoPortes->SetItems({QStringLiteral("Debidos"), QStringLiteral("Pagados"), QStringLiteral("En Factura")});
    tr.second->addWidget(new QLabel(QStringLiteral("Tipo Portes"), PanelPie), 0, 0);
    tr.second->addWidget(EditTipoPortes, 1, 0);
    lista(tr.second, 1, QStringLiteral("Transportista"), EditCodigoTransporte, "EditCodigoTransporte",
          "CodigoTransporte", DSTransporte, "Nombre");
    auto obs = pagina("TabSheetObservaciones", QStringLiteral("Observaciones"));
    MemoObservaciones = EnlazarControlFicha(new fw::ui::TDBMemo(PanelPie), "MemoObservaciones", "Observaciones");
    obs.second->addWidget(MemoObservaciones, 0, 0);

    auto* totales = new QGridLayout();
    int fila2 = 0;
    // Each pair is the calculated field and its caption, one total to a row.
    for (const auto& [campoTotal, titulo] :
         {std::pair{"Subtotal", "Subtotal"}, std::pair{"BaseImponible", "B.Imponible "},
          std::pair{"Impuestos", "Impuestos"}, std::pair{"TotalRegistro", "Total Registro"}}) {
        totales->addWidget(new QLabel(QString::fromUtf8(titulo), PanelPie), fila2, 0);
        calculado(totales, fila2, 1, campoTotal);
        ++fila2;
    }
    fila->addLayout(totales);
    for (fw::ui::TDBEdit* e : {EditDtoComercial, EditDtoEspecial, EditDtoPPago, EditRgoFinanciacion})
        fw::ui::AlEvento(e, QEvent::FocusOut, [this, e] { EditDescuentosExit(e); });
    // Qt emits activated only when the user picks an entry, so moving to another offer does not
    // replace its stored rate with the currency's present one.
    connect(EditCodigoMoneda, &QComboBox::activated, this, [this] { EditCodigoMonedaClick(EditCodigoMoneda); });
    DisposicionCliente()->addWidget(PanelPie);
    PageControl1->setCurrentWidget(TabSheetDescuentos);
}

// ------------------------------------------------------------ creation

void TfOPROOFER::EnlazarEventosOferta()
{
    // The events common to all documents are connected first; what follows is added for the
    // offer's header.
    EnlazarEventosDocumento();
    // A null field means that the record as a whole may have changed, so both views are refreshed.
    // Otherwise only a change of the currency or of the delivery address matters.
    connect(DataSource1, &fw::dataset::TDataSource::DataChange, this, [this](TField* Campo) {
        if (!Campo || Campo->FieldName().compare(QLatin1String("CodigoMoneda"), Qt::CaseInsensitive) == 0)
            Proteger([this] { DSMonedaDataChange(DataSource1); });
        if (!Campo || Campo->FieldName().compare(QLatin1String("CodigoDireccionRecepcion"), Qt::CaseInsensitive) == 0)
            Proteger([this] { MostrarDireccionRecepcion(); });
    });
}

void TfOPROOFER::TrasCrear()
{
    // The parameters are read again before AplicarParametros() uses them. Each data module may be
    // missing, so each is tested.
    Proteger([this] {
        if (MDAlmacen)
            MDAlmacen->Parametros->Refresh();
        if (MDCompras)
            MDCompras->RefrescarParametros();
        if (MDOfProveedor)
            MDOfProveedor->RefrescarParametros();
        // The lines shown are those of the offer on screen.
        Table2->SetMasterSource(DataSource1);
    });
    SeguirSalidaColumna();
    // The columns are first shown or hidden by the company's parameters; the grid configuration
    // stored for this window is applied on top of that.
    AplicarParametros();
    if (ModuloDatos)
        ModuloDatos->AplicarConfiguracionGrid(objectName(), Rejilla);
    // The window opens on the last offer.
    Proteger([this] { Table1->Last(); });
    // Starts with no copy of an earlier header and no pending recalculation, whatever the opening
    // steps left there.
    DatosAnteriores.clear();
    ClaveAnterior2.clear();
    ForzadoRecalculoLineas = false;
}

void TfOPROOFER::AplicarParametros()
{
    // Reads one column of PARAGENE as trimmed text. A missing value gives an empty text, which
    // below means 0 discounts and no alternative quantity.
    const auto general = [](const char* Campo) {
        return ValorOfertas(QStringLiteral("SELECT ") + QLatin1String(Campo) + QStringLiteral(" FROM PARAGENE"), {})
            .toString()
            .trimmed();
    };
    // The number of discounts decides how many columns are seen: with 2, Dto1 and Dto2 are shown
    // and Dto3 is hidden; with 0, none of the three.
    const int dtos = general("NumeroDtosLineaCompra").toInt();
    const bool alternativa = general("CantidadUdAltCompra") == QLatin1String("SI");
    const bool versiones = MDAlmacen && MDAlmacen->ControlVersion();
    // The changes are made on a local list and take effect only when SetColumns() hands it back to
    // the grid.
    QList<fw::ui::TColumn> columnas = Rejilla->Columns();
    for (fw::ui::TColumn& c : columnas) {
        const QString& f = c.FieldName;
        if (f == QLatin1String("Version"))
            c.Visible = versiones;
        else if (f == QLatin1String("Dto3"))
            c.Visible = dtos >= 3;
        else if (f == QLatin1String("Dto2"))
            c.Visible = dtos >= 2;
        else if (f == QLatin1String("Dto1"))
            c.Visible = dtos >= 1;
        else if (f == QLatin1String("Cantidad2"))
            c.Visible = alternativa;
    }
    Rejilla->SetColumns(columnas);
}

// ------------------------------------------------------------ state

int TfOPROOFER::NumeroOfertaActual() const
{
    // 0 stands for no offer, which Table1CalcFields() relies on to skip its queries.
    return Table1->Active() ? Table1->FieldByName(QStringLiteral("NumeroOferta"))->AsInteger() : 0;
}

int TfOPROOFER::ProveedorCabecera() const
{
    // Unlike NumeroOfertaActual() this does not ask whether the table is open, so callers must
    // have it active.
    return Table1->FieldByName(QStringLiteral("CodigoProveedor"))->AsInteger();
}

double TfOPROOFER::CambioCabecera() const
{
    // A rate of 0, as in an offer with none entered, counts as 1 and leaves amounts unchanged.
    const double cambio = Table1->FieldByName(QStringLiteral("Cambio"))->AsFloat();
    return cambio == 0 ? 1.0 : cambio;
}

// ------------------------------------------------------------ a new offer

void TfOPROOFER::RellenarCamposFijos()
{
    // A new offer starts dated today and in the state Ofertada.
    Table1->FieldByName(QStringLiteral("Fecha"))->SetAsDateTime(TModuloDatosModulo::Hoy());
    Table1->FieldByName(QStringLiteral("EstadoGlobal"))->SetAsString(QStringLiteral("Ofertada"));
}

void TfOPROOFER::CompletarNuevoRegistro()
{
    // Forgets the series of the previous new offer. With fHastaSerie at 0, GrabarTabla1() numbers
    // without a range unless ValidarDatos() sets one again.
    fDesdeSerie = 0;
    fHastaSerie = 0;
    FormaPagoSerie = 0;
    ModalidadIVASerie.clear();
    if (MDOfProveedor && MDOfProveedor->ParametroSI(QStringLiteral("Series"))) {
        // The user types the series code in the number field.
        LabelNumeroOferta->setText(kSerie);
        Table1->FieldByName(QStringLiteral("NumeroOferta"))->Clear();
        return;
    }
    LabelNumeroOferta->setText(kNumeroOferta);
    // Without series a number is proposed at once. It is not final until the post, where
    // GrabarTabla1() can still move it on.
    if (ModuloDatos)
        Table1->FieldByName(QStringLiteral("NumeroOferta"))
            ->SetAsInteger(ModuloDatos->ContadorLinea(QStringLiteral("OFERTAP"), 1));
}

// Leaving the number field: a series code typed becomes the series' next
// number (the standard master asks this once the key is in range).
bool TfOPROOFER::ValidarDatos(int)
{
    // Nothing is checked when the header is not being edited or the focus went to Cancel;
    // otherwise a wrong value would keep the user from cancelling.
    if (!EditandoCabecera() || ActiveControl() == pbCancelar)
        return true;
    // Applies only to a new offer still waiting for its series; a number in an existing offer is
    // never read as a series code.
    if (LabelNumeroOferta->text() == kSerie && Table1->State() == TDataSetState::dsInsert && MDOfProveedor) {
        const int serie = Table1->FieldByName(QStringLiteral("NumeroOferta"))->AsInteger();
        QVariantList fila;
        // Only the first row is kept. With no connection, or no such series, the list stays empty.
        if (fw::db::TDbConnection* c = ConexionOfertas())
            c->ReadRows(
                QStringLiteral("SELECT Codigo, FormaPago, ModalidadIVA, NumeroDigitos FROM SERIE WHERE Codigo = ?"),
                {serie}, 4, [&](const QVariant* v) {
                    if (fila.isEmpty())
                        fila = {v[0], v[1], v[2], v[3]};
                });
        // -1 covers both an unknown series and a failed numbering. Past the check below the list
        // therefore holds its four values, and at(1) to at(3) can be read.
        const int numero = fila.isEmpty() ? -1 : MDOfProveedor->NuevoNumeroOferta(serie);
        if (numero == -1) {
            MensajeAviso(textosOfertaProveedor::kNoExisteSerie);
            DevolverFoco(EditNumeroOferta);
            return false;
        }
        bool ok = false;
        // A payment that is not a number becomes 0. FormaPagoSerie is later passed to
        // DatosProveedorOferta() when the supplier's data are loaded.
        const int forma = fila.at(1).toString().trimmed().toInt(&ok);
        FormaPagoSerie = ok ? forma : 0;
        ModalidadIVASerie = fila.at(2).toString().trimmed();
        // The range is kept for the post, so that a number moved on because it was taken stays
        // within the series.
        TMDCompras::RangoSerie(serie, fila.at(3).toInt(), fDesdeSerie, fHastaSerie);
        // Switching the caption back ends the series step: the next time the field is left, its
        // content is taken as the offer number and not as another series.
        LabelNumeroOferta->setText(kNumeroOferta);
        Table1->FieldByName(QStringLiteral("NumeroOferta"))->SetAsInteger(numero);
    }
    return ValidarCabecera(EditNumeroOferta);
}

bool TfOPROOFER::ValidarCabecera(QObject* Objeto)
{
    // Called with a control, this checks nothing more and accepts; called with null, as before a
    // post, it demands a supplier in a new offer and a valid currency.
    if (!EditandoCabecera() || ActiveControl() == pbCancelar)
        return true;
    if (!Objeto && Table1->State() == TDataSetState::dsInsert && ProveedorCabecera() == 0) {
        MensajeAviso(textosOfertaProveedor::kAsignarProveedor);
        DevolverFoco(EditCodigoProveedor);
        return false;
    }
    // The currency is checked only in the full check, as a non-null control ends the expression
    // before the call.
    return Objeto || ComprobarMonedaOferta(false);
}

bool TfOPROOFER::ComprobarMonedaOferta(bool EnLinea)
{
    const int moneda = Table1->FieldByName(QStringLiteral("CodigoMoneda"))->AsInteger();
    if (TMDAlmacen::ComprobarMonedaImporteLinea(moneda, textosOfertaProveedor::kALaOferta, EnLinea))
        return true;
    // For a check made from a line the focus stays where it is; from the header it goes back to
    // the currency.
    if (!EnLinea && EditCodigoMoneda)
        DevolverFoco(EditCodigoMoneda);
    return false;
}

// ------------------------------------------------------------ supplier, currency, discounts

void TfOPROOFER::EditCodigoProveedorExit(QObject*)
{
    if (!EditandoCabecera() || ActiveControl() == pbCancelar)
        return;
    Proteger([this] {
        // The typed text must reach the field first, because ProveedorCabecera() reads the field
        // and not the control.
        EditCodigoProveedor->UpdateRecord();
        if (ValorOfertas(QStringLiteral("SELECT Codigo FROM PROVEEDR WHERE Codigo = ?"), {ProveedorCabecera()})
                .isValid()) {
            CargarDatosProveedor();
            return;
        }
        MensajeAviso(textosOfertaProveedor::kNoExisteProveedor);
        DevolverFoco(EditCodigoProveedor);
    });
}

void TfOPROOFER::CargarDatosProveedor()
{
    // The payment of the series, or 0, goes along with the supplier so that both can be weighed.
    // Without data for the supplier the header is left as it was.
    QVariantMap datos;
    if (!TMDOfProveedor::DatosProveedorOferta(ProveedorCabecera(), FormaPagoSerie, datos))
        return;
    // Each value alone: one the offer cannot take leaves the others. The
    // rate goes after the currency it belongs to.
    const auto asignar = [this](const QString& Campo, const QVariant& Dato) {
        try {
            // FindField() returns null for a name the offer lacks, so such a value is skipped
            // without raising an error.
            if (TField* f = Table1->FindField(Campo))
                f->SetValue(Dato);
        } catch (const std::exception&) {
            fw::dataset::FalloTolerado("a supplier value the offer cannot take is left out");
        }
    };
    // The map runs in key order, where Cambio comes before CodigoMoneda; that is why the rate is
    // held back and assigned after the loop.
    for (auto it = datos.cbegin(); it != datos.cend(); ++it)
        if (it.key() != QLatin1String("Cambio"))
            asignar(it.key(), it.value());
    asignar(QStringLiteral("Cambio"), datos.value(QStringLiteral("Cambio")));
}

void TfOPROOFER::EditCodigoMonedaClick(QObject*)
{
    if (!EditandoCabecera() || ActiveControl() == pbCancelar)
        return;
    Proteger([this] {
        const QVariant cambio = ValorOfertas(QStringLiteral("SELECT Cambio FROM MONEDA WHERE Codigo = ?"),
                                             {Table1->FieldByName(QStringLiteral("CodigoMoneda"))->AsInteger()});
        // When the currency is not found the rate stays as it was.
        if (cambio.isValid())
            Table1->FieldByName(QStringLiteral("Cambio"))->SetAsFloat(compras::Numero(cambio));
        // An offer already stored is saved at once, and the changed rate makes Table1BeforePost()
        // ask about storing the lines again. A new one waits until it is complete.
        if (Table1->State() == TDataSetState::dsEdit)
            GrabarDatos(Table1);
    });
}

// In a new offer nothing is stored here; its discounts go in with the first post.
void TfOPROOFER::EditDescuentosExit(QObject*)
{
    // A header being edited is stored at once, so the totals follow.
    if (Table1->State() != TDataSetState::dsEdit || ActiveControl() == pbCancelar)
        return;
    Proteger([this] { GrabarDatos(Table1); });
}

void TfOPROOFER::BuscarDatosDBEdit(QObject* Sender)
{
    if (Sender != EditCodigoProveedor)
        return;
    Proteger([this] {
        // The field can be written only while the record is being edited, so editing starts before
        // the search opens.
        if (!EditandoCabecera())
            Table1->Edit();
        const std::optional<QStringList> clave =
            ServiciosBusqueda().BuscarEnTabla(QStringLiteral("PROVEEDR"), 0, QString(), QString());
        // A cancelled search gives no key and changes nothing. The defaults of the supplier chosen
        // are loaded by EditCodigoProveedorExit() when the field loses the focus.
        if (clave && !clave->isEmpty())
            Table1->FieldByName(QStringLiteral("CodigoProveedor"))->SetAsString(clave->first());
    });
}

void TfOPROOFER::DSMonedaDataChange(QObject*)
{
    const int moneda = Table1->Active() ? Table1->FieldByName(QStringLiteral("CodigoMoneda"))->AsInteger() : 0;
    fw::db::TDbConnection* c = TMDOfProveedor::Conexion();
    // Without a connection or a currency the base currency's decimals are used.
    DecimalesImportesRejilla(c && moneda ? compras::DecimalesMoneda(*c, moneda, TModuloDatos::DecimalesMonedaBase)
                                         : TModuloDatos::DecimalesMonedaBase);
    const QString abreviatura =
        ValorOfertas(QStringLiteral("SELECT Abreviatura FROM MONEDA WHERE Codigo = ?"),
                     {Table1->Active() ? Table1->FieldByName(QStringLiteral("CodigoMoneda"))->AsInteger() : 0})
            .toString()
            .trimmed();
    // With the abbreviation USD the headings become "Precio (USD)" and "Importe (USD)"; without
    // one they are the plain field names.
    const QString sufijo = abreviatura.isEmpty() ? QString() : QStringLiteral(" (") + abreviatura + u')';
    QList<fw::ui::TColumn> columnas = Rejilla->Columns();
    bool cambiada = false;
    for (fw::ui::TColumn& c : columnas)
        if (c.FieldName == QLatin1String("Precio") || c.FieldName == QLatin1String("Importe")) {
            // The heading is built from the field's name and not from the present title, so
            // suffixes do not pile up as offers go by.
            const QString titulo = c.FieldName + sufijo;
            cambiada = cambiada || c.Title != titulo;
            c.Title = titulo;
        }
    // This runs at each change of record, so the grid's columns are set again only when a heading
    // differs.
    if (cambiada)
        Rejilla->SetColumns(columnas);
}

// ------------------------------------------------------------ saving

bool TfOPROOFER::GrabarDatos(TZRBTable* Tabla)
{
    // A table with nothing pending counts as stored, so callers can go on without checking first.
    if (!EditandoTablaOferta(Tabla))
        return true;
    // Noted before the post, since a successful one leaves the insert state that is asked about
    // below.
    const bool insertando = Tabla->State() == TDataSetState::dsInsert;
    try {
        if (Tabla == Table1)
            GrabarTabla1();
        else
            Tabla->Post();
    } catch (const fw::dataset::EAbort&) {
        return false; // the check that refused it has told the user
    } catch (const std::exception&) {
        // The engine refused the row itself: it stays as typed, to be put
        // right or cancelled.
        if (Tabla == Table1 && insertando)
            throw;
        // Edits and lines end here with a message and false. A refused new header was thrown on
        // above, to be dealt with by the caller.
        compras::AvisarRechazoGrabacion(std::current_exception());
        return false;
    }
    if (EditandoTablaOferta(Tabla))
        return false; // the safe numbering left it unposted
    // A line entered at the end of the offer opens the next one. Under EsInsercionLinea this is
    // skipped, and so it is for the header.
    if (insertando && Tabla == Table2 && !EsInsercionLinea) {
        // Entry goes on with the next line.
        Proteger([this] { Table2->Append(); });
        SetActiveControl(Rejilla);
    }
    return true;
}

void TfOPROOFER::GrabarTabla1()
{
    // An existing offer keeps its number and is posted directly; Table1BeforePost() still checks
    // it.
    if (!ModuloDatos || Table1->State() != TDataSetState::dsInsert) {
        Table1->Post();
        return;
    }
    // The header is checked before a number is sought for it. Abort() raises EAbort, which
    // GrabarDatos() turns into false without a second message.
    if (!ValidarCabecera(nullptr))
        fw::dataset::Abort();
    // A number another user took meanwhile moves on to the next free one,
    // within the series' range when the offer was numbered by series.
    TField* numero = Table1->FieldByName(QStringLiteral("NumeroOferta"));
    // fHastaSerie is above 0 only after ValidarDatos() has resolved a series for this offer.
    if (fHastaSerie > 0)
        ModuloDatos->GrabarRegistroSeguro(Table1, numero, fDesdeSerie, fHastaSerie);
    else
        ModuloDatos->GrabarRegistroSeguro(Table1, numero);
}

void TfOPROOFER::pbConformeClick(QObject*)
{
    Proteger([this] {
        // Brings the text of the control still being typed in into the record before its state is
        // looked at.
        Table1->UpdateRecord();
        // The header goes first because the lines hang from its number; if it is refused, the
        // lines are not touched.
        if (EditandoCabecera() && !GrabarDatos(Table1))
            return;
        // The cell open in the grid has to be accepted before the line is posted, or its text
        // would not be part of it.
        ConfirmarEdicionRejilla(Rejilla);
        GrabarDatos(Table2);
    });
}

void TfOPROOFER::pbCancelarClick(QObject*)
{
    Proteger([this] {
        // The line is dropped before the header it belongs to.
        Table2->Cancel();
        Table1->Cancel();
        // Puts the caption back if the new offer was cancelled while still waiting for its series.
        LabelNumeroOferta->setText(kNumeroOferta);
    });
}

// ------------------------------------------------------------ header events

void TfOPROOFER::Table1BeforeEdit(QObject*)
{
    // Copies the stored values before the first change; AvisarCodigosDesconocidos() and
    // Table1BeforePost() compare with them to learn what the user altered.
    if (ModuloDatos)
        DatosAnteriores = ModuloDatos->GuardaValoresAnterioresRegistro(Table1);
}

void TfOPROOFER::Table1BeforePost(QObject*)
{
    // Kept because after the post the table no longer tells whether it was inserting or editing.
    EstadoAnterior = Table1->State();
    // Cleared at the start so that consent given for an earlier post that failed is not carried
    // into this one.
    ForzadoRecalculoLineas = false;
    if (!ValidarCabecera(nullptr))
        fw::dataset::Abort();
    AvisarCodigosDesconocidos();
    // Only the date, the supplier and the rate affect what the lines hold. Changing just
    // NuestraReferencia, for example, is stored without a question, and Table1AfterPost() passes
    // it to the lines.
    if (Table1->State() != TDataSetState::dsEdit || !ModuloDatos
        || !ModuloDatos->HaCambiadoValorCampo(Table1, QStringLiteral("Fecha;CodigoProveedor;Cambio"), DatosAnteriores))
        return;
    QString respuesta;
    MensajeConfirmacion(textosOfertaProveedor::kRegrabaraLineas, QStringLiteral("NO"), respuesta);
    // Any answer but SI stops the post and leaves the header open with what was typed.
    if (respuesta != QLatin1String("SI"))
        fw::dataset::Abort();
    ForzadoRecalculoLineas = true;
}

void TfOPROOFER::Table1AfterPost(QObject*)
{
    // The flag is still true while the lines are stored again and is lowered only afterwards.
    if (ForzadoRecalculoLineas)
        RegrabarLineas();
    ForzadoRecalculoLineas = false;
    // The lines carry the header's supplier and reference.
    if (fw::db::TDbConnection* c = ConexionOfertas()) {
        // Written straight to the table for all the lines at once, without going through their
        // events. A failure does not undo the header, which is already stored.
        const fw::db::TDbResult r = c->Exec(
            QStringLiteral("UPDATE LOFERTAP SET CodigoProveedor = ?, NuestraReferencia = ? WHERE NumeroOferta = ?"),
            {ProveedorCabecera(), Table1->FieldByName(QStringLiteral("NuestraReferencia"))->AsString(),
             NumeroOfertaActual()});
        if (!r.Ok())
            fw::dataset::FalloTolerado("the lines keep their supplier and reference until the next header post");
    }
    // The update above went past Table2, so it has to be read again to show the new values.
    Table2->Refresh();
    if (TfGENEINIC* s = Servicios())
        s->DataSetAfterPostStandard(*Table1);
    // The copy belongs to the edit just finished; the next one takes its own.
    DatosAnteriores.clear();
    LabelNumeroOferta->setText(kNumeroOferta);
}

void TfOPROOFER::RegrabarLineas()
{
    // The line numbers are gathered first and the lines stored in a second pass, since each
    // FindKey() moves the cursor that a walk through the rows depends on.
    QVariantList lineas;
    Table2->Refresh();
    Table2->RecorrerFilas([&] {
        lineas << Table2->FieldByName(QStringLiteral("Linea"))->Value();
        return true;
    });
    const int oferta = NumeroOfertaActual();
    for (const QVariant& linea : lineas) {
        try {
            // A line that can no longer be found is skipped and the rest go on.
            if (!Table2->FindKey({oferta, linea}))
                continue;
            Table2->Cancel();
            // Nothing is changed between Edit and Post: the line is stored again so that its own
            // post events run with the new header values.
            Table2->Edit();
            Table2->Post();
        } catch (const std::exception&) {
            // The line keeps what it had.
            fw::dataset::FalloTolerado("a line of the offer could not be stored again and keeps its values");
            Table2->Cancel();
        }
    }
}

// The totals come from the data module and the description from the request with the lowest number
// among the lines: if they answer requests 40, 0 and 35, it is that of 35, as 0 means none.
void TfOPROOFER::Table1CalcFields(QObject*)
{
    // These queries would run for each record calculated, so they are skipped during an import and
    // while the zoom hides the totals; pbZoomClick() refreshes the header when it ends.
    if ((pbZoom && pbZoom->isChecked()) || EsImportacionSolicitudes || !MDOfProveedor)
        return;
    const int numero = NumeroOfertaActual();
    TTotalesOferta t;
    // For number 0 nothing is calculated, and the fields get the values a new TTotalesOferta
    // starts with.
    if (numero != 0)
        MDOfProveedor->CalculaTotalesOferta(numero, t);
    const std::pair<const char*, double> valores[] = {{"ImporteDtoComercial", t.ImporteDtoComercial},
                                                      {"ImporteDtoEspecial", t.ImporteDtoEspecial},
                                                      {"ImporteDtoPPago", t.ImporteDtoPPago},
                                                      {"ImporteRgoFinanciacion", t.ImporteRgoFinanciacion},
                                                      {"Subtotal", t.Subtotal},
                                                      {"BaseImponible", t.BaseImponible},
                                                      {"Impuestos", t.Impuestos},
                                                      {"TotalRegistro", t.TotalOferta}};
    for (const auto& [campo, valor] : valores)
        Table1->FieldByName(QLatin1String(campo))->SetAsFloat(valor);
    // The description of the request one of its lines answers.
    Table1->FieldByName(QStringLiteral("DescripcionReferencia"))
        ->SetAsString(
            numero == 0
                ? QString()
                : ValorOfertas(QStringLiteral("SELECT DescripcionReferencia FROM SOLICTD WHERE NumeroSolicitud = "
                                              "(SELECT MIN(NumeroSolicitud) FROM LOFERTAP WHERE NumeroOferta = ? "
                                              "AND NumeroSolicitud <> 0)"),
                               {numero})
                      .toString()
                      .left(40));
}

// ------------------------------------------------------------ deleting

void TfOPROOFER::Eliminar1Click(QObject*)
{
    Proteger([this] {
        // A record half typed has to be stored or cancelled first, and an empty table has nothing
        // to delete.
        if (EditandoCabecera() || EditandoLineas() || TModuloDatos::EsTablaVacia(Table1))
            return;
        QString respuesta;
        MensajeConfirmacion(kPreguntaEliminarOferta, QStringLiteral("NO"), respuesta);
        if (respuesta != QLatin1String("SI"))
            return;
        // The header goes with its lines, or none goes.
        fw::db::TDbConnection* c = ConexionOfertas();
        // Remembers whether a transaction was opened here, because only that one may be committed
        // or rolled back below.
        const bool propia = c && c->BeginTransaction();
        bool eliminada = false;
        try {
            // Delete() runs Table1BeforeDelete() first, which removes the lines. If that aborts,
            // the header stays and eliminada remains false.
            Table1->Delete();
            eliminada = true;
        } catch (const fw::dataset::EAbort&) {
            fw::dataset::FalloTolerado("the offer's deletion was refused and said why");
        } catch (const std::exception&) {
            AvisoConMotivo(kErrorEliminandoOferta);
        }
        // Rolls back in two cases: the deletion failed, so no commit is tried, or it worked and
        // the commit failed. Only the second still needs a message here, the first having been
        // told above.
        if (propia && !(eliminada && c->Commit())) {
            c->Rollback();
            if (eliminada)
                MensajeAviso(textosOfertaProveedor::kTransaccionNoCompletada);
            // The offer is back in the table after the rollback, so the screen has to read it
            // again.
            Table1->Refresh();
        }
        Table2->Refresh();
    });
}

void TfOPROOFER::Table1BeforeDelete(QObject*)
{
    // Aborting here keeps the header from being deleted while its lines remain.
    if (!EliminarLineasOferta(NumeroOfertaActual()))
        fw::dataset::Abort();
    if (TfGENEINIC* s = Servicios())
        s->DataSetBeforeDeleteStandard(*Table1);
}

bool TfOPROOFER::EliminarLineasOferta(int NumeroOferta)
{
    fw::db::TDbConnection* c = ConexionOfertas();
    if (!c || !MDOfProveedor)
        return false;
    // Inside a transaction already open this is a savepoint of it: a
    // failure undoes the offer's part only, never leaving the header alone.
    if (!c->BeginTransaction()) {
        MensajeAviso(textosOfertaProveedor::kTransaccionNoCompletada);
        return false;
    }
    // An empty reason means that all has gone well so far. The first failure fills it, the steps
    // after it are skipped, and the message at the end shows it.
    QString motivo;
    // The requests answered are read before the DELETE, since the link to them is stored in the
    // lines themselves.
    QList<std::pair<int, int>> solicitudes;
    if (!c->ReadRows(QStringLiteral("SELECT NumeroSolicitud, LineaSolicitud FROM LOFERTAP WHERE NumeroOferta = ? AND "
                                    "NumeroSolicitud <> 0 AND LineaSolicitud <> 0"),
                     {NumeroOferta}, 2, [&](const QVariant* v) {
                         solicitudes.append({v[0].toInt(), v[1].toInt()});
                     }))
        motivo = QStringLiteral("LOFERTAP");
    // Each request line this offer answered goes back to pending. With a failed read the loop
    // stops before changing anything.
    for (const auto& [solicitud, linea] : solicitudes) {
        if (!motivo.isEmpty())
            break;
        if (!MDOfProveedor->AsignaEstadoPendienteLSolicitud(solicitud, linea))
            motivo = QStringLiteral("LSOLICTD");
    }
    if (motivo.isEmpty()) {
        const fw::db::TDbResult r =
            c->Exec(QStringLiteral("DELETE FROM LOFERTAP WHERE NumeroOferta = ?"), {NumeroOferta});
        // The engine's own text is preferred as the reason; the table's name stands in when there
        // is none, so the reason is never left empty by a failure.
        if (!r.Ok())
            motivo = r.Error.Text.isEmpty() ? QStringLiteral("LOFERTAP") : r.Error.Text;
    }
    // The requests' states once none of their lines is answered here.
    for (const auto& [solicitud, linea] : solicitudes)
        if (motivo.isEmpty() && !MDOfProveedor->AsignaEstadoSolicitud(solicitud))
            motivo = QStringLiteral("SOLICTD");
    if (motivo.isEmpty() && c->Commit())
        return true;
    // Undoes the request states as well as the lines, so the offer is whole again when false is
    // returned.
    c->Rollback();
    MensajeAviso(QStringLiteral("¡Se ha producido un error eliminando el registro: ") + QString::number(NumeroOferta)
                 + u'!' + QStringLiteral(" Motivo: ") + motivo);
    return false;
}

// ------------------------------------------------------------ other commands

void TfOPROOFER::pbFiltrar_NuestraReferenciaClick(QObject*)
{
    Proteger([this] {
        if (EditandoCabecera() || EditandoLineas())
            return;
        QString referencia;
        MensajePedirDato(textosOfertaProveedor::kPreguntaReferencia, referencia);
        // An empty answer leaves the present filter as it is.
        if (referencia.isEmpty())
            return;
        // The table's filter is a condition without parameters: the value
        // goes in as a literal with its quotes doubled, never as typed.
        QString literal;
        VariantASQL(referencia, QString(), literal);
        try {
            // The filter is switched off while its condition is replaced and on again afterwards,
            // then the first match is shown. A reference A-12 gives (NuestraReferencia = 'A-12').
            Table1->SetFiltered(false);
            Table1->SetFiltroUsuario(QStringLiteral("(NuestraReferencia = ") + literal + u')');
            Table1->SetFiltered(true);
            Table1->First();
        } catch (const std::exception&) {
            MensajeAviso(kNoFiltrado);
        }
    });
}

void TfOPROOFER::pbZoomClick(QObject*)
{
    Proteger([this] {
        const bool zoom = pbZoom->isChecked();
        PanelPie->setVisible(!zoom);
        if (!zoom) {
            // The totals were not calculated while the zoom was on, so the header is refreshed as
            // the foot comes back.
            RefrescarCabecera();
            // A line still being typed is left alone, as a refresh would put it at risk.
            if (!EditandoLineas())
                Table2->Refresh();
        }
    });
}

void TfOPROOFER::pbMailing_EnviarEMailClick(QObject*)
{
    // The current offer, printed to a PDF and mailed to its supplier; the
    // data module tells what went wrong.
    if (!MDOfProveedor || TModuloDatos::EsTablaVacia(Table1))
        return;
    // The number is read before the mailing starts and passed by value, so it does not depend on
    // the record the window shows later.
    const int oferta = Table1->FieldByName(QStringLiteral("NumeroOferta"))->AsInteger();
    Proteger([oferta] { MDOfProveedor->EnviarOfertaPorEMail(oferta); });
}

void TfOPROOFER::pbImprimir2Click(QObject*)
{
    Proteger([this] { ImprimirOferta(true); });
}

void TfOPROOFER::pbImprimir_ConDialogoClick(QObject*)
{
    Proteger([this] { ImprimirOferta(false); });
}

void TfOPROOFER::ImprimirOferta(bool Directa)
{
    // The offer printout on the current offer, under the user's right:
    // printed at once and closed, or waiting for the user.
    if (!ModuloDatos || TModuloDatos::EsTablaVacia(Table1))
        return;
    ImprimirOfertaProveedor(Table1->FieldByName(QStringLiteral("NumeroOferta"))->AsInteger(), Directa);
}

void TfOPROOFER::pbRefrescarClick(QObject*)
{
    Proteger([this] { RefrescarDocumento(); });
}

void TfOPROOFER::CopiarRegistrosaOtrasEmpresas1Click(QObject*)
{
    Proteger([this] { CopiarDocumentoOtrasEmpresas(); });
}

void TfOPROOFER::ListadoProgramable1Click(QObject*)
{
    Proteger([this] { ListadoProgramableDocumento(); });
}

void TfOPROOFER::pbDocumentacionElectronicaClick(QObject* Sender)
{
    // Called without a sender, it passes the menu entry in its place, so the shared handler gets
    // an object to work from.
    DocumentacionElectronica1Click(Sender ? Sender : DocumentacionElectronica1);
}
