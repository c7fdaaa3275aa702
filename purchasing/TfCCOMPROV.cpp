// The supplier master: creation and pages, the defaults of a new supplier,
// saving, deleting with its homologation rows, the notices and the buttons.
#include "purchasing/TfCCOMPROV.h"

#include "common/masters/PaginasFicha.h"
#include "common/services/Aspecto.h"
#include "common/services/TfGENEINIC.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBDataSource.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "platform/dataset/Abort.h"
#include "platform/db/DbError.h"
#include "platform/widgets/FiltroEventos.h"
#include "platform/widgets/TDBCheckBox.h"
#include "platform/widgets/TDBComboBox.h"
#include "platform/widgets/TDBEdit.h"
#include "platform/widgets/TDBLookupComboBox.h"
#include "platform/widgets/TDBMemo.h"
#include "purchasing/TfCCOMLDH.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStyle>
#include <QTabWidget>
#include <QTextCursor>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

using fw::dataset::TDataSet;
using fw::dataset::TDataSetState;
using fw::dataset::TField;

// Ties each form's class name to a factory, so that TModuloDatos can create the form from its name
// alone. Each factory returns a new object on every call. The strings are the lookup keys:
// renaming a class here without changing the places that ask for it by name breaks the link at run
// time, not at compile time.
void RegistrarMaestroProveedores()
{
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfCCOMPROV"), [] { return new TfCCOMPROV(); });
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfCCOMLDH1"), [] { return new TfCCOMLDH1(); });
    TModuloDatos::RegistrarClaseFormulario(QStringLiteral("TfCCOMLDH2"), [] { return new TfCCOMLDH2(); });
}

namespace tfCComProv {

const QString kNoModificado = QStringLiteral("¡El registro no ha sido modificado!");
const QString kYaExiste = QStringLiteral("¡ Este registro ya existe !");
const QString kDireccionNoValida = QStringLiteral("¡La dirección no es válida!");

// A null table counts as not being edited, so callers can pass any table without a check of their
// own. Editing and inserting are treated alike because both hold typed values that are not yet
// stored.
bool Editando(const TDataSet* Tabla)
{
    return Tabla && (Tabla->State() == TDataSetState::dsEdit || Tabla->State() == TDataSetState::dsInsert);
}

// Padre must not be null, as its style supplies the icon. The button comes out unconnected:
// EnlazarEventosProveedor joins it to its handler later, so a new button also needs a row in the
// table there.
QToolButton* BotonProveedor(QWidget* Padre, const char* Nombre, const QString& Pista, QStyle::StandardPixmap Icono)
{
    auto* b = new QToolButton(Padre);
    b->setObjectName(QLatin1String(Nombre));
    b->setToolTip(Pista);
    b->setStatusTip(Pista);
    b->setIcon(Padre->style()->standardIcon(Icono));
    b->setAutoRaise(true);
    return b;
}

// Builds a combo box tied to a field of the page's record. With Editable false the user can only
// pick one of Valores; with true the values are suggestions and other text can be typed.
fw::ui::TDBComboBox* Lista(paginasFicha::TPaginaCampos& Pagina, const char* Nombre, const char* Campo,
                           const QStringList& Valores, bool Editable = false)
{
    auto* c = Pagina.Enlazar(new fw::ui::TDBComboBox(Pagina.Pagina), Nombre, Campo);
    c->setEditable(Editable);
    c->SetItems(Valores);
    return c;
}

// Makes a box for display only, tied to no field, so whoever owns the data has to set its text.
// Taking no focus keeps it out of the tab order, and the tooltip background marks it as not for
// typing.
QLineEdit* Lectura(QWidget* Padre, const char* Nombre)
{
    auto* e = new QLineEdit(Padre);
    e->setObjectName(QLatin1String(Nombre));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    QPalette paleta = e->palette();
    paleta.setColor(QPalette::Base, GetStyleSystemColor(QPalette::ToolTipBase));
    e->setPalette(paleta);
    return e;
}

} // namespace tfCComProv

using namespace tfCComProv;

// ------------------------------------------------------------ components

TfCCOMPROV::TfCCOMPROV(QWidget* Parent)
    : TfMaestroEstandar(TVarianteMaestro::Ficha, QStringLiteral("fCCOMPROV"), Titulo(), QStringLiteral("PROVEEDR"),
                        Parent)
{
    // Two users adding suppliers at once never share a code.
    CampoNumeracion = QStringLiteral("Codigo");
    // Listings and searches see the supplier's first analysis group.
    Table1->CreateField(QStringLiteral("GrupoAnalisis1"), fw::dataset::TFieldKind::Calculated,
                        fw::db::TColumnKind::Text, 10);
    // The handler already in place is copied before it is replaced and runs first inside the new
    // one. Assigning without this chain would silently stop the calculated fields it fills.
    auto calcular = Table1->OnCalcFields;
    Table1->OnCalcFields = [this, calcular](TDataSet& Datos) {
        if (calcular)
            calcular(Datos);
        CalcularGrupoAnalisis1();
    };
    // The layout stacks what it is given from top to bottom, so the header has to be added before
    // the tab control. The tab control in turn must exist before the page builders, which add
    // their tabs to it in the order of the calls.
    CrearCabecera();
    PageControl1 = new QTabWidget(AreaCliente());
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    DisposicionCliente()->addWidget(PageControl1, 1);
    CrearPaginaGeneral();
    CrearPaginaComercial();
    CrearPaginaDomiciliacion();
    CrearPaginasTextos();
    CrearPaginaEvaluacion();
    CrearPaginaIndicadores();
    // TrasCambioRegistro returns at once while this is false. It has to be set after the last page
    // is built, because that method reads the tab pointers and fills their widgets.
    fPaginasCreadas = true;
    // Comes after the page builders because the event tables there copy the widget pointers as
    // they stand at that moment; a button created later would be connected as whatever its pointer
    // held before.
    EnlazarEventosProveedor();
    SetCampoClave(EditCodigo);
    resize(960, 660);
    FormCreate();
}

TfCCOMPROV::~TfCCOMPROV()
{
    // The handlers capture this form. Cutting the signals and emptying the table events first
    // keeps a scroll, cancel or state change raised during the teardown from running code on a
    // form that is already partly destroyed.
    for (QObject* fuente : std::initializer_list<QObject*>{DataSource1, DSGATablas, DSHomoProv, DSHomoArti})
        disconnect(fuente, nullptr, this, nullptr);
    for (TZRBTable* tabla : {Table1, HomoProv, HomoArti}) {
        tabla->AfterScroll = nullptr;
        tabla->BeforeDelete = nullptr;
    }
    Table1->OnCalcFields = nullptr;
    HomoArti->BeforeEdit = nullptr;
    HomoArti->AfterPost = nullptr;
    HomoArti->AfterCancel = nullptr;
    GATablas->OnCalcFields = nullptr;
    GATablas->OnNewRecord = nullptr;
    GATablas->BeforeInsert = nullptr;
}

// Code and name sit above the tab control, not on a page, so they stay in view whichever page is
// open. The documents button and the shortcut to the enquiries share the same row for that reason.
void TfCCOMPROV::CrearCabecera()
{
    QWidget* area = AreaCliente();
    auto* fila = new QHBoxLayout();
    EditCodigo = new fw::ui::TDBEdit(area);
    EditCodigo->setObjectName(QStringLiteral("EditCodigo"));
    EditCodigo->SetDataSource(FuenteFicha());
    EditCodigo->SetDataField(QStringLiteral("Codigo"));
    EditCodigo->setMaximumWidth(110);
    EditNombre = new fw::ui::TDBEdit(area);
    EditNombre->setObjectName(QStringLiteral("EditNombre"));
    EditNombre->SetDataSource(FuenteFicha());
    EditNombre->SetDataField(QStringLiteral("Nombre"));
    fila->addWidget(new QLabel(QStringLiteral("Código"), area));
    fila->addWidget(EditCodigo);
    fila->addWidget(new QLabel(QStringLiteral("Nombre"), area));
    fila->addWidget(EditNombre, 1);
    pbDocumentacionElectronica = BotonProveedor(area, "pbDocumentacionElectronica",
                                                QStringLiteral("Documentación Electrónica"), QStyle::SP_DirOpenIcon);
    cbAccesoConsultas = new QComboBox(area);
    cbAccesoConsultas->setObjectName(QStringLiteral("cbAccesoConsultas"));
    cbAccesoConsultas->addItems({QStringLiteral("Consulta de Ofertas"), QStringLiteral("Consulta de Pedidos"),
                                 QStringLiteral("Consulta de Entradas"), QStringLiteral("Consulta de Facturas"),
                                 QStringLiteral("Centro de Control")});
    cbAccesoConsultas->setCurrentIndex(0);
    pbIrAConsulta =
        BotonProveedor(area, "pbIrAConsulta", QStringLiteral("Ir a la consulta seleccionada"), QStyle::SP_MediaPlay);
    fila->addWidget(pbDocumentacionElectronica);
    fila->addWidget(new QLabel(QStringLiteral("Consultas"), area));
    fila->addWidget(cbAccesoConsultas);
    fila->addWidget(pbIrAConsulta);
    DisposicionCliente()->addLayout(fila);
}

// Works in two passes: the fields are created first, then placed on the grid by row and column.
// Qt's default tab order follows the order of creation, not the position, so moving a field on
// screen may call for moving its creation too.
void TfCCOMPROV::CrearPaginaGeneral()
{
    paginasFicha::TPaginaCampos p =
        paginasFicha::NuevaPagina(PageControl1, TabGeneral, "TabGeneral", QStringLiteral("General"), DataSource1);
    QWidget* pg = TabGeneral;
    EditRazonSocial = p.Edit("EditRazonSocial", "RazonSocial");
    EditDireccion = p.Edit("EditDireccion", "Direccion");
    EditCodigoPostal = p.Edit("EditCodigoPostal", "CodigoPostal");
    EditPoblacion = p.Edit("EditPoblacion", "Poblacion");
    EditProvincia = p.Edit("EditProvincia", "Provincia");
    EditCodigoPais = p.Edit("EditCodigoPais", "CodigoPais");
    EditPais = p.Edit("EditPais", "Pais");
    EditCIF = p.Edit("EditCIF", "CIF");
    EditPersonaContacto = p.Edit("EditPersonaContacto", "PersonaContacto");
    EditTelefono = p.Edit("EditTelefono", "Telefono");
    EditFAX = p.Edit("EditFAX", "FAX");
    EditDirecCorreoElectronico = p.Edit("EditDirecCorreoElectronico", "DirecCorreoElectronico");
    pbIrA_CorreoElectronico = BotonProveedor(pg, "pbIrA_CorreoElectronico",
                                             QStringLiteral("Abrir el Correo Electrónico"), QStyle::SP_DialogOkButton);
    EditDirecPaginaWeb = p.Edit("EditDirecPaginaWeb", "DirecPaginaWeb");
    pbIrA_PaginaWeb =
        BotonProveedor(pg, "pbIrA_PaginaWeb", QStringLiteral("Abrir la Página Web"), QStyle::SP_DriveNetIcon);
    // Starts with no entries, since the languages come from the general parameters, which
    // TrasCrear reads. Being editable, it also takes a language that is not in that list.
    EditIdioma = Lista(p, "EditIdioma", "Idioma", {}, true);
    // The field stores the text itself, not a position in the list. Rewording an entry therefore
    // leaves the suppliers already saved with a value that the list no longer offers;
    // RellenarCamposFijos also writes one of these texts, "Nacional", and must match it.
    EditOrigen =
        Lista(p, "EditOrigen", "Origen",
              {QStringLiteral("Nacional"), QStringLiteral("Intracomunitario"), QStringLiteral("Intracomunitario SP"),
               QStringLiteral("Extracomunitario"), QStringLiteral("Extracomunitario PL"),
               QStringLiteral("Extracomunitario SP"), QStringLiteral("Inversion SP"), QStringLiteral("Plaza-Exenta"),
               QStringLiteral("REGE"), QStringLiteral("Intracomunitario O")});
    EditCuentaContable = p.Edit("EditCuentaContable", "CuentaContable");
    EditHaceIvaCaja = Lista(p, "EditHaceIvaCaja", "HaceIvaCaja", {QStringLiteral("SI"), QStringLiteral("NO")});
    // The empty first entry lets the user go back to no key after having chosen one, which a
    // closed list would not allow otherwise.
    EditClaveIdPaisResidencia = Lista(p, "EditClaveIdPaisResidencia", "ClaveIdPaisResidencia",
                                      {QString(), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                       QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6")});
    // The list shows bare keys from 1 to 6, so each row carries its explanation as a tooltip. The
    // text is looked up by the entry's own text, not by its position, so reordering the list keeps
    // the pairs right.
    for (int i = 0; i < EditClaveIdPaisResidencia->count(); ++i)
        EditClaveIdPaisResidencia->setItemData(i, TextoClaveIdPaisResidencia(EditClaveIdPaisResidencia->itemText(i)),
                                               Qt::ToolTipRole);

    p.Poner(QStringLiteral("Razón Social"), EditRazonSocial, 0, 0, 3);
    p.Poner(QStringLiteral("Dirección"), EditDireccion, 1, 0, 3);
    p.Poner(QStringLiteral("C.Postal"), EditCodigoPostal, 2, 0);
    p.Poner(QStringLiteral("Población"), EditPoblacion, 2, 2);
    p.Poner(QStringLiteral("Provincia"), EditProvincia, 3, 0);
    p.Poner(QStringLiteral("País"), EditCodigoPais, 4, 0);
    // Placed without a label because it completes the country code to its left: the code is what
    // gets typed and this box beside it holds the name.
    p.Colocar(EditPais, 4, 2, 1, 2);
    p.Poner(QStringLiteral("C.I.F."), EditCIF, 5, 0);
    p.Poner(QStringLiteral("P.Contacto"), EditPersonaContacto, 5, 2);
    p.Poner(QStringLiteral("Teléfono"), EditTelefono, 6, 0);
    p.Poner(QStringLiteral("FAX"), EditFAX, 6, 2);
    p.Poner(QStringLiteral("E-Mail"), EditDirecCorreoElectronico, 7, 0, 2);
    p.Colocar(pbIrA_CorreoElectronico, 7, 3);
    p.Poner(QStringLiteral("Web"), EditDirecPaginaWeb, 8, 0, 2);
    p.Colocar(pbIrA_PaginaWeb, 8, 3);
    p.Poner(QStringLiteral("Idioma"), EditIdioma, 9, 0);
    p.Poner(QStringLiteral("Origen"), EditOrigen, 9, 2);
    p.Poner(QStringLiteral("Cta.Contable"), EditCuentaContable, 10, 0);
    p.Poner(QStringLiteral("IVA de Caja"), EditHaceIvaCaja, 10, 2);
    p.Poner(QStringLiteral("Id. en el País de Residencia"), EditClaveIdPaisResidencia, 11, 0);
    // The analysis groups take the whole width, columns 0 to 3, and row 12 is the one given the
    // vertical stretch, so a taller window enlarges this block and leaves the fields above at
    // their height.
    p.Colocar(CrearGruposAnalisis(pg), 12, 0, 1, 4);
    p.Rejilla->setRowStretch(12, 1);
    p.Rejilla->setColumnStretch(1, 1);
    p.Rejilla->setColumnStretch(3, 1);
}

void TfCCOMPROV::CrearPaginaComercial()
{
    paginasFicha::TPaginaCampos p =
        paginasFicha::NuevaPagina(PageControl1, TabComercial, "TabComercial", QStringLiteral("Comercial"), DataSource1);
    EditDtoComercial = p.Edit("EditDtoComercial", "DtoComercial");
    EditNumeroCopias = p.Edit("EditNumeroCopias", "NumeroCopias");
    // The supplier's row keeps only the code, in the field named here; the table and column that
    // follow are where the list gets its entries and the text shown for them. The other calls to
    // ListaCodigos are read the same way.
    EditCodigoMoneda = ListaCodigos(TabComercial, "EditCodigoMoneda", "CodigoMoneda", "MONEDA", "Descripcion", Moneda);
    EditDtoLinea1 = p.Edit("EditDtoLinea1", "DtoLinea1");
    EditDtoLinea2 = p.Edit("EditDtoLinea2", "DtoLinea2");
    EditDtoLinea3 = p.Edit("EditDtoLinea3", "DtoLinea3");
    EditDtoPPago = p.Edit("EditDtoPPago", "DtoPPago");
    EditRgoFinanciacion = p.Edit("EditRgoFinanciacion", "RgoFinanciacion");
    EditRgoFinancSBaseMasIVA =
        Lista(p, "EditRgoFinancSBaseMasIVA", "RgoFinancSBaseMasIVA", {QStringLiteral("SI"), QStringLiteral("NO")});
    EditCodigoTransporte =
        ListaCodigos(TabComercial, "EditCodigoTransporte", "CodigoTransporte", "TRANSPRT", "Nombre", Transporte);
    EditModalidadIVA = Lista(p, "EditModalidadIVA", "ModalidadIVA",
                             {QStringLiteral("Normal"), QStringLiteral("Normal+Rgo"), QStringLiteral("Sin IVA"),
                              QStringLiteral("Alternativo"), QStringLiteral("Alternativo+Rgo")});
    EditTipoPortes = Lista(p, "EditTipoPortes", "TipoPortes",
                           {QStringLiteral("Debidos"), QStringLiteral("Pagados"), QStringLiteral("En Factura")});
    EditDiasEntrega = p.Edit("EditDiasEntrega", "DiasEntrega");
    EditCodigoAlmacenConsignacion = ListaCodigos(TabComercial, "EditCodigoAlmacenConsignacion",
                                                 "CodigoAlmacenConsignacion", "NALMACEN", "Nombre", NAlmacen);
    pbVer_EspecificacionesPorArticulo = BotonProveedor(
        TabComercial, "pbVer_EspecificacionesPorArticulo",
        QStringLiteral("Ver Especificaciones del Proveedor por Artículo"), QStyle::SP_FileDialogInfoView);
    EditCodigoCliente = p.Edit("EditCodigoCliente", "CodigoCliente");
    // Editable, unlike the other fixed lists of this page: terms with a place or a wording of
    // their own can be typed in.
    EditIncoterms = Lista(p, "EditIncoterms", "Incoterms",
                          {QStringLiteral("FOB Ciudad"), QStringLiteral("CIF"), QStringLiteral("EX WORK"),
                           QStringLiteral("CFR"), QStringLiteral("FRANCO FABRICA"), QStringLiteral("CIF Ciudad")},
                          true);
    EditPorcentajeRetencionIRPF = p.Edit("EditPorcentajeRetencionIRPF", "PorcentajeRetencionIRPF");
    EditCodigoDireccionRecepcion = ListaCodigos(TabComercial, "EditCodigoDireccionRecepcion",
                                                "CodigoDireccionRecepcion", "DIRRECEP", "Nombre", DirRecep);

    p.Poner(QStringLiteral("% Dto.Comercial"), EditDtoComercial, 0, 0);
    p.Poner(QStringLiteral("Nº Copias"), EditNumeroCopias, 0, 2);
    p.Poner(QStringLiteral("Moneda"), EditCodigoMoneda, 1, 0);
    p.Poner(QStringLiteral("% Dtos.Línea"), EditDtoLinea1, 2, 0);
    p.Colocar(EditDtoLinea2, 2, 2);
    p.Colocar(EditDtoLinea3, 2, 3);
    p.Poner(QStringLiteral("% Dto.P.Pago"), EditDtoPPago, 3, 0);
    p.Poner(QStringLiteral("% Rgo.Financiación"), EditRgoFinanciacion, 3, 2);
    p.Poner(QStringLiteral("Aplicar S/Base+IVA"), EditRgoFinancSBaseMasIVA, 4, 0);
    p.Poner(QStringLiteral("Transporte"), EditCodigoTransporte, 4, 2);
    p.Poner(QStringLiteral("Modalidad IVA"), EditModalidadIVA, 5, 0);
    p.Poner(QStringLiteral("Portes"), EditTipoPortes, 5, 2);
    p.Poner(QStringLiteral("Días P.Entrega"), EditDiasEntrega, 6, 0);
    p.Poner(QStringLiteral("Alm. Consignación"), EditCodigoAlmacenConsignacion, 6, 2);
    // This button is the one item in a fifth column, number 4. That is why the contacts block
    // below spans 5 columns where the general page's bottom block spans 4.
    p.Colocar(pbVer_EspecificacionesPorArticulo, 6, 4);
    p.Poner(QStringLiteral("Código Cliente"), EditCodigoCliente, 7, 0);
    p.Poner(QStringLiteral("Incoterms"), EditIncoterms, 7, 2);
    p.Poner(QStringLiteral("% Retención IRPF"), EditPorcentajeRetencionIRPF, 8, 0);
    p.Poner(QStringLiteral("Cod. Dir. Entrega"), EditCodigoDireccionRecepcion, 8, 2);
    p.Colocar(CrearContactos(TabComercial), 9, 0, 1, 5);
    p.Rejilla->setRowStretch(9, 1);
    p.Rejilla->setColumnStretch(1, 1);
    p.Rejilla->setColumnStretch(3, 1);
}

// Builds two pages, the bank details and Intrastat. The second is always created, so its fields
// are bound for every installation, and TrasCrear then shows or hides its tab according to a
// general parameter.
void TfCCOMPROV::CrearPaginaDomiciliacion()
{
    paginasFicha::TPaginaCampos p = paginasFicha::NuevaPagina(PageControl1, TabDomiciliacion, "TabDomiciliacion",
                                                              QStringLiteral("Domiciliación"), DataSource1);
    QWidget* pg = TabDomiciliacion;
    // The bank and branch names are not fields of the supplier. MostrarEntidad looks them up in
    // ENTIDAD from the two codes below and writes them here.
    EditNombreEntidad = Lectura(pg, "EditNombreEntidad");
    EditNombreSucursal = Lectura(pg, "EditNombreSucursal");
    // These four fields together are the Spanish account number (CCC): 4 digits of bank, 4 of
    // branch, 2 of control and 10 of account, which add up to the 20 that the IBAN button's hint
    // speaks of.
    EditCodigoEntidad = p.Edit("EditCodigoEntidad", "CodigoEntidad");
    EditCodigoSucursal = p.Edit("EditCodigoSucursal", "CodigoSucursal");
    EditDigitosControl = p.Edit("EditDigitosControl", "DigitosControl");
    EditNumeroCuenta = p.Edit("EditNumeroCuenta", "NumeroCuenta");
    EditCodigoFPago = ListaCodigos(TabDomiciliacion, "EditCodigoFPago", "CodigoFPago", "FPAGO", "Descripcion", FPago);
    // The first payment day is bound to DiaPago1 although the widget's name has no number; the
    // other two follow the numbering of their fields.
    EditDiaPago = p.Edit("EditDiaPago", "DiaPago1");
    EditDiaPago2 = p.Edit("EditDiaPago2", "DiaPago2");
    EditDiaPago3 = p.Edit("EditDiaPago3", "DiaPago3");
    EditCodigoBancoPago =
        ListaCodigos(TabDomiciliacion, "EditCodigoBancoPago", "CodigoBancoPago", "BANCO", "Nombre", Banco);
    EditCodigoIBAN = p.Edit("EditCodigoIBAN", "CodigoIBAN");
    pbCalcular_IBAN =
        BotonProveedor(pg, "pbCalcular_IBAN", QStringLiteral("Calcula el IBAN a partir del CCC de 20 dígitos"),
                       QStyle::SP_BrowserReload);
    EditCodigoSWIFT = p.Edit("EditCodigoSWIFT", "CodigoSWIFT");

    p.Poner(QStringLiteral("Entidad"), EditNombreEntidad, 0, 0, 3);
    p.Poner(QStringLiteral("Sucursal"), EditNombreSucursal, 1, 0, 3);
    // The four boxes share one row of their own, nested in columns 1 to 3 of the grid, so that
    // they read as a single number. Their label is placed separately because the labelled
    // placement takes one widget, not a layout.
    auto* ccc = new QHBoxLayout();
    for (QWidget* w :
         std::initializer_list<QWidget*>{EditCodigoEntidad, EditCodigoSucursal, EditDigitosControl, EditNumeroCuenta})
        ccc->addWidget(w);
    p.Colocar(new QLabel(QStringLiteral("Número Cuenta"), pg), 2, 0);
    p.Rejilla->addLayout(ccc, 2, 1, 1, 3);
    p.Poner(QStringLiteral("Forma Pago"), EditCodigoFPago, 3, 0);
    auto* dias = new QHBoxLayout();
    for (QWidget* w : std::initializer_list<QWidget*>{EditDiaPago, EditDiaPago2, EditDiaPago3})
        dias->addWidget(w);
    p.Colocar(new QLabel(QStringLiteral("Días Pago"), pg), 4, 0);
    p.Rejilla->addLayout(dias, 4, 1);
    p.Poner(QStringLiteral("Banco Pago (Tesorería)"), EditCodigoBancoPago, 5, 0);
    p.Poner(QStringLiteral("IBAN"), EditCodigoIBAN, 6, 0, 2);
    p.Colocar(pbCalcular_IBAN, 6, 3);
    p.Poner(QStringLiteral("Código BIC (SWIFT)"), EditCodigoSWIFT, 7, 0);
    p.Rejilla->setRowStretch(8, 1);
    p.Rejilla->setColumnStretch(1, 1);
    p.Rejilla->setColumnStretch(3, 1);

    paginasFicha::TPaginaCampos i =
        paginasFicha::NuevaPagina(PageControl1, TabIntrastat, "TabIntrastat", QStringLiteral("Intrastat"), DataSource1);
    EditCodigoEstadoIS = i.Edit("EditCodigoEstadoIS", "CodigoEstadoIS");
    EditCondicionesEntregaIS = i.Edit("EditCondicionesEntregaIS", "CondicionesEntregaIS");
    EditNaturalezaTransaccionIS = i.Edit("EditNaturalezaTransaccionIS", "NaturalezaTransaccionIS");
    EditModalidadTransporteIS = i.Edit("EditModalidadTransporteIS", "ModalidadTransporteIS");
    EditPuertoAeropuertoIS = i.Edit("EditPuertoAeropuertoIS", "PuertoAeropuertoIS");
    EditRegimenEstadisticoIS = i.Edit("EditRegimenEstadisticoIS", "RegimenEstadisticoIS");
    i.Poner(QStringLiteral("Estado"), EditCodigoEstadoIS, 0, 0);
    i.Poner(QStringLiteral("Condiciones Entrega"), EditCondicionesEntregaIS, 1, 0);
    i.Poner(QStringLiteral("Naturaleza Transacción"), EditNaturalezaTransaccionIS, 2, 0);
    i.Poner(QStringLiteral("Modalidad Transporte"), EditModalidadTransporteIS, 3, 0);
    i.Poner(QStringLiteral("Puerto/Aeropuerto"), EditPuertoAeropuertoIS, 4, 0);
    i.Poner(QStringLiteral("Régimen Estadístico"), EditRegimenEstadisticoIS, 5, 0);
    i.Rejilla->setRowStretch(6, 1);
}

void TfCCOMPROV::CrearPaginasTextos()
{
    paginasFicha::TPaginaCampos a =
        paginasFicha::NuevaPagina(PageControl1, TabAvisos, "TabAvisos", QStringLiteral("Avisos"), DataSource1);
    EditTextoAviso = a.Enlazar(new fw::ui::TDBMemo(TabAvisos), "EditTextoAviso", "TextoAviso");
    // Belongs to the form, so it stays alive between one opening and the next. That matters
    // because popup returns at once, while the menu is still on screen.
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("MenuAvisos"));
    const struct {
        const char* Nombre;
        const char* Texto;
        const char* Manejador;
    } items[] = {{"InsertarAvisodePedido1", "Insertar Aviso de &Pedido", "InsertarAvisodePedido1Click"},
                 {"InsertarAvisodeRecepcion", "Insertar Aviso de &Recepción", "InsertarAvisodeRecepcionClick"},
                 {"InsertarAvisodeFacturacin1", "Insertar Aviso de &Facturación", "InsertarAvisodeFacturacin1Click"}};
    // One table drives the three entries. The handler is kept as a name, copied into a QByteArray
    // that the connection owns, and called through Qt's meta-object system. It must therefore be
    // invokable, take a single QObject pointer and be spelt exactly: a wrong name compiles and
    // only gives a warning at run time. The texts hold accents, hence fromUtf8.
    for (const auto& item : items) {
        QAction* accion = menu->addAction(QString::fromUtf8(item.Texto));
        accion->setObjectName(QLatin1String(item.Nombre));
        const QByteArray manejador(item.Manejador);
        connect(accion, &QAction::triggered, this, [this, manejador] {
            QMetaObject::invokeMethod(this, manejador.constData(), Q_ARG(QObject*, nullptr));
        });
    }
    // With this policy Qt stops showing the memo's own menu and sends a signal instead. The
    // signal's point is relative to the memo, while popup expects screen coordinates, so it is
    // converted first.
    EditTextoAviso->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(EditTextoAviso, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint& Punto) { menu->popup(EditTextoAviso->mapToGlobal(Punto)); });
    a.Colocar(EditTextoAviso, 0, 0);

    paginasFicha::TPaginaCampos t = paginasFicha::NuevaPagina(PageControl1, TabInstrucciones, "TabInstrucciones",
                                                              QStringLiteral("Instrucciones"), DataSource1);
    EditInstrucciones = t.Enlazar(new fw::ui::TDBMemo(TabInstrucciones), "EditInstrucciones", "Instrucciones");
    t.Colocar(EditInstrucciones, 0, 0);
}

void TfCCOMPROV::EnlazarEventosProveedor()
{
    // This replaces the table's scroll handler without chaining to a previous one, so the shared
    // scroll service is called here by hand, and first. Then the screen is brought in line with
    // the supplier reached: its rows, its bank names and the mark on the documents button.
    Table1->AfterScroll = [this](TDataSet&) {
        Proteger([this] {
            if (TfGENEINIC* servicios = TfGENEINIC::Instancia())
                servicios->TablaAfterScroll(*Table1);
            TrasCambioRegistro();
            MostrarDocumentacion();
        });
    };
    // A save does not move the record, so no scroll follows it. The dependent parts of the screen
    // are refreshed from here instead, after the handler that was already set.
    auto trasGrabar = Table1->AfterPost;
    Table1->AfterPost = [this, trasGrabar](TDataSet& Datos) {
        if (trasGrabar)
            trasGrabar(Datos);
        TrasCambioRegistro();
    };
    // The copy of the old values has to be taken before editing starts, as from then on the fields
    // hold what the user types. CompletarNuevoRegistro empties it for a new supplier, which has no
    // earlier values.
    auto antesEditar = Table1->BeforeEdit;
    Table1->BeforeEdit = [this, antesEditar](TDataSet& Datos) {
        if (antesEditar)
            antesEditar(Datos);
        if (ModuloDatos)
            DatosAnteriores = ModuloDatos->GuardaValoresAnterioresRegistro(Table1);
    };
    // A supplier that documents name stays: its code would go to the next
    // new supplier, and the documents with it. Otherwise its homologation
    // rows go with it, in the transaction of its delete.
    Table1->BeforeDelete = [this](TDataSet&) {
        // The code is read once, while the row still exists, and the same value serves the check,
        // the message and the deletion of the homologation rows.
        const int codigo = CodigoActual();
        QStringList documentos;
        QString motivo;
        // A false result means no answer could be had about the documents. The delete is then
        // refused just as if some had been found, and the reason returned is shown in their place.
        if (!DocumentosDelProveedor(codigo, documentos, motivo)) {
            MensajeAviso(QStringLiteral("¡ Este registro no puede eliminarse ! ") + motivo);
            fw::dataset::Abort();
        }
        if (!documentos.isEmpty()) {
            // For supplier 12 with two kinds of document, A and B, the text reads "¡ El proveedor
            // 12 no puede eliminarse porque tiene documentos: A, B !".
            MensajeAviso(QStringLiteral("¡ El proveedor ") + QString::number(codigo)
                         + QStringLiteral(" no puede eliminarse porque tiene documentos: ")
                         + documentos.join(QStringLiteral(", ")) + QStringLiteral(" !"));
            fw::dataset::Abort();
        }
        // Reached only when both checks above have let the delete through. It throws if a
        // statement fails, and an exception here leaves the handler before the supplier's own row
        // is deleted.
        EliminarRegistrosDependientes(codigo);
    };
    // Cancelling a new supplier drops what was stored under its code.
    auto antesCancelar = Table1->BeforeCancel;
    // The rows being typed in the three grids are cancelled first, while the supplier they belong
    // to is still the current record. The state is read after that but before the cancel itself,
    // when dsInsert still tells a new supplier from an edited one.
    Table1->BeforeCancel = [this, antesCancelar](TDataSet& Datos) {
        if (antesCancelar)
            antesCancelar(Datos);
        for (TZRBTable* t : {HomoProv, HomoArti, GATablas})
            if (Editando(t))
                t->Cancel();
        // The rows are deleted by code alone. While the cursor is still in the code box, the
        // number there may be one just typed that belongs to another supplier, and deleting by it
        // would take that supplier's homologation rows.
        if (Table1->State() == TDataSetState::dsInsert && ActiveControl() != EditCodigo)
            EliminarRegistrosDependientes(CodigoActual());
    };
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(PageControl1); });
    // A null field means that the whole record changed, so both refreshes run. With a field,
    // "Codigo" triggers both, "CodigoEntidad" and "CodigoSucursal" only the second, and "Nombre"
    // neither. The prefix test is wider than the two bank codes: "CodigoPostal" also repeats the
    // lookup of the names, which costs a query but gives the same result.
    connect(DataSource1, &fw::dataset::TDataSource::DataChange, this, [this](TField* Campo) {
        if (!Campo || Campo->FieldName().compare(QLatin1String("Codigo"), Qt::CaseInsensitive) == 0)
            Proteger([this] { RestringirHomologacion(); });
        if (!Campo || Campo->FieldName().startsWith(QLatin1String("Codigo"), Qt::CaseInsensitive))
            MostrarEntidad();
    });
    // These checks run when the field loses the focus, not at each key, so a half-typed country,
    // tax number or bank code is left in peace.
    fw::ui::AlEvento(EditCodigoPais, QEvent::FocusOut, [this] { EditCodigoPaisExit(EditCodigoPais); });
    fw::ui::AlEvento(EditCIF, QEvent::FocusOut, [this] { EditCIFExit(EditCIF); });
    for (QWidget* banco : std::initializer_list<QWidget*>{EditCodigoEntidad, EditCodigoSucursal})
        fw::ui::AlEvento(banco, QEvent::FocusOut, [this, banco] { EditCodigoEntidadExit(banco); });
    // Each button is paired with the name of its handler and passes itself as the sender. The four
    // breakdown buttons can therefore share one handler, which has only the sender to tell them
    // apart. As with the notices menu, a misspelt name shows up only at run time.
    const struct {
        QToolButton* Boton;
        const char* Manejador;
    } botones[] = {{pbCalcular_IBAN, "pbCalcular_IBANClick"},
                   {pbIrA_CorreoElectronico, "pbIrA_CorreoElectronicoClick"},
                   {pbIrA_PaginaWeb, "pbIrA_PaginaWebClick"},
                   {pbVer_EspecificacionesPorArticulo, "pbVer_EspecificacionesPorArticuloClick"},
                   {pbDocumentacionElectronica, "pbDocumentacionElectronicaClick"},
                   {pbIrAConsulta, "pbIrAConsultaClick"},
                   {pbVer_DesgloseOfertasPendientesAceptar, "pbVer_DesgloseOfertasPendientesAceptarClick"},
                   {pbVer_DesglosePedidosPendientesRecibir, "pbVer_DesgloseOfertasPendientesAceptarClick"},
                   {pbVer_DesgloseRecepcionesPendientesFacturar, "pbVer_DesgloseOfertasPendientesAceptarClick"},
                   {pbVer_DesgloseFacturasRealizadas, "pbVer_DesgloseOfertasPendientesAceptarClick"},
                   {pbImprimir_ListadoHomologados, "pbImprimir_ListadoHomologadosClick"},
                   {pbImprimir_ProveedorHomologado, "pbImprimir_ProveedorHomologadoClick"}};
    for (const auto& b : botones) {
        QToolButton* boton = b.Boton;
        const QByteArray manejador(b.Manejador);
        connect(boton, &QToolButton::clicked, this, [this, boton, manejador] {
            QMetaObject::invokeMethod(this, manejador.constData(), Q_ARG(QObject*, boton));
        });
    }
    // The activated signal is sent when the user picks an entry, not when code sets the index, so
    // selecting the first entry at creation does not trigger the handler.
    connect(cbAccesoConsultas, qOverload<int>(&QComboBox::activated), this,
            [this] { cbAccesoConsultasChange(cbAccesoConsultas); });
    EnlazarBusquedas();
}

// ------------------------------------------------------------ creation

void TfCCOMPROV::TrasCrear()
{
    // Finishes what needs the form complete: the check before each post, the accept button, the
    // state of the buttons, and the lists, lengths and tabs that depend on stored parameters.
    PageControl1->setCurrentWidget(TabGeneral);
    // Runs for every post of the supplier, whichever road led to it. Abort raises EAbort, which
    // GrabarProveedor catches without a message of its own, so the check has to tell the user why
    // it refused.
    Table1->BeforePost = [this](TDataSet&) {
        if (!ValidarDatosProveedor(nullptr))
            fw::dataset::Abort();
    };
    // The accept button saves as this master does (the messages of a
    // supplier's save); the standard road stays for the other posts.
    disconnect(pbConforme, &QAbstractButton::clicked, this, nullptr);
    // The true makes entry continuous: after a new supplier is stored, an empty one is opened. A
    // page change also calls GrabarProveedor, but without it.
    connect(pbConforme, &QAbstractButton::clicked, this, [this] { Proteger([this] { GrabarProveedor(true); }); });
    // A row being typed in a grid of the supplier puts the form in its
    // editing state: it is saved or cancelled with the supplier's buttons.
    for (TZRBDataSource* fuente : {DSGATablas, DSHomoProv, DSHomoArti})
        connect(fuente, &fw::dataset::TDataSource::StateChange, this, [this] {
            ActivarControlesEdicion(Editando(Table1) || Editando(GATablas) || Editando(HomoProv) || Editando(HomoArti));
        });
    if (ModuloDatos) {
        QStringList idiomas;
        // The parameter holds one language per line. Splitting "Español\r\n\r\nInglés" at the line
        // feeds gives "Español\r", "\r" and "Inglés"; the middle piece is not empty, so
        // SkipEmptyParts keeps it and the trimmed test is what drops it. Trimming also takes the
        // carriage return off the first.
        for (const QString& linea : ParametroGeneral(QStringLiteral("Idiomas")).split(u'\n', Qt::SkipEmptyParts))
            if (!linea.trimmed().isEmpty())
                idiomas << linea.trimmed();
        EditIdioma->SetItems(idiomas);
        const int digitos =
            ModuloDatos
                ->FilasSentencia(QStringLiteral("SELECT DigitosCuentas FROM PARACONT WHERE IdRegistro = 1"), {},
                                 QStringLiteral("Silencio"), this)
                .value(0)
                .value(0)
                .toInt();
        // With no parameter row, or no number in it, the chain of defaults gives 0 and the box
        // keeps the length it had. Setting 0 would let nothing be typed.
        if (digitos > 0)
            EditCuentaContable->setMaxLength(digitos);
        // Only the exact text "SI" shows the tab. A missing or empty parameter hides it.
        const bool intrastat = ParametroGeneral(QStringLiteral("IntrastatActivado")) == QLatin1String("SI");
        PageControl1->setTabVisible(PageControl1->indexOf(TabIntrastat), intrastat);
    }
    for (QWidget* i :
         std::initializer_list<QWidget*>{pbVer_DesgloseOfertasPendientesAceptar, pbVer_DesglosePedidosPendientesRecibir,
                                         pbVer_DesgloseRecepcionesPendientesFacturar, pbVer_DesgloseFacturasRealizadas})
        i->setVisible(false);
    // Fills the screen for the supplier that is already current, as the table may not scroll again
    // before the user moves.
    TrasCambioRegistro();
}

// Writes the starting values straight into the fields, so the table must already be inserting.
// They are only proposals, which the user can change before saving.
void TfCCOMPROV::RellenarCamposFijos()
{
    auto poner = [this](const char* Campo, const QVariant& Valor) {
        Table1->FieldByName(QLatin1String(Campo))->SetValue(Valor);
    };
    poner("Origen", QStringLiteral("Nacional"));
    // The purchasing parameters as they stand now.
    const QString portes = ModuloDatos ? ModuloDatos
                                             ->FilasSentencia(QStringLiteral("SELECT TipoPortes FROM PARACCOM ORDER BY "
                                                                             "IdRegistro"),
                                                              {}, QStringLiteral("Silencio"), this)
                                             .value(0)
                                             .value(0)
                                             .toString()
                                             .trimmed()
                                       : QString();
    // An empty parameter is stored as null, not as an empty text, so the field counts as not
    // filled in. The value comes from the first row of PARACCOM by IdRegistro.
    poner("TipoPortes", portes.isEmpty() ? QVariant() : QVariant(portes));
    poner("ModalidadIVA", QStringLiteral("Normal"));
    poner("NumeroCopias", 1);
    if (ModuloDatos) {
        const QString moneda = ParametroGeneral(QStringLiteral("CodigoMonedaBase"));
        // Without a base currency the field is left untouched; converting the empty text would
        // have put code 0 in it.
        if (!moneda.isEmpty())
            poner("CodigoMoneda", moneda.toInt());
    }
    for (const char* c : {"HaceIvaCaja", "RgoFinancSBaseMasIVA", "Homologado"})
        poner(c, QStringLiteral("NO"));
}

void TfCCOMPROV::CompletarNuevoRegistro()
{
    // A new supplier has no values from before, and those of the last one edited must not be taken
    // for its own.
    DatosAnteriores = QVariant();
    TField* campo = Table1->FieldByName(QStringLiteral("Codigo"));
    // A code is given only where there is none, so one that was already set is respected. The
    // larger of two numbers is used: with the counter at 41 and documents that name supplier 57,
    // it is max(41, 58) = 58. Using the counter alone could hand a new supplier the documents of
    // one that no longer exists.
    if (ModuloDatos && (campo->IsNull() || campo->AsInteger() == 0))
        campo->SetAsInteger(qMax(ModuloDatos->ContadorLinea(Table1->TableName(), 1), MayorCodigoEnDocumentos() + 1));
    PageControl1->setCurrentWidget(TabGeneral);
}

// Returns one column of the first row of PARAGENE, trimmed. No data module, no row and an empty
// value all give an empty string, so callers cannot tell them apart and treat each as not set. The
// column goes into the statement as text because a column name cannot be passed as a parameter.
QString TfCCOMPROV::ParametroGeneral(const QString& Campo)
{
    // The name is one of this form's own, never typed by the user.
    if (!ModuloDatos)
        return QString();
    return ModuloDatos
        ->FilasSentencia(QStringLiteral("SELECT ") + Campo + QStringLiteral(" FROM PARAGENE ORDER BY IdRegistro"), {},
                         QStringLiteral("Silencio"))
        .value(0)
        .value(0)
        .toString()
        .trimmed();
}

// Gives 0 when the table is closed. The methods that use the code to delete or to look for
// documents take 0 as no supplier and do nothing.
int TfCCOMPROV::CodigoActual() const
{
    return Table1->Active() ? Table1->FieldByName(QStringLiteral("Codigo"))->AsInteger() : 0;
}

// ------------------------------------------------------------ the record on screen

void TfCCOMPROV::TrasCambioRegistro()
{
    // Table events can arrive while the form is still being built; the pages read below do not
    // exist until the flag is set.
    if (!Table1->Active() || !fPaginasCreadas)
        return;
    RestringirHomologacion();
    MostrarEntidad();
    // Only the page in view is worked out, so moving through the suppliers does not pay for
    // figures nobody sees. PageControl1Change does the same work when one of these pages is
    // opened.
    if (PageControl1->currentWidget() == TabEvaluacion)
        MostrarEvaluacion();
    else if (PageControl1->currentWidget() == TabIndicadores)
        CalcularIndicadores();
}

void TfCCOMPROV::RestringirHomologacion()
{
    // Groups and contacts are restricted first, then the two homologation tables, so all the grids
    // follow the same supplier.
    RestringirGruposYContactos();
    const int codigo = CodigoActual();
    // Using the code as both lower and upper limit leaves just this supplier's rows. A table with
    // a row being typed is skipped, since changing its range would move it away from that row; the
    // next change of record or save brings it up to date.
    for (TZRBTable* t : {HomoProv, HomoArti})
        if (t->Active() && !Editando(t))
            t->SetRange({codigo}, {codigo});
}

void TfCCOMPROV::MostrarEntidad()
{
    // The data source can signal a change before this page exists or after the table has closed,
    // hence the three conditions.
    if (!Table1->Active() || !ModuloDatos || !EditNombreEntidad)
        return;
    const QString entidad = Table1->FieldByName(QStringLiteral("CodigoEntidad"))->AsString();
    const QString sucursal = Table1->FieldByName(QStringLiteral("CodigoSucursal"))->AsString();
    QVariantList fila;
    // The query is skipped only when both codes are blank. In that case, and when no branch
    // matches, the row stays empty, and its missing values clear both boxes, so the names of the
    // previous supplier do not remain on screen.
    if (!entidad.isEmpty() || !sucursal.isEmpty())
        fila = ModuloDatos
                   ->FilasSentencia(QStringLiteral("SELECT NombreEntidad, NombreSucursal FROM ENTIDAD WHERE "
                                                   "CodigoEntidad = ? AND CodigoSucursal = ?"),
                                    {entidad, sucursal}, QStringLiteral("Silencio"), this)
                   .value(0);
    EditNombreEntidad->setText(fila.value(0).toString());
    EditNombreSucursal->setText(fila.value(1).toString());
}

void TfCCOMPROV::PageControl1Change(QObject*)
{
    // The signal comes when the new page is already showing. The supplier is saved first so that
    // the evaluation and the indicators are worked out on stored data, not on what is still being
    // typed.
    Proteger([this] {
        // A page change saves what was typed, the supplier and then a row
        // of its grids; a refusal leaves it on screen, being edited.
        if (!GrabarProveedor())
            return;
        if (PageControl1->currentWidget() == TabEvaluacion) {
            // The evaluation opens on its first inner page each time, wherever the user had left
            // it.
            PageControl2->setCurrentIndex(0);
            MostrarEvaluacion();
        } else if (PageControl1->currentWidget() == TabIndicadores) {
            CalcularIndicadores();
        }
    });
}

// ------------------------------------------------------------ saving and deleting

// The master's own check runs on leaving the key too, where nothing of a
// supplier is checked yet: the supplier's checks run before its post.
bool TfCCOMPROV::ValidarDatos(int)
{
    return true;
}

// Saves the supplier and then the grid row being typed, and returns false as soon as one of them
// is refused, leaving it in edit. True also covers the case of nothing to save, so callers can use
// it simply as leave to go on.
bool TfCCOMPROV::GrabarProveedor(bool Continuar)
{
    // Has to be read before the post, which takes the table out of the insert state; both the
    // error message and the continuous entry below depend on it.
    const bool insertando = Table1->State() == TDataSetState::dsInsert;
    if (Editando(Table1)) {
        // Brings into the record what is still only in the controls, such as the text of the box
        // that has the focus. Without it, saving from a page change or a shortcut could miss the
        // last field typed.
        Table1->UpdateRecord();
        try {
            // The handlers are tried in order, so the one for EAbort has to stand before the
            // general one; after it, a check that has already given its message would be followed
            // by a second one. The general message goes by the state: a new supplier that fails is
            // reported as already existing, an edited one as not modified.
            GrabarTabla1();
        } catch (const fw::dataset::EAbort&) {
            return false; // a check refused it and said why: the entry stays as typed
        } catch (const std::exception&) {
            // The entry stays on screen, to be put right or cancelled.
            AvisoConMotivo(insertando ? kYaExiste : kNoModificado);
            return false;
        }
    }
    // Then the row being typed in a grid of the supplier, as every form
    // saves its tables on a change of page; a new row nobody typed into is
    // dropped, and a refused row stays as typed.
    try {
        // Comes after the supplier on purpose: the grid rows carry its code, so the supplier they
        // point to is stored before them. If this step fails the supplier remains saved and only
        // the row is left pending.
        GrabarTablasPendientesForm(this);
    } catch (const fw::dataset::EAbort&) {
        return false;
    } catch (const std::exception&) {
        AvisoConMotivo(textosFicha::kNoGrabado);
        return false;
    }
    // Only a supplier that was new leads to another one. Accepting a change to an existing
    // supplier leaves it on screen.
    if (insertando && Continuar) {
        // Entry goes on, supplier after supplier.
        Table1->Insert();
        PageControl1->setCurrentWidget(TabGeneral);
        SetActiveControl(EditCodigo);
    }
    return true;
}

// Cancelling drops the row being typed in a grid of the supplier too.
void TfCCOMPROV::pbCancelarClick(QObject*)
{
    Proteger([this] {
        // The grids are cancelled here only when the supplier itself is not being edited. When it
        // is, the cancel below raises BeforeCancel, which drops those rows before the supplier's
        // own changes.
        for (TZRBTable* t : {GATablas, HomoProv, HomoArti})
            if (Editando(t) && !Editando(Table1))
                t->Cancel();
        Table1->Cancel();
    });
}

void TfCCOMPROV::EliminarRegistrosDependientes(int Codigo)
{
    // Code 0 stands for no supplier, as when a new one is cancelled before it has a number.
    if (!ModuloDatos || Codigo == 0)
        return;
    // The table names are constants of this loop and are joined to the text, as a table name
    // cannot be a parameter; the supplier's code is passed as one.
    for (const char* tabla : {"HOMOPROV", "HOMOARTI"}) {
        // The call reports failure through its text: empty means that the delete went well,
        // anything else is the reason. It is turned into an exception so that the caller stops
        // instead of going on to the supplier.
        const QString r = ModuloDatos->EjecutarSentenciaSQLParametros(
            QStringLiteral("DELETE FROM ") + QLatin1String(tabla) + QStringLiteral(" WHERE CodigoProveedor = ?"),
            QStringLiteral("Database"), QStringLiteral("Silenciosa"), {Codigo});
        // A step that failed undoes the whole delete.
        if (!r.isEmpty())
            throw fw::dataset::TDataSetError(r);
    }
    // The rows were deleted by statements, behind the backs of the open tables, which would go on
    // showing them until read again. One with a row being typed is left alone so that the entry is
    // not lost.
    for (TZRBTable* t : {HomoProv, HomoArti})
        if (t->Active() && !Editando(t))
            t->Refresh();
}

// ------------------------------------------------------------ notices and buttons

void TfCCOMPROV::InsertarAviso(const QString& Cabecera)
{
    Proteger([&] {
        // The notice goes into the record, so the table has to be in edit first. If it cannot be,
        // the method leaves quietly and nothing is inserted.
        if (!Editando(Table1)) {
            try {
                Table1->Edit();
            } catch (const std::exception&) {
                return;
            }
        }
        TField* aviso = Table1->FieldByName(QStringLiteral("TextoAviso"));
        QString texto = aviso->AsString();
        // Puts the heading on a line of its own. With "Llamar antes" stored, adding an order
        // notice gives "Llamar antes\r\nAviso de Pedido:\r\n\r\n"; an empty field gets no line
        // break in front. The blank line at the end leaves room for the text.
        if (!texto.isEmpty() && !texto.endsWith(u'\n'))
            texto += QStringLiteral("\r\n");
        // This only changes the field. The supplier stays in edit, and the notice is stored or
        // dropped with the rest of its data.
        aviso->SetAsString(texto + Cabecera + QStringLiteral("\r\n\r\n"));
    });
}

void TfCCOMPROV::InsertarAvisodePedido1Click(QObject*)
{
    InsertarAviso(QStringLiteral("Aviso de Pedido:"));
}

void TfCCOMPROV::InsertarAvisodeRecepcionClick(QObject*)
{
    InsertarAviso(QStringLiteral("Aviso de Recepción:"));
}

void TfCCOMPROV::InsertarAvisodeFacturacin1Click(QObject*)
{
    InsertarAviso(QStringLiteral("Aviso de Facturación:"));
}

// Only a mail address and a web address are handed to the desktop: any
// other scheme (a file, a program) is refused.
void TfCCOMPROV::pbIrA_CorreoElectronicoClick(QObject*)
{
    const QString direccion = Table1->FieldByName(QStringLiteral("DirecCorreoElectronico"))->AsString().trimmed();
    if (direccion.isEmpty() || !ModuloDatos)
        return;
    // Text with no colon is taken as a bare address and gets the mailto scheme. With a colon it is
    // judged as written, so something beginning with "file:" keeps that scheme and fails the test
    // below.
    const QUrl url(direccion.contains(u':') ? direccion : QStringLiteral("mailto:") + direccion);
    if (!url.isValid() || url.scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) != 0) {
        MensajeAviso(kDireccionNoValida);
        return;
    }
    // Passes on only the path of the address: from "mailto:x?subject=y" the call receives "x",
    // without the scheme or the subject.
    ModuloDatos->AbrirCorreoElectronico(url.path());
}

void TfCCOMPROV::pbIrA_PaginaWebClick(QObject*)
{
    const QString direccion = Table1->FieldByName(QStringLiteral("DirecPaginaWeb"))->AsString().trimmed();
    if (direccion.isEmpty() || !ModuloDatos)
        return;
    const QUrl url =
        direccion.contains(QLatin1String("://")) ? QUrl(direccion) : QUrl(QStringLiteral("http://") + direccion);
    const QString esquema = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty()
        || (esquema != QLatin1String("http") && esquema != QLatin1String("https"))) {
        MensajeAviso(kDireccionNoValida);
        return;
    }
    ModuloDatos->AbrirPaginaWeb(url.toString());
}

// The documents button tells whether the supplier has attached documents.
void TfCCOMPROV::MostrarDocumentacion()
{
    // The conditions are ordered so that the search for documents is made last, and not at all
    // when there is no data module, no code or no supplier in the table.
    const int codigo = CodigoActual();
    const bool documentos = ModuloDatos && codigo != 0 && !TModuloDatos::EsTablaVacia(Table1)
                            && ModuloDatos->TieneDocumentacionElectronica(Table1->TableName(), QString::number(codigo));
    pbDocumentacionElectronica->setIcon(
        style()->standardIcon(documentos ? QStyle::SP_FileDialogContentsView : QStyle::SP_DirOpenIcon));
    // Keeps the answer on the button itself, where it can be read without comparing icons.
    pbDocumentacionElectronica->setProperty("TieneDocumentos", documentos);
}

void TfCCOMPROV::pbDocumentacionElectronicaClick(QObject* Sender)
{
    DocumentacionElectronica1Click(Sender);
}

void TfCCOMPROV::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    // Qt marks keys of the numeric pad with a modifier of their own. Removing it makes Ctrl+Del
    // work the same from the pad as from the main keyboard.
    const Qt::KeyboardModifiers mods = Shift & ~Qt::KeypadModifier;
    if (Key == Qt::Key_Delete && mods == Qt::ControlModifier) {
        QWidget* activo = ActiveControl();
        // The focus may be on the grid or on a widget inside it, such as a cell editor, so its
        // descendants count as well. The pair ties each grid to the table whose line is to be
        // deleted.
        for (auto [rejilla, tabla] : {std::pair{DBGridHomoProv, HomoProv}, std::pair{DBGridHomoArti, HomoArti}})
            if (activo && (activo == rejilla || rejilla->isAncestorOf(activo))) {
                // A zero key tells the caller that the key has been dealt with. Together with the
                // return below, it keeps the master's own handling of Ctrl+Del from acting on the
                // supplier as well.
                Key = 0;
                Proteger([&] { EliminarLineaHomologacion(tabla); });
                return;
            }
    }
    // Any other key, and Ctrl+Del outside the two homologation grids, follows the standard
    // handling of the masters, with the modifiers as they arrived.
    TfMaestroEstandar::FormKeyDown(Key, Shift);
}
