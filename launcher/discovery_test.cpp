#include "launcher/discovery.h"
#include "platform/platform.h"
#include "support/short_path.h"
#include "support/sweep.h"
#include "support/test_support.h"

#include <QDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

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

TEST(ProgramName, FromArgumentZero)
{
    const struct {
        const char* argument0;
        const char* name;
    } cases[] = {
        {"C:\\suite\\cmd\\tool.exe", "tool"},
        {"/suite/cmd/tool", "tool"},
        {"C:/suite\\cmd/TOOL.EXE", "TOOL"},
        {"tool.ExE", "tool"},
        {"tool.ex", "tool.ex"},
        {"tool.exe.exe", "tool.exe"},
        {".exe", ""},
        {"dir\\.exe", ""},
        {"", ""},
        {"dir/", ""},
        {"\\\\//", ""},
        {"t\xC3\xA9l\xE9.exe", "t\xC3\xA9l\xE9"},
    };
    for (const auto& c : cases) {
        OwnedString name;
        ASSERT_EQ(programNameFromPath(c.argument0, name), Status::Ok);
        EXPECT_STREQ(name.get(), c.name) << c.argument0;
    }
    EXPECT_EQ(fileNameComponent(nullptr), nullptr);
    sweepAllocationFailures([] {
        OwnedString name;
        return programNameFromPath("tool", name);
    });
}

class Discovery : public testing::Test {
protected:
    std::string search(const char* name)
    {
        OwnedString directory;
        EXPECT_EQ(findExecutableDirectory(name, directory), Status::Ok);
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
        // A subdirectory named like the launcher in the current directory wins.
        CwdGuard cwd(tree / "work");
        EXPECT_EQ(search("tool"), shortForm(tree / "work"));
    }
    // A full path that does not name the file itself is joined onto every
    // PATH entry and found nowhere.
    EXPECT_EQ(search((tree / "suite/cmd/nothing").c_str()), "(null)");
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
        EnvGuard unset("ORLTGT", nullptr);
        std::string launcher = tree / ("suite/" + std::string(cmd) + "/" + exe("tool"));
        Installation where;
        ASSERT_EQ(resolveInstallation(launcher.c_str(), where), Status::Ok);
        EXPECT_STREQ(where.programName.get(), "tool");
        std::string cmdDirectory = shortForm(tree / ("suite/" + std::string(cmd)));
        EXPECT_EQ(orNull(where.cmdDirectory.get()), cmdDirectory);
        std::string target = cmdDirectory.substr(0, cmdDirectory.size() - 4);
        EXPECT_EQ(orNull(where.targetDirectory.get()), target);
        EXPECT_EQ(env("ORLTGT"), target);
    }
}

TEST_F(Resolution, OtherDirectoryNameIsTheTargetAndNotExported)
{
    Installation where;
    ASSERT_EQ(resolveInstallation((tree / ("suite/bin/" + exe("tool"))).c_str(), where), Status::Ok);
    EXPECT_EQ(orNull(where.targetDirectory.get()), shortForm(tree / "suite/bin"));
    EXPECT_EQ(env("ORLTGT"), "(null)");
}

TEST_F(Resolution, GivenTargetIsKeptInTheEnvironment)
{
    std::string given = tree.path() + "/suite//./";
    EnvGuard target("ORLTGT", given.c_str());
    Installation where;
    ASSERT_EQ(resolveInstallation((tree / ("suite/cmd/" + exe("tool"))).c_str(), where), Status::Ok);
    EXPECT_EQ(env("ORLTGT"), given);
    std::string converted = given;
    for (char& c : converted)
        if (c == '/')
            c = platformDirSeparator();
    EXPECT_EQ(orNull(where.targetDirectory.get()), shortForm(converted));
}

TEST_F(Resolution, LauncherNotFound)
{
    CwdGuard cwd(tree.path());
    Installation lost;
    EXPECT_EQ(resolveInstallation("tool", lost), Status::NoTarget);
    EXPECT_EQ(lost.targetDirectory.get(), nullptr);
    EXPECT_EQ(lost.interpreterDirectory.get(), nullptr);
    EnvGuard target("ORLTGT", "/given");
    Installation where;
    EXPECT_EQ(resolveInstallation("tool", where), Status::Ok);
    EXPECT_EQ(where.cmdDirectory.get(), nullptr);
    EXPECT_EQ(orNull(where.targetDirectory.get()), native("\\given"));
}

TEST_F(Resolution, BareNameFoundThroughPath)
{
    const char s = platformPathListSeparator();
    std::string entries = tree / "a" + s + s + tree / "suite/cmd";
    EnvGuard path("PATH", entries.c_str());
    CwdGuard cwd(tree / "root");
    Installation where;
    ASSERT_EQ(resolveInstallation("tool", where), Status::Ok);
    std::string cmdDirectory = shortForm(tree / "suite/cmd");
    EXPECT_EQ(orNull(where.cmdDirectory.get()), cmdDirectory);
    EXPECT_EQ(env("ORLTGT"), cmdDirectory.substr(0, cmdDirectory.size() - 4));
}

TEST_F(Resolution, InterpreterDirectoryGivenFoundOrDefaulted)
{
    std::string launcher = tree / ("suite/cmd/" + exe("tool"));
    {
        EnvGuard given("ORLEMBIN", "C:/perl/bin");
        Installation where;
        ASSERT_EQ(resolveInstallation(launcher.c_str(), where), Status::Ok);
        EXPECT_STREQ(where.interpreterDirectory.get(), "C:/perl/bin");
    }
    tree.writeFile("work/" + exe("Korvunperl"), "", true);
    {
        CwdGuard cwd(tree / "work");
        Installation where;
        ASSERT_EQ(resolveInstallation(launcher.c_str(), where), Status::Ok);
        EXPECT_EQ(orNull(where.interpreterDirectory.get()), shortForm(tree / "work"));
    }
    Installation defaulted;
    ASSERT_EQ(resolveInstallation(launcher.c_str(), defaulted), Status::Ok);
    EXPECT_EQ(orNull(defaulted.interpreterDirectory.get()), tree / "root/bin/intel/win32");
    EXPECT_EQ(orNull(defaulted.scriptsDirectory.get()), tree / "root/lib/scripts");
    EXPECT_EQ(orNull(defaulted.perlLibDirectory.get()), tree / "root/lib/perl");
    // Directories that exist are given in their short form.
    tree.makeDir("root/lib/perl");
    tree.makeDir("root/bin/intel/win32");
    Installation where;
    ASSERT_EQ(resolveInstallation(launcher.c_str(), where), Status::Ok);
    EXPECT_EQ(orNull(where.interpreterDirectory.get()), shortForm(tree / "root/bin/intel/win32"));
    EXPECT_EQ(orNull(where.perlLibDirectory.get()), shortForm(tree / "root/lib/perl"));
}

TEST_F(Resolution, DeliveryMarkInTheInterpreterDirectory)
{
    tree.writeFile("perl/delivery.mark", "M+VQ\n");
    EnvGuard given("ORLEMBIN", (tree / "perl").c_str());
    Installation where;
    ASSERT_EQ(resolveInstallation((tree / ("suite/cmd/" + exe("tool"))).c_str(), where), Status::Ok);
    EXPECT_EQ(where.productVariant, 1);
}

// Each allocation of the sequence fails in turn: status 1, or 7 where the
// export of the derived ORLTGT cannot be allocated; nothing later is set.
TEST_F(Resolution, EachAllocationFailureStopsTheSequence)
{
    std::string launcher = tree / ("suite/cmd/" + exe("tool"));
    sweepAllocationFailures(
        [&] {
            EnvGuard unset("ORLTGT", nullptr);
            Installation where;
            Status status = resolveInstallation(launcher.c_str(), where);
            EXPECT_EQ(where.perlLibDirectory == nullptr, status != Status::Ok);
            if (status == Status::NoEnvironmentSpace) {
                EXPECT_EQ(where.interpreterDirectory, nullptr);
            }
            return status;
        },
        {Status::NoMemory, Status::NoEnvironmentSpace});
}

TEST(Environment, ExportPutsTheEntry)
{
    EnvGuard restore("ORLEMSTUDIO_VERBOSE", nullptr);
    ASSERT_EQ(exportEnvironment("ORLEMSTUDIO_VERBOSE", "on"), Status::Ok);
    EXPECT_EQ(env("ORLEMSTUDIO_VERBOSE"), "on");
    sweepAllocationFailures([] {
        Status status = exportEnvironment("ORLEMSTUDIO_VERBOSE", "off");
        EXPECT_EQ(env("ORLEMSTUDIO_VERBOSE"), status == Status::Ok ? "off" : "on");
        return status;
    });
}

} // namespace
