// Listing the controllers below controller/: one library per folder, the
// wrapper for folders whose libraries do not load.
#include "controllerfixture.h"
#include "device/availablecontrollerlibrary.h"

namespace {

class TListing : public TControllerFixture {
 protected:
  // Runs the listing with the fixture's session, version and log callback; when AFolders is given,
  // each folder name the listing reports through OnFolder is appended to it.
  TAvailaibleControllerLibraryList List(QStringList* AFolders = nullptr) {
    TAvailaibleControllerLibraryList list;
    TControllerListingContext context{&fSession, &fVersion, &LogCallback, 0, {}};
    if (AFolders) context.OnFolder = [AFolders](const QString& AName) { AFolders->append(AName); };
    GetAvailLCDDlls(list, context);
    return list;
  }
};

}  // namespace

TEST_F(TListing, FoldersWithAndWithoutControllers) {
  InstallRecorder("recorder");
  // A copy in a dot folder, which the folder names expected below leave out.
  Install(RecorderLibrary(), "controller/.hidden/librecorder.so");
  QDir().mkpath(AppFolder() + "/controller/empty");
  // A file named only ".so" that holds text, so it cannot load as a library.
  QFile text(AppFolder() + "/controller/textonly/.so");
  QDir().mkpath(AppFolder() + "/controller/textonly");
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("not a library");
  text.close();
  // A folder whose first library fails and whose second one loads.
  Install(TestLibrary("librandomlibrary.so"), "controller/second/liba.so");
  Install(TestLibrary("libminimalcontroller.so"), "controller/second/libb.so");

  QStringList folders;
  TAvailaibleControllerLibraryList list = List(&folders);
  // The visit order is not relied on, only which folders were seen, and .hidden is not one of
  // them.
  folders.sort();
  EXPECT_EQ(folders, QStringList({"empty", "recorder", "second", "textonly"}));
  ASSERT_EQ(list.size(), 2);
  // The list is sorted by folder as well. The second folder's entry is libb.so, which loaded after
  // liba.so failed, and it reports an empty name and version.
  std::sort(list.begin(), list.end(),
            [](const auto& A, const auto& B) { return A.WorkingDirectory < B.WorkingDirectory; });
  EXPECT_EQ(list[0].WorkingDirectory, "controller/recorder/");
  EXPECT_EQ(list[1].Location, "controller/second/libb.so");
  EXPECT_EQ(list[1].Name, "");
  EXPECT_EQ(list[1].Version, "");
  // The text file and the random library are reported; the wrapper is missing too.
  EXPECT_GE(LogLines().size(), 3);

  TAvailaibleControllerLibrary found;
  // The lookup ignores case but needs the trailing slash, as the next check shows.
  EXPECT_TRUE(GetAvailaibleControllerLibrary(list, "CONTROLLER/Recorder/", found));
  EXPECT_EQ(found.Name, "Pixmora Recorder");
  EXPECT_FALSE(GetAvailaibleControllerLibrary(list, "controller/recorder", found));
}

TEST_F(TListing, OldStyleLibraryIsListedThroughTheWrapper) {
  // The old-style library is listed with the wrapper in data/ as its location and its own folder
  // as working directory, and the name is the one the wrapper reports.
  Install(TestLibrary("liboldstylecontroller.so"), "controller/legacy/liblegacy.so");
  // The recorder stands in for the wrapper; its settings name the log.
  Install(RecorderLibrary(), "data/wrapper.so");
  QFile settings(AppFolder() + "/data/settings.ini");
  ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
  settings.write(("output = " + RecorderLog("wrapper") + "\n").toUtf8());
  settings.close();

  const TAvailaibleControllerLibraryList list = List();
  ASSERT_EQ(list.size(), 1);
  EXPECT_EQ(list[0].Location, "data/wrapper.so");
  EXPECT_EQ(list[0].WorkingDirectory, "controller/legacy/");
  EXPECT_EQ(list[0].Name, "Pixmora Recorder");
  // The wrapper learns the folder through the forced configuration path.
  const QList<QJsonObject> calls = Calls("wrapper");
  ASSERT_FALSE(calls.isEmpty());
  // The wrapper's first call sets five properties in this order. The last one is the configuration
  // path for that controller under the user folder.
  EXPECT_EQ(Kinds(calls[0]),
            QStringList({"spApplicationVersion", "spAddLogEntryCallback", "spMainWindowHandle",
                         "spLibraryPath", "spConfigurationPath"}));
  EXPECT_EQ(calls[0]["elements"].toArray()[4].toObject()["value"].toString(),
            fTemp.path() + "/user/controller/legacy");
}

TEST_F(TListing, TheControllersWeShipAreListed) {
  // Each shipped controller is copied to controller/<name>/lib<name>.so, the layout the listing
  // walks.
  for (const char* name : {"preview", "recorder", "terminal"}) {
    Install(QStringLiteral(PIXMORA_APP_DIR "/controller/%1/lib%1.so").arg(name),
            QStringLiteral("controller/%1/lib%1.so").arg(name));
  }
  QStringList names;
  for (const TAvailaibleControllerLibrary& library : List()) names.append(library.Name);
  names.sort();
  EXPECT_EQ(names, QStringList({"Pixmora Preview", "Pixmora Recorder", "Pixmora Terminal"}));
}
