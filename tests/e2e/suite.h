// A temporary tool suite for running the built launcher as a user would:
// an installation root with the compiled catalogs and the catalog helper, an
// interpreter (the probe or the real Perl), and launcher copies in a cmd
// directory.
#pragma once

#include "support/probe_report.h"
#include "support/run_process.h"
#include "support/test_support.h"

#include <string>
#include <vector>

// The launcher the suite runs: the build's own, or $LAUNCHER_UNDER_TEST.
std::string launcherUnderTest();
// The catalog helper every suite has in root/lib/tools: the one beside
// $LAUNCHER_UNDER_TEST, or the build's own.
std::string catalogHelperUnderTest();

class Suite {
public:
    enum class Interpreter { Probe, Perl, None };
    // home: a directory of the temporary tree that holds the suite (empty:
    // the tree itself).
    explicit Suite(Interpreter interpreter = Interpreter::Probe, const std::string& home = "");

    std::string root() const { return path("root"); }
    std::string cmd() const { return path("suite/cmd"); }
    std::string path(const std::string& relative) const { return tree_ / (home_ + relative); }
    const TempTree& tree() const { return tree_; }

    // A launcher named name in directory (relative to the tree), as a
    // symbolic link, a hard link or a copy of the built one.
    enum class Install { Symlink, HardLink, Copy };
    std::string addLauncher(const std::string& name, const std::string& directory = "suite/cmd",
                            Install how = Install::Symlink) const;

    // Runs program with argv (argument 0 included) in a clean environment:
    // KORVUNDIR set to the root, ORLTGT and ORLEMBIN unset, LANG=C.
    ProcessResult run(const std::string& program, const std::vector<std::string>& argv,
                      ProcessOptions options = {}) const;
    // Runs cmd/<name> with argument 0 its full path.
    ProcessResult runTool(const std::string& name, const std::vector<std::string>& args,
                          ProcessOptions options = {}) const;

private:
    TempTree tree_;
    std::string home_;
};
