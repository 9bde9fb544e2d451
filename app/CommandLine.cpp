// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#include "app/CommandLine.h"

namespace CommandLine {
namespace {
// Turns the argument list into one Request in a single pass, left to right. The first help,
// version or faulty argument returns at once with its text in message, leaving later ones unread.
// Otherwise the action stays Run, with the page if one was given.
QString usage()
{
    return QStringLiteral(
        "Usage: corvane [URL|FILE]\n"
        "Show a web page the way a touch-screen handset shows it.\n"
        "\n"
        "  URL|FILE   the page to start on: a web address, or a local file\n"
        "             (a relative path is read from the current folder);\n"
        "             without one, the built-in read-me\n"
        "  --help     print this help and end\n"
        "  --version  print the version and end\n");
}
} // namespace

Request read(const QStringList &arguments)
{
    Request request;
    bool options = true;
    for (const QString &argument : arguments) {
        // After the first "--" everything is a page: "-- --help" starts on a file named --help,
        // and a second "--" is itself the page.
        if (options && argument == QLatin1String("--")) {
            options = false;
            continue;
        }
        if (options && (argument == QLatin1String("--help") || argument == QLatin1String("-h")))
            return {Action::Help, {}, usage()};
        if (options && argument == QLatin1String("--version"))
            return {Action::Version, {}, QStringLiteral("corvane %1\n").arg(QStringLiteral(CORVANE_VERSION))};
        // A lone "-" is taken as a page.
        if (options && argument.startsWith(QLatin1Char('-')) && argument.size() > 1)
            return {Action::Mistake, {},
                    QStringLiteral("corvane: unknown option %1\nTry 'corvane --help'.\n").arg(argument)};
        // Null, not empty, means no page yet: an empty but non-null argument also uses up the one
        // place.
        if (!request.start.isNull())
            return {Action::Mistake, {}, QStringLiteral("corvane: one page at a time: %1 is one too many\n"
                                                        "Try 'corvane --help'.\n").arg(argument)};
        request.start = argument;
    }
    return request;
}
} // namespace CommandLine
