#pragma once

#include <QDialog>
#include <QString>

// A dialog of the program: its frame offers only a close button (a dialog is
// neither minimized nor maximized, and has no "?"), and it is never narrower
// than its whole title, in whatever language and title-bar font.
class FramedDialog : public QDialog
{
    Q_OBJECT

public:
    explicit FramedDialog(QWidget *parent = nullptr);

    // The same for a dialog Qt makes, such as a progress dialog.
    static void frame(QDialog *dialog);
    // The width a window needs to show `title` whole in its title bar.
    static int widthForTitle(const QString &title);
};
