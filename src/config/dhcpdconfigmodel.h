#pragma once

#include "config/dhcpdconfiginclude.h"

#include <QAbstractItemModel>
#include <QSet>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>
#include <optional>

class ConfigFileSet;
class DhcpdConfigDeclaration;
class DhcpdConfigParam;
class DhcpdConfigStatement;

// The statement tree of dhcpd.conf and the files it includes as an item
// model: a name and a value column, reading and writing the files, and the
// checked edit operations.
// Every failure is reported once through error(). Every change is announced
// as rows inserted or removed under their parent, or as dataChanged on the
// changed statement, and then once more through edited().
class DhcpdConfigModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    DhcpdConfigModel(const QStringList &headers, QObject *parent = nullptr);
    ~DhcpdConfigModel() override;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    // Where `node`, a statement of this tree, is shown; invalid for null and the root.
    QModelIndex index(const DhcpdConfigStatement *node, int column = 0) const;
    QModelIndex parent(const QModelIndex &index) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // The node an index shows; the invisible root for an invalid index.
    DhcpdConfigStatement *statement(const QModelIndex &index) const;
    // The node whose kind tells what may be added at `index`: the node, or
    // for an included file the block its include stands in.
    DhcpdConfigStatement *scope(const QModelIndex &index) const;
    bool isModified() const { return modified; }
    // The files now hold what render() gives for the tree: not modified.
    void markSaved() { setModified(false); }
    // Where included files are read from: the disk unless set (a test or a
    // fuzzer keeps the reads off the machine's files).
    void setIncludeSource(const DhcpdConfigInclude::Source &source) { includeSource = source; }
    // Where write() keeps the version it replaces (none when empty).
    void setBackupDirectory(const QString &directory) { backupDirectory = directory; }

    // The bytes write() puts into the file. False, with a one-line reason,
    // when the tree cannot be written (too large, or it would not read back
    // as shown). With `lineOwners`, element i is the statement line i + 1
    // was written from: a block for its closing line, the statement that
    // follows for a comment line.
    bool render(QByteArray *bytes, QString *reason, QVector<const DhcpdConfigStatement *> *lineOwners = nullptr) const;
    // The first new or changed statement (in file order) that keeps render()
    // from writing the tree; null when none does.
    const DhcpdConfigStatement *unwritableStatement() const;

    // Every file of the configuration with the bytes a save writes: the
    // main file as render() gives it, then each included file that was read
    // (once, however often it is included). False, with a reason, as render().
    bool renderFiles(ConfigFileSet *files, QString *reason) const;
    // renderFiles() as one text for the undo history, and back.
    bool snapshot(QByteArray *text) const;
    void restoreSnapshot(const QByteArray &text, bool modifiedAfter);
    // The tree holds a file it was given by an include.
    bool holdsIncludedFiles() const;
    // The main file and every file an include names, read or not, once each.
    QStringList filePaths() const;
    // The file `node` is read from and written to.
    QString filePathOf(const DhcpdConfigStatement *node) const;
    // The host in any file of the set whose `hardware ethernet` is `mac`, or null.
    const DhcpdConfigStatement *findHostWithMac(const QString &mac) const;
    // The host in any file of the set whose `host-identifier option
    // dhcp6.client-id` is `duid` (hex bytes in any form), or null.
    const DhcpdConfigStatement *findHostWithDuid(const QString &duid) const;
    // The file read last (dhcpd.conf unless another was read).
    QString mainFile() const { return mainPath; }

    // Appends a new top node "All network" holding the statements of `text`
    // and of the files it includes; one message names those that cannot be read.
    void parse(const QString &text);
    // Replaces the tree by the statements of `bytes` (read as a file is read)
    // with the given modified flag: an undo step or an earlier version. The
    // included files keep the text the tree has for them.
    void restore(const QByteArray &bytes, bool modifiedAfter);
    // The same for a whole set: an included file it does not hold is read
    // from the disk.
    void restore(const ConfigFileSet &files, bool modifiedAfter);

    bool addArbitraryDeclaration(const QStringList &words, const QModelIndex &parent);
    bool addArbitraryParam(const QStringList &words, const QModelIndex &parent);
    bool addSharedNetwork(const QString &name, const QModelIndex &parent);
    bool addSubnet(const QString &address, const QString &prefix, const QModelIndex &parent);
    bool addRange(const QString &start, const QString &end, const QModelIndex &parent);
    bool addHost(const QString &name, const QString &mac, const QString &ip, const QModelIndex &parent);
    // addHost() under "All network" for a lease's client: refused while a
    // host in any file of the set already names its MAC address, since the
    // client is then known already.
    bool reserveHost(const QString &name, const QString &mac, const QString &ip);
    bool addFixedAddress(const QString &ip, const QModelIndex &parent);
    bool addMacAddress(const QString &mac, const QModelIndex &parent);
    bool addRouters(const QString &list, const QModelIndex &parent);
    bool addDns(const QString &list, const QModelIndex &parent);
    bool addNtp(const QString &list, const QModelIndex &parent);
    bool addDefaultLeaseTime(const QString &seconds, const QModelIndex &parent);
    bool addMaxLeaseTime(const QString &seconds, const QModelIndex &parent);
    bool addLeaseTime(const QString &keyword, const QString &seconds, const QModelIndex &parent);
    bool addDomainName(const QString &name, const QModelIndex &parent);
    bool addStaticRoute(const QStringList &routes, bool ms, const QModelIndex &index);
    bool addBind9(const QStringList &bind9, const QModelIndex &index);
    void removeStatement(const QModelIndex &index);
    // A statement removeStatement() took out and where it stood, so that
    // undo can put it back (and redo take it out again) as rows inserted and
    // removed instead of reading the whole tree again. It holds the
    // statement while that is out of the tree.
    class Removal
    {
    public:
        Removal() = default;
        Removal(const Removal &) = delete;
        Removal &operator=(const Removal &) = delete;
        ~Removal();

    private:
        friend class DhcpdConfigModel;
        DhcpdConfigDeclaration *owner = nullptr;
        DhcpdConfigStatement *node = nullptr;
        DhcpdConfigDeclaration::Place place;
        bool out = true;
    };
    // The removal that was the last change of the tree, for the caller to
    // keep; null when the last change was another or the tree was replaced.
    std::unique_ptr<Removal> takeRemoval();
    // Puts the statement back (or takes it out again), announced as rows,
    // with the given modified flag; edited() is not emitted. False, with
    // the tree unchanged, when the statement does not stand (or is not
    // missing) where the removal says.
    bool putBack(Removal *removal, bool modifiedAfter);
    bool takeOutAgain(Removal *removal, bool modifiedAfter);
    // The host at `index` takes the name, MAC address and fixed address the
    // host dialog gives; an empty MAC address removes the host's. Each value
    // that differs is a change of its own, so a refused one does not stop the
    // others; false when any was refused.
    bool editHost(const QModelIndex &index, const QString &name, const QString &mac, const QString &ip);

    // The operations of dhcpd6.conf (dhcpdconfigmodel6.cpp). Addresses take
    // every form the server reads; each refuses, with a message, what
    // `dhcpd -6 -t` would refuse.
    // `subnet6 PREFIX/LENGTH`, the address bits after the length clear.
    bool addSubnet6(const QString &prefix, const QModelIndex &parent);
    // `range6 FIRST LAST` inside the subnet6 at `parent`.
    bool addRange6(const QString &first, const QString &last, const QModelIndex &parent);
    // `range6 PREFIX/LENGTH`, or `range6 PREFIX/LENGTH temporary` for
    // temporary addresses; the prefix lies inside the subnet6.
    bool addRange6Prefix(const QString &prefix, bool temporary, const QModelIndex &parent);
    // `prefix6 FIRST LAST /LENGTH`: prefixes of that length delegated to
    // routers, FIRST and LAST with no bit set after it.
    bool addPrefix6(const QString &first, const QString &last, const QString &length, const QModelIndex &parent);
    // A host the client's DUID or MAC address names (at least one), with a
    // fixed address and a fixed prefix where given.
    bool addHost6(const QString &name, const QString &duid, const QString &mac, const QString &address,
                  const QString &prefix, const QModelIndex &parent);
    // addHost6() under "All network" for a DHCPv6 lease's client: refused
    // while a host in any file of the set already names its DUID.
    bool reserveHost6(const QString &name, const QString &duid, const QString &address, const QString &prefix);
    bool addClientIdentifier(const QString &duid, const QModelIndex &host);
    // A comma-separated list of addresses.
    bool addFixedAddress6(const QString &list, const QModelIndex &host);
    bool addFixedPrefix6(const QString &prefix, const QModelIndex &host);
    bool addNameServers6(const QString &list, const QModelIndex &parent);
    bool addSntpServers6(const QString &list, const QModelIndex &parent);
    // Domain names separated by commas, quoted or not; written quoted.
    bool addDomainSearch6(const QString &list, const QModelIndex &parent);
    bool addInfoRefreshTime6(const QString &seconds, const QModelIndex &parent);
    bool addPreferredLifetime(const QString &seconds, const QModelIndex &parent);
    // Makes `path`, which must not exist, with `bytes`: 0644 like the
    // server's other files, through the same checks as every write.
    bool create(const QString &path, const QByteArray &bytes);
    // What a new dhcpd6.conf holds.
    static QByteArray skeleton6();

    // The advanced-mode edit: replaces all words of the node (padded to two).
    bool setStatementWords(const QModelIndex &index, const QStringList &words);

    // The first statement, in the order the tree shows them, that shows
    // `text` (case ignored) in its words, its label or its value: from the
    // one at `from` on, after it or before it (going back), round the end
    // of the tree. From the first (or, going back, the last) statement
    // when `from` is invalid; invalid when none shows the text.
    enum class FindFrom { At, After, Before };
    QModelIndex find(const QString &text, const QModelIndex &from, FindFrom where) const;

    // The value the last refused operation found wrong, as it was given
    // (the host name, the end of a range, ...); unset when the refusal was
    // not about one value (the place, the parent subnet).
    const std::optional<QString> &refusedValue() const { return refused; }

    // The last change in words, as "add host 'pc-17'": what undo takes back.
    QString lastChangeText() const { return lastChange; }

signals:
    void error(const QString &message);
    // Once after every successful change of the tree.
    void edited();
    void modifiedChanged(bool modified);

public slots:
    // False, with the tree as it was, when the file cannot be read.
    bool reload(const QString &confFile);
    bool reload();
    void read(const QString &confFile);
    void read();
    bool write(const QString &confFile);
    // Writes `rendered`, what render() gave for the tree as it is now (the
    // bytes the server was shown), without rendering it again.
    bool write(const QString &confFile, const QByteArray &rendered);
    bool write();
    // Writes each file of `files` whose bytes differ from the disk's, and no
    // other; the first to fail stops the rest and is reported.
    bool write(const ConfigFileSet &files);

private:
    bool editParam(DhcpdConfigStatement *statement, const QVariant &value);
    bool editDeclaration(DhcpdConfigStatement *statement, const QVariant &value);
    bool editMacAddress(DhcpdConfigStatement *statement, const QString &text);
    bool editSubnet(DhcpdConfigStatement *statement, const QString &text);
    bool editRange(DhcpdConfigStatement *statement, const QString &text);
    bool editFixedAddress(DhcpdConfigStatement *statement, const QString &text);
    // The edit of a dhcpd6.conf statement's value; false after a refusal.
    // `handled` is false for a statement of another kind.
    bool edit6(DhcpdConfigStatement *statement, const QString &text, bool *handled);
    bool addAddressList6(const QString &option, const QString &list, const QModelIndex &parent,
                         const QString &placeMessage);

    // A value statement `words` (the value last) for the scope at `parent`:
    // the scope's statement of the kind takes the new value, or a new one is
    // appended. `valid` tells whether the value may be written.
    bool addValue(const QStringList &words, const QModelIndex &parent, const QString &placeMessage, bool valid,
                  const QString &invalidMessage);
    bool addAddressList(const QString &option, const QString &list, const QModelIndex &parent,
                        const QString &placeMessage);
    // Reports `message` through error(); false. With `value`, that value
    // is what was wrong.
    bool refuse(const QString &message);
    bool refuse(const QString &message, const QString &value);
    // Appends `node` (made with `owner` as its parent) as one announced row.
    void appendChild(DhcpdConfigDeclaration *owner, DhcpdConfigStatement *node);
    // appendChild() and markModified(): the tail of every add that creates a node.
    bool addChild(DhcpdConfigDeclaration *owner, DhcpdConfigStatement *node);
    // Announces new words of `node` and marks the change.
    bool changed(DhcpdConfigStatement *node);
    // Shared tail of every successful change.
    void markModified();
    enum class Change { Add, Edit, Remove };
    // markModified() for a change of `node`, which it names.
    void markModified(Change change, const DhcpdConfigStatement *node);
    void describeChange(Change change, const DhcpdConfigStatement *node);
    // "host", "DNS servers", or the statement's own words for any other kind.
    static QString kindName(const DhcpdConfigStatement *node);
    void setModified(bool on);
    // Drops the first `rows` top nodes, once a new one has been read after them.
    void dropOldTopNodes(int rows);
    // A declaration below the root that may take new statements, or null.
    DhcpdConfigDeclaration *declarationAt(const QModelIndex &index) const;
    // declarationAt() when `rule` allows it, else null after reporting
    // `message` with the keyword of the node at `parent`.
    DhcpdConfigDeclaration *range6Owner(const QModelIndex &parent);
    DhcpdConfigDeclaration *placeFor(const QModelIndex &parent, bool (*rule)(const DhcpdConfigDeclaration *),
                                     const QString &message);
    // The host named `name` (ignoring case) anywhere in the tree, or null.
    const DhcpdConfigStatement *findHost(const QString &name) const;
    // The first host declaration, in file order, that `matches`.
    const DhcpdConfigStatement *findHostWhere(const std::function<bool(const DhcpdConfigDeclaration *)> &matches) const;
    // Replaces the file with `bytes`, keeping owner and mode.
    bool writeBytes(const QString &confFile, const QByteArray &bytes, bool secret,
                    const std::function<bool(const QString &)> &fail) const;
    // Reads `text` as the main file into a new top node; includes come from `source`.
    void parseWith(const QByteArray &bytes, const DhcpdConfigInclude::Source &source, bool report);
    // Every key and zone the files other than `besides` define, as "key
    // name" and "zone name".
    QSet<QString> keysAndZones(const DhcpdConfigDeclaration *besides) const;
    // The files (by path, the main one as "") that hold a key's secret.
    QSet<QString> filesWithSecret() const;
    enum class Writability { Writable, TooLarge, WouldNotReadBack };
    Writability writability(const DhcpdConfigStatement **offender = nullptr) const;
    static QString shownText(const DhcpdConfigStatement *node, int column);

    // Far above any real configuration, far below what would exhaust memory.
    static constexpr qint64 MaxWrittenSize = qint64(256) << 20;
    // Characters of a value the tree shows; the rest is elided.
    static constexpr int MaxShownLength = 4096;

    DhcpdConfigDeclaration *root;
    QString mainPath;
    DhcpdConfigInclude::Source includeSource = &DhcpdConfigInclude::readFromDisk;
    bool modified = false;
    QString backupDirectory;
    QString lastChange;
    std::optional<QString> refused;
    std::unique_ptr<Removal> lastRemoval;
};

// First and last address the range dialog suggests for "address/netmask".
QStringList defaultRange(const QString &subnet);
