// The settings store on disk: values outlive a reopen and a killed process,
// a broken file is moved aside, and the file lives where players expect it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/Log.h"
#include "engine/SettingsStore.h"

using namespace zx;
namespace fs = std::filesystem;

namespace {

// Drives the settings store against real files in a temporary folder made for each test. The store
// is one process-wide instance, so tests open it on their own path and TearDown closes it before
// the folder is deleted. Most tests write values, then read them back through the same connection,
// after a reopen, after a killed child process or through a separate SQLite connection. Others
// cover a corrupt file, an unusable location, the default path and the record of written keys.
class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep parallel runs out of each other's folders.
    dir = fs::temp_directory_path() / ("zx-store-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process ids get reused, so a folder left by an earlier run could still be here.
    fs::remove_all(dir);
    fs::create_directories(dir);
    path = (dir / "profile.db").string();
  }
  void TearDown() override {
    // The instance outlives the test, so it must let go of the database before its folder is
    // removed.
    store().close();
    setLogSink(nullptr);
    fs::remove_all(dir);
  }
  static SettingsStore& store() { return SettingsStore::getInstance(); }
  fs::path dir;
  std::string path;
};

TEST_F(StoreTest, ValuesSurviveAReopen) {
  store().open(path);
  EXPECT_EQ(store().getIntegerForKey("TOTALCOINS", 7), 7) << "never written: the default";
  EXPECT_TRUE(store().getBoolForKey("SOUND", true));
  store().setIntegerForKey("TOTALCOINS", 150);
  store().setIntegerForKey("TOTALCOINS", 1250);  // overwrite
  store().setIntegerForKey("NEG", -42);
  // The largest 32-bit signed value, which must come back without wrapping or being cut.
  store().setIntegerForKey("BIG", 2147483647);
  store().setBoolForKey("SOUND", false);
  store().setBoolForKey("MUSIC", true);
  EXPECT_EQ(store().getIntegerForKey("TOTALCOINS", 0), 1250) << "a write is seen by the next read";
  store().close();
  store().open(path);
  EXPECT_EQ(store().getIntegerForKey("TOTALCOINS", 0), 1250);
  EXPECT_EQ(store().getIntegerForKey("NEG", 0), -42);
  EXPECT_EQ(store().getIntegerForKey("BIG", 0), 2147483647);
  // The default is the opposite of the stored value here and on the next line, so a lost write
  // can't pass as a correct read.
  EXPECT_FALSE(store().getBoolForKey("SOUND", true));
  EXPECT_TRUE(store().getBoolForKey("MUSIC", false));
  EXPECT_EQ(store().getIntegerForKey("MISSING", -3), -3);
  // Keys are bound, never spliced into SQL.
  const std::string nasty = "X'); DROP TABLE settings; --";
  store().setIntegerForKey(nasty, 5);
  EXPECT_EQ(store().getIntegerForKey(nasty, 0), 5);
  EXPECT_EQ(store().getIntegerForKey("TOTALCOINS", 0), 1250);
}

TEST_F(StoreTest, WritesSurviveTheProcessBeingKilled) {
  // An SQLite connection must not be carried across fork, so the parent holds none open when the
  // child is made.
  store().close();
  // The child sends one byte through this pipe once its writes are done, so the parent doesn't
  // kill it too early.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(ready[0]);
    SettingsStore& s = SettingsStore::getInstance();
    s.open(path);
    for (int i = 0; i < 200; ++i) s.setIntegerForKey("K" + std::to_string(i), i * 3);
    s.setBoolForKey("TUTORIALCOMPLETED", true);
    const char ok = 1;
    // _exit leaves at once, so the child never runs the parent's remaining tests or teardown.
    if (::write(ready[1], &ok, 1) != 1) ::_exit(2);
    for (;;) ::pause();  // never closes the store: only SIGKILL ends it
  }
  ::close(ready[1]);
  char ok = 0;
  // Blocks until the byte arrives. If the child dies first, read returns 0 and the assertion
  // fails; that works only because the parent has closed its own write end.
  ASSERT_EQ(::read(ready[0], &ok, 1), 1);
  ::close(ready[0]);
  ASSERT_EQ(::kill(child, SIGKILL), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // Confirms the child ended by a signal, not by an exit that could have closed the store.
  ASSERT_TRUE(WIFSIGNALED(status));

  store().open(path);
  // The default of -1 can't equal a stored value, as they run from 0 for K0 to 597 for K199. A
  // lost key therefore always shows.
  for (int i = 0; i < 200; ++i) EXPECT_EQ(store().getIntegerForKey("K" + std::to_string(i), -1), i * 3) << i;
  EXPECT_TRUE(store().getBoolForKey("TUTORIALCOMPLETED", false));
}

TEST_F(StoreTest, CorruptFileIsMovedAsideAndTheGameStartsFromDefaults) {
  {
    std::ofstream f(path, std::ios::binary);
    f << "this is not a database, just a scribble on the disk........................................";
  }
  std::vector<std::string> lines;
  // The sink holds a reference to the local vector, so it is removed as soon as open returns.
  setLogSink([&](const std::string& l) { lines.push_back(l); });
  store().open(path);
  setLogSink(nullptr);

  std::vector<fs::path> aside;
  // rfind with position 0 matches only at the start of the name, so it works as a prefix test.
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().rfind("profile.db.corrupt-", 0) == 0) aside.push_back(e.path());
  ASSERT_EQ(aside.size(), 1u);
  std::ifstream kept(aside[0]);
  std::string content((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
  EXPECT_EQ(content.rfind("this is not a database", 0), 0u) << "the old file is kept untouched";
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines[0].find("moved aside"), std::string::npos) << lines[0];
  // The log line must name the actual file, so that a player can find the old data.
  EXPECT_NE(lines[0].find(aside[0].filename().string()), std::string::npos) << lines[0];

  EXPECT_EQ(store().getIntegerForKey("TOTALCOINS", 0), 0);
  store().setIntegerForKey("TOTALCOINS", 9);
  // Reopening proves the replacement is a valid database on disk, and that a second open doesn't
  // set it aside again.
  store().close();
  store().open(path);
  EXPECT_EQ(store().getIntegerForKey("TOTALCOINS", 0), 9) << "the fresh file works";
}

TEST_F(StoreTest, FileIsInWalModeAndFoldersAreCreated) {
  const std::string nested = (dir / "a" / "b" / "zephyrix" / "profile.db").string();
  // None of the folders a, b or zephyrix exist yet, so open has to create the whole chain.
  store().open(nested);
  store().setIntegerForKey("SCNUM", 1);
  EXPECT_TRUE(fs::exists(nested));
  // A second connection sees the committed write and the journal mode.
  sqlite3* db = nullptr;
  // The store stays open meanwhile, so this reads what another connection can see, not the store's
  // own state.
  ASSERT_EQ(sqlite3_open_v2(nested.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &st, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "wal");
  // Finalized before the handle is reused, since an unfinalized statement would also keep
  // sqlite3_close from succeeding.
  sqlite3_finalize(st);
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT value FROM settings WHERE key = 'SCNUM'", -1, &st, nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(st, 0), 1);
  sqlite3_finalize(st);
  sqlite3_close(db);
}

// Checks which environment variable decides the path. An absolute XDG_DATA_HOME wins; when it is
// unset, empty or relative, the path is built from HOME plus .local/share.
TEST_F(StoreTest, DefaultPathFollowsTheDataDirectoryConvention) {
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  // Saved as a copy, because the setenv calls below may invalidate the pointer. The pointer itself
  // is later used only to tell unset from empty.
  const std::string savedXdg = oldXdg ? oldXdg : "";
  const char* oldHome = std::getenv("HOME");
  const std::string savedHome = oldHome ? oldHome : "";
  struct Case {
    const char* xdg;  // null: unset
    const char* home;
    const char* expected;
  };
  const Case cases[] = {
      {"/data/x", "/home/p", "/data/x/zephyrix/profile.db"},
      {nullptr, "/home/p", "/home/p/.local/share/zephyrix/profile.db"},
      {"", "/home/p", "/home/p/.local/share/zephyrix/profile.db"},
      {"relative/dir", "/home/p", "/home/p/.local/share/zephyrix/profile.db"},  // not absolute: ignored
  };
  for (const auto& c : cases) {
    if (c.xdg)
      ::setenv("XDG_DATA_HOME", c.xdg, 1);
    else
      ::unsetenv("XDG_DATA_HOME");
    ::setenv("HOME", c.home, 1);
    EXPECT_EQ(SettingsStore::defaultPath(), c.expected);
  }
  if (oldXdg)
    ::setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
  else
    ::unsetenv("XDG_DATA_HOME");
  if (oldHome) ::setenv("HOME", savedHome.c_str(), 1);
}

TEST_F(StoreTest, WrittenKeysAreHandedOutOnce) {
  store().open(path);
  // Empties the record first, so the comparison below sees only this test's writes.
  store().takeWrittenKeys();
  store().setIntegerForKey("A", 1);
  store().setBoolForKey("B", true);
  store().setIntegerForKey("A", 2);
  // Keys come in write order with repeats kept: writing A, B, A gives three entries, not two.
  EXPECT_EQ(store().takeWrittenKeys(), (std::vector<std::string>{"A", "B", "A"}));
  EXPECT_TRUE(store().takeWrittenKeys().empty());
  // Dropping the record forgets those keys, not the values or later writes.
  store().setIntegerForKey("A", 3);
  store().clearWrittenKeys();
  EXPECT_TRUE(store().takeWrittenKeys().empty());
  EXPECT_EQ(store().getIntegerForKey("A", 0), 3);
  store().setIntegerForKey("B", 0);
  // Only B is listed, because the earlier write of A was dropped by clearWrittenKeys.
  EXPECT_EQ(store().takeWrittenKeys(), (std::vector<std::string>{"B"}));
}

TEST_F(StoreTest, UnopenableLocationFallsBackToMemory) {
  // A regular file where the folder should be: nothing can be created there.
  { std::ofstream(dir / "blocker") << "x"; }
  // Swallows whatever open logs about the bad location, to keep the test output quiet.
  setLogSink([](const std::string&) {});
  store().open((dir / "blocker" / "profile.db").string());
  setLogSink(nullptr);
  // No file can exist under blocker, so this value lives only as long as the session.
  store().setIntegerForKey("TOTALCOINS", 33);
  EXPECT_EQ(store().getIntegerForKey("TOTALCOINS", 0), 33) << "the session still sees its writes";
}

}  // namespace
