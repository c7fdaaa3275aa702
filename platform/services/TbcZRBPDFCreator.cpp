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

#include <memory>
#include <mutex>
#include <vector>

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
class TPerfilesOffice {
public:
    static TPerfilesOffice& Instancia()
    {
        static TPerfilesOffice perfiles;
        return perfiles;
    }

    // A free profile's folder, made when none is free; empty with the
    // reason when no folder can be made.
    QString Tomar(QString& msgError)
    {
        std::lock_guard<std::mutex> cierre(fCierre);
        for (auto it = fLibres.begin(); it != fLibres.end();) {
            QString ruta = (*it)->path();
            if (QFileInfo(ruta).isDir()) {
                fEnUso.push_back(std::move(*it));
                fLibres.erase(it);
                return ruta;
            }
            // Its folder was removed from outside: not used again.
            it = fLibres.erase(it);
        }
        auto nuevo =
            std::make_unique<QTemporaryDir>(QDir(QDir::tempPath()).filePath(QStringLiteral("fw-office-XXXXXX")));
        if (!nuevo->isValid()) {
            msgError = QStringLiteral("No se ha podido crear una carpeta temporal: ") + nuevo->errorString();
            return {};
        }
        QString ruta = nuevo->path();
        fEnUso.push_back(std::move(nuevo));
        return ruta;
    }

    void Devolver(const QString& Ruta)
    {
        std::lock_guard<std::mutex> cierre(fCierre);
        for (auto it = fEnUso.begin(); it != fEnUso.end(); ++it)
            if ((*it)->path() == Ruta) {
                fLibres.push_back(std::move(*it));
                fEnUso.erase(it);
                return;
            }
    }

private:
    std::mutex fCierre;
    std::vector<std::unique_ptr<QTemporaryDir>> fLibres;
    std::vector<std::unique_ptr<QTemporaryDir>> fEnUso;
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
    QFile resultado(QDir(salida.path()).filePath(QFileInfo(ArchivoWord).completeBaseName() + u'.'
                                                 + Formato.section(u':', 0, 0)));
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
    // Every file of the operation in one start of the office program.
    QProcess proceso;
    proceso.setProcessChannelMode(QProcess::MergedChannels);
    proceso.start(programa,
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
        msgError = QStringLiteral("La conversión a PDF no ha terminado a tiempo.");
        return false;
    }
    for (const QString& r : rutas) {
        // A format may name its filter after ":" ("txt:Text (encoded):UTF8").
        const QString resultado =
            QDir(CarpetaSalida).filePath(QFileInfo(r).completeBaseName() + u'.' + Formato.section(u':', 0, 0));
        if (proceso.exitStatus() != QProcess::NormalExit || !QFileInfo(resultado).isFile()) {
            msgError = QStringLiteral("No se ha podido convertir el archivo ") + r + QStringLiteral(": ")
                       + QString::fromLocal8Bit(proceso.readAll()).trimmed();
            return false;
        }
    }
    msgError.clear();
    return true;
}

} // namespace fw::services
