// The two message catalogs, their directory and the translation lookup.
#pragma once

#include <QByteArray>
#include <QString>

class QCoreApplication;
class QTranslator;

// KORVUNDIR<sep>lib<sep>locale, one separator between the parts whatever
// KORVUNDIR ends in, as bytes. Does not return when KORVUNDIR is unset or
// empty or the directory does not exist: writes an untranslated fatal
// message (with the path's own bytes) to standard error and exits with
// status 1.
QByteArray catalogDirectory();

// Loads "perllauncher_<locale>" into the launcher translator and
// "zevoident_<locale>" into the identity translator from the directory that
// catalogDirectory() gave, and installs each one that loaded. A missing or
// unreadable catalog is skipped silently.
void loadMessageCatalogs(const QByteArray& directory, QCoreApplication* application,
                         QTranslator* launcherTranslator, QTranslator* identityTranslator);

// Defers the catalog loading to the first translation: loader runs once,
// right before it. A run that writes no message never pays for it.
void loadCatalogsBeforeFirstTranslation(void (*loader)());

// The installed catalogs' translation, or the source text itself.
QString translateText(const char* context, const char* source, const char* comment);
