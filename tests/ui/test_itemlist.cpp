// The item list: what its rows show, how it sorts and filters, how a check
// repaints one row, and the selection, focus, double click and context menu
// that the main window builds on.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <string>
#include <vector>

#include "engine/MonitorThread.h"
#include "history/ItemCellText.h"
#include "support/TempDataFolder.h"
#include "support/RegisteredKinds.h"
#include "ui/ItemListView.h"
#include "ui/UnitExplorer.h"
#include "ListTestItems.h"

using namespace std::chrono_literals;
using listtest::Checks;
using listtest::ItemSpec;
using listtest::MakeItem;

namespace {

std::string Text(const QAbstractItemModel& model, int row, int column,
                 int role = Qt::DisplayRole) {
  return model.index(row, column).data(role).toString().toStdString();
}

// The names of the rows as the view shows them, top to bottom.
std::vector<std::string> ShownNames(const TItemListView& view) {
  std::vector<std::string> names;
  for (int row = 0; row < view.SortModel().rowCount(); ++row) {
    names.push_back(Text(view.SortModel(), row, ColName));
  }
  return names;
}

std::vector<std::string> NamesOf(const std::vector<TItemListView::ItemPtr>& items) {
  std::vector<std::string> names;
  for (const auto& item : items) names.push_back(item ? item->Name : "<none>");
  return names;
}

QImage Picture(const QIcon& icon) { return icon.pixmap(16, 16).toImage(); }

// ---- What a row shows ---------------------------------------------------------------

struct RowCase {
  const char* Name;
  std::uint8_t State;
  std::vector<std::uint8_t> Statuses;
  TItemStateIcon Icon;
  std::string FailRate;
};

class ItemListRow : public ::testing::TestWithParam<RowCase> {};

TEST_P(ItemListRow, IconAndFailureRateFollowStateAndResults) {
  const RowCase& c = GetParam();
  TItemListModel model;
  model.AddItem(MakeItem({"Shop", 0, "http://shop.example.com/", 60, 1, c.Statuses, c.State}));
  const QIcon icon = model.index(0, ColName).data(Qt::DecorationRole).value<QIcon>();
  EXPECT_EQ(icon.cacheKey(), model.StateIcon(static_cast<int>(c.Icon)).cacheKey());
  EXPECT_EQ(Text(model, 0, ColFailRate), c.FailRate);
  for (int column = ColKind; column < ItemListColumnCount; ++column) {
    EXPECT_TRUE(model.index(0, column).data(Qt::DecorationRole).isNull()) << column;
  }
}

INSTANTIATE_TEST_SUITE_P(
    States, ItemListRow,
    ::testing::Values(
        RowCase{"RunningBeforeFirstCheck", 0, {}, TItemStateIcon::RunningOk, "0.0000%"},
        RowCase{"RunningLastOk", 0, {1, 0, 0}, TItemStateIcon::RunningOk, "33.3333%"},
        RowCase{"RunningLastFailed", 0, {0, 0, 1}, TItemStateIcon::RunningFailed, "33.3333%"},
        RowCase{"PausedAfterFailure", 2, {1}, TItemStateIcon::Paused, "100.0000%"},
        RowCase{"StoppedAfterFailure", 1, {0, 1}, TItemStateIcon::Stopped, "50.0000%"},
        RowCase{"UnknownState", 7, {0}, TItemStateIcon::Stopped, "0.0000%"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(ItemListModel, ShowsTheCellTextsAndHintWithThePasswordMaskedButSortsOnTheStoredText) {
  TItemListModel model;
  const std::string host = "Driver=PostgreSQL Unicode;Server=db;UID=app;PWD=hunter2;";
  model.AddItem(MakeItem({"Orders", 7, host, 600, 1, Checks(4, 1)}));
  EXPECT_EQ(Text(model, 0, ColName), "Orders");
  EXPECT_EQ(Text(model, 0, ColKind), "Database");
  EXPECT_EQ(Text(model, 0, ColTarget), "Driver=PostgreSQL Unicode;Server=db;UID=app;PWD=****;");
  EXPECT_EQ(Text(model, 0, ColInterval), "600 sec.");
  EXPECT_EQ(Text(model, 0, ColFailRate), "25.0000%");
  EXPECT_EQ(Text(model, 0, ColCreateTime), "");
  for (int column = 0; column < ColCreateTime; ++column) {
    EXPECT_EQ(Text(model, 0, column, Qt::ToolTipRole),
              "Connection String: Driver=PostgreSQL Unicode;Server=db;UID=app;PWD=****;");
  }
  EXPECT_EQ(model.index(0, ColTarget).data(TItemListModel::SortRole).toByteArray().toStdString(),
            host);
  EXPECT_EQ(model.headerData(ColName, Qt::Horizontal, Qt::DisplayRole).toString(),
            QStringLiteral("项目名称"));
  EXPECT_EQ(model.headerData(ColFailRate, Qt::Horizontal, Qt::DisplayRole).toString(),
            QStringLiteral("失败 (%)"));
}

TEST(ItemListModel, TheFourStateIconsArePicturesAndAllDiffer) {
  TItemListModel model;
  std::vector<QImage> pictures;
  for (int index = 1; index <= 4; ++index) {
    const QImage picture = Picture(model.StateIcon(index));
    ASSERT_FALSE(picture.isNull()) << index;
    ASSERT_GT(picture.width(), 0);
    for (const QImage& other : pictures) EXPECT_NE(picture, other) << index;
    pictures.push_back(picture);
  }
}

// ---- Repaint after a check --------------------------------------------------------------

TEST(ItemListModel, ACheckRepaintsItsOwnRowOnlyAndNeverResortsOrResets) {
  TItemListView view;
  std::vector<std::shared_ptr<testsupport::FakeMonitorItem>> items;
  for (int i = 0; i < 5; ++i) {
    items.push_back(MakeItem({"item" + std::to_string(i), 0, "h", 60, 1.0 + i, Checks(10, i)}));
    view.AddItem(items.back());
  }
  view.HeaderClicked(ColFailRate);  // descending: item4 (40%) first
  view.HeaderClicked(ColFailRate);  // ascending: item0 (0%) first
  ASSERT_EQ(ShownNames(view),
            (std::vector<std::string>{"item0", "item1", "item2", "item3", "item4"}));

  QSignalSpy changed(&view.ListModel(), &QAbstractItemModel::dataChanged);
  QSignalSpy reset(&view.ListModel(), &QAbstractItemModel::modelReset);
  QSignalSpy layout(&view.SortModel(), &QAbstractItemModel::layoutChanged);
  QSignalSpy proxyChanged(&view.SortModel(), &QAbstractItemModel::dataChanged);
  // item1 fails ten more times: now the highest rate, but it stays in place.
  for (int i = 0; i < 10; ++i) items[1]->AddHistoryResult({46001, 1, 5, "down"});
  view.RefreshItem(items[1].get());

  ASSERT_EQ(changed.count(), 1);
  const auto topLeft = changed.at(0).at(0).value<QModelIndex>();
  const auto bottomRight = changed.at(0).at(1).value<QModelIndex>();
  EXPECT_EQ(topLeft.row(), 1);
  EXPECT_EQ(bottomRight.row(), 1);
  EXPECT_EQ(topLeft.column(), ColName);
  EXPECT_EQ(bottomRight.column(), ColFailRate);
  ASSERT_EQ(proxyChanged.count(), 1);
  EXPECT_EQ(proxyChanged.at(0).at(0).value<QModelIndex>().row(), 1);
  EXPECT_EQ(reset.count(), 0);
  EXPECT_EQ(layout.count(), 0);
  EXPECT_EQ(ShownNames(view),
            (std::vector<std::string>{"item0", "item1", "item2", "item3", "item4"}));
  EXPECT_EQ(Text(view.SortModel(), 1, ColFailRate), "55.0000%");

  // The row of an item that has left the list is not repainted at all.
  view.RemoveItems({items[3].get()});
  changed.clear();
  view.RefreshItem(items[3].get());
  EXPECT_EQ(changed.count(), 0);
  // The hash still finds every row after a removal.
  view.RefreshItem(items[4].get());
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(changed.at(0).at(0).value<QModelIndex>().row(), 3);
}

// ---- Sorting ----------------------------------------------------------------------------

class ItemListSorting : public ::testing::Test {
 protected:
  void SetUp() override {
    // Added in collection order; created in another order.
    for (const ItemSpec& spec : Specs) View.AddItem(MakeItem(spec));
  }
  const std::vector<ItemSpec> Specs = {
      {"beta", 0, "http://web.example.com/b", 30, 2, Checks(1, 0)},
      {"Alpha", 2, "ftp.example.com:2121", 300, 4, Checks(2, 1)},
      {"_tmp", 5, "10.0.0.1", 5, 1, Checks(3, 1)},
      {"\xC3\x89" "dith", 6, "Dns.example.com", 60, 5, Checks(4, 1)},
      {"监控", 7, "Driver=SQLite3;Database=/tmp/x.db", 600, 3, Checks(10, 1)},
      {"zeta", 1, "https://zeta.example.com", 120, 6, Checks(4, 3)},
  };
  TItemListView View;
};

TEST_F(ItemListSorting, WithoutAHeaderClickRowsStandInOrderOfCreation) {
  EXPECT_EQ(ShownNames(View), (std::vector<std::string>{"_tmp", "beta", "监控", "Alpha",
                                                       "\xC3\x89" "dith", "zeta"}));
  EXPECT_EQ(View.header()->sortIndicatorSection(), ColCreateTime);
  EXPECT_TRUE(View.isColumnHidden(ColCreateTime));
  // A row added later finds its place by creation time too.
  View.AddItem(MakeItem({"early", 3, "smtp.example.com", 60, 1.5}));
  EXPECT_EQ(ShownNames(View)[1], "early");
}

struct ClickCase {
  const char* Name;
  std::vector<int> Clicks;
  Qt::SortOrder Order;
  std::vector<std::string> Shown;
};

class ItemListHeaderClicks : public ItemListSorting,
                             public ::testing::WithParamInterface<ClickCase> {};

TEST_P(ItemListHeaderClicks, EachClickSortsItsColumnAndFlipsTheDirection) {
  const ClickCase& c = GetParam();
  for (int column : c.Clicks) View.HeaderClicked(column);
  EXPECT_EQ(ShownNames(View), c.Shown);
  EXPECT_EQ(View.header()->sortIndicatorSection(), c.Clicks.back());
  EXPECT_EQ(View.header()->sortIndicatorOrder(), c.Order);
}

const std::string Edith = "\xC3\x89" "dith";

INSTANTIATE_TEST_SUITE_P(
    Sequences, ItemListHeaderClicks,
    ::testing::Values(
        // Bytes after folding a..z: letters, then '_', then UTF-8 lead bytes.
        ClickCase{"NameOnceIsDescending", {ColName}, Qt::DescendingOrder,
                  {"监控", Edith, "_tmp", "zeta", "beta", "Alpha"}},
        ClickCase{"NameTwiceIsAscending", {ColName, ColName}, Qt::AscendingOrder,
                  {"Alpha", "beta", "zeta", "_tmp", Edith, "监控"}},
        ClickCase{"KindIsNumeric", {ColKind}, Qt::DescendingOrder,
                  {"监控", Edith, "_tmp", "Alpha", "zeta", "beta"}},
        ClickCase{"TargetComparesTheStoredText", {ColTarget, ColTarget}, Qt::AscendingOrder,
                  {"_tmp", Edith, "监控", "Alpha", "beta", "zeta"}},
        ClickCase{"IntervalAfterNameFlipsBackToAscending", {ColName, ColInterval},
                  Qt::AscendingOrder, {"_tmp", "beta", Edith, "zeta", "Alpha", "监控"}},
        ClickCase{"FailureRateAscendingPutsNoFailuresFirst", {ColFailRate, ColFailRate},
                  Qt::AscendingOrder, {"beta", "监控", Edith, "_tmp", "Alpha", "zeta"}},
        ClickCase{"HiddenCreationColumnCannotBeClicked", {ColName, ColCreateTime, ColName},
                  Qt::AscendingOrder, {"Alpha", "beta", "zeta", "_tmp", Edith, "监控"}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(ItemListSortingOnRawText, TargetsThatLookAlikeMaskedSortByTheirPasswords) {
  TItemListView view;
  view.AddItem(MakeItem({"first", 0, "http://ops:aaa@web.example.com/", 60, 1}));
  view.AddItem(MakeItem({"second", 0, "http://ops:bbb@web.example.com/", 60, 2}));
  view.HeaderClicked(ColTarget);  // descending
  EXPECT_EQ(ShownNames(view), (std::vector<std::string>{"second", "first"}));
  EXPECT_EQ(Text(view.SortModel(), 0, ColTarget), "http://ops:****@web.example.com/");
}

TEST_F(ItemListSorting, AClickOnTheHeaderSectionSortsLikeTheRule) {
  View.resize(700, 300);
  View.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&View));
  QHeaderView* header = View.header();
  const QPoint name(header->sectionViewportPosition(ColName) + 30, header->height() / 2);
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, name);
  EXPECT_EQ(ShownNames(View).front(), "监控");
  EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, name);
  EXPECT_EQ(ShownNames(View).front(), "Alpha");
  EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
}

// ---- Filtering --------------------------------------------------------------------------

struct FilterCase {
  const char* Name;
  TExplorerNodeData Node;
  std::vector<std::string> Shown;
};

class ItemListFilter : public ItemListSorting, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(ItemListFilter, ShowsTheRowsOfTheExplorerNode) {
  const FilterCase& c = GetParam();
  View.ExplorerSelectionChanged({TExplorerNodeData::KindServiceType, "PING", 5});
  View.ExplorerSelectionChanged(c.Node);
  EXPECT_EQ(ShownNames(View), c.Shown);
  EXPECT_EQ(View.ListModel().rowCount(), 6) << "hidden rows stay in the list";
}

INSTANTIATE_TEST_SUITE_P(
    Nodes, ItemListFilter,
    ::testing::Values(
        FilterCase{"All", {TExplorerNodeData::KindAll, "All", 0},
                   {"_tmp", "beta", "监控", "Alpha", Edith, "zeta"}},
        FilterCase{"KindHttps", {TExplorerNodeData::KindServiceType, "HTTPS", 1}, {"zeta"}},
        FilterCase{"KindDatabase", {TExplorerNodeData::KindServiceType, "Database", 7},
                   {"监控"}},
        FilterCase{"KindWithoutItems", {TExplorerNodeData::KindServiceType, "POP3", 4}, {}},
        FilterCase{"ServerOfUrl", {TExplorerNodeData::KindServer, "web.example.com", 0},
                   {"beta"}},
        FilterCase{"ServerWithPort", {TExplorerNodeData::KindServer, "ftp.example.com:2121", 0},
                   {"Alpha"}},
        FilterCase{"ServerComparedWithCase", {TExplorerNodeData::KindServer, "dns.example.com", 0},
                   {}},
        FilterCase{"ServerInItsOwnCase", {TExplorerNodeData::KindServer, "Dns.example.com", 0},
                   {Edith}},
        // A group node cannot be focused; were it passed, it changes nothing.
        FilterCase{"GroupChangesNothing", {TExplorerNodeData::KindServerGroup, "Server", 0},
                   {"_tmp"}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(ItemListSorting, AFilterKeepsTheSortAndThenFocusesTheFirstRowOfAVisibleWindow) {
  View.HeaderClicked(ColName);  // descending
  QSignalSpy focused(&View, &TItemListView::FocusedItemChanged);
  View.ExplorerSelectionChanged({TExplorerNodeData::KindServer, "web.example.com", 0});
  EXPECT_EQ(View.FocusedItem(), nullptr) << "a hidden window focuses no row";
  EXPECT_EQ(focused.count(), 0);

  View.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&View));
  View.selectionModel()->select(View.SortModel().index(0, 0),
                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
  View.ExplorerSelectionChanged({TExplorerNodeData::KindAll, "All", 0});
  EXPECT_EQ(ShownNames(View).front(), "监控");
  ASSERT_NE(View.FocusedItem(), nullptr);
  EXPECT_EQ(View.FocusedItem()->Name, "监控");
  EXPECT_EQ(NamesOf(View.SelectedItems()), (std::vector<std::string>{"监控"}));
  EXPECT_TRUE(View.hasFocus());
  ASSERT_GE(focused.count(), 1);
  EXPECT_EQ(focused.last().at(0).value<TbaseMonitorItem*>()->Name, "监控");
}

TEST(ItemListHiddenRow, AHiddenStartedItemKeepsBeingMonitored) {
  TempDataFolder data;
  testsupport::RegisterFakeMonitorKind();
  TItemListView view;
  auto item = MakeItem({"pinger", 5, "10.0.0.9", 1, 1});
  view.AddItem(MakeItem({"web", 0, "http://web.example.com/", 60, 2}));
  view.AddItem(item);
  item->Start();
  ASSERT_TRUE(item->WaitForChecks(1, 5s));
  view.ExplorerSelectionChanged({TExplorerNodeData::KindServiceType, "HTTP", 0});
  ASSERT_EQ(ShownNames(view), (std::vector<std::string>{"web"}));

  EXPECT_TRUE(item->WaitForChecks(2, 5s)) << "the hidden item was not checked again";
  EXPECT_EQ(item->State.load(), TbaseMonitorItem::StateRunning);
  // Its repaint reaches the source model and stops at the filter.
  QSignalSpy shown(&view.SortModel(), &QAbstractItemModel::dataChanged);
  view.RefreshItem(item.get());
  EXPECT_EQ(shown.count(), 0);
  item->Stop();
  EXPECT_TRUE(WaitForMonitorThreads(5s));
}

// ---- Selection, focus and the window's commands ---------------------------------------------

class ItemListSelection : public ItemListSorting {
 protected:
  void SetUp() override {
    ItemListSorting::SetUp();
    View.resize(700, 300);
    View.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&View));
  }
  QPoint RowCenter(int row) const {
    return View.visualRect(View.SortModel().index(row, ColKind)).center();
  }
  void Select(std::initializer_list<int> rows) {
    View.selectionModel()->clearSelection();
    for (int row : rows) {
      View.selectionModel()->select(View.SortModel().index(row, 0),
                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
  }
  std::vector<const TbaseMonitorItem*> ItemsAt(std::initializer_list<int> rows) const {
    std::vector<const TbaseMonitorItem*> items;
    for (int row : rows) items.push_back(View.ListModel().ItemAt(
        View.SortModel().mapToSource(View.SortModel().index(row, 0)).row()).get());
    return items;
  }
};

TEST_F(ItemListSelection, SelectedItemsComeInListOrderAndAClickFocusesItsRow) {
  Select({4, 1, 3});
  EXPECT_EQ(NamesOf(View.SelectedItems()),
            (std::vector<std::string>{"beta", "Alpha", Edith}));

  QSignalSpy focused(&View, &TItemListView::FocusedItemChanged);
  QTest::mouseClick(View.viewport(), Qt::LeftButton, {}, RowCenter(2));
  ASSERT_EQ(focused.count(), 1);
  EXPECT_EQ(focused.at(0).at(0).value<TbaseMonitorItem*>()->Name, "监控");
  EXPECT_EQ(View.FocusedItem()->Name, "监控");
  EXPECT_EQ(NamesOf(View.SelectedItems()), (std::vector<std::string>{"监控"}));
  QTest::mouseClick(View.viewport(), Qt::LeftButton, Qt::ControlModifier, RowCenter(0));
  EXPECT_EQ(NamesOf(View.SelectedItems()), (std::vector<std::string>{"_tmp", "监控"}));
}

TEST_F(ItemListSelection, DoubleClickAsksForEdit) {
  QSignalSpy edit(&View, &TItemListView::EditRequested);
  QTest::mouseDClick(View.viewport(), Qt::LeftButton, {}, RowCenter(1));
  EXPECT_EQ(edit.count(), 1);
  EXPECT_EQ(NamesOf(View.SelectedItems()), (std::vector<std::string>{"beta"}));
}

TEST_F(ItemListSelection, RightClickSelectsAndOpensTheWindowsActions) {
  QAction edit(QStringLiteral("编辑"));
  QAction remove(QStringLiteral("删除"));
  QAction separator;
  separator.setSeparator(true);
  QAction start(QStringLiteral("开始"));
  View.SetContextActions({&edit, &remove, &separator, &start});

  QTest::mouseClick(View.viewport(), Qt::RightButton, {}, RowCenter(3));
  EXPECT_EQ(NamesOf(View.SelectedItems()), (std::vector<std::string>{"Alpha"}));

  QList<QAction*> shown;
  QTimer::singleShot(0, [&] {
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
      shown = menu->actions();
      menu->close();
    }
  });
  QContextMenuEvent event(QContextMenuEvent::Mouse, RowCenter(3),
                          View.viewport()->mapToGlobal(RowCenter(3)));
  QApplication::sendEvent(View.viewport(), &event);
  EXPECT_EQ(shown, (QList<QAction*>{&edit, &remove, &separator, &start}));
}

struct RemoveCase {
  const char* Name;
  std::vector<int> Removed;  // rows in the creation order shown
  std::string Focused;       // "" for none
};

class ItemListRemoval : public ItemListSelection,
                        public ::testing::WithParamInterface<RemoveCase> {};

TEST_P(ItemListRemoval, TheFollowingRowOrElseThePreviousOneTakesTheFocus) {
  const RemoveCase& c = GetParam();
  std::vector<const TbaseMonitorItem*> removed;
  for (int row : c.Removed) removed.push_back(ItemsAt({row}).front());
  View.RemoveItems(removed);
  EXPECT_EQ(View.ListModel().rowCount(), 6 - static_cast<int>(c.Removed.size()));
  if (c.Focused.empty()) {
    EXPECT_EQ(View.FocusedItem(), nullptr);
    return;
  }
  ASSERT_NE(View.FocusedItem(), nullptr);
  EXPECT_EQ(View.FocusedItem()->Name, c.Focused);
  EXPECT_EQ(NamesOf(View.SelectedItems()), (std::vector<std::string>{c.Focused}));
  EXPECT_TRUE(View.hasFocus());
}

// Shown rows: _tmp, beta, 监控, Alpha, Édith, zeta.
INSTANTIATE_TEST_SUITE_P(
    Cases, ItemListRemoval,
    ::testing::Values(RemoveCase{"OneInTheMiddle", {2}, "Alpha"},
                      RemoveCase{"SeveralApart", {1, 3}, Edith},
                      RemoveCase{"TheLast", {5}, Edith},
                      RemoveCase{"TheLastTwoAndTheFirst", {0, 4, 5}, "Alpha"},
                      RemoveCase{"All", {0, 1, 2, 3, 4, 5}, ""}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(ItemListSelection, RemovalCountsOnlyTheVisibleRows) {
  View.AddItem(MakeItem({"beta 2", 0, "http://web.example.com/other", 60, 7}));
  View.ExplorerSelectionChanged({TExplorerNodeData::KindServer, "web.example.com", 0});
  ASSERT_EQ(ShownNames(View), (std::vector<std::string>{"beta", "beta 2"}));
  View.RemoveItems(ItemsAt({0}));
  ASSERT_NE(View.FocusedItem(), nullptr);
  EXPECT_EQ(View.FocusedItem()->Name, "beta 2") << "the next row in the list is hidden";
  View.RemoveItems(ItemsAt({0}));
  EXPECT_EQ(View.FocusedItem(), nullptr) << "a hidden row must not take the focus";
}

TEST_F(ItemListSelection, AnEditedItemTakesTheRowOfTheOldOne) {
  const TbaseMonitorItem* old = ItemsAt({2}).front();
  View.ReplaceItem(old, MakeItem({"监控 v2", 7, "Driver=SQLite3;Database=/tmp/y.db", 60, 99}));
  EXPECT_EQ(ShownNames(View), (std::vector<std::string>{"_tmp", "beta", "监控 v2", "Alpha",
                                                       Edith, "zeta"}));
  EXPECT_EQ(View.ListModel().RowOf(old), -1);
  EXPECT_EQ(Text(View.SortModel(), 2, ColInterval), "60 sec.");
}

}  // namespace
