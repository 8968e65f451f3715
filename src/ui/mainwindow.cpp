/*
 * Builds and runs the main window. It owns the engine, life cycle, preview, help window and
 * counter browser, builds the tab pages, actions, menus and shortcuts, and wires engine callbacks
 * to them through lambdas. The constructor only builds; Start runs the life cycle's start-up, sets
 * fStarted, then reloads the pages, wears the skin and sets up the tray, and many callbacks do
 * nothing before fStarted. Handlers that change the frame cycle or configuration call
 * UpdateRunActions to mirror state into the actions and UpdateStatusBar for the status bar and
 * title. Shutdown stores the position and closes the life cycle; the destructor unhooks engine
 * callbacks that point at this window.
 */
#include "ui/mainwindow.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>

#include "config/configapplication.h"
#include "config/configbase.h"
#include "config/configdevice.h"
#include "config/configmanager.h"
#include "config/configscripting.h"
#include "config/configsessiondata.h"
#include "config/configwindow.h"
#include "device/backlightbuttons.h"
#include "device/devicecontrol.h"
#include "device/outputdevice.h"
#include "engine/framecycle.h"
#include "engine/pixmoraclass.h"
#include "engine/statuslog.h"
#include "engine/systemservices.h"
#include "files/scriptcollection.h"
#include "messaging/messagecenter.h"
#include "preview/lcdpreviewpicture.h"
#include "render/displayrefresh.h"
#include "render/framestate.h"
#include "script/functiontree.h"
#include "shell/applicationlifecycle.h"
#include "ui/charactergenerator.h"
#include "ui/counterbrowser.h"
#include "ui/helpwindow.h"
#include "ui/optionspage.h"
#include "ui/previewwindow.h"
#include "ui/scripteditor.h"
#include "ui/scriptpage.h"
#include "ui/shortcuttable.h"
#include "ui/skinsplash.h"
#include "ui/statuspage.h"
#include "ui/toolpanel.h"
#include "ui/traymenu.h"

namespace {

// Delay between the last keystroke and the redraw of the edited screen.
constexpr int EditRedrawDelay = 300;

}  // namespace

// An empty AApplicationDirectory falls back to the executable's folder. The order matters: the
// engine comes first because the life cycle, preview and counter browser take references to it.
// The pages must exist before the actions and shortcuts whose handlers use them, and before
// ConnectEngine wires callbacks into them.
TMainWindow::TMainWindow(const TCommandLine& ACommandLine, const QString& AApplicationDirectory)
    : fCommandLine(ACommandLine) {
  setObjectName(QStringLiteral("TPixmoraClass"));
  setWindowTitle(QStringLiteral("Pixmora"));
  fEngine = std::make_unique<TPixmoraClass>(AApplicationDirectory.isEmpty()
                                                ? QCoreApplication::applicationDirPath()
                                                : AApplicationDirectory);
  fLifeCycle = std::make_unique<TApplicationLifeCycle>(*fEngine, *this, fCommandLine);
  // PrepareSkin runs once the life cycle has read the settings, and its result goes back to the
  // life cycle, so a missing skin can stop the start-up.
  fLifeCycle->OnSettingsRead = [this] { return PrepareSkin(); };
  fPreview = std::make_unique<TPreviewWindow>(*fEngine, fEngine->PreviewPicture());
  fHelp = new THelpWindow(this);
  fCounterBrowser = new TCounterBrowser(fEngine->System().Counters(), this);
  CreatePages();
  CreateActions();
  CreateShortcuts();
  fTray = new TTrayMenu(*this);
  ConnectEngine();
  // The timer is single-shot and ScheduleRedraw restarts it on every edit, so only a pause of
  // EditRedrawDelay (300 ms) after the last change leads to a redraw.
  fRedrawTimer.setSingleShot(true);
  fRedrawTimer.setInterval(EditRedrawDelay);
  // The redraw is skipped while the cycle runs or is inside a frame, and when no screen is
  // selected (index below zero). Otherwise the selected screen is drawn with its display status
  // and the status bar follows.
  connect(&fRedrawTimer, &QTimer::timeout, this, [this] {
    TFrameCycle& cycle = fEngine->FrameCycle();
    if (cycle.Running() || cycle.InFrame()) return;
    const int index = fScriptPage->SelectedScreen();
    if (index < 0) return;
    cycle.ChangeDisplay(index, false, false, false);
    cycle.DrawDisplayStatus();
    UpdateStatusBar();
  });
  resize(1080, 700);
}

// Shutdown runs first, while the window's callbacks still work. Then every engine hook that
// captures this window is cleared or pointed back at the engine, because the engine, owned by
// fEngine, outlives this body.
TMainWindow::~TMainWindow() {
  Shutdown(true);
  // Without the window the picture is finalized at once again when someone
  // looks at it, and nobody is told.
  TPixmoraClass* engine = fEngine.get();
  engine->PreviewPicture().OnDraw = nullptr;
  engine->Refresh().DrawLCDPreviewScreen = [engine] { engine->DrawPreviewWhenLookedAt(); };
  engine->StatusLog().OnAdded = nullptr;
  engine->OnStatusLog = nullptr;
  engine->System().OpenCounterBrowser = nullptr;
  engine->SetUserInterface(nullptr);
  // The preview holds a reference to the engine, so it is released here, before fEngine is
  // destroyed with the other members.
  fPreview.reset();
}

TLCDPreviewPicture& TMainWindow::PreviewPicture() {
  return fEngine->PreviewPicture();
}

// An empty result, from a missing key or an empty text, gives AFallback.
QString TMainWindow::Text(const QString& AKey, const QString& AFallback) const {
  const QString text = fLifeCycle->Collection().Text(AKey);
  return text.isEmpty() ? AFallback : text;
}

// Tabs are added as Scripts, Status, Options, Characters. fShownPage records the page shown before
// each change, because currentChanged reports only the new index.
void TMainWindow::CreatePages() {
  fPages = new QTabWidget;
  fPages->setObjectName(QStringLiteral("Pages"));
  fScriptPage = new TScriptPage(*fEngine, fLifeCycle->Collection(), *this);
  fStatusPage = new TStatusPage(*fEngine);
  fOptionsPage = new TOptionsPage(*fEngine);
  fPages->addTab(fScriptPage, tr("Scripts"));
  fPages->addTab(fStatusPage, tr("Status"));
  fPages->addTab(fOptionsPage, tr("Options"));
  fCharacterPage = new TCharacterGeneratorPage(*fEngine, fLifeCycle->Collection(), *this);
  fPages->addTab(fCharacterPage, tr("Characters"));
  fShownPage = fPages->currentWidget();
  setCentralWidget(fPages);
  fCharacterPage->OnStateChanged = [this] { UpdateStatusBar(); };
  // Leaving the character generator with unsaved characters asks to save
  // them; a save that fails or is cancelled stays on the page.
  connect(fPages, &QTabWidget::currentChanged, this, [this](int AIndex) {
    QWidget* left = fShownPage;
    fShownPage = fPages->widget(AIndex);
    // A refused leave selects the character page again; that re-enters this handler, which records
    // the character page as shown and refreshes it.
    if (fStarted && left == fCharacterPage && fShownPage != fCharacterPage &&
        !fCharacterPage->ConfirmLeave(false))
      fPages->setCurrentWidget(fCharacterPage);
    if (fShownPage == fCharacterPage) fCharacterPage->Refresh(true);
    UpdateStatusBar();
  });

  fScriptPage->OnHelp = [this](const QString& AName) { ShowCommandHelp(AName); };
  fScriptPage->OnCollectionChanged = [this] { UpdateStatusBar(); };
  // Check results appear in the status bar for NoticeTime without going to the log.
  fScriptPage->OnCheckResult = [this](const QString& AText) {
    statusBar()->showMessage(AText, NoticeTime);
  };
  // Edits and a change of the selected screen both only schedule the delayed redraw, so fast
  // typing draws once.
  connect(&fScriptPage->Editor(), &QPlainTextEdit::textChanged, this, [this] { ScheduleRedraw(); });
  connect(&fScriptPage->ScreenList(), &QListWidget::currentRowChanged, this,
          [this] { ScheduleRedraw(); });
  // Settings also change elsewhere (the preview's menu): the page shows them afresh.
  connect(fPages, &QTabWidget::currentChanged, this, [this](int AIndex) {
    if (fStarted && fPages->widget(AIndex) == fOptionsPage) {
      fOptionsPage->Reload();
      // The reloaded page is skinned again. The missing controls collected here are dropped,
      // because only ApplySkin reports them.
      QStringList missing;
      WearSkin(fOptionsPage, missing);
    }
  });
  fOptionsPage->OnSectionChanged = [this](TConfigManager* ASection) { SectionChanged(ASection); };
  fOptionsPage->OnControllerChanged = [this] { ControllerChanged(); };

  fFrameRate = new QLabel(QStringLiteral("0 FPS"));
  fFrameRate->setObjectName(QStringLiteral("FrameRate"));
  fScreenLabel = new QLabel;
  fControllerLabel = new QLabel;
  // The screen label takes the stretch (factor 1); the controller name and frame rate sit at the
  // right as permanent widgets, which status messages do not cover.
  statusBar()->addWidget(fScreenLabel, 1);
  statusBar()->addPermanentWidget(fControllerLabel);
  statusBar()->addPermanentWidget(fFrameRate);
  // The skin's sign at the end of the status bar (hidden when skins are off).
  auto* logo = new QLabel;
  logo->setObjectName(QStringLiteral("Img_Logo"));
  logo->setProperty(TSkin::ImageProperty, true);
  logo->hide();
  statusBar()->addPermanentWidget(logo);
}

// Every action comes from the local helper: a standard icon, an object name that the skin and
// findChild look for, an optional shortcut and a handler on triggered.
void TMainWindow::CreateActions() {
  QToolBar* bar = addToolBar(tr("Main"));
  bar->setObjectName(QStringLiteral("MainToolBar"));
  bar->setMovable(false);
  // Captions under the pictures: every button fits a window of 1,000 pixels.
  bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  menuBar()->setObjectName(QStringLiteral("MainMenu"));
  QMenu* file = menuBar()->addMenu(tr("&Collection"));
  // An empty key sequence leaves the action without a shortcut. AHandler may take triggered's
  // checked flag, as the run action's handler does.
  const auto action = [this](const QString& AName, const QString& AText,
                             QStyle::StandardPixmap AIcon, const QKeySequence& AKey,
                             auto AHandler) {
    auto* a = new QAction(style()->standardIcon(AIcon), AText, this);
    a->setObjectName(AName);
    if (!AKey.isEmpty()) a->setShortcut(AKey);
    connect(a, &QAction::triggered, this, AHandler);
    return a;
  };
  QAction* newAction = action(QStringLiteral("Scr_New"), tr("New"), QStyle::SP_FileIcon,
                              QKeySequence::New, [this] { fScriptPage->NewCollection(); });
  QAction* open = action(QStringLiteral("Scr_Open"), tr("Open…"), QStyle::SP_DialogOpenButton, {},
                         [this] { fScriptPage->OpenCollection(); });
  QAction* save = action(QStringLiteral("Scr_Save"), tr("Save"), QStyle::SP_DialogSaveButton,
                         QKeySequence::Save, [this] { fScriptPage->SaveCollection(); });
  QAction* saveAs =
      action(QStringLiteral("Scr_SaveAs"), tr("Save as…"), QStyle::SP_DialogSaveButton,
             QKeySequence::SaveAs, [this] { fScriptPage->SaveCollectionAs(); });
  QAction* import = action(QStringLiteral("Scr_Import"), tr("Import…"), QStyle::SP_ArrowDown, {},
                           [this] { fScriptPage->ImportScripts(); });
  QAction* exportAction = action(QStringLiteral("Scr_Export"), tr("Export…"), QStyle::SP_ArrowUp,
                                 {}, [this] { fScriptPage->ExportScripts(); });
  QAction* quit = action(QStringLiteral("Quit"), tr("Quit"), QStyle::SP_DialogCloseButton,
                         QKeySequence::Quit, [this] { close(); });
  file->addActions({newAction, open, save, saveAs});
  file->addSeparator();
  file->addActions({import, exportAction});
  file->addSeparator();
  file->addAction(quit);

  QAction* check = action(QStringLiteral("ScrCheckErrors"), tr("Check"),
                          QStyle::SP_DialogApplyButton, QKeySequence(Qt::Key_F9), [this] {
                            fPages->setCurrentWidget(fScriptPage);
                            fScriptPage->CheckScript();
                          });
  // The run action is checkable; its checked state is the requested run state, passed on to
  // ToggleRun.
  fRunAction = action(QStringLiteral("Btn_Toggle"), tr("Run"), QStyle::SP_MediaPlay,
                      QKeySequence(Qt::Key_F5), [this](bool AChecked) { ToggleRun(AChecked); });
  fRunAction->setCheckable(true);
  fPauseAction = action(QStringLiteral("Btn_Pause"), tr("Pause"), QStyle::SP_MediaPause,
                        QKeySequence(Qt::Key_F6), [this] { TogglePause(); });
  fPauseAction->setCheckable(true);
  QAction* previous =
      action(QStringLiteral("Btn_Previous"), tr("Previous"), QStyle::SP_MediaSkipBackward,
             QKeySequence(Qt::CTRL | Qt::Key_PageUp), [this] { StepScreen(-1); });
  QAction* next = action(QStringLiteral("Btn_Next"), tr("Next"), QStyle::SP_MediaSkipForward,
                         QKeySequence(Qt::CTRL | Qt::Key_PageDown), [this] { StepScreen(1); });
  fPreviewAction = action(QStringLiteral("Btn_Preview"), tr("Preview"), QStyle::SP_DesktopIcon, {},
                          [this] { TogglePreview(); });
  fPreviewAction->setCheckable(true);
  QAction* help =
      action(QStringLiteral("Btn_Help"), tr("Help"), QStyle::SP_DialogHelpButton, {}, [this] {
        const QString language = fEngine->Config().Application()->Language();
        const QString folder = fEngine->ApplicationDirectory() + QStringLiteral("/data/help/");
        if (!fHelp->ShowPage(folder + QStringLiteral("info_") + language +
                             QStringLiteral(".htm")) &&
            !fHelp->ShowPage(folder + QStringLiteral("builtins.md")))
          MessageBox(QStringLiteral("Pixmora ") + Text(QStringLiteral("Message_Hint"), tr("Hint")),
                     Text(QStringLiteral("Message_NoHelpAvailaible"), tr("No help is available.")),
                     mbbOK, mbiHint, mbrOK);
      });
  bar->addActions({open, save});
  bar->addSeparator();
  bar->addActions({check, fRunAction, fPauseAction});
  bar->addSeparator();
  bar->addActions({previous, next});
  bar->addSeparator();
  bar->addActions({fPreviewAction, help});
  fLockAction = action(QStringLiteral("ScrLock"), tr("Lock script"), QStyle::SP_DialogNoButton,
                       QKeySequence(Qt::CTRL | Qt::Key_L), [this] { ToggleScriptLock(); });
  fLockAction->setCheckable(true);
  fMuteAction = action(QStringLiteral("ScrNoSound"), tr("Mute sounds"), QStyle::SP_MediaVolumeMuted,
                       QKeySequence(Qt::CTRL | Qt::Key_O), [this] { ToggleMute(); });
  fMuteAction->setCheckable(true);
  QMenu* run = menuBar()->addMenu(tr("&Run"));
  run->addActions({check, fRunAction, fPauseAction, previous, next});
  fCharGeneratorAction =
      action(QStringLiteral("Btn_CharGenerator"), tr("Character generator"),
             QStyle::SP_FileDialogDetailedView, {}, [this] { ShowCharacterGenerator(); });
  bar->addAction(fCharGeneratorAction);
  // The bar's buttons carry their actions' names, so the skin finds them.
  for (QAction* a : bar->actions())
    if (QWidget* button = bar->widgetForAction(a); button && !a->objectName().isEmpty())
      button->setObjectName(a->objectName());
  run->addSeparator();
  run->addActions({fLockAction, fMuteAction});

  QMenu* display = menuBar()->addMenu(tr("&Display"));
  QMenu* light = display->addMenu(tr("Backlight"));
  auto* lightGroup = new QActionGroup(this);
  const QString lightNames[] = {QStringLiteral("Btn_LC_On"), QStringLiteral("Btn_LC_Off"),
                                QStringLiteral("Btn_LC_ByScript")};
  const QString lightTexts[] = {tr("On"), tr("Off"), tr("Controlled by script")};
  // Index 0, 1 and 2 are On, Off and By script. That index is what BacklightButton receives and
  // what UpdateRunActions compares with int(BacklightControlState()), so this order has to match
  // the configured state's values.
  for (int state = 0; state < 3; ++state) {
    fBacklightActions[state] = action(lightNames[state], lightTexts[state], QStyle::SP_CustomBase,
                                      {}, [this, state] { BacklightButton(state); });
    // The helper needs some standard icon; it is cleared at once so the menu entries show text
    // only.
    fBacklightActions[state]->setIcon(QIcon());
    fBacklightActions[state]->setCheckable(true);
    lightGroup->addAction(fBacklightActions[state]);
    light->addAction(fBacklightActions[state]);
  }
  display->addAction(action(QStringLiteral("Btn_Init"), tr("Restart display"),
                            QStyle::SP_BrowserReload, {}, [this] { InitDisplay(); }));
  QMenu* view = menuBar()->addMenu(tr("&View"));
  view->addActions({fPreviewAction, fCharGeneratorAction});

  // Help: the program's own pages and what it is.
  QMenu* helpMenu = menuBar()->addMenu(tr("&Help"));
  helpMenu->setObjectName(QStringLiteral("HelpMenu"));
  // Unlike the toolbar's Help action, a missing page here names its full native path in the hint
  // box.
  const auto page = [this](const QString& AFile) {
    const QString path = fEngine->ApplicationDirectory() + QStringLiteral("/data/help/") + AFile;
    if (!fHelp->ShowPage(path))
      MessageBox(QStringLiteral("Pixmora ") + Text(QStringLiteral("Message_Hint"), tr("Hint")),
                 tr("The help page %1 is missing from this installation.")
                     .arg(QDir::toNativeSeparators(path)),
                 mbbOK, mbiHint, mbrOK);
  };
  helpMenu->addAction(help);
  helpMenu->addSeparator();
  QAction* reference = helpMenu->addAction(tr("Script reference"), this,
                                           [page] { page(QStringLiteral("builtins.md")); });
  reference->setObjectName(QStringLiteral("Help_Reference"));
  QAction* guide = helpMenu->addAction(tr("Writing your first screen"), this,
                                       [page] { page(QStringLiteral("first-screen.md")); });
  guide->setObjectName(QStringLiteral("Help_FirstScreen"));
  helpMenu->addSeparator();
  // In unattended mode the text goes to Messages instead of a modal box, which would block the
  // loop.
  QAction* about = helpMenu->addAction(tr("About Pixmora"), this, [this] {
    if (Unattended) {
      Messages << AboutText();
      return;
    }
    QMessageBox::about(this, tr("About Pixmora"), AboutText());
  });
  about->setObjectName(QStringLiteral("Help_About"));
}

// %1 is the build's version, %2 the Qt version built against and %3 the Qt version loaded at run
// time.
QString TMainWindow::AboutText() const {
  return tr("<h3>Pixmora %1</h3>"
            "<p>Drives small displays (character LCDs and VFDs, small graphic LCDs, USB colour "
            "panels) with screens written in its own script language.</p>"
            "<p>Released under the MIT License; see the file LICENSE that comes with it.</p>"
            "<p>Built with Qt %2, running on Qt %3.</p>")
      .arg(QStringLiteral(PIXMORA_VERSION), QStringLiteral(QT_VERSION_STR),
           QString::fromLatin1(qVersion()));
}

// Each entry carries a name, one or more key combinations, a condition lambda (empty for some) and
// an action.
void TMainWindow::CreateShortcuts() {
  fShortcuts = new TShortcutTable(*this);
  const auto key = [](QKeyCombination ACombination) {
    return QList<QKeyCombination>{ACombination};
  };
  const auto control = [](Qt::Key AKey) { return QKeyCombination(Qt::ControlModifier, AKey); };
  const auto scriptPageOpen = [this] { return fPages->currentWidget() == fScriptPage; };
  const auto searchVisible = [this] { return fScriptPage->ToolPanel().SearchVisible(); };
  fShortcuts->Add({QStringLiteral("LeaveSearch"), key(QKeyCombination(Qt::Key_Escape)),
                   searchVisible, [this] { fScriptPage->ToolPanel().LeaveSearch(); }});
  fShortcuts->Add({QStringLiteral("ScrCheckErrors"), key(QKeyCombination(Qt::Key_F2)),
                   scriptPageOpen, [this] { fScriptPage->CheckScript(); }});
  // F3 searches only when the search panel is visible and the script page is shown; the two
  // condition lambdas are captured by value.
  fShortcuts->Add({QStringLiteral("Search_Search"), key(QKeyCombination(Qt::Key_F3)),
                   [=] { return searchVisible() && scriptPageOpen(); },
                   [this] { fScriptPage->Search(); }});
  fShortcuts->Add(
      {QStringLiteral("Save"), key(control(Qt::Key_S)), {}, [this] { SaveShortcut(); }});
  fShortcuts->Add({QStringLiteral("AddCodeDefinition"), key(control(Qt::Key_D)), {}, [this] {
                     fScriptPage->AddCodeDefinition();
                   }});
  fShortcuts->Add(
      {QStringLiteral("ScrUpdate"), key(control(Qt::Key_R)), {}, [this] { UpdateDisplay(); }});
  // Ctrl+G asks for the opposite of the current run state, so it starts a stopped cycle and stops
  // a running one.
  fShortcuts->Add({QStringLiteral("Btn_Toggle"), key(control(Qt::Key_G)), {}, [this] {
                     ToggleRun(!fEngine->FrameCycle().Running());
                   }});
  fShortcuts->Add({QStringLiteral("Btn_Pause"), key(control(Qt::Key_P)),
                   [this] { return fEngine->FrameCycle().Running(); }, [this] { TogglePause(); }});
  fShortcuts->Add(
      {QStringLiteral("ScrLock"), key(control(Qt::Key_L)), {}, [this] { ToggleScriptLock(); }});
  fShortcuts->Add(
      {QStringLiteral("ScrNoSound"), key(control(Qt::Key_O)), {}, [this] { ToggleMute(); }});
  fShortcuts->Add(
      {QStringLiteral("Completion"), key(control(Qt::Key_I)), {}, [this] { ToggleCompletion(); }});
  fShortcuts->Add({QStringLiteral("OpenSearch"), key(control(Qt::Key_F)), {}, [this] {
                     fPages->setCurrentWidget(fScriptPage);
                     fScriptPage->ToolPanel().OpenSearch();
                   }});
  fShortcuts->Add({QStringLiteral("ParameterTip"),
                   {control(Qt::Key_H),
                    QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Space)},
                   {},
                   [this] { fScriptPage->Editor().ShowParameterTip(true); }});
  fShortcuts->Add({QStringLiteral("SelectAll"), key(control(Qt::Key_A)), {}, [this] {
                     fScriptPage->SelectWholeScript();
                   }});
  // Completion is offered only in the focused, editable editor with the cursor past the first
  // character. The action reads the character before the cursor, at position - 1, which would be
  // -1 at position 0.
  fShortcuts->Add({QStringLiteral("Completion_Offer"), key(control(Qt::Key_Space)),
                   [this] {
                     const TScriptEditor& editor = fScriptPage->Editor();
                     return editor.hasFocus() && !editor.isReadOnly() &&
                            editor.textCursor().position() > 0;
                   },
                   [this] {
                     TScriptEditor& editor = fScriptPage->Editor();
                     const int position = editor.textCursor().position();
                     editor.ShowCompletion(editor.document()->characterAt(position - 1));
                   }});
}

void TMainWindow::ConnectEngine() {
  TPixmoraClass& engine = *fEngine;
  // Start-up steps appear on the splash; every line goes to the status page.
  engine.OnStatusLog = [this](const QString&, const QString& AText, TLogInterfaceEntryKind) {
    if (fSplash && fSplash->isVisible()) fSplash->AddLine(AText);
  };
  // Items logged before start-up are not added one by one; Start reloads the whole log instead.
  engine.StatusLog().OnAdded = [this](const TStatusLogItem& AItem) {
    if (fStarted) fStatusPage->AddLogItem(AItem);
  };
  // The engine copies each frame into its preview picture; the window
  // finalizes and composes it when it paints. A frame rendered for the upload
  // needs its picture at once.
  engine.Refresh().DrawLCDPreviewScreen = [this] {
    if (fEngine->FrameState().PreviewRenderRequest)
      fEngine->PreviewPicture().DrawLCDPreviewScreen(fEngine->OutputDevice().Capabilities());
    else
      fPreview->FinalizeLater();
  };
  fEngine->PreviewPicture().OnDraw = [this](const TDisplayBuffer& APicture) {
    fPreview->ShowPicture(APicture);
  };
  fPreview->OnPasteMarking = [this](const QString& AText) {
    fScriptPage->Editor().PasteStringToLine(AText);
  };
  // For the preview, "running" means the cycle runs and is not paused.
  fPreview->Running = [this] {
    return fEngine->FrameCycle().Running() && !fEngine->FrameCycle().Paused();
  };
  fPreview->TogglePause = [this] { TogglePause(); };
  fPreview->MainWindowFrame = [this] { return frameGeometry(); };
  // The counter browser inserts its registration where the editor's cursor is.
  engine.System().OpenCounterBrowser = [this](TFunctionTreeLeaf* ALeaf) {
    ShowCounterBrowser(ALeaf);
  };
  // The mode is read when asked, from the editor block at the cursor at that moment.
  fCounterBrowser->ParameterMode = [this] {
    return TScriptBaseFunctionParameterMode(fScriptPage->Editor().CurrentBlockMode());
  };
  fCounterBrowser->OnInsertCode = [this](const QString& ACode) {
    fPages->setCurrentWidget(fScriptPage);
    TScriptEditor& editor = fScriptPage->Editor();
    // Windows line endings in the code become "\n" before pasting into the editor.
    editor.PasteStringToLine(QString(ACode).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    editor.setFocus();
  };

  TDeviceControl& device = engine.DeviceControl();
  // All three device hooks do nothing until start-up has finished, because the preview and pages
  // are filled only then.
  device.OnRecreatePreview = [this] {
    if (fStarted) fPreview->ApplySettings();
  };
  device.OnRefreshPreviewEmulation = [this] {
    if (fStarted) fPreview->Redraw();
  };
  device.OnShowControllerHelp = [this](const QString&) {
    if (fStarted) fOptionsPage->ReloadControllers();
  };
}

// The splash is closed whatever the start-up's result, because PrepareSkin may have opened it
// during start-up.
bool TMainWindow::Start(int& AExitCode) {
  const bool started = fLifeCycle->StartUp(AExitCode);
  if (fSplash) {
    fSplash->close();
    fSplash->deleteLater();
    fSplash = nullptr;
  }
  if (!started) return false;
  // fStarted is set only after a successful start-up; the callbacks guarded by it stay quiet until
  // here.
  fStarted = true;
  // The main window's place first: a new preview opens beside it.
  if (const TConfigMainWindow* place = fEngine->Config().Window()->Main();
      place->X() != 0 || place->Y() != 0)
    move(place->X(), place->Y());
  fStatusPage->ReloadLog();
  fStatusPage->ReloadQueue();
  fScriptPage->Reload();
  fOptionsPage->Reload();
  fPreview->ApplySettings();
  // "charfile:" loads a character set, "menu:1" opens on the character generator.
  if (const std::optional<QString> charfile = fCommandLine.Option(QStringLiteral("charfile"));
      charfile && !charfile->isEmpty())
    fCharacterPage->OpenSet(*charfile);
  // value_or gives an empty string when the option is absent, which never equals "1".
  if (fCommandLine.Option(QStringLiteral("menu")).value_or(QString()) == u"1")
    ShowCharacterGenerator();
  ApplySkin();
  UpdateRunActions();
  UpdateStatusBar();
  fTray->ApplyTexts();
  fTray->SetPictures(
      TTrayPictures::FromPictureFiles([this](const QString& AKey) { return fSkin.Picture(AKey); }));
  // Without a tray icon, the fallback is logged as an attention entry so the user learns why
  // minimising behaves differently.
  if (!fTray->ShowIcon())
    StatusLog_Add(QStringLiteral("Pixmora"),
                  tr("The desktop has no notification area (tray): minimising keeps the window "
                     "in the task bar instead of hiding it."),
                  ekAttention);
  // The saved position is applied again after pages, skin and tray are set up; as above, 0,0
  // counts as no saved position.
  const TConfigMainWindow* place = fEngine->Config().Window()->Main();
  if (place->X() != 0 || place->Y() != 0) move(place->X(), place->Y());
  return true;
}

void TMainWindow::Shutdown(bool ASessionEnd) {
  // Returns at once without a life cycle or when it reports the shutdown done. The window position
  // is stored only after a successful start, so a failed start keeps the saved one.
  if (!fLifeCycle || fLifeCycle->ShutDownDone()) return;
  if (fStarted) {
    TConfigMainWindow* place = fEngine->Config().Window()->Main();
    place->SetX(pos().x());
    place->SetY(pos().y());
  }
  // A session end saves through SaveOnClose(true); a normal close goes through the life cycle's
  // Close.
  if (ASessionEnd)
    fLifeCycle->SaveOnClose(true);
  else
    fLifeCycle->Close();
  fPreview->hide();
  if (fTray && fTray->Icon()) fTray->Icon()->hide();
}

void TMainWindow::closeEvent(QCloseEvent* AEvent) {
  // After start-up the close is refused when the script page keeps unsaved work or the character
  // page is not left. Before start-up it closes at once.
  if (fStarted && (!fScriptPage->ConfirmDiscard() || !fCharacterPage->ConfirmLeave(true))) {
    AEvent->ignore();
    return;
  }
  Shutdown(false);
  fHelp->close();
  AEvent->accept();
  // The loop is quit here because quitting on the last closed window is switched off in
  // RunDesktop.
  QCoreApplication::quit();
}

void TMainWindow::changeEvent(QEvent* AEvent) {
  QMainWindow::changeEvent(AEvent);
  // Only window-state changes after start-up count. fIsMinimized marks a window already hidden to
  // the tray, so a repeated minimized state is ignored.
  if (AEvent->type() != QEvent::WindowStateChange || !fStarted) return;
  const TConfigPreviewWindow* preview = fEngine->Config().Window()->Preview();
  if (isMinimized()) {
    if (fIsMinimized) return;
    if (fTray->IconShown()) {
      // Later: the window system finishes the minimising before the window hides.
      QTimer::singleShot(0, this, [this] {
        // The deferred call checks again, because the window may have been restored or hidden in
        // the meantime.
        if (!isMinimized() || fIsMinimized) return;
        HideApplication();
        fLifeCycle->Minimize();
      });
      return;
    }
    // Without a tray the window stays minimized in the task bar; the preview hides unless
    // configured to stay shown when minimized.
    if (!preview->ShowOnMinimized()) fPreview->hide();
    fLifeCycle->Minimize();
  } else if (preview->Enabled()) {
    fPreview->show();
  }
}

void TMainWindow::HideApplication() {
  // Without a tray icon shown there is nothing to come back through, so the window is only
  // minimized.
  if (!fTray->IconShown()) {
    showMinimized();
    return;
  }
  const TConfigPreviewWindow* preview = fEngine->Config().Window()->Preview();
  if (!preview->ShowOnMinimized()) fPreview->hide();
  // The help window's visibility is remembered so ShowApplication can bring it back, once.
  fHelpWasVisible = fHelp->isVisible();
  fHelp->hide();
  hide();
  fIsMinimized = true;
}

void TMainWindow::ShowApplication() {
  if (isMinimized())
    showNormal();
  else
    show();
  raise();
  activateWindow();
  const TConfigPreviewWindow* preview = fEngine->Config().Window()->Preview();
  // The preview follows its Enabled setting and is redrawn when shown, since it may have missed
  // frames while hidden.
  if (preview->Enabled()) {
    fPreview->show();
    fPreview->Redraw();
  } else {
    fPreview->hide();
  }
  if (fHelpWasVisible) fHelp->show();
  fHelpWasVisible = false;
  fIsMinimized = false;
}

void TMainWindow::ShowFromTray() {
  TMessageCenter& messages = fEngine->Messages();
  // A running alert opens the status page first; incoming messages are checked only after the
  // window is visible.
  if (messages.AlertRunning()) fPages->setCurrentWidget(fStatusPage);
  ShowApplication();
  messages.CheckIncomingMessages();
}

TMessageBoxResult TMainWindow::MessageBox(const QString& ACaption, const QString& AText,
                                          TMessageBoxButtons AButtons, TMessageBoxIcon AIcon,
                                          TMessageBoxResult ASafeAnswer) {
  // Unattended: the caption and text go to Messages and to OnUnattendedBox. The text is logged, as
  // an error for mbiError and as attention for any other icon, and ASafeAnswer is returned without
  // a box.
  if (Unattended) {
    Messages << ACaption + QStringLiteral(": ") + AText;
    if (OnUnattendedBox) OnUnattendedBox(Messages.constLast());
    fEngine->StatusLog_Add(QStringLiteral("Pixmora"), AText,
                           AIcon == mbiError ? ekError : ekAttention);
    return ASafeAnswer;
  }
  // Icons map error to critical, hint to information and all else to question. Buttons are yes/no,
  // save/discard/cancel, or OK alone. The box has a parent only while this window is visible.
  QMessageBox box(AIcon == mbiError  ? QMessageBox::Critical
                  : AIcon == mbiHint ? QMessageBox::Information
                                     : QMessageBox::Question,
                  ACaption, QString(AText).replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
                  AButtons == mbbYesNo ? QMessageBox::Yes | QMessageBox::No
                  : AButtons == mbbSaveDiscardCancel
                      ? QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel
                      : QMessageBox::Ok,
                  isVisible() ? this : nullptr);
  if (fSkin.Loaded() && fSkin.Enabled()) {
    box.setStyleSheet(
        QStringLiteral("QMessageBox { background-color: %1; }"
                       "QMessageBox QLabel#qt_msgbox_label { background-color: %2; color: %3; "
                       "padding: 6px; }")
            .arg(fSkin.Color(QStringLiteral("MessageBoxSymbolBackgroundColor")).name(),
                 fSkin.Color(QStringLiteral("MessageBoxTextBackgroundColor")).name(),
                 fSkin.Color(QStringLiteral("MessageBoxTextColor")).name()));
    const QString warning = fSkin.Picture(QStringLiteral("Warning_Icon"));
    // The skin's warning picture replaces the icon only for errors and only when the file exists.
    if (AIcon == mbiError && !warning.isEmpty() && QFileInfo(warning).isFile())
      box.setIconPixmap(QPixmap(warning));
  }
  if (AButtons == mbbYesNo) {
    box.button(QMessageBox::Yes)->setText(Text(QStringLiteral("Message_Yes"), tr("Yes")));
    box.button(QMessageBox::No)->setText(Text(QStringLiteral("Message_No"), tr("No")));
    // The default button is No when the safe answer is mbrNo, and Yes otherwise.
    box.setDefaultButton(ASafeAnswer == mbrNo ? QMessageBox::No : QMessageBox::Yes);
  } else if (AButtons == mbbSaveDiscardCancel) {
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
  } else {
    box.button(QMessageBox::Ok)->setText(Text(QStringLiteral("Message_OK"), tr("OK")));
  }
  const int answer = box.exec();
  // An OK box always yields mbrOK. Save maps to mbrYes and Discard to mbrNo, so callers read
  // yes/no/cancel from either set. Any unmatched answer yields ASafeAnswer.
  if (AButtons == mbbOK) return mbrOK;
  if (answer == QMessageBox::Save) return mbrYes;
  if (answer == QMessageBox::Discard) return mbrNo;
  if (answer == QMessageBox::Cancel) return mbrCancel;
  if (answer == QMessageBox::Yes) return mbrYes;
  if (answer == QMessageBox::No) return mbrNo;
  return ASafeAnswer;
}

void TMainWindow::StatusLog_Add(const QString& ASource, const QString& AMessage,
                                TLogInterfaceEntryKind AKind) {
  fEngine->StatusLog_Add(ASource, AMessage, AKind);
}

void TMainWindow::Notice(const QString& AText) {
  fEngine->StatusLog_Add(QStringLiteral("Pixmora"), AText, ekInfo);
  statusBar()->showMessage(AText, NoticeTime);
}

void TMainWindow::IncomingMessageAlert(bool AAlertRunning, bool ABlink) {
  const int index = fPages->indexOf(fStatusPage);
  // The tab shows the information icon only while an alert runs and ABlink is on; callers that
  // alternate ABlink make it blink, and the tray follows.
  fPages->setTabIcon(index, AAlertRunning && ABlink
                                ? style()->standardIcon(QStyle::SP_MessageBoxInformation)
                                : QIcon());
  fTray->SetAlert(AAlertRunning, ABlink);
}

void TMainWindow::MessageQueueChanged() {
  if (fStarted) fStatusPage->ReloadQueue();
}

void TMainWindow::RunStateChanged(bool) {
  UpdateRunActions();
  UpdateStatusBar();
}

void TMainWindow::Minimize() {
  // Without a tray icon, or when already hidden, this falls back to an ordinary minimize.
  if (!fTray->IconShown() || fIsMinimized) {
    showMinimized();
    return;
  }
  HideApplication();
  fLifeCycle->Minimize();
}

void TMainWindow::Quit() {
  close();
}

void TMainWindow::ShowFrameRate(const QString& AText) {
  fFrameRate->setText(AText);
  UpdateStatusBar();
}

void TMainWindow::UpdateRunActions() {
  const TFrameCycle& cycle = fEngine->FrameCycle();
  fRunAction->setChecked(cycle.Running());
  fRunAction->setText(cycle.Running() ? tr("Stop") : tr("Run"));
  fRunAction->setIcon(
      style()->standardIcon(cycle.Running() ? QStyle::SP_MediaStop : QStyle::SP_MediaPlay));
  // The run button keeps one width whether it reads Run or Stop (and the
  // pressed width of the skin), so the buttons after it never move.
  if (auto* button = findChild<QToolButton*>(QStringLiteral("Btn_Toggle"))) {
    // The width is measured once, while fRunButtonWidth is below zero. The caption is set to Run,
    // then Stop, and the largest size hint wins, at least the skin's pressed width when a skin is
    // worn. The shown caption is then restored. For example, hints of 48 and 52 with a pressed
    // width of 50 fix the button at 52.
    if (fRunButtonWidth < 0) {
      const QString shown = fRunAction->text();
      int width = fSkin.Enabled() && fSkin.Loaded() ? fSkin.PressedRunWidth() : 0;
      for (const QString& text : {tr("Run"), tr("Stop")}) {
        fRunAction->setText(text);
        width = std::max(width, button->sizeHint().width());
      }
      fRunAction->setText(shown);
      fRunButtonWidth = width;
    }
    button->setFixedWidth(fRunButtonWidth);
  }
  fPauseAction->setEnabled(cycle.Running());
  fPauseAction->setChecked(cycle.Paused());
  fPreviewAction->setChecked(fEngine->Config().Window()->Preview()->Enabled());
  TConfigBase& config = fEngine->Config();
  fLockAction->setChecked(config.Scripting()->ScriptLocked());
  fMuteAction->setChecked(config.Scripting()->MuteSound());
  const int light = int(config.Device()->BacklightControlState());
  // Exactly one backlight entry is checked: the one whose index equals the configured state.
  for (int state = 0; state < 3; ++state) fBacklightActions[state]->setChecked(state == light);
}

void TMainWindow::BacklightButton(int AState) {
  ::BacklightButton(fEngine->Config(), fEngine->OutputDevice(), fEngine->DeviceControl(), AState);
  UpdateRunActions();
}

void TMainWindow::ToggleScriptLock() {
  TConfigScripting* scripting = fEngine->Config().Scripting();
  // Each toggle flips the setting and writes its section at once, then refreshes the checked
  // actions.
  scripting->SetScriptLocked(!scripting->ScriptLocked());
  scripting->Write();
  UpdateRunActions();
}

void TMainWindow::ToggleMute() {
  TConfigScripting* scripting = fEngine->Config().Scripting();
  scripting->SetMuteSound(!scripting->MuteSound());
  scripting->Write();
  UpdateRunActions();
}

void TMainWindow::ToggleCompletion() {
  TConfigScripting* scripting = fEngine->Config().Scripting();
  scripting->SetIntelliSense(!scripting->IntelliSense());
  scripting->Write();
  const QString state = scripting->IntelliSense() ? tr("on") : tr("off");
  statusBar()->showMessage(tr("Completion is %1").arg(state), 3000);
}

void TMainWindow::InitDisplay() {
  TFrameCycle& cycle = fEngine->FrameCycle();
  fEngine->DeviceControl().LCD_Initialize(false, true);
  // After the display restarts, the status is drawn only when no running, unpaused cycle will draw
  // frames itself.
  if (!cycle.Running() || cycle.Paused()) cycle.DrawDisplayStatus();
}

void TMainWindow::UpdateDisplay() {
  const int selected = fScriptPage->SelectedScreen();
  if (selected < 0) return;
  TFrameCycle& cycle = fEngine->FrameCycle();
  // Any transition in progress is stopped before the selected screen is pushed to the display.
  cycle.StopTransition();
  cycle.ScriptToLCD(selected);
  UpdateStatusBar();
}

void TMainWindow::SaveShortcut() {
  // Ctrl+S saves the character set while that page is shown. A collection without a file name goes
  // through Save As.
  if (CharacterGeneratorShown()) {
    fCharacterPage->Save();
    return;
  }
  if (fLifeCycle->Collection().CollectionFilename().isEmpty())
    fScriptPage->SaveCollectionAs();
  else
    fScriptPage->SaveCollection();
}

void TMainWindow::RefreshWindow() {
  UpdateRunActions();
  UpdateStatusBar();
}

void TMainWindow::UpdateStatusBar() {
  const TFrameCycle& cycle = fEngine->FrameCycle();
  const TScreenData* screen = fLifeCycle->Collection().Screens().Screen(cycle.CurrentScreenIndex());
  QString state = cycle.Paused() ? tr("paused") : cycle.Running() ? tr("running") : tr("stopped");
  fScreenLabel->setText(screen ? tr("Screen: %1 (%2)").arg(screen->title, state) : tr("No screen"));
  QString controller = fEngine->Config().Device()->ControllerWorkingDirectory();
  // The label shows the last folder of the controller directory, with a trailing slash cut first:
  // "/x/ctrl/" becomes "ctrl".
  if (controller.endsWith(u'/')) controller.chop(1);
  fControllerLabel->setText(controller.section(u'/', -1));
  QString title = QStringLiteral("Pixmora");
  const QString filename = fLifeCycle->Collection().CollectionFilename();
  if (!filename.isEmpty()) title += QStringLiteral(" – ") + QFileInfo(filename).fileName();
  // On the character page that page supplies the whole title; otherwise it is "Pixmora", plus " –
  // " and the collection file's name when there is one.
  if (fCharGeneratorAction && CharacterGeneratorShown())
    title = fCharacterPage->WindowTitle(fCharGeneratorAction->text());
  setWindowTitle(title);
}

bool TMainWindow::CharacterGeneratorShown() const {
  return fPages->currentWidget() == fCharacterPage;
}

void TMainWindow::ShowCharacterGenerator() {
  if (CharacterGeneratorShown())
    fCharacterPage->Refresh(true);
  else
    fPages->setCurrentWidget(fCharacterPage);
  UpdateStatusBar();
}

void TMainWindow::ShowCounterBrowser(TFunctionTreeLeaf* ALeaf) {
  TScriptEngineElement* element = ALeaf ? ALeaf->ScriptEngineElement : nullptr;
  const auto* function = element ? element->As<TScriptBaseFunction>() : nullptr;
  // Opens only for a leaf whose element is a base function, and only when counters are available;
  // otherwise nothing happens.
  if (!function || !fEngine->System().CountersAvailable()) return;
  // The measuring text is set on each open, so it follows the collection's current texts.
  fCounterBrowser->MeasuringText =
      Text(QStringLiteral("Message_PDHReceiveValue"), tr("Measuring the counter's value..."));
  fCounterBrowser->ShowFor(function, element->Name());
}

void TMainWindow::ToggleRun(bool ARun) {
  TFrameCycle& cycle = fEngine->FrameCycle();
  if (ARun && !cycle.Running()) {
    // The screen selected in the list is the one that runs.
    const int selected = fScriptPage->SelectedScreen();
    // Only a start picks the selected screen; a stop leaves the current index alone.
    if (selected >= 0) cycle.SetCurrentScreenIndex(selected);
  }
  cycle.Btn_ToggleClick(ARun);
  UpdateRunActions();
  UpdateStatusBar();
}

void TMainWindow::TogglePause() {
  TFrameCycle& cycle = fEngine->FrameCycle();
  if (cycle.Running()) cycle.Btn_PauseClick();
  UpdateRunActions();
  UpdateStatusBar();
}

void TMainWindow::StepScreen(int ADelta) {
  TFrameCycle& cycle = fEngine->FrameCycle();
  const int count = cycle.ScreenCount();
  if (count == 0) return;
  // The index wraps both ways. With 5 screens, current 0 and delta -1: (-1 % 5 + 5) % 5 = 4. C++'s
  // % keeps the left operand's sign, hence the added count.
  const int index = ((cycle.CurrentScreenIndex() + ADelta) % count + count) % count;
  cycle.ChangeDisplay(index, false, true, true);
  // A stopped cycle gets its display status drawn here.
  if (!cycle.Running()) cycle.DrawDisplayStatus();
  fScriptPage->SelectScreen(index);
  UpdateStatusBar();
}

void TMainWindow::TogglePreview() {
  TConfigPreviewWindow* preview = fEngine->Config().Window()->Preview();
  preview->SetEnabled(!preview->Enabled());
  // The window section is written at once, and the preview picks up the new setting.
  fEngine->Config().Window()->Write();
  fPreview->ApplySettings();
  UpdateRunActions();
}

void TMainWindow::ScheduleRedraw() {
  // Nothing is scheduled before start-up or while the cycle runs; each call restarts the timer.
  if (fStarted && !fEngine->FrameCycle().Running()) fRedrawTimer.start();
}

void TMainWindow::SectionChanged(TConfigManager* ASection) {
  TConfigBase& config = fEngine->Config();
  // Editor and interpreter settings are refreshed for syntax or scripting changes, the preview for
  // window and device changes, and TCP properties for messaging.
  if (ASection == config.SyntaxHighlighting() || ASection == config.Scripting()) {
    fScriptPage->Editor().ApplyFont();
    fScriptPage->Editor().Recolour();
    fEngine->Interpreter().AntiHangUpProtection = config.Scripting()->AntiHangUpProtection();
    fEngine->Interpreter().AntiHangUpProtectionDelay =
        config.Scripting()->AntiHangUpProtectionDelay();
  } else if (ASection == config.Window()) {
    fPreview->ApplySettings();
    UpdateRunActions();
  } else if (ASection == config.Application()) {
    // A skin chosen or switched on or off is worn at once.
    if (config.Application()->Skin() != fWornSkin ||
        config.Application()->SkinEnabled() != fWornSkinEnabled)
      ApplySkin();
  } else if (ASection == config.Messaging()) {
    fEngine->Messages().SetTcpPropertys();
  } else if (ASection == config.Device()) {
    fEngine->FrameCycle().SetTimerConfigInterval();
    fPreview->ApplySettings();
  }
}

void TMainWindow::ControllerChanged() {
  fPreview->ApplySettings();
  fScriptPage->Editor().Recolour();
  UpdateStatusBar();
}

void TMainWindow::ShowCommandHelp(const QString& AName) {
  const TScriptEngineElement* element =
      AName.isEmpty() ? nullptr : fEngine->ScriptEngineTree().Find(AName);
  // An empty name, an unknown element or empty documentation goes straight to the hint box.
  QString page = element ? element->Documentation : QString();
  if (!page.isEmpty()) {
    // Library functions bring their help beside the library; the rest is ours.
    QString folder = fEngine->ApplicationDirectory() + QStringLiteral("/data/help/");
    // The documentation path of an implementation function is taken from the folder of its library
    // path, relative to the application folder.
    if (const auto* library = element->As<TScriptFunctionImplementationFunction>())
      folder =
          QFileInfo(fEngine->ApplicationDirectory() + u'/' + library->ImplementationLibraryPath)
              .path() +
          u'/';
    // A page that cannot be shown also ends in the hint box.
    if (fHelp->ShowPage(folder + page)) return;
  }
  MessageBox(QStringLiteral("Pixmora ") + Text(QStringLiteral("Message_Hint"), tr("Hint")),
             Text(QStringLiteral("Message_NoHelpAvailaible"), tr("No help is available.")), mbbOK,
             mbiHint, mbrOK);
}

// --- Skins -------------------------------------------------------------------

bool TMainWindow::PrepareSkin() {
  TConfigApplication& application = *fEngine->Config().Application();
  fSkins = FindSkins(TSkin::Folders(fEngine->ApplicationDirectory(),
                                    fEngine->Config().Session()->UserDataFolder()));
  // No skin at all is fatal: an error box lists the searched folders and false goes back to the
  // life cycle.
  if (fSkins.empty()) {
    MessageBox(QStringLiteral("Pixmora ") + Text(QStringLiteral("Message_Error"), tr("Error")),
               Text(QStringLiteral("Message_NoSkinsFound"), tr("No skin was found.")) +
                   QStringLiteral(" (") +
                   TSkin::Folders(fEngine->ApplicationDirectory(),
                                  fEngine->Config().Session()->UserDataFolder())
                       .join(QStringLiteral(", ")) +
                   u')',
               mbbOK, mbiError, mbrOK);
    return false;
  }
  if (application.Skin().isEmpty()) {
    // The skin in the folder "default" unless there is none.
    const auto preferred = std::find_if(fSkins.begin(), fSkins.end(), [](const auto& ASkin) {
      return QFileInfo(ASkin.FileName).dir().dirName() == QStringLiteral("default");
    });
    // The choice is written into the application settings, so ApplySkin later reads the same name.
    application.SetSkin(preferred != fSkins.end() ? preferred->Name : fSkins.front().Name);
  }
  fSkin.Load(fSkins, application.Skin(), application.SkinEnabled());
  UpdateSkinIcons();
  // The splash wears the skin's picture and text area.
  if (!Unattended && (application.SplashScreen() || fCommandLine.SafeStart())) {
    fSplash = new TSkinSplash(fSkin.Splash(),
                              QStringLiteral("Pixmora ") + QStringLiteral(PIXMORA_VERSION));
    fSplash->show();
    // processEvents lets the splash paint before the rest of start-up holds up the loop.
    QCoreApplication::processEvents();
  }
  return true;
}

bool TMainWindow::ApplySkin() {
  const TConfigApplication& application = *fEngine->Config().Application();
  // The skins are rescanned, and the worn name and enabled flag are kept so SectionChanged can
  // tell a real change.
  fSkins = FindSkins(TSkin::Folders(fEngine->ApplicationDirectory(),
                                    fEngine->Config().Session()->UserDataFolder()));
  fWornSkin = application.Skin();
  fWornSkinEnabled = application.SkinEnabled();
  const bool loaded = fSkin.Load(fSkins, fWornSkin, fWornSkinEnabled);
  QStringList missing;
  WearSkin(this, missing);
  WearSkin(fPreview.get(), missing);
  // Registered windows that have since been deleted have null QPointers and are skipped.
  for (const QPointer<QWidget>& window : fSkinnedWindows)
    if (window) WearSkin(window, missing);
  UpdateSkinIcons();
  UpdateRunActions();
  // One box for everything the skin lacks, so a broken skin is one message.
  QString problem = fSkin.ProblemText(
      Text(QStringLiteral("Message_CannotReadSkinDef"), tr("The skin definition is incomplete")));
  if (!missing.isEmpty()) {
    const QString controls = missing.join(QStringLiteral(", "));
    // With a skin problem text present, its last character is cut and the missing controls are
    // added inside: "incomplete (a)" with b and c missing becomes "incomplete (a, b, c)".
    problem = problem.isEmpty() ? Text(QStringLiteral("Message_CannotReadSkinDef"),
                                       tr("The skin definition is incomplete")) +
                                      QStringLiteral(" (") + controls + u')'
                                : problem.chopped(1) + QStringLiteral(", ") + controls + u')';
  }
  // A failed load with no skins found replaces every other message with the no-skin text.
  if (!loaded && fSkins.empty())
    problem = Text(QStringLiteral("Message_NoSkinsFound"), tr("No skin was found."));
  if (!problem.isEmpty())
    MessageBox(QStringLiteral("Pixmora ") + Text(QStringLiteral("Message_Error"), tr("Error")),
               problem, mbbOK, mbiError, mbrOK);
  return loaded;
}

void TMainWindow::WearSkin(QWidget* ARoot, QStringList& AMissing) {
  if (!ARoot) return;
  fSkin.Apply(ARoot, AMissing);
}

void TMainWindow::AddSkinnedWindow(QWidget* AWindow) {
  // Null and already registered windows are ignored. Before start-up the window is only recorded;
  // ApplySkin in Start skins it.
  if (!AWindow || fSkinnedWindows.contains(AWindow)) return;
  fSkinnedWindows << AWindow;
  if (fStarted) {
    QStringList missing;
    WearSkin(AWindow, missing);
  }
}

QIcon TMainWindow::SkinIcon(const QString& AKey, const QIcon& AFallback) const {
  const QString picture = fSkin.Picture(AKey);
  // The fallback is used when the skin names no picture, the file does not exist, or the icon
  // loads null.
  if (picture.isEmpty() || !QFileInfo(picture).isFile()) return AFallback;
  const QIcon icon(picture);
  return icon.isNull() ? AFallback : icon;
}

void TMainWindow::UpdateSkinIcons() {
  TConfigSessionData& session = *fEngine->Config().Session();
  // The tray picture paths are stored in the session settings, so other users of the session see
  // the worn skin.
  session.TrayIcon = fSkin.Picture(QStringLiteral("TrayIcon"));
  session.TrayMessageIcon = fSkin.Picture(QStringLiteral("TrayMessageIcon"));
  if (auto* save = findChild<QAction*>(QStringLiteral("Scr_Save")))
    save->setIcon(
        SkinIcon(QStringLiteral("Save_Icon"), style()->standardIcon(QStyle::SP_DialogSaveButton)));
  if (auto* saveAs = findChild<QAction*>(QStringLiteral("Scr_SaveAs")))
    saveAs->setIcon(SkinIcon(QStringLiteral("SaveAs_Icon"),
                             style()->standardIcon(QStyle::SP_DialogSaveButton)));
  if (fScriptPage)
    fScriptPage->Editor().CompletionPopup().SkinPicture = [this](const QString& AName) {
      return fSkin.IntellisensePicture(AName);
    };
  // The window icon falls back to the current one when the skin has no usable tray picture.
  setWindowIcon(SkinIcon(QStringLiteral("TrayIcon"), windowIcon()));
  if (fTray)
    fTray->SetPictures(TTrayPictures::FromPictureFiles(
        [this](const QString& AKey) { return fSkin.Picture(AKey); }));
}
