#pragma once
// What the item editor uses beyond its own controls: the boxes and file
// dialogs, the names already taken, the template store, the sound player and
// program launcher of its test buttons, the template manager and the
// connection-string builder. The desktop program passes the real ones; tests
// pass recorders.

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QWidget;
class TCustomIniFile;
class TMultiLineMemIniFile;
class TProgramLauncher;
class TSoundPlayer;

namespace ui {

class TOperatorPrompts;

struct TItemEditorServices {
  TOperatorPrompts* Prompts = nullptr;  // required
  // Whether some item has this name, letters compared without regard to case.
  std::function<bool(const std::string& name)> NameExists;
  TMultiLineMemIniFile* Templates = nullptr;   // TemplatesIni when null
  // The options store a test check reads its proxy from (no proxy when
  // null); the saved item gets the collection's.
  const TCustomIniFile* Options = nullptr;
  std::shared_ptr<TSoundPlayer> Sound;         // the system's player when null
  std::shared_ptr<TProgramLauncher> Programs;  // starts programs when null
  // The template manager, shown modally; its buttons are disabled without
  // one.
  std::function<void(QWidget* parent)> TemplateManager;
  // Builds a connection string; nothing when the operator cancels. The
  // standard builder dialog when empty.
  std::function<std::optional<std::string>(QWidget* parent)> BuildConnectionString;
};

}  // namespace ui
