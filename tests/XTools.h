// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#pragma once
// Looking at the X display the way a person would: windows, places,
// opacity, shape, clicks; each through the standard X tools.
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QTest>
#include <functional>

namespace XTools {

inline QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(10000);
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

struct Window {
    QString id;
    QRect geometry;
    bool viewable = false;
    QString shape;
};

inline Window window(const QString &name)
{
    // The program's window of that exact title, mapped or not.
    for (const QString &id : run(QStringLiteral("xdotool"), {"search", "--name", "^" + name + "$"}).split('\n', Qt::SkipEmptyParts)) {
        const QString info = run(QStringLiteral("xwininfo"), {"-id", id, "-shape"});
        auto number = [&](const char *label) {
            const QRegularExpression re(QString::fromLatin1(label) + QStringLiteral(":\\s+(-?\\d+)"));
            return re.match(info).captured(1).toInt();
        };
        Window w;
        w.id = id;
        w.geometry = QRect(number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"), number("Height"));
        if (w.geometry.width() < 10)
            continue; // Qt's helper windows
        w.viewable = info.contains(QLatin1String("IsViewable"));
        w.shape = QRegularExpression(QStringLiteral("Window shape extents:\\s+(\\S+)")).match(info).captured(1);
        return w;
    }
    return {};
}

inline bool viewable(const QString &name)
{
    return window(name).viewable;
}

inline qint64 opacity(const QString &id)
{
    const QString out = run(QStringLiteral("xprop"), {"-id", id, "_NET_WM_WINDOW_OPACITY"});
    const auto m = QRegularExpression(QStringLiteral("= (\\d+)")).match(out);
    return m.hasMatch() ? m.captured(1).toLongLong() : -1;
}

// Mapped and faded in to full opacity.
inline bool settled(const QString &name)
{
    const Window w = window(name);
    return w.viewable && opacity(w.id) == 0xffffffff;
}

inline QSize rootSize()
{
    const QString info = run(QStringLiteral("xwininfo"), {"-root"});
    auto number = [&](const char *label) {
        return QRegularExpression(QString::fromLatin1(label) + QStringLiteral(":\\s+(\\d+)")).match(info).captured(1).toInt();
    };
    return {number("Width"), number("Height")};
}

inline void click(QPoint p)
{
    run(QStringLiteral("xdotool"), {"mousemove", QString::number(p.x()), QString::number(p.y()), "click", "1"});
}

inline const QString Device = QStringLiteral("Corvane Web Simulator");
inline const QString Splash = QStringLiteral("Corvane splash");
inline const QString Home = QStringLiteral("Corvane Home Screen");
inline const QRgb Root = qRgb(176, 48, 96);

// Polls a look at the screen until it holds; each look runs X tools, so the
// condition is read once a round (a second read could see a later state).
inline bool eventually(const std::function<bool()> &condition, int timeout)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeout)
            return false;
        QTest::qWait(50);
    }
    return true;
}

// Escape to the window of that title until it is gone. Without a manager
// nobody gives a new dialog the keyboard, so the press goes to it directly,
// and again if the first came before the dialog took keys.
inline bool dismiss(const QString &name, int timeout)
{
    QElapsedTimer sincePress;
    return eventually([&] {
        const Window w = window(name);
        if (!w.viewable)
            return true;
        if (!sincePress.isValid() || sincePress.elapsed() > 3000) {
            run(QStringLiteral("xdotool"), {"windowfocus", "--sync", w.id});
            run(QStringLiteral("xdotool"), {"key", "Escape"});
            sincePress.start();
        }
        return false;
    }, timeout);
}

// Windows the program maps outside any window manager's frame: pop-up lists
// and menus (override-redirect), each as its place on the screen.
inline QList<QRect> popups()
{
    QList<QRect> out;
    const QString tree = run(QStringLiteral("xwininfo"), {"-root", "-children"});
    for (const auto &m : QRegularExpression(QStringLiteral("^\\s+(0x[0-9a-f]+)"), QRegularExpression::MultilineOption).globalMatch(tree)) {
        const QString info = run(QStringLiteral("xwininfo"), {"-id", m.captured(1)});
        if (!info.contains(QLatin1String("IsViewable")) || !info.contains(QLatin1String("Override Redirect State: yes")))
            continue;
        auto number = [&](const char *label) {
            return QRegularExpression(QString::fromLatin1(label) + QStringLiteral(":\\s+(-?\\d+)")).match(info).captured(1).toInt();
        };
        const QRect r(number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"), number("Height"));
        if (r.width() >= 10 && r.height() >= 10)
            out << r;
    }
    return out;
}

// Types an address into the URL bar of the device window at that place and
// presses Enter, as a person would.
inline void navigate(QPoint device, const QString &url, qreal scale = 1)
{
    const QPoint bar = device + (QPointF(300, 90) * scale).toPoint();
    run(QStringLiteral("xdotool"), {"mousemove", QString::number(bar.x()), QString::number(bar.y()), "click", "1"});
    run(QStringLiteral("xdotool"), {"key", "ctrl+a"});
    run(QStringLiteral("xdotool"), {"type", "--delay", "5", url});
    run(QStringLiteral("xdotool"), {"key", "Return"});
}

// The whole screen as a person sees it.
inline QImage screenshot()
{
    QProcess p;
    p.start(QStringLiteral("import"), {"-window", "root", "png:-"});
    p.waitForFinished(20000);
    return QImage::fromData(p.readAllStandardOutput(), "PNG");
}

} // namespace XTools

using namespace XTools;
