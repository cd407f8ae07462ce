// What the two ground-rock clusters share: the boulder sprites, the body
// outlined from "obsshape.json" and the explosion that blasts every boulder.
// The clusters differ only in their boulders, outlines and name.
#pragma once

#include <box2d/box2d.h>

#include <initializer_list>

#include "engine/Action.h"
#include "engine/Node.h"
#include "engine/Sprite.h"

namespace groundrock {

// The main boulder on `layer`: a rock by its tag, named `name` while armed.
zx::Ptr<zx::Sprite> mainBoulder(zx::Node* layer, const char* name);
// `count` more boulders, children of `main`, placed by the caller.
void addBoulders(zx::Sprite* main, zx::Ptr<zx::Sprite>* boulders, int count);
// `count` empty sprites on `layer` for the blasts.
void addBlasts(zx::Node* layer, zx::Ptr<zx::Sprite>* blasts, int count);
// A kinematic body for `sprite` with the named outlines and the ground-rock
// filter; false when the shape file cannot be parsed (no fixtures then).
bool makeBody(b2World* world, zx::Sprite* sprite, std::initializer_list<const char*> shapes, b2Body*& body);
// Sprite and body to `pos`, in play-field units.
void place(zx::Sprite* sprite, b2Body* body, float ptm, zx::Vec2 pos);
// A hit cluster (marked marker::EXPLODE) blasts on the main boulder and on each of
// the `boulderCount` others, hides, and is named `armedName` again so the
// explosion runs once per hit.
void checkExplosion(zx::Sprite* sprite, b2Body* body, zx::Size blastSize, zx::Ptr<zx::Sprite>* boulders,
                    int boulderCount, zx::Ptr<zx::Sprite>* blasts, zx::Ptr<zx::Animate>* blastActions,
                    const char* armedName);

}  // namespace groundrock
