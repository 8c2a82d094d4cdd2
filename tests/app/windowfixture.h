#pragma once

#include <QModelIndex>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>

class DhcpdConfigModel;
class FMain;
class HostInputDialog;
class QAction;
class QAbstractItemModel;
class QTreeView;

// What every main-window test needs: the program's fixed paths bound to a
// scratch directory (inside the test's private mount namespace), the
// stand-in at /usr/bin/systemctl, and fresh files and settings per test.
class WindowFixture
{
public:
    // Call from initTestCase(); false when the environment cannot be made.
    bool setUp();
    // Call from init(): dhcpd.conf, the lease file, the defaults file, the
    // service state and the stored settings as a fresh start sees them.
    bool resetFiles();

    std::unique_ptr<FMain> makeWindow() const;

    // The window checks every save with /usr/sbin/dhcpd. The fixture's files
    // are not all ones the server accepts, so by default the server is
    // hidden (the window saves unchecked); true brings the real one back.
    bool setServerInstalled(bool installed);

    // The stand-in systemctl's state: running, dead, failed, activating.
    bool setServiceState(const QString &state) const;
    // Writes one of the stand-in's control files (see tests/service/systemctl).
    bool setServiceControl(const QString &name, const QByteArray &content) const;
    QString serviceControlPath(const QString &name) const;
    QString serviceCalls() const;

    static QByteArray windowConfig();
    // Waits for the change notifications a write of dhcpd.conf produces
    // (asynchronous, some after the first) and lets the window handle them.
    static void waitForConfigNotifications(FMain *window);
    static QAction *action(FMain *window, const char *name);
    static QTreeView *tree(FMain *window);
    static DhcpdConfigModel *model(FMain *window);
    // First node (depth first) showing `name` in column 0 and, when given,
    // `value` in column 1; its column-0 index.
    static QModelIndex find(const QAbstractItemModel *model, const QString &name, const QString &value = QString(),
                            const QModelIndex &parent = QModelIndex());
    // Answers the next host dialog with `hostName` and `ip`, which the window
    // refuses: stores the refusal's text in `refusal`, presses its Ok, and
    // hands the host dialog the window opens again to `reopened`.
    static void answerRefusedHost(const QString &hostName, const QString &ip, QString *refusal,
                                  const std::function<void(HostInputDialog *)> &reopened);

private:
    QTemporaryDir sandbox;
    QString serviceDir;
    bool serverHidden = false;
};
