// The explorer tree: its fixed nodes, the server names and their list, the
// focus rules of its nodes, and the item list it filters.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <string>
#include <vector>

#include "engine/UnitMonitorItems.h"
#include "history/ItemCellText.h"
#include "support/RegisteredKinds.h"
#include "ui/ItemListView.h"
#include "ui/UnitExplorer.h"
#include "ListTestItems.h"

using listtest::ItemSpec;
using listtest::MakeItem;

namespace {

std::vector<std::string> Captions(const QTreeWidgetItem* parent) {
  std::vector<std::string> captions;
  for (int i = 0; i < parent->childCount(); ++i) {
    captions.push_back(TVSTExplorer::NodeData(parent->child(i)).Caption);
  }
  return captions;
}

std::vector<std::string> ShownNames(const TItemListView& view) {
  std::vector<std::string> names;
  for (int row = 0; row < view.SortModel().rowCount(); ++row) {
    names.push_back(view.SortModel().index(row, ColName).data().toString().toStdString());
  }
  return names;
}

QTreeWidgetItem* Child(const QTreeWidgetItem* parent, const std::string& caption) {
  for (int i = 0; i < parent->childCount(); ++i) {
    if (TVSTExplorer::NodeData(parent->child(i)).Caption == caption) return parent->child(i);
  }
  return nullptr;
}

// ---- Server names -------------------------------------------------------------------

struct ServerNameCase {
  const char* Name;
  std::string Text;
  std::string Server;
};

class ExtractServerNameCases : public ::testing::TestWithParam<ServerNameCase> {};

TEST_P(ExtractServerNameCases, DropsTheSchemeAndThePath) {
  EXPECT_EQ(ExtractServerName(GetParam().Text), GetParam().Server);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ExtractServerNameCases,
    ::testing::Values(
        ServerNameCase{"HttpUrlWithPath", "http://www.example.com/index.html", "www.example.com"},
        ServerNameCase{"HttpSchemeInCapitals", "HTTP://Www.Example.com", "Www.Example.com"},
        ServerNameCase{"HttpsWithPort", "https://secure.example.com:8443/login?x=1",
                       "secure.example.com:8443"},
        ServerNameCase{"HttpsInMixedCase", "hTTpS://Mixed.Example.com/", "Mixed.Example.com"},
        ServerNameCase{"HostWithPort", "ftp.example.com:2121", "ftp.example.com:2121"},
        ServerNameCase{"Address", "192.168.1.1", "192.168.1.1"},
        ServerNameCase{"Empty", "", ""},
        ServerNameCase{"SchemeOnly", "http://", ""},
        ServerNameCase{"ShorterThanAScheme", "http", "http"},
        ServerNameCase{"PathOnly", "/var/www", ""},
        ServerNameCase{"ConnectionString", "Driver=SQLite3;Database=/var/lib/app.db",
                       "Driver=SQLite3;Database="},
        ServerNameCase{"Utf8Host", "http://例子.测试/路径", "例子.测试"},
        // The scheme is cut as the first characters wherever it was found.
        ServerNameCase{"SchemeFurtherOn", "see http://x.example/y", "p:"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(ServerNames, SortedWithoutCaseFirstSpellingWinsDatabasesLeftOutPasswordsMasked) {
  TMonitorItems items;
  for (const ItemSpec& spec : std::vector<ItemSpec>{
           {"a", 0, "http://web.example.com/status", 60, 1},
           {"b", 3, "WEB.EXAMPLE.COM", 60, 2},
           {"c", 2, "ftp.example.com:2121", 60, 3},
           {"d", 7, "Driver=SQLite3;Database=/tmp/a.db", 60, 4},
           {"e", 1, "https://ops:s3cret@Admin.example.com/", 60, 5},
           {"f", 5, "10.0.0.1", 60, 6},
           {"g", 6, "ftp.example.com:2121", 60, 7},
       }) {
    items.Add(MakeItem(spec));
  }
  EXPECT_EQ(ServerNamesOf(items),
            (std::vector<std::string>{"10.0.0.1", "ftp.example.com:2121",
                                      "ops:****@Admin.example.com", "web.example.com"}));
}

// ---- The tree ----------------------------------------------------------------------------

TEST(Explorer, BuildsAllTheKindsAndAnEmptyServerGroupFullyExpandedWithoutFocus) {
  TVSTExplorer explorer;
  ASSERT_EQ(explorer.topLevelItemCount(), 1);
  const TExplorerNodeData& all = TVSTExplorer::NodeData(explorer.AllNode());
  EXPECT_EQ(all.NodeKind, TExplorerNodeData::KindAll);
  EXPECT_EQ(all.Caption, "All");
  EXPECT_EQ(Captions(explorer.AllNode()), (std::vector<std::string>{"Service Type", "Server"}));
  EXPECT_EQ(TVSTExplorer::NodeData(explorer.ServiceTypeNode()).NodeKind,
            TExplorerNodeData::KindServiceTypeGroup);
  EXPECT_EQ(TVSTExplorer::NodeData(explorer.ServerNode()).NodeKind,
            TExplorerNodeData::KindServerGroup);
  EXPECT_EQ(Captions(explorer.ServiceTypeNode()),
            (std::vector<std::string>{"HTTP", "HTTPS", "FTP", "SMTP", "POP3", "PING", "DNS",
                                      "Database"}));
  for (int kind = 0; kind < 8; ++kind) {
    const QTreeWidgetItem* node = explorer.ServiceTypeNode()->child(kind);
    EXPECT_EQ(TVSTExplorer::NodeData(node).NodeKind, TExplorerNodeData::KindServiceType);
    EXPECT_EQ(TVSTExplorer::NodeData(node).ServiceType, kind);
    EXPECT_EQ(node->toolTip(0), node->text(0));
    EXPECT_TRUE(node->icon(0).isNull());
  }
  EXPECT_EQ(explorer.ServerNode()->childCount(), 0);
  EXPECT_FALSE(explorer.AllNode()->icon(0).isNull());
  EXPECT_FALSE(explorer.ServiceTypeNode()->icon(0).isNull());
  EXPECT_TRUE(explorer.AllNode()->isExpanded());
  EXPECT_TRUE(explorer.ServiceTypeNode()->isExpanded());
  EXPECT_TRUE(explorer.ServerNode()->isExpanded());
  EXPECT_EQ(explorer.FocusedNode(), nullptr);
  EXPECT_EQ(explorer.headerItem()->text(0), QStringLiteral("Classified by"));
}

enum class Focus { None, All, Kind, Server };

struct SetServersCase {
  const char* Name;
  Focus Before;
  int FocusSignals;  // FocusChanged("All") expected
};

class ExplorerSetServers : public ::testing::TestWithParam<SetServersCase> {};

TEST_P(ExplorerSetServers, ReplacesTheServersAndFocusesAll) {
  const SetServersCase& c = GetParam();
  TVSTExplorer explorer;
  explorer.SetServers({"old.example.com", "other.example.com"});
  if (c.Before == Focus::None) explorer.setCurrentItem(nullptr);
  if (c.Before == Focus::Kind) explorer.setCurrentItem(explorer.ServiceTypeNode()->child(5));
  if (c.Before == Focus::Server) explorer.setCurrentItem(explorer.ServerNode()->child(0));
  explorer.ServerNode()->setExpanded(false);

  std::vector<TExplorerNodeData> signalled;
  QObject::connect(&explorer, &TVSTExplorer::FocusChanged,
                   [&](const TExplorerNodeData& node) { signalled.push_back(node); });
  explorer.SetServers({"a.example.com", "b.example.com:8080"});

  EXPECT_EQ(Captions(explorer.ServerNode()),
            (std::vector<std::string>{"a.example.com", "b.example.com:8080"}));
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(TVSTExplorer::NodeData(explorer.ServerNode()->child(i)).NodeKind,
              TExplorerNodeData::KindServer);
  }
  ASSERT_NE(explorer.FocusedNode(), nullptr);
  EXPECT_EQ(explorer.FocusedNode()->NodeKind, TExplorerNodeData::KindAll);
  EXPECT_TRUE(explorer.AllNode()->isSelected());
  EXPECT_TRUE(explorer.ServerNode()->isExpanded());
  ASSERT_EQ(static_cast<int>(signalled.size()), c.FocusSignals);
  for (const TExplorerNodeData& node : signalled) {
    EXPECT_EQ(node.NodeKind, TExplorerNodeData::KindAll);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Focus, ExplorerSetServers,
    ::testing::Values(SetServersCase{"NothingFocused", Focus::None, 1},
                      SetServersCase{"AllFocused", Focus::All, 0},
                      SetServersCase{"KindFocused", Focus::Kind, 1},
                      SetServersCase{"RemovedServerFocused", Focus::Server, 1}),
    [](const auto& info) { return std::string(info.param.Name); });

class ExplorerShown : public ::testing::Test {
 protected:
  void SetUp() override {
    Explorer.resize(220, 400);
    Explorer.SetServers({"a.example.com", "b.example.com"});
    Explorer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Explorer));
  }
  QPoint Center(QTreeWidgetItem* node) const { return Explorer.visualItemRect(node).center(); }
  TVSTExplorer Explorer;
};

TEST_F(ExplorerShown, AClickOnAGroupChangesNothing) {
  QTreeWidgetItem* http = Explorer.ServiceTypeNode()->child(0);
  QTest::mouseClick(Explorer.viewport(), Qt::LeftButton, {}, Center(http));
  ASSERT_EQ(Explorer.currentItem(), http);

  QSignalSpy focus(&Explorer, &TVSTExplorer::FocusChanged);
  for (QTreeWidgetItem* group : {Explorer.ServiceTypeNode(), Explorer.ServerNode()}) {
    QTest::mouseClick(Explorer.viewport(), Qt::LeftButton, {}, Center(group));
    EXPECT_EQ(Explorer.currentItem(), http);
    EXPECT_TRUE(http->isSelected());
    EXPECT_FALSE(group->isSelected());
  }
  EXPECT_EQ(focus.count(), 0);

  QTest::mouseClick(Explorer.viewport(), Qt::LeftButton, {}, Center(Explorer.ServerNode()->child(1)));
  ASSERT_EQ(focus.count(), 1);
  EXPECT_EQ(focus.at(0).at(0).value<TExplorerNodeData>().Caption, "b.example.com");
}

TEST_F(ExplorerShown, TheKeyboardStepsOverTheGroups) {
  Explorer.setFocus();
  Explorer.setCurrentItem(Explorer.AllNode());
  QTest::keyClick(&Explorer, Qt::Key_Down);
  EXPECT_EQ(Explorer.currentItem(), Explorer.ServiceTypeNode()->child(0));
  QTest::keyClick(&Explorer, Qt::Key_Up);
  EXPECT_EQ(Explorer.currentItem(), Explorer.AllNode());
  Explorer.setCurrentItem(Explorer.ServiceTypeNode()->child(7));
  QTest::keyClick(&Explorer, Qt::Key_Down);
  EXPECT_EQ(Explorer.currentItem(), Explorer.ServerNode()->child(0));
  QTest::keyClick(&Explorer, Qt::Key_Up);
  EXPECT_EQ(Explorer.currentItem(), Explorer.ServiceTypeNode()->child(7));
}

TEST_F(ExplorerShown, ShowAllItemsFocusesAllOnce) {
  Explorer.setCurrentItem(Explorer.ServiceTypeNode()->child(5));
  QSignalSpy focus(&Explorer, &TVSTExplorer::FocusChanged);
  Explorer.ShowAllItems();
  ASSERT_EQ(focus.count(), 1);
  EXPECT_EQ(focus.at(0).at(0).value<TExplorerNodeData>().NodeKind, TExplorerNodeData::KindAll);
  Explorer.ShowAllItems();
  EXPECT_EQ(focus.count(), 1);
}

// ---- Explorer and list together, as the main window joins them ----------------------------

class ExplorerAndList : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* layout = new QVBoxLayout(&Window);
    Explorer = new TVSTExplorer(&Window);
    List = new TItemListView(&Window);
    layout->addWidget(Explorer);
    layout->addWidget(List);
    QObject::connect(Explorer, &TVSTExplorer::FocusChanged, List,
                     &TItemListView::ExplorerSelectionChanged);
    for (const ItemSpec& spec : std::vector<ItemSpec>{
             {"web", 0, "http://web.example.com/status", 60, 1},
             {"mail", 3, "WEB.EXAMPLE.COM", 60, 2},
             {"orders", 7, "Driver=SQLite3;Database=/tmp/orders.db", 60, 3},
             {"files", 2, "ftp.example.com:2121", 60, 4},
             {"router", 5, "10.0.0.1", 60, 5},
         }) {
      Add(MakeItem(spec));
    }
    List->SetItems(Items);
    Explorer->RebuildServerList(Items);  // start-up: the window is not shown yet
    Window.resize(400, 600);
    Window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
  }
  void Add(TMonitorItems::ItemPtr item) { Items.Add(std::move(item)); }
  void Choose(QTreeWidgetItem* node) { Explorer->setCurrentItem(node); }

  QWidget Window;
  TVSTExplorer* Explorer = nullptr;
  TItemListView* List = nullptr;
  TMonitorItems Items;
};

TEST_F(ExplorerAndList, StartUpShowsEveryRowWithoutFocusingOne) {
  EXPECT_EQ(Captions(Explorer->ServerNode()),
            (std::vector<std::string>{"10.0.0.1", "ftp.example.com:2121", "web.example.com"}));
  EXPECT_EQ(ShownNames(*List), (std::vector<std::string>{"web", "mail", "orders", "files", "router"}));
  EXPECT_EQ(List->FocusedItem(), nullptr);
}

TEST_F(ExplorerAndList, AServerNodeShowsOnlyTheItemsOfItsExactSpelling) {
  Choose(Child(Explorer->ServerNode(), "web.example.com"));
  EXPECT_EQ(ShownNames(*List), (std::vector<std::string>{"web"}));
  ASSERT_NE(List->FocusedItem(), nullptr);
  EXPECT_EQ(List->FocusedItem()->Name, "web");
  Choose(Child(Explorer->ServerNode(), "ftp.example.com:2121"));
  EXPECT_EQ(ShownNames(*List), (std::vector<std::string>{"files"}));
}

TEST_F(ExplorerAndList, TheDatabaseKindShowsTheItemThatHasNoServerNode) {
  Choose(Child(Explorer->ServiceTypeNode(), "Database"));
  EXPECT_EQ(ShownNames(*List), (std::vector<std::string>{"orders"}));
  Choose(Explorer->AllNode());
  EXPECT_EQ(ShownNames(*List).size(), 5u);
}

TEST_F(ExplorerAndList, ClickingAGroupLeavesTheFilter) {
  QTreeWidgetItem* ping = Child(Explorer->ServiceTypeNode(), "PING");
  QTest::mouseClick(Explorer->viewport(), Qt::LeftButton, {},
                    Explorer->visualItemRect(ping).center());
  ASSERT_EQ(ShownNames(*List), (std::vector<std::string>{"router"}));
  for (QTreeWidgetItem* group : {Explorer->ServiceTypeNode(), Explorer->ServerNode()}) {
    QTest::mouseClick(Explorer->viewport(), Qt::LeftButton, {},
                      Explorer->visualItemRect(group).center());
    EXPECT_EQ(ShownNames(*List), (std::vector<std::string>{"router"}));
  }
}

TEST_F(ExplorerAndList, NewEditAndDeleteRebuildTheServersAndShowEveryRow) {
  // New while "PING" is focused: the new row, "All", every row, first focused.
  Choose(Child(Explorer->ServiceTypeNode(), "PING"));
  ASSERT_EQ(ShownNames(*List), (std::vector<std::string>{"router"}));
  auto added = MakeItem({"shop", 1, "https://shop.example.com/cart", 60, 6});
  Add(added);
  List->AddItem(added);
  Explorer->RebuildServerList(Items);
  EXPECT_EQ(Explorer->FocusedNode()->NodeKind, TExplorerNodeData::KindAll);
  EXPECT_EQ(ShownNames(*List),
            (std::vector<std::string>{"web", "mail", "orders", "files", "router", "shop"}));
  ASSERT_NE(List->FocusedItem(), nullptr);
  EXPECT_EQ(List->FocusedItem()->Name, "web");
  EXPECT_EQ(List->SelectedItems().size(), 1u);
  EXPECT_EQ(Captions(Explorer->ServerNode()),
            (std::vector<std::string>{"10.0.0.1", "ftp.example.com:2121", "shop.example.com",
                                      "web.example.com"}));

  // Edit: the web item now checks another server; the upper-case spelling of
  // the mail item becomes the server's only name.
  const TbaseMonitorItem* web = Items.Items(0).get();
  auto edited = MakeItem({"web", 0, "http://portal.example.com/", 60, 1});
  List->ReplaceItem(web, edited);
  Items.Extract(web);
  Add(edited);
  Explorer->RebuildServerList(Items);
  EXPECT_EQ(Captions(Explorer->ServerNode()),
            (std::vector<std::string>{"10.0.0.1", "ftp.example.com:2121", "portal.example.com",
                                      "shop.example.com", "WEB.EXAMPLE.COM"}));

  // Delete the FTP item while its server node is focused.
  Choose(Child(Explorer->ServerNode(), "ftp.example.com:2121"));
  QSignalSpy focus(Explorer, &TVSTExplorer::FocusChanged);
  const TbaseMonitorItem* files = Items.Items(Items.IndexOf(List->FocusedItem().get())).get();
  List->RemoveItems({files});
  Items.Extract(files);
  Explorer->RebuildServerList(Items);
  EXPECT_EQ(Captions(Explorer->ServerNode()),
            (std::vector<std::string>{"10.0.0.1", "portal.example.com", "shop.example.com",
                                      "WEB.EXAMPLE.COM"}));
  ASSERT_EQ(focus.count(), 1);
  EXPECT_EQ(ShownNames(*List),
            (std::vector<std::string>{"web", "mail", "orders", "router", "shop"}));
}

}  // namespace
