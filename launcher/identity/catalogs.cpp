#include "launcher/identity/catalogs.h"

#include "platform/platform.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

#include <algorithm>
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

namespace {

// The whole regular file at path, or false.
bool readCatalogFile(const QByteArray& path, QByteArray* data)
{
    data->resize(4096);
    for (;;) {
        int count = platformReadFileStart(path.constData(), data->data(), static_cast<int>(data->size()));
        if (count < 0)
            return false;
        if (count < data->size()) {
            data->truncate(count);
            return true;
        }
        data->resize(data->size() * 2);
    }
}

// Finds the catalog as the translator's own file lookup does ("name.qm",
// then "name", then the name cut at its last "_" or "."), but on the
// directory's bytes, which the translator's file names could not hold.
bool loadCatalog(const QByteArray& directory, const QString& name, Catalog* catalog)
{
    QByteArray stem = name.toLatin1();
    for (;;) {
        for (const char* suffix : {".qm", ""}) {
            QByteArray path = directory;
            appendPathPart(&path, (stem + suffix).constData());
            if (readCatalogFile(path, &catalog->data) &&
                catalog->translator.load(reinterpret_cast<const uchar*>(catalog->data.constData()),
                                         static_cast<int>(catalog->data.size())))
                return true;
        }
        qsizetype cut = std::max(stem.lastIndexOf('_'), stem.lastIndexOf('.'));
        if (cut <= 0)
            return false;
        stem.truncate(cut);
    }
}

} // namespace

void loadMessageCatalogs(const QByteArray& directory, QCoreApplication* application, Catalog* launcherCatalog,
                         Catalog* identityCatalog)
{
    if (loadCatalog(directory, QLatin1String("perllauncher_") + QLocale::system().name(), launcherCatalog))
        application->installTranslator(&launcherCatalog->translator);
    if (loadCatalog(directory, QLatin1String("zevoident_") + QLocale::system().name(), identityCatalog))
        application->installTranslator(&identityCatalog->translator);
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
