/*
 * Decides whether this program may run on a data folder, and lets a later launch raise the running
 * desktop window. ClaimDataFolder tries the folder lock first; when another process holds it,
 * AskRunningWindowToShow connects to the local socket named by InstanceServerName, sends one
 * request line and waits for one answer line. TInstanceServer, kept by the lock holder, listens on
 * that same name and answers the request by emitting ShowRequested. Both sides must derive the
 * name from the same folder, which is why the path is canonicalised before hashing.
 */
#include "ui/SingleInstance.h"

#include <unistd.h>

#include <QCryptographicHash>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

#include "ui/OperatorPrompts.h"

namespace ui {

namespace {

constexpr int AnswerWaitMs = 2000;
const QByteArray ShowRequest = "show\n";
const QByteArray ShownAnswer = "shown\n";

}  // namespace

// The canonical path makes different spellings of one folder give one name; it is empty when the
// path does not exist, and then the path is hashed as given. Only the first 24 hex digits of the
// SHA-256 are kept.
QString InstanceServerName(const std::string& dataFolder) {
  QString path = QString::fromStdString(dataFolder);
  const QString canonical = QFileInfo(path).canonicalFilePath();
  if (!canonical.isEmpty()) path = canonical;
  const QByteArray hash = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256);
  return QString("ostravue-%1-%2").arg(::getuid()).arg(QString::fromLatin1(hash.toHex().left(24)));
}

// Connecting, writing and each read wait up to AnswerWaitMs, and any of them timing out gives
// false, as does any answer other than the exact answer line.
bool AskRunningWindowToShow(const std::string& dataFolder) {
  QLocalSocket socket;
  socket.connectToServer(InstanceServerName(dataFolder));
  if (!socket.waitForConnected(AnswerWaitMs)) return false;
  socket.write(ShowRequest);
  if (!socket.waitForBytesWritten(AnswerWaitMs)) return false;
  QByteArray answer;
  // The answer may arrive in pieces, so reading goes on until it ends with a newline or a wait
  // runs out.
  while (!answer.endsWith('\n') && socket.waitForReadyRead(AnswerWaitMs))
    answer += socket.readAll();
  return answer == ShownAnswer;
}

TDataFolderClaim ClaimDataFolder(const std::string& dataFolder, TOperatorPrompts& prompts) {
  TDataFolderClaim claim;
  std::string error;
  claim.Lock = DataFolderLock::TryAcquire(dataFolder, error);
  if (claim.Lock) return claim;
  // Only when another process holds the lock is its window asked to show; any other failure of
  // TryAcquire goes straight to the warning.
  if (DataFolderLock::IsHeld(dataFolder) && AskRunningWindowToShow(dataFolder)) {
    claim.ExitCode = 0;
    return claim;
  }
  // `error` holds the message TryAcquire filled in when it failed.
  prompts.Warning(nullptr, QString::fromStdString(error));
  claim.ExitCode = 2;
  return claim;
}

TInstanceServer::TInstanceServer(const std::string& dataFolder, QObject* parent)
    : QObject(parent), Server(new QLocalServer(this)) {
  const QString name = InstanceServerName(dataFolder);
  // The socket is restricted to the user who created it.
  Server->setSocketOptions(QLocalServer::UserAccessOption);
  if (!Server->listen(name)) {
    QLocalServer::removeServer(name);
    // The result of this second listen is not checked here; IsListening tells the caller whether
    // the server is up.
    Server->listen(name);
  }
  connect(Server, &QLocalServer::newConnection, this, &TInstanceServer::Accept);
}

bool TInstanceServer::IsListening() const { return Server->isListening(); }

void TInstanceServer::Accept() {
  // One newConnection signal may stand for several waiting connections, so all pending ones are
  // taken; each socket deletes itself once disconnected.
  while (QLocalSocket* socket = Server->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
      // A partial line waits for more data; after the first whole line the connection is closed,
      // whatever it held, and only the exact show request is answered.
      if (!socket->canReadLine()) return;
      const QByteArray request = socket->readLine();
      if (request == ShowRequest) {
        emit ShowRequested();
        socket->write(ShownAnswer);
      }
      socket->disconnectFromServer();
    });
  }
}

}  // namespace ui
