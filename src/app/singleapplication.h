#pragma once

#include <QApplication>
#include <QLockFile>
#include <QPointer>

#include <memory>

class QLocalServer;

// A widgets application of which one instance runs per installed program.
// The first instance holds a lock file and listens on a local socket; a later
// one finds the lock taken and sends its message through the socket. Both live
// in a directory only the user (root) can write, and the socket accepts only
// peers of the same user.
class SingleApplication : public QApplication
{
    Q_OBJECT

public:
    SingleApplication(int &argc, char **argv);
    // `runtimeDir` overrides the directory of the lock and the socket (tests).
    SingleApplication(int &argc, char **argv, const QString &runtimeDir);
    ~SingleApplication() override;

    // True when another instance holds the lock. Otherwise this instance takes
    // it and starts listening for messages.
    bool isRunning();
    bool sendMessage(const QString &message, int timeout = 5000);
    void setActivationWindow(QWidget *window, bool activateOnMessage = true);
    QWidget *activationWindow() const;

    static QString defaultRuntimeDir();

signals:
    void messageReceived(const QString &message);

public slots:
    void activateWindow();

private:
    void init(const QString &runtimeDir);
    bool prepareRuntimeDir() const;
    void startListening();
    void handleConnection();

    QString runtimeDir;
    QString serverName;
    std::unique_ptr<QLockFile> lock;
    QLocalServer *server = nullptr;
    bool checked = false;
    bool running = false;
    QPointer<QWidget> window;
    bool activateOnMessage = false;
};
