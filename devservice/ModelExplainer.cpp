/*
 * Answers a student's question by streaming a model's reply to a listener. explain() chooses
 * between sending the picture and sending just the words read from it, and falls back to the words
 * when the model turns pictures down. stream() runs the model call on a second thread that queues
 * pieces, while the calling thread takes them out, watches the time limits and talks to the
 * listener. On the way the leading concept line is split off the text; its name later picks clips
 * from the catalogue. A failure is turned into a sentence for the user.
 */
#include "ModelExplainer.h"

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace orbel::devservice {

namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

// The concept line asked for at the end is the one ConceptLine looks for, so its wording and
// kConceptMark must change together.
constexpr const char* kSystemPrompt =
    "You are Orbel, a patient tutor. A student has circled part of their screen (a formula, a slide, a chart, a "
    "paragraph) and asks about it. Explain so that a student understands: the idea first, then why it holds, then a "
    "small example when it helps. Use short sections with Markdown headings (###), short paragraphs and lists. Write "
    "every formula in LaTeX, inline between $ and $, displayed between $$ and $$. When the picture is unclear, say "
    "what you can see and what you would need. Begin your answer with one line of the form \"Concept: <the concept's "
    "name in a few words>\", and nothing else on that line.";

constexpr std::string_view kConceptMark = "concept:";
// Stands in for the picture's data URL while the JSON is built; stream() looks for its serialised
// form and puts the URL there.
constexpr const char* kPictureMark = "\u0001picture\u0001";
// A first line longer than this is no concept line.
constexpr size_t kLongestConceptLine = 200;

std::string lowered(std::string_view text) {
    std::string out(text);
    // The cast to unsigned char is needed because tolower() is undefined for negative values,
    // which bytes of UTF-8 text may be where char is signed.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view strippedOf(std::string_view text, std::string_view characters) {
    const auto first = text.find_first_not_of(characters);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(characters) - first + 1);
}

// Takes the "Concept: …" line off the head of the answer, holding back only as much text as might still begin it.
class ConceptLine {
public:
    // What of `piece` is the answer's text; `name` is set once the concept line is complete.
    std::string take(std::string_view piece, std::string& name) {
        // Text is held until it either departs from the mark or completes the line, and passes
        // straight through afterwards. "**Conc" is held; once "ept: Limits**\nA limit" follows,
        // the name is "Limits" and "A limit" is returned.
        if (decided_) return std::string(piece);
        held_.append(piece);
        const std::string_view head = leading();
        const std::string lower = lowered(head.substr(0, kConceptMark.size()));
        // The head is compared over the length it has so far: "conc" may still become the mark,
        // while "the" cannot and is released at once. An empty head, as when only markup has come,
        // also waits.
        if (!kConceptMark.starts_with(lower) || held_.size() > kLongestConceptLine) return release();
        if (lower.size() < kConceptMark.size()) return {};
        const auto end = head.find('\n');
        if (end == std::string_view::npos) return {};
        name = nameIn(head.substr(0, end));
        std::string rest(head.substr(end));
        // Blank lines between the concept line and the answer go too; if nothing else has come
        // yet, the rest is empty.
        rest.erase(0, rest.find_first_not_of("\r\n"));
        decided_ = true;
        held_.clear();
        return rest;
    }

    // At the end of the answer: what is still held, as text or as the concept's name.
    std::string finish(std::string& name) {
        if (decided_) return {};
        const std::string_view head = leading();
        // Without a closing newline the whole remainder is the name. A mere beginning of the mark,
        // such as "Conc", was text after all and is released.
        if (lowered(head.substr(0, kConceptMark.size())) == kConceptMark) {
            name = nameIn(head);
            held_.clear();
            decided_ = true;
            return {};
        }
        return release();
    }

private:
    std::string_view leading() const {
        // Models may dress the line as a heading or in bold, so leading markup is skipped for the
        // comparison; released text still has it.
        const auto first = held_.find_first_not_of(" \t\r\n*#_");
        return first == std::string::npos ? std::string_view() : std::string_view(held_).substr(first);
    }
    static std::string nameIn(std::string_view line) {
        return std::string(strippedOf(line.substr(kConceptMark.size()), " \t\r*_`.\"'"));
    }
    std::string release() {
        decided_ = true;
        return std::exchange(held_, {});
    }

    std::string held_;
    bool decided_ = false;
};

// Whether an error answer says that the model takes no pictures.
bool refusesPictures(const ModelCall::Result& result) {
    if (result.outcome != ModelCall::Outcome::httpError && result.outcome != ModelCall::Outcome::serverError) {
        return false;
    }
    const std::string said = lowered(result.serverMessage);
    // The refusal is recognised by words in the server's message, as the outcome alone does not
    // tell it from other errors.
    for (const char* word : {"image", "vision", "multimodal", "multi-modal", "picture"}) {
        if (said.find(word) != std::string::npos) return true;
    }
    return false;
}

std::string seconds(int64_t count) { return std::to_string(count) + " s"; }

}  // namespace

// What one stream() came to. `stop` says why this side ended it and `call` how the request itself
// ended; an answer is complete only when `stop` is none and the call's outcome is complete.
// wroteText tells whether the listener was given text, after which a second attempt would repeat
// the answer's beginning.
struct ModelExplainer::Streamed {
    enum class Stop { none, listenerGone, firstTokenTimeout, stalled, answerTimeout, tooLong };
    ModelCall::Result call;
    Stop stop = Stop::none;
    bool wroteText = false;
    std::string conceptName;
};

ModelExplainer::ModelExplainer(ModelOptions model, const StudyCatalog& catalog, PictureReadings& readings)
    : model_(std::move(model)), catalog_(catalog), readings_(readings) {}

// The picture and its words go with the first question of the conversation, and later turns follow
// as plain text. With earlier turns (q1, a1) and (q2, a2) and the question q3, the messages are
// system, q1 with the picture, a1, q2, a2, q3.
json ModelExplainer::requestBody(const ExplainRequest& request, bool withPicture, const std::string& pictureText) const {
    std::string first;
    if (!pictureText.empty()) {
        first += "Text read from the picture (it may hold reading errors):\n" + pictureText + "\n\n";
    }
    if (!withPicture && !request.imageBytes.empty()) {
        first += "(The picture itself cannot be shown to you; only the text read from it.)\n\n";
    }
    const auto& firstQuestion = request.earlier.empty() ? request.question : request.earlier.front().question;
    first += "Question: " + firstQuestion;

    json content = json::array({{{"type", "text"}, {"text", first}}});
    // The picture's place is marked here and filled in as the body is written: a megabyte of Base64 needs no
    // escaping, and copying it through the JSON tree costs the answer's first word milliseconds.
    if (withPicture) content.push_back({{"type", "image_url"}, {"image_url", {{"url", kPictureMark}}}});
    json messages = json::array({{{"role", "system"}, {"content", kSystemPrompt}}, {{"role", "user"}, {"content", content}}});
    for (size_t i = 0; i < request.earlier.size(); ++i) {
        messages.push_back({{"role", "assistant"}, {"content", request.earlier[i].answer}});
        const auto& next = i + 1 < request.earlier.size() ? request.earlier[i + 1].question : request.question;
        messages.push_back({{"role", "user"}, {"content", next}});
    }
    return {{"model", model_.name}, {"stream", true}, {"messages", messages}};
}

Explanation ModelExplainer::explain(const ExplainRequest& request, AnswerListener& listener) {
    const bool hasPicture = !request.imageBytes.empty();
    std::shared_future<std::string> reading;
    const auto startReading = [&] {
        // May be called repeatedly: a valid future means that the reading has been started
        // already.
        if (hasPicture && !reading.valid()) reading = readings_.read(request.imageBytes);
    };
    // A model that takes no pictures needs the words; the listener is asked meanwhile whether it still listens.
    const auto readWhileListened = [&]() -> std::optional<std::string> {
        startReading();
        // hasPicture is tested first because without a picture the future has no shared state, and
        // waiting on it would be undefined.
        while (hasPicture && reading.wait_for(kHeartbeat) != std::future_status::ready) {
            if (!listener.stillWaiting()) return std::nullopt;
        }
        return hasPicture ? reading.get() : std::string();
    };

    Explanation answer;
    bool withPicture = hasPicture && !picturesRefused_;
    std::optional<Streamed> streamed;
    if (withPicture) {
        // A vision model is asked at once, with the words on the picture when they were read before; reading them
        // begins once the model answers, so that it takes nothing from the question's way there.
        const std::string words = readings_.known(request.imageBytes).value_or("");
        streamed = stream(requestBody(request, true, words), request.imageDataUrl, listener, startReading);
        // Another attempt is made only while the listener has no text. The refusal is remembered,
        // so later questions go straight to the words.
        if (!streamed->wroteText && refusesPictures(streamed->call)) {
            picturesRefused_ = true;
            withPicture = false;
            streamed.reset();
        }
    }
    if (!streamed) {
        const auto words = readWhileListened();
        // Nothing comes back only when the listener left during the reading; a picture without
        // words gives an empty string, and the model is still asked.
        if (!words) {
            answer.failure = "The answer was stopped.";
            return answer;
        }
        streamed = stream(requestBody(request, false, *words), "", listener, [] {});
    }

    answer.conceptName = streamed->conceptName;
    if (hasPicture && !withPicture) answer.note = "This model reads no pictures: it was given the text read from the picture.";
    if (streamed->stop == Streamed::Stop::none && streamed->call.outcome == ModelCall::Outcome::complete) {
        // A complete answer counts as matched even when the catalogue has no topic for its
        // concept; it then merely comes without clips.
        answer.matched = true;
        const CatalogConcept* topic = answer.conceptName.empty() ? nullptr : catalog_.bestMatch(answer.conceptName, "");
        if (topic != nullptr) answer.clips = catalog_.clipsOf(*topic);
        return answer;
    }
    answer.failure = failureText(*streamed);
    // After a failure the catalogue is tried with the question and, if they arrive within a short
    // wait, the picture's words. A stream that failed before its first piece has not started the
    // reading, so it is started here. A listener that left needs none of this.
    if (streamed->stop != Streamed::Stop::listenerGone) {
        startReading();
        const bool read = hasPicture && reading.wait_for(kCatalogReadingWait) == std::future_status::ready;
        answer.catalogMatches = catalog_.bestMatch(request.question, read ? reading.get() : "") != nullptr;
    }
    return answer;
}

ModelExplainer::Streamed ModelExplainer::stream(json body, const std::string& pictureUrl, AnswerListener& listener,
                                                const std::function<void()>& onFirstPiece) {
    std::string requestText = body.dump(-1, ' ', false, json::error_handler_t::replace);
    // Serialising the mark yields the same escapes and quotes as in the body, so the search covers
    // the quotes too, and they are written anew around the URL.
    const std::string mark = json(kPictureMark).dump();
    if (const auto at = requestText.find(mark); at != std::string::npos) {
        // The admitted data URL holds nothing that JSON escapes, and is set in once, without a pass through
        // the serializer nor a copy more than this one.
        std::string whole;
        whole.reserve(requestText.size() + pictureUrl.size());
        whole.append(requestText, 0, at).append(1, '"').append(pictureUrl).append(1, '"');
        whole.append(requestText, at + mark.size());
        requestText = std::move(whole);
    }
    ModelCall call(model_, std::move(requestText));
    // Guards pieces, ended, discard and streamed.call between the two threads. The remaining state
    // below belongs to the calling thread.
    std::mutex mutex;
    std::condition_variable arrived;
    std::deque<std::string> pieces;
    bool ended = false;
    bool discard = false;
    Streamed streamed;

    // This thread refers to locals of stream(), so it must be joined before the function returns.
    std::thread upstream([&] {
        ModelCall::Result result = call.run([&](std::string_view piece) {
            std::lock_guard lock(mutex);
            // Refusing the piece makes the call end itself as cancelled, even if cancel() has not
            // reached it yet.
            if (discard) return false;
            pieces.emplace_back(piece);
            arrived.notify_one();
            return true;
        });
        std::lock_guard lock(mutex);
        streamed.call = std::move(result);
        ended = true;
        arrived.notify_one();
    });

    using Stop = Streamed::Stop;
    const Clock::time_point start = Clock::now();
    const auto firstTokenLimit = std::chrono::seconds(model_.firstTokenSeconds);
    const Clock::time_point answerDeadline = start + std::chrono::seconds(model_.answerSeconds);
    // One limit serves twice: counted from the start it bounds the wait for the first piece, and
    // counted from the latest piece it bounds a silence within the answer.
    Clock::time_point lastPiece = start;
    ConceptLine conceptLine;
    size_t written = 0;
    std::string name;

    const auto deliver = [&](const std::string& text) {
        // The name is announced once, ahead of the text that follows it. False means that the
        // listener has gone, whichever of the two calls said so.
        if (!name.empty() && streamed.conceptName.empty()) {
            streamed.conceptName = name;
            if (!listener.conceptNamed(name)) return false;
        }
        if (text.empty()) return true;
        streamed.wroteText = true;
        return listener.text(text);
    };
    const auto stop = [&](Stop why) {
        // The first reason is kept. From then on arriving pieces are dropped, while the loop runs
        // on until the call has ended.
        if (streamed.stop == Stop::none) streamed.stop = why;
        std::lock_guard lock(mutex);
        discard = true;
    };

    for (;;) {
        std::deque<std::string> taken;
        bool over = false;
        {
            std::unique_lock lock(mutex);
            const Clock::time_point silenceEnds = lastPiece + firstTokenLimit;
            // Sleeps until the next heartbeat or the nearer time limit unless a piece or the end
            // comes sooner. Once stopped, the turns shorten to 20 ms so that the cancel below is
            // soon repeated.
            const Clock::time_point wake =
                std::min({Clock::now() + (streamed.stop == Stop::none ? kHeartbeat : std::chrono::milliseconds(20)),
                          silenceEnds, answerDeadline});
            arrived.wait_until(lock, wake, [&] { return ended || !pieces.empty(); });
            // Taking the whole queue at once lets the listener be called without the lock, so a
            // slow listener does not hold up the thread that reads from the model.
            taken.swap(pieces);
            over = ended;
        }
        const Clock::time_point now = Clock::now();
        if (streamed.stop == Stop::none && !taken.empty()) {
            // Noted before `written` grows; the call passes on no empty pieces, so 0 means that
            // nothing has come before.
            const bool first = written == 0;
            lastPiece = now;
            std::string joined;
            for (const std::string& piece : taken) joined += piece;
            written += joined.size();
            // The piece that crosses the limit is not delivered.
            if (written > kLongestAnswer) {
                stop(Stop::tooLong);
            } else if (!deliver(conceptLine.take(joined, name))) {
                stop(Stop::listenerGone);
            }
            // Comes after delivery, so that the work started here does not delay the first text.
            if (first) onFirstPiece();
        }
        // Checked after the pieces are handled, since the last ones may be taken in the same turn
        // as the end.
        if (over) break;
        if (streamed.stop == Stop::none) {
            // The time limits are checked before the listener is asked whether it still waits. It
            // is asked only after a heartbeat without pieces, because delivering text already
            // gives that answer.
            if (now >= answerDeadline) {
                stop(Stop::answerTimeout);
            } else if (now >= lastPiece + firstTokenLimit) {
                stop(written == 0 ? Stop::firstTokenTimeout : Stop::stalled);
            } else if (taken.empty() && now >= lastPiece + kHeartbeat && !listener.stillWaiting()) {
                stop(Stop::listenerGone);
            }
        }
        // Until the call has ended, keep closing its connection: a cancel may come while it is still connecting.
        if (streamed.stop != Stop::none) call.cancel();
    }
    upstream.join();
    // An answer that ended inside its first line may still have text or a name held back. After a
    // stop it stays undelivered.
    if (streamed.stop == Stop::none && !deliver(conceptLine.finish(name))) streamed.stop = Stop::listenerGone;
    return streamed;
}

std::string ModelExplainer::failureText(const Streamed& streamed) const {
    using Stop = Streamed::Stop;
    using Outcome = ModelCall::Outcome;
    // The stop reason goes before the call's outcome, because stopping cancels the call, and
    // "cancelled" would hide why.
    switch (streamed.stop) {
        case Stop::listenerGone: return "The answer was stopped.";
        case Stop::firstTokenTimeout:
            return "The model did not begin to answer within " + seconds(model_.firstTokenSeconds) + ".";
        case Stop::stalled: return "The model stopped answering for " + seconds(model_.firstTokenSeconds) + ".";
        case Stop::answerTimeout:
            return "The answer took longer than " + seconds(model_.answerSeconds) + " and was cut off.";
        case Stop::tooLong: return "The answer grew too long and was cut off.";
        case Stop::none: break;
    }
    const ModelCall::Result& call = streamed.call;
    // Made to follow a clause directly: status 500 with the message "overloaded" gives "The model
    // server answered with an error (500): overloaded."
    const std::string said = call.serverMessage.empty() ? "" : ": " + call.serverMessage;
    switch (call.outcome) {
        case Outcome::unreachable:
            return "The model server at " + ModelCall::originOf(model_.url) +
                   " could not be reached. Check that it is running.";
        case Outcome::httpError:
            if (call.status == 401 || call.status == 403) {
                return "The model server refused the API key (" + std::to_string(call.status) +
                       "). Set ORBEL_MODEL_API_KEY, or the key file named in the service's settings.";
            }
            if (call.status == 429) {
                // 0 means that the server gave no wait in seconds, so no number is named.
                return "The model server's rate limit was reached. Try again " +
                       (call.retryAfterSeconds > 0 ? "in " + seconds(call.retryAfterSeconds) : std::string("in a moment")) +
                       ".";
            }
            if (call.status == 404) {
                return "The model server has no model \"" + model_.name + "\" at this address (404)" + said + ".";
            }
            return "The model server answered with an error (" + std::to_string(call.status) + ")" + said + ".";
        case Outcome::serverError: return "The model server reported an error" + said + ".";
        case Outcome::endedEarly: return "The model server ended the answer early.";
        case Outcome::garbage: return "The model server sent something that is not an answer.";
        case Outcome::cancelled:
        case Outcome::complete: break;
    }
    return "The answer was stopped.";
}

}  // namespace orbel::devservice
