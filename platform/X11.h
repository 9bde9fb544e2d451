// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#pragma once

// Sends queued X requests now. Qt queues window property changes (such as
// opacity) without flushing, so a fade that repaints nothing would not show.
void flushWindowSystem();
