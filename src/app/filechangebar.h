#pragma once

#include <QFrame>

class QLabel;
class QPushButton;

// A strip above the configuration tree telling that another program changed
// the file, with the two ways out: take the file's version or keep one's own;
// without its buttons, any other lasting word about the file.
class FileChangeBar : public QFrame
{
    Q_OBJECT

public:
    explicit FileChangeBar(QWidget *parent = nullptr);

    void showMessage(const QString &text);
    // A bar that only tells, with no way out but fixing what it names.
    void setActionsVisible(bool visible);
    QString message() const;

signals:
    void reloadRequested();
    void keepRequested();

private:
    QLabel *icon;
    QLabel *text;
    QPushButton *reloadButton;
    QPushButton *keepButton;
};
