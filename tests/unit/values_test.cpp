#include "core/util/values.h"

#include <gtest/gtest.h>

#include "core/util/client.h"

namespace {

namespace util = core::util;
using platform::Json;

TEST(ValuesTest, TextOfAValue) {
    const struct { const char* name; Json in; std::string out; } cases[] = {
        {"null", nullptr, ""},
        {"integral float", 4.0, "4"},
        {"fraction", 3.5, "3.5"},
        {"negative", -0.25, "-0.25"},
        {"integer", 65, "65"},
        {"negative integer", -7, "-7"},
        {"shortest form", 0.1, "0.1"},
        {"negative zero", -0.0, "0"},
        {"large", 12345678901234.0, "12345678901234"},
        {"string without quotes", "a \"b\"", "a \"b\""},
        {"true", true, "true"},
        {"false", false, "false"},
        {"object", Json{{"a", 1}}, ""},
        {"array", Json::array({1, 2}), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(util::text(Json{{"k", c.in}}, "k"), c.out);
    }
}

TEST(ValuesTest, FieldNeverThrowsOnMissingOrWrongTypes) {
    const Json row = {{"a", 1}, {"n", nullptr}};
    EXPECT_EQ(util::field(row, "a"), 1);
    EXPECT_TRUE(util::field(row, "n").is_null());
    EXPECT_TRUE(util::field(row, "missing").is_null());
    for (const Json& notObject : {Json(nullptr), Json("text"), Json(3), Json::array({1})}) {
        SCOPED_TRACE(notObject.dump());
        EXPECT_TRUE(util::field(notObject, "a").is_null());
        EXPECT_EQ(util::text(notObject, "a"), "");
        EXPECT_FALSE(util::truthy(notObject, "a"));
    }
}

TEST(ValuesTest, OnlyTheBooleanTrueIsTruthy) {
    const struct { Json in; bool out; } cases[] = {
        {true, true}, {false, false}, {nullptr, false}, {"true", false}, {1, false}, {Json::object(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in.dump());
        EXPECT_EQ(util::truthy(c.in), c.out);
    }
}

TEST(ValuesTest, RowsAreTheRowsReceivedAtMostTotalRows) {
    const Json three = Json::array({{{"i", 0}}, {{"i", 1}}, {{"i", 2}}});
    const struct {
        const char* name;
        Json reply;
        std::size_t shown, received;
    } cases[] = {
        {"all", {{"totalRows", 3}, {"response", three}}, 3, 3},
        {"fewer announced", {{"totalRows", 2}, {"response", three}}, 2, 3},
        {"more announced than received", {{"totalRows", 10}, {"response", three}}, 3, 3},
        {"zero", {{"totalRows", 0}, {"response", three}}, 0, 3},
        {"negative", {{"totalRows", -4}, {"response", three}}, 0, 3},
        {"float", {{"totalRows", 2.0}, {"response", three}}, 2, 3},
        {"text total", {{"totalRows", "3"}, {"response", three}}, 0, 3},
        {"missing total", {{"response", three}}, 0, 3},
        {"response not an array", {{"totalRows", 3}, {"response", {{"i", 0}}}}, 0, 0},
        {"response missing", {{"totalRows", 3}}, 0, 0},
        {"reply not an object", Json::array({1}), 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(util::rowsOf(c.reply).size(), c.shown);
        EXPECT_EQ(util::responseRows(c.reply).size(), c.received);
        EXPECT_EQ(util::firstRow(c.reply).is_null(), c.shown == 0);
    }
    const Json reply = {{"totalRows", 2}, {"response", three}};
    EXPECT_EQ(util::rowsOf(reply)[1]["i"], 1);
}

TEST(ValuesTest, ClearNilAndNvlNilReplaceOnlyMissingValues) {
    EXPECT_EQ(util::clearNil(nullptr), "");
    EXPECT_EQ(util::clearNil(false), false);
    EXPECT_EQ(util::clearNil(0), 0);
    EXPECT_EQ(util::clearNil("x"), "x");
    EXPECT_EQ(util::nvlNil(nullptr, "d"), "d");
    EXPECT_EQ(util::nvlNil("", "d"), "");
    EXPECT_EQ(util::nvlNil(false, true), false);
}

TEST(ValuesTest, UrlEncodingHelpers) {
    EXPECT_EQ(util::getUrlEnconding("VOSTRA PRIMA  X"), "VOSTRA%20PRIMA%20%20X");
    EXPECT_EQ(util::getUrlEnconding(std::nullopt), "");
    EXPECT_EQ(util::getUrlEnconding("a+b&c"), "a+b&c");

    const struct { const char* in; const char* query; const char* segment; } cases[] = {
        {"1020", "1020", "1020"},
        {"2024-1", "2024-1", "2024-1"},
        {"a b", "a%20b", "a%20b"},
        {"a&b=c", "a%26b%3Dc", "a%26b%3Dc"},
        {"x#y+z%", "x%23y%2Bz%25", "x%23y%2Bz%25"},
        {"ñ", "%C3%B1", "%C3%B1"},
        {"tab\there", "tab%09here", "tab%09here"},
        {"a/b?c", "a/b?c", "a%2Fb%3Fc"},
        {"../x", "../x", "..%2Fx"},
        {".", ".", "%2E"},
        {"..", "..", "%2E%2E"},
        {"....", "....", "%2E%2E%2E%2E"},
        {"a..", "a..", "a.."},
        {"", "", ""},
        {"AZaz09-._~", "AZaz09-._~", "AZaz09-._~"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(util::queryValue(c.in), c.query);
        EXPECT_EQ(util::pathSegment(c.in), c.segment);
    }
}

}  // namespace
