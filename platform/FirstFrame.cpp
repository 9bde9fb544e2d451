// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#include "platform/FirstFrame.h"
#include "platform/X11.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <memory>
#include <vector>

namespace {
// When no window is drawn at all (a test without one), the work still starts.
constexpr int FallbackMs = 500;

struct Pending {
    QPointer<QObject> context;
    std::function<void()> action;
    bool done = false;
};

void runOnce(const std::shared_ptr<Pending> &pending)
{
    if (pending->done)
        return;
    pending->done = true;
    pending->action();
}

void post(const std::shared_ptr<Pending> &pending, int delayMs)
{
    if (pending->context)
        QTimer::singleShot(delayMs, pending->context, [pending] { runOnce(pending); });
}

class Watch : public QObject {
public:
    static Watch &instance()
    {
        static Watch *watch = new Watch(qApp);
        return *watch;
    }
    void add(std::shared_ptr<Pending> pending, FirstFrameTurn turn)
    {
        if (m_seen) {
            post(pending, 0);
            return;
        }
        post(pending, FallbackMs);
        m_pending.insert(turn == FirstFrameTurn::First ? m_pending.begin() : m_pending.end(), std::move(pending));
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Widgets paint while their window's expose event is handled; what is
        // posted now comes after that.
        if (event->type() == QEvent::Expose && watched->isWindowType() && static_cast<QWindow *>(watched)->isExposed()) {
            m_seen = true;
            qApp->removeEventFilter(this);
            // The frame goes to the X server before the slow work holds the
            // program: otherwise its pixels wait in the queue with it.
            QTimer::singleShot(0, this, [] { flushWindowSystem(); });
            for (const auto &pending : m_pending)
                post(pending, 0);
            m_pending.clear();
        }
        return false;
    }

private:
    explicit Watch(QObject *parent) : QObject(parent) { qApp->installEventFilter(this); }
    bool m_seen = false;
    std::vector<std::shared_ptr<Pending>> m_pending;
};
} // namespace

void afterFirstFrame(QObject *context, std::function<void()> action, FirstFrameTurn turn)
{
    Watch::instance().add(std::make_shared<Pending>(Pending{context, std::move(action)}), turn);
}
