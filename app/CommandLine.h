// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#pragma once
#include <QString>
#include <QStringList>

// What the command line asks for: `corvane [--help | --version] [URL|FILE]`.
// Read before anything else starts, so that --help and a mistake end at once.
namespace CommandLine {
enum class Action { Run, Help, Version, Mistake };
struct Request {
    Action action = Action::Run;
    QString start;   // the address or file to start on; empty: the read-me
    QString message; // what to print: the usage, the version or the mistake
};
// The arguments after the program's name.
Request read(const QStringList &arguments);
} // namespace CommandLine
