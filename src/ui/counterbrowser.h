#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>

#include "script/scriptengineelement.h"

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace pixmora::platform {
class TCounterLibrary;
}

// The counter browser: a small tool window over the main window with the
// machines, objects, instances and counters the counter library reports. It
// measures one counter on request (right button) and inserts the registration
// of the chosen counter into the script editor.
class TCounterBrowser : public QWidget {
  Q_OBJECT
 public:
  // The most tree entries shown; a larger listing is cut there.
  static constexpr int MaxTreeEntries = 20000;
  // Time between the two collections of a measurement (ms).
  static constexpr int MeasureInterval = 1000;
  // The name the inserted registration gives the counter.
  static constexpr const char* InsertedCounterName = "CID1";

  enum TItemKind { ikMachine = 1, ikObject, ikInstance, ikCounter };

  explicit TCounterBrowser(pixmora::platform::TCounterLibrary& ALibrary,
                           QWidget* AParent = nullptr);
  ~TCounterBrowser() override;

  // Shows the browser for the function whose call it inserts (AName is the
  // function's script name): the tree filled afresh, its first node open.
  void ShowFor(const TScriptBaseFunction* AFunction, const QString& AName);
  // Fills the tree from the counter library; false when the listing was cut.
  bool FillTree();

  // The counter path of a counter entry: machine\object\counter, or
  // machine\object(instance)\counter; empty for any other entry.
  static QString CounterPath(const QTreeWidgetItem* AItem);
  // The call inserted for a counter path, in the editor's parameter mode.
  QString RegistrationCode(const QString& APath) const;
  // Inserts the registration of the selected counter.
  void InsertCode();
  // Measures a counter once: a collection now and one a second later; the
  // value panel shows the result.
  void Measure(const QString& APath);

  QTreeWidget& Tree() { return *fTree; }
  QPushButton& InsertButton() { return *fInsert; }
  QLabel& ValuePanel() { return *fValue; }
  bool Measuring() const { return fMeasureHandle != 0; }

  // Receives the code to insert into the editor.
  std::function<void(const QString& ACode)> OnInsertCode;
  // The parameter mode of the editor's block at the cursor.
  std::function<TScriptBaseFunctionParameterMode()> ParameterMode;
  // The localized text shown while measuring.
  QString MeasuringText;

 protected:
  bool eventFilter(QObject* AObject, QEvent* AEvent) override;

 private:
  void ItemReleased(QTreeWidgetItem* AItem, Qt::MouseButton AButton);
  void FinishMeasurement();
  void StopMeasurement();

  pixmora::platform::TCounterLibrary& fLibrary;
  const TScriptBaseFunction* fFunction = nullptr;
  QString fFunctionName;
  QTreeWidget* fTree;
  QPushButton* fInsert;
  QLabel* fValue;
  // The temporary counter of a measurement under way (0: none).
  uint32_t fMeasureHandle = 0;
  QString fMeasurePath;
};
