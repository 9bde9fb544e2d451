// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#include "browser/ExternalLinks.h"
#include "browser/AddressPolicy.h"
#include "platform/Application.h"
#include "platform/PressDelay.h"

#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QWebEngineNavigationRequest>
#include <QWebEnginePage>
#include <unistd.h>

std::function<bool()> ExternalLinks::runningAsRoot = [] { return geteuid() == 0; };

namespace {
// As the URL bar shows addresses, so that no direction mark or blank
// disguises it; cut when it is long.
QString shown(const QUrl &url)
{
    constexpr qsizetype longest = 300;
    const QString text = AddressPolicy::shown(url);
    return text.size() > longest ? text.left(longest) + QChar(0x2026) : text;
}
// The question opens away from the pointer: the second click of a double
// click meant for the page lands beside it, not on a button.
void keepAwayFromPointer(QWidget *box)
{
    constexpr int margin = 24;
    const QPoint pointer = QCursor::pos();
    const QRect frame = box->frameGeometry();
    if (!frame.adjusted(-margin, -margin, margin, margin).contains(pointer))
        return;
    const QScreen *screen = box->screen();
    const QRect room = screen ? screen->availableGeometry() : QRect();
    QPoint to(frame.x(), pointer.y() + margin);
    if (!room.isEmpty() && to.y() + frame.height() > room.bottom())
        to.setY(pointer.y() - margin - frame.height());
    if (!room.isEmpty() && to.y() < room.top()) {
        to = QPoint(pointer.x() + margin, frame.y());
        if (to.x() + frame.width() > room.right())
            to.setX(pointer.x() - margin - frame.width());
    }
    box->move(to);
}
} // namespace

ExternalLinks::ExternalLinks(QWebEnginePage *page, QWidget *screen) : QObject(page), m_screen(screen)
{
    // The engine asks here before it gives an address to the desktop, and
    // only after a click; it hands over nothing that is refused.
    connect(page, &QWebEnginePage::navigationRequested, this, [this](QWebEngineNavigationRequest &navigation) {
        if (!AddressPolicy::isExternal(navigation.url()))
            return;
        navigation.reject();
        request(navigation.url());
    });
    qApp->installEventFilter(this);
}

ExternalLinks::~ExternalLinks()
{
    delete m_question;
}

bool ExternalLinks::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::KeyPress || type == QEvent::TouchBegin) {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (widget && (widget == m_screen || m_screen->isAncestorOf(widget)))
            m_input.start();
    }
    return false;
}

void ExternalLinks::request(const QUrl &url)
{
    if (!m_input.isValid() || m_input.elapsed() > InputLifetime)
        return;
    m_input.invalidate();
    ask(url);
}

void ExternalLinks::ask(const QUrl &url)
{
    if (m_question)
        return;
    // Not modal: the rest of the program stays usable while it shows.
    auto *box = new QMessageBox(m_screen->window());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->setWindowTitle(Application ? Application->Title() : QString());
    box->setTextFormat(Qt::PlainText);
    if (runningAsRoot()) {
        box->setIcon(QMessageBox::Information);
        box->setText(QStringLiteral("Links to other programs are not opened while running as root.\n\n") + shown(url));
        box->setStandardButtons(QMessageBox::Ok);
    } else {
        box->setIcon(QMessageBox::Question);
        box->setText(QStringLiteral("Open this link with another program?\n\n") + shown(url));
        QPushButton *open = box->addButton(QStringLiteral("Open"), QMessageBox::AcceptRole);
        QPushButton *cancel = box->addButton(QMessageBox::Cancel);
        box->setDefaultButton(cancel);
        box->setEscapeButton(cancel);
        connect(box, &QMessageBox::buttonClicked, this, [open, url](QAbstractButton *button) {
            if (button == open && !runningAsRoot())
                QDesktopServices::openUrl(url);
        });
    }
    new PressDelay(box, box->buttons());
    m_question = box;
    box->show();
    keepAwayFromPointer(box);
}
