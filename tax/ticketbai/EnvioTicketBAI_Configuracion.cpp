#include "tax/ticketbai/EnvioTicketBAI_Configuracion.h"

#include "helpers/Textos.h"
#include "sales/TMDFacturacion.h"

#include <QDir>
#include <QFileInfo>

namespace envioTBAI {

QString ConfiguracionTBAI(const QString& Clave, bool SinModo)
{
    const QString texto = TMDFacturacion::Parametro(QStringLiteral("CfgOrganismoTributario"));
    QString seccion, modo, valor;
    SeccionTexto(QStringLiteral("TBAI"), texto, seccion);
    if (seccion.isEmpty())
        seccion = texto;
    if (!SinModo)
        ValorParametro(QStringLiteral("Modo"), seccion, modo);
    ValorParametro(!modo.isEmpty() && modo != QLatin1String("Real") ? Clave + QStringLiteral("Pruebas") : Clave, seccion,
                   valor);
    return valor.trimmed();
}

QString EsquemaAnulacion(const QString& Carpeta, const QString& Version)
{
    const QString base = QStringLiteral("Anula_ticketBaiV") + QString(Version.isEmpty() ? QStringLiteral("1.2") : Version)
                                                                  .replace(u'.', u'-');
    const QDir carpeta(Carpeta);
    if (QFileInfo::exists(carpeta.filePath(base + QStringLiteral(".xsd"))))
        return carpeta.filePath(base + QStringLiteral(".xsd"));
    QStringList revisiones = carpeta.entryList({base + QStringLiteral("-*.xsd")}, QDir::Files, QDir::Name);
    return carpeta.filePath(revisiones.isEmpty() ? base + QStringLiteral(".xsd") : revisiones.last());
}

} // namespace envioTBAI
