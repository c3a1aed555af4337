// libFuzzer target for the child command line: any leading items and any raw
// command line must give a line that a Windows C runtime splits back into
// the leading items and each token of the tail (support/forwarding.h).
#include "launch/cmdline.h"
#include "support/forwarding.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ForwardingCase c = forwardingCase(std::string(reinterpret_cast<const char*>(data), size));
    std::vector<const char*> leading;
    for (const std::string& item : c.leading)
        leading.push_back(item.c_str());
    OwnedString line;
    if (buildChildCommandLineFrom(c.raw.c_str(), leading.data(), static_cast<int>(leading.size()), line) !=
        Status::Ok)
        std::abort();
    std::string problem = checkForwarding(c.raw, c.leading, line.get());
    if (!problem.empty()) {
        std::fprintf(stderr, "raw: [%s]\n%s\n", c.raw.c_str(), problem.c_str());
        std::abort();
    }
    return 0;
}
