#include "dhcpdconfigmodel.h"

#include "dhcpdconfigdeclaration.h"

#include <QBuffer>
#include <QTextStream>

// The bytes go through the same decoding as read() gives a file, so a text
// rendered from the tree comes back as the same tree.
void DhcpdConfigModel::restore(const QByteArray &bytes, bool modifiedAfter)
{
    const int rows = root->childCount();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QTextStream stream(&buffer);
    parse(stream.readAll());
    dropOldTopNodes(rows);
    setModified(modifiedAfter);
}
