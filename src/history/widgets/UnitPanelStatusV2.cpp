/*
 * Builds the status panel: a bold header above a horizontal splitter, with the statistics list on
 * the left and the chart, the list of all results and the list of failures as tabs on the right.
 * ShowResults gives one shared, read-only results vector to both lists and the chart. ShowSnapshot
 * only forwards a snapshot's statistics and results to ShowStatistics and ShowResults.
 */
#include "history/widgets/UnitPanelStatusV2.h"

#include <QLabel>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "history/widgets/DetailInfoListVST.h"
#include "history/widgets/StatisticListVST.h"
#include "history/widgets/StatusChart.h"

// Each child gets its container as parent, so member declaration order matters: Splitter is built
// before the tab widgets, and the tab widgets before their pages.
TStatusPanelV2::TStatusPanelV2(QWidget* parent)
    : QWidget(parent),
      HeaderLabel(new QLabel(this)),
      Splitter(new QSplitter(Qt::Horizontal, this)),
      LeftPages(new QTabWidget(Splitter)),
      RightPages(new QTabWidget(Splitter)),
      Statistics(new TStatisticListVST(LeftPages)),
      TimeChart(new TStatusChart(RightPages)),
      AllResults(new TDetailInfoListVST(false, RightPages)),
      Failures(new TDetailInfoListVST(true, RightPages)) {
  QFont bold = HeaderLabel->font();
  bold.setBold(true);
  HeaderLabel->setFont(bold);
  HeaderLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  HeaderLabel->setMinimumHeight(25);
  // Plain text, so a name containing markup is shown literally.
  HeaderLabel->setTextFormat(Qt::PlainText);
  // Shows the header prefix with an empty name until the owner sets one.
  SetItemName({});

  LeftPages->addTab(Statistics, tr("Monitoring Statistic"));
  RightPages->addTab(TimeChart, tr("Chart"));
  RightPages->addTab(AllResults, tr("Details"));
  RightPages->addTab(Failures, tr("Failure Details"));
  RightPages->setCurrentWidget(TimeChart);

  Splitter->setHandleWidth(6);
  Splitter->setChildrenCollapsible(false);
  // The left side keeps its width when the panel resizes; the right side takes all extra width.
  Splitter->setStretchFactor(0, 0);
  Splitter->setStretchFactor(1, 1);
  // The statistics page is 280 pixels wide, or what its texts need in a
  // larger font.
  const int left = std::max(280, Statistics->WidthForContents() + 8);
  // For example, a left width of 280 gives 840 on the right, a 1:3 split.
  Splitter->setSizes({left, 3 * left});

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(HeaderLabel);
  // Stretch 1 gives the splitter all the height below the header.
  layout->addWidget(Splitter, 1);
}

void TStatusPanelV2::SetItemName(const std::string& name) {
  HeaderLabel->setText(tr("  Monitor Item Name: %1").arg(QString::fromStdString(name)));
}

void TStatusPanelV2::ShowStatistics(const TStatisticInfo& statistics) {
  Statistics->FillStatistics(statistics);
}

void TStatusPanelV2::ShowResults(std::vector<TstatusInfo> results) {
  // The vector is moved into the shared pointer, so its elements are not copied.
  ShowResults(std::make_shared<const std::vector<TstatusInfo>>(std::move(results)));
}

void TStatusPanelV2::ShowResults(TSharedResults results) {
  AllResults->FillResults(results);
  Failures->FillResults(results);
  // The chart gets the pointer last, by move, after both lists have taken their copies; moving it
  // earlier would hand them a null pointer.
  TimeChart->FillChart(std::move(results));
}

void TStatusPanelV2::ShowSnapshot(TMonitorSnapshot snapshot) {
  ShowStatistics(snapshot.Statistics);
  ShowResults(std::move(snapshot.Results));
}

void TStatusPanelV2::Clear() {
  ShowStatistics(TStatisticInfo{});
  // A fresh empty vector, so the lists drop their reference to the previous results.
  const TSharedResults none = std::make_shared<const std::vector<TstatusInfo>>();
  AllResults->FillResults(none);
  Failures->FillResults(none);
  TimeChart->Clear();
}
