// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/decoration.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QVariant>
#include <QWidget>

namespace tillmark {

namespace {

// Hides marked child widgets from assistive technology. markDecorative() sets a dynamic property
// on the child and, on its first call, installs an accessibility factory. When Qt asks for the
// interface of a parent with a marked child, the factory answers with one that filters the
// children through isDecorative(). Its count, child, index and hit-test queries all go through
// that one filter, so their answers agree.
constexpr char kDecorativeProperty[] = "tillmarkDecorative";

/** The generic widget interface, less the decorative children. */
class WithoutDecoration final : public QAccessibleWidget {
public:
    explicit WithoutDecoration(QWidget* w) : QAccessibleWidget(w) {}

    int childCount() const override { return static_cast<int>(children().size()); }
    QAccessibleInterface* child(int index) const override {
        const QList<QWidget*> list = children();
        if (index < 0 || index >= list.size())
            return nullptr;
        return QAccessible::queryAccessibleInterface(list[index]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child)
            return -1;
        // An object that isn't a widget casts to null, which the list never holds, so the result
        // is -1.
        return static_cast<int>(children().indexOf(qobject_cast<QWidget*>(child->object())));
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        for (QWidget* w : children()) {
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
            if (iface && !iface->state().invisible && iface->rect().contains(x, y))
                return iface;
        }
        return nullptr;
    }

private:
    QList<QWidget*> children() const {
        QList<QWidget*> out;
        for (QObject* o : widget()->children()) {
            auto* w = qobject_cast<QWidget*>(o);
            // A dialog parented to this widget is a window of its own and no part of its content.
            if (w && !w->isWindow() && !isDecorative(w))
                out << w;
        }
        return out;
    }
};

QAccessibleInterface* factory(const QString& className, QObject* object) {
    // Asked once per class of the object's chain, most derived first: only the program's own
    // class may be answered, so that Qt's interfaces of its own widgets stay.
    auto* w = qobject_cast<QWidget*>(object);
    if (!w || className != QLatin1String(object->metaObject()->className()))
        return nullptr;
    for (QObject* o : w->children())
        if (auto* child = qobject_cast<QWidget*>(o); child && isDecorative(child))
            return new WithoutDecoration(w);
    return nullptr;
}

} // namespace

// Mark the child before its parent's accessible interface is first asked for: Qt caches the
// interface it made for an object.
void markDecorative(QWidget* decoration) {
    static const bool installed = [] {
        QAccessible::installFactory(&factory);
        return true;
    }();
    Q_UNUSED(installed);
    decoration->setProperty(kDecorativeProperty, true);
}

bool isDecorative(const QWidget* widget) {
    // A widget that was never marked has an invalid QVariant here, which reads as false.
    return widget->property(kDecorativeProperty).toBool();
}

} // namespace tillmark
