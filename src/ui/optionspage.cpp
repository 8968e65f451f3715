/*
 * Builds the options page: a list of groups on the left and a stack of scrolled pages on the
 * right, one page per configuration section, whose fields are made from each section's Qt
 * properties by reflection. Reload builds every page afresh from the engine's configuration and
 * raises fLoading meanwhile, so no field writes back while it is built. Each property field writes
 * through one path that stores its section and calls OnSectionChanged. The controller page lists
 * the engine's controller libraries, shows the selected one's info page and switches or configures
 * the controller through the engine's device control. The last group installs or removes
 * file-manager links at once.
 */
#include "ui/optionspage.h"

#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMetaProperty>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <limits>

#include "config/configbase.h"
#include "config/configencodedstring.h"
#include "config/configmanager.h"
#include "config/configsessiondata.h"
#include "device/devicecontrol.h"
#include "device/outputdevice.h"
#include "engine/pixmoraclass.h"
#include "files/fileassociation.h"
#include "files/languagelist.h"
#include "files/skinfile.h"
#include "ui/settingtexts.h"
#include "ui/skin.h"

namespace {

// Unpacks a colour word: the low byte is red, the next green, the third blue, and the top byte is
// dropped; e.g. 0x00FF8000 gives red 0x00, green 0x80, blue 0xFF. The unsigned cast keeps the
// shifts free of the sign bit.
QColor ColorOfWord(int AValue) {
  const auto value = uint32_t(AValue);
  return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

// Whether an int property is a colour is decided only by its name ending in "Color"; the type
// check is made where it is used.
bool IsColorProperty(const QString& AName) {
  return AName.endsWith(QStringLiteral("Color"));
}

// A wheel over a field that does not have the key focus scrolls the page
// instead of changing the field's value.
class TWheelGuard : public QObject {
 public:
  using QObject::QObject;
  // Non-wheel events and wheels over the focused field pass on unchanged. Otherwise the wheel goes
  // to the viewport of the nearest enclosing scroll area and is consumed; with no scroll area
  // above the field it is still consumed, so the field's value never changes. The fields that
  // install it also take Qt::StrongFocus, so a wheel alone does not focus them.
  bool eventFilter(QObject* AObject, QEvent* AEvent) override {
    if (AEvent->type() != QEvent::Wheel) return false;
    auto* widget = qobject_cast<QWidget*>(AObject);
    if (!widget || widget->hasFocus()) return false;
    // The page's scroll area takes it.
    for (QWidget* parent = widget->parentWidget(); parent; parent = parent->parentWidget())
      if (auto* area = qobject_cast<QAbstractScrollArea*>(parent)) {
        QCoreApplication::sendEvent(area->viewport(), AEvent);
        return true;
      }
    AEvent->ignore();
    return true;
  }
};

}  // namespace

// The group list's row selects the stack's page by index, which matches because AddPage adds each
// name and its page together. All pages are built at once by Reload.
TOptionsPage::TOptionsPage(TPixmoraClass& AEngine, QWidget* AParent)
    : QWidget(AParent), fEngine(AEngine) {
  setObjectName(QStringLiteral("OptionsPage"));
  fWheelGuard = new TWheelGuard(this);
  fGroups = new QListWidget;
  fGroups->setObjectName(QStringLiteral("Opt_Groups"));
  fGroups->setMaximumWidth(190);
  fPages = new QStackedWidget;
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(fGroups);
  layout->addWidget(fPages, 1);
  connect(fGroups, &QListWidget::currentRowChanged, fPages, &QStackedWidget::setCurrentIndex);
  Reload();
}

// Each page sits in a resizable scroll area, so it fills the width and long pages scroll; the
// wheel guard forwards wheels to this area.
void TOptionsPage::AddPage(const QString& AName, QWidget* APage) {
  fGroups->addItem(AName);
  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidget(APage);
  fPages->addWidget(scroll);
}

// Keeps the selected group across the rebuild: a row of -1 (no selection) becomes 0, and the row
// is clamped to the last page once the pages exist again.
void TOptionsPage::Reload() {
  const int current = std::max(fGroups->currentRow(), 0);
  fLoading = true;
  fGroups->clear();
  while (fPages->count() > 0) {
    QWidget* page = fPages->widget(0);
    fPages->removeWidget(page);
    // The old pages are deleted later from the event loop, not here.
    page->deleteLater();
  }
  // The controller page's widgets die with the old pages; ReloadControllers and ShowControllerInfo
  // do nothing while these are null.
  fControllers = nullptr;
  fControllerInfo = nullptr;
  TConfigBase& config = fEngine.Config();
  AddPage(tr("Display and controller"), ControllerPage());
  AddPage(tr("Preview window"), SectionPage(config.Window(), {}));
  AddPage(tr("Scripts and editor"), SectionPage(config.Scripting(), {}));
  AddPage(tr("Editor colours"), SectionPage(config.SyntaxHighlighting(), {}));
  AddPage(tr("Messages"), SectionPage(config.Messaging(), {}));
  AddPage(tr("FTP upload"), SectionPage(config.FTP(), {}));
  // The program's own settings, its log file and the file manager's links:
  // one page, none of them has enough for a page of its own.
  QWidget* program = SectionPage(config.Application(), {});
  // Relies on SectionPage giving its page a QFormLayout, to which the log group and the file links
  // are added as full-width rows.
  auto* programForm = static_cast<QFormLayout*>(program->layout());
  auto* logging = new QGroupBox(tr("Status log"));
  auto* loggingForm = new QFormLayout(logging);
  // The log section's fields go into a group box on the program page, but keep their own
  // object-name prefix and their own section, so a change there stores the log section.
  AddProperties(config.Logging(), config.Logging(), loggingForm, {}, QStringLiteral("Opt_Logging"),
                config.Logging()->GetSectionName());
  programForm->addRow(logging);
  programForm->addRow(FileAssociationPage());
  AddPage(tr("Program and start-up"), program);
  fGroups->setCurrentRow(std::min(current, fGroups->count() - 1));
  fLoading = false;
}

// Each single change stores its whole section at once and then tells the owner; nothing is stored
// while the pages are being built.
void TOptionsPage::Changed(TConfigManager* ASection) {
  if (fLoading) return;
  ASection->Write();
  if (OnSectionChanged) OnSectionChanged(ASection);
}

// The page and all its fields are named after the section, e.g. "Opt_" plus the section name, and
// each field adds "_" and its property name.
QWidget* TOptionsPage::SectionPage(TConfigManager* ASection, const QStringList& ASkipped) {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("Opt_") + ASection->GetSectionName());
  auto* form = new QFormLayout(page);
  form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
  AddProperties(ASection, ASection, form, ASkipped,
                QStringLiteral("Opt_") + ASection->GetSectionName(), ASection->GetSectionName());
  return page;
}

// Adds one row per property that the setting texts do not hide, choosing the widget by the
// property's type; a property of a type not handled below gets no row. APath names the setting for
// its texts, e.g. section "FTP" and property "Host" give "FTP.Host", and nested objects add their
// own level.
void TOptionsPage::AddProperties(QObject* AObject, TConfigManager* ASection, QFormLayout* AForm,
                                 const QStringList& ASkipped, const QString& APrefix,
                                 const QString& APath) {
  const QMetaObject* meta = AObject->metaObject();
  // Starting at QObject's own property count skips objectName and the other properties every
  // QObject has.
  for (int i = QObject::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
    const QMetaProperty property = meta->property(i);
    const QString name = QString::fromLatin1(property.name());
    if (name == QStringLiteral("Notify") || ASkipped.contains(name)) continue;
    const QString path = APath + u'.' + name;
    // The class that declares the property names it for settings that repeat
    // (every syntax colour item has the same fields).
    const char* declaringClass = nullptr;
    // Walking up from the most derived class, the first class whose own property range holds the
    // index is the one that declares the property. Its texts are tried first; the object's own
    // class is the second try.
    for (const QMetaObject* m = meta; m; m = m->superClass())
      if (m->indexOfProperty(property.name()) >= m->propertyOffset()) {
        declaringClass = m->className();
        break;
      }
    const TSettingText* text = FindSettingText(path, declaringClass, name);
    if (!text) text = FindSettingText(path, meta->className(), name);
    if (text && text->Hidden) continue;
    // A setting without words of its own still never shows its internal name.
    const QString caption = text ? tr(text->Caption) : tr("Other setting");
    const QString toolTip = text ? tr(text->ToolTip) : QString();
    const QString unit = text ? tr(text->Unit) : QString();
    const QString objectName = APrefix + u'_' + name;
    const QVariant value = property.read(AObject);
    // The one write path for every field: ignored while loading, otherwise sets the property on
    // AObject (the nested object for group boxes) and stores ASection, the section that owns the
    // whole tree.
    const auto write = [this, AObject, ASection, property](const QVariant& AValue) {
      if (fLoading) return;
      property.write(AObject, AValue);
      Changed(ASection);
    };
    const auto addRow = [&](QWidget* AField) {
      AField->setToolTip(toolTip);
      auto* label = new QLabel(caption + u':');
      label->setToolTip(toolTip);
      label->setBuddy(AField);
      AForm->addRow(label, AField);
    };

    // A property that holds an object becomes a group box whose fields are that object's
    // properties, one level deeper in names and path but written to the same section.
    if (QObject* child = value.value<QObject*>()) {
      auto* box = new QGroupBox(caption);
      box->setObjectName(objectName);
      box->setToolTip(toolTip);
      auto* form = new QFormLayout(box);
      form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
      AddProperties(child, ASection, form, {}, objectName, path);
      AForm->addRow(box);
      continue;
    }
    // Each check box owns one flag bit and reads the current word from the object before changing
    // it, so the other boxes' bits are kept; e.g. a word of 0b01 with bit 0b10 switched on is
    // written as 0b11. The int is wrapped in a variant of the property's own type.
    if (property.isEnumType() && property.isFlagType()) {
      // Font styles: one box per style.
      auto* row = new QWidget;
      row->setObjectName(objectName);
      auto* layout = new QHBoxLayout(row);
      layout->setContentsMargins(0, 0, 0, 0);
      const QMetaEnum flags = property.enumerator();
      for (int k = 0; k < flags.keyCount(); ++k) {
        QString word = SettingValueName(flags.key(k));
        // A style without a display word is numbered from 1 instead of showing its internal key.
        auto* box = new QCheckBox(word.isEmpty() ? tr("Style %1").arg(k + 1) : word);
        box->setChecked(value.toInt() & flags.value(k));
        const int bit = flags.value(k);
        connect(box, &QCheckBox::toggled, this, [AObject, property, bit, write](bool AOn) {
          int current = property.read(AObject).toInt();
          current = AOn ? current | bit : current & ~bit;
          write(QVariant(property.metaType(), &current));
        });
        layout->addWidget(box);
      }
      layout->addStretch();
      addRow(row);
      continue;
    }
    // Each item carries its enum value as data; a stored value that matches no key leaves the box
    // without a selection. The change signal is connected after the first selection, so showing
    // the value writes nothing.
    if (property.isEnumType()) {
      auto* combo = new QComboBox;
      combo->setObjectName(objectName);
      combo->installEventFilter(fWheelGuard);
      combo->setFocusPolicy(Qt::StrongFocus);
      const QMetaEnum enumeration = property.enumerator();
      for (int k = 0; k < enumeration.keyCount(); ++k) {
        const QString word = SettingValueName(enumeration.key(k));
        combo->addItem(word.isEmpty() ? tr("Choice %1").arg(k + 1) : word, enumeration.value(k));
      }
      combo->setCurrentIndex(combo->findData(value.toInt()));
      connect(combo, &QComboBox::currentIndexChanged, this, [combo, property, write](int) {
        int data = combo->currentData().toInt();
        write(QVariant(property.metaType(), &data));
      });
      addRow(combo);
      continue;
    }
    const int type = property.metaType().id();
    if (type == QMetaType::Bool) {
      auto* box = new QCheckBox(caption);
      box->setObjectName(objectName);
      box->setToolTip(toolTip);
      box->setChecked(value.toBool());
      connect(box, &QCheckBox::toggled, this, [write](bool AOn) { write(AOn); });
      AForm->addRow(box);
    } else if (type == QMetaType::Int && IsColorProperty(name)) {
      auto* button = new QPushButton;
      button->setObjectName(objectName);
      button->setMinimumWidth(110);
      const auto paint = [button](int AWord) {
        const QColor colour = ColorOfWord(AWord);
        button->setText(colour.name());
        button->setStyleSheet(
            QStringLiteral("background-color: %1; color: %2;")
                .arg(colour.name(), colour.lightness() < 128 ? "white" : "black"));
      };
      paint(value.toInt());
      connect(button, &QPushButton::clicked, this, [this, AObject, property, write, paint] {
        // The dialog starts from the stored word, read at the click, not from the colour painted
        // when the page was built.
        const QColor chosen =
            QColorDialog::getColor(ColorOfWord(property.read(AObject).toInt()), this);
        // A cancelled dialog returns an invalid colour, and then nothing is painted or written.
        if (!chosen.isValid()) return;
        // Packs the colour the way ColorOfWord unpacks it; e.g. red 255, green 128, blue 0 give
        // 255 + 128 * 256 = 33023, which is 0x0080FF.
        const int word = chosen.red() + chosen.green() * 256 + chosen.blue() * 65536;
        paint(word);
        write(word);
      });
      addRow(button);
    } else if (type == QMetaType::Int || type == QMetaType::UInt || type == QMetaType::UShort ||
               type == QMetaType::UChar) {
      auto* spin = new QSpinBox;
      spin->setObjectName(objectName);
      spin->installEventFilter(fWheelGuard);
      spin->setFocusPolicy(Qt::StrongFocus);
      // The range follows the property's type (unsigned from 0, 16 bits up to 65535, 8 bits up to
      // 255); a setting text with a Maximum above its Minimum replaces it.
      int minimum = std::numeric_limits<int>::min(), maximum = std::numeric_limits<int>::max();
      if (type == QMetaType::UInt) minimum = 0;
      if (type == QMetaType::UShort) minimum = 0, maximum = 65535;
      if (type == QMetaType::UChar) minimum = 0, maximum = 255;
      if (text && text->Maximum > text->Minimum) minimum = text->Minimum, maximum = text->Maximum;
      spin->setRange(minimum, maximum);
      spin->setSuffix(unit);
      spin->setValue(value.toInt());
      // With keyboard tracking off, typing 120 writes once when the field is left or Enter is
      // pressed, not 1, 12 and 120.
      spin->setKeyboardTracking(false);
      // As wide as its largest value and unit, not as wide as the page.
      spin->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
      connect(spin, &QSpinBox::valueChanged, this, [property, write](int AValue) {
        // The spin box's int is converted back to the property's own type before it is written.
        QVariant converted(AValue);
        converted.convert(property.metaType());
        write(converted);
      });
      addRow(spin);
    } else if (property.metaType() == QMetaType::fromType<TConfigEncodedString>()) {
      // Passwords are never shown.
      auto* edit = new QLineEdit(value.value<TConfigEncodedString>());
      edit->setObjectName(objectName);
      edit->setMinimumWidth(FieldWidth);
      // The field is masked only when the property's name contains "Password"; the text is written
      // when editing ends, wrapped again as an encoded string.
      if (name.contains(QStringLiteral("Password"))) edit->setEchoMode(QLineEdit::Password);
      connect(edit, &QLineEdit::editingFinished, this,
              [edit, write] { write(QVariant::fromValue(TConfigEncodedString(edit->text()))); });
      addRow(edit);
    } else if (type == QMetaType::QString && name == QStringLiteral("Language")) {
      // The languages the interface texts come in; a change counts from the next start.
      auto* combo = new QComboBox;
      combo->setObjectName(objectName);
      combo->installEventFilter(fWheelGuard);
      combo->setFocusPolicy(Qt::StrongFocus);
      // The choices are the language names read from data/localization.xml in the application
      // directory.
      for (const TLanguage& language : ReadLanguageList(fEngine.ApplicationDirectory() +
                                                        QStringLiteral("/data/localization.xml")))
        combo->addItem(language.Name);
      // A stored name that is not in the list is added, so the box still shows what is stored
      // instead of the first language.
      if (combo->findText(value.toString()) < 0) combo->addItem(value.toString());
      combo->setCurrentText(value.toString());
      connect(combo, &QComboBox::currentTextChanged, this,
              [write](const QString& AText) { write(AText); });
      addRow(combo);
    } else if (type == QMetaType::QString && name == QStringLiteral("Skin")) {
      // The skins found in the skins folders; the window wears a new choice at once.
      auto* combo = new QComboBox;
      // This box gets a fixed object name instead of the prefix and property name used by every
      // other field.
      combo->setObjectName(QStringLiteral("Opt_skins"));
      combo->installEventFilter(fWheelGuard);
      combo->setFocusPolicy(Qt::StrongFocus);
      const TConfigSessionData& session = *fEngine.Config().Session();
      for (const TSkinListEntry& skin :
           FindSkins(TSkin::Folders(fEngine.ApplicationDirectory(), session.UserDataFolder())))
        if (combo->findText(skin.Name) < 0) combo->addItem(skin.Name);
      if (combo->findText(value.toString()) < 0) combo->addItem(value.toString());
      combo->setCurrentText(value.toString());
      connect(combo, &QComboBox::currentTextChanged, this,
              [write](const QString& AText) { write(AText); });
      addRow(combo);
    } else if (type == QMetaType::QString) {
      // Any other string is a plain line edit, written when editing ends rather than at each key.
      auto* edit = new QLineEdit(value.toString());
      edit->setObjectName(objectName);
      edit->setMinimumWidth(FieldWidth);
      connect(edit, &QLineEdit::editingFinished, this, [edit, write] { write(edit->text()); });
      addRow(edit);
    }
  }
}

// Builds the controller page: the list of libraries with an info view below it, the buttons to use
// or configure a controller, and the device settings. The item's data keep the library's location
// (column 0) and working directory (column 2) for the Use button.
QWidget* TOptionsPage::ControllerPage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  fControllers = new QTreeWidget;
  fControllers->setObjectName(QStringLiteral("Opt_ControllerList"));
  fControllers->setHeaderLabels({tr("Controller"), tr("Version"), tr("Folder")});
  fControllers->setRootIsDecorated(false);
  fControllers->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  fControllers->setMinimumHeight(140);
  auto* buttons = new QHBoxLayout;
  auto* use = new QPushButton(tr("Use this controller"));
  use->setObjectName(QStringLiteral("Opt_ControllerUse"));
  auto* configure = new QPushButton(tr("Configure…"));
  configure->setObjectName(QStringLiteral("Opt_ControllerConfigure"));
  use->setToolTip(tr("Drives the display with the controller selected in the list."));
  configure->setToolTip(tr("Opens the settings of the active controller (port, size, …)."));
  buttons->addWidget(use);
  buttons->addWidget(configure);
  buttons->addStretch();
  fControllerInfo = new QTextBrowser;
  fControllerInfo->setObjectName(QStringLiteral("Opt_ControllerInfo"));
  fControllerInfo->setMinimumHeight(120);
  layout->addWidget(new QLabel(tr("Controller libraries")));
  layout->addWidget(fControllers, 2);
  layout->addLayout(buttons);
  layout->addWidget(fControllerInfo, 1);
  auto* device = new QGroupBox(tr("Device settings"));
  auto* form = new QFormLayout(device);
  form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
  // The working directory and the location are left out because the list and its Use button set
  // them.
  AddProperties(
      fEngine.Config().Device(), fEngine.Config().Device(), form,
      {QStringLiteral("ControllerWorkingDirectory"), QStringLiteral("ControllerLocation")},
      QStringLiteral("Opt_Device"), fEngine.Config().Device()->GetSectionName());
  layout->addWidget(device);
  ReloadControllers();

  // Connected after the first fill; ReloadControllers shows the info itself.
  connect(fControllers, &QTreeWidget::currentItemChanged, this, [this] { ShowControllerInfo(); });
  connect(use, &QPushButton::clicked, this, [this] {
    const QTreeWidgetItem* item = fControllers->currentItem();
    if (!item) return;
    // After the switch the list is read again so the bold mark moves to the new controller, and
    // only then is the owner told.
    fEngine.DeviceControl().SelectController(item->data(0, Qt::UserRole).toString(),
                                             item->data(2, Qt::UserRole).toString(), true);
    ReloadControllers();
    if (OnControllerChanged) OnControllerChanged();
  });
  connect(configure, &QPushButton::clicked, this, [this] {
    TOutputDevice& output = fEngine.OutputDevice();
    // Configure opens the active output device's dialog, not the selected item's, and only when
    // that device supports one.
    if (output.ConfigurationDialogSupported())
      output.ShowConfigurationDialog(fEngine.DeviceControl().MainWindowHandle);
  });
  return page;
}

void TOptionsPage::ReloadControllers() {
  if (!fControllers) return;
  fControllers->clear();
  // The active controller is the one whose working directory matches this setting, compared
  // without regard to case; it is shown bold and selected. When none matches, no item is current
  // and the info view is cleared.
  const QString active = fEngine.Config().Device()->ControllerWorkingDirectory();
  for (const TAvailaibleControllerLibrary& library :
       fEngine.DeviceControl().AvailableControllers()) {
    auto* item = new QTreeWidgetItem(fControllers);
    // A library without a name is listed by its working directory.
    item->setText(0, library.Name.isEmpty() ? library.WorkingDirectory : library.Name);
    item->setText(1, library.Version);
    item->setText(2, library.WorkingDirectory);
    item->setData(0, Qt::UserRole, library.Location);
    item->setData(2, Qt::UserRole, library.WorkingDirectory);
    item->setIcon(0, style()->standardIcon(QStyle::SP_DriveHDIcon));
    if (library.WorkingDirectory.compare(active, Qt::CaseInsensitive) == 0) {
      QFont bold = item->font(0);
      bold.setBold(true);
      for (int column = 0; column < 3; ++column) item->setFont(column, bold);
      fControllers->setCurrentItem(item);
    }
  }
  // Only the version and folder columns fit their contents; the name column stretches with the
  // list.
  for (int column = 1; column < 3; ++column) fControllers->resizeColumnToContents(column);
  ShowControllerInfo();
}

void TOptionsPage::ShowControllerInfo() {
  if (!fControllerInfo) return;
  const QTreeWidgetItem* item = fControllers ? fControllers->currentItem() : nullptr;
  if (!item) {
    fControllerInfo->clear();
    return;
  }
  // The controller's own page in the user's language, else its general one.
  const QString folder =
      fEngine.ApplicationDirectory() + u'/' + item->data(2, Qt::UserRole).toString();
  const QString language = fEngine.Config().Application()->Language();
  for (const QString& name :
       {QStringLiteral("info_") + language + QStringLiteral(".htm"), QStringLiteral("info.htm")}) {
    if (QFileInfo::exists(folder + name)) {
      fControllerInfo->setSource(QUrl::fromLocalFile(folder + name));
      return;
    }
  }
  // Without an info file a short page is made from the list's name, version and library location,
  // each HTML-escaped.
  fControllerInfo->setHtml(QStringLiteral("<h3>%1</h3><p>%2 %3</p><p>%4 <tt>%5</tt></p>")
                               .arg(item->text(0).toHtmlEscaped(), tr("Version"),
                                    item->text(1).toHtmlEscaped(), tr("Library"),
                                    item->data(0, Qt::UserRole).toString().toHtmlEscaped()));
}

// Builds one check box per file kind; each shows whether the link is installed now and installs or
// removes it at once when toggled.
QWidget* TOptionsPage::FileAssociationPage() {
  auto* page = new QGroupBox(tr("File manager"));
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(new QLabel(tr("Open these files with Pixmora from the file manager:")));
  const auto add = [this, layout](TFileAssociationKind AKind, const QString& AName,
                                  const QString& AText) {
    auto* box = new QCheckBox(AText);
    box->setObjectName(AName);
    box->setToolTip(tr("Makes Pixmora the program that opens these files on a double click."));
    TFileAssociation association(fEngine.ApplicationDirectory());
    box->setChecked(association.Installed(AKind));
    connect(box, &QCheckBox::toggled, this, [this, box, AKind](bool AOn) {
      TFileAssociation association(fEngine.ApplicationDirectory());
      QString error;
      const bool done = AOn ? association.Install(AKind, &error) : association.Remove(AKind);
      // When installing or removing fails, the box is set back to the link's real state with its
      // signals blocked, so the reset does not call this handler again.
      if (!done) {
        const QSignalBlocker block(box);
        box->setChecked(association.Installed(AKind));
      }
    });
    layout->addWidget(box);
  };
  add(fakScriptDefinitions, QStringLiteral("Opt_AssociateScripts"), tr("Script collections (.sd)"));
  add(fakCharDefinitions, QStringLiteral("Opt_AssociateCharacters"), tr("Character files (.cd)"));
  return page;
}
