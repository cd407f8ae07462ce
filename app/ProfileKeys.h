// Every key the game keeps in the player's profile, with the default that
// every reader passes, and small typed helpers that read and write through
// the settings store. A key is always used with one type; the typed key
// records (profile::MUSIC, profile::TOTALCOINS, ...) make that impossible to
// get wrong.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>

#include "engine/SettingsStore.h"

namespace keys {
constexpr const char* MUSIC = "MUSIC";
constexpr const char* SOUND = "SOUND";
constexpr const char* INPUT = "INPUT";
constexpr const char* COPNUM = "COPNUM";
constexpr const char* COP1 = "COP1";
constexpr const char* COP2 = "COP2";
constexpr const char* COP3 = "COP3";
constexpr const char* COP4 = "COP4";
constexpr const char* COP5 = "COP5";
constexpr const char* TOTALCOINS = "TOTALCOINS";
constexpr const char* BESTSCORE = "BESTSCORE";
constexpr const char* TOTALSCORE = "TOTALSCORE";
constexpr const char* TOTALTIME = "TOTALTIME";
constexpr const char* NOGAMES = "NOGAMES";
constexpr const char* GAMECOMP = "GAMECOMP";
constexpr const char* COP1DIS = "COP1DIS";
constexpr const char* COP2DIS = "COP2DIS";
constexpr const char* COP3DIS = "COP3DIS";
constexpr const char* COP4DIS = "COP4DIS";
constexpr const char* COP5DIS = "COP5DIS";
constexpr const char* TEN2000 = "TEN2000";
constexpr const char* FIVE3000 = "FIVE3000";
constexpr const char* GRCOLL = "GRCOLL";
constexpr const char* TUTORIALCOMPLETED = "TUTORIALCOMPLETED";
constexpr const char* FIRSTGS = "FIRSTGS";
constexpr const char* GAMESERVICES = "GAMESERVICES";
constexpr const char* SCNUM = "SCNUM";
// Our own: fewer and softer full-screen flashes in the story scenes.
constexpr const char* REDUCEFLASHING = "REDUCEFLASHING";
// Our own: each copter's best distance, for the results panel's "New best!".
constexpr const char* COP1BEST = "COP1BEST";
constexpr const char* COP2BEST = "COP2BEST";
constexpr const char* COP3BEST = "COP3BEST";
constexpr const char* COP4BEST = "COP4BEST";
constexpr const char* COP5BEST = "COP5BEST";
// Our own: the ghost of the best run flies beside the player.
constexpr const char* GHOST = "GHOST";
// Our own: the day's flight, the date last flown (yyyymmdd), its best
// distance, and the days flown one after the other.
constexpr const char* DAILYDAY = "DAILYDAY";
constexpr const char* DAILYBEST = "DAILYBEST";
constexpr const char* DAILYSTREAK = "DAILYSTREAK";

constexpr int kCopterCount = 5;
constexpr bool isCopterIndex(int index) {
  return index >= 0 && index < kCopterCount;
}
// "COP1".."COP5" for catalogue index 0..4; "" outside that range.
constexpr const char* copOwned(int index) {
  constexpr const char* names[kCopterCount] = {COP1, COP2, COP3, COP4, COP5};
  return isCopterIndex(index) ? names[index] : "";
}
// "COP1DIS".."COP5DIS" for catalogue index 0..4; "" outside that range.
constexpr const char* copDistance(int index) {
  constexpr const char* names[kCopterCount] = {COP1DIS, COP2DIS, COP3DIS, COP4DIS, COP5DIS};
  return isCopterIndex(index) ? names[index] : "";
}
// "COP1BEST".."COP5BEST" for catalogue index 0..4; "" outside that range.
constexpr const char* copBest(int index) {
  constexpr const char* names[kCopterCount] = {COP1BEST, COP2BEST, COP3BEST, COP4BEST, COP5BEST};
  return isCopterIndex(index) ? names[index] : "";
}
}  // namespace keys

// The default each key reads as on a fresh install.
namespace defaults {
constexpr bool MUSIC = true;
constexpr bool SOUND = true;
constexpr int INPUT = 0;
constexpr int COPNUM = 0;
constexpr bool COP1 = true;
constexpr bool COP2 = false;
constexpr bool COP3 = false;
constexpr bool COP4 = false;
constexpr bool COP5 = false;
constexpr int TOTALCOINS = 0;
constexpr int BESTSCORE = 0;
constexpr int TOTALSCORE = 0;
constexpr int TOTALTIME = 0;
constexpr int NOGAMES = 0;
constexpr int GAMECOMP = 0;
constexpr int COP1DIS = 0;
constexpr int COP2DIS = 0;
constexpr int COP3DIS = 0;
constexpr int COP4DIS = 0;
constexpr int COP5DIS = 0;
constexpr int TEN2000 = 0;
constexpr int FIVE3000 = 0;
constexpr int GRCOLL = 0;
constexpr bool TUTORIALCOMPLETED = false;
constexpr bool FIRSTGS = true;
constexpr bool GAMESERVICES = true;
constexpr int SCNUM = 1;
// Safe for photosensitive players until they choose otherwise.
constexpr bool REDUCEFLASHING = true;
constexpr bool GHOST = true;
constexpr int DAILYDAY = 0;
constexpr int DAILYBEST = 0;
constexpr int DAILYSTREAK = 0;
// Only the first copter is owned on a fresh install.
constexpr bool copOwned(int index) {
  return index == 0;
}
}  // namespace defaults

// An integer key with the range its value may take: a value read or
// written outside it is brought to the nearest end (counters never wrap,
// a balance never goes below 0).
struct IntKey {
  const char* name;
  int defaultValue;
  int lowest = INT_MIN;
  int highest = INT_MAX;
};
struct BoolKey {
  const char* name;
  bool defaultValue;
};

namespace profile {
constexpr BoolKey MUSIC{keys::MUSIC, defaults::MUSIC};
constexpr BoolKey SOUND{keys::SOUND, defaults::SOUND};
constexpr IntKey INPUT{keys::INPUT, defaults::INPUT};
constexpr IntKey COPNUM{keys::COPNUM, defaults::COPNUM};
constexpr BoolKey COP1{keys::COP1, defaults::COP1};
constexpr BoolKey COP2{keys::COP2, defaults::COP2};
constexpr BoolKey COP3{keys::COP3, defaults::COP3};
constexpr BoolKey COP4{keys::COP4, defaults::COP4};
constexpr BoolKey COP5{keys::COP5, defaults::COP5};
constexpr IntKey TOTALCOINS{keys::TOTALCOINS, defaults::TOTALCOINS, 0};
constexpr IntKey BESTSCORE{keys::BESTSCORE, defaults::BESTSCORE, 0};
constexpr IntKey TOTALSCORE{keys::TOTALSCORE, defaults::TOTALSCORE, 0};
constexpr IntKey TOTALTIME{keys::TOTALTIME, defaults::TOTALTIME, 0};
constexpr IntKey NOGAMES{keys::NOGAMES, defaults::NOGAMES, 0};
constexpr IntKey GAMECOMP{keys::GAMECOMP, defaults::GAMECOMP, 0};
constexpr IntKey COP1DIS{keys::COP1DIS, defaults::COP1DIS, 0};
constexpr IntKey COP2DIS{keys::COP2DIS, defaults::COP2DIS, 0};
constexpr IntKey COP3DIS{keys::COP3DIS, defaults::COP3DIS, 0};
constexpr IntKey COP4DIS{keys::COP4DIS, defaults::COP4DIS, 0};
constexpr IntKey COP5DIS{keys::COP5DIS, defaults::COP5DIS, 0};
constexpr IntKey TEN2000{keys::TEN2000, defaults::TEN2000, 0};
constexpr IntKey FIVE3000{keys::FIVE3000, defaults::FIVE3000, 0};
constexpr IntKey GRCOLL{keys::GRCOLL, defaults::GRCOLL, 0};
constexpr BoolKey TUTORIALCOMPLETED{keys::TUTORIALCOMPLETED, defaults::TUTORIALCOMPLETED};
constexpr BoolKey FIRSTGS{keys::FIRSTGS, defaults::FIRSTGS};
constexpr BoolKey GAMESERVICES{keys::GAMESERVICES, defaults::GAMESERVICES};
constexpr IntKey SCNUM{keys::SCNUM, defaults::SCNUM};
constexpr BoolKey REDUCEFLASHING{keys::REDUCEFLASHING, defaults::REDUCEFLASHING};
constexpr BoolKey GHOST{keys::GHOST, defaults::GHOST};
constexpr IntKey DAILYDAY{keys::DAILYDAY, defaults::DAILYDAY, 0};
constexpr IntKey DAILYBEST{keys::DAILYBEST, defaults::DAILYBEST, 0};
constexpr IntKey DAILYSTREAK{keys::DAILYSTREAK, defaults::DAILYSTREAK, 0};

// The ownership key of catalogue index 0..4 (COP1..COP5).
constexpr BoolKey copOwned(int index) {
  return {keys::copOwned(index), defaults::copOwned(index)};
}
// The distance counter of catalogue index 0..4 (COP1DIS..COP5DIS).
constexpr IntKey copDistance(int index) {
  return {keys::copDistance(index), 0, 0};
}
// The best distance of catalogue index 0..4 (COP1BEST..COP5BEST).
constexpr IntKey copBest(int index) {
  return {keys::copBest(index), 0, 0};
}

inline zx::SettingsStore& store() {
  return zx::SettingsStore::getInstance();
}
inline int clampTo(IntKey k, int64_t value) {
  return static_cast<int>(std::clamp<int64_t>(value, k.lowest, k.highest));
}
inline int get(IntKey k) {
  return clampTo(k, store().getIntegerForKey(k.name, k.defaultValue));
}
inline bool get(BoolKey k) {
  return store().getBoolForKey(k.name, k.defaultValue);
}
inline void set(IntKey k, int value) {
  store().setIntegerForKey(k.name, clampTo(k, value));
}
inline void set(BoolKey k, bool value) {
  store().setBoolForKey(k.name, value);
}
// Writes inside one scope reach the profile together or not at all.
using Transaction = zx::SettingsStore::Transaction;

// a + b, held at the ends of the int range instead of wrapping.
inline int saturatingAdd(int a, int b) {
  return static_cast<int>(std::clamp<int64_t>(int64_t(a) + b, INT_MIN, INT_MAX));
}
// Read, add, write back; returns the new value (run-end counters), which
// stays within the key's range.
inline int add(IntKey k, int delta) {
  const int v = clampTo(k, int64_t(get(k)) + delta);
  set(k, v);
  return v;
}
// The copter to fly: "COPNUM" when it names an owned model, else the first
// owned model (the first of the catalogue when the profile owns none).
inline int flownCopter() {
  const int chosen = get(COPNUM);
  if (keys::isCopterIndex(chosen) && get(copOwned(chosen))) return chosen;
  for (int i = 0; i < keys::kCopterCount; ++i)
    if (get(copOwned(i))) return i;
  return 0;
}
}  // namespace profile
