// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
// Enter to page settled on screen: runs a command (the key press) and watches
// a region of a window as the X server shows it; prints the milliseconds from
// just before the command to the region's last change, once it has held still.
//   bench_settle NAME-PREFIX X Y W H QUIET-MS COMMAND...
// The region is relative to the window; W or H 0 means the whole window.
// SETTLE_TRACE set in the environment prints every change on stderr.
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>

namespace {
double now()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string name(xcb_connection_t *c, xcb_window_t w)
{
    auto *r = xcb_get_property_reply(c, xcb_get_property(c, 0, w, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256), nullptr);
    std::string s = r ? std::string(static_cast<char *>(xcb_get_property_value(r)), xcb_get_property_value_length(r)) : "";
    std::free(r);
    return s;
}

bool viewable(xcb_connection_t *c, xcb_window_t w)
{
    auto *r = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr);
    const bool v = r && r->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(r);
    return v;
}

xcb_window_t find(xcb_connection_t *c, xcb_window_t root, const std::string &prefix)
{
    xcb_window_t found = 0;
    auto *tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
    xcb_window_t *kids = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree) && !found; ++i)
        if (viewable(c, kids[i]) && name(c, kids[i]).rfind(prefix, 0) == 0)
            found = kids[i];
    std::free(tree);
    return found;
}

// A hash of the region's pixels, 0 when it cannot be read.
size_t snapshot(xcb_connection_t *c, xcb_window_t root, int x, int y, int w, int h)
{
    auto *r = xcb_get_image_reply(c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, root, x, y, w, h, ~0u), nullptr);
    if (!r)
        return 0;
    const size_t hash = std::hash<std::string_view>()(
        std::string_view(reinterpret_cast<const char *>(xcb_get_image_data(r)), xcb_get_image_data_length(r)));
    std::free(r);
    return hash;
}
} // namespace

int main(int argc, char *argv[])
{
    if (argc < 8)
        return 1;
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c))
        return 2;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t window = find(c, screen->root, argv[1]);
    if (!window)
        return 3;
    auto *geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    auto *origin = xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, screen->root, 0, 0), nullptr);
    if (!geometry || !origin)
        return 3;
    const int x = origin->dst_x + std::atoi(argv[2]), y = origin->dst_y + std::atoi(argv[3]);
    const int w = std::atoi(argv[4]) ? std::atoi(argv[4]) : geometry->width;
    const int h = std::atoi(argv[5]) ? std::atoi(argv[5]) : geometry->height;
    const double quiet = std::atof(argv[6]);
    std::free(geometry);
    std::free(origin);

    size_t last = snapshot(c, screen->root, x, y, w, h);
    const double t0 = now();
    if (pid_t pid = fork(); pid == 0) {
        execvp(argv[7], argv + 7);
        _exit(127);
    } else {
        int status = 0;
        waitpid(pid, &status, 0);
    }
    double changed = -1;
    while (now() - t0 < 30000) {
        const size_t s = snapshot(c, screen->root, x, y, w, h);
        if (s != last) {
            last = s;
            changed = now();
            if (std::getenv("SETTLE_TRACE"))
                std::fprintf(stderr, "change at %.0f ms\n", changed - t0);
        } else if (changed > 0 && now() - changed > quiet) {
            std::printf("%.0f\n", changed - t0);
            return 0;
        }
        usleep(4000);
    }
    return 4;
}
