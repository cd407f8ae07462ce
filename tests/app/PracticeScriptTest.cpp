// The practice flight as a new player flies it, in the real binary: from the
// main menu's play button through the whole course to the story intro, by
// the committed input scripts (one a screen shape, tests/data/practice-*.txt,
// written by tools/practice_script.py). Then the next play skips the practice.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "engine/SettingsStore.h"
#include "tutorial/TutorialCourse.h"

namespace {

// A file that cannot be opened gives an empty list, not an error; for a script this shows up as a
// frame count of 0 in the test.
std::vector<std::string> readLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> out;
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// What the script's header says: how many frames it plays, and at which
// frame each dialog came when it was written.
struct ScriptHeader {
  int frames = 0;
  std::map<int, int> dialogFrame;  // step -> frame
};

// A line starting "# dialog 3 at frame 410:" sets dialogFrame[3] to 410. The pattern takes a
// single digit for the step, so only steps 0 to 9 can be read; other lines are passed over.
ScriptHeader readHeader(const std::string& path) {
  ScriptHeader h;
  const std::regex frames("^# frames: (\\d+)"), dialog("^# dialog (\\d) at frame (\\d+):");
  for (const std::string& l : readLines(path)) {
    std::smatch m;
    if (std::regex_search(l, m, frames)) h.frames = std::stoi(m[1]);
    if (std::regex_search(l, m, dialog)) h.dialogFrame[std::stoi(m[1])] = std::stoi(m[2]);
  }
  return h;
}

// One stretch of frames frozen at a dialog.
struct Shown {
  int step = -1;
  std::string text, expected;
  int from = 0, until = -1;  // until: the first frame flying again; -1 never
};

class PracticeScript : public TempProfile {
 protected:
  void SetUp() override {
    TempProfile::SetUp();
    zx::SettingsStore::getInstance().close();  // the binary owns the file
  }
  // Plays the game through the shell with dummy audio and offscreen video, and waits for it to
  // end. Gives the exit code, or -1 if the program did not exit normally. The paths stand in
  // single quotes, so they may hold spaces but no single quote.
  int run(const std::string& args) {
    const std::string cmd =
        "SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen " ZX_BINARY_DIR "/zephyrix --headless " + args +
        " --profile '" + profilePath() + "' >/dev/null 2>'" + (dir / "stderr.txt").string() + "'";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // Takes SQLite's side files away with the database, as a leftover log could bring old values
  // back. Removing a file that is not there is no error.
  void freshProfile() {
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(profilePath() + suffix);
  }
};

// Keys a run end writes; the practice is no run and writes none of them.
const std::set<std::string> kRunRecordKeys = {
    "NOGAMES", "BESTSCORE", "TOTALSCORE", "TOTALTIME", "GAMECOMP", "TOTALCOINS", "COP1DIS",
    "COP2DIS", "COP3DIS",   "COP4DIS",    "COP5DIS",   "TEN2000",  "FIVE3000",   "GRCOLL"};

TEST_F(PracticeScript, FromTheMenuThroughEveryDialogToTheIntroAndNeverAgain) {
  for (const char* size : {"1920x1080", "854x480", "1024x768", "2520x1080", "1280x1024"}) {
    SCOPED_TRACE(size);
    // Each size needs a new profile: the round before stored TUTORIALCOMPLETED, and with it the
    // menu would skip the practice.
    freshProfile();
    const std::string script = std::string(ZX_SOURCE_DIR "/tests/data/practice-") + size + ".txt";
    const ScriptHeader header = readHeader(script);
    ASSERT_GT(header.frames, 0) << script << " has no \"# frames:\" line";
    const std::string trace = (dir / "practice.jsonl").string();
    ASSERT_EQ(run("--start menu --size " + std::string(size) + " --frames " + std::to_string(header.frames) +
                  " --input '" + script + "' --trace '" + trace + "'"),
              0);
    const std::vector<std::string> rows = readLines(trace);
    // The trace has one row per frame, so a short one means the game ended early.
    ASSERT_EQ(rows.size(), static_cast<size_t>(header.frames));

    std::vector<Shown> shown;
    std::vector<std::string> respawns;
    int completedWrites = 0, practiceFrames = 0;
    std::string lastScene, lastStoryPhase, runRecords;
    bool inPracticeAtEnd = false;
    for (const std::string& row : rows) {
      rapidjson::Document d;
      ASSERT_FALSE(d.Parse(row.c_str()).HasParseError()) << row;
      const int frame = d["frame"].GetInt();
      // A row lists the keys in the frame that writes them, which is why adding up over all rows
      // counts writes.
      for (const auto& k : d["profile"].GetObject()) {
        const std::string key = k.name.GetString();
        if (key == "TUTORIALCOMPLETED") {
          ++completedWrites;
          EXPECT_EQ(k.value.GetInt(), 1) << "frame " << frame;  // bools as 0/1
        }
        if (kRunRecordKeys.count(key)) runRecords += key + " at frame " + std::to_string(frame) + "; ";
      }
      // These are overwritten on each row, so after the loop they describe the last frame. They
      // must be set before the continue below, which leaves out rows with no practice in them.
      lastScene = d["scene"].GetString();
      lastStoryPhase =
          d.HasMember("story") && d["story"]["phase"].IsString() ? d["story"]["phase"].GetString() : "";
      inPracticeAtEnd = d.HasMember("tutorial");
      if (!d.HasMember("tutorial")) continue;
      ++practiceFrames;
      const auto& t = d["tutorial"];
      // Being frozen is not enough: without a text it is no dialog.
      const bool atDialog = t["frozen"].GetBool() && t["dialog"].GetStringLength() > 0;
      if (t["respawnRule"].GetStringLength() > 0 &&
          (respawns.empty() || respawns.back() != t["respawnRule"].GetString()))
        respawns.push_back(t["respawnRule"].GetString());
      // A new stretch opens only when the one before has closed. Frozen from frame 410 to 469 and
      // flying at 470 gives from = 410 and until = 470, a single entry for all sixty rows.
      if (atDialog && (shown.empty() || shown.back().until >= 0)) {
        // The trace counts dialog steps from 1, the course and the script header from 0.
        shown.push_back({t["dialogStep"].GetInt() - 1, t["dialog"].GetString(),
                         t["expectedInput"].GetString(), frame, -1});
      } else if (!t["frozen"].GetBool() && !shown.empty() && shown.back().until < 0) {
        shown.back().until = frame;
      }
    }

    // Every dialog in its order, each shown once and answered.
    std::map<int, const Shown*> byStep;
    // The map points into shown, which must not grow from here on.
    for (const Shown& s : shown) {
      EXPECT_EQ(byStep.count(s.step), 0u)
          << "dialog " << s.step << " came twice (again at frame " << s.from << ")";
      byStep[s.step] = &s;
    }
    // Walks the course's own dialogs instead of those seen, so a missing one is noticed.
    for (int step = 0; step < practice::kDialogCount; ++step) {
      const practice::Dialog& want = practice::dialog(step);
      const auto it = byStep.find(step);
      const std::string when =
          header.dialogFrame.count(step)
              ? "the script expects it at frame " + std::to_string(header.dialogFrame.at(step))
              : "the script does not know it";
      if (it == byStep.end()) {
        // Does not end the test, so one run reports every missing or changed dialog.
        ADD_FAILURE() << "dialog " << step << " (\"" << want.text << "\") was never shown; " << when
                      << ". If the course changed, write the scripts again (README: the practice script).";
        continue;
      }
      const Shown& s = *it->second;
      EXPECT_EQ(s.text, want.text) << "dialog " << step;
      EXPECT_EQ(s.expected, want.expected) << "dialog " << step;
      EXPECT_GE(s.until, 0) << "dialog " << step << " (\"" << want.text << "\") shown at frame " << s.from
                            << " was never answered; " << when;
      // The frame is compared only for steps the header names; text and expected input are checked
      // for each dialog that was shown.
      if (header.dialogFrame.count(step)) {
        EXPECT_EQ(s.from, header.dialogFrame.at(step))
            << "dialog " << step << " came at another frame than the "
            << "script was written for";
      }
    }
    EXPECT_TRUE(respawns.empty()) << "the script crashed the copter: " << ::testing::PrintToString(respawns);
    EXPECT_EQ(completedWrites, 1);
    EXPECT_TRUE(runRecords.empty()) << "the practice wrote run records: " << runRecords;
    EXPECT_GT(practiceFrames, 0) << "the menu's play button did not open the practice";
    EXPECT_FALSE(inPracticeAtEnd) << "the practice did not end";
    EXPECT_EQ(lastScene, "GameLayer");
    EXPECT_FALSE(lastStoryPhase.empty()) << "the practice did not hand over to the story intro";

    // The next play skips the practice: the story intro from the first frame.
    const std::string again = (dir / "again.jsonl").string();
    // Uses the profile the first run left behind, with no freshProfile between, since the stored
    // completion is what makes this start skip the practice.
    ASSERT_EQ(run("--start play --size " + std::string(size) + " --frames 5 --trace '" + again + "'"), 0);
    for (const std::string& row : readLines(again)) {
      rapidjson::Document d;
      ASSERT_FALSE(d.Parse(row.c_str()).HasParseError()) << row;
      EXPECT_FALSE(d.HasMember("tutorial")) << "the practice came again: " << row;
      EXPECT_TRUE(d.HasMember("story") && d["story"]["phase"].IsString()) << row;
    }
  }
}

}  // namespace
