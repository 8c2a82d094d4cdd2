#pragma once

#include <QMessageBox>
#include <QString>

#include <functional>

class QWidget;

// Answers modal dialogs and message boxes that a test provokes. A modal
// exec() blocks the test, so the answer is scheduled before the action that
// opens it and runs from the nested event loop.
namespace ModalHelper {

// Runs `action` on the next modal widget that becomes active (one that is not
// the active modal widget at the time of the call). If none shows up within
// `timeoutMs`, `action` is not run and timedOut() reports it.
void onNextModal(std::function<void(QWidget *)> action, int timeoutMs = 5000);

// Presses `button` in the next message box; stores its text and title when asked.
void answerMessageBox(QMessageBox::StandardButton button, QString *text = nullptr, QString *title = nullptr);

// Closes every modal widget still open (cleanup after a failed test).
void closeAllModals();

// Forgets every answer scheduled but not given yet, so it cannot answer a
// dialog of the next test.
void cancelPending();

// True when an onNextModal() gave up waiting since the last reset.
bool timedOut();
void resetTimedOut();

} // namespace ModalHelper
