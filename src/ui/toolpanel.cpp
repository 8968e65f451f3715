/*
 * Builds the tool panel: a stacked widget whose pages are the function tree, the font list and the
 * search form, switched through the tools button's pop-up. The pop-up entries and stack pages are
 * added in TPanel order, because ShowPanel indexes both by the enum value. Every caption is first
 * built in English with its package key stored on the control by Keyed. ApplyTexts later walks the
 * controls and swaps in the localized texts. The owner reads SearchText and SearchOptions when
 * OnSearch fires, and receives chosen fonts through OnFontChosen.
 */
#include "ui/toolpanel.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The package key of a caption, kept on its control until the texts are applied.
const char* const TextKey = "pixmoraTextKey";

// Stores the key as a dynamic property and hands back the same object, so it can be chained into a
// setter or addWidget call.
template <typename T>
T* Keyed(T* AObject, const QString& AKey) {
  AObject->setProperty(TextKey, AKey);
  return AObject;
}

}  // namespace

TToolPanel::TToolPanel(QTreeWidget* AFunctionTree, QWidget* AParent) : QWidget(AParent) {
  // Passes every fallback straight through, so the first captions are English. The shadowing name
  // lets the same call sites match the signature of the real lookup that ApplyTexts receives.
  const auto AText = [](const QString&, const QString& AFallback) { return AFallback; };
  setObjectName(QStringLiteral("ToolPanel"));
  fTools = new QToolButton;
  fTools->setObjectName(QStringLiteral("ScrTools"));
  fTools->setPopupMode(QToolButton::InstantPopup);
  fTools->setToolButtonStyle(Qt::ToolButtonTextOnly);
  fTools->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  auto* menu = new QMenu(fTools);
  menu->setObjectName(QStringLiteral("ScrTools_Popup"));
  // The order of the entry calls must match TPanel, because ShowPanel takes the button caption
  // from the action at index int(APanel).
  const auto entry = [&](const QString& AName, const QString& AFallback, TPanel APanel) {
    QAction* action = Keyed(menu->addAction(AText(AName, AFallback)), AName);
    action->setObjectName(AName);
    connect(action, &QAction::triggered, this, [this, APanel] {
      // The search entry goes through OpenSearch so the panel shown before it is remembered for
      // LeaveSearch.
      if (APanel == tpSearch)
        OpenSearch();
      else
        ShowPanel(APanel);
    });
  };
  entry(QStringLiteral("ScrTools_Popup_FunctionTree"), tr("Functions"), tpFunctionTree);
  entry(QStringLiteral("ScrTools_Popup_FontLister"), tr("Fonts"), tpFontList);
  entry(QStringLiteral("ScrTools_Popup_Search"), tr("Search"), tpSearch);
  fTools->setMenu(menu);

  fFonts = new QListWidget;
  fFonts->setObjectName(QStringLiteral("fontlist"));
  connect(fFonts, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* AItem) {
    // Nothing happens on a double-click while no handler is assigned.
    if (OnFontChosen) OnFontChosen(AItem->text());
  });

  auto* search = new QWidget;
  search->setObjectName(QStringLiteral("Search"));
  auto* searchLayout = new QVBoxLayout(search);
  searchLayout->setContentsMargins(4, 4, 4, 4);
  fSearchText = new QLineEdit;
  fSearchText->setObjectName(QStringLiteral("Search_Text"));
  Keyed(fSearchText, QStringLiteral("Search_TextHint"))
      ->setPlaceholderText(AText(QStringLiteral("Search_TextHint"), tr("Text to find")));
  fCaseSensitive =
      new QCheckBox(AText(QStringLiteral("Search_Options_CaseSensitive"), tr("Case sensitive")));
  Keyed(fCaseSensitive, QStringLiteral("Search_Options_CaseSensitive"))
      ->setObjectName(QStringLiteral("Search_Options_CaseSensitive"));
  fInScripts =
      new QCheckBox(AText(QStringLiteral("Search_Options_InScripts"), tr("In every script")));
  Keyed(fInScripts, QStringLiteral("Search_Options_InScripts"))
      ->setObjectName(QStringLiteral("Search_Options_InScripts"));
  auto* direction = Keyed(new QGroupBox(AText(QStringLiteral("Search_Direction"), tr("Direction"))),
                          QStringLiteral("Search_Direction"));
  auto* directionLayout = new QVBoxLayout(direction);
  fUp = new QRadioButton(AText(QStringLiteral("Search_Direction_Up"), tr("Up")));
  Keyed(fUp, QStringLiteral("Search_Direction_Up"))
      ->setObjectName(QStringLiteral("Search_Direction_Up"));
  fDown = new QRadioButton(AText(QStringLiteral("Search_Direction_Down"), tr("Down")));
  Keyed(fDown, QStringLiteral("Search_Direction_Down"))
      ->setObjectName(QStringLiteral("Search_Direction_Down"));
  // Up and Down share one group box, so Qt keeps them mutually exclusive. Down checked makes Up
  // false in SearchOptions by default.
  fDown->setChecked(true);
  directionLayout->addWidget(fUp);
  directionLayout->addWidget(fDown);
  // Searching all scripts always goes down.
  connect(fInScripts, &QCheckBox::toggled, direction, &QWidget::setDisabled);
  auto* find = Keyed(new QPushButton(AText(QStringLiteral("Search_Search"), tr("Find"))),
                     QStringLiteral("Search_Search"));
  find->setObjectName(QStringLiteral("Search_Search"));
  // As the default button, Find is also triggered by Enter in the panel. Enter in the text field
  // is connected explicitly as well.
  find->setDefault(true);
  const auto run = [this] {
    if (OnSearch) OnSearch();
  };
  connect(find, &QPushButton::clicked, this, run);
  connect(fSearchText, &QLineEdit::returnPressed, this, run);
  searchLayout->addWidget(Keyed(new QLabel(AText(QStringLiteral("Search_Caption"), tr("Find:"))),
                                QStringLiteral("Search_Caption")));
  searchLayout->addWidget(fSearchText);
  searchLayout->addWidget(fCaseSensitive);
  searchLayout->addWidget(fInScripts);
  searchLayout->addWidget(direction);
  searchLayout->addWidget(find);
  searchLayout->addStretch();

  // Pages are added in TPanel order so setCurrentIndex(int(APanel)) shows the matching page. The
  // function tree is reparented into the stack here.
  fStack = new QStackedWidget;
  fStack->addWidget(AFunctionTree);
  fStack->addWidget(fFonts);
  fStack->addWidget(search);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(fTools);
  layout->addWidget(fStack);
  // Sets the tools button's caption, which has no text until a panel is shown.
  ShowPanel(tpFunctionTree);
}

// Localizes each control that carries a key and leaves keyless ones unchanged. The controls
// include buttons that may sit inside the function tree page. A key with no translation keeps the
// current text, since it is passed as the fallback.
void TToolPanel::ApplyTexts(const TText& AText) {
  const auto text = [&](QObject* AObject, const QString& AOld) {
    const QString key = AObject->property(TextKey).toString();
    return key.isEmpty() ? AOld : AText(key, AOld);
  };
  for (QAction* action : fTools->menu()->actions()) action->setText(text(action, action->text()));
  // The tools button is skipped because its caption is the current panel's entry text, restored by
  // ShowPanel below.
  for (auto* button : findChildren<QAbstractButton*>())
    if (button != fTools) button->setText(text(button, button->text()));
  for (auto* label : findChildren<QLabel*>()) label->setText(text(label, label->text()));
  for (auto* group : findChildren<QGroupBox*>()) group->setTitle(text(group, group->title()));
  // The placeholder is not a button, label or group title, so it is translated on its own.
  fSearchText->setPlaceholderText(text(fSearchText, fSearchText->placeholderText()));
  ShowPanel(fPanel);
}

void TToolPanel::ShowPanel(TPanel APanel) {
  // The font list is filled lazily, on its first showing, and only once.
  if (APanel == tpFontList) FillFontList();
  fPanel = APanel;
  fStack->setCurrentIndex(int(APanel));
  // Copies the chosen entry's text onto the tools button. This relies on the pop-up actions being
  // in TPanel order.
  for (QAction* action : fTools->menu()->actions())
    if (action == fTools->menu()->actions().value(int(APanel))) fTools->setText(action->text());
}

void TToolPanel::OpenSearch() {
  // Only a non-search panel is recorded, so a repeated OpenSearch cannot make LeaveSearch return
  // to the search panel itself.
  if (fPanel != tpSearch) fBeforeSearch = fPanel;
  ShowPanel(tpSearch);
  fSearchText->setFocus();
  fSearchText->selectAll();
}

void TToolPanel::LeaveSearch() {
  // Does nothing unless the search panel is the one shown.
  if (fPanel == tpSearch) ShowPanel(fBeforeSearch);
}

QString TToolPanel::SearchText() const {
  return fSearchText->text();
}

TSearchOptions TToolPanel::SearchOptions() const {
  TSearchOptions options;
  options.CaseSensitive = fCaseSensitive->isChecked();
  options.InScripts = fInScripts->isChecked();
  // Down is simply the absence of Up. While InScripts is checked the direction is ignored by
  // FindText.
  options.Up = fUp->isChecked();
  return options;
}

QListWidget& TToolPanel::FontList() {
  return *fFonts;
}

void TToolPanel::FillFontList() {
  // The flag is set before filling, so later calls never add a second copy of the families.
  if (fFontsFilled) return;
  fFontsFilled = true;
  const QStringList families = QFontDatabase::families();
  for (const QString& family : families) {
    // Stops at MaxListedFonts items. Private families are skipped and do not count toward that
    // limit.
    if (fFonts->count() >= MaxListedFonts) break;
    if (QFontDatabase::isPrivateFamily(family)) continue;
    auto* item = new QListWidgetItem(family, fFonts);
    // Each name is shown in its own typeface at FontListPointSize as a preview.
    QFont font(family);
    font.setPointSize(FontListPointSize);
    item->setFont(font);
  }
}
