// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#pragma once
#include <QString>
#include <functional>

// Shows the forms and their painted controls to assistive technology through
// Qt's own accessibility, with the roles, names and press actions their
// descriptions give; an input described without a role stays hidden.
void installAccessibility();

class QWidget;
// Tells assistive technology that the page shown under this view, with this
// title, has the reader's attention, as a loaded page does in a browser; the
// keys stay where they are. Waits up to 3 s for the engine to show the page,
// as long as it is still wanted.
void tellDocumentFocused(QWidget *view, const QString &title, const std::function<bool()> &stillWanted);
