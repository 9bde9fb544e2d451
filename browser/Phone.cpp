// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#include "browser/Phone.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QTouchEvent>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWidget>
#include <QtWebEngineCoreVersion>
#include <qtwebenginecoreglobal.h>
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
#include <QWebEngineClientHints>
#endif

QString Phone::userAgent()
{
    // No maker or model, as browsers' reduced strings give it.
    return QStringLiteral("Mozilla/5.0 (Linux; Android 10; K) AppleWebKit/537.36 (KHTML, like Gecko) "
                          "Chrome/%1 Mobile Safari/537.36")
        .arg(QString::fromLatin1(qWebEngineChromiumVersion()));
}

void Phone::present(QWebEngineProfile *profile, bool desktop)
{
    static const QString engineOwn = profile->httpUserAgent();
    profile->setHttpUserAgent(desktop ? engineOwn : userAgent());
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QWebEngineClientHints *hints = profile->clientHints();
    if (desktop) {
        hints->resetAll();
    } else {
        hints->setIsMobile(true);
        hints->setPlatform(QStringLiteral("Android"));
        hints->setPlatformVersion(QStringLiteral("10.0.0"));
        hints->setModel(QString());
    }
#endif
}

void Phone::setScreen(QWebEnginePage *page, QSize size, qreal scale)
{
    static const QString name = QStringLiteral("corvane-screen");
    QWebEngineScriptCollection &scripts = page->scripts();
    for (const QWebEngineScript &old : scripts.find(name))
        scripts.remove(old);
    // The page's pixels are the screen's over its device pixel ratio, which
    // follows the zoom; a page may redefine them for itself, nothing more.
    QWebEngineScript script;
    script.setName(name);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(true);
    script.setSourceCode(QStringLiteral("(function(){try{var s=%3,p=Screen.prototype;"
                                        "[['width',%1],['height',%2],['availWidth',%1],['availHeight',%2]]"
                                        ".forEach(function(e){Object.defineProperty(p,e[0],{configurable:true,"
                                        "get:function(){return Math.round(e[1]*s/devicePixelRatio);}});});}catch(e){}})();")
                             .arg(size.width())
                             .arg(size.height())
                             .arg(scale));
    scripts.insert(script);
}

FingerInput::FingerInput(QObject *parent)
    : QObject(parent),
      m_finger(new QPointingDevice(QStringLiteral("Corvane finger"), 0x636f7276, QInputDevice::DeviceType::TouchScreen,
                                   QPointingDevice::PointerType::Finger, QInputDevice::Capability::Position, 1, 0,
                                   QString(), QPointingDeviceUniqueId(), this))
{
}

bool FingerInput::mouse(QWidget *target, QMouseEvent *event)
{
    // Hovering is what a finger cannot do; other buttons are not a finger's.
    const bool left = event->button() == Qt::LeftButton || event->buttons().testFlag(Qt::LeftButton);
    QEvent::Type type;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (event->button() != Qt::LeftButton)
            return false;
        type = m_down ? QEvent::TouchUpdate : QEvent::TouchBegin;
        m_down = true;
        // The finger on the page puts the keys there, as a click does.
        target->setFocus(Qt::MouseFocusReason);
        break;
    case QEvent::MouseMove:
        if (!m_down)
            return !left; // no hover; a drag begun elsewhere stays the mouse's
        type = QEvent::TouchUpdate;
        break;
    case QEvent::MouseButtonRelease:
        if (event->button() != Qt::LeftButton || !m_down)
            return false;
        type = QEvent::TouchEnd;
        m_down = false;
        break;
    default:
        return false;
    }
    // A mouse event of the finger's makes the touch point with its positions
    // set (the touch point's own constructor leaves the local one at 0).
    const Qt::MouseButton button = type == QEvent::TouchUpdate ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons buttons = type == QEvent::TouchEnd ? Qt::NoButton : Qt::LeftButton;
    const QEvent::Type shape = type == QEvent::TouchBegin ? QEvent::MouseButtonPress
        : type == QEvent::TouchEnd                        ? QEvent::MouseButtonRelease
                                                          : QEvent::MouseMove;
    QMouseEvent carrier(shape, event->position(), event->scenePosition(), event->globalPosition(), button,
                              buttons, event->modifiers(), m_finger);
    QTouchEvent touch(type, m_finger, event->modifiers(), {carrier.point(0)});
    touch.setTimestamp(event->timestamp());
    QCoreApplication::sendEvent(target, &touch);
    return true;
}
