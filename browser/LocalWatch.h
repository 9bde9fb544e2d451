// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#pragma once
#include <QFileSystemWatcher>
#include <QHash>
#include <QSet>
#include <QTimer>
#include <QUrl>
#include <QWebEngineUrlRequestInterceptor>
#include <functional>

class QWebEnginePage;

// While a local page is shown, follows saves of its file and of the local
// files it loaded. A saved stylesheet (also an imported one) or picture of
// the page's own document is fetched again and swapped in, so the page's
// script state, form input, focus and scroll stay; any other file saved
// (the page, a script, a font, a frame) reloads the page with the same part
// of it at the top. A save counts once the file has stayed the same for a
// moment; saves within it give one swap or reload. Editors that write a new
// file and rename it over the old one are followed too, and so is a file the
// page asked for that is not there yet, or that was deleted: its coming
// counts as a save. Web pages are never watched, and a page left is no longer.
class LocalWatch : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT
public:
    LocalWatch(QWebEnginePage *page, QObject *parent);

    // A file saved is complete once its size and time have stayed the same
    // this long (editors write in parts, or truncate, then write); saves
    // within it merge into one swap or reload.
    static constexpr int QuietMs = 40;
    // Milliseconds on a steady clock, by which the quiet moment is told; a
    // test puts its own clock here.
    static std::function<qint64()> clock;
    // A page of thousands of pictures would use up the system's watches.
    static constexpr int MaxFiles = 512;
    // How long the reload waits for the page to say what is at its top.
    static constexpr int AnchorWaitMs = 500;
    // The files watched now; empty unless a local page is shown.
    QStringList files() const;
    // A save waits to be complete before its swap or reload.
    bool settling() const { return m_settle.isActive(); }

    // Every request of the page passes here: the local files of the page shown are noted.
    void interceptRequest(QWebEngineUrlRequestInfo &info) override;

Q_SIGNALS:
    // The watch reloads the page now, for a save.
    void reloading();
    // Saved stylesheets and pictures are being fetched again into the page shown.
    void swapping();

private:
    // What a file is to the page: only stylesheets and pictures swap.
    enum class Kind { Unknown, Style, Picture, Other };
    // A file's size and time, to the nanosecond.
    struct Stamp {
        qint64 size = -1;
        qint64 time = -1;
        bool operator==(const Stamp &o) const { return size == o.size && time == o.time; }
    };
    static Stamp stamp(const QString &path);
    struct Pending {
        Stamp stamp;
        qint64 changed = 0; // on the clock, when last seen to change
    };

    void follow(const QUrl &url);
    void askLoaded(bool ok);
    void add(const QString &path, Kind kind = Kind::Unknown);
    void changed(const QString &path);
    void folderChanged(const QString &folder);
    void saved(const QString &path);
    void settle();
    void swap(const QStringList &paths);
    void reload();

    QWebEnginePage *m_page;
    QFileSystemWatcher m_watcher;
    QUrl m_shown;          // the local page watched, without its fragment
    QSet<QString> m_files; // its file and what it loaded
    QHash<QString, Kind> m_kinds;
    QHash<QString, Pending> m_pending; // saved since the last swap or reload
    int m_swaps = 0; // tells each fetch anew from the one before
    QSet<QString> m_missing; // files it asked for and did not find, whose folders are watched
    QHash<QUrl, QHash<QString, Kind>> m_early; // local files asked for by a page not yet shown
    QTimer m_settle;
    QString m_anchor; // the element at the top before the reload, to put back after it
};
