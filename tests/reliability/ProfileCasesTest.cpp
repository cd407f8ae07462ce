// What stands at the profile path, and what the file holds, never crashes the
// game: a broken file is moved aside (a copy per break), a file that is not
// broken stays where it is untouched, and something that is not a file at
// all is refused with exit 2 for --profile, or run from memory at the
// default path. Each case is one short headless run of the real binary.
#include <gtest/gtest.h>
#include <sys/sysmacros.h>

#include <functional>

#include "GameProcess.h"

namespace {

using namespace reliability;

// Each row of the case table builds something at the profile path; one loop then runs the game on
// it and compares the path, its folder and the game's stderr with the outcome the row expects.
// These values join the two ends: the healthy rows write them, and the KEPT branch reads
// TOTALCOINS and NOGAMES back as the literals 700 and 12, so a change here needs the same change
// there.
const std::map<std::string, long long> kHealthy = {
    {"TOTALCOINS", 700}, {"NOGAMES", 12}, {"TUTORIALCOMPLETED", 1}};

// SQLite's -wal and -shm companions are left out of the count, so a database moved aside together
// with them still counts as one copy.
size_t asideCopies(const fs::path& dir) {
  size_t n = 0;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    n += name.find(".corrupt-") != std::string::npos && name.find("-wal") == std::string::npos &&
         name.find("-shm") == std::string::npos;
  }
  return n;
}

// Overwrites bytes in place. Opening with both in and out keeps the rest of the file, where out
// alone would empty it.
void scribble(const std::string& path, long offset, const std::string& bytes) {
  std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
  f.seekp(offset);
  f << bytes;
}

// Makes the profile a database holding what `sql` creates.
std::function<bool(const std::string&)> withSql(const std::string& sql) {
  // Captures the statement by value, because the function runs later in the loop, when the string
  // passed to withSql is gone.
  return [sql](const std::string& p) {
    sqlite3* db = nullptr;
    sqlite3_open(p.c_str(), &db);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    sqlite3_close(db);
    return true;
  };
}

enum class Expect {
  KEPT,     // exit 0, the file left as it was, its values still there
  ASIDE,    // exit 0, the file moved aside, a fresh profile in its place
  REFUSED,  // exit 2 with the reason, nothing touched
  MEMORY,   // exit 0 with a log line, nothing touched (the default path)
};

// The rows fill this by position, so the order of the members matters: "false, -1, 4096" after the
// outcome means no default path, no change of user and a 4096-byte limit.
struct ProfileCase {
  const char* what;
  std::function<bool(const std::string& path)> make;  // false: cannot be made here (needs root)
  Expect expect;
  bool defaultPath = false;  // the file at $XDG_DATA_HOME/zephyrix/profile.db, no --profile
  int uid = -1;              // run as this user
  long fileSizeLimit = -1;   // bytes any file of the game may grow to (ulimit -f)
  // Left empty, it is found in any output, so the check on it passes.
  const char* says = "";     // a line the game must write
};

TEST(ProfileCases, EveryKindOfFileGetsItsSoundOutcome) {
  const std::string garbage(4096, 'x');
  const ProfileCase cases[] = {
      {"a healthy profile",
       [](const std::string& p) {
         writeProfile(p, kHealthy);
         return true;
       },
       Expect::KEPT},
      {"text, not a database",
       [&](const std::string& p) {
         std::ofstream(p) << "not a database" << garbage;
         return true;
       },
       Expect::ASIDE},
      {"an empty file",
       [](const std::string& p) {
         // SQLite takes a file of zero bytes for a new, empty database, so this one is not broken.
         std::ofstream(p).close();
         return true;
       },
       Expect::KEPT},
      {"a database cut short",
       [](const std::string& p) {
         writeProfile(p, kHealthy);
         // The first 100 bytes of an SQLite database are its header, so the cut leaves a valid
         // start with no schema or tables behind it.
         fs::resize_file(p, 100);
         return true;
       },
       Expect::ASIDE},
      {"a scribbled header",
       [](const std::string& p) {
         writeProfile(p, kHealthy);
         // One letter differs from SQLite's magic string, which is enough for the file to no
         // longer count as a database.
         scribble(p, 0, "SQLite formut 3");
         return true;
       },
       Expect::ASIDE},
      {"damaged table pages",
       [&](const std::string& p) {
         writeProfile(p, kHealthy);
         sqlite3* db = nullptr;
         sqlite3_open(p.c_str(), &db);
         // 300 rows of 300 digits come to some 90,000 bytes, so the file reaches well beyond the
         // bytes overwritten next.
         sqlite3_exec(db,
                      "CREATE TABLE filler (x TEXT); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                      "FROM n WHERE i < 300) INSERT INTO filler SELECT printf('%0300d', i) FROM n;",
                      nullptr, nullptr, nullptr);
         sqlite3_close(db);
         // Overwrites bytes 12288 to 20479, in the middle of the file; the header and the start of
         // the schema stay intact, so the damage shows only further in.
         scribble(p, 4096 * 3, garbage + garbage);
         return true;
       },
       Expect::ASIDE},
      // A sound database whose settings the game cannot write: set aside.
      {"a settings table of other columns", withSql("CREATE TABLE settings (name TEXT)"), Expect::ASIDE},
      {"a settings table without a unique key", withSql("CREATE TABLE settings (key TEXT, value INTEGER)"),
       Expect::ASIDE},
      {"a settings table with a check",
       withSql("CREATE TABLE settings (key TEXT PRIMARY KEY, value INTEGER CHECK (value BETWEEN 0 AND 99))"),
       Expect::ASIDE},
      {"a settings table with another column that must be set",
       withSql("CREATE TABLE settings (key TEXT PRIMARY KEY, value INTEGER, owner TEXT NOT NULL)"),
       Expect::ASIDE},
      {"settings as a view",
       withSql("CREATE TABLE t (key TEXT, value INTEGER);"
               "CREATE VIEW settings AS SELECT key, value FROM t"),
       Expect::ASIDE},
      {"a settings table keyed by integers",
       withSql("CREATE TABLE settings (key INTEGER PRIMARY KEY, value INTEGER)"), Expect::ASIDE},
      {"a settings table with a trigger that aborts",
       withSql("CREATE TABLE settings (key TEXT PRIMARY KEY, value INTEGER);"
               "CREATE TRIGGER no_updates BEFORE UPDATE ON settings BEGIN SELECT RAISE(ABORT, 'no'); END"),
       Expect::ASIDE},
      {"values of other types",
       [](const std::string& p) {
         sqlite3* db = nullptr;
         sqlite3_open(p.c_str(), &db);
         // The value column has no declared type, so SQLite stores the text, real and blob values
         // as given; an INTEGER column would turn '700' and 12.0 into integers.
         sqlite3_exec(db,
                      "CREATE TABLE settings (key TEXT PRIMARY KEY, value);"
                      "INSERT INTO settings VALUES ('TOTALCOINS', '700'), ('NOGAMES', 12.0),"
                      "('COPNUM', 2.9), ('TUTORIALCOMPLETED', 1), ('BESTSCORE', x'00ff'), ('TOTALSCORE', -5)",
                      nullptr, nullptr, nullptr);
         sqlite3_close(db);
         return true;
       },
       Expect::KEPT},
      {"a folder with contents",
       [](const std::string& p) {
         fs::create_directories(p);
         std::ofstream(p + "/mine.txt") << "mine";
         return true;
       },
       Expect::REFUSED},
      {"a named pipe", [](const std::string& p) { return ::mkfifo(p.c_str(), 0644) == 0; }, Expect::REFUSED},
      {"a device node",
       [](const std::string& p) { return ::mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; },
       Expect::REFUSED},
      {"a symbolic link to nothing",
       [](const std::string& p) { return ::symlink("/nowhere/at/all", p.c_str()) == 0; }, Expect::REFUSED},
      {"a folder at the default path",
       [](const std::string& p) {
         fs::create_directories(p);
         return true;
       },
       Expect::MEMORY, true},
      {"a named pipe at the default path",
       [](const std::string& p) { return ::mkfifo(p.c_str(), 0644) == 0; }, Expect::MEMORY, true},
      {"a healthy profile in a folder that cannot be written",
       [](const std::string& p) {
         writeProfile(p, kHealthy);
         // Takes write permission from everyone, after the profile is written. Root is not bound
         // by these bits, so under root the row has the game run as another user.
         fs::permissions(fs::path(p).parent_path(), fs::perms::owner_read | fs::perms::owner_exec |
                                                        fs::perms::group_read | fs::perms::group_exec |
                                                        fs::perms::others_read | fs::perms::others_exec);
         return true;
       },
       Expect::KEPT, false, ::geteuid() == 0 ? 65534 : -1},
      {"a healthy profile under a file size limit",
       [](const std::string& p) {
         writeProfile(p, kHealthy);
         return true;
       },
       Expect::KEPT, false, -1, 4096, "could not be saved"},
  };
  for (const ProfileCase& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir("profile");
    const fs::path folder = dir.path / "zephyrix";
    fs::create_directories(folder);
    // Lets a game run as another user pass through the scratch folder to the profile.
    fs::permissions(dir.path, fs::perms::all);
    const std::string path = (folder / "profile.db").string();
    // A case that cannot be made here, such as a device node without the privilege for it, is
    // skipped without failing.
    if (!c.make(path)) continue;
    // lstat looks at the entry itself; stat would follow the link to nothing and fail.
    struct stat before {};
    ::lstat(path.c_str(), &before);
    // Only a regular file is read: opening a named pipe for reading would block until a writer
    // came.
    const std::string content = fs::is_regular_file(path) ? slurp(path) : "";

    std::vector<std::string> args = {"--headless", "--frames", "30"};
    // With both variables on the scratch folder, the default path is the very file the case made,
    // and the real user's profile stays out of play.
    std::vector<std::string> env = {"HOME=" + dir.path.string(), "XDG_DATA_HOME=" + dir.path.string()};
    if (!c.defaultPath) args.insert(args.end(), {"--profile", path});
    const Outcome o = runGame(args, (dir.path / "stderr.txt").string(), 30, env, c.uid, c.fileSizeLimit);
    EXPECT_NE(o.err.find(c.says), std::string::npos) << o.err;
    // Gives the owner write permission back, so the profile can be read and the folder cleaned up
    // after the read-only case.
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
    EXPECT_FALSE(o.timedOut);
    EXPECT_EQ(o.signal, 0) << o.err;

    struct stat after {};
    const bool stillThere = ::lstat(path.c_str(), &after) == 0;
    switch (c.expect) {
      case Expect::KEPT:
        EXPECT_EQ(o.exitCode, 0) << o.err;
        EXPECT_EQ(asideCopies(folder), 0u) << o.err;
        ASSERT_TRUE(stillThere);
        // Bytes are compared only when the game ran as another user in the read-only folder;
        // elsewhere it may save to the file, so its bytes can change.
        if (c.uid >= 0) {
          EXPECT_TRUE(slurp(path) == content) << "left as it was";
        }
        // rfind from position 0 tests for a prefix, so rewording a healthy row's description would
        // silently drop this check.
        if (std::string(c.what).rfind("a healthy profile", 0) == 0 && c.uid < 0) {
          const ProfileSnapshot s = readProfile(path);
          EXPECT_EQ(s["TOTALCOINS"], 700);
          EXPECT_EQ(s["NOGAMES"], 12);
        }
        break;
      case Expect::ASIDE:
        EXPECT_EQ(o.exitCode, 0) << o.err;
        EXPECT_EQ(asideCopies(folder), 1u) << o.err;
        EXPECT_NE(o.err.find("moved aside"), std::string::npos) << o.err;
        EXPECT_EQ(readProfile(path).integrity, "ok") << "a fresh profile in its place";
        // No row writes SCNUM, so a value of 1 can only come from the game saving to the new file.
        EXPECT_EQ(readProfile(path)["SCNUM"], 1) << "and it saves";
        break;
      case Expect::REFUSED:
      case Expect::MEMORY:
        EXPECT_EQ(o.exitCode, c.expect == Expect::REFUSED ? 2 : 0) << o.err;
        EXPECT_NE(o.err.find("not a profile file"), std::string::npos) << o.err;
        ASSERT_TRUE(stillThere) << "nothing is moved";
        // The same inode and mode, which includes the file type, show that the entry was neither
        // replaced nor changed in kind.
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(asideCopies(folder), 0u);
        break;
    }
  }
}

}  // namespace
