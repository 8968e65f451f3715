// Reading a registry definition file ("scriptengine.xml"):
//
//   <ScriptEngine>
//     <Element Type="etFunction" Target="EvaluateStrCopy" Mode="pmTextMode,pmGfxMode">
//       <EvaluationString>Str.Copy</EvaluationString>
//       <Parameter Name="Text" Format="pfString"/>
//       <FunctionTree><Branch Name="Str"><Leaf Name="Copy"/></Branch></FunctionTree>
//     </Element>
//   </ScriptEngine>
//
// Element names compare without regard to case, attribute names exactly. The
// first file to define a name wins; a malformed file ends its reading and
// keeps what was registered up to then.

#include <QDomDocument>
#include <QFile>
#include <QRegularExpression>
#include <stdexcept>
#include <vector>

#include "platform/xmllimits.h"
#include "script/scriptenginetree.h"
#include "script/scriptlibrarybinding.h"
#include "script/xmlreading.h"

namespace {

// A malformed definition ends the reading of its file.
struct TDefinitionError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Returns the enum value at the index of the first name that matches case-insensitively, so each
// name table below must list its enum's members in value order. An unknown name throws, which
// ReadFromXML catches to stop reading the file and report it incomplete.
template <typename E, size_t N>
E EnumFromName(const QString& AText, const char* const (&ANames)[N]) {
  for (size_t i = 0; i < N; ++i)
    if (AText.compare(QLatin1String(ANames[i]), Qt::CaseInsensitive) == 0) return E(i);
  throw TDefinitionError("unknown member name");
}

const char* const ModeNames[] = {"pmHeaderMode", "pmTextMode", "pmGfxMode", "pmCodeMode"};
const char* const KindNames[] = {"pkDefault", "pkSyntaxElement", "pkHidden"};
const char* const FormatNames[] = {"pfIdentifier", "pfReservedWord", "pfNumeric", "pfString"};
const char* const ElementTypeNames[] = {"etScriptTemplate",
                                        "etScriptBlock",
                                        "etScriptCode",
                                        "etFunction",
                                        "etPlugin",
                                        "etOldPlugin",
                                        "etPluginScriptFunctionImplementation",
                                        "etControllerScriptFunctionImplementation"};

// pmCodeMode is not in this set, so without a Mode attribute a function's mode set and a
// parameter's lists leave out code mode.
const TScriptBaseFunctionParameterModeSet DefaultModeSet{pmHeaderMode, pmTextMode, pmGfxMode};

// "[pmTextMode, pmGfxMode]", "pmTextMode pmGfxMode" …; the default set when absent.
TScriptBaseFunctionParameterModeSet ReadModeSet(const QDomElement& AElement) {
  // Only a missing attribute gives the default. A present but empty one ("" or "[]") splits into
  // nothing and gives the empty set. Example: "[pmTextMode, pmGfxMode]" loses its brackets and
  // splits into two names.
  if (!AElement.hasAttribute(QStringLiteral("Mode"))) return DefaultModeSet;
  QString text = AElement.attribute(QStringLiteral("Mode")).trimmed();
  if (text.startsWith(u'[') && text.endsWith(u']')) text = text.mid(1, text.size() - 2);
  // Compiled once: every entry and parameter has a mode set.
  static const QRegularExpression Separators(QStringLiteral("[,\\s]+"));
  TScriptBaseFunctionParameterModeSet modes;
  // Any unknown name throws and ends the reading of the file.
  for (const QString& name : text.split(Separators, Qt::SkipEmptyParts))
    modes.Include(EnumFromName<TScriptBaseFunctionParameterMode>(name, ModeNames));
  return modes;
}

// The element type of an entry: "etFunction" (or "Function"); none when unknown.
std::optional<TScriptEngineElementType> ReadElementType(const QDomElement& AEntry) {
  const QString text = AEntry.attribute(QStringLiteral("Type"));
  for (size_t i = 0; i < std::size(ElementTypeNames); ++i) {
    const QLatin1String name(ElementTypeNames[i]);
    // Either the full name or the name without its first two characters matches, so "Function"
    // finds "etFunction". An unknown type returns none, and ReadEntry then skips the entry without
    // error.
    if (text.compare(name, Qt::CaseInsensitive) == 0 ||
        text.compare(name.mid(2), Qt::CaseInsensitive) == 0)
      return TScriptEngineElementType(i);
  }
  return std::nullopt;
}

// Obsolete is optional. When present it must read as a Boolean, or the file's reading ends; when
// absent, the element keeps its Obsolete state.
void ReadObsolete(const QDomElement& AEvaluationString, TScriptEngineElement* AElement) {
  if (auto text = XmlPropertyText(AEvaluationString, QStringLiteral("Obsolete"))) {
    const auto value = XmlBoolean(*text);
    if (!value) throw TDefinitionError("Obsolete is not a Boolean");
    AElement->SetObsolete(*value);
  }
}

// Every property is optional, and an absent one leaves the value the constructor gave. An unknown
// Kind or Format name, or an Optional that is not a Boolean, throws and ends the file's reading.
std::unique_ptr<TScriptBaseFunctionParameter> ReadParameter(
    const QDomElement& AElement, TScriptBaseFunctionParameterMode AMode) {
  auto parameter = std::make_unique<TScriptBaseFunctionParameter>(AMode);
  const auto text = [&](const char* AName) {
    return XmlPropertyText(AElement, QString::fromLatin1(AName));
  };
  if (auto v = text("Kind"))
    parameter->Kind = EnumFromName<TScriptBaseFunctionParameterKind>(*v, KindNames);
  if (auto v = text("Name")) parameter->Name = *v;
  if (auto v = text("Format"))
    parameter->Format = EnumFromName<TScriptBaseFunctionParameterFormat>(*v, FormatNames);
  if (auto v = text("Value")) parameter->Value = *v;
  if (auto v = text("Optional")) {
    const auto flag = XmlBoolean(*v);
    if (!flag) throw TDefinitionError("Optional is not a Boolean");
    parameter->Optional = *flag;
  }
  if (auto v = text("Description")) parameter->Description = *v;
  if (auto v = text("ValuePrefix")) parameter->ValuePrefix = *v;
  if (auto v = text("ValueSuffix")) parameter->ValueSuffix = *v;
  return parameter;
}

// Applies a describing child ("Code", "Documentation", "Body", "Parameter") to
// one element of the entry.
void ApplyChild(const QDomElement& AChild, TScriptEngineElement* AElement) {
  // Other child names are ignored. A child reaches only elements of the matching kind: Code goes
  // to TScriptCode and its descendants (blocks and templates), while Body and Parameter go to
  // functions.
  if (XmlNameIs(AChild, u"Code")) {
    if (auto* code = AElement->As<TScriptCode>()) code->Code = AChild.text();
  } else if (XmlNameIs(AChild, u"Documentation")) {
    // A Documentation child without Source leaves the previous value.
    if (AChild.hasAttribute(QStringLiteral("Source")))
      AElement->Documentation = AChild.attribute(QStringLiteral("Source"));
  } else if (XmlNameIs(AChild, u"Body")) {
    if (auto* function = AElement->As<TScriptBaseFunction>()) function->SetBody(AChild.text());
  } else if (XmlNameIs(AChild, u"Parameter")) {
    auto* function = AElement->As<TScriptBaseFunction>();
    if (!function) return;
    // One Parameter child adds a parameter to each mode's list named in its Mode set, in mode
    // order. Only the first is read from the XML; the rest are clones retagged with their mode.
    // previous keeps its own clone because ownership of each parameter moves into a list. Example:
    // Mode="pmTextMode,pmGfxMode" adds one parameter to the text list and one to the graphic list.
    // With an empty set nothing is read, so the child's properties go unchecked.
    const TScriptBaseFunctionParameterModeSet modes = ReadModeSet(AChild);
    std::unique_ptr<TScriptBaseFunctionParameter> previous;
    for (int m = 0; m < ScriptBaseFunctionParameterModeCount; ++m) {
      const auto mode = TScriptBaseFunctionParameterMode(m);
      if (!modes.Contains(mode)) continue;
      auto parameter = previous ? previous->Clone(mode) : ReadParameter(AChild, mode);
      previous = parameter->Clone(mode);
      function->ParameterList(mode).Add(std::move(parameter));
    }
  }
}

}  // namespace

// The reading of one file, with the state its entries share.
class TScriptDefinitionReader {
 public:
  // fLog is held by reference, so the callback must outlive the reader; ReadFromXML keeps both
  // within one call.
  TScriptDefinitionReader(TScriptEngineTree& ATree, TScriptApplication* AApplication,
                          TScriptPluginBinder* APluginCache, TScriptTemplate* AScriptTemplate,
                          TScriptFunctionImplementationProvider* AOutputDevice,
                          const TScriptAddLogCallBack& ALog)
      : fTree(ATree),
        fApplication(AApplication),
        fPluginCache(APluginCache),
        fScriptTemplate(AScriptTemplate),
        fOutputDevice(AOutputDevice),
        fLog(ALog) {}

  // Children are handled in document order, and each describing child reaches only the elements
  // that list holds at that moment. So a Parameter placed before an EvaluationString is not given
  // to the element that string creates. Several EvaluationString children create several elements,
  // which share the children that follow. A FunctionTree links its leaf to the first element in
  // list and is skipped while list is empty.
  void ReadEntry(const QDomElement& AEntry) {
    std::vector<TScriptEngineElement*> list;
    const auto type = ReadElementType(AEntry);
    if (!type) return;
    // The snippet lives in fSnippets and is never added to the tree.
    if (*type == etScriptCode) {
      // Snippets only serve the editor's function tree; they are not registered.
      fSnippets.push_back(std::make_unique<TScriptCode>());
      list.push_back(fSnippets.back().get());
    } else if (*type == etScriptTemplate && fScriptTemplate) {
      // Without a template given, list stays empty, since CreateNamedElement makes nothing for
      // templates, and the entry's children reach nothing.
      list.push_back(fScriptTemplate);
    }
    for (QDomElement child = AEntry.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement()) {
      if (XmlNameIs(child, u"EvaluationString")) {
        if (auto* element = CreateNamedElement(*type, AEntry, child)) list.push_back(element);
      } else if (XmlNameIs(child, u"FunctionTree")) {
        if (list.empty()) continue;
        // AddLeaf may return null, and then nothing is linked.
        if (TFunctionTreeLeaf* leaf = fTree.FunctionTree().AddLeaf(fApplication, child))
          leaf->ScriptEngineElement = list.front();
      } else {
        for (TScriptEngineElement* element : list) ApplyChild(child, element);
      }
    }
  }

  // Snippet elements live as long as the function tree that shows them.
  std::vector<std::unique_ptr<TScriptCode>> TakeSnippets() { return std::move(fSnippets); }

 private:
  // The message is the tree's BindingScriptElementFailedText followed by the detail in
  // parentheses, logged as an error. Without a callback the failure passes silently.
  void LogBindingFailure(const QString& ADetail) {
    if (fLog)
      fLog(QString(), fTree.BindingScriptElementFailedText + QStringLiteral(" (") + ADetail + u')',
           ekError);
  }

  TScriptEngineElement* CreateNamedElement(TScriptEngineElementType AType,
                                           const QDomElement& AEntry,
                                           const QDomElement& AEvaluationString) {
    // Only these six types get an element here. Script code and templates come from ReadEntry, so
    // for them an EvaluationString adds nothing.
    switch (AType) {
      case etScriptBlock:
      case etFunction:
      case etPlugin:
      case etOldPlugin:
      case etPluginScriptFunctionImplementation:
      case etControllerScriptFunctionImplementation:
        break;
      default:
        return nullptr;
    }
    const QString name = AEvaluationString.text();
    // Without an application nothing is created, blocks included, and a name the tree already
    // finds is skipped without a message.
    if (!fApplication || fTree.Find(name)) return nullptr;
    const QString target = AEntry.attribute(QStringLiteral("Target"));
    // The entry's Mode applies to every function kind; blocks ignore it.
    const TScriptBaseFunctionParameterModeSet mode = ReadModeSet(AEntry);

    std::unique_ptr<TScriptEngineElement> element;
    switch (AType) {
      case etFunction: {
        // Target names the application's handler. An unknown one is logged with the element name,
        // and the entry yields no element.
        TScriptInternalFunctionPointer handler = fApplication->FindScriptHandler(target);
        if (!handler) {
          LogBindingFailure(name);
          return nullptr;
        }
        auto function = std::make_unique<TScriptInternalFunction>();
        function->MethodPointer = std::move(handler);
        function->SetMode(mode);
        ReadObsolete(AEvaluationString, function.get());
        element = std::move(function);
        break;
      }
      case etControllerScriptFunctionImplementation: {
        if (!fOutputDevice) {
          LogBindingFailure(name);
          return nullptr;
        }
        const TScriptFunctionImplementation implementation =
            fOutputDevice->GetScriptFunctionImplementation(target);
        if (!implementation) {
          // The detail names the provider's file, the target and the element name.
          LogBindingFailure(fOutputDevice->Filename() + QStringLiteral(", ") + target +
                            QStringLiteral(" -> ") + name);
          return nullptr;
        }
        auto function = std::make_unique<TControllerScriptFunctionImplementationFunction>();
        function->ImplementationLibraryPath = fOutputDevice->LibraryPath();
        function->ImplementationPointer = implementation;
        function->SetMode(mode);
        ReadObsolete(AEvaluationString, function.get());
        element = std::move(function);
        break;
      }
      case etPlugin:
      case etOldPlugin:
      case etPluginScriptFunctionImplementation: {
        element = CreatePluginElement(AType, target, name);
        if (!element) return nullptr;
        // CreatePluginElement returns a TScriptPluginFunction, which derives from
        // TScriptBaseFunction.
        static_cast<TScriptBaseFunction*>(element.get())->SetMode(mode);
        break;
      }
      case etScriptBlock:
        // Blocks read no Obsolete flag and take no mode set.
        element = std::make_unique<TScriptBlock>();
        break;
      default:
        return nullptr;
    }
    element->SetName(name);
    // The tree takes ownership, and the pointer it returns goes into ReadEntry's list.
    return fTree.Add(std::move(element));
  }

  std::unique_ptr<TScriptPluginFunction> CreatePluginElement(TScriptEngineElementType AType,
                                                             const QString& ATarget,
                                                             const QString& AName) {
    QString library = ATarget, exportName;
    if (AType == etPluginScriptFunctionImplementation) {
      // For this type Target is "library:export", split at the first colon: "lib\\a.dll:Run" gives
      // library "lib\\a.dll" and export "Run". Without a colon the failure is logged and nothing
      // is created.
      const qsizetype colon = ATarget.indexOf(u':');
      if (colon < 0) {
        LogBindingFailure(ATarget + QStringLiteral(" -> ") + AName);
        return nullptr;
      }
      library = ATarget.left(colon);
      exportName = ATarget.mid(colon + 1);
    }
    std::unique_ptr<TScriptPluginFunction> function;
    if (AType == etPlugin)
      function = std::make_unique<TScriptPluginFunction>();
    else if (AType == etOldPlugin)
      function = std::make_unique<TScriptOldPluginFunction>();
    else
      function = std::make_unique<TScriptPluginScriptCommandImplementationFunction>();

    // Without a binder no plugin is acquired, and the function's Bound state stays as constructed.
    if (fPluginCache) {
      QString title;
      // The library path is taken relative to the application directory, with backslashes turned
      // into slashes. The binder reports the plugin's title through the out parameter.
      TPlugin* plugin = fPluginCache->AcquirePlugin(
          fApplication->ApplicationDirectory() + u'/' + QString(library).replace(u'\\', u'/'),
          title);
      function->SetPlugin(plugin);
      function->SetTitle(title);
      function->SetBound(plugin != nullptr);
      if (plugin && AType == etPluginScriptFunctionImplementation) {
        auto* command =
            static_cast<TScriptPluginScriptCommandImplementationFunction*>(function.get());
        command->SetImplementationPointer(fPluginCache->GetPluginExport(plugin, exportName));
        // A plugin without the named export leaves the function unbound, so it is dropped below.
        if (!command->ImplementationPointer()) function->SetBound(false);
      }
    }
    // An unbound plugin function is dropped without a message.
    if (!function->Bound()) return nullptr;
    return function;
  }

  TScriptEngineTree& fTree;
  TScriptApplication* fApplication;
  TScriptPluginBinder* fPluginCache;
  TScriptTemplate* fScriptTemplate;
  TScriptFunctionImplementationProvider* fOutputDevice;
  const TScriptAddLogCallBack& fLog;
  // Owns the snippets until TakeSnippets moves them to the tree.
  std::vector<std::unique_ptr<TScriptCode>> fSnippets;
};

bool TScriptEngineTree::ReadFromXML(TScriptApplication* AApplicationInstance,
                                    TScriptPluginBinder* APluginCache,
                                    TScriptTemplate* AScriptTemplate,
                                    TScriptFunctionImplementationProvider* AOutputDevice,
                                    const QString& AFilename,
                                    const TScriptAddLogCallBack& AAddLogCallBack) {
  QFile file(AFilename);
  if (!file.exists()) return true;  // a missing file is no error
  if (!file.open(QIODevice::ReadOnly)) return false;
  // The size limit is checked before readAll and the nesting-depth limit before parsing, so an
  // oversized or too-deep file is rejected before a DOM is built. Either failure returns false
  // with nothing registered.
  if (file.size() > pixmora::platform::MaxXmlFileSize) return false;
  const QByteArray content = file.readAll();
  QString depthError;
  if (!pixmora::platform::XmlDepthWithinLimit(content, depthError)) return false;
  QDomDocument document;
  if (!document.setContent(content)) return false;

  TScriptDefinitionReader reader(*this, AApplicationInstance, APluginCache, AScriptTemplate,
                                 AOutputDevice, AAddLogCallBack);
  bool complete = true;
  try {
    const QDomElement root = document.documentElement();
    // Only root children named Element are read; others are ignored.
    for (QDomElement entry = root.firstChildElement(); !entry.isNull();
         entry = entry.nextSiblingElement())
      if (XmlNameIs(entry, u"Element")) reader.ReadEntry(entry);
  } catch (const TDefinitionError&) {
    complete = false;
  }
  // Snippets move to the tree even after an error, so those of entries read before it remain.
  for (auto& snippet : reader.TakeSnippets()) fSnippets.push_back(std::move(snippet));
  return complete;
}
