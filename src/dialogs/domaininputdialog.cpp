/*
 * Strips the quotes from a configured domain name for editing and puts them back on reading, while
 * the validator and length limit come from ConfigText.
 */
#include "dialogs/domaininputdialog.h"
#include "ui_domaininputdialog.h"

#include "config/configtext.h"

#include <QRegularExpressionValidator>

DomainInputDialog::DomainInputDialog(QWidget *parent)
    : FramedDialog(parent)
    , form(new Ui::DomainInputDialog)
{
    form->setupUi(this);
    form->domainName->setValidator(new QRegularExpressionValidator(ConfigText::domainNamePattern(), this));
    form->domainName->setMaxLength(ConfigText::MaxDomainNameLength);
}

// Defaulted here because unique_ptr needs the complete Ui type to delete the form.
DomainInputDialog::~DomainInputDialog() = default;

void DomainInputDialog::setDomainName(const QString &text)
{
    QString name = text;
    name.remove(QLatin1Char('"'));
    form->domainName->setText(name);
}

QString DomainInputDialog::domainName() const
{
    // An empty field would give a bare pair of quotes, which accept() keeps out of an accepted
    // dialog.
    return QLatin1Char('"') + form->domainName->text() + QLatin1Char('"');
}

void DomainInputDialog::accept()
{
    if (!form->domainName->text().isEmpty())
        QDialog::accept();
}
