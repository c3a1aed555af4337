// The two message catalogs and their directory.
#pragma once

#include <QString>

class QCoreApplication;
class QTranslator;

// KORVUNDIR<sep>lib<sep>locale. Does not return when KORVUNDIR is unset or
// empty or the directory does not exist: writes an untranslated fatal
// message to standard error and exits with status 1.
QString catalogDirectory();

// Loads "perllauncher_<locale>" into the launcher translator and
// "zevoident_<locale>" into the identity translator from the directory that
// catalogDirectory() gave, and installs each one that loaded. A missing or
// unreadable catalog is skipped silently.
void loadMessageCatalogs(const QString& directory, QCoreApplication* application,
                         QTranslator* launcherTranslator, QTranslator* identityTranslator);
