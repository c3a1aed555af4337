// The catalog helper: reads one request of the launcher on standard input
// and writes the translations on standard output. The only program of the
// project that holds Qt; the launcher starts it only when it has something
// to say.
#include "catalogs/lookup.h"
#include "platform/environment.h"
#include "platform/helper_run.h"
#include "platform/platform.h"

#include <QLocale>

#include <cstdio>

namespace {

// A request is a few kilobytes; more is not the launcher talking.
constexpr qsizetype requestLimit = 1024 * 1024;

bool readWholeFile(const char* path, QByteArray& data)
{
    data.resize(4096);
    for (;;) {
        int count = platformReadExchangedFile(path, data.data(), static_cast<int>(data.size()));
        if (count < 0)
            return false;
        if (count < data.size()) {
            data.truncate(count);
            return true;
        }
        data.resize(data.size() * 2);
    }
}

bool readRequest(QByteArray& request)
{
    char buffer[4096];
    for (;;) {
        std::size_t n = std::fread(buffer, 1, sizeof buffer, stdin);
        request.append(buffer, static_cast<qsizetype>(n));
        if (request.size() > requestLimit)
            return false;
        if (n < sizeof buffer)
            return !std::ferror(stdin);
    }
}

} // namespace

int main()
{
    platformBinaryStandardStreams();
    QByteArray request, answer;
    if (!readRequest(request) ||
        !answerCatalogRequest(request, catalogLocale(platformMessageLocaleVariable(), QLocale::system().name()),
                              platformDirSeparator(), readWholeFile, answer))
        return 2;
    std::size_t size = static_cast<std::size_t>(answer.size());
    if (std::fwrite(answer.constData(), 1, size, stdout) != size || std::fflush(stdout) != 0)
        return 1;
    return 0;
}
