#pragma once
// The bar chart of the time taken by each check: one bar per result, ten in
// view, a horizontal scroll bar once there are ten or more, and a
// logarithmic vertical axis.
//
// The chart paints itself and draws only the bars in view, so a million
// results cost no more to show or scroll than ten: the bars are read from
// the panel's shared results when painted, never copied into a series.

#include <QWidget>

#include <cstdint>

#include "history/widgets/ResultListModel.h"

class QScrollBar;

class TStatusChart : public QWidget {
  Q_OBJECT

 public:
  static constexpr int BarsInView = 10;
  static constexpr int BarWidth = 12;
  // A bar of 0 ms (a check under one millisecond, a refused connection)
  // has no place on a logarithmic axis. It stands on a floor: half the
  // height of a 1 ms bar (halfway from the foot of the axis to 1 ms on the
  // log scale), and never under this many pixels.
  static constexpr int MinZeroBarHeight = 2;
  static const QColor OkColor;
  static const QColor ErrorColor;

  explicit TStatusChart(QWidget* parent = nullptr);

  // One bar per result at x = position + 0.5: green for success, red with
  // the label "Error" for failure, none for any other status. The newest
  // bars come into view at the right; from ten bars on, the scroll bar is
  // shown at its end.
  void FillChart(TSharedResults results);
  // Shows the bars of positions p .. p + 9 (the scroll bar's handler).
  void ScrollWindow(int position);
  // No bars, the axis at 0 .. 10 and the scroll bar hidden, as when created.
  void Clear();

  QScrollBar* ScrollBar() const { return HorizontalScroll; }
  std::size_t BarCount() const { return Bars; }
  // The horizontal axis shows [AxisMinimum(), AxisMinimum() + 10].
  double AxisMinimum() const { return AxisMin; }
  // Where the bar of result `position` is drawn, in this widget's
  // coordinates (it may lie outside the plot when not in view); an empty
  // rectangle for a result without a bar.
  QRectF BarRect(std::size_t position) const;
  // The area between the axes, where the bars stand.
  QRectF PlotRect() const;
  // The largest time taken on the vertical axis: the decade at or above the
  // longest check (at least 10 ms).
  double AxisTopMs() const { return TopMs; }

  QSize sizeHint() const override { return {400, 250}; }
  QSize minimumSizeHint() const override { return {160, 120}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  double XOf(double axisValue, const QRectF& plot) const;
  double YOf(double ms, const QRectF& plot) const;
  bool HasBar(std::size_t position) const;
  // The positions of the results that may show in the plot, [first, last).
  std::pair<std::size_t, std::size_t> PositionsInView() const;
  void DrawAxes(QPainter& painter, const QRectF& plot) const;
  void DrawBars(QPainter& painter, const QRectF& plot) const;

  TSharedResults Results;
  std::size_t Bars = 0;
  double TopMs = 10;
  double AxisMin = 0;
  QScrollBar* HorizontalScroll;
  // Panning with the mouse: where the drag started and the scroll position
  // then.
  int DragStartX = 0;
  int DragStartPosition = 0;
};
