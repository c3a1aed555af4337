/*
 * Holds the shared table of command-line cases, built once on the first call as a function-local
 * static and returned by reference, so every caller sees the same vector. Each case pairs a
 * launcher command line with the expected text after the child's leading items and the arguments
 * the child then receives.
 */
#include "support/cmdline_examples.h"

const std::vector<CommandLineExample>& commandLineExamples()
{
    // How the entries are read: a raw line of tool and two quotes forwards one argument holding a
    // single quote, since only the first quote of a run survives. A line of just tool, or tool and
    // blanks, forwards nothing. A line starting with a blank makes argument 0 empty, so tool
    // itself is forwarded. An unclosed quote in argument 0 takes in the whole line.
    static const std::vector<CommandLineExample> examples = {
            {"tool a b", " a b", {"a", "b"}},
            {"tool -f   x.txt", " -f x.txt", {"-f", "x.txt"}},
            {"tool \"a b\"", " \"\\\"a b\\\"\"", {"\"a b\""}},
            {"tool \"C:\\my dir\\\\\"", " \"\\\"C:\\my dir\\\\\\\\\\\"\"", {"\"C:\\my dir\\\\\""}},
            {"tool C:\\dir\\", " \"C:\\dir\\\\\"", {"C:\\dir\\"}},
            {"tool a\\\"b", " \"a\\\\\\\"b\"", {"a\\\"b"}},
            {"tool \"a\\\"b\"", " \"\\\"a\\\\\\\"b\\\"\"", {"\"a\\\"b\""}},
            {"tool x>y", " x>y", {"x>y"}},
            {"tool \"x>y\"", " \\\"x>y\\\"", {"\"x>y\""}},
            {"tool \"x>\\\"y\"", " \\\"x>\\\\\\\"y\\\"", {"\"x>\\\"y\""}},
            {"tool \"x>\\\"y\" next", " \\\"x>\\\\\\\"y\\\" next", {"\"x>\\\"y\"", "next"}},
            {"tool \"x>\"\"y z\"", " \\\"x>\\\"y\" z\\\"\"", {"\"x>\"y z\""}},
            {"tool \"x>\\\\\"\"y z\"", " \\\"x>\\\\\\\\\\\"\\\"y\" z\\\"\"", {"\"x>\\\\\"\"y z\""}},
            {"tool \"x>\"a\"\"b", " \\\"x>\\\"a\\\"b", {"\"x>\"a\"b"}},
            {"tool a\"\"b", " \"a\\\"b\"", {"a\"b"}},
            {"tool \"\"", " \"\\\"\"", {"\""}},
            {"tool \\\"\"\"\"", " \"\\\\\\\"\\\"\"", {"\\\"\""}},
            {"tool \"a b", " \"\\\"a b\"", {"\"a b"}},
            {"\"C:\\x y\\tool.exe\" -VERBOSE a", " -VERBOSE a", {"-VERBOSE", "a"}},
            // The batch idiom "%~dp0"tool.exe: a backslash in argument 0
            // escapes nothing, so the name ends at the blank.
            {"\"C:\\dir\\\"tool.exe first second", " first second", {"first", "second"}},
            {"\"C:\\dir\\\" first", " first", {"first"}},
            {"C:\\a\\\"b c\"\\tool.exe x\\\" y", " \"x\\\\\\\"\" y", {"x\\\"", "y"}},
            // A quoted '>' stays inside a command interpreter's quotes too.
            {"tool \"size > 10\"", " \\\"size\" \">\" 10\\\"\"", {"\"size > 10\""}},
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
