// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#pragma once
#include <QObject>
#include <QTimer>

// Gives back to the system what the C heap holds free. The engine's threads
// take and free a page's messages in arenas of their own, and glibc returns
// an arena's memory only from its top: a page that floods the console left
// some 90 MiB resident that nothing used. A look every second is cheap; the
// trim runs only when that share has grown by much.
class HeapTrim : public QObject {
public:
    explicit HeapTrim(QObject *parent = nullptr);
    // Anonymous memory resident beyond what the heap has handed out: the
    // heap's free memory it kept, plus a share that is not the heap's
    // (stacks, caches mapped apart), which stays much the same. -1 if unknown.
    static qint64 unusedResident();

    static constexpr qint64 Growth = 16 * 1024 * 1024;
    static constexpr int Interval = 1000; // ms

private:
    void look();

    QTimer m_look;
    qint64 m_least = -1; // the least seen since the last trim
};
