/*
 * A tool window that shows the machines, objects, instances and counters reported by the counter
 * library as a tree, turns a chosen counter into its path and into a line of script code for the
 * function given to ShowFor, and measures a counter's value on right-click. ShowFor rebuilds the
 * tree each time, capped at MaxTreeEntries entries. A measurement holds one counter handle in
 * fMeasureHandle from Measure until FinishMeasurement or StopMeasurement removes it.
 */
#include "ui/counterbrowser.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/counterlibrary.h"

namespace {

// Each item records whether it is a machine, object, instance or counter in its user-role data;
// Kind gives 0 for a null item.
constexpr int KindRole = Qt::UserRole;

int Kind(const QTreeWidgetItem* AItem) {
  return AItem ? AItem->data(0, KindRole).toInt() : 0;
}

}  // namespace

TCounterBrowser::TCounterBrowser(pixmora::platform::TCounterLibrary& ALibrary, QWidget* AParent)
    : QWidget(AParent, Qt::Tool | Qt::WindowStaysOnTopHint), fLibrary(ALibrary) {
  setObjectName(QStringLiteral("TPDH_Form"));
  setWindowTitle(tr("Performance counters"));
  MeasuringText = tr("Measuring the counter's value...");
  fTree = new QTreeWidget;
  fTree->setObjectName(QStringLiteral("PDH_ObjView"));
  fTree->setHeaderHidden(true);
  // The filter sees mouse releases on the tree, which ItemReleased uses for selecting and
  // measuring.
  fTree->viewport()->installEventFilter(this);
  fInsert = new QPushButton(tr("Insert"));
  fInsert->setObjectName(QStringLiteral("PDH_InsertCode"));
  fInsert->setToolTip(tr("Insert the registration of the selected counter into the script"));
  fValue = new QLabel;
  fValue->setObjectName(QStringLiteral("PDH_CValue"));
  fValue->setFrameShape(QFrame::StyledPanel);
  fValue->setWordWrap(true);
  auto* close = new QPushButton(tr("Close"));
  close->setObjectName(QStringLiteral("PDH_Close"));
  auto* hint = new QLabel(tr("Right-click a counter to measure its value."));
  hint->setWordWrap(true);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(fInsert);
  buttons->addStretch();
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(fTree, 1);
  layout->addWidget(hint);
  layout->addWidget(fValue);
  layout->addLayout(buttons);
  connect(fInsert, &QPushButton::clicked, this, &TCounterBrowser::InsertCode);
  connect(close, &QPushButton::clicked, this, &QWidget::close);
  // Activating a counter (double-click or Enter) inserts its code at once; other kinds of item do
  // nothing.
  connect(fTree, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* AItem) {
    if (Kind(AItem) == ikCounter) InsertCode();
  });
  connect(fTree, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* AItem) { fInsert->setEnabled(Kind(AItem) == ikCounter); });
  fInsert->setEnabled(false);
  fValue->hide();
}

TCounterBrowser::~TCounterBrowser() {
  // A measurement still pending gives its counter back to the library.
  StopMeasurement();
}

void TCounterBrowser::ShowFor(const TScriptBaseFunction* AFunction, const QString& AName) {
  fFunction = AFunction;
  fFunctionName = AName;
  // A measurement of the earlier tree is dropped before the tree is rebuilt.
  StopMeasurement();
  resize(420, 520);
  FillTree();
  if (QTreeWidgetItem* first = fTree->topLevelItem(0)) first->setExpanded(true);
  fInsert->setEnabled(false);
  fValue->hide();
  show();
  raise();
  activateWindow();
}

bool TCounterBrowser::FillTree() {
  fTree->clear();
  int entries = 0;
  bool cut = false;
  // Adds one entry below AParent (or at the top) unless the tree is full.
  const auto add = [&](QTreeWidgetItem* AParent, const QString& AText, TItemKind AKind) {
    if (entries >= MaxTreeEntries) {
      cut = true;
      return static_cast<QTreeWidgetItem*>(nullptr);
    }
    ++entries;
    auto* item = AParent ? new QTreeWidgetItem(AParent) : new QTreeWidgetItem(fTree);
    item->setText(0, AText);
    item->setData(0, KindRole, int(AKind));
    return item;
  };
  QStringList machines;
  if (fLibrary.PDH_EnumMachines(machines)) {
    for (const QString& machine : machines) {
      QTreeWidgetItem* machineItem = add(nullptr, machine, ikMachine);
      if (!machineItem) break;
      QStringList objects;
      if (!fLibrary.PDH_EnumObjects(machine, objects)) continue;
      for (const QString& object : objects) {
        QTreeWidgetItem* objectItem = add(machineItem, object, ikObject);
        if (!objectItem) break;
        QStringList counters, instances;
        if (!fLibrary.PDH_EnumObjectItems(machine, object, counters, instances)) continue;
        // An object without instances has its counters directly below it; otherwise each instance
        // gets the full list of the object's counters.
        if (instances.isEmpty()) {
          for (const QString& counter : counters)
            if (!add(objectItem, counter, ikCounter)) break;
          continue;
        }
        for (const QString& instance : instances) {
          QTreeWidgetItem* instanceItem = add(objectItem, instance, ikInstance);
          if (!instanceItem) break;
          for (const QString& counter : counters)
            if (!add(instanceItem, counter, ikCounter)) break;
        }
      }
    }
  }
  // Sorting happens after the tree is built and orders each level by its text.
  fTree->sortItems(0, Qt::AscendingOrder);
  if (cut) {
    fValue->setText(tr("The list is cut after %1 entries.").arg(MaxTreeEntries));
    fValue->show();
  }
  return !cut;
}

// A counter below an object gives "M\O\C", one below an instance gives "M\O(I)\C"; any other place
// in the tree gives an empty path.
QString TCounterBrowser::CounterPath(const QTreeWidgetItem* AItem) {
  if (Kind(AItem) != ikCounter) return QString();
  const QTreeWidgetItem* parent = AItem->parent();
  if (Kind(parent) == ikObject && Kind(parent->parent()) == ikMachine)
    return parent->parent()->text(0) + u'\\' + parent->text(0) + u'\\' + AItem->text(0);
  if (Kind(parent) == ikInstance && Kind(parent->parent()) == ikObject &&
      Kind(parent->parent()->parent()) == ikMachine) {
    const QTreeWidgetItem* object = parent->parent();
    return object->parent()->text(0) + u'\\' + object->text(0) + u'(' + parent->text(0) +
           QStringLiteral(")\\") + AItem->text(0);
  }
  return QString();
}

QString TCounterBrowser::RegistrationCode(const QString& APath) const {
  // Without a function from ShowFor there is no code to make.
  if (!fFunction) return QString();
  const TScriptBaseFunctionParameterMode mode = ParameterMode ? ParameterMode() : pmTextMode;
  // The first two real parameters: the counter path and the counter's name.
  const TScriptBaseFunctionParameterList& parameters = fFunction->ParameterList(mode);
  TScriptBaseFunctionParameterValueLinkList values;
  int given = 0;
  // The first parameter of kind pkDefault gets the path and the second gets InsertedCounterName;
  // parameters of other kinds are skipped.
  for (int i = 0; i < parameters.Count() && given < 2; ++i) {
    const TScriptBaseFunctionParameter* parameter = parameters.Item(i);
    if (parameter->Kind != pkDefault) continue;
    values.Add(parameter, given == 0 ? APath : QString::fromLatin1(InsertedCounterName));
    ++given;
  }
  return fFunction->Compile(fFunctionName, 2, mode, &values, ctScriptCode);
}

void TCounterBrowser::InsertCode() {
  const QString path = CounterPath(fTree->currentItem());
  // Nothing happens without a counter path or without a receiver for the code.
  if (path.isEmpty() || !OnInsertCode) return;
  const QString code = RegistrationCode(path);
  if (!code.isEmpty()) OnInsertCode(code);
}

bool TCounterBrowser::eventFilter(QObject* AObject, QEvent* AEvent) {
  // The release is not consumed, so the tree still handles it as usual.
  if (AObject == fTree->viewport() && AEvent->type() == QEvent::MouseButtonRelease) {
    auto* event = static_cast<QMouseEvent*>(AEvent);
    ItemReleased(fTree->itemAt(event->position().toPoint()), event->button());
  }
  return QWidget::eventFilter(AObject, AEvent);
}

void TCounterBrowser::ItemReleased(QTreeWidgetItem* AItem, Qt::MouseButton AButton) {
  if (!AItem) return;
  // A right-click also makes the item current, so Insert acts on the counter just measured.
  if (AButton == Qt::RightButton) fTree->setCurrentItem(AItem);
  fInsert->setEnabled(Kind(AItem) == ikCounter);
  if (AButton == Qt::RightButton && Kind(AItem) == ikCounter) Measure(CounterPath(AItem));
}

void TCounterBrowser::Measure(const QString& APath) {
  StopMeasurement();
  fValue->setText(MeasuringText);
  fValue->show();
  uint32_t handle = 0;
  // A handle of 0 means the library did not add the counter.
  fLibrary.PDH_AddCounter(APath, handle);
  if (handle == 0) {
    fValue->setText(tr("%1: no value").arg(APath));
    return;
  }
  fMeasureHandle = handle;
  fMeasurePath = APath;
  // The first collection; FinishMeasurement collects again after MeasureInterval and reads the
  // value.
  fLibrary.PDH_CollectQueryData();
  // The window stays usable while the second passes.
  QTimer::singleShot(MeasureInterval, this, [this, handle] {
    if (fMeasureHandle == handle) FinishMeasurement();
  });
}

void TCounterBrowser::FinishMeasurement() {
  fLibrary.PDH_CollectQueryData();
  int32_t value = 0;
  const bool valid = fLibrary.PDH_GetCounterValue(fMeasureHandle, value);
  fValue->setText(valid ? tr("%1: %2").arg(fMeasurePath).arg(value)
                        : tr("%1: no value").arg(fMeasurePath));
  StopMeasurement();
}

void TCounterBrowser::StopMeasurement() {
  // The handle is reset even when it was 0, so calling this twice removes the counter only once.
  if (fMeasureHandle != 0) fLibrary.PDH_RemoveCounter(fMeasureHandle);
  fMeasureHandle = 0;
}
