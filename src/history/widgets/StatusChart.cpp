/*
 * Paints a bar chart of check times from shared results, one bar per result whose status is 0 or
 * 1, with ten axis units in view and a logarithmic vertical axis. FillChart counts the bars, picks
 * the axis top and puts the window at the newest bars. Scroll bar moves, mouse drags and wheel
 * steps all set the scroll bar's value, whose signal calls ScrollWindow to shift the window and
 * repaint. Painting maps result positions and times to pixels through PlotRect, XOf and YOf, and
 * draws only the positions that PositionsInView returns.
 */
#include "history/widgets/StatusChart.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/DateTime.h"

const QColor TStatusChart::OkColor(0, 155, 0);
const QColor TStatusChart::ErrorColor(255, 0, 0);

namespace {

// The foot of the logarithmic axis: half a millisecond, so a 1 ms bar still
// stands out from the axis line.
constexpr double BottomMs = 0.5;
// Pixel spacing around the axis labels and between neighbouring texts.
constexpr int Gap = 4;

}  // namespace

TStatusChart::TStatusChart(QWidget* parent)
    : QWidget(parent),
      Results(std::make_shared<const std::vector<TstatusInfo>>()),
      HorizontalScroll(new QScrollBar(Qt::Horizontal, this)) {
  // paintEvent fills the whole widget with the base colour, so Qt need not clear the background
  // first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::NoFocus);
  HorizontalScroll->setFocusPolicy(Qt::NoFocus);
  HorizontalScroll->setSingleStep(1);
  // One step per bar for arrows, page clicks and drags; the range stays 0 .. 0 and hidden until
  // there are ten bars.
  HorizontalScroll->setPageStep(1);
  HorizontalScroll->setRange(0, 0);
  HorizontalScroll->hide();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // The stretch keeps the scroll bar at the bottom; the chart above it is painted by this widget.
  layout->addStretch(1);
  layout->addWidget(HorizontalScroll);
  connect(HorizontalScroll, &QScrollBar::valueChanged, this, &TStatusChart::ScrollWindow);
}

void TStatusChart::FillChart(TSharedResults results) {
  // Results is never null afterwards; HasBar, BarRect and PositionsInView dereference it without a
  // check.
  Results = results ? std::move(results) : std::make_shared<const std::vector<TstatusInfo>>();
  Bars = 0;
  std::uint32_t longest = 0;
  for (const TstatusInfo& r : *Results) {
    // Only status 0 (success) and 1 (failure) count as bars or raise the axis top.
    if (r.Status > 1) continue;
    ++Bars;
    longest = std::max(longest, r.TimeTaken);
  }
  // The smallest power of ten not under the longest time: 250 ms gives 10, 100, then 1000; 0 to 10
  // ms keeps 10.
  TopMs = 10;
  while (TopMs < longest) TopMs *= 10;
  // The newest bars at the right: the last bar's slot and one empty slot.
  const auto n = static_cast<double>(Bars);
  // With 25 bars the window is 16 .. 26: the last bar is centred at 24.5 and 25 .. 26 stays empty.
  // With 3 bars it is -6 .. 4, so the bars sit at the right.
  AxisMin = n + 1 - BarsInView;
  if (Bars >= static_cast<std::size_t>(BarsInView)) {
    // The end is Bars - 9, the same as AxisMin (25 bars give 16). The blocker keeps setValue from
    // calling ScrollWindow while the chart is being set up.
    const int end = static_cast<int>(std::min<std::size_t>(Bars - (BarsInView - 1), INT_MAX));
    const QSignalBlocker quiet(HorizontalScroll);
    HorizontalScroll->setRange(0, end);
    HorizontalScroll->setValue(end);
    HorizontalScroll->show();
  }
  update();
}

void TStatusChart::ScrollWindow(int position) {
  AxisMin = position;
  update();
}

void TStatusChart::Clear() {
  Results = std::make_shared<const std::vector<TstatusInfo>>();
  Bars = 0;
  TopMs = 10;
  AxisMin = 0;
  const QSignalBlocker quiet(HorizontalScroll);
  HorizontalScroll->setRange(0, 0);
  HorizontalScroll->hide();
  update();
}

bool TStatusChart::HasBar(std::size_t position) const {
  // An index past the results, or a status above 1, has no bar.
  return position < Results->size() && (*Results)[position].Status <= 1;
}

QRectF TStatusChart::PlotRect() const {
  const QFontMetrics fm = fontMetrics();
  // The left margin fits the widest axis number, TopMs itself, plus a gap on each side.
  const double left = fm.horizontalAdvance(QString::number(TopMs, 'f', 0)) + 2 * Gap;
  const double top = fm.height() + 2 * Gap;     // room for the value marks
  const double bottom = fm.height() + 2 * Gap;  // room for the bar labels
  double height = this->height();
  // The scroll bar sits over the bottom of the widget, so its height is taken off the plot.
  if (HorizontalScroll->isVisibleTo(this)) height -= HorizontalScroll->sizeHint().height();
  return QRectF(left, top, std::max(1.0, width() - left - 2 * Gap),
                std::max(1.0, height - top - bottom));
}

double TStatusChart::XOf(double axisValue, const QRectF& plot) const {
  // With AxisMin 16, the centre 20.5 lies 4.5 / 10 of the plot width from its left edge.
  return plot.left() + (axisValue - AxisMin) / BarsInView * plot.width();
}

double TStatusChart::YOf(double ms, const QRectF& plot) const {
  // BottomMs maps to 0 (the plot's bottom) and TopMs to 1 (its top). With TopMs 100, 1 ms gives
  // log10(2) / log10(200) ≈ 0.13.
  const double fraction = std::log10(ms / BottomMs) / std::log10(TopMs / BottomMs);
  return plot.bottom() - fraction * plot.height();
}

QRectF TStatusChart::BarRect(std::size_t position) const {
  if (!HasBar(position)) return {};
  const QRectF plot = PlotRect();
  const std::uint32_t ms = (*Results)[position].TimeTaken;
  const double top =
      ms == 0 ? std::min(YOf(std::sqrt(BottomMs * 1.0), plot), plot.bottom() - MinZeroBarHeight)
              : YOf(ms, plot);
  const double centre = XOf(static_cast<double>(position) + 0.5, plot);
  return QRectF(centre - BarWidth / 2.0, top, BarWidth, plot.bottom() - top);
}

std::pair<std::size_t, std::size_t> TStatusChart::PositionsInView() const {
  // One extra position on each side takes in bars that only partly show at the edges. A window
  // lying wholly left of position 0 gives an empty range.
  const double last = std::ceil(AxisMin + BarsInView) + 1;
  if (last <= 0) return {0, 0};
  const double first = std::max(0.0, std::floor(AxisMin) - 1);
  return {static_cast<std::size_t>(first),
          std::min(Results->size(), static_cast<std::size_t>(last))};
}

void TStatusChart::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().base());
  const QRectF plot = PlotRect();
  DrawAxes(painter, plot);
  DrawBars(painter, plot);
}

void TStatusChart::DrawAxes(QPainter& painter, const QRectF& plot) const {
  const QFontMetrics fm = fontMetrics();
  painter.setPen(palette().color(QPalette::Mid));
  for (double ms = 1; ms <= TopMs; ms *= 10) {
    const double y = YOf(ms, plot);
    painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
  }
  painter.setPen(palette().color(QPalette::Text));
  for (double ms = 1; ms <= TopMs; ms *= 10) {
    const QString text = QString::number(ms, 'f', 0);
    const QRectF box(0, YOf(ms, plot) - fm.height() / 2.0, plot.left() - Gap, fm.height());
    painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter, text);
  }
  painter.drawLine(plot.bottomLeft(), plot.bottomRight());
  painter.drawLine(plot.bottomLeft(), plot.topLeft());
}

void TStatusChart::DrawBars(QPainter& painter, const QRectF& plot) const {
  const QFontMetrics fm = fontMetrics();
  const auto [first, last] = PositionsInView();
  // A text is drawn whole or not at all: left out when it would cross the
  // chart's edge or overlap the text drawn before it (narrow charts).
  const QRectF area = rect();
  auto fits = [&](const QRectF& box, const QRectF& previous) {
    // An empty previous box intersects nothing, so the first text of each row only has to fit
    // inside the widget.
    return area.contains(box) && !box.adjusted(-Gap, 0, Gap, 0).intersects(previous);
  };
  QRectF lastMark;
  QRectF lastLabel;
  for (std::size_t i = first; i < last; ++i) {
    if (!HasBar(i)) continue;
    const QRectF bar = BarRect(i);
    const double centre = bar.center().x();
    // The extra positions from PositionsInView are skipped here when their centre lies outside the
    // plot.
    if (centre < plot.left() || centre > plot.right()) continue;
    const TstatusInfo& r = (*Results)[i];
    const bool failed = r.Status == 1;
    painter.save();
    // Clipping keeps a bar that only partly shows off the axis labels; the 1 px margins keep bar
    // edges that lie on the axes.
    painter.setClipRect(plot.adjusted(0, -1, 1, 1));
    painter.fillRect(bar, failed ? ErrorColor : OkColor);
    painter.restore();

    // The pen is set again for every bar, because a failed bar's label leaves it red.
    painter.setPen(palette().color(QPalette::Text));
    const QString mark = QString::number(r.TimeTaken);
    const double markWidth = fm.horizontalAdvance(mark);
    const QRectF markBox(centre - markWidth / 2, bar.top() - fm.height() - 2, markWidth,
                         fm.height());
    if (fits(markBox, lastMark)) {
      painter.drawText(markBox, Qt::AlignCenter, mark);
      lastMark = markBox;
    }
    const QString label = failed ? tr("Error") : QString::fromStdString(TimeToStr(r.CheckTime));
    const double labelWidth = fm.horizontalAdvance(label);
    const QRectF labelBox(centre - labelWidth / 2, plot.bottom() + Gap, labelWidth, fm.height());
    if (fits(labelBox, lastLabel)) {
      if (failed) painter.setPen(ErrorColor);
      painter.drawText(labelBox, Qt::AlignCenter, label);
      lastLabel = labelBox;
    }
  }
}

void TStatusChart::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    DragStartX = static_cast<int>(event->position().x());
    DragStartPosition = HorizontalScroll->value();
  }
  QWidget::mousePressEvent(event);
}

void TStatusChart::mouseMoveEvent(QMouseEvent* event) {
  // Panning moves along the bars only, one bar at a time like the scroll bar.
  if ((event->buttons() & Qt::LeftButton) != 0 && HorizontalScroll->isVisibleTo(this)) {
    // Dragging left shows later bars. With a 400 px plot, dragging 100 px left moves 2.5 bars;
    // lround makes that 3.
    const double barsMoved = (DragStartX - event->position().x()) / PlotRect().width() * BarsInView;
    HorizontalScroll->setValue(DragStartPosition + static_cast<int>(std::lround(barsMoved)));
  }
  QWidget::mouseMoveEvent(event);
}

void TStatusChart::wheelEvent(QWheelEvent* event) {
  // With no scroll bar, the event goes to QWidget, which leaves it for the parent.
  if (!HorizontalScroll->isVisibleTo(this)) return QWidget::wheelEvent(event);
  const QPoint delta = event->angleDelta();
  // 120 units is one notch of a standard wheel; smaller deltas truncate to 0 steps. Turning the
  // wheel up moves back to older bars.
  const int steps = (delta.y() != 0 ? delta.y() : delta.x()) / 120;
  HorizontalScroll->setValue(HorizontalScroll->value() - steps);
  event->accept();
}
