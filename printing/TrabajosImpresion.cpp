/*
 * Sends PDF files and plain text to a printer through one service object shared by the process,
 * and turns stored Word documents into PDF before printing them. The service has to be installed
 * before ImprimirDocumentoExterno is called, which otherwise answers false. The CUPS
 * implementation first settles the queue, then submits the job. Each failure comes back as false
 * with its reason in Motivo, and no dialog is shown here.
 */
#include "printing/TrabajosImpresion.h"

#include "platform/services/TbcZRBPDFCreator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cups/cups.h>

namespace {

std::unique_ptr<ITrabajosImpresion>& TrabajosInstalados()
{
    // Built empty on the first call, so it can be used during start-up whatever the order in which
    // other globals are built.
    static std::unique_ptr<ITrabajosImpresion> trabajos;
    return trabajos;
}

// The CUPS queue for a printer name: the default queue for the names that
// mean "no particular printer".
QByteArray ColaCups(const QString& Impresora, QString& Motivo)
{
    if (!Impresora.isEmpty() && Impresora != QLatin1String("Predeterminada")
        && Impresora != QLatin1String("Ninguna"))
        return Impresora.toLocal8Bit();
    const char* defecto = cupsGetDefault();
    if (!defecto) {
        // An empty queue name is the failure sign both print methods test, so Motivo must be
        // filled before it is returned.
        Motivo = QStringLiteral("No hay ninguna impresora predeterminada instalada.");
        return QByteArray();
    }
    return QByteArray(defecto);
}

class TTrabajosImpresionCups : public ITrabajosImpresion {
public:
    bool ImprimirArchivo(const QString& Impresora, const QString& Archivo, const QString& Titulo,
                         QString& Motivo) override
    {
        if (!QFile::exists(Archivo)) {
            Motivo = QStringLiteral("No existe el archivo ") + Archivo;
            return false;
        }
        const QByteArray cola = ColaCups(Impresora, Motivo);
        if (cola.isEmpty())
            return false;
        const int trabajo = cupsPrintFile(cola.constData(), QFile::encodeName(Archivo).constData(),
                                          Titulo.toLocal8Bit().constData(), 0, nullptr);
        // CUPS numbers its jobs from 1; 0 means the job was not accepted.
        if (trabajo <= 0) {
            Motivo = QString::fromLocal8Bit(cupsLastErrorString());
            return false;
        }
        return true;
    }

    bool ImprimirTexto(const QString& Impresora, const QByteArray& Texto, const QString& Titulo,
                       QString& Motivo) override
    {
        const QByteArray cola = ColaCups(Impresora, Motivo);
        if (cola.isEmpty())
            return false;
        const int trabajo =
            cupsCreateJob(CUPS_HTTP_DEFAULT, cola.constData(), Titulo.toLocal8Bit().constData(), 0, nullptr);
        if (trabajo <= 0) {
            Motivo = QString::fromLocal8Bit(cupsLastErrorString());
            return false;
        }
        // The job already exists here and is filled in a fixed order: start the document, write
        // its bytes, finish it. The last argument, 1, marks it as the job's only document.
        bool ok = cupsStartDocument(CUPS_HTTP_DEFAULT, cola.constData(), trabajo, "texto", CUPS_FORMAT_TEXT, 1)
                  == HTTP_STATUS_CONTINUE;
        ok = ok && cupsWriteRequestData(CUPS_HTTP_DEFAULT, Texto.constData(), size_t(Texto.size()))
                       == HTTP_STATUS_CONTINUE;
        // Called even when a step above failed, since it closes the request and reads the server's
        // answer. Statuses up to IPP_STATUS_OK_CONFLICTING count as success.
        const ipp_status_t fin = cupsFinishDocument(CUPS_HTTP_DEFAULT, cola.constData());
        if (!ok || fin > IPP_STATUS_OK_CONFLICTING) {
            // The reason is taken before the cancel, which makes its own request and could replace
            // the last error.
            Motivo = QString::fromLocal8Bit(cupsLastErrorString());
            cupsCancelJob(cola.constData(), trabajo);
            return false;
        }
        return true;
    }
};

} // namespace

ITrabajosImpresion* TrabajosImpresion()
{
    return TrabajosInstalados().get();
}

void InstalarTrabajosImpresion(std::unique_ptr<ITrabajosImpresion> Trabajos)
{
    // The previous service is destroyed here, so a pointer obtained earlier from
    // TrabajosImpresion() must not be kept across this call.
    TrabajosInstalados() = std::move(Trabajos);
}

std::unique_ptr<ITrabajosImpresion> CrearTrabajosImpresionCups()
{
    return std::make_unique<TTrabajosImpresionCups>();
}

bool ImprimirDocumentoExterno(const QString& PathDocumento, const QString& Impresora, const QString& TipoDocumento,
                              QString& Motivo)
{
    const QString tipo = TipoDocumento.trimmed().toUpper();
    ITrabajosImpresion* trabajos = TrabajosImpresion();
    if (!trabajos) {
        Motivo = QStringLiteral("No hay ningún servicio de impresión instalado.");
        return false;
    }
    if (tipo == QLatin1String("PDF"))
        return trabajos->ImprimirArchivo(Impresora, PathDocumento, QFileInfo(PathDocumento).fileName(), Motivo);
    if (tipo != QLatin1String("DOC") && tipo != QLatin1String("DOCX")) {
        Motivo = QStringLiteral("No se pueden imprimir documentos de tipo ") + TipoDocumento;
        return false;
    }
    QTemporaryDir carpeta;
    if (!carpeta.isValid()) {
        Motivo = carpeta.errorString();
        return false;
    }
    // Only the last suffix is replaced: "oferta.v2.docx" becomes "oferta.v2.pdf".
    const QString pdf = QDir(carpeta.path()).filePath(QFileInfo(PathDocumento).completeBaseName() + QStringLiteral(".pdf"));
    fw::services::TbcZRBPDFCreator creador;
    if (!creador.MSWordAPDF(PathDocumento, pdf, Motivo))
        return false;
    // The temporary folder and its PDF are deleted on return, so the service must have taken the
    // file's contents by then. The title keeps the Word document's name.
    return trabajos->ImprimirArchivo(Impresora, pdf, QFileInfo(PathDocumento).fileName(), Motivo);
}
