/*
 * Exercises SafeFileWriter and FileBackups on real files: a replaced file must keep its owner,
 * mode, ACL and extended attributes, links and directories under another user's control must be
 * refused, and a failed write must leave the old contents. init() makes a fresh directory with a
 * dhcpd.conf holding Old; a test then writes through a writer and checks the result with lstat(),
 * getfacl and the contents. cleanup() undoes the mounts recorded in the shared list before it
 * deletes the directory, so a test that mounts something must add it there. Changing owners and
 * mounting need root's rights.
 */
#include "files/filebackups.h"
#include "files/safefilewriter.h"
#include "privatemounts.h"
#include "testfiles.h"

#include <QProcess>
#include <QtTest>

#include <grp.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

const QByteArray Old = "authoritative;\n";
const QByteArray New = "authoritative;\nddns-update-style none;\n";

// Uses lstat(), so a link is described itself and not its target; the S_ISLNK checks depend on
// that. On failure the struct stays zeroed: mode 0 then fails the mode checks, but uid 0 on its
// own would look like root's.
struct stat statOf(const QString &path)
{
    struct stat st
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        qWarning("stat %s failed", qPrintable(path));
    return st;
}

// getfacl as an administrator reads it; the real tool judges.
QString acl(const QString &path)
{
    // Numeric ids let the tests search for "user:1234" whether or not such an account exists.
    // Without the header, which names file and owner, the text holds just the entries and can be
    // compared before and after a write.
    QProcess getfacl;
    getfacl.start(QStringLiteral("/usr/bin/getfacl"),
                  {QStringLiteral("--omit-header"), QStringLiteral("--numeric"), path});
    getfacl.waitForFinished();
    return QString::fromUtf8(getfacl.readAllStandardOutput());
}

// With -m the entries are added to those the mode already gives. If they name no mask, setfacl
// works one out from the group entries and named users.
bool setfacl(const QString &entries, const QString &path)
{
    return QProcess::execute(QStringLiteral("/usr/bin/setfacl"), {QStringLiteral("-m"), entries, path}) == 0;
}

// A missing attribute, or one longer than the 256-byte buffer, gives an empty array, which equals
// neither of the values the test sets.
QByteArray attribute(const QString &path, const char *name)
{
    char value[256];
    const ssize_t size = ::getxattr(QFile::encodeName(path).constData(), name, value, sizeof value);
    return size < 0 ? QByteArray() : QByteArray(value, int(size));
}

} // namespace

// The file-replacing mechanics on a real file system, with bind mounts and
// tiny file systems inside the test's private mount namespace.
class TestSafeFileWriter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void createsNewFile();
    void keepsOwnerAndMode_data();
    void keepsOwnerAndMode();
    void keepsAcl_data();
    void keepsAcl();
    void keepsExtendedAttributes();
    void followsSymbolicLink();
    void ownerOnlyReplacesWhatOthersPlanted_data();
    void ownerOnlyReplacesWhatOthersPlanted();
    void ownerOnlyKeepsOpenDirectoryRules();
    void followsAdministratorsLinks_data();
    void followsAdministratorsLinks();
    void refusesLink_data();
    void refusesLink();
    void refusesLinkedDirectory();
    void refusesFileInOpenDirectory_data();
    void refusesFileInOpenDirectory();
    void createsAloneInOpenDirectory_data();
    void createsAloneInOpenDirectory();
    void replacesInOwnersDirectory();
    void newFileGroup_data();
    void newFileGroup();
    void refusesWhatIsNoFile_data();
    void refusesWhatIsNoFile();
    void refusesLinkedBackupDirectory();
    void keepsBackupBeforeReplacing();
    void noBackupOfUnchangedPrevious();
    void backupFailureKeepsFile();
    void fullDiskKeepsFile();
    void bindMountTargetRewrittenInPlace();
    void bindMountTargetTooLargeReported();
    void readOnlyBindMountTargetReported();

private:
    QString path() const { return dir->filePath(QStringLiteral("dhcpd.conf")); }
    QString backups() const { return dir->filePath(QStringLiteral("backups")); }
    QString subdirectory(const char *name, int mode, uid_t owner = 0) const;
    QStringList leftovers() const;
    bool mountTiny(const QString &where, qint64 bytes);

    // Replaced between runs by init() and cleanup(), while the test object itself lives through
    // all of them; hence a pointer.
    QTemporaryDir *dir = nullptr;
    // Mount points in the order they were mounted; cleanup() takes them from the end.
    QStringList mounted;
};

void TestSafeFileWriter::initTestCase()
{
    // A failure here makes QtTest skip the test functions, so nothing is mounted in the namespace
    // the rest of the system uses.
    QVERIFY2(PrivateMounts::isPrivate(), "run in a private mount namespace (PRIVATE_MOUNTS)");
    QVERIFY2(QFile::exists(QStringLiteral("/usr/bin/setfacl")), "needs the acl package");
}

void TestSafeFileWriter::init()
{
    // QtTest calls init() before every data row too, so no row sees what another one left.
    dir = new QTemporaryDir;
    QVERIFY(dir->isValid());
    QVERIFY(TestFiles::writeAll(path(), Old));
}

void TestSafeFileWriter::cleanup()
{
    // The mounts go before the directory: a mount point cannot be removed, and deleting first
    // would reach into the mounted file systems.
    while (!mounted.isEmpty())
        PrivateMounts::unmount(mounted.takeLast());
    delete dir;
    dir = nullptr;
}

// Lists files beside dhcpd.conf, hidden ones included, so a temporary file left by the writer
// shows up. Directories are left out: "backups" appears only where a test puts a file at that
// name.
QStringList TestSafeFileWriter::leftovers() const
{
    QStringList names = QDir(dir->path()).entryList(QDir::Files | QDir::Hidden);
    names.removeAll(QStringLiteral("dhcpd.conf"));
    return names;
}

bool TestSafeFileWriter::mountTiny(const QString &where, qint64 bytes)
{
    // The path joins the list only after both steps succeeded, so cleanup() does not unmount what
    // was never mounted.
    if (!QDir().mkpath(where) || !PrivateMounts::mountTinyTmpfs(where, bytes))
        return false;
    mounted.append(where);
    return true;
}

void TestSafeFileWriter::createsNewFile()
{
    QVERIFY(QFile::remove(path()));
    SafeFileWriter writer(path());
    writer.setBackupDirectory(backups());
    // With a umask of 0 the mode comes from the writer alone. The result is kept in a variable
    // because a failing QVERIFY2 returns at once and would leave the umask changed for the tests
    // after it.
    const mode_t mask = ::umask(0);
    const bool written = writer.write(New);
    ::umask(mask);
    QVERIFY2(written, qPrintable(writer.errorString()));
    QCOMPARE(TestFiles::readAll(path()), New);
    // Root's alone, however open the umask.
    QCOMPARE(statOf(path()).st_mode & 07777, mode_t(0600));
    // There was no earlier file, hence nothing to copy.
    QVERIFY(writer.backupPath().isEmpty());
    QVERIFY(leftovers().isEmpty());
}

void TestSafeFileWriter::keepsOwnerAndMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("secret");
    QTest::addColumn<int>("expected");
    QTest::newRow("0644") << 0644 << false << 0644;
    QTest::newRow("0640") << 0640 << false << 0640;
    QTest::newRow("0600") << 0600 << false << 0600;
    // A secret loses the rights of others and keeps the group's: 0664 without the last three bits
    // is 0660, while 0640 has none of them and stays as it is.
    QTest::newRow("0664 with a secret") << 0664 << true << 0660;
    QTest::newRow("0640 with a secret") << 0640 << true << 0640;
}

void TestSafeFileWriter::keepsOwnerAndMode()
{
    QFETCH(int, mode);
    QFETCH(bool, secret);
    QFETCH(int, expected);
    // Neither id is root's, so a new file put in place without its owner and group being carried
    // over would fail the checks below.
    QCOMPARE(::chown(QFile::encodeName(path()).constData(), 1234, 5678), 0);
    QCOMPARE(::chmod(QFile::encodeName(path()).constData(), mode_t(mode)), 0);
    SafeFileWriter writer(path());
    writer.setPrivate(secret);
    QVERIFY2(writer.write(New), qPrintable(writer.errorString()));
    const struct stat st = statOf(path());
    QCOMPARE(TestFiles::readAll(path()), New);
    QCOMPARE(int(st.st_mode & 07777), expected);
    QCOMPARE(st.st_uid, uid_t(1234));
    QCOMPARE(st.st_gid, gid_t(5678));
}

void TestSafeFileWriter::keepsAcl_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("entries");
    // The group that was denied must stay denied: the mask would open it.
    QTest::newRow("denied group") << 0640 << "g:4321:---,u:1234:r--,m::r--";
    // No mask is given, so setfacl sets it to r-- for the reader, and the mode then reads 0640
    // although the owning group itself has no rights. A writer that carried over the mode alone
    // would let that group read.
    QTest::newRow("extra reader") << 0600 << "u:1234:r--";
    // Here the mask becomes rw-, so the mode reads 0664 while the owning group still has only r--.
    QTest::newRow("extra writer group") << 0644 << "g:4321:rw-";
}

void TestSafeFileWriter::keepsAcl()
{
    QFETCH(int, mode);
    QFETCH(QString, entries);
    QCOMPARE(::chmod(QFile::encodeName(path()).constData(), mode_t(mode)), 0);
    QVERIFY(setfacl(entries, path()));
    const QString before = acl(path());
    // getfacl prints a mask only for an ACL that goes beyond the mode. Its presence shows that
    // setfacl took effect, and its absence at the end that the backup has nothing but a plain
    // mode.
    QVERIFY2(before.contains(QStringLiteral("mask::")), qPrintable(before));
    SafeFileWriter writer(path());
    writer.setBackupDirectory(backups());
    QVERIFY2(writer.write(New), qPrintable(writer.errorString()));
    QCOMPARE(TestFiles::readAll(path()), New);
    QCOMPARE(acl(path()), before);
    // The copy is root's alone, whatever the file allowed.
    QVERIFY(!acl(writer.backupPath()).contains(QStringLiteral("mask::")));
}

void TestSafeFileWriter::keepsExtendedAttributes()
{
    const QByteArray name = QFile::encodeName(path());
    // The lengths 9 and 1 leave out the terminating zero, so the values compare equal to the byte
    // arrays below.
    QCOMPARE(::setxattr(name.constData(), "user.origin", "etckeeper", 9, 0), 0);
    // Attributes under "trusted." are visible only to a privileged process, so a copy that handles
    // just the "user." ones would lose this one.
    QCOMPARE(::setxattr(name.constData(), "trusted.note", "x", 1, 0), 0);
    SafeFileWriter writer(path());
    QVERIFY2(writer.write(New), qPrintable(writer.errorString()));
    QCOMPARE(attribute(path(), "user.origin"), QByteArray("etckeeper"));
    QCOMPARE(attribute(path(), "trusted.note"), QByteArray("x"));
}

void TestSafeFileWriter::followsSymbolicLink()
{
    const QString real = dir->filePath(QStringLiteral("real.conf"));
    QVERIFY(QFile::rename(path(), real));
    QVERIFY(QFile::link(real, path()));
    SafeFileWriter writer(path());
    QVERIFY2(writer.write(New), qPrintable(writer.errorString()));
    // A rename onto the link's own name would turn it into a regular file and leave real.conf with
    // the old text; this check and the next catch both.
    QVERIFY(S_ISLNK(statOf(path()).st_mode));
    QCOMPARE(TestFiles::readAll(real), New);
}

void TestSafeFileWriter::ownerOnlyReplacesWhatOthersPlanted_data()
{
    QTest::addColumn<QString>("planted");
    QTest::addColumn<bool>("group"); // for Kea's group, as kea-dhcp-ddns reads its secrets
    // Three kinds of plant with two group settings make six rows; the suffix keeps their names
    // apart.
    for (const bool group : {false, true}) {
        const char *suffix = group ? ", for Kea's group" : "";
        QTest::addRow("nothing%s", suffix) << "" << group;
        QTest::addRow("a file of another user, readable by all, with an ACL for him%s", suffix) << "file" << group;
        QTest::addRow("a link to a file of root's%s", suffix) << "link" << group;
    }
}

// A file of secrets becomes root's own, 0600, whatever another user put at
// its name before: the owner, the mode, an ACL or the target of a link
// would otherwise hand him the secrets or root's files.
void TestSafeFileWriter::ownerOnlyReplacesWhatOthersPlanted()
{
    QFETCH(QString, planted);
    QFETCH(bool, group);
    // The word struct is needed because the local bool named group hides the type's name.
    const struct group *kea = ::getgrnam("_kea");
    QVERIFY2(kea, "needs the group _kea of kea-dhcp4-server");
    const QString target = dir->filePath(QStringLiteral("secrets.json"));
    const QString victim = dir->filePath(QStringLiteral("victim"));
    QVERIFY(TestFiles::writeAll(victim, Old));
    // An empty kind plants nothing. The planted file is given three ways in for user 1234 that
    // must all be gone afterwards: ownership, mode 0666 and an ACL entry.
    if (planted == QLatin1String("file")) {
        QVERIFY(TestFiles::writeAll(target, Old));
        QCOMPARE(::chown(QFile::encodeName(target).constData(), 1234, 5678), 0);
        QCOMPARE(::chmod(QFile::encodeName(target).constData(), 0666), 0);
        QVERIFY(setfacl(QStringLiteral("u:1234:rw-"), target));
    } else if (planted == QLatin1String("link")) {
        QVERIFY(QFile::link(victim, target));
    }
    SafeFileWriter writer(target);
    writer.setOwnerOnly(true);
    if (group)
        writer.setNewFileGroup(QStringLiteral("_kea"));
    QVERIFY2(writer.write(New), qPrintable(writer.errorString()));
    const struct stat st = statOf(target);
    // With lstat() behind it this fails for a link, so the planted link must have been replaced
    // and not followed; the victim's unchanged contents below confirm it.
    QVERIFY(S_ISREG(st.st_mode));
    // The group gets read access and no more, 0640 instead of 0600, and the file's group id
    // changes along with it.
    QCOMPARE(int(st.st_mode & 07777), group ? 0640 : 0600);
    QCOMPARE(st.st_uid, ::geteuid());
    QCOMPARE(st.st_gid, group ? kea->gr_gid : ::getegid());
    QVERIFY2(!acl(target).contains(QStringLiteral("user:1234")), qPrintable(acl(target)));
    QCOMPARE(TestFiles::readAll(target), New);
    QCOMPARE(TestFiles::readAll(victim), Old);
}

// Makes a directory below the test's own and sets its owner, with the same number as group, and
// its mode. The mode is set by chmod(), which the umask does not cut, so 01777 and 0775 come out
// exactly. A failed step is only warned about, and the path is returned all the same.
QString TestSafeFileWriter::subdirectory(const char *name, int mode, uid_t owner) const
{
    const QString path = dir->filePath(QLatin1String(name));
    const QByteArray encoded = QFile::encodeName(path);
    if (!QDir().mkpath(path) || ::chown(encoded.constData(), owner, owner) != 0
        || ::chmod(encoded.constData(), mode_t(mode)) != 0)
        qWarning("cannot prepare %s", encoded.constData());
    return path;
}

// Links an administrator made in his own directories: relative, chained, up.
// In a sticky directory the planted link or file may be swapped for another
// while root writes: it is refused as for every file.
void TestSafeFileWriter::ownerOnlyKeepsOpenDirectoryRules()
{
    const QString open = subdirectory("open", 01777);
    const QString victim = dir->filePath(QStringLiteral("victim"));
    QVERIFY(TestFiles::writeAll(victim, Old));
    const QString link = QDir(open).filePath(QStringLiteral("link.json"));
    const QString file = QDir(open).filePath(QStringLiteral("file.json"));
    QVERIFY(QFile::link(victim, link));
    // lchown() changes the link itself; chown() would follow it and give the victim to the other
    // user.
    QCOMPARE(::lchown(QFile::encodeName(link).constData(), 65534, 65534), 0);
    QVERIFY(TestFiles::writeAll(file, Old));
    QCOMPARE(::chown(QFile::encodeName(file).constData(), 65534, 65534), 0);
    for (const QString &planted : {link, file}) {
        SafeFileWriter writer(planted);
        writer.setOwnerOnly(true);
        QVERIFY(!writer.write(New));
        QVERIFY2(writer.errorString().contains(planted), qPrintable(writer.errorString()));
        // The owner is still 65534, so neither the link nor the file was swapped for one of
        // root's, although setOwnerOnly() replaces such plants in a closed directory.
        QCOMPARE(statOf(planted).st_uid, uid_t(65534));
    }
    QCOMPARE(TestFiles::readAll(victim), Old);
    QCOMPARE(TestFiles::readAll(file), Old);
}

void TestSafeFileWriter::followsAdministratorsLinks_data()
{
    QTest::addColumn<QStringList>("links"); // name, target pairs, made in order
    QTest::newRow("relative") << QStringList{"dhcpd.conf", "real.conf"};
    // Two links in a row: dhcpd.conf leads to middle.conf and that to real.conf.
    QTest::newRow("chain") << QStringList{"middle.conf", "real.conf", "dhcpd.conf", "middle.conf"};
    // "here" points to its own directory, so here/here/real.conf passes two directory links and
    // ends at real.conf beside them.
    QTest::newRow("directory") << QStringList{"here", ".", "dhcpd.conf", "here/here/real.conf"};
    // %n: the name of the test's directory.
    QTest::newRow("up") << QStringList{"dhcpd.conf", "../%n/real.conf"};
}

void TestSafeFileWriter::followsAdministratorsLinks()
{
    QFETCH(QStringList, links);
    const QString real = dir->filePath(QStringLiteral("real.conf"));
    QVERIFY(QFile::rename(path(), real));
    // Takes two entries at a time, name and then target; symlink() stores the target as written,
    // so relative ones stay relative.
    for (int i = 0; i + 1 < links.size(); i += 2)
        QCOMPARE(::symlink(
                     QFile::encodeName(QString(links.at(i + 1)).replace("%n", QDir(dir->path()).dirName())).constData(),
                     QFile::encodeName(dir->filePath(links.at(i))).constData()),
                 0);
    SafeFileWriter writer(path());
    QVERIFY2(writer.write(New), qPrintable(writer.errorString()));
    QVERIFY(S_ISLNK(statOf(path()).st_mode));
    QCOMPARE(TestFiles::readAll(real), New);
}

// These rows differ from the links followed above in one respect: the link belongs to another
// user, or its directory is another user's or writable by others. Root's own link is refused too
// in such a directory.
void TestSafeFileWriter::refusesLink_data()
{
    QTest::addColumn<int>("linkOwner");
    QTest::addColumn<int>("directoryMode");
    QTest::addColumn<int>("directoryOwner");
    QTest::addColumn<bool>("dangling");
    QTest::newRow("another user's link") << 65534 << 0755 << 0 << false;
    QTest::newRow("another user's dangling link") << 65534 << 0755 << 0 << true;
    QTest::newRow("root's link in a sticky directory") << 0 << 01777 << 0 << false;
    QTest::newRow("root's dangling link in a sticky directory") << 0 << 01777 << 0 << true;
    QTest::newRow("root's link in a group-writable directory") << 0 << 0775 << 0 << false;
    QTest::newRow("root's link in another user's directory") << 0 << 0755 << 65534 << false;
}

// The link's target, a secret of root's, is neither changed nor made.
void TestSafeFileWriter::refusesLink()
{
    QFETCH(int, linkOwner);
    QFETCH(int, directoryMode);
    QFETCH(int, directoryOwner);
    QFETCH(bool, dangling);
    const QString secrets = subdirectory("secrets", 0700);
    const QString target = QDir(secrets).filePath(QStringLiteral("target"));
    if (!dangling) {
        QVERIFY(TestFiles::writeAll(target, Old));
        QCOMPARE(::chmod(QFile::encodeName(target).constData(), 0600), 0);
    }
    const QString link =
        QDir(subdirectory("links", directoryMode, uid_t(directoryOwner))).filePath(QStringLiteral("kea.json"));
    QVERIFY(QFile::link(target, link));
    QCOMPARE(::lchown(QFile::encodeName(link).constData(), uid_t(linkOwner), gid_t(linkOwner)), 0);

    SafeFileWriter writer(link);
    QVERIFY(!writer.write(New));
    // The message must name the link in quotes, the path the caller gave, and not the target
    // behind it.
    QVERIFY2(writer.errorString().contains(QLatin1Char('\'') + link + QLatin1Char('\'')),
             qPrintable(writer.errorString()));
    QCOMPARE(QFile::exists(target), !dangling);
    if (!dangling) {
        QCOMPARE(TestFiles::readAll(target), Old);
        QCOMPARE(statOf(target).st_mode & 07777, mode_t(0600));
    }
    // Refusing also means leaving the link in place, not replacing it with a file.
    QVERIFY(S_ISLNK(statOf(link).st_mode));
}

// Not only the last name: a planted link to a directory leads as far.
void TestSafeFileWriter::refusesLinkedDirectory()
{
    const QString secrets = subdirectory("secrets", 0700);
    const QString link = QDir(subdirectory("sticky", 01777)).filePath(QStringLiteral("etc"));
    QVERIFY(QFile::link(secrets, link));
    QCOMPARE(::lchown(QFile::encodeName(link).constData(), 65534, 65534), 0);
    // The last name does not exist in "secrets", so the only thing to object to is the link in the
    // middle of the path.
    SafeFileWriter writer(link + QStringLiteral("/dhcpd.conf"));
    QVERIFY(!writer.write(New));
    QVERIFY2(writer.errorString().contains(link), qPrintable(writer.errorString()));
    // Hidden names count as well, so a temporary file made behind the link would be noticed.
    QVERIFY(QDir(secrets).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

// In every row someone besides root can put names into the directory, by its mode or by owning it.
// The file's owner makes no difference: root's own file is refused there as well.
void TestSafeFileWriter::refusesFileInOpenDirectory_data()
{
    QTest::addColumn<int>("directoryMode");
    QTest::addColumn<int>("directoryOwner");
    QTest::addColumn<int>("fileOwner");
    QTest::newRow("sticky, another user's file") << 01777 << 0 << 65534;
    QTest::newRow("sticky, root's file") << 01777 << 0 << 0;
    QTest::newRow("group-writable") << 0775 << 0 << 0;
    QTest::newRow("world-writable, not sticky") << 0777 << 0 << 65534;
    QTest::newRow("another user's directory") << 0755 << 65534 << 0;
}

// Someone else may have made the file, 0666, to change it after root wrote it.
void TestSafeFileWriter::refusesFileInOpenDirectory()
{
    QFETCH(int, directoryMode);
    QFETCH(int, directoryOwner);
    QFETCH(int, fileOwner);
    const QString file =
        QDir(subdirectory("open", directoryMode, uid_t(directoryOwner))).filePath(QStringLiteral("kea.json"));
    QVERIFY(TestFiles::writeAll(file, Old));
    QCOMPARE(::chown(QFile::encodeName(file).constData(), uid_t(fileOwner), gid_t(fileOwner)), 0);
    QCOMPARE(::chmod(QFile::encodeName(file).constData(), 0666), 0);
    SafeFileWriter writer(file);
    QVERIFY(!writer.write(New));
    QVERIFY2(writer.errorString().contains(file), qPrintable(writer.errorString()));
    const struct stat st = statOf(file);
    QCOMPARE(TestFiles::readAll(file), Old);
    QCOMPARE(st.st_mode & 07777, mode_t(0666));
    QCOMPARE(st.st_uid, uid_t(fileOwner));
    // The refusal must leave no temporary file beside the old one.
    QCOMPARE(QDir(QFileInfo(file).path()).entryList(QDir::Files | QDir::Hidden), QStringList{"kea.json"});
}

void TestSafeFileWriter::createsAloneInOpenDirectory_data()
{
    // The same directories, this time without a file in them; the fileOwner column is there but
    // not fetched.
    refusesFileInOpenDirectory_data();
}

void TestSafeFileWriter::createsAloneInOpenDirectory()
{
    QFETCH(int, directoryMode);
    QFETCH(int, directoryOwner);
    const QString open = subdirectory("open", directoryMode, uid_t(directoryOwner));
    const QString file = QDir(open).filePath(QStringLiteral("kea.json"));
    SafeFileWriter writer(file);
    QVERIFY2(writer.write(New), qPrintable(writer.errorString()));
    const struct stat st = statOf(file);
    QCOMPARE(TestFiles::readAll(file), New);
    // The new file is 0600 and root's even where the directory is open to everyone.
    QCOMPARE(st.st_mode & 07777, mode_t(0600));
    QCOMPARE(st.st_uid, uid_t(0));
    QCOMPARE(QDir(open).entryList(QDir::Files | QDir::Hidden), QStringList{"kea.json"});
    // Once made, it is a file already there.
    QVERIFY(!writer.write(Old));
    QCOMPARE(TestFiles::readAll(file), New);
}

// Kea's lease file in Kea's directory: only Kea and root can write there.
void TestSafeFileWriter::replacesInOwnersDirectory()
{
    // Unlike the refused "another user's directory" row, directory and file have the same owner
    // here, 1234, and 0750 gives the group no right to write.
    const QString file = QDir(subdirectory("kea", 0750, 1234)).filePath(QStringLiteral("kea-leases4.csv"));
    QVERIFY(TestFiles::writeAll(file, Old));
    QCOMPARE(::chown(QFile::encodeName(file).constData(), 1234, 1234), 0);
    QCOMPARE(::chmod(QFile::encodeName(file).constData(), 0640), 0);
    SafeFileWriter writer(file);
    // This group is for new files only: the replaced file must keep gid 1234.
    writer.setNewFileGroup(QStringLiteral("nogroup"));
    QVERIFY2(writer.write(New), qPrintable(writer.errorString()));
    const struct stat st = statOf(file);
    QCOMPARE(TestFiles::readAll(file), New);
    QCOMPARE(st.st_uid, uid_t(1234));
    QCOMPARE(st.st_gid, gid_t(1234));
    QCOMPARE(st.st_mode & 07777, mode_t(0640));
}

void TestSafeFileWriter::newFileGroup_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<bool>("replacing");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("gid");
    // A reader's group raises a new file from 0600 to 0640; 65534 is the id of nogroup on Debian.
    QTest::newRow("new, for a reader's group") << "nogroup" << false << 0640 << 65534;
    // An unknown group is no error: the write succeeds, and the file stays 0600 with root's group.
    QTest::newRow("new, no such group") << "orvo-no-such-group" << false << 0600 << 0;
    QTest::newRow("replacing keeps the file's own") << "nogroup" << true << 0644 << 0;
}

void TestSafeFileWriter::newFileGroup()
{
    QFETCH(QString, group);
    QFETCH(bool, replacing);
    QFETCH(int, mode);
    QFETCH(int, gid);
    // init() has already made the file, so the "new" rows must remove it first; the other row sets
    // 0644 outright, so that the umask has no say in it.
    if (!replacing)
        QVERIFY(QFile::remove(path()));
    else
        QCOMPARE(::chmod(QFile::encodeName(path()).constData(), 0644), 0);
    SafeFileWriter writer(path());
    writer.setNewFileGroup(group);
    QVERIFY2(writer.write(New), qPrintable(writer.errorString()));
    const struct stat st = statOf(path());
    QCOMPARE(int(st.st_mode & 07777), mode);
    QCOMPARE(int(st.st_gid), gid);
    QCOMPARE(st.st_uid, uid_t(0));
}

void TestSafeFileWriter::refusesWhatIsNoFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("FIFO") << "fifo";
    QTest::newRow("directory") << "directory";
}

// A FIFO would hang the save; neither is replaced by a file.
void TestSafeFileWriter::refusesWhatIsNoFile()
{
    QFETCH(QString, kind);
    QVERIFY(QFile::remove(path()));
    const QByteArray name = QFile::encodeName(path());
    QCOMPARE(kind == "fifo" ? ::mkfifo(name.constData(), 0600) : ::mkdir(name.constData(), 0700), 0);
    SafeFileWriter writer(path());
    writer.setBackupDirectory(backups());
    QVERIFY(!writer.write(New));
    QVERIFY2(writer.errorString().contains(QStringLiteral("not a regular file")), qPrintable(writer.errorString()));
    QCOMPARE(kind == "fifo" ? S_ISFIFO(statOf(path()).st_mode) : S_ISDIR(statOf(path()).st_mode), true);
    // The check of the file type must come before any work on backups: not even their directory
    // may have been made.
    QVERIFY(!QFile::exists(backups()));
}

// The copies of a secret would land where the link says.
void TestSafeFileWriter::refusesLinkedBackupDirectory()
{
    const QString elsewhere = subdirectory("elsewhere", 0755);
    QVERIFY(QFile::link(elsewhere, backups()));
    SafeFileWriter writer(path());
    writer.setBackupDirectory(backups());
    QVERIFY(!writer.write(New));
    QVERIFY2(writer.errorString().contains(backups()), qPrintable(writer.errorString()));
    QCOMPARE(TestFiles::readAll(path()), Old);
    QVERIFY(QDir(elsewhere).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    // A real backup directory is narrowed to 0700, as the next test shows, so an unchanged 0755
    // proves that the link was not followed for that either.
    QCOMPARE(statOf(elsewhere).st_mode & 07777, mode_t(0755));
}

void TestSafeFileWriter::keepsBackupBeforeReplacing()
{
    // Thirty-five older copies; the newest thirty stay.
    QVERIFY(QDir().mkpath(backups()));
    // Left open on purpose: the writer must narrow an existing backup directory to 0700, checked
    // below.
    QCOMPARE(::chmod(QFile::encodeName(backups()).constData(), 0755), 0);
    // Gives the backup name for noon UTC so many days after the base date, so a higher day is a
    // newer copy.
    const auto older = [this](int day) {
        const QDateTime taken(QDate(2026, 1, 1).addDays(day), QTime(12, 0), Qt::UTC);
        return QDir(backups()).filePath(QStringLiteral("dhcpd.conf.")
                                        + taken.toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")));
    };
    for (int day = 1; day <= 35; ++day)
        QVERIFY(TestFiles::writeAll(older(day), "old " + QByteArray::number(day)));
    // A copy of another file in the same directory, older than all the rest: pruning must go by
    // name and leave it alone.
    const QString unrelated = QDir(backups()).filePath(QStringLiteral("isc-dhcp-server.20200101T000000Z"));
    QVERIFY(TestFiles::writeAll(unrelated, "INTERFACESv4=\"\"\n"));

    // Names carry whole seconds, so a copy can seem up to a second older than the clock said; the
    // slack here and below allows for that.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    SafeFileWriter writer(path());
    writer.setBackupDirectory(backups());
    QVERIFY2(writer.write(New), qPrintable(writer.errorString()));
    QCOMPARE(TestFiles::readAll(path()), New);

    QCOMPARE(statOf(backups()).st_mode & 07777, mode_t(0700));
    const QVector<FileBackups::Entry> kept = FileBackups(backups(), QStringLiteral("dhcpd.conf")).entries();
    QCOMPARE(kept.size(), 30);
    // Entries come newest first. The new copy leads the list only if the clock is past the last of
    // the older ones.
    QCOMPARE(kept.first().path, writer.backupPath());
    QVERIFY(
        QRegularExpression(QStringLiteral("/dhcpd\\.conf\\.\\d{8}T\\d{6}Z$")).match(writer.backupPath()).hasMatch());
    QVERIFY(kept.first().taken >= before.addSecs(-1) && kept.first().taken <= QDateTime::currentDateTimeUtc());
    QCOMPARE(TestFiles::readAll(writer.backupPath()), Old);
    QCOMPARE(statOf(writer.backupPath()).st_mode & 07777, mode_t(0600));
    // Equal times are allowed, as two copies may be made in the same second.
    for (int i = 1; i < kept.size(); ++i)
        QVERIFY(kept.at(i - 1).taken >= kept.at(i).taken);
    QVERIFY(QFile::exists(unrelated));
    // The 35 older copies and the new one make 36, of which 30 stay, so the six oldest go: day 6
    // is the last removed and day 7 the oldest kept.
    QVERIFY(!QFile::exists(older(6)));
    QVERIFY(QFile::exists(older(7)));
    QVERIFY(leftovers().isEmpty());
}

void TestSafeFileWriter::noBackupOfUnchangedPrevious()
{
    SafeFileWriter writer(path());
    writer.setBackupDirectory(backups());
    // This write copies Old and the next one copies New. The third finds New again, equal to the
    // latest copy, and adds none, so two entries remain. All three may fall within one second, and
    // the two copies must still get different names.
    QVERIFY(writer.write(New));
    const QString first = writer.backupPath();
    QVERIFY(writer.write(New));
    // The file held New both times before: the second copy would be the same.
    QVERIFY(writer.write("third\n"));
    const QVector<FileBackups::Entry> kept = FileBackups(backups(), QStringLiteral("dhcpd.conf")).entries();
    QCOMPARE(kept.size(), 2);
    QCOMPARE(TestFiles::readAll(kept.at(0).path), New);
    QCOMPARE(TestFiles::readAll(kept.at(1).path), Old);
    QCOMPARE(kept.at(1).path, first);
}

void TestSafeFileWriter::backupFailureKeepsFile()
{
    // The backup directory's place is taken by a file.
    QVERIFY(TestFiles::writeAll(backups(), "not a directory"));
    SafeFileWriter writer(path());
    writer.setBackupDirectory(backups());
    QVERIFY(!writer.write(New));
    QVERIFY2(writer.errorString().contains(backups()), qPrintable(writer.errorString()));
    QCOMPARE(TestFiles::readAll(path()), Old);
    // "backups" is listed because it is a file in this test; nothing else may stand beside
    // dhcpd.conf.
    QCOMPARE(leftovers(), QStringList{QStringLiteral("backups")});
}

void TestSafeFileWriter::fullDiskKeepsFile()
{
    const QString small = dir->filePath(QStringLiteral("small"));
    QVERIFY(mountTiny(small, 64 * 1024));
    const QString target = QDir(small).filePath(QStringLiteral("dhcpd.conf"));
    QVERIFY(TestFiles::writeAll(target, Old));
    SafeFileWriter writer(target);
    // 1 << 20 is 1048576 bytes, sixteen times the 65536 the file system was made for, so the write
    // runs out of space.
    QVERIFY(!writer.write(QByteArray(1 << 20, 'x')));
    QVERIFY(!writer.errorString().isEmpty());
    QCOMPARE(TestFiles::readAll(target), Old);
    // A half-written temporary file would go on filling the small file system.
    QCOMPARE(QDir(small).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("dhcpd.conf")});
}

void TestSafeFileWriter::bindMountTargetRewrittenInPlace()
{
    const QString source = dir->filePath(QStringLiteral("source.conf"));
    // Three times Old is 45 bytes and New is 39. Writing in place without cutting the file would
    // leave 6 old bytes at the end, which the comparison below would catch.
    QVERIFY(TestFiles::writeAll(source, Old + Old + Old));
    // A mount point cannot be replaced by a rename, so the writer has to write into the existing
    // file.
    QVERIFY(PrivateMounts::bind(source, path()));
    mounted.append(path());
    SafeFileWriter writer(path());
    writer.setBackupDirectory(backups());
    QVERIFY2(writer.write(New), qPrintable(writer.errorString()));
    QCOMPARE(TestFiles::readAll(path()), New);
    // Source and target are one file, so the new text must show under both names.
    QCOMPARE(TestFiles::readAll(source), New);
    QCOMPARE(TestFiles::readAll(writer.backupPath()), Old + Old + Old);
    QCOMPARE(leftovers(), QStringList{QStringLiteral("source.conf")});
}

void TestSafeFileWriter::bindMountTargetTooLargeReported()
{
    const QString small = dir->filePath(QStringLiteral("small"));
    QVERIFY(mountTiny(small, 64 * 1024));
    const QString source = QDir(small).filePath(QStringLiteral("source.conf"));
    QVERIFY(TestFiles::writeAll(source, Old));
    // The source lies on the small file system and the backups do not, so the copy fits while the
    // new contents cannot. The small file system must be mounted first to hold the source.
    QVERIFY(PrivateMounts::bind(source, path()));
    mounted.append(path());
    SafeFileWriter writer(path());
    writer.setBackupDirectory(backups());
    QVERIFY(!writer.write(QByteArray(1 << 20, 'x')));
    // The message must name the backup, so the user can find the copy. The second condition is
    // needed because contains() is true for an empty string.
    QVERIFY2(writer.errorString().contains(writer.backupPath()) && !writer.backupPath().isEmpty(),
             qPrintable(writer.errorString()));
    // The failed write in place must not leave a cut or mixed file: the old text has to be back.
    QCOMPARE(TestFiles::readAll(path()), Old);
    QCOMPARE(TestFiles::readAll(writer.backupPath()), Old);
}

void TestSafeFileWriter::readOnlyBindMountTargetReported()
{
    const QString source = dir->filePath(QStringLiteral("source.conf"));
    QVERIFY(TestFiles::writeAll(source, Old));
    QVERIFY(PrivateMounts::bind(source, path()));
    mounted.append(path());
    // Only the mount at path() becomes read-only, and that stops root as well, whatever the file's
    // mode allows.
    QVERIFY(PrivateMounts::makeReadOnly(path()));
    SafeFileWriter writer(path());
    writer.setBackupDirectory(backups());
    QVERIFY(!writer.write(New));
    // The wording shows that the failure was reported for the rewriting in place and not for some
    // earlier step.
    QVERIFY2(writer.errorString().contains(QStringLiteral("in place")), qPrintable(writer.errorString()));
    QCOMPARE(TestFiles::readAll(source), Old);
    // The backup exists although the write failed, so it was taken before the file was touched.
    QCOMPARE(TestFiles::readAll(writer.backupPath()), Old);
}

QTEST_GUILESS_MAIN(TestSafeFileWriter)
#include "tst_safefilewriter.moc"
