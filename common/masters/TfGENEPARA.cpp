// "Parámetros Globales": the pages of the form and their controls.
#include "common/masters/TfGENEPARA.h"

#include "common/services/TfGENEINIC.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDataSource.h"
#include "data/TZRBTable.h"
#include "platform/widgets/TDBCheckBox.h"
#include "platform/widgets/TDBComboBox.h"
#include "platform/widgets/TDBEdit.h"
#include "platform/widgets/TDBLookupComboBox.h"
#include "platform/widgets/TDBMemo.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace tfGenePara {

// Builds the global parameters form from a table of control descriptions instead of hand-written
// code for each field. The constructor creates the data source first, because CrearPaginas binds
// the controls to it, and runs FormCreate last. CrearPaginas makes the tabs, adds one control per
// table row, and then finds a few of them again by object name to give them menus, signals or
// hints. Buttons and template actions reach the form's methods by name, so those names are part of
// the contract. Two read-only viewers stand outside the table and are refreshed through the data
// source.
enum class TTipoControl { Texto, Lista, ListaEditable, Memo, Casilla, Moneda };

// One row of the table below. The text members are UTF-8, except Campo, which is read as Latin-1
// and must therefore stay plain ASCII.
struct TControlParametro {
    // Must equal a title of kPaginas to the letter: CrearPaginas uses it to look up the layout of
    // the page and uses the result without a test.
    const char* Pagina;
    // Serves twice: as the field the control is bound to and, after "Edit", as its object name.
    // "CIF" gives "EditCIF".
    const char* Campo;
    // An empty label marks a control that continues the row above, as Poblacion does after
    // CodigoPostal.
    const char* Etiqueta;
    TTipoControl Tipo;
    // The list is split at semicolons, which leaves commas free for the items: "#,###.##;#.##" is
    // two choices. A leading semicolon, as in ";Simple;Tabla", offers a blank first choice.
    const char* Valores; // comma list of a choice list
};

// Short names that keep the rows of the table readable; Casilla and Moneda are rare enough there
// to be written in full.
constexpr auto T = TTipoControl::Texto;
constexpr auto L = TTipoControl::Lista;
constexpr auto E = TTipoControl::ListaEditable;
constexpr auto M = TTipoControl::Memo;
const char* const kSINO = "SI;NO";

// Every data-aware control, page by page in the order of the tabs.
const TControlParametro kControles[] = {
    {"General", "CaracterSeparadorASCII", "Carácter Separador ASCII", T, ""},
    {"General", "CaracterSeparadorCRLF", "Carácter Separador CRLF", T, ""},
    {"General", "SolicitarCamposUsuario", "Solicitar Campos de Usuario", L, kSINO},
    {"General", "PlantillaNumericaStd", "Formato Plantilla Numérica por Defecto", L,
     "#,###.##;#,###.####;#.##;0.##;Ninguna"},
    {"General", "ListarRestricciones", "Listar Restricciones en Informes", L, kSINO},
    {"General", "ValidarEntidadSucursal", "Validar Entidad-Sucursal", L, kSINO},
    {"General", "CalendarioDiasFestivos", "Calendario de Días Festivos", M, ""},
    {"Empresa", "RazonSocial", "Razón Social", T, ""},
    {"Empresa", "Direccion", "Dirección", T, ""},
    {"Empresa", "CodigoPostal", "Población", T, ""},
    {"Empresa", "Poblacion", "", T, ""},
    {"Empresa", "Provincia", "Provincia ", T, ""},
    {"Empresa", "Telefono", "Teléfono/FAX", T, ""},
    {"Empresa", "FAX", "", T, ""},
    {"Empresa", "CIF", "CIF", T, ""},
    {"Empresa", "CodigoPlaza", "Código Plaza", T, ""},
    {"Empresa", "CodigoProvincia", "Código Provincia", T, ""},
    {"Empresa", "PersonaContacto", "Persona de Contacto", T, ""},
    {"Empresa", "DatosRegistroMercantil", "Datos Registro Mercantil", T, ""},
    {"Empresa", "DirecCorreoElectronico", "Dirección de Correo Electrónico", T, ""},
    {"Empresa", "NombreRepresentante", "Nombre Representante", T, ""},
    {"Empresa", "CIFRepresentante", "CIF Representante", T, ""},
    {"Empresa", "TituloRepresentante", "Título Representante", T, ""},
    {"Empresa", "CodigoEpigrafe", "Código Epígrafe", T, ""},
    {"Tipos IVA", "Iva1", "Tipo IVA 1", T, ""},
    {"Tipos IVA", "Iva2", "Tipo IVA 2", T, ""},
    {"Tipos IVA", "Iva3", "Tipo IVA 3", T, ""},
    {"Tipos IVA", "Iva4", "Tipo IVA 4", T, ""},
    {"Tipos IVA", "Iva5", "Tipo IVA 5", T, ""},
    {"Tipos IVA", "Recargo1", "Tipo Recargo Equivalencia 1", T, ""},
    {"Tipos IVA", "Recargo2", "Tipo Recargo Equivalencia 2", T, ""},
    {"Tipos IVA", "Recargo3", "Tipo Recargo Equivalencia 3", T, ""},
    {"Tipos IVA", "Recargo4", "Tipo Recargo Equivalencia 4", T, ""},
    {"Tipos IVA", "Recargo5", "Tipo Recargo Equivalencia 5", T, ""},
    {"Impresoras", "MargenIzquierdoImpresora", "Márgen Izquierdo (mm)", T, ""},
    {"Impresoras", "TipoCombinacionTramas", "Combinación de Tramas", L, "Standard;Basica;Combinada;Blanco y Negro"},
    {"Impresoras", "SolicitarDialogoImpresora", "Solicitar Diálogo con Impresora", L, kSINO},
    {"Impresoras", "FmtVisualizacionPrevia", "Formato de Visualización Previa", L,
     "Normal;Pagina Completa;Ancho Ajustado"},
    {"Impresoras", "PrevisualizacionSinRegla", "Visualización Previa Sin Regla", L, kSINO},
    {"Impresoras", "ControlImpresionGeneral",
     "Tipo de Control de Impresión (para impresión o eliminación de documentos)", L,
     "Ninguno;Advertencia;Bloqueo;Advertencia solo para Eliminar;Bloqueo solo para Eliminar;Por Impreso "
     "(Advertencia);Por Impreso (Bloqueo);Por Impreso (Advertencia solo para Eliminar);Por Impreso (Bloqueo solo "
     "para Eliminar)"},
    {"Impresoras", "TipoLetraListados", "Tipo de Letra en Listados", T, ""},
    {"Impresoras", "ResolucionImpresosPDF", "Resolución de Impresos en PDF", E, "150;300;600"},
    {"Impresoras", "FCompresionListados", "Para el Formato", T, ""},
    {"Impresoras", "FCompresionTLetraListados", "Para el Tipo de Letra", T, ""},
    {"Ventas", "NumeroDtosLineaVenta", "Nº Descuentos de Línea ", L, "0;1;2;3"},
    {"Ventas", "TarifaEnMonedaOriginal", "Tarifa en Moneda Original", L, kSINO},
    {"Ventas", "PrioridadDtosLineaVenta", "Prioridad Descuentos de Línea", L, "Cliente;Articulo"},
    {"Ventas", "TipoComision", "Tipo de Comisión", L, "Porcentaje;Importe por Cantidad;Importe Fijo"},
    {"Ventas", "DtosCascadaVenta", "Descuentos en Cascada", L, kSINO},
    {"Ventas", "CantidadUdAltVenta", "Cantidad en Unidad Alternativa", L, kSINO},
    {"Ventas", "TipoPortesVenta", "Tipo Portes", L, "Debidos;Pagados;En Factura"},
    {"Ventas", "UdAltVentaEnPedido", "Unidad Alternativa de Venta en Pedido", L, kSINO},
    {"Ventas", "PortesPagadosDesdeVenta", "Portes Pagados Desde", T, ""},
    {"Ventas", "IncluirPortesEnDtosVenta", "Incluir Portes en Descuentos", L, kSINO},
    {"Ventas", "TipoIVAPortesVenta", "Tipo IVA Portes", L, "0;1;2;3;4;5"},
    {"Ventas", "IVARgoFinanciacionVenta", "IVA Recargo Financiación", L, kSINO},
    {"Ventas", "IncorporarDAmpliadaVenta", "Incorporar Descripción Ampliada", L, kSINO},
    {"Compras", "NumeroDtosLineaCompra", "Nº Descuentos de Línea ", L, "0;1;2;3"},
    {"Compras", "PrioridadDtosLineaCompra", "Prioridad Descuentos de Línea", L, "Proveedor;Articulo"},
    {"Compras", "DtosCascadaCompra", "Descuentos en Cascada", L, kSINO},
    {"Compras", "CantidadUdAltCompra", "Cantidad en Unidad Alternativa", L, kSINO},
    {"Compras", "TipoIVAPortesCompra", "Tipo IVA Portes", L, "0;1;2;3;4;5"},
    {"Compras", "IVARgoFinanciacionCompra", "IVA Recargo Financiación", L, kSINO},
    {"Compras", "IncorporarDAmpliadaCompra", "Incorporar Descripción Ampliada", L, kSINO},
    {"Internacional", "Idiomas", "Idiomas", M, ""},
    {"Internacional", "CodigoMonedaBase", "Moneda Base", TTipoControl::Moneda, ""},
    {"Internacional", "CodigoMonedaEuro", "Moneda Euro", TTipoControl::Moneda, ""},
    {"Internacional", "TipoCambioInvertido", "Tipo de Cambio Invertido", L, kSINO},
    {"Intrastat", "NombreTercero", "Datos del Tercero Declarante", T, ""},
    {"Intrastat", "DireccionTercero", "", T, ""},
    {"Intrastat", "CodigoPostalTercero", "", T, ""},
    {"Intrastat", "PoblacionTercero", "", T, ""},
    {"Intrastat", "ProvinciaTercero", "", T, ""},
    {"Intrastat", "CIFTercero", "", T, ""},
    {"Intrastat", "NombreOfIntrastat", "Datos de la Oficina de Intrastat", T, ""},
    {"Intrastat", "DireccionOfIntrastat", "", T, ""},
    {"Intrastat", "CodigoPostalOfIntrastat", "", T, ""},
    {"Intrastat", "PoblacionOfIntrastat", "", T, ""},
    {"Intrastat", "ProvinciaOfIntrastat", "", T, ""},
    {"Intrastat", "CodigoOfIntrastat", "", T, ""},
    {"Intrastat", "IntrastatActivado", "Intrastat Activado", TTipoControl::Casilla, ""},
    {"G.Análisis", "PerfilesCategoriasGA", "", M, ""},
    {"Plantillas", "PlantillaNumericaExt", "", M, ""},
    {"E-Mail", "TextoEMailEnvioDocs", "Texto de mensajes de correo electrónico para Envío de Documentos", M, ""},
    {"Certificados", "TipoUbicacionCertificado", "Tipo de Ubicación del Certificado", L, "Interna;Externa"},
    {"Certificados", "HuellaDigitalCertificado", "Huella Digital del Certificado de Firma Electrónica", T, ""},
    {"Certificados", "PosicionCertificadoFirma", "Posición de la Imágen de Firma (x1,y1,x2,y2)", T, ""},
    {"Certificados", "HuellaDigitalCertifSII", "Huella Digital del Certificado para Organismo Tributario", T, ""},
    {"Certificados", "ModoAplicHuellaDigital", "Modo de Aplicación de Firma Electrónica", L, ""},
    {"Certificados", "HuellaDigitalCertifTrans", "Huella Digital del Certificado para Transportes", T, ""},
    {"Web", "RangoOfertasWebDesde", "Rango de Numeración de Ofertas Web", T, ""},
    {"Web", "RangoOfertasWebHasta", "", T, ""},
    {"Web", "RangoClientesWebDesde", "Rango de Numeración de Clientes Web", T, ""},
    {"Web", "RangoClientesWebHasta", "", T, ""},
    {"Web", "RangoClientesPWebDesde", "Rango de Numeración de Clientes Potenciales Web", T, ""},
    {"Web", "RangoClientesPWebHasta", "", T, ""},
    {"Márgenes", "ModoMargenBeneficio", "Modo de uso de los Márgenes de Beneficio en Ofertas", L, ";Simple;Tabla"},
    {"Márgenes", "MargenBeneficioManoObra", "% Margen Beneficio en Mano de Obra", T, ""},
    {"Márgenes", "MargenBeneficioMaterial", "% Margen Beneficio en Materiales", T, ""},
    {"Márgenes", "MargenBeneficioExternos", "% Margen Beneficio en Trabajos externos", T, ""},
};

// The order here is the order of the tabs, and the position also gives each page its object name,
// from "Pag1" to "Pag15". "IAG" has no row in kControles: CrearPaginas fills that page by hand.
const char* const kPaginas[] = {"General", "Empresa",       "Tipos IVA", "Impresoras", "Ventas",
                                "Compras", "Internacional", "Intrastat", "G.Análisis", "Plantillas",
                                "E-Mail",  "Certificados",  "Web",       "Márgenes",   "IAG"};

const QString kPistaConfiguracion =
    QStringLiteral("Haga doble click o pulse F2 para editar los valores de configuración");

// Every comma combination of the four signing modes, in their order.
QStringList ModosFirma()
{
    // The position in this list is the bit that stands for the mode in the mask below, and also
    // its place within a combination.
    const QStringList modos{QStringLiteral("Factura"), QStringLiteral("Nomina"), QStringLiteral("Factura-E"),
                            QStringLiteral("TBAI")};
    QStringList r;
    // Each mask from 1 to 15 is one combination; 0 is left out because it would choose no mode.
    // Mask 5 has bits 0 and 2 set and gives "Factura,Factura-E".
    for (int mascara = 1; mascara < 16; ++mascara) {
        QStringList elegidos;
        for (int i = 0; i < 4; ++i)
            if (mascara & (1 << i))
                elegidos << modos[i];
        // The modes are joined in list order, so a combination has a single spelling:
        // "Factura,Nomina" is offered, "Nomina,Factura" is not.
        r << elegidos.join(u',');
    }
    // Fewer commas means fewer modes: the 4 single modes come first, then the 6 pairs, the 4
    // triples and the one with all four. The sort has to be stable to keep the mask order within
    // each group, so the pairs start with "Factura,Nomina" (mask 3) and "Factura,Factura-E" (mask
    // 5).
    std::stable_sort(r.begin(), r.end(),
                     [](const QString& a, const QString& b) { return a.count(u',') < b.count(u','); });
    return r;
}

// A memo that is shown only: double click calls the form's editor.
class TVisorConfiguracion : public QPlainTextEdit {
public:
    // The form is passed apart from the parent because the parent is the page of a tab, not the
    // form whose editor is called.
    TVisorConfiguracion(TfGENEPARA* Form, QWidget* Padre) : QPlainTextEdit(Padre), fForm(Form)
    {
        setReadOnly(true);
        setToolTip(kPistaConfiguracion);
    }

protected:
    // The base class is not called, so a double click does not select a word. The viewer passes
    // itself, which tells the form which of the two settings was chosen.
    void mouseDoubleClickEvent(QMouseEvent*) override { fForm->BuscarDatosDBEdit(this); }

private:
    // Not owned: the viewer lives inside the widget tree of this form.
    TfGENEPARA* fForm;
};

} // namespace tfGenePara

using namespace tfGenePara;

TfGENEPARA::TfGENEPARA(QWidget* Parent) : TForm(Parent)
{
    setObjectName(QStringLiteral("fGENEPARA"));
    SetCaption(QStringLiteral("Parámetros Globales"));
    // Only the maximize button is taken away; the other window flags stay as they were.
    setWindowFlags(windowFlags() & ~Qt::WindowMaximizeButtonHint);
    TfGENEINIC::AsignarTecladoEstandar(*this);
    // Has to exist before CrearPaginas, which binds the controls to it and connects to its
    // DataChange signal.
    DataSource1 = new TZRBDataSource(this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    CrearPaginas();
    resize(744, 397);
    FormCreate(this);
}

TfGENEPARA::~TfGENEPARA()
{
    // The controls and the data source go after this part of the form: they
    // no longer call it.
    disconnect(EditModoMargenBeneficio, nullptr, this, nullptr);
    // The lambdas connected in CrearPaginas have this form as their context object, so a
    // disconnect that names just sender and receiver removes them too. The child objects
    // themselves are deleted later, by the base class destructors.
    disconnect(DataSource1, nullptr, this, nullptr);
}

// Works in three passes whose order matters: the pages, then the controls of the table, and then
// the special cases, which look up controls by the names given in the second pass.
void TfGENEPARA::CrearPaginas()
{
    auto* raiz = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    raiz->addWidget(PageControl1);

    // Leads from a page title to its layout, so the rows of kControles and the hand-made controls
    // can find their page.
    QHash<QString, QFormLayout*> formularios;
    for (int i = 0; i < int(std::size(kPaginas)); ++i) {
        const QString titulo = QString::fromUtf8(kPaginas[i]);
        auto* desplazable = new QScrollArea(PageControl1);
        desplazable->setObjectName(QStringLiteral("Pag") + QString::number(i + 1));
        // The page follows the width of the tab, and scroll bars appear when its rows do not fit.
        desplazable->setWidgetResizable(true);
        // Created without a parent because setWidget hands it over to the scroll area, which then
        // owns it.
        auto* pagina = new QWidget;
        desplazable->setWidget(pagina);
        formularios.insert(titulo, new QFormLayout(pagina));
        PageControl1->addTab(desplazable, titulo);
    }

    for (const TControlParametro& c : kControles) {
        QFormLayout* f = formularios.value(QString::fromUtf8(c.Pagina));
        // The layout was installed on the page widget, so its parent widget is that page; the
        // controls are created directly as its children.
        QWidget* padre = f->parentWidget();
        const QString campo = QLatin1String(c.Campo);
        const QString nombre = QStringLiteral("Edit") + campo;
        QWidget* control = nullptr;
        QStringList valores = QString::fromUtf8(c.Valores).split(u';');
        // The choices of this field are computed, not listed in the table, so they replace
        // whatever its row gave.
        if (campo == QLatin1String("ModoAplicHuellaDigital"))
            valores = ModosFirma();
        switch (c.Tipo) {
        case TTipoControl::Texto: {
            auto* e = new fw::ui::TDBEdit(padre);
            e->SetDataSource(DataSource1);
            e->SetDataField(campo);
            control = e;
            break;
        }
        // Both kinds share the widget and differ in one switch: a Lista accepts just its items,
        // while a ListaEditable also takes typed text, such as a resolution other than 150, 300 or
        // 600.
        case TTipoControl::Lista:
        case TTipoControl::ListaEditable: {
            auto* e = new fw::ui::TDBComboBox(padre);
            e->setEditable(c.Tipo == TTipoControl::ListaEditable);
            e->SetItems(valores);
            e->SetDataSource(DataSource1);
            e->SetDataField(campo);
            control = e;
            break;
        }
        case TTipoControl::Memo: {
            auto* e = new fw::ui::TDBMemo(padre);
            e->SetDataSource(DataSource1);
            e->SetDataField(campo);
            control = e;
            break;
        }
        // The label becomes the text of the box itself, which is why the row is added further down
        // without a separate label. The field holds the same "SI" and "NO" that the kSINO lists
        // offer.
        case TTipoControl::Casilla: {
            auto* e = new fw::ui::TDBCheckBox(padre);
            e->setText(QString::fromUtf8(c.Etiqueta));
            e->ValueChecked = QStringLiteral("SI");
            e->ValueUnchecked = QStringLiteral("NO");
            e->SetDataSource(DataSource1);
            e->SetDataField(campo);
            control = e;
            break;
        }
        case TTipoControl::Moneda: {
            auto* e = new fw::ui::TDBLookupComboBox(padre);
            // Without the data module the box has no currencies to offer, but it is still created
            // and bound, so the rest of the form can be built.
            if (ModuloDatos)
                e->SetListSource(ModuloDatos->DSMoneda);
            // The parameter field stores the code of the currency, while the user sees and picks
            // its description.
            e->SetKeyField(QStringLiteral("Codigo"));
            e->SetListField(QStringLiteral("Descripcion"));
            e->SetDataSource(DataSource1);
            e->SetDataField(campo);
            control = e;
            break;
        }
        }
        // The lookups by name at the end of this method depend on this, so it must be set for each
        // control.
        control->setObjectName(nombre);
        if (c.Tipo == TTipoControl::Casilla)
            f->addRow(control);
        else
            f->addRow(QString::fromUtf8(c.Etiqueta), control);

        // This box is placed by hand right after the row of ValidarEntidadSucursal, which fixes
        // its position on the "General" page. It is a plain combo box with no data source, so the
        // binding that serves its neighbours does not load or store its value. The last choice is
        // blank.
        if (campo == QLatin1String("ValidarEntidadSucursal")) {
            EditOrganismoTributario = new QComboBox(padre);
            EditOrganismoTributario->setObjectName(QStringLiteral("EditOrganismoTributario"));
            EditOrganismoTributario->addItems({QStringLiteral("Araba"), QStringLiteral("Bizkaia-240"),
                                               QStringLiteral("Bizkaia-240 (T)"), QStringLiteral("Bizkaia-140"),
                                               QStringLiteral("Bizkaia-140 (T)"), QStringLiteral("Gipuzkoa"),
                                               QStringLiteral("AEAT"), QStringLiteral("VRQ"), QString()});
            f->addRow(QStringLiteral("Organismo Tributario"), EditOrganismoTributario);
        }
    }

    // findChild searches the whole tree by type and name and gives null when either differs.
    // Renaming the field in kControles or changing its control type therefore means changing this
    // line too; the same goes for the two lookups below.
    EditModoMargenBeneficio = findChild<fw::ui::TDBComboBox*>(QStringLiteral("EditModoMargenBeneficio"));
    // The signal comes with any change of the text, made by the user or by code, and not just with
    // a click as the handler's name suggests.
    connect(EditModoMargenBeneficio, &QComboBox::currentTextChanged, this,
            [this] { EditModoMargenBeneficioClick(EditModoMargenBeneficio); });
    EditTipoLetraListados = findChild<fw::ui::TDBEdit*>(QStringLiteral("EditTipoLetraListados"));
    EditTipoLetraListados->setToolTip(
        QStringLiteral("Haga doble clic para acceder al diálogo de tipos de letra disponibles"));
    // A line edit has no signal for a double click, so the form watches the events of this control
    // through a filter.
    EditTipoLetraListados->installEventFilter(this);

    EditPlantillaNumericaExt = findChild<fw::ui::TDBMemo*>(QStringLiteral("EditPlantillaNumericaExt"));
    EditPlantillaNumericaExt->setToolTip(QStringLiteral("Pulse el botón derecho para modificar las plantillas"));
    PopupMenuPlantillas = new QMenu(this);
    PopupMenuPlantillas->setObjectName(QStringLiteral("PopupMenuPlantillas"));
    const char* const plantillas[] = {"Cantidades", "Precios", "Importes", "Porcentajes", "Coeficientes"};
    // The names run 11, 21, 31, 41, 51: for n = 2 the action is "ConfigurarPlantillaNumrica21",
    // with the caption "Configurar Plantilla Numérica 2 (Precios)".
    for (int n = 1; n <= 5; ++n) {
        const QString nombre = QStringLiteral("ConfigurarPlantillaNumrica%1").arg(n * 10 + 1);
        QAction* a = PopupMenuPlantillas->addAction(
            QStringLiteral("Configurar Plantilla Numérica %1 (%2)").arg(n).arg(QLatin1String(plantillas[n - 1])));
        a->setObjectName(nombre);
        // The name is captured by value because the variable ends with this turn of the loop.
        // Adding "Click" gives the method to invoke, so the spelling, "Numrica" included, must
        // match the method names of the form; the compiler does not check it.
        connect(a, &QAction::triggered, this,
                [this, nombre] { fw::ui::InvocarMetodo(this, nombre + QStringLiteral("Click")); });
    }
    PopupMenuPlantillas->addSeparator();
    QAction* defecto = PopupMenuPlantillas->addAction(QStringLiteral("Asignar las Plantillas por Defecto"));
    defecto->setObjectName(QStringLiteral("AsignarlasPlantillasporDefecto1"));
    connect(defecto, &QAction::triggered, this, [this] { AsignarlasPlantillasporDefecto1Click(this); });
    // With this policy the memo does not open its usual edit menu and emits a signal instead,
    // which is answered with the templates menu.
    EditPlantillaNumericaExt->setContextMenuPolicy(Qt::CustomContextMenu);
    // The point is relative to the memo, while a menu is placed in screen coordinates, hence the
    // conversion.
    connect(EditPlantillaNumericaExt, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenuPlantillas->popup(EditPlantillaNumericaExt->mapToGlobal(p)); });

    // The two settings memos: shown masked, edited with the editor.
    QFormLayout* correo = formularios.value(QStringLiteral("E-Mail"));
    EditCfgCorreoElectronico = new TVisorConfiguracion(this, correo->parentWidget());
    EditCfgCorreoElectronico->setObjectName(QStringLiteral("EditCfgCorreoElectronico"));
    // The table pass has already put the memo for the message text on this page, so the viewer is
    // inserted at row 0 to appear above it.
    correo->insertRow(0, EditCfgCorreoElectronico);
    QFormLayout* iag = formularios.value(QStringLiteral("IAG"));
    EditCfgIAG = new TVisorConfiguracion(this, iag->parentWidget());
    EditCfgIAG->setObjectName(QStringLiteral("EditCfgIAG"));
    iag->addRow(EditCfgIAG);
    pbLimpiar_Contexto = new QPushButton(QStringLiteral("&Limpiar Contexto de Conversaciones"), iag->parentWidget());
    pbLimpiar_Contexto->setObjectName(QStringLiteral("pbLimpiar_Contexto"));
    iag->addRow(pbLimpiar_Contexto);
    // The button is tied to its method by name, so renaming the method means changing this text as
    // well.
    ConectarBoton(pbLimpiar_Contexto, QStringLiteral("pbLimpiar_ContextoClick"));
    // The two viewers are not bound to a field as the other controls are, so their text has to be
    // set again whenever the data source reports a change.
    connect(DataSource1, &fw::dataset::TDataSource::DataChange, this, [this] { MostrarConfiguraciones(); });

    // Created without a parent, since addLayout hands it to the root layout. It goes below the
    // tabs and not on a page, so both buttons stay in view whichever tab is open.
    auto* panel = new QHBoxLayout;
    // The stretch comes before the buttons and takes the free width, which pushes them to the
    // right edge.
    panel->addStretch();
    pbGrabar = new QPushButton(QStringLiteral("&Grabar"), this);
    pbGrabar->setObjectName(QStringLiteral("pbGrabar"));
    pbGrabar->setToolTip(QStringLiteral("Grabar los datos en el registro"));
    pbCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    pbCancelar->setObjectName(QStringLiteral("pbCancelar"));
    pbCancelar->setToolTip(QStringLiteral("Abandonar sin grabar los datos en el registro"));
    panel->addWidget(pbGrabar);
    panel->addWidget(pbCancelar);
    raiz->addLayout(panel);
    ConectarBoton(pbGrabar, QStringLiteral("pbGrabarClick"));
    ConectarBoton(pbCancelar, QStringLiteral("pbCancelarClick"));
}
