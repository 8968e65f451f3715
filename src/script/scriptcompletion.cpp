/*
 * Gives editor help while a script is typed: the block a cursor sits in, completion rows built
 * from the registry's leaf list, the parameter tip of the open call, and the word under the cursor
 * for command help. Entries and ParameterTip scan only text before the cursor and look elements up
 * in the tree given to the constructor.
 */
#include "script/scriptcompletion.h"

#include <QSet>
#include <algorithm>

#include "script/scriptenginetree.h"
#include "script/scriptparser.h"

namespace {

// The typed name levels: "Format.Al" gives "Format" and "Al"; a trailing "."
// leaves no empty last level.
QStringList TypedLevels(QStringView ATyped) {
  // Empty middle levels stay ("a..b" gives "a", "", "b"). Empty input splits into one empty level,
  // which the next line removes, so nothing typed gives no levels.
  QStringList levels = ATyped.toString().split(u'.');
  if (!levels.isEmpty() && levels.constLast().isEmpty()) levels.removeLast();
  return levels;
}

struct TSegment {
  QLatin1StringView Begin;
  QLatin1StringView End;
};

// Whether ACursor lies after the first ABegin keyword and not after the first
// AEnd keyword.
bool CursorInside(const QString& AText, int ACursor, const TSegment& ASegment) {
  // Only the first of each keyword counts, and the search is case-sensitive. In "#Code x", begin
  // is 0 and the keyword is 5 long, so cursors from 5 on are inside.
  const qsizetype begin = AText.indexOf(ASegment.Begin);
  if (begin < 0 || ACursor < begin + ASegment.Begin.size()) return false;
  const qsizetype end = AText.indexOf(ASegment.End);
  return end < 0 || ACursor <= end;
}

}  // namespace

TEditBlockMode ScriptBlockModeAt(const QString& AText, int ACursor) {
  // The checks run in this order, so overlapping ranges go to graphic mode first, then the header,
  // then code.
  if (CursorInside(AText, ACursor,
                   {QLatin1StringView("#GfxMode"), QLatin1StringView("#EndGfxMode")}))
    return ebmGfxMode;
  if (CursorInside(AText, ACursor, {QLatin1StringView("#Header"), QLatin1StringView("#EndHeader")}))
    return ebmHeader;
  if (CursorInside(AText, ACursor, {QLatin1StringView("#Code"), QLatin1StringView("#EndCode")}))
    return ebmCode;
  return ebmTextMode;
}

std::vector<TCompletionEntry> TCompletion::Entries(QStringView ABefore, QChar ATrigger,
                                                   TEditBlockMode AMode, bool AEditingShownScreen,
                                                   int ATabWidth) const {
  std::vector<TCompletionEntry> entries;
  const QChar searchCharacter = ATrigger == u'#' ? u'#' : u'%';
  const qsizetype start = ABefore.lastIndexOf(searchCharacter);
  if (start < 0) return entries;
  // Example: "x %Format." gives start 2 and the single level "Format".
  const QStringList typed = TypedLevels(ABefore.mid(start + 1));
  const bool blocks = searchCharacter == u'#';
  const auto mode = TScriptBaseFunctionParameterMode(AMode);

  QSet<QString> seen;
  for (TLeafReference* reference = fTree.LeafReference(); reference; reference = reference->Next) {
    auto* element = static_cast<TScriptEngineElement*>(reference->Leaf.get());
    if (!element || element->Obsolete()) continue;
    const bool isBlock = element->InheritsFrom(&TScriptBlock::ClassInfo);
    if (blocks != isBlock) continue;
    // TScriptBlock and TScriptTemplate derive from TScriptCode, so this keeps snippets and
    // templates out of "%" completion.
    if (!blocks && element->InheritsFrom(&TScriptCode::ClassInfo)) continue;
    const QStringList& levels = element->Namespace();
    // Each typed level, the last included, must equal the element's level exactly, case included,
    // with at least one level left over. Typed "Format" matches "Format.Align" and offers "Align",
    // but "Format.Al" offers nothing from it.
    if (levels.size() <= typed.size()) continue;
    if (!std::equal(typed.begin(), typed.end(), levels.begin())) continue;
    const auto* function = element->As<TScriptBaseFunction>();
    if (function && !function->Mode().Contains(mode)) continue;
    // Elements that are neither functions nor blocks are offered for a screen not shown only when
    // they are global.
    if (!function && !isBlock && !AEditingShownScreen && !element->Global) continue;

    TCompletionEntry entry;
    entry.ScriptElement = element;
    entry.Text = levels.at(typed.size());
    // Only an element that passed every filter reserves a name, and the first such element in leaf
    // order supplies ScriptElement.
    if (seen.contains(entry.Text.toLower())) continue;
    seen.insert(entry.Text.toLower());
    // Levels remain beyond this one. With nothing typed, "Str.Copy" gives the namespace row "Str".
    if (typed.size() + 1 < levels.size()) {
      entry.IsNamespace = true;
      entry.Code = entry.Text;
    } else if (function) {
      entry.Parameter = function->ParameterList(mode).Compile(ctIntellisense, mode, nullptr);
      // ctScriptCode output starts with "%", which the user has already typed, so mid(1) drops it.
      entry.Code = function->Compile(entry.Text, ATabWidth, mode, nullptr, ctScriptCode).mid(1);
      entry.ShowParentesis = true;
    } else if (isBlock) {
      entry.Code = static_cast<TScriptCode*>(element)->Compile(ATabWidth);
    } else {
      entry.Code = entry.Text + QStringLiteral("()");
      entry.ShowParentesis = true;
    }
    entries.push_back(std::move(entry));
  }
  std::stable_sort(entries.begin(), entries.end(), [](const auto& A, const auto& B) {
    return A.Text.compare(B.Text, Qt::CaseInsensitive) < 0;
  });
  return entries;
}

TCompletion::TParameterTip TCompletion::ParameterTip(QStringView ABefore) const {
  TParameterTip tip;
  // The innermost "(" still open at the cursor, outside strings and comments.
  const QString text = ABefore.right(MaxLookBehind).toString();
  std::vector<int> opened;
  for (int i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (c == TScriptParser::StringDelimiter) {
      const qsizetype end = text.indexOf(c, i + 1);
      // An unclosed string or comment ends the scan, and brackets opened before it stay counted.
      if (end < 0) break;
      i = int(end);
    } else if (TScriptParser::IsCommentDelimiter(c)) {
      const qsizetype end = text.indexOf(c, i + 1);
      if (end < 0) break;
      i = int(end);
    } else if (c == TScriptParser::FunctionOpen) {
      opened.push_back(i);
    } else if (c == TScriptParser::FunctionClose && !opened.empty()) {
      opened.pop_back();
    }
  }
  const int open = opened.empty() ? -1 : opened.back();
  // A "(" at window position 0 has no name before it.
  if (open <= 0) return tip;
  int nameStart = open;
  // In "x %Str.Copy(a", open is 11 and the name runs back to the "%", giving "Str.Copy".
  while (nameStart > 0 && text.at(nameStart - 1) != u'%' && !text.at(nameStart - 1).isSpace())
    --nameStart;
  const QString name = text.mid(nameStart, open - nameStart);
  if (name.isEmpty()) return tip;
  const auto* function = fTree.Find<TScriptBaseFunction>(name);
  if (!function) return tip;
  const QString list = function->ParameterList(pmTextMode).Compile(ctToolTip, pmTextMode, nullptr);

  // Parameters typed so far: commas at depth zero of the argument text,
  // capped by the list unless its last parameter repeats.
  const QStringView arguments = QStringView(text).mid(open + 1);
  int index = 0;
  for (int32_t offset = 0;;) {
    // Each search starts at the previous hit, and a result of zero or below ends the count.
    const int32_t comma = fParser.SearchCharEx(u',', arguments, uint32_t(offset), false);
    if (comma <= 0) break;
    ++index;
    offset = comma;
  }
  std::vector<const TScriptBaseFunctionParameter*> visible;
  const TScriptBaseFunctionParameterList& parameters = function->ParameterList(pmTextMode);
  for (int i = 0; i < parameters.Count(); ++i)
    if (parameters.Item(i)->Kind == pkDefault) visible.push_back(parameters.Item(i));
  // Example: two visible parameters and three commas give index 3, which is capped to 1. ctToolTip
  // marks optional parameters with "*"; when the list holds one, the index stays 3 and no
  // description follows.
  if (!list.contains(u'*') && index >= int(visible.size()))
    index = std::max(0, int(visible.size()) - 1);

  tip.Caption = name;
  tip.Text = list;
  tip.ParameterIndex = index;
  if (index >= 0 && index < int(visible.size()) && !visible[size_t(index)]->Description.isEmpty())
    tip.Text += QStringLiteral("\n\n") + visible[size_t(index)]->Name + QStringLiteral(": ") +
                visible[size_t(index)]->Description;
  return tip;
}

QString TCompletion::WordForHelp(const QString& AText, int ACursor) {
  const auto isBorder = [](QChar c) {
    return c == u' ' || c == u'#' || c == u'%' || c == u'(' || c == u')' || c == u'\n' ||
           c == u'\r' || c == u'\t';
  };
  // In "x %Str.Copy(a" with the cursor at 5, begin stops at 3 and then takes the "%" at 2. End
  // stops at "(", so the word is "%Str.Copy".
  int begin = std::clamp(ACursor, 0, int(AText.size()));
  while (begin > 0 && !isBorder(AText.at(begin - 1))) --begin;
  // The word keeps its leading "%" or "#".
  if (begin > 0 && (AText.at(begin - 1) == u'%' || AText.at(begin - 1) == u'#')) --begin;
  int end = std::clamp(ACursor, 0, int(AText.size()));
  while (end < AText.size() && !isBorder(AText.at(end))) ++end;
  QString word = AText.mid(begin, end - begin);
  // A leading "#" is kept, so "#Code" comes back as it is.
  if (!word.startsWith(u'%') && !word.startsWith(u'#')) return {};
  if (word.startsWith(u'%')) word.remove(0, 1);
  return word;
}
