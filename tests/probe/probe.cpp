// Stand-in for the suite's interpreter and for fallback programs. It prints
// its raw command line, its arguments and the variables the launcher exports
// on standard output, one "name=value" line each with control bytes and '%'
// written as %XX; then the raw command line as the launcher's own Windows
// splitter reads it ("split[i]="), to be compared with the runtime's
// arguments; and then ends as asked:
//   PROBE_EXIT=N    exit with status N (default 0)
//   PROBE_SIGNAL=N  die of signal N
//   PROBE_STDERR=T  write T to standard error first
//   PROBE_READY=F   write its process id into file F once set up, then wait
//                   for a signal; SIGINT makes it exit with 130
#include "platform/platform.h"
#include "platform/windows_args.h"

#include <QCoreApplication>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string escape(const char* text)
{
    std::string out;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        if (*p < 0x20 || *p == 0x7f || *p == '%') {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", *p);
            out += hex;
        } else {
            out += static_cast<char>(*p);
        }
    }
    return out;
}

void printVariable(const char* name)
{
    const char* value = std::getenv(name);
    std::printf("%s%s%s\n", name, value ? "=" : " unset", value ? escape(value).c_str() : "");
}

void exitOnInterrupt(int)
{
    std::_Exit(130);
}

} // namespace

int main(int argc, char** argv)
{
    OwnedString rawLine;
    (void)platformRawCommandLine(ProcessArguments{argc, argv}, rawLine);
    const char* raw = rawLine.get();
    std::printf("cmdline=%s\n", escape(raw ? raw : "").c_str());
    std::printf("argc=%d\n", argc);
    for (int i = 0; i < argc; ++i)
        std::printf("arg[%d]=%s\n", i, escape(argv[i]).c_str());
    if (raw) {
        std::string line(raw);
        std::vector<char> buffer(windowsSplitBufferSize(line.size()));
        std::vector<char*> split(windowsSplitSlotCount(line.size()));
        int count = windowsSplitCommandLine(raw, buffer.data(), split.data());
        for (int i = 0; i < count; ++i)
            std::printf("split[%d]=%s\n", i, escape(split[i]).c_str());
    }
    printVariable("ORLTGT");
    printVariable("ORLEMBIN");
    printVariable("ORLEMSTUDIO_VERBOSE");
    std::fflush(stdout);

    if (const char* text = std::getenv("PROBE_STDERR"))
        std::fputs(text, stderr);
    if (const char* ready = std::getenv("PROBE_READY")) {
        std::signal(SIGINT, exitOnInterrupt);
        if (std::FILE* file = std::fopen(ready, "w")) {
            std::fprintf(file, "%lld\n", static_cast<long long>(QCoreApplication::applicationPid()));
            std::fclose(file);
        }
        for (;;)
            std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    if (const char* signal = std::getenv("PROBE_SIGNAL")) {
        // Its default action: a sanitizer build catches SIGSEGV otherwise.
        std::signal(std::atoi(signal), SIG_DFL);
        std::raise(std::atoi(signal));
    }
    const char* code = std::getenv("PROBE_EXIT");
    return code ? static_cast<int>(std::strtoul(code, nullptr, 0)) : 0;
}
