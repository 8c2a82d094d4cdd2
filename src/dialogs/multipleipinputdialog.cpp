/*
 * Edits an ordered list of distinct IPv4 addresses, taken and returned as comma-separated text.
 * Both setAddresses() and the Add button go through addAddress(), which filters and normalises
 * entries. The list widget itself is the only store, and updateButtons() has to run after each
 * change of its rows or current item.
 */
#include "dialogs/multipleipinputdialog.h"
#include "ui_multipleipinputdialog.h"

#include "config/configtext.h"
#include "dialogs/ipinputdialog.h"

#include <QHostAddress>
#include <QLineEdit>
#include <QMessageBox>

MultipleIpInputDialog::MultipleIpInputDialog(QWidget *parent)
    : FramedDialog(parent)
    , form(new Ui::MultipleIpInputDialog)
{
    form->setupUi(this);
    form->removeButton->setEnabled(false);
    connect(form->addButton, &QPushButton::clicked, this, &MultipleIpInputDialog::handleAddIp);
    connect(form->removeButton, &QPushButton::clicked, this, &MultipleIpInputDialog::removeSelected);
    connect(form->upButton, &QPushButton::clicked, this, [this] { moveCurrent(-1); });
    connect(form->downButton, &QPushButton::clicked, this, [this] { moveCurrent(1); });
    connect(form->ipList, &QListWidget::currentItemChanged, form->removeButton,
            [this] { form->removeButton->setEnabled(true); });
    connect(form->ipList, &QListWidget::currentItemChanged, this, &MultipleIpInputDialog::updateButtons);
    updateButtons();
}

MultipleIpInputDialog::~MultipleIpInputDialog() = default;

void MultipleIpInputDialog::setGroupTitle(const QString &title)
{
    form->ipGroup->setTitle(title);
}

// An address the list holds already is left out: a client asks each server once.
void MultipleIpInputDialog::setAddresses(const QString &text)
{
    QString list = text;
    list.remove(QLatin1Char(' '));
    const QStringList parts = list.split(QLatin1Char(','));
    // The result is ignored, so a duplicate is dropped silently here, unlike in handleAddIp().
    for (const QString &part : parts)
        addAddress(part);
}

QString MultipleIpInputDialog::addresses() const
{
    QStringList list;
    for (int row = 0; row < form->ipList->count(); ++row)
        list.append(form->ipList->item(row)->text());
    return list.join(QStringLiteral(", "));
}

void MultipleIpInputDialog::accept()
{
    if (form->ipList->count() > 0)
        QDialog::accept();
}

// A typed address the list holds already is refused with a message, and
// the address dialog comes back with it selected.
void MultipleIpInputDialog::handleAddIp()
{
    IpInputDialog dialog(this);
    dialog.setWindowTitle(tr("Add IP"));
    // The same dialog is shown again after a duplicate, so the typed text is still there to
    // correct; cancelling ends the loop.
    while (dialog.exec() == QDialog::Accepted) {
        if (addAddress(dialog.ip()))
            return;
        // Not null: addAddress() returns false only after entryOf() has found the address.
        QListWidgetItem *held = entryOf(dialog.ip());
        form->ipList->setCurrentItem(held);
        QMessageBox::warning(this, tr("Add IP"), tr("The address %1 is in the list already.").arg(held->text()));
        if (auto *field = dialog.findChild<QLineEdit *>()) {
            field->setFocus();
            field->selectAll();
        }
    }
}

QListWidgetItem *MultipleIpInputDialog::entryOf(const QString &address) const
{
    // Items hold the form QHostAddress writes, so the text is converted the same way before an
    // exact comparison.
    const QString shown = QHostAddress(address).toString();
    const QList<QListWidgetItem *> found = form->ipList->findItems(shown, Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.first();
}

// Returns false only for a duplicate. Text that is left out for another reason gives true, so
// handleAddIp() then closes without adding a row.
bool MultipleIpInputDialog::addAddress(const QString &text)
{
    // "10.1" is no address here, though inet_aton would read it as 10.0.0.1.
    const QHostAddress address(text);
    if (!ConfigText::isIpv4Address(text))
        return true;
    // A server list never holds the loopback or the broadcast address.
    if (address.isLoopback() || address.isBroadcast())
        return true;
    if (entryOf(text))
        return false;
    form->ipList->addItem(address.toString());
    // A row added below the current one may make moving down possible.
    updateButtons();
    return true;
}

void MultipleIpInputDialog::removeSelected()
{
    qDeleteAll(form->ipList->selectedItems());
    // Checked after the deletion, which can change the current item and so switch the button on
    // again.
    if (form->ipList->count() < 1)
        form->removeButton->setEnabled(false);
    updateButtons();
}

// Moves the current row by -1 or 1; without a current row, or at the end of the list, nothing
// happens.
void MultipleIpInputDialog::moveCurrent(int by)
{
    QListWidget *list = form->ipList;
    const int row = list->currentRow();
    const int target = row + by;
    if (row < 0 || target < 0 || target >= list->count())
        return;
    // The item is taken out before it is inserted, so target counts in the shortened list: moving
    // A down in A, B, C leaves B, C, and inserting at 1 gives B, A, C.
    list->insertItem(target, list->takeItem(row));
    // Taking the item out made another row current; this lets repeated clicks move the same
    // address.
    list->setCurrentRow(target);
    updateButtons();
}

void MultipleIpInputDialog::updateButtons()
{
    const QListWidget *list = form->ipList;
    const int row = list->currentRow();
    // The row is -1 when nothing is current, which disables both buttons. In a list of three, row
    // 2 can only go up, as 2 < 2 fails.
    form->upButton->setEnabled(row > 0);
    form->downButton->setEnabled(row >= 0 && row < list->count() - 1);
}
