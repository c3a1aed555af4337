// The two message catalogs.
#pragma once

#include <QByteArray>
#include <QString>
#include <QTranslator>

class QCoreApplication;

// Reads the whole regular file at path into data; false when there is none.
using FileReader = bool (*)(const char* path, QByteArray& data);

// Where the catalogs come from: the directory's own bytes (a directory whose
// name is not valid in the locale's encoding is still found), the separator
// that joins a file name onto it, and the reader of the files. The directory
// is borrowed: it must outlive whoever holds the source.
struct CatalogSource {
    const char* directory = nullptr; // absent or empty: there are no catalogs to load
    char separator = '/';
    FileReader read = nullptr;
};

// A translator and the catalog bytes it reads, which must live as long as it
// (they are destroyed after it).
struct Catalog {
    QByteArray data;
    QTranslator translator;
};

// Loads "perllauncher_<locale>" into the launcher catalog and
// "zevoident_<locale>" into the identity catalog (falling back from "de_DE"
// to "de" as the translator's own lookup does), and installs each one that
// loaded. A missing or unreadable catalog is skipped silently.
void loadMessageCatalogs(const CatalogSource& source, QCoreApplication* application, Catalog* launcherCatalog,
                         Catalog* identityCatalog);
