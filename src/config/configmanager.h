#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "config/customconfigurationmanager.h"

class TConfigManager;

// The owner's chance to stop a write: set ACancel to keep the file as it is.
using TConfigManagerWriteEvent = std::function<void(TConfigManager* ASender, bool& ACancel)>;

// A section stored as "config.<section name in lower case>.xml" in the user's
// configuration folder. A write goes to the file of the last read, through a
// temporary file in the same folder that replaces the old file only when complete.
// A section holding encoded texts is written readable by the user only.
class TConfigManager : public TCustomConfigurationManager {
  Q_OBJECT

 public:
  using TCustomConfigurationManager::TCustomConfigurationManager;

  // Reads ALocation + "/config." + lower-case section name + ".xml".
  bool Read(const QString& ALocation, QString& AErrorMessage) override;
  bool Write();
  bool Write(QString& AErrorMessage);

  // The file name that belongs to this section inside the folder ALocation.
  QString FilenameIn(const QString& ALocation) const;

  TConfigManagerWriteEvent OnWrite;
};

// The owning list of the sections, in creation order.
class TConfigManagerList {
 public:
  void Add(TConfigManager* AManager) { fItems.emplace_back(AManager); }
  void Insert(int AIndex, TConfigManager* AManager) {
    fItems.emplace(fItems.begin() + AIndex, AManager);
  }
  int Count() const { return static_cast<int>(fItems.size()); }
  TConfigManager* Items(int AIndex) const { return fItems.at(AIndex).get(); }

  auto begin() const { return fItems.begin(); }
  auto end() const { return fItems.end(); }

 private:
  std::vector<std::unique_ptr<TConfigManager>> fItems;
};
