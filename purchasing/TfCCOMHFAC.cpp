// The purchase-invoice record: components, the invoice's checks and
// changes, its due dates, printing and deletion.
#include "purchasing/TfCCOMHFAC.h"

#include "accounting/TMDContabilidad.h"
#include "common/services/Aspecto.h"
#include "common/services/TfGENEINIC.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBDataSource.h"
#include "data/TZRBTable.h"
#include "helpers/Bancos.h"
#include "helpers/Mensajes.h"
#include "helpers/Numeros.h"
#include "platform/dataset/Abort.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/FiltroEventos.h"
#include "platform/widgets/TCursorEspera.h"
#include "platform/widgets/TDBCheckBox.h"
#include "platform/widgets/TDBComboBox.h"
#include "platform/widgets/TDBEdit.h"
#include "platform/widgets/TDBMemo.h"
#include "platform/widgets/TForm.h"
#include "purchasing/Compras_Interno.h"
#include "purchasing/EfectosFacturaCompra.h"
#include "purchasing/RegistroCompras.h"
#include "purchasing/TMDCompras.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using fw::dataset::TDataSet;
using fw::dataset::TDataSetState;
using fw::dataset::TField;

namespace tfCcomHfac {

// A null table counts as not being edited, so callers can pass a table without testing it first.
// Only dsEdit and dsInsert give true.
bool EnEdicion(const TDataSet* Tabla)
{
    return Tabla && (Tabla->State() == TDataSetState::dsEdit || Tabla->State() == TDataSetState::dsInsert);
}

using fw::ui::Columna;

// The items of "Clave de Tipo de Factura" and the values stored.
const QList<std::pair<QString, QString>> kClavesTipoFactura = {
    {QStringLiteral("Error fundado en derecho y Art. 80 Uno Dos y Seis LIVA"), QStringLiteral("R1")},
    {QStringLiteral("Art. 80.3"), QStringLiteral("R2")},
    {QStringLiteral("Art. 80.4"), QStringLiteral("R3")},
    {QStringLiteral("Resto"), QStringLiteral("R4")},
    {QStringLiteral("Facturas simplificadas"), QStringLiteral("R5")},
    {QStringLiteral("Liquidación complementaria"), QStringLiteral("LC")}};

// Returns the first value of a query that takes no arguments, trimmed. Without the purchasing
// module or its connection the result is an empty string, so a caller that compares it with "NO"
// sees the parameter as not switched off.
QString Parametro(const QString& Sql)
{
    fw::db::TDbConnection* c = MDCompras ? MDCompras->Conexion() : nullptr;
    return c ? compras::Primero(*c, Sql, {}).toString().trimmed() : QString();
}

} // namespace tfCcomHfac

using namespace tfCcomHfac;

// ------------------------------------------------------------ components

TfCCOMHFAC::TfCCOMHFAC(QWidget* Parent)
    : TfEntradaDocumento(QStringLiteral("fCCOMHFAC"), Titulo(), QStringLiteral("FACTURAC"), Parent)
{
    GuardarRejillaAlCerrar = true;
    CrearCabecera();
    // The receipt lines the invoice invoices: its master is set once the
    // tables are open (TrasCrear).
    CrearTablaLineas(QStringLiteral("LENTRADA"), QStringLiteral("CodigoProveedor;NumeroFactura"));
    // The first two index fields are the ones that link the lines to the invoice, so the lines of
    // one invoice stand together. The last two order them by receipt and, within it, by line.
    Table2->SetIndexFieldNames(QStringLiteral("CodigoProveedor;NumeroFactura;NumeroRegistro;Linea"));
    // The receipt lines are shown here but not changed. The Table2 handlers further down also
    // abort every insert, edit and delete.
    Table2->SetReadOnly(true);
    // The pages come before the due dates, because CrearEfectos adds its tab to the PageControl1
    // made here.
    CrearPaginas();
    CrearEfectos();
    SetCampoClave(EditNumeroFactura);
    EnlazarEventosDocumento();
    // Connected once all the controls exist, because CampoCambiado writes to the origin box, the
    // supplier's name, the bank names and the due-date grid without testing them for null.
    connect(DataSource1, &fw::dataset::TDataSource::DataChange, this,
            [this](TField* Campo) { Proteger([this, Campo] { CampoCambiado(Campo); }); });
    resize(1100, 700);
    FormCreate();
}

// The handlers capture this form and call its methods. They are cut here, while the members are
// still alive, so that a table or data source closing later in the destruction cannot call into a
// form already half gone.
TfCCOMHFAC::~TfCCOMHFAC()
{
    disconnect(DataSource1, nullptr, this, nullptr);
    disconnect(DSEfecto, nullptr, this, nullptr);
    for (TZRBTable* t : {Pago, Cobro}) {
        t->BeforeInsert = nullptr;
        t->OnNewRecord = nullptr;
        t->BeforePost = nullptr;
        t->BeforeEdit = nullptr;
    }
}

// Builds the line above the tabs: the invoice's number, date and supplier, followed by the
// buttons. The supplier code is read-only because it is part of the key by which lines, due dates
// and documents are found.
void TfCCOMHFAC::CrearCabecera()
{
    auto* barra = new QHBoxLayout();
    barra->setSpacing(6);
    const auto edit = [this](const char* Nombre, const char* Campo, int Ancho, bool SoloLectura = false) {
        return EditCabecera(Nombre, Campo, Ancho, SoloLectura);
    };
    EditNumeroFactura = edit("EditNumeroFactura", "NumeroFactura", 160);
    EditFecha = edit("EditFecha", "Fecha", 100);
    EditCodigoProveedor = edit("EditCodigoProveedor", "CodigoProveedor", 80, true);
    // A plain box that is not bound to any field: the supplier's name is looked up in PROVEEDR by
    // CampoCambiado each time the record changes.
    EditNombreProveedor = new QLineEdit(AreaCliente());
    EditNombreProveedor->setObjectName(QStringLiteral("EditNombreProveedor"));
    EditNombreProveedor->setReadOnly(true);
    // With click focus the box is left out of the Tab order, yet its text can still be selected
    // and copied with the mouse. The other read-only boxes of the form work the same way.
    EditNombreProveedor->setFocusPolicy(Qt::ClickFocus);
    barra->addWidget(new QLabel(QStringLiteral("Nº Factura"), AreaCliente()));
    barra->addWidget(EditNumeroFactura);
    barra->addWidget(new QLabel(QStringLiteral("Fecha"), AreaCliente()));
    barra->addWidget(EditFecha);
    barra->addWidget(new QLabel(QStringLiteral("Proveedor"), AreaCliente()));
    barra->addWidget(EditCodigoProveedor);
    barra->addWidget(EditNombreProveedor, 1);
    pbImprimir = AgregarBotonBarra(barra, "pbImprimir", QStringLiteral("Imprimir el documento de factura actual"),
                                   QStyle::SP_FileDialogListView, "pbImprimirClick");
    pbDocumentacionElectronica =
        AgregarBotonBarra(barra, "pbDocumentacionElectronica", QStringLiteral("Acceso a la Documentación Electrónica"),
                          QStyle::SP_FileDialogDetailedView, "pbDocumentacionElectronicaClick");
    DisposicionCliente()->addLayout(barra);
    // Leaving the date runs ValidarCampo for that box, and the focus comes back to it when the
    // check refuses.
    fw::ui::AlEvento(EditFecha, QEvent::FocusOut, [this] { EditFechaExit(EditFecha); });
}

// Builds three of the four tabs: general data, amounts and receipt lines. The due dates are added
// afterwards by CrearEfectos.
void TfCCOMHFAC::CrearPaginas()
{
    PageControl1 = new QTabWidget(AreaCliente());
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // Returns the new page together with its grid layout, so each tab can take both in one
    // structured binding.
    auto pagina = [&](const char* Nombre, const QString& Titulo) {
        auto* p = new QWidget(PageControl1);
        p->setObjectName(QLatin1String(Nombre));
        PageControl1->addTab(p, Titulo);
        auto* g = new QGridLayout(p);
        g->setContentsMargins(4, 4, 4, 4);
        return std::pair{p, g};
    };
    // Each field takes two grid columns, its title in Columna and its box in the next one. Fields
    // in the same row therefore go at columns 0, 2, 4 and so on: a field placed at 2 has its box
    // at 3.
    auto campo = [&](QWidget* P, QGridLayout* G, int Fila, int Columna, const QString& Titulo, const char* Nombre,
                     const char* Campo, bool SoloLectura = false) {
        auto* e = EnlazarControlFicha(new fw::ui::TDBEdit(P), Nombre, Campo);
        if (SoloLectura) {
            e->setReadOnly(true);
            e->setFocusPolicy(Qt::ClickFocus);
        }
        G->addWidget(new QLabel(Titulo, P), Fila, Columna);
        G->addWidget(e, Fila, Columna + 1);
        return e;
    };

    auto [general, g] = pagina("TabSheetGeneral", QStringLiteral("General"));
    campo(general, g, 0, 0, QStringLiteral("Empresa Contable"), "EditEmpresaContable", "EmpresaContable", true);
    campo(general, g, 0, 2, QStringLiteral("Ejercicio"), "EditEjercicio", "Ejercicio", true);
    campo(general, g, 0, 4, QStringLiteral("Número Documento Contable"), "EditNumeroDocumento", "NumeroDocumento",
          true);
    // The name, address and CIF are edited as fields of the invoice itself, so correcting them
    // here does not go through the supplier's record.
    campo(general, g, 1, 0, QStringLiteral("Nombre"), "EditNombre", "Nombre");
    campo(general, g, 1, 2, QStringLiteral("Razón Social"), "EditRazonSocial", "RazonSocial");
    campo(general, g, 2, 0, QStringLiteral("Dirección"), "EditDireccion", "Direccion");
    campo(general, g, 2, 2, QStringLiteral("Código Postal/Población"), "EditCodigoPostal", "CodigoPostal");
    campo(general, g, 2, 4, QString(), "EditPoblacion", "Poblacion");
    campo(general, g, 3, 0, QStringLiteral("Provincia"), "EditProvincia", "Provincia");
    campo(general, g, 3, 2, QStringLiteral("País"), "EditPais", "Pais");
    campo(general, g, 3, 4, QStringLiteral("CIF"), "EditCIF", "CIF");
    EditOrigen = campo(general, g, 4, 0, QStringLiteral("Origen"), "EditOrigen", "Origen", true);
    EditOrigenImputacion =
        EnlazarControlFicha(new fw::ui::TDBComboBox(general), "EditOrigenImputacion", "OrigenImputacion");
    // CampoCambiado disables this box while the invoice is posted.
    EditOrigenImputacion->SetItems({QStringLiteral("Compra"), QStringLiteral("Inversion"), QStringLiteral("Gasto"),
                                    QStringLiteral("Gasto No Deducible")});
    g->addWidget(new QLabel(QStringLiteral("Origen Imputación"), general), 4, 2);
    g->addWidget(EditOrigenImputacion, 4, 3);
    EditContabilizada = EnlazarControlFicha(new fw::ui::TDBCheckBox(general), "EditContabilizada", "Contabilizada");
    EditContabilizada->setText(QStringLiteral("Factura Contabilizada"));
    EditAnticipo = EnlazarControlFicha(new fw::ui::TDBCheckBox(general), "EditAnticipo", "Anticipo");
    EditAnticipo->setText(QStringLiteral("Anticipo"));
    // The boxes store the texts "SI" and "NO". The posted check in CampoCambiado and the deletion
    // compare Contabilizada with exactly "SI", so these values must stay in step with them.
    for (fw::ui::TDBCheckBox* c : {EditContabilizada, EditAnticipo}) {
        c->ValueChecked = QStringLiteral("SI");
        c->ValueUnchecked = QStringLiteral("NO");
    }
    g->addWidget(EditContabilizada, 5, 0, 1, 2);
    g->addWidget(EditAnticipo, 5, 2, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Factura Rectificativa"), general), 6, 0);
    EditNumeroFacturaRectificada = EnlazarControlFicha(new fw::ui::TDBMemo(general), "EditNumeroFacturaRectificada",
                                                       "NumeroFacturaRectificada");
    EditNumeroFacturaRectificada->setMaximumHeight(50);
    g->addWidget(new QLabel(QStringLiteral("N.Factura Rectificada"), general), 7, 0);
    g->addWidget(EditNumeroFacturaRectificada, 7, 1, 1, 3);
    EditTipoFacturaRectificativa = EnlazarControlFicha(new fw::ui::TDBComboBox(general), "EditTipoFacturaRectificativa",
                                                       "TipoFacturaRectificativa");
    // The empty last item lets the user take the type away again.
    EditTipoFacturaRectificativa->SetItems({QStringLiteral("Sustitucion"), QStringLiteral("Diferencias"), QString()});
    g->addWidget(new QLabel(QStringLiteral("Tipo Factura Rectificativa"), general), 8, 0);
    g->addWidget(EditTipoFacturaRectificativa, 8, 1);
    // "Clave de Tipo de Factura": the items shown, their codes stored.
    EditClaveTipoFactura =
        EnlazarControlFicha(new fw::ui::TDBComboBox(general), "EditClaveTipoFactura", "ClaveTipoFactura");
    // The list offers the codes themselves, R1 to LC, so what is chosen is what is stored.
    QStringList claves;
    for (const auto& [texto, codigo] : kClavesTipoFactura)
        claves << codigo;
    EditClaveTipoFactura->SetItems(claves);
    // The long wording of each code goes in its tooltip. Items and tooltips are matched by
    // position, so both loops must follow the order of kClavesTipoFactura.
    for (int i = 0; i < kClavesTipoFactura.size(); ++i)
        EditClaveTipoFactura->setItemData(i, kClavesTipoFactura.at(i).first, Qt::ToolTipRole);
    g->addWidget(new QLabel(QStringLiteral("Clave de Tipo de Factura"), general), 9, 0);
    g->addWidget(EditClaveTipoFactura, 9, 1);
    g->setRowStretch(10, 1);
    // Leaving the memo tidies the list of invoices and checks it; a double click opens the search
    // that adds to it.
    fw::ui::AlEvento(EditNumeroFacturaRectificada, QEvent::FocusOut,
                     [this] { EditNumeroFacturaRectificadaExit(EditNumeroFacturaRectificada); });
    fw::ui::AlEvento(EditNumeroFacturaRectificada, QEvent::MouseButtonDblClick,
                     [this] { BuscarDatosDBEdit(EditNumeroFacturaRectificada); });

    auto [importes, gi] = pagina("TabSheetImportes", QStringLiteral("Importes"));
    int fila = 0;
    // A titled entry opens a new row. An untitled one goes beside the row before it, at column 2,
    // which is how each discount's percentage and amount share a line.
    for (const auto& [titulo, nombre, nombreCampo] :
         {std::tuple{"Importe Bruto", "EditImporteBruto", "ImporteBruto"},
          std::tuple{"Descuento Comercial", "EditDtoComercial", "DtoComercial"},
          std::tuple{"", "EditImporteDtoComercial", "ImporteDtoComercial"},
          std::tuple{"Descuento Especial", "EditDtoEspecial", "DtoEspecial"},
          std::tuple{"", "EditImporteDtoEspecial", "ImporteDtoEspecial"},
          std::tuple{"Descuento Pronto Pago", "EditDtoPPago", "DtoPPago"},
          std::tuple{"", "EditImporteDtoPPago", "ImporteDtoPPago"},
          std::tuple{"Portes", "EditImportePortes", "ImportePortes"},
          std::tuple{"Embalajes", "EditImporteEmbalaje", "ImporteEmbalaje"},
          std::tuple{"Recargo Financiación", "EditImporteRgoFinanciacion", "ImporteRgoFinanciacion"},
          std::tuple{"Importe Anticipo", "EditImporteAnticipo", "ImporteAnticipo"},
          std::tuple{"Retención IRPF", "EditImporteRetencionIRPF", "ImporteRetencionIRPF"},
          std::tuple{"Moneda/Cambio", "EditCodigoMoneda", "CodigoMoneda"}}) {
        // For example, "Descuento Comercial" is placed at row 1 and fila becomes 2; the untitled
        // ImporteDtoComercial that follows then goes to row 2 - 1 = 1, column 2. An untitled entry
        // must therefore never come first in the list.
        const bool aparte = QByteArray(titulo).isEmpty();
        campo(importes, gi, aparte ? fila - 1 : fila, aparte ? 2 : 0, QString::fromUtf8(titulo), nombre, nombreCampo,
              true);
        // Only titled entries advance the row. After the ten titled entries fila is 10, so the
        // exchange rate placed at fila - 1 falls in row 9, beside the currency code.
        if (!aparte)
            ++fila;
    }
    // The exchange rate is the one amount the user may correct.
    campo(importes, gi, fila - 1, 2, QString(), "EditCambio", "Cambio");
    // The invoice keeps its VAT in three numbered sets of fields, one grid row for each. The field
    // name is the base name plus the number, and the columns go 4, 6, 8, 10, 12: for i = 2,
    // BaseImponible2 is at row 1, column 4, and ImporteIVA2 at column 8.
    for (int i = 1; i <= 3; ++i) {
        const QByteArray n = QByteArray::number(i);
        int columna = 4;
        for (const auto& [titulo, base] :
             {std::pair{"Base", "BaseImponible"}, std::pair{"%", "PorcentajeIVA"}, std::pair{"IVA", "ImporteIVA"},
              std::pair{"%", "PorcentajeRgo"}, std::pair{"Rgo.Equivalencia", "ImporteRgo"}}) {
            const QByteArray campoBase = QByteArray(base) + n;
            campo(importes, gi, i - 1, columna, QString::fromUtf8(titulo), QByteArray("Edit" + campoBase).constData(),
                  campoBase.constData(), true);
            columna += 2;
        }
    }
    // Row 3 is the first one free under the three VAT rows.
    campo(importes, gi, 3, 4, QStringLiteral("Total Factura"), "EditTotalFactura", "TotalFactura", true);
    gi->addWidget(new QLabel(QStringLiteral("Impuesto Ecológico"), importes), 4, 4);
    // The ecological tax is a label and not a bound box, since it is summed from the receipt lines
    // by MostrarImpuestoEco.
    PanelImpuestoEco = new QLabel(importes);
    PanelImpuestoEco->setObjectName(QStringLiteral("PanelImpuestoEco"));
    PanelImpuestoEco->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    gi->addWidget(PanelImpuestoEco, 4, 5);
    gi->setRowStretch(fila + 1, 1);

    auto [entradas, ge] = pagina("TabSheetEntradas", QStringLiteral("Entradas"));
    QWidget* panel = CrearRejillaLineas();
    panel->setParent(entradas);
    Rejilla->SetColumns({Columna("NumeroRegistro", QStringLiteral("Nº Registro"), 70, true),
                         Columna("Linea", QStringLiteral("Lin"), 35, true),
                         Columna("CodigoAlmacenEntrada", QStringLiteral("AS"), 30, true),
                         Columna("CodigoArticulo", QStringLiteral("Artículo"), 110, true),
                         Columna("Descripcion", QStringLiteral("Descripción"), 200, true),
                         Columna("Cantidad", QStringLiteral("Cantidad"), 70, true),
                         Columna("Precio", QStringLiteral("Precio"), 70, true),
                         Columna("Dto1", QStringLiteral("Dto1"), 45, true),
                         Columna("Dto2", QStringLiteral("Dto2"), 45, true),
                         Columna("Dto3", QStringLiteral("Dto3"), 45, true),
                         Columna("Importe", QStringLiteral("Importe"), 80, true),
                         Columna("PorcentajeIVA", QStringLiteral("% IVA"), 45, true),
                         Columna("PorcentajeRgo", QStringLiteral("% Rgo"), 45, true),
                         Columna("NumeroLote", QStringLiteral("Nº Lote"), 80, true),
                         Columna("NumeroMovimiento", QStringLiteral("Nº Movto"), 70, true),
                         Columna("NumeroPedido", QStringLiteral("Nº Pedido"), 70, true),
                         Columna("LineaPedido", QStringLiteral("Linea Pedido"), 60, true)});
    ge->addWidget(panel, 0, 0);

    DisposicionCliente()->addWidget(PageControl1, 1);
}

// Builds the due-dates tab: the payment method and bank account, which are fields of the invoice,
// and a grid over PAGO or COBRO. Both tables are made here, but a single data source serves the
// grid, and MostrarEfectos decides which table it shows.
void TfCCOMHFAC::CrearEfectos()
{
    auto* pagina = new QWidget(PageControl1);
    pagina->setObjectName(QStringLiteral("TabSheetVencimientos"));
    PageControl1->addTab(pagina, QStringLiteral("Vencimientos"));
    auto* g = new QGridLayout(pagina);
    auto edit = [&](const char* Nombre, const char* Campo, int Fila, int Columna, const QString& Titulo) {
        auto* e = EnlazarControlFicha(new fw::ui::TDBEdit(pagina), Nombre, Campo);
        g->addWidget(new QLabel(Titulo, pagina), Fila, Columna);
        g->addWidget(e, Fila, Columna + 1);
        return e;
    };
    EditCodigoFPago = edit("EditCodigoFPago", "CodigoFPago", 0, 0, QStringLiteral("Forma Pago"));
    // These four boxes are the parts of one account number. ValidarCampo joins them in this order
    // to check it, and CampoCambiado passes them on together to the due dates.
    EditCodigoEntidad = edit("EditCodigoEntidad", "CodigoEntidad", 1, 0, QStringLiteral("Entidad"));
    EditCodigoSucursal = edit("EditCodigoSucursal", "CodigoSucursal", 1, 2, QStringLiteral("Sucursal"));
    EditDigitosControl = edit("EditDigitosControl", "DigitosControl", 1, 4, QStringLiteral("DC"));
    EditNumeroCuenta = edit("EditNumeroCuenta", "NumeroCuenta", 1, 6, QStringLiteral("Número Cuenta"));
    // The IBAN and SWIFT codes are not in the list of fields that CampoCambiado watches, so typing
    // them does not touch the due dates.
    edit("EditCodigoIBAN", "CodigoIBAN", 3, 0, QStringLiteral("Código IBAN"));
    edit("EditCodigoSWIFT", "CodigoSWIFT", 3, 2, QStringLiteral("Código SWIFT"));
    // Both names are looked up from the entity and branch codes by MostrarEntidadSucursal and are
    // not stored with the invoice.
    EditNombreEntidad = new QLineEdit(pagina);
    EditNombreEntidad->setObjectName(QStringLiteral("EditNombreEntidad"));
    EditNombreSucursal = new QLineEdit(pagina);
    EditNombreSucursal->setObjectName(QStringLiteral("EditNombreSucursal"));
    for (QLineEdit* e : {EditNombreEntidad, EditNombreSucursal}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::ClickFocus);
    }
    g->addWidget(new QLabel(QStringLiteral("Nombre Entidad"), pagina), 2, 0);
    g->addWidget(EditNombreEntidad, 2, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Nombre Sucursal"), pagina), 2, 4);
    g->addWidget(EditNombreSucursal, 2, 5, 1, 3);

    // The due dates: PAGO or COBRO, reopened on the invoice's accounting
    // company as the invoice changes.
    auto tabla = [&](const char* Nombre, const char* Tabla) {
        auto* t = new TZRBTable(this);
        t->setObjectName(QLatin1String(Nombre));
        t->SetDatabaseName(QStringLiteral("ZRBPDX"));
        t->SetTableName(QLatin1String(Tabla));
        // The handlers act on Efecto() and not on the dataset they are given. This holds as long
        // as only the table on show is edited, which is why MostrarEfectos cancels an edit left
        // open in the other one.
        t->BeforeInsert = [this](TDataSet&) { EfectoBeforeInsert(Efecto()); };
        t->OnNewRecord = [this](TDataSet&) { EfectoNewRecord(Efecto()); };
        t->BeforePost = [this](TDataSet&) { EfectoBeforePost(Efecto()); };
        t->BeforeEdit = [this](TDataSet&) { PagoBeforeEdit(Efecto()); };
        return t;
    };
    Pago = tabla("Pago", "PAGO");
    Cobro = tabla("Cobro", "COBRO");
    DSEfecto = new TZRBDataSource(this);
    DSEfecto->setObjectName(QStringLiteral("DSEfecto"));
    // A starting value only: MostrarEfectos moves the source to COBRO when the invoice calls for
    // it.
    DSEfecto->SetDataSet(Pago);
    // Typing in the grid is enough to start editing a due date, which then goes through
    // PagoBeforeEdit.
    DSEfecto->AutoEdit = true;
    // A due date being typed puts the form in its editing state: the
    // accept and cancel buttons are for it, as for the invoice's data.
    connect(DSEfecto, &fw::dataset::TDataSource::StateChange, this, [this] { EstadoCambiado(); });
    DBGrid2 = new TZRBDBGrid(pagina);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->SetDataSource(DSEfecto);
    DBGrid2->setTabKeyNavigation(true);
    g->addWidget(DBGrid2, 4, 0, 1, 8);
    g->setRowStretch(4, 1);
    // Leaving any of the four parts checks the account. Only the entity and the branch have a
    // table to search, so only they answer to a double click.
    for (fw::ui::TDBEdit* e : {EditCodigoEntidad, EditCodigoSucursal, EditDigitosControl, EditNumeroCuenta}) {
        fw::ui::AlEvento(e, QEvent::FocusOut, [this, e] { EditBancoExit(e); });
        if (e == EditCodigoEntidad || e == EditCodigoSucursal)
            fw::ui::AlEvento(e, QEvent::MouseButtonDblClick, [this, e] { BuscarDatosDBEdit(e); });
    }
    fw::ui::AlEvento(EditCodigoFPago, QEvent::MouseButtonDblClick, [this] { BuscarDatosDBEdit(EditCodigoFPago); });
}

// Second stage of the creation, for what needs the tables open: the master link of the lines, the
// saved grid settings, the state of the buttons and the first invoice.
void TfCCOMHFAC::TrasCrear()
{
    Proteger([this] {
        if (MDCompras)
            MDCompras->RefrescarParametros();
        // From here on the lines follow the current invoice, through the two fields named when the
        // table was created.
        Table2->SetMasterSource(DataSource1);
    });
    SeguirSalidaColumna();
    // Applied after CrearPaginas has set the columns, as there would be no columns to apply the
    // settings to before.
    if (ModuloDatos)
        ModuloDatos->AplicarConfiguracionGrid(objectName(), Rejilla);
    // Invoices come from the receipts' invoicing only.
    DataSource1->OnStateChange = [this](fw::dataset::TDataSource&) { EstadoCambiado(); };
    // Called once by hand so that the buttons are right before the first change of state arrives.
    EstadoCambiado();
    PageControl1->setCurrentIndex(0);
    Proteger([this] {
        Table1->First();
        MostrarEfectos();
    });
}

// Runs for changes of state of both the invoice and the due dates. The common handler goes first,
// so that the settings below have the last word.
void TfCCOMHFAC::EstadoCambiado()
{
    DataSource1StateChange(DataSource1);
    const bool editando = EditandoCabecera();
    // The common handler is given only the invoice's data source, so a due date being edited has
    // to turn on the editing controls here.
    if (EnEdicion(Efecto()))
        ActivarControlesEdicion(true);
    // Adding stays disabled in every state, which matches the empty AgregarClick.
    pbAgregar->setEnabled(false);
    Agregar->setEnabled(false);
    // Both actions wait for the end of the header's edit. A due date being edited does not hold
    // them back.
    pbDocumentacionElectronica->setEnabled(!editando);
    pbImprimir->setEnabled(!editando);
}

// ------------------------------------------------------------ state

int TfCCOMHFAC::ProveedorActual() const
{
    // Zero stands for no current invoice, with the table closed or empty. The other methods test
    // for it before they query, print or change anything.
    return Table1->Active() && !Table1->IsEmpty() ? Table1->FieldByName(QStringLiteral("CodigoProveedor"))->AsInteger()
                                                  : 0;
}

QString TfCCOMHFAC::FacturaActual() const
{
    // Goes together with ProveedorActual: an invoice is identified by supplier and number, so the
    // number is not used alone.
    return Table1->Active() && !Table1->IsEmpty() ? Table1->FieldByName(QStringLiteral("NumeroFactura"))->AsString()
                                                  : QString();
}

// The due-date table in use. The answer depends on fEsCobro, which MostrarEfectos sets, so a
// pointer kept across a call to that method may be the wrong table afterwards.
TZRBTable* TfCCOMHFAC::Efecto() const
{
    return fEsCobro ? Cobro : Pago;
}

// Handles two events. A null field means that the record as a whole changed, and everything
// derived from it is shown again; a given field means one value changed, which matters only for
// the bank account.
void TfCCOMHFAC::CampoCambiado(const TField* Campo)
{
    // Whether a posted invoice's nature may be changed.
    const bool contabilizada = Table1->Active() && !Table1->IsEmpty()
                               && Table1->FieldByName(QStringLiteral("Contabilizada"))->AsString().trimmed()
                                      == QLatin1String("SI");
    EditOrigenImputacion->setEnabled(!contabilizada);
    // With no connection or no invoice the name is cleared, so that the previous supplier's does
    // not stay on screen.
    if (!Campo) {
        fw::db::TDbConnection* c = MDCompras ? MDCompras->Conexion() : nullptr;
        EditNombreProveedor->setText(
            c && ProveedorActual() != 0
                ? compras::Primero(*c, QStringLiteral("SELECT Nombre FROM PROVEEDR WHERE Codigo = ?"), {ProveedorActual()})
                      .toString()
                : QString());
        MostrarEntidadSucursal();
        MostrarEfectos();
        MostrarImpuestoEco();
        return;
    }
    static const QStringList banco = {QStringLiteral("CodigoEntidad"), QStringLiteral("CodigoSucursal"),
                                      QStringLiteral("DigitosControl"), QStringLiteral("NumeroCuenta")};
    // Changes to any other field end here. The comparison ignores case, so the spelling of the
    // field name in the table does not matter.
    if (!banco.contains(Campo->FieldName(), Qt::CaseInsensitive) || !MDCompras || ProveedorActual() == 0)
        return;
    // The new account reaches the due dates not managed yet.
    QStringList cuenta;
    // All four parts are sent, in the order of banco, even when just one of them changed.
    for (const QString& c : banco)
        cuenta << Table1->FieldByName(c)->AsString();
    // The grid is read again only when the module answers that the change was made.
    if (MDCompras->CambiarCuentaBancariaFactura(ProveedorActual(), FacturaActual(), cuenta))
        Efecto()->Refresh();
}

// Brings the due dates of the current invoice to the grid: finds out whether they are payments or
// collections, opens that table for the right company, limits it to the invoice and sets columns
// and colour. It must run again after anything that can change the invoice or its due dates.
void TfCCOMHFAC::MostrarEfectos()
{
    const QVariantList factura{ProveedorActual(), FacturaActual()};
    TMDCompras::TEfectosFactura e;
    // False without the purchasing module, without an invoice, or when the module finds no
    // accounting data for it. The calls are chained, so the module is not asked about supplier 0.
    const bool hay = MDCompras && factura[0].toInt() != 0
                     && MDCompras->EfectosFactura(factura[0].toInt(), factura[1].toString(), e);
    // Must be set before Efecto() is called below, since that method reads it.
    fEsCobro = hay && e.Cobro;
    TZRBTable* tabla = Efecto();
    TZRBTable* otra = fEsCobro ? Pago : Cobro;
    // An edit left open in the table about to be hidden is dropped: the user could no longer see
    // it, and the handlers would look at the other table.
    if (EnEdicion(otra))
        otra->Cancel();
    if (DSEfecto->DataSet() != tabla)
        DSEfecto->SetDataSet(tabla);
    // Company 0 is passed when there is no invoice. If the table cannot be opened the method stops
    // here, leaving the grid's columns and colours as they were.
    if (!efectosFacturaCompra::AbrirEnEmpresaContable(tabla, hay ? e.EmpresaContable : 0))
        return;
    // Payments up to 99, collections from 100; nothing without an invoice.
    const QVariantList desde{e.Ejercicio, e.NumeroDocumento, fEsCobro ? 100 : 0};
    // The range covers the order number within one document. A payment invoice shows numbers 0 to
    // 99 and a collection 100 to 32767, so number 99 is still a payment and 100 is the first
    // collection.
    const QVariantList hasta{e.Ejercicio, e.NumeroDocumento, fEsCobro ? 32767 : 99};
    tabla->SetRange(desde, hasta);
    fFacturaMostrada = factura;
    const QStringList situaciones = TMDCompras::SituacionesSinGestionar(fEsCobro);
    fw::ui::TColumn situacion = Columna("Situacion", QStringLiteral("Situación"), 130);
    // For collections the second and third situations change places in the drop-down list, so the
    // list for them needs at least three entries. Payments keep the order they come in.
    situacion.PickList = fEsCobro ? QStringList{situaciones[0], situaciones[2], situaciones[1]} : situaciones;
    // The columns are set again on every call, because the list of situations depends on the table
    // shown. The order number is marked apart from the three columns the user fills in.
    DBGrid2->SetColumns({Columna("NumeroOrden", QStringLiteral("Nº Orden"), 60, true),
                         Columna("FechaVencimiento", QStringLiteral("Vencimiento"), 90),
                         Columna("Importe", QStringLiteral("Importe"), 90), situacion});
    // Collections of a negative invoice in red.
    QPalette paleta = DBGrid2->palette();
    // The normal colour is set explicitly for payments, or the red of a collection shown before
    // would remain.
    paleta.setColor(QPalette::Text, fEsCobro ? GetBetterColor(Qt::red) : palette().color(QPalette::Text));
    DBGrid2->setPalette(paleta);
}

void TfCCOMHFAC::MostrarImpuestoEco()
{
    fw::db::TDbConnection* c = MDCompras ? MDCompras->Conexion() : nullptr;
    double eco = 0;
    if (c && ProveedorActual() != 0)
        eco = compras::Numero(compras::Primero(*c,
                                               QStringLiteral("SELECT SUM(Importe) AS ImporteEco FROM LENTRADA "
                                                              "WHERE CodigoProveedor = ? AND NumeroFactura = ? "
                                                              "AND Linea >= 9000"),
                                               {ProveedorActual(), FacturaActual()}));
    // In the amounts' mask (the standard one when it is left empty).
    QString texto;
    // Mask 3 is used if it has been filled in, and mask 0 otherwise.
    FormatearNumero(PlantillaNumerica(3).isEmpty() ? 0 : 3, eco, texto);
    // The label is aligned to the right, so the added space keeps the figure off its edge.
    PanelImpuestoEco->setText(texto + u' ');
}

// ------------------------------------------------------------ the invoice

void TfCCOMHFAC::AgregarClick(QObject*)
{
    // Invoices are made by the receipts' invoicing.
}

// Saves a table if it is being edited and tells whether it ended out of editing. With nothing to
// save it gives true, so callers may chain several saves. A refusal by a check leaves the edit
// open for correction, while any other error drops it.
bool TfCCOMHFAC::GrabarDatos(TZRBTable* Tabla)
{
    if (!EnEdicion(Tabla))
        return true;
    try {
        if (Tabla == Table1)
            GrabarTabla1();
        else
            Tabla->Post();
    } catch (const fw::dataset::EAbort&) {
        return false; // the check that refused it has told the user
    } catch (const std::exception& Error) {
        // The changes are lost at this point: the edit is cancelled before the reason is shown, so
        // the form is not left editing a record that the table refused.
        Tabla->Cancel();
        MensajeAviso(QStringLiteral("¡No es posible grabar el registro!. Motivo: ") + QString::fromUtf8(Error.what()));
        return false;
    }
    // Success is read from the table's state, so a save that returned without leaving the edit
    // state still counts as failed.
    return !EnEdicion(Tabla);
}

// Saves the invoice first and then the due date. If the invoice is refused, the due date is left
// in editing and not written.
void TfCCOMHFAC::pbConformeClick(QObject*)
{
    Proteger([this] {
        // Moves what is still only typed in the focused control into the record, so that the save
        // does not miss it.
        Table1->UpdateRecord();
        if (EditandoCabecera() && !GrabarDatos(Table1))
            return;
        // The text in an open grid cell is not in the record yet; it has to be confirmed before
        // the post.
        ConfirmarEdicionRejilla(DBGrid2);
        GrabarDatos(Efecto());
    });
}

// The due date's edit goes first, while Efecto() still names the table it belongs to. Cancelling
// the invoice can show the record again and choose the table anew.
void TfCCOMHFAC::pbCancelarClick(QObject*)
{
    Proteger([this] {
        Efecto()->Cancel();
        Table1->Cancel();
    });
}

// MostrarEfectos picks the table and range for the invoice just read; the refresh after it reads
// the rows again even when neither has changed.
void TfCCOMHFAC::pbRefrescarClick(QObject*)
{
    Proteger([this] {
        RefrescarDocumento();
        MostrarEfectos();
        Efecto()->Refresh();
    });
}

void TfCCOMHFAC::Table1BeforeEdit(QObject*) { }

// The argument is not used: the full check runs in every case.
bool TfCCOMHFAC::ValidarDatos(int)
{
    return ValidarCampo(nullptr);
}

// The abort raises EAbort, which GrabarDatos takes as a refusal already explained to the user: the
// record stays in editing with what was typed.
void TfCCOMHFAC::Table1BeforePost(QObject*)
{
    if (!ValidarCampo(nullptr))
        fw::dataset::Abort();
}

void TfCCOMHFAC::Table1AfterPost(QObject*)
{
    if (TfGENEINIC* s = Servicios())
        s->DataSetAfterPostStandard(*Table1);
}

void TfCCOMHFAC::Table1CalcFields(QObject*) { }

// The button stays pressed to show that the invoice has electronic documents. They are kept under
// supplier and number joined by a bar, such as "12|A5", and DocumentacionElectronica1Click must
// build the same key to find them.
void TfCCOMHFAC::Table1AfterScroll(QObject*)
{
    pbDocumentacionElectronica->setDown(
        ModuloDatos && ProveedorActual() != 0
        && ModuloDatos->TieneDocumentacionElectronica(QStringLiteral("FACTURAC"),
                                                      QString::number(ProveedorActual()) + u'|' + FacturaActual()));
}

// The two names start empty and are filled only if the pair of codes is found, so an unknown
// branch clears the boxes and does not leave the earlier names.
void TfCCOMHFAC::MostrarEntidadSucursal()
{
    fw::db::TDbConnection* c = MDCompras ? MDCompras->Conexion() : nullptr;
    QString entidad, sucursal;
    if (c && ProveedorActual() != 0)
        c->ReadRows(QStringLiteral("SELECT NombreEntidad, NombreSucursal FROM ENTIDAD WHERE CodigoEntidad = ? "
                                   "AND CodigoSucursal = ?"),
                    {Table1->FieldByName(QStringLiteral("CodigoEntidad"))->AsString(),
                     Table1->FieldByName(QStringLiteral("CodigoSucursal"))->AsString()},
                    2, [&](const QVariant* v) {
                        entidad = v[0].toString();
                        sucursal = v[1].toString();
                    });
    EditNombreEntidad->setText(entidad);
    EditNombreSucursal->setText(sucursal);
}

// The toolbar button shares the menu action's handler, and the action stands in when there is no
// sender.
void TfCCOMHFAC::pbDocumentacionElectronicaClick(QObject* Sender)
{
    DocumentacionElectronica1Click(Sender ? Sender : DocumentacionElectronica1);
}

void TfCCOMHFAC::DocumentacionElectronica1Click(QObject* Sender)
{
    Proteger([this, Sender] {
        if (ProveedorActual() != 0)
            ServiciosBusqueda().DocumentacionElectronica(
                QStringLiteral("FACTURAC"), QString::number(ProveedorActual()) + u'|' + FacturaActual(), Sender);
    });
}

void TfCCOMHFAC::pbImprimirClick(QObject*)
{
    Proteger([this] {
        // With no current invoice there is no key or date to print by, so the click does nothing.
        if (ProveedorActual() == 0)
            return;
        ImprimirFacturaCompra(ProveedorActual(), FacturaActual(),
                              Table1->FieldByName(QStringLiteral("Fecha"))->AsDateTime().date());
    });
}

// ------------------------------------------------------------ checks

bool TfCCOMHFAC::ValidarCampo(QObject* Sender)
{
    // One check for every moment. A null Sender means the full check made before saving; a control
    // means that only what concerns it is looked at, as on leaving it. False means that the value
    // is refused.
    TZRBTable* efecto = Efecto();
    const bool factura = EnEdicion(Table1);
    const bool vencimiento = EnEdicion(efecto);
    // Nothing is checked when the user is on the way to the cancel button; otherwise a wrong value
    // would hold the focus and the edit could not be abandoned.
    if ((!factura && !vencimiento) || ActiveControl() == pbCancelar)
        return true;
    // A due date without an order number is passed over, before any of the checks below.
    if (vencimiento && efecto->FieldByName(QStringLiteral("NumeroOrden"))->IsNull())
        return true;
    if (factura && !Table1->FieldByName(QStringLiteral("Fecha"))->AsDateTime().isValid())
        MensajeAviso(QStringLiteral("¡ Debe introducir una fecha valida!"));
    // While a due date is being edited its own check decides the result, and the invoice checks
    // further down are not reached.
    if (vencimiento) {
        QString campo;
        // The column's field name is given only when a grid cell is being left. In a full check
        // campo stays empty.
        if (Sender == DBGrid2)
            if (const TField* f = DBGrid2->CampoDeColumna(ColumnaSeleccionada(DBGrid2)))
                campo = f->FieldName();
        return efectosFacturaCompra::ValidarEfecto(*efecto, campo, fEsCobro);
    }
    const bool todo = Sender == nullptr;
    const auto texto = [this](const char* Campo) {
        return Table1->FieldByName(QLatin1String(Campo))->AsString().trimmed();
    };
    // The check for the bank can ask the user and create a record, so it is tried only for its own
    // two boxes or in the full check.
    if ((todo || Sender == EditCodigoSucursal || Sender == EditCodigoEntidad) && !ValidarEntidadSucursal())
        return false;
    // The four parts are joined in the order entity, branch, control digits, account: 4 + 4 + 2 +
    // 10 digits for a complete CCC. An account with all parts blank is not checked, and a wrong
    // one brings a warning without making this method return false.
    if ((todo || Sender == EditNumeroCuenta)
        && !(texto("CodigoEntidad") + texto("CodigoSucursal") + texto("DigitosControl") + texto("NumeroCuenta"))
                .isEmpty()
        && !CuentaBancariaValida(texto("CodigoEntidad") + texto("CodigoSucursal") + texto("DigitosControl")
                                 + texto("NumeroCuenta")))
        MensajeAviso(QStringLiteral("¡La CCC (Entidad-Sucursal-DC-Numero de Cuenta) no es válida!"));
    if (todo || Sender == EditNumeroFacturaRectificada) {
        // An invoice that rectifies none has no rectification type or key, so both are emptied.
        // Each is written only if it holds something, which avoids marking the record as changed
        // for nothing.
        if (texto("NumeroFacturaRectificada").isEmpty()) {
            for (const char* c : {"TipoFacturaRectificativa", "ClaveTipoFactura"})
                if (!Table1->FieldByName(QLatin1String(c))->AsString().isEmpty())
                    Table1->FieldByName(QLatin1String(c))->SetAsString(QString());
        } else if (MDContabilidad
                   && !MDContabilidad->ValidarNumeroFacturaRectificada(
                       QStringLiteral("FACTURAC"), texto("NumeroFacturaRectificada"), texto("Origen"),
                       Table1->FieldByName(QStringLiteral("TotalFactura"))->AsFloat(),
                       Table1->FieldByName(QStringLiteral("Ejercicio"))->AsInteger(),
                       QString::number(ProveedorActual()))) {
            return false;
        } else if (todo) {
            // Asked for only in the full check, because on leaving the list the user has not yet
            // had the chance to choose the type and the key.
            if (texto("TipoFacturaRectificativa").isEmpty()) {
                MensajeAviso(QStringLiteral("¡Debe seleccionar el Tipo de Factura Rectificativa!"));
                return false;
            }
            if (texto("ClaveTipoFactura").isEmpty()) {
                MensajeAviso(QStringLiteral("¡Debe seleccionar la Clave del Tipo de Factura!"));
                return false;
            }
        }
    }
    return true;
}

// Accepts a known entity and branch, or offers to create the missing one. The result is false if
// the user declines or the creation does not succeed.
bool TfCCOMHFAC::ValidarEntidadSucursal()
{
    // Only the exact value "NO" turns the check off; an empty or missing parameter leaves it on.
    if (Parametro(QStringLiteral("SELECT ValidarEntidadSucursal FROM PARAGENE")) == QLatin1String("NO") || !ModuloDatos)
        return true;
    const QString entidad = Table1->FieldByName(QStringLiteral("CodigoEntidad"))->AsString().trimmed();
    const QString sucursal = Table1->FieldByName(QStringLiteral("CodigoSucursal"))->AsString().trimmed();
    // A blank pair is valid, as an invoice may have no bank. If only one of the two is filled in,
    // the pair is looked up as it stands.
    if (entidad.isEmpty() && sucursal.isEmpty())
        return true;
    // The key is both codes joined by a semicolon, in the order of the table's key, such as
    // "1234;0001".
    if (ModuloDatos->ExisteRegistroSinTabla(QStringLiteral("ENTIDAD"), entidad + u';' + sucursal, QString()))
        return true;
    QString respuesta;
    MensajeConfirmacion(QStringLiteral("No existe la Entidad/Sucursal Bancaria. ¿Desea crearla ahora?"),
                        QStringLiteral("NO"), respuesta);
    if (respuesta != QLatin1String("SI"))
        return false;
    const bool creada = ModuloDatos->MantenerRegistroSinTabla(
        QStringLiteral("ENTIDAD"), entidad + u';' + sucursal, QStringLiteral("NombreEntidad;NombreSucursal;Poblacion"),
        QString(), QStringLiteral("Insertar"), QStringLiteral("Database"));
    // The names are read again whether or not the record was created, so the boxes agree with the
    // table.
    MostrarEntidadSucursal();
    return creada;
}

// ValidarCampo has the last word on whether the user may leave the box. The cast guards against a
// sender that is not a widget, which cannot take the focus.
void TfCCOMHFAC::EditFechaExit(QObject* Sender)
{
    Proteger([this, Sender] {
        if (!ValidarCampo(Sender))
            if (auto* control = qobject_cast<QWidget*>(Sender))
                DevolverFoco(control);
    });
}

void TfCCOMHFAC::EditBancoExit(QObject* Sender)
{
    Proteger([this, Sender] {
        // Walking through the bank boxes without editing the invoice neither checks nor changes
        // anything.
        if (!EnEdicion(Table1))
            return;
        // The checks read the account from Table1 and not from the box, so the typed text has to
        // reach the record first.
        if (auto* edit = qobject_cast<fw::ui::TDBEdit*>(Sender))
            edit->UpdateRecord();
        if (!ValidarCampo(Sender))
            if (auto* control = qobject_cast<QWidget*>(Sender))
                DevolverFoco(control);
        // Done after a refusal too, so the names always match the codes now in the record.
        MostrarEntidadSucursal();
    });
}

// Tidies the comma-separated list and then checks it. For example "A1,,A2," becomes "A1,A2," when
// the repeated commas are joined, and "A1,A2" once the last one is cut. A comma at the start is
// kept.
void TfCCOMHFAC::EditNumeroFacturaRectificadaExit(QObject*)
{
    Proteger([this] {
        TField* campo = Table1->FieldByName(QStringLiteral("NumeroFacturaRectificada"));
        QString lista = campo->AsString();
        // Repeated commas become one; no comma at the end.
        lista.replace(QRegularExpression(QStringLiteral(",{2,}")), QStringLiteral(","));
        while (lista.endsWith(u','))
            lista.chop(1);
        // Written only if the tidying changed something, so that passing through the memo does not
        // put the invoice into editing.
        if (lista != campo->AsString()) {
            if (!EnEdicion(Table1))
                DataSource1->Edit();
            campo->SetAsString(lista);
        }
        // The invoices named must exist, as the save checks them.
        if (EnEdicion(Table1) && !ValidarCampo(EditNumeroFacturaRectificada))
            DevolverFoco(EditNumeroFacturaRectificada);
    });
}

// Double-click search for the rectified invoices, the bank and the payment method. The invoice is
// put into editing only after something has been chosen, so closing the search leaves it
// untouched.
void TfCCOMHFAC::BuscarDatosDBEdit(QObject* Sender)
{
    Proteger([this, Sender] {
        if (!Table1->Active() || TModuloDatos::EsTablaVacia(Table1))
            return;
        const auto buscar = [](const QString& Tabla, const QString& Filtro = QString()) {
            return PuertaPantallas().ServiciosBusqueda().BuscarEnTabla(Tabla, 0, Filtro, QString());
        };
        if (Sender == EditNumeroFacturaRectificada) {
            // The invoices of the same supplier it rectifies, added to the
            // list (with their amounts between member states).
            if (!MDContabilidad)
                return;
            TField* campo = Table1->FieldByName(QStringLiteral("NumeroFacturaRectificada"));
            const QString actual = campo->AsString().trimmed();
            // The filter limits the choice to invoices of this supplier, and the present list is
            // handed over so that the selection adds to it.
            const QString lista = MDContabilidad->SeleccionarNumeroFacturaRectificada(
                QStringLiteral("FACTURAC"),
                QStringLiteral("(CodigoProveedor = ") + QString::number(ProveedorActual()) + u')', actual,
                Table1->FieldByName(QStringLiteral("Origen"))->AsString().trimmed());
            // The same list back means that nothing was chosen, and no edit is opened.
            if (lista == actual)
                return;
            if (!EnEdicion(Table1))
                DataSource1->Edit();
            campo->SetAsString(lista);
            return;
        }
        std::optional<QStringList> elegido;
        if (Sender == EditCodigoEntidad || Sender == EditCodigoSucursal)
            elegido = buscar(QStringLiteral("ENTIDAD"));
        else if (Sender == EditCodigoFPago)
            elegido = buscar(QStringLiteral("FPAGO"));
        // No value means that the search was left without choosing, or that the sender is none of
        // the boxes known here.
        if (!elegido || elegido->isEmpty())
            return;
        if (!EnEdicion(Table1))
            DataSource1->Edit();
        if (Sender == EditCodigoEntidad || Sender == EditCodigoSucursal) {
            // Entity and branch are taken together from the chosen row, whichever of the two boxes
            // was clicked, so they cannot end up from different banks. A missing second value
            // gives an empty text.
            Table1->FieldByName(QStringLiteral("CodigoEntidad"))->SetAsString(elegido->value(0));
            Table1->FieldByName(QStringLiteral("CodigoSucursal"))->SetAsString(elegido->value(1));
            MostrarEntidadSucursal();
        } else if (Sender == EditCodigoFPago) {
            Table1->FieldByName(QStringLiteral("CodigoFPago"))->SetAsString(elegido->value(0));
            // The new payment method goes straight on to the question about recalculating the due
            // dates.
            EditCodigoFPagoClick(EditCodigoFPago);
        }
    });
}

// ------------------------------------------------------------ due dates

void TfCCOMHFAC::EditCodigoFPagoClick(QObject*)
{
    Proteger([this] {
        if (ProveedorActual() == 0 || !MDCompras)
            return;
        QString respuesta;
        MensajeConfirmacion(QStringLiteral("¿ Desea recalcular los vencimientos con la nueva forma de pago ?"),
                            QStringLiteral("NO"), respuesta);
        // Any other answer leaves the due dates as they are, while the new payment method stays in
        // the invoice being edited.
        if (respuesta != QLatin1String("SI"))
            return;
        // The invoice is saved before the recalculation, which receives only the supplier and
        // number and not what is still being edited in the form. If the save fails, nothing is
        // recalculated.
        if (EditandoCabecera() && !GrabarDatos(Table1)) {
            MensajeAviso(QStringLiteral("¡ No ha sido posible cambiar la forma de pago !"));
            return;
        }
        // Refused, and told, while a due date is managed.
        MDCompras->RecalcularVencimientosFactura(ProveedorActual(), FacturaActual());
        // The recalculation is done by the module outside the grid's table, so the due dates have
        // to be found and read again.
        MostrarEfectos();
        Efecto()->Refresh();
    });
}

void TfCCOMHFAC::EfectoBeforeInsert(QObject*)
{
    TZRBTable* efecto = Efecto();
    // A due date cannot exist without its invoice, so the insertion is stopped before a row is
    // made.
    if (ProveedorActual() == 0)
        fw::dataset::Abort();
    // The last due date goes to the record buffer, for the new one.
    fEfectoCopiado = false;
    // The record buffer is shared and may hold a copy made elsewhere. It is emptied so that
    // EfectoNewRecord cannot paste that into the due date.
    TModuloDatos::BufferRegistro().clear();
    if (!efecto->IsEmpty() && ModuloDatos) {
        // The copy is made before the insertion, while the cursor can still be moved to the last
        // due date. With an empty table, or if nothing was copied, fEfectoCopiado stays false.
        efecto->Last();
        ModuloDatos->CopiarRegistroAlBuffer(efecto);
        fEfectoCopiado = !TModuloDatos::BufferRegistro().isEmpty();
    }
}

void TfCCOMHFAC::EfectoNewRecord(QObject*)
{
    TZRBTable* efecto = Efecto();
    if (fEfectoCopiado && ModuloDatos)
        ModuloDatos->PegarRegistroDelBuffer(efecto, QString());
    // Runs after the paste so that the values it sets replace the copied ones. It is told whether
    // there was a copy, since a first due date has nothing to start from.
    efectosFacturaCompra::CompletarNuevoEfecto(*efecto, ProveedorActual(), FacturaActual(), fEsCobro, fEfectoCopiado);
}

// ValidarCampo takes its due-date branch here, because the table being posted is in editing. The
// abort keeps the row open for correction.
void TfCCOMHFAC::EfectoBeforePost(QObject*)
{
    if (!ValidarCampo(nullptr))
        fw::dataset::Abort();
}

void TfCCOMHFAC::DBGrid2ColExit(QObject*)
{
    // Passing the grid as sender limits the check to the column being left. The abort keeps the
    // user in that cell.
    if (EnEdicion(Efecto()) && !ValidarCampo(DBGrid2))
        fw::dataset::Abort();
}

// Serves both tables despite its name. Only references that begin with "20" are looked up as
// possible groupings; the others are edited with no question.
void TfCCOMHFAC::PagoBeforeEdit(QObject*)
{
    TZRBTable* efecto = Efecto();
    const QString referencia = efecto->FieldByName(QStringLiteral("Referencia"))->AsString().trimmed();
    if (!referencia.startsWith(QLatin1String("20")) || !MDContabilidad)
        return;
    // A due date grouped with others by its month must be adjusted by hand.
    if (MDContabilidad->EsMesEnRangoCobroPago(referencia, fEsCobro ? QStringLiteral("COBRO") : QStringLiteral("PAGO"))) {
        QString respuesta;
        // This is a notice that names the due date by year and number, such as 2024/15. The answer
        // is not read, and the edit goes ahead.
        MensajeConfirmacion(QStringLiteral("¡El efecto: ") + efecto->FieldByName(QStringLiteral("Ejercicio"))->AsString()
                                + u'/' + efecto->FieldByName(QStringLiteral("NumeroEfecto"))->AsString()
                                + QStringLiteral(" pertenece a una agrupación!. Deberá ajustarla manualmente."),
                            QStringLiteral("NO"), respuesta);
    }
}

// ------------------------------------------------------------ the lines

void TfCCOMHFAC::Table2BeforeInsert(QObject*)
{
    // The lines belong to the receipts, so this form refuses to insert them, as it does to edit or
    // delete them in the two handlers below.
    fw::dataset::Abort();
}

void TfCCOMHFAC::Table2BeforeEdit(QObject*)
{
    fw::dataset::Abort();
}

void TfCCOMHFAC::Table2BeforeDelete(QObject*)
{
    fw::dataset::Abort();
}

void TfCCOMHFAC::DBGrid1KeyDown(QObject*, int&, Qt::KeyboardModifiers) { }

// ------------------------------------------------------------ deletion

void TfCCOMHFAC::Eliminar1Click(QObject*)
{
    Proteger([this] {
        // Deletion waits until neither the invoice nor a due date is being edited, so no unsaved
        // change is mixed up with it.
        if (EditandoCabecera() || EnEdicion(Efecto()) || TModuloDatos::EsTablaVacia(Table1))
            return;
        QString respuesta;
        MensajeConfirmacion(QStringLiteral("¿ Está seguro de querer eliminar el registro ?"), QStringLiteral("NO"),
                            respuesta);
        if (respuesta != QLatin1String("SI"))
            return;
        // A posted invoice needs a second confirmation, because its accounting entry will have to
        // be adjusted.
        if (Table1->FieldByName(QStringLiteral("Contabilizada"))->AsString().trimmed() == QLatin1String("SI")) {
            MensajeConfirmacion(QStringLiteral("¡ ATENCION !. La Factura está contabilizada.  Si contesta \"SI\" "
                                               "deberá ajustar el asiento correspondiente. ¿Desea Continuar?."),
                                QStringLiteral("NO"), respuesta);
            if (respuesta != QLatin1String("SI"))
                return;
        }
        // Taken before the deletion, since afterwards the current record may be another invoice
        // and the error message would name the wrong one.
        const QString factura = QString::number(ProveedorActual()) + u'/' + FacturaActual();
        bool eliminada = false;
        try {
            // The wait cursor lasts only as long as the try block, so it is gone before any
            // message is shown.
            fw::ui::TCursorEspera espera;
            // The real work happens in Table1BeforeDelete, which this call sets off; an abort
            // there arrives below as EAbort.
            Table1->Delete();
            eliminada = true;
        } catch (const fw::dataset::EAbort&) {
            fw::dataset::FalloTolerado("a step of the deletion refused and said why");
        } catch (const std::exception& Error) {
            MensajeAviso(QStringLiteral("¡Se ha producido un error eliminando el registro: ") + factura
                         + QStringLiteral("! Motivo: ") + QString::fromUtf8(Error.what()));
        }
        // Shown after a refusal as well as after an error, as the closing word that the record is
        // still there.
        if (!eliminada)
            MensajeAviso(textosFicha::kNoPuedeEliminarse);
        // Done whatever the result, so the lines and due dates on screen belong to the invoice
        // that is now current.
        Table2->Refresh();
        MostrarEfectos();
    });
}

// Deletes several invoices through the common service, after a single warning about posted
// invoices and managed due dates. The lines and due dates are then shown again for whichever
// invoice is left as current.
void TfCCOMHFAC::EliminacionMultiple1Click(QObject*)
{
    Proteger([this] {
        if (ModuloDatos)
            ModuloDatos->EliminacionMultipleRegistros(
                Table1, QStringLiteral("Habrá que ajustar manualmente los asientos asociados a las facturas "
                                       "contabilizadas.\nNo se podrán eliminar las facturas que tengan efectos ya "
                                       "gestionados. ¿Desea continuar en cualquier caso?"));
        Table2->Refresh();
        MostrarEfectos();
    });
}

// Runs before the table removes the invoice. An abort here stops the deletion and leaves the
// record in place, and without the purchasing module it is always refused, because nothing else
// would remove what depends on the invoice.
void TfCCOMHFAC::Table1BeforeDelete(QObject*)
{
    // The common checks first (a printed invoice may be kept, or asked
    // about): they write nothing, and what they refuse must stay whole.
    if (TfGENEINIC* s = Servicios())
        s->DataSetBeforeDeleteStandard(*Table1);
    // The invoice goes with its book entry, due dates, its lines' marks and
    // its Intrastat entries, or nothing goes (each failure told).
    if (!MDCompras || !MDCompras->EliminarFacturaCompra(ProveedorActual(), FacturaActual()))
        fw::dataset::Abort();
}
