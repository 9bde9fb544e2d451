// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#pragma once
// The X server's stacking order of the top-level windows, followed event by
// event from before the program starts, so that a window coming up in front
// of another for a single frame is seen too. Without a window manager the
// events give the order exactly.
#include <QString>
#include <QStringList>
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <map>
#include <mutex>
#include <poll.h>
#include <set>
#include <thread>
#include <vector>
#include <xcb/xcb.h>

// Replays the X server's window events into a list of the root's children, bottom to top. The
// constructor selects the events, takes the present order and starts a thread; run() empties the
// connection into handle(), which updates the order, the mapped set and the names, and calls
// check() after a map or a restack. The test's thread reads the results through accessors that
// share m_mutex. Start the watch before the watched windows are mapped: only a map event marks a
// window as mapped and fetches its name.
class StackWatch {
public:
    // Watches that the window named `front` stays above the one named `back`
    // whenever both are mapped.
    StackWatch(const QString &front, const QString &back) : m_front(front), m_back(back)
    {
        // xcb_connect returns a connection object even when it fails, so the error must be asked
        // for. After a failure no thread starts and ready() stays false.
        m_connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_connection))
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        // Selected before the tree is read, so no change falls between the two. One that is both
        // in the tree and in the queue does no harm: handle() removes a window before it inserts
        // it.
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
        // Events from here on; the order as it stands now is the start.
        auto *tree = xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_root), nullptr);
        if (tree) {
            const xcb_window_t *children = xcb_query_tree_children(tree);
            m_order.assign(children, children + xcb_query_tree_children_length(tree));
            std::free(tree);
        }
        m_ready = true;
        m_thread = std::thread([this] { run(); });
    }
    ~StackWatch()
    {
        // The thread must have ended before the connection it reads is closed. It sees m_stop
        // after at most one 20 ms poll.
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        xcb_disconnect(m_connection);
    }
    bool ready() const { return m_ready; }

    // In order: "map NAME", "unmap NAME" for the two watched names.
    QStringList events() const
    {
        std::lock_guard lock(m_mutex);
        return m_events;
    }
    // Each moment `back` was mapped in front of `front`, with the event that made it.
    QStringList faults() const
    {
        std::lock_guard lock(m_mutex);
        return m_faults;
    }
    // How many different windows of that name were mapped since the start.
    int windowsNamed(const QString &name) const
    {
        std::lock_guard lock(m_mutex);
        int count = 0;
        for (const auto &[window, seen] : m_names)
            count += seen == name && m_everMapped.count(window);
        return count;
    }

private:
    void run()
    {
        pollfd fd{xcb_get_file_descriptor(m_connection), POLLIN, 0};
        while (!m_stop && !xcb_connection_has_error(m_connection)) {
            // Waiting for a reply in nameOf() can move events from the socket into xcb's own
            // queue, where poll() cannot see them, so the queue is emptied before each wait.
            while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
                handle(event);
                std::free(event);
            }
            poll(&fd, 1, 20);
        }
    }

    QString nameOf(xcb_window_t window)
    {
        // A round trip to the server, made while handle() holds m_mutex. A window already gone
        // gives no reply and a name of another type gives no bytes; both end as an empty name.
        auto *reply = xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 0, 256), nullptr);
        QString name;
        if (reply)
            name = QString::fromLatin1(static_cast<const char *>(xcb_get_property_value(reply)),
                                       xcb_get_property_value_length(reply));
        std::free(reply);
        return name;
    }

    void remove(xcb_window_t window) { m_order.erase(std::remove(m_order.begin(), m_order.end(), window), m_order.end()); }
    void placeAbove(xcb_window_t window, xcb_window_t sibling)
    {
        remove(window);
        // The sibling is the window directly below. With the order A, B, C, placing A above B
        // first leaves B, C and then gives B, A, C. No sibling, or an unknown one, means the
        // bottom.
        const auto it = std::find(m_order.begin(), m_order.end(), sibling);
        m_order.insert(sibling == XCB_NONE || it == m_order.end() ? m_order.begin() : it + 1, window);
    }

    void handle(xcb_generic_event_t *event)
    {
        std::lock_guard lock(m_mutex);
        QString cause;
        switch (event->response_type & 0x7f) {
        case XCB_CREATE_NOTIFY: {
            auto *e = reinterpret_cast<xcb_create_notify_event_t *>(event);
            remove(e->window);
            m_order.push_back(e->window);
            break;
        }
        case XCB_DESTROY_NOTIFY:
            remove(reinterpret_cast<xcb_destroy_notify_event_t *>(event)->window);
            break;
        case XCB_CONFIGURE_NOTIFY: {
            auto *e = reinterpret_cast<xcb_configure_notify_event_t *>(event);
            placeAbove(e->window, e->above_sibling);
            cause = QStringLiteral("restack of %1").arg(m_names[e->window]);
            break;
        }
        case XCB_CIRCULATE_NOTIFY: {
            auto *e = reinterpret_cast<xcb_circulate_notify_event_t *>(event);
            remove(e->window);
            if (e->place == XCB_PLACE_ON_TOP)
                m_order.push_back(e->window);
            else
                m_order.insert(m_order.begin(), e->window);
            break;
        }
        case XCB_REPARENT_NOTIFY: {
            auto *e = reinterpret_cast<xcb_reparent_notify_event_t *>(event);
            remove(e->window);
            if (e->parent == m_root)
                m_order.push_back(e->window);
            break;
        }
        case XCB_MAP_NOTIFY: {
            auto *e = reinterpret_cast<xcb_map_notify_event_t *>(event);
            m_mapped.insert(e->window);
            m_everMapped.insert(e->window);
            m_names[e->window] = nameOf(e->window);
            if (m_names[e->window] == m_front || m_names[e->window] == m_back)
                m_events << QStringLiteral("map ") + m_names[e->window];
            cause = QStringLiteral("map of %1").arg(m_names[e->window]);
            break;
        }
        case XCB_UNMAP_NOTIFY: {
            auto *e = reinterpret_cast<xcb_unmap_notify_event_t *>(event);
            m_mapped.erase(e->window);
            if (m_names[e->window] == m_front || m_names[e->window] == m_back)
                m_events << QStringLiteral("unmap ") + m_names[e->window];
            break;
        }
        default:
            break;
        }
        if (!cause.isEmpty())
            check(cause);
    }

    void check(const QString &cause)
    {
        // Compares the lowest mapped front window with the highest mapped back window, so one
        // wrong pair is enough. With back, front, back all mapped, the indices are 1 and 2: a
        // fault. An unmapped side stays at -1 and records nothing.
        int front = -1, back = -1;
        for (int i = 0; i < int(m_order.size()); ++i) {
            if (!m_mapped.count(m_order[i]))
                continue;
            const QString &name = m_names[m_order[i]];
            if (name == m_front && front < 0)
                front = i;
            if (name == m_back)
                back = std::max(back, i);
        }
        if (front >= 0 && back > front)
            m_faults << QStringLiteral("%1 in front of %2 after the %3").arg(m_back, m_front, cause);
    }

    QString m_front, m_back;
    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = 0;
    bool m_ready = false;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    // Guards the order, the sets, the names and both result lists. handle() holds it for a whole
    // event, so the helpers it calls must not lock it again.
    mutable std::mutex m_mutex;
    std::vector<xcb_window_t> m_order; // bottom to top
    std::set<xcb_window_t> m_mapped, m_everMapped;
    std::map<xcb_window_t, QString> m_names;
    QStringList m_events, m_faults;
};
