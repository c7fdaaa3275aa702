#pragma once
// The files of the working folder the assistant reads: what the AI service
// is told of the database (the core files "Database.txt", "Forgkeys.txt",
// "DBFuncs.txt", made from the installation's structure files and the
// registered SQL functions), its instructions "AskAIPrompt.md" (naming the
// SQL of the engine the program runs on) and the page template
// "IAHTMLTemplate.html" (its placeholders {{WARNING_HTML}}, {{BODY_HTML}},
// {{MAIN_FONT}}).
#include <QString>

namespace fw::db {
class TDialect;
}

namespace fw::ai {

// The creation script of every table of the structure file, in the
// dialect's SQL, one statement a line.
QString TextoDatabaseIA(const QString& ArchivoEstructura, const fw::db::TDialect& Dialecto);
// The registered SQL functions: name, arguments, and the PostgreSQL
// signature when there is one.
QString TextoFuncionesIA();
QString TextoInstruccionesIA(const QString& Dialecto);
QString TextoPlantillaIA();

// Writes them into Carpeta: the core files whenever their content changed,
// the instructions and the template only when missing (an installation may
// have its own). False when a file could not be written.
bool PrepararArchivosIA(const QString& Carpeta, const QString& CarpetaEstructura, const fw::db::TDialect& Dialecto);

} // namespace fw::ai
