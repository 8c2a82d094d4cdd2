#pragma once

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <type_traits>

// Answers a modal dialog that the code under test opens with exec(). From the event loop
// (the dialog's own nested loop included) it looks among the top-level widgets for the
// first visible W, hands it to `answer` and rejects it if `answer` left it open, so no
// test can block on a dialog.
template <typename W>
class ModalResponder
{
    static_assert(std::is_base_of<QDialog, W>::value, "answers dialogs only");

public:
    explicit ModalResponder(std::function<void(W *)> answer)
        : answer(std::move(answer))
    {
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [this] { poll(); });
        timer.start();
    }

    int answered() const { return count; }

private:
    void poll()
    {
        if (busy)
            return;
        const QWidgetList windows = QApplication::topLevelWidgets();
        for (QWidget *widget : windows) {
            W *dialog = qobject_cast<W *>(widget);
            if (!dialog || !dialog->isVisible())
                continue;
            busy = true;
            ++count;
            answer(dialog);
            if (dialog->isVisible())
                dialog->reject();
            busy = false;
            return;
        }
    }

    std::function<void(W *)> answer;
    QTimer timer;
    int count = 0;
    bool busy = false;
};
