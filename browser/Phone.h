// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#pragma once
#include <QObject>
#include <QSize>
#include <QString>

class QMouseEvent;
class QPointingDevice;
class QWebEnginePage;
class QWebEngineProfile;
class QWidget;

// What the page learns of the device it is shown on, besides the viewport
// and pointer the engine's switches give it (app/EngineSetup).
namespace Phone {
// A phone browser's reduced user agent with this engine's own version.
QString userAgent();
// The profile's pages are told of a phone, or with desktop of the engine's
// own desktop, from their next request on.
void present(QWebEngineProfile *profile, bool desktop);
// The page's screen is the view's, in its own pixels at its zoom: the
// engine would report the desktop's. Set for documents created from now on.
void setScreen(QWebEnginePage *page, QSize size, qreal scale);
} // namespace Phone

// The mouse over the page as a finger on a touch screen: a press, drag and
// release of the left button arrive as a touch, which the engine turns into
// scrolls and taps, as a phone's browser does; the page sees no hovering
// pointer. Other buttons (the page's menu) stay the mouse's.
class FingerInput : public QObject {
public:
    explicit FingerInput(QObject *parent);
    // Sends what the event stands for to target, true if it is taken.
    bool mouse(QWidget *target, QMouseEvent *event);

private:
    QPointingDevice *m_finger;
    bool m_down = false;
};
