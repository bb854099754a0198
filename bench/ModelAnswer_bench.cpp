// A model's answer: what the service adds to the first streamed token over the model server's own, and what setting
// an answer of twenty formulas costs the HUD page's web process.
// Needs an X display: scripts/with-test-desktop build/bench/orbel_answer_bench
#include "HudBenchRig.h"
#include "PageScript.h"
#include "ServiceProcess.h"
#include "StandInModel.h"

#include <benchmark/benchmark.h>
#include <gtk/gtk.h>
#include <nlohmann/json.hpp>
#include <webkit2/webkit2.h>

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>

namespace orbel::bench {
namespace {

using devservice::testing::evaluateToText;
using nlohmann::json;
using Clock = std::chrono::steady_clock;

// Members are built in this order and depend on it: the service needs the folder's path and the
// model's address, and signing in needs the running service. Destruction runs backwards, so the
// service ends before the folder and the model it was given.
struct Rig {
    devservice::testing::StandInModel model;
    devservice::testing::TempDir folder;
    devservice::testing::ServiceProcess service{
        folder.path() + "/data", {"--model-url", model.baseUrl(), "--model", "stand-in", "--weekly-allowance", "1000000"}};
    std::string token = service.signIn("bench@example.org");
};
Rig* rig = nullptr;

// Seconds from sending `body` to `path` until the first received bytes that `isFirstToken` accepts.
double secondsToFirstToken(int port, const std::string& path, const std::string& body, const httplib::Headers& headers,
                           const std::function<bool(const std::string&)>& isFirstToken) {
    // A new client for each call, so the time includes opening the connection.
    httplib::Client http("127.0.0.1", port);
    httplib::Request request;
    request.method = "POST";
    request.path = path;
    request.headers = headers;
    request.set_header("Content-Type", "application/json");
    request.body = body;
    std::string received;
    // A zero time point stands for no token yet.
    Clock::time_point first{};
    request.content_receiver = [&](const char* data, size_t size, uint64_t, uint64_t) {
        // The test sees everything received so far, since a marker may be split between two
        // chunks: "eve" and then "nt: " still match.
        received.append(data, size);
        if (first == Clock::time_point{} && isFirstToken(received)) first = Clock::now();
        // Reading goes on after the first token, so send returns when the whole reply has ended,
        // but the later part is not in the result.
        return true;
    };
    httplib::Response response;
    httplib::Error error;
    const Clock::time_point start = Clock::now();
    http.send(request, response, error);
    // Without a token, first is still zero and the subtraction below would give a meaningless
    // time, hence the exception with up to 300 bytes of the reply.
    if (first == Clock::time_point{}) throw std::runtime_error("no first token: status " + std::to_string(response.status) + " error " + httplib::to_string(error) + " " + received.substr(0, 300));
    return std::chrono::duration<double>(first - start).count();
}

// The stand-in asked directly with the message the service would send: its own time to the first token.
void BM_FirstTokenFromTheModelServer(benchmark::State& state) {
    int circle = 0;
    for (auto _ : state) {
        // nlohmann::json makes an object of a braced list whose items are all pairs starting with
        // a string, and an array of other lists. Here messages and the user's content become
        // arrays of objects; dropping a pair of braces would change the shape.
        const json body = {{"model", "stand-in"},
                           {"stream", true},
                           {"messages", {{{"role", "system"}, {"content", "You are a patient tutor."}},
                                         {{"role", "user"},
                                          {"content", {{{"type", "text"}, {"text", "Question: Why?"}},
                                                       {{"type", "image_url"}, {"image_url", {{"url", captureDataUrl(++circle)}}}}}}}}}};
        // Encoding the picture and the JSON is finished before the clock starts inside
        // secondsToFirstToken.
        state.SetIterationTime(secondsToFirstToken(rig->model.port(), "/v1/chat/completions", body.dump(), {},
                                                   [](const std::string& got) { return got.find("\"content\"") != std::string::npos; }));
    }
}
BENCHMARK(BM_FirstTokenFromTheModelServer)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

// The page's request through the service: a new picture each time, so its words are read alongside.
void BM_FirstTokenThroughTheService(benchmark::State& state) {
    // Thirty iterations use pictures 1001 to 1030, none of which the direct benchmark sends with
    // its 1 to 30.
    int circle = 1000;
    for (auto _ : state) {
        const json body = {{"imageBase64", captureDataUrl(++circle)}, {"question", "Why?"}};
        // Any event line ends the wait here, whatever its name, while the direct benchmark waits
        // for a content field.
        state.SetIterationTime(secondsToFirstToken(
            rig->service.port(), "/translate/api/explain/stream", body.dump(), {{"Cookie", "orbel_tr_session=" + rig->token}},
            [](const std::string& got) { return got.find("event: ") != std::string::npos; }));
    }
}
BENCHMARK(BM_FirstTokenThroughTheService)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

// An answer as a model writes one: sections, lists, and twenty formulas inline and displayed.
constexpr const char* kTwentyFormulas = R"js((() => {
  const parts = ["### The chain rule\n"];
  for (let i = 0; i < 10; i++) {
    parts.push(`For step ${i}, the rate $\\frac{d}{dx} f_${i}(g(x)) = f_${i}'(g(x))\\,g'(x)$ holds, and\n\n`);
    parts.push(`$$\\int_0^{${i + 1}} \\sqrt{x^2 + ${i}}\\,dx = \\sum_{k=0}^{\\infty} \\binom{${i}}{k} \\frac{x^k}{k!}$$\n\n`);
  }
  parts.push("- first\n- **second**\n");
  return parts.join("");
})())js";

void BM_SetAnswerWithTwentyFormulas(benchmark::State& state) {
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 640, 690);
    auto* view = WEBKIT_WEB_VIEW(webkit_web_view_new());
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
    gtk_widget_show_all(window);
    webkit_web_view_load_uri(view, (rig->service.baseUrl() + "/translate/hud").c_str());
    // idleFor lets the main loop carry the page load forward between the checks.
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (evaluateToText(view, "String(typeof window.katex)") != "object" && Clock::now() < deadline) idleFor(0.1);
    // After SkipWithError the loop below runs no iterations, so control goes on to destroying the
    // window.
    if (Clock::now() >= deadline) state.SkipWithError("KaTeX did not load");
    for (auto _ : state) {
        // The page times itself, which leaves out the trip between the processes. Reading
        // offsetHeight forces the layout inside the timed span, and removing the box keeps answers
        // from piling up in the page.
        const std::string ms = evaluateToText(view, std::string("(() => { const source = ") + kTwentyFormulas +
                                                  "; const box = document.createElement('div'); box.className = 'answer-text';"
                                                  "document.body.append(box); const start = performance.now();"
                                                  "window.OrbelMarkdown.render(box, source); void box.offsetHeight;"
                                                  "const took = performance.now() - start; box.remove();"
                                                  "return String(took); })()");
        if (ms.starts_with("error")) return state.SkipWithError(ms.c_str());
        // Milliseconds to the seconds the library expects: "25.5" becomes 0.0255.
        state.SetIterationTime(std::stod(ms) / 1000);
    }
    gtk_widget_destroy(window);
}
BENCHMARK(BM_SetAnswerWithTwentyFormulas)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
}  // namespace orbel::bench

int main(int argc, char** argv) {
    if (!gtk_init_check(&argc, &argv)) return 1;
    // A local of main, so the model and the service outlast the benchmarks that reach them through
    // the global pointer.
    orbel::bench::Rig rig;
    orbel::bench::rig = &rig;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
