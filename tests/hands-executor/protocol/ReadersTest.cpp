/*
 * Feeds JSON values to the request readers and compares the message of each refusal. In the table
 * test, holding() builds the JSON, valueOf() picks the value out, readWith() calls the reader by
 * its name, and failureOf() turns a thrown Failure into its message. The later tests look at the
 * values that come back, the fields a request may have, points and rectangles. The last one
 * replaces the accessibility trust test, which outlives a single call, and so takes it away again
 * before it ends.
 */
#include "hands-executor/protocol/Accessibility.h"
#include "hands-executor/protocol/Readers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using namespace hands;
using platform::Json;

namespace {

// The message a reader fails with, or "" when it accepts.
std::string failureOf(const std::function<void()>& read) {
    // A refusal must be a plain invalid_request with neither permission nor detail. An exception
    // of another type is not caught here and fails the calling test.
    try {
        read();
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.code, "invalid_request");
        EXPECT_FALSE(failure.permission);
        EXPECT_FALSE(failure.detail);
        return failure.message;
    }
    return "";
}

// The value under "v" of `json`, absent when `json` is empty.
const Json* valueOf(const Json& holder) { return member(holder, "v"); }

Json holding(const char* valueJson) {
    // Empty text is no JSON and would make the parser throw. An object without "v" stands for an
    // absent value, which differs from null: the boolean reader accepts the first and refuses the
    // second.
    if (std::string(valueJson).empty()) return Json::object();
    return Json{{"v", Json::parse(valueJson)}};
}

struct ReaderCase {
    const char* reader;
    const char* value; // JSON text of the value; "" for an absent value
    std::string message;
};

// Drops what the reader returns, as only its throwing matters here. The names passed on are the
// ones the table's messages end with, so the two change together. An unknown reader name fails the
// test; without that branch it would look like an accepted value.
void readWith(const std::string& reader, const Json* value) {
    if (reader == "object")
        object(value);
    else if (reader == "string")
        string(value, "name", false);
    else if (reader == "string-empty")
        string(value, "name", true);
    else if (reader == "number")
        number(value, "timeBudgetMs");
    else if (reader == "integer")
        integer(value, "displayId", 0, 4294967295.0);
    else if (reader == "boolean")
        boolean(value, "screenshot", false);
    else if (reader == "path")
        absolutePath(value, "path");
    else
        FAIL() << reader;
}

} // namespace

TEST(Readers, EachReaderAcceptsItsKindAndRefusesTheRestWithItsMessage) {
    // The integer rows probe both ends of the range 0 to 4294967295: the ends pass, -1 and
    // 4294967296 do not. What counts is the value and not its spelling, so 3.0 is an integer and
    // 2.5 is not. For paths, "~" passes alone or before a slash, but "~root/x" is refused, as is a
    // path with a NUL inside.
    const std::vector<ReaderCase> cases = {
        {"object", R"({})", ""},
        {"object", R"({"a":1})", ""},
        {"object", "", "Expected object"},
        {"object", "null", "Expected object"},
        {"object", "[]", "Expected object"},
        {"object", R"("x")", "Expected object"},

        {"string", R"("Notes")", ""},
        {"string", R"("")", "Invalid name"},
        {"string-empty", R"("")", ""},
        {"string", "", "Invalid name"},
        {"string", "null", "Invalid name"},
        {"string", "3", "Invalid name"},
        {"string", "true", "Invalid name"},

        {"number", "0.5", ""},
        {"number", "-7", ""},
        {"number", "1e308", ""},
        {"number", "true", "Invalid timeBudgetMs"},
        {"number", "false", "Invalid timeBudgetMs"},
        {"number", R"("200")", "Invalid timeBudgetMs"},
        {"number", "null", "Invalid timeBudgetMs"},
        {"number", "[1]", "Invalid timeBudgetMs"},
        {"number", R"({"n":1})", "Invalid timeBudgetMs"},
        {"number", "", "Invalid timeBudgetMs"},

        {"integer", "3.0", ""},
        {"integer", "0", ""},
        {"integer", "-0.0", ""},
        {"integer", "4294967295", ""},
        {"integer", "2.5", "Invalid displayId"},
        {"integer", "-1", "Invalid displayId"},
        {"integer", "4294967296", "Invalid displayId"},
        {"integer", "1e300", "Invalid displayId"},
        {"integer", "true", "Invalid displayId"},
        {"integer", R"("1")", "Invalid displayId"},

        {"boolean", "true", ""},
        {"boolean", "false", ""},
        {"boolean", "", ""},
        {"boolean", "null", "Invalid screenshot"},
        {"boolean", "1", "Invalid screenshot"},
        {"boolean", "0", "Invalid screenshot"},
        {"boolean", R"("true")", "Invalid screenshot"},

        {"path", R"("/Users/a/b.txt")", ""},
        {"path", R"("~")", ""},
        {"path", R"("~/Documents")", ""},
        {"path", R"("")", "Invalid path"},
        {"path", "", "Invalid path"},
        {"path", "7", "Invalid path"},
        {"path", R"("relative/b.txt")", "path must be an absolute path"},
        {"path", R"("./b.txt")", "path must be an absolute path"},
        {"path", R"("/a\u0000b")", "path must be an absolute path"},
        {"path", R"("~root/x")", "path must be an absolute path"},
        {"path", R"("~other")", "path must be an absolute path"},
    };
    for (const auto& c : cases) {
        // Kept in a variable because valueOf() gives the reader a pointer, not a copy.
        Json holder = holding(c.value);
        EXPECT_EQ(failureOf([&] { readWith(c.reader, valueOf(holder)); }), c.message) << c.reader << " of " << c.value;
    }
}

TEST(Readers, ValuesComeBackAsGiven) {
    Json holder = Json::parse(R"({"i":3.0,"z":-0.0,"b":true,"s":"","n":0.25})");
    // Both bounds are inclusive: 3 passes for 1 to 3, and -0.0 passes for 0 to 0 because it equals
    // zero.
    EXPECT_EQ(integer(member(holder, "i"), "i", 1, 3), 3);
    EXPECT_EQ(integer(member(holder, "z"), "z", 0, 0), 0);
    EXPECT_TRUE(boolean(member(holder, "b"), "b", false));
    EXPECT_TRUE(boolean(member(holder, "missing"), "missing", true));
    EXPECT_EQ(string(member(holder, "s"), "s", true), "");
    EXPECT_EQ(number(member(holder, "n"), "n"), 0.25);
}

TEST(Readers, AbsolutePathExpandsTheHomeFolderOnly) {
    // Copied into a string before the change, since setenv may invalidate the pointer that getenv
    // returned.
    std::string saved = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("HOME", "/home/tester", 1);
    // A tilde counts only at the start, so "/tmp/~x" stays as it is.
    Json holder = Json::parse(R"({"home":"~","below":"~/Documents/a.txt","plain":"/tmp/~x"})");
    EXPECT_EQ(absolutePath(member(holder, "home"), "home"), "/home/tester");
    EXPECT_EQ(absolutePath(member(holder, "below"), "below"), "/home/tester/Documents/a.txt");
    EXPECT_EQ(absolutePath(member(holder, "plain"), "plain"), "/tmp/~x");
    setenv("HOME", saved.c_str(), 1);
}

TEST(Readers, FieldsAllowsTheObservationIdOnlyBesideType) {
    Json withId = Json::parse(R"({"op":"look","expectedObservationId":"A"})");
    EXPECT_EQ(failureOf([&] { fields(withId, {"op"}); }), "Unknown field");
    Json typed = Json::parse(R"({"type":"click","expectedObservationId":"A"})");
    // The list need not name expectedObservationId once "type" is there. "x" is listed but
    // missing, and that is no failure: fields() refuses unknown keys and does not demand the
    // listed ones.
    EXPECT_EQ(failureOf([&] { fields(typed, {"type", "x"}); }), "");
    EXPECT_EQ(failureOf([&] { fields(Json::object(), {}); }), "");
    Json extra = Json::parse(R"({"op":"look","app":"Notes","bogus":1})");
    EXPECT_EQ(failureOf([&] { fields(extra, {"op", "app"}); }), "Unknown field");
}

TEST(Readers, PointReadsXBeforeY) {
    EXPECT_EQ(failureOf([] { point(Json::object()); }), "Invalid x");
    EXPECT_EQ(failureOf([] { point(Json{{"x", 1}}); }), "Invalid y");
    // Both values are of the wrong kind, and the message names x, the first one read.
    EXPECT_EQ(failureOf([] { point(Json{{"x", "1"}, {"y", true}}); }), "Invalid x");
    Point p = point(Json{{"x", 1.5}, {"y", -2}, {"z", "ignored"}});
    EXPECT_EQ(p.x, 1.5);
    EXPECT_EQ(p.y, -2);
}

TEST(Readers, RectangleWritesOriginAndExtent) {
    EXPECT_EQ(*platform::writeJson(rectangle({10, 20, 30, 40})), R"({"x":10,"y":20,"width":30,"height":40})");
    // A negative width is written as its size, 30, while x stays at 0.5 and does not move to the
    // other edge.
    EXPECT_EQ(*platform::writeJson(rectangle({0.5, -1, -30, 0})), R"({"x":0.5,"y":-1,"width":30,"height":0})");
}

TEST(Accessibility, UntrustedUntilTheDesktopSaysOtherwise) {
    // Relies on no trust test having been set earlier in the same process.
    try {
        requireAccessibility();
        FAIL() << "expected a permission failure";
    } catch (const Failure& failure) {
        EXPECT_EQ(*platform::writeJson(failure.json()),
                  R"({"code":"permission_required","message":"Accessibility access is required","permission":"accessibility"})");
    }
    setAccessibilityTrustTest([] { return true; });
    EXPECT_NO_THROW(requireAccessibility());
    // Clearing the trust test brings the refusal back and leaves later tests the state this one
    // began with.
    setAccessibilityTrustTest(nullptr);
    EXPECT_THROW(requireAccessibility(), Failure);
}
