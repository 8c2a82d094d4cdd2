#pragma once

#include "dialogs/frameddialog.h"

#include <QStringList>

#include <memory>

class RouteModel;

namespace Ui {
class StaticRouteInputDialog;
}

// Edits the classless static routes of one scope as a table of netmask, network and
// gateway; Yes is refused while a cell is empty or holds anything but one address, or a
// netmask is not contiguous.
class StaticRouteInputDialog : public FramedDialog
{
    Q_OBJECT

public:
    explicit StaticRouteInputDialog(QWidget *parent = nullptr);
    ~StaticRouteInputDialog() override;

    void setMsCheckBoxVisible(bool visible);
    bool isMs() const;
    // The table as route parts, three per route.
    QStringList routes() const;
    // Appends the routes of an option value; `ms` ticks the MS systems box.
    // False, with no row added, for a value that holds no route that can be read.
    bool setRoutes(const QString &text, bool ms);

private slots:
    void handleAddStaticRoute();
    void accept() override;

private:
    void reserveTableWidth();
    void removeCurrentRoute();
    void showInformation(const QString &text);

    std::unique_ptr<Ui::StaticRouteInputDialog> form;
    RouteModel *routeModel;
};
