// Taking back what a step of a post has stored, when that step is refused before anything is saved.
// A save that flash refuses needs no Undo: it puts back the fields that the post changed, and keeps
// what another program has written meanwhile (webs/model/live_settings.h).
#pragma once

#include <tuple>

namespace qm7 {

// Remembers the objects, and gives them their old values again when it ends, unless told to keep.
template <typename... Objects>
class [[nodiscard]] Undo {
public:
    explicit Undo(Objects&... objects) : objects_(objects...), before_(objects...) {}
    Undo(const Undo&) = delete;
    Undo& operator=(const Undo&) = delete;
    ~Undo() {
        if (!kept_) objects_ = before_;
    }

    void keep() { kept_ = true; }

private:
    std::tuple<Objects&...> objects_;
    const std::tuple<Objects...> before_;
    bool kept_ = false;
};

}  // namespace qm7
