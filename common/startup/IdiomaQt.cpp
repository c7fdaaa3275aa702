/*
 * Puts Qt's own texts into Spanish, keeping one translator for later calls once it has loaded.
 */
#include "common/startup/IdiomaQt.h"

#include "platform/format/Regional.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QtDebug>

bool InstalarIdiomaQt()
{
    // Comes before the early return, so every call sets the locale, even when the translations are
    // missing.
    fw::FijarLocaleQtRegional();
    // Stays null after a failure, so a later call tries again.
    static QTranslator* traductor = nullptr;
    if (traductor)
        return true;
    auto* nuevo = new QTranslator(QCoreApplication::instance());
    // "qt_es" gathers the catalogues of every Qt module (qtbase_es and the rest).
    const QString carpeta = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!nuevo->load(QLocale(QLocale::Spanish, QLocale::Spain), QStringLiteral("qt"), QStringLiteral("_"), carpeta)
        || !QCoreApplication::installTranslator(nuevo)) {
        // Otherwise its parent would keep each failed translator until the application object
        // goes.
        delete nuevo;
        qWarning().noquote() << QStringLiteral("No se encuentran las traducciones de Qt al español en %1 (paquete "
                                               "qt6-translations-l10n): los diálogos de Qt se mostrarán en inglés.")
                                    .arg(carpeta);
        return false;
    }
    traductor = nuevo;
    return true;
}
