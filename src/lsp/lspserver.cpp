/*
 * Runs a language server over JSON messages. Receive takes framed messages from TLspMessageReader,
 * checks their JSON and routes requests to handlers that answer through Reply or ReplyError.
 * Notifications update fDocuments, the open TLspDocument snapshots keyed by URI. An opened file is
 * checked at once, while an edit marks its URI in fPending and restarts the single-shot fDelay, so
 * checks run once edits pause. Diagnostics, completion, hover and signature help share a lazily
 * built TOfflineRenderer, whose engine both checks scripts and knows the built-ins, and a lazily
 * read TLspReference for summaries. RunLanguageServer connects standard input and output to the
 * server through an event loop.
 */
#include "lsp/lspserver.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSocketNotifier>
#include <algorithm>
#include <cerrno>
#include <exception>
#include <utility>

#include "script/scriptcompletion.h"
#include "script/scriptenginetree.h"
#include "script/scriptparser.h"
#include "shell/offlinerenderer.h"

namespace {

// Kinds of completion items and symbols as the protocol numbers them.
constexpr int CompletionFunction = 3;
constexpr int CompletionVariable = 6;
constexpr int CompletionModule = 9;
constexpr int CompletionKeyword = 14;
constexpr int CompletionColor = 16;
constexpr int SymbolClass = 5;
constexpr int SymbolMethod = 6;
constexpr int SeverityError = 1;
constexpr int SeverityWarning = 2;
constexpr int MessageError = 1;
constexpr int MessageWarning = 2;

// Columns pass through unchanged: they are already UTF-16 units, as TLspDocument counts them.
QJsonObject PositionJson(TLspPosition APosition) {
  return {{QStringLiteral("line"), APosition.Line},
          {QStringLiteral("character"), APosition.Column}};
}

QJsonObject RangeJson(const TLspRange& ARange) {
  return {{QStringLiteral("start"), PositionJson(ARange.Start)},
          {QStringLiteral("end"), PositionJson(ARange.End)}};
}

QJsonObject LocationJson(const QString& AUri, const TLspRange& ARange) {
  return {{QStringLiteral("uri"), AUri}, {QStringLiteral("range"), RangeJson(ARange)}};
}

// A missing line or character reads as 0 and a negative one is raised to 0, so a malformed request
// still points into the document.
TLspPosition PositionOf(const QJsonObject& AParams) {
  const QJsonObject position = AParams.value(QStringLiteral("position")).toObject();
  return {std::max(0, position.value(QStringLiteral("line")).toInt()),
          std::max(0, position.value(QStringLiteral("character")).toInt())};
}

QJsonObject Markdown(const QString& AText) {
  return {{QStringLiteral("kind"), QStringLiteral("markdown")}, {QStringLiteral("value"), AText}};
}

// The parameters shown for a function: name and the list of its parameters as
// the editor's tool tip writes it.
QString Signature(const TScriptBaseFunction& AFunction) {
  // SignatureHelp finds each parameter's offset inside this exact string, so both must build it
  // the same way.
  return AFunction.Name() + u'(' +
         AFunction.ParameterList(pmTextMode).Compile(ctToolTip, pmTextMode, nullptr) + u')';
}

// A built-in's documentation: signature, summary, parameters and example.
QString FunctionMarkdown(const TScriptEngineElement& AElement, const TLspReference& AReference) {
  // The entry is null when the reference has nothing for the name; every part taken from it is
  // then left out.
  const TLspReference::TEntry* entry = AReference.Find(AElement.Name());
  QString text;
  if (const auto* function = AElement.As<TScriptBaseFunction>()) {
    // The signature is shown with the "%" that starts a call in a script.
    text += QStringLiteral("```\n%") + Signature(*function) + QStringLiteral("\n```\n");
    if (entry && !entry->Summary.isEmpty()) text += u'\n' + entry->Summary + u'\n';
    const TScriptBaseFunctionParameterList& parameters = function->ParameterList(pmTextMode);
    QString described;
    for (int i = 0; i < parameters.Count(); ++i) {
      const TScriptBaseFunctionParameter* parameter = parameters.Item(i);
      // Only parameters of kind pkDefault that carry a description are listed.
      if (parameter->Kind != pkDefault || parameter->Description.isEmpty()) continue;
      described += QStringLiteral("- `") + parameter->Name + QStringLiteral("`: ") +
                   parameter->Description + u'\n';
    }
    if (!described.isEmpty()) text += QStringLiteral("\n") + described;
  } else {
    // Elements that are not functions, such as blocks found by their "#" name, show just their
    // name.
    text += QStringLiteral("```\n") + AElement.Name() + QStringLiteral("\n```\n");
    if (entry && !entry->Summary.isEmpty()) text += u'\n' + entry->Summary + u'\n';
  }
  if (entry && !entry->Example.isEmpty()) {
    text += QStringLiteral("\nExample:\n```\n") + entry->Example + QStringLiteral("\n```\n");
    if (!entry->ExampleResult.isEmpty())
      text += QStringLiteral("gives `") + entry->ExampleResult + QStringLiteral("`\n");
  }
  return text;
}

QString KindName(TLspDefinition::TKind AKind) {
  switch (AKind) {
    case TLspDefinition::dkVariable:
      return QStringLiteral("variable");
    case TLspDefinition::dkList:
      return QStringLiteral("list");
    case TLspDefinition::dkColor:
      return QStringLiteral("colour");
    case TLspDefinition::dkFunction:
      return QStringLiteral("function");
  }
  // Reached only for a value outside the enum.
  return QString();
}

QString DefinitionMarkdown(const TLspDocument& ADocument, const TLspDefinition& ADefinition) {
  const QString& title = ADocument.Screens()[size_t(ADefinition.Screen)].Title;
  return QStringLiteral("```\n") + ADefinition.Call + QStringLiteral("\n```\n\n") +
         (ADefinition.Global ? QStringLiteral("Global ") : QString()) + KindName(ADefinition.Kind) +
         QStringLiteral(" defined in screen \"") + title + QStringLiteral("\", line ") +
         QString::number(ADefinition.Range.Start.Line + 1);
}

}  // namespace

TLspServer::TLspServer(const QString& AApplicationFolder, TSender ASender, QObject* AParent)
    : QObject(AParent), fApplicationFolder(AApplicationFolder), fSender(std::move(ASender)) {
  // Each DidChange restarts this timer, so CheckPending runs once, DiagnosticsDelay after the last
  // edit.
  fDelay.setSingleShot(true);
  fDelay.setInterval(DiagnosticsDelay);
  connect(&fDelay, &QTimer::timeout, this, &TLspServer::CheckPending);
}

TLspServer::~TLspServer() = default;

QByteArray TLspServer::Frame(const QJsonObject& AMessage) {
  const QByteArray body = QJsonDocument(AMessage).toJson(QJsonDocument::Compact);
  // Content-Length counts the bytes of the compact UTF-8 body.
  return "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

void TLspServer::Send(const QJsonObject& AMessage) {
  QJsonObject message = AMessage;
  message.insert(QStringLiteral("jsonrpc"), QStringLiteral("2.0"));
  // Every outgoing message gets "jsonrpc": "2.0". Without a sender the message is dropped.
  if (fSender) fSender(Frame(message));
}

void TLspServer::Reply(const QJsonValue& AId, const QJsonValue& AResult) {
  Send({{QStringLiteral("id"), AId}, {QStringLiteral("result"), AResult}});
}

void TLspServer::ReplyError(const QJsonValue& AId, int ACode, const QString& AMessage) {
  Send({{QStringLiteral("id"), AId},
        {QStringLiteral("error"),
         QJsonObject{{QStringLiteral("code"), ACode}, {QStringLiteral("message"), AMessage}}}});
}

void TLspServer::Notify(const QString& AMethod, const QJsonObject& AParams) {
  Send({{QStringLiteral("method"), AMethod}, {QStringLiteral("params"), AParams}});
}

void TLspServer::ShowMessage(int AType, const QString& AText) {
  Notify(QStringLiteral("window/showMessage"),
         {{QStringLiteral("type"), AType}, {QStringLiteral("message"), AText}});
}

void TLspServer::LogMessage(int AType, const QString& AText) {
  Notify(QStringLiteral("window/logMessage"),
         {{QStringLiteral("type"), AType},
          {QStringLiteral("message"), QStringLiteral("pixmoractl lsp: ") + AText}});
}

void TLspServer::Receive(const TLspMessageReader::TMessage& AMessage) {
  // A framing error has no id to answer, so it only goes to the log.
  if (!AMessage.Error.isEmpty()) {
    LogMessage(MessageError, AMessage.Error);
    return;
  }
  QJsonParseError parseError;
  const QJsonDocument json = QJsonDocument::fromJson(AMessage.Body, &parseError);
  if (parseError.error != QJsonParseError::NoError) {
    // JSON that cannot be read is answered with a null id, because its id cannot be known.
    ReplyError(QJsonValue::Null, ParseError,
               QStringLiteral("The message is not JSON: ") + parseError.errorString() +
                   QStringLiteral(" at byte ") + QString::number(parseError.offset));
    return;
  }
  if (!json.isObject()) {
    ReplyError(QJsonValue::Null, InvalidRequest, QStringLiteral("A message is one JSON object"));
    return;
  }
  const QJsonObject message = json.object();
  const QJsonValue id = message.value(QStringLiteral("id"));
  const QJsonValue method = message.value(QStringLiteral("method"));
  // Answers to requests of ours: the server sends none that need one.
  if (!method.isString()) {
    // A message with an id but with neither result nor error is a request with no method, so it
    // gets an error. A real response is ignored.
    if (!id.isUndefined() && !message.contains(QStringLiteral("result")) &&
        !message.contains(QStringLiteral("error")))
      ReplyError(id, InvalidRequest, QStringLiteral("A request needs a method"));
    return;
  }
  const QJsonObject params = message.value(QStringLiteral("params")).toObject();
  // A handler's exception becomes an InternalError reply for a request, or a log entry for a
  // notification, so one bad message does not end the loop.
  try {
    if (id.isUndefined())
      HandleNotification(method.toString(), params);
    else
      HandleRequest(method.toString(), id, params);
  } catch (const std::exception& AFault) {
    if (!id.isUndefined())
      ReplyError(id, InternalError, QString::fromUtf8(AFault.what()));
    else
      LogMessage(MessageError, QString::fromUtf8(AFault.what()));
  }
}

void TLspServer::HandleRequest(const QString& AMethod, const QJsonValue& AId,
                               const QJsonObject& AParams) {
  // "initialize" is accepted in any state. Before it, every other request gets
  // ServerNotInitialized. After shutdown, every request is refused, a second "shutdown" included.
  if (AMethod == u"initialize") {
    fInitialized = true;
    Reply(AId, Initialize());
    return;
  }
  if (!fInitialized) {
    ReplyError(AId, ServerNotInitialized, QStringLiteral("The server is not initialized yet"));
    return;
  }
  if (fShutdown) {
    ReplyError(AId, InvalidRequest, QStringLiteral("The server is shutting down"));
    return;
  }
  if (AMethod == u"shutdown") {
    fShutdown = true;
    // Stopping the timer keeps diagnostics still pending from being published after shutdown.
    fDelay.stop();
    Reply(AId, QJsonValue::Null);
  } else if (AMethod == u"textDocument/completion") {
    Reply(AId, Completion(AParams));
  } else if (AMethod == u"textDocument/hover") {
    Reply(AId, Hover(AParams));
  } else if (AMethod == u"textDocument/signatureHelp") {
    Reply(AId, SignatureHelp(AParams));
  } else if (AMethod == u"textDocument/definition") {
    Reply(AId, Definition(AParams));
  } else if (AMethod == u"textDocument/references") {
    Reply(AId, References(AParams));
  } else if (AMethod == u"textDocument/documentSymbol") {
    Reply(AId, DocumentSymbols(AParams));
  } else {
    ReplyError(AId, MethodNotFound, QStringLiteral("Unknown method \"%1\"").arg(AMethod));
  }
}

void TLspServer::HandleNotification(const QString& AMethod, const QJsonObject& AParams) {
  if (AMethod == u"exit") {
    // RunLanguageServer polls Exited after each message and leaves its loop.
    fExited = true;
    return;
  }
  // Before "initialize" and after "shutdown" notifications are dropped.
  if (!fInitialized || fShutdown) return;
  if (AMethod == u"textDocument/didOpen")
    DidOpen(AParams);
  else if (AMethod == u"textDocument/didChange")
    DidChange(AParams);
  else if (AMethod == u"textDocument/didClose")
    DidClose(AParams);
  // Every other notification ("initialized", "$/…", saves, settings) needs nothing.
}

QJsonObject TLspServer::Initialize() {
  // Sync kind 1 asks for the whole text on each change, which DidChange mainly expects. The
  // trigger characters are the ones Completion and SignatureHelp look back for.
  const QJsonObject capabilities{
      {QStringLiteral("textDocumentSync"),
       QJsonObject{{QStringLiteral("openClose"), true}, {QStringLiteral("change"), 1}}},
      {QStringLiteral("completionProvider"),
       QJsonObject{{QStringLiteral("triggerCharacters"), QJsonArray{"%", "#", "."}}}},
      {QStringLiteral("hoverProvider"), true},
      {QStringLiteral("signatureHelpProvider"),
       QJsonObject{{QStringLiteral("triggerCharacters"), QJsonArray{"(", ","}}}},
      {QStringLiteral("definitionProvider"), true},
      {QStringLiteral("referencesProvider"), true},
      {QStringLiteral("documentSymbolProvider"), true},
  };
  return {{QStringLiteral("capabilities"), capabilities},
          {QStringLiteral("serverInfo"),
           QJsonObject{{QStringLiteral("name"), QStringLiteral("pixmoractl lsp")},
                       {QStringLiteral("version"), QStringLiteral(PIXMORA_VERSION)}}}};
}

const TLspReference& TLspServer::Reference() {
  // The file is read only once. After a failed read it is not tried again, and Find returns null
  // for any name it did not store.
  if (!fReferenceRead) {
    fReferenceRead = true;
    fReference.Read(fApplicationFolder + QStringLiteral("/data/scriptengine.xml"));
  }
  return fReference;
}

TOfflineRenderer& TLspServer::Renderer() {
  if (!fRenderer) {
    // Every block is run, whatever the display can do, as the check does.
    TVirtualDisplayGeometry geometry;
    geometry.GraphicWidth = 128;
    geometry.GraphicHeight = 64;
    // The renderer is built on first use and then shared by checks, completion, hover and
    // signature help.
    fRenderer = std::make_unique<TOfflineRenderer>(fApplicationFolder, geometry);
  }
  return *fRenderer;
}

bool TLspServer::Store(const QString& AUri, const QString& AText, int AVersion) {
  // An oversized text also drops the older copy and any pending check, so an outdated text is
  // never checked in its place.
  if (AText.size() > TLspDocument::MaxSize) {
    fDocuments.remove(AUri);
    fPending.remove(AUri);
    ShowMessage(MessageError, QStringLiteral("%1 has %2 characters, more than the %3 the Pixmora "
                                             "language server reads; it is not checked")
                                  .arg(AUri)
                                  .arg(AText.size())
                                  .arg(TLspDocument::MaxSize));
    return false;
  }
  // Replaces any earlier snapshot of the same URI.
  fDocuments.insert(AUri, std::make_shared<TLspDocument>(AUri, AText, AVersion));
  return true;
}

void TLspServer::DidOpen(const QJsonObject& AParams) {
  const QJsonObject document = AParams.value(QStringLiteral("textDocument")).toObject();
  const QString uri = document.value(QStringLiteral("uri")).toString();
  if (uri.isEmpty()) return;
  // Reopening a URI that is already held does not count against MaxOpenDocuments.
  if (!fDocuments.contains(uri) && fDocuments.size() >= MaxOpenDocuments) {
    ShowMessage(MessageWarning,
                QStringLiteral("The Pixmora language server keeps at most %1 files open; %2 is "
                               "not checked until another one is closed")
                    .arg(MaxOpenDocuments)
                    .arg(uri));
    return;
  }
  if (!Store(uri, document.value(QStringLiteral("text")).toString(),
             document.value(QStringLiteral("version")).toInt()))
    return;
  // The text is checked at once, so a delayed check of the same URI would only repeat it.
  fPending.remove(uri);
  PublishDiagnostics(uri);
}

void TLspServer::DidChange(const QJsonObject& AParams) {
  const QJsonObject identifier = AParams.value(QStringLiteral("textDocument")).toObject();
  const QString uri = identifier.value(QStringLiteral("uri")).toString();
  const auto found = fDocuments.constFind(uri);
  if (found == fDocuments.constEnd()) return;
  // Changes apply in order to a copy of the stored text. An unknown URI is ignored.
  QString text = (*found)->Text();
  bool tooLarge = false;
  for (const QJsonValue& changeValue : AParams.value(QStringLiteral("contentChanges")).toArray()) {
    const QJsonObject change = changeValue.toObject();
    const QString newText = change.value(QStringLiteral("text")).toString();
    if (!change.contains(QStringLiteral("range"))) {
      text = newText;
      continue;
    }
    // A client that sends ranges anyway: the range is replaced.
    const QJsonObject range = change.value(QStringLiteral("range")).toObject();
    const auto offset = [&text](const QJsonObject& APosition) {
      int line = APosition.value(QStringLiteral("line")).toInt();
      qsizetype at = 0;
      while (line > 0 && at <= text.size()) {
        const qsizetype next = text.indexOf(u'\n', at);
        if (next < 0) return text.size();
        at = next + 1;
        --line;
      }
      const qsizetype lineEnd = text.indexOf(u'\n', at);
      const qsizetype limit = lineEnd < 0 ? text.size() : lineEnd;
      return std::clamp<qsizetype>(at + APosition.value(QStringLiteral("character")).toInt(), at,
                                   limit);
    };
    const qsizetype start = offset(range.value(QStringLiteral("start")).toObject());
    // An end before the start becomes an empty range at the start.
    const qsizetype end = std::max(start, offset(range.value(QStringLiteral("end")).toObject()));
    // The size is checked before replacing, so text never grows past MaxSize.
    if (text.size() - (end - start) + newText.size() > TLspDocument::MaxSize) {
      tooLarge = true;
      break;
    }
    text.replace(start, end - start, newText);
  }
  // Either a change would pass the limit, or Store refused the final text after already dropping
  // the document and telling the user.
  if (tooLarge || !Store(uri, text, identifier.value(QStringLiteral("version")).toInt())) {
    if (tooLarge) {
      fDocuments.remove(uri);
      fPending.remove(uri);
      ShowMessage(MessageError, QStringLiteral("%1 grew past the %2 characters the Pixmora "
                                               "language server reads; it is no longer checked")
                                    .arg(uri)
                                    .arg(TLspDocument::MaxSize));
    }
    // What the editor shows is no longer checked: its old problems go.
    Notify(QStringLiteral("textDocument/publishDiagnostics"),
           {{QStringLiteral("uri"), uri}, {QStringLiteral("diagnostics"), QJsonArray()}});
    return;
  }
  // Edits that arrive within the delay merge into one check.
  fPending.insert(uri);
  fDelay.start();
}

void TLspServer::DidClose(const QJsonObject& AParams) {
  const QString uri = AParams.value(QStringLiteral("textDocument"))
                          .toObject()
                          .value(QStringLiteral("uri"))
                          .toString();
  // An unknown URI sends nothing. A known one has its diagnostics cleared.
  if (!fDocuments.remove(uri)) return;
  fPending.remove(uri);
  Notify(QStringLiteral("textDocument/publishDiagnostics"),
         {{QStringLiteral("uri"), uri}, {QStringLiteral("diagnostics"), QJsonArray()}});
}

void TLspServer::CheckPending() {
  // fPending is emptied before checking, so URIs marked during a check wait for the next round.
  // URIs closed meanwhile are skipped.
  const QSet<QString> pending = std::exchange(fPending, {});
  for (const QString& uri : pending)
    if (fDocuments.contains(uri)) PublishDiagnostics(uri);
}

void TLspServer::CheckPendingNow() {
  // Runs waiting checks at once instead of waiting for the timer.
  fDelay.stop();
  CheckPending();
}

// Layout problems come first, then the check's problems screen by screen. At most MaxDiagnostics
// are listed, with one entry at the end counting the rest.
QJsonArray TLspServer::Diagnostics(const TLspDocument& ADocument) {
  QJsonArray diagnostics;
  int count = 0;
  int left = 0;
  // Once the limit is reached, further problems are only counted in left.
  const auto add = [&](int ALine, int AColumn, bool AError, const QString& AText) {
    if (count >= MaxDiagnostics) {
      ++left;
      return;
    }
    ++count;
    // A line past the document's end reads as empty, so the range falls back to column 0.
    const QString line = ALine < ADocument.Lines().size() ? ADocument.Lines().at(ALine) : QString();
    // The check places a problem of a call somewhere in its arguments: the
    // diagnostic goes to the "%" and name of the call still open there.
    int begin = std::clamp(AColumn, 0, int(line.size()));
    // Example: for "%F(1, y" with the problem at the "y" (column 6), the scan back meets no ")"
    // and stops at the "%" in column 0. A string delimiter ends the scan, and begin then stays
    // where the check put it.
    if (begin >= line.size() || line.at(begin) != u'%') {
      int depth = 0;
      for (int at = begin - 1; at >= 0; --at) {
        const QChar c = line.at(at);
        if (c == TScriptParser::StringDelimiter) break;
        if (c == u')') {
          ++depth;
        } else if (c == u'(' && depth > 0) {
          --depth;
        } else if (c == u'%' && depth == 0) {
          begin = at;
          break;
        }
      }
    }
    // The name the problem stands at, or the line's text when it stands at its end.
    int end = begin;
    // The range covers the prefix and the name: "%F(" from column 0 gives 0 to 2.
    if (end < line.size() && (line.at(end) == u'%' || line.at(end) == u'#')) ++end;
    while (end < line.size() && TLspDocument::IsNameCharacter(line.at(end))) ++end;
    // When no name stands there, one character is marked. At the end of a line, the line's text is
    // marked instead: "  ab" with column 4 gives 2 to 4.
    if (end == begin) {
      if (begin < line.size()) {
        ++end;
      } else {
        begin = int(line.size() - QStringView(line).trimmed().size());
        end = int(line.size());
      }
    }
    diagnostics.append(
        QJsonObject{{QStringLiteral("range"), RangeJson({{ALine, begin}, {ALine, end}})},
                    {QStringLiteral("severity"), AError ? SeverityError : SeverityWarning},
                    {QStringLiteral("source"), QStringLiteral("pixmora")},
                    {QStringLiteral("message"), AText}});
  };

  for (const TLspLayoutProblem& problem : ADocument.LayoutProblems())
    add(problem.Line, 0, problem.Error, problem.Text);

  // The scripts as the check reads them: a code definition is checked as a
  // collection of one screen.
  QStringList lines;
  // A code definition's script is wrapped with a title and an empty special-character line, so the
  // renderer loads it as a collection of one screen.
  if (ADocument.IsCollection()) {
    lines = ADocument.CollectionLines();
  } else if (!ADocument.Screens().empty()) {
    const TLspScreen& screen = ADocument.Screens().front();
    lines << QStringLiteral("//ScreenDef") << QStringLiteral("Title=") + screen.Title
          << QStringLiteral("SpecCharFile=")
          << ADocument.Lines().mid(screen.FirstLine, screen.LineCount)
          << QStringLiteral("//EndDef");
  }
  QString error;
  const QString filename =
      ADocument.LocalPath().isEmpty() ? QStringLiteral("untitled.sd") : ADocument.LocalPath();
  TOfflineRenderer& renderer = Renderer();
  // With no screens, or when loading fails, only layout problems are reported.
  if (!ADocument.Screens().empty() && renderer.LoadCollectionLines(lines, filename, error)) {
    // Renderer screens and document screens are paired by index, and only as many as both hold are
    // checked.
    const int screens = std::min(renderer.Screens().Count(), int(ADocument.Screens().size()));
    for (int index = 0; index < screens; ++index) {
      const TLspScreen& screen = ADocument.Screens()[size_t(index)];
      for (const TScriptProblem& problem : renderer.CheckProblems(index)) {
        const int line =
            screen.FirstLine + std::clamp(problem.Row - 1, 0, std::max(0, screen.LineCount - 1));
        add(line, problem.Column, problem.Error, problem.Text);
      }
    }
  }
  if (left > 0)
    diagnostics.append(QJsonObject{
        {QStringLiteral("range"), RangeJson({})},
        {QStringLiteral("severity"), SeverityWarning},
        {QStringLiteral("source"), QStringLiteral("pixmora")},
        {QStringLiteral("message"),
         QStringLiteral("%1 more problems are not shown; the first %2 are").arg(left).arg(count)}});
  return diagnostics;
}

void TLspServer::PublishDiagnostics(const QString& AUri) {
  const std::shared_ptr<TLspDocument> document = fDocuments.value(AUri);
  if (!document) return;
  // The stored version goes with the diagnostics, tying them to the text they were made from.
  Notify(QStringLiteral("textDocument/publishDiagnostics"),
         {{QStringLiteral("uri"), AUri},
          {QStringLiteral("version"), document->Version()},
          {QStringLiteral("diagnostics"), Diagnostics(*document)}});
}

const TLspDocument* TLspServer::DocumentOf(const QJsonObject& AParams) const {
  const QString uri = AParams.value(QStringLiteral("textDocument"))
                          .toObject()
                          .value(QStringLiteral("uri"))
                          .toString();
  const auto found = fDocuments.constFind(uri);
  // Null when the URI is not open.
  return found == fDocuments.constEnd() ? nullptr : found->get();
}

QJsonValue TLspServer::Completion(const QJsonObject& AParams) {
  const TLspDocument* document = DocumentOf(AParams);
  if (!document) return QJsonValue::Null;
  const TLspPosition position = PositionOf(AParams);
  const int screen = document->ScreenAt(position);
  if (screen < 0) return QJsonArray();
  // Completion works on the script's text up to the cursor, so lines after it play no part.
  QString before = document->ScriptBefore(screen, position);
  // The part of the name typed after the last "%", "#" or "." is the client's
  // to match; the levels before it choose the entries.
  qsizetype partial = before.size();
  // Example: "%Scr.Ab" stops after the ".", so the trigger is "." and before becomes "%Scr.". The
  // engine then lists what lies under Scr, and the client filters by "Ab".
  while (partial > 0 && TLspDocument::IsNameCharacter(before.at(partial - 1)) &&
         before.at(partial - 1) != u'.')
    --partial;
  // A name that reaches the script's start, or one without a "%", "#" or "." before it, gets no
  // completion.
  if (partial == 0) return QJsonArray();
  const QChar trigger = before.at(partial - 1);
  if (trigger != u'%' && trigger != u'#' && trigger != u'.') return QJsonArray();
  before.truncate(partial);

  TOfflineRenderer& renderer = Renderer();
  TScriptEngineTree& tree = renderer.Engine().ScriptEngineTree();
  const TCompletion completion(tree, renderer.Engine().Parser());
  const QString script = document->Script(screen);
  // The block mode at the cursor comes from the whole script, so entries suit the block being
  // edited.
  const TEditBlockMode mode = ScriptBlockModeAt(script, int(before.size()));
  const std::vector<TCompletionEntry> entries = completion.Entries(before, trigger, mode, false, 2);

  QJsonArray items;
  QSet<QString> seen;
  // Engine entries come first. Their lowercased labels go into seen, so the document's own names
  // do not repeat them.
  for (const TCompletionEntry& entry : entries) {
    if (items.size() >= MaxCompletionItems) break;
    seen.insert(entry.Text.toLower());
    QJsonObject item{{QStringLiteral("label"), entry.Text}};
    const TScriptEngineElement* element = entry.ScriptElement;
    if (entry.IsNamespace) {
      item.insert(QStringLiteral("kind"), CompletionModule);
    } else if (element && element->InheritsFrom(&TScriptBlock::ClassInfo)) {
      item.insert(QStringLiteral("kind"), CompletionKeyword);
      // The client inserts after the "#" typed.
      const QString name = entry.Text.startsWith(u'#') ? entry.Text.mid(1) : entry.Text;
      item.insert(QStringLiteral("insertText"), name);
      item.insert(QStringLiteral("filterText"), name);
    } else if (element && element->As<TScriptBaseFunction>()) {
      item.insert(QStringLiteral("kind"), CompletionFunction);
      item.insert(QStringLiteral("detail"), entry.Text + u'(' + entry.Parameter + u')');
      item.insert(QStringLiteral("documentation"),
                  Markdown(FunctionMarkdown(*element, Reference())));
    } else if (element && element->As<TScriptColor>()) {
      item.insert(QStringLiteral("kind"), CompletionColor);
      item.insert(QStringLiteral("detail"), QStringLiteral("colour"));
    } else {
      item.insert(QStringLiteral("kind"), CompletionVariable);
      item.insert(QStringLiteral("detail"), element && element->As<TScriptList>()
                                                ? QStringLiteral("list")
                                                : QStringLiteral("variable"));
    }
    items.append(item);
  }

  // The names the collection's scripts define, as far as this screen sees them.
  if (trigger != u'#') {
    const qsizetype start = before.lastIndexOf(u'%');
    QStringList typed = before.mid(start + 1).split(u'.');
    typed.removeLast();
    for (const TLspDefinition& definition : document->Definitions()) {
      if (items.size() >= MaxCompletionItems) break;
      // Only definitions of this screen, or global ones, are offered.
      if (definition.Screen != screen && !definition.Global) continue;
      const QStringList levels = definition.Name.split(u'.');
      // The typed levels are compared exactly, level by level, with the start of the definition's
      // name.
      if (levels.size() <= typed.size() || !std::equal(typed.begin(), typed.end(), levels.begin()))
        continue;
      const QString text = levels.at(typed.size());
      if (seen.contains(text.toLower())) continue;
      seen.insert(text.toLower());
      // A name with further levels after this one is offered as a namespace, without kind or
      // documentation.
      const bool space = typed.size() + 1 < levels.size();
      int kind = CompletionVariable;
      if (space)
        kind = CompletionModule;
      else if (definition.Kind == TLspDefinition::dkColor)
        kind = CompletionColor;
      else if (definition.Kind == TLspDefinition::dkFunction)
        kind = CompletionFunction;
      QJsonObject item{{QStringLiteral("label"), text}, {QStringLiteral("kind"), kind}};
      if (!space) {
        item.insert(QStringLiteral("detail"), KindName(definition.Kind));
        item.insert(QStringLiteral("documentation"),
                    Markdown(DefinitionMarkdown(*document, definition)));
      }
      items.append(item);
    }
  }
  return items;
}

QJsonValue TLspServer::Hover(const QJsonObject& AParams) {
  const TLspDocument* document = DocumentOf(AParams);
  if (!document) return QJsonValue::Null;
  const TLspPosition position = PositionOf(AParams);
  const int screen = document->ScreenAt(position);
  if (screen < 0) return QJsonValue::Null;
  const TLspDocument::TWord word = document->WordAt(position);
  if (word.Name.isEmpty()) return QJsonValue::Null;
  QString text;
  // A "#" word is looked up in the engine with its "#", as blocks are named there.
  if (word.Prefix == u'#') {
    if (const auto* element =
            Renderer().Engine().ScriptEngineTree().Find(QString(u'#' + word.Name)))
      text = FunctionMarkdown(*element, Reference());
  } else {
    // The document's own definitions win over built-ins, and the first is the one this screen sees
    // first.
    const std::vector<const TLspDefinition*> definitions =
        document->FindDefinitions(word.Name, screen);
    if (!definitions.empty()) {
      text = DefinitionMarkdown(*document, *definitions.front());
    } else if (word.Prefix == u'%') {
      // Only a "%" word that no script defines falls back to a built-in function.
      if (const auto* function =
              Renderer().Engine().ScriptEngineTree().Find<TScriptBaseFunction>(word.Name))
        text = FunctionMarkdown(*function, Reference());
    }
  }
  if (text.isEmpty()) return QJsonValue::Null;
  // The range lets the client mark the whole word the hover belongs to.
  return QJsonObject{{QStringLiteral("contents"), Markdown(text)},
                     {QStringLiteral("range"), RangeJson(word.Range)}};
}

QJsonValue TLspServer::SignatureHelp(const QJsonObject& AParams) {
  const TLspDocument* document = DocumentOf(AParams);
  if (!document) return QJsonValue::Null;
  const TLspPosition position = PositionOf(AParams);
  const int screen = document->ScreenAt(position);
  if (screen < 0) return QJsonValue::Null;
  TOfflineRenderer& renderer = Renderer();
  TScriptEngineTree& tree = renderer.Engine().ScriptEngineTree();
  const TCompletion completion(tree, renderer.Engine().Parser());
  const TCompletion::TParameterTip tip =
      completion.ParameterTip(document->ScriptBefore(screen, position));
  if (tip.Caption.isEmpty()) return QJsonValue::Null;
  const auto* function = tree.Find<TScriptBaseFunction>(tip.Caption);
  if (!function) return QJsonValue::Null;

  const QString label = Signature(*function);
  // Each parameter is found in the label by its name, left to right.
  QJsonArray parameters;
  const TScriptBaseFunctionParameterList& list = function->ParameterList(pmTextMode);
  // The search starts after "Name(". Each parameter is searched from the end of the previous one:
  // in "F(a, ab)", "a" is found at 2, and "ab" is then found at 5, not at the "a" already taken. A
  // parameter not found gets its plain name as label.
  qsizetype from = function->Name().size() + 1;
  for (int i = 0; i < list.Count(); ++i) {
    const TScriptBaseFunctionParameter* parameter = list.Item(i);
    if (parameter->Kind != pkDefault) continue;
    const qsizetype at = label.indexOf(parameter->Name, from);
    QJsonObject item;
    if (at >= 0) {
      item.insert(QStringLiteral("label"), QJsonArray{int(at), int(at + parameter->Name.size())});
      from = at + parameter->Name.size();
    } else {
      item.insert(QStringLiteral("label"), parameter->Name);
    }
    if (!parameter->Description.isEmpty())
      item.insert(QStringLiteral("documentation"), parameter->Description);
    parameters.append(item);
  }
  QJsonObject signature{{QStringLiteral("label"), label},
                        {QStringLiteral("parameters"), parameters}};
  if (const TLspReference::TEntry* entry = Reference().Find(function->Name()))
    signature.insert(QStringLiteral("documentation"), entry->Summary);
  // Example: argument index 5 with 3 parameters becomes 2. With no parameters it is 0.
  const int active = std::clamp(tip.ParameterIndex, 0, std::max(0, int(parameters.size()) - 1));
  signature.insert(QStringLiteral("activeParameter"), active);
  return QJsonObject{{QStringLiteral("signatures"), QJsonArray{signature}},
                     {QStringLiteral("activeSignature"), 0},
                     {QStringLiteral("activeParameter"), active}};
}

QJsonValue TLspServer::Definition(const QJsonObject& AParams) {
  const TLspDocument* document = DocumentOf(AParams);
  if (!document) return QJsonValue::Null;
  const TLspPosition position = PositionOf(AParams);
  const TLspDocument::TWord word = document->WordAt(position);
  // "#" words have no definitions in the document.
  if (word.Name.isEmpty() || word.Prefix == u'#') return QJsonValue::Null;
  const std::vector<const TLspDefinition*> definitions =
      document->FindDefinitions(word.Name, document->ScreenAt(position));
  if (definitions.empty()) return QJsonValue::Null;
  return LocationJson(document->Uri(), definitions.front()->Range);
}

QJsonValue TLspServer::References(const QJsonObject& AParams) {
  const TLspDocument* document = DocumentOf(AParams);
  if (!document) return QJsonValue::Null;
  const TLspDocument::TWord word = document->WordAt(PositionOf(AParams));
  if (word.Name.isEmpty() || word.Prefix == u'#') return QJsonArray();
  // includeDeclaration defaults to true when the client leaves it out.
  const bool declarations = AParams.value(QStringLiteral("context"))
                                .toObject()
                                .value(QStringLiteral("includeDeclaration"))
                                .toBool(true);
  QJsonArray locations;
  for (const TLspRange& range : document->FindReferences(word.Name)) {
    // A reference is a declaration when its range equals the name range of some definition.
    if (!declarations && std::any_of(document->Definitions().begin(), document->Definitions().end(),
                                     [&range](const TLspDefinition& ADefinition) {
                                       return ADefinition.Range == range;
                                     }))
      continue;
    locations.append(LocationJson(document->Uri(), range));
  }
  return locations;
}

QJsonValue TLspServer::DocumentSymbols(const QJsonObject& AParams) {
  const TLspDocument* document = DocumentOf(AParams);
  if (!document) return QJsonValue::Null;
  QJsonArray symbols;
  // Each screen becomes a class symbol, with its blocks as method symbols inside it.
  for (const TLspScreen& screen : document->Screens()) {
    QJsonArray children;
    for (const TLspBlock& block : screen.Blocks) {
      // The selection covers the "#" and the block's name: "#Code" at column 0 gives 0 to 5.
      const TLspRange selection{
          block.Begin, {block.Begin.Line, block.Begin.Column + int(block.Name.size()) + 1}};
      children.append(QJsonObject{{QStringLiteral("name"), u'#' + block.Name},
                                  {QStringLiteral("kind"), SymbolMethod},
                                  {QStringLiteral("range"), RangeJson({block.Begin, block.End})},
                                  {QStringLiteral("selectionRange"), RangeJson(selection)}});
    }
    const int first = std::max(0, screen.DefinitionLine);
    const int last = std::max(first, screen.LastLine());
    const int titleLine = screen.DefinitionLine >= 0 ? screen.DefinitionLine + 1 : 0;
    const int lastColumn =
        last < document->Lines().size() ? int(document->Lines().at(last).size()) : 0;
    const int titleColumn =
        titleLine < document->Lines().size() ? int(document->Lines().at(titleLine).size()) : 0;
    symbols.append(QJsonObject{
        {QStringLiteral("name"),
         screen.Title.isEmpty() ? QStringLiteral("(untitled screen)") : screen.Title},
        {QStringLiteral("detail"), QStringLiteral("screen")},
        {QStringLiteral("kind"), SymbolClass},
        {QStringLiteral("range"), RangeJson({{first, 0}, {last, lastColumn}})},
        {QStringLiteral("selectionRange"), RangeJson({{titleLine, 0}, {titleLine, titleColumn}})},
        {QStringLiteral("children"), children}});
  }
  return symbols;
}

int RunLanguageServer(const QString& AApplicationFolder) {
  // The protocol gets standard output for itself; anything else printed
  // there goes to standard error.
  const int protocol = ::dup(STDOUT_FILENO);
  if (protocol < 0) return 1;
  ::dup2(STDERR_FILENO, STDOUT_FILENO);
  // Writes the whole frame, retrying on EINTR. On any other failure or a zero-byte write, the rest
  // of the frame is dropped.
  const auto send = [protocol](const QByteArray& AFrame) {
    qsizetype done = 0;
    while (done < AFrame.size()) {
      const ssize_t written =
          ::write(protocol, AFrame.constData() + done, size_t(AFrame.size() - done));
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) return;
      done += written;
    }
  };

  TLspServer server(AApplicationFolder, send);
  TLspMessageReader reader;
  QEventLoop loop;
  // Reading through a notifier in the event loop lets fDelay fire between reads.
  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, &loop, [&] {
    char buffer[64 * 1024];
    // Reads up to 64 KiB at a time. The reader keeps partial messages between reads.
    const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) return;
    // End of input or a read error ends the loop with the server's exit code.
    if (got <= 0) {
      // The client went away without "exit".
      input.setEnabled(false);
      loop.exit(server.ExitCode());
      return;
    }
    std::vector<TLspMessageReader::TMessage> messages;
    reader.Feed(QByteArrayView(buffer, got), messages);
    for (const TLspMessageReader::TMessage& message : messages) {
      server.Receive(message);
      // Messages after "exit" in the same read are not handled.
      if (server.Exited()) {
        input.setEnabled(false);
        loop.exit(server.ExitCode());
        return;
      }
    }
  });
  const int code = loop.exec();
  ::close(protocol);
  return code;
}
