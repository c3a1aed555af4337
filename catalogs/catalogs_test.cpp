/*
 * Tests answerCatalogRequest with requests in the catalog protocol's NUL-ended fields: the magic,
 * the catalog directory, the catalog names closed by an empty field, then three fields per text.
 * The answer is the magic and one field per text, empty when no catalog translates it. The fixture
 * copies catalogs from LAUNCHER_LOCALE_DIR into a temporary tree, and Qt reads them through
 * readWithQt.
 */
#include "catalogs/lookup.h"
#include "messages/catalog_protocol.h"
#include "support/test_support.h"

#include <QFile>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The reader given to answerCatalogRequest: false when the file cannot be opened, otherwise its
// whole contents.
bool readWithQt(const char* path, QByteArray& data)
{
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    data = file.readAll();
    return true;
}

QByteArray field(const std::string& text)
{
    // The NUL is appended as a byte of the array, so it is part of the request; an empty text
    // gives a lone NUL.
    return QByteArray(text.data(), static_cast<qsizetype>(text.size())) + '\0';
}

QByteArray requestFor(const std::string& directory, const std::vector<std::string>& catalogs,
                      const std::vector<std::vector<std::string>>& texts)
{
    QByteArray request = field(catalogProtocolMagic) + field(directory);
    for (const std::string& name : catalogs)
        request += field(name);
    // The empty field closes the catalog names; the texts follow with no count and no end marker.
    request += field("");
    for (const auto& text : texts)
        for (const std::string& part : text)
            request += field(part);
    return request;
}

// The answer's fields after the magic.
std::vector<std::string> fieldsOf(const QByteArray& answer)
{
    std::vector<std::string> fields;
    // Splitting an answer that ends in NUL leaves an empty last piece, which the second check
    // looks for; the first and last pieces are then dropped.
    for (const QByteArray& part : answer.split('\0'))
        fields.push_back(part.toStdString());
    EXPECT_EQ(fields.front(), catalogProtocolMagic);
    EXPECT_EQ(fields.back(), "") << "every field ends in NUL";
    return std::vector<std::string>(fields.begin() + 1, fields.end() - 1);
}

class Lookup : public testing::Test {
protected:
    void SetUp() override { tree.makeDir("locale"); }
    void install(const std::string& catalog, const std::string& as)
    {
        // Installs a catalog from LAUNCHER_LOCALE_DIR in the tree's locale directory under the
        // name "as", so one catalog's contents can stand under another name.
        ASSERT_TRUE(QFile::copy(QStringLiteral(LAUNCHER_LOCALE_DIR "/") + QString::fromStdString(catalog),
                                QString::fromStdString(tree / ("locale/" + as))));
    }
    std::vector<std::string> answer(const QString& locale, const std::vector<std::vector<std::string>>& texts)
    {
        return answerFrom(directory, locale, texts);
    }
    std::vector<std::string> answerFrom(const std::string& from, const QString& locale,
                                        const std::vector<std::vector<std::string>>& texts)
    {
        QByteArray out;
        // Always asks for perllauncher and then zevoident, with the platform separator, and fails
        // the test when the request is refused.
        EXPECT_TRUE(answerCatalogRequest(requestFor(from, {"perllauncher", "zevoident"}, texts), locale,
                                         sep()[0], readWithQt, out));
        return fieldsOf(out);
    }
    TempTree tree;
    // Declared after tree, since members are initialized in declaration order and this reads
    // tree's path.
    std::string directory = tree / "locale";
    const std::vector<std::vector<std::string>> texts = {
        {"Message", "ERROR:", ""},
        {"ZEVOIdent", "Korvun", ""},
        // The comment that is not the catalog's: Qt's lookup retries without it.
        {"Message", "No memory left", "no such comment"},
        {"Message", "not in any catalog", ""},
    };
};

// "de_DE" falls back to the "de" catalog; an unknown text gets an empty field.
TEST_F(Lookup, CatalogsOfTheLocaleWithTheirFallback)
{
    install("perllauncher_de.qm", "perllauncher_de.qm");
    install("zevoident_de.qm", "zevoident_de.qm");
    EXPECT_EQ(answer(QStringLiteral("de_DE"), texts),
              (std::vector<std::string>{"FEHLER:", "Korvun", "Kein Speicher mehr frei", ""}));
    EXPECT_EQ(answer(QStringLiteral("fr_FR"), texts), (std::vector<std::string>{"", "", "", ""}));
}

// A catalog that is empty, garbage or cut short is skipped without a word,
// and the other one still answers. Each broken catalog is its own file in its
// own directory, so that every one of them is the one read.
TEST_F(Lookup, BrokenCatalogsAreSkipped)
{
    QFile whole(QStringLiteral(LAUNCHER_LOCALE_DIR "/perllauncher_de.qm"));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    QByteArray bytes = whole.readAll();
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", std::string()},
        {"magic-only", std::string("\x3c\xb8\x64\x18\xca\xef\x9c\x95", 8)},
        {"text", std::string("not a catalog at all")},
        {"cut-short", bytes.left(bytes.size() / 2).toStdString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dir = std::string("broken-") + c.name;
        tree.makeDir(dir);
        ASSERT_TRUE(QFile::copy(QStringLiteral(LAUNCHER_LOCALE_DIR "/zevoident_de.qm"),
                                QString::fromStdString(tree / (dir + "/zevoident_de.qm"))));
        // The intact zevoident catalog lies beside each broken one, so its "Korvun" answer shows
        // that the lookup goes on past the broken file.
        tree.writeFile(dir + "/perllauncher_de.qm", c.bytes);
        EXPECT_EQ(answerFrom(tree / dir, QStringLiteral("de_DE"), texts),
                  (std::vector<std::string>{"", "Korvun", "", ""}));
    }
}

// The catalog named last is asked first, as the translator installed last is.
TEST_F(Lookup, LastCatalogFirst)
{
    install("perllauncher_de.qm", "a_de.qm");
    install("perllauncher_de.qm", "b_de.qm");
    QByteArray out;
    ASSERT_TRUE(answerCatalogRequest(requestFor(directory, {"a", "b"}, {{"Message", "ERROR:", ""}}),
                                     QStringLiteral("de"), sep()[0], readWithQt, out));
    EXPECT_EQ(fieldsOf(out), std::vector<std::string>{"FEHLER:"});
}

// A locale variable names the catalogs' language the way Qt reads one on
// POSIX; "C", "POSIX" and a name of no language give no catalog (English),
// and without a variable the system's locale decides.
TEST_F(Lookup, LocaleFromAVariable)
{
    install("perllauncher_de.qm", "perllauncher_de.qm");
    install("zevoident_de.qm", "zevoident_de.qm");
    const QString system = QStringLiteral("de_DE");
    const struct {
        const char* variable;
        bool german;
    } cases[] = {
        {nullptr, true},        {"de_DE.UTF-8", true}, {"de_AT", true},    {"de", true},
        {"de_CH.UTF-8@euro", true}, {"C", false},      {"POSIX", false},   {"C.UTF-8", false},
        {"en_US.UTF-8", false}, {"en", false},         {"fr_FR", false},   {"no language", false},
    };
    for (const auto& c : cases) {
        // A present variable decides; with a null one the result comes from the system locale,
        // here de_DE.
        const QString locale = catalogLocale(c.variable, system);
        // Only the first text, "ERROR:" in context Message, is asked, so at(0) is its answer:
        // "FEHLER:" in German, empty otherwise.
        EXPECT_EQ(answer(locale, {texts[0]}).at(0), c.german ? "FEHLER:" : "")
            << (c.variable ? c.variable : "(unset)") << " as " << locale.toStdString();
    }
}

TEST(LookupRequest, MalformedRequestsAreRefused)
{
    const std::string magic = catalogProtocolMagic;
    // Lengths are given explicitly because the strings hold NULs; "\0dir\0a\0", for instance, is 7
    // bytes and lacks the empty field that closes the names.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"another magic", std::string("other\0dir\0\0", 11)},
        {"no end of the catalog names", magic + std::string("\0dir\0a\0", 7)},
        {"a text cut short", magic + std::string("\0dir\0\0Message\0ERROR:\0", 21)},
        {"an unterminated field", magic + std::string("\0dir\0\0Message", 13)},
    };
    // The refused forms: an empty request, another magic, names with no closing field, a text with
    // two of its three fields, and a last field without its NUL.
    for (const auto& c : cases) {
        QByteArray out;
        EXPECT_FALSE(answerCatalogRequest(QByteArray(c.bytes.data(), static_cast<qsizetype>(c.bytes.size())),
                                          QStringLiteral("de"), '/', readWithQt, out))
            << c.what;
    }
}

} // namespace
