// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#include "browser/ScreenDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
// Draws a panel with a message and buttons over a dimmed screen widget and takes one answer from
// it. The buttons, the keys and dismiss() all end in answer(), which hides the dialog, hands the
// focus back and ends a wait. exec() waits in a nested event loop that m_loop points to while it
// runs; open() does not wait and has the dialog delete itself once answered. Being hidden marks a
// dialog as not open to answers, so it must be shown first.
constexpr int Margin = 10;
constexpr int PanelWidth = 400;
} // namespace

ScreenDialog::ScreenDialog(QWidget *screen, const Request &request)
    : QWidget(screen)
{
    setObjectName(QStringLiteral("ScreenDialog"));
    // Clicks and wheel turns stop here: the page behind waits for the answer.
    setAttribute(Qt::WA_NoMousePropagation);
    // A click beside the panel gives the dialog the focus, so Return and Escape still reach
    // keyPressEvent().
    setFocusPolicy(Qt::StrongFocus);
    setGeometry(screen->rect());

    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("panel"));
    // A screen 360 wide gives a panel of 340, one 480 wide the full 400.
    panel->setFixedWidth(std::min(PanelWidth, screen->width() - 2 * Margin));
    panel->setStyleSheet(QStringLiteral("#panel { background: #f4f6f9; border: 1px solid #8a96a3; border-radius: 6px; }"
                                        "QLabel, QCheckBox { color: #1f2933; }"));
    QFont font = panel->font();
    font.setPixelSize(13);
    panel->setFont(font);

    auto *title = new QLabel(panel);
    // Left to itself, QLabel would render text that looks like markup as rich text.
    title->setTextFormat(Qt::PlainText);
    title->setText(request.title);
    QFont bold = font;
    bold.setBold(true);
    title->setFont(bold);

    auto *message = new QLabel(panel);
    message->setTextFormat(Qt::PlainText);
    message->setText(request.message);
    message->setWordWrap(true);
    message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto *scroll = new QScrollArea(panel);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(message);
    scroll->viewport()->setAutoFillBackground(false);
    message->setAutoFillBackground(false);

    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(12, 8, 12, 8);
    column->setSpacing(6);
    column->addWidget(title);
    column->addWidget(scroll, 1);
    if (request.input) {
        m_input = new QLineEdit(panel);
        m_input->setText(request.value);
        m_input->selectAll();
        column->addWidget(m_input);
    }
    if (request.offerSilence) {
        m_silence = new QCheckBox(QStringLiteral("Prevent this page from opening more dialogs"), panel);
        m_silence->setFocusPolicy(Qt::TabFocus);
        column->addWidget(m_silence);
    }
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    if (request.cancel) {
        auto *cancel = new QPushButton(QStringLiteral("Cancel"), panel);
        connect(cancel, &QPushButton::clicked, this, [this] { answer(Answer::Cancel); });
        buttons->addWidget(cancel);
    }
    m_ok = new QPushButton(QStringLiteral("OK"), panel);
    connect(m_ok, &QPushButton::clicked, this, [this] { answer(Answer::Ok); });
    buttons->addWidget(m_ok);
    column->addLayout(buttons);

    // As tall as the message needs, no taller than the screen. What the rest
    // takes is measured with the message left out: taken from the layout's
    // size hints, it left the message a few pixels once the silence offer
    // made a further row.
    const int textWidth = panel->width() - column->contentsMargins().left() - column->contentsMargins().right();
    scroll->setFixedHeight(0);
    column->activate();
    panel->adjustSize();
    const int others = panel->height();
    // On a screen 640 high with 100 taken by the rest, the message gets up to 520 and scrolls
    // beyond that. The 0 holds when the rest alone overfills the screen.
    const int room = std::max(0, height() - 2 * Margin - others);
    scroll->setFixedHeight(std::min(room, message->heightForWidth(textWidth) + 2));
    column->activate();
    panel->adjustSize();
    // Centred, but a panel too tall for the screen keeps its top, and so its title, in view.
    panel->move((width() - panel->width()) / 2, std::max(Margin, (height() - panel->height()) / 2));
}

ScreenDialog::~ScreenDialog()
{
    // Deleted while exec() waits: the loop lives on that call's stack and must be told to end.
    if (m_loop)
        m_loop->quit();
}

void ScreenDialog::showOverScreen(bool takeFocus)
{
    // Read before the dialog takes the focus, or it would remember its own widget.
    m_focusBefore = QApplication::focusWidget();
    show();
    raise();
    if (!takeFocus)
        return;
    if (m_input)
        m_input->setFocus(Qt::OtherFocusReason);
    else
        m_ok->setFocus(Qt::OtherFocusReason);
}

void ScreenDialog::open()
{
    m_goesWhenAnswered = true;
    // A notice that comes while the user types an address leaves the keys
    // there; otherwise it takes them, so Enter and Escape close it.
    const auto *typing = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    showOverScreen(!typing || !typing->isModified());
}

bool ScreenDialog::focusNextPrevChild(bool next)
{
    // Tab goes round the dialog's own controls, never to the page behind.
    QList<QWidget *> chain;
    for (QWidget *w : findChildren<QWidget *>())
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(this) && w->isEnabled())
            chain << w;
    if (chain.isEmpty())
        return true;
    const qsizetype at = chain.indexOf(QApplication::focusWidget());
    const qsizetype to = at < 0 ? 0 : (at + (next ? 1 : chain.size() - 1)) % chain.size();
    chain.at(to)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

ScreenDialog::Answer ScreenDialog::exec()
{
    // Events handled in the nested loop may delete this dialog, so no member may be touched after
    // the loop until this pointer is checked.
    QPointer<ScreenDialog> self(this);
    showOverScreen(true);
    QEventLoop loop;
    m_loop = &loop;
    loop.exec();
    if (!self)
        return Answer::Dismissed;
    // The loop ends with this function; a pointer left behind would dangle in the destructor and
    // in answer().
    m_loop = nullptr;
    // Still Dismissed if the loop ended without an answer, as when the program quits.
    return m_answer;
}

void ScreenDialog::answer(Answer answer)
{
    if (isHidden())
        return;
    m_answer = answer;
    // The focus goes back where it was, unless the user has put it elsewhere.
    const bool hadFocus = isAncestorOf(QApplication::focusWidget());
    hide();
    if (hadFocus && m_focusBefore)
        m_focusBefore->setFocus(Qt::PopupFocusReason); // as after a pop-up: the user did not move it
    if (m_loop)
        m_loop->quit();
    if (m_goesWhenAnswered)
        deleteLater();
}

void ScreenDialog::dismiss()
{
    answer(Answer::Dismissed);
}

QString ScreenDialog::value() const
{
    // Readable after the answer too, until the dialog is deleted; a null string if no text was
    // asked for.
    return m_input ? m_input->text() : QString();
}

bool ScreenDialog::silenceChosen() const
{
    return m_silence && m_silence->isChecked();
}

void ScreenDialog::keyPressEvent(QKeyEvent *event)
{
    // Gets the keys the focused child leaves unaccepted, Return in the text field among them.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        answer(Answer::Ok);
        return;
    case Qt::Key_Escape:
        // Holds for a plain notice too, which has no Cancel button.
        answer(Answer::Cancel);
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void ScreenDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // An alpha of 110 out of 255 lets the page show through, dimmed by about 43 percent.
    painter.fillRect(rect(), QColor(20, 26, 34, 110));
}
