// libFuzzer target for the child command line: any raw command line must
// give a line that a Windows C runtime splits back into the leading items
// and, where the forwarding promise holds, into each token of the tail.
#include "launch/cmdline.h"
#include "support/forwarding.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A raw command line holds no NUL byte.
    std::string raw(reinterpret_cast<const char*>(data), size);
    for (char& c : raw)
        if (c == '\0')
            c = ' ';
    const char* leading[] = {"C:\\perl\\Korvunperl.exe", "-IC:\\suite\\lib\\perl", "C:\\suite\\cmd\\tool.pl"};
    OwnedString line;
    if (buildChildCommandLineFrom(raw.c_str(), leading, 3, line) != Status::Ok)
        std::abort();
    std::string problem = checkForwarding(raw, {leading[0], leading[1], leading[2]}, line.get());
    if (!problem.empty()) {
        std::fprintf(stderr, "raw: [%s]\n%s\n", raw.c_str(), problem.c_str());
        std::abort();
    }
    return 0;
}
