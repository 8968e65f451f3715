// A real client: Neovim's own LSP client, headless, set up with the lines
// docs/editors.md gives, opens a collection with a mistake, waits for the
// diagnostics and asks for completion after "%Str.".
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

constexpr int NeovimTimeout = 90000;

QString ReadText(const QString& APath) {
  QFile file(APath);
  if (!file.open(QIODevice::ReadOnly)) return QString();
  return QString::fromUtf8(file.readAll());
}

bool WriteText(const QString& APath, const QString& AText) {
  QFile file(APath);
  return file.open(QIODevice::WriteOnly) && file.write(AText.toUtf8()) == AText.toUtf8().size();
}

// What the test does inside Neovim once the file is open: the results go to
// the file $PIXMORA_LSP_OUT, one line each.
const char* const Driver = R"lua(
local out = {}
local buf = vim.api.nvim_get_current_buf()
if not vim.wait(60000, function() return #vim.diagnostic.get(buf) > 0 end, 50) then
  table.insert(out, 'no diagnostics')
end
local diagnostics = vim.diagnostic.get(buf)
table.sort(diagnostics, function(a, b)
  return a.lnum < b.lnum or (a.lnum == b.lnum and a.col < b.col)
end)
for _, d in ipairs(diagnostics) do
  local severity = d.severity == vim.diagnostic.severity.ERROR and 'error' or 'warning'
  table.insert(out, string.format('diagnostic %d:%d %s %s', d.lnum + 1, d.col + 1, severity,
                                  d.message))
end
for number, text in ipairs(vim.api.nvim_buf_get_lines(buf, 0, -1, false)) do
  if text:sub(-5) == '%Str.' then
    local params = {
      textDocument = { uri = vim.uri_from_bufnr(buf) },
      position = { line = number - 1, character = #text },
    }
    local labels = {}
    for _, answer in pairs(vim.lsp.buf_request_sync(buf, 'textDocument/completion', params,
                                                    60000) or {}) do
      local items = answer.result and (answer.result.items or answer.result) or {}
      for _, item in ipairs(items) do table.insert(labels, item.label) end
    end
    table.sort(labels)
    for i = 1, math.min(5, #labels) do table.insert(out, 'completion ' .. labels[i]) end
  end
end
vim.fn.writefile(out, vim.env.PIXMORA_LSP_OUT)
vim.cmd('qall!')
)lua";

}  // namespace

TEST(Neovim, ShowsDiagnosticsAndCompletesWithTheDocumentedSetUp) {
  const QString nvim = QStandardPaths::findExecutable("nvim");
  if (nvim.isEmpty()) GTEST_SKIP() << "Neovim is not installed (scripts/setup installs it)";

  // The Lua lines of docs/editors.md, exactly as a user copies them.
  const QString guide = ReadText(QStringLiteral(PIXMORA_SOURCE_DIR) + "/docs/editors.md");
  const QRegularExpressionMatch lua =
      QRegularExpression("```lua\n(.*?)```", QRegularExpression::DotMatchesEverythingOption)
          .match(guide);
  ASSERT_TRUE(lua.hasMatch()) << "docs/editors.md has no ```lua block";

  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString collection = folder.filePath("clock.sd");
  ASSERT_TRUE(WriteText(folder.filePath("init.lua"), lua.captured(1)));
  ASSERT_TRUE(WriteText(folder.filePath("driver.lua"), QString::fromUtf8(Driver)));
  ASSERT_TRUE(QFile::copy(QStringLiteral(PIXMORA_FIXTURES) + "/lsp/clock.sd", collection));

  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // pixmoractl from this build; Neovim's own files in the temporary folder.
  environment.insert("PATH", QStringLiteral(PIXMORA_APP_DIR) + ':' + environment.value("PATH"));
  for (const char* variable :
       {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"})
    environment.insert(variable, folder.path());
  environment.insert("PIXMORA_LSP_OUT", folder.filePath("out.txt"));
  process.setProcessEnvironment(environment);
  process.setProcessChannelMode(QProcess::ForwardedChannels);
  process.setWorkingDirectory(folder.path());
  process.start(nvim, {"--headless", "-n", "-i", "NONE", "-u", folder.filePath("init.lua"), "-c",
                       "luafile " + folder.filePath("driver.lua"), collection});
  ASSERT_TRUE(process.waitForFinished(NeovimTimeout));
  const QString out = ReadText(folder.filePath("out.txt"));
  const QStringList lines = out.split('\n', Qt::SkipEmptyParts);
  // The unknown function of line 11, column 26 (1-based), as an error.
  EXPECT_TRUE(lines.contains("diagnostic 11:26 error Unknown function (Foo)")) << out.toStdString();
  // The first built-ins of the Str family, by name.
  const QStringList completions = lines.filter(QRegularExpression("^completion "));
  EXPECT_EQ(completions.size(), 5) << out.toStdString();
  EXPECT_TRUE(completions.contains("completion Copy")) << out.toStdString();
}
