#include "support/cmdline_examples.h"

const std::vector<CommandLineExample>& commandLineExamples()
{
    static const std::vector<CommandLineExample> examples = {
            {"tool a b", " a b", {"a", "b"}},
            {"tool -f   x.txt", " -f x.txt", {"-f", "x.txt"}},
            {"tool \"a b\"", " \"\\\"a b\\\"\"", {"\"a b\""}},
            {"tool \"C:\\my dir\\\\\"", " \"\\\"C:\\my dir\\\\\\\\\\\"\"", {"\"C:\\my dir\\\\\""}},
            {"tool C:\\dir\\", " \"C:\\dir\\\\\"", {"C:\\dir\\"}},
            {"tool a\\\"b", " \"a\\\\\\\"b\"", {"a\\\"b"}},
            {"tool \"a\\\"b\"", " \"\\\"a\\\\\\\"b\\\"\"", {"\"a\\\"b\""}},
            {"tool x>y", " x>y", {"x>y"}},
            {"tool \"x>y\"", " \"\"\"x>y\"\"\"", {"\"x>y\""}},
            {"tool \"x>\\\"y\"", " \"\"\"x>\\\\\"\"\"y\"\"\"", {"\"x>\\\"y\""}},
            {"tool a\"\"b", " \"a\\\"b\"", {"a\"b"}},
            {"tool \"\"", " \"\\\"\"", {"\""}},
            {"tool \\\"\"\"\"", " \"\\\\\\\"\\\"\"", {"\\\"\""}},
            {"tool \"a b", " \"\\\"a b\"", {"\"a b"}},
            {"\"C:\\x y\\tool.exe\" -VERBOSE a", " -VERBOSE a", {"-VERBOSE", "a"}},
            {"tool", "", {}},
            {"tool a ", " a ", {"a"}},
            {"tool   ", " ", {}},
            {" tool a", " tool a", {"tool", "a"}},
            {"\"C:\\x y\\tool.exe a b", "", {}},
    };
    return examples;
}
