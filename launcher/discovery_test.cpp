#include "launch/alloc.h"
#include "launcher/discovery.h"
#include "launcher/state.h"
#include "platform/platform.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

struct Owned {
    char* text = nullptr;
    ~Owned() { launcherFree(text); }
};

std::string orNull(const char* text)
{
    return text ? text : "(null)";
}

std::string env(const char* name)
{
    return orNull(std::getenv(name));
}

std::string exe(const std::string& name)
{
    return name + platformExecutableSuffix();
}

// A backslash separates directories on Windows only; on POSIX it is an
// ordinary file-name byte.
TEST(ProgramName, FromArgumentZero)
{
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
    const bool windows = platformIsDirSeparator('\\');
    for (const auto& c : cases) {
        Owned name;
        ASSERT_EQ(programNameFromPath(c.argument0, &name.text), 0);
        EXPECT_STREQ(name.text, windows ? c.windows : c.posix) << c.argument0;
    }
    EXPECT_EQ(fileNameComponent(nullptr), nullptr);
    allocFailAt(1);
    Owned name;
    EXPECT_EQ(programNameFromPath("tool", &name.text), 1);
    allocFailAt(0);
}

TEST(ShortPath, ConvertsSeparatorsOnly)
{
    // Neither path exists, so there is no short form to give.
    Owned converted;
    ASSERT_EQ(shortPathConversion("C:/no such/dir\\x", &converted.text), 0);
    std::string expected = "C:/no such/dir\\x";
    for (char& c : expected)
        if (c == '/')
            c = platformDirSeparator();
    EXPECT_EQ(converted.text, expected);
}

class Discovery : public testing::Test {
protected:
    void SetUp() override { launcherStateReset(); }
    void TearDown() override { launcherStateReset(); }

    std::string search(const char* name)
    {
        Owned directory;
        EXPECT_EQ(findExecutableDirectory(name, &directory.text), 0);
        return orNull(directory.text);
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
        // A subdirectory named like the launcher in the current directory
        // wins where the platform looks there first (Windows); on POSIX a
        // bare name is searched in PATH only.
        CwdGuard cwd(tree / "work");
        EXPECT_EQ(search("tool"),
                  shortForm(tree / (platformSearchesCurrentDirectory("tool") ? "work" : "suite/cmd")));
    }
    // A path is used as given: it is never joined onto PATH entries.
    EXPECT_EQ(search((tree / "suite/cmd/nothing").c_str()), "(null)");
}

// The table of files planted in the current directory: on POSIX none is
// taken unless PATH names the current directory ("." or an empty entry).
TEST_F(Discovery, CurrentDirectoryOnlyWherePathOrThePlatformSaysSo)
{
    if (platformSearchesCurrentDirectory("tool"))
        GTEST_SKIP() << "this platform looks in the current directory first";
    tree.writeFile("work/" + exe("tool"), "", true);
    tree.writeFile("bin/" + exe("tool"), "", true);
    const char s = platformPathListSeparator();
    const struct {
        std::string path;
        std::string found;
    } cases[] = {
        {tree / "bin", tree / "bin"},
        {tree / "none", "(null)"},
        {"." + std::string(1, s) + tree / "bin", tree / "work"},
        {s + tree / "bin", tree / "work"},
        {tree / "none" + s + s + tree / "bin", tree / "work"},
        {tree / "bin" + s + ".", tree / "bin"},
    };
    CwdGuard cwd(tree / "work");
    for (const auto& c : cases) {
        EnvGuard path("PATH", c.path.c_str());
        EXPECT_EQ(search("tool"), c.found) << c.path;
    }
}

TEST_F(Discovery, PathEntriesInOrderVerbatim)
{
    // Without execute permission (POSIX only: on Windows the suffix makes a
    // file executable).
    tree.writeFile("first/" + exe("tool"), "", false);
    bool permissionsCount = platformExecutableSuffix()[0] == '\0';
    tree.makeDir("second/" + exe("tool"));             // a directory
    tree.writeFile("third/" + exe("tool"), "", true);
    tree.writeFile("fourth/" + exe("tool"), "", true);
    tree.writeFile(" blank/" + exe("tool"), "", true);
    const char s = platformPathListSeparator();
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
    EXPECT_EQ(search(exe("tool").c_str()), shortForm(tree / "bin"));
}

TEST_F(Discovery, NothingFoundOrNoPath)
{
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
    for (int i = 0; i < 10000; ++i)
        entries += std::string("m") + s;
    entries += std::string(5000, 'x') + s + tree / "bin";
    EnvGuard path("PATH", entries.c_str());
    CwdGuard cwd(tree.path());
    EXPECT_EQ(search("tool"), shortForm(tree / "bin"));
    EXPECT_EQ(search("other"), "(null)");
}

class Resolution : public Discovery {
protected:
    void SetUp() override
    {
        Discovery::SetUp();
        tree.makeDir("root/lib/locale");
        tree.writeFile("suite/cmd/" + exe("tool"), "", true);
        tree.writeFile("suite/CMD/" + exe("tool"), "", true);
        tree.writeFile("suite/bin/" + exe("tool"), "", true);
    }
    EnvGuard root{"KORVUNDIR", (tree / "root").c_str()};
    EnvGuard target{"ORLTGT", nullptr};
    EnvGuard interpreter{"ORLEMBIN", nullptr};
    EnvGuard path{"PATH", ""};
};

TEST_F(Resolution, TargetDerivedFromCmdDirectoryInAnyCase)
{
    for (const char* cmd : {"cmd", "CMD"}) {
        launcherStateReset();
        EnvGuard unset("ORLTGT", nullptr);
        std::string launcher = tree / ("suite/" + std::string(cmd) + "/" + exe("tool"));
        ASSERT_EQ(resolveLauncherState(launcher.c_str(), nullptr), 0);
        EXPECT_STREQ(launcherState.programName, "tool");
        std::string cmdDirectory = shortForm(tree / ("suite/" + std::string(cmd)));
        EXPECT_EQ(orNull(launcherState.cmdDirectory), cmdDirectory);
        std::string target = cmdDirectory.substr(0, cmdDirectory.size() - 4);
        EXPECT_EQ(orNull(launcherState.targetDirectory), target);
        EXPECT_EQ(env("ORLTGT"), target);
    }
}

TEST_F(Resolution, OtherDirectoryNameIsTheTargetAndNotExported)
{
    ASSERT_EQ(resolveLauncherState((tree / ("suite/bin/" + exe("tool"))).c_str(), nullptr), 0);
    EXPECT_EQ(orNull(launcherState.targetDirectory), shortForm(tree / "suite/bin"));
    EXPECT_EQ(env("ORLTGT"), "(null)");
}

TEST_F(Resolution, GivenTargetIsKeptInTheEnvironment)
{
    std::string given = tree.path() + "/suite//./";
    EnvGuard target("ORLTGT", given.c_str());
    ASSERT_EQ(resolveLauncherState((tree / ("suite/cmd/" + exe("tool"))).c_str(), nullptr), 0);
    EXPECT_EQ(env("ORLTGT"), given);
    std::string converted = given;
    for (char& c : converted)
        if (c == '/')
            c = platformDirSeparator();
    EXPECT_EQ(orNull(launcherState.targetDirectory), shortForm(converted));
}

TEST_F(Resolution, LauncherNotFound)
{
    CwdGuard cwd(tree.path());
    EXPECT_EQ(resolveLauncherState("tool", nullptr), 10);
    EXPECT_EQ(launcherState.targetDirectory, nullptr);
    EXPECT_EQ(launcherState.interpreterDirectory, nullptr);
    launcherStateReset();
    EnvGuard target("ORLTGT", "/given");
    EXPECT_EQ(resolveLauncherState("tool", nullptr), 0);
    EXPECT_EQ(launcherState.cmdDirectory, nullptr);
    EXPECT_EQ(orNull(launcherState.targetDirectory), native("\\given"));
}

TEST_F(Resolution, BareNameFoundThroughPath)
{
    const char s = platformPathListSeparator();
    std::string entries = tree / "a" + s + s + tree / "suite/cmd";
    EnvGuard path("PATH", entries.c_str());
    CwdGuard cwd(tree / "root");
    ASSERT_EQ(resolveLauncherState("tool", nullptr), 0);
    std::string cmdDirectory = shortForm(tree / "suite/cmd");
    EXPECT_EQ(orNull(launcherState.cmdDirectory), cmdDirectory);
    EXPECT_EQ(env("ORLTGT"), cmdDirectory.substr(0, cmdDirectory.size() - 4));
}

TEST_F(Resolution, InterpreterDirectoryGivenFoundOrDefaulted)
{
    std::string launcher = tree / ("suite/cmd/" + exe("tool"));
    {
        EnvGuard given("ORLEMBIN", "C:/perl/bin");
        ASSERT_EQ(resolveLauncherState(launcher.c_str(), nullptr), 0);
        EXPECT_STREQ(launcherState.interpreterDirectory, "C:/perl/bin");
    }
    launcherStateReset();
    tree.writeFile("work/" + exe("Korvunperl"), "", true);
    {
        // Taken from the current directory only where the platform looks
        // there first (Windows without its opt-out).
        CwdGuard cwd(tree / "work");
        ASSERT_EQ(resolveLauncherState(launcher.c_str(), nullptr), 0);
        bool fromCurrent = platformSearchesCurrentDirectory(exe("Korvunperl").c_str());
        EXPECT_EQ(orNull(launcherState.interpreterDirectory),
                  fromCurrent ? shortForm(tree / "work") : tree / "root/bin/intel/win32");
    }
    launcherStateReset();
    {
        // An empty ORLEMBIN counts as unset.
        EnvGuard empty("ORLEMBIN", "");
        ASSERT_EQ(resolveLauncherState(launcher.c_str(), nullptr), 0);
        EXPECT_EQ(orNull(launcherState.interpreterDirectory), tree / "root/bin/intel/win32");
    }
    launcherStateReset();
    ASSERT_EQ(resolveLauncherState(launcher.c_str(), nullptr), 0);
    EXPECT_EQ(orNull(launcherState.interpreterDirectory), tree / "root/bin/intel/win32");
    EXPECT_EQ(orNull(launcherState.scriptsDirectory), tree / "root/lib/scripts");
    EXPECT_EQ(orNull(launcherState.perlLibDirectory), tree / "root/lib/perl");
    // Directories that exist are given in their short form.
    tree.makeDir("root/lib/perl");
    tree.makeDir("root/bin/intel/win32");
    launcherStateReset();
    ASSERT_EQ(resolveLauncherState(launcher.c_str(), nullptr), 0);
    EXPECT_EQ(orNull(launcherState.interpreterDirectory), shortForm(tree / "root/bin/intel/win32"));
    EXPECT_EQ(orNull(launcherState.perlLibDirectory), shortForm(tree / "root/lib/perl"));
}

// Paths below the installation root have one separator between parts,
// whatever KORVUNDIR ends in.
TEST_F(Resolution, RootWithTrailingSeparators)
{
    std::string launcher = tree / ("suite/cmd/" + exe("tool"));
    for (const std::string& root : {tree / "root" + sep(), tree / "root" + sep() + sep()}) {
        launcherStateReset();
        EnvGuard given("KORVUNDIR", root.c_str());
        ASSERT_EQ(resolveLauncherState(launcher.c_str(), nullptr), 0);
        EXPECT_EQ(orNull(launcherState.interpreterDirectory), tree / "root/bin/intel/win32") << root;
        EXPECT_EQ(orNull(launcherState.scriptsDirectory), tree / "root/lib/scripts") << root;
        EXPECT_EQ(orNull(launcherState.perlLibDirectory), tree / "root/lib/perl") << root;
    }
    launcherStateReset();
    EnvGuard atRoot("KORVUNDIR", sep().c_str());
    ASSERT_EQ(resolveLauncherState(launcher.c_str(), nullptr), 0);
    EXPECT_EQ(orNull(launcherState.scriptsDirectory), native("\\lib\\scripts"));
}

// No argument 0 (or the empty one Linux gives in its place) and no image
// that names the launcher: status 10, even
// with ORLTGT given, and no script is guessed from an empty name.
TEST_F(Resolution, NoArgumentZero)
{
    EnvGuard target("ORLTGT", "/given");
    for (const char* argument0 : {static_cast<const char*>(nullptr), ""}) {
        launcherStateReset();
        EXPECT_EQ(resolveLauncherState(argument0, nullptr), 10);
        EXPECT_STREQ(launcherState.programName, "");
        EXPECT_EQ(launcherState.interpreterDirectory, nullptr);
    }
}

TEST(TargetDirectory, ParentOfCmdRootStaysWhole)
{
    const bool windows = platformIsDirSeparator('\\');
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
        Owned target;
        bool parent = false;
        ASSERT_EQ(targetFromCmdDirectory(c.cmd, &target.text, &parent), 0);
        EXPECT_STREQ(target.text, windows ? c.target : c.posixTarget) << c.cmd;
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
        if (platformImageNamesLauncher())
            GTEST_SKIP() << "the running image names the launcher on this platform";
        Resolution::SetUp();
        tree.writeFile("shared/launcher", "", true);
    }
    void link(const std::string& target, const std::string& at)
    {
        tree.makeDir(at.substr(0, at.rfind('/')));
        ASSERT_TRUE(QFile::link(QString::fromStdString(target), QString::fromStdString(tree / at)));
    }
    std::string cmdOf(const std::string& argument0, const char* image = nullptr)
    {
        launcherStateReset();
        EnvGuard target("ORLTGT", "/given");
        EXPECT_EQ(resolveLauncherState(argument0.c_str(), image), 0);
        return orNull(launcherState.cmdDirectory);
    }
};

TEST_F(Links, FirstCmdDirectoryOnTheChain)
{
    link(tree / "suite/cmd/tool", "home/bin/tool");          // a user's link to a suite
    link(tree / "shared/launcher", "s2/cmd/tool");           // a suite's link to a shared launcher
    link("../../home/bin/tool", "other/deep/tool");          // relative, two hops to the suite
    link(tree / "shared/launcher", "home/bin/plain");        // no cmd anywhere
    link("loop2", "home/loop/tool");                          // a loop of links
    link("tool", "home/loop/loop2");
    EXPECT_EQ(cmdOf(tree / "home/bin/tool"), tree / "suite/cmd");
    EXPECT_EQ(cmdOf(tree / "s2/cmd/tool"), tree / "s2/cmd");
    EXPECT_EQ(cmdOf(tree / "other/deep/tool"), tree / "suite/cmd");
    EXPECT_EQ(cmdOf(tree / "home/bin/plain"), tree / "home/bin");
    EXPECT_EQ(cmdOf(tree / "home/loop/tool"), "(null)") << "a loop of links names no file";
    {
        // The same through PATH, by the bare name.
        EnvGuard path("PATH", (tree / "home/bin").c_str());
        EXPECT_EQ(cmdOf("tool"), tree / "suite/cmd");
        // A path with ".." counts as the system counts it.
        CwdGuard cwd(tree / "other/deep");
        EXPECT_EQ(cmdOf("../../suite/cmd/tool"), tree / "suite/cmd");
    }
}

// Argument 0 must lead to the running image where that is known; when it
// leads nowhere, the image serves only from a cmd directory of its own.
TEST_F(Links, ArgumentZeroAndTheImage)
{
    std::string suiteTool = tree / "suite/cmd/tool", other = tree / "shared/launcher";
    EXPECT_EQ(cmdOf(suiteTool, suiteTool.c_str()), tree / "suite/cmd");
    EXPECT_EQ(cmdOf(suiteTool, other.c_str()), "(null)");
    EXPECT_EQ(cmdOf(tree / "suite/bin/tool", suiteTool.c_str()), tree / "suite/cmd");
    EXPECT_EQ(cmdOf("tool", suiteTool.c_str()), tree / "suite/cmd") << "not on PATH";
    EXPECT_EQ(cmdOf("tool", other.c_str()), "(null)");
    EXPECT_EQ(cmdOf("tool"), "(null)");
}

TEST_F(Resolution, DeliveryMarkInTheInterpreterDirectory)
{
    tree.writeFile("perl/delivery.mark", "M+VQ\n");
    EnvGuard given("ORLEMBIN", (tree / "perl").c_str());
    ASSERT_EQ(resolveLauncherState((tree / ("suite/cmd/" + exe("tool"))).c_str(), nullptr), 0);
    EXPECT_EQ(launcherState.productVariant, 1);
}

// Each allocation of the sequence fails in turn: status 1, or 7 where the
// export of the derived ORLTGT cannot be allocated; nothing later is set.
TEST_F(Resolution, EachAllocationFailureStopsTheSequence)
{
    std::string launcher = tree / ("suite/cmd/" + exe("tool"));
    for (std::size_t n = 1;; ++n) {
        launcherStateReset();
        EnvGuard unset("ORLTGT", nullptr);
        allocFailAt(n);
        int status = resolveLauncherState(launcher.c_str(), nullptr);
        std::size_t made = allocFailAt(0);
        if (status == 0) {
            EXPECT_LT(made, n);
            EXPECT_NE(launcherState.perlLibDirectory, nullptr);
            break;
        }
        EXPECT_TRUE(status == 1 || status == 7) << status;
        EXPECT_EQ(launcherState.perlLibDirectory, nullptr);
        if (status == 7) {
            EXPECT_EQ(launcherState.interpreterDirectory, nullptr);
        }
    }
}

TEST(Environment, ExportPutsTheEntry)
{
    EnvGuard restore("ORLEMSTUDIO_VERBOSE", nullptr);
    ASSERT_EQ(exportEnvironment("ORLEMSTUDIO_VERBOSE", "on"), 0);
    EXPECT_EQ(env("ORLEMSTUDIO_VERBOSE"), "on");
    allocFailAt(1);
    EXPECT_EQ(exportEnvironment("ORLEMSTUDIO_VERBOSE", "off"), 1);
    allocFailAt(0);
    EXPECT_EQ(env("ORLEMSTUDIO_VERBOSE"), "on");
}

TEST(RegularFile, OnlyExistingRegularFiles)
{
    TempTree tree;
    tree.writeFile("file", "x");
    tree.makeDir("dir");
    EXPECT_TRUE(isRegularFile((tree / "file").c_str()));
    EXPECT_FALSE(isRegularFile((tree / "dir").c_str()));
    EXPECT_FALSE(isRegularFile((tree / "missing").c_str()));
    EXPECT_FALSE(isRegularFile(""));
}

} // namespace
