// The catalog helper's work: one request of the launcher answered from the
// Qt catalogs (see messages/catalog_protocol.h for the exchange).
#pragma once

#include <QByteArray>
#include <QString>

// Reads the whole regular file at path (in the exchange's encoding) into
// data; false when there is none.
using CatalogFileReader = bool (*)(const char* path, QByteArray& data);

// Loads each catalog named in the request for locale ("<name>_de_DE", falling
// back to "<name>_de" and "<name>" as Qt's own lookup does) from the
// request's directory, separator joining the parts, and answers every text
// of the request as QCoreApplication::translate would with those catalogs
// installed in that order: the translation of the last catalog that has one,
// in UTF-8 (the exchange's encoding of text on every platform). False when
// the request is malformed.
bool answerCatalogRequest(const QByteArray& request, const QString& locale, char separator,
                          CatalogFileReader read, QByteArray& answer);

// The locale whose catalogs answer: the one a locale variable names
// ("de_DE.UTF-8" gives "de_DE"; "C", "POSIX" and what names no language give
// "C", which has no catalog: English), or the system's when variable is null.
QString catalogLocale(const char* variable, const QString& systemName);
