#include "launcher/identity/catalogs.h"

#include "platform/platform.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>

namespace {

// Appends a separator and part, with exactly one separator between them
// whatever the path ends in; a root ("/", "C:\\") keeps its own.
void appendPathPart(QByteArray* path, const char* part)
{
    qsizetype root = static_cast<qsizetype>(platformRootLength(path->constData()));
    while (path->size() > root && platformIsDirSeparator(path->back()))
        path->chop(1);
    if (path->isEmpty() || !platformIsDirSeparator(path->back()))
        *path += platformDirSeparator();
    *path += part;
}

} // namespace

QByteArray catalogDirectory()
{
    // The path is worked on as the bytes the environment holds: a directory
    // whose name is not valid in the locale's encoding is still found.
    QByteArray directory = qgetenv("KORVUNDIR");
    if (directory.isEmpty()) {
        std::fputs("Fatal Error: please setup KORVUNDIR environment variable.\n", stderr);
        std::exit(1);
    }
    appendPathPart(&directory, "lib");
    appendPathPart(&directory, "locale");
    if (!platformIsDirectory(directory.constData())) {
        std::fprintf(stderr, "Fatal Error: directory doesn't exist '%s'\n", directory.constData());
        std::exit(1);
    }
    return directory;
}

namespace {

void (*pendingCatalogLoader)() = nullptr;

} // namespace

void loadMessageCatalogs(const QByteArray& directory, QCoreApplication* application,
                         QTranslator* launcherTranslator, QTranslator* identityTranslator)
{
    const QString decoded = QFile::decodeName(directory);
    if (launcherTranslator->load(QLatin1String("perllauncher_") + QLocale::system().name(), decoded))
        application->installTranslator(launcherTranslator);
    if (identityTranslator->load(QLatin1String("zevoident_") + QLocale::system().name(), decoded))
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
