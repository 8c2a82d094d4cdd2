/*
 * Watches a view's events and calls the given function when the keyboard asks for a context menu.
 * The filter recognises the request, works out a global position from the current row and swallows
 * the event, so the view does not handle it too.
 */
#include "app/keyboardmenu.h"

#include <QAbstractItemView>
#include <QContextMenuEvent>
#include <QKeyEvent>

KeyboardMenu::KeyboardMenu(QAbstractItemView *view, std::function<void(const QPoint &)> open)
    : QObject(view)
    , view(view)
    , open(std::move(open))
{
    view->installEventFilter(this);
}

bool KeyboardMenu::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != view)
        return false;
    bool asked = false;
    if (event->type() == QEvent::ContextMenu)
        asked = static_cast<QContextMenuEvent *>(event)->reason() == QContextMenuEvent::Keyboard;
    else if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)
        asked = static_cast<QKeyEvent *>(event)->key() == Qt::Key_F10
            && static_cast<QKeyEvent *>(event)->modifiers() == Qt::ShiftModifier;
    if (!asked)
        return false;
    // An override is only claimed; the key press that follows opens the menu.
    if (event->type() == QEvent::ShortcutOverride) {
        // Accepting makes Qt send the keys as a normal key press instead of triggering a shortcut
        // bound to them.
        event->accept();
        return true;
    }
    open(currentRowPosition());
    return true;
}

// Just below the start of the current row's text, scrolled into view first.
QPoint KeyboardMenu::currentRowPosition() const
{
    const QModelIndex current = view->currentIndex();
    if (!current.isValid())
        return view->viewport()->mapToGlobal(QPoint(0, 0));
    // Scrolling comes first because visualRect() depends on the scroll position.
    view->scrollTo(current);
    const QRect cell = view->visualRect(current);
    return view->viewport()->mapToGlobal(QPoint(cell.left() + cell.height(), cell.bottom()));
}
