// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#pragma once
#include "app/Startup.h"
#include "browser/LocalFiles.h"
#include "platform/Application.h"

#include <QApplication>
#include <QTest>

// Like QTEST_MAIN, with the program's own process set-up and application object.
#define CORVANE_TEST_MAIN(TestObject)                                   \
    int main(int argc, char *argv[])                                    \
    {                                                                   \
        prepareProcess();                                               \
        LocalFiles::registerScheme();                                   \
        QApplication app(argc, argv);                                   \
        TApplication application(QStringLiteral("/usr/bin/corvane"));   \
        application.Initialize();                                       \
        TestObject test;                                                \
        return QTest::qExec(&test, argc, argv);                         \
    }
