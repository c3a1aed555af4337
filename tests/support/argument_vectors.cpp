/*
 * Builds inputs for the Windows command-line tests. renderWindows passes a vector through the
 * platform's length and render calls. The random helpers draw from a generator the caller owns, so
 * a fixed seed repeats a run.
 */
#include "support/argument_vectors.h"

#include "platform/windows_args.h"

#include <gtest/gtest.h>

std::string renderWindows(const std::vector<std::string>& args)
{
    std::vector<const char*> pointers;
    for (const std::string& a : args)
        pointers.push_back(a.c_str());
    std::size_t length = windowsRenderedLength(static_cast<int>(args.size()), pointers.data());
    // One byte past the measured length holds the terminator, which the check below expects the
    // renderer to write.
    std::vector<char> buffer(length + 1);
    windowsRenderCommandLine(static_cast<int>(args.size()), pointers.data(), buffer.data());
    EXPECT_EQ(buffer[length], '\0');
    return std::string(buffer.data());
}

std::vector<std::string> randomArguments(std::mt19937& random, const std::string& alphabet, int maxCount,
                                         int maxLength)
{
    std::vector<std::string> args = {"tool"};
    // A draw modulo maxCount gives 0 to maxCount - 1 extra arguments, so maxCount must be
    // positive; with 6, up to five follow "tool".
    int count = static_cast<int>(random() % static_cast<unsigned>(maxCount));
    for (int i = 0; i < count; ++i) {
        std::string arg;
        int length = static_cast<int>(random() % static_cast<unsigned>(maxLength));
        for (int j = 0; j < length; ++j)
            arg += alphabet[random() % alphabet.size()];
        args.push_back(arg);
    }
    return args;
}

std::string randomRawLine(std::mt19937& random, const std::string& alphabet, int round)
{
    if (round % 2 == 0)
        return renderWindows(randomArguments(random, alphabet, 6, 8));
    std::string raw = "tool ";
    int length = static_cast<int>(random() % 20);
    for (int i = 0; i < length; ++i)
        raw += alphabet[random() % alphabet.size()];
    return raw;
}
