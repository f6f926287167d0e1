// Fixed row and column of a string grid as the grid's headers: grey, with the
// texts and sizes of the cells they stand for, and the corner cell painted
// as one more header section.
#include "fixed_cells.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <QTableWidget>

namespace {

// The grid's corner button paints an empty section; this paints its text.
class CornerText : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint) return false;
    auto* corner = static_cast<QAbstractButton*>(watched);
    QStyleOptionHeader option;
    option.initFrom(corner);
    option.rect = corner->rect();
    option.position = QStyleOptionHeader::OnlyOneSection;
    option.text = corner->text();
    option.textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    QPainter painter(corner);
    corner->style()->drawControl(QStyle::CE_Header, &option, &painter, corner);
    return true;
  }
};

// A header that writes each name in the part of its section on view: scrolled
// by pixels, a section cut at the fixed column's edge keeps its name instead
// of showing a blank piece that looks like part of the corner.
class NamedSections : public QHeaderView {
 public:
  using QHeaderView::QHeaderView;

 protected:
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override {
    const QRect shown = rect.intersected(viewport()->rect());
    QHeaderView::paintSection(painter, shown.isEmpty() ? rect : shown, logicalIndex);
  }
};

void UseNamedSections(QTableWidget& grid, Qt::Orientation orientation) {
  const QHeaderView& old = orientation == Qt::Horizontal ? *grid.horizontalHeader() : *grid.verticalHeader();
  auto* header = new NamedSections(orientation, &grid);
  header->setMinimumSectionSize(old.minimumSectionSize());
  header->setDefaultSectionSize(old.defaultSectionSize());
  if (orientation == Qt::Horizontal)
    grid.setHorizontalHeader(header);
  else
    grid.setVerticalHeader(header);
  // A scroll moves the drawn pixels and repaints only the strip it uncovers,
  // but a name drawn in the visible piece of a cut section moves with the
  // section's edge: the whole header is drawn again.
  QScrollBar* bar = orientation == Qt::Horizontal ? grid.horizontalScrollBar() : grid.verticalScrollBar();
  QObject::connect(bar, &QScrollBar::valueChanged, header->viewport(), [header] { header->viewport()->update(); });
}

QAbstractButton* Corner(QTableWidget& grid) {
  return grid.findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly);
}

}  // namespace

void KeepFixedCellsInView(QTableWidget& grid) {
  UseNamedSections(grid, Qt::Horizontal);
  UseNamedSections(grid, Qt::Vertical);
  QHeaderView& top = *grid.horizontalHeader();
  QHeaderView& left = *grid.verticalHeader();
  // Sized before the row and column are hidden, while they still have a size.
  left.setFixedWidth(grid.columnWidth(0));
  top.setFixedHeight(grid.rowHeight(0));
  for (QHeaderView* header : {&top, &left}) {
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setSectionsClickable(false);
    header->setHighlightSections(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setVisible(true);
  }
  grid.setRowHidden(0, true);
  grid.setColumnHidden(0, true);
  if (QAbstractButton* corner = Corner(grid)) corner->installEventFilter(new CornerText(corner));
}

void SetFixedCell(QTableWidget& grid, int column, int row, const QString& text) {
  auto* item = new QTableWidgetItem(text);
  item->setFlags(Qt::ItemIsEnabled);  // no selection, no editing
  item->setBackground(grid.palette().button());
  grid.setItem(row, column, item);
  if (row == 0 && column == 0) {
    if (QAbstractButton* corner = Corner(grid)) {
      corner->setText(text);
      corner->update();
    }
  } else if (row == 0) {
    grid.setHorizontalHeaderItem(column, new QTableWidgetItem(text));
  } else if (column == 0) {
    grid.setVerticalHeaderItem(row, new QTableWidgetItem(text));
  }
}
