// A chain of handlers, each known by the id of whoever installed it: the latest installed runs
// first and hands on to the next. Handlers come and go in any order, also while the chain is
// running: a removed handler that is running finishes normally, as it keeps its own node and
// callable alive, and the walk on from it skips whatever has been removed since.
#pragma once

#include <memory>

namespace ui {

template <class Fn>
class IdChain {
public:
    struct Node {
        const void* id;
        std::shared_ptr<Fn> fn;  // replaced in place, so a running call keeps the old one
        std::shared_ptr<Node> next;
        bool removed = false;
    };
    using NodePtr = std::shared_ptr<Node>;

    bool Empty() const { return !top_; }

    // A new id goes in front; an installed one keeps its place and takes the new handler.
    void Install(const void* id, Fn fn) {
        auto callable = std::make_shared<Fn>(std::move(fn));
        for (Node* n = top_.get(); n; n = n->next.get()) {
            if (n->id == id) {
                n->fn = std::move(callable);
                return;
            }
        }
        top_ = std::make_shared<Node>(Node{id, std::move(callable), top_});
    }

    bool Remove(const void* id) {
        for (NodePtr* link = &top_; *link; link = &(*link)->next) {
            if ((*link)->id != id) continue;
            NodePtr gone = *link;
            gone->removed = true;
            *link = gone->next;  // gone keeps its next: a walk standing on it goes on from there
            return true;
        }
        return false;
    }

    bool Contains(const void* id) const {
        for (Node* n = top_.get(); n; n = n->next.get())
            if (n->id == id) return true;
        return false;
    }

    void Clear() {
        for (Node* n = top_.get(); n; n = n->next.get()) n->removed = true;
        top_.reset();
    }

    NodePtr First() const { return top_; }

    // The first handler still installed after `from` (null for the end of the chain).
    static NodePtr After(const Node* from) {
        NodePtr n = from->next;
        while (n && n->removed) n = n->next;
        return n;
    }

private:
    NodePtr top_;
};

}  // namespace ui
