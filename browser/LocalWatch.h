// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#pragma once
#include <QElapsedTimer>
#include <QFileSystemWatcher>
#include <QHash>
#include <QSet>
#include <QTimer>
#include <QUrl>
#include <QWebEngineUrlRequestInterceptor>

class QWebEnginePage;

// While a local page is shown, reloads it when its file or a local file it
// loaded (stylesheet, script, picture, font, frame) is saved again, and keeps
// the same part of the page at the top. Saves close together give one
// reload; editors that write a new file and rename it over the old one are
// followed too, and so is a file the page asked for that is not there yet,
// or that was deleted: its coming reloads the page. Web pages are never
// watched, and a page left is no longer.
class LocalWatch : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT
public:
    LocalWatch(QWebEnginePage *page, QObject *parent);

    // Saves within this long of each other make one reload, up to this long
    // after the first, so a file saved again and again still shows.
    static constexpr int SettleMs = 250;
    static constexpr int LongestWaitMs = 1000;
    // A page of thousands of pictures would use up the system's watches.
    static constexpr int MaxFiles = 512;
    // How long the reload waits for the page to say what is at its top.
    static constexpr int AnchorWaitMs = 500;
    // The files watched now; empty unless a local page is shown.
    QStringList files() const;
    // A save waits for more before the reload.
    bool settling() const { return m_settle.isActive(); }

    // Every request of the page passes here: the local files of the page shown are noted.
    void interceptRequest(QWebEngineUrlRequestInfo &info) override;

Q_SIGNALS:
    // The watch reloads the page now, for a save.
    void reloading();

private:
    void follow(const QUrl &url);
    void askLoaded(bool ok);
    void add(const QString &path);
    void changed(const QString &path);
    void folderChanged(const QString &folder);
    void saved();
    void reload();

    QWebEnginePage *m_page;
    QFileSystemWatcher m_watcher;
    QUrl m_shown;          // the local page watched, without its fragment
    QSet<QString> m_files; // its file and what it loaded
    QSet<QString> m_missing; // files it asked for and did not find, whose folders are watched
    QHash<QUrl, QSet<QString>> m_early; // local files asked for by a page not yet shown
    QTimer m_settle;
    QString m_anchor; // the element at the top before the reload, to put back after it
    QElapsedTimer m_firstSave; // of those the next reload shows
};
