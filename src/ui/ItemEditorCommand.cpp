/*
 * Runs one item-editor session per New, Edit or Clone request. RunItemEditor builds a fresh
 * TfrmEditItem, prepares it from the request, and shows it through `show` or else modally; on
 * acceptance it returns the item built from the editor. ItemEditorHook wraps this in a closure
 * that keeps copies of the services and the show function.
 */
#include "ui/ItemEditorCommand.h"

#include "ui/UnitEditItem.h"

namespace ui {

std::string CloneName(const std::string& name,
                      const std::function<bool(const std::string&)>& exists) {
  // Counts up from 2 until `exists` rejects a candidate, so "Web (2)" and "Web (3)" being taken
  // gives "Web (4)". Without `exists` the first candidate is returned.
  for (int number = 2;; ++number) {
    std::string candidate = name + " (" + std::to_string(number) + ")";
    if (!exists || !exists(candidate)) return candidate;
  }
}

std::shared_ptr<TbaseMonitorItem> RunItemEditor(QWidget* parent, const TItemEditRequest& request,
                                                TItemEditorServices services,
                                                const TShowItemEditor& show) {
  // The request's name check replaces whatever the services carried.
  services.NameExists = request.NameExists;
  TfrmEditItem editor(std::move(services), parent);
  using TMode = TItemEditRequest::TMode;
  // A null item falls back to a New editor, even in Edit or Clone mode.
  if (request.Mode == TMode::New || request.Item == nullptr) {
    editor.SetServiceType(request.Kind);
  } else {
    FillItemEditor(*request.Item, editor);
    if (request.Mode == TMode::Clone)
      editor.MakeNewItemNamed(CloneName(request.Item->Name, request.NameExists));
  }
  const int result = show ? show(editor) : editor.exec();
  if (result != QDialog::Accepted) return nullptr;
  return BuildItemFromEditor(editor);
}

std::function<std::shared_ptr<TbaseMonitorItem>(QWidget*, const TItemEditRequest&)> ItemEditorHook(
    TItemEditorServices services, TShowItemEditor show) {
  return [services = std::move(services), show = std::move(show)](QWidget* parent,
                                                                  const TItemEditRequest& request) {
    return RunItemEditor(parent, request, services, show);
  };
}

}  // namespace ui
