// Message files: read as text and lines, their first message type, the move
// to the processed folder and the check that refuses to write a message
// twice.
#include "edi/module/TMDOdette.h"
#include "helpers/Mensajes.h"
#include "platform/widgets/TCursorEspera.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace {

QStringList ArchivosBajo(const QString& Carpeta)
{
    QStringList archivos;
    if (Carpeta.isEmpty() || !QFileInfo(Carpeta).isDir())
        return archivos;
    QDirIterator it(Carpeta, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        archivos << it.next();
    archivos.sort();
    return archivos;
}

// The name without its folders, whichever separator the path uses.
QString NombreSinCarpetas(const QString& Ruta)
{
    const qsizetype barra = std::max(Ruta.lastIndexOf(u'\\'), Ruta.lastIndexOf(u'/'));
    return Ruta.mid(barra + 1);
}

QString RutaComparable(const QString& Ruta)
{
    return QDir::cleanPath(QString(Ruta).replace(u'\\', u'/'));
}

bool MismosBytes(const QString& Uno, const QString& Otro)
{
    QFile a(Uno), b(Otro);
    if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly) || a.size() != b.size())
        return false;
    while (!a.atEnd()) {
        const QByteArray x = a.read(1 << 16);
        if (x != b.read(x.size()))
            return false;
    }
    return true;
}

// The message type of the first segment that begins with Prefijo, taken as
// element Elemento (1 being the segment's tag) of the segment split at
// Separador.
QString PrimerTipo(const QString& NombreArchivo, QChar FinSegmento, const QString& Prefijo, QChar Separador,
                   int Elemento)
{
    QString texto;
    if (!TMDOdette::LeerTextoMensaje(NombreArchivo, texto))
        return QString();
    for (const QString& linea : TMDOdette::LineasTexto(texto))
        for (const QString& segmento : linea.split(FinSegmento)) {
            if (segmento.isEmpty())
                break;
            if (segmento.startsWith(Prefijo))
                return segmento.section(Separador, Elemento - 1, Elemento - 1);
        }
    return QString();
}

} // namespace

namespace TMDOdette {

void GetTipoMensajeUNH(const QString& NombreArchivo, QString& TipoMensaje)
{
    TipoMensaje = PrimerTipo(NombreArchivo, u'\'', QStringLiteral("UNH"), u'+', 3).section(u':', 0, 0);
}

void GetTipoMensajeX12(const QString& NombreArchivo, QString& TipoMensaje)
{
    TipoMensaje = PrimerTipo(NombreArchivo, u'~', QStringLiteral("ST*"), u'*', 2);
}

void MoverMensajeProcesado(const QString& NombreArchivo)
{
    fw::ui::TCursorEspera espera;
    const QString buscado = RutaComparable(NombreArchivo);
    for (const QString& entrada : ArchivosBajo(ParametroEDI(QStringLiteral("UbicacionDELINS")))) {
        if (RutaComparable(entrada).compare(buscado, Qt::CaseInsensitive) != 0)
            continue;
        QString carpeta = ParametroEDI(QStringLiteral("UbicacionDELINSProcesado"));
        const QString destino =
            carpeta.isEmpty() ? QString() : QDir(carpeta).filePath(NombreSinCarpetas(NombreArchivo));
        // The received file goes only once its copy is whole: a copy that
        // fails or differs leaves it where it was.
        bool copiado = false;
        if (!destino.isEmpty() && RutaComparable(destino).compare(buscado, Qt::CaseInsensitive) != 0) {
            if (QFileInfo::exists(destino))
                QFile::remove(destino);
            copiado = QFile::copy(entrada, destino) && MismosBytes(entrada, destino);
        }
        if (!copiado || !QFile::remove(entrada))
            MensajeAviso(QStringLiteral("No ha sido posible mover el mensaje ") + NombreArchivo
                         + QStringLiteral(" a la carpeta de procesados."));
        return;
    }
}

bool MensajeEDIYaGenerado(const QString& Tipo, int Numero)
{
    fw::ui::TCursorEspera espera;
    QString campo;
    if (Tipo == QLatin1String("ORDRSP"))
        campo = QStringLiteral("UbicacionORDRSP");
    else if (Tipo == QLatin1String("AVIEXP") || Tipo == QLatin1String("DESADV") || Tipo == QLatin1String("VDA 4913"))
        campo = QStringLiteral("UbicacionAVIEXP");
    else if (Tipo == QLatin1String("INVOIC"))
        campo = QStringLiteral("UbicacionINVOIC");
    else
        return false;
    const QString patron = (Tipo + u'_' + QString::number(Numero) + u'_').toUpper();
    for (const QString& entrada : ArchivosBajo(ParametroEDI(campo)))
        if (entrada.toUpper().contains(patron)) {
            MensajeAviso(QStringLiteral("¡No se genera mensaje EDI ya que ha sido generado anteriormente!"));
            return true;
        }
    return false;
}

} // namespace TMDOdette
