#pragma once

#include <QObject>
#include <QPoint>

#include <functional>

class QAbstractItemView;

// Opens a view's context menu from the keyboard (the Menu key, Shift+F10)
// at its current row: the mouse may be anywhere, or outside the window.
class KeyboardMenu : public QObject
{
    Q_OBJECT

public:
    // `open` pops the menu up at a global position.
    KeyboardMenu(QAbstractItemView *view, std::function<void(const QPoint &)> open);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPoint currentRowPosition() const;

    QAbstractItemView *view;
    std::function<void(const QPoint &)> open;
};
