// Answers by a language model, against a stand-in model server on loopback: what the service asks it, what it
// streams to the page, and what it says when the model server fails.
#include "DataUrl.h"
#include "HttpTesting.h"
#include "ServiceProcess.h"
#include "StandInModel.h"
#include "TestImages.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>

namespace orbel::devservice::testing {
namespace {

using nlohmann::json;

// One server-sent event, with its data already parsed. `data` is null for a "waiting" event, and a
// discarded json value where the service sent something that does not parse.
struct Event {
    std::string name;
    json data;
};

// The service's answer as the page reads it: its status, then each event until the end, or until `onEvent` answers
// false, which drops the connection as a page that goes away does. `onEvent` also hears each wait ("waiting").
struct Streamed {
    // Stays 0 when no response headers ever arrived, so a check for 200 also catches a connection
    // that failed.
    int status = 0;
    std::string body;  // of an answer that is no stream
    std::vector<Event> events;
    // Joins the "text" events in the order they came, with nothing between them, since the service
    // may cut an answer anywhere. Empty when no text was streamed.
    std::string text() const {
        std::string all;
        for (const auto& event : events) {
            if (event.name == "text") all += event.data.at("text").get<std::string>();
        }
        return all;
    }
    // The first event of that name, or null. The pointer leads into `events`, so it holds only
    // while this Streamed lives and its list is not added to.
    const Event* find(const std::string& name) const {
        for (const auto& event : events) {
            if (event.name == name) return &event;
        }
        return nullptr;
    }
};

// Asks as the page does, with the session cookie, and blocks until the stream ends or is dropped.
// A failed send is not reported apart: tests see it as a status of 0 or as a missing "done" event.
Streamed streamAnswer(const ServiceProcess& service, const std::string& token, const json& body,
                      const std::function<bool(const Event&)>& onEvent = nullptr) {
    Streamed streamed;
    httplib::Client http("127.0.0.1", service.port());
    // Reading a picture's words has taken more than a minute on a machine running a dozen tests.
    http.set_read_timeout(300, 0);
    // The request is built by hand because both hooks are needed: the response handler learns from
    // the headers whether this is a stream, and the content receiver then acts on that for every
    // chunk of the body.
    httplib::Request request;
    request.method = "POST";
    request.path = "/translate/api/explain/stream";
    request.set_header("Cookie", "orbel_tr_session=" + token);
    request.set_header("Content-Type", "application/json");
    request.body = body.dump();
    bool isStream = false;
    std::string pending;
    request.response_handler = [&](const httplib::Response& response) {
        streamed.status = response.status;
        // The match is exact: a content type with a charset after it would count as no stream, and
        // the answer would land in `body` instead of in `events`.
        isStream = response.get_header_value("Content-Type") == "text/event-stream";
        return true;
    };
    request.content_receiver = [&](const char* data, size_t size, uint64_t, uint64_t) {
        if (!isStream) {
            streamed.body.append(data, size);
            return true;
        }
        // A chunk from the network may end in the middle of an event or hold several. Whole
        // blocks, each closed by an empty line, are taken off the front, and an unfinished tail
        // waits here for the next chunk.
        pending.append(data, size);
        for (auto end = pending.find("\n\n"); end != std::string::npos; end = pending.find("\n\n")) {
            const std::string block = pending.substr(0, end);
            pending.erase(0, end + 2);
            // A line that starts with a colon is a comment in the event stream format, and carries
            // no event. It is told to `onEvent` but not kept in `events`, so tests that look at
            // the last event are not disturbed by it.
            if (block.starts_with(":")) {
                // Answering false from the receiver makes httplib give up the request, which
                // closes the connection.
                if (onEvent && !onEvent(Event{"waiting", nullptr})) return false;
                continue;
            }
            const auto newline = block.find('\n');
            // Both "event: " and "\ndata: " are 7 characters long. In "event: done\ndata: {}" the
            // newline is at 11, so the name is the 4 characters from 7 and the JSON starts at 18.
            // The block must have exactly these two lines in this order. Parsing without
            // exceptions keeps a bad payload from throwing out of httplib's callback.
            Event event{block.substr(7, newline - 7), json::parse(block.substr(newline + 7), nullptr, false)};
            // Kept before `onEvent` is asked, so the event at which a reader leaves is still in
            // the result.
            streamed.events.push_back(event);
            if (onEvent && !onEvent(event)) return false;
        }
        return true;
    };
    httplib::Response response;
    httplib::Error error;
    http.send(request, response, error);
    return streamed;
}

// The whole header value with its "Bearer " prefix, or an empty string when the request carried
// none.
std::string authorizationOf(const StandInModel::Received& received) {
    const auto found = received.headers.find("Authorization");
    return found == received.headers.end() ? std::string() : found->second;
}

json asking(const std::string& question, const std::string& image = slideDataUrl("chain rule")) {
    return {{"imageBase64", image}, {"question", question}};
}

// A message's content is either a plain string or a list of typed parts. This reads both, and
// joins the text parts while passing over pictures.
std::string textOf(const json& content) {
    if (content.is_string()) return content.get<std::string>();
    std::string text;
    for (const auto& part : content) {
        if (part.value("type", "") == "text") text += part.at("text").get<std::string>();
    }
    return text;
}

// The picture's data URL within a message's content, or null when the content is a plain string or
// has no picture part. The result points into `content`, which must outlive it.
const json* pictureIn(const json& content) {
    if (!content.is_array()) return nullptr;
    for (const auto& part : content) {
        if (part.value("type", "") == "image_url") return &part.at("image_url").at("url");
    }
    return nullptr;
}

class ModelAnswers : public ::testing::Test {
protected:
    // Short limits, so that the faults show quickly; a stand-in's answer takes milliseconds.
    static std::vector<std::string> modelArguments(const StandInModel& model) {
        // The 2 s limit also governs a pause in the middle of an answer, as the stalling case
        // below expects. With an allowance of 10, one answer costs 10 percent of the week, which
        // makes a charge easy to see.
        return {"--model-url", model.baseUrl(), "--model", "stand-in-vision", "--model-first-token-timeout", "2",
                "--model-answer-timeout", "5", "--weekly-allowance", "10"};
    }
    double remainingPct() {
        auto http = service.client();
        return jsonOf(http.Get("/api/translate/usage", bearer(token))).at("weekly").at("remainingPct").get<double>();
    }

    StandInModel model;
    TempDir folder;
    ServiceProcess service{folder.path() + "/data", modelArguments(model), {"ORBEL_MODEL_API_KEY=sk-test-secret-123"}};
    std::string token = service.signIn("student@example.org");
};

TEST_F(ModelAnswers, TheModelIsAskedWithPromptPictureAndQuestionAndItsAnswerStreamsWithTheCatalogsClips) {
    const std::string picture = slideDataUrl("d/dx f(g(x))");
    const Streamed answer = streamAnswer(service, token, asking("What does this mean?", picture));
    ASSERT_EQ(answer.status, 200) << answer.body;

    // Reading the first request without this check would throw if the service had never asked the
    // model.
    ASSERT_TRUE(model.waitForRequests(1));
    const auto sent = model.requests().at(0);
    EXPECT_EQ(sent.body.at("model"), "stand-in-vision");
    EXPECT_EQ(sent.body.at("stream"), true);
    EXPECT_EQ(authorizationOf(sent), "Bearer sk-test-secret-123");
    const json& messages = sent.body.at("messages");
    ASSERT_EQ(messages.size(), 2u) << messages;
    EXPECT_EQ(messages[0].at("role"), "system");
    EXPECT_NE(textOf(messages[0].at("content")).find("LaTeX"), std::string::npos);
    EXPECT_EQ(messages[1].at("role"), "user");
    EXPECT_NE(textOf(messages[1].at("content")).find("Question: What does this mean?"), std::string::npos);
    const json* image = pictureIn(messages[1].at("content"));
    ASSERT_NE(image, nullptr) << messages[1];
    // The decoded bytes are compared, not the URLs, so the service may write the data URL
    // differently as long as the picture is the same.
    EXPECT_EQ(decodeBase64DataUrl(image->get<std::string>())->bytes, decodeBase64DataUrl(picture)->bytes);

    // The concept line is taken off the text and named apart; the rest arrives as written.
    ASSERT_NE(answer.find("concept"), nullptr);
    EXPECT_EQ(answer.find("concept")->data.at("name"), "The chain rule");
    EXPECT_EQ(answer.text(), "### In short\nThe derivative of $f(g(x))$ is $f'(g(x))\\,g'(x)$.");
    const Event* done = answer.find("done");
    ASSERT_NE(done, nullptr);
    ASSERT_FALSE(done->data.at("clips").empty());
    EXPECT_EQ(done->data.at("clips").at(0).at("concept"), "The chain rule");
    // One answer out of the allowance of 10 leaves 90 percent.
    EXPECT_EQ(done->data.at("weekly").at("remainingPct"), 90);
    EXPECT_EQ(answer.events.back().name, "done");
}

TEST_F(ModelAnswers, AFollowUpCarriesTheConversationAboutTheSamePicture) {
    const std::string picture = slideDataUrl("det A");
    const json body = {{"imageBase64", picture},
                       {"question", "And if it is zero?"},
                       {"conversation", {{{"question", "What is this?"}, {"answer", "A determinant."}},
                                         {{"question", "Of what?"}, {"answer", "Of the matrix A."}}}}};
    ASSERT_EQ(streamAnswer(service, token, body).status, 200);
    ASSERT_TRUE(model.waitForRequests(1));
    const json messages = model.requests().at(0).body.at("messages");
    // One system message, two messages for each of the two earlier turns, and the new question: 1
    // + 4 + 1 = 6.
    ASSERT_EQ(messages.size(), 6u) << messages;
    EXPECT_NE(textOf(messages[1].at("content")).find("Question: What is this?"), std::string::npos);
    EXPECT_NE(pictureIn(messages[1].at("content")), nullptr);
    const std::vector<std::pair<std::string, std::string>> rest = {
        {"assistant", "A determinant."}, {"user", "Of what?"}, {"assistant", "Of the matrix A."}, {"user", "And if it is zero?"}};
    // The offset of 2 skips the system message and the first question, which holds the picture.
    // Comparing the rest with plain strings also proves that the picture is not sent again with
    // later turns.
    for (size_t i = 0; i < rest.size(); ++i) {
        EXPECT_EQ(messages[i + 2].at("role"), rest[i].first);
        EXPECT_EQ(messages[i + 2].at("content"), rest[i].second);
    }

    // The fault here is the type: the single turn's answer is the number 3 where a string is
    // expected, and the service must refuse the request instead of passing it on.
    const json tooMany = {{"imageBase64", picture}, {"question", "More?"},
                          {"conversation", json::array({{{"question", "q"}, {"answer", 3}}})}};
    EXPECT_EQ(streamAnswer(service, token, tooMany).status, 400);
}

TEST_F(ModelAnswers, AModelThatRefusesPicturesIsGivenTheWordsReadOnThemAndTheAnswerSaysSo) {
    ModelScript textOnly;
    textOnly.refusesPictures = true;
    model.script(textOnly);
    const Streamed answer = streamAnswer(service, token, asking("What does this say?", slideDataUrl("Backpropagation")));
    ASSERT_NE(answer.find("done"), nullptr) << answer.body;
    EXPECT_NE(answer.find("done")->data.at("note").get<std::string>().find("reads no pictures"), std::string::npos);
    // The first request offered the picture and was refused, and the second asked again with the
    // words read from it. The reader sees one answer, with a note.
    ASSERT_EQ(model.requests().size(), 2u);
    const json retried = model.requests().at(1).body.at("messages").at(1).at("content");
    EXPECT_EQ(pictureIn(retried), nullptr);
    EXPECT_NE(textOf(retried).find("Backpropagation"), std::string::npos) << retried;

    // Once known, the picture is not offered again.
    ASSERT_NE(streamAnswer(service, token, asking("And this?")).find("done"), nullptr);
    // Two requests from the first answer and one from this one. A fourth would mean that the
    // service had tried the picture again. The knowledge lives in the running service, which both
    // answers share.
    EXPECT_EQ(model.requests().size(), 3u);
    EXPECT_EQ(pictureIn(model.requests().at(2).body.at("messages").at(1).at("content")), nullptr);
}

TEST_F(ModelAnswers, EachFaultOfTheModelServerIsSaidAndCostsNothing) {
    // Builds a script from the defaults and lets the case change what it needs, so each case below
    // names just its own fault.
    const auto script = [](auto change) {
        ModelScript made;
        change(made);
        return made;
    };
    // A model server that answers with an HTTP error and a body instead of a stream.
    const auto failing = [](int status, const char* body) {
        ModelScript made;
        made.status = status;
        made.errorBody = body;
        return made;
    };
    ModelScript rateLimited = failing(429, R"({"error":{"message":"slow down"}})");
    rateLimited.headers = {{"Retry-After", "7"}};
    const struct {
        const char* name;
        ModelScript script;
        const char* said;
        bool textBefore;  // the answer had begun, and what came stays
        bool abandoned;   // the service closed the model's stream itself
    } cases[] = {
        {"refusing", failing(500, R"({"error":{"message":"out of memory"}})"),
         "answered with an error (500): out of memory", false, false},
        {"slow to the first token", script([](ModelScript& s) { s.firstDelay = std::chrono::seconds(8); }),
         "did not begin to answer within 2 s", false, true},
        {"stalling", script([](ModelScript& s) { s.pieces = {"Concept: The chain rule\n", "It says"}; s.done = false; }),
         "stopped answering for 2 s", true, true},
        {"garbage", script([](ModelScript& s) { s.raw = "<html>Bad gateway</html>\n\n"; }), "not an answer", false, false},
        {"an error object", script([](ModelScript& s) { s.raw = "data: {\"error\": {\"message\": \"model crashed\"}}\n\n"; }),
         "reported an error: model crashed", false, false},
        {"far too long", script([](ModelScript& s) {
             // 200 pieces of 1024 bytes make 204,800 bytes, sent 5 ms apart in about a second.
             // That is well within the 5 s for a whole answer, so the length limit is what ends
             // it.
             s.pieces = std::vector<std::string>(200, std::string(1024, 'x'));
             s.betweenDelay = std::chrono::milliseconds(5);
         }),
         "too long", true, true},
        {"too slow as a whole", script([](ModelScript& s) {
             // 40 words at 250 ms each would take 10 s, past the 5 s limit for the whole, while
             // each pause stays far below the 2 s that count as stalling.
             s.pieces = std::vector<std::string>(40, "word ");
             s.betweenDelay = std::chrono::milliseconds(250);
         }),
         "took longer than 5 s", true, true},
        {"a wrong key", failing(401, R"({"error":{"message":"Incorrect API key provided: sk-test-secret-123"}})"),
         "refused the API key (401)", false, false},
        {"a rate limit", rateLimited, "Try again in 7 s", false, false},
    };
    int abandoned = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        model.script(c.script);
        const Streamed answer = streamAnswer(service, token, asking("What does the chain rule say?"));
        // Even a failed answer has status 200, because the fault is told as a "failure" event
        // inside the stream. The status alone does not show that the model failed.
        ASSERT_EQ(answer.status, 200) << answer.body;
        const Event* failure = answer.find("failure");
        ASSERT_NE(failure, nullptr);
        const std::string said = failure->data.at("error");
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        // The 401 case has the model server repeat the key in its error message, so passing that
        // message on to the page would show the key.
        EXPECT_EQ(said.find("sk-test-secret"), std::string::npos) << said;
        EXPECT_EQ(failure->data.at("catalog"), true) << "the catalog knows the chain rule";
        EXPECT_EQ(!answer.text().empty(), c.textBefore) << answer.text();
        if (c.abandoned) {
            EXPECT_TRUE(model.waitForAbandoned(++abandoned)) << "the model server was left generating";
        }
    }
    // Checked after all the cases on one account: a single charged fault would leave 90.
    EXPECT_EQ(remainingPct(), 100);
    EXPECT_EQ(service.log().find("sk-test-secret"), std::string::npos);
    auto http = service.client();
    EXPECT_EQ(http.Get("/translate/hud", {{"Cookie", "orbel_tr_session=" + token}})->body.find("sk-test"), std::string::npos);
}

// With the model's own limits far off, only the reader's leaving or the page's stop can end its answers early.
class ModelCancel : public ::testing::Test {
protected:
    // An answer of this many words, one every 20 ms.
    void scriptWords(size_t count) {
        ModelScript writing;
        writing.pieces = std::vector<std::string>(count, "word ");
        writing.betweenDelay = std::chrono::milliseconds(20);
        model.script(writing);
    }

    StandInModel model;
    TempDir folder;
    ServiceProcess service{folder.path() + "/data", {"--model-url", model.baseUrl(), "--model", "m"}};
};

TEST_F(ModelCancel, AReaderThatGoesAwayStopsTheModelServerBeforeAndDuringTheAnswer) {
    const std::string token = service.signIn("leaver@example.org");

    ModelScript thinking;
    // The model sends nothing for 20 s, so what the reader hears first is the service's own sign
    // of waiting. The service has to notice the reader's leaving without any model output to pass
    // on.
    thinking.firstDelay = std::chrono::seconds(20);
    model.script(thinking);
    // Dropped at the first sign of life, while the model is still thinking.
    streamAnswer(service, token, asking("Why?"), [](const Event&) { return false; });
    EXPECT_TRUE(model.waitForAbandoned(1, 15)) << "the model server was left thinking";

    scriptWords(300);
    int texts = 0;
    // Events other than text let the stream go on and are not counted. The third text event makes
    // `++texts < 3` false and drops the connection, so a count of exactly 3 shows that nothing was
    // delivered after it.
    streamAnswer(service, token, asking("Why?"), [&](const Event& event) { return event.name != "text" || ++texts < 3; });
    EXPECT_EQ(texts, 3);
    // The count includes the stream abandoned in the first half of this test, hence 2.
    EXPECT_TRUE(model.waitForAbandoned(2, 5)) << "the model server was left writing";
    auto http = service.client();
    // Neither of the two broken-off answers is charged, though the second had already delivered
    // text.
    EXPECT_EQ(jsonOf(http.Get("/api/translate/usage", bearer(token))).at("weekly").at("remainingPct"), 100);
}

// The page's stop is a small request and the answer's, with its picture, a large one: on a busy machine the stop can
// be served first.
TEST_F(ModelCancel, AStopServedBeforeItsAnswerBeganStillStopsIt) {
    const std::string token = service.signIn("hasty@example.org");
    scriptWords(100);

    auto http = service.client();
    const auto stopped = http.Post("/translate/api/explain/stop", {{"Cookie", "orbel_tr_session=" + token}},
                                   R"({"answerId":"overtaken"})", "application/json");
    ASSERT_TRUE(stopped);
    // The reply says that nothing was stopped, yet the service must remember the id: the answer
    // that arrives later under it has to end without text, without "done" and without a request to
    // the model server.
    EXPECT_EQ(jsonOf(stopped), json({{"stopped", false}})) << "no such answer was being streamed yet";
    json overtaken = asking("Why?");
    overtaken["answerId"] = "overtaken";
    const Streamed answer = streamAnswer(service, token, overtaken);
    EXPECT_EQ(answer.find("done"), nullptr);
    EXPECT_EQ(answer.text(), "");
    EXPECT_TRUE(model.requests().empty()) << "the model server was asked for a stopped answer";

    // The stop was that answer's alone.
    json next = asking("Why?");
    // A different id in the same session must be answered in full, so a remembered stop may not
    // spill over to the account's other answers.
    next["answerId"] = "next";
    EXPECT_NE(streamAnswer(service, token, next).find("done"), nullptr);
}

TEST(ModelServerDown, ItIsSaidWithTheCatalogsOfferAndTheServersAddressWithoutItsPath) {
    // A port that was free a moment ago, and is closed.
    int closedPort = 0;
    {
        const int probe = socket(AF_INET, SOCK_STREAM, 0);
        // Zeroed, so the port is 0 and the system picks a free one at bind. getsockname then tells
        // which, in network byte order. The socket never listens and is closed before the service
        // starts, so connecting to that port is refused.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
        getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
        closedPort = ntohs(address.sin_port);
        close(probe);
    }
    TempDir folder;
    ServiceProcess service{folder.path() + "/data",
                           {"--model-url", "http://127.0.0.1:" + std::to_string(closedPort) + "/v1", "--model", "m"}};
    const Streamed answer = streamAnswer(service, service.signIn("down@example.org"), asking("What is the determinant?"));
    const Event* failure = answer.find("failure");
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(failure->data.at("error"), "The model server at http://127.0.0.1:" + std::to_string(closedPort) +
                                             " could not be reached. Check that it is running.");
    EXPECT_EQ(failure->data.at("catalog"), true);
}

// Settings file, then environment, then command line; the key from a file named in the settings.
TEST(ModelSettings, LaterSourcesOverrideEarlierOnesAndTheKeyComesFromItsFile) {
    StandInModel model;
    TempDir folder;
    // The key file ends in a newline, which must not reach the Authorization header. The settings
    // name the file as plain "key", and it lies beside them in the folder. Both streams are
    // temporaries, so the files are closed and complete before a service reads them.
    std::ofstream(folder.path() + "/key") << "sk-from-file\n";
    std::ofstream(folder.path() + "/devservice.conf")
        << "# the model\nmodel-url = " << model.baseUrl() << "\nmodel = from-file\nmodel-api-key-file = key\n";
    const auto modelAsked = [&](const std::vector<std::string>& arguments, const std::vector<std::string>& environment) {
        const size_t before = model.requests().size();
        ServiceProcess service{folder.path() + "/data" + std::to_string(before), arguments, environment};
        streamAnswer(service, service.signIn("settings@example.org"), asking("Why?"));
        EXPECT_TRUE(model.waitForRequests(before + 1));
        const auto sent = model.requests().back();
        return sent.body.at("model").get<std::string>() + " " +
               authorizationOf(sent);
    };
    const std::vector<std::string> settings = {"--settings", folder.path() + "/devservice.conf"};
    EXPECT_EQ(modelAsked(settings, {}), "from-file Bearer sk-from-file");
    // The sources are merged setting by setting: the environment replaces the model's name, while
    // the key still comes from the file.
    EXPECT_EQ(modelAsked(settings, {"ORBEL_MODEL=from-environment"}), "from-environment Bearer sk-from-file");
    std::vector<std::string> overridden = settings;
    overridden.insert(overridden.end(), {"--model", "from-command-line"});
    // All three sources name a model here and the command line wins. The key has no argument on
    // the command line, so the one from the environment beats the file's.
    EXPECT_EQ(modelAsked(overridden, {"ORBEL_MODEL=from-environment", "ORBEL_MODEL_API_KEY=sk-env"}),
              "from-command-line Bearer sk-env");
}

TEST(ModelSettings, WithoutAModelTheCatalogAnswersAndNoStreamIsOffered) {
    TempDir folder;
    ServiceProcess service{folder.path() + "/data"};
    const std::string token = service.signIn("catalog@example.org");
    // Without a model URL the stream's path answers 404, and the page below must not name a stream
    // path, or it would call one that is not there.
    EXPECT_EQ(streamAnswer(service, token, asking("Why?")).status, 404);
    auto http = service.client();
    EXPECT_EQ(http.Get("/translate/hud", {{"Cookie", "orbel_tr_session=" + token}})->body.find("streamPath"),
              std::string::npos);
}

}  // namespace
}  // namespace orbel::devservice::testing
