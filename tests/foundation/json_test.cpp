/*
 * Checks the JSON writer and the Base64 encoder against fixed texts and then against outside
 * programs. RandomBytes feeds repeatable data to the encoder, whose output must equal that of the
 * base64 tool. For the writer, an object with awkward keys and values is turned into text, the
 * Python script in CANONICAL_FORM parses it, and the result must equal a form built by hand from
 * the same values.
 */
#include "foundation/json.h"

#include <climits>
#include <random>

#include "foundation/base64.h"
#include "tests/support/reference_tool.h"
#include "tests/support/support.h"

namespace {
std::vector<std::uint8_t> Bytes(const std::string& Text) { return {Text.begin(), Text.end()}; }

// One seed gives the same bytes on every run, as the standard fixes the output of mt19937.
std::vector<std::uint8_t> RandomBytes(std::size_t Count, unsigned Seed) {
    std::mt19937 Generator(Seed);
    std::vector<std::uint8_t> Result(Count);
    for (auto& Byte : Result) Byte = static_cast<std::uint8_t>(Generator());
    return Result;
}

// Parses the JSON text strictly (UTF-8, no raw control characters, no repeated keys) and writes it back in a
// form with nothing left to interpret: texts as the hex digits of their Latin-1 bytes, members in text order.
constexpr const char* CANONICAL_FORM = R"(
import json, sys
def pairs(items):
    keys = [key for key, _ in items]
    if len(keys) != len(set(keys)): raise ValueError("repeated key")
    return items
def canon(value):
    if isinstance(value, list) and all(isinstance(item, tuple) for item in value) and value:
        return "{" + ",".join(key.encode("latin-1").hex() + ":" + canon(item) for key, item in value) + "}"
    if isinstance(value, list):
        return "[" + ",".join("{}" if item == [] else canon(item) for item in value) + "]"
    if isinstance(value, str): return "s" + value.encode("latin-1").hex()
    if isinstance(value, bool) or not isinstance(value, int): raise ValueError("unexpected value")
    return "n" + str(value)
text = sys.stdin.buffer.read().decode("utf-8")
value = json.loads(text, object_pairs_hook=pairs)
print("{}" if value == [] else canon(value), end="")
)";
}  // namespace

TEST(TJSONObject, WritesMembersInKeyOrderWithoutBlanks) {
    TJSONObject Object;
    Object.set("b", 1);
    Object.set("a", std::string("5"));
    Object.set("x", 1);
    // A second set of a key replaces its value: the text holds x once, with 2.
    Object.set("x", 2);
    Object.set("n", -5);
    Object.set("list", std::vector<TJSONObject>(2));
    Object.set("none", std::vector<TJSONObject>());
    EXPECT_EQ(Object.toText(), R"({"a":"5","b":1,"list":[{},{}],"n":-5,"none":[],"x":2})");
    EXPECT_EQ(TJSONObject().toText(), "{}");
}

TEST(TJSONObject, EscapesTextsAndKeysButNotBase64) {
    TJSONObject Object;
    Object.set("k\"/", std::string("q\"s/n\nb\\"));
    // Three bytes of 0xFF are 24 set bits, four groups of 63, which Base64 writes as four slashes.
    // They stay bare in the text, while the slashes in the key and in the string value are
    // escaped.
    Object.set("bytes", Bytes("\xFF\xFF\xFF"));
    EXPECT_EQ(Object.toText(), R"({"bytes":"////","k\"\/":"q\"s\/n\nb\\"})");
}

TEST(EscapeJSON, ControlCharactersAndLatin1) {
    // The second text needs its length given, or it would end at its zero byte. Bytes from 0x80 up
    // become two UTF-8 bytes: 0xE9 gives 0xC0 + 3 and 0x80 + 0x29, so C3 A9.
    struct {
        std::string Text, Expected;
    } Cases[] = {
        {"\b\t\n\f\r", R"(\b\t\n\f\r)"},
        {std::string("\x00\x01\x1F", 3), R"(\u0000\u0001\u001f)"},
        {"\x7F~ ", "\x7F~ "},
        {"\xE9t\xE9", "\xC3\xA9t\xC3\xA9"},
        {"\x80\xFF", "\xC2\x80\xC3\xBF"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Hex(Case.Text));
        EXPECT_EQ(EscapeJSON(Case.Text), Case.Expected);
    }
}

TEST(EncodeBase64, PadsTheLastGroup) {
    struct {
        std::string Text, Expected;
    } Cases[] = {{"", ""}, {"a", "YQ=="}, {"ab", "YWI="}, {"abc", "YWJj"}, {"abcd", "YWJjZA=="}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Text);
        EXPECT_EQ(EncodeBase64(Bytes(Case.Text)), Case.Expected);
    }
}

TEST(EncodeBase64, AgreesWithCoreutils) {
    SKIP_WITHOUT_PROGRAM("base64");
    // 57 bytes fill exactly 76 digits, the tool's usual line length, so 58 would wrap without -w
    // 0.
    for (const std::size_t Count : {1, 2, 3, 4, 5, 57, 58, 59, 1000}) {
        SCOPED_TRACE(Count);
        const auto Data = RandomBytes(Count, static_cast<unsigned>(Count));
        const auto Reference = RunReferenceTool("base64 -w 0", std::string(Data.begin(), Data.end()));
        ASSERT_TRUE(Reference.has_value());
        EXPECT_EQ(EncodeBase64(Data), *Reference);
    }
}

TEST(TJSONObject, EveryTextParsesToTheValuesWritten) {
    SKIP_WITHOUT_PROGRAM("python3");
    std::string AllBytes;
    for (int Byte = 1; Byte < 256; ++Byte) AllBytes += static_cast<char>(Byte);
    const std::string OddKey = "\x01k\"e/y\\\xE9\x7F";
    const auto Data = RandomBytes(100, 7);

    TJSONObject Inner;
    Inner.set("t", std::string("\t\x1B"));
    TJSONObject Object;
    Object.set("text", AllBytes);
    Object.set(OddKey, std::string(""));
    Object.set("low", INT_MIN);
    Object.set("high", INT_MAX);
    Object.set("bytes", Data);
    Object.set("list", std::vector<TJSONObject>{Inner, TJSONObject()});
    Object.set("none", std::vector<TJSONObject>());

    // OddKey comes first because its byte 0x01 sorts before letters; its empty text leaves a bare
    // s. Empty objects and empty arrays both reach canon as an empty list, so it goes by place: {}
    // inside a list, [] as a member's value.
    const std::string Expected = "{" + Hex(OddKey) + ":s," + Hex("bytes") + ":s" + Hex(EncodeBase64(Data)) + "," +
                                 Hex("high") + ":n2147483647," + Hex("list") + ":[{" + Hex("t") + ":s" + Hex("\t\x1B") +
                                 "},{}]," + Hex("low") + ":n-2147483648," + Hex("none") + ":[]," + Hex("text") + ":s" +
                                 Hex(AllBytes) + "}";
    const auto Parsed = RunPython(CANONICAL_FORM, Object.toText());
    ASSERT_TRUE(Parsed.has_value()) << "python3 rejected: " << Object.toText();
    EXPECT_EQ(*Parsed, Expected);
}
