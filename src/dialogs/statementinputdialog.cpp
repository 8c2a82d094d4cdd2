/*
 * Turns free text into a list of words for the caller, after taking off trailing white space and
 * one closing semicolon. Accepting does nothing while the text is completely empty, so the dialog
 * stays open.
 */
#include "dialogs/statementinputdialog.h"
#include "ui_statementinputdialog.h"

StatementInputDialog::StatementInputDialog(QWidget *parent)
    : FramedDialog(parent)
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

namespace {

QString withoutTrailingBlanks(QString text)
{
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    return text;
}

} // namespace

// The program writes the ";" itself: one typed out of habit would end up
// inside the last word.
QStringList StatementInputDialog::attributes() const
{
    QString text = withoutTrailingBlanks(form->attributes->toPlainText());
    if (text.endsWith(QLatin1Char(';')))
        text = withoutTrailingBlanks(text.chopped(1));
    // Empty parts are kept and only blanks split: "a  b;" with two blanks gives "a", "" and "b",
    // while a line break stays inside its word.
    QStringList words = text.split(QLatin1Char(' '));
    // Padding lets callers read the first two entries without a size check: "foo;" gives "foo" and
    // "".
    while (words.size() < 2)
        words.append(QString());
    return words;
}

void StatementInputDialog::accept()
{
    if (!form->attributes->toPlainText().isEmpty())
        QDialog::accept();
}
