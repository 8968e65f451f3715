/*
 * Indexes one editor document for the language server: its lines, its screens and their script
 * ranges, the # blocks in each script, and the %…Def definitions. The constructor runs ReadLayout,
 * then ReadBlocks for each screen, then ReadDefinitions for each screen index, because the later
 * steps walk the script ranges that ReadLayout stores. A ".def" document is read as one code
 * definition; any other document is read as a collection through ReadScreenDefinitions, and layout
 * problems are recorded by line. ReadDefinitions and FindReferences skip strings and comments
 * through ForEachCodeCharacter, while the other lookups work directly on the 0-based lines.
 */
#include "lsp/lspdocument.h"

#include <QFileInfo>
#include <QHash>
#include <QUrl>
#include <algorithm>

#include "files/pathrules.h"
#include "files/screendefinitionfile.h"
#include "script/scriptparser.h"

namespace {

const QString ScreenDefLine = QStringLiteral("//ScreenDef");
const QString EndDefLine = QStringLiteral("//EndDef");

struct TDefinitionCall {
  QLatin1StringView Call;
  TLspDefinition::TKind Kind;
};
// These are matched at a "%" in code without regard to case, and the entry that matches gives the
// kind recorded.
constexpr TDefinitionCall DefinitionCalls[] = {
    {QLatin1StringView("%Var.Def("), TLspDefinition::dkVariable},
    {QLatin1StringView("%List.Def("), TLspDefinition::dkList},
    {QLatin1StringView("%Color.Def("), TLspDefinition::dkColor},
    {QLatin1StringView("%Func.Def("), TLspDefinition::dkFunction},
};

struct TBlockKeyword {
  QLatin1StringView Name;
  QLatin1StringView Begin;
  QLatin1StringView End;
};
// Begin and End markers are compared with case, and a marker followed by a name character does not
// count. Name pairs each end with its begin.
constexpr TBlockKeyword BlockKeywords[] = {
    {QLatin1StringView("Header"), QLatin1StringView("#Header"), QLatin1StringView("#EndHeader")},
    {QLatin1StringView("TextMode"), QLatin1StringView("#TextMode"),
     QLatin1StringView("#EndTextMode")},
    {QLatin1StringView("GfxMode"), QLatin1StringView("#GfxMode"), QLatin1StringView("#EndGfxMode")},
    {QLatin1StringView("Code"), QLatin1StringView("#Code"), QLatin1StringView("#EndCode")},
};

// Whether the keyword at AColumn of ALine stands alone: no name character follows it.
bool KeywordEndsAt(const QString& ALine, qsizetype AEnd) {
  return AEnd >= ALine.size() || !TLspDocument::IsNameCharacter(ALine.at(AEnd));
}

}  // namespace

TLspDocument::TLspDocument(const QString& AUri, const QString& AText, int AVersion)
    : fUri(AUri), fText(AText), fVersion(AVersion) {
  // Splitting on LF and chopping a trailing CR keeps positions from the client on these 0-based
  // lines, even for CR LF text.
  fLines = fText.split(u'\n');
  for (QString& line : fLines)
    if (line.endsWith(u'\r')) line.chop(1);
  const QString path = QUrl(AUri).path();
  // Only the URL path decides: a path ending in ".def", in any case, is a code definition; every
  // other path is a collection.
  fCollection = !path.endsWith(QLatin1String(".def"), Qt::CaseInsensitive);
  ReadLayout();
  for (TLspScreen& screen : fScreens) ReadBlocks(screen);
  for (int i = 0; i < int(fScreens.size()); ++i) ReadDefinitions(i);
}

QStringList TLspDocument::CollectionLines() const {
  QStringList lines = fLines;
  // A final line end does not open another line.
  if (!lines.isEmpty() && lines.constLast().isEmpty()) lines.removeLast();
  return lines;
}

QString TLspDocument::LocalPath() const {
  const QUrl url(fUri);
  // A URI that is not a local file gives an empty path, which turns off the character file check.
  return url.isLocalFile() ? url.toLocalFile() : QString();
}

void TLspDocument::ReadLayout() {
  if (!fCollection) {
    // A code definition: "Group = …", "ID    = …", then the snippet.
    TLspScreen screen;
    screen.Title =
        fLines.size() > 1 ? fLines.at(1).mid(fLines.at(1).indexOf(u'=') + 1).trimmed() : QString();
    screen.FirstLine = std::min(2, int(fLines.size()));
    screen.LineCount = int(fLines.size()) - screen.FirstLine;
    if (fLines.size() < 2 || !fLines.at(0).contains(u'=') || !fLines.at(1).contains(u'='))
      fLayoutProblems.push_back(
          {0, true,
           QStringLiteral("A code definition begins with the lines \"Group = NAME\" and "
                          "\"ID    = NAME\"")});
    // A document of two lines or fewer gets no screen.
    if (screen.LineCount > 0) fScreens.push_back(screen);
    return;
  }

  const QStringList lines = CollectionLines();
  TScreenConfig screens;
  QStringList warnings;
  ReadScreenDefinitions(lines, screens, QString(), &warnings);
  std::vector<bool> inside(size_t(lines.size()), false);
  QHash<QString, int> titles;
  for (const auto& data : screens.screens) {
    TLspScreen screen;
    screen.Title = data->title;
    // The reader's FirstLine is 1-based; here it becomes the 0-based first script line.
    screen.FirstLine = data->FirstLine - 1;
    // Its //ScreenDef is three lines up, unless the file ended before the script.
    screen.DefinitionLine = screen.FirstLine - 3;
    if (screen.DefinitionLine < 0 || lines.at(screen.DefinitionLine) != ScreenDefLine) {
      screen.DefinitionLine = std::min(screen.FirstLine, int(lines.size())) - 1;
      while (screen.DefinitionLine > 0 && lines.at(screen.DefinitionLine) != ScreenDefLine)
        --screen.DefinitionLine;
    }
    // An empty script ends at once with its //EndDef.
    const bool empty = screen.FirstLine < lines.size() && lines.at(screen.FirstLine) == EndDefLine;
    // The line count comes from the CR LF joins in cfg: "a\r\nb" gives 2. A script whose first
    // line is //EndDef gets 0 instead of 1.
    screen.LineCount = empty ? 0 : int(data->cfg.count(QStringLiteral("\r\n"))) + 1;
    // A file that ends inside a screen's first lines leaves it no script.
    screen.LineCount =
        std::clamp(screen.LineCount, 0, std::max(0, int(lines.size()) - screen.FirstLine));
    const int after = screen.FirstLine + screen.LineCount;
    // EndLine is set only when the line right after the script is //EndDef; otherwise the screen
    // is reported below as having no //EndDef.
    if (after < lines.size() && lines.at(after) == EndDefLine) screen.EndLine = after;
    // These marks cover everything from //ScreenDef to the screen's last line, so the final loop
    // can find the lines that lie outside every screen.
    for (int line = std::max(0, screen.DefinitionLine); line <= screen.LastLine(); ++line)
      if (line < int(inside.size())) inside[size_t(line)] = true;

    const int titleLine = screen.DefinitionLine + 1;
    const int fileLine = screen.DefinitionLine + 2;
    // The header lines are checked by their place after //ScreenDef, not by searching for them.
    if (titleLine < lines.size() && !lines.at(titleLine).startsWith(QLatin1String("Title=")))
      fLayoutProblems.push_back(
          {titleLine, true,
           QStringLiteral("The line after //ScreenDef must be \"Title=\" and the screen's title; "
                          "this line is read as the title \"%1\"")
               .arg(screen.Title)});
    if (fileLine < lines.size() && !lines.at(fileLine).startsWith(QLatin1String("SpecCharFile=")))
      fLayoutProblems.push_back(
          {fileLine, true,
           QStringLiteral("The second line after //ScreenDef must be \"SpecCharFile=\" and the "
                          "screen's character file (or nothing)")});
    else if (fileLine < lines.size() && !data->speccharfile.isEmpty() && !LocalPath().isEmpty()) {
      // The character file counts as found under any of three paths: the one FindDirectory
      // resolves against the collection's folder, the name appended to that folder, or the name as
      // given.
      const QString folder = SeperatePathFromFilename(ToInternalPath(LocalPath()));
      const QString found =
          FindDirectory(data->speccharfile, folder) + SeperateFilenameFromPath(data->speccharfile);
      if (!QFileInfo::exists(found) && !QFileInfo::exists(folder + data->speccharfile) &&
          !QFileInfo::exists(data->speccharfile))
        fLayoutProblems.push_back(
            {fileLine, false,
             QStringLiteral("The character file \"%1\" is not found next to the collection; the "
                            "screen shows no custom characters")
                 .arg(data->speccharfile)});
    }
    if (screen.EndLine < 0)
      fLayoutProblems.push_back(
          {std::max(0, screen.DefinitionLine), true,
           QStringLiteral("The screen \"%1\" has no //EndDef line; the file's last line is not "
                          "read into its script")
               .arg(screen.Title)});
    // titles keeps the first line of each title. A repeated title points back to that line, shown
    // 1-based by adding 1.
    if (titles.contains(screen.Title))
      fLayoutProblems.push_back(
          {std::max(0, titleLine), false,
           QStringLiteral("A screen titled \"%1\" comes before (line %2); screen changes by title "
                          "reach only that one")
               .arg(screen.Title)
               .arg(titles.value(screen.Title) + 1)});
    else
      titles.insert(screen.Title, titleLine);
    fScreens.push_back(std::move(screen));
  }

  // With no screens, lines outside screens are not reported one by one.
  if (fScreens.empty()) {
    fLayoutProblems.push_back(
        {0, true,
         QStringLiteral("The collection holds no screens; a screen begins with a line "
                        "//ScreenDef, then Title=, SpecCharFile=, the script and //EndDef")});
    return;
  }
  // Lines outside every screen are not read, except the collection's "ID=" line.
  for (int line = 0; line < lines.size(); ++line) {
    if (inside[size_t(line)]) continue;
    const QString& text = lines.at(line);
    // Blank lines are passed over, and so is every line that contains "ID" anywhere.
    if (text.trimmed().isEmpty() || text.contains(QLatin1String("ID"))) continue;
    if (text == EndDefLine)
      fLayoutProblems.push_back(
          {line, true, QStringLiteral("//EndDef without a //ScreenDef before it")});
    else
      fLayoutProblems.push_back(
          {line, false,
           QStringLiteral("This line lies outside every screen and is not read; a screen begins "
                          "with a line //ScreenDef")});
  }
}

void TLspDocument::ReadBlocks(TLspScreen& AScreen) {
  // open holds indexes into Blocks rather than pointers, because push_back may move Blocks.
  std::vector<size_t> open;
  for (int line = AScreen.FirstLine; line < AScreen.FirstLine + AScreen.LineCount; ++line) {
    const QString& text = fLines.at(line);
    // Each "#" is tried against every keyword, so one line can open and close several blocks.
    for (qsizetype at = text.indexOf(u'#'); at >= 0; at = text.indexOf(u'#', at + 1)) {
      for (const TBlockKeyword& keyword : BlockKeywords) {
        if (text.mid(at).startsWith(keyword.Begin) &&
            KeywordEndsAt(text, at + keyword.Begin.size())) {
          TLspBlock block;
          block.Name = keyword.Name;
          block.Begin = {line, int(at)};
          // A block not closed runs to the end of the screen.
          const int last = std::min(AScreen.LastLine(), int(fLines.size()) - 1);
          block.End = {last, int(fLines.at(last).size())};
          open.push_back(AScreen.Blocks.size());
          AScreen.Blocks.push_back(block);
        } else if (text.mid(at).startsWith(keyword.End) &&
                   KeywordEndsAt(text, at + keyword.End.size())) {
          // An end marker closes the latest block of its name that is still open, so "#Code #Code
          // #EndCode" closes the second. An end with no open block of its name is ignored.
          for (auto it = open.rbegin(); it != open.rend(); ++it) {
            TLspBlock& block = AScreen.Blocks[*it];
            if (block.Name != keyword.Name) continue;
            block.End = {line, int(at + keyword.End.size())};
            block.Closed = true;
            // std::next(it).base() is the forward iterator to the element that it refers to, so
            // exactly that index is removed.
            open.erase(std::next(it).base());
            break;
          }
        }
      }
    }
  }
}

template <typename F>
void TLspDocument::ForEachCodeCharacter(int AScreen, F AVisit) const {
  const TLspScreen& screen = fScreens[size_t(AScreen)];
  // closing carries over from line to line, so a string or comment still open at a line end
  // continues on the next line.
  QChar closing;  // the end of the string or comment being skipped; none in code
  for (int line = screen.FirstLine; line < screen.FirstLine + screen.LineCount; ++line) {
    const QString& text = fLines.at(line);
    for (int column = 0; column < text.size(); ++column) {
      const QChar c = text.at(column);
      if (!closing.isNull()) {
        if (c == closing) {
          // A doubled quote stays inside the string.
          if (c == TScriptParser::StringDelimiter && column + 1 < text.size() &&
              text.at(column + 1) == c)
            ++column;
          else
            closing = QChar();
        }
        continue;
      }
      // The opening character is also the closing one, for comments as well as strings.
      if (c == TScriptParser::StringDelimiter || TScriptParser::IsCommentDelimiter(c)) {
        closing = c;
        continue;
      }
      // When the visitor returns false, the walk of this screen stops at once.
      if (!AVisit(line, column)) return;
    }
  }
}

void TLspDocument::ReadDefinitions(int AScreen) {
  ForEachCodeCharacter(AScreen, [&](int ALine, int AColumn) {
    const QString& text = fLines.at(ALine);
    if (text.at(AColumn) != u'%') return true;
    for (const TDefinitionCall& call : DefinitionCalls) {
      if (!QStringView(text).mid(AColumn).startsWith(call.Call, Qt::CaseInsensitive)) continue;
      // Spaces after the call are skipped, and the name is the run of name characters that
      // follows: "%Var.Def( Count, Global)" gives Count.
      int begin = AColumn + int(call.Call.size());
      while (begin < text.size() && text.at(begin).isSpace()) ++begin;
      int end = begin;
      while (end < text.size() && IsNameCharacter(text.at(end))) ++end;
      // A matched call with no name records nothing and does not try the other calls.
      if (end == begin) break;
      TLspDefinition definition;
      definition.Name = text.mid(begin, end - begin);
      definition.Kind = call.Kind;
      definition.Screen = AScreen;
      definition.Range = {{ALine, begin}, {ALine, end}};
      definition.Call = text.trimmed();
      // The scope is the argument after the name, before "=".
      const qsizetype equals = text.indexOf(u'=', end);
      const QString rest = text.mid(end, equals < 0 ? -1 : equals - end);
      // For "%Var.Def(Count, Global) = 0" the text between the name and "=" is ", Global) ", so
      // the definition is global. Without "=", the rest of the line is searched.
      definition.Global = rest.contains(QLatin1String("Global"), Qt::CaseInsensitive);
      // The index is capped at MaxIndexedNames definitions; later ones are dropped.
      if (fDefinitions.size() < size_t(MaxIndexedNames)) fDefinitions.push_back(definition);
      break;
    }
    return true;
  });
}

int TLspDocument::ScreenAt(TLspPosition APosition) const {
  for (int i = 0; i < int(fScreens.size()); ++i) {
    const TLspScreen& screen = fScreens[size_t(i)];
    // Only script lines count; header lines, //EndDef and lines outside every screen give -1.
    if (APosition.Line >= screen.FirstLine && APosition.Line < screen.FirstLine + screen.LineCount)
      return i;
  }
  return -1;
}

QString TLspDocument::ScriptBefore(int AScreen, TLspPosition APosition) const {
  const TLspScreen& screen = fScreens[size_t(AScreen)];
  QString text;
  // The lines are joined with CR LF as in Script, followed by the part of the cursor's line before
  // its column; a negative column takes none of that line.
  for (int line = screen.FirstLine; line < APosition.Line; ++line)
    text += fLines.at(line) + QStringLiteral("\r\n");
  if (APosition.Line < fLines.size())
    text += fLines.at(APosition.Line).left(std::max(0, APosition.Column));
  return text;
}

QString TLspDocument::Script(int AScreen) const {
  const TLspScreen& screen = fScreens[size_t(AScreen)];
  // The CR LF joins give the same form as a script's cfg text, whose CR LF count set LineCount.
  return fLines.mid(screen.FirstLine, screen.LineCount).join(QStringLiteral("\r\n"));
}

TLspDocument::TWord TLspDocument::WordAt(TLspPosition APosition) const {
  TWord word;
  if (APosition.Line < 0 || APosition.Line >= fLines.size()) return word;
  const QString& text = fLines.at(APosition.Line);
  // The column is clamped into the line, then the word grows both ways over name characters, so a
  // cursor just after a name still finds it.
  int begin = std::clamp(APosition.Column, 0, int(text.size()));
  int end = begin;
  while (begin > 0 && IsNameCharacter(text.at(begin - 1))) --begin;
  while (end < text.size() && IsNameCharacter(text.at(end))) ++end;
  if (begin == end) return word;
  word.Name = text.mid(begin, end - begin);
  word.Range = {{APosition.Line, begin}, {APosition.Line, end}};
  // A "%" or "#" just before the word is kept as its Prefix.
  if (begin > 0 && (text.at(begin - 1) == u'%' || text.at(begin - 1) == u'#'))
    word.Prefix = text.at(begin - 1);
  return word;
}

std::vector<const TLspDefinition*> TLspDocument::FindDefinitions(const QString& AName,
                                                                 int AScreen) const {
  std::vector<const TLspDefinition*> own;
  std::vector<const TLspDefinition*> global;
  std::vector<const TLspDefinition*> other;
  for (const TLspDefinition& definition : fDefinitions) {
    if (definition.Name.compare(AName, Qt::CaseInsensitive) != 0) continue;
    // Results come in three groups: definitions in AScreen, global definitions of other screens,
    // then the rest. Each group keeps document order.
    if (definition.Screen == AScreen)
      own.push_back(&definition);
    else if (definition.Global)
      global.push_back(&definition);
    else
      other.push_back(&definition);
  }
  own.insert(own.end(), global.begin(), global.end());
  own.insert(own.end(), other.begin(), other.end());
  return own;
}

std::vector<TLspRange> TLspDocument::FindReferences(const QString& AName) const {
  std::vector<TLspRange> ranges;
  if (AName.isEmpty()) return ranges;
  for (int screen = 0; screen < int(fScreens.size()); ++screen) {
    ForEachCodeCharacter(screen, [&](int ALine, int AColumn) {
      const QString& text = fLines.at(ALine);
      // A match must lie in code, start and end at name boundaries, and is compared without regard
      // to case, so "Count" does not match inside "Counter".
      if (AColumn > 0 && IsNameCharacter(text.at(AColumn - 1))) return true;
      if (!QStringView(text).mid(AColumn).startsWith(AName, Qt::CaseInsensitive)) return true;
      const int end = AColumn + int(AName.size());
      if (end < text.size() && IsNameCharacter(text.at(end))) return true;
      ranges.push_back({{ALine, AColumn}, {ALine, end}});
      // Once MaxIndexedNames ranges are held, the visitor ends the walk of the current screen.
      return ranges.size() < size_t(MaxIndexedNames);
    });
  }
  return ranges;
}
