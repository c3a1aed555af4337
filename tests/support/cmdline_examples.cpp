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
            {"tool \"x>\\\"y\"", " \"\"\"x>\\\\\\\"y\"\"\"", {"\"x>\\\"y\""}},
            {"tool \"x>\\\"y\" next", " \"\"\"x>\\\\\\\"y\"\"\" next", {"\"x>\\\"y\"", "next"}},
            {"tool \"x>\"\"y z\"", " \"\"\"x>\"\"y z\"\"\"", {"\"x>\"y z\""}},
            {"tool \"x>\\\\\"\"y z\"", " \"\"\"x>\\\\\\\\\"\"\"\"y z\"\"\"", {"\"x>\\\\\"\"y z\""}},
            {"tool \"x>\"a\"\"b", " \"\"\"x>\"\"\"a\"\"\"\"b", {"\"x>\"a\"b"}},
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
            {"tool\tfoo bar", " foo bar", {"foo", "bar"}},
            {"tool a\t\"b c\" d", " a \"\\\"b c\\\"\" d", {"a", "\"b c\"", "d"}},
            {"tool \t a\t\tb \t", " a b ", {"a", "b"}},
            {"tool \"a\tb\"", " \"\\\"a\tb\\\"\"", {"\"a\tb\""}},
    };
    return examples;
}
