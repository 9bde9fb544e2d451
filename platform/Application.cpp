// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#include "platform/Application.h"
#include "platform/Accessible.h"
#include "platform/FirstFrame.h"
#include "platform/Form.h"
#include "platform/Hints.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QProxyStyle>
#include <QThread>
#include <algorithm>

TApplication *Application = nullptr;

QString applicationTitle(const QString &programPath)
{
    QString name = programPath.section(QLatin1Char('/'), -1);
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    if (name.size() > 1)
        name = name.left(1) + name.mid(1).toLower();
    return name;
}

TApplication::TApplication(const QString &programPath)
    : m_title(applicationTitle(programPath)), m_previous(Application),
      m_previousReport(Guard::setReport([this](const QString &text) { ShowException(text); }))
{
    Application = this;
}

TApplication::~TApplication()
{
    DestroyForms();
    Guard::setReport(std::move(m_previousReport));
    if (Application == this)
        Application = m_previous;
}

namespace {
// Qt's own tooltips (the inputs' hints) wait as long as the painted controls'.
class HintTiming : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == QStyle::SH_ToolTip_WakeUpDelay)
            return Hints::Pause;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};
} // namespace

void TApplication::Initialize()
{
    // Hidden forms are not "closed"; only the main form ends the program.
    QApplication::setQuitOnLastWindowClosed(false);
    installAccessibility();
    m_heapTrim = std::make_unique<HeapTrim>();
    if (!dynamic_cast<HintTiming *>(QApplication::style()))
        QApplication::setStyle(new HintTiming);
}

void TApplication::adopt(TForm *form)
{
    m_forms.push_back(form);
    // Closing the main window ends the program.
    if (m_forms.size() == 1)
        form->setEndsProgram([this] { Terminate(); });
    fireHandler([form] { form->DoCreate(); });
    if (form->visibleAtCreation())
        form->Show();
}

bool TApplication::mainFormBehindAnother() const
{
    TForm *main = MainForm();
    return std::any_of(m_forms.begin(), m_forms.end(), [main](TForm *f) { return f != main && f->isVisible(); });
}

void TApplication::ShowMainForm()
{
    TForm *main = MainForm();
    if (!main)
        return;
    // Behind a window shown first (the splash), which has the keys, the main
    // window shows without taking them: its turn comes when that window goes, and a
    // screen reader hears one activation, not a bounce between the two.
    if (mainFormBehindAnother()) {
        main->setAttribute(Qt::WA_ShowWithoutActivating);
        main->setFormVisible(true);
        main->setAttribute(Qt::WA_ShowWithoutActivating, false);
        return;
    }
    main->setFormVisible(true);
}

int TApplication::Run()
{
    if (m_terminated)
        return 0;
    // Unseen behind the window shown first (the splash), the main window is
    // made ready and shown once that window's first frame is on screen, not
    // before it: the loop would draw nothing meanwhile. Then it goes before
    // the other slow work, as its content (the page) draws only once it
    // shows. It may have been shown by then (the splash ended early).
    if (mainFormBehindAnother())
        afterFirstFrame(MainForm(), [this] {
            if (!MainForm()->shownBefore())
                ShowMainForm();
        }, FirstFrameTurn::First);
    else
        ShowMainForm();
    return QApplication::exec();
}

void TApplication::Terminate()
{
    m_terminated = true;
    // Before the loop runs there is nothing to stop; Run returns at once.
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(0);
}

void TApplication::DestroyForms()
{
    // Reverse order: later forms may refer to the main form while they go.
    while (!m_forms.empty()) {
        delete m_forms.back();
        m_forms.pop_back();
    }
}

void TApplication::ShowException(const QString &text)
{
    if (m_terminated)
        return; // the program is ending; nothing to report to
    if (m_sink) {
        m_sink(m_title, text);
        return;
    }
    // The box waits in a loop of its own: errors arriving meanwhile must not
    // open boxes inside it, and a page failing at every load must let go.
    constexpr int RepeatsShown = 2;
    if (m_errorBoxOpen || m_errorsShown.value(text) >= RepeatsShown) {
        ++m_unshownErrors;
        return;
    }
    ++m_errorsShown[text];
    QMessageBox box(QMessageBox::Critical, m_title, text, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    // The home screen and the About box stay on top; the error must not hide under them.
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    m_errorBoxOpen = true;
    m_errorBox = &box;
    box.exec();
    m_errorBox = nullptr;
    m_errorBoxOpen = false;
}

void TApplication::withdrawException(const QString &text)
{
    if (m_errorBox && m_errorBox->text() == text)
        m_errorBox->done(QMessageBox::Ok);
}
