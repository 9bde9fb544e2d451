#pragma once
// Looking at the X display the way a person would: windows, places,
// opacity, shape, clicks; each through the standard X tools.
#include <QElapsedTimer>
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

} // namespace XTools

using namespace XTools;
