#pragma once
// The outside tools the service tests check their files with (unzip, gzip,
// qpdf, pdftotext, xmlsec1…), run without a shell.
#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace fw::test {

struct TSalidaHerramienta {
    int Codigo = -1; // exit code, -1 when it could not run or did not end
    QByteArray Salida;
    QByteArray Errores;
};

inline TSalidaHerramienta EjecutarHerramienta(const QString& Programa, const QStringList& Argumentos,
                                              const QString& Carpeta = QString())
{
    QProcess p;
    if (!Carpeta.isEmpty())
        p.setWorkingDirectory(Carpeta);
    p.start(Programa, Argumentos);
    TSalidaHerramienta r;
    if (!p.waitForStarted(10000) || !p.waitForFinished(120000))
        return r;
    r.Codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.Salida = p.readAllStandardOutput();
    r.Errores = p.readAllStandardError();
    return r;
}

inline bool EscribirArchivoPrueba(const QString& Ruta, const QByteArray& Bytes)
{
    QFile f(Ruta);
    return f.open(QIODevice::WriteOnly) && f.write(Bytes) == Bytes.size();
}

inline QByteArray LeerArchivoPrueba(const QString& Ruta)
{
    QFile f(Ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace fw::test
