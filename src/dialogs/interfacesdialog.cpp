/*
 * Builds one check box per interface from a name-to-ticked map and turns the boxes back into such
 * a map. The IPv4 group is filled by the first constructor; the second delegates to it and then
 * fills the IPv6 group. Each group keeps its own Boxes, from which the selection is read on
 * demand.
 */
#include "dialogs/interfacesdialog.h"
#include "ui_interfacesdialog.h"

#include "service/interfacesassignment.h"

#include <QCheckBox>
#include <QLabel>

InterfacesDialog::InterfacesDialog(const QMap<QString, bool> &interfaces, QWidget *parent)
    : FramedDialog(parent)
    , form(new Ui::InterfacesDialog)
{
    form->setupUi(this);
    connect(form->buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(form->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Stays hidden unless the constructor with a second map shows it again.
    form->groupBox6->hide();
    addBoxes(interfaces, form->groupBox, form->interfacesLayout, &ipv4);
}

InterfacesDialog::InterfacesDialog(const QMap<QString, bool> &interfaces, const QMap<QString, bool> &interfaces6,
                                   QWidget *parent)
    : InterfacesDialog(interfaces, parent)
{
    form->groupBox6->show();
    addBoxes(interfaces6, form->groupBox6, form->interfaces6Layout, &ipv6);
}

InterfacesDialog::~InterfacesDialog() = default;

void InterfacesDialog::addBoxes(const QMap<QString, bool> &interfaces, QWidget *group, QLayout *layout, Boxes *into)
{
    if (interfaces.isEmpty()) {
        // With no boxes recorded, selection() later returns an empty map.
        layout->addWidget(new QLabel(tr("Available interfaces are not found!"), group));
        return;
    }
    for (auto it = interfaces.cbegin(); it != interfaces.cend(); ++it) {
        // A literal '&' in a name must not turn into a mnemonic; control
        // characters of a hostile name are shown, not obeyed.
        QString text = InterfacesAssignment::printable(it.key());
        text.replace(QLatin1Char('&'), QLatin1String("&&"));
        auto *box = new QCheckBox(text, group);
        box->setChecked(it.value());
        // The box stays usable; the tooltip only warns.
        if (!InterfacesAssignment::isWritableName(it.key()))
            box->setToolTip(tr("This name cannot be written to the server's defaults file"));
        layout->addWidget(box);
        // Both lists grow together, since selection() pairs them by index. The raw key is stored
        // because the label may differ: "a&b" is labelled "a&&b".
        into->boxes.append(box);
        into->names.append(it.key());
    }
}

QMap<QString, bool> InterfacesDialog::Boxes::selection() const
{
    QMap<QString, bool> selection;
    for (int i = 0; i < boxes.size(); ++i)
        selection.insert(names.at(i), boxes.at(i)->isChecked());
    return selection;
}

QMap<QString, bool> InterfacesDialog::interfaceSelection() const
{
    return ipv4.selection();
}

QMap<QString, bool> InterfacesDialog::interfaceSelection6() const
{
    return ipv6.selection();
}
