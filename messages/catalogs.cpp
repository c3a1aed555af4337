#include "messages/catalogs.h"

#include <QCoreApplication>
#include <QLocale>

#include <algorithm>

namespace {

// Finds the catalog as the translator's own file lookup does ("name.qm",
// then "name", then the name cut at its last "_" or "."), but on the
// directory's bytes, which the translator's file names could not hold.
bool loadCatalog(const CatalogSource& source, const QString& name, Catalog* catalog)
{
    QByteArray stem = name.toLatin1();
    for (;;) {
        for (const char* suffix : {".qm", ""}) {
            QByteArray path = QByteArray(source.directory) + source.separator + stem + suffix;
            if (source.read(path.constData(), catalog->data) &&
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

void loadMessageCatalogs(const CatalogSource& source, QCoreApplication* application, Catalog* launcherCatalog,
                         Catalog* identityCatalog)
{
    if (!source.directory || !*source.directory || !source.read)
        return;
    if (loadCatalog(source, QLatin1String("perllauncher_") + QLocale::system().name(), launcherCatalog))
        application->installTranslator(&launcherCatalog->translator);
    if (loadCatalog(source, QLatin1String("zevoident_") + QLocale::system().name(), identityCatalog))
        application->installTranslator(&identityCatalog->translator);
}
