// PDF merge on libqpdf and Word to PDF through LibreOffice.
#include "platform/services/TbcZRBPDFCreator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include <signal.h>
#include <unistd.h>

namespace fw::services {

namespace tbcPdfCreator {

bool GrabarBytes(const QString& Archivo, const QByteArray& Bytes, QString& msgError)
{
    QSaveFile salida(Archivo);
    if (!salida.open(QIODevice::WriteOnly) || salida.write(Bytes) != Bytes.size() || !salida.commit()) {
        msgError = QStringLiteral("No se ha podido grabar el archivo ") + Archivo + QStringLiteral(": ")
                   + salida.errorString();
        return false;
    }
    return true;
}

// The office program's profiles of this process. Starting on a new profile
// costs the program several seconds of setting it up, so a profile is kept
// for the process's life and reused by the next conversion; an instance
// holding a profile makes any other start on it hand its work over or fail,
// so conversions running at the same time each take one of their own, and
// other programs never see these (private temporary folders, removed when
// the process ends).
//
// With TbcZRBPDFCreator::MantenerOfficeAbierto, a profile also keeps an
// instance of the office program running on it (listening on a pipe of its
// own and holding an empty document open, without which it would end after
// the first conversion handed to it): every later start on the profile hands
// its conversion over and ends at once, a fraction of a second instead of the
// whole program's start (15 s of processor on a slow machine) per conversion.
// The instance is started through the launcher, which starts it again when a
// new profile asks for it (as the first start on a profile does).
struct TPerfilOffice {
    std::unique_ptr<QTemporaryDir> Carpeta;
    qint64 Residente = 0; // the running instance's process id, 0 when none
    QString Tuberia; // the pipe it accepts on, removed with it
};

class TPerfilesOffice {
public:
    static TPerfilesOffice& Instancia()
    {
        static TPerfilesOffice perfiles;
        return perfiles;
    }

    // FW_OFFICE_RESIDENTE=1 in the environment turns the resident instances
    // on from the start (the test programs run so).
    TPerfilesOffice()
    {
        if (qEnvironmentVariableIntValue("FW_OFFICE_RESIDENTE") == 1)
            Activar(true);
    }

    // A free profile's folder, made when none is free; empty with the
    // reason when no folder can be made.
    QString Tomar(QString& msgError)
    {
        std::lock_guard<std::mutex> cierre(fCierre);
        for (auto it = fLibres.begin(); it != fLibres.end();) {
            QString ruta = it->Carpeta->path();
            if (QFileInfo(ruta).isDir()) {
                fEnUso.push_back(std::move(*it));
                fLibres.erase(it);
                return ruta;
            }
            // Its folder was removed from outside: not used again.
            Terminar(*it);
            it = fLibres.erase(it);
        }
        TPerfilOffice nuevo;
        nuevo.Carpeta =
            std::make_unique<QTemporaryDir>(QDir(QDir::tempPath()).filePath(QStringLiteral("fw-office-XXXXXX")));
        if (!nuevo.Carpeta->isValid()) {
            msgError = QStringLiteral("No se ha podido crear una carpeta temporal: ") + nuevo.Carpeta->errorString();
            return {};
        }
        QString ruta = nuevo.Carpeta->path();
        fEnUso.push_back(std::move(nuevo));
        return ruta;
    }

    void Devolver(const QString& Ruta)
    {
        std::lock_guard<std::mutex> cierre(fCierre);
        for (auto it = fEnUso.begin(); it != fEnUso.end(); ++it)
            if (it->Carpeta->path() == Ruta) {
                // Turned off meanwhile: its instance is not kept.
                if (!fResidentes)
                    Terminar(*it);
                fLibres.push_back(std::move(*it));
                fEnUso.erase(it);
                return;
            }
    }

    // Makes sure an instance of Programa runs on the profile Ruta (taken by
    // the caller), started when none does; false when it cannot be started
    // or is not ready within Segundos: the conversion then starts the program
    // as before. The first instance that never gets ready leaves the process
    // without resident instances, so that the wait is paid once.
    bool AsegurarResidente(const QString& Ruta, const QString& Programa, int Segundos)
    {
        {
            std::lock_guard<std::mutex> cierre(fCierre);
            TPerfilOffice* perfil = EnUso(Ruta);
            if (!perfil)
                return false;
            if (!fResidentes || fTerminado) {
                // Turned off: the conversion starts the program itself.
                Terminar(*perfil);
                return false;
            }
            if (Vivo(perfil->Residente))
                return true;
            Terminar(*perfil);
        }
        const QString tuberia =
            QStringLiteral("fw_office_%1_%2").arg(QCoreApplication::applicationPid()).arg(fSecuencia.fetch_add(1) + 1);
        const QString socket =
            QStringLiteral("/tmp/OSL_PIPE_%1_%2").arg(static_cast<qulonglong>(::getuid())).arg(tuberia);
        QFile::remove(socket);
        const QString abierto = QDir(Ruta).filePath(QStringLiteral("abierto.txt"));
        // A file of no bytes would not open as a document.
        QFile documento(abierto);
        if (!documento.open(QIODevice::WriteOnly) || documento.write(" \n") != 2)
            return false;
        documento.close();
        QProcess arranque;
        arranque.setProgram(Programa);
        arranque.setArguments({QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--nologo"),
                               QStringLiteral("--nolockcheck"),
                               QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(Ruta).toString(),
                               QStringLiteral("--accept=pipe,name=") + tuberia + QStringLiteral(";urp;"), abierto});
        arranque.setStandardOutputFile(QProcess::nullDevice());
        arranque.setStandardErrorFile(QProcess::nullDevice());
        qint64 pid = 0;
        if (!arranque.startDetached(&pid) || pid <= 0)
            return false;
        // The pipe it accepts on is made once the instance takes requests.
        QElapsedTimer espera;
        espera.start();
        while (!QFileInfo::exists(socket) && Vivo(pid) && espera.elapsed() < Segundos * 1000LL)
            QThread::msleep(50);
        std::lock_guard<std::mutex> cierre(fCierre);
        TPerfilOffice* perfil = EnUso(Ruta);
        const bool listo = QFileInfo::exists(socket);
        TPerfilOffice iniciado;
        iniciado.Residente = pid;
        iniciado.Tuberia = socket;
        if (!listo || fTerminado || !perfil) {
            Terminar(iniciado);
            if (!listo)
                fResidentes = false;
            return false;
        }
        perfil->Residente = pid;
        perfil->Tuberia = socket;
        return true;
    }

    // The instance of a profile whose conversion failed goes: the next
    // conversion starts afresh.
    void Descartar(const QString& Ruta)
    {
        std::lock_guard<std::mutex> cierre(fCierre);
        if (TPerfilOffice* perfil = EnUso(Ruta))
            Terminar(*perfil);
    }

    void Activar(bool Activos)
    {
        std::lock_guard<std::mutex> cierre(fCierre);
        if (Activos && !fRutinaFinal) {
            qAddPostRoutine(TerminarTodos);
            fRutinaFinal = true;
        }
        fResidentes = Activos;
        // Turned off, no instance is kept: the idle ones end now, those
        // converting when their profile is given back.
        if (!Activos)
            for (auto& perfil : fLibres)
                Terminar(perfil);
    }

private:
    // The profile in use at Ruta (called with the lock held).
    TPerfilOffice* EnUso(const QString& Ruta)
    {
        for (auto& p : fEnUso)
            if (p.Carpeta->path() == Ruta)
                return &p;
        return nullptr;
    }

    // The resident instances end with the application.
    static void TerminarTodos()
    {
        TPerfilesOffice& p = Instancia();
        std::lock_guard<std::mutex> cierre(p.fCierre);
        p.fTerminado = true;
        for (auto* lista : {&p.fLibres, &p.fEnUso})
            for (auto& perfil : *lista)
                Terminar(perfil);
    }

    // Whether the process runs (an ended one not yet reaped does not).
    static bool Vivo(qint64 Pid)
    {
        if (Pid <= 0 || ::kill(static_cast<pid_t>(Pid), 0) != 0)
            return false;
        QFile estado(QStringLiteral("/proc/%1/stat").arg(Pid));
        if (!estado.open(QIODevice::ReadOnly))
            return true;
        const QByteArray linea = estado.readAll();
        const qsizetype fin = linea.lastIndexOf(')');
        return fin < 0 || linea.mid(fin + 2, 1) != "Z";
    }

    // The processes whose parent is Pid (the office launcher starts the
    // instance as a child of its own and watches it).
    static QList<qint64> Hijos(qint64 Pid)
    {
        QList<qint64> hijos;
        const QStringList procesos = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString& p : procesos) {
            bool numero = false;
            const qint64 pid = p.toLongLong(&numero);
            if (!numero)
                continue;
            QFile estado(QStringLiteral("/proc/%1/stat").arg(pid));
            if (!estado.open(QIODevice::ReadOnly))
                continue;
            // "pid (name) state ppid ..."
            const QByteArray linea = estado.readAll();
            const qsizetype fin = linea.lastIndexOf(')');
            const QList<QByteArray> campos = linea.mid(fin + 2).split(' ');
            if (fin > 0 && campos.size() > 1 && campos.at(1).toLongLong() == Pid)
                hijos << pid;
        }
        return hijos;
    }

    // Ends the profile's instance, if any (the launcher and what it
    // started), and removes its pipe.
    static void Terminar(TPerfilOffice& Perfil)
    {
        if (Perfil.Residente > 0) {
            QList<qint64> procesos = Hijos(Perfil.Residente);
            procesos.prepend(Perfil.Residente);
            for (qint64 pid : procesos)
                ::kill(static_cast<pid_t>(pid), SIGTERM);
            QElapsedTimer espera;
            espera.start();
            for (qint64 pid : procesos) {
                while (Vivo(pid) && espera.elapsed() < 3000)
                    QThread::msleep(20);
                if (Vivo(pid))
                    ::kill(static_cast<pid_t>(pid), SIGKILL);
            }
        }
        if (!Perfil.Tuberia.isEmpty())
            QFile::remove(Perfil.Tuberia);
        Perfil.Residente = 0;
        Perfil.Tuberia.clear();
    }

    std::mutex fCierre;
    std::vector<TPerfilOffice> fLibres;
    std::vector<TPerfilOffice> fEnUso;
    std::atomic<int> fSecuencia{0};
    bool fResidentes = false;
    bool fTerminado = false;
    bool fRutinaFinal = false;
};

// Gives the profile back however the conversion ends.
class TPerfilTomado {
public:
    explicit TPerfilTomado(QString& msgError) : fRuta(TPerfilesOffice::Instancia().Tomar(msgError)) { }
    ~TPerfilTomado()
    {
        if (!fRuta.isEmpty())
            TPerfilesOffice::Instancia().Devolver(fRuta);
    }
    TPerfilTomado(const TPerfilTomado&) = delete;
    TPerfilTomado& operator=(const TPerfilTomado&) = delete;
    const QString& Ruta() const { return fRuta; }

private:
    QString fRuta;
};

} // namespace tbcPdfCreator

void TbcZRBPDFCreator::MantenerOfficeAbierto(bool Mantener)
{
    tbcPdfCreator::TPerfilesOffice::Instancia().Activar(Mantener);
}

bool TbcZRBPDFCreator::MergeListaArchivosPDF(const QString& Lista, const QString& Destino, QString& msgError)
{
    QStringList archivos;
    for (const QString& a : Lista.split(QLatin1Char(',')))
        if (!a.trimmed().isEmpty())
            archivos << a.trimmed();
    return MergeArchivosPDF(archivos, Destino, msgError);
}

bool TbcZRBPDFCreator::MergeArchivosPDF(const QStringList& Archivos, const QString& Destino, QString& msgError)
{
    if (Archivos.isEmpty()) {
        msgError = QStringLiteral("No hay archivos PDF que unir.");
        return false;
    }
    try {
        QPDF salida;
        salida.emptyPDF();
        QPDFPageDocumentHelper paginas(salida);
        // The sources stay open until the result is written: their pages
        // are copied from them then.
        std::vector<std::unique_ptr<QPDF>> fuentes;
        for (const QString& a : Archivos) {
            if (!QFileInfo(a).isFile()) {
                msgError = QStringLiteral("No existe el archivo ") + a;
                return false;
            }
            auto fuente = std::make_unique<QPDF>();
            fuente->processFile(QFile::encodeName(a).constData());
            for (QPDFPageObjectHelper& pagina : QPDFPageDocumentHelper(*fuente).getAllPages())
                paginas.addPage(pagina, false);
            fuentes.push_back(std::move(fuente));
        }
        QPDFWriter escritor(salida);
        escritor.setOutputMemory();
        escritor.write();
        std::unique_ptr<Buffer> buffer(escritor.getBuffer());
        const QByteArray bytes(reinterpret_cast<const char*>(buffer->getBuffer()),
                               static_cast<qsizetype>(buffer->getSize()));
        if (!tbcPdfCreator::GrabarBytes(Destino, bytes, msgError))
            return false;
    } catch (const std::exception& e) {
        msgError = QStringLiteral("No se han podido unir los archivos PDF: ") + QString::fromUtf8(e.what());
        return false;
    }
    msgError.clear();
    return true;
}

QString TbcZRBPDFCreator::ProgramaOfficeDisponible() const
{
    if (!ProgramaOffice.isEmpty())
        return QFileInfo(ProgramaOffice).isExecutable() ? ProgramaOffice
                                                        : QStandardPaths::findExecutable(ProgramaOffice);
    QString programa = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (programa.isEmpty())
        programa = QStandardPaths::findExecutable(QStringLiteral("libreoffice"));
    return programa;
}

bool TbcZRBPDFCreator::MSWordAPDF(const QString& ArchivoWord, const QString& ArchivoPDF, QString& msgError)
{
    return ConvertirDocumento(ArchivoWord, QStringLiteral("pdf"), ArchivoPDF, msgError);
}

bool TbcZRBPDFCreator::ConvertirDocumento(const QString& ArchivoWord, const QString& Formato, const QString& ArchivoPDF,
                                          QString& msgError)
{
    QTemporaryDir salida;
    if (!salida.isValid()) {
        msgError = QStringLiteral("No se ha podido crear una carpeta temporal: ") + salida.errorString();
        return false;
    }
    if (!ConvertirDocumentos({ArchivoWord}, Formato, salida.path(), msgError))
        return false;
    QFile resultado(
        QDir(salida.path()).filePath(QFileInfo(ArchivoWord).completeBaseName() + u'.' + Formato.section(u':', 0, 0)));
    if (!resultado.open(QIODevice::ReadOnly)) {
        msgError = QStringLiteral("No se ha podido convertir el archivo ") + ArchivoWord;
        return false;
    }
    if (!tbcPdfCreator::GrabarBytes(ArchivoPDF, resultado.readAll(), msgError))
        return false;
    msgError.clear();
    return true;
}

bool TbcZRBPDFCreator::ConvertirDocumentos(const QStringList& Archivos, const QString& Formato,
                                           const QString& CarpetaSalida, QString& msgError)
{
    const QString programa = ProgramaOfficeDisponible();
    if (programa.isEmpty()) {
        msgError = QStringLiteral("No está instalado LibreOffice (soffice), necesario para convertir a PDF.");
        return false;
    }
    QStringList rutas;
    for (const QString& a : Archivos) {
        const QFileInfo word(a);
        if (!word.isFile()) {
            msgError = QStringLiteral("No existe el archivo ") + a;
            return false;
        }
        rutas << word.absoluteFilePath();
    }
    if (rutas.isEmpty()) {
        msgError.clear();
        return true;
    }
    // A profile no other conversion is using at the moment (see TPerfilesOffice).
    const tbcPdfCreator::TPerfilTomado perfil(msgError);
    if (perfil.Ruta().isEmpty())
        return false;
    if (!QDir().mkpath(CarpetaSalida)) {
        msgError = QStringLiteral("No se ha podido crear la carpeta ") + CarpetaSalida;
        return false;
    }
    const bool residente =
        tbcPdfCreator::TPerfilesOffice::Instancia().AsegurarResidente(perfil.Ruta(), programa, TiempoMaximoSegundos);
    // Every file of the operation in one start of the office program (handed
    // over to the instance resident on the profile, when there is one).
    const auto convertir = [&](bool Residente) {
        QProcess proceso;
        proceso.setProcessChannelMode(QProcess::MergedChannels);
        proceso.start(
            programa,
            QStringList{QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--nologo"),
                        QStringLiteral("--nodefault"), QStringLiteral("--nolockcheck"),
                        QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(perfil.Ruta()).toString(),
                        QStringLiteral("--convert-to"), Formato, QStringLiteral("--outdir"), CarpetaSalida}
                + rutas);
        if (!proceso.waitForStarted(30000)) {
            msgError =
                QStringLiteral("No se ha podido ejecutar ") + programa + QStringLiteral(": ") + proceso.errorString();
            return false;
        }
        if (!proceso.waitForFinished(TiempoMaximoSegundos * 1000)) {
            proceso.kill();
            proceso.waitForFinished(5000);
            if (Residente)
                tbcPdfCreator::TPerfilesOffice::Instancia().Descartar(perfil.Ruta());
            msgError = QStringLiteral("La conversión a PDF no ha terminado a tiempo.");
            return false;
        }
        for (const QString& r : rutas) {
            // A format may name its filter after ":" ("txt:Text (encoded):UTF8").
            const QString resultado =
                QDir(CarpetaSalida).filePath(QFileInfo(r).completeBaseName() + u'.' + Formato.section(u':', 0, 0));
            if (proceso.exitStatus() != QProcess::NormalExit || !QFileInfo(resultado).isFile()) {
                if (Residente)
                    tbcPdfCreator::TPerfilesOffice::Instancia().Descartar(perfil.Ruta());
                msgError = QStringLiteral("No se ha podido convertir el archivo ") + r + QStringLiteral(": ")
                           + QString::fromLocal8Bit(proceso.readAll()).trimmed();
                return false;
            }
        }
        return true;
    };
    // A hand-over the resident instance did not take (it may still be
    // getting ready, or have ended) is no failure of the conversion: the
    // instance goes and the program is started for this conversion as
    // without one.
    if (!convertir(residente) && (!residente || !convertir(false)))
        return false;
    msgError.clear();
    return true;
}

} // namespace fw::services
