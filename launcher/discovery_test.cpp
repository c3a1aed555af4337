/*
 * Tests discovery against real directory trees made by TempTree, with PATH, HOME, the current
 * directory and the launcher's variables set per case by guards. The Discovery fixture runs the
 * launcher's own PATH search and renders a missing result as "(null)". Resolution builds on it
 * with an installation root holding lib/locale and three launcher copies, and reruns the whole
 * resolution on each call. Links adds symbolic links for self-location. Expected directories that
 * exist are compared in their short form, since discovery delivers that form.
 */
#include "launcher/discovery.h"
#include "platform/platform.h"
#include "support/short_path.h"
#include "support/sweep.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Turns an absent string into "(null)" so that results compare and print as std::string.
std::string orNull(const char* text)
{
    return text ? text : "(null)";
}

// Adds the platform's executable suffix; where that suffix is empty, the name is unchanged.
std::string exe(const std::string& name)
{
    return name + platformExecutableSuffix();
}

// A backslash separates directories on Windows only; on POSIX it is an
// ordinary file-name byte.
TEST(ProgramName, FromArgumentZero)
{
    // On POSIX a backslash stays in the name, so "C:\suite\cmd\tool.exe" is one component and only
    // ".exe" goes. "tool.exe.exe" loses one suffix, and a path that ends in a separator gives the
    // empty name.
    const struct {
        const char* argument0;
        const char* windows;
        const char* posix;
    } cases[] = {
        {"C:\\suite\\cmd\\tool.exe", "tool", "C:\\suite\\cmd\\tool"},
        {"/suite/cmd/tool", "tool", "tool"},
        {"C:/suite\\cmd/TOOL.EXE", "TOOL", "TOOL"},
        {"/srv/we\\ird", "ird", "we\\ird"},
        {"tool.ExE", "tool", "tool"},
        {"tool.ex", "tool.ex", "tool.ex"},
        {"tool.exe.exe", "tool.exe", "tool.exe"},
        {".exe", "", ""},
        {"dir\\.exe", "", "dir\\"},
        {"", "", ""},
        {"dir/", "", ""},
        {"\\\\//", "", ""},
        {"t\xC3\xA9l\xE9.exe", "t\xC3\xA9l\xE9", "t\xC3\xA9l\xE9"},
    };
    // The platform is told apart by whether a backslash separates directories.
    const bool windows = platformIsDirSeparator('\\');
    for (const auto& c : cases) {
        OwnedString name;
        ASSERT_EQ(programNameFromPath(c.argument0, name), Status::Ok);
        EXPECT_STREQ(name.get(), windows ? c.windows : c.posix) << c.argument0;
    }
    EXPECT_EQ(fileNameComponent(nullptr), nullptr);
    // Each allocation of the name is made to fail in turn.
    sweepAllocationFailures([] {
        OwnedString name;
        return programNameFromPath("tool", name);
    });
}

class Discovery : public testing::Test {
protected:
    // Searches the process's current PATH, which each test sets first. A failing status is
    // reported without stopping the test.
    std::string search(const char* name)
    {
        OwnedString directory;
        EXPECT_EQ(findExecutableDirectory(name, std::getenv("PATH"), directory), Status::Ok);
        return orNull(directory.get());
    }

    TempTree tree;
};

TEST_F(Discovery, NameAsAPathComesFirst)
{
    tree.writeFile("suite/cmd/" + exe("tool"), "", true);
    tree.makeDir("work/tool");
    EnvGuard path("PATH", (tree / "suite/cmd").c_str());
    EXPECT_EQ(search((tree / ("suite/cmd/" + exe("tool"))).c_str()), shortForm(tree / "suite/cmd"));
    {
        // A subdirectory named like the program in the current directory
        // is never looked at: a bare name is searched in PATH only.
        CwdGuard cwd(tree / "work");
        EXPECT_EQ(search("tool"), shortForm(tree / "suite/cmd"));
    }
    // A path is used as given: it is never joined onto PATH entries.
    EXPECT_EQ(search((tree / "suite/cmd/nothing").c_str()), "(null)");
}

// The table of PATH forms that would reach a program planted in the current
// directory, on every platform: only entries that name one place wherever
// the user stands are searched.
TEST_F(Discovery, NeverTheCurrentDirectory)
{
    // Copies of the program sit in the current directory and under rel, ~/bin and ~x/bin taken
    // literally from it. Any entry that resolved against the current directory would find one;
    // only bin, by its full path, may be found.
    tree.writeFile("work/" + exe("tool"), "", true);
    tree.writeFile("work/rel/" + exe("tool"), "", true);
    tree.writeFile("work/~/bin/" + exe("tool"), "", true);
    tree.writeFile("work/~x/bin/" + exe("tool"), "", true);
    tree.writeFile("bin/" + exe("tool"), "", true);
    const std::string s(1, platformPathListSeparator());
    const std::string bin = tree / "bin";
    // The same entries without their drive ("\tmp\...") or with the drive
    // alone ("C:rel") where paths have drives.
    const std::string full = tree / "work";
    const std::size_t root = platformRootLength(full.c_str());
    // A drive root is three bytes: with full = "C:\t\work", driveRelative is "C:rel" and
    // rootRelative is "\t\work". Without drives, both are "rel".
    const std::string driveRelative = root == 3 ? full.substr(0, 2) + "rel" : "rel";
    const std::string rootRelative = root == 3 ? full.substr(2) : "rel";
    const bool windows = platformDirSeparator() == '\\';
    const char* unset = nullptr;
    const std::string absoluteHome = tree.path();
    // A leading ".", an empty entry, "rel" and "C:rel" are skipped, so bin after them is found,
    // and a trailing list separator adds no usable entry. Where HOME is a full path, POSIX expands
    // "~" (so "~/work" finds the copy there), while Windows leaves it relative and skips it. An
    // unset, empty, "." or relative HOME never expands.
    const struct {
        std::string path;
        const char* home;
        std::string found;
    } cases[] = {
        {bin, unset, bin},
        {tree / "none", unset, "(null)"},
        {"." + s + bin, unset, bin},
        {s + bin, unset, bin},
        {tree / "none" + s + s + bin, unset, bin},
        {bin + s + ".", unset, bin},
        {tree / "none" + s, unset, "(null)"},
        {"rel" + s + bin, unset, bin},
        {driveRelative + s + bin, unset, bin},
        {rootRelative, unset, "(null)"},
        // "~" is HOME only where HOME is a full path; "~user" never.
        {"~/bin", absoluteHome.c_str(), windows ? "(null)" : bin},
        {"~/work" + s + bin, absoluteHome.c_str(), windows ? bin : tree / "work"},
        {"~", absoluteHome.c_str(), "(null)"},
        {"~/bin", unset, "(null)"},
        {"~/bin", "", "(null)"},
        {"~/bin", ".", "(null)"},
        {"~/bin" + s + bin, "work", bin},
        {"~x/bin" + s + bin, absoluteHome.c_str(), bin},
    };
    // The current directory holds a copy of the program for the whole table.
    CwdGuard cwd(tree / "work");
    for (const auto& c : cases) {
        EnvGuard path("PATH", c.path.c_str());
        EnvGuard home("HOME", c.home);
        // A found directory exists, so it is compared in its short form.
        EXPECT_EQ(search("tool"), c.found == "(null)" ? c.found : shortForm(c.found))
            << c.path << " HOME=" << orNull(c.home);
    }
}

TEST_F(Discovery, PathEntriesInOrderVerbatim)
{
    // Without execute permission (POSIX only: on Windows the suffix makes a
    // file executable).
    tree.writeFile("first/" + exe("tool"), "", false);
    // Where the suffix is empty, execute permission decides, so the non-executable copy in first
    // is put on PATH only there, and it must be passed over.
    bool permissionsCount = platformExecutableSuffix()[0] == '\0';
    tree.makeDir("second/" + exe("tool"));             // a directory
    tree.writeFile("third/" + exe("tool"), "", true);
    tree.writeFile("fourth/" + exe("tool"), "", true);
    tree.writeFile(" blank/" + exe("tool"), "", true);
    const char s = platformPathListSeparator();
    // The order is: a missing directory, an empty entry, fourth in double quotes, first where it
    // counts, second (a directory), third, then fourth. Third is expected, so the quoted entry
    // does not reach fourth and the search stops at its first match.
    std::string entries = tree / "none" + s + s + "\"" + tree / "fourth" + "\"" + s +
                          (permissionsCount ? tree / "first" + s : "") + tree / "second" + s + tree / "third" + s +
                          tree / "fourth" + s;
    EnvGuard path("PATH", entries.c_str());
    CwdGuard cwd(tree.path());
    EXPECT_EQ(search("tool"), shortForm(tree / "third"));

    // Blanks belong to the entry.
    std::string blank = tree / " blank" + s + tree / "fourth";
    EnvGuard pathWithBlank("PATH", blank.c_str());
    EXPECT_EQ(search("tool"), shortForm(tree / " blank"));
}

TEST_F(Discovery, SuffixIsNotAddedTwice)
{
    tree.writeFile("bin/" + exe("tool"), "", true);
    EnvGuard path("PATH", (tree / "bin").c_str());
    CwdGuard cwd(tree.path());
    // On Windows the name already ends in ".exe", which must not become "tool.exe.exe".
    EXPECT_EQ(search(exe("tool").c_str()), shortForm(tree / "bin"));
}

TEST_F(Discovery, NothingFoundOrNoPath)
{
    // An unset PATH, an empty PATH, a missing directory and an empty name all give no directory
    // with status Ok.
    CwdGuard cwd(tree.path());
    {
        EnvGuard path("PATH", nullptr);
        EXPECT_EQ(search("tool"), "(null)");
    }
    {
        EnvGuard path("PATH", "");
        EXPECT_EQ(search("tool"), "(null)");
    }
    EnvGuard path("PATH", (tree / "nowhere").c_str());
    EXPECT_EQ(search("tool"), "(null)");
    EXPECT_EQ(search(""), "(null)");
}

TEST_F(Discovery, HugeAndLongPathEntries)
{
    tree.writeFile("bin/" + exe("tool"), "", true);
    const char s = platformPathListSeparator();
    // Short relative entries keep the value within Windows' 32,767 characters.
    std::string entries;
    // 10,000 relative entries "m" and one relative entry of 5,000 bytes, all skipped by the
    // launcher's search, come before the real one: about 25,000 bytes in all.
    for (int i = 0; i < 10000; ++i)
        entries += std::string("m") + s;
    entries += std::string(5000, 'x') + s + tree / "bin";
    EnvGuard path("PATH", entries.c_str());
    CwdGuard cwd(tree.path());
    EXPECT_EQ(search("tool"), shortForm(tree / "bin"));
    // A name found nowhere walks the whole list and ends with no directory.
    EXPECT_EQ(search("other"), "(null)");
}

class Resolution : public Discovery {
protected:
    void SetUp() override
    {
        Discovery::SetUp();
        // Each resolution has a root with lib/locale, plus launcher copies in cmd, CMD and bin
        // below suite.
        tree.makeDir("root/lib/locale");
        tree.writeFile("suite/cmd/" + exe("tool"), "", true);
        tree.writeFile("suite/CMD/" + exe("tool"), "", true);
        tree.writeFile("suite/bin/" + exe("tool"), "", true);
    }
    // The root is set, the other variables are unset and PATH is empty, so a bare name is found
    // only where a test sets PATH. These members are built after the base's tree, whose path they
    // use.
    EnvGuard root{"KORVUNDIR", (tree / "root").c_str()};
    EnvGuard target{"ORLTGT", nullptr};
    EnvGuard interpreter{"ORLEMBIN", nullptr};
    EnvGuard path{"PATH", ""};

    // Discovery from scratch into where.
    Status resolve(const char* argument0, const char* image)
    {
        where = Installation{};
        // The environment is read afresh on each call, so guards set inside a test take effect.
        // The store holds the values the environment points to while resolveInstallation runs.
        EnvironmentStore store;
        LauncherEnvironment environment;
        EXPECT_EQ(readLauncherEnvironment(store, environment), Status::Ok);
        return resolveInstallation(argument0, image, environment, where);
    }
    Installation where;
};

TEST_F(Resolution, TargetDerivedFromCmdDirectoryInAnyCase)
{
    // The cmd directory is matched in any letter case; both spellings give a derived target.
    for (const char* cmd : {"cmd", "CMD"}) {
        EnvGuard unset("ORLTGT", nullptr);
        std::string launcher = tree / ("suite/" + std::string(cmd) + "/" + exe("tool"));
        ASSERT_EQ(resolve(launcher.c_str(), nullptr), Status::Ok);
        EXPECT_STREQ(where.programName.get(), "tool");
        std::string cmdDirectory = shortForm(tree / ("suite/" + std::string(cmd)));
        EXPECT_EQ(orNull(where.cmdDirectory.get()), cmdDirectory);
        // Dropping the last four bytes removes "<sep>cmd": "/t/suite/cmd" gives "/t/suite".
        std::string target = cmdDirectory.substr(0, cmdDirectory.size() - 4);
        EXPECT_EQ(orNull(where.targetDirectory.get()), target);
        EXPECT_TRUE(where.targetDerived);
    }
}

TEST_F(Resolution, OtherDirectoryNameIsTheTargetAndNotExported)
{
    // A launcher in bin has no directory named cmd, so bin itself is the target and targetDerived
    // stays false.
    ASSERT_EQ(resolve((tree / ("suite/bin/" + exe("tool"))).c_str(), nullptr), Status::Ok);
    EXPECT_EQ(orNull(where.targetDirectory.get()), shortForm(tree / "suite/bin"));
    EXPECT_FALSE(where.targetDerived);
}

TEST_F(Resolution, GivenTargetIsKeptInTheEnvironment)
{
    // A given target is only converted: the doubled separator and "." are kept in the expected
    // value, with each "/" turned into the platform separator before the short form is taken.
    std::string given = tree.path() + "/suite//./";
    EnvGuard target("ORLTGT", given.c_str());
    ASSERT_EQ(resolve((tree / ("suite/cmd/" + exe("tool"))).c_str(), nullptr), Status::Ok);
    EXPECT_FALSE(where.targetDerived);
    std::string converted = given;
    for (char& c : converted)
        if (c == '/')
            c = platformDirSeparator();
    EXPECT_EQ(orNull(where.targetDirectory.get()), shortForm(converted));
}

TEST_F(Resolution, LauncherNotFound)
{
    CwdGuard cwd(tree.path());
    // PATH is empty and the current directory holds no copy, so a bare name leads to no cmd
    // directory. Without ORLTGT the target step fails, and the later steps, the interpreter's
    // included, never run.
    EXPECT_EQ(resolve("tool", nullptr), Status::NoTarget);
    EXPECT_EQ(where.targetDirectory.get(), nullptr);
    EXPECT_EQ(where.interpreterDirectory.get(), nullptr);
    EnvGuard target("ORLTGT", "/given");
    // With ORLTGT given, resolution succeeds although the cmd directory stays null.
    EXPECT_EQ(resolve("tool", nullptr), Status::Ok);
    EXPECT_EQ(where.cmdDirectory.get(), nullptr);
    EXPECT_EQ(orNull(where.targetDirectory.get()), native("\\given"));
}

TEST_F(Resolution, BareNameFoundThroughPath)
{
    const char s = platformPathListSeparator();
    // The entries are a missing directory, an empty entry (the current directory, root, which
    // holds no copy) and then suite/cmd; the caller's search goes on to the third.
    std::string entries = tree / "a" + s + s + tree / "suite/cmd";
    EnvGuard path("PATH", entries.c_str());
    CwdGuard cwd(tree / "root");
    ASSERT_EQ(resolve("tool", nullptr), Status::Ok);
    std::string cmdDirectory = shortForm(tree / "suite/cmd");
    EXPECT_EQ(orNull(where.cmdDirectory.get()), cmdDirectory);
    EXPECT_EQ(orNull(where.targetDirectory.get()), cmdDirectory.substr(0, cmdDirectory.size() - 4));
    EXPECT_TRUE(where.targetDerived);
}

TEST_F(Resolution, InterpreterDirectoryGivenFoundOrDefaulted)
{
    std::string launcher = tree / ("suite/cmd/" + exe("tool"));
    {
        EnvGuard given("ORLEMBIN", "C:/perl/bin");
        ASSERT_EQ(resolve(launcher.c_str(), nullptr), Status::Ok);
        // A given interpreter directory is kept byte for byte, "/" included, and need not exist.
        EXPECT_STREQ(where.interpreterDirectory.get(), "C:/perl/bin");
    }
    // The interpreter planted in work must not be found there: PATH is empty, so the default below
    // the root is used.
    tree.writeFile("work/" + exe("Korvunperl"), "", true);
    {
        // Never taken from the current directory.
        CwdGuard cwd(tree / "work");
        ASSERT_EQ(resolve(launcher.c_str(), nullptr), Status::Ok);
        // While the default directory does not exist, it is expected as built from the root.
        EXPECT_EQ(orNull(where.interpreterDirectory.get()), tree / "root/bin/intel/win32");
    }
    {
        // An empty ORLEMBIN counts as unset.
        EnvGuard empty("ORLEMBIN", "");
        ASSERT_EQ(resolve(launcher.c_str(), nullptr), Status::Ok);
        EXPECT_EQ(orNull(where.interpreterDirectory.get()), tree / "root/bin/intel/win32");
    }
    ASSERT_EQ(resolve(launcher.c_str(), nullptr), Status::Ok);
    EXPECT_EQ(orNull(where.interpreterDirectory.get()), tree / "root/bin/intel/win32");
    EXPECT_EQ(orNull(where.scriptsDirectory.get()), tree / "root/lib/scripts");
    EXPECT_EQ(orNull(where.perlLibDirectory.get()), tree / "root/lib/perl");
    // Directories that exist are given in their short form.
    tree.makeDir("root/lib/perl");
    tree.makeDir("root/bin/intel/win32");
    ASSERT_EQ(resolve(launcher.c_str(), nullptr), Status::Ok);
    EXPECT_EQ(orNull(where.interpreterDirectory.get()), shortForm(tree / "root/bin/intel/win32"));
    EXPECT_EQ(orNull(where.perlLibDirectory.get()), shortForm(tree / "root/lib/perl"));
}

// Paths below the installation root have one separator between parts,
// whatever KORVUNDIR ends in.
TEST_F(Resolution, RootWithTrailingSeparators)
{
    std::string launcher = tree / ("suite/cmd/" + exe("tool"));
    // A root ending in one or two separators gives the same paths below it.
    for (const std::string& root : {tree / "root" + sep(), tree / "root" + sep() + sep()}) {
        EnvGuard given("KORVUNDIR", root.c_str());
        ASSERT_EQ(resolve(launcher.c_str(), nullptr), Status::Ok);
        EXPECT_EQ(orNull(where.interpreterDirectory.get()), tree / "root/bin/intel/win32") << root;
        EXPECT_EQ(orNull(where.scriptsDirectory.get()), tree / "root/lib/scripts") << root;
        EXPECT_EQ(orNull(where.perlLibDirectory.get()), tree / "root/lib/perl") << root;
    }
    // A root that is a lone separator keeps it as its root, so lib and scripts below it give
    // "\lib\scripts" with no doubled separator.
    EnvGuard atRoot("KORVUNDIR", sep().c_str());
    ASSERT_EQ(resolve(launcher.c_str(), nullptr), Status::Ok);
    EXPECT_EQ(orNull(where.scriptsDirectory.get()), native("\\lib\\scripts"));
}

// No argument 0 (or the empty one Linux gives in its place) and no image
// that names the launcher: status 10 with its own cause, even with ORLTGT
// given (which would not help), no script guessed, and the label names the
// image's own file when it is known.
TEST_F(Resolution, NoArgumentZero)
{
    EnvGuard target("ORLTGT", "/given");
    const std::string image = tree / ("suite/cmd/" + exe("tool"));
    for (const char* argument0 : {static_cast<const char*>(nullptr), ""}) {
        // Without an image, nothing names the command: the program name is empty and discovery
        // stops before the interpreter step.
        EXPECT_EQ(resolve(argument0, nullptr), Status::NoProgramName);
        EXPECT_STREQ(where.programName.get(), "");
        EXPECT_EQ(where.interpreterDirectory.get(), nullptr);
        Status status = resolve(argument0, image.c_str());
        EXPECT_STREQ(where.programName.get(), "tool");
        // With the image known, its file name without the suffix labels the message. Resolution
        // goes on and succeeds only where the image names the launcher.
        if (platformImageNamesLauncher()) {
            EXPECT_EQ(status, Status::Ok) << "the image names the launcher";
        } else {
            EXPECT_EQ(status, Status::NoProgramName);
            EXPECT_EQ(where.interpreterDirectory.get(), nullptr);
        }
    }
}

TEST(TargetDirectory, ParentOfCmdRootStaysWhole)
{
    const bool windows = platformIsDirSeparator('\\');
    // On POSIX a backslash is an ordinary byte, so "Y:\cmd" is one component that is not named
    // cmd, and it stays whole.
    const struct {
        const char* cmd;
        const char* target; // null: this platform reads the path otherwise
        const char* posixTarget;
        bool parent;
    } cases[] = {
        {"/s/cmd", "/s", "/s", true},
        {"/s/CMD", "/s", "/s", true},
        {"/cmd", "/", "/", true},
        {"/s/bin", "/s/bin", "/s/bin", false},
        {"/s/xcmd", "/s/xcmd", "/s/xcmd", false},
        {"Y:\\cmd", "Y:\\", "Y:\\cmd", true},
        {"Y:\\s\\Cmd", "Y:\\s", "Y:\\s\\Cmd", true},
        {"\\\\host\\share\\cmd", "\\\\host\\share\\", "\\\\host\\share\\cmd", true},
        {"/srv/bs\\cmd", "/srv/bs", "/srv/bs\\cmd", true},
    };
    for (const auto& c : cases) {
        OwnedString target;
        bool parent = false;
        ASSERT_EQ(targetFromCmdDirectory(c.cmd, target, parent), Status::Ok);
        EXPECT_STREQ(target.get(), windows ? c.target : c.posixTarget) << c.cmd;
        // On POSIX a case counts as a parent only where the path shrank: "/srv/bs\cmd" has the
        // last component "bs\cmd" and no parent.
        bool posixParent = c.parent && std::string(c.posixTarget) != c.cmd;
        EXPECT_EQ(parent, windows ? c.parent : posixParent) << c.cmd;
    }
}

// Self-location from argument 0 along the chain of symbolic links: the
// first directory named cmd on it, else the directory where it was found.
class Links : public Resolution {
protected:
    void SetUp() override
    {
        // Where the image names the launcher, argument 0 is never searched, so the whole fixture
        // is skipped before any setup.
        if (platformImageNamesLauncher())
            GTEST_SKIP() << "the running image names the launcher on this platform";
        Resolution::SetUp();
        // A shared launcher outside any cmd directory, which several links below lead to.
        tree.writeFile("shared/launcher", "", true);
    }
    void link(const std::string& target, const std::string& at)
    {
        // The link's own directory is made first. The target is stored as given, so a relative
        // target is read from the link's directory.
        tree.makeDir(at.substr(0, at.rfind('/')));
        ASSERT_TRUE(QFile::link(QString::fromStdString(target), QString::fromStdString(tree / at)));
    }
    std::string cmdOf(const std::string& argument0, const char* image = nullptr)
    {
        // ORLTGT is given so that resolution succeeds even where no cmd directory is found.
        EnvGuard target("ORLTGT", "/given");
        EXPECT_EQ(resolve(argument0.c_str(), image), Status::Ok);
        return orNull(where.cmdDirectory.get());
    }
};

TEST_F(Links, FirstCmdDirectoryOnTheChain)
{
    // The chains are: a user's link into suite/cmd, a link that already sits in a cmd directory, a
    // relative link two hops from the suite, and a link to the shared launcher. The last pair
    // forms a loop.
    link(tree / "suite/cmd/tool", "home/bin/tool");          // a user's link to a suite
    link(tree / "shared/launcher", "s2/cmd/tool");           // a suite's link to a shared launcher
    link("../../home/bin/tool", "other/deep/tool");          // relative, two hops to the suite
    link(tree / "shared/launcher", "home/bin/plain");        // no cmd anywhere
    link("loop2", "home/loop/tool");                          // a loop of links
    link("tool", "home/loop/loop2");
    EXPECT_EQ(cmdOf(tree / "home/bin/tool"), tree / "suite/cmd");
    // s2/cmd is itself named cmd, so its link to the shared launcher is never followed.
    EXPECT_EQ(cmdOf(tree / "s2/cmd/tool"), tree / "s2/cmd");
    // "../../home/bin/tool" is read from other/deep; it reaches home/bin/tool and from there the
    // suite.
    EXPECT_EQ(cmdOf(tree / "other/deep/tool"), tree / "suite/cmd");
    // With no cmd directory on the chain, the directory where the launcher was found is kept, not
    // the shared launcher's.
    EXPECT_EQ(cmdOf(tree / "home/bin/plain"), tree / "home/bin");
    EXPECT_EQ(cmdOf(tree / "home/loop/tool"), "(null)") << "a loop of links names no file";
    {
        // The same through PATH, by the bare name.
        EnvGuard path("PATH", (tree / "home/bin").c_str());
        EXPECT_EQ(cmdOf("tool"), tree / "suite/cmd");
        // A path with ".." counts as the system counts it.
        CwdGuard cwd(tree / "other/deep");
        // A name holding a separator is taken relative to the current directory, other/deep, and
        // its absolute directory at the first hop is suite/cmd.
        EXPECT_EQ(cmdOf("../../suite/cmd/tool"), tree / "suite/cmd");
    }
}

// Argument 0 must lead to the running image where that is known; when it
// leads nowhere, the image serves only from a cmd directory of its own.
TEST_F(Links, ArgumentZeroAndTheImage)
{
    std::string suiteTool = tree / "suite/cmd/tool", other = tree / "shared/launcher";
    // An argument 0 that is the image's own path is accepted.
    EXPECT_EQ(cmdOf(suiteTool, suiteTool.c_str()), tree / "suite/cmd");
    // The argument leads to another file, so it is dropped. The image's directory, shared, is not
    // named cmd, so no directory results.
    EXPECT_EQ(cmdOf(suiteTool, other.c_str()), "(null)");
    // suite/bin/tool is not the image's file, so it is dropped, and the image, lying in suite/cmd,
    // serves.
    EXPECT_EQ(cmdOf(tree / "suite/bin/tool", suiteTool.c_str()), tree / "suite/cmd");
    EXPECT_EQ(cmdOf("tool", suiteTool.c_str()), tree / "suite/cmd") << "not on PATH";
    EXPECT_EQ(cmdOf("tool", other.c_str()), "(null)");
    // Without an image, a bare name found nowhere gives no cmd directory.
    EXPECT_EQ(cmdOf("tool"), "(null)");
}

TEST_F(Resolution, DeliveryMarkInTheInterpreterDirectory)
{
    // The mark is read from the directory that ORLEMBIN names.
    tree.writeFile("perl/delivery.mark", "M+VQ\n");
    EnvGuard given("ORLEMBIN", (tree / "perl").c_str());
    ASSERT_EQ(resolve((tree / ("suite/cmd/" + exe("tool"))).c_str(), nullptr), Status::Ok);
    EXPECT_EQ(where.product, Product::MVQ);
}

// Each allocation of the sequence fails in turn: status 1, and nothing
// later is set.
TEST_F(Resolution, EachAllocationFailureStopsTheSequence)
{
    std::string launcher = tree / ("suite/cmd/" + exe("tool"));
    EnvironmentStore store;
    LauncherEnvironment environment;
    // The environment is read once before the sweep, so only the resolution's own allocations fail
    // in turn.
    ASSERT_EQ(readLauncherEnvironment(store, environment), Status::Ok);
    sweepAllocationFailures([&] {
        Installation found;
        Status status = resolveInstallation(launcher.c_str(), nullptr, environment, found);
        // The Perl library directory is set by the last step and only on success, so it is null
        // exactly when the status is a failure.
        EXPECT_EQ(found.perlLibDirectory == nullptr, status != Status::Ok);
        return status;
    });
}

} // namespace
