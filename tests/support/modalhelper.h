#pragma once

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <type_traits>

// Drives the dialogs of a test. A dialog the code under test opens with
// exec() blocks the test, so its answer is set up before the action that
// opens it and runs from the dialog's own event loop: onNextModal() answers
// the one dialog that opens next, a Responder every dialog of a kind that
// shows while it lives. A dialog the test opens itself is shown with
// showDialog() and closed with clickButton().
namespace ModalHelper {

// Shows `dialog` as exec() would, without a nested event loop of its own.
bool showDialog(QDialog *dialog);

// Clicks one standard button of the dialog's "buttonBox" with the mouse.
bool clickButton(QDialog *dialog, QDialogButtonBox::StandardButton which);

// Runs `action` on the next modal widget that becomes active (one that is not
// the active modal widget at the time of the call). If none shows up within
// `timeoutMs`, `action` is not run and finish() reports it.
void onNextModal(std::function<void(QWidget *)> action, int timeoutMs = 5000);

// Presses `button` in the next message box; stores its text and title when asked.
void answerMessageBox(QMessageBox::StandardButton button, QString *text = nullptr, QString *title = nullptr);
// Presses `button` in the next message box after handing the box to `look`,
// which may read it or set up the answer to what the press opens.
void answerMessageBox(QMessageBox::StandardButton button, const std::function<void(QMessageBox *)> &look);

// The texts of the popup menu that `trigger` opens, which is then closed:
// "-" for a separator, a submenu's title; empty when no menu opens.
QStringList menuOpenedBy(const std::function<void()> &trigger);

// Call from cleanup(): forgets every answer scheduled but not given yet (so it
// cannot answer a dialog of the next test), closes every modal widget still
// open, and tells whether every onNextModal() and answerMessageBox() since
// the last finish() found the dialog it was waiting for.
bool finish();

// Hands every visible W to `answer` while the responder lives, from the event
// loop (the dialog's own nested loop included), and rejects the dialog if
// `answer` left it open, so that no test can block on it.
template<typename W> class Responder
{
    static_assert(std::is_base_of<QDialog, W>::value, "answers dialogs only");

public:
    explicit Responder(std::function<void(W *)> answer)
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

} // namespace ModalHelper
