// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
// Start-up milestones as the X server sees them.
//   start_watch --run NAME ROOT -- PROGRAM ARGS...
// starts the program and prints its pid, the wall-clock ms since the epoch
// of its exec, then the ms from exec to the MapNotify of its top-level
// window NAME ("*": the first one of at least 100 x 100), as an X client
// sees it, and from exec to that window drawn (below). The program goes on.
// Otherwise the times are wall-clock ms since the epoch, so that the caller
// can subtract the moment it started the program:
//   start_watch NAME ROOT
// prints when the top-level window NAME ("*": the first new one of at least
// 100 x 100) is first viewable, and when its pixel (2,2) first shows neither
// the root's colour ROOT (RRGGBB) nor black: the window has drawn itself
// (without a compositor a mapped window shows black or what lay beneath).
//   start_watch --shows NAME X Y W H COLOUR
// prints when a pixel of COLOUR first shows in that rectangle of the window.
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <thread>
#include <fcntl.h>
#include <unistd.h>

namespace {
double wallMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::string name(xcb_connection_t *c, xcb_window_t w)
{
    auto *r = xcb_get_property_reply(c, xcb_get_property(c, 0, w, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256), nullptr);
    std::string s = r ? std::string(static_cast<char *>(xcb_get_property_value(r)), xcb_get_property_value_length(r)) : "";
    std::free(r);
    return s;
}

bool large(xcb_connection_t *c, xcb_window_t w)
{
    auto *g = xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr);
    const bool big = g && g->width >= 100 && g->height >= 100;
    std::free(g);
    return big;
}

bool viewableAndLarge(xcb_connection_t *c, xcb_window_t w)
{
    auto *a = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr);
    const bool viewable = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(a);
    return viewable && large(c, w);
}

std::set<xcb_window_t> children(xcb_connection_t *c, xcb_window_t root)
{
    std::set<xcb_window_t> out;
    if (auto *tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr)) {
        const xcb_window_t *kids = xcb_query_tree_children(tree);
        out.insert(kids, kids + xcb_query_tree_children_length(tree));
        std::free(tree);
    }
    return out;
}

// Whether a pixel of a rectangle of the window, as 0xRRGGBB on a 24-bit screen, passes the test.
template <class Test>
bool hasColour(xcb_connection_t *c, xcb_window_t w, int x, int y, int width, int height, Test test)
{
    auto *image = xcb_get_image_reply(
        c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, w, int16_t(x), int16_t(y), uint16_t(width), uint16_t(height), ~0u),
        nullptr);
    if (!image)
        return false;
    const auto *pixels = reinterpret_cast<const uint32_t *>(xcb_get_image_data(image));
    const int count = xcb_get_image_data_length(image) / 4;
    bool found = false;
    for (int i = 0; i < count && !found; ++i)
        found = test(pixels[i] & 0xffffff);
    std::free(image);
    return found;
}

void breathe() { std::this_thread::sleep_for(std::chrono::microseconds(500)); }

bool drawn(xcb_connection_t *c, xcb_window_t w, uint32_t rootColour)
{
    return hasColour(c, w, 2, 2, 1, 1, [rootColour](uint32_t p) { return p != rootColour && p != 0; });
}

// The root's MapNotify events are selected before the program starts, so
// none is missed and none comes from polling late.
int runAndWatch(const std::string &wanted, uint32_t rootColour, char **program)
{
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c))
        return 2;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_request_check(c, xcb_change_window_attributes_checked(c, root, XCB_CW_EVENT_MASK, &mask));
    fcntl(xcb_get_file_descriptor(c), F_SETFD, FD_CLOEXEC); // not the program's
    const double start = wallMs();
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(program[0], program);
        _exit(127);
    }
    xcb_window_t window = 0;
    double mapped = 0;
    while (!window) {
        xcb_generic_event_t *event = xcb_wait_for_event(c);
        if (!event)
            return 3;
        if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
            const auto *map = reinterpret_cast<xcb_map_notify_event_t *>(event);
            const double at = wallMs();
            if (map->event == root && (wanted == "*" ? large(c, map->window) : name(c, map->window) == wanted)) {
                window = map->window;
                mapped = at;
            }
        }
        std::free(event);
    }
    while (!drawn(c, window, rootColour)) {
        if (wallMs() > start + 60000)
            return 3;
        breathe();
    }
    std::printf("%d %.1f %.1f %.1f\n", int(pid), start, mapped - start, wallMs() - start);
    xcb_disconnect(c);
    return 0;
}
} // namespace

int main(int argc, char *argv[])
{
    if (argc > 5 && std::string(argv[1]) == "--run" && std::string(argv[4]) == "--")
        return runAndWatch(argv[2], std::strtoul(argv[3], nullptr, 16), argv + 5);
    const bool shows = argc == 8 && std::string(argv[1]) == "--shows";
    if (argc != 3 && !shows)
        return 2;
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c))
        return 2;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const std::string wanted = argv[shows ? 2 : 1];
    const std::set<xcb_window_t> before = children(c, root);
    const double deadline = wallMs() + 60000;

    xcb_window_t window = 0;
    while (!window) {
        if (wallMs() > deadline)
            return 3;
        for (xcb_window_t w : children(c, root))
            if ((wanted == "*" ? !before.count(w) : name(c, w) == wanted) && viewableAndLarge(c, w))
                window = w;
    }
    if (shows) {
        const uint32_t colour = std::strtoul(argv[7], nullptr, 16);
        while (!hasColour(c, window, std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]),
                          [colour](uint32_t p) { return p == colour; })) {
            if (wallMs() > deadline)
                return 3;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        std::printf("%.1f\n", wallMs());
        return 0;
    }
    const double mapped = wallMs();
    const uint32_t rootColour = std::strtoul(argv[2], nullptr, 16);
    while (!drawn(c, window, rootColour)) {
        if (wallMs() > deadline)
            return 3;
        breathe();
    }
    std::printf("%.1f %.1f\n", mapped, wallMs());
    xcb_disconnect(c);
    return 0;
}
