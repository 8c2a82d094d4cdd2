#include "dialogs/statementinputdialog.h"
#include "ui_statementinputdialog.h"

StatementInputDialog::StatementInputDialog(QWidget *parent)
    : QDialog(parent)
    , form(new Ui::StatementInputDialog)
{
    form->setupUi(this);
}

StatementInputDialog::~StatementInputDialog() = default;

void StatementInputDialog::setAttributesLabel(const QString &text)
{
    form->attrsLabel->setText(text);
}

void StatementInputDialog::setAttributesText(const QString &text)
{
    form->attributes->setPlainText(text);
}

QStringList StatementInputDialog::attributes() const
{
    QStringList words = form->attributes->toPlainText().split(QLatin1Char(' '));
    while (words.size() < 2)
        words.append(QString());
    return words;
}

void StatementInputDialog::accept()
{
    if (!form->attributes->toPlainText().isEmpty())
        QDialog::accept();
}
