#include "helpers/BasesDatos.h"

#include "platform/db/DbConnection.h"

#include <QStringList>

namespace {

struct TAliasBasesDatos {
    QString General = QStringLiteral("GENERAL");
    QString Modelo = QStringLiteral("EMPRESA");
};

TAliasBasesDatos& AliasEnVigorBasesDatos()
{
    static TAliasBasesDatos alias;
    return alias;
}

bool AsignarAliasBasesDatos(const QString& Alias, QString& Destino)
{
    // The alias ends up in SQL text as a schema name: only a plain
    // identifier may get there.
    if (!fw::db::TDbConnection::IsValidLogicalName(Alias))
        return false;
    Destino = Alias.trimmed();
    return true;
}

// For a qualified name, the part between the first and the second ".": the
// table of "dbo.USUARIO" or of "GENERAL.USUARIO".
QString NombreSinCalificarBasesDatos(const QString& NombreTabla)
{
    if (!NombreTabla.contains(u'.'))
        return NombreTabla;
    return NombreTabla.section(u'.', 1, 1);
}

} // namespace

QString AliasBaseDatosGeneral()
{
    return AliasEnVigorBasesDatos().General;
}

QString AliasBaseDatosModelo()
{
    return AliasEnVigorBasesDatos().Modelo;
}

bool SetAliasBaseDatosGeneral(const QString& Alias)
{
    return AsignarAliasBasesDatos(Alias, AliasEnVigorBasesDatos().General);
}

bool SetAliasBaseDatosModelo(const QString& Alias)
{
    return AsignarAliasBasesDatos(Alias, AliasEnVigorBasesDatos().Modelo);
}

void RestablecerAliasBasesDatos()
{
    AliasEnVigorBasesDatos() = TAliasBasesDatos();
}

bool EsTablaBaseDatosGeneral(const QString& NombreTabla)
{
    static const QStringList tablasGenerales = {
        QStringLiteral("EMPRESA"),  QStringLiteral("USUARIO"),  QStringLiteral("CONFAPLI"), QStringLiteral("CAMPOUSR"),
        QStringLiteral("INCAPLIC"), QStringLiteral("NOMBTTEM"), QStringLiteral("IDIOMA"),   QStringLiteral("TXIDIOMA"),
        QStringLiteral("MENSAJE"),  QStringLiteral("UDADCALC"), QStringLiteral("VPART"),    QStringLiteral("MSESSION"),
    };
    // Qualified with the general alias: the alias must be the whole first
    // part, so that a company table such as GENERALES is not taken for one
    // of the general database.
    const QString general = AliasBaseDatosGeneral();
    if (!general.isEmpty() && NombreTabla.startsWith(general + u'.', Qt::CaseInsensitive))
        return true;
    return tablasGenerales.contains(NombreSinCalificarBasesDatos(NombreTabla), Qt::CaseInsensitive);
}

bool EsTablaTemporal(const QString& NombreTabla)
{
    const QString nombre = NombreSinCalificarBasesDatos(NombreTabla);
    return nombre.size() > 8 && nombre.startsWith(QLatin1String("TEMP"), Qt::CaseInsensitive);
}

void NombreBaseDatos(int Empresa, QString& Resultado)
{
    const QString modelo = AliasBaseDatosModelo();
    Resultado = Empresa == 0 ? modelo : modelo + QString::number(Empresa);
}
