/*
 * Carries both functions in one heap-allocated Job, which the GTask owns as its task data and
 * deletes when the task goes.
 */
#include "backends/freedesktop/WorkerThread.h"

#include <gio/gio.h>

namespace orbel {

namespace {

struct Job {
    std::function<void()> work;
    std::function<void()> then;
};

}  // namespace

void runOnWorkerThread(std::function<void()> work, std::function<void()> then) {
    auto* job = new Job{std::move(work), std::move(then)};
    GTask* task = g_task_new(
        nullptr, nullptr,
        [](GObject*, GAsyncResult* result, gpointer) {
            static_cast<Job*>(g_task_get_task_data(G_TASK(result)))->then();
        },
        nullptr);
    g_task_set_task_data(task, job, [](gpointer data) { delete static_cast<Job*>(data); });
    g_task_run_in_thread(task, [](GTask* running, gpointer, gpointer data, GCancellable*) {
        static_cast<Job*>(data)->work();
        g_task_return_boolean(running, TRUE);
    });
    // The running task keeps its own reference until its callback has run, so `then` still finds
    // the Job.
    g_object_unref(task);
}

}  // namespace orbel
