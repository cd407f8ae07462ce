// The settings store on disk: values outlive a reopen and a killed process,
// a broken file is moved aside, and the file lives where players expect it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>

#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/SettingsStore.h"
#include "tests/support/TempDir.h"

using namespace zx;
namespace fs = std::filesystem;

namespace {

// Writes, breaks and reopens a profile database in a private temporary folder, and checks both
// what the store answers and what the file holds. The store is one instance for the whole process,
// so TearDown closes it for the next test and drops the log sink, which may refer to test locals.
// rawExec and rawValue go round the store on their own SQLite connection, which tells a saved
// value from one held in memory. Killed processes, full disks and missing permissions are produced
// with forked children, a file size limit and chmod.
class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override { path = (dir / "profile.db").string(); }
  void TearDown() override {
    store().close();
    setLogSink(nullptr);
  }
  static SettingsStore& store() { return SettingsStore::getInstance(); }
  zxtest::TempDir tmp;
  // Initialised from tmp, so it has to stay declared after it.
  const fs::path dir = tmp.path;
  std::string path;
};

// Runs SQL on the profile file through a connection of its own.
void rawExec(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* err = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
  // Freeing a null message does nothing in SQLite, so success needs no branch of its own.
  sqlite3_free(err);
  sqlite3_close(db);
}

// The value the file itself holds for key, or -1 when it holds none.
long long rawValue(const std::string& path, const std::string& key) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return -2;
  sqlite3_stmt* st = nullptr;
  // Stays -1 for a missing row and also when the statement cannot be prepared, as in a file
  // without a settings table. A file that cannot be opened gives -2 instead.
  long long v = -1;
  if (sqlite3_prepare_v2(db, "SELECT value FROM settings WHERE key = ?1", -1, &st, nullptr) == SQLITE_OK) {
    sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(st) == SQLITE_ROW) v = sqlite3_column_int64(st, 0);
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  return v;
}

// Finds the databases that were set aside, by the start of their name. Log and shared-memory files
// that moved along are left out, so one broken database counts as one. The order is whatever the
// directory yields, so callers that compare names or contents must sort.
std::vector<fs::path> asideCopies(const fs::path& dir) {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (name.rfind("profile.db.corrupt-", 0) == 0 && name.find("-wal") == std::string::npos &&
        name.find("-shm") == std::string::npos)
      out.push_back(e.path());
  }
  return out;
}

// A file that cannot be opened reads as an empty string.
std::string contentOf(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Holds every file write of this process at one byte, as a full disk would.
class FullDisk {
 public:
  // The signal is ignored before the limit drops, because the default action of SIGXFSZ ends the
  // process; ignored, a write past the limit just fails with an error. Only the soft limit is
  // lowered, so a process without privileges can raise it again.
  FullDisk() {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    oldHandler_ = ::signal(SIGXFSZ, SIG_IGN);
    rlimit tight = saved_;
    tight.rlim_cur = 1;
    ::setrlimit(RLIMIT_FSIZE, &tight);
  }
  ~FullDisk() { lift(); }
  // Puts the limit back before the signal handler, so there is no moment with a tight limit and a
  // deadly signal. The flag makes a second call, such as the destructor's after an explicit one,
  // do nothing.
  void lift() {
    if (lifted_) return;
    lifted_ = true;
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    ::signal(SIGXFSZ, oldHandler_);
  }

 private:
  rlimit saved_{};
  sighandler_t oldHandler_ = SIG_DFL;
  bool lifted_ = false;
};

// Runs `body` in a child process that cannot override file permissions
// (root drops to nobody); returns the child's exit code.
int runUnprivileged(const std::function<int()>& body) {
  const pid_t child = ::fork();
  if (child == 0) {
    // The group goes first, since a process that has given up root may no longer change it. Both
    // children leave through _exit, which skips the exit handlers and static destructors inherited
    // from the test process. Code 100 means the privileges could not be dropped.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(100);
    ::_exit(body());
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // 200 stands for a child that was ended by a signal. An exit status keeps only eight bits, so
  // the body must return small numbers.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 200;
}

TEST_F(StoreTest, ValuesSurviveAReopen) {
  store().open(path);
  EXPECT_EQ(store().getIntegerForKey("TOTALCOINS", 7), 7) << "never written: the default";
  EXPECT_TRUE(store().getBoolForKey("SOUND", true));
  store().setIntegerForKey("TOTALCOINS", 150);
  store().setIntegerForKey("TOTALCOINS", 1250);  // overwrite
  store().setIntegerForKey("NEG", -42);
  // The largest 32-bit int, to show that the top of the range comes back unchanged.
  store().setIntegerForKey("BIG", 2147483647);
  store().setBoolForKey("SOUND", false);
  store().setBoolForKey("MUSIC", true);
  EXPECT_EQ(store().getIntegerForKey("TOTALCOINS", 0), 1250) << "a write is seen by the next read";
  store().close();
  store().open(path);
  // The defaults passed from here on differ from what was stored, so a lost value cannot pass for
  // a saved one.
  EXPECT_EQ(store().getIntegerForKey("TOTALCOINS", 0), 1250);
  EXPECT_EQ(store().getIntegerForKey("NEG", 0), -42);
  EXPECT_EQ(store().getIntegerForKey("BIG", 0), 2147483647);
  EXPECT_FALSE(store().getBoolForKey("SOUND", true));
  EXPECT_TRUE(store().getBoolForKey("MUSIC", false));
  EXPECT_EQ(store().getIntegerForKey("MISSING", -3), -3);
  // Keys are bound, never spliced into SQL.
  const std::string nasty = "X'); DROP TABLE settings; --";
  store().setIntegerForKey(nasty, 5);
  EXPECT_EQ(store().getIntegerForKey(nasty, 0), 5);
  EXPECT_EQ(store().getIntegerForKey("TOTALCOINS", 0), 1250);
}

// Also while checkpoints are held (a run in flight): then everything lives
// only in the write-ahead log when the process dies.
TEST_F(StoreTest, WritesSurviveTheProcessBeingKilled) {
  for (bool held : {false, true}) {
    SCOPED_TRACE(held ? "checkpoints held" : "checkpoints automatic");
    store().close();
    for (const char* ext : {"", "-wal", "-shm"}) fs::remove(path + ext);
    const int count = held ? 1200 : 200;  // held: past the automatic checkpoint's 1000 pages
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(ready[0]);
      SettingsStore& s = SettingsStore::getInstance();
      s.open(path);
      s.holdCheckpoints(held);
      for (int i = 0; i < count; ++i) s.setIntegerForKey(zx::formatString("K%d", i), i * 3);
      s.setBoolForKey("TUTORIALCOMPLETED", true);
      const char ok = 1;
      if (::write(ready[1], &ok, 1) != 1) ::_exit(2);
      for (;;) ::pause();  // never closes the store: only SIGKILL ends it
    }
    ::close(ready[1]);
    char ok = 0;
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    ::close(ready[0]);
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));

    store().open(path);
    for (int i = 0; i < count; ++i)
      ASSERT_EQ(store().getIntegerForKey(zx::formatString("K%d", i), -1), i * 3) << i;
    EXPECT_TRUE(store().getBoolForKey("TUTORIALCOMPLETED", false));
  }
}

// Held, the log only grows (SQLite would have copied it back and started
// over after 1000 pages); released, it is copied into the file at once.
TEST_F(StoreTest, HeldCheckpointsWaitForTheRelease) {
  store().open(path);
  // What the database file holds on its own, without its log: a copy of
  // the file alone, read by a second connection.
  auto fileValue = [this] {
    // The copy has another name and no log beside it, so SQLite cannot add the writes that are
    // still waiting in the original's log.
    const std::string copy = (dir / "alone.db").string();
    fs::copy_file(path, copy, fs::copy_options::overwrite_existing);
    sqlite3* db = nullptr;
    // Remains -1 while the table itself exists only in the log, since the query then cannot be
    // prepared.
    int value = -1;
    if (sqlite3_open(copy.c_str(), &db) == SQLITE_OK) {
      sqlite3_stmt* q = nullptr;
      if (sqlite3_prepare_v2(db, "SELECT value FROM settings WHERE key = 'K'", -1, &q, nullptr) ==
              SQLITE_OK &&
          sqlite3_step(q) == SQLITE_ROW)
        value = sqlite3_column_int(q, 0);
      sqlite3_finalize(q);
    }
    sqlite3_close(db);
    fs::remove(copy);
    return value;
  };
  store().holdCheckpoints(true);
  EXPECT_TRUE(store().checkpointsHeld());
  // A different value on each pass makes each call a real write; setting an unchanged value may
  // write nothing.
  for (int i = 0; i < 1500; ++i) store().setIntegerForKey("K", i);
  // 1500 commits put at least 1500 pages of 4096 bytes in the log, above the bound of 5,734,400
  // bytes. A log started over after about 1000 pages would stay near 4.1 million.
  EXPECT_GT(fs::file_size(path + "-wal"), 1400u * 4096u) << "the log was started over while held";
  EXPECT_NE(fileValue(), 1499) << "the log was copied into the file while held";
  store().holdCheckpoints(false);
  EXPECT_FALSE(store().checkpointsHeld());
  // The copy is waited for before the file is read, so the check does not depend on the release
  // having finished it.
  store().waitForCheckpoint();
  EXPECT_EQ(fileValue(), 1499) << "the release did not copy the log into the file";
  EXPECT_EQ(store().getIntegerForKey("K", -1), 1499);
}

TEST_F(StoreTest, CorruptFileIsMovedAsideAndTheGameStartsFromDefaults) {
  {
    std::ofstream f(path, std::ios::binary);
    // The text does not begin with SQLite's header string, so the file is refused as a database
    // whatever follows.
    f << "this is not a database, just a scribble on the disk........................................";
  }
  std::vector<std::string> lines;
  setLogSink([&](const std::string& l) { lines.push_back(l); });
  store().open(path);
  setLogSink(nullptr);

  std::vector<fs::path> aside;
  // Unlike asideCopies this also counts log files, so a size of 1 says that nothing but the
  // database was set aside.
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().rfind("profile.db.corrupt-", 0) == 0) aside.push_back(e.path());
  ASSERT_EQ(aside.size(), 1u);
  std::ifstream kept(aside[0]);
  std::string content((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
  EXPECT_EQ(content.rfind("this is not a database", 0), 0u) << "the old file is kept untouched";
  ASSERT_FALSE(lines.empty());
  // The log has to give the new file name as well, so that a player can find the old profile.
  EXPECT_NE(lines[0].find("moved aside"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find(aside[0].filename().string()), std::string::npos) << lines[0];

  EXPECT_EQ(store().getIntegerForKey("TOTALCOINS", 0), 0);
  store().setIntegerForKey("TOTALCOINS", 9);
  store().close();
  store().open(path);
  EXPECT_EQ(store().getIntegerForKey("TOTALCOINS", 0), 9) << "the fresh file works";
}

TEST_F(StoreTest, FileIsInWalModeAndFoldersAreCreated) {
  const std::string nested = (dir / "a" / "b" / "zephyrix" / "profile.db").string();
  // None of the three folders above the file exists yet.
  store().open(nested);
  store().setIntegerForKey("SCNUM", 1);
  EXPECT_TRUE(fs::exists(nested));
  // A second connection sees the committed write and the journal mode.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(nested.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  // Write-ahead logging is recorded in the database file itself, so a connection that never asked
  // for it reports it too.
  ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &st, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "wal");
  sqlite3_finalize(st);
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT value FROM settings WHERE key = 'SCNUM'", -1, &st, nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(st, 0), 1);
  sqlite3_finalize(st);
  sqlite3_close(db);
}

TEST_F(StoreTest, DefaultPathFollowsTheDataDirectoryConvention) {
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  // Copied at once, because a later setenv may invalidate the pointer getenv returned. The pointer
  // itself is still tested for null at the end, to tell an unset variable from an empty one.
  const std::string savedXdg = oldXdg ? oldXdg : "";
  const char* oldHome = std::getenv("HOME");
  const std::string savedHome = oldHome ? oldHome : "";
  struct Case {
    const char* xdg;  // null: unset
    const char* home;
    const char* expected;
  };
  // The data folder variable counts only when it holds an absolute path; unset, empty and relative
  // values all lead to the folder under HOME.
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
    // Asked anew after each change, so the path must come from the current environment and not
    // from a remembered one.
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
  // The store outlives single tests, so keys recorded earlier are drained before anything is
  // compared.
  store().takeWrittenKeys();
  store().setIntegerForKey("A", 1);
  store().setBoolForKey("B", true);
  store().setIntegerForKey("A", 2);
  // The record is a list in order of writing, not a set: A appears twice because it was written
  // twice.
  EXPECT_EQ(store().takeWrittenKeys(), (std::vector<std::string>{"A", "B", "A"}));
  EXPECT_TRUE(store().takeWrittenKeys().empty());
  // Dropping the record forgets those keys, not the values or later writes.
  store().setIntegerForKey("A", 3);
  store().clearWrittenKeys();
  EXPECT_TRUE(store().takeWrittenKeys().empty());
  EXPECT_EQ(store().getIntegerForKey("A", 0), 3);
  store().setIntegerForKey("B", 0);
  EXPECT_EQ(store().takeWrittenKeys(), (std::vector<std::string>{"B"}));
}

// What the hook's owner copies must already be in the file: a second
// connection reads the new value from inside the hook.
TEST_F(StoreTest, FlushedHookRunsAfterEachWriteTheFileTook) {
  store().open(path);
  std::vector<std::pair<std::string, int64_t>> seen;  // key A as the file holds it, per call
  store().setFlushedHook([&] {
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &other, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* q = nullptr;
    // The highest rowid belongs to the row inserted last. After a transaction that writes D and
    // then E, the hook therefore sees E with 8.
    sqlite3_prepare_v2(other, "SELECT key, value FROM settings ORDER BY rowid DESC LIMIT 1", -1, &q, nullptr);
    if (sqlite3_step(q) == SQLITE_ROW)
      seen.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(q, 0)), sqlite3_column_int64(q, 1));
    sqlite3_finalize(q);
    sqlite3_close(other);
  });
  store().setIntegerForKey("A", 5);
  store().setIntegerForKey("A", 5);  // unchanged: nothing to copy
  store().setBoolForKey("B", true);
  store().setIntegerForKey("A", 5);
  // Four setter calls give two entries: both repeats of A with 5 change nothing, and the bool is
  // stored as 1.
  EXPECT_EQ(seen, (std::vector<std::pair<std::string, int64_t>>{{"A", 5}, {"B", 1}}));

  // A transaction is one copy, after its commit: inside it the file has nothing new yet.
  {
    SettingsStore::Transaction t(store());
    store().setIntegerForKey("D", 7);
    store().setIntegerForKey("E", 8);
    // Still the two calls from before; the guard's destructor at the end of this block brings the
    // third.
    EXPECT_EQ(seen.size(), 2u);
  }
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen.back(), (std::pair<std::string, int64_t>{"E", 8}));

  // Kept in memory only: the file took nothing, so there is nothing to copy.
  store().close();
  { std::ofstream(dir / "blocker") << "x"; }
  setLogSink([](const std::string&) {});
  // The hook stays installed through the close and this open, so a call made for a memory-only
  // write would be noticed.
  store().open((dir / "blocker" / "profile.db").string());
  setLogSink(nullptr);
  store().setIntegerForKey("C", 1);
  EXPECT_EQ(seen.size(), 3u);
  // The hook refers to this test's locals and TearDown does not remove it, so it must go before
  // they do.
  store().setFlushedHook(nullptr);
}

TEST_F(StoreTest, UnopenableLocationFallsBackToMemory) {
  // A regular file where the folder should be: nothing can be created there.
  { std::ofstream(dir / "blocker") << "x"; }
  // Swallows the log lines this failure is expected to cause.
  setLogSink([](const std::string&) {});
  store().open((dir / "blocker" / "profile.db").string());
  setLogSink(nullptr);
  store().setIntegerForKey("TOTALCOINS", 33);
  EXPECT_EQ(store().getIntegerForKey("TOTALCOINS", 0), 33) << "the session still sees its writes";
}

TEST_F(StoreTest, AsideCopiesNeverOverwriteEachOther) {
  setLogSink([](const std::string&) {});
  for (const char* scribble : {"first scribble, not a database.........................................",
                               "second scribble, not a database either................................"}) {
    // The first round leaves a fresh, working database at this path; opening the stream truncates
    // it, so the second round meets a broken file again. The rounds follow each other at once, so
    // aside names taken from a coarse clock alone would clash.
    std::ofstream(path, std::ios::binary) << scribble;
    store().open(path);
    store().close();
  }
  setLogSink(nullptr);
  std::vector<std::string> kept;
  // Six characters are enough to tell the two apart: "first " and "second".
  for (const auto& p : asideCopies(dir)) kept.push_back(contentOf(p).substr(0, 6));
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept, (std::vector<std::string>{"first ", "second"})) << "both broken files are kept";
}

TEST_F(StoreTest, DamagedPagesFailTheQuickCheckAndAreMovedAside) {
  // 400 rows of 200 characters fit about four to a page of 1024 bytes, so the filler covers
  // roughly 100 pages and the damage below falls well inside it.
  rawExec(path,
          "PRAGMA page_size=1024; CREATE TABLE settings (key TEXT PRIMARY KEY, value INTEGER);"
          "CREATE TABLE filler (x TEXT);"
          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400)"
          "INSERT INTO filler SELECT printf('%0200d', i) FROM n;");
  {  // scribble over the middle of the table pages, keeping the header intact
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    // Skips the first 20 pages and spoils the next 8, bytes 20480 to 28671. The header stays valid
    // and the settings table is not the target, so opening alone would not reveal the damage; the
    // contents have to be checked.
    f.seekp(1024 * 20);
    for (int i = 0; i < 1024 * 8; ++i) f.put(static_cast<char>(0xA5));
  }
  setLogSink([](const std::string&) {});
  store().open(path);
  setLogSink(nullptr);
  EXPECT_EQ(asideCopies(dir).size(), 1u);
  EXPECT_EQ(store().mode(), SettingsStore::Mode::FILE) << "a fresh file in its place";
}

TEST_F(StoreTest, BusyFileIsLeftAloneForTheSession) {
  rawExec(path,
          "CREATE TABLE settings (key TEXT PRIMARY KEY, value INTEGER);"
          "INSERT INTO settings VALUES ('TOTALCOINS', 500);");
  // Another program holds the file locked for writing (rollback journal).
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
  // In rollback-journal mode an exclusive transaction shuts out readers too, so the store can
  // neither read the file nor judge whether it is sound.
  ASSERT_EQ(
      sqlite3_exec(other, "BEGIN EXCLUSIVE; UPDATE settings SET value = 501", nullptr, nullptr, nullptr),
      SQLITE_OK);
  std::vector<std::string> lines;
  setLogSink([&](const std::string& l) { lines.push_back(l); });
  store().open(path);
  setLogSink(nullptr);
  EXPECT_EQ(store().mode(), SettingsStore::Mode::MEMORY);
  EXPECT_TRUE(asideCopies(dir).empty()) << "a locked file is not broken";
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.back().find("in use"), std::string::npos) << lines.back();
  store().setIntegerForKey("TOTALCOINS", 9);
  EXPECT_EQ(store().getIntegerForKey("TOTALCOINS", 0), 9) << "the session sees its writes";
  // Closed while the lock is still held, so the 9 from this session gets no chance to reach the
  // file.
  store().close();
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  // Neither 9 from the store nor the rolled-back 501.
  EXPECT_EQ(rawValue(path, "TOTALCOINS"), 500) << "the file is untouched";
}

TEST_F(StoreTest, FailedWritesWaitInMemoryAndAreSavedWhenThereIsRoom) {
  store().open(path);
  store().setIntegerForKey("A", 1);
  setLogSink([](const std::string&) {});
  {
    FullDisk full;
    // B and C fail to reach the file but must still be answered from memory; A was saved before
    // the limit came down.
    store().setIntegerForKey("B", 2);
    store().setIntegerForKey("C", 3);
    EXPECT_EQ(store().getIntegerForKey("B", 0), 2) << "reads are still served";
    EXPECT_EQ(store().getIntegerForKey("A", 0), 1);
  }
  // Nothing sets B or C again, so the store itself has to carry them over along with this write or
  // at the close.
  store().setIntegerForKey("D", 4);  // the disk has room again
  setLogSink(nullptr);
  store().close();
  EXPECT_TRUE(asideCopies(dir).empty());
  // The first pair fixes the element type, and the bare braces after it convert to that type.
  for (const auto& [key, value] : {std::pair{"A", 1}, {"B", 2}, {"C", 3}, {"D", 4}})
    EXPECT_EQ(rawValue(path, key), value) << key;
}

TEST_F(StoreTest, FullDiskAtOpeningKeepsTheFileAndItsValues) {
  store().open(path);
  store().setIntegerForKey("TOTALCOINS", 321);
  store().close();  // a clean close: no log files left beside it
  setLogSink([](const std::string&) {});
  {
    FullDisk full;
    store().open(path);
    EXPECT_EQ(store().getIntegerForKey("TOTALCOINS", 0), 321) << "the values are read";
    store().setIntegerForKey("BESTSCORE", 88);
    EXPECT_EQ(store().getIntegerForKey("BESTSCORE", 0), 88);
  }
  EXPECT_TRUE(asideCopies(dir).empty()) << "a healthy file stays where it is";
  ::usleep(1100 * 1000);  // the file is tried again at most once a second
  // When this write returns, the store must be back on the file, with the waiting BESTSCORE saved
  // as well.
  store().setIntegerForKey("NOGAMES", 3);
  setLogSink(nullptr);
  EXPECT_EQ(store().mode(), SettingsStore::Mode::FILE);
  store().close();
  EXPECT_EQ(rawValue(path, "TOTALCOINS"), 321);
  EXPECT_EQ(rawValue(path, "BESTSCORE"), 88) << "the write made while the disk was full is saved";
  EXPECT_EQ(rawValue(path, "NOGAMES"), 3);
}

TEST_F(StoreTest, OnlyARegularFileIsOpenedCreatedOrMoved) {
  struct Case {
    const char* what;
    std::function<bool(const std::string&)> make;  // false: cannot be made here
    // A word the refusal text must contain, so that the player learns what stands in the way.
    const char* reason;
  };
  const Case cases[] = {
      {"a folder with contents",
       [](const std::string& p) {
         fs::create_directory(p);
         std::ofstream(p + "/keep.txt") << "mine";
         return true;
       },
       "folder"},
      {"a named pipe", [](const std::string& p) { return ::mkfifo(p.c_str(), 0644) == 0; }, "named pipe"},
      {"a device node",
       [](const std::string& p) { return ::mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; }, "device"},
      {"a symbolic link to nothing",
       [](const std::string& p) { return ::symlink((p + ".nowhere").c_str(), p.c_str()) == 0; },
       "symbolic link"},
      {"a socket",
       [](const std::string& p) {
         const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un addr{};
         addr.sun_family = AF_UNIX;
         std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", p.c_str());
         // Binding creates the socket's entry in the folder, and closing the descriptor does not
         // remove it, so it is still there when the store looks.
         const bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
         ::close(fd);
         return ok;
       },
       "socket"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears whatever the last case left. The folder itself goes too, so it is made again.
    fs::remove_all(dir);
    fs::create_directories(dir);
    if (!c.make(path)) continue;  // a device node needs root
    struct stat before {};
    // lstat describes the entry itself; stat would follow the symbolic link and fail, as its
    // target does not exist.
    ASSERT_EQ(::lstat(path.c_str(), &before), 0);
    std::vector<std::string> lines;
    setLogSink([&](const std::string& l) { lines.push_back(l); });
    std::string refusal;
    EXPECT_FALSE(store().open(path, &refusal));
    setLogSink(nullptr);
    EXPECT_NE(refusal.find(c.reason), std::string::npos) << refusal;
    EXPECT_EQ(lines.size(), 1u);
    store().setIntegerForKey("TOTALCOINS", 12);
    EXPECT_EQ(store().getIntegerForKey("TOTALCOINS", 0), 12) << "the session runs from memory";
    store().close();
    struct stat after {};
    ASSERT_EQ(::lstat(path.c_str(), &after), 0) << "still there";
    EXPECT_EQ(after.st_mode, before.st_mode);
    // The same inode and mode show that the entry was neither replaced by a new one nor changed in
    // place.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_TRUE(asideCopies(dir).empty());
    EXPECT_FALSE(fs::exists(path + "-wal"));
  }
  // A symbolic link to a profile file is that file.
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string real = (dir / "real.db").string();
  ASSERT_EQ(::symlink(real.c_str(), path.c_str()), 0);
  // Makes an empty file, which SQLite accepts as a new database, so the link has a regular file to
  // lead to.
  std::ofstream(real).close();
  EXPECT_TRUE(store().open(path));
  store().setIntegerForKey("TOTALCOINS", 5);
  store().close();
  EXPECT_EQ(rawValue(real, "TOTALCOINS"), 5);
}

TEST_F(StoreTest, ReadOnlyFolderIsPlayedFromAndLeftAlone) {
  store().open(path);
  store().setIntegerForKey("TOTALCOINS", 700);
  store().setBoolForKey("TUTORIALCOMPLETED", true);
  store().close();
  // Without write permission on the folder no log or journal can be created beside the database.
  // Root is not held by these bits, so the check runs in an unprivileged child; the mode is put
  // back afterwards so that the folder can be emptied.
  ASSERT_EQ(::chmod(dir.c_str(), 0555), 0);
  const int rc = runUnprivileged([&] {
    std::string lines;
    setLogSink([&](const std::string& l) { lines += l; });
    store().open(path);
    // A failed expectation in the child would not reach the parent's results, so failures are
    // gathered as bits in the exit code: 5, for example, means both the mode and the session write
    // were wrong.
    int fails = 0;
    if (store().mode() != SettingsStore::Mode::READ_ONLY) fails |= 1;
    if (store().getIntegerForKey("TOTALCOINS", 0) != 700 ||
        !store().getBoolForKey("TUTORIALCOMPLETED", false))
      fails |= 2;
    store().setIntegerForKey("TOTALCOINS", 650);
    if (store().getIntegerForKey("TOTALCOINS", 0) != 650) fails |= 4;
    if (lines.find("not kept") == std::string::npos) fails |= 8;
    store().close();
    return fails;
  });
  ::chmod(dir.c_str(), 0755);
  EXPECT_EQ(rc, 0) << "1 mode, 2 values, 4 session write, 8 log line";
  EXPECT_EQ(rawValue(path, "TOTALCOINS"), 700) << "the file is left as it was";
  EXPECT_TRUE(asideCopies(dir).empty());
}

TEST_F(StoreTest, StoredValuesOfOtherTypesReadAsTheirNumber) {
  rawExec(path,
          // No column type: values keep the type they were written with (another tool, an older build).
          "CREATE TABLE settings (key TEXT PRIMARY KEY, value);"
          "INSERT INTO settings VALUES ('TEXT', CAST('500' AS TEXT)), ('SPACED', CAST(' 42 ' AS TEXT)),"
          "('EXP', CAST('2.5e3' AS TEXT)), ('WORD', CAST('abc' AS TEXT)), ('REAL', 2.9), ('NEGREAL', -7.5),"
          "('HUGE', 1e300), ('TINY', -1e300), ('BLOB', x'0102'), ('NULL', NULL),"
          "('BIGTEXT', CAST('99999999999999999999' AS TEXT));");
  store().open(path);
  struct Case {
    const char* key;
    // The default is -1, so it marks what counts as no number: the word, the blob and the null.
    // Fractions are cut towards zero, 2.9 to 2 and -7.5 to -7, and values beyond the int range
    // stop at its ends.
    int expected;
  } cases[] = {{"TEXT", 500}, {"SPACED", 42},  {"EXP", 2500},       {"WORD", -1},
               {"REAL", 2},   {"NEGREAL", -7}, {"HUGE", INT_MAX},   {"TINY", INT_MIN},
               {"BLOB", -1},  {"NULL", -1},    {"BIGTEXT", INT_MAX}};
  for (const auto& c : cases) EXPECT_EQ(store().getIntegerForKey(c.key, -1), c.expected) << c.key;
}

TEST_F(StoreTest, TransactionLandsTogetherOrNotAtAll) {
  store().open(path);
  {
    SettingsStore::Transaction outer(store());
    store().setIntegerForKey("NOGAMES", 1);
    {
      SettingsStore::Transaction inner(store());
      store().setIntegerForKey("TOTALCOINS", 40);
    }
    // The inner guard is already gone, yet a separate connection finds no row, hence the -1.
    EXPECT_EQ(rawValue(path, "TOTALCOINS"), -1) << "only the outermost one commits";
    EXPECT_EQ(store().getIntegerForKey("TOTALCOINS", 0), 40) << "the session sees its writes at once";
  }
  EXPECT_EQ(rawValue(path, "NOGAMES"), 1);
  EXPECT_EQ(rawValue(path, "TOTALCOINS"), 40);
  // Closed before the fork, so that the child does not inherit an open connection.
  store().close();

  // Killed halfway: none of the transaction's writes are in the file.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(ready[0]);
    SettingsStore& s = SettingsStore::getInstance();
    s.open(path);
    // Begun by hand and left open: the kill must strike between the writes and a commit.
    s.beginTransaction();
    s.setIntegerForKey("NOGAMES", 2);
    s.setIntegerForKey("TOTALCOINS", 90);
    const char ok = 1;
    if (::write(ready[1], &ok, 1) != 1) ::_exit(2);
    for (;;) ::pause();
  }
  ::close(ready[1]);
  char ok = 0;
  ASSERT_EQ(::read(ready[0], &ok, 1), 1);
  ::close(ready[0]);
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  store().open(path);
  // The values of the first transaction, not the 2 and 90 of the one that was cut off.
  EXPECT_EQ(store().getIntegerForKey("NOGAMES", 0), 1);
  EXPECT_EQ(store().getIntegerForKey("TOTALCOINS", 0), 40);
}

TEST_F(StoreTest, TransactionThatCannotBeSavedIsKeptAndSavedLater) {
  store().open(path);
  setLogSink([](const std::string&) {});
  {
    // Declared before the transaction and so destroyed after it: the commit in the transaction's
    // destructor runs while the disk is still full. Swapped, the commit would meet a disk with
    // room and the test would prove nothing.
    FullDisk full;
    SettingsStore::Transaction t(store());
    store().setIntegerForKey("NOGAMES", 5);
    store().setIntegerForKey("TOTALCOINS", 60);
  }
  EXPECT_EQ(store().getIntegerForKey("NOGAMES", 0), 5);
  EXPECT_EQ(store().getIntegerForKey("TOTALCOINS", 0), 60);
  store().setIntegerForKey("SCNUM", 2);
  setLogSink(nullptr);
  // Read with the store still open, so the write of SCNUM must have brought the two waiting values
  // into the file without help from a close.
  EXPECT_EQ(rawValue(path, "NOGAMES"), 5);
  EXPECT_EQ(rawValue(path, "TOTALCOINS"), 60);
  EXPECT_EQ(rawValue(path, "SCNUM"), 2);
}

// Run ends (+1 game, +50 coins, each in a transaction) with the disk full
// for some of them: whatever failed waits in memory, and no older waiting
// value is ever written over a newer one; a purchase after a run end that
// could not be saved pays from the balance that run end made.
TEST_F(StoreTest, WaitingValuesNeverOutliveANewerWrite) {
  struct Case {
    const char* what;
    std::vector<bool> full;  // the disk is full during run end i
  };
  const Case cases[] = {
      {"the first run end fails", {true, false, false, false, false, false}},
      {"every other run end fails", {true, false, true, false, true, false}},
      {"two in a row fail, then one", {false, true, true, false, true, false}},
      {"only the last fails", {false, false, false, false, false, true}},
  };
  setLogSink([](const std::string&) {});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(path);
    fs::remove(path + "-wal");
    fs::remove(path + "-shm");
    store().open(path);
    for (bool full : c.full) {
      std::unique_ptr<FullDisk> disk;
      if (full) disk = std::make_unique<FullDisk>();
      SettingsStore::Transaction runEnd(store());
      store().setIntegerForKey("NOGAMES", store().getIntegerForKey("NOGAMES", 0) + 1);
      store().setIntegerForKey("TOTALCOINS", store().getIntegerForKey("TOTALCOINS", 0) + 50);
    }
    EXPECT_EQ(store().getIntegerForKey("NOGAMES", 0), 6);
    EXPECT_EQ(store().getIntegerForKey("TOTALCOINS", 0), 300);
    store().close();
    EXPECT_EQ(rawValue(path, "NOGAMES"), 6) << "closing saves what still waited";
    EXPECT_EQ(rawValue(path, "TOTALCOINS"), 300);
  }

  fs::remove(path);
  store().open(path);
  store().setIntegerForKey("TOTALCOINS", 1000);
  {
    FullDisk full;
    SettingsStore::Transaction runEnd(store());
    store().setIntegerForKey("TOTALCOINS", store().getIntegerForKey("TOTALCOINS", 0) + 50);
  }
  {
    SettingsStore::Transaction purchase(store());
    store().setIntegerForKey("TOTALCOINS", store().getIntegerForKey("TOTALCOINS", 0) - 250);
    store().setBoolForKey("COP2", true);
  }
  EXPECT_EQ(store().getIntegerForKey("TOTALCOINS", 0), 800);
  store().close();
  setLogSink(nullptr);
  EXPECT_EQ(rawValue(path, "TOTALCOINS"), 800) << "the copter is paid for";
  EXPECT_EQ(rawValue(path, "COP2"), 1);
}

// A disk full while the profile opens: the file is tried again while the
// game runs (every run end writes inside a transaction), once more at
// closing, and closing names in one line what could still not be saved.
TEST_F(StoreTest, FileThatFailedToOpenIsSavedToLaterOrNamedAtClosing) {
  store().open(path);
  store().setIntegerForKey("TOTALCOINS", 10);
  store().close();
  std::vector<std::string> lines;
  setLogSink([&](const std::string& l) { lines.push_back(l); });
  auto runEnd = [&] {
    SettingsStore::Transaction t(store());
    store().setIntegerForKey("NOGAMES", store().getIntegerForKey("NOGAMES", 0) + 1);
    store().setIntegerForKey("TOTALCOINS", store().getIntegerForKey("TOTALCOINS", 0) + 5);
  };
  {
    FullDisk full;
    store().open(path);
    ASSERT_NE(store().mode(), SettingsStore::Mode::FILE) << "the case needs an opening that fails";
    runEnd();
  }
  ::usleep(1100 * 1000);  // the file is tried again at most once a second
  runEnd();
  EXPECT_EQ(store().mode(), SettingsStore::Mode::FILE);
  EXPECT_EQ(rawValue(path, "NOGAMES"), 2) << "saved while the game runs";
  EXPECT_EQ(rawValue(path, "TOTALCOINS"), 20);
  store().close();

  // Freed just before closing: the last try saves it.
  {
    FullDisk full;
    store().open(path);
    runEnd();
    full.lift();
    store().close();
  }
  EXPECT_EQ(rawValue(path, "NOGAMES"), 3);
  EXPECT_EQ(rawValue(path, "TOTALCOINS"), 25);

  // Still full at closing: one line names every change that was lost.
  lines.clear();
  {
    FullDisk full;
    store().open(path);
    runEnd();
    store().setBoolForKey("COP3", true);
    store().close();
  }
  setLogSink(nullptr);
  const auto unsaved = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
    return l.find("could not be saved") != std::string::npos;
  });
  ASSERT_NE(unsaved, lines.end());
  EXPECT_NE(unsaved->find("3 changes"), std::string::npos) << *unsaved;
  EXPECT_NE(unsaved->find("COP3, NOGAMES, TOTALCOINS"), std::string::npos) << *unsaved;
  EXPECT_EQ(rawValue(path, "NOGAMES"), 3) << "the file keeps what it held";
}

}  // namespace

namespace {

std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A scratch plays with the values (its own writes read back, transactions
// included) and then drops them: the file, its log and the values the
// session had are exactly as before it began.
TEST_F(StoreTest, ScratchWritesAreReadBackAndDroppedAtItsEnd) {
  store().open(path);
  store().setIntegerForKey("TOTALCOINS", 40);
  store().setBoolForKey("TUTORIALCOMPLETED", false);
  // Closing folds the log into the database, so the bytes taken next hold the whole state and can
  // be compared at the end.
  store().close();
  const std::string before = fileBytes(path);
  // Two empty strings would also compare equal below, so an unreadable file has to fail here.
  ASSERT_FALSE(before.empty());

  store().open(path);
  // Drains the record first, so the later check for an empty list speaks only of writes made in
  // the scratch.
  store().takeWrittenKeys();
  store().beginScratch();
  store().beginScratch();  // nested: only the outermost end drops
  store().setIntegerForKey("TOTALCOINS", 90);
  {
    // Ending the outermost transaction normally writes to the file; inside a scratch it must not.
    SettingsStore::Transaction runEnd(store());
    store().setIntegerForKey("TOTALSCORE", 1234);
    store().setBoolForKey("TUTORIALCOMPLETED", true);
  }
  store().endScratch();
  // Two begins and one end so far: the scratch is still open and its values are still the ones
  // read.
  EXPECT_TRUE(store().inScratch());
  EXPECT_EQ(store().getIntegerForKey("TOTALCOINS", 0), 90);
  EXPECT_EQ(store().getIntegerForKey("TOTALSCORE", 0), 1234);
  EXPECT_TRUE(store().getBoolForKey("TUTORIALCOMPLETED", false));
  EXPECT_EQ(rawValue(path, "TOTALCOINS"), 40) << "nothing reached the file";
  EXPECT_EQ(rawValue(path, "TOTALSCORE"), -1);
  EXPECT_TRUE(store().takeWrittenKeys().empty()) << "the trace reports no write that was not made";
  store().endScratch();
  EXPECT_FALSE(store().inScratch());
  EXPECT_EQ(store().getIntegerForKey("TOTALCOINS", 0), 40);
  // The key did not exist before the scratch, so dropping it brings back the default and not some
  // stored zero.
  EXPECT_EQ(store().getIntegerForKey("TOTALSCORE", -1), -1);
  EXPECT_FALSE(store().getBoolForKey("TUTORIALCOMPLETED", true));
  store().endScratch();  // one end too many changes nothing
  store().close();
  // Byte for byte, which covers the whole database and not just the keys read above.
  EXPECT_EQ(fileBytes(path), before);
  // Either no log or an empty one will do; one with content would mean that something was written.
  EXPECT_FALSE(fs::exists(path + "-wal") && fs::file_size(path + "-wal") > 0);

  // Writes after the scratch are saved as ever.
  store().open(path);
  store().setIntegerForKey("TOTALCOINS", 41);
  store().close();
  EXPECT_EQ(rawValue(path, "TOTALCOINS"), 41);
}

}  // namespace
