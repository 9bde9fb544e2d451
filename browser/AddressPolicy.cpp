// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#include "browser/AddressPolicy.h"
#include "browser/LocalFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QWebEngineUrlScheme>

namespace AddressPolicy {

// Characters that draw nothing, draw as blank, or reorder what follows them.
bool hides(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
    case QChar::Other_Control:
    case QChar::Other_Format: // direction controls, zero-width characters
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
        return true;
    default:
        break;
    }
    // Letters and marks that show as nothing: fillers, joiners, variation selectors.
    return c == 0x034F || c == 0x115F || c == 0x1160 || c == 0x2800 || c == 0x3164 || c == 0xFFA0
        || (c >= 0x180B && c <= 0x180F) || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF);
}

namespace {

// Schemes the engine loads itself; any other goes to another program.
const QSet<QString> &engineSchemes()
{
    static const QSet<QString> schemes{
        QStringLiteral("http"),          QStringLiteral("https"),       QStringLiteral("ws"),
        QStringLiteral("wss"),           QStringLiteral("file"),        QStringLiteral("data"),
        QStringLiteral("blob"),          QStringLiteral("about"),       QStringLiteral("javascript"),
        QStringLiteral("filesystem"),    QStringLiteral("chrome"),      QStringLiteral("chrome-error"),
        QStringLiteral("chrome-extension"), QStringLiteral("chrome-untrusted"), QStringLiteral("devtools"),
        QStringLiteral("view-source"),   QStringLiteral("qrc"),
    };
    return schemes;
}

// Hosts of the engine's debug addresses (browser and renderer side, every
// platform): each crashes, hangs or kills a process, or disturbs its memory
// or graphics. "crash" also covers its sub-paths (crash/gpu/..., crash/cfg).
const QSet<QString> &debugHosts()
{
    static const QSet<QString> hosts{
        QStringLiteral("badcastcrash"),
        QStringLiteral("checkcrash"),
        QStringLiteral("crash"),
        QStringLiteral("crashdump"),
        QStringLiteral("delayeduithreadhang"),
        QStringLiteral("gpu-java-crash"),
        QStringLiteral("gpuclean"),
        QStringLiteral("gpucrash"),
        QStringLiteral("gpuhang"),
        QStringLiteral("hang"),
        QStringLiteral("heapcorruptioncrash"),
        QStringLiteral("inducebrowsercrashforrealz"),
        QStringLiteral("inducebrowserdcheckforrealz"),
        QStringLiteral("inducebrowserheapcorruption"),
        QStringLiteral("kill"),
        QStringLiteral("memory-exhaust"),
        QStringLiteral("memory-pressure-critical"),
        QStringLiteral("memory-pressure-moderate"),
        QStringLiteral("ppapiflashcrash"),
        QStringLiteral("ppapiflashhang"),
        QStringLiteral("shorthang"),
        QStringLiteral("uithreadhang"),
    };
    return hosts;
}

// The host of a chrome: address as the engine reads it: slashes of either
// kind before it are skipped, escapes decoded, case and width folded.
QString chromeHost(const QUrl &url)
{
    QString rest = QUrl::fromPercentEncoding(url.toEncoded().mid(url.scheme().size() + 1));
    rest.remove(QLatin1Char('\t')).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    qsizetype start = 0;
    while (start < rest.size() && (rest[start] == QLatin1Char('/') || rest[start] == QLatin1Char('\\')))
        ++start;
    qsizetype end = start;
    while (end < rest.size() && !QStringLiteral("/\\?#").contains(rest[end]))
        ++end;
    QString host = rest.mid(start, end - start);
    host = host.mid(host.lastIndexOf(QLatin1Char('@')) + 1);
    host = host.left(host.indexOf(QLatin1Char(':')));
    while (host.endsWith(QLatin1Char('.')))
        host.chop(1);
    const QUrl folded(QStringLiteral("http://") + host);
    return folded.isValid() && !folded.host().isEmpty() ? folded.host() : host.toLower();
}

bool sameOrigin(const QUrl &a, const QUrl &b)
{
    return a.scheme() == b.scheme() && a.host() == b.host() && a.port() == b.port();
}

// The engine's debug addresses that crash, hang or kill a process, or upset
// its memory or graphics, in any spelling the engine reads the same way.
bool isDebugAddress(const QUrl &url)
{
    return url.scheme() == QLatin1String("chrome") && debugHosts().contains(chromeHost(url));
}
} // namespace

bool isToolsAddress(const QUrl &url)
{
    return url.scheme() == QLatin1String("devtools");
}

bool isExternal(const QUrl &url)
{
    const QString scheme = url.scheme();
    if (scheme.isEmpty() || engineSchemes().contains(scheme) || LocalFiles::isServed(url))
        return false;
    return QWebEngineUrlScheme::schemeByName(scheme.toUtf8()).name().isEmpty();
}

QUrl fromUserInput(const QString &text, const QString &workingDirectory)
{
    const QUrl whole = QUrl::fromUserInput(text, workingDirectory);
    const QString trimmed = text.trimmed();
    const qsizetype cut = trimmed.indexOf(QRegularExpression(QStringLiteral("[?#]")));
    if (cut <= 0 || (whole.isLocalFile() && QFileInfo::exists(whole.toLocalFile())))
        return whole;
    const QString path = trimmed.left(cut);
    const bool absolute = path.startsWith(QLatin1Char('/'));
    // A relative name is a file only where there is one; elsewhere it is a host.
    if (!absolute && (workingDirectory.isEmpty() || !QFileInfo(QDir(workingDirectory), path).isFile()))
        return whole;
    QUrl url = QUrl::fromLocalFile(absolute ? QDir::cleanPath(path) : QFileInfo(QDir(workingDirectory), path).absoluteFilePath());
    const QString rest = trimmed.mid(cut);
    const qsizetype hash = rest.indexOf(QLatin1Char('#'));
    if (rest.startsWith(QLatin1Char('?')))
        url.setQuery(rest.mid(1, hash < 0 ? -1 : hash - 1));
    if (hash >= 0)
        url.setFragment(rest.mid(hash + 1));
    return url;
}

TypedAddress typed(const QString &text)
{
    const QUrl url = fromUserInput(text);
    if (!url.isValid() || url.isEmpty())
        return {Typed::NotAnAddress, url};
    if (url.toEncoded().size() > MaxLength)
        return {Typed::TooLong, url};
    if (isDebugAddress(url))
        return {Typed::DebugAddress, url};
    if (isToolsAddress(url))
        return {Typed::ToolsAddress, url};
    if (isExternal(url))
        return {Typed::External, url};
    return {Typed::Load, url};
}

NewWindow newWindow(const QUrl &target, const QUrl &opener)
{
    const QString scheme = target.scheme();
    // An empty window would only blank the page. The engine also reports a
    // window it refused (a javascript: one) as about:blank: with #blocked up
    // to Qt 6.7, plain from 6.8 on.
    if (target.isEmpty() || scheme == QLatin1String("about"))
        return NewWindow::Refuse;
    if (isExternal(target))
        return NewWindow::External;
    const bool localOpener = opener.isLocalFile() || LocalFiles::isServed(opener);
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return NewWindow::Load;
    if (scheme == QLatin1String("file") || LocalFiles::isServed(target))
        return localOpener ? NewWindow::Load : NewWindow::Refuse;
    if (scheme == QLatin1String("blob") && sameOrigin(QUrl(target.path()), opener))
        return NewWindow::Load;
    // data:, qrc:, chrome:, view-source:, javascript: and the rest the page
    // cannot load over itself.
    return NewWindow::Refuse;
}

QString shown(const QUrl &url)
{
    const QString text = url.toString();
    QString out;
    qsizetype copied = 0; // text before this is in out
    for (qsizetype i = 0; i < text.size(); ++i) {
        qsizetype length = 1;
        char32_t c = text.at(i).unicode();
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            length = 2;
        }
        if (hides(c)) {
            out += QStringView(text).mid(copied, i - copied);
            out += QString::fromLatin1(text.mid(i, length).toUtf8().toPercentEncoding());
            copied = i + length;
        }
        i += length - 1;
    }
    if (copied == 0)
        return text;
    out += QStringView(text).mid(copied);
    return out;
}

} // namespace AddressPolicy
