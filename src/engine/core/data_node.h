#pragma once
// One value of scene data as public headers see it: opaque, so the game's side
// never sees the JSON library; only the runtime's loaders look inside. It is
// only ever a view of a value the loader holds: never made, copied or stored.
namespace qel {

class DataNode {
public:
    DataNode() = delete;
    DataNode(const DataNode&) = delete;
    DataNode& operator=(const DataNode&) = delete;
};

}  // namespace qel
