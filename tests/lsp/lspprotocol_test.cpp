// `pixmoractl lsp` driven through a pipe as an editor drives it: a table of
// requests and the answers expected, on a collection with a mistake.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QUrl>
#include <functional>

#include "lsp/lspmessagereader.h"

namespace {

// Milliseconds allowed for each wait, both for an answer and for the process to finish.
constexpr int AnswerTimeout = 30000;

// TLspClient runs the server as a child process. Send and its callers write framed JSON-RPC to its
// stdin. WaitFor reads stdout through a TLspMessageReader and keeps unclaimed messages in
// fReceived, so answers and notifications can be taken in any order.
class TLspClient {
 public:
  TLspClient() {
    // What the server logs shows up with the test's own output.
    fProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // PIXMORA_APP_DIR is a macro holding the directory of the pixmoractl program.
    fProcess.start(QStringLiteral(PIXMORA_APP_DIR) + "/pixmoractl", {"lsp"});
    // The result is not checked. If the start fails, WaitFor sees NotRunning and returns empty
    // objects, so tests fail at their assertions instead of waiting.
    fProcess.waitForStarted();
  }
  ~TLspClient() {
    // Tests that send "exit" have already waited for the end, so only a server still running is
    // killed here.
    if (fProcess.state() != QProcess::NotRunning) {
      fProcess.kill();
      fProcess.waitForFinished();
    }
  }

  void SendRaw(const QByteArray& ABody) {
    // Content-Length counts the bytes of ABody, so the body must already be UTF-8 bytes.
    fProcess.write("Content-Length: " + QByteArray::number(ABody.size()) + "\r\n\r\n" + ABody);
  }
  void Send(QJsonObject AMessage) {
    AMessage.insert("jsonrpc", "2.0");
    SendRaw(QJsonDocument(AMessage).toJson(QJsonDocument::Compact));
  }
  int Request(const QString& AMethod, const QJsonObject& AParams) {
    // Ids start at 1 and grow by one for each request, so Answer can match a reply to its request
    // by id.
    const int id = ++fLastId;
    Send({{"id", id}, {"method", AMethod}, {"params", AParams}});
    return id;
  }
  void Notify(const QString& AMethod, const QJsonObject& AParams) {
    // A notification carries no id, so the server sends no answer to it.
    Send({{"method", AMethod}, {"params", AParams}});
  }

  // The first message (kept or still to come) that APredicate accepts; it is
  // taken from the ones kept. Empty after the deadline.
  QJsonObject WaitFor(const std::function<bool(const QJsonObject&)>& APredicate) {
    // Each pass first scans the messages already kept, then reads more from stdout. The loop ends
    // when a match is found, the deadline passes or the process stops.
    const QDeadlineTimer deadline(AnswerTimeout);
    for (;;) {
      for (auto it = fReceived.begin(); it != fReceived.end(); ++it) {
        if (!APredicate(*it)) continue;
        const QJsonObject found = *it;
        // The match is removed so a later wait cannot take it again; messages the predicate
        // rejects stay for later calls. Returning right away keeps the erased iterator unused.
        fReceived.erase(it);
        return found;
      }
      // This is checked only after the kept messages are scanned, so a message that arrived before
      // the process ended is still returned.
      if (deadline.hasExpired() || fProcess.state() == QProcess::NotRunning) return {};
      // The max with 1 keeps the wait positive once the deadline has just been reached; the next
      // pass then returns.
      fProcess.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
      std::vector<TLspMessageReader::TMessage> messages;
      // fReader keeps the bytes of an unfinished message between calls, so a message split across
      // reads is completed by a later Feed.
      fReader.Feed(fProcess.readAllStandardOutput(), messages);
      // A body that is not a JSON object becomes an empty object. It has no "id", "method" or
      // "error", so no predicate here accepts it.
      for (const auto& message : messages)
        fReceived.push_back(QJsonDocument::fromJson(message.Body).object());
    }
  }
  QJsonObject Answer(int AId) {
    return WaitFor([AId](const QJsonObject& AMessage) {
      // Requiring no "method" keeps a server request that happens to use the same id from being
      // taken as the answer.
      return AMessage.value("id") == AId && !AMessage.contains("method");
    });
  }
  QJsonObject Call(const QString& AMethod, const QJsonObject& AParams) {
    return Answer(Request(AMethod, AParams));
  }
  QJsonObject Notification(const QString& AMethod) {
    return WaitFor([AMethod](const QJsonObject& AMessage) {
      // Notifications have a method and no id.
      return AMessage.value("method") == AMethod && !AMessage.contains("id");
    });
  }

  QProcess& Process() { return fProcess; }

 private:
  QProcess fProcess;
  TLspMessageReader fReader;
  // Messages read but not yet claimed, in arrival order.
  std::vector<QJsonObject> fReceived;
  int fLastId = 0;
};

QString Fixture() {
  // The open result is unchecked; if it fails, readAll gives an empty text.
  QFile file(QStringLiteral(PIXMORA_FIXTURES) + "/lsp/clock.sd");
  file.open(QIODevice::ReadOnly);
  return QString::fromUtf8(file.readAll());
}

// The file URL of the fixture path. Every didOpen and didChange uses it, and answers and
// diagnostics are compared against it.
const QString Uri =
    QUrl::fromLocalFile(QStringLiteral(PIXMORA_FIXTURES) + "/lsp/clock.sd").toString();

QJsonObject At(int ALine, int AColumn) {
  // Line and character are zero-based, as LSP positions are.
  return {{"textDocument", QJsonObject{{"uri", Uri}}},
          {"position", QJsonObject{{"line", ALine}, {"character", AColumn}}}};
}

QStringList Labels(const QJsonValue& AItems) {
  // A completion result is either a list object with "items" or a plain array; both yield the
  // labels.
  const QJsonArray items =
      AItems.isObject() ? AItems.toObject().value("items").toArray() : AItems.toArray();
  QStringList labels;
  for (const QJsonValue& item : items) labels << item.toObject().value("label").toString();
  return labels;
}

// "LINE:COLUMN-COLUMN" of a range.
QString Where(const QJsonObject& ARange) {
  const QJsonObject start = ARange.value("start").toObject();
  const QJsonObject end = ARange.value("end").toObject();
  // Only the end's character is taken, so a range is assumed to fit on one line. For example,
  // start 10:25 and end 10:29 give "10:25-29".
  return QStringLiteral("%1:%2-%3")
      .arg(start.value("line").toInt())
      .arg(start.value("character").toInt())
      .arg(end.value("character").toInt());
}

// Each test gets a fresh server. SetUp finishes the initialize request and the initialized
// notification before the test body runs.
class LspProtocol : public ::testing::Test {
 protected:
  void SetUp() override {
    const QJsonObject init = fClient.Call("initialize", {{"processId", QJsonValue::Null},
                                                         {"rootUri", QJsonValue::Null},
                                                         {"capabilities", QJsonObject()}});
    // Without a result the test stops here, since the later requests would be refused.
    ASSERT_TRUE(init.contains("result")) << QJsonDocument(init).toJson().toStdString();
    fCapabilities = init.value("result").toObject().value("capabilities").toObject();
    // LSP requires "initialized" to be sent after the initialize answer.
    fClient.Notify("initialized", {});
  }
  void Open(const QString& AText) {
    // Every open uses version 1; the didChange in the second test sends version 2.
    fClient.Notify(
        "textDocument/didOpen",
        {{"textDocument",
          QJsonObject{{"uri", Uri}, {"languageId", "pixmora"}, {"version", 1}, {"text", AText}}}});
  }

  TLspClient fClient;
  QJsonObject fCapabilities;
};

}  // namespace

TEST_F(LspProtocol, AnswersWhatAnEditorAsksOfACollection) {
  // Change kind 1 is full sync, so each didChange must carry the whole text, as the one below
  // does.
  EXPECT_EQ(fCapabilities.value("textDocumentSync").toObject().value("change").toInt(), 1);
  EXPECT_TRUE(fCapabilities.value("hoverProvider").toBool());

  Open(Fixture());
  const QJsonObject published = fClient.Notification("textDocument/publishDiagnostics");
  const QJsonObject params = published.value("params").toObject();
  EXPECT_EQ(params.value("uri").toString(), Uri);
  QStringList diagnostics;
  for (const QJsonValue& value : params.value("diagnostics").toArray()) {
    const QJsonObject diagnostic = value.toObject();
    // Each diagnostic becomes "LINE:START-END SEVERITY MESSAGE"; severity 1 is an error in LSP.
    diagnostics << Where(diagnostic.value("range").toObject()) + u' ' +
                       QString::number(diagnostic.value("severity").toInt()) + u' ' +
                       diagnostic.value("message").toString();
  }
  // The unknown call, at its line and column in the file: an error; the only
  // other problem is the call "%Str." left unfinished for completion below.
  EXPECT_TRUE(diagnostics.contains("10:25-29 1 Unknown function (Foo)"))
      << diagnostics.join('\n').toStdString();
  // Every diagnostic must start at 10:25 or 18:22, so no other problem may be reported.
  EXPECT_EQ(diagnostics.filter(QRegularExpression("^(10:25|18:22)")).size(), diagnostics.size())
      << diagnostics.join('\n').toStdString();

  const struct {
    const char* Method;
    QJsonObject Params;
    std::function<void(const QJsonValue&)> Expect;
    const char* Reason;
  } rows[] = {
      {"textDocument/completion", At(18, 27),
       [](const QJsonValue& AResult) {
         const QStringList labels = Labels(AResult);
         EXPECT_TRUE(labels.contains("Length")) << labels.join(' ').toStdString();
         EXPECT_TRUE(labels.contains("Copy"));
         EXPECT_FALSE(labels.contains("Str"));
       },
       "after %Str. the functions one level down"},
      {"textDocument/completion", At(11, 1),
       [](const QJsonValue& AResult) {
         const QStringList labels = Labels(AResult);
         for (const char* name : {"Str", "Math", "If", "count", "Days", "Warm"})
           EXPECT_TRUE(labels.contains(name)) << name << ": " << labels.join(' ').toStdString();
       },
       "after % the families, the top-level built-ins and the screen's own names"},
      {"textDocument/completion", At(18, 1),
       [](const QJsonValue& AResult) {
         const QStringList labels = Labels(AResult);
         EXPECT_TRUE(labels.contains("Days")) << labels.join(' ').toStdString();
         EXPECT_FALSE(labels.contains("count")) << "a name of another screen";
       },
       "in another screen its global names only"},
      {"textDocument/completion", At(9, 1),
       [](const QJsonValue& AResult) {
         const QStringList labels = Labels(AResult);
         EXPECT_TRUE(labels.contains("#TextMode")) << labels.join(' ').toStdString();
         EXPECT_FALSE(labels.contains("Str"));
       },
       "after # the blocks"},
      {"textDocument/hover", At(10, 14),
       [](const QJsonValue& AResult) {
         const QString text =
             AResult.toObject().value("contents").toObject().value("value").toString();
         EXPECT_TRUE(text.contains("Str.Length(")) << text.toStdString();
         EXPECT_TRUE(text.contains("Example")) << text.toStdString();
         // The range covers the whole name "Str.Length": 10 characters from column 8 to 18, with
         // the hovered column 14 inside.
         EXPECT_EQ(Where(AResult.toObject().value("range").toObject()), "10:8-18");
       },
       "a built-in: signature, summary, example"},
      {"textDocument/hover", At(11, 12),
       [](const QJsonValue& AResult) {
         const QString text =
             AResult.toObject().value("contents").toObject().value("value").toString();
         EXPECT_TRUE(text.contains("%Var.Def(count = 5)")) << text.toStdString();
         EXPECT_TRUE(text.contains("screen \"Clock\", line 6")) << text.toStdString();
       },
       "a variable of the screen: where it is defined"},
      {"textDocument/signatureHelp", At(11, 20),
       [](const QJsonValue& AResult) {
         const QJsonObject help = AResult.toObject();
         const QJsonObject signature = help.value("signatures").toArray().at(0).toObject();
         EXPECT_TRUE(signature.value("label").toString().startsWith("Math.Add("))
             << signature.value("label").toString().toStdString();
         // activeParameter is zero-based, so 1 means the second parameter.
         EXPECT_EQ(help.value("activeParameter").toInt(), 1);
         EXPECT_GE(signature.value("parameters").toArray().size(), 2);
       },
       "inside Math.Add after the first comma: the second parameter"},
      {"textDocument/definition", At(11, 12),
       [](const QJsonValue& AResult) {
         EXPECT_EQ(AResult.toObject().value("uri").toString(), Uri);
         // "%Var.Def(" takes columns 0..8, so "count" spans columns 9 to 14.
         EXPECT_EQ(Where(AResult.toObject().value("range").toObject()), "5:9-14");
       },
       "a variable leads to its Var.Def"},
      {"textDocument/definition", At(18, 12),
       [](const QJsonValue& AResult) {
         // "%List.Def(" is ten characters, so the four-letter list name spans 10 to 14. The
         // request is made from screen "Other" and still reaches screen "Clock".
         EXPECT_EQ(Where(AResult.toObject().value("range").toObject()), "6:10-14");
       },
       "a global list used in another screen"},
      {"textDocument/references", At(6, 11),
       [](const QJsonValue& AResult) {
         QStringList places;
         for (const QJsonValue& location : AResult.toArray())
           places << Where(location.toObject().value("range").toObject());
         EXPECT_EQ(places, QStringList({"6:10-14", "11:23-27", "18:10-14"}));
       },
       "every use of a list, its definition too"},
      {"textDocument/documentSymbol", QJsonObject{{"textDocument", QJsonObject{{"uri", Uri}}}},
       [](const QJsonValue& AResult) {
         QStringList names;
         for (const QJsonValue& screen : AResult.toArray()) {
           QStringList blocks;
           for (const QJsonValue& block : screen.toObject().value("children").toArray())
             blocks << block.toObject().value("name").toString();
           names << screen.toObject().value("name").toString() + ": " + blocks.join(' ');
         }
         EXPECT_EQ(names, QStringList({"Clock: #Header #TextMode", "Other: #TextMode"}));
       },
       "the screens by title with their blocks"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Reason);
    // Rows run one after another on the same server. An ASSERT failure ends the test and skips the
    // rows after it.
    const QJsonObject answer = fClient.Call(row.Method, row.Params);
    ASSERT_TRUE(answer.contains("result")) << QJsonDocument(answer).toJson().toStdString();
    row.Expect(answer.value("result"));
  }
}

TEST_F(LspProtocol, FaultsGetTheProtocolsAnswersAndTheServerGoesOn) {
  // The body is cut off mid-JSON, so the server answers parse error -32700. The id is null because
  // it could not be read.
  fClient.SendRaw("{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":");
  // The answer's id is null, so Answer cannot match it; the wait looks for an "error" member
  // instead.
  QJsonObject answer = fClient.WaitFor([](const QJsonObject& A) { return A.contains("error"); });
  EXPECT_EQ(answer.value("error").toObject().value("code").toInt(), -32700);
  EXPECT_TRUE(answer.value("id").isNull());

  answer = fClient.Call("textDocument/formatting", {});
  // -32601 means the method is not found: formatting gets no handler, and the server stays up for
  // what follows.
  EXPECT_EQ(answer.value("error").toObject().value("code").toInt(), -32601);

  // A collection with a broken layout is diagnosed, not a crash.
  Open("ID=x\nstray line\n//ScreenDef\nTitle=A\nnot a file line\n#TextMode\n%Foo()\n");
  const QJsonArray diagnostics = fClient.Notification("textDocument/publishDiagnostics")
                                     .value("params")
                                     .toObject()
                                     .value("diagnostics")
                                     .toArray();
  QStringList messages;
  for (const QJsonValue& diagnostic : diagnostics)
    messages << QString::number(diagnostic.toObject()
                                    .value("range")
                                    .toObject()
                                    .value("start")
                                    .toObject()
                                    .value("line")
                                    .toInt()) +
                    u' ' + diagnostic.toObject().value("message").toString();
  EXPECT_TRUE(messages.filter(QRegularExpression("^1 .*outside every screen")).size() == 1)
      << messages.join('\n').toStdString();
  EXPECT_TRUE(messages.filter(QRegularExpression("^4 .*SpecCharFile=")).size() == 1)
      << messages.join('\n').toStdString();
  EXPECT_TRUE(messages.filter(QRegularExpression("^2 .*no //EndDef")).size() == 1)
      << messages.join('\n').toStdString();

  // A change is checked again after a pause.
  fClient.Notify("textDocument/didChange",
                 {{"textDocument", QJsonObject{{"uri", Uri}, {"version", 2}}},
                  {"contentChanges",
                   QJsonArray{QJsonObject{{"text",
                                           "//ScreenDef\nTitle=A\nSpecCharFile=\n"
                                           "#TextMode\n'fine'\n#EndTextMode\n//EndDef\n"}}}}});
  // The first publication was already taken above, so this is a new one. It carries the change's
  // version 2 and no diagnostics for the corrected text.
  const QJsonObject again = fClient.Notification("textDocument/publishDiagnostics");
  EXPECT_EQ(again.value("params").toObject().value("version").toInt(), 2);
  EXPECT_TRUE(again.value("params").toObject().value("diagnostics").toArray().isEmpty())
      << QJsonDocument(again).toJson().toStdString();

  answer = fClient.Call("shutdown", {});
  // shutdown must answer with a null result; the exit that follows then ends the server with code
  // 0.
  EXPECT_TRUE(answer.contains("result") && answer.value("result").isNull());
  fClient.Notify("exit", {});
  ASSERT_TRUE(fClient.Process().waitForFinished(AnswerTimeout));
  EXPECT_EQ(fClient.Process().exitCode(), 0);
}

TEST(LspProtocolStart, RequestsBeforeInitializeAreRefused) {
  TLspClient client;
  const QJsonObject answer = client.Call("textDocument/hover", {});
  // -32002 means the server is not initialized; this test uses no fixture, so initialize was never
  // sent.
  EXPECT_EQ(answer.value("error").toObject().value("code").toInt(), -32002);
  // Exit without shutdown: exit code 1.
  client.Notify("exit", {});
  ASSERT_TRUE(client.Process().waitForFinished(AnswerTimeout));
  // "exit" without a prior shutdown gives exit code 1 instead of the 0 seen after shutdown.
  EXPECT_EQ(client.Process().exitCode(), 1);
}
