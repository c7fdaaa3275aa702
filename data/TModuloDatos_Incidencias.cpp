// Incidents and the activity log: the two records of what happens while the
// program runs. Incidents are rows of INCAPLIC in the general database; the
// activity log is a small text file per user in the working folder, kept
// only when the INI file asks for it.
#include "data/TModuloDatos.h"

#include "data/ConfiguracionPrograma.h"
#include "data/ContextoDatos.h"
#include "data/TZRBDatabase.h"
#include "helpers/Mensajes.h"
#include "helpers/Sistema.h"
#include "helpers/Textos.h"
#include "platform/db/DbConnection.h"
#include "platform/format/Regional.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>
#include <QWidget>

namespace moduloDatosIncidencias {

const QString kSeccionConfiguracion = QStringLiteral("Configuración");
const QString kAvisoIncidencia = QStringLiteral("¡Imposible grabar la incidencia de la aplicación!");
const QString kPreguntaNotificar =
    QStringLiteral("¿Desea notificar de esta acción o incidencia al Servicio Técnico de ZRB?");

QString ValorConfiguracion(const QString& Clave, const QString& Defecto)
{
    return TModuloDatos::LeerValorArchivoINI(QString(), kSeccionConfiguracion, Clave, Defecto);
}

// A form: a window of its own, or the inside of an MDI child.
bool EsFormulario(const QObject* Objeto)
{
    const auto* w = qobject_cast<const QWidget*>(Objeto);
    return w && (w->isWindow() || (w->parentWidget() && w->parentWidget()->inherits("QMdiSubWindow")));
}

QString TituloFormulario(const QObject* Objeto)
{
    const auto* w = qobject_cast<const QWidget*>(Objeto);
    return w ? w->windowTitle() : QString();
}

// The logon name of the process's user, fit for a file name.
QString UsuarioSistema()
{
    const QString nombre = UsuarioSistemaOperativo();
    QString limpio;
    for (const QChar c : nombre)
        if (c.isLetterOrNumber() || c == u'_' || c == u'-' || c == u'.')
            limpio += c;
    return limpio.isEmpty() || limpio.startsWith(u'.') ? QStringLiteral("Unknown") : limpio;
}

} // namespace moduloDatosIncidencias

using namespace moduloDatosIncidencias;

void TModuloDatos::GeneracionIncidenciaAplicacion(const QString& Descripcion, const QString& Condiciones,
                                                  QObject* Sender)
{
    if (ValorConfiguracion(QStringLiteral("NivelCapturaIncidencias"), QStringLiteral("Minimo"))
        == QLatin1String("Ninguno"))
        return;

    TContextoDatos* sc = ContextoDatos();
    fw::db::TDbConnection* conexion = nullptr;
    try {
        if (sc && sc->DatabaseGeneral()) {
            if (!sc->DatabaseGeneral()->Connected())
                sc->DatabaseGeneral()->Open();
            conexion = sc->DatabaseGeneral()->Conexion();
        }
    } catch (const std::exception&) {
        conexion = nullptr;
    }
    if (!conexion) {
        MensajeAviso(kAvisoIncidencia);
        return;
    }

    const QDateTime ahora = QDateTime::currentDateTime();
    const QDateTime fecha(ahora.date(), QTime(0, 0));
    // A time of day is kept on the program's day zero, as every time field.
    const QDateTime hora(QDate(1899, 12, 30), QTime(ahora.time().hour(), ahora.time().minute(), ahora.time().second()));

    QString descripcion = Descripcion;
    if (Sender) {
        descripcion += QStringLiteral("\r\nSender: ") + Sender->objectName() + QStringLiteral(" = ")
                       + QString::fromLatin1(Sender->metaObject()->className());
        if (const auto* w = qobject_cast<const QWidget*>(Sender); w && w->parentWidget())
            descripcion += QStringLiteral("\r\nParent: ") + w->parentWidget()->objectName() + QStringLiteral(" = ")
                           + QString::fromLatin1(w->parentWidget()->metaObject()->className());
        if (Sender->parent())
            descripcion += QStringLiteral("\r\nOwner: ") + Sender->parent()->objectName();
    }
    const QString usuario = sc->CodigoUsuarioActual();
    const int empresa = sc->CodigoEmpresaActual();
    const int usuariosActivos = PuertaPantallas().ContadorUsuariosActivos();
    const QString aplicacion = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    const QString programa = EsFormulario(Sender) ? TituloFormulario(Sender) : QString();
    QString sistema;
    VersionWindows(sistema);
    ValorParametro(QStringLiteral("Plataforma"), sistema, sistema);

    // Maximum plus one: another program that takes the number first makes
    // the insert fail on the key, and the next number is tried.
    const QString insercion = QStringLiteral(
        "INSERT INTO INCAPLIC (NumeroIncidencia, Fecha, Hora, CodigoUsuario, CodigoEmpresa, Descripcion, "
        "Condiciones, NumeroUsuariosActivos, Aplicacion, Programa, SistemaOperativo) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    int numero = 0;
    bool grabada = false;
    bool tablaCreada = false;
    for (int intento = 0; intento < IntentosIncidencia && !grabada; ++intento) {
        fw::db::TDbError error;
        const QVariant maximo =
            conexion->Scalar(QStringLiteral("SELECT MAX(NumeroIncidencia) FROM INCAPLIC"), {}, &error);
        if (error.IsError())
            error = conexion->ClassifyForTables(error, {QStringLiteral("INCAPLIC")});
        if (error.Class == fw::db::TDbErrorClass::MissingTable && !tablaCreada) {
            tablaCreada = true;
            if (!sc->CreacionTablaOK(QStringLiteral("INCAPLIC"), QLatin1Char('?') + conexion->LogicalDatabase(),
                                     QString(), empresa))
                break;
            --intento;
            continue;
        }
        if (error.IsError())
            break;
        numero = qMax(numero, maximo.toInt()) + 1;
        const fw::db::TDbResult r =
            conexion->Exec(insercion, {numero, fecha, hora, usuario, empresa, descripcion, Condiciones, usuariosActivos,
                                       aplicacion, programa, sistema});
        if (r.Ok())
            grabada = true;
        else if (r.Error.Class != fw::db::TDbErrorClass::KeyViolation)
            break;
    }
    if (!grabada) {
        MensajeAviso(kAvisoIncidencia);
        return;
    }

    const QString envio = ValorConfiguracion(QStringLiteral("EnviarIncidenciasAZRB"), QStringLiteral("NO"));
    QString respuesta = QStringLiteral("NO");
    if (envio == QLatin1String("SI"))
        MensajeConfirmacion(kPreguntaNotificar, QStringLiteral("NO"), respuesta);
    else if (envio == QLatin1String("Silencio"))
        respuesta = QStringLiteral("SI");
    if (respuesta != QLatin1String("SI"))
        return;
    auto par = [](const char* Clave, const QString& Valor) {
        return QLatin1String(Clave) + QString::fromLatin1(QUrl::toPercentEncoding(Valor));
    };
    const QString peticion = QStringLiteral("/RegistrarIncidenciaUsuario?Fecha=")
                             + QString::fromLatin1(QUrl::toPercentEncoding(fw::FechaRegional(fecha.date())))
                             + par("&Hora=", hora.time().toString(QStringLiteral("HH:mm:ss")))
                             + par("&VersionAplicacion=", QStringLiteral("26 VuRA"))
                             + par("&TipoBaseDatos=", QStringLiteral("Microsoft SQL Server"))
                             + par("&CodigoUsuario=", usuario) + par("&CodigoEmpresa=", QString::number(empresa))
                             + par("&Aplicacion=", aplicacion) + par("&Programa=", programa)
                             + par("&SistemaOperativo=", sistema)
                             + par("&NumeroUsuariosActivos=", QString::number(usuariosActivos))
                             + par("&Descripcion=", descripcion) + par("&Condiciones=", Condiciones);
    QString contestacion;
    try {
        // The family's web service is not reached by the data layer: the
        // request goes through the door upward (nothing answers without one).
        contestacion = PuertaPantallas().PeticionWebIncidencias(peticion);
    } catch (const std::exception&) {
        MensajeAviso(kAvisoIncidencia); // the row stays saved
        return;
    }
    if (envio == QLatin1String("SI") && !contestacion.isEmpty())
        MensajeInformacion(contestacion);
}

QString TModuloDatos::ArchivoActividadUsuario()
{
    return ConfiguracionPrograma().DirectorioTrabajo() + UsuarioSistema() + QStringLiteral(".log");
}

// One line per program opened, shown, restored, closed or freed: when, what,
// which form, and from which computer. Nothing typed by the user goes in,
// so no password can reach the file. Failures are never reported.
void TModuloDatos::RegistrarAccesoAPrograma(QObject* Form, const QString& Accion)
{
    if (!Form
        || ValorConfiguracion(QStringLiteral("MonitorizarActividadUsuario"), QStringLiteral("NO"))
               != QLatin1String("SI"))
        return;
    const QString ruta = ArchivoActividadUsuario();
    QStringList lineas;
    {
        QFile archivo(ruta);
        if (!archivo.open(QIODevice::ReadWrite)) // created empty when missing
            return;
        archivo.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        lineas = LineasTexto(QString::fromUtf8(archivo.readAll()));
    }
    QString accion = Accion;
    if (Accion.contains(QLatin1String("Start"))) {
        ExtraerToken(1, Accion, QStringLiteral(","), accion);
        lineas.clear();
    }
    QString equipo, direccion, error;
    const QString origen =
        NombreDireccionEquipo(equipo, direccion, error) ? equipo + QLatin1Char('/') + direccion : error;
    const QString linea = fw::FechaHoraRegional(QDateTime::currentDateTime()) + QStringLiteral(", ") + accion
                          + QStringLiteral(", ") + Form->objectName() + QStringLiteral(", ") + TituloFormulario(Form)
                          + QStringLiteral(", ") + origen + QStringLiteral(", ");
    if (lineas.size() > LineasActividadUsuario - 1)
        lineas.removeFirst();
    lineas << linea;
    QSaveFile salida(ruta);
    if (!salida.open(QIODevice::WriteOnly))
        return;
    salida.write(TextoLineas(lineas).toUtf8());
    salida.commit();
}
