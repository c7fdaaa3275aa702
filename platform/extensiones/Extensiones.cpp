// Loading the heavy parts of Qt on first use.
#include "platform/extensiones/Extensiones.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QMutex>
#include <QMutexLocker>
#include <map>

namespace fw::ext {

namespace extensionesCarga {

struct TDescripcion {
    const char* Base; // the library's name without prefix and suffix
    const char* Que; // what it gives, in the program's words
    const char* ModuloQt;
};

TDescripcion Descripcion(TExtension E)
{
    switch (E) {
    case TExtension::Web:
        return {"fornwix_web", "del navegador web", "Qt WebEngine"};
    case TExtension::Pdf:
        return {"fornwix_pdf", "del visor de documentos PDF", "Qt PDF"};
    case TExtension::Graficos:
        return {"fornwix_graficos", "de los gráficos", "Qt Charts"};
    case TExtension::Sonido:
        return {"fornwix_sonido", "del sonido", "Qt Multimedia"};
    }
    return {"", "", ""};
}

struct TEstado {
    QMutex Cerrojo;
    QStringList Carpetas; // empty: the default ones
    std::map<TExtension, void*> Cargadas;
    std::map<TExtension, QString> Motivos; // why a library could not be loaded
};

TEstado& Estado()
{
    static TEstado estado;
    return estado;
}

void* Cargar(TExtension E, QString& Motivo)
{
    const QString archivo = ArchivoExtension(E);
    QStringList probados;
    for (const QString& carpeta : CarpetasExtensiones()) {
        const QString ruta = QDir(carpeta).filePath(archivo);
        if (!QFileInfo::exists(ruta))
            continue;
        // Never unloaded: its objects live as long as the program.
        QLibrary biblioteca(ruta);
        biblioteca.setLoadHints(QLibrary::ResolveAllSymbolsHint);
        if (!biblioteca.load()) {
            Motivo = biblioteca.errorString();
            return nullptr;
        }
        auto entrada = reinterpret_cast<TEntradaExtension>(biblioteca.resolve(FW_SIMBOLO_EXTENSION));
        void* objeto = entrada ? entrada(kVersionExtensiones) : nullptr;
        if (!objeto) {
            Motivo = QStringLiteral("%1 es de otra versión del programa").arg(QDir::toNativeSeparators(ruta));
            return nullptr;
        }
        return objeto;
    }
    Motivo = QStringLiteral("no se encuentra %1").arg(archivo);
    return nullptr;
}

} // namespace extensionesCarga

using namespace extensionesCarga;

QString ArchivoExtension(TExtension E)
{
    return QStringLiteral("lib%1.so").arg(QLatin1String(Descripcion(E).Base));
}

QStringList CarpetasExtensionesDesde(const QString& CarpetaPrograma)
{
    // Beside the program, then an installation's lib/fornwix, then the build
    // tree's folder of them: the program sits one level under the build's
    // root and a test program two. Nothing is baked in at build time, so a
    // program moved with its folders still finds them.
    const QDir programa(CarpetaPrograma);
    QStringList carpetas{QDir::cleanPath(programa.path())};
    for (const char* relativa : {"../lib/fornwix", "../extensiones", "../../extensiones"})
        carpetas << QDir::cleanPath(programa.filePath(QLatin1String(relativa)));
    return carpetas;
}

QStringList CarpetasExtensiones()
{
    {
        TEstado& e = Estado();
        QMutexLocker bloqueo(&e.Cerrojo);
        if (!e.Carpetas.isEmpty())
            return e.Carpetas;
    }
    return QCoreApplication::instance() ? CarpetasExtensionesDesde(QCoreApplication::applicationDirPath())
                                        : QStringList();
}

void SetCarpetasExtensiones(const QStringList& Carpetas)
{
    TEstado& e = Estado();
    QMutexLocker bloqueo(&e.Cerrojo);
    e.Carpetas = Carpetas;
    e.Cargadas.clear();
    e.Motivos.clear();
}

void* Entrada(TExtension E)
{
    TEstado& e = Estado();
    {
        QMutexLocker bloqueo(&e.Cerrojo);
        if (auto i = e.Cargadas.find(E); i != e.Cargadas.end())
            return i->second;
    }
    QString motivo;
    void* objeto = Cargar(E, motivo);
    QMutexLocker bloqueo(&e.Cerrojo);
    e.Cargadas[E] = objeto;
    e.Motivos[E] = motivo;
    return objeto;
}

bool Disponible(TExtension E)
{
    return Entrada(E) != nullptr;
}

QString MensajeFalta(TExtension E)
{
    Entrada(E);
    QString motivo;
    {
        TEstado& e = Estado();
        QMutexLocker bloqueo(&e.Cerrojo);
        motivo = e.Motivos[E];
    }
    const TDescripcion d = Descripcion(E);
    return QStringLiteral(
               "No se puede cargar la biblioteca %1 (%2): falta el archivo o no está instalado el módulo %3. Motivo: %4")
        .arg(QString::fromUtf8(d.Que), ArchivoExtension(E), QLatin1String(d.ModuloQt), motivo);
}

} // namespace fw::ext
