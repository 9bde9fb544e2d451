// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#pragma once
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QWebEngineDownloadRequest;
class QWebEnginePage;
class QWidget;

// Downloads of the screen's page and its "Save page". Each asks where to
// save with the file dialog; only the file the user chose is written, and
// only then. Progress and end are told to the screen. A page that starts
// downloads by itself is not asked about again once the user declined one,
// until the user has gone elsewhere.
class Downloads : public QObject {
    Q_OBJECT
public:
    Downloads(QWebEnginePage *page, QWidget *screen);
    // Downloads under way are cancelled, and their partial files removed.
    ~Downloads() override;

    // The next download is the user's own (the page's menu): it is asked
    // about even after a refusal.
    void expectFromUser() { m_fromUser = true; }
    // The user asks for another page: once one has loaded, downloads are
    // asked about again (those the page left still come meanwhile).
    void userLeaves() { m_forgetAtNextPage = true; }
    // The page as it is now, as one HTML file.
    void savePage();

    // Where the user wants a file of that name saved: empty when cancelled.
    // The same dialog and folder for every file the program saves.
    QString askWhere(const QString &suggestedName);

    // The download under way, in percent; -1 when none is.
    int percent() const { return m_percent; }

Q_SIGNALS:
    // In percent of the download under way; -1 once it has ended.
    void progress(int percent);
    // The user was asked about a download, which leaves the page shown as it was.
    void asked();

private:
    void requested(QWebEngineDownloadRequest *request);
    void follow(QWebEngineDownloadRequest *request, const QString &path);
    void tell(const QString &text);

    struct Running {
        QPointer<QWebEngineDownloadRequest> request;
        QByteArray partial; // empty where a file of its name was there before
    };
    QList<Running> m_running;
    QWebEnginePage *m_page;
    QPointer<QWidget> m_screen;
    QString m_folder; // the last one chosen, for this run only
    bool m_asking = false;
    int m_percent = -1;
    bool m_refused = false;
    bool m_forgetAtNextPage = false;
    bool m_fromUser = false;
};
