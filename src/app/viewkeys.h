#pragma once

#include <QKeySequence>
#include <QObject>
#include <QPoint>
#include <QVector>

#include <functional>

class QAbstractItemView;
class QKeyEvent;

// Keys of an item view, taken only when the view itself gets them. As
// window shortcuts they would also fire while the keys go to a field of
// another window, a dialog's or a search field's. The context menu asked for
// from the keyboard (the Menu key, Shift+F10) opens at the current row: the
// mouse may be anywhere, or outside the window.
class ViewKeys : public QObject
{
    Q_OBJECT

public:
    explicit ViewKeys(QAbstractItemView *view);

    void onKey(const QKeySequence &key, std::function<void()> act);
    // `open` pops the menu up at a global position.
    void onMenu(std::function<void(const QPoint &)> open);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    const std::function<void()> *actionFor(const QKeyEvent *event) const;
    QPoint currentRowPosition() const;

    QAbstractItemView *view;
    QVector<QPair<QKeySequence, std::function<void()>>> keys;
    std::function<void(const QPoint &)> openMenu;
};
