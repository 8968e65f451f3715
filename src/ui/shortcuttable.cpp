#include "ui/shortcuttable.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace {

// Keypad and group-switch flags do not make another shortcut.
constexpr Qt::KeyboardModifiers ShortcutModifiers =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

}  // namespace

TShortcutTable::TShortcutTable(QWidget& AWindow) : QObject(&AWindow), fWindow(AWindow) {
  setObjectName(QStringLiteral("ShortcutTable"));
  qApp->installEventFilter(this);
}

TShortcutTable::~TShortcutTable() {
  if (qApp) qApp->removeEventFilter(this);
}

void TShortcutTable::Add(TRow ARow) {
  fRows.push_back(std::move(ARow));
}

const TShortcutTable::TRow* TShortcutTable::Match(QKeyCombination AKey) const {
  const QKeyCombination key(AKey.keyboardModifiers() & ShortcutModifiers, AKey.key());
  for (const TRow& row : fRows)
    if (row.Keys.contains(key) && (!row.Condition || row.Condition())) return &row;
  return nullptr;
}

bool TShortcutTable::Handle(QKeyCombination AKey) {
  const TRow* row = Match(AKey);
  if (!row) return false;
  row->Action();
  return true;
}

bool TShortcutTable::eventFilter(QObject* AWatched, QEvent* AEvent) {
  const QEvent::Type type = AEvent->type();
  if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride) return false;
  auto* widget = qobject_cast<QWidget*>(AWatched);
  if (!widget || widget->window() != &fWindow) return false;
  auto* key = static_cast<QKeyEvent*>(AEvent);
  // A letter typed with Shift still names the lower-case letter's key.
  const QKeyCombination combination(key->modifiers(), Qt::Key(key->key()));
  if (type == QEvent::ShortcutOverride) {
    // Claims the key, so neither a menu's shortcut nor the control takes it
    // first; the key press that follows runs the row.
    if (Match(combination)) {
      AEvent->accept();
      return true;
    }
    return false;
  }
  return Handle(combination);
}
