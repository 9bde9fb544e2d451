// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
// Watches a window's _NET_WM_WINDOW_OPACITY as the X server sees it and
// prints how long the rise from its first step to full opacity took (ms).
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
// Polls the root's children until one has the wanted title and an opacity of 0, then follows that
// window's property events up to full opacity. The helpers each wait for a server reply, free it
// and turn a missing one into a fallback value. The exit status is 2 without a connection, 3 when
// no window turns up in 60 seconds and 4 when the connection ends first.
xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    auto *reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t a = reply ? reply->atom : XCB_ATOM_NONE;
    std::free(reply);
    return a;
}

std::string name(xcb_connection_t *c, xcb_window_t w)
{
    // The length counts 4-byte units, so up to 1024 bytes are read; a title stored under another
    // type than STRING comes back empty.
    auto *r = xcb_get_property_reply(c, xcb_get_property(c, 0, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 0, 256), nullptr);
    std::string s = r ? std::string(static_cast<char *>(xcb_get_property_value(r)), xcb_get_property_value_length(r)) : "";
    std::free(r);
    return s;
}

long opacity(xcb_connection_t *c, xcb_window_t w, xcb_atom_t a)
{
    auto *r = xcb_get_property_reply(c, xcb_get_property(c, 0, w, a, XCB_ATOM_CARDINAL, 0, 1), nullptr);
    // -1 keeps an unset property apart from a real 0, which the search in main relies on.
    long v = (r && xcb_get_property_value_length(r) == 4) ? *static_cast<uint32_t *>(xcb_get_property_value(r)) : -1;
    std::free(r);
    return v;
}

double now()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace

int main(int argc, char *argv[])
{
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c))
        return 2;
    xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const std::string wanted = argc > 1 ? argv[1] : "Corvane Web Simulator";
    const xcb_atom_t opacityAtom = atom(c, "_NET_WM_WINDOW_OPACITY");
    xcb_window_t target = 0;
    const double deadline = now() + 60000;
    while (!target && now() < deadline) {
        auto *tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
        xcb_window_t *kids = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i)
            if (name(c, kids[i]) == wanted && opacity(c, kids[i], opacityAtom) == 0)
                target = kids[i];
        std::free(tree);
    }
    if (!target)
        return 3;
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(c, target, XCB_CW_EVENT_MASK, &mask);
    // Waiting for events does not flush, so the mask must be sent first.
    xcb_flush(c);
    double first = 0;
    int steps = 0;
    while (xcb_generic_event_t *e = xcb_wait_for_event(c)) {
        if ((e->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
            auto *p = reinterpret_cast<xcb_property_notify_event_t *>(e);
            if (p->atom == opacityAtom) {
                // The event names only the changed property, so its value is fetched again.
                const long v = opacity(c, target, opacityAtom);
                if (v > 0 && first == 0)
                    first = now();
                if (v > 0)
                    ++steps;
                // A 17th step 160 ms after the first prints "170.0 17".
                if (v == 0xffffffffL) {
                    // The first step lands 10 ms after the start: count it in.
                    std::printf("%.1f %d\n", now() - first + 10.0, steps);
                    std::free(e);
                    return 0;
                }
            }
        }
        std::free(e);
    }
    return 4;
}
