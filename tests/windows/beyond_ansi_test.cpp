// The Windows launcher beyond the ANSI code page, under Wine: its text is
// UTF-8 inside (WTF-8 for a lone surrogate), so arguments and suite paths in
// any script reach the child intact; the launcher built without the
// manifest's UTF-8 code page behaves the same within its code page. Also: a
// terminated launcher takes its child with it, the catalog helper is held
// as the script is, the version resource, installation paths beyond
// MAX_PATH, and messages written to a console.
#include "launcher/version.h"
#include "support/probe_report.h"
#include "support/short_path.h"
#include "support/test_support.h"
#include "win_process.h"

#include <QDir>
#include <QFile>

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace {

using Args = std::vector<std::string>;

void copyFile(const std::string& from, const std::string& to)
{
    QFile::remove(QString::fromStdString(to));
    ASSERT_TRUE(QFile::copy(QString::fromStdString(from), QString::fromStdString(to))) << from << " -> " << to;
}

// A suite below top (relative to the tree): root with catalogs, their helper
// and the probe as interpreter, and the launcher as suite\cmd\tool.exe with tool.pl.
struct SuiteLayout {
    SuiteLayout(const TempTree& tree, const std::string& top, const char* launcher) : tree(tree)
    {
        base = tree / top;
        for (const char* dir : {"root/lib/locale", "root/lib/perl", "root/lib/tools", "root/bin/intel/win32", "suite/cmd"})
            tree.makeDir(top + "/" + dir);
        copyFile(CATALOG_HELPER, base + "\\root\\lib\\tools\\perllauncher-catalogs.exe");
        copyFile(launcher, base + "\\suite\\cmd\\tool.exe");
        copyFile(PROBE_BINARY, base + "\\root\\bin\\intel\\win32\\Korvunperl.exe");
        for (const char* catalog : {"perllauncher_de.qm", "zevoident_de.qm"})
            copyFile(std::string(LAUNCHER_LOCALE_DIR "/") + catalog, base + "\\root\\lib\\locale\\" + catalog);
        tree.writeFile(top + "/suite/cmd/tool.pl", "");
        cmd = shortForm(base + "\\suite\\cmd");
        interpreterDir = shortForm(base + "\\root\\bin\\intel\\win32");
        perlLib = shortForm(base + "\\root\\lib\\perl");
        prefix = "\"" + interpreterDir + "\\Korvunperl.exe\" \"-I" + perlLib + "\" \"" + cmd + "\\tool.pl\" ";
    }

    // Runs tool.exe with the exact raw command line, found through PATH;
    // ORLEMBIN is set only when given.
    WinRun launch(const std::string& raw, const char* orlembin = nullptr) const
    {
        EnvGuard root("KORVUNDIR", (base + "\\root").c_str());
        EnvGuard path("PATH", (base + "\\suite\\cmd;C:\\windows\\system32;C:\\windows").c_str());
        EnvGuard target("ORLTGT", nullptr);
        EnvGuard bin("ORLEMBIN", orlembin);
        WinRun run = runWindows(base + "\\suite\\cmd\\tool.exe", raw, tree.path());
        run.out = withoutCarriageReturns(run.out);
        run.err = withoutCarriageReturns(run.err);
        return run;
    }

    const TempTree& tree;
    std::string base, cmd, interpreterDir, perlLib, prefix;
};

TEST(WindowsManifest, CodePageIsUtf8WhereTheManifestIsEmbedded)
{
    // The test program carries the launcher's manifest resource.
    EXPECT_EQ(GetACP(), 65001u);

    HMODULE image = LoadLibraryExA(LAUNCHER_BINARY, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(image, nullptr);
    HRSRC resource = FindResourceA(image, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));
    ASSERT_NE(resource, nullptr);
    const char* data = static_cast<const char*>(LockResource(LoadResource(image, resource)));
    std::string manifest(data, SizeofResource(image, resource));
    FreeLibrary(image);
    for (const char* setting : {">UTF-8</activeCodePage>", ">true</longPathAware>", "level=\"asInvoker\"",
                                "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"})
        EXPECT_NE(manifest.find(setting), std::string::npos) << setting;
    // Windows 10 and later only: no earlier system is declared.
    for (const char* earlier : {"{35138b9a-5d96-4fbd-8e2d-a2440225f93a}", "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",
                                "{1f676c76-80e1-4239-95bb-83d0f6d0da78}"})
        EXPECT_EQ(manifest.find(earlier), std::string::npos) << earlier;

    HMODULE plain = LoadLibraryExA(LAUNCHER_ANSI_BINARY, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(FindResourceA(plain, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24)), nullptr);
    FreeLibrary(plain);
}

// One launcher in one suite directory, with arguments that its code page
// can carry.
struct CodePageCase {
    const char* name;
    const char* launcher;
    std::string top;
    Args args;
};

std::vector<CodePageCase> codePageCases()
{
    const std::string westernTop = "Suite café Müller";
    const Args western = {"café", "Grüße", "naïve"};
    return {
        {"manifest, several scripts", LAUNCHER_BINARY, "Suite Łukasz café Ελληνικά 日本語",
         {"Łukasz", "café", "Ελληνικά", "日本語.txt", "Ωμέγα-中文"}},
        {"manifest, western", LAUNCHER_BINARY, westernTop, western},
        {"without manifest, western", LAUNCHER_ANSI_BINARY, westernTop, western},
    };
}

// Arguments and suite paths reach the probe byte for byte (the probe runs in
// UTF-8; the suite's own directories arrive in their short forms, a given
// ORLEMBIN as it is), -## echoes them in UTF-8 whatever the launcher's code
// page, the
// catalogs below the suite's directory load, short names are real, and the
// version report names the paths.
TEST(WindowsCodePage, SuiteBelowNonAsciiDirectoryEndToEnd)
{
    for (const CodePageCase& c : codePageCases()) {
        SCOPED_TRACE(c.name);
        TempTree tree;
        SuiteLayout suite(tree, c.top, c.launcher);
        EXPECT_NE(suite.cmd.find('~'), std::string::npos) << suite.cmd;

        std::string tail;
        for (const std::string& arg : c.args)
            tail += " " + arg;
        // The harness speaks UTF-8; the launcher reads the same line as
        // characters, whatever its code page.
        WinRun run = suite.launch("tool" + tail);
        ProbeReport probe = parseProbe(run.out);
        ASSERT_TRUE(probe.ran) << run.err;
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(probe.commandLine, suite.prefix + tail);
        ASSERT_GE(probe.args.size(), 3u);
        EXPECT_EQ(Args(probe.args.begin() + 3, probe.args.end()), c.args);
        EXPECT_EQ(probe.args.at(2), suite.cmd + "\\tool.pl");
        EXPECT_EQ(probe.vars["ORLTGT"], suite.cmd.substr(0, suite.cmd.size() - 4));
        EXPECT_EQ(probe.vars["ORLEMBIN"], suite.interpreterDir);

        // A given ORLEMBIN is used as it is, long form and all: the
        // interpreter is started by its name in the suite's characters.
        std::string given = suite.base + "\\root\\bin\\intel\\win32";
        ProbeReport named = parseProbe(suite.launch("tool" + tail, given.c_str()).out);
        ASSERT_TRUE(named.ran);
        EXPECT_EQ(named.args.at(0), given + "\\Korvunperl.exe");
        EXPECT_EQ(named.commandLine.substr(0, given.size() + 1), "\"" + given);
        EXPECT_EQ(named.vars["ORLEMBIN"], given);

        WinRun dry = suite.launch("tool -##" + tail);
        EXPECT_EQ(dry.status, 0);
        EXPECT_EQ(dry.out, "");
        EXPECT_EQ(dry.err, suite.prefix + " -##" + tail + "\n");

        WinRun report = suite.launch("tool -V");
        EXPECT_EQ(report.out, "Korvun tool - INFO\n  Product version   : 8.2.0.1.070.020\n"
                              "  Current settings  :\n    Path to cmd     = " + suite.cmd +
                                  "\n    ORLTGT          = " + suite.cmd.substr(0, suite.cmd.size() - 4) +
                                  "\n    KORVUNDIR       = " + suite.base + "\\root\n");

        EnvGuard lang("LANG", "de_DE.UTF-8");
        EnvGuard all("LC_ALL", "de_DE.UTF-8");
        WinRun german = suite.launch("tool \"\"");
        EXPECT_EQ(german.err, "Korvun tool - WARNUNG: Unbekannte Option \"\" ignoriert\n"
                              "Korvun tool - WARNUNG: Unbekannte Option \"\" ignoriert\n");
    }
}

// On a system that ignores the manifest, characters outside the code page
// still reach the script: the launcher reads its wide line, never the 8-bit
// one of its code page.
TEST(WindowsCodePage, WithoutManifestOtherScriptsReachTheScript)
{
    TempTree tree;
    SuiteLayout suite(tree, "Suite", LAUNCHER_ANSI_BINARY);
    ProbeReport probe = parseProbe(suite.launch("tool 日本 中文").out);
    ASSERT_GE(probe.args.size(), 5u);
    EXPECT_EQ(Args(probe.args.begin() + 3, probe.args.end()), (Args{"日本", "中文"}));
}

// A file name may hold a lone UTF-16 surrogate: an argument with one reaches
// the script unchanged, as the launcher's own splitter reads the script's
// wide line (the runtime's 8-bit arguments cannot carry it).
TEST(WindowsCodePage, LoneSurrogatesReachTheScript)
{
    TempTree tree;
    SuiteLayout suite(tree, "Suite", LAUNCHER_BINARY);
    const std::string lead = "\xed\xa0\x80", trail = "\xed\xb0\x80";
    const Args args = {"a" + lead + "b", trail + "x", lead, trail + lead};
    std::string tail;
    for (const std::string& arg : args)
        tail += " " + arg;
    WinRun run = suite.launch("tool" + tail);
    ProbeReport probe = parseProbe(run.out);
    ASSERT_TRUE(probe.ran) << run.err;
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(probe.commandLine, suite.prefix + tail);
    ASSERT_EQ(probe.split.size(), 3 + args.size());
    EXPECT_EQ(Args(probe.split.begin() + 3, probe.split.end()), args);
}

// Starts the launcher without waiting for it; stdout and stderr go to NUL.
PROCESS_INFORMATION startDetached(const std::string& application, const std::string& commandLine,
                                  const std::string& cwd)
{
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE null = CreateFileA("NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0,
                              nullptr);
    STARTUPINFOA startup;
    ZeroMemory(&startup, sizeof startup);
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = null;
    startup.hStdError = null;
    PROCESS_INFORMATION process;
    ZeroMemory(&process, sizeof process);
    std::string line = commandLine;
    if (!CreateProcessA(application.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, cwd.c_str(), &startup,
                        &process))
        ZeroMemory(&process, sizeof process);
    CloseHandle(null);
    return process;
}

// The probe writes its process id into the ready file once it waits.
DWORD waitForReadyProbe(const std::string& ready, HANDLE launcher)
{
    for (int i = 0; i < 3000; ++i) {
        std::ifstream file(ready);
        std::string line;
        if (std::getline(file, line) && !line.empty() && file.good())
            return static_cast<DWORD>(std::stoul(line));
        if (WaitForSingleObject(launcher, 0) == WAIT_OBJECT_0)
            return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return 0;
}

// Task Manager, a build tool's time-out or a CI job ends the launcher with
// TerminateProcess: the script it runs must not go on, orphaned.
TEST(WindowsJob, TerminatedLauncherTakesItsChild)
{
    TempTree tree;
    SuiteLayout suite(tree, "Suite", LAUNCHER_BINARY);
    std::string ready = tree / "ready";
    EnvGuard root("KORVUNDIR", (suite.base + "\\root").c_str());
    EnvGuard path("PATH", (suite.base + "\\suite\\cmd;C:\\windows\\system32;C:\\windows").c_str());
    EnvGuard target("ORLTGT", nullptr);
    EnvGuard bin("ORLEMBIN", nullptr);
    EnvGuard probeReady("PROBE_READY", ready.c_str());
    PROCESS_INFORMATION launcher = startDetached(suite.base + "\\suite\\cmd\\tool.exe", "tool x", tree.path());
    ASSERT_NE(launcher.hProcess, nullptr);
    DWORD childId = waitForReadyProbe(ready, launcher.hProcess);
    ASSERT_NE(childId, 0u) << "the probe did not start";
    HANDLE child = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, childId);
    ASSERT_NE(child, nullptr);

    EXPECT_TRUE(TerminateProcess(launcher.hProcess, 9));
    WaitForSingleObject(launcher.hProcess, INFINITE);
    // A generous bound: gone is what counts, not how fast.
    DWORD waited = WaitForSingleObject(child, 30000);
    EXPECT_EQ(waited, static_cast<DWORD>(WAIT_OBJECT_0)) << "the child outlived its launcher";
    if (waited != WAIT_OBJECT_0)
        TerminateProcess(child, 1);
    CloseHandle(child);
    CloseHandle(launcher.hProcess);
    CloseHandle(launcher.hThread);
}

std::string versionString(const std::vector<char>& block, const char* name)
{
    char* value = nullptr;
    UINT length = 0;
    std::string key = std::string("\\StringFileInfo\\040904B0\\") + name;
    if (!VerQueryValueA(block.data(), key.c_str(), reinterpret_cast<void**>(&value), &length) || !value)
        return "<none>";
    return std::string(value);
}

TEST(WindowsVersionResource, ReadBackLikeExplorer)
{
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeA(LAUNCHER_BINARY, &ignored);
    ASSERT_GT(size, 0u);
    std::vector<char> block(size);
    ASSERT_TRUE(GetFileVersionInfoA(LAUNCHER_BINARY, 0, size, block.data()));
    EXPECT_EQ(versionString(block, "ProductVersion"), "8.2.0.1.070.020");
    // The same source as the version report.
    EXPECT_EQ(versionString(block, "ProductVersion"), launcherProductVersion);
    EXPECT_EQ(versionString(block, "FileVersion"), launcherProductVersion);
    EXPECT_EQ(versionString(block, "ProductName"), "perllauncher");
    EXPECT_EQ(versionString(block, "FileDescription"), "Runs a tool suite's Perl scripts as native commands");

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(fixed->dwProductVersionMS, (8u << 16) | 2u);
    EXPECT_EQ(fixed->dwProductVersionLS, (0u << 16) | 1u);
    EXPECT_EQ(fixed->dwFileVersionMS, (8u << 16) | 2u);
    EXPECT_EQ(fixed->dwFileVersionLS, (0u << 16) | 1u);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
}

// A deep workspace: an installation root of 250 characters puts the
// interpreter beyond MAX_PATH. The launcher runs it or says in one line
// which path is too long; it never runs the fallback program instead. Once
// the interpreter is gone, the fallback runs: a missing file below a deep
// root is missing, not too long.
TEST(WindowsLongPaths, LongInstallationRootFallsBackOnlyWithoutAnInterpreter)
{
    TempTree tree;
    std::string top = "Suite";
    std::string root = tree / top;
    for (int component = 10; root.size() + 40 < 250; ++component) {
        top += "/deep workspace directory " + std::to_string(component);
        root = tree / top;
    }
    top += "/" + std::string(250 - root.size() - 1, 'r');
    root = tree / top;
    ASSERT_EQ(root.size(), 250u) << root;
    for (const char* dir : {"lib/locale", "lib/perl", "lib/tools", "bin/intel/win32"})
        tree.makeDir(top + "/" + dir);
    copyFile(CATALOG_HELPER, root + "\\lib\\tools\\perllauncher-catalogs.exe");
    std::string interpreter = root + "\\bin\\intel\\win32\\Korvunperl.exe";
    copyFile(PROBE_BINARY, interpreter);
    for (const char* catalog : {"perllauncher_de.qm", "zevoident_de.qm"})
        copyFile(std::string(LAUNCHER_LOCALE_DIR "/") + catalog, root + "\\lib\\locale\\" + catalog);
    tree.makeDir("suite/cmd");
    copyFile(LAUNCHER_BINARY, tree / "suite/cmd/tool.exe");
    tree.writeFile("suite/cmd/tool.pl", "");
    // The fallback, where the launcher would look for it.
    copyFile(PROBE_BINARY, tree / "suite/cmd/tool_org.exe");

    EnvGuard korvundir("KORVUNDIR", root.c_str());
    EnvGuard path("PATH", (tree / "suite/cmd" + ";C:\\windows\\system32;C:\\windows").c_str());
    EnvGuard target("ORLTGT", nullptr);
    EnvGuard bin("ORLEMBIN", nullptr);
    for (const char* lang : {"C", "de_DE.UTF-8"}) {
        EnvGuard language("LANG", lang);
        EnvGuard all("LC_ALL", lang);
        WinRun run = runWindows(tree / "suite/cmd/tool.exe", "tool x", tree.path());
        std::string err = withoutCarriageReturns(run.err);
        ProbeReport probe = parseProbe(run.out);
        if (probe.ran) {
            EXPECT_EQ(probe.commandLine.find("tool_org.exe"), std::string::npos) << "fallback ran";
            EXPECT_NE(probe.args.at(0).find("Korvunperl.exe"), std::string::npos) << probe.commandLine;
            EXPECT_EQ(run.status, 0);
            continue;
        }
        // The launcher finds the interpreter by the prefixed path; a system
        // that then does not start it by its short form (Wine) refuses it
        // for its length, and the start failure says so.
        // The catalog helper lies at the same depth, so such a system does
        // not start it either and the line stays English: Wine's
        // CreateProcess expands a short program name into a MAX_PATH buffer
        // and looks for what is left. Windows starts both by their short form.
        const std::string refused = shortForm(root + "\\bin\\intel\\win32") + "\\Korvunperl.exe\nexec status 1\n";
        EXPECT_EQ(run.status, 1) << lang;
        EXPECT_EQ(err, "Korvun tool - ERROR: Path too long for this system: " + refused) << lang;
    }

    // No interpreter installed at all: no bin directory either.
    ASSERT_TRUE(QDir(QString::fromStdString(root + "\\bin")).removeRecursively());
    WinRun run = runWindows(tree / "suite/cmd/tool.exe", "tool x", tree.path());
    ProbeReport probe = parseProbe(run.out);
    ASSERT_TRUE(probe.ran) << withoutCarriageReturns(run.err);
    EXPECT_NE(probe.commandLine.find("tool_org.exe"), std::string::npos) << probe.commandLine;
    EXPECT_EQ(probe.args.at(1), "x") << probe.commandLine;
    EXPECT_EQ(run.status, 0);
}

// The console's screen up to its cursor, as characters.
std::wstring consoleText(HANDLE console)
{
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(console, &info))
        return L"";
    DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwCursorPosition.Y + 1);
    std::wstring text(cells, L' ');
    DWORD read = 0;
    ReadConsoleOutputCharacterW(console, text.data(), cells, COORD{0, 0}, &read);
    text.resize(read);
    return text;
}

// A console shows the launcher's messages as the characters they are, even
// in an OEM code page; a redirected stream (every other test here) gets the
// code page's bytes. Wine gives a working console only to a program started
// on a terminal: the windows_console test runs this one under a
// pseudo-terminal and sets LAUNCHER_TEST_CONSOLE; elsewhere it is skipped.
TEST(WindowsConsole, MessagesAreWrittenAsCharacters)
{
    HANDLE console = GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode = 0;
    if (!GetConsoleMode(console, &mode)) {
        if (std::getenv("LAUNCHER_TEST_CONSOLE"))
            FAIL() << "no console on standard error";
        GTEST_SKIP() << "standard error is no console; the windows_console test runs this on a terminal";
    }
    UINT oldCodePage = GetConsoleOutputCP();
    ASSERT_TRUE(SetConsoleOutputCP(437));

    TempTree tree;
    SuiteLayout suite(tree, "Suite Ελληνικά 日本語", LAUNCHER_BINARY);
    // An interpreter directory that is not there: the fallback is tried
    // (there is none), and the lines say so in German, naming the path with
    // an umlaut and Greek letters, which code page 437 lacks in part.
    std::string bin = suite.base + "\\Grüße\\Ωμέγα";
    EnvGuard root("KORVUNDIR", (suite.base + "\\root").c_str());
    EnvGuard orlembin("ORLEMBIN", bin.c_str());
    EnvGuard path("PATH", (suite.base + "\\suite\\cmd;C:\\windows\\system32;C:\\windows").c_str());
    EnvGuard target("ORLTGT", nullptr);
    EnvGuard lang("LANG", "de_DE.UTF-8");
    EnvGuard all("LC_ALL", "de_DE.UTF-8");

    // The launcher inherits this program's console as its standard streams.
    STARTUPINFOA startup;
    ZeroMemory(&startup, sizeof startup);
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process;
    std::string line = "tool x";
    ASSERT_TRUE(CreateProcessA((suite.base + "\\suite\\cmd\\tool.exe").c_str(), line.data(), nullptr, nullptr,
                               TRUE, 0, nullptr, tree.path().c_str(), &startup, &process));
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    std::wstring shown = consoleText(console);
    SetConsoleOutputCP(oldCodePage);

    EXPECT_EQ(code, 1u);
    EXPECT_NE(shown.find(L"Korvun tool - FEHLER: CreateProcess fehlgeschlagen!"), std::wstring::npos);
    EXPECT_NE(shown.find(L"Gr\u00fc\u00dfe\\\u03a9\u03bc\u03ad\u03b3\u03b1\\Korvunperl.exe\" nicht gefunden"),
              std::wstring::npos);
}

// The catalog helper is held as the script is: fake_helper stands in for
// it and says in its translation of the unknown-option warning what standard
// error it was given.
class WindowsCatalogHelper : public testing::Test {
protected:
    void SetUp() override
    {
        copyFile(FAKE_HELPER_BINARY, suite.base + "\\root\\lib\\tools\\perllauncher-catalogs.exe");
    }

    // A message run: the launcher warns of the empty option and runs the script.
    WinRun messageRun() const
    {
        WinRun run = suite.launch("tool \"\" x");
        EXPECT_TRUE(parseProbe(run.out).ran) << run.err;
        return run;
    }

    const std::string translated = "Korvun tool - [fake: null device] WARNING: Unknown option \"\" ignored\n";
    TempTree tree;
    SuiteLayout suite{tree, "Suite", LAUNCHER_BINARY};
};

// An answer larger than the pipe's buffer arrives whole: the launcher reads
// while the helper writes (a launcher that waited for the helper's end first
// would kill it at the time limit and write English).
TEST_F(WindowsCatalogHelper, AnswerLargerThanThePipeArrivesWhole)
{
    EnvGuard mode("FAKE_HELPER", "large");
    EXPECT_EQ(messageRun().err, translated);
}

// A program the helper starts ends with the helper's run, not a minute later.
TEST_F(WindowsCatalogHelper, WhatTheHelperStartsEndsWithIt)
{
    const std::string file = tree / "grandchild";
    EnvGuard mode("FAKE_HELPER", "grandchild");
    EnvGuard where("FAKE_HELPER_FILE", file.c_str());
    EXPECT_EQ(messageRun().err, translated);
    std::ifstream pidFile(file);
    DWORD id = 0;
    ASSERT_TRUE(pidFile >> id) << "the helper started no grandchild";
    HANDLE grandchild = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, id);
    if (!grandchild)
        return; // gone already
    // A generous bound: gone is what counts, not how fast.
    DWORD waited = WaitForSingleObject(grandchild, 30000);
    EXPECT_EQ(waited, static_cast<DWORD>(WAIT_OBJECT_0)) << "the helper's child outlived the launcher";
    if (waited != WAIT_OBJECT_0)
        TerminateProcess(grandchild, 1);
    CloseHandle(grandchild);
}

// The helper inherits its pipe ends and the null device as standard error,
// nothing else: not a handle that the launcher's caller let the launcher
// (and the script) inherit.
TEST_F(WindowsCatalogHelper, InheritsOnlyItsOwnHandles)
{
    SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, &inheritable, 0));
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    EnvGuard mode("FAKE_HELPER", "handle");
    EnvGuard number("FAKE_HELPER_HANDLE", std::to_string(reinterpret_cast<std::uintptr_t>(writeEnd)).c_str());
    EXPECT_EQ(messageRun().err, translated);
    CloseHandle(writeEnd);
    DWORD available = 0;
    PeekNamedPipe(readEnd, nullptr, 0, nullptr, &available, nullptr);
    EXPECT_EQ(available, 0u) << "the helper wrote through a handle of the launcher's caller";
    CloseHandle(readEnd);
}

} // namespace
