/*
 * Lets a test operate modal dialogs, message boxes and menus whose opening call blocks it.
 * onNextModal and answerMessageBox return at once and leave a timer that acts from inside the
 * blocking event loop, so they must be called before the dialog is opened. Failures there only set
 * gaveUp; finish closes what is left open, reports them and resets the state.
 */
#include "modalhelper.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace ModalHelper {

static bool gaveUp = false;
// A timer that is done deletes itself and its entry turns null, which finish can delete
// harmlessly.
static QList<QPointer<QTimer>> pending;

bool showDialog(QDialog *dialog)
{
    dialog->setModal(true);
    dialog->show();
    dialog->activateWindow();
    return QTest::qWaitForWindowActive(dialog);
}

bool clickButton(QDialog *dialog, QDialogButtonBox::StandardButton which)
{
    auto *box = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
    QAbstractButton *button = box ? box->button(which) : nullptr;
    if (!button)
        return false;
    QTest::mouseClick(button, Qt::LeftButton);
    return true;
}

void onNextModal(std::function<void(QWidget *)> action, int timeoutMs)
{
    // A modal already open is remembered and ignored, so the action waits for one opened on top of
    // it.
    QPointer<QWidget> before = QApplication::activeModalWidget();
    auto *timer = new QTimer(qApp);
    auto remaining = std::make_shared<int>(timeoutMs);
    timer->setInterval(10);
    pending.append(timer);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, before, remaining, action] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal != before && modal->isVisible()) {
            // The timer stops first because action may run an event loop of its own, where another
            // tick would call it again. Deletion is deferred since this lambda belongs to the
            // timer's connection.
            timer->stop();
            timer->deleteLater();
            action(modal);
            return;
        }
        *remaining -= timer->interval();
        if (*remaining <= 0) {
            gaveUp = true;
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

// Both pointers may be null; otherwise they must stay valid until the box has been answered.
void answerMessageBox(QMessageBox::StandardButton button, QString *text, QString *title)
{
    answerMessageBox(button, [text, title](QMessageBox *box) {
        if (text)
            *text = box->text();
        if (title)
            *title = box->windowTitle();
    });
}

void answerMessageBox(QMessageBox::StandardButton button, const std::function<void(QMessageBox *)> &look)
{
    onNextModal([button, look](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (!box) {
            gaveUp = true;
            // Rejecting the unexpected dialog lets the blocked call that opened it return.
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
            return;
        }
        look(box);
        if (QAbstractButton *b = box->button(button))
            b->click();
        else
            box->reject();
    });
}

QStringList menuOpenedBy(const std::function<void()> &trigger)
{
    QStringList texts;
    bool seen = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        seen = true;
        for (QAction *item : menu->actions()) {
            if (item->isSeparator())
                texts.append(QStringLiteral("-"));
            else
                texts.append(item->menu() ? item->menu()->title() : item->text());
        }
        menu->close();
    });
    // Polling has to start before trigger, which may block until the handler closes the menu.
    poll.start();
    QTimer::singleShot(1500, &poll, &QTimer::stop);
    trigger();
    if (!seen)
        QTest::qWait(300); // give a menu that should not open the chance to do so
    return texts;
}

bool finish()
{
    // Waiting timers go first, or they could act on the dialogs closed below while processEvents
    // runs.
    for (const QPointer<QTimer> &timer : qAsConst(pending))
        delete timer.data();
    pending.clear();
    // The limit ends the loop when a dialog refuses to close or keeps opening another.
    for (int guard = 0; guard < 20; ++guard) {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            break;
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        else
            modal->close();
        QApplication::processEvents();
    }
    const bool allFound = !gaveUp;
    gaveUp = false;
    return allFound;
}

} // namespace ModalHelper
