/*
 * Hands touches and keys to the listeners bound to nodes. touchBegan() asks the listeners from the
 * topmost node down and records a claim for each that accepts; touchMoved() and touchEnded() then
 * go to the claims of that touch id alone. Keys have no claims and go to the listeners in the
 * order they were added. Each event walks a scratch copy, and before a call the entry is looked up
 * again in the live list, because handlers may add or remove listeners and nodes.
 */
#include "engine/Input.h"

#include <algorithm>

#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Transition.h"

namespace zx {

namespace {
bool nodeListens(const Node* n) {
  return n && n->isRunning() && !n->isPaused();
}

// Sorts stably in place: the listeners of one node keep the order they came in.
template <class It, class Less>
void insertionSort(It first, It last, Less less) {
  // Everything before i is sorted already; upper_bound finds the place behind any equal element
  // and rotate moves *i there. With plain "less than", 3 1 2 becomes 1 3 2, then 1 2 3. It works
  // without a buffer, which std::stable_sort may allocate.
  for (It i = first; i != last; ++i) std::rotate(std::upper_bound(first, i, *i, less), i, i + 1);
}
}  // namespace

// One nesting level's copy, emptied (its references let go) when it ends.
template <class T>
class EventDispatcher::ScratchList {
 public:
  explicit ScratchList(Scratch<T>& s) : scratch_(s) {
    // The lists sit behind unique_ptr, so a new level may move `levels` without moving the lists
    // that outer levels are still walking.
    if (s.levels.size() <= s.depth) s.levels.push_back(std::make_unique<std::vector<T>>());
    list_ = s.levels[s.depth++].get();
    list_->clear();
  }
  ~ScratchList() {
    list_->clear();
    // Levels must end in the reverse of the order they began, which holds as long as a ScratchList
    // is a local variable.
    --scratch_.depth;
  }
  ScratchList(const ScratchList&) = delete;
  ScratchList& operator=(const ScratchList&) = delete;
  std::vector<T>& operator*() { return *list_; }
  std::vector<T>* operator->() { return list_; }

 private:
  Scratch<T>& scratch_;
  std::vector<T>* list_;
};

// Room for a copy of every listener, made as they are added (not while an
// event is handed out: a handler may add one while the copy is walked).
template <class T>
void EventDispatcher::reserveScratch(Scratch<T>& s, size_t count) {
  if (s.depth > 0) return;
  if (s.levels.empty()) s.levels.push_back(std::make_unique<std::vector<T>>());
  // Only the first level gets its room ahead; deeper ones grow when a handler first nests an event
  // that far.
  s.levels.front()->reserve(count);
}

EventDispatcher::~EventDispatcher() {
  forgetNodes();
}

void EventDispatcher::bind(Node* node) {
  if (node->listenedBy_ && node->listenedBy_ != this) node->listenedBy_->removeListenersForNode(node);
  node->listenedBy_ = this;
}

// Follows the raw node pointers of the entries, so an entry must be gone before its node is.
void EventDispatcher::forgetNodes() {
  for (const TouchEntry& e : touch_)
    if (e.node->listenedBy_ == this) e.node->listenedBy_ = nullptr;
  for (const KeyEntry& e : keys_)
    if (e.node->listenedBy_ == this) e.node->listenedBy_ = nullptr;
}

void EventDispatcher::addTouchListener(const Ptr<TouchListener>& l, Node* node) {
  if (!l || !node) return;
  bind(node);
  touch_.push_back({l, node});
  reserveScratch(touchScratch_, touch_.size());
}

void EventDispatcher::addKeyboardListener(const Ptr<KeyboardListener>& l, Node* node) {
  if (!l || !node) return;
  bind(node);
  keys_.push_back({l, node});
  reserveScratch(keyScratch_, keys_.size());
}

void EventDispatcher::removeListenersForNode(Node* node) {
  if (node && node->listenedBy_ == this) node->listenedBy_ = nullptr;
  // A claim knows its listener but not the node, so the node's listeners are noted before their
  // entries are erased. The Ptr copies also keep them alive until their claims are dropped.
  std::vector<Ptr<TouchListener>> gone;
  for (const TouchEntry& e : touch_)
    if (e.node == node) gone.push_back(e.listener);
  touch_.erase(
      std::remove_if(touch_.begin(), touch_.end(), [node](const TouchEntry& e) { return e.node == node; }),
      touch_.end());
  keys_.erase(
      std::remove_if(keys_.begin(), keys_.end(), [node](const KeyEntry& e) { return e.node == node; }),
      keys_.end());
  for (const auto& l : gone) {
    claims_.erase(
        std::remove_if(claims_.begin(), claims_.end(), [&](const Claim& c) { return c.listener == l; }),
        claims_.end());
  }
}

void EventDispatcher::removeTouchListener(TouchListener* l) {
  touch_.erase(std::remove_if(touch_.begin(), touch_.end(),
                              [l](const TouchEntry& e) { return e.listener.get() == l; }),
               touch_.end());
  // A touch this listener had claimed goes on without it; the claims of other listeners stay.
  claims_.erase(
      std::remove_if(claims_.begin(), claims_.end(), [l](const Claim& c) { return c.listener.get() == l; }),
      claims_.end());
}

void EventDispatcher::removeKeyboardListener(KeyboardListener* l) {
  keys_.erase(
      std::remove_if(keys_.begin(), keys_.end(), [l](const KeyEntry& e) { return e.listener.get() == l; }),
      keys_.end());
}

void EventDispatcher::clear() {
  forgetNodes();
  touch_.clear();
  keys_.clear();
  claims_.clear();
  active_.clear();
  keysInUse_ = false;
}

void EventDispatcher::touchBegan(int id, Vec2 location) {
  keysInUse_ = false;
  // A second "began" for a touch still down means we missed its end: end it first.
  for (const Touch& t : active_)
    if (t.id == id) {
      // Ended where it was last seen, not at the new location. The break has to follow:
      // touchEnded() erases from active_, which invalidates this loop's iterators.
      touchEnded(id, t.location);
      break;
    }

  Scene* scene = Director::getInstance().getRunningScene();
  // No new touches while one scene slides over another.
  if (!scene || dynamic_cast<TransitionScene*>(scene)) return;

  // Priority from the scene graph as it is now: number every node in draw
  // order, then ask the listener whose node is drawn last (on top) first.
  uint64_t counter = 0;
  // The numbers are only good for this scene as it stands, so they are made anew for each touch,
  // before the sort reads them.
  Node::assignDrawOrder(scene, counter);
  ScratchList<TouchEntry> order(touchScratch_);
  for (const TouchEntry& e : touch_)
    if (e.listener->enabled && nodeListens(e.node) && e.node->getScene() == scene) order->push_back(e);
  insertionSort(order->begin(), order->end(), [](const TouchEntry& a, const TouchEntry& b) {
    return a.node->getDrawOrder() > b.node->getDrawOrder();
  });

  Touch touch;
  touch.id = id;
  touch.location = touch.startLocation = touch.previousLocation = location;
  // Tracked before anyone is asked, so a touch that nobody claims still has its moves followed and
  // is ended properly.
  active_.push_back(touch);

  for (const TouchEntry& e : *order) {
    // An earlier handler may have removed this listener or paused its node.
    const bool stillThere = std::any_of(touch_.begin(), touch_.end(), [&](const TouchEntry& x) {
      return x.listener == e.listener && x.node == e.node;
    });
    // stillThere comes first: the node of a removed entry may be destroyed already, and
    // nodeListens() would follow its pointer.
    if (!stillThere || !e.listener->enabled || !nodeListens(e.node) || !e.listener->began) continue;
    Ptr<TouchListener> keep = e.listener;
    // Each handler gets a copy of its own, so what it changes does not reach the next one.
    Touch copy = touch;
    if (!keep->began(copy)) continue;
    claims_.push_back({id, keep});
    if (keep->swallowTouches) break;
  }
}

void EventDispatcher::touchMoved(int id, Vec2 location) {
  auto it = std::find_if(active_.begin(), active_.end(), [id](const Touch& t) { return t.id == id; });
  if (it == active_.end()) return;
  it->previousLocation = it->location;
  it->location = location;
  // Copied out, because a handler may begin or end touches and so invalidate `it`.
  const Touch touch = *it;
  ScratchList<TouchEntry> claimed(touchScratch_);
  for (const Claim& c : claims_)
    if (c.touchId == id) claimed->push_back({c.listener, nullptr});
  // The claims were copied with a null node; the real one is looked up in touch_ just before the
  // call. A listener that an earlier handler removed is not found there and is skipped.
  for (const TouchEntry& claim : *claimed) {
    const auto& l = claim.listener;
    const auto e =
        std::find_if(touch_.begin(), touch_.end(), [&](const TouchEntry& x) { return x.listener == l; });
    if (e == touch_.end() || !l->enabled || !nodeListens(e->node) || !l->moved) continue;
    Touch copy = touch;
    l->moved(copy);
  }
}

void EventDispatcher::touchEnded(int id, Vec2 location) {
  auto it = std::find_if(active_.begin(), active_.end(), [id](const Touch& t) { return t.id == id; });
  if (it == active_.end()) return;
  it->previousLocation = it->location;
  it->location = location;
  const Touch touch = *it;
  // The touch and its claims are gone before any handler runs, so a handler that begins a touch
  // with the same id starts afresh. A listener that is disabled or paused now misses `ended` and
  // is not told later.
  active_.erase(it);
  ScratchList<TouchEntry> claimed(touchScratch_);
  for (const Claim& c : claims_)
    if (c.touchId == id) claimed->push_back({c.listener, nullptr});
  claims_.erase(
      std::remove_if(claims_.begin(), claims_.end(), [id](const Claim& c) { return c.touchId == id; }),
      claims_.end());
  for (const TouchEntry& claim : *claimed) {
    const auto& l = claim.listener;
    const auto e =
        std::find_if(touch_.begin(), touch_.end(), [&](const TouchEntry& x) { return x.listener == l; });
    if (e == touch_.end() || !l->enabled || !nodeListens(e->node) || !l->ended) continue;
    Touch copy = touch;
    l->ended(copy);
  }
}

// No priority and no swallowing here: each listener whose node is running and not paused gets the
// key.
void EventDispatcher::keyPressed(KeyCode k) {
  ScratchList<KeyEntry> snapshot(keyScratch_);
  snapshot->assign(keys_.begin(), keys_.end());
  for (const KeyEntry& e : *snapshot) {
    const bool stillThere = std::any_of(keys_.begin(), keys_.end(), [&](const KeyEntry& x) {
      return x.listener == e.listener && x.node == e.node;
    });
    if (!stillThere || !e.listener->enabled || !nodeListens(e.node) || !e.listener->pressed) continue;
    e.listener->pressed(k);
  }
  keysInUse_ = true;
}

// Leaves keysInUse_ alone; only a press sets it.
void EventDispatcher::keyReleased(KeyCode k) {
  ScratchList<KeyEntry> snapshot(keyScratch_);
  snapshot->assign(keys_.begin(), keys_.end());
  for (const KeyEntry& e : *snapshot) {
    const bool stillThere = std::any_of(keys_.begin(), keys_.end(), [&](const KeyEntry& x) {
      return x.listener == e.listener && x.node == e.node;
    });
    if (!stillThere || !e.listener->enabled || !nodeListens(e.node) || !e.listener->released) continue;
    e.listener->released(k);
  }
}

}  // namespace zx
