#include "launcher/catalog_directory.h"

#include "platform/platform.h"

#include <QDir>
#include <QFileInfo>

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
