#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QSet>
#include <QTimer>
#include <functional>
#include <memory>

#include "lsp/lspdocument.h"
#include "lsp/lspmessagereader.h"
#include "lsp/lspreference.h"

class TOfflineRenderer;

// The language server of Pixmora's collections (JSON-RPC messages of the
// Language Server Protocol). It keeps the documents the editor has open and
// answers from them: the script check of every screen as diagnostics (at
// once when a document opens, DiagnosticsDelay after the last change),
// completion, hover, signature help, definitions, references and the screens
// as document symbols. The check is the one `pixmoractl check` runs: one
// engine with a virtual display runs every block of every screen once.
//
// Messages come in through Receive (as the reader cut them); everything the
// server sends goes, framed, through the sender given to it. Nothing a client
// sends ends the server but the "exit" notification: malformed JSON gets the
// protocol's parse error, an unknown request MethodNotFound, and documents past
// the limits below a message to the user.
class TLspServer : public QObject {
  Q_OBJECT
 public:
  static constexpr int MaxOpenDocuments = 64;
  // Milliseconds after the last change before a document is checked again.
  static constexpr int DiagnosticsDelay = 300;
  // Diagnostics sent for one document at most; the rest are summed up in one.
  static constexpr int MaxDiagnostics = 500;
  static constexpr int MaxCompletionItems = 1000;

  // The protocol's error codes.
  static constexpr int ParseError = -32700;
  static constexpr int InvalidRequest = -32600;
  static constexpr int MethodNotFound = -32601;
  static constexpr int InvalidParams = -32602;
  static constexpr int InternalError = -32603;
  static constexpr int ServerNotInitialized = -32002;

  using TSender = std::function<void(const QByteArray& AFrame)>;

  TLspServer(const QString& AApplicationFolder, TSender ASender, QObject* AParent = nullptr);
  ~TLspServer() override;

  void Receive(const TLspMessageReader::TMessage& AMessage);

  // Set once the "exit" notification came; the exit code is 0 when a
  // "shutdown" request came before it.
  bool Exited() const { return fExited; }
  int ExitCode() const { return fShutdown ? 0 : 1; }

  // A message with its Content-Length header.
  static QByteArray Frame(const QJsonObject& AMessage);

  // Checks every document whose check waits for its delay at once (tests and
  // benchmarks).
  void CheckPendingNow();
  // The diagnostics of a document as they would be published.
  QJsonArray Diagnostics(const TLspDocument& ADocument);

 private:
  void Send(const QJsonObject& AMessage);
  void Reply(const QJsonValue& AId, const QJsonValue& AResult);
  void ReplyError(const QJsonValue& AId, int ACode, const QString& AMessage);
  void Notify(const QString& AMethod, const QJsonObject& AParams);
  void ShowMessage(int AType, const QString& AText);
  void LogMessage(int AType, const QString& AText);

  void HandleRequest(const QString& AMethod, const QJsonValue& AId, const QJsonObject& AParams);
  void HandleNotification(const QString& AMethod, const QJsonObject& AParams);

  QJsonObject Initialize();
  void DidOpen(const QJsonObject& AParams);
  void DidChange(const QJsonObject& AParams);
  void DidClose(const QJsonObject& AParams);
  QJsonValue Completion(const QJsonObject& AParams);
  QJsonValue Hover(const QJsonObject& AParams);
  QJsonValue SignatureHelp(const QJsonObject& AParams);
  QJsonValue Definition(const QJsonObject& AParams);
  QJsonValue References(const QJsonObject& AParams);
  QJsonValue DocumentSymbols(const QJsonObject& AParams);

  // The open document a request names; none when it is not open.
  const TLspDocument* DocumentOf(const QJsonObject& AParams) const;
  // Stores a document's new text (refused past the size limit).
  bool Store(const QString& AUri, const QString& AText, int AVersion);
  void PublishDiagnostics(const QString& AUri);
  void CheckPending();
  TOfflineRenderer& Renderer();
  const TLspReference& Reference();

  QString fApplicationFolder;
  TSender fSender;
  std::unique_ptr<TOfflineRenderer> fRenderer;
  TLspReference fReference;
  bool fReferenceRead = false;
  QHash<QString, std::shared_ptr<TLspDocument>> fDocuments;
  QSet<QString> fPending;  // documents waiting for their check
  QTimer fDelay;
  bool fInitialized = false;
  bool fShutdown = false;
  bool fExited = false;
};

// Runs the server on standard input and output until the client sends "exit"
// or closes its end; the process's exit code. Standard output carries only the
// protocol: whatever else would be printed there goes to standard error.
int RunLanguageServer(const QString& AApplicationFolder);
