/*
 * Builds the temporary tool suite and runs programs inside it. The constructor lays out the root
 * and suite directories under home_, copies the two compiled catalogs, links the catalog helper
 * and, unless None, links an interpreter. addLauncher then places the launcher under test. run
 * lays the caller's options over a fixed clean environment and hands off to runProcess, and
 * runTool does the same for the cmd/<name> path, which it also passes as argument 0.
 */
#include "e2e/suite.h"

#include <QDir>
#include <QFile>

#include <cstdlib>

#include <unistd.h>

// home_ gets a trailing slash, so with home "h", path("root") is tree/"h/root". An empty home
// keeps every path directly below the tree.
Suite::Suite(Interpreter interpreter, const std::string& home) : home_(home.empty() ? "" : home + "/")
{
    for (const char* directory : {"root/lib/locale", "root/lib/perl", "root/lib/scripts", "root/lib/tools",
                                  "root/bin/intel/win32", "suite/cmd"})
        tree_.makeDir(home_ + directory);
    for (const char* catalog : {"perllauncher_de.qm", "zevoident_de.qm"})
        EXPECT_TRUE(QFile::copy(QStringLiteral(LAUNCHER_LOCALE_DIR "/") + QLatin1String(catalog),
                                QString::fromStdString(path("root/lib/locale/") + catalog)));
    EXPECT_EQ(symlink(catalogHelperUnderTest().c_str(), path("root/lib/tools/perllauncher-catalogs").c_str()), 0);
    std::string interpreterPath = path("root/bin/intel/win32/Korvunperl");
    if (interpreter != Interpreter::None) {
        // With None no interpreter file exists, so a test can write its own script at
        // interpreterPath.
        const char* target = interpreter == Interpreter::Probe ? PROBE_BINARY : "/usr/bin/perl";
        EXPECT_EQ(symlink(target, interpreterPath.c_str()), 0);
    }
}

std::string launcherUnderTest()
{
    // LAUNCHER_UNDER_TEST runs the suite against another build of the launcher.
    const char* other = std::getenv("LAUNCHER_UNDER_TEST");
    return other && *other ? other : LAUNCHER_BINARY;
}

std::string catalogHelperUnderTest()
{
    // The helper of the same build as the launcher under test, when it has one.
    const char* other = std::getenv("LAUNCHER_UNDER_TEST");
    if (other && *other) {
        std::string launcher = other;
        // For "/opt/b/launcher" this gives "/opt/b/perllauncher-catalogs". With no slash, rfind
        // returns npos and npos + 1 is 0, so the bare helper name is used.
        std::string beside = launcher.substr(0, launcher.rfind('/') + 1) + "perllauncher-catalogs";
        // The helper beside the launcher is used only if it is executable; otherwise the build's
        // own helper is used.
        if (access(beside.c_str(), X_OK) == 0)
            return beside;
    }
    return CATALOG_HELPER;
}

std::string Suite::addLauncher(const std::string& name, const std::string& directory, Install how) const
{
    const std::string launcher = launcherUnderTest();
    tree_.makeDir(home_ + directory);
    std::string target = path(directory + "/" + name);
    switch (how) {
    case Install::Symlink:
        EXPECT_EQ(symlink(launcher.c_str(), target.c_str()), 0);
        break;
    case Install::HardLink:
        EXPECT_EQ(link(launcher.c_str(), target.c_str()), 0);
        break;
    case Install::Copy:
        EXPECT_TRUE(QFile::copy(QString::fromStdString(launcher), QString::fromStdString(target)));
        break;
    }
    return target;
}

ProcessResult Suite::run(const std::string& program, const std::vector<std::string>& argv,
                         ProcessOptions options) const
{
    ProcessOptions full;
    full.setEnv = {"KORVUNDIR=" + root(), "LANG=C", "PATH=/usr/bin:/bin", "PERL_BADLANG=0"};
    full.unsetEnv = {"ORLTGT", "ORLEMBIN", "ORLEMSTUDIO_VERBOSE", "LC_ALL", "LC_MESSAGES", "LANGUAGE",
                     "PROBE_EXIT", "PROBE_SIGNAL", "PROBE_READY"};
    // Any default of the same name is erased first, so LANG=de_DE.UTF-8 replaces LANG=C rather
    // than appearing twice. rfind(x, 0) == 0 tests for a prefix.
    for (const std::string& set : options.setEnv) {
        std::string name = set.substr(0, set.find('='));
        for (auto it = full.setEnv.begin(); it != full.setEnv.end();)
            it = it->rfind(name + "=", 0) == 0 ? full.setEnv.erase(it) : it + 1;
        full.setEnv.push_back(set);
    }
    // An unset also removes any matching assignment made so far, so unsetting PATH drops the
    // default /usr/bin:/bin.
    for (const std::string& unset : options.unsetEnv) {
        for (auto it = full.setEnv.begin(); it != full.setEnv.end();)
            it = it->rfind(unset + "=", 0) == 0 ? full.setEnv.erase(it) : it + 1;
        full.unsetEnv.push_back(unset);
    }
    // An empty cwd means the tree's own directory.
    full.cwd = options.cwd.empty() ? tree_.path() : options.cwd;
    full.input = options.input;
    return runProcess(program, argv, full);
}

ProcessResult Suite::runTool(const std::string& name, const std::vector<std::string>& args,
                             ProcessOptions options) const
{
    std::string program = cmd() + "/" + name;
    std::vector<std::string> argv = {program};
    argv.insert(argv.end(), args.begin(), args.end());
    return run(program, argv, options);
}
