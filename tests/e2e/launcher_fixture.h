// What the end-to-end tests share: a suite with one launcher named "tool"
// and what that launcher reports and passes on.
#pragma once

#include "e2e/suite.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using Args = std::vector<std::string>;

inline std::string versionReport(const std::string& label, const std::string& name, const std::string& cmd,
                                 const std::string& target, const std::string& root)
{
    return label + " " + name + " - INFO\n" + "  Product version   : 8.2.0.1.070.020\n" + "  Current settings  :\n" +
           "    Path to cmd     = " + cmd + "\n" + "    ORLTGT          = " + target + "\n" +
           "    KORVUNDIR       = " + root + "\n";
}

class Launcher : public testing::Test {
protected:
    Suite suite;
    void SetUp() override { suite.addLauncher("tool"); }
    std::string interpreter() const { return suite.root() + "/bin/intel/win32/Korvunperl"; }
    std::string perlLib() const { return "-I" + suite.root() + "/lib/perl"; }
    std::string script() const { return suite.cmd() + "/tool.pl"; }
    std::string echoPrefix() const
    {
        return "\"" + interpreter() + "\" \"" + perlLib() + "\" \"" + script() + "\" ";
    }
    void addScript() const { suite.tree().writeFile("suite/cmd/tool.pl", "exit 0;\n"); }
};

// The launcher's arguments after a shell command that runs it: $0 is the
// launcher, "$@" its arguments.
inline Args throughShell(const std::string& command, const std::string& launcher, const Args& args)
{
    Args argv = {"sh", "-c", command, launcher};
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

inline bool waitForFile(const std::string& path)
{
    for (int i = 0; i < 500; ++i) {
        if (access(path.c_str(), F_OK) == 0)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}
