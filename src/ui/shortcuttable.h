#pragma once

#include <QKeyCombination>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <vector>

class QWidget;

// The main window's keyboard shortcuts, consulted for every key that reaches
// the window before its controls see it. A row whose condition does not hold
// lets the key pass on. Letters are matched by the key of the lower-case
// letter, so the layout's letter counts, not the position on the keyboard.
class TShortcutTable : public QObject {
  Q_OBJECT
 public:
  struct TRow {
    // The action's name, for the tests and for messages.
    QString Name;
    QList<QKeyCombination> Keys;
    // Empty: always.
    std::function<bool()> Condition;
    std::function<void()> Action;
  };

  // Watches the keys of AWindow and of every widget inside it.
  explicit TShortcutTable(QWidget& AWindow);
  ~TShortcutTable() override;

  void Add(TRow ARow);
  const std::vector<TRow>& Rows() const { return fRows; }
  // The row AKey runs now, or null when the key passes on.
  const TRow* Match(QKeyCombination AKey) const;
  // Runs the row of AKey; false when the key passes on.
  bool Handle(QKeyCombination AKey);

 protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  QWidget& fWindow;
  std::vector<TRow> fRows;
};
