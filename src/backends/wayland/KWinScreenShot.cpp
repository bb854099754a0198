/*
 * Asks KWin over the session bus for the pixels of a screen area and turns its answer into tightly
 * packed 32-bit pixels. One capture has two halves that arrive in either order: the D-Bus reply,
 * which describes the image, and the image's bytes, which come through a pipe whose write end goes
 * out with the call. Both callbacks share one heap record, and the later of them builds the
 * result, reports it and frees the record. The blocking variant runs the same asynchronous path on
 * a private main context until the result is there.
 */
#include "backends/wayland/KWinScreenShot.h"

#include <gio/gio.h>
#include <gio/gunixfdlist.h>
#include <gio/gunixinputstream.h>
#include <glib-unix.h>

#include <cstring>
#include <memory>
#include <optional>

namespace orbel {

namespace {

constexpr const char* kService = "org.kde.KWin";
constexpr const char* kPath = "/org/kde/KWin/ScreenShot2";
constexpr const char* kInterface = "org.kde.KWin.ScreenShot2";
// QImage::Format_ARGB32_Premultiplied and Format_RGB32: one 0xAARRGGBB word a pixel.
constexpr std::uint32_t kArgb32Premultiplied = 6, kRgb32 = 4;

// Given when the bus, the pipe, the call or the read fails; the next one is for a complete answer
// whose description doesn't fit.
const PlatformError kRefused{"KWin did not hand out the screen's pixels"};
const PlatformError kUnreadable{"the screen could not be read"};

// The caller owns a reference to the shared connection and must drop it; null when there is no
// session bus.
GDBusConnection* sessionBus() { return g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr); }

GVariant* arguments(int x, int y, int width, int height) {
    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&options, "{sv}", "include-cursor", g_variant_new_boolean(FALSE));
    g_variant_builder_add(&options, "{sv}", "native-resolution", g_variant_new_boolean(TRUE));
    // The last 0 is no descriptor but an index into the list sent with the call, whose only entry
    // is the pipe's write end.
    return g_variant_new("(iiuua{sv}h)", x, y, guint32(width), guint32(height), &options, 0);
}

// The pixels from KWin's answer and what it wrote into the pipe.
KWinScreenShot::Result pixelsOf(GVariant* reply, const void* bytes, std::size_t size) {
    GVariant* results = nullptr;
    g_variant_get(reply, "(@a{sv})", &results);
    const char* type = "";
    guint32 width = 0, height = 0, stride = 0, format = 0;
    const bool described = g_variant_lookup(results, "type", "&s", &type) &&
                           g_variant_lookup(results, "width", "u", &width) &&
                           g_variant_lookup(results, "height", "u", &height) &&
                           g_variant_lookup(results, "stride", "u", &stride) &&
                           g_variant_lookup(results, "format", "u", &format);
    // The size check keeps the row copies below inside the bytes received: 1920 by 1080 with a
    // stride of 7680 needs 8294400 of them, so a pipe that ended early gives kUnreadable.
    const bool raw = described && std::strcmp(type, "raw") == 0 &&
                     (format == kArgb32Premultiplied || format == kRgb32) && stride >= width * 4 &&
                     size >= std::size_t(stride) * height;
    // `type` points into the results, so it is compared before they are released.
    g_variant_unref(results);
    if (!raw) return kUnreadable;
    KWinScreenShot::Pixels pixels;
    pixels.width = int(width);
    pixels.height = int(height);
    pixels.data.resize(std::size_t(width) * height);
    for (guint32 row = 0; row < height; ++row) {
        // Drops each row's padding: with width 3 and stride 16, row 2 is read from byte 32,
        // written at pixel 6, and 12 of its 16 bytes are copied.
        std::memcpy(&pixels.data[std::size_t(row) * width], static_cast<const char*>(bytes) + std::size_t(row) * stride,
                    std::size_t(width) * 4);
    }
    return pixels;
}

// One capture under way: KWin's answer and the pipe's end both arrive before it is done.
struct Pending {
    std::function<void(KWinScreenShot::Result)> done;
    GVariant* reply = nullptr;
    GBytes* bytes = nullptr;
    bool failed = false;
    // One for the reply, one for the pipe; a failed half counts as well, or `done` would never
    // run.
    int waiting = 2;

    ~Pending() {
        if (reply) g_variant_unref(reply);
        if (bytes) g_bytes_unref(bytes);
    }

    static void arrived(Pending* pending) {
        if (--pending->waiting > 0) return;
        // Owned from here on, so the record outlives the `done` call and is freed on both ways
        // out.
        std::unique_ptr<Pending> owned(pending);
        if (pending->failed || !pending->reply || !pending->bytes) return owned->done(kRefused);
        gsize size = 0;
        const void* data = g_bytes_get_data(pending->bytes, &size);
        owned->done(pixelsOf(pending->reply, data, size));
    }
};

}  // namespace

bool KWinScreenShot::offered() {
    GDBusConnection* bus = sessionBus();
    if (!bus) return false;
    // The version's value is not looked at: being able to read it shows that the interface is
    // there. A capture can still be refused.
    GVariant* version = g_dbus_connection_call_sync(bus, kService, kPath, "org.freedesktop.DBus.Properties", "Get",
                                                    g_variant_new("(ss)", kInterface, "Version"), nullptr,
                                                    G_DBUS_CALL_FLAGS_NO_AUTO_START, 2000, nullptr, nullptr);
    g_object_unref(bus);
    if (!version) return false;
    g_variant_unref(version);
    return true;
}

void KWinScreenShot::capture(int x, int y, int width, int height, std::function<void(Result)> done) {
    int fds[2];
    GDBusConnection* bus = sessionBus();
    // On this path `done` runs before capture() returns.
    if (!bus || !g_unix_open_pipe(fds, FD_CLOEXEC, nullptr)) {
        if (bus) g_object_unref(bus);
        return done(kRefused);
    }
    auto* pending = new Pending{std::move(done)};
    // The list takes over fds[1], which must not be closed here as well.
    GUnixFDList* writeEnd = g_unix_fd_list_new_from_array(&fds[1], 1);
    g_dbus_connection_call_with_unix_fd_list(
        bus, kService, kPath, kInterface, "CaptureArea", arguments(x, y, width, height), G_VARIANT_TYPE("(a{sv})"),
        G_DBUS_CALL_FLAGS_NO_AUTO_START, 10000, writeEnd, nullptr,
        +[](GObject* source, GAsyncResult* result, gpointer data) {
            auto* answered = static_cast<Pending*>(data);
            answered->reply = g_dbus_connection_call_with_unix_fd_list_finish(G_DBUS_CONNECTION(source), nullptr,
                                                                              result, nullptr);
            if (!answered->reply) answered->failed = true;
            Pending::arrived(answered);
        },
        pending);
    // Our copy of the write end goes with the list once the call is sent: KWin's closing it ends the pipe.
    g_object_unref(writeEnd);
    g_object_unref(bus);
    GInputStream* readEnd = g_unix_input_stream_new(fds[0], TRUE);
    GOutputStream* memory = g_memory_output_stream_new_resizable();
    // Reading starts without waiting for the reply, since a pipe holds only so much and an image
    // larger than that would block its writer. The target must be closed before its bytes can be
    // stolen.
    g_output_stream_splice_async(
        memory, readEnd, GOutputStreamSpliceFlags(G_OUTPUT_STREAM_SPLICE_CLOSE_SOURCE | G_OUTPUT_STREAM_SPLICE_CLOSE_TARGET),
        G_PRIORITY_DEFAULT, nullptr,
        +[](GObject* source, GAsyncResult* result, gpointer data) {
            auto* written = static_cast<Pending*>(data);
            if (g_output_stream_splice_finish(G_OUTPUT_STREAM(source), result, nullptr) < 0) {
                written->failed = true;
            } else {
                written->bytes = g_memory_output_stream_steal_as_bytes(G_MEMORY_OUTPUT_STREAM(source));
            }
            g_object_unref(source);
            Pending::arrived(written);
        },
        pending);
    g_object_unref(readEnd);
}

KWinScreenShot::Result KWinScreenShot::captureNow(int x, int y, int width, int height) {
    // The two answers come on a context of their own, so that nothing else of the main loop runs meanwhile.
    GMainContext* context = g_main_context_new();
    // GIO delivers a call's callbacks to the context that was the thread's default when it
    // started, so this comes before capture().
    g_main_context_push_thread_default(context);
    std::optional<Result> result;
    capture(x, y, width, height, [&result](Result taken) { result = std::move(taken); });
    while (!result) g_main_context_iteration(context, TRUE);
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
    return std::move(*result);
}

}  // namespace orbel
