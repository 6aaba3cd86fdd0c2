/*
 * Assigns access keys to the captions of each window as it is shown. The filter reacts to Show
 * events of top-level widgets and passes the window to GiveKeys. GiveKeys keys menu-bar titles,
 * each menu's items and the window's own buttons, each group separately through WithAccessKeys.
 */
#include "tool/gui/access_key_filter.h"

#include <QAbstractButton>
#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>
#include <QWidget>
#include <string>
#include <vector>

#include "tool/shell/access_keys.h"

namespace till::prog {
namespace {

// Only captions that WithAccessKeys changed are written back, so an unchanged caption is never set
// again.
template <class Item, class Get, class Set>
void Key(const QList<Item*>& items, Get get, Set set) {
  std::vector<std::string> captions;
  for (Item* item : items) captions.push_back(get(item).toStdString());
  const auto keyed = WithAccessKeys(captions);
  for (qsizetype i = 0; i < items.size(); ++i)
    if (keyed[std::size_t(i)] != captions[std::size_t(i)])
      set(items[i], QString::fromStdString(keyed[std::size_t(i)]));
}

// Separators and actions without text take no part in a group's lettering.
QList<QAction*> Items(const QWidget* owner) {
  QList<QAction*> items;
  for (QAction* a : owner->actions())
    if (!a->isSeparator() && !a->text().isEmpty()) items << a;
  return items;
}

}  // namespace

void TAccessKeyFilter::GiveKeys(QMenu* menu) {
  Key(
      Items(menu), [](QAction* a) { return a->text(); }, [](QAction* a, const QString& t) { a->setText(t); });
  // Submenus are keyed after their parent's items, each as a group of its own.
  for (QAction* a : menu->actions())
    if (a->menu()) GiveKeys(a->menu());
}

void TAccessKeyFilter::GiveKeys(QMenuBar* bar) {
  Key(
      Items(bar), [](QAction* a) { return a->text(); }, [](QAction* a, const QString& t) { a->setText(t); });
  for (QAction* a : bar->actions())
    if (a->menu()) GiveKeys(a->menu());
}

void TAccessKeyFilter::GiveKeys(QWidget* window) {
  // A popup menu is itself a window, so when it shows, only its items and submenus are keyed.
  if (auto* menu = qobject_cast<QMenu*>(window)) {
    GiveKeys(menu);
    return;
  }
  for (QMenuBar* bar : window->findChildren<QMenuBar*>()) GiveKeys(bar);
  // The buttons of the window; tool buttons show an action's text, which its menus key.
  QList<QAbstractButton*> buttons;
  for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
    if (!qobject_cast<QToolButton*>(b) && b->window() == window && !b->text().isEmpty()) buttons << b;
  Key(
      buttons, [](QAbstractButton* b) { return b->text(); },
      [](QAbstractButton* b, const QString& t) { b->setText(t); });
}

bool TAccessKeyFilter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Show && watched->isWidgetType()) {
    auto* widget = static_cast<QWidget*>(watched);
    if (widget->isWindow()) GiveKeys(widget);
  }
  // Never consumes the event, so the window still shows normally.
  return QObject::eventFilter(watched, event);
}

}  // namespace till::prog
