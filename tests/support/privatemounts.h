#pragma once

#include <QString>

// Binds test directories over the program's fixed system paths. Only allowed
// inside a private mount namespace (tests registered with PRIVATE_MOUNTS), so a
// test can never touch the machine's real /etc/dhcp or /var/lib/dhcp.
namespace PrivateMounts {

// True when this process has a mount namespace of its own.
bool isPrivate();

// Bind-mounts `source` over `target` (both directories, or both files).
// Fails the calling test (returns false with a warning) outside a private namespace.
bool bind(const QString &source, const QString &target);

// Mounts a tmpfs of `bytes` size, root's and 0755, over `target` (for
// write-failure tests).
bool mountTinyTmpfs(const QString &target, qint64 bytes);

// Remounts an existing bind mount read-only.
bool makeReadOnly(const QString &target);

bool unmount(const QString &target);

} // namespace PrivateMounts
