#include "platform/wtf8.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

std::string toWtf8(const std::u16string& units)
{
    std::string text(wtf8FromUtf16(units.data(), units.size(), static_cast<char*>(nullptr)), '\0');
    EXPECT_EQ(wtf8FromUtf16(units.data(), units.size(), text.data()), text.size());
    return text;
}

std::u16string toUtf16(const std::string& text)
{
    std::u16string units(utf16FromWtf8(text.data(), text.size(), static_cast<char16_t*>(nullptr)), u'\0');
    EXPECT_EQ(utf16FromWtf8(text.data(), text.size(), units.data()), units.size());
    return units;
}

// Valid UTF-16 gives UTF-8; a lone surrogate, wherever it stands, gives the
// three bytes of its code point; and each comes back unchanged.
TEST(Wtf8, EncodesAndDecodesEveryUtf16String)
{
    const struct {
        std::u16string units;
        std::string bytes;
    } cases[] = {
        {u"", ""},
        {u"tool a", "tool a"},
        {u"caf\u00e9", "caf\xc3\xa9"},
        {u"\u8868\u80fd\u30bd", "\xe8\xa1\xa8\xe8\x83\xbd\xe3\x82\xbd"}, // second bytes 0x5C in cp932
        {u"\U0001F600", "\xf0\x9f\x98\x80"},
        {u"a\xD800" "b", "a\xed\xa0\x80" "b"},
        {u"a\xDC00", "a\xed\xb0\x80"},
        {u"\xD800", "\xed\xa0\x80"},
        {u"\xDBFF\xDBFF\xDFFF", "\xed\xaf\xbf\xf4\x8f\xbf\xbf"}, // a lone lead, then a pair
        {u"\xDC00\xD800", "\xed\xb0\x80\xed\xa0\x80"},          // trail before lead: two lone ones
        {u"\uFFFF\u0800\u07FF\u0080", "\xef\xbf\xbf\xe0\xa0\x80\xdf\xbf\xc2\x80"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(toWtf8(c.units), c.bytes);
        EXPECT_EQ(toUtf16(c.bytes), c.units);
    }
}

TEST(Wtf8, RandomUnitsSurviveTheWayThereAndBack)
{
    std::mt19937 random(28);
    // Mostly surrogates and boundaries, where the faults would be.
    const char16_t pool[] = {u'a', u' ', u'"', u'\\', 0x7F, 0x80, 0x7FF, 0x800, 0xD7FF, 0xD800, 0xDBFF,
                             0xDC00, 0xDFFF, 0xE000, 0xFFFD, 0xFFFF};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof pool / sizeof pool[0] - 1), length(0, 12);
    for (int round = 0; round < 5000; ++round) {
        std::u16string units;
        for (std::size_t i = length(random); i > 0; --i)
            units += pool[pick(random)];
        ASSERT_EQ(toUtf16(toWtf8(units)), units);
    }
}

// Bytes that are no UTF-8 read as U+FFFD each, and the text after them is
// read as it stands.
TEST(Wtf8, InvalidBytesReadAsReplacement)
{
    const struct {
        std::string bytes;
        std::u16string units;
    } cases[] = {
        {"\xff" "a", u"\uFFFD" "a"},
        {"\x80", u"\uFFFD"},
        {"\xc0\xaf", u"\uFFFD\uFFFD"},          // overlong "/"
        {"\xe0\x80\xaf", u"\uFFFD\uFFFD\uFFFD"}, // overlong "/"
        {"\xf4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"}, // beyond U+10FFFF
        {"\xe8\xa1", u"\uFFFD\uFFFD"},          // cut short at the end
        {"\xe8\xa1" "b", u"\uFFFD\uFFFD" "b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(toUtf16(c.bytes), c.units);
    }
}

// Only text that some UTF-16 string gives is well-formed: a stray byte
// would reach the system as U+FFFD, and a pair written as two lone
// surrogates would be a second spelling of one name.
TEST(Wtf8, WellFormedOnlyWhereUtf16GivesTheText)
{
    const struct {
        std::string bytes;
        bool wellFormed;
    } cases[] = {
        {"", true},
        {"tool a", true},
        {"caf\xc3\xa9", true},
        {"\xef\xbf\xbd", true},                 // U+FFFD itself
        {"\xf0\x9f\x98\x80", true},
        {"a\xed\xa0\x80" "b", true},             // a lone lead
        {"\xed\xb0\x80\xed\xa0\x80", true},    // trail before lead: two lone ones
        {"\xed\xa0\x80\xed\xb0\x80", false},   // a pair in two halves
        {"\xff" "a", false},
        {"a\x80", false},
        {"\xc0\xaf", false},                     // overlong "/"
        {"\xf4\x90\x80\x80", false},             // beyond U+10FFFF
        {"\xe8\xa1", false},                     // cut short at the end
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(wtf8IsWellFormed(c.bytes.data(), c.bytes.size()), c.wellFormed);
    }
    std::mt19937 random(30);
    std::uniform_int_distribution<unsigned> unit(0, 0xFFFF);
    for (int round = 0; round < 2000; ++round) {
        std::u16string units;
        for (int i = round % 7; i > 0; --i)
            units += static_cast<char16_t>(unit(random));
        const std::string text = toWtf8(units);
        ASSERT_TRUE(wtf8IsWellFormed(text.data(), text.size())) << round;
    }
}

} // namespace
