#pragma once

#include <QMenu>

// The "Help" menu of the window: about this program and about Qt.
class OrvoHelpMenu : public QMenu
{
    Q_OBJECT

public:
    explicit OrvoHelpMenu(QWidget *parent);

    QString aboutText() const;

private:
    void showAbout();
};
