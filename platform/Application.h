// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#pragma once
#include "platform/Guard.h"
#include "platform/HeapTrim.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

class QMessageBox;
class TForm;

// Program title as the error box shows it: file name without directory,
// cut at its first full stop, every letter after the first in lower case.
QString applicationTitle(const QString &programPath);
class TApplication {
public:
    explicit TApplication(const QString &programPath);
    ~TApplication();

    void Initialize();
    // Creates a form; the first one created is the main window. Its creation
    // handler runs guarded, so an error there still leaves the form created.
    template <class T> void CreateForm(T *&reference)
    {
        reference = new T();
        adopt(reference);
    }
    // Runs the loop until the main window closes. The main window becomes
    // visible as the loop starts; behind a splash, once the splash is drawn.
    int Run();
    // What Run does to begin with: the main window becomes visible.
    void ShowMainForm();
    void Terminate();
    void DestroyForms();

    QString Title() const { return m_title; }
    TForm *MainForm() const { return m_forms.empty() ? nullptr : m_forms.front(); }
    bool Terminated() const { return m_terminated; }

    // The guard's report while this object lives: the standard error box,
    // one at a time, and the same error at most twice until
    // forgetRepeatedErrors(); the others are only counted.
    void ShowException(const QString &text);
    // What the open box says is no longer so (the page answers again): it
    // goes, as if answered.
    void withdrawException(const QString &text);
    // The user went elsewhere: errors seen so far may raise the box again.
    void forgetRepeatedErrors() { m_errorsShown.clear(); }
    int unshownErrors() const { return m_unshownErrors; }

    // Tests take the error reports instead of a modal box.
    using ExceptionSink = std::function<void(const QString &title, const QString &text)>;
    void setExceptionSink(ExceptionSink sink) { m_sink = std::move(sink); }

private:
    void adopt(TForm *form);
    // Another of the program's windows (the splash) is up.
    bool mainFormBehindAnother() const;

    QString m_title;
    std::vector<TForm *> m_forms;
    ExceptionSink m_sink;
    bool m_errorBoxOpen = false;
    QPointer<QMessageBox> m_errorBox;
    QHash<QString, int> m_errorsShown; // text -> boxes shown
    int m_unshownErrors = 0;
    bool m_terminated = false;
    TApplication *m_previous;
    Guard::Report m_previousReport;
    std::unique_ptr<HeapTrim> m_heapTrim;
};

extern TApplication *Application;
