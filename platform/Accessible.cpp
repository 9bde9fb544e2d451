// SPDX-FileCopyrightText: 2026 The Corvane developers
// SPDX-License-Identifier: MIT
#include "platform/Accessible.h"
#include "platform/Controls.h"
#include "platform/Edit.h"
#include "platform/Form.h"

#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QTimer>
#include <vector>

namespace {
// Describes forms and their painted controls to Qt's accessibility, which knows nothing of
// controls that are not widgets. Qt calls interfaceFor() for an object, and the answer is an
// adapter that reads the live control or form at every question and stores no copy of its state. A
// form's adapter lists its children by asking Qt for their interfaces, which leads back to the
// same factory. Press requests travel the other way, from doAction() to the control's Click().
class ControlAccessible : public QAccessibleObject,
                          public QAccessibleActionInterface,
                          public QAccessibleValueInterface {
public:
    explicit ControlAccessible(TGraphicControl *control) : QAccessibleObject(control) {}

    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(control()->form()); }
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return control()->accessible().role; }

    // A text given in the description wins; otherwise the name comes from the control and the
    // description from its hint. The About box's button gives no name, so it is read as "Close".
    // Other kinds of text are empty.
    QString text(QAccessible::Text t) const override
    {
        const AccessibleDescription &a = control()->accessible();
        if (t == QAccessible::Name)
            return a.name.isEmpty() ? control()->accessibleText() : a.name;
        if (t == QAccessible::Description)
            return a.description.isEmpty() ? control()->Hint() : a.description;
        return {};
    }

    QRect rect() const override
    {
        const TForm *form = control()->form();
        // The bounds are relative to the form's surface, so they pass through window coordinates
        // before the corner is mapped to the screen.
        const QRect r = form->toWindow(control()->BoundsRect());
        return QRect(form->mapToGlobal(r.topLeft()), r.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        // A control keeps its own visible flag while its form is hidden, so both are checked.
        s.invisible = !control()->Visible() || !control()->form()->isVisible();
        s.disabled = !control()->Enabled();
        s.readOnly = role() == QAccessible::StaticText;
        return s;
    }

    // Decides what a control offers: a press for push buttons, a value for progress bars. The
    // casts must come before the conversion to void*, since each base class has its own address
    // within the object.
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ActionInterface && role() == QAccessible::PushButton)
            return static_cast<QAccessibleActionInterface *>(this);
        if (type == QAccessible::ValueInterface && bar())
            return static_cast<QAccessibleValueInterface *>(this);
        return nullptr;
    }

    QStringList actionNames() const override
    {
        // Matches Click(), which ignores hidden and disabled controls.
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
        // With the control as context, Qt drops the call if the control is destroyed first.
        // Click() checks again that it is visible and enabled by then.
        QTimer::singleShot(0, c, [c] { c->Click(); });
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

    // bar() is not null here, because interface_cast() hands out the value interface for progress
    // bars alone.
    QVariant currentValue() const override { return bar()->Position(); }
    // Progress can be read but not set from outside.
    void setCurrentValue(const QVariant &) override {}
    QVariant maximumValue() const override { return bar()->Max(); }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 0; }

private:
    TGraphicControl *control() const { return static_cast<TGraphicControl *>(object()); }
    TProgressBar *bar() const { return qobject_cast<TProgressBar *>(object()); }
};

// A window with its painted controls, then its windowed ones.
class FormAccessible : public QAccessibleWidget {
public:
    explicit FormAccessible(TForm *form) : QAccessibleWidget(form, form->accessibleRole()) {}

    QAccessible::Role role() const override { return form()->accessibleRole(); }
    int childCount() const override { return int(children().size()); }
    QAccessibleInterface *child(int index) const override
    {
        const auto all = children();
        // The sign is checked before the cast to size_t, so a negative index gives null as one
        // past the end does.
        return index >= 0 && index < int(all.size()) ? all[size_t(index)] : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const auto all = children();
        // Comparing pointers works because Qt caches one interface per object and returns it again
        // at the next query.
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i] == child)
                return int(i);
        return -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        // Topmost first, as the mouse finds them.
        const auto all = children();
        for (auto it = all.rbegin(); it != all.rend(); ++it)
            if (!(*it)->state().invisible && (*it)->rect().contains(x, y))
                return *it;
        return nullptr;
    }

private:
    TForm *form() const { return static_cast<TForm *>(widget()); }
    // Built anew at every call, so an index holds just as long as the form's controls stay the
    // same.
    std::vector<QAccessibleInterface *> children() const
    {
        std::vector<QAccessibleInterface *> all;
        for (TGraphicControl *c : form()->controls())
            if (c->accessible().role != QAccessible::NoRole)
                if (QAccessibleInterface *i = QAccessible::queryAccessibleInterface(c))
                    all.push_back(i);
        // Painted controls are QObject children of the form too, but fail the widget cast and so
        // are not listed twice. Child widgets that are windows of their own are left out.
        for (QObject *o : form()->children()) {
            auto *w = qobject_cast<QWidget *>(o);
            if (!w || w->isWindow())
                continue;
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
    // The widget can really hold the focus, so the flags from the base class are overridden after
    // they are read.
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.invisible = true;
        s.focusable = false;
        s.focused = false;
        return s;
    }
};

// The class name is ignored, as qobject_cast also recognises derived classes. Null leaves the
// object to Qt's other factories; an interface that is returned belongs to Qt's cache.
QAccessibleInterface *interfaceFor(const QString &, QObject *object)
{
    if (auto *control = qobject_cast<TGraphicControl *>(object))
        return control->accessible().role == QAccessible::NoRole ? nullptr : new ControlAccessible(control);
    if (auto *form = qobject_cast<TForm *>(object))
        return new FormAccessible(form);
    if (auto *edit = qobject_cast<TEdit *>(object); edit && edit->hiddenFromAccessibility())
        return new HiddenAccessible(edit);
    return nullptr;
}
} // namespace

void installAccessibility()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(interfaceFor);
}
