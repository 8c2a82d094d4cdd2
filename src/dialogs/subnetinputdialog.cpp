/*
 * Keeps the netmask field in step with an address typed in prefix notation. Every change of the
 * address text reaches handleAddressEdited(), which either unlocks the netmask for typing or locks
 * it and fills it from the prefix. The address field keeps the text with its prefix, and address()
 * cuts that off on reading.
 */
#include "dialogs/subnetinputdialog.h"
#include "ui_subnetinputdialog.h"

#include "dialogs/fieldwidth.h"
#include "dialogs/inputpatterns.h"

#include <QHostAddress>
#include <QNetworkAddressEntry>
#include <QRegularExpressionValidator>

SubnetInputDialog::SubnetInputDialog(QWidget *parent)
    : FramedDialog(parent)
    , form(new Ui::SubnetInputDialog)
{
    form->setupUi(this);
    form->address->setValidator(new QRegularExpressionValidator(Dhcp::IpWithPrefixPattern, this));
    form->netmask->setValidator(new QRegularExpressionValidator(Dhcp::NetmaskPattern, this));
    FieldWidth::reserve(form->address, FieldWidth::AddressWithPrefix);
    FieldWidth::reserve(form->netmask, FieldWidth::Address);
    // The netmask follows the prefix both while the user types and when a caller sets the address.
    connect(form->address, &QLineEdit::textEdited, this, &SubnetInputDialog::handleAddressEdited);
    connect(form->address, &QLineEdit::textChanged, this, &SubnetInputDialog::handleAddressEdited);
}

SubnetInputDialog::~SubnetInputDialog() = default;

void SubnetInputDialog::setAddress(const QString &text)
{
    form->address->setText(text);
}

void SubnetInputDialog::setNetmask(const QString &text)
{
    form->netmask->setText(text);
}

QString SubnetInputDialog::address() const
{
    return form->address->text().section(QLatin1Char('/'), 0, 0);
}

QString SubnetInputDialog::netmask() const
{
    return form->netmask->text();
}

// Typing emits both connected signals, so this runs twice for one edit and must give the same
// result each time for the same text.
void SubnetInputDialog::handleAddressEdited(const QString &text)
{
    if (!text.contains(QLatin1Char('/'))) {
        form->netmask->setEnabled(true);
        return;
    }
    // Locking stops typing only: setText() still changes the field, and netmask() still returns
    // its text.
    form->netmask->setEnabled(false);
    const QPair<QHostAddress, int> subnet = QHostAddress::parseSubnet(text);
    QNetworkAddressEntry entry;
    // The address must be set before the prefix length, because the mask is built for the
    // address's protocol.
    entry.setIp(subnet.first);
    entry.setPrefixLength(subnet.second);
    const QHostAddress mask = entry.netmask();
    // While only "address/" is typed there is no prefix yet: keep the last netmask.
    if (!mask.isNull())
        form->netmask->setText(mask.toString());
}
