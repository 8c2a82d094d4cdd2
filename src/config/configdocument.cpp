#include "config/configdocument.h"

#include "config/configundo.h"
#include "config/dhcpdconfigmodel.h"
#include "files/watchedfile.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>

namespace {

// A file that cannot be read (or is gone) has a digest too, so that it can
// be told from the text last read.
QByteArray digestOf(const QString &path, QByteArray *bytes = nullptr)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArrayLiteral("unreadable");
    const QByteArray read = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return QByteArrayLiteral("unreadable");
    if (bytes)
        *bytes = read;
    return QCryptographicHash::hash(read, WatchedFile::DigestAlgorithm);
}

} // namespace

ConfigDocument::ConfigDocument(const QString &path, const QStringList &headers, QObject *parent)
    : QObject(parent)
    , filePath(path)
    , treeModel(new DhcpdConfigModel(headers, this))
{
}

ConfigDocument::~ConfigDocument() = default;

bool ConfigDocument::fileExists() const
{
    return QFileInfo::exists(filePath);
}

bool ConfigDocument::load()
{
    if (history) {
        history->flush();
        if (!treeModel->reload(filePath))
            return false;
        remember();
        history->recordLoad();
        return true;
    }
    if (!fileExists())
        return false;
    treeModel->read(filePath);
    QByteArray bytes;
    digest = digestOf(filePath, &bytes);
    history = new ConfigUndo(treeModel, bytes, this);
    // The directory too: an atomic save replaces the file the watcher follows.
    watcher = new QFileSystemWatcher(QStringList{filePath, QFileInfo(filePath).absolutePath()}, this);
    connect(watcher, &QFileSystemWatcher::fileChanged, this, &ConfigDocument::fileEvent);
    connect(watcher, &QFileSystemWatcher::directoryChanged, this, &ConfigDocument::fileEvent);
    return true;
}

bool ConfigDocument::create(const QByteArray &bytes)
{
    return treeModel->create(filePath, bytes) && load();
}

bool ConfigDocument::save(const QByteArray &rendered)
{
    if (!treeModel->write(filePath, rendered))
        return false;
    return load();
}

bool ConfigDocument::changedOnDisk() const
{
    return digestOf(filePath) != digest;
}

void ConfigDocument::keepOwnVersion()
{
    dismissed = digestOf(filePath);
}

void ConfigDocument::remember()
{
    digest = digestOf(filePath);
    dismissed.clear();
    emit inStep();
}

// One write gives several notifications; only a content that differs from
// the one read or written, and from the one the user chose to keep his tree
// over, is news.
void ConfigDocument::fileEvent()
{
    if (!watcher->files().contains(filePath) && fileExists())
        watcher->addPath(filePath);
    const QByteArray now = digestOf(filePath);
    if (now == digest) {
        emit inStep();
        return;
    }
    if (now != dismissed)
        emit changedOutside(!fileExists());
}
