// The two message catalogs, their directory and the translation lookup.
#pragma once

#include <QByteArray>
#include <QString>
#include <QTranslator>

class QCoreApplication;

// KORVUNDIR<sep>lib<sep>locale, one separator between the parts whatever
// KORVUNDIR ends in, as bytes. Does not return when KORVUNDIR is unset or
// empty or the directory does not exist: writes an untranslated fatal
// message (with the path's own bytes) to standard error and exits with
// status 1.
QByteArray catalogDirectory();

// A translator and the catalog bytes it reads, which must live as long as it
// (they are destroyed after it).
struct Catalog {
    QByteArray data;
    QTranslator translator;
};

// Loads "perllauncher_<locale>" into the launcher catalog and
// "zevoident_<locale>" into the identity catalog from the directory that
// catalogDirectory() gave (falling back from "de_DE" to "de" as the
// translator's own lookup does), and installs each one that loaded. A
// missing or unreadable catalog is skipped silently.
void loadMessageCatalogs(const QByteArray& directory, QCoreApplication* application, Catalog* launcherCatalog,
                         Catalog* identityCatalog);

// Defers the catalog loading to the first translation: loader runs once,
// right before it. A run that writes no message never pays for it.
void loadCatalogsBeforeFirstTranslation(void (*loader)());

// The installed catalogs' translation, or the source text itself.
QString translateText(const char* context, const char* source, const char* comment);
