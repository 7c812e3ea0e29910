#pragma once
// One desktop program per data folder, said where a person sees it. The data
// folder's lock decides who runs; a desktop program also listens on a local
// socket named after its data folder, so that a second launch on the same
// folder (from the menu, say) brings the running window to the front instead
// of failing. When the holder of the lock has no window (--headless, an
// --import), the second launch says so in a message box, since a program
// started from the menu has no terminal.

#include <QObject>
#include <QString>
#include <optional>
#include <string>

#include "platform/DataFolderLock.h"

class QLocalServer;

namespace ui {

class TOperatorPrompts;

// The local socket's name for a data folder: the user's id and a hash of
// the folder's path, so folders and users never share one.
QString InstanceServerName(const std::string& dataFolder);

struct TDataFolderClaim {
  std::optional<DataFolderLock> Lock;  // set: this program may run
  int ExitCode = 0;                    // otherwise: the exit code
};

// Takes the data folder's lock. When another program holds it, asks a
// desktop program on that folder to show its window (exit code 0), or else
// shows the lock's message in a warning box (exit code 2).
TDataFolderClaim ClaimDataFolder(const std::string& dataFolder, TOperatorPrompts& prompts);

// Asks the desktop program on `dataFolder` to bring its window to the front;
// true when one answered.
bool AskRunningWindowToShow(const std::string& dataFolder);

// The listening side, held by the desktop program that owns the lock.
class TInstanceServer : public QObject {
  Q_OBJECT

 public:
  // Listens on the folder's name. A socket file left by a program that
  // crashed is removed first: whoever holds the lock owns the name.
  explicit TInstanceServer(const std::string& dataFolder, QObject* parent = nullptr);
  bool IsListening() const;

 signals:
  // Another launch on this folder asked for the window.
  void ShowRequested();

 private:
  void Accept();
  QLocalServer* Server;
};

}  // namespace ui
