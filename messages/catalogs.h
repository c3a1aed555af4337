// The launcher's side of the catalog lookup: every text it may translate,
// asked of the catalog helper in one request when the first message is
// written.
#pragma once

#include "base/alloc.h"
#include "base/status.h"
#include "messages/texts.h"

#include <cstddef>

// Where the catalogs come from. Both paths are borrowed: they must outlive
// whoever holds the source.
struct CatalogSource {
    const char* directory = nullptr; // absent or empty: no catalogs, English texts
    const char* helper = nullptr;    // the catalog helper program, an absolute path
};

// Every text the launcher hands to the lookup: the texts of its lines, the
// status messages (the fallback and statuses 1 to 10) and the short product
// names.
inline constexpr int catalogLineTextCount = 17;
inline constexpr int catalogStatusTextCount = 11;
inline constexpr int catalogTextCount = catalogLineTextCount + catalogStatusTextCount + 3;
MessageText catalogText(int index);
// The index of a text in that table (same context, source and comment), or
// -1.
int catalogTextIndex(const char* context, const char* source, const char* comment);

// The request for every text of the table; the directory in the exchange's
// encoding.
Status buildCatalogRequest(const char* directory, OwnedString& request, std::size_t& size);

// Reads the helper's answer (size bytes) into one translation a text, each
// pointing into the answer (an empty one: none). False when the answer is
// not one for this request, and then no translation is taken.
bool readCatalogAnswer(const char* answer, std::size_t size, const char** translations);

// The translations of the table's texts, fetched once from the helper. A
// missing, failing or overstaying helper leaves every text in English.
class CatalogTranslations {
public:
    explicit CatalogTranslations(CatalogSource source);
    // The translation of the text, or its source text when there is none.
    const char* translate(const char* context, const char* source, const char* comment);

private:
    void fetch();

    CatalogSource source_;
    bool fetched_ = false;
    OwnedString translations_[catalogTextCount]; // in the local encoding; null: none
};
