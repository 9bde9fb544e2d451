// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#pragma once
#include <QKeySequence>
#include <QList>
#include <functional>
#include <vector>

class QWidget;

// Keys that run a handler, as the mouse runs it.
struct ShortcutDescription {
    QList<QKeySequence> keys;
    // Only while this input has the focus; anywhere in the window otherwise.
    QWidget *input = nullptr;
    std::function<void()> onActivated;
};

void addShortcuts(QWidget *window, const std::vector<ShortcutDescription> &shortcuts);
