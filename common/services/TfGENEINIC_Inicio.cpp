// What the common services prepare at start once the connections are open:
// the map files of the working folder, the clean-up of work files left by
// earlier runs, the values of the run that the forms read, and the check
// of the user-defined fields table.
#include "common/services/TfGENEINIC.h"

#include "common/startup/ConfiguracionAplicacion.h"
#include "data/TZRBTable.h"
#include "helpers/Textos.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTextStream>

namespace {

// A file that cannot be opened gives an empty list, without a message. Blank lines are dropped;
// the others keep their leading and trailing spaces.
QStringList LineasArchivoInicio(const QString& Ruta)
{
    QStringList Lineas;
    QFile Archivo(Ruta);
    if (!Archivo.open(QIODevice::ReadOnly | QIODevice::Text))
        return Lineas;
    QTextStream Lector(&Archivo);
    while (!Lector.atEnd()) {
        const QString Linea = Lector.readLine();
        if (!Linea.trimmed().isEmpty())
            Lineas << Linea;
    }
    return Lineas;
}

void BorrarArchivosPatron(const QString& Carpeta, const QStringList& Patrones)
{
    // QDir takes an empty path as the current directory, so without this test an unset folder
    // would mean deleting from wherever the program runs. Subfolders are not entered.
    if (Carpeta.isEmpty())
        return;
    QDir Dir(Carpeta);
    for (const QFileInfo& Info : Dir.entryInfoList(Patrones, QDir::Files | QDir::Hidden))
        QFile::remove(Info.absoluteFilePath()); // a file in use stays; nothing to report
}

} // namespace

QStringList TfGENEINIC::ReescribirMapaProgramas(const QStringList& Lineas)
{
    QStringList Mapa;
    for (const QString& Linea : Lineas) {
        // The first word is dropped and the next two become name and value: "X Alta_Clientes
        // Prog_1" gives "Alta Clientes=Prog 1". Words are parted by single blanks, so two blanks
        // in a row count as an empty word between them. A missing word is taken as empty.
        const QStringList Tokens = Linea.split(QLatin1Char(' '));
        const QString Segundo = Tokens.value(1);
        const QString Tercero = Tokens.value(2);
        QString Entrada = Segundo + QLatin1Char('=') + Tercero;
        Entrada.replace(QLatin1Char('_'), QLatin1Char(' '));
        Mapa << Entrada;
    }
    return Mapa;
}

// Compares the text before the first "=" without regard to case, and the first match wins. Names
// must be asked for with blanks, since ReescribirMapaProgramas has replaced the underscores. An
// unknown name and an entry without value both give an empty text.
QString TfGENEINIC::GetEntradaRAVAVUMAP(const QString& Nombre) const
{
    for (const QString& Linea : MapaProgramas) {
        const int Igual = Linea.indexOf(QLatin1Char('='));
        if (Igual >= 0 && Linea.left(Igual).compare(Nombre, Qt::CaseInsensitive) == 0)
            return Linea.mid(Igual + 1);
    }
    return QString();
}

void TfGENEINIC::CargarMapasArchivos(const QString& DirectorioTrabajo)
{
    const QDir Dir(DirectorioTrabajo.isEmpty() ? QDir::currentPath() : DirectorioTrabajo);
    // Only this map is rewritten to "name=value"; the other two lists keep their lines as read.
    // Each list is replaced whole, so a missing file leaves it empty.
    MapaProgramas = ReescribirMapaProgramas(LineasArchivoInicio(Dir.filePath(QStringLiteral("RAVAVU.MAP"))));
    MapaProgramasTalven = LineasArchivoInicio(Dir.filePath(QStringLiteral("TalvenERP.MAP")));
    ListaVideosAyuda = LineasArchivoInicio(Dir.filePath(QStringLiteral("RAVAVU.VDE")));
}

void TfGENEINIC::LimpiarArchivosTemporales(const QString& DirectorioAplicacion, const QString& DirectorioTemporal)
{
    BorrarArchivosPatron(DirectorioAplicacion, {QStringLiteral("_QS*.*")});
    BorrarArchivosPatron(DirectorioTemporal, {QStringLiteral("QRP*.TMP"), QStringLiteral("KV_*.TMP")});
}

// Returns true whenever a manifest was found, whether or not it could be deleted, and false when
// there was none. The name keeps the extension of the executable: "app.exe" is looked up as
// "app.exe.manifest".
bool TfGENEINIC::ComprobarManifiesto(const QString& DirectorioAplicacion, const QString& Ejecutable,
                                     const QStringList& Argumentos)
{
    const QString Manifiesto =
        QDir(DirectorioAplicacion).filePath(QFileInfo(Ejecutable).fileName() + QStringLiteral(".manifest"));
    if (!QFileInfo::exists(Manifiesto))
        return false;
    QFile::remove(Manifiesto);
    // What counts is whether the file is still on disk. The program is started again only once it
    // is gone, since a new run with the file in place would meet the same situation.
    if (QFileInfo::exists(Manifiesto))
        ShowMessage(QStringLiteral("¡No ha sido posible eliminar el archivo .manifest! Póngase en contacto con el "
                                   "administrador del sistema."));
    else
        // The new run gets the same switches without any password: nobody
        // has logged in yet, so it asks.
        QProcess::startDetached(Ejecutable, Argumentos);
    return true;
}

void TfGENEINIC::InicializarValoresEjecucion()
{
    const TConfiguracionAplicacion& Config = ConfiguracionAplicacion();
    UltimaActividad = QDateTime::currentDateTime();
    ArchivoLogotipo = QStringLiteral("LOGO.BMP");
    IdiomaAplicacion = Config.CodigoIdioma;
    AlturaMarcoFormulario = Config.PlataformaWindows == QStringLiteral("Windows XP") ? 32 : 35;
    AnchoMenuLateral = Config.ModalidadInterfazOperativa == QStringLiteral("Lateral") ? 100 : 0;
    // Three cases: empty or "Por Defecto" takes the built-in address, "Ninguna" leaves it empty,
    // and another text is used as it stands. The two words are compared exactly, case included.
    const QString Url = Config.URLAccesoMenuWebDistribuidor;
    if (Url.isEmpty() || Url == QStringLiteral("Por Defecto"))
        URLAccesoMenuWebDistribuidor = URLDistribuidorPorDefecto;
    else if (Url == QStringLiteral("Ninguna"))
        URLAccesoMenuWebDistribuidor.clear();
    else
        URLAccesoMenuWebDistribuidor = Url;
}

bool TfGENEINIC::AbrirCamposUsuarioInicio()
{
    // The user-defined fields live in the general database; opening the
    // table creates it when it is missing. It is closed again at once.
    TZRBTable CamposUsuario(this);
    CamposUsuario.setObjectName(QStringLiteral("CamposUsuario"));
    CamposUsuario.SetDatabaseName(QStringLiteral("DatabaseGeneral"));
    CamposUsuario.SetTableName(QStringLiteral("CAMPOUSR"));
    // The result goes up to InicializarServiciosArranque, where false stops the start.
    const bool Ok = AperturaTablaOK(&CamposUsuario);
    if (Ok)
        CamposUsuario.Close();
    return Ok;
}

// UltimaActividad gets its value in the first step, well before the inactivity supervision starts.
// If the user fields table does not open, the method returns before CargarFORGKEYS and the
// supervision; what was done up to there is not undone.
bool TfGENEINIC::InicializarServiciosArranque()
{
    const TConfiguracionAplicacion& Config = ConfiguracionAplicacion();
    InicializarValoresEjecucion();
    LimpiarArchivosTemporales(Config.DirectorioAplicacion, Config.DirectorioTemporalWindows);
    CargarMapasArchivos(Config.DirectorioTrabajo);
    IdProcesoSQL = NumeroProcesoServidor();
    if (!AbrirCamposUsuarioInicio())
        return false;
    CargarFORGKEYS();
    IniciarSupervisionInactividad();
    return true;
}
