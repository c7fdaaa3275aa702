// The non-conformity reports: components, new reports, checks, resolution
// with a follow-up, protection of resolved reports, saving and deleting.
#include "quality/TfCALINCON.h"

#include "common/masters/PaginasFicha.h"
#include "common/services/Excepciones.h"
#include "common/services/TfGENEINIC.h"
#include "data/PuertaPantallas.h"
#include "data/TModuloDatos.h"
#include "data/TModuloDatosModulo.h"
#include "data/TZRBDataSource.h"
#include "data/TZRBTable.h"
#include "data/ValoresInicialesProgramas.h"
#include "helpers/Mensajes.h"
#include "helpers/Referencias.h"
#include "platform/dataset/Abort.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/format/Regional.h"
#include "platform/widgets/FiltroEventos.h"
#include "platform/widgets/TDBComboBox.h"
#include "platform/widgets/TDBEdit.h"
#include "platform/widgets/TDBLookupComboBox.h"
#include "platform/widgets/TDBMemo.h"
#include "platform/widgets/TDBRadioGroup.h"
#include "quality/DatosNoConformidad.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using fw::dataset::TDataSet;
using fw::dataset::TDataSetState;
using fw::dataset::TField;

namespace tfCaliNcon {

// The translated reason of the failure is appended straight after this text, so the trailing space
// matters.
const QString kNoGrabadoInforme = QStringLiteral("¡No es posible grabar el registro!. Motivo: ");
const QString kOcupado = QStringLiteral("¡El Informe de No Conformidad está siendo utilizado por otro usuario!");
const QString kNoRegistrado = QStringLiteral("¡El Informe de No Conformidad no ha sido registrado!");
// Shown by Table1BeforeEdit when a resolved report is opened for editing by a user without the
// right to revoke.
const QString kNoRevocable = QStringLiteral("No es posible revocar un Informe de No Conformidad ya Resuelto");
// BuscarDatosDBEdit compares the stored origin with these same words to choose the table to
// search, so a spelling changed here has to be changed there too.
const QStringList kOrigenes = {QStringLiteral("Cliente"), QStringLiteral("Proveedor"), QStringLiteral("Interno"),
                               QStringLiteral("Inspeccion")};

// An analysis group: its field, the text it qualifies, the warning of a
// group that does not exist.
struct TGrupo {
    // Name of the field holding the group's code. With "Edit" in front it is also the object name
    // of its control: "GrAnalisisMotivoNC" belongs to "EditGrAnalisisMotivoNC". It is read as
    // Latin-1, so it must stay plain ASCII.
    const char* Campo;
    // Field that receives the group's description when the user leaves the group, replacing
    // whatever text it held.
    const char* Texto;
    // Read with fromUtf8, unlike the two names above, because it carries accents and opening
    // exclamation marks.
    const char* Aviso;
};
// ValidarCampo walks these in order and stops at the first code that does not exist, so the order
// decides which warning the user sees when several are wrong. A row added here also needs an edit
// control named after its field, or it is checked only on saving.
const TGrupo kGrupos[] = {
    {"GrAnalisisDescripcionNC", "DescripcionNC", "¡No existe el Grupo de Análisis de la Descripción de NC!"},
    {"GrAnalisisAccInmediataNC", "AccionInmediataNC", "¡No existe el Grupo de Análisis de la Acción Inmediata de NC!"},
    {"GrAnalisisRepercusionNC", "RepercusionNC", "¡No existe el Grupo de Análisis de la Repercusion de NC!"},
    {"GrAnalisisMotivoNC", "MotivoNC", "¡No existe el Grupo de Análisis del Motivo de NC!"},
    {"GrAnalisisAccCorrectoraNC", "AccionCorrectoraNC",
     "¡No existe el Grupo de Análisis de la Acción Correctora de NC!"},
};

// True while the current record can take field values, whether it is an existing report or a new
// one. A null table counts as not being edited.
bool EditandoInforme(const TDataSet* Tabla)
{
    return Tabla && (Tabla->State() == TDataSetState::dsEdit || Tabla->State() == TDataSetState::dsInsert);
}

} // namespace tfCaliNcon

using namespace tfCaliNcon;

// Builds the whole form in code: table fields and handlers first, then the tool bar, the header
// and the three pages, and last the checks on leaving a field. The controls are linked to their
// fields by name, so each field name given here must exist in Table1 or be one of the calculated
// fields created below.
TfCALINCON::TfCALINCON(QWidget* Parent)
    : TfMaestroEstandar(TVarianteMaestro::Ficha, QStringLiteral("fCALINCON"), Titulo(), QStringLiteral("NOCONFM"),
                        Parent)
{
    RepintarAlActivar = true;
    AltaAlAbrirVacio = true;
    // A new report keeps the number it was proposed unless another user
    // took it meanwhile.
    CampoNumeracion = QStringLiteral("NumeroInforme");
    // The width is picked from the first two letters: "DocumentoRelacionado" begins with "Do" and
    // gets 20, while "DescripcionArticulo" ("De") and "NombreCuenta" get 40. Another calculated
    // field whose name begins with "Do" would get 20 as well.
    for (const char* calculado : {"DocumentoRelacionado", "NombreCuenta", "DescripcionArticulo"})
        Table1->CreateField(QLatin1String(calculado), fw::dataset::TFieldKind::Calculated, fw::db::TColumnKind::Text,
                            calculado[0] == 'D' && calculado[1] == 'o' ? 20 : 40);
    // Fills the three calculated fields just created; they have no stored value, so what they show
    // comes from Table1CalcFields.
    Table1->OnCalcFields = [this](TDataSet&) { Table1CalcFields(Table1); };
    // Puts the protection of resolved reports on the table itself, so that it holds however
    // editing is started: by typing, by a lookup or by the resolve buttons.
    Table1->BeforeEdit = [this](TDataSet&) { Table1BeforeEdit(Table1); };

    // Creates, names and links a control in one step and returns it with its own type, so the
    // result can go straight into the member. The name given must be "Edit" plus the field name
    // for the analysis groups, which are found by it later.
    auto edit = [this](QWidget* Padre, const char* Nombre, const char* Campo) {
        return EnlazarControlFicha(new fw::ui::TDBEdit(Padre), Nombre, Campo);
    };
    auto memo = [this](QWidget* Padre, const char* Nombre, const char* Campo) {
        return EnlazarControlFicha(new fw::ui::TDBMemo(Padre), Nombre, Campo);
    };
    auto combo = [this](QWidget* Padre, const char* Nombre, const char* Campo, const QStringList& Items) {
        auto* c = EnlazarControlFicha(new fw::ui::TDBComboBox(Padre), Nombre, Campo);
        c->SetItems(Items);
        return c;
    };
    // The tool bar.
    auto* barra = new QHBoxLayout();
    // Takes the member by reference and fills it. The handler's name is made from the button's, so
    // "pbImprimir" is connected to "pbImprimirClick"; renaming either one alone breaks the link.
    auto boton = [&](QToolButton*& B, const char* Nombre, const QString& Pista, QStyle::StandardPixmap Icono) {
        B = new QToolButton(AreaCliente());
        B->setObjectName(QLatin1String(Nombre));
        B->setToolTip(Pista);
        B->setText(Pista);
        B->setIcon(style()->standardIcon(Icono));
        ConectarBoton(B, QLatin1String(Nombre) + QStringLiteral("Click"));
        barra->addWidget(B);
    };
    boton(pbResolverInutilidad, "pbResolverInutilidad",
          QStringLiteral("Resolver el Informe generando otro de No Conformidad de Inutilidad"), QStyle::SP_TrashIcon);
    boton(pbResolverRecuperable, "pbResolverRecuperable",
          QStringLiteral("Resolver el Informe generando otro de No Conformidad de Recuperable"),
          QStyle::SP_BrowserReload);
    boton(pbImprimir, "pbImprimir", QStringLiteral("Imprimir el documento actual"), QStyle::SP_FileIcon);
    barra->addStretch(1);
    DisposicionCliente()->addLayout(barra);

    QWidget* area = AreaCliente();
    auto* cabecera = new QGridLayout();
    paginasFicha::TPaginaCampos pCabecera{area, cabecera, DataSource1};
    EditNumeroInforme = edit(area, "EditNumeroInforme", "NumeroInforme");
    EditFecha = edit(area, "EditFecha", "Fecha");
    EditNumeroDocumento = edit(area, "EditNumeroDocumento", "NumeroDocumento");
    EditOrigen = combo(area, "EditOrigen", "Origen", kOrigenes);
    // Uses the shared constants because Table1BeforeEdit, Eliminar1Click and
    // ResolverConSeguimiento compare or write exactly these texts.
    EditSituacion = combo(area, "EditSituacion", "Situacion", {noConformidad::kResuelto, noConformidad::kNoResuelto});
    EditDocumentoRelacionado = edit(area, "EditDocumentoRelacionado", "DocumentoRelacionado");
    // The value is calculated from the document number, so it cannot be typed. The article's
    // description and the account's name below are read-only for the same reason.
    EditDocumentoRelacionado->setReadOnly(true);
    // Read, and taken by Tab, row after row, in the header's order: the
    // report, its date and its document; its origin, its state and the
    // related document.
    pCabecera.Poner(QStringLiteral("Nº Informe"), EditNumeroInforme, 0, 0);
    pCabecera.Poner(QStringLiteral("Fecha"), EditFecha, 0, 2);
    pCabecera.Poner(QStringLiteral("Nº Documento"), EditNumeroDocumento, 0, 4);
    pCabecera.Poner(QStringLiteral("Origen"), EditOrigen, 1, 0);
    pCabecera.Poner(QStringLiteral("Situación"), EditSituacion, 1, 2);
    pCabecera.Poner(QStringLiteral("Doc.Relacionado"), EditDocumentoRelacionado, 1, 4);
    DisposicionCliente()->addLayout(cabecera);

    PageControl1 = new QTabWidget(area);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto pagina = [this](const char* Nombre, const QString& Titulo) {
        auto* p = new QWidget(PageControl1);
        p->setObjectName(QLatin1String(Nombre));
        PageControl1->addTab(p, Titulo);
        return p;
    };
    QWidget* nc = pagina("TabNoConformidad", QStringLiteral("No Conformidad"));
    paginasFicha::TPaginaCampos pNoConformidad{nc, new QGridLayout(nc), DataSource1};
    MemoDescripcionNC = memo(nc, "MemoDescripcionNC", "DescripcionNC");
    EditGrAnalisisDescripcionNC = edit(nc, "EditGrAnalisisDescripcionNC", "GrAnalisisDescripcionNC");
    // "Inutilidad" and "Recuperable" are also the types the two resolve buttons give to a
    // follow-up report, and "Normal" is the one a new report starts with.
    EditTipoNC = combo(nc, "EditTipoNC", "TipoNC",
                       {QStringLiteral("Normal"), QStringLiteral("Improcedente"), QStringLiteral("Inutilidad"),
                        QStringLiteral("Recuperable"), QStringLiteral("Retenida")});
    EditCantidad = edit(nc, "EditCantidad", "Cantidad");
    MemoRepercusionNC = memo(nc, "MemoRepercusionNC", "RepercusionNC");
    EditGrAnalisisRepercusionNC = edit(nc, "EditGrAnalisisRepercusionNC", "GrAnalisisRepercusionNC");
    MemoMotivoNC = memo(nc, "MemoMotivoNC", "MotivoNC");
    EditGrAnalisisMotivoNC = edit(nc, "EditGrAnalisisMotivoNC", "GrAnalisisMotivoNC");
    EditCodigoArticulo = edit(nc, "EditCodigoArticulo", "CodigoArticulo");
    EditDescripcionArticulo = edit(nc, "EditDescripcionArticulo", "DescripcionArticulo");
    EditDescripcionArticulo->setReadOnly(true);
    EditCodigoCuenta = edit(nc, "EditCodigoCuenta", "CodigoCuenta");
    EditNombreCuenta = edit(nc, "EditNombreCuenta", "NombreCuenta");
    EditNombreCuenta->setReadOnly(true);
    MemoAccionInmediataNC = memo(nc, "MemoAccionInmediataNC", "AccionInmediataNC");
    EditGrAnalisisAccInmediataNC = edit(nc, "EditGrAnalisisAccInmediataNC", "GrAnalisisAccInmediataNC");
    EditDeclarante = edit(nc, "EditDeclarante", "Declarante");
    // Row and column follow each control, with an optional width. A caption and its field take
    // successive columns, so a text placed at column 0 with width 3 leaves column 4 for the
    // caption of its analysis group.
    pNoConformidad.Poner(QStringLiteral("Descripción"), MemoDescripcionNC, 0, 0, 3);
    pNoConformidad.Poner(QStringLiteral("G.Análisis"), EditGrAnalisisDescripcionNC, 0, 4);
    pNoConformidad.Poner(QStringLiteral("Tipo NC"), EditTipoNC, 1, 0);
    pNoConformidad.Poner(QStringLiteral("Cantidad"), EditCantidad, 1, 2);
    pNoConformidad.Poner(QStringLiteral("Repercusiones"), MemoRepercusionNC, 2, 0, 3);
    pNoConformidad.Poner(QStringLiteral("G.Análisis"), EditGrAnalisisRepercusionNC, 2, 4);
    pNoConformidad.Poner(QStringLiteral("Motivos"), MemoMotivoNC, 3, 0, 3);
    pNoConformidad.Poner(QStringLiteral("G.Análisis"), EditGrAnalisisMotivoNC, 3, 4);
    pNoConformidad.Poner(QStringLiteral("Artículo"), EditCodigoArticulo, 4, 0);
    pNoConformidad.Colocar(EditDescripcionArticulo, 4, 2, 1, 2);
    pNoConformidad.Poner(QStringLiteral("Cuenta"), EditCodigoCuenta, 5, 0);
    pNoConformidad.Colocar(EditNombreCuenta, 5, 2, 1, 2);
    pNoConformidad.Poner(QStringLiteral("Acción Inmediata"), MemoAccionInmediataNC, 6, 0, 3);
    pNoConformidad.Poner(QStringLiteral("G.Análisis"), EditGrAnalisisAccInmediataNC, 6, 4);
    pNoConformidad.Poner(QStringLiteral("Declarante"), EditDeclarante, 7, 0, 3);

    QWidget* res = pagina("TabResolucion", QStringLiteral("Resolución"));
    paginasFicha::TPaginaCampos pResolucion{res, new QGridLayout(res), DataSource1};
    // List of operators behind the two lookups of this page. It is read-only because the page only
    // picks from it, and it uses the index by name so that the list can be read in alphabetical
    // order.
    Operario = new TZRBTable(this);
    Operario->setObjectName(QStringLiteral("Operario"));
    Operario->SetDatabaseName(QStringLiteral("ZRBPDX"));
    Operario->SetTableName(QStringLiteral("OPERARIO"));
    Operario->SetIndexName(QStringLiteral("Nombre"));
    Operario->SetReadOnly(true);
    DSOperario = new TZRBDataSource(this);
    DSOperario->setObjectName(QStringLiteral("DSOperario"));
    DSOperario->SetDataSet(Operario);
    // The report stores the operator's code while the user sees and picks the name. Both lookups
    // share the one list source.
    auto operario = [&](const char* Nombre, const char* Campo) {
        auto* c = EnlazarControlFicha(new fw::ui::TDBLookupComboBox(res), Nombre, Campo);
        c->SetListSource(DSOperario);
        c->SetKeyField(QStringLiteral("Codigo"));
        c->SetListField(QStringLiteral("Nombre"));
        c->setMinimumWidth(180);
        return c;
    };
    EditOpAccCorrectora = operario("EditOpAccCorrectora", "OpAccCorrectora");
    EditOpCompAccCorrectora = operario("EditOpCompAccCorrectora", "OpCompAccCorrectora");
    EditNumeroHDProveedor = edit(res, "EditNumeroHDProveedor", "NumeroHDProveedor");
    EditNumeroHAccCorrectora = edit(res, "EditNumeroHAccCorrectora", "NumeroHAccCorrectora");
    EditNumeroHReparacion = edit(res, "EditNumeroHReparacion", "NumeroHReparacion");
    EditNumeroHPetDerogacion = edit(res, "EditNumeroHPetDerogacion", "NumeroHPetDerogacion");
    EditDestinoPiezas = EnlazarControlFicha(new fw::ui::TDBRadioGroup(res), "EditDestinoPiezas", "DestinoPiezas");
    EditDestinoPiezas->setTitle(QStringLiteral("Tipo de Destino"));
    // RellenarCamposFijos writes "No Procede" as the starting value, so that text has to remain
    // among these options.
    EditDestinoPiezas->SetItems({QStringLiteral("Sin Determinar"), QStringLiteral("Chatarra"),
                                 QStringLiteral("Enviar a Proveedor"), QStringLiteral("Enviar a Cliente"),
                                 QStringLiteral("Muestra"), QStringLiteral("No Procede")});
    MemoAccionCorrectoraNC = memo(res, "MemoAccionCorrectoraNC", "AccionCorrectoraNC");
    EditGrAnalisisAccCorrectoraNC = edit(res, "EditGrAnalisisAccCorrectoraNC", "GrAnalisisAccCorrectoraNC");
    EditFechaPrevistaResolucion = edit(res, "EditFechaPrevistaResolucion", "FechaPrevistaResolucion");
    EditFechaResolucion = edit(res, "EditFechaResolucion", "FechaResolucion");
    EditFechaComprobacion = edit(res, "EditFechaComprobacion", "FechaComprobacion");
    EditCoste = edit(res, "EditCoste", "Coste");
    pResolucion.Poner(QStringLiteral("Operario Acción Correctora"), EditOpAccCorrectora, 0, 0);
    pResolucion.Poner(QStringLiteral("Operario Comprobación"), EditOpCompAccCorrectora, 0, 2);
    pResolucion.Poner(QStringLiteral("Hoja de Discrepancias a Proveedor"), EditNumeroHDProveedor, 1, 0);
    pResolucion.Poner(QStringLiteral("Hoja de Acción Correctora"), EditNumeroHAccCorrectora, 1, 2);
    pResolucion.Poner(QStringLiteral("Hoja de Reparación"), EditNumeroHReparacion, 2, 0);
    pResolucion.Poner(QStringLiteral("Hoja de Petición de Derogación"), EditNumeroHPetDerogacion, 2, 2);
    pResolucion.Colocar(EditDestinoPiezas, 3, 0, 1, 2);
    pResolucion.Poner(QStringLiteral("Acción Correctora"), MemoAccionCorrectoraNC, 4, 0, 2);
    pResolucion.Poner(QStringLiteral("G.Análisis"), EditGrAnalisisAccCorrectoraNC, 4, 3);
    pResolucion.Poner(QStringLiteral("Fecha Prevista Resolución"), EditFechaPrevistaResolucion, 5, 0);
    pResolucion.Poner(QStringLiteral("Fecha Resolución"), EditFechaResolucion, 5, 2);
    pResolucion.Poner(QStringLiteral("Fecha Comprobación"), EditFechaComprobacion, 6, 0);
    pResolucion.Poner(QStringLiteral("Coste"), EditCoste, 6, 2);

    QWidget* obs = pagina("TabObservaciones", QStringLiteral("Observaciones"));
    MemoObservaciones = memo(obs, "MemoObservaciones", "Observaciones");
    (new QVBoxLayout(obs))->addWidget(MemoObservaciones);
    DisposicionCliente()->addWidget(PageControl1, 1);

    // Only the document and the analysis groups are checked on leaving them. The account and the
    // article are checked in the full pass before saving.
    AlSalirCampo(EditNumeroDocumento, QStringLiteral("NumeroDocumento"));
    // Finds each group's control by its object name, so this has to run after the pages are built.
    // A group without such a control is passed over silently.
    for (const TGrupo& g : kGrupos)
        if (auto* control = findChild<fw::ui::TDBEdit*>(QStringLiteral("Edit") + QLatin1String(g.Campo)))
            AlSalirCampo(control, QLatin1String(g.Campo));

    SetCampoClave(EditNumeroInforme);
    resize(860, 640);
    // Comes last, once the controls, the handlers and the key field are in place. As it runs
    // inside this constructor, virtual calls made from it reach this class's overrides but not
    // those of a class derived from it.
    FormCreate();
}

TfCALINCON::~TfCALINCON() = default;

// Completes the set-up with what depends on the data: the list of origins, the scroll handler and
// the format of the cost.
void TfCALINCON::TrasCrear()
{
    ActualizarOrigenes();
    // The services are asked for at each scroll instead of being kept, and a null result simply
    // leaves the step out.
    Table1->AfterScroll = [this](TDataSet&) {
        Proteger([this] {
            if (TfGENEINIC* servicios = Servicios())
                servicios->TablaAfterScroll(*Table1);
        });
    };
    // FindField is used with a null test so that the form still opens when the table has no such
    // field. The three parts of the format are for positive, negative and zero amounts.
    if (TField* coste = Table1->FindField(QStringLiteral("Coste")))
        coste->DisplayFormat = QStringLiteral("#,###.##;-#,###.##;##");
}

// The origins offered: those stored, in order, then the four of the form
// not yet among them.
void TfCALINCON::ActualizarOrigenes()
{
    // With "Cliente", "Interno" and "Taller" stored, the list becomes those three followed by
    // "Proveedor" and "Inspeccion". The comparison ignores case, so a stored "cliente" keeps
    // "Cliente" from being added again. Without a data module only the four fixed origins are
    // offered.
    QStringList origenes;
    if (ModuloDatos)
        for (const QVariantList& f : ModuloDatos->FilasSentencia(
                 QStringLiteral("SELECT DISTINCT Origen FROM NOCONFM WHERE Origen <> '' ORDER BY Origen"), {},
                 QStringLiteral("Open")))
            origenes << f.value(0).toString();
    for (const QString& o : kOrigenes)
        if (!origenes.contains(o, Qt::CaseInsensitive))
            origenes << o;
    EditOrigen->SetItems(origenes);
}

// Checks one field when its control loses the focus and sends the user back to it if the value is
// refused.
void TfCALINCON::AlSalirCampo(QWidget* Control, const QString& Campo)
{
    fw::ui::AlEvento(Control, QEvent::FocusOut, [this, Control, Campo] {
        // Starts as true so that a check cut short by an exception does not hold the user in the
        // field; only a definite refusal returns the focus.
        bool correcto = true;
        Proteger([&] { correcto = ValidarCampo(Campo); });
        if (!correcto)
            DevolverFoco(Control);
    });
}

// Starting values of a new report. The texts must match the options of their combo boxes and radio
// group, or the control would have no option for the stored value.
void TfCALINCON::RellenarCamposFijos()
{
    // The number is only a proposal at this point: another user can save a report with it before
    // this one is saved.
    if (ModuloDatos)
        Table1->FieldByName(QStringLiteral("NumeroInforme"))
            ->SetAsInteger(ModuloDatos->ContadorLinea(Table1->TableName(), 1));
    // An invalid QTime next to a valid date gives midnight, so the field holds the day without a
    // time.
    Table1->FieldByName(QStringLiteral("Fecha"))->SetAsDateTime(QDateTime(TModuloDatosModulo::Hoy().date(), QTime()));
    Table1->FieldByName(QStringLiteral("Origen"))->SetAsString(QStringLiteral("Interno"));
    Table1->FieldByName(QStringLiteral("TipoNC"))->SetAsString(QStringLiteral("Normal"));
    Table1->FieldByName(QStringLiteral("Situacion"))->SetAsString(noConformidad::kNoResuelto);
    Table1->FieldByName(QStringLiteral("DestinoPiezas"))->SetAsString(QStringLiteral("No Procede"));
}

// Writes only the three calculated fields, which is why it can run without the record being
// edited.
void TfCALINCON::Table1CalcFields(QObject*)
{
    const QString documento = Table1->FieldByName(QStringLiteral("NumeroDocumento"))->AsString();
    Table1->FieldByName(QStringLiteral("DocumentoRelacionado"))
        ->SetValue(noConformidad::DocumentoRelacionado(documento));
    // The account code alone is not enough: the origin tells whether it is looked for among
    // suppliers or customers, so the name changes when either field does.
    Table1->FieldByName(QStringLiteral("NombreCuenta"))
        ->SetValue(noConformidad::NombreCuenta(Table1->FieldByName(QStringLiteral("Origen"))->AsString(),
                                               Table1->FieldByName(QStringLiteral("CodigoCuenta"))->AsInteger()));
    Table1->FieldByName(QStringLiteral("DescripcionArticulo"))
        ->SetValue(
            noConformidad::DescripcionArticulo(Table1->FieldByName(QStringLiteral("CodigoArticulo"))->AsString()));
}

// ------------------------------------------------------------ checks

bool TfCALINCON::ValidarDatos(int)
{
    // An empty field name asks ValidarCampo for all the checks. The argument received plays no
    // part in the result.
    return ValidarCampo(QString());
}

// Has two modes. With a field name it checks that field as the user leaves it and brings in the
// related data; with an empty name it checks everything before saving and, apart from the account
// and the article's code, changes nothing. It returns false after showing one warning, and true
// when there is nothing against the record.
bool TfCALINCON::ValidarCampo(const QString& Campo)
{
    // Outside editing there is nothing to check and no field could be written. When the focus has
    // gone to the cancel button the checks are skipped too, otherwise a wrong value would keep the
    // user from abandoning the entry.
    if (!EditandoInforme(Table1) || ActiveControl() == pbCancelar)
        return true;
    const bool todos = Campo.isEmpty();
    const bool alSalir = !todos;
    auto campo = [this](const char* Nombre) { return Table1->FieldByName(QLatin1String(Nombre)); };
    if (todos || Campo == QLatin1String("NumeroDocumento")) {
        const QString documento = campo("NumeroDocumento")->AsString().trimmed();
        noConformidad::TDatosDocumento datos;
        // The answer comes in two parts: the text is the warning, empty when the document is
        // accepted, and the structure says through its "Con" flags which values the document
        // supplies.
        const QString aviso = noConformidad::ComprobarDocumento(documento, datos);
        // A receipt's supplier and a delivery note's customer are the
        // account before every post too; an operation's customer only on
        // leaving the document.
        const bool cuentaSiempre = EsReferenciaRE(documento) || EsReferenciaAL(documento);
        if (datos.ConCuenta && (alSalir || cuentaSiempre))
            campo("CodigoCuenta")->SetAsInteger(datos.CodigoCuenta);
        if (!aviso.isEmpty()) {
            MensajeAviso(aviso);
            return false;
        }
        // Quantity and article are brought in only on leaving the document. If this were done on
        // saving as well, a quantity the user had since corrected, say from 100 to 5, would go
        // back to 100.
        if (alSalir && datos.ConCantidad)
            campo("Cantidad")->SetAsFloat(datos.Cantidad);
        if (alSalir && datos.ConArticulo)
            campo("CodigoArticulo")->SetAsString(datos.CodigoArticulo);
    }
    // These checks come after the document's because that step may have just set the account. A
    // code of 0 means no account and is accepted; any other must exist for the report's origin.
    if (todos) {
        const int cuenta = campo("CodigoCuenta")->AsInteger();
        if (cuenta != 0 && !noConformidad::ExisteCuenta(campo("Origen")->AsString(), cuenta)) {
            MensajeAviso(QStringLiteral("¡No existe la Cuenta!"));
            return false;
        }
        const QString articulo = campo("CodigoArticulo")->AsString().trimmed();
        if (!articulo.isEmpty()) {
            // The article field also accepts a reference to an operation of a manufacturing order,
            // which is checked as such and kept as typed.
            if (EsReferenciaOF(articulo)) {
                if (!noConformidad::ExisteOperacion(articulo)) {
                    MensajeAviso(QStringLiteral("¡No existe la Secuencia de la Orden de Fabricación!"));
                    return false;
                }
            } else {
                // Returns the code under which the article is known, or an empty text when there
                // is none.
                const QString propio = noConformidad::CodigoArticulo(articulo);
                if (propio.isEmpty()) {
                    MensajeAviso(QStringLiteral("¡No existe el Artículo!"));
                    return false;
                }
                // The comparison is with the text as stored, spaces included, so any difference is
                // replaced by the code found. When both are equal the field is left alone, which
                // avoids a needless write.
                if (propio != campo("CodigoArticulo")->AsString())
                    campo("CodigoArticulo")->SetAsString(propio);
            }
        }
    }
    // One loop serves both modes: all five groups on saving, or just the one being left. When the
    // field left is the document, no group matches and the loop does nothing.
    for (const TGrupo& g : kGrupos) {
        if (!todos && Campo != QLatin1String(g.Campo))
            continue;
        // A group is optional. An empty code passes and leaves the text it would qualify as it is.
        const QString codigo = campo(g.Campo)->AsString().trimmed();
        if (codigo.isEmpty())
            continue;
        QString descripcion;
        if (!noConformidad::GrupoAnalisis(codigo, descripcion)) {
            MensajeAviso(QString::fromUtf8(g.Aviso));
            return false;
        }
        // A group left brings its description into the text it qualifies.
        if (alSalir)
            campo(g.Texto)->SetAsString(descripcion);
    }
    return true;
}

// ------------------------------------------------------------ protection of resolved reports

bool TfCALINCON::PuedeRevocar() const
{
    // Every user may, unless the process is denied to him.
    return ModuloDatos && ModuloDatos->EsProcesoAutorizado(TModuloDatos::CodigoUsuarioActual(), ProcesoRevocar());
}

// Refuses to open a resolved report for editing unless the user may revoke it. The state read is
// the one the record has before the change, so marking a report as resolved is not stopped here;
// changing it afterwards is.
void TfCALINCON::Table1BeforeEdit(QObject*)
{
    if (Table1->FieldByName(QStringLiteral("Situacion"))->AsString().trimmed() == noConformidad::kResuelto
        && !PuedeRevocar()) {
        MensajeInformacion(kNoRevocable);
        // Abort leaves by an exception, which is what keeps the table from entering edit.
        // Returning normally would let the change go on after the message.
        fw::dataset::Abort();
    }
}

// ------------------------------------------------------------ saving

void TfCALINCON::pbConformeClick(QObject*)
{
    // UpdateRecord goes first so that text still in the focused control reaches the record before
    // it is looked at and saved. If the table is not being edited after that, there is nothing to
    // save.
    Proteger([this] {
        Table1->UpdateRecord();
        if (!EditandoInforme(Table1))
            return;
        // The handler for EAbort has to stand before the general one: an abort has already been
        // explained to the user, and the general branch would add a second message.
        try {
            GrabarTabla1();
        } catch (const fw::dataset::EAbort&) {
            return; // the rule that refused it has told the user; the entry stays
        } catch (const std::exception&) {
            // The entry stays on screen, with the reason, to be put right.
            MensajeAviso(kNoGrabadoInforme + TraducirExcepcion(std::current_exception()).Texto);
            return;
        }
        // Reached only after a successful save, so an origin typed for the first time in this
        // report is offered from now on.
        ActualizarOrigenes();
    });
}

// ------------------------------------------------------------ resolution

void TfCALINCON::pbResolverInutilidadClick(QObject*)
{
    Proteger([this] { ResolverConSeguimiento(QStringLiteral("Inutilidad")); });
}

void TfCALINCON::pbResolverRecuperableClick(QObject*)
{
    Proteger([this] { ResolverConSeguimiento(QStringLiteral("Recuperable")); });
}

// Works in two separate saves: first the current report is marked as resolved, then a copy of it
// is appended as a new, unresolved report of the given type. Report 12 with the reason "Golpe"
// gives a follow-up whose reason is the standard text, "12", a line break and "Golpe". Returns
// true when the follow-up is no longer pending.
bool TfCALINCON::ResolverConSeguimiento(const QString& TipoNC)
{
    // A report still being inserted has not been saved, so there is nothing to resolve yet. One
    // being edited is accepted, and its pending changes are saved with the new state.
    if (TModuloDatos::EsTablaVacia(Table1) || Table1->State() == TDataSetState::dsInsert)
        return false;
    try {
        // Editing must be open before the state is written. Calling Edit runs Table1BeforeEdit, so
        // an already resolved report needs the right to revoke here too.
        if (Table1->State() != TDataSetState::dsEdit)
            Table1->Edit();
        Table1->FieldByName(QStringLiteral("Situacion"))->SetAsString(noConformidad::kResuelto);
        GrabarTabla1();
    } catch (const std::exception&) {
        // Returns the record to its stored values, so the screen does not show as resolved a
        // report that was not saved.
        Table1->Cancel();
        MensajeAviso(kOcupado);
        return false;
    }
    // Every stored field of the resolved report goes into the follow-up.
    QList<QPair<QString, QVariant>> copia;
    // The values are taken now because after Append the fields belong to the new, blank record.
    // Calculated fields are left out since Table1CalcFields works them out again for the copy.
    for (const TField* f : Table1->Fields())
        if (!f->Calculated())
            copia.append({f->FieldName(), f->Value()});
    // Kept apart for the follow-up's reason, which quotes the number and the reason of the report
    // it comes from.
    const QString numero = Table1->FieldByName(QStringLiteral("NumeroInforme"))->AsString();
    const QString motivo = Table1->FieldByName(QStringLiteral("MotivoNC"))->AsString();
    try {
        Table1->Append();
        // The whole copy goes in first and the fields that must differ are written over it:
        // number, date, type, state and reason. In the opposite order the copy would bring back
        // the old number and the resolved state. The rest, such as document, article and account,
        // stays as in the first report.
        for (const auto& [nombre, valor] : copia)
            Table1->FieldByName(nombre)->SetValue(valor);
        TField* clave = Table1->FieldByName(QStringLiteral("NumeroInforme"));
        clave->SetAsInteger(ModuloDatos ? ModuloDatos->ContadorLinea(Table1->TableName(), 1) : 1);
        Table1->FieldByName(QStringLiteral("Fecha"))
            ->SetAsDateTime(QDateTime(TModuloDatosModulo::Hoy().date(), QTime()));
        Table1->FieldByName(QStringLiteral("TipoNC"))->SetAsString(TipoNC);
        Table1->FieldByName(QStringLiteral("Situacion"))->SetAsString(noConformidad::kNoResuelto);
        Table1->FieldByName(QStringLiteral("MotivoNC"))
            ->SetAsString(noConformidad::kMotivoSeguimiento + numero + QStringLiteral("\r\n") + motivo);
        // The key field is passed along with the table; without a data module the record is posted
        // directly.
        if (ModuloDatos)
            ModuloDatos->GrabarRegistroSeguro(Table1, clave);
        else
            Table1->Post();
    } catch (const std::exception&) {
        fw::dataset::FalloTolerado("the follow-up is dropped and the user told below");
    }
    // The result is judged by the table's state: a completed post leaves editing, so a record
    // still open here was not saved. Cancel drops only that follow-up, as the first report was
    // already saved as resolved.
    if (EditandoInforme(Table1)) {
        Table1->Cancel();
        MensajeAviso(kNoRegistrado);
        return false;
    }
    return true;
}

void TfCALINCON::pbImprimirClick(QObject*)
{
    Proteger([this] {
        if (!ModuloDatos || TModuloDatos::EsTablaVacia(Table1))
            return;
        // The presets are four values in a fixed order, number, number, date and date, all taken
        // from the current report. They have to be in place before LlamarPrograma opens the
        // listing.
        const QString numero = Table1->FieldByName(QStringLiteral("NumeroInforme"))->AsString();
        const QString fecha = fw::FechaRegional(Table1->FieldByName(QStringLiteral("Fecha"))->AsDateTime().date());
        ValoresInicialesPrograma(QStringLiteral("TfCALILDNC")) = {numero, numero, fecha, fecha};
        QWidget* form = nullptr;
        ModuloDatos->LlamarPrograma(QStringLiteral("TfCALILDNC"), form, QStringLiteral("fCALILDNC"),
                                    QStringLiteral("Create"));
        TomarValoresInicialesPrograma(QStringLiteral("TfCALILDNC"));
    });
}

// ------------------------------------------------------------ deleting

void TfCALINCON::Eliminar1Click(QObject*)
{
    // Deletes only a stored report that is not being edited, after the user has confirmed. Any
    // answer other than "SI" leaves the report as it is.
    Proteger([this] {
        if (EditandoInforme(Table1) || TModuloDatos::EsTablaVacia(Table1))
            return;
        QString respuesta;
        MensajeConfirmacion(textosFicha::kPreguntaEliminarRegistro, QStringLiteral("NO"), respuesta);
        if (respuesta != QLatin1String("SI"))
            return;
        // Read before deleting, because the messages below need the number and the table may no
        // longer be on this record by then.
        const QString numero = Table1->FieldByName(QStringLiteral("NumeroInforme"))->AsString();
        // Deleting a resolved report needs the same right as editing it; otherwise the rule of
        // Table1BeforeEdit could be bypassed by removing the record.
        if (Table1->FieldByName(QStringLiteral("Situacion"))->AsString().trimmed() == noConformidad::kResuelto
            && !PuedeRevocar()) {
            MensajeInformacion(QStringLiteral("No es posible eliminar el Informe de No Conformidad Nº: ") + numero
                               + QStringLiteral(" por estar resuelto."));
            MensajeAviso(textosFicha::kNoPuedeEliminarse);
            return;
        }
        try {
            // The form's services do the deletion when there are any, and the data module
            // otherwise. With neither, or when the data module answers false, an exception is
            // thrown so that this case ends in the same error message as the others.
            if (TfGENEINIC* servicios = Servicios())
                servicios->EliminarRegistroStandard(*Table1);
            else if (!ModuloDatos || !ModuloDatos->EliminarRegistroYAsociados(Table1))
                throw fw::dataset::TDataSetError(QStringLiteral("NOCONFM"));
        } catch (const fw::dataset::EAbort&) {
            // An abort gets just the general refusal, while other failures also show the number
            // and the translated reason.
            MensajeAviso(textosFicha::kNoPuedeEliminarse);
        } catch (const std::exception&) {
            MensajeAviso(QStringLiteral("¡Se ha producido un error eliminando el registro: ") + numero
                         + QStringLiteral("! Motivo") + TraducirExcepcion(std::current_exception()).Texto);
            MensajeAviso(textosFicha::kNoPuedeEliminarse);
        }
    });
}

// ------------------------------------------------------------ lookups

void TfCALINCON::BuscarDatosDBEdit(QObject* Sender)
{
    // Opens the search that suits the control it is asked from and puts the choice into its field.
    // The table searched often depends on the report's origin. The value is not checked here; that
    // is left to ValidarCampo, on leaving the field or on saving.
    Proteger([this, Sender] {
        auto* control = qobject_cast<QWidget*>(Sender);
        // An empty table is accepted only while a first report is being inserted, since there is
        // then a record to receive the value.
        if (!control || (TModuloDatos::EsTablaVacia(Table1) && !EditandoInforme(Table1)))
            return;
        const QString origen = Table1->FieldByName(QStringLiteral("Origen"))->AsString().trimmed();
        // A search closed without a choice gives an empty list, so each use below tests the size
        // before reading a column.
        auto buscar = [](const QString& Tabla) {
            const std::optional<QStringList> r = ServiciosBusqueda().BuscarEnTabla(Tabla, 0, QString(), QString());
            return r ? *r : QStringList();
        };
        // Editing is opened only once there is a value to write, so a search that is abandoned
        // leaves the record untouched. Edit also applies the protection of resolved reports.
        auto poner = [this](const char* Campo, const QVariant& Valor) {
            if (!EditandoInforme(Table1))
                Table1->Edit();
            Table1->FieldByName(QLatin1String(Campo))->SetValue(Valor);
        };
        // The origin decides the table and the prefix of the reference. A delivery note line
        // chosen as "24" and "3" becomes "AL:24/3", while an inspection report has a single part,
        // as in "II:7". An origin outside the four fixed ones opens no search.
        if (control == EditNumeroDocumento) {
            QString documento;
            if (origen == QLatin1String("Cliente")) {
                const QStringList f = buscar(QStringLiteral("LALBARAN"));
                if (f.size() > 1)
                    documento = QStringLiteral("AL:") + f.at(0) + u'/' + f.at(1);
            } else if (origen == QLatin1String("Proveedor")) {
                const QStringList f = buscar(QStringLiteral("LENTRADA"));
                if (f.size() > 1)
                    documento = QStringLiteral("RE:") + f.at(0) + u'/' + f.at(1);
            } else if (origen == QLatin1String("Inspeccion")) {
                const QStringList f = buscar(QStringLiteral("INSPECC"));
                if (!f.isEmpty())
                    documento = QStringLiteral("II:") + f.at(0);
            } else if (origen == QLatin1String("Interno")) {
                QString respuesta;
                MensajeConfirmacion(QStringLiteral("¿ Desea emitir la No Conformidad de la Orden de Fabricación ?"),
                                    QStringLiteral("NO"), respuesta);
                if (respuesta == QLatin1String("SI")) {
                    const QStringList f = buscar(QStringLiteral("OORDEN"));
                    if (f.size() > 1)
                        documento = QStringLiteral("OF:") + f.at(0) + u'/' + f.at(1);
                }
                MensajeConfirmacion(QStringLiteral("¿ Desea emitir la No Conformidad de la Orden de Trabajo ?"),
                                    QStringLiteral("NO"), respuesta);
                if (respuesta == QLatin1String("SI")) {
                    const QStringList f = buscar(QStringLiteral("ORDENF"));
                    if (!f.isEmpty())
                        documento = QStringLiteral("OT:") + f.at(0);
                }
            }
            // Still empty when nothing was chosen, and then the document already in the report is
            // kept.
            if (!documento.isEmpty())
                poner("NumeroDocumento", documento);
            return;
        }
        // Recognises an analysis group by its control's object name. Only the code is written
        // here; its description arrives when the user leaves the field.
        for (const TGrupo& g : kGrupos)
            if (control->objectName() == QStringLiteral("Edit") + QLatin1String(g.Campo)) {
                const QStringList f = buscar(QStringLiteral("GRANALIS"));
                if (!f.isEmpty())
                    poner(g.Campo, f.first());
                return;
            }
        // For the account, any origin other than the supplier's searches the customers, internal
        // and inspection reports included.
        const bool proveedor = origen == noConformidad::kProveedor;
        if (control == EditCodigoCuenta) {
            const QStringList f = buscar(proveedor ? QStringLiteral("PROVEEDR") : QStringLiteral("CLIENTE"));
            // Text that is not a number converts to 0, the value ValidarCampo takes as no account.
            if (!f.isEmpty())
                poner("CodigoCuenta", f.first().toInt());
        } else if (control == EditCodigoArticulo) {
            const QStringList f = buscar(QStringLiteral("ARTICULO"));
            if (!f.isEmpty())
                poner("CodigoArticulo", f.first());
        } else if (control == EditDeclarante) {
            // Suppliers declare for their own origin and customers for theirs; any other origin,
            // such as "Interno", offers the operators.
            const QString tabla = proveedor                            ? QStringLiteral("PROVEEDR")
                                  : origen == QLatin1String("Cliente") ? QStringLiteral("CLIENTE")
                                                                       : QStringLiteral("OPERARIO");
            const QStringList f = buscar(tabla);
            if (f.isEmpty())
                return;
            // The field keeps the person's or account's name and not the code, so the chosen code
            // is turned into a name from the same table it was picked in.
            const QString nombre =
                tabla == QLatin1String("OPERARIO")
                    ? noConformidad::NombreOperario(f.first().toInt())
                    : noConformidad::NombreCuenta(proveedor ? noConformidad::kProveedor : QStringLiteral("Cliente"),
                                                  f.first().toInt());
            poner("Declarante", nombre);
        }
    });
}
