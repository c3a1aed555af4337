// The two message catalogs.
#pragma once

#include <QString>

class QCoreApplication;
class QTranslator;

// Loads "perllauncher_<locale>" into the launcher translator and
// "zevoident_<locale>" into the identity translator from directory, and
// installs each one that loaded. A missing or
// unreadable catalog is skipped silently.
void loadMessageCatalogs(const QString& directory, QCoreApplication* application,
                         QTranslator* launcherTranslator, QTranslator* identityTranslator);
