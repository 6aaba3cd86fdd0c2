#pragma once
// A row of buttons that wraps onto further rows when the window is narrow, so that no action
// ever hides behind an overflow chevron as on a tool bar. Actions added with addAction become
// text buttons; other widgets (a drop-down button) are added with AddWidget.
#include <QLayout>
#include <QList>
#include <QWidget>

namespace till::prog {

// Lays its items out left to right and starts a new row where the width ends.
class TFlowLayout : public QLayout {
 public:
  explicit TFlowLayout(QWidget* parent = nullptr);
  ~TFlowLayout() override;

  void addItem(QLayoutItem* item) override;
  int count() const override { return int(items_.size()); }
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;
  Qt::Orientations expandingDirections() const override { return {}; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize minimumSize() const override;
  QSize sizeHint() const override;
  void setGeometry(const QRect& rect) override;

 private:
  int DoLayout(const QRect& rect, bool apply) const;

  QList<QLayoutItem*> items_;
};

class TActionBar : public QWidget {
  Q_OBJECT

 public:
  explicit TActionBar(QWidget* parent = nullptr);
  void AddWidget(QWidget* widget);

 protected:
  void actionEvent(QActionEvent* event) override;

 private:
  TFlowLayout* flow_;
};

}  // namespace till::prog
