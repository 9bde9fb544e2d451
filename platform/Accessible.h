// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#pragma once

// Shows the forms and their painted controls to assistive technology through
// Qt's own accessibility, with the roles, names and press actions their
// descriptions give; an input described without a role stays hidden.
void installAccessibility();
