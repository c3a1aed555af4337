#include "installer/command_name.h"
#include "installer/install.h"
#include "installer/record.h"
#include "installer/sha256.h"
#include "installer/system.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace fs = std::filesystem;

namespace {

std::string readAll(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeAll(const fs::path& file, const std::string& content)
{
    std::ofstream(file, std::ios::binary) << content;
}

// A launcher stand-in: some bytes, the marker with a version, more bytes.
std::string fakeLauncher(const std::string& version)
{
    return std::string("\x7f" "ELF launcher code ", 18) + launcherMarkerPrefix() + version + std::string(300, '\0');
}

// What each file of a directory is: "link:TARGET", "file:CONTENT" or "dir".
std::map<std::string, std::string> listing(const fs::path& directory)
{
    std::map<std::string, std::string> entries;
    for (const auto& entry : fs::directory_iterator(directory)) {
        const std::string name = entry.path().filename().u8string();
        if (entry.is_symlink())
            entries[name] = "link:" + fs::read_symlink(entry.path()).u8string();
        else if (entry.is_directory())
            entries[name] = "dir";
        else
            entries[name] = "file:" + readAll(entry.path());
    }
    return entries;
}

struct Outcome {
    int status;
    std::string out;
    std::string err;
    InstallCounts counts;
};

class InstallerTest : public testing::TestWithParam<CommandForm> {
protected:
    InstallerTest()
    {
        fs::create_directories(root() / "cmd");
        fs::create_directories(root() / "lib" / "scripts");
        fs::create_directories(root() / "lib" / "locale");
        writeAll(launcher(), fakeLauncher("8.2.0"));
    }
    fs::path root() const { return fs::u8path(tree_.path()) / "root"; }
    fs::path cmd() const { return root() / "cmd"; }
    std::string suffix() const { return GetParam() == CommandForm::Copy ? ".exe" : ""; }
    fs::path launcher() const { return cmd() / ("perllauncher" + suffix()); }
    fs::path command(const std::string& name) const { return cmd() / fs::u8path(name + suffix()); }

    Outcome run(bool prune = false, bool dryRun = false, bool removeAll = false, fs::path target = {},
                fs::path commandsRun = {}, int lockWait = 30)
    {
        InstallRequest request;
        request.root = root();
        request.target = target.empty() ? root() : target;
        request.launcher = commandsRun.empty() ? launcher() : commandsRun;
        request.form = GetParam();
        request.suffix = suffix();
        request.prune = prune;
        request.dryRun = dryRun;
        request.removeAll = removeAll;
        request.lockWaitSeconds = lockWait;
        std::ostringstream out;
        std::ostringstream err;
        Outcome outcome{};
        outcome.status = installCommands(request, out, err, outcome.counts);
        outcome.out = out.str();
        outcome.err = err.str();
        return outcome;
    }

    // True when the command runs the current launcher.
    bool isCurrent(const fs::path& path) const
    {
        if (GetParam() == CommandForm::SymbolicLink)
            return fs::is_symlink(path) && fs::read_symlink(path) == "perllauncher";
        return !fs::is_symlink(path) && readAll(path) == readAll(launcher());
    }

    TempTree tree_;
};

std::vector<CommandForm> formsToTest()
{
    // Copies are plain file operations and are checked everywhere; symbolic
    // links only where the platform makes its commands that way.
    std::vector<CommandForm> forms{CommandForm::Copy};
    if (commandsAreLinks())
        forms.push_back(CommandForm::SymbolicLink);
    return forms;
}

INSTANTIATE_TEST_SUITE_P(Forms, InstallerTest, testing::ValuesIn(formsToTest()),
                         [](const testing::TestParamInfo<CommandForm>& info) {
                             return info.param == CommandForm::Copy ? "Copy" : "SymbolicLink";
                         });

TEST_P(InstallerTest, GivesEveryScriptItsCommandAndLeavesOtherFilesAlone)
{
    writeAll(cmd() / "alpha.pl", "1;");
    writeAll(root() / "lib" / "scripts" / "two words.pl", "1;");
    writeAll(root() / "lib" / "scripts" / "my.tool.pl", "1;");
    writeAll(cmd() / "gamma.pl", "1;");
    writeAll(command("gamma"), "#!/bin/sh\necho mine\n");
    writeAll(cmd() / "delta.pl", "1;");
    fs::create_directory(command("delta"));
    fs::create_directory(cmd() / "folder.pl");
    writeAll(cmd() / "perllauncher.pl", "1;");

    const Outcome first = run();
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_TRUE(isCurrent(command("alpha")));
    EXPECT_TRUE(isCurrent(command("two words")));
    EXPECT_FALSE(fs::exists(command("two")));
    EXPECT_FALSE(fs::exists(command("folder")));
    EXPECT_FALSE(fs::exists(command("my.tool")));
    EXPECT_EQ(readAll(command("gamma")), "#!/bin/sh\necho mine\n");
    EXPECT_TRUE(fs::is_directory(command("delta")));
    EXPECT_EQ(readAll(launcher()), fakeLauncher("8.2.0"));
    EXPECT_NE(first.out.find("created: " + command("two words").u8string() + " ("), std::string::npos) << first.out;
    EXPECT_NE(first.out.find("left alone: " + command("gamma").u8string() + " (not a launcher)"), std::string::npos);
    EXPECT_NE(first.out.find("my.tool.pl (a command with a dot"), std::string::npos);
    EXPECT_NE(first.out.find("perllauncher.pl (its command would be the launcher itself)"), std::string::npos);
    EXPECT_EQ(first.counts.created, 2);
    EXPECT_EQ(first.counts.leftAlone, 4);

    const auto before = listing(cmd());
    const Outcome second = run(true);
    EXPECT_EQ(second.status, 0);
    EXPECT_EQ(second.counts.created + second.counts.refreshed + second.counts.removed, 0) << second.out;
    EXPECT_EQ(second.counts.kept, 2);
    EXPECT_EQ(listing(cmd()), before);
    EXPECT_NE(second.out.find("0 created, 0 refreshed, 2 already there, 4 left alone, 0 removed"), std::string::npos);
}

TEST_P(InstallerTest, RefreshesCommandsThatRunAnotherVersion)
{
    for (const char* name : {"old copy", "older"})
        writeAll(cmd() / (std::string(name) + ".pl"), "1;");
    writeAll(command("old copy"), fakeLauncher("7.1.0"));
    // An unrelated program that merely mentions the launcher's name is no launcher.
    writeAll(command("older"), "perllauncher " + std::string(fakeLauncher("x").substr(0, 30)));

    const Outcome outcome = run();
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_TRUE(isCurrent(command("old copy")));
    EXPECT_NE(outcome.out.find("refreshed: " + command("old copy").u8string()), std::string::npos) << outcome.out;
    EXPECT_FALSE(isCurrent(command("older")));
    EXPECT_EQ(outcome.counts.refreshed, 1);
    EXPECT_EQ(outcome.counts.leftAlone, 1);
}

TEST_P(InstallerTest, ReplacingTheLauncherFileReachesEveryCommandAfterARun)
{
    writeAll(cmd() / "alpha.pl", "1;");
    ASSERT_EQ(run().status, 0);
    // A package upgrade writes a new file in the launcher's place.
    fs::remove(launcher());
    writeAll(launcher(), fakeLauncher("8.3.0"));
    const Outcome outcome = run();
    EXPECT_EQ(outcome.status, 0);
    EXPECT_TRUE(isCurrent(command("alpha")));
    EXPECT_EQ(readAll(command("alpha")), fakeLauncher("8.3.0"));
    // A link already reaches the new file; a copy or hard link is refreshed.
    EXPECT_EQ(outcome.counts.refreshed, GetParam() == CommandForm::Copy ? 1 : 0);
}

TEST_P(InstallerTest, PruneRemovesOnlyLaunchersWhoseScriptHasGone)
{
    for (const char* name : {"alpha", "beta", "my"})
        writeAll(cmd() / (std::string(name) + ".pl"), "1;");
    ASSERT_EQ(run().status, 0);
    // Launcher copies the installer never makes: names with a dot, such as
    // a backup, and (where commands are links) a copy made by hand.
    writeAll(command("my.tool"), readAll(launcher()));   // runs my.pl
    writeAll(command("your.tool"), readAll(launcher())); // would run your.pl
    writeAll(cmd() / ("perllauncher.bak" + suffix()), readAll(launcher()));
    writeAll(command("handmade"), readAll(launcher()));
    writeAll(command("other"), "not a launcher");
    fs::remove(cmd() / "alpha.pl");
    fs::rename(cmd() / "beta.pl", root() / "lib" / "scripts" / "beta.pl");

    const Outcome kept = run();
    EXPECT_TRUE(fs::exists(fs::symlink_status(command("alpha"))));
    EXPECT_EQ(kept.counts.removed, 0);

    const Outcome dry = run(true, true);
    EXPECT_TRUE(fs::exists(fs::symlink_status(command("alpha"))));
    EXPECT_NE(dry.out.find("would remove: " + command("alpha").u8string()), std::string::npos) << dry.out;

    const Outcome pruned = run(true);
    EXPECT_EQ(pruned.status, 0) << pruned.err;
    EXPECT_FALSE(fs::exists(fs::symlink_status(command("alpha"))));
    EXPECT_TRUE(fs::exists(command("your.tool")));
    EXPECT_TRUE(fs::exists(command("my.tool")));
    EXPECT_TRUE(fs::exists(cmd() / ("perllauncher.bak" + suffix())));
    EXPECT_NE(pruned.out.find("removed: " + command("alpha").u8string() + " (its script has gone)"),
              std::string::npos) << pruned.out;
    EXPECT_TRUE(isCurrent(command("beta")));
    EXPECT_EQ(readAll(command("other")), "not a launcher");
    EXPECT_TRUE(fs::exists(launcher()));
    // Only what the installer recorded goes: a copy made by hand stays.
    EXPECT_TRUE(fs::exists(command("handmade")));
    EXPECT_EQ(pruned.counts.removed, 1);
}

// Commands made to run another launcher file: pruning them never takes the
// suite's own launcher, which has no script either.
TEST_P(InstallerTest, PruneNeverTakesTheLauncherItself)
{
    writeAll(cmd() / "alpha.pl", "1;");
    const fs::path trial = fs::u8path(tree_.path()) / ("trial" + suffix());
    writeAll(trial, fakeLauncher("9.0.0"));
    const Outcome outcome = run(true, false, false, {}, trial);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(readAll(launcher()), fakeLauncher("8.2.0"));
    EXPECT_EQ(readAll(command("alpha")), fakeLauncher("9.0.0"));
    EXPECT_EQ(outcome.counts.removed, 0) << outcome.out;
    EXPECT_EQ(run(false, false, true).status, 0);
    EXPECT_EQ(readAll(launcher()), fakeLauncher("8.2.0"));
}

// A run that was cut off leaves its temporary file, half written or whole;
// the next run replaces it and finishes.
TEST_P(InstallerTest, LeftoverOfARunCutOffIsReplaced)
{
    writeAll(cmd() / "alpha.pl", "1;");
    // The scratch name of this version and the temporary name of the one before.
    const fs::path leftover = cmd() / ".install-commands-0123456789abcdef.tmp";
    const fs::path older = cmd() / fs::u8path(".alpha" + suffix() + ".install-commands-new");
    writeAll(leftover, readAll(launcher()).substr(0, 10));
    writeAll(older, readAll(launcher()).substr(0, 10));
    const Outcome outcome = run();
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_TRUE(isCurrent(command("alpha")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(leftover)));
    EXPECT_FALSE(fs::exists(fs::symlink_status(older)));
    for (const auto& entry : listing(cmd()))
        EXPECT_FALSE(isScratchName(entry.first)) << entry.first;
}

TEST_P(InstallerTest, DryRunChangesNothing)
{
    writeAll(cmd() / "alpha.pl", "1;");
    writeAll(cmd() / "beta.pl", "1;");
    writeAll(command("beta"), fakeLauncher("7.0.0"));
    const auto before = listing(cmd());
    const Outcome outcome = run(true, true);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(listing(cmd()), before);
    EXPECT_NE(outcome.out.find("would create: " + command("alpha").u8string()), std::string::npos) << outcome.out;
    EXPECT_NE(outcome.out.find("would refresh: " + command("beta").u8string()), std::string::npos);
    EXPECT_NE(outcome.out.find("(dry run: nothing changed)"), std::string::npos);
}

TEST_P(InstallerTest, ServesATargetOtherThanTheRoot)
{
    const fs::path target = fs::u8path(tree_.path()) / "my suite";
    fs::create_directories(target / "cmd");
    writeAll(target / "cmd" / "local.pl", "1;");
    writeAll(root() / "lib" / "scripts" / "shared.pl", "1;");

    const Outcome first = run(false, false, false, target);
    EXPECT_EQ(first.status, 0) << first.err;
    const fs::path local = target / "cmd" / ("local" + suffix());
    const fs::path shared = target / "cmd" / ("shared" + suffix());
    EXPECT_EQ(readAll(local), readAll(launcher()));
    EXPECT_EQ(readAll(shared), readAll(launcher()));
    EXPECT_FALSE(fs::exists(command("local")));
    EXPECT_FALSE(fs::exists(command("shared")));
    if (GetParam() == CommandForm::SymbolicLink) {
        // The links name a copy of the launcher beside them.
        EXPECT_EQ(fs::read_symlink(local), "perllauncher");
        EXPECT_FALSE(fs::is_symlink(target / "cmd" / "perllauncher"));
    }

    fs::remove(launcher());
    writeAll(launcher(), fakeLauncher("8.3.0"));
    const Outcome upgraded = run(false, false, false, target);
    EXPECT_EQ(upgraded.status, 0);
    EXPECT_EQ(readAll(local), fakeLauncher("8.3.0"));
    EXPECT_EQ(readAll(shared), fakeLauncher("8.3.0"));
}

// Links name the launcher they run; copies carry no such name.
class LinkInstallerTest : public InstallerTest {};
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(LinkInstallerTest);

// Commands a run with another launcher file made stay the installer's own:
// a later run with the usual launcher takes them over, and prunes them.
TEST_P(LinkInstallerTest, CommandsMadeWithAnotherLauncherStayRecorded)
{
    const fs::path target = fs::u8path(tree_.path()) / "other";
    fs::create_directories(target / "cmd");
    writeAll(target / "cmd" / "z.pl", "1;");
    const fs::path other = fs::u8path(tree_.path()) / "pl2";
    writeAll(other, fakeLauncher("8.1.9"));
    const Outcome first = run(false, false, false, target, other);
    ASSERT_EQ(first.status, 0) << first.err;
    ASSERT_EQ(fs::read_symlink(target / "cmd" / "z"), "pl2");

    const Outcome usual = run(false, false, false, target);
    EXPECT_EQ(usual.status, 0) << usual.err;
    EXPECT_EQ(usual.out.find("left alone:"), std::string::npos) << usual.out;
    EXPECT_EQ(fs::read_symlink(target / "cmd" / "z"), "perllauncher");
    EXPECT_EQ(readAll(target / "cmd" / "z"), readAll(launcher()));

    fs::remove(target / "cmd" / "z.pl");
    const Outcome pruned = run(true, false, false, target);
    EXPECT_EQ(pruned.status, 0) << pruned.err;
    EXPECT_FALSE(fs::is_symlink(target / "cmd" / "z"));
}

// A link whose text cannot be read is listed without it, and the failure is
// said with its reason.
TEST_P(LinkInstallerTest, ListSaysWhenALinkCannotBeRead)
{
    writeAll(cmd() / "alpha.pl", "1;");
    ASSERT_EQ(run().status, 0);
    InstallRequest request;
    request.root = request.target = root();
    request.launcher = launcher();
    request.form = GetParam();
    std::ostringstream out;
    std::ostringstream err;
    const LinkReader failing = [](const Directory&, const std::string&, std::string&) { return FsError{EIO}; };
    EXPECT_EQ(listCommands(request, out, err, failing), 1);
    EXPECT_EQ(out.str(), "alpha: symbolic link, launcher 8.2.0\n"
                         "perllauncher: the launcher, launcher 8.2.0\n"
                         "install-commands: 1 commands made by the installer in " + cmd().u8string() + "\n");
    EXPECT_EQ(err.str(), "install-commands: cannot read the link " + (cmd() / "alpha").u8string() + ": "
                             + fsErrorText(FsError{EIO}) + "\n");
}

std::vector<CommandForm> linkFormWhereUsed()
{
    return commandsAreLinks() ? std::vector<CommandForm>{CommandForm::SymbolicLink} : std::vector<CommandForm>{};
}

INSTANTIATE_TEST_SUITE_P(Links, LinkInstallerTest, testing::ValuesIn(linkFormWhereUsed()));

TEST_P(InstallerTest, RemoveAllTakesEveryCommandAndNothingElse)
{
    writeAll(cmd() / "alpha.pl", "1;");
    writeAll(cmd() / "gamma.pl", "1;");
    writeAll(command("gamma"), "mine");
    ASSERT_EQ(run().status, 0);
    writeAll(cmd() / ("perllauncher.bak" + suffix()), readAll(launcher()));
    const Outcome outcome = run(false, false, true);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_FALSE(fs::exists(fs::symlink_status(command("alpha"))));
    EXPECT_TRUE(fs::exists(cmd() / ("perllauncher.bak" + suffix())));
    EXPECT_TRUE(fs::exists(cmd() / "alpha.pl"));
    EXPECT_EQ(readAll(command("gamma")), "mine");
    EXPECT_EQ(readAll(launcher()), fakeLauncher("8.2.0"));
    // An emptied cmd/ keeps no record.
    EXPECT_FALSE(fs::exists(cmd() / recordFileName));
}

TEST_P(InstallerTest, RefusesWhatIsNotALauncherOrNotASuite)
{
    writeAll(cmd() / "alpha.pl", "1;");
    fs::remove(launcher());
    Outcome outcome = run();
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.err.find("no launcher " + launcher().u8string()), std::string::npos) << outcome.err;

    writeAll(launcher(), "just a file");
    outcome = run();
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.err.find("is not a launcher"), std::string::npos);
    EXPECT_FALSE(fs::exists(fs::symlink_status(command("alpha"))));

    writeAll(launcher(), fakeLauncher("8.2.0"));
    const fs::path target = fs::u8path(tree_.path()) / "no cmd here";
    fs::create_directories(target);
    outcome = run(false, false, false, target);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.err.find("no directory"), std::string::npos);

    // Commands made for a root without catalogs would all fail at once.
    fs::remove(root() / "lib" / "locale");
    const auto before = listing(cmd());
    outcome = run();
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, "install-commands: " + root().u8string()
                               + " is not an installation root: it has no lib/locale directory\n");
    EXPECT_EQ(listing(cmd()), before);
}

// A lib or lib/locale that is there but cannot be opened is named with the
// system's reason; one that is not a directory at all is still missing.
TEST_P(InstallerTest, AnUnopenableRootSaysWhy)
{
    if (!commandsAreLinks())
        GTEST_SKIP() << "the loops are symbolic links";
    writeAll(cmd() / "alpha.pl", "1;");
    const std::string notRoot = "install-commands: " + root().u8string() + " is not an installation root: ";
    const std::string loop = fsErrorText(FsError{ELOOP});
    fs::rename(root() / "lib", root() / "real lib");
    const struct {
        const char* lib;    // what lib is: a link or the real directory
        const char* locale; // what lib/locale is: a link, a file or a directory
        std::string err;
    } cases[] = {
        {"loop", "dir", notRoot + "cannot open lib: " + loop + "\n"},
        {"real", "loop", notRoot + "cannot open lib/locale: " + loop + "\n"},
        {"real", "file", notRoot + "it has no lib/locale directory\n"},
    };
    for (const auto& c : cases) {
        fs::remove_all(root() / "real lib" / "locale");
        fs::remove(root() / "lib");
        if (std::string(c.lib) == "loop")
            fs::create_symlink("lib", root() / "lib");
        else
            fs::create_directory_symlink("real lib", root() / "lib");
        if (std::string(c.locale) == "loop")
            fs::create_symlink("locale", root() / "real lib" / "locale");
        else if (std::string(c.locale) == "file")
            writeAll(root() / "real lib" / "locale", "");
        else
            fs::create_directory(root() / "real lib" / "locale");
        const auto before = listing(cmd());
        const Outcome outcome = run();
        EXPECT_EQ(outcome.status, 1) << c.lib << " " << c.locale;
        EXPECT_EQ(outcome.err, c.err) << c.lib << " " << c.locale;
        EXPECT_EQ(listing(cmd()), before) << c.lib << " " << c.locale;
    }
}

TEST(LauncherMarker, IsFoundWhereverItLiesInAProgram)
{
    TempTree tree;
    const std::string marker = launcherMarkerPrefix();
    const std::string elf("\x7f" "ELF", 4);
    // Around the reading chunk's edge, at both ends, cut short, and in files
    // that are not programs.
    const struct {
        std::string head;
        std::size_t offset;
        std::size_t length;
        bool found;
    } cases[] = {
        {elf, 0, marker.size(), true},
        {"MZ", 0, marker.size(), true},
        {elf, 65536 - 5, marker.size(), true},
        {elf, 65536, marker.size(), true},
        {elf, 3 * 65536 - 1, marker.size(), true},
        {elf, 100, marker.size() - 1, false},
        {elf, 65536 - 5, marker.size() - 1, false},
        {"#!/usr/bin/perl\n", 10, marker.size(), false},
        {"", 0, marker.size(), false},
        {std::string("\x7f" "EL", 3), 0, 0, false},
    };
    for (const auto& c : cases) {
        std::string content = c.head + std::string(c.offset, 'x') + marker.substr(0, c.length);
        const fs::path file = fs::u8path(tree / "file");
        writeAll(file, content);
        EXPECT_EQ(carriesLauncherMarker(file), c.found) << c.head << " " << c.offset << " " << c.length;
    }
    EXPECT_FALSE(carriesLauncherMarker(fs::u8path(tree / "missing")));
    EXPECT_FALSE(carriesLauncherMarker(fs::u8path(tree.path())));

    // A file larger than any launcher is not read through: a big file at a
    // command's name would slow every run of the installer.
    const fs::path big = fs::u8path(tree / "big");
    writeAll(big, elf + marker);
    fs::resize_file(big, (std::uintmax_t{64} << 20) + 1);
    EXPECT_FALSE(carriesLauncherMarker(big));
}

// Hand-made files stay, whatever they hold and however they are named: only
// commands the installer recorded, whose file is still what it made and
// whose script has gone, are removed.
TEST_P(InstallerTest, PruneTakesOnlyWhatTheInstallerRecorded)
{
    const bool links = GetParam() == CommandForm::SymbolicLink;
    const bool caseBlind = nameKey("a") == nameKey("A");
    for (const char* name : {"gone", "stays", "replaced"})
        writeAll(cmd() / (std::string(name) + ".pl"), "1;");
    ASSERT_EQ(run().status, 0);
    const std::string bytes = readAll(launcher());
    struct Case {
        std::string name;
        bool link; // a link to the launcher, else a copy of it
    };
    std::vector<Case> handMade = {
        {"perllauncher - Copy" + suffix(), false}, // Explorer's name for a copy
        {"perllauncher_old" + suffix(), false},
        {"perllauncher.bak" + suffix(), false},
        {"handmade" + suffix(), false},
        {"my.tool" + suffix(), false},
    };
    if (links)
        handMade.push_back({"mine", true});
    if (!caseBlind)
        handMade.push_back({"PerlLauncher" + suffix(), false});
    for (const Case& c : handMade) {
        if (c.link)
            fs::create_symlink("perllauncher", cmd() / fs::u8path(c.name));
        else
            writeAll(cmd() / fs::u8path(c.name), bytes);
    }
    // A native program put in place of a command the installer made.
    fs::remove(command("replaced"));
    writeAll(command("replaced"), "MZ a native program");
    fs::remove(cmd() / "gone.pl");
    fs::remove(cmd() / "replaced.pl");
    if (caseBlind) {
        // Names differ only in case: the same file to the system.
        fs::rename(cmd() / "stays.pl", cmd() / "STAYS.PL");
        fs::rename(launcher(), cmd() / ("PerlLauncher" + suffix()));
    }
    const auto before = listing(cmd());

    const Outcome pruned = run(true);
    EXPECT_EQ(pruned.status, 0) << pruned.err;
    EXPECT_NE(pruned.out.find("removed: " + command("gone").u8string() + " (its script has gone)"),
              std::string::npos) << pruned.out;
    EXPECT_NE(pruned.out.find("left alone: " + command("replaced").u8string() + " (changed since the installer made it"),
              std::string::npos) << pruned.out;
    EXPECT_EQ(pruned.counts.removed, 1) << pruned.out;
    auto expected = before;
    expected.erase("gone" + suffix());
    auto after = listing(cmd());
    after.erase(recordFileName);
    expected.erase(recordFileName);
    EXPECT_EQ(after, expected);
    // The launcher is still found by its name in any case.
    const Outcome again = run(true);
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.counts.removed, 0) << again.out;
}

// A record written by hand names files the installer never made: beyond
// cmd/ (a separator of either system), cut short by the system (a NUL),
// streams, devices, backups and the launcher itself. Such entries are named
// as ignored, and neither prune nor removal touches any file for them.
TEST_P(InstallerTest, TamperedRecordTouchesNothingOutsideItsNames)
{
    const bool links = GetParam() == CommandForm::SymbolicLink;
    const bool windowsRules = namesFollowWindowsRules();
    writeAll(cmd() / "keep.pl", "1;");
    ASSERT_EQ(run().status, 0);
    const std::string bytes = readAll(launcher());
    const auto handMade = [&](const fs::path& file) {
        if (links)
            fs::create_symlink("perllauncher", file);
        else
            writeAll(file, bytes);
    };
    const struct {
        std::string name;
        bool everywhere; // refused on every system, else only where Windows reads names
    } cases[] = {
        {"sub/x" + suffix(), true},
        {"sub\\x" + suffix(), true},
        {"sub2\\perllauncher" + suffix(), true},
        {std::string("keep") + suffix() + std::string("\0junk", 5), true},
        {"line\nfeed" + suffix(), true},
        {"perllauncher.bak" + suffix(), true},
        {"perllauncher" + suffix(), true},
        {"..", true},
        {"name:stream" + suffix(), false},
        {"CON" + suffix(), false},
        {"com1" + suffix(), false},
        {"Lpt9" + suffix(), false},
    };
    fs::create_directories(cmd() / "sub");
    fs::create_directories(cmd() / "sub2");
    handMade(cmd() / "sub" / ("x" + suffix()));
    handMade(cmd() / "sub2" / ("perllauncher" + suffix()));
    handMade(cmd() / ("perllauncher.bak" + suffix()));
    if (!windowsRules) {
        // Plain file names on POSIX, which the rule still refuses.
        handMade(cmd() / ("sub\\x" + suffix()));
        handMade(cmd() / ("line\nfeed" + suffix()));
    }
    std::vector<RecordedCommand> record;
    ASSERT_TRUE(parseRecord(readAll(cmd() / recordFileName), record));
    ASSERT_EQ(record.size(), 1u);
    for (const auto& c : cases) {
        RecordedCommand command = record[0];
        command.name = c.name;
        record.push_back(command);
    }
    writeAll(cmd() / recordFileName, formatRecord(record));
    const auto unchanged = [&] {
        auto files = listing(cmd());
        files.erase(recordFileName);
        files.erase(lockFileName);
        files["sub/x"] = listing(cmd() / "sub").at("x" + suffix());
        files["sub2/perllauncher"] = listing(cmd() / "sub2").at("perllauncher" + suffix());
        return files;
    };
    const auto before = unchanged();

    fs::remove(cmd() / "keep.pl");
    writeAll(cmd() / "keep.pl", "1;");
    const Outcome pruned = run(true);
    EXPECT_EQ(pruned.status, 0) << pruned.err;
    EXPECT_EQ(unchanged(), before) << pruned.out;
    for (const auto& c : cases) {
        const bool ignored = c.everywhere || windowsRules;
        EXPECT_EQ(pruned.out.find("ignored in the record: " + printableName(c.name) + " (the name ") != std::string::npos,
                  ignored) << printableName(c.name) << "\n" << pruned.out;
    }

    const Outcome removed = run(false, false, true);
    EXPECT_EQ(removed.status, 0) << removed.err;
    auto expected = before;
    expected.erase("keep" + suffix());
    EXPECT_EQ(unchanged(), expected) << removed.out;
    EXPECT_EQ(removed.counts.removed, 1) << removed.out;
}

// Prune and removal take a command only while it is still as made: a copy
// with the recorded size and digest, a link to the launcher file it was
// made for. A changed one stays, with the reason.
TEST_P(InstallerTest, ChangedCommandsAreLeftWithTheReason)
{
    const bool links = GetParam() == CommandForm::SymbolicLink;
    for (const char* name : {"signed", "plain"})
        writeAll(cmd() / (std::string(name) + ".pl"), "1;");
    ASSERT_EQ(run().status, 0);
    if (links) {
        // Another launcher file beside it, and the link now leads there.
        writeAll(cmd() / "perllauncher-patched", fakeLauncher("8.2.0-patched"));
        fs::remove(command("signed"));
        fs::create_symlink("perllauncher-patched", command("signed"));
    } else {
        // Still a launcher of this version, with a signature added.
        writeAll(command("signed"), readAll(launcher()) + "signature");
    }
    const std::string changed = readAll(command("signed"));
    fs::remove(cmd() / "signed.pl");
    fs::remove(cmd() / "plain.pl");
    const Outcome pruned = run(true);
    EXPECT_EQ(pruned.status, 0) << pruned.err;
    EXPECT_EQ(readAll(command("signed")), changed);
    EXPECT_FALSE(fs::exists(fs::symlink_status(command("plain"))));
    EXPECT_NE(pruned.out.find("left alone: " + command("signed").u8string() + " (changed since the installer made it: "
                              + (links ? "it is no longer a link to the launcher file it was made for)\n"
                                       : "its size or SHA-256 is no longer the recorded one)\n")),
              std::string::npos) << pruned.out;
    EXPECT_EQ(pruned.counts.removed, 1);
    EXPECT_EQ(run(false, false, true).counts.removed, 0);
    EXPECT_EQ(readAll(command("signed")), changed);
}

// The record an earlier version wrote ("KIND NAME" lines, nothing of what
// each was made as) still counts: its commands are pruned by the rule that
// version kept, and the next record says what each is made as.
TEST_P(InstallerTest, RecordOfAnEarlierVersionStillCounts)
{
    const bool links = GetParam() == CommandForm::SymbolicLink;
    for (const char* name : {"alpha", "beta"})
        writeAll(cmd() / (std::string(name) + ".pl"), "1;");
    ASSERT_EQ(run().status, 0);
    // What the earlier version made: a command of an older launcher.
    if (!links)
        writeAll(command("alpha"), fakeLauncher("8.1.0"));
    const std::string kind = links ? "link " : "copy ";
    writeAll(cmd() / recordFileName, "# install-commands: the commands it made here (KIND NAME a line)\n" + kind
                                         + "alpha" + suffix() + "\n" + kind + "beta" + suffix() + "\n");
    fs::remove(cmd() / "alpha.pl");
    const Outcome pruned = run(true);
    EXPECT_EQ(pruned.status, 0) << pruned.err;
    EXPECT_FALSE(fs::exists(fs::symlink_status(command("alpha")))) << pruned.out;
    EXPECT_TRUE(isCurrent(command("beta")));
    std::vector<RecordedCommand> record;
    ASSERT_TRUE(parseRecord(readAll(cmd() / recordFileName), record));
    ASSERT_EQ(record.size(), 1u);
    EXPECT_EQ(record[0].name, "beta" + suffix());
    EXPECT_TRUE(record[0].madeAsKnown());
}

TEST_P(InstallerTest, NothingIsPrunedWhenAScriptDirectoryCannotBeRead)
{
    writeAll(root() / "lib" / "scripts" / "shared.pl", "1;");
    writeAll(cmd() / "local.pl", "1;");
    ASSERT_EQ(run().status, 0);
    // Whatever stops the listing (here a file where the directory was) says
    // nothing about which scripts are there.
    fs::remove_all(root() / "lib" / "scripts");
    writeAll(root() / "lib" / "scripts", "not a directory");
    fs::remove(cmd() / "local.pl");
    const auto before = listing(cmd());
    const Outcome outcome = run(true);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.err.find("cannot read " + (root() / "lib" / "scripts").u8string() + ": "), std::string::npos)
        << outcome.err;
    EXPECT_NE(outcome.out.find("nothing pruned"), std::string::npos) << outcome.out;
    EXPECT_EQ(outcome.counts.removed, 0);
    EXPECT_EQ(listing(cmd()), before);
}

// The first run over a cmd/ made by an older installer (no record) takes on
// only what is unmistakably a command: links to the launcher beside them,
// copies with the launcher's bytes named after a script.
TEST_P(InstallerTest, AdoptsOnlyItsOwnOnTheFirstRun)
{
    const bool links = GetParam() == CommandForm::SymbolicLink;
    const std::string bytes = readAll(launcher());
    writeAll(cmd() / "kept.pl", "1;");
    writeAll(command("orphan"), bytes);
    if (links) {
        fs::create_symlink("perllauncher", command("old"));
        fs::create_symlink("perllauncher", cmd() / "dotted.x");
        fs::create_symlink(launcher(), cmd() / "absolute");
    } else {
        writeAll(command("kept"), bytes);
    }
    const Outcome dry = run(true, true);
    EXPECT_NE(dry.out.find("would adopt: " + command(links ? "old" : "kept").u8string()), std::string::npos)
        << dry.out;
    EXPECT_FALSE(fs::exists(cmd() / recordFileName));
    const Outcome first = run(true);
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_TRUE(fs::exists(cmd() / recordFileName));
    EXPECT_TRUE(fs::exists(command("orphan")));
    // Every adoption is said and counted: it decides what prune and
    // removal take later.
    const std::string adopted = "adopted: " + command(links ? "old" : "kept").u8string()
        + (links ? " (a link to the launcher made before the record)\n"
                 : " (a copy of the launcher made before the record)\n");
    EXPECT_NE(first.out.find(adopted), std::string::npos) << first.out;
    EXPECT_EQ(first.counts.adopted, 1) << first.out;
    EXPECT_NE(first.out.find("install-commands: " + std::to_string(first.counts.created) + " created, 1 adopted, "),
              std::string::npos) << first.out;
    if (links) {
        EXPECT_FALSE(fs::exists(fs::symlink_status(command("old"))));
        EXPECT_TRUE(fs::is_symlink(cmd() / "dotted.x"));
        EXPECT_TRUE(fs::is_symlink(cmd() / "absolute"));
        EXPECT_EQ(first.counts.removed, 1) << first.out;
    } else {
        EXPECT_EQ(first.counts.kept, 1) << first.out;
        EXPECT_EQ(first.counts.removed, 0) << first.out;
    }
    EXPECT_EQ(run().out.find("adopt"), std::string::npos);
    fs::remove(cmd() / "kept.pl");
    const Outcome second = run(true);
    EXPECT_EQ(second.status, 0) << second.err;
    EXPECT_FALSE(fs::exists(fs::symlink_status(command("kept"))));
    EXPECT_TRUE(fs::exists(command("orphan")));
    EXPECT_EQ(second.counts.removed, 1) << second.out;
}

TEST_P(InstallerTest, GivesUpWaitingForAnotherRunAfterTheBound)
{
    writeAll(cmd() / "alpha.pl", "1;");
    Directory directory;
    ASSERT_FALSE(openDirectory(cmd().u8string(), directory));
    DirectoryLock held;
    FsError error;
    ASSERT_EQ(lockDirectory(directory, lockFileName, 0, [] {}, held, error), LockEnd::Taken);
    const auto start = std::chrono::steady_clock::now();
    const Outcome outcome = run(false, false, false, {}, {}, 1);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(outcome.status, 1);
    const std::string lock = (cmd() / lockFileName).u8string();
    EXPECT_EQ(outcome.err, "install-commands: waiting for " + lock + ", which another run holds\n"
                           "install-commands: gave up after 1 s waiting for " + lock + ", which another run still holds\n");
    EXPECT_LT(waited, std::chrono::seconds(5));
    EXPECT_FALSE(fs::exists(fs::symlink_status(command("alpha"))));
    held.reset();
    EXPECT_EQ(run(false, false, false, {}, {}, 1).status, 0);
}

// The scratch name never makes a name too long, and a dry run meets the
// failures a real run would.
TEST_P(InstallerTest, LongNamesWorkAndDryRunPredictsWhatCannot)
{
    const std::string longest(250, 'l');
    writeAll(cmd() / fs::u8path(longest + ".pl"), "1;");
    Outcome outcome = run();
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_TRUE(isCurrent(command(longest)));
    if (GetParam() == CommandForm::SymbolicLink)
        return;
    // NAME.pl of 255 bytes gives NAME.exe of 256.
    const std::string tooLong(252, 't');
    writeAll(cmd() / fs::u8path(tooLong + ".pl"), "1;");
    const std::string cannot = "install-commands: cannot write " + command(tooLong).u8string() + ": ";
    const Outcome dry = run(false, true);
    EXPECT_EQ(dry.status, 1) << dry.out;
    EXPECT_EQ(dry.err.rfind(cannot, 0), 0u) << dry.err;
    outcome = run();
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err.rfind(cannot, 0), 0u) << outcome.err;
    EXPECT_NE(outcome.out.find("1 failed"), std::string::npos) << outcome.out;
}

TEST_P(InstallerTest, ListsEachLauncherWithItsVersion)
{
    writeAll(cmd() / "alpha.pl", "1;");
    ASSERT_EQ(run().status, 0);
    writeAll(command("handmade"), fakeLauncher("7.0.0"));
    writeAll(command("other"), "not a launcher");
    InstallRequest request;
    request.root = request.target = root();
    request.launcher = launcher();
    request.form = GetParam();
    request.suffix = suffix();
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(listCommands(request, out, err), 0) << err.str();
    const std::string kind = GetParam() == CommandForm::SymbolicLink ? "symbolic link to perllauncher" : "copy";
    EXPECT_EQ(out.str(), "alpha" + suffix() + ": " + kind + ", launcher 8.2.0\n"
                         "handmade" + suffix() + ": copy, launcher 7.0.0, not made by the installer\n"
                         "perllauncher" + suffix() + ": the launcher, launcher 8.2.0\n"
                         "install-commands: 1 commands made by the installer in " + cmd().u8string() + "\n");
}

TEST_P(InstallerTest, RefusesACmdThatIsASymbolicLink)
{
    if (!commandsAreLinks())
        GTEST_SKIP() << "symbolic links are POSIX commands";
    writeAll(cmd() / "alpha.pl", "1;");
    const fs::path target = fs::u8path(tree_.path()) / "target";
    fs::create_directories(target);
    fs::create_directory_symlink(cmd(), target / "cmd");
    const Outcome outcome = run(false, false, false, target);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.err.find("it is a symbolic link"), std::string::npos) << outcome.err;
    EXPECT_FALSE(fs::exists(fs::symlink_status(command("alpha"))));
}

TEST(CommandRecord, ReadsBackEveryEntryItWrote)
{
    std::vector<RecordedCommand> written;
    for (const char* name : {"plain", "two words", "back\\slash", "line\nfeed", "tab\there", "\xc3\xbc" "ber", "-dash"}) {
        RecordedCommand command;
        command.name = name;
        command.kind = CommandKind::Link;
        command.target = std::string("pl\t\\2 ") + name;
        written.push_back(command);
    }
    RecordedCommand copy;
    copy.name = "copy.exe";
    copy.kind = CommandKind::Copy;
    copy.size = 18446744073709551615u;
    copy.digest = sha256Hex("x");
    written.push_back(copy);
    // Entries carried over from an older record: nothing known of what
    // they were made as.
    RecordedCommand older;
    older.name = "older link";
    written.push_back(older);
    older.name = "older copy";
    older.kind = CommandKind::Copy;
    written.push_back(older);

    std::vector<RecordedCommand> read;
    ASSERT_TRUE(parseRecord(formatRecord(written), read));
    ASSERT_EQ(read.size(), written.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i].name, written[i].name);
        EXPECT_EQ(read[i].kind, written[i].kind) << read[i].name;
        EXPECT_EQ(read[i].target, written[i].target) << read[i].name;
        EXPECT_EQ(read[i].size, written[i].size) << read[i].name;
        EXPECT_EQ(read[i].digest, written[i].digest) << read[i].name;
        EXPECT_EQ(read[i].madeAsKnown(), written[i].madeAsKnown()) << read[i].name;
    }

    // The record of earlier versions: "KIND NAME" lines.
    ASSERT_TRUE(parseRecord("# install-commands: the commands it made here (KIND NAME a line)\n"
                            "link a b\\\\c\ncopy d.exe\n",
                            read));
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].name, "a b\\c");
    EXPECT_EQ(read[1].kind, CommandKind::Copy);
    EXPECT_FALSE(read[0].madeAsKnown());
    EXPECT_FALSE(read[1].madeAsKnown());

    const std::string header = formatRecord({});
    const std::string digest = sha256Hex("");
    // Text that is not a record is refused whole, never half taken.
    for (const std::string& text :
         {std::string(), std::string("link\ta\tb\n"), header + "link\ta\tb\nfile\tb\tc\n", header + "link\t\tb\n",
          header + "link\ta\\x\tb\n", header + "link\ta\\\tb\n", header + "link\ta\n", header + "link a\n",
          header + "link\ta\tb\tc\n", header + "copy\ta\t12\n", header + "copy\ta\t12 " + digest.substr(1) + "\n",
          header + "copy\ta\t1x " + digest + "\n", header + "copy\ta\t " + digest + "\n"}) {
        std::vector<RecordedCommand> bad;
        EXPECT_FALSE(parseRecord(text, bad)) << text;
        EXPECT_TRUE(bad.empty()) << text;
    }
}

// Known answers: the standard's examples, and lengths around the block and
// padding edges (55, 56, 63, 64, 65 bytes), checked against sha256sum.
TEST(Sha256, GivesTheKnownDigests)
{
    const struct {
        std::string bytes;
        const char* digest;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
        {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
        {std::string(63, 'a'), "7d3e74a05d7db15bce4ad9ec0658ea98e3f06eeecf16b4c6fff2da457ddc2f34"},
        {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
        {std::string(65, 'a'), "635361c48bb9eab14198e76ea8ab7f1a41685d6ad62aa9146d301d4f17eb0ae0"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sha256Hex(c.bytes), c.digest) << c.bytes.size() << " bytes";
}

TEST(CommandName, TakesOnlyPlainNames)
{
    const struct {
        std::string name;
        const char* everywhere; // the problem on every system, or nullptr
        const char* onWindows;  // the problem where Windows reads names, or nullptr
    } cases[] = {
        {"tool", nullptr, nullptr},
        {"two words.exe", nullptr, nullptr},
        {"\xc3\xbc" "ber", nullptr, nullptr},
        {"CONSOLE.exe", nullptr, nullptr},
        {"COM0", nullptr, nullptr},
        {"LPT10.exe", nullptr, nullptr},
        {"", "is no file name", "is no file name"},
        {"..", "is no file name", "is no file name"},
        {"sub/x", "holds a path separator", "holds a path separator"},
        {"sub\\x.exe", "holds a path separator", "holds a path separator"},
        {std::string("keep\0junk", 9), "holds a control character", "holds a control character"},
        {"line\nfeed", "holds a control character", "holds a control character"},
        {"del\x7f", "holds a control character", "holds a control character"},
        {"name:stream", nullptr, "names a stream (it holds a colon)"},
        {"a*b", nullptr, "holds a character Windows does not take in file names"},
        {"trail.", nullptr, "ends in a dot or a blank"},
        {"trail ", nullptr, "ends in a dot or a blank"},
        {"\xff" "bad", nullptr, "is not valid UTF-8"},
        {"\xed\xa0\x80", nullptr, "is not valid UTF-8"}, // a surrogate
        {"\xc0\xaf", nullptr, "is not valid UTF-8"},     // an overlong "/"
        {"CON", nullptr, "is a reserved device name on Windows"},
        {"con.exe", nullptr, "is a reserved device name on Windows"},
        {"Nul.tar.gz", nullptr, "is a reserved device name on Windows"},
        {"AUX .exe", nullptr, "is a reserved device name on Windows"},
        {"prn", nullptr, "is a reserved device name on Windows"},
        {"COM1.exe", nullptr, "is a reserved device name on Windows"},
        {"lpt9", nullptr, "is a reserved device name on Windows"},
        {"CONOUT$.exe", nullptr, "is a reserved device name on Windows"},
        {"COM\xc2\xb9.exe", nullptr, "is a reserved device name on Windows"}, // COM¹
        {"lpt\xc2\xb3", nullptr, "is a reserved device name on Windows"},      // LPT³
        {"COM\xc2\xb9" "0", nullptr, nullptr},
        {"COM\xc2\xbd", nullptr, nullptr}, // ½ is no digit
    };
    for (const auto& c : cases) {
        EXPECT_EQ(commandNameProblem(c.name, false), c.everywhere ? c.everywhere : "") << printableName(c.name);
        EXPECT_EQ(commandNameProblem(c.name, true), c.onWindows ? c.onWindows : "") << printableName(c.name);
    }
    EXPECT_EQ(printableName(std::string("a\0b\n\xff\\ \xc3\xbc", 9)), "a\\x00b\\x0a\\xff\\ \xc3\xbc");
}

} // namespace
