#include "launcher/identity/catalogs.h"

#include "platform/platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>

QString catalogDirectory()
{
    QString root = QString::fromLocal8Bit(qgetenv("KORVUNDIR"));
    if (root.isEmpty()) {
        std::fputs("Fatal Error: please setup KORVUNDIR environment variable.\n", stderr);
        std::exit(1);
    }
    // The root is used as given: a trailing separator in it stays.
    QFileInfo directory(root + QDir::separator() + QLatin1String("lib") + QDir::separator() +
                        QLatin1String("locale"));
    if (!directory.isDir()) {
        std::fputs("Fatal Error: directory doesn't exist '", stderr);
        platformWriteText(stderr, directory.filePath().toLocal8Bit().constData());
        std::fputs("'\n", stderr);
        std::exit(1);
    }
    return directory.filePath();
}

namespace {

void (*pendingCatalogLoader)() = nullptr;

} // namespace

void loadMessageCatalogs(const QString& directory, QCoreApplication* application,
                         QTranslator* launcherTranslator, QTranslator* identityTranslator)
{
    if (launcherTranslator->load(QLatin1String("perllauncher_") + QLocale::system().name(), directory))
        application->installTranslator(launcherTranslator);
    if (identityTranslator->load(QLatin1String("zevoident_") + QLocale::system().name(), directory))
        application->installTranslator(identityTranslator);
}

void loadCatalogsBeforeFirstTranslation(void (*loader)())
{
    pendingCatalogLoader = loader;
}

QString translateText(const char* context, const char* source, const char* comment)
{
    if (void (*loader)() = pendingCatalogLoader) {
        pendingCatalogLoader = nullptr;
        loader();
    }
    return QCoreApplication::translate(context, source, comment);
}
