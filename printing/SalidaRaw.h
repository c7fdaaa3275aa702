#pragma once
// Raw jobs for character printers: the bytes go to the printer as they
// are, untouched by any driver. The program sends them through CUPS as
// "application/vnd.cups-raw"; a file destination ("Archivo:" and a path)
// writes the same bytes into that file, as a spool would hold them.
#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

class ISalidaRaw {
public:
    virtual ~ISalidaRaw() = default;
    // Starts the job; false when the printer cannot take it.
    virtual bool Abrir(const QString& Impresora, const QString& Titulo) = 0;
    // Sends one record of at most 65,535 bytes.
    virtual bool Enviar(const QByteArray& Datos) = 0;
    virtual bool Cerrar() = 0;
};

// The bytes of a text for a character printer: accents taken off (other
// characters above 126 become blanks), in the Windows code page, cut into
// records of at most 65,535 bytes each.
QList<QByteArray> RegistrosTextoImpresora(const QString& Texto);

// A raw job for a destination: "Archivo:" and a path writes a file,
// anything else goes to the CUPS printer of that name (the default
// printer for an empty name, "Predeterminada" or "Ninguna").
std::unique_ptr<ISalidaRaw> CrearSalidaRaw(const QString& Impresora);
