/*
 * Turns the byte stream from an LCDproc server into parsed answers. Feed collects bytes in fLine
 * until a newline, drops a trailing carriage return, skips empty lines and hands each finished
 * line to ParseLine, which picks the kind by how the line begins. Bytes past MaximumLineLength are
 * dropped and fFailed is set; it stays set until Reset, and while it is set any unfinished line is
 * discarded at the end of each Feed.
 */
#include "lcdprocanswers.h"

#include <algorithm>
#include <sstream>

namespace pixmora::controller {

namespace {

bool StartsWith(std::string_view AText, std::string_view APrefix) {
  // substr clamps to the text's size, so a text shorter than the prefix just compares unequal.
  return AText.substr(0, APrefix.size()) == APrefix;
}

uint32_t ClampedNumber(const std::string& AText) {
  // Empty values, values with a non-digit and values longer than six digits give 0. Six digits
  // always fit in uint32_t, so stoul cannot overflow; "999999" is clamped to 256.
  if (AText.empty() || AText.size() > 6 ||
      AText.find_first_not_of("0123456789") != std::string::npos)
    return 0;
  return std::min<uint32_t>(uint32_t(std::stoul(AText)), TLcdprocAnswerReader::MaximumDisplayCells);
}

// connect LCDproc 0.5.9 protocol 0.3 lcd wid 20 hgt 4 cellwid 5 cellhgt 8
void ReadConnect(std::string_view ALine, TLcdprocAnswer& AAnswer) {
  std::istringstream words{std::string(ALine)};
  std::string word, value;
  // Only the word after one of the four size keys is read as a value. "wid x" gives Width 0, and a
  // key at the very end of the line stops the loop and keeps the sizes read so far.
  while (words >> word) {
    if (word != "wid" && word != "hgt" && word != "cellwid" && word != "cellhgt") continue;
    if (!(words >> value)) break;
    uint32_t number = ClampedNumber(value);
    if (word == "wid") AAnswer.Width = number;
    if (word == "hgt") AAnswer.Height = number;
    if (word == "cellwid") AAnswer.CellWidth = number;
    if (word == "cellhgt") AAnswer.CellHeight = number;
  }
}

std::string Rest(std::string_view ALine, size_t APrefix) {
  // min guards a line no longer than the prefix, so a bare "huh?" gives empty Text. Only leading
  // blanks are stripped, not tabs or trailing ones.
  std::string_view rest = ALine.substr(std::min(APrefix, ALine.size()));
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  return std::string(rest);
}

}  // namespace

TLcdprocAnswer TLcdprocAnswerReader::ParseLine(std::string_view ALine) {
  TLcdprocAnswer answer;
  // "success" must be the whole line; "huh?" needs no blank after it. Any other line, "menuevent"
  // included, falls through to akOther with the whole line as Text.
  if (ALine == "success") {
    answer.Kind = TLcdprocAnswer::akSuccess;
  } else if (StartsWith(ALine, "huh?")) {
    answer.Kind = TLcdprocAnswer::akHuh;
    answer.Text = Rest(ALine, 4);
  } else if (StartsWith(ALine, "connect ")) {
    answer.Kind = TLcdprocAnswer::akConnect;
    ReadConnect(ALine, answer);
  } else if (StartsWith(ALine, "key ")) {
    answer.Kind = TLcdprocAnswer::akKey;
    answer.Text = Rest(ALine, 4);
  } else if (StartsWith(ALine, "listen ")) {
    answer.Kind = TLcdprocAnswer::akListen;
    answer.Text = Rest(ALine, 7);
  } else if (StartsWith(ALine, "ignore ")) {
    answer.Kind = TLcdprocAnswer::akIgnore;
    answer.Text = Rest(ALine, 7);
  } else {
    answer.Text = std::string(ALine);
  }
  return answer;
}

std::vector<TLcdprocAnswer> TLcdprocAnswerReader::Feed(std::string_view ABytes) {
  std::vector<TLcdprocAnswer> answers;
  for (char byte : ABytes) {
    if (byte == '\n') {
      // Accepts both "\n" and "\r\n" line ends.
      if (!fLine.empty() && fLine.back() == '\r') fLine.pop_back();
      if (!fLine.empty()) answers.push_back(ParseLine(fLine));
      fLine.clear();
    } else if (fLine.size() < MaximumLineLength) {
      fLine += byte;
    } else {
      fFailed = true;
    }
  }
  // Drops the partial over-long line, so the bytes of the next Feed start a new line.
  if (fFailed) fLine.clear();
  return answers;
}

void TLcdprocAnswerReader::Reset() {
  fLine.clear();
  fFailed = false;
}

}  // namespace pixmora::controller
