/*
 * Checks a finished PDF by its bytes, runs outside programs, and moves the process between
 * locales. The cross-reference check uses no PDF library: it goes from the last startxref to the
 * table, and from there to the objects. The locale functions change state shared by the whole
 * process, in the C library and in Qt, so a test that switches has to restore it before the next
 * one runs. The Spanish switch falls back on the program runner to compile a locale.
 */
#include "tests/platform/pdf/ComprobacionesPdf.h"

#include <QDir>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <clocale>
#include <cstdlib>

namespace pruebaspdf {

QString ComprobarReferencias(const QByteArray& Pdf, int* Entradas)
{
    const qsizetype marca = Pdf.lastIndexOf("startxref\n");
    if (marca < 0)
        return QStringLiteral("no startxref");
    bool ok = false;
    const qint64 inicio = Pdf.mid(marca + 10).split('\n').value(0).toLongLong(&ok);
    if (!ok || !Pdf.mid(inicio).startsWith("xref\n0 "))
        return QStringLiteral("startxref does not point at xref");
    const QList<QByteArray> cabecera = Pdf.mid(inicio + 7).split('\n').value(0).split(' ');
    const int tamano = cabecera.value(0).toInt(&ok);
    if (!ok || tamano < 1)
        return QStringLiteral("bad xref subsection header");
    if (Entradas)
        *Entradas = tamano;
    // Steps over "xref\n0 " (7 bytes), the count and its line end: with a count of 13 the first
    // entry starts 10 bytes after inicio.
    qint64 entrada = inicio + 7 + cabecera.value(0).size() + 1;
    if (Pdf.mid(entrada, 20) != "0000000000 65535 f \n")
        return QStringLiteral("bad entry for object 0");
    for (int n = 1; n < tamano; ++n) {
        entrada += 20;
        const QByteArray linea = Pdf.mid(entrada, 20);
        if (!linea.endsWith(" 00000 n \n"))
            return QStringLiteral("bad entry for object %1: %2").arg(n).arg(QString::fromLatin1(linea));
        const qint64 desplazamiento = linea.left(10).toLongLong(&ok);
        const QByteArray esperado = QByteArray::number(n) + " 0 obj\n";
        if (!ok || Pdf.mid(desplazamiento, esperado.size()) != esperado)
            return QStringLiteral("offset of object %1 does not land on it").arg(n);
    }
    // Here entrada is still at the last entry read, or at object 0's when the size is 1, so the
    // trailer must start 20 bytes on.
    if (Pdf.mid(entrada + 20, 8) != "trailer ")
        return QStringLiteral("the table has more entries than its size");
    if (!Pdf.contains("trailer << /Size " + QByteArray::number(tamano) + " /Root 1 0 R >>"))
        return QStringLiteral("trailer size differs from the table");
    return {};
}

TSalidaHerramienta Ejecutar(const QString& Programa, const QStringList& Argumentos)
{
    QProcess proceso;
    proceso.setProcessChannelMode(QProcess::MergedChannels);
    proceso.start(Programa, Argumentos);
    TSalidaHerramienta salida;
    // A program that does not start, or runs past 60 seconds, gives Codigo -1 and no output; a
    // crash also gives -1 but keeps what was printed.
    if (!proceso.waitForStarted() || !proceso.waitForFinished(60000))
        return salida;
    salida.Codigo = proceso.exitStatus() == QProcess::NormalExit ? proceso.exitCode() : -1;
    salida.Salida = proceso.readAll();
    return salida;
}

bool PonerLocaleEspanol()
{
    // Qt's default changes first and stays Spanish even when this returns false.
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    for (const char* nombre : {"es_ES.UTF-8", "es_ES.utf8", "es_ES"})
        if (std::setlocale(LC_ALL, nombre))
            return true;
    // Not generated on this machine: compile it once for this process.
    static QTemporaryDir carpeta;
    // Static, so localedef runs at most once and a failure is remembered too; the folder lasts
    // until the process ends.
    static const bool compilado =
        carpeta.isValid()
        && Ejecutar(QStringLiteral("localedef"),
                    {QStringLiteral("-i"), QStringLiteral("es_ES"), QStringLiteral("-f"), QStringLiteral("UTF-8"),
                     carpeta.filePath(QStringLiteral("es_ES.UTF-8"))})
                   .Codigo
               == 0;
    if (!compilado)
        return false;
    qputenv("LOCPATH", QFile::encodeName(carpeta.path()));
    const bool puesto = std::setlocale(LC_ALL, "es_ES.UTF-8") != nullptr;
    qunsetenv("LOCPATH");
    return puesto;
}

void PonerLocaleC()
{
    std::setlocale(LC_ALL, "C");
    QLocale::setDefault(QLocale::c());
}

void RestablecerLocale()
{
    std::setlocale(LC_ALL, "C");
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
}

} // namespace pruebaspdf
