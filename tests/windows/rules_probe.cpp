// Stand-in interpreter that judges the child command line by every rule a
// real interpreter may read it with. It prints, in the probe's format, its
// wide command line (as UTF-8, read whole: GetCommandLineA holds at most
// 65,535 bytes), the arguments its C runtime gave main ("arg[i]="), those of
// the system's CommandLineToArgvW ("shell[i]="), and those of the older
// runtime rule of msvcrt.dll ("older[i]=") and of the newer one
// ("split[i]="), both split from the wide line.
#include "support/forwarding.h"

#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string utf8(const wchar_t* text)
{
    int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        return "";
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
    out.resize(static_cast<std::size_t>(size - 1));
    return out;
}

std::string escape(const std::string& text)
{
    std::string out;
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7f || c == '%') {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

void printList(const char* name, const std::vector<std::string>& items)
{
    for (std::size_t i = 0; i < items.size(); ++i)
        std::printf("%s[%d]=%s\n", name, static_cast<int>(i), escape(items[i]).c_str());
}

} // namespace

int main(int argc, char** argv)
{
    const wchar_t* wide = GetCommandLineW();
    std::string line = utf8(wide);
    std::printf("cmdline=%s\n", escape(line).c_str());
    printList("arg", std::vector<std::string>(argv, argv + argc));
    int count = 0;
    wchar_t** shell = CommandLineToArgvW(wide, &count);
    std::vector<std::string> shellArgs;
    for (int i = 0; shell && i < count; ++i)
        shellArgs.push_back(utf8(shell[i]));
    LocalFree(shell);
    printList("shell", shellArgs);
    printList("older", splitWindowsBefore2008(line));
    printList("split", splitWindows(line));
    return 0;
}
