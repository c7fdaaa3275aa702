// The central data module while it lives: its shared tables, what its
// creation opens and computes (in the order the rest of the program relies
// on), the general parameters of the installation with their calculated
// switches, and the two table services that the creation and most other
// services use.
#include "data/TModuloDatos.h"

#include "data/ContextoDatos.h"
#include "data/FalloSentencia.h"
#include "data/TZRBDataSource.h"
#include "data/TZRBDatabase.h"
#include "data/TZRBQuery.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "helpers/Numeros.h"
#include "helpers/Textos.h"
#include "platform/dataset/FallosTolerados.h"
#include "platform/widgets/ManejoExcepciones.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <array>

using fw::dataset::TDataSet;
using fw::dataset::TFieldKind;

namespace moduloDatosCreacion {

const QString kSeccionConfiguracionCreacion = QStringLiteral("Configuración");
const QString kAvisoAdministrador = QStringLiteral("¡Imposible definir el usuario administrador!");
const QString kAvisoEmpresa = QStringLiteral("¡No ha sido posible posicionar el objeto de la tabla EMPRESA!");
// The mask in force at index 0 until PARAGENE supplies another one.
const QString kPlantillaEstandar = QStringLiteral("#,###.##");

// One set of lists for the whole program, built on the first call. The reference lets
// AsignarCamposPlantillaNumerica replace a list in place.
std::array<QStringList, 6>& ListasCamposPlantillas()
{
    static std::array<QStringList, 6> listas;
    return listas;
}

// The calculated fields of PARAGENE, all texts.
struct TCampoCalculadoParam {
    const char* Nombre;
    // Greatest length of the text; ParamGeneralesCalcFields cuts what it writes to the field's
    // size, and 2 is enough for SI or NO.
    int Tamano;
};
// The names must match those assigned in ParamGeneralesCalcFields, where a name without a field is
// skipped silently.
constexpr TCampoCalculadoParam kCamposCalculadosParam[] = {
    {"OrganismoTributario", 20},
    {"TieneTicketBAI", 2},
    {"TieneTicketBAITransitorio", 2},
    {"TieneBATUZ", 2},
    {"TieneBATUZTransitorio", 2},
    {"TieneBATUZEnFacturacion", 2},
    {"TieneVRQ", 2},
    {"TieneLOGVRQ", 2},
    {"TieneVuRA", 2},
    {"TieneLOGVuRA", 2},
};

QString SINOCreacion(bool Valor)
{
    return Valor ? QStringLiteral("SI") : QStringLiteral("NO");
}

// Without a display nobody can type the administrator's password.
bool SinPantallaCreacion()
{
    // A program without a QGuiApplication has no platform name, and the empty text then counts as
    // having no display.
    const QString plataforma =
        qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::platformName() : QString();
    return plataforma.isEmpty() || plataforma == QLatin1String("offscreen") || plataforma == QLatin1String("minimal")
           || qEnvironmentVariable("QT_QPA_PLATFORM") == QLatin1String("offscreen");
}

// The administrator's password of the first start: the environment
// variable when set; otherwise asked twice, masked, when a display allows
// it. Empty (with the reason) when there is none.
QString ClaveAdministradorInicial(QString& Motivo)
{
    // A value in the environment is taken as it is, with no second entry to confirm it, and spares
    // the user the questions.
    const QString entorno = qEnvironmentVariable(TModuloDatos::VariableClaveAdministrador);
    if (!entorno.isEmpty())
        return entorno;
    if (SinPantallaCreacion()) {
        Motivo = QStringLiteral("No se ha indicado la clave del administrador. Defina la variable de entorno ")
                 + QLatin1String(TModuloDatos::VariableClaveAdministrador)
                 + QStringLiteral(" antes del primer arranque.");
        return QString();
    }
    // Two entries that differ use up one of three attempts, while an empty first entry gives up at
    // once. Both ways end below with an empty password, which makes DefinirAdministrador refuse
    // the start.
    for (int intento = 0; intento < 3; ++intento) {
        QString clave = QStringLiteral("Password");
        MensajePedirDato(QStringLiteral("Introduzca la Clave de Acceso del Administrador:"), clave);
        if (clave.isEmpty())
            break;
        QString repetida = QStringLiteral("Password");
        MensajePedirDato(QStringLiteral("Repita la Clave de Acceso del Administrador:"), repetida);
        if (repetida == clave)
            return clave;
        MensajeAviso(QStringLiteral("¡Las claves de acceso no coinciden!"));
    }
    Motivo = QStringLiteral("No se ha indicado la clave del administrador.");
    return QString();
}

// The text of a field, empty when the dataset lacks it.
QString TextoCampoCreacion(const TDataSet* Tabla, const QString& Campo)
{
    const fw::dataset::TField* f = Tabla ? Tabla->FindField(Campo) : nullptr;
    return f ? f->AsString() : QString();
}

} // namespace moduloDatosCreacion

using namespace moduloDatosCreacion;

// The index is clamped, so -1 reads list 0 and 9 reads list 5, and the array is not overrun. The
// caller receives the list itself and can modify it.
QStringList& TModuloDatos::CamposPlantillasNumericas(int Indice)
{
    return ListasCamposPlantillas()[static_cast<size_t>(qBound(0, Indice, 5))];
}

// Replaces the whole list with the non-empty lines of Texto, sorted and without repeats:
// "B\r\nA\r\nB" becomes A, B. Blanks around a fragment are kept here and trimmed when
// PlantillaCampoNumerico compares it.
void TModuloDatos::AsignarCamposPlantillaNumerica(int Indice, const QString& Texto)
{
    QStringList lineas = Texto.split(QRegularExpression(QStringLiteral("\r\n|\n")), Qt::SkipEmptyParts);
    lineas.sort();
    lineas.removeDuplicates();
    CamposPlantillasNumericas(Indice) = lineas;
}

// The first rule that matches wins, so their order is part of the result. PRECIO and IMPORTE come
// before the configured lists, and TOTAL after them: "PrecioTotal" gets mask 2, and "TotalKilos"
// gets mask 4 if list 4 holds KILOS, otherwise mask 3. Names are compared in capitals, and mask 0
// serves the rest.
QString TModuloDatos::PlantillaCampoNumerico(const QString& NombreCampo)
{
    const QString nombre = NombreCampo.toUpper();
    if (nombre.contains(QLatin1String("PRECIO")))
        return PlantillaNumerica(2);
    if (nombre.contains(QLatin1String("IMPORTE")))
        return PlantillaNumerica(3);
    for (int i = 1; i <= 5; ++i)
        for (const QString& fragmento : CamposPlantillasNumericas(i)) {
            const QString f = fragmento.trimmed().toUpper();
            // An empty fragment is contained in every name and would claim all fields for its
            // mask, hence the test.
            if (!f.isEmpty() && nombre.contains(f))
                return PlantillaNumerica(i);
        }
    if (nombre.contains(QLatin1String("TOTAL")))
        return PlantillaNumerica(3);
    return PlantillaNumerica(0);
}

// Creates the components without opening anything. They are children of the module and are
// destroyed with it. USUARIO, INCAPLIC and EMPRESA get their table names here; the company's
// tables get theirs in ModuloDatosCreate, through NombreTablaReal. It has to run before
// ModuloDatosCreate, which uses these pointers unchecked.
void TModuloDatos::CrearComponentesModulo()
{
    auto tabla = [this](const char* Nombre) {
        auto* t = new TZRBTable(this);
        t->setObjectName(QLatin1String(Nombre));
        return t;
    };
    auto fuente = [this](const char* Nombre, TDataSet* Datos) {
        auto* ds = new TZRBDataSource(this);
        ds->setObjectName(QLatin1String(Nombre));
        ds->SetDataSet(Datos);
        return ds;
    };
    ParamGenerales = tabla("ParamGenerales");
    Usuario = tabla("Usuario");
    Usuario->SetTableName(QStringLiteral("USUARIO"));
    Responsabilidad = tabla("Responsabilidad");
    IncAplicacion = tabla("IncAplicacion");
    IncAplicacion->SetTableName(QStringLiteral("INCAPLIC"));
    Query1 = new TZRBQuery(this);
    Query1->setObjectName(QStringLiteral("Query1"));
    Moneda = tabla("Moneda");
    // Stays without a dataset until ModuloDatosCreate has tried to open Moneda.
    DSMoneda = fuente("DSMoneda", nullptr);
    Empresa = tabla("Empresa");
    Empresa->SetTableName(QStringLiteral("EMPRESA"));
    DSEmpresa = fuente("DSEmpresa", Empresa);
    GATablas = tabla("GATablas");
    GAnalisis = tabla("GAnalisis");
    RegistroAccesos = tabla("RegistroAccesos");
    QR_Export_Table = tabla("QR_Export_Table");
    QR_Export_LTable = tabla("QR_Export_LTable");
    DSQR_Export_Table = fuente("DSQR_Export_Table", QR_Export_Table);

    // The calculated fields have to exist before the table is first opened, as they have no column
    // in the database.
    for (const TCampoCalculadoParam& c : kCamposCalculadosParam)
        ParamGenerales->CreateField(QLatin1String(c.Nombre), TFieldKind::Calculated, fw::db::TColumnKind::Text,
                                    c.Tamano);
    ParamGenerales->OnCalcFields = [this](TDataSet& DataSet) { ParamGeneralesCalcFields(DataSet); };
    ParamGenerales->AfterPost = [this](TDataSet& DataSet) { ParamGeneralesAfterPost(DataSet); };
}

// Returns null when the creation was refused, which happens when an empty USUARIO could not be
// given an administrator's password. The caller must test for it before going on.
TModuloDatos* TModuloDatos::CrearModuloDatos(QObject* Owner)
{
    auto* modulo = new TModuloDatos(Owner);
    // The creation steps reach the module's own services through the
    // program-wide variable, so it is set first.
    ModuloDatos = modulo;
    modulo->ModuloDatosCreate(modulo);
    if (modulo->CreacionRechazada) {
        delete modulo;
        return nullptr;
    }
    return modulo;
}

// False means that no password was obtained and the start must stop. A failure while writing the
// user's row is shown as a warning and still returns true, so the creation goes on.
bool TModuloDatos::DefinirAdministrador()
{
    QString motivo;
    const QString clave = ClaveAdministradorInicial(motivo);
    if (clave.isEmpty()) {
        // An administrator without a password would open every company to
        // whoever starts the program: the start is refused instead.
        MensajeError(kAvisoAdministrador + QStringLiteral(". Motivo: ") + motivo);
        return false;
    }
    // The first administrator is granted the companies that exist now,
    // or nobody could ever work with them.
    QStringList empresas;
    // Relies on ModuloDatosCreate having tried to open Empresa already; if it is closed, the
    // administrator is saved with an empty list of companies.
    if (Empresa->Active()) {
        Empresa->RecorrerFilas([&] {
            empresas << QString::number(Empresa->FieldByName(QStringLiteral("Codigo"))->AsInteger());
            return true;
        });
    }
    try {
        Usuario->Append();
        Usuario->FieldByName(QStringLiteral("Codigo"))->SetAsString(CodigoAdministrador());
        Usuario->FieldByName(QStringLiteral("Nombre"))->SetAsString(QStringLiteral("Administrador"));
        Usuario->FieldByName(QStringLiteral("Categoria"))->SetAsString(QStringLiteral("Administrador"));
        // ClaveAcceso and Empresas are filled in if the table has those columns. What is stored is
        // the result of HashClaveAcceso, not the text typed.
        if (auto* f = Usuario->FindField(QStringLiteral("ClaveAcceso")))
            f->SetAsString(HashClaveAcceso(clave));
        if (auto* f = Usuario->FindField(QStringLiteral("Empresas")))
            f->SetAsString(empresas.join(QStringLiteral("\r\n")));
        Usuario->Post();
        // Comes after Post, so a row that could not be saved does not become the current user.
        SetCodigoUsuarioActual(CodigoAdministrador());
    } catch (const std::exception&) {
        fw::dataset::CancelarTrasFallo(Usuario);
        MensajeAviso(kAvisoAdministrador);
    }
    return true;
}

// Works in stages that depend on each other: the standard mask, the general tables, the
// administrator, then the company's parameters, masks and tables, and last the base currency.
// Opening results are not checked here; later steps ask Active() instead, so a table that fails to
// open does not stop the rest.
void TModuloDatos::ModuloDatosCreate(QObject* /*Sender*/)
{
    // Buffers and the standard mask.
    BufferDatabaseTXT.clear();
    SetPlantillaNumerica(0, kPlantillaEstandar);
    BufferActivado = false;
    BufferGeneral.clear();
    EsEliminacionMultiple = false;
    CreacionRechazada = false;

    TContextoDatos* sc = ContextoDatos();
    TZRBDatabase* general = sc ? sc->DatabaseGeneral() : nullptr;
    TZRBDatabase* empresa = sc ? sc->Database() : nullptr;

    // The tables named at this moment, on the general connection.
    for (TZRBTable* t : {Usuario, IncAplicacion, Empresa}) {
        t->SetConnection(general);
        AbrirEIniciarTablaOK(t);
    }
    // An empty USUARIO gets its administrator.
    if (Usuario->Active() && EsTablaVacia(Usuario) && !DefinirAdministrador()) {
        CreacionRechazada = true;
        // Leaves before ModuloDatosActivo is set; CrearModuloDatos sees CreacionRechazada and
        // deletes the module.
        return;
    }
    // Incidents open the table for each one.
    IncAplicacion->Close();

    // 6–9. With a company active.
    const int codigoEmpresa = sc ? sc->CodigoEmpresaActual() : 0;
    // Code 0 means no company is active, and the company's tables are then neither named nor
    // opened.
    if (codigoEmpresa != 0) {
        bool posicionada = false;
        try {
            posicionada = Empresa->Active() && Empresa->FindKey({codigoEmpresa});
        } catch (const std::exception&) {
            fw::dataset::FalloTolerado("company not found: warned of just below");
        }
        // A company that cannot be found causes a warning and nothing more; its parameters and
        // tables are opened all the same.
        if (!posicionada)
            MensajeAviso(kAvisoEmpresa);

        ParamGenerales->SetConnection(empresa);
        ParamGenerales->SetTableName(NombreTablaReal(QStringLiteral("PARAGENE")));
        AbrirEIniciarTablaOK(ParamGenerales);
        const QString estandar = TextoCampoCreacion(ParamGenerales, QStringLiteral("PlantillaNumericaStd"));
        // An empty setting keeps the mask given above, while "Ninguna" stands for no mask and is
        // stored as an empty one.
        if (!estandar.isEmpty())
            SetPlantillaNumerica(0, estandar == QLatin1String("Ninguna") ? QString() : estandar);
        const QString extendidas = TextoCampoCreacion(ParamGenerales, QStringLiteral("PlantillaNumericaExt"));
        for (int n = 1; n <= 5; ++n) {
            const QString nombre = QStringLiteral("PlantillaNumerica") + QString::number(n);
            if (!extendidas.contains(nombre)) {
                // A mask without an entry of its own repeats mask 0, which is why the standard one
                // has to be settled before this loop.
                SetPlantillaNumerica(n, PlantillaNumerica(0));
                continue;
            }
            QString valor, mascara, lista;
            ValorParametro(nombre, extendidas, valor);
            // The value holds the mask, a blank and the field fragments: "#,##0.00 KILOS,LITROS"
            // gives the mask "#,##0.00" and the list KILOS, LITROS. The blank is split first
            // because the mask may contain commas itself. The commas of the list then become line
            // breaks, the form AsignarCamposPlantillaNumerica expects.
            ExtraerToken(0, valor, QStringLiteral(" "), mascara);
            ExtraerToken(1, valor, QStringLiteral(" "), lista);
            SetPlantillaNumerica(n, mascara);
            AsignarCamposPlantillaNumerica(n, lista.replace(QLatin1Char(','), QStringLiteral("\r\n")));
        }

        const std::pair<TZRBTable*, const char*> tablas[] = {{Responsabilidad, "RESPDOC"},
                                                             {GATablas, "GRANTAB"},
                                                             {GAnalisis, "GRANALIS"},
                                                             {RegistroAccesos, "REGACCES"},
                                                             {Moneda, "MONEDA"}};
        for (const auto& [t, nombre] : tablas) {
            // Connection and table name are set before opening, since the opening depends on both.
            t->SetConnection(empresa);
            t->SetTableName(NombreTablaReal(QLatin1String(nombre)));
            AbrirEIniciarTablaOK(t);
        }
        DSMoneda->SetDataSet(Moneda);
        // Needs Moneda and ParamGenerales open, so it follows the loop.
        LeerMonedaBase();
    }

    // No grid waits for its changes to be kept.
    HayQueEsperarALaListaRejillasCambiadas = true;
    ListaRejillasCambiadas.clear();
    HayQueEsperarALaListaRejillasCambiadas = false;
    // Set as the last step, so that the module counts as active once everything above has been
    // done.
    ModuloDatosActivo = true;
}

// Empties the shared buffers and marks the module as inactive. The tables and data sources are not
// freed here, because they belong to the module as its children.
void TModuloDatos::ModuloDatosDestroy(QObject* /*Sender*/)
{
    ListaRejillasCambiadas.clear();
    BufferDatabaseTXT.clear();
    BufferGeneral.clear();
    ModuloDatosActivo = false;
}

// Takes decimals, abbreviation and description together from the MONEDA row that CodigoMonedaBase
// points to, and leaves Moneda on that row. A closed table, empty parameters or an unknown code
// give 0 decimals and empty texts.
void TModuloDatos::LeerMonedaBase()
{
    bool encontrada = false;
    try {
        if (Moneda->Active() && ParamGenerales->Active() && !EsTablaVacia(ParamGenerales)) {
            const int codigo = ParamGenerales->FieldByName(QStringLiteral("CodigoMonedaBase"))->AsInteger();
            encontrada = Moneda->FindKey({codigo});
        }
        if (encontrada) {
            DecimalesMonedaBase = Moneda->FieldByName(QStringLiteral("Decimales"))->AsInteger();
            AbreviaturaMonedaBase = Moneda->FieldByName(QStringLiteral("Abreviatura"))->AsString();
            DescripcionMonedaBase = Moneda->FieldByName(QStringLiteral("Descripcion"))->AsString();
        }
    } catch (const std::exception&) {
        // A failure halfway may have filled some of the three values; taking the currency as not
        // found clears them all below.
        encontrada = false;
    }
    if (!encontrada) {
        DecimalesMonedaBase = 0;
        AbreviaturaMonedaBase.clear();
        DescripcionMonedaBase.clear();
    }
}

// The saved parameters may name another base currency, so the values kept from it are read again.
void TModuloDatos::ParamGeneralesAfterPost(TDataSet& /*DataSet*/)
{
    LeerMonedaBase();
}

// Derives the switches from the text of the tax authority. "Bizkaia (T)" sets TicketBAI, BATUZ and
// both of their transitional switches to SI; "Araba" sets TicketBAI alone of those four. The
// comparisons respect letter case and read the whole text, even if the stored field is cut to its
// 20 characters.
void TModuloDatos::ParamGeneralesCalcFields(TDataSet& DataSet)
{
    // The tax authority: the one being tried in demonstration mode, else
    // the company's, kept scrambled (name and value) in its settings.
    QString organismo;
    const QString modoDemo =
        LeerValorArchivoINI(QString(), kSeccionConfiguracionCreacion, QStringLiteral("ModoDemo"), QString());
    // Demonstration mode alone is not enough: with no demo authority chosen, the company's own is
    // used.
    if (modoDemo.contains(QLatin1String("TicketBAIDemo")) && !OrganismoTributarioDemo.isEmpty()) {
        organismo = OrganismoTributarioDemo;
    } else {
        const QString configuracion = TextoCampoCreacion(Empresa, QStringLiteral("Configuracion"));
        // The setting is looked up by its scrambled name, so it is found only if EncriptarTexto
        // gives the same result as when the setting was saved.
        const QString nombre = PuertaPantallas().EncriptarTexto(QStringLiteral("OrganismoTributario"));
        QString valor;
        ValorParametro(nombre, configuracion, valor);
        organismo = valor.isEmpty() ? valor : PuertaPantallas().DesencriptarTexto(valor);
    }
    auto asignar = [&DataSet](const char* Campo, const QString& Valor) {
        // A field missing from the dataset is skipped. Text longer than the field is cut to its
        // size, and a size of 0 sets no limit.
        if (auto* f = DataSet.FindField(QLatin1String(Campo)))
            f->SetAsString(Valor.left(f->Size() > 0 ? f->Size() : Valor.size()));
    };
    auto contiene = [&organismo](const char* Texto) { return organismo.contains(QLatin1String(Texto)); };
    // The LOG switches live in the invoicing parameters of the company.
    auto valorParafact = [this](const QString& Columna, const QString& Seccion, const QString& Nombre) {
        const QString r = EjecutarSentenciaSQL(QStringLiteral("SELECT ") + Columna
                                                   + QStringLiteral(" FROM PARAFACT ORDER BY IdRegistro DESC"),
                                               QStringLiteral("Database"), QStringLiteral("Silenciosa,No Crear Tabla"));
        // A failed statement yields an empty text, so the LOG switch is then neither SI nor NO.
        if (EsFalloSentenciaSQL(r))
            return QString();
        QString seccion, valor;
        SeccionTexto(Seccion, r, seccion);
        ValorParametro(Nombre, seccion, valor);
        return valor;
    };

    asignar("OrganismoTributario", organismo);
    const bool ticketBAI = contiene("Araba") || contiene("Gipuzkoa") || contiene("Bizkaia");
    asignar("TieneTicketBAI", SINOCreacion(ticketBAI));
    asignar("TieneTicketBAITransitorio", SINOCreacion(ticketBAI && contiene("(T)")));
    asignar("TieneBATUZEnFacturacion", QStringLiteral("SI"));
    asignar("TieneBATUZ", SINOCreacion(contiene("Bizkaia")));
    asignar("TieneBATUZTransitorio", SINOCreacion(contiene("Bizkaia") && contiene("(T)")));
    const bool vrq = contiene("VRQ");
    asignar("TieneVRQ", SINOCreacion(vrq));
    // PARAFACT is queried for this switch just when VRQ applies; otherwise NO is written without a
    // statement. The VuRA switch below runs its query at each calculation.
    asignar("TieneLOGVRQ", vrq ? valorParafact(QStringLiteral("CfgOrganismoTributario"), QStringLiteral("VRQ"),
                                               QStringLiteral("LOGVRQ"))
                               : QStringLiteral("NO"));
    asignar("TieneVuRA", QStringLiteral("SI"));
    asignar("TieneLOGVuRA",
            valorParafact(QStringLiteral("CfgTransporte"), QStringLiteral("VuRA"), QStringLiteral("LOGVuRA")));
}

// Leaves the table open with no filter, no named index and no range, whatever state it was in.
// False means a null table, a failed opening or an error while resetting the index or range; in
// the last case the table may still be open.
bool TModuloDatos::AbrirEIniciarTablaOK(TZRBTable* Tabla)
{
    if (!Tabla)
        return false;
    // Noted before the opening, because a range to cancel can only remain on a table that was open
    // already.
    const bool estabaAbierta = Tabla->Active();
    if (Tabla->Filtered()) {
        try {
            Tabla->SetFiltered(false);
        } catch (const std::exception& e) {
            // A filter that cannot be removed is reported, and the opening is still attempted.
            fw::ui::MostrarExcepcion(e);
        }
    }
    if (!PuertaPantallas().AperturaTablaOK(Tabla))
        return false;
    try {
        if (Tabla->IndexFieldCount() > 0) {
            if (!Tabla->IndexName().isEmpty())
                Tabla->SetIndexName(QString());
            if (estabaAbierta)
                Tabla->CancelRange();
        }
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

// Null and closed tables count as empty, so callers can skip their own null check before reading a
// row. Whoever must know that the table really has no rows has to ask Active() as well.
bool TModuloDatos::EsTablaVacia(const TDataSet* Tabla)
{
    return !Tabla || !Tabla->Active() || Tabla->IsEmpty();
}
