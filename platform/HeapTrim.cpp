// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#include "platform/HeapTrim.h"

#include <QFile>
#include <algorithm>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

// Polls the process's memory on a coarse timer and trims the C heap once its unused share has
// grown enough. The constructor's first reading is the baseline, and the timer starts only if that
// reading worked. Each look then lowers the baseline or trims.
HeapTrim::HeapTrim(QObject *parent)
    : QObject(parent), m_least(unusedResident())
{
    m_look.setInterval(Interval);
    m_look.setTimerType(Qt::VeryCoarseTimer);
    connect(&m_look, &QTimer::timeout, this, &HeapTrim::look);
    if (m_least >= 0)
        m_look.start();
}

qint64 HeapTrim::unusedResident()
{
#if defined(__GLIBC__)
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = status.readAll();
    const qsizetype at = text.indexOf("\nRssAnon:");
    if (at < 0)
        return -1;
    // The 9 skips the line break and "RssAnon:"; a value of "2048 kB" gives 2048 * 1024 = 2097152
    // bytes.
    const qint64 resident = text.mid(at + 9, text.indexOf('\n', at + 1) - at - 9).trimmed().split(' ').value(0).toLongLong() * 1024;
    const struct mallinfo2 heap = mallinfo2();
    return resident - qint64(heap.uordblks + heap.hblkhd);
#else
    return -1;
#endif
}

void HeapTrim::look()
{
    const qint64 unused = unusedResident();
    // With a baseline of 20 MiB, 30 MiB passes and 36 MiB trims.
    if (unused < m_least + Growth) {
        m_least = std::min(m_least, unused);
        return;
    }
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
    // Measured anew because a trim may not return everything; the old baseline could trigger a
    // trim at every look.
    m_least = unusedResident();
}
