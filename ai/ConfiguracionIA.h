#pragma once
// The AI settings of the company's general parameters (PARAGENE.CfgIAG,
// Name=Value lines, the key kept encrypted) and the core files that tell the
// AI service the database's structure.
#include <QString>
#include <QStringList>

#include <thread>

namespace fw::ai {

struct TConfiguracionIA {
    QString Clave;  // "ChatGPTAPIKey", decrypted: only for a request's header
    QString Modelo; // "LangModel"
};
// Read in the GUI thread, through the central data module.
TConfiguracionIA LeerConfiguracionIA();
// "Database.txt", "Forgkeys.txt" and "DBFuncs.txt" of the working folder.
QStringList ArchivosNucleoIA();
// The warm-up of the core files' vector store on a thread of its own, with
// the settings read here; the caller joins or detaches it.
std::thread LanzarCalentamientoIA();

} // namespace fw::ai
