// SpaceCollapse::CUndo: the colour-only snapshots of a board, newest first.
#pragma once

#include <deque>
#include <memory>

#include "games/collapse/GameMap.h"

namespace SpaceCollapse {

class CUndo {
 public:
  // Adds a snapshot copy of the map at the front.
  void Push(const CGameMap& map) { snapshots_.push_front(map.SnapshotCopy()); }
  // The newest snapshot taken off the store; null when there is none.
  std::unique_ptr<CGameMap> Take() {
    if (snapshots_.empty()) return nullptr;
    std::unique_ptr<CGameMap> newest = std::move(snapshots_.front());
    snapshots_.pop_front();
    return newest;
  }
  void Clear() { snapshots_.clear(); }
  std::size_t Count() const { return snapshots_.size(); }

 private:
  std::deque<std::unique_ptr<CGameMap>> snapshots_;
};

}  // namespace SpaceCollapse
