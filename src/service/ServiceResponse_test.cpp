/*
 * Checks how ServiceResponse reads results that are built by hand, so no request is made. The
 * strict cases run through a table that pairs each result with its expected variant; the other
 * tests compare single bodies. Together they show how the two policies differ on an unreadable
 * body with a good status: strict gives an empty object, lenient gives none.
 */
#include "service/ServiceResponse.h"

#include <gtest/gtest.h>

namespace orbel {
namespace {

using nlohmann::json;

// A status of nullopt stands for an answer that was not HTTP; the headers stay empty.
HttpResult http(std::optional<int> status, std::string body) { return HttpResponse{status, {}, std::move(body)}; }

TEST(ServiceResponse, StrictCalls) {
    struct Case {
        const char* what;
        HttpResult result;
        StrictOutcome expected;
    };
    // The statuses 399 and 400 sit on either side of the limit. Without a status the code counts
    // as 500, so the body's error text is still used.
    const Case cases[] = {
        {"401 with an error text", http(401, R"({"error":"Code expired."})"), AuthError{401, "Code expired."}},
        {"502 with an HTML page", http(502, "<html>Bad gateway</html>"), AuthError{502, "Default."}},
        {"400 whose error is not text", http(400, R"({"error":{"code":7}})"), AuthError{400, "Default."}},
        {"not an HTTP answer", http(std::nullopt, R"({"error":"ignored"})"), AuthError{500, "ignored"}},
        {"not an HTTP answer, no body", http(std::nullopt, ""), AuthError{500, "Default."}},
        {"transport failure", TransportError{"Could not connect: Connection refused"},
         AuthError{500, "Could not connect: Connection refused"}},
        {"200 with a non-JSON body", http(200, "OK"), json::object()},
        {"200 with a JSON array", http(200, "[1,2]"), json::object()},
        {"399 with an object", http(399, R"({"id":"c1"})"), json{{"id", "c1"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const StrictOutcome outcome = ServiceResponse::strict(c.result, "Default.");
        EXPECT_EQ(outcome, c.expected);
        if (const auto* error = std::get_if<AuthError>(&outcome)) {
            EXPECT_EQ(error->domain(), "Auth");
        }
    }
}

TEST(ServiceResponse, LenientCallsIgnoreTheStatusAndNeedAnObject) {
    // A 500 still yields its object, where a strict call would return an error.
    EXPECT_EQ(ServiceResponse::lenient(http(500, R"({"remainingPct":40})")), (json{{"remainingPct", 40}}));
    EXPECT_EQ(ServiceResponse::lenient(http(200, "{}")), json::object());
    EXPECT_FALSE(ServiceResponse::lenient(http(200, "not json")));
    EXPECT_FALSE(ServiceResponse::lenient(http(200, "\"text\"")));
    EXPECT_FALSE(ServiceResponse::lenient(http(200, "")));
    EXPECT_FALSE(ServiceResponse::lenient(TransportError{"timed out"}));
}

TEST(ServiceResponse, AResponseObjectIsEmptyUnlessTheBodyIsAJsonObject) {
    EXPECT_EQ(ServiceResponse::responseObject(R"({"a":[1,{"b":null}]})"), (json{{"a", {1, {{"b", nullptr}}}}}));
    // The last two are cut-off JSON and a string holding a byte that is not valid UTF-8; both fail
    // to parse.
    for (const char* body : {"", "null", "3", "[{}]", "{\"a\":", "{\"bad\":\"\xff\"}"}) {
        EXPECT_EQ(ServiceResponse::responseObject(body), json::object()) << body;
    }
}

}  // namespace
}  // namespace orbel
