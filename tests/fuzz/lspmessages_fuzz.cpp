// Fuzz target: the byte stream an editor sends the language server, cut into
// messages; each message's body is also read as the text of an open document
// (its screens, blocks, definitions and names).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "lsp/lspdocument.h"
#include "lsp/lspmessagereader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  TLspMessageReader reader;
  std::vector<TLspMessageReader::TMessage> messages;
  // The input arrives in pieces whose sizes the first byte chooses.
  const size_t chunk = ASize > 0 ? size_t(AData[0]) * 7 + 1 : 1;
  for (size_t at = 0; at < ASize; at += chunk) {
    const size_t length = ASize - at < chunk ? ASize - at : chunk;
    reader.Feed(QByteArrayView(reinterpret_cast<const char*>(AData) + at, qsizetype(length)),
                messages);
    if (reader.Pending() > TLspMessageReader::MaxHeaderSize + TLspMessageReader::MaxMessageSize + 4)
      __builtin_trap();
  }
  for (const TLspMessageReader::TMessage& message : messages) {
    if (message.Body.size() > TLspMessageReader::MaxMessageSize) __builtin_trap();
    if (message.Error.isEmpty() == message.Body.isEmpty()) __builtin_trap();
    for (const char* uri : {"file:///screens.sd", "file:///snippet.def"}) {
      const TLspDocument document(QString::fromLatin1(uri), QString::fromUtf8(message.Body), 1);
      const int lines = int(document.Lines().size());
      for (int line = 0; line < lines && line < 64; ++line) {
        const TLspDocument::TWord word = document.WordAt({line, line});
        if (!word.Name.isEmpty()) document.FindReferences(word.Name);
        const int screen = document.ScreenAt({line, 0});
        if (screen >= 0) {
          document.ScriptBefore(screen, {line, line * 3});
          if (word.Name.size() > 0) document.FindDefinitions(word.Name, screen);
        }
      }
    }
  }
  return 0;
}
