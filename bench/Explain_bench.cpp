// The wait for an explanation from the development service, measured from outside over loopback: one capture at
// several sizes (each beside the ordinary 920 x 637 capture), the same capture while the machine is busy, a slide
// of plain text, and the answers per second with 1, 4 and 16 clients at once (each beside one client's figure).
#include "HttpTesting.h"
#include "ServiceProcess.h"
#include "TestImages.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace orbel::bench {
namespace {

using devservice::testing::captureDataUrl;
using devservice::testing::postJson;
using devservice::testing::ServiceProcess;
using devservice::testing::slideDataUrl;
using devservice::testing::TempDir;
using Clock = std::chrono::steady_clock;

constexpr int kSamples = 8;

struct Service {
    TempDir folder;
    ServiceProcess process{folder.path() + "/data", {"--weekly-allowance", "1000000"}};
    httplib::Headers session{{"Cookie", "orbel_tr_session=" + process.signIn("bench@example.org")}};
};

Service& service() {
    static Service running;
    return running;
}

// Seconds for one explanation, or a negative number when it was not answered.
double explainSeconds(const std::string& image) {
    auto http = service().process.client();
    http.set_read_timeout(120);
    const auto start = Clock::now();
    const auto result = postJson(http, "/translate/api/explain",
                                 {{"imageBase64", image}, {"question", "What is this?"}}, service().session);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return result && result->status == 200 ? seconds : -1;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The figures of this run that others are set beside.
std::map<std::string, double>& anchors() {
    static std::map<std::string, double> figures;
    return figures;
}

bool medianOfExplanations(benchmark::State& state, const std::string& image, double& result) {
    explainSeconds(image);  // the first read of a size warms the recognisers
    std::vector<double> waits;
    for (int i = 0; i < kSamples; ++i) {
        const double seconds = explainSeconds(image);
        if (seconds < 0) {
            state.SkipWithError("an explanation was not answered");
            return false;
        }
        waits.push_back(seconds);
    }
    result = median(waits);
    return true;
}

void ExplainCapture(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = width * 637 / 920;
    const std::string image = captureDataUrl(width, height);
    for (auto _ : state) {
        double wait = 0;
        if (!medianOfExplanations(state, image, wait)) return;
        state.SetIterationTime(wait);
        if (width == 920) anchors()["capture"] = wait;
        state.counters["median_s"] = wait;
        state.counters["pixels_vs_920"] = (width * height) / (920.0 * 637.0);
        if (anchors().count("capture")) state.counters["wait_vs_920"] = wait / anchors()["capture"];
    }
}
// The ordinary size first: the others are set beside it.
BENCHMARK(ExplainCapture)
    ->Arg(920)
    ->Arg(230)
    ->Arg(460)
    ->Arg(1380)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The ordinary capture while other work keeps a fifth of the cores busy.
void ExplainCaptureOnABusyMachine(benchmark::State& state) {
    const std::string image = captureDataUrl(920, 637);
    std::atomic<bool> busy = true;
    std::vector<std::thread> load;
    for (unsigned i = 0; i < std::max(2u, std::thread::hardware_concurrency() / 5); ++i) {
        load.emplace_back([&busy] {
            volatile unsigned long spin = 0;
            while (busy.load(std::memory_order_relaxed)) spin = spin + 1;
        });
    }
    for (auto _ : state) {
        double wait = 0;
        if (!medianOfExplanations(state, image, wait)) break;
        state.SetIterationTime(wait);
        state.counters["median_s"] = wait;
        state.counters["busy_threads"] = static_cast<double>(load.size());
        if (anchors().count("capture")) state.counters["wait_vs_quiet"] = wait / anchors()["capture"];
    }
    busy = false;
    for (auto& thread : load) thread.join();
}
BENCHMARK(ExplainCaptureOnABusyMachine)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void ExplainPlainSlide(benchmark::State& state) {
    const std::string image = slideDataUrl("Backpropagation and the chain rule", 900, 300);
    for (auto _ : state) {
        double wait = 0;
        if (!medianOfExplanations(state, image, wait)) return;
        state.SetIterationTime(wait);
        state.counters["median_s"] = wait;
    }
}
BENCHMARK(ExplainPlainSlide)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// Every client asks for the ordinary capture again and again for a fixed time.
void ExplainThroughput(benchmark::State& state) {
    const int clients = static_cast<int>(state.range(0));
    const std::string image = captureDataUrl(920, 637);
    constexpr auto kDuration = std::chrono::seconds(20);
    for (auto _ : state) {
        std::mutex mutex;
        std::vector<double> waits;
        std::atomic<bool> failed = false;
        const auto start = Clock::now();
        std::vector<std::thread> running;
        for (int c = 0; c < clients; ++c) {
            running.emplace_back([&] {
                while (Clock::now() - start < kDuration && !failed) {
                    const double seconds = explainSeconds(image);
                    if (seconds < 0) failed = true;
                    std::lock_guard lock(mutex);
                    waits.push_back(seconds);
                }
            });
        }
        for (auto& thread : running) thread.join();
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        if (failed) {
            state.SkipWithError("an explanation was not answered");
            return;
        }
        const double perSecond = static_cast<double>(waits.size()) / elapsed;
        state.SetIterationTime(elapsed);
        if (clients == 1) anchors()["throughput"] = perSecond;
        state.counters["answers_per_s"] = perSecond;
        state.counters["median_wait_s"] = median(waits);
        if (anchors().count("throughput")) state.counters["vs_one_client"] = perSecond / anchors()["throughput"];
    }
}
BENCHMARK(ExplainThroughput)->Arg(1)->Arg(4)->Arg(16)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
}  // namespace orbel::bench

BENCHMARK_MAIN();
