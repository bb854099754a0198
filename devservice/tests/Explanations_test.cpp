// The HUD page's explanation endpoint: who may ask, what it costs, what it answers and what it files.
#include "HttpTesting.h"
#include "ServiceProcess.h"
#include "TestImages.h"

#include <gtest/gtest.h>

namespace orbel::devservice::testing {
namespace {

using nlohmann::json;

class Explanations : public ::testing::Test {
protected:
    // Each question goes out on a fresh connection, so the cookie alone ties the calls of a test
    // to one account.
    httplib::Result explain(const std::string& image, const std::string& question) {
        auto http = service.client();
        return postJson(http, "/translate/api/explain", {{"imageBase64", image}, {"question", question}}, cookies());
    }
    httplib::Headers cookies() const { return {{"Cookie", "orbel_tr_session=" + token}}; }
    json library() {
        auto http = service.client();
        return jsonOf(http.Get("/api/translate/clips", cookies())).at("clips");
    }

    // The order of these members matters: the service needs the folder's path, and the token comes
    // from signing in to the service once it runs.
    TempDir folder;
    // With two uses a week, each counted answer takes 50 points off the remaining percentage, and
    // the third question is already refused.
    ServiceProcess service{folder.path() + "/data", {"--weekly-allowance", "2"}};
    std::string token = service.signIn("student@example.org");
    const std::string blank = slideDataUrl("");
};

TEST_F(Explanations, AQuestionNamingAConceptIsExplainedAndItsClipsFiled) {
    const auto result = explain(blank, "What is an eigenvector, and why?");
    ASSERT_TRUE(result);
    ASSERT_EQ(result->status, 200) << result->body;
    const json answer = jsonOf(result);
    EXPECT_EQ(answer.at("matched"), true);
    EXPECT_EQ(answer.at("concept"), "Eigenvectors and eigenvalues");
    EXPECT_EQ(answer.at("sections").at(0).at("heading"), "Why it works");
    ASSERT_FALSE(answer.at("clips").empty());
    for (const auto& found : answer.at("clips")) {
        EXPECT_EQ(found.at("saved"), false);
        // An id is the video's id and the start second joined by a colon, so a clip "vid" starting
        // at 65 is "vid:65". The same moment of a video thus has the same id in each answer.
        EXPECT_EQ(found.at("id"), found.at("videoId").get<std::string>() + ":" + std::to_string(found.at("start").get<int>()));
    }
    EXPECT_EQ(answer.at("weekly").at("remainingPct"), 50);
    // The answer files its clips in the account's library by itself; the comparison covers order
    // and fields, not just the ids.
    EXPECT_EQ(library(), answer.at("clips"));
}

TEST_F(Explanations, WordsOnTheImageChooseTheConceptOfAPresetQuestion) {
    // The question names no concept, so the words drawn on the slide must decide; the heading
    // differs from that of a "why" question, since the sections follow the wording.
    const auto result = explain(slideDataUrl("Backpropagation"), "Zizeriv what I circled clearly.");
    ASSERT_TRUE(result);
    const json answer = jsonOf(result);
    EXPECT_EQ(answer.at("concept"), "Backpropagation") << result->body;
    EXPECT_EQ(answer.at("sections").at(0).at("heading"), "In short");
}

TEST_F(Explanations, TheTextBesideAPhotoInACaptureIsRead) {
    for (const int width : {920, 1380}) {
        // The height keeps the proportions of 920 by 637: a width of 1380 gives 955 after integer
        // division. The larger size checks that reading does not depend on one scale of text.
        const auto result = explain(captureDataUrl(width, width * 637 / 920), "Zizeriv what I circled clearly.");
        ASSERT_TRUE(result);
        EXPECT_EQ(jsonOf(result).at("concept"), "Gradient descent") << width << ": " << result->body;
    }
}

TEST_F(Explanations, NothingMatchingIsSaidPlainlyAndCostsNothing) {
    const json answer = jsonOf(explain(blank, "Zizeriv what I circled clearly."));
    EXPECT_EQ(answer.at("matched"), false);
    EXPECT_FALSE(answer.at("notice").get<std::string>().empty());
    EXPECT_EQ(answer.at("clips"), json::array());
    // A question that found nothing leaves the full 100 percent, where a counted one would leave
    // 50.
    EXPECT_EQ(answer.at("weekly").at("remainingPct"), 100);
}

TEST_F(Explanations, TheWeeklyAllowanceRunsOutWithAReadableRefusal) {
    EXPECT_EQ(explain(blank, "the chain rule")->status, 200);
    EXPECT_EQ(explain(blank, "the determinant")->status, 200);
    // The first two questions took the whole allowance, so this one is refused although it names a
    // concept as they do.
    const auto refused = explain(blank, "the dot product");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 429);
    const json body = jsonOf(refused);
    EXPECT_NE(body.at("error").get<std::string>().find("used up"), std::string::npos);
    EXPECT_EQ(body.at("weekly").at("remainingPct"), 0);
    auto http = service.client();
    // The usage endpoint takes the token as a bearer header and must agree with what the refusal
    // said.
    EXPECT_EQ(jsonOf(http.Get("/api/translate/usage", bearer(token))).at("weekly").at("remainingPct"), 0);
}

TEST_F(Explanations, AFoundClipThatWasSavedStaysSaved) {
    json first = jsonOf(explain(blank, "fourier transform")).at("clips").at(0);
    first["saved"] = true;
    auto http = service.client();
    ASSERT_EQ(http.Post("/api/translate/clips", cookies(), first.dump(), "application/json")->status, 200);
    // The second answer finds the same clip and files it again; the star set in between has to
    // survive that. It also takes the last of the two uses.
    const json again = jsonOf(explain(blank, "fourier transform")).at("clips").at(0);
    EXPECT_EQ(again.at("saved"), true);
}

TEST_F(Explanations, OnlyASignedInPageWithAnImageMayAsk) {
    auto http = service.client();
    const auto anonymous = postJson(http, "/translate/api/explain", {{"imageBase64", blank}, {"question", "limits"}});
    EXPECT_EQ(anonymous->status, 401);
    // The token itself is good, but this endpoint belongs to the page and accepts it only as a
    // cookie.
    const auto byBearer = postJson(http, "/translate/api/explain", {{"imageBase64", blank}, {"question", "x"}}, bearer(token));
    EXPECT_EQ(byBearer->status, 401);
    // These requests are signed in, so 400 can only be about their content: a type that is no
    // image, data that is not Base64, and a question of nothing but spaces.
    for (const auto& [image, question] : {std::pair<std::string, std::string>{"data:text/plain;base64,aGk=", "x"},
                                          {"data:image/png;base64,***", "x"},
                                          {blank, "   "}}) {
        const auto refused = explain(image, question);
        EXPECT_EQ(refused->status, 400) << image;
        EXPECT_TRUE(jsonOf(refused).at("error").is_string());
    }
}

}  // namespace
}  // namespace orbel::devservice::testing
