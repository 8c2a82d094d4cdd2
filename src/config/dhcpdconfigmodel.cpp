#include "config/dhcpdconfigmodel.h"

#include "config/configfileset.h"
#include "config/dhcpdconfigcodec.h"
#include "config/dhcpdconfigdeclaration.h"
#include "config/dhcpdconfiginclude.h"
#include "config/dhcpdconfigparam.h"
#include "config/dhcpdconfigreader.h"
#include "config/dhcpdconfigrenderer.h"
#include "files/safefilewriter.h"
#include "paths/paths.h"

#include <QFile>
#include <QIcon>

namespace {

// Shown instead of a key's secret so that it never appears on screen.
const QString MaskedSecret(8, QChar(0x2022));

} // namespace

DhcpdConfigModel::DhcpdConfigModel(const QStringList &headers, QObject *parent)
    : QAbstractItemModel(parent)
    , root(new DhcpdConfigDeclaration(headers, nullptr))
    , mainPath(Dhcp::ConfigFile)
{
}

DhcpdConfigModel::~DhcpdConfigModel()
{
    delete root;
}

QModelIndex DhcpdConfigModel::index(int row, int column, const QModelIndex &parent) const
{
    if (!hasIndex(row, column, parent))
        return QModelIndex();
    DhcpdConfigStatement *child = statement(parent)->child(row);
    return child ? createIndex(row, column, child) : QModelIndex();
}

QModelIndex DhcpdConfigModel::parent(const QModelIndex &index) const
{
    if (!index.isValid())
        return QModelIndex();
    DhcpdConfigDeclaration *owner = statement(index)->parent();
    if (!owner || owner == root)
        return QModelIndex();
    return createIndex(owner->row(), 0, owner);
}

int DhcpdConfigModel::rowCount(const QModelIndex &parent) const
{
    if (parent.column() > 0)
        return 0;
    return statement(parent)->childCount();
}

int DhcpdConfigModel::columnCount(const QModelIndex &parent) const
{
    return statement(parent)->wordCount();
}

QVariant DhcpdConfigModel::data(const QModelIndex &index, int role) const
{
    const DhcpdConfigStatement *node = index.isValid() ? statement(index) : nullptr;
    if (!node)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        if (index.column() > 0 && node->isSecret()) {
            const QString value = node->text(index.column());
            return value.isEmpty() ? value : MaskedSecret;
        }
        return shownText(node, index.column());
    case Qt::EditRole:
        return node->text(index.column());
    case Qt::ToolTipRole: {
        if (node->asInclude() && !node->asInclude()->isRead())
            return node->asInclude()->problem();
        const QString comment = node->comment();
        return comment.isEmpty() ? QVariant() : QVariant(comment);
    }
    case Qt::DecorationRole:
        if (index.column() != 0)
            return QVariant();
        if (node->isTopNode())
            return QIcon::fromTheme(QStringLiteral("network"));
        if (const DhcpdConfigInclude *include = node->asInclude())
            return QIcon::fromTheme(include->isRead() ? QStringLiteral("text-x-generic")
                                                      : QStringLiteral("dialog-error"));
        if (node->isParam())
            return QIcon::fromTheme(QStringLiteral("configure"));
        if (!node->isDeclaration())
            return QVariant();
        if (node->isSharedNetwork())
            return QIcon::fromTheme(QStringLiteral("network"));
        if (node->isHost())
            return QIcon::fromTheme(QStringLiteral("computer"));
        return QIcon::fromTheme(QStringLiteral("preferences-system-network"));
    default:
        return QVariant();
    }
}

// A statement of megabytes (one long line of addresses, a huge string) is
// shown by its start: the view measures and draws the text on every paint,
// and joining all the words for each of those calls froze the window. The
// edit role still gives the whole value.
QString DhcpdConfigModel::shownText(const DhcpdConfigStatement *node, int column)
{
    int size = 0;
    node->forEachWord([&size](const QString &word) {
        size += word.size() + 1;
        return size <= MaxShownLength;
    });
    if (size <= MaxShownLength)
        return node->text(column);
    auto elide = [](const QString &text) {
        return text.size() > MaxShownLength ? text.left(MaxShownLength) + QChar(0x2026) : text;
    };
    const bool joined = node->isParam() ? !node->isLeaseTime() : !(node->isSubnet() || node->isRange());
    const int first = node->isParam() && (node->isOption() || node->isHardwareEthernet()) ? 2 : 1;
    if (column != 1 || !joined || node->wordCount() - 1 < first)
        return elide(node->text(column));
    QString text;
    int i = 0;
    node->forEachWord([&](const QString &word) {
        if (i > first)
            text += QLatin1Char(' ');
        if (i++ >= first)
            text += word.left(MaxShownLength + 1 - text.size());
        return text.size() <= MaxShownLength;
    });
    return elide(text);
}

bool DhcpdConfigModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || index.column() < 1)
        return false;
    DhcpdConfigStatement *node = statement(index);
    const QStringList before = node->words();
    const bool done = node->isParam() ? editParam(node, value) : editDeclaration(node, value);
    // A dialog closed with the values it showed changes nothing.
    if (done && node->words() == before)
        return true;
    return done && changed(node);
}

QVariant DhcpdConfigModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return root->word(section);
    return QVariant();
}

bool DhcpdConfigModel::removeRows(int row, int count, const QModelIndex &parent)
{
    DhcpdConfigStatement *owner = statement(parent);
    if (row < 0 || count <= 0 || row + count > rowCount(parent))
        return false;
    describeChange(Change::Remove, owner->child(row));
    beginRemoveRows(parent, row, row + count - 1);
    const bool removed = owner->removeChildren(row, count);
    endRemoveRows();
    markModified();
    return removed;
}

Qt::ItemFlags DhcpdConfigModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return QAbstractItemModel::flags(index);
}

DhcpdConfigStatement *DhcpdConfigModel::statement(const QModelIndex &index) const
{
    if (!index.isValid())
        return root;
    return static_cast<DhcpdConfigStatement *>(index.internalPointer());
}

DhcpdConfigStatement *DhcpdConfigModel::scope(const QModelIndex &index) const
{
    DhcpdConfigStatement *node = statement(index);
    while (node->asInclude() && node->asInclude()->isRead() && node->parent())
        node = node->parent();
    return node;
}

void DhcpdConfigModel::parse(const QString &text)
{
    parseWith(DhcpdConfigCodec::encode(text), includeSource, true);
}

void DhcpdConfigModel::parseWith(const QByteArray &bytes, const DhcpdConfigInclude::Source &source, bool report)
{
    auto *top = new DhcpdConfigDeclaration(DhcpdConfigReader::topNodeWords(), root);
    DhcpdConfigReader::read(bytes, top);
    DhcpdConfigInclude::follow(top, mainPath, source);
    if (report) {
        QStringList problems;
        for (const DhcpdConfigInclude *include : DhcpdConfigInclude::includesBelow(top)) {
            if (!include->isRead() && !problems.contains(include->problem()))
                problems.append(include->problem());
        }
        if (!problems.isEmpty())
            emit error(tr("Some included files are not shown; their include statements stay as they are.")
                       + QLatin1Char('\n') + problems.join(QLatin1Char('\n')));
    }
    lastRemoval.reset();
    const int row = root->childCount();
    beginInsertRows(QModelIndex(), row, row);
    root->addDeclaration(top);
    endInsertRows();
}

// The new tree is read beside the old one, which goes only when the read
// succeeded: a file that is missing for a moment (a deploy tool replacing
// it) leaves the tree and the modified flag as they were.
bool DhcpdConfigModel::reload(const QString &confFile)
{
    const int rows = root->childCount();
    read(confFile);
    if (root->childCount() == rows)
        return false;
    dropOldTopNodes(rows);
    return true;
}

void DhcpdConfigModel::dropOldTopNodes(int rows)
{
    if (rows <= 0)
        return;
    beginRemoveRows(QModelIndex(), 0, rows - 1);
    root->removeChildren(0, rows);
    endRemoveRows();
}

bool DhcpdConfigModel::reload()
{
    return reload(Dhcp::ConfigFile);
}

void DhcpdConfigModel::read(const QString &confFile)
{
    QByteArray bytes;
    QString message;
    if (!DhcpdConfigReader::readBytes(confFile, &bytes, &message)) {
        emit error(message);
        return;
    }
    mainPath = confFile;
    parseWith(bytes, includeSource, true);
    setModified(false);
}

void DhcpdConfigModel::read()
{
    read(Dhcp::ConfigFile);
}

bool DhcpdConfigModel::render(QByteArray *bytes, QString *reason,
                              QVector<const DhcpdConfigStatement *> *lineOwners) const
{
    auto refuse = [&](const QString &why) {
        if (reason)
            *reason = why;
        if (lineOwners)
            lineOwners->clear();
        return false;
    };
    // Indentation grows with the depth, so a hostile file nested a hundred
    // thousand levels deep would be written as gigabytes of blanks.
    const DhcpdConfigStatement *offender = nullptr;
    const Writability writable = writability(&offender);
    if (writable == Writability::TooLarge)
        return refuse(tr("The configuration is too large to be written."));
    if (writable == Writability::WouldNotReadBack)
        return refuse(tr("The statement '%1' holds a stray quote mark or a \";\", \"{\", \"}\" or \"#\" outside "
                         "quotes, or the file ends inside a quoted string; the file would not read back as it is "
                         "shown.")
                          .arg(offender->joinedWords()));
    if (lineOwners)
        lineOwners->clear();
    *bytes = DhcpdConfigRenderer(lineOwners).renderBytes(root);
    return true;
}

bool DhcpdConfigModel::renderFiles(ConfigFileSet *files, QString *reason) const
{
    *files = ConfigFileSet();
    QByteArray main;
    if (!render(&main, reason))
        return false;
    files->insert(mainPath, main);
    for (int row = 0; row < root->childCount(); ++row) {
        for (const DhcpdConfigInclude *include : DhcpdConfigInclude::includesBelow(root->child(row))) {
            if (!include->isRead())
                continue;
            const QByteArray bytes = DhcpdConfigRenderer().renderBytes(include);
            const QString path = include->filePath();
            // Each copy of a file included twice is written to the same place.
            if (files->contains(path) && files->value(path) != bytes) {
                if (reason)
                    *reason = tr("%1 is included more than once and its copies differ; the file would hold only "
                                 "one of them.")
                                  .arg(path);
                *files = ConfigFileSet();
                return false;
            }
            files->insert(path, bytes);
        }
    }
    return true;
}

// The new text goes to a temporary file beside the old one and replaces it
// only when all of it reached the disk, so a full disk never leaves a
// truncated dhcpd.conf behind. Owner and mode of the old file are kept; a
// configuration that holds a key secret is not left readable by others.
bool DhcpdConfigModel::write(const QString &confFile)
{
    ConfigFileSet files;
    QString reason;
    // The tree's content, not the file, is what stops this write.
    if (!renderFiles(&files, &reason)) {
        emit error(reason);
        return false;
    }
    return write(confFile, files.main().bytes);
}

const DhcpdConfigStatement *DhcpdConfigModel::unwritableStatement() const
{
    const DhcpdConfigStatement *offender = nullptr;
    return writability(&offender) == Writability::WouldNotReadBack ? offender : nullptr;
}

bool DhcpdConfigModel::write(const QString &confFile, const QByteArray &rendered)
{
    ConfigFileSet files;
    QString reason;
    if (!renderFiles(&files, &reason)) {
        emit error(reason);
        return false;
    }
    ConfigFileSet written;
    written.insert(confFile, rendered);
    for (const ConfigFileSet::File &file : files.files().mid(1))
        written.insert(file.path, file.bytes);
    return write(written);
}

namespace {

// Opened as the reader opens a file: another user may have put a FIFO where
// an included file was read, and open() would wait for its writer.
bool sameOnDisk(const QString &path, const QByteArray &bytes)
{
    QFile file;
    QString reason;
    if (!DhcpdConfigReader::openRegularFile(&file, path, &reason) || file.size() != bytes.size())
        return false;
    const QByteArray held = file.readAll();
    return file.error() == QFileDevice::NoError && held == bytes;
}

} // namespace

// Included files go first: the main file, the one the server starts from,
// then names only files that hold what it was checked with.
bool DhcpdConfigModel::write(const ConfigFileSet &files)
{
    const QSet<QString> secrets = filesWithSecret();
    const QVector<ConfigFileSet::File> &list = files.files();
    for (int i = list.size() - 1; i >= 0; --i) {
        const ConfigFileSet::File &file = list.at(i);
        if (sameOnDisk(file.path, file.bytes))
            continue;
        const bool secret = secrets.contains(i == 0 ? QString() : file.path);
        const bool written = writeBytes(file.path, file.bytes, secret, [&](const QString &reason) {
            emit error(tr("Unable to open file '%1' for write").arg(file.path) + QLatin1Char('\n') + reason);
            return false;
        });
        if (!written)
            return false;
    }
    return true;
}

bool DhcpdConfigModel::writeBytes(const QString &confFile, const QByteArray &bytes, bool secret,
                                  const std::function<bool(const QString &)> &fail) const
{
    SafeFileWriter writer(confFile);
    writer.setBackupDirectory(backupDirectory);
    writer.setPrivate(secret);
    return writer.write(bytes) || fail(writer.errorString());
}

// Whether render() may write the tree, in one pass over it. The size is an
// upper bound of what it gives: the text read, and for each new or changed
// statement its line's indentation, words, punctuation and line end, and a
// block's closing line. What the reader found is written as it was and reads
// back the same; only the words of new and changed statements can break the
// file's structure, and a file that ends inside a quoted string would
// swallow new statements.
DhcpdConfigModel::Writability DhcpdConfigModel::writability(const DhcpdConfigStatement **offender) const
{
    qint64 size = 0;
    bool readsBack = true;
    QVector<const DhcpdConfigStatement *> pending{root};
    while (!pending.isEmpty()) {
        const DhcpdConfigStatement *node = pending.takeLast();
        if (node->level() == -1 || node->asInclude())
            size += static_cast<const DhcpdConfigDeclaration *>(node)->source().size();
        if (node->level() >= 0 && (!node->fromFile() || node->wordsChanged())) {
            const qint64 indentation = 4 * qint64(node->level());
            size += indentation + node->joinedWords().size() + 4;
            if (node->isDeclaration())
                size += indentation + 4;
            if (readsBack && !node->fromFile())
                readsBack = !node->file()->sourceEndsInQuote();
            const QStringList words = node->words();
            for (int i = 0; readsBack && i < words.size(); ++i)
                readsBack = DhcpdConfigReader::isPlainWord(words.at(i));
            if (!readsBack && offender && !*offender)
                *offender = node;
        }
        if (size > MaxWrittenSize)
            return Writability::TooLarge;
        // Last row first onto the stack: the statements come off in file order.
        for (int row = node->childCount() - 1; row >= 0; --row)
            pending.append(node->child(row));
    }
    return readsBack ? Writability::Writable : Writability::WouldNotReadBack;
}

bool DhcpdConfigModel::write()
{
    return write(Dhcp::ConfigFile);
}

void DhcpdConfigModel::markModified()
{
    lastRemoval.reset();
    setModified(true);
    emit edited();
}

void DhcpdConfigModel::markModified(Change change, const DhcpdConfigStatement *node)
{
    describeChange(change, node);
    markModified();
}

void DhcpdConfigModel::setModified(bool on)
{
    if (modified == on)
        return;
    modified = on;
    emit modifiedChanged(on);
}

QModelIndex DhcpdConfigModel::index(const DhcpdConfigStatement *node, int column) const
{
    if (!node || node == root)
        return QModelIndex();
    return createIndex(node->row(), column, const_cast<DhcpdConfigStatement *>(node));
}

void DhcpdConfigModel::appendChild(DhcpdConfigDeclaration *owner, DhcpdConfigStatement *node)
{
    // Rows hold the params first, then the declarations.
    const int row = node->isParam() ? owner->params().size() : owner->childCount();
    beginInsertRows(index(owner), row, row);
    if (node->isParam())
        owner->addParam(static_cast<DhcpdConfigParam *>(node));
    else
        owner->addDeclaration(static_cast<DhcpdConfigDeclaration *>(node));
    endInsertRows();
}

bool DhcpdConfigModel::addChild(DhcpdConfigDeclaration *owner, DhcpdConfigStatement *node)
{
    appendChild(owner, node);
    markModified(Change::Add, node);
    return true;
}

bool DhcpdConfigModel::changed(DhcpdConfigStatement *node)
{
    // A node's cells are as many as its parent's words; a one-word parent shows only the name.
    const int columns = columnCount(index(node->parent()));
    const QModelIndex first = index(node, 0);
    if (first.isValid())
        emit dataChanged(first, index(node, qMax(0, qMin(1, columns - 1))));
    markModified(Change::Edit, node);
    return true;
}

QSet<QString> DhcpdConfigModel::filesWithSecret() const
{
    QSet<QString> files;
    QVector<const DhcpdConfigStatement *> pending{root};
    while (!pending.isEmpty()) {
        const DhcpdConfigStatement *node = pending.takeLast();
        if (node->isSecret() && node->file()) {
            const DhcpdConfigInclude *include = node->file()->asInclude();
            files.insert(include ? include->filePath() : QString());
        }
        for (int row = 0; row < node->childCount(); ++row)
            pending.append(node->child(row));
    }
    return files;
}
