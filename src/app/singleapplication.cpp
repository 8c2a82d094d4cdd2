/*
 * Decides at start-up whether this process is the first instance, and carries messages from later
 * instances to it. The constructors only derive the lock and socket names; isRunning() then takes
 * the lock and opens the socket, or reports that the lock is taken. In that case the caller can
 * use sendMessage(), whose text the first instance emits as messageReceived(), bringing its window
 * forward if asked to.
 */
#include "app/singleapplication.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QWidget>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

SingleApplication::SingleApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    init(defaultRuntimeDir());
}

SingleApplication::SingleApplication(int &argc, char **argv, const QString &runtimeDir)
    : QApplication(argc, argv)
{
    init(runtimeDir);
}

SingleApplication::~SingleApplication() = default;

QString SingleApplication::defaultRuntimeDir()
{
    return geteuid() == 0 ? QStringLiteral("/run/orvo-admin-dhcp")
                          : QDir(QDir::tempPath()).filePath(QStringLiteral("orvo-admin-dhcp-%1").arg(geteuid()));
}

void SingleApplication::init(const QString &dir)
{
    runtimeDir = dir;
    // Two starts of the same installed program share the identifier.
    const QByteArray id = QCryptographicHash::hash(QFileInfo(applicationFilePath()).canonicalFilePath().toUtf8(),
                                                   QCryptographicHash::Sha1)
                              .toHex()
                              .left(16);
    // The canonical path resolves symbolic links, so a start through a link gets the same name.
    // Sixteen hex digits keep the name short, as the path of a local socket has a small fixed
    // limit.
    serverName = QDir(runtimeDir).filePath(QStringLiteral("instance-") + QString::fromLatin1(id));
}

// The directory must be ours and closed to everybody else; otherwise another
// user could fake a running instance or listen in our place.
bool SingleApplication::prepareRuntimeDir() const
{
    const QByteArray path = QFile::encodeName(runtimeDir);
    // The result is not needed: the directory may exist already, and the checks below decide
    // either way. lstat() does not follow a symbolic link, so a link in this place fails S_ISDIR.
    mkdir(path.constData(), 0700);
    struct stat info
    {
    };
    if (lstat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return false;
    if (info.st_uid != geteuid() || (info.st_mode & 0077) != 0)
        return false;
    return true;
}

bool SingleApplication::isRunning()
{
    if (checked)
        return running;
    // The first answer is kept, so later calls neither try the lock again nor open a second
    // server.
    checked = true;
    if (!prepareRuntimeDir()) {
        qWarning("Single-instance directory %s is not private; instance check skipped", qPrintable(runtimeDir));
        return running = false;
    }
    lock = std::make_unique<QLockFile>(serverName + QStringLiteral(".lock"));
    // Zero turns off expiry by age; by default Qt takes a lock older than 30 seconds for stale,
    // even one still in use. A lock left by a dead process is still recognised by its process id.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        lock.reset();
        return running = true;
    }
    startListening();
    return running = false;
}

void SingleApplication::startListening()
{
    // A crashed instance leaves its socket file behind, and listen() would fail on it. Removing it
    // is right only while the lock is held, since otherwise it could belong to a live instance.
    QLocalServer::removeServer(serverName);
    server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(serverName)) {
        qWarning("Cannot listen on %s: %s", qPrintable(serverName), qPrintable(server->errorString()));
        return;
    }
    connect(server, &QLocalServer::newConnection, this, &SingleApplication::handleConnection);
}

static bool peerIsOwnUser(QLocalSocket *socket)
{
    struct ucred credentials
    {
    };
    socklen_t length = sizeof credentials;
    if (getsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return false;
    return credentials.uid == geteuid();
}

void SingleApplication::handleConnection()
{
    while (QLocalSocket *socket = server->nextPendingConnection()) {
        // Connected before the peer check so that abort() also leads to the socket's deletion.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!peerIsOwnUser(socket)) {
            socket->abort();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // A message ends with a newline; a part of a line stays buffered until the next
            // readyRead.
            if (!socket->canReadLine())
                return;
            const QString message = QString::fromUtf8(socket->readLine().trimmed());
            socket->disconnectFromServer();
            emit messageReceived(message);
            if (activateOnMessage)
                activateWindow();
        });
    }
}

bool SingleApplication::sendMessage(const QString &message, int timeout)
{
    QLocalSocket socket;
    socket.connectToServer(serverName);
    // Each wait has the full timeout, so a call with 5000 ms can block for about 10 seconds.
    if (!socket.waitForConnected(timeout))
        return false;
    socket.write(message.toUtf8() + '\n');
    if (!socket.waitForBytesWritten(timeout))
        return false;
    socket.disconnectFromServer();
    return true;
}

void SingleApplication::setActivationWindow(QWidget *activation, bool activate)
{
    window = activation;
    activateOnMessage = activate;
}

QWidget *SingleApplication::activationWindow() const
{
    return window;
}

void SingleApplication::activateWindow()
{
    if (!window)
        return;
    // Clears just the minimized flag, so a maximized window stays maximized.
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->raise();
    window->activateWindow();
}
