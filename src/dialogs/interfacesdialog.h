#pragma once

#include "dialogs/frameddialog.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>

class QCheckBox;

namespace Ui {
class InterfacesDialog;
}

// Lets the user tick the interfaces the DHCP server listens on.
class InterfacesDialog : public FramedDialog
{
    Q_OBJECT

public:
    explicit InterfacesDialog(const QMap<QString, bool> &interfaces, QWidget *parent = nullptr);
    ~InterfacesDialog() override;

    QMap<QString, bool> interfaceSelection() const;

private:
    std::unique_ptr<Ui::InterfacesDialog> form;
    QList<QCheckBox *> checkBoxes;
    // Interface names in the order of checkBoxes; a box's text escapes '&'.
    QStringList names;
};
