#pragma once

#include "dialogs/frameddialog.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>

class QCheckBox;
class QLayout;

namespace Ui {
class InterfacesDialog;
}

// Lets the user tick the interfaces the DHCP server listens on, and those
// the DHCPv6 server listens on when given.
class InterfacesDialog : public FramedDialog
{
    Q_OBJECT

public:
    explicit InterfacesDialog(const QMap<QString, bool> &interfaces, QWidget *parent = nullptr);
    InterfacesDialog(const QMap<QString, bool> &interfaces, const QMap<QString, bool> &interfaces6,
                     QWidget *parent = nullptr);
    ~InterfacesDialog() override;

    QMap<QString, bool> interfaceSelection() const;
    QMap<QString, bool> interfaceSelection6() const;

private:
    // The boxes of one group: one per interface, ticked when it is listened on.
    struct Boxes
    {
        QList<QCheckBox *> boxes;
        // Interface names in the order of boxes; a box's text escapes '&'.
        QStringList names;
        QMap<QString, bool> selection() const;
    };
    void addBoxes(const QMap<QString, bool> &interfaces, QWidget *group, QLayout *layout, Boxes *into);

    std::unique_ptr<Ui::InterfacesDialog> form;
    Boxes ipv4;
    Boxes ipv6;
};
