#include "messages/catalogs.h"
#include "messages/products.h"
#include "messages/status_text.h"
#include "messages/writer.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTranslator>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Every text the launcher hands to the translation lookup.
std::vector<MessageText> allTranslatedTexts()
{
    std::vector<MessageText> texts = {msgAmbiguousOption,      msgAmbiguousContinuation, msgUnknownOption,
                                      msgCreateProcessFailed,  msgPrecedingCommandLine,  msgFollowingCommandLine,
                                      msgErrorPrefix,          msgInfo,                  msgProductVersion,
                                      msgCurrentSettings,      msgPathToCmd,             msgCannotStart,
                                      msgInterpreterNotFound};
    // Statuses 1 to 10 and, for 0, the fallback text.
    for (int status = 0; status <= 10; ++status)
        texts.push_back({"Message", {statusMessage(statusFromCode(status)), ""}});
    for (int i = 0; i < shortProductNameCount; ++i)
        texts.push_back({"ZEVOIdent", {shortProductName(i), ""}});
    return texts;
}

TEST(Catalogs, GermanCatalogsCoverEveryTranslatedText)
{
    QTranslator launcher, identity;
    ASSERT_TRUE(launcher.load(QStringLiteral("perllauncher_de"), QStringLiteral(LAUNCHER_LOCALE_DIR)));
    ASSERT_TRUE(identity.load(QStringLiteral("zevoident_de"), QStringLiteral(LAUNCHER_LOCALE_DIR)));
    for (const MessageText& m : allTranslatedTexts()) {
        QTranslator& catalog = std::string(m.context) == "ZEVOIdent" ? identity : launcher;
        // The lookup with the exact comment, as the launcher makes it.
        EXPECT_FALSE(catalog.translate(m.context, m.text.source, m.text.comment).isEmpty())
            << m.context << " lacks: [" << m.text.source << "] comment [" << m.text.comment << "]";
    }
}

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
        {"bare text keeps percent signs", [](MessageWriter& say) { say.bareText(stderr, msgAmbiguousContinuation, "%d%s%n"); },
         "                          or do you mean %d%s%n ?\n",
         "                          oder meinen Sie %d%s%n ?\n"},
        {"error line", [](MessageWriter& say) { say.errorLine(stderr, Status::NoMemory); }, "Korvun tool - ERROR: No memory left\n",
         "Korvun tool - FEHLER: Kein Speicher mehr frei\n"},
        {"error line of a two-line message", [](MessageWriter& say) { say.errorLine(stderr, Status::NoTarget); },
         "Korvun tool - ERROR: Cannot retrieve ORLTGT automatically,\n  please set ORLTGT variable\n",
         "Korvun tool - FEHLER: ORLTGT kann nicht automatisch ermittelt werden,\n  bitte die Variable ORLTGT "
         "setzen\n"},
        {"error line fallback", [](MessageWriter& say) { say.errorLine(stderr, statusFromCode(42)); },
         "Korvun tool - ERROR: No message for this error status\n",
         "Korvun tool - FEHLER: Keine Meldung f\xC3\xBCr diesen Fehlerstatus\n"},
        {"version identity line", [](MessageWriter& say) { say.versionIdentityLine(stderr, msgInfo); }, "Korvun tool - INFO\n",
         "Korvun tool - INFO\n"},
    };
    MessageWriter say(CatalogSource{}, "tool", 0);
    for (const LineCase& c : cases)
        EXPECT_EQ(stderrOf([&] { c.write(say); }), c.english) << c.what;
    GermanCatalogs german;
    // The expectations are UTF-8; the launcher writes the local 8-bit encoding.
    for (const LineCase& c : cases)
        EXPECT_EQ(stderrOf([&] { c.write(say); }), QString::fromUtf8(c.german).toLocal8Bit().toStdString())
            << c.what;
}

// Arguments go in as their own bytes: a path or an argument that is not
// valid text in the locale's encoding is shown as it is.
TEST(LineForms, ArgumentsKeepTheirBytes)
{
    MessageWriter say(CatalogSource{}, "t\xE9", 0);
    EXPECT_EQ(stderrOf([&] { say.identityLine(stderr, msgCannotStart, "/srv/caf\xE9/x", "why"); }),
              "Korvun t\xE9 - Cannot start \"/srv/caf\xE9/x\": why\n");
    EXPECT_EQ(stderrOf([&] { say.bareText(stderr, msgPathToCmd, "/srv/\xFF\xFE"); }),
              "    Path to cmd     = /srv/\xFF\xFE\n");
}

TEST(LineForms, ProductVariantSelectsTheLabel)
{
    MessageWriter say(CatalogSource{}, "tool", 1);
    EXPECT_EQ(stderrOf([&] { say.identityLine(stderr, msgPrecedingCommandLine); }),
              "M+VQ tool - The preceding command-line caused an error\n");
}

bool readWithQt(const char* path, QByteArray& data)
{
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    data = file.readAll();
    return true;
}

class CatalogLoading : public testing::Test {
protected:
    CatalogSource source() const
    {
        return CatalogSource{directory.c_str(), QDir::separator().toLatin1(), readWithQt};
    }
    TempTree tree;
    std::string directory = tree / "lib/locale";
};

// Catalogs named for the current locale are installed; a broken one is
// skipped without a word and its texts stay English.
TEST_F(CatalogLoading, LoadsCatalogsOfTheLocaleAndSkipsBrokenOnes)
{
    tree.makeDir("lib/locale");
    EnvGuard root("KORVUNDIR", tree.path().c_str());
    std::string locale = QLocale::system().name().toStdString();
    std::string launcherCatalog = tree / ("lib/locale/perllauncher_" + locale + ".qm");
    ASSERT_TRUE(QFile::copy(QStringLiteral(LAUNCHER_LOCALE_DIR "/perllauncher_de.qm"),
                            QString::fromStdString(launcherCatalog)));
    for (const char* broken : {"", "\x3c\xb8\x64\x18\xca\xef\x9c\x95", "not a catalog at all"})
        tree.writeFile("lib/locale/zevoident_" + locale + ".qm", broken);

    Catalog launcher, identity;
    std::string err = stderrOf([&] { loadMessageCatalogs(source(), QCoreApplication::instance(), &launcher, &identity); });
    EXPECT_EQ(err, "");
    MessageWriter say(CatalogSource{}, "tool", 0);
    EXPECT_EQ(say.formatMessage(msgErrorPrefix).toStdString(), "FEHLER:");
    EXPECT_TRUE(identity.translator.isEmpty());
    QCoreApplication::removeTranslator(&launcher.translator);
    QCoreApplication::removeTranslator(&identity.translator);
    EXPECT_EQ(say.formatMessage(msgErrorPrefix).toStdString(), "ERROR:");
}

TEST_F(CatalogLoading, TruncatedCatalogIsSkipped)
{
    tree.makeDir("lib/locale");
    EnvGuard root("KORVUNDIR", tree.path().c_str());
    std::string locale = QLocale::system().name().toStdString();
    QFile whole(QStringLiteral(LAUNCHER_LOCALE_DIR "/perllauncher_de.qm"));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    QByteArray bytes = whole.readAll();
    tree.writeFile("lib/locale/perllauncher_" + locale + ".qm", bytes.left(bytes.size() / 2).toStdString());
    Catalog launcher, identity;
    std::string err = stderrOf([&] { loadMessageCatalogs(source(), QCoreApplication::instance(), &launcher, &identity); });
    EXPECT_EQ(err, "");
    MessageWriter say(CatalogSource{}, "tool", 0);
    EXPECT_EQ(say.formatMessage(msgErrorPrefix).toStdString(), "ERROR:");
    QCoreApplication::removeTranslator(&launcher.translator);
}

} // namespace
