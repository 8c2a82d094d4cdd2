/*
 * Edits a shared network's name without its quotes: setName() strips a surrounding pair and name()
 * puts one back where the bare name would not do.
 */
#include "dialogs/sharednetworkinputdialog.h"
#include "ui_sharednetworkinputdialog.h"

#include "config/configtext.h"
#include "dialogs/inputpatterns.h"

#include <QRegularExpressionValidator>

SharedNetworkInputDialog::SharedNetworkInputDialog(QWidget *parent)
    : FramedDialog(parent)
    , form(new Ui::SharedNetworkInputDialog)
{
    form->setupUi(this);
    form->name->setValidator(new QRegularExpressionValidator(Dhcp::HostNamePattern, this));
}

SharedNetworkInputDialog::~SharedNetworkInputDialog() = default;

void SharedNetworkInputDialog::setName(const QString &text)
{
    // The size test matters for a lone quote character, which both starts and ends the text but is
    // no pair.
    const bool quoted = text.size() >= 2 && text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"'));
    form->name->setText(quoted ? text.mid(1, text.size() - 2) : text);
}

// Quoted when the name is not one the server reads bare.
QString SharedNetworkInputDialog::name() const
{
    const QString text = form->name->text();
    // An empty name stays empty and does not become a pair of quotes, so a caller can still
    // recognise it.
    if (text.isEmpty() || ConfigText::isHostName(text))
        return text;
    return QLatin1Char('"') + text + QLatin1Char('"');
}
