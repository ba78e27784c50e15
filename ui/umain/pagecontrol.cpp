// SPDX-License-Identifier: GPL-3.0-or-later
#include "umain/pagecontrol.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>

namespace tillmark {

namespace {

// Presents a tab bar to screen readers as a list of page tabs that can be named, located and
// pressed. Building the first bar installs the factory; when Qt asks for such a bar's accessible
// interface, the factory answers with a list that makes tab items on request and keeps them by
// index. Items hold no tab data: they read the bar live through a guarded pointer, so their index
// has to be checked before use. The label helper turns "&Save && Close" into "Save & Close",
// because the loop steps over the character after a removed ampersand.
QString withoutMnemonic(QString text) {
    // "&&" is a literal ampersand; a single "&" only underlines the next letter.
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text[i] == QLatin1Char('&'))
            text.remove(i, 1);
    return text;
}

/** One tab of the list: a page tab that a screen reader can select. */
class PageTabItem final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    PageTabItem(QTabBar* bar, int index) : m_bar(bar), m_index(index) {}

    void* interface_cast(QAccessible::InterfaceType t) override {
        // The caller casts the void pointer straight back to the action interface, so it must be
        // the address of that base, not of the item itself.
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                 : nullptr;
    }
    // The pointer turns null when the bar is destroyed. An item whose index is past the last tab
    // is invalid until the bar has that many tabs again.
    bool isValid() const override { return m_bar && m_index < m_bar->count(); }
    // A tab is no QObject. The list's indexOfChild() relies on this null to tell tabs from
    // buttons.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return parent() ? parent()->window() : nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(m_bar);
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        if (!isValid())
            return QString();
        switch (t) {
        case QAccessible::Name: {
            const QString name = m_bar->accessibleTabName(m_index);
            return name.isEmpty() ? withoutMnemonic(m_bar->tabText(m_index)) : name;
        }
        case QAccessible::Description:
            return m_bar->tabToolTip(m_index);
        default:
            return QString();
        }
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!isValid())
            return QRect();
        const QRect r = m_bar->tabRect(m_index);
        // tabRect() is in the bar's coordinates while accessibility works in screen coordinates,
        // so the corner is mapped and the size kept.
        return QRect(m_bar->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return QAccessible::PageTab; }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid())
            return s;
        s.selectable = true;
        s.focusable = true;
        s.selected = m_index == m_bar->currentIndex();
        // Keyboard focus rests on the bar as a whole; the current tab reports it.
        s.focused = s.selected && m_bar->hasFocus();
        s.disabled = !m_bar->isTabEnabled(m_index);
        // A tab scrolled wholly out of the bar counts as invisible too, which makes childAt() pass
        // over it.
        s.invisible = !m_bar->isVisible() || !m_bar->isTabVisible(m_index) ||
                      !m_bar->rect().intersects(m_bar->tabRect(m_index));
        return s;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        if (isValid() && name == pressAction())
            m_bar->setCurrentIndex(m_index);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<QTabBar> m_bar;
    int m_index;
};

/** The list: its tabs first, then the bar's scroll buttons. */
class PageTabList final : public QAccessibleWidget {
public:
    explicit PageTabList(QTabBar* bar) : QAccessibleWidget(bar, QAccessible::PageTabList) {}
    // The items have no QObject whose end would make Qt drop them, so the list must delete them by
    // id.
    ~PageTabList() override {
        for (const QAccessible::Id id : std::as_const(m_items))
            QAccessible::deleteAccessibleInterface(id);
    }

    QTabBar* bar() const { return static_cast<QTabBar*>(widget()); }

    int childCount() const override { return bar()->count() + static_cast<int>(buttons().size()); }
    QAccessibleInterface* child(int index) const override {
        const int tabs = bar()->count();
        if (index < 0)
            return nullptr;
        if (index < tabs) {
            if (const auto it = m_items.constFind(index); it != m_items.constEnd())
                return QAccessible::accessibleInterface(*it);
            auto* item = new PageTabItem(bar(), index);
            // An item stands for a position, not for a certain tab: after tabs move or close, the
            // same item describes whatever is now at its index.
            m_items.insert(index, QAccessible::registerAccessibleInterface(item));
            return item;
        }
        const QList<QAbstractButton*> list = buttons();
        // With 3 tabs and 2 buttons, indexes 3 and 4 give the buttons and 5 gives null.
        return index - tabs < list.size()
                   ? QAccessible::queryAccessibleInterface(list[index - tabs])
                   : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child)
            return -1;
        if (child->object()) {
            const qsizetype i = buttons().indexOf(qobject_cast<QAbstractButton*>(child->object()));
            return i < 0 ? -1 : bar()->count() + static_cast<int>(i);
        }
        // Tabs are matched by identity, so an item is found once child() has made it.
        for (auto it = m_items.constBegin(); it != m_items.constEnd(); ++it)
            if (QAccessible::accessibleInterface(it.value()) == child)
                return it.key();
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        for (int i = 0; i < childCount(); ++i) {
            QAccessibleInterface* c = child(i);
            if (c && !c->state().invisible && c->rect().contains(x, y))
                return c;
        }
        return nullptr;
    }
    QAccessibleInterface* focusChild() const override {
        return bar()->hasFocus() && bar()->currentIndex() >= 0 ? child(bar()->currentIndex())
                                                               : nullptr;
    }

private:
    QList<QAbstractButton*> buttons() const {
        // Hidden buttons are included; childCount(), child() and indexOfChild() must share this
        // one list for their indexes to agree.
        return bar()->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly);
    }

    mutable QHash<int, QAccessible::Id> m_items;
};

QAccessibleInterface* factory(const QString& className, QObject* object) {
    // Null for other classes lets Qt go on to its other factories.
    if (className == QLatin1String(PageTabBar::staticMetaObject.className()))
        if (auto* bar = qobject_cast<PageTabBar*>(object))
            return new PageTabList(bar);
    return nullptr;
}

} // namespace

PageTabBar::PageTabBar(QWidget* parent) : QTabBar(parent) {
    // The static's initializer runs once per process, with the first bar, before Qt can be asked
    // about any.
    static const bool installed = [] {
        QAccessible::installFactory(&factory);
        return true;
    }();
    Q_UNUSED(installed);
}

PageControl::PageControl(QWidget* parent) : QTabWidget(parent) {
    // QTabWidget needs its bar replaced before any page is added, hence in the constructor.
    setTabBar(new PageTabBar(this));
}

} // namespace tillmark
