/*
 * Implements the frame cycle's host interface by forwarding each call into a TPixmoraClass engine.
 * Only a reference to the engine is held, so the engine must outlive the host. The class is final,
 * and both the overrides the frame cycle drives each frame and the front-end and upload calls go
 * through that one reference.
 */
#pragma once

#include "engine/framecycle.h"

class TPixmoraClass;

// The frame cycle's host in a running Pixmora: composition, custom characters,
// refresh and device of the engine object, and its front-end.
class TEngineCycleHost final : public TFrameCycleHost {
 public:
  explicit TEngineCycleHost(TPixmoraClass& AEngine) : fEngine(AEngine) {}

  bool ReadyToReceive() override;
  void Compose(TScreenData& AScreen, QStringList& ARows, QStringList& AGfxRows) override;
  void RefreshLCDScreen() override;
  void LoadScreenCustomChars() override;
  void SendFrameCustomChars() override;
  void ClearCustomChars(bool AStore) override;
  void ResetScreenState() override;
  void LCD_Initialize(bool AClear, bool ACallLCDInit) override;
  void PluginCleanUp() override;
  void PublishSharedState() override;
  bool CodeBuffer_Add(uint32_t ACode) override;
  bool ReadPort(uint16_t APort, uint8_t& AValue) override;
  void InitPortDriver() override;
  void SetBacklightState(int AState) override;
  TDisplayBuffer* DisplayBuffer() override;
  TDisplayBuffer* MorphingBuffer() override;
  void TextResolution(int& ACols, int& ARows) override;

  void WriteScriptingSection() override;
  void Minimize() override;
  void Quit() override;
  void ShowFrameRate(const QString& AText) override;
  void RunStateChanged(bool ARunning) override;
  void PlayWindowMessageSound() override;
  void StartFTPUpload() override;
  void EndFTPUpload(bool ATerminate) override;

 private:
  // Bound once at construction and never reseated.
  TPixmoraClass& fEngine;
};
