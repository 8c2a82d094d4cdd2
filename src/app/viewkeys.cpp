/*
 * Filters the events of one item view and runs the actions registered for its keys. A bound key is
 * first claimed as a shortcut override, which makes Qt deliver it to the view as a key press, and
 * that press runs the action. Menu requests from the keyboard take the same filter to the current
 * row.
 */
#include "app/viewkeys.h"

#include <QAbstractItemView>
#include <QContextMenuEvent>
#include <QKeyEvent>

ViewKeys::ViewKeys(QAbstractItemView *view)
    : QObject(view)
    , view(view)
{
    view->installEventFilter(this);
}

void ViewKeys::onKey(const QKeySequence &key, std::function<void()> act)
{
    // For a key registered twice the earlier entry wins, since actionFor() returns the first
    // match.
    keys.append({key, std::move(act)});
}

void ViewKeys::onMenu(std::function<void(const QPoint &)> open)
{
    openMenu = std::move(open);
    onKey(QKeySequence(Qt::SHIFT | Qt::Key_F10), [this] { openMenu(currentRowPosition()); });
}

const std::function<void()> *ViewKeys::actionFor(const QKeyEvent *event) const
{
    // The keypad flag is dropped so that a key bound without it also matches when pressed on the
    // keypad.
    const QKeySequence pressed(int(event->modifiers() & ~Qt::KeypadModifier) | event->key());
    for (const auto &key : keys) {
        if (key.first == pressed)
            return &key.second;
    }
    return nullptr;
}

bool ViewKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != view)
        return false;
    switch (event->type()) {
    case QEvent::ContextMenu:
        if (!openMenu || static_cast<QContextMenuEvent *>(event)->reason() != QContextMenuEvent::Keyboard)
            return false;
        openMenu(currentRowPosition());
        return true;
    case QEvent::ShortcutOverride:
        // The key is the view's: no shortcut of the window takes it first.
        if (!actionFor(static_cast<QKeyEvent *>(event)))
            return false;
        event->accept();
        return true;
    case QEvent::KeyPress:
        if (const std::function<void()> *act = actionFor(static_cast<QKeyEvent *>(event))) {
            (*act)();
            return true;
        }
        return false;
    default:
        return false;
    }
}

// Just below the start of the current row's text, scrolled into view first.
QPoint ViewKeys::currentRowPosition() const
{
    const QModelIndex current = view->currentIndex();
    if (!current.isValid())
        return view->viewport()->mapToGlobal(QPoint(0, 0));
    view->scrollTo(current);
    const QRect cell = view->visualRect(current);
    // A cell at left 10, top 40 and height 20 gives the point (30, 59), one row height in from the
    // left.
    return view->viewport()->mapToGlobal(QPoint(cell.left() + cell.height(), cell.bottom()));
}
