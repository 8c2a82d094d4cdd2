#pragma once

#include <QModelIndex>
#include <QWidget>

#include <functional>
#include <memory>

class ConfigDocument;
class DhcpdConfigCheck;
class DhcpdConfigModel;
class FileChangeBar;
class QDialog;
class QMenu;

namespace Ui {
class Topology6Page;
}

// The "Topology (IPv6)" tab: dhcpd6.conf as a statement tree, with its own
// edit commands, undo history and watch on the file. A missing file is
// offered to be made. The file is read when the tab is first shown.
class Topology6Page : public QWidget
{
    Q_OBJECT

public:
    explicit Topology6Page(QWidget *parent = nullptr);
    ~Topology6Page() override;

    ConfigDocument *document() const { return doc; }
    // Reads the file, or offers to make it, unless done already.
    void showFile();
    bool isModified() const;
    // Saves once the DHCPv6 server accepts the tree, or the user saves a
    // refused one all the same; false when nothing was written.
    bool save();
    void reload();
    // Asks for a host of the client `duid` with the leased `address` or
    // `prefix` under the top node, proposing `hostName`; the new host, or an
    // invalid index when none was added.
    QModelIndex reserve(const QString &duid, const QString &address, const QString &prefix, const QString &hostName);
    // The tree was given an earlier version whole.
    void showRestored();
    // Selects the statement at `index` in the tree.
    void showStatement(const QModelIndex &index);

signals:
    // The tree changed, was saved or was read anew.
    void stateChanged();

private:
    void createFile();
    void showTree();
    void showMenu(const QPoint &position);
    void editValue(const QModelIndex &index);
    // Runs `dialog` until it is cancelled or `apply` takes its values.
    bool runUntilApplied(QDialog &dialog, const std::function<bool()> &apply);
    void addValue(const QString &title, const QString &label,
                  bool (DhcpdConfigModel::*operation)(const QString &, const QModelIndex &), const QModelIndex &at);
    void addTime(const QString &title, bool (DhcpdConfigModel::*operation)(const QString &, const QModelIndex &),
                 const QModelIndex &at);
    void addSubnet(const QModelIndex &at);
    void addRange(const QModelIndex &at);
    void addPrefixes(const QModelIndex &at);
    void addHost(const QModelIndex &at);
    void addSharedNetwork(const QModelIndex &at);
    void addStatement(bool declaration, const QModelIndex &at);
    QMenu *optionsMenu(QMenu *parent, const QModelIndex &at);
    QString serverVerdict(const QByteArray &bytes);

    std::unique_ptr<Ui::Topology6Page> form;
    ConfigDocument *doc;
    DhcpdConfigCheck *check;
    FileChangeBar *changeBar;
};
