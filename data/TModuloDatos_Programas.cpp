// The program launcher: every module screen is an MDI child of the main
// window, found by the part of its name before the first "_" and kept
// apart by its Tag; opening one restores, shows or creates it from the
// registry of form classes, and records the access. Also the program title
// of a menu item, closing a form, and the purge of the access history.
// Also moving a form to another company, the users connected to the
// server, and the start of the dashboard program.
#include "data/TModuloDatos.h"

#include "data/ClasesFormularioRegistradas.h"

#include "data/ConfiguracionPrograma.h"
#include "data/ContextoDatos.h"
#include "data/TZRBDatabase.h"
#include "data/TZRBQuery.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "helpers/Sistema.h"
#include "helpers/Textos.h"
#include "platform/db/Dialect.h"
#include "platform/widgets/MessageService.h"
#include "platform/widgets/TCursorEspera.h"
#include "platform/widgets/VentanaMdi.h"

#include <QAction>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProcess>
#include <QSet>

namespace moduloDatosProgramas {

QHash<QString, TModuloDatos::TFabricaFormulario>& ClasesFormulario()
{
    static QHash<QString, TModuloDatos::TFabricaFormulario> clases;
    return clases;
}

// A new instance of a registered class, shown as an MDI child.
// A new form of a registered program class; nullptr (the user told) when
// the class is not registered.
QWidget* CrearFormPrograma(const QString& Clase)
{
    const auto it = ClasesFormulario().constFind(Clase);
    if (it == ClasesFormulario().constEnd() || !it.value()) {
        MensajeAviso(QStringLiteral("¡El programa ") + Clase + QStringLiteral(" no está disponible!"));
        return nullptr;
    }
    return it.value()();
}

// A menu item's parent item: the entry of the menu that holds it; nullptr
// for a top-level entry (its holder, the menu bar, has no caption).
QAction* ItemPadre(const QAction* Item)
{
    for (QObject* o : Item->associatedObjects()) {
        auto* menu = qobject_cast<QMenu*>(o);
        if (menu && menu->menuAction() != Item)
            return menu->menuAction();
    }
    return nullptr;
}

QString& ProgramaDashboardKVInstalado()
{
    static QString programa;
    return programa;
}

// A command-line argument as the program starter cuts it back out: quoted,
// and an inner quote tripled.
QString ArgumentoProgramas(QString Argumento)
{
    Argumento.replace(QLatin1String("\""), QLatin1String("\"\"\""));
    return u'"' + Argumento + u'"';
}

// The sessions of programs on the server of the company connection; empty
// when it cannot be reached.
QList<fw::db::TConnectedApplication> SesionesProgramas()
{
    TContextoDatos* sc = ContextoDatos();
    TZRBDatabase* db = sc ? sc->Database() : nullptr;
    if (!db)
        return {};
    try {
        if (!db->Connected())
            db->Open();
        fw::db::TDbConnection* conexion = db->Conexion();
        return conexion ? conexion->Dialect().ConnectedApplications(*conexion) : QList<fw::db::TConnectedApplication>();
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace moduloDatosProgramas

using namespace moduloDatosProgramas;

void TModuloDatos::RegistrarClaseFormulario(const QString& Clase, TFabricaFormulario Fabrica)
{
    if (Fabrica)
        ClasesFormulario().insert(Clase, std::move(Fabrica));
    else
        ClasesFormulario().remove(Clase);
}

bool TModuloDatos::ClaseFormularioRegistrada(const QString& Clase)
{
    return ClasesFormulario().contains(Clase);
}

QStringList ClasesFormularioRegistradas()
{
    QStringList r = ClasesFormulario().keys();
    r.sort();
    return r;
}

QWidget* TModuloDatos::CrearFormularioRegistrado(const QString& Clase)
{
    const auto it = ClasesFormulario().constFind(Clase);
    return it == ClasesFormulario().constEnd() || !it.value() ? nullptr : it.value()();
}

void TModuloDatos::OlvidarClasesFormulario()
{
    ClasesFormulario().clear();
}

QMdiArea* TModuloDatos::AreaMDI()
{
    return PuertaPantallas().AreaMDI();
}

void TModuloDatos::LlamarPrograma(const QString& Clase, QWidget*& Form, const QString& NombreForm,
                                  const QString& Opciones)
{
    const bool tag1 = Opciones.contains(QLatin1String("Tag1"));
    const bool tag2 = !tag1 && Opciones.contains(QLatin1String("Tag2"));
    QString accion;
    Form = fw::ui::LlamarProgramaMdi(
        AreaMDI(), NombreForm, Opciones, [&] { return CrearFormPrograma(Clase); }, &accion);
    if (!Form)
        return;

    // The instance opened carries the tag asked for.
    if (tag1)
        Form->setProperty("Tag", 1);
    else if (tag2)
        Form->setProperty("Tag", 2);

    // The access is recorded.
    RegistrarAccesoAPrograma(Form, accion);
}

QString TModuloDatos::ExtraerCaptiondeArbol(QObject* Sender)
{
    auto* item = qobject_cast<QAction*>(Sender);
    if (!item)
        return QString();
    if (!ItemPadre(item))
        return item->text();
    QString resultado;
    for (QAction* actual = item; actual; actual = ItemPadre(actual)) {
        QAction* padre = ItemPadre(actual);
        if (!padre || padre->text().isEmpty())
            break;
        if (resultado.isEmpty()) {
            resultado = actual->text();
            continue;
        }
        const int tag = actual->property("Tag").toInt();
        if (tag == 102)
            continue;
        if (tag == 101) {
            QString primera, segunda;
            ExtraerToken(0, actual->text(), QStringLiteral(" > "), primera);
            ExtraerToken(1, actual->text(), QStringLiteral(" > "), segunda);
            resultado = segunda + u' ' + resultado + QStringLiteral(" (") + primera + u')';
        } else {
            resultado = actual->text() + u' ' + resultado;
        }
    }
    return resultado;
}

bool TModuloDatos::FormActivado(const QString& NombreForm)
{
    QMdiArea* area = AreaMDI();
    if (!area)
        return false;
    for (QMdiSubWindow* sub : area->subWindowList())
        if (sub->widget() && sub->widget()->objectName() == NombreForm)
            return true;
    return false;
}

QString TModuloDatos::CerrarForm(QWidget* F, const QString& Opciones)
{
    if (!F || !FormActivado(F->objectName()))
        return QString();
    if (QMdiSubWindow* sub = fw::ui::VentanaDeHijoMdi(AreaMDI(), F))
        sub->close();
    else
        F->close();
    int espera = 500;
    const int inicio = Opciones.indexOf(QLatin1String("Delay="));
    if (inicio >= 0) {
        const QString resto = Opciones.mid(inicio + 6);
        bool ok = false;
        const int valor = resto.left(resto.indexOf(u',') < 0 ? resto.size() : resto.indexOf(u',')).toInt(&ok);
        if (ok)
            espera = valor;
    }
    Esperar(espera);
    return QString();
}

void TModuloDatos::LimpiarHistorialRegistroAccesos()
{
    const int semanas = LeerValorArchivoINI(QString(), QStringLiteral("Configuración"),
                                            QStringLiteral("RegistroAccesoHorizonte"), QStringLiteral("0"))
                            .toInt();
    if (semanas <= 0)
        return;
    const QDateTime limite(QDate::currentDate().addDays(-7 * static_cast<qint64>(semanas)), QTime(0, 0));
    EjecutarSentenciaSQLParametros(QStringLiteral("DELETE FROM REGACCES WHERE Fecha < ?"), QStringLiteral("Database"),
                                   QStringLiteral("Silenciosa"), {limite});
}

bool TModuloDatos::CambiarBaseDatosForm(QObject* Componente, int CodEmpresa)
{
    TContextoDatos* sc = ContextoDatos();
    if (!Componente || !sc)
        return false;
    const int empresa = CodEmpresa == 0 ? sc->CodigoEmpresaActual() : CodEmpresa;
    // Opening may add or remove objects: the list is taken first and each
    // one is checked to be alive when its turn comes.
    QList<QPointer<QObject>> componentes;
    for (QObject* hijo : Componente->children())
        componentes << hijo;
    for (const QPointer<QObject>& componente : componentes) {
        auto* query = qobject_cast<TZRBQuery*>(componente.data());
        auto* tabla = qobject_cast<TZRBTable*>(componente.data());
        if (!query && !(tabla && !tabla->TableName().trimmed().isEmpty()))
            continue;
        bool apuntada = false;
        try {
            if (query)
                query->Close();
            else
                tabla->Close();
            sc->ActivarBaseDatosAltEmpresa(empresa);
            const QString base = u'?' + sc->DatabaseAlt()->DatabaseName();
            if (query) {
                query->SetDatabaseName(base);
                query->SetConnection(sc->DatabaseAlt());
            } else {
                tabla->SetDatabaseName(base);
            }
            apuntada = true;
        } catch (const std::exception&) {
            apuntada = false;
        }
        if (query && apuntada)
            continue;
        if (!apuntada || !sc->AperturaTablaOK(tabla)) {
            MensajeError(QStringLiteral("¡No ha sido posible abrir la tabla ") + componente->objectName());
            return false;
        }
    }
    return true;
}

QString TModuloDatos::GetNombreUsuariosRed()
{
    QStringList usuarios;
    for (const fw::db::TConnectedApplication& sesion : SesionesProgramas()) {
        const QString usuario = sesion.ApplicationName.section(u'|', 1).trimmed();
        if (sesion.ApplicationName.contains(u'|') && !usuario.isEmpty() && !usuarios.contains(usuario))
            usuarios << usuario;
    }
    usuarios.sort(Qt::CaseInsensitive);
    return usuarios.join(QStringLiteral("\r\n"));
}

int TModuloDatos::GetNumeroInstanciasAplicacion(const QString& Aplicacion)
{
    // One computer holds several connections of each run (company, general,
    // another company): runs are told apart by computer and user.
    QSet<QString> instancias;
    for (const fw::db::TConnectedApplication& sesion : SesionesProgramas())
        if (sesion.ApplicationName.contains(Aplicacion, Qt::CaseInsensitive))
            instancias.insert(sesion.Client + u'\n' + sesion.ApplicationName);
    return static_cast<int>(instancias.size());
}

QString TModuloDatos::ProgramaDashboardKV()
{
    if (!ProgramaDashboardKVInstalado().isEmpty())
        return ProgramaDashboardKVInstalado();
    return ConfiguracionPrograma().DirectorioEjecutable() + QStringLiteral("KVDashboard/KVDashboard");
}

void TModuloDatos::SetProgramaDashboardKV(const QString& Programa)
{
    ProgramaDashboardKVInstalado() = Programa;
}

// The dashboard is another program of other users' reach: the parameter file
// lies in this run's owner-only folder and names the user, the company and
// where the databases are, never a password; the dashboard logs in by
// itself. It is started directly, with its arguments, never through a shell.
void TModuloDatos::MostrarDashboardKV(const QString& Parametros, const QString& Configuracion)
{
    const QString archivo = ConfiguracionPrograma().ArchivoTemporal(QStringLiteral("KV_"), QStringLiteral(".TMP"));
    if (archivo.isEmpty()) {
        MensajeAviso(QStringLiteral("¡No ha sido posible crear el archivo de parámetros del cuadro de mando!"));
        return;
    }
    TContextoDatos* sc = ContextoDatos();
    const fw::db::TDbServerConfig& servidor = TZRBDatabase::ConfiguracionServidor();
    const bool conUsuario = servidor.AccesoConUsuario();
    QStringList lineas{
        QStringLiteral("__CodigoUsuario=") + CodigoUsuarioActual(),
        QStringLiteral("__CodigoEmpresa=") + QString::number(sc ? sc->CodigoEmpresaActual() : 0),
        QStringLiteral("__TipoBaseDatos=") + servidor.NombreMotor(),
        QStringLiteral("__Servidor=") + servidor.Servidor(),
    };
    if (conUsuario)
        lineas << QStringLiteral("__Puerto=") + QString::number(servidor.Port)
               << QStringLiteral("__BaseDatosServidor=") + servidor.ServerDatabase
               << QStringLiteral("__UsuarioServidor=") + servidor.UserName;
    if (sc && sc->Database())
        lineas << QStringLiteral("__BaseDatos=") + sc->Database()->DatabaseName();
    if (sc && sc->DatabaseGeneral())
        lineas << QStringLiteral("__BaseDatosGeneral=") + sc->DatabaseGeneral()->DatabaseName();
    QString texto = lineas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n") + Configuracion;
    QFile f(archivo);
    // Made owner-only by the temporary-file service; kept so on rewriting.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(texto.toUtf8()) < 0 || !f.flush()) {
        f.close();
        QFile::remove(archivo);
        MensajeAviso(QStringLiteral("¡No ha sido posible crear el archivo de parámetros del cuadro de mando!"));
        return;
    }
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    QStringList argumentos = QProcess::splitCommand(Parametros);
    argumentos << QStringLiteral("C=") + archivo;
    const QString ini = ConfiguracionPrograma().ArchivoINI();
    if (!ini.isEmpty() && QFileInfo::exists(ini))
        argumentos << QStringLiteral("I=") + ini;
    const QString aspecto =
        LeerConfiguracionUsuario(CodigoUsuarioActual(), QStringLiteral("AspectoAplicacion"), QString());
    if (QStringList{QStringLiteral("Delhi"), QStringLiteral("Calpe"), QStringLiteral("Habana"),
                    QStringLiteral("Dublin")}
            .contains(aspecto))
        argumentos << QStringLiteral("A=") + aspecto;

    QString lineaComandos = ArgumentoProgramas(ProgramaDashboardKV());
    for (const QString& argumento : argumentos)
        lineaComandos += u' ' + ArgumentoProgramas(argumento);
    const fw::ui::TCursorEspera cursor;
    EjecutarPrograma(lineaComandos, QString());
}
