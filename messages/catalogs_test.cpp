#include "base/alloc.h"
#include "messages/catalog_protocol.h"
#include "messages/catalogs.h"
#include "messages/products.h"
#include "messages/status_text.h"
#include "messages/writer.h"
#include "platform/platform.h"
#include "support/test_support.h"

#include <QTranslator>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>

namespace {

// Every text the launcher hands to the lookup is in the table the helper is
// asked for, and the German catalogs have each one.
TEST(Catalogs, GermanCatalogsCoverEveryTranslatedText)
{
    std::vector<MessageText> texts = {msgAmbiguousOption,      msgAmbiguousContinuation, msgUnknownOption,
                                      msgCreateProcessFailed,  msgPrecedingCommandLine,  msgFollowingCommandLine,
                                      msgErrorPrefix,          msgInfo,                  msgProductVersion,
                                      msgCurrentSettings,      msgPathToCmd,             msgCannotStart,
                                      msgInterpreterNotFound,  msgPathTooLong,           msgCommandLineTooLong,
                                      msgBestFitCharacter,     msgNoProgramName};
    // Statuses 1 to 10 and, for 0, the fallback text.
    for (int status = 0; status <= 10; ++status)
        texts.push_back({"Message", {statusMessageText(status), ""}});
    for (int i = 0; i < productCount; ++i)
        texts.push_back({"ZEVOIdent", {productIdentity(static_cast<Product>(i)).label, ""}});
    ASSERT_EQ(texts.size(), static_cast<std::size_t>(catalogTextCount));
    for (const MessageText& m : texts)
        EXPECT_GE(catalogTextIndex(m.context, m.text.source, m.text.comment), 0) << m.text.source;

    QTranslator launcher, identity;
    ASSERT_TRUE(launcher.load(QStringLiteral("perllauncher_de"), QStringLiteral(LAUNCHER_LOCALE_DIR)));
    ASSERT_TRUE(identity.load(QStringLiteral("zevoident_de"), QStringLiteral(LAUNCHER_LOCALE_DIR)));
    for (const MessageText& m : texts) {
        QTranslator& catalog = std::string(m.context) == "ZEVOIdent" ? identity : launcher;
        // The lookup with the exact comment, as the launcher makes it.
        EXPECT_FALSE(catalog.translate(m.context, m.text.source, m.text.comment).isEmpty())
            << m.context << " lacks: [" << m.text.source << "] comment [" << m.text.comment << "]";
    }
}

// LANG=de_DE.UTF-8 and nothing that overrides it, for the lifetime of the
// object.
struct GermanLocale {
    EnvGuard all{"LC_ALL", nullptr};
    EnvGuard messages{"LC_MESSAGES", nullptr};
    EnvGuard language{"LANGUAGE", nullptr};
    EnvGuard lang{"LANG", "de_DE.UTF-8"};
};

struct LineCase {
    const char* what;
    std::function<void(MessageWriter&)> write;
    const char* english;
    const char* german;
};

TEST(LineForms, EnglishAndGermanByteForByte)
{
    const LineCase cases[] = {
        {"identity line, empty argument", [](MessageWriter& say) { say.identityLine(stderr, msgUnknownOption, ""); },
         "Korvun tool - WARNING: Unknown option \"\" ignored\n",
         "Korvun tool - WARNUNG: Unbekannte Option \"\" ignoriert\n"},
        {"identity line, two arguments", [](MessageWriter& say) { say.identityLine(stderr, msgAmbiguousOption, "-", "-VERSION"); },
         "Korvun tool - WARNING: Ambiguous option \"-\", do you mean -VERSION ?\n",
         "Korvun tool - WARNUNG: Mehrdeutige Option \"-\", meinen Sie -VERSION ?\n"},
        {"an argument holding %2 is not substituted again",
         [](MessageWriter& say) { say.identityLine(stderr, msgAmbiguousOption, "%2", "-V"); },
         "Korvun tool - WARNING: Ambiguous option \"%2\", do you mean -V ?\n",
         "Korvun tool - WARNUNG: Mehrdeutige Option \"%2\", meinen Sie -V ?\n"},
        {"bare text keeps percent signs", [](MessageWriter& say) { say.translatedText(stderr, msgAmbiguousContinuation, "%d%s%n"); },
         "                          or do you mean %d%s%n ?\n",
         "                          oder meinen Sie %d%s%n ?\n"},
        {"error line", [](MessageWriter& say) { say.errorLine(stderr, Status::NoMemory); }, "Korvun tool - ERROR: No memory left\n",
         "Korvun tool - FEHLER: Kein Speicher mehr frei\n"},
        {"error line of a two-line message", [](MessageWriter& say) { say.errorLine(stderr, Status::NoTarget); },
         "Korvun tool - ERROR: Cannot retrieve ORLTGT automatically,\n  please set ORLTGT variable\n",
         "Korvun tool - FEHLER: ORLTGT kann nicht automatisch ermittelt werden,\n  bitte die Variable ORLTGT "
         "setzen\n"},
        {"error line without argument 0", [](MessageWriter& say) { say.errorLine(stderr, Status::NoProgramName); },
         "Korvun tool - ERROR: Cannot tell which command this is: it was started without argument 0,\n  please start "
         "it by its path or by its name through PATH\n",
         "Korvun tool - FEHLER: Es ist nicht erkennbar, welcher Befehl dies ist: er wurde ohne Argument 0 "
         "gestartet,\n  bitte ihn \xC3\xBC" "ber seinen Pfad oder seinen Namen im PATH starten\n"},
        {"error line fallback", [](MessageWriter& say) { say.errorLine(stderr, Status::PathTooLong); },
         "Korvun tool - ERROR: No message for this error status\n",
         "Korvun tool - FEHLER: Keine Meldung f\xC3\xBCr diesen Fehlerstatus\n"},
        {"version identity line", [](MessageWriter& say) { say.versionIdentityLine(stderr, msgInfo); }, "Korvun tool - INFO\n",
         "Korvun tool - INFO\n"},
    };
    MessageWriter say(CatalogSource{}, "tool", Product::Korvun);
    for (const LineCase& c : cases)
        EXPECT_EQ(stderrOf([&] { c.write(say); }), c.english) << c.what;
    // The helper takes the language from the environment it inherits.
    GermanLocale locale;
    MessageWriter german(CatalogSource{LAUNCHER_LOCALE_DIR, CATALOG_HELPER}, "tool", Product::Korvun);
    // The launcher's text is UTF-8 on both systems, whatever the code page.
    for (const LineCase& c : cases)
        EXPECT_EQ(stderrOf([&] { c.write(german); }), c.german) << c.what;
}

// Arguments go in as their own bytes: a path or an argument that is not
// valid text in the locale's encoding is shown as it is.
TEST(LineForms, ArgumentsKeepTheirBytes)
{
    MessageWriter say(CatalogSource{}, "t\xE9", Product::Korvun);
    EXPECT_EQ(stderrOf([&] { say.identityLine(stderr, msgCannotStart, "/srv/caf\xE9/x", "why"); }),
              "Korvun t\xE9 - Cannot start \"/srv/caf\xE9/x\": why\n");
    EXPECT_EQ(stderrOf([&] { say.translatedText(stderr, msgPathToCmd, "/srv/\xFF\xFE"); }),
              "    Path to cmd     = /srv/\xFF\xFE\n");
}

// A line longer than the writer's own buffer grows on the heap; when memory
// runs out it is written in parts: the same bytes either way. Each of the
// line's allocations fails in turn, until the line needs no more.
TEST(LineForms, LongLineWholeWithOrWithoutMemory)
{
    const std::string path(100000, 'p');
    const std::string expected = "Korvun tool - Cannot start \"" + path + "\": why\n";
    MessageWriter say(CatalogSource{}, "tool", Product::Korvun);
    EXPECT_EQ(stderrOf([&] { say.identityLine(stderr, msgCannotStart, path.c_str(), "why"); }), expected);
    std::size_t failing = 1;
    for (;; ++failing) {
        allocFailAt(failing);
        std::string err = stderrOf([&] { say.identityLine(stderr, msgCannotStart, path.c_str(), "why"); });
        std::size_t made = allocFailAt(0);
        EXPECT_EQ(err, expected) << failing;
        if (made < failing)
            break;
        ASSERT_LT(failing, 100u) << "the line never gets through";
    }
    EXPECT_GT(failing, 1u) << "the long line made no allocation that could fail";
}

TEST(LineForms, ProductVariantSelectsTheLabel)
{
    MessageWriter say(CatalogSource{}, "tool", Product::MVQ);
    EXPECT_EQ(stderrOf([&] { say.identityLine(stderr, msgPrecedingCommandLine); }),
              "M+VQ tool - The preceding command-line caused an error\n");
}

// The catalog helper as the writer meets it: missing, broken, silent,
// talkative or hanging. Every case writes the line in English, whole, and
// nothing of the helper's own reaches the stream.
class BrokenHelper : public testing::Test {
protected:
    void SetUp() override
    {
        if (*platformExecutableSuffix())
            GTEST_SKIP() << "the stand-in helpers are shell scripts";
        tree.makeDir("locale");
    }
    std::string lineWith(const std::string& helper)
    {
        MessageWriter say(CatalogSource{directory.c_str(), helper.c_str()}, "tool", Product::Korvun);
        return stderrOf([&] { say.errorLine(stderr, Status::NoMemory); });
    }
    std::string script(const std::string& name, const std::string& body)
    {
        tree.writeFile(name, "#!/bin/sh\n" + body, true);
        return tree / name;
    }
    TempTree tree;
    std::string directory = tree / "locale";
    GermanLocale locale;
};

TEST_F(BrokenHelper, EnglishWhateverTheHelperDoes)
{
    const std::string english = "Korvun tool - ERROR: No memory left\n";
    // An answer in the right form with one translation for every text.
    std::string fields;
    for (int i = 0; i < catalogTextCount; ++i)
        fields += i == 0 ? "X\\0" : "\\0";
    const struct {
        const char* what;
        std::string helper;
    } cases[] = {
        {"missing", tree / "no-such-helper"},
        {"a relative path", "no-such-helper"},
        {"a directory", directory},
        {"not executable", (tree.writeFile("plain", "#!/bin/sh\n"), tree / "plain")},
        {"says nothing", script("silent", "exit 0\n")},
        {"fails", script("fails", "cat >/dev/null; exit 3\n")},
        {"talks on standard error only", script("stderr", "echo noise >&2; exit 0\n")},
        {"wrong magic", script("magic", "printf 'other\\0'\n")},
        {"one field short", script("short", "printf '%s\\0' '" + std::string(catalogProtocolMagic) + "'\n")},
        {"one field too many", script("long", "printf '%s\\0" + fields + "\\0' '" + catalogProtocolMagic + "'\n")},
        {"an unterminated field", script("open", "printf '%s\\0" + fields + "X' '" + catalogProtocolMagic + "'\n")},
        {"too long an answer", script("flood", "head -c 1000000 /dev/zero\n")},
        {"killed", script("killed", "kill -9 $$\n")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lineWith(c.helper), english) << c.what;
    // The same answer in the right length is taken (the check above is not
    // vacuous): the first text of the table is the first one translated.
    std::string right = script("right", "printf '%s\\0" + fields + "' '" + catalogProtocolMagic + "'\n");
    MessageWriter say(CatalogSource{directory.c_str(), right.c_str()}, "tool", Product::Korvun);
    EXPECT_EQ(stderrOf([&] { say.identityLine(stderr, catalogText(0)); }),
              "Korvun tool - X");
}

// A helper that never answers is killed after the time limit: the run goes
// on with English texts. The limit is a few seconds; the bound here only
// catches a hang.
TEST_F(BrokenHelper, OverstayingHelperIsKilled)
{
    std::string pidFile = tree / "pid";
    std::string helper = script("hangs", "echo $$ > '" + pidFile + "'; exec sleep 60\n");
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(lineWith(helper), "Korvun tool - ERROR: No memory left\n");
    auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 30);
    // It is gone, and reaped: no process of that id is left.
    std::FILE* file = std::fopen(pidFile.c_str(), "r");
    ASSERT_TRUE(file);
    int pid = 0;
    ASSERT_EQ(std::fscanf(file, "%d", &pid), 1);
    std::fclose(file);
    std::FILE* process = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
    EXPECT_EQ(process, nullptr) << pid;
    if (process)
        std::fclose(process);
}

} // namespace
