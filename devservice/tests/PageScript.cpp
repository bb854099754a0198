/*
 * Turns the web view's asynchronous script evaluation into a call that waits. evaluateToText
 * starts the script and runs the default main context until the callback has stored a text or the
 * deadline has passed. The call and the callback each hold a shared pointer to the same result, so
 * either may end first.
 */
#include "PageScript.h"

#include <memory>

namespace orbel::devservice::testing {

namespace {

struct Evaluation {
    std::string text;
    bool done = false;
};

void finished(GObject* source, GAsyncResult* result, gpointer data) {
    // Owned here as well, so that an answer that comes after the wait has given up lands somewhere.
    const std::unique_ptr<std::shared_ptr<Evaluation>> held(static_cast<std::shared_ptr<Evaluation>*>(data));
    Evaluation& evaluation = **held;
    GError* error = nullptr;
    JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
    if (error != nullptr) {
        evaluation.text = std::string("error: ") + error->message;
        g_error_free(error);
    }
    if (value != nullptr) {
        char* text = jsc_value_to_string(value);
        evaluation.text = text != nullptr ? text : "";
        g_free(text);
        g_object_unref(value);
    }
    evaluation.done = true;
}

}  // namespace

std::string evaluateToText(WebKitWebView* view, const std::string& script, double seconds) {
    auto evaluation = std::make_shared<Evaluation>();
    // The shared pointer on the heap is the callback's reference; finished() takes it over and
    // deletes it.
    webkit_web_view_evaluate_javascript(view, script.c_str(), -1, nullptr, nullptr, nullptr, finished,
                                        new std::shared_ptr<Evaluation>(evaluation));
    // Both sides are microseconds of the monotonic clock: 30 seconds add 30,000,000.
    const gint64 deadline = g_get_monotonic_time() + static_cast<gint64>(seconds * G_USEC_PER_SEC);
    // Wakes the loop now and then to look at the clock.
    const guint tick = g_timeout_add(100, +[](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
    while (!evaluation->done && g_get_monotonic_time() < deadline) g_main_context_iteration(nullptr, TRUE);
    // The tick's callback asks to go on each time, so the source would outlive this call if it
    // were not removed.
    g_source_remove(tick);
    return evaluation->done ? evaluation->text : "error: the page gave no answer";
}

}  // namespace orbel::devservice::testing
