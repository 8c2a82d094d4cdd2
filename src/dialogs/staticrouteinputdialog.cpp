/*
 * Edits routes as rows of a RouteModel and converts between those rows and the option's form
 * through RouteValueCodec. setRoutes() decodes a value into rows, the buttons add and remove rows,
 * and routes() encodes the table again. accept() is the gate between editing and reading: it
 * closes the dialog only when every cell passes, while routes() itself checks nothing.
 */
#include "dialogs/staticrouteinputdialog.h"
#include "ui_staticrouteinputdialog.h"

#include "config/configtext.h"

#include "config/routevaluecodec.h"
#include "dialogs/fieldwidth.h"
#include "dialogs/routemodel.h"

#include <QHeaderView>
#include <QIcon>
#include <QItemSelectionModel>
#include <QMessageBox>
#include <QStyle>

StaticRouteInputDialog::StaticRouteInputDialog(QWidget *parent)
    : FramedDialog(parent)
    , form(new Ui::StaticRouteInputDialog)
    , routeModel(new RouteModel(this))
{
    form->setupUi(this);
    // The view doesn't take ownership of the model; the dialog, as the model's parent, deletes it.
    form->StaticRouteTable->setModel(routeModel);
    form->StaticRouteTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    form->StaticRouteTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    reserveTableWidth();
    form->addButton->setIcon(QIcon::fromTheme(QStringLiteral("list-add")));
    form->removeButton->setIcon(QIcon::fromTheme(QStringLiteral("list-remove")));
    // No route is chosen at the start; a click in the table enables the button.
    form->removeButton->setEnabled(false);

    connect(form->addButton, &QPushButton::clicked, this, &StaticRouteInputDialog::handleAddStaticRoute);
    connect(form->removeButton, &QPushButton::clicked, this, &StaticRouteInputDialog::removeCurrentRoute);
    connect(form->StaticRouteTable, &QTableView::clicked, form->removeButton,
            [this] { form->removeButton->setEnabled(true); });
}

StaticRouteInputDialog::~StaticRouteInputDialog() = default;

// Three whole addresses side by side, row numbers and a scroll bar, whatever the desktop
// font; otherwise the stretched columns elide the addresses at the initial size.
void StaticRouteInputDialog::reserveTableWidth()
{
    QTableView *table = form->StaticRouteTable;
    QStyle *style = table->style();
    const int textMargin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1;
    const int gridLine = 1;
    // Text, a margin on both sides, the grid line and two spare pixels: an address 100 pixels wide
    // with a margin of 3 needs 100 + 6 + 1 + 2 = 109.
    const int column = table->fontMetrics().horizontalAdvance(FieldWidth::Address) + 2 * textMargin + gridLine + 2;
    const int rowNumbers = table->verticalHeader()->fontMetrics().horizontalAdvance(QStringLiteral("00"))
        + 2 * style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, table);
    const int scrollBar = style->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, table);
    // The stretched columns share what row numbers, scroll bar and frame leave over, so this
    // minimum gives each of the three at least `column` pixels.
    table->setMinimumWidth(3 * column + rowNumbers + scrollBar + 2 * table->frameWidth());
}

void StaticRouteInputDialog::setMsCheckBoxVisible(bool visible)
{
    form->checkBoxMS->setVisible(visible);
}

bool StaticRouteInputDialog::isMs() const
{
    return form->checkBoxMS->isChecked();
}

QStringList StaticRouteInputDialog::routes() const
{
    // Cells are flattened row by row as netmask, network and gateway, the same order in which
    // addRoutes() fills a row. The model's display text is read, so text the model does not show
    // comes out empty.
    QStringList cells;
    for (int row = 0; row < routeModel->rowCount(); ++row) {
        for (int column = 0; column < routeModel->columnCount(); ++column)
            cells.append(routeModel->index(row, column).data(Qt::DisplayRole).toString());
    }
    return RouteValueCodec::encode(cells);
}

bool StaticRouteInputDialog::setRoutes(const QString &text, bool ms)
{
    // A false `ms` leaves the box as it is and does not untick it.
    if (ms)
        form->checkBoxMS->setCheckState(Qt::Checked);
    const QStringList cells = RouteValueCodec::decode(text);
    routeModel->addRoutes(cells);
    // Blank text counts as success with nothing to add; only text that is present but decodes to
    // no cells gives false.
    return !cells.isEmpty() || text.trimmed().isEmpty();
}

void StaticRouteInputDialog::handleAddStaticRoute()
{
    // Three texts make exactly one row, since addRoutes() appends a row at every third cell. The
    // new row has to be filled or removed before accept() lets the dialog close.
    routeModel->addRoutes({QString(), QString(), QString()});
}

// Goes through the cells row by row and stops at the first bad one, so the user gets one message
// at a time and the dialog stays open with the table unchanged.
void StaticRouteInputDialog::accept()
{
    for (int row = 0; row < routeModel->rowCount(); ++row) {
        for (int column = 0; column < routeModel->columnCount(); ++column) {
            // This is the same display text that routes() encodes, so what is checked is what gets
            // returned. Typed text that the model does not show is reported as an empty cell.
            const QString text = routeModel->index(row, column).data(Qt::DisplayRole).toString();
            if (text.isEmpty()) {
                showInformation(tr("There is an empty cell.\nTo add, fill in the cell."));
                return;
            }
            // Clients get a prefix length: a netmask with gaps cannot be sent.
            const bool badNetmask = column == 0 && RouteValueCodec::prefixLength(text) < 0;
            if (!ConfigText::isIpv4Address(text) || badNetmask) {
                showInformation(tr("Invalid value '%1'.\nTo add, correct the value.").arg(text));
                return;
            }
        }
    }
    QDialog::accept();
}

void StaticRouteInputDialog::removeCurrentRoute()
{
    QTableView *table = form->StaticRouteTable;
    // The current index can remain when nothing is selected; testing the selection keeps a click
    // from removing a row that isn't highlighted.
    if (!table->selectionModel()->selectedRows().isEmpty()) {
        routeModel->removeRoute(table->currentIndex());
        // One row per click: the next removal needs a new choice.
        table->selectionModel()->clear();
    }
    if (routeModel->rowCount() == 0)
        form->removeButton->setEnabled(false);
}

void StaticRouteInputDialog::showInformation(const QString &text)
{
    QMessageBox box(QMessageBox::Information, tr("Information"), text, QMessageBox::Ok, this);
    box.exec();
}
