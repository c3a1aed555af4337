#include "messages/catalogs.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>


void loadMessageCatalogs(const QString& directory, QCoreApplication* application,
                         QTranslator* launcherTranslator, QTranslator* identityTranslator)
{
    if (launcherTranslator->load(QLatin1String("perllauncher_") + QLocale::system().name(), directory))
        application->installTranslator(launcherTranslator);
    if (identityTranslator->load(QLatin1String("zevoident_") + QLocale::system().name(), directory))
        application->installTranslator(identityTranslator);
}
