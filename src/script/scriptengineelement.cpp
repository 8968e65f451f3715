/*
 * Defines what registry elements share: class records that chain each element class to its base, a
 * dotted name split once into levels, and matching against search criteria. It also builds the
 * text for snippets, parameter lists and function calls. A function's call text joins its name,
 * the compiled parameter list of one mode and a formatted body, and parameter lists take values
 * from a link list when one is given.
 */
#include "script/scriptengineelement.h"

// Each class record holds the class name and its base's record, so the records form chains ending
// at TScriptEngineElement, whose base is null.
#define PIXMORA_DEFINE_ELEMENT_CLASS(Class, Base) \
  const TScriptEngineElementClassInfo Class::ClassInfo{#Class, &Base::ClassInfo};

const TScriptEngineElementClassInfo TScriptEngineElement::ClassInfo{"TScriptEngineElement",
                                                                    nullptr};
PIXMORA_DEFINE_ELEMENT_CLASS(TScriptVariable, TScriptEngineElement)
PIXMORA_DEFINE_ELEMENT_CLASS(TScriptList, TScriptEngineElement)
PIXMORA_DEFINE_ELEMENT_CLASS(TScriptColor, TScriptEngineElement)
PIXMORA_DEFINE_ELEMENT_CLASS(TScriptCode, TScriptEngineElement)
PIXMORA_DEFINE_ELEMENT_CLASS(TScriptBlock, TScriptCode)
PIXMORA_DEFINE_ELEMENT_CLASS(TScriptTemplate, TScriptCode)
PIXMORA_DEFINE_ELEMENT_CLASS(TScriptBaseFunction, TScriptEngineElement)
PIXMORA_DEFINE_ELEMENT_CLASS(TScriptInternalFunction, TScriptBaseFunction)
PIXMORA_DEFINE_ELEMENT_CLASS(TScriptFunctionImplementationFunction, TScriptBaseFunction)
PIXMORA_DEFINE_ELEMENT_CLASS(TControllerScriptFunctionImplementationFunction,
                             TScriptFunctionImplementationFunction)
PIXMORA_DEFINE_ELEMENT_CLASS(TScriptUserdefinedFunction, TScriptBaseFunction)
PIXMORA_DEFINE_ELEMENT_CLASS(TScriptPluginFunction, TScriptBaseFunction)
PIXMORA_DEFINE_ELEMENT_CLASS(TScriptOldPluginFunction, TScriptPluginFunction)
PIXMORA_DEFINE_ELEMENT_CLASS(TScriptPluginScriptCommandImplementationFunction,
                             TScriptPluginFunction)

const QStringList& TScriptEngineElement::Namespace() const {
  // Name() is split on the first call, and later calls reuse the result.
  if (!fNamespaceValid) {
    GetNamespace(Name(), &fNamespace);
    fNamespaceValid = true;
  }
  return fNamespace;
}

bool TScriptEngineElement::GetNamespace(QStringView ANamespaceString,
                                        QStringList* ANamespaceList) {
  if (!ANamespaceList) return false;
  ANamespaceList->clear();
  QStringView rest = ANamespaceString;
  // Splits at each ".": "Str.Copy" gives "Str", "Copy", and "a..b" keeps an empty middle level. A
  // trailing "." adds no empty last level, while a leading one gives an empty first. An empty
  // string gives no levels and false.
  for (qsizetype dot; (dot = rest.indexOf(u'.')) >= 0; rest = rest.mid(dot + 1))
    ANamespaceList->append(rest.left(dot).toString());
  if (!rest.isEmpty()) ANamespaceList->append(rest.toString());
  return !ANamespaceList->isEmpty();
}

bool TScriptEngineElement::MatchesPattern(QStringView AName, QStringView APattern) {
  // Without "*" the names must be equal. Otherwise each part after the first need only occur
  // somewhere, in any order and with no anchored end, so "x*a*b" matches "xba". A leading "*"
  // gives an empty first part, so no part is anchored. All tests are case-sensitive.
  if (!APattern.contains(u'*')) return AName == APattern;
  bool first = true;
  for (QStringView part : APattern.tokenize(u'*')) {
    if (!part.isEmpty()) {
      // The leading part anchors at the start; later parts may be anywhere.
      if (first ? !AName.startsWith(part) : !AName.contains(part)) return false;
    }
    first = false;
  }
  return true;
}

bool TScriptEngineElement::Match(const TMatchParameter& AParameter) const {
  // Criteria of another match-parameter type never match. Each option present adds a filter. A
  // pattern name test, when asked for, decides ahead of an exact name test, and with neither
  // option every element passing the filters matches.
  const auto* criteria = dynamic_cast<const TScriptEngineMatchParameter*>(&AParameter);
  if (!criteria) return false;
  const TScriptEngineMatchOptions options = criteria->Option;
  if (options.Contains(moElementClass) && !InheritsFrom(criteria->ElementClass)) return false;
  if (options.Contains(moUserDefined) && UserDefined != criteria->UserDefined) return false;
  if (options.Contains(moGlobal) && Global != criteria->Global) return false;
  if (options.Contains(moContextID) && ContextID != criteria->ContextID) return false;
  if (options.Contains(moNameWithPattern)) return MatchesPattern(Name(), criteria->Name);
  if (options.Contains(moName)) return Name() == criteria->Name;
  return true;
}

QString FormatScriptCode(const QString& ACode, int ATabWidth) {
  qsizetype begin = 0, end = ACode.size();
  int indentTabs = 0, indentBlanks = 0;
  // Leading characters up to code 32, line breaks included, are dropped, and the tabs and blanks
  // among them set the indent removed from each later line. Trailing ones are dropped too.
  // Example: "\n  a\n    b" counts two blanks, keeps "a\n    b" and gives "a\r\n  b".
  while (begin < end && ACode[begin].unicode() <= 32) {
    if (ACode[begin] == u'\t') ++indentTabs;
    if (ACode[begin] == u' ') ++indentBlanks;
    ++begin;
  }
  while (end > begin && ACode[end - 1].unicode() <= 32) --end;
  const QStringView text = QStringView(ACode).mid(begin, end - begin);

  QString result;
  if (text.indexOf(u'\n', 1) < 0) {
    result = text.toString();
    result.remove(u'\n');
  } else {
    bool firstLine = true;
    for (QStringView line : text.tokenize(u'\n')) {
      if (!firstLine) {
        // Lines split at "\n" keep their own "\r", so a CRLF source gets only "\n" here, and line
        // breaks come out as CRLF either way.
        result += result.endsWith(u'\r') ? QStringLiteral("\n") : QStringLiteral("\r\n");
        int tabs = 0, blanks = 0;
        qsizetype i = 0;
        for (; i < line.size(); ++i) {
          // Counted tabs and blanks are removed in any mix, stopping at the first other character
          // or once a quota runs out.
          if (line[i] == u'\t' && tabs < indentTabs) ++tabs;
          else if (line[i] == u' ' && blanks < indentBlanks) ++blanks;
          else break;
        }
        line = line.mid(i);
      }
      result += line;
      firstLine = false;
    }
  }
  result.replace(u'\t', QString(ATabWidth, u' '));
  return result;
}

QString TScriptCode::Compile(int ATabWidth) const { return FormatScriptCode(Code, ATabWidth); }

std::unique_ptr<TScriptBaseFunctionParameter> TScriptBaseFunctionParameter::Clone(
    TScriptBaseFunctionParameterMode AMode) const {
  auto copy = std::make_unique<TScriptBaseFunctionParameter>(*this);
  copy->fMode = AMode;
  return copy;
}

TScriptBaseFunctionParameterValueLink* TScriptBaseFunctionParameterValueLinkList::Add(
    const TScriptBaseFunctionParameter* AParameter, const QString& AValue) {
  fItems.push_back(std::make_unique<TScriptBaseFunctionParameterValueLink>(AParameter, AValue));
  return fItems.back().get();
}

const TScriptBaseFunctionParameterValueLink* TScriptBaseFunctionParameterValueLinkList::Find(
    const TScriptBaseFunctionParameter* AParameter) const {
  // Links are keyed by parameter object, not by name, and the first link found wins.
  for (const auto& link : fItems)
    if (link->Parameter() == AParameter) return link.get();
  return nullptr;
}

QString TScriptBaseFunctionParameterList::Compile(
    TScriptBaseFunctionCompileType AType, TScriptBaseFunctionParameterMode /*AMode*/,
    const TScriptBaseFunctionParameterValueLinkList* AParameterValueLinkList) const {
  QString text;
  const TScriptBaseFunctionParameter* previous = nullptr;
  for (const auto& item : fItems) {
    const TScriptBaseFunctionParameter& p = *item;
    // Hidden parameters appear only in plugin parameter text, and optional ones are left out of
    // script code and completion text. A separator goes between items but not next to a syntax
    // element: A, "=" (syntax), B give "A=B", while A, B give "A, B" (or "A,B" for plugin
    // parameters).
    if (p.Kind == pkHidden && AType != ctPluginParameter) continue;
    if (p.Optional && (AType == ctScriptCode || AType == ctIntellisense)) continue;

    if (!text.isEmpty() && p.Kind != pkSyntaxElement &&
        !(previous && previous->Kind == pkSyntaxElement))
      text += AType == ctPluginParameter ? QStringLiteral(",") : QStringLiteral(", ");
    previous = &p;

    QString name = p.Name, value = p.Value;
    if (AParameterValueLinkList) {
      // A linked value replaces both name and value; prefix and suffix then wrap the value only.
      if (const auto* link = AParameterValueLinkList->Find(&p)) name = value = link->Value();
    }
    value = p.ValuePrefix + value + p.ValueSuffix;

    if (p.Kind == pkSyntaxElement) {
      text += name;
    } else if (AType == ctScriptCode && p.Format == pfString) {
      // String values are quoted with inner quotes doubled, so it's becomes 'it''s'.
      text += u'\'' + QString(value).replace(u'\'', QStringLiteral("''")) + u'\'';
    } else if (AType == ctScriptCode || AType == ctPluginParameter) {
      text += value;
    } else {
      text += name;
    }
    if (AType == ctToolTip && p.Optional) text += u'*';
  }
  return text;
}

QString TScriptBaseFunction::Compile(
    const QString& AName, int ATabWidth, TScriptBaseFunctionParameterMode AMode,
    const TScriptBaseFunctionParameterValueLinkList* AParameterValueLinkList,
    TScriptBaseFunctionCompileType ACompileType) const {
  // Every compile type but ctIntellisense starts with "%". A non-empty body follows the call after
  // a CRLF and is formatted like snippet code.
  QString text = ACompileType == ctIntellisense ? QString() : QStringLiteral("%");
  text += AName + u'(' +
          ParameterList(AMode).Compile(ACompileType, AMode, AParameterValueLinkList) + u')';
  if (!fBody.isEmpty()) text += QStringLiteral("\r\n") + FormatScriptCode(fBody, ATabWidth);
  return text;
}
