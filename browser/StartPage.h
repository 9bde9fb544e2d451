// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#pragma once
#include <QString>

// The start page: http://HOST/readme.htm with the configured host, or the
// built-in read-me (its server starts on first use).
QString startPageUrl();
