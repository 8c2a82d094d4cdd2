#include "dialogs/frameddialog.h"

#include <QEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLayout>
#include <QScreen>

namespace {

// Follows the title, the font and the layout of one dialog while it shows:
// the caller sets the title after the form, a translation changes it again.
// Before that the dialog keeps the size its form gives it.
class TitleWidth : public QObject
{
public:
    explicit TitleWidth(QDialog *dialog)
        : QObject(dialog)
        , dialog(dialog)
    {
        dialog->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Show:
            fit();
            break;
        case QEvent::WindowTitleChange:
        case QEvent::FontChange:
        case QEvent::LayoutRequest:
            if (dialog->isVisible())
                fit();
            break;
        default:
            break;
        }
        return false;
    }

private:
    // The layout's own minimum, widened for the title. Setting a minimum width
    // takes the layout's say over both, so both are set here each time.
    void fit()
    {
        QSize minimum(0, 0);
        if (const QLayout *layout = dialog->layout())
            minimum = layout->totalMinimumSize();
        int title = FramedDialog::widthForTitle(dialog->windowTitle());
        if (const QScreen *screen = dialog->screen())
            title = qMin(title, screen->availableGeometry().width());
        minimum.setWidth(qMax(minimum.width(), title));
        if (dialog->minimumSize() != minimum)
            dialog->setMinimumSize(minimum);
    }

    QDialog *dialog;
};

} // namespace

FramedDialog::FramedDialog(QWidget *parent)
    : QDialog(parent)
{
    frame(this);
}

void FramedDialog::frame(QDialog *dialog)
{
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                           | Qt::WindowCloseButtonHint);
    new TitleWidth(dialog);
}

int FramedDialog::widthForTitle(const QString &title)
{
    // Window managers draw titles in their own font, often bold, and many
    // centre them: room for the close button on either side, and the frame.
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    font.setBold(true);
    const QFontMetrics metrics(font);
    return metrics.horizontalAdvance(title) + 4 * metrics.height();
}
