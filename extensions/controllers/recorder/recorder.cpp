// The recorder controller: a virtual display configured like the preview that
// appends every call it receives, with the decoded record contents, as one
// JSON line to the file named by "output" in its settings.ini (default:
// recorder.jsonl in the configuration folder Pixmora hands it). Tests and users
// read it to see exactly what Pixmora sends.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>

#include "displaysettings.h"
#include "recorderjson.h"
#include "virtualdisplay.h"

namespace pixmora::controller {

namespace {

// Lines received before the log file is known wait in memory, up to this
// many, so that a library loaded only for listing keeps little.
constexpr size_t MaximumPendingLines = 4096;
// The largest log file: past it the file becomes "<output>.1" (replacing the
// one before) and a new one starts, so a recorder left running for days
// keeps at most twice this much.
constexpr long long MaximumLogSize = 64LL * 1024 * 1024;

// Starts a new log when the regular file AOutput has reached MaximumLogSize.
void RotateWhenFull(const std::string& AOutput) {
  struct stat info {};
  if (::stat(AOutput.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return;
  if (info.st_size < MaximumLogSize) return;
  std::rename(AOutput.c_str(), (AOutput + ".1").c_str());
}

std::string Size(uint32_t AStructureSize) {
  return ",\"size\":" + std::to_string(AStructureSize);
}

std::string Call(const char* AName) {
  return std::string("{\"call\":\"") + AName + "\"";
}

}  // namespace

class TRecorderDisplay : public TVirtualDisplay {
 public:
  TRecorderDisplay() : TVirtualDisplay("Pixmora Recorder") {}
  ~TRecorderDisplay() override { Write(Call("Unload") + "}"); }

  void GetProperty(TControllerInterfaceGetProperty* AProperty) override {
    std::string line = Call("GetProperty") + Size(AProperty->StructureSize) + ",\"kind\":\"" +
                       GetPropertyKindName(AProperty->Kind) +
                       "\",\"in\":" + JsonGetPropertyValue(AProperty->Kind, AProperty->Value);
    TVirtualDisplay::GetProperty(AProperty);
    Write(line + ",\"answer\":" + JsonGetPropertyValue(AProperty->Kind, AProperty->Value) + "}");
  }

  void SetProperty(const TControllerInterfaceSetPropertyList* AList) override {
    std::string line = Call("SetProperty") + Size(AList->StructureSize) +
                       ",\"length\":" + std::to_string(AList->Length) + ",\"elements\":[";
    for (int32_t i = 0; AList->Element && i < AList->Length; ++i) {
      const TControllerInterfaceSetProperty& element = AList->Element[i];
      if (i > 0) line += ",";
      line += std::string("{\"size\":") + std::to_string(element.StructureSize) + ",\"kind\":\"" +
              SetPropertyKindName(element.Kind) + "\",\"value\":" + JsonSetPropertyValue(element) +
              "}";
    }
    TVirtualDisplay::SetProperty(AList);
    Write(line + "]}");
  }

  void Init(const TControllerInterfaceInitParameter* AParameter) override {
    TVirtualDisplay::Init(AParameter);
    Write(Call("Init") + Size(AParameter->StructureSize) +
          ",\"callCount\":" + std::to_string(AParameter->CallCount) + "}");
  }

  void CleanUp(const TControllerInterfaceCleanUpParameter* AParameter) override {
    TVirtualDisplay::CleanUp(AParameter);
    Write(Call("CleanUp") + Size(AParameter->StructureSize) + "}");
  }

  void SendCustomChar(const TControllerInterfaceCustomChar* AChar) override {
    TVirtualDisplay::SendCustomChar(AChar);
    Write(Call("SendCustomChar") + Size(AChar->StructureSize) + "," + JsonCustomChar(*AChar) + "}");
  }

  TPixmoraBoolean SendCommand(const TControllerInterfaceCommand* ACommand) override {
    std::string line = Call("SendCommand") + Size(ACommand->StructureSize) + ",\"kind\":\"" +
                       CommandKindName(ACommand->Kind) +
                       "\",\"value\":" + JsonCommandValue(*ACommand);
    TPixmoraBoolean result = TVirtualDisplay::SendCommand(ACommand);
    Write(line + ",\"result\":" + JsonBool(result) + "}");
    return result;
  }

  void SendText(const TControllerInterfaceText* AText) override {
    Write(Call("SendText") + Size(AText->StructureSize) + "," + JsonText(*AText) + "}");
  }

  void SendBitmap(const TControllerInterfaceBitmap* ABitmap) override {
    Write(Call("SendBitmap") + Size(ABitmap->StructureSize) + "," + JsonBitmap(*ABitmap) + "}");
  }

  void SendSymbol(const TControllerInterfaceSymbol* ASymbol) override {
    TVirtualDisplay::SendSymbol(ASymbol);
    Write(Call("SendSymbol") + Size(ASymbol->StructureSize) + ",\"index\":" +
          std::to_string(ASymbol->Index) + ",\"state\":" + std::to_string(ASymbol->State) + "}");
  }

  const char16_t* ControllerInfo(
      const TScriptFunctionImplementationParameter* AParameter) override {
    const char16_t* result = TVirtualDisplay::ControllerInfo(AParameter);
    Write(Call("GetControllerInfo") + Size(AParameter->StructureSize) + ",\"name\":" +
          JsonString16(AParameter->Name) + ",\"parameters\":" + JsonScriptParameters(*AParameter) +
          ",\"result\":" + JsonString16(result) + "}");
    return result;
  }

 protected:
  void SettingsChanged() override {
    std::string output = fSettings.Output;
    if (output.empty() && !fConfigurationPath.empty())
      output = fConfigurationPath + "recorder.jsonl";
    if (output != fOutput) fReportedFailure = false;
    fOutput = output;
  }

 private:
  void Write(const std::string& ALine) {
    if (fOutput.empty()) {
      if (fPending.size() < MaximumPendingLines) fPending.push_back(ALine);
      return;
    }
    RotateWhenFull(fOutput);
    std::FILE* file = std::fopen(fOutput.c_str(), "a");
    if (!file) {
      if (!fReportedFailure)
        Log(ekError, "cannot append to " + fOutput + ": " + std::strerror(errno));
      fReportedFailure = true;
      return;
    }
    for (const std::string& pending : fPending) std::fprintf(file, "%s\n", pending.c_str());
    fPending.clear();
    std::fprintf(file, "%s\n", ALine.c_str());
    std::fclose(file);
  }

  std::string fOutput;
  std::deque<std::string> fPending;
  bool fReportedFailure = false;
};

TVirtualDisplay& TheVirtualDisplay() {
  static TRecorderDisplay display;
  return display;
}

}  // namespace pixmora::controller
