#include "messages/catalogs.h"

#include "base/layout.h"
#include "base/strings.h"
#include "messages/catalog_protocol.h"
#include "messages/products.h"
#include "messages/status_text.h"
#include "platform/helper_run.h"

#include <cstring>

namespace {

const MessageText* const lineTexts[] = {
    &msgAmbiguousOption,   &msgAmbiguousContinuation, &msgUnknownOption,        &msgCreateProcessFailed,
    &msgCannotStart,       &msgInterpreterNotFound,   &msgPathTooLong,          &msgPrecedingCommandLine,
    &msgFollowingCommandLine, &msgErrorPrefix,        &msgInfo,                 &msgProductVersion,
    &msgCurrentSettings,   &msgPathToCmd,             &msgCommandLineTooLong,   &msgBestFitCharacter,
    &msgNoProgramName,
};
static_assert(sizeof lineTexts / sizeof lineTexts[0] == catalogLineTextCount, "every line text is in the table");
static_assert(catalogTextCount - catalogLineTextCount - catalogStatusTextCount == productCount,
              "every product name is in the table");

// Enough for a helper that started from a cold cache on a busy machine; a
// helper that takes longer is killed and the texts stay English. An answer
// may be as large as the request the helper itself accepts.
constexpr HelperLimits helperLimits = {1024 * 1024, 5000};

// Adds a field and its NUL at out (when out is given) and counts its bytes.
void putField(char*& out, std::size_t& size, const char* field)
{
    std::size_t length = std::strlen(field) + 1;
    if (out) {
        std::memcpy(out, field, length);
        out += length;
    }
    size += length;
}

// Writes the request at out, or only measures it when out is null.
std::size_t writeRequest(char* out, const char* directory)
{
    std::size_t size = 0;
    putField(out, size, catalogProtocolMagic);
    putField(out, size, directory);
    putField(out, size, layout::productName);
    putField(out, size, layout::identityCatalogName);
    putField(out, size, "");
    for (int i = 0; i < catalogTextCount; ++i) {
        MessageText text = catalogText(i);
        putField(out, size, text.context);
        putField(out, size, text.text.source);
        putField(out, size, text.text.comment);
    }
    return size;
}

} // namespace

MessageText catalogText(int index)
{
    if (index < catalogLineTextCount)
        return *lineTexts[index];
    index -= catalogLineTextCount;
    if (index < catalogStatusTextCount)
        return {"Message", {statusMessageText(index), ""}};
    return {"ZEVOIdent", {productIdentity(static_cast<Product>(index - catalogStatusTextCount)).label, ""}};
}

int catalogTextIndex(const char* context, const char* source, const char* comment)
{
    for (int i = 0; i < catalogTextCount; ++i) {
        MessageText text = catalogText(i);
        if (std::strcmp(text.context, context) == 0 && std::strcmp(text.text.source, source) == 0 &&
            std::strcmp(text.text.comment, comment) == 0)
            return i;
    }
    return -1;
}

Status buildCatalogRequest(const char* directory, OwnedString& request, std::size_t& size)
{
    size = writeRequest(nullptr, directory);
    request.reset(static_cast<char*>(launcherAlloc(size)));
    if (!request)
        return Status::NoMemory;
    writeRequest(request.get(), directory);
    return Status::Ok;
}

bool readCatalogAnswer(const char* answer, std::size_t size, const char** translations)
{
    const char* end = answer + size;
    // Each field must end in its NUL within the answer.
    auto next = [&answer, end]() -> const char* {
        const char* nul = static_cast<const char*>(std::memchr(answer, '\0', static_cast<std::size_t>(end - answer)));
        if (!nul)
            return nullptr;
        const char* field = answer;
        answer = nul + 1;
        return field;
    };
    const char* magic = next();
    if (!magic || std::strcmp(magic, catalogProtocolMagic) != 0)
        return false;
    const char* fields[catalogTextCount];
    for (const char*& field : fields) {
        field = next();
        if (!field)
            return false;
    }
    if (answer != end)
        return false;
    for (int i = 0; i < catalogTextCount; ++i)
        translations[i] = fields[i];
    return true;
}

CatalogTranslations::CatalogTranslations(CatalogSource source) : source_(source)
{
}

void CatalogTranslations::fetch()
{
    fetched_ = true;
    if (!source_.directory || !*source_.directory || !source_.helper)
        return;
    OwnedString directory, request, answer;
    std::size_t requestSize = 0, answerSize = 0;
    // A helper that cannot be started leaves every text English, whatever the reason.
    int startError = 0;
    const char* fields[catalogTextCount];
    if (platformToExchange(source_.directory, directory) != Status::Ok ||
        buildCatalogRequest(directory.get(), request, requestSize) != Status::Ok ||
        platformAskHelper(source_.helper, request.get(), requestSize, helperLimits, answer, answerSize,
                          startError) !=
            HelperEnd::Answered ||
        !readCatalogAnswer(answer.get(), answerSize, fields))
        return;
    for (int i = 0; i < catalogTextCount; ++i) {
        // When a translation cannot be brought into the local encoding
        // (invalid text, no memory), every text stays English: a run never
        // mixes two languages.
        if (*fields[i] && platformFromExchange(fields[i], translations_[i]) != Status::Ok) {
            for (OwnedString& translation : translations_)
                translation.reset();
            return;
        }
    }
}

const char* CatalogTranslations::translate(const char* context, const char* source, const char* comment)
{
    if (!fetched_)
        fetch();
    int index = catalogTextIndex(context, source, comment);
    if (index < 0 || !translations_[index])
        return source;
    return translations_[index].get();
}
