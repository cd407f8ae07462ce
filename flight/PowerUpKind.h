// The five power-ups, the code a lane's slot keeps for the pickup waiting in
// it, and the table that picks the kind of each new pickup.
#pragma once

namespace powerup {

enum Kind : int { SHIELD = 0, BOOST = 1, SHOOTING = 2, COIN_X2 = 3, MAGNET = 4 };
constexpr int kKinds = 5;

// Boosts a run offers: none after the fourth.
constexpr int kMaxBoosts = 4;

// Metres, counted on the distance the HUD shows.
constexpr int kPlacementGap = 149;     // a lane's next pickup comes more than this after its last
constexpr int kShieldEndMetres = 12;   // a struck shield flickers out over this
constexpr int kBoostDashMetres = 149;  // wind-up and dash while metres since pickup are within this
constexpr int kBoostEndMetres = 170;   // then flicker until this is passed
constexpr int kCoinX2Metres = 100;     // coins count twice over this from the pickup
constexpr int kMagnetMetres = 100;     // the magnet pulls over this from the pickup

// The kind for a uniform draw r in [0, 1), first matching row: shield,
// coin doubling, magnet in fifths; then the shot (a shield or coin doubling
// while one is ready); then the boost while the run has boosts left, else a
// shot, shield or magnet.
constexpr Kind kindFor(double r, bool shootReady, int boostCount) {
  if (r <= 0.2) return SHIELD;
  if (r <= 0.4) return COIN_X2;
  if (r <= 0.6) return MAGNET;
  if (r <= 0.8) {
    if (!shootReady) return SHOOTING;
    return r <= 0.7 ? SHIELD : COIN_X2;
  }
  if (boostCount < kMaxBoosts) return BOOST;
  if (!shootReady && r <= 0.86) return SHOOTING;
  if (r <= 0.92) return SHIELD;
  return MAGNET;
}

// The pickup's art: a sheet frame, except the magnet's own image file.
constexpr const char* pickupImage(Kind k) {
  switch (k) {
    case SHIELD:
      return "shieldcoin.png";
    case BOOST:
      return "boostcoin.png";
    case SHOOTING:
      return "shootcoin.png";
    case COIN_X2:
      return "coinsx2.png";
    case MAGNET:
      return "magCoin.png";
  }
  return "";
}
constexpr bool pickupIsFile(Kind k) {
  return k == MAGNET;
}

// The trace's name of each kind.
constexpr const char* traceName(Kind k) {
  switch (k) {
    case SHIELD:
      return "shield";
    case BOOST:
      return "boost";
    case SHOOTING:
      return "shot";
    case COIN_X2:
      return "coinx2";
    case MAGNET:
      return "magnet";
  }
  return "";
}

}  // namespace powerup
