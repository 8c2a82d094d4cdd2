/*
 * Shows a lasting warning strip with a message and two buttons. The bar decides nothing: clicks
 * leave it as signals, and hiding it again is up to its owner. showMessage() does not touch the
 * buttons, so what setActionsVisible() chose last holds for later messages too.
 */
#include "app/filechangebar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

FileChangeBar::FileChangeBar(QWidget *parent)
    : QFrame(parent)
    , icon(new QLabel(this))
    , text(new QLabel(this))
    , reloadButton(new QPushButton(tr("Reload"), this))
    , keepButton(new QPushButton(tr("Keep my version"), this))
{
    setObjectName(QStringLiteral("configChangeBar"));
    setFrameShape(QFrame::StyledPanel);
    // The colours of a warning, whatever the style: the bar must stand out from the tree.
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(0xff, 0xf1, 0xc2));
    colours.setColor(QPalette::WindowText, QColor(0x3a, 0x2e, 0x00));
    setPalette(colours);
    // Without this the bar would not paint its Window colour, and the parent's background would
    // show through.
    setAutoFillBackground(true);

    const int size = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this).pixmap(size, size));
    text->setWordWrap(true);
    // The default would guess the format and could take a message containing tags for rich text.
    text->setTextFormat(Qt::PlainText);
    text->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    reloadButton->setObjectName(QStringLiteral("reloadButton"));
    keepButton->setObjectName(QStringLiteral("keepButton"));

    // The layout is the bar's own and the widgets are its children, so Qt deletes them with it.
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->addWidget(icon);
    layout->addWidget(text, 1);
    layout->addWidget(reloadButton);
    layout->addWidget(keepButton);

    connect(reloadButton, &QPushButton::clicked, this, &FileChangeBar::reloadRequested);
    connect(keepButton, &QPushButton::clicked, this, &FileChangeBar::keepRequested);
    // An explicit hide() keeps the bar out of sight when its parent is shown, until showMessage()
    // is called.
    hide();
}

void FileChangeBar::showMessage(const QString &message)
{
    text->setText(message);
    show();
}

void FileChangeBar::setActionsVisible(bool visible)
{
    reloadButton->setVisible(visible);
    keepButton->setVisible(visible);
}

// Gives the last text set, even while the bar is hidden.
QString FileChangeBar::message() const
{
    return text->text();
}
