#pragma once

#include <QWidget>
#include <functional>

class QListWidget;
class QStackedWidget;
class QTextBrowser;
class QTreeWidget;
class QFormLayout;
class TConfigManager;
class TPixmoraClass;

// The options page: every section of the settings a user sets, grouped as a
// user looks for them (display and controller, scripting, editor colours,
// messaging, upload, logging, program and start-up, preview). Every control
// writes its section as soon as it changes.
class TOptionsPage : public QWidget {
  Q_OBJECT
 public:
  explicit TOptionsPage(TPixmoraClass& AEngine, QWidget* AParent = nullptr);

  // Refills every control from the settings (after the controller changed).
  void Reload();
  // Refills the controller list.
  void ReloadControllers();

  // A section was written after a change; the window applies it.
  std::function<void(TConfigManager* ASection)> OnSectionChanged;
  // Another controller is active now.
  std::function<void()> OnControllerChanged;

  QListWidget& Groups() { return *fGroups; }
  QTreeWidget& Controllers() { return *fControllers; }

 private:
  QWidget* ControllerPage();
  QWidget* SectionPage(TConfigManager* ASection, const QStringList& ASkipped);
  QWidget* FileAssociationPage();
  // One control per setting of AObject; APrefix names the controls, APath
  // is the settings' place ("Window.Preview") that finds their words.
  void AddProperties(QObject* AObject, TConfigManager* ASection, QFormLayout* AForm,
                     const QStringList& ASkipped, const QString& APrefix, const QString& APath);
  void AddPage(const QString& AName, QWidget* APage);
  void ShowControllerInfo();
  void Changed(TConfigManager* ASection);

  TPixmoraClass& fEngine;
  QListWidget* fGroups;
  QStackedWidget* fPages;
  QTreeWidget* fControllers = nullptr;
  QTextBrowser* fControllerInfo = nullptr;
  // Lets the wheel scroll the page over fields that do not have the focus.
  QObject* fWheelGuard = nullptr;
  // The width of text fields (host names, file names).
  static constexpr int FieldWidth = 280;
  // Setting controls from the settings must not write them back.
  bool fLoading = false;
};
