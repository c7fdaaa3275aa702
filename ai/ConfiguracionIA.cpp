// The AI settings (ConfiguracionIA.h).
#include "ai/ConfiguracionIA.h"

#include "ai/TOpenAIClient.h"
#include "data/ConfiguracionPrograma.h"
#include "data/SecretosCifrados.h"
#include "data/TModuloDatos.h"
#include "helpers/Textos.h"

#include <QDir>

namespace fw::ai {

TConfiguracionIA LeerConfiguracionIA()
{
    QString texto;
    // Without the data module, or without a row in PARAGENE, the text stays empty and is parsed
    // all the same. Only the first row by IdRegistro counts.
    if (ModuloDatos)
        texto = ModuloDatos
                    ->FilasSentencia(QStringLiteral("SELECT CfgIAG FROM PARAGENE ORDER BY IdRegistro"), {},
                                     QStringLiteral("Open,Silencio"))
                    .value(0)
                    .value(0)
                    .toString();
    TConfiguracionIA r;
    QString guardada;
    ValorParametro(QStringLiteral("ChatGPTAPIKey"), texto, guardada);
    ValorParametro(QStringLiteral("LangModel"), texto, r.Modelo);
    // The trim comes after the decryption, because blanks around the key would otherwise travel in
    // the request's header.
    r.Clave = DescifrarSecreto(guardada).trimmed();
    return r;
}

QStringList ArchivosNucleoIA()
{
    // These names must match the ones PrepararArchivosIA writes. Whether the files exist is not
    // checked here.
    const QDir trabajo(ConfiguracionPrograma().DirectorioTrabajo());
    return {trabajo.filePath(QStringLiteral("Database.txt")), trabajo.filePath(QStringLiteral("Forgkeys.txt")),
            trabajo.filePath(QStringLiteral("DBFuncs.txt"))};
}

std::thread LanzarCalentamientoIA()
{
    // Settings, paths and address are read before the thread starts and captured by value, so the
    // thread uses neither the data module nor locals that are gone.
    const TConfiguracionIA c = LeerConfiguracionIA();
    const QStringList archivos = ArchivosNucleoIA();
    const QString base = TOpenAIClient::DireccionServicio();
    return std::thread([c, archivos, base] { TOpenAIClient::WarmUpCoreVectorStore(c.Clave, c.Modelo, archivos, base); });
}

} // namespace fw::ai
