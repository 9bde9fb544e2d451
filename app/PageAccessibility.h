// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#pragma once

// Qt 6.4 reads the accessibility bus's flags only when it starts or when the
// bus appears, never as they change: a screen reader started later would find
// nothing. So Qt's accessibility is kept on wherever an accessibility bus runs
// (with no reader listening it sends nothing), and the engine, which shows page
// content only when asked before it starts and then builds a page's tree only
// while Qt's accessibility is on, is always asked. Variables the user set are
// kept. Runs before the application object; starts no bus.
void preparePageAccessibility();
