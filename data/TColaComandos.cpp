/*
 * Adds commands as rows to the QMANAGER table, runs a media player through the recording of a WAV
 * file, and reads the CIF and legal name of the company an invoice is booked to. InsertarComando
 * settles date, time and operator, leaves the final number to the module's safe save and hands
 * back the Id or "Error". A recording goes through SetAudioRecorder, StartAudioRecorder and
 * EndAudioRecorder in that order. The last two meet in one work file in the temporary folder,
 * named after the user, so both must run for the same user.
 */
#include "data/TColaComandos.h"

#include "data/ConfiguracionPrograma.h"
#include "data/ContextoDatos.h"
#include "data/FalloSentencia.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDatabase.h"
#include "data/TZRBTable.h"
#include "helpers/Numeros.h"
#include "platform/db/Identificadores.h"
#include "platform/media/TMediaPlayer.h"
#include "platform/widgets/MessageService.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <stdexcept>

namespace colaComandos {

const QString kCRLFCola = QStringLiteral("\r\n");

// A one-line stored text: every line break, CR LF or lone, as "·".
QString EnUnaLinea(QString Texto)
{
    // The pair must go first: "a\r\nb" becomes "a·b", while replacing the single characters first
    // would give "a··b".
    Texto.replace(kCRLFCola, QStringLiteral("·"));
    Texto.replace(u'\r', u'·');
    Texto.replace(u'\n', u'·');
    return Texto;
}

// The time of day of a Hora text: the last piece after a blank (a zero date
// may stand before it), in 24-hour form with or without seconds.
QTime HoraDeTexto(const QString& Hora)
{
    // From "30/12/1899 08:15:00" this takes "08:15:00"; a text without a blank is taken whole.
    const QString pieza = Hora.trimmed().section(u' ', -1);
    for (const char* formato : {"HH:mm:ss", "H:mm:ss", "HH:mm", "H:mm"}) {
        const QTime t = QTime::fromString(pieza, QLatin1String(formato));
        if (t.isValid())
            return t;
    }
    // An invalid time, which InsertarComando treats as if no time had been given.
    return {};
}

// The number collected silently: the queue is no one's screen, so a number
// moved on by the safe numbering is not told to the user.
class TSilencioCola {
public:
    TSilencioCola()
        : grado_(fw::ui::TMessageService::Instance().GradoSilencioProceso),
          mensaje_(fw::ui::TMessageService::Instance().MensajeProceso)
    {
        // The message service is shared by the whole program, so the silence reaches every message
        // while this object lives; keep its scope short.
        fw::ui::TMessageService::Instance().GradoSilencioProceso = QStringLiteral("Silenciosa");
    }
    // Runs on exceptions too, so a failed save cannot leave the program silent. The message is put
    // back as well, so that a text set during the save does not outlast it.
    ~TSilencioCola()
    {
        fw::ui::TMessageService::Instance().GradoSilencioProceso = grado_;
        fw::ui::TMessageService::Instance().MensajeProceso = mensaje_;
    }

private:
    QString grado_, mensaje_;
};

} // namespace colaComandos

using namespace colaComandos;

int TColaComandos::CodigoOperario()
{
    // A negative value means not looked up yet. A user without an operator, or an answer that is
    // not a number, is kept as 0 and so is not asked for again by this object.
    if (fCodigoOperario < 0) {
        const QString codigo = fModulo.EjecutarSentenciaSQLParametros(
            QStringLiteral("SELECT Codigo FROM OPERARIO WHERE CodigoUsuario = ?"), QStringLiteral("Database"),
            QStringLiteral("Silenciosa"), {TModuloDatos::CodigoUsuarioActual()});
        bool ok = false;
        const int n = codigo.trimmed().toInt(&ok);
        fCodigoOperario = ok ? n : 0;
    }
    return fCodigoOperario;
}

QString TColaComandos::InsertarComando(const QString& Comando, const QString& Funcion, const QString& Parametros,
                                       const QString& Origen, const QString& Fecha, const QString& Hora,
                                       const QString& IdInstanciaQM)
{
    // The clock is read once for both defaults, so a date and a time taken from it cannot fall on
    // either side of midnight.
    const QDateTime ahora = QDateTime::currentDateTime();
    QDate fecha = ahora.date();
    if (!Fecha.trimmed().isEmpty()) {
        const QDateTime leida = TextoAFechaHoraDef(Fecha);
        // The zero date counts as no date, and today's stays.
        if (leida.date() != QDate(1899, 12, 30))
            fecha = leida.date();
    }
    QTime hora = ahora.time();
    // An empty text, "Auto" and a time that cannot be read all leave the current time.
    if (!Hora.trimmed().isEmpty() && Hora.trimmed() != QLatin1String("Auto")) {
        const QTime leida = HoraDeTexto(Hora);
        if (leida.isValid())
            hora = leida;
    }
    // Time-of-day fields keep the zero date before the time.
    const QDateTime horaGuardada(QDate(1899, 12, 30), QTime(hora.hour(), hora.minute(), hora.second()));
    const int operario = CodigoOperario();

    TZRBTable tabla;
    TContextoDatos* contexto = ContextoDatos();
    if (!contexto || !contexto->Database() || !contexto->Database()->Conexion())
        return QStringLiteral("Error");
    tabla.SetConexionDirecta(contexto->Database()->Conexion());
    tabla.SetTableName(QStringLiteral("QMANAGER"));
    try {
        // A missing QMANAGER table is created by this call, so the first command of a new database
        // needs no preparation.
        if (!contexto->AperturaTablaOK(&tabla))
            return QStringLiteral("Error");
        // On an empty table MAX gives NULL, which toInt turns into 0, so the first Id is 1; after
        // 41 comes 42. The number is only a proposal, as another session may read the same maximum
        // before this row is saved.
        const QVariant maximo =
            contexto->Database()->Conexion()->Scalar(QStringLiteral("SELECT MAX(Id) FROM QMANAGER"));
        tabla.Append();
        tabla.FieldByName(QStringLiteral("Id"))->SetValue(maximo.toInt() + 1);
        tabla.FieldByName(QStringLiteral("Comando"))->SetAsString(Comando);
        tabla.FieldByName(QStringLiteral("Funcion"))->SetAsString(Funcion);
        tabla.FieldByName(QStringLiteral("Fecha"))->SetValue(QDateTime(fecha, QTime(0, 0)));
        tabla.FieldByName(QStringLiteral("Hora"))->SetValue(horaGuardada);
        tabla.FieldByName(QStringLiteral("Parametros"))->SetAsString(EnUnaLinea(Parametros));
        tabla.FieldByName(QStringLiteral("CodigoUsuario"))->SetAsString(TModuloDatos::CodigoUsuarioActual());
        tabla.FieldByName(QStringLiteral("CodigoOperario"))->SetValue(operario);
        // The mark is looked for anywhere in Parametros, in exact case, and stays in the stored
        // text. Such a row is entered as already done instead of waiting in the queue.
        tabla.FieldByName(QStringLiteral("Estado"))
            ->SetAsString(Parametros.contains(QLatin1String("EstadoFinalizado")) ? QStringLiteral("Finalizado")
                                                                                 : QStringLiteral("Encolado"));
        tabla.FieldByName(QStringLiteral("IdFromDevice"))->SetAsString(QSysInfo::machineHostName());
        tabla.FieldByName(QStringLiteral("Origen"))->SetAsString(Origen);
        tabla.FieldByName(QStringLiteral("IdInstanciaQM"))->SetAsString(IdInstanciaQM);
        {
            const TSilencioCola silencio;
            fModulo.GrabarRegistroSeguro(&tabla, tabla.FieldByName(QStringLiteral("Id")));
        }
        // A completed save returns the table to browsing. Any other state means that the row was
        // not written, so the pending edit is dropped.
        if (tabla.State() != fw::dataset::TDataSetState::dsBrowse) {
            tabla.Cancel();
            return QStringLiteral("Error");
        }
        // Read back from the field, because the save may have moved the number on from the one
        // proposed above.
        return tabla.FieldByName(QStringLiteral("Id"))->AsString();
    } catch (const std::exception&) {
        return QStringLiteral("Error");
    }
}

QByteArray TColaComandos::PlantillaWAV()
{
    static const unsigned char kPlantilla[62] = {
        0x52, 0x49, 0x46, 0x46, 0x34, 0x00, 0x00, 0x00, 0x57, 0x41, 0x56, 0x45, 0x66, 0x6D, 0x74, 0x20,
        0x12, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x22, 0x56, 0x00, 0x00, 0x22, 0x56, 0x00, 0x00,
        0x01, 0x00, 0x08, 0x00, 0x28, 0x00, 0x66, 0x61, 0x63, 0x74, 0x04, 0x00, 0x00, 0x00, 0x01, 0x00,
        0x00, 0x00, 0x64, 0x61, 0x74, 0x61, 0x01, 0x00, 0x00, 0x00, 0x80, 0x00, 0x0D, 0x0A};
    // The length is passed on because the data holds zero bytes, at which a constructor for C
    // strings would stop.
    return QByteArray(reinterpret_cast<const char*>(kPlantilla), sizeof kPlantilla);
}

bool TColaComandos::EscribirPlantillaWAV(const QString& Archivo)
{
    QFile f(Archivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray datos = PlantillaWAV();
    // The flush counts too: QFile buffers what it writes, so a full disk may show only then.
    return f.write(datos) == datos.size() && f.flush();
}

QString TColaComandos::ArchivoTrabajoGrabacion()
{
    return QDir(ConfiguracionPrograma().DirectorioTemporal())
        .filePath(QStringLiteral("RecordTemp_") + TModuloDatos::CodigoUsuarioActual() + QStringLiteral(".wav"));
}

void TColaComandos::SetAudioRecorder(fw::ui::TMediaPlayer* MediaPlayer, const QString& Opciones)
{
    using fw::ui::TBotonMedia;
    if (!MediaPlayer)
        return;
    // With automatic enabling off, the buttons follow StartAudioRecorder and EndAudioRecorder.
    // Record alone is enabled at first, as nothing has been recorded yet.
    MediaPlayer->AutoEnable = false;
    MediaPlayer->SetVisibleButtons({TBotonMedia::Play, TBotonMedia::Pause, TBotonMedia::Stop, TBotonMedia::Record});
    MediaPlayer->SetEnabledButtons({TBotonMedia::Record});
    MediaPlayer->DeviceType = fw::ui::TTipoDispositivoMedia::WaveAudio;
    // Comes after the general set-up because it overrides it: the player manages its own buttons
    // again, and Stop and Record disappear.
    if (Opciones.contains(QLatin1String("PlayOnly"))) {
        MediaPlayer->AutoEnable = true;
        MediaPlayer->SetVisibleButtons({TBotonMedia::Play, TBotonMedia::Pause});
    }
}

void TColaComandos::StartAudioRecorder(fw::ui::TMediaPlayer* MediaPlayer)
{
    using fw::ui::TBotonMedia;
    if (!MediaPlayer)
        return;
    fw::ui::TBotonesMedia botones = MediaPlayer->EnabledButtons();
    botones.insert(TBotonMedia::Stop);
    for (TBotonMedia b : {TBotonMedia::Play, TBotonMedia::Pause, TBotonMedia::Record})
        botones.remove(b);
    MediaPlayer->SetEnabledButtons(botones);
    // Closed before the work file is deleted and written anew, since the player may still have it
    // open from an earlier recording.
    MediaPlayer->Close();
    const QString trabajo = ArchivoTrabajoGrabacion();
    QFile::remove(trabajo);
    if (!EscribirPlantillaWAV(trabajo))
        throw std::runtime_error(
            QStringLiteral("No se puede escribir el archivo %1").arg(QDir::toNativeSeparators(trabajo)).toStdString());
    // The player opens the template just written, so the recording starts from an existing WAV
    // file.
    MediaPlayer->FileName = trabajo;
    MediaPlayer->Open();
}

void TColaComandos::EndAudioRecorder(fw::ui::TMediaPlayer* MediaPlayer, const QString& NombreArchivo)
{
    using fw::ui::TBotonMedia;
    if (!MediaPlayer)
        return;
    // The new name is set before Save, so the recording goes to NombreArchivo. The work file is
    // deleted only after Close, when the player no longer uses it.
    MediaPlayer->FileName = NombreArchivo;
    MediaPlayer->Save();
    MediaPlayer->Close();
    QFile::remove(ArchivoTrabajoGrabacion());
    // The reverse of StartAudioRecorder: Stop goes off and the other three come back on.
    fw::ui::TBotonesMedia botones = MediaPlayer->EnabledButtons();
    botones.remove(TBotonMedia::Stop);
    for (TBotonMedia b : {TBotonMedia::Play, TBotonMedia::Pause, TBotonMedia::Record})
        botones.insert(b);
    MediaPlayer->SetEnabledButtons(botones);
}

QString TColaComandos::GetDatosEmpresaContable(int NumeroFactura)
{
    const QString empresa = fModulo.EjecutarSentenciaSQLParametros(
        QStringLiteral("SELECT EmpresaContable FROM FACTURA WHERE NumeroFactura = ?"), QStringLiteral("Database"),
        QString(), {NumeroFactura});
    bool ok = false;
    // A failed statement leaves ok false, so the queries below stay on the current company's
    // database, as they do for code 0 and for the current company itself.
    const int codigo = EsFalloSentenciaSQL(empresa) ? 0 : empresa.trimmed().toInt(&ok);
    TContextoDatos* contexto = ContextoDatos();
    const int actual = contexto ? contexto->CodigoEmpresaActual() : 0;
    QString base = QStringLiteral("Database");
    if (ok && codigo != 0 && codigo != actual) {
        // The company's database by the program's one naming of them.
        const QString logica = TContextoDatos::DatabaseNameEmpresa(codigo);
        if (fw::db::EsIdentificadorSQL(logica))
            base = logica;
    }
    // A column name cannot be a bound parameter, so it is joined into the statement; only the two
    // fixed names below are passed.
    auto valor = [&](const QString& Campo) {
        const QString v = fModulo.EjecutarSentenciaSQLParametros(
            QStringLiteral("SELECT ") + Campo + QStringLiteral(" FROM PARAGENE ORDER BY IdRegistro"), base, QString(),
            {});
        // A failure arrives as text, and is emptied here so that it does not end up as a value in
        // the result.
        return EsFalloSentenciaSQL(v) ? QString() : v;
    };
    // Both lines are present even when nothing was found: "CIF=" and "RazonSocial=" with nothing
    // after them.
    return QStringLiteral("CIF=") + valor(QStringLiteral("CIF")) + kCRLFCola + QStringLiteral("RazonSocial=")
           + valor(QStringLiteral("RazonSocial"));
}
