// Where the obstacle lanes get their next pattern from: the run's rules,
// which know the distance and the level.
#pragma once

class ObstaclePattern;

class PatternSource {
 public:
  // Fills `pattern` with the next batch for its lane and returns it.
  virtual ObstaclePattern* getPattern(ObstaclePattern* pattern) = 0;

 protected:
  ~PatternSource() = default;
};
