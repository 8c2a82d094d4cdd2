#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class ConfigUndo;
class DhcpdConfigModel;
class QFileSystemWatcher;

// One configuration file open in the window: its statement tree, the undo
// history of the tree, and what the file held when it was last read or
// written, so that another program's change is told from one's own.
// The tree is read on the first load(), not before.
class ConfigDocument : public QObject
{
    Q_OBJECT

public:
    ConfigDocument(const QString &path, const QStringList &headers, QObject *parent = nullptr);
    ~ConfigDocument() override;

    QString path() const { return filePath; }
    DhcpdConfigModel *model() const { return treeModel; }
    ConfigUndo *undo() const { return history; }
    bool isLoaded() const { return history != nullptr; }
    bool fileExists() const;

    // Reads the file into the tree and starts watching it; a reload is a
    // step of the undo history. False when the file cannot be read.
    bool load();
    // Makes the missing file with `bytes` and loads it.
    bool create(const QByteArray &bytes);
    // Writes the tree (the bytes given, which the server was shown) and
    // reads the file back.
    bool save(const QByteArray &rendered);

    // The file differs from what was read or written last.
    bool changedOnDisk() const;
    // The user keeps the tree over the file's version as it is now.
    void keepOwnVersion();

signals:
    // Another program changed or removed the file, and the user has not
    // chosen to keep the tree over this very version.
    void changedOutside(bool removed);
    // What the file holds and the tree agree again.
    void inStep();

private:
    void remember();
    void fileEvent();

    QString filePath;
    DhcpdConfigModel *treeModel;
    ConfigUndo *history = nullptr;
    QFileSystemWatcher *watcher = nullptr;
    QByteArray digest;
    QByteArray dismissed;
};
