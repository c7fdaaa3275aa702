#pragma once
// The places of the run that start-up settles and every layer reads: the
// working folder, the executable's folder, the temporary folder and the
// application INI file. They outlive the central data module (the INI
// services work before it exists). GUI thread only.
//
// Folders are kept with a final "/". The temporary folder is private to
// the user and to the run: a folder of random name, readable by its owner
// only, created on first use and removed when the program ends, so that no
// other user can read or plant the program's temporary files.
#include <QString>
#include <memory>

class QTemporaryDir;

class TConfiguracionPrograma {
public:
    TConfiguracionPrograma();
    ~TConfiguracionPrograma();

    // The working folder: the current folder at start unless start-up sets
    // another one.
    QString DirectorioTrabajo() const;
    void SetDirectorioTrabajo(const QString& Directorio);

    // The folder of the executable.
    QString DirectorioEjecutable() const;
    void SetDirectorioEjecutable(const QString& Directorio);

    // The private temporary folder of the run (created on first call; empty
    // only when no folder could be created). It is made inside the base
    // folder that start-up sets (the INI key DirectorioTemporalWindows of
    // section "Configuración"), else inside the system's temporary folder.
    QString DirectorioTemporal();
    void SetDirectorioTemporalBase(const QString& Directorio);
    // A new empty file of unique name in the temporary folder, e.g.
    // ArchivoTemporal("KV_", ".TMP") → ".../KV_a1B2c3.TMP"; the caller
    // deletes it. Empty when it cannot be created.
    QString ArchivoTemporal(const QString& Prefijo, const QString& Extension);

    // The application INI file: the one the command line names ("I="),
    // else RAVAVU.INI in the working folder.
    QString ArchivoINI() const;
    // Takes the command line's "I=" value: a bare file name lies in the
    // working folder; a value with a folder in it ("/" or "\") is the
    // file's whole path, a relative one read from the working folder. A
    // value naming no file (".", "..", a folder's own path ending in a
    // separator) is refused (false) and the current one kept.
    bool SetArchivoINI(const QString& NombreArchivo);

    // A file name as the program reaches it: a relative name lies in the
    // working folder, an absolute one stays as it is.
    QString RutaArchivo(const QString& NombreArchivo) const;

    // The language of the run (the command line's "T="): the program's
    // texts are shown in it; empty means no translation.
    QString IdiomaActual() const { return idiomaActual_; }
    void SetIdiomaActual(const QString& Idioma) { idiomaActual_ = Idioma.trimmed(); }

    // Back to the state at start (tests).
    void Restablecer();

private:
    QString directorioTrabajo_;
    QString directorioEjecutable_;
    QString directorioTemporalBase_;
    QString nombreArchivoINI_;
    QString idiomaActual_;
    std::unique_ptr<QTemporaryDir> temporal_;
};

// The single settings object of the program.
TConfiguracionPrograma& ConfiguracionPrograma();

// A folder of the files the program carries (its structure files, the
// published schemas), found from the program's folder CarpetaPrograma:
// beside it, in an installation's share/fornwix (the program in bin/), or at
// the root of a build tree, which keeps the program one level further down;
// the first of them that exists, else the one beside the program. Nombre is
// relative ("schema", "XSD/facturae"). Found from where the program is, so
// that an installation under any prefix, or a build moved elsewhere, keeps
// its files.
QString CarpetaArchivosPrograma(const QString& CarpetaPrograma, const QString& Nombre);
