#pragma once

#include <QAbstractButton>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>

// Clicks one standard button of the dialog's "buttonBox" with the mouse.
inline bool clickButton(QDialog *dialog, QDialogButtonBox::StandardButton which)
{
    auto *box = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
    QAbstractButton *button = box ? box->button(which) : nullptr;
    if (!button)
        return false;
    QTest::mouseClick(button, Qt::LeftButton);
    return true;
}

// Shows the dialog as exec() would, without a nested event loop of its own.
inline bool showDialog(QDialog *dialog)
{
    dialog->setModal(true);
    dialog->show();
    dialog->activateWindow();
    return QTest::qWaitForWindowActive(dialog);
}
