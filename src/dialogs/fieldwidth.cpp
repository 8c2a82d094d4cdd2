/*
 * Computes the minimum width at which a line edit shows a given text uncut, by measuring the text
 * in the field's own font, adding the margins and letting the style add its frame.
 */
#include "dialogs/fieldwidth.h"

#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

const QString FieldWidth::Address = QStringLiteral("255.255.255.255");
const QString FieldWidth::AddressWithPrefix = QStringLiteral("255.255.255.255/32");
const QString FieldWidth::MacAddress = QStringLiteral("DD:DD:DD:DD:DD:DD");

void FieldWidth::reserve(QLineEdit *field, const QString &longestValue)
{
    // The same frame and margins that QLineEdit::sizeHint() adds to its text width.
    constexpr int innerMargin = 2;
    constexpr int cursorWidth = 1;
    QStyleOptionFrame option;
    option.initFrom(field);
    option.lineWidth =
        field->hasFrame() ? field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field) : 0;
    option.midLineWidth = 0;
    // Added after initFrom(), which sets the state afresh and would drop the flag.
    option.state |= QStyle::State_Sunken;
    option.features = QStyleOptionFrame::None;
    const QMargins text = field->textMargins();
    const QMargins contents = field->contentsMargins();
    const int width = field->fontMetrics().horizontalAdvance(longestValue) + 2 * innerMargin + cursorWidth + text.left()
        + text.right() + contents.left() + contents.right();
    // The height only completes the size the style call takes; the field's height is left alone,
    // as only the resulting width is used.
    const QSize size(width, field->sizeHint().height());
    field->setMinimumWidth(field->style()->sizeFromContents(QStyle::CT_LineEdit, &option, size, field).width());
}
