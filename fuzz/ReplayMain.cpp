// Runs a fuzz target without libFuzzer: every file of its seed corpus, then deterministic pseudo-random mutations of
// them. The normal build registers each target with this main as a unit test, so that no target rots between fuzzing
// sessions. Usage: <target> CORPUS_FOLDER [MUTATIONS]
#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <array>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

using Input = std::vector<std::uint8_t>;

constexpr std::size_t kLargestInput = 64 * 1024;
constexpr unsigned long kDefaultMutations = 3000;

// The input running now, written out by the signal handler when a check or a sanitizer aborts.
const Input* running = nullptr;
std::string crashPath;

void saveRunningInput(int signal) {
    if (running) {
        const int fd = ::open(crashPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            ssize_t written = ::write(fd, running->data(), running->size());
            (void)written;
            ::close(fd);
        }
        static constexpr char kNote[] = "replay: the failing input is saved as replay-crash-<target>\n";
        ssize_t noted = ::write(STDERR_FILENO, kNote, sizeof kNote - 1);
        (void)noted;
    }
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// xorshift64*: the same mutations on every run and every machine.
class Random {
public:
    std::uint64_t next() {
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        return state_ * 0x2545F4914F6CDD1DULL;
    }
    std::size_t below(std::size_t bound) { return bound == 0 ? 0 : static_cast<std::size_t>(next() % bound); }

private:
    std::uint64_t state_ = 0x9E3779B97F4A7C15ULL;
};

// Bytes that change the meaning of the formats the targets read: JSON structure, escapes, padding, UTF-8 leads.
constexpr std::array<std::uint8_t, 24> kTelling = {0x00, 0xFF, 0x7F, 0x80, 0xC0, 0xE0, 0xED, 0xF0,
                                                   0xF4, '"',  '\\', '{',  '}',  '[',  ']',  ',',
                                                   ':',  '=',  '%',  '/',  '0',  '9',  '-',  'e'};

void mutateOnce(Input& input, const std::vector<Input>& seeds, Random& random) {
    const std::size_t at = random.below(input.size() + 1);
    switch (random.below(8)) {
        case 0:
            if (!input.empty()) input[random.below(input.size())] ^= static_cast<std::uint8_t>(1u << random.below(8));
            break;
        case 1:
            if (!input.empty()) input[random.below(input.size())] = static_cast<std::uint8_t>(random.next());
            break;
        case 2:
            if (!input.empty()) input[random.below(input.size())] = kTelling[random.below(kTelling.size())];
            break;
        case 3:
            input.insert(input.begin() + static_cast<std::ptrdiff_t>(at), kTelling[random.below(kTelling.size())]);
            break;
        case 4: {
            const std::size_t length = std::min(input.size() - std::min(at, input.size()), 1 + random.below(8));
            input.erase(input.begin() + static_cast<std::ptrdiff_t>(at),
                        input.begin() + static_cast<std::ptrdiff_t>(at + length));
            break;
        }
        case 5: {
            if (input.empty()) break;
            const std::size_t from = random.below(input.size());
            const std::size_t length = 1 + random.below(std::min<std::size_t>(input.size() - from, 16));
            const Input piece(input.begin() + static_cast<std::ptrdiff_t>(from),
                              input.begin() + static_cast<std::ptrdiff_t>(from + length));
            input.insert(input.begin() + static_cast<std::ptrdiff_t>(at), piece.begin(), piece.end());
            break;
        }
        case 6: {  // the head of this input, the tail of another
            const Input& other = seeds[random.below(seeds.size())];
            input.resize(std::min(at, input.size()));
            const std::size_t from = random.below(other.size() + 1);
            input.insert(input.end(), other.begin() + static_cast<std::ptrdiff_t>(from), other.end());
            break;
        }
        default:
            input.resize(random.below(input.size() + 1));
            break;
    }
    if (input.size() > kLargestInput) input.resize(kLargestInput);
}

void run(const Input& input) {
    running = &input;
    LLVMFuzzerTestOneInput(input.data(), input.size());
    running = nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s CORPUS_FOLDER [MUTATIONS]\n", argv[0]);
        return 2;
    }
    const unsigned long mutations = argc == 3 ? std::strtoul(argv[2], nullptr, 10) : kDefaultMutations;
    crashPath = "replay-crash-" + std::filesystem::path(argv[0]).filename().string();
    std::signal(SIGABRT, saveRunningInput);
    std::signal(SIGSEGV, saveRunningInput);

    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(argv[1], error)) {
        if (entry.is_regular_file()) files.push_back(entry.path());
    }
    // A target without seeds would replay nothing and pass; that is a broken setup, not a result.
    if (error || files.empty()) {
        std::fprintf(stderr, "no seed files in %s\n", argv[1]);
        return 2;
    }
    std::sort(files.begin(), files.end());

    std::vector<Input> seeds;
    for (const auto& path : files) {
        std::ifstream file(path, std::ios::binary);
        seeds.emplace_back(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        run(seeds.back());
    }
    Random random;
    for (unsigned long i = 0; i < mutations; ++i) {
        Input input = seeds[random.below(seeds.size())];
        for (std::size_t steps = 1 + random.below(4); steps > 0; --steps) mutateOnce(input, seeds, random);
        run(input);
    }
    std::printf("replayed %zu seeds and %lu mutations\n", seeds.size(), mutations);
    return 0;
}
