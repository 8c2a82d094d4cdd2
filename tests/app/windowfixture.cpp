#include "windowfixture.h"

#include "modalhelper.h"
#include "privatemounts.h"
#include "standins.h"
#include "testfiles.h"

#include "app/fmain.h"
#include "config/dhcpdconfigmodel.h"
#include "dialogs/hostinputdialog.h"
#include "leases/dhcpdleasesmodel.h"
#include "paths/paths.h"

#include <QAbstractButton>
#include <QAction>
#include <QConcatenateTablesProxyModel>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QSettings>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTest>
#include <QTreeView>

static const QString ServerProgram = QStringLiteral("/usr/sbin/dhcpd");

bool WindowFixture::setUp()
{
    // Checked before the first bind, because the binds below cover real system directories and
    // must stay inside a private mount namespace.
    if (!PrivateMounts::isPrivate() || !sandbox.isValid())
        return false;
    const struct
    {
        const char *name;
        QString target;
    } mounts[] = {
        {"etc-dhcp", QStringLiteral("/etc/dhcp")},       {"var-lib-dhcp", QStringLiteral("/var/lib/dhcp")},
        {"etc-default", QStringLiteral("/etc/default")}, {"etc-bind", QStringLiteral("/etc/bind")},
        {"var-backups", QStringLiteral("/var/backups")},
    };
    for (const auto &mount : mounts) {
        const QString source = QDir(sandbox.path()).filePath(QLatin1String(mount.name));
        if (!QDir().mkpath(source) || !PrivateMounts::bind(source, mount.target))
            return false;
    }
    const QString bin = QDir(sandbox.path()).filePath(QStringLiteral("bin"));
    serviceDir = QDir(sandbox.path()).filePath(QStringLiteral("systemctl"));
    if (!QDir().mkpath(bin) || !QDir().mkpath(serviceDir)
        || !StandIns::install(QStringLiteral(FAKE_SYSTEMCTL), QStringLiteral("/usr/bin/systemctl"), bin,
                              {{"FAKE_SYSTEMCTL_DIR", QFile::encodeName(serviceDir)}}))
        return false;
    // The empty file has to exist first: setServerInstalled(false) binds it over the server
    // program.
    return TestFiles::writeAll(QDir(sandbox.path()).filePath(QStringLiteral("no-dhcpd")), QByteArray())
        && setServerInstalled(false);
}

bool WindowFixture::resetFiles()
{
    QSettings().clear();
    QDir(serviceDir).removeRecursively();
    QDir().mkpath(serviceDir);
    // QFile::copy() does not overwrite, so a lease file left by the previous test would make the
    // copy below fail. The results of the removals are ignored because a file may already be
    // absent.
    QFile::remove(Dhcp::LeasesFile);
    QFile::remove(Dhcp::Leases6File);
    QDir(Dhcp::BackupDir).removeRecursively();
    return !windowConfig().isEmpty() && TestFiles::writeAll(Dhcp::ConfigFile, windowConfig())
        && QFile::copy(TestFiles::dataPath(QStringLiteral("leases/dhcpd.leases.rewritten")), Dhcp::LeasesFile)
        && TestFiles::writeAll(Dhcp::DefaultsFile, "INTERFACESv4=\"\"\nINTERFACESv6=\"\"\n")
        && setServiceState(QStringLiteral("dead"));
}

bool WindowFixture::setServerInstalled(bool installed)
{
    // Binds must not pile up, so a repeated request changes nothing. At first serverHidden is
    // false: a call with false goes on to bind, a second one returns here, and a call with true
    // then unmounts once.
    if (installed == !serverHidden)
        return true;
    const QString noServer = QDir(sandbox.path()).filePath(QStringLiteral("no-dhcpd"));
    if (installed ? !PrivateMounts::unmount(ServerProgram) : !PrivateMounts::bind(noServer, ServerProgram))
        return false;
    // Recorded before the final check, so the flag matches the mount even when the program turns
    // out not to be in the wanted state and false is returned.
    serverHidden = !installed;
    return QFileInfo(ServerProgram).isExecutable() == installed;
}

// Each wait is limited to 10 seconds and only warns when it runs out, so the caller gets a window
// in any case and a later failure may have its cause in one of these warnings.
std::unique_ptr<FMain> WindowFixture::makeWindow() const
{
    auto window = std::make_unique<FMain>();
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        qWarning("window not exposed");
    // The window asks the package database, expands the tree below its first
    // screen and reads the lease file without waiting; tests see all done.
    if (!QTest::qWaitFor([&] { return !window->findChild<QObject *>(QStringLiteral("restOfTree")); }, 10000))
        qWarning("the tree was not expanded");
    if (!QTest::qWaitFor([&] { return !window->findChild<QObject *>(QStringLiteral("packageQuery")); }, 10000))
        qWarning("the package query did not answer");
    // The lease table shows a sorting proxy over a concatenation of lease models. Only the
    // innermost models know whether they are still reading, so both layers are unwrapped, and the
    // casts rely on exactly this layering.
    const auto *table = window->findChild<QTableView *>(QStringLiteral("dhcpdLeaseTable"));
    const auto *tables = qobject_cast<const QConcatenateTablesProxyModel *>(
        qobject_cast<const QSortFilterProxyModel *>(table->model())->sourceModel());
    const auto reading = [tables] {
        for (const QAbstractItemModel *part : tables->sourceModels()) {
            if (qobject_cast<const DhcpdLeasesModel *>(part)->isReading())
                return true;
        }
        return false;
    };
    if (!QTest::qWaitFor([&] { return !reading(); }, 10000))
        qWarning("the lease files were not read");
    return window;
}

bool WindowFixture::setServiceState(const QString &state) const
{
    return setServiceControl(QStringLiteral("state"), state.toUtf8() + '\n');
}

bool WindowFixture::setServiceControl(const QString &name, const QByteArray &content) const
{
    return TestFiles::writeAll(QDir(serviceDir).filePath(name), content);
}

QString WindowFixture::serviceControlPath(const QString &name) const
{
    return QDir(serviceDir).filePath(name);
}

QString WindowFixture::serviceCalls() const
{
    return QString::fromUtf8(TestFiles::readAll(QDir(serviceDir).filePath(QStringLiteral("calls"))));
}

QByteArray WindowFixture::windowConfig()
{
    return TestFiles::readAll(TestFiles::dataPath(QStringLiteral("app/window.conf")));
}

// Counting starts when the spies are connected, so call this right after the write, before the
// event loop has delivered the notifications.
void WindowFixture::waitForConfigNotifications(FMain *window)
{
    QList<std::shared_ptr<QSignalSpy>> spies;
    for (QFileSystemWatcher *watcher : window->findChildren<QFileSystemWatcher *>()) {
        spies.append(std::make_shared<QSignalSpy>(watcher, &QFileSystemWatcher::fileChanged));
        spies.append(std::make_shared<QSignalSpy>(watcher, &QFileSystemWatcher::directoryChanged));
    }
    const auto total = [&spies] {
        int count = 0;
        for (const auto &spy : spies)
            count += spy->count();
        return count;
    };
    QTRY_VERIFY_WITH_TIMEOUT(total() > 0, 5000);
    // The number of further notifications is not known, so a fixed 300 ms of running event loop
    // follows the first one.
    QTest::qWait(300);
}

QAction *WindowFixture::action(FMain *window, const char *name)
{
    auto *found = window->findChild<QAction *>(QLatin1String(name));
    // Ends the test program on a mistyped name, so callers can use the result without a null
    // check.
    if (!found)
        qFatal("no action %s", name);
    return found;
}

QTreeView *WindowFixture::tree(FMain *window)
{
    return window->findChild<QTreeView *>(QStringLiteral("topologyTree"));
}

DhcpdConfigModel *WindowFixture::model(FMain *window)
{
    return qobject_cast<DhcpdConfigModel *>(tree(window)->model());
}

QModelIndex WindowFixture::find(const QAbstractItemModel *model, const QString &name, const QString &value,
                                const QModelIndex &parent)
{
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        // A null value matches any row with the right name, while an empty but non-null string
        // matches only rows whose column 1 is empty.
        const QString shownValue = model->index(row, 1, parent).data().toString();
        if (index.data().toString() == name && (value.isNull() || shownValue == value))
            return index;
        const QModelIndex below = find(model, name, value, index);
        if (below.isValid())
            return below;
    }
    return {};
}

// Only arms the answers and returns at once, so call it before the step that opens the dialog. The
// strings and the callback are copied into the handlers, but refusal is kept as a pointer and must
// outlive the message box.
void WindowFixture::answerRefusedHost(const QString &hostName, const QString &ip, QString *refusal,
                                      const std::function<void(HostInputDialog *)> &reopened)
{
    ModalHelper::onNextModal([=](QWidget *modal) {
        auto *dialog = qobject_cast<HostInputDialog *>(modal);
        QVERIFY(dialog);
        dialog->setHostName(hostName);
        dialog->setIp(ip);
        // Armed before accept() below, because the refusal may appear while accept() is still
        // running and needs its answer waiting. The handler for the reopened dialog is armed in
        // the same way, before the box closes.
        ModalHelper::answerMessageBox(QMessageBox::Ok, [=](QMessageBox *box) {
            *refusal = box->text();
            ModalHelper::onNextModal([=](QWidget *again) {
                auto *dialogAgain = qobject_cast<HostInputDialog *>(again);
                QVERIFY(dialogAgain);
                reopened(dialogAgain);
            });
        });
        static_cast<QDialog *>(dialog)->accept();
    });
}
