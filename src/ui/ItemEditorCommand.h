#pragma once
// How the main window's New, Edit and Clone reach the item editor: a fresh
// editor per command, prepared for the request, shown modally, and the item
// built from it on OK.

#include <functional>
#include <memory>
#include <string>

#include "ui/ItemEditorServices.h"
#include "ui/UnitMain.h"

namespace ui {

class TfrmEditItem;

// Shows the prepared editor and returns how it closed (QDialog::Accepted or
// not). The standard one runs it modally; tests fill and close it instead.
using TShowItemEditor = std::function<int(TfrmEditItem& editor)>;

// New: the kind's start values. Edit: filled from the item. Clone: filled
// from the item, then a new item named by CloneName. Returns the built item
// on OK, nullptr on cancel.
std::shared_ptr<TbaseMonitorItem> RunItemEditor(QWidget* parent, const TItemEditRequest& request,
                                                TItemEditorServices services,
                                                const TShowItemEditor& show = {});

// The main window's editor hook with these services (NameExists comes with
// each request).
std::function<std::shared_ptr<TbaseMonitorItem>(QWidget*, const TItemEditRequest&)> ItemEditorHook(
    TItemEditorServices services, TShowItemEditor show = {});

// "NAME (2)", or "NAME (3)" when that is taken, and so on.
std::string CloneName(const std::string& name,
                      const std::function<bool(const std::string&)>& exists);

}  // namespace ui
