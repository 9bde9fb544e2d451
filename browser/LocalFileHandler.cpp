// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#include "browser/LocalFileHandler.h"

#include <QFile>
#include <QMap>
#include <QMimeDatabase>
#include <QWebEngineUrlRequestJob>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QWebEngineUrlRequestJob::Error failure(int error)
{
    return error == EACCES || error == EPERM ? QWebEngineUrlRequestJob::RequestDenied
                                             : QWebEngineUrlRequestJob::UrlNotFound;
}

// The whole file, opened without waiting on anything: -1 and errno otherwise.
int openRegular(const QByteArray &path)
{
    // A device's open alone can act (a tape, a watchdog): it is never opened.
    struct stat before {};
    if (::stat(path.constData(), &before) != 0)
        return -1;
    if (!S_ISREG(before.st_mode)) {
        errno = S_ISDIR(before.st_mode) ? EISDIR : EACCES;
        return -1;
    }
    // Swapped for a pipe since: not waited on, and refused below.
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(fd);
        errno = EACCES;
        return -1;
    }
    return fd;
}

// A script the page runs, or a font it draws with.
bool runsOrDraws(const QMimeType &type)
{
    // JSON counts as a kind of JavaScript to the type database: not here.
    const QStringList names = type.aliases() << type.name();
    return names.contains(QLatin1String("application/javascript")) || type.name().startsWith(QLatin1String("font/"))
        || type.inherits(QStringLiteral("application/vnd.ms-fontobject"));
}
} // namespace

void LocalFileHandler::requestStarted(QWebEngineUrlRequestJob *job)
{
    if (job->requestMethod() != "GET")
        return job->fail(QWebEngineUrlRequestJob::RequestDenied);
    const QString path = job->requestUrl().path();
    const int fd = openRegular(QFile::encodeName(path));
    if (fd < 0)
        return job->fail(failure(errno));
    auto *file = new QFile(job);
    if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return job->fail(QWebEngineUrlRequestJob::RequestFailed);
    }
    // By its name first; its first bytes where the name says nothing.
    const QMimeType type = QMimeDatabase().mimeTypeForFileNameAndData(path, file);
    // The engine answers a request in CORS mode as allowed for the page: only
    // module scripts and fonts are served so, whose text the page never gets.
    // A JSON or CSS module, or a picture or stylesheet marked crossorigin,
    // would hand the page the file itself.
    if (job->requestHeaders().contains("Origin") && !runsOrDraws(type))
        return job->fail(QWebEngineUrlRequestJob::RequestDenied);
    job->reply(type.name().toUtf8(), file);
}
