/*
 * Carries ready-made bytes to a file or to a CUPS queue behind one interface. A text becomes
 * records in RegistrosTextoImpresora, CrearSalidaRaw picks the destination from its name, and the
 * caller then opens, sends and closes. The CUPS output keeps its job number between those calls,
 * so Enviar and Cerrar fail unless Abrir has obtained one.
 */
#include "printing/SalidaRaw.h"

#include "helpers/Textos.h"
#include "platform/format/Windows1252.h"

#include <QFile>
#include <cups/cups.h>

namespace salidaRaw {

constexpr int kMaximoRegistro = 65535;

// The bytes go into a file, as a spool holds them.
class TSalidaArchivo : public ISalidaRaw {
public:
    explicit TSalidaArchivo(const QString& Ruta) : archivo_(Ruta) { }
    bool Abrir(const QString&, const QString&) override
    {
        return archivo_.open(QIODevice::WriteOnly | QIODevice::Truncate);
    }
    bool Enviar(const QByteArray& Datos) override { return archivo_.write(Datos) == Datos.size(); }
    bool Cerrar() override
    {
        archivo_.close();
        // QFile may still hold written bytes in its buffer; closing flushes them, so a failed
        // flush shows up here and not in Enviar.
        return archivo_.error() == QFileDevice::NoError;
    }

private:
    QFile archivo_;
};

// A raw job of the CUPS server: the driver passes the bytes unchanged.
class TSalidaCups : public ISalidaRaw {
public:
    explicit TSalidaCups(const QString& Impresora) : impresora_(Impresora) { }
    ~TSalidaCups() override
    {
        // Cerrar sets the number back to 0, so a job the caller has closed is not finished a
        // second time.
        if (trabajo_ > 0)
            Cerrar();
    }
    bool Abrir(const QString&, const QString& Titulo) override
    {
        if (impresora_.isEmpty()) {
            const char* defecto = cupsGetDefault();
            if (!defecto)
                return false;
            impresora_ = QString::fromLocal8Bit(defecto);
        }
        nombre_ = impresora_.toLocal8Bit();
        trabajo_ = cupsCreateJob(CUPS_HTTP_DEFAULT, nombre_.constData(), Titulo.toLocal8Bit().constData(), 0, nullptr);
        if (trabajo_ <= 0)
            return false;
        return cupsStartDocument(CUPS_HTTP_DEFAULT, nombre_.constData(), trabajo_, "raw", CUPS_FORMAT_RAW, 1)
               == HTTP_STATUS_CONTINUE;
    }
    bool Enviar(const QByteArray& Datos) override
    {
        return trabajo_ > 0
               && cupsWriteRequestData(CUPS_HTTP_DEFAULT, Datos.constData(), size_t(Datos.size()))
                      == HTTP_STATUS_CONTINUE;
    }
    bool Cerrar() override
    {
        if (trabajo_ <= 0)
            return false;
        const ipp_status_t r = cupsFinishDocument(CUPS_HTTP_DEFAULT, nombre_.constData());
        trabajo_ = 0;
        // The three success codes of IPP end at this one, so a job accepted with ignored or
        // conflicting attributes still counts as sent.
        return r <= IPP_STATUS_OK_CONFLICTING;
    }

private:
    QString impresora_;
    QByteArray nombre_;
    int trabajo_ = 0;
};

} // namespace salidaRaw

QList<QByteArray> RegistrosTextoImpresora(const QString& Texto)
{
    QString sinAcentos;
    QuitarAcentos(Texto, sinAcentos);
    const QByteArray bytes = fw::CodificarWindows1252Sustituyendo(sinAcentos);
    QList<QByteArray> registros;
    // The code page has one byte per character, so a cut never splits one. 70,000 bytes give
    // records of 65,535 and 4,465; an empty text gives none.
    for (qsizetype i = 0; i < bytes.size(); i += salidaRaw::kMaximoRegistro)
        registros.append(bytes.mid(i, salidaRaw::kMaximoRegistro));
    return registros;
}

std::unique_ptr<ISalidaRaw> CrearSalidaRaw(const QString& Impresora)
{
    // The prefix is matched with its exact case, and its 8 characters are dropped to leave the
    // path.
    if (Impresora.startsWith(QLatin1String("Archivo:")))
        return std::make_unique<salidaRaw::TSalidaArchivo>(Impresora.mid(8));
    const bool defecto =
        Impresora.isEmpty() || Impresora == QLatin1String("Predeterminada") || Impresora == QLatin1String("Ninguna");
    return std::make_unique<salidaRaw::TSalidaCups>(defecto ? QString() : Impresora);
}
