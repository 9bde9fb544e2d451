// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#include "browser/FrameEvents.h"

#include <QRandomGenerator>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

namespace {
// Said after the secret: a frame's document has come, or has loaded.
const QLatin1String Navigated(" navigated");
const QLatin1String Completed(" completed");

// The frame's report, said with the secret of this run.
QString reportScript(const QString &secret)
{
    // The top document's events are the engine's own. The load listener is
    // the document's first, in the capture phase: no listener of the page
    // runs before it to stop it. A debug line stays out of the developer
    // tools' default view.
    return QStringLiteral("(function(){if(window===window.top)return;"
                          "var say=console.debug.bind(console),s='%1';"
                          "say(s+'%2');"
                          "if(document.readyState==='complete'){say(s+'%3');return;}"
                          "addEventListener('load',function(){say(s+'%3');},true);})()")
        .arg(secret, Navigated, Completed);
}

QString newSecret()
{
    QString secret = QStringLiteral("corvane-frame-");
    for (int i = 0; i < 4; ++i)
        secret += QString::number(QRandomGenerator::system()->generate64(), 36);
    return secret;
}
} // namespace

FrameEvents::FrameEvents(QObject *parent) : QObject(parent), m_secret(newSecret()) {}

void FrameEvents::install(QWebEnginePage *page) const
{
    QWebEngineScript script;
    script.setName(QStringLiteral("corvane-frame-events"));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setRunsOnSubFrames(true);
    script.setSourceCode(reportScript(m_secret));
    page->scripts().insert(script);
}

bool FrameEvents::take(const QString &message)
{
    if (!message.startsWith(m_secret))
        return false;
    const QStringView said = QStringView(message).mid(m_secret.size());
    if (said == Navigated)
        Q_EMIT frameNavigated();
    else if (said == Completed)
        Q_EMIT frameCompleted();
    return true;
}
