#include "engine/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Stage.h"

namespace zx {

namespace {
uint64_t g_arrivalCounter = 0;

bool drawsBefore(const Ptr<Node>& a, const Ptr<Node>& b) {
  if (a->getLocalZOrder() != b->getLocalZOrder()) return a->getLocalZOrder() < b->getLocalZOrder();
  return a->getArrivalOrder() < b->getArrivalOrder();
}
}  // namespace

Ptr<Node> Node::create() {
  return std::make_shared<Node>();
}

Node::Node() {
  cascadeOpacity_ = true;
}

Node::~Node() {
  // Children may outlive us (a pool can hold them): they must not point back,
  // nor keep their work on a stage they no longer reach.
  for (const Ptr<Node>& c : children_) {
    c->parent_ = nullptr;
    c->leaveStage();
  }
  if (stage_ && onStage_) stage_->forget(this);
  if (listenedBy_) listenedBy_->removeListenersForNode(this);
}

// --- hierarchy -------------------------------------------------------------

void Node::addChild(const Ptr<Node>& child) {
  addChild(child, child ? child->localZ_ : 0);
}

void Node::addChild(const Ptr<Node>& child, int localZOrder, int tag) {
  if (child) child->tag_ = tag;
  addChild(child, localZOrder);
}

void Node::addChild(const Ptr<Node>& child, int localZOrder, const std::string& name) {
  if (child) child->name_ = name;
  addChild(child, localZOrder);
}

void Node::addChild(const Ptr<Node>& child, int localZOrder) {
  if (!child) {
    log("Node::addChild: null child ignored");
    return;
  }
  if (child.get() == this || child->parent_) {
    log("Node::addChild: child already has a parent; ignored");
    return;
  }
  for (const Node* p = this; p; p = p->parent_) {
    if (p == child.get()) {
      log("Node::addChild: adding an ancestor as a child would make a loop; ignored");
      return;
    }
  }
  child->parent_ = this;
  child->localZ_ = localZOrder;
  child->arrival_ = ++g_arrivalCounter;
  children_.push_back(child);
  childrenDirty_ = true;
  boundsChanged();
  if (stage_) child->joinStage(stage_);
  if (running_) child->onEnter();
}

void Node::removeChild(Node* child, bool cleanupChild) {
  if (!child || child->parent_ != this) return;
  auto it = std::find_if(children_.begin(), children_.end(),
                         [child](const Ptr<Node>& c) { return c.get() == child; });
  if (it == children_.end()) return;
  Ptr<Node> keep = *it;  // the child may hold the last reference to itself
  if (keep->running_) keep->onExit();
  if (cleanupChild) keep->cleanup();
  // onExit/cleanup may have run game code that changed the list: look again.
  it = std::find(children_.begin(), children_.end(), keep);
  if (it != children_.end()) children_.erase(it);
  keep->parent_ = nullptr;
  boundsChanged();
  keep->leaveStage();
}

void Node::removeFromParent() {
  removeFromParentAndCleanup(true);
}

void Node::removeFromParentAndCleanup(bool cleanupSelf) {
  if (parent_) parent_->removeChild(this, cleanupSelf);
}

void Node::removeAllChildren() {
  std::vector<Ptr<Node>> old;
  old.swap(children_);
  boundsChanged();
  for (const Ptr<Node>& c : old) {
    if (c->running_) c->onExit();
    c->cleanup();
    c->parent_ = nullptr;
    c->leaveStage();
  }
}

void Node::removeChildByTag(int tag, bool cleanupChild) {
  if (Node* c = getChildByTag(tag)) removeChild(c, cleanupChild);
}

Node* Node::getChildByTag(int tag) const {
  // Direct children only; with duplicate tags the first in the current list order wins, and
  // sorting can change which that is.
  for (const Ptr<Node>& c : children_)
    if (c->tag_ == tag) return c.get();
  return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
  for (const Ptr<Node>& c : children_)
    if (c->name_ == name) return c.get();
  return nullptr;
}

void Node::setLocalZOrder(int z) {
  if (z == localZ_) return;
  localZ_ = z;
  if (parent_) parent_->childrenDirty_ = true;
}

Scene* Node::getScene() const {
  for (const Node* n = this; n; n = n->parent_) {
    if (auto* s = dynamic_cast<const Scene*>(n)) return const_cast<Scene*>(s);
  }
  return nullptr;
}

void Node::sortChildren() {
  if (!childrenDirty_) return;
  // Arrival orders differ, so the order is total and an in-place sort (no
  // scratch buffer, unlike a stable sort) gives the same result.
  std::sort(children_.begin(), children_.end(), drawsBefore);
  childrenDirty_ = false;
}

// --- transform -------------------------------------------------------------

// A moved, turned or scaled node keeps its own bounds (they are in its own
// space); its parent's no longer hold.
void Node::transformChanged() {
  transformDirty_ = true;
  if (parent_) parent_->boundsChanged();
}

void Node::setPosition(Vec2 p) {
  if (p == position_) return;
  position_ = p;
  transformChanged();
}
void Node::setAnchorPoint(Vec2 a) {
  if (a == anchor_) return;
  anchor_ = a;
  transformChanged();
}
void Node::setIgnoreAnchorPointForPosition(bool ignore) {
  if (ignore == ignoreAnchor_) return;
  ignoreAnchor_ = ignore;
  transformChanged();
}
void Node::setRotation(float degrees) {
  if (degrees == rotation_) return;
  rotation_ = degrees;
  transformChanged();
}
void Node::setScale(float s) {
  setScale(s, s);
}
void Node::setScale(float sx, float sy) {
  if (sx == scaleX_ && sy == scaleY_) return;
  scaleX_ = sx;
  scaleY_ = sy;
  transformChanged();
}
void Node::setScaleX(float sx) {
  setScale(sx, scaleY_);
}
void Node::setScaleY(float sy) {
  setScale(scaleX_, sy);
}
void Node::setContentSize(Size s) {
  contentSize_ = s;
  contentChanged();
}

Rect Node::getBoundingBox() const {
  const Size s = getContentSize();
  return getNodeToParentTransform().apply(Rect(0, 0, s.width, s.height));
}

Affine Node::getNodeToParentTransform() const {
  if (!transformDirty_) return localTransform_;
  // Asking a label for its size may rebuild it, which marks the transform
  // stale again: the flag is cleared only after.
  const Size s = getContentSize();
  const Vec2 anchorPts(anchor_.x * s.width, anchor_.y * s.height);
  // With the anchor ignored the position names the lower-left corner; turning
  // and scaling still happen about the anchor.
  const Vec2 pivot = ignoreAnchor_ ? position_ + anchorPts : position_;
  const float rad = rotation_ * kDegToRad;
  const float cs = std::cos(rad), sn = std::sin(rad);
  // Clockwise positive with y up: R = [cos sin; -sin cos].
  Affine t;
  t.a = cs * scaleX_;
  t.b = -sn * scaleX_;
  t.c = sn * scaleY_;
  t.d = cs * scaleY_;
  t.tx = pivot.x - (t.a * anchorPts.x + t.c * anchorPts.y);
  t.ty = pivot.y - (t.b * anchorPts.x + t.d * anchorPts.y);
  localTransform_ = t;
  transformDirty_ = false;
  return t;
}

Affine Node::getNodeToWorldTransform() const {
  Affine t = getNodeToParentTransform();
  // Each ancestor goes on the left, so the node's own transform is applied to a point first.
  for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform() * t;
  return t;
}

Affine Node::getWorldToNodeTransform() const {
  // A zero scale on this node or an ancestor flattens the matrix, which then has no true inverse.
  return getNodeToWorldTransform().inverse();
}
Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const {
  return getWorldToNodeTransform().apply(worldPoint);
}
Vec2 Node::convertToWorldSpace(Vec2 nodePoint) const {
  return getNodeToWorldTransform().apply(nodePoint);
}

// --- actions ---------------------------------------------------------------

Stage& Node::work() {
  if (stage_) {
    onStage_ = true;
    return *stage_;
  }
  // Room for a few actions: most nodes that start work off stage start one.
  if (!own_) own_ = std::make_unique<Stage>(4);
  return *own_;
}

void Node::joinStage(Stage* stage) {
  if (stage_ == stage) return;
  leaveStage();
  stage_ = stage;
  if (!stage) return;
  if (own_ && own_->holds(this)) {
    stage->adoptFrom(*own_, this);
    onStage_ = true;
  }
  for (const Ptr<Node>& c : children_) c->joinStage(stage);
}

void Node::leaveStage() {
  if (!stage_) return;
  Stage* from = stage_;
  stage_ = nullptr;
  if (onStage_ && from->holds(this)) work().adoptFrom(*from, this);
  onStage_ = false;
  for (const Ptr<Node>& c : children_) c->leaveStage();
}

Action* Node::runAction(const Ptr<Action>& action) {
  if (!action) return nullptr;
  work().actions.addAction(action, this);
  return action.get();
}

Action* Node::restartAction(const Ptr<Action>& action) {
  if (!action) return nullptr;
  stopAction(action.get());
  return runAction(action);
}

void Node::stopAction(Action* action) {
  if (Stage* s = findWork()) s->actions.removeAction(action);
}
void Node::stopActionByTag(int tag) {
  if (Stage* s = findWork()) s->actions.removeActionByTag(tag, this);
}
void Node::stopAllActions() {
  if (Stage* s = findWork()) s->actions.removeAllActionsFromTarget(this);
}
Action* Node::getActionByTag(int tag) const {
  const Stage* s = findWork();
  return s ? s->actions.getActionByTag(tag, this) : nullptr;
}
int Node::getNumberOfRunningActions() const {
  const Stage* s = findWork();
  return s ? s->actions.numberOfRunningActionsInTarget(this) : 0;
}

// --- timers ----------------------------------------------------------------

void Node::scheduleUpdate() {
  work().scheduler.scheduleUpdate(this);
}
void Node::unscheduleUpdate() {
  if (Stage* s = findWork()) s->scheduler.unscheduleUpdate(this);
}
bool Node::isUpdateScheduled() const {
  const Stage* s = findWork();
  return s && s->scheduler.isUpdateScheduled(this);
}
void Node::update(float) {}

void Node::schedule(std::function<void(float)> callback, const std::string& key) {
  work().scheduler.schedule(std::move(callback), this, key, 0, true);
}
void Node::schedule(std::function<void(float)> callback, float interval, const std::string& key) {
  work().scheduler.schedule(std::move(callback), this, key, interval, true);
}
void Node::scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key) {
  work().scheduler.schedule(std::move(callback), this, key, delay, false);
}
void Node::unschedule(const std::string& key) {
  if (Stage* s = findWork()) s->scheduler.unschedule(key, this);
}
bool Node::isScheduled(const std::string& key) const {
  const Stage* s = findWork();
  return s && s->scheduler.isScheduled(key, this);
}
void Node::unscheduleAllCallbacks() {
  if (Stage* s = findWork()) s->scheduler.unscheduleAllForTarget(this);
}

// Actions and timers only step for running, unpaused targets, so pausing is
// just the flag: elapsed times stand still and pick up where they were.
void Node::pause() {
  paused_ = true;
}
void Node::resume() {
  paused_ = false;
}

void Node::cleanup() {
  // Cleared first: a stop hook that starts something again sets it again.
  onStage_ = false;
  if (Stage* s = findWork()) {
    s->actions.removeAllActionsFromTarget(this);
    s->scheduler.unscheduleAllForTarget(this);
  }
  if (listenedBy_) listenedBy_->removeListenersForNode(this);
  const std::vector<Ptr<Node>> kids = children_;  // game code may edit the list
  for (const Ptr<Node>& c : kids) c->cleanup();
}

// --- lifecycle -------------------------------------------------------------

void Node::onEnter() {
  // Set before the loop, so a child that game code adds meanwhile enters through addChild; one
  // removed and added again has then entered already and is skipped below. An override must call
  // this version, or the node never counts as running and its children do not enter.
  running_ = true;
  const std::vector<Ptr<Node>> kids = children_;
  for (const Ptr<Node>& c : kids)
    if (c->parent_ == this && !c->running_) c->onEnter();
}

void Node::onExit() {
  // Cleared first, so a child added by game code during the exit does not enter.
  running_ = false;
  const std::vector<Ptr<Node>> kids = children_;
  for (const Ptr<Node>& c : kids)
    if (c->parent_ == this && c->running_) c->onExit();
}

// --- drawing ---------------------------------------------------------------

void Node::visit(Renderer& renderer, const Affine& parentToWorld, float parentOpacity) {
  if (!visible_) return;
  const Affine world = parentToWorld * getNodeToParentTransform();
  if (outsideView(renderer, world)) return;
  sortChildren();
  const float opacity = parentOpacity * (float(opacity_) / 255.0f);
  const float childOpacity = cascadeOpacity_ ? opacity : 1.0f;
  // Index loop: drawing runs no game code, but a custom draw step could still
  // add to the list, and indices stay valid where iterators would not. Nothing
  // drawn removes a child, so no reference is taken (it would cost two atomic
  // counts a node, every frame). Hidden children (idle pooled objects) are
  // passed over here, without a call.
  size_t i = 0;
  for (; i < children_.size() && children_[i]->localZ_ < 0; ++i) {
    Node* child = children_[i].get();
    if (child->visible_) child->visit(renderer, world, childOpacity);
  }
  draw(renderer, world, opacity);
  for (; i < children_.size(); ++i) {
    Node* child = children_[i].get();
    if (child->visible_) child->visit(renderer, world, childOpacity);
  }
}

void Node::draw(Renderer&, const Affine&, float) {}

// Follows the same order as visit and must change along with it, except that hidden nodes are
// numbered too. With the counter at 0 and children at z -1 and 2, the first child gets 1, the root
// 2 and the other child 3.
void Node::assignDrawOrder(Node* root, uint64_t& counter) {
  if (!root) return;
  root->sortChildren();
  size_t i = 0;
  for (; i < root->children_.size() && root->children_[i]->localZ_ < 0; ++i)
    assignDrawOrder(root->children_[i].get(), counter);
  root->drawOrder_ = ++counter;
  for (; i < root->children_.size(); ++i) assignDrawOrder(root->children_[i].get(), counter);
}

}  // namespace zx
