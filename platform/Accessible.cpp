// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#include "platform/Accessible.h"
#include "platform/Controls.h"
#include "platform/Edit.h"
#include "platform/Form.h"

#include <QAccessibleObject>
#include <QApplication>
#include <QPointer>
#include <QWindow>
#include <QAccessibleWidget>
#include <QTimer>
#include <memory>
#include <vector>

namespace {
// The window is active and none of its inputs has the keys.
bool hasWindowFocus(const TForm *form)
{
    // No focus widget, or the form itself, means that the keys go to the window; an edit or other
    // child widget with the focus makes this false.
    const QWidget *focus = QApplication::focusWidget();
    return form->isActiveWindow() && (!focus || focus == form);
}

// May be null, so callers test the result before they use it.
TGraphicControl *windowFocusControl(const TForm *form)
{
    return form->focusedControl();
}

// Stands for one painted control, which is no QWidget and so gets nothing from Qt by itself. One
// class serves labels, buttons and progress bars alike: it reads the control anew at each
// question, and interface_cast decides which of the extra interfaces a control offers.
class ControlAccessible : public QAccessibleObject,
                          public QAccessibleActionInterface,
                          public QAccessibleValueInterface {
public:
    explicit ControlAccessible(TGraphicControl *control) : QAccessibleObject(control) {}

    // The form's interface lists this control among its children, so the way up and the way down
    // agree.
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(control()->form()); }
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return control()->accessible().role; }

    QString text(QAccessible::Text t) const override
    {
        const AccessibleDescription &a = control()->accessible();
        // A name given in the description wins over the text the control itself supplies.
        if (t == QAccessible::Name)
            return a.name.isEmpty() ? control()->accessibleText() : a.name;
        if (t == QAccessible::Description) {
            // The callback comes first and its answer stands even when empty; only without one
            // does the fixed description count, and then the hint.
            if (a.currentDescription)
                return a.currentDescription();
            return a.description.isEmpty() ? control()->Hint() : a.description;
        }
        return {};
    }

    QRect rect() const override
    {
        const TForm *form = control()->form();
        // The bounds are turned into window coordinates first, and only the corner is then moved
        // to the screen; the size is the one toWindow returns.
        const QRect r = form->toWindow(control()->BoundsRect());
        return QRect(form->mapToGlobal(r.topLeft()), r.size());
    }

    QAccessible::State state() const override
    {
        const AccessibleDescription &a = control()->accessible();
        QAccessible::State s;
        // A notification without text counts as invisible even while its control is shown, so that
        // an empty one is not found by childAt or read out.
        s.invisible = !control()->Visible() || !control()->form()->isVisible()
            || (role() == QAccessible::Notification && control()->accessibleText().isEmpty());
        // The available callback is optional and asked each time: a control can be enabled and
        // still be told as disabled because its action has nothing to do now.
        s.disabled = !control()->Enabled() || (a.available && !a.available());
        s.readOnly = role() == QAccessible::StaticText;
        s.focusable = a.windowFocus;
        // Three things must hold: the control may stand for the keys, the form names it as the
        // focused one, and no input of the active window has them. As the form names one control,
        // two are not told as focused at once.
        s.focused = a.windowFocus && control()->form()->focusedControl() == control()
            && hasWindowFocus(control()->form());
        return s;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // Null means not supported. This test also guards the value methods below, which use bar()
        // without a check: they are offered only where the object is a TProgressBar.
        if (type == QAccessible::ActionInterface && role() == QAccessible::PushButton)
            return static_cast<QAccessibleActionInterface *>(this);
        if (type == QAccessible::ValueInterface && bar())
            return static_cast<QAccessibleValueInterface *>(this);
        return nullptr;
    }

    QStringList actionNames() const override
    {
        // A hidden or disabled control offers no press, in line with Click(), which would ignore
        // it.
        if (!control()->Visible() || !control()->Enabled())
            return {};
        return {pressAction()};
    }
    void doAction(const QString &name) override
    {
        if (name != pressAction())
            return;
        // Run after the call returns: a handler that opens a box must not
        // keep the assistive technology waiting for its answer.
        TGraphicControl *c = control();
        // The control is the timer's context, so the press is dropped if the control is destroyed
        // first. Click() checks visibility and enabling again, as both may have changed by then.
        QTimer::singleShot(0, c, [c] { c->Click(); });
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

    QVariant currentValue() const override { return bar()->Position(); }
    // Progress is shown, not set, so a value from outside is ignored.
    void setCurrentValue(const QVariant &) override {}
    // The bar keeps Max() at 1 or more and its position between 0 and Max(), so the range from 0
    // is never empty.
    QVariant maximumValue() const override { return bar()->Max(); }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 0; }

private:
    TGraphicControl *control() const { return static_cast<TGraphicControl *>(object()); }
    // Null for any control that is not a progress bar, which is what interface_cast tests.
    TProgressBar *bar() const { return qobject_cast<TProgressBar *>(object()); }
};

// A window with its painted controls, then its windowed ones.
class FormAccessible : public QAccessibleWidget {
public:
    explicit FormAccessible(TForm *form) : QAccessibleWidget(form, form->accessibleRole()) {}

    QAccessible::Role role() const override { return form()->accessibleRole(); }
    // Qt looks for focus among widgets and cannot find a painted control, so that case is answered
    // here first. When an input has the keys, or the form names no control, Qt's own answer
    // stands.
    QAccessibleInterface *focusChild() const override
    {
        if (hasWindowFocus(form()))
            if (TGraphicControl *c = windowFocusControl(form()))
                return QAccessible::queryAccessibleInterface(c);
        return QAccessibleWidget::focusChild();
    }
    // The list is built anew for each question, and the methods below use the same one, so an
    // index fits as long as the controls stay as they are. With two painted controls and one edit,
    // the edit is index 2.
    int childCount() const override { return int(children().size()); }
    QAccessibleInterface *child(int index) const override
    {
        const auto all = children();
        // The sign is tested before the cast, as -1 would become a huge size_t.
        return index >= 0 && index < int(all.size()) ? all[size_t(index)] : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const auto all = children();
        // Comparing pointers is enough, because Qt caches one interface for each object and
        // returns it again.
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i] == child)
                return int(i);
        return -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        // Topmost first, as the mouse finds them.
        const auto all = children();
        // The list runs from back to front, so it is searched from its end. Invisible children are
        // passed over, so a point on one finds what lies below it. The point and rect() are both
        // in screen coordinates.
        for (auto it = all.rbegin(); it != all.rend(); ++it)
            if (!(*it)->state().invisible && (*it)->rect().contains(x, y))
                return *it;
        return nullptr;
    }

private:
    TForm *form() const { return static_cast<TForm *>(widget()); }
    // Builds the order in which a reader walks the window. Painted controls without a role are
    // left out here just as interfaceFor refuses them, so the list holds no null.
    std::vector<QAccessibleInterface *> children() const
    {
        std::vector<QAccessibleInterface *> all;
        for (TGraphicControl *c : form()->controls())
            if (c->accessible().role != QAccessible::NoRole)
                if (QAccessibleInterface *i = QAccessible::queryAccessibleInterface(c))
                    all.push_back(i);
        // The painted controls are QObject children of the form too; the cast to QWidget drops
        // them here, so they are not listed twice. Child widgets that are windows of their own are
        // not part of this one.
        for (QObject *o : form()->children()) {
            auto *w = qobject_cast<QWidget *>(o);
            if (!w || w->isWindow())
                continue;
            // Left out of the list, yet still given a HiddenAccessible by interfaceFor, because Qt
            // may ask for the edit directly, as when it takes the focus.
            if (auto *edit = qobject_cast<TEdit *>(w); edit && edit->hiddenFromAccessibility())
                continue;
            if (QAccessibleInterface *i = QAccessible::queryAccessibleInterface(w))
                all.push_back(i);
        }
        return all;
    }
};

// An input that works unseen, such as the key catcher under the page.
class HiddenAccessible : public QAccessibleWidget {
public:
    explicit HiddenAccessible(QWidget *widget) : QAccessibleWidget(widget, QAccessible::NoRole) {}
    QString text(QAccessible::Text) const override { return {}; }
    QAccessible::State state() const override
    {
        // Starts from the widget's real state and overrides what would give it away: it can hold
        // the keys and still must not be told as focused.
        QAccessible::State s = QAccessibleWidget::state();
        s.invisible = true;
        s.focusable = false;
        s.focused = false;
        return s;
    }
};

// An unseen input shown as what it serves: the key catcher is the handset's
// screen, whose page its keys scroll. No text of its own: a reader that
// found an empty text there would speak it at every key.
class StandInAccessible : public QAccessibleWidget {
public:
    explicit StandInAccessible(TEdit *edit) : QAccessibleWidget(edit, edit->accessibleRole()) {}
    QString text(QAccessible::Text t) const override
    {
        // Name and description come from the widget's own accessible properties; other kinds of
        // text, the value among them, are answered with nothing.
        if (t == QAccessible::Name)
            return widget()->accessibleName();
        if (t == QAccessible::Description)
            return widget()->accessibleDescription();
        return {};
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        // It lies under the page, yet it is what the keys are on.
        s.invisible = !widget()->isVisible();
        s.offscreen = false;
        s.focusable = true;
        s.focused = widget()->hasFocus();
        return s;
    }
};

QAccessibleInterface *interfaceFor(const QString &, QObject *object)
{
    if (auto *control = qobject_cast<TGraphicControl *>(object))
        return control->accessible().role == QAccessible::NoRole ? nullptr : new ControlAccessible(control);
    if (auto *form = qobject_cast<TForm *>(object))
        return new FormAccessible(form);
    if (auto *edit = qobject_cast<TEdit *>(object); edit && edit->hiddenFromAccessibility())
        return new HiddenAccessible(edit);
    if (auto *edit = qobject_cast<TEdit *>(object); edit && edit->standsIn())
        return new StandInAccessible(edit);
    return nullptr;
}

// A window without inputs (the home screen, the About box) gives its keys to
// the control that stands for them: told as the focus when it is activated.
void tellWindowFocus(QWindow *window)
{
    // The window is null when the focus leaves the program.
    if (!window || !QAccessible::isActive())
        return;
    // Waits for the next turn of the loop, so that the active window and focus widget are read
    // after the change has been dealt with. The window may be gone by then, hence the QPointer.
    QTimer::singleShot(0, qApp, [window = QPointer<QWindow>(window)] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *form = qobject_cast<TForm *>(w);
            // A form whose input has the keys is skipped: Qt tells that focus itself.
            if (!form || form->windowHandle() != window || !hasWindowFocus(form))
                continue;
            if (TGraphicControl *c = windowFocusControl(form)) {
                QAccessibleEvent event(c, QAccessible::Focus);
                QAccessible::updateAccessibility(&event);
            }
        }
    });
}
} // namespace

namespace {
QAccessibleInterface *documentUnder(QWidget *view, const QString &title)
{
    // The engine's tree lies under the view: its document, a few levels down.
    std::vector<QAccessibleInterface *> level{QAccessible::queryAccessibleInterface(view)};
    // Searches level by level, the view being level 0, so a document is found at most four levels
    // below it.
    for (int depth = 0; depth < 5 && !level.empty(); ++depth) {
        std::vector<QAccessibleInterface *> next;
        for (QAccessibleInterface *i : level) {
            // Children are queued without a test, so null or dead ones are dropped here.
            if (!i || !i->isValid())
                continue;
            // The first document met settles the search: another title means the awaited page is
            // not there yet, and null makes the caller try again.
            if (i->role() == QAccessible::WebDocument || i->role() == QAccessible::Document)
                return i->text(QAccessible::Name) == title ? i : nullptr;
            for (int c = 0; c < i->childCount(); ++c)
                next.push_back(i->child(c));
        }
        level = std::move(next);
    }
    return nullptr;
}
} // namespace

void tellDocumentFocused(QWidget *view, const QString &title, const std::function<bool()> &stillWanted)
{
    if (!view || !QAccessible::isActive())
        return;
    // The engine sends the new page's tree a moment after the load ends: until
    // it comes, the document there is the page before.
    static int latest = 0;
    // Each call takes a new number, which ends the older ones: while call 1 is still retrying,
    // call 2 sets latest to 2, and the next try of call 1 finds 1 != 2 and stops.
    const int call = ++latest;
    auto attempt = std::make_shared<std::function<void(int)>>();
    *attempt = [view = QPointer<QWidget>(view), title, stillWanted, call, attempt](int left) {
        // Asked before every try, since the page may change between two of them. stillWanted must
        // hold a function, as it is called without a test.
        if (!view || call != latest || !stillWanted())
            return;
        if (QAccessibleInterface *document = documentUnder(view, title)) {
            QAccessibleEvent event(document, QAccessible::Focus);
            QAccessible::updateAccessibility(&event);
            return;
        }
        // Starting at 30, there is one try at once and up to 30 more, 100 ms apart, the last with
        // left at 0. The view is the timer's context, so no try comes after it is destroyed.
        if (left > 0)
            QTimer::singleShot(100, view, [attempt, left] { (*attempt)(left - 1); });
    };
    (*attempt)(30);
}

void installAccessibility()
{
    // A second connection to focusWindowChanged would tell each focus twice, so repeated calls do
    // nothing.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(interfaceFor);
    // The application object must exist before this is called, as it is both the sender and the
    // context of the connection.
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, qApp, tellWindowFocus);
}
