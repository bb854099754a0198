#include "backends/x11/XcbWindowQueries.h"

#include <gdk/gdkx.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace orbel {

namespace {

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename Reply>
using ReplyPointer = std::unique_ptr<Reply, FreeReply>;

// The reply to a request; an error answer is freed, not left for an event queue nobody reads.
template <typename Reply, typename Cookie>
ReplyPointer<Reply> replyTo(Reply* (*read)(xcb_connection_t*, Cookie, xcb_generic_error_t**), xcb_connection_t* c,
                            Cookie cookie) {
    xcb_generic_error_t* error = nullptr;
    ReplyPointer<Reply> reply(read(c, cookie, &error));
    std::free(error);
    return reply;
}

// Values of a 32-bit property, or none.
std::vector<std::uint32_t> values(const ReplyPointer<xcb_get_property_reply_t>& reply) {
    if (!reply || reply->format != 32) return {};
    const auto* items = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    return {items, items + xcb_get_property_value_length(reply.get()) / 4};
}

}  // namespace

XcbWindowQueries::XcbWindowQueries() {
    GdkDisplay* display = gdk_display_get_default();
    if (!display || !GDK_IS_X11_DISPLAY(display)) return;
    Display* xdisplay = gdk_x11_display_get_xdisplay(display);
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(DisplayString(xdisplay), &screenNumber);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return;
    }
    xcb_screen_iterator_t screen = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screen.rem; ++i) xcb_screen_next(&screen);
    if (!screen.rem) {
        xcb_disconnect(connection);
        return;
    }
    connection_ = connection;
    root_ = screen.data->root;
    const char* names[] = {"_NET_CLIENT_LIST", "_NET_WM_PID"};
    xcb_intern_atom_cookie_t cookies[2];
    for (int i = 0; i < 2; ++i) cookies[i] = xcb_intern_atom(connection_, 0, std::strlen(names[i]), names[i]);
    std::uint32_t* atoms[] = {&clientListAtom_, &pidAtom_};
    for (int i = 0; i < 2; ++i) {
        const auto reply = replyTo(xcb_intern_atom_reply, connection_, cookies[i]);
        if (reply) *atoms[i] = reply->atom;
    }
}

XcbWindowQueries::~XcbWindowQueries() {
    if (connection_) xcb_disconnect(connection_);
}

std::vector<ShareableWindow> XcbWindowQueries::clients() const {
    if (!connection_) return {};
    const std::vector<std::uint32_t> clients = values(replyTo(
        xcb_get_property_reply, connection_,
        xcb_get_property(connection_, 0, root_, clientListAtom_, XCB_ATOM_WINDOW, 0, 4096)));
    std::vector<xcb_get_property_cookie_t> cookies;
    cookies.reserve(clients.size());
    for (std::uint32_t client : clients) {
        cookies.push_back(xcb_get_property(connection_, 0, client, pidAtom_, XCB_ATOM_CARDINAL, 0, 1));
    }
    std::vector<ShareableWindow> windows;
    windows.reserve(clients.size());
    for (std::size_t i = 0; i < clients.size(); ++i) {
        // A window gone meanwhile answers with an error, and claims no process.
        ShareableWindow window{clients[i], std::nullopt};
        if (const auto pids = values(replyTo(xcb_get_property_reply, connection_, cookies[i])); !pids.empty()) window.owningProcessID = std::int64_t(pids.front());
        windows.push_back(window);
    }
    return windows;
}

std::optional<std::vector<XcbWindowQueries::StackedWindow>> XcbWindowQueries::viewableStack() const {
    if (!connection_) return std::nullopt;
    const auto tree = replyTo(xcb_query_tree_reply, connection_, xcb_query_tree(connection_, root_));
    if (!tree) return std::nullopt;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    std::vector<xcb_get_window_attributes_cookie_t> attributes;
    std::vector<xcb_get_geometry_cookie_t> geometries;
    for (int i = 0; i < count; ++i) {
        attributes.push_back(xcb_get_window_attributes(connection_, children[i]));
        geometries.push_back(xcb_get_geometry(connection_, children[i]));
    }
    std::vector<StackedWindow> stack;
    for (int i = 0; i < count; ++i) {
        // A window gone meanwhile answers with errors and is left out.
        const auto shown = replyTo(xcb_get_window_attributes_reply, connection_, attributes[std::size_t(i)]);
        const auto place = replyTo(xcb_get_geometry_reply, connection_, geometries[std::size_t(i)]);
        if (!shown || !place || shown->map_state != XCB_MAP_STATE_VIEWABLE ||
            shown->_class != XCB_WINDOW_CLASS_INPUT_OUTPUT) {
            continue;
        }
        const int border = place->border_width;
        stack.push_back({children[i], place->x, place->y, place->width + 2 * border, place->height + 2 * border,
                         place->depth});
    }
    return stack;
}

}  // namespace orbel
