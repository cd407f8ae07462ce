// The scene-graph node: a transform, a list of children drawn in z-order, and
// the hooks through which actions, timers and input reach game objects.
//
// Coordinates: y points up, the origin is the lower-left of the parent's
// content box; rotation is in degrees, clockwise positive; the anchor point is
// a fraction of the content size (0.5, 0.5 by default for sprites and labels,
// (0, 0) for plain nodes and layers).
//
// Actions and timers of a node step only while the node is running (part of
// the running scene) and not paused. pause()/resume() affect this node's own
// actions and timers, not its children's. They live on the stage of the
// node's scene (engine/Stage.h); a node in no staged scene keeps them until
// it joins one, in the order they were started.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Ptr.h"

namespace zx {

class Action;
class EventDispatcher;
class Renderer;
class Scene;
class Stage;

class Node : public std::enable_shared_from_this<Node> {
 public:
  static Ptr<Node> create();
  Node();
  virtual ~Node();
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  // --- hierarchy ---------------------------------------------------------
  // Ties in z keep insertion order (the later child is drawn on top).
  void addChild(const Ptr<Node>& child);
  void addChild(const Ptr<Node>& child, int localZOrder);
  void addChild(const Ptr<Node>& child, int localZOrder, int tag);
  void addChild(const Ptr<Node>& child, int localZOrder, const std::string& name);
  // cleanup = true also stops the child's actions and timers.
  void removeChild(Node* child, bool cleanup = true);
  void removeFromParent();  // with cleanup
  void removeFromParentAndCleanup(bool cleanup);
  void removeAllChildren();
  void removeChildByTag(int tag, bool cleanup = true);
  Node* getParent() const { return parent_; }
  const std::vector<Ptr<Node>>& getChildren() const { return children_; }
  Node* getChildByTag(int tag) const;
  Node* getChildByName(const std::string& name) const;
  void setLocalZOrder(int z);
  int getLocalZOrder() const { return localZ_; }
  // The scene this node belongs to, or null when detached.
  Scene* getScene() const;
  // The stage its actions and timers step on: its scene's, or null while it
  // is in no staged scene.
  Stage* getStage() const { return stage_; }
  Ptr<Node> self() { return shared_from_this(); }

  // --- identity ----------------------------------------------------------
  void setTag(int tag) { tag_ = tag; }
  int getTag() const { return tag_; }
  void setName(const std::string& name) { name_ = name; }
  const std::string& getName() const { return name_; }

  // --- transform and look ------------------------------------------------
  virtual void setPosition(Vec2 p);
  void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
  Vec2 getPosition() const { return position_; }
  float getPositionX() const { return position_.x; }
  float getPositionY() const { return position_.y; }
  void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
  void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
  void setAnchorPoint(Vec2 a);
  Vec2 getAnchorPoint() const { return anchor_; }
  // When set, the position places the lower-left corner instead of the anchor.
  void setIgnoreAnchorPointForPosition(bool ignore);
  bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }
  void setRotation(float degrees);
  float getRotation() const { return rotation_; }
  void setScale(float s);
  void setScale(float sx, float sy);
  void setScaleX(float sx);
  void setScaleY(float sy);
  float getScale() const { return scaleX_; }  // x scale
  float getScaleX() const { return scaleX_; }
  float getScaleY() const { return scaleY_; }
  virtual void setOpacity(uint8_t o) { opacity_ = o; }
  uint8_t getOpacity() const { return opacity_; }
  // Opacity multiplies down the tree only when cascading is on (layers and
  // plain nodes cascade by default so a panel fades with its content).
  void setCascadeOpacityEnabled(bool on) { cascadeOpacity_ = on; }
  bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
  virtual void setColor(Color3B c) { color_ = c; }
  Color3B getColor() const { return color_; }
  void setVisible(bool v);
  bool isVisible() const { return visible_; }
  void setFlippedX(bool f);
  void setFlippedY(bool f);
  bool isFlippedX() const { return flipX_; }
  bool isFlippedY() const { return flipY_; }
  virtual void setContentSize(Size s);
  virtual Size getContentSize() const { return contentSize_; }
  // The content box in the parent's space (the transform's bounding box).
  Rect getBoundingBox() const;

  Affine getNodeToParentTransform() const;
  Affine getNodeToWorldTransform() const;
  Affine getWorldToNodeTransform() const;
  Vec2 convertToNodeSpace(Vec2 worldPoint) const;
  Vec2 convertToWorldSpace(Vec2 nodePoint) const;

  // --- actions -----------------------------------------------------------
  // Starts the action on this node and returns it (owned by the action manager).
  Action* runAction(const Ptr<Action>& action);
  // Runs an action kept for reuse from its start again (stopped first if it
  // still runs), so a repeated effect needs no new action.
  Action* restartAction(const Ptr<Action>& action);
  void stopAction(Action* action);
  void stopActionByTag(int tag);
  void stopAllActions();
  Action* getActionByTag(int tag) const;
  int getNumberOfRunningActions() const;

  // --- timers ------------------------------------------------------------
  // scheduleUpdate calls the virtual update(dt) every frame.
  void scheduleUpdate();
  void unscheduleUpdate();
  bool isUpdateScheduled() const;
  virtual void update(float dt);
  // A named timer: interval 0 means every frame; repeat forever unless
  // `once`. Scheduling an existing key replaces it. Any of these may be
  // cancelled from inside its own callback.
  void schedule(std::function<void(float)> callback, const std::string& key);
  void schedule(std::function<void(float)> callback, float interval, const std::string& key);
  void scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key);
  void unschedule(const std::string& key);
  bool isScheduled(const std::string& key) const;
  void unscheduleAllCallbacks();  // timers and update

  // Pauses/resumes this node's actions and timers.
  virtual void pause();
  virtual void resume();
  bool isPaused() const { return paused_; }

  // Stops actions and timers of this node and all descendants.
  void cleanup();

  // --- lifecycle ---------------------------------------------------------
  virtual void onEnter();  // the node joined the running scene
  virtual void onExit();   // the node left it
  bool isRunning() const { return running_; }

  // --- drawing -----------------------------------------------------------
  // visit walks the tree in z-order; draw submits this node's own geometry.
  // A node whose bounds (its content and its visible children's) lie wholly
  // outside the renderer's view is skipped with its whole subtree.
  virtual void visit(Renderer& renderer, const Affine& parentToWorld, float parentOpacity);
  virtual void draw(Renderer& renderer, const Affine& nodeToWorld, float opacity);
  // What draw() covers, in the node's own space; false when it draws
  // nothing itself. A class that overrides draw() overrides this too, or
  // calls setDrawnAnywhere().
  virtual bool contentBounds(Rect& out) const;
  // The box around this node's content and its visible children's, in its
  // own space; false when the subtree draws nothing, or when it has no box
  // (drawn anywhere, or too many children to be worth one).
  bool getSubtreeBounds(Rect& out) const;

  // Order in which the node was last drawn (larger = on top); input uses it.
  uint64_t getDrawOrder() const { return drawOrder_; }
  // Sequence number given when the node joined its parent (z-order ties).
  uint64_t getArrivalOrder() const { return arrival_; }
  // Numbers `root` and its subtree in draw order (what visit would draw last
  // gets the largest number), without drawing. Input priority uses it, so it
  // holds even in frames that are not rendered.
  static void assignDrawOrder(Node* root, uint64_t& counter);

 protected:
  void sortChildren();
  // The content this node draws changed (size, picture, text, geometry):
  // its transform (the anchor is a fraction of the size) and the bounds of
  // its subtree and of every ancestor's are stale.
  void contentChanged() const;
  // The bounds of this node's subtree (and so its ancestors') are stale.
  void boundsChanged() const;
  // Never culled, nor its ancestors: it draws where no bounds say (a
  // callback, a layer drawn against the bare canvas, a scene's root).
  void setDrawnAnywhere() {
    drawnAnywhere_ = true;
    boundsChanged();
  }
  // This node and its subtree move onto `stage` with everything they started
  // (a scene's stage is set by whoever runs it), or off it, taking along what
  // still runs without stopping it.
  void joinStage(Stage* stage);
  void leaveStage();

  Node* parent_ = nullptr;
  std::vector<Ptr<Node>> children_;
  bool childrenDirty_ = false;
  int localZ_ = 0;
  uint64_t arrival_ = 0;
  uint64_t drawOrder_ = 0;
  int tag_ = -1;
  std::string name_;
  Vec2 position_;
  Vec2 anchor_;
  bool ignoreAnchor_ = false;
  float rotation_ = 0;
  float scaleX_ = 1, scaleY_ = 1;
  uint8_t opacity_ = 255;
  bool cascadeOpacity_ = false;
  Color3B color_;
  bool visible_ = true;
  bool flipX_ = false, flipY_ = false;
  Size contentSize_;
  bool running_ = false;
  bool paused_ = false;
  // Set with contentChanged(); a class that keeps what it draws worked out
  // (a sprite's quad) clears it once it has caught up.
  mutable bool contentDirty_ = true;

 private:
  // How much of the subtree a box holds.
  enum class Extent : uint8_t { NOTHING, BOX, ANYWHERE };
  void transformChanged();
  void updateBounds() const;
  bool outsideView(const Renderer& renderer, const Affine& nodeToWorld) const;

  // The node-to-parent transform, rebuilt only after the node moved, turned,
  // scaled or changed its content size.
  mutable Affine localTransform_;
  mutable bool transformDirty_ = true;
  // The subtree's bounds in the node's own space. A node is dirty whenever
  // any descendant is, so marking stops at the first dirty ancestor.
  mutable Rect bounds_;
  mutable Extent extent_ = Extent::NOTHING;
  mutable bool boundsDirty_ = true;
  bool drawnAnywhere_ = false;

  friend class EventDispatcher;
  // Where its actions and timers go: the stage while on one, else its own.
  Stage& work();
  Stage* findWork() const { return stage_ ? stage_ : own_.get(); }

  Stage* stage_ = nullptr;
  std::unique_ptr<Stage> own_;             // made when first needed, kept for the next time
  bool onStage_ = false;                   // may hold actions or timers on stage_
  EventDispatcher* listenedBy_ = nullptr;  // the dispatcher holding its listeners
};

}  // namespace zx
