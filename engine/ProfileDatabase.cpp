#include "engine/ProfileDatabase.h"

#include <sqlite3.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace zx::profile_file {

namespace {

constexpr int kBusyTimeoutMs = 2000;

// Stored numbers outside the int64 range saturate; not-a-number is no value.
bool fromDouble(double d, int64_t& out) {
  if (std::isnan(d)) return false;
  if (d >= 9.2e18)
    out = INT64_MAX;
  else if (d <= -9.2e18)
    out = INT64_MIN;
  else
    out = static_cast<int64_t>(d);
  return true;
}

bool onlySpacesFrom(const char* p) {
  while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') ++p;
  return *p == '\0';
}

// A number written as text ("500", " 12 ", "2.5e3") reads as that number.
bool fromText(const char* s, int64_t& out) {
  if (!s) return false;
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(s, &end, 10);
  if (end != s && errno == 0 && onlySpacesFrom(end)) {
    out = v;
    return true;
  }
  const double d = std::strtod(s, &end);
  if (end != s && onlySpacesFrom(end)) return fromDouble(d, out);
  return false;
}

// A settings table the store cannot use fails a statement with one of these;
// a full disk, a lock or a read error never does.
bool isShapeFault(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_ERROR || primary == SQLITE_CONSTRAINT || primary == SQLITE_MISMATCH;
}

// Writes a probe key over the range of values the game stores, new and over
// itself, and reads it back, all inside a transaction that is rolled back: in
// WAL mode nothing reaches the disk. Any view, trigger, constraint or column
// of the table that would refuse a real write refuses this one.
int probeWrites(sqlite3* h, sqlite3_stmt* get, sqlite3_stmt* put, std::string& why) {
  int rc = sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return rc;
  static constexpr const char* kKey = "zx-shape-probe";
  for (int64_t v : {int64_t(0), int64_t(1), int64_t(-1), int64_t(INT32_MAX), int64_t(INT32_MIN)}) {
    sqlite3_bind_text(put, 1, kKey, -1, SQLITE_STATIC);
    sqlite3_bind_int64(put, 2, v);
    rc = sqlite3_step(put);
    sqlite3_reset(put);
    if (rc != SQLITE_DONE) break;
    sqlite3_bind_text(get, 1, kKey, -1, SQLITE_STATIC);
    rc = sqlite3_step(get);
    int64_t back = 0;
    const bool same = rc == SQLITE_ROW && storedNumber(get, 0, back) && back == v;
    sqlite3_reset(get);
    if (rc != SQLITE_ROW) break;
    if (!same) {
      rc = SQLITE_MISMATCH;
      why = "a value written does not read back";
      break;
    }
    rc = SQLITE_OK;
  }
  if (rc != SQLITE_OK && why.empty()) why = sqlite3_errmsg(h);
  sqlite3_clear_bindings(put);
  sqlite3_clear_bindings(get);
  sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
  return rc;
}

bool readAll(sqlite3* h, std::unordered_map<std::string, int64_t>& out) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(h, "SELECT key, value FROM settings", -1, &st, nullptr) != SQLITE_OK) return false;
  int rc = SQLITE_ROW;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    int64_t v = 0;
    if (key && storedNumber(st, 1, v)) out[key] = v;
  }
  sqlite3_finalize(st);
  return rc == SQLITE_DONE;
}

}  // namespace

bool isCorrupt(int rc) {
  return (rc & 0xff) == SQLITE_NOTADB || (rc & 0xff) == SQLITE_CORRUPT;
}
bool isBusy(int rc) {
  return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
}

bool storedNumber(sqlite3_stmt* st, int col, int64_t& out) {
  switch (sqlite3_column_type(st, col)) {
    case SQLITE_INTEGER:
      out = sqlite3_column_int64(st, col);
      return true;
    case SQLITE_FLOAT:
      return fromDouble(sqlite3_column_double(st, col), out);
    case SQLITE_TEXT:
      return fromText(reinterpret_cast<const char*>(sqlite3_column_text(st, col)), out);
    default:
      return false;
  }
}

bool readSnapshot(const std::string& name, int flags, std::unordered_map<std::string, int64_t>& out) {
  sqlite3* h = nullptr;
  bool ok = sqlite3_open_v2(name.c_str(), &h, flags, nullptr) == SQLITE_OK;
  if (ok) {
    sqlite3_busy_timeout(h, 200);
    ok = readAll(h, out);
  }
  sqlite3_close(h);
  if (!ok) out.clear();
  return ok;
}

Attempt tryOpen(const std::string& path) {
  Attempt a;
  sqlite3* h = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  auto fail = [&](const char* what, int code) {
    a.rc = code;
    a.otherShape = a.otherShape && isShapeFault(code);
    a.why = std::string(what) + ": " + (h ? sqlite3_errmsg(h) : sqlite3_errstr(code));
    if (a.get) sqlite3_finalize(a.get);
    if (a.put) sqlite3_finalize(a.put);
    a.get = a.put = nullptr;
    if (h) sqlite3_close(h);
    return a;
  };
  if (rc != SQLITE_OK) return fail("open", h ? sqlite3_extended_errcode(h) : rc);
  sqlite3_extended_result_codes(h, 1);
  sqlite3_busy_timeout(h, kBusyTimeoutMs);
  // WAL with synchronous=NORMAL: a commit is an append to the log without an
  // fsync, so it costs microseconds, and the data is in the OS the moment the
  // call returns; only a power cut could take it back, a killed process cannot.
  if ((rc = sqlite3_exec(h, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr)) != SQLITE_OK)
    return fail("journal", rc);
  if ((rc = sqlite3_exec(h, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr)) != SQLITE_OK)
    return fail("sync", rc);
  sqlite3_stmt* check = nullptr;
  if ((rc = sqlite3_prepare_v2(h, "PRAGMA quick_check", -1, &check, nullptr)) != SQLITE_OK)
    return fail("check", rc);
  rc = sqlite3_step(check);
  const unsigned char* verdict = rc == SQLITE_ROW ? sqlite3_column_text(check, 0) : nullptr;
  const bool healthy = verdict && std::strcmp(reinterpret_cast<const char*>(verdict), "ok") == 0;
  sqlite3_finalize(check);
  if (!healthy) return fail("integrity check", rc == SQLITE_ROW || rc == SQLITE_DONE ? SQLITE_CORRUPT : rc);
  if ((rc = sqlite3_exec(h, "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY, value INTEGER)",
                         nullptr, nullptr, nullptr)) != SQLITE_OK)
    return fail("create table", rc);
  // From here on a refusal by SQLite means the table is not one we can use.
  a.otherShape = true;
  if ((rc = sqlite3_prepare_v2(h, "SELECT value FROM settings WHERE key = ?1", -1, &a.get, nullptr)) !=
      SQLITE_OK)
    return fail("settings table of another shape", rc);
  if ((rc = sqlite3_prepare_v2(h,
                               "INSERT INTO settings (key, value) VALUES (?1, ?2) "
                               "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                               -1, &a.put, nullptr)) != SQLITE_OK)
    return fail("settings table of another shape", rc);
  std::string why;
  if ((rc = probeWrites(h, a.get, a.put, why)) != SQLITE_OK) {
    a.rc = rc;
    a.otherShape = isShapeFault(rc);
    a.why = std::string(a.otherShape ? "settings table of another shape: " : "trial write: ") + why;
    sqlite3_finalize(a.get);
    sqlite3_finalize(a.put);
    a.get = a.put = nullptr;
    sqlite3_close(h);
    return a;
  }
  a.otherShape = false;
  a.db = h;
  return a;
}

}  // namespace zx::profile_file
