/*
 * Puts the tree back from bytes kept earlier, either the main file's text alone or a snapshot of
 * the whole file set. Both ways end in the overload that takes a ConfigFileSet, which parses the
 * kept text and then drops the top nodes that stood there before.
 */
#include "config/dhcpdconfigmodel.h"

#include "config/configfileset.h"
#include "config/dhcpdconfigcodec.h"
#include "config/dhcpdconfigdeclaration.h"
#include "config/dhcpdconfiginclude.h"

// The bytes go through the same decoding as read() gives a file, so a text
// rendered from the tree (bytes that are not UTF-8 included) comes back as
// the same tree.
void DhcpdConfigModel::restore(const QByteArray &bytes, bool modifiedAfter)
{
    // The given bytes cover only the main file, so the present tree is rendered to supply the text
    // of its includes. If that fails, the set is emptied and includes are read through
    // includeSource().
    ConfigFileSet files;
    if (!renderFiles(&files, nullptr))
        files = ConfigFileSet();
    ConfigFileSet restored;
    restored.insert(mainPath, bytes);
    for (const ConfigFileSet::File &file : files.files().mid(1))
        restored.insert(file.path, file.bytes);
    restore(restored, modifiedAfter);
}

bool DhcpdConfigModel::snapshot(QByteArray *text) const
{
    ConfigFileSet files;
    if (!renderFiles(&files, nullptr))
        return false;
    *text = files.toSnapshot();
    return true;
}

void DhcpdConfigModel::restoreSnapshot(const QByteArray &text, bool modifiedAfter)
{
    restore(ConfigFileSet::fromSnapshot(text), modifiedAfter);
}

bool DhcpdConfigModel::holdsIncludedFiles() const
{
    for (int row = 0; row < root->childCount(); ++row) {
        for (const DhcpdConfigInclude *include : DhcpdConfigInclude::includesBelow(root->child(row))) {
            if (include->isRead())
                return true;
        }
    }
    return false;
}

QStringList DhcpdConfigModel::filePaths() const
{
    QStringList paths{mainPath};
    for (int row = 0; row < root->childCount(); ++row) {
        for (const DhcpdConfigInclude *include : DhcpdConfigInclude::includesBelow(root->child(row))) {
            if (!paths.contains(include->filePath()))
                paths.append(include->filePath());
        }
    }
    return paths;
}

void DhcpdConfigModel::restore(const ConfigFileSet &files, bool modifiedAfter)
{
    // An empty set leaves the tree, the path and the modified flag as they are.
    if (files.isEmpty())
        return;
    // Counted before parsing, because afterwards old and new top nodes could not be told apart.
    const int rows = root->childCount();
    const QString main = files.main().path;
    if (!main.isEmpty())
        mainPath = main;
    auto source = [&](const QString &path, QByteArray *bytes, bool *missing, QString *reason) {
        if (!files.contains(path))
            return includeSource(path, bytes, missing, reason);
        *bytes = files.value(path);
        return true;
    };
    parseWith(files.main().bytes, source, false);
    dropOldTopNodes(rows);
    setModified(modifiedAfter);
}
