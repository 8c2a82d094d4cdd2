#include "config/dhcpdconfigmodel.h"

#include "config/dhcpdconfigcodec.h"
#include "config/dhcpdconfigdeclaration.h"

// The bytes go through the same decoding as read() gives a file, so a text
// rendered from the tree (bytes that are not UTF-8 included) comes back as
// the same tree.
void DhcpdConfigModel::restore(const QByteArray &bytes, bool modifiedAfter)
{
    const int rows = root->childCount();
    parse(DhcpdConfigCodec::decode(bytes));
    dropOldTopNodes(rows);
    setModified(modifiedAfter);
}
