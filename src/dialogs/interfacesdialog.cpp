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

    if (interfaces.isEmpty()) {
        form->interfacesLayout->addWidget(new QLabel(tr("Available interfaces are not found!"), form->groupBox));
        return;
    }
    for (auto it = interfaces.cbegin(); it != interfaces.cend(); ++it) {
        // A literal '&' in a name must not turn into a mnemonic; control
        // characters of a hostile name are shown, not obeyed.
        QString text = InterfacesAssignment::printable(it.key());
        text.replace(QLatin1Char('&'), QLatin1String("&&"));
        auto *box = new QCheckBox(text, form->groupBox);
        box->setChecked(it.value());
        if (!InterfacesAssignment::isWritableName(it.key()))
            box->setToolTip(tr("This name cannot be written to the server's defaults file"));
        form->interfacesLayout->addWidget(box);
        checkBoxes.append(box);
        names.append(it.key());
    }
}

InterfacesDialog::~InterfacesDialog() = default;

QMap<QString, bool> InterfacesDialog::interfaceSelection() const
{
    QMap<QString, bool> selection;
    for (int i = 0; i < checkBoxes.size(); ++i)
        selection.insert(names.at(i), checkBoxes.at(i)->isChecked());
    return selection;
}
